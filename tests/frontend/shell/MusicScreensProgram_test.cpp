// The real TGX program in music mode over 40 albums by 6 artists (covers in the album-art
// cache, one genre per album, two spoken-word albums, a first album of nine playable tracks),
// driven by keys and clicks on its window: the menu's wrap, two quick moves, the genre list
// paged to its third column, the category switch, the album panel's pages and the queue.
#include <gtest/gtest.h>

#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTime>
#include <cmath>

namespace {

// A POSIX time zone in which the local time of day is now Local (seconds west of UTC).
QByteArray ZoneWhereItIs(const QTime& Local)
{
    const int day = 24 * 3600;
    const int utc = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000;
    int west = ((utc - Local.msecsSinceStartOfDay() / 1000) % day + day) % day;
    if (west > day / 2)
        west -= day;
    const int a = std::abs(west);
    return QStringLiteral("TGX%1%2:%3:%4")
        .arg(west < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(a / 3600)
        .arg(a / 60 % 60, 2, 10, QChar('0'))
        .arg(a % 60, 2, 10, QChar('0'))
        .toLatin1();
}

struct MusicScreensProgram : TgxProgramRun
{
    MusicScreensProgram()
    {
        env.insert("TGX_AUDIO_OUTPUT", "null");
        // The program's local clock starts at 00:05, where playing an album was once seen to
        // fail: the run shows it plays then as at any other hour.
        env.insert("TZ", ZoneWhereItIs(QTime(0, 5)));
        const struct
        {
            const char* Artist;
            int Albums;
        } groups[] = {{"Alder", 6}, {"Birch", 1}, {"Cedar", 5}, {"Dogwood", 9}, {"Elm", 2}, {"Fir", 17}};
        tAlbums db;
        int n = 0;
        for (const auto& g : groups)
            for (int i = 0; i < g.Albums; ++i, ++n) {
                tMusic m;
                m.ID = QString::number(5000 + n);
                m.Album = QStringLiteral("Album %1").arg(n, 2, 10, QChar('0'));
                m.AlbumArtist = {QString::fromLatin1(g.Artist)};
                m.Location = dir.file(QStringLiteral("Music/%1/").arg(m.ID));
                QDir().mkpath(m.Location);
                const QString genre = n >= 38 ? QStringLiteral("Talk") : QStringLiteral("Genre %1").arg(n, 2, 10, QChar('0'));
                m.AlbumGenres = m.AlbumMappedGenres = {genre};
                m.SpokenWord = n >= 38;
                const int tracks = n == 0 ? 9 : 1;
                for (int t = 0; t < tracks; ++t) {
                    tTracks tr;
                    tr.Title = QStringLiteral("Track %1").arg(t + 1);
                    tr.Artist = m.AlbumArtist;
                    tr.Genres = tr.MappedGenres = m.AlbumGenres;
                    tr.PlayTime = 1;
                    tr.Year = "2001";
                    tr.Location = m.Location + QStringLiteral("%1 Track.wav").arg(t + 1, 2, 10, QChar('0'));
                    if (n == 0)
                        AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, t == 0 ? 120000 : 1000);
                    m.Tracks.append(tr);
                    ++db.TrackCount;
                }
                m.PlayTime = tracks;
                db.Albums.append(m);
                dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), NumberedCoverJpeg(n, 300, 120));
                dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), NumberedCoverJpeg(n, 300, 120));
            }
        dir.write("TGX_MusicDB.bin", TGX_MusicDB::EncodeMusicDB(db));
        // No music screensaver during the run: on a slow machine the pauses between keys can
        // pass its delay, and the key that then wakes the screen is not acted on, so the keys
        // that follow would land one place off.
        WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n[Display Settings]\r\nCDRows=3\r\n"
                    "MusicScreensaverDelay=86400\r\n\r\n");
    }
};

// Whether the running program has a file whose name contains Name mapped.
bool ProgramMaps(const QProcess& tgx, const char* Name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(tgx.processId()));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(Name);
}

} // namespace

