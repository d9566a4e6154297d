#pragma once
// The cursor rules of the sort, media-type, genre, category, advanced-filter and search
// overlays: a cursor and a key in, the new cursor and what the screen must do out. No screen
// is touched here; the overlays' screens (frontend/views/overlays) and the settings pop-ups
// act on the answers. Cursors are plain integers, so lists of any length keep working buttons.
#include "frontend/data/TGX_MainVars.h"

#include <QList>
#include <QString>

enum class tOverlayKey {
    None,
    Up,
    Down,
    Left,
    Right,
    Enter,
    Back
};
// "Up", "Down", "Left", "Right", "EnterOK" (or "Enter"), "Back"; None for anything else.
tOverlayKey OverlayKeyFromName(const QString& Key);

// What the screen does after a key.
enum class tOverlayAction {
    None,    // nothing changed
    Repaint, // the cursor or a working value changed: paint the overlay again
    Apply,   // take the choice and rebuild the list
    Cancel,  // hide the overlay, focus on the icon bar, repaint the icon bar
    Close,   // hide the overlay, focus on the icon bar
    Edit,    // (search) start typing into the field under the cursor
    Clear    // (search) empty every search text, hide the band, rebuild the list
};

// ---- sort ----------------------------------------------------------------------------------
// Index 0..13 the arrows in sort order (even: ascending), 14 and 15 Cancel.
struct tSortStep
{
    int Index = 0;
    tOverlayAction Action = tOverlayAction::None;
};
tSortStep SortOverlayKey(int Index, int SortMethod, tOverlayKey Key);

// ---- media types ---------------------------------------------------------------------------
// Index 0 all, 1..6 movies .. collections, 7 Cancel.
struct tMediaTypeStep
{
    int Index = 0;
    tOverlayAction Action = tOverlayAction::None;
};
tMediaTypeStep MediaTypeOverlayKey(int Index, tOverlayKey Key);
// The media type an Enter on Index chooses (Cancel: Current).
int MediaTypeOfIndex(int Index, int Current);

// ---- genre and category check lists ----------------------------------------------------------
// N entries in Columns columns (3 genres, 4 categories), filled column by column: the first
// N mod Columns columns (all when it is 0) hold Rows entries, the others Rows - 1.
struct tCheckListLayout
{
    int N = 0;
    int Columns = 3;
    int Rows = 0;
    QList<int> Length; // entries per column
    QList<int> First;  // list index of each column's top entry
    int ColumnOf(int Entry) const;
    int RowOf(int Entry) const;
};
tCheckListLayout CheckListLayout(int N, int Columns);

enum class tCheckButton {
    None, // an entry (or a value beyond the buttons)
    MatchAny,
    MatchAll,
    Clear
};
// The button of a cursor value (N + 3 x group + button) and its group 0..2.
tCheckButton CheckListButton(int N, int Index);
int CheckListButtonGroup(int N, int Index);
// The filter word of a button: "ShowAnyOf", "ShowOnly", "ShowAll".
QString CheckListFilterWord(tCheckButton Button);

// An arrow key moves the cursor; Enter and Back are answered by CheckListEnter and the form.
int CheckListMove(int N, int Columns, int Index, tOverlayKey Key);
// The first cursor of the list: the clear button of group 1 when entries are ticked, else
// Start (N div 2 for genres, 0 for categories).
int CheckListStart(int N, bool AnyTicked, int Start);

// ---- advanced filter ----------------------------------------------------------------------
struct tAdvFilterValues
{
    int DiscTypes = 0; // 0..4
    int Formats = 0;   // 0..8
    int Audio = 0;     // 0..16
    int MinRating = 1, MaxRating = 8;
    bool ShowUnrated = true;
    int MinStars = 0, MaxStars = 10;
    int MinYear = 1888, MaxYear = 1889;
    bool operator==(const tAdvFilterValues&) const = default;
};
// The defaults for a current year.
tAdvFilterValues AdvFilterDefaults(int CurrentYear);

struct tAdvFilterCursor
{
    tRowTypes Row = RowAdvFilter; // RowAdvFilter or one of the four range-end editors
    int Index = 1;                // 1..10
    int Col = 0;                  // items 7 and 8: 0 minimum, 1 maximum
    bool operator==(const tAdvFilterCursor&) const = default;
};
// A key on the item list or on a range-end editor; edits the working values V.
tOverlayAction AdvFilterKey(tAdvFilterCursor& C, tAdvFilterValues& V, tOverlayKey Key, int CurrentYear);
// The range-end clicks: the end changes once before the posted Enter.
void AdvFilterMinStarsStep(tAdvFilterValues& V);
void AdvFilterMaxStarsStep(tAdvFilterValues& V);
void AdvFilterMinYearStep(tAdvFilterValues& V, int CurrentYear);
void AdvFilterMaxYearStep(tAdvFilterValues& V, int CurrentYear);

// ---- search ---------------------------------------------------------------------------------
// Index 0..5 the fields (title, synopsis, actor, director, writer, producer), 6 exit, 7 browse.
struct tSearchStep
{
    int Index = 0;
    tOverlayAction Action = tOverlayAction::None;
};
tSearchStep SearchOverlayKey(int Index, tOverlayKey Key);
