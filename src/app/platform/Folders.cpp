#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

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
    };
    static Private made;
    const QString base = temporary();
    QMutexLocker lock(&made.mutex);
    // Made again when the temporary folder changed (tests) or the one made was removed.
    if (!made.dir || !made.dir->isValid() || QFileInfo(made.dir->path()).dir().absolutePath() != QDir(base).absolutePath()
        || !QFileInfo::exists(made.dir->path()))
        made.dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("veltrane-XXXXXX")));
    return made.dir->isValid() ? made.dir->path() : QString();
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
