// A fresh start's movie database load: the 10,000-title library file (the record-stream
// benchmark's builder) loaded by LoadMovieDB on a thread of its own, as the program loads it
// at start, in a new process per run; each process then loads the same file again, which is
// the floor (the same decoding without the first load's page faults and heap growth).
//
//   bench_dbload [RUNS]      (default 7)
//
// Prints each run's first and repeated load, the medians and their ratio.
#include "bench/LibraryBuilder.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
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

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kTitles = 10000;

// One load as the program runs it at start: on a new thread, into an empty library.
double LoadMs()
{
    MovieDB = tMovieDB();
    QElapsedTimer clock;
    clock.start();
    std::thread loader([] { LoadMovieDB(); });
    loader.join();
    const double ms = clock.nsecsElapsed() / 1e6;
    return DataLoaded && MovieDB.Title.size() == kTitles ? ms : -1;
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
        qputenv("TGX_PROGRAM_DIR", args.at(2).toUtf8());
        ResetProgramDirCache();
        const double first = LoadMs();
        const double again = LoadMs();
        std::printf("%.1f %.1f\n", first, again);
        return first < 0 || again < 0 ? 1 : 0;
    }

    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    QTemporaryDir dir;
    {
        LibraryBuilder::Options o;
        o.Titles = kTitles;
        const tMovieDB db = LibraryBuilder::BuildLibrary(o);
        QFile f(dir.filePath(QStringLiteral("TGX_MovieDB.bin")));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write the library file\n");
            return 1;
        }
        TQueltDynamic::WriteTo(f, db, TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
    }
    std::printf("fresh-process load of %d titles (%.1f MB file), %d runs, load average %s", kTitles,
        QFileInfo(dir.filePath(QStringLiteral("TGX_MovieDB.bin"))).size() / 1048576.0, runs,
        [] {
            QFile l(QStringLiteral("/proc/loadavg"));
            return l.open(QIODevice::ReadOnly) ? l.readLine().left(15).toStdString() + "\n" : std::string("?\n");
        }()
            .c_str());
    std::vector<double> firsts, agains;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--child"), dir.path() + QLatin1Char('/')});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", r, child.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        firsts.push_back(v.value(0).toDouble());
        agains.push_back(v.value(1).toDouble());
        std::printf("run %d: first load %7.1f ms, repeated in the same process %7.1f ms\n", r, firsts.back(), agains.back());
    }
    const double first = Median(firsts), again = Median(agains);
    std::printf("median: first load %.1f ms, repeated %.1f ms, ratio to the repeated load %.2f\n", first, again,
        again > 0 ? first / again : 0);
    return 0;
}
