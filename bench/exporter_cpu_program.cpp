// The exporter's CPU during an export against the controller's for the same export: the real
// TGX_Metadata_Exporter (its window drawn offscreen) and the real QHB (without a display, and
// again with its window drawn offscreen) each run one full export of the same generated
// collection (a few hundred titles with covers, backdrops and series pictures) served by its
// own tools/fake-mymovies. Each program's CPU time over its run (user and system time of the
// whole process, /proc/PID/stat) is divided by the API requests its fake counted.
//
// Printed: for each program the run's CPU seconds, the requests, the CPU per request and the
// exporter's ratio to the controller (the target: within 1.5x).
//
//   bench_exporter_cpu_program [--titles N]     (default 300 titles on discs)
#include "bench/EngineProgramRun.h"
#include "bench/GeneratedCollection.h"
#include "bench/ProcStats.h"
#include "controller/core/QHB_Settings.h"
#include "controller/server/QHB_Headless.h"
#include "exporter/TGXME_Program.h"
#include "exporter/TGXME_Settings.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeMyMoviesProgram.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// What the fake API served, once it has been stopped.
long long ServedRequests(FakeMyMoviesProgram& api)
{
    api.p.terminate();
    api.p.waitForFinished(30000);
    static const QRegularExpression served(QStringLiteral("served (\\d+) requests"));
    return served.match(api.Output()).captured(1).toLongLong();
}

struct tRun
{
    const char* Name;
    double Cpu = 0, Seconds = 0;
    long long Requests = 0;
    bool Ok = false;
    double PerRequestMs() const { return Requests > 0 ? Cpu * 1000.0 / double(Requests) : 0; }
};

// A program folder with the media folders (reached as M:\ through PathMap.ini) and the fixture.
void LayOut(const TestProgramDir& dir, const QByteArray& fixture, const QStringList& folders)
{
    dir.write(QStringLiteral("PathMap.ini"), ("M:\\=" + dir.file(QStringLiteral("media"))).toUtf8() + "\n");
    for (const QString& f : folders) QDir().mkpath(dir.file(QStringLiteral("media/") + f));
    GeneratedCollection::WriteFixture(dir, fixture);
}

// Whether the program stored the end of a good run (LastRun under its registry key).
bool RunStored(const QString& key)
{
    TRegistry reg(HKEY_CURRENT_USER);
    return reg.OpenKeyReadOnly(key) && reg.ValueExists(QStringLiteral("LastRun"));
}

enum class tProgram {
    ControllerHeadless,
    ControllerWindow,
    Exporter
};

