#pragma once
// The screen-free logic of the key dispatcher and the pointer input: the focus-row names,
// the grid row of an entry, type-ahead search, phone-keypad letters, grid jumps, the worker
// message format and the remote's application commands. The main form calls these; tests
// run them without a screen.
#include "frontend/data/TGX_MainVars.h"
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Types_Shared.h"

#include <QString>
#include <QStringList>
#include <array>

// ---- type-ahead and phone-keypad state --------------------------------------------------
struct tLastNumPress
{
    TDateTime Time = 0;
    int Count = 0;
};
struct tArrayLastNumPress
{
    QString SearchString;
    int CharPos = 0;
    std::array<tLastNumPress, 11> Num{}; // 0..9: digit keys; 10: time of the last search key
};

// Seconds-as-days windows of the type-ahead text and of a repeated digit key.
inline constexpr double kTypeAheadWindowDays = 0.00004; // 3.456 s
inline constexpr double kNumKeyRepeatDays = 0.000015;   // 1.296 s

// ---- focus rows ------------------------------------------------------------------------
inline constexpr int kRowTypesCount = 96;
// The member name ("RowMode" ... "RowExit"); a number for values outside the type.
QString RowTypeName(tRowTypes r);
// RowA .. RowE.
bool IsGridRow(tRowTypes r);
// The cover row of an entry of a grid filled column by column: RowB..RowE for
// ItemIndex mod rowCount = 1..4, RowA otherwise. rowCount below 1 counts as 1.
tRowTypes GetRow(int ItemIndex, int rowCount);

// Which screen group's key handlers act on a row; None for the rows on which a key does nothing.
enum class tRowKeyPart {
    None,
    MainScreen,
    Panels,
    Details,
    MusicPhoto,
    Settings,
    Prompts
};
tRowKeyPart RowKeyPart(tRowTypes r);
QString RowKeyPartName(tRowKeyPart p);

// ---- letters and digits ----------------------------------------------------------------
// Phone-keypad letter entry for digit KeyNum (0..9) at time now; edits and returns
// state.SearchString.
QString ProcessNumKeyPress(tArrayLastNumPress& state, int KeyNum, TDateTime now);
// The type-ahead clock: empties the search text when the last search key is older than
// 3.456 s, then stamps now.
void TypeAheadClock(tArrayLastNumPress& state, TDateTime now);
// Applies one typed character: a digit through the keypad letters, anything else appended.
void ApplySearchChar(tArrayLastNumPress& state, QChar c, TDateTime now);
// The first key (from 0 upwards) that begins with search, both lower-cased with the user's
// locale and the key cut to the length of search; -1 when none.
int FindTypeAhead(const QStringList& keys, const QString& search);

// ---- grid jumps ------------------------------------------------------------------------
// The new selection for the track and jump keys (176 last, 177 first, 188/190 -/+ 30
// columns, 219/221 -/+ 10 columns), clamped to count - 1, then to 0.
int GridJumpIndex(quint16 key, int itemIndex, int count, int rowCount);

// ---- the remote's application commands -------------------------------------------------
// The key code an application command is given to the key dispatcher as; 0 for the commands
// that arrive as keys anyway (back, track, stop, play/pause, record); -1 for unsupported ones.
int AppCommandKey(int command);

// ---- worker messages -------------------------------------------------------------------
struct tCallbackMessage
{
    bool Valid = false; // held an "="
    QString Target;     // text before the first "="
    QString Value;      // everything after it
};
tCallbackMessage SplitCallbackMessage(const QString& Msg);
// Reads a Boolean text as the framework does ("True"/"False", "-1"/"0", any number);
// anything else is False.
bool CallbackBool(const QString& value);

// ---- clock -----------------------------------------------------------------------------
// The clock label's text: the time text up to the first ":" at or after its 4th character
// (the whole text when there is none).
QString ClockText(const QString& timeText);

// ---- sort ------------------------------------------------------------------------------
// The default sort setting of a media type (SortTitleAsc for values outside the type).
tSort GetSortMethod(tMediaType NewMediaType);
// Translation of the sort field + " (" + ascending/descending + ")".
QString GetSortText(tSort SortMethod);
