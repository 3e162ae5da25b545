/*
 * Holds the state of two plan sheets, both reading from the provider by plan id. The schedule
 * rebuilds its rows and subtitle at each provider change. The day sheet passes the change on so
 * that title and done are read anew, and takes its readings only when provider, plan or day is
 * set.
 */
#include "pages/plans/PlanSheetStates.h"

#include "l10n/AppMessages.h"
#include "pages/plans/PlanProgress.h"
#include "pages/plans/PlanReadings.h"
#include "platform/SetIfChanged.h"
#include "providers/ReadingPlanProvider.h"
#include "utils/FollowedSource.h"

// ---- the full schedule ----

void PlanScheduleState::setProvider(ReadingPlanProvider *provider)
{
    if (!followSource(m_provider, provider, this, &ReadingPlanProvider::changed, &PlanScheduleState::refresh))
        return;
    refresh();
}

void PlanScheduleState::setPlanId(const QString &planId)
{
    if (setIfChanged(m_planId, planId))
        refresh();
}

void PlanScheduleState::refresh()
{
    // An unset provider or unknown plan leaves the subtitle and the rows empty, so nothing of a
    // former plan stays on show.
    const ReadingPlan *plan = m_provider ? m_provider->plan(m_planId) : nullptr;
    QList<PlanDayRow> rows;
    m_subtitle.clear();
    if (plan) {
        const PlanDaySet done = m_provider->completedDays(m_planId);
        m_subtitle = AppMessages::instance().text(QStringLiteral("plan_schedule_subtitle"),
                                                  {{QStringLiteral("title"), plan->title},
                                                   {QStringLiteral("count"), QString::number(plan->totalDays)}});
        for (const ReadingPlanDay &entry : plan->days) {
            QStringList labels;
            for (const QString &reading : entry.readings)
                labels.append(PlanReadings::label(reading));
            // The schedule marks no current day and has no week labels; those two fields serve the
            // card's strip.
            rows.append({entry.day, done.contains(entry.day), false, QString(),
                         labels.join(QStringLiteral(" • "))});
        }
    }
    m_days.setRows(std::move(rows));
    emit changed();
}

// ---- one day ----

void PlanDaySheetState::setProvider(ReadingPlanProvider *provider)
{
    // The provider's signal is tied straight to this object's own, without takeEntry, so marking
    // the day done does not rebuild the list of readings.
    if (!followSource(m_provider, provider, this, &ReadingPlanProvider::changed, &PlanDaySheetState::changed))
        return;
    takeEntry();
}

void PlanDaySheetState::setPlanId(const QString &planId)
{
    // Provider, plan and day may be set in any order: each setter takes the entry again, and the
    // list is empty until all three lead to one.
    if (setIfChanged(m_planId, planId))
        takeEntry();
}

void PlanDaySheetState::setDay(int day)
{
    if (setIfChanged(m_day, day))
        takeEntry();
}

QString PlanDaySheetState::title() const
{
    // Without a plan the total reads 0.
    const ReadingPlan *plan = m_provider ? m_provider->plan(m_planId) : nullptr;
    return AppMessages::instance().text(QStringLiteral("plan_day_of_total"),
                                        {{QStringLiteral("day"), QString::number(m_day)},
                                         {QStringLiteral("total"), QString::number(plan ? plan->totalDays : 0)}});
}

bool PlanDaySheetState::done() const
{
    // Nothing is stored here: the provider is asked at each read, so the button follows its
    // changed signal.
    return m_provider && m_provider->isDayCompleted(m_planId, m_day);
}

void PlanDaySheetState::toggle()
{
    // The task is not awaited. The guarded pointer lets a failure go untold once the sheet is
    // gone.
    if (m_provider)
        saveReadingProgress(QPointer<QObject>(this), m_provider->toggleDayComplete(m_planId, m_day));
}

void PlanDaySheetState::takeEntry()
{
    // The day's first entry; a day without one has no readings (the button still toggles it).
    const ReadingPlan *plan = m_provider ? m_provider->plan(m_planId) : nullptr;
    const ReadingPlanDay *entry = plan ? plan->dayEntry(m_day) : nullptr;
    m_readings.setReadings(entry ? entry->readings : QStringList());
    emit changed();
}
