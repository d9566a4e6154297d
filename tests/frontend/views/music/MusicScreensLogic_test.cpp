// The screen-free rules of the music screens: menu steps, move plans and rest layouts, clicks
// the shorter way round, label numbers, the category row, the album panel's pages, chevrons
// and texts, and the running slideshow's steps.
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/music/TGX_MusicScreensLogic.h"

#include <gtest/gtest.h>

namespace {

// Label widths as the light font might give them (odd, so nothing lines up by chance).
const tMenuX kWidths = {127, 121, 117, 101, 151, 173, 93, 241};

// Steps of a move can be fractions, such as (320 + 241) / 30 = 18.7 a frame, so positions are
// compared within 0.001 and not for equality; the text names the move that failed.
void ExpectNear(const tMenuX& got, const tMenuX& want, const std::string& what)
{
    for (int i = 0; i < kMusicMenuLabels; ++i)
        EXPECT_NEAR(got[i], want[i], 0.001) << what << ": label " << i + 1;
}

TEST(MusicMenuLogic, StepsWrapAndKeepTheUnwrappedNewIndex)
{
    // Old takes prev and New is index plus or minus one without wrapping, so it may be 0 or 9;
    // only the last column is brought back into 1 to 8. From 8, "Right" gives New 9 and Index 1,
    // and the move plan needs the 9 to know it is the wrap.
    const struct
    {
        int prev, index;
        const char* entry;
        int old, neu, wrapped;
    } cases[] = {
        {1, 1, "Right", 1, 2, 2},
        {8, 8, "Right", 8, 9, 1},
        {1, 1, "Left", 1, 0, 8},
        {5, 5, "Left", 5, 4, 4},
        {3, 3, "Up", 3, 3, 3},    // any other text changes nothing
        {1, 8, "Right", 1, 9, 1}, // an index set directly steps from where it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " from " + std::to_string(c.index));
        const tMenuStep s = MusicMenuStep(c.prev, c.index, QString::fromLatin1(c.entry));
        EXPECT_EQ(s.Old, c.old);
        EXPECT_EQ(s.New, c.neu);
        EXPECT_EQ(s.Index, c.wrapped);
    }
}

TEST(MusicMenuLogic, RestLayoutsPutTheSelectionHomeAndWrapTheRest)
{
    // The selected label sits at 320 and each next one starts 90 after the end of the one before,
    // so label 2 lies at 320 + 127 + 90 = 537.
    const tMenuX home = MusicMenuRestLayout(1, kWidths);
    EXPECT_EQ(home[0], 320);
    EXPECT_EQ(home[1], 320 + 127 + 90);
    EXPECT_EQ(home[7], home[6] + 93 + 90);
    const tMenuX four = MusicMenuRestLayout(4, kWidths);
    EXPECT_EQ(four[3], 320);
    EXPECT_EQ(four[4], 320 + 101 + 90);
    EXPECT_EQ(four[0], four[7] + 241 + 320) << "label 1 after a gap of 320";
    EXPECT_EQ(four[1], four[0] + 127 + 90);
    EXPECT_EQ(four[2], 320 - 90 - 117) << "label 3 ends 90 left of label 4";
    // With the last label selected the gap of 320 follows at once: label 1 lands at 320 + 241 +
    // 320 = 881, while label 7 stays on the left at 320 - 90 - 93 = 137.
    const tMenuX eight = MusicMenuRestLayout(8, kWidths);
    EXPECT_EQ(eight[7], 320);
    EXPECT_EQ(eight[0], 320 + 241 + 320);
    EXPECT_EQ(eight[6], 320 - 90 - 93);
}

// Every one-step move, from the rest layout of one index to the rest layout of the next, with
// the number of shift steps and of frames the move plays.
TEST(MusicMenuLogic, EveryMoveEndsInTheRestLayoutOfItsIndex)
{
    // Here neu is the unwrapped index and rest the label it comes to rest on, so 9 rests as 1 and
    // 0 as 8. Frames beyond the shift count move the other labels into place; 1 to 2 and 2 to 1
    // have none.
    const struct
    {
        int from, neu, rest, shift, frames;
    } cases[] = {
        {1, 2, 2, 20, 20},
        {2, 3, 3, 20, 45},
        {3, 4, 4, 20, 45},
        {4, 5, 5, 20, 45},
        {5, 6, 6, 20, 45},
        {6, 7, 7, 20, 45},
        {7, 8, 8, 20, 45},
        {8, 9, 1, 30, 65}, // the wrap: labels 7 and 8 travel to the right end
        {2, 1, 1, 20, 20},
        {3, 2, 2, 20, 60},
        {4, 3, 3, 20, 60},
        {5, 4, 4, 20, 60},
        {6, 5, 5, 20, 60},
        {7, 6, 6, 20, 60},
        {8, 7, 7, 20, 60},
        {1, 0, 8, 30, 50}, // the wrap: label 8 slides in from the left edge
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.from) + " -> " + std::to_string(c.neu);
        SCOPED_TRACE(what);
        const tMenuMovePlan p = MusicMenuMovePlan(c.from, c.neu, MusicMenuRestLayout(c.from, kWidths), kWidths);
        EXPECT_EQ(p.ShiftSteps, c.shift);
        EXPECT_EQ(p.RegularFontStep, c.shift / 2);
        EXPECT_EQ(p.Target, c.rest);
        // An assertion that ends the test is needed here, because the next checks read the last
        // frame and the frame at shift - 1, which a shorter list would not hold.
        ASSERT_EQ(p.Frames.size(), c.frames);
        ExpectNear(p.Frames.last(), MusicMenuRestLayout(c.rest, kWidths), what);
        // Frame shift - 1 is the last of the shift: in 2 to 3 the target is home at frame 20 of
        // 45, and the remaining 25 must not be needed for it.
        EXPECT_NEAR(p.Frames[c.shift - 1][c.rest - 1], 320, 0.001) << "the shift brings the target home";
    }
}

