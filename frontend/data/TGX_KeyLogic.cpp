/*
 * Turns key codes, typed characters, remote commands and worker texts into rows, indices, key
 * codes and strings, mostly from the arguments alone. For type-ahead, TypeAheadClock has to run
 * before ApplySearchChar, or the fresh character would be wiped along with the old text; the
 * resulting SearchString is then what FindTypeAhead looks up. The search text and the press times
 * live in the tArrayLastNumPress passed in, and the short overloads at the end supply the global
 * state instead. The sort routines read Settings and the current translation.
 */
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"

#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QLocale>

namespace {
// Indexed by the numeric value of tRowTypes, so a row added to or moved in the enum needs the same
// change here and in kRowTypesCount.
const char* const kRowNames[kRowTypesCount] = {
    "RowMode", "RowTop", "RowMusicMenu", "RowA", "RowB", "RowC", "RowD", "RowE", "RowNowPlayingIcon",
    "RowBottom", "RowMusicCat", "RowGetUser", "RowGetPIN", "RowLoading", "RowPlaylists", "RowMusicGenres",
    "RowSettings", "RowSetQHBIP", "RowSetQHBTimeout", "RowSetDrive", "RowSetISOMTO", "RowSetRFPD",
    "RowSetPDVDLP", "RowSetLinkType", "RowSetLinkTypeCustom", "RowSetOptions", "RowSetLinkURL",
    "RowSetLinkSearchParams", "RowSetPlayer", "RowSetPlayer2", "RowSetLanguage", "RowDefLanguage",
    "RowPrivPol", "RowQHBIntro", "RowSetMCELaunch", "RowSetMCEClose", "RowSetMCEMusic", "RowSetMCEMovie",
    "RowSetSort", "RowSetMovieSort", "RowSetTVSeriesSort", "RowSetMusicSort", "RowSetDocsSort",
    "RowSetOtherSort", "RowSetMediaType", "RowSetGenre", "RowSetCoverProfile", "RowSetTGXSkin",
    "RowSetIconBarTrans", "RowSetWatchedThresh", "RowSetDetailsDelay", "RowSetScreenSaverDelay",
    "RowSetScreenSaverInterval", "RowSync", "RowSyncType", "RowSearch", "RowSearchEdit", "RowSort",
    "RowMediaType", "RowGenre", "RowCats", "RowAdvFilter", "RowAdvFilterMinStars", "RowAdvFilterMaxStars",
    "RowAdvFilterMinYear", "RowAdvFilterMaxYear", "RowSyncErrorPrompt", "RowSyncErrors",
    "RowArtCacheErrorPrompt", "RowFanArt", "RowFanArtZoom", "RowActorCrewDetail", "RowSelectDisc",
    "RowSeason", "RowSeries", "RowSeriesDetail", "RowSeriesFanArt", "RowSeriesFanArtZoom",
    "RowBoxSetDetail", "RowBoxFanArt", "RowBoxFanArtZoom", "RowMusicAlbumDetails", "RowMusicSongDetails",
    "RowMusicNowPlaying", "RowSelectSlideshow", "RowSlideshowPlaying", "RowMusicSongList",
    "RowMusicSongListEdit", "RowSaveAsPlaylist", "RowContest", "RowUpdate", "RowUpdateAnyDVD",
    "RowUpdateMessage", "RowPause", "RowShowChangelog", "RowExit"};

// Letters of the digit keys, the digit first.
const char* const kKeypadCycles[10] = {"0 ", "1.,", "2abc", "3def", "4ghi", "5jkl", "6mno", "7pqrs", "8tuv", "9wxyz"};
} // namespace

QString RowTypeName(tRowTypes r)
{
    const int i = static_cast<int>(r);
    return i < kRowTypesCount ? QString::fromLatin1(kRowNames[i]) : QString::number(i);
}

// A range test: it holds only while RowA to RowE stay adjacent and in order in the enum.
bool IsGridRow(tRowTypes r)
{
    return r >= RowA && r <= RowE;
}

