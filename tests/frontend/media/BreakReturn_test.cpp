// What a return from the player records: the table of movies and episodes, with the exact
// debug lines of each case.
#include "frontend/media/TGX_BreakReturn.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// A runtime of 0 stands for an unknown length, which makes the decision fall back to the running
// times of the series.
tEpisode Episode(int num, int secs, bool watched = false)
{
    tEpisode e;
    e.EpiNum = num;
    e.RuntimeInSeconds = secs;
    e.WatchedTGX = watched;
    return e;
}

// The running times are in minutes while those of episodes are in seconds. The single season is
// the first in the list whatever its seaNum, which shows up in log texts such as S2E1.
tTitle Series(const QString& name, int origMinutes, int discMinutes, int seaNum, const QList<tEpisode>& episodes)
{
    tTitle t;
    t.Title = name;
    t.SeriesInfo.OrigRunTime = origMinutes;
    t.SeriesInfo.DiscRunTime = discMinutes;
    tSeason s;
    s.SeaNum = seaNum;
    s.Episodes = episodes;
    t.Season = {s};
    return t;
}

// The tests address these titles by position: 0 Film, 1 Show, 2 Drama, 3 Shorts, 4 Seen. Inserting
// or reordering entries changes what each table row means.
QList<tTitle> Library()
{
    tTitle film;
    film.Title = QStringLiteral("Film");
    film.Runtime = 100;
    // Copied after Runtime is set, so both movies last 100 minutes and differ in title and watched
    // flag.
    tTitle seen = film;
    seen.Title = QStringLiteral("Seen");
    seen.WatchedTGX = true;
    return {film,
        Series(QStringLiteral("Show"), 30, 0, 2, {Episode(1, 0), Episode(2, 500), Episode(3, 2640)}),
        Series(QStringLiteral("Drama"), 45, 0, 1, {Episode(1, 0), Episode(2, 0)}),
        Series(QStringLiteral("Shorts"), 0, 60, 1, {Episode(1, 0)}),
        seen};
}

const QString MovieLine = QStringLiteral("]      Processing Movie Return");
const QString EpisodeLine = QStringLiteral("]      Processing TV Series Episode Return");

// One row of the decision table: how to fill the input and settings, then the expected value of
// each field of the decision. The rows are aggregates, so the order of the members is the order of
// the values in the table.
struct Case
{
    const char* name;
    // Runs after the common defaults are set, so it can override any of them.
    std::function<void(tBreakReturnInput&, tSettings&)> setup;
    tBreakAccount account;
    // The title accounted, which for a detail grid differs from the TitleIndex passed in. Duration
    // is in whole minutes, and season and episode count from 0, with -1 for a movie.
    int title, duration, season, episode;
    tBreakRepaint repaint;
    // The cover cell to repaint, or -1 when the repaint is not a single cover.
    int cell;
    int next; // -1: no autoplay
    QStringList lines;
    // The answer of the WatchedStatus callback. It comes last with a default so that most rows can
    // leave it out.
    bool userWatched = false;
};

// A play of Seconds from the given title (and season/episode) on the first cover row.
std::function<void(tBreakReturnInput&, tSettings&)> Play(int title, qint64 seconds, int season = -1, int episode = -1,
    std::function<void(tBreakReturnInput&, tSettings&)> more = {})
{
    // Captures by value, because the returned function is called long after the arguments of Play
    // are gone.
    return [=](tBreakReturnInput& in, tSettings& s) {
        in.TitleIndex = title;
        in.Seconds = seconds;
        // Whole minutes, rounded down: 85 * 60 + 59 seconds gives 85. Movies are judged by this
        // number and episodes by the seconds.
        in.Minutes = int(seconds / 60);
        in.SeasonIndex = season;
        in.EpisodeIndex = episode;
        // The input season counts from 1, unlike the expected one: Play(1, 1100, 1, 0) is
        // accounted as season 0, episode 0. For movies it stays at -1 and the row keeps the
        // default.
        if (season > 0)
            in.Row = RowSeason;
        // Runs last, so that a table row can replace the row type or cursor set before it.
        if (more)
            more(in, s);
    };
}

} // namespace

