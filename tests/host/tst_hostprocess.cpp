// The Veltrane executable run as a process: exit code 1 when the application cannot start, the
// arguments handed to the application, a start that leaves nothing behind outside its folders (no
// desktop entry, no default handler, no D-Bus daemon launched), and the URL scheme registered from
// wherever the executable lies when the user asks.

#include "TestSupport.h"

#include <QProcess>
#include <QScopeGuard>
#include <signal.h>
#include <QtTest/QtTest>

using testsupport::readFile;

namespace {

// Installs copies of the host executable in a temporary home, runs them and judges each run by its
// exit code, its output and what it leaves behind. install() lays out a folder with or without an
// application library, and run() starts the executable there in a controlled environment and fills
// this struct. A run that does not finish in time gives the struct back unchanged.
struct Run
{
    // Stays -1 when the process crashed, timed out or did not start; a normal exit on Linux gives
    // 0 to 255, so the two cannot be confused.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// The home folder is shared by all slots, and files registered by one run are seen by the next.
// Tests therefore install into folders of their own, and Qt Test's running of slots in declaration
// order matters.
class TestHostProcess : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Copies the executable into `folder`, with `library` (if any) as its data/app.so.
    QString install(const QString &folder, const QString &library)
    {
        QDir().mkpath(m_home.filePath(folder + "/data"));
        const QString executable = m_home.filePath(folder + "/Veltrane");
        // QFile::copy() refuses to overwrite, so the old copy must go first; the argument rows
        // install into the same folder again and again.
        QFile::remove(executable);
        if (!QFile::copy(qEnvironmentVariable("VELTRANE_HOST_EXE"), executable))
            return {};
        // Removed even when no library is given, so an empty `library` really means a folder
        // without app.so.
        QFile::remove(m_home.filePath(folder + "/data/app.so"));
        if (!library.isEmpty() && !QFile::copy(library, m_home.filePath(folder + "/data/app.so")))
            return {};
        return executable;
    }

