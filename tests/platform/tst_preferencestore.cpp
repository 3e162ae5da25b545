// The preference store keeps types across restarts, stores the last value set, keeps the records
// member by member in their order, carries the earlier file over once, and never loses a file it
// cannot read.

#include "FullDisk.h"
#include "TestSupport.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"
#include "platform/UserNotices.h"
#include "services/BackupService.h"
#include "utils/InsertionOrdered.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest/QtTest>
#include <random>
#include <sys/stat.h>

using Value = PreferenceStore::Value;
Q_DECLARE_METATYPE(PreferenceStore::Value)

namespace {
// n notes of distinct verses, each with the note given (a JSON text).
PreferenceStore::Members manyNotes(int n, const QByteArray &note = "\"a note of a verse\"")
{
    PreferenceStore::Members notes;
    notes.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        notes.push_back({QStringLiteral("Gen-%1-%2").arg(i / 100 + 1).arg(i % 100 + 1), note});
    return notes;
}

// The page of 4 KiB in the middle of the file overwritten with page, as a disk's fault leaves it.
bool overwriteMiddlePage(const QString &path, const QByteArray &page)
{
    QFile file(path);
    return page.size() == 4096 && file.open(QIODevice::ReadWrite) && file.size() / 4096 > 100
        && file.seek(file.size() / 4096 / 2 * 4096) && file.write(page) == page.size();
}

// Writes the file until the disk it is on has no room left.
bool fillTheDisk(QFile &filler)
{
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    return true;
}

QStringList memberNames(const PreferenceStore &store, const QString &key)
{
    QStringList names;
    for (const PreferenceStore::Member &member : store.members(key).value_or(PreferenceStore::Members()))
        names.append(member.name);
    return names;
}
} // namespace

class TestPreferenceStore : public QObject
{
    Q_OBJECT
private:
    QString storePath(const QTemporaryDir &dir) const { return QDir(dir.path()).filePath("prefs/preferences.sqlite"); }
    QString legacyPath(const QTemporaryDir &dir) const { return QDir(dir.path()).filePath("prefs/preferences.json"); }

private slots:
    void init() { UserNotices::resetForTests(); }
    void cleanup() { UserNotices::resetForTests(); }

