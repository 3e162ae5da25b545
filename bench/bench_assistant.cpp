// The answer formatter on a 20 kB answer (headings, list items, paragraphs with bold runs, gaps):
// reading its lines and markers (AiAnswerFormat::lines), and filling a text document with it as a
// chat bubble does (AiAnswerDocument::fill, with the document's layout). Each figure is printed with
// a ratio ("x_baseline") to splitting the same answer into lines, measured in the same run, and in
// milliseconds ("ms"); a bubble should be filled within one frame (16 ms).

#include "BenchSupport.h"
#include "utils/AiAnswerFormat.h"
#include "widgets/assistant/AiAnswerDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

namespace {
using namespace benchsupport;

const QString &answer20k()
{
    static const QString text = [] {
        const QString block = QStringLiteral(
            "## What the passage says\n"
            "The verse speaks of **love** that gives, and of a gift that is **not earned**.\n"
            "- **Grace** is a gift, received by faith\n"
            "- The world is loved *as it is*, before it changes\n"
            "3. Read the verses before and after it\n"
            "12) Compare Romans 5:8 and 1 John 4:9\n"
            "\n"
            "ዓለሙን እንዲሁ **ወዷልና** አንድያ ልጁን እስኪሰጥ ድረስ፤ በእርሱ የሚያምን ሁሉ የዘላለም ሕይወት እንዲኖረው።\n"
            "\n");
        QString all;
        while (all.toUtf8().size() < 20 * 1024)
            all += block;
        return all;
    }();
    return text;
}

double splitNanoseconds()
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i)
        times.push_back(nanosecondsPerCall([] { benchmark::DoNotOptimize(answer20k().split(QLatin1Char('\n')).size()); }, 1));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

template<typename F>
void measure(benchmark::State &state, F fn)
{
    const double baseline = splitNanoseconds();
    double elapsed = 0;
    for (auto _ : state)
        elapsed += nanosecondsPerCall(fn, 1);
    const double perCall = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perCall / baseline;
    state.counters["ms"] = perCall / 1e6;
}

void BM_SplitIntoLines(benchmark::State &state)
{
    measure(state, [] { benchmark::DoNotOptimize(answer20k().split(QLatin1Char('\n')).size()); });
}
BENCHMARK(BM_SplitIntoLines)->Unit(benchmark::kMicrosecond);

void BM_ReadMarkup(benchmark::State &state)
{
    measure(state, [] { benchmark::DoNotOptimize(AiAnswerFormat::lines(answer20k()).size()); });
}
BENCHMARK(BM_ReadMarkup)->Unit(benchmark::kMicrosecond);

void BM_FillAndLayOutBubble(benchmark::State &state)
{
    measure(state, [] {
        QTextDocument document;
        document.setTextWidth(360);
        AiAnswerDocument::fill(&document, answer20k(), Qt::black, Qt::darkBlue);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize().height());
    });
}
BENCHMARK(BM_FillAndLayOutBubble)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the document's layout needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
