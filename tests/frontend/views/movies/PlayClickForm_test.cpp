// Playing titles on an offscreen main form: what is played and with which player and
// arguments, the picker driven by keys and clicks, the return from the player with the clock
// moved on, autoplay, the refresh rate and scenes, the debug log, and bad input.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_DiscLocation.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_WindowMessages.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "frontend/views/movies/TGX_WatchedToggles.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Translations.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDisplayRefresh.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "tests/frontend/views/PlayForm.h"
#include "frontend/media/TGX_PlayClickLogic.h"
#include "frontend/shell/TGX_TitlePlay.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PlayClickForm : public PlayFormTest
{
protected:
    // The order matters: the settings are in place before the form starts, the fakes that use the
    // form are set once it exists, and the call list is cleared last so that tests see only the
    // calls of their own play.
    void SetUp() override
    {
        PreparePlay();
        // VLC and PotPlayer are not installed unless a test says so
        Settings.VLCFilepath.clear();
        Settings.PPFilepath.clear();
        RowCount = 2;
        Settings.Folders = {tScannedFolders{program.path() + "Media/", false}};
        // DVD films, DVD episodes and Blu-ray episodes each get a player of their own, so the name
        // of the started program tells which setting was used. MPC-HC serves both Blu-ray films
        // and encoded media.
        Settings.Player4DVDs = PDVD;
        Settings.Player4BluRays = MPCHC;
        Settings.Player4DVDEpisodes = DVDFab;
        Settings.Player4BluRayEpisodes = MPCBE;
        Settings.Player4EncMedia = MPCHC;
        StartPlayForm();
        // The service calls of the play reach this form.
        Fakes().ShowSelectDisc = [this](int t, int s, bool e) { form->FindScreen<tSelectDiscScreen>()->Show(t, s, e); };
        // Logs the request and then runs a real PlayClick on the same form, so a play that asks
        // for another one through the services is carried out and not just noted.
        Fakes().PlayClick = [this](const QString& lf, int t, int s, int e, bool r) {
            Fakes().Calls << QString("PlayClick:%1,%2,%3").arg(t).arg(s).arg(e);
            tTitlePlay(*form).PlayClick(lf, t, s, e, r);
        };
        // Starts no process. It keeps the file name and arguments joined by bars, as in
        // "pdvd|folder|...", and arms the timer below so that the user comes back from this start.
        Fakes().StartProgram = [this](const QString& p, const QStringList& args, bool) -> quint32 {
            started << QFileInfo(p).fileName() + "|" + args.join("|");
            Fakes().Calls << "StartProgram:" + QFileInfo(p).fileName();
            returnPending = true;
            return 0;
        };
        // Once the break has begun, the user comes back: time passes, the window gets the focus.
        auto* back = new QTimer(form.get());
        // A zero interval fires on every turn of the event loop, including the turns a play makes
        // while it waits inside PlayClick. That is what lets a blocking call be driven from here.
        back->setInterval(0);
        QObject::connect(back, &QTimer::timeout, form.get(), [this] {
            // The user takes a while: a few turns of the break's wait.
            breakTurns = TakingABreak ? breakTurns + 1 : 0;
            // The return needs both a started player and three turns in a row inside the break,
            // since the counter falls back to 0 whenever no break is on.
            if (!returnPending || breakTurns < 3)
                return;
            // Disarmed before the message is sent, so one start gives one return even if handling
            // the message starts the next player and arms it again.
            returnPending = false;
            breakTurns = 0;
            // The clock moves before the focus message, because the play works out the time away
            // when it handles the return.
            clock->AdvanceMinutes(minutesAway);
            TMessage m;
            m.Msg = WM_SETFOCUS_;
            form->WndProcSubClassed(m);
        });
        back->start();
        Fakes().Calls.clear();
    }
    // A DVD, Blu-ray or HD DVD folder under Media/ (with its marker folder).
    QString DiscFolder(const QString& name, const char* marker = "VIDEO_TS")
    {
        // The marker folder is created along with the disc folder, so the location exists on disk
        // when the play validates it.
        QDir().mkpath(program.path() + "Media/" + name + "/" + marker);
        return program.path() + "Media/" + name;
    }
    tDiscInfo Disc(const QString& name, const QString& loc, tContainers c = ctDVDFolder)
    {
        tDiscInfo d;
        d.Name = name;
        d.Loc = loc;
        d.Container = c;
        return d;
    }
    // Appends a title and returns its index in MovieDB.Title. The runtime of 100 minutes makes a
    // percentage of it equal to the minutes away, which keeps the watched threshold easy to read
    // in the tests.
    int AddTitle(const QString& id, const QList<tDiscInfo>& discs, tDiscTypes type = dtDVD)
    {
        tTitle t;
        t.ID = id;
        t.Title = "Title " + id;
        t.Runtime = 100;
        t.DiscType = type;
        t.DiscInfo = discs;
        t.Directory = program.path() + "Media/" + id;
        QDir().mkpath(t.Directory);
        MovieDB.Title << t;
        return MovieDB.Title.size() - 1;
    }
    // A series whose one season has N episodes in DVD folders, each 45 minutes.
    int AddSeries(int episodes, tContainers discContainer = ctTVSeries)
    {
        // Returns the index of the new title like AddTitle. The title itself runs 100 minutes and
        // an episode 45, so the same time away can count as watched for one and not for the other.
        tTitle t;
        t.ID = "S1";
        t.Title = "Show";
        t.Runtime = 100;
        t.DiscType = dtDVD;
        t.Directory = program.path() + "Media/Show";
        tSeason s;
        s.SeaNum = 1;
        for (int e = 0; e < episodes; ++e) {
            tEpisode ep;
            ep.EpiNum = e + 1;
            ep.Name = QString("Ep %1").arg(e + 1);
            ep.Runtime = "45";
            ep.RuntimeInSeconds = 2700;
            ep.Loc = DiscFolder(QString("Show/E%1").arg(e + 1));
            ep.Container = ctDVDFolder;
            // Title numbers follow the episode number, so the log shows which episode's disc title
            // was picked.
            ep.TitNum = QString::number(e + 1);
            ep.ChpNum = "1";
            s.Episodes << ep;
        }
        t.Season << s;
        // The series has a single disc entry that points at the whole show folder. The folders
        // that can be played are those of the episodes.
        t.DiscInfo = {Disc("All", program.path() + "Media/Show", discContainer)};
        MovieDB.Title << t;
        return MovieDB.Title.size() - 1;
    }
    // Joins all play logs of the test in name order. After several plays the text holds the
    // earlier ones too, so a "contains" check doesn't say which play wrote the line.
    QString LogText() const
    {
        QDir d(program.path() + "Logs");
        QString all;
        for (const QString& f : d.entryList({"DebugLog_PlayClick_*.txt"}, QDir::Files, QDir::Name)) {
            QFile file(d.filePath(f));
            file.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(file.readAll());
        }
        return all;
    }
    // Picks out the calls that mark something as watched or record a watch event, in the order
    // they were made. An empty list means the play left no trace in the watch history.
    QStringList Accounting() const
    {
        QStringList l;
        for (const QString& c : Fakes().Calls)
            if (c.startsWith("ToggleWatchedStatus2") || c.startsWith("RecordWatchEvent"))
                l << c;
        return l;
    }
    // Runs the actions one per tick while the picker shows the given header.
    void ScriptPicker(QList<QPair<QString, QStringList>> steps)
    {
        // The picker waits inside PlayClick, so the keys have to come from a timer set up before
        // the play starts. Each step pairs the expected header with the keys to press.
        auto* t = new QTimer(form.get());
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, form.get(), [this, t, steps]() mutable {
            if (steps.isEmpty()) {
                t->stop();
                return;
            }
            // Nothing is pressed until the picker has the right header and is fully opaque. Keys
            // sent earlier could reach the previous picker or one that is still fading in.
            if (Row != RowSelectDisc || form->FindScreen<tSelectDiscScreen>()->Controls().SelectDisc_Label_Header->Text() != steps.first().first ||
                form->FindScreen<tSelectDiscScreen>()->Controls().ImageSelectDiscBackground->Opacity() < 1)
                return;
            // The lines are read before the keys, since the last key usually closes the picker.
            pickerLines.clear();
            for (const QPointer<ui::TLabel>& l : DiscLabels)
                pickerLines << (l ? l->Text() : QString());
            // The step leaves the list before its keys are sent, so a tick that comes while a key
            // is handled can't send the same keys again.
            const QStringList keys = steps.takeFirst().second;
            for (const QString& k : keys)
                form->FindScreen<tSelectDiscScreen>()->RowKey(k);
        });
        t->start();
    }

    ScopedFakeDisplayRefresh display;
    // Ten minutes is far below the threshold of both a title and an episode, so by default a play
    // is recorded but not marked as watched.
    int minutesAway = 10;
    bool returnPending = false;
    int breakTurns = 0;
    QStringList pickerLines; // the lines of the picker when the script's last step ran
};

