#pragma once
// Recording fakes of the front end's services, for tests and benchmarks. Every call is noted
// in Fakes().Calls, in call order across all interfaces, as the routine's name with its
// arguments after ":" where they matter ("SortMovies", "LoadDVDCovers:12",
// "UpdateRemote:False,False"); queries answer a fixed default. A test gives a routine other
// behaviour by assigning its function in Fakes(): the assigned function then runs instead of
// the note and the default answer. The form's posted keys, music screensaver timer and backdrop
// and its back-button and screensaver clicks do nothing and are not noted (without a form
// they did nothing before they went through an interface).
#include "frontend/data/TGX_MainFormService.h"
#include "shared/TGX_MCERemote.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QImage;
class QObject;
class QWidget;

struct tFakeServices
{
    // Main form
    std::function<void(int intervalMs)> EnableSlideShowTimer;
    std::function<void(int intervalMs)> SetDetailsTimerInterval;
    std::function<tServiceMode()> CurrentMode;
    std::function<void(int)> SetItemIndex;
    std::function<double()> StartupElapsedSeconds;
    std::function<void(quint16 key)> PostKey;
    std::function<void()> FadeOutMusicBackdrop;
    std::function<void(int intervalMs)> RestartMusicScreenSaverTimer;
    std::function<void()> BackButtonClick;
    std::function<void()> ScreenSaverClick;
    // Start-up notices and the user picker
    std::function<void(const QStringList& languages)> ShowLanguageChooser;
    std::function<bool()> LanguageChooserVisible;
    std::function<void()> FocusLanguageList, ShowPrivacyPolicy, ShowQHBIntro;
    std::function<void(bool ForcePrompt)> GetUser;
    std::function<void(bool GetPIN, bool BadPIN)> ShowGetUser;
    // Movie library views
    std::function<void(bool Reload)> PreLoadCoverArt;
    std::function<bool()> CoverImagesExist;
    std::function<void()> CreateDVDCovers;
    std::function<void(bool Recreate)> CreateCDCovers;
    std::function<void()> CreateMSSCovers, GetCoverProfiles, CreateCheckboxes, SortMovies;
    std::function<void(int CoverIndex)> LoadDVDCovers;
    std::function<void(int CDIndex)> LoadCDCovers;
    std::function<void(int Slot, int TitleIndex, bool Back, bool ForceBoxSet)> CreateDVDCover;
    std::function<void(const QString& Direction)> ShiftCoverArt;
    std::function<void()> UpdateGlowEffect;
    std::function<void(bool Show)> ToggleDetails;
    std::function<void()> UpdateDetails;
    std::function<void()> TimerShowDetails;
    std::function<void(int TitleIndex)> ShowFanArt;
    std::function<void()> ShowTVSeason, ShowActorCrewDetail, ShowTVSeries;
    std::function<void()> FreeActorCrewCovers, FreeHeadshots, FreeSeaBanners, FanArt_SimilarMovies_Label_ToggleWatchedClick;
    std::function<void(const QString& SenderName)> Series_Rectangle_ViewDiscsClick;
    std::function<void(const QString& TargetImage, int TitleIndex)> LoadFanArt;
    std::function<void(const QString& GIFName)> LoadGIFAnimations;
    std::function<void(int TitleIndex, int Duration, int Position, int Season, int Episode)> ToggleWatchedStatus2;
    std::function<void(int TitleIndex)> ToggleWatchList;
    std::function<void(int TitleIndex, int Duration, int Position, int Season, int Episode)> RecordWatchEvent;
    std::function<void()> ShowGenre, ShowCats, ShowSort, ShowMediaTypes, ShowAdvancedFilters, ShowSearch, ShowSearchStr;
    std::function<bool()> SearchEditNameFocused;
    std::function<QString()> SearchEditNameText;
    std::function<void(const QString& Text)> SetSearchEditNameText;
    // Music screens
    std::function<void()> SortMusic, StopMusic;
    std::function<void(bool Stop)> PlayNext;
    std::function<void()> PlayPrev, PlayPlaylist, PlayMusicGenre;
    std::function<void()> UpdateMusicMenu, UpdateMusicCat, UpdateMusicGenreLabels, UpdatePlaylistLabels;
    std::function<void()> CreatePlaylistLabels;
    std::function<void()> BringMusicScreenSaverToFront, HideMusicScreenSaver, SyncMusic;
    std::function<void()> ShowMusicNowPlaying;
    std::function<void(int SongIndex)> ShowMusicAlbum;
    std::function<void(const QString& LabelName)> MusicMenuClick;
    std::function<void()> HideMusicNowPlaying, UpdateMusicSongList, ClearNowPlayingCover, HideMusicAlbum;
    std::function<void(int AlbumIndex, const QStringList& Labels)> ShowNowPlayingSong;
    std::function<void()> UpdateMusicAlbum, ShowSongDetails, AddAlbumToQueue, AddSongToQueue, PlayAlbum, PlaySong, UpdateMusicNowPlaying, ShowMusicSongList, ClearMediaPlayerQueue, ShowSaveAsPlaylist, LoadMusicScreenSaver, LoadLightsOutScreenSaver, ShowSelectSlideshow;
    std::function<bool(bool Stop)> PlaySongIndex;
    // Audio engine
    std::function<void()> InitializeBASS;
    std::function<bool()> FreeBASS;
    std::function<void()> ReleaseAudioLibrary;
    std::function<bool()> AudioStreamExists, AudioStreamPlaying;
    std::function<int()> AudioChannelState;
    std::function<void()> AudioChannelPause;
    std::function<void(bool Restart)> AudioChannelPlay;
    // Controller sync
    std::function<void(bool test)> SyncUserDB;
    std::function<void()> SyncQHB;
    std::function<bool(bool UseLocalhost)> PingQHB;
    std::function<void(bool UseLocalhost)> CloseQHB;
    // Settings screens and remote configuration
    std::function<void(QAction*)> LinkOptionsPopupClick, PlayerPopupClick, PDVDLPPopupClick;
    std::function<void(QAction*)> MCELaunchPopupClick, MCEClosePopupClick, MCEMusicPopupClick, MCEMoviePopupClick;
    std::function<void(QAction*)> LanguagePopupClick, TGXSkinsPopupClick, CoverProfilesPopupClick, DrivePopupClick;
    std::function<void()> ShowSettings, BGLoadRemoteConfig;
    std::function<void(const QString& Handler)> SettingsCellClick;
    std::function<void()> Set_Lbl_Menu_14_DiscardClick, Set_Lbl_Menu_14_SaveClick;
    // MCE remote mapping: records "ConfigureMCERemote:<Update>" and puts MCERegInfoScript in
    // MCERegInfo; records "RestoreMCEDefaults"
    std::function<void(bool Update)> ConfigureMCERemote;
    std::function<void()> RestoreMCEDefaults;
    tMCERegRecord MCERegInfoScript;
    QString ShortcutButtonsLimitScript; // what page 8 is told keeps the shortcut buttons from working
    // Main screen: modes, bars, remote, exit panel, per-row keys and timers
    std::function<void()> UpdateMode, UpdateIcons, UpdateModeBar, UpdateBackground;
    std::function<void(bool ForceWhite, bool UpdateColor)> UpdateRemote;
    std::function<void()> Exit_Image_1_SleepClick;
    // Shell prompts
    std::function<void()> ShowExit;
    std::function<void(bool Upgrade)> UpgradeTGX;
    std::function<void()> UpgradeAnyDVD;
    std::function<void(const QString& Part, const QString& Key, const QString& RowName)> RowKey;
    // Database and translation loaders
    std::function<void()> StartMovieDBLoader, StartMusicDBLoader, StartTranslationLoader, UpdateLocalMovieDB;
    // Playback
    std::function<void(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume)> PlayClick;
    std::function<void(const QString& Drive)> PlayInsertedDisc;
    std::function<bool(const QString& URL)> PlayMovieTrailer;
    std::function<void(int TitleIndex, int Season, bool Episode)> ShowSelectDisc;
    std::function<bool(const QString& Location, const QString& LogFile)> MountDisc; // answers true
    std::function<void()> GetVCDDrives;
    std::function<quint32()> GetRefreshRate;
    std::function<bool(quint32 RR)> SetRefreshRate;
    std::function<bool(const QString& MAC, const QString& LogFile)> EventHandler_SendMagicPacket;
    std::function<bool(const QString& SceneNum)> EventHandler_MiCasaVerde;
    // Fan-art screensaver and slideshows
    std::function<void(int X, const QString& FileName)> ShowSlide;
    std::function<void()> ResetSlideShow, LoadSlideshowDB;
    std::function<bool()> SetupOAuth2Authenticator;        // answers false (not connected)
    std::function<bool()> HasRefreshToken, HasAccessToken; // answer false
    std::function<void()> RefreshAccessToken, CloseSignIn, DisconnectGooglePhotos;
    std::function<void(std::function<void(bool Connected)> SignedIn)> Authenticate; // keeps SignedIn in SignInDone
    std::function<void(bool Connected)> SignInDone;
    std::function<int(QWidget* Owner)> PickGooglePhotosAlbum; // answers 0 (no choice)
    // records "LoadCloudPicture:<URL>" and answers a null picture at once
    std::function<void(QObject* Receiver, const QString& URL, std::function<void(const QImage&)> Done)>
        LoadCloudPicture;
    // Library sync
    std::function<void()> SyncMovies, WriteOutOfSyncReport;
    std::function<void(const QString& Kind)> ShowSyncErrorPrompt;
    std::function<void()> ShowSyncErrors;
    // Controller share and artwork cache ("UpdateChangedMovieArt:<titles>")
    std::function<void()> ConnectToQHBShare, QHBShareConnectivityTest, StartArtCacheListing, StartUpdateMovieArt;
    std::function<void(int Titles)> StartUpdateChangedMovieArt;
    // Control of programs and the system
    std::function<void(const QString& Name)> CloseProgName;
    // Answer false unless a test sets them.
    std::function<bool(const QString& Name)> IsProgNameRunning;
    std::function<bool(const QString& ExeFileName)> ProcessExists;
    std::function<quint32(const QString& Program, const QString& Command)> ExecNewProcess;
    std::function<quint32(const QString& Program, const QStringList& Arguments, bool Wait)> StartProgram;
    std::function<QString(const QString& Program, const QStringList& Arguments)> StartPlayer;
    // A started player has ended at once unless a test says otherwise: no player runs, none
    // failed, none has a control socket.
    std::function<bool()> PlayerRunning, ForegroundPlayerRunning;
    // What the front end asked to be told when the player it started last ends (a test calls it
    // with why the player did not play, empty when it played).
    std::function<void(const QString& Failure)> PlayerEnds;
    std::function<QString()> PlayerFailure, PlayerControlSocket;
    std::function<bool(bool KeepAwake)> KeepPCAwake;
    std::function<int(const QString& RemotePath)> NetShareDisconnect;
    std::function<void()> TerminateApplication;

    // The calls noted, in order.
    QStringList Calls;

    tFakeServices(); // every routine noting its calls
    void Reset();    // back to noting calls, with no calls noted
};

// The fakes of this process.
tFakeServices& Fakes();

// Puts the fakes in force for every interface, fresh (every routine noting its calls, none
// noted yet). The test main does this before every test.
void InstallFakeServices();
