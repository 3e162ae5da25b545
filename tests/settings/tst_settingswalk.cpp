// The settings hub in the whole application against the local server, as a reader uses it: the hub
// from the bottom bar, the language sheet switching every screen at once and back, the one store (what
// the hub's sheets set shows at once in the reader and its reading settings, and the other way), the
// screen wake lock on a private session bus, the downloaded-content sheet (in glass too), the hub's reading history,
// the wide window, and a restart on the same folders that keeps it all.

#include "FakeScreenSaver.h"
#include "RecordingShareService.h"
#include "ItemFinder.h"
#include "SignedInReader.h"
#include "ViewFixture.h"
#include "../readerpage/ReaderPageFixture.h"
#include "config/SupportConfig.h"
#include "db/StudyDatabase.h"
#include "l10n/AppMessages.h"
#include "platform/FontRegistry.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "platform/WakeLock.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "services/AuthService.h"
#include "widgets/navigation/Destinations.h"

#include <QDBusConnection>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest/QtTest>
#include <cmath>
#include <tuple>

using namespace testsupport;

namespace {
// What a process keeps for its whole run, forgotten as a new run would start without it.
void forgetTheSettingsRun()
{
    FetchVerses::resetForTests();
    VersionService::resetForTests();
    StrongsServiceSqlite::resetForTests();
    DownloadService::resetForTests();
    StudyDatabase::resetSharedForTests();
    MessageHost::instance().resetForTests();
    PreferenceStore::resetInstanceForTests();
}

// The visible texts, fields and controls under the item, icons (glyphs of the icon font) left out.
void collectShownTextItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    const bool text = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
    const bool icon = item->inherits("QQuickText") && item->property("name").isValid();
    if ((text && !icon) || item->inherits("QQuickTextInput") || item->inherits("QQuickControl"))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectShownTextItems(child, found);
}

class SettingsApp : public ViewWindow
{
public:
    SettingsApp(int width, int height) : ViewWindow(WholeApplication{}, width, height) {}

    ColorProvider *colors() const { return ProvidedInstance<ColorProvider>::get(); }
    FontProvider *fonts() const { return ProvidedInstance<FontProvider>::get(); }
    MainProvider *reading() const { return ProvidedInstance<MainProvider>::get(); }

    // A destination of the desktop sidebar (the wide window).
    bool openDestination(const QString &button, const QString &page)
    {
        return click(button) && QTest::qWaitFor([&] { return find(page) != nullptr; }, 20000);
    }
    // The hub from the sidebar, or from the bottom bar in a narrow window.
    bool openHub()
    {
        const QString button = find(QStringLiteral("navItem4")) ? QStringLiteral("navItem4") : QStringLiteral("sidebar-button-Your account");
        for (int attempt = 0; attempt < 3; ++attempt)
            if (openDestination(button, QStringLiteral("moreOptionsPage")))
                return true;
        return false;
    }
    // The reading settings of the sidebar.
    bool openReadingSettings()
    {
        return click(QStringLiteral("sidebar-button-") + AppMessages::instance().text(QStringLiteral("sidebar_reading_settings")))
               && QTest::qWaitFor([&] { return find(QStringLiteral("fontSizeSlider")) != nullptr; }, 10000);
    }
    // Whatever sheet or popup a step left open is closed.
    void closeAll()
    {
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_Escape);
            settle();
        }
    }
    bool openReader()
    {
        return openDestination(QStringLiteral("sidebar-button-") + Destinations::sidebarLabel(1), QStringLiteral("chapterView"));
    }

    // The item wheeled into view in its list, then clicked.
    bool wheelAndClick(const QString &name)
    {
        QQuickItem *item = findAnywhere(name);
        return item && wheelIntoView(&view, item, WheelPace::StepAtRest) && click(name);
    }
    // A hub row.
    bool clickRow(const QString &action) { return wheelAndClick(QStringLiteral("settingsRow-") + action); }
    bool sheetShown(const QString &name) { return QTest::qWaitFor([&] { return find(name) != nullptr; }, 10000); }
    bool sheetGone(const QString &name) { return QTest::qWaitFor([&] { return find(name) == nullptr; }, 10000); }
    // The sheet's close button where it is in view (a scrolled sheet has it above), else Escape.
    bool closeSheet(const QString &name)
    {
        QQuickItem *close = find(QStringLiteral("sheetCloseButton"));
        if (close && shownArea(close).width() > 10)
            click(close);
        else
            key(Qt::Key_Escape);
        return sheetGone(name);
    }
};
// The look as it is now, set again when the returned guard ends: what a walk set before stays for
// the restart that ends it.
auto lookKeptFor(ColorProvider *colors)
{
    const auto before = std::make_tuple(colors->themeMode(), colors->lightBgIndex(), colors->darkBgIndex(),
                                        colors->colorSchemeSeed(), colors->lineSpacing(), colors->glassUiEnabled());
    return qScopeGuard([colors, before] {
        colors->setThemeMode(std::get<0>(before));
        colors->setLightBgIndex(std::get<1>(before));
        colors->setDarkBgIndex(std::get<2>(before));
        colors->setColor(std::get<3>(before));
        colors->setLineSpacing(std::get<4>(before));
        colors->setGlassUiEnabled(std::get<5>(before));
    });
}
} // namespace

class TestSettingsWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<readerpage::Fixture> m_data;
    std::unique_ptr<SignedInReader> m_reader;
    std::unique_ptr<FakeScreenSaver> m_saver;
    std::unique_ptr<SettingsApp> m_app;

    bool start(int width, int height)
    {
        m_app = std::make_unique<SettingsApp>(width, height);
        if (!m_app->exposed) {
            QQmlComponent probe(m_app->view.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/main/MainApp.qml")));
            qWarning() << "the application's window was not shown:" << probe.errorString();
        }
        return m_app->exposed && m_app->mainScreenShown()
               && QTest::qWaitFor([this] { return m_app->reading() && m_app->reading()->isInitialized(); }, 60000);
    }

private slots:
    void initTestCase()
    {
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        if (dataStepFile(QStringLiteral("kjv.json")).isEmpty())
            QSKIP("the data step made no KJV");
        m_data = std::make_unique<readerpage::Fixture>();
        // Signed in before: a live session in the credential store.
        m_reader = std::make_unique<SignedInReader>();
        QVERIFY2(m_reader->isReady(), qPrintable(m_reader->errorText()));
        QVERIFY(installDataStepFile(QStringLiteral("kjv.json")));
        // A returning reader: the first-run tour was seen.
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        if (QDBusConnection::sessionBus().isConnected()) {
            m_saver = std::make_unique<FakeScreenSaver>();
            QVERIFY(m_saver->publish());
        }
        QVERIFY(start(1280, 800));
    }
    void init()
    {
        if (m_app)
            m_app->closeAll();
    }
    void cleanupTestCase()
    {
        m_app.reset();
        WakeLock::setEnabled(false);
        m_saver.reset();
        m_reader.reset();
        m_data.reset();
        forgetTheSettingsRun();
    }

    // The language sheet is the control that switches the interface language: the hub, the bottom bar
    // and the reader follow at once, the sheet closes, and English comes back the same way.
    void languageSheetSwitchesEveryScreen()
    {
        QVERIFY(m_app->openHub());
        QCOMPARE(m_app->text(QStringLiteral("settingsTitle")), QStringLiteral("Profile"));
        QVERIFY(m_app->clickRow(QStringLiteral("language")));
        QVERIFY(m_app->sheetShown(QStringLiteral("languageSettingsSheet")));
        QVERIFY(m_app->find(QStringLiteral("languageCheck-en")));
        QVERIFY(m_app->click(QStringLiteral("languageTile-am")));
        QVERIFY(m_app->sheetGone(QStringLiteral("languageSettingsSheet")));
        QCOMPARE(m_app->colors()->appLanguage(), QStringLiteral("am"));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("appLanguage")), QStringLiteral("am"));
        QTRY_COMPARE(m_app->text(QStringLiteral("settingsTitle")), QStringLiteral("መለያ"));
        QCOMPARE(m_app->text(QStringLiteral("settingsRow-reading_historyTitle")), QStringLiteral("የንባብ ታሪክ"));
        QCOMPARE(m_app->text(QStringLiteral("settingsRow-downloaded_contentTitle")), QStringLiteral("Downloaded Content"));
        QCOMPARE(m_app->text(QStringLiteral("settingsRow-bible_communitiesTitle")), QStringLiteral("Bible Communities"));

        // Reopened, the sheet marks Amharic.
        QVERIFY(m_app->clickRow(QStringLiteral("language")));
        QVERIFY(m_app->sheetShown(QStringLiteral("languageSettingsSheet")));
        QVERIFY(m_app->find(QStringLiteral("languageCheck-am")));
        QVERIFY(!m_app->find(QStringLiteral("languageCheck-en")));
        QVERIFY(m_app->closeSheet(QStringLiteral("languageSettingsSheet")));

        // The reader speaks Amharic too.
        QVERIFY(m_app->openReader());
        QCOMPARE(AppMessages::instance().language(), QStringLiteral("am"));

        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("language")));
        QVERIFY(m_app->sheetShown(QStringLiteral("languageSettingsSheet")));
        QVERIFY(m_app->click(QStringLiteral("languageTile-en")));
        QVERIFY(m_app->sheetGone(QStringLiteral("languageSettingsSheet")));
        QTRY_COMPARE(m_app->text(QStringLiteral("settingsTitle")), QStringLiteral("Profile"));
        QCOMPARE(m_app->text(QStringLiteral("settingsRow-reading_historyTitle")), QStringLiteral("Reading History"));
    }

    // In Amharic every text and control of the theme and about sheets and the history sheet's search field are set
    // in the application's fonts: the toolkit's default face would draw Ethiopic in another, smaller
    // face.
    void sheetsDrawInTheApplicationsFont()
    {
        m_app->colors()->setAppLanguage(QStringLiteral("am"));
        const auto restore = qScopeGuard([this] {
            m_app->closeAll();
            m_app->colors()->setAppLanguage(QStringLiteral("en"));
        });
        const QString ethiopic = FontRegistry::familyFor(FontProvider::defaultFamily);
        auto drawnInTheAppsFont = [&](QQuickItem *item) {
            const QStringList families = item->property("font").value<QFont>().families();
            if (families.contains(ethiopic))
                return QString();
            return QStringLiteral("%1 %2 \"%3\" in %4")
                .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                     item->property("text").toString(), families.join(QLatin1Char(',')));
        };
        QVERIFY(m_app->openHub());
        for (const auto &[row, sheet] : {std::pair{"theme_colors", "themeSettingsSheet"}, {"app_information", "aboutSheet"}}) {
            QVERIFY(m_app->clickRow(QString::fromLatin1(row)));
            QVERIFY(m_app->sheetShown(QString::fromLatin1(sheet)));
            QList<QQuickItem *> items;
            collectShownTextItems(m_app->find(QString::fromLatin1(sheet)), items);
            QVERIFY(items.size() > 10);
            for (QQuickItem *item : items) {
                const QString wrong = drawnInTheAppsFont(item);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
            QVERIFY(m_app->closeSheet(QString::fromLatin1(sheet)));
        }

        QVERIFY(m_app->clickRow(QStringLiteral("reading_history")));
        QVERIFY(m_app->sheetShown(QStringLiteral("settingsHistorySheet")));
        const QString wrong = drawnInTheAppsFont(m_app->find(QStringLiteral("settingsHistorySearch")));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The hub's scrolling sheets in a laptop's and a narrow window: the wheel over the sheet (beside its
    // column too) and a drag over its content scroll it; the wheel brings the last item into view, where
    // a click reaches it, and never scrolls the hub beneath, not even past the sheet's end.
    void scrollingSheetsReachTheirEnd_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("last");
        const QSize laptop(1280, 720), narrow(420, 900);
        QTest::newRow("theme 1280x720") << laptop << "theme_colors" << "themeSettingsSheet" << "themeReset";
        QTest::newRow("theme 420x900") << narrow << "theme_colors" << "themeSettingsSheet" << "themeReset";
        QTest::newRow("about 1280x720") << laptop << "app_information" << "aboutSheet" << "shareAppRow";
        QTest::newRow("privacy 1280x720") << laptop << "privacy_policy" << "privacyPolicySheet" << "privacyText-privacy_updates_text";
    }
    void scrollingSheetsReachTheirEnd()
    {
        QFETCH(QSize, size);
        QFETCH(QString, row);
        QFETCH(QString, sheet);
        QFETCH(QString, last);
        m_app->resize(size.width(), size.height());
        const auto restore = qScopeGuard([this] {
            m_app->closeAll();
            m_app->resize(1280, 800);
        });
        // Something for the theme sheet's reset to undo.
        const bool theme = last == u"themeReset";
        if (theme)
            m_app->colors()->setRedLetterEnabled(true);
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(row));
        QVERIFY(m_app->sheetShown(sheet));
        QQuickItem *hub = m_app->find(QStringLiteral("settingsScroll"));
        QQuickItem *scroll = m_app->find(QStringLiteral("sheetScroll"));
        QQuickItem *target = m_app->findAnywhere(last);
        QVERIFY(hub && scroll && target);
        const qreal hubAt = hub->property("contentY").toReal();
        const QRectF sheetArea = m_app->shownArea(scroll);
        QVERIFY2(!sheetArea.contains(m_app->shownArea(target).center()), "the last item is in view without scrolling");
        const auto sheetAt = [scroll] { return scroll->property("contentY").toReal(); };

        // A drag up over the content, in steps as a hand moves.
        const QPoint from = sheetArea.center().toPoint();
        QTest::mousePress(&m_app->view, Qt::LeftButton, {}, from);
        for (int dy = 20; dy <= 120; dy += 20)
            QTest::mouseMove(&m_app->view, from - QPoint(0, dy), 16);
        QTest::mouseRelease(&m_app->view, Qt::LeftButton, {}, from - QPoint(0, 120), 16);
        QTRY_VERIFY(sheetAt() > 0);
        QTRY_VERIFY(!scroll->property("moving").toBool());

        // The wheel beside the column (a wide window) or over it (a narrow one), below the header.
        const qreal dragged = sheetAt();
        const QPointF beside(sheetArea.right() - 24, sheetArea.center().y());
        m_app->wheel(beside, -2);
        QTRY_VERIFY(sheetAt() > dragged);
        QVERIFY(wheelIntoView(&m_app->view, target, WheelPace::StepAtRest));
        for (int i = 0; i < 3; ++i) // past the end
            m_app->wheel(beside, -3);
        QTRY_VERIFY(!scroll->property("moving").toBool());
        QVERIFY(m_app->find(sheet));
        QCOMPARE(hub->property("contentY").toReal(), hubAt);
        QVERIFY(sheetArea.contains(m_app->shownArea(target).center()));
        if (theme) {
            QVERIFY(m_app->click(last));
            QTRY_VERIFY(!m_app->colors()->redLetterEnabled());
        }
    }

    // One store: the font sheet's family, size and spacing are the reader's and the reading settings'.
    void fontSheetIsTheReadersSettings()
    {
        // A spacing the reading settings allow past the sheet's 2.5 shows as stored, the handle at the
        // end, and opening the sheet writes nothing.
        m_app->colors()->setLineSpacing(3.0);
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("font_settings")));
        QVERIFY(m_app->sheetShown(QStringLiteral("fontSettingsSheet")));
        QCOMPARE(m_app->text(QStringLiteral("hubLineSpacingValue")), QStringLiteral("3.0"));
        QCOMPARE(m_app->find(QStringLiteral("hubLineSpacingSlider"))->property("value").toDouble(), 2.5);
        m_app->settle();
        QCOMPARE(m_app->colors()->lineSpacing(), 3.0);
        QCOMPARE(PreferenceStore::instance().getNumber(QStringLiteral("lineSpacing")), 3.0);
        QVERIFY(m_app->click(QStringLiteral("fontFamilyBox")));
        QVERIFY(m_app->sheetShown(QStringLiteral("fontEntry-Andika")));
        QVERIFY(m_app->click(QStringLiteral("fontEntry-Andika")));
        QTRY_COMPARE(m_app->fonts()->fontFamily(), QStringLiteral("Andika"));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("fontFamily")), QStringLiteral("Andika"));
        QVERIFY(m_app->click(QStringLiteral("hubFontSizeSlider"))); // the middle of 8..40
        QTRY_COMPARE(m_app->colors()->fontSize(), 24.0);
        QCOMPARE(m_app->text(QStringLiteral("hubFontSizeValue")), QStringLiteral("24"));
        QVERIFY(m_app->click(QStringLiteral("hubLineSpacingSlider"))); // the middle of 1.0..2.5
        QTRY_VERIFY(std::abs(m_app->colors()->lineSpacing() - 1.8) < 0.051 || std::abs(m_app->colors()->lineSpacing() - 1.7) < 0.051);
        const double spacing = m_app->colors()->lineSpacing();
        QCOMPARE(PreferenceStore::instance().getNumber(QStringLiteral("fontSize")), 24.0);
        QVERIFY(m_app->closeSheet(QStringLiteral("fontSettingsSheet")));

        // The reader shows them, and its reading settings hold them.
        QVERIFY(m_app->openReader());
        QQuickItem *chapter = m_app->find(QStringLiteral("chapterView"));
        QTRY_COMPARE(chapter->property("fontSize").toDouble(), 24.0);
        QCOMPARE(chapter->property("lineSpacing").toDouble(), spacing);
        QVERIFY(m_app->openReadingSettings());
        QCOMPARE(m_app->find(QStringLiteral("fontSizeSlider"))->property("value").toDouble(), 24.0);
        QCOMPARE(m_app->find(QStringLiteral("fontFamilyBox"))->property("displayText").toString(), QStringLiteral("Andika"));
        // Set back there: the hub's sheet follows.
        m_app->colors()->setFontSize(22);
        m_app->key(Qt::Key_Escape);
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("font_settings")));
        QVERIFY(m_app->sheetShown(QStringLiteral("fontSettingsSheet")));
        QCOMPARE(m_app->text(QStringLiteral("hubFontSizeValue")), QStringLiteral("22"));
        QVERIFY(m_app->closeSheet(QStringLiteral("fontSettingsSheet")));
    }

    // The theme sheet: a preset, the marked-verse style and red letters are ColorProvider's own;
    // Day/Night alone changes nothing.
    void themeSheetChangesTheOneStore()
    {
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("theme_colors")));
        QVERIFY(m_app->sheetShown(QStringLiteral("themeSettingsSheet")));
        QVERIFY(m_app->click(QStringLiteral("backgroundTabBar-night")));
        QVERIFY(m_app->find(QStringLiteral("backgroundSwatch-night-0")));
        QCOMPARE(m_app->colors()->themeMode(), Appearance::ThemeMode::Light);
        QVERIFY(m_app->click(QStringLiteral("backgroundTabBar-day")));

        QVERIFY(m_app->wheelAndClick(QStringLiteral("preset-6"))); // Midnight OLED
        QTRY_COMPARE(m_app->colors()->themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(m_app->colors()->darkBgIndex(), 1);
        QCOMPARE(m_app->colors()->lineSpacing(), 1.5);
        QVERIFY(m_app->find(QStringLiteral("backgroundSwatch-night-1"))); // the Night tab follows
        QVERIFY(m_app->wheelAndClick(QStringLiteral("markedStyle-rounded")));
        QTRY_COMPARE(m_app->colors()->markedVerseStyle(), Appearance::MarkedVerseStyle::Rounded);
        QVERIFY(m_app->wheelAndClick(QStringLiteral("themeSwitch-redLetter-switch")));
        QTRY_VERIFY(m_app->colors()->redLetterEnabled());
        QVERIFY(m_app->closeSheet(QStringLiteral("themeSettingsSheet")));

        // The reader's reading settings show the same.
        QVERIFY(m_app->openReader());
        QVERIFY(m_app->openReadingSettings());
        QVERIFY(m_app->find(QStringLiteral("darkModeRow"))->property("checked").toBool());
        QVERIFY(m_app->findAnywhere(QStringLiteral("readingSwitch-redLetterEnabled"))->property("checked").toBool());
        m_app->key(Qt::Key_Escape);
    }

    // The theme sheet's marks follow the settings in force at every moment: the applied preset alone is
    // ticked, and the glass switch shows glass on or off, also after a tap of its own and after a change
    // made elsewhere while the sheet is open (another page, a sync). A second tap on the switch turns
    // glass back on.
    void themeSheetMarksFollowTheSettings()
    {
        ColorProvider *colors = m_app->colors();
        const auto restore = lookKeptFor(colors);
        colors->setGlassUiEnabled(false);
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("theme_colors")));
        QVERIFY(m_app->sheetShown(QStringLiteral("themeSettingsSheet")));
        const auto ticked = [this] {
            QStringList marked;
            for (int i = 0; i < m_app->colors()->readingThemePresets().size(); ++i)
                if (QQuickItem *mark = m_app->findAnywhere(QStringLiteral("presetMark-%1").arg(i));
                    mark && mark->property("name").toString() == QLatin1String("check_circle"))
                    marked.append(QString::number(i));
            return marked.join(QLatin1Char(','));
        };
        QVERIFY(m_app->wheelAndClick(QStringLiteral("preset-2"))); // Sepia Study
        QTRY_COMPARE(m_app->colors()->lightBgIndex(), 2);
        QTRY_COMPARE(ticked(), QStringLiteral("2"));
        QVERIFY(m_app->wheelAndClick(QStringLiteral("preset-5"))); // Night Scripture
        QTRY_COMPARE(m_app->colors()->themeMode(), Appearance::ThemeMode::Dark);
        QTRY_COMPARE(ticked(), QStringLiteral("5"));
        m_app->colors()->applyReadingTheme(ReadingThemePreset::builtIn().at(1)); // elsewhere: Classic Paper
        QTRY_COMPARE(ticked(), QStringLiteral("1"));

        const QString glassSwitch = QStringLiteral("themeSwitch-glass-switch");
        const auto shownOn = [&] { return m_app->findAnywhere(glassSwitch)->property("checked").toBool(); };
        QVERIFY(m_app->wheelAndClick(glassSwitch));
        QTRY_VERIFY(m_app->colors()->glassUiEnabled());
        QVERIFY(shownOn());
        m_app->colors()->setGlassUiEnabled(false); // elsewhere
        QTRY_VERIFY(!shownOn());
        m_app->colors()->setGlassUiEnabled(true);
        QTRY_VERIFY(shownOn());
        QVERIFY(m_app->wheelAndClick(glassSwitch));
        QTRY_VERIFY(!m_app->colors()->glassUiEnabled());
        QVERIFY(!shownOn());
        m_app->colors()->setGlassUiEnabled(true);
        QTRY_VERIFY(shownOn());
        QVERIFY(m_app->wheelAndClick(glassSwitch));
        QTRY_VERIFY(!m_app->colors()->glassUiEnabled());
        QVERIFY(m_app->closeSheet(QStringLiteral("themeSettingsSheet")));
    }

    // "Custom" accent: the picker starts at the accent in force; a colour pressed in its field and
    // cancelled changes nothing, one selected becomes the accent. The window then closes and starts
    // again cleanly (a dialog left behind in the window must not outlive what it points to).
    void customAccentIsPicked()
    {
        ColorProvider *colors = m_app->colors();
        const QColor before = colors->colorSchemeSeed();
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("theme_colors")));
        QVERIFY(m_app->sheetShown(QStringLiteral("themeSettingsSheet")));
        const auto pickAt = [this](QPointF fraction, const QString &button) -> QColor {
            if (!m_app->wheelAndClick(QStringLiteral("accent-custom")) || !m_app->sheetShown(QStringLiteral("accentColorSwatch")))
                return {};
            QQuickItem *field = m_app->find(QStringLiteral("colorPalette"));
            QQuickItem *swatch = m_app->find(QStringLiteral("accentColorSwatch"));
            if (!field || !swatch || !m_app->navigatorAtRest())
                return {};
            const QPointF at = field->mapToScene({field->width() * fraction.x(), field->height() * fraction.y()});
            QTest::mouseClick(&m_app->view, Qt::LeftButton, {}, at.toPoint());
            m_app->settle();
            const QColor shown = swatch->property("color").value<QColor>();
            return m_app->click(button) && m_app->sheetGone(QStringLiteral("accentColorSwatch")) ? shown : QColor();
        };
        const QColor cancelled = pickAt({0.9, 0.1}, QStringLiteral("accentColorCancel"));
        QVERIFY(cancelled.isValid());
        QVERIFY(cancelled != before);
        QCOMPARE(colors->colorSchemeSeed(), before);
        const QColor chosen = pickAt({0.8, 0.3}, QStringLiteral("accentColorSelect"));
        QVERIFY(chosen.isValid());
        QTRY_COMPARE(colors->colorSchemeSeed().rgb(), chosen.rgb());
        QVERIFY(m_app->sheetShown(QStringLiteral("themeSettingsSheet")));
        QVERIFY(m_app->closeSheet(QStringLiteral("themeSettingsSheet")));

        colors->setColor(before);
        m_app.reset();
        forgetTheSettingsRun();
        QVERIFY(start(1280, 800));
    }

    // A reading theme picked in the theme sheet dresses the sidebar too: once the sheet is closed, the
    // sidebar's selected destination (the hub) reads on its fill, in the window's pixels (pure black
    // under glass as well).
    void sidebarSelectionReadsAfterEveryPreset_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("glass");
        const QList<ReadingThemePreset> &presets = ReadingThemePreset::builtIn();
        for (int i = 0; i < presets.size(); ++i)
            QTest::addRow("%s", qPrintable(presets.at(i).name)) << i << false;
        for (int i = 0; i < presets.size(); ++i)
            if (presets.at(i).name == u"Midnight OLED")
                QTest::addRow("%s, glass", qPrintable(presets.at(i).name)) << i << true;
    }
    void sidebarSelectionReadsAfterEveryPreset()
    {
        QFETCH(int, preset);
        QFETCH(bool, glass);
        ColorProvider *colors = m_app->colors();
        const auto restore = lookKeptFor(colors);
        colors->setGlassUiEnabled(glass);
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("theme_colors")));
        QVERIFY(m_app->sheetShown(QStringLiteral("themeSettingsSheet")));
        QVERIFY(m_app->wheelAndClick(QStringLiteral("preset-%1").arg(preset)));
        QTRY_COMPARE(colors->colorSchemeSeed(), ReadingThemePreset::builtIn().at(preset).accentColor);
        QVERIFY(m_app->closeSheet(QStringLiteral("themeSettingsSheet")));
        QQuickItem *selected = m_app->find(QStringLiteral("sidebar-button-Your account"));
        QVERIFY(selected && selected->property("highlighted").toBool());
        QTest::qWait(400); // the colours' fade has ended
        m_app->settle();
        const double contrast = labelContrast(m_app->view.grabWindow(), selected);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("the selected destination's label at %1:1").arg(contrast, 0, 'f', 2)));
    }

    // The sign-out question reads well on the light and the dark theme: its text and its filled button's
    // label stand out from what they lie on; Cancel keeps the session.
    void signOutQuestionReadsOnEveryTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void signOutQuestionReadsOnEveryTheme()
    {
        QFETCH(bool, dark);
        const Appearance::ThemeMode before = m_app->colors()->themeMode();
        m_app->colors()->setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        const auto restore = qScopeGuard([this, before] { m_app->colors()->setThemeMode(before); });
        QVERIFY(m_app->openHub());
        QQuickItem *row = m_app->find(QStringLiteral("signOutButton"));
        QVERIFY(row && wheelIntoView(&m_app->view, row));
        QVERIFY(m_app->click(QStringLiteral("signOutButton")));
        QVERIFY(m_app->sheetShown(QStringLiteral("signOutText")));
        QVERIFY(m_app->sheetShown(QStringLiteral("signOutConfirm")));
        m_app->settle();
        const QImage shown = m_app->view.grabWindow();
        // What an item lies on: the pixel just left of it, inside the dialog's padding.
        auto under = [&](const QString &name, qreal dx) {
            QQuickItem *item = m_app->find(name);
            return shown.pixelColor(item->mapToScene(QPointF(dx, item->height() / 2)).toPoint());
        };
        QQuickItem *text = m_app->find(QStringLiteral("signOutText"));
        const QColor page = under(QStringLiteral("signOutText"), -8);
        QCOMPARE(page.lightnessF() < 0.5, dark); // the dialog follows the theme
        QVERIFY2(testsupport::contrastRatio(text->property("color").value<QColor>(), page) >= 4.5,
                 qPrintable(text->property("color").value<QColor>().name() + " on " + page.name()));
        QQuickItem *confirm = m_app->find(QStringLiteral("signOutConfirm"));
        const QColor fill = under(QStringLiteral("signOutConfirm"), 8);
        const QColor label = confirm->property("labelOnFill").value<QColor>();
        QVERIFY2(testsupport::contrastRatio(label, fill) >= 4.5, qPrintable(label.name() + " on " + fill.name()));

        QVERIFY(m_app->click(QStringLiteral("signOutCancel")));
        QVERIFY(m_app->sheetGone(QStringLiteral("signOutText")));
        QVERIFY(ProvidedInstance<AuthService>::get()->hasToken());
    }

    // Keep screen on: the switch holds the screen saver's inhibition, off releases that cookie.
    void keepScreenOnHoldsTheWakeLock()
    {
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("keep_screen_on")));
        QVERIFY(m_app->sheetShown(QStringLiteral("keepScreenOnSheet")));
        QVERIFY(m_app->click(QStringLiteral("keepScreenOnSwitch-switch")));
        QTRY_VERIFY(m_app->colors()->keepScreenOn());
        QVERIFY(WakeLock::isEnabled());
        if (m_saver) {
            QTRY_COMPARE(m_saver->held.size(), 1);
            QVERIFY(m_saver->calls.contains(QStringLiteral("Inhibit Veltrane: ")
                                            + AppMessages::instance().text(QStringLiteral("wake_lock_reason"))));
            const uint cookie = *m_saver->held.begin();
            QVERIFY(m_app->click(QStringLiteral("keepScreenOnSwitch-switch")));
            QTRY_VERIFY(m_saver->held.isEmpty());
            QVERIFY(m_saver->calls.contains(QStringLiteral("UnInhibit ") + QString::number(cookie)));
            QVERIFY(m_app->click(QStringLiteral("keepScreenOnSwitch-switch"))); // on again for the restart
            QTRY_COMPARE(m_saver->held.size(), 1);
        }
        QVERIFY(m_app->closeSheet(QStringLiteral("keepScreenOnSheet")));
    }

    // Every sheet of the hub closes with Escape pressed in the window: right after it opens, and when it
    // opens again after a click inside it (a field or a tab holding the keys). Opening each twice also
    // shows that a sheet once closed leaves the window's keys where the next sheet takes them.
    void escapeClosesEveryHubSheet_data()
    {
        QTest::addColumn<QString>("opener"); // a hub row; "support" the support card; "sign_in" the account sheet
        QTest::addColumn<QString>("sheet"); // an item shown while the sheet is
        QTest::addColumn<QString>("inside"); // clicked before the second Escape
        QTest::addColumn<QString>("under"); // a sheet that stays beneath it, closed by one more Escape

        QTest::newRow("font") << "font_settings" << "fontSettingsSheet" << "sheetTitle" << "";
        QTest::newRow("theme") << "theme_colors" << "themeSettingsSheet" << "backgroundTabBar-night" << "";
        QTest::newRow("language") << "language" << "languageSettingsSheet" << "sheetTitle" << "";
        QTest::newRow("keep screen on") << "keep_screen_on" << "keepScreenOnSheet" << "sheetTitle" << "";
        QTest::newRow("about") << "app_information" << "aboutSheet" << "aboutVersion" << "";
        QTest::newRow("privacy") << "privacy_policy" << "privacyPolicySheet" << "sheetTitle" << "";
        QTest::newRow("reading history") << "reading_history" << "settingsHistorySheet" << "settingsHistorySearch" << "";
        QTest::newRow("notes") << "notes" << "settingsNotesSheet" << "notesEmptyState" << "";
        QTest::newRow("backup") << "backup_restore" << "backupTitle" << "backupTitle" << "";
        QTest::newRow("support") << "support" << "supportTitle" << "supportTitle" << "";
        QTest::newRow("sign in") << "sign_in" << "accountSignInSheet" << "signInSheetEmail" << "";
        QTest::newRow("password reset") << "sign_in" << "passwordResetSheet" << "resetEmail" << "accountSignInSheet";
    }
    void escapeClosesEveryHubSheet()
    {
        QFETCH(QString, opener);
        QFETCH(QString, sheet);
        QFETCH(QString, inside);
        QFETCH(QString, under);
        QVERIFY(m_app->openHub());
        QQuickItem *hub = m_app->find(QStringLiteral("moreOptionsPage"));
        auto open = [&] {
            if (opener == QLatin1String("sign_in")) {
                // Signed in, the hub offers no sign-in: its header's sign-in action is called instead.
                QMetaObject::invokeMethod(hub, "showAccountSignInSheet");
                if (sheet == QLatin1String("passwordResetSheet")
                    && !(m_app->sheetShown(QStringLiteral("accountSignInSheet")) && m_app->click(QStringLiteral("signInSheetForgot"))))
                    return false;
            } else if (opener == QLatin1String("support")) {
                QQuickItem *card = m_app->find(QStringLiteral("supportCard"));
                if (!card || !wheelIntoView(&m_app->view, card) || !m_app->click(QStringLiteral("supportCard")))
                    return false;
            } else if (!m_app->clickRow(opener)) {
                return false;
            }
            return m_app->sheetShown(sheet);
        };
        auto escapeCloses = [&] {
            m_app->key(Qt::Key_Escape);
            if (!m_app->sheetGone(sheet))
                return false;
            if (under.isEmpty())
                return true;
            m_app->key(Qt::Key_Escape);
            return m_app->sheetGone(under);
        };

        QVERIFY(open());
        QVERIFY2(escapeCloses(), "Escape right after opening");
        QVERIFY(open());
        QVERIFY(m_app->click(inside));
        QVERIFY2(escapeCloses(), "Escape after a click inside");
        QVERIFY(m_app->find(QStringLiteral("moreOptionsPage")));
    }

    // In Amharic the sheet or page a hub row opens is headed with the name the reader clicked, not with
    // its English name; but for a page designed in English whole (the reading plans), headed in English
    // as the rest of it.
    void screensAreHeadedAsTheirHubRowsNameThem_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("english"); // the heading of a page in English whole

        QTest::newRow("font") << "font_settings" << "sheetTitle" << "";
        QTest::newRow("theme") << "theme_colors" << "sheetTitle" << "";
        QTest::newRow("keep screen on") << "keep_screen_on" << "sheetTitle" << "";
        QTest::newRow("privacy") << "privacy_policy" << "sheetTitle" << "";
        QTest::newRow("reading history") << "reading_history" << "settingsHistoryTitle" << "";
        QTest::newRow("prayer journal") << "prayer_journal" << "prayerTitle" << "";
        QTest::newRow("reading plans") << "reading_plans" << "readingPlanTitle" << "Reading Plans";
    }
    void screensAreHeadedAsTheirHubRowsNameThem()
    {
        QFETCH(QString, row);
        QFETCH(QString, heading);
        QFETCH(QString, english);
        m_app->colors()->setAppLanguage(QStringLiteral("am"));
        auto englishAgain = qScopeGuard([this] {
            m_app->closeAll();
            m_app->colors()->setAppLanguage(QStringLiteral("en"));
        });
        QVERIFY(m_app->openHub());
        QQuickItem *rowItem = m_app->findAnywhere(QStringLiteral("settingsRow-") + row);
        QVERIFY(rowItem);
        const QString name = rowItem->property("title").toString();
        QVERIFY(m_app->clickRow(row));
        QVERIFY(m_app->sheetShown(heading));
        QCOMPARE(m_app->text(heading), english.isEmpty() ? name : english);
        m_app->closeAll();
        QVERIFY(m_app->sheetGone(heading));
    }

    // Glass: the hub's "Reading & Study" shows six rows and "See all"; the link shows all nine, then
    // "Show less" six again. The glass look of the section headings draws without a QML error.
    void glassHubShowsSixReadingRowsAndSeeAll()
    {
        m_app->colors()->setGlassUiEnabled(true);
        auto restore = qScopeGuard([this] { m_app->colors()->setGlassUiEnabled(false); });
        QVERIFY(m_app->openHub());
        QTRY_VERIFY(m_app->find(QStringLiteral("sectionReadingLink")));
        QCOMPARE(m_app->text(QStringLiteral("sectionReadingLinkText")), QStringLiteral("See all"));
        QVERIFY(m_app->find(QStringLiteral("settingsRow-downloaded_content")));
        QVERIFY(!m_app->find(QStringLiteral("settingsRow-verse_memorization")));
        // The hub may be left scrolled by an earlier walk: the link is scrolled into view first.
        QVERIFY(m_app->clickShown(QStringLiteral("sectionReadingLink")));
        QTRY_VERIFY(m_app->find(QStringLiteral("settingsRow-reading_streak")));
        QCOMPARE(m_app->text(QStringLiteral("sectionReadingLinkText")), QStringLiteral("Show less"));
        QVERIFY(m_app->click(QStringLiteral("sectionReadingLink")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("settingsRow-verse_memorization")));

        // The theme sheet's preview: glass shows through the audio bar's fill, never fades its label.
        QVERIFY(m_app->clickRow(QStringLiteral("theme_colors")));
        QVERIFY(m_app->sheetShown(QStringLiteral("themeSettingsSheet")));
        QQuickItem *sheet = m_app->find(QStringLiteral("themeSettingsSheet"));
        QQuickItem *label = m_app->find(QStringLiteral("previewAudioLabel"));
        QVERIFY(label);
        for (QQuickItem *item = label; item && item != sheet; item = item->parentItem())
            QCOMPARE(item->opacity(), 1.0);
        QVERIFY(m_app->closeSheet(QStringLiteral("themeSettingsSheet")));
    }

    // "Downloaded Content" is the reader's version sheet: choosing a version closes it once; the hub stays.
    void downloadedContentClosesOnce()
    {
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("downloaded_content")));
        QVERIFY(m_app->sheetShown(QStringLiteral("versionPickerSurface")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_KJV")));
        QVERIFY(m_app->click(QStringLiteral("versionRow_KJV")));
        QVERIFY(m_app->sheetGone(QStringLiteral("versionPickerSurface")));
        QVERIFY(m_app->find(QStringLiteral("moreOptionsPage")));
    }

    // In glass, "Downloaded Content" hides what lies under it: the hub's and the sidebar's texts do not
    // show through the sheet behind its own texts (the window's pixels over the sheet barely change
    // when what lies under it is taken away).
    void glassDownloadedContentHidesWhatLiesUnder()
    {
        m_app->colors()->setGlassUiEnabled(true);
        auto restore = qScopeGuard([this] { m_app->colors()->setGlassUiEnabled(false); });
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("downloaded_content")));
        QVERIFY(m_app->sheetShown(QStringLiteral("versionPickerSurface")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_KJV")));
        m_app->settle();
        QQuickItem *surface = m_app->find(QStringLiteral("versionPickerSurface"));
        // The sheet below its rounded top corners (what lies beside a corner is not under the sheet).
        const QRect sheet = surface->mapRectToScene(surface->boundingRect()).toAlignedRect().adjusted(0, 28, 0, 0).intersected(QRect(QPoint(), m_app->view.size()));
        const QImage over = m_app->view.grabWindow();
        QList<QQuickItem *> under{m_app->find(QStringLiteral("moreOptionsPage")), m_app->find(QStringLiteral("desktopSidebar"))};
        QVERIFY(under.at(0) && under.at(1));
        for (QQuickItem *item : under)
            item->setOpacity(0);
        const QImage alone = m_app->view.grabWindow();
        for (QQuickItem *item : under)
            item->setOpacity(1);
        int strongest = 0;
        QPoint where;
        for (int y = sheet.top(); y <= sheet.bottom(); ++y)
            for (int x = sheet.left(); x <= sheet.right(); ++x) {
                const QColor a = over.pixelColor(x, y), b = alone.pixelColor(x, y);
                const int change = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
                if (change > strongest) {
                    strongest = change;
                    where = QPoint(x, y);
                }
            }
        QVERIFY2(strongest <= 24, qPrintable(QStringLiteral("what lies under the sheet changes its pixel at %1,%2 by %3 of 255")
                                                 .arg(where.x()).arg(where.y()).arg(strongest)));
        QVERIFY(m_app->closeSheet(QStringLiteral("versionSelectionSheet")));
    }

    // The about sheet's licence names the same Amharic text as Downloaded Content does (its year), and
    // "Share This App" hands over the support settings' recommendation, with the store listing.
    void aboutSheetAgreesWithTheVersionsAndSharesTheApp()
    {
        SupportConfig config;
        config.storeListingUrl = QStringLiteral("https://store.example/veltrane");
        SupportConfig::setForTests(config);
        RecordingShareService share;
        const auto restore = qScopeGuard([] { SupportConfig::setForTests(std::nullopt); });
        static const QRegularExpression year(QStringLiteral("\\b(1[89]|20)\\d\\d\\b"));
        const auto yearsIn = [](const QString &text) {
            QStringList years;
            for (auto match = year.globalMatch(text); match.hasNext();)
                years.append(match.next().captured());
            years.removeDuplicates();
            return years;
        };

        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("downloaded_content")));
        QVERIFY(m_app->sheetShown(QStringLiteral("versionPickerSurface")));
        QQuickItem *builtIn = nullptr;
        QTRY_VERIFY((builtIn = m_app->find(QStringLiteral("versionRow_AMH"))));
        QList<QQuickItem *> texts;
        collectShownTextItems(builtIn, texts);
        QString described;
        for (QQuickItem *text : std::as_const(texts))
            described += text->property("text").toString() + u'\n';
        const QStringList versionYears = yearsIn(described);
        QVERIFY2(!versionYears.isEmpty(), qPrintable(described));
        m_app->closeAll();

        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("app_information")));
        QVERIFY(m_app->sheetShown(QStringLiteral("aboutSheet")));
        QCOMPARE(yearsIn(m_app->text(QStringLiteral("aboutLicense"))), versionYears);
        QVERIFY(m_app->wheelAndClick(QStringLiteral("shareAppRow")));
        QTRY_COMPARE(share.sharedTexts, QStringList{config.shareAppMessage()});
        QVERIFY(share.sharedTexts.constFirst().contains(config.storeListingUrl));
    }

    // The built-in families this computer lacks are listed in the font sheet marked unavailable, and a
    // click on one leaves the reading font as it was.
    void missingFontsAreMarkedUnavailable_data()
    {
        QTest::addColumn<QString>("family");
        for (const char *family : {"Charter", "Desta", "Kefa III", "Nyala", "Zemen"})
            QTest::newRow(family) << QString::fromLatin1(family);
    }
    void missingFontsAreMarkedUnavailable()
    {
        QFETCH(QString, family);
        if (FontRegistry::hasFamily(family))
            QSKIP("this computer has the family");
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("font_settings")));
        QVERIFY(m_app->sheetShown(QStringLiteral("fontSettingsSheet")));
        const QString before = m_app->fonts()->fontFamily();
        QVERIFY(m_app->click(QStringLiteral("fontFamilyBox")));
        QVERIFY(m_app->sheetShown(QStringLiteral("fontEntry-") + family));
        QVERIFY(m_app->find(QStringLiteral("fontUnavailable-") + family));
        QCOMPARE(m_app->text(QStringLiteral("fontUnavailable-") + family), QStringLiteral("Not on this computer"));
        QVERIFY(!m_app->find(QStringLiteral("fontUnavailable-Andika"))); // the shipped ones are not marked
        QVERIFY(m_app->click(QStringLiteral("fontEntry-") + family));
        m_app->settle();
        QCOMPARE(m_app->fonts()->fontFamily(), before);
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("fontFamily")).value_or(before), before);
    }

    // "How to Use the App" opens the tutorial; its back button returns to the hub.
    void howToUseOpensTheTutorial()
    {
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("how_to_use_app")));
        QTRY_VERIFY(m_app->find(QStringLiteral("tutorialPage")));
        // A tap while the push still moves is not taken: wait until the page stack lies still.
        QQuickItem *stack = m_app->find(QStringLiteral("tutorialPage"));
        while (stack && !stack->inherits("QQuickStackView"))
            stack = stack->parentItem();
        QVERIFY(stack);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QVERIFY(m_app->click(QStringLiteral("tutorialBack")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("tutorialPage")));
        QVERIFY(m_app->find(QStringLiteral("moreOptionsPage")));
    }

    // The hub's reading history: a search that finds nothing says so in the middle, and a tap opens
    // the reader at that chapter.
    void historyOpensTheReader()
    {
        MainProvider *reading = m_app->reading();
        const QStringList history = reading->history().recent(reading->selectedVersion());
        QVERIFY(!history.isEmpty());
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("reading_history")));
        QVERIFY(m_app->sheetShown(QStringLiteral("settingsHistorySheet")));
        QVERIFY(m_app->type(QStringLiteral("settingsHistorySearch"), QStringLiteral("no such chapter")));
        QTRY_VERIFY(m_app->find(QStringLiteral("settingsHistoryNoResults")));
        // "No Results Found" stands in the middle of the sheet's column, under the search field.
        m_app->settle();
        const QRectF field = m_app->shownArea(m_app->find(QStringLiteral("settingsHistorySearch")));
        const QRectF title = m_app->shownArea(m_app->find(QStringLiteral("settingsHistoryNoResultsTitle")));
        QVERIFY2(std::abs(title.center().x() - m_app->view.width() / 2.0) < 2,
                 qPrintable(QStringLiteral("centred at %1").arg(title.center().x())));
        QVERIFY(title.top() > field.bottom());
        QVERIFY(m_app->click(QStringLiteral("settingsHistorySearchClear")));
        const QString key = history.constFirst();
        QTRY_VERIFY(m_app->find(QStringLiteral("settingsHistoryEntry-") + key));
        QVERIFY(m_app->click(QStringLiteral("settingsHistoryEntry-") + key));
        QVERIFY(m_app->sheetGone(QStringLiteral("settingsHistorySheet")));
        QTRY_VERIFY(m_app->find(QStringLiteral("chapterView")));
        QVERIFY(!m_app->find(QStringLiteral("moreOptionsPage")));
    }

    // A restart on the same folders keeps what the hub set; the screen wake lock is taken again.
    void aRestartKeepsTheSettings()
    {
        QVERIFY(m_app->openHub());
        QVERIFY(m_app->clickRow(QStringLiteral("language")));
        QVERIFY(m_app->sheetShown(QStringLiteral("languageSettingsSheet")));
        QVERIFY(m_app->click(QStringLiteral("languageTile-am")));
        QVERIFY(m_app->sheetGone(QStringLiteral("languageSettingsSheet")));
        m_app.reset();
        // The end of the process ends its inhibition with it.
        WakeLock::setEnabled(false);
        if (m_saver)
            QTRY_VERIFY(m_saver->held.isEmpty());
        forgetTheSettingsRun();
        QVERIFY(start(1280, 800));
        ColorProvider *colors = m_app->colors();
        QTRY_VERIFY(colors->isInitialized());
        QCOMPARE(colors->appLanguage(), QStringLiteral("am"));
        QCOMPARE(AppMessages::instance().language(), QStringLiteral("am"));
        QCOMPARE(colors->themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(colors->darkBgIndex(), 1);
        QCOMPARE(colors->markedVerseStyle(), Appearance::MarkedVerseStyle::Rounded);
        QTRY_COMPARE(m_app->fonts()->fontFamily(), QStringLiteral("Andika"));
        QVERIFY(colors->redLetterEnabled());
        QVERIFY(colors->keepScreenOn());
        if (m_saver)
            QTRY_COMPARE(m_saver->held.size(), 1);

        // Wide, from 1000 pixels: the hub without its bottom bar, in Amharic.
        m_app->resize(1000, 800);
        QVERIFY(m_app->openHub());
        QVERIFY(!m_app->find(QStringLiteral("bottomNavigationBar")));
        QTRY_COMPARE(m_app->text(QStringLiteral("settingsRow-reading_historyTitle")), QStringLiteral("የንባብ ታሪክ"));
    }
};

VELTRANE_TEST_MAIN(TestSettingsWalk)
#include "tst_settingswalk.moc"
