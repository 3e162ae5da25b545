// The account area's dialogs in a window, clicked as a person clicks them: the verse-error dialog
// (refused, then sent to the local server), the update sheet through its stages with a stand-in
// service, the reader's prompts in their order (thank-you certificate with its PNG at three times its
// size, invitation, rating, an invitation left out while something covers the reader), and the
// support sheet's sections and cards; in the Amharic interface, none shows a text that does not
// belong there.

#include "AccountTestEnvironment.h"
#include "CloudViewsFixture.h"
#include "RecordingClipboard.h"
#include "RecordingShareService.h"
#include "RecordingUrlLauncher.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "config/SupportConfig.h"
#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/ColorProvider.h"
#include "services/AiService.h"
#include "services/AppRatingService.h"
#include "services/AuthService.h"
#include "services/ReportService.h"
#include "services/SupportPromptService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/support/ReaderPrompts.h"
#include "widgets/updates/UpdateSheetState.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QtTest/QtTest>
#include <QCoro/QCoroSignal>

using namespace cloudviews;

namespace {
// Reads the one message MessageHost holds at this moment. The host is a process-wide singleton, so
// init and cleanup both reset it; otherwise a test could match a message left by the test before
// it.
QString cloudMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}
} // namespace

class TestCloudViews : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // Built anew in init and dropped in cleanup, so no test sees the services of another. The
    // world is handed raw pointers to the two services below and does not get ownership from these
    // calls.
    std::unique_ptr<testsupport::ViewWorld> m_world;
    std::unique_ptr<AuthService> m_auth;
    // Built from the raw pointer of m_auth, so it is created after that service and released
    // before it.
    std::unique_ptr<ReportService> m_reports;

