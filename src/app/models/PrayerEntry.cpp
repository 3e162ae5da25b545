/*
 * Converts a prayer to and from its stored JSON and makes copies with a changed status. Reading is
 * strict for the texts, the creation time, the status and the list of linked verses: the first one
 * found wrong throws and no entry is returned. Only the answer time and the answer note may be
 * missing. Both directions take the status words from statusName(), which keeps what is written
 * readable again.
 */
#include "models/PrayerEntry.h"

#include "platform/AppError.h"
#include "utils/IsoDateTime.h"

namespace {
QString requiredPrayerText(const OJson &object, const char *key)
{
    if (std::optional<QString> text = Json::stringMember(object, key))
        return *text;
    throw AppError(QStringLiteral("prayer without the text \"%1\"").arg(QLatin1String(key)));
}

QDateTime requiredTime(const OJson &object, const char *key)
{
    // Missing, not text and unparsable all end in the same error, which names the member.
    const std::optional<QString> text = Json::stringMember(object, key);
    const std::optional<QDateTime> time = text ? IsoDateTime::parse(*text) : std::nullopt;
    if (!time)
        throw AppError(QStringLiteral("prayer \"%1\" is not a date and time").arg(QLatin1String(key)));
    return *time;
}

QString statusName(PrayerStatus status)
{
    // The stored words are part of the file format: changing one makes fromJson() reject entries
    // saved before.
    return status == PrayerStatus::Answered ? QStringLiteral("answered") : QStringLiteral("active");
}
} // namespace

// Both values are replaced together. Passing no time clears an earlier answer time, as when an
// answered prayer becomes active again; the answer note and the remaining members are carried
// over.
PrayerEntry PrayerEntry::copyWith(PrayerStatus newStatus, const std::optional<QDateTime> &newAnsweredAt) const
{
    PrayerEntry copy = *this;
    copy.status = newStatus;
    copy.answeredAt = newAnsweredAt;
    return copy;
}

PrayerEntry PrayerEntry::fromJson(const OJson &object)
{
    if (!object.is_object())
        throw AppError(QStringLiteral("prayer is not an object"));
    PrayerEntry entry;
    entry.id = requiredPrayerText(object, "id");
    entry.title = requiredPrayerText(object, "title");
    entry.body = requiredPrayerText(object, "body");
    // The list must be present even when no verse is linked; an empty array is accepted.
    const OJson *verses = Json::member(object, "linkedVerses");
    if (!verses || !verses->is_array())
        throw AppError(QStringLiteral("prayer without the list \"linkedVerses\""));
    // An element without a text form is kept as the word "null", so positions in the list do not
    // shift.
    for (const OJson &verse : *verses)
        entry.linkedVerses.append(Json::textOf(verse).value_or(QStringLiteral("null")));
    entry.createdAt = requiredTime(object, "createdAt");
    const QString status = requiredPrayerText(object, "status");
    // The match is exact, including case: "Active" is rejected as unknown.
    if (status == statusName(PrayerStatus::Active))
        entry.status = PrayerStatus::Active;
    else if (status == statusName(PrayerStatus::Answered))
        entry.status = PrayerStatus::Answered;
    else
        throw AppError(QStringLiteral("prayer status \"%1\" is unknown").arg(status));
    // Absent or null means not answered at a known time. A value that is there has to parse,
    // otherwise the whole entry is rejected.
    if (const OJson *answered = Json::member(object, "answeredAt"); answered && !answered->is_null())
        entry.answeredAt = requiredTime(object, "answeredAt");
    entry.answerNote = Json::textMember(object, "answerNote").value_or(QString());
    return entry;
}

OJson PrayerEntry::toJson() const
{
    OJson object = OJson::object();
    object["id"] = Json::toStd(id);
    object["title"] = Json::toStd(title);
    object["body"] = Json::toStd(body);
    object["linkedVerses"] = Json::fromStringList(linkedVerses);
    object["createdAt"] = Json::toStd(IsoDateTime::localText(createdAt));
    object["status"] = Json::toStd(statusName(status));
    // Without an answer time the member is still written, as null, which fromJson() accepts.
    object["answeredAt"] = answeredAt ? OJson(Json::toStd(IsoDateTime::localText(*answeredAt))) : OJson();
    object["answerNote"] = Json::toStd(answerNote);
    return object;
}
