// The controller's export cycle: starting, stopping and aborting runs, a run from its
// preparation to the saved (or thrown away) library, the artwork-folder swap and LastRun, and
// the form's three timers with the schedule and the export controls.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_NetShare.h"
#include "controller/core/QHB_Schedule.h"
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_ValidatePaths.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Collection.h"
#include "controller/engine/MMAPI_Connection.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_StandaloneSeries.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_RunSection.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "library/TGX_SortMovieDB.h"
#include "platform/AtomicFile.h"
#include "platform/BlockingHttp.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/MemoryRelease.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

#include <limits>

namespace {

const QString kMovieCache = QStringLiteral("/MovieCache");
const QString kNewMovieCache = QStringLiteral("/NewMovieCache");
const QChar kExportQuote = QLatin1Char('"');

// An export line of the run log, shown in the window log.
void runLine(TLogWindow& Memo, const QString& Line) { ExportLogWrite(Memo, false, Line, true); }

// An error line of the run: in the run log (shown) and in the errors log, counted once.
void runError(TLogWindow& Memo, const QString& Line)
{
    runLine(Memo, Line);
    ExportLogWrite(Memo, true, Line, false);
    CountEngineError(false);
}

// The year of LastRun is 1753: no run has been saved before.
bool firstRunEver() { return IsNoLastRun(TGXME.LastRun); }

int timerInterval(qint32 Minutes) { return int(qBound(qint64(1), qint64(Minutes) * 60000, qint64(std::numeric_limits<int>::max()))); }

// The login name of this program's user (the share user name's default).
QString loginName() { return DefaultShareUsername(); }

} // namespace

void TForm1::StartTimers()
{
    Timer_Refresh.start();
    Timer_Startup.start();
}

void TForm1::Button_FullExportClick() { Button_ExportClick(TExportSender::Button_FullExport); }

void TForm1::Button_ExportClick(TExportSender Sender)
{
    if (QHB.WatchedPushRunning) return; // clicks during the watched push are ignored
    // 1: the user stops the waiting cycle.
    if (QHB.WaitingForNextRun && Sender != TExportSender::None) {
        QHB.WaitingForNextRun = false;
        TGXME.ExportRunning = false;
        TGXME.ChangesOnly = true;
        Timer_ExportChanges.stop();
        TrayExportItem = Button_Export.Caption();
        emit ExportControlsChanged();
        return;
    }
    // 2: the user aborts the run in progress; it ends by itself.
    if (TGXME.ExportRunning && !QHB.WaitingForNextRun && Sender != TExportSender::None) {
        TGXME.AbortRequested = true;
        return;
    }
    // A run started from within a run (a timer while the run processes events) waits.
    if (TGXME.ExportRunning && !QHB.WaitingForNextRun) return;
    runExport(Sender);
}

bool TForm1::ExportLogHeader(const QString& LogFile)
{
    const bool console = LogFile == QLatin1String("Console");
    if (!console && QFileInfo::exists(TGXME.ExportMsgLogFile)) {
        if (DebugLogging) {
            LogToFile(Memo1, TGXME.ExportMsgLogFile, QString(), false);
            LogToFile(Memo1, TGXME.ExportMsgLogFile, QString(), false);
        } else {
            QFile::remove(TGXME.ExportMsgLogFile);
        }
    }
    const QString kind = TGXME.ChangesOnly ? QStringLiteral("Changes Only Export - Looking for all changes since ") + UserDateTimeText(TGXME.LastRun)
                                           : QStringLiteral("FULL Export");
    LogBanner(Memo1, !console, false,
        {QStringLiteral("Tanager Hubkeeper (QHB) v") + QHB.AppVersion + QStringLiteral(" Log - ") + TGXME.ExportBeginTime, kind}, 1, true,
        QLatin1Char('*'));
    if (console) {
        Memo1.Add(QString());
        Pump();
    } else {
        LogToFile(Memo1, TGXME.ExportMsgLogFile, QString(), false);
    }
    return true;
}

