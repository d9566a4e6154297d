// Playing a title in an outside player: what to play (asking through the picker when a title
// has several discs or a disc holds a whole series), the location check, the player and its
// command, the refresh rate, the start, the music fade and the scene, and the wait for the
// user's return with the watched accounting that follows it.
#include "frontend/shell/TGX_TitlePlay.h"

#include "frontend/shell/TGX_Main.h"
#include "frontend/views/common/TGX_ProcessingFade.h"

#include "frontend/data/TGX_AudioService.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_BreakReturn.h"
#include "frontend/media/TGX_DiscLocation.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/media/TGX_PlayClickLogic.h"
#include "frontend/media/TGX_MpvCommand.h"
#include "frontend/media/TGX_PlayerCmdLine.h"
#include "frontend/media/TGX_PlayerPrograms.h"
#include "frontend/media/TGX_VideoSystem.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_SystemService.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiEffects.h"
#include "shared/TGX_Enum.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "frontend/views/movies/SelectDiscPicker.h"

#include <QFileInfo>
#include <QPointer>

namespace {

QString Now() { return Clock().Now().toString(QStringLiteral("hh:mm:ss")); }
QString B(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

void PlayLog(const QString& LogFile, const QString& Text)
{
    if (Settings.Debug && !LogFile.isEmpty())
        AppendString(LogFile, Text);
}

// N pauses of Ms milliseconds, the UI kept alive.
void PumpedWait(int N, int Ms)
{
    for (int i = 0; i < N && !Closing; ++i) {
        Pump();
        SleepMs(Ms);
    }
}

bool IsCoverRow(tRowTypes r) { return r >= RowA && r <= RowE; }

// The program file of a configured player, in local form.
QString PlayerProgram(tPlayers P)
{
    QString path;
    switch (P) {
    case PDVD: path = Settings.PDVD.Filepath; break;
    case MPCHC: path = Settings.MPCHCFilepath; break;
    case MPCBE: path = Settings.MPCBEFilepath; break;
    case DVDFab: path = Settings.DVDFabFilepath; break;
    case VLC: path = Settings.VLCFilepath; break;
    case JRiver: path = Settings.JRFilepath; break;
    case PotPlayer: path = Settings.PPFilepath; break;
    case TMT: path = Settings.TMTFilepath; break;
    case W10MTV: break;
    }
    return path.isEmpty() ? QString() : MapPath(path);
}

// The program that runs for Player on this media, with its arguments: the configured player
// when installed (VLC not as root, where it refuses to start), else mpv, else VLC, else the
// desktop's opener.
tLaunch LaunchFor(tPlayers Player, const tPlayerCommand& Command, tDiscTypes DiscType, tContainers Container,
    const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum)
{
    const tPlayerCmdSettings cmdSettings = CurrentPlayerCmdSettings();
    tLaunchInputs in;
    in.Player = Player;
    in.PlayerProgram = PlayerProgram(Player);
    in.PlayerArgs = Player == VLC ? VLCArguments(Command.Arguments()) : Command.Arguments();
    in.PlayerRefuses = Player == VLC && VLCRefusesToRun();
    in.MediaPath = MapPath(Location);
    in.DefaultHandler = InstalledOpener();
    in.Installed = ProgramInstalled;
    if (Player == W10MTV || in.PlayerRefuses || !ProgramInstalled(in.PlayerProgram)) {
        in.MpvProgram = InstalledMpv();
        if (!in.MpvProgram.isEmpty())
            in.MpvArgs = MpvStartArguments() +
                MpvMediaArguments(cmdSettings, DiscType, Container, Location, MPLS, TitNum, ChpNum);
        in.VLCProgram = InstalledVLC(PlayerProgram(VLC));
        if (!in.VLCProgram.isEmpty())
            in.VLCArgs = VLCArguments(
                BuildPlayerCommand(cmdSettings, VLC, DiscType, Container, Location, MPLS, TitNum, ChpNum).Arguments());
    }
    return ResolveLaunch(in);
}

// mpv and VLC, started in the place of the configured player, play until the user is done:
// their end gives the screen back. A configured player may be a launcher that hands over and
// ends at once: its break ends when the window gets the focus back, or with a key.
bool ReturnsWhenEnded(const tLaunch& L) { return L.Kind == tLaunchKind::MpvFallback || L.Kind == tLaunchKind::VLCFallback; }

// Back to the display's default rate when switching is on and it runs another.
void RestoreDefaultRate(const QString& LogFile)
{
    if (!Settings.AdjRefreshRate)
        return;
    if (Playback().GetRefreshRate() == Settings.FPSDefault)
        return;
    PlayLog(LogFile, QLatin1Char('[') + Now() + BreakReturnRestoreRateLine(Settings.FPSDefault));
    if (!Playback().SetRefreshRate(Settings.FPSDefault)) {
        PlayLog(LogFile, QLatin1Char('[') + Now() + BreakReturnRateErrorLine());
        ShowMessage(QString(Translation->fErrorRefreshRateNotSupported)
                        .replace(QLatin1Char('%'), QString::number(Settings.FPSDefault)));
    }
}

} // namespace

// Puts the screen back as it was before a play: the status labels hidden in their own
// colours, the backdrop gone, the grid and the cast covers opaque again.
void tTitlePlay::RestorePlayScreen(quint32 TempColor1, quint32 TempColor2)
{
    if (F.LabelProcessing) {
        F.LabelProcessing->SetVisible(false);
        F.LabelProcessing->SetFontColor(QColor::fromRgba(TempColor1));
    }
    if (F.LabelProcessingStatus) {
        F.LabelProcessingStatus->SetVisible(false);
        F.LabelProcessingStatus->SetFontColor(QColor::fromRgba(TempColor2));
    }
    if (F.Rectangle_Backdrop && F.Rectangle_Backdrop->Visible() && PlayBackdropShown) {
        F.Rectangle_Backdrop->SetOpacity(0);
        F.Rectangle_Backdrop->SetVisible(false);
    }
    PlayBackdropShown = false;
    if (DVDCovers.Box)
        DVDCovers.Box->SetOpacity(1);
    for (const QPointer<ui::TImage>& c : ActorCrewCovers)
        if (c)
            c->SetOpacity(1);
}

// What a play has chosen so far: the title, the disc or episode, where it is, how the player
// addresses it, and whether the place was found (or a wake-up of its server is under way).
struct tTitlePlay::tPlayChoice
{
    int TI = -1;
    int AskedTI = -1; // the title the play was asked for (a box set's parent plays for its child)
    tTitle Title;
    int Season = -1, Episode = -1;
    int DiscNum = -1;
    QString Location;
    tDiscTypes DiscType = dtDVD;
    tContainers Container = ctDVDFolder;
    QString MPLS, TitNum, ChpNum;
    bool ISOEpisode = false, ValidLoc = false, WOL = false;
    bool Chosen = true; // a disc or episode was chosen (false: the picker chose nothing)

