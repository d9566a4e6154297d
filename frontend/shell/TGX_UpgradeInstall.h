#pragma once
// Installing a program update: the outside world it works through (siblings, the infrared
// service, starting programs), the archive extraction, and the new program's wait for the
// old one.
#include "shared/TGX_IRService.h"

#include <QString>
#include <QStringList>
#include <memory>

class tUpgradeEnvironment
{
public:
    virtual ~tUpgradeEnvironment() = default;
    // The local controller answers a ping (its client waits for the answer).
    virtual bool PingLocalController() = 0;
    // Asks the local controller to exit and waits for its answer.
    virtual void CloseLocalController() = 0;
    // The infrared-remote service exists and runs.
    virtual bool IRServiceRunning() = 0;
    // Runs an elevated command and waits for it; false when it could not run.
    virtual bool RunElevated(const QString& Program, const QStringList& Args) = 0;
    // Starts a program without waiting for it.
    virtual void StartProgram(const QString& Program, const QStringList& Args) = 0;
};

// The environment in force (the Linux one unless a test installed another).
tUpgradeEnvironment& UpgradeEnvironment();
void SetUpgradeEnvironment(std::unique_ptr<tUpgradeEnvironment> Env);
std::unique_ptr<tUpgradeEnvironment> CreateLinuxUpgradeEnvironment();

// The switch the new program is started with: wait for this process id to end.
inline const QString kWaitForPidSwitch = QStringLiteral("--wait-for-pid");

// Extracts the entries of Names (paths relative to Dir) from the zip archive Zip into Dir.
// Every entry of the archive must be one of Names (no absolute paths, no ".."), and every
// name must be present; each entry goes to a temporary file that then replaces its target.
// False with Error set when the archive is refused or a write fails; targets written before
// the failure stay replaced (the caller restores its backups). The extraction is done by the
// update-archive module (TGX_UpdateArchiveModule.h); when it cannot be loaded, nothing is
// written and Error says why.
bool ExtractUpdateArchive(const QString& Zip, const QString& Dir, const QStringList& Names, QString& Error);

// With the wait switch among the arguments, waits (at most TimeoutMs) until that process has
// ended; returns at once without it.
void WaitForOldInstance(int argc, char** argv, int TimeoutMs = 10000);
