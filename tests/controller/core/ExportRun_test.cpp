// The controller's export cycle in process, without a display: runs against the fake My
// Movies API with the sync server on a test port, the schedule and the export controls with
// the injected clock, the test check boxes and the queued watched push.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Schedule.h"
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/Exceptions.h"
#include "platform/RegistryStore.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/SyncClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>
#include <QTimer>

#include <atomic>
#include <limits>

namespace {

// Two titles of the demo fixture that the tests look for by ID. Night Train is the one the tests
// take out of My Movies; removing it takes two records away, the collection item and its movie.
const QString kAlien = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
const QString kNightTrain = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2");

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Reads a library from its record stream. A stream that does not decode is reported with EXPECT,
// which does not stop the test, so the caller then goes on with whatever was filled in before the
// failure.
tMovieDB ExportDecode(const QByteArray& bytes)
{
    tMovieDB db;
    EXPECT_TRUE(ReadRecordStream(bytes, db, cMovieDBVersion));
    return db;
}

// Collects the title IDs in sorted order, so two libraries compare equal whatever order their
// titles are stored in. The full run test relies on this to compare the saved library with the one
// sent to a front end.
QStringList ExportIds(const tMovieDB& db)
{
    QStringList ids;
    for (const tTitle& t : db.Title) ids.append(t.ID);
    ids.sort();
    return ids;
}

// Stands in for the real watched push: it sends nothing, counts its calls and notes whether a run
// was in progress at the time.
class RecordingPush : public IWatchedPush
{
public:
    void UpdateWatchedFlags(TLogWindow&) override
    {
        ++calls;
        // ExportRunning alone is not enough, because it also stays true while an armed cycle waits
        // for its next run. Only ExportRunning without WaitingForNextRun means a run is really
        // working. Each call overwrites the value, so it describes the latest push.
        runningDuringPush = TGXME.ExportRunning && !QHB.WaitingForNextRun;
    }
    int calls = 0;
    bool runningDuringPush = false;
};

// Sets up a controller around the global TGXME and QHB state: a started fake API, a started sync
// server and a form whose click and timer handlers the tests call directly. Nothing here starts
// the form's timers, so a tick in a test is a plain call to the handler.
class ExportCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(api.LoadFixtureFile(FakeMyMoviesDemoFixturePath(), &error)) << error.toStdString();
        ASSERT_TRUE(api.Start());
        // The old value has to be read before the next line overwrites it; TearDown puts it back
        // so that later tests in the process see the environment they expect.
        oldPort_ = qgetenv("TGX_MM_API_PORT");
        qputenv("TGX_MM_API_PORT", QByteArray::number(api.Port()));
        TGXME.PCNameIP = QStringLiteral("127.0.0.1");
        TGXME.APIKey = QStringLiteral("test-api-key");
        // Share, artwork and log paths all lie below the fixture's own folder, so a run writes
        // there and the tests can read the results back by relative name.
        TGXME.NetShare = folder.dir.file(QStringLiteral("NetShare"));
        TGXME.MovieCache = TGXME.NetShare + QStringLiteral("/MovieCache/");
        TGXME.ExportMsgLogFile = folder.dir.file(QStringLiteral("Logs/QHB Export.log"));
        TGXME.ExportErrLogFile = folder.dir.file(QStringLiteral("Logs/QHB Export Errors.log"));
        TGXME.SyncMsgLogFile = folder.dir.file(QStringLiteral("Logs/QHB - Scan Watched Folders.log"));
        TGXME.SyncErrLogFile = folder.dir.file(QStringLiteral("Logs/QHB - Scan Watched Folders - ERRORS.log"));
        TGXME.ChangesOnly = true;
        // Together with ChangesOnly this is the state of a controller that has never completed a
        // run. Tests compare with NoLastRun() to show that a failed run stored nothing.
        TGXME.LastRun = NoLastRun();
        TGXME.OverwriteArt = true;
        TGXME.OverwriteFolderJpg = true;
        // Has to be set before the server is created below, which takes the version in its
        // constructor. The run log's banner repeats the same text.
        QHB.AppVersion = QStringLiteral("7.1.2026.0001");
        // Keeps the schedule quiet: many tests call the refresh tick, and with a frequency such as
        // Daily a tick could ask for a full run of its own. The schedule test sets its own
        // frequency.
        QHB.FullRefreshFreq = QStringLiteral("Disabled");
        QDir().mkpath(TGXME.NetShare);
        // Fixes the time zone to UTC so that date conversions do not depend on the machine;
        // TearDown removes the override.
        SetPCTimeZone(QTimeZone::utc());
        server = std::make_unique<TSyncServer>(QHB.AppVersion, tSyncServerHooks{});
        // No fixed port is asked for: 0 is passed and the tests take the number to connect to from
        // server->Port().
        ASSERT_TRUE(server->Start(0, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        server->Stop();
        // A push set by a test is a local of the test body and is already destroyed here, so the
        // global pointer must be cleared before anything can call through it.
        SetWatchedPush(nullptr);
        SetPCTimeZone(std::nullopt);
        // A null array stands for a variable that was not set before, which is restored by
        // removing it and not by setting it to an empty text.
        if (oldPort_.isNull())
            qunsetenv("TGX_MM_API_PORT");
        else
            qputenv("TGX_MM_API_PORT", oldPort_);
    }
    QStringList RunLog() const
    {
        QStringList lines = QString::fromUtf8(folder.dir.read(QStringLiteral("Logs/QHB Export.log"))).split(QStringLiteral("\r\n"));
        // Text that ends in a line break splits into one empty element too many, and just that one
        // is dropped. A real blank line at the end survives: "a", break, break splits into "a",
        // "", "" and is returned as "a", "". The full run test checks for such a closing blank
        // line.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // Decodes the file on disk and not TGXME.MovieDB, so a test can tell what was saved from what
    // is merely in memory.
    tMovieDB SavedLibrary() const { return ExportDecode(folder.readData(cMovieDBFileName)); }
    QString Share(const QString& name) const { return TGXME.NetShare + QLatin1Char('/') + name; }

    // A front end asks for the library changed since Since: the reply line and the library.
    QString ExportSync(const QString& since, tMovieDB* db = nullptr)
    {
        TSyncTestClient c;
        if (!c.Connect(server->Port())) return QStringLiteral("<no connection>");
        c.SendRequest(QStringLiteral("UpdateMovieDB"), since);
        const QString line = c.ReadLine();
        QByteArray bytes;
        // A library follows only replies that start with "Sending"; after "Busy" there is no
        // stream to wait for. The stream is read even when no db is given, and db is left
        // untouched if reading it fails.
        if (line.startsWith(QLatin1String("Sending")) && c.ReadStream(bytes) && db) *db = ExportDecode(bytes);
        return line;
    }

    // Members are destroyed in reverse order, so the form and the server go first and the fake API
    // and the folder they work with go last. Keep the folder at the top.
    ControllerFolder folder;
    FakeMyMoviesAPI api;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TSyncServer> server;
    TForm1 form;

private:
    QByteArray oldPort_;
};

} // namespace

TEST_F(ExportCycle, AFullRunRebuildsTheLibraryWhileFrontEndsWait)
{
    // An old library and an old artwork folder that the run replaces.
    tTitle old;
    // An ID that the fixture does not have, put both in memory and, as a folder with a picture, in
    // MovieCache. The run has to drop both.
    old.ID = QStringLiteral("old-title");
    old.Title = QStringLiteral("Gone Long Ago");
    TGXME.MovieDB.Title = {old};
    QDir().mkpath(Share(QStringLiteral("MovieCache/old-title")));
    folder.dir.write(QStringLiteral("NetShare/MovieCache/old-title/folder.jpg"), "old");

    std::atomic<bool> asked{false};
    QString during, closeDuring;
    const quint16 port = server->Port();
    api.SetRequestObserver([&](const tFakeMMRequest& r) {
        // The command is compared first, so other requests do not use up the one question. The
        // exchange then returns false for the first matching request alone; later ones see true
        // and leave. Since the observer is called for a request of the run, both clients ask while
        // the run is at work.
        if (r.Command != QLatin1String("GetTitleAndPersonalData") || asked.exchange(true)) return;
        TSyncTestClient c;
        if (c.Connect(port) && c.SendRequest(QStringLiteral("UpdateMovieDB"), QStringLiteral("2020-01-01"))) during = c.ReadLine();
        TSyncTestClient second; // another controller asking this one to close
        if (second.Connect(port) && second.SendLine("Close")) closeDuring = second.ReadLine();
    });
    form.Button_FullExportClick();
    // The observer holds references to locals of this test, so it is removed as soon as the run is
    // over.
    api.SetRequestObserver(nullptr);

    EXPECT_EQ(during, QStringLiteral("Busy"));
    EXPECT_EQ(closeDuring, QStringLiteral("Busy"));
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_FALSE(QHB.WaitingForNextRun); // a full run started by hand ends the cycle
    EXPECT_FALSE(TGXME.ChangesOnly);
    // This is the short caption the run leaves behind. The test has made no refresh tick, which
    // would replace it with the longer "Start Auto-Export Jobs".
    EXPECT_EQ(form.Button_Export.Caption(), QStringLiteral("Export"));

    // The databases are saved with every title My Movies has and nothing else.
    const tMovieDB saved = SavedLibrary();
    const QStringList ids = ExportIds(saved);
    EXPECT_FALSE(ids.contains(QStringLiteral("old-title")));
    EXPECT_TRUE(ids.contains(kAlien));
    EXPECT_TRUE(ids.contains(kNightTrain));
    // The count stored in the file's integrity record has to agree with the titles actually read
    // back from it.
    EXPECT_EQ(saved.Integrity.NumTitles, saved.Title.size());
    EXPECT_GT(saved.LastRefresh, EncodeDelphiDate(2026, 1, 1));
    EXPECT_TRUE(QFileInfo::exists(folder.data(cExportHistoryFileName)));
    // NewMovieCache became MovieCache: the old artwork is gone, the new one is there.
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("MovieCache/old-title"))));
    EXPECT_TRUE(QFileInfo::exists(Share(QStringLiteral("MovieCache/") + kAlien + QStringLiteral("/folder.jpg"))));
    // LastRun: the run's start less the interval, stored and kept.
    EXPECT_NE(TGXME.LastRun, NoLastRun());
    // Compares the stored value with the one in memory; a run that moved only one of them would
    // resume from a different point after a restart.
    EXPECT_EQ(ReadLastRun(), TGXME.LastRun);

    // The run log: the banner, the end, the window's last lines.
    const QStringList log = RunLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Tanager Hubkeeper (QHB) v7.1.2026.0001 Log - ")));
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("FULL Export")));
    // The closing line of slashes is followed by a real blank line, which RunLog() keeps.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QString(115, QLatin1Char('/')), QString()}));
    const QStringList window = form.Memo1.Lines();
    EXPECT_EQ(window.mid(window.size() - 2), (QStringList{QString(), QStringLiteral("LOG FILE WRITTEN TO:  ") + TGXME.ExportMsgLogFile}));

    // A front end now gets the whole library.
    tMovieDB got;
    EXPECT_EQ(ExportSync(QStringLiteral("2020-01-01"), &got), QStringLiteral("SendingFullExport"));
    EXPECT_EQ(ExportIds(got), ids);
}