// One full export of the fixture by a program started in a fresh folder: the controller
// without a display starts it by itself (AutoStart) and is measured from its first console
// line; the programs with a window are measured from the press of their run button. The
// run has ended when the program stores its LastRun.
tRun Run(tProgram kind, const QByteArray& fixture, const QStringList& folders)
{
    const bool exporter = kind == tProgram::Exporter, window = kind != tProgram::ControllerHeadless;
    tRun r{exporter ? "exporter, window offscreen" : window ? "controller, window offscreen"
                                                            : "controller, no display"};
    TestProgramDir dir;
    ScopedRuntimeDir runtime; // this process sees the program's window
    LayOut(dir, fixture, folders);
    FakeMyMoviesProgram api;
    if (!api.Start({QStringLiteral("--fixture"), dir.file(QStringLiteral("api/collection.xml")), QStringLiteral("--quiet")})) return r;
    const QString base = exporter ? cTGXEBaseRegPath : cQHBBaseRegPath;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        if (!reg.OpenKey(base + (exporter ? cTGXESettingsSubKey : cSettingsSubKey), true)) return r;
        reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
        reg.WriteString(QStringLiteral("APIKey"), QStringLiteral("bench-key"));
        reg.WriteDWord(QStringLiteral("DebugLogging"), 0);
        reg.WriteDWord(QStringLiteral("TestExport"), 0);
        reg.WriteDWord(QStringLiteral("ExportInterval"), 0);
        if (exporter) {
            reg.WriteDWord(QStringLiteral("ChangesOnly"), 0);
            reg.WriteDWord(QStringLiteral("ExportArtwork"), 1);
        } else {
            reg.WriteDWord(QStringLiteral("AutoStart"), window ? 0 : 1);
            reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
            reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
        }
    }
    QProcess p;
    if (!StartEngineProgram(p, dir, runtime.path(), api.port, exporter, window)) return r;
    QElapsedTimer clock;
    clock.start();
    double c0 = -1;
    if (window) {
        HWND h = 0;
        const QString cls = exporter ? kExporterWindowClass : kQHBWindowClass;
        WaitUntil(
            [&] {
                for (const TWindowInfo& w : EnumProgWindows())
                    if (w.ClassName == cls) h = w.Handle;
                return h != 0;
            },
            50, 60000);
        const QByteArray idle = exporter ? "Button_Export\tRun Export\n" : "Button_Export\tStart Auto-Export Jobs\n";
        if (!h || !WaitUntil([&] { return DescribeProgWindow(h).contains(idle); }, 100, 60000)) {
            QStringList windows; // (a message box in the way is named)
            for (const TWindowInfo& w : EnumProgWindows())
                windows << w.ClassName + QLatin1Char('/') + w.Title + QLatin1Char(':') + QString::fromUtf8(DescribeProgWindow(w.Handle).left(400));
            std::printf("%s: no idle window: %s\n", r.Name, qPrintable(windows.join(QLatin1Char(' '))));
        } else {
            SleepMs(1000); // the start-up's own work settles
            c0 = ProcessCpu(p.processId());
            clock.restart();
            if (!ClickProgWindowControl(h, QStringLiteral("Button_Export"))) c0 = -1;
        }
    } else {
        WaitUntil(
            [&] {
                p.waitForReadyRead(20);
                return !p.readAllStandardOutput().isEmpty();
            },
            0, 60000);
        c0 = ProcessCpu(p.processId());
        clock.restart();
    }
    if (c0 >= 0) {
        // (the standard output is read as it comes, so that the program never waits for it)
        r.Ok = WaitUntil(
                   [&] {
                       p.readAllStandardOutput();
                       return RunStored(base) || p.state() == QProcess::NotRunning;
                   },
                   50, 1800000) &&
            p.state() != QProcess::NotRunning;
        r.Cpu = ProcessCpu(p.processId()) - c0;
        r.Seconds = double(clock.elapsed()) / 1000.0;
    }
    if (!r.Ok) std::printf("%s: the run did not end (%s)\n", r.Name, qPrintable(QString::fromUtf8(p.readAllStandardOutput()).right(2000)));
    p.kill();
    p.waitForFinished(10000);
    r.Requests = ServedRequests(api);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    int titles = 300;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--titles") == 0) titles = std::clamp(std::atoi(argv[i + 1]), 10, 20000);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList folders;
    // movies on discs and, for every tenth movie, a TV series of two season titles
    const QByteArray fixture = GeneratedCollection::Fixture({titles, 0, titles / 10, 0, 0}, &folders);
    std::printf("== exporter's CPU against the controller's: %d titles on discs and %d TV season titles, %ld cores, load average %.2f\n", titles,
        titles / 10 * 2, sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::fflush(stdout);
    const tRun runs[] = {Run(tProgram::ControllerHeadless, fixture, folders), Run(tProgram::ControllerWindow, fixture, folders), Run(tProgram::Exporter, fixture, folders)};
    for (const tRun& r : runs)
        std::printf("%-30s %6.2f s CPU over %6.1f s, %6lld requests: %6.2f ms of CPU a request\n", r.Name, r.Cpu, r.Seconds, r.Requests, r.PerRequestMs());
    const double reference = runs[0].PerRequestMs(), exporter = runs[2].PerRequestMs();
    std::printf("exporter / controller (no display): %.2fx; exporter / controller (window): %.2fx (target within 1.5x)\n",
        reference > 0 ? exporter / reference : 0.0, runs[1].PerRequestMs() > 0 ? exporter / runs[1].PerRequestMs() : 0.0);
    std::printf("load average at the end %.2f\n", LoadAverage());
    for (const tRun& r : runs)
        if (!r.Ok) return 1;
    return 0;
}
