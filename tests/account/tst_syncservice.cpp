// The sync cycle against the local server: first sync, an account without a snapshot, nothing to do,
// a local change, two devices of one account editing the same records, the server cut off in each
// step and a reply lost after the upload was stored, the quiet push, the question about another
// account's data and both of its answers (one of them without room for its backup), a session that
// ends or changes during a cycle, a mark made while the server's snapshot is on its way, and a
// server snapshot with a bad value. Each device ("peer") has its own folder, preference store,
// session and SyncService.

#include "AccountTestEnvironment.h"
#include "FullDisk.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/UserNotices.h"
#include "services/AuthService.h"
#include "services/BackupService.h"
#include "services/SyncService.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {
const QString readerEmail = QStringLiteral("Reader@Example.com");
const QString otherEmail = QStringLiteral("other@example.com");
const QString otherPassword = QStringLiteral("other-password-1");

QString syncTarget(const char *action)
{
    return QStringLiteral("/biblesync/sync.php?action=") + QLatin1String(action);
}

// One device: its own preference store, session and sync service.
struct Peer
{
    explicit Peer(const QString &folder) : store(QDir(folder).filePath(PreferenceStore::defaultFileName())), sync(&auth, store)
    {
        sync.setOnDataApplied([this] { return testsupport::countCall(&dataApplied); });
    }

    PreferenceSnapshot snapshot() const { return BackupService::collect(store, true); }
    QStringList marks() const { return store.getStringList(QStringLiteral("markedVerses")).value_or(QStringList()); }
    void mark(const QString &verse) { store.setStringList(QStringLiteral("markedVerses"), marks() << verse); }

    PreferenceStore store;
    AuthService auth;
    SyncService sync;
    int dataApplied = 0;
};

// Request counts of the three sync actions since the moment it was made.
struct Requests
{
    testsupport::LocalServer *server;
    int meta = count("GET", "download_meta");
    int download = count("GET", "download");
    int upload = count("POST", "upload");

    int count(const char *method, const char *action) const { return server->requestCount(method, syncTarget(action)); }
    int newMeta() const { return count("GET", "download_meta") - meta; }
    int newDownloads() const { return count("GET", "download") - download; }
    int newUploads() const { return count("POST", "upload") - upload; }
};
} // namespace

