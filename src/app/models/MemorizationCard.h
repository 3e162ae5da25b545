#pragma once
// One verse learnt by heart, with its review schedule (SM-2 with four grades, easiness kept within
// 1.3 to 5.0). A value that never changes; a review builds a new one.
//
// Stored form (one element of "memorization_cards"): {"id", "reference", "text", "version",
// "repetitions", "easiness", "intervalDays", "nextReview" (null when never reviewed), "addedAt"},
// members in this order, times as local ISO-8601 text without a zone.

#include "platform/Json.h"

#include <QDateTime>
#include <QString>
#include <optional>

enum class ReviewGrade { Missed, Hard, Good, Easy };

struct MemorizationCard
{
    QString id;        // the verse key without a range end ("Genesis-1-3")
    QString reference; // "Genesis 1:3"
    QString text;
    QString version; // the id of the version the text came from
    int repetitions = 0;
    double easiness = 2.5;
    int intervalDays = 1;
    std::optional<QDateTime> nextReview; // none until the first review
    QDateTime addedAt;

    // The SM-2 quality of a grade: 1, 2, 4, 5.
    static int quality(ReviewGrade grade);
    // The card after a review now (Clock). The next review is the same local time intervalDays
    // calendar days later, so a change of the clock in between neither skips a day nor brings the
    // card back on the same day.
    MemorizationCard review(ReviewGrade grade) const;
    // Never reviewed, or the next review lies before the start of tomorrow.
    bool isDueToday() const;
    // Whole 24-hour periods from now to the next review, the rest dropped; 0 without one.
    int daysUntilReview() const;

    // Throws AppError for an element that is not an object, lacks one of the four texts, has a
    // "repetitions" or "intervalDays" that is not whole, an "easiness" that is not a number or an
    // "addedAt" that does not parse. A "nextReview" that does not parse reads as none.
    static MemorizationCard fromJson(const OJson &object);
    OJson toJson() const;

    friend bool operator==(const MemorizationCard &, const MemorizationCard &) = default;
};
