/*
 * Sends each line, under one mutex, to the installed sink or else to standard error, and drops it
 * while silenced.
 */
#include "platform/DebugLog.h"

#include <QMutex>
#include <cstdio>

namespace {
struct LogState
{
    QMutex mutex;
    DebugLog::Sink sink;
    bool silenced = false;
};

LogState &logState()
{
    static LogState s;
    return s;
}
} // namespace

void debugLog(const QString &line)
{
    auto &s = logState();
    QMutexLocker lock(&s.mutex);
    if (s.silenced)
        return;
    if (s.sink) {
        // The sink runs with the mutex held, so calls to it never overlap; it must not use the log
        // itself, because QMutex is not recursive.
        s.sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

namespace DebugLog {
void setSink(Sink sink)
{
    auto &s = logState();
    QMutexLocker lock(&s.mutex);
    s.sink = std::move(sink);
}

void setSilenced(bool silenced)
{
    auto &s = logState();
    QMutexLocker lock(&s.mutex);
    s.silenced = silenced;
}

bool isSilenced()
{
    auto &s = logState();
    QMutexLocker lock(&s.mutex);
    return s.silenced;
}
} // namespace DebugLog

void Logger::write(Level level, const QString &message) const
{
    // Indexed by the Level value, so the order must match the enum: Warning is 2 and gives
    // "WARNING".
    static const char *const names[] = {"DEBUG", "INFO", "WARNING", "ERROR"};
    debugLog(QStringLiteral("[%1] %2: %3").arg(QLatin1String(names[int(level)]), m_source, message));
}
