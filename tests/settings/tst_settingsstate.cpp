// The settings hub's state without a window: its rows by glass mode and "See all", the texts of the
// rows in both languages, the streak badge, the relative sync time, the title bar's opacity, the icon
// gradient, the reading-theme marks, and the test notification with what it says (the update check is
// tried against the local server in tst_settingsaccount).

#include "../readingstate/ReadingStateFixture.h"
#include "RecordingNotificationLayer.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "pages/settings/MoreOptionsPageState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/ColorProvider.h"
#include "providers/MainProvider.h"
#include "services/NotificationService.h"
#include "services/StreakService.h"
#include "styles/ReadingThemePreset.h"
#include "widgets/common/MessageHost.h"

#include <QtTest/QtTest>

namespace {
QStringList column(CountedListModel *model, const QByteArray &role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->data(model->index(row), model->role(role)).toString());
    return values;
}

QString rowValue(CountedListModel *model, const QString &action, const QByteArray &role)
{
    const QStringList actions = column(model, "rowAction");
    const int row = int(actions.indexOf(action));
    return row < 0 ? QStringLiteral("<no row>") : model->data(model->index(row), model->role(role)).toString();
}

const ReadingThemePreset &preset(const QString &name)
{
    for (const ReadingThemePreset &preset : ReadingThemePreset::builtIn())
        if (preset.name == name)
            return preset;
    qFatal("no preset");
}

QString shownText()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}
} // namespace

class TestSettingsState : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;
    std::unique_ptr<ColorProvider> m_colors;
    std::optional<Provision> m_provided;

