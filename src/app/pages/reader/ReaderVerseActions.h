#pragma once
// What the reader's verse actions work out from the selection before they call their targets: the
// passage label of the verse-card image and of the assistant, the text of the verse card, and the
// related passages the assistant is given, chosen from the cross references of the selection.
//
// Labels are written from a copy of the selection sorted by canonical book order, chapter and verse,
// so the selection order does not matter and a passage over a chapter boundary reads
// "Genesis 1:31-2:1"; the reader's selection itself keeps its order.

#include "models/Verse.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

struct GroundedPassage
{
    QString reference; // "Luke 15:4-6", in the selection's language
    QString text;      // "4. … 5. … 6. …"

    QVariantMap toMap() const; // {"reference", "text"}
    friend bool operator==(const GroundedPassage &, const GroundedPassage &) = default;
};

namespace ReaderVerseActions {
// "am", "om" and "ti" as they are, every other language code "en".
QString normalizedLanguage(const QString &language);
// The selection sorted by canonical book order (books named in the language), chapter and verse.
QList<Verse> sortedSelection(const QList<Verse> &selection, const QString &language);
// The label of a selection: one entry "Genesis 1:3" (or "Genesis 1:3-5" for a range entry); several
// from the first to the last verse of the sorted copy, joined by dash: "Genesis 1:3-5",
// "Genesis 1:31-2:1", "Genesis 50:26-Exodus 1:2". Empty for an empty selection.
QString passageLabel(const QList<Verse> &selection, const QString &language, const QString &dash = QStringLiteral("-"));
// The assistant's label: passageLabel with an en dash between first and last.
QString assistantLabel(const QList<Verse> &selection, const QString &language);
// The verse card's text: the texts of the sorted copy, each trimmed, joined by an empty line.
QString verseCardText(const QList<Verse> &selection, const QString &language);

// Up to 5 passages of at most 3 verses of one chapter, from the cross references of the first 3
// selected verses, in the selected version's loaded verses; none when the database is not downloaded
// or the version has no loaded verses. A failure on the way keeps what was gathered (logged).
QCoro::Task<QList<GroundedPassage>> buildAiGroundedPassages(QList<Verse> selection, QString language,
                                                           QList<Verse> versionVerses);
inline constexpr int groundedPassageLimit = 5;
} // namespace ReaderVerseActions
