// The update check's timer, the installation of a program update and the disc tool's
// update, which this system does not install.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_ProgControl.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "frontend/shell/TGX_UpdateTick.h"
#include "frontend/shell/TGX_UpgradeInstall.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/UpgradeAlert.h"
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

// Adapter between UpdateCheckTick and the form. It keeps only a reference to the form, so it must
// not outlive it; TimerCheckForUpdatesTimer creates one on the stack for a single tick.
class tFormUpdateActions final : public tUpdateCheckActions
{
public:
    explicit tFormUpdateActions(TForm1& f) : form_(f) {}
    void StartCheckForUpdates() override { StartCheckForUpdatesThread(); }
    void StartCheckForAnyDVDUpdate() override { StartCheckForAnyDVDUpdateThread(); }
    void ShowUpdatePrompt(tUpdatePromptKind Kind) override { form_.ShowUpdatePrompt(Kind); }

private:
    TForm1& form_;
};

// A sibling program started again after the update (or after a failed one).
struct tSibling
{
    // Appended to the translated restarting text, hence the leading blank.
    const char* Suffix;
    const char* Path; // below the program folder
};
const tSibling kController{" QHB", "Tanager Hubkeeper/QHB"};
const tSibling kExporter{" TGXE", "TGX Metadata Exporter/TGX_Metadata_Exporter"};
const tSibling kTray{" TGX SysTray Service", "TGX Remote Handler/TGX_SysTrayService"};

// QFile::rename does not overwrite: it fails when the target exists. Callers therefore have to
// remove the target first. A failure is shown to the user and reported as false, not thrown.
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
    // Refuses an empty text, both kinds of slash and any double dot, so the name cannot leave the
    // program folder. "7.1.0" passes and gives TGX_7.1.0.zip; "../x" is refused.
    return !v.isEmpty() && !v.contains(QLatin1Char('/')) && !v.contains(QLatin1Char('\\')) && !v.contains(QLatin1String(".."));
}

} // namespace

void TForm1::TimerCheckForUpdatesTimer(QObject*)
{
    // Stopped for the length of the tick, so it cannot fire again while a prompt opened by the
    // tick is still waiting. The tick's result decides whether it runs again and how soon.
    TimerCheckForUpdates->SetEnabled(false);
    try {
        tFormUpdateActions actions(*this);
        const tUpdateTimerState s = UpdateCheckTick(TimerCheckForUpdates->Interval(), actions, UpdateTimerIntervals());
        TimerCheckForUpdates->SetInterval(s.Interval);
        TimerCheckForUpdates->SetEnabled(s.Enabled);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("TimerCheckForUpdates"), e));
    }
}

