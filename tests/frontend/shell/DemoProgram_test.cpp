// The real TGX program over the demo library's own documents (tools/fakelibrary --demo, the
// library ./run.sh lays out): an exported series' episode and a movie clip reach the player
// (the stub player, standing in for VLC and the desktop's opener) with their files' local
// paths, from the cover wall, the series screen and the season screen as a user goes.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramWindow.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The clips and tracks that the demo's tools encoded in earlier runs, beside the test program:
// copied instead of encoded again.
QString DemoMediaCache() { return QCoreApplication::applicationDirPath() + "/demo-media-cache"; }

struct DemoProgram : TgxProgramRun
{
    bool ready = false;

    DemoProgram()
    {
        // Six demo titles: a movie clip (the first), disc folders, an image, a box set on images,
        // and an exported series with its episode files (the sixth). The wall keeps the series
        // and the clip.
        if (!GenerateLibrary(6, {"--demo", "--loc-prefix", "M:\\", "--media-cache", DemoMediaCache()}))
            return;
        for (const QFileInfo& fi : QDir(dir.file("Media/Movies")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!fi.fileName().endsWith(" (0)") && !fi.fileName().endsWith(" (5)"))
                QDir(fi.filePath()).removeRecursively();
        WriteConfig(LibraryConfig());
        ready = true;
    }
    QString Selected(HWND window) const { return DescribeControls(window).value("LabelTitle").Text; }
};

// The demo program folder as ./run.sh lays it out (tools/demosetup), with fewer titles, on a
// 1920 x 1080 screen so that the screenshots show what a television shows.
struct LaidOutDemo : TgxProgramRun
{
    bool ready = false;
    QString setupOutput;

    LaidOutDemo()
    {
        dir.write("screen.json", "{\"screens\": [{\"name\": \"TV\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1080, "
                                 "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + dir.file("screen.json"));
        env.insert("TGX_AUDIO_OUTPUT", "null");
        QProcess setup;
        setup.setProcessEnvironment(env);
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(BuildTreeFile("tools/demosetup/demosetup"), {dir.path(), "--titles", "8", "--media-cache", DemoMediaCache()});
        const bool ended = setup.waitForFinished(300000);
        setupOutput = QString::fromUtf8(setup.readAll());
        ready = ended && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
    }
    QString Selected(HWND window) const { return DescribeControls(window).value("LabelTitle").Text; }
};

// Distinct colours (16 levels a channel) among points of a grid over a picture: a plain
// backdrop has one or two, a photo dozens.
int Shades(const QImage& shot)
{
    QSet<QRgb> seen;
    for (int y = 0; y < shot.height(); y += 16)
        for (int x = 0; x < shot.width(); x += 16)
            seen.insert(shot.pixel(x, y) & 0xF0F0F0);
    return int(seen.size());
}

} // namespace

TEST(TGXProgramDemo, AnEpisodeOfTheDemoSeriesAndADemoClipReachThePlayer)
{
    DemoProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return fx.Selected(window) == "Lamplighters"; }, 20, 30000)) << fx.Selected(window).toStdString();
    KeepScreenshot(SettledScreen(window), "demo-wall");

    // The series screen, its first season (the one with unwatched episodes), the season's
    // first unwatched episode (the second: the first carries a watched flag), played.
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(DescribeControls(window).value("ImageSeriesBackground").Shown) << fx.AllLogs().toStdString();
    KeepScreenshot(SettledScreen(window), "demo-series");
    const QImage season = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(season, "demo-season");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 60000)) << fx.AllLogs().toStdString();
    const QString episode = fx.dir.file("Media/Movies/Lamplighters (5)/Lamplighters.S01E02.mkv");
    EXPECT_TRUE(fx.PlayerStarts().first().contains(episode)) << fx.PlayerStarts().first().toStdString();
    ASSERT_TRUE(fx.BackFromPlayer(window, 1)) << fx.AllLogs().toStdString();
    EXPECT_FALSE(fx.PlayLog().contains("Invalid File Path")) << fx.PlayLog().toStdString();

    // Back on the wall, the clip next to it.
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 20000));
    PressKey(fx, window, vk::VK_BACK);
    PressKey(fx, window, vk::VK_BACK);
    PressKey(fx, window, vk::VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return fx.Selected(window) == "The Quiet Harbour"; }, 20, 30000)) << fx.Selected(window).toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayerStarts().size() == 2; }, 20, 60000)) << fx.AllLogs().toStdString();
    const QString clip = fx.dir.file("Media/Movies/The Quiet Harbour (0)/The Quiet Harbour.mkv");
    EXPECT_TRUE(fx.PlayerStarts().at(1).contains(clip)) << fx.PlayerStarts().at(1).toStdString();
    ASSERT_TRUE(fx.BackFromPlayer(window, 2)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.Stop(window));
}

