/*
 * Reads and writes the stored metadata of a note, tolerating gaps in old or damaged entries. Texts
 * fall back to empty, tags to an empty list and times to the current moment, while a wrong overall
 * shape or a tags member of another kind throws. Writing puts out all five members, so defaults
 * filled in while reading become stored values at the next save.
 */
#include "models/NoteMetadata.h"

#include "platform/AppError.h"
#include "platform/Clock.h"
#include "utils/IsoDateTime.h"

namespace {
QString textMemberOrEmpty(const OJson &object, const char *key)
{
    return Json::textMember(object, key).value_or(QString());
}

std::optional<QDateTime> timeMember(const OJson &object, const char *key)
{
    // An absent time and one that does not parse both come back as nothing, so fromJson() handles
    // them alike.
    const std::optional<QString> text = Json::textMember(object, key);
    return text ? IsoDateTime::parse(*text) : std::nullopt;
}
} // namespace

NoteMetadata NoteMetadata::fromJson(const OJson &object)
{
    if (!object.is_object())
        throw AppError(QStringLiteral("note metadata is not an object"));
    NoteMetadata metadata;
    metadata.title = textMemberOrEmpty(object, "title");
    metadata.folder = textMemberOrEmpty(object, "folder");
    // Absent and null leave the list empty; another value that is not an array is an error.
    if (const OJson *tags = Json::member(object, "tags"); tags && !tags->is_null()) {
        if (!tags->is_array())
            throw AppError(QStringLiteral("note tags are not a list"));
        // An element without a text form becomes the word "null" instead of being dropped, so the
        // number and order of tags are kept.
        for (const OJson &tag : *tags)
            metadata.tags.append(Json::textOf(tag).value_or(QStringLiteral("null")));
    }
    // A time missing or unreadable is the time of reading, one for both; the clock is read only then
    // (a hundred thousand notes are read at a start).
    std::optional<QDateTime> created = timeMember(object, "createdAt");
    std::optional<QDateTime> updated = timeMember(object, "updatedAt");
    if (!created || !updated) {
        const QDateTime now = Clock::now();
        // A time that was read is kept even when the other one is replaced by now.
        metadata.createdAt = created.value_or(now);
        metadata.updatedAt = updated.value_or(now);
    } else {
        metadata.createdAt = std::move(*created);
        metadata.updatedAt = std::move(*updated);
    }
    return metadata;
}

OJson NoteMetadata::toJson() const
{
    OJson object = OJson::object();
    object["title"] = Json::toStd(title);
    object["folder"] = Json::toStd(folder);
    object["tags"] = Json::fromStringList(tags);
    object["createdAt"] = Json::toStd(IsoDateTime::localText(createdAt));
    object["updatedAt"] = Json::toStd(IsoDateTime::localText(updatedAt));
    return object;
}
