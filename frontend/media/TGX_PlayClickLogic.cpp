/*
 * Works out how a title is played without starting anything: which player, what the picker shows
 * and how large it is, which program runs with which arguments, and the texts for status, log and
 * errors. The functions keep no changing state and work from their parameters. ResolveLaunch comes
 * first in a launch, and its tLaunch is what LaunchLogLine, LaunchingText and LaunchCommandText
 * describe. After the player ends, PlayerFailureReason judges the output that ReadPlayerOutput has
 * sorted.
 */
#include "frontend/media/TGX_PlayClickLogic.h"

#include "shared/TGX_Enum.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsBlurayKind(tDiscTypes d) { return d == dt4KUltraHD || d == dtBluray; }

// In Qt labels a single & marks a shortcut key, so "Salt & Pepper" must become "Salt && Pepper" to
// show as written.
QString Doubled(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

// The first match wins, and the tests lean on the order of the tContainers values: ctMP4 to
// ctTVSeries are encoded media, those below ctMP4 go by disc type. The episode tests must stay
// ahead of the plain disc-type tests, or episodes would get the player for whole discs.
tPlayers ChoosePlayer(const tSettings& S, tContainers Container, bool Episode, bool ISOEpisode, tDiscTypes DiscType)
{
    if (Container >= ctMP4 && Container <= ctTVSeries)
        return S.Player4EncMedia;
    if (Container == ctBRFolder && Episode)
        return S.Player4BluRayEpisodes;
    if (Container == ctDVDFolder && Episode)
        return S.Player4DVDEpisodes;
    // No container test is needed: the two address functions below set ISOEpisode only for ctISO.
    if (ISOEpisode && IsBlurayKind(DiscType))
        return S.Player4BluRayEpisodes;
    if (ISOEpisode && DiscType == dtDVD)
        return S.Player4DVDEpisodes;
    // Catches an episode on an image for which no address was found, so that ISOEpisode is false.
    if (Container == ctISO && Episode && IsBlurayKind(DiscType))
        return S.Player4BluRayEpisodes;
    if (Container == ctISO && Episode && DiscType == dtDVD)
        return S.Player4DVDEpisodes;
    if (Container < ctMP4 && DiscType == dt4KUltraHD)
        return S.Player4UHD;
    if (Container < ctMP4 && DiscType == dtBluray)
        return S.Player4BluRays;
    if (Container < ctMP4 && DiscType == dtDVD)
        return S.Player4DVDs;
    return PDVD;
}

QString PlayClickLogFileName(const QString& ProgramDir, const QDateTime& Now)
{
    // MM is the month and mm the minute. Two plays within the same minute get the same name, and
    // ProgramDir must end with a slash.
    return ProgramDir + QStringLiteral("Logs/DebugLog_PlayClick_") + Now.toString(QStringLiteral("yyyy-MM-dd_HHmm")) +
        QStringLiteral(".txt");
}

QString LaunchingText(tPlayers Player, const QString& Launching)
{
    switch (Player) {
    case MPCHC:
    case MPCBE: return Launching + QStringLiteral(" 'Media Player Classic'");
    case DVDFab: return Launching + QStringLiteral(" 'DVDFab Player'");
    case VLC: return Launching + QStringLiteral(" 'VideoLAN / VLC Media Player'");
    case JRiver: return Launching + QStringLiteral(" 'JRiver'");
    case PotPlayer: return Launching + QStringLiteral(" 'PotPlayer'");
    case TMT: return Launching + QStringLiteral(" 'TotalMedia Theatre'");
    case PDVD: return Launching + QStringLiteral(" 'PowerDVD'");
    case W10MTV: return Launching + QStringLiteral(" 'Movies && TV'");
    }
    return Launching;
}

// A Blu-ray folder is addressed by playlist, a DVD or HD DVD folder by title and chapter. For an
// image the title's disc type decides, and ISOEpisode is set only when the episode really has a
// playlist or title number. Other cases return an empty address.
tEpisodeAddress PickerEpisodeAddress(const tEpisode& E, tContainers Container, tDiscTypes TitleDiscType)
{
    tEpisodeAddress a;
    if (Container == ctBRFolder) {
        a.MPLS = E.MPLS;
    } else if (Container == ctHDDVDFolder || Container == ctDVDFolder) {
        a.TitNum = E.TitNum;
        a.ChpNum = E.ChpNum;
    } else if (Container == ctISO && TitleDiscType == dtBluray) {
        a.MPLS = E.MPLS;
        a.ISOEpisode = !a.MPLS.isEmpty();
    } else if (Container == ctISO && TitleDiscType == dtDVD) {
        a.TitNum = E.TitNum;
        a.ChpNum = E.ChpNum;
        a.ISOEpisode = !a.TitNum.isEmpty();
    }
    return a;
}

// Unlike in PickerEpisodeAddress, a filled MPLS is enough to treat an image as Blu-ray, whatever
// disc type the title has; Bluray tells the caller so. An image episode without a playlist goes on
// to the DVD test.
tEpisodeAddress SeasonEpisodeAddress(const tEpisode& E, tContainers Container, tDiscTypes TitleDiscType)
{
    tEpisodeAddress a;
    if (Container == ctBRFolder) {
        a.MPLS = E.MPLS;
    } else if (Container == ctHDDVDFolder || Container == ctDVDFolder) {
        a.TitNum = E.TitNum;
        a.ChpNum = E.ChpNum;
    } else if (Container == ctISO && !E.MPLS.isEmpty()) {
        a.Bluray = true;
        a.MPLS = E.MPLS;
        a.ISOEpisode = true;
    } else if (Container == ctISO && TitleDiscType == dtDVD) {
        a.TitNum = E.TitNum;
        a.ChpNum = E.ChpNum;
        a.ISOEpisode = !a.TitNum.isEmpty();
    }
    return a;
}

// A negative Season means that none is chosen yet. Without Episode the season does not matter.
tPickerMode PickerModeOf(int Season, bool Episode)
{
    if (!Episode)
        return tPickerMode::Discs;
    return Season < 0 ? tPickerMode::Seasons : tPickerMode::Episodes;
}

tPickerLines PickerLines(const tTitle& T, int Season, bool Episode, const tTranslations& Tr)
{
    tPickerLines p;
    switch (PickerModeOf(Season, Episode)) {
    case tPickerMode::Seasons:
        p.Header = Tr.fSelectSeason;
        for (int s = 0; s < T.Season.size(); ++s) {
            const tSeason& sea = T.Season.at(s);
            // Seasons without episodes get no line, so line numbers and season indexes drift
            // apart: seasons with 3, 0 and 5 episodes give two lines, and Seasons holds 0 and 2.
            // SeasonOfPickerLine must skip the same ones.
            if (sea.Episodes.isEmpty())
                continue;
            p.Lines << Tr.fSeason + QLatin1Char(' ') + QString::number(sea.SeaNum) + QStringLiteral("   (") +
                    QString::number(sea.Episodes.size()) + QLatin1Char(' ') + Tr.fEpisodes + QLatin1Char(')');
            p.Seasons << s;
        }
        break;
    case tPickerMode::Episodes:
        p.Header = Tr.fSelectEpisodeToPlay;
        // A season past the end leaves the list empty. Season cannot be negative here, as
        // PickerModeOf would have chosen Seasons.
        if (Season < T.Season.size())
            for (const tEpisode& e : T.Season.at(Season).Episodes)
                p.Lines << Doubled(e.Name) + QStringLiteral("   (") + e.Runtime + QLatin1Char(')');
        break;
    case tPickerMode::Discs:
        p.Header = Tr.fSelectDiscToPlay;
        for (const tDiscInfo& d : T.DiscInfo) {
            QString line = d.Name;
            const bool sideB = d.Side == dsB;
            // An entry of this kind shows its bare name, without side or container.
            if (d.Container == ctTVSeries) {
            } else if (d.Container == ctUnknown) {
                if (sideB)
                    line += QStringLiteral(" (Side B)");
            } else if (sideB) {
                line += QStringLiteral(" (Side B/") + ContName(d.Container) + QLatin1Char(')');
            } else {
                line += QStringLiteral(" (") + ContName(d.Container) + QLatin1Char(')');
            }
            // Compares the finished line, so it only matches when no suffix was added above.
            if (line == QLatin1String(" * View Episodes * ") && Tr.fViewEpisodes != QLatin1String("View Episodes"))
                line = QStringLiteral(" * ") + Tr.fViewEpisodes + QStringLiteral(" * ");
            p.Lines << line;
        }
        break;
    }
    return p;
}

int SeasonOfPickerLine(const tTitle& T, int Line)
{
    if (Line < 0)
        return -1;
    int n = 0;
    for (int s = 0; s < T.Season.size(); ++s) {
        if (T.Season.at(s).Episodes.isEmpty())
            continue;
        if (n == Line)
            return s;
        ++n;
    }
    return -1;
}

int PickerMinWidth(tPickerMode Mode, const QStringList& Lines, const std::function<int(const QString&)>& Width)
{
    int min = 400;
    for (const QString& l : Lines) {
        switch (Mode) {
        case tPickerMode::Seasons: {
            const int w = Width(l);
            if (w > min)
                min = w + 50;
            break;
        }
        case tPickerMode::Episodes:
            // Episode lines are estimated at 16 per character instead of measured, so 30
            // characters give 480, while 25 give 400 and change nothing.
            if (l.size() * 16 > min)
                min = int(l.size()) * 16;
            break;
        case tPickerMode::Discs: {
            const int w = Width(l);
            if (w > min)
                min = w;
            break;
        }
        }
    }
    return min;
}

// The background and clip grow with the visible lines only, the strip with all of them;
// PickerStripTop moves the strip behind the clip. For 3 lines, if all are visible, and a MinWidth
// of 400, the background is 307 high and 450 wide, starts at x 735 and has Cancel at 240.
tPickerGeometry PickerGeometry(int Lines, int MinWidth)
{
    tPickerGeometry g;
    g.VisibleLines = qMin(Lines, kPickerMaxVisibleLines);
    g.BackgroundHeight = g.VisibleLines * 50 + 157;
    g.BackgroundWidth = MinWidth + 50;
    // Centres the picker on a layout 1920 wide.
    g.BackgroundX = (1920 - g.BackgroundWidth) / 2;
    g.CancelTop = g.BackgroundHeight - 67;
    g.ClipHeight = g.VisibleLines * 50;
    g.ClipWidth = MinWidth + 40;
    g.StripHeight = Lines * 50;
    g.StripWidth = MinWidth + 40;
    return g;
}

// Cancel comes right after the last line, so with 5 lines (0 to 4) index 5 highlights it.
bool PickerCancelHighlighted(int DiscIndex, int Lines) { return DiscIndex >= Lines; }

int PickerStripTop(int DiscIndex, int Lines)
{
    if (DiscIndex < kPickerMaxVisibleLines)
        return 0;
    // Cancel has no row in the strip, so the strip stays where the last line put it.
    const int q = PickerCancelHighlighted(DiscIndex, Lines) ? Lines - 1 : DiscIndex;
    // Brings row q to 650 below the clip's top: row 15 lies at 750 in the strip, which therefore
    // moves to -100.
    return 650 - q * 50;
}

int PickerLineNumber(const QString& ControlName)
{
    // Only the part after the first underscore counts: "Line_3" and "Line_3_x" both give 3. A name
    // without an underscore or number gives -1.
    const QStringList parts = ControlName.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return -1;
    bool ok = false;
    const int n = parts.at(1).toInt(&ok);
    return ok ? n : -1;
}

QString UnknownContainerText()
{
    return QStringList{QStringLiteral("[ERROR] Cannot play media of unknown Container type"), QString(),
        QStringLiteral("To troubleshoot this error:"), QStringLiteral("1) Enable 'Debug Logging'"),
        QStringLiteral("2) Play this Title again"), QStringLiteral("3) Review 'Logs\\DebugLog_PlayClick*.txt' files"),
        QStringLiteral("4) Remember to turn Debug Logging back off")}
        .join(QStringLiteral("\r\n"));
}

QString InvalidFilePathText(const QString& Location, bool UseQHB)
{
    QStringList l{QStringLiteral("[ERROR] Invalid File Path:"), QString(), Location, QString()};
    if (UseQHB)
        l << QStringLiteral("Please check the configured file path in My Movies Collection Management.");
    else
        l << QStringLiteral("Please ensure storage media is online.") << QString()
          << QStringLiteral("A Full Sync may help resolve this issue.");
    return l.join(QStringLiteral("\r\n"));
}

// Tries the chosen player, then mpv, then VLC, then the desktop's default program, and takes the
// first one available. If there is none, Program and Args are not filled in and Kind keeps its
// initial value.
tLaunch ResolveLaunch(const tLaunchInputs& In)
{
    // Without an Installed check, any non-empty path counts as installed.
    const auto installed = [&](const QString& p) { return !p.isEmpty() && (!In.Installed || In.Installed(p)); };
    tLaunch l;
    // W10MTV does not count as installed even with a program path, so it goes straight to the
    // fallbacks.
    const bool playerInstalled = In.Player != W10MTV && installed(In.PlayerProgram);
    if (playerInstalled && !In.PlayerRefuses) {
        l.Kind = tLaunchKind::Player;
        l.Program = In.PlayerProgram;
        l.Args = In.PlayerArgs;
        return l;
    }
    // Reached with playerInstalled true only when the player refuses, so the flag separates "there
    // but will not run" from "not there". LaunchLogLine words its reason by it.
    l.PlayerRefused = playerInstalled;
    if (installed(In.MpvProgram)) {
        l.Kind = tLaunchKind::MpvFallback;
        l.Program = In.MpvProgram;
        l.Args = In.MpvArgs;
    } else if (installed(In.VLCProgram)) {
        l.Kind = tLaunchKind::VLCFallback;
        l.Program = In.VLCProgram;
        l.Args = In.VLCArgs;
    } else if (installed(In.DefaultHandler) && !In.MediaPath.isEmpty()) {
        l.Kind = tLaunchKind::DefaultHandler;
        l.Program = In.DefaultHandler;
        l.Args = QStringList{In.MediaPath};
    }
    return l;
}

QString LaunchLogLine(const tLaunch& L, tPlayers Player)
{
    const QString name = GetEnumName(Player);
    const QString why = L.PlayerRefused ? QStringLiteral(" does not run as this user") : QStringLiteral(" is not installed");
    switch (L.Kind) {
    case tLaunchKind::Player: return QStringLiteral("              * Started ") + name + QStringLiteral(": ") + L.Program;
    case tLaunchKind::MpvFallback:
        // W10MTV has no program to miss, so its line only says what was started, without a reason.
        return QStringLiteral("              * ") + (Player == W10MTV ? QStringLiteral("Started mpv: ") : name + why + QStringLiteral(", started mpv instead: ")) + L.Program;
    case tLaunchKind::VLCFallback:
        return QStringLiteral("              * ") + (Player == W10MTV ? QStringLiteral("Started VLC: ") : name + why + QStringLiteral(", started VLC instead: ")) + L.Program;
    case tLaunchKind::DefaultHandler:
        return QStringLiteral("              * ") + (Player == W10MTV ? QStringLiteral("Handed the file to the desktop's default program: ") : name + why + QStringLiteral(", handed the file to the desktop's default program: ")) + L.Program;
    case tLaunchKind::Nothing: break;
    }
    // Here W10MTV is given a reason like the others.
    return QStringLiteral("              * [ERROR] No program can play this title: ") + name + why;
}

QString UnableToRunText(const QString& Program, const QString& Command)
{
    // No blank is added, since Command has to bring its own, as the text of LaunchCommandText
    // does.
    return QStringLiteral("Unable to run ") + Program + Command;
}

// Names the program that really starts, not the one chosen in the settings. When nothing can
// start, the chosen player's name is still shown.
QString LaunchingText(const tLaunch& L, tPlayers Player, const QString& Launching)
{
    switch (L.Kind) {
    case tLaunchKind::Player:
    case tLaunchKind::Nothing: break;
    case tLaunchKind::MpvFallback: return Launching + QStringLiteral(" 'mpv'");
    case tLaunchKind::VLCFallback: return LaunchingText(VLC, Launching);
    case tLaunchKind::DefaultHandler:
        // Shows the file name alone: /usr/bin/xdg-open becomes 'xdg-open'.
        return Launching + QStringLiteral(" '") + Doubled(QFileInfo(L.Program).fileName()) + QLatin1Char('\'');
    }
    return LaunchingText(Player, Launching);
}

QString LaunchCommandText(const tLaunch& L, const QString& PlayerCommand)
{
    // The player's ready-made text is used as it is, with a leading blank added if it lacks one.
    // Fallbacks have no such text, so theirs is put together from the arguments.
    if (L.Kind == tLaunchKind::Player || L.Kind == tLaunchKind::Nothing)
        return PlayerCommand.startsWith(QLatin1Char(' ')) ? PlayerCommand : QLatin1Char(' ') + PlayerCommand;
    QString text;
    for (const QString& a : L.Args) {
        // mpv's control socket is this program's own business
        if (a.startsWith(QLatin1String("--input-ipc-server=")))
            continue;
        // The quotes only help the reader see where an argument with blanks ends; quotes inside it
        // are not escaped.
        text += QLatin1Char(' ') + (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    }
    return text;
}

namespace {

// A line about the machine's sound output (no device, no sound server): never the reason a
// video did not play.
bool AboutSoundDevice(const QString& line)
{
    // Built once, at the first call. The word boundaries keep a title like "Blackjack" from
    // passing for the JACK sound server.
    static const QRegularExpression sound(QStringLiteral(
                                              "audio (output|device|driver)|no sound|pulseaudio|pulse audio|\\balsa\\b|\\bjack\\b|pipewire|pw\\.conf|snd_pcm|"
                                              "^\\[ao(/|\\])|\\baudio output\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return sound.match(line).hasMatch();
}

// What a player wrote, sorted: the lines that say an error (other than the sound device's),
// whether the sound device was complained of, and its first line.
struct tPlayerOutput
{
    bool MpvLog = false;
    bool Played = false; // mpv's log holds a playback position
    QStringList Errors;
    QStringList StreamErrors; // mpv's generic "could not open" lines that follow the real reason
    bool Sound = false;
    QString First;
};

tPlayerOutput ReadPlayerOutput(const QByteArray& Output)
{
    // mpv's log: "[   0.035][e][file] Cannot open file ..."
    static const QRegularExpression mpvLine(QStringLiteral("^\\[\\s*[0-9.]+\\]\\[([a-z])\\]\\[([^\\]]+)\\] (.*)$"));
    // Strips a leading hexadecimal number in brackets, such as "[00005581] ", which would only
    // clutter the message.
    static const QRegularExpression tag(QStringLiteral("^\\[[0-9A-Fa-fx]+\\]\\s*"));
    tPlayerOutput o;
    for (const QString& raw : QString::fromUtf8(Output).split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        const QRegularExpressionMatch m = mpvLine.match(line);
        if (m.hasMatch()) {
            // One matching line is enough to treat the output as mpv's, even if its level is
            // skipped below. PlayerFailureReason needs this for exit code 0.
            o.MpvLog = true;
            const QString level = m.captured(1), module = m.captured(2), text = m.captured(3).trimmed();
            // the first frame (or sound) came out at a position of the media
            if (module == QLatin1String("cplayer") && text.startsWith(QLatin1String("playback restart complete @")))
                o.Played = true;
            // Only errors (e) and fatal messages (f) can be a reason. The playback test must stay
            // above this, or a line of another level could not set Played.
            if (level != QLatin1String("e") && level != QLatin1String("f"))
                continue;
            // the video outputs it tries one after the other while it looks for one that works
            if (module.startsWith(QLatin1String("vo/")))
                continue;
            if (module == QLatin1String("ao") || module.startsWith(QLatin1String("ao/")) || AboutSoundDevice(text)) {
                // Noted apart, so that a machine without sound is not taken for a failed video.
                o.Sound = true;
                continue;
            }
            (module == QLatin1String("stream") ? o.StreamErrors : o.Errors).append(text);
            continue;
        }
        line.remove(tag);
        if (line.isEmpty())
            continue;
        if (AboutSoundDevice(line)) {
            o.Sound = true;
            continue;
        }
        // A fallback for players that do not write the word "error": their first line that is not
        // about sound.
        if (o.First.isEmpty())
            o.First = line;
        if (line.contains(QStringLiteral("error"), Qt::CaseInsensitive))
            o.Errors.append(line);
    }
    // The general stream lines count only when nothing more exact was said.
    if (o.Errors.isEmpty())
        o.Errors = o.StreamErrors;
    return o;
}

} // namespace

QString PlayerFailureReason(bool Crashed, int ExitCode, const QByteArray& Output)
{
    const tPlayerOutput o = ReadPlayerOutput(Output);
    // Once playback has begun, neither an error line, an exit code nor a crash counts as a failure
    // to play. An empty result means there is nothing to report.
    if (o.Played)
        return QString();
    // The last error is taken rather than the first; without one, the first line has to do.
    const QString said = !o.Errors.isEmpty() ? o.Errors.last() : o.First;
    if (Crashed)
        return said.isEmpty() ? QStringLiteral("The program crashed.") : said + QStringLiteral(" (the program crashed)");
    // With exit code 0, errors in an mpv log are ignored, while another player's last error line
    // is still reported.
    if (ExitCode == 0)
        return o.MpvLog || o.Errors.isEmpty() ? QString() : o.Errors.last();
    // It complained of the sound device alone: it played, without sound.
    if (o.Errors.isEmpty() && o.Sound)
        return QString();
    // With exit code 2, "Cannot open file" becomes "Cannot open file (exit code 2)"; a player that
    // said nothing gives "Exit code 2".
    return said.isEmpty() ? QStringLiteral("Exit code ") + QString::number(ExitCode)
                          : said + QStringLiteral(" (exit code ") + QString::number(ExitCode) + QLatin1Char(')');
}

QString NoPlayerInstalledText()
{
    return QStringLiteral("No video player that runs here is installed: install the package mpv (sudo apt-get install mpv).");
}
