#pragma once
// What the return from an outside player means: whether the title or episode now counts as
// watched, what is recorded with which duration, whether the next episode plays, and the
// debug lines that say so. The form applies the decision.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_MainVars.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct tBreakReturnInput
{
    int Minutes = 0;                       // whole minutes away (rounded down)
    qint64 Seconds = 0;                    // whole seconds away
    tRowTypes Row = RowTop;                // the focus row the play started from
    int FAPanel = 0, FARow = 0, FACol = 0; // the fan-art screen's cursor
    int TitleIndex = -1;
    QList<int> ActorCrewTitles; // the title indexes of the detail grids
    int ACIndex = 0;
    int ItemIndex = 0, RowCount = 0;
    int SeasonIndex = -1;  // 1-based season, or -1 for a whole title
    int EpisodeIndex = -1; // 0-based episode, or -1 for a whole title
    bool UseQHB = false;
    const QList<tTitle>* Titles = nullptr;
    // The selected user's watched state of a title (Season and Episode -1) or an episode.
    std::function<bool(int TitleIndex, int Season, int Episode)> WatchedStatus;
};

enum class tBreakAccount {
    Nothing,
    Toggle,
    Record
};
enum class tBreakRepaint {
    Nothing,
    Cover,
    ActorCrewDetail,
    TVSeason
};

struct tBreakReturnDecision
{
    bool Trailer = false; // back from a trailer: nothing is recorded
    tBreakAccount Account = tBreakAccount::Nothing;
    // The arguments of the toggle or the record (the position is always -1).
    int TitleIndex = -1, Duration = 0, Season = -1, Episode = -1;
    tBreakRepaint Repaint = tBreakRepaint::Nothing;
    int CoverCell = -1; // the wall cell to recompose (Repaint Cover)
    bool Autoplay = false;
    int NextEpisodeIndex = -1;
    QStringList LogLines; // each begins with "]"; the caller puts "[" + time before it
};

// The decision for the return. Raises EListError for indexes outside the lists.
tBreakReturnDecision DecideBreakReturn(const tBreakReturnInput& In, const tSettings& S);

// The episode's running time in seconds used against the threshold, with the lines that
// say how it was found.
int EpisodeRuntimeSecs(const tTitle& Title, const tEpisode& Episode, QStringList* LogLines);

// The fixed lines around the decision.
QString BreakReturnFocusLine();     // back in the front end
QString BreakReturnStopSceneLine(); // the home controller's stop scene
QString BreakReturnRestoreRateLine(quint32 FPSDefault);
QString BreakReturnRateErrorLine();
