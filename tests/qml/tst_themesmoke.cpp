// A view bound to the theme switches light <-> dark and English <-> Amharic while it is shown.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "platform/SystemAppearance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppTheme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

class TestThemeSmoke : public QObject
{
    Q_OBJECT
private slots:
    void switchesThemeAndLanguageLive()
    {
        testsupport::TestFolders folders;
        SystemAppearance::setDarkForTests(false);
        ColorProvider colors;
        colors.initialize();
        FontProvider fonts;
        QTRY_VERIFY(fonts.isLoaded());
        AppTheme theme(&colors, &fonts);
        const Provision providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
        const Provision providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
        const Provision providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);

        QQuickView view;
        view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("qml/ThemeSmokeView.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().constFirst().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();
        auto find = [root](const char *name) { return root->findChild<QObject *>(QString::fromLatin1(name)); };
        QObject *page = find("page");
        QObject *title = find("title");
        QObject *button = find("retry");
        QObject *streak = find("streak");
        auto *darkSwitch = qobject_cast<QQuickItem *>(find("darkSwitch"));
        QVERIFY(page && title && streak && darkSwitch && button);
        // The Basic controls draw with the theme's palette.
        const auto buttonPalette = [button] { return button->property("palette").value<QPalette>(); };

        // Light, English.
        QCOMPARE(page->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Daily"));
        QCOMPARE(streak->property("text").toString(), QStringLiteral("5 days"));
        QCOMPARE(title->property("color").value<QColor>().rgba(), 0xFF222723u);
        QCOMPARE(title->property("font").value<QFont>().families().constFirst(), QStringLiteral("Abyssinica SIL"));
        QCOMPARE(view.grabWindow().pixelColor(2, 2).rgba(), 0xFFFFFFFFu);
        QCOMPARE(buttonPalette().color(QPalette::ButtonText).rgba(), theme.lightTheme().colors.primary);

        // Flip the switch: dark.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          darkSwitch->mapToScene(QPointF(16, darkSwitch->height() / 2)).toPoint());
        QTRY_VERIFY(colors.isDarkMode());
        QCOMPARE(colors.themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(page->property("color").value<QColor>().rgba(), 0xFF1C1C1Eu);
        QCOMPARE(title->property("color").value<QColor>().rgba(), 0xFFF1F0EBu);
        QTRY_COMPARE(view.grabWindow().pixelColor(2, 2).rgba(), 0xFF1C1C1Eu);
        QTRY_COMPARE(buttonPalette().color(QPalette::ButtonText).rgba(), theme.darkTheme().colors.primary);

        // Amharic, while shown.
        colors.setAppLanguage(QStringLiteral("am"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("ዛሬ"));
        QCOMPARE(streak->property("text").toString(), QStringLiteral("5 ቀናት"));
        QCOMPARE(darkSwitch->property("text").toString(), QStringLiteral("ጨለማ ገጽታ"));
        QVERIFY(title->property("implicitWidth").toReal() > 0);

        // And back: light, English.
        colors.setThemeMode(Appearance::ThemeMode::Light);
        colors.setAppLanguage(QStringLiteral("en"));
        QVERIFY(!darkSwitch->property("checked").toBool());
        QCOMPARE(page->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Daily"));
        QTRY_COMPARE(view.grabWindow().pixelColor(2, 2).rgba(), 0xFFFFFFFFu);

        SystemAppearance::setDarkForTests(std::nullopt);
    }

    void viewsCallTheSettings()
    {
        testsupport::TestFolders folders;
        ColorProvider colors;
        colors.initialize();
        FontProvider fonts;
        QTRY_VERIFY(fonts.isLoaded());
        const Provision providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
        const Provision providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Veltrane
            QtObject {
                property string presetName
                property bool selected
                property bool importOk: true
                property int importStatus: -1
                property string importError
                property int fontCount: FontProvider.fonts.count
                Component.onCompleted: {
                    const preset = ColorProvider.readingThemePresets[5]
                    presetName = preset.name
                    ColorProvider.applyReadingTheme(preset)
                    selected = ColorProvider.isReadingThemeSelected(preset)
                    const result = FontProvider.addCustomFont("/nowhere/Missing.ttf")
                    importOk = result.ok
                    importStatus = result.status
                    importError = result.error
                }
            })",
                          QUrl(QStringLiteral("qrc:/settings.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("presetName").toString(), QStringLiteral("Night Scripture"));
        QVERIFY(object->property("selected").toBool());
        QCOMPARE(colors.themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(colors.colorSchemeSeed().rgba(), 0xFF4DB6ACu);
        QCOMPARE(object->property("importOk").toBool(), false);
        QCOMPARE(object->property("importStatus").toInt(), int(FontImportResult::FileNotFound));
        QVERIFY(!object->property("importError").toString().isEmpty());
        QCOMPARE(object->property("fontCount").toInt(), 11);
    }

    void theEngineLeavesProvidedObjectsAlone()
    {
        testsupport::TestFolders folders;
        auto colors = std::make_unique<ColorProvider>();
        QPointer<ColorProvider> watch(colors.get());
        const Provision provided = ProvidedInstance<ColorProvider>::provideScoped(colors.get());
        {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            component.setData("import QtQml\nimport Veltrane\nQtObject { property bool dark: ColorProvider.isDarkMode }",
                              QUrl(QStringLiteral("qrc:/owner.qml")));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("dark").toBool(), false);
        }
        QVERIFY(watch);
    }
};

VELTRANE_TEST_MAIN(TestThemeSmoke)
#include "tst_themesmoke.moc"
