// The artwork export's pictures, made from covers held in memory (decoding and encoding
// included, no network, no file): 500 "Folder" images (343 pixels high, JPEG) and 200 box
// sets (272 x 343 PNG) from 1000 x 1500 JPEG and PNG covers, half of each from either. The
// figures are the process's CPU time per picture (the engine makes its pictures on one
// thread); run it pinned to one core (taskset -c 0) to see what one core does. With
// TGX_BENCH_SAMPLES=<folder> one picture of each kind is written there to look at.
#include <benchmark/benchmark.h>

#include "controller/engine/TGXME_Pictures.h"
#include "tests/support/FakeMyMoviesAPI.h"

#include <QDir>
#include <QFile>

namespace {

const QByteArray& Cover(bool png)
{
    static const QByteArray jpeg = FakeMyMoviesAPI::MakeJpeg(1000, 1500, QColor(46, 107, 79));
    static const QByteArray pngBytes = FakeMyMoviesAPI::MakePng(1000, 1500, QColor(107, 46, 79));
    return png ? pngBytes : jpeg;
}

void Sample(const QString& name, const QByteArray& bytes)
{
    const QString dir = qEnvironmentVariable("TGX_BENCH_SAMPLES");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void BM_FolderImage(benchmark::State& state)
{
    const bool png = state.range(0) != 0;
    QByteArray out;
    for (auto _ : state) {
        out = FolderPicture(Cover(png));
        benchmark::DoNotOptimize(out.data());
    }
    Sample(png ? QStringLiteral("folder-from-png.jpg") : QStringLiteral("folder-from-jpeg.jpg"), out);
    state.SetLabel(png ? "1000x1500 PNG" : "1000x1500 JPEG");
}
BENCHMARK(BM_FolderImage)->Arg(0)->Arg(1)->Iterations(250)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_BoxSet(benchmark::State& state)
{
    const bool png = state.range(0) != 0;
    QByteArray out;
    for (auto _ : state) {
        out = BoxSetPicture(Cover(png));
        benchmark::DoNotOptimize(out.data());
    }
    Sample(png ? QStringLiteral("boxset-from-png.png") : QStringLiteral("boxset-from-jpeg.png"), out);
    state.SetLabel(png ? "1000x1500 PNG" : "1000x1500 JPEG");
}
BENCHMARK(BM_BoxSet)->Arg(0)->Arg(1)->Iterations(100)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