// Three runs on one library: a full run to fill it, a run with one title list failing, and a run
// with all lists readable. A title missing from an incomplete set of lists may still exist, so
// only the last run may remove it.
TEST_F(ExportCycle, DeletedTitlesGoOnlyWhenEveryListWasRead)
{
    form.Button_FullExportClick();
    // The time a front end would hold after syncing with the first library; the last check of the
    // test sends it as its Since.
    const TDateTime firstRefresh = SavedLibrary().LastRefresh;
    ASSERT_TRUE(SavedLibrary().Title.size() > 2);

    // The discless list fails: nothing is removed, the run says why.
    ASSERT_EQ(api.Remove(kNightTrain), 2); // the collection item and its movie
    tFakeMMFault failed;
    failed.Kind = tFakeMMFault::Failed;
    failed.Text = QStringLiteral("Busy");
    api.SetFault(QStringLiteral("GetCollection"), failed);
    // With interval 0 the cycle ends idle after the run. Otherwise it would stay armed, and the
    // next click on Export would stop the cycle where the test wants another run.
    QHB.ExportInterval = 0;
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("  Skipping Removal of Deleted Titles (a title list could not be read)")));
    EXPECT_FALSE(RunLog().contains(QStringLiteral("  Removing Deleted Titles:")));
    EXPECT_TRUE(ExportIds(SavedLibrary()).contains(kNightTrain));

    // Every list read: the title is removed, listed in the log, LastRefresh moves.
    api.ClearFaults();
    const TDateTime before = TGXME.MovieDB.LastRefresh;
    form.Button_ExportClick(TExportSender::Button_Export);
    const QStringList log = RunLog();
    const qsizetype at = log.indexOf(QStringLiteral("  Removing Deleted Titles:"));
    // indexOf gives -1 when the heading is missing. The assertion ends the test in that case, and
    // at 0 as well, so that log[at - 1] stays inside the list.
    ASSERT_GE(at, 1);
    EXPECT_EQ(log[at - 1], QString());
    EXPECT_EQ(log[at + 1], QStringLiteral("    ID ") + kNightTrain + QStringLiteral(" - Title: Night Train"));
    EXPECT_FALSE(ExportIds(SavedLibrary()).contains(kNightTrain));
    EXPECT_GE(SavedLibrary().LastRefresh, before);
    EXPECT_GE(SavedLibrary().LastRefresh, firstRefresh);
    EXPECT_FALSE(TGXME.ExportRunning); // ExportInterval 0: the cycle ends idle
    EXPECT_FALSE(QHB.WaitingForNextRun);
    // A front end that synced before the removal gets the whole library.
    EXPECT_EQ(ExportSync(DelphiToQDateTime(firstRefresh).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))), QStringLiteral("SendingFullExport"));
}