void TForm1::runExport(TExportSender Sender)
{
    const QString newCache = TGXME.NetShare + kNewMovieCache;
    // 3.1, 3.2: the kind of run and the artwork folder.
    TGXME.ChangesOnly = true;
    TGXME.MovieCache = TGXME.NetShare + kMovieCache + QLatin1Char('/');
    const bool full = Sender == TExportSender::Button_FullExport;
    const bool rebuild = full && TGXME.SearchFilterText.isEmpty();
    if (full) {
        TGXME.ChangesOnly = false;
        if (rebuild) {
            {
                // Front ends are told "Busy" from here on: the flags change under the lock that
                // the sync server reads them and the library under, before the library empties.
                QMutexLocker lock(&DatabaseLock);
                QHB.WaitingForNextRun = false;
                TGXME.ExportRunning = true;
                FreeAndNilMovieDB(TGXME.MovieDB);
            }
            TGXME.MovieCache = newCache + QLatin1Char('/');
        }
    }
    // 3.3, 3.4: the folder, the cycle's state.
    QDir().mkpath(TGXME.MovieCache);
    QHB.WaitingForNextRun = false;
    TGXME.ExportRunning = true;
    ForgetKnownDatabaseContents();
    TGXME.SyncLogging = false;
    Timer_ExportChanges.stop();
    const bool startedByTick = QHB.TimerJobRunning;

    // 3.5, 3.6: the start and the changes window.
    const TDateTime start = EngineNow();
    // A negative interval would put the next changes window in the future and miss changes.
    const TDateTime nextLastRun = IncMinutes(start, -qMax<qint64>(0, QHB.ExportInterval));
    if (TGXME.ChangesOnly) ChangesSinceDate();
    // The first run ever fetches every title into the library: until it is kept, front ends
    // are told "Busy" as during a full export rather than handed a library half built.
    const bool firstRun = TGXME.ChangesOnly && firstRunEver();
    QHB.FirstExportRunning = firstRun;
    if (TGXME.GlobalDateTimeFormat.ShortDateFormat.isEmpty()) SetAPIDateFormat();

    // 3.7: preparation.
    TGXME.AbortRequested = false;
    TGXME.NoAnswerCount = 0;
    TGXME.TitlesNotRead = 0;
    TGXME.RecordsFilled = 0;
    TGXME.ExportSeries.clear();
    TGXME.BaseURL = MMAPIBaseURL();
    TGXME.Creds = MMAPIAuthParams();
    if (TGXME.Creds == QLatin1String("Exit")) TGXME.AbortRequested = true;
    Button_Export.SetCaption(QStringLiteral("Stop"));
    TrayExportItem = QStringLiteral("Stop Exporting");
    emit ExportControlsChanged();
    Memo1.Clear();
    TGXME.ExportBeginTime = UserDateTimeText(EngineNow());
    TGXME.ExportErrHeaderDue = true;
    ExportLogHeader(QString());

    // 3.8: the ids of the library as the run starts.
    {
        QMutexLocker lock(&DatabaseLock);
        TGXME.TitleIDList.clear();
        TGXME.TitleIDList.reserve(TGXME.MovieDB.Title.size());
        for (const tTitle& t : TGXME.MovieDB.Title) TGXME.TitleIDList.append(t.ID);
    }

    // 3.9, 3.10: the connection, then the import steps. The pictures of the run reach the disk
    // in batches (one flush for many files); the run is kept only when they all did.
    tFileSyncBatch pictures;
    bool ok = CheckMMAPIConnection(Memo1, Button_Export);
    bool listsRead = true;
    if (ok && !TGXME.AbortRequested) {
        try {
            // The run's parse warnings and their lock live for the import passes only.
            tExportRunSection section;
            ExportLogHeader(QStringLiteral("Console"));
            ok = ExportDiscTitles(Memo1, ProgressBar1);
            if (ok && !TGXME.AbortRequested) {
                ProgressBar1.SetPosition(ProgressBar1.Max());
                if (!TGXME.AbortRequested) {
                    bool read = true;
                    ExportStandaloneTVSeries(Memo1, ProgressBar1, &read);
                    listsRead = listsRead && read;
                }
                if (!TGXME.AbortRequested) {
                    bool read = true;
                    ExportDisclessMovies(Memo1, &read);
                    listsRead = listsRead && read;
                }
            }
        } catch (const std::exception& e) {
            runError(Memo1, QStringLiteral("[CRIT_SECT_ERROR] ") + FaultText(e));
            ok = false;
        }
    }
    const bool aborted = TGXME.AbortRequested;
    CloseHttpConnections(); // the run's kept connection to the API
    QString flushError;
    if (!pictures.Flush(&flushError) && ok) {
        runError(Memo1, QStringLiteral("[ERROR] ") + flushError);
        ok = false;
    }
    // My Movies stopped answering during the run: a rebuilt library without the titles it could
    // not read would lose them, so it is thrown away; any other run keeps what it read.
    if (ok && !aborted && rebuild && (TGXME.TitlesNotRead > 0 || !listsRead)) {
        runError(Memo1, QStringLiteral("[ERROR] The Full Export is discarded: not every Title could be read from My Movies"));
        ok = false;
    }

    // 3.11: titles My Movies no longer has, only when every list of the run was read.
    if (ok && !aborted && !TGXME.TitleIDList.isEmpty()) {
        QStringList removed;
        {
            QMutexLocker lock(&DatabaseLock);
            // A series box-set child that its parent still lists stays.
            QSet<QString> remaining;
            for (const QString& id : TGXME.TitleIDList) remaining.insert(id.toCaseFolded());
            for (const tTitle& child : TGXME.MovieDB.Title) {
                if (!child.SeriesBoxSetChild || !remaining.contains(child.ID.toCaseFolded())) continue;
                for (const tTitle& parent : TGXME.MovieDB.Title) {
                    if (parent.ID.compare(child.PID, Qt::CaseInsensitive) != 0) continue;
                    bool listed = false;
                    for (const auto& m : parent.Movie)
                        if (m.ID.compare(child.ID, Qt::CaseInsensitive) == 0) listed = true;
                    if (listed) {
                        remaining.remove(child.ID.toCaseFolded());
                        TGXME.TitleIDList.removeIf([&](const QString& id) { return id.compare(child.ID, Qt::CaseInsensitive) == 0; });
                    }
                    break;
                }
            }
        }
        if (!TGXME.TitleIDList.isEmpty() && !listsRead) {
            runLine(Memo1, QString());
            runLine(Memo1, QStringLiteral("  Skipping Removal of Deleted Titles (a title list could not be read)"));
        } else if (!TGXME.TitleIDList.isEmpty()) {
            runLine(Memo1, QString());
            runLine(Memo1, QStringLiteral("  Removing Deleted Titles:"));
            {
                QMutexLocker lock(&DatabaseLock);
                for (const QString& id : TGXME.TitleIDList) {
                    for (qsizetype i = 0; i < TGXME.MovieDB.Title.size(); ++i) {
                        if (TGXME.MovieDB.Title[i].ID.compare(id, Qt::CaseInsensitive) != 0) continue;
                        removed.append(QStringLiteral("    ID ") + id + QStringLiteral(" - Title: ") + TGXME.MovieDB.Title[i].Title);
                        TGXME.MovieDB.Title.removeAt(i);
                        break;
                    }
                }
                TGXME.MovieDB.LastRefresh = EngineNow();
            }
            for (const QString& line : removed) runLine(Memo1, line);
        }
    }

    // 3.12: the library in order, its counts.
    TGXME.TitleIDList = QStringList();
    {
        QMutexLocker lock(&DatabaseLock);
        tMovieDB& db = TGXME.MovieDB;
        SortMovieDB(db);
        InvalidateTitleIndex(); // the run's index of the library goes with the run
        db.Integrity.NumGenres = qint32(db.MyGenres.size());
        db.Integrity.NumCats = qint32(db.MyCats.size());
        db.Integrity.NumTitles = qint32(db.Title.size());
    }

    bool saved = false;
    if (TGXME.TestExport || !ok || aborted) {
        // 3.13: throw the run away: the saved library and history come back.
        LoadExportHistory();
        tUserDB users;
        {
            QMutexLocker lock(&DatabaseLock);
            users = TGXME.MovieDB.UserDB;
        }
        const bool read = LoadDatabases();
        {
            QMutexLocker lock(&DatabaseLock);
            // Nothing saved yet (no run was ever kept): the accounts in memory (the default user
            // added at start-up) stay.
            if (!read) TGXME.MovieDB.UserDB = users;
            TGXME.MovieDB.ShareUsername = TGXME.ShareUsername;
            TGXME.MovieDB.SharePassword = TGXME.SharePassword;
        }
        if (TGXME.MovieCache.contains(QLatin1String("NewMovieCache")) && QFileInfo(newCache).isDir()) QDir(newCache).removeRecursively();
    } else {
        // 3.14: keep it.
        {
            QMutexLocker lock(&DatabaseLock);
            if (rebuild || firstRunEver()) TGXME.MovieDB.LastRefresh = EngineNow();
        }
        // Every title the library names has its folder in the share, pictures or not.
        QStringList ids;
        {
            QMutexLocker lock(&DatabaseLock);
            ids.reserve(TGXME.MovieDB.Title.size());
            for (const tTitle& t : TGXME.MovieDB.Title) ids.append(t.ID);
        }
        CreateTitleFolders(TGXME.MovieCache, ids);
        saved = SaveDatabases();
        if (!saved) runError(Memo1, QStringLiteral("[ERROR] Could not save the databases in ") + TGXME.DataDir);
        if (TGXME.MovieCache.contains(QLatin1String("NewMovieCache"))) {
            QHB.ArtworkSwapPending = true;
            if (!swapArtworkFolders()) {
                runError(Memo1, QStringLiteral("[ERROR] Could not replace the MovieCache folder by NewMovieCache:  ") + TGXME.NetShare + kMovieCache);
                QHB.LastSwapAttempt = Clock().Now();
            }
        }
    }

    QHB.FirstExportRunning = false;

    // 3.15: the run log ends.
    LogSectionSeparator(Memo1);

    // 3.16: the changes window of the next run; a run in which My Movies left requests
    // unanswered keeps it, so the next run fetches what this one missed.
    const bool unanswered = TGXME.NoAnswerCount > 0;
    if (!TGXME.TestExport && ok && !aborted && saved && unanswered)
        Memo1.Add(QStringLiteral("LastRun kept at ") + UserDateTimeText(TGXME.LastRun) + QStringLiteral(": ") + QString::number(TGXME.NoAnswerCount) +
            QStringLiteral(" My Movies API requests got no answer; the next run looks for these changes again"));
    if (!TGXME.TestExport && ok && !aborted && saved && !unanswered && WriteRegDateTime(QString(), QStringLiteral("LastRun"), nextLastRun))
        TGXME.LastRun = nextLastRun;

    // 3.17: the cycle ends or waits for its next run.
    if (QHB.ExportInterval < 1 || (full && !startedByTick)) {
        Button_Export.SetCaption(TGXME.TestExport ? QStringLiteral("Test") : QStringLiteral("Export"));
        TGXME.ExportRunning = false;
    } else {
        Timer_ExportChangesInterval = timerInterval(QHB.ExportInterval);
        Timer_ExportChanges.setInterval(Timer_ExportChangesInterval);
        QHB.NextRunTime = Clock().Now().addSecs(qint64(qMax<qint32>(1, QHB.ExportInterval)) * 60);
        Timer_ExportChanges.start();
        QHB.WaitingForNextRun = true;
    }

    // 3.18
    TrayExportItem = Button_Export.Caption();
    emit ExportControlsChanged();
    Memo1.Add(QString());
    Memo1.Add(QStringLiteral("LOG FILE WRITTEN TO:  ") + TGXME.ExportMsgLogFile);
    Pump();
    // The run's series bookkeeping goes with it (the next run starts its own).
    TGXME.ExportSeries = QList<TSeries>();
    // A run that built much of the library freed its documents, replies and pictures piece by
    // piece between the pieces of the library and the window log's lines: the library and the
    // history are read back into memory of a piece, and the lines made again beside them. A
    // short run (the usual changes-only run) has little to gain from it, and the repack holds
    // the library's lock, which front ends wait for, for the whole library's encoding and
    // decoding: it is left out. The memory the allocator keeps of what the run freed goes back
    // to the system either way. (The code pages the run alone used, the HTTP client's and the
    // picture codecs', are the kernel's to reclaim: they are clean pages of their files.)
    QHB.LastRunRepacked = saved && RepackWorthwhile(rebuild || firstRun, TGXME.RecordsFilled);
    if (QHB.LastRunRepacked) Memo1.Repack([] { RepackDatabases(); });
    ReleaseFreeMemory();
}

