// Large replies from the My Movies API read by the real controller (without a display) and by
// the real TGX_Metadata_Exporter (its window drawn offscreen), each served by its own
// tools/fake-mymovies: the process's peak resident memory (VmHWM) against its memory before
// the run, and for the exporter the longest time its window took to answer meanwhile.
//
//   - A title list of N MiB (under both its byte and its node cap: some 290,000 short title
//     elements for 12 MiB); measured until the run asks for the first title after it (the
//     program is stopped then).
//   - The same list cut inside its last title, and behind a DOCTYPE: replies the list reader
//     cannot read, each an error of its request; measured until the run has ended.
//   - A title's document (GetTitleAndPersonalData) of M MiB: one title on a disc folder with a
//     cast of tens of thousands (six XML nodes a member, some 340,000 nodes in 4 MiB), read,
//     stored (controller) or written as the title's file (exporter), through the whole run.
//     Such a reply may hold 4 MiB: a larger one is refused as it arrives.
//
//   bench_exporter_api_reply_program [--mib N] [--detail-mib M]...
//     (default: a 12 MiB list (well formed, cut, behind a DOCTYPE), title documents of 4 and
//     12 MiB; --mib 0 leaves the lists out)
#include "bench/EngineProgramRun.h"
#include "bench/GeneratedCollection.h"
#include "bench/ProcStats.h"
#include "controller/core/QHB_Settings.h"
#include "controller/server/QHB_Headless.h"
#include "exporter/TGXME_Program.h"
#include "exporter/TGXME_Settings.h"
#include "platform/BlockingHttp.h"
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
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// Sets the program's settings (for the exporter without artwork when NoArtwork), starts it
// against the fake API and waits until it is idle: its window handle (the exporter's) and its
// resident memory then. False when it did not start or come up.
bool StartMeasured(QProcess& p, const TestProgramDir& dir, const ScopedRuntimeDir& runtime, const FakeMyMoviesProgram& api, bool exporter, bool NoArtwork,
    const char* name, HWND& h, qint64& before)
{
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
            if (NoArtwork) reg.WriteDWord(QStringLiteral("ExportArtwork"), 0);
        } else {
            reg.WriteDWord(QStringLiteral("AutoStart"), 1);
            reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
            reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
        }
    }
    if (!StartEngineProgram(p, dir, runtime.path(), api.port, exporter, exporter)) return false;
    h = 0;
    before = 0;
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
            return false;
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
    return true;
}

// Kind: the fake's fault that makes the list ("oversized": well formed; "cutlist", "typedlist").
void Run(bool exporter, qint64 bytes, const QString& kind)
{
    const char* name = exporter ? "exporter, window offscreen" : "controller, no display";
    const bool readable = kind == QLatin1String("oversized");
    TestProgramDir dir;
    ScopedRuntimeDir runtime;
    FakeMyMoviesProgram api;
    const QString fault = QStringLiteral("GetTitleList=") + kind + QLatin1Char(':') + QString::number(bytes);
    if (!api.Start({QStringLiteral("--fault"), fault})) {
        std::printf("%s: the fake API did not start\n", name);
        return;
    }
    QProcess p;
    HWND h = 0;
    qint64 before = 0;
    if (!StartMeasured(p, dir, runtime, api, exporter, false, name, h, before)) return;
    // A readable reply has been read once the run asks for the first title after it; one the
    // reader cannot read, once the run has ended (the window idle again, the controller's log
    // written).
    QElapsedTimer clock;
    clock.start();
    qint64 longestAnswer = 0;
    QByteArray console;
    bool ended = false;
    const bool read = WaitUntil(
        [&] {
            console += p.readAllStandardOutput();
            QByteArray described;
            if (h) {
                QElapsedTimer a;
                a.start();
                described = DescribeProgWindow(h);
                longestAnswer = std::max(longestAnswer, a.elapsed());
            }
            if (p.state() == QProcess::NotRunning) return true;
            if (readable) return api.Output().contains(QStringLiteral("GetTitleAndPersonalData"));
            ended = api.Output().contains(QStringLiteral("GetTitleList")) &&
                (exporter ? described.contains("Button_Export\tRun Export\n") : console.contains("LOG FILE WRITTEN TO:"));
            return ended;
        },
        200, 120000);
    const qint64 peak = StatusKiB(p.processId(), "VmHWM:");
    const char* outcome = p.state() == QProcess::NotRunning || !read ? "NOT READ" : readable ? "reply read"
                                                                                             : "reply refused, run ended";
    std::printf("%-28s %-9s %s after %6.1f s: resident %lld KiB before, peak %lld KiB (+%lld KiB, %.1f times the reply)", name, qPrintable(kind),
        outcome, double(clock.elapsed()) / 1000.0, static_cast<long long>(before),
        static_cast<long long>(peak), static_cast<long long>(peak - before), double(peak - before) * 1024.0 / double(bytes));
    if (h) std::printf("; the window's longest answer %lld ms", static_cast<long long>(longestAnswer));
    std::printf("\n");
    if (!read || (!readable && !ended)) std::printf("%s\n%s\n", qPrintable(api.Output().right(2000)), console.right(3000).constData());
    std::fflush(stdout);
    p.kill();
    p.waitForFinished(10000);
}


