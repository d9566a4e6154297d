// The exporter's run control in-process against the fake My Movies API, with the clock
// injected: a changes-only run with the automatic cycle, the countdown, LastRun, a test run,
// a full run ending idle, stopping the countdown, the watched-sync schedule, the log header
// and the summary label.
#include "exporter/TGXME_Passes.h"
#include "exporter/TGXME_RunControl.h"
#include "exporter/TGXME_Settings.h"
#include "exporter/TGXME_Vars.h"

#include "tests/support/FakeClock.h"
#include "tests/controller/engine/EngineTestKit.h"
#include "controller/engine/MMAPI_Functions.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_Logging.h"
#include "platform/BlockingHttp.h"
#include "platform/PathMap.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Records the scans the sync asks for.
class RecordingPasses : public IExporterPasses
{
public:
    // The pass calls do no work here. They only count, so a test can tell that a run cleared the
    // series and made the series pass exactly once.
    void ClearExportSeries() override { ++clears; }
    void ExportStandaloneTVSeries(TLogWindow&, TProgressModel&) override { ++seriesPasses; }
    // Packs the arguments into one string per call, such as "/media/b/#1#0" for folder, index and
    // depth, so a single list comparison checks folders, numbering and order together.
    void ScanForWatchedFlags(TLogWindow&, const QString& Folder, int Index, int Depth, bool) override
    {
        scans << Folder + QLatin1Char('#') + QString::number(Index) + QLatin1Char('#') + QString::number(Depth);
    }
    int clears = 0, seriesPasses = 0;
    QStringList scans;
};

// The engine's test kit (fake API on its own port, program folder, scripted prompts) with the
// exporter's settings of a first start, an API key, the clock at 14 March 2026 20:00 and the
// media tree as M:\.
class RunControl : public EngineTest
{
protected:
    // The order matters: the settings are loaded first and the assignments follow, so that the
    // test's own key, names and log paths win over whatever the load put there. The log files lie
    // in the test's folder, which lets the tests read them back.
    void SetUp() override
    {
        EngineTest::SetUp();
        clock->now = QDateTime(QDate(2026, 3, 14), QTime(20, 0, 0));
        LoadExporterSettings();
        TGXME.ProgramName = QStringLiteral("TGXE");
        TGXME.BaseRegPath = cTGXEBaseRegPath;
        TGXME.XMLTagline = QStringLiteral("<!-- tag -->");
        TGXME.PCNameIP = QStringLiteral("127.0.0.1");
        TGXME.APIKey = QStringLiteral("test-api-key");
        TGXME.TestExport = false;
        TGXME.ExportMsgLogFile = dir.file(QStringLiteral("TGX Metadata Exporter.log"));
        TGXME.ExportErrLogFile = dir.file(QStringLiteral("TGX Metadata Exporter - ERRORS.log"));
        TGXME.SyncMsgLogFile = dir.file(QStringLiteral("TGX Metadata Exporter - Scan Watched Folders.log"));
        TGXME.SyncErrLogFile = dir.file(QStringLiteral("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log"));
        TGXME.LastRun = ReadLastRun();
        // The path map is one instance for the whole process, so it is emptied before the drive is
        // added. With the mapping in place a path such as M:\Movies\Alien lands in
        // media/Movies/Alien under the test's folder, where the tests look for the written files.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        for (const char* d : {"media/Movies/Alien/VIDEO_TS", "media/Movies/Trilogy/Part One", "media/Movies/Trilogy/Part Two", "media/TV/Harbour Lights/Disc 1"})
            QDir().mkpath(dir.file(QString::fromLatin1(d)));
    }
    void TearDown() override
    {
        // The mapping points into this test's folder and would otherwise carry over into the next
        // test that uses the map.
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    // The stored LastRun (0 when none).
    double StoredLastRun() const
    {
        // Reads the registry store and not TGXME.LastRun, so that the tests can tell a stored mark
        // from one that only changed in memory. A missing key and a missing value both give 0,
        // which the tests read as "never stored".
        TRegistry reg(HKEY_CURRENT_USER);
        if (!reg.OpenKeyReadOnly(cTGXEBaseRegPath) || !reg.ValueExists(QStringLiteral("LastRun"))) return 0;
        return reg.ReadDateTime(QStringLiteral("LastRun"));
    }

    ScopedFakeClock clock;
    // Each test creates its run control as a local variable over this recorder, so the control is
    // destroyed first and never outlives the object it was given.
    RecordingPasses passes;
};

} // namespace

