// The main form's first show: the second half of start-up.
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"

#include "frontend/data/TGX_MovieDBReadAhead.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "shared/TGX_Logging.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "ipc/IPC.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QDateTime>
#include <QStringConverter>
#include <QTextStream>
#include <QWindow>

namespace {

// How long the queued automatic scan waits for the window to be on screen.
constexpr int kExposeTimeoutMs = 5000;

} // namespace

QString TrueFalseText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool StartupSyncWanted()
{
    return Settings.AutoScan && !Settings.Folders.isEmpty() && !Settings.UseQHB && !KillMyself;
}

int SceneNumber(const QString& Text, const QString& Routine)
{
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    if (ok)
        return n;
    // A scene text that is no whole number is no scene; the rest of start-up or shutdown
    // goes on.
    const QString line = QLatin1Char('[') + Routine + QStringLiteral("] Scene '") + LogSafeText(Text) +
        QStringLiteral("' is not a valid integer value; no scene is run");
    AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile, line);
    if (Settings.Debug)
        DebugLogWrite(ElapsedPrefix() + line, DebugLogFile.value(), false);
    return 0;
}

tStartupPrompt ChooseStartupPrompt(bool languageChooserVisible, qint32 privPolNotifyDate, bool useQHB, int selUser)
{
    if (languageChooserVisible)
        return tStartupPrompt::LanguageChooser;
    if (privPolNotifyDate < 20200930)
        return tStartupPrompt::PrivacyPolicy;
    if (useQHB && selUser == -1)
        return tStartupPrompt::UserPicker;
    return tStartupPrompt::None;
}

QString StartupPerfLogFileName(tTGXModes mode, const QDateTime& now)
{
    return QStringLiteral("Startup Performance Log_") + TGXModeName(mode) + QLatin1Char('_') +
        now.toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".txt");
}

