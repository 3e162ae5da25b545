#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
struct FolderState
{
    QMutex mutex;
    std::optional<FolderSet> override;
    QString assetsRoot;
};

FolderState &folderState()
{
    static FolderState s;
    return s;
}

QString ensured(const QString &path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

// The lock file of a run's private folder (privateTemporary).
const QString privateLockName = QStringLiteral(".lock");

bool isOwnedByThisUser(const QFileInfo &entry)
{
#ifdef Q_OS_UNIX
    return entry.ownerId() == ::getuid();
#else
    Q_UNUSED(entry); // the temporary folder of Windows is the user's own
    return true;
#endif
}

// Removes what a folder holds but `kept`, the folders in it included; a link is removed as itself,
// never followed.
void removeContents(const QString &folder, const QString &kept = {})
{
    QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.fileName() == kept)
            continue;
        if (entry.isDir() && !entry.isSymLink()) {
            removeContents(entry.filePath());
            dir.rmdir(entry.fileName());
        } else {
            dir.remove(entry.fileName());
        }
    }
}

FolderSet systemFolders()
{
    FolderSet set;
    set.appSupport = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    set.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    set.downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    set.temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return set;
}
} // namespace

namespace Folders {
FolderSet current()
{
    auto &s = folderState();
    QMutexLocker lock(&s.mutex);
    return s.override ? *s.override : systemFolders();
}

QString appSupport() { return ensured(current().appSupport); }
QString documents() { return ensured(current().documents); }
QString downloads() { return ensured(current().downloads); }
QString temporary() { return ensured(current().temporary); }

QString privateTemporary()
{
    struct Private
    {
        QMutex mutex;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<QLockFile> lock; // released before its folder goes
    };
    static Private made;
    const QString base = temporary();
    QMutexLocker lock(&made.mutex);
    // Made again when the temporary folder changed (tests) or the one made was removed.
    if (!made.dir || !made.dir->isValid() || QFileInfo(made.dir->path()).dir().absolutePath() != QDir(base).absolutePath()
        || !QFileInfo::exists(made.dir->path())) {
        made.lock.reset();
        made.dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("veltrane-XXXXXX")));
        if (made.dir->isValid()) {
            made.lock = std::make_unique<QLockFile>(QDir(made.dir->path()).filePath(privateLockName));
            made.lock->setStaleLockTime(0);
            if (!made.lock->tryLock(0))
                made.lock.reset();
        }
    }
    return made.dir->isValid() ? made.dir->path() : QString();
}

int removeLeftPrivateTemporaries()
{
    static const QRegularExpression ours(QStringLiteral("^veltrane-[A-Za-z0-9]{6}$"));
    const QDir base(current().temporary);
    int removed = 0;
    for (const QFileInfo &entry : base.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (!ours.match(entry.fileName()).hasMatch() || entry.isSymLink() || !isOwnedByThisUser(entry))
            continue;
        // A living run (this one too) holds its lock; a run that was killed left its lock behind,
        // naming a process that is gone.
        QLockFile lock(QDir(entry.filePath()).filePath(privateLockName));
        lock.setStaleLockTime(0); // never taken for left behind by its age alone
        if (!lock.tryLock(0))
            continue;
        removeContents(entry.filePath(), privateLockName);
        lock.unlock(); // removes the lock file
        removed += base.rmdir(entry.fileName()) ? 1 : 0;
    }
    return removed;
}

void use(const FolderSet &set)
{
    auto &s = folderState();
    QMutexLocker lock(&s.mutex);
    s.override = set;
}

void useRoot(const QString &root)
{
    if (root.isEmpty()) {
        auto &s = folderState();
        QMutexLocker lock(&s.mutex);
        s.override.reset();
        return;
    }
    const QDir dir(root);
    use({dir.filePath(QStringLiteral("app-support")), dir.filePath(QStringLiteral("documents")),
         dir.filePath(QStringLiteral("downloads")), dir.filePath(QStringLiteral("tmp"))});
}

QString assetsRoot()
{
    auto &s = folderState();
    QMutexLocker lock(&s.mutex);
    if (!s.assetsRoot.isEmpty())
        return s.assetsRoot;
    const QByteArray fromEnv = qgetenv("VELTRANE_DATA_DIR");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

void setAssetsRoot(const QString &path)
{
    auto &s = folderState();
    QMutexLocker lock(&s.mutex);
    s.assetsRoot = path;
}

QString assetPath(const QString &relative)
{
    return QDir(assetsRoot()).filePath(relative);
}
QString freeBackupPath(const QString &filePath, const QString &suffix)
{
    // A link counts as taken even when it points nowhere: a copy must never be written through it.
    const auto taken = [](const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); };
    QString candidate = filePath + suffix;
    for (int n = 1; taken(candidate); ++n)
        candidate = filePath + suffix + QLatin1Char('.') + QString::number(n);
    return candidate;
}
} // namespace Folders
