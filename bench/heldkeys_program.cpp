// Held keys as a person at the screen sees them: the real TGX program on an X server of its own
// (Xvfb, 1920 x 1080 unless --screen says otherwise), keys pressed through XTest, frames seen through DAMAGE on the root
// window. A stored library of 10,000 titles: a collection of 3,600 (a title list of that
// length), a TV series of 600 episode titles (the series list), covers from 100 folders; then
// the program again in music mode over 400 albums of 60 artists with their covers, the first
// album of 200 songs: the album carousel (albums and artists views) and the album screen's
// song list.
// For each list, and for the trivial X client that only refills its window on a key (the floor
// of the method):
//   - single presses, each once the screen rested (400 ms without a frame): key to the first frame, and to the last;
//   - three bursts of presses at 30 Hz (a held key): the time from the last press to the last
//     frame of the screen's reaction (frames less than 250 ms apart).
//   - resident memory (VmRSS) for each list: at rest in the list before its keys, right after
//     its bursts (once the program handled every key) and after a rest, against the first (and
//     the program's at rest on the wall before any key beside it); a rest is 3 s without a frame,
//     longer than the program waits before it lets go of what a browse left behind;
//   - single presses after such a rest (the program let go of what it could meanwhile): key to
//     the first frame, and to the last.
// The load average is printed with the figures.
//
//   bench_heldkeys_program [--singles=N] [--rested=N] [--presses=N] [--screen=WxH] [--only=list,series,wall,music,reference]
//   bench_heldkeys_program --reference-window DISPLAY     (the reference client itself)
#include "bench/CollectionLibrary.h"
#include "bench/MusicBrowseLibrary.h"
#include "bench/ProcStats.h"
#include "bench/XFrames.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/XvfbServer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

constexpr xcb_keysym_t kRight = 0xff53, kLeft = 0xff51, kUp = 0xff52, kDown = 0xff54;
constexpr double kGap = 250; // frames closer than this belong to one reaction

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct tFigures
{
    std::vector<double> first, last, stops;
    std::vector<int> bursts;
};

// Single presses of Key, each once the screen rested for RestMs.
void Singles(xframes::tScreenWatch& x, xcb_keysym_t key, int n, tFigures& f, double RestMs = 400, double RestBoundMs = 10000)
{
    for (int i = 0; i < n; ++i) {
        x.WaitForRest(RestMs, RestBoundMs);
        const double at = x.Press(key);
        x.WaitForRest(kGap + 50, 10000);
        const double first = x.FirstFrameAfter(at);
        if (first < 0)
            continue;
        f.first.push_back(first - at);
        f.last.push_back(x.LastFrameOfRun(at, kGap) - at);
    }
}

// Three bursts of N presses of Key at 30 Hz. After a burst the screen must rest and, where
// the program can say so (Done), the program have no key left: a program that is behind draws
// nothing for a while and then the keys it still had. The stop is the last frame of the run
// of frames that follows the last press, however late the run's first frame came.
void Bursts(xframes::tScreenWatch& x, xcb_keysym_t key, int n, tFigures& f, const std::function<bool()>& done = {})
{
    for (int b = 0; b < 3; ++b) {
        x.WaitForRest(400, 20000);
        const double start = xframes::NowMs();
        double last = 0;
        for (int i = 0; i < n; ++i) {
            x.Watch(start + i * 1000.0 / 30);
            last = x.Press(key);
        }
        x.WaitForRest(kGap + 50, 60000);
        for (int i = 0; done && i < 600 && !done(); ++i)
            x.WaitForRest(kGap + 50, 60000);
        const double first = x.FirstFrameAfter(last);
        if (qEnvironmentVariableIsSet("BENCH_FRAME_TIMES")) {
            // the frames of the burst and after it, in ms from the last press
            std::printf("  frames:");
            for (double t : x.Frames())
                if (t >= start)
                    std::printf(" %.0f", t - last);
            std::printf("\n");
        }
        f.stops.push_back(first < 0 ? -1 : x.LastFrameOfRun(first, kGap) - last);
        f.bursts.push_back(n);
    }
}

