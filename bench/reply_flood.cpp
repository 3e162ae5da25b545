// Replies without end, against the local server (run by hand, not by ctest):
//   VELTRANE_LOCAL_SERVER=build/local-server reply-flood [--trickle]
// The server answers sign-in, the assistant and the sync cycle's download with a body that never ends,
// as fast as the connection takes it (or, with --trickle, a byte every 10 ms, so that only the
// deadline ends it). For each road one line: the time until the caller had its outcome, the outcome
// (the message the reader sees), the process's peak resident memory meanwhile (VmHWM, reset before each
// road), its resident memory after, and the longest the event loop went without a turn (a window
// whose loop turns closes at once).

#include "AccountTestEnvironment.h"
#include "StallProbe.h"
#include "TestSupport.h"
#include "platform/PreferenceStore.h"
#include "services/AiService.h"
#include "services/AuthService.h"
#include "services/SyncService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

constexpr std::chrono::seconds longest{120};

// A figure of /proc/self/status in MiB ("VmHWM", "VmRSS").
double statusMiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Starts the peak over from the resident memory of now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

template<typename Run>
void measure(const char *road, Run run)
{
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    StallProbe probe;
    QString outcome;
    try {
        outcome = run();
    } catch (const std::exception &e) {
        outcome = QStringLiteral("no outcome: ") + QString::fromUtf8(e.what());
    }
    std::printf("%-16s %6lld ms  peak %7.1f MiB  after %7.1f MiB  longest stall %7.1f ms  %s\n", road,
                clock.elapsed(), statusMiB("VmHWM"), statusMiB("VmRSS"), probe.longestMs(), qPrintable(outcome));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool trickle = app.arguments().contains(QStringLiteral("--trickle"));
    testsupport::AccountTestEnvironment env;
    if (!env.startServer()) {
        std::fprintf(stderr, "the local server did not start: %s\n", qPrintable(env.server().errorText()));
        return 1;
    }
    env.beginTest();
    OJson endless = {{"status", 200}, {"body", "{\"ok\":true,\"pad\":\""}, {"endless", true}, {"count", 100}};
    if (trickle)
        endless["trickleIntervalMs"] = 10;
    std::printf("%s body; memory at the start %.1f MiB\n", trickle ? "trickled" : "flooding", statusMiB("VmRSS"));

    OJson fault = endless;
    fault["path"] = env.actionPath("login_password");
    env.server().inject(fault);
    measure("sign-in", [] {
        AuthService auth;
        return testsupport::waitFor(auth.signInWithEmail(QStringLiteral("reader@example.com"), QStringLiteral("password-1")), longest)
            .value_or(QStringLiteral("(signed in)"));
    });

    fault["path"] = "/api/bible_ai.php";
    env.server().inject(fault);
    measure("assistant", [] {
        AiQuestion question;
        question.verseReference = QStringLiteral("John 3:16");
        question.question = QStringLiteral("What does this mean?");
        question.responseLanguage = QStringLiteral("en");
        try {
            return testsupport::waitFor(AiService::askAboutVerse(question), longest);
        } catch (const AiServiceException &e) {
            return e.message;
        }
    });

    const QString email = QStringLiteral("reader@example.com");
    env.seed(email);
    testsupport::waitFor(env.credentials().write(AuthService::tokenKey, env.newSession(email)));
    fault["path"] = env.actionPath("download");
    env.server().inject(fault);
    env.server().inject({{"path", env.actionPath("download_meta")}, {"status", 200}, {"body", {{"ok", true}, {"updatedAt", 1}}}});
    measure("sync download", [] {
        AuthService auth;
        testsupport::waitFor(auth.init());
        SyncService sync(&auth, PreferenceStore::instance());
        return testsupport::waitFor(sync.runSync(), longest) ? QStringLiteral("synced") : QStringLiteral("sync failed");
    });
    env.endTest();
    return 0;
}
