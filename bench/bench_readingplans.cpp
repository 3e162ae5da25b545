// The reading plans' start with an active plan whose stored done days (rp_done_<id>) hold N entries, as
// a sync snapshot or a backup file may bring them: N down to 1, each once, for the built-in one-year
// plan (365 days). What the stored days add to one start of ReadingPlanProvider (until its load has
// finished; a start with no day stored measured in the same run) against the baseline of reading the
// same list from the store and parsing each entry bare: a ratio ("x_baseline") that stays put while N
// grows tenfold shows a read in linear time. "ms" is one start (medians throughout).
//
// Reads the assets of a build (see BenchSupport.h); the store lies in a temporary folder.

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/ReadingPlanProvider.h"

#include <QTemporaryDir>

namespace {
using namespace benchsupport;

const QString yearPlanId = QStringLiteral("bible_in_a_year");

QCoro::Task<> noGroupDayMarked(QString, int, bool)
{
    co_return;
}
QCoro::Task<bool> noReminderScheduled(bool, int, int)
{
    co_return false;
}

// One start of the reading plans until its load has finished; the number of days restored.
qsizetype startPlans()
{
    ReadingPlanProvider plans(noGroupDayMarked, noReminderScheduled);
    bool loaded = false;
    QObject::connect(&plans, &ReadingPlanProvider::loadFinished, [&loaded] { loaded = true; });
    runEventsUntil([&loaded] { return loaded; });
    const ActivePlanState *active = plans.activeState(yearPlanId);
    return active ? active->completed.size() : -1;
}

void BM_StoredPlanDays(benchmark::State &state)
{
    QTemporaryDir root;
    Folders::useRoot(root.path());
    PreferenceStore::resetInstanceForTests();
    PreferenceStore &store = PreferenceStore::instance();
    const QString key = QStringLiteral("rp_done_") + yearPlanId;
    store.setStringList(QStringLiteral("rp_active_ids"), {yearPlanId});
    store.setInt(QStringLiteral("rp_start_") + yearPlanId, Clock::nowMs());
    // The start's own cost, with no day stored.
    store.setStringList(key, {});
    store.flush(); // written before the runs, not during one
    const double emptyStart = medianNanoseconds([] { startPlans(); }, 7);

    QStringList stored;
    stored.reserve(state.range(0));
    for (qint64 day = state.range(0); day >= 1; --day)
        stored.append(QString::number(day));
    store.setStringList(key, stored);
    store.flush();
    const double baseline = medianNanoseconds([&] {
        qint64 sum = 0;
        for (const QString &text : store.getStringList(key).value_or(QStringList()))
            sum += text.toLongLong();
        benchmark::DoNotOptimize(sum);
    }, 7);

    double start = 0;
    qsizetype restored = 0;
    for (auto _ : state)
        start = medianNanoseconds([&restored] { restored = startPlans(); }, 7);
    PreferenceStore::resetInstanceForTests();
    Folders::useRoot(QString());
    if (restored != 365) {
        state.SkipWithError("the plan's days were not restored");
        return;
    }
    // What the stored days add to a start, against parsing them bare.
    state.counters["x_baseline"] = (start - emptyStart) / baseline;
    state.counters["ms"] = start / 1e6;
    state.counters["empty_start_ms"] = emptyStart / 1e6;
    state.counters["baseline_ms"] = baseline / 1e6;
}
BENCHMARK(BM_StoredPlanDays)->Arg(70'000)->Arg(700'000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
