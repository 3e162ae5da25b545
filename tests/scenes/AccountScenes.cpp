// The account's scenes in the whole application against the local server, signed in as a reader with
// a photo, followers and a community: the profile header at the top of the hub, the profile editor with
// a newly picked photo and with the server's refusal, the backup sheet after an export, the question
// a sync asks about another account's data on this device, and the hub's sheets (the theme sheet also
// just after a reading theme was picked in it).

#include "AccountTestEnvironment.h"
#include "CommunityPeople.h"
#include "ItemFinder.h"
#include "RecordingFilePicker.h"
#include "Stage.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "services/SyncService.h"
#include "widgets/support/ReaderPrompts.h"
#include "widgets/navigation/Destinations.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {
using namespace scenes;

enum class AccountView { Header, EditorPhoto, EditorError, Backup, Question, Sheet, ThemePreset, AccentPicker, SecondStart };

const char *const accountReader = "abebe@example.com";
const char *const accountFriend = "hanna@example.com";

// A photo of a person as a picker hands it over: a sky, a hill and a figure, as PNG.
QByteArray accountPhoto(QColor sky)
{
    QImage photo(240, 240, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 0, 240);
    gradient.setColorAt(0, sky.lighter(140));
    gradient.setColorAt(1, sky);
    painter.fillRect(photo.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4E, 0x34, 0x2E));
    painter.drawEllipse(QPointF(120, 100), 42, 48);
    painter.drawEllipse(QPointF(120, 250), 90, 80);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return png;
}

// The item of that name is shown within the time, or the scene fails with its name.
bool accountShows(testsupport::ViewWindow &w, const char *name)
{
    if (Stage::waitFor([&] { return w.find(QString::fromLatin1(name)); }, 60000))
        return true;
    Stage::fail(QStringLiteral("%1 was not shown").arg(QLatin1String(name)));
    return false;
}

// The root navigator has ended its push or pop (it takes no click during one).
bool accountSettled(testsupport::ViewWindow &w)
{
    QQuickItem *navigator = w.find(QStringLiteral("appNavigator"));
    return navigator && Stage::waitFor([navigator] { return !navigator->property("busy").toBool(); });
}

// The hub from the sidebar (a wide window) or the bottom bar, once the reader has its chapter (a click
// while the start-up still moves pages is lost).
bool openAccountHub(testsupport::ViewWindow &w, const QSize &size)
{
    const QString button = Destinations::isWide(size.width()) ? QStringLiteral("sidebar-button-Your account")
                                                              : QStringLiteral("navItem%1").arg(int(Destinations::Account));
    if (!w.mainScreenShown()) {
        Stage::fail(QStringLiteral("the reader was not shown"));
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt)
        if (w.click(button) && Stage::waitFor([&] { return w.find(QStringLiteral("accountProfileHeader")); }, 10000))
            return true;
    return false;
}

// The hub's row of that action wheeled into view and clicked, or the scene fails with its name.
bool clickHubRow(testsupport::ViewWindow &w, const QString &action)
{
    const QString name = QStringLiteral("settingsRow-") + action;
    QQuickItem *row = w.findAnywhere(name);
    if (row && testsupport::wheelIntoView(&w.view, row, testsupport::WheelPace::StepAtRest) && w.click(name))
        return true;
    Stage::fail(QStringLiteral("no hub row %1").arg(action));
    return false;
}

// A sheet of the hub, opened by its row ("sign_in": the header's sign-in action, which a signed-in
// reader reaches from the account gate), shown once it has settled.
bool openHubSheet(testsupport::ViewWindow &w, const QString &row, const char *sheet)
{
    if (row == u"sign_in")
        QMetaObject::invokeMethod(w.find(QStringLiteral("moreOptionsPage")), "showAccountSignInSheet");
    else if (!clickHubRow(w, row))
        return false;
    return accountShows(w, sheet);
}

