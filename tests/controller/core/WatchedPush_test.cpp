// The controller's watched-state push into My Movies, in process against the fake API: the
// work list from the users' events, the whole-title and episode pushes with their lines, the
// library's changes, a refused reply asked again once per wait, and the push waiting for a run
// to end.
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_WatchedPush.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

const QString kSeason1 = QStringLiteral("7a000000-0000-4000-8000-000000000001");
const QString kSeason2 = QStringLiteral("7a000000-0000-4000-8000-000000000002");
const QString kSeries = QStringLiteral("7a000000-0000-4000-8000-0000000000a0");
const QString kNets = QStringLiteral("7a000000-0000-4000-8000-0000000000a2");
const QString kAlready = QStringLiteral("7a000000-0000-4000-8000-000000000003");

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

tTitle Title(const QString& Id, const QString& Name, bool Watched)
{
    tTitle t;
    t.ID = Id;
    t.Title = Name;
    t.Watched = Watched;
    return t;
}

tWatchedEvent Event(qint32 User, const QString& Title, qint32 Season, qint32 Episode, bool Watched, bool Manual = true)
{
    tWatchedEvent e;
    e.UserID = User;
    e.TitID = Title;
    e.Season = Season;
    e.Episode = Episode;
    e.Watched = Watched;
    e.ManuallyToggled = Manual;
    return e;
}