tRowTypes GetRow(int ItemIndex, int rowCount)
{
    // Keeps the remainder below from dividing by zero.
    if (rowCount < 1)
        rowCount = 1;
    // With 4 rows, entry 6 gives 6 % 4 = 2 and so RowC, in the second column. Remainders above 4
    // end in RowA like 0.
    switch (ItemIndex % rowCount) {
    case 1: return RowB;
    case 2: return RowC;
    case 3: return RowD;
    case 4: return RowE;
    default: return RowA;
    }
}

// Explicit cases win over the range test in the default branch. RowDefLanguage, RowPrivPol and
// RowQHBIntro lie inside the settings range, so dropping their cases would silently hand them to
// Settings.
tRowKeyPart RowKeyPart(tRowTypes r)
{
    switch (r) {
    case RowMode:
    case RowTop:
    case RowMusicMenu:
    case RowA:
    case RowB:
    case RowC:
    case RowD:
    case RowE:
    case RowNowPlayingIcon:
    case RowMusicCat:
    case RowPlaylists:
    case RowMusicGenres:
        return tRowKeyPart::MainScreen;
    case RowSearch:
    case RowSearchEdit:
    case RowSort:
    case RowMediaType:
    case RowGenre:
    case RowCats:
    case RowAdvFilter:
    case RowAdvFilterMinStars:
    case RowAdvFilterMaxStars:
    case RowAdvFilterMinYear:
    case RowAdvFilterMaxYear:
        return tRowKeyPart::Panels;
    case RowFanArt:
    case RowFanArtZoom:
    case RowActorCrewDetail:
    case RowSelectDisc:
    case RowSeason:
    case RowSeries:
    case RowSeriesDetail:
    case RowSeriesFanArt:
    case RowSeriesFanArtZoom:
    case RowBoxSetDetail:
    case RowBoxFanArt:
    case RowBoxFanArtZoom:
        return tRowKeyPart::Details;
    case RowMusicAlbumDetails:
    case RowMusicSongDetails:
    case RowMusicNowPlaying:
    case RowSelectSlideshow:
    case RowSlideshowPlaying:
    case RowMusicSongList:
    case RowMusicSongListEdit:
        return tRowKeyPart::MusicPhoto;
    case RowGetUser:
    case RowGetPIN:
    case RowDefLanguage:
    case RowPrivPol:
    case RowQHBIntro:
    case RowSync:
    case RowSyncType:
    case RowSyncErrorPrompt:
    case RowSyncErrors:
    case RowArtCacheErrorPrompt:
    case RowUpdate:
    case RowUpdateAnyDVD:
    case RowUpdateMessage:
    case RowShowChangelog:
    case RowExit:
        return tRowKeyPart::Prompts;
    case RowBottom:
    case RowLoading:
    case RowPause:
    case RowSaveAsPlaylist: // its text field takes the keys
    case RowContest:        // no screen sets it
        return tRowKeyPart::None;
    default:
        // Covers the settings block by its first and last row; a new row placed between them
        // counts as Settings unless it gets its own case.
        return r >= RowSettings && r <= RowSetScreenSaverInterval ? tRowKeyPart::Settings : tRowKeyPart::None;
    }
}

QString RowKeyPartName(tRowKeyPart p)
{
    switch (p) {
    case tRowKeyPart::MainScreen: return QStringLiteral("MainScreen");
    case tRowKeyPart::Panels: return QStringLiteral("Panels");
    case tRowKeyPart::Details: return QStringLiteral("Details");
    case tRowKeyPart::MusicPhoto: return QStringLiteral("MusicPhoto");
    case tRowKeyPart::Settings: return QStringLiteral("Settings");
    case tRowKeyPart::Prompts: return QStringLiteral("Prompts");
    case tRowKeyPart::None: break;
    }
    return QStringLiteral("None");
}

