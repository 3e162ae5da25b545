#pragma once
// The server's clock for what expires (sessions, sign-in flows, reset requests): the system time,
// moved forward by the control surface so that tests need not wait for a limit to pass.

#include <QDateTime>

namespace ServerClock {
inline qint64 &offsetMs()
{
    static qint64 offset = 0;
    return offset;
}
inline qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch() + offsetMs();
}
inline void advance(qint64 ms)
{
    offsetMs() += ms;
}
} // namespace ServerClock