class WatchedPush : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(api.LoadFixtureFile(SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml")), &error)) << error.toStdString();
        ASSERT_TRUE(api.Start());
        oldPort_ = qgetenv("TGX_MM_API_PORT");
        qputenv("TGX_MM_API_PORT", QByteArray::number(api.Port()));
        TGXME.ProgramName = QStringLiteral("QHB");
        TGXME.PCNameIP = QStringLiteral("127.0.0.1");
        TGXME.APIKey = QStringLiteral("test-api-key");
        TGXME.MMAPIVersion = 5.3f;
        TGXME.NetShare = folder.dir.file(QStringLiteral("NetShare"));
        TGXME.SyncMsgLogFile = folder.dir.file(QStringLiteral("Logs/QHB - Scan Watched Folders.log"));
        TGXME.SyncErrLogFile = folder.dir.file(QStringLiteral("Logs/QHB - Scan Watched Folders - ERRORS.log"));
        TGXME.ExportMsgLogFile = folder.dir.file(QStringLiteral("Logs/QHB Export.log"));
        TGXME.ExportErrLogFile = folder.dir.file(QStringLiteral("Logs/QHB Export Errors.log"));
        QDir().mkpath(TGXME.NetShare + QStringLiteral("/MovieCache"));
        SetAPIDateFormat();
        BuildLibrary();
    }
    void TearDown() override
    {
        SetWatchedPush(nullptr);
        if (oldPort_.isNull())
            qunsetenv("TGX_MM_API_PORT");
        else
            qputenv("TGX_MM_API_PORT", oldPort_);
    }
    void BuildLibrary()
    {
        tMovieDB& db = TGXME.MovieDB;
        db.Title = {Title(kSeason1, QStringLiteral("Deep Harbour: Season 1"), true), Title(kSeason2, QStringLiteral("Deep Harbour: Season 2"), false),
            Title(kAlready, QStringLiteral("Already Seen"), true), Title(kSeries, QStringLiteral("Deep Harbour"), false)};
        tTitle& series = db.Title[3];
        series.TVSeriesParent = true;
        series.TVSeriesID = kSeries;
        tSeason season;
        season.SeaNum = 1;
        for (int n : {1, 2}) {
            tEpisode ep;
            ep.EpiNum = n;
            ep.ID = n == 1 ? QStringLiteral("7a000000-0000-4000-8000-0000000000a1") : kNets;
            ep.Name = QStringLiteral("old name");
            season.Episodes.append(ep);
        }
        series.Season = {season};
        tUserAccount pushes, big, reader;
        pushes.UserID = 1;
        pushes.UpdateMMWatched = true;
        big.UserID = 300; // ids grow past 255 and are still pushed
        big.UpdateMMWatched = true;
        reader.UserID = 2;
        db.UserDB.Users = {pushes, big, reader};
        db.UserDB.WatchEvents = {
            Event(1, kSeason1, -1, -1, true),
            Event(300, kSeason1.toUpper(), -1, -1, false), // later, another user: not watched
            Event(1, kSeason2, -1, -1, true),
            Event(2, kSeason2, -1, -1, false),     // a user without UpdateMMWatched adds nothing
            Event(1, kAlready, -1, -1, true),      // already watched: no request
            Event(1, kSeries, 0, 1, true),         // the second episode of the first season
            Event(1, kSeries, 1, 0, true),         // season position = number of seasons
            Event(1, kSeries, 0, 5, true),         // no such episode
            Event(1, kSeries, 0, 0, false, false), // neither watched nor toggled: does not count
            Event(1, QStringLiteral("not-in-the-library"), -1, -1, true),
        };
    }
    QStringList Pushes() const
    {
        QStringList out;
        for (const tFakeMMRequest& r : api.Requests())
            if (r.Command.endsWith(QLatin1String("ElementWatched"))) out << r.Command + QLatin1Char(' ') + r.Param(QStringLiteral("ID"));
        return out;
    }
    QStringList Lines(const QString& file) const
    {
        QStringList lines = QString::fromUtf8(folder.dir.read(file)).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    QStringList SyncLog() const { return Lines(QStringLiteral("Logs/QHB - Scan Watched Folders.log")); }
    QStringList SyncErrors() const { return Lines(QStringLiteral("Logs/QHB - Scan Watched Folders - ERRORS.log")); }

    ControllerFolder folder;
    FakeMyMoviesAPI api;
    ScopedScriptedPrompts prompts;
    ScopedFakeClock clock;
    TLogWindow memo;
    QByteArray oldPort_;
};

TEST_F(WatchedPush, TheLastCountingEventOfEachTitleAndEpisodeIsPushed)
{
    const TDateTime before = EngineNow();
    PushWatchedStates(memo);
    EXPECT_FALSE(TGXME.SyncLogging); // an export run after it logs to its own files
    EXPECT_EQ(Pushes(), (QStringList{"ElementWatched " + kNets, "ElementWatched " + kSeason2, "ClearElementWatched " + kSeason1}));
    EXPECT_EQ(SyncLog(), (QStringList{
                             "             [ERROR]  \"Deep Harbour\" is missing Season 1 Episode ID 5, cannot import Watched Event",
                             "             [ERROR]  \"Deep Harbour\" is missing Season ID 1, cannot import Watched Event",
                             "        Updating \"Deep Harbour\" - S1 E2 to Watched",
                             "             * Successfully marked as Watched *",
                             // The episode exported again (its picture, which My Movies lacks).
                             "           SAVING:  MovieCache\\7a000000-0000-4000-8000-0000000000a0\\Deep Harbour.S01e002.jpg",
                             "         SKIPPING:  The requested TV Episode image does not exist in My Movies for this Title",
                             "        Updating \"Deep Harbour: Season 2\" to Watched",
                             "             * Successfully marked as Watched *",
                             "        Updating \"Deep Harbour: Season 1\" to Not Watched",
                             "             * Successfully marked as Not Watched *",
                         }));
    EXPECT_EQ(SyncErrors(), (QStringList{
                                "[ERROR]  \"Deep Harbour\" is missing Season 1 Episode ID 5, cannot import Watched Event",
                                "",
                                "[ERROR]  \"Deep Harbour\" is missing Season ID 1, cannot import Watched Event",
                                "",
                            }));
    EXPECT_EQ(int(TGXME.SyncErrorCount), 2);
    EXPECT_EQ(api.Watched(kSeason1), std::optional<bool>(false));
    EXPECT_EQ(api.Watched(kSeason2), std::optional<bool>(true));
    // The titles' state and change date; the episode's record refreshed from My Movies.
    const tMovieDB& db = TGXME.MovieDB;
    EXPECT_FALSE(db.Title[0].Watched);
    EXPECT_GE(db.Title[0].LastChanged, before);
    EXPECT_TRUE(db.Title[1].Watched);
    EXPECT_GE(db.Title[1].LastChanged, before);
    EXPECT_EQ(db.Title[2].LastChanged, 0);
    bool found = false;
    for (const tTitle& t : db.Title)
        for (const tSeason& s : t.Season)
            for (const tEpisode& e : s.Episodes)
                if (e.ID == kNets) {
                    found = true;
                    EXPECT_TRUE(e.Watched);
                    EXPECT_TRUE(e.Name.endsWith(QLatin1String("Nets"))) << e.Name.toStdString();
                }
    EXPECT_TRUE(found);
    // What changed is in the controller's files at once.
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    ASSERT_EQ(saved.Title.size(), db.Title.size());
    EXPECT_FALSE(saved.Title[0].Watched);
    EXPECT_TRUE(saved.Title[1].Watched);
    EXPECT_EQ(saved.Title[1].LastChanged, db.Title[1].LastChanged);
    // A second push finds every state matching: no request, nothing written.
    QFile::remove(folder.data(cMovieDBFileName));
    api.ClearRequests();
    PushWatchedStates(memo);
    EXPECT_EQ(Pushes(), QStringList());
    EXPECT_FALSE(QFile::exists(folder.data(cMovieDBFileName)));
}

TEST_F(WatchedPush, ARefusedReplyLeavesTheStateForTheNextPush)
{
    QHB.ExportInterval = 10;
    TGXME.MovieDB.UserDB.WatchEvents = {Event(1, kSeason2, -1, -1, true)};
    tFakeMMFault fault;
    fault.Kind = tFakeMMFault::Failed;
    fault.Text = QStringLiteral("Token invalid");
    api.SetFault(QStringLiteral("ElementWatched"), fault);
    PushWatchedStates(memo);
    EXPECT_FALSE(TGXME.MovieDB.Title[1].Watched);
    EXPECT_EQ(TGXME.MovieDB.Title[1].LastChanged, 0);
    EXPECT_EQ(SyncLog().last(), QStringLiteral("             [ERROR] My Movies API Call Failed - Please Review Error Log For Details"));
    EXPECT_EQ(SyncErrors(), (QStringList{
                                "Bad API Response:  <?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"failed\">Token invalid</Response>",
                                "[ERROR] The following title encountered the error listed above:",
                                "        ID:  " + kSeason2,
                                "",
                            }));
    EXPECT_EQ(int(TGXME.SyncErrorCount), 2);
    EXPECT_FALSE(QFile::exists(folder.data(cMovieDBFileName))); // nothing changed, nothing written
    // The next pushes (the next disconnects) leave the refused mark alone until its wait, the
    // interval of the changes runs, is over.
    api.ClearFaults();
    clock->AdvanceMinutes(9);
    PushWatchedStates(memo);
    EXPECT_EQ(Pushes(), (QStringList{"ElementWatched " + kSeason2}));
    EXPECT_FALSE(TGXME.MovieDB.Title[1].Watched);
    clock->AdvanceMinutes(1);
    PushWatchedStates(memo);
    EXPECT_EQ(Pushes(), (QStringList{"ElementWatched " + kSeason2, "ElementWatched " + kSeason2}));
    EXPECT_TRUE(TGXME.MovieDB.Title[1].Watched);
}

// Refused again and again: each mark is asked once per wait, the wait doubling; a mark whose
// state changed meanwhile goes at once.
TEST_F(WatchedPush, RefusedMarksAreAskedOncePerWait)
{
    TGXME.MovieDB.UserDB.WatchEvents = {Event(1, kSeason2, -1, -1, true), Event(1, kSeason1, -1, -1, false)};
    tFakeMMFault fault;
    fault.Kind = tFakeMMFault::Failed;
    fault.Text = QStringLiteral("Refused");
    api.SetFault(QStringLiteral("ElementWatched"), fault);
    api.SetFault(QStringLiteral("ClearElementWatched"), fault);
    QHB.ExportInterval = 5;
    const auto pushesAfter = [&](int minutes) {
        clock->AdvanceMinutes(minutes);
        api.ClearRequests();
        PushWatchedStates(memo);
        return Pushes().size();
    };
    EXPECT_EQ(pushesAfter(0), 2);
    EXPECT_EQ(pushesAfter(0), 0); // at once again: nothing
    EXPECT_EQ(pushesAfter(4), 0);
    EXPECT_EQ(pushesAfter(1), 2); // 5 minutes
    EXPECT_EQ(pushesAfter(9), 0);
    EXPECT_EQ(pushesAfter(1), 2); // 10 minutes more
    // Season 2 is marked not watched again (as the library has it): nothing to push for it;
    // season 1 watched: pushed at once, and taken.
    api.ClearFaults();
    TGXME.MovieDB.UserDB.WatchEvents.append(Event(1, kSeason2, -1, -1, false));
    TGXME.MovieDB.UserDB.WatchEvents.append(Event(1, kSeason1, -1, -1, true));
    api.ClearRequests();
    PushWatchedStates(memo);
    EXPECT_EQ(Pushes(), QStringList());
    TGXME.MovieDB.Title[0].Watched = false;
    PushWatchedStates(memo);
    EXPECT_EQ(Pushes(), (QStringList{"ElementWatched " + kSeason1}));
}

TEST_F(WatchedPush, InvalidAuthenticationEndsThePushSilently)
{
    TGXME.APIKey.clear(); // neither a key nor an account
    QStringList console;
    SetConsoleSink([&](const QString& line) { console.append(line); });
    // Nothing to push: said once on the console, no message box, however many disconnects.
    for (int i = 0; i < 3; ++i) PushWatchedStates(memo);
    EXPECT_EQ(Pushes(), QStringList());
    EXPECT_EQ(SyncLog(), QStringList());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
    EXPECT_EQ(console.filter(QStringLiteral("Watched marks are not pushed into My Movies: no My Movies API settings")).size(), 1);
    // Settings entered, then removed again: said again.
    TGXME.APIKey = QStringLiteral("test-api-key");
    PushWatchedStates(memo);
    TGXME.APIKey.clear();
    PushWatchedStates(memo);
    SetConsoleSink(nullptr);
    EXPECT_EQ(console.filter(QStringLiteral("Watched marks are not pushed into My Movies: no My Movies API settings")).size(), 2);
}

// While the push runs it counts as a timer job and the export buttons ignore clicks (its log
// writes process events, so a click could otherwise start a run inside it).
TEST_F(WatchedPush, TheExportButtonsIgnoreClicksDuringThePush)
{
    struct ClickingPush : IWatchedPush
    {
        TForm1* Form = nullptr;
        bool TimerJob = false, Started = false;
        void UpdateWatchedFlags(TLogWindow&) override
        {
            TimerJob = QHB.TimerJobRunning;
            Form->Button_FullExportClick();
            Form->Button_ExportClick(TExportSender::Button_Export);
            Started = TGXME.ExportRunning;
        }
    } push;
    TForm1 form;
    push.Form = &form;
    SetWatchedPush(&push);
    form.UpdateWatchedFlags();
    EXPECT_TRUE(push.TimerJob);
    EXPECT_FALSE(push.Started);
    EXPECT_FALSE(QHB.TimerJobRunning);
    EXPECT_FALSE(QHB.WatchedPushRunning);
}

} // namespace