// Every screen of the laid-out demo shows content: the cover wall with its covers, a title's
// details and cast with their pictures, a series, the album carousel, a song playing and the
// demo's slideshow over it. The screenshots (demo-tour-*) are the demo as a user sees it.
TEST(TGXProgramDemo, EveryScreenOfTheLaidOutDemoShowsContent)
{
    LaidOutDemo fx;
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    EXPECT_TRUE(fx.setupOutput.contains("4 albums synced")) << fx.setupOutput.toStdString();

    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 120000)) << fx.AllLogs().toStdString();
    HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return !fx.Selected(window).isEmpty(); }, 20, 60000)) << fx.AllLogs().toStdString();
    const QImage wall = SettledScreen(window);
    EXPECT_EQ(wall.size(), QSize(1920, 1080));
    KeepScreenshot(wall, "demo-tour-1-cover-wall");

    // A movie's details, then its cast with their photos.
    for (int i = 0; i < 8 && fx.Selected(window) == "Lamplighters"; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    const QString movie = fx.Selected(window);
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "demo-tour-2-details");
    EXPECT_EQ(DescribeControls(window).value("FanArt_Details_Label_Title").Text, movie);
    PressKey(fx, window, vk::VK_UP);
    PressKey(fx, window, vk::VK_RIGHT);
    KeepScreenshot(PressKey(fx, window, vk::VK_RIGHT), "demo-tour-3-cast");
    EXPECT_TRUE(DescribeControls(window).value("CastActorName_0").Shown);

    // Back on the wall, the series.
    auto row = [&] { return DescribeProgWindow(window).split('\n').value(1); };
    for (int i = 0; i < 3 && row() != "Row\tRowA"; ++i)
        PressKey(fx, window, vk::VK_BACK);
    ASSERT_EQ(row(), "Row\tRowA");
    for (int i = 0; i < 8 && fx.Selected(window) != "Lamplighters"; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    ASSERT_EQ(fx.Selected(window), "Lamplighters");
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "demo-tour-4-series");
    EXPECT_TRUE(DescribeControls(window).value("ImageSeriesBackground").Shown);
    ASSERT_TRUE(fx.Stop(window, 60000));

    // Music mode: the carousel of the four albums, a song playing.
    window = StartInMusicMenu(fx);
    ASSERT_NE(window, 0u);
    KeepScreenshot(PressKey(fx, window, vk::VK_DOWN), "demo-tour-5-music-carousel");
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(DescribeControls(window).value("Music_Image_AlbumBG").Shown) << fx.AllLogs().toStdString();
    PostKeyToProgWindow(window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const tDescribedControl track = DescribeControls(window).value("MusicNP_Label_TrackName");
            return track.Shown && !track.Text.isEmpty();
        },
        50, 30000))
        << fx.AllLogs().toStdString();
    const QImage nowPlaying = SettledScreen(window);
    KeepScreenshot(nowPlaying, "demo-tour-6-now-playing");

    // The pictures: Up onto the options, Down twice to "play pictures", Enter opens the chooser
    // with the demo's show, Enter starts it. Now playing never settles (its time ticks) and the
    // demo's songs last seconds: each key is posted once the program takes keys, and followed
    // by what it shows, not by a still screen.
    auto post = [&](int key) {
        const QString received = "Received key " + QString::number(key);
        const int before = fx.AllLogs().count(received);
        EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 60000));
        EXPECT_TRUE(PostKeyToProgWindow(window, key));
        EXPECT_TRUE(WaitUntil([&] { return fx.AllLogs().count(received) > before; }, 10, 30000)) << key;
        EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 60000));
    };
    post(vk::VK_UP);
    post(vk::VK_DOWN);
    post(vk::VK_DOWN);
    post(vk::VK_RETURN);
    if (!WaitUntil([&] { return DescribeControls(window).value("SelectSlideshow_RectBG").Shown; }, 20, 30000)) {
        KeepScreenshot(GrabWindowImage(window), "demo-tour-7-failed");
        FAIL() << "no slideshow chooser (see demo-tour-7-failed.png); " << DescribeProgWindow(window).left(200).toStdString() << "\n"
               << fx.AllLogs().toStdString();
    }
    EXPECT_EQ(DescribeControls(window).value("SelectSlideshow_Label_0").Text, "Summer Trip");
    KeepScreenshot(GrabWindowImage(window), "demo-tour-7-slideshow-chooser");
    post(vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const tDescribedControl viewer = DescribeControls(window).value("Rectangle_PhotoViewer_1");
            return viewer.Shown && viewer.Opacity > 0.98;
        },
        50, 60000))
        << fx.AllLogs().toStdString();
    // The window's picture follows the controls a moment later: a generated photo (a sky, hills)
    // covers what was on screen before the show, not a plain backdrop.
    QImage slide;
    EXPECT_TRUE(WaitUntil(
        [&] {
            slide = GrabWindowImage(window);
            return ScreenDifference(slide, nowPlaying) > 0.5 && Shades(slide) >= 20;
        },
        100, 30000))
        << ScreenDifference(slide, nowPlaying) << " of the screen changed, " << Shades(slide) << " shades";
    KeepScreenshot(slide, "demo-tour-8-slideshow-picture");
    EXPECT_FALSE(fx.AllLogs().contains("[Timer_PhotoViewer]")) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.Stop(window, 60000));
}

