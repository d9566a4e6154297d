/*
 * Exports the TV series of the My Movies series list that are not tied to a disc.
 * ExportStandaloneTVSeries reads the list, picks series by change date and name filter, gives each
 * an entry in TGXME.ExportSeries and passes its index to ScanStandaloneEpisodes, then calls
 * ExportSeriesMetadata. The scan fills the entry's seasons and episodes, exports the episodes not
 * exported yet and derives the season and series prefixes from the files that come back, so it has
 * to run first. The entries are shared with the episode export, which is why they are addressed by
 * index across that call.
 */
#include "controller/engine/MMAPI_StandaloneSeries.h"
#include "controller/engine/MMAPI_ListReply.h"

#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Episode.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/MMAPI_Series.h"
#include "controller/engine/MMAPI_SeriesPaths.h"
#include "controller/engine/MMAPI_TitleIDList.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Progress.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Exceptions.h"

#include <QMutexLocker>
#include <QThread>

namespace {


// Default for a date attribute the list does not carry, so a missing date takes the same path
// through the parser as a present one.
const QString kNoChange = QStringLiteral("1900-01-01T00:00:00");

// A date of the series list; a text that is no date counts as 1 January 1900.
TDateTime SeriesListDate(const TMMAPIList::tItem& item, const QString& name)
{
    TDateTime value = 0;
    if (TryParseAPIDateTime(item.attribute(name, kNoChange), TGXME.GlobalDateTimeFormat, value)) return value;
    return MissingAPIDate();
}

// The change that makes a series part of a changes-only run: its kind and its line; an empty
// kind when none of the four dates is later than the window's start.
struct tSeriesChange
{
    QString Kind, Line;
};
// The dates are tried in a fixed order and the first one later than LastRun decides, so a series
// gives one reason even when several dates moved. With LastRun at 10:00, a record date of 09:00, a
// personal date of 11:00 and an episode date of 12:00 the kind is "Personal Data". A date equal to
// LastRun is no change.
tSeriesChange SeriesChange(const TMMAPIList::tItem& item)
{
    // All four dates are in the server's time: compared on the PC's clock, as LastRun.
    const TDateTime since = TGXME.LastRun;
    const QString start = UserDateTimeText(since);
    const TDateTime record = MMTimeToLocalTime(SeriesListDate(item, QStringLiteral("recordChanged")));
    if (record > since) return {QStringLiteral("Record"), QStringLiteral(" * Record Change Detected:  ") + UserDateTimeText(record) + QStringLiteral(" > ") + start};
    const TDateTime personal = MMTimeToLocalTime(SeriesListDate(item, QStringLiteral("personalChanged")));
    if (personal > since)
        return {QStringLiteral("Personal Data"), QStringLiteral(" * Personal Data Change Detected:  ") + UserDateTimeText(personal) + QStringLiteral(" > ") + start};
    const TDateTime episode = MMTimeToLocalTime(SeriesListDate(item, QStringLiteral("lastEpisodeChange")));
    if (episode > since)
        return {QStringLiteral("Episode Data"), QStringLiteral(" * Episode Change Detected:  ") + UserDateTimeText(episode) + QStringLiteral(" > ") + start};
    const TDateTime episodePersonal = MMTimeToLocalTime(SeriesListDate(item, QStringLiteral("lastEpisodePersonalChange")));
    if (episodePersonal > since)
        return {QStringLiteral("Episode Personal Data"),
            QStringLiteral(" * Episode Personal Data Change Detected:  ") + UserDateTimeText(episodePersonal) + QStringLiteral(" > ") + start};
    return {};
}

// An empty filter lets every series through. Otherwise the series passes by its id or by its title
// without regard to case: the filter "lost" takes "Lost in Space" unless MustMatch is set, which
// asks for the whole title.
bool FilterMatches(const QString& guid, const QString& title)
{
    const QString filter = TGXME.SearchFilterText;
    if (filter.isEmpty()) return true;
    if (guid.toLower() == filter) return true;
    const QString name = title.toLower(), f = filter.toLower();
    return TGXME.MustMatch ? name == f : name.contains(f);
}

} // namespace

