/*
 * Runs requests to the community service as coroutines and settles what happens to their failures.
 * readWholeList() and optimisticCall() let a failure through to the caller, readWholeListOrEmpty()
 * and runCall() turn it into text for the reader, and startLoad() logs it. Where an owner is
 * given, it is checked again after the wait, since it can be destroyed meanwhile.
 */
#include "providers/CommunityCalls.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <exception>

namespace CommunityCalls {

QCoro::Task<QList<OJson>> readWholeList(std::shared_ptr<CommunityService> service, QString op, OJson args)
{
    QList<OJson> rows;
    // 45 rows take three requests (20, 20, 5). Exactly 40 also take three, the last one empty,
    // because a full page cannot show that it is the end.
    for (int offset = 0; offset <= lastOffset; offset += pageSize) {
        // Copied for each page because the call consumes its arguments.
        OJson pageArgs = args;
        pageArgs["offset"] = offset;
        const QList<OJson> page = co_await service->list(op, std::move(pageArgs));
        rows += page;
        if (page.size() < pageSize)
            break;
    }
    co_return rows;
}

QCoro::Task<ListOrFailure> readWholeListOrEmpty(std::shared_ptr<CommunityService> service, QString op, OJson args)
{
    ListOrFailure read;
    try {
        read.rows = co_await readWholeList(std::move(service), std::move(op), std::move(args));
    } catch (const std::exception &e) {
        read.failure = AppMessages::instance().failureText(e);
    }
    co_return read;
}

QList<CommunityUser> readPeople(const QList<OJson> &rows)
{
    QList<CommunityUser> people;
    people.reserve(rows.size());
    for (const OJson &row : rows)
        people.append(CommunityUser::fromJson(row));
    return people;
}

QString requiredReplyText(const OJson &data, const char *key)
{
    // A missing member and one of another type end in the same exception.
    const OJson *value = Json::member(data, key);
    const std::optional<QString> text = value ? Json::stringOf(*value) : std::nullopt;
    if (!text)
        throw CommunityFormatError(QStringLiteral("community reply: \"%1\" is not a text").arg(QLatin1String(key)));
    return *text;
}

QCoro::Task<bool> optimisticCall(QPointer<QObject> owner, std::shared_ptr<CommunityService> service, QString op,
                                 OJson args, std::function<void()> undo)
{
    std::exception_ptr failure;
    try {
        co_await service->call(std::move(op), std::move(args));
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked after the wait: `undo` usually captures the owner's `this` and must not run once the
    // owner is gone.
    const bool alive = !owner.isNull();
    if (failure) {
        if (alive)
            undo();
        std::rethrow_exception(failure);
    }
    co_return alive;
}

} // namespace CommunityCalls

namespace CommunityCalls {
void startLoad(QCoro::Task<> task)
{
    // The task is passed as a parameter and so lives in the coroutine's frame. A capture would die
    // with the temporary lambda at the first suspension.
    [](QCoro::Task<> running) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Community: a load failed: ") + ::errorText(e));
        }
    }(std::move(task));
}

QCoro::Task<bool> runCall(QPointer<QObject> owner, std::function<QCoro::Task<>()> call, Ended ended)
{
    std::optional<QString> failure;
    try {
        // `call` stays in this frame until the task ends, which keeps the captures of a coroutine
        // lambda alive.
        QCoro::Task<> running = call();
        co_await std::move(running);
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!owner)
        co_return false;
    ended(failure);
    co_return !failure;
}

QCoro::Task<> dropResult(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace CommunityCalls