// Follows one whole cycle: start, export, wait, countdown, stop. The timer handlers are called
// directly, and time moves only through the injected clock, so the test needs neither an event
// loop nor real waiting.
TEST_F(RunControl, AnAutomaticChangesOnlyRunArmsTheCountdownAndMovesLastRun)
{
    TGXME.ChangesOnly = true;
    TGXE.AutoStart = true;
    TGXE.ExportInterval = 1;
    TExporterRunControl run(passes);
    run.Timer_RefreshTimer();
    EXPECT_EQ(run.RunButton.Caption(), "Auto-Run Export");
    // The startup tick carries the export through before it returns, which is why the files can be
    // checked on the very next lines.
    run.Timer_StartupTimer();
    EXPECT_TRUE(QFile::exists(dir.file("media/Movies/Alien/mmTitle.xml")));
    EXPECT_TRUE(QFile::exists(dir.file("media/Movies/Alien/folder.jpg")));
    EXPECT_EQ(passes.seriesPasses, 1);
    EXPECT_EQ(passes.clears, 1);
    EXPECT_TRUE(TGXE.WaitingForNextRun);
    // The wait between two runs still counts as running. That is what lets a later press end the
    // cycle instead of starting a second export.
    EXPECT_TRUE(TGXME.ExportRunning);
    EXPECT_TRUE(run.Timer_ExportChanges.isActive());
    // The interval is set in minutes and the timer counts milliseconds: 1 * 60 * 1000 = 60000.
    EXPECT_EQ(run.Timer_ExportChanges.interval(), 60000);
    // LastRun: the run's start minus the interval, stored and in force.
    const TDateTime mark = QDateTimeToDelphi(QDateTime(QDate(2026, 3, 14), QTime(19, 59, 0)));
    // The run started at 20:00 and the interval is 1 minute, so the mark is 19:59. The values are
    // in days: 1e-6 of a day is about 0.09 seconds, so a mark that is off by one second already
    // fails.
    EXPECT_NEAR(StoredLastRun(), mark, 1e-6);
    EXPECT_NEAR(TGXME.LastRun, mark, 1e-6);
    EXPECT_EQ(run.Memo.Lines().last(), "  LOG FILE WRITTEN TO:  " + TGXME.ExportMsgLogFile);
    EXPECT_EQ(run.TrayMenuCaption, "Stop");
    // The countdown, one second later.
    clock->AdvanceSeconds(1);
    // The caption is worked out from the clock on each refresh, not counted down per tick: 60
    // seconds less 1 leaves 00:59, and after 58 more seconds a single refresh shows 00:01.
    run.Timer_RefreshTimer();
    EXPECT_EQ(run.RunButton.Caption(), "Stop (00:59 )");
    EXPECT_EQ(run.TrayMenuCaption, "Stop (00:59 )");
    clock->AdvanceSeconds(58);
    run.Timer_RefreshTimer();
    EXPECT_EQ(run.RunButton.Caption(), "Stop (00:01 )");
    // The run log starts with its header.
    QFile log(TGXME.ExportMsgLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("TGX Metadata Exporter v" + GetAppVersion() + " Log - "));
    // The header names the mark the run worked from, which is still the "no last run" date. The
    // 19:59 mark belongs to the next run, so the header must be written before LastRun moves.
    EXPECT_TRUE(text.contains("Changes Only Export - Looking for all changes since " + UserDateTimeText(NoLastRun())));

    // A press during the countdown stops the cycle.
    run.Button_ExportClick(true);
    // The press itself sets this short caption. The longer "Auto-Run Export" returns with the next
    // refresh, so both are checked, each at its own moment.
    EXPECT_EQ(run.RunButton.Caption(), "Auto-Export");
    EXPECT_FALSE(TGXE.WaitingForNextRun);
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_FALSE(run.Timer_ExportChanges.isActive());
    run.Timer_RefreshTimer();
    EXPECT_EQ(run.RunButton.Caption(), "Auto-Run Export");
}