// The started line proves the player and folder, and the log proves the order of events. A title
// with one disc must get there without the picker, as no keys are scripted.
TEST_F(PlayClickForm, OneDiscTitleStartsAtOnceWithItsPlayerAndLogsThePlay)
{
    const QString loc = DiscFolder("T1");
    const int t = AddTitle("T1", {Disc("Disc 1", loc)});
    TitleIndex = t;
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    ASSERT_EQ(started.size(), 1) << Fakes().Calls.join("\n").toStdString();
    EXPECT_TRUE(started.first().startsWith("pdvd|" + loc + "|")) << started.first().toStdString();
    EXPECT_FALSE(TakingABreak);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_FALSE(form->LabelProcessing->Visible());
    const QString log = LogText();
    // Pieces of log lines in the order they must appear. The times follow from the fake clock: the
    // launch at 20:00:00 and the return at 20:10:00, after ten minutes away.
    const QStringList expected{
        "PlayClick Debug Log Generated 2026-03-14 20:00:00 with TGX v",
        QString(75, '-'),
        " *** BEGIN OF PLAYCLICK DEBUG LOG ***",
        " * Disc Number=0",
        " * Disc Location=" + loc,
        " * Disc Type=dtDVD",
        " * Container=ctDVDFolder",
        "] Validating Disc Location: " + loc,
        "             * Player=PDVD",
        "             * Player Commandline=",
        "[20:00:00] Launching 'PowerDVD'",
        "              * Started PDVD: " + program.path() + "pdvd",
        "[20:00:00]  *** END OF PLAYCLICK DEBUG LOG ***",
        "[20:10:00]    Focused has returned to TGX, playback ended",
        "[20:10:00]      Processing Movie Return",
        "[20:10:00]            Automark Watched Threshold not met, Logging Watch Event with Duration 10minutes",
    };
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype p = log.indexOf(line, at);
        ASSERT_GE(p, 0) << "missing in order: " << line.toStdString() << "\n"
                        << log.toStdString();
        // The next search starts behind this match, so a line that exists but comes too early
        // counts as missing.
        at = p + line.size();
    }
    // The numbers are the title index, the minutes away and three values of -1. The last two stand
    // for season and episode, which a film doesn't have.
    EXPECT_EQ(Accounting(), QStringList{"RecordWatchEvent:0,10,-1,-1,-1"});
}

