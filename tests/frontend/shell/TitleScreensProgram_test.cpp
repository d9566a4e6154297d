// The real TGX program over a stored fixture library: a TV series of 20 seasons opens on its
// first season with an episode not watched, the 15th season opens on its first unwatched
// episode, Esc writes that episode's flag file, Back fades to the series, View Discs lists
// the series' disc titles; a collection and an empty box set open their lists. Every screen
// is kept as a screenshot.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "library/TGX_MovieDBFile.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {


void Jpeg(const QString& path, int w, int h, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path, "JPG", 90);
}

struct SeriesProgram : TgxProgramRun
{
    bool ready = false;

    tTitle Title(const QString& id, const QString& name, QRgb colour)
    {
        tTitle t;
        t.ID = id;
        t.Title = t.SortTitle = name;
        t.Directory = "M:\\Media\\" + id;
        t.ImgFolder = "folder.jpg";
        t.MediaType = mtMovie;
        t.Online = true;
        t.Year = 2010;
        t.Runtime = 100;
        t.RatingID = 0;
        Jpeg(dir.file("Media/" + id + "/folder.jpg"), 120, 170, colour);
        return t;
    }

    SeriesProgram()
    {
        tMovieDB db;
        tTitle series = Title("SER", "A Series", qRgb(30, 60, 120));
        series.MediaType = mtTV;
        series.TVSeriesParent = true;
        series.SeriesInfo.XMLLoaded = true;
        series.SeriesInfo.FirstAired = "9/22/2004 00:00:00";
        series.SeriesInfo.OrigStatus = "Ended";
        series.SeriesInfo.OrigNetwork = "ABC";
        series.SeriesInfo.OrigCountry = "USA";
        series.SeriesInfo.OrigRunTime = 42;
        series.Genres = {"Drama"};
        series.Description = "Twenty seasons of a fixture.";
        series.ImgFanArt = "fanart.jpg";
        Jpeg(dir.file("Media/SER/fanart.jpg"), 640, 360, qRgb(40, 90, 60));
        for (int se = 0; se < 20; ++se) {
            tSeason season;
            season.SeaNum = se + 1;
            for (int e = 0; e < 12; ++e) {
                tEpisode ep;
                ep.EpiNum = e + 1;
                ep.ID = QStringLiteral("E%1-%2").arg(se + 1).arg(e + 1);
                ep.Name = QStringLiteral("S%1E%2  Episode %3").arg(se + 1).arg(e + 1).arg(e + 1);
                ep.FirstAired = QStringLiteral("5/%1/%2").arg(e + 1).arg(2004 + se);
                ep.Rating = "7.5";
                ep.Runtime = "44";
                ep.WatchedTGX = se < 2 || e < 3;
                ep.Container = ctMKV;
                ep.Loc = QStringLiteral("M:\\Media\\SER\\S%1\\episode%2.mkv").arg(se + 1).arg(e + 1);
                season.Episodes.append(ep);
            }
            QDir().mkpath(dir.file(QStringLiteral("Media/SER/S%1").arg(se + 1)));
            series.Season.append(season);
        }
        db.Title.append(series);
        for (const char* d : {"Series Disc 3", "Series Disc 1", "Series Disc 2"}) {
            tTitle disc = Title(QStringLiteral("SD%1").arg(db.Title.size()), QString::fromLatin1(d), qRgb(160, 40, 40));
            disc.TVSeriesID = "SER";
            disc.DiscInfo = {tDiscInfo{}};
            db.Title.append(disc);
        }
        tTitle col = Title("COL", "B Collection", qRgb(90, 90, 20));
        col.MediaType = mtCols;
        tMovie m1, m2;
        m1.ID = "M2";
        m2.ID = "M1";
        col.Movie = {m1, m2};
        Jpeg(dir.file("MovieCache/COL/MovCol-Backdrop.jpg"), 640, 360, qRgb(120, 30, 120));
        db.Title.append(col);
        tTitle m1t = Title("M1", "Zulu Movie", qRgb(20, 160, 20));
        m1t.MovieColChild = true;
        tTitle m2t = Title("M2", "Yankee Movie", qRgb(20, 20, 160));
        m2t.MovieColChild = true;
        db.Title.append(m1t);
        db.Title.append(m2t);
        tTitle empty = Title("EMPTY", "C Empty Box", qRgb(70, 70, 70));
        empty.SeriesBoxSetParent = true;
        db.Title.append(empty);
        SaveMovieDBFile(dir.file("TGX_MovieDB.bin"), db);

        dir.write("PathMap.ini", ("M:\\Media=" + dir.file("Media") + "\n").toUtf8());
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Movie Folders]\r\nMovieFolder_1=M:\\Media\\\r\n\r\n"
                             "[Movie Library Scanning]\r\nAutoScan=False\r\nLocalArt=True\r\n\r\n"
                             "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
        ready = QFileInfo(dir.file("TGX_MovieDB.bin")).size() > 0;
    }

    // The program started on the fixture: its window, or 0 when it did not come up.
    HWND StartedWindow() { return ready && Start() ? Window(60000) : 0; }

    QStringList FlagFiles() const
    {
        QStringList found;
        QDirIterator it(dir.file("Media/SER"), {"*TGX_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
};


double Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    int differ = 0, all = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2, ++all)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return all ? double(differ) / all : 0;
}


