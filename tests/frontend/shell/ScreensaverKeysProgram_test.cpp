// The real TGX on an X session of its own after a real play in the real mpv, left without a key
// across the fan-art screensaver's delay (six seconds here) on the played title's details and on
// the wall, with keys pressed as a keyboard's (XTest) at several moments: before the delay ends,
// while the screensaver starts (its first picture fading in) and once it shows. Each press either
// does its job (Enter on "play" plays, Back leaves the details, Up and Down move between the wall
// and the icon bar) or ends a screensaver that the screen showed whole the moment the key went,
// never neither; the screensaver is gone after every press. The screen the moment each key went
// and the screensaver are kept as screenshots (screensaver-keys-*.png).
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealPlayerRun.h"
#include "tests/support/XSession.h"

#include "frontend/shell/TGX_Program.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <cmath>

namespace {

constexpr quint32 kReturn = 0xff0d, kBackSpace = 0xff08, kUp = 0xff52, kDown = 0xff54;
constexpr int kDelaySeconds = 6;

// How far two pictures of one size are apart: the mean difference of their pixels' colour
// channels (0 to 255), over every fourth pixel of every fourth row.
double Distance(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 255;
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            n += 3;
        }
    return n ? sum / n : 0;
}

enum class tMoment {
    Before,   // half the delay after the last key or play: no screensaver yet
    Starting, // the screensaver is on, its first picture not yet wholly in
    Shown     // its first picture wholly in
};

const char* MomentName(tMoment m)
{
    return m == tMoment::Before ? "before" : m == tMoment::Starting ? "starting"
                                                                    : "shown";
}

struct ScreensaverKeysRun : RealPlayerRun
{
    HWND window = 0;
    QImage saver; // the screensaver wholly on screen (one title: always its fan art)
    QImage plain; // the screen of the current press without the screensaver
    QStringList faults;
    int actedWhileStarting = 0, wokeWhenShown = 0;

    explicit ScreensaverKeysRun(const XSession& session)
        : RealPlayerRun(session, false)
    {
        WriteConfig(LibraryConfig() + "[Display Settings]\r\nScreensaverEnabled=True\r\nScreensaverDelay=" +
            QByteArray::number(kDelaySeconds) + "\r\nScreensaverInterval=600\r\nScreensaverTitles=True\r\n\r\n");
    }

    tDescribedControl Saver() const { return DescribeControls(window).value("ImageScreenSaver1"); }
    QString Row() const
    {
        const QString text = QString::fromUtf8(DescribeProgWindow(window));
        const qsizetype at = text.indexOf("\nRow\t");
        return at < 0 ? QString() : text.mid(at + 5).section('\n', 0, 0);
    }
    bool Idle() const { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }
    int Plays() const { return PlayLog().count("*** BEGIN OF PLAYCLICK DEBUG LOG ***"); }
    int Returns() const { return PlayLog().count("Processing Movie Return"); }

    // Waits for the moment, presses the key as the screen stands then, and judges what the
    // key did: Acted tells whether the key did its job (looked at once the key has been taken).
    // True when it acted.
    bool PressAt(const QString& where, tMoment when, quint32 key, const std::function<bool()>& acted)
    {
        const QString name = QStringLiteral("screensaver-keys-%1-%2").arg(where, MomentName(when));
        if (when == tMoment::Before) {
            SleepMs(kDelaySeconds * 1000 / 2); // the rest the screens take before it (half the delay)
        } else {
            const bool due = WaitUntil(
                [&] {
                    const tDescribedControl s = Saver();
                    return s.Shown && (when == tMoment::Shown ? s.Opacity >= 1 : s.Opacity < 0.5);
                },
                10, 60000);
            if (!due) {
                faults << name + ": the screensaver did not come";
                return false;
            }
        }
        const QImage shot = x.GrabThenPress(key);
        KeepScreenshot(shot, name);
        // The key has been taken once it ended the screensaver (and the key guard is free), or
        // once it did its job.
        const bool taken = WaitUntil([&] { return acted() || (!Saver().Shown && Idle()); }, 20, 60000);
        const bool didIt = acted();
        const double fromSaver = Distance(shot, saver), saverFromPlain = Distance(plain, saver);
        // Not done, the key may only have ended a screensaver the screen showed whole.
        const bool showedWhole = fromSaver < 0.2 * saverFromPlain;
        if (!taken)
            faults << name + ": the key was not taken";
        else if (!didIt && !showedWhole)
            faults << QStringLiteral("%1: the key did nothing while the screen showed no screensaver (distance %2 from it, "
                                     "%3 without it)")
                          .arg(name)
                          .arg(fromSaver, 0, 'f', 1)
                          .arg(saverFromPlain, 0, 'f', 1);
        if (taken && Saver().Shown)
            faults << name + ": the screensaver stayed";
        if (didIt && when == tMoment::Starting)
            ++actedWhileStarting;
        if (!didIt && when == tMoment::Shown)
            ++wokeWhenShown;
        return didIt;
    }

