// The title list pass: which titles are shown, and their sort keys and order.
#include "frontend/views/movies/TGX_TitleList.h"
#include "shared/TGX_UserDB.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_UpperCase.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"

#include <QCollator>
#include <QDate>
#include <QHash>
#include <algorithm>
#include <vector>

namespace {


// The last n characters of text (all of it when shorter).
QString LastChars(const QString& text, int n)
{
    return text.size() <= n ? text : text.right(n);
}

// Sort keys are compared as text, so numbers need equal width: 7 with "00" and width 2 becomes
// "007", cut to "07", which sorts before "10". A value with more digits than width keeps only its
// last ones.
QString PaddedKey(qint32 value, const char* zeros, int width)
{
    return LastChars(QLatin1String(zeros) + QString::number(value), width);
}

bool ContainsCaseInsensitive(const QStringList& items, const QString& wanted)
{
    for (const QString& s : items)
        if (s.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Everything the pass looks up more than once, built once per pass.
class tPassIndex
{
public:
    // Titles and locale are held by reference, so both must outlive the index, and the title list
    // must not change while it is in use.
    tPassIndex(const QList<tTitle>& titles, const QLocale& locale) : titles_(titles), locale_(locale)
    {
        const int n = int(titles.size());
        first_.reserve(n);
        // From the last title to the first: the first title with an ID ends up in the index.
        for (int i = n - 1; i >= 0; --i)
            first_.insert(tUpperKey(titles[i].ID, locale_), i);
    }

    QString Upper(const QString& id) const { return UpperCase(id, locale_); }

    // The first title whose ID equals id (upper-cased with the locale), or -1.
    int First(const QString& id) const
    {
        const auto it = first_.constFind(tUpperKey(id, locale_));
        return it == first_.constEnd() ? -1 : *it;
    }
    bool Present(const QString& id) const { return First(id) >= 0; }

    // The titles whose TVSeriesID equals the series parent's ID, in library order.
    const std::vector<int>& Episodes(int parent)
    {
        // The episode map is built on the first request, so a pass that never asks for episodes
        // doesn't pay for it. After that it no longer changes, which keeps the returned references
        // valid.
        if (!episodesBuilt_) {
            for (int i = 0; i < int(titles_.size()); ++i)
                episodes_[Upper(titles_[i].TVSeriesID)].push_back(i);
            episodesBuilt_ = true;
        }
        const auto it = episodes_.constFind(Upper(titles_[parent].ID));
        // A series without episodes gets the shared empty vector, so callers can loop without a
        // check.
        return it == episodes_.constEnd() ? none_ : *it;
    }

    QString Lower(const QString& text) const { return locale_.toLower(text); }

private:
    const QList<tTitle>& titles_;
    const QLocale& locale_;
    QHash<tUpperKey, int> first_;
    bool episodesBuilt_ = false;
    QHash<QString, std::vector<int>> episodes_;
    const std::vector<int> none_;
};

// A collection shows when one of its members is in the library: each Movie entry's
// TitleIDs first, then its ID.
bool CollectionMemberPresent(const tTitle& t, const tPassIndex& index)
{
    for (const tMovie& m : t.Movie) {
        for (const QString& id : m.TitleIDs)
            if (index.Present(id))
                return true;
        if (index.Present(m.ID))
            return true;
    }
    return false;
}

// The children of a box-set parent: ChildTitles, then the IDs of its Movie entries.
template <class F>
void ForEachBoxSetChild(const tTitle& t, const tPassIndex& index, F&& f)
{
    // The callback returns true to stop the walk. IDs that are not in the library are skipped, and
    // a child listed twice is visited twice.
    for (const QString& id : t.ChildTitles) {
        const int c = index.First(id);
        if (c >= 0 && f(c))
            return;
    }
    for (const tMovie& m : t.Movie) {
        const int c = index.First(m.ID);
        if (c >= 0 && f(c))
            return;
    }
}

// The members of a collection: the TitleIDs of its Movie entries.
template <class F>
void ForEachCollectionMember(const tTitle& t, const tPassIndex& index, F&& f)
{
    // Same stop rule as for box sets, but an entry's own ID is not visited here.
    for (const tMovie& m : t.Movie)
        for (const QString& id : m.TitleIDs) {
            const int c = index.First(id);
            if (c >= 0 && f(c))
                return;
        }
}

// The rule must already be lowered with index.Lower, as the tPass constructor does; a rule with
// capitals would not match.
bool HasCategory(const tTitle& t, const QString& lowerRule, const tPassIndex& index)
{
    for (const QString& c : t.Cats)
        if (index.Lower(c) == lowerRule)
            return true;
    return false;
}

// Every comma-separated term of text must satisfy match (the first miss ends the test).
template <class F>
bool AllTermsMatch(const QString& text, F&& match)
{
    // Terms are passed on untrimmed: "Ann, Lee" tests "Ann" and then " Lee" with its space, which
    // is found in "Ann Lee" but not in "Lee Ann". A trailing comma adds an empty term, and the
    // matcher decides what that means.
    const QStringList terms = text.split(QLatin1Char(','));
    for (const QString& term : terms)
        if (!match(term))
            return false;
    return true;
}

bool CrewMatches(const QList<tCrewMember>& crew, const QString& term)
{
    // An empty term fails, so a trailing comma in a crew search leaves no titles.
    if (term.isEmpty())
        return false;
    for (const tCrewMember& c : crew)
        if (c.Name.contains(term, Qt::CaseInsensitive))
            return true;
    return false;
}

// A set sorts by the greatest date among itself and its children, so a new episode moves its
// series as if the series had just been added. Dates are compared as text, so their written form
// must sort in date order.
QString AddedDateKey(int i, const QList<tTitle>& titles, tPassIndex& index)
{
    const tTitle& t = titles[i];
    QString key = t.AddedDate;
    auto take = [&](int c) {
        if (QString::compare(titles[c].AddedDate, key, Qt::CaseSensitive) > 0)
            key = titles[c].AddedDate;
        // Returning false keeps the walk going, since every child has to be compared.
        return false;
    };
    // The box-set test comes first, so a title that is also a series parent takes its date from
    // the box-set children alone.
    if (t.SeriesBoxSetParent)
        ForEachBoxSetChild(t, index, take);
    else if (t.TVSeriesParent)
        for (int c : index.Episodes(i))
            take(c);
    else if (t.MediaType == mtCols)
        ForEachCollectionMember(t, index, take);
    return key;
}

QString SortKey(int i, const QList<tTitle>& titles, int sortMethod, tPassIndex& index)
{
    const tTitle& t = titles[i];
    switch (sortMethod) {
    case SortTitleAsc:
    case SortTitleDes: return t.SortTitle;
    case SortStarsAsc:
    case SortStarsDes: return PaddedKey(t.Stars, "00", 2);
    case SortRuntimeAsc:
    case SortRuntimeDes: return PaddedKey(t.Runtime, "0000", 4);
    case SortProdYearAsc:
    case SortProdYearDes: return QString::number(t.Year);
    case SortReleasedAsc:
    case SortReleasedDes: return t.ReleaseDate;
    case SortAddedAsc:
    case SortAddedDes: return AddedDateKey(i, titles, index);
    case SortColNumAsc:
    case SortColNumDes: return PaddedKey(t.CollectionNum, "0000", 5);
    // An unknown method gives every title the same empty key, and the stable sort then keeps
    // library order.
    default: return QString();
    }
}

// Whether title i passes every rule of the list.
class tPass
{
public:
    // Prepares once what would otherwise be worked out again for each title: lowered category
    // rules, split search terms and the chosen filter values. The arguments are kept by reference
    // and must outlive the pass; user may be null, which turns the category rules off.
    tPass(const QList<tTitle>& titles, const tUserAccount* user, const tTitleListFilters& f, const tTitleListState& s,
        tPassIndex& index)
        : titles_(titles), user_(user), f_(f), s_(s), index_(index)
    {
        if (user_) {
            blockOutside_ = index_.Lower(user_->BlockOutside);
            blockInside_ = index_.Lower(user_->BlockInside);
            unblockInside_ = index_.Lower(user_->UnblockInside);
        }
        // Sets are checked through their children only while a limit is in force: either unrated
        // titles are hidden or the highest allowed rating is below 8.
        parentalLimit_ = !f_.ParResShowUnrated || f_.ParResMaxRating < 8;
        discType_ = DiscTypeOfFilter(f_.AdvFilDiscTypes);
        const QStringList& formats = AdvancedFilterFormats();
        // Position 0 and positions outside the list leave format_ null, and PassesFilters takes
        // null as no filter. The audio choice below works the same way.
        if (f_.AdvFilFormats >= 1 && f_.AdvFilFormats < formats.size())
            format_ = formats[f_.AdvFilFormats];
        const QStringList& audio = AdvancedFilterAudioTypes();
        if (f_.AdvFilAudio >= 1 && f_.AdvFilAudio < audio.size())
            audio_ = audio[f_.AdvFilAudio];
        // Title terms are lowered with the pass's locale and description terms without it;
        // TitleMatches and DescriptionMatches lower their texts in the matching way, so each pair
        // must be changed together.
        lowerTitleTerms_ = f_.SearchFilterTitle.split(QLatin1Char(','));
        for (QString& term : lowerTitleTerms_)
            term = index_.Lower(term.trimmed());
        descriptionTerms_ = f_.SearchFilterDescription.split(QLatin1Char(','));
        for (QString& term : descriptionTerms_)
            term = term.toLower().trimmed();
    }

    // The order matters. A watched title is dropped at once when watched ones are hidden, so no
    // category rule can bring it back. The steps that follow only settle a flag, which the
    // category rules may still turn on again, and the user's filters have the last word.
    bool Shown(int i)
    {
        const tTitle& t = titles_[i];
        if (Watched(i) && !f_.ShowWatched)
            return false;
        bool shown = Nested(t);
        // episode titles give way to their series parent in every view
        if (t.MediaType == mtTV && !t.TVSeriesParent && index_.Present(t.TVSeriesID))
            shown = false;
        if (shown)
            shown = RatingAllowed(t.RatingID, f_.ParResMaxRating, f_.ParResShowUnrated);
        if (shown && t.RatedAdult && !f_.ParResShowAdult)
            shown = false;
        // Runs only for a set that is still shown, so it can hide a set but never bring one back.
        if (shown && parentalLimit_ && (t.SeriesBoxSetParent || t.MediaType == mtCols))
            shown = SetHasAllowedChild(t);
        if (user_)
            shown = CategoryRules(t, shown);
        return shown && PassesFilters(i, t);
    }

private:
    // Turns the filter's list position into a disc type; -1 means no disc filter, because
    // PassesFilters tests for zero or more.
    static int DiscTypeOfFilter(int position)
    {
        switch (position) {
        case 1: return dt4KUltraHD;
        case 2: return dtBluray;
        case 3: return dtHDDVD;
        case 4: return dtDVD;
        default: return -1;
        }
    }

    // A rating of 0 or less counts as unrated and follows showUnrated alone. With maxRating 4,
    // rating 4 passes and 5 does not.
    static bool RatingAllowed(qint32 ratingId, int maxRating, bool showUnrated)
    {
        return ratingId > 0 ? ratingId <= maxRating : showUnrated;
    }

    bool Watched(int i) const
    {
        const tTitle& t = titles_[i];
        // A series parent is treated as a set only once its XML is loaded; until then its own
        // watched flag decides.
        const bool loadedSeries = t.TVSeriesParent && t.SeriesInfo.XMLLoaded;
        // With UseQHB the answer comes from the callback, which is told whether the title is a
        // set, so State.Watched must be callable in that mode.
        if (s_.UseQHB)
            return s_.Watched(i, t.SeriesBoxSetParent || loadedSeries || t.MediaType == mtCols);
        return (t.SeriesBoxSetParent || loadedSeries) ? t.BoxSetWatched : t.WatchedTGX;
    }

    // Decides by the title's place in a box set or collection whether this view lists it. Other
    // media types are mostly not removed here but by the media type test in PassesFilters.
    bool Nested(const tTitle& t) const
    {
        const int view = f_.ShowMediaType;
        const bool nestable = view == mtMovie || view == mtMusic || view == mtDoc || view == mtOther;
        bool shown = true;
        // Nested view: children are hidden behind their parents, and a collection needs a member
        // in the library. The parent test follows the child test, so a box set that is itself a
        // child stays visible.
        if (view == mtNotSet || (nestable && f_.NestMovies)) {
            if (t.MovieColChild || t.SeriesBoxSetChild)
                shown = false;
            if (t.SeriesBoxSetParent)
                shown = true;
            if (t.MediaType == mtCols && !CollectionMemberPresent(t, index_))
                shown = false;
        } else if (view == mtCols) {
            // The collections view lists box-set parents, and collections with at least one member
            // present.
            shown = t.SeriesBoxSetParent || (t.MediaType == mtCols && CollectionMemberPresent(t, index_));
        } else {
            // In a flat view box-set parents disappear and their children stand on their own.
            if (t.SeriesBoxSetParent)
                shown = false;
            if (t.SeriesBoxSetChild)
                shown = true;
        }
        return shown;
    }

    // The walk ends at the first child that passes, so found keeps that result. A set with no
    // child in the library gives false and is hidden.
    bool SetHasAllowedChild(const tTitle& t) const
    {
        bool found = false;
        auto passes = [&](int c) {
            const tTitle& child = titles_[c];
            found = (child.RatingID < 1 && f_.ParResShowUnrated) || child.RatingID <= f_.ParResMaxRating;
            return found;
        };
        if (t.SeriesBoxSetParent)
            ForEachBoxSetChild(t, index_, passes);
        else
            ForEachCollectionMember(t, index_, passes);
        return found;
    }

    // Each rule is switched off by comparing the user's original text with its "no category"
    // constant; the lowered copies serve only for matching. Unblocking comes last and acts on any
    // hidden title, whether nesting, rating or a block rule hid it. Needs a non-null user_.
    bool CategoryRules(const tTitle& t, bool shown) const
    {
        if (user_->BlockOutside != cNoCatRestrictingLoader && shown && !HasCategory(t, blockOutside_, index_))
            shown = false;
        if (user_->BlockInside != cNoCatBlockingLoader && shown && HasCategory(t, blockInside_, index_))
            shown = false;
        if (user_->UnblockInside != cNoCatUnblockingLoader && !shown && HasCategory(t, unblockInside_, index_))
            shown = true;
        return shown;
    }

    // The filters are joined by "and": the first one that fails hides the title, and a filter left
    // at its neutral value is passed over.
    bool PassesFilters(int i, const tTitle& t)
    {
        if (discType_ >= 0) {
            if (!t.TVSeriesParent) {
                if (t.DiscType != discType_)
                    return false;
            } else {
                bool any = false;
                // A series parent is judged by its episodes. Its own index is left out, because
                // the parent may carry its own series ID and so be in the list.
                for (int e : index_.Episodes(i))
                    if (e != i && titles_[e].DiscType == discType_) {
                        any = true;
                        break;
                    }
                if (!any)
                    return false;
            }
        }
        if (!format_.isNull() && t.VideoStandard != format_)
            return false;
        if (!audio_.isNull() && !HasAudioType(t, audio_))
            return false;
        if (!RatingAllowedAdvanced(t.RatingID))
            return false;
        // Negative stars bypass the range altogether; both ends of the range are included.
        if (t.Stars >= 0 && (t.Stars < f_.AdvFilMinStars || t.Stars > f_.AdvFilMaxStars))
            return false;
        // The lower bound counts only above 1888, so at its lowest setting titles with year 0
        // still pass; with 1950 they are hidden.
        if (t.Year < f_.AdvFilMinYear && f_.AdvFilMinYear > 1888)
            return false;
        // The upper bound is off from next year onwards: with CurrentYear 2024, a maximum of 2025
        // filters nothing, while 2024 hides a title of 2025.
        if (t.Year > f_.AdvFilMaxYear && f_.AdvFilMaxYear < f_.CurrentYear + 1)
            return false;
        if (f_.ShowWatchList && !(s_.UseQHB ? s_.OnWatchList(i) : t.WatchList))
            return false;
        // Collections are let through in the movie view while nesting is on, since they stand in
        // for the movies that Nested hid.
        if (f_.ShowMediaType != mtNotSet && f_.ShowMediaType != mtCols && t.MediaType != f_.ShowMediaType &&
            !(t.MediaType == mtCols && f_.ShowMediaType == mtMovie && f_.NestMovies))
            return false;
        if (!f_.SelGenres.isEmpty() && !GenresPass(t))
            return false;
        if (!f_.SearchFilterDescription.isEmpty() && !DescriptionMatches(t))
            return false;
        if (!f_.SelCats.isEmpty() && !CategoriesPass(i, t))
            return false;
        if (!f_.SearchFilterTitle.isEmpty() && !TitleMatches(t))
            return false;
        if (!f_.SearchFilterActors.isEmpty() && !AllTermsMatch(f_.SearchFilterActors, [&](const QString& term) {
                // Unlike in the crew searches, an empty term here accepts a title that lists at
                // least one actor.
                if (term.isEmpty())
                    return !t.CastCrew.Actors.isEmpty();
                for (const tActor& a : t.CastCrew.Actors)
                    if (a.Actor.contains(term, Qt::CaseInsensitive))
                        return true;
                return false;
            }))
            return false;
        const tCrew& crew = t.CastCrew.Crew;
        if (!f_.SearchFilterDirectors.isEmpty() &&
            !AllTermsMatch(f_.SearchFilterDirectors, [&](const QString& term) { return CrewMatches(crew.Director, term); }))
            return false;
        if (!f_.SearchFilterWriters.isEmpty() &&
            !AllTermsMatch(f_.SearchFilterWriters, [&](const QString& term) { return CrewMatches(crew.Writer, term); }))
            return false;
        if (!f_.SearchFilterProducers.isEmpty() &&
            !AllTermsMatch(f_.SearchFilterProducers, [&](const QString& term) { return CrewMatches(crew.Producer, term); }))
            return false;
        return true;
    }

    // Applies the user's own range, both ends included, on top of the parental limit already
    // tested in Shown.
    bool RatingAllowedAdvanced(qint32 ratingId) const
    {
        if (ratingId > 0)
            return !(ratingId > f_.AdvFilMaxRating || ratingId < f_.AdvFilMinRating);
        return f_.AdvFilShowUnrated;
    }

    // With Action and Comedy selected, a title with only Action passes "ShowAnyOf" but not
    // "ShowOnly". "ShowOnly" asks for every selected genre and allows further ones, so Action,
    // Comedy and Drama pass too. Any other GenreFilter value lets the title through.
    bool GenresPass(const tTitle& t) const
    {
        if (f_.GenreFilter == QLatin1String("ShowAnyOf")) {
            for (const QString& g : f_.SelGenres)
                if (ContainsCaseInsensitive(t.Genres, g))
                    return true;
            return false;
        }
        if (f_.GenreFilter == QLatin1String("ShowOnly")) {
            for (const QString& g : f_.SelGenres)
                if (!ContainsCaseInsensitive(t.Genres, g))
                    return false;
        }
        return true;
    }

    bool DescriptionMatches(const tTitle& t) const
    {
        const QString text = t.Description.toLower();
        // An empty term fails the test, so a stray comma in the description search hides every
        // title; TitleMatches ignores empty terms instead.
        for (const QString& term : descriptionTerms_)
            if (term.isEmpty() || !text.contains(term))
                return false;
        return true;
    }

    bool CategoriesPass(int i, const tTitle& t)
    {
        if (f_.CatFilter == QLatin1String("ShowAnyOf")) {
            for (const QString& c : f_.SelCats) {
                if (ContainsCaseInsensitive(t.Cats, c))
                    return true;
                // A series parent also matches through its episodes, although these are usually
                // not listed beside it.
                if (t.TVSeriesParent)
                    for (int e : index_.Episodes(i))
                        if (ContainsCaseInsensitive(titles_[e].Cats, c))
                            return true;
            }
            return false;
        }
        if (f_.CatFilter == QLatin1String("ShowOnly")) {
            if (!t.TVSeriesParent) {
                for (const QString& c : f_.SelCats)
                    if (!ContainsCaseInsensitive(t.Cats, c))
                        return false;
                return true;
            }
            // For a series the categories may be spread over episodes: with A and B selected, one
            // episode with A and another with B are enough. A series without episodes passes.
            const std::vector<int>& episodes = index_.Episodes(i);
            if (episodes.empty())
                return true;
            for (const QString& c : f_.SelCats) {
                bool carried = false;
                for (int e : episodes)
                    if (ContainsCaseInsensitive(titles_[e].Cats, c)) {
                        carried = true;
                        break;
                    }
                if (!carried)
                    return false;
            }
        }
        return true;
    }

    bool TitleMatches(const tTitle& t) const
    {
        const QString text = index_.Lower(t.Title);
        // All terms must occur somewhere in the title, in any order: "war, star" finds "Star
        // Wars".
        for (const QString& term : lowerTitleTerms_)
            if (!term.isEmpty() && !text.contains(term))
                return false;
        return true;
    }

    const QList<tTitle>& titles_;
    const tUserAccount* user_;
    const tTitleListFilters& f_;
    const tTitleListState& s_;
    // Not const, because Episodes builds its map on first use.
    tPassIndex& index_;
    QString blockOutside_, blockInside_, unblockInside_;
    bool parentalLimit_ = false;
    int discType_ = -1;
    QString format_, audio_;
    QStringList lowerTitleTerms_, descriptionTerms_;
};

// Sorts by the locale's comparison: case-insensitive ascending, case-sensitive descending
// (operands exchanged). Equal keys keep library order. Each distinct key is turned into a
// collation key once.
void SortEntries(tTitleList& list, int sortMethod, const QLocale& locale)
{
    // Relies on descending sort methods having odd values and ascending ones even values.
    const bool descending = sortMethod % 2 == 1;
    QCollator collator(locale);
    collator.setCaseSensitivity(descending ? Qt::CaseSensitive : Qt::CaseInsensitive);
    QHash<QString, int> distinct; // key -> its position in keys + 1
    distinct.reserve(list.size());
    std::vector<QCollatorSortKey> keys;
    keys.reserve(list.size());
    std::vector<int> rank(list.size());
    for (int i = 0; i < int(list.size()); ++i) {
        // A new key starts at 0, which is why positions are stored plus one. Keys "B", "A", "B"
        // get slots 1, 2, 1 and ranks 0, 1, 0, so "B" is collated once.
        int& slot = distinct[list[i].Key];
        if (slot == 0) {
            keys.push_back(collator.sortKey(list[i].Key));
            slot = int(keys.size());
        }
        rank[i] = slot - 1;
    }
    std::vector<int> entries(list.size());
    for (int i = 0; i < int(entries.size()); ++i)
        entries[i] = i;
    // Sorts positions instead of entries, so no key strings move during the sort. For descending
    // order the operands are swapped rather than the result reversed, which would also reverse the
    // library order of equal keys.
    std::stable_sort(entries.begin(), entries.end(), [&](int a, int b) {
        const QCollatorSortKey& ka = keys[rank[a]];
        const QCollatorSortKey& kb = keys[rank[b]];
        return descending ? kb.compare(ka) < 0 : ka.compare(kb) < 0;
    });
    tTitleList sorted;
    sorted.reserve(list.size());
    // Each position occurs exactly once in entries, so no entry is moved from twice.
    for (int i : entries)
        sorted.append(std::move(list[i]));
    list = std::move(sorted);
}

} // namespace

// Filters the library, sorts what remains and returns entries that point back by index into
// Titles. The indexes hold only as long as Titles keeps its order. A null User means no category
// rules.
tTitleList BuildTitleList(const QList<tTitle>& Titles, const tUserAccount* User, const tTitleListFilters& Filters,
    const tTitleListState& State, const QLocale& Locale)
{
    tPassIndex index(Titles, Locale);
    tPass pass(Titles, User, Filters, State, index);
    tTitleList list;
    // Going through the library in order matters, because the stable sort keeps this order for
    // equal keys.
    for (int i = 0; i < int(Titles.size()); ++i)
        if (pass.Shown(i))
            list.append({SortKey(i, Titles, Filters.SortMethod, index), i});
    // Must run before the partition below; sorting afterwards would mix the placeholder titles
    // back in.
    SortEntries(list, Filters.SortMethod, Locale);
    // A series whose metadata never arrived stands in for it after the real titles.
    std::stable_partition(list.begin(), list.end(), [&](const tTitleListEntry& e) {
        return Titles[e.TitleIndex].Title != QLatin1String("mmSeries.xml Metadata Missing");
    });
    return list;
}

// Copies the globals into one struct, so a pass works with a fixed set of filters even if the
// globals change later.
tTitleListFilters CurrentTitleListFilters()
{
    tTitleListFilters f;
    f.ShowWatched = ShowWatched != 0;
    f.ShowWatchList = ShowWatchList;
    f.ShowMediaType = ShowMediaType;
    f.SortMethod = SortMethod;
    f.GenreFilter = GenreFilter;
    f.SelGenres = SelGenres;
    f.CatFilter = CatFilter;
    f.SelCats = SelCats;
    f.SearchFilterTitle = SearchFilterTitle;
    f.SearchFilterDescription = SearchFilterDescription;
    f.SearchFilterActors = SearchFilterActors;
    f.SearchFilterDirectors = SearchFilterDirectors;
    f.SearchFilterWriters = SearchFilterWriters;
    f.SearchFilterProducers = SearchFilterProducers;
    f.AdvFilDiscTypes = AdvFilDiscTypes;
    f.AdvFilFormats = AdvFilFormats;
    f.AdvFilAudio = AdvFilAudio;
    f.AdvFilMinRating = AdvFilMinRating;
    f.AdvFilMaxRating = AdvFilMaxRating;
    f.AdvFilShowUnrated = AdvFilShowUnrated;
    f.AdvFilMinStars = AdvFilMinStars;
    f.AdvFilMaxStars = AdvFilMaxStars;
    f.AdvFilMinYear = AdvFilMinYear;
    f.AdvFilMaxYear = AdvFilMaxYear;
    f.ParResMaxRating = ParResMaxRating;
    f.ParResShowUnrated = ParResShowUnrated;
    f.ParResShowAdult = ParResShowAdult;
    f.NestMovies = Settings.NestMovies;
    f.CurrentYear = QDate::currentDate().year();
    return f;
}

// Unlike the filters, the two callbacks look up the status when they are called, so their answers
// can change between passes using the same state.
tTitleListState CurrentTitleListState()
{
    tTitleListState s;
    s.UseQHB = UseQHB;
    s.Watched = [](int i, bool set) { return GetWatchedStatus(i, -1, -1, -1.0, set, false); };
    s.OnWatchList = [](int i) { return GetWatchListStatus(i); };
    return s;
}

// The pointer leads into MovieDB's user list and must not be kept across changes to that list.
// Null means no valid selection.
const tUserAccount* SelectedTitleListUser()
{
    const auto& users = MovieDB.UserDB.Users;
    return SelUser >= 0 && SelUser < users.size() ? &users[SelUser] : nullptr;
}

bool HasAudioType(const tTitle& Title, const QString& AudioType)
{
    // The comparison is exact, including case, so a track's type must be spelled as in
    // AdvancedFilterAudioTypes to be found.
    for (const tAudioTracks& a : Title.AudioTracks)
        if (a.AudioType == AudioType)
            return true;
    return false;
}

bool HasAudioType(int Title, const QString& AudioType)
{
    // An index outside the library gives false, so callers may pass -1 for no title.
    return Title >= 0 && Title < MovieDB.Title.size() && HasAudioType(MovieDB.Title[Title], AudioType);
}

const QStringList& AdvancedFilterAudioTypes()
{
    // AdvFilAudio is a position in this list, so reordering or inserting entries changes what a
    // given value selects: 7 is "DTS". Entry 0 stands for no filter.
    static const QStringList types = {QString(), QStringLiteral("Dolby Digital"),
        QStringLiteral("Dolby Digital Surround EX"), QStringLiteral("Dolby Digital Plus"), QStringLiteral("Dolby TrueHD"),
        QStringLiteral("Dolby Atmos"), QStringLiteral("Dolby Surround"), QStringLiteral("DTS"),
        QStringLiteral("DTS-ES Discrete"), QStringLiteral("DTS-HD Master"), QStringLiteral("DTS-HD High Resolution"),
        QStringLiteral("DTS:X"), QStringLiteral("DTS Headphone:X"), QStringLiteral("Auro"), QStringLiteral("MPEG Audio"),
        QStringLiteral("PCM"), QStringLiteral("Other")};
    return types;
}

const QStringList& AdvancedFilterFormats()
{
    // Positions count here as well: AdvFilFormats 6 selects "1080p". The text is compared with
    // VideoStandard exactly.
    static const QStringList formats = {QString(), QStringLiteral("PAL"), QStringLiteral("NTSC"),
        QStringLiteral("480p"), QStringLiteral("720p"), QStringLiteral("1080i"), QStringLiteral("1080p"),
        QStringLiteral("2160i"), QStringLiteral("2160p")};
    return formats;
}

QLocale TitleListLocale()
{
    // Passed to BuildTitleList, this locale affects more than the sort order: ID matching,
    // category rules and title search change case with it too.
    return TitleListLocaleName.isEmpty() ? QLocale::system() : QLocale(TitleListLocaleName);
}
