#include "platform/BackgroundWorker.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace BackgroundWorker {
void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}
} // namespace BackgroundWorker
