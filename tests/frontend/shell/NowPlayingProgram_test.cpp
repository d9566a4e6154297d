// The real TGX program in music mode with the null audio output: an album started from its
// panel opens the now-playing screen, the cover wall comes 15 s after the play, a key ends it,
// the song list pages by seven with its
// live row and edit line, and a saved playlist appears in the playlist view.
#include <gtest/gtest.h>

#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramRun.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace {

struct NowPlayingProgram : TgxProgramRun
{
    QString musicDir;
    NowPlayingProgram()
    {
        env.insert("TGX_AUDIO_OUTPUT", "null");
        musicDir = dir.file("Music/");
        tAlbums db;
        for (int n = 0; n < 3; ++n) {
            tMusic m;
            m.ID = QString::number(7000 + n);
            m.Album = QStringLiteral("Album %1").arg(n, 2, 10, QChar('0'));
            m.AlbumArtist = {QStringLiteral("Alder & Birch")};
            m.Location = musicDir + m.ID + "/";
            QDir().mkpath(m.Location);
            m.AlbumGenres = m.AlbumMappedGenres = {QStringLiteral("Rock")};
            const int tracks = n == 0 ? 9 : 1;
            for (int t = 0; t < tracks; ++t) {
                tTracks tr;
                tr.Title = QStringLiteral("Track %1").arg(t + 1);
                tr.Artist = m.AlbumArtist;
                tr.Genres = tr.MappedGenres = m.AlbumGenres;
                tr.PlayTime = n == 1 ? 3725 : 30;
                tr.Year = "2001";
                tr.Location = m.Location + QStringLiteral("%1 Track.wav").arg(t + 1, 2, 10, QChar('0'));
                if (n == 1)
                    AudioFixtures::WriteWav(tr.Location, 3725 * 1000, 4000, 1, 8);
                else
                    AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, 30000);
                m.Tracks.append(tr);
                ++db.TrackCount;
            }
            m.PlayTime = tracks * 30;
            db.Albums.append(m);
            dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), NumberedCoverJpeg(n, 300, 120));
            dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), NumberedCoverJpeg(n, 300, 120));
        }
        dir.write("TGX_MusicDB.bin", TGX_MusicDB::EncodeMusicDB(db));
        WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n[Display Settings]\r\nCDRows=3\r\n\r\n"
                    "[Music Folders]\r\nMusicFolder_1=" +
            musicDir.toUtf8() + "\r\n\r\n");
    }
};

bool NPNear(double a, double b) { return std::abs(a - b) < 1.5; }

// The colour NumberedCoverJpeg fills the cover of album N with.
QColor NumberedCoverColour(int n) { return QColor::fromHsv((n * 47) % 360, 190, 110 + (n * 29) % 140); }

// Whether the grab shows COLOUR near the four corners of PLACE (scene pixels of the 1920 x 1080
// scene, which the window shows scaled and centred), inside the cover's frame.
bool ShowsCoverAt(const QImage& shot, const QColor& colour, const QRect& place)
{
    if (shot.isNull())
        return false;
    const double scale = std::min(shot.width() / 1920.0, shot.height() / 1080.0);
    const double x0 = (shot.width() - 1920 * scale) / 2, y0 = (shot.height() - 1080 * scale) / 2;
    const int in = place.width() / 8;
    for (const QPoint p : {place.topLeft() + QPoint(in, in), place.topRight() + QPoint(-in, in),
             place.bottomLeft() + QPoint(in, -in), place.bottomRight() + QPoint(-in, -in)}) {
        const QColor c = shot.pixelColor(int(x0 + p.x() * scale), int(y0 + p.y() * scale));
        if (std::abs(c.red() - colour.red()) > 12 || std::abs(c.green() - colour.green()) > 12 ||
            std::abs(c.blue() - colour.blue()) > 12)
            return false;
    }
    return true;
}

} // namespace

