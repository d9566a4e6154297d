// A fresh start's movie database load: the 10,000-title library file (the record-stream
// benchmark's builder) loaded by LoadMovieDB on a thread of its own, as the program loads it
// at start, in a new process per run; each process then loads the same file again, which is
// the floor (the same decoding without the first load's page faults and heap growth).
//
//   bench_dbload [RUNS]      (default 7)
//   bench_dbload --write FILE           writes the generated library file and ends
//   TGX_BENCH_MOVIEDB=FILE bench_dbload  loads FILE instead (e.g. the database an import wrote)
//
// Prints each run's first and repeated load (wall time, the loading thread's CPU time and its
// page faults: on a loaded machine the CPU time says more than the wall time; the whole
// process's CPU time beside them, helper threads included), the heap the
// loaded library holds and the child's peak memory, the medians, their ratio and the load
// average before and after.
#include "bench/LibraryBuilder.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/MemoryRelease.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_Types_Shared.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kTitles = 10000;

struct Load
{
    double wall = -1;      // ms
    double cpu = 0;        // ms of the loading thread (user + system)
    long faults = 0;       // page faults of the loading thread
    double heap = 0;       // MiB the loaded library holds on the heap
    double processCpu = 0; // ms of the whole process during the load (helper threads included)
};

double ProcessCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double HeapInUse()
{
    const struct mallinfo2 m = mallinfo2(); // every arena
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

// One load as the program runs it at start: on a new thread, into an empty library.
Load LoadOnce(qsizetype titles)
{
    MovieDB = tMovieDB();
    Load l;
    const double heapBefore = HeapInUse();
    const double cpuBefore = ProcessCpu();
    QElapsedTimer clock;
    clock.start();
    std::thread loader([&l] {
        LoadMovieDB();
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        l.cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
        l.faults = u.ru_minflt + u.ru_majflt;
    });
    loader.join();
    l.wall = clock.nsecsElapsed() / 1e6;
    l.processCpu = ProcessCpu() - cpuBefore;
    l.heap = HeapInUse() - heapBefore;
    if (!DataLoaded || (titles >= 0 && MovieDB.Title.size() != titles))
        l.wall = -1;
    return l;
}

std::string LoadAverage()
{
    QFile l(QStringLiteral("/proc/loadavg"));
    return l.open(QIODevice::ReadOnly) ? l.readLine().split(' ').mid(0, 3).join(' ').toStdString() : std::string("?");
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    Settings.Debug = false;
    const QStringList args = app.arguments();

    // A child: the program folder holding the file is given; two loads, printed.
    if (args.size() == 3 && args.at(1) == QStringLiteral("--child")) {
        ReturnLargeBlocksWhenFreed(); // as the program sets its allocator up at start
        qputenv("TGX_PROGRAM_DIR", args.at(2).toUtf8());
        ResetProgramDirCache();
        // A given file holds what it holds; the generated one exactly kTitles titles.
        const qsizetype titles = qEnvironmentVariableIsSet("TGX_BENCH_MOVIEDB") ? -1 : kTitles;
        const Load first = LoadOnce(titles);
        const Load again = LoadOnce(titles);
        // The peak of this process's own memory (getrusage's peak would include the parent's
        // memory at the fork).
        double peak = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peak = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        std::printf("%.1f %.1f %ld %.1f %.1f %ld %.1f %.1f %.1f %.1f\n", first.wall, first.cpu, first.faults,
            again.wall, again.cpu, again.faults, first.heap, peak, first.processCpu, again.processCpu);
        return first.wall < 0 || again.wall < 0 ? 1 : 0;
    }

    const bool write = args.size() == 3 && args.at(1) == QStringLiteral("--write");
    const int runs = !write && args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    const QString given = qEnvironmentVariable("TGX_BENCH_MOVIEDB");
    QTemporaryDir dir;
    const QString file = write ? args.at(2) : dir.filePath(QStringLiteral("TGX_MovieDB.bin"));
    if (write || given.isEmpty()) {
        LibraryBuilder::Options o;
        o.Titles = kTitles;
        const tMovieDB db = LibraryBuilder::BuildLibrary(o);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write the library file\n");
            return 1;
        }
        TQueltDynamic::WriteTo(f, db, TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
        if (write)
            return 0;
    } else if (!QFile::copy(given, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(given));
        return 1;
    }
    std::printf("fresh-process load of %s (%.1f MB file), %d runs, load average %s\n",
        given.isEmpty() ? qPrintable(QStringLiteral("%1 titles").arg(kTitles)) : qPrintable(given),
        QFileInfo(file).size() / 1048576.0, runs, LoadAverage().c_str());
    std::vector<double> firsts, agains, firstCpus, againCpus, firstFaults, againFaults, heaps, peaks, firstProcs, againProcs;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--child"), dir.path() + QLatin1Char('/')});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", r, child.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        firsts.push_back(v.value(0).toDouble());
        firstCpus.push_back(v.value(1).toDouble());
        firstFaults.push_back(v.value(2).toDouble());
        agains.push_back(v.value(3).toDouble());
        againCpus.push_back(v.value(4).toDouble());
        againFaults.push_back(v.value(5).toDouble());
        heaps.push_back(v.value(6).toDouble());
        peaks.push_back(v.value(7).toDouble());
        firstProcs.push_back(v.value(8).toDouble());
        againProcs.push_back(v.value(9).toDouble());
        std::printf("run %d: first load %7.1f ms (CPU %7.1f ms, %6.0f page faults), repeated in the same process "
                    "%7.1f ms (CPU %7.1f ms, %6.0f page faults); process CPU %.1f / %.1f ms; library on the heap %.1f "
                    "MiB, peak RSS %.1f MiB\n",
            r, firsts.back(), firstCpus.back(), firstFaults.back(), agains.back(), againCpus.back(),
            againFaults.back(), firstProcs.back(), againProcs.back(), heaps.back(), peaks.back());
    }
    const double first = Median(firsts), again = Median(agains);
    const double firstCpu = Median(firstCpus), againCpu = Median(againCpus);
    std::printf("median: first load %.1f ms (CPU %.1f ms, %.0f page faults), repeated %.1f ms (CPU %.1f ms, %.0f page "
                "faults)\n",
        first, firstCpu, Median(firstFaults), again, againCpu, Median(againFaults));
    std::printf("process CPU (every thread) during the first load %.1f ms, the repeated %.1f ms\n", Median(firstProcs),
        Median(againProcs));
    std::printf("library on the heap %.1f MiB, the child's peak RSS %.1f MiB (median)\n", Median(heaps), Median(peaks));
    std::printf("ratio to the repeated load: wall %.2f, CPU %.2f (target: first load under 150 ms); load average now %s\n",
        again > 0 ? first / again : 0, againCpu > 0 ? firstCpu / againCpu : 0, LoadAverage().c_str());
    return 0;
}
