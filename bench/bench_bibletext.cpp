// Bible text: whole-version loads of the built-in Amharic text (restore, parse, group, sort), its
// restore alone, and of kjv.json, the parse of one book on a background worker, and the search
// normaliser over every verse.
// Each figure is printed with a ratio ("x_baseline") to a baseline measured in the same run: the raw
// simdjson parse of the same bytes, or for the normaliser a plain lower-casing of every verse.
//
// Reads the assets of a build (see BenchSupport.h).

#include "BenchSupport.h"
#include "platform/Folders.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "utils/AmharicFuzzySearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using namespace benchsupport;

// Times the load of a version into a provider made before and freed after the timed part: the
// freeing of a whole version is no part of its load.
template<typename Load>
void measureLoad(benchmark::State &state, double baselineNanoseconds, Load load)
{
    double elapsed = 0;
    for (auto _ : state) {
        auto provider = std::make_unique<MainProvider>(MainProvider::InitialLoad::Skip);
        elapsed += nanosecondsPerCall([&] { load(*provider); }, 1);
    }
    state.counters["x_baseline"] = elapsed / double(state.iterations()) / baselineNanoseconds;
}

void BM_AmharicRawSimdjsonParse(benchmark::State &state) { rawParse(state, amharicText()); }
BENCHMARK(BM_AmharicRawSimdjsonParse)->Unit(benchmark::kMillisecond);

void BM_AmharicWholeLoad(benchmark::State &state)
{
    measureLoad(state, rawParseNanoseconds(amharicText()), [](MainProvider &provider) {
        FetchVerses::resetForTests(); // restore the asset again, as at a start of the program
        provider.fetchVerses(QStringLiteral("AMH"));
        benchmark::DoNotOptimize(provider.versionChapterKeys(QStringLiteral("AMH")).size());
    });
}
BENCHMARK(BM_AmharicWholeLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The restore of the built-in asset alone (read, gunzip, unscramble, UTF-8 check): the share of the
// whole load above that comes before any parse.
void BM_AmharicRestore(benchmark::State &state)
{
    measureAgainst(state, rawParseNanoseconds(amharicText()), [] {
        benchmark::DoNotOptimize(ProtectedBibleAsset::loadAmhJson().size());
    });
}
BENCHMARK(BM_AmharicRestore)->Unit(benchmark::kMillisecond);

void BM_KjvRawSimdjsonParse(benchmark::State &state) { rawParse(state, kjvText()); }
BENCHMARK(BM_KjvRawSimdjsonParse)->Unit(benchmark::kMillisecond);

void BM_KjvWholeLoad(benchmark::State &state)
{
    if (kjvText().isEmpty()) {
        state.SkipWithError("kjv.json not found");
        return;
    }
    QTemporaryDir root;
    Folders::useRoot(root.path());
    QFile::copy(kjvPath(), QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")));
    measureLoad(state, rawParseNanoseconds(kjvText()), [](MainProvider &provider) {
        FetchVerses::resetForTests(); // read the file again
        provider.fetchVerses(QStringLiteral("KJV"));
        benchmark::DoNotOptimize(provider.chapterKeys().size());
    });
    Folders::useRoot(QString());
}
BENCHMARK(BM_KjvWholeLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The largest book (the Psalms) parsed on a background worker, heading rules and sort included.
void BM_AmharicBookParseOnWorker(benchmark::State &state)
{
    const ParseParams params{amharicText(), QStringLiteral("መዝሙረ ዳዊት")};
    qsizetype verses = 0;
    measureAgainst(state, rawParseNanoseconds(amharicText()), [&] {
        verses = QtConcurrent::run([params] { return FetchVerses::parseVerseIsolate(params); }).result().size();
    });
    state.counters["verses"] = double(verses);
}
BENCHMARK(BM_AmharicBookParseOnWorker)->Unit(benchmark::kMillisecond);

QList<Verse> amharicVerses()
{
    static const QList<Verse> verses = [] {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.fetchVerses(QStringLiteral("AMH"));
        return provider.versionVerses(QStringLiteral("AMH"));
    }();
    return verses;
}

double lowerCaseEveryVerseNanoseconds()
{
    const QList<Verse> verses = amharicVerses();
    const auto lowerCaseAll = [&] {
        for (const Verse &verse : verses)
            benchmark::DoNotOptimize(verse.text().toLower());
    };
    lowerCaseAll(); // warm up
    return nanosecondsPerCall(lowerCaseAll);
}

void BM_LowerCaseEveryVerse(benchmark::State &state)
{
    const QList<Verse> verses = amharicVerses();
    for (auto _ : state)
        for (const Verse &verse : verses)
            benchmark::DoNotOptimize(verse.text().toLower());
    state.counters["verses"] = double(verses.size());
}
BENCHMARK(BM_LowerCaseEveryVerse)->Unit(benchmark::kMillisecond);

// The normaliser over every verse text, folding on, through its cache (which every verse cycles),
// as the first search over a whole version does.
void BM_NormalizeEveryVerse(benchmark::State &state)
{
    const QList<Verse> verses = amharicVerses();
    measureAgainst(state, lowerCaseEveryVerseNanoseconds(), [&] {
        for (const Verse &verse : verses)
            benchmark::DoNotOptimize(AmharicFuzzySearch::normalizeForSearch(verse.text(), true));
    });
}
BENCHMARK(BM_NormalizeEveryVerse)->Unit(benchmark::kMillisecond);

// The same with offsets tracked, as for the results that are shown.
void BM_NormalizeEveryVerseWithOffsets(benchmark::State &state)
{
    const QList<Verse> verses = amharicVerses();
    measureAgainst(state, lowerCaseEveryVerseNanoseconds(), [&] {
        for (const Verse &verse : verses)
            benchmark::DoNotOptimize(AmharicFuzzySearch::normalize(verse.text(), true, true));
    });
}
BENCHMARK(BM_NormalizeEveryVerseWithOffsets)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
