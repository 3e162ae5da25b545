/*
 * Guards writes below the application-support folder against symbolic links. One helper splits a
 * path into the folders between that root and the file, and the others test each of them.
 * writeWhole and openNew first refuse a linked folder, then clear a link from the file's own
 * place, and only then create the file. Paths outside the root yield no folder list, so the folder
 * checks let them pass.
 */
#include "platform/SafeFiles.h"

#include "platform/CheckedWrite.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SafeFiles {
namespace {

// The folders on the way to path below the application-support folder, the path's own folder last;
// nothing when the path lies outside it.
std::optional<QStringList> foldersBelowAppSupport(const QString &path)
{
    // Both paths are made absolute and cleaned, so that ".." cannot disguise where one ends up.
    // Links are not resolved here.
    const QString root = QDir::cleanPath(QDir(Folders::appSupport()).absolutePath());
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps siblings out: with the root /a/app, /a/app2/f does not match, and
    // neither does the root itself.
    if (!target.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    QStringList folders;
    QString folder = root;
    const QStringList parts = target.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The last part is the file's own name and is left out: /a/app/x/y/f gives /a/app/x and
    // /a/app/x/y.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += QLatin1Char('/') + parts[i];
        folders.append(folder);
    }
    return folders;
}

bool refusedFolderLink(const QString &path, QString *error)
{
    const std::optional<QStringList> folders = foldersBelowAppSupport(path);
    if (!folders)
        return false;
    for (const QString &folder : *folders) {
        if (QFileInfo(folder).isSymLink()) {
            const QString reason = QStringLiteral("%1 is a symbolic link; nothing is written through it").arg(folder);
            debugLog(QStringLiteral("Write refused: ") + reason);
            if (error)
                *error = reason;
            return true;
        }
    }
    return false;
}

// Removes a link in the file's place below the application-support folder.
bool replaceLink(const QString &path, QString *error)
{
    if (!foldersBelowAppSupport(path) || !QFileInfo(path).isSymLink())
        return true;
    if (!QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("%1 is a symbolic link that cannot be removed").arg(path);
        return false;
    }
    debugLog(QStringLiteral("Replaced the symbolic link %1 by a file of its own").arg(path));
    return true;
}

} // namespace

std::optional<QString> linkBelowAppSupport(const QString &path)
{
    const std::optional<QStringList> folders = foldersBelowAppSupport(path);
    if (!folders)
        return std::nullopt;
    for (const QString &folder : *folders)
        if (QFileInfo(folder).isSymLink())
            return folder;
    if (QFileInfo(path).isSymLink())
        return QFileInfo(path).absoluteFilePath();
    return std::nullopt;
}

bool removePath(const QString &path)
{
    const QFileInfo info(path);
    // The link test comes first because isDir() follows links: a link to a folder would otherwise
    // have that folder's contents removed.
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    if (info.isDir())
        return QDir(path).removeRecursively(); // links inside are removed, not followed
    return !info.exists();
}

bool makeFolder(const QString &path, QString *error)
{
    // The helper drops a path's last part, so a made-up one is added to have the folder itself
    // checked too.
    if (refusedFolderLink(path + QStringLiteral("/x"), error))
        return false;
    if (QDir().mkpath(path))
        return true;
    if (error)
        *error = QStringLiteral("%1 cannot be made").arg(path);
    return false;
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!makeFolder(QFileInfo(path).absolutePath(), error) || !replaceLink(path, error))
        return false;
    return CheckedWrite::replaceFile(path, bytes, error); // a link in its place would be followed: there is none now
}

bool openNew(QFile &file, QString *error)
{
    const QString path = file.fileName();
    if (refusedFolderLink(path, error))
        return false;
    const QFileInfo info(path);
    // exists() follows a link and is false for a dangling one, hence the second test. A folder in
    // the place is left alone, and the open below then fails.
    if ((info.exists() || info.isSymLink()) && !info.isDir() && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("%1 cannot be replaced").arg(path);
        return false;
    }
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace SafeFiles
