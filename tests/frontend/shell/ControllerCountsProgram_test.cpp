// A generated library of 10,000 titles with its users, watch events and collections, held by
// the real controller and synced by the real TGX for the controller's user 1, whose record
// carries the preferences a user the controller made has (zero cover rows, zero delays): the
// wall after the first sync and after a restart counts the same titles, those of the user's
// title list over the library in its canonical order (collections linked to the titles they
// hold); both times the wall draws its covers and the background help is that of a loaded
// library. Screenshots are kept (controller-counts-*.png).
#include "tests/support/ServedLibrary.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/views/movies/TGX_TitleList.h"
#include "library/TGX_SortMovieDB.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

QString RowOf(HWND window)
{
    const QString text = QString::fromUtf8(DescribeProgWindow(window));
    const qsizetype at = text.indexOf("\nRow\t");
    return at < 0 ? QString() : text.mid(at + 5).section('\n', 0, 0);
}

// The wall's cells that show a picture: each cell of the wall on screen whose box in the grab
// holds the edges of a drawn cover (its frame, its text), not only the smooth background.
int DrawnCells(HWND window, const QImage& shot)
{
    const QMap<QString, tDescribedControl> c = DescribeControls(window);
    const tDescribedControl box = c.value(QStringLiteral("Box"));
    if (!box.Shown || shot.isNull())
        return 0;
    const double scale = std::min(shot.width() / 1920.0, shot.height() / 1080.0);
    const double y0 = (shot.height() - 1080 * scale) / 2, x0 = (shot.width() - 1920 * scale) / 2;
    int drawn = 0;
    for (auto it = c.begin(); it != c.end(); ++it) {
        const tDescribedControl& cell = it.value();
        if (!it.key().startsWith(QStringLiteral("DVDCover_")) || it.key() == QStringLiteral("DVDCover_Glow") || !cell.Shown ||
            cell.Opacity < 0.5)
            continue;
        const QRectF r(box.X + cell.X, box.Y + cell.Y, cell.W, cell.H);
        if (r.left() < 0 || r.right() > 1920 || r.top() < 0 || r.bottom() > 1080 || r.width() < 40)
            continue;
        int edges = 0, all = 0;
        for (int y = int(y0 + r.top() * scale); y < int(y0 + r.bottom() * scale); ++y)
            for (int x = int(x0 + r.left() * scale); x + 2 < int(x0 + r.right() * scale); ++x) {
                const QRgb a = shot.pixel(x, y), b = shot.pixel(x + 2, y);
                edges += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
                ++all;
            }
        if (all > 0 && edges > all / 100)
            ++drawn;
    }
    return drawn;
}

// The wall as it stands once nothing covers it: an artwork error prompt in front (the share
// of the controller is not there) is answered No first.
QImage WallWithoutPrompt(HWND window)
{
    QImage shot;
    for (int round = 0; round < 5; ++round) {
        if (RowOf(window) == QStringLiteral("RowArtCacheErrorPrompt")) {
            EXPECT_TRUE(PostKeyToProgWindow(window, vk::VK_RIGHT));
            EXPECT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
            EXPECT_TRUE(WaitUntil([&] { return RowOf(window) != QStringLiteral("RowArtCacheErrorPrompt"); }, 20, 30000));
        }
        shot = SettledScreen(window);
        if (RowOf(window) == QStringLiteral("RowA"))
            break;
    }
    return shot;
}

} // namespace

TEST(TGXProgramControllerCounts, AFirstSyncAndARestartShowTheSameTitlesOnAWallWithItsCovers)
{
    const tMovieDB library = ServedLibrary(10000);
    // The users as the controller makes them: no preference set by a front end.
    ASSERT_EQ(library.UserDB.Users.at(1).Preferences.DVDRows, 0);

    // What user 1's wall holds: the user's title list over the library in its canonical order,
    // with the user's default view and parental limits.
    int expected = 0;
    {
        tMovieDB sorted = library;
        SortMovieDB(sorted);
        MovieDB = sorted;
        ::UseQHB = true;
        SelUser = 1;
        UpdateWatchedStatus(-1, false, false, false);
        const tUserAccount& user = MovieDB.UserDB.Users.at(1);
        ShowWatched = user.Preferences.DefaultShowWatched;
        ShowMediaType = user.Preferences.DefaultMediaType;
        AdvFilDiscTypes = user.Preferences.DefaultDiscType;
        ParResMaxRating = user.MaxParRating;
        ParResShowUnrated = user.CanSeeUnrated;
        ParResShowAdult = user.CanSeeAdult;
        AdvFilMaxYear = QDate::currentDate().year() + 1; // no upper year, as at a start
        expected = int(BuildTitleList(MovieDB.Title, &user, CurrentTitleListFilters(), CurrentTitleListState(), TitleListLocale()).size());
        MovieDB = tMovieDB();
        ::UseQHB = false;
        SelUser = -1;
    }
    ASSERT_GT(expected, 1000);
    ASSERT_LT(expected, 10000);

    TQHBProgramRun qhb;
    ASSERT_TRUE(StartControllerWith(qhb, LibraryStream(library))) << qhb.Output().toStdString();

    TgxProgramRun run;
    run.env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(qhb.port));
    run.dir.write(QStringLiteral("TGX.cfg"), "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                                             "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                                             "UserPromptOnStartup=False\r\nLastUserID=1\r\n\r\n"
                                             "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
    for (const char* start : {"first-sync", "restart"}) {
        SCOPED_TRACE(start);
        QFile::remove(run.dir.file(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")));
        ASSERT_TRUE(run.Start());
        const HWND window = run.Window(60000);
        ASSERT_TRUE(window);
        // The library, then the user database the choice of the user sends and fetches again.
        const auto syncLog = [&] { return QString::fromUtf8(run.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"))); };
        ASSERT_TRUE(WaitUntil([&] { return syncLog().contains(QStringLiteral("Successfully Imported UserDB Full Export")); }, 50, 120000))
            << syncLog().toStdString();
        const QImage wall = WallWithoutPrompt(window);
        KeepScreenshot(wall, QStringLiteral("controller-counts-%1").arg(QString::fromLatin1(start)));
        EXPECT_EQ(RowOf(window), QStringLiteral("RowA"));
        EXPECT_EQ(WallCount(window), expected);
        // The background help is the one of a loaded library: every icon named, no call for a
        // first sync.
        const QMap<QString, tDescribedControl> help = DescribeControls(window);
        EXPECT_FALSE(help.value(QStringLiteral("Header2")).Shown) << help.value(QStringLiteral("Header2")).Text.toStdString();
        EXPECT_TRUE(help.value(QStringLiteral("Icon03")).Shown);
        EXPECT_TRUE(help.value(QStringLiteral("Footer")).Shown);
        const int cells = DrawnCells(window, wall);
        EXPECT_GE(cells, 8);
        std::printf("%s: %d titles, %d cells drawn\n", start, WallCount(window), cells);
        ASSERT_TRUE(run.Stop(window));
    }
}
