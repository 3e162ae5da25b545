// Search: the word search over a whole version (the built-in Amharic text and the KJV), per match
// mode, with one and with three terms, Amharic with and without letter folding; a passage query; the
// index build of a verse list (reported apart); the topic filter over the built-in topics.
// Each search figure is printed with a ratio ("x_baseline") to a plain linear `contains` of the query's
// search form over the same search forms, measured in the same run.
//
// Reads the assets of a build (see BenchSupport.h).

#include "BenchSupport.h"
#include "services/TopicService.h"
#include "services/VersionText.h"
#include "utils/BookNameMapping.h"
#include "utils/PassageSearch.h"
#include "utils/SearchIndex.h"

#include <QFile>

namespace {
using namespace benchsupport;

// Both versions are parsed on the first call, whichever one is asked for, and the lists then last
// for the life of the process, so the returned reference stays valid. A text that fails to parse
// becomes an empty list, which the benchmarks test for before they measure.
const QList<Verse> &versesOf(bool amharic)
{
    static const QList<Verse> amh = VersionText::parseVersion(amharicText()).value_or(QList<Verse>());
    static const QList<Verse> kjv = VersionText::parseVersion(kjvText()).value_or(QList<Verse>());
    return amharic ? amh : kjv;
}

// The first call builds all three indexes. Callers fetch their index before they start measuring,
// so that cost stays out of the search figures. The fold flag counts only for Amharic: (true,
// true) picks slot 2, (true, false) slot 1, and both KJV combinations slot 0.
const SearchIndex &indexOf(bool amharic, bool fold)
{
    static const SearchIndex indexes[3] = {SearchIndex::build(versesOf(false), false),
                                           SearchIndex::build(versesOf(true), false),
                                           SearchIndex::build(versesOf(true), true)};
    return indexes[amharic ? (fold ? 2 : 1) : 0];
}

// The baseline: one plain contains of the query's search form per verse.
int linearContains(const SearchIndex &index, const QString &querySearchForm)
{
    int found = 0;
    for (int row = 0; row < index.size(); ++row)
        found += index.searchForm(row).contains(querySearchForm) ? 1 : 0;
    return found;
}

// Median of nine timed scans, so a single slow or fast run does not move the baseline. With nine
// samples size() / 2 is 4, and nth_element puts the fifth smallest there without sorting the rest.
double linearContainsNanoseconds(const SearchIndex &index, const QString &querySearchForm)
{
    linearContains(index, querySearchForm); // warm up
    std::vector<double> times;
    for (int i = 0; i < 9; ++i)
        times.push_back(nanosecondsPerCall([&] { benchmark::DoNotOptimize(linearContains(index, querySearchForm)); }, 1));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void wordSearch(benchmark::State &state, bool amharic, bool fold, SearchMatchMode mode, const char *query)
{
    // SkipWithError only marks the run as failed and does not leave the function, hence the
    // return.
    if (versesOf(amharic).isEmpty()) {
        state.SkipWithError("version text not found");
        return;
    }
    const SearchIndex &index = indexOf(amharic, fold);
    SearchQuery request;
    request.mode = mode;
    // The query must be normalized with the same fold flag as the index, or its letters could
    // differ from those in the stored search forms.
    request.searchForm = AmharicFuzzySearch::normalizeForSearch(QString::fromUtf8(query), fold);
    request.terms = AmharicFuzzySearch::searchTerms(request.searchForm, mode);
    SearchHits hits;
    // The baseline looks for the whole search form as one substring, even with three terms or a
    // word mode: "faith hope charity" is one contains per verse, not three. Each call overwrites
    // hits, so the counters below describe a single search, not a sum.
    measureAgainst(state, linearContainsNanoseconds(index, request.searchForm), [&] { hits = *index.search(request); });
    state.counters["verses"] = double(hits.rows.size());
    state.counters["matches"] = double(hits.totalMatches);
}

// Registers 3 versions x 4 modes x 2 term counts = 24 benchmarks, with names such as
// "BM_Search/AMH_folded/allWords/3terms".
void registerWordSearches()
{
    struct Version
    {
        const char *name;
        bool amharic;
        bool fold;
        const char *oneTerm;
        const char *threeTerms;
    };
    const Version versions[] = {
        {"KJV", false, false, "lord", "faith hope charity"},
        {"AMH", true, false, "እግዚአብሔር", "እምነት ተስፋ ፍቅር"},
        {"AMH_folded", true, true, "እግዚአብሔር", "እምነት ተስፋ ፍቅር"},
    };
    // The position in this array is cast to SearchMatchMode below, so the order must follow the
    // values of that enum, or results appear under the wrong mode name.
    const char *modes[] = {"phrase", "exactWord", "allWords", "anyWord"};
    for (const Version &version : versions) {
        for (int mode = 0; mode < 4; ++mode) {
            for (const bool three : {false, true}) {
                const std::string name = std::string("BM_Search/") + version.name + "/" + modes[mode] + (three ? "/3terms" : "/1term");
                const char *query = three ? version.threeTerms : version.oneTerm;
                // The lambda runs after this function has returned, so it captures by value. The
                // char pointers it copies stay valid because they point to string literals.
                benchmark::RegisterBenchmark(name.c_str(), [version, mode, query](benchmark::State &state) {
                    wordSearch(state, version.amharic, version.fold, SearchMatchMode(mode), query);
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
}

void BM_SearchPassage_KJV(benchmark::State &state)
{
    if (versesOf(false).isEmpty()) {
        state.SkipWithError("kjv.json not found");
        return;
    }
    const SearchIndex &index = indexOf(false, false);
    QStringList books;
    // Collects the book names in text order by comparing each verse with the last name added. This
    // relies on the verses of a book standing together; a book split in two runs would be listed
    // twice.
    for (const Verse &verse : versesOf(false))
        if (books.isEmpty() || books.last() != verse.book())
            books << verse.book();
    SearchQuery request;
    // Parsing the reference is part of the timed call, while the book list is prepared outside it.
    // The baseline is a scan for "lord", the same yardstick as the one-term KJV search.
    measureAgainst(state, linearContainsNanoseconds(index, QStringLiteral("lord")), [&] {
        request.passage = PassageSearch::parse(QStringLiteral("1 Cor 13:4–7"), books, QStringLiteral("en"));
        benchmark::DoNotOptimize(index.search(request)->rows.size());
    });
}
BENCHMARK(BM_SearchPassage_KJV)->Unit(benchmark::kMillisecond);

void indexBuild(benchmark::State &state, bool amharic, bool fold)
{
    if (versesOf(amharic).isEmpty()) {
        state.SkipWithError("version text not found");
        return;
    }
    const double baseline = linearContainsNanoseconds(indexOf(amharic, fold), amharic ? QStringLiteral("እግዚአብሔር") : QStringLiteral("lord"));
    // Each call builds a new index and drops it; the cached one from indexOf serves only the
    // baseline. The verses are already parsed by now, so parsing is not counted.
    measureAgainst(state, baseline, [&] { benchmark::DoNotOptimize(SearchIndex::build(versesOf(amharic), fold).size()); });
}
void BM_IndexBuild_KJV(benchmark::State &state) { indexBuild(state, false, false); }
void BM_IndexBuild_AMH(benchmark::State &state) { indexBuild(state, true, false); }
void BM_IndexBuild_AMH_folded(benchmark::State &state) { indexBuild(state, true, true); }
BENCHMARK(BM_IndexBuild_KJV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild_AMH)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild_AMH_folded)->Unit(benchmark::kMillisecond);

// The topic filter of one keystroke over every built-in topic, against a plain contains of the same
// word over the same search forms.
void BM_TopicFilter(benchmark::State &state)
{
    QFile file(Folders::assetPath(TopicService::assetName));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("topics.json not found");
        return;
    }
    const QList<BibleTopic> topics = parseBibleTopics(file.readAll());
    const QString query = QStringLiteral("faith promise");
    const QString word = QStringLiteral("faith");
    const auto plain = [&] {
        int found = 0;
        for (const BibleTopic &topic : topics)
            found += topic.searchForm.contains(word) ? 1 : 0;
        return found;
    };
    const double baseline = nanosecondsPerCall([&] { benchmark::DoNotOptimize(plain()); }, 20);
    int shown = 0;
    // Splitting the query into words is timed too, as it is repeated with every keystroke. The
    // count restarts at zero in each call, so "shown" is the result of one pass.
    measureAgainst(state, baseline, [&] {
        const QStringList words = BibleTopic::queryWords(query);
        shown = 0;
        for (const BibleTopic &topic : topics)
            shown += topic.matchesWords(words) ? 1 : 0;
    });
    state.counters["topics"] = double(topics.size());
    state.counters["shown"] = double(shown);
}
BENCHMARK(BM_TopicFilter)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Must come before runBenchmarks: the word searches exist only once registered here, whereas
    // the BENCHMARK macros register theirs before main starts.
    registerWordSearches();
    return benchsupport::runBenchmarks(argc, argv);
}
