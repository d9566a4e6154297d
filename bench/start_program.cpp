// A start and a first import on the user's clock: the real TGX on an X server of its own
// (Xvfb, 1920 x 1080 unless --screen says otherwise) over a generated library of 10,000 titles
// (tools/fakelibrary, as bench/import.sh makes it), timed from the program's start, the moment
// just before its execve, against `find` over the same tree in the same run:
//   - the first import: a fresh program folder with the library's folder and the automatic
//     scan, until the library is saved (TGX_MovieDB.bin in place) and until the sync's
//     snapshot is committed (TGX_SmartSync.bin in place);
//   - the second start of the same folder, nothing changed: until the first frame that shows
//     the wall. Frames are seen through DAMAGE on the root window; at each frame a few rows of
//     the screen are read, and the frame that shows the wall is the first whose rows are those
//     of the screen at rest once the start is over (the smart sync's snapshot committed and no
//     frame for a second). Also the first frame of all, and the snapshot's commit.
// With --reference=BUILD_DIR every run also times that build's TGX and program files (the
// previous main, say) the same way, in turns with this build's. Medians per build, of the
// times and of each run's ratio to its own find; the load average with every run.
// --frames=DIR keeps the screen of each frame of the second starts (a look at what a start
// shows). --session-bus gives the programs a desktop session's message bus (a dbus-daemon of
// the benchmark's own), as a user's session has one: without it the toolkit's accessibility
// bridge waits at every start for the message bus library's attempt to start a bus.
//
//   bench_start_program [--runs=N] [--titles=N] [--screen=WxH] [--reference=BUILD_DIR] [--frames=DIR] [--session-bus]
#include "bench/ProcStats.h"
#include "bench/XFrames.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

struct tBuild
{
    QString Name;
    QString Program;      // the TGX executable
    QString ProgramFiles; // the folder its program files are copied from
};

// What one start of the program gave, in ms from its execve (-1: not seen).
struct tStart
{
    double SavedLibrary = -1; // TGX_MovieDB.bin in place
    double Snapshot = -1;     // TGX_SmartSync.bin in place
    double FirstFrame = -1;   // the first frame of all
    double WallFrame = -1;    // the first frame that shows the wall
};

// The time just before the program's execve, written by the child of the fork.
double* ExecStamp()
{
    static double* stamp = static_cast<double*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    return stamp;
}

double Median(std::vector<double> v)
{
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double FindMs(const QString& tree)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    const double t0 = xframes::NowMs();
    find.start(QStringLiteral("find"), {tree});
    if (!find.waitForFinished(120000))
        return -1;
    return xframes::NowMs() - t0;
}

// The rows of the screen read at each frame: three lines across the middle of the screen,
// below the top bar, where the wall's covers are.
struct tRows
{
    int Width = 0;
    std::vector<int> Y;
};

std::vector<uint32_t> ReadRows(xframes::tScreenWatch& x, const tRows& rows)
{
    std::vector<uint32_t> all;
    for (int y : rows.Y) {
        const std::vector<uint32_t> line = x.Grab(0, y, rows.Width, 1);
        all.insert(all.end(), line.begin(), line.end());
    }
    return all;
}

// Share of the pixels that differ by more than a little in any channel.
double Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint32_t p = a[i], q = b[i];
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 24) {
                ++differ;
                break;
            }
    }
    return double(differ) / double(a.size());
}

// A program folder of Build over the library (M:\Movies\ mapped to Movies), with the
// automatic scan and no log.
void Prepare(TgxProgramRun& run, const tBuild& build, const QString& movies)
{
    if (!build.ProgramFiles.isEmpty())
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), build.ProgramFiles + QStringLiteral("/."), run.dir.path()});
    run.program = build.Program;
    run.dir.write(QStringLiteral("PathMap.ini"), ("M:\\Movies=" + movies + "\n").toUtf8());
    run.WriteConfig(TgxProgramRun::LibraryConfig(), "");
}