// The colour of a point of the 1920 x 1080 scene in a screenshot of the scaled window.
QRgb At(const QImage& shot, int x, int y)
{
    const double scale = std::min(shot.width() / 1920.0, shot.height() / 1080.0);
    const double x0 = (shot.width() - 1920 * scale) / 2, y0 = (shot.height() - 1080 * scale) / 2;
    return shot.pixel(int(x0 + x * scale), int(y0 + y * scale));
}

// Two colours within a few steps of each other (the fades end at sums of small steps).
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 && std::abs(qBlue(a) - qBlue(b)) <= 6;
}

} // namespace

TEST(TGXProgramTitleScreens, SeriesSeasonDiscListCollectionAndEmptyBoxSet)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    SeriesProgram fx;
    ASSERT_TRUE(fx.ready);

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName(), 60000);
    ASSERT_NE(window, 0u);
    const QImage grid = SettledScreen(window);
    KeepScreenshot(grid, "title-screens-grid");

    // The series screen: the fan art, the details frame, the banner column.
    const QImage series = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(series, "title-screens-series");
    EXPECT_GT(Difference(series, grid), 0.3);
    // Twelve seasons down from the third: the 15th, the column scrolled.
    QImage season15;
    for (int i = 0; i < 12; ++i)
        season15 = PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(season15, "title-screens-series-season15");
    EXPECT_GT(Difference(season15, series), 0.005);

    // The season: its first unwatched episode (the 4th) is selected, Esc marks it watched.
    const QImage season = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(season, "title-screens-season15");
    EXPECT_GT(Difference(season, season15), 0.1);
    ASSERT_TRUE(fx.FlagFiles().isEmpty());
    PressKey(fx, window, vk::VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !fx.FlagFiles().isEmpty(); }, 20, 10000)) << fx.AllLogs().toStdString();
    const QStringList flags = fx.FlagFiles();
    ASSERT_EQ(flags.size(), 1) << flags.join(", ").toStdString();
    EXPECT_TRUE(flags[0].endsWith("/S15/A Series.S15e004.TGX_Watched.txt")) << flags[0].toStdString();
    KeepScreenshot(SettledScreen(window), "title-screens-season15-marked");

    // Back fades the season out and the series frames in again: the fan art shows through
    // the left half that the season darkened, and the 15th banner is still selected.
    const QImage back = PressKey(fx, window, vk::VK_BACK);
    KeepScreenshot(back, "title-screens-series-back");
    EXPECT_TRUE(Near(At(back, 400, 300), At(season15, 400, 300)));
    EXPECT_FALSE(Near(At(back, 400, 300), At(season, 400, 300)));
    EXPECT_TRUE(Near(At(back, 1670, 600), At(season15, 1670, 600)));

    // Up to "View Discs", Enter: the series' disc titles, sorted.
    for (int i = 0; i < 15; ++i)
        PressKey(fx, window, vk::VK_UP);
    const QImage discs = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(discs, "title-screens-series-discs");
    EXPECT_GT(Difference(discs, back), 0.3);
    const QImage grid2 = PressKey(fx, window, vk::VK_BACK);
    EXPECT_LT(Difference(grid2, grid), 0.05);

    // The collection: its own order over its backdrop.
    PressKey(fx, window, vk::VK_DOWN);
    const QImage collection = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(collection, "title-screens-collection");
    const QRgb backdrop = At(collection, 960, 600);
    EXPECT_NEAR(qRed(backdrop), 120, 12);
    EXPECT_NEAR(qBlue(backdrop), 120, 12);
    PressKey(fx, window, vk::VK_BACK);

    // The empty box set.
    PressKey(fx, window, vk::VK_DOWN);
    const QImage empty = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(empty, "title-screens-empty-box-set");
    EXPECT_GT(Difference(empty, grid), 0.3);
    PressKey(fx, window, vk::VK_BACK);

    EXPECT_FALSE(fx.AllLogs().contains("[ShowActorCrewDetail]")) << fx.AllLogs().toStdString();
    EXPECT_FALSE(fx.AllLogs().contains("[ShowSeries]"));
    EXPECT_FALSE(fx.AllLogs().contains("[ShowSeason]"));
    ASSERT_TRUE(CloseProgWindow(window));
    EXPECT_TRUE(p.waitForFinished(30000));
}

