/*
 * Starts, stops and schedules the export and the watched status sync, and works out the captions
 * and the summary that the window shows. The refresh tick starts a due sync, the start-up tick may
 * begin the first run, and the interval timer begins the later ones. Runs and syncs are
 * synchronous, yet ticks and clicks can arrive while they process events. The shared flags
 * ExportRunning, WaitingForNextRun, TimerBusy and AbortRequested tell such nested calls what to
 * do.
 */
#include "exporter/TGXME_RunControl.h"

#include "exporter/TGXME_Passes.h"
#include "exporter/TGXME_Vars.h"
#include "controller/engine/MMAPI_Collection.h"
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_EarlierArtwork.h"
#include "controller/engine/MMAPI_Functions.h"
#include "controller/engine/TGXME_RunSection.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_Logging.h"
#include "platform/BlockingHttp.h"
#include "platform/Clock.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"

#include <QFile>
#include <QLocale>
#include <QScopeGuard>

namespace {

QString CaptionFor(const QString& Test, const QString& Normal) { return TGXME.TestExport ? Test : Normal; }

// The same two conditions decide at the end of Button_ExportClick whether the next run is
// scheduled, so the "Auto-Run" captions hold only while both places agree.
bool AutoRunArmed() { return TGXME.ChangesOnly && TGXE.ExportInterval > 0; }

QDateTime Now() { return Clock().Now(); }

} // namespace

QString GetAppVersion() { return EmbeddedVersionText(); }

// The tests run from the largest combination to the smallest and the first match wins, so a
// shorter one moved up would hide those below it. With only X and T set, the text is "Overwrite
// XML && TV Series Art files". Without artwork X alone decides: F, T and O may be set and the
// answer is still "Do Not Overwrite files".
QString OverwriteText(bool ExportArtwork, bool X, bool F, bool T, bool O)
{
    if (!ExportArtwork) return X ? QStringLiteral("Overwrite XML files") : QStringLiteral("Do Not Overwrite files");
    if (X && F && T && O) return QStringLiteral("Overwrite XML && ALL Art files");
    if (X && F && T) return QStringLiteral("Overwrite XML && folder.jpg/TV Series Art files");
    if (X && F && O) return QStringLiteral("Overwrite XML && folder.jpg/Other Art files");
    if (X && T && O) return QStringLiteral("Overwrite XML && TV Series/Other Art files");
    if (X && F) return QStringLiteral("Overwrite XML && folder.jpg Art files");
    if (X && T) return QStringLiteral("Overwrite XML && TV Series Art files");
    if (X && O) return QStringLiteral("Overwrite XML && Other Art files");
    if (X) return QStringLiteral("Overwrite XML files");
    if (F && T && O) return QStringLiteral("Overwrite ALL Art files");
    if (F && T) return QStringLiteral("Overwrite folder.jpg/TV Series Art files");
    if (F && O) return QStringLiteral("Overwrite folder.jpg/Other Art files");
    if (T && O) return QStringLiteral("Overwrite TV Series/Other Art files");
    if (F) return QStringLiteral("Overwrite folder.jpg Art files");
    if (T) return QStringLiteral("Overwrite TV Series Art files");
    if (O) return QStringLiteral("Overwrite Other Art files");
    return QStringLiteral("Do Not Overwrite files");
}

// WindowStart matters only for "Last Run"; the other choices have fixed texts. An unknown choice
// gives an empty text, which leaves a blank line in the summary.
QString ChangesWindowText(const QString& ChangesSince, TDateTime WindowStart)
{
    if (ChangesSince == QLatin1String("Last Run"))
        return IsNoLastRun(WindowStart) ? QStringLiteral("Only if Changed since the Last Run") + NoLastRunText()
                                        : QStringLiteral("Only if Changed since the Last Run @ ") + UserDateTimeText(WindowStart);
    if (ChangesSince == QLatin1String("1 Hour")) return QStringLiteral("Only if Changed in the last Hour");
    if (ChangesSince == QLatin1String("12 Hours")) return QStringLiteral("Only if Changed in the last 12 Hours");
    if (ChangesSince == QLatin1String("1 Day")) return QStringLiteral("Only if Changed in the last Day");
    if (ChangesSince == QLatin1String("2 Days")) return QStringLiteral("Only if Changed in the last 2 Days");
    if (ChangesSince == QLatin1String("3 Days")) return QStringLiteral("Only if Changed in the last 3 Days");
    if (ChangesSince == QLatin1String("1 Week")) return QStringLiteral("Only if Changed in the last Week");
    if (ChangesSince == QLatin1String("1 Month")) return QStringLiteral("Only if Changed in the last Month");
    return QString();
}

