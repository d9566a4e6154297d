#pragma once
// TForm1: the front end's main form. It owns every full-screen screen; all of them are
// children of ScaledLayout (1920 x 1080 design units), which AdjustScaling fits to the screen.
//
// One class, many source files: each subsystem implements its member functions in its own
// TGX_Main_<Subsystem>.cpp and declares them in its own marked section below. Add new
// members only inside your subsystem's section (or add a new section at the end of the
// class) so that parallel work merges without conflicts.
//
// Each screen keeps its controls in a struct of its own (frontend/views/<Screen>.h), one
// member of the form per screen, built by an explicit call in CreateControls; see "Adding a
// screen" in README.md.
#include "frontend/data/TGX_KeyPost.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/common/MainBars.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/SyncChooser.h"
#include "frontend/views/prompts/SyncErrors.h"
#include "frontend/views/common/TGX_Screen.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/prompts/UserPicker.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Links.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
struct tFanArtScreenControls;
class TIPCServer;
struct tPlayerCommand;
struct tMusicMenuControls;
struct tMusicListsControls;
struct tMusicAlbumControls;
struct tPhotoViewerControls;
struct tScreenSaverControls;
struct tUpgradeAlertControls;
enum class tUpdatePromptKind;
struct tNowPlayingControls;
struct tSongListControls;
struct tSaveAsPlaylistControls;

// A native window message as the window hook receives it.
struct TMessage
{
    quint32 Msg = 0;
    quintptr WParam = 0;
    qintptr LParam = 0;
    qintptr Result = 0;
};

// Close action of the form's close event.
enum class TCloseAction {
    caNone,
    caHide,
    caFree,
    caMinimize
};

