#pragma once
// The reader of the downloaded "strongs.sqlite": chapters(_id, title), texts(chapter_id, chapter_num,
// rank, text) with tagged KJV verse texts, strongs(number, is_hebrew, description) and, when present,
// strongs_usage(id, verses) with the number of verses of each id.
//
// The file is opened as the cross-reference file is (read-only, defensively, checked whole, its tables
// real tables, every step bounded), never created or written, by the first query after it exists, and
// opened again when it has been replaced. One connection, kept on a worker thread of its own; every
// query runs there in turn and is awaited. A failure gives the empty result and a line in the debug
// log, except a file that cannot serve (not a database, a corrupt page, a view or a missing table or
// column, a statement that runs past its limit, an I/O error, a folder in its place): the connection
// is closed and StrongsDatabaseDamaged thrown, for the facade to remove the file.
//
// Only ids that are H or G followed by digits (in any letter case) are looked up; others give the
// empty result. Verse texts and descriptions too long to lay out are cut as they are read
// (BoundedText).

#include "platform/AppError.h"
#include "utils/StrongsText.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// One verse in which a Strong's number occurs; the text is known only when the source holds it.
struct StrongsOccurrence
{
    QString book; // English name
    int chapter = 0;
    int verse = 0;
    std::optional<QString> text;
    // {"book", "chapter", "verse"} and "text" when known.
    QVariantMap toMap() const;
    friend bool operator==(const StrongsOccurrence &, const StrongsOccurrence &) = default;
};

class StrongsDatabaseDamaged : public AppError
{
public:
    using AppError::AppError;
};

class StrongsServiceSqlite
{
public:
    static QString fileName() { return QStringLiteral("strongs.sqlite"); }

    static QCoro::Task<StrongsPositionMap> getPositionMapping(QString book, int chapter, int verse);
    // The verse's text without tags and markup; nothing when the file has no such verse.
    static QCoro::Task<std::optional<QString>> getKjvVerseText(QString book, int chapter, int verse);
    // The ids of the verse, in order, each once.
    static QCoro::Task<QStringList> getStrongsForVerse(QString book, int chapter, int verse);
    // {"id" as given, "lang", "lemma", "transliteration", "pronunciation", "description",
    // "translation_list", "usage": {"total_count"}}; the fields the description lacks are left out.
    static QCoro::Task<std::optional<QVariantMap>> getEntry(QString id);
    // Every verse whose text carries the id, in book order, with its plain text.
    static QCoro::Task<QList<StrongsOccurrence>> getOccurrences(QString id);

    // The fields of a description "wrd::…$trans::…$pron::…$definition::…$usage::a, b|…", with "id"
    // and "lang" ("hebrew" for an id that starts with H or h).
    static QVariantMap parseStrongsDescription(const QString &id, const QString &description);

    // Tests: closes the connection.
    static void resetForTests();
};
