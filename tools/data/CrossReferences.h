#pragma once
// Cross references from a SWORD commentary dump (`mod2imp Scofield`: "$$$Book C:V" lines, each
// followed by the note's OSIS markup): every scripture reference in a verse's note, pointers to other
// notes included, links that verse to the passage it names.
//
// References are read from the osisRef attribute of <reference> elements, whose forms are loose:
// "mt 10:6", "joh 15:22-24", "ge 29:1-ge 31:55", "Scofield:Mt 4:8", a whole chapter "ge 1", several
// in one attribute ("lu 15:4 lu 15:6 lu 15:32"), a chapter and verse that reuse the book before it
// ("Rev 4:1 11:1"). Each becomes a study verse key ("Matt.10.6") or a range of two ("John.15.22-John.15.24");
// a whole chapter becomes the range of its verses. Skipped, and counted: forms that cannot be read,
// verses the KJV lacks (as source or target), links of a verse to a passage that holds it, and repeats.

#include "SwordText.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace CrossReferences {

// The verses of the KJV, which decides which verses exist.
class Versification
{
public:
    static Versification of(const QList<SwordText::VerseRecord> &verses);
    bool contains(const QString &code, int chapter, int verse) const;
    // The last verse of a chapter, 0 when the chapter is unknown.
    int lastVerse(const QString &code, int chapter) const;

private:
    QSet<QString> m_verses;              // "Gen.1.1"
    QHash<QString, int> m_lastVerses;    // "Gen.1" -> 31
};

struct Link
{
    QString from; // study verse key of the noted verse
    QString to;   // study verse key or range
    friend bool operator==(const Link &, const Link &) = default;
};

struct Skipped
{
    int unreadable = 0;
    int missingVerses = 0; // source or target not in the KJV
    int selfLinks = 0;
    int repeats = 0;
};

struct Result
{
    QList<Link> links; // in the notes' order
    Skipped skipped;
    int linkedVerses() const;
};

// The short code of a loose book name ("mt", "Scofield:Ro", "1jn", "Jonah"), or nothing.
std::optional<QString> bookCode(const QString &looseName);
// The osisRef values of the note's <reference> elements, in order.
QStringList noteReferences(const QString &markup);
// The links of every note of the dump.
Result fromNotes(const QByteArray &dump, const Versification &kjv);
// Writes the database (table cross_references and its index on from_verse) to path, replacing it only
// once complete. Every vote is 0: the notes rank nothing. Throws std::runtime_error.
void writeDatabase(const QString &path, const QList<Link> &links);

} // namespace CrossReferences