bool TForm1::swapArtworkFolders()
{
    const QString live = TGXME.NetShare + kMovieCache;
    const QString fresh = TGXME.NetShare + kNewMovieCache;
    if (QFileInfo::exists(live) && !QDir(live).removeRecursively()) return false;
    SleepMs(10);
    if (QFileInfo(fresh).isDir() && !QDir().rename(fresh, live)) return false;
    QHB.ArtworkSwapPending = false;
    return true;
}

bool TForm1::inRunOrTimerJob() const { return (TGXME.ExportRunning && !QHB.WaitingForNextRun) || QHB.TimerJobRunning; }

void TForm1::UpdateWatchedFlags()
{
    if (inRunOrTimerJob()) {
        QHB.WatchedPushQueued = true;
        return;
    }
    QHB.WatchedPushQueued = false;
    // The push counts as a timer job: its log writes process events, and no run may start
    // inside them.
    QHB.TimerJobRunning = true;
    QHB.WatchedPushRunning = true;
    WatchedPush().UpdateWatchedFlags(Memo1);
    QHB.WatchedPushRunning = false;
    QHB.TimerJobRunning = false;
}

void TForm1::Timer_ExportChangesTimer()
{
    if (QHB.TimerJobRunning) return; // the timer keeps running for another interval
    Button_ExportClick(TExportSender::None);
}

