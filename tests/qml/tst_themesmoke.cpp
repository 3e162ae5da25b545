// A view bound to the theme switches light <-> dark, English <-> Amharic and its reading font while it
// is shown.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "platform/SystemAppearance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppTheme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QQmlComponent>
#include <QtTest/QtTest>

// Runs the colour, font and theme objects against live QML. Each test creates its providers,
// publishes them with provideScoped and only then loads QML, which reaches them by type name.
// Changes come from C++, from a click or from QML code, and the results are read back through
// properties and, in the first test, grabbed pixels. Declaration order matters: views and engines
// come after the provisions, and provisions after the objects they publish, so that destruction
// runs the other way and no QML outlives what it is bound to.
class TestThemeSmoke : public QObject
{
    Q_OBJECT
private slots:
    // The stages build on each other: light English, dark English, dark Amharic, light English,
    // then another font. A stage moved or removed changes what the later checks start from.
    void switchesThemeAndLanguageLive()
    {
        testsupport::TestFolders folders;
        // Fixes the system appearance before the provider initializes, so the light values
        // expected first do not depend on the desktop running the test.
        SystemAppearance::setDarkForTests(false);
        ColorProvider colors;
        colors.initialize();
        FontProvider fonts;
        // Loading ends some time after construction, so the event loop has to run until it is
        // done; the font family checked below depends on it.
        QTRY_VERIFY(fonts.isLoaded());
        AppTheme theme(&colors, &fonts);
        const Provision providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
        const Provision providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
        const Provision providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);

