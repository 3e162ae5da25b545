// A reader's records at any size: 1,000, 10,000 and 100,000 marked verses (each with its colour, date
// and tags) and as many notes (with their metadata), kept by the preference store as the program keeps
// them. For each size:
//
//   Change     a mark made, a colour changed and a note saved: the CPU time each costs the window's
//              thread ("ui_ms", with the queued write handed to the writer), a note saved while the
//              writer writes every colour at once ("note_busy_ui_ms", "note_busy_held_ms" with the
//              time blocked on the writer, and "x_idle_note_busy" against the note saved with the
//              writer idle), a setting changed likewise ("setting_ui_ms", ...), and the writer's time
//              for one change ("write_ms": one flush after it);
//   ListChange the lists kept whole under one key (prayers, memorization cards, custom plans) at 100 to
//              100,000 entries of their kind: one change of each on the window's thread;
//   Sync       against the local server: a cycle that brings another computer's snapshot (download,
//              merge, apply, the records read again, upload) and one with nothing changed;
//   SyncSteps  the steps of that cycle on this thread one by one, each alone: which of them grows
//              faster than the records;
//   Backup     the export, the import (the file read, checked and written into the store) and the
//              records read again after it;
//   Read       the records read as at a start (on a worker).
//
// Every figure is taken with the host's heap settings (useHostHeapSettings).
//
// Memory: "held_MiB" is resident memory a step leaves held (what it let go freed), "x_store" that
// against the store's pages in use ("store_MiB", storePagesMiB), "peak_x_store" the most it held
// meanwhile against the same, and "trimmable_MiB" what a trim of the heaps would still give back.
//
// "ms" is the whole time; "stall_ms" the longest stretch of the window thread's own CPU time without a
// turn of its event loop meanwhile (a frame is 16.7 ms; its waits for a CPU on a busy machine not
// counted), "held_stall_ms" the same in wall time less those waits (blocked time counted; see
// StallProbe); "x_1k" each figure against the same figure at 1,000 records in this run, and
// for the backup "x_baseline" against a raw simdjson parse of the backup file plus a plain write of its
// bytes, measured in the same run.
//
// The sync needs the local server: run with VELTRANE_LOCAL_SERVER naming it (build/local-server), as
// ctest does; without it the sync figures are skipped.

#include "AccountTestEnvironment.h"
#include "BenchSupport.h"
#include "StallProbe.h"
#include "platform/Sqlite.h"
#include "l10n/AppMessages.h"
#include "platform/CredentialStore.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "services/AuthService.h"
#include "services/BackupService.h"
#include "services/MemorizationService.h"
#include "services/PrayerJournalService.h"
#include "services/SyncService.h"
#include "utils/IsoDateTime.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
using namespace benchsupport;

const QString readerEmail = QStringLiteral("reader@example.com");

QString verseKey(int i)
{
    return QStringLiteral("ኦሪት ዘፍጥረት-%1-%2").arg(i / 2000 + 1).arg(i % 2000 + 1);
}

// n marks and n notes from the index `first` on, written into the store.
void writeRecords(PreferenceStore &store, int n, int first)
{
    QStringList marks;
    PreferenceStore::Members colours, dates, tags, notes, metadata;
    const QByteArray date = "\"2025-03-01T08:30:00.000\"";
    for (int i = first; i < first + n; ++i) {
        const QString key = verseKey(i);
        marks.append(key);
        colours.push_back({key, QByteArray::number(4293467747LL + i % 7)});
        dates.push_back({key, date});
        tags.push_back({key, "[\"hope\",\"tag" + QByteArray::number(i % 40) + "\"]"});
        notes.push_back({key, "\"A reflection on this verse that runs for a couple of lines, as notes do, with ሰላም in it. "
                                  + QByteArray::number(i) + '"'});
        metadata.push_back({key, "{\"title\":\"Note " + QByteArray::number(i)
                                     + "\",\"folder\":\"Study\",\"tags\":[\"prayer\"],\"createdAt\":" + date
                                     + ",\"updatedAt\":" + date + '}'});
    }
    store.setStringList(QStringLiteral("markedVerses"), marks);
    store.replaceMembers(QStringLiteral("verseColors"), std::move(colours));
    store.replaceMembers(QStringLiteral("verseMarkDates"), std::move(dates));
    store.replaceMembers(QStringLiteral("verseTags"), std::move(tags));
    store.replaceMembers(QStringLiteral("verseNotes"), std::move(notes));
    store.replaceMembers(QStringLiteral("verseNoteMetadata"), std::move(metadata));
    store.setDouble(QStringLiteral("fontSize"), 18.0);
    store.flush();
}

