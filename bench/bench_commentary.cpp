// The commentary import: the whole commentary file of a build walked and stored in the study database
// (one transaction, on the database's worker) from an empty database, as the first lookup of a
// quotation does it, then a lookup of John 3:16 from the imported database. Each figure is printed
// with a ratio ("x_baseline") to simdjson's full parse of the same bytes, measured in the same run.
//
// Reads early_fathers_commentaries_json.json from the build's server-files (see BenchSupport.h).

#include "BenchSupport.h"
#include "db/StudyDatabase.h"
#include "services/CommentaryService.h"
#include "services/DownloadService.h"

#include <QTemporaryDir>

namespace {
using namespace benchsupport;

QString builtCommentaryPath()
{
    return QDir(dataDir()).filePath(
        QStringLiteral("../server-files/veltrane/bible-data/releases/download/v1.0/early_fathers_commentaries_json.json"));
}

const QByteArray &commentaryText()
{
    static const QByteArray text = [] {
        QFile file(builtCommentaryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return text;
}

// A fresh application-support folder holding the commentary file, for the life of the object.
class CommentaryFolders
{
public:
    CommentaryFolders()
    {
        Folders::useRoot(m_root.path());
        QDir().mkpath(Folders::appSupport());
        QFile::copy(builtCommentaryPath(), DownloadService::localPath(CommentaryService::fileName()));
    }
    ~CommentaryFolders()
    {
        CommentaryService::resetForTests();
        StudyDatabase::resetSharedForTests();
        Folders::useRoot(QString());
    }

private:
    QTemporaryDir m_root;
};

void BM_CommentaryRawSimdjsonParse(benchmark::State &state) { rawParse(state, commentaryText()); }
BENCHMARK(BM_CommentaryRawSimdjsonParse)->Unit(benchmark::kMillisecond);

void BM_CommentaryImport(benchmark::State &state)
{
    if (commentaryText().isEmpty()) {
        state.SkipWithError("early_fathers_commentaries_json.json not found");
        return;
    }
    const double baseline = rawParseNanoseconds(commentaryText());
    double elapsed = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folders = std::make_unique<CommentaryFolders>();
        state.ResumeTiming();
        elapsed += nanosecondsPerCall([&found] { found = finish(CommentaryService::getCommentariesFor(QStringLiteral("John"), 3, 16)).size(); }, 1);
        state.PauseTiming();
        folders.reset();
        state.ResumeTiming();
    }
    state.counters["x_baseline"] = elapsed / double(state.iterations()) / baseline;
    state.counters["quotations"] = double(found);
}
BENCHMARK(BM_CommentaryImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CommentaryLookupAfterImport(benchmark::State &state)
{
    if (commentaryText().isEmpty()) {
        state.SkipWithError("early_fathers_commentaries_json.json not found");
        return;
    }
    CommentaryFolders folders;
    finish(CommentaryService::getCommentariesFor(QStringLiteral("John"), 3, 16));
    measureAgainst(state, rawParseNanoseconds(commentaryText()), [] {
        benchmark::DoNotOptimize(finish(CommentaryService::getCommentariesFor(QStringLiteral("John"), 3, 16)).size());
    });
}
BENCHMARK(BM_CommentaryLookupAfterImport)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
