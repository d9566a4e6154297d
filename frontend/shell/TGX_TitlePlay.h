#pragma once
// Playing titles on the main form: a title of the library, one of its discs or an episode in
// an outside player (TGX_TitlePlay.cpp), the wake of an offline server before a play
// (TGX_TitlePlay_Wake.cpp), disc images on the virtual drive and discs put into a drive
// (TGX_TitlePlay_DiscDrive.cpp). A play draws on the form's status labels, backdrop and
// timers; one object serves one call.
#include "frontend/data/TGX_MainVars.h"
#include "shared/TGX_Types_Shared.h"

#include <QString>
#include <functional>

class QObject;
class TForm1;
struct tLaunch;
struct tPlayerCommand;

class tTitlePlay
{
public:
    explicit tTitlePlay(TForm1& Form)
        : F(Form)
    {
    }

    // Plays a title, one of its discs or an episode; returns once the user is back from the
    // player and the return has been handled, or at once when nothing was started.
    void PlayClick(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume);
    bool PlayMovieTrailer(const QString& URL);
    // Where a play was asked for: the screen, the fan-art cursor, the title and the episode
    // of the season screen. The watch event of the play belongs to them.
    struct tBreakOrigin
    {
        tRowTypes Row = RowA;
        int FAPanel = 0, FARow = 0, FACol = 0;
        int TitleIndex = -1;
        int SeasonIndex = -1, EpisodeIndex = -1;
    };
    // Waits for the user's return from a player, then settles the watched state of the title the
    // play was asked for (by default the one under the cursor now).
    void ProcessBreakReturn(const QString& LogFile);
    void ProcessBreakReturn(const QString& LogFile, const tBreakOrigin& Origin);

    // The check a play makes of its title's location; with WOL set the play is parked.
    bool ValidateDiscLocation(int TI, int D, tContainers& Container, QString& Location, const QString& LogFile, bool& WOL);
    // One tick of the form's Timer_WOLTimeout: the parked play resumes when the share answers.
    void Timer_WOLTimeoutTimer(QObject* Sender);

    // Disc images on the virtual drive and discs put into a drive.
    bool MountDisc(const QString& Location, const QString& LogFile);
    void GetVCDDrives();
    void PlayInsertedDisc(const QString& Drive);
    // At the program's end: the virtual drive is let go when so set.
    void UnmountVirtualDrive();

private:
    void RestorePlayScreen(quint32 TempColor1, quint32 TempColor2);
    void ShowOfflineNotice(const QString& DiscLoc, quint32 TempColor1, quint32 TempColor2);
    void PreparePlayScreen(int TitleIndex);
    // True when the player started and the break began.
    bool LaunchPlayer(const QString& LogFile, tPlayers Player, const tPlayerCommand& Command, tDiscTypes DiscType,
        tContainers Container, const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum,
        bool RateChanged);
    // The steps of PlayClick, over what the play has chosen so far.
    struct tPlayChoice;
    void ResumePlayAfterWake(tPlayChoice& C, const QString& LogFile);
    bool AwaitDiscPicker(int TitleIndex, int Season, bool Episodes);
    bool ChooseDiscInPicker(tPlayChoice& C, const QString& LogFile);
    void ChooseGivenEpisode(tPlayChoice& C, const QString& LogFile);
    void CheckPlayLocation(tPlayChoice& C, const QString& LogFile, quint32 TempColor1, quint32 TempColor2);
    bool StartPlayer(tPlayChoice& C, const QString& LogFile, bool& RateChanged);
    void Play(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume, int AskedTitleIndex);
    // The origin of a play of PlayedTitle asked for now.
    tBreakOrigin CurrentBreakOrigin(int PlayedTitle);
    void EndPlayScreen(tRowTypes PlayRow, quint32 TempColor1, quint32 TempColor2);

    // Starts a resolved launch, not waited for, followed until it ends; false with the reason
    // when nothing could start. Report: the heading of the report of a failure. Ended, when
    // given, is called as the player ends, with why it did not play (empty: it played).
    bool StartLaunch(const tLaunch& L, const QString& Report, QString& Reason, std::function<void(const QString&)> Ended = {});
    // The text of the box of a player that could not start or ended without playing: its
    // report, the reason, and where the desktop's opener stood in for a player (none is
    // installed), the package to install.
    static QString PlayerFailureText(const QString& Report, bool Opener, const QString& Reason);
    // That box for the player this play started, and its log line.
    void ReportPlayerFailure(const QString& LogFile, const QString& Reason);
    // N pauses of Ms milliseconds after a player started, the UI kept alive; false with the
    // reason as soon as the player has ended without playing.
    static bool PlayerStillOn(int N, int Ms, QString& Reason);
    // The fade of the music after a player started; the wait runs whether or not music
    // played, and ends early when the player ended without playing (false, with the reason).
    static bool MusicFade(QString& Reason);

    TForm1& F;
    bool PlayBackdropShown = false; // the offline notice's backdrop is up
    // The player this play started: "Unable to run " + its program and command (empty: none
    // started), and whether it is the desktop's opener (no player is installed).
    QString PlayerReport;
    bool PlayerOpener = false;
};