QString ExporterSummaryText()
{
    QString s = QStringLiteral("Exporter Configuration Summary:\n");
    if (TGXME.TestExport) s += QStringLiteral("TEST ");
    s += QStringLiteral("Export ");
    if (!TGXME.ChangesOnly) s += QStringLiteral("ALL ");
    if (TGXME.ExportTVOnly) s += QStringLiteral("TV Series ");
    s += QStringLiteral("Metadata");
    if (TGXME.ExportArtwork) s += QStringLiteral(" && Art");
    if (!TGXME.SearchFilterText.isEmpty()) s += QStringLiteral(" for \"") + TGXME.SearchFilterText + QLatin1Char('"');
    if (TGXME.RestrictExport) s += QStringLiteral(", Restricted to Watched Sync folders");
    s += QLatin1Char('\n');
    if (TGXME.ChangesOnly) {
        s += ChangesWindowText(TGXME.ChangesSince, TGXME.LastRun) + QLatin1Char('\n');
        s += QStringLiteral("Scan for Changes every ") + QString::number(TGXE.ExportInterval) + QStringLiteral(" Minutes\n");
    }
    s += OverwriteText(TGXME.ExportArtwork, TGXME.Overwrite, TGXME.OverwriteFolderJpg, TGXME.OverwriteTVSeriesArt, TGXME.OverwriteArt);
    s += QStringLiteral(", use ") + TGXME.TVOutputMode + QStringLiteral(" filepaths for TV Series");
    return s;
}

// Passes is kept by reference and must outlive this object.
TExporterRunControl::TExporterRunControl(IExporterPasses& Passes, QObject* parent) : QObject(parent), passes_(Passes)
{
    Memo.setObjectName(QStringLiteral("Memo1"));
    RunButton.setObjectName(QStringLiteral("Button_Export"));
    Progress.SetRange(0, 100, 1);
    Timer_ExportChanges.setObjectName(QStringLiteral("Timer_ExportChanges"));
    connect(&Timer_ExportChanges, &QTimer::timeout, this, &TExporterRunControl::Timer_ExportChangesTimer);
    RunButton.SetCaption(QStringLiteral("Export"));
}

void TExporterRunControl::Timer_ExportChangesTimer()
{
    // False tells Button_ExportClick that no user asked, so it skips both stop branches and begins
    // a run, although ExportRunning is still true from the wait. A tick during a watched sync is
    // dropped; the timer repeats, so the next chance comes one interval later.
    if (!TGXE.TimerBusy) Button_ExportClick(false);
}

void TExporterRunControl::Timer_StartupTimer()
{
    if (TGXME.ChangesOnly && TGXE.AutoStart) Button_ExportClick(true);
}