TEST(MusicMenuLogic, WrapLeftPutsLabelEightOffTheLeftEdgeFirst)
{
    const tMenuMovePlan p = MusicMenuMovePlan(1, 0, MusicMenuRestLayout(1, kWidths), kWidths);
    // Label 8 is 241 wide, so at -241 it ends exactly at the left edge and nothing of it shows.
    // The first of 30 steps then brings it 18.7 to the right, to -222.3.
    EXPECT_EQ(p.Start[7], -241);
    EXPECT_NEAR(p.Frames[0][7], -241 + (320 + 241) / 30.0, 0.001);
}

TEST(MusicMenuLogic, NoMoveWithoutAChange)
{
    const tMenuMovePlan p = MusicMenuMovePlan(4, 4, MusicMenuRestLayout(4, kWidths), kWidths);
    EXPECT_EQ(p.ShiftSteps, 0);
    EXPECT_TRUE(p.Frames.isEmpty());
}

TEST(MusicMenuLogic, ClicksTakeTheShorterWayRoundATieGoesRight)
{
    // The count is the distance round the ring of eight: 7 to 2 goes over 8 and 1, three steps
    // right against five left. An equal index or one outside 1 to 8 gives an empty move and a
    // count of 0.
    const struct
    {
        int current, target;
        const char* move;
        int count;
    } cases[] = {
        {1, 5, "Right", 4}, // four either way: right
        {1, 2, "Right", 1},
        {1, 8, "Left", 1},
        {4, 1, "Left", 3},
        {7, 2, "Right", 3},
        {2, 7, "Left", 3},
        {3, 3, "", 0},
        {3, 0, "", 0}, // a name without a number
        {3, 9, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        const tMenuClickMoves m = MusicMenuClickMoves(c.current, c.target);
        EXPECT_EQ(m.Move, QString::fromLatin1(c.move));
        EXPECT_EQ(m.Count, c.count);
    }
}

TEST(MusicMenuLogic, TheLabelNumberIsTheThirdPartOfItsName)
{
    // The name is split at its underscores, so "3" is the third part. A missing or non-numeric
    // part gives 0, which the click rule above turns into no move.
    EXPECT_EQ(MusicMenuLabelNumber("MusicMenu_Label_3_Genres"), 3);
    EXPECT_EQ(MusicMenuLabelNumber("MusicMenu_Label_8_AlbumArtists"), 8);
    EXPECT_EQ(MusicMenuLabelNumber("MusicMenu_Label"), 0);
    EXPECT_EQ(MusicMenuLabelNumber("MusicMenu_Label_X_Genres"), 0);
}

TEST(MusicCatLogic, MovesWrapBetweenTheTwoCategories)
{
    // With two categories a step either way lands on the other one, two steps cancel out, and an
    // empty list of moves leaves the category alone.
    EXPECT_EQ(MusicCatAfterMoves(1, {"Right"}), 2);
    EXPECT_EQ(MusicCatAfterMoves(2, {"Right"}), 1);
    EXPECT_EQ(MusicCatAfterMoves(1, {"Left"}), 2);
    EXPECT_EQ(MusicCatAfterMoves(1, {"Right", "Right"}), 1);
    EXPECT_EQ(MusicCatAfterMoves(2, {}), 2);
    EXPECT_EQ(SpokenLibraryX(907, "Music"), 907 - 190 - 75);
}

TEST(AlbumPanelLogic, PagesOfEightAndTheirChevrons)
{
    // Negative song indexes are the actions above the tracks and belong to page 0. Otherwise the
    // page start is the song rounded down to a multiple of eight: 199 gives 192. The down chevron
    // shows while page + 8 is below the track count, so 8 tracks show none and 9 do.
    const struct
    {
        int song, tracks, page;
        bool up, down;
    } cases[] = {
        {-2, 8, 0, false, false},
        {-1, 9, 0, false, true},
        {7, 9, 0, false, true},
        {8, 9, 8, true, false},
        {0, 200, 0, false, true},
        {199, 200, 192, true, false},
        {-1, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.song) + " of " + std::to_string(c.tracks));
        EXPECT_EQ(AlbumPageStart(c.song), c.page);
        // The chevrons are asked with the expected page and not the computed one, so a wrong page
        // start fails on its own line only.
        EXPECT_EQ(AlbumChevronUpShown(c.page), c.up);
        EXPECT_EQ(AlbumChevronDownShown(c.page, c.tracks), c.down);
    }
}

