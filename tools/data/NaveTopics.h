#pragma once
// The built-in topics (assets/topics/topics.json) from a dump of the SWORD module "Nave" (Nave's
// Topical Bible, `mod2imp Nave`: "$$$NAME" lines, each followed by the entry's TEI markup).
//
// Every entry with references to the 66 books becomes a topic of kind 1 with one "en" label: its name
// in title case, its sub-headings as tags, its first letter as alphabet_category. An entry that only
// points to others ("See X") becomes a tag of each topic it points to. References keep the file's order
// without repeats; a whole chapter ("Exod.28") spans the chapter's verses in the KJV's versification;
// references outside the 66 books are left out.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace NaveTopics {
struct Entry
{
    QString name;     // as the module writes it: "ABED-NEGO"
    QStringList headings; // sub-headings in order, without their references
    QStringList osisRefs; // "Dan.1.6-Dan.1.20", "Exod.28", in order
    QStringList targets;  // entries it points to ("Nave:NEBO" -> "NEBO")
    QString plainText;    // the entry's text without markup
};

struct Reference
{
    int bookIndex = 0;
    int chapter = 1;
    int verse = 1;
    int endChapter = 1;
    int endVerse = 1;
    friend bool operator==(const Reference &, const Reference &) = default;
};

// (book index, chapter) -> the chapter's last verse, from the KJV.
using Versification = QHash<QPair<int, int>, int>;

struct Counts
{
    int entries = 0;
    int topics = 0;
    int pointers = 0;
    int references = 0;
    int droppedReferences = 0; // outside the 66 books, or a whole chapter the KJV lacks
};

QList<Entry> parseDump(const QByteArray &dump);
// One entry's markup.
Entry parseEntry(const QString &name, const QString &markup);
QString titleCase(const QString &name);
// Nothing for a book outside the 66, a range across books or backwards, or a whole chapter the
// versification lacks.
std::optional<Reference> parseOsisRef(const QString &osisRef, const Versification &versification);
nlohmann::ordered_json topicsJson(const QList<Entry> &entries, const Versification &versification,
                                  Counts *counts = nullptr);
} // namespace NaveTopics
