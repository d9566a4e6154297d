// The outside world of an update installation and the archive extraction.
#include "frontend/shell/TGX_UpgradeInstall.h"

#include "frontend/data/TGX_ControllerSyncService.h"
#include "frontend/shell/TGX_UpdateArchiveModule.h"
#include "platform/GlobalsReset.h"
#include "platform/LoadableModule.h"
#include "platform/Processes.h"
#include "shared/TGX_IRService.h"
#include "shared/TGX_Logging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Connects the update installation to the system: the local controller, the infrared service,
// elevated commands and program starts. A single environment object sits in a slot, is created on
// first use and is dropped by the globals reset, while the zip extraction is passed on to a
// loadable module. WaitForOldInstance serves the other end of the update, holding the newly
// started program until the old process is gone.
class tLinuxUpgradeEnvironment final : public tUpgradeEnvironment
{
public:
    bool PingLocalController() override { return ControllerSync().PingQHB(true); }
    void CloseLocalController() override { ControllerSync().CloseQHB(true); }
    // A fault while asking counts as not running, so the update then goes on without stopping the
    // service.
    bool IRServiceRunning() override
    {
        try {
            return CheckSvcStatus() && CheckSvcState(false, false) == ssRunning;
        } catch (const std::exception&) {
            return false;
        }
    }
    bool RunElevated(const QString& Program, const QStringList& Args) override
    {
        QProcess p;
        p.setProgram(QStringLiteral("pkexec"));
        p.setArguments(QStringList{Program} + Args);
        p.start();
        if (!p.waitForStarted(30000))
            return false;
        // Only the start has a time limit; the user may take any time to answer the password
        // dialog.
        p.waitForFinished(-1);
        // pkexec itself returns 126 or 127 when authorisation is refused or fails. Any other code
        // of the command, even a failing 1, gives true, so StopRunningPrograms asks
        // IRServiceRunning afterwards.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() != 126 && p.exitCode() != 127;
    }
    void StartProgram(const QString& Program, const QStringList& Args) override
    {
        if (!QProcess::startDetached(Program, Args))
            ExecNewProcess(Program, QString(), false, false, false); // reports the failure
    }
};

std::unique_ptr<tUpgradeEnvironment>& Slot()
{
    static std::unique_ptr<tUpgradeEnvironment> env;
    return env;
}

void ResetUpgradeEnvironment() { Slot().reset(); }
const tGlobalsResetRegistrar UpgradeEnvironmentRegistrar{ResetUpgradeEnvironment};

} // namespace

tUpgradeEnvironment& UpgradeEnvironment()
{
    if (!Slot())
        Slot() = CreateLinuxUpgradeEnvironment();
    return *Slot();
}

// Destroys the previous environment, so references from UpgradeEnvironment, such as the one
// tUpgradeRun keeps, end here. A null Env brings the Linux one back on the next use.
void SetUpgradeEnvironment(std::unique_ptr<tUpgradeEnvironment> Env) { Slot() = std::move(Env); }

std::unique_ptr<tUpgradeEnvironment> CreateLinuxUpgradeEnvironment() { return std::make_unique<tLinuxUpgradeEnvironment>(); }

bool ExtractUpdateArchive(const QString& Zip, const QString& Dir, const QStringList& Names, QString& Error)
{
    QString why;
    const tExtractUpdateArchive extract =
        CallModuleEntry<tUpdateArchiveModuleEntry>(kUpdateArchiveModuleFile, kUpdateArchiveModuleEntry, kUpdateArchiveModuleVersion, why);
    if (!extract) {
        Error = QStringLiteral("The archive cannot be read: ") + why;
        return false;
    }
    return extract(Zip, Dir, Names, Error);
}

void WaitForOldInstance(int argc, char** argv, int TimeoutMs)
{
    qint64 pid = 0;
    const QByteArray sw = kWaitForPidSwitch.toUtf8();
    // Stops one short of the end so that a value always follows the switch; the last pair wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (sw == argv[i])
            pid = QByteArray(argv[i + 1]).toLongLong();
    // Text that is no number gives 0. Zero and negative ids would address process groups in kill,
    // and 1 is the init process.
    if (pid <= 1)
        return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < TimeoutMs) {
        // Signal 0 only tests for existence. A refusal for lack of rights still means the process
        // lives, so ESRCH alone ends the wait early.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return;
        QThread::msleep(50);
    }
}
