// Cross references on the database the data step builds: the per-verse lookup through the service
// (worker thread and all, cache emptied) against the same query run directly; the set of verses with
// cross references read from the key file against the DISTINCT scan of the table; and the card block
// of John 3:16 over the loaded KJV against one plain pass over the KJV's verses.
//
// Reads the files of a build (see BenchSupport.h); the application-support folder is temporary.

#include "BenchSupport.h"
#include "models/Verse.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "services/DownloadService.h"
#include "services/VersionText.h"
#include "widgets/reader/CrossReferenceCards.h"

#include <QEventLoop>
#include <QTemporaryDir>

namespace {
using namespace benchsupport;

// Three benchmarks compare a service or widget call with a plainer way of doing the same kind of
// work. Each one first builds a SupportFolder, which redirects the process-wide folder root and
// drops the cached instances, and skips itself if the database could not be copied. It then times
// a baseline and hands it to measureAgainst() with the call under test. The services answer
// through coroutines, so await() runs the event loop on this thread until the result has arrived.
QString databaseSource()
{
    return QDir(dataDir()).filePath(
        QStringLiteral("../server-files/veltrane/bible-data/releases/download/v1.0/cross_references.sqlite"));
}

// A temporary application-support folder holding the database, for the life of the object.
class SupportFolder
{
public:
    SupportFolder()
    {
        // The root is switched before anything asks for a path, so the store and the copy's target
        // below are resolved against the temporary folder.
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        // QFile::copy() returns false when the source is missing, which leaves ready false for the
        // callers to check before they query.
        ready = QFile::copy(databaseSource(), DownloadService::localPath(CrossReferenceServiceSqlite::fileName()));
    }
    // The body runs before m_root is destroyed, so the services and the store are reset and the
    // root is put back while the directory still exists.
    ~SupportFolder()
    {
        CrossReferenceServiceSqlite::resetForTests();
        CrossReferenceService::resetForTests();
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }
    bool ready = false;

private:
    QTemporaryDir m_root;
};

template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    // The lambda captures nothing and takes the task and the pointer as parameters, because a
    // coroutine copies its parameters into its frame but not the captures of its closure. The
    // pointer to the local result stays valid since await() returns only once it is set.
    auto run = [](QCoro::Task<T> task, std::optional<T> *out) -> QCoro::Task<> { *out = co_await std::move(task); };
    auto driver = run(std::move(task), &result);
    // A task that finished without suspending has already filled result, and then no event is
    // waited for.
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*result);
}

// One measured call looks up all eight keys, on the baseline side as well as through the service,
// so the ratio compares equal work.
const QStringList sampleKeys{"John.3.16", "Gen.1.1", "Rom.3.23", "Matt.5.3", "Isa.53.5", "Rev.22.21", "Ps.23.1", "Heb.11.1"};

double directQueryNanoseconds()
{
    SqliteConnection db(DownloadService::localPath(CrossReferenceServiceSqlite::fileName()), SqliteConnection::Mode::ReadOnly);
    auto queryAll = [&] {
        for (const QString &key : sampleKeys) {
            SqliteStatement select = db.prepare(
                "SELECT to_verse, votes FROM cross_references WHERE from_verse = ?1 ORDER BY votes DESC, to_verse ASC");
            select.bind(1, key);
            while (select.next())
                benchmark::DoNotOptimize(select.text(0));
        }
    };
    // An untimed pass first, so that the cost of first touching the file stays out of the
    // baseline.
    queryAll();
    return nanosecondsPerCall(queryAll, 50);
}

void perVerseLookup(benchmark::State &state)
{
    SupportFolder folder;
    if (!folder.ready) {
        state.SkipWithError("cross_references.sqlite not built");
        return;
    }
    const double baseline = directQueryNanoseconds();
    // The preparation is awaited here so that the first measured lookup does not pay for it.
    await(CrossReferenceServiceSqlite::ensureReady(1));
    measureAgainst(state, baseline, [] {
        // Only this service's cache is emptied in each call; CrossReferenceServiceSqlite keeps
        // what ensureReady() prepared.
        CrossReferenceService::resetForTests();
        for (const QString &key : sampleKeys)
            benchmark::DoNotOptimize(await(CrossReferenceService::getCrossReferencesForVerseKey(key)).rows.size());
    });
}
BENCHMARK(perVerseLookup)->Unit(benchmark::kMicrosecond);

void keysFromTheKeyFile(benchmark::State &state)
{
    SupportFolder folder;
    if (!folder.ready) {
        state.SkipWithError("cross_references.sqlite not built");
        return;
    }
    auto scan = [] {
        // With the key file gone and the state reset, neither can supply the verse keys, so they
        // have to come from the table.
        QFile::remove(DownloadService::localPath(CrossReferenceServiceSqlite::keyFileName()));
        CrossReferenceServiceSqlite::resetForTests();
        benchmark::DoNotOptimize(await(CrossReferenceServiceSqlite::getFromVerseKeys()).size());
    };
    scan();
    const double baseline = nanosecondsPerCall(scan, 10);
    scan(); // leaves the key file
    measureAgainst(state, baseline, [] {
        CrossReferenceServiceSqlite::resetForTests(); // the next start
        benchmark::DoNotOptimize(await(CrossReferenceServiceSqlite::getFromVerseKeys()).size());
    });
    state.counters["keys"] = double(await(CrossReferenceServiceSqlite::getFromVerseKeys()).size());
}
BENCHMARK(keysFromTheKeyFile)->Unit(benchmark::kMicrosecond);

void cardBlockOfJohn316(benchmark::State &state)
{
    SupportFolder folder;
    const QByteArray kjv = kjvText();
    if (!folder.ready || kjv.isEmpty()) {
        state.SkipWithError("cross_references.sqlite or kjv.json not built");
        return;
    }
    LoadedText text;
    text.versions = {BibleVersion{"KJV", "King James Version", "", "en", "kjv.json", "", false}};
    text.verses.insert("KJV", VersionText::parseVersion(kjv).value_or(QList<Verse>()));
    QList<QVariantMap> rows;
    // rows is a data member of the returned temporary, so the loop's reference keeps the whole
    // result alive until the last row is converted.
    for (const CrossReference &row : await(CrossReferenceService::getCrossReferencesForVerseKey("John.3.16")).rows)
        rows << row.toMap();
    const QList<Verse> &verses = text.verses["KJV"];
    const double baseline = nanosecondsPerCall([&] {
        int matches = 0;
        // Each comparison adds 0 or 1, and the total is used afterwards so that the pass over the
        // verses is not optimised away.
        for (const Verse &verse : verses)
            matches += verse.book() == QLatin1String("Luke");
        benchmark::DoNotOptimize(matches);
    }, 20);
    measureAgainst(state, baseline, [&] {
        benchmark::DoNotOptimize(CrossReferenceCards::block(text, "KJV", rows, false).cards.size());
    });
    state.counters["cards"] = double(rows.size());
}
BENCHMARK(cardBlockOfJohn316)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
