#pragma once
// Screen-state globals that the key dispatcher, the pointer input and the timers read and
// write (besides those of TGX_MainVars.h): the selection, the filters reset by the hot keys,
// the type-ahead state, the screensaver flags and the re-entrancy guard.
#include "frontend/shell/TGX_KeyLogic.h"
#include "frontend/sync/TGX_SyncMovies.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Every global of this header is reset by ResetKeyStateGlobals (declared at the end).
// ---- selection ---------------------------------------------------------------------------
inline int ItemIndex = 0;  // selected entry of SortedTitles / SortedAlbums
inline int TitleIndex = 0; // index of the selected title in MovieDB.Title
// The visible sorted entries: sort keys, each carrying the index of its title in
// MovieDB.Title (SortedTitles) or of its album in MusicDB.Albums (SortedAlbums).
struct tSortedList
{
    QStringList Strings;
    QList<int> Objects;
    int Count() const { return Strings.size(); }
    int IndexOfObject(int object) const { return Objects.indexOf(object); }
    void Clear()
    {
        Strings.clear();
        Objects.clear();
    }
    void AddObject(const QString& s, int object)
    {
        Strings.append(s);
        Objects.append(object);
    }
};
using tSortedTitles = tSortedList;
inline tSortedList SortedTitles;
inline tSortedList SortedAlbums;
inline int ACIndex = 0;            // selected entry of ActorCrewTitles
inline QList<int> ActorCrewTitles; // title indices of an actor, a box set or a series
inline int SeasonIndex = 0, EpisodeIndex = 0;
inline int FARow = 0;
inline QString PIN; // digits typed on the PIN pad

// ---- panels ------------------------------------------------------------------------------
inline int MediaTypeIndex = 0, GenreIndex = 0, CatIndex = 0, SortIndex = 0, SearchIndex = 0;
inline int AdvFilterIndex = 0;
inline QString GenreFilter, CatFilter;

// ---- filters reset by Ctrl+E ---------------------------------------------------------------
inline bool ShowWatchList = false;
inline QString SearchFilterTitle, SearchFilterDescription, SearchFilterActors, SearchFilterDirectors,
    SearchFilterWriters, SearchFilterProducers;
inline int AdvFilFormats = 0, AdvFilAudio = 0;
inline int NewAdvFilDiscTypes = 0, NewAdvFilFormats = 0, NewAdvFilAudio = 0;
inline int NewAdvFilMinRating = 1, NewAdvFilMaxRating = 8;
inline bool NewAdvFilShowUnrated = true;
inline int NewAdvFilMinStars = 0, NewAdvFilMaxStars = 10;
inline int NewAdvFilMinYear = 1888, NewAdvFilMaxYear = 1889;

// ---- dispatcher state ------------------------------------------------------------------
inline bool ProcessingButton = false; // a key is being dispatched
inline bool Escaped = false;          // Back on the grid: no automatic details panel
inline tArrayLastNumPress LastNumPress;
// The clock of the type-ahead and keypad windows (tests set a clock of their own).
inline std::function<TDateTime()> KeyClock = [] { return DelphiNow(); };
inline std::array<int, 6> PrevSlides = {-1, -1, -1, -1, -1, -1}; // newest at 0
inline std::array<QString, 6> PrevSlideFilenames;

// ---- music screensavers and menus (owned by the music screens) -----------------------------
inline bool MusicScreenSaverLoading = false;
inline bool MusicScreenSaverRunning = false;
inline bool MusicScreenSaverStopLoading = false;
inline bool LightsOutScreenSaverRunning = false;
inline bool MusicMenuUpdating = false;
inline bool MusicCatUpdating = false;

// ---- worker callbacks ------------------------------------------------------------------
// MMXMLParsingRunning (an import runs) is the sync's flag, TGX_SyncMovies.h.
inline bool MovieArtSyncInProgress = false;
inline QStringList* ArtCacheErrorLog = nullptr; // created by the art-cache threads
inline bool ShowArtCacheErrorPrompt = false;
inline tRowTypes TempRow = RowTop;
inline int SettingsIndex = 0;
inline QString ShowErrorType;

// ---- the same routines over the globals above ---------------------------------------------
// The cover row of an entry for the current RowCount.
tRowTypes GetRow(int ItemIndex);
// Phone-keypad letter entry into LastNumPress at the current time.
QString ProcessNumKeyPress(int KeyNum);

// ---- window messages ---------------------------------------------------------------------
// Start-up has finished (set where the update-check timer leaves its first interval); disc
// arrivals before it are ignored.
inline bool StartupFinished = false;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetKeyStateGlobals()
{
    ItemIndex = 0;
    TitleIndex = 0;
    SortedTitles = decltype(SortedTitles){};
    SortedAlbums = decltype(SortedAlbums){};
    ACIndex = 0;
    ActorCrewTitles = decltype(ActorCrewTitles){};
    SeasonIndex = 0;
    EpisodeIndex = 0;
    FARow = 0;
    PIN = decltype(PIN){};

    MediaTypeIndex = 0;
    GenreIndex = 0;
    CatIndex = 0;
    SortIndex = 0;
    SearchIndex = 0;
    AdvFilterIndex = 0;
    GenreFilter = decltype(GenreFilter){};
    CatFilter = decltype(CatFilter){};

    ShowWatchList = false;
    SearchFilterTitle = decltype(SearchFilterTitle){};
    SearchFilterDescription = decltype(SearchFilterDescription){};
    SearchFilterActors = decltype(SearchFilterActors){};
    SearchFilterDirectors = decltype(SearchFilterDirectors){};
    SearchFilterWriters = decltype(SearchFilterWriters){};
    SearchFilterProducers = decltype(SearchFilterProducers){};
    AdvFilFormats = 0;
    AdvFilAudio = 0;
    NewAdvFilDiscTypes = 0;
    NewAdvFilFormats = 0;
    NewAdvFilAudio = 0;
    NewAdvFilMinRating = 1;
    NewAdvFilMaxRating = 8;
    NewAdvFilShowUnrated = true;
    NewAdvFilMinStars = 0;
    NewAdvFilMaxStars = 10;
    NewAdvFilMinYear = 1888;
    NewAdvFilMaxYear = 1889;

    ProcessingButton = false;
    Escaped = false;
    LastNumPress = decltype(LastNumPress){};
    KeyClock = [] { return DelphiNow(); };
    PrevSlides = {-1, -1, -1, -1, -1, -1};
    PrevSlideFilenames = decltype(PrevSlideFilenames){};

    MusicScreenSaverLoading = false;
    MusicScreenSaverRunning = false;
    MusicScreenSaverStopLoading = false;
    LightsOutScreenSaverRunning = false;
    MusicMenuUpdating = false;
    MusicCatUpdating = false;

    MovieArtSyncInProgress = false;
    delete ArtCacheErrorLog; // the list belongs to this global
    ArtCacheErrorLog = nullptr;
    ShowArtCacheErrorPrompt = false;
    TempRow = RowTop;
    SettingsIndex = 0;
    ShowErrorType = decltype(ShowErrorType){};

    StartupFinished = false;
}
inline const tGlobalsResetRegistrar KeyStateGlobalsRegistrar{ResetKeyStateGlobals};
