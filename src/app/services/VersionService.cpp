/*
 * Turns the built-in manifest into a list of versions and keeps that list for later calls.
 * getAvailableVersions looks in the memo first, else reads, parses and checks the manifest, and
 * fills the memo as its last step. Failures are thrown as exceptions inside it and end in its own
 * catch block as a log line and an empty list. isVersionAvailable searches the same list, so it
 * shares both the memo and the failure result. The memo has no lock.
 */
#include "services/VersionService.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "utils/BookNameMapping.h"

#include <QFile>
#include <QStringList>

namespace {
const Logger &log()
{
    static const Logger logger(QStringLiteral("VersionService"));
    return logger;
}

// No value means not read yet; an empty list is a value and counts as read.
std::optional<QList<BibleVersion>> &manifestMemo()
{
    static std::optional<QList<BibleVersion>> memo;
    return memo;
}

// Throws when the file cannot be opened; getAvailableVersions turns that into its empty result.
QByteArray readManifest()
{
    const QString path = Folders::assetPath(VersionService::manifestAssetName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}
} // namespace

QList<BibleVersion> VersionService::getAvailableVersions()
{
    if (const auto &memo = manifestMemo()) {
        log().info(QStringLiteral("Returning cached versions: %1 versions").arg(memo->size()));
        return *memo;
    }
    try {
        const QByteArray text = readManifest();
        log().info(QStringLiteral("Loaded manifest JSON: %1 characters").arg(QString::fromUtf8(text).size()));
        QString parseError;
        const std::optional<OJson> manifest = Json::parse(text, &parseError);
        if (!manifest)
            throw AppError(QStringLiteral("Invalid JSON: ") + parseError);
        if (!manifest->is_object())
            throw AppError(QStringLiteral("The manifest is not a JSON object"));
        // The top-level keys are gathered for the log line alone.
        QStringList keys;
        for (auto it = manifest->begin(); it != manifest->end(); ++it)
            keys << Json::toQ(it.key());
        log().info(QStringLiteral("Parsed manifest JSON: ") + keys.join(QStringLiteral(", ")));
        const OJson *entries = Json::member(*manifest, "versions");
        // Returns before the memo is set, so the next call reads the manifest again.
        if (!entries) {
            log().error(QStringLiteral("The version manifest has no \"versions\" list"));
            return {};
        }
        if (!entries->is_array())
            throw AppError(QStringLiteral("\"versions\" is not a list"));
        log().info(QStringLiteral("Found %1 versions in manifest").arg(entries->size()));
        QList<BibleVersion> versions;
        QStringList ids;
        for (const OJson &entry : *entries) {
            versions.append(BibleVersion::fromJson(entry));
            ids << versions.last().id;
        }
        // Set after the whole list is converted: an exception from one entry leaves the memo empty
        // instead of holding half a list.
        manifestMemo() = versions;
        log().info(QStringLiteral("Parsed versions: ") + ids.join(QStringLiteral(", ")));
        return versions;
    } catch (const std::exception &e) {
        log().error(QStringLiteral("Error loading version manifest: ") + errorText(e));
        return {};
    }
}

bool VersionService::isVersionAvailable(const QString &versionId)
{
    // While the manifest cannot be read the list is empty, and every id counts as unavailable.
    const QList<BibleVersion> versions = getAvailableVersions();
    return std::any_of(versions.begin(), versions.end(),
                       [&versionId](const BibleVersion &version) { return version.id == versionId; });
}

void VersionService::resetForTests()
{
    manifestMemo().reset();
}