// The demo's clips and tracks through a media cache: the first run encodes them and keeps them
// in the cache, a second run copies them from there, byte for byte the same.
TEST(DemoMediaCache, ASecondRunGivesTheSameClipsAndTracks)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "no ffmpeg: the demo has no clips or tracks";
    QTemporaryDir cache, first, second;
    ASSERT_TRUE(cache.isValid() && first.isValid() && second.isValid());
    auto generate = [&](const QString& out) {
        QProcess gen;
        gen.setProcessChannelMode(QProcess::MergedChannels);
        gen.start(BuildTreeFile("tools/fakelibrary/fakelibrary"),
            {"--out", out, "--titles", "2", "--music", "1", "--no-noise", "--demo", "--media-cache", cache.path()});
        EXPECT_TRUE(gen.waitForFinished(300000));
        const QString output = QString::fromUtf8(gen.readAll());
        EXPECT_EQ(gen.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains("fakelibrary:")) << output.toStdString(); // no problem reported
    };
    // Every clip and track below a library, by its path in the library.
    auto media = [](const QString& root) {
        QMap<QString, QByteArray> files;
        QDirIterator it(root, {"*.mkv", "*.mp4", "*.mp3", "*.flac"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            files.insert(QDir(root).relativeFilePath(f.fileName()), f.readAll());
        }
        return files;
    };
    generate(first.path());
    const QMap<QString, QByteArray> made = media(first.path());
    ASSERT_FALSE(made.isEmpty());
    const qsizetype kept = QDir(cache.path()).entryList(QDir::Files).size();
    EXPECT_TRUE(kept > 0 && kept <= made.size()) << kept << " files kept of " << made.size();
    generate(second.path());
    const QMap<QString, QByteArray> copied = media(second.path());
    EXPECT_EQ(copied.keys(), made.keys());
    for (auto it = made.begin(); it != made.end(); ++it) {
        EXPECT_GT(it->size(), 1000) << it.key().toStdString() << ": encoded, not a placeholder";
        EXPECT_TRUE(copied.value(it.key()) == *it) << it.key().toStdString();
    }
}