    Run run(const QString &executable, const QStringList &arguments = {}, const QProcessEnvironment &extra = {})
    {
        QProcess process;
        QProcessEnvironment environment = testsupport::environmentWithHome(m_home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The session bus and the display of whoever runs the tests are taken away, so the host
        // cannot reach them.
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.remove("DISPLAY");
        // Comes after the removals so that a test can put back a variable such as DISPLAY.
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.start(executable, arguments);
        Run result;
        if (!process.waitForFinished(30000)) {
            process.kill();
            // Waits for the killed process to end, so that QProcess is not destroyed while it
            // still runs.
            process.waitForFinished();
            return result;
        }
        // exitCode() means something only after a normal exit; a crash is reported as -1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    QByteArray desktopEntry() const { return readFile(m_home.filePath("data-home/applications/veltrane.desktop")); }
    QByteArray mimeapps() const { return readFile(m_home.filePath("config-home/mimeapps.list")); }

private slots:
    void endsWithExitCode1WhenTheApplicationCannotStart_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("library missing") << QString() << QByteArray("cannot load the application library");
        QTest::newRow("no entry point") << qEnvironmentVariable("VELTRANE_STAND_IN_NO_ENTRY")
                                        << QByteArray("the application library has no entry point");
        QTest::newRow("root view fails") << qEnvironmentVariable("VELTRANE_STAND_IN_APP")
                                         << QByteArray("root view could not be created");
    }
    void endsWithExitCode1WhenTheApplicationCannotStart()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, reason);
        // The row's name serves as the folder, so each row starts clean and from a path with
        // blanks in it.
        const QString executable = install(QTest::currentDataTag(), library);
        QVERIFY(!executable.isEmpty());
        const Run result = run(executable);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(reason), result.err.constData());
    }

    void handsTheArgumentsToTheApplication_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("a, b c, d") << QStringList{"a", "b c", "d"} << QByteArray("arguments: 3 [a] [b c] [d]\n");
        QTest::newRow("none") << QStringList{} << QByteArray("arguments: 0\n");
        // QGuiApplication removes the options it recognises from the argument list it is given, so
        // this row fails if the application gets only what is left.
        QTest::newRow("a link and Qt's own option")
            << QStringList{"veltrane://open", "-platform", "offscreen"}
            << QByteArray("arguments: 3 [veltrane://open] [-platform] [offscreen]\n");
    }
    void handsTheArgumentsToTheApplication()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, received);
        const QString executable = install("arguments", qEnvironmentVariable("VELTRANE_STAND_IN_APP"));
        QVERIFY(!executable.isEmpty());
        // All of standard output is compared, so any other text the host printed there would fail
        // the test.
        QCOMPARE(run(executable, arguments).out, received);
    }

    // Has to stay ahead of registersTheUrlSchemeWhenAsked(), which creates these very files in the
    // shared home.
    void aStartWritesNoDesktopEntryAndNoDefaultHandler()
    {
        const QString executable = install("plain", qEnvironmentVariable("VELTRANE_STAND_IN_APP"));
        QVERIFY(!executable.isEmpty());
        QCOMPARE(run(executable).exitCode, 1);
        QVERIFY(!QFileInfo::exists(m_home.filePath("data-home/applications")));
        QVERIFY(!QFileInfo::exists(m_home.filePath("config-home/mimeapps.list")));
    }

    void registersTheUrlSchemeWhenAsked()
    {
        // Without a library, so the registration has to succeed before or without loading the
        // application.
        const QString first = install("first", QString());
        Run result = run(first, {"--register-url-scheme"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains("x-scheme-handler/veltrane is handled by veltrane.desktop"), result.out.constData());
        const QByteArray entry = desktopEntry();
        // The line breaks on both sides make this match a whole line, not part of a longer one.
        QVERIFY2(entry.contains("\nExec=\"" + QFile::encodeName(first) + "\" %u\n"), entry.constData());
        const QByteArray list = mimeapps();
        QVERIFY(list.contains("\nx-scheme-handler/veltrane=veltrane.desktop\n"));

        // A plain start changes neither.
        QCOMPARE(run(first).exitCode, 1);
        QCOMPARE(desktopEntry(), entry);
        QCOMPARE(mimeapps(), list);

        // The executable moved: asked again, it registers the new place.
        const QString moved = install("moved", QString());
        QVERIFY(QFile::remove(first));
        QCOMPARE(run(moved, {"--register-url-scheme"}).exitCode, 0);
        QVERIFY(desktopEntry().contains("\nExec=\"" + QFile::encodeName(moved) + "\" %u\n"));
        // The list names veltrane.desktop and not the executable, so a move changes the desktop
        // entry alone.
        QCOMPARE(mimeapps(), list);
    }

    // On an X display without a session bus, the D-Bus libraries would launch a bus daemon of their
    // own and leave it running after the program ended.
    void noSessionBusIsLaunched()
    {
        QProcess display;
        // With -displayfd 1, Xvfb picks a free display number itself and writes it to standard
        // output once it is ready, so parallel runs do not collide.
        display.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        QVERIFY(display.waitForStarted());
        // A failing QVERIFY returns from the slot early; the guard stops the display on that path
        // too.
        const auto stopDisplay = qScopeGuard([&display] {
            display.terminate();
            display.waitForFinished();
        });
        QVERIFY(display.waitForReadyRead(20000));
        const QByteArray number = display.readLine().trimmed();
        QVERIFY(!number.isEmpty());

        const QString executable = install("display", qEnvironmentVariable("VELTRANE_STAND_IN_APP"));
        QVERIFY(!executable.isEmpty());
        // Whatever the run starts carries the marker in its environment.
        const QByteArray marker = "VELTRANE_RUN_MARK=" + QByteArray::number(QCoreApplication::applicationPid()) + "-bus";
        QProcessEnvironment extra;
        // Turns a number such as 99 into the display name ":99".
        extra.insert("DISPLAY", ":" + QString::fromLatin1(number));
        extra.insert(QString::fromLatin1(marker.split('=').first()), QString::fromLatin1(marker.split('=').last()));
        extra.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime")); // no bus socket there
        // run() returns after the host has ended, so whatever still carries the marker below has
        // outlived it.
        QCOMPARE(run(executable, {}, extra).exitCode, 1);

        QStringList left;
        for (const QFileInfo &process : QDir("/proc").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isPid = false;
            // /proc also holds folders that are not processes, such as "sys"; their names do not
            // parse as numbers.
            const qint64 pid = process.fileName().toLongLong(&isPid);
            if (!isPid)
                continue;
            // The entries in environ are separated by zero bytes. Whole entries are compared, so
            // another run's marker with a longer process id does not match. This test's own
            // process is not found, as only the child was given the marker.
            if (readFile(process.filePath() + "/environ").split('\0').contains(marker)) {
                // Noted and ended within the loop, ahead of the check, so that a failing test
                // leaves no process running either.
                left << QString::fromLocal8Bit(readFile(process.filePath() + "/cmdline").replace('\0', ' '));
                ::kill(pid_t(pid), SIGTERM);
            }
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(" | ")));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestHostProcess)
#include "tst_hostprocess.moc"
