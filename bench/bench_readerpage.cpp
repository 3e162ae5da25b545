// The reader page from its creation to its first chapter drawn (the built-in Amharic text, loaded in
// memory), against a bare window with one Text of the same chapter made and drawn in the same run,
// and the share of it an empty window with a fresh engine takes.
// Each figure runs from the window's making to the frame; the window's teardown is left out.
//
// bench_readerpage [DATA_DIR] [benchmark flags]; runs offscreen.

#include "BenchSupport.h"
#include "platform/PreferenceStore.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "styles/AppTheme.h"

#include <QGuiApplication>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

namespace {

// The objects the page reads, with the Amharic text loaded.
struct ReaderWorld
{
    QTemporaryDir home;
    ColorProvider colors;
    std::unique_ptr<FontProvider> fonts;
    std::unique_ptr<AppTheme> theme;
    std::unique_ptr<MainProvider> provider;

    ReaderWorld()
    {
        Folders::useRoot(home.path()); // a first run: no stored position
        colors.initialize();
        fonts = std::make_unique<FontProvider>();
        theme = std::make_unique<AppTheme>(&colors, fonts.get());
        provider = std::make_unique<MainProvider>();
        (void)QTest::qWaitFor([&] { return provider->isInitialized(); }, 60000);
        ProvidedInstance<ColorProvider>::provide(&colors);
        ProvidedInstance<FontProvider>::provide(fonts.get());
        ProvidedInstance<AppTheme>::provide(theme.get());
        ProvidedInstance<MainProvider>::provide(provider.get());
    }
    QString firstChapterText() const
    {
        QStringList texts;
        for (const Verse &verse : provider->versesByChapter().value(provider->chapterKeys().value(0)))
            texts.append(QString::number(verse.verse()) + QLatin1Char(' ') + verse.text());
        return texts.join(QLatin1Char('\n'));
    }
};

ReaderWorld &world()
{
    static ReaderWorld instance;
    return instance;
}

// The time from making a window showing the QML until `drawn` holds after a frame was swapped. The
// window's teardown afterwards is not part of it.
template<typename Ready>
double nanosecondsUntilDrawn(const QByteArray &qml, Ready drawn)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench-%1.qml").arg(qHash(qml)));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(qml);
    }
    const auto start = std::chrono::steady_clock::now();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.resize(800, 900);
    bool swapped = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    view.setSource(QUrl::fromLocalFile(path));
    if (!view.rootObject()) {
        qWarning() << view.errors();
        return 0;
    }
    view.show();
    (void)QTest::qWaitFor([&] { return swapped && drawn(view.rootObject()); }, 30000);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

const QByteArray readerQml = "import QtQuick\nimport Veltrane\n"
                             "Item { width: 800; height: 900; HomePage { anchors.fill: parent } }";

bool chapterShown(QQuickItem *root)
{
    auto *pane = root->findChild<QQuickItem *>(QStringLiteral("singleView"));
    auto *list = pane ? qvariant_cast<QQuickItem *>(pane->property("list")) : nullptr;
    return list && pane->isVisible() && list->property("count").toInt() > 1; // verse rows and the empty last item
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Each iteration makes the bare view, an empty view and the page in turn, so that a change of load on
// the machine weighs on all three alike; the ratios are of their medians. The empty view is what a
// fresh engine and window cost before any content.
void BM_ReaderPageToFirstChapter(benchmark::State &state)
{
    world();
    const QByteArray bareQml = "import QtQuick\nItem { width: 800; height: 900; Text { objectName: \"chapter\"; width: 800; "
                               "wrapMode: Text.WordWrap; text: \""
        + world().firstChapterText().toUtf8().replace('"', "\\\"").replace('\n', "\\n") + "\" } }";
    const QByteArray emptyQml = "import QtQuick\nItem { width: 800; height: 900 }";
    const auto always = [](QQuickItem *) { return true; };
    std::vector<double> bare, empty, page;
    for (auto _ : state) {
        bare.push_back(nanosecondsUntilDrawn(bareQml, always));
        empty.push_back(nanosecondsUntilDrawn(emptyQml, always));
        const double once = nanosecondsUntilDrawn(readerQml, chapterShown);
        if (once <= 0) {
            state.SkipWithError("the reader page was not made");
            return;
        }
        state.SetIterationTime(once / 1e9);
        page.push_back(once);
    }
    state.counters["x_baseline"] = median(page) / median(bare);
    state.counters["empty_share"] = median(empty) / median(page);
}
BENCHMARK(BM_ReaderPageToFirstChapter)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchsupport::dataDir() = qEnvironmentVariable("VELTRANE_DATA_DIR");
    if (argc > 1 && argv[1][0] != '-') {
        benchsupport::dataDir() = QString::fromLocal8Bit(argv[1]);
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
    }
    if (benchsupport::dataDir().isEmpty())
        benchsupport::dataDir() = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    Folders::setAssetsRoot(benchsupport::dataDir());
    DebugLog::setSilenced(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
