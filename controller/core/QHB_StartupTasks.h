#pragma once
// The controller's start at logon and at boot, under the task names the settings dialog
// shows:
//   "QHB Launch at Logon":   an XDG autostart entry,
//                            $XDG_CONFIG_HOME/autostart/qhb-launch-at-logon.desktop, that runs
//                            this program (with its window) in ProgramDir when the user logs on;
//   "QHB Launch at Startup": a systemd user unit,
//                            $XDG_CONFIG_HOME/systemd/user/qhb-launch-at-startup.service, that
//                            runs this program with "--headless" in ProgramDir, enabled with
//                            "systemctl --user enable" and started at boot, before anyone logs
//                            on, through "loginctl enable-linger" for the user.
// Every command runs with an argument list, never through a shell. A task counts as present
// only by its exact state: the autostart file exists with our Exec line; the unit is
// "enabled".
#include "platform/CommandRunner.h"

#include <QByteArray>
#include <QString>

inline const QString cStartupTaskName = QStringLiteral("QHB Launch at Startup");
inline const QString cLogonTaskName = QStringLiteral("QHB Launch at Logon");
inline const QString cStartupUnitName = QStringLiteral("qhb-launch-at-startup.service");
inline const QString cLogonAutostartName = QStringLiteral("qhb-launch-at-logon.desktop");

// What the tasks use of the system; tests put a fake runner and a program path in.
struct tStartupTaskSystem
{
    // Runs systemctl and loginctl. Empty: the real runner, which keeps the window alive
    // (pumping events) while a command waits, for at most two minutes (loginctl may ask
    // for a password through the desktop's authentication agent).
    tCommandRunner Runner;
    // The program the tasks start. Empty: this running program.
    QString Executable;
};
inline tStartupTaskSystem StartupTaskSystem;

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config (no trailing '/').
QString UserConfigHome();
QString LogonAutostartFile(); // <config>/autostart/qhb-launch-at-logon.desktop
QString StartupUnitFile();    // <config>/systemd/user/qhb-launch-at-startup.service
// The files as they are written for the running program and ProgramDir.
QByteArray LogonAutostartText();
QByteArray StartupUnitText();
// The full path of systemctl on the search path (empty when there is none).
QString SystemctlPath();

// Creates the task: Trigger "ONSTART" (the boot unit) or "ONLOGON" (the autostart entry).
// A fault is shown through the prompt service as "[CreateScheduledTask] Class: message";
// the result says whether every step succeeded.
bool CreateScheduledTask(const QString& TaskName, const QString& Trigger);
// Removes the task (disables and deletes the unit, or deletes the autostart file). Faults
// as above, under "[DeleteScheduledTask]".
bool DeleteScheduledTask(const QString& TaskName);
// Whether the task is present (see above). Nothing is shown.
bool QueryScheduledTask(const QString& TaskName);
