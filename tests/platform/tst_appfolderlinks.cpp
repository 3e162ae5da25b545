// Whole-file writes in the application folder. Symbolic links planted there are never written
// through: a link in the place of a file the program writes is replaced by a file of its own, a
// folder on the way that is a link refuses the write, and whatever the links point to stays as it
// was. A write that does not fit on the disk leaves the old file as it was.

#include "FullDisk.h"
#include "TestSupport.h"
#include "db/StudyDatabase.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/SafeFiles.h"
#include "providers/MainProvider.h"
#include "services/AudioDownloadService.h"
#include "services/UserDataStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>

using testsupport::readFile;
using testsupport::writeFile;

class TestAppFolderLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;
    std::unique_ptr<QTemporaryDir> m_outside; // what the links point to

    QString inApp(const QString &relative) const { return QDir(Folders::appSupport()).filePath(relative); }
    QString outside(const QString &relative) const { return QDir(m_outside->path()).filePath(relative); }
    static void link(const QString &target, const QString &linkPath)
    {
        QDir().mkpath(QFileInfo(linkPath).absolutePath());
        QVERIFY(QFile::link(target, linkPath));
    }

private slots:
    void init()
    {
        m_folders = std::make_unique<testsupport::TestFolders>();
        m_outside = std::make_unique<QTemporaryDir>();
        PreferenceStore::resetInstanceForTests();
    }
    void cleanup()
    {
        PreferenceStore::resetInstanceForTests();
        m_outside.reset();
        m_folders.reset();
    }

    void wholeFileWrites_data()
    {
        QTest::addColumn<QString>("linkAt");   // below the application-support folder
        QTest::addColumn<QString>("written");  // the file written
        QTest::addColumn<bool>("writes");      // whether the write goes ahead (into a file of its own)
        QTest::newRow("a link in the file's place") << "keys.txt" << "keys.txt" << true;
        QTest::newRow("a link in the file's place, pointing nowhere") << "nowhere.txt" << "nowhere.txt" << true;
        QTest::newRow("a folder on the way") << "audio" << "audio/book/GEN_001.mp3" << false;
        QTest::newRow("a deeper folder on the way") << "audio/book" << "audio/book/GEN_001.mp3" << false;
    }

    void wholeFileWrites()
    {
        QFETCH(QString, linkAt);
        QFETCH(QString, written);
        QFETCH(bool, writes);
        const bool toFolder = linkAt != written;
        if (toFolder) {
            QDir().mkpath(outside("folder"));
            link(outside("folder"), inApp(linkAt));
        } else if (linkAt.startsWith("nowhere")) {
            link(outside("missing.txt"), inApp(linkAt));
        } else {
            writeFile(outside("victim.txt"), "precious");
            link(outside("victim.txt"), inApp(linkAt));
        }

        QString error;
        QCOMPARE(SafeFiles::writeWhole(inApp(written), "new", &error), writes);
        QFile part(inApp(written) + ".part");
        QCOMPARE(SafeFiles::openNew(part, &error), writes);
        if (writes) {
            QVERIFY(!QFileInfo(inApp(written)).isSymLink());
            QCOMPARE(readFile(inApp(written)), QByteArray("new"));
        } else {
            QVERIFY2(error.contains("symbolic link"), qPrintable(error));
        }
        // What the link pointed to is untouched.
        if (toFolder)
            QVERIFY(QDir(outside("folder")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        else if (linkAt.startsWith("nowhere"))
            QVERIFY(!QFileInfo::exists(outside("missing.txt")));
        else
            QCOMPARE(readFile(outside("victim.txt")), QByteArray("precious"));
    }

    // Into room for 8 KiB, beside an old file of one page: the write fits or it fails with the
    // system's reason, the old file unchanged and nothing left beside it. 12,000 bytes fit in a write
    // buffer, so a buffered write would only meet the full disk when it is flushed. Both ways of
    // filling a disk.
    void wholeFileWriteOnAFullDisk_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fits");
        using Way = testsupport::FullDisk::Way;
        for (const auto &[way, name] : {std::pair(Way::Tmpfs, "tmpfs"), std::pair(Way::FileSizeLimit, "file size limit")}) {
            QTest::addRow("%s, fits", name) << int(way) << 4'000 << true;
            QTest::addRow("%s, too large", name) << int(way) << 12'000 << false;
            QTest::addRow("%s, far too large", name) << int(way) << 100'000 << false;
        }
    }
    void wholeFileWriteOnAFullDisk()
    {
        QFETCH(int, way);
        QFETCH(int, size);
        QFETCH(bool, fits);
        const QByteArray old = "the good file";
        const QByteArray bytes(size, 'x');
        {
            testsupport::FullDisk disk(8 * 1024, testsupport::FullDisk::Way(way));
            const QString path = QDir(disk.path()).filePath(QStringLiteral("store.json"));
            writeFile(path, old);

            QString error;
            QCOMPARE(SafeFiles::writeWhole(path, bytes, &error), fits);
            QCOMPARE(error, fits ? QString() : disk.reason());
            QCOMPARE(readFile(path), fits ? bytes : old);
            QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"store.json"}));
        }
        // The fixture has undone what it did: the same write fits anywhere else.
        QVERIFY(SafeFiles::writeWhole(inApp(QStringLiteral("store.json")), bytes));
    }

    void removingNeverFollowsALink()
    {
        QDir().mkpath(outside("folder"));
        writeFile(outside("folder/kept.txt"), "kept");
        QDir().mkpath(inApp("damaged.sqlite"));
        link(outside("folder"), inApp("damaged.sqlite/inside"));
        QVERIFY(SafeFiles::removePath(inApp("damaged.sqlite")));
        QVERIFY(!QFileInfo::exists(inApp("damaged.sqlite")));
        QCOMPARE(readFile(outside("folder/kept.txt")), QByteArray("kept"));
    }

    void preferencesFileLinkIsReplaced()
    {
        writeFile(outside("other.json"), "someone else's file");
        link(outside("other.json"), inApp(PreferenceStore::defaultFileName()));
        PreferenceStore::instance().setString("a", "b");
        QVERIFY(PreferenceStore::instance().flush());
        QCOMPARE(readFile(outside("other.json")), QByteArray("someone else's file"));
        QVERIFY(!QFileInfo(inApp(PreferenceStore::defaultFileName())).isSymLink());
        PreferenceStore::resetInstanceForTests();
        QCOMPARE(PreferenceStore::instance().getString("a"), std::optional<QString>("b"));
    }

    void keptAsideFolderLinkRefusesTheCopy()
    {
        QDir().mkpath(outside("folder"));
        link(outside("folder"), inApp(UserDataStore::keptAsideFolderName()));
        PreferenceStore::instance().setInt("markedVerses", 5); // unreadable: kept aside before it is written
        testsupport::LogCapture log;
        MainProvider provider(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(provider.reloadUserData());
        provider.marks().markVerse("Genesis-1-1", 0xFF00FF00);
        QVERIFY(QDir(outside("folder")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QCOMPARE(PreferenceStore::instance().getInt("markedVerses"), 5); // not overwritten either
        QVERIFY(log.contains("symbolic link"));
    }

    void studyDatabaseLinkIsNotOpened()
    {
        const QString other = outside("other.sqlite");
        writeFile(other, "");
        link(other, StudyDatabase::defaultPath());
        QVERIFY_THROWS_EXCEPTION(AppError, testsupport::waitFor(StudyDatabase::open(StudyDatabase::defaultPath())));
        QCOMPARE(QFileInfo(other).size(), 0);
    }

    void audioFolderLinkRefusesTheDownload()
    {
        QDir().mkpath(outside("folder"));
        link(outside("folder"), inApp("audio"));
        AudioDownloadService downloads;
        QVERIFY_THROWS_EXCEPTION(AppError, testsupport::waitFor(downloads.downloadBook(AudioVersion::wordproject, "Ruth", "en")));
        QVERIFY(QDir(outside("folder")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

VELTRANE_TEST_MAIN(TestAppFolderLinks)
#include "tst_appfolderlinks.moc"