// Sender is true for a user's request and false for the interval timer. The whole run happens
// inside this call, so a click handled meanwhile enters here again, finds ExportRunning set and
// only raises AbortRequested, which the outer call tests between its passes.
void TExporterRunControl::Button_ExportClick(bool Sender)
{
    // 1. The waiting cycle is stopped by the user.
    if (TGXE.WaitingForNextRun && Sender) {
        TGXE.WaitingForNextRun = false;
        TGXME.ExportRunning = false;
        Timer_ExportChanges.stop();
        RunButton.SetCaption(CaptionFor(QStringLiteral("Auto-Test"), QStringLiteral("Auto-Export")));
        TrayMenuCaption = RunButton.Caption();
        emit Refreshed();
        return;
    }
    // 2. A running export is asked to stop.
    if (TGXME.ExportRunning && Sender) {
        TGXME.AbortRequested = true;
        return;
    }
    // 3. A run.
    TGXE.WaitingForNextRun = false;
    TGXME.ExportRunning = true;
    TGXME.SyncLogging = false;
    // The timer repeats. Left running, it would tick during a run longer than the interval and,
    // with Sender false, pass both checks above and start a second run inside the first.
    Timer_ExportChanges.stop();
    // Taken before any work and set back by one interval: a run begun at 10:00 with an interval of
    // 15 gives 09:45. Stored as LastRun, it makes the next window overlap this one, so changes
    // made while the run is busy still fall into it.
    const TDateTime runStart = IncMinutes(EngineNow(), -qint64(TGXE.ExportInterval));
    SetAPIDateFormat(); // the API's dates are read in its own format
    if (TGXME.ChangesOnly) ChangesSinceDate();
    if (RunButton.Caption() == QLatin1String("Stop")) {
        TGXME.AbortRequested = true;
        return;
    }
    TGXME.AbortRequested = false;
    passes_.ClearExportSeries();
    TGXME.BaseURL = MMAPIBaseURL();
    TGXME.Creds = MMAPIAuthParams();
    // The timer is already stopped and the return skips the scheduling below, so an automatic
    // cycle ends here as well.
    if (TGXME.Creds == QLatin1String("Exit")) {
        RunButton.SetCaption(CaptionFor(QStringLiteral("Test"), QStringLiteral("Export")));
        TGXME.ExportRunning = false;
        emit Refreshed();
        return;
    }
    RunButton.SetCaption(QStringLiteral("Stop"));
    TrayMenuCaption = QStringLiteral("Stop Exporting");
    emit Refreshed();
    Memo.Clear();
    TGXME.ExportBeginTime = UserDateTimeText(EngineNow());
    TGXME.ExportErrHeaderDue = true;
    // An empty target writes the header to the log file, before the connection check can log
    // anything. The window log gets its own copy below, once the connection stands.
    ExportLogHeader(QString());

    bool connected = CheckMMAPIConnection(Memo, RunButton);
    bool discTitles = false;
    if (connected && !TGXME.AbortRequested) {
        // The run's parse warnings and their lock live for the import passes only.
        tExportRunSection section;
        ExportLogHeader(QStringLiteral("Console"));
        // Pictures named by earlier versions: put right once over all the media, then for
        // every title a run exports.
        PutRightEarlierArtworkNamesOnce(Memo);
        discTitles = ExportDiscTitles(Memo, Progress);
        // A stop request can arrive during each pass, so the flag is tested again before the next
        // one. Failed disc titles also leave out the later passes.
        if (discTitles && !TGXME.AbortRequested) {
            Progress.SetPosition(Progress.Max());
            if (!TGXME.AbortRequested) passes_.ExportStandaloneTVSeries(Memo, Progress);
            if (!TGXME.AbortRequested) ExportDisclessMovies(Memo);
        }
    }
    LogSectionSeparator(Memo);

    // LastRun moves on only after a real run that got through. After a test, a failure or a stop
    // it stays as it was, so the next run still covers the same changes. The value in memory
    // follows only when the stored one was written.
    if (connected && discTitles && !TGXME.TestExport && !TGXME.AbortRequested) {
        if (WriteRegDateTime(QString(), QStringLiteral("LastRun"), runStart)) TGXME.LastRun = runStart;
    }
    // Reached after a failed or stopped run too, so in automatic mode one click stops the run and
    // a second, during the wait, ends the cycle. ExportRunning is left true while waiting; only
    // the other branch clears it.
    if (TGXE.ExportInterval > 0 && TGXME.ChangesOnly) {
        const int interval = TGXE.ExportInterval * 60000;
        Timer_ExportChanges.setInterval(interval);
        TGXE.NextRunTime = QDateTimeToDelphi(Now().addMSecs(interval));
        Timer_ExportChanges.start();
        TGXE.WaitingForNextRun = true;
    } else {
        RunButton.SetCaption(CaptionFor(QStringLiteral("Test"), QStringLiteral("Export")));
        TGXME.ExportRunning = false;
    }
    TrayMenuCaption = RunButton.Caption();
    CloseHttpConnections(); // the run's kept connection to the API
    Memo.Add(QString());
    Memo.Add(QStringLiteral("  LOG FILE WRITTEN TO:  ") + TGXME.ExportMsgLogFile);
    emit Refreshed();
    Pump();
}