// Whether the program stored the end of a good run (LastRun under its registry key).
bool RunStored(const QString& key)
{
    TRegistry reg(HKEY_CURRENT_USER);
    return reg.OpenKeyReadOnly(key) && reg.ValueExists(QStringLiteral("LastRun"));
}

// A collection of one title whose document (with its personal data) is about Bytes long: a
// movie on a disc folder (M:\Movies\Big) with a cast of as many members as it takes.
QByteArray LargeTitleFixture(qint64 bytes)
{
    const QByteArray head = "<Title IsBoxSetParent=\"False\"><ID>6f1c2a40-0000-4000-8000-0000000000b1</ID><LocalTitle>Big Cast</LocalTitle>"
                            "<OriginalTitle>Big Cast</OriginalTitle><Type>DVD</Type><MediaType>Movie</MediaType>"
                            "<ProductionYear>2001</ProductionYear><RunningTime>120</RunningTime><Persons>";
    const QByteArray tail = "</Persons><Genres><Genre>Drama</Genre></Genres><Watched>False</Watched><Discs><Disc><Name>Disc 1</Name>"
                            "<LocationSideA>M:\\Movies\\Big</LocationSideA><LocationTypeSideA>1</LocationTypeSideA>"
                            "<TitlesSideA><Title Number=\"1\" MainMovie=\"True\"/></TitlesSideA></Disc></Discs></Title>"
                            "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"M:\\Movies\\Big\"/></DiscLocations></PersonalData>";
    QByteArray cast;
    cast.reserve(bytes);
    for (qint64 n = 0; qint64(head.size() + cast.size() + tail.size()) + 120 < bytes; ++n) {
        const QByteArray k = QByteArray::number(n).rightJustified(7, '0');
        cast += "<Person Type=\"1\"><Name>Actor " + k + "</Name><Role>Part " + k + "</Role></Person>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\">"
           "<Credentials apiKey=\"test-api-key\"/>"
           "<DiscTitle id=\"6f1c2a40-0000-4000-8000-0000000000b1\" localTitle=\"Big Cast\" worksAsTVSeries=\"False\" "
           "recordChanged=\"3/14/2026 8:15:00 PM\" personalDataChanged=\"3/14/2026 8:15:00 PM\">" +
        head + cast + tail + "</DiscTitle></FakeMyMovies>\n";
}

// One run of a program over the large title: its peak memory, how long the run took, for the
// exporter its window's longest answer and the size of the title file it wrote.
void RunDetail(bool exporter, qint64 bytes)
{
    const char* name = exporter ? "exporter, window offscreen" : "controller, no display";
    TestProgramDir dir;
    ScopedRuntimeDir runtime;
    dir.write(QStringLiteral("PathMap.ini"), ("M:\\=" + dir.file(QStringLiteral("media"))).toUtf8() + "\n");
    QDir().mkpath(dir.file(QStringLiteral("media/Movies/Big")));
    GeneratedCollection::WriteFixture(dir, LargeTitleFixture(bytes));
    FakeMyMoviesProgram api;
    if (!api.Start({QStringLiteral("--fixture"), dir.file(QStringLiteral("api/collection.xml"))})) {
        std::printf("%s: the fake API did not start\n", name);
        return;
    }
    // The reply as the program gets it.
    const tHttpGetResult sample = BlockingHttpGet(QStringLiteral("http://127.0.0.1:%1/?command=GetTitleAndPersonalData&ID=6f1c2a40-0000-4000-8000-0000000000b1&APIKey=test-api-key").arg(api.port), 10000, 60000);
    const qint64 replyBytes = sample.Body.size();
    const QString base = exporter ? cTGXEBaseRegPath : cQHBBaseRegPath;
    QProcess p;
    HWND h = 0;
    qint64 before = 0;
    if (!StartMeasured(p, dir, runtime, api, exporter, true, name, h, before)) return;
    QElapsedTimer clock;
    clock.start();
    qint64 longestAnswer = 0;
    const bool ended = WaitUntil(
        [&] {
            p.readAllStandardOutput();
            if (h) {
                QElapsedTimer a;
                a.start();
                DescribeProgWindow(h);
                longestAnswer = std::max(longestAnswer, a.elapsed());
            }
            return RunStored(base) || p.state() == QProcess::NotRunning;
        },
        200, 600000);
    const qint64 peak = StatusKiB(p.processId(), "VmHWM:");
    const bool ran = ended && p.state() != QProcess::NotRunning;
    std::printf("%-28s reply %5.2f MiB %s after %6.1f s: resident %lld KiB before, peak %lld KiB (+%lld KiB, %.1f times the reply)", name,
        double(replyBytes) / 1048576.0, ran ? "run ended" : "RUN DID NOT END", double(clock.elapsed()) / 1000.0, static_cast<long long>(before),
        static_cast<long long>(peak), static_cast<long long>(peak - before), double(peak - before) * 1024.0 / double(std::max<qint64>(replyBytes, 1)));
    if (h) {
        std::printf("; the window's longest answer %lld ms", static_cast<long long>(longestAnswer));
        const QFileInfo file(dir.file(QStringLiteral("media/Movies/Big/mmTitle.xml")));
        std::printf("; title file %s", file.exists() ? qPrintable(QString::number(double(file.size()) / 1048576.0, 'f', 2) + QStringLiteral(" MiB")) : "not written");
    }
    std::printf("\n");
    if (!ran) std::printf("%s\n", qPrintable(api.Output().right(2000)));
    std::fflush(stdout);
    p.kill();
    p.waitForFinished(10000);
}

} // namespace

int main(int argc, char** argv)
{
    qint64 mib = 12;
    std::vector<qint64> detail;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mib") == 0) mib = std::clamp<qint64>(std::atoll(argv[i + 1]), 0, 31);
        if (std::strcmp(argv[i], "--detail-mib") == 0) detail.push_back(std::clamp<qint64>(std::atoll(argv[i + 1]), 1, 31));
    }
    if (detail.empty()) detail = {4, 12};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (mib > 0) {
        for (const char* kind : {"oversized", "cutlist", "typedlist"}) {
            std::printf("== a %lld MiB title list from the API (%s), load average %.2f\n", static_cast<long long>(mib), kind, LoadAverage());
            Run(false, mib << 20, QString::fromLatin1(kind));
            Run(true, mib << 20, QString::fromLatin1(kind));
        }
    }
    for (const qint64 m : detail) {
        // (a reply of "4 MiB" stays just under its cap of 4 MiB)
        const qint64 bytes = (m << 20) - 4096;
        std::printf("== a %lld MiB title document from the API, load average %.2f\n", static_cast<long long>(m), LoadAverage());
        RunDetail(false, bytes);
        RunDetail(true, bytes);
    }
    return 0;
}
