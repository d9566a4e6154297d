// The update check's timer, the installation of a program update and the disc tool's
// update, which this system does not install.
#include "frontend/shell/TGX_Upgrade.h"

#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_ProgControl.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "frontend/shell/TGX_UpdateTick.h"
#include "frontend/shell/TGX_UpgradeInstall.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Processes.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kQ = QStringLiteral("\"");

class tFormUpdateActions final : public tUpdateCheckActions
{
public:
    explicit tFormUpdateActions(TForm1& f) : form_(f) {}
    void StartCheckForUpdates() override { StartCheckForUpdatesThread(); }
    void StartCheckForAnyDVDUpdate() override { StartCheckForAnyDVDUpdateThread(); }
    void ShowUpdatePrompt(tUpdatePromptKind Kind) override { ::ShowUpdatePrompt(form_, Kind); }

private:
    TForm1& form_;
};

// A sibling program started again after the update (or after a failed one).
struct tSibling
{
    const char* Suffix;
    const char* Path; // below the program folder
};
const tSibling kController{" QHB", "Tanager Hubkeeper/QHB"};
const tSibling kExporter{" TGXE", "TGX Metadata Exporter/TGX_Metadata_Exporter"};
const tSibling kTray{" TGX SysTray Service", "TGX Remote Handler/TGX_SysTrayService"};

bool RenameFile(const QString& from, const QString& to)
{
    if (!QFile::rename(from, to)) {
        ShowMessage(QStringLiteral("Could not rename ") + kQ + from + kQ + QStringLiteral(" to ") + kQ + to + kQ);
        return false;
    }
    return true;
}

// A version text from the update server becomes part of a file name.
bool SafeVersionText(const QString& v)
{
    return !v.isEmpty() && !v.contains(QLatin1Char('/')) && !v.contains(QLatin1Char('\\')) && !v.contains(QLatin1String(".."));
}

} // namespace

void TimerCheckForUpdatesTimer(TForm1& Form)
{
    Form.TimerCheckForUpdates->SetEnabled(false);
    try {
        tFormUpdateActions actions(Form);
        const tUpdateTimerState s = UpdateCheckTick(Form.TimerCheckForUpdates->Interval(), actions, UpdateTimerIntervals());
        Form.TimerCheckForUpdates->SetInterval(s.Interval);
        Form.TimerCheckForUpdates->SetEnabled(s.Enabled);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Form.TimerCheckForUpdates"), e));
    }
}

namespace {

// One run of the update: the programs it stopped, the files it moved aside or created, and
// the way back when a step fails (backups restored, the stopped programs started again).
class tUpgradeRun
{
public:
    explicit tUpgradeRun(TForm1& form)
        : form_(form), env_(UpgradeEnvironment()), dir_(ProgramDir()), files_(UpdateFileList())
    {
    }

    bool Ending() const { return ending_; }

    // The backups an earlier update left behind.
    void RemoveOldBackups()
    {
        for (const QString& f : files_) {
            const QString old = dir_ + f + QStringLiteral(".old");
            if (QFile::exists(old) && !QFile::remove(old))
                ShowMessage(QStringLiteral("Could not delete ") + kQ + old + kQ);
        }
    }

