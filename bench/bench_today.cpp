// The Today page's refresh with the built-in Amharic text loaded: two active reading plans, 20
// prayers and 50 memorization cards. One refresh of TodayPageState gathers every card's data (the
// day, the activity counts, the guided session's progress, the plans' rows and the verse of the day,
// found in memory once the first refresh has read it); the baseline is the same reads and verse lookup
// done bare, measured in the same run. "ms" is one refresh, to hold against a frame (16 ms).
//
// Reads the assets of a build (see BenchSupport.h); the user data lies in a temporary folder.

#include "BenchSupport.h"
#include "pages/today/TodayPageState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "services/DailyVerseService.h"
#include "services/FetchVerses.h"
#include "services/GuidedSessionService.h"
#include "services/TodayActivity.h"
#include "services/VersionService.h"

#include <QTemporaryDir>

namespace {
using namespace benchsupport;

QCoro::Task<> noGroupDay(QString, int, bool)
{
    co_return;
}
QCoro::Task<bool> noReminder(bool, int, int)
{
    co_return false;
}

// Waits for a task on the event loop.
template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    [](QCoro::Task<T> running, std::optional<T> &out, bool &finished) -> QCoro::Task<> {
        out = co_await std::move(running);
        finished = true;
    }(std::move(task), result, done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *result;
}

void awaitDone(QCoro::Task<> task)
{
    bool done = false;
    [](QCoro::Task<> running, bool &finished) -> QCoro::Task<> {
        co_await std::move(running);
        finished = true;
    }(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

class TodayData
{
public:
    TodayData()
    {
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        DailyVerseService::resetForTests();
        storeRecords();
        reading = std::make_unique<MainProvider>();
        plans = std::make_unique<ReadingPlanProvider>(noGroupDay, noReminder);
        while (!reading->isInitialized())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        awaitDone(plans->ready());
        for (const ReadingPlan &plan : plans->plans().mid(0, 2))
            awaitDone(plans->startPlan(plan.id));
    }
    ~TodayData()
    {
        plans.reset();
        reading.reset();
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }

    // The page's reads without the page: counts, progress, the plans' rows, the verse from memory.
    void bareReads() const
    {
        benchmark::DoNotOptimize(TodayActivity::load());
        benchmark::DoNotOptimize(GuidedSessionService::load(Clock::now()));
        benchmark::DoNotOptimize(activePlanRows(*plans));
        benchmark::DoNotOptimize(await(DailyVerseService::verseForDate(Clock::now(), reading->selectedVersion(),
                                                                       reading->availableVersions())));
    }

    std::unique_ptr<MainProvider> reading;
    std::unique_ptr<ReadingPlanProvider> plans;

private:
    static void storeRecords()
    {
        OJson prayers = OJson::array();
        for (int i = 0; i < 20; ++i)
            prayers.push_back({{"id", std::to_string(1000 + i)}, {"title", "Prayer"}, {"body", "For the day"},
                               {"linkedVerses", OJson::array()}, {"createdAt", "2025-06-01T08:00:00.000"},
                               {"status", i % 3 ? "active" : "answered"}, {"answerNote", ""}});
        OJson cards = OJson::array();
        for (int i = 0; i < 50; ++i)
            cards.push_back({{"id", "John-3-" + std::to_string(i + 1)}, {"reference", "John 3:" + std::to_string(i + 1)},
                             {"text", "text"}, {"version", "AMH"}, {"repetitions", 1}, {"easiness", 2.5},
                             {"intervalDays", 1},
                             {"nextReview", i % 2 ? "2025-06-01T08:00:00.000" : "2099-06-01T08:00:00.000"},
                             {"addedAt", "2025-06-01T08:00:00.000"}});
        PreferenceStore &store = PreferenceStore::instance();
        store.setString(QStringLiteral("prayer_journal"), QString::fromStdString(prayers.dump()));
        store.setString(QStringLiteral("memorization_cards"), QString::fromStdString(cards.dump()));
    }

    QTemporaryDir m_root;
};

void BM_TodayRefresh(benchmark::State &state)
{
    TodayData data;
    TodayPageState page;
    page.setProvider(data.reading.get());
    page.setPlanProvider(data.plans.get());
    page.componentComplete();
    while (page.verseStatus() != TodayPageState::Ready && page.verseStatus() != TodayPageState::Failed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    data.bareReads();
    std::vector<double> bare;
    for (int i = 0; i < 25; ++i)
        bare.push_back(nanosecondsPerCall([&] { data.bareReads(); }, 1));
    std::nth_element(bare.begin(), bare.begin() + bare.size() / 2, bare.end());
    const double baseline = bare[bare.size() / 2];

    double elapsed = 0;
    for (auto _ : state) {
        elapsed += nanosecondsPerCall([&] { page.refresh(); }, 1);
        if (page.refreshing() || page.verseStatus() != TodayPageState::Ready) {
            state.SkipWithError("a refresh did not settle within the call");
            return;
        }
    }
    const double perCall = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perCall / baseline;
    state.counters["ms"] = perCall / 1e6;
    state.counters["baseline_ms"] = baseline / 1e6;
    state.counters["plans"] = double(page.activePlans()->rowCount());
    state.counters["prayers"] = double(page.activePrayers());
    state.counters["cards"] = double(page.memorizationSaved());
}
BENCHMARK(BM_TodayRefresh)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
