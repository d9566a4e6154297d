/*
 * Works out where a key takes the settings cursor and what the caller has to do next.
 * SettingsNavKey copies the cursor into the step it returns and the helpers edit that copy, so the
 * caller's cursor stays as it was. Back is settled first; then row 0 sends the key to PageListKey
 * and other rows go to the Grid functions, which branch on MenuCat. Up and Down skip the rows a
 * page lacks, and their column resets must agree with the columns GridRight allows. The handler
 * functions turn page and cell numbers into the names Enter returns.
 */
#include "frontend/settings/TGX_SettingsNav.h"

#include "frontend/data/TGX_SettingsOptions.h"

namespace {

// Both continue the page numbering, so MenuCat can hold a button as well as a page, and the name
// table in SettingsPageLabelHandler is indexed by the same values.
constexpr int kDiscard = 14, kSave = 15;

// Edits MenuCat through the reference p. Only Enter sets an action; the other keys keep the
// default Redraw, even when the cursor stays put.
void PageListKey(tSettingsCursor& c, tSettingsKey key, const tSettingsNavContext& x, tSettingsStep& s)
{
    int& p = c.MenuCat;
    switch (key) {
    case tSettingsKey::Up:
        // Without Admin the way up is 14 or 15, then 7, then 3; on other pages Up does nothing.
        if (!x.Admin) {
            if (p == kDiscard || p == kSave)
                p = 7;
            else if (p == 7)
                p = 3;
            break;
        }
        if (p == kDiscard || p == kSave) {
            p = 13;
        } else if (p > 0 && p <= 13) {
            // Pages 11 and 12 have no label, so Up from 13 passes 12 and lands on 10.
            --p;
            if (p == 12)
                p = 10;
            // ShowSettingsModel hides the label of page 1 under UseQHB, so Up from 2 goes to 0.
            if (p == 1 && x.UseQHB)
                p = 0;
        }
        break;
    case tSettingsKey::Down:
        if (!x.Admin) {
            if (p == 3)
                p = 7;
            else if (p == 7)
                p = kDiscard;
        } else if (p >= 0 && p < 13) {
            ++p;
            if (p == 11)
                p = 13;
            if (p == 1 && x.UseQHB)
                p = 2;
        } else if (p == 13) {
            p = kDiscard;
        }
        // Runs for every Down in the list, also when the page did not change, so a folder page is
        // entered at its first folder.
        c.FolderIndex = 0;
        break;
    case tSettingsKey::Right:
        if (p == kSave)
            p = kDiscard;
        else if (p >= 0 && p <= 13)
            c.MenuRow = 1;
        break;
    case tSettingsKey::Left:
        // Left reaches Save only with unsaved changes; otherwise ShowSettingsModel leaves that
        // button without text.
        if (p == kDiscard && x.Changed)
            p = kSave;
        break;
    case tSettingsKey::Enter:
        // OK on any page's entry enters it as its label's click does (pages 0 and 10 as well:
        // a remote has no other way in than Right, which the user does not expect there).
        if ((p >= 0 && p <= 10) || p == 13) {
            c.MenuRow = 1;
            c.MenuCol = 0;
            s.Action = tSettingsAction::PageClick;
            s.Handler = SettingsPageLabelHandler(p);
        } else if (p == kDiscard) {
            s.Action = tSettingsAction::Discard;
            s.Handler = SettingsPageLabelHandler(p);
        } else if (p == kSave) {
            s.Action = tSettingsAction::Save;
            s.Handler = SettingsPageLabelHandler(p);
        }
        break;
    case tSettingsKey::Back: break;
    }
}

// Puts the column right after a row move on page 6, whose rows do not share the same columns. It
// must run after the row has changed; oldRow tells a real move from a key that was stopped at the
// end.
void Page6Columns(tSettingsCursor& c, int oldRow)
{
    const int r = c.MenuRow;
    if (r != oldRow && (r == 4 || r == 7 || r == 9 || r == 11))
        c.MenuCol = 0;
    // Rows 12 to 14 begin at column 2, so coming down from row 11, column 0 lands on column 2.
    if (r >= 12 && r <= 14 && c.MenuCol == 0)
        c.MenuCol = 2;
    // Columns 1 and 4 exist on row 13 only: Down from row 13, column 4 gives row 14, column 3.
    if ((r == 12 || r == 14) && (c.MenuCol == 1 || c.MenuCol == 4))
        c.MenuCol = 3;
}

bool SlotIsCustom(const tSettingsNavContext& x, int slot)
{
    switch (slot) {
    case 8: return x.Link08Custom;
    case 9: return x.Link09Custom;
    case 10: return x.Link10Custom;
    case 11: return x.Link11Custom;
    default: return false;
    }
}

// Rows 1 to 5 are plain steps. After them each slot owns two rows (8: 7 and 8, 9: 9 and 10, 10: 11
// and 12, 11: 13 and 14) that are reached only when the slot is custom. The first custom slot with
// a row still below the cursor wins: from row 5 with only slot 10 custom, r becomes 11. With none
// left, the cursor stays.
void LinksDown(tSettingsCursor& c, const tSettingsNavContext& x)
{
    int& r = c.MenuRow;
    if (r >= 1 && r <= 4)
        ++r;
    else if (r < 8 && SlotIsCustom(x, 8))
        ++r;
    else if (r < 10 && SlotIsCustom(x, 9))
        r = r < 9 ? 9 : r + 1;
    else if (r < 12 && SlotIsCustom(x, 10))
        r = r < 11 ? 11 : r + 1;
    else if (r < 14 && SlotIsCustom(x, 11))
        r = r < 13 ? 13 : r + 1;
    if (r == 6)
        r = 7;
}

// Steps up one row, then drops past the rows of slots that are not custom. The tests must run from
// the highest slot down, as each may land in the range of the next: from row 13 with only slot 11
// custom, r goes 12, 10, 8, 5.
void LinksUp(tSettingsCursor& c, const tSettingsNavContext& x)
{
    int& r = c.MenuRow;
    if (r >= 2)
        --r;
    if ((r == 11 || r == 12) && !SlotIsCustom(x, 10))
        r = 10;
    if ((r == 9 || r == 10) && !SlotIsCustom(x, 9))
        r = 8;
    if ((r == 7 || r == 8) && !SlotIsCustom(x, 8))
        r = 5;
    if (r == 6)
        r = 5;
}

void GridDown(tSettingsCursor& c, const tSettingsNavContext& x)
{
    int& r = c.MenuRow;
    const int old = r;
    switch (c.MenuCat) {
    case 0:
        if (r < 7)
            ++r;
        break;
    case 1:
        if (r == 1) {
            // Rows 2 to 8 belong to the folder list and are jumped over; Up from row 9 makes the
            // same jump back.
            r = 9;
            c.MenuCol = 0;
            c.FolderIndex = 0;
        } else if (r >= 9 && r <= 12) {
            ++r;
            if (r == 13)
                c.MenuCol = 0;
        } else if (r >= 2 && r <= 8) {
            // Inside the list the folder index moves, not the row; GetFolderMenuRow then gives the
            // row that shows it. The FolderXIndex on the right is the global, not the cursor's
            // field, and is read after that call.
            if (c.FolderIndex < x.MovieFolders - 1) {
                ++c.FolderIndex;
                r = GetFolderMenuRow(c.FolderIndex, x.MovieFolders);
                c.FolderXIndex = FolderXIndex;
            }
        }
        break;
    case 2:
        if (r == 1) {
            r = 10;
            c.MenuCol = 0;
        } else if (r >= 2 && r <= 8) {
            // Rows 2 to 8 list the first seven folders only: the cursor stops on row 8.
            if (r < 8 && r - 1 < x.MusicFolders)
                ++r;
        } else if (r >= 10 && r <= 13) {
            // Row 12 is skipped here, so the order is 10, 11, 13, 14.
            r = r == 11 ? 13 : r + 1;
            c.MenuCol = 0;
        }
        break;
    case 3:
        if (r < 10) {
            ++r;
            // Only rows 1 to 5 of page 3 have a column 1, so the cursor returns to column 0 on
            // leaving them.
            if (r == 6)
                c.MenuCol = 0;
        }
        break;
    case 4:
        if (r < 3)
            ++r;
        break;
    case 5:
        if (r <= 8) {
            ++r;
            if (r == 4)
                ++r;
        }
        break;
    case 6:
        // Rows 12 to 14 can be entered only with AdjRefreshRate on; otherwise row 11 is the last.
        // Row 10 is passed over, so 9 leads to 11.
        if (r < 11 || (r < 14 && x.AdjRefreshRate)) {
            ++r;
            if (r == 10)
                ++r;
        }
        Page6Columns(c, old);
        break;
    case 7:
        if (r < 14) {
            ++r;
            if (r == 9 && !x.UseQHB)
                c.MenuCol = 0;
        }
        break;
    case 8:
        if (r < 8) {
            ++r;
            // With the advanced mapper rows 2 to 6 are out of reach: Down from 1 gives 7, and
            // GridUp takes 7 back to 1.
            if (x.UseAdvRemoteMapper && r >= 2 && r <= 6)
                r = 7;
        }
        break;
    case 9: LinksDown(c, x); break;
    case 10:
        if (r < 2)
            ++r;
        break;
    case 13:
        if (r < 6) {
            ++r;
            if (r == 2)
                ++r;
        }
        break;
    default: break;
    }
    // The first row of each slot has column 0 only, as GridRight also holds. Comparing with old
    // keeps the column when the key moved nothing.
    if (c.MenuCat == 9 && r != old && (r == 7 || r == 9 || r == 11 || r == 13))
        c.MenuCol = 0;
}

void GridUp(tSettingsCursor& c, const tSettingsNavContext& x)
{
    int& r = c.MenuRow;
    const int old = r;
    switch (c.MenuCat) {
    case 0:
    case 3:
    case 4:
    case 10:
        if (r >= 2)
            --r;
        break;
    case 1:
        if (r == 9) {
            r = 1;
            c.MenuCol = 0;
        } else if (r >= 2 && r <= 8) {
            // On the first folder Up moves the row itself, which from row 2 leaves the list for
            // row 1.
            if (c.FolderIndex < 1) {
                --r;
            } else {
                --c.FolderIndex;
                r = GetFolderMenuRow(c.FolderIndex, x.MovieFolders);
                c.FolderXIndex = FolderXIndex;
            }
        } else if (r >= 10 && r <= 13) {
            --r;
            // Only the step from row 10 to 9 resets the column; rows 10 to 12 share column 1, so
            // moves among them keep it.
            if (old != 11 && old != 12 && old != 13)
                c.MenuCol = 0;
        }
        break;
    case 2:
        if (r == 10) {
            r = 1;
            c.MenuCol = 0;
        } else if (r >= 2 && r <= 8) {
            --r;
        } else if (r >= 11 && r <= 14) {
            r = r == 13 ? 11 : r - 1;
            c.MenuCol = 0;
        }
        break;
    case 5:
        if (r >= 2) {
            --r;
            if (r == 4)
                --r;
        }
        break;
    case 6:
        if (r >= 2) {
            --r;
            if (r == 10)
                --r;
        }
        Page6Columns(c, old);
        break;
    case 7:
        if (r >= 2) {
            --r;
            if (r == 9 && !x.UseQHB)
                c.MenuCol = 0;
        }
        break;
    case 8:
        if (r >= 2) {
            --r;
            if (x.UseAdvRemoteMapper && r >= 2 && r <= 6)
                r = 1;
        }
        break;
    case 9: LinksUp(c, x); break;
    case 13:
        if (r >= 2) {
            --r;
            if (r == 2)
                --r;
        }
        break;
    default: break;
    }
    if (c.MenuCat == 9 && r != old && (r == 7 || r == 9 || r == 11 || r == 13))
        c.MenuCol = 0;
}

// Sets the column only where the row has a cell to the right; otherwise the cursor stays.
void GridRight(tSettingsCursor& c, const tSettingsNavContext& x)
{
    const int r = c.MenuRow;
    int& col = c.MenuCol;
    switch (c.MenuCat) {
    case 1:
        if ((r == 1 && col == 0 && x.MovieFolders > 0) || (r >= 10 && r <= 12))
            col = 1;
        break;
    case 2:
        if ((r == 1 && col == 0 && x.MusicFolders > 0) || r == 14)
            col = 1;
        break;
    case 3:
        if (r >= 1 && r <= 5 && col == 0)
            col = 1;
        break;
    case 6:
        // Column numbers do not follow the key order on page 6: row 13 runs 2, 3, 1, 4, while rows
        // 12 and 14 have just 2 and 3. GridLeft walks the same chain backwards.
        if (col == 0 && ((r >= 1 && r <= 3) || r == 5 || r == 6 || r == 8))
            col = 1;
        else if (r >= 12 && r <= 14 && col == 2)
            col = 3;
        else if (r == 13 && col == 3)
            col = 1;
        else if (r == 13 && col == 1)
            col = 4;
        else if (r == 11 && col == 0 && x.AdjRefreshRate)
            col = 4; // the default rate, shown only while the rate is switched
        break;
    case 7:
        if (col == 0 && !(r == 9 && !x.UseQHB))
            col = 1;
        break;
    case 8:
        if (r == 1 && x.UseAdvRemoteMapper)
            col = 1;
        break;
    case 9:
        if (col == 0 && r != 7 && r != 9 && r != 11 && r != 13)
            col = 1;
        break;
    default: break;
    }
}

void GridLeft(tSettingsCursor& c)
{
    const int r = c.MenuRow;
    int& col = c.MenuCol;
    // Left is ignored in the folder rows; Back, or Up from the first one, leads out to row 1.
    if ((c.MenuCat == 1 || c.MenuCat == 2) && r >= 2 && r <= 8)
        return;
    if (c.MenuCat == 6 && r >= 12 && r <= 14) {
        if (col == 2) {
            // Column 2 is the leftmost here, so Left goes to the page list, and the column is
            // cleared for the next entry.
            c.MenuRow = 0;
            col = 0;
        } else if (col == 3) {
            col = 2;
        } else if (r == 13 && col == 1) {
            col = 3;
        } else if (r == 13 && col == 4) {
            col = 1;
        }
        return;
    }
    if (c.MenuCat == 6 && r == 11 && col == 4) {
        col = 0; // the row's other cell
        return;
    }
    if (col > 0)
        --col;
    else
        c.MenuRow = 0;
}

// Names the handler of the cell under the cursor. A row and column pair that matches no branch,
// such as row 5 with column 2, leaves the name empty and ends as None, so nothing is redrawn.
void GridEnter(tSettingsCursor& c, tSettingsStep& s)
{
    const int r = c.MenuRow;
    const int col = c.MenuCol;
    if (r < 1 || r > 14) {
        s.Action = tSettingsAction::None;
        return;
    }
    QString handler;
    if (col == 0) {
        handler = SettingsCellHandler(r, 0);
    } else if (col == 1 && (c.MenuCat == 1 || c.MenuCat == 2) && r >= 2 && r <= 8) {
        // A folder row in column 1 uses the handler of column 0 and records its place in the
        // visible list: row 5 gives FolderXIndex 3 and "Set_Lbl_Row_05AClick".
        c.FolderXIndex = r - 2;
        handler = SettingsCellHandler(r, 0);
    } else if (col == 1) {
        handler = SettingsCellHandler(r, 1);
    } else if ((col == 2 || col == 3) && r >= 12) {
        handler = SettingsCellHandler(r, col);
    } else if (col == 4 && (r == 11 || r == 13)) {
        handler = SettingsCellHandler(r, 4);
    }
    if (!handler.isEmpty()) {
        s.Action = tSettingsAction::CellHandler;
        s.Handler = handler;
    } else {
        s.Action = tSettingsAction::None;
    }
}

} // namespace

