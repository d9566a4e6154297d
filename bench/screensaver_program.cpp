// The music screensaver's CPU in the real TGX program (offscreen, null audio output) over 40
// albums with covers in the album-art cache, the first one a single song of ten minutes.
// One run, four phases, each the whole process's CPU and its wake-ups (threads that slept and
// were woken, all threads together) over the same stretch of time:
//   - playing on the now-playing screen, no screensaver (the reference);
//   - playing under the cover wall (it comes 15 s after the play);
//   - paused on the now-playing screen, no screensaver (the reference);
//   - paused under the cover wall (it comes after the idle delay).
// Screenshots of the wall playing and paused are kept when --shots=DIR is given. With
// --screen=WxH the program draws on an X server of its own (Xvfb) of that size, as on a
// television, instead of offscreen. With --reference=BUILD_DIR each round also runs that
// build's TGX and program files (the previous main, say) the same way, in turns with this
// build's; --rounds=N runs N rounds. The load average is printed with every run.
//
//   bench_screensaver_program [--seconds=N] [--shots=DIR] [--screen=WxH] [--reference=BUILD_DIR] [--rounds=N]
//       (default 10 s a phase, one round)
#include "bench/ProcStats.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/OneTrackAlbums.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Share of a core the process used over Seconds (waiting in short sleeps, not asking the
// program anything meanwhile), and its wake-ups a second (threads that slept and were woken).
struct tShare
{
    double Core = -1, Wakeups = -1;
};
tShare CoreShare(qint64 pid, int Seconds, const char* Phase)
{
    std::printf("phase: %s\n", Phase);
    std::fflush(stdout);
    QElapsedTimer t;
    const double c0 = ProcessCpu(pid);
    const qint64 w0 = ProcessWakeups(pid);
    t.start();
    while (t.elapsed() < Seconds * 1000)
        SleepMs(50);
    const double s = t.elapsed() / 1000.0;
    return {(ProcessCpu(pid) - c0) / s * 100, (ProcessWakeups(pid) - w0) / s};
}

bool Near(double a, double b) { return std::abs(a - b) < 1.5; }

struct tShares
{
    tShare PlayingPlain, PlayingWall, PausedPlain, PausedWall;
    QString WallFrom, WallTo;
};

// The four phases of one run of the program of Build (empty: this build's), with its own X
// server when Screen is given.
bool RunPhases(const QString& build, const QString& screen, int seconds, const QString& shots, tShares& out)
{
    std::unique_ptr<XvfbServer> xvfb;
    TgxProgramRun run;
    run.env.insert("TGX_AUDIO_OUTPUT", "null");
    if (!build.isEmpty()) {
        run.program = build + QStringLiteral("/programs/TGX");
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), build + QStringLiteral("/programfiles/."), run.dir.path()});
    }
    if (!screen.isEmpty()) {
        xvfb = std::make_unique<XvfbServer>(screen + QStringLiteral("x24"));
        if (!xvfb->Started()) {
            std::printf("no X server: %s\n", qPrintable(xvfb->Reason()));
            return false;
        }
        run.env.insert("QT_QPA_PLATFORM", "xcb");
        run.env.insert("DISPLAY", xvfb->Display());
    } else {
        // A 1920 x 1080 screen: the scene drawn at its own size.
        run.dir.write(QStringLiteral("screen.json"), R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})");
        run.env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + run.dir.file(QStringLiteral("screen.json")));
    }
    const QString music =
        WriteOneTrackAlbums(run.dir, {40, [](int n) { return QStringLiteral("Artist %1").arg(n % 7); }, 30, 500, 160});
    // The idle delay lets each reference phase end before the wall comes.
    const int idleDelay = seconds + 8;
    run.WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n[Display Settings]\r\nCDRows=3\r\nMusicScreensaverDelay=" +
        QByteArray::number(idleDelay) + "\r\n\r\n[Music Folders]\r\nMusicFolder_1=" + music.toUtf8() + "\r\n\r\n");

    const HWND window = StartInMusicMenu(run);
    if (!window || !PlayFirstAlbum(run, window)) {
        std::printf("the album did not play\n%s\n", qPrintable(run.AllLogs()));
        return false;
    }
    const qint64 pid = run.tgx.processId();
    auto controls = [&] { return DescribeControls(window); };
    // The wall built: every cover faded in and, while the song plays, the panel too.
    auto wallBuilt = [&](bool playing) {
        const auto d = controls();
        if (!d.value(QStringLiteral("MSSCovers_Box")).Shown || !Near(d.value(QStringLiteral("MusicNowPlayingCover")).X, 1055))
            return false;
        for (int i = 0; i < 96; ++i)
            if (d.value(QStringLiteral("MSSCover_%1").arg(i)).Opacity < 0.999)
                return false;
        return !playing || d.value(QStringLiteral("MusicNowPlayingLabelsBox")).Opacity > 0.99;
    };
    auto keep = [&](const char* name) {
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            GrabWindowImage(window).save(shots + QStringLiteral("/%1.png").arg(QLatin1String(name)));
        }
    };
    std::printf("%s (load average %.2f)\n", build.isEmpty() ? "this build" : qPrintable(QStringLiteral("reference ") + build), LoadAverage());
    std::fflush(stdout);

    // Playing, no screensaver: the 15 s after the play leave room for a phase of up to 12 s.
    SleepMs(1000);
    out.PlayingPlain = CoreShare(pid, std::min(seconds, 12), "playing");
    if (!WaitUntil([&] { return wallBuilt(true); }, 100, 60000)) {
        std::printf("the wall did not come while playing\n");
        return false;
    }
    SleepMs(1000);
    keep("wall-playing");
    out.PlayingWall = CoreShare(pid, seconds, "playing, wall");

    // Pause: the first key ends the wall, the second pauses.
    PostKeyToProgWindow(window, vk::VK_PAUSE);
    WaitUntil([&] { return Near(controls().value(QStringLiteral("MusicNowPlayingCover")).X, 490); }, 50, 20000);
    WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 20000);
    PostKeyToProgWindow(window, vk::VK_PAUSE);
    SleepMs(2000);
    const QString pausedAt = controls().value(QStringLiteral("MusicNP_Label_Time")).Text;
    out.PausedPlain = CoreShare(pid, seconds, "paused");
    if (controls().value(QStringLiteral("MusicNP_Label_Time")).Text != pausedAt)
        std::printf("(the song did not pause: %s)\n", qPrintable(controls().value(QStringLiteral("MusicNP_Label_Time")).Text));
    if (!WaitUntil([&] { return wallBuilt(false); }, 100, 90000)) {
        std::printf("the wall did not come while paused\n");
        return false;
    }
    SleepMs(1000);
    keep("wall-paused");
    out.WallFrom = QString::number(controls().value(QStringLiteral("MSSCovers_Box")).Y);
    out.PausedWall = CoreShare(pid, seconds, "paused, wall");
    out.WallTo = QString::number(controls().value(QStringLiteral("MSSCovers_Box")).Y);
    run.Stop(window);
    return true;
}

