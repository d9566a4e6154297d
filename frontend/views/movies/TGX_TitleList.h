#pragma once
// The title list of the movie screens: one pass over the library that decides which titles
// are shown under the current filters, nesting, parental limits and searches, and gives each
// shown title its sort key. The pass works on what it is given (library, user, filters,
// locale) and returns the ordered list; the views service's SortMovies installs it and
// refreshes.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

// The filter state the pass reads.
struct tTitleListFilters
{
    bool ShowWatched = true;
    bool ShowWatchList = false;
    int ShowMediaType = mtNotSet; // tMediaType
    int SortMethod = SortTitleAsc;
    QString GenreFilter;
    QStringList SelGenres;
    QString CatFilter;
    QStringList SelCats;
    QString SearchFilterTitle, SearchFilterDescription, SearchFilterActors, SearchFilterDirectors,
        SearchFilterWriters, SearchFilterProducers;
    int AdvFilDiscTypes = 0;
    int AdvFilFormats = 0;
    int AdvFilAudio = 0;
    int AdvFilMinRating = 1, AdvFilMaxRating = 8;
    bool AdvFilShowUnrated = true;
    int AdvFilMinStars = 0, AdvFilMaxStars = 10;
    int AdvFilMinYear = 1888, AdvFilMaxYear = 1889;
    int ParResMaxRating = 8;
    bool ParResShowUnrated = true;
    bool ParResShowAdult = false;
    bool NestMovies = false;
    int CurrentYear = 0; // the year "no upper year limit" is measured against (current year)
};

// Where the watched state and the watch list come from.
struct tTitleListState
{
    // A controller is in use: the two queries below answer, not the titles' flags.
    bool UseQHB = false;
    // The selected user's state of title Index (Set: the stored state of a set).
    std::function<bool(int Index, bool Set)> Watched;
    std::function<bool(int Index)> OnWatchList;
};

// One shown title.
struct tTitleListEntry
{
    QString Key;
    int TitleIndex = -1;
};
using tTitleList = QList<tTitleListEntry>;

// The shown titles in sort order. User is the selected user (nullptr: no category rules);
// names and ids are compared with Locale where the user's locale decides.
tTitleList BuildTitleList(const QList<tTitle>& Titles, const tUserAccount* User, const tTitleListFilters& Filters,
    const tTitleListState& State, const QLocale& Locale);

// The filters of the screens (the front end's globals) and the watched-state source of the
// selected user (the state cache with a controller).
tTitleListFilters CurrentTitleListFilters();
tTitleListState CurrentTitleListState();
// The selected user, when one is selected and in the user list.
const tUserAccount* SelectedTitleListUser();

// True when a track of title number Title of MovieDB has exactly this AudioType.
bool HasAudioType(int Title, const QString& AudioType);
bool HasAudioType(const tTitle& Title, const QString& AudioType);

// The audio types of the advanced filter positions 1 to 16 (position 0: all); the advanced
// filter overlay labels its positions from the same table.
const QStringList& AdvancedFilterAudioTypes();
// The video standards of the format positions 1 to 8 (position 0: all).
const QStringList& AdvancedFilterFormats();

// The locale the title list compares with: the system's unless a test pinned one.
// Reset by ResetTitleListGlobals.
inline QString TitleListLocaleName; // empty: the system locale
QLocale TitleListLocale();

#include "platform/GlobalsReset.h"
inline void ResetTitleListGlobals()
{
    TitleListLocaleName = decltype(TitleListLocaleName){};
}
inline const tGlobalsResetRegistrar TitleListGlobalsRegistrar{ResetTitleListGlobals};