// Starts the program of Run and follows it: its files through inotify, its frames through
// X. Until the snapshot is committed and, with Wall, the screen rested; the times from the
// execve.
tStart FollowStart(TgxProgramRun& run, xframes::tScreenWatch& x, const tRows& rows, bool wall, const QString& frames, const QString& label)
{
    tStart s;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, QFile::encodeName(run.dir.path()).constData(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    struct tSeen
    {
        double At;
        std::vector<uint32_t> Rows;
        QImage Screen;
    };
    std::vector<tSeen> seen;
    // (what the program before left on the screen has settled)
    x.WaitForRest(300, 5000);
    const size_t framesBefore = x.Frames().size();
    x.OnFrame = [&](double) {
        for (;;) {
            std::vector<uint32_t> r = ReadRows(x, rows);
            QImage screen;
            if (!frames.isEmpty()) {
                const std::vector<uint32_t> all = x.Grab(0, 0, rows.Width, rows.Y.back() * 4 / 3);
                screen = QImage(reinterpret_cast<const uchar*>(all.data()), rows.Width, int(all.size()) / rows.Width, QImage::Format_RGB32).copy();
            }
            if (!x.FramePending()) {
                seen.push_back({x.Frames().back(), std::move(r), std::move(screen)});
                return;
            }
        }
    };
    *ExecStamp() = -1;
    run.tgx.setChildProcessModifier([] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        *ExecStamp() = t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    });
    if (!run.Start()) {
        std::printf("TGX did not start\n");
        x.OnFrame = nullptr;
        ::close(watch);
        return s;
    }
    const double deadline = xframes::NowMs() + 180000;
    char buffer[4096] __attribute__((aligned(8)));
    // (the library is saved before the snapshot is committed; a second start saves no library)
    while (s.Snapshot < 0 && xframes::NowMs() < deadline && run.tgx.state() != QProcess::NotRunning) {
        x.Watch(std::min(deadline, xframes::NowMs() + 100), watch);
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            const double at = xframes::NowMs();
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                const QByteArray name(e->len ? e->name : "");
                if (name == "TGX_MovieDB.bin" && s.SavedLibrary < 0)
                    s.SavedLibrary = at;
                else if (name == "TGX_SmartSync.bin" && (e->mask & (IN_MOVED_TO | IN_CREATE)) && s.Snapshot < 0)
                    s.Snapshot = at;
                p += sizeof(inotify_event) + e->len;
            }
        }
    }
    ::close(watch);
    if (wall)
        x.WaitForRest(1000, 30000);
    x.OnFrame = nullptr;
    const double exec = *ExecStamp();
    auto fromExec = [exec](double t) { return t < 0 || exec < 0 ? -1 : t - exec; };
    s.SavedLibrary = fromExec(s.SavedLibrary);
    s.Snapshot = fromExec(s.Snapshot);
    if (x.Frames().size() > framesBefore)
        s.FirstFrame = fromExec(x.Frames()[framesBefore]);
    if (wall && !seen.empty()) {
        const std::vector<uint32_t> rest = ReadRows(x, rows);
        for (const tSeen& f : seen)
            if (Difference(f.Rows, rest) < 0.03) {
                s.WallFrame = fromExec(f.At);
                break;
            }
        if (!frames.isEmpty()) {
            QDir().mkpath(frames);
            for (const tSeen& f : seen)
                f.Screen.scaled(f.Screen.width() / 3, f.Screen.height() / 3).save(frames + QStringLiteral("/%1-%2ms.png").arg(label).arg(int(fromExec(f.At)), 5, 10, QLatin1Char('0')));
        }
    }
    return s;
}

// Closes the program of Run.
void StopProgram(TgxProgramRun& run)
{
    const HWND window = run.Window(60000);
    if (!window || !run.Stop(window)) {
        run.tgx.kill();
        run.tgx.waitForFinished(10000);
    }
}

// A build's figures over the runs, each with the run's find.
struct tFigures
{
    std::vector<double> saved, snapshot, wall, first, second, finds;
};