// With Upgrade false nothing is stopped or downloaded; only the closing lines run, which make the
// backdrop transparent and hide the two progress labels. With true the whole update runs here, in
// order, and the form closes only if it succeeds.
void TForm1::UpgradeTGX(bool Upgrade)
{
    tUpgradeEnvironment& env = UpgradeEnvironment();
    const QString dir = ProgramDir();
    const QStringList files = UpdateFileList();
    bool ending = false;
    bool controller = false, exporter = false, tray = false, irsvc = false;
    // Set before a companion is asked to close, not after, so that an exception during the closing
    // still leads to a restart.
    bool stopped = false;
    QStringList renamed;   // files moved to their backups in this run
    QStringList created;   // files of the list that did not exist before
    // True only between the first rename and a complete extraction. Outside that span
    // restoreBackups does nothing.
    bool applying = false; // the install's files may have changed
    auto progress = [&](const QString& status) {
        LabelProcessingStatus->SetText(status);
        // The update occupies this thread, so pending events are handled here to let the new label
        // text appear.
        Pump();
    };
    auto startSibling = [&](const tSibling& s) {
        progress(Translation->fRestarting + QString::fromLatin1(s.Suffix));
        SleepMs(1000);
        env.StartProgram(dir + QString::fromLatin1(s.Path), {});
    };
    // What ran before the update is started again, also after a failure.
    auto restartStopped = [&] {
        if (!stopped)
            return;
        // Cleared before anything is started: if one of the starts throws, the catch block's
        // second call returns at once instead of starting the same programs twice.
        stopped = false;
        if (irsvc)
            env.RunElevated(QStringLiteral("systemctl"), {QStringLiteral("start"), kIRServiceName});
        if (controller)
            startSibling(kController);
        if (exporter)
            startSibling(kExporter);
        if (tray)
            startSibling(kTray);
    };
    auto restoreBackups = [&] {
        if (!applying)
            return;
        applying = false;
        // A replaced file must be deleted before its backup can take the name back, because the
        // rename does not overwrite. Files that did not exist before the update have no backup and
        // are simply deleted.
        for (const QString& f : renamed) {
            QFile::remove(dir + f);
            RenameFile(dir + f + QStringLiteral(".old"), dir + f);
        }
        for (const QString& f : created)
            QFile::remove(dir + f);
    };
    // Takes the screen back to where it was before the update was offered: no backdrop, and Row as
    // saved in TempRow.
    auto giveUp = [&] {
        Rectangle_Backdrop->SetVisible(false);
        Row = TempRow;
    };
    auto errorBox = [](const QString& text) { MessageDlg(text, TMsgDlgType::mtError, mbOK); };

    try {
        if (Upgrade) {
            // Backups of an earlier update must go first; a leftover .old file would make the
            // later rename of the current file fail.
            for (const QString& f : files) {
                const QString old = dir + f + QStringLiteral(".old");
                if (QFile::exists(old) && !QFile::remove(old))
                    ShowMessage(QStringLiteral("Could not delete ") + kQ + old + kQ);
            }

            controller = IsProgNameRunning(QStringLiteral("Tanager Hubkeeper"));
            exporter = IsProgNameRunning(QStringLiteral("TGX Metadata Exporter"));
            // The ping is tried only when no process of that name was found, so a controller that
            // is missed by name but answers still counts as running.
            if (!controller)
                controller = env.PingLocalController();
            bool go = true;
            if (controller || exporter) {
                const QString text = controller && exporter ? Translation->fQHBandTGXEareRunning
                    : controller                            ? Translation->fQHBisRunning
                                                            : Translation->fTGXEisRunning;
                // Cancelling needs no restart, as nothing has been closed at this point.
                if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != mrOk) {
                    giveUp();
                    go = false;
                } else {
                    stopped = true;
                    if (controller)
                        env.CloseLocalController();
                    if (exporter)
                        CloseProgName(QStringLiteral("TGX Metadata Exporter"));
                }
            }
            if (go) {
                const HWND h = GetProgNameHandle(QStringLiteral("TGX SysTray Service"));
                tray = h != 0;
                if (tray) {
                    stopped = true;
                    const int answer = QueryEndSessionProgWindow(h);
                    // Only 1 counts as agreement to close. Another answer is shown with its code
                    // and the update goes on.
                    if (answer != 1)
                        ShowMessage(QStringLiteral("[ERROR] Could not stop running TGX SysTray Service - Result Code: ") + kQ +
                            QString::number(answer) + kQ);
                    SleepMs(1000);
                }
                irsvc = env.IRServiceRunning();
                if (irsvc) {
                    stopped = true;
                    ShowMessage(QStringLiteral("Admin Rights needed to stop MCE IR Background Service.\r\n\r\nPlease look for UAC prompt on "
                                               "Taskbar.\r\n\r\nNOTE: MCE Remote will stop working during upgrade process."));
                    env.RunElevated(QStringLiteral("systemctl"), {QStringLiteral("stop"), kIRServiceName});
                    // The elevated stop may be refused, so the service is queried again instead of
                    // relying on the command. If it still runs the update ends before any file is
                    // touched.
                    if (env.IRServiceRunning()) {
                        ShowMessage(QStringLiteral("MCE IR Background Service was not shutdown - Aborting Upgrade"));
                        Row = TempRow;
                        UpgradeAlert->ImageUpgradeAlert->SendToBack();
                        Rectangle_Backdrop->SendToBack();
                        // Taken out of the restart list, so restartStopped brings back only the
                        // companions that were really closed.
                        irsvc = false; // it still runs
                        restartStopped();
                        go = false;
                    }
                }
            }
            if (go) {
                for (ui::TLabel* l : {LabelProcessing, LabelProcessingStatus}) {
                    l->BringToFront();
                    l->SetVisible(true);
                    l->SetFontColor(QColor::fromRgba(ui::claColors::White));
                }
                LabelProcessing->SetText(Translation->fUpgrading);
                progress(Translation->fDownloadingNewVersion);
                SetCaption(QStringLiteral("TGX - Closing"));

                // Checked before the text enters the archive path, so a refused version is never
                // downloaded.
                if (!SafeVersionText(UpdateStatus.NewVersion))
                    throw EConvertError(QStringLiteral("The offered version \"%1\" cannot name a file").arg(UpdateStatus.NewVersion));
                const QString archive = dir + QStringLiteral("TGX_") + UpdateStatus.NewVersion + QStringLiteral(".zip");
                DownloadFile(UpdateStatus.URL + QStringLiteral("?Ver=") + TGXVersion, archive, QStringLiteral("File"));

                progress(Translation->fVerifyingDownload);
                const QString crc = FileCRC64Text(archive);
                const qint64 size = QFileInfo(archive).size();
                bool valid = false;
                // The first mismatch ends the chain, so one message at most appears, and the
                // SHA-256 is computed only for an archive whose CRC and size already match.
                if (crc != UpdateStatus.CRC64)
                    errorBox(QStringLiteral("[ERROR] Update Zip file did not pass CRC validation. Aborting Update."));
                else if (size != qint64(UpdateStatus.Size))
                    errorBox(QStringLiteral("[ERROR] Update Zip file did not pass size validation. Aborting Update."));
                else if (FileSHA256Text(archive) != UpdateStatus.SHA256)
                    errorBox(QStringLiteral("[ERROR] Update Zip file did not pass SHA-256 validation. Aborting Update."));
                else
                    valid = true;
                if (!valid) {
                    giveUp();
                    restartStopped();
                } else {
                    progress(Translation->fApplyingUpdatedFiles);
                    applying = true;
                    // Sorts the list into two groups for a rollback: an existing file moves to its
                    // backup and is noted in renamed, a missing one is noted in created. With
                    // files A and B where only A exists, a rollback restores A and deletes B.
                    for (const QString& f : files) {
                        if (!QFile::exists(dir + f))
                            created << f;
                        else if (RenameFile(dir + f, dir + f + QStringLiteral(".old")))
                            renamed << f;
                    }
                    QString why;
                    bool extracted = ExtractUpdateArchive(archive, dir, files, why);
                    // An archive that unpacks without error but lacks a listed file also counts as
                    // failed, since the old copy has been moved away.
                    for (const QString& f : files)
                        extracted = extracted && QFile::exists(dir + f);
                    if (extracted) {
                        // The new files are complete. From here an exception no longer brings the
                        // old ones back.
                        applying = false;
                        if (irsvc) {
                            ShowMessage(QStringLiteral(
                                "Admin Rights needed to restart MCE IR Background Service.\r\n\r\nPlease look for UAC prompt on Taskbar."));
                            env.RunElevated(QStringLiteral("systemctl"), {QStringLiteral("start"), kIRServiceName});
                            SleepMs(1000);
                            if (!env.IRServiceRunning())
                                ShowMessage(QStringLiteral("MCE IR Background Service could not be restarted, MCE remote control "
                                                           "functionality is disabled.\r\n\r\nRebooting may resolve this issue."));
                        }
                        // Cleared before the first start for the same reason as in restartStopped:
                        // an exception here must not start the companions a second time.
                        stopped = false;
                        if (controller)
                            startSibling(kController);
                        if (exporter)
                            startSibling(kExporter);
                        if (tray)
                            startSibling(kTray);
                        progress(Translation->fRestarting);
                        QFile::remove(archive);
                        SleepMs(1000);
                        // The new program receives this process's id, as this one is still running
                        // when it starts.
                        env.StartProgram(dir + QStringLiteral("TGX"),
                            {kWaitForPidSwitch, QString::number(QCoreApplication::applicationPid())});
                        // Keeps the progress labels on screen while the form closes.
                        ending = true;
                        TCloseAction action = TCloseAction::caFree;
                        FormClose(nullptr, action);
                    } else {
                        DebugLogWrite(QStringLiteral("[UpgradeTGX] ") + why, QString(), false);
                        errorBox(QStringLiteral("[ERROR] Unable to extract Zip file. Aborting Update."));
                        restoreBackups();
                        giveUp();
                        restartStopped();
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UpgradeTGX"), e));
        // Files go back before programs are started, so no companion starts in a half-updated
        // folder. Both steps check their own flag and do nothing if their stage was not reached.
        restoreBackups();
        giveUp();
        restartStopped();
    }
    Rectangle_Backdrop->SetOpacity(0);
    if (!ending) {
        LabelProcessing->SetVisible(false);
        LabelProcessingStatus->SetVisible(false);
    }
}

void TForm1::UpgradeAnyDVD()
{
    try {
        // The disc tool's installer is a Windows program: nothing is downloaded or run here.
        ShowMessage(QStringLiteral("The AnyDVD update is not supported on Linux."));
        Rectangle_Backdrop->SetVisible(false);
        Row = TempRow;
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UpgradeAnyDVD"), e));
        // Repeated here because the exception may have come before the assignment above.
        Row = TempRow;
    }
    LabelProcessing->SetVisible(false);
    LabelProcessingStatus->SetVisible(false);
    Rectangle_Backdrop->SetOpacity(0);
}
