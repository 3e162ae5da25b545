#pragma once
// Study verse keys, the form of references shared by cross references, the reader's navigation by key
// and the study tools: the English book's short code, the chapter and the verse joined by "."
// ("Gen.1.1", "1Sam.3.10"); a passage range is two such keys joined by "-" ("Gen.1.1-Gen.1.3").

#include <QString>
#include <QStringView>
#include <optional>

namespace StudyVerseKey {
// A whole decimal number written with digits only that fits an int; anything else, a run of digits
// too long to fit included, is no number.
std::optional<int> readNumber(QStringView text);
// The key of a verse whose book is named in the language ("am", "om", "ti", "en").
QString of(const QString &book, int chapter, int verse, const QString &language);
} // namespace StudyVerseKey