    // A play that Enter started: mpv is told to end once it plays, and TGX takes the screen back.
    bool BackFromPlay(int returnsBefore)
    {
        const tMpvWatch mpv = WatchMpv(Socket(), 90000, [](QLocalSocket& control) {
            control.write("{\"command\":[\"quit\"]}\n");
            control.flush();
        });
        return mpv.connected && WaitUntil([&] { return Returns() > returnsBefore; }, 50, 60000) && InFront(&plain);
    }
};

} // namespace

TEST(TGXProgramScreensaverKeys, EveryPressAroundTheScreensaverDelayActsOrEndsAScreensaverOnScreen)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    ScreensaverKeysRun run(x);
    ASSERT_TRUE(run.ready);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitUntil([&] { return run.FileSize("TGX_MovieDB.bin") > 0; }, 50, 90000)) << run.AllLogs().toStdString();
    run.window = run.Window();
    ASSERT_NE(run.window, 0u);

    // Left alone on the wall, the screensaver comes: its picture wholly on screen.
    ASSERT_TRUE(WaitUntil([&] { return run.Saver().Shown && run.Saver().Opacity >= 1; }, 50, 90000)) << run.AllLogs().toStdString();
    ASSERT_TRUE(run.InFront(&run.saver));
    KeepScreenshot(run.saver, "screensaver-keys-saver");
    // A key only ends it.
    ASSERT_TRUE(x.Press(kDown));
    ASSERT_TRUE(WaitUntil([&] { return !run.Saver().Shown && run.Idle(); }, 20, 60000));
    ASSERT_TRUE(run.InFront(&run.plain));
    ASSERT_EQ(run.Row(), "RowA");

    // The title's details, and a real play of its clip through to its end.
    ASSERT_TRUE(run.PressAt("wall-to-details", tMoment::Before, kReturn, [&] { return run.Row() == "RowFanArt"; }));
    ASSERT_TRUE(run.InFront(&run.plain));
    const int returns = run.Returns();
    ASSERT_TRUE(x.Press(kReturn));
    const tMpvWatch mpv = WatchMpv(run.Socket(), 90000, {});
    ASSERT_TRUE(mpv.connected) << run.AllLogs().toStdString();
    EXPECT_TRUE(mpv.endOfFile);
    ASSERT_TRUE(WaitUntil([&] { return run.Returns() > returns; }, 50, 60000)) << run.PlayLog().toStdString();
    ASSERT_TRUE(run.InFront(&run.plain));
    KeepScreenshot(run.plain, "screensaver-keys-details-after-the-play");

    // On the details: Enter on "play" before the delay, while the screensaver starts, once it
    // shows; each play is ended early and TGX takes the screen back.
    for (const tMoment when : {tMoment::Before, tMoment::Starting, tMoment::Shown}) {
        const int plays = run.Plays(), back = run.Returns();
        if (run.PressAt("details", when, kReturn, [&] { return run.Plays() > plays; })) {
            ASSERT_TRUE(run.BackFromPlay(back)) << run.PlayLog().toStdString();
        }
        ASSERT_EQ(run.Row(), "RowFanArt");
    }
    // Back to the wall, then Up and Down between the wall and the icon bar at the same moments.
    ASSERT_TRUE(run.InFront(&run.plain));
    EXPECT_TRUE(run.PressAt("details-back", tMoment::Before, kBackSpace, [&] { return run.Row() == "RowA"; }));
    ASSERT_EQ(run.Row(), "RowA");
    for (const tMoment when : {tMoment::Before, tMoment::Starting, tMoment::Shown, tMoment::Starting}) {
        ASSERT_TRUE(run.InFront(&run.plain));
        const QString from = run.Row();
        run.PressAt("wall-" + from, when, from == "RowTop" ? kDown : kUp, [&] { return run.Row() != from; });
    }
    EXPECT_TRUE(run.faults.isEmpty()) << run.faults.join('\n').toStdString();
    // The moments were met: keys while the screensaver started did their job, keys once it
    // showed only ended it.
    EXPECT_GE(run.actedWhileStarting, 2);
    EXPECT_GE(run.wokeWhenShown, 2);
    EXPECT_TRUE(run.Stop(run.window));
}
