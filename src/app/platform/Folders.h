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
// A folder of this run inside the temporary folder that only this user may enter, made at first use and
// removed when the program ends: for files that another user must not be able to replace or read
// (the shared temporary folder lets anyone plant a link under a name known in advance). Empty when it
// cannot be made. A run holds a lock file in its folder for as long as it lives.
QString privateTemporary();
// Removes the private folders of earlier runs that ended without removing theirs (killed, or a crash):
// folders of the temporary folder named as privateTemporary names them, owned by this user, whose lock
// no living run holds. Links are removed, never followed. Runs anywhere; the start-up calls it on a worker.
// The number of folders removed.
int removeLeftPrivateTemporaries();

// Makes every folder a sub-folder of root (tests); an empty root restores the system folders.
void useRoot(const QString &root);
void use(const FolderSet &set);
FolderSet current();

// Where the built-in assets lie: the folder "data/assets" beside the executable, or a folder set
// with setAssetsRoot (tests, tools).
QString assetsRoot();
void setAssetsRoot(const QString &path);
QString assetPath(const QString &relative); // "assets/version_manifest.json" -> absolute path

// A free name beside a file for a copy of it kept aside: "<file>.bak", then "<file>.bak.1", ... (or
// with another suffix in place of ".bak").
QString freeBackupPath(const QString &filePath, const QString &suffix = QStringLiteral(".bak"));
} // namespace Folders