    // Stops the controller and the exporter (after the user's OK), the tray service and the
    // remote's IR service; false when the user declines or the IR service does not stop (the
    // run is over).
    bool StopRunningPrograms()
    {
        controller_ = IsProgNameRunning(QStringLiteral("Tanager Hubkeeper"));
        exporter_ = IsProgNameRunning(QStringLiteral("TGX Metadata Exporter"));
        if (!controller_)
            controller_ = env_.PingLocalController();
        if (controller_ || exporter_) {
            const QString text = controller_ && exporter_ ? Translation->fQHBandTGXEareRunning
                : controller_                             ? Translation->fQHBisRunning
                                                          : Translation->fTGXEisRunning;
            if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != mrOk) {
                GiveUp();
                return false;
            }
            stopped_ = true;
            if (controller_)
                env_.CloseLocalController();
            if (exporter_)
                CloseProgName(QStringLiteral("TGX Metadata Exporter"));
        }
        const HWND h = GetProgNameHandle(QStringLiteral("TGX SysTray Service"));
        tray_ = h != 0;
        if (tray_) {
            stopped_ = true;
            const int answer = QueryEndSessionProgWindow(h);
            if (answer != 1)
                ShowMessage(QStringLiteral("[ERROR] Could not stop running TGX SysTray Service - Result Code: ") + kQ +
                    QString::number(answer) + kQ);
            SleepMs(1000);
        }
        irsvc_ = env_.IRServiceRunning();
        if (irsvc_) {
            stopped_ = true;
            ShowMessage(QStringLiteral("Admin Rights needed to stop MCE IR Background Service.\r\n\r\nPlease look for UAC prompt on "
                                       "Taskbar.\r\n\r\nNOTE: MCE Remote will stop working during upgrade process."));
            env_.RunElevated(QStringLiteral("systemctl"), {QStringLiteral("stop"), kIRServiceName});
            if (env_.IRServiceRunning()) {
                ShowMessage(QStringLiteral("MCE IR Background Service was not shutdown - Aborting Upgrade"));
                Row = TempRow;
                if (auto* alert = form_.FindScreen<tUpgradeAlertScreen>())
                    alert->Controls().ImageUpgradeAlert->SendToBack();
                form_.Rectangle_Backdrop->SendToBack();
                irsvc_ = false; // it still runs
                RestartStopped();
                return false;
            }
        }
        return true;
    }

    // The processing labels, white, over everything, and the download of the archive (named
    // after the offered version, into Archive) with its CRC, size and SHA-256 checked; false
    // (reported) when one of them differs.
    bool DownloadAndVerify(QString& archive)
    {
        for (ui::TLabel* l : {form_.LabelProcessing, form_.LabelProcessingStatus}) {
            l->BringToFront();
            l->SetVisible(true);
            l->SetFontColor(QColor::fromRgba(ui::claColors::White));
        }
        form_.LabelProcessing->SetText(Translation->fUpgrading);
        Progress(Translation->fDownloadingNewVersion);
        form_.SetCaption(QStringLiteral("TGX - Closing"));
        if (!SafeVersionText(UpdateStatus.NewVersion))
            throw EConvertError(QStringLiteral("The offered version \"%1\" cannot name a file").arg(UpdateStatus.NewVersion));
        archive = dir_ + QStringLiteral("TGX_") + UpdateStatus.NewVersion + QStringLiteral(".zip");
        DownloadFile(UpdateStatus.URL + QStringLiteral("?Ver=") + TGXVersion, archive, QStringLiteral("File"));

        Progress(Translation->fVerifyingDownload);
        const QString crc = FileCRC64Text(archive);
        const qint64 size = QFileInfo(archive).size();
        if (crc != UpdateStatus.CRC64)
            ErrorBox(QStringLiteral("[ERROR] Update Zip file did not pass CRC validation. Aborting Update."));
        else if (size != qint64(UpdateStatus.Size))
            ErrorBox(QStringLiteral("[ERROR] Update Zip file did not pass size validation. Aborting Update."));
        else if (FileSHA256Text(archive) != UpdateStatus.SHA256)
            ErrorBox(QStringLiteral("[ERROR] Update Zip file did not pass SHA-256 validation. Aborting Update."));
        else
            return true;
        return false;
    }

    // Moves the listed files to their backups and extracts the archive over them; on success
    // starts the stopped programs and the new TGX and closes this one, else puts every file
    // back.
    void ApplyAndRestart(const QString& archive)
    {
        Progress(Translation->fApplyingUpdatedFiles);
        applying_ = true;
        for (const QString& f : files_) {
            if (!QFile::exists(dir_ + f))
                created_ << f;
            else if (RenameFile(dir_ + f, dir_ + f + QStringLiteral(".old")))
                renamed_ << f;
        }
        QString why;
        bool extracted = ExtractUpdateArchive(archive, dir_, files_, why);
        for (const QString& f : files_)
            extracted = extracted && QFile::exists(dir_ + f);
        if (!extracted) {
            DebugLogWrite(QStringLiteral("[UpgradeTGX] ") + why, QString(), false);
            ErrorBox(QStringLiteral("[ERROR] Unable to extract Zip file. Aborting Update."));
            Fail();
            return;
        }
        applying_ = false;
        if (irsvc_) {
            ShowMessage(QStringLiteral("Admin Rights needed to restart MCE IR Background Service.\r\n\r\nPlease look for UAC prompt on Taskbar."));
            env_.RunElevated(QStringLiteral("systemctl"), {QStringLiteral("start"), kIRServiceName});
            SleepMs(1000);
            if (!env_.IRServiceRunning())
                ShowMessage(QStringLiteral("MCE IR Background Service could not be restarted, MCE remote control "
                                           "functionality is disabled.\r\n\r\nRebooting may resolve this issue."));
        }
        stopped_ = false;
        StartSiblings();
        Progress(Translation->fRestarting);
        QFile::remove(archive);
        SleepMs(1000);
        env_.StartProgram(dir_ + QStringLiteral("TGX"), {kWaitForPidSwitch, QString::number(QCoreApplication::applicationPid())});
        ending_ = true;
        TCloseAction action = TCloseAction::caFree;
        form_.FormClose(nullptr, action);
    }

