#pragma once
// The versions the application offers, from the built-in manifest "assets/version_manifest.json":
// {"versions": [{"id", "name", "description", "language", "file", "cover_image", "suggested"?}, …]}.
// Read once per run; a failed read gives an empty list and is tried again on the next call.

#include "models/BibleVersion.h"

#include <QList>
#include <QString>

class VersionService
{
public:
    static QString manifestAssetName() { return QStringLiteral("assets/version_manifest.json"); }

    // The manifest's versions in display order. Never throws.
    static QList<BibleVersion> getAvailableVersions();
    static bool isVersionAvailable(const QString &versionId);

    static void resetForTests();
};
