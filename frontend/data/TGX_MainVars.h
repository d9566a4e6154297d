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
struct tMainVarsState
{
    bool Startup = false;      // from the start of creation to the end of the first show
    bool ConfigLoaded = false; // result of the configuration load
    bool ReadyToLoad = false;  // the main form's creation has finished
    bool KillMyself = false;
    bool Closing = false;       // the program shuts down
    QElapsedTimer StartupTimer; // started first thing by the creation
    bool StartupTimerRunning = false;
    double StartupTimerStoppedAt = 0; // seconds, once the first show stopped it
    // The performance log's lines; exists only while the setting PerfMon is on during start-up.
    std::unique_ptr<QStringList> StartupPerfLog;

    // ---- paths -------------------------------------------------------------------------------
    QString AlbumCacheDir;
    QString QHB_SyncLog;
    QString CmdExePath; // command shell (the system's /bin/sh on Linux)

    // ---- screen state ------------------------------------------------------------------------
    tTGXModes TGXMode = Movie;
    tTGXModes NewMode = Movie;
    tRowTypes Row = RowTop;
    tRowTypes PrevRow = RowTop;
    // SelUser (the selected user) is a library global (TGX_Types_Shared.h).
    bool Admin = true;
    bool NowPlaying = false;
    bool MusicSyncInProgress = false;
    bool AlbumArtSyncInProgress = false;
    // The selected entry of the sync chooser (0 full sync, 1 smart sync, 2 cancel) and of the
    // exit panel (-1 change user, 0 sleep, 1 exit, 2 cancel, 3 restart, 4 shut down).
    int ExitIndex = 2;
    bool TakingABreak = false;
    QDateTime BreakStarted; // when the last outside player was started
    int MusicCatIndex = 1;
    // MusicMenuIndex (the music view) is declared with the music playback globals.
    int Breadcrumb = -1;
    int AdvFilMinRating = 1;
    int AdvFilMaxRating = 8;
    bool AdvFilShowUnrated = true;
    int AdvFilMinStars = 0;
    int AdvFilMaxStars = 10;
    int AdvFilMinYear = 1888;
    int AdvFilMaxYear = 1889;
    bool ParResShowUnrated = true;
    bool ParResShowAdult = false; // the selected user may see titles marked adult
    int ParResMaxRating = 8;
    tBlackWhite IconBarColor = NoColor;
    tIcons IconNum = IconSettings;
    int ShowMediaType = 0; // tMediaType of the view
    int SortMethod = 0;    // sort of the view
    int AdvFilDiscTypes = 0;
    int ShowWatched = 0;
    double MusicScreenSaverScrollInc = 0.5;
    int MediaPlayerTimerInterval = 163; // Timer_MediaPlayer interval (ms)

    QStringList SelGenres;
    QStringList SelCats;
    QStringList MusicCatMoveQueue;
    QStringList MusicMenuMoveQueue;

    // ---- display -----------------------------------------------------------------------------
    float XScale = 1;
    float YScale = 1;

    // ---- mailslot ----------------------------------------------------------------------------
    TIPCServer* IPCServer = nullptr;
};
inline tMainVarsState MainVarsState;
// The names the code uses.
inline bool& Startup = MainVarsState.Startup;
inline bool& ConfigLoaded = MainVarsState.ConfigLoaded;
inline bool& ReadyToLoad = MainVarsState.ReadyToLoad;
inline bool& KillMyself = MainVarsState.KillMyself;
inline bool& Closing = MainVarsState.Closing;
inline QElapsedTimer& StartupTimer = MainVarsState.StartupTimer;
inline bool& StartupTimerRunning = MainVarsState.StartupTimerRunning;
inline double& StartupTimerStoppedAt = MainVarsState.StartupTimerStoppedAt;
inline std::unique_ptr<QStringList>& StartupPerfLog = MainVarsState.StartupPerfLog;
inline QString& AlbumCacheDir = MainVarsState.AlbumCacheDir;
inline QString& QHB_SyncLog = MainVarsState.QHB_SyncLog;
inline QString& CmdExePath = MainVarsState.CmdExePath;
inline tTGXModes& TGXMode = MainVarsState.TGXMode;
inline tTGXModes& NewMode = MainVarsState.NewMode;
inline tRowTypes& Row = MainVarsState.Row;
inline tRowTypes& PrevRow = MainVarsState.PrevRow;
inline bool& Admin = MainVarsState.Admin;
inline bool& NowPlaying = MainVarsState.NowPlaying;
inline bool& MusicSyncInProgress = MainVarsState.MusicSyncInProgress;
inline bool& AlbumArtSyncInProgress = MainVarsState.AlbumArtSyncInProgress;
inline int& ExitIndex = MainVarsState.ExitIndex;
inline bool& TakingABreak = MainVarsState.TakingABreak;
inline QDateTime& BreakStarted = MainVarsState.BreakStarted;
inline int& MusicCatIndex = MainVarsState.MusicCatIndex;
inline int& Breadcrumb = MainVarsState.Breadcrumb;
inline int& AdvFilMinRating = MainVarsState.AdvFilMinRating;
inline int& AdvFilMaxRating = MainVarsState.AdvFilMaxRating;
inline bool& AdvFilShowUnrated = MainVarsState.AdvFilShowUnrated;
inline int& AdvFilMinStars = MainVarsState.AdvFilMinStars;
inline int& AdvFilMaxStars = MainVarsState.AdvFilMaxStars;
inline int& AdvFilMinYear = MainVarsState.AdvFilMinYear;
inline int& AdvFilMaxYear = MainVarsState.AdvFilMaxYear;
inline bool& ParResShowUnrated = MainVarsState.ParResShowUnrated;
inline bool& ParResShowAdult = MainVarsState.ParResShowAdult;
inline int& ParResMaxRating = MainVarsState.ParResMaxRating;
inline tBlackWhite& IconBarColor = MainVarsState.IconBarColor;
inline tIcons& IconNum = MainVarsState.IconNum;
inline int& ShowMediaType = MainVarsState.ShowMediaType;
inline int& SortMethod = MainVarsState.SortMethod;
inline int& AdvFilDiscTypes = MainVarsState.AdvFilDiscTypes;
inline int& ShowWatched = MainVarsState.ShowWatched;
inline double& MusicScreenSaverScrollInc = MainVarsState.MusicScreenSaverScrollInc;
inline int& MediaPlayerTimerInterval = MainVarsState.MediaPlayerTimerInterval;
inline QStringList& SelGenres = MainVarsState.SelGenres;
inline QStringList& SelCats = MainVarsState.SelCats;
inline QStringList& MusicCatMoveQueue = MainVarsState.MusicCatMoveQueue;
inline QStringList& MusicMenuMoveQueue = MainVarsState.MusicMenuMoveQueue;
inline float& XScale = MainVarsState.XScale;
inline float& YScale = MainVarsState.YScale;
inline TIPCServer*& IPCServer = MainVarsState.IPCServer;

// Puts every global of this header back to its first value (locks excepted); the tests run
// it before every test.
#include "platform/GlobalsReset.h"
inline void ResetMainVarsGlobals()
{
    MainVarsState = tMainVarsState{};
}
inline const tGlobalsResetRegistrar MainVarsGlobalsRegistrar{ResetMainVarsGlobals};
