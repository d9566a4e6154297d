/*
 * Takes the recorded watch events, works out the newest mark of each title or episode, and sends
 * My Movies those that differ from the library. BuildWorkList and TitlesOf copy what is needed
 * under DatabaseLock and release it, so the requests in PushTitle and PushEpisode run without it.
 * There a mark must differ from the library's, be due in WatchedPushRetries and be accepted by
 * UpdateWatchedFlag before the library is brought in line. PushWatchedStates fills TGXME with the
 * address, credentials and artwork folder first, and its scope objects save the databases and
 * restore SyncLogging however it ends.
 */
#include "controller/core/QHB_WatchedPush.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_PushRetries.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Episode.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_SeriesPaths.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/MMAPI_Watched.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/GlobalsReset.h"
#include "platform/Prompt.h"

#include <QList>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

const QString kPushQuote = QStringLiteral("\"");

// Without API settings there is nothing to push: said once, not at every disconnect.
std::atomic<bool> NoSettingsSaid{false};
// Clears the once-only flag together with the other globals, so a notice given in one test does
// not silence it in the next.
const tGlobalsResetRegistrar NoSettingsRegistrar{[] { NoSettingsSaid = false; }};

// Neither an API key nor a user name with its password: every push would end at once.
bool NoAPISettings() { return TGXME.APIKey.isEmpty() && (TGXME.Username.isEmpty() || TGXME.Password.isEmpty()); }

// Every run-log line of the push starts with two blanks.
void Run(TLogWindow& Memo, const QString& Line) { ExportLogWrite(Memo, false, QStringLiteral("  ") + Line, true); }
// Unlike Run, adds no blanks and does not echo the line.
void Err(TLogWindow& Memo, const QString& Line) { ExportLogWrite(Memo, true, Line, false); }

// The latest pushed-relevant state of one title or episode.
struct tWatchedState
{
    QString TitID;
    bool IsASet = false;
    // Season and Episode are zero-based places in the title's Season and Episodes lists, not the
    // printed numbers. A negative value in either means the mark belongs to the title itself.
    qint32 Season = 0;
    qint32 Episode = 0;
    double Position = 0;
    bool Watched = false;
};

// What the push needs of one library title, copied under the lock so that no request is made
// while it is held.
struct tTitleView
{
    // Place in TGXME.MovieDB.Title when the copy was made. The lock is released afterwards, so
    // check it against ID before using it to write.
    int Index = -1;
    QString ID, Title, TVSeriesID;
    bool Watched = false;
    bool SeasonKnown = false, EpisodeKnown = false;
    // The numbers shown in log lines and used in file names; they mean something only when
    // SeasonKnown and EpisodeKnown are set.
    qint32 SeaNum = 0, EpiNum = 0;
    QString EpisodeID;
    bool EpisodeWatched = false;
};

// Walks the events from the newest to the oldest and keeps the first one met for a title, season
// and episode, so the latest mark wins whichever pushing user made it. With "watched" followed by
// a manual "not watched" for the same title, only "not watched" is kept. Step belongs to the
// caller, so its error message can tell how far the walk came.
QList<tWatchedState> BuildWorkList(QString& Step)
{
    QMutexLocker lock(&DatabaseLock);
    const tUserDB& users = TGXME.MovieDB.UserDB;
    // Every user who updates My Movies, whatever the id.
    QSet<qint32> pushUsers;
    for (const tUserAccount& u : users.Users)
        if (u.UpdateMMWatched) pushUsers.insert(u.UserID);
    Step = QStringLiteral("2a");
    QList<tWatchedState> work;
    for (qsizetype i = users.WatchEvents.size() - 1; i >= 0; --i) {
        const tWatchedEvent& e = users.WatchEvents.at(i);
        // An unwatched event counts only when the user toggled it by hand; otherwise it is passed
        // over and an older mark of the same item can still be found.
        if (!(e.Watched || e.ManuallyToggled) || !pushUsers.contains(e.UserID)) continue;
        Step = QStringLiteral("2a - ") + e.TitID;
        const bool known = std::any_of(work.cbegin(), work.cend(), [&](const tWatchedState& w) {
            return w.TitID.compare(e.TitID, Qt::CaseInsensitive) == 0 && w.Season == e.Season && w.Episode == e.Episode;
        });
        if (known) continue;
        Step = QStringLiteral("2b");
        work.append({e.TitID, false, e.Season, e.Episode, e.Position, e.Watched});
    }
    return work;
}