// With a runtime of 100 minutes the limit is 85 percent and must be exceeded: 85 minutes are only
// recorded, 86 toggle the watched state. The controller setting doesn't change which of the two is
// called.
TEST_F(PlayClickForm, MinutesAwayDecideBetweenToggleAndRecord)
{
    const struct
    {
        int minutes;
        bool controller;
        QString call;
    } cases[] = {
        {85, false, "RecordWatchEvent:0,85,-1,-1,-1"},
        {86, false, "ToggleWatchedStatus2:0,86,-1,-1,-1"},
        {86, true, "ToggleWatchedStatus2:0,86,-1,-1,-1"},
    };
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    for (const auto& c : cases) {
        Fakes().Calls.clear();
        minutesAway = c.minutes;
        UseQHB = c.controller;
        TitleIndex = t;
        tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
        EXPECT_EQ(Accounting(), QStringList{c.call}) << c.minutes << " " << c.controller;
    }
}

TEST_F(PlayClickForm, EightySixMinutesAwayWritesTheWatchedFlagFile)
{
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    // Replaces the fake that only notes the call with the real function, so the effect on disk and
    // in MovieDB can be checked.
    Fakes().ToggleWatchedStatus2 = [](int a, int b, int c, int d, int e) { ::ToggleWatchedStatus2(a, b, c, d, e); };
    TitleIndex = t;
    minutesAway = 86;
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_TRUE(QFile::exists(program.path() + "Media/T1/TGX_Watched.txt"));
    EXPECT_TRUE(MovieDB.Title.at(t).WatchedTGX);
}

// With a controller and a selected user, both outcomes end as watch events of that user. The flag
// file, which is how a play without a controller marks the title, must not appear.
TEST_F(PlayClickForm, ControllerUserGetsAWatchEventEitherWay)
{
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    // Both functions are the real ones here, since 85 minutes go through one and 86 through the
    // other.
    Fakes().ToggleWatchedStatus2 = [](int a, int b, int c, int d, int e) { ::ToggleWatchedStatus2(a, b, c, d, e); };
    Fakes().RecordWatchEvent = [](int a, int b, int c, int d, int e) { ::RecordWatchEvent(a, b, c, d, e); };
    tUserAccount user;
    user.UserID = 7;
    user.UserName = "Viewer";
    MovieDB.UserDB.Users = {user};
    // Index 0 is the only user in the list, the one with UserID 7.
    SelUser = 0;
    UseQHB = true;
    TitleIndex = t;
    // The event counts add up over the cases: one after the first play, two after the second.
    const struct
    {
        int minutes;
        int events;
    } cases[] = {{85, 1}, {86, 2}};
    for (const auto& c : cases) {
        minutesAway = c.minutes;
        tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
        ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), c.events) << c.minutes;
        EXPECT_EQ(MovieDB.UserDB.WatchEvents.last().Duration, c.minutes);
    }
    EXPECT_FALSE(QFile::exists(program.path() + "Media/T1/TGX_Watched.txt"));
}

// The second disc is a Blu-ray folder on a title whose first disc is a DVD, so the player and
// arguments show that the choice made in the picker was used.
TEST_F(PlayClickForm, TwoDiscTitleAsksAndDownEnterPlaysTheSecondDisc)
{
    const QString d1 = DiscFolder("T2/D1"), d2 = DiscFolder("T2/D2", "BDMV");
    const int t = AddTitle("T2", {Disc("Disc 1", d1), Disc("Disc 2", d2, ctBRFolder)}, dtBluray);
    TitleIndex = t;
    ScriptPicker({{"Select Disc to Play", {"Down", "EnterOK"}}});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_EQ(pickerLines, (QStringList{"Disc 1 (DVD Folder)", "Disc 2 (BR Folder)"}));
    // The second folder and the Blu-ray film player appear together. Had the first disc been
    // played, its DVD folder would stand here.
    ASSERT_EQ(started, QStringList{"mpchc|" + d2 + "|/fullscreen|/play|/close"}) << LogText().toStdString();
    // The picker moves the focus to its own row while it is open, and closing it has to give the
    // row back.
    EXPECT_EQ(Row, RowA);
    EXPECT_FALSE(form->FindScreen<tSelectDiscScreen>()->Controls().ImageSelectDiscBackground->Visible());
    EXPECT_TRUE(LogText().contains(" * Disc Index=1\r\n * Setting Disc Number to Disc Index\r\n"));
}

