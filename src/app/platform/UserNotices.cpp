/*
 * Keeps one process-wide record of posted notices and passes each new one to a single receiver, or
 * parks it until a receiver is set. One mutex guards both lists and the receiver. Withdrawing a
 * notice removes it from both lists, which lets an equal one through again.
 */
#include "platform/UserNotices.h"

#include <QMutex>

namespace {
struct Hub
{
    QMutex mutex;
    QList<UserNotice> posted;
    QList<UserNotice> waiting;
    std::function<void(const UserNotice &)> receiver;
};

Hub &hub()
{
    static Hub instance;
    return instance;
}
} // namespace

namespace UserNotices {
void post(const UserNotice &notice)
{
    Hub &h = hub();
    std::function<void(const UserNotice &)> receiver;
    {
        QMutexLocker lock(&h.mutex);
        if (h.posted.contains(notice))
            return;
        h.posted.append(notice);
        if (!h.receiver) {
            h.waiting.append(notice);
            return;
        }
        receiver = h.receiver;
    }
    // Called after the lock is released because QMutex is not recursive: a receiver that posts or
    // withdraws in turn would otherwise deadlock.
    receiver(notice);
}

void withdraw(const UserNotice &notice)
{
    Hub &h = hub();
    QMutexLocker lock(&h.mutex);
    h.posted.removeAll(notice);
    h.waiting.removeAll(notice);
}

void deliverTo(std::function<void(const UserNotice &)> receiver)
{
    Hub &h = hub();
    QList<UserNotice> waiting;
    {
        QMutexLocker lock(&h.mutex);
        h.receiver = receiver;
        // With a null receiver the queue stays as it is, and the loop below has nothing to hand
        // out.
        if (receiver)
            waiting.swap(h.waiting);
    }
    for (const UserNotice &notice : std::as_const(waiting))
        receiver(notice);
}

QList<UserNotice> postedForTests()
{
    QMutexLocker lock(&hub().mutex);
    return hub().posted;
}

void resetForTests()
{
    Hub &h = hub();
    QMutexLocker lock(&h.mutex);
    h.posted.clear();
    h.waiting.clear();
    h.receiver = nullptr;
}
} // namespace UserNotices