// Each digit key has its own press count, which picks the character from that key's cycle. Quick
// presses of 2 show "2", "a", "b", "c" and then "2" again, each replacing the one before.
QString ProcessNumKeyPress(tArrayLastNumPress& state, int KeyNum, TDateTime now)
{
    if (KeyNum < 0 || KeyNum > 9)
        return state.SearchString;
    tLastNumPress& e = state.Num[static_cast<std::size_t>(KeyNum)];
    // The window runs from the previous press of the same key, as Time is stamped on every press,
    // so a long series stays one cycle while each gap is under 1.296 s.
    if (now < e.Time + kNumKeyRepeatDays) {
        ++e.Count;
        // Removes the character the previous press left, since this press puts the next one of the
        // cycle in its place.
        if (!state.SearchString.isEmpty())
            state.SearchString.chop(1);
    } else {
        e.Count = 1;
    }
    e.Time = now;
    const QLatin1String cycle(kKeypadCycles[KeyNum]);
    // Past the end of the cycle: the fifth press of 2 makes Count 5 against 4 characters, so the
    // digit returns and counts as press one.
    if (e.Count > cycle.size()) {
        state.SearchString += QChar(cycle.at(0));
        e.Count = 1;
    } else {
        state.SearchString += QChar(cycle.at(e.Count - 1));
    }
    return state.SearchString;
}

// Slot 10 is separate from the digit slots, so stamping it does not disturb their repeat windows.
// A gap of exactly the window length still keeps the text.
void TypeAheadClock(tArrayLastNumPress& state, TDateTime now)
{
    if (now > state.Num[10].Time + kTypeAheadWindowDays)
        state.SearchString.clear();
    state.Num[10].Time = now;
}

void ApplySearchChar(tArrayLastNumPress& state, QChar c, TDateTime now)
{
    // Only ASCII digits pass, which keeps the difference to '0' within 0 to 9. The returned text
    // is ignored because state is edited in place.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        ProcessNumKeyPress(state, c.unicode() - '0', now);
    else
        state.SearchString += c;
}

// Scans in list order and does not need sorted keys: "av" against "Alien", "Avatar" gives 1. An
// empty search matches the first key, so it returns 0 for any non-empty list.
int FindTypeAhead(const QStringList& keys, const QString& search)
{
    const QLocale locale;
    const QString needle = locale.toLower(search);
    for (int i = 0; i < keys.size(); ++i)
        if (locale.toLower(keys.at(i).left(search.size())) == needle)
            return i;
    return -1;
}

// Steps are whole columns, hence the factor rowCount. With 100 entries in 3 rows, a 30-column jump
// from 50 aims at 140 and stops at 99; backwards it aims at -40 and stops at 0.
int GridJumpIndex(quint16 key, int itemIndex, int count, int rowCount)
{
    int i = itemIndex;
    switch (key) {
    case vk::VK_MEDIA_NEXT_TRACK: i = count - 1; break;
    case vk::VK_MEDIA_PREV_TRACK: i = 0; break;
    case vk::VK_OEM_COMMA: i = itemIndex - 30 * rowCount; break;
    case vk::VK_OEM_PERIOD: i = itemIndex + 30 * rowCount; break;
    case vk::VK_OEM_4: i = itemIndex - 10 * rowCount; break;
    case vk::VK_OEM_6: i = itemIndex + 10 * rowCount; break;
    default: break;
    }
    // The upper limit comes first: with count 0 it yields -1, which the lower limit lifts to 0. An
    // empty grid thus returns 0, although no such entry exists.
    if (i > count - 1)
        i = count - 1;
    if (i < 0)
        i = 0;
    return i;
}