// Children of a series box set are judged by their parent's list and not by the title lists of My
// Movies, which know none of the three records added here.
TEST_F(ExportCycle, ASeriesBoxSetChildItsParentStillListsStays)
{
    form.Button_FullExportClick();
    // A child record whose parent lists it, and one whose parent does not.
    tTitle parent;
    parent.ID = QStringLiteral("box-parent");
    parent.Title = QStringLiteral("Box");
    parent.SeriesBoxSetParent = true;
    parent.Movie.resize(1);
    // The IDs are written in capitals here and in the child's PID but in small letters in the
    // records themselves, so the child is kept only if the comparison ignores case.
    parent.Movie[0].ID = QStringLiteral("KEPT-CHILD");
    tTitle kept;
    kept.ID = QStringLiteral("kept-child");
    kept.PID = QStringLiteral("BOX-PARENT");
    kept.Title = QStringLiteral("Kept");
    kept.SeriesBoxSetChild = true;
    // A copy of the kept child with the same PID. The one difference that matters is that the
    // parent's Movie list does not contain its ID.
    tTitle lost = kept;
    lost.ID = QStringLiteral("lost-child");
    lost.Title = QStringLiteral("Lost");
    TGXME.MovieDB.Title << parent << kept << lost;
    form.Button_ExportClick(TExportSender::Button_Export);
    const QStringList ids = ExportIds(TGXME.MovieDB);
    EXPECT_TRUE(ids.contains(QStringLiteral("kept-child")));
    EXPECT_FALSE(ids.contains(QStringLiteral("lost-child")));
    // The parent is unknown to My Movies and goes in the same run, yet the child it lists stays:
    // the list is honoured even though its owner is being removed.
    EXPECT_FALSE(ids.contains(QStringLiteral("box-parent")));
    EXPECT_TRUE(RunLog().contains(QStringLiteral("    ID lost-child - Title: Lost")));
}

// Covers the two ways a full run ends without result, test mode and an abort. In both the saved
// files, LastRun and the old artwork have to stay, and the library from before the run has to be
// back in memory.
TEST_F(ExportCycle, TestRunsAndAbortsChangeNothingStored)
{
    form.Button_FullExportClick();
    // The raw bytes are kept, so the later comparisons notice a file that was rewritten with even
    // one byte changed.
    const QByteArray library = folder.readData(cMovieDBFileName);
    const QByteArray history = folder.readData(cExportHistoryFileName);
    const TDateTime lastRun = TGXME.LastRun;
    const QString art = Share(QStringLiteral("MovieCache/") + kAlien + QStringLiteral("/folder.jpg"));
    ASSERT_TRUE(QFileInfo::exists(art));

    // A full test run: the files, the history and LastRun stay; NewMovieCache is deleted.
    TGXME.TestExport = true;
    // Makes the test run's own result differ from the saved library. Finding Night Train in memory
    // afterwards therefore shows that the old library came back, and not just that the run
    // produced the same titles.
    api.Remove(kNightTrain);
    form.Button_FullExportClick();
    EXPECT_EQ(folder.readData(cMovieDBFileName), library);
    EXPECT_EQ(folder.readData(cExportHistoryFileName), history);
    EXPECT_EQ(TGXME.LastRun, lastRun);
    EXPECT_EQ(ReadLastRun(), lastRun);
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
    EXPECT_TRUE(QFileInfo::exists(art));
    EXPECT_TRUE(ExportIds(TGXME.MovieDB).contains(kNightTrain)); // the saved library is back in memory
    EXPECT_EQ(form.Button_Export.Caption(), QStringLiteral("Test"));

    // An aborted full run (the user presses "Abort"): the old MovieCache stays.
    TGXME.TestExport = false;
    // The click below does not return until the run is over, so the abort is queued first. The
    // zero timer fires when the run lets events through, and a click during a run means "Abort".
    QTimer::singleShot(0, &form, [this] { form.Button_ExportClick(TExportSender::Button_FullExport); });
    form.Button_FullExportClick();
    EXPECT_EQ(folder.readData(cMovieDBFileName), library);
    EXPECT_EQ(TGXME.LastRun, lastRun);
    EXPECT_TRUE(QFileInfo::exists(art));
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
    // Night Train is still missing from the fake API, so a library left over from the aborted run
    // would not have the same number of titles.
    EXPECT_EQ(TGXME.MovieDB.Title.size(), ExportDecode(library).Title.size());
}

