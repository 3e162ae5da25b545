#pragma once
// A failure the reader is shown: an interface-string key and its values (the shape of a UserNotice),
// made into text in the interface language only where it is shown (AppMessages::failureText). What
// caused it is a line for the log, never part of what the reader sees.
//
// It is an AppError, so the handlers that catch those catch it too; its what() is the log line.

#include "platform/AppError.h"
#include "platform/UserNotices.h"

class UserError : public AppError
{
public:
    explicit UserError(UserNotice notice, const QString &cause = QString())
        : AppError(logLine(notice, cause)), m_notice(std::move(notice))
    {
    }
    explicit UserError(QString key, const QString &cause = QString()) : UserError(UserNotice{std::move(key), {}}, cause) {}

    const UserNotice &notice() const { return m_notice; }

private:
    static QString logLine(const UserNotice &notice, const QString &cause)
    {
        QString line = notice.key;
        for (const auto &[name, value] : notice.params)
            line += QLatin1Char(' ') + name + QLatin1Char('=') + value;
        return cause.isEmpty() ? line : line + QStringLiteral(": ") + cause;
    }

    UserNotice m_notice;
};
