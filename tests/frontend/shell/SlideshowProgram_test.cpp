// The real TGX program in music mode: from the now-playing screen the "play pictures" option
// opens the slideshow chooser, Down and Enter start the second slideshow, its pictures fade in
// over the screen, and Back ends it on the now-playing screen.
#include <gtest/gtest.h>

#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestAssertions.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QThread>
#include <cmath>

namespace {

SlideshowRecord ProgramShow(const QString& Name, const QString& Folder, quint32 Backdrop)
{
    SlideshowRecord r;
    r.SetSSType(sstLocal);
    r.SetFolder(Folder);
    r.SetName(Name);
    r.SetDelay(2);
    r.SetTransSpeed(1);
    r.SetLoop(true);
    r.SetBackgroundColor(Backdrop);
    return r;
}

struct SlideshowProgram : TgxProgramRun
{
    QString photos;
    SlideshowProgram()
    {
        env.insert("TGX_AUDIO_OUTPUT", "null");
        const QString musicDir = dir.file("Music/");
        tAlbums db;
        tMusic m;
        m.ID = QStringLiteral("8100");
        m.Album = QStringLiteral("Pictures Album");
        m.AlbumArtist = {QStringLiteral("Quince")};
        m.Location = musicDir + m.ID + "/";
        QDir().mkpath(m.Location);
        m.AlbumGenres = m.AlbumMappedGenres = {QStringLiteral("Jazz")};
        for (int t = 0; t < 2; ++t) {
            tTracks tr;
            tr.Title = QStringLiteral("Song %1").arg(t + 1);
            tr.Artist = m.AlbumArtist;
            tr.Genres = tr.MappedGenres = m.AlbumGenres;
            tr.PlayTime = 60;
            tr.Year = "1999";
            tr.Location = m.Location + QStringLiteral("%1 Song.wav").arg(t + 1);
            AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, 60000);
            m.Tracks.append(tr);
            ++db.TrackCount;
        }
        m.PlayTime = 120;
        db.Albums.append(m);
        dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), NumberedCoverJpeg(0, 300, 120));
        dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), NumberedCoverJpeg(0, 300, 120));
        dir.write("TGX_MusicDB.bin", TGX_MusicDB::EncodeMusicDB(db));

        // Two shows: an empty folder first, then one of two plainly coloured pictures.
        photos = dir.file("Photos/");
        QDir().mkpath(photos);
        QDir().mkpath(dir.file("NoPhotos/"));
        SolidImage(960, 540, 0xFFC03030).save(photos + "1.jpg", "JPG");
        SolidImage(960, 540, 0xFF3030C0).save(photos + "2.jpg", "JPG");
        TSlideshowDB shows;
        shows.Slideshows = {ProgramShow("No Pictures", dir.file("NoPhotos/"), 0xFF000000),
            ProgramShow("Red & Blue", photos, 0xFF102010)};
        dir.write("TGX_SlideshowDB.xml", SlideshowDBToXml(shows));
        WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n[Music Folders]\r\nMusicFolder_1=" +
            musicDir.toUtf8() + "\r\n\r\n");
    }
};

bool SlideNear(double a, double b) { return std::abs(a - b) < 0.02; }

// The share of pixels of a picture that are close to Colour.
double ColourShare(const QImage& Shot, QRgb Colour)
{
    const QImage img = Shot.convertToFormat(QImage::Format_RGB32);
    qint64 close = 0, all = 0;
    for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8) {
            const QRgb p = img.pixel(x, y);
            ++all;
            if (std::abs(qRed(p) - qRed(Colour)) < 40 && std::abs(qGreen(p) - qGreen(Colour)) < 40 &&
                std::abs(qBlue(p) - qBlue(Colour)) < 40)
                ++close;
        }
    return all ? double(close) / all : 0;
}

} // namespace

TEST(TGXProgramSlideshow, FromNowPlayingThroughTheChooserAndBack)
{
    SlideshowProgram fx;
    const HWND window = StartInMusicMenu(fx);
    ASSERT_NE(window, 0u);
    auto controls = [&] { return DescribeControls(window); };
    ASSERT_TRUE(PlayFirstAlbum(fx, window));
    EXPECT_EQ(controls().value("MusicNP_Label_TrackName").Text, "Song 1");
    SettledScreen(window);

    // Up onto the options, down to "play pictures", Enter: the chooser with both shows.
    PressKey(fx, window, vk::VK_UP);
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "slideshow-chooser");
    auto c = controls();
    ASSERT_TRUE(c.value("SelectSlideshow_RectBG").Shown) << fx.AllLogs().toStdString();
    EXPECT_EQ(c.value("SelectSlideshow_Label_0").Text, "No Pictures");
    EXPECT_EQ(c.value("SelectSlideshow_Label_1").Text, "Red && Blue");

    // The second show: its pictures come up over the screen.
    PressKey(fx, window, vk::VK_DOWN);
    PostKeyToProgWindow(window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            return !d.contains("SelectSlideshow_RectBG") || !d.value("SelectSlideshow_RectBG").Shown;
        },
        50, 10000));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            return d.value("Rectangle_PhotoViewer_1").Shown && SlideNear(d.value("Rectangle_PhotoViewer_1").Opacity, 1);
        },
        50, 20000))
        << fx.AllLogs().toStdString();
    // the window's picture lags the controls a little
    QImage first;
    WaitUntil(
        [&] {
            first = GrabWindowImage(window);
            return ColourShare(first, qRgb(0xC0, 0x30, 0x30)) > 0.5;
        },
        100, 15000);
    KeepScreenshot(first, "slideshow-first-picture");
    EXPECT_GT(ColourShare(first, qRgb(0xC0, 0x30, 0x30)), 0.5) << "the red picture fills the screen";

    // After its two seconds the blue one fades in over it.
    ASSERT_TRUE(WaitUntil([&] { return ColourShare(GrabWindowImage(window), qRgb(0x30, 0x30, 0xC0)) > 0.5; }, 200, 15000))
        << fx.AllLogs().toStdString();
    KeepScreenshot(GrabWindowImage(window), "slideshow-second-picture");

    // Back ends the show: the viewer fades out and now playing is in front again.
    PostKeyToProgWindow(window, vk::VK_BACK);
    ASSERT_TRUE(WaitUntil([&] { return !controls().value("Rectangle_PhotoViewer_1").Shown; }, 50, 15000))
        << fx.AllLogs().toStdString();
    const QImage after = SettledScreen(window);
    KeepScreenshot(after, "slideshow-ended");
    EXPECT_LT(ColourShare(after, qRgb(0x30, 0x30, 0xC0)), 0.1);
    EXPECT_TRUE(controls().value("MusicNP_Label_TrackName").Shown);
    EXPECT_EQ(controls().value("MusicNP_Label_ViewSongList").Text, "view song list");
    EXPECT_FALSE(fx.AllLogs().contains("[Timer_PhotoViewer]")) << fx.AllLogs().toStdString();

    EXPECT_TRUE(fx.Stop(window));
}