void TForm1::Timer_StartupTimer()
{
    Timer_Startup.stop();
    if (TGXME.ChangesOnly && QHB.AutoStart) Button_ExportClick(TExportSender::Button_Export);
    const QString user = loginName();
    if (TGXME.ShareUsername != user && !QHB.OverrideUsername) {
        const QString crlf2 = QStringLiteral("\r\n\r\n");
        MessageDlg(QStringLiteral("WARNING:  The stored Username for network sharing does not match the current Username ") + kExportQuote + user + kExportQuote +
                QStringLiteral(".  Since the Username has changed, this means the password is probably incorrect and needs to be updated.") +
                crlf2 +
                QStringLiteral("The saved Username & Password values are used by TGX on other PC's to connect to QHB's shared network folder "
                               "for artwork.  If this is not resolved, you may not see movie artwork in TGX.") +
                crlf2 + QStringLiteral("To resolve, please open ") + kExportQuote + QStringLiteral("Settings > Startup Options") + kExportQuote +
                QStringLiteral(" and enter this user account's password."),
            TMsgDlgType::mtWarning, mbOK);
    }
}

void TForm1::ValidateDiscPaths() { ::ValidateDiscPaths(Memo1, ProgressBar1); }

void TForm1::Timer_RefreshTimer()
{
    const bool cycleFree = QHB.WaitingForNextRun || !TGXME.ExportRunning;
    // 1: a requested full export (when armed, this first call only stops the cycle).
    if (QHB.FullExportRequested && !QHB.TimerJobRunning && cycleFree) {
        const bool starts = !QHB.WaitingForNextRun;
        const QDateTime minute = QHB.FullExportRequestMinute;
        QHB.TimerJobRunning = true;
        if (starts) QHB.LastScheduledMinute = minute; // one start per scheduled minute
        Button_FullExportClick();
        QHB.FullExportRequested = false;
        QHB.TimerJobRunning = false;
    }
    // 2: a requested disc-path validation.
    if (QHB.ValidateDiscPathsRequested && !QHB.TimerJobRunning && (QHB.WaitingForNextRun || !TGXME.ExportRunning)) {
        QHB.TimerJobRunning = true;
        ValidateDiscPaths();
        QHB.ValidateDiscPathsRequested = false;
        QHB.TimerJobRunning = false;
    }
    // 3: the schedule, recomputed on every tick; a minute whose run has started asks no more.
    if (!QHB.TimerJobRunning) {
        const QDateTime minute = ScheduledFullExportMinute(Clock().Now(), QHB.FullRefreshFreq, QHB.FullRefreshDay, QHB.FullRefreshTime);
        QHB.FullExportRequested = minute.isValid() && minute != QHB.LastScheduledMinute;
        QHB.FullExportRequestMinute = QHB.FullExportRequested ? minute : QDateTime();
    }
    // A kept full run's artwork swap that failed is tried again once a minute between runs.
    if (QHB.ArtworkSwapPending && !inRunOrTimerJob() &&
        (!QHB.LastSwapAttempt.isValid() || QHB.LastSwapAttempt.secsTo(Clock().Now()) >= 60 || Clock().Now() < QHB.LastSwapAttempt)) {
        QHB.LastSwapAttempt = Clock().Now();
        if (swapArtworkFolders()) WriteDebugLog(QStringLiteral("NewMovieCache became MovieCache"));
    }
    // A watched push asked for during a run.
    if (QHB.WatchedPushQueued && !inRunOrTimerJob()) UpdateWatchedFlags();
    // 4 to 6: the controls.
    updateExportControls();
}

