#pragma once
// Screen-state globals that the key dispatcher, the pointer input and the timers read and
// write (besides those of TGX_MainVars.h): the selection, the filters reset by the hot keys,
// the type-ahead state, the screensaver flags and the re-entrancy guard.
#include "frontend/data/TGX_KeyLogic.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Every global of this header is reset by ResetKeyStateGlobals (declared at the end).
// ---- selection ---------------------------------------------------------------------------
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

struct tKeyStateGlobals
{
    int ItemIndex = 0;  // selected entry of SortedTitles / SortedAlbums
    int TitleIndex = 0; // index of the selected title in MovieDB.Title
    // The visible sorted entries: sort keys, each carrying the index of its title in
    // MovieDB.Title (SortedTitles) or of its album in MusicDB.Albums (SortedAlbums).
    tSortedList SortedTitles;
    tSortedList SortedAlbums;
    int ACIndex = 0;            // selected entry of ActorCrewTitles
    QList<int> ActorCrewTitles; // title indices of an actor, a box set or a series
    int SeasonIndex = 0;
    int EpisodeIndex = 0;
    int FARow = 0;
    QString PIN; // digits typed on the PIN pad

    // ---- panels ------------------------------------------------------------------------------
    int MediaTypeIndex = 0;
    int GenreIndex = 0;
    int CatIndex = 0;
    int SortIndex = 0;
    int SearchIndex = 0;
    int AdvFilterIndex = 0;
    QString GenreFilter;
    QString CatFilter;

    // ---- filters reset by Ctrl+E ---------------------------------------------------------------
    bool ShowWatchList = false;
    QString SearchFilterTitle;
    QString SearchFilterDescription;
    QString SearchFilterActors;
    QString SearchFilterDirectors;
    QString SearchFilterWriters;
    QString SearchFilterProducers;
    int AdvFilFormats = 0;
    int AdvFilAudio = 0;
    int NewAdvFilDiscTypes = 0;
    int NewAdvFilFormats = 0;
    int NewAdvFilAudio = 0;
    int NewAdvFilMinRating = 1;
    int NewAdvFilMaxRating = 8;
    bool NewAdvFilShowUnrated = true;
    int NewAdvFilMinStars = 0;
    int NewAdvFilMaxStars = 10;
    int NewAdvFilMinYear = 1888;
    int NewAdvFilMaxYear = 1889;

    // ---- dispatcher state ------------------------------------------------------------------
    bool ProcessingButton = false; // a key is being dispatched
    bool Escaped = false;          // Back on the grid: no automatic details panel
    tArrayLastNumPress LastNumPress;
    // The clock of the type-ahead and keypad windows (tests set a clock of their own).
    std::function<TDateTime()> KeyClock = [] { return DelphiNow(); };
    std::array<int, 6> PrevSlides = {-1, -1, -1, -1, -1, -1}; // newest at 0
    std::array<QString, 6> PrevSlideFilenames;

    // ---- music screensavers and menus (owned by the music screens) -----------------------------
    bool MusicScreenSaverLoading = false;
    bool MusicScreenSaverRunning = false;
    bool MusicScreenSaverStopLoading = false;
    bool LightsOutScreenSaverRunning = false;
    bool MusicMenuUpdating = false;
    bool MusicCatUpdating = false;

    // ---- worker callbacks ------------------------------------------------------------------
    // MMXMLParsingRunning (an import runs) is the sync's flag, TGX_SyncMovies.h.
    bool MovieArtSyncInProgress = false;
    QStringList* ArtCacheErrorLog = nullptr; // created by the art-cache threads
    bool ShowArtCacheErrorPrompt = false;
    tRowTypes TempRow = RowTop;
    int SettingsIndex = 0;
    QString ShowErrorType;

