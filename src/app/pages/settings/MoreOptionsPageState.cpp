#include "pages/settings/MoreOptionsPageState.h"

#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "services/SyncService.h"
#include "widgets/common/MessageHost.h"

#include <QPointer>

MoreOptionsPageState::MoreOptionsPageState(QObject *parent)
    : QObject(parent),
      m_currentStreak(int(PreferenceStore::instance().getInt(QStringLiteral("currentStreak")).value_or(0)))
{
}

void MoreOptionsPageState::handleSyncNow()
{
    syncNow(); // not waited for
}

QCoro::Task<> MoreOptionsPageState::syncNow()
{
    QPointer<SyncService> sync = ProvidedInstance<SyncService>::get();
    if (!sync)
        co_return;
    QPointer<MoreOptionsPageState> self(this);
    const bool synced = co_await sync->runSync();
    if (!self || (sync && sync->hasAccountQuestion()))
        co_return;
    const AppMessages &messages = AppMessages::instance();
    if (synced)
        AppFeedback::success(messages.text(QStringLiteral("sync_backed_up")));
    else
        AppFeedback::error(messages.text(QStringLiteral("sync_failed")));
}

QString MoreOptionsPageState::relativeTime(const QDateTime &then)
{
    const qint64 seconds = then.secsTo(Clock::now());
    const AppMessages &messages = AppMessages::instance();
    auto count = [](qint64 n) { return AppMessages::Params{{QStringLiteral("count"), QString::number(n)}}; };
    if (seconds < 60)
        return messages.text(QStringLiteral("sync_just_now"));
    if (seconds < 3600)
        return messages.text(QStringLiteral("sync_minutes_ago"), count(seconds / 60));
    if (seconds < 86400)
        return messages.text(QStringLiteral("sync_hours_ago"), count(seconds / 3600));
    return messages.text(QStringLiteral("sync_days_ago"), count(seconds / 86400));
}