void Print(const char* name, const tShares& s)
{
    std::printf("%s:\n", name);
    const auto line = [](const char* what, const tShare& phase, const tShare& without) {
        std::printf("  %-28s %5.2f %% of a core, %5.1f wake-ups a second", what, phase.Core, phase.Wakeups);
        if (without.Core >= 0)
            std::printf("  (%.1fx the screen without it)", without.Core > 0 ? phase.Core / without.Core : 0.0);
    };
    line("playing, now-playing screen:", s.PlayingPlain, {});
    std::printf("\n");
    line("playing, cover wall:", s.PlayingWall, s.PlayingPlain);
    std::printf("\n");
    line("paused, now-playing screen:", s.PausedPlain, {});
    std::printf("\n");
    line("paused, cover wall:", s.PausedWall, s.PausedPlain);
    std::printf("; wall Y %s -> %s\n", qPrintable(s.WallFrom), qPrintable(s.WallTo));
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 10, rounds = 1;
    QString shots, screen, reference;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--shots=", 8) == 0)
            shots = QString::fromLocal8Bit(argv[i] + 8);
        else if (std::strncmp(argv[i], "--screen=", 9) == 0)
            screen = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strncmp(argv[i], "--reference=", 12) == 0)
            reference = QFileInfo(QString::fromLocal8Bit(argv[i] + 12)).absoluteFilePath();
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("== music screensaver, real program (%s): %d s a phase, %d round(s), %ld cores, load average %.2f\n",
        screen.isEmpty() ? "offscreen 1920x1080" : qPrintable(QStringLiteral("Xvfb ") + screen), seconds, rounds,
        sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::fflush(stdout);
    QStringList builds{QString()};
    if (!reference.isEmpty())
        builds.append(reference);
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < builds.size(); ++k) {
            // in turns: this build first in even rounds, the reference first in odd ones
            const QString build = builds[r % 2 == 0 ? k : builds.size() - 1 - k];
            tShares s;
            if (!RunPhases(build, screen, seconds, r == 0 && build.isEmpty() ? shots : QString(), s))
                return 1;
            Print(qPrintable(QStringLiteral("round %1, %2").arg(r + 1).arg(build.isEmpty() ? QStringLiteral("this build") : QStringLiteral("reference"))), s);
            std::fflush(stdout);
        }
    }
    std::printf("load average at the end %.2f\n", LoadAverage());
    return 0;
}
