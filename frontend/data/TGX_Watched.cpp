#include "frontend/data/TGX_Watched.h"

#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_UpperCase.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <QHash>
#include <QLocale>
#include <map>
#include <tuple>
#include <vector>
#include <utility>

namespace {

template <class List>
int Len(const List& l) { return static_cast<int>(l.size()); }

const QLocale& IdLocale()
{
    static const QLocale locale = QLocale::system();
    return locale;
}

// The library's titles are only read here (std::as_const): a save encoding on a worker shares
// the library's list, and a write access would copy the whole list.

// Title ids are compared by upper-casing both with the system locale.
QString UpperId(const QString& id)
{
    return UpperCase(id, IdLocale());
}

// The same comparison as a hash key, without the upper-case copy.
tUpperKey IdKey(const QString& id)
{
    return tUpperKey(id, IdLocale());
}

// Whether the id locale upper-cases ASCII letters as ASCII does (not so the dotted and
// dotless i of Turkish and Azerbaijani).
bool AsciiUpperCaseHolds()
{
    static const bool holds = IdLocale().language() != QLocale::Turkish && IdLocale().language() != QLocale::Azerbaijani;
    return holds;
}

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; }

bool SameId(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Lists of thousands of titles are matched against thousands of watch entries: the ids
    // are walked side by side while both are ASCII, and the first letter that differs settles
    // it without two upper-case copies. Past a character outside ASCII the locale decides.
    if (AsciiUpperCaseHolds()) {
        const qsizetype n = std::min(a.size(), b.size());
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t ca = a.at(i).unicode(), cb = b.at(i).unicode();
            if (ca >= 0x80 || cb >= 0x80)
                break;
            if (AsciiUpper(ca) != AsciiUpper(cb))
                return false;
        }
        if (i == n)
            return a.size() == b.size();
    }
    return UpperId(a) == UpperId(b);
}

using EntryKey = std::tuple<QString, bool, int, int>;

} // namespace

// Indexes used while the cache is rebuilt or a WatchedLookupScope lives (thousands of
// lookups over thousands of titles); otherwise the lookups walk the lists as they are.
struct WatchedLookupScope::Index
{
    QHash<tUpperKey, int> firstTitle; // id (by its upper case) -> first title position + 1
    std::vector<int> nextTitle;       // title position -> next one with its id, or -1
    std::map<EntryKey, int> entries;  // key -> first cache position
};

