#include "platform/BackgroundWorker.h"

#include <QByteArray>
#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace BackgroundWorker {
void freeInSteps(QByteArray bytes)
{
#if defined(Q_OS_UNIX)
    // Only a block no one else holds: the whole pages its bytes fill are dropped (they would read as
    // zero after), a megabyte at a time, and then the emptied block is freed.
    if (!bytes.isDetached())
        return;
    constexpr quintptr step = 1024 * 1024;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr start = quintptr(bytes.constData());
    const quintptr end = (start + quintptr(bytes.size())) & ~(page - 1);
    for (quintptr from = (start + page - 1) & ~(page - 1); from < end; from += step)
        madvise(reinterpret_cast<void *>(from), size_t(std::min(step, end - from)), MADV_DONTNEED);
#endif
}
} // namespace BackgroundWorker
