// The verse card: fitting the longest built-in verse (Job 2:9 in Amharic) to a story card, a card
// change as the colour picker repaints it (fit and paint of a 400-wide framed card), and a full export
// (a 500 x 500 poster at pixel ratio 4, encoded as PNG). Each figure is a ratio ("x_baseline") to a
// bare QImage fill with one drawText of the same verse, measured in the same run.
//
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "BenchSupport.h"
#include "services/FetchVerses.h"
#include "services/VersionText.h"
#include "styles/TextStyle.h"
#include "utils/BookNameMapping.h"
#include "widgets/versecard/VerseCardRenderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
using namespace benchsupport;

const QString &job29()
{
    static const QString text = [] {
        const QString book = getBookNameInLanguage(QStringLiteral("Job"), QStringLiteral("am"));
        return VersionText::findVerse(FetchVerses::loadRawJson(QStringLiteral("AMH")),
                                      [&](const QString &key) { return key == book; }, 2, 9)
            .text.value_or(QStringLiteral("ሚስቱም፦ አሁን ገና በፍጹምነትህ ጸንተህ ትኖራለህን?"));
    }();
    return text;
}

VerseCardContent storyCard()
{
    VerseCardDesign design;
    design.presetIndex = 1;
    design.sizeIndex = 3;
    return {job29(), QStringLiteral("ኢዮብ 2:9"), design, TextStyle{QStringLiteral("Abyssinica"), {}, 0, 0, 0, {}}.font()};
}

// A 400 x 400 image filled, with the verse drawn once, wrapped, at 20 px.
double baselineNanoseconds()
{
    const QFont font = storyCard().font;
    const auto draw = [&] {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkBlue);
        QPainter painter(&image);
        QFont sized = font;
        sized.setPixelSize(20);
        painter.setFont(sized);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(24, 24, 352, 352), Qt::TextWordWrap | Qt::AlignCenter, job29());
    };
    draw(); // warm up: the font's glyphs
    std::vector<double> times;
    for (int i = 0; i < 15; ++i)
        times.push_back(nanosecondsPerCall(draw, 1));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void report(benchmark::State &state, double elapsed)
{
    state.counters["x_baseline"] = elapsed / double(state.iterations()) / baselineNanoseconds();
    state.counters["ms"] = elapsed / double(state.iterations()) / 1e6;
}

void BM_Baseline(benchmark::State &state)
{
    double elapsed = 0;
    for (auto _ : state)
        elapsed += baselineNanoseconds();
    state.counters["ms"] = elapsed / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);

void BM_FitJob29OnAStoryCard(benchmark::State &state)
{
    const VerseCardContent content = storyCard();
    const QSizeF poster = VerseCardRenderer::posterSize(440, false, content.design.ratio());
    double elapsed = 0;
    for (auto _ : state)
        elapsed += nanosecondsPerCall([&] { benchmark::DoNotOptimize(VerseCardRenderer(content, poster).layout().fittedSize); }, 1);
    report(state, elapsed);
}
BENCHMARK(BM_FitJob29OnAStoryCard)->Unit(benchmark::kMillisecond);

void BM_CardChangeAt400(benchmark::State &state)
{
    const VerseCardContent content = storyCard();
    const QSizeF poster = VerseCardRenderer::posterSize(440, false, content.design.ratio());
    const QSize canvas = (poster + QSizeF(2, 2) * VerseCardRenderer::frameBleed).toSize();
    double elapsed = 0;
    int colour = 0;
    for (auto _ : state) {
        VerseCardContent changed = content;
        changed.design.presetIndex = -1;
        changed.design.customColor = qRgb(colour++ % 256, 80, 120); // the picker moved
        elapsed += nanosecondsPerCall([&] {
            QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            VerseCardRenderer(changed, poster).paintFramed(&painter, QPointF(VerseCardRenderer::frameBleed, VerseCardRenderer::frameBleed),
                                                           false, 1.0, false);
        }, 1);
    }
    report(state, elapsed);
}
BENCHMARK(BM_CardChangeAt400)->Unit(benchmark::kMillisecond);

void BM_ExportAtRatio4(benchmark::State &state)
{
    VerseCardContent content = storyCard();
    content.design.sizeIndex = 0;
    const QSizeF poster(500, 500);
    double elapsed = 0;
    for (auto _ : state)
        elapsed += nanosecondsPerCall([&] {
            benchmark::DoNotOptimize(VerseCardRenderer::encodePng(VerseCardRenderer(content, poster).renderImage(4)).size());
        }, 1);
    report(state, elapsed);
}
BENCHMARK(BM_ExportAtRatio4)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks<QGuiApplication>(argc, argv);
}