class TForm1 : public ui::TForm
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ======================================================================================
    // Shell: form design (TGX_Main_Form.cpp)
    // ======================================================================================
    // The scaled layout that every screen is a child of.
    ui::TScaledLayout* ScaledLayout = nullptr;
    ui::TImage* ImageBackground = nullptr;
    ui::TImage* ImageModeBar = nullptr;
    // The black backdrop behind full-screen panels (hidden).
    ui::TRectangle* Rectangle_Backdrop = nullptr;
    ui::TLabel* LabelTitle = nullptr;
    ui::TLabel* LabelYear = nullptr;
    ui::TLabel* LabelRuntime = nullptr;
    ui::TLabel* LabelTitleNum = nullptr;
    ui::TLabel* LabelTotalTitles = nullptr;
    ui::TLabel* LabelProcessing = nullptr;
    ui::TLabel* LabelProcessingStatus = nullptr;
    ui::TTimer* Timer_MediaPlayer = nullptr;
    ui::TTimer* TimerCheckForUpdates = nullptr;
    // Builds the controls above and every screen below (called by the constructor).
    void CreateControls();
    // Whether the form is shown.
    bool FormVisible() const;

    // ======================================================================================
    // Screens: the controls of each screen (frontend/views/<Screen>.h), in creation order
    // ======================================================================================
    // The screens of the one list (CreateScreens, TGX_ScreenList.cpp), made with the form; the
    // screen that owns the row in focus answers the row keys (ScreenRowKey).
    std::vector<std::unique_ptr<tScreen>> Screens;
    std::unique_ptr<tScreenHost> ScreenHost;
    // The screen of the list that owns Row (nullptr: none does).
    tScreen* ScreenOfRow(tRowTypes Row) const;
    // The screen of type T of the list (nullptr when the list has none).
    template <class T>
    T* FindScreen() const
    {
        for (const std::unique_ptr<tScreen>& s : Screens)
            if (auto* t = dynamic_cast<T*>(s.get()))
                return t;
        return nullptr;
    }
    tSyncChooserControls SyncChooser;           // the controls of tSyncChooserScreen
    tSyncErrorsControls SyncErrors;             // frontend/views/prompts/SyncErrors.h
    tMainBarsControls MainBars;                 // frontend/views/common/MainBars.h
    tDetailsPanelControls DetailsPanel;         // the controls of tDetailsPanelScreen
    tSortOverlayControls SortOverlay;           // frontend/views/overlays/SortOverlay.h
    tMediaTypeOverlayControls MediaTypeOverlay; // frontend/views/overlays/MediaTypeOverlay.h
    // The controls of tCheckListOverlayScreen (its check boxes change with the library).
    const tCheckListOverlayControls& CheckListOverlay() const;
    tAdvFilterOverlayControls AdvFilterOverlay; // frontend/views/overlays/AdvFilterOverlay.h
    tSearchOverlayControls SearchOverlay;       // frontend/views/overlays/SearchOverlay.h
    tExitPanelControls ExitPanel;               // frontend/views/prompts/ExitPanel.h
    tStartupNoticesControls Notices;            // frontend/views/prompts/StartupNotices.h
    // The controls of tUserPickerScreen (its labels change with each drawing).
    const tUserPickerControls& UserPicker() const;

    // The controls of tTitleListScreen and tSeriesScreen.
    tTitleListScreenControls TitleListScreen;
    tSeriesScreenControls SeriesScreen;
    // The controls of tFanArtScreen (frontend/views/movies/FanArtScreen.h).
    const tFanArtScreenControls* FanArtScreen = nullptr;
    tSelectDiscControls SelectDisc; // frontend/views/movies/SelectDiscPicker.h

    // frontend/views/music/MusicMenu.h, MusicListsScreen.h, MusicAlbumScreen.h
    std::shared_ptr<tMusicMenuControls> MusicMenu;
    std::shared_ptr<tMusicListsControls> MusicLists;
    std::shared_ptr<tMusicAlbumControls> MusicAlbum; // the controls of tMusicAlbumScreen
    // The controls of tPhotoViewerScreen and tFanArtScreenSaver.
    tPhotoViewerControls* PhotoViewer = nullptr;
    tScreenSaverControls* ScreenSaver = nullptr;
    // frontend/views/prompts/UpgradeAlert.h
    std::shared_ptr<tUpgradeAlertControls> UpgradeAlert;
    // frontend/views/music/NowPlayingScreen.h, SongListScreen.h, SaveAsPlaylistDialog.h: the controls
    // of tNowPlayingScreen (with its song list) and tSaveAsPlaylistScreen
    std::shared_ptr<tNowPlayingControls> NowPlayingScreen;
    std::shared_ptr<tSongListControls> SongList;
    std::shared_ptr<tSaveAsPlaylistControls> SaveAsPlaylist;

    // ======================================================================================
    // Shell: creation, first show, close, destroy, resize (TGX_Main_Create.cpp,
    // TGX_Main_Show.cpp, TGX_Main_Close.cpp)
    // ======================================================================================
    quintptr fWindowHandle = 0;           // the native window handle of the form
    void* FWndProcPrevious = nullptr;     // the window procedure before the hook (nullptr: none)
    void* FWndProcInstanceStub = nullptr; // the stub that routes messages to WndProcSubClassed

    void FormCreate(QObject* Sender);
    void InitVars();
    void StartupPerfLogger(const QString& Text);
    // A step line with the elapsed-time prefix: to the performance log, to the start-up
    // debug log (setting Debug), or both.
    void StartupPerf(const QString& Step);
    void StartupDebug(const QString& Step);
    void StartupPerfAndDebug(const QString& Step);
    // Set when the creation ended by a fault after the configuration was loaded.
    bool CreationFailed = false;
    // Runs when the creation has set the window title (the program block re-registers the
    // window under it).
    std::function<void(const QString& Caption)> OnCaptionSet;
    void CreateHandle();
    void DestroyHandle();

    void FormShow(QObject* Sender);
    // The automatic scan that the first show queued: once the window is on screen.
    void RunStartupSync();
    // Runs once the first show has finished start-up (Startup cleared).
    std::function<void()> OnStartupComplete;
    // The show event in force (FormShow until its first run clears it).
    std::function<void(QObject*)> OnShowHandler;

    // The window keeps the screen's size (set by the program block for the real window).
    bool FollowScreenSize = false;
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void FormResize(QObject* Sender);
    void FormFocusChanged(QObject* Sender);
    void FormGesture(QObject* Sender);
    void ScaledLayoutResize(QObject* Sender);
    void ToolbarCloseButtonClick(QObject* Sender);

    // ======================================================================================
    // Shell: window-message hook (TGX_Main_Hook.cpp)
    // ======================================================================================
    void SubClass();
    void UnsubClass();
    void WndProcSubClassed(TMessage& Message);

    // ======================================================================================
    // Shell: display scaling (TGX_Main_Scaling.cpp)
    // ======================================================================================
    void AdjustScaling(bool Changed);

    // ======================================================================================
    // Shell: mailslot command handler (TGX_Main_IPC.cpp)
    // ======================================================================================
    void ServerRecieveIpcData(QObject* Sender, QString& ClientName, quint32& MessageId,
        bool& ClientWaitingForResponse, void*& Data);
    // Runs with the text of each received message (tests and the program's log).
    std::function<void(const QString& Text)> OnIpcText;

    // ======================================================================================
    // Key dispatcher and hot keys (branch keys: TGX_Main_Keys.cpp)
    // ======================================================================================
    // The form's one key handler; Key is a virtual-key code, KeyChar a typed character
    // (a character key arrives twice: code with character 0, then code 0 with the character).
    void FormKeyDown(QObject* Sender, quint16& Key, QChar& KeyChar, quint8 Shift);
    void FormKey_Back();
    void FormKey_EnterOK();
    void FormKey_Left();
    void FormKey_Right();
    void FormKey_Up();
    void FormKey_Down();
    void FormKey_AlphaNum(QChar KeyChar);
    void FormMouseMove(QObject* Sender, quint8 Shift, qreal X, qreal Y);
    // Turns a Qt key event of the view into the calls above (and media keys into window
    // messages of the hook).
    void KeyPressAdapter(QKeyEvent* e);
    // Posts a key-down of a virtual-key code to this form's own view; it reaches the
    // dispatcher at the next pump.
    // Posts a key press to this form; Text, when given, is the character it types (else Enter
    // and the digits type theirs).
    void PostKey(quint16 Key, quint8 Shift = 0, const QString& Text = QString()) { PostVirtualKey(this, Key, Shift, Text); }
    // Ctrl down, letter down, 10 ms pause, letter up, Ctrl up.
    void PostCtrlCombination(quint16 Letter);
    // A visible control of the screens by name (nullptr when absent).
    ui::TControl* KeysControl(const QString& name) const;
    bool KeysControlVisible(const QString& name) const;
    void DispatchKey(quint16 Key, QChar KeyChar, quint8 Shift);
    void CtrlHotKey(quint16 Key, quint8 Shift);
    void AltHotKey(quint16 Key);
    void ClearAllFilters();
    void TrackOrJumpKey(quint16 Key);
    void PlayKey(bool FromPlayPause);
    void RowKeyHandler(const QString& Key, const QString& Tag);
    void MainScreenRowsKey(const QString& Key);

    // ======================================================================================
    // Pointer, touch and on-screen remote input (branch keys: TGX_Main_Pointer.cpp)
    // ======================================================================================
    // Binds the click handlers below to the controls of those names that exist.
    void BindPointerHandlers();
    void ImageModeLinkClick(tTGXModes Slot);
    void ImageIconBarClick(QObject* Sender);
    void ImageChevron1Click(QObject* Sender);
    void IconClick(tIcons Icon, const QString& HandlerName);
    void ImageDetailsBlankClick(QObject* Sender);
    void ImageScreenSaver1Click(QObject* Sender);
    void ImageScreenSaver2Click(QObject* Sender);
    void ImageSyncErrorsBackgroundDblClick(QObject* Sender);
    void Image_SeriesBackButtonClick(QObject* Sender);
    void ImageFanArtBackgroundClick(QObject* Sender);
    void RemoteButtonClick(const QString& HandlerName, quint16 Key);
    void GotoFirstActionExecute(QObject* Sender);
    void GotoLastActionExecute(QObject* Sender);
    void Left10ActionExecute(QObject* Sender);
    void Right10ActionExecute(QObject* Sender);
    // The gesture actions for a stroke that started over the named control.
    void PerformGesture(int Gesture, const QString& ControlName);
    // Mouse, wheel and touch events of the view (installed as an event filter).
    bool PointerEventFilter(QObject* watched, QEvent* event);

    // ======================================================================================
    // Window-message hook: system events (branch keys: TGX_Main_WndProc.cpp)
    // ======================================================================================
    // Hands a message to WndProcSubClassed while the hook is installed.
    void RouteWindowMessage(TMessage& Message);
    // Passing a message on to the previous procedure (tests observe it).
    std::function<void(const TMessage&)> OnPassOn;
    void PassOn(TMessage& Message);
    // Connects the sleep, disc and display sources to the hook.
    void ConnectSystemEvents(class ISystemEvents* Source);
    QString GetDrive(const struct TDevBroadcastVolume& Volume);

    // ======================================================================================
    // Timers and worker callbacks (branch keys: TGX_Main_Timers.cpp)
    // ======================================================================================
    // Built by CreateTimers (called by the constructor).
    ui::TTimer* TimerClock = nullptr;
    ui::TTimer* TimerShowDetails = nullptr;
    ui::TTimer* TimerSlideShow = nullptr;
    ui::TTimer* Timer_MusicScreenSaverUpdate = nullptr;
    ui::TTimer* Timer_HideCursor = nullptr;
    ui::TTimer* Timer_PhotoViewer = nullptr;
    ui::TTimer* Timer_WOLTimeout = nullptr;
    ui::TTimer* Timer_QHBSync = nullptr;
    ui::TTimer* Timer_RetryQHBSync = nullptr;
    void TimerClockTimer(QObject* Sender);
    void Timer_WOLTimeoutTimer(QObject* Sender);
    // The check a play makes of its title's location; with WOL set the play is parked.
    bool ValidateDiscLocation(int TI, int D, tContainers& Container, QString& Location, const QString& LogFile, bool& WOL);
    void Timer_HideCursorTimer(QObject* Sender);
    void MouseClickResetsScreensavers();
    // Worker messages "Target=Value"; runs on the UI thread.
    void ThreadCallbackHandler(const QString& Msg);
    void QueueArtCacheErrorPrompt();
    // From any thread: queued (returns at once) or blocking until handled.
    void QueueThreadCallback(const QString& Msg);
    void SyncThreadCallback(const QString& Msg);