    const tEpisode* EpisodeAt(int s, int e) const
    {
        if (s < 0 || s >= Title.Season.size() || e < 0 || e >= Title.Season.at(s).Episodes.size())
            return nullptr;
        return &Title.Season.at(s).Episodes.at(e);
    }
    void ApplyAddress(const tEpisodeAddress& a)
    {
        MPLS = a.MPLS;
        TitNum = a.TitNum;
        ChpNum = a.ChpNum;
        ISOEpisode = a.ISOEpisode;
        if (a.Bluray)
            DiscType = dtBluray;
    }
    void LogEpisode(const QString& lf) const
    {
        const tEpisode* ep = EpisodeAt(Season, Episode);
        PlayLog(lf, QStringLiteral(" * Season ") + QString::number(Title.Season.at(Season).SeaNum) + QStringLiteral(", Episode ") + QString::number(ep ? ep->EpiNum : 0));
        PlayLog(lf, QStringLiteral(" * MPLS ") + MPLS + QStringLiteral(", Title Number ") + TitNum + QStringLiteral(", Chapter Number ") + ChpNum + QStringLiteral(", ISO Episode=") + B(ISOEpisode));
    }
    void LogDisc(const QString& lf) const
    {
        PlayLog(lf, QStringLiteral(" * Disc Location=") + Location);
        PlayLog(lf, QStringLiteral(" * Disc Type=") + GetEnumName(DiscType));
        PlayLog(lf, QStringLiteral(" * Container=") + GetEnumName(Container));
    }
};

// N pauses of Ms milliseconds after a player started, the UI kept alive; false with the reason
// as soon as the player has ended without playing.
bool tTitlePlay::PlayerStillOn(int N, int Ms, QString& Reason)
{
    for (int i = 0; i < N && !Closing; ++i) {
        Pump();
        Reason = SystemControl().PlayerFailure();
        if (!Reason.isEmpty())
            return false;
        SleepMs(Ms);
    }
    Pump();
    Reason = SystemControl().PlayerFailure();
    return Reason.isEmpty();
}

// The fade of the music after a player started; the wait runs whether or not music played,
// and ends early when the player ended without playing. False with the reason then.
bool tTitlePlay::MusicFade(QString& Reason)
{
    const auto wait = [] {
        QString ignored;
        PlayerStillOn(400, 10, ignored);
    };
    if (!FadeOutMusic(wait))
        wait();
    Reason = SystemControl().PlayerFailure();
    return Reason.isEmpty();
}

void tTitlePlay::PlayClick(const QString& LogFile, int TI, int Season, int Episode, bool Resume)
{
    static int depth = 0; // plays started from inside a play (the next episode)
    ++depth;
    Play(LogFile, TI, Season, Episode, Resume, TI);
    --depth;
    // Keys that came while the film played run now, unless the key that started the play
    // runs them as it ends.
    if (depth == 0 && !ProcessingButton && !Closing)
        F.RunWaitingKeys();
}

bool tTitlePlay::StartLaunch(const tLaunch& L, const QString& Report, QString& Reason, std::function<void(const QString&)> Ended)
{
    PlayerReport = Report;
    PlayerOpener = L.Kind == tLaunchKind::DefaultHandler;
    if (L.Kind == tLaunchKind::Nothing) {
        Reason = NoPlayerInstalledText();
        return false;
    }
    tPlayerRun run;
    run.Program = L.Program;
    run.Arguments = L.Args;
    if (L.Kind == tLaunchKind::MpvFallback) {
        run.LogOption = kMpvLogOption;
        run.ControlSocket = MpvIpcSocket();
    }
    run.Foreground = ReturnsWhenEnded(L);
    // The end of a player that plays in front gives the screen back; any player that ends
    // without playing ends the break (the return reports it).
    run.Ended = [form = QPointer<TForm1>(&F), returns = ReturnsWhenEnded(L), Ended](const QString& Failure) {
        if (form && (returns || !Failure.isEmpty()))
            form->PlayerEnded();
        if (form && Ended)
            Ended(Failure);
    };
    Reason = SystemControl().StartPlayer(run);
    return Reason.isEmpty();
}

QString tTitlePlay::PlayerFailureText(const QString& Report, bool Opener, const QString& Reason)
{
    return Report + QStringLiteral("\r\n\r\n") + Reason + (Opener ? QStringLiteral("\r\n\r\n") + NoPlayerInstalledText() : QString());
}

void tTitlePlay::ReportPlayerFailure(const QString& LogFile, const QString& Reason)
{
    PlayLog(LogFile, QStringLiteral("              * [ERROR] ") + Reason);
    ShowMessage(PlayerFailureText(PlayerReport, PlayerOpener, Reason));
}

void tTitlePlay::Play(const QString& LogFile, int TI, int Season, int Episode, bool Resume, int AskedTI)
{
    const quint32 TempColor1 = F.LabelProcessing ? F.LabelProcessing->FontColor().rgba() : 0xFFFFFFFF;
    const quint32 TempColor2 = F.LabelProcessingStatus ? F.LabelProcessingStatus->FontColor().rgba() : 0xFFFFFFFF;
    const QString lf = LogFile.isEmpty() ? PlayClickLogFileName(ProgramDir(), Clock().Now()) : LogFile;
    const tRowTypes playRow = Row;
    // Where the play was asked for: its watch event belongs to that title, whatever the cursor
    // does while the player starts and plays.
    tBreakOrigin origin = CurrentBreakOrigin(AskedTI);
    bool rateChanged = false;
    bool WOL = false;
    bool breakStarted = false;
    try {
        if (F.TimerShowDetails)
            F.TimerShowDetails->SetEnabled(false);
        Views().ToggleDetails(false);
        if (!Resume && Settings.Debug) {
            const QDateTime now = Clock().Now();
            PlayLog(lf, QStringLiteral("PlayClick Debug Log Generated ") + now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" with TGX v") + TGXVersion);
            PlayLog(lf, QString(75, QLatin1Char('-')));
            PlayLog(lf, QStringLiteral(" *** BEGIN OF PLAYCLICK DEBUG LOG ***"));
        }

        if (TGXMode == Music) {
            if ((Row == RowMusicAlbumDetails && SongIndex >= 0) || Row == RowMusicSongDetails)
                PlaySong();
            else
                PlayAlbum();
        } else if (TGXMode == Movie && TI >= 0 && TI < MovieDB.Title.size()) {
            tPlayChoice C;
            C.TI = TI;
            C.AskedTI = AskedTI;
            C.Title = MovieDB.Title.at(TI);
            C.Season = Season;
            C.Episode = Episode;
            if (Resume) {
                ResumePlayAfterWake(C, lf);
            } else {
                WOLPlayQueue.Reset();
                if (Season == -1 || Episode == -1) {
                    if (!ChooseDiscInPicker(C, lf))
                        return;
                } else {
                    ChooseGivenEpisode(C, lf);
                }
            }
            origin.SeasonIndex = SeasonIndex;
            origin.EpisodeIndex = EpisodeIndex;
            CheckPlayLocation(C, lf, TempColor1, TempColor2);
            WOL = C.WOL;
            if (C.DiscNum >= 0)
                breakStarted = StartPlayer(C, lf, rateChanged);
            EndPlayScreen(playRow, TempColor1, TempColor2);
        } else {
            return;
        }

        Pump();
        if (!WOL && Settings.Debug)
            PlayLog(lf, QLatin1Char('[') + Now() + QStringLiteral("]  *** END OF PLAYCLICK DEBUG LOG ***"));
        // A player that ran a short clip through may have given the screen back already.
        if ((TakingABreak || breakStarted) && TGXMode == Movie)
            ProcessBreakReturn(lf, origin);
    } catch (const std::exception& e) {
        RestorePlayScreen(TempColor1, TempColor2);
        if (rateChanged || Settings.AdjRefreshRate)
            RestoreDefaultRate(lf);
        ShowMessage(FormatFault(QStringLiteral("PlayClick"), e));
    }
}

