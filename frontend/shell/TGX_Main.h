#pragma once
// TForm1: the front end's main form. It owns every full-screen screen; all of them are
// children of ScaledLayout (1920 x 1080 design units), which AdjustScaling fits to the screen.
//
// One class, many source files: each subsystem implements its member functions in its own
// TGX_Main_<Subsystem>.cpp and declares them in its own marked section below. Add new
// members only inside your subsystem's section (or add a new section at the end of the
// class) so that parallel work merges without conflicts.
#include "frontend/shell/TGX_MainVars.h"
#include "platform/ui/Ui.h"

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class TIPCServer;

// A native window message as the window hook receives it.
struct TMessage
{
    quint32 Msg = 0;
    quintptr WParam = 0;
    qintptr LParam = 0;
    qintptr Result = 0;
};

// Close action of the form's close event.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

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
    ui::TLabel* LabelTitle = nullptr;
    ui::TLabel* LabelYear = nullptr;
    ui::TLabel* LabelRuntime = nullptr;
    ui::TLabel* LabelTitleNum = nullptr;
    ui::TLabel* LabelTotalTitles = nullptr;
    ui::TLabel* LabelProcessing = nullptr;
    ui::TLabel* LabelProcessingStatus = nullptr;
    ui::TTimer* Timer_MediaPlayer = nullptr;
    ui::TTimer* TimerCheckForUpdates = nullptr;
    // Builds the controls above (called by the constructor).
    void CreateControls();
    // Whether the form is shown.
    bool FormVisible() const;

    // ======================================================================================
    // Shell: creation, first show, close, destroy, resize (TGX_Main_Create.cpp,
    // TGX_Main_Show.cpp, TGX_Main_Close.cpp)
    // ======================================================================================
    quintptr fWindowHandle = 0;          // the native window handle of the form
    void* FWndProcPrevious = nullptr;    // the window procedure before the hook (nullptr: none)
    void* FWndProcInstanceStub = nullptr;// the stub that routes messages to WndProcSubClassed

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

    // ======================================================================================
    // Library sync (branch sync)
    // ======================================================================================

private:
    bool destroyed_ = false;
};

// The main form (created by the program block).
inline TForm1* Form1 = nullptr;

struct tSettings;
class QDateTime;

// Upper bound of the first show's wait for the end of the creation.
inline constexpr int kReadyToLoadTimeoutMs = 60000;

// The start-up prompt the first show opens.
enum class tStartupPrompt { None, LanguageChooser, PrivacyPolicy, UserPicker };
tStartupPrompt ChooseStartupPrompt(bool languageChooserVisible, qint32 privPolNotifyDate, bool useQHB, int selUser);
// "Startup Performance Log_" + mode name + "_" + "yyyy-mm-dd_hhnn" + ".txt".
QString StartupPerfLogFileName(tTGXModes mode, const QDateTime& now);

// The text of a received mailslot request (empty without payload).
QString ReceivedIpcText(const void* Data);

// "[" + elapsed seconds of StartupTimer as "0.0000" + "] ".
QString ElapsedPrefix();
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
