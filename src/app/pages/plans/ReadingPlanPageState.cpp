/*
 * Gathers what a page shows of the reading plans. Each provider change rebuilds the catalogue and
 * the active list and then notifies, while the reminder subtitle and load error are computed when
 * read. Restarting is a coroutine that abandons the plan and then signals; starting it again is
 * left to the receiver.
 */
#include "pages/plans/ReadingPlanPageState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "providers/ReadingPlanProvider.h"
#include "utils/FollowedSource.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

ReadingPlanPageState::ReadingPlanPageState(QObject *parent) : QObject(parent) {}

void ReadingPlanPageState::setProvider(ReadingPlanProvider *provider)
{
    if (!followSource(m_provider, provider, this, &ReadingPlanProvider::changed, &ReadingPlanPageState::refresh))
        return;
    refresh();
}

QString ReadingPlanPageState::timeText(int hour, int minute)
{
    // The locale's short time format, without seconds where it has them (the C locale does).
    static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
    const QLocale locale;
    // A format such as "HH:mm:ss" becomes "HH:mm". The pattern takes the separator along with the
    // seconds, so none is left dangling.
    return locale.toString(QTime(hour, minute), locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

QString ReadingPlanPageState::reminderSubtitle() const
{
    if (!m_provider)
        return {};
    const AppMessages &messages = AppMessages::instance();
    // The warning needs all three conditions: with the reminder off, or no unfinished plan, there
    // is nothing to show, so the usual subtitle with the time appears.
    if (m_provider->reminderEnabled() && m_provider->hasUnfinishedPlans() && !m_provider->remindersAvailable())
        return messages.text(QStringLiteral("plan_notifications_unavailable"));
    return messages.text(QStringLiteral("plan_reminder_subtitle"),
                         {{QStringLiteral("time"), timeText(m_provider->reminderHour(), m_provider->reminderMinute())}});
}

QString ReadingPlanPageState::loadError() const
{
    if (!m_provider || m_provider->loadError().isEmpty())
        return {};
    return AppMessages::instance().text(QStringLiteral("plan_load_failed"), {{QStringLiteral("error"), m_provider->loadError()}});
}

void ReadingPlanPageState::refresh()
{
    // Both lists are built in full before either model is touched. Without a provider they stay
    // empty, which clears the models.
    QList<PlanCatalogueRow> catalogue;
    QList<ActivePlanRow> active;
    if (m_provider) {
        for (const ReadingPlan &plan : m_provider->plans())
            catalogue.append({plan.id, plan.title, plan.titleAm, plan.description, plan.totalDays,
                              m_provider->isPlanActive(plan.id)});
        for (const QString &id : m_provider->activePlans().keys())
            active.append({id});
    }
    m_catalogue.setRows(std::move(catalogue));
    m_activePlans.setRows(std::move(active));
    emit changed();
}

void ReadingPlanPageState::restartPlan(const QString &planId)
{
    // The coroutine gets guarded pointers and its own copy of the id, since the page may close
    // during the wait.
    restart(QPointer(this), m_provider, planId);
}

QCoro::Task<> ReadingPlanPageState::restart(QPointer<ReadingPlanPageState> self, QPointer<ReadingPlanProvider> provider,
                                            QString planId)
{
    if (!provider)
        co_return;
    try {
        co_await provider->abandonPlan(planId);
    } catch (const std::exception &e) {
        // A failure is only logged. Returning here keeps restarted from being emitted, so the
        // start options are not offered for a plan that could not be abandoned.
        debugLog(QStringLiteral("Could not abandon the reading plan: ") + errorText(e));
        co_return;
    }
    // Emitted only after the abandoning has finished, so that a new start does not overlap with
    // it.
    if (self)
        emit self->restarted(planId);
}