// Figures of the first size measured (1,000; 100 for the lists), for the ratios of the others.
std::map<std::string, double> &atFirstSize()
{
    static std::map<std::string, double> figures;
    return figures;
}

// The figure of a benchmark at this size, and its ratio ("x_1k_", "x_100_") to the same figure at the
// first size.
void report(benchmark::State &state, const char *benchmark, const std::string &name, double value, int firstSize = 1000)
{
    state.counters[name] = value;
    double &first = atFirstSize()[std::string(benchmark) + "/" + name];
    if (state.range(0) == firstSize)
        first = value;
    else if (first > 0)
        state.counters[(firstSize == 1000 ? "x_1k_" : "x_" + std::to_string(firstSize) + "_") + name] = value / first;
}

// A reader's folders and store with n records, and the reading state that holds them.
class Reader
{
public:
    explicit Reader(int n, int first = 0)
    {
        Folders::useRoot(m_root.path());
        PreferenceStore::resetInstanceForTests();
        writeRecords(PreferenceStore::instance(), n, first);
        provider = std::make_unique<MainProvider>(MainProvider::InitialLoad::Skip);
        finish(provider->reloadUserData());
    }
    ~Reader()
    {
        provider.reset();
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
    }

    std::unique_ptr<MainProvider> provider;

private:
    QTemporaryDir m_root;
};

// The cost of fn to this thread (the median of `calls`), with the turn of the event loop that hands
// its write to the writer: its CPU time, and its held time (blocked on the store's lock included).
ThreadTime::Cost uiCost(const std::function<void()> &fn, int calls = 41)
{
    return ThreadTime().median([&fn] {
        fn();
        QCoreApplication::processEvents();
    }, calls);
}

// The same for a record saved (fn) while the writer writes a large change handed to it just before:
// every colour of the n marks at once, as a sync or a restore writes them.
ThreadTime::Cost whileWriterBusy(PreferenceStore &store, int n, const std::function<void()> &fn, int calls = 15)
{
    PreferenceStore::Members colours;
    for (int i = 0; i < n; ++i)
        colours.push_back({verseKey(i), QByteArray::number(4293467747LL + i % 5)});
    const ThreadTime clock;
    std::vector<ThreadTime::Cost> costs;
    for (int i = 0; i < calls; ++i) {
        store.replaceMembers(QStringLiteral("verseColors"), colours);
        QCoreApplication::processEvents(); // the large write goes to the writer
        QThread::msleep(1);                // which begins it
        costs.push_back(clock.median([&fn] {
            fn();
            QCoreApplication::processEvents();
        }, 1));
        store.flush();
    }
    ThreadTime::Cost median;
    for (double ThreadTime::Cost::*figure : {&ThreadTime::Cost::cpuMs, &ThreadTime::Cost::heldMs}) {
        std::vector<double> values;
        for (const ThreadTime::Cost &cost : costs)
            values.push_back(cost.*figure);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        median.*figure = values[values.size() / 2];
    }
    return median;
}

// A change measured with the writer idle and with the writer busy: "<name>_ui_ms" and
// "<name>_busy_ui_ms" the CPU time, "<name>_busy_held_ms" the held time while the writer writes, and
// "x_idle_<name>_busy" the held time busy against idle (what waiting for the writer adds).
void reportIdleAndBusy(benchmark::State &state, const char *benchmark, const std::string &name,
                       const ThreadTime::Cost &idle, const ThreadTime::Cost &busy)
{
    report(state, benchmark, name + "_ui_ms", idle.cpuMs);
    report(state, benchmark, name + "_busy_ui_ms", busy.cpuMs);
    report(state, benchmark, name + "_busy_held_ms", busy.heldMs);
    state.counters["x_idle_" + name + "_busy"] = busy.heldMs / idle.heldMs;
}

