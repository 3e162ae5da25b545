#pragma once
// What the parts of the community state share when they talk to the community action: the limits of
// its lists, whole-list reads page by page, the rows read as people, and the optimistic write.

#include "models/community/CommunityRecords.h"
#include "platform/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CommunityService;

namespace CommunityCalls {

// A load that succeeded this recently is not repeated unless forced.
constexpr qint64 staleAfterMs = 300 * 1000;
constexpr int pageSize = 20;
constexpr int lastOffset = 10000;
constexpr qint64 maxCount = 999999;

inline std::string arg(const QString &text)
{
    return text.toStdString();
}

inline qint64 clampedCount(qint64 count)
{
    return std::clamp<qint64>(count, 0, maxCount);
}

// Every page of a list operation: offsets 0, 20, … while the offset is at most 10,000, until a short
// page. A failure of any page fails the whole read.
QCoro::Task<QList<OJson>> readWholeList(std::shared_ptr<CommunityService> service, QString op, OJson args);

// A whole list where a failure counts as an empty list, with the failure's text.
struct ListOrFailure
{
    QList<OJson> rows;
    QString failure;
};
QCoro::Task<ListOrFailure> readWholeListOrEmpty(std::shared_ptr<CommunityService> service, QString op, OJson args);

QList<CommunityUser> readPeople(const QList<OJson> &rows);

// A text member of a reply's data that must be there ("id", "path").
QString requiredReplyText(const OJson &data, const char *key);

// An optimistic write whose change is already shown: on failure `undo` puts the shown state back
// (unless `owner` is gone meanwhile) and the failure goes on to the caller. False when the owner was
// dropped during the call. Callers pass a named std::function: GCC 12 frees a lambda converted to one
// inside a co_await expression twice.
QCoro::Task<bool> optimisticCall(QPointer<QObject> owner, std::shared_ptr<CommunityService> service, QString op,
                                 OJson args, std::function<void()> undo);

} // namespace CommunityCalls

namespace CommunityCalls {
// Starts a load for a view without waiting: its failures show in the session's `error`; anything it
// throws is only logged.
void startLoad(QCoro::Task<> task);

// What a view asks of the community: `call` runs to its end; then, unless `owner` has gone meanwhile,
// `ended` is told its failure in the reader's words (none when it succeeded). Not awaited, it runs
// without waiting; awaited, it gives true when the call succeeded and the owner is still there.
using Ended = std::function<void(const std::optional<QString> &failure)>;
QCoro::Task<bool> runCall(QPointer<QObject> owner, std::function<QCoro::Task<>()> call, Ended ended);

// A write whose result the view does not read.
QCoro::Task<> dropResult(QCoro::Task<bool> task);
} // namespace CommunityCalls
