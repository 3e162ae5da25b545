// The account page of the whole application, offscreen, against the local server: the profile header
// (name, initial, counts of the community stand-in), the sync button and its messages, the profile
// editor saving a name or showing the server's refusal, the backup sheet exporting, and the question
// about another account's data asked over the application and answered.

#include "AccountTestEnvironment.h"
#include "ItemFinder.h"
#include "RecordingFilePicker.h"
#include "TestSupport.h"
#include "main/AppEntry.h"
#include "platform/Folders.h"
#include "platform/FontRegistry.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/MainProvider.h"
#include "services/AuthService.h"
#include "services/SyncService.h"
#include "widgets/common/MessageHost.h"

#include <QBuffer>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QtTest>

namespace {
constexpr int accountPageWait = 30000;
const QString viewsEmail = QStringLiteral("views.reader@example.com");

QString english(const char *key)
{
    return AppMessages::lookup(QStringLiteral("en"), QString::fromLatin1(key));
}

// The application's Ethiopic family, among the families of every text it sets.
QString ethiopicFamily()
{
    return FontRegistry::familyFor(QStringLiteral("Abyssinica"));
}

// The shown texts under the item, icons (glyphs of the icon font) left out.
void collectShownTexts(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty() && !item->property("name").isValid())
        texts.append(item);
    for (QQuickItem *child : item->childItems())
        collectShownTexts(child, texts);
}

// A red square of 64 pixels, as a PNG file's bytes.
QByteArray redPng()
{
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return png;
}

QString shownMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}

// The application in a wide window, started as the host starts it, on its account page.
struct AccountPage
{
    QQmlEngine engine;
    QQuickWindow window;

    // The application started, its workspace shown and no page moving; a returning user unless
    // `firstRun` (the first-run tour shows then).
    bool start(bool firstRun = false)
    {
        window.resize(1100, 760);
        if (!firstRun)
            PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        if (veltrane_app_main(&engine, &window, 0, nullptr) != 0)
            return false;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // A returning user's workspace is made behind the splash screen: shown once the splash has gone.
        if (!QTest::qWaitFor([this] { return find(QStringLiteral("desktopWorkspace")) && !find(QStringLiteral("splashScreen")); },
                             accountPageWait))
            return false;
        return settled();
    }

    bool open(bool firstRun = false)
    {
        return start(firstRun) && click(QStringLiteral("sidebar-button-Your account"))
            && QTest::qWaitFor([this] { return find(QStringLiteral("accountProfileHeader")) != nullptr; });
    }

    // Whether the root navigator ends its page's push or pop (a click during one lands beside its target).
    bool settled()
    {
        QQuickItem *navigator = find(QStringLiteral("appNavigator"));
        return navigator && QTest::qWaitFor([navigator] { return !navigator->property("busy").toBool(); });
    }

    QQuickItem *find(const QString &name) const
    {
        if (QQuickItem *item = testsupport::findItem(window.contentItem(), name, testsupport::ItemState::Shown))
            return item;
        // Popups and sheets live in the window's overlay.
        QQuickItem *overlay = window.contentItem()->parentItem();
        return testsupport::findItem(overlay, name, testsupport::ItemState::Shown);
    }

    // A popup shown (a sheet, a dialog): popups are not items; each shows through an item of the
    // window's overlay that it owns.
    QObject *popup(const QString &name) const { return popupUnder(window.contentItem(), name); }
    static QObject *popupUnder(QQuickItem *item, const QString &name)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->parent() && item->parent()->objectName() == name && !qobject_cast<QQuickItem *>(item->parent()))
            return item->parent();
        for (QQuickItem *child : item->childItems())
            if (QObject *found = popupUnder(child, name))
                return found;
        return nullptr;
    }

    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }

    bool click(const QString &name)
    {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        testsupport::clickItem(&window, item);
        return true;
    }

    void key(Qt::Key key) { QTest::keyClick(&window, key); }

    // The hub's "Backup & Restore" sheet, open and still.
    bool openBackupSheet()
    {
        QQuickItem *backupRow = find(QStringLiteral("settingsRow-backup_restore"));
        if (!backupRow || !testsupport::wheelIntoView(&window, backupRow) || !click(QStringLiteral("settingsRow-backup_restore")))
            return false;
        return QTest::qWaitFor([this] {
            QObject *sheet = popup(QStringLiteral("backupSheet"));
            return sheet && sheet->property("position").toDouble() == 1.0 && find(QStringLiteral("exportBackupButton"));
        });
    }

    SyncService *sync() const { return ProvidedInstance<SyncService>::get(); }
};
} // namespace