void BM_Change(benchmark::State &state)
{
    const int n = int(state.range(0));
    Reader reader(n);
    MainProvider &p = *reader.provider;
    PreferenceStore &store = PreferenceStore::instance();
    int fresh = n;
    for (auto _ : state) {
        report(state, "BM_Change", "mark_ui_ms", uiCost([&] { p.marks().markVerse(verseKey(fresh++), 0xFFFF0000); }).cpuMs);
        int existing = 0;
        report(state, "BM_Change", "colour_ui_ms", uiCost([&] { p.marks().markVerse(verseKey(existing++ * 37 % n), 0xFF00FF00); }).cpuMs);
        report(state, "BM_Change", "unmark_ui_ms", uiCost([&] { p.marks().unmarkVerse(verseKey(--fresh)); }).cpuMs);
        int noted = 0;
        const ThreadTime::Cost noteIdle = uiCost([&] { p.notes().add(verseKey(noted++ * 53 % n), QStringLiteral("A new thought")); });
        store.flush();
        const ThreadTime::Cost noteBusy = whileWriterBusy(store, n, [&] {
            p.notes().add(verseKey(noted++ * 53 % n), QStringLiteral("A thought while the writer writes"));
        });
        reportIdleAndBusy(state, "BM_Change", "note", noteIdle, noteBusy);
        store.flush();
        int fontSizes = 0;
        const auto changeSetting = [&] { store.setDouble(QStringLiteral("fontSize"), 16.0 + fontSizes++ % 8); };
        const ThreadTime::Cost settingIdle = uiCost(changeSetting);
        store.flush();
        reportIdleAndBusy(state, "BM_Change", "setting", settingIdle, whileWriterBusy(store, n, changeSetting));
        store.flush();
        report(state, "BM_Change", "write_ms", medianNanoseconds([&] {
                   p.marks().markVerse(verseKey(existing++ * 37 % n), 0xFF0000FF);
                   store.flush();
               },
                                                    21)
                   / 1e6);
    }
}
BENCHMARK(BM_Change)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The lists of records kept whole under one key each: n prayers, n memorization cards and n custom
// reading plans (a week of one chapter a day each).
void writeLists(PreferenceStore &store, int n)
{
    OJson prayers = OJson::array(), cards = OJson::array(), plans = OJson::array();
    const QDateTime added = QDateTime::fromMSecsSinceEpoch(1740817800000LL);
    for (int i = 0; i < n; ++i) {
        PrayerEntry prayer;
        prayer.id = QString::number(1700000000000LL + i);
        prayer.title = QStringLiteral("Prayer %1").arg(i);
        prayer.body = QStringLiteral("For the family and the week ahead, with ሰላም in it.");
        prayer.linkedVerses = {QStringLiteral("Genesis 1:%1").arg(i % 31 + 1)};
        prayer.createdAt = added;
        prayers.push_back(prayer.toJson());
        MemorizationCard card;
        card.id = verseKey(i);
        card.reference = QStringLiteral("Genesis %1:%2").arg(i / 2000 + 1).arg(i % 2000 + 1);
        card.text = QStringLiteral("In the beginning God created the heaven and the earth.");
        card.version = QStringLiteral("KJV");
        card.addedAt = added;
        cards.push_back(card.toJson());
        ReadingPlan plan;
        plan.id = ReadingPlan::customPrefix + QString::number(i);
        plan.title = plan.titleAm = QStringLiteral("Plan %1").arg(i);
        plan.description = QStringLiteral("A week of Genesis");
        for (int day = 1; day <= 7; ++day)
            plan.days.append({day, {QStringLiteral("Genesis %1").arg(day)}});
        plan.totalDays = 7;
        plans.push_back(plan.toJson());
    }
    store.setString(PrayerJournalService::storeKey(), QString::fromUtf8(Json::dump(prayers)));
    store.setString(MemorizationService::storeKey(), QString::fromUtf8(Json::dump(cards)));
    store.setString(QStringLiteral("rp_custom_plans"), QString::fromUtf8(Json::dump(plans)));
    store.flush();
}

QCoro::Task<> noGroupDayMarked(QString, int, bool)
{
    co_return;
}
QCoro::Task<bool> noReminderScheduled(bool, int, int)
{
    co_return false;
}