// Runs every row through DecideBreakReturn and compares the whole decision, log lines included. A
// movie must pass 85 % of its running time to be toggled; an episode must pass 85 % of a runtime
// that may first have to be derived from its series.
TEST(BreakReturn, DecisionTable)
{
    // Automark off turns a toggle into a record but does not stop autoplay: Show's first episode
    // still leads on to the second.
    const auto off = [](tBreakReturnInput&, tSettings& s) { s.AutomarkWatched = false; };
    // With this set, the user's own state from the callback decides instead of WatchedTGX: Seen is
    // toggled although its flag is true, and Film is merely recorded when the callback says
    // watched.
    const auto qhb = [](tBreakReturnInput& in, tSettings&) { in.UseQHB = true; };
    // Worked example for Show's first episode: runtime 0 falls back to 30 minutes = 1800 s, less
    // 30 % for commercials = 1260 s, of which 85 % is 1071 s. 1100 s passes that, is logged as 18
    // minutes, and the next episode plays. Drama's 45 minutes stay at 2700 s, giving 2295 s.
    // Shorts has no original time, so its disc time of 3600 s becomes 2520 s and the threshold
    // 2142 s. The comparison is strict: 1320 s against 1320 s is not met.
    const Case rows[] = {
        {"100 minutes at 85 %: 86 minutes toggle", Play(0, 86 * 60), tBreakAccount::Toggle, 0, 86, -1, -1,
            tBreakRepaint::Cover, 2 * 5 + 7 % 2, -1,
            {MovieLine, "]          \"Film, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 86minutes"}},
        {"85 minutes only record", Play(0, 85 * 60 + 59), tBreakAccount::Record, 0, 85, -1, -1, tBreakRepaint::Nothing, -1,
            -1,
            {MovieLine, "]            Automark Watched Threshold not met, Logging Watch Event with Duration 85minutes"}},
        {"already watched records and keeps its state", Play(4, 120 * 60), tBreakAccount::Record, 4, 120, -1, -1,
            tBreakRepaint::Nothing, -1, -1,
            {MovieLine, "]          \"Seen, UseQHB=False, WatchedStatus=False, WatchedTGX=True",
                "]            Logging Watch Event with Duration 120minutes"}},
        {"with a controller the user's state counts", Play(4, 120 * 60, -1, -1, qhb), tBreakAccount::Toggle, 4, 120, -1,
            -1, tBreakRepaint::Cover, 11, -1,
            {MovieLine, "]          \"Seen, UseQHB=True, WatchedStatus=False, WatchedTGX=True",
                "]            Calling ToggleWatchedStatus2 with Duration 120minutes"}},
        {"with a controller, watched by the user", Play(0, 120 * 60, -1, -1, qhb), tBreakAccount::Record, 0, 120, -1, -1,
            tBreakRepaint::Nothing, -1, -1,
            {MovieLine, "]          \"Film, UseQHB=True, WatchedStatus=True, WatchedTGX=False",
                "]            Logging Watch Event with Duration 120minutes"},
            true},
        {"automark off records", Play(0, 120 * 60, -1, -1, off), tBreakAccount::Record, 0, 120, -1, -1,
            tBreakRepaint::Nothing, -1, -1,
            {MovieLine, "]            Automark Watched not Enabled, Logging Watch Event with Duration 120minutes"}},
        {"a detail grid's title, repainted as a grid",
            Play(4, 90 * 60, -1, -1,
                [](tBreakReturnInput& in, tSettings&) {
                    // In a detail grid the title is looked up as ActorCrewTitles[ACIndex].
                    in.Row = RowBoxSetDetail;
                    // Entry 1 is Film, while TitleIndex says 4. Using TitleIndex by mistake would
                    // find the watched movie and record instead of toggling.
                    in.ActorCrewTitles = {4, 0};
                    in.ACIndex = 1;
                }),
            tBreakAccount::Toggle, 0, 90, -1, -1, tBreakRepaint::ActorCrewDetail, -1, -1,
            {MovieLine, "]          \"Film, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 90minutes"}},
        {"the fan-art screen off the trailer action",
            Play(0, 90 * 60, -1, -1,
                [](tBreakReturnInput& in, tSettings&) {
                    in.Row = RowSeriesFanArt;
                    in.FARow = 1;
                    // Row 1, column 1 is the trailer action. One column further the return counts
                    // as a normal movie and repaints a cover.
                    in.FACol = 2;
                }),
            tBreakAccount::Toggle, 0, 90, -1, -1, tBreakRepaint::Cover, 11, -1,
            {MovieLine, "]          \"Film, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 90minutes"}},
        {"episode of a 30-minute series: 1260 s, toggled, next one plays", Play(1, 1100, 1, 0), tBreakAccount::Toggle, 1,
            18, 0, 0, tBreakRepaint::TVSeason, -1, 1,
            {EpisodeLine, "]        Episode Runtime: 0s", "]          Too Short!  Using Series OrigRuntime Instead: 1800s",
                "]            Rounding OrigRuntime down to remove TV Commercials time, now: 1260s",
                "]        Elapsed Viewing Time: 1100s, Automark Threshold is: 1071s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (1100s elapsed > 1071sec Threshold)",
                "]          \"Show\", S2E1, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 18minutes",
                "]          Autoplaying Next Episode: \"Show\", S2E2"}},
        {"automark off records and still plays the next", Play(1, 1100, 1, 0, off), tBreakAccount::Record, 1, 18, 0, 0,
            tBreakRepaint::Nothing, -1, 1,
            {EpisodeLine, "]        Episode Runtime: 0s", "]          Too Short!  Using Series OrigRuntime Instead: 1800s",
                "]            Rounding OrigRuntime down to remove TV Commercials time, now: 1260s",
                "]        Elapsed Viewing Time: 1100s, Automark Threshold is: 1071s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (1100s elapsed > 1071sec Threshold)",
                "]            Automark Watched not enabled, Logging Watch Event with Duration 18minutes",
                "]          Autoplaying Next Episode: \"Show\", S2E2"}},
        {"ten minutes or less only records, never plays on", Play(1, 480, 1, 1), tBreakAccount::Record, 1, 8, 0, 1,
            tBreakRepaint::Nothing, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 500s", "]        Elapsed Viewing Time: 480s, Automark Threshold is: 425s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (480s elapsed > 425sec Threshold)",
                "]            Episode too short for Automark Watched processing, Logging Watch Event with Duration 8minutes"}},
        {"the last episode ends the chain", Play(1, 2300, 1, 2), tBreakAccount::Toggle, 1, 38, 0, 2,
            tBreakRepaint::TVSeason, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 2640s", "]        Elapsed Viewing Time: 2300s, Automark Threshold is: 2244s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (2300s elapsed > 2244sec Threshold)",
                "]          \"Show\", S2E3, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 38minutes"}},
        {"an episode the user has seen records", Play(1, 2300, 1, 2, qhb), tBreakAccount::Record, 1, 38, 0, 2,
            tBreakRepaint::TVSeason, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 2640s", "]        Elapsed Viewing Time: 2300s, Automark Threshold is: 2244s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (2300s elapsed > 2244sec Threshold)",
                "]          \"Show\", S2E3, UseQHB=True, WatchedStatus=True, WatchedTGX=False",
                "]            Logging Watch Event with Duration 38minutes"},
            true},
        {"exactly at the threshold is not past it",
            Play(1, 1320, 1, 2, [](tBreakReturnInput&, tSettings& s) { s.AutomarkWatchedThreshold = 50; }),
            tBreakAccount::Record, 1, 22, 0, 2, tBreakRepaint::Nothing, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 2640s", "]        Elapsed Viewing Time: 1320s, Automark Threshold is: 1320s",
                "]      Processing Episode Return - Automark Watched Threshold not met (1320s elapsed > 1320sec Threshold)",
                "]            Automark Watched Threshold not met, Logging Watch Event with Duration 22minutes"}},
        {"a 45-minute series keeps 2700 s", Play(2, 2000, 1, 0), tBreakAccount::Record, 2, 33, 0, 0,
            tBreakRepaint::Nothing, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 0s", "]          Too Short!  Using Series OrigRuntime Instead: 2700s",
                "]        Elapsed Viewing Time: 2000s, Automark Threshold is: 2295s",
                "]      Processing Episode Return - Automark Watched Threshold not met (2000s elapsed > 2295sec Threshold)",
                "]            Automark Watched Threshold not met, Logging Watch Event with Duration 33minutes"}},
        {"autoplay off", Play(2, 2400, 1, 0, [](tBreakReturnInput&, tSettings& s) { s.AutoplayNextEpisode = false; }),
            tBreakAccount::Toggle, 2, 40, 0, 0, tBreakRepaint::TVSeason, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 0s", "]          Too Short!  Using Series OrigRuntime Instead: 2700s",
                "]        Elapsed Viewing Time: 2400s, Automark Threshold is: 2295s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (2400s elapsed > 2295sec Threshold)",
                "]          \"Drama\", S1E1, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 40minutes"}},
        {"the disc running time of an hour: 2520 s", Play(3, 2200, 1, 0), tBreakAccount::Toggle, 3, 36, 0, 0,
            tBreakRepaint::TVSeason, -1, -1,
            {EpisodeLine, "]        Episode Runtime: 0s", "]          Too Short!  Using Series OrigRuntime Instead: 0s",
                "]              Still Too Short!  Using Series DiscRuntime Instead: 3600s",
                "]                Rounding DiscRuntime down to remove TV Commercials time, now: 2520s",
                "]        Elapsed Viewing Time: 2200s, Automark Threshold is: 2142s",
                "]        Processing Episode Return - Automark Watched Threshold exceeded (2200s elapsed > 2142sec Threshold)",
                "]          \"Shorts\", S1E1, UseQHB=False, WatchedStatus=False, WatchedTGX=False",
                "]            Calling ToggleWatchedStatus2 with Duration 36minutes"}},
    };
    // The input holds a pointer to this list, so it has to be a named variable that outlives every
    // call.
    const QList<tTitle> titles = Library();
    for (const Case& r : rows) {
        // Names the table row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(r.name);
        tBreakReturnInput in;
        in.Row = RowA;
        // Item 7 with 2 cover rows gives the expected cell 2 * 5 + 7 % 2 = 11.
        in.ItemIndex = 7;
        in.RowCount = 2;
        in.Titles = &titles;
        QStringList asked;
        // Notes which title, season and episode the decision asks about, then gives the row's
        // answer. The captured variables belong to this pass of the loop, and the callback is not
        // used beyond it.
        in.WatchedStatus = [&](int ti, int season, int episode) {
            asked << QStringLiteral("%1,%2,%3").arg(ti).arg(season).arg(episode);
            return r.userWatched;
        };
        tSettings s;
        // Has to follow the defaults above: Play leaves the row type alone for movies and would
        // otherwise have its own changes overwritten.
        r.setup(in, s);
        const tBreakReturnDecision d = DecideBreakReturn(in, s);
        EXPECT_FALSE(d.Trailer);
        EXPECT_EQ(d.Account, r.account);
        EXPECT_EQ(d.TitleIndex, r.title);
        EXPECT_EQ(d.Duration, r.duration);
        EXPECT_EQ(d.Season, r.season);
        EXPECT_EQ(d.Episode, r.episode);
        EXPECT_EQ(d.Repaint, r.repaint);
        EXPECT_EQ(d.CoverCell, r.cell);
        // The next column serves both checks: -1 means no autoplay and an index of -1. Show's
        // third episode gives -1 because none follows, its second because it is too short to play
        // on from.
        EXPECT_EQ(d.Autoplay, r.next >= 0);
        EXPECT_EQ(d.NextEpisodeIndex, r.next);
        // Compares the full list, so the order, the wording and the leading spaces of each line
        // are part of the contract.
        EXPECT_EQ(d.LogLines, r.lines);
        // The user's state is asked for the title or episode accounted.
        for (const QString& a : asked)
            EXPECT_EQ(a, QStringLiteral("%1,%2,%3").arg(r.title).arg(r.season).arg(r.episode));
    }
}

