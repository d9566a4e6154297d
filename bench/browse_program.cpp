// A held key and memory in the real TGX program (offscreen) over a stored library of 10,000
// titles, one of them a collection of 3,600 (a title list of that length), covers from 100
// picture folders. In one run:
//   - the wall (the reference): a 30 Hz burst of 200 Right presses, then the time from the
//     last press until the program is at rest (no key pending, the screen's controls still);
//   - the collection's title list: the same with 200 Down presses;
//   - resident memory (VmRSS) at rest on the wall before any key, and back on the wall after the
//     browse (the two bursts, then the rest of the list walked to its end): as soon as the
//     program has handled its keys, and after it rested.
// The program draws offscreen at 1920 x 1080, or with --screen=WxH on an X server of its own
// (Xvfb) at that size.
//
//   bench_browse_program [--titles=N] [--list=N] [--presses=N] [--screen=WxH]     (default 10000, 3600, 200)
#include "bench/CollectionLibrary.h"
#include "bench/ProcStats.h"
#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/XvfbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The window's description without the clock (a minute may turn meanwhile).
QByteArray Still(HWND window)
{
    QByteArray d = DescribeProgWindow(window);
    const qsizetype clock = d.indexOf("\nLabelClock\t");
    if (clock >= 0)
        d.remove(clock, d.indexOf('\n', clock + 1) - clock);
    return d;
}

// Milliseconds from now until the program has no key pending and its controls stay the same
// for 300 ms (the time of the first look that saw it so); -1 after a minute.
double MsToRest(HWND window)
{
    QElapsedTimer t;
    t.start();
    QByteArray last;
    double since = -1;
    while (t.elapsed() < 60000) {
        const double now = t.nsecsElapsed() / 1e6;
        const QByteArray d = Still(window);
        if (!d.startsWith("KeyBusy\t0\n") || d != last) {
            since = d.startsWith("KeyBusy\t0\n") ? now : -1;
            last = d;
        } else if (since >= 0 && now - since >= 300) {
            return since;
        }
        SleepMs(5);
    }
    return -1;
}

// Presses at Hz; the milliseconds from the last press to rest.
double Burst(HWND window, int key, int presses, int hz)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < presses; ++i) {
        while (t.nsecsElapsed() < qint64(i) * 1000000000 / hz)
            SleepMs(1);
        PostKeyToProgWindow(window, key);
    }
    return MsToRest(window);
}

QString Selected(HWND window) { return DescribeControls(window).value(QStringLiteral("LabelTitle")).Text; }

// The title list's focused title and its number.
QString ListAt(HWND window)
{
    const auto c = DescribeControls(window);
    return c.value(QStringLiteral("ActorCrewDetail_Label_Title")).Text + QStringLiteral(" #") +
        c.value(QStringLiteral("ActorCrewDetail_Label_TitleNum")).Text;
}

} // namespace

int main(int argc, char** argv)
{
    int titles = 10000, list = 3600, presses = 200;
    QString screen;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--titles=", 9) == 0)
            titles = std::max(10, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--list=", 7) == 0)
            list = std::max(2, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--presses=", 10) == 0)
            presses = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--screen=", 9) == 0)
            screen = QString::fromLocal8Bit(argv[i] + 9);
    }
    list = std::min(list, titles - 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TgxProgramRun run;
    std::unique_ptr<XvfbServer> xvfb;
    if (!screen.isEmpty()) {
        xvfb = std::make_unique<XvfbServer>(screen + QStringLiteral("x24"));
        if (!xvfb->Started()) {
            std::printf("no X server: %s\n", qPrintable(xvfb->Reason()));
            return 1;
        }
        run.env.insert("QT_QPA_PLATFORM", "xcb");
        run.env.insert("DISPLAY", xvfb->Display());
    }
    WriteCollectionLibrary(run, titles, list);
    if (!run.Start()) {
        std::printf("TGX did not start\n");
        return 1;
    }
    const HWND window = run.Window();
    const QString shown = QStringLiteral("| %1").arg(titles - list);
    if (!window || !WaitUntil([&] { return DescribeControls(window).value(QStringLiteral("LabelTotalTitles")).Text == shown; }, 50, 120000)) {
        std::printf("no wall of %d titles (%s)\n%s\n", titles - list,
            qPrintable(DescribeControls(window).value(QStringLiteral("LabelTotalTitles")).Text), qPrintable(run.AllLogs()));
        return 1;
    }
    const qint64 pid = run.tgx.processId();
    MsToRest(window);
    SleepMs(3000);
    const double rest = ResidentMiB(pid);
    std::printf("== held keys and memory, real program (%s): %d titles, a list of %d, %d presses at 30 Hz, %ld cores, load average %.2f\n",
        screen.isEmpty() ? "offscreen" : qPrintable(QStringLiteral("Xvfb ") + screen), titles, list, presses, sysconf(_SC_NPROCESSORS_ONLN),
        LoadAverage());

    const double wall = Burst(window, vk::VK_RIGHT, presses, 30);
    const QString onWall = Selected(window);
    // Back to the collection (the first title) and into its list.
    for (int i = 0; i < 3 && Selected(window) != QStringLiteral("A Collection"); ++i) {
        PostKeyToProgWindow(window, vk::VK_HOME);
        MsToRest(window);
    }
    if (Selected(window) != QStringLiteral("A Collection")) {
        Burst(window, vk::VK_LEFT, presses, 30);
    }
    PostKeyToProgWindow(window, vk::VK_RETURN);
    MsToRest(window);
    const QString first = ListAt(window);
    const double down = Burst(window, vk::VK_DOWN, presses, 30);
    const QString after = ListAt(window);
    // The rest of the list, faster than a person would.
    Burst(window, vk::VK_DOWN, list - presses, 60);
    const QString end = ListAt(window);
    PostKeyToProgWindow(window, vk::VK_BACK);
    MsToRest(window);
    const double justAfter = ResidentMiB(pid);
    SleepMs(3000);
    const double browsed = ResidentMiB(pid);

    std::printf("wall, %d Right at 30 Hz: last press to rest %.0f ms (at %s)\n", presses, wall, qPrintable(onWall));
    std::printf("list of %d, %d Down at 30 Hz: last press to rest %.0f ms (%s -> %s; at the end %s)\n", list, presses, down,
        qPrintable(first), qPrintable(after), qPrintable(end));
    std::printf("resident memory: at rest %.1f MiB, right after the browse %.1f MiB (%.0f %%), after the browse and a rest %.1f MiB (%.0f %% of "
                "rest, target within 120 %%)\n",
        rest, justAfter, rest > 0 ? justAfter / rest * 100 : 0.0, browsed, rest > 0 ? browsed / rest * 100 : 0.0);
    std::printf("load average at the end %.2f\n", LoadAverage());
    run.Stop(window);
    return 0;
}
