// The real TGX program's photo screens, reached from the now-playing screen while a ten-minute
// song plays (long enough for any walk on a loaded machine): the slideshow chooser and the
// slideshow itself. After every step only the screen that has the keys shows its controls,
// the next key reaches that screen, and a screen that is left hides everything it showed.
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
#include <algorithm>
#include <cmath>

namespace {

constexpr int kLongSongSeconds = 600;

struct PhotoScreensProgram : TgxProgramRun
{
    PhotoScreensProgram()
    {
        env.insert("TGX_AUDIO_OUTPUT", "null");
        const QString musicDir = dir.file("Music/");
        tAlbums db;
        tMusic m;
        m.ID = QStringLiteral("8200");
        m.Album = QStringLiteral("Long Album");
        m.AlbumArtist = {QStringLiteral("Rowan")};
        m.Location = musicDir + m.ID + "/";
        QDir().mkpath(m.Location);
        m.AlbumGenres = m.AlbumMappedGenres = {QStringLiteral("Jazz")};
        tTracks tr;
        tr.Title = QStringLiteral("Long Song");
        tr.Artist = m.AlbumArtist;
        tr.Genres = tr.MappedGenres = m.AlbumGenres;
        tr.PlayTime = kLongSongSeconds;
        tr.Year = "2004";
        tr.Location = m.Location + QStringLiteral("1 Long Song.wav");
        AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, kLongSongSeconds * 1000);
        m.Tracks.append(tr);
        ++db.TrackCount;
        m.PlayTime = kLongSongSeconds;
        db.Albums.append(m);
        dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), NumberedCoverJpeg(3, 300, 120));
        dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), NumberedCoverJpeg(3, 300, 120));
        dir.write("TGX_MusicDB.bin", TGX_MusicDB::EncodeMusicDB(db));

        // An empty show, then one of two plainly coloured pictures held long enough that only
        // a key moves on to the second.
        const QString photos = dir.file("Photos/");
        QDir().mkpath(photos);
        QDir().mkpath(dir.file("NoPhotos/"));
        SolidImage(1920, 1080, 0xFFC03030).save(photos + "1.jpg", "JPG");
        SolidImage(1920, 1080, 0xFF3030C0).save(photos + "2.jpg", "JPG");
        TSlideshowDB shows;
        shows.Slideshows = {Show("Empty Show", dir.file("NoPhotos/")), Show("Red Then Blue", photos)};
        dir.write("TGX_SlideshowDB.xml", SlideshowDBToXml(shows));
        // No music screensaver: the pauses between keys on a loaded machine can pass its delay.
        WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n[Display Settings]\r\n"
                    "MusicScreensaverDelay=86400\r\n\r\n[Music Folders]\r\nMusicFolder_1=" +
            musicDir.toUtf8() + "\r\n\r\n");
    }

    static SlideshowRecord Show(const QString& Name, const QString& Folder)
    {
        SlideshowRecord r;
        r.SetSSType(sstLocal);
        r.SetFolder(Folder);
        r.SetName(Name);
        r.SetDelay(600);
        r.SetTransSpeed(1);
        r.SetLoop(true);
        r.SetBackgroundColor(0xFF000000);
        return r;
    }
};

// The share of pixels of the 1920 x 1080 scene that are close to Colour (the window shows the
// scene scaled and centred, with bars around it).
double SceneShare(const QImage& Shot, QRgb Colour)
{
    const double scale = std::min(Shot.width() / 1920.0, Shot.height() / 1080.0);
    const int w = int(1920 * scale), h = int(1080 * scale);
    const QImage img =
        Shot.copy((Shot.width() - w) / 2 + 2, (Shot.height() - h) / 2 + 2, w - 4, h - 4).convertToFormat(QImage::Format_RGB32);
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

QString PhotoRow(HWND window)
{
    return QString::fromUtf8(DescribeProgWindow(window)).split(QLatin1Char('\n')).value(1).section(QLatin1Char('\t'), 1);
}

// Names of the shown controls whose names start with Prefix.
QStringList ShownStartingWith(const QMap<QString, tDescribedControl>& c, const QString& Prefix)
{
    QStringList shown;
    for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key().startsWith(Prefix) && it->Shown && it->Opacity > 0.01)
            shown << it.key();
    return shown;
}

const QString kFocusedOption = QStringLiteral("#FFFFFFFF");

} // namespace

