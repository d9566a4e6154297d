// The real TGX program idle in movie mode over four titles with fan art (two bright, two dark):
// the fan-art screensaver comes up after its delay with the title's name, Left steps back to
// the slide before, and any other key ends it.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

struct ScreenSaverProgram : TgxProgramRun
{
    void SaverJpeg(const QString& path, QRgb colour)
    {
        QDir().mkpath(QFileInfo(path).path());
        QImage img(960, 540, QImage::Format_RGB32);
        img.fill(colour);
        img.save(path, "JPG", 90);
    }
    bool Prepare()
    {
        tMovieDB db;
        const char* names[] = {"Bright & Sunny", "Dark Night", "Snow Field", "Cave"};
        for (int i = 0; i < 4; ++i) {
            tTitle t;
            t.ID = QStringLiteral("T%1").arg(i);
            t.Title = t.SortTitle = QString::fromLatin1(names[i]);
            t.Directory = "M:\\Media\\" + t.ID;
            t.ImgFolder = "folder.jpg";
            t.ImgFanArt = "FanArt.jpg"; // stored in another case than on disk
            t.MediaType = mtMovie;
            t.DiscType = dtBluray;
            t.Online = true;
            t.RatingID = 3;
            t.Year = 2000 + i;
            SaverJpeg(dir.file("Media/" + t.ID + "/folder.jpg"), qRgb(90, 90, 160));
            SaverJpeg(dir.file("Media/" + t.ID + "/fanart.jpg"), i % 2 ? qRgb(20, 24, 40) : qRgb(235, 230, 210));
            db.Title.append(t);
        }
        SaveMovieDBFile(dir.file("TGX_MovieDB.bin"), db);
        dir.write("PathMap.ini", ("M:\\Media=" + dir.file("Media") + "\n").toUtf8());
        WriteConfig("[Movie Folders]\r\nMovieFolder_1=M:\\Media\\\r\n\r\n"
                    "[Movie Library Scanning]\r\nAutoScan=False\r\nLocalArt=False\r\n\r\n"
                    "[Display Settings]\r\nScreensaverEnabled=True\r\nScreensaverDelay=2\r\nScreensaverInterval=15\r\n"
                    "ScreensaverTitles=True\r\n\r\n");
        return QFileInfo(dir.file("TGX_MovieDB.bin")).size() > 0;
    }
};

QString ShownSaverTitle(HWND window)
{
    const auto c = DescribeControls(window);
    const bool two = c.value("ImageScreenSaver2").Opacity > 0.5;
    return c.value(two ? "ScreenSaver_Label_Title2" : "ScreenSaver_Label_Title1").Text;
}

} // namespace

TEST(TGXProgramScreenSaver, FanArtSlidesLeftThroughTheHistoryAndAKeyEndsIt)
{
    ScreenSaverProgram fx;
    ASSERT_TRUE(fx.Prepare());
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);
    PressKey(fx, window, vk::VK_RIGHT); // restarts the idle delay
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("ImageScreenSaver1").Shown; }, 50, 20000))
        << fx.AllLogs().toStdString();
    const QImage first = SettledScreen(window);
    KeepScreenshot(first, "screensaver-first-slide");
    const QString firstTitle = ShownSaverTitle(window);
    EXPECT_TRUE(QStringList({"Bright && Sunny", "Dark Night", "Snow Field", "Cave"}).contains(firstTitle))
        << firstTitle.toStdString();

    // the next slide after the interval
    // (the second image fades in over the first, whichever title it shows); the interval is
    // long enough that a loaded machine still presses Left before a third slide comes
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("ImageScreenSaver2").Opacity > 0.99; }, 50, 60000));
    KeepScreenshot(GrabWindowImage(window), "screensaver-second-slide");
    EXPECT_TRUE(DescribeControls(window).value("ImageScreenSaver1").Shown);

    // Left: the first slide again, the screensaver stays
    KeepScreenshot(PressKey(fx, window, vk::VK_LEFT), "screensaver-left");
    EXPECT_EQ(ShownSaverTitle(window), firstTitle);
    EXPECT_TRUE(DescribeControls(window).value("ImageScreenSaver1").Shown);

    // any other key ends it and does nothing else (looked at as soon as the key is handled:
    // waiting for a still screen first could outlast the screensaver's delay on a slow machine)
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_DOWN));
    EXPECT_TRUE(WaitUntil([&] { return !DescribeControls(window).value("ImageScreenSaver1").Shown; }, 20, 20000));
    KeepScreenshot(GrabWindowImage(window), "screensaver-ended");
    EXPECT_TRUE(fx.Stop(window));
}
