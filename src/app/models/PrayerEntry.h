#pragma once
// One prayer of the prayer journal: a request or a word of thanks, the verses linked to it, and when
// and how it was answered. A value that never changes; a change builds a new one.
//
// Stored form (one element of "prayer_journal"): {"id", "title", "body", "linkedVerses": [texts],
// "createdAt", "status": "active" | "answered", "answeredAt" (null when none), "answerNote"}, members
// in this order, times as local ISO-8601 text without a zone.

#include "platform/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

enum class PrayerStatus { Active, Answered };

struct PrayerEntry
{
    QString id; // milliseconds since the epoch when it was added, in decimal digits
    QString title;
    QString body;
    QStringList linkedVerses; // references such as "Genesis 1:1"
    QDateTime createdAt;
    PrayerStatus status = PrayerStatus::Active;
    std::optional<QDateTime> answeredAt;
    QString answerNote;

    bool isAnswered() const { return status == PrayerStatus::Answered; }
    PrayerEntry copyWith(PrayerStatus newStatus, const std::optional<QDateTime> &newAnsweredAt) const;

    // Throws AppError for an element that is not an object, lacks one of the texts "id", "title",
    // "body" or the list "linkedVerses", has a "createdAt" or "answeredAt" that does not parse, or a
    // "status" that is neither "active" nor "answered". A missing or null "answerNote" reads as "".
    static PrayerEntry fromJson(const OJson &object);
    OJson toJson() const;

    friend bool operator==(const PrayerEntry &, const PrayerEntry &) = default;
};
