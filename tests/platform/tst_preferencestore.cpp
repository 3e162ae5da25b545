// The preference store keeps types across restarts, stores the last value set, and never loses a
// file it cannot read.

#include "TestSupport.h"
#include "platform/PreferenceStore.h"
#include "platform/UserNotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest/QtTest>

using Value = PreferenceStore::Value;
Q_DECLARE_METATYPE(PreferenceStore::Value)

class TestPreferenceStore : public QObject
{
    Q_OBJECT
private:
    QString storePath(const QTemporaryDir &dir) const { return QDir(dir.path()).filePath("prefs/preferences.json"); }

private slots:
    void valuesKeepTheirTypeAcrossInstances_data()
    {
        QTest::addColumn<Value>("value");
        QTest::newRow("text") << Value(QStringLiteral("ሰላም — \"quoted\"\n"));
        QTest::newRow("empty text") << Value(QString());
        QTest::newRow("colour 0xFFFFFFFF") << Value(qint64(0xFFFFFFFFLL));
        QTest::newRow("large integer") << Value(qint64(1LL << 53) + 1);
        QTest::newRow("negative integer") << Value(qint64(-42));
        QTest::newRow("real with no fraction") << Value(1.0);
        QTest::newRow("real") << Value(0.1);
        QTest::newRow("boolean") << Value(false);
        QTest::newRow("text list") << Value(QStringList{"a", "", "ሀ-1"});
        QTest::newRow("empty list") << Value(QStringList{});
    }
    void valuesKeepTheirTypeAcrossInstances()
    {
        QFETCH(Value, value);
        QTemporaryDir dir;
        {
            PreferenceStore store(storePath(dir));
            store.setValue("key", value);
        } // destruction flushes
        PreferenceStore reopened(storePath(dir));
        QVERIFY(reopened.loadProblem().isEmpty());
        const auto read = reopened.value("key");
        QVERIFY(read.has_value());
        QCOMPARE(read->index(), value.index());
        QVERIFY(*read == value);
    }