        QQuickView view;
        view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("qml/ThemeSmokeView.qml")));
        // constFirst() needs a non-empty list, so the error list is tested first; a view that is
        // not ready and has no errors gives an empty message.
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
        const auto buttonText = [button] {
            // The palette is itself an object, so the colour is read in two steps: the palette
            // from the control, then the role from the palette.
            return button->property("palette").value<QObject *>()->property("buttonText").value<QColor>().rgba();
        };

        // Light, English.
        QCOMPARE(page->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Daily"));
        QCOMPARE(streak->property("text").toString(), QStringLiteral("5 days"));
        QCOMPARE(title->property("color").value<QColor>().rgba(), 0xFF222723u);
        QCOMPARE(title->property("font").value<QFont>().families().constFirst(), QStringLiteral("Abyssinica SIL"));
        // Reads what was really drawn, near the top left corner, and not just the property.
        // 0xFFFFFFFF is alpha, red, green and blue, here opaque white.
        QCOMPARE(view.grabWindow().pixelColor(2, 2).rgba(), 0xFFFFFFFFu);
        QCOMPARE(buttonText(), theme.lightTheme().colors.primary);

        // Flip the switch: dark.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          darkSwitch->mapToScene(QPointF(16, darkSwitch->height() / 2)).toPoint());
        // The click goes through the QML switch to the provider, so this checks the way from view
        // to C++; the later stages go from C++ to view.
        QTRY_VERIFY(colors.isDarkMode());
        // The system is still fixed at light, so dark can only come from the mode stored by the
        // click.
        QCOMPARE(colors.themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(page->property("color").value<QColor>().rgba(), 0xFF1C1C1Eu);
        QCOMPARE(title->property("color").value<QColor>().rgba(), 0xFFF1F0EBu);
        // The property has changed already, but the pixels follow only with a newly drawn frame,
        // hence the retry.
        QTRY_COMPARE(view.grabWindow().pixelColor(2, 2).rgba(), 0xFF1C1C1Eu);
        QTRY_COMPARE(buttonText(), theme.darkTheme().colors.primary);

        // Amharic, while shown.
        colors.setAppLanguage(QStringLiteral("am"));
        // Compared without a retry: the bindings must have the new text by the time
        // setAppLanguage() returns.
        QCOMPARE(title->property("text").toString(), QStringLiteral("ዛሬ"));
        QCOMPARE(streak->property("text").toString(), QStringLiteral("5 ቀናት"));
        QCOMPARE(darkSwitch->property("text").toString(), QStringLiteral("ጨለማ ገጽታ"));
        QVERIFY(title->property("implicitWidth").toReal() > 0);

        // And back: light, English.
        colors.setThemeMode(Appearance::ThemeMode::Light);
        colors.setAppLanguage(QStringLiteral("en"));
        // The user's click set this switch earlier, yet it must still follow a change made in C++.
        QVERIFY(!darkSwitch->property("checked").toBool());
        QCOMPARE(page->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Daily"));
        QTRY_COMPARE(view.grabWindow().pixelColor(2, 2).rgba(), 0xFFFFFFFFu);

        // Another reading font reaches the text styles bound while shown.
        fonts.setFont(QStringLiteral("Yebse"));
        // The name given to setFont() and the family name differ: "Yebse" must reach the title as
        // "Ethiopic Yebse".
        QCOMPARE(title->property("font").value<QFont>().families().constFirst(), QStringLiteral("Ethiopic Yebse"));

        // Takes back the fixed appearance, which would otherwise stay set for the tests that run
        // after this one.
        SystemAppearance::setDarkForTests(std::nullopt);
    }

    // Windows made after the last change of the theme (a view's window, a window of its own that a
    // view makes, and a sheet opened in it) draw their controls in the theme's palette once shown, and
    // the windows follow the next change.
    void windowsMadeLaterTakeTheTheme()
    {
        testsupport::TestFolders folders;
        SystemAppearance::setDarkForTests(false);
        ColorProvider colors;
        colors.initialize();
        // Only palettes are compared in this test, so the theme is built without a font provider.
        AppTheme theme(&colors);
        const Provision providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
        const Provision providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);
        // Dark is set before any window exists. The windows below get no change signal for it and
        // must take up the current theme when they are made.
        colors.setThemeMode(Appearance::ThemeMode::Dark);

        QQuickView view;
        view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("qml/ThemeSmokeView.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        QObject *button = view.rootObject()->findChild<QObject *>(QStringLiteral("retry"));
        QVERIFY(button);
        // A window the view makes later, as a dialog of its own.
        QQmlComponent component(view.engine());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls.Basic
            Window {
                width: 200; height: 200
                Item {
                    id: content
                    anchors.fill: parent
                    Button { objectName: "ok"; text: "OK" }
                    Component {
                        id: sheet
                        Drawer { width: 200; height: 100; edge: Qt.BottomEdge
                                 ComboBox { objectName: "inDrawer"; model: ["a"] } }
                    }
                }
                function openSheet() { sheet.createObject(content).open() }
            })",
                          QUrl(QStringLiteral("qrc:/later.qml")));
        // create() hands the object to the caller. Being declared after the view, it is destroyed
        // before the view and its engine.
        std::unique_ptr<QObject> later(component.create());
        QVERIFY2(later, qPrintable(component.errorString()));
        auto *laterWindow = qobject_cast<QQuickWindow *>(later.get());
        QObject *ok = later->findChild<QObject *>(QStringLiteral("ok"));
        QVERIFY(laterWindow && ok);

        view.show();
        laterWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QTest::qWaitForWindowExposed(laterWindow));
        // The sheet is created only now, with its window already shown, which is a third case
        // beside the view and the later window.
        QMetaObject::invokeMethod(later.get(), "openSheet");
        // The drawer is created with "content" as its parent, so a search from the later window
        // finds the box inside it.
        QObject *inDrawer = later->findChild<QObject *>(QStringLiteral("inDrawer"));
        QVERIFY(inDrawer);
        // What the controls draw with: their palette as QML reads it.
        const auto role = [](QObject *control, const char *name) {
            return control->property("palette").value<QObject *>()->property(name).value<QColor>().rgba();
        };
        for (QObject *control : {button, ok, inDrawer}) {
            QCOMPARE(role(control, "buttonText"), theme.darkTheme().colors.primary);
            QCOMPARE(role(control, "button"), theme.darkTheme().colors.surfaceContainerHigh);
            // scaffoldBackground is a QColor and needs rgba(), while the entries of colors compare
            // directly.
            QCOMPARE(role(control, "window"), theme.darkTheme().scaffoldBackground.rgba());
        }

        colors.setThemeMode(Appearance::ThemeMode::Light);
        // Both windows must follow a change while shown, and without a retry: the palettes have to
        // be updated when setThemeMode() returns.
        for (QObject *control : {button, ok})
            QCOMPARE(role(control, "button"), theme.lightTheme().colors.surfaceContainerHigh);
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
        // The starting values are ones the checks reject, such as importOk true and importStatus
        // -1, so a handler that stops halfway cannot pass unnoticed.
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
        // Component.onCompleted runs inside create(), so the results can be read as soon as it
        // returns.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("presetName").toString(), QStringLiteral("Night Scripture"));
        QVERIFY(object->property("selected").toBool());
        // Applying the preset in QML must change the C++ provider itself, both its mode and its
        // seed colour.
        QCOMPARE(colors.themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(colors.colorSchemeSeed().rgba(), 0xFF4DB6ACu);
        QCOMPARE(object->property("importOk").toBool(), false);
        QCOMPARE(object->property("importStatus").toInt(), int(FontImportResult::FileNotFound));
        QVERIFY(!object->property("importError").toString().isEmpty());
        // fontCount is a binding on the font list, read after the refused import. Adding or
        // removing a listed font means changing this number.
        QCOMPARE(object->property("fontCount").toInt(), 11);
    }

    // Checks ownership: the engine goes away first, and the provider must survive it because the
    // unique_ptr still owns it.
    void theEngineLeavesProvidedObjectsAlone()
    {
        testsupport::TestFolders folders;
        auto colors = std::make_unique<ColorProvider>();
        // A QPointer turns null when its object is deleted, so it can tell afterwards whether the
        // engine deleted the provider.
        QPointer<ColorProvider> watch(colors.get());
        const Provision provided = ProvidedInstance<ColorProvider>::provideScoped(colors.get());
        {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            component.setData("import QtQml\nimport Veltrane\nQtObject { property bool dark: ColorProvider.isDarkMode }",
                              QUrl(QStringLiteral("qrc:/owner.qml")));
            // The binding on isDarkMode makes the engine really fetch the provider; without that
            // use, the test would prove nothing about ownership.
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("dark").toBool(), false);
        }
        // Checked after the inner block, once the engine is destroyed. A null here would mean that
        // the unique_ptr is about to delete the provider a second time.
        QVERIFY(watch);
    }
};

VELTRANE_TEST_MAIN(TestThemeSmoke)
#include "tst_themesmoke.moc"
