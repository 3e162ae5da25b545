// Snapshots of a large store: 5,000 marks (with their colours and dates), 1,000 notes (with their
// metadata) and 200 journal entries. Collect and hash (what a quiet push runs on the UI thread before
// it decides to sync), and the merge of two such snapshots that overlap by half (what a cycle runs
// between the download and the apply). Each is reported as a ratio ("x_baseline") to dumping the same
// records as one compact JSON text, measured in the same iterations; "ms" is the time of one call, to
// hold against a frame (16 ms), and "baseline_ms" that of one dump.

#include "BenchSupport.h"
#include "platform/PreferenceStore.h"
#include "services/BackupService.h"

#include <QTemporaryDir>

namespace {
using namespace benchsupport;

// The records of a store; `shift` moves every key, so two stores overlap where their ranges do.
void fillStore(PreferenceStore &store, int shift)
{
    QStringList marks;
    OJson colours = OJson::object(), dates = OJson::object(), notes = OJson::object(), metadata = OJson::object();
    OJson journal = OJson::array();
    auto verse = [](int n) { return QStringLiteral("%1-%2-%3").arg(n % 2 ? "Psalms" : "John").arg(n / 40 + 1).arg(n % 40 + 1); };
    for (int i = shift; i < shift + 5000; ++i) {
        const QString key = verse(i);
        marks.append(key);
        colours[key.toStdString()] = 4293467747LL + i % 7;
        dates[key.toStdString()] = "2025-03-01T08:30:00.000";
    }
    for (int i = shift; i < shift + 1000; ++i) {
        const std::string key = verse(i * 5).toStdString();
        notes[key] = "A reflection on this verse that runs for a couple of lines, as notes do, with ሰላም in it. " + std::to_string(i);
        metadata[key] = {{"title", "Note " + std::to_string(i)}, {"folder", "Study"}, {"tags", {"hope", "prayer"}}};
    }
    for (int i = shift / 25; i < shift / 25 + 200; ++i)
        journal.push_back({{"id", "entry-" + std::to_string(i)}, {"title", "Prayer"}, {"text", "For the family and friends."},
                           {"createdAt", "2025-03-01T08:30:00.000"}, {"answered", i % 3 == 0}});
    store.setStringList(QStringLiteral("markedVerses"), marks);
    store.setString(QStringLiteral("verseColors"), QString::fromUtf8(Json::dump(colours)));
    store.setString(QStringLiteral("verseMarkDates"), QString::fromUtf8(Json::dump(dates)));
    store.setString(QStringLiteral("verseNotes"), QString::fromUtf8(Json::dump(notes)));
    store.setString(QStringLiteral("verseNoteMetadata"), QString::fromUtf8(Json::dump(metadata)));
    store.setString(QStringLiteral("prayer_journal"), QString::fromUtf8(Json::dump(journal)));
    store.setDouble(QStringLiteral("fontSize"), 18.0);
    store.setInt(QStringLiteral("currentStreak"), 12);
}

struct Stores
{
    QTemporaryDir dir;
    PreferenceStore local{dir.filePath(QStringLiteral("local.json"))};
    PreferenceStore remote{dir.filePath(QStringLiteral("remote.json"))};
    Stores()
    {
        fillStore(local, 0);
        fillStore(remote, 2500);
    }
};

Stores &stores()
{
    static Stores s;
    return s;
}

// Times fn against the baseline, the local records dumped as one compact JSON text, measured in the
// same iterations (so a busy machine slows both alike).
template<typename F>
void measureAgainstDump(benchmark::State &state, F fn)
{
    const OJson records = BackupService::collect(stores().local, true).toJson();
    double elapsed = 0;
    double baseline = 0;
    for (auto _ : state) {
        elapsed += nanosecondsPerCall(fn, 1);
        state.PauseTiming();
        baseline += nanosecondsPerCall([&] { benchmark::DoNotOptimize(Json::dump(records).size()); }, 1);
        state.ResumeTiming();
    }
    state.counters["x_baseline"] = elapsed / baseline;
    state.counters["ms"] = elapsed / double(state.iterations()) / 1e6;
    state.counters["baseline_ms"] = baseline / double(state.iterations()) / 1e6;
}

void BM_CollectAndHash(benchmark::State &state)
{
    measureAgainstDump(state, [] { benchmark::DoNotOptimize(BackupService::collect(stores().local, true).hash()); });
}
BENCHMARK(BM_CollectAndHash)->Unit(benchmark::kMillisecond);

void BM_Merge(benchmark::State &state)
{
    const PreferenceSnapshot local = BackupService::collect(stores().local, true);
    const PreferenceSnapshot remote = BackupService::collect(stores().remote, true);
    measureAgainstDump(state, [&] { benchmark::DoNotOptimize(BackupService::merge(local, remote, true).size()); });
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