// Works on an entry the caller has already registered. Episodes are matched by season and episode
// number, so entries registered earlier in the run are reused and not doubled.
void ScanStandaloneEpisodes(TLogWindow& Memo, const QString& GUID, int SeriesIndex)
{
    const QString url = TGXME.BaseURL + QStringLiteral("GetTVEpisodeList&Series=") + MMAPIValue(GUID) + QStringLiteral("&SortBy=EpisodeNumber") + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    // Without a reply the entry keeps the seasons and prefixes it had.
    if (!reply.Ok || reply.Reply.isEmpty()) return;
    // Guards the subscripts in the loop and the one after the try block.
    if (SeriesIndex < 0 || SeriesIndex >= TGXME.ExportSeries.size()) return;
    const bool structured = StructuredMode(TGXME.TVOutputMode);
    // Kept outside the try block so that the error lines can name the positions reached; both are
    // still -1 when the list itself could not be loaded.
    int ji = -1, ek = -1;
    try {
        // Read as it streams by, keeping only the episodes' numbers and ids.
        TMMAPIList list;
        if (!list.Load(reply.Bytes, {QStringLiteral("guid"), QStringLiteral("seasonNumber"), QStringLiteral("episodeNumber")}, QStringLiteral("Episodes")))
            throw EXMLDocError(QStringLiteral("The reply is no XML document"));
        for (qsizetype at = 0; at < list.size(); ++at) {
            const TMMAPIList::tItem e = list.at(at);
            const QString guid = e.attribute(QStringLiteral("guid"));
            // Tested before the season is looked up, so an entry without an id leaves no empty
            // season behind.
            if (guid.isEmpty()) continue;
            const QString season = e.attribute(QStringLiteral("seasonNumber")), number = e.attribute(QStringLiteral("episodeNumber"));
            ji = -1;
            ek = -1;
            {
                TSeries& s = TGXME.ExportSeries[SeriesIndex];
                // Numbers are compared as text, so "1" and "01" would be two seasons. The search
                // stops at the first match because ji is then no longer negative.
                for (int j = 0; j < s.Seasons.size() && ji < 0; ++j)
                    if (s.Seasons[j].SeaNum == season) ji = j;
                if (ji < 0) {
                    TSeasons n;
                    n.SeaNum = season;
                    s.Seasons.append(n);
                    ji = int(s.Seasons.size() - 1);
                }
                QList<TEpisodes>& episodes = s.Seasons[ji].Episodes;
                for (int k = 0; k < episodes.size() && ek < 0; ++k)
                    if (episodes[k].EpiNum == number) ek = k;
                if (ek < 0) {
                    TEpisodes n;
                    n.EpiNum = number;
                    n.EpiGUID = guid;
                    episodes.append(n);
                    ek = int(episodes.size() - 1);
                }
                // Already exported earlier in this run, so neither the file nor the prefixes are
                // touched again. The references taken in this block end with it, before the export
                // below can change the lists.
                if (episodes[ek].Exported) continue;
            }
            QString file;
            ExportEpisodeMetadata(Memo, guid, kExtractLocation, false, EpisodeDisplayName(season, number), &file);
            // No file name came back: the episode stays registered with Exported false and gives
            // the season no prefix.
            if (file.isEmpty()) continue;
            // The episode export may have reached the series (controller): indices again.
            TSeasons& s = TGXME.ExportSeries[SeriesIndex].Seasons[ji];
            s.Episodes[ek].Path = EpisodePrefixOfFile(file);
            s.Episodes[ek].Exported = true;
            // The first exported episode of a season sets its prefix; later ones leave it alone.
            if (s.Path.isEmpty()) s.Path = StandaloneSeasonPrefix(file, GUID, season, structured);
        }
    } catch (const Exception& e) {
        const QString head = QStringLiteral("[GetTVEpisodeList] ") + e.ClassName() + QStringLiteral(": ") + e.Message();
        const QString where = QStringLiteral("  SeriesID=") + GUID + QStringLiteral(", Series=") + QString::number(SeriesIndex) +
            QStringLiteral(", Season=") + QString::number(ji) + QStringLiteral(", Episode=") + e.Message();
        for (const QString& line : {head, QStringLiteral("  MM API Response: ") + MMAPIReplyForLog(reply.Reply), where}) {
            LogRun(Memo, line);
            LogErr(Memo, line);
        }
        // The error ends the scan of this series only. The code below still derives the series
        // prefix from the seasons that got one before it.
        CountEngineError(false);
    }
    // The series prefix: the first season with a prefix that is not the specials, unless
    // the specials are the only season.
    TSeries& series = TGXME.ExportSeries[SeriesIndex];
    for (const TSeasons& s : series.Seasons) {
        if (s.Path.isEmpty()) continue;
        // With seasons "0" and "1" both having a prefix, the series takes its prefix from "1"
        // whatever their order. If "1" has none, the specials are still passed over and
        // series.Path stays as it was.
        if (s.SeaNum == QLatin1String("0") && series.Seasons.size() > 1) continue;
        series.Path = StandaloneSeriesPrefix(s.Path, GUID, structured);
        break;
    }
}

