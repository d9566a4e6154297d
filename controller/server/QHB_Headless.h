#pragma once
// QHB without a window: the single-instance rule, the start-up sequence, the sync server,
// console lines on standard output and message boxes answered by nobody (the safe answer is
// taken and the text printed). Used with "--headless" and when no display is reachable (no
// DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM).
#include "controller/server/QHB_SyncServer.h"
#include "platform/InstanceLock.h"

#include <QList>
#include <QString>
#include <QStringList>

class TForm1;

// The class name of the main window, under which any start finds a running copy's window.
inline const QString kQHBWindowClass = QStringLiteral("QHB");

// The lock the running copy of QHB holds in this session's runtime folder (XDG_RUNTIME_DIR):
// a start that cannot take it finds another copy running.
TInstanceLock& QHBInstanceLock();

// The arguments without a "--wait-for-pid <pid>" pair; when there was one, first waits up to
// 10 s for that process to end (the program started after an upgrade waits for the one it
// replaces).
QStringList WaitForReplacedProgram(const QStringList& Arguments);

// The server's hooks of the program: end the process at once (exit code 0); start the
// upgraded program detached with Arguments and "--wait-for-pid" this process; queue the
// watched push of every disconnect on Form's thread (never run on a network thread).
tSyncServerHooks HeadlessServerHooks(TForm1& Form, const QStringList& Arguments);

// Runs the controller; returns the process's exit code. Arguments: "--headless",
// "--wait-for-pid <pid>" (wait up to 10 s for that process to end first, as the program
// started after an upgrade does), "-ForgotPIN".
int RunHeadlessQHB(int argc, char** argv);
