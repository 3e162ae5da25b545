// Reading state: MainProvider's initial load on the built-in Amharic text, from construction to ready
// (stored user data, manifest, whole-version parse, chapter map, keys, last position), and the switch
// of the selected version from AMH to KJV (file read, parse, book list on a worker, marked-verses
// cache), and the stored user data of 100,000 entries of each record type. Each figure is printed
// with a ratio ("x_baseline") to the raw simdjson parse of the same
// text, measured in the same run.
//
// Reads the assets of a build (see BenchSupport.h); the user data lies in a temporary folder.

#include "BenchSupport.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"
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
// A reader with 100,000 entries of each record type (marks with colours, dates and tags, notes with
// their metadata, reading history), stored as the program stores them, for the life of the object.
class LargeUserData
{
public:
    static constexpr int entries = 100'000;

    LargeUserData()
    {
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        QStringList keys;
        OJson colors = OJson::object(), dates = OJson::object(), tags = OJson::object(), notes = OJson::object(),
              metadata = OJson::object();
        for (int i = 0; i < entries; ++i) {
            const QString key = QStringLiteral("ኦሪት ዘፍጥረት-%1-%2").arg(i / 1000 + 1).arg(i % 1000 + 1);
            keys << key;
            const std::string k = Json::toStd(key);
            Json::appendMember(colors, k, 4294901760LL);
            Json::appendMember(dates, k, "2024-05-01T10:00:00.000");
            Json::appendMember(tags, k, OJson::array({"tag" + std::to_string(i % 50)}));
            Json::appendMember(notes, k, "note " + std::to_string(i));
            Json::appendMember(metadata, k, {{"title", "t"}, {"folder", "f"}, {"tags", OJson::array()},
                                              {"createdAt", "2024-05-01T10:00:00.000"}, {"updatedAt", "2024-05-01T10:00:00.000"}});
        }
        PreferenceStore &store = PreferenceStore::instance();
        store.setStringList(QStringLiteral("markedVerses"), keys);
        store.setStringList(QStringLiteral("userTags"), keys);
        store.setStringList(QStringLiteral("recentHistory_AMH"), keys);
        const std::pair<const char *, const OJson *> objects[] = {{"verseColors", &colors}, {"verseMarkDates", &dates},
                                                                  {"verseTags", &tags}, {"verseNotes", &notes},
                                                                  {"verseNoteMetadata", &metadata}};
        for (const auto &[name, value] : objects) {
            const QByteArray text = Json::dump(*value);
            store.setString(QString::fromLatin1(name), QString::fromUtf8(text));
            m_records += (m_records.isEmpty() ? "[" : ",") + text;
        }
        m_records += "]";
        store.flush();
    }
    ~LargeUserData()
    {
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }

    // The stored objects of records, as one JSON array.
    const QByteArray &records() const { return m_records; }

private:
    QTemporaryDir m_root;
    QByteArray m_records;
};

// MainProvider reading them, as at every start. The ratio is to the raw simdjson parse of the stored
// objects: reading them costs a multiple of parsing them however many entries there are.
void BM_UserDataOf100000EntriesEach(benchmark::State &state)
{
    LargeUserData data;
    measureAgainst(state, rawParseNanoseconds(data.records()), [] {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        finish(provider.reloadUserData());
        benchmark::DoNotOptimize(provider.marks().markedVerses().size());
    });
}
BENCHMARK(BM_UserDataOf100000EntriesEach)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every row of every table of an SQLite file read with SQLite alone, each column's bytes taken: the
// raw read of a database, as simdjson's parse is the raw read of a JSON text.
void readEveryRow(const QString &path)
{
    SqliteConnection db(path, SqliteConnection::Mode::OwnFileReader);
    QList<QByteArray> tables;
    for (SqliteStatement list = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'"); list.next();)
        tables.append(list.blob(0));
    for (const QByteArray &table : tables) {
        const QByteArray quoted = '"' + table + '"';
        int columns = 0;
        for (SqliteStatement info = db.prepare(("PRAGMA table_info(" + quoted + ")").constData()); info.next();)
            ++columns;
        SqliteStatement rows = db.prepare(("SELECT * FROM " + quoted).constData());
        qsizetype bytes = 0;
        while (rows.next())
            for (int column = 0; column < columns; ++column)
                bytes += rows.bytes(column).size();
        benchmark::DoNotOptimize(bytes);
    }
}

// The preference store holding them (an SQLite database), read as at every start: opened, and every
// record key read member by member. The ratio is to a raw read of every row of the file by SQLite.
void BM_PreferenceFileOf100000EntriesEach(benchmark::State &state)
{
    LargeUserData data;
    const QString path = PreferenceStore::instance().filePath();
    PreferenceStore::resetInstanceForTests(); // written and closed: the read is the start's
    const double baseline = medianNanoseconds([&path] { readEveryRow(path); }, 5);
    measureAgainst(state, baseline, [&path] {
        PreferenceStore store(path);
        qsizetype members = 0;
        for (const QString &key : store.keys())
            if (PreferenceStore::recordsOf(key))
                store.readMembers(key, [&members](const QString &, const OJson &) { ++members; });
        benchmark::DoNotOptimize(members);
    });
}
BENCHMARK(BM_PreferenceFileOf100000EntriesEach)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
