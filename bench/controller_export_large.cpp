// The controller's first export of a large collection: 10,000 units served by the program
// tools/fake-mymovies (its own process, so that the controller's memory is measured alone):
// 6,000 movies on discs, 500 box sets of three children, 800 TV titles of 400 series with
// 3,200 episodes, 1,000 discless movies and 200 movie collections, with covers, posters,
// backdrops and series pictures. The run is the first changes-only run of a new controller
// (no LastRun yet: every title counts as changed), as the export cycle starts it.
//
// Printed: the run's time, the fake API's own service time (the sum of its request handling)
// and the ratio of the two, requests a unit, connections opened, pictures downloaded
// (GetImage requests) and titles fetched (GetTitleAndPersonalData requests), the controller's
// resident memory before and after the run, and its heap in use after the run (with the large
// blocks that have memory of their own, such as the library's title array).
//
// The export runs twice, each in a process of its own: against the fake answering at once
// (the run is the controller's own work) and against the fake taking the time of a real
// My Movies API for each answer (5.2 ms, what a household's server took a request); a summary
// line gives both side by side. --service-delay MS runs the one export against a fake taking
// MS milliseconds an answer. After the run the controller's memory is set beside that of a
// controller started afresh on the library the run saved (a new process that loads the
// databases and makes its window's form, as a start does), with the peak of each, by resident
// memory and by private memory (the pages no other process shares: what the process itself
// costs the machine; the clean pages of the libraries' code, which the kernel takes back
// when it needs them, count in the resident memory only). Both set the allocator up as the
// controller does at its start.
//
//   bench_controller_export_large [--units-scale PERCENT] [--service-delay MS]
#include "bench/ControllerBenchSetup.h"
#include "bench/ProcStats.h"
#include "bench/GeneratedCollection.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/MemoryRelease.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakeMyMoviesProgram.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <malloc.h>
#include <time.h>

#include <cstdio>

namespace {

int g_scale = 100;
int Scaled(int n) { return std::max(1, n * g_scale / 100); }

double RssMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A line of /proc/self/status in MiB ("RssAnon", "RssFile").
double StatusMiB(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(name) + ':')) return double(line.mid(int(qstrlen(name)) + 1).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return 0;
}

// The process's private memory in MiB: its pages no other process maps (changed or not), from
// /proc/self/smaps_rollup.
double PrivateMiB()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    double kib = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:") || line.startsWith("Private_Hugetlb:"))
            kib += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    return kib / 1024.0;
}

// CPU seconds (user and system) of the process and of the calling thread.
double CpuSeconds(clockid_t Clock)
{
    timespec t{};
    clock_gettime(Clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double HeapInUseMiB();

// The memory a controller holds once it started on the saved library in DATADIR's program
// folder: printed as "fresh start: RSS PEAK ANONYMOUS PRIVATE" (MiB).
int FreshStart(const QString& folder)
{
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});
    TestProgramDir dir;
    SetUpBenchController(dir);
    TGXME.DataDir = folder + QStringLiteral("/Data/");
    if (!LoadDatabases()) return 1;
    TForm1 form;
    std::printf("fresh start: %.1f %.1f %.1f %.1f\n", RssMiB(), StatusMiB("VmHWM"), StatusMiB("RssAnon"), PrivateMiB());
    std::printf("fresh start heap: anonymous %.1f MiB, heap in use %.1f MiB\n", StatusMiB("RssAnon"), HeapInUseMiB());
    return 0;
}

double HeapInUseMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }
// Blocks large enough to have memory of their own (the library's title array).
double OwnBlocksMiB() { return double(mallinfo2().hblkhd) / (1024.0 * 1024.0); }

} // namespace