// Once the keys stop, the program lets go of the pictures only hidden screens hold (the title
// list's background and band among them): the list opened again afterwards is drawn as it was
// the first time, and a list that comes to rest on screen keeps its pictures.
TEST(TGXProgramTitleScreens, ListsLookTheSameAfterTheProgramCameToRest)
{
    SeriesProgram fx;
    const HWND window = fx.StartedWindow();
    ASSERT_NE(window, 0u);
    SettledScreen(window);
    PressKey(fx, window, vk::VK_DOWN);
    const QImage collection = PressKey(fx, window, vk::VK_RETURN);
    PressKey(fx, window, vk::VK_BACK);
    // Well past the rest time of the program (1.5 s after the last key).
    SleepMs(6000);
    const QImage again = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(again, "title-screens-collection-after-rest");
    EXPECT_LT(Difference(again, collection), 0.01);
    SleepMs(6000);
    EXPECT_LT(Difference(SettledScreen(window), again), 0.01);
    EXPECT_FALSE(fx.AllLogs().contains("[ShowActorCrewDetail]")) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.Stop(window));
}

// A start on a stored library with the automatic scan off: the library is loaded before the
// mode update sorts it, and once the start is over the strip along the bottom names the
// selected title and the count, with no key pressed.
TEST(TGXProgramTitleScreens, AStartOnAStoredLibraryNamesTheSelectedTitleInTheStrip)
{
    SeriesProgram fx;
    const HWND window = fx.StartedWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("END OF STARTUP DEBUG LOG"); }, 20, 60000))
        << fx.AllLogs().toStdString();
    KeepScreenshot(SettledScreen(window), "title-screens-start");
    const auto c = DescribeControls(window);
    EXPECT_EQ(c.value("LabelTitle").Text.toStdString(), "A Series") << DescribeProgWindow(window).toStdString();
    EXPECT_EQ(c.value("LabelTitleNum").Text.toStdString(), "1");
    EXPECT_EQ(c.value("LabelTotalTitles").Text.toStdString(), "| 6");
    EXPECT_EQ(fx.AllLogs().count("Received key"), 0);
    EXPECT_TRUE(fx.Stop(window));
}