private slots:
    // The local server starts once for the whole run. If it fails, Qt Test runs none of the tests,
    // and the server's error text is the reported reason.
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    // Qt Test calls this before every test function and before each row of a data-driven one. A
    // failed check in here keeps that test from running.
    void init()
    {
        QVERIFY(m_env.beginTest());
        MessageHost::instance().resetForTests();
        m_world = std::make_unique<testsupport::ViewWorld>();
        m_auth = std::make_unique<AuthService>();
        m_reports = std::make_unique<ReportService>(m_auth.get());
        m_world->provide(m_auth.get());
        m_world->provide(m_reports.get());
        // Shortens the pause of the prompts to 50 ms so that the waits below stay brief; cleanup
        // takes the override away with nullopt.
        ReaderPrompts::setPauseForTests(std::chrono::milliseconds(50));
        ReaderPrompts::setEnabled(true);
    }
    // Runs after a failed test too. A failing check returns from the test at once, so overrides
    // made inside a test body are undone here and not at the end of that body.
    void cleanup()
    {
        // The world goes first because it was given pointers to both services, then the reports,
        // which were built on m_auth, and m_auth last.
        m_world.reset();
        m_reports.reset();
        m_auth.reset();
        ReaderPrompts::setPauseForTests(std::nullopt);
        ReaderPrompts::setEnabled(false);
        UpdateSheetState::setStepsForTests(std::nullopt);
        SupportConfig::setForTests(std::nullopt);
        Clock::resetForTests();
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        MessageHost::instance().resetForTests();
        m_env.endTest();
    }

    // Refused without a correction, then sent with one; in Amharic.
    void reportDialogRefusesThenSends()
    {
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        CloudWindow w;
        QVERIFY(w.exposed);
        // Verses 3 to 4 give the chip its "1:3-4", and the end verse also decides the number
        // proposed further down for a missing verse.
        w.call("openReport", {QVariantMap{{"book", "ዘፍጥረት"}, {"chapter", 1}, {"verse", 3}, {"verseEnd", 4}, {"text", "እግዚአብሔርም። ብርሃን ይሁን አለ"}},
                              QStringLiteral("AMH")});
        QTRY_VERIFY(w.find("reportSubmitButton"));
        QCOMPARE(w.text("reportReferenceChip"), QStringLiteral("ዘፍጥረት 1:3-4 · AMH"));
        QVERIFY(w.find("reportContactField"));
        // An empty result means no foreign text was found. Comparing strings instead of a flag
        // makes a failure print the text at fault.
        QCOMPARE(w.foreignTexts(), QString());
        // Nothing has been typed yet, so this press must bring the "empty" message and leave the
        // dialog standing.
        QVERIFY(w.click("reportSubmitButton"));
        QTRY_COMPARE(cloudMessage(), AppMessages::instance().text("report_typo_empty"));
        QVERIFY(w.find("reportSubmitButton")); // still open

        QVERIFY(w.click("reportModeMissing"));
        QTRY_VERIFY(w.find("reportVerseNumberField"));
        // The proposed number is the one after the reported range: the range ends at 4, so the
        // field starts with 5.
        QCOMPARE(w.find("reportVerseNumberField")->property("text").toString(), QStringLiteral("5"));
        QVERIFY(w.type("reportMissingTextFieldInput", QStringLiteral("አዲስ ቁጥር")));
        QCOMPARE(w.foreignTexts(), QString());
        // Takes away the refusal shown before, so the message read after the second press can only
        // come from that press.
        MessageHost::instance().clearSnackBars();
        QVERIFY(w.click("reportSubmitButton"));
        // The dialog closing is the signal that the sending is over. The message is then compared
        // without waiting, so it has to be up by the time the button is gone.
        QTRY_VERIFY(!w.find("reportSubmitButton"));
        QCOMPARE(cloudMessage(), AppMessages::instance().text("report_typo_success"));
        // Asks the server what it really received. Exactly one report also proves that the refused
        // press sent nothing.
        const OJson reports = m_env.server().control("GET", QStringLiteral("/control/reports"))["reports"];
        QCOMPARE(reports.size(), size_t(1));
        QCOMPARE(reports[0]["report"]["kind"], "missing");
        // The verse is the proposed 5, left untouched by the test, and not the 3 the dialog was
        // opened with.
        QCOMPARE(reports[0]["report"]["verse"], 5);
        QCOMPARE(reports[0]["report"]["suggested_text"], "አዲስ ቁጥር");
    }

    // Walked in the Amharic interface, the update sheet, the thank-you certificate, the invitation,
    // the support sheet and the rating prompt show no key and no English text that has an Amharic one.
    void inAmharic()
    {
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        CloudFakeUpdate fake;
        useCloudFakeUpdate(fake);
        SupportConfig config;
        config.telebirrNumber = QStringLiteral("0911223344");
        config.bankAccountNumber = QStringLiteral("1000123456789");
        config.accountHolderName = QStringLiteral("Veltrane Ministry");
        config.paypalUrl = QStringLiteral("https://pay.example.org/veltrane");
        config.telegramBot = QStringLiteral("VeltraneBot");
        SupportConfig::setForTests(config);
        // Starting the prompts adds one visit, so a stored 2 becomes the third visit, on which the
        // invitation is due.
        PreferenceStore::instance().setInt(SupportPromptService::visitsKey, 2);
        // The thank-you is filed on the server under this installation's own code, so the code
        // must be known before the popup is posted.
        const QString code = testsupport::waitFor(AiService::installationId());
        // A null answer means the popup was not accepted. Stopping here gives a clearer failure
        // than a later wait for a certificate that cannot come.
        QVERIFY(!m_env.server().control("POST", QStringLiteral("/control/support/popup"),
                                        {{"support_code", code.toStdString()},
                                         {"popup", {{"donorName", "Abebe Kebede"}, {"amountEtb", 2500.9}, {"tier", "Gold"}}}})
                     .is_null());
        CloudWindow w(420, 900);
        QVERIFY(w.exposed);

        w.call("openUpdate", {cloudRelease(QStringLiteral("• Faster search"))});
        QTRY_VERIFY(w.find("updateNowButton"));
        QCOMPARE(w.foreignTexts(), QString());
        QVERIFY(w.click("updateNowButton"));
        // 5242880 of 10485760 bytes is exactly half, hence 50%.
        fake.progress(5242880, 10485760);
        QTRY_COMPARE(w.text("updatePercent"), QStringLiteral("50%"));
        QCOMPARE(w.foreignTexts(), QString());
        // Set before finish, which ends the pending download: the flag decides whether it ends as
        // a failure.
        fake.failDownload = true;
        fake.finish();
        QTRY_VERIFY(w.find("updateTryAgainButton"));
        QCOMPARE(w.foreignTexts(), QString());
        QVERIFY(w.click("updateLaterButton"));
        // The sheet must be gone before the prompts start, because an invitation is left out while
        // something lies over the reader.
        QTRY_VERIFY(!w.find("updateTryAgainButton"));

        w.call("startPrompts");
        QTRY_VERIFY(w.find("certificateDownloadButton"));
        QCOMPARE(w.foreignTexts(), QString());
        // Closing the certificate is what lets the invitation follow; the two are never expected
        // together.
        QVERIFY(w.click("certificateCloseButton"));
        QTRY_VERIFY(w.find("supportInvitationSupportButton"));
        QCOMPARE(w.foreignTexts(), QString());
        QVERIFY(w.click("supportInvitationSupportButton"));
        QTRY_VERIFY(w.find("supportShareTile"));
        QTRY_VERIFY(w.find("supportTelegram"));
        QCOMPARE(w.foreignTexts(), QString());
        QVERIFY(w.click("supportCloseButton"));
        QTRY_VERIFY(!w.find("supportShareTile"));

        // The rating prompt, on a visit with nothing else to show.
        PreferenceStore::instance().remove(SupportPromptService::visitsKey);
        // Without the visit count the next start is a first visit again, which brings no
        // invitation, and the record of the one just shown is cleared as well. Only then is the
        // rating prompt's turn reached.
        PreferenceStore::instance().remove(SupportPromptService::lastShownKey);
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "http://127.0.0.1:9"); // nothing listens
        // A second window starts a pass of its own, with the changed settings and the unreachable
        // server.
        CloudWindow rating;
        QVERIFY(rating.exposed);
        rating.call("startPrompts");
        QTRY_VERIFY(rating.find("ratingRateButton"));
        // The environment variable belongs to the whole process, so the local server's address is
        // put back as soon as the prompt is up.
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", m_env.server().baseUrl().toString().toUtf8());
        QCOMPARE(rating.foreignTexts(), QString());
    }

    // Idle, downloading ("..." then "50%" with "5.0 / 10.0 MB"), the installer start, done, a refused
    // start and "Try Again" without a new download, "Later" only outside the busy stages.
    void updateSheetStages()
    {
        CloudFakeUpdate fake;
        useCloudFakeUpdate(fake);
        CloudWindow w;
        QVERIFY(w.exposed);
        w.call("openUpdate", {cloudRelease(QStringLiteral("• Faster search\n• Amharic fixes"))});
        QTRY_VERIFY(w.find("updateNowButton"));
        QVERIFY(w.find("updateNotesBox"));
        QVERIFY(w.text("updateSubtitle").endsWith(QStringLiteral(" → 4.1.0")));

        QVERIFY(w.click("updateNowButton"));
        // Before the first progress report no total is known, so the sheet shows "..." and a plain
        // count of megabytes instead of a share.
        QTRY_VERIFY(w.find("updatePercent"));
        QCOMPARE(w.text("updatePercent"), QStringLiteral("..."));
        QCOMPARE(w.text("updateProgressLabel"), QStringLiteral("0.0 MB downloaded"));
        // "Later" stays visible in the busy stages but is disabled, so the check is on its state
        // and not on its absence.
        QVERIFY(!w.find("updateLaterButton")->isEnabled());
        fake.progress(5242880, 10485760);
        QTRY_COMPARE(w.text("updatePercent"), QStringLiteral("50%"));
        // Megabytes are counted as 1048576 bytes: 5242880 / 1048576 = 5.0 and 10485760 / 1048576 =
        // 10.0.
        QCOMPARE(w.text("updateProgressLabel"), QStringLiteral("5.0 / 10.0 MB"));

        fake.finish(); // the download: the installer starts at once
        QTRY_VERIFY(w.find("updateOpeningLabel"));
        QCOMPARE(fake.installs, 1);
        QVERIFY(!w.find("updateLaterButton")->isEnabled());
        fake.failInstall = true;
        // This second finish ends the installer start, not the download; with failInstall set it
        // ends as a refusal.
        fake.finish();
        QTRY_VERIFY(w.find("updateTryAgainButton"));
        // The error names what was tried: Windows Setup, or here the folder of the update.
#ifdef Q_OS_WIN
        QCOMPARE(w.text("updateErrorText"), QStringLiteral("Could not open the installer. Retry, or open the downloaded update from Downloads."));
#else
        QCOMPARE(w.text("updateErrorText"), QStringLiteral("Could not open the folder of the downloaded update. Retry, or open it from Downloads."));
#endif
        QVERIFY(w.find("updateLaterButton")->isEnabled());

        fake.failInstall = false;
        QVERIFY(w.click("updateTryAgainButton"));
        QTRY_COMPARE(fake.installs, 2);
        fake.finish();
        QTRY_VERIFY(w.find("updateOpenAgainButton"));
        // Still one download after two installer starts: "Try Again" reused the file already
        // fetched.
        QCOMPARE(fake.downloads, 1);
        QVERIFY(w.click("updateLaterButton"));
        QTRY_VERIFY(!w.find("updateOpenAgainButton"));
    }

    // A failed download offers "Try Again", which downloads anew; a sheet dismissed during a download
    // never starts the installer.
    void updateSheetRetryAndDismiss()
    {
        CloudFakeUpdate fake;
        useCloudFakeUpdate(fake);
        CloudWindow w;
        QVERIFY(w.exposed);
        w.call("openUpdate", {cloudRelease(QString())});
        QTRY_VERIFY(w.find("updateNowButton"));
        // A release without notes gets no notes box, unlike the one in updateSheetStages.
        QVERIFY(!w.find("updateNotesBox"));
        fake.failDownload = true;
        QVERIFY(w.click("updateNowButton"));
        // The click is handled first and the download counted after it; finishing earlier could
        // come before there is a download to end.
        QTRY_COMPARE(fake.downloads, 1);
        fake.finish();
        QTRY_VERIFY(w.find("updateTryAgainButton"));
        QCOMPARE(w.text("updateErrorText"), AppMessages::instance().text("update_download_failed"));
        fake.failDownload = false;
        QVERIFY(w.click("updateTryAgainButton"));
        // After a failed download the count rises to 2, whereas a refused installer start leaves
        // it at 1.
        QTRY_COMPARE(fake.downloads, 2);
        // Dismissed by a tap above it while the download runs.
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, QPoint(200, 20));
        QTRY_VERIFY(!w.find("updatePercent"));
        // The download ends well after the sheet is gone, which is the moment an installer start
        // could wrongly follow.
        fake.finish();
        // Something that must not happen cannot be waited for, so a fixed 100 ms gives a late
        // start the time to show up in the count.
        QTest::qWait(100);
        QCOMPARE(fake.installs, 0);
    }

    // Thank-you (acknowledged once, its certificate shared as a PNG three times its size), then the
    // invitation on the third visit; "Support the app" opens the support sheet.
    void promptsInOrder()
    {
        // Takes the place of the system's sharing, so the bytes, paths and text handed over can be
        // inspected.
        testsupport::RecordingShareService share;
        PreferenceStore::instance().setInt(SupportPromptService::visitsKey, 2);
        const QString code = testsupport::waitFor(AiService::installationId());
        QVERIFY(!m_env.server().control("POST", QStringLiteral("/control/support/popup"),
                                        {{"support_code", code.toStdString()},
                                         {"popup", {{"donorName", "Abebe Kebede"}, {"amountEtb", 2500.9}, {"tier", "Gold"}}}})
                     .is_null());
        CloudWindow w;
        QVERIFY(w.exposed);
        w.call("startPrompts");
        QTRY_VERIFY(w.find("certificateDownloadButton"));
        // The amount is cut down to whole birr and grouped by thousands: 2500.9 becomes 2,500,
        // where rounding would give 2,501.
        QCOMPARE(w.text("certificateAmount"), QStringLiteral("Amount: ETB 2,500"));
        QCOMPARE(w.text("certificateBadge"), QStringLiteral("GOLD 🥇 Tier Badge"));
        // The acknowledgement is sent while the certificate is still open, not when it is closed.
        // The same count is checked again after closing, to prove that it is not sent twice.
        QTRY_COMPARE(m_env.requestsFor(QStringLiteral("mark_support_popup_shown")).size(), 1);

        // Fetched while the certificate is open, because its size is the measure for the picture;
        // the comparison must come before the close button is pressed.
        QQuickItem *card = w.find("supportCertificate");
        QVERIFY(card);
        QVERIFY(w.click("certificateDownloadButton"));
        QTRY_COMPARE(share.sharedFiles.size(), 1);
        // Decoding with the format fixed to PNG fails for other data and gives an empty image,
        // whose size then does not match.
        const QImage image = QImage::fromData(share.sharedFiles[0][0].bytes, "PNG");
        // Both sides are tripled, then rounded to whole pixels: a card of 300 by 400 would have to
        // give 900 by 1200.
        QCOMPARE(image.size(), (card->size() * 3).toSize());
        QCOMPARE(share.filesTexts, QStringList{"I supported the Veltrane App! 📖🙏"});
        QVERIFY(share.sharedFiles[0][0].path.endsWith(QStringLiteral("/Veltrane_Supporter_Certificate.png")));
        // The file has a fixed name, so it must not lie directly in the temporary folder but
        // somewhere deeper or elsewhere.
        QVERIFY(!share.sharedFiles[0][0].path.startsWith(QDir::tempPath() + QStringLiteral("/Veltrane_")));

        QVERIFY(w.click("certificateCloseButton"));
        QTRY_VERIFY(w.find("supportInvitationSupportButton"));
        QCOMPARE(m_env.requestsFor(QStringLiteral("mark_support_popup_shown")).size(), 1);
        QVERIFY(w.click("supportInvitationSupportButton"));
        QTRY_VERIFY(w.find("supportShareTile"));
        // The invitation was shown: no rating prompt in this pass.
        QTest::qWait(100);
        // The day is stored when the rating prompt appears, as ratingWhenNoInvitation checks, so a
        // missing key shows that it never came up.
        QVERIFY(!PreferenceStore::instance().contains(AppRatingService::lastPromptDayKey));
    }

    // Escape closes the certificate and then the invitation, each over the reader, and never reaches
    // the reader under them (whose Escape would close its study panel).
    void escapeClosesThePromptsNotTheReader()
    {
        // Third visit again, so the invitation follows the certificate and Escape can be tried on
        // both in one pass.
        PreferenceStore::instance().setInt(SupportPromptService::visitsKey, 2);
        const QString code = testsupport::waitFor(AiService::installationId());
        QVERIFY(!m_env.server().control("POST", QStringLiteral("/control/support/popup"),
                                        {{"support_code", code.toStdString()},
                                         {"popup", {{"donorName", "Abebe Kebede"}, {"amountEtb", 100}, {"tier", "Gold"}}}})
                     .is_null());
        CloudWindow w;
        QVERIFY(w.exposed);
        w.call("startPrompts");
        QTRY_VERIFY(w.find("certificateDownloadButton"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("certificateDownloadButton"));
        // The root item counts the Escape presses that reach the reader; 0 means the certificate
        // kept this one to itself.
        QCOMPARE(w.root()->property("readerEscapes").toInt(), 0);
        QTRY_VERIFY(w.find("supportInvitationSupportButton"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("supportInvitationSupportButton"));
        QCOMPARE(w.root()->property("readerEscapes").toInt(), 0);
    }

    // Offline: no thank-you; on the first visit no invitation, so the rating prompt follows; a star
    // rates for good.
    void ratingWhenNoInvitation()
    {
        testsupport::RecordingUrlLauncher launcher;
        SupportConfig config;
        // With a store page set, a chosen star has an address to open.
        config.storePageUrl = QStringLiteral("https://store.example.org/page");
        SupportConfig::setForTests(config);
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "http://127.0.0.1:9"); // nothing listens
        CloudWindow w;
        QVERIFY(w.exposed);
        w.call("startPrompts");
        QTRY_VERIFY(w.find("ratingRateButton"));
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", m_env.server().baseUrl().toString().toUtf8());
        QVERIFY(!w.find("certificateDownloadButton"));
        // Merely showing the prompt records today's date, before any star is touched.
        QCOMPARE(PreferenceStore::instance().getString(AppRatingService::lastPromptDayKey), Clock::todayText());
        // One tap on a star does it all: the prompt closes, the store page opens once and the
        // rating is stored as submitted.
        QVERIFY(w.click("ratingStar4"));
        QTRY_VERIFY(!w.find("ratingRateButton"));
        QCOMPARE(launcher.openedUrls, QList<QUrl>{QUrl(config.storePageUrl)});
        // value_or(false) turns a key that was never written into a failure.
        QVERIFY(PreferenceStore::instance().getBool(AppRatingService::submittedKey).value_or(false));
    }

    // Something over the reader: the visit counts, the invitation is left out, the rating prompt
    // comes instead once nothing lies over the reader (never two dialogs at once).
    void coveredReaderGetsNoInvitation()
    {
        PreferenceStore::instance().setInt(SupportPromptService::visitsKey, 5);
        CloudWindow w;
        QVERIFY(w.exposed);
        w.call("coverReader");
        // The cover has to be visible before the prompts start, or the pass could still find the
        // reader free.
        QTRY_VERIFY(w.find("coverLabel"));
        w.call("startPrompts");
        // The count goes from 5 to 6 although no invitation appears: being covered does not cancel
        // the visit.
        QTRY_COMPARE(PreferenceStore::instance().getInt(SupportPromptService::visitsKey), 6);
        // Twice the idle moment is long enough for a prompt that ignored the cover to appear, so
        // the checks after it mean something.
        QTest::qWait(int(2 * ReaderPrompts::idleMoment.count()));
        QVERIFY(!w.find("ratingRateButton"));
        QVERIFY(!PreferenceStore::instance().contains(AppRatingService::lastPromptDayKey));
        w.call("uncoverReader");
        QTRY_VERIFY(!w.find("coverLabel"));
        // Allows 10 s instead of the usual 5 s of QTRY_VERIFY, since the prompt comes only some
        // time after the cover is gone.
        QTRY_VERIFY_WITH_TIMEOUT(w.find("ratingRateButton"), 10000);
        QVERIFY(!w.find("supportInvitationSupportButton"));
        // An invitation that was left out must not be recorded as shown.
        QVERIFY(!PreferenceStore::instance().contains(SupportPromptService::lastShownKey));
    }

    // Sections follow the settings (the Telegram row too); a card shows its value masked until the eye,
    // and copies it whole; Escape closes the sheet.
    void supportSheetSections_data()
    {
        // One flag stands for the local accounts and the Telegram bot, the other for PayPal; each
        // flag is both the setting made and the result expected.
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("international");
        QTest::newRow("everything") << true << true;
        QTest::newRow("nothing to give to") << false << false;
    }
    void supportSheetSections()
    {
        QFETCH(bool, local);
        QFETCH(bool, international);
        testsupport::RecordingClipboard clipboard;
        SupportConfig config;
        if (local) {
            config.telebirrNumber = QStringLiteral("0911223344");
            config.bankAccountNumber = QStringLiteral("1000123456789");
            config.accountHolderName = QStringLiteral("Veltrane Ministry");
        }
        if (international)
            config.paypalUrl = QStringLiteral("https://pay.example.org/veltrane");
        if (local)
            config.telegramBot = QStringLiteral("VeltraneBot");
        SupportConfig::setForTests(config);
        CloudWindow w(420, 900);
        QVERIFY(w.exposed);
        w.call("openSupport");
        QTRY_VERIFY(w.find("supportShareTile"));
        // find gives a null pointer for an item that is not there, so the conversion to bool turns
        // presence into something comparable with the flag.
        QCOMPARE(bool(w.find("supportLocalSection")), local);
        QCOMPARE(bool(w.find("supportAccountHolder")), local);
        QCOMPARE(bool(w.find("supportInternationalSection")), international);
        QCOMPARE(bool(w.find("supportPaypal")), international);
        // No row sets an address for this one, so it must be missing even when the other cards
        // show.
        QVERIFY(!w.find("supportBuyMeACoffee"));
        QCOMPARE(bool(w.find("supportTelegram")), local);
        // With nothing to give to there is no card to try, so this row ends with Escape, while the
        // other closes the sheet by its button.
        if (!local) {
            w.key(Qt::Key_Escape);
            QTRY_VERIFY(!w.find("supportShareTile"));
            return;
        }
        // Of the 13 digits the last four stay readable: 1000123456789 becomes nine bullets
        // followed by 6789.
        QCOMPARE(w.text("cbeCardValue"), QString(9, QChar(0x2022)) + QStringLiteral("6789"));
        QVERIFY(w.click("cbeCardCopy"));
        // Copied before the eye is pressed, which proves that the clipboard gets the full number
        // even while the card shows it masked.
        QCOMPARE(clipboard.texts, QStringList{"1000123456789"});
        QVERIFY(w.click("cbeCardEye"));
        QTRY_COMPARE(w.text("cbeCardValue"), QStringLiteral("1000123456789"));
        QVERIFY(w.click("supportCloseButton"));
        QTRY_VERIFY(!w.find("supportShareTile"));
    }

    // "Rate" and "Feedback" show only with an address to go to: the store page or listing, and the
    // support e-mail.
    void supportSheetTilesNeedTheirAddresses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("rate");
        QTest::addColumn<bool>("feedback");
        QTest::newRow("none") << "" << "" << "" << false << false;
        // Spaces alone count as no address, so neither tile may appear.
        QTest::newRow("blank") << " " << "" << "  " << false << false;
        QTest::newRow("store page") << "https://store.example.org/page" << "" << "" << true << false;
        // Either store address is enough for the "Rate" tile; this row leaves the page out and
        // sets the listing only.
        QTest::newRow("listing") << "" << "https://store.example.org/listing" << "" << true << false;
        QTest::newRow("e-mail") << "" << "" << "help@example.org" << false << true;
    }
    void supportSheetTilesNeedTheirAddresses()
    {
        QFETCH(QString, page);
        QFETCH(QString, listing);
        QFETCH(QString, email);
        QFETCH(bool, rate);
        QFETCH(bool, feedback);
        testsupport::RecordingUrlLauncher launcher;
        SupportConfig config;
        config.storePageUrl = page;
        config.storeListingUrl = listing;
        config.supportEmail = email;
        SupportConfig::setForTests(config);
        CloudWindow w(420, 900);
        QVERIFY(w.exposed);
        w.call("openSupport");
        QTRY_VERIFY(w.find("supportShareTile"));
        QCOMPARE(bool(w.find("supportRateTile")), rate);
        QCOMPARE(bool(w.find("supportFeedbackTile")), feedback);
        if (rate) {
            QVERIFY(w.click("supportRateTile"));
            QTRY_COMPARE(launcher.openedUrls.size(), 1);
            // The expected address comes from the same storeUrl() that chooses between page and
            // listing, so one check serves both rows.
            QCOMPARE(launcher.openedUrls.constFirst(), QUrl(config.storeUrl()));
        }
        if (feedback) {
            QVERIFY(w.click("supportFeedbackTile"));
            QTRY_VERIFY(!launcher.openedUrls.isEmpty());
            QCOMPARE(launcher.openedUrls.constLast().path(), email);
        }
        // The sheet is expected to be open still after a tile was pressed, and Escape must then
        // close it.
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("supportShareTile"));
    }
};

VELTRANE_TEST_MAIN(TestCloudViews)
#include "tst_cloudviews.moc"