TEST_F(PlayClickForm, CancelPlaysNothingAndRestoresTheScreen)
{
    const int t = AddTitle("T2", {Disc("Disc 1", DiscFolder("T2/D1")), Disc("Disc 2", DiscFolder("T2/D2"))});
    TitleIndex = t;
    // The label's colour is kept to show that a cancelled play restores it.
    const QColor before = form->LabelProcessing->FontColor();
    // Two discs take indexes 0 and 1, so the second Down lands on Cancel.
    ScriptPicker({{"Select Disc to Play", {"Down", "Down", "EnterOK"}}});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_TRUE(started.isEmpty());
    // No disc may stay selected after Cancel. The checks below cover the row, the label and the
    // watch history in the same way.
    EXPECT_EQ(DiscIndex, -1);
    EXPECT_EQ(Row, RowA);
    EXPECT_FALSE(form->LabelProcessing->Visible());
    EXPECT_EQ(form->LabelProcessing->FontColor(), before);
    EXPECT_TRUE(Accounting().isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// The caller passes no season or episode, so the user is asked for both. The chosen episode
// decides the folder and player, but the watch event still goes to the title as a whole.
TEST_F(PlayClickForm, SeriesDiscAsksSeasonThenEpisodeAndJudgesAWholeTitle)
{
    const int t = AddSeries(3);
    TitleIndex = t;
    ScriptPicker({{"Select Season", {"EnterOK"}}, {"Select Episode to Play", {"Down", "EnterOK"}}});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    const QString loc = MovieDB.Title.at(t).Season.at(0).Episodes.at(1).Loc;
    ASSERT_EQ(started.size(), 1) << LogText().toStdString();
    // DVDFab is set only for DVD episodes, so this name shows that the episode setting was used
    // and not the one for DVD films.
    EXPECT_TRUE(started.first().startsWith("dvdfab|")) << started.first().toStdString();
    // Both indexes are back at -1 after the play, so the picked episode isn't left selected on the
    // title's screen.
    EXPECT_EQ(SeasonIndex, -1);
    EXPECT_EQ(EpisodeIndex, -1);
    EXPECT_TRUE(LogText().contains(" * Season 1, Episode 2\r\n * MPLS , Title Number 2, Chapter Number 1, ISO Episode=False"));
    EXPECT_EQ(Accounting(), QStringList{"RecordWatchEvent:0,10,-1,-1,-1"});
}

TEST_F(PlayClickForm, HDDVDFolderGoesToPowerDVD)
{
    // The other disc players are all VLC, so PowerDVD can't have come from one of these settings.
    Settings.Player4DVDs = VLC;
    Settings.Player4BluRays = VLC;
    Settings.Player4UHD = VLC;
    const QString loc = DiscFolder("HD", "HVDVD_TS");
    const int t = AddTitle("HD", {Disc("Disc 1", loc, ctHDDVDFolder)}, dtHDDVD);
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().startsWith("pdvd|")) << started.first().toStdString();
}

// A resumed play takes its disc from WOLPlayQueue. Forty minutes are more than 38.25, which is 85
// percent of 45, so the episode is toggled. Judged against the title's 100 minutes it would only
// have been recorded.
TEST_F(PlayClickForm, ResumedSeasonEpisodeIsJudgedAsThatEpisode)
{
    const int t = AddSeries(3);
    TitleIndex = t;
    Row = RowSeason;
    minutesAway = 40; // past 85 % of 45 minutes
    WOLPlayQueue.TitleIndex = t;
    WOLPlayQueue.Season = 0;
    WOLPlayQueue.Episode = 1;
    WOLPlayQueue.DiscNum = 0;
    WOLPlayQueue.Container = ctDVDFolder;
    WOLPlayQueue.Location = MovieDB.Title.at(t).Season.at(0).Episodes.at(1).Loc;
    // With autoplay on, the return would go on to the third episode and add a second start and a
    // second watch call.
    Settings.AutoplayNextEpisode = false;
    tTitlePlay(*form).PlayClick(QString(), t, 0, 1, true);
    // SeasonIndex is one higher than the season's place in the list, so season 0 gives 1.
    // EpisodeIndex is the plain list index.
    EXPECT_EQ(SeasonIndex, 1);
    EXPECT_EQ(EpisodeIndex, 1);
    EXPECT_EQ(Accounting(), QStringList{"ToggleWatchedStatus2:0,40,-1,0,1"});
    // The queue is emptied once used, so the same play can't be resumed twice.
    EXPECT_TRUE(WOLPlayQueue.Location.isEmpty());
    EXPECT_TRUE(LogText().contains("] Resuming PlayClick after WOL Completed"));
}

// Only the first episode is started by hand. Each return after 40 of 45 minutes leads to the next
// start, 31 starts and 30 automatic steps in all, and the chain must end by itself when the season
// has no next episode.
TEST_F(PlayClickForm, AutoplayRunsAChainOfThirtyEpisodesAndStopsAtTheSeasonEnd)
{
    const int t = AddSeries(31);
    TitleIndex = t;
    Row = RowSeason;
    SeasonIndex = 1;
    EpisodeIndex = 0;
    minutesAway = 40;
    tTitlePlay(*form).PlayClick(QString(), t, 0, 0, false);
    ASSERT_EQ(started.size(), 31) << LogText().right(2000).toStdString();
    for (int e = 0; e < 31; ++e)
        EXPECT_TRUE(started.at(e).contains(QString("/E%1|").arg(e + 1))) << started.at(e).toStdString();
    // The selection has moved along with the chain and stays on the last episode, index 30.
    EXPECT_EQ(EpisodeIndex, 30);
    EXPECT_EQ(Accounting().size(), 31);
    EXPECT_EQ(Accounting().last(), "ToggleWatchedStatus2:0,40,-1,0,30");
}

TEST_F(PlayClickForm, RefreshRateFollowsTheFilmAndScenesFireAroundThePlay)
{
    // A film at 23.976 frames uses the FPS23 setting, here 24 Hz, and the default of 60 comes back
    // after the play.
    Settings.AdjRefreshRate = true;
    Settings.FPS23 = 24;
    Settings.FPSDefault = 60;
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart = "5";
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStop = "6";
    // Reading and setting the rate go to the fake display, which keeps the current rate and the
    // list of rates asked for.
    Fakes().GetRefreshRate = [this] {
        quint32 r = 0;
        display->ReadRate(r);
        return r;
    };
    Fakes().SetRefreshRate = [this](quint32 r) { return display->SetRate(r); };
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    MovieDB.Title[t].FPS = "23.976";
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    // Exactly two changes are allowed, one up front and one to restore.
    EXPECT_EQ(display->asked, (QList<quint32>{24, 60}));
    EXPECT_EQ(display->rate, 60u);
    QStringList scenes;
    for (const QString& c : Fakes().Calls)
        if (c.startsWith("MiCasaVerde:") || c.startsWith("StartProgram:"))
            scenes << c;
    // The start scene fires after the player has been started, not before, and the stop scene
    // follows the return.
    EXPECT_EQ(scenes, (QStringList{"StartProgram:pdvd", "MiCasaVerde:5", "MiCasaVerde:6"}));
    EXPECT_TRUE(LogText().contains("]  Adjusted Refresh Rate to 24Hz"));
    EXPECT_TRUE(LogText().contains("]          Restoring Refresh Rate to Default 60fps"));
}

// Version 30 gets one start and version 31 two, so the limit is checked from both sides. The extra
// start carries a command for the running player and no disc.
TEST_F(PlayClickForm, JRiverFromVersion31GetsASecondStart)
{
    Settings.Player4DVDs = JRiver;
    const QString loc = DiscFolder("T1");
    const int t = AddTitle("T1", {Disc("Disc 1", loc)});
    const struct
    {
        int version;
        int starts;
    } cases[] = {{30, 1}, {31, 2}};
    for (const auto& c : cases) {
        // Cleared for each case because the number of starts is what is being counted.
        started.clear();
        Settings.JRMCver = c.version;
        tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
        ASSERT_EQ(started.size(), c.starts) << c.version;
        EXPECT_TRUE(started.first().startsWith("jriver|") && started.first().contains(loc)) << started.first().toStdString();
        if (c.starts == 2) {
            EXPECT_EQ(started.last(), "jriver|/MCC|10078,1");
        }
    }
}

// Neither "five" nor "1.5" is a whole number. The scenes are skipped without a message, and the
// film plays as usual.
TEST_F(PlayClickForm, SceneThatIsNoNumberIsNotFired)
{
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart = "five";
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStop = "1.5";
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_EQ(started.size(), 1);
    EXPECT_FALSE(Fakes().Calls.join(" ").contains("MiCasaVerde:"));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

TEST_F(PlayClickForm, PlayerThatCannotRunIsReportedAndNoBreakFollows)
{
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart = "5";
    Settings.PDVD.Filepath = program.path() + "missing/PowerDVD.exe";
    // The search path belongs to the whole process, so it is kept here and put back before the
    // checks. An ASSERT that fails leaves the test at once and would skip a later restore.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", program.path().toUtf8() + "nothing"); // no VLC, no desktop opener
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    qputenv("PATH", path);
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith("Unable to run " + program.path() + "missing/PowerDVD.exe "))
        << prompts->shown.first().toStdString();
    // No player ran, so there is no break to return from, no watch call and no scene.
    EXPECT_FALSE(TakingABreak);
    EXPECT_TRUE(Accounting().isEmpty());
    EXPECT_FALSE(Fakes().Calls.join(" ").contains("MiCasaVerde"));
    EXPECT_TRUE(LogText().contains("[ERROR] No program can play this title: PDVD is not installed"));
    // nothing at all plays here: the package to install
    EXPECT_TRUE(prompts->shown.first().endsWith("\r\n\r\n" + NoPlayerInstalledText())) << prompts->shown.first().toStdString();
}

// A player that ends without playing, as soon as it starts or long into the break, is reported
// with its reason; no scene for the film's start when it never came that far, and no watch event.
TEST_F(PlayClickForm, APlayerThatEndsWithoutPlayingIsReportedWheneverItEnds)
{
    // Runs the same failure twice, first reported at once and then only after the break has begun.
    // The message is the same, and only the start scene tells the two apart.
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart = "5";
    Settings.PDVD.Filepath = program.path() + "missing/PowerDVD.exe";
    const QString loc = DiscFolder("T1");
    const int t = AddTitle("T1", {Disc("Disc 1", loc)});
    const QString reason = "Couldn't open DVD device: " + loc + " (exit code 2)";
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "in the break" : "at once");
        prompts->shown.clear();
        Fakes().Calls.clear();
        started.clear();
        // The early case has failed from the outset. The late one is turned into a failure by the
        // timer below.
        bool failed = !late;
        Fakes().PlayerFailure = [&] { return failed ? reason : QString(); };
        // mpv runs until it fails: meanwhile the focus does not end the break
        Fakes().PlayerRunning = [&] { return !failed; };
        Fakes().ForegroundPlayerRunning = [&] { return !failed; };
        // the break has begun: the player ends, without a playback position
        auto* inBreak = new QTimer(form.get());
        inBreak->setInterval(0);
        QObject::connect(inBreak, &QTimer::timeout, form.get(), [&] { failed = failed || TakingABreak; });
        inBreak->start();
        // A hundred minutes would be enough to mark the title as watched, so the empty accounting
        // shows that the failure takes precedence over the time away.
        minutesAway = 100;
        tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
        // The timer's function refers to a variable of this pass of the loop, so it must be gone
        // before the pass ends.
        delete inBreak;
        ASSERT_EQ(started.size(), 1);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown.first().startsWith("Unable to run " + program.path() + "mpv ")) << prompts->shown.first().toStdString();
        EXPECT_TRUE(prompts->shown.first().endsWith("\r\n\r\n" + reason)) << prompts->shown.first().toStdString();
        EXPECT_TRUE(Accounting().isEmpty());
        EXPECT_FALSE(TakingABreak);
        // In the late case the film counted as started, so its scene has already fired. In the
        // early case it must not fire.
        EXPECT_EQ(Fakes().Calls.join(" ").contains("MiCasaVerde:5"), late);
        EXPECT_TRUE(LogText().contains("              * [ERROR] " + reason));
    }
    // Checked once for both passes, since LogText joins the logs of all plays in the test.
    EXPECT_FALSE(LogText().contains("Processing Movie Return"));
}

