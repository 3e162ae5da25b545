// The commentary services: the import of the commentary file into the study database (in one
// transaction, once, with progress) and the answers from the file when the database cannot be opened;
// a missing or damaged file; the full file downloaded from the local server; portraits and source links.

#include "LocalServer.h"
#include "TestSupport.h"
#include "db/StudyDatabase.h"
#include "platform/AppError.h"
#include "platform/Sqlite.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/DownloadService.h"
#include "utils/BoundedText.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest/QtTest>
#include <sqlite3.h>

using testsupport::LogCapture;

namespace {
const QString commentaryReleaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

QString commentaryPath()
{
    return DownloadService::localPath(CommentaryService::fileName());
}

void installCommentaryFile(const QByteArray &bytes)
{
    testsupport::writeFile(commentaryPath(), bytes);
}

QByteArray commentaryFixture()
{
    return testsupport::readFile(testsupport::testDataPath(QStringLiteral("study/commentaries.json")));
}

// count quotations spread over the verses of John 1.
QByteArray generatedCommentaries(int count)
{
    QByteArray json = "{";
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 0)
            json += QByteArray(i ? "]," : "") + "\"John 1:" + QByteArray::number(i / 10 + 1) + "\": [";
        else
            json += ",";
        json += "{\"author\": \"Writer " + QByteArray::number(i) + "\", \"quote\": \"Quotation " + QByteArray::number(i)
            + "\", \"source\": \"Work\"}";
    }
    return json + "]}";
}

bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

qint64 storedQuotations()
{
    const std::shared_ptr<StudyDatabase> database = testsupport::waitFor(StudyDatabase::shared());
    return database ? testsupport::waitFor(database->commentaryCount()) : -1;
}

QStringList authorsOf(const QList<CommentaryEntry> &entries)
{
    QStringList authors;
    for (const CommentaryEntry &entry : entries)
        authors << entry.author;
    return authors;
}

