#pragma once
// The debug log: one line per message, silenced in the shipped start-up. A levelled Logger writes
// through the same sink with its level and source name in front.

#include <QString>
#include <functional>

void debugLog(const QString &line);

namespace DebugLog {
using Sink = std::function<void(const QString &line)>;
// Replaces where lines go (tests capture them). An empty sink restores standard error.
void setSink(Sink sink);
// A silenced log discards every line, as the shipped program does after start-up.
void setSilenced(bool silenced);
bool isSilenced();
} // namespace DebugLog

class Logger
{
public:
    enum class Level { Debug, Info, Warning, Error };

    explicit Logger(QString source) : m_source(std::move(source)) {}

    void debug(const QString &message) const { write(Level::Debug, message); }
    void info(const QString &message) const { write(Level::Info, message); }
    void warning(const QString &message) const { write(Level::Warning, message); }
    void error(const QString &message) const { write(Level::Error, message); }

    void write(Level level, const QString &message) const;

private:
    QString m_source;
};
