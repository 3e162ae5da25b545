/*
 * Builds a version entry from its manifest object, stopping with an error at the first required
 * text that is missing. The suggested flag is the one optional member, and a fixed list of ids can
 * switch it on.
 */
#include "models/BibleVersion.h"

#include "platform/AppError.h"

namespace {
QString requiredText(const OJson &object, const char *key)
{
    const std::optional<QString> value = Json::stringMember(object, key);
    if (!value)
        throw AppError(QStringLiteral("Version entry lacks the text \"%1\"").arg(QLatin1String(key)));
    return *value;
}

bool alwaysSuggested(const QString &id)
{
    static const QStringList ids{"AMH", "NASV", "KJV", "ORO", "TIG"};
    return ids.contains(id);
}
} // namespace

BibleVersion BibleVersion::fromJson(const OJson &object)
{
    BibleVersion version;
    version.id = requiredText(object, "id");
    version.name = requiredText(object, "name");
    version.description = requiredText(object, "description");
    version.language = requiredText(object, "language");
    version.file = requiredText(object, "file");
    version.coverImage = requiredText(object, "cover_image");
    // A listed id is suggested even when the manifest says false; for other ids a missing flag
    // means false.
    version.suggested = Json::boolMember(object, "suggested").value_or(false) || alwaysSuggested(version.id);
    return version;
}
