#pragma once
// The standard folders of the application. Production paths come from the system; tests point the
// whole set at a temporary folder. Every getter creates its folder when it is missing.

#include <QString>

struct FolderSet
{
    QString appSupport;
    QString documents;
    QString downloads; // empty when the platform has no downloads folder
    QString temporary;
};

namespace Folders {
QString appSupport();
QString documents();
QString downloads();
QString temporary();

// Makes every folder a sub-folder of root (tests); an empty root restores the system folders.
void useRoot(const QString &root);
void use(const FolderSet &set);
FolderSet current();

// Where the built-in assets lie: the folder "data/assets" beside the executable, or a folder set
// with setAssetsRoot (tests, tools).
QString assetsRoot();
void setAssetsRoot(const QString &path);
QString assetPath(const QString &relative); // "assets/version_manifest.json" -> absolute path

// A free name beside a file for a copy of it kept aside: "<file>.bak", then "<file>.bak.1", ...
QString freeBackupPath(const QString &filePath);
} // namespace Folders
