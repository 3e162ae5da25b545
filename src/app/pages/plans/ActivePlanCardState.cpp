/*
 * Derives everything a plan card shows from a ReadingPlanProvider and a plan id. A new provider, a
 * new id or the provider's changed signal runs refresh, which recomputes all fields, both reading
 * lists and the day chips, then emits changed. markDay only hands the day to the provider and
 * leaves the card's fields alone.
 */
#include "pages/plans/ActivePlanCardState.h"

#include "l10n/AppMessages.h"
#include "pages/plans/PlanProgress.h"
#include "platform/SetIfChanged.h"
#include "providers/ReadingPlanProvider.h"
#include "utils/FollowedSource.h"

ActivePlanCardState::ActivePlanCardState(QObject *parent) : QObject(parent) {}

void ActivePlanCardState::setProvider(ReadingPlanProvider *provider)
{
    if (!followSource(m_provider, provider, this, &ReadingPlanProvider::changed, &ActivePlanCardState::refresh))
        return;
    refresh();
}

void ActivePlanCardState::setPlanId(const QString &planId)
{
    if (setIfChanged(m_planId, planId))
        refresh();
}

void ActivePlanCardState::markDay(int day)
{
    // The QPointer lets the receiver notice if this card is destroyed in the meantime.
    if (m_provider)
        saveReadingProgress(QPointer<QObject>(this), m_provider->markDayComplete(m_planId, day));
}

void ActivePlanCardState::refresh()
{
    const AppMessages &messages = AppMessages::instance();
    const ReadingPlan *plan = m_provider ? m_provider->plan(m_planId) : nullptr;
    const ActivePlanState *state = m_provider ? m_provider->activeState(m_planId) : nullptr;
    m_missing = !plan;
    // An unknown plan shows its id as the title, so the card is never unnamed.
    m_title = plan ? plan->title : m_planId;
    m_titleAm = plan ? plan->titleAm : QString();
    m_groupKind.clear();
    m_groupBadge.clear();
    if (state && state->groupType == ActivePlanState::community) {
        m_groupKind = ActivePlanState::community;
        m_groupBadge = messages.text(QStringLiteral("plan_badge_community"));
    } else if (state && state->groupType != ActivePlanState::solo) {
        // Any group type other than community and solo is treated as friends.
        m_groupKind = ActivePlanState::friends;
        m_groupBadge = state->friendIds.isEmpty()
            ? messages.text(QStringLiteral("plan_badge_friends"))
            : messages.text(QStringLiteral("plan_badge_friends_count"),
                            {{QStringLiteral("count"), QString::number(state->friendIds.size())}});
    }

    // Asked for every day below: a set, not a search of the list each time.
    const PlanDaySet done = m_provider ? m_provider->completedDays(m_planId) : PlanDaySet(0);
    m_totalDays = plan ? plan->totalDays : 0;
    m_doneCount = state ? int(state->completed.size()) : 0;
    // Without the plan test a missing plan would count as finished, since 0 >= 0.
    m_finished = plan && m_doneCount >= m_totalDays;
    m_currentDay = m_provider ? m_provider->currentDay(m_planId) : 1;
    m_fraction = m_provider ? m_provider->progressFraction(m_planId) : 0;
    // Whole percent, truncated (on whole numbers, so that 29 of 100 days is 29 %).
    m_percentage = m_totalDays > 0 ? m_doneCount * 100 / m_totalDays : 0;
    // A non-null plan implies a provider, so m_provider needs no test of its own.
    const std::optional<ReadingPlanDay> today = plan ? m_provider->todayReading(m_planId) : std::nullopt;
    m_hasToday = today.has_value();
    m_todayDone = plan && done.contains(m_currentDay);
    m_nextDay = 0;
    // Looked for only once the current day is done, and only forward: with days 3 and 4 of 5 done
    // and day 3 current, it is 5. It stays 0 when no later day is open.
    if (m_todayDone) {
        for (int day = m_currentDay + 1; day <= m_totalDays && !m_nextDay; ++day)
            if (!done.contains(day))
                m_nextDay = day;
    }
    m_todayReadings.setReadings(today ? today->readings : QStringList());
    const ReadingPlanDay *next = plan && m_nextDay ? plan->dayEntry(m_nextDay) : nullptr;
    m_nextReadings.setReadings(next ? next->readings : QStringList());

    QList<PlanDayRow> chips;
    if (plan) {
        for (qsizetype i = 0; i < plan->days.size(); ++i) {
            const int number = int(i) + 1;
            // Only the first day of a later week carries a label: day 8 (i = 7) gets week 2, day
            // 15 week 3, and day 1 none.
            const QString week = i > 0 && i % 7 == 0
                ? messages.text(QStringLiteral("plan_week_label"), {{QStringLiteral("week"), QString::number(i / 7 + 1)}})
                : QString();
            chips.append({number, done.contains(number), number == m_currentDay, week, QString()});
        }
    }
    m_days.setRows(std::move(chips));
    // Emitted last, so its listeners read fields that all come from the same refresh.
    emit changed();
}