void Print(const char* what, const tFigures& f)
{
    std::printf("%-34s single key: first frame median %6.1f ms (min %.1f, max %.1f), last frame median %6.1f ms;  held 30 Hz:",
        what, Median(f.first), f.first.empty() ? -1 : *std::min_element(f.first.begin(), f.first.end()),
        f.first.empty() ? -1 : *std::max_element(f.first.begin(), f.first.end()), Median(f.last));
    for (double s : f.stops)
        std::printf(" %.0f", s);
    std::printf(" ms after the last press (load %.2f)\n", LoadAverage());
    std::fflush(stdout);
}

QString Selected(HWND window) { return DescribeControls(window).value(QStringLiteral("LabelTitle")).Text; }
QString ListAt(HWND window)
{
    const auto c = DescribeControls(window);
    return c.value(QStringLiteral("ActorCrewDetail_Label_Title")).Text + QStringLiteral(" #") +
        c.value(QStringLiteral("ActorCrewDetail_Label_TitleNum")).Text + QStringLiteral(" ") +
        c.value(QStringLiteral("ActorCrewDetail_Label_TotalTitles")).Text;
}

// What counts as rest: no frame for this long, longer than the program waits after the last key
// before it lets go of what a browse left behind.
constexpr double kRestMs = 3000;

// Resident memory of the program once the screen rested.
double RestedMiB(xframes::tScreenWatch& x, qint64 pid)
{
    x.WaitForRest(kRestMs, 30000);
    return ResidentMiB(pid);
}

// Resident memory of the program right after a list's bursts and after a rest, against its
// memory at rest in the list before the keys (Before) and at rest on the wall before any key
// (Start).
void PrintMemory(xframes::tScreenWatch& x, const char* what, qint64 pid, double start, double before)
{
    const double justAfter = ResidentMiB(pid);
    const double after = RestedMiB(x, pid);
    std::printf("%-34s memory: at rest before the browse %.1f MiB, right after the browse %.1f MiB (%.0f %%), after the browse and a rest "
                "%.1f MiB (%.0f %%; the program at rest on the wall before any key %.1f MiB: %.0f %%)\n",
        what, before, justAfter, before > 0 ? justAfter / before * 100 : 0.0, after, before > 0 ? after / before * 100 : 0.0, start,
        start > 0 ? after / start * 100 : 0.0);
    std::fflush(stdout);
}

// Single presses of Key, each after a rest: the first key after the program let go of what the
// browse left behind.
void RestedSingles(xframes::tScreenWatch& x, const char* what, xcb_keysym_t key, int n)
{
    tFigures f;
    Singles(x, key, n, f, kRestMs, 30000);
    std::printf("%-34s first key after a rest: first frame median %6.1f ms (min %.1f, max %.1f), last frame median %6.1f ms (load %.2f)\n",
        what, Median(f.first), f.first.empty() ? -1 : *std::min_element(f.first.begin(), f.first.end()),
        f.first.empty() ? -1 : *std::max_element(f.first.begin(), f.first.end()), Median(f.last), LoadAverage());
    std::fflush(stdout);
}

bool Idle(HWND window) { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }

// Posts a key through the window endpoint and waits until it was handled.
void Post(HWND window, int key)
{
    PostKeyToProgWindow(window, key);
    SleepMs(50);
    WaitUntil([&] { return Idle(window); }, 20, 30000);
}