private:
    // A timer of the form without its handler: the form (WireKeysAndInput), the screen that
    // runs it (when it is made) or the controller sync client sets it; until then it does nothing.
    ui::TTimer* KeysTimer(const char* name, int intervalMs, bool enabled);
    void CreateTimers();
    // Connects keys, pointer and desktop events to the form (called by the constructor).
    bool WireKeysAndInput();
    int pointerGestureStart_ = -1;

public:
    // ======================================================================================
    // Library sync (branch sync: TGX_Main_Sync.cpp)
    // ======================================================================================
    // --- library sync
    // The stand-alone movie sync (the sync chooser, the hot key and the automatic scan of
    // the first show call this one entry point). Nothing happens while a sync runs.
    void SyncMovies();
    // The music library sync (sync chooser in music mode, Alt+S outside movie mode);
    // refused while a music sync or an album-art run is going.
    void SyncMusic();
    // The sync chooser (tSyncChooserScreen, frontend/views/prompts/SyncChooser.cpp): Full Sync, Smart
    // Sync, Cancel (the sync icon opens it).
    void ShowSync();
    // A row key for the screen of the list that owns Row; false when none does.
    bool ScreenRowKey(const QString& Key);

    // --- sync errors and reports (TGX_Main_SyncErrors.cpp)
    // The YES/NO prompt over the screens and the full-screen log viewer (SyncErrors): their
    // screen tSyncErrorsScreen (frontend/views/prompts/SyncErrors.cpp) draws them and takes their
    // clicks and keys; these members call it.
    // PromptType "ArtCache" for the artwork-caching prompt, empty for the sync prompt.
    void ShowSyncErrorPrompt(const QString& PromptType);
    // The log of ShowErrorType at page SettingsIndex.
    void ShowSyncErrors();
    void SyncError_Label_YesClick(QObject* Sender);
    void SyncError_Label_NoClick(QObject* Sender);
    // The keys of the prompt and viewer rows (the screen's); false when Row is none of them.
    bool SyncErrorRowKey(const QString& Key);
    // Offers the movie sync's error log (and an owed artwork-caching prompt) and waits for
    // the answers; false when the program closes meanwhile.
    bool OfferMovieSyncErrors();
    // The error prompt (NO preselected) and, on YES, the viewer of ErrorType's log; waits for
    // the answers; false when the program closes meanwhile.
    bool OfferSyncErrors(const QString& ErrorType);
    // The out-of-sync titles report and the albums-by-album-artist report (at close).
    void OutofSyncTitlesReport();

    // ======================================================================================
    // Movie views: the title list (frontend/shell/TGX_Main_TitleList.cpp)
    // ======================================================================================
    // Rebuilds SortedTitles from the library and the filters, then refreshes the covers, the
    // details and the icon bar. The list is built by BuildTitleList (TGX_TitleList.h).
    void SortMovies();

    // ======================================================================================
    // Main screen: modes and launcher links (TGX_Main_Modes.cpp), icon bar, background, glow
    // and on-screen remote (TGX_Main_IconBar.cpp), navigation of its rows
    // (TGX_Main_Navigation.cpp); controls in MainBars
    // ======================================================================================
    void UpdateMode();
    // The screens of a content mode (Movie or Music), by their outermost controls: a mode
    // switch hides every screen of the mode it leaves, so that nothing of one mode is drawn
    // over the other or keeps the keys.
    QList<QGraphicsItem*> ScreensOfMode(tTGXModes Mode) const;
    void HideScreensOfMode(tTGXModes Mode);
    bool ProcessLink(const tLink& Link);
    void UpdateModeBar();
    // The mode bar's position when hidden (above the visible part of the scaled layout).
    double ModeBarHiddenY() const;
    void UpdateIcons();
    void UpdateBackground();
    void ShowBackgroundHelp(int Level);
    void UpdateGlowEffect();
    void UpdateRemote(bool ForceWhite, bool UpdateColor);
    // The keys of the mode bar, icon bar, cover grid, now-playing icon and music rows.
    void MainScreenRowKey(const QString& Key);
    // A new sync animation from the file GIFName into ImageSyncGIF (stopped).
    void LoadSyncGIF(const QString& GIFName);

    // ======================================================================================
    // Movie views: skin art and cover profiles (frontend/shell/TGX_Main_SkinArt.cpp), title
    // and album covers (frontend/shell/TGX_Main_Covers.cpp)
    // ======================================================================================
    void PreLoadCoverArt(bool Reload);
    void GetCoverProfiles();
    void GetStarsImage(ui::TImage* TargetImage, int Stars, tBlackWhite Color);
    void GetRatingImage(ui::TImage* TargetImage, int Rating, bool TVRating, tBlackWhite Color);
    void LoadGIFAnimations(const QString& GIFName);
    // Title X's composed cover into Cover (TGX_Covers.h); a fault is reported and leaves the
    // profile's missing picture.
    void CreateDVDCover(ui::TImage* Cover, int X, bool Back, bool ForceBoxSet);
    // Album Index's cover into Cover; see ComposeCDCover for the result.
    // Fit (above 0): the largest side the plain cover is shown at (a larger file is decoded down).
    bool CreateCDCover(ui::TImage* Cover, int Index, bool Border, bool Resize, int Size, int Fit = 0);

    // ======================================================================================
    // Title screens: the disc chooser's forwarders (TGX_Main_TitleScreens.cpp); the details
    // screen (tFanArtScreen), the title lists (tTitleListScreen) and the series and season
    // screens (tSeriesScreen) answer their own rows
    // ======================================================================================
    void SelectDiscRowKey(const QString& Key);
    void SetNamedVisible(const QString& Name, bool Visible);

    // ======================================================================================
    // Movie views: the sort, media-type, genre, category, advanced-filter and search overlays
    // (screens of frontend/views/*Overlay.cpp that own their drawing, clicks and keys; these
    // members call them, in frontend/shell/TGX_Main_Panels.cpp)
    // ======================================================================================
    void ShowSort();
    void ShowMediaTypes();
    void ShowGenre();
    void ShowCats();
    void CreateCheckboxes();
    void ShowAdvancedFilters();
    void ShowSearch();
    void ShowSearchStr();
    // Clicks: each sets the cursor, repaints and posts Enter (Routine names a fault).
    void CheckBoxClick(QObject* Sender);
    void CheckListButtonClick(int Button, const QString& Routine); // 0 match any, 1 match all, 2 clear
    void AdvFilterItemClick(int Item, const QString& Routine);
    void AdvFilterRangeEndClick(int End); // 0 min stars, 1 max stars, 2 min year, 3 max year
    void SearchItemClick(int Item, const QString& Routine);
    // The search fields' key events: true when the key-down was taken by the field.
    bool Search_Edit_KeyDown(quint16 Key, QChar KeyChar);
    void Search_Edit_KeyUp();
    // The overlays' rows (their screens'); false when Row is none of them.
    bool PanelsRowKey(const QString& Key);
    // A key event for the search field being typed into (Synthetic: posted by this program).
    bool SearchEditKeyPress(QKeyEvent* e, bool Synthetic);
    void KeyReleaseAdapter(QKeyEvent* e);

    // ======================================================================================
    // Playback of titles: the play, the disc/season/episode picker and the return from the
    // player (frontend/shell/TGX_Main_Play.cpp, frontend/views/movies/SelectDiscPicker.cpp)
    // ======================================================================================
    // Plays a title, one of its discs or an episode; returns once the user is back from the
    // player and the return has been handled, or at once when nothing was started.
    void PlayClick(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume);
    bool PlayMovieTrailer(const QString& URL);
    // Waits for the user's return from a player, then settles the watched state.
    void ProcessBreakReturn(const QString& LogFile);
    // The disc picker's screen (tSelectDiscScreen): its drawing, its clicks and its keys.
    void ShowSelectDisc(int TitleIndex, int Season, bool Episode);
    void DiscLabelClick(QObject* Sender);
    void SelectDisc_Label_CancelClick(QObject* Sender);

    // Disc images on the virtual drive and discs put into a drive (TGX_Main_DiscDrive.cpp).
    bool MountDisc(const QString& Location, const QString& LogFile);
    void GetVCDDrives();
    void PlayInsertedDisc(const QString& Drive);
    // At the program's end: the virtual drive is let go when so set.
    void UnmountVirtualDrive();

