/*
 * Turns the reading plan provider's state into plain row values and formats their texts.
 * activePlanRows() copies what a row needs, so a row can be compared and kept without the
 * provider. The readings text is fixed when the row is built, whereas badge, day and progress
 * texts are looked up at each call and follow the language without a rebuild.
 */
#include "pages/today/TodayPlanRows.h"

#include "l10n/AppMessages.h"
#include "pages/plans/PlanReadings.h"
#include "providers/ReadingPlanProvider.h"

#include <algorithm>
#include <cmath>

QString TodayPlanRow::titleIn(const QString &language) const
{
    // Falls back to the general title when a plan has no Amharic one.
    return language == QLatin1String("am") && !titleAm.isEmpty() ? titleAm : title;
}

QString TodayPlanRow::badgeText() const
{
    const AppMessages &messages = AppMessages::instance();
    if (groupKind == ActivePlanState::community)
        return messages.text(QStringLiteral("plan_badge_community"));
    if (groupKind.isEmpty())
        return {};
    // With no friends listed yet, a text without a number is used instead of a count of 0.
    return friendCount == 0 ? messages.text(QStringLiteral("plan_badge_friends"))
                            : messages.text(QStringLiteral("plan_badge_friends_count"),
                                            {{QStringLiteral("count"), QString::number(friendCount)}});
}

QString TodayPlanRow::dayLabel() const
{
    return AppMessages::instance().text(QStringLiteral("today_plan_day"),
                                        {{QStringLiteral("day"), QString::number(currentDay)},
                                         {QStringLiteral("total"), QString::number(totalDays)}});
}

QString TodayPlanRow::progressLabel() const
{
    // Not clamped, unlike barValue(): 8 days done of 7 give 114 here and a full bar of 1.0 there.
    // A fraction of 0.125 gives 12.5 and rounds to 13.
    return AppMessages::instance().text(QStringLiteral("today_plan_progress"),
                                        {{QStringLiteral("percent"), QString::number(std::lround(fraction * 100))}});
}

double TodayPlanRow::barValue() const
{
    return std::clamp(fraction, 0.0, 1.0);
}

QList<TodayPlanRow> activePlanRows(const ReadingPlanProvider &plans)
{
    QList<TodayPlanRow> rows;
    for (const ReadingPlan &plan : plans.plans()) {
        const ActivePlanState *state = plans.activeState(plan.id);
        if (!state)
            continue;
        TodayPlanRow row;
        row.planId = plan.id;
        row.title = plan.title;
        row.titleAm = plan.titleAm;
        // A solo plan keeps the empty kind, and any other type that is not community counts as
        // friends.
        if (state->groupType == ActivePlanState::community)
            row.groupKind = ActivePlanState::community;
        else if (state->groupType != ActivePlanState::solo)
            row.groupKind = ActivePlanState::friends;
        row.friendCount = int(state->friendIds.size());
        row.currentDay = plans.currentDay(plan.id);
        row.totalDays = plan.totalDays;
        // Relies on currentDay being set just above.
        row.todayDone = state->isCompleted(row.currentDay);
        if (const std::optional<ReadingPlanDay> day = plans.todayReading(plan.id))
            row.readings = day->readings;
        QStringList labels;
        // as_const keeps the loop from detaching the list, which may still share its data with the
        // provider. Without a reading for today the list is empty and so is the joined text.
        for (const QString &reading : std::as_const(row.readings))
            labels << PlanReadings::label(reading);
        row.readingsText = labels.join(QStringLiteral(" · "));
        row.fraction = plans.progressFraction(plan.id);
        rows.append(row);
    }
    return rows;
}
