// The scenes program: renders one named scene of the views (see Stage.h).

#include "Stage.h"

#include "InterfaceTextWalk.h"
#include "SceneCheck.h"
#include "QmlWarningGuard.h"

#include "l10n/AppMessages.h"
#include "providers/ColorProvider.h"
#include "providers/MainProvider.h"
#include "services/ProtectedBibleAsset.h"
#include "styles/AppTheme.h"
#include "styles/Appearance.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest/QtTest>
#include <algorithm>
#include <cstdio>

namespace scenes {

// Turns a scene's name and the options into a picture, an open window or a list of findings. main
// fills a Stage and runs the scene's function, which dresses its world and hands a window to show
// or an image to save. With --check and exactly one name the scene is checked in this process;
// with none or several, checkScenes starts this same program once for each scene. Findings gather
// in Stage::findings while the scene runs, and checkScene turns them into the exit code.
void Stage::dress(ColorProvider &colors) const
{
    colors.setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    colors.setGlassUiEnabled(glass);
    colors.setAppLanguage(language);
}

void Stage::dress(testsupport::ViewWorld &world) const
{
    dress(world.colors());
}

namespace {
// Without a provider, or with no version selected, the answer is true, so the walk for foreign
// texts still runs. Only a selected version in another language turns it off.
bool readsAmharic()
{
    const MainProvider *reading = ProvidedInstance<MainProvider>::get();
    return !reading || reading->selectedVersion().isEmpty()
           || reading->versionLanguage(reading->selectedVersion()) == QLatin1String("am");
}
} // namespace

// Shows, saves or checks the window, according to the stage. The result tells whether the scene
// could be built and shown: a check returns 0 even when it found something, since checkScene
// judges the findings.
int Stage::show(QQuickWindow &window)
{
    // The application's window lies on the theme's page background; a harness that paints none would
    // show its views on the window's default white, which no reader of the dark theme ever sees.
    if (const AppTheme *theme = ProvidedInstance<AppTheme>::get())
        window.setColor(theme->scaffoldBackground());
    if (window.size() != size)
        window.resize(size);
    // The window has its final size and colour before it is first shown, so the first frame is
    // already laid out for them.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail(QStringLiteral("the window was not shown"));
    // Neither a file nor a check was asked for: the window stays open, and the event loop's exit
    // code becomes the scene's.
    if (output.isEmpty() && !check)
        return QGuiApplication::exec();
    settle(window);
    if (check) {
        // main sets the stage's size to the first checked size, so the first round normally needs
        // no resize and uses the settling done above. Each later size, such as 420x900 after
        // 1280x720, changes the layout and has to settle again before it is looked at.
        for (const QSize &checked : std::as_const(checkedSizes)) {
            if (window.size() != checked) {
                window.resize(checked);
                settle(window);
            }
            QStringList found = checkWindow(window);
            // The Amharic interface shows no text in English that the table has in Amharic, and no key;
            // unless the version read is not Amharic, whose language the reader's bar, search and
            // topics speak instead.
            if (amharic() && readsAmharic())
                for (const QString &text : testsupport::foreignInterfaceTexts(window.contentItem()))
                    found << QStringLiteral("a text not in Amharic: ") + text;
            // The size goes in front of each finding, as in "420x900: ...", because the same scene
            // may pass at one size and fail at another.
            for (const QString &finding : std::as_const(found))
                findings << QStringLiteral("%1x%2: %3").arg(checked.width()).arg(checked.height()).arg(finding);
        }
        return 0;
    }
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!window.grabWindow().save(output))
        return fail(QStringLiteral("could not write ") + output);
    std::printf("%s\n", qPrintable(output));
    return 0;
}

