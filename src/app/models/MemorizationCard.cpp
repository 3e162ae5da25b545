/*
 * Schedules the reviews of a memorized verse and converts the card to and from its stored JSON.
 * review() maps the grade to a quality, adjusts the easiness with it, derives the interval from
 * both and dates the next review from the current time. The two due-date queries compare that date
 * with the same Clock, so their answers change as time passes while the card stays as it is.
 * Reading falls back to defaults for missing schedule numbers but insists on the texts and the
 * time of adding.
 */
#include "models/MemorizationCard.h"

#include "platform/AppError.h"
#include "platform/Clock.h"
#include "utils/IsoDateTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QString requiredCardText(const OJson &object, const char *key)
{
    if (std::optional<QString> text = Json::stringMember(object, key))
        return *text;
    throw AppError(QStringLiteral("memorization card without the text \"%1\"").arg(QLatin1String(key)));
}

// A whole number, or the fallback when the member is absent or null.
int wholeNumberOr(const OJson &object, const char *key, int fallback)
{
    const OJson *value = Json::member(object, key);
    if (!value || value->is_null())
        return fallback;
    // The range is checked on the 64-bit number, before the cast to int could change it.
    const std::optional<qint64> number = Json::intOf(*value);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("memorization card \"%1\" is not a whole number").arg(QLatin1String(key)));
    return int(*number);
}
} // namespace

int MemorizationCard::quality(ReviewGrade grade)
{
    switch (grade) {
    case ReviewGrade::Missed:
        return 1;
    case ReviewGrade::Hard:
        return 2;
    case ReviewGrade::Good:
        return 4;
    case ReviewGrade::Easy:
        return 5;
    }
    // Reached only by a value outside the four enumerators.
    return 0;
}

MemorizationCard MemorizationCard::review(ReviewGrade grade) const
{
    const int q = quality(grade);
    const int shortfall = 5 - q;
    MemorizationCard next = *this;
    // The change is +0.1 for Easy, 0 for Good, -0.32 for Hard and -0.54 for Missed. Hard at 2.5,
    // for example, gives 0.1 - 3 * (0.08 + 0.06) = -0.32 and so 2.18.
    next.easiness = std::clamp(easiness + (0.1 - shortfall * (0.08 + shortfall * 0.02)), 1.3, 5.0);
    // Missed and Hard start the series again from one day, yet the lowered easiness stays and
    // slows later growth.
    if (q < 3) {
        next.repetitions = 0;
        next.intervalDays = 1;
    } else {
        // The first two successes have fixed intervals; from the third on the previous interval is
        // multiplied by the easiness just computed. Good at 2.5 from a new card gives 1, 6, then
        // 15 days.
        next.repetitions = repetitions + 1;
        if (next.repetitions == 1)
            next.intervalDays = 1;
        else if (next.repetitions == 2)
            next.intervalDays = 6;
        else
            next.intervalDays = int(std::lround(intervalDays * next.easiness));
    }
    next.nextReview = Clock::now().addDays(next.intervalDays);
    return next;
}

bool MemorizationCard::isDueToday() const
{
    // The comparison is strict, so a review at exactly the coming midnight belongs to tomorrow.
    return !nextReview || *nextReview < Clock::nextLocalMidnight();
}

int MemorizationCard::daysUntilReview() const
{
    if (!nextReview)
        return 0;
    constexpr qint64 day = 24LL * 60 * 60 * 1000;
    // Division drops the fraction towards zero: 47 hours ahead gives 1, 5 hours overdue gives 0
    // and 30 hours overdue gives -1.
    return int(Clock::now().msecsTo(*nextReview) / day);
}

MemorizationCard MemorizationCard::fromJson(const OJson &object)
{
    if (!object.is_object())
        throw AppError(QStringLiteral("memorization card is not an object"));
    MemorizationCard card;
    card.id = requiredCardText(object, "id");
    card.reference = requiredCardText(object, "reference");
    card.text = requiredCardText(object, "text");
    card.version = requiredCardText(object, "version");
    card.repetitions = wholeNumberOr(object, "repetitions", 0);
    // The stored number is taken without clamping; the next review() brings it into range.
    if (const OJson *easiness = Json::member(object, "easiness"); easiness && !easiness->is_null()) {
        const std::optional<double> number = Json::numberOf(*easiness);
        if (!number || !std::isfinite(*number))
            throw AppError(QStringLiteral("memorization card \"easiness\" is not a number"));
        card.easiness = *number;
    }
    card.intervalDays = wholeNumberOr(object, "intervalDays", 1);
    if (const std::optional<QString> next = Json::stringMember(object, "nextReview"))
        card.nextReview = IsoDateTime::parse(*next);
    const std::optional<QDateTime> added = IsoDateTime::parse(Json::stringMember(object, "addedAt").value_or(QString()));
    if (!added)
        throw AppError(QStringLiteral("memorization card \"addedAt\" is not a date and time"));
    card.addedAt = *added;
    return card;
}

OJson MemorizationCard::toJson() const
{
    OJson object = OJson::object();
    object["id"] = Json::toStd(id);
    object["reference"] = Json::toStd(reference);
    object["text"] = Json::toStd(text);
    object["version"] = Json::toStd(version);
    object["repetitions"] = repetitions;
    object["easiness"] = easiness;
    object["intervalDays"] = intervalDays;
    // The member is written as null rather than left out, and fromJson() reads that back as no
    // review date.
    object["nextReview"] = nextReview ? OJson(Json::toStd(IsoDateTime::localText(*nextReview))) : OJson();
    object["addedAt"] = Json::toStd(IsoDateTime::localText(addedAt));
    return object;
}