TEST_F(ExportCycle, TheConnectionCheckFailsAndTheCycleRetries)
{
    api.SetDown(true);
    // Shortens the wait for an API that does not answer, so the connection check fails quickly.
    TGXME.QuickTimeoutMs = 500;
    // Time stands still unless the test moves it, which makes the countdown captions below exact.
    ScopedFakeClock clock;
    TGXME.MovieDB.UserDB.Users.resize(1); // the default user of a first start, not saved yet
    TGXME.MovieDB.UserDB.Users[0].UserName = QStringLiteral("Default");
    form.Button_ExportClick(TExportSender::Button_Export);
    ASSERT_EQ(TGXME.MovieDB.UserDB.Users.size(), 1); // a thrown-away run keeps the accounts in memory
    EXPECT_EQ(TGXME.MovieDB.UserDB.Users[0].UserName, QStringLiteral("Default"));
    EXPECT_TRUE(TGXME.MMGSDown);
    EXPECT_FALSE(TGXME.ExportRunning); // armed, but not running
    EXPECT_TRUE(QHB.WaitingForNextRun);
    EXPECT_EQ(TGXME.LastRun, NoLastRun());
    EXPECT_FALSE(QFileInfo::exists(folder.data(cMovieDBFileName)));
    // 5 * 60000 is 300000 ms, the same five minutes that the first countdown caption shows.
    EXPECT_EQ(form.Timer_ExportChanges.interval(), 5 * 60000);
    EXPECT_TRUE(form.Timer_ExportChanges.isActive());
    form.Timer_RefreshTimer();
    EXPECT_EQ(form.Button_Export.Caption(), QStringLiteral("Stop (05:00 )"));
    clock->AdvanceSeconds(61);
    form.Timer_RefreshTimer();
    // 300 seconds less the 61 that passed leave 239, which is 3 minutes and 59 seconds.
    EXPECT_EQ(form.Button_Export.Caption(), QStringLiteral("Stop (03:59 )"));
    EXPECT_FALSE(form.Button_FullExportVisible);

    // The timer starts the next changes-only run: the API is back.
    api.SetDown(false);
    // Calls the handler directly instead of waiting five minutes for the timer to fire.
    form.Timer_ExportChangesTimer();
    EXPECT_FALSE(TGXME.MMGSDown);
    EXPECT_TRUE(QHB.WaitingForNextRun);
    // After a run that worked, the waiting cycle still counts as running. After the failed check
    // above it was armed with ExportRunning false. Code that asks whether a run is active has to
    // look at both flags.
    EXPECT_TRUE(TGXME.ExportRunning);
    EXPECT_GT(SavedLibrary().Title.size(), 2);
    // The user stops the waiting cycle.
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_FALSE(QHB.WaitingForNextRun);
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_FALSE(form.Timer_ExportChanges.isActive());
}

// Follows the request through the ticks: one tick notices that the time has come and sets
// FullExportRequested, a later one starts the run. The number of GetTitleList requests serves as
// the number of runs, since a run here asks for that list once.
TEST_F(ExportCycle, TheScheduleStartsAFullRunOncePerMinute)
{
    ScopedFakeClock clock;
    QHB.FullRefreshFreq = QStringLiteral("Daily");
    QHB.FullRefreshTime = QStringLiteral("02:00");
    // For 02:00 the daily schedule asks during the minute before, from 01:59:00. This is one
    // second too early.
    clock->now = QDateTime(QDate(2026, 3, 12), QTime(1, 58, 59));
    form.Timer_RefreshTimer();
    EXPECT_FALSE(QHB.FullExportRequested);
    clock->now = QDateTime(QDate(2026, 3, 12), QTime(1, 59, 0));
    form.Timer_RefreshTimer();
    EXPECT_TRUE(QHB.FullExportRequested);
    // The tick that sets the request does not start the run itself.
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 0);
    // The next tick starts the run; it re-arms the cycle (started by the tick).
    form.Timer_RefreshTimer();
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 1);
    EXPECT_FALSE(QHB.FullExportRequested);
    EXPECT_TRUE(QHB.WaitingForNextRun);
    // The rest of the minute (and the clock going back over it) starts nothing more.
    for (const QTime t : {QTime(1, 59, 30), QTime(1, 59, 59), QTime(1, 58, 30), QTime(1, 59, 10)}) {
        clock->now = QDateTime(QDate(2026, 3, 12), t);
        form.Timer_RefreshTimer();
        // Two ticks for each time, because a wrongly repeated request would only be set by the
        // first and would start its run on the second.
        form.Timer_RefreshTimer();
    }
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 1);
    EXPECT_TRUE(QHB.WaitingForNextRun);
    // The next day: the armed cycle is stopped by the first tick, the run starts on the next.
    clock->now = QDateTime(QDate(2026, 3, 13), QTime(1, 59, 5));
    form.Timer_RefreshTimer();
    EXPECT_TRUE(QHB.FullExportRequested);
    form.Timer_RefreshTimer();
    // Two ticks have stopped the armed cycle without starting a run, so the count is still 1. The
    // following two ticks bring the run.
    EXPECT_FALSE(QHB.WaitingForNextRun);
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 1);
    form.Timer_RefreshTimer();
    form.Timer_RefreshTimer();
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 2);
}

// Checks the rule of the schedule by itself, without form or server. A daily export is due in the
// minute before its time, a weekly or monthly one in the minute of the time itself.
TEST(ExportSchedule, WhenTheScheduleAsks)
{
    // Takes a copy of the current default locale, which the end of the test restores. German is
    // set meanwhile because day names must match in English: "Thu" is accepted and the German "Do"
    // is not.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        const char* freq;
        // A short English day name for Weekly, the day of the month without a leading zero for
        // Monthly, and empty for Daily. Values that name no day, such as "Funday", "0" or "32",
        // are never due.
        const char* day;
        // Hours and minutes on the 24-hour clock. "25:00" must not wrap round to 01:00, which is
        // why its row uses 00:59, the minute that would then be due. "00:00" does reach back over
        // midnight to 23:59.
        const char* time;
        QDateTime now;
        bool due;
    } cases[] = {
        {"Daily", "", "02:00", QDateTime(QDate(2026, 3, 12), QTime(1, 59, 0)), true},
        {"Daily", "", "02:00", QDateTime(QDate(2026, 3, 12), QTime(1, 59, 59)), true},
        {"Daily", "", "02:00", QDateTime(QDate(2026, 3, 12), QTime(2, 0, 0)), false},
        {"Daily", "", "02:00", QDateTime(QDate(2026, 3, 12), QTime(1, 58, 59)), false},
        {"Daily", "", "00:00", QDateTime(QDate(2026, 3, 12), QTime(23, 59, 0)), true},
        {"Daily", "", "14:30", QDateTime(QDate(2026, 3, 12), QTime(14, 29, 0)), true}, // the 24-hour clock
        {"Daily", "", "25:00", QDateTime(QDate(2026, 3, 12), QTime(0, 59, 0)), false},
        {"Weekly", "Thu", "02:00", QDateTime(QDate(2026, 3, 12), QTime(2, 0, 30)), true}, // a Thursday, German locale
        {"Weekly", "Do", "02:00", QDateTime(QDate(2026, 3, 12), QTime(2, 0, 30)), false},
        {"Weekly", "Thu", "02:00", QDateTime(QDate(2026, 3, 13), QTime(2, 0, 30)), false},
        {"Weekly", "Funday", "02:00", QDateTime(QDate(2026, 3, 12), QTime(2, 0, 30)), false},
        {"Monthly", "1", "02:00", QDateTime(QDate(2026, 4, 1), QTime(2, 0, 0)), true},
        {"Monthly", "01", "02:00", QDateTime(QDate(2026, 4, 1), QTime(2, 0, 0)), false},
        {"Monthly", "1", "02:00", QDateTime(QDate(2026, 4, 2), QTime(2, 0, 0)), false},
        {"Monthly", "0", "02:00", QDateTime(QDate(2026, 4, 1), QTime(2, 0, 0)), false},
        {"Monthly", "32", "02:00", QDateTime(QDate(2026, 4, 1), QTime(2, 0, 0)), false},
        {"Disabled", "", "02:00", QDateTime(QDate(2026, 3, 12), QTime(2, 0, 0)), false},
    };
    // The checks in this loop are EXPECT and not ASSERT, since an early return would leave the
    // German locale in force for later tests.
    for (const Case& c : cases) {
        // The result is the minute that is due, or an invalid date and time when nothing is.
        const QDateTime minute =
            ScheduledFullExportMinute(c.now, QString::fromLatin1(c.freq), QString::fromLatin1(c.day), QString::fromLatin1(c.time));
        EXPECT_EQ(minute.isValid(), c.due) << c.freq << " " << c.day << " " << c.time << " " << c.now.toString().toStdString();
        if (c.due) {
            // The seconds are cut off, so 01:59:00 and 01:59:59 both give 01:59:00. The same
            // minute can be recognised again whenever the tick falls in it.
            EXPECT_EQ(minute.time().second(), 0);
        }
    }
    QLocale::setDefault(previous);
}

