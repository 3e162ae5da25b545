#pragma once
// The Strong's fixtures: fresh folders; the built-in assets (a version manifest of AMH and KJV, a small
// Amharic text, a small lexicon and its notice); "strongs.sqlite" built from tests/data/strongs/
// strongs.sql when asked for; the Strong's services' process-wide state reset before and after.

#include "TestSupport.h"
#include "db/StudyDatabase.h"
#include "platform/Gzip.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/StrongsLexicon.h"
#include "services/StrongsService.h"
#include "services/VersionService.h"
#include "utils/TextScramble.h"

#include <QFile>
#include <QtTest/QtTest>
#include <sqlite3.h>

namespace strongstest {

inline QByteArray dataFile(const QString &name)
{
    return testsupport::readFile(testsupport::testDataPath(QStringLiteral("strongs/") + name));
}

// Runs the statements of the SQL text into a new database file at the path.
inline bool buildDatabase(const QString &path, const QByteArray &sql)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    char *error = nullptr;
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (error)
        qWarning("fixture SQL: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

inline QByteArray fixtureSql()
{
    return dataFile(QStringLiteral("strongs.sql"));
}

// The bytes of the fixture database (for serving it from the local server).
inline QByteArray fixtureDatabaseBytes(const QString &scratchFolder)
{
    const QString path = scratchFolder + QStringLiteral("/fixture.sqlite");
    if (!buildDatabase(path, fixtureSql()))
        return {};
    return testsupport::readFile(path);
}

// Breaks every page after the first (the schema stays readable, the tables do not).
inline void corruptPages(const QString &path)
{
    QByteArray bytes = testsupport::readFile(path);
    for (qsizetype i = 4096; i < bytes.size(); ++i)
        bytes[i] = char(0x5a);
    testsupport::writeFile(path, bytes);
}

// Where the local server keeps the release files.
inline const QString releaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

inline void resetServices()
{
    StrongsService::resetForTests();
    FetchVerses::resetForTests();
    VersionService::resetForTests();
}

class Fixture
{
public:
    Fixture()
    {
        resetServices();
        m_assets.write(VersionService::manifestAssetName(), dataFile(QStringLiteral("version_manifest.json")));
        m_assets.write(ProtectedBibleAsset::assetName(), Gzip::gzip(TextScramble::scramble(dataFile(QStringLiteral("amh-strongs.json")))));
        m_assets.write(StrongsLexicon::assetName(), dataFile(QStringLiteral("strongs_lexicon.json")));
        m_assets.write(StrongsLexicon::noticeAssetName(), dataFile(QStringLiteral("strongs_lexicon_NOTICE.txt")));
    }
    ~Fixture() { resetServices(); }

    static QString databasePath() { return DownloadService::localPath(StrongsServiceSqlite::fileName()); }
    // Puts the fixture "strongs.sqlite" in place as downloaded, with more SQL run after the fixture's.
    static bool installDatabase(const QByteArray &moreSql = {})
    {
        return buildDatabase(databasePath(), fixtureSql() + "\n" + moreSql);
    }
    static void installGrouped()
    {
        testsupport::writeFile(DownloadService::localPath(StrongsService::groupedFileName()),
                               dataFile(QStringLiteral("kjv_strongs_grouped.json")));
    }
    testsupport::TemporaryAssets &assets() { return m_assets; }

private:
    testsupport::TestFolders m_folders;
    testsupport::TemporaryAssets m_assets;
};

} // namespace strongstest