TEST(TGXProgramMusicScreens, MenuListsCategoryAndAlbumPanel)
{
    MusicScreensProgram fx;
    const HWND window = StartInMusicMenu(fx);
    ASSERT_NE(window, 0u);
    auto controls = [&] { return DescribeControls(window); };
    KeepScreenshot(SettledScreen(window), "music-menu");
    EXPECT_TRUE(Near(controls().value("MusicMenu_Label_1_Albums").X, 320));
    // Music decoding is loaded when the first song plays, not at start.
    EXPECT_FALSE(ProgramMaps(fx.tgx, "TGX_AudioDecoder.so"));
    EXPECT_FALSE(ProgramMaps(fx.tgx, "libavcodec"));
    // Nor the HTTP client's library, before a request is made.
    EXPECT_FALSE(ProgramMaps(fx.tgx, "libcurl"));

    // Left from albums: album artists slides in from the left; Right wraps back to albums.
    KeepScreenshot(PressKey(fx, window, vk::VK_LEFT), "music-menu-album-artists");
    EXPECT_TRUE(Near(controls().value("MusicMenu_Label_8_AlbumArtists").X, 320));
    KeepScreenshot(PressKey(fx, window, vk::VK_RIGHT), "music-menu-wrapped-to-albums");
    auto c = controls();
    EXPECT_TRUE(Near(c.value("MusicMenu_Label_1_Albums").X, 320));
    EXPECT_GT(c.value("MusicMenu_Label_8_AlbumArtists").X, c.value("MusicMenu_Label_7_Years").X)
        << "labels 7 and 8 went to the right end";
    EXPECT_TRUE(Near(c.value("MusicMenu_Label_2_Artists").X,
        320 + c.value("MusicMenu_Label_1_Albums").W + 90));

    // Two quick Rights play back to back: the genre list.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RIGHT));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RIGHT));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            return Near(d.value("MusicMenu_Label_3_Genres").X, 320) && d.value("MusicGenre_0").Shown;
        },
        50, 20000))
        << controls().value("MusicMenu_Label_3_Genres").X << " " << controls().value("MusicGenre_0").Shown << " "
        << controls().contains("MusicGenre_0") << " " << controls().value("MusicMenu_Label_2_Artists").X;
    KeepScreenshot(SettledScreen(window), "music-genres");
    c = controls();
    EXPECT_EQ(c.value("MusicGenre_0").Text, "Genre 00");
    EXPECT_TRUE(c.contains("MusicGenre_37"));
    EXPECT_FALSE(c.contains("MusicGenre_38")) << "spoken word has its own list";

    // Into the list and two columns on: the third column in view.
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_RIGHT);
    KeepScreenshot(PressKey(fx, window, vk::VK_RIGHT), "music-genres-third-column");
    c = controls();
    EXPECT_TRUE(Near(c.value("MusicGenreLabels_Box").X, -850));
    EXPECT_TRUE(Near(c.value("MusicGenreLabels_Box").Opacity, 1));

    // Up from the first of a column to the menu, Up to the category row, Right: spoken word.
    PressKey(fx, window, vk::VK_UP);
    PressKey(fx, window, vk::VK_UP);
    KeepScreenshot(PressKey(fx, window, vk::VK_RIGHT), "music-category-spoken-word");
    c = controls();
    EXPECT_TRUE(c.value("IconBar_Label_SpokenLibrary").Shown);
    EXPECT_EQ(c.value("MusicGenre_0").Text, "Talk");
    EXPECT_FALSE(c.contains("MusicGenre_1"));
    PressKey(fx, window, vk::VK_LEFT);
    EXPECT_TRUE(controls().contains("MusicGenre_37")) << "the music genres again";

    // Down to the menu, two Lefts to albums, Down into the carousel, Enter on the first album.
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_LEFT);
    PressKey(fx, window, vk::VK_LEFT);
    KeepScreenshot(PressKey(fx, window, vk::VK_DOWN), "music-albums");
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "music-album-panel");
    c = controls();
    ASSERT_TRUE(c.value("Music_Image_AlbumBG").Shown) << fx.AllLogs().toStdString();
    EXPECT_EQ(c.value("MusicAlbum_Label_AlbumName").Text, "Album 00");
    EXPECT_TRUE(c.value("MusicAlbum_Image_Chevron").Shown);
    EXPECT_FALSE(c.value("MusicAlbum_Image_ChevronUp").Shown);
    EXPECT_EQ(c.value("TrackName_7").Text, "Track 8");

    // The down chevron: track 9 alone on the second page; the up chevron back to track 8.
    ASSERT_TRUE(ClickProgWindowControl(window, "MusicAlbum_Image_Chevron"));
    ASSERT_TRUE(WaitUntil([&] { return controls().value("TrackName_8").Text == "Track 9"; }, 20, 10000));
    KeepScreenshot(SettledScreen(window), "music-album-page-two");
    c = controls();
    EXPECT_TRUE(c.value("MusicAlbum_Image_ChevronUp").Shown);
    EXPECT_FALSE(c.value("MusicAlbum_Image_Chevron").Shown);
    ASSERT_TRUE(ClickProgWindowControl(window, "MusicAlbum_Image_ChevronUp"));
    ASSERT_TRUE(WaitUntil([&] { return controls().value("TrackName_7").Text == "Track 8"; }, 20, 10000));

    // Up to "play album now" (nothing queued yet), Enter plays and opens now playing; Back
    // returns to the album, where "add to now playing" is offered now, and Enter twice queues
    // the album once.
    for (int i = 0; i < 8; ++i)
        PressKey(fx, window, vk::VK_UP);
    // While music plays the time label ticks and the screen never settles: the Enter is posted
    // and the screen awaited directly, so Back follows well before the album would end or the
    // screensaver that starts with the music would come up.
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 60000));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return controls().value("Music_Image_NowPlayingBackground").Shown; }, 20, 60000))
        << fx.AllLogs().toStdString();
    // The module is opened when the first song is decoded, which may come after the screen.
    EXPECT_TRUE(WaitUntil([&] { return ProgramMaps(fx.tgx, "TGX_AudioDecoder.so"); }, 20, 60000))
        << "the song is decoded by the module";
    EXPECT_FALSE(ProgramMaps(fx.tgx, "libQt6Multimedia")) << "the null output needs no sound output module";
    PressKey(fx, window, vk::VK_BACK);
    ASSERT_TRUE(WaitUntil([&] { return controls().value("Music_Image_AlbumBG").Shown; }, 20, 10000));
    PressKey(fx, window, vk::VK_UP);
    EXPECT_EQ(controls().value("MusicAlbum_Label_AddToNowPlaying").Text, "add to now playing");
    PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "music-album-queued");
    EXPECT_EQ(controls().value("MusicAlbum_Label_AddToNowPlaying").Text, "in now playing");

    EXPECT_TRUE(fx.Stop(window));
}