    void valuesKeepTheirTypeAcrossInstances_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("value");
        QTest::newRow("text") << "key" << Value(QStringLiteral("ሰላም — \"quoted\"\n"));
        QTest::newRow("empty text") << "key" << Value(QString());
        QTest::newRow("colour 0xFFFFFFFF") << "key" << Value(qint64(0xFFFFFFFFLL));
        QTest::newRow("large integer") << "key" << Value(qint64(1LL << 53) + 1);
        QTest::newRow("negative integer") << "key" << Value(qint64(-42));
        QTest::newRow("real with no fraction") << "key" << Value(1.0);
        QTest::newRow("real") << "key" << Value(0.1);
        QTest::newRow("boolean") << "key" << Value(false);
        QTest::newRow("text list") << "key" << Value(QStringList{"a", "", "ሀ-1", "a"});
        QTest::newRow("empty list") << "key" << Value(QStringList{});
        // Record keys are kept member by member, and read back as the same text.
        QTest::newRow("record map") << "verseNotes" << Value(QStringLiteral("{\"John-3-16\":\"ሰላም \\\"so\\\"\",\"Ruth-1-16\":{\"a\":[1,2.5,null]}}"));
        QTest::newRow("empty record map") << "verseColors" << Value(QStringLiteral("{}"));
        QTest::newRow("record map that is no object") << "verseNotes" << Value(QStringLiteral("{not json"));
        QTest::newRow("record map as a list") << "verseTags" << Value(QStringList{"x"});
        QTest::newRow("marked verses") << "markedVerses" << Value(QStringList{"Ruth-1-16", "John-3-16"});
        QTest::newRow("marked verses as text") << "markedVerses" << Value(QStringLiteral("Ruth-1-16"));
    }
    void valuesKeepTheirTypeAcrossInstances()
    {
        QFETCH(QString, key);
        QFETCH(Value, value);
        QTemporaryDir dir;
        {
            PreferenceStore store(storePath(dir));
            store.setValue(key, value);
            QVERIFY(*store.value(key) == value); // at once, before it is written
        } // destruction flushes
        PreferenceStore reopened(storePath(dir));
        QVERIFY(reopened.loadProblem().isEmpty());
        const auto read = reopened.value(key);
        QVERIFY(read.has_value());
        QCOMPARE(read->index(), value.index());
        QVERIFY2(*read == value, PreferenceStore::entryText(*read).constData());
        QCOMPARE(reopened.typeOf(key), std::optional(PreferenceStore::typeOfValue(value)));
    }

    void gettersGiveOnlyTheirType()
    {
        QTemporaryDir dir;
        PreferenceStore store(storePath(dir));
        store.setInt("n", 3);
        store.setString("s", "3");
        store.setString("verseColors", "{}");
        QCOMPARE(store.getInt("n"), std::optional<qint64>(3));
        QVERIFY(!store.getDouble("n"));
        QVERIFY(!store.getString("n"));
        QVERIFY(!store.getInt("s"));
        QVERIFY(!store.getBool("missing"));
        QCOMPARE(store.getString("verseColors"), std::optional<QString>("{}"));
        QCOMPARE(store.keys(), QStringList({"n", "s", "verseColors"}));
    }

    void lastValueSetIsStored()
    {
        QTemporaryDir dir;
        {
            PreferenceStore store(storePath(dir));
            QSignalSpy changed(&store, &PreferenceStore::changed);
            for (int i = 0; i < 50; ++i) {
                store.setInt("counter", i);
                if (i % 7 == 0)
                    QVERIFY(store.flush()); // writes interleaved with pending changes
                if (i % 5 == 0)
                    QCoreApplication::processEvents();
            }
            store.setString("gone", "x");
            store.remove("gone");
            QCOMPARE(changed.count(), 52);
            QTRY_VERIFY(store.flush()); // the writer's turn and this one, in either order
            PreferenceStore reader(storePath(dir));
            QCOMPARE(reader.getInt("counter"), std::optional<qint64>(49));
            QVERIFY(!reader.contains("gone"));
        }
    }

    // The writer folds the write-ahead log into the database while the store is open: a long session
    // of writes does not grow the log (and every read over it) without end.
    void theLogIsFoldedInWhileOpen()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        PreferenceStore store(path);
        const qsizetype size = 256 * 1024;
        for (int i = 0; i < 40; ++i) { // some 2,500 pages of log, over twice what the writer lets stand
            store.setString("large", QString(size, QChar(u'a' + i % 26)));
            QCoreApplication::processEvents(); // the writer's turn
            QTRY_VERIFY(store.flush());
        }
        QTRY_VERIFY(QFileInfo(path).size() > size); // the value is in the database file itself
    }

    // A member set in place keeps its place; one removed and set again comes last; a whole value set
    // over the members replaces them. The same after a restart.
    void membersKeepTheirOrder()
    {
        QTemporaryDir dir;
        const QString key = QStringLiteral("verseColors");
        {
            PreferenceStore store(storePath(dir));
            store.setString(key, R"({"a":1,"b":2,"c":3})");
            store.setMember(key, "b", "20");
            store.removeMember(key, "a");
            store.setMember(key, "d", "4");
            store.setMember(key, "a", "10");
            QCOMPARE(store.getString(key), std::optional<QString>(R"({"b":20,"c":3,"d":4,"a":10})"));
            store.addItem("markedVerses", "x");
            store.addItem("markedVerses", "y");
            store.addItem("markedVerses", "x");
            store.removeItem("markedVerses", "x");
            store.addItem("markedVerses", "x");
        }
        PreferenceStore store(storePath(dir));
        QCOMPARE(store.getString(key), std::optional<QString>(R"({"b":20,"c":3,"d":4,"a":10})"));
        QCOMPARE(memberNames(store, key), QStringList({"b", "c", "d", "a"}));
        QCOMPARE(store.getStringList("markedVerses"), std::optional<QStringList>({"y", "x"}));
        store.setString(key, R"({"z":0})");
        QCOMPARE(memberNames(store, key), QStringList({"z"}));
        store.setString(key, "not an object"); // a plain value in its place: readers keep it aside
        QVERIFY(!store.members(key));
        QCOMPARE(store.getString(key), std::optional<QString>("not an object"));
        store.setMember(key, "k", "1");
        QCOMPARE(store.getString(key), std::optional<QString>(R"({"k":1})"));
    }

    // Members changed one by one lie over the text last written whole, and are folded into a new one
    // now and then: whatever the mix of changes, the store reads as an insertion-ordered map does,
    // before and after a restart. The values are long enough for the text written whole to be read in
    // several parts, and hold what a reader of its parts could take for the end of a member: quotes,
    // backslashes, brackets and commas inside strings, and values nested in values.
    void changedMembersReadAsAnOrderedMap()
    {
        QTemporaryDir dir;
        const QString key = QStringLiteral("verseNotes");
        const QString listKey = QStringLiteral("markedVerses");
        const QByteArray padding(3000, 'x');
        OrderedMap<QByteArray> model;
        OrderedMap<QByteArray> items;
        std::mt19937 random(7);
        auto expectedNames = [](const OrderedMap<QByteArray> &map) {
            QStringList names;
            for (const QString &k : map.keys())
                names << k;
            return names;
        };
        {
            PreferenceStore store(storePath(dir));
            store.setString(key, R"({"n0":"0","n1":"1","n0":"dup"})");
            model.insert("n0", "\"dup\"");
            model.insert("n1", "\"1\"");
            for (int i = 0; i < 6000; ++i) {
                const QString name = QStringLiteral("n%1").arg(random() % 300);
                if (random() % 4 == 0) {
                    store.removeMember(key, name);
                    model.remove(name);
                } else {
                    const QByteArray number = QByteArray::number(i);
                    const QByteArray json = i % 3 == 0 ? "\"a \\\"quoted\\\" },\\\"n1\\\":[ \\\\" + number + padding + '"'
                                          : i % 3 == 1 ? "{\"a\":[" + number + ",{\"b\":\"}\\\"]\"}],\"c\":{}}"
                                                       : number;
                    store.setMember(key, name, json);
                    model.insert(name, json);
                }
                const QString item = QStringLiteral("v\"%1\\,").arg(random() % 300) + QString(padding);
                if (random() % 3 == 0) {
                    store.removeItem(listKey, item);
                    items.remove(item);
                } else {
                    store.addItem(listKey, item);
                    if (!items.contains(item))
                        items.insert(item, QByteArray());
                }
                if (i % 500 == 0) {
                    QTRY_VERIFY(store.flush()); // and the writer's turns fold the log in meanwhile
                    QCoreApplication::processEvents();
                }
                if (i % 1500 == 0) {
                    QCOMPARE(memberNames(store, key), expectedNames(model));
                    QCOMPARE(store.getStringList(listKey), std::optional<QStringList>(expectedNames(items)));
                }
            }
        }
        PreferenceStore store(storePath(dir));
        const PreferenceStore::Members members = *store.members(key);
        QCOMPARE(qsizetype(members.size()), model.size());
        for (size_t i = 0; i < members.size(); ++i) {
            QCOMPARE(members[i].name, model.keys()[qsizetype(i)]);
            QCOMPARE(members[i].json, *model.find(members[i].name));
        }
        OJson expected = OJson::object();
        for (const QString &k : model.keys())
            Json::appendMember(expected, k.toStdString(), OJson::parse(model.find(k)->toStdString()));
        QCOMPARE(store.getString(key)->toUtf8(), Json::dump(expected));
        QCOMPARE(store.getStringList(listKey), std::optional<QStringList>(expectedNames(items)));
    }

    // A text written whole that the file holds damaged (a disk's fault, another writer) loses no more
    // than it must: the changes logged over it are read, and members before the damage are kept.
    void aDamagedRecordTextKeepsWhatItCan_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QStringList>("names");
        const QByteArray longValue = '"' + QByteArray(300 * 1024, 'x') + '"';
        QTest::newRow("cut short") << QByteArray("{\"a\":1,\"b\":") << QStringList{"z"};
        QTest::newRow("string never closed") << QByteArray("{\"a\":\"1}") << QStringList{"z"};
        QTest::newRow("text after the end") << QByteArray("{\"a\":1} {\"b\":2}") << QStringList{"z"};
        QTest::newRow("comma at the end") << QByteArray("{\"a\":1,}") << QStringList{"z"};
        QTest::newRow("not an object") << QByteArray("[\"a\"]") << QStringList{"z"};
        QTest::newRow("a value that is none") << QByteArray("{\"a\":tru}") << QStringList{"z"};
        QTest::newRow("damage after a long part") << QByteArray("{\"a\":" + longValue + ",\"b\":tru}")
                                                  << QStringList{"a", "z"};
        QTest::newRow("whole") << QByteArray("{\"a\":" + longValue + ",\"b\":2}") << QStringList{"a", "b", "z"};
    }

    void aDamagedRecordTextKeepsWhatItCan()
    {
        QFETCH(QByteArray, base);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString path = storePath(dir);
        {
            PreferenceStore store(path);
            store.setString("verseColors", "{\"a\":1}");
            QVERIFY(store.flush());
        }
        {
            SqliteConnection db(path);
            db.prepare("UPDATE record SET base=?1 WHERE key='verseColors'").bindBlob(1, base).run();
        }
        PreferenceStore store(path);
        store.setMember("verseColors", "z", "26");
        QCOMPARE(memberNames(store, "verseColors"), names);
    }

    // On a full disk a write fails whole: the file keeps what it held, the change is read as made, the
    // user is told once, and the change is written once there is room again, with every change made
    // meanwhile. A value past SQLite's page cache fails inside a statement rather than at its commit:
    // the store must still write again.
    void aFullDiskKeepsTheFileAndWritesLater_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("noteKiB");
        const int tmpfs = int(testsupport::FullDisk::Way::Tmpfs);
        const int limit = int(testsupport::FullDisk::Way::FileSizeLimit);
        QTest::newRow("a full tmpfs, where one can be mounted") << tmpfs << 100;
        QTest::newRow("a full tmpfs, a note past the page cache") << tmpfs << 6 * 1024;
        QTest::newRow("a file size limit") << limit << 2048;
        QTest::newRow("a file size limit, a note past the page cache") << limit << 6 * 1024;
    }
    void aFullDiskKeepsTheFileAndWritesLater()
    {
        QFETCH(int, way);
        QFETCH(int, noteKiB);
        // A tmpfs with room for the note (in the log, then in the database) filled once the store is
        // open; or no file may grow past 1 MiB, and the change is larger than that.
        const bool wantTmpfs = testsupport::FullDisk::Way(way) == testsupport::FullDisk::Way::Tmpfs;
        auto disk = std::make_unique<testsupport::FullDisk>(wantTmpfs ? (3 * noteKiB + 1024) * 1024 : 1024 * 1024,
                                                            testsupport::FullDisk::Way(way));
        const bool tmpfs = disk->way() == testsupport::FullDisk::Way::Tmpfs;
        if (wantTmpfs && !tmpfs) { // none can be mounted here: a limit below the note instead
            disk.reset();
            disk = std::make_unique<testsupport::FullDisk>(1024 * 1024, testsupport::FullDisk::Way::FileSizeLimit);
        }
        QTemporaryDir plain;
        const QString path = QDir(tmpfs ? disk->path() : plain.path()).filePath(PreferenceStore::defaultFileName());
        PreferenceStore store(path);
        store.setString("kept", "before");
        store.setMember("verseNotes", "Ruth-1-16", "\"Where you go\"");
        QVERIFY(store.flush());
        QFile filler(QDir(disk->path()).filePath("filler"));
        if (tmpfs) {
            QVERIFY(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
            }
            filler.close();
        }
        QSignalSpy failed(&store, &PreferenceStore::writeFailed);
        const QByteArray note(noteKiB * 1024, 'a');
        store.setMember("verseNotes", "John-3-16", '"' + note + '"');
        store.setString("kept", "after");
        QVERIFY(!store.flush());
        store.setMember("verseColors", "Gen-1-1", "1"); // made while the disk is full
        QVERIFY(!store.flush());
        QTRY_VERIFY(failed.count() >= 1);
        const QStringList told = testsupport::postedNoticeKeys();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first() == "storage_disk_full" || told.first() == "storage_write_failed", qPrintable(told.first()));
        // Read as made, though not written.
        QCOMPARE(store.getString("kept"), std::optional<QString>("after"));
        QCOMPARE(store.members("verseNotes")->size(), size_t(2));
        {
            PreferenceStore other(path); // what the file holds
            QCOMPARE(other.getString("kept"), std::optional<QString>("before"));
            QCOMPARE(other.getString("verseNotes"), std::optional<QString>(R"({"Ruth-1-16":"Where you go"})"));
        }
        if (tmpfs)
            QVERIFY(QFile::remove(filler.fileName()));
        else
            disk.reset();
        store.setBool("roomAgain", true); // the first change once there is room
        QVERIFY(store.flush());
        // Told that they are written after all, and no longer that they cannot be.
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_saved_again"});
        store.setMember("verseColors", "Gen-1-2", "2"); // and one after it
        QVERIFY(store.flush());
        PreferenceStore reopened(path);
        QCOMPARE(reopened.getString("kept"), std::optional<QString>("after"));
        QCOMPARE(reopened.getBool("roomAgain"), std::optional<bool>(true));
        QCOMPARE(reopened.members("verseNotes")->back().json, '"' + note + '"');
        QCOMPARE(memberNames(reopened, "verseColors"), (QStringList{"Gen-1-1", "Gen-1-2"}));
    }

    // Changes that cannot be written when the store closes (the disk full at quit) are told at the
    // next start; a run that ended without closing the store (a kill) has its file checked, and a
    // damaged one mended, on the writer.
    void theLastRunsEndIsToldAndChecked()
    {
        QTemporaryDir plain;
        const QString path = QDir(plain.path()).filePath(PreferenceStore::defaultFileName());
        {
            auto disk = std::make_unique<testsupport::FullDisk>(1024 * 1024, testsupport::FullDisk::Way::FileSizeLimit);
            PreferenceStore store(path);
            store.setString("large", QString(2 * 1024 * 1024, QChar(u'a')));
        } // closed with the change unwritten
        UserNotices::resetForTests();
        {
            PreferenceStore store(path);
            QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_unsaved_at_quit"});
            store.replaceMembers("verseNotes", manyNotes(20000));
            store.setString("kept", "x");
        }
        UserNotices::resetForTests();
        {
            PreferenceStore store(path);
            QVERIFY(UserNotices::postedForTests().isEmpty()); // a clean end is not told
        }
        testsupport::writeFile(path + ".running", ""); // as a killed run leaves it
        QVERIFY(overwriteMiddlePage(path, QByteArray(4096, '\xff')));
        {
            PreferenceStore store(path);
            QTRY_COMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_entries_set_aside"});
        }
        PreferenceStore mended(path);
        QCOMPARE(mended.getString("kept"), std::optional<QString>("x"));
        SqliteConnection check(path);
        check.requireSound();
    }

    // A file that another program holds for longer than the store waits for it: the change is kept,
    // the reader told in the words of that case, and all is written once the file is free.
    void aFileBusyElsewhereIsWrittenOnceFree()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        PreferenceStore store(path);
        store.setString("before", "x");
        QVERIFY(store.flush());
        auto other = std::make_unique<SqliteConnection>(path);
        other->run("BEGIN IMMEDIATE");
        store.setMember("verseNotes", "John-3-16", "\"while busy\"");
        QVERIFY(!store.flush()); // after the store's wait for the file
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_busy"});
        other->run("COMMIT");
        other.reset();
        store.setString("after", "y");
        QVERIFY(store.flush());
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_saved_again"});
        PreferenceStore reopened(path);
        QCOMPARE(memberNames(reopened, "verseNotes"), QStringList{"John-3-16"});
        QCOMPARE(reopened.getString("after"), std::optional<QString>("y"));
    }

    // A file that cannot be opened to write at the start for a passing reason: the reader's records are
    // read from it, the run's changes wait, and they are written once the file opens again.
    void aFileThatCannotBeOpenedForNowIsReadAndWrittenLater_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else a lock another program holds
        QTest::addColumn<QString>("theme"); // as the reader finds it
        QTest::newRow("lock held elsewhere") << false << "dark";
        QTest::newRow("lock held by a writer, its log beside the file") << false << "sepia";
        QTest::newRow("full disk") << true << "dark";
    }
    void aFileThatCannotBeOpenedForNowIsReadAndWrittenLater()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, theme);
        QTemporaryDir plain;
        std::optional<testsupport::FullDisk> disk;
        if (fullDisk) {
            disk.emplace(16 * 1024 * 1024);
            if (disk->way() != testsupport::FullDisk::Way::Tmpfs)
                QSKIP("no tmpfs can be mounted here");
        }
        const QString path = fullDisk ? QDir(disk->path()).filePath("prefs/preferences.sqlite") : storePath(plain);
        {
            PreferenceStore before(path);
            before.setString("theme", "dark");
            before.setMember("verseNotes", "John-3-16", "\"kept\"");
            QVERIFY(before.flush());
        }
        QFile filler(QDir(fullDisk ? disk->path() : plain.path()).filePath("filler"));
        std::unique_ptr<SqliteConnection> holder;
        if (fullDisk) {
            QVERIFY(fillTheDisk(filler));
        } else {
            holder = std::make_unique<SqliteConnection>(path);
            holder->run("PRAGMA locking_mode=EXCLUSIVE");
            holder->run("BEGIN EXCLUSIVE");
            if (theme == "sepia") // into the log, which only the holder has folded in so far
                holder->run("UPDATE preference SET value='sepia' WHERE key='theme'");
            holder->run("COMMIT"); // (the lock stays)
        }
        {
            PreferenceStore store(path);
            QCOMPARE(testsupport::postedNoticeKeys(), QStringList{fullDisk ? "storage_disk_full" : "storage_busy"});
            QCOMPARE(store.getString("theme"), std::optional<QString>(theme));
            QCOMPARE(memberNames(store, "verseNotes"), QStringList{"John-3-16"});
            store.setMember("verseNotes", "Ps-23-1", "\"while waiting\"");
            store.setString("theme", "light");
            QVERIFY(!store.flush());
            QCOMPARE(memberNames(store, "verseNotes"), (QStringList{"John-3-16", "Ps-23-1"}));
            if (fullDisk)
                QVERIFY(filler.remove());
            holder.reset();
            QVERIFY(store.flush());
            QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_saved_again"});
        }
        PreferenceStore reopened(path);
        QVERIFY(reopened.writesToFile());
        QCOMPARE(reopened.getString("theme"), std::optional<QString>("light"));
        QCOMPARE(memberNames(reopened, "verseNotes"), (QStringList{"John-3-16", "Ps-23-1"}));
    }

    // Two stores on one file (two instances of the application) never lose each other's changes nor
    // stop writing: where a key's log stands is read from the file, not from what one of them knew.
    void twoStoresOnOneFileKeepEachOthersChanges()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        PreferenceStore a(path);
        PreferenceStore b(path);
        a.setMember("verseMarkDates", "Gen-1-1", "1");
        QVERIFY(a.flush());
        b.setMember("verseMarkDates", "Gen-1-2", "2");
        QVERIFY(b.flush());
        a.setMember("verseMarkDates", "Gen-1-3", "3");
        QVERIFY(a.flush());
        a.setMember("verseMarkDates", "Gen-1-4", "4");
        a.setString("fontFamily", "Abyssinica SIL");
        QVERIFY(a.flush());
        b.replaceMembers("verseNotes", {{"Ruth-1-16", "\"b\""}});
        QVERIFY(b.flush());
        a.setMember("verseNotes", "John-3-16", "\"a\"");
        QVERIFY(a.flush());
        PreferenceStore reopened(path);
        QCOMPARE(memberNames(reopened, "verseMarkDates"), (QStringList{"Gen-1-1", "Gen-1-2", "Gen-1-3", "Gen-1-4"}));
        QCOMPARE(memberNames(reopened, "verseNotes"), (QStringList{"Ruth-1-16", "John-3-16"}));
        QCOMPARE(reopened.getString("fontFamily"), std::optional<QString>("Abyssinica SIL"));
    }

    // The same with two processes writing at once, each its marks, notes and a setting in turns.
    void twoProcessesWriteOneStore()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        PreferenceStore(path).setString("made", "before"); // both open a store that is there
        const int count = 120;
        QProcess first, second;
        first.start(qEnvironmentVariable("VELTRANE_STORE_WRITER"), {"marks", path, "A", QString::number(count)});
        second.start(qEnvironmentVariable("VELTRANE_STORE_WRITER"), {"marks", path, "B", QString::number(count)});
        for (QProcess *writer : {&first, &second}) {
            QVERIFY(writer->waitForFinished(120000));
            QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 0, writer->readAllStandardError());
            QCOMPARE(writer->readAllStandardOutput().count("written"), count);
        }
        PreferenceStore store(path);
        for (const char *key : {"verseMarkDates", "verseNotes"}) {
            const QStringList names = memberNames(store, key);
            QCOMPARE(names.size(), 2 * count);
            for (const char *prefix : {"A", "B"})
                for (int i = 0; i < count; ++i)
                    QVERIFY(names.contains(QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i)));
        }
        QCOMPARE(store.getInt("setting-A"), std::optional<qint64>(count - 1));
        QCOMPARE(store.getInt("setting-B"), std::optional<qint64>(count - 1));
    }

    // A fold of a long log reads it without the store's lock; a whole write of the key meanwhile (by
    // another instance, or by this one with a failed write after it) stands, and so does every change
    // logged after that.
    void aFoldNeverWritesOverAWholeWrite_data()
    {
        QTest::addColumn<bool>("otherInstance");
        QTest::newRow("another instance writes it whole") << true;
        QTest::newRow("this instance writes it whole, then a write fails") << false;
    }
    void aFoldNeverWritesOverAWholeWrite()
    {
        QFETCH(bool, otherInstance);
        QTemporaryDir dir;
        const QString path = storePath(dir);
        {
            PreferenceStore store(path);
            std::optional<PreferenceStore> other;
            if (otherInstance)
                other.emplace(path);
            PreferenceStore &whole = otherInstance ? *other : store;
            bool ran = false;
            PreferenceStore::setBeforeFoldWriteForTests([&] {
                if (std::exchange(ran, true))
                    return;
                whole.replaceMembers("verseNotes", {{"new", "2"}});
                QVERIFY(whole.flush());
                if (!otherInstance) { // a write that fails: a trigger of another program refuses it
                    SqliteConnection(path).run("CREATE TRIGGER refuse BEFORE INSERT ON preference"
                                               " BEGIN SELECT RAISE(ABORT, 'refused'); END");
                    whole.setString("refused", "x");
                    QVERIFY(!whole.flush());
                    SqliteConnection(path).run("DROP TRIGGER refuse");
                }
                whole.setMember("verseNotes", "newer", "3");
                QVERIFY(whole.flush());
            });
            const auto noHook = qScopeGuard([] { PreferenceStore::setBeforeFoldWriteForTests({}); });
            for (int i = 0; i < 2100; ++i) // a log long enough to be folded
                store.setMember("verseNotes", QStringLiteral("old-%1").arg(i), "1");
            QTRY_VERIFY(ran);
        } // the writer has finished
        PreferenceStore reopened(path);
        QCOMPARE(memberNames(reopened, "verseNotes"), (QStringList{"new", "newer"}));
        if (!otherInstance)
            QCOMPARE(reopened.getString("refused"), std::optional<QString>("x"));
    }

    // A page of a record's text damaged on the disk is told, and the key is read as far as it can be:
    // the changes logged over it are read, a copy of the file is kept, and no backup or sync takes
    // what could be read for the whole, until the key is written whole again.
    void aDamagedPageIsToldAndNeverTakenForTheWhole()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        {
            PreferenceStore store(path);
            store.replaceMembers("verseNotes", manyNotes(20000));
            store.setString("kept", "x");
            QVERIFY(store.flush());
        } // closed: the log folded into the file
        std::mt19937 random(7);
        QByteArray garbage(4096, '\0');
        for (char &c : garbage)
            c = char(random());
        QVERIFY(overwriteMiddlePage(path, garbage));
        PreferenceStore store(path);
        store.setMember("verseNotes", "John-3-16", "\"written after\"");
        QVERIFY(store.flush());
        QVERIFY(memberNames(store, "verseNotes").contains("John-3-16"));
        QVERIFY(store.isDamaged("verseNotes"));
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_entries_set_aside"});
        QVERIFY(QFileInfo::exists(path + ".damaged"));
        QVERIFY_THROWS_EXCEPTION(BackupService::DamagedRecords, BackupService::collect(store));
        QVERIFY_THROWS_EXCEPTION(BackupService::DamagedRecords, BackupService::syncHash(store));
        QCOMPARE(store.getString("kept"), std::optional<QString>("x"));
        // A restore writes it whole: it is the key again.
        store.replaceMembers("verseNotes", {{"Ruth-1-16", "\"restored\""}});
        QVERIFY(!store.isDamaged("verseNotes"));
        QCOMPARE(BackupService::collect(store).find("verseNotes") != nullptr, true);
        // It could not be written in place (that frees the damaged page): the rows that read went into a
        // new file, and every change reached it.
        store.setMember("verseNotes", "Rom-8-28", "\"after the restore\"");
        QVERIFY(store.flush());
        PreferenceStore reopened(path);
        QCOMPARE(memberNames(reopened, "verseNotes"), (QStringList{"Ruth-1-16", "Rom-8-28"}));
        QCOMPARE(reopened.getString("kept"), std::optional<QString>("x"));
        QVERIFY(!reopened.isDamaged("verseNotes"));
    }

    // A batch prepared elsewhere is made in one change, after which every reader sees it.
    void aBatchIsOneChange()
    {
        QTemporaryDir dir;
        PreferenceStore store(storePath(dir));
        store.setString("old", "x");
        store.setString("verseNotes", R"({"a":"1"})");
        PreferenceStore::Batch batch;
        batch.set("new", qint64(1));
        batch.set("verseNotes", QStringLiteral(R"({"b":"2","a":"3"})"));
        batch.remove("old");
        batch.set("nan", std::nan(""));
        QSignalSpy changed(&store, &PreferenceStore::changed);
        const quint64 records = store.recordsRevision();
        store.apply(std::move(batch));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString());
        QVERIFY(store.recordsRevision() > records);
        QCOMPARE(store.keys(), QStringList({"new", "verseNotes"}));
        QCOMPARE(store.getString("verseNotes"), std::optional<QString>(R"({"b":"2","a":"3"})"));
        QCOMPARE(store.keysChangedSince(0).size(), 3); // old, verseNotes, new
        // A reader that read one store knows by the revision whether what it read is still the store's:
        // another store never shows the same.
        const PreferenceStore other(QDir(dir.path()).filePath(QStringLiteral("other.sqlite")));
        QVERIFY(other.recordsRevision() != store.recordsRevision());
        QVERIFY(other.recordsRevision() != records);
    }

    void aDamagedDatabaseIsKeptAside()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        const QByteArray garbage = QByteArray("SQLite format 3") + QByteArray(4096, 'x');
        testsupport::writeFile(path, garbage);
        {
            PreferenceStore store(path);
            QVERIFY(store.loadProblem().contains(path + ".bak"));
            QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_file_set_aside"});
            QVERIFY(store.keys().isEmpty());
            store.setString("fresh", "value");
            QVERIFY(store.flush());
        }
        QCOMPARE(testsupport::readFile(path + ".bak"), garbage);
        {
            PreferenceStore again(path);
            QVERIFY(again.loadProblem().isEmpty());
            QCOMPARE(again.getString("fresh"), std::optional<QString>("value"));
        }
        // A second damaged file does not replace the first one kept aside.
        QVERIFY(QFile::remove(path));
        testsupport::writeFile(path, "not a database at all, and long enough to be looked at by SQLite");
        PreferenceStore third(path);
        QCOMPARE(testsupport::readFile(path + ".bak"), garbage);
        QVERIFY(QFileInfo::exists(path + ".bak.1"));
    }

    // A database of a newer format is read as far as it can be and left as it is.
    void aNewerDatabaseIsLeftAsItIs()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        {
            PreferenceStore store(path);
            store.setString("good", "kept");
        }
        {
            SqliteConnection db(path);
            db.run("PRAGMA user_version=7");
        }
        const QByteArray before = testsupport::readFile(path);
        PreferenceStore store(path);
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_newer_format"});
        QCOMPARE(store.getString("good"), std::optional<QString>("kept"));
        store.setString("fresh", "value");
        store.setMember("verseNotes", "a", "\"b\"");
        QCOMPARE(store.getString("verseNotes"), std::optional<QString>(R"({"a":"b"})"));
        QVERIFY(!store.flush());
        QCOMPARE(testsupport::readFile(path), before);
    }

    // A file of the earlier format beside the database is carried over once, record keys member by
    // member, and kept under another name.
    void theEarlierFileIsCarriedOverOnce()
    {
        QTemporaryDir dir;
        // (The notes' JSON text is written out of a raw string: a backslash there confuses moc.)
        const QByteArray notes = Json::dump(OJson(R"({"Ruth-1-16":"Where you go","John-3-16":"ሰላም"})"));
        const QByteArray content = R"({"format":"veltrane-preferences","version":1,"values":{
            "fontSize": {"t":"d","v":18.0},
            "index": {"t":"i","v":7},
            "verseNotes": {"t":"s","v":)" + notes + R"(},
            "markedVerses": {"t":"l","v":["Ruth-1-16","John-3-16"]}}})";
        testsupport::writeFile(legacyPath(dir), content);
        {
            PreferenceStore store(storePath(dir));
            QVERIFY2(store.loadProblem().isEmpty(), qPrintable(store.loadProblem()));
            QCOMPARE(store.getDouble("fontSize"), std::optional<double>(18.0));
            QCOMPARE(store.getInt("index"), std::optional<qint64>(7));
            QCOMPARE(memberNames(store, "verseNotes"), QStringList({"Ruth-1-16", "John-3-16"}));
            QCOMPARE(store.getString("verseNotes"), std::optional<QString>(R"({"Ruth-1-16":"Where you go","John-3-16":"ሰላም"})"));
            QCOMPARE(store.getStringList("markedVerses"), std::optional<QStringList>({"Ruth-1-16", "John-3-16"}));
            store.setInt("index", 8);
        }
        QVERIFY(!QFileInfo::exists(legacyPath(dir)));
        QCOMPARE(testsupport::readFile(legacyPath(dir) + ".carried-over"), content);
        QVERIFY(UserNotices::postedForTests().isEmpty());
        // An earlier file that turns up again is not read over the database.
        testsupport::writeFile(legacyPath(dir), content);
        PreferenceStore again(storePath(dir));
        QCOMPARE(again.getInt("index"), std::optional<qint64>(8));
        QCOMPARE(testsupport::readFile(legacyPath(dir)), content);
    }

    // The carry-over proves its copy before the earlier file goes: with room for the new database (but
    // not for it twice) everything is carried over; without room nothing is lost, the earlier file
    // stays, and a later start with room carries it over.
    void theCarryOverKeepsItsSourceUntilTheCopyIsWhole_data()
    {
        QTest::addColumn<double>("room"); // free space, against the size of the carried-over database
        QTest::newRow("room for one and a half") << 1.5;
        QTest::newRow("room for half") << 0.5;
    }
    void theCarryOverKeepsItsSourceUntilTheCopyIsWhole()
    {
        QFETCH(double, room);
        QByteArray content = R"({"format":"veltrane-preferences","version":1,"values":{"fontSize":{"t":"d","v":18.0},)";
        OJson notes = OJson::object();
        for (int i = 0; i < 20000; ++i)
            notes[QStringLiteral("Gen-%1-%2").arg(i / 100 + 1).arg(i % 100 + 1).toStdString()] = "a note that runs for a line or so";
        content += R"("verseNotes":{"t":"s","v":)" + Json::dump(OJson(Json::dump(notes).toStdString())) + "}}}";
        qint64 databaseSize = 0;
        {
            QTemporaryDir plain;
            testsupport::writeFile(legacyPath(plain), content);
            PreferenceStore(storePath(plain)).flush();
            databaseSize = QFileInfo(storePath(plain)).size();
        }
        testsupport::FullDisk disk(64 * 1024 * 1024);
        if (disk.way() != testsupport::FullDisk::Way::Tmpfs)
            QSKIP("no tmpfs can be mounted here");
        const QString folder = QDir(disk.path()).filePath("prefs");
        const QString store = QDir(folder).filePath(PreferenceStore::defaultFileName());
        const QString legacy = QDir(folder).filePath("preferences.json");
        testsupport::writeFile(legacy, content);
        QFile filler(QDir(disk.path()).filePath("filler"));
        QVERIFY(fillTheDisk(filler));
        QVERIFY(filler.resize(qMax<qint64>(0, filler.size() - qint64(room * double(databaseSize)))));
        const auto carriedOver = [&](const PreferenceStore &s) {
            return s.getDouble("fontSize") == std::optional<double>(18.0) && s.members("verseNotes").value_or(PreferenceStore::Members()).size() == 20000;
        };
        {
            PreferenceStore first(store);
            QVERIFY(carriedOver(first)); // read as it was, whatever was written
        }
        QVERIFY(!QFileInfo::exists(store + ".new"));
        if (room >= 1) {
            QVERIFY(!QFileInfo::exists(legacy));
            QVERIFY(QFileInfo::exists(legacy + ".carried-over"));
        } else {
            QCOMPARE(testsupport::readFile(legacy), content); // the source stays
            QVERIFY(!QFileInfo::exists(store));
            QVERIFY(filler.remove());
        }
        UserNotices::resetForTests();
        PreferenceStore later(store);
        QVERIFY(carriedOver(later));
        QVERIFY(later.writesToFile());
        QVERIFY(UserNotices::postedForTests().isEmpty());
    }

    // At the first start after an update the user's store, carrying over its earlier file, is opened on
    // a thread of its own while the window shows; it then serves the window's thread.
    void theUsersStoreOpensOffTheWindowsThread()
    {
        testsupport::TestFolders folders;
        const QString path = QDir(folders.appSupport()).filePath(PreferenceStore::defaultFileName());
        const QString legacy = PreferenceStore::legacyFilePath(path);
        testsupport::writeFile(legacy, R"({"format":"veltrane-preferences","version":1,"values":{"theme":{"t":"s","v":"dark"}}})");
        QVERIFY(PreferenceStore::instanceCarriesOver());
        std::unique_ptr<QThread> opening(QThread::create([home = QThread::currentThread()] { PreferenceStore::openInstanceFor(home); }));
        opening->start();
        QVERIFY(opening->wait(30000));
        QVERIFY(!PreferenceStore::instanceCarriesOver());
        PreferenceStore &store = PreferenceStore::instance();
        QCOMPARE(store.thread(), QThread::currentThread());
        QCOMPARE(store.getString("theme"), std::optional<QString>("dark"));
        store.setString("theme", "light"); // written by the writer after this turn of the window's thread
        std::optional<bool> written;
        store.whenWritten(this, [&written](bool ok) { written = ok; });
        QTRY_COMPARE(written, std::optional<bool>(true));
        PreferenceStore::resetInstanceForTests();
        QCOMPARE(PreferenceStore::instance().getString("theme"), std::optional<QString>("light"));
    }

    // A store's file holding what the store does not make (a view in the place of a table, a trigger
    // that runs without end, a missing table) is set aside as damage is, and the store starts afresh.
    void aStoreWithObjectsOfItsOwnIsSetAside_data()
    {
        QTest::addColumn<QByteArrayList>("sql");
        const QByteArray endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)";
        QTest::newRow("an endless view in the place of a table")
            << QByteArrayList{"DROP TABLE preference",
                              "CREATE VIEW preference AS " + endless + " SELECT 'k' AS key, 's' AS type, x AS value FROM c"};
        QTest::newRow("an endless trigger")
            << QByteArrayList{"CREATE TRIGGER endless BEFORE INSERT ON member_change BEGIN SELECT count(*) FROM (" + endless
                              + " SELECT x FROM c); END"};
        QTest::newRow("a table missing") << QByteArrayList{"DROP TABLE record"};
    }
    void aStoreWithObjectsOfItsOwnIsSetAside()
    {
        QFETCH(QByteArrayList, sql);
        QTemporaryDir dir;
        const QString path = storePath(dir);
        PreferenceStore(path).setString("kept", "x");
        {
            SqliteConnection db(path);
            for (const QByteArray &statement : sql)
                db.run(statement.constData());
        }
        PreferenceStore store(path);
        QVERIFY(!store.loadProblem().isEmpty());
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_file_set_aside"});
        QVERIFY(QFileInfo::exists(path + ".bak"));
        QVERIFY(store.keys().isEmpty());
        store.setMember("verseNotes", "John-3-16", "\"fresh\"");
        QVERIFY(store.flush());
    }

    // What stands in the database's place and is no file the store made (a folder, a link someone put
    // there) is set aside and told, and the store starts afresh; a link in the place of its log or
    // index goes. No target of a link is touched.
    void whatStandsInTheFilesPlaceIsSetAside_data()
    {
        QTest::addColumn<QString>("place"); // the suffix of the path made something else
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("notice");
        QTest::newRow("a folder") << "" << false << "storage_file_set_aside";
        QTest::newRow("a link") << "" << true << "storage_file_set_aside";
        QTest::newRow("a link as its log") << "-wal" << true << "";
        QTest::newRow("a link as its index") << "-shm" << true << "";
    }
    void whatStandsInTheFilesPlaceIsSetAside()
    {
        QFETCH(QString, place);
        QFETCH(bool, link);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        const QString path = storePath(dir);
        const QString target = QDir(dir.path()).filePath("someone-else");
        testsupport::writeFile(target, "someone else's file");
        if (!place.isEmpty())
            PreferenceStore(path).setString("kept", "x");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (link)
            QVERIFY(QFile::link(target, path + place));
        else
            QVERIFY(QDir().mkpath(path + place + "/inside"));
        {
            PreferenceStore store(path);
            QCOMPARE(testsupport::postedNoticeKeys(), notice.isEmpty() ? QStringList() : QStringList{notice});
            QVERIFY(store.writesToFile());
            if (!place.isEmpty())
                QCOMPARE(store.getString("kept"), std::optional<QString>("x"));
            store.setString("fresh", "y");
            QVERIFY(store.flush());
        }
        QCOMPARE(testsupport::readFile(target), QByteArray("someone else's file"));
        if (place.isEmpty())
            QVERIFY(QFileInfo(path + ".bak").isSymLink() == link);
        PreferenceStore again(path);
        QCOMPARE(again.getString("fresh"), std::optional<QString>("y"));
    }

    // A large whole write leaves no log as large beside the file: the store takes about its own room.
    void theLogIsEmptiedAfterALargeWrite()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        PreferenceStore store(path);
        // Some 10 MB.
        store.replaceMembers("verseNotes", manyNotes(100000, "\"a note of a verse that runs for a line, as a reader's notes often do\""));
        QTRY_VERIFY(store.writtenRevision() == store.revision());
        QTRY_VERIFY(QFileInfo(path + "-wal").size() < 1024 * 1024);
        QVERIFY(QFileInfo(path).size() > 2 * 1024 * 1024);
    }

    // Hostile earlier files: none crashes the store, a file is never lost, the good entries are used
    // where the file can be read at all, and the user is told once what happened.
    void hostileEarlierFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder where the file should be; "FIFO": a named pipe
        QTest::addColumn<QStringList>("keys");   // in use after the load
        QTest::addColumn<QString>("notice");     // the user notice's key
        QTest::addColumn<QString>("keptAs");     // the suffix the file is kept under, "" when left in place
        QTest::addColumn<bool>("inMemory");
        const QByteArray head = R"({"format":"veltrane-preferences","version":1,"values":{"good":{"t":"s","v":"kept"},)";
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("cut short") << head.left(head.size() - 1) << QStringList() << "storage_file_set_aside" << ".bak" << false;
        // A value no parser takes is set aside alone: every other is carried over.
        QTest::newRow("100000 deep, then another entry")
            << head + R"("deep":{"t":"l","v":)" + deep + R"(},"after":{"t":"b","v":true}}})" << QStringList({"after", "good"})
            << "storage_entries_set_aside" << ".carried-over" << false;
        QTest::newRow("not UTF-8") << head + "\"bad\":{\"t\":\"s\",\"v\":\"\xff\xfe\"},\"after\":{\"t\":\"b\",\"v\":true}}}"
                                   << QStringList({"after", "good"}) << "storage_entries_set_aside" << ".carried-over" << false;
        QTest::newRow("a number past a real's range")
            << head + R"("big":{"t":"d","v":1e400},"after":{"t":"b","v":true}}})" << QStringList({"after", "good"})
            << "storage_entries_set_aside" << ".carried-over" << false;
        QTest::newRow("empty file") << QByteArray(" ") << QStringList() << "storage_file_set_aside" << ".bak" << false;
        QTest::newRow("a list") << QByteArray("[1,2]") << QStringList() << "storage_file_set_aside" << ".bak" << false;
        QTest::newRow("values not an object") << QByteArray(R"({"values":"x"})") << QStringList() << "storage_file_set_aside"
                                              << ".bak" << false;
        QTest::newRow("entries of the wrong kind")
            << head + R"("huge":{"t":"i","v":18446744073709551616},"list":{"t":"l","v":[1]},"n":{"t":"i","v":-3}}})"
            << QStringList({"good", "n"}) << "storage_entries_set_aside" << ".carried-over" << false;
        QTest::newRow("a newer format")
            << QByteArray(R"({"format":"veltrane-preferences","version":2,"values":{"good":{"t":"s","v":"kept"},"new":{"t":"q","v":{}}}})")
            << QStringList{"good"} << "storage_newer_format" << "" << true;
        // What is no file at all is set aside as damage is, and the store starts afresh (a pipe would
        // block the start for ever).
        QTest::newRow("a folder in its place") << QByteArray() << QStringList() << "storage_file_set_aside" << ".bak" << false;
        QTest::newRow("a named pipe in its place") << QByteArray("FIFO") << QStringList() << "storage_file_set_aside" << ".bak" << false;
    }
    void hostileEarlierFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, keys);
        QFETCH(QString, notice);
        QFETCH(QString, keptAs);
        QFETCH(bool, inMemory);
        QTemporaryDir dir;
        const QString legacy = legacyPath(dir);
        const bool regular = !content.isEmpty() && content != "FIFO";
        if (content.isEmpty()) {
            QVERIFY(QDir().mkpath(legacy + "/inside"));
        } else if (!regular) {
            QVERIFY(QDir().mkpath(QFileInfo(legacy).path()));
            QCOMPARE(::mkfifo(QFile::encodeName(legacy).constData(), 0600), 0);
        } else {
            testsupport::writeFile(legacy, content);
        }
        {
            PreferenceStore store(storePath(dir));
            QCOMPARE(store.keys(), keys);
            QVERIFY(!store.loadProblem().isEmpty());
            QCOMPARE(testsupport::postedNoticeKeys(), QStringList{notice});
            if (!keptAs.isEmpty()) {
                if (regular)
                    QCOMPARE(testsupport::readFile(legacy + keptAs), content);
                else
                    QVERIFY(QFileInfo::exists(legacy + keptAs));
                QVERIFY(!QFileInfo::exists(legacy));
            } else if (!content.isEmpty()) {
                QCOMPARE(testsupport::readFile(legacy), content); // a newer program's file is not rewritten
            }
            store.setString("fresh", "value");
            QCOMPARE(store.flush(), !inMemory);
        }
        // Once kept aside, a file is not kept aside again at the next start.
        UserNotices::resetForTests();
        if (!inMemory) {
            PreferenceStore again(storePath(dir));
            QVERIFY2(again.loadProblem().isEmpty(), qPrintable(again.loadProblem()));
            QCOMPARE(again.getString("fresh"), std::optional<QString>("value"));
            QVERIFY(!QFileInfo::exists(legacy + keptAs + ".1"));
            QVERIFY(UserNotices::postedForTests().isEmpty());
        }
    }

    // A database that cannot be opened at all (a folder in the way) leaves the store working in
    // memory for the run.
    void anUnopenableDatabaseKeepsChangesInMemory()
    {
        QTemporaryDir dir;
        const QString blocker = QDir(dir.path()).filePath("blocked");
        testsupport::writeFile(blocker, "x");
        PreferenceStore store(QDir(blocker).filePath(PreferenceStore::defaultFileName()));
        QCOMPARE(testsupport::postedNoticeKeys(), QStringList{"storage_read_only"});
        store.setBool("a", true);
        store.setMember("verseColors", "k", "1");
        QVERIFY(!store.flush());
        QCOMPARE(store.getBool("a"), std::optional<bool>(true));
        QCOMPARE(store.getString("verseColors"), std::optional<QString>(R"({"k":1})"));
        QCOMPARE(testsupport::readFile(blocker), QByteArray("x"));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preferencestore.moc"
