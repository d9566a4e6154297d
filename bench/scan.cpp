// Folder scan and title document parsing over a generated library of 10,000 title folders
// (warm cache), against `find` over the same tree in the same run.
//   bench_scan [--titles=N] [google benchmark flags]
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_FolderScan.h"
#include "platform/PathMap.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "shared/TGX_XMLGetters.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

int g_titles = 10000;
QString g_root;
// Results are left here by Prepare and the benchmarks for the summary in main. A benchmark that
// was filtered out on the command line leaves its figures at 0.
int g_folders = 0, g_records = 0, g_docs = 0;
double g_scanSecs = 0, g_scanCpuSecs = 0, g_findSecs = 0, g_parseSecs = 0, g_parseCpuSecs = 0;

// CPU seconds of a clock: CLOCK_THREAD_CPUTIME_ID for this thread, CLOCK_PROCESS_CPUTIME_ID for
// every thread of the process (the scan lists folders on threads of its own).
double CpuSeconds(clockid_t clock)
{
    // Only the difference between two readings of the same clock is of use. A reading of 2 s and
    // 500,000,000 ns comes out as 2.5.
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void Prepare()
{
    // The tree is kept between runs, and its name carries the title count, so each --titles value
    // has its own. The .complete marker is created after the generator returns; a tree without it
    // counts as half written and is deleted and built again.
    g_root = QDir::tempPath() + QStringLiteral("/tgx_bench_scan_%1").arg(g_titles);
    if (!QFile::exists(g_root + "/.complete")) {
        QDir(g_root).removeRecursively();
        FakeLibrary::Options o;
        o.out = g_root;
        o.titles = g_titles;
        o.locPrefix = QStringLiteral("B:\\Lib\\");
        const FakeLibrary::Stats s = FakeLibrary::Generate(o);
        QFile f(g_root + "/.complete");
        f.open(QIODevice::WriteOnly);
        std::printf("generated %d folders, %d files, %d documents in %s\n", s.folders, s.files, s.documents, qPrintable(g_root));
    }
    // The scan is given B:\Lib paths while the files lie under g_root. This prefix has to agree
    // with the one handed to the generator and the one in ScanOnce.
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("B:\\Lib"), g_root);
    Settings.ImportMyMoviesXML = true;
    // Count the folders of the tree once.
    QProcess p;
    // find prints one line per folder, Movies itself included, so the newlines give the folder
    // count. It runs here, outside the timed loops.
    p.start(QStringLiteral("find"), {g_root + "/Movies", QStringLiteral("-type"), QStringLiteral("d")});
    p.waitForFinished(-1);
    g_folders = int(p.readAllStandardOutput().count('\n'));
}

void ScanOnce()
{
    // Clearing first drops the records of the previous scan, so repeated scans don't add up. The
    // callers read the result from element 0.
    DirArray.clear();
    DirArray.resize(1);
    ScanMediaFolder(QStringLiteral("B:\\Lib\\Movies\\"), 0, 0);
}