class TestSyncService : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;

    std::unique_ptr<Peer> makePeer()
    {
        m_folders.push_back(std::make_unique<QTemporaryDir>());
        return std::make_unique<Peer>(m_folders.back()->path());
    }

    // A session of the account (a Google account: no password hash to wait for), restored by the peer
    // as a start-up restores one.
    bool signIn(Peer &peer, const QString &email)
    {
        if (!m_env.seed(email))
            return false;
        const QString token = m_env.newSession(email);
        testsupport::waitFor(m_env.credentials().write(AuthService::tokenKey, token));
        testsupport::waitFor(peer.auth.init());
        return peer.auth.token() == token;
    }

    bool sync(Peer &peer)
    {
        Clock::advanceForTests(1000); // each upload a moment later than the one before
        return testsupport::waitFor(peer.sync.runSync());
    }

    OJson serverSnapshot(const QString &email)
    {
        return m_env.server().control("GET", QStringLiteral("/control/sync/snapshot?email=") + email);
    }
    QStringList serverMarks(const QString &email)
    {
        const OJson data = serverSnapshot(email)["data"];
        QStringList marks;
        if (data.is_object() && data.contains("markedVerses"))
            for (const OJson &mark : data["markedVerses"]["v"])
                marks.append(QString::fromStdString(mark.get<std::string>()));
        return marks;
    }

    bool seedServer(const QString &email, const char *data, qint64 updatedAt)
    {
        const OJson body = {{"email", email.toStdString()}, {"data", OJson::parse(data)}, {"updatedAt", updatedAt}};
        return !m_env.server().control("POST", QStringLiteral("/control/sync/snapshot"), body).is_null();
    }

    bool inject(const char *action, OJson fault)
    {
        fault["path"] = m_env.actionPath(action);
        return m_env.server().inject(fault);
    }

    Requests requests() { return Requests{&m_env.server()}; }

    // The device holds the records of another account that synced on it before.
    void holdOtherAccountsData(Peer &peer)
    {
        peer.store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("Other-1-1")});
        peer.store.setString(SyncService::accountKey, SyncService::accountKeyOf(otherEmail));
        peer.store.setInt(SyncService::lastUpdatedAtKey, 5);
        peer.store.setInt(SyncService::lastRemoteUpdatedAtKey, 5);
        peer.store.setString(SyncService::lastSnapshotHashKey, peer.snapshot().hash());
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        UserNotices::resetForTests();
        Clock::setNowForTests(QDateTime::currentDateTime());
    }
    void cleanup()
    {
        m_folders.clear();
        m_env.endTest();
        Clock::resetForTests();
    }

    // No sync keys on the device: the server's snapshot is merged with the server preferred, applied,
    // the records re-read, and the merge uploaded; the agreement names the account.
    void firstSyncMergesPreferringTheServer()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Ruth-1-16"]},"fontSize":{"t":"d","v":20.0},
                                           "lastBook":{"t":"s","v":"Ruth"}})", 1000));
        peer->mark(QStringLiteral("John-3-16"));
        peer->store.setDouble(QStringLiteral("fontSize"), 18.0);
        peer->store.setString(QStringLiteral("lastBook"), QStringLiteral("John"));

        QVERIFY(sync(*peer));
        QCOMPARE(peer->marks(), QStringList({"John-3-16", "Ruth-1-16"}));
        QCOMPARE(peer->store.getDouble("fontSize"), std::optional<double>(20.0));
        QCOMPARE(peer->store.getString("lastBook"), QStringLiteral("John")); // a sync never moves the reader
        QCOMPARE(peer->dataApplied, 1);
        QCOMPARE(peer->sync.state(), SyncService::State::Success);
        QVERIFY(peer->sync.lastSyncedAt());

        const OJson server = serverSnapshot(readerEmail);
        QCOMPARE(serverMarks(readerEmail), QStringList({"John-3-16", "Ruth-1-16"}));
        QVERIFY(!server["data"].contains("lastBook"));
        QCOMPARE(server["updatedAt"].get<qint64>(), Clock::nowMs());
        QCOMPARE(peer->store.getInt(SyncService::lastUpdatedAtKey), std::optional<qint64>(Clock::nowMs()));
        QCOMPARE(peer->store.getInt(SyncService::lastRemoteUpdatedAtKey), std::optional<qint64>(Clock::nowMs()));
        QCOMPARE(peer->store.getString(SyncService::lastSnapshotHashKey), peer->snapshot().hash());
        QCOMPARE(peer->store.getString(SyncService::accountKey), SyncService::accountKeyOf(QStringLiteral("reader@example.com")));
    }

    // The server holds what this device holds (its own upload, its store carried elsewhere and back):
    // the merge changes nothing, so the records are not read again and nothing is uploaded.
    void aServerHoldingTheSameChangesNothing()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        peer->mark(QStringLiteral("John-3-16"));
        QVERIFY(seedServer(readerEmail, peer->snapshot().toJsonText().constData(), 1000));
        const Requests before = requests();
        QVERIFY(sync(*peer));
        QCOMPARE(before.newDownloads(), 1);
        QCOMPARE(before.newUploads(), 0);
        QCOMPARE(peer->dataApplied, 0);
        QCOMPARE(peer->marks(), QStringList({"John-3-16"}));
        QCOMPARE(peer->store.getInt(SyncService::lastRemoteUpdatedAtKey), std::optional<qint64>(1000));
    }

    void anAccountWithoutASnapshotGetsTheDevicesOne()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        peer->mark(QStringLiteral("John-3-16"));
        const Requests before = requests();
        QVERIFY(sync(*peer));
        QCOMPARE(before.newDownloads(), 1);
        QCOMPARE(before.newUploads(), 1);
        QCOMPARE(peer->dataApplied, 0);
        const OJson server = serverSnapshot(readerEmail);
        QCOMPARE(server["data"], peer->snapshot().toJson());
        QCOMPARE(peer->store.getInt(SyncService::lastUpdatedAtKey), std::optional<qint64>(server["updatedAt"].get<qint64>()));
    }

    // The upload's body is written to a file before it is sent: when that file cannot be written whole
    // (a full disk) nothing is sent and no agreement is made; with room again the next cycle uploads,
    // and no file is left behind either time.
    void anUploadThatCannotBeWrittenSendsNothing()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QStringList marks;
        for (int chapter = 1; chapter <= 400; ++chapter)
            marks.append(QStringLiteral("John-%1-1").arg(chapter)); // a body larger than the room left
        peer->store.setStringList(QStringLiteral("markedVerses"), marks);
        QVERIFY(peer->store.flush());
        const FolderSet roomy = Folders::current();
        auto uploadFiles = [](const QString &folder) {
            QStringList found;
            for (QDirIterator it(folder, {QStringLiteral("upload-*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
                found.append(it.next());
            return found;
        };
        {
            testsupport::FullDisk disk(4096);
            FolderSet folders = roomy;
            folders.temporary = disk.path();
            Folders::use(folders);
            const Requests before = requests();
            QVERIFY(!sync(*peer));
            QCOMPARE(before.newUploads(), 0);
            QVERIFY(!peer->store.contains(SyncService::lastUpdatedAtKey));
            QTRY_COMPARE(uploadFiles(disk.path()), QStringList()); // removed on a worker
            Folders::use(roomy);
        }
        QVERIFY(sync(*peer));
        QCOMPARE(serverMarks(readerEmail), marks);
        QVERIFY(peer->store.contains(SyncService::lastUpdatedAtKey));
        QTRY_COMPARE(uploadFiles(Folders::temporary()), QStringList()); // removed on a worker
    }

    // A run killed during its upload leaves the upload's file (the reader's records in clear text),
    // readable by the reader alone, in its private folder; the next start removes that folder, and
    // nothing else: not the folder of a run still living, not a folder of another name, and not what
    // a link under such a name points to.
    void anUploadLeftByAKilledRunGoesAtTheNextStart()
    {
        QVERIFY(m_env.seed(readerEmail));
        QVERIFY(inject("upload", {{"delayMs", 60000}})); // the run is killed while it waits for the answer
        QTemporaryDir root;
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(qEnvironmentVariable("VELTRANE_STORE_WRITER"), {"upload", root.path(), m_env.newSession(readerEmail)});
        QVERIFY(run.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_env.requestsFor(QStringLiteral("upload")).size(), 1, 20000);
        const QString temporary = QDir(root.path()).filePath(QStringLiteral("tmp"));
        QStringList left;
        for (QDirIterator it(temporary, {QStringLiteral("upload-*")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            left.append(it.next());
        run.kill();
        QVERIFY(run.waitForFinished());
        QCOMPARE(left.size(), 1);
        QVERIFY(QFile::exists(left[0]));
        const QFileInfo leftFolder(QFileInfo(left[0]).path());
        QCOMPARE(QFile::permissions(left[0]) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::permissions(leftFolder.filePath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The next start, in the same temporary folder, beside a run still living.
        FolderSet folders = Folders::current();
        const FolderSet before = folders;
        folders.temporary = temporary;
        Folders::use(folders);
        const auto restore = qScopeGuard([before] { Folders::use(before); });
        const QString living = QDir(Folders::privateTemporary()).filePath(QStringLiteral("upload-living.json"));
        testsupport::writeFile(living, "{}");
        QTemporaryDir elsewhere;
        const QString pointedTo = QDir(elsewhere.path()).filePath(QStringLiteral("kept.txt"));
        testsupport::writeFile(pointedTo, "kept");
        QVERIFY(QFile::link(elsewhere.path(), QDir(temporary).filePath(QStringLiteral("veltrane-Link01"))));
        const QString otherName = QDir(temporary).filePath(QStringLiteral("veltrane-kept/file.txt"));
        testsupport::writeFile(otherName, "kept");

        QCOMPARE(Folders::removeLeftPrivateTemporaries(), 1);
        QVERIFY(!leftFolder.exists());
        QVERIFY(QFile::exists(living));
        QVERIFY(QFile::exists(pointedTo));
        QVERIFY(QFileInfo(QDir(temporary).filePath(QStringLiteral("veltrane-Link01"))).isSymLink());
        QVERIFY(QFile::exists(otherName));
    }

    // After an agreement: with nothing changed a cycle only asks for the server's time and writes
    // nothing; a new mark is uploaded without a download.
    void afterAnAgreementOnlyLocalChangesTravel()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        peer->mark(QStringLiteral("John-3-16"));
        QVERIFY(sync(*peer));

        Requests before = requests();
        QSignalSpy written(&peer->store, &PreferenceStore::changed);
        QVERIFY(sync(*peer));
        QCOMPARE(before.newMeta(), 1);
        QCOMPARE(before.newDownloads() + before.newUploads(), 0);
        QCOMPARE(written.count(), 0);

        peer->mark(QStringLiteral("Ruth-1-16"));
        before = requests();
        QVERIFY(sync(*peer));
        QCOMPARE(before.newDownloads(), 0);
        QCOMPARE(before.newUploads(), 1);
        QCOMPARE(serverMarks(readerEmail), QStringList({"John-3-16", "Ruth-1-16"}));
        QCOMPARE(peer->dataApplied, 0);
    }

    // A start after an agreement finds it by hashing the store (only the server's time travels); a
    // change made before the first cycle of a start is uploaded.
    void aStartFindsItsAgreement()
    {
        auto peer = makePeer();
        const QString folder = m_folders.back()->path();
        QVERIFY(signIn(*peer, readerEmail));
        peer->mark(QStringLiteral("John-3-16"));
        peer->store.setString(QStringLiteral("verseNotes"), QStringLiteral("{\"John-3-16\":\"ሰላም \\\"for\\\" all\"}"));
        peer->store.setDouble(QStringLiteral("fontSize"), 18.5);
        peer->store.setString(QStringLiteral("lastBook"), QStringLiteral("John")); // kept off sync
        QVERIFY(sync(*peer));

        for (const bool changed : {false, true}) {
            peer.reset();
            peer = std::make_unique<Peer>(folder);
            if (changed)
                peer->mark(QStringLiteral("Ruth-1-16"));
            QVERIFY(signIn(*peer, readerEmail));
            const Requests before = requests();
            QVERIFY(sync(*peer));
            QCOMPARE(before.newMeta(), 1);
            QCOMPARE(before.newDownloads(), 0);
            QCOMPARE(before.newUploads(), changed ? 1 : 0);
            QCOMPARE(serverMarks(readerEmail), peer->marks());
            QCOMPARE(peer->store.getString(SyncService::lastSnapshotHashKey), peer->snapshot().hash());
        }
    }

    // Marks A,B and B,C, one verse's colour, one journal entry and the font size edited on two devices:
    // both end with the store the merge makes, the server holds it, and they then agree.
    void twoDevicesEditingEndWithOneStore()
    {
        auto a = makePeer();
        auto b = makePeer();
        QVERIFY(signIn(*a, readerEmail));
        QVERIFY(signIn(*b, readerEmail));
        a->store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("A"), QStringLiteral("B")});
        a->store.setString(QStringLiteral("verseColors"), QStringLiteral(R"({"K":1,"A":3})"));
        a->store.setString(QStringLiteral("prayer_journal"), QStringLiteral(R"([{"id":"j1","text":"from a"}])"));
        a->store.setDouble(QStringLiteral("fontSize"), 18.0);
        b->store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("B"), QStringLiteral("C")});
        b->store.setString(QStringLiteral("verseColors"), QStringLiteral(R"({"K":2})"));
        b->store.setString(QStringLiteral("prayer_journal"),
                           QStringLiteral(R"([{"id":"j1","text":"from b"},{"id":"j2","text":"only b"}])"));
        b->store.setDouble(QStringLiteral("fontSize"), 22.0);

        QVERIFY(sync(*a)); // the account's first snapshot
        QVERIFY(sync(*b)); // merges a's, the server's side preferred
        QVERIFY(sync(*a)); // takes b's merge as it is
        for (Peer *peer : {a.get(), b.get()}) {
            QCOMPARE(peer->marks(), QStringList({"B", "C", "A"}));
            QCOMPARE(peer->store.getString("verseColors"), QStringLiteral(R"({"K":1,"A":3})"));
            QCOMPARE(peer->store.getString("prayer_journal"),
                     QStringLiteral(R"([{"id":"j1","text":"from a"},{"id":"j2","text":"only b"}])"));
            QCOMPARE(peer->store.getDouble("fontSize"), std::optional<double>(18.0));
        }
        QCOMPARE(a->snapshot().hash(), b->snapshot().hash());
        QCOMPARE(BackupService::read(serverSnapshot(readerEmail)["data"]).hash(), a->snapshot().hash());

        const Requests before = requests();
        QVERIFY(sync(*a));
        QVERIFY(sync(*b));
        QCOMPARE(before.newMeta(), 2);
        QCOMPARE(before.newDownloads() + before.newUploads(), 0);
    }

    // The server cut off in a step fails the cycle and loses nothing; the next cycle agrees.
    void aCutOffServerLosesNothing_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<OJson>("fault");
        QTest::addColumn<QString>("failure"); // what the reader is told, in English
        const QString connection = "Sync failed. Check your connection.";
        QTest::newRow("download_meta cut") << QByteArray("download_meta") << OJson{{"closeAfterBytes", 5}} << connection;
        QTest::newRow("download cut") << QByteArray("download") << OJson{{"closeAfterBytes", 20}} << connection;
        QTest::newRow("download answered 500") << QByteArray("download") << OJson{{"status", 500}, {"body", "oops"}}
                                               << "Sync failed: the account server answered with an error (500). Please try again later.";
        QTest::newRow("download_meta not ok") << QByteArray("download_meta") << OJson{{"status", 200}, {"body", {{"ok", false}}}}
                                              << "Sync failed: the account server's answer could not be read. Please try again later.";
        QTest::newRow("upload cut before it was stored") << QByteArray("upload") << OJson{{"status", 503}, {"closeAfterBytes", 0}}
                                                         << "Sync failed: the account server answered with an error (503). Please try again later.";
        QTest::newRow("upload's reply lost after it was stored") << QByteArray("upload") << OJson{{"closeAfterBytes", 0}}
                                                                 << connection;
    }
    void aCutOffServerLosesNothing()
    {
        QFETCH(QByteArray, action);
        QFETCH(OJson, fault);
        QFETCH(QString, failure);
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Server-1-1"]}})", 1000));
        peer->mark(QStringLiteral("Device-1-1"));
        QVERIFY(inject(action.constData(), fault));

        QVERIFY(!sync(*peer));
        QCOMPARE(peer->sync.state(), SyncService::State::Error);
        QCOMPARE(AppMessages::instance().text(peer->sync.failure()), failure);
        QVERIFY(peer->marks().contains(QStringLiteral("Device-1-1")));
        QVERIFY(!peer->store.contains(SyncService::lastSnapshotHashKey));

        QVERIFY(sync(*peer));
        QCOMPARE(peer->marks(), QStringList({"Device-1-1", "Server-1-1"}));
        QCOMPARE(serverMarks(readerEmail), QStringList({"Device-1-1", "Server-1-1"}));
        QCOMPARE(peer->store.getString(SyncService::lastSnapshotHashKey), peer->snapshot().hash());
        QCOMPARE(peer->store.getInt(SyncService::lastRemoteUpdatedAtKey),
                 std::optional<qint64>(serverSnapshot(readerEmail)["updatedAt"].get<qint64>()));
        const Requests before = requests();
        QVERIFY(sync(*peer));
        QCOMPARE(before.newDownloads() + before.newUploads(), 0);
    }

    // A mark made while the server's snapshot is on its way is part of the merge.
    void aMarkMadeDuringTheDownloadIsKept()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Server-1-1"]}})", 1000));
        // The server holds its answer back long enough for the mark to be made once it has the request.
        QVERIFY(inject("download", {{"delayMs", 3000}}));
        Clock::advanceForTests(1000);
        const Requests before = requests();
        QCoro::Task<bool> cycle = peer->sync.runSync();
        QVERIFY(QTest::qWaitFor([&before] { return before.newDownloads() == 1; }, 3000));
        peer->mark(QStringLiteral("Made-meanwhile"));
        QVERIFY(testsupport::waitFor(std::move(cycle)));
        QCOMPARE(peer->marks(), QStringList({"Made-meanwhile", "Server-1-1"}));
        QCOMPARE(serverMarks(readerEmail), QStringList({"Made-meanwhile", "Server-1-1"}));
    }

    // A value of the server's snapshot that does not fit its kind fails the cycle before anything is
    // written; the reader is told so in the interface's language, the English cause left to the log.
    void aBadServerSnapshotWritesNothing()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"fontSize":{"t":"d","v":30.0},"markedVerses":{"t":"l","v":["x",1]}})", 1000));
        peer->store.setDouble(QStringLiteral("fontSize"), 18.0);
        const Requests before = requests();
        QSignalSpy written(&peer->store, &PreferenceStore::changed);
        testsupport::LogCapture log;
        QVERIFY(!sync(*peer));
        QCOMPARE(written.count(), 0);
        QCOMPARE(peer->dataApplied, 0);
        QCOMPARE(before.newUploads(), 0);
        QVERIFY(log.contains(QStringLiteral("sync failed: the server's snapshot was refused: the value of \"markedVerses\" does not fit its kind \"l\"")));
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"sync_snapshot_refused"});
        const UserNotice notice = UserNotices::postedForTests().constFirst();
        QCOMPARE(AppMessages::lookup(QStringLiteral("am"), notice.key, notice.params),
                 QString::fromUtf8("ምንም አልተመሳሰለም፤ በአገልጋዩ ላይ ያለው መረጃ ሊነበብ አልቻለም። በዚህ ኮምፒውተር ላይ ያለው መረጃዎ አልተለወጠም።"));
    }

    void aRejectedTokenEndsTheSession()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(inject("download_meta", {{"status", 401}, {"body", R"({"ok":false})"}}));
        QVERIFY(!sync(*peer));
        QVERIFY(!peer->auth.hasToken());
        QCOMPARE(peer->sync.state(), SyncService::State::Error);
        QCOMPARE(AppMessages::instance().text(peer->sync.failure()),
                 QString("Sync failed: the account server no longer accepts your sign-in. Sign in again."));
        QVERIFY(!testsupport::waitFor(peer->sync.runSync())); // without a session: false at once
        QCOMPARE(peer->sync.cyclesStarted(), 1);
    }

    // A quiet push starts a cycle at most every 300,000 ms and only for a changed snapshot; it never
    // shows a state, and the sync button pressed meanwhile joins it.
    void quietPushes()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        peer->mark(QStringLiteral("A"));
        QVERIFY(sync(*peer));
        const int cycles = peer->sync.cyclesStarted();

        Clock::advanceForTests(SyncService::quietPushIntervalMs);
        testsupport::waitFor(peer->sync.pushQuiet()); // unchanged: nothing, not even the time
        QCOMPARE(peer->sync.cyclesStarted(), cycles);
        QVERIFY(!peer->store.contains(SyncService::lastBackgroundAtKey));

        peer->mark(QStringLiteral("B"));
        testsupport::waitFor(peer->sync.pushQuiet());
        QCOMPARE(peer->sync.cyclesStarted(), cycles + 1);
        QCOMPARE(peer->store.getInt(SyncService::lastBackgroundAtKey), std::optional<qint64>(Clock::nowMs()));
        peer->mark(QStringLiteral("C"));
        Clock::advanceForTests(SyncService::quietPushIntervalMs - 1);
        testsupport::waitFor(peer->sync.pushQuiet());
        QCOMPARE(peer->sync.cyclesStarted(), cycles + 1);
        QCOMPARE(serverMarks(readerEmail), QStringList({"A", "B"}));

        Clock::advanceForTests(1);
        QSignalSpy changed(&peer->sync, &SyncService::changed);
        QVERIFY(inject("download_meta", {{"delayMs", 300}}));
        QCoro::Task<> push = peer->sync.pushQuiet();
        QVERIFY(testsupport::waitFor(peer->sync.runSync())); // the button, pressed during the push
        testsupport::waitFor(std::move(push));
        QCOMPARE(peer->sync.cyclesStarted(), cycles + 2);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(peer->sync.state(), SyncService::State::Success); // as the last cycle with a state left it
        QCOMPARE(serverMarks(readerEmail), QStringList({"A", "B", "C"}));
    }

    // Data of another account stop a cycle before anything is sent or written, and the user is asked.
    void anotherAccountsDataStopTheCycle()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        holdOtherAccountsData(*peer);
        const Requests before = requests();
        QSignalSpy written(&peer->store, &PreferenceStore::changed);
        QVERIFY(!sync(*peer));
        QVERIFY(peer->sync.hasAccountQuestion());
        QCOMPARE(peer->sync.state(), SyncService::State::Idle);
        QCOMPARE(before.newMeta() + before.newDownloads() + before.newUploads(), 0);
        QCOMPARE(written.count(), 0);

        testsupport::waitFor(peer->auth.signOut());
        QVERIFY(!peer->sync.hasAccountQuestion()); // the question belongs to the session
    }

    void addingTheDataToThisAccount()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Reader-1-1"]}})", 1000));
        holdOtherAccountsData(*peer);
        QVERIFY(!sync(*peer));
        QVERIFY(testsupport::waitFor(peer->sync.addDeviceDataToAccount()));
        QVERIFY(!peer->sync.hasAccountQuestion());
        QCOMPARE(peer->marks(), QStringList({"Other-1-1", "Reader-1-1"}));
        QCOMPARE(serverMarks(readerEmail), QStringList({"Other-1-1", "Reader-1-1"}));
        QCOMPARE(peer->store.getString(SyncService::accountKey), SyncService::accountKeyOf(readerEmail));
    }

    void keepingTheDataApart()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Reader-1-1"]}})", 1000));
        holdOtherAccountsData(*peer);
        peer->store.setString(QStringLiteral("lastBook"), QStringLiteral("Ruth"));
        QVERIFY(!sync(*peer));
        QVERIFY(testsupport::waitFor(peer->sync.keepDeviceDataApart()));
        QVERIFY(!peer->sync.hasAccountQuestion());
        QCOMPARE(peer->marks(), QStringList({"Reader-1-1"}));
        QCOMPARE(serverMarks(readerEmail), QStringList({"Reader-1-1"}));
        QCOMPARE(peer->store.getString("lastBook"), QStringLiteral("Ruth")); // the reading position stays
        QCOMPARE(peer->dataApplied, 2);                                       // the removal and the first sync

        const QList<UserNotice> notices = UserNotices::postedForTests();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].key, QStringLiteral("sync_account_kept_apart"));
        const QString path = QDir::fromNativeSeparators(notices[0].params.value(0).second);
        QVERIFY2(path.startsWith(Folders::documents()), qPrintable(path));
        PreferenceStore kept(QDir(m_folders.back()->path()).filePath(QStringLiteral("kept.sqlite")));
        testsupport::waitFor(BackupService::importFile(kept, path, {}));
        QCOMPARE(kept.getStringList("markedVerses"), QStringList({"Other-1-1"}));
    }

    // No backup, no removal: the synced keys stay, the user is told why, and the question stays.
    void keepingApartWithoutABackupChangesNothing_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else a file lies where the documents folder should be
        QTest::newRow("no documents folder") << false;
        QTest::newRow("a full disk") << true;
    }
    void keepingApartWithoutABackupChangesNothing()
    {
        QFETCH(bool, fullDisk);
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        holdOtherAccountsData(*peer);
        QStringList marks;
        for (int chapter = 1; chapter <= 400; ++chapter)
            marks.append(QStringLiteral("Other-%1-1").arg(chapter)); // a backup larger than the room left
        peer->store.setStringList(QStringLiteral("markedVerses"), marks);
        QVERIFY(!sync(*peer));
        QVERIFY(peer->store.flush());
        const QString synced = peer->snapshot().hash();

        std::unique_ptr<testsupport::FullDisk> disk;
        if (fullDisk) {
            disk = std::make_unique<testsupport::FullDisk>(4096);
            FolderSet folders = Folders::current();
            folders.documents = disk->path();
            Folders::use(folders);
        } else {
            const QString documents = Folders::documents();
            QVERIFY(QDir(documents).removeRecursively());
            testsupport::writeFile(documents, "a file where the folder should be");
        }
        QVERIFY(!testsupport::waitFor(peer->sync.keepDeviceDataApart()));
        QVERIFY(peer->sync.hasAccountQuestion());
        QCOMPARE(peer->snapshot().hash(), synced);
        const QList<UserNotice> notices = UserNotices::postedForTests();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].key, QStringLiteral("sync_account_keep_failed"));
        // The reason says where the backup could not be written, in the interface's words; the system's
        // own goes to the log.
        const QString reason = notices[0].params.value(0).second;
        QVERIFY2(reason.startsWith(QStringLiteral("the backup could not be written to ") + QDir::toNativeSeparators(Folders::documents())),
                 qPrintable(reason));
        if (disk) {
            QVERIFY2(!reason.contains(disk->reason()), qPrintable(reason));
            QVERIFY(QDir(disk->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        }
    }

    // A sign-out during a cycle ends it before it writes or uploads anything.
    void aSignOutEndsTheCycle()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Reader-1-1"]}})", 1000));
        peer->mark(QStringLiteral("Device-1-1"));
        QVERIFY(inject("download", {{"delayMs", 2000}}));
        const Requests before = requests();
        QSignalSpy written(&peer->store, &PreferenceStore::changed);
        QCoro::Task<bool> cycle = peer->sync.runSync();
        testsupport::waitFor(peer->auth.signOut());
        QVERIFY(!testsupport::waitFor(std::move(cycle)));
        QCOMPARE(written.count(), 0);
        QCOMPARE(before.newUploads(), 0);
        QCOMPARE(peer->marks(), QStringList({"Device-1-1"}));
    }

    // A sign-in to another account during a cycle: the old cycle ends without writing, the new
    // session's cycle waits for it and runs on its own, and the old token's failure never ends the new
    // session.
    void aSignInDuringACycleRunsItsOwn()
    {
        auto peer = makePeer();
        QVERIFY(signIn(*peer, readerEmail));
        QVERIFY(m_env.seed(otherEmail, otherPassword));
        QVERIFY(seedServer(readerEmail, R"({"markedVerses":{"t":"l","v":["Reader-1-1"]}})", 1000));
        // Long enough for the sign-in's password hash on a busy machine; the sign-in cuts it short.
        QVERIFY(inject("download", {{"delayMs", 15000}, {"status", 401}, {"body", R"({"ok":false})"}}));
        Clock::advanceForTests(1000);
        QCoro::Task<bool> first = peer->sync.runSync();
        const auto error = testsupport::waitFor(peer->auth.signInWithEmail(otherEmail, otherPassword), std::chrono::seconds(60));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCoro::Task<bool> second = peer->sync.runSync(); // the sign-in hook's
        QVERIFY(!testsupport::waitFor(std::move(first)));
        QVERIFY(testsupport::waitFor(std::move(second)));
        QVERIFY(peer->auth.hasToken());
        QCOMPARE(peer->sync.cyclesStarted(), 2);
        QCOMPARE(serverMarks(readerEmail), QStringList({"Reader-1-1"})); // nothing went to the first account
        QCOMPARE(peer->store.getString(SyncService::accountKey), SyncService::accountKeyOf(otherEmail));
    }
};

VELTRANE_TEST_MAIN(TestSyncService)
#include "tst_syncservice.moc"