// One change of each list at n entries of its kind (100 to 100,000), on this thread: a prayer added
// ("prayer_ui_ms"; "prayer_busy_ui_ms" and "prayer_busy_held_ms" while the writer writes n colours,
// "x_idle_prayer_busy" held busy against idle), a prayer answered, a memorization card added and
// reviewed, and a custom plan made. "x_100_" each against the same at 100 entries. The lists are
// read, changed and written whole, so the figures grow with n: fewer calls at the larger sizes.
void BM_ListChange(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir root;
    Folders::useRoot(root.path());
    PreferenceStore::resetInstanceForTests();
    PreferenceStore &store = PreferenceStore::instance();
    writeLists(store, n);
    const int calls = n >= 10000 ? 5 : 21;
    for (auto _ : state) {
        const auto addPrayer = [] { PrayerJournalService::add(QStringLiteral("Peace"), QStringLiteral("For the family"), {}); };
        const ThreadTime::Cost prayerIdle = uiCost(addPrayer, calls);
        store.flush();
        const ThreadTime::Cost prayerBusy = whileWriterBusy(store, std::max(n, 1000), addPrayer, calls);
        report(state, "BM_ListChange", "prayer_ui_ms", prayerIdle.cpuMs, 100);
        report(state, "BM_ListChange", "prayer_busy_ui_ms", prayerBusy.cpuMs, 100);
        report(state, "BM_ListChange", "prayer_busy_held_ms", prayerBusy.heldMs, 100);
        state.counters["x_idle_prayer_busy"] = prayerBusy.heldMs / prayerIdle.heldMs;
        store.flush();
        int answered = 0;
        report(state, "BM_ListChange", "answer_ui_ms", uiCost([&] {
                   PrayerJournalService::markAnswered(QString::number(1700000000000LL + answered++ * 7 % n));
               }, calls).cpuMs, 100);
        store.flush();
        int added = n;
        report(state, "BM_ListChange", "card_ui_ms", uiCost([&] {
                   const QString id = verseKey(added++);
                   MemorizationService::add(id, id, QStringLiteral("And God said, Let there be light."), QStringLiteral("KJV"));
               }, calls).cpuMs, 100);
        store.flush();
        int reviewed = 0;
        report(state, "BM_ListChange", "review_ui_ms", uiCost([&] {
                   MemorizationService::recordReview(verseKey(reviewed++ * 7 % n), ReviewGrade::Good);
               }, calls).cpuMs, 100);
        store.flush();
        ReadingPlanProvider plans(noGroupDayMarked, noReminderScheduled);
        bool loaded = false;
        QObject::connect(&plans, &ReadingPlanProvider::loadFinished, [&loaded] { loaded = true; });
        runEventsUntil([&loaded] { return loaded; });
        report(state, "BM_ListChange", "plan_ui_ms", uiCost([&] {
                   finish(plans.createPlan({QStringLiteral("Genesis 1"), QStringLiteral("Genesis 2")}, 1, QStringLiteral("Two days")));
               }, calls).cpuMs, 100);
        store.flush();
    }
    PreferenceStore::resetInstanceForTests();
    Folders::useRoot(QString());
}
BENCHMARK(BM_ListChange)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The store's pages in use, MiB: what its content takes in the file (a reader sees the write-ahead
// log's pages in their places), the baseline of the memory figures. The file's size plus its log's is
// none: the log grows while the program runs and holds pages several times over.
double storePagesMiB(const QString &path)
{
    try {
        SqliteConnection db(path, SqliteConnection::Mode::OwnFileReader);
        const auto pragma = [&db](const char *sql) {
            SqliteStatement statement = db.prepare(sql);
            return statement.next() ? statement.integer(0) : 0;
        };
        return double(pragma("PRAGMA page_count") - pragma("PRAGMA freelist_count")) * double(pragma("PRAGMA page_size"))
            / 1048576.0;
    } catch (const SqliteError &) {
        return 0;
    }
}

// Resident memory of the process, MiB.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * 4096 / 1048576;
}

// The most resident memory the process held since the last startPeak (the kernel's high-water mark),
// MiB: what a step needed at its height, which the memory left after it does not show.
void startPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// What a trim of every heap gives back, MiB: memory freed but still resident, scattered through the
// heaps. The program itself does not trim (a trim holds each heap's lock while it walks it, and the
// window's thread would wait for it).
double trimmableMiB()
{
#if defined(__GLIBC__)
    const double before = residentMiB();
    malloc_trim(0);
    return before - residentMiB();
#else
    return 0;
#endif
}

