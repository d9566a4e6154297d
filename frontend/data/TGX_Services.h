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
    // Icon bar and background
    std::function<void()> UpdateIcons;
    std::function<void()> UpdateBackground;
    // Playback, music and photos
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

    // Names of the default hooks that ran, in order (with an argument after ":" where useful).
    QStringList Calls;

    tFrontEndServices();           // every hook set to its recording default
    void Reset();                  // back to the recording defaults, Calls emptied
};

// The services in force.
tFrontEndServices& Services();