TEST(ExportSchedule, TheSummaryTexts)
{
    struct Case
    {
        const char* since;
        // The first line of the summary. A choice that is not known, such as "Sometime", leaves
        // the bullet without text, while the other two lines still appear.
        const char* first;
    } cases[] = {
        {"1 Hour", "Export all changes in the last Hour"},
        {"12 Hours", "Export all changes from the last 12 Hours"},
        {"1 Day", "Export all changes from the last 24 Hours"},
        {"2 Days", "Export all changes from the last 2 Days"},
        {"3 Days", "Export all changes from the last 3 Days"},
        {"1 Week", "Export all changes from the past Week"},
        {"1 Month", "Export all changes from the past Month"},
        {"Sometime", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigurationSummary(QString::fromLatin1(c.since), 0, 5, QStringLiteral("Daily"), QStringLiteral("Thu"), QStringLiteral("02:00")),
            QStringLiteral(" \u2022 ") + QString::fromLatin1(c.first) +
                QStringLiteral("\r\n \u2022 Scan for Changes every 5 Minutes\r\n \u2022 Perform a Full Export Daily at 02:00"));
    // A TDateTime counts days, with the time of day as the fraction, so a date and a time are
    // simply added.
    const TDateTime lastRun = EncodeDelphiDate(2026, 3, 14) + EncodeDelphiTime(11, 30, 0);
    EXPECT_EQ(ConfigurationSummary(QStringLiteral("Last Run"), lastRun, 15, QStringLiteral("Weekly"), QStringLiteral("Thu"), QStringLiteral("02:00")),
        QStringLiteral(" \u2022 Export all changes since the Last Run @ ") + UserDateTimeText(lastRun) +
            QStringLiteral("\r\n \u2022 Scan for Changes every 15 Minutes\r\n \u2022 Perform a Full Export Weekly on Thu at 02:00"));
    // Before the first run there is no date to give (LastRun is 1 January 1753).
    EXPECT_TRUE(ConfigurationSummary(QStringLiteral("Last Run"), NoLastRun() + EncodeDelphiTime(8, 0, 0), 15, QStringLiteral("Daily"),
        QStringLiteral("Thu"), QStringLiteral("02:00"))
                    .startsWith(QStringLiteral(" \u2022 Export all changes since the Last Run (none yet: the first run exports every title)\r\n")));
    EXPECT_TRUE(ConfigurationSummary(QStringLiteral("1 Hour"), 0, 5, QStringLiteral("Monthly"), QStringLiteral("1"), QStringLiteral("03:00"))
                    .endsWith(QStringLiteral("Perform a Full Export Monthly on Day # 1 at 03:00")));
    // A day and a time are passed, but the text for Disabled mentions neither.
    EXPECT_TRUE(ConfigurationSummary(QStringLiteral("1 Hour"), 0, 5, QStringLiteral("Disabled"), QStringLiteral("1"), QStringLiteral("03:00"))
                    .endsWith(QStringLiteral("Perform a Full Export Disabled")));
    // From 01:00:00 to 01:04:07 there are 247 seconds, shown as 04:07.
    EXPECT_EQ(CountdownCaption(QDateTime(QDate(2026, 1, 1), QTime(1, 0, 0)), QDateTime(QDate(2026, 1, 1), QTime(1, 4, 7))), "Stop (04:07 )");
    // The next run is already 53 seconds overdue here; the countdown stops at zero and does not go
    // negative.
    EXPECT_EQ(CountdownCaption(QDateTime(QDate(2026, 1, 1), QTime(1, 5, 0)), QDateTime(QDate(2026, 1, 1), QTime(1, 4, 7))), "Stop (00:00 )");
}

// Sets the state flags by hand, without any run, and reads what one refresh tick makes of them.
// The states are idle, test mode, a changes-only run, a full run and an armed cycle.
TEST_F(ExportCycle, TheControlsInEveryState)
{
    ScopedFakeClock clock;
    TGXME.ExportErrorCount = 3;
    TGXME.SyncErrorCount = 1;
    // What the user sees after a tick, copied out so that each state can be checked after the
    // call.
    struct Seen
    {
        QString exportCaption, fullCaption;
        bool exportShown, fullShown, settings;
    };
    // Makes one tick and checks what has to hold in all the states: the tray item repeats the
    // caption of the Export button, and the testing box is enabled, and red, exactly when the
    // settings can be opened.
    auto seen = [&] {
        form.Timer_RefreshTimer();
        EXPECT_EQ(form.TrayExportItem, form.Button_Export.Caption());
        EXPECT_EQ(form.GroupBox_TestingEnabled, form.Button_OpenSettingsEnabled);
        EXPECT_EQ(form.GroupBox_TestingFontColor, form.Button_OpenSettingsEnabled ? QColor(Qt::red) : QColor(Qt::blue));
        return Seen{form.Button_Export.Caption(), form.Button_FullExport.Caption(), form.Button_ExportVisible, form.Button_FullExportVisible,
            form.Button_OpenSettingsEnabled};
    };
    Seen s = seen(); // idle
    EXPECT_EQ(s.exportCaption, "Start Auto-Export Jobs");
    EXPECT_EQ(s.fullCaption, "Run Full Export Now");
    EXPECT_TRUE(s.exportShown && s.fullShown && s.settings);
    EXPECT_EQ(TGXME.SAVEString, "SAVING");
    EXPECT_EQ(form.Label_Summary_Header, "Exporter Configuration Summary:");
    EXPECT_EQ(form.Button_ExportErrorsCaption, "View Export Errors Log (3 new)");
    EXPECT_EQ(form.Button_SyncErrorsCaption, "View Sync Errors Log (1 new)");
    TGXME.TestExport = true; // idle, test mode
    s = seen();
    EXPECT_EQ(s.exportCaption, "TEST Auto-Export Jobs");
    EXPECT_EQ(s.fullCaption, "TEST Full Export Now");
    // SAVEString is a global that the tick sets from TestExport, so it is right only after a tick
    // has seen the new value.
    EXPECT_EQ(TGXME.SAVEString, "WILL SAVE");
    TGXME.TestExport = false;
    TGXME.ExportRunning = true; // a changes-only run
    TGXME.ChangesOnly = true;
    s = seen();
    EXPECT_EQ(s.exportCaption, "Abort");
    EXPECT_EQ(s.fullCaption, "Abort");
    EXPECT_TRUE(s.exportShown);
    // Both captions say "Abort", but only the button that belongs to the kind of run is shown:
    // Export for a changes-only run, Full Export for a full one.
    EXPECT_FALSE(s.fullShown);
    EXPECT_FALSE(s.settings);
    TGXME.ChangesOnly = false; // a full run
    s = seen();
    EXPECT_FALSE(s.exportShown);
    EXPECT_TRUE(s.fullShown);
    // ExportRunning is still true from the step before; armed means both flags together.
    QHB.WaitingForNextRun = true; // armed
    TGXME.ChangesOnly = true;
    // 125 seconds are 2 minutes and 5 seconds, the 02:05 expected below.
    QHB.NextRunTime = clock->now.addSecs(125);
    s = seen();
    EXPECT_EQ(s.exportCaption, "Stop (02:05 )");
    EXPECT_TRUE(s.exportShown);
    EXPECT_FALSE(s.fullShown);
    EXPECT_FALSE(s.settings);
    // The flags are globals and no run stands behind them, so the test returns them to idle
    // itself.
    TGXME.ExportRunning = false;
    QHB.WaitingForNextRun = false;
}

TEST_F(ExportCycle, TheTestBoxesAreStoredAndTheValidationRunsFromTheTick)
{
    form.CheckBox_Test = true;
    form.CheckBox_TVOnly = true;
    form.CheckBox_MustMatch = true;
    // The first click comes while Showing is false and must change nothing; the same click after
    // Showing is set stores the boxes.
    form.CheckBox_TestClick(); // the window is not shown: the settings stay as they are
    EXPECT_FALSE(TGXME.TestExport);
    form.Showing = true;
    form.CheckBox_TestClick();
    EXPECT_TRUE(TGXME.TestExport);
    EXPECT_TRUE(TGXME.ExportTVOnly);
    EXPECT_TRUE(TGXME.MustMatch);
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(cQHBBaseRegPath + cSettingsSubKey));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("TestExport")));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("ExportTVOnly")));
    RegValue v;
    // MustMatch is taken over into TGXME but not written to the registry, unlike the other two
    // boxes, so it does not outlast the program.
    EXPECT_FALSE(reg.ReadValue(QStringLiteral("MustMatch"), v));

    // The flag is only a request. The tick does the validation and clears it, and TimerJobRunning
    // must be false again afterwards.
    QHB.ValidateDiscPathsRequested = true;
    form.Timer_RefreshTimer();
    EXPECT_FALSE(QHB.ValidateDiscPathsRequested);
    EXPECT_FALSE(QHB.TimerJobRunning);
    EXPECT_TRUE(form.Memo1.Lines().contains(QStringLiteral("        * FINISHED Validating File & Folder Paths *")));
}

