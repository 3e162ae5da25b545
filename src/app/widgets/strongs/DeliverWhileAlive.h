#pragma once
// Hands the result of a request to a view's state only while that state still exists: the views of
// the Strong's tools start requests that may end after the view has gone.

#include "platform/AppError.h"
#include "platform/DebugLog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// Awaits the request and calls apply with its result, or with nothing when it failed (the failure is
// logged after the line's prefix); nothing is called when the object has gone meanwhile.
template<typename Object, typename Result>
QCoro::Task<> deliverWhileAlive(QPointer<Object> object, QCoro::Task<Result> request, QString failureLine,
                                std::function<void(Object *, const std::optional<Result> &)> apply)
{
    std::optional<Result> result;
    try {
        result = co_await std::move(request);
    } catch (const std::exception &e) {
        debugLog(failureLine + errorText(e));
    }
    if (object)
        apply(object.data(), result);
}
