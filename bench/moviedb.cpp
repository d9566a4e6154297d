// Movie database file and library sort on a 10,000-title library (the record-stream
// benchmark's builder): load through LoadMovieDB, save through the save thread's body,
// and SortMovieDB.
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_MovieDB.h"
#include "shared/TGX_Logging.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Sort.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"
#include "bench/LibraryBuilder.h"

#include "platform/ProgramDir.h"
#include "platform/Pump.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

namespace {

constexpr int kTitles = 10000;

// The shared benchmark library, completed with what the sort works on: series parents
// for the season titles (placed at the end, as an import leaves them, episodes without a
// playable location) and box sets with their children.
tMovieDB BuildLibrary(int titles)
{
    LibraryBuilder::Options o;
    o.Titles = titles;
    tMovieDB db = LibraryBuilder::BuildLibrary(o);
    const int parents = 500;
    for (int k = 0; k < parents; ++k) {
        tTitle& p = db.Title[titles - 1 - k];
        p.ID = QStringLiteral("s%1").arg(k);
        p.TVSeriesID.clear();
        p.TVSeriesParent = true;
        p.MediaType = mtTV;
        p.SeriesInfo.XMLLoaded = true;
        tSeason s;
        s.SeaNum = 1 + k % 8;
        for (int e = 12; e >= 1; --e) {
            tEpisode ep;
            ep.EpiNum = e;
            ep.Name = QStringLiteral("Episode %1").arg(e);
            ep.Container = ctTVSeries;
            s.Episodes.push_back(ep);
        }
        p.Season = {s};
    }
    for (int k = 0; k < 100; ++k) {
        tTitle& b = db.Title[4000 + k * 5];
        b.SeriesBoxSetParent = true;
        for (int c = 1; c <= 4; ++c) {
            tTitle& child = db.Title[4000 + k * 5 + c];
            child.SeriesBoxSetChild = true;
            child.PID = b.ID;
            b.ChildTitles.push_back(child.ID);
        }
    }
    db.Integrity = {static_cast<qint32>(db.MyGenres.size()), static_cast<qint32>(db.MyCats.size()), titles};
    return db;
}

const tMovieDB& Library()
{
    static const tMovieDB db = BuildLibrary(kTitles);
    return db;
}

// The library file loaded: the generated one, or the file TGX_BENCH_MOVIEDB names (a
// database an import wrote, e.g. by bench/import.sh's generated library).
void WriteLibraryFile(benchmark::State& state)
{
    const QString given = qEnvironmentVariable("TGX_BENCH_MOVIEDB");
    if (!given.isEmpty()) {
        QFile::remove(ProgramPath("TGX_MovieDB.bin"));
        if (!QFile::copy(given, ProgramPath("TGX_MovieDB.bin")))
            state.SkipWithError("cannot copy TGX_BENCH_MOVIEDB");
        state.counters["file_MB"] = QFileInfo(given).size() / 1048576.0;
        return;
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(b, Library(), TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
    QFile f(ProgramPath("TGX_MovieDB.bin"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    state.counters["file_MB"] = bytes.size() / 1048576.0;
}

// The load as the program runs it: on a thread of its own (a new one each time), the first
// repetition in a fresh process.
void BM_LoadMovieDBOnThread(benchmark::State& state)
{
    WriteLibraryFile(state);
    for (auto _ : state) {
        state.PauseTiming();
        MovieDB = tMovieDB();
        state.ResumeTiming();
        std::thread loader([] { LoadMovieDB(); });
        loader.join();
        if (!DataLoaded) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadMovieDBOnThread)->Unit(benchmark::kMillisecond)->Repetitions(7)->Iterations(1);

void BM_LoadMovieDB(benchmark::State& state)
{
    WriteLibraryFile(state);
    for (auto _ : state) {
        state.PauseTiming();
        MovieDB = tMovieDB(); // a start-up load begins with an empty library
        state.ResumeTiming();
        LoadMovieDB();
        if (!DataLoaded) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(7)->Iterations(1);

void BM_SaveLocalMovieDB(benchmark::State& state)
{
    MovieDB = Library();
    for (auto _ : state) {
        if (!SaveLocalMovieDB()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLocalMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(7)->Iterations(1);

void BM_SortMovieDB(benchmark::State& state)
{
    // Each run sorts a library of its own (decoded from the stream, so nothing is shared
    // with the template and no copy-on-write happens inside the timing).
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(b, Library(), TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        MovieDB = tMovieDB();
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        TQueltDynamic::ReadFrom(b, MovieDB, TypeInfo<tMovieDB>(), cMovieDBVersion);
        state.ResumeTiming();
        SortMovieDB();
    }
}
BENCHMARK(BM_SortMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(7)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TGX_PROGRAM_DIR", dir.path().toUtf8());
    ResetProgramDirCache();
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    Settings.Debug = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