// The heap settings of the host's main: blocks of 128 KiB and more take pages of their own at every
// size. Left to its defaults, the C library serves a large block that was freed before from its heap
// while it is under 32 MiB, and from fresh pages (cleared by the kernel) above: a step at 10,000
// records would reuse its buffers and the same step at 100,000 would not, which the program never sees.
void useHostHeapSettings()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024);
#endif
}

// The records of the store under root read by a new reading state, as at a start, in a process of
// its own (the bench's own writes would otherwise leave freed memory for the read to reuse). Prints
// the time and the resident memory before and after, in MiB.
const char *const readOption = "--read-records";

int readRecordsHere(const QString &root)
{
    Folders::useRoot(root);
    PreferenceStore::instance();
    // Kept to the end (never freed), so that what a heap profile finds left is what the records hold.
    MainProvider &provider = *new MainProvider(MainProvider::InitialLoad::Skip);
    const double before = residentMiB();
    startPeak();
    QElapsedTimer clock;
    clock.start();
    StallProbe probe;
    finish(provider.reloadUserData());
    const double ms = clock.nsecsElapsed() / 1e6;
    QThreadPool::globalInstance()->waitForDone(); // what was let go is freed
    const double peak = peakMiB();
    std::printf("%f %f %f %f %f %f\n", ms, probe.longestMs(), before, residentMiB(), trimmableMiB(), peak);
    return 0;
}

struct ReadFigures
{
    double ms = 0, stallMs = 0, before = 0, after = 0, trimmable = 0, peak = 0;
};

// readRecordsHere in a child process, on the store under root.
std::optional<ReadFigures> readInChild(const QString &root)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(readOption), root});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 6)
        return std::nullopt;
    return ReadFigures{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                       fields[4].toDouble(), fields[5].toDouble()};
}