namespace {

using RebuildIndex = WatchedLookupScope::Index;
RebuildIndex* activeIndex = nullptr;

void IndexTitles(RebuildIndex& index)
{
    const int titles = Len(MovieDB.Title);
    index.firstTitle.reserve(titles);
    index.nextTitle.assign(size_t(titles), -1);
    for (int i = titles - 1; i >= 0; --i) {
        int& first = index.firstTitle[IdKey(std::as_const(MovieDB.Title)[i].ID)];
        index.nextTitle[size_t(i)] = first - 1;
        first = i + 1;
    }
}

// The first cache position of every key, as the walk of FindEntry would find it.
void IndexEntries(RebuildIndex& index)
{
    index.entries.clear();
    for (int i = 0; i < Len(WatchedStatus); ++i) {
        const tWatchedState& w = WatchedStatus[i];
        index.entries.emplace(EntryKey(UpperId(w.TitID), w.IsASet, w.Season, w.Episode), i);
    }
}

int FindEntry(const QString& titId, bool isASet, int season, int episode)
{
    if (activeIndex) {
        const auto it = activeIndex->entries.find(EntryKey(UpperId(titId), isASet, season, episode));
        return it == activeIndex->entries.end() ? -1 : it->second;
    }
    for (int i = 0; i < Len(WatchedStatus); ++i) {
        const tWatchedState& w = WatchedStatus[i];
        if (w.IsASet == isASet && w.Season == season && w.Episode == episode && SameId(w.TitID, titId)) return i;
    }
    return -1;
}

void AppendEntry(const QString& titId, bool isASet, int season, int episode, double position, bool watched)
{
    tWatchedState w;
    w.TitID = titId;
    w.IsASet = isASet;
    w.Season = season;
    w.Episode = episode;
    w.Position = position;
    w.Watched = watched;
    WatchedStatus.push_back(w);
    if (activeIndex) activeIndex->entries.emplace(EntryKey(UpperId(titId), isASet, season, episode), Len(WatchedStatus) - 1);
}

// Positions of the library titles with this id (without regard to case), in order.
std::vector<int> TitlesWithId(const QString& id)
{
    if (activeIndex) {
        std::vector<int> found;
        for (int i = activeIndex->firstTitle.value(IdKey(id)) - 1; i >= 0; i = activeIndex->nextTitle[size_t(i)])
            found.push_back(i);
        return found;
    }
    std::vector<int> found;
    for (int i = 0; i < Len(MovieDB.Title); ++i)
        if (SameId(std::as_const(MovieDB.Title)[i].ID, id)) found.push_back(i);
    return found;
}

int FirstTitleWithId(const QString& id)
{
    if (activeIndex) {
        return activeIndex->firstTitle.value(IdKey(id)) - 1;
    }
    for (int i = 0; i < Len(MovieDB.Title); ++i)
        if (SameId(std::as_const(MovieDB.Title)[i].ID, id)) return i;
    return -1;
}

bool SelectedUserIgnoresMMWatched()
{
    const auto& users = MovieDB.UserDB.Users;
    return SelUser >= 0 && SelUser < Len(users) && users[SelUser].IgnoreMMWatched;
}

// The metadata source's own flag of a title or episode; False for positions that do not exist.
bool SourceWatched(const tTitle& t, int season, int episode)
{
    if (season == -1 || episode == -1) return t.Watched;
    if (season < 0 || season >= Len(t.Season)) return false;
    const auto& eps = t.Season[season].Episodes;
    if (episode < 0 || episode >= Len(eps)) return false;
    return eps[episode].Watched;
}

void SetSetState(int setIndex, bool watched)
{
    if (UseQHB)
        UpdateWatchedStatus(setIndex, true, true, watched);
    else
        MovieDB.Title[setIndex].BoxSetWatched = watched;
}

bool WholeTitleWatched(int index)
{
    return GetWatchedStatus(index, -1, -1, -1.0, false, false);
}

} // namespace

bool GetWatchedStatus(int TitInd, int Season, int Episode, double Position, bool GetSetWat, bool Toggle)
{
    if (TitInd < 0 || TitInd >= Len(MovieDB.Title)) return false;
    const tTitle& title = std::as_const(MovieDB.Title)[TitInd];
    const int found = FindEntry(title.ID, GetSetWat, Season, Episode);
    if (found >= 0) {
        tWatchedState& w = WatchedStatus[found];
        if (Toggle) w.Watched = !w.Watched;
        if (Position > -1.0) w.Position = Position;
        return w.Watched;
    }
    if (GetSetWat) return false;
    bool state = SelectedUserIgnoresMMWatched() ? false : SourceWatched(title, Season, Episode);
    if (!Toggle && !(Position > -1.0)) return state;
    if (Toggle) state = !state;
    AppendEntry(title.ID, false, Season, Episode, Position, state);
    return state;
}

bool UpdateWatchedStatus(int TitInd, bool OverrideState, bool IsASet, bool Watched)
{
    if (OverrideState) {
        if (TitInd < 0 || TitInd >= Len(MovieDB.Title)) return true;
        const QString& id = std::as_const(MovieDB.Title)[TitInd].ID;
        const int found = FindEntry(id, IsASet, -1, -1);
        if (found >= 0)
            WatchedStatus[found].Watched = Watched;
        else
            AppendEntry(id, IsASet, -1, -1, -1.0, Watched);
        return true;
    }

    RebuildIndex index;
    IndexTitles(index);
    RebuildIndex* previous = activeIndex;
    activeIndex = &index;
    // An enclosing scope's cache keys are stale once the cache was rebuilt.
    struct Restore
    {
        RebuildIndex* p;
        ~Restore()
        {
            activeIndex = p;
            if (p) IndexEntries(*p);
        }
    } restore{previous};

    WatchedStatus.clear();
    const auto& events = MovieDB.UserDB.WatchEvents;
    for (int i = Len(events) - 1; i >= 0; --i) {
        const tWatchedEvent& e = events[i];
        if (e.UserID != SelUser || !(e.Watched || e.ManuallyToggled)) continue;
        if (FindEntry(e.TitID, false, e.Season, e.Episode) >= 0) continue;
        AppendEntry(e.TitID, false, e.Season, e.Episode, e.Position, e.Watched);
    }
    for (int i = 0; i < Len(MovieDB.Title); ++i) {
        const tTitle& t = std::as_const(MovieDB.Title)[i];
        const QString id = t.ID;
        if (t.SeriesBoxSetParent) ToggleBoxSetWatchedStatus(id);
        if (std::as_const(MovieDB.Title)[i].TVSeriesParent) ToggleSeriesWatchedStatus(id);
        if (std::as_const(MovieDB.Title)[i].MediaType == mtCols) ToggleMovColWatchedStatus(id);
    }
    return true;
}

