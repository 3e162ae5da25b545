/*
 * Keeps a day's completed steps as two stored values, the day and a list of step names. load reads
 * the names only when the stored day matches the one asked for; complete builds on load and writes
 * both values back, so an old day's list is replaced without a separate reset. The name table
 * translates in both directions.
 */
#include "services/GuidedSessionService.h"

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"

namespace {
struct StepName
{
    GuidedSessionStep step;
    const char *name;
};
// The names are the stored form: a changed name makes load drop what was recorded under the old
// one.
constexpr StepName guidedStepNames[] = {
    {GuidedSessionStep::Scripture, "scripture"},
    {GuidedSessionStep::Plan, "plan"},
    {GuidedSessionStep::Prayer, "prayer"},
    {GuidedSessionStep::Review, "review"},
};
} // namespace

QString GuidedSession::nameOf(Step step)
{
    for (const StepName &entry : guidedStepNames) {
        if (entry.step == step)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

std::optional<GuidedSessionStep> GuidedSession::stepNamed(const QString &name)
{
    for (const StepName &entry : guidedStepNames) {
        if (name == QLatin1String(entry.name))
            return entry.step;
    }
    return std::nullopt;
}

QList<GuidedSessionStep> GuidedSession::stepsOfDay(bool withActivePlan)
{
    if (withActivePlan)
        return {Step::Scripture, Step::Plan, Step::Prayer, Step::Review};
    return {Step::Scripture, Step::Prayer, Step::Review};
}

int GuidedSessionProgress::countFor(const QList<GuidedSessionStep> &steps) const
{
    int count = 0;
    // Walks the asked steps, not the recorded ones: scripture and plan recorded, then the plan
    // ended, count as 1 of the 3 steps left.
    for (const GuidedSessionStep step : steps) {
        if (completed.contains(step))
            ++count;
    }
    return count;
}

bool GuidedSessionProgress::isComplete(const QList<GuidedSessionStep> &steps) const
{
    // Without the first test an empty list would count as complete, 0 of 0.
    return !steps.isEmpty() && countFor(steps) == steps.size();
}

QStringList GuidedSessionProgress::completedNames() const
{
    QStringList names;
    for (const GuidedSessionStep step : completed)
        names << GuidedSession::nameOf(step);
    return names;
}

QString GuidedSessionService::dateKey(const std::optional<QDateTime> &date)
{
    // The local day decides: 22:30 UTC on 4 March is 5 March at UTC+3.
    return Clock::dayText(date ? date->toLocalTime().date() : Clock::today());
}

GuidedSessionProgress GuidedSessionService::load(const std::optional<QDateTime> &date)
{
    const PreferenceStore &store = PreferenceStore::instance();
    GuidedSessionProgress progress;
    progress.dateKey = dateKey(date);
    if (store.getString(dateKeyName) != progress.dateKey)
        return progress;
    for (const QString &name : store.getStringList(completedKeyName).value_or(QStringList())) {
        const std::optional<GuidedSessionStep> step = GuidedSession::stepNamed(name);
        if (step && !progress.completed.contains(*step))
            progress.completed.append(*step);
    }
    return progress;
}

GuidedSessionProgress GuidedSessionService::complete(GuidedSessionStep step)
{
    GuidedSessionProgress progress = load();
    if (!progress.completed.contains(step))
        progress.completed.append(step);
    PreferenceStore &store = PreferenceStore::instance();
    // The day that load used is written, not asked for again, so that a midnight in between cannot
    // put old steps under the new day.
    store.setString(dateKeyName, progress.dateKey);
    store.setStringList(completedKeyName, progress.completedNames());
    return progress;
}
