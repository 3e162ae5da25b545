/*
 * Schedules a delayed malloc_trim on the global thread pool, with an atomic flag merging repeated
 * requests.
 */
#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void HeapTrim::releaseFreedPagesSoon()
{
#ifdef __GLIBC__
    static std::atomic<bool> scheduled = false;
    QCoreApplication *const app = QCoreApplication::instance();
    if (!app || scheduled.exchange(true))
        return;
    QTimer::singleShot(std::chrono::seconds(1), app, [] {
        QThreadPool::globalInstance()->start([] {
            // Cleared before the trim, so a request made during it schedules another.
            scheduled = false;
            malloc_trim(0);
        });
    });
#endif
}
