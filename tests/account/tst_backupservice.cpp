// Snapshots of the preference store: what is collected for sync and for a backup, the hash of the
// canonical form, the merge of each family of keys, apply by kind in one change, backup files written
// (or refused whole on a full disk) and restored, and malformed input refused whole with its text
// while the store stays as it was.

#include "FullDisk.h"
#include "RecordingFilePicker.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "services/BackupService.h"
#include "widgets/account/BackupSheetState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <cmath>

using SnapshotValue = PreferenceStore::Value;
Q_DECLARE_METATYPE(PreferenceSnapshot)
Q_DECLARE_METATYPE(SnapshotValue)

namespace {
// A snapshot from its JSON text ({key: {"t", "v"}} or plain values).
PreferenceSnapshot snapshotOf(const char *json)
{
    return BackupService::read(OJson::parse(json));
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The tables of hashes and merges (tests/data/account/snapshot-cases.json).
const OJson &snapshotCases()
{
    static const OJson cases = OJson::parse(testsupport::readFile(testsupport::testDataPath(QStringLiteral("account/snapshot-cases.json"))).toStdString());
    return cases;
}

QString englishText(const char *key)
{
    return AppMessages::lookup(QStringLiteral("en"), QString::fromLatin1(key));
}

// Restores the backup file into the store as the sheet does; the text for the user.
QString restore(PreferenceStore &store, const QString &path, int *applied = nullptr)
{
    return testsupport::waitFor(BackupService::importFile(store, path, [applied] { return testsupport::countCall(applied); }));
}
} // namespace

class TestBackupService : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;

    QString storePath() const { return QDir(m_folders->appSupport()).filePath(QStringLiteral("peer.sqlite")); }

private slots:
    void init() { m_folders = std::make_unique<testsupport::TestFolders>(); }
    void cleanup() { m_folders.reset(); }

    void collectLeavesDeviceKeysOutAndTheReadingPositionOutOfSync()
    {
        PreferenceStore store(storePath());
        store.setString(QStringLiteral("device_id"), QStringLiteral("123-abc"));
        store.setString(QStringLiteral("auth_session_token"), QStringLiteral("secret"));
        store.setString(QStringLiteral("sync_account"), QStringLiteral("ab12"));
        store.setInt(QStringLiteral("sync_last_updated_at"), 5);
        store.setDouble(QStringLiteral("fontSize"), 22.0);
        store.setString(QStringLiteral("lastBook"), QStringLiteral("Genesis"));
        store.setString(QStringLiteral("ai_question_answer_history_v1"), QStringLiteral("[]"));

        const PreferenceSnapshot forSync = BackupService::collect(store, true);
        QCOMPARE(forSync.keys(), QStringList({"fontSize"}));
        QCOMPARE(Json::dump(forSync.toJson()), QByteArray(R"({"fontSize":{"t":"d","v":22.0}})"));

        const PreferenceSnapshot full = BackupService::collect(store);
        QCOMPARE(full.keys(), QStringList({"ai_question_answer_history_v1", "fontSize", "lastBook"}));
    }