bool TExporterRunControl::ExportLogHeader(const QString& Target)
{
    const bool console = Target == QLatin1String("Console");
    if (!console) {
        // Each run starts a new log file, unless debug logging is on: then the old one is kept and
        // two blank lines set the new header apart.
        if (!DebugLogging.load()) {
            if (QFile::exists(TGXME.ExportMsgLogFile)) QFile::remove(TGXME.ExportMsgLogFile);
        } else if (QFile::exists(TGXME.ExportMsgLogFile)) {
            ExportLogWrite(Memo, false, QString(), false);
            ExportLogWrite(Memo, false, QString(), false);
        }
    }
    QString kind;
    if (!TGXME.ChangesOnly) {
        kind = QStringLiteral("FULL Export");
    } else {
        kind = QStringLiteral("Changes Only Export - Looking for all changes since ") + UserDateTimeText(TGXME.LastRun);
        if (TGXME.RestrictExport) kind += QStringLiteral(", Resticted to:");
    }
    LogBanner(Memo, !console, false, {QStringLiteral("TGX Metadata Exporter v") + GetAppVersion() + QStringLiteral(" Log - ") + TGXME.ExportBeginTime, kind}, 1, true,
        QLatin1Char('*'));
    const auto line = [&](const QString& text) {
        if (console)
            Memo.Add(text);
        else
            ExportLogWrite(Memo, false, text, false);
    };
    if (TGXME.ChangesOnly && TGXME.RestrictExport)
        for (const QString& folder : TGXME.SyncFolders) line(QString(14, QLatin1Char(' ')) + folder);
    line(QString());
    return true;
}

// One refresh tick. A sync that the schedule in step 2 makes pending is started by step 1 of a
// later tick, and the captions are renewed last, from the state the first two steps leave behind.
void TExporterRunControl::Timer_RefreshTimer()
{
    // 1. A pending watched-status sync, when no run is in progress.
    if (TGXE.WatchedSyncPending && !TGXE.TimerBusy && (TGXE.WaitingForNextRun || !TGXME.ExportRunning)) {
        // While the sync processes events, this keeps a nested tick from starting it again or
        // testing the schedule, and the interval timer from starting an export. It is therefore
        // cleared last, after the pending flag.
        TGXE.TimerBusy = true;
        Button_ScanWatchedClick();
        TGXE.WatchedSyncPending = false;
        TGXE.WatchedSyncByUser = false;
        TGXE.TimerBusy = false;
    }
    // 2. The schedule, tested again only once two whole minutes have passed since the last
    // sync, so that the scheduled minute cannot start a second one.
    const QDateTime now = Now();
    // Zero means no sync yet. After one at 03:00:00 the schedule is looked at again from 03:02:00,
    // when "03:00" no longer matches.
    const bool rested = TGXE.LastWatchedSync == 0 || DelphiToQDateTime(TGXE.LastWatchedSync).secsTo(now) >= 120;
    if (!TGXE.TimerBusy && rested) {
        const QString hhmm = now.time().toString(QStringLiteral("HH:mm"));
        if (TGXE.WatchedSyncFreq == QLatin1String("Monthly")) {
            // Day and time are compared as text: the fifth is "5", not "05", while the time needs
            // two-digit hours, as in "03:00". A day of 31 finds no match in a shorter month.
            if (QString::number(now.date().day()) == TGXE.WatchedSyncDay) TGXE.WatchedSyncPending = hhmm == TGXE.WatchedSyncTime;
        } else if (TGXE.WatchedSyncFreq == QLatin1String("Weekly")) {
            // The C locale gives English names such as "Mon" whatever the desktop's language, so
            // the stored day has to be in that form.
            if (QLocale::c().dayName(now.date().dayOfWeek(), QLocale::ShortFormat) == TGXE.WatchedSyncDay)
                TGXE.WatchedSyncPending = hhmm == TGXE.WatchedSyncTime;
        } else if (TGXE.WatchedSyncFreq == QLatin1String("Daily")) {
            // The clock is read one minute ahead here: a daily sync set for 03:00 becomes pending
            // at 02:59.
            TGXE.WatchedSyncPending = now.addSecs(60).time().toString(QStringLiteral("HH:mm")) == TGXE.WatchedSyncTime;
        }
    }
    // 3. The run button.
    if (TGXE.WaitingForNextRun) {
        // This case has to be tested before ExportRunning, which is also true during the wait. A
        // run that is overdue, held up by a sync for instance, shows 00:00 rather than a negative
        // time. With 299 seconds left the caption is "Stop (04:59 )"; hours are not split off, so
        // 90 minutes show as 90:00.
        const qint64 left = std::max<qint64>(0, now.msecsTo(DelphiToQDateTime(TGXE.NextRunTime)) / 1000);
        RunButton.SetCaption(QStringLiteral("Stop (") + QString::asprintf("%.2d:%.2d", int(left / 60), int(left % 60)) + QStringLiteral(" )"));
    } else if (TGXME.ExportRunning) {
        RunButton.SetCaption(QStringLiteral("Abort"));
    } else if (TGXME.TestExport) {
        RunButton.SetCaption(AutoRunArmed() ? QStringLiteral("Auto-Run TEST Export") : QStringLiteral("TEST Export"));
        TGXME.SAVEString = QStringLiteral("WILL SAVE");
    } else {
        RunButton.SetCaption(AutoRunArmed() ? QStringLiteral("Auto-Run Export") : QStringLiteral("Run Export"));
        TGXME.SAVEString = QStringLiteral("SAVING");
    }
    // 5. and 6.
    Summary = ExporterSummaryText();
    TrayMenuCaption = RunButton.Caption();
    ExportErrorsCaption = QStringLiteral("View Export Errors Log (") + QString::number(TGXME.ExportErrorCount.load()) + QStringLiteral(" new)");
    SyncErrorsCaption = QStringLiteral("View Sync Errors Log (") + QString::number(TGXME.SyncErrorCount.load()) + QStringLiteral(" new)");
    emit Refreshed();
}