QString SettingsPageLabelHandler(int Page)
{
    static const char* const names[] = {"00_Hubkeeper", "01_MovieScanning", "02_MusicScanning", "03_StartupOptions",
        "04_AudioSettings", "05_ISOMounting", "06_PlaybackOptions", "07_DisplaySettings", "08_MCERemote", "09_Links",
        "10_EventHandlers", nullptr, nullptr, "13_About", "14_Discard", "14_Save"};
    // The bound must match the 16 entries of the table. Both buttons carry the prefix 14, so Page
    // 15 gives "Set_Lbl_Menu_14_SaveClick".
    if (Page < 0 || Page > 15 || !names[Page])
        return QString();
    return QStringLiteral("Set_Lbl_Menu_") + QLatin1String(names[Page]) + QStringLiteral("Click");
}

bool SettingsPageReachable(int Page, bool Admin)
{
    // Tested before Admin, so that pages 11 and 12 are refused to an administrator too.
    if (SettingsPageLabelHandler(Page).isEmpty())
        return false;
    return Admin || Page == 3 || Page == 7 || Page == kDiscard;
}

QString SettingsCellHandler(int Row, int Col)
{
    if (Row < 1 || Row > 14 || Col < 0 || Col > 4)
        return QString();
    // The row is padded to two digits and the column becomes a letter: 14 and 1 give
    // "Set_Lbl_Row_14BClick", a name tSettingsOverlayScreen::CellClick compares literally, so the
    // format must not drift.
    return QStringLiteral("Set_Lbl_Row_%1%2Click").arg(Row, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + Col));
}

tSettingsStep SettingsNavKey(const tSettingsCursor& Cursor, tSettingsKey Key, const tSettingsNavContext& Ctx)
{
    tSettingsStep s;
    s.Cursor = Cursor;
    tSettingsCursor& c = s.Cursor;
    if (Key == tSettingsKey::Back) {
        // On any page, Back from rows 2 to 8 first returns to row 1 with a Redraw; from row 1,
        // rows 9 and up or the page list it asks to close.
        if (c.MenuRow >= 2 && c.MenuRow <= 8)
            c.MenuRow = 1;
        else
            s.Action = Ctx.Changed ? tSettingsAction::StayOpen : tSettingsAction::Close;
        return s;
    }
    if (c.MenuRow == 0) {
        PageListKey(c, Key, Ctx, s);
        return s;
    }
    switch (Key) {
    case tSettingsKey::Down: GridDown(c, Ctx); break;
    case tSettingsKey::Up: GridUp(c, Ctx); break;
    case tSettingsKey::Right: GridRight(c, Ctx); break;
    case tSettingsKey::Left: GridLeft(c); break;
    case tSettingsKey::Enter: GridEnter(c, s); break;
    case tSettingsKey::Back: break;
    }
    return s;
}