// The play that waited for its server to wake up goes on with the disc it had chosen.
void tTitlePlay::ResumePlayAfterWake(tPlayChoice& C, const QString& lf)
{
    PlayLog(lf, QLatin1Char('[') + Now() + QStringLiteral("] Resuming PlayClick after WOL Completed"));
    C.DiscNum = WOLPlayQueue.DiscNum;
    C.Container = WOLPlayQueue.Container;
    C.Location = WOLPlayQueue.Location;
    EpisodeIndex = WOLPlayQueue.Episode;
    SeasonIndex = WOLPlayQueue.Season == -1 ? -1 : WOLPlayQueue.Season + 1;
    C.DiscType = C.Title.DiscType;
    if (C.Season >= 0 && C.Episode >= 0) {
        if (const tEpisode* ep = C.EpisodeAt(C.Season, C.Episode))
            C.ApplyAddress(SeasonEpisodeAddress(*ep, C.Container, C.Title.DiscType));
        else
            C.DiscNum = -1;
    }
    if (C.DiscNum >= C.Title.DiscInfo.size() && (C.Season < 0 || C.Episode < 0))
        C.DiscNum = -1;
    PlayLog(lf, QStringLiteral("             * Sea=") + QString::number(C.Season) + QStringLiteral(", Epi=") + QString::number(C.Episode) + QStringLiteral(", SI=") + QString::number(SeasonIndex) + QStringLiteral(", EI=") + QString::number(EpisodeIndex) + QStringLiteral(", Disc=") + QString::number(C.DiscNum) + QStringLiteral(", Cont=") + GetEnumName(C.Container) + QStringLiteral(", Loc=") + C.Location);
    WOLPlayQueue.Reset();
}

