// Record stream throughput on a 10,000-title library: size + write into memory, read back,
// and the whole file through QueltDynBinLoad; a load of the file in a fresh process, with the
// titles read in parts on the cores there are and on one thread.
#include "bench/LibraryBuilder.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

const tMovieDB& Library()
{
    static const tMovieDB db = LibraryBuilder::BuildLibrary();
    return db;
}

const QByteArray& LibraryBytes()
{
    static const QByteArray bytes = [] {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::ReadWrite);
        TQueltDynamic::WriteTo(buf, Library(), TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
        std::printf("Library: %lld titles, stream %lld bytes (%.1f MB)\n", (long long)Library().Title.size(),
            (long long)b.size(), b.size() / 1e6);
        return b;
    }();
    return bytes;
}

void BM_GetSize(benchmark::State& state)
{
    const tMovieDB& db = Library();
    const qint64 bytes = LibraryBytes().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(TQueltDynamic::GetSize(db, TypeInfo<tMovieDB>()));
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_GetSizeAndWrite(benchmark::State& state)
{
    const tMovieDB& db = Library();
    const qint64 bytes = LibraryBytes().size();
    for (auto _ : state) {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::ReadWrite);
        TQueltDynamic::WriteTo(buf, db, TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true); // sizes, then writes
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = double(bytes);
}

// The same into a buffer that already has its size (no fresh pages to map).
void BM_WriteReusedBuffer(benchmark::State& state)
{
    const tMovieDB& db = Library();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        buf.seek(0);
        TQueltDynamic::WriteTo(buf, db, TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}

void BM_Read(benchmark::State& state)
{
    QByteArray bytes = LibraryBytes();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new tMovieDB;
        buf.seek(0);
        state.ResumeTiming();
        if (!TQueltDynamic::ReadFrom(buf, *db, TypeInfo<tMovieDB>(), cMovieDBVersion))
            state.SkipWithError("refused");
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BinLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TGX_MovieDB.bin"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(LibraryBytes());
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new tMovieDB;
        state.ResumeTiming();
        if (!QueltDynBinLoad(path, *db, TypeInfo<tMovieDB>(), cMovieDBVersion))
            state.SkipWithError("load failed");
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * LibraryBytes().size());
}

} // namespace

BENCHMARK(BM_GetSize)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GetSizeAndWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WriteReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BinLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);
namespace {

// One load of the file in a fresh process: the heap is empty, so every page the library
// needs is mapped for the first time.
int ColdLoad(const char* path)
{
    QElapsedTimer t;
    t.start();
    auto* db = new tMovieDB;
    const bool ok = QueltDynBinLoad(QString::fromLocal8Bit(path), *db, TypeInfo<tMovieDB>(), cMovieDBVersion);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("Cold QueltDynBinLoad in a fresh process: %.1f ms (%s, %lld titles)\n", ms, ok ? "ok" : "FAILED",
        (long long)db->Title.size());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--cold-load") == 0)
        return ColdLoad(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--cold-load-one-thread") == 0) {
        std::printf("on one thread: ");
        QueltDynamicDetail::SetReadInParts({qint64(1) << 62, 1});
        return ColdLoad(argv[2]);
    }
    QCoreApplication app(argc, argv);
    // --write-library FILE [TITLES]: writes a library stream (for load tests and fuzz seeds).
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-library") == 0) {
        LibraryBuilder::Options o;
        if (argc == 4) {
            o.Titles = std::atoi(argv[3]);
            o.WatchEvents = o.Titles;
            o.WatchListEntries = o.Titles;
            o.Users = 2;
        }
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadWrite);
        TQueltDynamic::WriteTo(buf, LibraryBuilder::BuildLibrary(o), TypeInfo<tMovieDB>(), cMovieDBVersion);
        QFile f(QString::fromLocal8Bit(argv[2]));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? 0 : 1;
    }
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TGX_MovieDB.bin"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(LibraryBytes());
        f.close();
        std::fflush(stdout);
        // Its large arrays in parts on the cores there are, and in one piece on one thread.
        QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold-load"), path});
        QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold-load-one-thread"), path});
    }
    // The timed loops free and rebuild a whole library per iteration; keep the allocator from
    // handing those pages back to the system in between, so the figures show the encoding
    // and decoding work (the cold figure above shows the first-touch cost).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