void TExporterRunControl::Button_ScanWatchedClick()
{
    // An attempt counts as the sync of its scheduled time whatever its outcome: with the API
    // down the schedule must not start a new one on every tick of that minute.
    TGXE.LastWatchedSync = EngineNow();
    // Stays set after the sync; Button_ExportClick sets it back to false when an export begins.
    TGXME.SyncLogging = true;
    if (QFile::exists(TGXME.SyncMsgLogFile) && !DebugLogging.load()) QFile::remove(TGXME.SyncMsgLogFile);
    TGXME.SyncBeginTime = UserDateTimeText(EngineNow());
    TGXME.SyncErrHeaderDue = true;
    Memo.Clear();
    // The scan's kept connection to the API is closed when it ends, however it ends.
    const auto closeConnections = qScopeGuard([] { CloseHttpConnections(); });
    TGXME.BaseURL = MMAPIBaseURL();
    TGXME.Creds = MMAPIAuthParams();
    if (TGXME.Creds == QLatin1String("Exit")) return;
    LogBanner(Memo, true, true,
        {QStringLiteral("TGX Metadata Exporter v") + GetAppVersion() + QStringLiteral(" Log - ") + UserDateTimeText(EngineNow()), QStringLiteral("Watched Status Sync")}, 1, true,
        QLatin1Char('*'));
    if (!CheckMMAPIConnection(Memo, RunButton)) return;
    for (int i = 0; i < TGXME.SyncFolders.size(); ++i) {
        const QString folder = TGXME.SyncFolders.at(i);
        if (i > 0) {
            ExportLogWrite(Memo, false, QString(), true);
            ExportLogWrite(Memo, false, QString(115, QLatin1Char('-')), true);
        }
        ExportLogWrite(Memo, false, QString(), true);
        ExportLogWrite(Memo, false, QStringLiteral("* Scanning:  ") + folder, true);
        passes_.ScanForWatchedFlags(Memo, folder, i, 0, TGXE.WatchedSyncByUser);
        ExportLogWrite(Memo, false, QString(), true);
        ExportLogWrite(Memo, false, QStringLiteral("* Finished:  ") + folder, true);
    }
    // Set again at the end, so that the two minutes of rest count from the finish of a long scan
    // and not from its start.
    TGXE.LastWatchedSync = EngineNow();
    ExportLogWrite(Memo, false, QString(), true);
    LogBanner(Memo, true, true, {QStringLiteral("Watched Status Sync Complete - ") + UserDateTimeText(EngineNow())}, 1, false, QLatin1Char('*'));
}