void BM_Scan(benchmark::State& state)
{
    ScanOnce(); // warm the cache
    QElapsedTimer t;
    qint64 ns = 0;
    double cpu = 0;
    int n = 0;
    for (auto _ : state) {
        t.start();
        const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        ScanOnce();
        cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        ns += t.nsecsElapsed();
        ++n;
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the globals, so the summary shows the last one. Times are averages per iteration:
    // 1.8e9 ns over 3 iterations gives 0.6 s.
    g_records = int(DirArray[0].size());
    g_scanSecs = ns / 1e9 / n;
    g_scanCpuSecs = cpu / n;
    state.counters["cpu_ms"] = benchmark::Counter(g_scanCpuSecs * 1e3);
    // kIsRate divides the total by the elapsed time: 12,000 folders scanned 4 times in 2 s show as
    // 24,000 a second.
    state.counters["folders/s"] = benchmark::Counter(double(g_folders) * n, benchmark::Counter::kIsRate);
}
// Wall time is used because the scan also works on other threads, which the main thread's CPU time
// would leave out.
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Find(benchmark::State& state)
{
    QElapsedTimer t;
    qint64 ns = 0;
    int n = 0;
    for (auto _ : state) {
        // The clock starts before the process does, so the cost of launching find is part of its
        // figure. Its output goes to the null device, so no time is spent reading it through a
        // pipe.
        t.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("find"), {g_root + "/Movies"});
        p.waitForFinished(-1);
        ns += t.nsecsElapsed();
        ++n;
    }
    g_findSecs = ns / 1e9 / n;
    state.counters["folders/s"] = benchmark::Counter(double(g_folders) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Loads and parses every title document the scan found, as the import does (one thread).
void BM_ParseTitles(benchmark::State& state)
{
    // Scanning here keeps this benchmark independent of BM_Scan, which a filter may leave out. The
    // jobs hold indexes into Directories, so that list must not change after they are collected.
    ScanOnce();
    Directories = DirArray[0];
    struct Job
    {
        int f, d;
        QString file;
    };
    QList<Job> jobs;
    for (int f = 0; f < Directories.size(); ++f)
        for (int d = 0; d < Directories[f].DiscInfo.size(); ++d) {
            const tDirDiscInfo& disc = Directories[f].DiscInfo[d];
            if (disc.Container == ctSeries || disc.Container == ctEpisode) continue;
            // A disc's own document wins over the one of its folder, and a disc with neither gets
            // no job. Two discs that both fall back to the folder's document make two jobs for the
            // same file.
            const QString file = disc.XML.isEmpty() ? Directories[f].mmXMLFile : disc.XML;
            if (!file.isEmpty()) jobs.append({f, d, file});
        }
    QElapsedTimer t;
    qint64 ns = 0;
    double cpu = 0;
    int n = 0;
    for (auto _ : state) {
        // The previous iteration's library is released and room for the new titles reserved before
        // the clock starts, so neither counts as parsing.
        MovieDB = tMovieDB();
        TVParents.clear();
        QStringList errors, rentals;
        MovieDB.Title.reserve(jobs.size());
        t.start();
        const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (const Job& j : jobs) {
            QDomDocument doc;
            if (!LoadXMLDocumentFromFile(MapPath(j.file), doc)) continue;
            const QDomElement root = doc.documentElement();
            if (root.tagName() != QLatin1String("Title")) continue;
            tTitle title;
            title.ID = root.firstChildElement(QStringLiteral("ID")).text();
            title.Title = root.firstChildElement(QStringLiteral("LocalTitle")).text();
            title.Directory = Directories[j.f].Directory;
            // The title must be in the library before the parser is called, because the parser is
            // given its index and not the object. The first title appended gets index 0.
            MovieDB.Title.append(std::move(title));
            ParseMMXML_Title(j.file, root, int(MovieDB.Title.size()) - 1, j.f, j.d, TVParents, errors, rentals);
        }
        ns += t.nsecsElapsed();
        cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        ++n;
    }
    g_docs = int(jobs.size());
    g_parseSecs = ns / 1e9 / n;
    g_parseCpuSecs = cpu / n;
    state.counters["docs/s"] = benchmark::Counter(double(jobs.size()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseTitles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The title count must be known before Prepare, which uses it for both the folder name and the
    // size of the tree.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--titles=", 9) == 0) g_titles = std::atoi(argv[i] + 9);
    Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nlibrary: %d title folders, %d folders on disk, %d scan records, %d title documents\n", g_titles, g_folders,
        g_records, g_docs);
    // The checks skip benchmarks that did not run and also keep the divisions from having a zero
    // divisor. A scan of 0.9 s against a find of 0.4 s gives a ratio of 2.25, within the target.
    if (g_scanSecs > 0)
        std::printf("scan:  %.1f ms, %.1f CPU-ms on all threads, %.0f folders/s\n", g_scanSecs * 1e3, g_scanCpuSecs * 1e3, g_folders / g_scanSecs);
    if (g_findSecs > 0) std::printf("find:  %.1f ms, %.0f folders/s\n", g_findSecs * 1e3, g_folders / g_findSecs);
    if (g_scanSecs > 0 && g_findSecs > 0) std::printf("scan / find: %.2f (target <= 3)\n", g_scanSecs / g_findSecs);
    if (g_parseSecs > 0)
        std::printf("parse: %.0f title documents/s on one core by wall time, %.0f by CPU time (target >= 3000)\n", g_docs / g_parseSecs,
            g_docs / g_parseCpuSecs);
    return 0;
}