TEST(TGXProgramPhotoScreens, ChooserAndSlideshowOwnTheKeysAndLeaveNothingBehind)
{
    PhotoScreensProgram fx;
    const HWND window = StartInMusicMenu(fx);
    ASSERT_NE(window, 0u);
    auto controls = [&] { return DescribeControls(window); };
    ASSERT_TRUE(PlayFirstAlbum(fx, window));
    EXPECT_EQ(controls().value("MusicNP_Label_TrackName").Text, "Long Song");

    // Onto the options and along them until "play pictures" has the focus (the option the
    // cursor starts on is the screen's own business).
    PressKey(fx, window, vk::VK_UP);
    for (int i = 0; i < 6 && controls().value("MusicNP_Label_PlayPictures").Color != kFocusedOption; ++i)
        PressKey(fx, window, vk::VK_DOWN);
    ASSERT_EQ(controls().value("MusicNP_Label_PlayPictures").Color, kFocusedOption) << fx.AllLogs().toStdString();
    KeepScreenshot(SettledScreen(window), "photo-00-now-playing");

    // The chooser: in front, the first show focused; Down reaches it.
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "photo-01-chooser");
    auto c = controls();
    ASSERT_EQ(PhotoRow(window), "RowSelectSlideshow") << fx.AllLogs().toStdString();
    ASSERT_TRUE(c.value("SelectSlideshow_RectBG").Shown);
    EXPECT_EQ(c.value("SelectSlideshow_Label_0").Text, "Empty Show");
    EXPECT_EQ(c.value("SelectSlideshow_Label_1").Text, "Red Then Blue");
    const QString focused = c.value("SelectSlideshow_Label_0").Color;
    EXPECT_NE(focused, c.value("SelectSlideshow_Label_1").Color);
    KeepScreenshot(PressKey(fx, window, vk::VK_DOWN), "photo-02-chooser-second");
    c = controls();
    EXPECT_EQ(c.value("SelectSlideshow_Label_1").Color, focused) << "Down moves the chooser's focus";
    EXPECT_NE(c.value("SelectSlideshow_Label_0").Color, focused);
    EXPECT_EQ(c.value("MusicNP_Label_PlayPictures").Color, kFocusedOption) << "the screen beneath kept its option";

    // Back leaves the chooser: nothing of it is left, now playing has the keys (Enter on
    // "play pictures" opens the chooser again, from its first show).
    KeepScreenshot(PressKey(fx, window, vk::VK_BACK), "photo-03-chooser-back");
    c = controls();
    EXPECT_EQ(PhotoRow(window), "RowMusicNowPlaying");
    EXPECT_EQ(ShownStartingWith(c, "SelectSlideshow_"), QStringList());
    EXPECT_TRUE(c.value("MusicNP_Label_TrackName").Shown);
    PressKey(fx, window, vk::VK_RETURN);
    c = controls();
    ASSERT_EQ(PhotoRow(window), "RowSelectSlideshow");
    EXPECT_EQ(c.value("SelectSlideshow_Label_0").Color, focused);

    // The empty show: the viewer comes and goes, now playing has the keys again.
    PostKeyToProgWindow(window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            return PhotoRow(window) == "RowMusicNowPlaying" && ShownStartingWith(d, "SelectSlideshow_").isEmpty() &&
                ShownStartingWith(d, "Rectangle_PhotoViewer_").isEmpty() && ShownStartingWith(d, "Image_PhotoViewer_").isEmpty();
        },
        50, 30000))
        << PhotoRow(window).toStdString() << " " << fx.AllLogs().toStdString();
    KeepScreenshot(SettledScreen(window), "photo-04-empty-show-ended");
    EXPECT_TRUE(controls().value("MusicNP_Label_TrackName").Shown);

    // The second show: Enter, Down, Enter; its first picture covers the whole screen.
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_EQ(PhotoRow(window), "RowSelectSlideshow");
    PressKey(fx, window, vk::VK_DOWN);
    PostKeyToProgWindow(window, vk::VK_RETURN);
    QImage shot;
    const bool red = WaitUntil(
        [&] {
            shot = GrabWindowImage(window);
            return SceneShare(shot, qRgb(0xC0, 0x30, 0x30)) > 0.95;
        },
        100, 30000);
    KeepScreenshot(shot, "photo-05-slideshow-first");
    ASSERT_TRUE(red)
        << "red share " << SceneShare(shot, qRgb(0xC0, 0x30, 0x30)) << "\n"
        << fx.AllLogs().toStdString();
    c = controls();
    EXPECT_EQ(PhotoRow(window), "RowSlideshowPlaying");
    EXPECT_EQ(ShownStartingWith(c, "SelectSlideshow_"), QStringList()) << "the chooser went with the Enter";

    // Keys act on the slideshow, not on the screen beneath: Down is nothing to it (the
    // now-playing option stays), Right shows the blue picture long before its delay.
    PostKeyToProgWindow(window, vk::VK_DOWN);
    PostKeyToProgWindow(window, vk::VK_RIGHT);
    const bool blue = WaitUntil(
        [&] {
            shot = GrabWindowImage(window);
            return SceneShare(shot, qRgb(0x30, 0x30, 0xC0)) > 0.95;
        },
        100, 30000);
    KeepScreenshot(shot, "photo-06-slideshow-right");
    ASSERT_TRUE(blue)
        << "blue share " << SceneShare(shot, qRgb(0x30, 0x30, 0xC0)) << "\n"
        << fx.AllLogs().toStdString();
    EXPECT_EQ(PhotoRow(window), "RowSlideshowPlaying");

    // Back ends the show: the viewer fades out, nothing of it or of the chooser is left, now
    // playing is in front with its option as it was, and has the keys.
    PostKeyToProgWindow(window, vk::VK_BACK);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto d = controls();
            return ShownStartingWith(d, "Rectangle_PhotoViewer_").isEmpty() && ShownStartingWith(d, "Image_PhotoViewer_").isEmpty();
        },
        50, 30000))
        << fx.AllLogs().toStdString();
    shot = SettledScreen(window);
    KeepScreenshot(shot, "photo-07-slideshow-back");
    c = controls();
    EXPECT_EQ(PhotoRow(window), "RowMusicNowPlaying");
    EXPECT_EQ(ShownStartingWith(c, "SelectSlideshow_"), QStringList());
    EXPECT_LT(SceneShare(shot, qRgb(0x30, 0x30, 0xC0)), 0.05);
    EXPECT_TRUE(c.value("MusicNP_Label_TrackName").Shown);
    EXPECT_EQ(c.value("MusicNP_Label_PlayPictures").Color, kFocusedOption) << "the Down in the show did not reach it";
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "photo-08-chooser-again");
    EXPECT_EQ(PhotoRow(window), "RowSelectSlideshow");
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_EQ(PhotoRow(window), "RowMusicNowPlaying");
    EXPECT_FALSE(fx.AllLogs().contains("[Timer_PhotoViewer]")) << fx.AllLogs().toStdString();

    EXPECT_TRUE(fx.Stop(window));
}
