// The real TGX program on an X session of its own (Xvfb with openbox), keys pressed as a
// keyboard's (XTest): a keyboard's Play/Pause key pauses the music and lets it go on; Back from
// the song list after the queue ran out leaves the music screens instead of an empty now-playing
// screen; a start for a mode while TGX runs behind another window brings it forward in that mode.
#include <gtest/gtest.h>
#include "tests/support/AudioFixtures.h"
#include "tests/support/OneTrackAlbums.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/XSession.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/shell/TGX_Program.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QDir>
#include <QProcess>

namespace {

constexpr quint32 kXF86AudioPlay = 0x1008ff14, kReturn = 0xff0d, kBackSpace = 0xff08, kUp = 0xff52;

struct XSessionRun : TgxProgramRun
{
    explicit XSessionRun(const XSession& x)
    {
        env.insert("DISPLAY", x.Environment().value("DISPLAY"));
        env.remove("QT_QPA_PLATFORM");
        env.insert("TGX_AUDIO_OUTPUT", "null");
    }
};

QString RowOf(HWND window)
{
    const QString text = QString::fromUtf8(DescribeProgWindow(window));
    const qsizetype at = text.indexOf("\nRow\t");
    return at < 0 ? QString() : text.mid(at + 5).section('\n', 0, 0);
}

// The now-playing time label: "0:12 / 10:00".
QString PlayTime(HWND window) { return DescribeControls(window).value("MusicNP_Label_Time").Text; }

// The time label stays as it is for two seconds.
bool TimeStands(HWND window)
{
    const QString first = PlayTime(window);
    SleepMs(2000);
    return !first.isEmpty() && PlayTime(window) == first;
}

} // namespace

TEST(TGXProgramXSessionKeys, PlayPauseKeyPausesTheMusicAndLetsItGoOn)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    XSessionRun run(x);
    tOneTrackAlbums albums;
    albums.Artist = [](int) { return QStringLiteral("Alder"); };
    const QString music = WriteOneTrackAlbums(run.dir, albums);
    run.WriteConfig("[Music Folders]\r\nMusicFolder_1=" + music.toUtf8() + "\r\n\r\n");
    const HWND window = StartInMusicMenu(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PlayFirstAlbum(run, window)) << run.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle().startsWith("TGX v"); }, 50, 30000)) << x.ActiveTitle().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !TimeStands(window); }, 50, 30000)) << "the song does not play";

    // The keyboard's Play/Pause key (X key code 172, the keysym XF86AudioPlay) pauses ...
    ASSERT_TRUE(x.Press(kXF86AudioPlay));
    EXPECT_TRUE(WaitUntil([&] { return TimeStands(window); }, 50, 30000)) << PlayTime(window).toStdString();
    KeepScreenshot(x.Grab(), "xkeys-play-pause-paused");
    // ... and the same key lets it go on.
    ASSERT_TRUE(x.Press(kXF86AudioPlay));
    EXPECT_TRUE(WaitUntil([&] { return !TimeStands(window); }, 50, 30000)) << PlayTime(window).toStdString();
    EXPECT_TRUE(run.Stop(window));
}