// The disc picker, awaited; false when the program closes meanwhile.
bool tTitlePlay::AwaitDiscPicker(int TitleIndex, int Season, bool Episodes)
{
    TempRow = Row;
    Row = RowSelectDisc;
    DiscIndex = 0;
    if (auto* picker = F.FindScreen<tSelectDiscScreen>())
        picker->Show(TitleIndex, Season, Episodes);
    // The picker's keys come through while it waits; once a disc is chosen the key that
    // started the play holds the keys again, so keys pressed while the disc is mounted, an
    // error is shown or the player starts wait for the play's end instead of acting on the
    // screens under it.
    const bool held = ProcessingButton;
    ProcessingButton = false;
    while (Row == RowSelectDisc) {
        Pump();
        if (Closing)
            return false;
        SleepMs(10);
    }
    ProcessingButton = held;
    return true;
}

// A title played as a whole: its one disc, or the disc the user picks; of a series on disc,
// the season and then the episode the user picks. False when PlayClick has nothing more to
// do: the program closes, or the box set's parent title is played instead.
bool tTitlePlay::ChooseDiscInPicker(tPlayChoice& C, const QString& lf)
{
    SeasonIndex = -1;
    EpisodeIndex = -1;
    const tTitle& title = C.Title;
    const int discs = title.DiscInfo.size();
    if (discs < 2) {
        C.DiscNum = discs - 1;
        C.Container = ctOffline;
        PlayLog(lf, QStringLiteral(" * Disc Number=") + QString::number(C.DiscNum));
    } else {
        if (!AwaitDiscPicker(C.TI, -1, false))
            return false;
        C.DiscNum = DiscIndex;
        PlayLog(lf, QStringLiteral(" * Disc Index=") + QString::number(DiscIndex));
        PlayLog(lf, QStringLiteral(" * Setting Disc Number to Disc Index"));
        if (C.DiscNum >= discs)
            C.DiscNum = -1;
    }
    if (C.DiscNum < 0)
        return true;
    const tDiscInfo& disc = title.DiscInfo.at(C.DiscNum);
    C.Location = disc.Loc;
    if (C.Location.isEmpty() && title.SeriesBoxSetChild && !title.PID.isEmpty()) {
        const QString pid = title.PID.toUpper();
        int parent = -1;
        for (int i = 0; i < MovieDB.Title.size(); ++i)
            if (MovieDB.Title.at(i).ID.toUpper() == pid) {
                parent = i;
                break;
            }
        // A title naming itself as its parent would hand the play on forever.
        if (parent >= 0 && parent != C.TI && !MovieDB.Title.at(parent).DiscInfo.isEmpty()) {
            PlayLog(lf, QStringLiteral(" * Offline Box Set Child Title - Calling Box Set Parent for Playback"));
            Play(lf, parent, -1, -1, false, C.AskedTI);
            return false;
        }
    }
    C.DiscType = title.DiscType;
    C.Container = disc.Container;
    C.LogDisc(lf);
    if (C.Container != ctTVSeries)
        return true;
    if (!AwaitDiscPicker(C.TI, -1, true))
        return false;
    if (DiscIndex >= 0 && DiscIndex < DiscLabels.size())
        C.Season = SeasonOfPickerLine(title, DiscIndex);
    C.DiscNum = C.Season >= 0 ? DiscIndex : C.Season;
    if (C.DiscNum >= 0) {
        if (!AwaitDiscPicker(C.TI, C.Season, true))
            return false;
        if (DiscIndex >= 0 && DiscIndex < DiscLabels.size()) {
            C.Episode = DiscIndex;
            C.DiscNum = DiscIndex;
        } else {
            C.DiscNum = -1;
        }
    }
    const tEpisode* ep = C.DiscNum >= 0 ? C.EpisodeAt(C.Season, C.Episode) : nullptr;
    if (C.DiscNum >= 0 && !ep)
        C.DiscNum = -1;
    if (ep) {
        C.Location = ep->Loc;
        C.Container = ep->Container;
        if (C.Container == ctUnknown)
            C.ValidLoc = ValidateDiscLocation(C.TI, C.DiscNum, C.Container, C.Location, lf, C.WOL);
        C.ApplyAddress(PickerEpisodeAddress(*ep, C.Container, title.DiscType));
        C.LogEpisode(lf);
    }
    C.Chosen = C.DiscNum >= 0;
    return true;
}

