// The controller's databases on a household library: 10,000 titles, 20 users, 200,000 watch
// events and 5,000 watch-list entries. SaveDatabases and LoadDatabases through the program
// folder's Data/, the changes cut for 100 changed titles, and the merge of an upload of
// 1,000 new watch events.
#include <benchmark/benchmark.h>

#include "bench/LibraryBuilder.h"
#include "controller/core/QHB_Changes.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Built once, at the first call, and kept for the whole process. The benchmarks copy it into
// TGXME.MovieDB rather than work on it, so each starts from the same library whatever the one
// before did.
const tMovieDB& Household()
{
    static const tMovieDB db = [] {
        LibraryBuilder::Options o;
        o.Titles = 10000;
        o.Users = 20;
        o.WatchEvents = 200000;
        o.WatchListEntries = 5000;
        tMovieDB lib = LibraryBuilder::BuildLibrary(o);
        // 100 titles changed after the last sync, the rest before it.
        for (qsizetype i = 0; i < lib.Title.size(); ++i) lib.Title[i].LastChanged = i % 100 == 0 ? 47000.0 : 45000.0;
        return lib;
    }();
    return db;
}

tExportHist History()
{
    tExportHist h;
    for (int i = 0; i < 2000; ++i) h.append({QStringLiteral("{col-%1}").arg(i), 45000.5 + i, 45001, 45002, 45003});
    return h;
}

void BM_SaveDatabases(benchmark::State& state)
{
    TGXME.MovieDB = Household();
    TGXME.ExportHistory = History();
    for (auto _ : state)
        if (!SaveDatabases()) state.SkipWithError("SaveDatabases failed");
}
// With one iteration a repetition, the function starts over for each of the five timings, its
// untimed copying of library and history included.
BENCHMARK(BM_SaveDatabases)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

void BM_LoadDatabases(benchmark::State& state)
{
    TGXME.MovieDB = Household();
    TGXME.ExportHistory = History();
    SaveDatabases();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied while the timer is paused, so the 10,000 titles checked after the load can only
        // have come from the load.
        TGXME.MovieDB = tMovieDB();
        state.ResumeTiming();
        if (!LoadDatabases() || TGXME.MovieDB.Title.size() != 10000) state.SkipWithError("LoadDatabases failed");
    }
}
BENCHMARK(BM_LoadDatabases)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

void BM_BuildChangedMovieDB(benchmark::State& state)
{
    TGXME.MovieDB = Household();
    for (auto _ : state) {
        tMovieDB changes;
        // 46000 lies between the two dates Household() gives: titles 0, 100, up to 9900 carry
        // 47000 and belong in the cut, 10,000 / 100 = 100 of them; the others carry 45000. A
        // change to either date or to the cutoff must keep that order.
        BuildChangedMovieDB(changes, 46000.0);
        if (changes.Title.size() != 100) state.SkipWithError("wrong cut");
        benchmark::DoNotOptimize(changes);
    }
}
BENCHMARK(BM_BuildChangedMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(10);

// The upload's 1,000 events differ from one another in title and timestamp, 50 for each of the 20
// users. The highest title index is 999 * 7 = 6993, so the household needs more titles than that.
// The expected 201,000 is the household's 200,000 plus these, which holds only if the merge keeps
// each one as new.
void BM_MergeUserDBUpdate(benchmark::State& state)
{
    tUserDB upload;
    for (int e = 0; e < 1000; ++e) {
        tWatchedEvent w;
        w.UserID = e % 20;
        w.Timestamp = 47000.0 + e * 0.001;
        w.TitID = Household().Title[e * 7].ID;
        w.Season = -1;
        w.Episode = -1;
        w.Duration = 100;
        w.Watched = true;
        w.Source = QStringLiteral("BEDROOM-PC");
        w.Sync = true;
        upload.WatchEvents.append(w);
    }
    upload.Users = {Household().UserDB.Users[3]};
    upload.WatchLists = {{0, 3, Household().Title[5].ID, true, true}};
    TGXME.MovieDB = Household();
    // The loop's LoadDatabases reads back what is saved here.
    SaveDatabases();
    for (auto _ : state) {
        state.PauseTiming();
        LoadDatabases(); // the master as the controller holds it
        state.ResumeTiming();
        if (!MergeUserDBUpdate(upload) || TGXME.MovieDB.UserDB.WatchEvents.size() != 201000) state.SkipWithError("merge failed");
    }
}
BENCHMARK(BM_MergeUserDBUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

} // namespace

// The temporary folder is declared before the application object, so it is destroyed, and its
// files deleted, last.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TGX_PROGRAM_DIR", dir.path().toUtf8());
    ResetProgramDirCache();
    QDir().mkpath(dir.path() + "/Data");
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    TGXME.DataDir = dir.path() + "/Data/";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
