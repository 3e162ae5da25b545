#include "platform/CheckedWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CheckedWrite {
namespace {

// The file a link in the path's place names (a dangling link: the file it would name).
QString linkedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// Writes every byte, checks the size the file has on the disk and syncs it: empty, or the reason.
QString writeSynced(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return qt_error_string(errno);
        }
        data += written;
        left -= written;
    }
    struct stat onDisk {};
    if (::fstat(fd, &onDisk) != 0)
        return qt_error_string(errno);
    if (onDisk.st_size != bytes.size())
        return QStringLiteral("only %1 of %2 bytes reached the file").arg(qint64(onDisk.st_size)).arg(bytes.size());
    if (::fsync(fd) != 0)
        return qt_error_string(errno);
    return QString();
}

} // namespace

bool replaceFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray target = QFile::encodeName(linkedPath(path));
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }

    QString reason = writeSynced(fd, bytes);
    if (struct stat old {}; reason.isEmpty() && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777); // not every file system keeps modes: a failure is no fault of the write
    if (::close(fd) != 0 && reason.isEmpty())
        reason = qt_error_string(errno);
    if (reason.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        reason = qt_error_string(errno);
    if (reason.isEmpty())
        return true;
    ::unlink(temporary.constData());
    if (error)
        *error = reason;
    return false;
}

} // namespace CheckedWrite
