// The prompts' schedules and the supporter popup: the rating prompt at 89 and 90 days and after a
// rating, the invitation's visits, 90 days and "Don't show me again", the popup as the server gives it
// (tiers, amounts, defaults) and the check against the local server (a seeded popup, none, a popup
// once shown, the server unreachable), and the support sheet's masking and links.

#include "AccountTestEnvironment.h"
#include "RecordingClipboard.h"
#include "RecordingShareService.h"
#include "RecordingUrlLauncher.h"
#include "TestSupport.h"
#include "config/SupportConfig.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/AiService.h"
#include "services/AppRatingService.h"
#include "services/SupportPromptService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/support/ReaderPrompts.h"
#include "widgets/support/SupportSheetState.h"

#include <QtTest/QtTest>

namespace {
// A fixed moment, so that day counts are exact: 90 days before it is 12 March 2026, and 89 days
// before it is 13 March.
const QDateTime promptNow(QDate(2026, 6, 10), QTime(10, 30));

// Gives an empty string when no message is showing, because a missing key reads as an empty value;
// tests use that to prove that nothing was said.
QString promptMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}
} // namespace

// Checks when the prompts appear, what the supporter popup shows and what the support sheet does.
// Time, configuration and messages are process-wide: init() fixes the clock and empties the
// message host, tests set the configuration they need, and cleanup() undoes all three. Launcher,
// clipboard and share recorders are never passed to the code under test; they catch its calls
// while they live, so a test creates them before it acts. Schedules are tested by moving the
// clock, and the popup check talks to the local server.
class TestSupportPrompts : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        Clock::setNowForTests(promptNow);
        // The host is one object for the whole run, so a message left by an earlier test would
        // otherwise be read as this one's.
        MessageHost::instance().resetForTests();
    }
    // QtTest runs this after a failed test too, so a moved clock or a test configuration never
    // reaches the next one.
    void cleanup()
    {
        Clock::resetForTests();
        SupportConfig::setForTests(std::nullopt);
        MessageHost::instance().resetForTests();
        m_env.endTest();
    }

    void ratingSchedule_data()
    {
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<bool>("rated");
        QTest::addColumn<bool>("prompts");
        QTest::newRow("never prompted") << QString() << false << true;
        QTest::newRow("89 days") << promptNow.date().addDays(-89).toString(Qt::ISODate) << false << false;
        // With the row above this fixes the limit: day 89 is still too early, day 90 is enough.
        QTest::newRow("90 days") << promptNow.date().addDays(-90).toString(Qt::ISODate) << false << true;
        // The day alone would allow the prompt; having rated overrules it.
        QTest::newRow("90 days, rated") << promptNow.date().addDays(-90).toString(Qt::ISODate) << true << false;
        // A stored text that cannot be read as a date counts as no earlier prompt, so a damaged
        // value does not silence the prompt for good.
        QTest::newRow("not a date") << QStringLiteral("soon") << false << true;
        QTest::newRow("today") << promptNow.date().toString(Qt::ISODate) << false << false;
    }
    void ratingSchedule()
    {
        QFETCH(QString, lastDay);
        QFETCH(bool, rated);
        QFETCH(bool, prompts);
        // For an empty day the key is not written at all, so the first row tests a missing key and
        // not an empty value.
        if (!lastDay.isEmpty())
            PreferenceStore::instance().setString(AppRatingService::lastPromptDayKey, lastDay);
        if (rated)
            AppRatingService::markRated();
        QCOMPARE(AppRatingService::shouldPrompt(), prompts);
    }

    // A star or "Rate on Google Play": rated for good, and the store page (else the listing) opens.
    void ratingActionOpensTheStore()
    {
        testsupport::RecordingUrlLauncher launcher;
        SupportConfig config;
        config.storeListingUrl = QStringLiteral("https://store.example.org/listing");
        SupportConfig::setForTests(config);
        ReaderPrompts::rateApp();
        QCOMPARE(launcher.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://store.example.org/listing"))});
        QVERIFY(!AppRatingService::shouldPrompt());
        // 400 days are 34,560,000,000 ms, more than a 32-bit int holds, hence the qint64. It is
        // far beyond the 90 days, so only the rating can keep the prompt away.
        Clock::advanceForTests(qint64(400) * 86400000);
        QVERIFY(!AppRatingService::shouldPrompt());
        // No store address: rated all the same, nothing opened, nothing said.
        SupportConfig::setForTests(SupportConfig{});
        ReaderPrompts::rateApp();
        // Still the one address from the first call: the second added none.
        QCOMPARE(launcher.openedUrls.size(), 1);
        QVERIFY(promptMessage().isEmpty());
    }

    // Visits 1 and 2 never; visit 3 on a new installation; then not within 90 days of the last showing;
    // never once disabled (the visits still count).
    void invitationSchedule()
    {
        QVERIFY(!SupportPromptService::registerVisit());
        QVERIFY(!SupportPromptService::registerVisit());
        QVERIFY(SupportPromptService::registerVisit());
        // registerVisit() only answers whether to show the invitation; the 90 days run from this
        // call.
        SupportPromptService::markShown();
        Clock::advanceForTests(qint64(89) * 86400000);
        // Visit 4, on day 89: enough visits, but one day too early.
        QVERIFY(!SupportPromptService::registerVisit());
        Clock::advanceForTests(qint64(1) * 86400000);
        // Visit 5, on day 90. markShown() is not called after it, so the last showing stays at day
        // 0.
        QVERIFY(SupportPromptService::registerVisit());
        SupportPromptService::setDisabled(true);
        QVERIFY(!SupportPromptService::registerVisit());
        SupportPromptService::setDisabled(false);
        // Visit 7 is allowed at once, because the 90 days since the only recorded showing are
        // already over.
        QVERIFY(SupportPromptService::registerVisit());
        // One for each of the seven calls above, including those answered with false and the one
        // made while disabled.
        QCOMPARE(PreferenceStore::instance().getInt(SupportPromptService::visitsKey), 7);
    }

    void popupFromJson_data()
    {
        QTest::addColumn<OJson>("popup");
        QTest::addColumn<QString>("donor");
        QTest::addColumn<QString>("amountLine");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("message");
        const QString defaultMessage = QStringLiteral("We received your generous support for the Veltrane Ministry.");
        // An empty object is a valid popup: name, tier and message fall back to their defaults,
        // and the amount line stays empty.
        QTest::newRow("defaults") << OJson::object() << "Kingdom Supporter" << "" << "bronze" << defaultMessage;
        // Blanks around the name are dropped, the tier is matched without regard to case, and the
        // amount gets its separator.
        QTest::newRow("gold capital") << OJson{{"donorName", "  Abebe  "}, {"tier", "Gold"}, {"amountEtb", 1500}}
                                      << "Abebe" << "Amount: ETB 1,500" << "gold" << defaultMessage;
        // An unknown tier falls back to bronze. The amount loses its fraction without rounding, so
        // 2500.9 gives 2,500 and not 2,501.
        QTest::newRow("platinum is bronze") << OJson{{"tier", "platinum"}, {"amountEtb", 2500.9}}
                                            << "Kingdom Supporter" << "Amount: ETB 2,500" << "bronze" << defaultMessage;
        QTest::newRow("diamond, a million") << OJson{{"tier", " DIAMOND "}, {"amountEtb", 1000000}, {"thankYouMessage", "ተባረኩ"}}
                                            << "Kingdom Supporter" << "Amount: ETB 1,000,000" << "diamond" << "ተባረኩ";
        // An amount of zero gives no line instead of "ETB 0", a null message counts as a missing
        // one, and a number given as the name is turned into text.
        QTest::newRow("zero, null message") << OJson{{"amountEtb", 0}, {"thankYouMessage", nullptr}, {"donorName", 7}}
                                            << "7" << "" << "bronze" << defaultMessage;
        // As written: no control characters or bidirectional controls; the message keeps its lines.
        const std::string message = testsupport::withControls("ተባረኩ") + "\n" + testsupport::withControls("Amen");
        QTest::newRow("controls in the name and message")
            << OJson{{"donorName", testsupport::withControls(" Abebe Kebede\n")}, {"thankYouMessage", message}}
            << "Abebe Kebede" << "" << "bronze" << "ተባረኩ\nAmen";
    }
    void popupFromJson()
    {
        QFETCH(OJson, popup);
        QFETCH(QString, donor);
        QFETCH(QString, amountLine);
        QFETCH(QString, tier);
        QFETCH(QString, message);
        // Goes through both steps, reading the JSON and building the view, so a row shows what the
        // reader would see and not the parsed fields.
        const QVariantMap view = ReaderPrompts::popupView(SupportPopupData::fromJson(popup));
        QCOMPARE(view.value("donorName").toString(), donor);
        QCOMPARE(view.value("amountLine").toString(), amountLine);
        QCOMPARE(view.value("tier").toString(), tier);
        QCOMPARE(view.value("message").toString(), message);
    }

    void popupAmountMustBeANumber()
    {
        // Unlike the name, which may come as a number, the amount is not converted: the text "100"
        // throws.
        QVERIFY_THROWS_EXCEPTION(std::exception, SupportPopupData::fromJson(OJson{{"amountEtb", "100"}}));
    }

    void thousandsSeparators_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("3 digits") << qint64(999) << "999";
        QTest::newRow("4 digits") << qint64(1500) << "1,500";
        QTest::newRow("7 digits") << qint64(1000000) << "1,000,000";
        // Groups are counted from the right, so the first one may be shorter: 12, then 345, then
        // 678.
        QTest::newRow("8 digits") << qint64(12345678) << "12,345,678";
    }
    void thousandsSeparators()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(withThousandsSeparators(amount), text);
    }

    // The check asks with the installation id and the e-mail; a popup already shown, none at all or a
    // server that cannot be reached give nothing.
    void popupCheckAgainstTheServer()
    {
        // The popup is seeded under this installation's id, which is how the check can find it
        // without an e-mail.
        const QString code = testsupport::waitFor(AiService::installationId());
        const OJson seeded = m_env.server().control("POST", QStringLiteral("/control/support/popup"),
                                                    {{"support_code", code.toStdString()},
                                                     {"popup", {{"donorName", "ሰላም"}, {"amountEtb", 2500.9}, {"tier", "silver"}}}});
        QVERIFY(seeded.value("ok", false));
        std::optional<SupportPopupData> popup = testsupport::waitFor(SupportPopupService::check(QString()));
        QVERIFY(popup);
        QCOMPARE(popup->donorName, QStringLiteral("ሰላም"));
        QCOMPARE(popup->amountEtb, 2500);
        QCOMPARE(popup->id, QString::fromStdString(seeded["id"]));
        const QList<testsupport::RecordedRequest> checks = m_env.requestsFor(QStringLiteral("check_support_popup"));
        QCOMPARE(checks.size(), 1);
        // Asks the server to leave out popups that were already shown.
        QVERIFY(checks[0].target.contains(QStringLiteral("include_shown=0")));
        // The check carries no session, so it also works for a reader who is not signed in.
        QVERIFY(checks[0].header("Authorization").isEmpty());

        SupportPopupService::acknowledge(popup->id);
        // acknowledge() gives nothing to wait for, so the test polls until its request has
        // arrived.
        QTRY_COMPARE(m_env.requestsFor(QStringLiteral("mark_support_popup_shown")).size(), 1);
        // The request being recorded does not prove that the mark is stored. The next check
        // expects no popup, so the server is asked until it reports this one as shown.
        QTRY_VERIFY(m_env.server().control("GET", QStringLiteral("/control/support/popups"))["popups"][0].value("shown", false));
        QVERIFY(!testsupport::waitFor(SupportPopupService::check(QString())));

        // One seeded for the account's e-mail (in another case).
        QVERIFY(!m_env.server().control("POST", QStringLiteral("/control/support/popup"),
                                        {{"email", "Giver@Example.com"}, {"popup", {{"tier", "gold"}}}})
                     .is_null());
        QVERIFY(!testsupport::waitFor(SupportPopupService::check(QStringLiteral("other@example.com"))));
        popup = testsupport::waitFor(SupportPopupService::check(QStringLiteral("giver@example.com")));
        QVERIFY(popup && popup->tier == QLatin1String("gold"));

        // Replies that are not a popup, and no server.
        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("check_support_popup")}, {"status", 200}, {"body", {{"ok", true}, {"popup", nullptr}}}}));
        // The gold popup was never acknowledged and is still waiting on the server, so the empty
        // results from here on come from the reply, the time limit or the missing server.
        QVERIFY(!testsupport::waitFor(SupportPopupService::check(QStringLiteral("giver@example.com"))));
        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("check_support_popup")}, {"delayMs", 1500}}));
        // The answer takes 1500 ms and the check may take 300, so it gives up and returns nothing
        // instead of failing.
        QVERIFY(!testsupport::waitFor(SupportPopupService::check(QStringLiteral("giver@example.com"), std::chrono::milliseconds(300))));
        // The variable holds for the whole process, so its value is kept and put back for the
        // tests that follow.
        const QByteArray saved = qgetenv("VELTRANE_ACCOUNT_SERVER_BASE");
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "http://127.0.0.1:9");
        QVERIFY(!testsupport::waitFor(SupportPopupService::check(QStringLiteral("giver@example.com"))));
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", saved);
    }

    void maskedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // The last four characters stay readable and each one before them becomes a dot: 13
        // characters give nine dots and "6789".
        QTest::newRow("13 characters") << "1000123456789" << QString(9, QChar(0x2022)) + "6789";
        // With four characters or fewer the ending would be the whole value, so nothing of it is
        // shown. There are four dots whatever the length, as the row for two characters shows.
        QTest::newRow("4 characters") << "1234" << QString(4, QChar(0x2022));
        QTest::newRow("2 characters") << "12" << QString(4, QChar(0x2022));
        QTest::newRow("5 characters") << "12345" << QString(QChar(0x2022)) + "2345";
    }
    void maskedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(SupportSheetState::masked(value), shown);
    }

    // Copy takes the whole value; links open outside, and a refusal is said.
    void supportSheetActions()
    {
        testsupport::RecordingClipboard clipboard;
        testsupport::RecordingUrlLauncher launcher;
        testsupport::RecordingShareService share;
        // The fields left empty count as much as those set: without a CBE account or a Buy Me a
        // Coffee address, the sheet must report these two as missing.
        SupportConfig config;
        config.telebirrNumber = QStringLiteral("0911223344");
        config.storeListingUrl = QStringLiteral("https://store.example.org/listing");
        config.paypalUrl = QStringLiteral("https://pay.example.org/veltrane");
        config.telegramBot = QStringLiteral("VeltraneBot");
        config.supportEmail = QStringLiteral("help@example.org");
        SupportConfig::setForTests(config);
        SupportSheetState state;
        // One local way to give is enough for the local section, and likewise for the
        // international one below.
        QVERIFY(state.hasLocal() && state.hasTelebirr() && !state.hasCbe());
        QVERIFY(state.hasInternational() && state.hasPaypal() && !state.hasBuyMeACoffee());

        state.copy(config.telebirrNumber, QStringLiteral("Telebirr"));
        QCOMPARE(clipboard.texts, QStringList{"0911223344"});
        QCOMPARE(promptMessage(), QStringLiteral("Telebirr copied ✓"));

        state.rate();
        state.openPaypal();
        state.feedback();
        state.openTelegram();
        // One address per call, in the order of the calls, which the indexes below rely on.
        QCOMPARE(launcher.openedUrls.size(), 4);
        QCOMPARE(launcher.openedUrls[0], QUrl(QStringLiteral("https://store.example.org/listing")));
        QCOMPARE(launcher.openedUrls[1], QUrl(config.paypalUrl));
        QCOMPARE(launcher.openedUrls[2].scheme(), QStringLiteral("mailto"));
        // A mailto address has no host; the recipient is its path.
        QCOMPARE(launcher.openedUrls[2].path(), QStringLiteral("help@example.org"));
        // The query is percent-encoded in the address, so it is decoded fully before it is
        // compared with plain text.
        QCOMPARE(QUrlQuery(launcher.openedUrls[2]).queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("Supporting the Bible App"));
        QCOMPARE(launcher.openedUrls[3].host(), QStringLiteral("t.me"));
        QCOMPARE(launcher.openedUrls[3].path(), QStringLiteral("/VeltraneBot"));
        QCOMPARE(QUrlQuery(launcher.openedUrls[3]).queryItemValue("text", QUrl::FullyDecoded),
                 QStringLiteral("Hello, I use the Veltrane app. How can I help through feedback, sharing, or prayer?"));

        state.share();
        QCOMPARE(share.sharedTexts,
                 QStringList{"Bless someone with the Word — the Bible reading features are free and have no ads.\nhttps://store.example.org/listing"});

        // Removes the message left by the copy, so the next one read can only come from the
        // refused launch.
        MessageHost::instance().resetForTests();
        // From here on the launcher refuses each address, as a system without a fitting program
        // would.
        launcher.succeeds = false;
        state.feedback();
        QCOMPARE(promptMessage(), QStringLiteral("Could not open email app"));
        // Cleared again, so that the words for a refused link cannot be mistaken for those about
        // the email app.
        MessageHost::instance().resetForTests();
        state.rate();
        QCOMPARE(promptMessage(), QStringLiteral("Could not open the link"));
    }
};

VELTRANE_TEST_MAIN(TestSupportPrompts)
#include "tst_supportprompts.moc"