private:
    void RestorePlayScreen(quint32 TempColor1, quint32 TempColor2);
    void ShowOfflineNotice(const QString& DiscLoc, quint32 TempColor1, quint32 TempColor2);
    void PreparePlayScreen(int TitleIndex);
    void LaunchPlayer(const QString& LogFile, tPlayers Player, const tPlayerCommand& Command, tDiscTypes DiscType,
        tContainers Container, const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum,
        bool RateChanged);
    bool PlayBackdropShown = false; // the offline notice's backdrop is up
    // The steps of PlayClick, over what the play has chosen so far (TGX_Main_Play.cpp).
    struct tPlayChoice;
    void ResumePlayAfterWake(tPlayChoice& C, const QString& LogFile);
    bool AwaitDiscPicker(int TitleIndex, int Season, bool Episodes);
    bool ChooseDiscInPicker(tPlayChoice& C, const QString& LogFile);
    void ChooseGivenEpisode(tPlayChoice& C, const QString& LogFile);
    void CheckPlayLocation(tPlayChoice& C, const QString& LogFile, quint32 TempColor1, quint32 TempColor2);
    void StartPlayer(tPlayChoice& C, const QString& LogFile, bool& RateChanged);
    void EndPlayScreen(tRowTypes PlayRow, quint32 TempColor1, quint32 TempColor2);

