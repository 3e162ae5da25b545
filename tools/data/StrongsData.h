#pragma once
// The Strong's data files, from the KJV dump with its word elements and the dumps of Debian's Strong's
// Hebrew and Greek dictionaries (`mod2imp StrongsHebrew`, `mod2imp StrongsGreek`: one <entryFree> per
// number with <orth>, <orth type="trans">, <pron>, <def> and, in Greek, <orig>):
//
// - strongs.sqlite: chapters(_id, title) with the 66 books in canonical order; texts(chapter_id,
//   chapter_num, rank, text) with each verse's text tagged "loved[[G25]]"; strongs(number, is_hebrew,
//   description "wrd::…$trans::…$pron::…$definition::…$usage::…"), usage being the number's KJV
//   renderings, most frequent first; strongs_usage(id, verses), the number of verses of each id.
// - kjv_strongs_grouped.json: book -> chapter -> verse -> {"text", "strongs"}.
// - assets/strongs_lexicon.json: "H430" -> {"lemma", "translit", "pron", "derivation", "strongs_def",
//   "kjv_def"}, empty values left out.

#include "SwordText.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace StrongsData {
struct LexiconEntry
{
    bool isHebrew = false;
    int number = 0;
    QString lemma;
    QString translit;
    QString pron;
    QString derivation;
    QString strongsDef;
    QString kjvDef;
    QString id() const { return (isHebrew ? QStringLiteral("H") : QStringLiteral("G")) + QString::number(number); }
};

// One dictionary entry's markup (the lines after "$$$00430").
LexiconEntry parseEntry(const QString &markup, bool isHebrew);
// Every entry of a dictionary dump, in the dump's order; a number given twice keeps its first entry.
QList<LexiconEntry> parseDictionary(const QByteArray &dump, bool isHebrew);
// The Hebrew dictionary writes the comma after a word as braces around it: "{angels} X" -> "angels, X";
// a comma inside closing brackets goes after them ("({-dess} {-ly})" -> "(-dess, -ly),").
QString unbrace(const QString &text);

// id -> the KJV renderings of the id, most frequent first (ties in order of first use), at most 20.
QHash<QString, QStringList> renderings(const QList<SwordText::VerseRecord> &verses);
// id -> the number of verses holding it.
QHash<QString, int> verseCounts(const QList<SwordText::VerseRecord> &verses);
// The description field of the strongs table.
QString description(const LexiconEntry &entry, const QStringList &usage);

// Writes the database to the path (replacing a file there only once the new one is complete).
void writeDatabase(const QString &path, const QList<SwordText::VerseRecord> &verses,
                   const QList<LexiconEntry> &entries);
SwordText::OJson groupedJson(const QList<SwordText::VerseRecord> &verses);
SwordText::OJson lexiconJson(const QList<LexiconEntry> &entries);
} // namespace StrongsData