TEST(AlbumPanelLogic, ChevronClicksStayWithinTheTracks)
{
    // Down goes to the first track of the next page and leaves the index alone when there is none,
    // as with track 3 of 8.
    EXPECT_EQ(AlbumChevronDownIndex(-2, 9), 8) << "from an action to the first track of page two";
    EXPECT_EQ(AlbumChevronDownIndex(-1, 9), 8);
    EXPECT_EQ(AlbumChevronDownIndex(3, 9), 8);
    EXPECT_EQ(AlbumChevronDownIndex(8, 9), 8) << "no page beyond the last track";
    EXPECT_EQ(AlbumChevronDownIndex(3, 8), 3);
    EXPECT_EQ(AlbumChevronUpIndex(8, 9), 7) << "the last track of the previous page";
    // Track 20 is on the page that starts at 16, so up lands on 15. On the first page there is
    // nothing before it, and up goes to track 0, even from an action.
    EXPECT_EQ(AlbumChevronUpIndex(20, 200), 15);
    EXPECT_EQ(AlbumChevronUpIndex(3, 9), 0);
    EXPECT_EQ(AlbumChevronUpIndex(-1, 9), 0);
}

TEST(AlbumPanelLogic, UpAndDownStopAtTheEnds)
{
    // The flag says that the queue is empty, which makes -1 the top instead of -2. Going down
    // stops at the last track, and at -1 when the album has no tracks.
    EXPECT_EQ(AlbumUpIndex(-1, true), -1) << "with an empty queue the add action is not offered";
    EXPECT_EQ(AlbumUpIndex(-1, false), -2);
    EXPECT_EQ(AlbumUpIndex(-2, false), -2);
    EXPECT_EQ(AlbumUpIndex(0, true), -1);
    EXPECT_EQ(AlbumDownIndex(-2, 3), -1);
    EXPECT_EQ(AlbumDownIndex(2, 3), 2);
    EXPECT_EQ(AlbumDownIndex(-1, 0), -1);
}

