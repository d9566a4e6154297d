// Disc images on the virtual drive (mount, the wait until it answers, the wait for the disc
// tool's file), the list of virtual drives for the settings, the drive let go at the end, and a
// disc put into an optical drive played at once in the player set for its type.
#include "frontend/shell/TGX_TitlePlay.h"

#include "frontend/shell/TGX_Main.h"
#include "frontend/views/common/TGX_ProcessingFade.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_SettingsScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_InsertedDisc.h"
#include "frontend/media/TGX_MpvCommand.h"
#include "frontend/media/TGX_PlayClickLogic.h"
#include "frontend/media/TGX_PlayerPrograms.h"
#include "frontend/shell/TGX_DiscDriveVars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_SystemService.h"
#include "platform/Clock.h"
#include "platform/DiscMounter.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiGifPlayer.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_Translations.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

namespace {

// Writes nothing unless debugging is on and a log name is given, so callers log freely without
// testing either. The text itself is still put together on each call.
void DriveLog(const QString& LogFile, const QString& Text)
{
    if (Settings.Debug && !LogFile.isEmpty())
        AppendString(LogFile, Text);
}

// About one second: 30 rounds of 30 ms, the UI kept alive.
void OneSecondWait()
{
    // The test of Closing stands before each 30 ms sleep, so a shutdown cuts the wait short. Once
    // Closing is set the whole call returns at once, and a loop that counts attempts with it then
    // runs through its remaining rounds without pausing.
    for (int i = 0; i < 30 && !Closing; ++i) {
        SleepMs(30);
        Pump();
    }
}

// Waits about N times Ms milliseconds while events are handled, and gives up early when the
// program closes. It pumps before it sleeps, so a label set just before the call can be painted at
// the start of the wait.
void PumpWhileOpen(int N, int Ms)
{
    for (int i = 0; i < N && !Closing; ++i) {
        Pump();
        SleepMs(Ms);
    }
}

void ShowLabel(ui::TLabel* Label, const QString& Text)
{
    // A form without this label is accepted and the text is dropped. Bringing the label to the
    // front matters because the backdrop is itself raised to the front before the labels are shown
    // over it.
    if (!Label)
        return;
    Label->SetText(Text);
    Label->SetVisible(true);
    Label->BringToFront();
}

bool IsBlurayTitle(int TI)
{
    // An index outside the library, such as -1 for no title, counts as not Blu-ray instead of
    // reading past the list.
    if (TI < 0 || TI >= MovieDB.Title.size())
        return false;
    const tDiscTypes t = MovieDB.Title[TI].DiscType;
    return t == dtBluray || t == dt4KUltraHD;
}

const QString kNoDiscTool = QStringLiteral("Red Fox processing not awaited: the disc tool that writes disc.inf is not installed");

} // namespace

QMenu* Settings_PopupMenu_Drive()
{
    // Lives until the program ends (a widget must not outlive the application object).
    static QMenu* menu = [] {
        // Runs on the first call only; later calls hand back the same menu. GetVCDDrives empties
        // and refills it, so a pointer to the menu stays good while pointers to its actions do
        // not.
        auto* m = new QMenu;
        m->setObjectName(QStringLiteral("Settings_PopupMenu_Drive"));
        return m;
    }();
    return menu;
}