TEST(TGXProgramNowPlaying, PlayWallSongListAndSaveAs)
{
    NowPlayingProgram fx;
    const HWND window = StartInMusicMenu(fx);
    ASSERT_NE(window, 0u);
    auto controls = [&] { return DescribeControls(window); };

    // Into the carousel, Enter on the first album, Enter on "play album now".
    ASSERT_TRUE(PlayFirstAlbum(fx, window));
    // the media timer puts the song's texts up on its first tick
    ASSERT_TRUE(WaitUntil([&] { return controls().value("MusicNP_Label_TrackName").Text == "Track 1"; }, 20, 5000));
    auto c = controls();
    EXPECT_EQ(c.value("MusicNP_Label_TrackName").Text, "Track 1");
    EXPECT_EQ(c.value("MusicNP_Label_Artist").Text, "Alder && Birch");
    EXPECT_EQ(c.value("MusicNP_Label_Album").Text, "Album 00");
    EXPECT_EQ(c.value("MusicNP_Label_ViewSongList").Text, "view song list");
    EXPECT_TRUE(NPNear(c.value("MusicNowPlayingCover").X, 490));
    EXPECT_TRUE(NPNear(c.value("MusicNowPlayingCover").W, 474));
    // The time runs: two seconds or more played of the song's thirty (a slow machine may read
    // the label a second or more after it showed 0:02).
    const QRegularExpression running(QStringLiteral("^0:(\\d\\d) / 0:30"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QRegularExpressionMatch m = running.match(controls().value("MusicNP_Label_Time").Text);
            return m.hasMatch() && m.captured(1).toInt() >= 2;
        },
        50, 10000))
        << controls().value("MusicNP_Label_Time").Text.toStdString();
    KeepScreenshot(GrabWindowImage(window), "now-playing");

    // The song list: seven rows, the live row, then edit mode on the second page.
    PressKey(fx, window, vk::VK_UP);
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "song-list");
    c = controls();
    ASSERT_TRUE(c.value("MusicSL_Image_LabelsBox").Shown) << fx.AllLogs().toStdString();
    EXPECT_EQ(c.value("SongName_0").Text, "Track 1");
    EXPECT_EQ(c.value("SongName_6").Text, "Track 7");
    EXPECT_EQ(c.value("SongTime_1").Text, "0:30");
    EXPECT_TRUE(c.value("Label_CurrTime").Shown);
    EXPECT_TRUE(c.value("Label_CurrTime").Text.startsWith("  /  0:"));
    EXPECT_TRUE(NPNear(c.value("MusicNowPlayingCover").X, 18));
    PressKey(fx, window, vk::VK_RIGHT);
    for (int i = 0; i < 7; ++i)
        PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(SettledScreen(window), "song-list-edit-page-two");
    c = controls();
    EXPECT_EQ(c.value("SongName_0").Text, "Track 8");
    EXPECT_EQ(c.value("SongName_1").Text, "Track 9");
    EXPECT_EQ(c.value("SongName_2").Text, "");
    EXPECT_FALSE(c.value("Label_CurrTime").Shown);
    EXPECT_TRUE(c.value("MusicSL_Label_AlbumArtistInfo").Shown);
    EXPECT_EQ(c.value("MusicSL_Label_AlbumArtistInfo").Text, "ALBUM 00:  Alder && Birch");

    // Save as playlist: the dialog, Save, the file, and its label in the playlist view.
    PressKey(fx, window, vk::VK_LEFT);
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "save-as-playlist");
    c = controls();
    ASSERT_TRUE(c.value("Rectangle_SaveAsPlaylist").Shown);
    EXPECT_EQ(c.value("Playlist_Edit_Filename").Text, "My New Playlist.m3u");
    EXPECT_EQ(c.value("Playlist_Label_SaveInFolder").Text, "Save in Folder:");
    ASSERT_TRUE(ClickProgWindowControl(window, "Playlist_Button_Save"));
    const QString saved = fx.musicDir + "My New Playlist.m3u";
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved) && !controls().value("Rectangle_SaveAsPlaylist").Shown; }, 50, 10000))
        << fx.AllLogs().toStdString();
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("#EXTINF:"), 9);
    KeepScreenshot(SettledScreen(window), "song-list-after-save");

    // Back to now playing, to the album panel behind it, to the albums, up to the menu and
    // over to the playlists.
    for (int i = 0; i < 3; ++i)
        PressKey(fx, window, vk::VK_BACK);
    PressKey(fx, window, vk::VK_UP);
    for (int i = 0; i < 4; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return controls().value("Playlist_0").Shown; }, 50, 20000))
        << fx.AllLogs().toStdString();
    EXPECT_EQ(controls().value("Playlist_0").Text, "My New Playlist");
    KeepScreenshot(SettledScreen(window), "playlists-with-saved");

    // The long song: 1 h 2 min 5 s reads 62:05 on the now-playing screen.
    for (int i = 0; i < 4; ++i)
        PressKey(fx, window, vk::VK_LEFT);
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_EQ(controls().value("MusicAlbum_Label_AlbumName").Text, "Album 01") << fx.AllLogs().toStdString();
    PressKey(fx, window, vk::VK_DOWN);
    PostKeyToProgWindow(window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return controls().value("MusicNP_Label_Time").Text.endsWith(" / 62:05"); }, 50, 20000))
        << controls().value("MusicNP_Label_Time").Text.toStdString();
    KeepScreenshot(GrabWindowImage(window), "now-playing-long-song");
    QElapsedTimer sinceLong;
    sinceLong.start();

    // 15 s after the play the wall builds and the cover rests at its screensaver place.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            return d.value("MSSCovers_Box").Shown && NPNear(d.value("MusicNowPlayingCover").X, 1055) &&
                NPNear(d.value("MusicNowPlayingLabelsBox").Opacity, 1);
        },
        100, 40000))
        << fx.AllLogs().toStdString();
    EXPECT_GE(sinceLong.elapsed(), 12000) << "not before the 15 s after the play";
    c = controls();
    EXPECT_TRUE(NPNear(c.value("MusicNowPlayingCover").W, 610));
    EXPECT_TRUE(NPNear(c.value("MusicNowPlayingCover").Y, 235));
    EXPECT_TRUE(NPNear(c.value("MSSCover_0").Opacity, 1));
    // The wall under the cover scrolls on and never stands still, and the window's picture lags
    // the controls a little: the picture is kept once it shows the album's cover at its place.
    WaitUntil([&] { return ShowsCoverAt(GrabWindowImage(window), NumberedCoverColour(1), QRect(1055, 235, 610, 610)); }, 50, 10000);
    KeepScreenshot(GrabWindowImage(window), "music-screensaver-wall");

    // A key ends it: the cover back on the now-playing screen.
    PostKeyToProgWindow(window, vk::VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return NPNear(controls().value("MusicNowPlayingCover").X, 490); }, 50, 20000));
    ASSERT_TRUE(WaitUntil([&] { return NPNear(controls().value("MusicNP_Image_Labels").Opacity, 1); }, 50, 20000));
    EXPECT_LT(controls().value("MSSCovers_Box").Opacity, 0.05);
    EXPECT_EQ(controls().value("MusicNP_Label_ViewSongList").Text, "view song list") << "the key only ended it";

    EXPECT_TRUE(fx.Stop(window));
}