// Two runs share one control. The first is a test run that must leave no trace in the store or the
// media folders, the second a full run that must not arm the countdown.
TEST_F(RunControl, ATestRunNeverMovesLastRunAndAFullRunEndsIdle)
{
    TGXME.TestExport = true;
    TGXME.ChangesOnly = true;
    TGXE.ExportInterval = 1;
    TExporterRunControl run(passes);
    run.Button_ExportClick(true);
    EXPECT_EQ(StoredLastRun(), 0);
    // The tolerance of 1e-9 days is under a tenth of a millisecond, so in effect the mark in
    // memory must not have moved at all.
    EXPECT_NEAR(TGXME.LastRun, NoLastRun(), 1e-9);
    EXPECT_FALSE(QFile::exists(dir.file("media/Movies/Alien/mmTitle.xml")));
    // Test mode does not switch the cycle off: with changes only and a positive interval the run
    // still ends in the wait.
    EXPECT_TRUE(TGXE.WaitingForNextRun);
    // This press ends the wait, so that the settings below are changed while the control is idle.
    run.Button_ExportClick(true);
    EXPECT_EQ(run.RunButton.Caption(), "Auto-Test");

    // Changes only off: the run ends idle even with a positive interval.
    TGXME.TestExport = false;
    TGXME.ChangesOnly = false;
    TGXE.AutoStart = true;
    run.Timer_StartupTimer(); // AutoStart without ChangesOnly starts nothing
    EXPECT_FALSE(TGXME.ExportRunning);
    // The one title list request comes from the test run above. A count of 2 would mean that the
    // startup tick had started an export after all.
    EXPECT_EQ(api.Count(QStringLiteral("GetTitleList")), 1);
    run.Button_ExportClick(true);
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_FALSE(TGXE.WaitingForNextRun);
    EXPECT_EQ(run.RunButton.Caption(), "Export");
    // A full run stores the mark as well, so a later changes-only run has a date to start from.
    EXPECT_GT(StoredLastRun(), 0);
    run.Timer_RefreshTimer();
    EXPECT_EQ(run.RunButton.Caption(), "Run Export");
    QFile log(TGXME.ExportMsgLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("FULL Export"));
}

// A failed run must not move the mark: the next run then looks at the same span again and misses
// no change. The cycle is armed all the same, so the export tries again by itself once the API is
// back.
TEST_F(RunControl, AnUnreachableApiLeavesLastRunAndStillArmsTheCycle)
{
    TGXME.ChangesOnly = true;
    TGXE.ExportInterval = 2;
    api.SetDown(true);
    TExporterRunControl run(passes);
    run.Button_ExportClick(true);
    EXPECT_EQ(StoredLastRun(), 0);
    EXPECT_TRUE(TGXE.WaitingForNextRun);
    // Two minutes in milliseconds: 2 * 60 * 1000 = 120000. The failure does not shorten or
    // lengthen the wait.
    EXPECT_EQ(run.Timer_ExportChanges.interval(), 120000);
    // Invalid credentials end a run before anything is logged.
    run.Button_ExportClick(true);
    // The press above ended the armed wait. The next press therefore starts a new run, and that
    // run meets the empty key.
    TGXME.APIKey.clear();
    run.Button_ExportClick(true);
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_EQ(run.RunButton.Caption(), "Export");
    // One prompt for the whole test, with the unreachable run and the run without a key taken
    // together.
    EXPECT_EQ(prompts->shown.size(), 1);
}