void Stage::settle(QQuickWindow &window) const
{
    // A window draws a frame for each step of an animation and for each change of what it shows (a
    // loaded image, a list that filled): it is still once the event loop has turned some rounds, ten
    // milliseconds apart, without drawing one. Rounds, not time: a process that a busy machine left
    // waiting draws the frames it owes in its next round. An endless animation (a busy indicator)
    // never ends: the wait does, after waitMs.
    constexpr int stillRounds = 20;
    // The spy is attached before the update is asked for, so a frame drawn from here on is
    // counted. The wait gives the first frame up to two seconds; waitMs is measured only after
    // that.
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.contentItem()->update();
    drawn.wait(2000);
    QElapsedTimer waited;
    waited.start();
    // Any new frame sets the count back to 0. If one is drawn in the seventh round, twenty more
    // rounds without a frame are needed, at least 200 ms at 10 ms each. A waitMs of 0 skips the
    // loop altogether.
    for (int still = 0; still < stillRounds && waited.elapsed() < waitMs;) {
        const qsizetype frames = drawn.count();
        QTest::qWait(10);
        still = drawn.count() == frames ? still + 1 : 0;
    }
}

// The counterpart of show for scenes that produce an image and no window. A check passes without
// writing a file; otherwise an output name is required, as there is nothing to keep on screen.
int Stage::save(const QImage &image)
{
    if (check)
        return 0; // a picture on its own: no window to look at
    if (output.isEmpty())
        return fail(QStringLiteral("this scene is an image: name its file with -o"));
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!image.save(output))
        return fail(QStringLiteral("could not write ") + output);
    std::printf("%s\n", qPrintable(output));
    return 0;
}

// Keeps the event loop running while it waits, so loading and animations go on. It returns false
// when the time runs out; a caller that ignores the result carries on with whatever is there.
bool Stage::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Returns 1, so that a caller can report a problem and end with a failing exit code in one return
// statement.
int Stage::fail(const QString &why)
{
    std::fprintf(stderr, "scenes: %s\n", qPrintable(why));
    return 1;
}

} // namespace scenes

namespace {
using namespace scenes;

// Joins the tables in a fixed order. --list prints them in this order and --slice counts positions
// in it, so moving a table changes which slice a scene falls into.
QList<Scene> allScenes()
{
    QList<Scene> all;
    for (const auto &table : {readerScenes(), versionScenes(), verseActionScenes(), searchScenes(), studyScenes(), recordsScenes(), streakScenes(), todayScenes(), planScenes(), studioScenes(),
                              assistantScenes(), cloudScenes(), accountScenes(), guidanceScenes(), communityScenes()})
        for (const Scene &scene : table)
            all << scene;
    return all;
}

// What CTest gives the test programs (folders of the build and the data step, the local server) for
// whatever the caller has not set; offscreen without a display.
void takeTestEnvironment()
{
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    // Each entry is NAME=VALUE and entries are parted by "|". The value is everything after the
    // first "=", so "A=b=c" sets A to "b=c".
    for (const QString &entry : QStringLiteral(VELTRANE_SCENE_ENVIRONMENT).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // With a display present the two Qt entries are passed over, so that the window can appear
        // on the screen.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString value = entry.section(QLatin1Char('='), 1);
        if (display && (name == QLatin1String("QT_QPA_PLATFORM") || name == QLatin1String("QT_QUICK_BACKEND")))
            continue;
        if (!qEnvironmentVariableIsSet(qPrintable(name)))
            qputenv(qPrintable(name), value.toUtf8());
    }
}
// Filled by recordQmlWarnings while checkScene has it installed. It is not cleared, because a
// process checks one scene and then ends.
QStringList qmlWarnings;
QtMessageHandler qtHandler = nullptr;

// Notes QML warnings and passes every message on to the handler it replaced, so they still reach
// the usual output. qtHandler has to be set by then, which checkScene does when it installs this
// function.
void recordQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (testsupport::isQmlWarning(type, context, message))
        qmlWarnings << message;
    qtHandler(type, context, message);
}

// Names the look in a finding's line: "light en" for the defaults, "dark glass am" with both looks
// and Amharic.
QString variantName(const Stage &stage)
{
    return QStringLiteral("%1%2 %3")
        .arg(stage.dark ? QStringLiteral("dark") : QStringLiteral("light"), stage.glass ? QStringLiteral(" glass") : QString(),
             stage.language);
}