// An episode the caller named (season and episode).
void tTitlePlay::ChooseGivenEpisode(tPlayChoice& C, const QString& lf)
{
    const tEpisode* ep = C.EpisodeAt(C.Season, C.Episode);
    if (!ep) {
        C.DiscNum = -1;
        C.Chosen = false;
        return;
    }
    C.DiscNum = 0;
    C.Location = ep->Loc;
    C.DiscType = C.Title.DiscType;
    C.Container = ep->Container;
    PlayLog(lf, QStringLiteral(" * Disc Number=0"));
    C.LogDisc(lf);
    if (C.Container == ctUnknown)
        C.ValidLoc = ValidateDiscLocation(C.TI, C.DiscNum, C.Container, C.Location, lf, C.WOL);
    C.ApplyAddress(SeasonEpisodeAddress(*ep, C.Container, C.Title.DiscType));
    C.LogEpisode(lf);
}

// Where the chosen disc is: an offline disc shows its notice, a sleeping server gets a
// wake-up (the play is queued until it answers), media of no known kind or nothing playable
// where the title says is reported. Each leaves nothing to play (DiscNum -1).
void tTitlePlay::CheckPlayLocation(tPlayChoice& C, const QString& lf, quint32 TempColor1, quint32 TempColor2)
{
    if (C.Chosen && C.Container == ctOffline) {
        C.DiscNum = -1;
        ShowOfflineNotice(C.Title.DiscLoc, TempColor1, TempColor2);
    } else if (C.DiscNum >= 0 && !C.ValidLoc && !C.WOL) {
        C.ValidLoc = ValidateDiscLocation(C.TI, C.DiscNum, C.Container, C.Location, lf, C.WOL);
    }
    if (C.WOL && !C.ValidLoc) {
        WOLPlayQueue.TitleIndex = C.TI;
        WOLPlayQueue.Season = C.Season;
        WOLPlayQueue.Episode = C.Episode;
        WOLPlayQueue.DiscNum = C.DiscNum;
        WOLPlayQueue.Container = C.Container;
        C.DiscNum = -1;
        if (F.Timer_WOLTimeout)
            F.Timer_WOLTimeout->SetEnabled(true);
    }
    if (C.DiscNum >= 0 && (C.Container == ctUnknown || !C.ValidLoc)) {
        MessageDlg(C.ValidLoc ? UnknownContainerText() : InvalidFilePathText(C.Location, UseQHB), TMsgDlgType::mtError, mbOK);
        C.DiscNum = -1;
    }
}

// The play itself: the play screen, the player, the disc image mounted on the virtual drive,
// the player's command line, the display's refresh rate for the title, and the player started
// (a disc image that cannot be mounted is reported on the processing labels instead).
bool tTitlePlay::StartPlayer(tPlayChoice& C, const QString& lf, bool& rateChanged)
{
    PreparePlayScreen(C.TI);
    const tPlayers Player = ChoosePlayer(Settings, C.Container, C.Episode >= 0, C.ISOEpisode, C.DiscType);
    if (C.ValidLoc)
        PlayLog(lf, QStringLiteral("             * Player=") + GetEnumName(Player));

    bool DiscMounted = true;
    if (C.Container == ctISO) {
        if (Settings.UseVCD && Settings.VCDDriveLetter.isEmpty()) {
            ShowMessage(Translation->fErrorNoVCDDriveLetter);
            DiscMounted = false;
        } else if (Settings.UseVCD) {
            DiscMounted = Playback().MountDisc(C.Location, lf);
        }
    }
    const tPlayerCommand command = BuildPlayerCommand(
        CurrentPlayerCmdSettings(), Player, C.DiscType, C.Container, C.Location, C.MPLS, C.TitNum, C.ChpNum);
    PlayLog(lf, QStringLiteral("             * Player Commandline=") + command.Text());

    if (DiscMounted && Settings.AdjRefreshRate) {
        const quint32 rate = RateForTitleFPS(C.Title.FPS, Settings);
        if (Playback().GetRefreshRate() != rate) {
            if (!Playback().SetRefreshRate(rate)) {
                ShowMessage(QString(Translation->fErrorRefreshRateNotSupported).replace(QLatin1Char('%'), QString::number(rate)));
            } else {
                rateChanged = true;
                PlayLog(lf, QLatin1Char('[') + Now() + QStringLiteral("]  Adjusted Refresh Rate to ") + QString::number(rate) + QStringLiteral("Hz"));
            }
        }
    }

    if (DiscMounted) {
        return LaunchPlayer(lf, Player, command, C.DiscType, C.Container, C.Location, C.MPLS, C.TitNum, C.ChpNum, rateChanged);
    } else if (!Settings.VCDDriveLetter.isEmpty() && Settings.UseVCD) {
        if (F.LabelProcessingStatus)
            F.LabelProcessingStatus->SetText(QStringLiteral("ERROR: Could not mount ISO"));
        PlayLog(lf, QStringLiteral("[ERROR] COULD NOT MOUNT ISO"));
        const int level = int(Settings.GUIVerboseLevel);
        if (F.LabelProcessing && level >= 1 && level <= 3) {
            F.LabelProcessing->SetVisible(true);
            F.LabelProcessing->BringToFront();
        }
        if (F.LabelProcessingStatus) {
            F.LabelProcessingStatus->SetVisible(true);
            F.LabelProcessingStatus->BringToFront();
        }
        PumpedWait(500, 10);
    }
    return false;
}