// Neither a player nor mpv or VLC: the desktop's opener that fails names the package to install.
TEST_F(PlayClickForm, TheDesktopsOpenerThatFailsNamesThePackageToInstall)
{
    // With PowerDVD missing and mpv removed, and only the program folder on the search path, the
    // stub linked as xdg-open is what remains to be started.
    Settings.PDVD.Filepath = program.path() + "missing/PowerDVD.exe";
    QFile::remove(program.path() + "mpv");
    QFile::link(BuildTreeFile("tests/tgx-stubplayer"), program.path() + "xdg-open");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", program.path().toUtf8());
    Settings.VLCFilepath.clear();
    bool failed = false;
    // The failure appears only after the break has begun, so the opener first looks as if it had
    // started normally.
    Fakes().PlayerFailure = [&] { return failed ? QString("xdg-open: no method available for opening '/m' (exit code 3)") : QString(); };
    auto* inBreak = new QTimer(form.get());
    inBreak->setInterval(0);
    QObject::connect(inBreak, &QTimer::timeout, form.get(), [&] { failed = failed || TakingABreak; });
    inBreak->start();
    const int t = AddTitle("T1", {Disc("Disc 1", DiscFolder("T1"))});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    qputenv("PATH", path);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith("Unable to run " + program.path() + "xdg-open ")) << prompts->shown.first().toStdString();
    // The opener's own reason comes first, then a blank line and the text on what to install.
    EXPECT_TRUE(prompts->shown.first().endsWith("(exit code 3)\r\n\r\n" + NoPlayerInstalledText())) << prompts->shown.first().toStdString();
    EXPECT_TRUE(Accounting().isEmpty());
}