// The records read by a new reading state, as at a start (in a fresh process): the time, the longest
// wait of the event loop, and the memory they take (resident memory after the read, less that of a read
// of an empty store) beside the store file's size.
void BM_ReadRecords(benchmark::State &state)
{
    const int n = int(state.range(0));
    static const std::optional<ReadFigures> empty = [] {
        QTemporaryDir root;
        Folders::useRoot(root.path());
        PreferenceStore::resetInstanceForTests();
        writeRecords(PreferenceStore::instance(), 0, 0);
        PreferenceStore::resetInstanceForTests();
        Folders::useRoot(QString());
        return readInChild(root.path());
    }();
    QTemporaryDir root;
    Folders::useRoot(root.path());
    PreferenceStore::resetInstanceForTests();
    writeRecords(PreferenceStore::instance(), n, 0);
    const QString file = PreferenceStore::instance().filePath();
    PreferenceStore::resetInstanceForTests(); // written and closed
    Folders::useRoot(QString());
    const double storeMiB = storePagesMiB(file);
    for (auto _ : state) {
        const std::optional<ReadFigures> read = readInChild(root.path());
        if (!read || !empty) {
            state.SkipWithError("the reading process failed");
            return;
        }
        report(state, "BM_ReadRecords", "ms", read->ms);
        report(state, "BM_ReadRecords", "stall_ms", read->stallMs);
        state.counters["held_MiB"] = read->after - empty->after;
        state.counters["store_MiB"] = storeMiB;
        state.counters["x_store"] = (read->after - empty->after) / storeMiB;
        state.counters["peak_x_store"] = (read->peak - empty->peak) / storeMiB;
        state.counters["trimmable_MiB"] = read->trimmable;
    }
}
BENCHMARK(BM_ReadRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Backup(benchmark::State &state)
{
    const int n = int(state.range(0));
    Reader reader(n);
    PreferenceStore &store = PreferenceStore::instance();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QString path;
        double stall = 0, heldStall = 0;
        {
            StallProbe probe;
            path = finish(BackupService::exportInBackground(store));
            stall = probe.longestMs();
            heldStall = probe.longestHeldMs();
        }
        const double exportMs = clock.nsecsElapsed() / 1e6;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // The baseline: the file's bytes parsed raw and written plainly.
        const QString copy = path + QStringLiteral(".copy");
        const double baselineMs = (rawParseNanoseconds(bytes) + medianNanoseconds([&] {
                                       QFile out(copy);
                                       out.open(QIODevice::WriteOnly);
                                       out.write(bytes);
                                   },
                                                                                  5))
            / 1e6;
        report(state, "BM_Backup", "export_ms", exportMs);
        report(state, "BM_Backup", "export_stall_ms", stall);
        report(state, "BM_Backup", "export_held_stall_ms", heldStall);
        state.counters["export_x_baseline"] = exportMs / baselineMs;
        state.counters["file_MiB"] = bytes.size() / 1048576.0;

        // The import: the file read, checked and written into the store; then the records read again
        // by the reading state, as the sheet does after it.
        clock.restart();
        double importStall = 0, importHeldStall = 0;
        QString said;
        {
            StallProbe probe;
            said = finish(BackupService::importFile(store, path, {}));
            importStall = probe.longestMs();
            importHeldStall = probe.longestHeldMs();
        }
        store.flush(); // (the writer's work, here on this thread)
        const double importMs = clock.nsecsElapsed() / 1e6;
        if (said != AppMessages::lookup(QStringLiteral("en"), QStringLiteral("backup_restored")))
            state.SkipWithError(said.toStdString().c_str());
        clock.restart();
        StallProbe rereadProbe;
        finish(reader.provider->reloadUserData());
        const double rereadMs = clock.nsecsElapsed() / 1e6;
        report(state, "BM_Backup", "reread_stall_ms", rereadProbe.longestMs());
        report(state, "BM_Backup", "reread_held_stall_ms", rereadProbe.longestHeldMs());
        report(state, "BM_Backup", "import_ms", importMs);
        report(state, "BM_Backup", "reread_ms", rereadMs);
        report(state, "BM_Backup", "import_stall_ms", importStall);
        report(state, "BM_Backup", "import_held_stall_ms", importHeldStall);
        state.counters["import_x_baseline"] = importMs / baselineMs;
        state.counters["with_reread_x_baseline"] = (importMs + rereadMs) / baselineMs;
        QFile::remove(path);
        QFile::remove(copy);
    }
}
BENCHMARK(BM_Backup)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two computers of one account: the other has uploaded n records; this one holds n of its own, half of
// them the same verses. "held_MiB": the resident memory each cycle leaves beside what the process held
// before the first, against the store's pages after the merge ("x_store"); "merge_peak_x_store" the
// most it held during the first cycle, against the same.
void BM_Sync(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (qEnvironmentVariableIsEmpty("VELTRANE_LOCAL_SERVER")) {
        state.SkipWithError("VELTRANE_LOCAL_SERVER does not name the local server");
        return;
    }
    testsupport::AccountTestEnvironment env;
    if (!env.startServer() || !env.beginTest() || !env.seed(readerEmail)) {
        state.SkipWithError("the local server did not start");
        return;
    }
    auto signIn = [&env](AuthService &auth) {
        finish(env.credentials().write(AuthService::tokenKey, env.newSession(readerEmail)));
        finish(auth.init());
    };
    {
        QTemporaryDir other;
        PreferenceStore store(QDir(other.path()).filePath(PreferenceStore::defaultFileName()));
        writeRecords(store, n, n / 2);
        AuthService auth;
        SyncService sync(&auth, store);
        signIn(auth);
        if (!finish(sync.runSync())) {
            state.SkipWithError("the other computer's upload failed");
            return;
        }
    }
    Reader reader(n);
    AuthService auth;
    SyncService sync(&auth, PreferenceStore::instance());
    MainProvider *provider = reader.provider.get();
    sync.setOnDataApplied([provider] { return provider->reloadUserData(); });
    signIn(auth);
    const QString file = PreferenceStore::instance().filePath();
    auto storeMiB = [&file] { return storePagesMiB(file); };
    // The memory a cycle leaves held (resident after it, what it let go freed, less before it).
    const double residentBefore = residentMiB();
    auto held = [residentBefore] {
        QThreadPool::globalInstance()->waitForDone();
        return residentMiB() - residentBefore;
    };
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double stall = 0, heldStall = 0;
        startPeak();
        {
            StallProbe probe;
            if (!finish(sync.runSync()))
                state.SkipWithError("the sync failed");
            stall = probe.longestMs();
            heldStall = probe.longestHeldMs();
        }
        report(state, "BM_Sync", "merge_ms", clock.nsecsElapsed() / 1e6);
        report(state, "BM_Sync", "merge_stall_ms", stall);
        report(state, "BM_Sync", "merge_held_stall_ms", heldStall);
        state.counters["marks_after"] = double(provider->marks().markedVerses().size());
        state.counters["merge_held_MiB"] = held();
        state.counters["store_MiB"] = storeMiB();
        state.counters["merge_held_x_store"] = held() / storeMiB();
        state.counters["merge_peak_x_store"] = (peakMiB() - residentBefore) / storeMiB();

        clock.restart();
        StallProbe probe;
        if (!finish(sync.runSync()))
            state.SkipWithError("the second sync failed");
        report(state, "BM_Sync", "unchanged_ms", clock.nsecsElapsed() / 1e6);
        report(state, "BM_Sync", "unchanged_stall_ms", probe.longestMs());
        report(state, "BM_Sync", "unchanged_held_stall_ms", probe.longestHeldMs());
        state.counters["unchanged_held_MiB"] = held();
        state.counters["trimmable_MiB"] = trimmableMiB();
    }
    env.endTest();
}
BENCHMARK(BM_Sync)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The steps of a sync cycle that takes another computer's snapshot, each alone on this thread (the
// median of three), as the sync makes them: the download read and checked, the store collected, the
// merge, the keys it changed found, split into changes and hashed, the changes applied and written,
// the records read again, and the upload's text; and the upload's text and hash written from the store
// itself, as a cycle that has only this computer's changes to upload writes them.
void BM_SyncSteps(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray download;
    {
        QTemporaryDir other;
        PreferenceStore store(QDir(other.path()).filePath(PreferenceStore::defaultFileName()));
        writeRecords(store, n, n / 2);
        download = "{\"ok\":true,\"data\":" + BackupService::collect(store, true).toJsonText() + ",\"updatedAt\":5}";
    }
    Reader reader(n);
    PreferenceStore &store = PreferenceStore::instance();
    auto ms = [](const std::function<void()> &fn) { return medianNanoseconds(fn, 3) / 1e6; };
    for (auto _ : state) {
        PreferenceSnapshot remote;
        report(state, "BM_SyncSteps", "read_ms", ms([&] {
                   CarriedSnapshot carried(download);
                   remote = carried.read();
                   BackupService::checkRecords(remote);
               }));
        report(state, "BM_SyncSteps", "remote_hash_ms", ms([&] { benchmark::DoNotOptimize(remote.hash()); }));
        PreferenceSnapshot local;
        report(state, "BM_SyncSteps", "collect_ms", ms([&] { local = BackupService::collect(store, true); }));
        PreferenceSnapshot merged;
        report(state, "BM_SyncSteps", "merge_ms", ms([&] { merged = BackupService::merge(local, remote, true); }));
        PreferenceSnapshot changed;
        report(state, "BM_SyncSteps", "compare_ms", ms([&] {
                   changed = PreferenceSnapshot();
                   for (const PreferenceSnapshot::Entry &entry : merged.entries()) {
                       const PreferenceSnapshot::Held *before = local.find(entry.key);
                       if (!before || !(*before == entry.held))
                           changed.setHeld(entry.key, entry.held);
                   }
               }));
        PreferenceStore::Batch changes;
        report(state, "BM_SyncSteps", "changes_ms", ms([&] { changes = BackupService::changesFor(changed); }));
        report(state, "BM_SyncSteps", "hash_ms", ms([&] { benchmark::DoNotOptimize(merged.hash()); }));
        report(state, "BM_SyncSteps", "apply_ms", ms([&] {
                   store.apply(changes);
                   store.flush();
               }));
        report(state, "BM_SyncSteps", "reread_ms", ms([&] { finish(reader.provider->reloadUserData()); }));
        report(state, "BM_SyncSteps", "upload_text_ms", ms([&] { benchmark::DoNotOptimize(merged.toJsonText()); }));
        report(state, "BM_SyncSteps", "store_upload_text_ms", ms([&] {
                   QByteArray text;
                   benchmark::DoNotOptimize(BackupService::syncText(store, [&text](QByteArrayView bytes) { text.append(bytes); }));
               }));
    }
}
BENCHMARK(BM_SyncSteps)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    useHostHeapSettings();
    if (argc == 3 && std::strcmp(argv[1], readOption) == 0) {
        qputenv("TZ", ":/etc/localtime"); // as the host does
        QCoreApplication app(argc, argv);
        DebugLog::setSilenced(true);
        return readRecordsHere(QString::fromLocal8Bit(argv[2]));
    }
    return benchsupport::runBenchmarks(argc, argv);
}
