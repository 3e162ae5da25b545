#pragma once
// Shared parts of the benchmark programs: where the data of a build lies, the version texts, timing a
// call, and reporting a figure as a ratio ("x_baseline") to a baseline measured in the same run.
//
// Programs read the assets of a build: bench_x [DATA_DIR] [benchmark flags], DATA_DIR defaulting to
// $VELTRANE_DATA_DIR (build/data); kjv.json is taken from the build's server-files beside it.

#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "services/ProtectedBibleAsset.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <chrono>
#include <vector>
#include <simdjson.h>

namespace benchsupport {
inline QString &dataDir()
{
    static QString dir;
    return dir;
}

inline QString kjvPath()
{
    return QDir(dataDir()).filePath(QStringLiteral("../server-files/veltrane/bible-data/releases/download/v1.0/kjv.json"));
}

inline QByteArray amharicText()
{
    static const QByteArray text = ProtectedBibleAsset::loadAmhJson();
    return text;
}

inline QByteArray kjvText()
{
    static const QByteArray text = [] {
        QFile file(kjvPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return text;
}

// Nanoseconds per call of fn, over a few calls.
template<typename F>
double nanosecondsPerCall(F fn, int calls = 5)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Nanoseconds of one call of fn, the median of `calls` calls, so that one call slowed down by a busy
// machine does not move every ratio.
inline double medianNanoseconds(const std::function<void()> &fn, int calls = 25)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i)
        times.push_back(nanosecondsPerCall(fn, 1));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The baseline: simdjson's full parse of the bytes into its own document tree (the median of a few).
inline double rawParseNanoseconds(const QByteArray &bytes)
{
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser parser;
    benchmark::DoNotOptimize(parser.parse(padded).error()); // warm up: the parser's buffers
    return medianNanoseconds([&] { benchmark::DoNotOptimize(parser.parse(padded).error()); }, 15);
}

// Runs fn once per iteration and reports its time as a ratio to the baseline.
template<typename F>
void measureAgainst(benchmark::State &state, double baselineNanoseconds, F fn)
{
    double elapsed = 0;
    for (auto _ : state)
        elapsed += nanosecondsPerCall(fn, 1);
    state.counters["x_baseline"] = elapsed / double(state.iterations()) / baselineNanoseconds;
}

inline void rawParse(benchmark::State &state, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        state.SkipWithError("text not found");
        return;
    }
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parse(padded).error());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Runs the event loop until done() holds.
inline void runEventsUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The result of a task, run to its end on the event loop; a failure gives T().
template<typename T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    auto drive = [](QCoro::Task<T> running, std::optional<T> *out, bool *finished) -> QCoro::Task<> {
        try {
            *out = co_await std::move(running);
        } catch (...) {
        }
        *finished = true;
    };
    auto driver = drive(std::move(task), &result, &done);
    runEventsUntil([&done] { return done; });
    return result.value_or(T());
}

inline void finish(QCoro::Task<> task)
{
    bool done = false;
    auto drive = [](QCoro::Task<> running, bool *finished) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (...) {
        }
        *finished = true;
    };
    auto driver = drive(std::move(task), &done);
    runEventsUntil([&done] { return done; });
}

// The main function of a benchmark program: the data folder, then the benchmarks. Programs that draw
// text run with a QGuiApplication (QT_QPA_PLATFORM=offscreen without a display).
template<typename Application = QCoreApplication>
int runBenchmarks(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("TZ")) // as the host does: the zone read once
        qputenv("TZ", ":/etc/localtime");
    Application app(argc, argv);
    dataDir() = qEnvironmentVariable("VELTRANE_DATA_DIR");
    if (argc > 1 && argv[1][0] != '-') { // a data folder before the benchmark flags
        dataDir() = QString::fromLocal8Bit(argv[1]);
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
    }
    if (dataDir().isEmpty())
        dataDir() = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    Folders::setAssetsRoot(dataDir());
    DebugLog::setSilenced(true); // as in the shipped program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace benchsupport