// Failure to get the list is reported through ListRead and the log, and the closing banner is
// written either way.
void ExportStandaloneTVSeries(TLogWindow& Memo, TProgressModel& Progress, bool* ListRead)
{
    // Assumed read until the connection or the status check below says otherwise.
    if (ListRead) *ListRead = true;
    LogRun(Memo, QString());
    LogRun(Memo, SectionSeparatorLine());
    LogRun(Memo, QString());
    LogBanner(Memo, true, true, {QStringLiteral("Exporting Standalone TV Series")}, 1, false, QLatin1Char('*'));
    LogRun(Memo, QString());
    const QString url = TGXME.BaseURL + QStringLiteral("GetTVSeriesList") + TGXME.Creds;
    if (TGXME.ShowMMAPICalls) {
        ShowMMAPICall(Memo, url);
        Memo.Add(QString());
    }
    int count = 0;
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    // A lambda, so that its early returns still fall through to the closing banner, which then
    // reports 0 series.
    [&] {
        if (!reply.Ok) {
            const QString text = QStringLiteral("My Movies API Connection Failed at ") + UserDateTimeText(EngineNow());
            const QString line = QString(27, QLatin1Char(' ')) + QStringLiteral("!  ") + text + QStringLiteral("  !");
            // The frame covers the text and the three characters on each side of it, without the
            // 27 blanks of indent: a text of 60 characters makes a line of 93 and a frame of 66.
            const QString frame = QString(27, QLatin1Char(' ')) + QString(line.size() - 27, QLatin1Char('!'));
            LogRun(Memo, QString());
            LogRun(Memo, frame);
            LogRun(Memo, line);
            LogRun(Memo, frame);
            LogErr(Memo, text);
            if (ListRead) *ListRead = false;
            return;
        }
        const bool changesOnly = TGXME.ChangesOnly;
        // SeriesListDate parses with the global format, so a changes-only run switches it to the
        // list's format for the whole pass. Both the bad-status return and the end of the loop put
        // the saved one back; a new way out must do the same.
        const tAPIDateFormat saved = TGXME.GlobalDateTimeFormat;
        if (changesOnly) TGXME.GlobalDateTimeFormat = SeriesListDateFormat();
        // Read as it streams by, keeping only what the run uses of each series.
        TMMAPIList list;
        list.Load(reply.Bytes, {QStringLiteral("guid"), QStringLiteral("title"), QStringLiteral("episodeCount"), QStringLiteral("recordChanged"), QStringLiteral("personalChanged"), QStringLiteral("lastEpisodeChange"), QStringLiteral("lastEpisodePersonalChange")});
        if (list.Status() != QLatin1String("ok")) {
            LogRun(Memo, QStringLiteral("Bad My Movies API Response:"));
            LogRun(Memo, MMAPIReplyForLog(reply.Reply));
            LogErr(Memo, QStringLiteral("Bad API Response: ") + MMAPIReplyForLog(reply.Reply));
            CountEngineError(false);
            TGXME.GlobalDateTimeFormat = saved;
            if (ListRead) *ListRead = false;
            return;
        }
        Progress.SetRange(0, int(list.size()), 1);
        // The series the list reports leave the library's unseen ids at the end of the pass.
        const tTitleIDsSeen seen;
        for (qsizetype at = 0; at < list.size(); ++at) {
            const TMMAPIList::tItem item = list.at(at);
            // Stepped before the checks below, so series that are skipped count towards the range
            // as well.
            Progress.StepIt();
            const QString guid = item.attribute(QStringLiteral("guid"));
            const QString title = item.attribute(QStringLiteral("title"));
            bool okCount = false;
            int episodeCount = item.attribute(QStringLiteral("episodeCount")).toInt(&okCount);
            if (!okCount) episodeCount = 0;
            // Reported before the change and filter checks: a series that is unchanged or filtered
            // out still exists in My Movies and must not be left among the unseen ids.
            if (InController()) TitleIDSeen(guid, true);
            tSeriesChange change;
            if (changesOnly) change = SeriesChange(item);
            // Leaves the loop, not the lambda, so that the date format is restored.
            if (TGXME.AbortRequested) break;
            if (changesOnly && change.Kind.isEmpty()) continue;
            if (!FilterMatches(guid, title)) continue;
            // The separator goes between series only, so the first one handled gets none.
            if (count > 0) LogTitleSeparator(Memo);
            if (changesOnly) {
                LogRun(Memo, change.Line);
                LogRun(Memo, QStringLiteral(" * Found ") + change.Kind + QStringLiteral(" Changes for Series GUID ") + guid + QStringLiteral(" - ") + DoubleQuoted(title) + QStringLiteral(" - Retrieving Update..."));
            }
            if (episodeCount < 1) {
                LogRun(Memo, QStringLiteral(" ! Series has no episodes, skipping."));
            } else {
                // The series may have an entry from earlier in the run. That entry is used as it
                // is: its episode count and StandAlone are not changed here.
                int si = FindExportSeries(guid);
                if (si < 0) {
                    TSeries s;
                    s.GUID = guid;
                    s.Episodes = episodeCount;
                    s.StandAlone = true;
                    TGXME.ExportSeries.append(s);
                    si = int(TGXME.ExportSeries.size() - 1);
                }
                LogRun(Memo, QStringLiteral(" * Scanning ") + DoubleQuoted(title) + QStringLiteral(" for unexported Episodes..."));
                ScanStandaloneEpisodes(Memo, guid, si);
                QThread::msleep(1);
                ExportSeriesMetadata(Memo, guid);
            }
            // Series skipped for having no episodes are counted too, so the banner's number is
            // that of the series selected, not of those exported.
            ++count;
        }
        TGXME.GlobalDateTimeFormat = saved;
    }();
    LogBanner(Memo, true, true,
        {(TGXME.AbortRequested ? QStringLiteral("Standalone TV Series Export ABORTED at ") : QStringLiteral("Standalone TV Series Export finished at ")) +
            UserDateTimeText(EngineNow()) + QStringLiteral(" - ") + QString::number(count) + QStringLiteral(" Series Processed")},
        1, false, QLatin1Char('*'));
}