private slots:
    void init()
    {
        m_folders = std::make_unique<testsupport::TestFolders>();
        MessageHost::instance().resetForTests();
        m_colors = std::make_unique<ColorProvider>();
        m_colors->initialize();
        m_provided.emplace(ProvidedInstance<ColorProvider>::provideScoped(m_colors.get()));
    }
    void cleanup()
    {
        m_provided.reset();
        m_colors.reset();
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        MessageHost::instance().resetForTests();
        Clock::resetForTests();
        m_folders.reset();
    }

    // Nine "Reading & Study" rows outside glass; in glass six, "See all" shows nine, "Show less" six.
    void readingRowsFollowGlassAndSeeAll()
    {
        MoreOptionsPageState state;
        const QStringList all{"reading_history", "marked_verses",      "notes",          "bible_communities", "reading_plans",
                              "downloaded_content", "verse_memorization", "prayer_journal", "reading_streak"};
        QCOMPARE(column(state.readingRows(), "rowAction"), all);
        QVERIFY(!state.readingLinkShown());

        m_colors->setGlassUiEnabled(true);
        QCOMPARE(column(state.readingRows(), "rowAction"), all.mid(0, 6));
        QVERIFY(state.readingLinkShown());
        QVERIFY(!state.showAllReading());
        state.toggleShowAllReading();
        QCOMPARE(column(state.readingRows(), "rowAction"), all);
        QVERIFY(state.showAllReading());
        state.toggleShowAllReading();
        QCOMPARE(column(state.readingRows(), "rowAction"), all.mid(0, 6));

        m_colors->setGlassUiEnabled(false);
        QCOMPARE(column(state.readingRows(), "rowAction"), all);
        QCOMPARE(state.appearanceRows()->count() + state.generalRows()->count() + state.aboutRows()->count(), 10);
    }

    // Titles and descriptions follow the interface language; "Bible Communities" and "Downloaded
    // Content" stay English, the latter's description does not.
    void rowTextsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("history en") << "en" << "reading_history" << "Reading History" << "Track recently read chapters";
        QTest::newRow("history am") << "am" << "reading_history" << "የንባብ ታሪክ" << "በቅርብ ጊዜ የተነበቡ ምዕራፎች";
        QTest::newRow("communities am") << "am" << "bible_communities" << "Bible Communities"
                                        << "Read, share, and discuss Scripture together";
        QTest::newRow("downloads en") << "en" << "downloaded_content" << "Downloaded Content" << "Bibles, commentaries and more";
        QTest::newRow("downloads am") << "am" << "downloaded_content" << "Downloaded Content" << "መጽሐፍ ቅዱሶች እና ተጨማሪዎች";
        QTest::newRow("streak am") << "am" << "reading_streak" << "የንባብ ቀጣይነት" << "የዕለት ተዕለት የንባብ ቀጣይነት";
    }
    void rowTextsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, description);
        MoreOptionsPageState state;
        QSignalSpy changed(state.readingRows(), &QAbstractItemModel::dataChanged);
        m_colors->setAppLanguage(language);
        if (language != u"en")
            QVERIFY(!changed.isEmpty()); // the rows are read again in the new language
        QCOMPARE(rowValue(state.readingRows(), action, "title"), title);
        QCOMPARE(rowValue(state.readingRows(), action, "description"), description);
    }

    // The streak row's badge: none at 0, "1 days" (no singular) at 1, in either language. Opening the
    // hub counts today; a stored day that is no date leaves the streak at 0.
    void streakBadge_data()
    {
        QTest::addColumn<QString>("lastReadDate");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("streak");
        QTest::addColumn<QString>("badge");
        QTest::newRow("unreadable day") << "not-a-day" << "en" << 0 << "";
        QTest::newRow("first day") << "" << "en" << 1 << "1 days";
        QTest::newRow("first day am") << "" << "am" << 1 << "1 ቀናት";
    }
    void streakBadge()
    {
        QFETCH(QString, lastReadDate);
        QFETCH(QString, language);
        QFETCH(int, streak);
        QFETCH(QString, badge);
        if (!lastReadDate.isEmpty())
            PreferenceStore::instance().setString(StreakService::lastReadDateKey, lastReadDate);
        m_colors->setAppLanguage(language);
        testsupport::LogCapture log;
        MoreOptionsPageState state;
        QCOMPARE(state.currentStreak(), streak);
        QCOMPARE(rowValue(state.readingRows(), QStringLiteral("reading_streak"), "badge"), badge);
        QCOMPARE(rowValue(state.readingRows(), QStringLiteral("reading_history"), "badge"), QString());
    }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("59 min") << qint64(59 * 60) << "59m ago";
        QTest::newRow("60 min") << qint64(60 * 60) << "1h ago";
        QTest::newRow("23 h 59") << qint64(23 * 3600 + 59 * 60) << "23h ago";
        QTest::newRow("24 h") << qint64(24 * 3600) << "1d ago";
    }
    void relativeTime()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        Clock::setNowForTests(now);
        QCOMPARE(MoreOptionsPageState::relativeTime(now.addSecs(-secondsAgo)), text);
        m_colors->setAppLanguage(QStringLiteral("am")); // English in both languages
        QCOMPARE(MoreOptionsPageState::relativeTime(now.addSecs(-secondsAgo)), text);
    }

    // The title bar's opacity is the scroll offset over 60, within 0..1, taken only past 0.01.
    void titleOpacityFollowsTheScroll()
    {
        MoreOptionsPageState state;
        QSignalSpy changed(&state, &MoreOptionsPageState::titleOpacityChanged);
        QCOMPARE(state.titleOpacity(), 0.0);
        state.onScroll(0.5); // 0.008: too small a move
        QCOMPARE(changed.size(), 0);
        state.onScroll(30);
        QCOMPARE(state.titleOpacity(), 0.5);
        state.onScroll(30.4); // 0.0067 from 0.5
        QCOMPARE(changed.size(), 1);
        QCOMPARE(state.titleOpacity(), 0.5);
        state.onScroll(60);
        QCOMPARE(state.titleOpacity(), 1.0);
        state.onScroll(500);
        QCOMPARE(changed.size(), 2);
        state.onScroll(-20); // pulled past the top
        QCOMPARE(state.titleOpacity(), 0.0);
    }

    void gradientForColor()
    {
        const QVariantList two = MoreOptionsPageState::gradientForColor(QColor::fromHslF(0.5, 0.6, 0.5));
        QCOMPARE(two.size(), 2);
        QVERIFY(qAbs(two[0].value<QColor>().lightnessF() - 0.6) < 0.01);
        QVERIFY(qAbs(two[1].value<QColor>().lightnessF() - 0.4) < 0.01);
        QVERIFY(qAbs(two[0].value<QColor>().hslHueF() - 0.5) < 0.01);
        const QVariantList white = MoreOptionsPageState::gradientForColor(Qt::white);
        QCOMPARE(white[0].value<QColor>().lightnessF(), 1.0); // clamped
        QVERIFY(qAbs(white[1].value<QColor>().lightnessF() - 0.9) < 0.01);
    }

    // The theme sheet's marks: "system" marks none; "Midnight OLED" applied; Teal on the first Day
    // background marks "Pure Light"; the line spacing is not compared.
    void readingThemeMarks()
    {
        auto marked = [this] {
            QStringList names;
            for (const ReadingThemePreset &preset : ReadingThemePreset::builtIn())
                if (m_colors->isReadingThemeSelected(preset))
                    names.append(preset.name);
            return names;
        };
        QCOMPARE(marked(), QStringList{"Pure Light"}); // the defaults: light, Day 0, Teal
        m_colors->setThemeMode(Appearance::ThemeMode::System);
        QCOMPARE(marked(), QStringList());

        m_colors->applyReadingTheme(preset(QStringLiteral("Midnight OLED")));
        QCOMPARE(m_colors->themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(m_colors->darkBgIndex(), 1);
        QCOMPARE(m_colors->lineSpacing(), 1.5);
        QCOMPARE(marked(), QStringList{"Midnight OLED"});
        m_colors->setLineSpacing(2.2);
        QCOMPARE(marked(), QStringList{"Midnight OLED"});

        m_colors->setThemeMode(Appearance::ThemeMode::Light);
        m_colors->setLightBgIndex(0);
        m_colors->setColor(QColor::fromRgba(0xFF006773)); // Teal
        QCOMPARE(marked(), QStringList{"Pure Light"});
    }

    // "A Verse for Me": "sent" only when a notification was shown; this desktop's layer refuses, and
    // the hub says notifications are not available, in the interface language.
    void testNotificationSaysWhatHappened_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("shown") << true << "en" << "Random Bible verse notification sent!";
        QTest::newRow("refused") << false << "en" << "Notifications are not available on this computer.";
        QTest::newRow("refused am") << false << "am" << "በዚህ ኮምፒውተር ላይ ማሳወቂያዎች አይገኙም።";
    }
    void testNotificationSaysWhatHappened()
    {
        QFETCH(bool, recording);
        QFETCH(QString, language);
        QFETCH(QString, text);
        readingstate::Fixture fixture; // a small built-in text, in folders of its own
        std::unique_ptr<MainProvider> reading = readingstate::loadedProvider();
        Provision provided = ProvidedInstance<MainProvider>::provideScoped(reading.get());
        AppMessages::instance().setLanguage(language);
        std::unique_ptr<testsupport::RecordingNotificationLayer> layer;
        if (recording)
            layer = std::make_unique<testsupport::RecordingNotificationLayer>();
        else
            NotificationService::instance().setLayerForTests(nullptr);
        testsupport::LogCapture log;
        MoreOptionsPageState state;
        testsupport::waitFor(state.testNotification());
        QCOMPARE(shownText(), text);
        QCOMPARE(layer ? layer->shown.size() : 0, recording ? 1 : 0);
    }
};

VELTRANE_TEST_MAIN(TestSettingsState)
#include "tst_settingsstate.moc"