// The end of the play's screen work: the processing labels go, the covers of the screen the
// play came from come back.
void tTitlePlay::EndPlayScreen(tRowTypes playRow, quint32 TempColor1, quint32 TempColor2)
{
    if (F.LabelProcessing)
        F.LabelProcessing->SetVisible(false);
    if (F.LabelProcessingStatus)
        F.LabelProcessingStatus->SetVisible(false);
    if (IsCoverRow(playRow)) {
        if (DVDCovers.Box)
            DVDCovers.Box->SetOpacity(1);
        MainScreen().UpdateBackground();
        Views().UpdateGlowEffect();
    }
    if (playRow == RowActorCrewDetail)
        for (const QPointer<ui::TImage>& c : ActorCrewCovers)
            if (c)
                c->SetOpacity(1);
    RestorePlayScreen(TempColor1, TempColor2);
}

void tTitlePlay::ShowOfflineNotice(const QString& DiscLoc, quint32 TempColor1, quint32 TempColor2)
{
    if (F.Rectangle_Backdrop) {
        F.Rectangle_Backdrop->SetOpacity(0);
        F.Rectangle_Backdrop->SetVisible(true);
        F.Rectangle_Backdrop->BringToFront();
        PlayBackdropShown = true;
        for (int i = 0; i < 20; ++i) {
            F.Rectangle_Backdrop->SetOpacity(F.Rectangle_Backdrop->Opacity() + 0.0375);
            Pump();
            SleepMs(5);
        }
    }
    for (ui::TLabel* l : {F.LabelProcessing, F.LabelProcessingStatus})
        if (l) {
            l->SetFontColor(Qt::white);
            l->SetVisible(true);
            l->BringToFront();
        }
    if (F.LabelProcessing)
        F.LabelProcessing->SetText(Translation->fOfflineDisc);
    if (F.LabelProcessingStatus)
        F.LabelProcessingStatus->SetText(Translation->fInsertDisc + QLatin1Char('\n') + DiscLoc);
    PumpedWait(50, 100);
    EndProcessingNotice(F.LabelProcessing, F.LabelProcessingStatus, F.Rectangle_Backdrop, TempColor1, TempColor2);
    PlayBackdropShown = false;
}

void tTitlePlay::PreparePlayScreen(int TI)
{
    if (IsCoverRow(Row)) {
        if (DVDCovers.Box)
            DVDCovers.Box->SetOpacity(0);
        Views().LoadFanArt(QStringLiteral("ImageBackground"), TI);
        Views().UpdateGlowEffect();
    } else if (Row == RowFanArt || Row == RowFanArtZoom) {
        auto* fanArt = F.Find<ui::TImage>(QStringLiteral("ImageFanArtBackground"));
        const QImage picture = fanArt ? fanArt->Bitmap() : QImage();
        for (ui::TLabel* l : {F.LabelProcessing, F.LabelProcessingStatus}) {
            if (!l)
                continue;
            const double dy = l == F.LabelProcessing ? 10 : -10;
            const QRgb c = CalcCompColor(picture, l->X() - 10, l->Y() + dy, l->Width() + 20, l->Height() + 20);
            l->SetFontColor(IsLightColor(c) ? QColor(Qt::black) : QColor(Qt::white));
            if (auto* glow = F.Find<ui::TGlowEffect>(l->Name() + QStringLiteral("_GlowEffect")))
                glow->SetGlowColor(QColor::fromRgba(c));
        }
    } else if (Row == RowActorCrewDetail) {
        for (const QPointer<ui::TImage>& c : ActorCrewCovers)
            if (c)
                c->SetOpacity(0.1);
    }
}

