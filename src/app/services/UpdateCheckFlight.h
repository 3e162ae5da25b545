#pragma once
// The update check in flight (DesktopUpdateService::check): later callers wait for its end and take
// its outcome, value or failure.

#include "services/DesktopUpdateService.h"

#include <QObject>
#include <exception>
#include <variant>

class UpdateCheckFlight : public QObject
{
    Q_OBJECT
public:
    bool running = false;
    std::variant<std::optional<AppUpdateInfo>, std::exception_ptr> outcome;

signals:
    void finished();
};
