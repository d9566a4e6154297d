// The remote mapper's system controls on Linux: the HID mode values of the infrared
// receiver in the machine hive, the infrared input service under systemd, the tray service's
// start at logon as an XDG autostart entry, and the restart of the running tray service.
// Machine-wide changes run only as fixed verbs of tgx-admin through pkexec.
#include "frontend/views/mapper/RemoteMapperSystem.h"

#include "platform/DesktopEntry.h"
#include "platform/ElevatedRunner.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Processes.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_HIDMode.h"
#include "shared/TGX_IRService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A pause that keeps the window alive.
void PausePumping(int Ms)
{
    // The condition never holds, so only the time limit ends the wait.
    if (!SleepsDisabled())
        WaitUntil([] { return false; }, 10, Ms);
}

const QString kTrayTitle = QStringLiteral("TGX SysTray Service");
const QString kTrayTitleOld = QStringLiteral("TGX System Tray Service");

// Keeps nothing but the outcome of the last logon queries; the other checks ask the system afresh
// on each call. QueryScheduledTask must run before LogonTaskButtonText, which only reads the flags
// it leaves.
class tLinuxRemoteMapperSystem final : public tRemoteMapperSystem
{
public:
    bool CheckHIDStatus() override { return ::CheckHIDStatus(); }
    bool CheckSvcStatus() override { return ::CheckSvcStatus(); }
    bool IRServiceProgramExists() override { return QFileInfo(IRServiceProgram()).isExecutable(); }

    bool QueryScheduledTask(const QString& TaskName) override
    {
        // Saves the previous outcome before it is overwritten below. After a first unreadable
        // folder needsAdmin_ is true and usedAdmin_ false, which gives the neutral "Toggle On/Off"
        // text; a second failure in a row sets both, and the text falls back to "Schedule".
        usedAdmin_ = needsAdmin_;
        const QString file = AutostartFile(TaskName);
        const QFileInfo dir(QFileInfo(file).path());
        // a folder that cannot be read: the state cannot be known
        if (dir.exists() && (!dir.isDir() || !dir.isReadable())) {
            needsAdmin_ = true;
            found_ = false;
            return false;
        }
        needsAdmin_ = false;
        found_ = AutostartNamesOurTray(file);
        return found_;
    }

    QString LogonTaskButtonText() override
    {
        if (needsAdmin_ && !usedAdmin_)
            return QStringLiteral("Toggle On/Off TGX SysTray Service on Logon");
        return found_ ? QStringLiteral("Unschedule TGX SysTray Service on Logon") : QStringLiteral("Schedule TGX SysTray Service on Logon");
    }

    // A window under either title counts as running.
    bool TrayServiceRunning() override { return GetProgNameHandle(kTrayTitle) != 0 || GetProgNameHandle(kTrayTitleOld) != 0; }

    void ToggleHID() override { RunAdminVerb(::CheckHIDStatus() ? QStringLiteral("hid-on") : QStringLiteral("hid-off")); }

    void ToggleService(bool Install) override
    {
        RunAdminVerb(Install ? QStringLiteral("ir-service-install") : QStringLiteral("ir-service-uninstall"));
    }

    void ToggleLogonTask() override
    {
        const QString name = QStringLiteral("TGX SysTray Service");
        // The query sets the flags before the change is made, so they describe the old state until
        // the caller queries again. An entry that starts another program counts as not found and
        // leads to the create branch.
        if (QueryScheduledTask(name))
            QFile::remove(AutostartFile(name));
        else
            CreateScheduledTask(name);
    }

    void RestartTrayService() override
    {
        const HWND h = GetProgNameHandle(kTrayTitle);
        if (h) {
            const int answer = QueryEndSessionProgWindow(h);
            // Only 1 counts as stopped. Any other answer is shown to the user, and the restart
            // still goes on.
            if (answer != 1)
                ShowMessage(QStringLiteral("[ERROR] Could not stop running TGX SysTray Service - Result Code: \"") +
                    QString::number(answer) + QStringLiteral("\""));
            PausePumping(1000);
        }
        // Starts the program in its own folder; the second call is reached only when this start
        // fails.
        if (!QProcess::startDetached(TrayProgram(), {}, QFileInfo(TrayProgram()).path()))
            ExecNewProcess(TrayProgram(), QString(), false, false, false); // reports the failure
        PausePumping(1000);
    }

    static QString TrayProgram() { return ProgramDir() + QStringLiteral("TGX Remote Handler/TGX_SysTrayService"); }
    static QString IRServiceProgram() { return ProgramDir() + QStringLiteral("TGX Remote Handler/TGX_MCE_IR_Service"); }

private:
    static QString AutostartFile(const QString& TaskName)
    {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // The XDG rules ignore a relative path, and an unset variable is not absolute either, so
        // both fall back to .config in the home folder.
        if (!QDir::isAbsolutePath(config))
            config = QDir::homePath() + QStringLiteral("/.config");
        return config + QStringLiteral("/autostart/") + TaskName + QStringLiteral(".desktop");
    }
    // The entry exists and its Exec names our tray program.
    static bool AutostartNamesOurTray(const QString& File)
    {
        QFile f(File);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // The path contains spaces, so it must be quoted and escaped as in a desktop entry before
        // it can match the file's text.
        const QString want = QStringLiteral("Exec=") + DesktopStringValue(DesktopExecArgument(TrayProgram()));
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // The added space lets arguments follow but keeps a longer program name from matching.
            if (line == want || line.startsWith(want + QLatin1Char(' ')))
                return true;
        }
        return false;
    }
    static void CreateScheduledTask(const QString& TaskName)
    {
        tDesktopEntry e;
        e.Name = TaskName;
        e.Comment = QStringLiteral("Launch TGX_SysTrayService (TSS) at Login");
        // Exec is a list of arguments, so the path stays one item despite its spaces.
        e.Exec = {TrayProgram()};
        e.Path = QFileInfo(TrayProgram()).path();
        QString why;
        if (!SaveDesktopEntry(AutostartFile(TaskName), e, &why))
            ShowMessage(QStringLiteral("[CreateScheduledTask] EFCreateError: ") + why);
    }

    // needsAdmin_: the last query could not read the folder. usedAdmin_: the query before it could
    // not either. found_: the last query saw our entry.
    bool needsAdmin_ = false, usedAdmin_ = false, found_ = false;
};

} // namespace

std::unique_ptr<tRemoteMapperSystem> CreateLinuxRemoteMapperSystem()
{
    // Each call makes a new object with its own flags, owned by the caller.
    return std::make_unique<tLinuxRemoteMapperSystem>();
}
