// A second process on a preference store, for the tests of the store's writes across processes and
// of its state after a kill. Every change goes the application's way (the store's writer thread) and
// is told on standard output ("written N") once the store says its write reached the file.
//
//     store-writer steps PATH FIRST [LAST]      the known steps (StoreSteps.h) from FIRST on
//     store-writer marks PATH PREFIX COUNT      COUNT marks, notes and a setting of its own, in turns
//     store-writer upload ROOT TOKEN            a sync of a store with marks, its folders under ROOT and
//                                               the session TOKEN (the account server as the environment
//                                               names it), then waits: a run killed during its upload

#include "StoreSteps.h"
#include "platform/CredentialStore.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "services/AuthService.h"
#include "services/SyncService.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {
// Waits until the store's writer has written every change made so far; false when a write failed or
// the store could not open its file.
bool waitForWrite(PreferenceStore &store)
{
    if (!store.writesToFile()) {
        std::fprintf(stderr, "store-writer: %s\n", qPrintable(store.loadProblem()));
        return false;
    }
    bool failed = false;
    const auto connection = QObject::connect(&store, &PreferenceStore::writeFailed, [&failed] { failed = true; });
    for (;;) {
        QCoreApplication::processEvents(); // the write is handed to the writer in a turn of its own
        if (store.writtenRevision() >= store.revision() || failed)
            break;
        QThread::usleep(200);
    }
    QObject::disconnect(connection);
    return !failed;
}

// Signs in with the stored session and syncs; stays until it is killed.
QCoro::Task<> syncThenWait(QString token)
{
    static MemoryCredentialStore credentials; // never the system's store
    CredentialStore::setInstance(&credentials);
    co_await credentials.write(AuthService::tokenKey, token);
    PreferenceStore &store = PreferenceStore::instance();
    for (int chapter = 1; chapter <= 50; ++chapter)
        store.setStringList(QStringLiteral("markedVerses"),
                            store.getStringList(QStringLiteral("markedVerses")).value_or(QStringList())
                                << QStringLiteral("John-%1-1").arg(chapter));
    static AuthService auth;
    co_await auth.init();
    static SyncService sync(&auth, store);
    const bool synced = co_await sync.runSync(false);
    std::printf("synced %d\n", int(synced));
    std::fflush(stdout);
}

void told(qint64 n)
{
    std::printf("written %lld\n", static_cast<long long>(n));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("steps")) {
        PreferenceStore store(args[2]);
        const qint64 last = args.size() > 4 ? args[4].toLongLong() : std::numeric_limits<qint64>::max();
        for (qint64 step = args[3].toLongLong(); step <= last; ++step) {
            teststeps::apply(store, step);
            // Now and then two changes share a write, as the changes of one turn of a window do.
            if (step % 3 == 1 && step < last)
                teststeps::apply(store, ++step);
            if (!waitForWrite(store))
                return 1;
            told(step);
        }
        return 0;
    }
    if (args.size() == 5 && args[1] == QLatin1String("marks")) {
        PreferenceStore store(args[2]);
        const QString prefix = args[3];
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i) {
            const QString name = prefix + QLatin1Char('-') + QString::number(i);
            store.setMember(QStringLiteral("verseMarkDates"), name, QByteArray::number(i));
            store.setMember(QStringLiteral("verseNotes"), name, "\"note\"");
            if (!waitForWrite(store))
                return 1;
            store.setInt(QStringLiteral("setting-") + prefix, i);
            if (!waitForWrite(store))
                return 1;
            told(i);
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("upload")) {
        Folders::useRoot(args[2]);
        syncThenWait(args[3]); // not waited for: the event loop runs it
        return app.exec();
    }
    std::fprintf(stderr, "usage: store-writer steps PATH FIRST [LAST] | marks PATH PREFIX COUNT | upload ROOT TOKEN\n");
    return 2;
}
