// fuzz-snapshot [--iterations N] [--seed S]
// Mutates a valid backup file and a valid sync snapshot N times (5,000 unless given; the seed makes a
// run repeatable) and checks, under the sanitizers the program is built with, that:
// - an import either restores the file or writes nothing: the store's values, its revision and what
//   its database file holds stay as they were whenever the result is not the restored text;
// - a snapshot the reader accepts merges (either side preferred), hashes and applies without a crash,
//   and one it refuses throws its AppError and nothing else.
// Exits 1 at the first broken rule (printing the input), 0 after the run with a summary.

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "services/BackupService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace {

// A store with a record of every family and every kind.
void fill(PreferenceStore &store)
{
    store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("John-3-16"), QStringLiteral("Ruth-1-16")});
    store.setString(QStringLiteral("verseColors"), QStringLiteral(R"({"John-3-16":4293467747,"Ruth-1-16":4278255360})"));
    store.setString(QStringLiteral("verseNotes"), QStringLiteral(R"({"John-3-16":"ሰላም \"quoted\"\n"})"));
    store.setString(QStringLiteral("prayer_journal"), QStringLiteral(R"([{"id":"a","text":"x"},{"id":2,"text":"y"}])"));
    store.setStringList(QStringLiteral("recentHistory_AMH"), {QStringLiteral("Genesis 1")});
    store.setDouble(QStringLiteral("fontSize"), 18.5);
    store.setInt(QStringLiteral("currentStreak"), 7);
    store.setBool(QStringLiteral("glassUiEnabled"), true);
    store.setString(QStringLiteral("lastBook"), QStringLiteral("John"));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the database file holds, read by a store of its own. (Not its bytes: the writer folds its log
// into the file whenever it likes.)
QMap<QString, PreferenceStore::Value> fileContent(const QString &path)
{
    return PreferenceStore(path).all();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One mutation of the bytes: flips, insertions of JSON's own characters, deletions, repeats of a piece,
// and now and then a deep nest or a huge number dropped in.
QByteArray mutate(QByteArray bytes, QRandomGenerator &random)
{
    static const QByteArray pieces[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "true", "-", "1e400", "\\u0000",
                                        "\xff", "\"t\":\"x\"", "\"v\":[1]", "\"version\":3", "9223372036854775808"};
    const int edits = 1 + int(random.bounded(4));
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const qsizetype at = qsizetype(random.bounded(quint32(bytes.size())));
        switch (random.bounded(7)) {
        case 0: bytes[at] = char(random.bounded(256)); break;
        case 1: bytes.insert(at, pieces[random.bounded(quint32(std::size(pieces)))]); break;
        case 2: bytes.remove(at, 1 + qsizetype(random.bounded(8))); break;
        case 3: bytes.insert(at, bytes.mid(at, qsizetype(random.bounded(32)))); break;
        case 4: bytes.truncate(at); break;
        case 5: bytes.insert(at, QByteArray(qsizetype(random.bounded(3000)), '[')); break;
        default: bytes[at] = "{}[]\":,"[random.bounded(7)]; break;
        }
    }
    return bytes;
}

[[noreturn]] void broken(const char *rule, const QByteArray &input)
{
    std::fprintf(stderr, "fuzz-snapshot: %s\ninput (%lld bytes): %s\n", rule, static_cast<long long>(input.size()),
                 input.left(2000).toPercentEncoding(" {}[]\":,").constData());
    std::exit(1);
}

// The task run on the event loop to its end; what it threw is thrown again here.
QString finish(QCoro::Task<QString> task)
{
    QString result;
    std::exception_ptr error;
    bool done = false;
    auto drive = [](QCoro::Task<QString> running, QString *out, std::exception_ptr *failed, bool *finished) -> QCoro::Task<> {
        try {
            *out = co_await std::move(running);
        } catch (...) {
            *failed = std::current_exception();
        }
        *finished = true;
    };
    auto driver = drive(std::move(task), &result, &error, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
    return result;
}

// The store holding these values again, and no other key.
void putBack(PreferenceStore &store, const QMap<QString, PreferenceStore::Value> &values)
{
    PreferenceStore::Batch batch;
    for (const QString &key : store.keys()) {
        if (!values.contains(key))
            batch.remove(key);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        batch.set(it.key(), it.value());
    store.apply(std::move(batch));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    auto option = [&arguments](const char *name, quint64 fallback) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toULongLong() : fallback;
    };
    const quint64 iterations = option("--iterations", 5000);
    const quint64 seed = option("--seed", 1);
    QRandomGenerator random{quint32(seed)};
    DebugLog::setSilenced(true);

    QTemporaryDir root;
    Folders::useRoot(root.path());
    const QString storePath = QDir(root.path()).filePath(QStringLiteral("fuzz.sqlite"));
    PreferenceStore store(storePath);
    fill(store);
    store.flush();
    const QByteArray validBackup = readAll(BackupService::exportBackup(store));
    const QByteArray validSnapshot = Json::dump(BackupService::collect(store, true).toJson());
    const PreferenceSnapshot local = BackupService::collect(store, true);
    const QString restored = AppMessages::instance().text(QStringLiteral("backup_restored"));
    const QString inputPath = QDir(root.path()).filePath(QStringLiteral("input.veltranebk"));
    PreferenceStore scratch(QDir(root.path()).filePath(QStringLiteral("scratch.sqlite")));

    quint64 imported = 0, refused = 0, accepted = 0, rejected = 0;
    for (quint64 i = 0; i < iterations; ++i) {
        // The backup file through the import.
        const QByteArray backup = mutate(validBackup, random);
        if (!writeAll(inputPath, backup))
            broken("cannot write the input file", backup);
        const QMap<QString, PreferenceStore::Value> before = store.all();
        if (!store.flush())
            broken("the store cannot be written", backup);
        const quint64 revisionBefore = store.revision();
        QString said;
        try {
            said = finish(BackupService::importFile(store, inputPath, {}));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "fuzz-snapshot: the import threw: %s\n", e.what());
            broken("an import that threw instead of saying why", backup);
        }
        if (said == restored) {
            ++imported;
            putBack(store, before); // the next round starts from the same store
        } else {
            ++refused;
            store.flush();
            if (store.revision() != revisionBefore || store.all() != before || fileContent(storePath) != before)
                broken("a refused backup wrote to the store", backup);
        }

        // The sync snapshot through the reader, the merge, the hash and the apply.
        const QByteArray snapshot = mutate(validSnapshot, random);
        const std::optional<OJson> json = Json::parse(snapshot);
        if (!json)
            continue;
        try {
            const PreferenceSnapshot remote = BackupService::read(*json);
            ++accepted;
            for (const bool preferRemote : {false, true}) {
                const PreferenceSnapshot merged = BackupService::merge(local, remote, preferRemote);
                if (merged.hash().size() != 64)
                    broken("a hash that is not 64 digits", snapshot);
                BackupService::apply(scratch, merged);
            }
        } catch (const AppError &) {
            ++rejected;
        }
    }
    std::printf("fuzz-snapshot: %llu rounds (seed %llu): backups restored %llu, refused %llu; snapshots read %llu, "
                "refused %llu; no crash, no partial write\n",
                static_cast<unsigned long long>(iterations), static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(imported), static_cast<unsigned long long>(refused),
                static_cast<unsigned long long>(accepted), static_cast<unsigned long long>(rejected));
    return 0;
}