// Fast forward and rewind become the keys that GridJumpIndex reads as 30-column jumps, channel up
// and down those for 10 columns.
int AppCommandKey(int command)
{
    using namespace appcmd;
    switch (command) {
    case APPCOMMAND_MEDIA_PLAY: return vk::VK_PLAY;
    case APPCOMMAND_MEDIA_PAUSE: return vk::VK_PAUSE;
    case APPCOMMAND_MEDIA_FAST_FORWARD: return vk::VK_OEM_PERIOD;
    case APPCOMMAND_MEDIA_REWIND: return vk::VK_OEM_COMMA;
    case APPCOMMAND_MEDIA_CHANNEL_UP: return vk::VK_OEM_6;
    case APPCOMMAND_MEDIA_CHANNEL_DOWN: return vk::VK_OEM_4;
    case APPCOMMAND_BROWSER_BACKWARD:
    case APPCOMMAND_MEDIA_NEXTTRACK:
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
    case APPCOMMAND_MEDIA_STOP:
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
    case APPCOMMAND_MEDIA_RECORD:
        return 0;
    default: return -1;
    }
}

// Splits at the first "=" only, so "A=b=c" gives "A" and "b=c". A text starting with "=" is valid
// with an empty Target; without "=" both parts stay empty.
tCallbackMessage SplitCallbackMessage(const QString& Msg)
{
    tCallbackMessage m;
    const int eq = Msg.indexOf(QLatin1Char('='));
    if (eq < 0)
        return m;
    m.Valid = true;
    m.Target = Msg.left(eq);
    m.Value = Msg.mid(eq + 1);
    return m;
}

bool CallbackBool(const QString& value)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // An empty or unreadable text fails the conversion and gives False; "-1" and "0.5" give True.
    return ok && d != 0;
}

QString ClockText(const QString& timeText)
{
    // Starting at index 3 skips the colon after a one- or two-digit hour, so the seconds are cut:
    // "12:34:56" becomes "12:34" and "9:05:07" becomes "9:05".
    const int colon = timeText.indexOf(QLatin1Char(':'), 3);
    return colon < 0 ? timeText : timeText.left(colon);
}

// Reads Settings on every call, so a changed default applies from the next call on.
tSort GetSortMethod(tMediaType NewMediaType)
{
    switch (NewMediaType) {
    case mtNotSet: return Settings.DefaultSort;
    case mtMovie: return Settings.DefaultMoviesSort;
    case mtTV: return Settings.DefaultTVSeriesSort;
    case mtMusic: return Settings.DefaultMusicSort;
    case mtDoc: return Settings.DefaultDocsSort;
    case mtOther: return Settings.DefaultOtherSort;
    case mtCols: return Settings.DefaultBoxSort;
    }
    return SortTitleAsc;
}

QString GetSortText(tSort SortMethod)
{
    // Fetched once, so the field and the direction come from the same translation.
    const auto t = Translation.get();
    QString field;
    switch (SortMethod) {
    case SortTitleAsc:
    case SortTitleDes: field = t->fSortByTitle; break;
    case SortStarsAsc:
    case SortStarsDes: field = t->fSortByStarsRating; break;
    case SortRuntimeAsc:
    case SortRuntimeDes: field = t->fSortByRuntime; break;
    case SortProdYearAsc:
    case SortProdYearDes: field = t->fSortByProdYear; break;
    case SortReleasedAsc:
    case SortReleasedDes: field = t->fSortByDiscRelDate; break;
    case SortAddedAsc:
    case SortAddedDes: field = t->fSortByDateAdded; break;
    case SortColNumAsc:
    case SortColNumDes: field = t->fSortByCollectionNumber; break;
    default: break;
    }
    // Relies on the enum giving ascending sorts even values and descending ones odd values; a new
    // pair must keep to that.
    const bool asc = static_cast<int>(SortMethod) % 2 == 0;
    return field + QStringLiteral(" (") + (asc ? t->fAscending : t->fDescending) + QLatin1Char(')');
}

tRowTypes GetRow(int ItemIndex)
{
    return GetRow(ItemIndex, RowCount);
}

// Takes the time from KeyClock, not straight from the system, so a replaced clock also governs the
// repeat window.
QString ProcessNumKeyPress(int KeyNum)
{
    return ProcessNumKeyPress(LastNumPress, KeyNum, KeyClock());
}