    // The way back: the backups restored, the screen given back, the stopped programs started.
    void Fail()
    {
        RestoreBackups();
        GiveUp();
        RestartStopped();
    }
    void GiveUp()
    {
        form_.Rectangle_Backdrop->SetVisible(false);
        Row = TempRow;
    }
    // What ran before the update is started again, also after a failure.
    void RestartStopped()
    {
        if (!stopped_)
            return;
        stopped_ = false;
        if (irsvc_)
            env_.RunElevated(QStringLiteral("systemctl"), {QStringLiteral("start"), kIRServiceName});
        StartSiblings();
    }

private:
    void Progress(const QString& status)
    {
        form_.LabelProcessingStatus->SetText(status);
        Pump();
    }
    void StartSibling(const tSibling& s)
    {
        Progress(Translation->fRestarting + QString::fromLatin1(s.Suffix));
        SleepMs(1000);
        env_.StartProgram(dir_ + QString::fromLatin1(s.Path), {});
    }
    void StartSiblings()
    {
        if (controller_)
            StartSibling(kController);
        if (exporter_)
            StartSibling(kExporter);
        if (tray_)
            StartSibling(kTray);
    }
    void RestoreBackups()
    {
        if (!applying_)
            return;
        applying_ = false;
        for (const QString& f : renamed_) {
            QFile::remove(dir_ + f);
            RenameFile(dir_ + f + QStringLiteral(".old"), dir_ + f);
        }
        for (const QString& f : created_)
            QFile::remove(dir_ + f);
    }
    static void ErrorBox(const QString& text) { MessageDlg(text, TMsgDlgType::mtError, mbOK); }

    TForm1& form_;
    tUpgradeEnvironment& env_;
    const QString dir_;
    const QStringList files_;
    bool ending_ = false;
    bool controller_ = false, exporter_ = false, tray_ = false, irsvc_ = false;
    bool stopped_ = false;
    QStringList renamed_;   // files moved to their backups in this run
    QStringList created_;   // files of the list that did not exist before
    bool applying_ = false; // the install's files may have changed
};

} // namespace

void UpgradeTGX(TForm1& Form, bool Upgrade)
{
    tUpgradeRun run(Form);
    try {
        if (Upgrade) {
            run.RemoveOldBackups();
            if (run.StopRunningPrograms()) {
                QString archive;
                if (run.DownloadAndVerify(archive)) {
                    run.ApplyAndRestart(archive);
                } else {
                    run.GiveUp();
                    run.RestartStopped();
                }
            }
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UpgradeTGX"), e));
        run.Fail();
    }
    Form.Rectangle_Backdrop->SetOpacity(0);
    if (!run.Ending()) {
        Form.LabelProcessing->SetVisible(false);
        Form.LabelProcessingStatus->SetVisible(false);
    }
}

void UpgradeAnyDVD(TForm1& Form)
{
    try {
        // The disc tool's installer is a Windows program: nothing is downloaded or run here.
        ShowMessage(QStringLiteral("The AnyDVD update is not supported on Linux."));
        Form.Rectangle_Backdrop->SetVisible(false);
        Row = TempRow;
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UpgradeAnyDVD"), e));
        Row = TempRow;
    }
    Form.LabelProcessing->SetVisible(false);
    Form.LabelProcessingStatus->SetVisible(false);
    Form.Rectangle_Backdrop->SetOpacity(0);
}
