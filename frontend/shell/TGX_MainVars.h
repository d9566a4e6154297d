#pragma once
// Screen-state globals of the front end's shell: the content modes, the focus rows, the
// icon-bar state, the start-up timing and the run-time defaults that the main form's
// creation sets (InitVars). Library-data globals live in frontend/data/TGX_Vars.h.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Vars.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TIPCServer;

// Mode-bar slots; TGXMode is only ever Movie or Music after start-up.
enum tTGXModes : std::uint8_t {
    Link01,
    Link02,
    Link03,
    Link04,
    Movie,
    Link06,
    Music,
    Link08,
    Link09,
    Link10,
    Link11,
    LinkHDHR,
    LinkSteam
};
// The member name ("Movie", "Link01", ...).
QString TGXModeName(tTGXModes m);

// Focus area of the screens.
enum tRowTypes : std::uint8_t {
    RowMode,
    RowTop,
    RowMusicMenu,
    RowA,
    RowB,
    RowC,
    RowD,
    RowE,
    RowNowPlayingIcon,
    RowBottom,
    RowMusicCat,
    RowGetUser,
    RowGetPIN,
    RowLoading,
    RowPlaylists,
    RowMusicGenres,
    RowSettings,
    RowSetQHBIP,
    RowSetQHBTimeout,
    RowSetDrive,
    RowSetISOMTO,
    RowSetRFPD,
    RowSetPDVDLP,
    RowSetLinkType,
    RowSetLinkTypeCustom,
    RowSetOptions,
    RowSetLinkURL,
    RowSetLinkSearchParams,
    RowSetPlayer,
    RowSetPlayer2,
    RowSetLanguage,
    RowDefLanguage,
    RowPrivPol,
    RowQHBIntro,
    RowSetMCELaunch,
    RowSetMCEClose,
    RowSetMCEMusic,
    RowSetMCEMovie,
    RowSetSort,
    RowSetMovieSort,
    RowSetTVSeriesSort,
    RowSetMusicSort,
    RowSetDocsSort,
    RowSetOtherSort,
    RowSetMediaType,
    RowSetGenre,
    RowSetCoverProfile,
    RowSetTGXSkin,
    RowSetIconBarTrans,
    RowSetWatchedThresh,
    RowSetDetailsDelay,
    RowSetScreenSaverDelay,
    RowSetScreenSaverInterval,
    RowSync,
    RowSyncType,
    RowSearch,
    RowSearchEdit,
    RowSort,
    RowMediaType,
    RowGenre,
    RowCats,
    RowAdvFilter,
    RowAdvFilterMinStars,
    RowAdvFilterMaxStars,
    RowAdvFilterMinYear,
    RowAdvFilterMaxYear,
    RowSyncErrorPrompt,
    RowSyncErrors,
    RowArtCacheErrorPrompt,
    RowFanArt,
    RowFanArtZoom,
    RowActorCrewDetail,
    RowSelectDisc,
    RowSeason,
    RowSeries,
    RowSeriesDetail,
    RowSeriesFanArt,
    RowSeriesFanArtZoom,
    RowBoxSetDetail,
    RowBoxFanArt,
    RowBoxFanArtZoom,
    RowMusicAlbumDetails,
    RowMusicSongDetails,
    RowMusicNowPlaying,
    RowSelectSlideshow,
    RowSlideshowPlaying,
    RowMusicSongList,
    RowMusicSongListEdit,
    RowSaveAsPlaylist,
    RowContest,
    RowUpdate,
    RowUpdateAnyDVD,
    RowUpdateMessage,
    RowPause,
    RowShowChangelog,
    RowExit
};
static_assert(RowDefLanguage == 31 && RowLoading == 13 && RowExit == 95);

// Icon-bar items.
enum tIcons : std::uint8_t {
    IconSettings,
    IconSync,
    IconMovieTV,
    IconWatched,
    IconGenre,
    IconCats,
    IconSort,
    IconFilter,
    IconSearch,
    IconWatchList,
    IconExit
};
// Which icon set suits the background under the icon bar.
enum tBlackWhite : std::uint8_t {
    Black,
    White,
    NoColor
};

// Every global of this header is reset by ResetMainVarsGlobals (declared at the end).
// ---- start-up ----------------------------------------------------------------------------
inline bool Startup = false;      // from the start of creation to the end of the first show
inline bool ConfigLoaded = false; // result of the configuration load
inline bool ReadyToLoad = false;  // the main form's creation has finished
inline bool KillMyself = false;
inline bool Closing = false;       // the program shuts down
inline QElapsedTimer StartupTimer; // started first thing by the creation
inline bool StartupTimerRunning = false;
inline double StartupTimerStoppedAt = 0; // seconds, once the first show stopped it
// The performance log's lines; exists only while the setting PerfMon is on during start-up.
inline std::unique_ptr<QStringList> StartupPerfLog;

