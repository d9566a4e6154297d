#pragma once
// The controller's main form without its window: the start-up sequence and the state the
// window shows (console lines, progress, captions, the two test boxes, the export timer's
// interval) as values and signals. A window binds its controls to them; without a display
// the controller runs on this form alone, its console on standard output and its message
// boxes answered by the headless prompt.
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Progress.h"
#include "platform/CommandRunner.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The watched-state push the form runs (tests install recording ones).
class IWatchedPush
{
public:
    virtual ~IWatchedPush() = default;
    // Pushes the watched states of the users who update My Movies (runs on the main thread,
    // between export runs).
    virtual void UpdateWatchedFlags(TLogWindow& Memo) = 0;
};
// The push in force: the installed one, else the push into My Movies (QHB_WatchedPush.h).
IWatchedPush& WatchedPush();
void SetWatchedPush(IWatchedPush* Push);

// The control that started an export action (Button_ExportClick): none (the export timer),
// the export button (also the tray item and the start-up tick) or the full-export button.
enum class TExportSender {
    None,
    Button_Export,
    Button_FullExport,
};

class TForm1 : public QObject
{
    Q_OBJECT
public:
    explicit TForm1(QObject* parent = nullptr);

    // ---- What the window shows
    TLogWindow Memo1;                    // export lines and console lines (when the form keeps them, KeepConsole)
    TProgressModel ProgressBar1;         // export progress, 0 .. 1000
    QString Caption;                     // "Tanager Hubkeeper (QHB) v" + version
    bool CheckBox_Test = false;          // "Test Only (No Save)"
    bool CheckBox_TVOnly = false;        // "Only Export TV Series"
    bool CheckBox_MustMatch = false;     // "Name must match exactly" (not stored)
    int Timer_ExportChangesInterval = 0; // milliseconds
    bool Showing = false;                // the main window is shown (set by the window)

    // The export controls, set by the refresh tick (ExportControlsChanged follows each tick).
    TButtonModel Button_Export;     // "Start Auto-Export Jobs", "Stop (mm:ss )", "Abort", ...
    TButtonModel Button_FullExport; // "Run Full Export Now", "Abort", ...
    bool Button_ExportVisible = true;
    bool Button_FullExportVisible = true;
    QString TrayExportItem; // the tray menu's third item: always Button_Export's caption
    bool Button_OpenSettingsEnabled = true;
    bool GroupBox_TestingEnabled = true;         // "Export Testing Tools" with its controls
    QColor GroupBox_TestingFontColor = Qt::red;  // blue while a cycle is active
    QString Label_Summary_Header, Label_Summary; // the configuration summary
    QString Button_ExportErrorsCaption, Button_SyncErrorsCaption;

    // The form's timers: Timer_Refresh every 100 ms, Timer_ExportChanges while the cycle is
    // armed, Timer_Startup once, 1000 ms after StartTimers.
    QTimer Timer_Refresh, Timer_ExportChanges, Timer_Startup;

    // How the share check runs Samba's "net" (tests install a fake).
    tCommandRunner NetRunner;

    // The start-up sequence. Arguments: the command line without the program.
    void FormCreate(const QStringList& Arguments);
    // The settings (LoadConfig of the settings store), then what the window shows of them.
    void LoadConfig();
    // The program's version, a.b.c.dddd.
    static QString GetAppVersion();

    // Console lines from any thread are appended to Memo1 on the form's thread, in order,
    // each announced by Memo1LineAdded (the window's log view).
    void KeepConsole();

    // Asked for by the sync server at every disconnect; runs on the form's thread. While a run
    // or a timer job is in progress the push is queued; the refresh tick runs it once the
    // cycle is idle or armed.
    void UpdateWatchedFlags();

    // ---- The export cycle (QHB_ExportRun.cpp)
    // Starts the refresh timer and the one-shot start-up timer (after FormCreate).
    void StartTimers();
    // The single entry of every start, stop and abort of an export run.
    void Button_ExportClick(TExportSender Sender);
    void Button_FullExportClick();
    // The run banner: "Console" writes it into Memo1, any other name into the run log file
    // (which it first empties, or separates with two empty lines under DebugLogging). True.
    bool ExportLogHeader(const QString& LogFile);
    void Timer_RefreshTimer();
    void Timer_ExportChangesTimer();
    void Timer_StartupTimer();
    // The three test check boxes: their states become the run settings (while the window is
    // shown); TestExport and ExportTVOnly are stored.
    void CheckBox_TestClick();
    // The disc-path validation into Memo1 and ProgressBar1.
    void ValidateDiscPaths();

signals:
    void Memo1LineAdded(const QString& Line);
    void ExportControlsChanged();

private:
    void addConsoleLine(const QString& Line);
    void shareCheck();
    void runExport(TExportSender Sender);
    void updateExportControls();
    bool swapArtworkFolders();
    bool inRunOrTimerJob() const;
};