// The music lists in a second run of the program, in music mode: the album screen's song list
// of the first album, the carousel of the albums view, then of the artists view.
bool HeldKeysInMusic(xframes::tScreenWatch& x, const QString& display, int singles, int rested, int presses)
{
    TgxProgramRun run;
    run.env.insert("QT_QPA_PLATFORM", "xcb");
    run.env.insert("DISPLAY", display);
    run.env.insert("TGX_AUDIO_OUTPUT", "null");
    WriteMusicBrowseLibrary(run, {});
    if (!run.Start({"-Music"})) {
        std::printf("TGX did not start in music mode\n");
        return false;
    }
    const HWND window = run.Window();
    auto controls = [&] { return DescribeControls(window); };
    if (!window || !WaitUntil([&] { return controls().value(QStringLiteral("MusicMenu_Label_1_Albums")).Shown; }, 50, 120000)) {
        std::printf("no music menu\n%s\n", qPrintable(run.AllLogs()));
        return false;
    }
    x.PointerTo(100, 100);
    SleepMs(3000);
    x.WaitForRest(1000, 30000);
    const qint64 pid = run.tgx.processId();
    const double rest = RestedMiB(x, pid);
    // into the covers, the first album's screen
    Post(window, vk::VK_DOWN);
    Post(window, vk::VK_RETURN);
    SleepMs(500);
    const double songsBefore = RestedMiB(x, pid);
    std::printf("(album screen: %s, %s)\n", qPrintable(controls().value(QStringLiteral("MusicAlbum_Label_AlbumName")).Text),
        qPrintable(controls().value(QStringLiteral("MusicAlbum_Label_AlbumDetails")).Text));
    {
        tFigures f;
        Singles(x, kDown, singles, f);
        Bursts(x, kDown, presses, f, [&] { return Idle(window); });
        Print("album screen's 200 songs, Down", f);
        tFigures u;
        Bursts(x, kUp, presses, u, [&] { return Idle(window); });
        Print("album screen's 200 songs, Up", u);
        PrintMemory(x, "album screen's 200 songs", pid, rest, songsBefore);
        RestedSingles(x, "album screen's 200 songs, Down", kDown, rested);
    }
    Post(window, vk::VK_BACK);
    SleepMs(500);
    auto carousel = [&](const char* what) {
        const double before = RestedMiB(x, pid);
        tFigures f;
        Singles(x, kRight, singles, f);
        Bursts(x, kRight, presses, f, [&] { return Idle(window); });
        Print(qPrintable(QStringLiteral("%1, Right").arg(QLatin1String(what))), f);
        tFigures b;
        Bursts(x, kLeft, presses, b, [&] { return Idle(window); });
        Print(qPrintable(QStringLiteral("%1, Left").arg(QLatin1String(what))), b);
        PrintMemory(x, what, pid, rest, before);
        RestedSingles(x, qPrintable(QStringLiteral("%1, Right").arg(QLatin1String(what))), kRight, rested);
    };
    carousel("album carousel of 400 (albums)");
    // up to the menu, one view on: artists, down into the covers
    Post(window, vk::VK_UP);
    Post(window, vk::VK_RIGHT);
    SleepMs(500);
    Post(window, vk::VK_DOWN);
    SleepMs(500);
    std::printf("(music view: %s)\n", qPrintable(controls().value(QStringLiteral("MusicMenu_Label_2_Artists")).Text));
    carousel("album carousel by 60 artists");
    run.Stop(window);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--reference-window") == 0)
        return xframes::RunReferenceWindow(argv[2]);
    int singles = 10, rested = 3, presses = 30;
    QString only = QStringLiteral("wall,list,series,music,reference");
    QString screen = QStringLiteral("1920x1080");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--singles=", 10) == 0)
            singles = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--rested=", 9) == 0)
            rested = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--presses=", 10) == 0)
            presses = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--screen=", 9) == 0)
            screen = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromLocal8Bit(argv[i] + 7);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    XvfbServer xvfb(screen + QStringLiteral("x24"));
    if (!xvfb.Started()) {
        std::printf("no X server: %s\n", qPrintable(xvfb.Reason()));
        return 1;
    }
    const QByteArray display = xvfb.Display().toUtf8();
    xframes::tScreenWatch x(display.constData());
    if (!x.Ok()) {
        std::printf("the X server has no DAMAGE or XTEST\n");
        return 1;
    }

    const int titles = 10000, list = 3600, episodes = 600;
    TgxProgramRun run;
    run.env.insert("QT_QPA_PLATFORM", "xcb");
    run.env.insert("DISPLAY", xvfb.Display());
    run.env.insert("TGX_AUDIO_OUTPUT", "null");
    if (qEnvironmentVariableIsSet("TGX_PAINT_PROFILE"))
        run.env.insert("TGX_PAINT_PROFILE", qEnvironmentVariable("TGX_PAINT_PROFILE"));
    WriteCollectionLibrary(run, titles, list, episodes);
    if (!run.Start()) {
        std::printf("TGX did not start\n");
        return 1;
    }
    const HWND window = run.Window();
    const QString shown = QStringLiteral("| %1").arg(titles - list - episodes);
    if (!window || !WaitUntil([&] { return DescribeControls(window).value(QStringLiteral("LabelTotalTitles")).Text == shown; }, 50, 120000)) {
        std::printf("no wall of %d titles (%s)\n%s\n", titles - list - episodes,
            qPrintable(DescribeControls(window).value(QStringLiteral("LabelTotalTitles")).Text), qPrintable(run.AllLogs()));
        return 1;
    }
    x.PointerTo(100, 100);
    SleepMs(3000);
    x.WaitForRest(1000, 30000);
    const qint64 pid = run.tgx.processId();
    const double rest = RestedMiB(x, pid);
    std::printf("== held keys on an X screen (Xvfb %s), real program: %d titles, %d singles, bursts of %d presses at 30 Hz, "
                "%ld cores, load average %.2f\n",
        qPrintable(screen), titles, singles, presses, sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::fflush(stdout);

    if (only.contains(QLatin1String("list"))) {
        // The program starts on the first title, the collection.
        Post(window, vk::VK_RETURN);
        std::printf("(title list: %s)\n", qPrintable(ListAt(window)));
        const double before = RestedMiB(x, pid);
        tFigures f;
        Singles(x, kDown, singles, f);
        Bursts(x, kDown, presses, f, [&] { return Idle(window); });
        Print("title list of 3,600, Down", f);
        std::printf("(title list: %s)\n", qPrintable(ListAt(window)));
        tFigures u;
        Bursts(x, kUp, presses, u, [&] { return Idle(window); });
        Print("title list of 3,600, Up", u);
        PrintMemory(x, "title list of 3,600", pid, rest, before);
        RestedSingles(x, "title list of 3,600, Down", kDown, rested);
        Post(window, vk::VK_BACK);
    }
    if (only.contains(QLatin1String("series"))) {
        // The series is the second title, below the collection.
        Post(window, vk::VK_DOWN);
        std::printf("(wall at %s)\n", qPrintable(Selected(window)));
        Post(window, vk::VK_RETURN);
        std::printf("(series list: %s)\n", qPrintable(ListAt(window)));
        const double before = RestedMiB(x, pid);
        tFigures f;
        Singles(x, kDown, singles, f);
        Bursts(x, kDown, presses, f, [&] { return Idle(window); });
        Print("series list of 600, Down", f);
        tFigures u;
        Bursts(x, kUp, presses, u, [&] { return Idle(window); });
        Print("series list of 600, Up", u);
        PrintMemory(x, "series list of 600", pid, rest, before);
        RestedSingles(x, "series list of 600, Down", kDown, rested);
        Post(window, vk::VK_BACK);
    }
    if (only.contains(QLatin1String("wall"))) {
        std::printf("(wall at %s)\n", qPrintable(Selected(window)));
        const double before = RestedMiB(x, pid);
        tFigures f;
        Singles(x, kRight, singles, f);
        Bursts(x, kRight, presses, f, [&] { return Idle(window); });
        Print("wall, Right", f);
        tFigures b;
        Bursts(x, kLeft, presses, b, [&] { return Idle(window); });
        Print("wall, Left", b);
        PrintMemory(x, "wall", pid, rest, before);
        RestedSingles(x, "wall, Right", kRight, rested);
        std::printf("(wall at %s)\n", qPrintable(Selected(window)));
    }
    run.Stop(window);
    if (only.contains(QLatin1String("music")) && !HeldKeysInMusic(x, xvfb.Display(), singles, rested, presses))
        return 1;
    if (only.contains(QLatin1String("reference"))) {
        QProcess ref;
        ref.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reference-window"), xvfb.Display()});
        ref.waitForStarted(5000);
        SleepMs(1000);
        x.WaitForRest(500, 10000);
        tFigures f;
        Singles(x, kDown, singles, f);
        Bursts(x, kDown, presses, f);
        Print("trivial X client (reference)", f);
        ref.kill();
        ref.waitForFinished(5000);
    }
    std::printf("load average at the end %.2f\n", LoadAverage());
    return 0;
}
