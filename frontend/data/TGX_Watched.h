#pragma once
// Watched state of titles, episodes and sets for the selected user, and the watch list.
//
// Without a controller the titles' own flags decide (WatchedTGX, BoxSetWatched). With a
// controller (the global UseQHB) the state comes from the selected user's watch events,
// with the metadata source's flags as fallback, held in the cache WatchedStatus.
// Main thread only; the library is read under the rules of the database lock.
#include <QList>
#include <QString>
#include <memory>

// One entry of the watched-state cache (memory only, never stored).
struct tWatchedState
{
    QString TitID;          // the title's id
    bool IsASet = false;    // the derived state of a box set, series or collection
    qint32 Season = -1;     // season position in the title's Season list; -1 for a whole title
    qint32 Episode = -1;    // episode position in that season; -1 for a whole title
    double Position = -1.0; // last playback position; -1 when none was given
    bool Watched = false;
};

// The selected user's watched-state cache, in insertion order; the first matching entry
// (title id without regard to case, IsASet, Season, Episode) counts.
// Reset by ResetWatchedGlobals.
inline QList<tWatchedState> WatchedStatus;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetWatchedGlobals()
{
    WatchedStatus = decltype(WatchedStatus){};
}
inline const tGlobalsResetRegistrar WatchedGlobalsRegistrar{ResetWatchedGlobals};

// The watched state of title TitInd of MovieDB (Season/Episode positions, -1 for the whole
// title; GetSetWat asks for the set entry). Toggle inverts it first; a Position above -1
// is remembered in the cache entry.
bool GetWatchedStatus(int TitInd, int Season, int Episode, double Position, bool GetSetWat, bool Toggle);

// OverrideState: sets the whole-title entry (IsASet as given) to Watched.
// Otherwise: rebuilds the cache from the selected user's watch events and recomputes
// every box set, series and collection. Always True.
bool UpdateWatchedStatus(int TitInd, bool OverrideState, bool IsASet, bool Watched);

// Whether title TitInd is on the selected user's watch list.
bool GetWatchListStatus(int TitInd);

// Recompute a set's state from its children (nothing is flipped).
void ToggleBoxSetWatchedStatus(const QString& PID);
void ToggleSeriesWatchedStatus(const QString& SID);
void ToggleMovColWatchedStatus(const QString& MID);

// While one is alive, title ids (and cache keys) are looked up through an index built once
// from the library and the cache, instead of walking them: the first title with an id still
// counts. The library's titles must not be added, removed, reordered or re-identified while
// it lives. Scopes nest; the previous index is back in use when it ends.
class WatchedLookupScope
{
public:
    WatchedLookupScope();
    ~WatchedLookupScope();
    WatchedLookupScope(const WatchedLookupScope&) = delete;
    WatchedLookupScope& operator=(const WatchedLookupScope&) = delete;

    struct Index;

private:
    std::unique_ptr<Index> index_;
    Index* previous_ = nullptr;
};
