#pragma once
// The built-in reading plans (assets/reading_plans.json), cut from the chapters of the built-in
// Amharic text: each book (named in Amharic, taken in the text's order) is its English name, its
// chapters are taken in key order, and a reading is "<English book> <chapter>".
//
// A plan spreads N readings over D days: day k reads readings floor((k-1)N/D) to floor(kN/D)-1, so
// the days differ by one reading at most. With fewer readings than days (the small sample text) the
// plan reads one a day and is as long as it has readings: no day is empty.
//
//   bible_in_a_year  "Bible in a Year" / "መጽሐፍ ቅዱስ በአንድ ዓመት": every chapter in 365 days
//   gospels          "Gospels" / "ወንጌላት": Matthew to John in 30 days

#include <QStringList>
#include <nlohmann/json.hpp>

namespace ReadingPlans {
using OJson = nlohmann::ordered_json;

// The readings of the text, in its order; fails on a book name the book-name table lacks.
QStringList readingsOf(const OJson &amharicText);
// One plan object, without a description.
OJson planJson(const QString &id, const QString &title, const QString &titleAm, const QStringList &readings, int days);
// The array of the built-in plans.
OJson catalogueJson(const OJson &amharicText);
} // namespace ReadingPlans