// The median time and the median of the runs' ratios to their find.
void PrintRatio(const char* what, const std::vector<double>& ms, const std::vector<double>& finds)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ms.size() && i < finds.size(); ++i)
        if (ms[i] >= 0 && finds[i] > 0)
            ratios.push_back(ms[i] / finds[i]);
    std::printf("  %-46s %6.0f ms  %5.2fx find\n", what, Median(ms), Median(ratios));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3, titles = 10000;
    bool withSessionBus = false;
    QString screen = QStringLiteral("1920x1080"), reference, frames;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--titles=", 9) == 0)
            titles = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--screen=", 9) == 0)
            screen = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strncmp(argv[i], "--reference=", 12) == 0)
            reference = QFileInfo(QString::fromLocal8Bit(argv[i] + 12)).absoluteFilePath();
        else if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strcmp(argv[i], "--session-bus") == 0)
            withSessionBus = true;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString buildDir = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath();
    std::vector<tBuild> builds{{QStringLiteral("this build"), buildDir + QStringLiteral("/programs/TGX"), QString()}};
    if (!reference.isEmpty())
        builds.push_back({QStringLiteral("reference"), reference + QStringLiteral("/programs/TGX"), reference + QStringLiteral("/programfiles")});
    for (const tBuild& b : builds)
        if (!QFileInfo(b.Program).isExecutable()) {
            std::printf("no %s\n", qPrintable(b.Program));
            return 1;
        }

    XvfbServer xvfb(screen + QStringLiteral("x24"));
    if (!xvfb.Started()) {
        std::printf("no X server: %s\n", qPrintable(xvfb.Reason()));
        return 1;
    }
    const QByteArray display = xvfb.Display().toUtf8();
    xframes::tScreenWatch x(display.constData());
    if (!x.Ok()) {
        std::printf("the X server has no DAMAGE\n");
        return 1;
    }
    const QStringList size = screen.split(QLatin1Char('x'));
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    const tRows rows{width, {height * 2 / 5, height / 2, height * 3 / 5}};

    TestProgramDir library;
    {
        QProcess gen;
        gen.start(buildDir + QStringLiteral("/tools/fakelibrary/fakelibrary"),
            {QStringLiteral("--out"), library.file(QStringLiteral("lib")), QStringLiteral("--titles"), QString::number(titles)});
        if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
            std::printf("the library was not generated\n");
            return 1;
        }
    }
    const QString movies = library.file(QStringLiteral("lib/Movies"));
    QProcess sessionBus;
    QString busAddress;
    if (withSessionBus) {
        sessionBus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QElapsedTimer waited;
        waited.start();
        while (sessionBus.waitForStarted(10000) && !sessionBus.canReadLine() && waited.elapsed() < 10000)
            sessionBus.waitForReadyRead(1000);
        busAddress = QString::fromUtf8(sessionBus.readLine()).trimmed();
        if (busAddress.isEmpty()) {
            std::printf("no session bus: dbus-daemon gave no address\n");
            return 1;
        }
    }
    std::printf("== a start and a first import on the user's clock (from the execve), Xvfb %s, %d titles, %s, %ld cores, load "
                "average %.2f\n",
        qPrintable(screen), titles, withSessionBus ? "a session bus" : "no session bus", sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::fflush(stdout);

    std::vector<double> finds;
    std::vector<tFigures> figures(builds.size());
    for (int r = 0; r < runs; ++r) {
        const double find = FindMs(movies);
        finds.push_back(find);
        std::printf("run %d (load %.2f): find %.0f ms\n", r + 1, LoadAverage(), find);
        for (size_t k = 0; k < builds.size(); ++k) {
            // in turns: this build first in even runs, the reference first in odd ones
            const size_t b = r % 2 == 0 ? k : builds.size() - 1 - k;
            const tBuild& build = builds[b];
            TgxProgramRun run;
            run.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            run.env.insert(QStringLiteral("DISPLAY"), xvfb.Display());
            if (!busAddress.isEmpty())
                run.env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
            Prepare(run, build, movies);
            const tStart first = FollowStart(run, x, rows, false, QString(), QString());
            StopProgram(run);
            const tStart second = FollowStart(run, x, rows, true, frames, QStringLiteral("run%1-%2").arg(r + 1).arg(b));
            StopProgram(run);
            tFigures& f = figures[b];
            f.saved.push_back(first.SavedLibrary);
            f.snapshot.push_back(first.Snapshot);
            f.wall.push_back(second.WallFrame);
            f.first.push_back(second.FirstFrame);
            f.second.push_back(second.Snapshot);
            f.finds.push_back(find);
            std::printf("  %-10s first import: library saved %.0f ms (%.2fx find), snapshot committed %.0f ms; second start: "
                        "first frame %.0f ms, the wall %.0f ms (%.2fx find), snapshot committed %.0f ms\n",
                qPrintable(build.Name), first.SavedLibrary, first.SavedLibrary / find, first.Snapshot, second.FirstFrame,
                second.WallFrame, second.WallFrame / find, second.Snapshot);
            std::fflush(stdout);
        }
    }
    std::printf("medians over %d runs, of the times and of each run's ratio to its find (load now %.2f): find %.0f ms\n", runs,
        LoadAverage(), Median(finds));
    for (size_t b = 0; b < builds.size(); ++b) {
        const tFigures& f = figures[b];
        std::printf("%s:\n", qPrintable(builds[b].Name));
        PrintRatio("first import, from exec to the saved library", f.saved, f.finds);
        PrintRatio("first import, from exec to the snapshot", f.snapshot, f.finds);
        PrintRatio("second start, from exec to its first frame", f.first, f.finds);
        PrintRatio("second start, from exec to the wall's frame", f.wall, f.finds);
        PrintRatio("second start, from exec to the snapshot", f.second, f.finds);
    }
    if (withSessionBus) {
        sessionBus.terminate();
        if (!sessionBus.waitForFinished(5000))
            sessionBus.kill();
        sessionBus.waitForFinished(5000);
    }
    return 0;
}