// Checks one scene in this process: prints what was found, one line each; 0 when nothing was.
int checkScene(const Scene &scene, Stage &stage)
{
    qtHandler = qInstallMessageHandler(recordQmlWarnings);
    // Set before the scene runs, because show and save read it to decide what to do with what they
    // are given.
    stage.check = true;
    const int code = scene.run(stage);
    // The former handler returns before the results are put together, so the collected warnings
    // belong to the scene's run alone.
    qInstallMessageHandler(qtHandler);
    QStringList found = stage.findings;
    for (const QString &warning : std::as_const(qmlWarnings))
        found << QStringLiteral("QML warning: ") + warning;
    // A scene that failed part of the way may have left no finding, so its exit code counts as
    // one.
    if (code != 0)
        found << QStringLiteral("the scene was not built");
    for (const QString &finding : std::as_const(found))
        std::printf("%s [%s]: %s\n", scene.name, qPrintable(variantName(stage)), qPrintable(finding));
    return found.isEmpty() ? 0 : 1;
}

// Checks every scene, wide and narrow, in the look and language of `look` (arguments for the child),
// each in a process of its own so that no scene inherits another's state, `jobs` of them at a time.
// What a failed scene printed is shown as one block when it ends.
int checkScenes(const QList<Scene> &all, const QStringList &look, int jobs)
{
    // The limit for one child, three minutes; a scene that hangs is killed and counted as failed
    // instead of blocking the run.
    constexpr int childLimitMs = 180000;
    int passed = 0, failed = 0, running = 0;
    qsizetype next = 0;
    QEventLoop loop;
    // Counts one ended child and frees its place. A pass needs a normal exit, code 0 and no
    // timeout, as a crashed process has no meaningful exit code. deleteLater is needed because
    // this runs inside one of the child's own signals; the timer, being its child, goes with it.
    const auto ended = [&](QProcess *child, const char *name, bool overdue) {
        const bool whole = !overdue && child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
        if (whole) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAIL %s%s\n%s\n", name, overdue ? " (did not end)" : "", child->readAll().trimmed().constData());
            std::fflush(stdout);
        }
        child->deleteLater();
        --running;
    };
    // Fills the free places and is called again whenever a child ends. With five scenes and two
    // jobs, two start at once and each ending starts another, until next reaches 5. It is a
    // std::function so that it can call itself; the locals it refers to stay alive because
    // checkScenes does not return before the loop ends.
    const std::function<void()> startMore = [&] {
        while (running < jobs && next < all.size()) {
            const char *name = all[next++].name;
            ++running;
            auto *child = new QProcess(&loop);
            // Both output channels are merged, so a failure's block holds the findings and the
            // warnings together.
            child->setProcessChannelMode(QProcess::MergedChannels);
            auto *limit = new QTimer(child);
            limit->setSingleShot(true);
            // The mark is set before the kill, since the kill leads to finished, whose handler
            // reads it to tell a timeout from a crash.
            QObject::connect(limit, &QTimer::timeout, child, [child] {
                child->setProperty("overdue", true);
                child->kill();
            });
            QObject::connect(child, &QProcess::finished, &loop, [&, child, name] {
                ended(child, name, child->property("overdue").toBool());
                startMore();
            });
            // A process that never started sends no finished signal, so it is counted here. Other
            // errors, such as a crash, are followed by finished; counting them here too would
            // count the child twice.
            QObject::connect(child, &QProcess::errorOccurred, &loop, [&, child, name](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                ended(child, name, false);
                startMore();
            });
            // The signals are connected before the start, so that a failure to start is not
            // missed. The child gets --check with exactly one name, which makes main check it
            // there instead of starting more processes.
            child->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--check"), QString::fromLatin1(name)} + look);
            limit->start(childLimitMs);
        }
        if (running == 0)
            loop.quit();
    };
    startMore();
    // With no scenes, or when none could be started, nothing is running and the loop's quit has
    // already passed. Entering the loop then would wait for ever.
    if (running > 0)
        loop.exec();
    std::printf("%d scenes checked, each wide and narrow\n%d passed, %d failed\n", passed + failed, passed, failed);
    return failed ? 1 : 0;
}
} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which chooses its platform plugin from the
    // environment when it is built.
    takeTestEnvironment();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders one scene of the views for a person to look at."));
    parser.addHelpOption();
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Lists the scenes."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Writes the picture to FILE (otherwise the window stays on screen)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The dark theme."));
    const QCommandLineOption glass(QStringLiteral("glass"), QStringLiteral("The glass look."));
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("The interface language (en or am)."),
                                      QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("The window's width."), QStringLiteral("W"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("The window's height."), QStringLiteral("H"));
    const QCommandLineOption wait(QStringLiteral("wait"), QStringLiteral("The longest wait, in milliseconds, for the window to be still (its "
                                                                 "animations ended) before it is looked at."),
                                  QStringLiteral("MS"), QStringLiteral("1200"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Looks at the settled window and fails on what a reader could not read "
                                                  "(every scene, wide and narrow, when none is named)."));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QStringLiteral("With --check: how many scenes are checked at a time "
                                                                         "(by default as many as the processor has cores)."),
                                  QStringLiteral("N"), QString::number(QThread::idealThreadCount()));
    const QCommandLineOption slice(QStringLiteral("slice"), QStringLiteral("With --check: checks the K-th of every N scenes (1/3: the "
                                                                           "first, the fourth, ...), so that N runs share them."),
                                   QStringLiteral("K/N"));
    const QCommandLineOption except(QStringLiteral("except"), QStringLiteral("With --check: leaves this scene out (repeatable)."),
                                    QStringLiteral("SCENE"));
    parser.addOptions({list, output, dark, glass, language, width, height, wait, check, jobs, slice, except});
    parser.addPositionalArgument(QStringLiteral("scene"), QStringLiteral("The scene to render (with --check: the scenes to check, "
                                                                       "each in a process of its own, all when none is named)."),
                                 QStringLiteral("scene..."));
    parser.process(app);

    const QList<Scene> all = allScenes();
    // Listing comes before the data folder is looked at, so it works without a built data step.
    if (parser.isSet(list)) {
        for (const Scene &scene : all)
            std::printf("%-28s %4dx%-4d %s\n", scene.name, scene.size.width(), scene.size.height(), scene.about);
        return 0;
    }
    // The scenes read the data step's output (the built-in text among it) from the build's data folder,
    // never the raw shared data it is made from.
    const QString dataDir = qEnvironmentVariable("VELTRANE_DATA_DIR");
    if (!QFileInfo::exists(QDir(dataDir).filePath(ProtectedBibleAsset::assetName())))
        return Stage::fail(QStringLiteral("%1 holds no %2. VELTRANE_DATA_DIR names the data folder of a build (build/data), "
                                          "where the data step writes the built-in text from the shared data; unset it to "
                                          "use this build's folder (cmake --build build writes it).")
                               .arg(QDir::toNativeSeparators(dataDir), ProtectedBibleAsset::assetName()));
    const QStringList names = parser.positionalArguments();
    const QString name = names.value(0);
    // No name means all scenes and several names mean those; both go to child processes. A single
    // name falls through to the check in this process, which is also the path a child takes.
    if (parser.isSet(check) && names.size() != 1) {
        QStringList look{QStringLiteral("--lang"), parser.value(language)};
        if (parser.isSet(dark))
            look << QStringLiteral("--dark");
        if (parser.isSet(glass))
            look << QStringLiteral("--glass");
        if (parser.isSet(wait))
            look << QStringLiteral("--wait") << parser.value(wait);
        // A size is handed on only when it was given; without one, each child checks its own two
        // default sizes.
        for (const QCommandLineOption &option : {width, height})
            if (parser.isSet(option))
                look << QLatin1String("--") + option.names().constFirst() << parser.value(option);
        // "2/3" gives slot 2 of 3 slices. A value without "/" leaves 0 slices and is refused
        // below. Without --slice the slot is 0 and there is one slice, which takes everything.
        const int slot = parser.value(slice).section(QLatin1Char('/'), 0, 0).toInt();
        const int slices = parser.isSet(slice) ? parser.value(slice).section(QLatin1Char('/'), 1).toInt() : 1;
        if (slices < 1 || (parser.isSet(slice) && (slot < 1 || slot > slices)))
            return Stage::fail(QStringLiteral("--slice takes K/N, 1 <= K <= N"));
        const QStringList left = parser.values(except);
        // The scenes keep the order of the tables, not the order in which they were named.
        QList<Scene> checked;
        for (const Scene &scene : all)
            if (names.isEmpty() || names.contains(QLatin1String(scene.name)))
                checked << scene;
        const auto named = [&](const QString &name) {
            return std::any_of(all.cbegin(), all.cend(), [&](const Scene &scene) { return name == QLatin1String(scene.name); });
        };
        // Fewer scenes than names means that a name is unknown or was given twice. The names left
        // out are looked up among all scenes, so a known one is accepted even when it is not among
        // those named.
        if (checked.size() < names.size() || !std::all_of(left.cbegin(), left.cend(), named))
            return Stage::fail(QStringLiteral("a named scene does not exist (--list lists them)"));
        QList<Scene> sliced;
        // The slice is taken before the exceptions are applied, so leaving a scene out does not
        // move others into another slice. With 1/3 the positions 0, 3 and 6 are taken; leaving out
        // the one at 3 still keeps 6 here.
        for (qsizetype i = std::max(slot, 1) - 1; i < checked.size(); i += slices)
            if (!left.contains(QLatin1String(checked[i].name)))
                sliced << checked[i];
        if (!left.isEmpty())
            std::printf("left out: %s\n", qPrintable(left.join(QLatin1String(", "))));
        if (parser.value(jobs).toInt() < 1)
            return Stage::fail(QStringLiteral("--jobs takes a number from 1"));
        return checkScenes(sliced, look, parser.value(jobs).toInt());
    }
    const auto found = std::find_if(all.cbegin(), all.cend(), [&](const Scene &scene) { return name == QLatin1String(scene.name); });
    if (found == all.cend())
        return Stage::fail(name.isEmpty() ? QStringLiteral("name a scene (--list lists them)")
                                          : QStringLiteral("no scene \"%1\" (--list lists them)").arg(name));
    Stage stage;
    stage.dark = parser.isSet(dark);
    stage.glass = parser.isSet(glass);
    stage.language = parser.value(language);
    if (stage.language != QLatin1String("en") && stage.language != QLatin1String("am"))
        return Stage::fail(QStringLiteral("--lang takes en or am"));
    stage.output = parser.value(output);
    stage.waitMs = parser.value(wait).toInt();
    // Each dimension falls back to the scene's own: --width 600 on a 1000x800 scene gives 600x800.
    stage.size = QSize(parser.isSet(width) ? parser.value(width).toInt() : found->size.width(),
                       parser.isSet(height) ? parser.value(height).toInt() : found->size.height());
    if (parser.isSet(check)) {
        // Giving either dimension replaces the wide and narrow pair with that single size.
        stage.checkedSizes = parser.isSet(width) || parser.isSet(height) ? QList<QSize>{stage.size}
                                                                         : QList<QSize>{QSize(1280, 720), QSize(420, 900)};
        // The scene is built at the first size to be checked, since scene functions may read the
        // stage's size before the window is shown.
        stage.size = stage.checkedSizes.first();
    }
    // Also catches a size that is not a number, which toInt has turned into 0.
    if (stage.size.width() < 200 || stage.size.height() < 200)
        return Stage::fail(QStringLiteral("a window is at least 200x200"));
    const int code = parser.isSet(check) ? checkScene(*found, stage) : found->run(stage);
    AppMessages::instance().setLanguage(QStringLiteral("en"));
    return code;
}
