#pragma once
// The tray service's main window: the log view, the tray icon and its menu, the 500 ms
// profile check, the start-up sequence, minimizing to the tray, restoring and closing.
#include "tray/TGX_ButtonActions.h"
#include "tray/TGX_SysTray_AppServers.h"
#include "tray/TGX_SysTray_IPC.h"
#include "tray/TGX_SysTray_LogView.h"

#include <QWidget>

class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;
class QFileSystemWatcher;
class IActiveWindowTitle;

namespace TGX_SysTray {

class ITrayPortGuard;
class tHotKeyGrabber;

// The outside facilities the window uses (the caller keeps them alive).
struct tTrayServices
{
    IActiveWindowTitle* Titles = nullptr;
    IKeyChordSink* Keys = nullptr;
    IProgramStarter* Starter = nullptr;
    ITrayPortGuard* Ports = nullptr;
    // The focused window of the X session (optional: without it every chord goes to the front end).
    IKeyChordSink* FocusKeys = nullptr;
};

inline const QString kTrayCaption = QStringLiteral("TGX SysTray Service");
inline constexpr int kFocusCheckMs = 500;

// "TGX SysTray Service v" + version.
QString TrayWindowTitle(const QString& Version);
// The version of the running program, a.b.c.dddd (0.0.0.0000 when it cannot be read).
QString GetServiceVersion();

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(const tTrayServices& Services, QWidget* parent = nullptr);
    ~TForm1() override; // FormDestroy: the phone-app servers end, the mailslots are closed and freed

    // The start-up sequence.
    void FormCreate();
    // The active-profile decision over the window in front.
    void ActiveFocusChanged();
    // Grabs the hot keys of the launcher entries in the X session (again after the entries'
    // folder changed); the view says which, or why none could be.
    void GrabLauncherHotKeys();

    void tmr_StartupTimer();
    // Hides the window to the tray (the balloon once per run when the mapping asks for it).
    void ApplicationEvents1Minimize();
    // Double-click on the tray icon, "Open", and the restore request of a second start.
    void TrayIcon1DblClick();
    // "Exit": ends the program without asking.
    void Exit1Click();
    // The session ends: agrees (1) and ends the program.
    int WMQueryEndSession();
    // Ends the program without asking (Exit, session end, termination signals).
    void EndProgram();

    // Where the routines write: the log file and Memo1.
    tTrayOutput Output();
    // "Window\t<0|1>", "TrayIcon\t<0|1>" and "Title\t<caption>" lines, then the lines of Memo1.
    QByteArray Describe() const;

    QPlainTextEdit* Memo1 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* tmr_CheckFocus = nullptr;
    QTimer* tmr_Startup = nullptr;
    tHotKeyGrabber* HotKeys = nullptr;
    QFileSystemWatcher* HotKeyEntries = nullptr;
    tLogView View;
    tTrayMailslots Mailslots;
    tActionEngine Engine;
    // The phone app's servers (ports 51408 and 51414).
    tAppServers AppServers;
    // Balloon title and text of the tray icon.
    QString BalloonTitle, BalloonText;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // FormCloseQuery: true when the window may close.
    bool FormCloseQuery();
    void Memo1Change();

    tTrayServices services_;
    bool ending_ = false;
    QString grabbedHotKeys_; // the entries of the hot keys in force, as the view names them
};

} // namespace TGX_SysTray