// The trailer check has to come before any accounting: 200 minutes on the unwatched 100-minute
// Film would otherwise toggle it.
TEST(BreakReturn, ATrailerReturnRecordsNothing)
{
    const QList<tTitle> titles = Library();
    // All three fan-art screens share the same trailer position in their action grid.
    for (tRowTypes row : {RowFanArt, RowSeriesFanArt, RowBoxFanArt}) {
        tBreakReturnInput in;
        in.Row = row;
        in.FARow = 1;
        in.FACol = 1;
        in.TitleIndex = 0;
        in.Minutes = 200;
        in.Seconds = 12000;
        in.Titles = &titles;
        const tBreakReturnDecision d = DecideBreakReturn(in, tSettings());
        EXPECT_TRUE(d.Trailer);
        EXPECT_EQ(d.Account, tBreakAccount::Nothing);
        EXPECT_FALSE(d.Autoplay);
        // A trailer leaves no log line either, not even the one that opens a movie return.
        EXPECT_TRUE(d.LogLines.isEmpty());
    }
    // The same cursor elsewhere is a normal return.
    tBreakReturnInput in;
    // A season row is no fan-art screen, so the cursor position has no meaning here. With no
    // season or episode set, the title is treated as a movie and its 200 minutes toggle it.
    in.Row = RowSeason;
    in.FARow = 1;
    in.FACol = 1;
    in.TitleIndex = 0;
    in.Minutes = 200;
    in.Titles = &titles;
    EXPECT_EQ(DecideBreakReturn(in, tSettings()).Account, tBreakAccount::Toggle);
}