// One song of three seconds plays; the song list is opened and the song ends there (the queue
// ran out, the music stopped); Back leaves the music screens for the album's panel.
TEST(TGXProgramXSessionKeys, BackFromTheSongListAfterTheQueueEndedLeavesTheMusicScreens)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    XSessionRun run(x);
    const QString music = run.dir.file("Music/");
    tAlbums db;
    tMusic m;
    m.ID = "7000";
    m.Album = "Short Album";
    m.AlbumArtist = {"Alder"};
    m.Location = music + "7000/";
    QDir().mkpath(m.Location);
    m.AlbumGenres = m.AlbumMappedGenres = {"Rock"};
    tTracks tr;
    tr.Title = "Short Song";
    tr.Artist = m.AlbumArtist;
    tr.Genres = tr.MappedGenres = m.AlbumGenres;
    tr.PlayTime = 3;
    tr.Location = m.Location + "01 Short Song.wav";
    AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, 3000);
    m.Tracks = {tr};
    m.PlayTime = 3;
    db.Albums = {m};
    db.TrackCount = 1;
    run.dir.write("TGX_MusicDB.bin", TGX_MusicDB::EncodeMusicDB(db));
    run.dir.write("AlbumCache/7000_Folder.jpg", NumberedCoverJpeg(0, 300, 120));
    run.WriteConfig("[Music Folders]\r\nMusicFolder_1=" + music.toUtf8() + "\r\n\r\n");
    const HWND window = StartInMusicMenu(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PlayFirstAlbum(run, window)) << run.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return RowOf(window) == "RowMusicNowPlaying"; }, 50, 30000)) << RowOf(window).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle().startsWith("TGX v"); }, 50, 30000));
    // "view song list"
    ASSERT_TRUE(x.Press(kUp));
    ASSERT_TRUE(x.Press(kReturn));
    ASSERT_TRUE(WaitUntil([&] { return RowOf(window) == "RowMusicSongList"; }, 50, 30000)) << RowOf(window).toStdString();
    // The song ends: the song list stays, its live time goes.
    ASSERT_TRUE(WaitUntil([&] { return !DescribeControls(window).value("Label_CurrTime").Shown; }, 50, 30000));
    KeepScreenshot(SettledScreen(window), "xkeys-song-list-after-the-queue");
    ASSERT_TRUE(x.Press(kBackSpace));
    EXPECT_TRUE(WaitUntil([&] { return RowOf(window) == "RowMusicAlbumDetails"; }, 50, 30000)) << RowOf(window).toStdString();
    const QImage after = SettledScreen(window);
    KeepScreenshot(after, "xkeys-back-after-the-queue");
    const auto c = DescribeControls(window);
    EXPECT_FALSE(c.value("MusicSL_Image_LabelsBox").Shown && c.value("MusicSL_Image_LabelsBox").Opacity > 0.5);
    EXPECT_TRUE(run.Stop(window));
}

// The remote's Movie and Music buttons with another window in front start TGX with -Movie or
// -Music: the running TGX comes to the front in that mode, and the second start ends.
TEST(TGXProgramXSessionKeys, AStartForAModeBringsTheRunningProgramForwardInThatMode)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    XSessionRun run(x);
    ASSERT_TRUE(run.GenerateLibrary(4));
    tOneTrackAlbums albums;
    albums.Artist = [](int) { return QStringLiteral("Alder"); };
    const QString music = WriteOneTrackAlbums(run.dir, albums);
    run.WriteConfig(TgxProgramRun::LibraryConfig() + "[Music Folders]\r\nMusicFolder_1=" + music.toUtf8() + "\r\n\r\n");
    ASSERT_TRUE(run.Start());
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return run.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << run.AllLogs().toStdString();
    SettledScreen(window);
    ASSERT_FALSE(RowOf(window).startsWith("RowMusic")) << RowOf(window).toStdString();

    // Another program's window in front.
    QProcess other;
    other.setProcessEnvironment(x.Environment());
    other.start(BuildTreeFile("tools/xkey-client/xkey-client"), {"Terminal"});
    ASSERT_TRUE(other.waitForReadyRead(30000));
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle() == "Terminal"; }, 50, 30000)) << x.ActiveTitle().toStdString();

    QProcess second;
    second.setProcessEnvironment(run.env);
    second.start(BuildTreeFile("programs/TGX"), {"-Music"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return x.ActiveTitle().startsWith("TGX v"); }, 50, 30000)) << x.ActiveTitle().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return RowOf(window).startsWith("RowMusic"); }, 50, 30000)) << RowOf(window).toStdString();
    KeepScreenshot(x.Grab(), "xkeys-second-start-music");

    // And back with -Movie.
    other.write("focus\n");
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle() == "Terminal"; }, 50, 30000)) << x.ActiveTitle().toStdString();
    second.start(BuildTreeFile("programs/TGX"), {"-Movie"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_TRUE(WaitUntil([&] { return x.ActiveTitle().startsWith("TGX v"); }, 50, 30000)) << x.ActiveTitle().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !RowOf(window).startsWith("RowMusic"); }, 50, 30000)) << RowOf(window).toStdString();
    other.closeWriteChannel();
    other.waitForFinished(5000);
    EXPECT_TRUE(run.Stop(window));
}
