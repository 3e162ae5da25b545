#include "models/NoteMetadata.h"

#include "platform/AppError.h"
#include "platform/Clock.h"
#include "utils/IsoDateTime.h"

namespace {
QString textMemberOrEmpty(const OJson &object, const char *key)
{
    return Json::textMember(object, key).value_or(QString());
}

QDateTime timeMemberOr(const OJson &object, const char *key, const QDateTime &fallback)
{
    const std::optional<QString> text = Json::textMember(object, key);
    if (!text)
        return fallback;
    return IsoDateTime::parse(*text).value_or(fallback);
}
} // namespace

NoteMetadata NoteMetadata::fromJson(const OJson &object)
{
    if (!object.is_object())
        throw AppError(QStringLiteral("note metadata is not an object"));
    const QDateTime now = Clock::now();
    NoteMetadata metadata;
    metadata.title = textMemberOrEmpty(object, "title");
    metadata.folder = textMemberOrEmpty(object, "folder");
    if (const OJson *tags = Json::member(object, "tags"); tags && !tags->is_null()) {
        if (!tags->is_array())
            throw AppError(QStringLiteral("note tags are not a list"));
        for (const OJson &tag : *tags)
            metadata.tags.append(Json::textOf(tag).value_or(QStringLiteral("null")));
    }
    metadata.createdAt = timeMemberOr(object, "createdAt", now);
    metadata.updatedAt = timeMemberOr(object, "updatedAt", now);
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