TEST_F(RunControl, TheDailyWatchedSyncRunsAMinuteEarlyAndOnlyOnce)
{
    TGXE.WatchedSyncFreq = "Daily";
    TGXE.WatchedSyncTime = "03:00";
    TGXME.SyncFolders = {"/media/a/", "/media/b/"};
    TExporterRunControl run(passes);
    // 02:58:30 is half a minute before the lead minute of a 03:00 schedule, which begins at 02:59,
    // so nothing is due yet.
    clock->now = QDateTime(QDate(2026, 3, 15), QTime(2, 58, 30));
    run.Timer_RefreshTimer();
    EXPECT_FALSE(TGXE.WatchedSyncPending);
    clock->now = QDateTime(QDate(2026, 3, 15), QTime(2, 59, 0));
    // Work is split over two ticks: the first one that finds the schedule due only sets the
    // pending flag, and the next one does the scan and clears it. A single refresh can therefore
    // never show a scan.
    run.Timer_RefreshTimer(); // due
    EXPECT_TRUE(TGXE.WatchedSyncPending);
    EXPECT_TRUE(passes.scans.isEmpty());
    run.Timer_RefreshTimer(); // runs
    // The index is the folder's position in SyncFolders, and the depth is 0 for the folder the
    // scan starts in.
    EXPECT_EQ(passes.scans, (QStringList{"/media/a/#0#0", "/media/b/#1#0"}));
    EXPECT_FALSE(TGXE.WatchedSyncPending);
    // Not again within two minutes, even while the scheduled minute lasts.
    for (int s : {20, 40, 60, 100}) {
        // The offsets put the clock at 02:59:20, 02:59:40, 03:00:00 and 03:01:40, all less than
        // two minutes after the sync. Two refreshes are needed per step, since the first could set
        // the flag and only the second would scan.
        clock->now = QDateTime(QDate(2026, 3, 15), QTime(2, 59, 0)).addSecs(s);
        run.Timer_RefreshTimer();
        run.Timer_RefreshTimer();
    }
    // Two scans are the two folders of the first sync; a repeated sync would make it four.
    EXPECT_EQ(passes.scans.size(), 2);
    // The scan log: banner, folders, separator, closing banner.
    QFile f(TGXME.SyncMsgLogFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    // The opening and the closing banner both contain this text, hence at least two matches. The
    // longer text with "Complete" further down belongs to the closing banner alone and must occur
    // once.
    EXPECT_TRUE(lines.filter("Watched Status Sync").size() >= 2);
    EXPECT_TRUE(lines.contains("* Scanning:  /media/a/"));
    EXPECT_TRUE(lines.contains("* Finished:  /media/b/"));
    EXPECT_EQ(lines.count(QString(115, '-')), 1);
    EXPECT_EQ(lines.filter("Watched Status Sync Complete - ").size(), 1);

    // A clock that jumps over the scheduled minute finds nothing due.
    TGXE.LastWatchedSync = 0;
    // With LastWatchedSync back at 0 the two-minute guard is out of play, so only the time of day
    // decides. The clock goes from 02:58 to 03:05 and no tick falls into 02:59; a missed minute is
    // not made up for.
    clock->now = QDateTime(QDate(2026, 3, 16), QTime(2, 58, 0));
    run.Timer_RefreshTimer();
    clock->now = QDateTime(QDate(2026, 3, 16), QTime(3, 5, 0));
    run.Timer_RefreshTimer();
    run.Timer_RefreshTimer();
    EXPECT_EQ(passes.scans.size(), 2);
}

// The watched-status sync lets its connection to the API go when it ends, as a run does: the
// next request opens a connection of its own.
TEST_F(RunControl, TheWatchedSyncClosesItsConnection)
{
    // Drops connections kept from earlier requests, so that the sync has to open its own and the
    // counts below do not depend on what ran before.
    CloseHttpConnections();
    TGXME.SyncFolders = {QStringLiteral("/media/a/")};
    TExporterRunControl run(passes);
    const int before = api.Connections();
    run.Button_ScanWatchedClick();
    EXPECT_EQ(passes.scans.size(), 1);
    EXPECT_EQ(api.Connections(), before + 1);
    // The request that shows the difference: had the sync left its connection open, this one could
    // reuse it and the count would stay at before + 1.
    ASSERT_TRUE(MMAPIGet(TGXME.BaseURL + QStringLiteral("Ping") + TGXME.Creds, true).Ok);
    EXPECT_EQ(api.Connections(), before + 2);
    CloseHttpConnections();
}

// Goes through the schedules row by row with a run marked as in progress, so the pending flag
// shows whether a row was due while the scan itself is held back.
TEST_F(RunControl, WeeklyAndMonthlySchedulesAndNoSyncDuringARun)
{
    TExporterRunControl run(passes);
    // Sunday 15 March 2026.
    const struct
    {
        // Weekly and monthly schedules are due in the stated minute itself, not a minute early as
        // the daily one is: 02:59 is not due for 03:00. Day "5" must not match the 15th, and an
        // empty frequency with an empty time must not be taken for midnight.
        const char *freq, *day, *time;
        QTime at;
        bool due;
    } cases[] = {
        {"Weekly", "Sun", "03:00", QTime(3, 0), true},
        {"Weekly", "Sun", "03:00", QTime(2, 59), false},
        {"Weekly", "Mon", "03:00", QTime(3, 0), false},
        {"Monthly", "15", "23:00", QTime(23, 0), true},
        {"Monthly", "5", "23:00", QTime(23, 0), false},
        {"Disabled", "", "03:00", QTime(3, 0), false},
        {"", "", "", QTime(0, 0), false},
    };
    for (const auto& c : cases) {
        TGXE.WatchedSyncFreq = c.freq;
        TGXE.WatchedSyncDay = c.day;
        TGXE.WatchedSyncTime = c.time;
        // A due row leaves the flag set, because the sync is never allowed to run here. Without
        // this reset the next row would start out pending and a false hit would go unseen.
        TGXE.WatchedSyncPending = false;
        TGXE.LastWatchedSync = 0;
        TGXME.ExportRunning = true; // a run in progress: the pending sync waits
        clock->now = QDateTime(QDate(2026, 3, 15), c.at);
        run.Timer_RefreshTimer();
        // The second tick is the one that would scan if the running export did not hold the sync
        // back.
        run.Timer_RefreshTimer();
        EXPECT_EQ(TGXE.WatchedSyncPending, c.due) << c.freq << " " << c.day;
        EXPECT_TRUE(passes.scans.isEmpty());
    }
}

TEST_F(RunControl, TheRestrictedHeaderListsTheSyncFolders)
{
    TGXME.ChangesOnly = true;
    TGXME.RestrictExport = true;
    TGXME.SyncFolders = {"/media/a/", "/media/b/"};
    TGXME.ExportBeginTime = "begin";
    TExporterRunControl run(passes);
    // With "Console" the header goes to the memo and no log file is created. The empty name used
    // further down sends it to the log file instead.
    run.ExportLogHeader("Console");
    const QStringList lines = run.Memo.Lines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.filter("Changes Only Export - Looking for all changes since ").value(0).contains(", Resticted to:"));
    // Each folder gets an indented line of its own, and one empty line closes the header.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"              /media/a/", "              /media/b/", ""}));
    EXPECT_FALSE(QFile::exists(TGXME.ExportMsgLogFile));
    // To the file: a fresh log unless appending; appending adds two empty lines first.
    dir.write("TGX Metadata Exporter.log", "old\r\n");
    // This flag chooses between appending and starting afresh. With it set, "old" stays and two
    // empty lines follow; with it cleared, the next header replaces the file. It is global, so the
    // test leaves it off.
    DebugLogging.store(true);
    run.ExportLogHeader(QString());
    EXPECT_TRUE(dir.read("TGX Metadata Exporter.log").startsWith("old\r\n\r\n\r\n"));
    DebugLogging.store(false);
    run.ExportLogHeader(QString());
    EXPECT_FALSE(dir.read("TGX Metadata Exporter.log").contains("old"));
}