int accountScene(Stage &stage, AccountView view, const QString &row = {}, const char *sheet = nullptr)
{
    testsupport::AccountTestEnvironment env;
    if (!env.startServer() || !env.beginTest())
        return Stage::fail(QStringLiteral("the local server did not start"));
    const auto ended = qScopeGuard([&] { env.endTest(); });
    const QString name = stage.amharic() ? QStringLiteral("አበበ ከበደ") : QStringLiteral("Abebe Kebede");

    // A friend who follows the reader, a community the reader owns, and the reader's photo on the server.
    testsupport::CommunityPeople people(env.server());
    people.signIn(accountFriend, QStringLiteral("Hanna Tesfaye"));
    std::unique_ptr<AuthService> reader = people.signIn(accountReader, name);
    if (!reader)
        return Stage::fail(QStringLiteral("no session"));
    people.seed({{"communities", {{{"owner", accountReader}, {"name", "Choir"}}}},
                 {"follows", {{{"from", accountFriend}, {"to", accountReader}}, {{"from", accountReader}, {"to", accountFriend}}}}});
    try {
        testsupport::waitFor(reader->updateProfile(name, QString::fromLatin1(accountPhoto(QColor(0x6A, 0x9F, 0xD8)).toBase64())));
    } catch (const std::exception &e) {
        return Stage::fail(QStringLiteral("the profile was not saved: ") + QString::fromUtf8(e.what()));
    }
    reader.reset();

    PreferenceStore &store = PreferenceStore::instance();
    store.setBool(QStringLiteral("has_seen_tutorial"), true); // a returning reader
    ReaderPrompts::setEnabled(false); // no rating prompt over the page
    // The stage's look and language, as the reader left them in the settings.
    store.setString(QStringLiteral("themeMode"), stage.dark ? QStringLiteral("dark") : QStringLiteral("light"));
    store.setBool(QStringLiteral("glassUiEnabled"), stage.glass);
    store.setString(QStringLiteral("appLanguage"), stage.language);
    if (view == AccountView::Question) {
        store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("Genesis-1-1")});
        store.setString(SyncService::accountKey, SyncService::accountKeyOf(QStringLiteral("someone.else@example.com")));
    }

    if (view == AccountView::SecondStart) {
        // The first start lays out and stores what the next one restores.
        testsupport::ViewWindow first(testsupport::ViewWindow::WholeApplication{}, stage.size.width(), stage.size.height());
        if (!first.exposed || !first.mainScreenShown())
            return Stage::fail(QStringLiteral("the first start did not reach the reader"));
        QTest::qWait(500);
    }
    testsupport::ViewWindow w(testsupport::ViewWindow::WholeApplication{}, stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the window was not shown"));
    if (view == AccountView::SecondStart)
        return w.mainScreenShown() ? stage.show(w) : Stage::fail(QStringLiteral("the second start did not reach the reader"));

    if (view == AccountView::Question)
        return accountShows(w, "keepApartButton") && w.mainScreenShown() ? stage.show(w) : 1; // over the reader

    if (!openAccountHub(w, stage.size))
        return Stage::fail(QStringLiteral("the account hub did not open"));
    QTest::mouseMove(&w.view, QPoint(stage.size.width() / 2, 8)); // no tooltip of the sidebar's button
    // The community's counts, as they stand once the community has been opened.
    CommunityProvider *community = ProvidedInstance<CommunityProvider>::get();
    testsupport::waitFor(community->feed()->syncLiveCommunities(true));
    testsupport::waitFor(community->people()->refreshSocial(true));
    SyncService *sync = ProvidedInstance<SyncService>::get();
    Stage::waitFor([&] { return sync->stateName() == QLatin1String("success"); }, 30000);

    switch (view) {
    case AccountView::Header:
    case AccountView::Question:
    case AccountView::SecondStart:
        break;
    case AccountView::Sheet:
        if (!openHubSheet(w, row, sheet))
            return 1;
        break;
    case AccountView::ThemePreset: {
        if (!openHubSheet(w, QStringLiteral("theme_colors"), "themeSettingsSheet"))
            return 1;
        const QString preset = QStringLiteral("preset-") + row;
        QQuickItem *card = w.findAnywhere(preset);
        if (!card || !testsupport::wheelIntoView(&w.view, card, testsupport::WheelPace::StepAtRest) || !w.click(preset))
            return Stage::fail(QStringLiteral("no reading theme ") + row);
        QTest::qWait(400); // the new colours have faded in
        break;
    }
    case AccountView::AccentPicker: {
        if (!openHubSheet(w, QStringLiteral("theme_colors"), "themeSettingsSheet"))
            return 1;
        QQuickItem *custom = w.findAnywhere(QStringLiteral("accent-custom"));
        if (!custom || !testsupport::wheelIntoView(&w.view, custom, testsupport::WheelPace::StepAtRest) || !w.click(custom)
            || !accountShows(w, "accentColorSwatch"))
            return Stage::fail(QStringLiteral("the accent picker did not open"));
        QTest::qWait(400); // the dialog has faded in
        break;
    }
    case AccountView::EditorPhoto:
    case AccountView::EditorError: {
        if (!w.click(QStringLiteral("editProfileButton")) || !accountShows(w, "saveProfileButton") || !accountSettled(w))
            return 1;
        if (view == AccountView::EditorPhoto) {
            // In a folder of this run's own: the scene check runs this scene in every look at once, and
            // a photo at one shared path is overwritten and removed under another run's picker.
            const QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("photo.png"));
            QFile file(path);
            if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(accountPhoto(QColor(0xE0, 0x8E, 0x45))) <= 0)
                return Stage::fail(QStringLiteral("could not write the photo"));
            file.close();
            testsupport::RecordingFilePicker picker;
            picker.answers.append(FilePicker::Result{FilePicker::Result::Picked, {path}});
            if (!w.click(QStringLiteral("changePhotoButton")))
                return Stage::fail(QStringLiteral("no click at the change photo button"));
            const bool taken = Stage::waitFor([&] {
                QQuickItem *avatar = w.find(QStringLiteral("editAvatar"));
                return avatar && avatar->property("photoUrl").toString().startsWith(QLatin1String("data:"));
            }, 60000);
            if (!taken)
                return Stage::fail(QStringLiteral("the photo was not taken") + (picker.requests.isEmpty() ? QStringLiteral(" (no picker asked)") : QString()));
        } else {
            w.type(QStringLiteral("displayNameField"), stage.amharic() ? QStringLiteral(" ዘውዱ") : QStringLiteral(" Zewdu"));
            env.server().inject({{"path", env.actionPath("update_profile")}, {"status", 500}, {"body", "down"}});
            w.click(QStringLiteral("saveProfileButton"));
            if (!accountShows(w, "editProfileError"))
                return 1;
        }
        break;
    }
    case AccountView::Backup: {
        QQuickItem *row = w.find(QStringLiteral("settingsRow-backup_restore"));
        if (!row || !testsupport::wheelIntoView(&w.view, row) || !w.click(QStringLiteral("settingsRow-backup_restore")))
            return Stage::fail(QStringLiteral("no backup row"));
        if (!accountShows(w, "exportBackupButton") || !w.click(QStringLiteral("exportBackupButton")) || !accountShows(w, "backupMessage"))
            return 1;
        break;
    }
    }
    return stage.show(w);
}

