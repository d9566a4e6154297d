// The real TGX program in music mode with the null audio output and a short idle delay: with
// the song paused on the now-playing screen the window is not painted at all; when the cover
// wall comes over the paused song it creeps on, and the window is painted at most once per
// screen pixel the wall moves, not once per media tick.
#include <gtest/gtest.h>

#include "tests/support/OneTrackAlbums.h"
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>

namespace {

// The idle delay of the screensaver, in seconds.
constexpr int kIdleDelay = 10;

struct ScreenSaverProgram : TgxProgramRun
{
    ScreenSaverProgram()
    {
        env.insert("TGX_AUDIO_OUTPUT", "null");
        const QString music = WriteOneTrackAlbums(dir, {4, [](int) { return QStringLiteral("Alder & Birch"); }});
        WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n[Display Settings]\r\nCDRows=3\r\nMusicScreensaverDelay=" +
            QByteArray::number(kIdleDelay) + "\r\n\r\n[Music Folders]\r\nMusicFolder_1=" + music.toUtf8() + "\r\n\r\n");
    }
};

// A line "Name<TAB>value" of the window's description.
QString DescribedValue(HWND window, const QByteArray& name)
{
    for (const QByteArray& line : DescribeProgWindow(window).split('\n'))
        if (line.startsWith(name + '\t'))
            return QString::fromUtf8(line.mid(name.size() + 1));
    return {};
}

int Paints(HWND window) { return DescribedValue(window, "Paints").toInt(); }

// The seconds played of a time label "m:ss / m:ss" (-1 when it reads otherwise).
int SecondsPlayed(const QString& label)
{
    const QString played = label.section(QStringLiteral(" / "), 0, 0);
    bool minutesOk = false, secondsOk = false;
    const int minutes = played.section(QLatin1Char(':'), 0, 0).toInt(&minutesOk);
    const int seconds = played.section(QLatin1Char(':'), 1, 1).toInt(&secondsOk);
    return minutesOk && secondsOk && label.contains(QStringLiteral(" / ")) ? minutes * 60 + seconds : -1;
}

} // namespace

TEST(TGXProgramMusicScreenSaver, PausedTheWindowIsPaintedOnlyWhereTheWallMoves)
{
    ScreenSaverProgram run;
    const HWND window = StartInMusicMenu(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PlayFirstAlbum(run, window)) << run.AllLogs().toStdString();
    auto controls = [&] { return DescribeControls(window); };
    auto time = [&] { return controls().value("MusicNP_Label_Time").Text; };
    // The song plays: its time has moved on (a loaded machine may show it first past 0:01).
    ASSERT_TRUE(WaitUntil([&] { return SecondsPlayed(time()) >= 1; }, 50, 20000)) << time().toStdString();

    // Pause on the now-playing screen; the key also restarts the idle delay.
    ASSERT_TRUE(WaitUntil([&] { return DescribedValue(window, "KeyBusy") == "0"; }, 20, 20000));
    QElapsedTimer sincePause;
    sincePause.start();
    PostKeyToProgWindow(window, vk::VK_PAUSE);
    ASSERT_TRUE(WaitUntil([&] { return DescribedValue(window, "KeyBusy") == "0" && controls().value("MusicNP_Label_Time").Shown; }, 20, 20000));
    const QString pausedAt = time();
    SleepMs(1500); // the pause's own changes drawn
    ASSERT_EQ(time(), pausedAt) << "paused";

    // Paused, no screensaver yet: nothing changes, so nothing is painted. Only the clock at the
    // top changes, at the turn of a minute (a moment late on a loaded machine): a stretch that
    // may hold a turn is measured again, which the idle delay leaves room for.
    int quiet0 = 0, quiet1 = 0;
    for (int stretch = 0; stretch < 2; ++stretch) {
        const QDateTime from = QDateTime::currentDateTime().addMSecs(-1500);
        const QString clockFrom = controls().value("LabelClock").Text;
        quiet0 = Paints(window);
        SleepMs(3000);
        quiet1 = Paints(window);
        if (controls().value("LabelClock").Text == clockFrom && QDateTime::currentDateTime().time().minute() == from.time().minute())
            break;
    }
    const auto still = controls();
    ASSERT_LT(sincePause.elapsed(), (kIdleDelay - 1) * 1000) << "measured before the screensaver could start";
    ASSERT_TRUE(Near(still.value("MusicNowPlayingCover").X, 490)) << "still the now-playing screen";
    EXPECT_EQ(quiet1 - quiet0, 0) << "paints of a paused, still screen";
    EXPECT_EQ(time(), pausedAt);

    // The wall comes over the paused song after the idle delay and keeps creeping down.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            if (!d.value("MSSCovers_Box").Shown || !Near(d.value("MusicNowPlayingCover").X, 1055))
                return false;
            for (int i = 0; i < 96; ++i)
                if (d.value(QStringLiteral("MSSCover_%1").arg(i)).Opacity < 0.999)
                    return false;
            return true;
        },
        100, 60000))
        << run.AllLogs().toStdString();
    SleepMs(500);
    const double y0 = controls().value("MSSCovers_Box").Y;
    const int p0 = Paints(window);
    QElapsedTimer clock;
    clock.start();
    SleepMs(5000);
    const int p1 = Paints(window);
    const double y1 = controls().value("MSSCovers_Box").Y;
    const double ticks = clock.elapsed() / 163.0;
    KeepScreenshot(GrabWindowImage(window), "music-screensaver-paused");
    std::printf("[ figure ] paused under the wall: %d paints while the wall moved %.1f pixels over about %.0f media ticks\n", p1 - p0,
        y1 - y0, ticks);
    EXPECT_GT(y1 - y0, 2) << "the wall creeps on while the song is paused";
    // One paint per whole pixel the wall moved (a row of covers recycled may add one).
    EXPECT_LE(p1 - p0, std::ceil(y1 - y0) + 2) << "not a paint per media tick";
    EXPECT_EQ(time(), pausedAt);

    EXPECT_TRUE(run.Stop(window));
}