    // ---- window messages ---------------------------------------------------------------------
    // Start-up has finished (set where the update-check timer leaves its first interval); disc
    // arrivals before it are ignored.
    bool StartupFinished = false;
};
inline tKeyStateGlobals KeyStateGlobals;
// The names the code uses.
inline int& ItemIndex = KeyStateGlobals.ItemIndex;
inline int& TitleIndex = KeyStateGlobals.TitleIndex;
inline tSortedList& SortedTitles = KeyStateGlobals.SortedTitles;
inline tSortedList& SortedAlbums = KeyStateGlobals.SortedAlbums;
inline int& ACIndex = KeyStateGlobals.ACIndex;
inline QList<int>& ActorCrewTitles = KeyStateGlobals.ActorCrewTitles;
inline int& SeasonIndex = KeyStateGlobals.SeasonIndex;
inline int& EpisodeIndex = KeyStateGlobals.EpisodeIndex;
inline int& FARow = KeyStateGlobals.FARow;
inline QString& PIN = KeyStateGlobals.PIN;
inline int& MediaTypeIndex = KeyStateGlobals.MediaTypeIndex;
inline int& GenreIndex = KeyStateGlobals.GenreIndex;
inline int& CatIndex = KeyStateGlobals.CatIndex;
inline int& SortIndex = KeyStateGlobals.SortIndex;
inline int& SearchIndex = KeyStateGlobals.SearchIndex;
inline int& AdvFilterIndex = KeyStateGlobals.AdvFilterIndex;
inline QString& GenreFilter = KeyStateGlobals.GenreFilter;
inline QString& CatFilter = KeyStateGlobals.CatFilter;
inline bool& ShowWatchList = KeyStateGlobals.ShowWatchList;
inline QString& SearchFilterTitle = KeyStateGlobals.SearchFilterTitle;
inline QString& SearchFilterDescription = KeyStateGlobals.SearchFilterDescription;
inline QString& SearchFilterActors = KeyStateGlobals.SearchFilterActors;
inline QString& SearchFilterDirectors = KeyStateGlobals.SearchFilterDirectors;
inline QString& SearchFilterWriters = KeyStateGlobals.SearchFilterWriters;
inline QString& SearchFilterProducers = KeyStateGlobals.SearchFilterProducers;
inline int& AdvFilFormats = KeyStateGlobals.AdvFilFormats;
inline int& AdvFilAudio = KeyStateGlobals.AdvFilAudio;
inline int& NewAdvFilDiscTypes = KeyStateGlobals.NewAdvFilDiscTypes;
inline int& NewAdvFilFormats = KeyStateGlobals.NewAdvFilFormats;
inline int& NewAdvFilAudio = KeyStateGlobals.NewAdvFilAudio;
inline int& NewAdvFilMinRating = KeyStateGlobals.NewAdvFilMinRating;
inline int& NewAdvFilMaxRating = KeyStateGlobals.NewAdvFilMaxRating;
inline bool& NewAdvFilShowUnrated = KeyStateGlobals.NewAdvFilShowUnrated;
inline int& NewAdvFilMinStars = KeyStateGlobals.NewAdvFilMinStars;
inline int& NewAdvFilMaxStars = KeyStateGlobals.NewAdvFilMaxStars;
inline int& NewAdvFilMinYear = KeyStateGlobals.NewAdvFilMinYear;
inline int& NewAdvFilMaxYear = KeyStateGlobals.NewAdvFilMaxYear;
inline bool& ProcessingButton = KeyStateGlobals.ProcessingButton;
inline bool& Escaped = KeyStateGlobals.Escaped;
inline tArrayLastNumPress& LastNumPress = KeyStateGlobals.LastNumPress;
inline std::function<TDateTime()>& KeyClock = KeyStateGlobals.KeyClock;
inline std::array<int, 6>& PrevSlides = KeyStateGlobals.PrevSlides;
inline std::array<QString, 6>& PrevSlideFilenames = KeyStateGlobals.PrevSlideFilenames;
inline bool& MusicScreenSaverLoading = KeyStateGlobals.MusicScreenSaverLoading;
inline bool& MusicScreenSaverRunning = KeyStateGlobals.MusicScreenSaverRunning;
inline bool& MusicScreenSaverStopLoading = KeyStateGlobals.MusicScreenSaverStopLoading;
inline bool& LightsOutScreenSaverRunning = KeyStateGlobals.LightsOutScreenSaverRunning;
inline bool& MusicMenuUpdating = KeyStateGlobals.MusicMenuUpdating;
inline bool& MusicCatUpdating = KeyStateGlobals.MusicCatUpdating;
inline bool& MovieArtSyncInProgress = KeyStateGlobals.MovieArtSyncInProgress;
inline QStringList*& ArtCacheErrorLog = KeyStateGlobals.ArtCacheErrorLog;
inline bool& ShowArtCacheErrorPrompt = KeyStateGlobals.ShowArtCacheErrorPrompt;
inline tRowTypes& TempRow = KeyStateGlobals.TempRow;
inline int& SettingsIndex = KeyStateGlobals.SettingsIndex;
inline QString& ShowErrorType = KeyStateGlobals.ShowErrorType;
inline bool& StartupFinished = KeyStateGlobals.StartupFinished;

// ---- the same routines over the globals above ---------------------------------------------
// The cover row of an entry for the current RowCount.
tRowTypes GetRow(int ItemIndex);
// Phone-keypad letter entry into LastNumPress at the current time.
QString ProcessNumKeyPress(int KeyNum);

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetKeyStateGlobals()
{
    delete ArtCacheErrorLog; // the list belongs to this global
    KeyStateGlobals = tKeyStateGlobals{};
}
inline const tGlobalsResetRegistrar KeyStateGlobalsRegistrar{ResetKeyStateGlobals};