const Scene accountSceneTable[] = {
    {"account-header", "the profile header atop the hub: photo, counts, name, streak, synced", {1100, 760},
     [](Stage &s) { return accountScene(s, AccountView::Header); }},
    {"account-editor-photo", "the profile editor with a newly picked photo", {1100, 760},
     [](Stage &s) { return accountScene(s, AccountView::EditorPhoto); }},
    {"account-editor-error", "the profile editor showing the server's refusal", {1100, 760},
     [](Stage &s) { return accountScene(s, AccountView::EditorError); }},
    {"account-backup", "the backup sheet after an export, the file's path shown", {1100, 760},
     [](Stage &s) { return accountScene(s, AccountView::Backup); }},
    {"account-question", "the question about another account's data on this device", {1100, 760},
     [](Stage &s) { return accountScene(s, AccountView::Question); }},
    {"hub-theme", "the hub's theme sheet: backgrounds, reading themes, accent, glass", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("theme_colors"), "themeSettingsSheet"); }},
    {"hub-font", "the hub's font sheet: family, size, line spacing", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("font_settings"), "fontSettingsSheet"); }},
    {"hub-about", "the hub's about sheet", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("app_information"), "aboutSheet"); }},
    {"hub-privacy", "the hub's privacy sheet", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("privacy_policy"), "privacyPolicySheet"); }},
    {"hub-signin", "the hub's sign-in sheet", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("sign_in"), "accountSignInSheet"); }},
    {"hub-history", "the hub's reading history sheet", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("reading_history"), "settingsHistorySheet"); }},
    {"hub-downloads", "the hub's downloaded content sheet", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::Sheet, QStringLiteral("downloaded_content"), "versionPickerSurface"); }},
    {"reader-second-start", "the reader at the application's second start, signed in", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::SecondStart); }},
    {"hub-accent-picker", "the theme sheet's picker of a custom accent colour", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::AccentPicker); }},
    {"hub-theme-preset", "the theme sheet just after the reading theme \"Midnight OLED\" was picked", {1280, 720},
     [](Stage &s) { return accountScene(s, AccountView::ThemePreset, QStringLiteral("6")); }},
};
} // namespace

std::span<const scenes::Scene> scenes::accountScenes()
{
    return accountSceneTable;
}