void TForm1::FormShow(QObject*)
{
    try {
        StartupDebug(QStringLiteral("FormShow Start, ConfigLoaded=") + TrueFalseText(ConfigLoaded) +
            QStringLiteral(", ReadyToLoad=") + TrueFalseText(ReadyToLoad) + QStringLiteral(", Form1 Visible=") +
            TrueFalseText(FormVisible()));
        // Nothing more starts without a configuration, the library load neither.
        if (!ConfigLoaded) {
            DropMovieDBReadAhead();
            return;
        }
        // The show event runs this only once.
        StartupDebug(QStringLiteral("Niling OnShow"));
        OnShowHandler = nullptr;
        // The window hook for the system's messages.
        StartupPerf(QStringLiteral("Creating Form Subclass"));
        StartupDebug(QStringLiteral("Creating Form SubClass"));
        SubClass();
        // The creation runs before the first show in this program, so the wait only
        // matters when the form is shown while it is still being created. It is bounded, and
        // a creation that failed ends it at once: the fault was shown, start-up goes on.
        if (!ReadyToLoad) {
            StartupPerf(QStringLiteral("Form Show waiting on Ready To Load signal"));
            StartupDebug(QStringLiteral("Form Show waiting on Ready to Load signal"));
            const bool ready =
                WaitUntil([this] { return ReadyToLoad || CreationFailed || Closing; }, 0, kReadyToLoadTimeoutMs);
            if (!ReadyToLoad && !Closing) {
                const QString why = ready ? QStringLiteral("the form creation failed")
                                          : QStringLiteral("the form creation did not finish in time");
                StartupDebug(QStringLiteral("Form Show gave up waiting on Ready to Load signal: ") + why);
                if (!ready)
                    ShowMessage(QStringLiteral("[FormShow] Start-up incomplete: ") + why);
            }
        }
        if (Closing)
            return;
        // The automatic scan is queued to the message loop: it starts once the first show
        // is over and the window is on screen, so its prompts can be seen and answered and
        // the mailslot server already runs.
        const bool autoSync = StartupSyncWanted();
        if (autoSync)
            StartupPerfAndDebug(QStringLiteral("Auto-Syncing Movies"));
        // The database the start mode did not load yet, in the background.
        if (TGXMode == Movie) {
            StartupDebug(QStringLiteral("Loading Music DB"));
            Databases().StartMusicDBLoader();
        } else if (TGXMode == Music) {
            StartupDebug(QStringLiteral("Loading Movie DB"));
            Databases().StartMovieDBLoader();
        }
        // Wake the devices marked for wake-on-LAN at start.
        const auto& devices = Settings.EventHandlers.WakeOnLAN.Devices;
        for (int i = tWOLDevices::Low; i <= tWOLDevices::High; ++i) {
            const tWOLDevice& d = devices[i];
            if (d.MACAddress.length() != 17 || !d.WakeOnTGXStart)
                continue;
            const bool sent = Playback().EventHandler_SendMagicPacket(d.MACAddress, DebugLogFile.value());
            StartupDebug((sent ? QStringLiteral("Successfully sent WOL Magic Packet to Device")
                               : QStringLiteral("Error sending WOL Magic Packet to Device")) +
                QString::number(i) + QStringLiteral(":  ") + LogSafeText(d.PCName) + QStringLiteral(" [") + LogSafeText(d.MACAddress) +
                QLatin1Char(']'));
        }
        // The start-up performance log is written out and the start-up clock stops.
        StartupPerf(QStringLiteral("End of Startup Performance Log"));
        if (Settings.PerfMon && StartupPerfLog) {
            const QString name = ProgramDir() + QStringLiteral("Logs/") +
                StartupPerfLogFileName(TGXMode, QDateTime::currentDateTime());
            QByteArray bytes;
            for (const QString& line : *StartupPerfLog)
                bytes += line.toUtf8() + "\r\n";
            AtomicWriteFile(name, bytes); // owner-only; a log that cannot be written is skipped
            StartupPerfLog.reset();
        }
        StartupTimerStoppedAt = StartupTimer.isValid() ? StartupTimer.nsecsElapsed() / 1e9 : 0;
        StartupTimerRunning = false;
        // At most one start-up prompt: language, privacy policy or user choice.
        switch (ChooseStartupPrompt(StartupNotices().LanguageChooserVisible(), Settings.PrivPolNotifyDate,
            Settings.UseQHB, SelUser)) {
        case tStartupPrompt::LanguageChooser:
            StartupDebug(QStringLiteral("Showing Language Option Menu"));
            PrevRow = Row;
            Row = RowDefLanguage;
            StartupNotices().FocusLanguageList();
            break;
        case tStartupPrompt::PrivacyPolicy:
            StartupNotices().ShowPrivacyPolicy();
            break;
        case tStartupPrompt::UserPicker:
            if (Settings.QHBNameOrIP.isEmpty() && !DataLoaded)
                StartupNotices().ShowQHBIntro();
            if (TGXMode == Music) {
                for (int pass = 0; pass < 15000 && !DataLoaded && !Closing; ++pass) {
                    Pump();
                    SleepMs(1);
                }
            }
            if (!Closing)
                StartupNotices().GetUser(false);
            break;
        case tStartupPrompt::None:
            break;
        }
        if (Closing)
            return;
        SlideShows().LoadSlideshowDB();
        // The mailslot server for the requests of the other programs.
        IPCServer = new TIPCServer(nullptr);
        IPCServer->OnRecieveIpcData = [this](QObject* sender, QString& clientName, quint32& messageId, bool& waiting,
                                          void*& data) {
            ServerRecieveIpcData(sender, clientName, messageId, waiting, data);
        };
        IPCServer->CreateServer(QStringLiteral("TGXAppIPCServer"));
        SystemControl().KeepPCAwake(Settings.KeepPCAwake);
        // With an automatic scan queued, the update check is armed once the scan is over.
        if (!autoSync)
            TimerCheckForUpdates->SetEnabled(true);
        // The home controller's scene for the program's start.
        const tEvtHan_MiCasaVerde& vera = Settings.EventHandlers.MiCasaVerde;
        const int scene = SceneNumber(vera.TGXStart, QStringLiteral("FormShow"));
        if (scene > 0) {
            StartupDebug(QStringLiteral("Triggering Mi Casa Verde Scene ") + QString::number(scene) +
                QStringLiteral(" on TGX Start"));
            if (Playback().EventHandler_MiCasaVerde(QString::number(scene)))
                StartupDebug(QStringLiteral("  Scene Command Sent Successfully to ") + LogSafeText(vera.ControllerIPName));
            else
                StartupDebug(QStringLiteral("  Invalid response from ") + LogSafeText(vera.ControllerIPName));
        }
        StartupDebug(QStringLiteral("Form Showing Complete - END OF STARTUP DEBUG LOG") +
            QStringLiteral(", Form1 Visible=") + TrueFalseText(FormVisible()));
        // Start-up is over; the queued automatic scan follows once the show returns.
        Startup = false;
        if (OnStartupComplete)
            OnStartupComplete();
        if (autoSync)
            QMetaObject::invokeMethod(
                this, [this] { RunStartupSync(); }, Qt::QueuedConnection);
    } catch (const std::exception& e) {
        if (Settings.Debug)
            DebugLogWrite(QStringLiteral("[ERROR in FormShow] ") + FaultText(e), DebugLogFile.value(), false);
        ShowMessage(FormatFault(QStringLiteral("FormShow"), e));
    }
}

void TForm1::RunStartupSync()
{
    try {
        if (Closing)
            return;
        // The window is on screen and painted before the scan starts (unless the creation
        // started it, without a saved library to show).
        if (isVisible()) {
            WaitUntil([this] { return Closing || (windowHandle() && windowHandle()->isExposed()); }, 2,
                kExposeTimeoutMs);
            Pump();
        }
        if (!Closing) {
            if (!ScanAheadPending())
                StartScanAhead();
            LibrarySync().SyncMovies();
        }
        if (!Closing)
            TimerCheckForUpdates->SetEnabled(true);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("FormShow"), e));
    }
}
