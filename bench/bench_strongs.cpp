// Strong's services on the strongs.sqlite of a build: the occurrences of G2316 (1,171 verses), its entry
// with the verse count (from the strongs_usage table, and by the LIKE scan of a copy without that
// table), the data of the study center's Strong's tab for John 3:16 (ids, text and the 20 entries asked
// at once), and the entry view of G2316 from creation to its lexicon entry and occurrences shown (with
// the lexicon already loaded, and with its first load). Each figure is printed with a ratio
// ("x_baseline") to a bare read of every row of the texts table, measured in the same run; the entry
// view also reports its time in milliseconds ("ms") and the processor time its own thread spent on it
// ("ui_ms": what the window's thread would spend, the workers' share left out), also as a share of
// one 60 Hz frame ("ui_frames").
//
// Reads the assets of a build (see BenchSupport.h) and strongs.sqlite from its server-files.

#include "BenchSupport.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"
#include "services/DownloadService.h"
#include "services/StrongsLexicon.h"
#include "services/StrongsService.h"
#include "widgets/strongs/StrongsEntryDetailsState.h"

#include <QTemporaryDir>
#include <ctime>

namespace {
using namespace benchsupport;

QString builtDatabasePath()
{
    return QDir(dataDir()).filePath(QStringLiteral("../server-files/veltrane/bible-data/releases/download/v1.0/strongs.sqlite"));
}

// A temporary application-support folder holding strongs.sqlite (with or without its usage table),
// for the life of the object.
class StrongsFolders
{
public:
    explicit StrongsFolders(bool withUsageTable = true)
    {
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        StrongsService::resetForTests();
        const QString path = DownloadService::localPath(QStringLiteral("strongs.sqlite"));
        m_ready = QFile::copy(builtDatabasePath(), path);
        if (m_ready && !withUsageTable) {
            SqliteConnection db(path);
            db.run("DROP TABLE strongs_usage");
        }
    }
    ~StrongsFolders()
    {
        StrongsService::resetForTests();
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }
    bool isReady() const { return m_ready; }

private:
    QTemporaryDir m_root;
    bool m_ready = false;
};

// The baseline: every row of texts read once, its bytes copied; the median of a few reads.
double bareReadNanoseconds()
{
    SqliteConnection db(builtDatabasePath(), SqliteConnection::Mode::ReadOnly);
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        times.push_back(nanosecondsPerCall([&db] {
            SqliteStatement rows = db.prepare("SELECT text FROM texts");
            qint64 bytes = 0;
            while (rows.next())
                bytes += rows.blob(0).size();
            benchmark::DoNotOptimize(bytes);
        }, 1));
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double baseline()
{
    static const double nanoseconds = bareReadNanoseconds();
    return nanoseconds;
}

// Processor time of the calling thread, in nanoseconds.
double threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

bool skipWithoutDatabase(benchmark::State &state, const StrongsFolders &folders)
{
    if (folders.isReady())
        return false;
    state.SkipWithError("strongs.sqlite was not built");
    return true;
}

void BM_BareReadOfEveryText(benchmark::State &state)
{
    StrongsFolders folders;
    if (skipWithoutDatabase(state, folders))
        return;
    measureAgainst(state, baseline(), [] {
        SqliteConnection db(builtDatabasePath(), SqliteConnection::Mode::ReadOnly);
        SqliteStatement rows = db.prepare("SELECT text FROM texts");
        qint64 bytes = 0;
        while (rows.next())
            bytes += rows.blob(0).size();
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_BareReadOfEveryText)->Unit(benchmark::kMillisecond);

void BM_OccurrencesOfG2316(benchmark::State &state)
{
    StrongsFolders folders;
    if (skipWithoutDatabase(state, folders))
        return;
    qsizetype count = 0;
    measureAgainst(state, baseline(), [&count] { count = finish(StrongsService::getOccurrences(QStringLiteral("G2316"))).size(); });
    state.counters["verses"] = double(count);
}
BENCHMARK(BM_OccurrencesOfG2316)->Unit(benchmark::kMillisecond);

void entryWithCount(benchmark::State &state, bool withUsageTable)
{
    StrongsFolders folders(withUsageTable);
    if (skipWithoutDatabase(state, folders))
        return;
    int count = 0;
    measureAgainst(state, baseline(), [&count] {
        const QVariantMap entry = finish(StrongsService::getEntry(QStringLiteral("G2316"))).value_or(QVariantMap());
        count = entry.value(QStringLiteral("usage")).toMap().value(QStringLiteral("total_count")).toInt();
    });
    state.counters["verses"] = count;
}

void BM_EntryAndCountOfG2316_UsageTable(benchmark::State &state)
{
    entryWithCount(state, true);
}
BENCHMARK(BM_EntryAndCountOfG2316_UsageTable)->Unit(benchmark::kMillisecond);

void BM_EntryAndCountOfG2316_LikeScan(benchmark::State &state)
{
    entryWithCount(state, false);
}
BENCHMARK(BM_EntryAndCountOfG2316_LikeScan)->Unit(benchmark::kMillisecond);

// The study center's Strong's tab: ids and text of the verse, then every entry asked at once.
QCoro::Task<int> strongsTab(QString book, int chapter, int verse)
{
    const QStringList ids = co_await StrongsService::getStrongsForVerse(book, chapter, verse);
    const QString text = co_await StrongsService::getKjvVerseText(book, chapter, verse);
    benchmark::DoNotOptimize(text.size());
    std::vector<QCoro::Task<std::optional<QVariantMap>>> requests;
    for (const QString &id : ids)
        requests.push_back(StrongsService::getEntry(id));
    int found = 0;
    for (auto &request : requests)
        found += (co_await std::move(request)).has_value() ? 1 : 0;
    co_return found;
}

void strongsTabOfJohn316(benchmark::State &state, bool withUsageTable)
{
    StrongsFolders folders(withUsageTable);
    if (skipWithoutDatabase(state, folders))
        return;
    int entries = 0;
    measureAgainst(state, baseline(), [&entries] { entries = finish(strongsTab(QStringLiteral("John"), 3, 16)); });
    state.counters["entries"] = entries;
}

void BM_StrongsTabJohn316_UsageTable(benchmark::State &state)
{
    strongsTabOfJohn316(state, true);
}
BENCHMARK(BM_StrongsTabJohn316_UsageTable)->Unit(benchmark::kMillisecond);

void BM_StrongsTabJohn316_LikeScan(benchmark::State &state)
{
    strongsTabOfJohn316(state, false);
}
BENCHMARK(BM_StrongsTabJohn316_LikeScan)->Unit(benchmark::kMillisecond);

// The entry view of G2316 as the desktop panel builds it: from its creation to the lexicon entry and the
// occurrences shown.
void entryViewOfG2316(benchmark::State &state, bool lexiconLoaded)
{
    StrongsFolders folders;
    if (skipWithoutDatabase(state, folders))
        return;
    const QVariantMap entry = finish(StrongsService::getEntry(QStringLiteral("G2316"))).value_or(QVariantMap());
    finish(StrongsLexicon::entry(QStringLiteral("G2316")));
    double elapsed = 0;
    double ownThread = 0;
    for (auto _ : state) {
        if (!lexiconLoaded) {
            state.PauseTiming();
            StrongsLexicon::resetForTests();
            // The last view's watchers go now, and the lexicon they held with them: freeing it is no
            // part of the next view.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            state.ResumeTiming();
        }
        const double cpuBefore = threadCpuNanoseconds();
        elapsed += nanosecondsPerCall([&entry] {
            StrongsEntryDetailsState view;
            view.setEntry(entry);
            view.setStrongsId(QStringLiteral("G2316"));
            runEventsUntil([&view] { return !view.lexiconLoading() && !view.occurrencesLoading(); });
            benchmark::DoNotOptimize(view.occurrenceCount());
        }, 1);
        ownThread += threadCpuNanoseconds() - cpuBefore;
    }
    const double perView = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perView / baseline();
    state.counters["ms"] = perView / 1e6;
    const double ownPerView = ownThread / double(state.iterations());
    state.counters["ui_ms"] = ownPerView / 1e6;
    state.counters["ui_frames"] = ownPerView / (1e9 / 60);
}

void BM_EntryViewOfG2316_LexiconLoaded(benchmark::State &state)
{
    entryViewOfG2316(state, true);
}
BENCHMARK(BM_EntryViewOfG2316_LexiconLoaded)->Unit(benchmark::kMillisecond);

void BM_EntryViewOfG2316_FirstLexiconLoad(benchmark::State &state)
{
    entryViewOfG2316(state, false);
}
BENCHMARK(BM_EntryViewOfG2316_FirstLexiconLoad)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