private:
    void MainScreenTrace(const QString& DebugText, const QString& PerfText);
    void ModeBarKey(const QString& Key);
    void IconBarKey(const QString& Key);
    void IconBarEnter();
    void GridKey(const QString& Key);             // the grid rows' screen's (GridRowKey, CoverWall.h)
    void ClearMusicGenreFilter(bool FromIconBar); // the music menu's (tMusicMenuScreen)
    bool MusicPlaying();

    bool destroyed_ = false;

public:
    // ======================================================================================
    // Shell: the exit panel (frontend/views/prompts/ExitPanel.cpp), the start-up notices
    // (frontend/views/prompts/StartupNotices.cpp), the user picker (frontend/views/prompts/UserPicker.cpp);
    // the keys of the prompts (TGX_Main_Prompts.cpp)
    // ======================================================================================
    // The exit panel's screen (tExitPanelScreen): its drawing and its six choices.
    void ShowExit();
    void Exit_Image_0_UserClick(QObject* Sender);
    void Exit_Image_1_SleepClick(QObject* Sender);
    void Exit_Image_2_ExitClick(QObject* Sender);
    void Exit_Image_3_CancelClick(QObject* Sender);
    void Exit_Image_4_RestartClick(QObject* Sender);
    void Exit_Image_5_ShutdownClick(QObject* Sender);
    void ExitChoiceClick(int Index); // -1 change user .. 4 shut down
    // The start-up notices' screen (tStartupNoticesScreen): the first-run language chooser
    // with these language names, the privacy notice, the controller's introduction.
    void ShowLanguageChooser(const QStringList& Languages);
    void ShowPrivacyPolicy();
    void ShowQHBIntro();
    void PrivPol_Button_DismissClick(QObject* Sender);
    void PrivPol_Button_ViewNowClick(QObject* Sender);
    void DefLanguage_Listbox_LanguageClick(QObject* Sender);
    void DefLanguage_Button_OKClick(QObject* Sender);
    // Chooses the current user (SelUser), asks for a PIN and takes the user's preferences
    // (TGX_Main_UserChoice.cpp; the picker is the screen tUserPickerScreen).
    void GetUser(bool ForcePrompt);
    void ShowGetUser(bool GetPIN, bool BadPIN);
    void UserNameClick(QObject* Sender);
    // The keys of the update prompts; false when Row is none of them.
    bool PromptsRowKey(const QString& Key);

    // ======================================================================================
    // Shell: the update check, its prompts and the installations (frontend/views/prompts/UpgradeAlert.cpp,
    // TGX_Main_Upgrade.cpp)
    // ======================================================================================
    void TimerCheckForUpdatesTimer(QObject* Sender);
    void ShowUpdatePrompt(tUpdatePromptKind Kind);
    void Upgrade_Label_YesClick(QObject* Sender);
    void Upgrade_Label_NoClick(QObject* Sender);
    void UpgradeTGX(bool Upgrade);
    void UpgradeAnyDVD();
    void ShowChangelog();
};