// ---- paths -------------------------------------------------------------------------------
inline QString AlbumCacheDir;
inline QString QHB_SyncLog;
inline QString CmdExePath; // command shell (the system's /bin/sh on Linux)

// ---- screen state ------------------------------------------------------------------------
inline tTGXModes TGXMode = Movie;
inline tTGXModes NewMode = Movie;
inline tRowTypes Row = RowTop;
inline tRowTypes PrevRow = RowTop;
// SelUser (the selected user) is a library global (TGX_Types_Shared.h).
inline bool Admin = true;
inline bool NowPlaying = false;
inline bool MusicSyncInProgress = false;
inline bool AlbumArtSyncInProgress = false;
// The selected entry of the sync chooser (0 full sync, 1 smart sync, 2 cancel) and of the
// exit panel (-1 change user, 0 sleep, 1 exit, 2 cancel, 3 restart, 4 shut down).
inline int ExitIndex = 2;
inline bool TakingABreak = false;
inline QDateTime BreakStarted; // when the last outside player was started
inline int MusicCatIndex = 1;
// MusicMenuIndex (the music view) is declared with the music playback globals.
inline int Breadcrumb = -1;
inline int AdvFilMinRating = 1, AdvFilMaxRating = 8;
inline bool AdvFilShowUnrated = true;
inline int AdvFilMinStars = 0, AdvFilMaxStars = 10;
inline int AdvFilMinYear = 1888, AdvFilMaxYear = 1889;
inline bool ParResShowUnrated = true;
inline bool ParResShowAdult = false; // the selected user may see titles marked adult
inline int ParResMaxRating = 8;
inline tBlackWhite IconBarColor = NoColor;
inline tIcons IconNum = IconSettings;
inline int ShowMediaType = 0; // tMediaType of the view
inline int SortMethod = 0;    // sort of the view
inline int AdvFilDiscTypes = 0;
inline int ShowWatched = 0;
inline double MusicScreenSaverScrollInc = 0.5;
inline int MediaPlayerTimerInterval = 163; // Timer_MediaPlayer interval (ms)

inline QStringList SelGenres, SelCats, MusicCatMoveQueue, MusicMenuMoveQueue;

// ---- display -----------------------------------------------------------------------------
inline float XScale = 1, YScale = 1;

// ---- mailslot ----------------------------------------------------------------------------
inline TIPCServer* IPCServer = nullptr;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetMainVarsGlobals()
{
    Startup = false;
    ConfigLoaded = false;
    ReadyToLoad = false;
    KillMyself = false;
    Closing = false;
    StartupTimer = decltype(StartupTimer){};
    StartupTimerRunning = false;
    StartupTimerStoppedAt = 0;
    StartupPerfLog.reset();

    AlbumCacheDir = decltype(AlbumCacheDir){};
    QHB_SyncLog = decltype(QHB_SyncLog){};
    CmdExePath = decltype(CmdExePath){};

    TGXMode = Movie;
    NewMode = Movie;
    Row = RowTop;
    PrevRow = RowTop;
    Admin = true;
    NowPlaying = false;
    MusicSyncInProgress = false;
    AlbumArtSyncInProgress = false;
    ExitIndex = 2;
    TakingABreak = false;
    BreakStarted = QDateTime();
    MusicCatIndex = 1;
    Breadcrumb = -1;
    AdvFilMinRating = 1;
    AdvFilMaxRating = 8;
    AdvFilShowUnrated = true;
    AdvFilMinStars = 0;
    AdvFilMaxStars = 10;
    AdvFilMinYear = 1888;
    AdvFilMaxYear = 1889;
    ParResShowUnrated = true;
    ParResShowAdult = false;
    ParResMaxRating = 8;
    IconBarColor = NoColor;
    IconNum = IconSettings;
    ShowMediaType = 0;
    SortMethod = 0;
    AdvFilDiscTypes = 0;
    ShowWatched = 0;
    MusicScreenSaverScrollInc = 0.5;
    MediaPlayerTimerInterval = 163;

    SelGenres = decltype(SelGenres){};
    SelCats = decltype(SelCats){};
    MusicCatMoveQueue = decltype(MusicCatMoveQueue){};
    MusicMenuMoveQueue = decltype(MusicMenuMoveQueue){};

    XScale = 1;
    YScale = 1;

    IPCServer = nullptr; // owned by the main form, which deletes it at close
}
inline const tGlobalsResetRegistrar MainVarsGlobalsRegistrar{ResetMainVarsGlobals};
