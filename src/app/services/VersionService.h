#pragma once
// The versions the application offers, and switching between them, from the built-in manifest "assets/version_manifest.json":
// {"versions": [{"id", "name", "description", "language", "file", "cover_image", "suggested"?}, …]}.
// Read once per run; a failed read gives an empty list and is tried again on the next call.

#include "models/BibleVersion.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

class MainProvider;
class PageController;

class VersionService
{
public:
    static QString manifestAssetName() { return QStringLiteral("assets/version_manifest.json"); }

    // The manifest's versions in display order. Never throws.
    static QList<BibleVersion> getAvailableVersions();
    static bool isVersionAvailable(const QString &versionId);

    // Prepares a version for the second pane of the split view: loads its text (nothing when loaded)
    // and makes one scroll controller per chapter. Throws the failure of the load after logging it.
    static void initializeVersion(const QString &versionId, MainProvider &provider);
    // Makes the version the selected one and goes to the same book and chapter in it, found through the
    // book-name mapping across languages; else to that book's first chapter, else to the version's first
    // chapter. Never throws: on a failure the previous version stays selected, on its first chapter.
    static QCoro::Task<> handleVersionChange(QString versionId, MainProvider *provider, PageController *pageController);

    static void resetForTests();
};
