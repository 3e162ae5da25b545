#pragma once
// A folder that runs out of space after a given number of bytes, for tests of writes on a full disk:
//
//     testsupport::FullDisk disk(16 * 1024);
//     const QString file = QDir(disk.path()).filePath("store.json");
//     ... a write of more than 16 KiB into the folder fails with disk.reason() ...
//
// Where the process may mount one (as root), the folder is a tmpfs of that size, rounded up to whole
// pages of 4 KiB (at least one): every file in it shares the room, and a write past it fails with
// ENOSPC. Elsewhere the folder is a plain temporary one and the whole process may make no file
// larger than the size (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails with EFBIG instead
// of ending the process). That limit holds for every file, in the folder or not: keep the fixture's
// life to the writes under test, and write what the test prepares before it starts. The fixture
// says which way it works (qInfo) and undoes it when it ends (unmounts, or restores the limit and the
// signal), also when a test fails.

#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FullDisk
{
public:
    enum class Way { Tmpfs, FileSizeLimit };

    // preferred: the tmpfs where it can be mounted, else the limit; or the limit alone.
    explicit FullDisk(qint64 bytesFree, Way preferred = Way::Tmpfs);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString path() const { return m_dir.path(); }
    Way way() const { return m_way; }
    // The system's text for a write past the room ("No space left on device", "File too large").
    QString reason() const;

private:
    QTemporaryDir m_dir;
    Way m_way = Way::FileSizeLimit;
    struct rlimit m_oldLimit {};
    struct sigaction m_oldAction {};
};

} // namespace testsupport