bool tTitlePlay::LaunchPlayer(const QString& lf, tPlayers Player, const tPlayerCommand& Command, tDiscTypes DiscType,
    tContainers Container, const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum,
    bool RateChanged)
{
    const int level = int(Settings.GUIVerboseLevel);
    const QString PlayerCommand = Command.Text();
    const tLaunch launch = LaunchFor(Player, Command, DiscType, Container, Location, MPLS, TitNum, ChpNum);
    // The report of a player that cannot start or ends without playing: the program and its command.
    const QString program = launch.Program.isEmpty() ? (Player == W10MTV ? QStringLiteral("xdg-open") : PlayerProgram(Player))
                                                     : launch.Program;
    const QString report = UnableToRunText(program.isEmpty() ? GetEnumName(Player) : program, LaunchCommandText(launch, PlayerCommand));
    bool started = false;
    QString reason;
    if (Player == W10MTV) {
        if (F.LabelProcessing && level >= 1 && level <= 3) {
            F.LabelProcessing->SetText(LaunchingText(launch, W10MTV, Translation->fLaunching));
            F.LabelProcessing->SetVisible(true);
            F.LabelProcessing->BringToFront();
        }
        if (F.LabelProcessingStatus)
            F.LabelProcessingStatus->SetVisible(false);
        Pump();
        if (F.TimerSlideShow)
            F.TimerSlideShow->SetEnabled(false);
        PlayLog(lf, QLatin1Char('[') + Now() + QStringLiteral("] Launching Movies & TV"));
        started = StartLaunch(launch, report, reason);
        PlayLog(lf, LaunchLogLine(launch, Player));
        started = started && PlayerStillOn(100, 10, reason) && MusicFade(reason);
    } else {
        const QString text = LaunchingText(launch, Player, Translation->fLaunching);
        if (F.LabelProcessing)
            F.LabelProcessing->SetText(text);
        PlayLog(lf, QLatin1Char('[') + Now() + QStringLiteral("] ") + text);
        if (F.LabelProcessing && level >= 1 && level <= 3) {
            F.LabelProcessing->SetVisible(true);
            F.LabelProcessing->BringToFront();
        }
        if (F.LabelProcessingStatus) {
            if (level >= 2 && level <= 3) {
                F.LabelProcessingStatus->SetVisible(true);
                F.LabelProcessingStatus->BringToFront();
            }
            F.LabelProcessingStatus->SetText(level == 3 ? QStringLiteral("\n") + PlayerCommand : QString());
        }
        PumpedWait(100, 10);
        if (F.TimerSlideShow)
            F.TimerSlideShow->SetEnabled(false);
        started = StartLaunch(launch, report, reason);
        PlayLog(lf, LaunchLogLine(launch, Player));
        // A player that ends without playing while the play waits for it is reported at once:
        // no music fade, no scene, no break.
        started = started && PlayerStillOn(100, 10, reason) && MusicFade(reason);
        if (started) {
            const int scene = SceneNumber(Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart, QStringLiteral("PlayClick"));
            if (scene > 0) {
                PlayLog(lf, QLatin1Char('[') + Now() + QStringLiteral("] Triggering Mi Casa Verde Scene ") + QString::number(scene) + QStringLiteral(" on Movie Playback Start"));
                const bool ok = Playback().EventHandler_MiCasaVerde(QString::number(scene));
                const QString host = Settings.EventHandlers.MiCasaVerde.ControllerIPName;
                PlayLog(lf, ok ? QStringLiteral("              * Scene Command Sent Successfully to ") + host : QStringLiteral("              * Invalid response from ") + host);
            }
            if (Player == JRiver && launch.Kind == tLaunchKind::Player && Settings.JRMCver > 30)
                SystemControl().StartProgram(launch.Program, {QStringLiteral("/MCC"), QStringLiteral("10078,1")}, false);
        }
    }
    if (started) {
        BreakStarted = Clock().Now();
        TakingABreak = true;
        // A short clip may have played through already: the screen is ours again.
        if (ReturnsWhenEnded(launch) && !SystemControl().PlayerRunning())
            F.PlayerEnded();
        return true;
    }
    // Nothing could start, or it ended without playing: reported with the reason, and no break
    // follows.
    ReportPlayerFailure(lf, reason);
    if (RateChanged)
        RestoreDefaultRate(lf);
    return false;
}

bool tTitlePlay::PlayMovieTrailer(const QString& URL)
{
    try {
        const tBreakOrigin origin = CurrentBreakOrigin(TitleIndex);
        // A web address as it is, a file in its local form; MPC-BE when installed, else mpv,
        // VLC or the desktop's opener.
        const QString target = URL.contains(QStringLiteral("://")) ? URL : MapPath(URL);
        tLaunchInputs in;
        in.Player = MPCBE;
        in.PlayerProgram = PlayerProgram(MPCBE);
        in.PlayerArgs = {target, QStringLiteral("/fullscreen"), QStringLiteral("/play"), QStringLiteral("/close")};
        in.Installed = ProgramInstalled;
        in.MpvProgram = InstalledMpv();
        in.MpvArgs = MpvStartArguments() + MpvTrailerArguments(URL);
        in.VLCProgram = InstalledVLC(PlayerProgram(VLC));
        in.VLCArgs = VLCArguments({QStringLiteral("--fullscreen"), QStringLiteral("--play-and-exit"), target});
        in.DefaultHandler = InstalledOpener();
        in.MediaPath = target;
        const tLaunch launch = ResolveLaunch(in);
        const QString report = UnableToRunText(launch.Program.isEmpty() ? QStringLiteral("MPC-BE") : launch.Program,
            launch.Kind == tLaunchKind::Player || launch.Kind == tLaunchKind::Nothing
                ? QStringLiteral(" \"") + URL + QStringLiteral("\" /fullscreen /play /close")
                : LaunchCommandText(launch, QString()));
        QString reason;
        if (!StartLaunch(launch, report, reason) || !PlayerStillOn(100, 10, reason)) {
            ReportPlayerFailure(QString(), reason);
            return false;
        }
        // the music fades when it plays (no wait otherwise)
        FadeOutMusic([] {
            QString ignored;
            PlayerStillOn(400, 10, ignored);
        });
        if (!(reason = SystemControl().PlayerFailure()).isEmpty()) {
            ReportPlayerFailure(QString(), reason);
            return false;
        }
        BreakStarted = Clock().Now();
        TakingABreak = true;
        if (ReturnsWhenEnded(launch) && !SystemControl().PlayerRunning())
            F.PlayerEnded();
        ProcessBreakReturn(QString(), origin);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("PlayMovieTrailer"), e));
    }
    return false;
}

tTitlePlay::tBreakOrigin tTitlePlay::CurrentBreakOrigin(int PlayedTitle)
{
    tBreakOrigin o;
    o.Row = Row;
    o.FAPanel = FAPanel;
    o.FARow = FARow;
    o.FACol = FACol;
    o.TitleIndex = PlayedTitle;
    o.SeasonIndex = SeasonIndex;
    o.EpisodeIndex = EpisodeIndex;
    return o;
}

void tTitlePlay::ProcessBreakReturn(const QString& LogFile)
{
    const bool detailGrid = Row == RowActorCrewDetail || Row == RowSeriesDetail || Row == RowBoxSetDetail;
    ProcessBreakReturn(LogFile, CurrentBreakOrigin(detailGrid ? ActorCrewTitles.value(ACIndex, -1) : TitleIndex));
}

