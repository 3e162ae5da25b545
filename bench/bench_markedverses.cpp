// The saved-verses list on 1,000 marks of the KJV text (single verses, runs, range keys, tags, dates
// over several weeks): the whole list as the page opens, the list after one typed search letter, and
// the rebuild after one mark made in the reader (the provider's marked verses found again over the whole
// version, then filter, merge, sort and the row-level update of the list model). Each figure is printed
// with a ratio ("x_baseline") to a bare list model reset with the same marked verses, measured in the
// same run; "ms" is the time of one rebuild, to hold against a frame (16 ms).
//
// Reads the assets of a build (see BenchSupport.h); the user data lies in a temporary folder.

#include "BenchSupport.h"
#include "pages/marked/MarkedVersesPageState.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "services/FetchVerses.h"
#include "services/VersionService.h"
#include "utils/IsoDateTime.h"

#include <QEventLoop>
#include <QTemporaryDir>

namespace {
using namespace benchsupport;

// A bare list model of verses: a reset with the rows and one role.
class BareVerseModel : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex & = QModelIndex()) const override { return int(m_verses.size()); }
    QVariant data(const QModelIndex &index, int) const override { return m_verses.at(index.row()).text(); }
    void setVerses(const QList<Verse> &verses)
    {
        beginResetModel();
        m_verses = verses;
        endResetModel();
    }

private:
    QList<Verse> m_verses;
};

// The baseline: the bare model reset with the marked verses of the version (a copy of the list each
// time); the median of a few resets.
double bareModelNanoseconds(MainProvider &provider)
{
    const QList<Verse> verses = provider.marks().getMarkedVerses(provider.verses());
    BareVerseModel model;
    std::vector<double> times;
    for (int i = 0; i < 25; ++i)
        times.push_back(nanosecondsPerCall([&] { model.setVerses(QList<Verse>(verses.cbegin(), verses.cend())); }, 1));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// A temporary application-support folder with kjv.json selected and 1,000 marks, for the life of the
// object; the provider on it, loaded.
class MarkedKjv
{
public:
    MarkedKjv()
    {
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        QFile::copy(kjvPath(), QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")));
        storeMarks();
        provider = std::make_unique<MainProvider>();
        while (!provider->isInitialized())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        baseline = bareModelNanoseconds(*provider);
    }
    ~MarkedKjv()
    {
        provider.reset();
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }

    std::unique_ptr<MainProvider> provider;
    double baseline = 0; // nanoseconds of a bare model reset with the marked verses

private:
    // Every 31st verse of the books' chapters as a single mark, with every fourth place a run of four
    // verses or a range key, a tag on every seventh mark and dates one hour apart.
    static void storeMarks()
    {
        const QStringList books{QStringLiteral("Genesis"), QStringLiteral("Exodus"), QStringLiteral("Psalms"),
                                QStringLiteral("Isaiah"), QStringLiteral("Matthew"), QStringLiteral("John"),
                                QStringLiteral("Romans"), QStringLiteral("Revelation")};
        QStringList marked;
        OJson colours = OJson::object();
        OJson dates = OJson::object();
        OJson tags = OJson::object();
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        for (int n = 0; marked.size() < 1000; ++n) {
            const QString book = books.at(n % books.size());
            const int chapter = n / books.size() % 20 + 1;
            const int verse = n % 9 + 1;
            QStringList keys;
            if (n % 4 == 1) {
                for (int v = verse; v < verse + 4; ++v)
                    keys << QStringLiteral("%1-%2-%3").arg(book).arg(chapter).arg(v);
            } else if (n % 4 == 3) {
                keys << QStringLiteral("%1-%2-%3-%4").arg(book).arg(chapter).arg(verse).arg(verse + 2);
            } else {
                keys << QStringLiteral("%1-%2-%3").arg(book).arg(chapter).arg(verse + 10);
            }
            for (const QString &key : std::as_const(keys)) {
                if (marked.contains(key))
                    continue;
                marked << key;
                const std::string k = Json::toStd(key);
                colours[k] = 0xFF42A5F5u;
                dates[k] = Json::toStd(IsoDateTime::localText(start.addSecs(3600LL * marked.size())));
                if (marked.size() % 7 == 0)
                    tags[k] = OJson::array({"faith", marked.size() % 2 ? "hope" : "love"});
            }
        }
        PreferenceStore &store = PreferenceStore::instance();
        store.setString(QStringLiteral("selectedVersion"), QStringLiteral("KJV"));
        store.setStringList(QStringLiteral("markedVerses"), marked);
        store.setString(QStringLiteral("verseColors"), QString::fromUtf8(Json::dump(colours)));
        store.setString(QStringLiteral("verseMarkDates"), QString::fromUtf8(Json::dump(dates)));
        store.setString(QStringLiteral("verseTags"), QString::fromUtf8(Json::dump(tags)));
    }

    QTemporaryDir m_root;
};

bool haveKjv(benchmark::State &state)
{
    if (!kjvText().isEmpty())
        return true;
    state.SkipWithError("kjv.json not found");
    return false;
}

void report(benchmark::State &state, double elapsed, const MarkedKjv &data, const MarkedVersesPageState &page)
{
    const double baseline = data.baseline;
    const double perCall = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perCall / baseline;
    state.counters["ms"] = perCall / 1e6;
    state.counters["baseline_ms"] = baseline / 1e6;
    state.counters["entries"] = double(page.entries()->rowCount());
    state.counters["marks"] = double(data.provider->marks().markedVerses().size());
    state.counters["marked_verses"] = double(data.provider->marks().getMarkedVerses(data.provider->verses()).size());
}

void BM_WholeList(benchmark::State &state)
{
    if (!haveKjv(state))
        return;
    MarkedKjv data;
    MainProvider &provider = *data.provider;
    double elapsed = 0;
    std::unique_ptr<MarkedVersesPageState> page;
    for (auto _ : state) {
        page = std::make_unique<MarkedVersesPageState>();
        page->setMarkStore(&provider.marks());
        elapsed += nanosecondsPerCall([&] { page->setProvider(&provider); }, 1);
    }
    report(state, elapsed, data, *page);
}
BENCHMARK(BM_WholeList)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_OneSearchLetter(benchmark::State &state)
{
    if (!haveKjv(state))
        return;
    MarkedKjv data;
    MarkedVersesPageState page;
    page.setProvider(data.provider.get());
    page.setMarkStore(&data.provider->marks());
    page.setSearching(true);
    double elapsed = 0;
    for (auto _ : state) {
        page.setSearchQuery(QString());
        elapsed += nanosecondsPerCall([&] { page.setSearchQuery(QStringLiteral("l")); }, 1);
    }
    report(state, elapsed, data, page);
}
BENCHMARK(BM_OneSearchLetter)->Unit(benchmark::kMicrosecond);

void BM_RebuildAfterOneMark(benchmark::State &state)
{
    if (!haveKjv(state))
        return;
    MarkedKjv data;
    MainProvider &provider = *data.provider;
    MarkedVersesPageState page;
    page.setProvider(&provider);
    page.setMarkStore(&provider.marks());
    double elapsed = 0;
    int n = 0;
    for (auto _ : state) {
        // A new verse marked, then unmarked (both changes are one rebuild each).
        const QString key = QStringLiteral("Luke-%1-%2").arg(n % 24 + 1).arg(n % 30 + 1);
        ++n;
        elapsed += nanosecondsPerCall([&] { provider.marks().markVerse(key, 0xFFEC407A); }, 1);
        provider.marks().unmarkVerse(key);
    }
    report(state, elapsed, data, page);
}
BENCHMARK(BM_RebuildAfterOneMark)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