// Returns true when the wanted image answers on the virtual drive. An image already mounted is
// kept, another one is unmounted first, and a new mount must prove steady before it counts. A
// refused mount, a timeout or an exception gives false. The labels it shows are left up for the
// caller to clear.
bool tTitlePlay::MountDisc(const QString& Location, const QString& LogFile)
{
    bool DiscMounted = false;
    auto* animation = F.findChild<ui::TGIFPlayer*>(QStringLiteral("ProcessingGIFPlayer"));
    auto* animationImage = F.Find<ui::TImage>(QStringLiteral("Image_Processing"));
    try {
        // The level decides how much the user sees: 1 shows the mounting headline, 2 adds the
        // unmount notice and the status line, 3 adds the command text to that line. Any other
        // value shows no text; the animation runs regardless.
        const int level = int(Settings.GUIVerboseLevel);
        const auto log = [&](const QString& text) { DriveLog(LogFile, text); };
        IDiscMounter& mounter = DiscMounter();
        if (animation)
            animation->Play();
        if (animationImage) {
            animationImage->SetVisible(true);
            animationImage->BringToFront();
        }
        Pump();
        bool FreshMount = false, MountRefused = false;
        int Attempts = 0;
        QString VCDCommand;
        // The mapped path is what the mounter receives and what is compared with the mounted
        // image; the unmapped Location appears only in texts.
        const QString image = MapPath(Location);
        LastMountedFile = mounter.MountedImage();
        // A size of zero or more means a disc answers on the drive, a negative one means none
        // does. The same reading is used in both waiting loops below.
        DiscMounted = mounter.TestDrive() >= 0;

        if (DiscMounted) {
            log(QStringLiteral("A Disc is currently mounted, checking if it is the right disc..."));
            // Case is ignored in the comparison. A match leaves DiscMounted true, which skips the
            // unmount here and also the mount and its checks further down.
            if (LastMountedFile.toLower() != image.toLower()) {
                if (level >= 2 && level <= 3)
                    ShowLabel(F.LabelProcessing, Translation->fUnMountingPrevISO);
                Pump();
                // VCDCommand only feeds the log and the status label. The real work goes through
                // the mounter, so changing this string does not change what is unmounted or
                // mounted.
                VCDCommand = QStringLiteral(" /l=") + Settings.VCDDriveLetter + QStringLiteral(" /u");
                log(QStringLiteral("Wrong disc mounted, unmounting..."));
                log(QStringLiteral("     ") + Settings.VCDFilePath + VCDCommand);
                QString error;
                if (!mounter.Unmount(error))
                    log(QStringLiteral("    ! ") + error);
                // The limit is inclusive: with ISOMountTimeout at 10 the drive is tested up to 11
                // times, about a second apart. An error from Unmount does not end the wait, since
                // the drive's own answer is what decides.
                while (DiscMounted && Attempts <= Settings.ISOMountTimeout) {
                    ++Attempts;
                    log(QString::number(Attempts) + QStringLiteral(") Checking for successful unmount..."));
                    const qint64 size = mounter.TestDrive();
                    log(QStringLiteral("    * ISOSize=") + QString::number(size));
                    if (size < 0) {
                        DiscMounted = false;
                        log(QStringLiteral("Disc unmounted"));
                    }
                    OneSecondWait();
                }
                if (DiscMounted)
                    log(QStringLiteral("[ERROR] COULD NOT UNMOUNT DISC"));
                // Cleared even after a timeout, because the mount below runs only when this is
                // false. An unmount that could not be confirmed is logged and the new image is
                // tried anyway.
                DiscMounted = false;
                log(QStringLiteral("Sleeping ") + QString::number(Settings.RedFoxDelay) + QStringLiteral(" seconds"));
                // Gives the drive RedFoxDelay seconds to settle before the next mount; zero skips
                // the pause. The same delay is applied again after the mount.
                for (int i = 0; i < Settings.RedFoxDelay; ++i)
                    OneSecondWait();
            }
        }

        if (!DiscMounted) {
            FreshMount = true;
            VCDCommand = QStringLiteral(" /l=") + Settings.VCDDriveLetter + QStringLiteral(" \"") + Location + QLatin1Char('"');
            log(QStringLiteral("Mounting ISO: ") + VCDCommand);
            if (level >= 1 && level <= 3)
                ShowLabel(F.LabelProcessing, Translation->fMountingISO);
            if (level >= 2 && level <= 3)
                ShowLabel(F.LabelProcessingStatus, level == 3 ? Location + QLatin1Char('\n') + VCDCommand : Location);
            Pump();
            QString error;
            if (!mounter.Mount(image, error)) {
                // Nothing of ours is mounted when the mount itself failed (the service cannot
                // be reached, refuses, or the image is not there): no check can succeed, so the
                // wait ends at once and the reason is kept.
                MountRefused = true;
                log(QStringLiteral("    ! ") + error);
                if (!ErrorLogFile.isEmpty())
                    AppendString(ErrorLogFile, QStringLiteral("[MountDisc] The disc image could not be mounted: ") + error);
            }
        }

        if (FreshMount && !MountRefused) {
            // The unmount loop may have used up the counter, so it starts again from zero;
            // otherwise the mount check could end before its first test.
            Attempts = 0;
            int GoodMountCount = 0;
            log(QStringLiteral("Sleeping ") + QString::number(Settings.RedFoxDelay) + QStringLiteral(" seconds"));
            for (int i = 0; i < Settings.RedFoxDelay; ++i)
                OneSecondWait();
            // A mount counts only after five good tests in a row, and one negative size starts the
            // count again: good, good, bad, then five good takes eight rounds. The limit is
            // inclusive, so ISOMountTimeout must be at least 4 to allow the five rounds needed.
            while (!DiscMounted && Attempts <= Settings.ISOMountTimeout) {
                ++Attempts;
                OneSecondWait();
                log(QString::number(Attempts) + QStringLiteral(") Checking for successful mount..."));
                const qint64 size = mounter.TestDrive();
                log(QStringLiteral("    * ISOSize=") + QString::number(size));
                if (size < 0) {
                    GoodMountCount = 0;
                    log(QStringLiteral("    ! Good Mount Count: 0"));
                } else {
                    ++GoodMountCount;
                    log(QStringLiteral("    * Good Mount Count: ") + QString::number(GoodMountCount));
                    if (GoodMountCount >= 5) {
                        DiscMounted = true;
                        log(QStringLiteral("Disc mounted"));
                    }
                }
            }
        }

        // The disc tool writes its file into a mounted Blu-ray's root once it has read it.
        if (Settings.RedFoxEnhanced && IsBlurayTitle(TitleIndex) && !MountRefused) {
            // This step also runs for an image that was already mounted. TitleIndex is not an
            // argument of this method but shared state, so it must already point at the title
            // being played when MountDisc is called.
            if (!mounter.DiscToolPresent()) {
                log(kNoDiscTool);
            } else {
                Attempts = 0;
                // The file is looked for before the first wait, so a disc already processed costs
                // no time. At most 60 rounds of about a second follow. Running out of time is only
                // logged and does not change the result of the mount.
                while (!HasDiscInf(mounter.MountPoint()) && Attempts <= 59 && !Closing) {
                    ++Attempts;
                    OneSecondWait();
                    log(QString::number(Attempts) + QStringLiteral(") Verifying Red Fox processing complete..."));
                    if (level >= 2 && level <= 3)
                        ShowLabel(F.LabelProcessingStatus, QStringLiteral("Verifying Red Fox Processing Complete - ") + QString::number(Attempts));
                    Pump();
                }
                log(Attempts > 59 ? QStringLiteral("[ERROR] Red Fox Processing Complete Verification timeout!")
                                  : QStringLiteral("Red Fox Processing Complete Verified"));
            }
        }
    } catch (const std::exception& e) {
        // The result is forced to false because the fault may come after DiscMounted was set, for
        // instance while waiting for the disc tool.
        ShowMessage(FormatFault(QStringLiteral("MountDisc"), e));
        DiscMounted = false;
    }
    // Placed after the try block so that the animation stops on success, failure and exception
    // alike.
    if (animationImage)
        animationImage->SetVisible(false);
    if (animation)
        animation->Stop();
    return DiscMounted;
}

