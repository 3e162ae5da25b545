// The chapter list of Psalm 119 (176 verses) in the built-in Amharic text, and a one-verse chapter:
// the chapter model built (headings, mark colours, selection, row keys) against copying the verse
// list; all 176 verse texts laid out and painted with a highlighter band against a bare QTextLayout of
// the same texts drawn; and a chapter switch (the model and the rows that fill a 1280x720 viewport,
// laid out and painted) in milliseconds, to hold against one 60 Hz frame (16 ms). Each figure carries
// its ratio ("x_baseline") to the baseline measured in the same run.

#include "BenchSupport.h"
#include "services/FetchVerses.h"
#include "widgets/reader/ChapterModel.h"
#include "widgets/reader/VerseRowLook.h"
#include "widgets/reader/VerseTextItem.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace {
using namespace benchsupport;

const QList<Verse> &psalm119()
{
    static const QList<Verse> verses = [] {
        QList<Verse> chapter;
        for (const Verse &verse : FetchVerses::loadVersion(QStringLiteral("AMH")).verses)
            if (verse.book() == QStringLiteral("መዝሙረ ዳዊት") && verse.chapter() == 119)
                chapter << verse;
        return chapter;
    }();
    return verses;
}

QFont readingFont()
{
    QFont font(QStringLiteral("Ethiopic Hiwua"));
    font.setPixelSize(18);
    return font;
}

// Lays out and paints one verse text as a row does, marked in the highlighter look.
double paintVerse(const Verse &verse, double width, QPainter &painter)
{
    VerseTextItem item;
    item.setFont(readingFont());
    item.setLineHeight(1.5);
    item.setSpans(VerseRowLook::spans(verse, QStringLiteral("am"), VerseRowLook::State::Marked, false, false,
                                      {Qt::black, Qt::red, Qt::blue, Qt::yellow}));
    item.setHighlightColor(QColor(0xFFF59D));
    item.setWidth(width);
    item.setHeight(item.layout()->lineCount() > 0 ? item.implicitHeight() : 0);
    item.paint(&painter);
    return item.implicitHeight();
}

void bareLayout(const Verse &verse, double width, QPainter &painter)
{
    QTextLayout layout(verse.text(), readingFont());
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
}

void BM_ChapterModel(benchmark::State &state)
{
    const QList<Verse> verses = state.range(0) == 1 ? psalm119().mid(0, 1) : psalm119();
    if (verses.isEmpty()) {
        state.SkipWithError("built-in text not found");
        return;
    }
    const double baseline = medianNanoseconds([&] { benchmark::DoNotOptimize(QList<Verse>(verses.cbegin(), verses.cend())); });
    double elapsed = 0;
    for (auto _ : state) {
        elapsed += nanosecondsPerCall([&] {
            ChapterModel model;
            model.setMainProvider(nullptr);
            model.setVerses(verses);
            benchmark::DoNotOptimize(model.rowCount());
        }, 1);
    }
    const double perCall = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perCall / baseline;
    state.counters["ms"] = perCall / 1e6;
    state.counters["verses"] = double(verses.size());
}
BENCHMARK(BM_ChapterModel)->Arg(176)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PaintAllRows(benchmark::State &state)
{
    const QList<Verse> &verses = psalm119();
    QImage image(720, 400, QImage::Format_ARGB32_Premultiplied);
    const double baseline = medianNanoseconds([&] {
        QPainter painter(&image);
        for (const Verse &verse : verses)
            bareLayout(verse, 640, painter);
    });
    double elapsed = 0;
    for (auto _ : state) {
        elapsed += nanosecondsPerCall([&] {
            QPainter painter(&image);
            for (const Verse &verse : verses)
                paintVerse(verse, 640, painter);
        }, 1);
    }
    const double perCall = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perCall / baseline;
    state.counters["ms"] = perCall / 1e6;
}
BENCHMARK(BM_PaintAllRows)->Unit(benchmark::kMillisecond);

// A chapter switch: the model, then the rows of a 1280x720 viewport (760 wide) laid out and painted.
void BM_ChapterSwitch(benchmark::State &state)
{
    const QList<Verse> &verses = psalm119();
    QImage image(760, 720, QImage::Format_ARGB32_Premultiplied);
    const double frame = 16e6;
    double elapsed = 0;
    int rows = 0;
    for (auto _ : state) {
        elapsed += nanosecondsPerCall([&] {
            ChapterModel model;
            model.setMainProvider(nullptr);
            model.setVerses(verses);
            QPainter painter(&image);
            double filled = 0;
            rows = 0;
            for (int i = 0; i < verses.size() && filled < 720 + 250; ++i, ++rows)
                filled += paintVerse(model.verses().at(i), 700, painter) + 8;
        }, 1);
    }
    const double perCall = elapsed / double(state.iterations());
    state.counters["ms"] = perCall / 1e6;
    state.counters["x_frame"] = perCall / frame;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ChapterSwitch)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    dataDir() = qEnvironmentVariable("VELTRANE_DATA_DIR");
    if (dataDir().isEmpty())
        dataDir() = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    Folders::setAssetsRoot(dataDir());
    DebugLog::setSilenced(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