TEST_F(ExportCycle, AWatchedPushWaitsForTheRunToEnd)
{
    // Lives on the stack while SetWatchedPush keeps its address, which is why the fixture's
    // TearDown resets the pointer.
    RecordingPush push;
    SetWatchedPush(&push);
    form.UpdateWatchedFlags(); // idle: at once
    EXPECT_EQ(push.calls, 1);
    // Asked for during the run: queued, run by the first tick after the run.
    QHB.ExportInterval = 0;
    // Queued before the click, this fires when the run lets events through, so the push is asked
    // for in mid-run.
    QTimer::singleShot(0, &form, [this] { form.UpdateWatchedFlags(); });
    form.Button_ExportClick(TExportSender::Button_Export);
    // The count is still 1 from the idle call: the request made during the run was only noted in
    // WatchedPushQueued.
    EXPECT_EQ(push.calls, 1);
    EXPECT_TRUE(QHB.WatchedPushQueued);
    form.Timer_RefreshTimer();
    EXPECT_EQ(push.calls, 2);
    // The second call overwrote the value noted by the first, so this speaks for the queued push.
    EXPECT_FALSE(push.runningDuringPush);
    EXPECT_FALSE(QHB.WatchedPushQueued);
}

TEST_F(ExportCycle, TheStartUpTickStartsTheCycleAndWarnsOfAnotherShareUser)
{
    QHB.AutoStart = true;
    TGXME.ShareUsername = QStringLiteral("somebody-else");
    form.Timer_StartupTimer();
    // One list request shows that AutoStart led to exactly one run; the cycle then waits for the
    // next.
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 1);
    EXPECT_TRUE(QHB.WaitingForNextRun);
    // Has to be an ASSERT, as the lines below read the first prompt.
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral(
                                                 "WARNING:  The stored Username for network sharing does not match the current Username \"") +
        DefaultShareUsername() + "\"."));
    EXPECT_TRUE(prompts->shown[0].endsWith(QStringLiteral("To resolve, please open \"Settings > Startup Options\" and enter this user account's password.")));
    // With the share user overridden: no warning.
    QHB.OverrideUsername = true;
    // Turned off so that the second start-up tick does not start the cycle again; only the warning
    // is of interest here.
    QHB.AutoStart = false;
    form.Timer_StartupTimer();
    EXPECT_EQ(prompts->shown.size(), 1);
}

TEST_F(ExportCycle, ASaveThatFailsKeepsLastRunAndCountsAnError)
{
    QDir(folder.dir.file(QStringLiteral("Data"))).removeRecursively(); // the databases cannot be written
    QHB.ExportInterval = 0;
    form.Button_ExportClick(TExportSender::Button_Export);
    const QString line = QStringLiteral("[ERROR] Could not save the databases in ") + TGXME.DataDir;
    EXPECT_TRUE(RunLog().contains(line));
    EXPECT_TRUE(QString::fromUtf8(folder.dir.read(QStringLiteral("Logs/QHB Export Errors.log"))).contains(line));
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    // LastRun stays put in memory and in the registry, so the next run looks again for the changes
    // that could not be saved.
    EXPECT_EQ(TGXME.LastRun, NoLastRun());
    EXPECT_EQ(ReadLastRun(), NoLastRun());
    EXPECT_TRUE(ExportIds(TGXME.MovieDB).contains(kAlien)); // the run's library stays in memory for the front ends
}

