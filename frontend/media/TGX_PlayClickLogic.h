#pragma once
// What one play of a title decides before anything is shown or started: the player by media
// kind, the episode's address inside its disc, the lines and size of the disc, season and
// episode picker, the texts of the play's notices, and which program actually runs on this
// desktop for the chosen player.
#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The player setting that plays this media: the first of the eleven rules that matches.
// Episode: an episode (not a whole disc) is played.
tPlayers ChoosePlayer(const tSettings& S, tContainers Container, bool Episode, bool ISOEpisode, tDiscTypes DiscType);

// "Logs/DebugLog_PlayClick_yyyy-mm-dd_hhnn.txt" under the program folder.
QString PlayClickLogFileName(const QString& ProgramDir, const QDateTime& Now);

// The status line while Player starts: Launching + " 'PowerDVD'" and the like.
QString LaunchingText(tPlayers Player, const QString& Launching);

// Where an episode lies inside its disc.
struct tEpisodeAddress
{
    QString MPLS, TitNum, ChpNum;
    bool ISOEpisode = false;
    bool Bluray = false; // the disc type becomes dtBluray whatever the title says
};
// An episode chosen in the picker of a series disc: ISO episodes by the title's disc type.
tEpisodeAddress PickerEpisodeAddress(const tEpisode& E, tContainers Container, tDiscTypes TitleDiscType);
// An episode of the season screen: ISO episodes by the episode's playlist number.
tEpisodeAddress SeasonEpisodeAddress(const tEpisode& E, tContainers Container, tDiscTypes TitleDiscType);

// The picker's three lists.
enum class tPickerMode {
    Discs,
    Seasons,
    Episodes
};
tPickerMode PickerModeOf(int Season, bool Episode);
struct tPickerLines
{
    QString Header;
    QStringList Lines;
    QList<int> Seasons; // season lists: the season index each line stands for
};
// The lines of the picker for a title (an empty list for a season index past the end).
tPickerLines PickerLines(const tTitle& T, int Season, bool Episode, const tTranslations& Tr);
// The season a line of the season list stands for (-1 when there is no such line).
int SeasonOfPickerLine(const tTitle& T, int Line);
// The minimum width after the lines: Width gives a line's drawn width.
int PickerMinWidth(tPickerMode Mode, const QStringList& Lines, const std::function<int(const QString&)>& Width);

struct tPickerGeometry
{
    int VisibleLines = 0;
    int BackgroundX = 0, BackgroundWidth = 0, BackgroundHeight = 0;
    int CancelTop = 0;
    int ClipWidth = 0, ClipHeight = 0;
    int StripWidth = 0, StripHeight = 0;
};
inline constexpr int kPickerMaxVisibleLines = 14;
tPickerGeometry PickerGeometry(int Lines, int MinWidth);
// The strip's top for the highlighted line (DiscIndex equal to Lines: Cancel).
int PickerStripTop(int DiscIndex, int Lines);
// The highlighted line (-1: none), Cancel highlighted.
bool PickerCancelHighlighted(int DiscIndex, int Lines);

// The number a line's control name ends in ("DiscLabel_3" gives 3); -1 when it is none.
int PickerLineNumber(const QString& ControlName);

// The dialog texts of a play that cannot go on (lines separated by CR LF).
QString UnknownContainerText();
QString InvalidFilePathText(const QString& Location, bool UseQHB);

// The program that actually runs for a chosen player on this desktop.
enum class tLaunchKind {
    Player,         // the configured player's program
    MpvFallback,    // the configured player is not installed (or cannot run here): mpv
    VLCFallback,    // neither it nor mpv: VLC
    DefaultHandler, // the desktop's default program for the file ("xdg-open")
    Nothing         // nothing can play it
};
struct tLaunchInputs
{
    tPlayers Player = PDVD;
    QString PlayerProgram;                                 // the configured player's program, local form (empty: not set)
    QStringList PlayerArgs;                                // its arguments for this media
    bool PlayerRefuses = false;                            // installed, but it refuses to run here (VLC as root)
    QString MpvProgram;                                    // mpv's program when installed, else empty
    QStringList MpvArgs;                                   // mpv's arguments for this media
    QString VLCProgram;                                    // VLC's program when installed and it runs here, else empty
    QStringList VLCArgs;                                   // VLC's arguments for this media
    QString DefaultHandler;                                // the desktop's opener when installed, else empty
    QString MediaPath;                                     // the location, local form
    std::function<bool(const QString& Program)> Installed; // the program file can run
};
struct tLaunch
{
    tLaunchKind Kind = tLaunchKind::Nothing;
    QString Program;
    QStringList Args;
    bool PlayerRefused = false; // the configured player is installed but refuses to run here
};
// The configured player when it is installed and runs here, else mpv, else VLC, else the
// desktop's opener; the store app (W10MTV) is never installed here.
tLaunch ResolveLaunch(const tLaunchInputs& In);
// The debug line that says which program ran (or that none could).
QString LaunchLogLine(const tLaunch& L, tPlayers Player);
// "Unable to run " + the player's program and command: the report of a player nothing can start.
QString UnableToRunText(const QString& Program, const QString& Command);
// The status line while a resolved launch starts: the program that actually runs (the
// configured player, mpv or VLC in its place, or the desktop's opener by its program name).
QString LaunchingText(const tLaunch& L, tPlayers Player, const QString& Launching);
// The command text of a resolved launch for the report that it could not run: the player's own
// command when the configured player runs, else the arguments that ran (quoted when they hold
// blanks, mpv's control socket left out), each after a blank.
QString LaunchCommandText(const tLaunch& L, const QString& PlayerCommand);
// Why a player or opener that ended did not play; empty when it played. Output is what it
// wrote: its error output, or mpv's own log. The reason is its last error line (a leading
// "[0x...] " tag taken off), else its first line, with the exit code when that is not 0. A
// player whose only complaint is the machine's missing sound device played the clip, whatever
// its exit code; mpv played when it ended 0 or its log holds a playback position, whatever it
// logged and however it ended.
QString PlayerFailureReason(bool Crashed, int ExitCode, const QByteArray& Output);
// What a play that found no player at all adds to its report: the package to install.
QString NoPlayerInstalledText();