void tTitlePlay::ProcessBreakReturn(const QString& LogFile, const tBreakOrigin& Origin)
{
    const auto log = [&](const QString& text) {
        if (Settings.Debug && !LogFile.isEmpty())
            AppendString(LogFile, QLatin1Char('[') + Now() + text);
    };
    try {
        // The title that was asked to play, by its id: the cursor may have moved since the play
        // began (keys while the player started, a play started from the phone app), and a sync
        // may re-sort the library.
        const tRowTypes playedRow = Origin.Row;
        const int playedFAPanel = Origin.FAPanel, playedFARow = Origin.FARow, playedFACol = Origin.FACol;
        const int playedSeason = Origin.SeasonIndex, playedEpisode = Origin.EpisodeIndex;
        const int playedIndex = Origin.TitleIndex;
        const QString playedId = playedIndex >= 0 && playedIndex < MovieDB.Title.size() ? MovieDB.Title[playedIndex].ID : QString();
        while (TakingABreak && !Closing) {
            SleepMs(100);
            Pump();
        }
        // The player this play started ended without playing anything: reported with its
        // reason, and no watch event follows.
        const QString failure = PlayerReport.isEmpty() || Closing ? QString() : SystemControl().PlayerFailure();
        if (failure.isEmpty())
            log(BreakReturnFocusLine());
        else
            ReportPlayerFailure(LogFile, failure);
        const int scene = SceneNumber(Settings.EventHandlers.MiCasaVerde.MoviePlaybackStop, QStringLiteral("ProcessBreakReturn"));
        if (scene > 0) {
            log(BreakReturnStopSceneLine());
            Playback().EventHandler_MiCasaVerde(QString::number(scene));
        }
        int played = playedIndex;
        if (!playedId.isEmpty() && (played >= MovieDB.Title.size() || MovieDB.Title[played].ID != playedId)) {
            played = -1;
            for (int i = 0; i < MovieDB.Title.size() && played < 0; ++i)
                if (MovieDB.Title[i].ID == playedId)
                    played = i;
        }
        if (!failure.isEmpty()) {
            // nothing was played: nothing to record
        } else if (!playedId.isEmpty() && played < 0)
            log(QStringLiteral("]      The played title left the library meanwhile: nothing recorded"));
        else if (!Closing) {
            const qint64 secs = qMax<qint64>(0, BreakStarted.secsTo(Clock().Now()));
            tBreakReturnInput in;
            in.Minutes = int(secs / 60);
            in.Seconds = secs;
            in.Row = playedRow;
            in.FAPanel = playedFAPanel;
            in.FARow = playedFARow;
            in.FACol = playedFACol;
            in.TitleIndex = played;
            in.ActorCrewTitles = {played};
            in.ACIndex = 0;
            in.ItemIndex = ItemIndex;
            in.RowCount = RowCount;
            in.SeasonIndex = playedSeason;
            in.EpisodeIndex = playedEpisode;
            in.UseQHB = UseQHB;
            in.Titles = &MovieDB.Title;
            in.WatchedStatus = [](int t, int s, int e) { return GetWatchedStatus(t, s, e, -1, false, false); };
            const tBreakReturnDecision d = DecideBreakReturn(in, Settings);
            for (const QString& line : d.LogLines)
                if (!line.contains(QStringLiteral("Autoplaying Next Episode")))
                    log(line);
            if (d.Trailer) {
                F.MouseClickResetsScreensavers();
                if (ui::TControl* saver = F.FindControl(QStringLiteral("ImageScreenSaver1")))
                    saver->SetVisible(false);
            } else {
                if (d.Account == tBreakAccount::Toggle)
                    Views().ToggleWatchedStatus2(d.TitleIndex, d.Duration, -1, d.Season, d.Episode);
                else if (d.Account == tBreakAccount::Record)
                    Views().RecordWatchEvent(d.TitleIndex, d.Duration, -1, d.Season, d.Episode);
                // the selected cell shows the played title only while the cursor is still on it
                if (d.Repaint == tBreakRepaint::Cover && TitleIndex == d.TitleIndex)
                    Views().CreateDVDCover(d.CoverCell, d.TitleIndex, false, false);
                else if (d.Repaint == tBreakRepaint::ActorCrewDetail)
                    Views().ShowActorCrewDetail();
                else if (d.Repaint == tBreakRepaint::TVSeason)
                    Views().ShowTVSeason();
                Pump();
                if (d.Autoplay) {
                    EpisodeIndex = d.NextEpisodeIndex;
                    Views().ShowTVSeason();
                    for (const QString& line : d.LogLines)
                        if (line.contains(QStringLiteral("Autoplaying Next Episode")))
                            log(line);
                    Pump();
                    SleepMs(100);
                    F.FormKey_EnterOK();
                }
            }
        }
        if (F.TimerSlideShow) {
            F.TimerSlideShow->SetEnabled(false);
            if (Settings.ScreenSaver) {
                F.TimerSlideShow->SetInterval(Settings.ScreenSaverDelay * 1000);
                F.TimerSlideShow->SetEnabled(true);
            }
        }
        RestoreDefaultRate(LogFile);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ProcessBreakReturn"), e));
        try {
            RestoreDefaultRate(LogFile);
        } catch (const std::exception&) {
        }
    }
}