void tTitlePlay::GetVCDDrives()
{
    try {
        QMenu* menu = Settings_PopupMenu_Drive();
        // Both are emptied together because the entries of OpticalDrives hold pointers to the
        // menu's actions, and clearing the menu deletes those actions.
        OpticalDrives.clear();
        menu->clear();
        // Only our own layer would write the mask; without it the one drive is J.
        const int mask = GetRegEntry(HKEY_CURRENT_USER, QStringLiteral("Software\\Elaborate Bytes\\VirtualCloneDrive"),
            QStringLiteral("VCDDriveMask"));
        // Bit n of the mask stands for the letter n places after A: a mask of 520 has bits 3 and 9
        // set and lists D and J. A mask of zero leaves the menu and the list empty.
        for (int n = 0; n <= 25; ++n) {
            if (!(quint32(mask) & (1u << n)))
                continue;
            const QChar letter(QLatin1Char(char('A' + n)));
            // With no drive chosen yet, the lowest letter in the mask becomes the setting. A
            // letter already set is kept, even when the mask does not contain it.
            if (Settings.VCDDriveLetter.isEmpty())
                Settings.VCDDriveLetter = letter;
            QAction* item = menu->addAction(QString(letter) + QStringLiteral(":\\"));
            // The action is also the context object of the connection, so the connection ends when
            // the menu deletes the action and the captured pointer is not used afterwards.
            QObject::connect(item, &QAction::triggered, item, [item] { SettingsScreens().DrivePopupClick(item); });
            OpticalDrives.append({letter, QString(letter) + QStringLiteral(":\\"), item});
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("GetVCDDrives"), e));
    }
}

