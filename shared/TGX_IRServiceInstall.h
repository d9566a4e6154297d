#pragma once
// The privileged verbs that install and remove the infrared input service as a systemd
// system unit "TGX_MCE_IR_Svc.service" running the program "TGX Remote Handler/
// TGX_MCE_IR_Service" of the installation in ProgramFolder (with a trailing '/'). The run's
// output goes to Logs/TGX_MCE_IR_Service_Install.txt of that folder.
#include "platform/CommandRunner.h"

#include <QString>
#include <QStringList>

// The folder of the system units ("/etc/systemd/system/"; TGX_SYSTEMD_UNIT_DIR redirects it
// for tests, and is ignored under pkexec).
QString SystemdUnitFolder();
// The unit file's text for the service program Program.
QByteArray IRServiceUnitText(const QString& Program);
// Writes the unit, reloads systemd, enables and starts the unit. False (with the reason in
// Report) when the program is missing, systemctl is not available or a step fails.
bool InstallIRService(const QString& ProgramFolder, QStringList& Report, const tCommandRunner& Run = {});
// Stops and disables the unit, removes its file and reloads systemd.
bool UninstallIRService(const QString& ProgramFolder, QStringList& Report, const tCommandRunner& Run = {});