// Runs this program once for each service delay and prints what each printed, then both
// runs' times side by side.
int RunBoth(const QStringList& args)
{
    const QStringList delays{QStringLiteral("0"), QStringLiteral("5.2")};
    QStringList summary;
    int rc = 0;
    for (const QString& delay : delays) {
        std::printf("== fake API answering %s\n", delay == QLatin1String("0") ? "at once" : qPrintable(QStringLiteral("in %1 ms a request").arg(delay)));
        std::fflush(stdout);
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), args.mid(1) + QStringList{QStringLiteral("--service-delay"), delay});
        if (!run.waitForFinished(-1) || run.exitCode() != 0) rc = 1;
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        std::printf("%s", qPrintable(out));
        static const QRegularExpression times(QStringLiteral("export run ([0-9.]+) s; the fake API's own service time ([0-9.]+) s; ratio ([0-9.]+)"));
        const QRegularExpressionMatch m = times.match(out);
        summary << QStringLiteral("API %1 ms a request: run %2 s, API %3 s, ratio %4")
                       .arg(delay, m.captured(1), m.captured(2), m.captured(3));
    }
    std::printf("summary: %s\n", qPrintable(summary.join(QStringLiteral("; "))));
    return rc;
}

int main(int argc, char** argv)
{
    ShareOneHeapAcrossThreads(); // as the controller sets its allocator up at start
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--units-scale")));
    if (at > 0 && at + 1 < args.size()) g_scale = std::clamp(args.at(at + 1).toInt(), 1, 1000);
    const int freshAt = int(args.indexOf(QStringLiteral("--fresh-start")));
    if (freshAt > 0 && freshAt + 1 < args.size()) return FreshStart(args.at(freshAt + 1));
    const int delayAt = int(args.indexOf(QStringLiteral("--service-delay")));
    if (delayAt < 0 || delayAt + 1 >= args.size()) return RunBoth(args);
    const QString serviceDelay = args.at(delayAt + 1);
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});

    TestProgramDir dir;
    const GeneratedCollection::tSize size{Scaled(6000), Scaled(500), Scaled(400), Scaled(1000), Scaled(200)};
    GeneratedCollection::WriteFixture(dir, GeneratedCollection::Fixture(size));
    FakeMyMoviesProgram api;
    if (!api.Start({QStringLiteral("--fixture"), dir.file(QStringLiteral("api/collection.xml")), QStringLiteral("--quiet"), QStringLiteral("--service-delay"),
                       serviceDelay},
            600000)) {
        std::fprintf(stderr, "fake-mymovies did not start: %s\n", qPrintable(api.Output()));
        return 1;
    }
    qputenv("TGX_MM_API_PORT", QByteArray::number(api.port));

    SetUpBenchController(dir);
    TGXME.ExportArtwork = true;
    TGXME.ExportMoviePosters = true;
    TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = TGXME.OverwriteTVSeriesArt = true;
    SetUpBenchFirstRun();

    TForm1 form;
    const double rssBefore = RssMiB();
    const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), engineBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer clock;
    clock.start();
    form.Button_ExportClick(TExportSender::Button_Export);
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore, engineCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - engineBefore;
    const double rssAfter = RssMiB();
    const double heapAfter = HeapInUseMiB(), blocksAfter = OwnBlocksMiB();
    const double anonAfter = StatusMiB("RssAnon"), fileAfter = StatusMiB("RssFile"), privateAfter = PrivateMiB();
    const qsizetype titles = TGXME.MovieDB.Title.size();
    const int errors = TGXME.ExportErrorCount;

    api.p.terminate();
    api.p.waitForFinished(60000);
    const QString out = api.Output();
    static const QRegularExpression served(QStringLiteral("served (\\d+) requests over (\\d+) connections in (\\d+) ms"));
    const QRegularExpressionMatch m = served.match(out);
    auto count = [&out](const char* command) {
        const QRegularExpressionMatch c = QRegularExpression(QStringLiteral("fake-mymovies: %1 (\\d+)").arg(QLatin1String(command))).match(out);
        return c.hasMatch() ? c.captured(1).toLongLong() : 0LL;
    };
    const long long requests = m.captured(1).toLongLong(), connections = m.captured(2).toLongLong();
    const double serviceS = double(m.captured(3).toLongLong()) / 1000.0;
    std::printf("units %d, library titles after the run %lld, export errors %d\n", size.Units(), static_cast<long long>(titles), errors);
    std::printf("export run %.1f s; the fake API's own service time %.1f s; ratio %.2f\n", seconds, serviceS, serviceS > 0 ? seconds / serviceS : 0.0);
    std::printf("controller CPU %.1f s, of which the engine's own thread %.1f s\n", cpu, engineCpu);
    std::printf("requests %lld (%.2f a unit), connections opened %lld\n", requests, double(requests) / size.Units(), connections);
    std::printf("pictures downloaded (GetImage) %lld; titles fetched (GetTitleAndPersonalData) %lld; GetMovie %lld; GetTVSeries %lld; "
                "GetTVEpisode %lld\n",
        count("GetImage"), count("GetTitleAndPersonalData"), count("GetMovie"), count("GetTVSeries"), count("GetTVEpisode"));
    std::printf("controller resident memory: before the run %.1f MiB, after %.1f MiB (anonymous %.1f, files %.1f); heap in use after %.1f MiB "
                "and %.1f MiB in blocks of their own\n",
        rssBefore, rssAfter, anonAfter, fileAfter, heapAfter, blocksAfter);
    {
        const struct mallinfo2 mi = mallinfo2();
        std::printf("heap: arena %.1f MiB, in use %.1f, free %.1f, mmapped %.1f; threads %.0f\n", mi.arena / 1048576.0, mi.uordblks / 1048576.0,
            mi.fordblks / 1048576.0, mi.hblkhd / 1048576.0, StatusMiB("Threads") * 1024.0);
        qint64 chars = 0;
        for (const QString& l : form.Memo1.Lines())
            chars += l.size();
        std::printf("window log: %lld lines, %lld characters\n", static_cast<long long>(form.Memo1.Lines().size()), static_cast<long long>(chars));
        malloc_trim(0);
        std::printf("after another trim: %.1f MiB resident (anonymous %.1f)\n", RssMiB(), StatusMiB("RssAnon"));
        // The window's event loop for a while, as the controller rests between runs.
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        std::printf("after 2 s of the event loop: %.1f MiB resident (anonymous %.1f, files %.1f), %.1f MiB private\n", RssMiB(), StatusMiB("RssAnon"),
            StatusMiB("RssFile"), PrivateMiB());
    }
    // The same library in a controller started afresh.
    const double peakAfter = StatusMiB("VmHWM");
    QProcess fresh;
    fresh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fresh.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh-start"), dir.path()});
    fresh.waitForFinished(600000);
    const QString freshOut = QString::fromUtf8(fresh.readAllStandardOutput());
    const QStringList freshFigures = freshOut.section(QStringLiteral("fresh start: "), 1).section(QLatin1Char('\n'), 0, 0).trimmed().split(QLatin1Char(' '));
    std::printf("%s", qPrintable(freshOut.section(QLatin1Char('\n'), 1)));
    const double freshRss = freshFigures.value(0).toDouble(), freshPeak = freshFigures.value(1).toDouble();
    const double freshAnon = freshFigures.value(2).toDouble(), freshPrivate = freshFigures.value(3).toDouble();
    std::printf("after the export: %.1f MiB resident (peak %.1f); started afresh on the library it saved: %.1f MiB (peak %.1f); "
                "%.2fx the fresh start (load %.2f)\n",
        rssAfter, peakAfter, freshRss, freshPeak, freshRss > 0 ? rssAfter / freshRss : 0.0, LoadAverage());
    // By private memory: what the process holds for itself, without the clean code pages of the
    // libraries the run used (the HTTP client's, the picture codecs'), which stay resident
    // until the kernel wants them back.
    std::printf("by private memory: after the export %.1f MiB, fresh start %.1f MiB, %.2fx; by resident memory: %.1f MiB against "
                "%.1f MiB, %.2fx\n",
        privateAfter, freshPrivate, freshPrivate > 0 ? privateAfter / freshPrivate : 0.0, rssAfter, freshRss,
        freshRss > 0 ? rssAfter / freshRss : 0.0);
    std::printf("anonymous memory: after the export %.1f MiB, fresh start %.1f MiB, %.2fx; pages mapped from files: %.1f MiB against "
                "%.1f MiB\n",
        anonAfter, freshAnon, freshAnon > 0 ? anonAfter / freshAnon : 0.0, fileAfter, freshRss - freshAnon);
    if (!m.hasMatch()) std::fprintf(stderr, "no statistics from fake-mymovies:\n%s\n", qPrintable(out.right(2000)));
    return m.hasMatch() ? 0 : 1;
}
