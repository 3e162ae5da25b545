/*
 * Makes writes fail for lack of room, either by mounting a small tmpfs over a temporary folder or
 * by lowering the process's file size limit. The constructor tries the mount first unless told
 * otherwise, and records which way took effect. The destructor and the error text both follow that
 * record.
 */
#include "FullDisk.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <sys/mount.h>

namespace testsupport {

FullDisk::FullDisk(qint64 bytesFree, Way preferred)
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // A tmpfs of size 0 would have no limit at all.
    const QByteArray options = "size=" + QByteArray::number(qMax<qint64>(bytesFree, 1)) + ",mode=0700";
    if (preferred == Way::Tmpfs && ::mount("veltrane-full-disk", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0) {
        m_way = Way::Tmpfs;
        qInfo("Full disk: a tmpfs of %lld bytes on %s", bytesFree, folder.constData());
        return;
    }
    // errno still holds the mount's failure here; later system calls may overwrite it.
    const QString whyNot = preferred == Way::Tmpfs ? qt_error_string(errno) : QStringLiteral("not asked for");
    m_way = Way::FileSizeLimit;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
    ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
    struct rlimit limit = m_oldLimit;
    // Only the soft limit drops. The hard limit stays as it was, so the destructor can raise the
    // soft one again without privileges.
    limit.rlim_cur = rlim_t(bytesFree);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("Full disk: the file size limit cannot be set (%s)", qPrintable(qt_error_string(errno)));
    qInfo("Full disk: no file of this process may grow beyond %lld bytes (no tmpfs: %s)", bytesFree, qPrintable(whyNot));
}

FullDisk::~FullDisk()
{
    if (m_way == Way::Tmpfs) {
        // Lazily, so that a file a failed test left open cannot keep the mount.
        if (::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH) != 0)
            qWarning("Full disk: %s cannot be unmounted (%s)", qPrintable(m_dir.path()), qPrintable(qt_error_string(errno)));
        return;
    }
    ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
    ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

QString FullDisk::reason() const
{
    return qt_error_string(m_way == Way::Tmpfs ? ENOSPC : EFBIG);
}

} // namespace testsupport
