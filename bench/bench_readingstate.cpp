// Reading state: MainProvider's initial load on the built-in Amharic text, from construction to ready
// (stored user data, manifest, whole-version parse, chapter map, keys, last position), and the switch
// of the selected version from AMH to KJV (file read, parse, book list on a worker, marked-verses
// cache). Each figure is printed with a ratio ("x_baseline") to the raw simdjson parse of the same
// text, measured in the same run.
//
// Reads the assets of a build (see BenchSupport.h); the user data lies in a temporary folder.

#include "BenchSupport.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"
#include "services/VersionService.h"

#include <QEventLoop>
#include <QTemporaryDir>

namespace {
using namespace benchsupport;

// A temporary application-support folder with kjv.json and some user data, for the life of the object.
class UserFolders
{
public:
    UserFolders()
    {
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        QFile::copy(kjvPath(), QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")));
        QStringList marked;
        for (int verse = 1; verse <= 200; ++verse)
            marked << QStringLiteral("ኦሪት ዘፍጥረት-%1-%2").arg(verse / 20 + 1).arg(verse % 20 + 1);
        PreferenceStore::instance().setStringList(QStringLiteral("markedVerses"), marked);
    }
    ~UserFolders()
    {
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }

private:
    QTemporaryDir m_root;
};

// As at a start of the program: nothing restored, read or parsed yet.
void forgetCaches()
{
    ProtectedBibleAsset::resetForTests();
    FetchVerses::resetForTests();
    VersionService::resetForTests();
}

void runEventsUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QCoro::Task<> runToEnd(QCoro::Task<> task, bool *finished)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
    *finished = true;
}

void BM_InitialLoadToReady(benchmark::State &state)
{
    UserFolders folders;
    measureAgainst(state, rawParseNanoseconds(amharicText()), [] {
        forgetCaches();
        MainProvider provider;
        runEventsUntil([&provider] { return provider.isInitialized(); });
        benchmark::DoNotOptimize(provider.currentIndex());
    });
}
BENCHMARK(BM_InitialLoadToReady)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SwitchAmhToKjv(benchmark::State &state)
{
    if (kjvText().isEmpty()) {
        state.SkipWithError("kjv.json not found");
        return;
    }
    UserFolders folders;
    const double baseline = rawParseNanoseconds(kjvText());
    double elapsed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetCaches();
        MainProvider provider;
        runEventsUntil([&provider] { return provider.isInitialized(); });
        state.ResumeTiming();
        elapsed += nanosecondsPerCall([&provider] {
            bool finished = false;
            runToEnd(provider.setSelectedVersion(QStringLiteral("KJV")), &finished);
            runEventsUntil([&finished] { return finished; });
        }, 1);
        if (provider.selectedVersion() != QLatin1String("KJV"))
            state.SkipWithError("the switch failed");
        state.counters["verses"] = double(provider.verses().size());
    }
    state.counters["x_baseline"] = elapsed / double(state.iterations()) / baseline;
}
BENCHMARK(BM_SwitchAmhToKjv)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