TEST(AlbumPanelLogic, ArtistTextIsCutAt52AndMarked)
{
    // The limit counts the characters of the artist text: 51 pass unchanged, while 52 and more are
    // cut to 52 and marked.
    const QString a52 = QString(52, 'a');
    EXPECT_EQ(AlbumPanelArtistText({a52}), a52 + "...") << "exactly 52 gets the dots too";
    EXPECT_EQ(AlbumPanelArtistText({QString(51, 'a')}), QString(51, 'a'));
    EXPECT_EQ(AlbumPanelArtistText({QString(300, 'b')}), QString(52, 'b') + "...");
    // Labels need a doubled ampersand to show one, so both the joining sign and an ampersand
    // inside a name are doubled.
    EXPECT_EQ(AlbumPanelArtistText({"Simon", "Garfunkel"}), "Simon && Garfunkel");
    EXPECT_EQ(AlbumPanelArtistText({"A&B"}), "A&&B");
}

TEST(AlbumPanelLogic, PlayTimesAndTheDetailsLine)
{
    EXPECT_EQ(PlayTimeText(59), "0:59");
    EXPECT_EQ(PlayTimeText(61), "1:01");
    EXPECT_EQ(PlayTimeText(3599), "59:59");
    // From one hour on the minutes are padded to two digits as well: 36061 seconds are 10 hours, 1
    // minute and 1 second.
    EXPECT_EQ(PlayTimeText(3600), "1:00:00");
    EXPECT_EQ(PlayTimeText(36061), "10:01:01");
    EXPECT_EQ(AlbumDetailsText(9, "tracks", 2405, "1999"), "9 tracks 40:05  1999");
    EXPECT_EQ(TrackLabelNumber("TrackName_12"), 12);
    EXPECT_EQ(TrackLabelNumber("TrackName"), 0);
}

TEST(SlideshowKeys, LeftAndRightPauseAndStepOnePicture)
{
    // In random order the step goes to the neighbour in ViewOrder and not to the next number: 5
    // stands second in {2, 5, 0, 7}, so right gives 0 and left gives 2. Both orders stop at their
    // ends without wrapping.
    const struct
    {
        bool random;
        int index, pictures;
        QList<int> order;
        bool forward;
        int expectIndex;
        bool changed;
    } cases[] = {
        {false, 3, 10, {}, true, 4, true},
        {false, 9, 10, {}, true, 9, false},
        {false, 3, 10, {}, false, 2, true},
        {false, 0, 10, {}, false, 0, false},
        {true, 5, 4, {2, 5, 0, 7}, true, 0, true},
        {true, 5, 4, {2, 5, 0, 7}, false, 2, true},
        {true, 2, 4, {2, 5, 0, 7}, false, 2, false},
        {true, 7, 4, {2, 5, 0, 7}, true, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.forward ? " right" : " left") + (c.random ? " random" : ""));
        // SlideshowStep changes the state in place, so each case starts from a fresh one.
        tSlideshowKeyState s;
        s.Random = c.random;
        s.Index = c.index;
        s.Pictures = c.pictures;
        s.ViewOrder = c.order;
        SlideshowStep(s, c.forward);
        // The pause holds even where the step hits an end and the index stays.
        EXPECT_TRUE(s.Paused);
        EXPECT_EQ(s.Index, c.expectIndex);
        EXPECT_EQ(s.IndexChanged, c.changed);
    }
}

} // namespace