// PowerDVD is not installed: mpv plays the DVD folder in its place; without mpv, VLC does (not
// as root, where VLC refuses to run: the desktop's opener then).
TEST_F(PlayClickForm, MissingPlayerFallsBackToMpvThenVLC)
{
    // Both fallbacks are available for the first play, so the choice of mpv shows that it comes
    // before VLC.
    Settings.PDVD.Filepath = program.path() + "missing/PowerDVD.exe";
    Settings.VLCFilepath = program.path() + "vlc";
    const QString loc = DiscFolder("T1");
    const int t = AddTitle("T1", {Disc("Disc 1", loc)});
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first(), MpvStart() + "dvd://|--dvd-device=" + loc) << started.first().toStdString();
    EXPECT_TRUE(LogText().contains("PDVD is not installed, started mpv instead: " + program.path() + "mpv"));

    // No mpv on the search path; the desktop's opener is the stub player.
    QFile::remove(program.path() + "mpv");
    QFile::link(BuildTreeFile("tests/tgx-stubplayer"), program.path() + "xdg-open");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", program.path().toUtf8());
    started.clear();
    // The second play must not find the program still in a break.
    TakingABreak = false;
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    qputenv("PATH", path);
    ASSERT_EQ(started.size(), 1);
    // Which program is expected depends on the account running the test, so the same check that
    // the program relies on decides it here.
    if (VLCRefusesToRun())
        EXPECT_EQ(started.first(), "xdg-open|" + loc) << started.first().toStdString();
    else
        EXPECT_EQ(started.first(), "vlc|-I|dummy|--fullscreen|--play-and-exit|dvd://" + loc) << started.first().toStdString();
}