// Runs without the fixture: the settings are written straight into the globals and stay as the
// last row left them.
TEST(ExporterSummary, TheLabelForATableOfSettings)
{
    TGXME.LastRun = QDateTimeToDelphi(QDateTime(QDate(2026, 3, 14), QTime(19, 59, 0)));
    const QString lastRun = UserDateTimeText(TGXME.LastRun);
    struct Case
    {
        bool test, changes, tv, art, restrict;
        QString filter, since;
        int interval;
        bool x, f, t, o;
        QString mode, expected;
    };
    // The doubled "&&" is how a label shows one ampersand. The first row has changes only off, so
    // its "Last Run" and interval 5 do not appear. The last two rows have artwork off, so the
    // three art flags have no effect although they are set: only XML is named, or nothing at all.
    const Case cases[] = {
        {false, false, false, true, false, "", "Last Run", 5, false, false, false, false, "Collapsed",
            "Exporter Configuration Summary:\nExport ALL Metadata && Art\nDo Not Overwrite files, use Collapsed filepaths for TV Series"},
        {true, true, true, true, true, "Alien", "Last Run", 1, true, true, true, true, "Structured",
            "Exporter Configuration Summary:\nTEST Export TV Series Metadata && Art for \"Alien\", Restricted to Watched Sync folders\n"
            "Only if Changed since the Last Run @ " +
                lastRun + "\nScan for Changes every 1 Minutes\nOverwrite XML && ALL Art files, use Structured filepaths for TV Series"},
        {false, true, false, false, false, "", "1 Week", 10, true, true, true, true, "Collapsed",
            "Exporter Configuration Summary:\nExport Metadata\nOnly if Changed in the last Week\nScan for Changes every 10 Minutes\n"
            "Overwrite XML files, use Collapsed filepaths for TV Series"},
        {false, true, false, false, false, "", "12 Hours", 0, false, true, true, true, "Collapsed",
            "Exporter Configuration Summary:\nExport Metadata\nOnly if Changed in the last 12 Hours\nScan for Changes every 0 Minutes\n"
            "Do Not Overwrite files, use Collapsed filepaths for TV Series"},
    };
    for (const Case& c : cases) {
        TGXME.TestExport = c.test;
        TGXME.ChangesOnly = c.changes;
        TGXME.ExportTVOnly = c.tv;
        TGXME.ExportArtwork = c.art;
        TGXME.RestrictExport = c.restrict;
        TGXME.SearchFilterText = c.filter;
        TGXME.ChangesSince = c.since;
        TGXE.ExportInterval = c.interval;
        TGXME.Overwrite = c.x;
        TGXME.OverwriteFolderJpg = c.f;
        TGXME.OverwriteTVSeriesArt = c.t;
        TGXME.OverwriteArt = c.o;
        TGXME.TVOutputMode = c.mode;
        EXPECT_EQ(ExporterSummaryText(), c.expected);
    }
    // Before the first run there is no date to give (LastRun is 1 January 1753).
    TGXME.LastRun = NoLastRun();
    TGXME.ChangesSince = QStringLiteral("Last Run");
    EXPECT_TRUE(ExporterSummaryText().contains(QStringLiteral("\nOnly if Changed since the Last Run (none yet: the first run exports every title)\n")))
        << ExporterSummaryText().toStdString();
    // The overwrite rows, first match wins.
    const struct
    {
        // The 16 rows are all the combinations of the four flags, so a text that is lost or
        // shadowed by an earlier match shows up here.
        bool x, f, t, o;
        const char* text;
    } rows[] = {
        {1, 1, 1, 1, "Overwrite XML && ALL Art files"},
        {1, 1, 1, 0, "Overwrite XML && folder.jpg/TV Series Art files"},
        {1, 1, 0, 1, "Overwrite XML && folder.jpg/Other Art files"},
        {1, 0, 1, 1, "Overwrite XML && TV Series/Other Art files"},
        {1, 1, 0, 0, "Overwrite XML && folder.jpg Art files"},
        {1, 0, 1, 0, "Overwrite XML && TV Series Art files"},
        {1, 0, 0, 1, "Overwrite XML && Other Art files"},
        {1, 0, 0, 0, "Overwrite XML files"},
        {0, 1, 1, 1, "Overwrite ALL Art files"},
        {0, 1, 1, 0, "Overwrite folder.jpg/TV Series Art files"},
        {0, 1, 0, 1, "Overwrite folder.jpg/Other Art files"},
        {0, 0, 1, 1, "Overwrite TV Series/Other Art files"},
        {0, 1, 0, 0, "Overwrite folder.jpg Art files"},
        {0, 0, 1, 0, "Overwrite TV Series Art files"},
        {0, 0, 0, 1, "Overwrite Other Art files"},
        {0, 0, 0, 0, "Do Not Overwrite files"},
    };
    for (const auto& r : rows) EXPECT_EQ(OverwriteText(true, r.x, r.f, r.t, r.o), QString::fromUtf8(r.text));
    for (const char* since : {"1 Hour", "1 Day", "2 Days", "3 Days", "1 Month"}) EXPECT_FALSE(ChangesWindowText(since, 0).isEmpty()) << since;
    // A count of one is dropped from the wording: "1 Day" gives "the last Day", whereas "12 Hours"
    // in the table above keeps its number.
    EXPECT_EQ(ChangesWindowText("1 Day", 0), "Only if Changed in the last Day");
    EXPECT_EQ(ChangesWindowText("1 Month", 0), "Only if Changed in the last Month");
}
