// A list reply of 12 MiB from the My Movies API (under both its byte and its node cap: some
// 290,000 short title elements) read by the real controller (without a display) and by the
// real TGX_Metadata_Exporter (its window drawn offscreen), each served by its own
// tools/fake-mymovies: the process's peak resident memory (VmHWM) against its memory before
// the run, and for the exporter the longest time its window took to answer while the reply was
// read (the run goes on with the titles afterwards; the program is stopped once it has).
//
//   bench_exporter_api_reply_program [--mib N]     (default 12)
#include "bench/EngineProgramRun.h"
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

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A /proc/PID/status value in KiB.
qint64 StatusKiB(qint64 pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void Run(bool exporter, qint64 bytes)
{
    const char* name = exporter ? "exporter, window offscreen" : "controller, no display";
    TestProgramDir dir;
    ScopedRuntimeDir runtime;
    FakeMyMoviesProgram api;
    const QString fault = QStringLiteral("GetTitleList=oversized:") + QString::number(bytes);
    if (!api.Start({QStringLiteral("--fault"), fault})) {
        std::printf("%s: the fake API did not start\n", name);
        return;
    }
    const QString base = exporter ? cTGXEBaseRegPath : cQHBBaseRegPath;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        reg.OpenKey(base + (exporter ? cTGXESettingsSubKey : cSettingsSubKey), true);
        reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
        reg.WriteString(QStringLiteral("APIKey"), QStringLiteral("test-api-key")); // the fixture's key
        reg.WriteDWord(QStringLiteral("DebugLogging"), 0);
        reg.WriteDWord(QStringLiteral("TestExport"), 0);
        reg.WriteDWord(QStringLiteral("ExportInterval"), 0);
        if (exporter) {
            reg.WriteDWord(QStringLiteral("ChangesOnly"), 0);
        } else {
            reg.WriteDWord(QStringLiteral("AutoStart"), 1);
            reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
            reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
        }
    }
    QProcess p;
    if (!StartEngineProgram(p, dir, runtime.path(), api.port, exporter, exporter)) return;
    HWND h = 0;
    qint64 before = 0;
    if (exporter) {
        WaitUntil(
            [&] {
                for (const TWindowInfo& w : EnumProgWindows())
                    if (w.ClassName == kExporterWindowClass) h = w.Handle;
                return h != 0;
            },
            50, 60000);
        if (!h || !WaitUntil([&] { return DescribeProgWindow(h).contains("Button_Export\tRun Export\n"); }, 100, 60000)) {
            std::printf("%s: no idle window\n", name);
            return;
        }
        SleepMs(1000);
        before = StatusKiB(p.processId(), "VmRSS:");
        ClickProgWindowControl(h, QStringLiteral("Button_Export"));
    } else {
        WaitUntil(
            [&] {
                p.waitForReadyRead(20);
                return !p.readAllStandardOutput().isEmpty();
            },
            0, 60000);
        before = StatusKiB(p.processId(), "VmRSS:");
    }
    // The reply has been read once the run asks for the first title after it.
    QElapsedTimer clock;
    clock.start();
    qint64 longestAnswer = 0;
    QByteArray console;
    const bool read = WaitUntil(
        [&] {
            console += p.readAllStandardOutput();
            if (h) {
                QElapsedTimer a;
                a.start();
                DescribeProgWindow(h);
                longestAnswer = std::max(longestAnswer, a.elapsed());
            }
            return api.Output().contains(QStringLiteral("GetTitleAndPersonalData")) || p.state() == QProcess::NotRunning;
        },
        200, 60000);
    const qint64 peak = StatusKiB(p.processId(), "VmHWM:");
    std::printf("%-28s %s after %6.1f s: resident %lld KiB before, peak %lld KiB (+%lld KiB, %.1f times the reply)", name,
        read && p.state() != QProcess::NotRunning ? "reply read" : "NOT READ", double(clock.elapsed()) / 1000.0, static_cast<long long>(before),
        static_cast<long long>(peak), static_cast<long long>(peak - before), double(peak - before) * 1024.0 / double(bytes));
    if (h) std::printf("; the window's longest answer %lld ms", static_cast<long long>(longestAnswer));
    std::printf("\n");
    if (!read) std::printf("%s\n%s\n", qPrintable(api.Output().right(2000)), console.right(3000).constData());
    std::fflush(stdout);
    p.kill();
    p.waitForFinished(10000);
}

} // namespace

int main(int argc, char** argv)
{
    qint64 mib = 12;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--mib") == 0) mib = std::clamp<qint64>(std::atoll(argv[i + 1]), 1, 31);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("== a %lld MiB title list from the API, load average %.2f\n", static_cast<long long>(mib), LoadAverage());
    Run(false, mib << 20);
    Run(true, mib << 20);
    return 0;
}
