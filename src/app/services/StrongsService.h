#pragma once
// The Strong's concordance of the study tools: which numbers stand in a verse and under which word, the
// plain KJV text of a verse, the entry of a number, the verses in which it occurs, and the Amharic
// text of such a verse. Books are English names as the book list spells them.
//
// Each concordance query asks the downloaded "strongs.sqlite" first (StrongsServiceSqlite), then the
// shared study database, then the downloaded "kjv_strongs_grouped.json", and gives the empty result
// when none of them answers. The grouped file is read once per run, at the first query that needs it
// (a missing or unreadable file counts as empty for the rest of the run). Errors of the study database
// reach the caller.
//
// A damaged "strongs.sqlite" is removed (DownloadService::clearFile) and the query fails with
// damagedMessage(), so that the caller says so and the next attempt offers the download again.
//
// Static operations with process-wide state, on the application's thread.

#include "l10n/AppMessages.h"
#include "models/Verse.h"
#include "services/StrongsServiceSqlite.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>


class StrongsService
{
public:
    static QString groupedFileName() { return QStringLiteral("kjv_strongs_grouped.json"); }
    static QString damagedMessage() { return AppMessages::instance().text(QStringLiteral("strongs_database_damaged")); }

    static QCoro::Task<StrongsPositionMap> getPositionMapping(QString book, int chapter, int verse);
    // Empty text when no source has the verse.
    static QCoro::Task<QString> getKjvVerseText(QString book, int chapter, int verse);
    static QCoro::Task<QStringList> getStrongsForVerse(QString book, int chapter, int verse);
    static QCoro::Task<std::optional<QVariantMap>> getEntry(QString id);
    static QCoro::Task<QList<StrongsOccurrence>> getOccurrences(QString id);

    // The verse in the Amharic version: from the loaded Amharic verses given (the reading state's,
    // MainProvider::loadedVersesIn), else from the built-in Amharic text, which is decoded once per run.
    static QCoro::Task<std::optional<QString>> getAmharicVerseText(QString book, int chapter, int verse,
                                                                   QList<Verse> loadedAmharic);

    // The three-letter code of the study database's verse maps ("John" -> "Jhn"); a name not in the
    // table is given back unchanged.
    static QString bookCodeForVerseMap(const QString &book);

    // Tests: forgets the grouped file, the decoded Amharic text, the SQLite connection, the shared study
    // database and the lexicon.
    static void resetForTests();
};