    // The hash read from the store value by value is the hash of the snapshot a sync collects: record
    // keys kept in rows, plain values, and the keys a sync leaves out; and the text written with it is
    // the snapshot's.
    void syncHashIsTheHashOfTheCollectedStore()
    {
        PreferenceStore store(storePath());
        store.setString(QStringLiteral("device_id"), QStringLiteral("123-abc"));
        store.setString(QStringLiteral("lastBook"), QStringLiteral("Genesis"));
        store.setDouble(QStringLiteral("fontSize"), 22.5);
        store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("John-3-16"), QStringLiteral("Ruth-1-16")});
        store.setString(QStringLiteral("verseNotes"), QStringLiteral("{\"John-3-16\":\"ሰላም \\\"for\\\" all\"}"));
        store.setMember(QStringLiteral("verseColors"), QStringLiteral("John-3-16"), "4293467747");
        const QString hash = BackupService::syncHash(store);
        QCOMPARE(hash, BackupService::collect(store, true).hash());
        store.setString(QStringLiteral("lastBook"), QStringLiteral("Ruth"));
        QCOMPARE(BackupService::syncHash(store), hash);
        store.setMember(QStringLiteral("verseColors"), QStringLiteral("Ruth-1-16"), "4293467748");
        QVERIFY(BackupService::syncHash(store) != hash);
        QCOMPARE(BackupService::syncHash(store), BackupService::collect(store, true).hash());
        // The upload's text written in the same pass is the collected snapshot's, after what it is given.
        QByteArray text;
        const QString written = BackupService::syncText(store, [&text](QByteArrayView bytes) { text.append(bytes); });
        QCOMPARE(written, BackupService::collect(store, true).hash());
        QCOMPARE(text, BackupService::collect(store, true).toJsonText());
    }

    // The store refuses a real that no JSON text can hold, so none reaches a snapshot.
    void realsThatAreNotFiniteAreRefused()
    {
        PreferenceStore store(storePath());
        store.setDouble(QStringLiteral("lineHeight"), 1.5);
        store.setDouble(QStringLiteral("lineHeight"), std::nan(""));
        store.setDouble(QStringLiteral("fontSize"), INFINITY);
        QCOMPARE(store.getDouble(QStringLiteral("lineHeight")), std::optional<double>(1.5));
        QVERIFY(!store.contains(QStringLiteral("fontSize")));
        QCOMPARE(BackupService::collect(store).keys(), QStringList({"lineHeight"}));
    }

    // The hash is SHA-256 of the canonical text: members sorted, compact, integers without and whole
    // reals with a decimal point, texts escaped as JSON.
    void hashIsOfTheCanonicalText_data()
    {
        QTest::addColumn<PreferenceSnapshot>("snapshot");
        QTest::addColumn<QByteArray>("canonical");
        for (const OJson &row : snapshotCases()["hashes"])
            QTest::newRow(row["name"].get<std::string>().c_str())
                << BackupService::read(row["snapshot"]) << QByteArray::fromStdString(row["canonical"].get<std::string>());
    }
    void hashIsOfTheCanonicalText()
    {
        QFETCH(PreferenceSnapshot, snapshot);
        QFETCH(QByteArray, canonical);
        QCOMPARE(BackupService::snapshotHash(snapshot), sha256(canonical));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(snapshot.hash()).hasMatch());
    }

    // Long texts are encoded and hashed a piece at a time: a surrogate pair, a lone surrogate or an
    // escape where one piece ends is written as within a piece.
    void hashOfLongTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json"); // the text as the canonical form writes it, quotes left out
        const qsizetype piece = 64 * 1024;
        const QString pair = QString::fromUtf8("\xF0\x9F\x95\x8A"); // U+1F54A, two UTF-16 units
        const QString filler(piece - 1, QLatin1Char('a'));
        const QByteArray fillerJson(piece - 1, 'a');
        QTest::newRow("pair across the end of a piece") << filler + pair + QStringLiteral("b")
                                                        << fillerJson + "\xF0\x9F\x95\x8A" + "b";
        QTest::newRow("lone high surrogate ending a piece") << filler + QChar(0xd800) + QStringLiteral("bc")
                                                            << fillerJson + "\xEF\xBF\xBD" + "bc";
        QTest::newRow("escapes across the end") << filler + QStringLiteral("\"\n\\") << fillerJson + "\\\"\\n\\\\";
        QString ethiopic;
        QByteArray ethiopicJson;
        for (int i = 0; i < 200000; ++i) { // 600 kB of UTF-8: more than the writer gathers at once
            ethiopic += QChar(0x1200 + i % 64);
            ethiopicJson += QString(QChar(0x1200 + i % 64)).toUtf8();
        }
        QTest::newRow("text longer than the gathered bytes") << ethiopic << ethiopicJson;
    }
    void hashOfLongTexts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        PreferenceSnapshot snapshot;
        snapshot.set(QStringLiteral("verseNotes"), text);
        snapshot.set(QStringLiteral("a"), qint64(1));
        const QByteArray canonical = QByteArrayLiteral("{\"a\":{\"t\":\"i\",\"v\":1},\"verseNotes\":{\"t\":\"s\",\"v\":\"")
            + json + QByteArrayLiteral("\"}}");
        QCOMPARE(snapshot.hash(), sha256(canonical));
    }

    // Two snapshots hold the same entries exactly when their hashes agree.
    void sameEntriesHashAlike_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("another order") << QByteArray(R"({"a":{"t":"i","v":1},"b":{"t":"l","v":["x","y"]}})")
                                       << QByteArray(R"({"b":{"t":"l","v":["x","y"]},"a":{"t":"i","v":1}})") << true;
        QTest::newRow("another value") << QByteArray(R"({"a":{"t":"s","v":"x"}})") << QByteArray(R"({"a":{"t":"s","v":"y"}})") << false;
        QTest::newRow("a key more") << QByteArray(R"({"a":{"t":"i","v":1}})")
                                    << QByteArray(R"({"a":{"t":"i","v":1},"b":{"t":"i","v":1}})") << false;
        QTest::newRow("integer and real") << QByteArray(R"({"a":{"t":"i","v":1}})") << QByteArray(R"({"a":{"t":"d","v":1}})") << false;
        QTest::newRow("zero and minus zero") << QByteArray(R"({"a":{"t":"d","v":0.0}})") << QByteArray(R"({"a":{"t":"d","v":-0.0}})")
                                             << false;
    }
    void sameEntriesHashAlike()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        const PreferenceSnapshot first = snapshotOf(a.constData());
        const PreferenceSnapshot second = snapshotOf(b.constData());
        QCOMPARE(first.sameEntriesAs(second), same);
        QCOMPARE(second.sameEntriesAs(first), same);
        QCOMPARE(first.hash() == second.hash(), same);
    }

    void hashTellsAnIntegerFromARealAndIgnoresOrder()
    {
        QCOMPARE(snapshotOf(R"({"a":{"t":"i","v":1},"b":{"t":"s","v":"x"}})").hash(),
                 snapshotOf(R"({"b":{"t":"s","v":"x"},"a":{"t":"i","v":1}})").hash());
        QVERIFY(snapshotOf(R"({"a":{"t":"i","v":1}})").hash() != snapshotOf(R"({"a":{"t":"d","v":1}})").hash());
    }

    void mergeByFamily_data()
    {
        QTest::addColumn<PreferenceSnapshot>("local");
        QTest::addColumn<PreferenceSnapshot>("remote");
        QTest::addColumn<bool>("preferRemote");
        QTest::addColumn<QByteArray>("merged");
        for (const OJson &row : snapshotCases()["merges"]) {
            for (const OJson &preferRemote : row["preferRemote"]) {
                const std::string name = row["name"].get<std::string>() + (preferRemote.get<bool>() ? " (remote preferred)" : " (local preferred)");
                QTest::newRow(name.c_str()) << BackupService::read(row["local"]) << BackupService::read(row["remote"])
                                            << preferRemote.get<bool>() << Json::dump(row["merged"]);
            }
        }
        QTest::newRow("JSON text nested 100,000 deep reads as empty")
            << BackupService::read({{"verseNotes", {{"t", "s"}, {"v", std::string(100000, '[')}}}})
            << snapshotOf(R"({"verseNotes":"{}"})") << false << QByteArray(R"({"verseNotes":{"t":"s","v":"{}"}})");
    }
    void mergeByFamily()
    {
        QFETCH(PreferenceSnapshot, local);
        QFETCH(PreferenceSnapshot, remote);
        QFETCH(bool, preferRemote);
        QFETCH(QByteArray, merged);
        QCOMPARE(Json::dump(BackupService::merge(local, remote, preferRemote).toJson()), merged);
    }

    void mergeOfManyMarksKeepsEveryOne()
    {
        QStringList localMarks, remoteMarks;
        for (int i = 0; i < 3000; ++i) {
            localMarks.append(QStringLiteral("Genesis-%1-1").arg(i));
            remoteMarks.append(QStringLiteral("Genesis-%1-1").arg(i + 1500));
        }
        PreferenceSnapshot local, remote;
        local.set(QStringLiteral("markedVerses"), localMarks);
        remote.set(QStringLiteral("markedVerses"), remoteMarks);
        const PreferenceSnapshot merged = BackupService::merge(local, remote, true);
        QCOMPARE(std::get<QStringList>(*merged.value(QStringLiteral("markedVerses"))).size(), 4500);
    }

    // Apply writes one change: the store's values overlaid with the snapshot's, by kind; device keys
    // and keys the snapshot lacks stay as they were.
    void applyWritesByKindInOneChange()
    {
        PreferenceStore store(storePath());
        store.setString(QStringLiteral("keep"), QStringLiteral("me"));
        store.setString(QStringLiteral("device_id"), QStringLiteral("mine"));
        QSignalSpy changed(&store, &PreferenceStore::changed);
        const PreferenceSnapshot snapshot = BackupService::read(OJson::parse(R"({
            "text": "plain", "flag": true, "count": 7, "ratio": 1.25, "list": ["a", "b"],
            "cut": {"t": "i", "v": -3.9}, "nothing": null, "object": {"x": 1},
            "device_id": {"t": "s", "v": "theirs"}, "auth_session_token": "stolen"})"));
        BackupService::apply(store, snapshot);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.getString("text"), QStringLiteral("plain"));
        QCOMPARE(store.getBool("flag"), std::optional<bool>(true));
        QCOMPARE(store.getInt("count"), std::optional<qint64>(7));
        QCOMPARE(store.getDouble("ratio"), std::optional<double>(1.25));
        QCOMPARE(store.getStringList("list"), QStringList({"a", "b"}));
        QCOMPARE(store.getInt("cut"), std::optional<qint64>(-3));
        QCOMPARE(store.getString("keep"), QStringLiteral("me"));
        QCOMPARE(store.getString("device_id"), QStringLiteral("mine"));
        QVERIFY(!store.contains("auth_session_token"));
        QVERIFY(!store.contains("nothing"));
        QVERIFY(!store.contains("object"));
    }

    void exportWritesTheWholeStoreAndImportRestoresIt()
    {
        PreferenceStore store(storePath());
        store.setString(QStringLiteral("lastBook"), QStringLiteral("Ruth"));
        store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("Ruth-1-16")});
        store.setInt(QStringLiteral("verseColorsVersion"), 2);
        // Record texts travel as JSON text inside the file's JSON: quotes, backslashes and line breaks
        // escaped once more, and back.
        const QString notes = QStringLiteral("{\"Ruth-1-16\":\"\\\"Whither thou goest\\\" \\\\ ሰላም\\n\"}");
        store.setString(QStringLiteral("verseNotes"), notes);
        store.setString(QStringLiteral("auth_user_email"), QStringLiteral("reader@example.com"));
        const QString path = BackupService::exportBackup(store);
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(Folders::documents()).absoluteFilePath());
        QVERIFY2(QRegularExpression(QStringLiteral("^backup_\\d{13}\\.veltranebk$")).match(QFileInfo(path).fileName()).hasMatch(),
                 qPrintable(path));
        const OJson file = OJson::parse(testsupport::readFile(path).toStdString());
        QCOMPARE(file.size(), size_t(3));
        QCOMPARE(file.begin().key(), std::string("version"));
        QCOMPARE(file["version"].get<int>(), 2);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(QString::fromStdString(file["exportedAt"].get<std::string>()))
                    .hasMatch());
        QVERIFY(!file["data"].contains("auth_user_email"));

        PreferenceStore restored(QDir(m_folders->root()).filePath(QStringLiteral("other.sqlite")));
        restored.setString(QStringLiteral("untouched"), QStringLiteral("yes"));
        int applied = 0;
        QCOMPARE(restore(restored, path, &applied), englishText("backup_restored"));
        QCOMPARE(applied, 1);
        QCOMPARE(restored.getString("lastBook"), QStringLiteral("Ruth"));
        QCOMPARE(restored.getStringList("markedVerses"), QStringList({"Ruth-1-16"}));
        QCOMPARE(restored.getInt("verseColorsVersion"), std::optional<qint64>(2));
        QCOMPARE(restored.getString("verseNotes"), notes);
        QCOMPARE(restored.getString("untouched"), QStringLiteral("yes"));
    }

    // A backup that does not fit on the disk is refused and leaves no file: the sheet says "Export
    // failed" and where, never "Saved to"; the system's reason goes to the log.
    void exportOnAFullDiskLeavesNoFile()
    {
        PreferenceStore &store = PreferenceStore::instance();
        QStringList marks;
        for (int psalm = 1; psalm <= 150; ++psalm)
            for (int verse = 1; verse <= 3; ++verse)
                marks.append(QStringLiteral("Psalms-%1-%2").arg(psalm).arg(verse));
        store.setStringList(QStringLiteral("markedVerses"), marks); // a backup of some 7 KiB
        QVERIFY(store.flush());
        testsupport::FullDisk disk(4096);
        FolderSet folders = Folders::current();
        folders.documents = disk.path();
        Folders::use(folders);

        QVERIFY_THROWS_EXCEPTION(AppError, BackupService::exportBackup(store));
        BackupSheetState sheet;
        testsupport::waitFor(sheet.writeBackup());
        const QString failed = englishText("backup_export_failed").remove(QStringLiteral("@reason"));
        // The reader is told where it could not be written; the system's reason goes to the log.
        QVERIFY2(sheet.message().startsWith(failed) && sheet.message().contains(QDir::toNativeSeparators(disk.path()))
                     && !sheet.message().contains(disk.reason()),
                 qPrintable(sheet.message()));
        QVERIFY(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // A restore that the disk cannot hold is not told a success (a restart would lose it): it is told
    // pending, and the store writes it once there is room.
    void aRestoreOnAFullDiskIsToldPending()
    {
        QString path;
        {
            PreferenceStore source(QDir(m_folders->root()).filePath(QStringLiteral("source.sqlite")));
            source.setString(QStringLiteral("verseNotes"), QStringLiteral("{\"Ruth-1-16\":\"") + QString(2 * 1024 * 1024, u'a') + "\"}");
            path = BackupService::exportBackup(source);
        }
        auto disk = std::make_unique<testsupport::FullDisk>(1024 * 1024, testsupport::FullDisk::Way::FileSizeLimit);
        PreferenceStore store(storePath());
        QCOMPARE(restore(store, path), englishText("backup_restored_unsaved"));
        disk.reset();
        QVERIFY(store.flush());
        PreferenceStore reopened(storePath());
        QCOMPARE(reopened.members(QStringLiteral("verseNotes"))->size(), size_t(1));
    }

    // Any fault of a backup file is refused whole with its text: not one key is written, the hook is
    // not called, and the store's file stays as it was.
    void malformedBackupsWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QString reading = englishText("backup_error_reading").replace(QStringLiteral("@reason"), QString());
        const QString unsupported = englishText("backup_unsupported_version");
        const auto backup = [](const QByteArray &data) { return "{\"version\":2,\"exportedAt\":\"x\",\"data\":" + data + '}'; };
        QTest::newRow("not JSON") << QByteArray("{\"version\": 2, \"data\": {") << reading;
        QTest::newRow("not UTF-8") << backup("{\"a\":\"\xff\xfe\"}") << reading;
        QTest::newRow("an array") << QByteArray("[1,2]") << reading;
        QTest::newRow("version 3") << QByteArray("{\"version\":3,\"data\":{\"a\":\"b\"}}") << unsupported;
        QTest::newRow("version \"2\"") << QByteArray("{\"version\":\"2\",\"data\":{\"a\":\"b\"}}") << unsupported;
        QTest::newRow("no version") << QByteArray("{\"data\":{\"a\":\"b\"}}") << unsupported;
        QTest::newRow("data null") << backup("null") << reading;
        QTest::newRow("unknown kind") << backup(R"({"a":"fine","b":{"t":"x","v":1}})") << reading;
        QTest::newRow("list with a number") << backup(R"({"a":"fine","b":{"t":"l","v":["x",1]}})") << reading;
        QTest::newRow("whole number 1e400") << backup(R"({"a":"fine","b":{"t":"i","v":1e400}})") << reading;
        QTest::newRow("whole number beyond 64 bits") << backup(R"({"a":"fine","b":{"t":"i","v":1e19}})") << reading;
        QTest::newRow("whole number literal beyond 64 bits")
            << backup(R"({"a":"fine","b":{"t":"i","v":18446744073709551616}})") << reading;
        QTest::newRow("text that is a number") << backup(R"({"a":"fine","b":{"t":"s","v":5}})") << reading;
        // Records that would replace the reader's own with what no screen can read.
        const auto records = [&backup](const char *key, const QByteArray &text) {
            QByteArray value;
            Json::appendQuoted(value, text.toStdString());
            return backup("{\"" + QByteArray(key) + "\":{\"t\":\"s\",\"v\":" + value + "}}");
        };
        QTest::newRow("notes that are not JSON") << records("verseNotes", "{not json") << reading;
        QTest::newRow("notes that are a list") << records("verseNotes", "[1,2]") << reading;
        QTest::newRow("notes that are a list of texts") << backup(R"({"verseNotes":{"t":"l","v":["a"]}})") << reading;
        QTest::newRow("marked verses as text") << records("markedVerses", "1_1_1") << reading;
        QTest::newRow("prayers sharing an id")
            << records("prayer_journal", R"([{"id":"p1","title":"a"},{"id":"p1","title":"b"}])") << reading;
        QTest::newRow("a prayer that is not an object") << records("prayer_journal", R"([{"id":"p1"},7])") << reading;
        QTest::newRow("100,000 nested brackets") << backup(QByteArray(100000, '[') + QByteArray(100000, ']')) << reading;
    }
    void malformedBackupsWriteNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        PreferenceStore store(storePath());
        store.setString(QStringLiteral("a"), QStringLiteral("before"));
        QVERIFY(store.flush());
        const quint64 revision = store.revision();
        const QString path = QDir(m_folders->documents()).filePath(QStringLiteral("bad.veltranebk"));
        testsupport::writeFile(path, file);
        int applied = 0;
        const QString result = restore(store, path, &applied);
        QVERIFY2(result.startsWith(message) && result.size() >= message.size(), qPrintable(result));
        if (message != englishText("backup_unsupported_version"))
            QVERIFY2(result.size() > message.size(), "the reason is named");
        QCOMPARE(applied, 0);
        QCOMPARE(store.keys(), QStringList({"a"}));
        QCOMPARE(store.getString("a"), QStringLiteral("before"));
        QCOMPARE(store.revision(), revision); // not one change was made
    }

    void aBackupOfVersionOneIsRestored()
    {
        PreferenceStore store(storePath());
        const QString path = QDir(m_folders->documents()).filePath(QStringLiteral("old.veltranebk"));
        testsupport::writeFile(path, R"({"version":1,"data":{"fontSize":{"t":"d","v":19.5}}})");
        QCOMPARE(restore(store, path), englishText("backup_restored"));
        QCOMPARE(store.getDouble("fontSize"), std::optional<double>(19.5));
    }

    void anUnreadableFileIsToldWithItsReason()
    {
        PreferenceStore store(storePath());
        const QString result = restore(store, QDir(m_folders->root()).filePath("missing.veltranebk"));
        QVERIFY2(result.startsWith(englishText("backup_error_reading").remove(QStringLiteral("@reason"))), qPrintable(result));
        QVERIFY(result.contains(QStringLiteral("missing.veltranebk")));
    }

    // "Restore from file" on the sheet: the picker's answer decides what the sheet says; only a picked
    // backup is restored into the application's store.
    void theSheetRestoresThePickedFile_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("file"); // under the documents folder; "" for an answer without a path
        QTest::addColumn<QString>("message");
        using Result = FilePicker::Result;
        const QString unavailable = AppMessages::fill(englishText("backup_import_failed"),
                                                      {{QStringLiteral("reason"), englishText("file_picker_unavailable")}});
        QTest::newRow("picked") << int(Result::Picked) << "kept.veltranebk" << englishText("backup_restored");
        QTest::newRow("cancelled") << int(Result::Cancelled) << "" << englishText("backup_cancelled");
        QTest::newRow("no dialog") << int(Result::Unavailable) << "" << unavailable;
        QTest::newRow("picked without a path") << int(Result::Picked) << "" << englishText("backup_no_path");
    }
    void theSheetRestoresThePickedFile()
    {
        QFETCH(int, outcome);
        QFETCH(QString, file);
        QFETCH(QString, message);
        PreferenceStore &store = PreferenceStore::instance();
        store.setDouble(QStringLiteral("fontSize"), 16.0);
        const QString path = file.isEmpty() ? QString() : QDir(m_folders->documents()).filePath(file);
        if (!path.isEmpty())
            testsupport::writeFile(path, R"({"version":2,"data":{"fontSize":{"t":"d","v":21.0}}})");
        testsupport::RecordingFilePicker picker;
        picker.answers.append(FilePicker::Result{FilePicker::Result::Outcome(outcome), outcome == FilePicker::Result::Picked ? QStringList{path} : QStringList{}});
        BackupSheetState sheet;
        testsupport::waitFor(sheet.restore());
        QCOMPARE(sheet.message(), message);
        QVERIFY(!sheet.busy());
        QCOMPARE(picker.requests.size(), 1);
        QCOMPARE(picker.requests.first().mode, FilePicker::OpenFile);
        QVERIFY(picker.requests.first().nameFilters.isEmpty()); // a backup may carry any name
        QCOMPARE(store.getDouble("fontSize"), std::optional<double>(path.isEmpty() ? 16.0 : 21.0));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestBackupService)
#include "tst_backupservice.moc"