// Reset by ResetMainFormGlobals.
// The main form (created by the program block).
inline TForm1* Form1 = nullptr;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetMainFormGlobals()
{
    Form1 = nullptr; // the form is owned by whoever created it
}
inline const tGlobalsResetRegistrar MainFormGlobalsRegistrar{ResetMainFormGlobals};

struct tSettings;
class QDateTime;

// Upper bound of the first show's wait for the end of the creation.
inline constexpr int kReadyToLoadTimeoutMs = 60000;

// The start-up prompt the first show opens.
enum class tStartupPrompt {
    None,
    LanguageChooser,
    PrivacyPolicy,
    UserPicker
};
tStartupPrompt ChooseStartupPrompt(bool languageChooserVisible, qint32 privPolNotifyDate, bool useQHB, int selUser);
// Whether this start runs the automatic movie sync (queued after the first show).
bool StartupSyncWanted();
// A home-controller scene text as a number; a text that is no whole number is logged
// (error log, and debug log with the setting Debug) under Routine and gives 0 (no scene).
int SceneNumber(const QString& Text, const QString& Routine);
// "Startup Performance Log_" + mode name + "_" + "yyyy-mm-dd_hhnn" + ".txt".
QString StartupPerfLogFileName(tTGXModes mode, const QDateTime& now);

