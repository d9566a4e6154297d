#pragma once
// TForm1: the front end's main form. It owns every full-screen screen; all of them are
// children of ScaledLayout (1920 x 1080 design units), which AdjustScaling fits to the screen.
//
// One class, many source files: each subsystem implements its member functions in its own
// TGX_Main_<Subsystem>.cpp and declares them in its own marked section below. Add new
// members only inside your subsystem's section (or add a new section at the end of the
// class) so that parallel work merges without conflicts.
//
// The screens are objects of the one list (Screens, made by CreateControls) that own their
// controls, timers and keys; the form reaches them by FindScreen. Subsystems that are no
// screen have headers of their own in frontend/shell; see "Adding a screen" in README.md.
#include "frontend/data/TGX_KeyPost.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/common/MainBars.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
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
    tMainBarsControls MainBars;                 // frontend/views/common/MainBars.h
    tSortOverlayControls SortOverlay;           // frontend/views/overlays/SortOverlay.h
    tMediaTypeOverlayControls MediaTypeOverlay; // frontend/views/overlays/MediaTypeOverlay.h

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

private:
    // A play the mailslot asked for: it runs from the main loop once the request is answered,
    // the plays one after another in the order they came (TGX_Main_IPC.cpp).
    struct tIpcPlay
    {
        int TitleIndex = -1;
        QString TitleID;
        int DiscIndex = -1;
    };
    QList<tIpcPlay> ipcPlays_;
    bool ipcPlaying_ = false;
    void RunIpcPlays();
    void PlayForMailslot(const tIpcPlay& Play);

public:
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
    // A key for the player this program started, while it plays a film: true when the player
    // took it (mpv through its control socket). Shift: ssShift, ssAlt, ssCtrl.
    bool KeyToPlayer(quint16 Key, quint8 Shift);
    // The keys that waited (for a key being handled, or for the end of a film) run now, in
    // order, unless a key is being handled.
    void RunWaitingKeys();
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
    // Window-message hook: system events (branch keys: TGX_Main_WndProc.cpp)
    // ======================================================================================
    // Hands a message to WndProcSubClassed while the hook is installed.
    void RouteWindowMessage(TMessage& Message);
    // A player this program started has ended: the window comes to the front and takes the
    // focus back, which ends the break as the focus's return does. While that player runs, the
    // focus coming back does not end the break.
    void PlayerEnded();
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
    ui::TTimer* Timer_HideCursor = nullptr;
    ui::TTimer* Timer_WOLTimeout = nullptr;
    ui::TTimer* Timer_QHBSync = nullptr;
    ui::TTimer* Timer_RetryQHBSync = nullptr;
    void TimerClockTimer(QObject* Sender);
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

public:
    // ======================================================================================
    // The screens' rows (TGX_Main_ScreenRows.cpp); the library syncs: TGX_LibrarySync.h
    // ======================================================================================
    // A row key for the screen of the list that owns Row; false when none does.
    bool ScreenRowKey(const QString& Key);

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
    // The processing labels say that the controller builds the library while it answers "Busy"
    // and no library is shown; they are hidden again once it is (frontend/sync/TGX_QHBBusyNote.h).
    void ShowControllerBusyNote();
    // Without a library folder and a controller the processing labels carry the quick-start
    // guide: on the movie screen while no library is loaded, hidden over a library's wall (one
    // saved before the folders went) and over the music screens. Other cases leave them be.
    void ShowQuickStartGuide();
    void UpdateGlowEffect();
    void UpdateRemote(bool ForceWhite, bool UpdateColor);
    // The keys of the mode bar, the icon bar and the now-playing icon (the screens of the list
    // answer the cover grid's and the music rows' keys).
    void MainScreenRowKey(const QString& Key);
    // A new sync animation from the file GIFName into ImageSyncGIF (stopped).
    void LoadSyncGIF(const QString& GIFName);

private:
    void MainScreenTrace(const QString& DebugText, const QString& PerfText);
    void ModeBarKey(const QString& Key);
    void IconBarKey(const QString& Key);
    void IconBarEnter();

    bool destroyed_ = false;

public:
    // ======================================================================================
    // Shell: the exit panel (frontend/views/prompts/ExitPanel.cpp), the start-up notices
    // (frontend/views/prompts/StartupNotices.cpp), the user picker (frontend/views/prompts/UserPicker.cpp)
    // ======================================================================================
    // The privacy notice's "view now" (tStartupNoticesScreen), as the settings page offers it.
    void PrivPol_Button_ViewNowClick(QObject* Sender);

    // ======================================================================================
    // Shell: the update panel (frontend/views/prompts/UpgradeAlert.cpp); the update check, its
    // prompts and the installations: TGX_Upgrade.h
    // ======================================================================================
    // The changelog on the update panel (tUpgradeAlertScreen), as the settings page opens it.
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
// The pointer filter on the form's view (TGX_PointerInput.cpp): installed by the wiring,
// taken off before the form goes.
void InstallPointerFilter(TForm1* form);
void RemovePointerFilter(TForm1* form);
// The desktop's display, focus and system-bus events, routed to the form (TGX_Main_WndProc).
void ConnectDesktopEvents(TForm1* form);