    void gettersGiveOnlyTheirType()
    {
        QTemporaryDir dir;
        PreferenceStore store(storePath(dir));
        store.setInt("n", 3);
        store.setString("s", "3");
        QCOMPARE(store.getInt("n"), std::optional<qint64>(3));
        QVERIFY(!store.getDouble("n"));
        QVERIFY(!store.getString("n"));
        QVERIFY(!store.getInt("s"));
        QVERIFY(!store.getBool("missing"));
        QCOMPARE(store.keys(), QStringList({"n", "s"}));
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
            QCoreApplication::processEvents(); // the scheduled write runs
            PreferenceStore reader(storePath(dir));
            QCOMPARE(reader.getInt("counter"), std::optional<qint64>(49));
            QVERIFY(!reader.contains("gone"));
        }
    }

    void damagedFileIsKeptAside()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        const QByteArray garbage = "{\"values\": {\"a\": tru";
        testsupport::writeFile(path, garbage);

        {
            PreferenceStore store(path);
            QVERIFY(!store.loadProblem().isEmpty());
            QVERIFY(store.loadProblem().contains(path + ".bak"));
            QVERIFY(store.keys().isEmpty());
            store.setString("fresh", "value");
            QVERIFY(store.flush());
        }
        QCOMPARE(testsupport::readFile(path + ".bak"), garbage);

        // A second damaged file does not replace the first one kept aside.
        testsupport::writeFile(path, "not json");
        PreferenceStore again(path);
        QCOMPARE(testsupport::readFile(path + ".bak"), garbage);
        QCOMPARE(testsupport::readFile(path + ".bak.1"), QByteArray("not json"));
    }

    void badEntriesAreSkippedAndTheFileCopied()
    {
        QTemporaryDir dir;
        const QString path = storePath(dir);
        const QByteArray content = R"({"format":"veltrane-preferences","version":1,"values":{
            "good": {"t":"s","v":"kept"},
            "wrongType": {"t":"l","v":5},
            "unknownLetter": {"t":"x","v":1},
            "number": {"t":"i","v":7}}})";
        testsupport::writeFile(path, content);
        PreferenceStore store(path);
        QCOMPARE(store.getString("good"), std::optional<QString>("kept"));
        QCOMPARE(store.getInt("number"), std::optional<qint64>(7));
        QVERIFY(!store.contains("wrongType"));
        QVERIFY(store.loadProblem().contains("wrongType"));
        QCOMPARE(testsupport::readFile(path + ".bak"), content);
    }

    // Hostile stored files: none crashes the store, a file is never lost, the good entries stay in
    // use where the file can be read at all, and the user is told once what happened.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder where the file should be
        QTest::addColumn<QStringList>("keys");   // in use after the load
        QTest::addColumn<QString>("notice");     // the user notice's key
        QTest::addColumn<QString>("backup");     // "moved", "copied" or "none"
        QTest::addColumn<bool>("readOnly");
        const QByteArray head = R"({"format":"veltrane-preferences","version":1,"values":{"good":{"t":"s","v":"kept"},)";
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("cut short") << head.left(head.size() - 1) << QStringList() << "storage_file_set_aside" << "moved" << false;
        QTest::newRow("100000 deep, then another entry")
            << head + R"("deep":{"t":"l","v":)" + deep + R"(},"after":{"t":"b","v":true}}})" << QStringList()
            << "storage_file_set_aside" << "moved" << false;
        QTest::newRow("not UTF-8") << head + "\"bad\":{\"t\":\"s\",\"v\":\"\xff\xfe\"}}}" << QStringList()
                                   << "storage_file_set_aside" << "moved" << false;
        QTest::newRow("empty file") << QByteArray(" ") << QStringList() << "storage_file_set_aside" << "moved" << false;
        QTest::newRow("a list") << QByteArray("[1,2]") << QStringList() << "storage_file_set_aside" << "moved" << false;
        QTest::newRow("values not an object") << QByteArray(R"({"values":"x"})") << QStringList() << "storage_file_set_aside"
                                              << "moved" << false;
        QTest::newRow("entries of the wrong kind")
            << head + R"("huge":{"t":"i","v":18446744073709551616},"list":{"t":"l","v":[1]},"n":{"t":"i","v":-3}}})"
            << QStringList({"good", "n"}) << "storage_entries_set_aside" << "copied" << false;
        QTest::newRow("a newer format")
            << QByteArray(R"({"format":"veltrane-preferences","version":2,"values":{"good":{"t":"s","v":"kept"},"new":{"t":"q","v":{}}}})")
            << QStringList{"good"} << "storage_newer_format" << "none" << true;
        QTest::newRow("a folder in its place") << QByteArray() << QStringList() << "storage_read_only" << "none" << true;
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, keys);
        QFETCH(QString, notice);
        QFETCH(QString, backup);
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        const QString path = storePath(dir);
        if (content.isEmpty())
            QVERIFY(QDir().mkpath(path + "/inside"));
        else
            testsupport::writeFile(path, content);
        UserNotices::resetForTests();
        {
            PreferenceStore store(path);
            QCOMPARE(store.keys(), keys);
            QVERIFY(!store.loadProblem().isEmpty());
            QCOMPARE(testsupport::postedNoticeKeys(), QStringList{notice});
            QCOMPARE(QFileInfo::exists(path + ".bak"), backup != "none");
            if (backup != "none")
                QCOMPARE(testsupport::readFile(path + ".bak"), content);
            QCOMPARE(QFileInfo(path).exists(), backup != "moved");

            store.setString("fresh", "value");
            QCOMPARE(store.flush(), !readOnly);
            if (readOnly && !content.isEmpty())
                QCOMPARE(testsupport::readFile(path), content); // a newer program's file is not rewritten
        }
        // Once kept aside, a file is not kept aside again at the next start.
        UserNotices::resetForTests();
        if (!readOnly) {
            PreferenceStore again(path);
            QVERIFY2(again.loadProblem().isEmpty(), qPrintable(again.loadProblem()));
            QCOMPARE(again.getString("fresh"), std::optional<QString>("value"));
            QVERIFY(!QFileInfo::exists(path + ".bak.1"));
            QVERIFY(UserNotices::postedForTests().isEmpty());
        }
        UserNotices::resetForTests();
    }

    void aFailedWriteIsToldOnce()
    {
        QTemporaryDir dir;
        const QString blocker = QDir(dir.path()).filePath("blocked");
        testsupport::writeFile(blocker, "x");
        UserNotices::resetForTests();
        PreferenceStore store(QDir(blocker).filePath("preferences.json"));
        store.setBool("a", true);
        QVERIFY(!store.flush());
        store.setBool("b", true);
        QVERIFY(!store.flush());
        const QList<UserNotice> told = UserNotices::postedForTests();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().key, QStringLiteral("storage_write_failed"));
        QCOMPARE(told.first().params, (QList<std::pair<QString, QString>>{{"folder", QDir::toNativeSeparators(blocker)}}));
        UserNotices::resetForTests();
    }

    void failedWriteKeepsTheChangeInMemory()
    {
        QTemporaryDir dir;
        // A plain file where the store's folder should be makes every write fail.
        const QString blocker = QDir(dir.path()).filePath("blocked");
        testsupport::writeFile(blocker, "x");
        const QString path = QDir(blocker).filePath("preferences.json");
        PreferenceStore store(path);
        QSignalSpy failed(&store, &PreferenceStore::writeFailed);
        store.setBool("flag", true);
        QVERIFY(!store.flush());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(store.getBool("flag"), std::optional<bool>(true));
    }

    void replaceAllSwapsTheContent()
    {
        QTemporaryDir dir;
        PreferenceStore store(storePath(dir));
        store.setString("old", "x");
        QSignalSpy changed(&store, &PreferenceStore::changed);
        store.replaceAll({{"new", Value(qint64(1))}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString());
        QCOMPARE(store.keys(), QStringList{"new"});
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preferencestore.moc"