// Returns a view for each library title whose ID matches, ignoring case; a title no longer in the
// library gives an empty list, and its mark is passed over silently.
QList<tTitleView> TitlesOf(const tWatchedState& W)
{
    QMutexLocker lock(&DatabaseLock);
    QList<tTitleView> found;
    const QList<tTitle>& titles = TGXME.MovieDB.Title;
    for (int i = 0; i < titles.size(); ++i) {
        const tTitle& t = titles.at(i);
        if (t.ID.compare(W.TitID, Qt::CaseInsensitive) != 0) continue;
        tTitleView v;
        v.Index = i;
        v.ID = t.ID;
        v.Title = t.Title;
        v.TVSeriesID = t.TVSeriesID;
        v.Watched = t.Watched;
        // The event may point past the lists the library has now. With two seasons, Season 1 is
        // the second one and Season 2 leaves SeasonKnown false, which PushEpisode reports.
        if (W.Season >= 0 && W.Season < t.Season.size()) {
            const tSeason& s = t.Season.at(W.Season);
            v.SeasonKnown = true;
            v.SeaNum = s.SeaNum;
            if (W.Episode >= 0 && W.Episode < s.Episodes.size()) {
                const tEpisode& ep = s.Episodes.at(W.Episode);
                v.EpisodeKnown = true;
                v.EpiNum = ep.EpiNum;
                v.EpisodeID = ep.ID;
                v.EpisodeWatched = ep.Watched;
            }
        }
        found.append(v);
    }
    return found;
}

// Call it right after the failed request: its text refers to the error listed above it in the
// error log.
void PushFailed(TLogWindow& Memo, const QString& Id)
{
    Run(Memo, QStringLiteral("           [ERROR] My Movies API Call Failed - Please Review Error Log For Details"));
    Err(Memo, QStringLiteral("[ERROR] The following title encountered the error listed above:"));
    Err(Memo, QStringLiteral("        ID:  ") + Id);
    Err(Memo, QString());
    CountEngineError(true);
}

QString StateText(bool Watched) { return Watched ? QStringLiteral("Watched") : QStringLiteral("Not Watched"); }

// True when the library changed.
bool PushTitle(TLogWindow& Memo, const tWatchedState& W, const tTitleView& T)
{
    if (W.Watched == T.Watched) return false;
    // Refused before: asked again once its wait is over, not at every disconnect.
    if (!WatchedPushRetries().Due(T.ID, W.Watched, Clock().Now())) return false;
    Run(Memo, QStringLiteral("      Updating ") + kPushQuote + T.Title + kPushQuote + QStringLiteral(" to ") + StateText(W.Watched));
    // The last argument is the opposite of the wanted state: a watched mark passes false.
    if (!UpdateWatchedFlag(Memo, T.ID, !W.Watched)) {
        PushFailed(Memo, T.ID);
        WatchedPushRetries().Refused(T.ID, W.Watched, Clock().Now(), WatchedPushFirstWaitSecs());
        return false;
    }
    WatchedPushRetries().Taken(T.ID);
    Run(Memo, QStringLiteral("           * Successfully marked as ") + StateText(W.Watched) + QStringLiteral(" *"));
    QMutexLocker lock(&DatabaseLock);
    // The library was unlocked during the request, so the title may have moved or gone. In that
    // case nothing is written and no change is reported, although My Movies took the mark.
    if (T.Index < TGXME.MovieDB.Title.size() && TGXME.MovieDB.Title[T.Index].ID == T.ID) {
        tTitle& t = TGXME.MovieDB.Title[T.Index];
        t.Watched = W.Watched;
        t.LastChanged = EngineNow();
        return true;
    }
    return false;
}