QString lookupFailure(const QString &book, int chapter, int verse)
{
    try {
        testsupport::waitFor(CommentaryService::getCommentariesFor(book, chapter, verse));
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

void resetCommentaryServices()
{
    CommentaryService::resetForTests();
    CommentaryAuthorService::resetForTests();
    StudyDatabase::resetSharedForTests();
    DownloadService::resetForTests();
}
} // namespace

class TestCommentary : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;

    // The study database cannot be opened: study.sqlite was made by a newer version of the program.
    static void breakStudyDatabase() { QVERIFY(runSql(StudyDatabase::defaultPath(), "PRAGMA user_version = 2")); }

private slots:
    void init()
    {
        resetCommentaryServices();
        m_folders = std::make_unique<testsupport::TestFolders>();
    }
    void cleanup()
    {
        resetCommentaryServices();
        m_folders.reset();
        qunsetenv("VELTRANE_RELEASE_ASSET_BASE");
    }

    void lookups_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QStringList>("authors");
        for (const bool withDatabase : {true, false}) {
            const char *from = withDatabase ? "database" : "file";
            QTest::addRow("%s: John 3:16 in file order, non-objects skipped", from)
                << withDatabase << "John" << 3 << 16 << QStringList{"Augustine of Hippo", "John Chrysostom", "7"};
            QTest::addRow("%s: a book of two words", from)
                << withDatabase << "1 Corinthians" << 13 << 4 << QStringList{"Ambrosiaster", " Bede "};
            QTest::addRow("%s: the book compared exactly", from) << withDatabase << "john" << 3 << 16 << QStringList();
            QTest::addRow("%s: a verse without quotations", from) << withDatabase << "John" << 3 << 17 << QStringList();
            QTest::addRow("%s: a value that is not an array", from) << withDatabase << "Mark" << 1 << 1 << QStringList();
        }
        // Imported, a chapter that is not a number reads 0; the file's keys are only ever looked up as written.
        QTest::addRow("database: chapter not a number") << true << "Genesis" << 0 << 1 << QStringList{"Basil of Caesarea"};
        QTest::addRow("file: chapter not a number") << false << "Genesis" << 0 << 1 << QStringList();
    }

    void lookups()
    {
        QFETCH(bool, withDatabase);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QStringList, authors);
        installCommentaryFile(commentaryFixture());
        if (!withDatabase)
            breakStudyDatabase();
        const QList<CommentaryEntry> entries = testsupport::waitFor(CommentaryService::getCommentariesFor(book, chapter, verse));
        QCOMPARE(authorsOf(entries), authors);
        if (withDatabase)
            QCOMPARE(storedQuotations(), 6); // the keys of one word, without ":" or ending in a blank are skipped
        else
            QCOMPARE(testsupport::waitFor(StudyDatabase::shared()), std::shared_ptr<StudyDatabase>());
    }

    void entriesKeepTheirTexts_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("database") << true;
        QTest::newRow("file") << false;
    }

    void entriesKeepTheirTexts()
    {
        QFETCH(bool, withDatabase);
        installCommentaryFile(commentaryFixture());
        if (!withDatabase)
            breakStudyDatabase();
        const QList<CommentaryEntry> john = testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16));
        QCOMPARE(john.size(), 3);
        QCOMPARE(john.at(1).source, QString("Homilies on John 27 (https://www.newadvent.org/fathers/240127.htm)"));
        QCOMPARE(john.at(2), (CommentaryEntry{"7", "A number as author.", ""}));
        const QList<CommentaryEntry> corinthians = testsupport::waitFor(CommentaryService::getCommentariesFor("1 Corinthians", 13, 4));
        QCOMPARE(corinthians.at(0), (CommentaryEntry{"Ambrosiaster", "Love is patient, \"kind\" and long-suffering.", ""}));
        QCOMPARE(corinthians.at(0).toVariantMap().value("quote").toString(), corinthians.at(0).quote);
    }

    void boundedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bounded");
        const QString run = QString(BoundedText::maxUnbrokenRun, u'a');
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << "Love is patient." << "Love is patient.";
        QTest::newRow("a run at the bound") << run + " b" << run + " b";
        QTest::newRow("a run over the bound, then more") << run + "aa bc" << run + ellipsis + " bc";
        QTest::newRow("an Ethiopic word space breaks a run") << run + "\u1361" + run << run + "\u1361" + run;
        QTest::newRow("no surrogate pair split")
            << QString(BoundedText::maxUnbrokenRun - 1, u'a') + "\U0001F600b" << QString(BoundedText::maxUnbrokenRun - 1, u'a') + ellipsis;
        const QString prose = QStringLiteral("word ").repeated(BoundedText::maxLength / 5 + 10);
        QTest::newRow("too long") << prose << prose.left(BoundedText::maxLength) + ellipsis;
    }

    void boundedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, bounded);
        QCOMPARE(BoundedText::bounded(text), bounded);
        const std::optional<std::string> utf8 = BoundedText::boundedUtf8(text.toStdString());
        QCOMPARE(utf8.has_value(), bounded != text);
        if (utf8)
            QCOMPARE(QString::fromStdString(*utf8), bounded);
    }

    // One quotation without a place to break a line held the window for minutes while it was laid out;
    // read from the file, it is cut to a length that lays out at once.
    void overlongQuotationsAreCut_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("database") << true;
        QTest::newRow("file") << false;
    }

    void overlongQuotationsAreCut()
    {
        QFETCH(bool, withDatabase);
        const QByteArray solid(1024 * 1024, 'x');
        const QByteArray prose = QByteArray("word ").repeated(40000); // 200,000 characters
        installCommentaryFile("{\"John 3:16\": [{\"author\": \"A\", \"quote\": \"" + solid + "\"},"
                              " {\"author\": \"B\", \"quote\": \"" + prose + "\"},"
                              " {\"author\": \"C\", \"quote\": \"Love is patient.\"}]}");
        if (!withDatabase)
            breakStudyDatabase();
        const QList<CommentaryEntry> entries = testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16));
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).quote, QString(BoundedText::maxUnbrokenRun, u'x') + QChar(0x2026));
        QCOMPARE(entries.at(1).quote.size(), BoundedText::maxLength + 1);
        QVERIFY(entries.at(1).quote.endsWith(QChar(0x2026)));
        QCOMPARE(entries.at(2).quote, QStringLiteral("Love is patient."));
    }

    void missingFileThenDownloaded()
    {
        QCOMPARE(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16)), QList<CommentaryEntry>());
        QCOMPARE(storedQuotations(), 0);
        installCommentaryFile(commentaryFixture());
        QCOMPARE(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16)).size(), 3);
        QCOMPARE(storedQuotations(), 6);
    }

    void damagedFileRemoved_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logLine");
        for (const bool withDatabase : {true, false}) {
            const char *from = withDatabase ? "database" : "file";
            const QString logLine = withDatabase ? "Commentary JSON decode failed, discarding cached file: "
                                                 : "Commentary JSON parse failed, discarding cached file: ";
            QTest::addRow("%s: an array", from) << withDatabase << QByteArray("[{\"author\": \"A\"}]") << logLine;
            QTest::addRow("%s: broken off", from) << withDatabase << commentaryFixture().left(300) << logLine;
        }
    }

    void damagedFileRemoved()
    {
        QFETCH(bool, withDatabase);
        QFETCH(QByteArray, content);
        QFETCH(QString, logLine);
        installCommentaryFile(content);
        if (!withDatabase)
            breakStudyDatabase();
        LogCapture log;
        QCOMPARE(lookupFailure("John", 3, 16), CommentaryService::damagedMessage());
        QVERIFY(log.contains(logLine));
        QVERIFY(!DownloadService::isDownloaded(CommentaryService::fileName()));
        if (withDatabase)
            QCOMPARE(storedQuotations(), 0);
        // Then the file counts as missing, until it is downloaded again.
        QCOMPARE(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16)), QList<CommentaryEntry>());
        installCommentaryFile(commentaryFixture());
        QCOMPARE(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16)).size(), 3);
    }

    void failedImportStoresNothing()
    {
        installCommentaryFile(generatedCommentaries(2000));
        testsupport::waitFor(StudyDatabase::open(StudyDatabase::defaultPath())); // the schema, for the trigger
        QVERIFY(runSql(StudyDatabase::defaultPath(),
                       "CREATE TRIGGER refuse_1500th BEFORE INSERT ON Commentary "
                       "WHEN (SELECT count(*) FROM Commentary) = 1499 BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
        QVERIFY(lookupFailure("John", 1, 1).contains("the disk is full"));
        QCOMPARE(storedQuotations(), 0);
        QVERIFY(DownloadService::isDownloaded(CommentaryService::fileName()));

        QVERIFY(runSql(StudyDatabase::defaultPath(), "DROP TRIGGER refuse_1500th"));
        QCOMPARE(authorsOf(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 1, 200))).last(), QString("Writer 1999"));
        QCOMPARE(storedQuotations(), 2000);
    }

    // An import that finds the study database unable to serve (a trigger of the file's own that never
    // ends) answers from the file; the database is set aside and the next lookup imports into a new one.
    void importFindingADamagedDatabaseAnswersFromTheFile()
    {
        installCommentaryFile(commentaryFixture());
        testsupport::waitFor(StudyDatabase::open(StudyDatabase::defaultPath())); // the schema, for the trigger
        QVERIFY(runSql(StudyDatabase::defaultPath(),
                       "CREATE VIEW endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r;"
                       "CREATE TRIGGER hang BEFORE INSERT ON Commentary BEGIN SELECT n FROM endless WHERE n < 0; END"));
        SqliteConnection::setStepLimitForTests(1'000'000);
        const auto restore = qScopeGuard([] { SqliteConnection::setStepLimitForTests(0); });
        LogCapture log;
        const QStringList authors{"Augustine of Hippo", "John Chrysostom", "7"};
        QCOMPARE(authorsOf(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16))), authors);
        QVERIFY(log.contains("Commentary import failed, answering from the file: "));
        QVERIFY(QFileInfo::exists(StudyDatabase::defaultPath() + ".bak"));
        QCOMPARE(authorsOf(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16))), authors);
        QCOMPARE(storedQuotations(), 6);
    }

    void overlappingLookupsImportOnce()
    {
        installCommentaryFile(generatedCommentaries(2500));
        QList<double> shares;
        CommentaryImportProgress *progress = CommentaryImportProgress::instance();
        QObject context;
        connect(progress, &CommentaryImportProgress::changed, &context, [&] {
            if (progress->running())
                shares << progress->share();
        });
        auto first = CommentaryService::getCommentariesFor("John", 1, 1);
        auto second = CommentaryService::getCommentariesFor("John", 1, 250);
        QCOMPARE(testsupport::waitFor(std::move(first)).size(), 10);
        QCOMPARE(authorsOf(testsupport::waitFor(std::move(second))).first(), QString("Writer 2490"));
        QCOMPARE(storedQuotations(), 2500);
        // A start, then the share walked after 1000 and 2000 quotations; done at the end.
        QCOMPARE(shares.size(), 3);
        QCOMPARE(shares.first(), 0.0);
        QVERIFY(shares.at(1) > 0.3 && shares.at(1) < shares.at(2) && shares.at(2) < 1);
        QVERIFY(!progress->running());
    }

    void fullFileFromTheLocalServer()
    {
        const QString serverFiles = qEnvironmentVariable("VELTRANE_SERVER_FILES");
        if (!QFile::exists(serverFiles + "/" + commentaryReleaseFolder + CommentaryService::fileName()))
            QSKIP("the data step did not make the commentary file");
        testsupport::LocalServer server(serverFiles);
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
        testsupport::waitFor(DownloadService::ensureFile(CommentaryService::fileName()), std::chrono::seconds(120));
        const QList<CommentaryEntry> imported = testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16), std::chrono::seconds(120));
        if (QFileInfo(commentaryPath()).size() < 1'000'000)
            QSKIP("the data step served its small sample");
        QCOMPARE(imported.size(), 12);
        QCOMPARE(imported.first().author, QString("Augustine of Hippo"));

        // The same quotations in the same order from the file when the database cannot be opened.
        CommentaryService::resetForTests();
        StudyDatabase::resetSharedForTests();
        breakStudyDatabase();
        QCOMPARE(testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16), std::chrono::seconds(120)), imported);
    }

    void portraitCells_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("row"); // -1: no portrait
        QTest::addColumn<int>("column");
        QTest::newRow("first") << "Ambrose of Milan" << 0 << 0;
        QTest::newRow("blanks and capitals") << "  AUGUSTINE of Hippo " << 0 << 2;
        QTest::newRow("last") << "theodoret of cyrus" << 3 << 3;
        QTest::newRow("row 2") << "Gregory the Dialogist" << 2 << 0;
        QTest::newRow("not in the table") << "Basil of Caesarea" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }

    void portraitCells()
    {
        QFETCH(QString, author);
        QFETCH(int, row);
        QFETCH(int, column);
        const std::optional<CommentaryAuthorPortrait> cell = CommentaryAuthorService::portraitFor(author);
        if (row < 0)
            QVERIFY(!cell);
        else
            QCOMPARE(cell, (CommentaryAuthorPortrait{row, column}));
    }

    void sourceLinks_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("link");  // empty: none
        QTest::addColumn<QString>("query"); // the archive search's decoded query
        QTest::newRow("address before )") << "A" << "Homily (https://example.org/works/1.htm) more"
                                          << "https://example.org/works/1.htm" << "";
        QTest::newRow("address before ]") << "A" << "[http://example.org/a]" << "http://example.org/a" << "";
        QTest::newRow("address before a no-break space") << "A" << QString("https://example.org/b\u00a0x") << "https://example.org/b" << "";
        QTest::newRow("user information refused") << "A" << "https://user:secret@example.org/" << "" << "";
        QTest::newRow("no host") << "A" << "see https:///path" << "" << "";
        QTest::newRow("not strict") << "A" << "Homily https://exa%zzmple.org/1" << "" << "";
        QTest::newRow("plain source and author") << " A B " << " Homily 3 " << "https://archive.org/search"
                                                 << "\"Homily 3\" \"A B\"";
        QTest::newRow("plain source, no author") << "  " << "Homily 3" << "https://archive.org/search" << "\"Homily 3\"";
        QTest::newRow("& and # stay in the query") << "A" << "Letters & Sermons #4 + more" << "https://archive.org/search"
                                                  << "\"Letters & Sermons #4 + more\" \"A\"";
        QTest::newRow("a javascript address is not an address") << "A" << "javascript:alert(1)" << "https://archive.org/search"
                                                                << "\"javascript:alert(1)\" \"A\"";
        QTest::newRow("empty source") << "A" << "   " << "" << "";
    }

    void sourceLinks()
    {
        QFETCH(QString, author);
        QFETCH(QString, source);
        QFETCH(QString, link);
        QFETCH(QString, query);
        const QUrl url = CommentaryAuthorService::sourceUri(author, source);
        if (link.isEmpty()) {
            QVERIFY2(url.isEmpty(), qPrintable(url.toString()));
            return;
        }
        QCOMPARE(url.toString(QUrl::RemoveQuery), link);
        if (!query.isEmpty()) {
            const QUrlQuery items(url);
            QCOMPARE(items.queryItems(QUrl::FullyDecoded).size(), 1);
            QCOMPARE(items.queryItemValue("query", QUrl::FullyDecoded), query);
        }
    }

    void portraitPathSharedAndRetried()
    {
        QTemporaryDir files;
        testsupport::LocalServer server(files.path());
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
        DownloadService::setTimingForTests(std::chrono::milliseconds(1), std::chrono::milliseconds(0));
        // Not on the host: none, and not remembered.
        QCOMPARE(testsupport::waitFor(CommentaryAuthorService::portraitPath()), std::optional<QString>());
        QCOMPARE(CommentaryAuthorService::portraitFileFromPath(std::nullopt), QUrl());
        const QString target = "/veltrane/bible-data/releases/download/v1.0/church_fathers_portraits.png";
        const int failedRequests = server.requestCount("GET", target);

        QImage picture(916, 1717, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        server.putFile(commentaryReleaseFolder + CommentaryAuthorService::portraitFileName(), png);
        auto first = CommentaryAuthorService::portraitPath();
        auto second = CommentaryAuthorService::portraitPath();
        const std::optional<QString> path = testsupport::waitFor(std::move(first));
        QCOMPARE(path, std::optional<QString>(DownloadService::localPath(CommentaryAuthorService::portraitFileName())));
        QCOMPARE(testsupport::waitFor(std::move(second)), path);
        QCOMPARE(CommentaryAuthorService::portraitFileFromPath(path), QUrl::fromLocalFile(*path));
        QCOMPARE(server.requestCount("GET", target), failedRequests + 1);
    }
};

VELTRANE_TEST_MAIN(TestCommentary)
#include "tst_commentary.moc"
