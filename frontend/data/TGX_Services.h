#pragma once
// What the settings, configuration and option-menu code calls in the main form and in later
// subsystems (cover views, audio, database save, controller sync, settings screens). Each
// hook has a default that only records its name in Calls, so the code runs (and is tested)
// before those subsystems exist; they install their functions at start-up.
#include <QString>
#include <QStringList>
#include <functional>

class QAction;

// The front end's content mode as far as the save path needs it.
enum class tServiceMode { Other, Movie, Music };

struct tFrontEndServices
{
    // Main form
    std::function<void(int intervalMs)> EnableSlideShowTimer;       // TimerSlideShow: interval, enabled
    std::function<void(int intervalMs)> SetDetailsTimerInterval;    // TimerShowDetails: interval
    std::function<void(const QStringList& languages)> ShowLanguageChooser; // list box + panel
    std::function<tServiceMode()> CurrentMode;                      // TGXMode
    std::function<void(int)> SetItemIndex;                          // ItemIndex
    std::function<double()> StartupElapsedSeconds;                  // StartupTimer, in seconds
    // Movie library views
    std::function<bool()> CoverImagesExist;                         // ImageTransparent created
    std::function<void()> CreateDVDCovers;
    std::function<void()> SortMovies;
    std::function<void()> CreateCheckboxes;                         // genre and category check boxes
    // Playback, music and photos
    std::function<void()> SortMusic;                                // SortedAlbums for MusicMenuIndex
    std::function<void()> BringMusicScreenSaverToFront;             // MSSCovers.Box over a prompt
    std::function<bool()> AudioStreamExists;                        // BASSStream not 0
    std::function<bool()> AudioStreamPlaying;
    std::function<void()> StopMusic;
    std::function<bool()> FreeBASS;
    std::function<void()> InitializeBASS;
    // Movie database and controller sync
    std::function<void()> UpdateLocalMovieDB;                       // start the save thread
    std::function<void(bool test)> SyncUserDB;
    // Settings screens: click handlers of the drop-down menus
    std::function<void(QAction*)> LinkOptionsPopupClick;
    std::function<void(QAction*)> PlayerPopupClick;
    std::function<void(QAction*)> PDVDLPPopupClick;
    std::function<void(QAction*)> MCELaunchPopupClick;
    std::function<void(QAction*)> MCEClosePopupClick;
    std::function<void(QAction*)> MCEMusicPopupClick;
    std::function<void(QAction*)> MCEMoviePopupClick;
    std::function<void(QAction*)> LanguagePopupClick;
    std::function<void(QAction*)> TGXSkinsPopupClick;

    // --- Called by the key dispatcher, the pointer input, the window-message hook and the
    // timers of the main form (frontend/shell, keys and input)
    // Movie library views
    std::function<void(bool Show)> ToggleDetails;
    std::function<void()> UpdateDetails;
    std::function<void(int CoverIndex)> LoadDVDCovers;
    std::function<void(int CDIndex)> LoadCDCovers;
    std::function<void(int Slot, int TitleIndex, bool Back, bool ForceBoxSet)> CreateDVDCover;
    std::function<void(int TitleIndex, int Duration, int Position, int Season, int Episode)> ToggleWatchedStatus2;
    std::function<void(int TitleIndex)> ToggleWatchList;
    std::function<void()> ShowGenre, ShowCats, ShowSort, ShowAdvancedFilters, ShowSearch, ShowSearchStr;
    std::function<void()> ShowTVSeason, ShowActorCrewDetail;
    std::function<void(int TitleIndex)> ShowFanArt;
    std::function<void(const QString& Direction)> ShiftCoverArt;
    // Playback, music and photos
    std::function<void(int X, const QString& FileName)> ShowSlide;
    std::function<void()> ResetSlideShow;
    std::function<void()> HideMusicScreenSaver;
    std::function<void(bool Stop)> PlayNext;
    std::function<void()> PlayPrev, PlayPlaylist, PlayMusicGenre;
    std::function<void()> UpdateMusicMenu, UpdateMusicCat, UpdateMusicGenreLabels, UpdatePlaylistLabels;
    std::function<void(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume)> PlayClick;
    std::function<void(const QString& Drive)> PlayInsertedDisc;
    std::function<int()> AudioChannelState;       // BASS_ChannelIsActive(BASSStream): 1 playing, 3 paused
    std::function<void()> AudioChannelPause;
    std::function<void(bool Restart)> AudioChannelPlay;
    // Other screens of the main form (icon bar, modes, exit panel, user picker, sync, settings)
    std::function<void()> UpdateIcons, UpdateModeBar, UpdateBackground, UpdateGlowEffect;
    std::function<void(bool ForceWhite, bool UpdateColor)> UpdateRemote;
    std::function<void()> Exit_Image_1_SleepClick, SyncMusic, ShowSettings, ShowSyncErrors;
    std::function<void()> SyncQHB;                                  // the controller sync
    std::function<void(bool GetPIN, bool BadPIN)> ShowGetUser;
    std::function<void(const QString& Kind)> ShowSyncErrorPrompt;
    // Per-row key handlers of the screens: Part is the screen group ("MainScreen", "Panels",
    // "Details", "MusicPhoto", "Settings", "Prompts"), Key "Back", "EnterOK", "Left", "Right",
    // "Up" or "Down", RowName the focus row's member name.
    std::function<void(const QString& Part, const QString& Key, const QString& RowName)> RowKey;
    // Timer events of the main form whose handlers belong to those subsystems (by timer name).
    std::function<void(const QString& TimerName)> TimerEvent;
    // The search-name field of the search panel (focus, text).
    std::function<bool()> SearchEditNameFocused;
    std::function<QString()> SearchEditNameText;
    std::function<void(const QString& Text)> SetSearchEditNameText;

    // Names of the default hooks that ran, in order (with an argument after ":" where useful).
    QStringList Calls;

    tFrontEndServices();           // every hook set to its recording default
    void Reset();                  // back to the recording defaults, Calls emptied
};

// The services in force.
tFrontEndServices& Services();
