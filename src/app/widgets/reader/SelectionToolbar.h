#pragma once
// What the selection toolbar shows and decides about the reader's selection, apart from its views:
// the reference text of the selection ("Genesis 1:1-3, 5; Exodus 2:4"), the count line, the state of
// the highlight swatches and of "Remove highlight", the labels of the actions, and the passage that
// "Community" posts.

#include "utils/InsertionOrdered.h"
#include "models/Verse.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace SelectionToolbar {
// Per chapter in order of first appearance: the book as the version spells it, the chapter, ":" and
// the verse numbers (ranges expanded, each once, ascending) written as runs ("1-3, 5"); chapters
// joined by "; ". Empty for an empty selection.
QString referenceText(const QList<Verse> &selection);
// "1 verse selected", else the count of entries and " verses selected".
QString countText(qsizetype entries);

// The palette position whose colour every selected verse's key has in verseColors, or nothing.
std::optional<int> selectedSwatch(const QList<Verse> &selection, const OrderedMap<QRgb> &verseColors);
// Whether any selected verse's key has a colour.
bool canRemoveHighlight(const QList<Verse> &selection, const OrderedMap<QRgb> &verseColors);
// "Blue highlight": the tooltip and accessible name of a swatch.
QString swatchLabel(int position);
// Whether a colour reads as dark (a white check mark on it), else as light (a black one).
bool readsDark(QRgb colour);

// The text of an interface-string key in the language, or the fallback when the lookup gives nothing
// or only the key.
QString messageOr(const QString &language, const QString &key, const QString &fallback);
// The rail's label of an action: its English label; "report" in the interface language.
QString actionLabel(const QString &id, const QString &language);

// The passage "Community" posts: {"book", "chapter", "verse", "version", "reference", "text"} for at
// most 20 verses of one chapter (the first verse's), sorted by verse; nothing otherwise, and then the
// toolbar shows communityRefusal().
std::optional<QVariantMap> communityPassage(const QList<Verse> &selection, const QString &versionId);
inline constexpr int communityVerseLimit = 20;
QString communityRefusal();
} // namespace SelectionToolbar