TEST_F(ExportCycle, AFailedArtworkSwapIsLoggedAndRetriedBetweenRuns)
{
    ScopedFakeClock clock;
    // Something that is no folder stands where MovieCache goes: the rename cannot replace it.
    folder.dir.write(QStringLiteral("NetShare/MovieCache"), "in the way");
    form.Button_FullExportClick();
    const QString line = QStringLiteral("[ERROR] Could not replace the MovieCache folder by NewMovieCache:  ") + Share(QStringLiteral("MovieCache"));
    EXPECT_TRUE(RunLog().contains(line));
    EXPECT_TRUE(QString::fromUtf8(folder.dir.read(QStringLiteral("Logs/QHB Export Errors.log"))).contains(line));
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    EXPECT_TRUE(QHB.ArtworkSwapPending);
    // The run still ended: saved, LastRun stored, the cycle's state reset, the log closed.
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_NE(TGXME.LastRun, NoLastRun());
    EXPECT_TRUE(form.Memo1.Lines().last().startsWith(QStringLiteral("LOG FILE WRITTEN TO:  ")));
    const QString art = QStringLiteral("NewMovieCache/") + kAlien + QStringLiteral("/folder.jpg");
    // The new artwork is complete and waits in NewMovieCache. It must not be deleted as after an
    // aborted run, because the retry still needs it.
    EXPECT_TRUE(QFileInfo::exists(Share(art)));
    // The tick retries once a minute: not yet, then once the obstacle is gone.
    QFile::remove(Share(QStringLiteral("MovieCache")));
    // 30 seconds are less than the minute between retries, so this tick leaves the swap pending
    // although the obstacle is gone. The 31 seconds added next make 61, and that tick carries it
    // out.
    clock->AdvanceSeconds(30);
    form.Timer_RefreshTimer();
    EXPECT_TRUE(QHB.ArtworkSwapPending);
    clock->AdvanceSeconds(31);
    form.Timer_RefreshTimer();
    EXPECT_FALSE(QHB.ArtworkSwapPending);
    EXPECT_TRUE(QFileInfo::exists(Share(QStringLiteral("MovieCache/") + kAlien + QStringLiteral("/folder.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
}

// A filtered full run sees only part of My Movies. It must therefore update the library in place
// instead of rebuilding it, or the titles that do not match would be lost.
TEST_F(ExportCycle, AFullRunWithANameFilterKeepsTheLibrary)
{
    form.Button_FullExportClick();
    const qsizetype titles = TGXME.MovieDB.Title.size();
    const TDateTime refreshed = TGXME.MovieDB.LastRefresh;
    // Forgets the requests of the first run, so that the list collected below holds those of the
    // filtered run alone.
    api.ClearRequests();
    TGXME.SearchFilterText = QStringLiteral("Alien");
    form.Button_FullExportClick();
    EXPECT_EQ(TGXME.MovieDB.Title.size(), titles); // the titles that do not match stay
    // Nothing was removed, so LastRefresh does not move as it does after deleted titles were taken
    // out.
    EXPECT_EQ(TGXME.MovieDB.LastRefresh, refreshed);
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
    EXPECT_TRUE(QFileInfo::exists(Share(QStringLiteral("MovieCache/") + kAlien + QStringLiteral("/folder.jpg"))));
    QStringList fetched;
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetTitleAndPersonalData")) fetched << r.Param(QStringLiteral("ID"));
    EXPECT_EQ(fetched, QStringList{kAlien});
    EXPECT_EQ(ExportDecode(folder.readData(cMovieDBFileName)).Title.size(), titles);
}

TEST_F(ExportCycle, AnErrorInsideTheImportStepsThrowsTheRunAway)
{
    // The stand-alone series pass fails as it starts: its banner line raises the fault.
    const QMetaObject::Connection fault = QObject::connect(
        &form.Memo1, &TLogWindow::LineAdded, &form.Memo1,
        [](const QString& line) {
            // With a direct connection the exception leaves the signal inside the run's own call,
            // where the import steps catch it. Its text must not contain the banner, or writing
            // the error to the log would raise it again.
            if (line.contains(QStringLiteral("Exporting Standalone TV Series"))) throw EXMLDocError(QStringLiteral("Series document broken"));
        },
        Qt::DirectConnection);
    QHB.ExportInterval = 0;
    form.Button_FullExportClick();
    QObject::disconnect(fault);
    // The log line gives the class of the exception as well as its message.
    const QString line = QStringLiteral("[CRIT_SECT_ERROR] EXMLDocError: Series document broken");
    EXPECT_TRUE(RunLog().contains(line));
    EXPECT_TRUE(form.Memo1.Lines().contains(line));
    EXPECT_TRUE(QString::fromUtf8(folder.dir.read(QStringLiteral("Logs/QHB Export Errors.log"))).contains(line));
    EXPECT_FALSE(QFileInfo::exists(folder.data(cMovieDBFileName))); // thrown away: nothing saved
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
    EXPECT_EQ(TGXME.LastRun, NoLastRun());
    EXPECT_FALSE(TGXME.ExportRunning);
}

TEST_F(ExportCycle, ExportIntervalsOutOfRange)
{
    ScopedFakeClock clock;
    QHB.ExportInterval = -5; // below 1: the cycle ends idle
    // Each click relies on the state the one before left: this one starts a run, and so does the
    // next, because the cycle ended idle. The third finds the cycle armed and stops it.
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_FALSE(QHB.WaitingForNextRun);
    EXPECT_FALSE(form.Timer_ExportChanges.isActive());
    EXPECT_EQ(form.Button_Export.Caption(), QStringLiteral("Export"));
    // LastRun is the start of the run less the interval. Taking off -5 minutes as it stands would
    // give a time five minutes ahead. The clock does not move, so the values can be compared
    // exactly.
    EXPECT_EQ(TGXME.LastRun, QDateTimeToDelphi(clock->now)); // not in the future
    QHB.ExportInterval = 100000000;                          // huge: armed, the timer at its longest interval
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_TRUE(QHB.WaitingForNextRun);
    EXPECT_TRUE(form.Timer_ExportChanges.isActive());
    // 100000000 minutes are 6000000000000 ms, far more than an int can hold, so the interval is
    // held at the largest int.
    EXPECT_EQ(form.Timer_ExportChanges.interval(), std::numeric_limits<int>::max());
    form.Timer_RefreshTimer();
    // The caption counts to the planned time of the next run and not to the shortened timer
    // interval, so it shows all the minutes.
    EXPECT_EQ(form.Button_Export.Caption(), QStringLiteral("Stop (100000000:00 )"));
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_FALSE(QHB.WaitingForNextRun);
}

TEST_F(ExportCycle, TheFirstRunEverIsBusyForFrontEndsAndMakesEveryTitleFolder)
{
    // A title without pictures and without a disc location.
    const QString kBare = QStringLiteral("6f1c2a40-0000-4000-8000-000000000050");
    ASSERT_TRUE(api.Add(QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"Bare\" recordChanged=\"3/1/2026 12:00:00 PM\">"
                                       "<Title><ID>%1</ID><LocalTitle>Bare</LocalTitle></Title><PersonalData/></DiscTitle>")
                            .arg(kBare)));
    QString during;
    std::atomic<bool> asked{false};
    const quint16 port = server->Port();
    // Lets one front end ask for the library at the first request with the given command. The
    // command is captured by value, since the observer is called long after askOnce has returned;
    // the other names are locals of the test.
    auto askOnce = [&](const QString& command) {
        // Has to be reset, or the second use would find the flag set by the first and never ask.
        asked = false;
        api.SetRequestObserver([&, command](const tFakeMMRequest& r) {
            if (r.Command != command || asked.exchange(true)) return;
            TSyncTestClient c;
            if (c.Connect(port) && c.SendRequest(QStringLiteral("UpdateMovieDB"), QStringLiteral("2020-01-01"))) during = c.ReadLine();
        });
    };
    // The first run ever (no LastRun stored) fills the library: front ends wait.
    QHB.ExportInterval = 0;
    askOnce(QStringLiteral("GetTitleAndPersonalData"));
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_EQ(during, QStringLiteral("Busy"));
    EXPECT_FALSE(QHB.FirstExportRunning);
    EXPECT_TRUE(QHB.LastRunRepacked); // the run built the library: it is read back of a piece
    EXPECT_EQ(form.Memo1.Lines().value(form.Memo1.Lines().size() - 1), QStringLiteral("LOG FILE WRITTEN TO:  ") + TGXME.ExportMsgLogFile);
    tMovieDB got;
    EXPECT_EQ(ExportSync(QStringLiteral("2020-01-01"), &got), QStringLiteral("SendingFullExport"));
    ASSERT_TRUE(ExportIds(got).contains(kBare));
    for (const tTitle& t : got.Title) EXPECT_TRUE(QFileInfo(Share(QStringLiteral("MovieCache/") + t.ID)).isDir()) << t.ID.toStdString();
    // The folder is made even for a title that has no picture to put in it.
    EXPECT_TRUE(QDir(Share(QStringLiteral("MovieCache/") + kBare)).isEmpty());

    // Later changes-only runs serve the live library.
    during.clear();
    // Nothing has changed since the first run, so no title may need fetching. The question is tied
    // to the title list, which the run reads in any case.
    askOnce(QStringLiteral("GetTitleList"));
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_EQ(during, QStringLiteral("SendingFullExport"));
    EXPECT_FALSE(QHB.LastRunRepacked); // nothing changed: no repack under the library's lock
    api.SetRequestObserver(nullptr);
}

// Three runs from one starting point: a changes-only run that is cut off, one that catches up, and
// a full run that is cut off. The first keeps what it read but leaves LastRun alone; the last is
// discarded as a whole.
TEST_F(ExportCycle, MyMoviesStoppingMidRunLosesNoChange)
{
    // The last kept run was on 1 March: every title of the fixture changed since.
    const TDateTime before = EncodeDelphiDate(2026, 3, 1);
    // The stored value and the one in memory are set alike, as they would be after a run that was
    // kept.
    ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), before));
    TGXME.LastRun = before;
    QHB.ExportInterval = 0;
    // My Movies stops answering once the first title was read.
    auto stopAfterTheFirstTitle = [this] {
        api.SetRequestObserver([this](const tFakeMMRequest& r) {
            if (r.Command != QLatin1String("GetMovie")) return;
            tFakeMMFault gone;
            gone.Kind = tFakeMMFault::Drop;
            // From the first GetMovie on, requests of every command are dropped. The fault stays
            // in force after the observer is removed, until ClearFaults().
            api.SetFault(QStringLiteral("*"), gone);
        });
    };
    stopAfterTheFirstTitle();
    form.Button_ExportClick(TExportSender::Button_Export);
    api.SetRequestObserver(nullptr);
    // What was read is kept; LastRun stays before what was missed.
    EXPECT_TRUE(ExportIds(SavedLibrary()).contains(kAlien));
    EXPECT_FALSE(ExportIds(SavedLibrary()).contains(kNightTrain));
    // Had LastRun moved on, the next changes-only run would ask only for later changes and never
    // fetch Night Train.
    EXPECT_EQ(ReadLastRun(), before);
    EXPECT_EQ(TGXME.LastRun, before);
    EXPECT_FALSE(form.Memo1.Lines().filter(QStringLiteral(" My Movies API requests got no answer; the next run looks for these changes again")).isEmpty());

    // Back again: the next run fetches everything it missed and moves LastRun on.
    api.ClearFaults();
    form.Button_ExportClick(TExportSender::Button_Export);
    EXPECT_TRUE(ExportIds(SavedLibrary()).contains(kNightTrain));
    EXPECT_GT(ReadLastRun(), before);
    // The library after catching up, kept as bytes to show that the discarded full run did not
    // write the file.
    const QByteArray library = folder.readData(cMovieDBFileName);
    const QString art = Share(QStringLiteral("MovieCache/") + kAlien + QStringLiteral("/folder.jpg"));
    ASSERT_TRUE(QFileInfo::exists(art));

    // A full run that My Movies leaves halfway would save a library without the titles it
    // missed: it is thrown away, the saved library and artwork stay.
    stopAfterTheFirstTitle();
    form.Button_FullExportClick();
    api.SetRequestObserver(nullptr);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("[ERROR] The Full Export is discarded: not every Title could be read from My Movies")));
    EXPECT_EQ(folder.readData(cMovieDBFileName), library);
    // The copy in memory has to be put back as well, since that is what front ends are served
    // from.
    EXPECT_TRUE(ExportIds(TGXME.MovieDB).contains(kNightTrain));
    EXPECT_TRUE(QFileInfo::exists(art));
    EXPECT_FALSE(QFileInfo::exists(Share(QStringLiteral("NewMovieCache"))));
}