// True when the library changed.
bool PushEpisode(TLogWindow& Memo, const tWatchedState& W, const tTitleView& T)
{
    const QString title = kPushQuote + T.Title + kPushQuote;
    // Reported before the retry check and without noting a wait, so the error is logged and
    // counted again at the next push if the season is still missing.
    if (!T.SeasonKnown) {
        const QString text = title + QStringLiteral(" is missing Season ID ") + QString::number(W.Season) + QStringLiteral(", cannot import Watched Event");
        Run(Memo, QStringLiteral("           [ERROR]  ") + text);
        Err(Memo, QStringLiteral("[ERROR]  ") + text);
        Err(Memo, QString());
        CountEngineError(true);
        return false;
    }
    if (!T.EpisodeKnown) {
        const QString text = title + QStringLiteral(" is missing Season ") + QString::number(T.SeaNum) + QStringLiteral(" Episode ID ") +
            QString::number(W.Episode) + QStringLiteral(", cannot import Watched Event");
        Run(Memo, QStringLiteral("           [ERROR]  ") + text);
        Err(Memo, QStringLiteral("[ERROR]  ") + text);
        Err(Memo, QString());
        CountEngineError(true);
        return false;
    }
    if (W.Watched == T.EpisodeWatched) return false;
    if (!WatchedPushRetries().Due(T.EpisodeID, W.Watched, Clock().Now())) return false;
    Run(Memo, QStringLiteral("      Updating ") + title + QStringLiteral(" - S") + QString::number(T.SeaNum) + QStringLiteral(" E") + QString::number(T.EpiNum) + QStringLiteral(" to ") + StateText(W.Watched));
    if (!UpdateWatchedFlag(Memo, T.EpisodeID, !W.Watched)) {
        PushFailed(Memo, T.EpisodeID);
        WatchedPushRetries().Refused(T.EpisodeID, W.Watched, Clock().Now(), WatchedPushFirstWaitSecs());
        return false;
    }
    WatchedPushRetries().Taken(T.EpisodeID);
    Run(Memo, QStringLiteral("           * Successfully marked as ") + StateText(W.Watched) + QStringLiteral(" *"));
    // The episode's record is brought up to date from My Movies.
    const QString location = TGXME.MovieCache + T.TVSeriesID + QLatin1Char('/') + CleanFileName(T.Title) + QStringLiteral(".S") +
        ZeroPad(QString::number(T.SeaNum), 2) + QLatin1Char('e') + ZeroPad(QString::number(T.EpiNum), 3);
    // Season 1, episode 5 gives a location ending in ".S01e005".
    ExportEpisodeMetadata(Memo, T.EpisodeID, location, false, QString());
    return true;
}

} // namespace

void PushWatchedStates(TLogWindow& Memo)
{
    QString step = QStringLiteral("1");
    // The push's lines go to the watched-folder logs; what runs after it logs as before.
    struct tRestore
    {
        bool Previous = TGXME.SyncLogging;
        ~tRestore() { TGXME.SyncLogging = Previous; }
    } restore;
    // What the push changed in the library reaches its files at once, not only with the next
    // save of an export run: a controller closed meanwhile would lose it. States pushed before
    // a failure stay pushed, and are saved too.
    bool changed = false;
    // Declared after restore and therefore destroyed before it: the save still runs with the
    // push's SyncLogging setting.
    struct tSaveChanges
    {
        // A reference, so the destructor sees the value at the end of the push and not the initial
        // false.
        const bool& Changed;
        ~tSaveChanges()
        {
            if (Changed) SaveDatabases();
        }
    } const save{changed};
    try {
        if (NoAPISettings()) {
            WriteDebugLog(QStringLiteral("Watched push skipped: no My Movies API settings"));
            if (!NoSettingsSaid.exchange(true))
                ConsoleLine(QStringLiteral("Watched marks are not pushed into My Movies: no My Movies API settings (an API Key, or a Username and "
                                           "Password) have been entered in Settings"));
            return;
        }
        NoSettingsSaid = false; // entered since: should they go again, it is said again
        TGXME.SyncLogging = true;
        TGXME.BaseURL = MMAPIBaseURL();
        TGXME.Creds = MMAPIAuthParams();
        // "Exit" in place of credentials ends the push before a mark is sent; nothing has changed,
        // so nothing is saved.
        if (TGXME.Creds == QLatin1String("Exit")) return;
        // Between runs the live artwork folder is MovieCache.
        TGXME.MovieCache = TGXME.NetShare + QStringLiteral("/MovieCache/");
        const QList<tWatchedState> work = BuildWorkList(step);
        step = QStringLiteral("3a");
        if (const int waiting = WatchedPushRetries().Waiting(Clock().Now()); waiting > 0)
            WriteDebugLog(QString::number(waiting) + QStringLiteral(" watched marks My Movies refused wait for their next try"));
        for (const tWatchedState& w : work) {
            // The views are copied afresh for each mark, so they include what earlier pushes in
            // this loop changed.
            for (const tTitleView& t : TitlesOf(w)) {
                step = QStringLiteral("3a - ") + w.TitID;
                if (w.Season < 0 || w.Episode < 0) {
                    step += QLatin1Char(' ') + t.Title;
                    // The call stands before the "||" on purpose: the other way round, the first
                    // change would short-circuit the remaining pushes.
                    changed = PushTitle(Memo, w, t) || changed;
                } else {
                    step += QStringLiteral(" S") + QString::number(w.Season) + QStringLiteral(" E") + QString::number(w.Episode);
                    changed = PushEpisode(Memo, w, t) || changed;
                }
            }
        }
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("[UpdaterWatchedFlags: Step ") + step + QStringLiteral("] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[UpdaterWatchedFlags: Step ") + step + QStringLiteral("] Exception: ") + QString::fromLocal8Bit(e.what()));
    }
}
