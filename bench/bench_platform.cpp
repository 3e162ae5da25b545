// Preference store: setting a value and flushing the whole file, against serialising the same
// content alone (the baseline of this run).

#include "platform/Json.h"
#include "platform/PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void fill(PreferenceStore &store)
{
    QStringList marks;
    for (int i = 0; i < 2000; ++i)
        marks << QStringLiteral("Genesis-%1-%2").arg(i / 30 + 1).arg(i % 30 + 1);
    store.setStringList("markedVerses", marks);
    for (int i = 0; i < 200; ++i)
        store.setInt(QStringLiteral("setting_%1").arg(i), i);
}

void BM_BaselineSerialise(benchmark::State &state)
{
    OJson doc = OJson::object();
    for (int i = 0; i < 2000; ++i)
        doc["markedVerses"].push_back(QStringLiteral("Genesis-%1-%2").arg(i / 30 + 1).arg(i % 30 + 1).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::dump(doc, 1));
}
BENCHMARK(BM_BaselineSerialise);

void BM_PreferenceSetAndFlush(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferenceStore store(QDir(dir.path()).filePath("preferences.json"));
    fill(store);
    qint64 n = 0;
    for (auto _ : state) {
        store.setInt("counter", ++n);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_PreferenceSetAndFlush);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