class TestProfileSyncViews : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;

    // A live session of an account with a display name, left as a previous run would have left it.
    bool storeSession(const QString &name = QStringLiteral("Abebe Kebede"))
    {
        if (!m_env.seed(viewsEmail, QString(), name))
            return false;
        testsupport::waitFor(m_env.credentials().write(AuthService::tokenKey, m_env.newSession(viewsEmail)));
        return true;
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        MessageHost::instance().resetForTests();
    }
    void cleanup()
    {
        MessageHost::instance().resetForTests();
        m_env.endTest();
    }

    // The header shows the account; the sync button syncs and says how it went.
    void theHeaderShowsTheAccountAndTheSyncButtonSyncs()
    {
        QVERIFY(storeSession());
        AccountPage page;
        QVERIFY(page.open());
        QTRY_COMPARE_WITH_TIMEOUT(page.sync()->stateName(), QStringLiteral("success"), accountPageWait); // the start-up's cycle
        QCOMPARE(page.text(QStringLiteral("headerName")), QStringLiteral("Abebe Kebede"));
        QCOMPARE(page.text(QStringLiteral("profileInitial")), QStringLiteral("A"));
        for (const char *tile : {"followersTile", "followingTile", "communitiesTile"})
            QCOMPARE(page.find(QString::fromLatin1(tile))->property("value").toString(), QStringLiteral("—"));
        // Opening the application counts as today's reading.
        QCOMPARE(page.text(QStringLiteral("streakButton")), QStringLiteral("1 day streak"));
        QCOMPARE(page.find(QStringLiteral("syncActionButton"))->property("tip").toString(),
                 QStringLiteral("Sync now · Last synced just now"));
        // Every text of the header is set in the application's fonts, whose Ethiopic family draws the
        // Amharic names and labels at their size (the toolkit's own fallback draws them much smaller).
        QList<QQuickItem *> texts;
        collectShownTexts(page.find(QStringLiteral("accountProfileHeader")), texts);
        QVERIFY(texts.size() >= 8);
        for (QQuickItem *text : texts)
            QVERIFY2(text->property("font").value<QFont>().families().contains(ethiopicFamily()),
                     qPrintable(text->property("text").toString()));

        // A photo is drawn cut round on the renderer the tests use, the software one (no shaders).
        QQuickItem *avatar = page.find(QStringLiteral("headerAvatar"));
        QVERIFY(avatar);
        const QByteArray png = redPng();
        avatar->setProperty("photoUrl", QString::fromLatin1("data:image/png;base64," + png.toBase64()));
        QTRY_VERIFY(avatar->property("showsImage").toBool());
        const auto shownAt = [&](QPointF at) {
            const QImage shot = page.window.grabWindow();
            return shot.pixelColor((avatar->mapToScene(at) * shot.devicePixelRatio()).toPoint());
        };
        const QPointF middle(avatar->width() / 2, avatar->height() / 2);
        QTRY_COMPARE(shownAt(middle), QColor(Qt::red));
        QVERIFY2(shownAt(QPointF(2, 2)) != QColor(Qt::red), "the corner is cut off");
        avatar->setProperty("photoUrl", QString());

        // A picture at an address comes through the application's HTTP client: shown when it is one; a
        // reply without end is cut off and the initial stays.
        QQuickItem *picture = avatar->findChild<QQuickItem *>(QStringLiteral("profilePicture"));
        QVERIFY(picture);
        m_env.server().putFile(QStringLiteral("pictures/red.png"), png);
        avatar->setProperty("imageUrl", m_env.server().url(QStringLiteral("/pictures/red.png")).toString());
        QTRY_VERIFY(avatar->property("showsImage").toBool());
        QTRY_COMPARE(shownAt(middle), QColor(Qt::red));
        QVERIFY(m_env.server().inject({{"path", "/pictures/endless.png"},
                                       {"status", 200},
                                       {"bodyBase64", png.toBase64().toStdString()},
                                       {"contentType", "image/png"},
                                       {"endless", true}}));
        avatar->setProperty("imageUrl", m_env.server().url(QStringLiteral("/pictures/endless.png")).toString());
        QTRY_COMPARE(picture->property("status").toInt(), 3); // Image.Error
        QVERIFY(!avatar->property("showsImage").toBool());
        QVERIFY(page.find(QStringLiteral("profileInitial")));
        avatar->setProperty("imageUrl", QString());

        QVERIFY(page.click(QStringLiteral("syncActionButton")));
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), english("sync_backed_up"), accountPageWait);

        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("download_meta")}, {"status", 500}, {"body", "down"}}));
        QVERIFY(page.click(QStringLiteral("syncActionButton")));
        // The failure says why: the server's status.
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), english("sync_failed_server").replace(QStringLiteral("@status"), QStringLiteral("500")),
                                  accountPageWait);
        QCOMPARE(page.find(QStringLiteral("syncActionButton"))->property("iconName").toString(), QStringLiteral("cloud_off"));
        QCOMPARE(page.find(QStringLiteral("syncActionButton"))->property("tip").toString(), english("sync_failed_retry"));

        // A store larger than the server takes sends nothing, and the reader who asked is told that,
        // not to check the connection.
        page.sync()->setMaxSnapshotBytesForTests(64);
        PreferenceStore::instance().setStringList(QStringLiteral("markedVerses"), {QStringLiteral("John-3-16")});
        const auto uploads = [this] { return m_env.requestsFor(QStringLiteral("upload")).size(); };
        const qsizetype uploadsBefore = uploads();
        QVERIFY(page.click(QStringLiteral("syncActionButton")));
        const QString tooLarge = AppMessages::lookup(QStringLiteral("en"), QStringLiteral("sync_snapshot_too_large"),
                                                     {{QStringLiteral("size"), QStringLiteral("1")},
                                                      {QStringLiteral("limit"), QStringLiteral("1")}});
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), tooLarge, accountPageWait);
        QCOMPARE(uploads(), uploadsBefore);
    }

    // "Edit profile": the server's refusal is shown on the page; a saved name closes it and the header
    // shows the new name.
    void theEditorSavesTheNameOrShowsTheRefusal()
    {
        QVERIFY(storeSession());
        AccountPage page;
        QVERIFY(page.open());
        QVERIFY(page.click(QStringLiteral("editProfileButton")));
        QTRY_VERIFY(page.find(QStringLiteral("editProfilePage")));
        QVERIFY(page.settled());
        QCOMPARE(page.find(QStringLiteral("displayNameField"))->property("text").toString(), QStringLiteral("Abebe Kebede"));
        QVERIFY(page.find(QStringLiteral("displayNameField"))->property("font").value<QFont>().families().contains(ethiopicFamily()));

        QVERIFY(page.click(QStringLiteral("displayNameField")));
        QTest::keyClick(&page.window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("  Almaz  "))
            QTest::keyClick(&page.window, c.toLatin1());
        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("update_profile")}, {"status", 413}, {"body", R"({"ok":false})"}}));
        QVERIFY(page.click(QStringLiteral("saveProfileButton")));
        QTRY_COMPARE_WITH_TIMEOUT(page.text(QStringLiteral("editProfileError")), english("profile_error_invalid"), accountPageWait);
        QVERIFY(page.find(QStringLiteral("saveProfileButton")));

        QVERIFY(page.click(QStringLiteral("saveProfileButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!page.find(QStringLiteral("editProfilePage")), accountPageWait);
        QCOMPARE(shownMessage(), english("profile_saved"));
        QTRY_COMPARE(page.text(QStringLiteral("headerName")), QStringLiteral("Almaz"));
        QCOMPARE(page.text(QStringLiteral("profileInitial")), QStringLiteral("A"));
    }

    // The account renamed and given a photo on another computer: a sync here shows the new name and
    // photo in the header, and "Edit profile" shows the same stored photo, not the initial.
    void aSyncShowsTheProfileChangedElsewhere()
    {
        const QByteArray png = redPng();
        m_env.server().putFile(QStringLiteral("pictures/elsewhere.png"), png);
        QVERIFY(storeSession());
        AccountPage page;
        QVERIFY(page.open());
        QTRY_COMPARE_WITH_TIMEOUT(page.sync()->stateName(), QStringLiteral("success"), accountPageWait);
        QCOMPARE(page.text(QStringLiteral("headerName")), QStringLiteral("Abebe Kebede"));
        QVERIFY(!page.find(QStringLiteral("headerAvatar"))->property("showsImage").toBool());

        const OJson changed = m_env.server().control(
            "POST", QStringLiteral("/control/account/seed"),
            {{"email", viewsEmail.toStdString()},
             {"name", "Almaz Tesfaye"},
             {"picture", m_env.server().url(QStringLiteral("/pictures/elsewhere.png")).toString().toStdString()}});
        QVERIFY(!changed.is_null());
        QVERIFY(page.click(QStringLiteral("syncActionButton")));
        QTRY_COMPARE_WITH_TIMEOUT(page.text(QStringLiteral("headerName")), QStringLiteral("Almaz Tesfaye"), accountPageWait);
        QTRY_VERIFY(page.find(QStringLiteral("headerAvatar"))->property("showsImage").toBool());

        QVERIFY(page.click(QStringLiteral("editProfileButton")));
        QTRY_VERIFY(page.find(QStringLiteral("editProfilePage")));
        QVERIFY(page.settled());
        QQuickItem *avatar = page.find(QStringLiteral("editAvatar"));
        QVERIFY(avatar);
        QTRY_VERIFY(avatar->property("showsImage").toBool());
        const QImage shot = page.window.grabWindow();
        const QPointF middle = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2));
        QCOMPARE(shot.pixelColor((middle * shot.devicePixelRatio()).toPoint()), QColor(Qt::red));
    }

    // "Edit profile": a name refused as empty loses its error once a name is typed.
    void theEditorClearsTheNameError()
    {
        QVERIFY(storeSession());
        AccountPage page;
        QVERIFY(page.open());
        QVERIFY(page.click(QStringLiteral("editProfileButton")));
        QTRY_VERIFY(page.find(QStringLiteral("editProfilePage")));
        QVERIFY(page.settled());
        QVERIFY(page.click(QStringLiteral("displayNameField")));
        QTest::keyClick(&page.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&page.window, Qt::Key_Space);
        QVERIFY(page.click(QStringLiteral("saveProfileButton")));
        QTRY_COMPARE(page.text(QStringLiteral("nameError")), english("profile_enter_name"));
        QVERIFY(page.click(QStringLiteral("displayNameField")));
        QTest::keyClick(&page.window, Qt::Key_T);
        QTRY_VERIFY(!page.find(QStringLiteral("nameError")));
        QVERIFY(page.find(QStringLiteral("editProfilePage")));
    }

    void theBackupSheetExports()
    {
        QVERIFY(storeSession());
        AccountPage page;
        QVERIFY(page.open());
        // "Backup & Restore" is a row of the settings' General section, below the fold.
        QVERIFY(page.openBackupSheet());
        QVERIFY(page.click(QStringLiteral("exportBackupButton")));
        QTRY_VERIFY(page.text(QStringLiteral("backupMessage")).startsWith(QStringLiteral("Saved to:\n")));
        const QString path = page.text(QStringLiteral("backupMessage")).section(QLatin1Char('\n'), 1);
        QVERIFY2(QFileInfo::exists(path) && path.startsWith(QDir::toNativeSeparators(Folders::documents())), qPrintable(path));
    }

    // In the first session (the tour shown and closed), a backup exported and restored at once: the
    // sheet says so, Escape closes it and the hub stays, without the tour coming back.
    void aRestoreInTheFirstSessionStaysOnTheHub()
    {
        QVERIFY(storeSession());
        testsupport::RecordingFilePicker picker;
        AccountPage page;
        QVERIFY(page.start(true));
        QTRY_VERIFY_WITH_TIMEOUT(page.find(QStringLiteral("tourSkip")), accountPageWait);
        QVERIFY(page.click(QStringLiteral("tourSkip")));
        QTRY_VERIFY(!page.find(QStringLiteral("coachMarkOverlay")));
        QVERIFY(page.click(QStringLiteral("sidebar-button-Your account")));
        QTRY_VERIFY(page.find(QStringLiteral("moreOptionsPage")));
        QVERIFY(page.openBackupSheet());

        MainProvider *reading = ProvidedInstance<MainProvider>::get();
        reading->marks().markVerse(QStringLiteral("Genesis-1-1"), 0xFFFFEB3B);
        QVERIFY(page.click(QStringLiteral("exportBackupButton")));
        QTRY_VERIFY(page.text(QStringLiteral("backupMessage")).startsWith(QStringLiteral("Saved to:\n")));
        const QString path = QDir::fromNativeSeparators(page.text(QStringLiteral("backupMessage")).section(QLatin1Char('\n'), 1));
        // A mark made after the export: the restore takes it off the reading state too, so the next
        // mark does not write it back.
        reading->marks().markVerse(QStringLiteral("Ruth-1-16"), 0xFFFFEB3B);
        QVERIFY(PreferenceStore::instance().getStringList(QStringLiteral("markedVerses")).value_or(QStringList()).contains(QStringLiteral("Ruth-1-16")));
        picker.answers.append({FilePicker::Result::Picked, {path}});
        QVERIFY(page.click(QStringLiteral("restoreBackupButton")));
        QTRY_COMPARE_WITH_TIMEOUT(page.text(QStringLiteral("backupMessage")), english("backup_restored"), accountPageWait);
        QVERIFY(!reading->marks().markedVerses().contains(QStringLiteral("Ruth-1-16")));
        reading->marks().markVerse(QStringLiteral("John-3-16"), 0xFFFFEB3B);
        const QStringList stored = PreferenceStore::instance().getStringList(QStringLiteral("markedVerses")).value_or(QStringList());
        QVERIFY2(stored.contains(QStringLiteral("Genesis-1-1")) && stored.contains(QStringLiteral("John-3-16"))
                     && !stored.contains(QStringLiteral("Ruth-1-16")), qPrintable(stored.join(',')));

        page.key(Qt::Key_Escape);
        QTRY_VERIFY(!page.popup(QStringLiteral("backupSheet")));
        QVERIFY(page.settled());
        // Long enough for a tour's first frame or a new route to show.
        QTest::qWait(500);
        QVERIFY(page.find(QStringLiteral("moreOptionsPage")));
        QVERIFY(!page.find(QStringLiteral("coachMarkOverlay")));
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("has_seen_tutorial")), std::optional<bool>(true));
    }

    // Another account's data on this device: the start-up's cycle asks over the application; keeping
    // them apart saves them to a file (told with its path), takes them off this device and the reading
    // state, and syncs this account.
    void theQuestionAboutAnotherAccountsData()
    {
        QVERIFY(storeSession());
        PreferenceStore &store = PreferenceStore::instance();
        store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("Genesis-1-1")});
        store.setString(QStringLiteral("verseColors"), QStringLiteral(R"({"Genesis-1-1":4293467747})"));
        store.setString(SyncService::accountKey, SyncService::accountKeyOf(QStringLiteral("someone.else@example.com")));
        AccountPage page;
        QVERIFY(page.start()); // the question comes over whatever page is shown
        QTRY_VERIFY_WITH_TIMEOUT(page.popup(QStringLiteral("syncAccountQuestion")), accountPageWait);
        QCOMPARE(page.text(QStringLiteral("syncAccountQuestionText")), english("sync_account_question"));
        QVERIFY(ProvidedInstance<MainProvider>::get()->marks().markedVerses().contains(QStringLiteral("Genesis-1-1")));

        QVERIFY(page.click(QStringLiteral("keepApartButton")));
        QTRY_VERIFY(!page.popup(QStringLiteral("syncAccountQuestion")));
        QTRY_COMPARE_WITH_TIMEOUT(page.sync()->stateName(), QStringLiteral("success"), accountPageWait);
        QVERIFY(!ProvidedInstance<MainProvider>::get()->marks().markedVerses().contains(QStringLiteral("Genesis-1-1")));
        QVERIFY(shownMessage().startsWith(english("sync_account_kept_apart").section(QLatin1Char('\n'), 0, 0)));
        const OJson server = m_env.server().control("GET", QStringLiteral("/control/sync/snapshot?email=") + viewsEmail);
        QVERIFY(!server["data"].contains("markedVerses"));
    }
};

VELTRANE_TEST_MAIN(TestProfileSyncViews)
#include "tst_profilesyncviews.moc"