// The text of a received mailslot request (empty without payload).
QString ReceivedIpcText(const void* Data);

// "[" + elapsed seconds of StartupTimer as "0.0000" + "] ".
QString ElapsedPrefix();
// Empties the shell's lists (genre and category selections, music move queues, spoken-word
// genres, slideshows): at the form's creation and at its destroy.
void ClearShellLists();
// Start mode from the setting StartInMusicMode and the command line ("-Music" wins over
// "-Movie", any letter case).
tTGXModes StartModeFromArguments(bool startInMusicMode, const QStringList& arguments);
// Names of the configured players, sorted, without duplicates.
QStringList ClosePlayerNames(const tSettings& S);
// Media-player timer interval and music screensaver scroll step for a screen height.
struct tMediaPlayerTiming
{
    int IntervalMs;
    double ScrollInc;
};
tMediaPlayerTiming MediaPlayerTiming(double screenHeight);
// The default sort setting of a media type.
int DefaultSortOf(const tSettings& S, int mediaType);
// "True" or "False", as the start-up debug lines write a flag.
QString TrueFalseText(bool b);
// The audio service's channel states (AudioChannelState) the form tells apart.
inline constexpr int kAudioChannelPlaying = 1, kAudioChannelPaused = 3;
// The pointer filter on the form's view (TGX_Main_Pointer): installed by the wiring, taken
// off before the form goes.
void InstallPointerFilter(TForm1* form);
void RemovePointerFilter(TForm1* form);
// The desktop's display, focus and system-bus events, routed to the form (TGX_Main_WndProc).
void ConnectDesktopEvents(TForm1* form);
