// The account area's scenes against the local server: the verse-error dialog (a typo, a missing
// verse), the update sheet at each of its stages with a stand-in service, the reader's prompts (the
// thank-you certificate, the invitation, the rating prompt) and the support sheet with every section.

#include "../account/CloudViewsFixture.h"
#include "AccountTestEnvironment.h"
#include "Stage.h"
#include "config/SupportConfig.h"
#include "platform/PreferenceStore.h"
#include "services/AiService.h"
#include "services/AuthService.h"
#include "services/ReportService.h"
#include "services/SupportPromptService.h"
#include "widgets/support/ReaderPrompts.h"

#include <QScopeGuard>

namespace {
using namespace scenes;
using cloudviews::CloudWindow;

// Update, Downloading, Installing and then UpdateFailed or Updated are stops on one path through
// the update sheet. ReportMissing likewise builds on Report, and Invitation on ThankYou.
enum class CloudView { Report, ReportMissing, Update, Downloading, Installing, UpdateFailed, Updated, ThankYou, Invitation, Rating,
                       Support };

// The window's item of that name is shown within the time, or the scene fails with its name.
bool cloudShows(CloudWindow &w, const char *name)
{
    if (Stage::waitFor([&] { return w.find(QString::fromLatin1(name)); }))
        return true;
    // The failure is reported here with the item's name, so callers just return 1 without a
    // message of their own.
    Stage::fail(QStringLiteral("%1 was not shown").arg(QLatin1String(name)));
    return false;
}

// Prepares the services, the settings and the server's answers first, then opens the one dialog or
// sheet the view asks for and drives it to the wanted state. Every case that succeeds ends at the
// shared stage.show.
int cloudScene(Stage &stage, CloudView view)
{
    testsupport::AccountTestEnvironment env;
    if (!env.startServer() || !env.beginTest())
        return Stage::fail(QStringLiteral("the local server did not start"));
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    // ReportService is given the address of auth, so auth is declared first and destroyed after
    // it.
    AuthService auth;
    ReportService reports(&auth);
    world.provide(&auth);
    world.provide(&reports);
    // A pause of 50 ms lets the prompts come up well within the time cloudShows waits for them.
    ReaderPrompts::setPauseForTests(std::chrono::milliseconds(50));
    ReaderPrompts::setEnabled(true);
    // Declared before the guard, so the fake still exists when the guard resets the update steps.
    cloudviews::CloudFakeUpdate fake;
    cloudviews::useCloudFakeUpdate(fake);
    // These settings are static and would otherwise carry over into whatever runs next in the
    // process. The guard undoes them on each return below, after the window has been destroyed.
    const auto ended = qScopeGuard([&] {
        ReaderPrompts::setPauseForTests(std::nullopt);
        ReaderPrompts::setEnabled(false);
        UpdateSheetState::setStepsForTests(std::nullopt);
        SupportConfig::setForTests(std::nullopt);
        env.endTest();
    });
    // The payment, bot and store fields are all filled with made-up values, so that the support
    // sheet has something to show in every section.
    SupportConfig config;
    config.telebirrNumber = QStringLiteral("0911223344");
    config.bankAccountNumber = QStringLiteral("1000123456789");
    config.accountHolderName = QStringLiteral("Veltrane Ministry");
    config.paypalUrl = QStringLiteral("https://pay.example.org/veltrane");
    config.telegramBot = QStringLiteral("VeltraneBot");
    config.storePageUrl = QStringLiteral("https://store.example.org/page");
    SupportConfig::setForTests(config);

    // Both views need the popup, because the invitation is reached by closing the certificate.
    if (view == CloudView::ThankYou || view == CloudView::Invitation) {
        PreferenceStore::instance().setInt(SupportPromptService::visitsKey, 2);
        // The popup is registered under this installation's own id, so the id must be known before
        // the server is told.
        const QString code = testsupport::waitFor(AiService::installationId());
        env.server().control("POST", QStringLiteral("/control/support/popup"),
                             {{"support_code", code.toStdString()},
                              {"popup", {{"donorName", "Abebe Kebede"}, {"amountEtb", 2500.9}, {"tier", "Gold"}}}});
    }
    if (view == CloudView::Rating)
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "http://127.0.0.1:9"); // offline: no thank-you, no invitation
    // Created only now, when the configuration, the stored visits, the popup and the server
    // address are in place for it.
    CloudWindow w(stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the window was not shown"));

    switch (view) {
    case CloudView::Report:
    case CloudView::ReportMissing:
        // The passage is handed over as a range: verse 3 with verseEnd 4 stands for Genesis 1:3-4.
        w.call("openReport", {QVariantMap{{"book", "ዘፍጥረት"}, {"chapter", 1}, {"verse", 3}, {"verseEnd", 4}, {"text", "እግዚአብሔርም። ብርሃን ይሁን አለ"}},
                              QStringLiteral("AMH")});
        if (!cloudShows(w, "reportSubmitButton"))
            return 1;
        if (view == CloudView::ReportMissing) {
            w.click(QStringLiteral("reportModeMissing"));
            // Waiting for the number field shows that the dialog has changed its mode before
            // anything is typed into it.
            if (!cloudShows(w, "reportVerseNumberField"))
                return 1;
            w.type(QStringLiteral("reportMissingTextFieldInput"), QStringLiteral("አዲስ ቁጥር"));
        }
        break;
    case CloudView::Update:
    case CloudView::Downloading:
    case CloudView::Installing:
    case CloudView::UpdateFailed:
    case CloudView::Updated:
        // The later stages all start from this sheet, and each view breaks out once its own stage
        // is reached.
        w.call("openUpdate", {cloudviews::cloudRelease(QStringLiteral("• Faster search\n• Amharic fixes"))});
        if (!cloudShows(w, "updateNowButton"))
            return 1;
        if (view == CloudView::Update)
            break;
        w.click(QStringLiteral("updateNowButton"));
        // The click only sets the download going; the wait gives the fake time to count it before
        // progress is reported.
        Stage::waitFor([&] { return fake.downloads == 1; });
        // 5242880 of 10485760 is exactly one half, the state the update-downloading scene shows.
        fake.progress(5242880, 10485760);
        if (view == CloudView::Downloading)
            break;
        // Must be set before the download finishes, since the installer starts at once and the
        // outcome has to be decided by then.
        fake.failInstall = view == CloudView::UpdateFailed;
        fake.finish(); // the download: the installer starts at once
        if (!cloudShows(w, "updateOpeningLabel"))
            return 1;
        if (view == CloudView::Installing)
            break;
        // The second finish ends the installer step, not the download. With failInstall set the
        // sheet offers to try again, otherwise to open the installer again.
        fake.finish();
        if (!cloudShows(w, view == CloudView::UpdateFailed ? "updateTryAgainButton" : "updateOpenAgainButton"))
            return 1;
        break;
    case CloudView::ThankYou:
    case CloudView::Invitation:
        w.call("startPrompts");
        if (!cloudShows(w, "certificateDownloadButton"))
            return 1;
        // The certificate comes up first in both views; closing it brings the invitation.
        if (view == CloudView::Invitation) {
            w.click(QStringLiteral("certificateCloseButton"));
            if (!cloudShows(w, "supportInvitationSupportButton"))
                return 1;
        }
        break;
    case CloudView::Rating:
        // The same call as for the thank-you. With the server out of reach there is no popup to
        // show, so the rating prompt gets its turn.
        w.call("startPrompts");
        if (!cloudShows(w, "ratingRateButton"))
            return 1;
        break;
    case CloudView::Support:
        w.call("openSupport");
        if (!cloudShows(w, "supportShareTile"))
            return 1;
        break;
    }
    return stage.show(w);
}

// The lambdas capture nothing and merely bind a view, so one function serves every row. The
// support sheet's stage is 900 high, the others 860.
const Scene cloudSceneTable[] = {
    {"report-dialog", "the verse-error dialog on Genesis 1:3-4", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Report); }},
    {"report-dialog-missing", "the same, reporting a missing verse", {420, 860},
     [](Stage &s) { return cloudScene(s, CloudView::ReportMissing); }},
    {"update", "the update sheet with release notes", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Update); }},
    {"update-downloading", "the update half downloaded", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Downloading); }},
    {"update-installing", "the installer starting", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Installing); }},
    {"update-failed", "the installer refused to start", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::UpdateFailed); }},
    {"update-done", "the installer started", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Updated); }},
    {"thank-you", "the thank-you certificate", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::ThankYou); }},
    {"invitation", "the invitation to support the app", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Invitation); }},
    {"rating", "the rating prompt", {420, 860}, [](Stage &s) { return cloudScene(s, CloudView::Rating); }},
    {"support-sheet", "the support sheet with every section", {420, 900}, [](Stage &s) { return cloudScene(s, CloudView::Support); }},
};
} // namespace

std::span<const scenes::Scene> scenes::cloudScenes()
{
    // The span points into a table with static storage, so it outlives this call.
    return cloudSceneTable;
}
