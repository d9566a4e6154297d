/*
 * Works out what a return from playback means without applying it. DecideBreakReturn first sorts
 * out trailers, then takes the movie path or the episode path, compares the time away with a share
 * of the running time, and fills in a decision with its log lines. Its only call outward is the
 * WatchedStatus callback. EpisodeRuntimeSecs supplies the running time for the episode path.
 */
#include "frontend/media/TGX_BreakReturn.h"

#include "platform/Exceptions.h"

#include <QLocale>

namespace {

const QString kBreakQuote = QStringLiteral("\"");

QString B(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString N(qint64 v) { return QString::number(v); }

// A number in the general format, up to 15 digits ("1071", "2142.5").
QString F(double v)
{
    // QString::number always writes a point, so the user's decimal sign is put in afterwards.
    QString s = QString::number(v, 'g', 15);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        s.replace(QLatin1Char('.'), point);
    return s;
}

QString ListIndexError(int i) { return QStringLiteral("List index out of bounds (%1)").arg(i); }

// Runtimes of exactly half an hour or an hour carry commercials: 70 % is the show.
int WithoutCommercials(int secs) { return secs == 1800 || secs == 3600 ? int(secs * 7 / 10) : secs; }

QString Toggling(int m) { return QStringLiteral("]            Calling ToggleWatchedStatus2 with Duration ") + N(m) + QStringLiteral("minutes"); }
QString Recording(int m) { return QStringLiteral("]            Logging Watch Event with Duration ") + N(m) + QStringLiteral("minutes"); }
QString NotMet(int m)
{
    return QStringLiteral("]            Automark Watched Threshold not met, Logging Watch Event with Duration ") + N(m) +
        QStringLiteral("minutes");
}

bool IsFanArtRow(tRowTypes r) { return r == RowFanArt || r == RowSeriesFanArt || r == RowBoxFanArt; }
bool IsDetailGridRow(tRowTypes r) { return r == RowActorCrewDetail || r == RowSeriesDetail || r == RowBoxSetDetail; }

} // namespace

QString BreakReturnFocusLine() { return QStringLiteral("]    Focused has returned to TGX, playback ended"); }
QString BreakReturnStopSceneLine() { return QStringLiteral("]      Executing Mi Casa Verde scene for Movie Playback Stop"); }
QString BreakReturnRestoreRateLine(quint32 FPSDefault)
{
    return QStringLiteral("]          Restoring Refresh Rate to Default ") + N(FPSDefault) + QStringLiteral("fps");
}
QString BreakReturnRateErrorLine() { return QStringLiteral("]            [ERROR] Refresh Rate Not Supported"); }

// Takes the first running time of at least 60 seconds from the episode, the series' OrigRunTime
// and its DiscRunTime, the last two being in minutes. Only the series values lose the commercials'
// share: an OrigRunTime of 30 gives 1800 s and then 1260 s, while an episode's own 1800 s stays.
// If all three are missing the result is 0, which the caller treats as too short to mark.
int EpisodeRuntimeSecs(const tTitle& Title, const tEpisode& Episode, QStringList* LogLines)
{
    QStringList log;
    int secs = Episode.RuntimeInSeconds;
    log << QStringLiteral("]        Episode Runtime: ") + N(secs) + QStringLiteral("s");
    if (secs < 60) {
        secs = Title.SeriesInfo.OrigRunTime * 60;
        log << QStringLiteral("]          Too Short!  Using Series OrigRuntime Instead: ") + N(secs) + QStringLiteral("s");
        if (secs == 1800 || secs == 3600) {
            secs = WithoutCommercials(secs);
            log << QStringLiteral("]            Rounding OrigRuntime down to remove TV Commercials time, now: ") + N(secs) +
                    QStringLiteral("s");
        }
    }
    if (secs < 60) {
        secs = Title.SeriesInfo.DiscRunTime * 60;
        log << QStringLiteral("]              Still Too Short!  Using Series DiscRuntime Instead: ") + N(secs) +
                QStringLiteral("s");
        if (secs == 1800 || secs == 3600) {
            secs = WithoutCommercials(secs);
            log << QStringLiteral("]                Rounding DiscRuntime down to remove TV Commercials time, now: ") +
                    N(secs) + QStringLiteral("s");
        }
    }
    if (LogLines)
        *LogLines += log;
    return secs;
}

tBreakReturnDecision DecideBreakReturn(const tBreakReturnInput& In, const tSettings& S)
{
    tBreakReturnDecision d;
    QStringList& log = d.LogLines;
    const int M = In.Minutes;
    // Stands in for a null Titles, so that the lookup raises EListError instead of reading through
    // a null pointer.
    const QList<tTitle> none;
    const QList<tTitle>& titles = In.Titles ? *In.Titles : none;
    // Without a callback everything counts as unwatched.
    auto watched = [&](int ti, int season, int episode) {
        return In.WatchedStatus ? In.WatchedStatus(ti, season, episode) : false;
    };
    auto titleAt = [&](int ti) -> const tTitle& {
        if (ti < 0 || ti >= titles.size())
            throw EListError(ListIndexError(ti));
        return titles[ti];
    };

    // The trailer action of the fan-art screen's details panel.
    if (IsFanArtRow(In.Row) && In.FAPanel == 0 && In.FARow == 1 && In.FACol == 1) {
        // Leaves before any index is checked, so a trailer needs no valid title and writes no log
        // lines.
        d.Trailer = true;
        return d;
    }

    if (In.SeasonIndex == -1 || In.EpisodeIndex == -1) {
        log << QStringLiteral("]      Processing Movie Return");
        int TI = In.TitleIndex;
        // In the detail grids the cursor counts within the grid, so the title index has to be
        // fetched from ActorCrewTitles.
        if (IsDetailGridRow(In.Row)) {
            if (In.ACIndex < 0 || In.ACIndex >= In.ActorCrewTitles.size())
                throw EListError(ListIndexError(In.ACIndex));
            TI = In.ActorCrewTitles[In.ACIndex];
        }
        const tTitle& t = titleAt(TI);
        d.TitleIndex = TI;
        d.Duration = M;
        // Movies are compared in whole minutes, and the time must exceed the threshold: at 50 % of
        // a 120 minute film, 60 minutes are not enough and 61 are. A Runtime of 0 is passed by any
        // full minute.
        if (double(S.AutomarkWatchedThreshold) / 100 * t.Runtime < M) {
            if (S.AutomarkWatched) {
                const bool userState = watched(TI, -1, -1);
                log << QStringLiteral("]          ") + kBreakQuote + t.Title + QStringLiteral(", UseQHB=") + B(In.UseQHB) +
                        QStringLiteral(", WatchedStatus=") + B(userState) + QStringLiteral(", WatchedTGX=") + B(t.WatchedTGX);
                // UseQHB selects whose mark counts: the selected user's state from the callback,
                // or the title's own WatchedTGX. Only an unwatched title is toggled; a watched one
                // is just recorded.
                const bool unwatched = In.UseQHB ? !userState : !t.WatchedTGX;
                if (unwatched) {
                    log << Toggling(M);
                    d.Account = tBreakAccount::Toggle;
                    if ((In.Row >= RowA && In.Row <= RowE) || IsFanArtRow(In.Row)) {
                        // Guards the remainder below against division by zero; without a row count
                        // nothing is repainted.
                        if (In.RowCount > 0) {
                            d.Repaint = tBreakRepaint::Cover;
                            // The column within the row, counted on from five full rows: with
                            // RowCount 7 and ItemIndex 16 the cell is 35 + 2 = 37.
                            d.CoverCell = In.RowCount * 5 + (In.ItemIndex % In.RowCount);
                        }
                    } else if (IsDetailGridRow(In.Row)) {
                        d.Repaint = tBreakRepaint::ActorCrewDetail;
                    }
                } else {
                    log << Recording(M);
                    d.Account = tBreakAccount::Record;
                }
            } else {
                log << QStringLiteral("]            Automark Watched not Enabled, Logging Watch Event with Duration ") + N(M) +
                        QStringLiteral("minutes");
                d.Account = tBreakAccount::Record;
            }
        } else {
            log << NotMet(M);
            d.Account = tBreakAccount::Record;
        }
        return d;
    }

    log << QStringLiteral("]      Processing TV Series Episode Return");
    const tTitle& t = titleAt(In.TitleIndex);
    // SeasonIndex counts from 1, so 0 is refused as well. The message gives the index counted from
    // 0.
    if (In.SeasonIndex < 1 || In.SeasonIndex > t.Season.size())
        throw EListError(ListIndexError(In.SeasonIndex - 1));
    const tSeason& season = t.Season[In.SeasonIndex - 1];
    if (In.EpisodeIndex < 0 || In.EpisodeIndex >= season.Episodes.size())
        throw EListError(ListIndexError(In.EpisodeIndex));
    const tEpisode& episode = season.Episodes[In.EpisodeIndex];
    const int secs = EpisodeRuntimeSecs(t, episode, &log);
    // Episodes are compared in seconds, finer than movies: 75 % of 1260 s is 945 s, so 945 s away
    // falls short and 946 s passes.
    const double T = double(S.AutomarkWatchedThreshold) / 100 * secs;
    const QString Sx = N(In.Seconds), Tx = F(T);
    log << QStringLiteral("]        Elapsed Viewing Time: ") + Sx + QStringLiteral("s, Automark Threshold is: ") + Tx +
            QStringLiteral("s");
    d.TitleIndex = In.TitleIndex;
    d.Duration = M;
    // The decision counts seasons from 0, unlike the input: season 2 goes out as 1.
    d.Season = In.SeasonIndex - 1;
    d.Episode = In.EpisodeIndex;
    // Recording is the default on this path; only an unwatched episode with automark on turns it
    // into a toggle below.
    d.Account = tBreakAccount::Record;

    // Leaving here also skips autoplay, so a viewer who broke off early is not sent on to the next
    // episode.
    if (!(T < double(In.Seconds))) {
        log << QStringLiteral("]      Processing Episode Return - Automark Watched Threshold not met (") + Sx +
                QStringLiteral("s elapsed > ") + Tx + QStringLiteral("sec Threshold)");
        log << NotMet(M);
        return d;
    }
    log << QStringLiteral("]        Processing Episode Return - Automark Watched Threshold exceeded (") + Sx +
            QStringLiteral("s elapsed > ") + Tx + QStringLiteral("sec Threshold)");
    // Ten minutes or less is never marked and never leads to autoplay. This also catches an
    // unknown running time of 0, whose threshold of 0 any viewing would pass.
    if (secs <= 600) {
        log << QStringLiteral("]            Episode too short for Automark Watched processing, Logging Watch Event with Duration ") +
                N(M) + QStringLiteral("minutes");
        return d;
    }
    if (S.AutomarkWatched) {
        const bool userState = watched(In.TitleIndex, d.Season, d.Episode);
        log << QStringLiteral("]          ") + kBreakQuote + t.Title + kBreakQuote + QStringLiteral(", S") + N(season.SeaNum) +
                QStringLiteral("E") + N(episode.EpiNum) + QStringLiteral(", UseQHB=") + B(In.UseQHB) +
                QStringLiteral(", WatchedStatus=") + B(userState) + QStringLiteral(", WatchedTGX=") + B(episode.WatchedTGX);
        const bool unwatched = In.UseQHB ? !userState : !episode.WatchedTGX;
        if (unwatched) {
            log << Toggling(M);
            d.Account = tBreakAccount::Toggle;
        } else {
            log << Recording(M);
        }
        // The season is repainted even when the episode was watched already and is only recorded.
        d.Repaint = tBreakRepaint::TVSeason;
    } else {
        log << QStringLiteral("]            Automark Watched not enabled, Logging Watch Event with Duration ") + N(M) +
                QStringLiteral("minutes");
    }

    // The next episode of the same season, never the next season's first.
    if (S.AutoplayNextEpisode && In.SeasonIndex >= 1 && !t.Season.isEmpty() && In.EpisodeIndex >= 0 &&
        !season.Episodes.isEmpty() && In.EpisodeIndex < season.Episodes.size() - 1) {
        // Reached whether or not automark is on. In a season of 10 episodes, index 8 leads to 9,
        // while index 9 is the last and starts nothing.
        d.Autoplay = true;
        d.NextEpisodeIndex = In.EpisodeIndex + 1;
        const tEpisode& next = season.Episodes[d.NextEpisodeIndex];
        log << QStringLiteral("]          Autoplaying Next Episode: ") + kBreakQuote + t.Title + kBreakQuote + QStringLiteral(", S") +
                N(season.SeaNum) + QStringLiteral("E") + N(next.EpiNum);
    }
    return d;
}
