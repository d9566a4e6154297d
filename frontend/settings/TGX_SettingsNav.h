#pragma once
// The cursor rules of the settings overlay: which pages, rows and columns the keys reach,
// and what Enter and Back ask of the screen. No screen is touched here; the overlay's keys
// (tSettingsOverlayScreen::RowKey, TGX_SettingsOverlayScreen.cpp) act on the answers.
#include <QString>

// The cursor: page (0..13, 14 discard, 15 save), row (0 = the page list, 1..14 the grid),
// column (0 A .. 4 E), and the folder cursor of the folder pages.
struct tSettingsCursor
{
    int MenuCat = 0;
    int MenuRow = 0;
    int MenuCol = 0;
    int FolderIndex = 0;
    int FolderXIndex = 0;
    bool operator==(const tSettingsCursor&) const = default;
};

// What the rules read besides the cursor.
struct tSettingsNavContext
{
    bool Admin = true;
    bool UseQHB = false;
    bool UseAdvRemoteMapper = false;
    bool AdjRefreshRate = false;
    bool Changed = false;
    int MovieFolders = 0;
    int MusicFolders = 0;
    bool Link08Custom = false, Link09Custom = false, Link10Custom = false, Link11Custom = false;
};

enum class tSettingsKey {
    Up,
    Down,
    Left,
    Right,
    Enter,
    Back
};

enum class tSettingsAction {
    Redraw,      // draw the overlay for the new cursor
    PageClick,   // the page label's click of page MenuCat (Handler names it)
    CellHandler, // the cell handler Handler (it redraws)
    Discard,     // the discard button
    Save,        // the save button
    Close,       // close the overlay
    StayOpen,    // unsaved changes: Back only hides a running music screensaver
    None         // a cell without a handler: nothing
};

struct tSettingsStep
{
    tSettingsCursor Cursor;
    tSettingsAction Action = tSettingsAction::Redraw;
    QString Handler;
};

tSettingsStep SettingsNavKey(const tSettingsCursor& Cursor, tSettingsKey Key, const tSettingsNavContext& Ctx);

// The name of a page label's click routine ("Set_Lbl_Menu_03_StartupOptionsClick"); empty for a
// page without a label (11, 12) or out of range. 14 is discard, 15 save.
QString SettingsPageLabelHandler(int Page);
// Whether a click on page Page's label may open it: a non-administrator reaches pages 3 and 7
// (and the discard button) only, as with the keys.
bool SettingsPageReachable(int Page, bool Admin);
// Row screen name of a grid cell handler ("Set_Lbl_Row_03AClick"); Col 0..4.
QString SettingsCellHandler(int Row, int Col);
