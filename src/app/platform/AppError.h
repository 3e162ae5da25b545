#pragma once
// Failures of the services: a plain English message, shown or logged as it stands.

#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The text of any exception, for log lines and error states.
inline QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}