// In the second case VLC is set and MPC-BE isn't, and mpv is still the one started, so a
// configured VLC doesn't come before it.
TEST_F(PlayClickForm, TrailerFromTheFanArtPanelRecordsNothing)
{
    const struct
    {
        QString mpcbe, vlc;
        QString args;
    } cases[] = {
        {"mpcbe", "", "mpcbe|http://x/t.mp4|/fullscreen|/play|/close"},
        {"", "vlc", MpvStart() + "http://x/t.mp4"}, // MPC-BE not set: mpv
    };
    for (const auto& c : cases) {
        started.clear();
        Fakes().Calls.clear();
        Settings.MPCBEFilepath = c.mpcbe.isEmpty() ? QString() : program.path() + c.mpcbe;
        Settings.VLCFilepath = c.vlc.isEmpty() ? QString() : program.path() + c.vlc;
        Settings.ScreenSaver = true;
        Settings.ScreenSaverDelay = 60;
        Row = RowFanArt;
        FAPanel = 0;
        FARow = 1;
        FACol = 1;
        const int t = AddTitle("TR", {});
        TitleIndex = t;
        // Long enough to pass any threshold used here, so the empty accounting is due to this
        // being a trailer.
        minutesAway = 200;
        EXPECT_FALSE(tTitlePlay(*form).PlayMovieTrailer("http://x/t.mp4"));
        EXPECT_EQ(started, QStringList{c.args});
        EXPECT_TRUE(Accounting().isEmpty());
        EXPECT_TRUE(form->TimerSlideShow->Enabled());
        // The delay is set in seconds and the timer counts milliseconds, so 60 becomes 60000. The
        // slide show must be armed again after the trailer.
        EXPECT_EQ(form->TimerSlideShow->Interval(), 60000);
    }
}

TEST_F(PlayClickForm, OfflineTitleShowsTheNoticeAndStartsNothing)
{
    // The title has no discs at all, only the DiscLoc text that tells the user where the disc is
    // kept.
    const int t = AddTitle("OFF", {});
    MovieDB.Title[t].DiscLoc = "Shelf 3";
    QString shown;
    // The notice is gone by the time PlayClick returns, so this timer reads the labels while the
    // call is still waiting. The first text seen with both labels visible is kept.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (shown.isEmpty() && form->LabelProcessing->Visible() && form->LabelProcessingStatus->Visible())
            shown = form->LabelProcessing->Text() + "/" + form->LabelProcessingStatus->Text();
    });
    watch.start();
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_EQ(shown, "This disc is offline./Please insert the disc\nShelf 3");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(form->LabelProcessing->Visible());
    EXPECT_FALSE(form->Rectangle_Backdrop->Visible());
}

TEST_F(PlayClickForm, BadInputGivesTheNoticesAndNoCrash)
{
    // empty location: the invalid-path dialog
    const int empty = AddTitle("E", {Disc("Disc 1", "")});
    tTitlePlay(*form).PlayClick(QString(), empty, -1, -1, false);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith("[ERROR] Invalid File Path:"));
    // a missing folder
    const int missing = AddTitle("M", {Disc("Disc 1", program.path() + "Media/none")});
    tTitlePlay(*form).PlayClick(QString(), missing, -1, -1, false);
    EXPECT_EQ(prompts->shown.size(), 2);
    // a box-set child naming itself as its parent
    const int self = AddTitle("SELF", {Disc("Disc 1", "")});
    MovieDB.Title[self].SeriesBoxSetChild = true;
    // The ID is matched without regard to case, so "self" finds this very title. The play has to
    // stop with a message and not call itself again and again.
    MovieDB.Title[self].PID = "self";
    tTitlePlay(*form).PlayClick(QString(), self, -1, -1, false);
    EXPECT_EQ(prompts->shown.size(), 3);
    // a season and an episode past the end, a title index past the end
    const int series = AddSeries(2);
    // The series has one season with two episodes, so season index 4 and episode index 9 are both
    // out of range, as is title index 99. None of them may start a player or leave a break open.
    tTitlePlay(*form).PlayClick(QString(), series, 4, 0, false);
    tTitlePlay(*form).PlayClick(QString(), series, 0, 9, false);
    tTitlePlay(*form).PlayClick(QString(), 99, -1, -1, false);
    tTitlePlay(*form).PlayClick(QString(), series, -1, -1, true); // resume with nothing queued
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(TakingABreak);
}

// The child has no location of its own. Its PID "parent" finds the title "PARENT" despite the
// different case, and the parent's folder is played.
TEST_F(PlayClickForm, OfflineBoxSetChildPlaysItsParent)
{
    const QString loc = DiscFolder("P");
    const int parent = AddTitle("PARENT", {Disc("Disc 1", loc)});
    const int child = AddTitle("CHILD", {Disc("Disc 1", "")});
    MovieDB.Title[child].SeriesBoxSetChild = true;
    MovieDB.Title[child].PID = "parent";
    TitleIndex = parent;
    tTitlePlay(*form).PlayClick(QString(), child, -1, -1, false);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().contains(loc));
    EXPECT_TRUE(LogText().contains(" * Offline Box Set Child Title - Calling Box Set Parent for Playback"));
}