// A bad index must raise EListError before anything is decided, instead of reading outside a list.
TEST(BreakReturn, IndexesOutsideTheListsAreFaults)
{
    const QList<tTitle> titles = Library();
    // Sets no playing time, because the lookups have to fail before the time matters.
    auto decide = [&](int title, int season, int episode, tRowTypes row = RowA) {
        tBreakReturnInput in;
        in.Row = row;
        in.TitleIndex = title;
        in.SeasonIndex = season;
        in.EpisodeIndex = episode;
        in.Titles = &titles;
        return DecideBreakReturn(in, tSettings());
    };
    EXPECT_THROW(decide(9, -1, -1), EListError);
    // Show has one season and the input counts from 1, so 2 is the first value out of range.
    EXPECT_THROW(decide(1, 2, 0), EListError);
    // Episodes count from 0 and Show has three, so 3 is one past the last.
    EXPECT_THROW(decide(1, 1, 3), EListError);
    EXPECT_THROW(decide(0, -1, -1, RowActorCrewDetail), EListError); // no detail titles
    // No cover rows: nothing to repaint, still toggled.
    tBreakReturnInput in;
    in.Row = RowB;
    in.TitleIndex = 0;
    // 90 minutes exceeds the 85 of Film, so the title is toggled and the missing repaint can only
    // come from the cover rows.
    in.Minutes = 90;
    in.Titles = &titles;
    const tBreakReturnDecision d = DecideBreakReturn(in, tSettings());
    EXPECT_EQ(d.Account, tBreakAccount::Toggle);
    // The cell is found with a remainder by the row count, so having no rows needs a path of its
    // own, and it must not cost the user the watched state.
    EXPECT_EQ(d.Repaint, tBreakRepaint::Nothing);
}

// Pins the texts that do not depend on the decision. The leading bracket and spaces are compared
// too, as they set the nesting depth in the debug log.
TEST(BreakReturn, TheFixedLines)
{
    EXPECT_EQ(BreakReturnFocusLine(), QStringLiteral("]    Focused has returned to TGX, playback ended"));
    EXPECT_EQ(BreakReturnStopSceneLine(), QStringLiteral("]      Executing Mi Casa Verde scene for Movie Playback Stop"));
    // The rate is inserted as a plain whole number directly before "fps".
    EXPECT_EQ(BreakReturnRestoreRateLine(60), QStringLiteral("]          Restoring Refresh Rate to Default 60fps"));
    EXPECT_EQ(BreakReturnRateErrorLine(), QStringLiteral("]            [ERROR] Refresh Rate Not Supported"));
}