void TForm1::updateExportControls()
{
    TGXME.SAVEString = TGXME.TestExport ? QStringLiteral("WILL SAVE") : QStringLiteral("SAVING");
    if (QHB.WaitingForNextRun) {
        Button_FullExportVisible = false;
        Button_ExportVisible = true;
        Button_Export.SetCaption(CountdownCaption(Clock().Now(), QHB.NextRunTime));
    } else if (TGXME.ExportRunning) {
        Button_FullExport.SetCaption(QStringLiteral("Abort"));
        Button_Export.SetCaption(QStringLiteral("Abort"));
        Button_FullExportVisible = !TGXME.ChangesOnly;
        Button_ExportVisible = TGXME.ChangesOnly;
    } else {
        Button_FullExportVisible = true;
        Button_ExportVisible = true;
        Button_FullExport.SetCaption(TGXME.TestExport ? QStringLiteral("TEST Full Export Now") : QStringLiteral("Run Full Export Now"));
        Button_Export.SetCaption(TGXME.TestExport ? QStringLiteral("TEST Auto-Export Jobs") : QStringLiteral("Start Auto-Export Jobs"));
    }
    const bool active = TGXME.ExportRunning;
    Button_OpenSettingsEnabled = !active;
    GroupBox_TestingEnabled = !active;
    GroupBox_TestingFontColor = active ? QColor(Qt::blue) : QColor(Qt::red);
    Label_Summary_Header = QStringLiteral("Exporter Configuration Summary:");
    Label_Summary = ConfigurationSummary(TGXME.ChangesSince, TGXME.LastRun, QHB.ExportInterval, QHB.FullRefreshFreq, QHB.FullRefreshDay,
        QHB.FullRefreshTime);
    TrayExportItem = Button_Export.Caption();
    Button_ExportErrorsCaption = QStringLiteral("View Export Errors Log (") + QString::number(TGXME.ExportErrorCount) + QStringLiteral(" new)");
    Button_SyncErrorsCaption = QStringLiteral("View Sync Errors Log (") + QString::number(TGXME.SyncErrorCount) + QStringLiteral(" new)");
    emit ExportControlsChanged();
}

void TForm1::CheckBox_TestClick()
{
    if (Showing) {
        TGXME.TestExport = CheckBox_Test;
        TGXME.ExportTVOnly = CheckBox_TVOnly;
        TGXME.MustMatch = CheckBox_MustMatch;
    }
    WriteRegBool(cSettingsSubKey, QStringLiteral("TestExport"), TGXME.TestExport);
    WriteRegBool(cSettingsSubKey, QStringLiteral("ExportTVOnly"), TGXME.ExportTVOnly);
}
