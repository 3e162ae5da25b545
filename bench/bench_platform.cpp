// Preference store: setting a value and flushing the whole file, against serialising the same
// content alone (the baseline of this run).
// A large block freed on a worker beside a thread that keeps mapping fresh memory, as the window's
// thread does: the longest single step of that thread meanwhile, with the block freed whole (its
// destructor: one unmapping of every page) and freed in steps (BackgroundWorker::freeInSteps), and
// the ratio of the two in this run ("x_whole", on the in-steps row).

#include "platform/BackgroundWorker.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sys/mman.h>
#include <thread>

namespace {
void fill(PreferenceStore &store)
{
    QStringList marks;
    for (int i = 0; i < 2000; ++i)
        marks << QStringLiteral("Genesis-%1-%2").arg(i / 30 + 1).arg(i % 30 + 1);
    store.setStringList("markedVerses", marks);
    for (int i = 0; i < 200; ++i)
        store.setInt(QStringLiteral("setting_%1").arg(i), i);
}

void BM_BaselineSerialise(benchmark::State &state)
{
    OJson doc = OJson::object();
    for (int i = 0; i < 2000; ++i)
        doc["markedVerses"].push_back(QStringLiteral("Genesis-%1-%2").arg(i / 30 + 1).arg(i % 30 + 1).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::dump(doc, 1));
}
BENCHMARK(BM_BaselineSerialise);

void BM_PreferenceSetAndFlush(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferenceStore store(QDir(dir.path()).filePath("preferences.json"));
    fill(store);
    qint64 n = 0;
    for (auto _ : state) {
        store.setInt("counter", ++n);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_PreferenceSetAndFlush);

// The longest step of this thread (64 KB mapped, touched and unmapped) while another thread frees a
// 64 MB block (a sync snapshot's text is about 50 MB at 100,000 records).
double longestStepBesideFree(bool inSteps)
{
    constexpr size_t stepBytes = 64 * 1024;
    QByteArray block(64 * 1024 * 1024, 'x');
    std::atomic<bool> started = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        started = true;
        if (inSteps)
            BackgroundWorker::freeInSteps(std::move(block));
        else
            block = QByteArray();
        done = true;
    });
    while (!started) {
    }
    qint64 longest = 0;
    QElapsedTimer clock;
    while (!done) {
        clock.start();
        void *memory = mmap(nullptr, stepBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memset(memory, 1, stepBytes);
        munmap(memory, stepBytes);
        longest = std::max(longest, clock.nsecsElapsed());
    }
    worker.join();
    return longest / 1e6;
}

void BM_FreeLargeBlockBeside(benchmark::State &state)
{
    static double wholeMs = 0;
    const bool inSteps = state.range(0) == 1;
    std::vector<double> longest;
    for (auto _ : state)
        longest.push_back(longestStepBesideFree(inSteps));
    std::sort(longest.begin(), longest.end());
    const double median = longest[longest.size() / 2];
    state.counters["longest_step_ms"] = median;
    if (!inSteps)
        wholeMs = median;
    else if (wholeMs > 0)
        state.counters["x_whole"] = median / wholeMs;
}
BENCHMARK(BM_FreeLargeBlockBeside)->ArgName("in_steps")->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