TEST_F(PlayClickForm, ProgramClosingLeavesThePickerAtOnce)
{
    const int t = AddTitle("T2", {Disc("Disc 1", DiscFolder("T2/D1")), Disc("Disc 2", DiscFolder("T2/D2"))});
    // Runs on the first turn of the event loop, which comes while the picker waits. No keys are
    // scripted, so the closing flag is what ends the wait.
    QTimer::singleShot(0, form.get(), [] { Closing = true; });
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_TRUE(started.isEmpty());
    // The play is abandoned midway, so its log lacks the closing line.
    EXPECT_FALSE(LogText().contains("END OF PLAYCLICK"));
}

TEST_F(PlayClickForm, PickerOfTwentyDiscsScrollsAndHighlightsCancel)
{
    QList<tDiscInfo> discs;
    for (int i = 0; i < 20; ++i)
        discs << Disc(QString("Disc %1").arg(i + 1), "", ctUnknown);
    const int t = AddTitle("MANY", discs);
    TitleIndex = t;
    // Show is called directly here, without a play around it, so the test sets the picker's row,
    // the row to go back to and the selected line itself.
    Row = RowSelectDisc;
    TempRow = RowA;
    DiscIndex = 0;
    form->FindScreen<tSelectDiscScreen>()->Show(t, -1, false);
    const tSelectDiscControls& c = form->FindScreen<tSelectDiscScreen>()->Controls();
    EXPECT_EQ(DiscLabels.size(), 20);
    // At most 14 lines of 50 are shown, so the window is 700 high and the background 857. The full
    // list behind it is 20 times 50, or 1000, and Cancel sits 67 above the background's bottom
    // edge, at 790.
    EXPECT_EQ(c.ImageSelectDiscBackground->Height(), 14 * 50 + 157);
    EXPECT_EQ(c.SelectDisc_Image_ClipWindow->Height(), 700);
    EXPECT_EQ(c.SelectDisc_Image_DiscLabels->Height(), 1000);
    EXPECT_EQ(c.SelectDisc_Label_Cancel->Y(), 14 * 50 + 157 - 67);
    EXPECT_EQ(c.ImageSelectDiscBackground->X(), (1920 - c.ImageSelectDiscBackground->Width()) / 2);
    EXPECT_EQ(DiscLabels.at(0)->FontColor(), QColor(Qt::white));
    for (int i = 0; i < 15; ++i)
        form->FindScreen<tSelectDiscScreen>()->RowKey("Down");
    EXPECT_EQ(DiscIndex, 15);
    EXPECT_EQ(c.SelectDisc_Image_DiscLabels->Y(), 650 - 15 * 50);
    EXPECT_EQ(DiscLabels.at(15)->FontColor(), QColor(Qt::white));
    EXPECT_NE(DiscLabels.at(0)->FontColor(), QColor(Qt::white));
    for (int i = 0; i < 10; ++i)
        form->FindScreen<tSelectDiscScreen>()->RowKey("Down");
    // Twenty-five presses in all, but the highlight stops at 20, the place after the last disc.
    EXPECT_EQ(DiscIndex, 20); // Cancel, no further
    EXPECT_EQ(c.SelectDisc_Label_Cancel->FontColor(), QColor(Qt::white));
    EXPECT_EQ(c.SelectDisc_Image_DiscLabels->Y(), 650 - 19 * 50);
    // a click on a line moves the highlight, a second click confirms through Enter
    form->FindScreen<tSelectDiscScreen>()->LineClick(DiscLabels.at(3));
    EXPECT_EQ(DiscIndex, 3);
    EXPECT_EQ(DiscLabels.at(3)->FontColor(), QColor(Qt::white));
    // The click only moves the highlight to Cancel. Leaving the picker takes the Enter that
    // follows.
    form->FindScreen<tSelectDiscScreen>()->CancelClick();
    EXPECT_EQ(DiscIndex, 20);
    form->FindScreen<tSelectDiscScreen>()->RowKey("EnterOK");
    EXPECT_EQ(DiscIndex, -1);
    EXPECT_EQ(Row, RowA);
    EXPECT_FALSE(c.ImageSelectDiscBackground->Visible());
    // The form is drawn in every run, but the picture is saved only when the environment names a
    // folder for it.
    QImage shot = form->Grab();
    if (!qEnvironmentVariableIsEmpty("TGX_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("TGX_SCREENSHOT_DIR") + "/picker-closed.png");
}

TEST_F(PlayClickForm, EpisodeNamesShowTheirAmpersandOnce)
{
    const int t = AddSeries(2);
    // An ampersand in a label's text can be taken as a shortcut mark, so the test looks at the
    // text as displayed, where it must appear once.
    MovieDB.Title[t].Season[0].Episodes[0].Name = "Fish & Chips";
    Row = RowSelectDisc;
    DiscIndex = 0;
    form->FindScreen<tSelectDiscScreen>()->Show(t, 0, true);
    ASSERT_EQ(DiscLabels.size(), 2);
    EXPECT_EQ(DiscLabels.at(0)->Name(), "EpisodeLabel_0");
    // The line is the episode name, three spaces and the runtime in brackets, taken from the
    // episode's Runtime text "45".
    EXPECT_EQ(DiscLabels.at(0)->DisplayedText(), "Fish & Chips   (45)");
    EXPECT_EQ(form->FindScreen<tSelectDiscScreen>()->Controls().SelectDisc_Label_Header->Text(), "Select Episode to Play");
}

} // namespace