void tTitlePlay::UnmountVirtualDrive()
{
    // Both options and a drive letter are needed before the drive is touched; otherwise whatever
    // is mounted stays mounted when the program ends.
    if (!Settings.UseVCD || !Settings.UnmountOnExit || Settings.VCDDriveLetter.isEmpty())
        return;
    IDiscMounter& mounter = DiscMounter();
    const QString where = mounter.MountPoint();
    // No mount point, or one that is not a directory, means there is nothing to let go.
    if (where.isEmpty() || !QFileInfo(where).isDir())
        return;
    if (Settings.VCDFilePath.isEmpty() || !QFileInfo::exists(MapPath(Settings.VCDFilePath)))
        return;
    // A failure goes to the error log only, without a message box, so it does not hold up the
    // program's end.
    QString error;
    if (!mounter.Unmount(error) && !ErrorLogFile.isEmpty())
        AppendString(ErrorLogFile, QStringLiteral("[FormDestroy] The virtual drive stays mounted: ") + error);
}

// Takes an inserted disc from detection to a running player: size gives the type, the type gives
// the player, and the launch falls back to other programs when that player cannot run. On success
// it leaves the form in the break state; on failure it shows the reason.
void tTitlePlay::PlayInsertedDisc(const QString& Drive)
{
    // The routine pumps events while it works, so another insertion can call it again before it is
    // done. NowPlaying turns that second call away, as it does while another play is being
    // prepared.
    if (NowPlaying || Drive.isEmpty())
        return;
    // Only optical drives play; our own loop devices never do.
    const QString device = OpticalDeviceOfDrive(Drive);
    if (device.isEmpty() || device.startsWith(QStringLiteral("/dev/loop")))
        return;
    NowPlaying = true;
    // The colours are kept because the labels turn white for the notice; EndProcessingNotice
    // receives them at the end. A missing label yields opaque white as a placeholder.
    const quint32 TempColor1 = F.LabelProcessing ? F.LabelProcessing->FontColor().rgba() : 0xFFFFFFFF;
    const quint32 TempColor2 = F.LabelProcessingStatus ? F.LabelProcessingStatus->FontColor().rgba() : 0xFFFFFFFF;
    try {
        const int level = int(Settings.GUIVerboseLevel);
        const QString LogFile = PlayDiscLogFileName(ProgramDir(), Clock().Now());
        const auto log = [&](const QString& text) { DriveLog(LogFile, text); };
        QString NowPlayingText;
        log(QStringLiteral(" *** BEGIN OF PLAYDISC DEBUG LOG ***"));

        if (F.Rectangle_Backdrop) {
            F.Rectangle_Backdrop->SetOpacity(0);
            F.Rectangle_Backdrop->SetVisible(true);
            F.Rectangle_Backdrop->BringToFront();
            // Twenty steps of 0.0375 bring the backdrop from 0 to an opacity of 0.75 in a little
            // over 100 ms, leaving the screen behind it faintly visible.
            for (int i = 0; i < 20; ++i) {
                F.Rectangle_Backdrop->SetOpacity(F.Rectangle_Backdrop->Opacity() + 0.0375);
                Pump();
                SleepMs(5);
            }
        }
        for (ui::TLabel* l : {F.LabelProcessing, F.LabelProcessingStatus})
            if (l)
                l->SetFontColor(Qt::white);
        if (level >= 1 && level <= 3)
            ShowLabel(F.LabelProcessing,
                level == 3 ? Translation->fDiscInserted + QStringLiteral(" in Drive ") + device + QLatin1Char(':') : Translation->fDiscInserted);
        if (level >= 2 && level <= 3)
            ShowLabel(F.LabelProcessingStatus, Translation->fPreparingForPlayback);
        // The labels are painted now because the one-second sleep that follows handles no events.
        Pump();
        SleepMs(1000);

        tInsertedDisc disc;
        // A disc that cannot be read gets size -1 and the routine carries on, so the type and the
        // player are then chosen from that value.
        const qint64 DiscSize = DiscMounter().InsertedDisc(device, disc) ? disc.Size : -1;
        log(QStringLiteral("Disc Size:  ") + QString::number(DiscSize) + QStringLiteral(" bytes"));
        // Divides by 2 to the power of 30, so 4294967296 bytes is logged as 4. The exponent sign
        // is turned into a capital E for very small or large values.
        log(QStringLiteral("Disc Size:  ") + QString::number(double(DiscSize) / 1073741824.0, 'g', 15).replace(QLatin1Char('e'), QLatin1Char('E')) + QStringLiteral(" gibbibytes"));
        const tDiscTypes DiscType = InsertedDiscType(DiscSize);
        log(InsertedDiscTypeLine(DiscType));
        const tPlayers Player = InsertedDiscPlayer(Settings, DiscType);
        // Commands are built for every supported player, not just the chosen one. They are all
        // logged, and the VLC one is needed again as a fallback.
        const tInsertedDiscCommands commands = BuildInsertedDiscCommands(device, device, DiscType, Settings.PDVD);
        log(QStringLiteral("PowerDVD Commandline=") + commands.PDVD.Text());
        log(QStringLiteral("MPC Commandline=") + commands.MPC.Text());
        log(QStringLiteral("VLC Commandline=") + commands.VLC.Text());
        log(QStringLiteral("DVDFab Commandline=") + commands.DVDFab.Text());
        log(QStringLiteral("JRiver Commandline=") + commands.JRiver.Text());
        log(QStringLiteral("PotPlayer Commandline=") + commands.PotPlayer.Text());

        QString FPS;
        if (Settings.RedFoxEnhanced) {
            // DVDs skip the wait and the check for the tool, but an existing disc.inf is still
            // read for them below.
            if (DiscType != dtDVD && !DiscMounter().DiscToolPresent()) {
                log(kNoDiscTool);
            } else {
                int Attempts = 0;
                if (DiscType != dtDVD) {
                    // Up to 60 rounds of one second, with events handled once per round. A timeout
                    // is logged and playback goes ahead.
                    while (!HasDiscInf(disc.MountPoint) && Attempts <= 59 && !Closing) {
                        ++Attempts;
                        SleepMs(1000);
                        log(QString::number(Attempts) + QStringLiteral(") Verifying Red Fox processing complete..."));
                        if (level >= 2 && level <= 3)
                            ShowLabel(F.LabelProcessingStatus, QStringLiteral("Verifying Red Fox Processing Complete - ") + QString::number(Attempts));
                        Pump();
                    }
                }
                log(Attempts > 59 ? QStringLiteral("[ERROR] Red Fox Processing Complete Verification timeout!")
                                  : QStringLiteral("Red Fox Processing Complete Verified"));
            }
            const tDiscInf inf = ReadDiscInf(disc.MountPoint);
            // Without a readable file FPS and the label stay empty: the refresh rate is then
            // chosen from an empty FPS and the settings, and the status line names only the drive.
            if (inf.Read) {
                FPS = inf.FPS;
                log(QStringLiteral("RF FPS=") + inf.FPS);
                log(QStringLiteral("RF Disc Type=") + inf.Type);
                log(QStringLiteral("RF Label=") + inf.Label);
                NowPlayingText = inf.Label;
            }
        }

        if (Settings.AdjRefreshRate) {
            const quint32 rate = InsertedDiscRate(FPS, Settings);
            // The display is switched only when its rate differs. If the switch is refused the
            // user is told, with each % in the translated text replaced by the rate, and the disc
            // still plays at the current rate.
            if (Playback().GetRefreshRate() != rate) {
                if (!Playback().SetRefreshRate(rate))
                    ShowMessage(QString(Translation->fErrorRefreshRateNotSupported).replace(QLatin1Char('%'), QString::number(rate)));
                else
                    log(QStringLiteral("Adjusted Refresh Rate to ") + QString::number(rate) + QStringLiteral("Hz"));
            }
        }

        const tPlayerCommand& command = InsertedDiscCommand(commands, Player);
        // The configured player when installed (VLC not as root), else mpv, else VLC, else the
        // desktop's opener on the disc.
        tLaunchInputs in;
        in.Player = Player;
        const QString setting = InsertedDiscProgramSetting(Settings, Player);
        in.PlayerProgram = setting.isEmpty() ? QString() : MapPath(setting);
        in.PlayerArgs = Player == VLC ? VLCArguments(command.Arguments()) : command.Arguments();
        in.PlayerRefuses = Player == VLC && VLCRefusesToRun();
        in.Installed = ProgramInstalled;
        // The fallback programs are looked up only when the configured player is missing or
        // refuses to run. Otherwise their fields stay empty and ResolveLaunch has just that player
        // and the desktop's opener to work with.
        if (in.PlayerRefuses || !ProgramInstalled(in.PlayerProgram)) {
            in.MpvProgram = InstalledMpv();
            in.MpvArgs = MpvStartArguments() +
                MpvDiscArguments(disc.MountPoint.isEmpty() ? disc.Device : disc.MountPoint, DiscType);
            in.VLCProgram = InstalledVLC(Settings.VLCFilepath.isEmpty() ? QString() : MapPath(Settings.VLCFilepath));
            in.VLCArgs = VLCArguments(commands.VLC.Arguments());
        }
        in.DefaultHandler = InstalledOpener();
        in.MediaPath = disc.MountPoint;
        const tLaunch launch = ResolveLaunch(in);
        // A launch of the configured player, or no launch at all, is announced under that player's
        // name; a fallback gets a text of its own so that the notice matches what really starts.
        const QString launching = launch.Kind == tLaunchKind::Player || launch.Kind == tLaunchKind::Nothing
            ? InsertedDiscLaunchText(Player, Translation->fLaunching)
            : LaunchingText(launch, Player, Translation->fLaunching);
        if (level >= 1 && level <= 3)
            ShowLabel(F.LabelProcessing, launching);
        log(launching);
        if (level >= 2 && level <= 3) {
            QString status = NowPlayingText.isEmpty()
                ? QStringLiteral("Playing Disc Inserted in Drive ") + device + QLatin1Char(':')
                : QStringLiteral("Playing '") + NowPlayingText + QStringLiteral("' in Drive ") + device + QLatin1Char(':');
            if (level == 3)
                status += QLatin1Char('\n') + command.Text();
            ShowLabel(F.LabelProcessingStatus, status);
        }

        Pump();
        // Keeps the launch notice up for about a second, 100 rounds of 10 ms, before the slide
        // show is stopped and the player starts.
        PumpWhileOpen(100, 10);
        if (F.TimerSlideShow)
            F.TimerSlideShow->SetEnabled(false);
        // The report names the resolved program, or else the configured path, or else the player's
        // name, so a failure message has something to show even when no program was found.
        const QString report = UnableToRunText(launch.Program.isEmpty() ? (setting.isEmpty() ? GetPlayerName(Player) : setting) : launch.Program,
            LaunchCommandText(launch, command.Text()));
        // A player that ends without playing once this routine is over (the break runs) is
        // reported as it ends; before, the routine reports it itself.
        const auto handedOver = std::make_shared<bool>(false);
        QString reason;
        const bool opener = launch.Kind == tLaunchKind::DefaultHandler;
        // The callback can run long after this routine has returned, so it holds copies, a shared
        // flag and a guarded form pointer that turns null if the form is destroyed. References to
        // locals would be dangling by then.
        bool started = StartLaunch(launch, report, reason, [handedOver, report, opener, form = QPointer<TForm1>(&F)](const QString& why) {
            if (!*handedOver)
                return;
            if (!why.isEmpty())
                ShowMessage(PlayerFailureText(report, opener, why));
            // the keys that came while the disc played
            if (form && !ProcessingButton)
                form->RunWaitingKeys();
        });
        log(LaunchLogLine(launch, Player));
        // The pause after the start, and the music's fade (its wait even when no music plays).
        started = started && PlayerStillOn(100, 10, reason) && MusicFade(reason);
        // The steps are chained: start, about a second of watching, then the fade. The first to
        // fail skips the rest and leaves its explanation in reason, which is why one message
        // covers all three.
        if (!started) {
            log(QStringLiteral("[ERROR] ") + reason);
            ShowMessage(PlayerFailureText(report, opener, reason));
        }

        // Runs after success and failure alike, so the labels and the backdrop do not stay over
        // the form once the attempt is finished.
        EndProcessingNotice(F.LabelProcessing, F.LabelProcessingStatus, F.Rectangle_Backdrop, TempColor1, TempColor2);

        if (started) {
            // Only a scene number above zero sends a command. The controller's answer is logged
            // and has no effect on the playback.
            const int scene = SceneNumber(Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart, QStringLiteral("PlayInsertedDisc"));
            if (scene > 0) {
                log(QStringLiteral("Triggering Mi Casa Verde Scene ") + QString::number(scene) + QStringLiteral(" on Movie Playback Start"));
                const QString host = Settings.EventHandlers.MiCasaVerde.ControllerIPName;
                log(Playback().EventHandler_MiCasaVerde(QString::number(scene)) ? QStringLiteral("  Scene Command Sent Successfully to ") + host
                                                                                : QStringLiteral("  Invalid response from ") + host);
            }
            // The break begins only now, after the start has proved good. From the moment
            // handedOver is set, a later failure is reported by the callback instead of by this
            // routine.
            BreakStarted = Clock().Now();
            TakingABreak = true;
            *handedOver = true;
            // mpv or VLC that played a short disc through already gave the screen back.
            if ((launch.Kind == tLaunchKind::MpvFallback || launch.Kind == tLaunchKind::VLCFallback) && !SystemControl().PlayerRunning())
                F.PlayerEnded();
        }
        Pump();
        log(QStringLiteral(" *** END OF PLAYDISC DEBUG LOG ***"));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("PlayInsertedDisc"), e));
    }
    // Reset after an exception too; left set, it would make the test at the top reject every later
    // disc.
    NowPlaying = false;
}
