// The settings overlay's cursor rules as tables: (page, row, column, key, flags) to cursor.
#include "frontend/settings/TGX_SettingsNav.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using K = tSettingsKey;
using A = tSettingsAction;

// One table row holds the cursor and context before a key press, followed by the cursor, action
// and handler expected after it. Rows are filled by position, so moving or inserting a field
// shifts the values of the rows below; a new optional field belongs at the end with a default.
struct tCase
{
    // Names the case in the test listing and in each failed expectation, as the cases share one
    // test body.
    const char* What;
    // Row 0 means the cursor is in the page list, and rows from 1 up are cells of the page.
    // Columns count from 0, so 0 to 4 stand for A to E. In the page list, 14 is DISCARD and 15 is
    // SAVE.
    int Page, Row, Col;
    K Key;
    tSettingsNavContext Ctx;
    int WantPage, WantRow, WantCol;
    // A row that leaves this out still asserts Redraw, even where the cursor stays: "admin down on
    // discard stays" expects 14, 0, 0 together with Redraw. A key that must yield no action has to
    // say A::None.
    A WantAction = A::Redraw;
    // The empty default is checked as well, so a row without a handler name asserts that the step
    // carries none.
    const char* WantHandler = "";
};

// Relies on the context's own defaults for an administrator without a controller, changes or
// custom links. The other builders start from the same defaults and set just their own fields, so
// changing a default shifts the meaning of many cases.
tSettingsNavContext AdminCtx()
{
    return {};
}
// With a controller, page 1 drops out of the page list: Down from 0 lands on 2, and Up from 2
// lands on 0. It also opens column B in row 9 of page 7.
tSettingsNavContext AdminQHB()
{
    tSettingsNavContext c;
    c.UseQHB = true;
    return c;
}
// For this user the page list shrinks to 3, 7 and DISCARD, with SAVE beside it after a change;
// Down from 3 therefore goes straight to 7.
tSettingsNavContext User()
{
    tSettingsNavContext c;
    c.Admin = false;
    return c;
}
// Works on a copy, so it can wrap another builder, as in Changed(User()). The flag lets Left on
// DISCARD reach SAVE, and turns Back from Close into StayOpen outside the folder rows.
tSettingsNavContext Changed(tSettingsNavContext c)
{
    c.Changed = true;
    return c;
}
// Each flag opens the rows of one link on page 9: link 8 starts at row 7, link 9 at row 9, link 10
// at row 11 and link 11 at row 13. Rows of links that are not custom are skipped, so with link 11
// alone Down from row 5 lands on 13.
tSettingsNavContext Links(bool l8, bool l9, bool l10, bool l11)
{
    tSettingsNavContext c;
    c.Link08Custom = l8;
    c.Link09Custom = l9;
    c.Link10Custom = l10;
    c.Link11Custom = l11;
    return c;
}
// Sets what the grid rules of pages 1, 2, 6 and 8 depend on. The refresh rate flag opens row 12
// and column E of row 11 on page 6, the mapper flag makes page 8 jump between rows 1 and 7, and
// the folder counts limit how far the cursor goes in the folder rows.
tSettingsNavContext With(tSettingsNavContext c, bool adj, bool adv, int movieFolders = 0, int musicFolders = 0)
{
    c.AdjRefreshRate = adj;
    c.UseAdvRemoteMapper = adv;
    c.MovieFolders = movieFolders;
    c.MusicFolders = musicFolders;
    return c;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of tCase.
// Without it a parameter would be printed as raw bytes instead of its name.
std::ostream& operator<<(std::ostream& os, const tCase& c)
{
    return os << c.What;
}

// Carries no state. It exists so that the suites below can feed their cases to the one test body
// under separate prefixes.
class SettingsNavTable : public ::testing::TestWithParam<tCase>
{
};

// Presses a single key per case. The table cannot set or check FolderIndex, which is why scrolling
// through folders has its own tests further down.
TEST_P(SettingsNavTable, MovesTheCursor)
{
    const tCase& c = GetParam();
    // Built anew for each case, so cursor fields that the table does not set keep their defaults.
    tSettingsCursor in;
    in.MenuCat = c.Page;
    in.MenuRow = c.Row;
    in.MenuCol = c.Col;
    // The new cursor is read from the returned step. The checks that follow do not stop at the
    // first mismatch, so one run shows page, row, column, action and handler together.
    const tSettingsStep s = SettingsNavKey(in, c.Key, c.Ctx);
    EXPECT_EQ(s.Cursor.MenuCat, c.WantPage) << c.What;
    EXPECT_EQ(s.Cursor.MenuRow, c.WantRow) << c.What;
    EXPECT_EQ(s.Cursor.MenuCol, c.WantCol) << c.What;
    EXPECT_EQ(s.Action, c.WantAction) << c.What;
    EXPECT_EQ(s.Handler, QString::fromLatin1(c.WantHandler)) << c.What;
}

// The page list for an administrator with and without a controller, and for another user.
INSTANTIATE_TEST_SUITE_P(PageList, SettingsNavTable,
    ::testing::Values(tCase{"admin down 0 to 1", 0, 0, 0, K::Down, AdminCtx(), 1, 0, 0},
        tCase{"admin with controller down 0 skips 1", 0, 0, 0, K::Down, AdminQHB(), 2, 0, 0},
        tCase{"admin with controller up 2 skips 1", 2, 0, 0, K::Up, AdminQHB(), 0, 0, 0},
        tCase{"admin without controller up 2 to 1", 2, 0, 0, K::Up, AdminCtx(), 1, 0, 0},
        tCase{"admin down 10 skips 11 and 12", 10, 0, 0, K::Down, AdminCtx(), 13, 0, 0},
        tCase{"admin up 13 skips 12 and 11", 13, 0, 0, K::Up, AdminCtx(), 10, 0, 0},
        tCase{"admin down 13 to discard", 13, 0, 0, K::Down, AdminCtx(), 14, 0, 0},
        tCase{"admin down on discard stays", 14, 0, 0, K::Down, AdminCtx(), 14, 0, 0},
        tCase{"admin up from save to 13", 15, 0, 0, K::Up, AdminCtx(), 13, 0, 0},
        tCase{"admin up on page 0 stays", 0, 0, 0, K::Up, AdminCtx(), 0, 0, 0},
        tCase{"user down 3 to 7", 3, 0, 0, K::Down, User(), 7, 0, 0},
        tCase{"user down 7 to discard", 7, 0, 0, K::Down, User(), 14, 0, 0},
        tCase{"user up discard to 7", 14, 0, 0, K::Up, User(), 7, 0, 0},
        tCase{"user up 7 to 3", 7, 0, 0, K::Up, User(), 3, 0, 0},
        tCase{"user up 3 stays", 3, 0, 0, K::Up, User(), 3, 0, 0},
        tCase{"user down discard stays", 14, 0, 0, K::Down, User(), 14, 0, 0},
        tCase{"left on discard without change stays", 14, 0, 0, K::Left, AdminCtx(), 14, 0, 0},
        tCase{"left on discard after a change to save", 14, 0, 0, K::Left, Changed(AdminCtx()), 15, 0, 0},
        tCase{"user left on discard after a change to save", 14, 0, 0, K::Left, Changed(User()), 15, 0, 0},
        tCase{"right on save to discard", 15, 0, 0, K::Right, Changed(AdminCtx()), 14, 0, 0},
        tCase{"right on discard nothing", 14, 0, 0, K::Right, AdminCtx(), 14, 0, 0},
        tCase{"right enters page 0 keeping the column", 0, 0, 3, K::Right, AdminCtx(), 0, 1, 3},
        tCase{"right enters page 10", 10, 0, 0, K::Right, AdminCtx(), 10, 1, 0},
        tCase{"enter on page 0 enters it", 0, 0, 2, K::Enter, AdminCtx(), 0, 1, 0, A::PageClick, "Set_Lbl_Menu_00_HubkeeperClick"},
        tCase{"enter on page 10 enters it", 10, 0, 0, K::Enter, AdminCtx(), 10, 1, 0, A::PageClick,
            "Set_Lbl_Menu_10_EventHandlersClick"},
        tCase{"enter on page 11 does nothing", 11, 0, 0, K::Enter, AdminCtx(), 11, 0, 0},
        tCase{"enter on page 3 clicks its label", 3, 0, 2, K::Enter, User(), 3, 1, 0, A::PageClick,
            "Set_Lbl_Menu_03_StartupOptionsClick"},
        tCase{"enter on page 13 clicks about", 13, 0, 0, K::Enter, AdminCtx(), 13, 1, 0, A::PageClick,
            "Set_Lbl_Menu_13_AboutClick"},
        tCase{"enter on discard", 14, 0, 0, K::Enter, AdminCtx(), 14, 0, 0, A::Discard, "Set_Lbl_Menu_14_DiscardClick"},
        tCase{"enter on save", 15, 0, 0, K::Enter, Changed(AdminCtx()), 15, 0, 0, A::Save,
            "Set_Lbl_Menu_14_SaveClick"}));

// Moves inside a page. Left and Right follow the order on screen, not the column numbers: in row
// 13 of page 6 Right goes C, D, B, E, which is 2, 3, 1, 4. Where the target row lacks the current
// column, the cursor takes one that exists: from row 11 to 12, A becomes C and E becomes D. Folder
// rows run from 2 to 8, so with nine folders the seventh is the last that page 2 reaches.
INSTANTIATE_TEST_SUITE_P(Grid, SettingsNavTable,
    ::testing::Values(tCase{"page 0 down to 7 and no further", 0, 7, 0, K::Down, AdminCtx(), 0, 7, 0},
        tCase{"row 1 never moves up", 3, 1, 0, K::Up, AdminCtx(), 3, 1, 0},
        tCase{"page 1 down from row 1 jumps to 9", 1, 1, 1, K::Down, With(AdminCtx(), false, false, 3), 1, 9, 0},
        tCase{"page 1 up from 9 back to 1", 1, 9, 1, K::Up, AdminCtx(), 1, 1, 0},
        tCase{"page 1 down 12 to 13 resets the column", 1, 12, 1, K::Down, AdminCtx(), 1, 13, 0},
        tCase{"page 1 up 13 keeps the column", 1, 13, 1, K::Up, AdminCtx(), 1, 12, 1},
        tCase{"page 1 up 10 resets the column", 1, 10, 1, K::Up, AdminCtx(), 1, 9, 0},
        tCase{"page 1 right on row 1 needs a folder", 1, 1, 0, K::Right, AdminCtx(), 1, 1, 0},
        tCase{"page 1 right on row 1 with a folder", 1, 1, 0, K::Right, With(AdminCtx(), false, false, 1), 1, 1, 1},
        tCase{"page 1 left on a folder row does nothing", 1, 3, 1, K::Left, AdminCtx(), 1, 3, 1},
        tCase{"page 2 down 11 to 13", 2, 11, 1, K::Down, AdminCtx(), 2, 13, 0},
        tCase{"page 2 up 13 to 11", 2, 13, 0, K::Up, AdminCtx(), 2, 11, 0},
        tCase{"page 2 folder row down only within folders", 2, 3, 1, K::Down, With(AdminCtx(), false, false, 0, 2), 2,
            3, 1},
        tCase{"page 2 folder row down", 2, 2, 1, K::Down, With(AdminCtx(), false, false, 0, 2), 2, 3, 1},
        tCase{"page 2 with nine folders stops on the seventh", 2, 8, 0, K::Down, With(AdminCtx(), false, false, 0, 9), 2, 8, 0},
        tCase{"page 2 with nine folders up from the seventh", 2, 8, 0, K::Up, With(AdminCtx(), false, false, 0, 9), 2, 7, 0},
        tCase{"page 3 arriving on row 6 resets the column", 3, 5, 1, K::Down, AdminCtx(), 3, 6, 0},
        tCase{"page 3 down stops at 10", 3, 10, 0, K::Down, AdminCtx(), 3, 10, 0},
        tCase{"page 3 right only rows 1 to 5", 3, 6, 0, K::Right, AdminCtx(), 3, 6, 0},
        tCase{"page 5 down skips row 4", 5, 3, 0, K::Down, AdminCtx(), 5, 5, 0},
        tCase{"page 5 up skips row 4", 5, 5, 0, K::Up, AdminCtx(), 5, 3, 0},
        tCase{"page 5 down stops at 9", 5, 9, 0, K::Down, AdminCtx(), 5, 9, 0},
        tCase{"page 6 down skips row 10", 6, 9, 0, K::Down, AdminCtx(), 6, 11, 0},
        tCase{"page 6 down stops at 11 without rate switching", 6, 11, 0, K::Down, AdminCtx(), 6, 11, 0},
        tCase{"page 6 down 11 to 12 column A becomes C", 6, 11, 0, K::Down, With(AdminCtx(), true, false), 6, 12, 2},
        tCase{"page 6 down 11 E to 12 becomes D", 6, 11, 4, K::Down, With(AdminCtx(), true, false), 6, 12, 3},
        tCase{"page 6 up 12 to 11 resets the column", 6, 12, 3, K::Up, AdminCtx(), 6, 11, 0},
        tCase{"page 6 arriving on row 4 resets the column", 6, 3, 1, K::Down, AdminCtx(), 6, 4, 0},
        tCase{"page 6 right on row 11 A goes to E", 6, 11, 0, K::Right, With(AdminCtx(), true, false), 6, 11, 4},
        tCase{"page 6 right on row 11 A without rate switching stays (E is hidden)", 6, 11, 0, K::Right, AdminCtx(), 6, 11, 0},
        tCase{"page 6 left on row 11 E goes to A", 6, 11, 4, K::Left, AdminCtx(), 6, 11, 0},
        tCase{"page 6 right 13 C to D", 6, 13, 2, K::Right, AdminCtx(), 6, 13, 3},
        tCase{"page 6 right 13 D to B", 6, 13, 3, K::Right, AdminCtx(), 6, 13, 1},
        tCase{"page 6 right 13 B to E", 6, 13, 1, K::Right, AdminCtx(), 6, 13, 4},
        tCase{"page 6 left 13 E to B", 6, 13, 4, K::Left, AdminCtx(), 6, 13, 1},
        tCase{"page 6 left 13 B to D", 6, 13, 1, K::Left, AdminCtx(), 6, 13, 3},
        tCase{"page 6 left 12 D to C", 6, 12, 3, K::Left, AdminCtx(), 6, 12, 2},
        tCase{"page 6 left 14 C to the page list", 6, 14, 2, K::Left, AdminCtx(), 6, 0, 0},
        tCase{"page 6 right on row 4 nothing", 6, 4, 0, K::Right, AdminCtx(), 6, 4, 0},
        tCase{"page 7 right on row 9 without controller", 7, 9, 0, K::Right, AdminCtx(), 7, 9, 0},
        tCase{"page 7 right on row 9 with controller", 7, 9, 0, K::Right, AdminQHB(), 7, 9, 1},
        tCase{"page 7 arriving on 9 without controller resets", 7, 8, 1, K::Down, User(), 7, 9, 0},
        tCase{"page 7 arriving on 9 with controller keeps", 7, 8, 1, K::Down, AdminQHB(), 7, 9, 1},
        tCase{"page 8 with the mapper down 1 to 7", 8, 1, 0, K::Down, With(AdminCtx(), false, true), 8, 7, 0},
        tCase{"page 8 with the mapper up 7 to 1", 8, 7, 0, K::Up, With(AdminCtx(), false, true), 8, 1, 0},
        tCase{"page 8 without the mapper down 1 to 2", 8, 1, 0, K::Down, AdminCtx(), 8, 2, 0},
        tCase{"page 8 right row 1 with the mapper", 8, 1, 0, K::Right, With(AdminCtx(), false, true), 8, 1, 1},
        tCase{"page 10 down stops at 2", 10, 2, 0, K::Down, AdminCtx(), 10, 2, 0},
        tCase{"page 13 down skips row 2", 13, 1, 0, K::Down, AdminCtx(), 13, 3, 0},
        tCase{"page 13 up skips row 2", 13, 3, 0, K::Up, AdminCtx(), 13, 1, 0},
        tCase{"left in column A returns to the page list", 4, 2, 0, K::Left, AdminCtx(), 4, 0, 0},
        tCase{"left in column B to A", 3, 2, 1, K::Left, AdminCtx(), 3, 2, 0},
        tCase{"page 11 keys do nothing", 11, 1, 0, K::Down, AdminCtx(), 11, 1, 0},
        tCase{"a cursor on a page that does not exist stays", 40, 3, 2, K::Down, AdminCtx(), 40, 3, 2},
        tCase{"a row that does not exist takes no Enter", 3, 30, 0, K::Enter, AdminCtx(), 3, 30, 0, A::None}));

// Page 9: the link rows with and without custom links.
INSTANTIATE_TEST_SUITE_P(Links, SettingsNavTable,
    ::testing::Values(tCase{"no custom link: down from 5 stays", 9, 5, 1, K::Down, Links(false, false, false, false), 9,
                          5, 1},
        tCase{"down 4 to 5", 9, 4, 0, K::Down, Links(false, false, false, false), 9, 5, 0},
        tCase{"link 8 custom: down 5 skips the empty row", 9, 5, 1, K::Down, Links(true, false, false, false), 9, 7, 0},
        tCase{"link 8 custom: down 7 to 8", 9, 7, 0, K::Down, Links(true, false, false, false), 9, 8, 0},
        tCase{"link 8 custom only: down 8 stays", 9, 8, 1, K::Down, Links(true, false, false, false), 9, 8, 1},
        tCase{"link 9 custom only: down 5 to 9", 9, 5, 1, K::Down, Links(false, true, false, false), 9, 9, 0},
        tCase{"link 9 custom: down 9 to 10", 9, 9, 0, K::Down, Links(false, true, false, false), 9, 10, 0},
        tCase{"link 11 custom only: down 5 to 13", 9, 5, 1, K::Down, Links(false, false, false, true), 9, 13, 0},
        tCase{"link 11 custom: down 13 to 14", 9, 13, 0, K::Down, Links(false, false, false, true), 9, 14, 0},
        tCase{"link 11 custom only: up 13 to 5", 9, 13, 0, K::Up, Links(false, false, false, true), 9, 5, 0},
        tCase{"link 10 custom only: up 11 to 5", 9, 11, 0, K::Up, Links(false, false, true, false), 9, 5, 0},
        tCase{"all custom: up 9 to 8", 9, 9, 0, K::Up, Links(true, true, true, true), 9, 8, 0},
        tCase{"all custom: up 7 to 5 past the empty row", 9, 7, 0, K::Up, Links(true, true, true, true), 9, 5, 0},
        tCase{"right on a one-column link row", 9, 7, 0, K::Right, Links(true, false, false, false), 9, 7, 0},
        tCase{"right on row 8", 9, 8, 0, K::Right, Links(true, false, false, false), 9, 8, 1}));

// The handler name is made of the two-digit row and the column letter, so row 4, column 1 gives
// Set_Lbl_Row_04BClick. A folder row is the exception: column B of row 5 on page 1 runs the
// handler of column A while the cursor stays in B. A cell without a handler yields A::None and an
// empty name.
INSTANTIATE_TEST_SUITE_P(Enter, SettingsNavTable,
    ::testing::Values(tCase{"column A", 3, 4, 0, K::Enter, AdminCtx(), 3, 4, 0, A::CellHandler, "Set_Lbl_Row_04AClick"},
        tCase{"column B", 3, 4, 1, K::Enter, AdminCtx(), 3, 4, 1, A::CellHandler, "Set_Lbl_Row_04BClick"},
        tCase{"folder row column B acts through column A", 1, 5, 1, K::Enter, AdminCtx(), 1, 5, 1, A::CellHandler,
            "Set_Lbl_Row_05AClick"},
        tCase{"column C on row 13", 6, 13, 2, K::Enter, AdminCtx(), 6, 13, 2, A::CellHandler, "Set_Lbl_Row_13CClick"},
        tCase{"column D on row 14", 6, 14, 3, K::Enter, AdminCtx(), 6, 14, 3, A::CellHandler, "Set_Lbl_Row_14DClick"},
        tCase{"column E on row 11", 6, 11, 4, K::Enter, AdminCtx(), 6, 11, 4, A::CellHandler, "Set_Lbl_Row_11EClick"},
        tCase{"column C on row 5 has no handler", 6, 5, 2, K::Enter, AdminCtx(), 6, 5, 2, A::None},
        tCase{"column E on row 12 has no handler", 6, 12, 4, K::Enter, AdminCtx(), 6, 12, 4, A::None}));

// The first case sets Changed on purpose: on a folder row Back moves to row 1 and keeps the column
// before unsaved changes are considered. Elsewhere the same flag gives StayOpen, and without it
// the overlay closes, from the grid and the page list alike.
INSTANTIATE_TEST_SUITE_P(Back, SettingsNavTable,
    ::testing::Values(tCase{"back on a folder row goes to row 1", 1, 5, 1, K::Back, Changed(AdminCtx()), 1, 1, 1},
        tCase{"back without changes closes from the grid", 3, 9, 1, K::Back, AdminCtx(), 3, 9, 1, A::Close},
        tCase{"back without changes closes from the page list", 14, 0, 0, K::Back, AdminCtx(), 14, 0, 0, A::Close},
        tCase{"back with changes stays", 3, 9, 1, K::Back, Changed(AdminCtx()), 3, 9, 1, A::StayOpen}));

// Drives many key presses through one cursor, because the row alone does not tell which folder is
// selected once there are more folders than rows.
TEST(SettingsNav, FolderRowsScrollThroughManyFolders)
{
    // Twelve folders against seven folder rows, so the list has to scroll by five.
    tSettingsNavContext x;
    x.MovieFolders = 12;
    tSettingsCursor c;
    // Starts on the first folder: row 2 of page 1 in column B, with FolderIndex at its default.
    c.MenuCat = 1;
    c.MenuRow = 2;
    c.MenuCol = 1;
    // Down through all twelve folders: the rows stop at 5 while the list scrolls, then go on.
    QList<int> rows;
    // The cursor of each step is fed into the next press, which carries FolderIndex along with the
    // row.
    for (int i = 0; i < 12; ++i) {
        c = SettingsNavKey(c, K::Down, x).Cursor;
        rows.append(c.MenuRow);
    }
    // Presses 1 to 3 move the row from 2 to 5, presses 4 to 8 leave it at 5 while the list
    // scrolls, and presses 9 to 11 move it on to 8. Press 12 finds no further folder and changes
    // nothing.
    EXPECT_EQ(rows, (QList<int>{3, 4, 5, 5, 5, 5, 5, 5, 6, 7, 8, 8}));
    // The index counts from 0, so 11 is the twelfth folder. It agrees with the rows: six rows
    // below the first plus five scrolled steps.
    EXPECT_EQ(c.FolderIndex, 11);
    // and back up to the first
    for (int i = 0; i < 11; ++i)
        c = SettingsNavKey(c, K::Up, x).Cursor;
    // Eleven presses are enough, because the twelfth Down had no effect to undo.
    EXPECT_EQ(c.FolderIndex, 0);
    EXPECT_EQ(c.MenuRow, 2);
    // Up on the first folder leaves the folder rows for the entry above them.
    c = SettingsNavKey(c, K::Up, x).Cursor;
    EXPECT_EQ(c.MenuRow, 1);
}

// A folder position left over from page 1 must not survive a move to another page, since it would
// point into a different list.
TEST(SettingsNav, DownInThePageListResetsTheFolderCursor)
{
    tSettingsCursor c;
    c.MenuCat = 1;
    c.FolderIndex = 4;
    EXPECT_EQ(SettingsNavKey(c, K::Down, {}).Cursor.FolderIndex, 0);
}

// A click can name a page directly without walking the list, so reachability is checked apart from
// the key rules.
TEST(SettingsNav, PageLabelClicksObeyTheAdministratorLimit)
{
    // Runs one past both ends, so that -1 and 16 are shown to be refused as well.
    for (int page = -1; page <= 16; ++page) {
        // Pages 11 and 12 are the gap in the list, matching the key rule that goes from 10
        // straight to 13.
        const bool hasLabel = (page >= 0 && page <= 10) || page == 13 || page == 14 || page == 15;
        EXPECT_EQ(SettingsPageReachable(page, true), hasLabel) << page;
        // SAVE (15) is not in this set, although the key table lets the same user step from 14 to
        // 15 after a change.
        EXPECT_EQ(SettingsPageReachable(page, false), page == 3 || page == 7 || page == 14) << page;
    }
    EXPECT_EQ(SettingsPageLabelHandler(0), QStringLiteral("Set_Lbl_Menu_00_HubkeeperClick"));
    // Where there is no label or cell the name is empty: page 11 has no label, and row 15 lies
    // past the last grid row, 14.
    EXPECT_EQ(SettingsPageLabelHandler(11), QString());
    EXPECT_EQ(SettingsCellHandler(15, 0), QString());
}

} // namespace