bool GetWatchListStatus(int TitInd)
{
    if (TitInd < 0 || TitInd >= Len(MovieDB.Title)) return false;
    const QString& id = std::as_const(MovieDB.Title)[TitInd].ID;
    for (const auto& wl : MovieDB.UserDB.WatchLists)
        if (wl.UserID == SelUser && SameId(wl.TitID, id)) return wl.Selected;
    return false;
}

void ToggleBoxSetWatchedStatus(const QString& PID)
{
    try {
        const int set = FirstTitleWithId(PID);
        if (set < 0) return;
        auto childWatched = [](int child) {
            return UseQHB ? WholeTitleWatched(child) : std::as_const(MovieDB.Title)[child].WatchedTGX;
        };
        const auto childIds = std::as_const(MovieDB.Title)[set].ChildTitles;
        for (const QString& childId : childIds) {
            const int child = FirstTitleWithId(childId);
            if (child < 0) continue;
            if (!childWatched(child)) {
                SetSetState(set, false);
                return;
            }
        }
        const auto movies = std::as_const(MovieDB.Title)[set].Movie;
        for (const auto& m : movies) {
            const int child = FirstTitleWithId(m.ID);
            if (child < 0) continue;
            if (!childWatched(child)) {
                SetSetState(set, false);
                return;
            }
        }
        SetSetState(set, true);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ToggleBoxSetWatchedStatus"), e);
    }
}

void ToggleSeriesWatchedStatus(const QString& SID)
{
    try {
        const int series = FirstTitleWithId(SID);
        if (series < 0) return;
        if (!std::as_const(MovieDB.Title)[series].SeriesInfo.XMLLoaded) {
            SetSetState(series, false);
            return;
        }
        const int seasons = Len(std::as_const(MovieDB.Title)[series].Season);
        for (int s = 0; s < seasons; ++s) {
            const int episodes = Len(std::as_const(MovieDB.Title)[series].Season[s].Episodes);
            for (int e = 0; e < episodes; ++e) {
                const bool watched = UseQHB ? GetWatchedStatus(series, s, e, -1.0, false, false)
                                            : std::as_const(MovieDB.Title)[series].Season[s].Episodes[e].WatchedTGX;
                if (!watched) {
                    SetSetState(series, false);
                    return;
                }
            }
        }
        SetSetState(series, true);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ToggleSeriesWatchedStatus"), e);
    }
}

void ToggleMovColWatchedStatus(const QString& MID)
{
    // No handler of its own: a fault reaches the caller.
    const int collection = FirstTitleWithId(MID);
    if (collection < 0) return;
    const auto movies = std::as_const(MovieDB.Title)[collection].Movie;
    for (const auto& m : movies) {
        std::vector<int> candidates = TitlesWithId(m.ID);
        for (const QString& tid : m.TitleIDs) {
            const std::vector<int> more = TitlesWithId(tid);
            candidates.insert(candidates.end(), more.begin(), more.end());
        }
        for (int t : candidates)
            if (!WholeTitleWatched(t)) {
                UpdateWatchedStatus(collection, true, true, false);
                return;
            }
    }
    UpdateWatchedStatus(collection, true, true, true);
}

WatchedLookupScope::WatchedLookupScope()
    : index_(std::make_unique<Index>()), previous_(activeIndex)
{
    IndexTitles(*index_);
    IndexEntries(*index_);
    activeIndex = index_.get();
}

WatchedLookupScope::~WatchedLookupScope()
{
    activeIndex = previous_;
}
