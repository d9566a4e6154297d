// The now-playing, song-list and screensaver rules without a screen.
#include "frontend/views/music/TGX_NowPlayingLogic.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(NowPlayingLogic, CheckMarkFillsToItsWidth)
{
    // A line that is on is padded with spaces until the mark stands right after Width characters:
    // "shuffle" has 7, so 14 spaces fill 21. A text as long as the width or longer is neither cut
    // nor padded, and the mark follows it directly. A line that is off keeps its bare text.
    const QString mark = QString(QChar(0x2713));
    const struct
    {
        const char* Text;
        bool On;
        int Width;
        QString Expected;
    } cases[] = {
        {"shuffle", true, 21, "shuffle" + QString(14, ' ') + mark},
        {"repeat", true, 20, "repeat" + QString(14, ' ') + mark},
        {"shuffle", false, 21, "shuffle"},
        {"a twenty-one long txt", true, 21, "a twenty-one long txt" + mark},
        {"a text well beyond the width", true, 21, "a text well beyond the width" + mark},
        {"twenty characters!!", true, 20, "twenty characters!! " + mark},
        {"", true, 20, QString(20, ' ') + mark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckMarkText(QString::fromUtf8(c.Text), c.On, c.Width), c.Expected) << c.Text;
}

TEST(NowPlayingLogic, TimesAreMinutesAndSecondsWithUnboundedMinutes)
{
    // Fractions are rounded, not cut, and the carry runs into the minutes: 59.5 gives 1:00 and
    // 3599.6 gives 60:00. Minutes never turn into hours, so 100000 s is 1666 * 60 + 40, shown as
    // 1666:40. A negative position and a length that is not a number both read 0:00.
    const struct
    {
        double Position, Length;
        const char* Expected;
    } cases[] = {
        {0, 0, "0:00 / 0:00"},
        {9.4, 59.5, "0:09 / 1:00"},
        {61, 3599.6, "1:01 / 60:00"},
        {3725, 3725, "62:05 / 62:05"}, // 1 h 2 min 5 s
        {36000, 100000, "600:00 / 1666:40"},
        {-3, std::nan(""), "0:00 / 0:00"}, // unknown length
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaTimeText(c.Position, c.Length), c.Expected) << c.Position << " " << c.Length;
    // The length alone carries its own leading separator, so it can be put straight behind a
    // position text.
    EXPECT_EQ(CurrTimeText(3725.2), "  /  62:05");
    EXPECT_EQ(CurrTimeText(7), "  /  0:07");
}

TEST(NowPlayingLogic, AlbumArtistLineDoublesEveryAmpersand)
{
    // The title is put in capitals while the artists keep their case. Both the ampersands inside
    // names and the one that joins two artists are doubled, because a label takes a single one as
    // an accelerator mark. With no artists the colon and its two spaces remain.
    EXPECT_EQ(SongListAlbumArtistLine("Salt & Light", {"Ann", "Bo & Co"}), "SALT && LIGHT:  Ann && Bo && Co");
    EXPECT_EQ(SongListAlbumArtistLine("x", {}), "X:  ");
}

TEST(NowPlayingLogic, SongListPagesBySeven)
{
    // The start is the song index rounded down to a multiple of 7: 13 gives 7, and 999 gives 142 *
    // 7 = 994. An index of -1, no song, still gives the first page.
    const struct
    {
        int SongIndex, Start;
    } pages[] = {{-1, 0}, {0, 0}, {6, 0}, {7, 7}, {13, 7}, {14, 14}, {999, 994}};
    for (const auto& p : pages)
        EXPECT_EQ(SongListPageStart(p.SongIndex), p.Start) << p.SongIndex;

    // A row is live when something plays and the playing index lies among the seven of the page.
    // Song 8 is therefore not live on the page from 0, which ends at 6, but it is on the page from
    // 7.
    const struct
    {
        int Playing, PageStart;
        bool Plays, Live;
    } live[] = {
        {3, 0, true, true},
        {3, 0, false, false},
        {8, 0, true, false},
        {8, 7, true, true},
        {-1, 0, true, false},
    };
    for (const auto& l : live)
        EXPECT_EQ(SongListLiveRow(l.Playing, l.PageStart, l.Plays), l.Live) << l.Playing << " " << l.PageStart;

    // The index comes back unchanged when it lies within the list, otherwise -1. An index equal to
    // the size is already outside, which also covers the empty list.
    const struct
    {
        int SongIndex, Size, Entry;
    } edit[] = {{0, 0, -1}, {-1, 5, -1}, {5, 5, -1}, {4, 5, 4}, {0, 1, 0}};
    for (const auto& e : edit)
        EXPECT_EQ(SongListEditEntry(e.SongIndex, e.Size), e.Entry) << e.SongIndex << " of " << e.Size;
}

TEST(NowPlayingLogic, ClosingNowPlayingReturnsByWhatIsBehind)
{
    // Menu 5 goes to the playlists even with a panel and an album header behind it. For menu 1 the
    // panel decides first: without it the header is ignored and the fallback row, passed as the
    // last argument, is used. With it the header chooses between album details and song details,
    // and just the matching flag is set.
    const struct
    {
        int Menu;
        bool Panel, AlbumHeader;
        tRowTypes Row;
        bool UpdateAlbum, SongDetails;
    } cases[] = {
        {5, true, true, RowPlaylists, false, false},
        {1, true, true, RowMusicAlbumDetails, true, false},
        {1, true, false, RowMusicSongDetails, false, true},
        {1, false, true, RowC, false, false},
        {8, false, false, RowC, false, false},
    };
    for (const auto& c : cases) {
        const tNowPlayingReturn r = NowPlayingReturn(c.Menu, c.Panel, c.AlbumHeader, RowC);
        EXPECT_EQ(r.Row, c.Row) << c.Menu << c.Panel << c.AlbumHeader;
        EXPECT_EQ(r.UpdateAlbum, c.UpdateAlbum);
        EXPECT_EQ(r.ShowSongDetails, c.SongDetails);
    }
}

TEST(NowPlayingLogic, ScreenSaverIntervalIsItsPhase)
{
    // Slide covers 35000 to 55000 with both ends included; the values below and above it are
    // Start. Changing a timer interval across one of these ends therefore changes what its tick
    // does.
    const struct
    {
        int Interval;
        tMusicScreenSaverTick Kind;
    } cases[] = {
        {30000, tMusicScreenSaverTick::Start},
        {15000, tMusicScreenSaverTick::Start},
        {34999, tMusicScreenSaverTick::Start},
        {35000, tMusicScreenSaverTick::Slide},
        {41000, tMusicScreenSaverTick::Slide},
        {45000, tMusicScreenSaverTick::Slide},
        {55000, tMusicScreenSaverTick::Slide},
        {55001, tMusicScreenSaverTick::Start},
        {60000, tMusicScreenSaverTick::Start},
        {180000, tMusicScreenSaverTick::Start},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicScreenSaverTickKind(c.Interval), c.Kind) << c.Interval;
}

TEST(NowPlayingLogic, WallRecyclesRowsSevenToOneThenRebuilds)
{
    // The trigger heights lie 175 apart: row 7 at -1751, row 6 at -1576, down to row 1 at -701,
    // and the rebuild at about -526. Half a unit before the height still triggers, half a unit
    // past it no longer does, so a scroll by 0.5 cannot step over one.
    const struct
    {
        double Y;
        tWallScroll::tKind Kind;
        int Row;
    } cases[] = {
        {-1925, tWallScroll::None, -1},
        {-1751.5, tWallScroll::Recycle, 7},
        {-1751, tWallScroll::Recycle, 7},
        {-1750.5, tWallScroll::None, -1},
        {-1576, tWallScroll::Recycle, 6},
        {-701, tWallScroll::Recycle, 1},
        {-526.25, tWallScroll::Rebuild, -1},
        {-351, tWallScroll::None, -1},
        {-1926, tWallScroll::None, -1},
        {-2101, tWallScroll::None, -1},
        {0, tWallScroll::None, -1},
    };
    for (const auto& c : cases) {
        const tWallScroll s = WallScrollAction(c.Y);
        EXPECT_EQ(s.Kind, c.Kind) << c.Y;
        EXPECT_EQ(s.Row, c.Row) << c.Y;
    }
    // a whole cycle at 0.5 a tick from a rebuilt wall: rows 7 .. 1 in turn, then the rebuild
    QList<int> rows;
    int ticks = 0;
    // The way from -1926.25 to -526.25 is 1400, which at 0.5 a tick takes about 2800 ticks. The
    // bound of 5000 ends the loop if no rebuild comes.
    for (double y = -1926.25; ticks < 5000; ++ticks) {
        y += 0.5;
        const tWallScroll s = WallScrollAction(y);
        // Two ticks in a row may fall on the same trigger height, so a repeated row is noted once.
        if (s.Kind == tWallScroll::Recycle && (rows.isEmpty() || rows.last() != s.Row))
            rows.append(s.Row);
        if (s.Kind == tWallScroll::Rebuild)
            break;
    }
    EXPECT_EQ(rows, (QList<int>{7, 6, 5, 4, 3, 2, 1}));
    EXPECT_NEAR(ticks, 2800, 5);
}

TEST(NowPlayingLogic, WallOrderTakesEachPlaceOnceAndFadesInStaggered)
{
    // A linear congruential source in unsigned arithmetic, whose overflow wraps by definition.
    unsigned seed = 7;
    auto random = [&seed](int n) {
        // The low bits of such a source repeat after short periods, so the result is taken from
        // the bits above the lowest eight.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    const QList<int> order = WallOrder(96, random);
    ASSERT_EQ(order.size(), 96);
    // Size 96 in both the list and the set means that no place occurs twice.
    EXPECT_EQ(QSet<int>(order.begin(), order.end()).size(), 96);
    EXPECT_NE(order, WallOrder(96, [](int) { return 0; })) << "the source decides the order";

    QList<double> opacity(96, 0.0);
    // A cover gains 0.05 a step, so the first in the order is full after step 19, and the second,
    // one step behind, stands at 0.95. The loop at the end needs kWallFadeSteps to be long enough
    // for the last starters too.
    for (int s = 0; s < kWallFadeSteps; ++s) {
        WallFadeStep(s, order, opacity);
        if (s == 0) {
            EXPECT_NEAR(opacity[order[0]], 0.05, 1e-9);
            EXPECT_EQ(opacity[order[1]], 0.0);
        }
        if (s == 19) {
            EXPECT_NEAR(opacity[order[0]], 1.0, 1e-9) << "fully shown 20 steps on";
            EXPECT_NEAR(opacity[order[1]], 0.95, 1e-9);
        }
    }
    for (int p = 0; p < 96; ++p)
        EXPECT_NEAR(opacity[p], 1.0, 1e-9) << p;
}

TEST(NowPlayingLogic, FailingWallCoverIsDrawnAgainAtMostOncePerEntry)
{
    // The limit is one draw plus one more per entry: five entries that keep failing take 6 draws
    // and give -1, while a success on the sixth draw still counts. Without entries nothing is
    // drawn.
    const struct
    {
        int Entries;
        int FailFirst; // draws that fail before one succeeds (-1: all fail)
        int Expected;
        int Draws;
    } cases[] = {
        {0, 0, -1, 0},
        {5, 0, 0, 1},
        {5, 3, 0, 4},
        {5, 5, 0, 6},
        {5, -1, -1, 6},
        {1, -1, -1, 2},
    };
    for (const auto& c : cases) {
        int draws = 0;
        const int got = PickWallCover(
            c.Entries, [](int) { return 0; },
            [&](int) {
                ++draws;
                // With FailFirst 3 the draws 1 to 3 fail and the fourth succeeds.
                return c.FailFirst >= 0 && draws > c.FailFirst;
            });
        EXPECT_EQ(got, c.Expected) << c.Entries << " " << c.FailFirst;
        EXPECT_EQ(draws, c.Draws) << c.Entries << " " << c.FailFirst;
    }
}
