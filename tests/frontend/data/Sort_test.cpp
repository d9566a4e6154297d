/*
 * Checks SortMovieDB, which reorders the global MovieDB in place, and the comparison function
 * StringListReverseSortCompare. The database tests build titles with the small helpers, assign
 * them to MovieDB, call SortMovieDB and read the result back from the same global, so the fixture
 * empties MovieDB on both sides of a test. The fixed cases state exact results for discs,
 * grouping, series merging, collections and word lists. The last test generates random libraries
 * and compares SortMovieDB with ReferenceSort, a slow model made of adjacent exchanges and marker
 * passes, through a text rendering of the resulting order.
 */
#include <gtest/gtest.h>
#include "frontend/data/TGX_Sort.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"
#include "tests/support/FakePrompt.h"

#include <QStringList>
#include <algorithm>
#include <random>

namespace {

// Selects the media type and flags that MakeTitle sets. BoxParent and BoxChild stay movies by
// media type, so their flag alone can move them into a group.
enum Kind {
    Movie,
    Series,
    Collection,
    BoxParent,
    BoxChild
};

// The id doubles as the title text. Series sets both mtTV and TVSeriesParent, Collection sets
// mtCols without a flag, and Movie leaves all three flags false, which puts it in the last group.
tTitle MakeTitle(const QString& id, Kind kind = Movie)
{
    tTitle t;
    t.ID = id;
    t.Title = id;
    t.MediaType = kind == Collection ? mtCols : (kind == Series ? mtTV : mtMovie);
    t.TVSeriesParent = kind == Series;
    t.SeriesBoxSetParent = kind == BoxParent;
    t.SeriesBoxSetChild = kind == BoxChild;
    return t;
}

tDiscInfo Disc(const QString& name, tContainers c = ctDVDFolder)
{
    tDiscInfo d;
    d.Name = name;
    d.Container = c;
    return d;
}

// MPLS and Description are not set here; a test that follows them through a merge assigns them
// afterwards.
tEpisode Ep(int num, const QString& loc, tContainers c, const QString& runtime = QString())
{
    tEpisode e;
    e.EpiNum = num;
    e.Name = QStringLiteral("Episode %1").arg(num);
    e.Loc = loc;
    e.Container = c;
    e.Runtime = runtime;
    return e;
}

// The banner is derived from the poster, "p1" giving "p1.banner", so a check can see that both
// images were copied together. Without a poster both stay empty.
tSeason Season(int num, QList<tEpisode> eps, const QString& poster = QString())
{
    tSeason s;
    s.SeaNum = num;
    s.Episodes = std::move(eps);
    s.ImgPoster = poster;
    s.ImgBanner = poster.isEmpty() ? QString() : poster + ".banner";
    return s;
}

QStringList Ids()
{
    QStringList ids;
    for (const auto& t : MovieDB.Title) ids << t.ID;
    return ids;
}

QStringList DiscNames(const tTitle& t)
{
    QStringList n;
    for (const auto& d : t.DiscInfo) n << d.Name;
    return n;
}

// Compares ids exactly, so "T1" and "t1" are two different titles here. It returns -1 for an
// absent id, and callers that index MovieDB.Title with the result must ask for an id that is
// present.
int Find(const QString& id)
{
    for (int i = 0; i < MovieDB.Title.size(); ++i)
        if (MovieDB.Title[i].ID == id) return i;
    return -1;
}

class SortMovieDBTest : public ::testing::Test
{
protected:
    // MovieDB is global, so titles, genres or categories left by another test would otherwise take
    // part in this sort.
    void SetUp() override { MovieDB = tMovieDB(); }
    void TearDown() override { MovieDB = tMovieDB(); }
};

} // namespace

TEST_F(SortMovieDBTest, DiscsByCodeUnitOrderAndOneSeriesDisc)
{
    tTitle a = MakeTitle("A");
    // Digits compare as characters: "Disc 10" precedes "Disc 2" because '1' is below '2', and
    // "disc 1" comes last because 'd' is above 'D'.
    a.DiscInfo = {Disc("Disc 2"), Disc("Disc 10"), Disc("disc 1")};
    tTitle b = MakeTitle("B");
    b.DiscInfo = {Disc("S3", ctTVSeries), Disc("S1", ctTVSeries), Disc("M", ctMKV), Disc("S2", ctTVSeries)};
    tTitle c = MakeTitle("C");
    c.DiscInfo = {Disc("z", ctTVSeries)}; // a single disc is left alone
    MovieDB.Title = {a, b, c};
    SortMovieDB();
    EXPECT_EQ(DiscNames(MovieDB.Title[0]), QStringList({"Disc 10", "Disc 2", "disc 1"}));
    // sorted first (M, S1, S2, S3), then only the first series disc stays
    EXPECT_EQ(DiscNames(MovieDB.Title[1]), QStringList({"M", "S1"}));
    EXPECT_EQ(DiscNames(MovieDB.Title[2]), QStringList({"z"}));
}

// Three discs share the name "A" and are told apart by container. None is ctTVSeries, so the
// one-series-disc rule removes nothing and all four must survive.
TEST_F(SortMovieDBTest, DiscsWithEqualNamesKeepTheirOrder)
{
    tTitle a = MakeTitle("A");
    a.DiscInfo = {Disc("B", ctMKV), Disc("A", ctISO), Disc("A", ctAVI), Disc("A", ctMP4)};
    MovieDB.Title = {a};
    SortMovieDB();
    ASSERT_EQ(MovieDB.Title[0].DiscInfo.size(), 4);
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[0].Container, ctISO);
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[1].Container, ctAVI);
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[2].Container, ctMP4);
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[3].Container, ctMKV);
}

// Grouping: series parents, collections, box set parents, box set children, the rest.
// Inside a group the order is the one the repeated marker passes give: every title outside
// the group becomes the marker, so a run of group titles jumps one outside title per pass
// and is reversed by each jump (K1,K2 behind one movie end as K2,K1; behind two movies
// they end as K1,K2).
TEST_F(SortMovieDBTest, GroupingOrderTable)
{
    // Each row gives the titles in library order and the ids expected after the sort. The rows put
    // runs of group titles behind one or two outside titles, because the number of titles jumped
    // decides whether a run ends up reversed.
    struct Row
    {
        QList<std::pair<const char*, Kind>> in;
        QStringList out;
    } rows[] = {
        {{{"A", Movie}, {"C", Collection}, {"S", Series}}, {"S", "C", "A"}},
        {{{"A", Movie}, {"K1", BoxChild}, {"K2", BoxChild}}, {"K2", "K1", "A"}},
        {{{"A", Movie}, {"B", Movie}, {"K1", BoxChild}, {"K2", BoxChild}}, {"K1", "K2", "A", "B"}},
        {{{"S1", Series}, {"S2", Series}, {"A", Movie}}, {"S1", "S2", "A"}},
        {{{"A", Movie}, {"K1", BoxChild}, {"S1", Series}, {"C1", Collection}, {"P1", BoxParent},
             {"S2", Series}, {"K2", BoxChild}, {"M", Movie}},
            {"S1", "S2", "C1", "P1", "K2", "K1", "A", "M"}},
        {{{"A", Movie}, {"P1", BoxParent}, {"P2", BoxParent}, {"P3", BoxParent}, {"B", Movie}, {"C", Collection}},
            {"C", "P3", "P2", "P1", "A", "B"}},
    };
    for (const auto& r : rows) {
        // The rows share one test and therefore one fixture setup, so the database is emptied
        // again for each row.
        MovieDB = tMovieDB();
        for (const auto& [id, kind] : r.in) MovieDB.Title.push_back(MakeTitle(id, kind));
        SortMovieDB();
        EXPECT_EQ(Ids(), r.out) << r.out.join(",").toStdString();
    }
}

TEST_F(SortMovieDBTest, SeriesGatheringMergesSeasonTitlesIntoTheParent)
{
    // The parent starts last in the library, with seasons 3 and 1 and the episodes of season 1 out
    // of order. The test therefore also shows that merging and sorting work together whatever the
    // input order.
    tTitle p = MakeTitle("SER", Series);
    p.Season = {Season(3, {Ep(1, "p3e1.mkv", ctMKV)}, "p3"),
        Season(1, {Ep(2, "p1e2.mkv", ctMKV), Ep(1, "p1e1.mkv", ctMKV)}, "p1")};
    p.Season[1].Episodes[1].Description = "parent synopsis";
    tTitle q = MakeTitle("Q");
    q.TVSeriesID = "SER";
    // The empty location with ctTVSeries must not replace the parent's "p1e1.mkv", while the
    // runtime "45" and the MPLS name must still reach the parent's episode.
    tEpisode qe1 = Ep(1, "", ctTVSeries, "45"); // no playable location of its own
    qe1.MPLS = "00800.mpls";
    tEpisode qe2 = Ep(2, "q/e2.iso", ctISO, "50"); // playable: the parent takes its location
    q.Season = {Season(1, {qe1, qe2, Ep(5, "q/e5.mkv", ctMKV)}, "q1"), Season(2, {Ep(1, "q/s2e1.mkv", ctMKV)}, "q2")};
    tTitle other = MakeTitle("OTHER");
    // Season 9 is the tell-tale: had this title been gathered, the parent would end with four
    // seasons instead of three.
    other.TVSeriesID = "ser"; // ids match exactly only
    other.Season = {Season(9, {Ep(1, "x", ctMKV)})};
    MovieDB.Title = {q, other, p};
    SortMovieDB();

    ASSERT_EQ(Ids(), QStringList({"SER", "Q", "OTHER"}));
    // References into the global list are enough because nothing changes MovieDB after this point.
    const tTitle& P = MovieDB.Title[0];
    const tTitle& Q = MovieDB.Title[1];
    ASSERT_EQ(P.Season.size(), 3);
    EXPECT_EQ(P.Season[0].SeaNum, 1);
    EXPECT_EQ(P.Season[1].SeaNum, 2); // appended from the season title, then sorted into place
    EXPECT_EQ(P.Season[2].SeaNum, 3);

    const auto& s1 = P.Season[0].Episodes;
    ASSERT_EQ(s1.size(), 3);
    EXPECT_EQ(s1[0].EpiNum, 1);
    EXPECT_EQ(s1[0].Loc, "p1e1.mkv"); // kept: the season title had no playable location
    EXPECT_EQ(s1[0].Container, ctMKV);
    EXPECT_EQ(s1[0].Runtime, "45");
    EXPECT_EQ(s1[0].MPLS, "00800.mpls");
    EXPECT_EQ(s1[1].EpiNum, 2);
    EXPECT_EQ(s1[1].Loc, "q/e2.iso"); // taken from the season title
    EXPECT_EQ(s1[1].Container, ctISO);
    EXPECT_EQ(s1[2].EpiNum, 5); // appended copy
    EXPECT_EQ(s1[2].Loc, "q/e5.mkv");
    ASSERT_EQ(P.Season[1].Episodes.size(), 1);
    EXPECT_EQ(P.Season[1].Episodes[0].Loc, "q/s2e1.mkv");
    EXPECT_EQ(P.Season[1].ImgPoster, "q2");

    // the season title's episodes become full copies of the parent's
    ASSERT_EQ(Q.Season.size(), 2);
    // The season title came with poster "q1"; the parent's season images replace it, just as the
    // parent's episodes replace its own.
    EXPECT_EQ(Q.Season[0].ImgPoster, "p1");
    EXPECT_EQ(Q.Season[0].ImgBanner, "p1.banner");
    ASSERT_EQ(Q.Season[0].Episodes.size(), 3);
    EXPECT_EQ(Q.Season[0].Episodes[0].Loc, "p1e1.mkv");
    EXPECT_EQ(Q.Season[0].Episodes[0].Container, ctMKV);
    EXPECT_EQ(Q.Season[0].Episodes[0].Description, "parent synopsis");
    EXPECT_EQ(Q.Season[0].Episodes[1].Loc, "q/e2.iso");
    EXPECT_EQ(Q.Season[0].Episodes[2].Loc, "q/e5.mkv"); // not in the parent: unchanged

    // the title whose series id differs in letter case is not gathered
    EXPECT_EQ(P.Season[2].Episodes.size(), 1);
}

TEST_F(SortMovieDBTest, EpisodesAndSeasonsByNumberStable)
{
    tTitle t = MakeTitle("T");
    // The locations record the input order, which the repeated numbers cannot. Numbers 2, 1, 2, 1
    // for a, b, c, d must give b, d, a, c.
    tEpisode a = Ep(2, "a", ctMKV), b = Ep(1, "b", ctMKV), c = Ep(2, "c", ctMKV), d = Ep(1, "d", ctMKV);
    // Two seasons carry number 2 and differ by poster, so a swap of equal seasons shows up. The
    // title is not a series parent, so ordinary titles get their seasons sorted as well.
    t.Season = {Season(2, {a, b, c, d}, "second"), Season(1, {}, "first"), Season(2, {}, "second-b")};
    MovieDB.Title = {t};
    SortMovieDB();
    const auto& s = MovieDB.Title[0].Season;
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].ImgPoster, "first");
    EXPECT_EQ(s[1].ImgPoster, "second");
    EXPECT_EQ(s[2].ImgPoster, "second-b");
    QStringList locs;
    for (const auto& e : s[1].Episodes) locs << e.Loc;
    EXPECT_EQ(locs, QStringList({"b", "d", "a", "c"}));
}

TEST_F(SortMovieDBTest, CollectionsLinkTheirMoviesAndMarkThem)
{
    // The stale entries show that TitleIDs is rebuilt and not extended: tt1 ends with its one
    // match, and tt9, which no title carries, ends empty.
    tTitle col = MakeTitle("COL", Collection);
    tMovie m1;
    m1.ID = "tt1";
    m1.TitleIDs = {"stale"};
    tMovie m2;
    m2.ID = "tt9";
    m2.TitleIDs = {"stale"};
    col.Movie = {m1, m2};
    auto ws = [](const char* service, const char* id) { tWebServiceID w; w.Service = service; w.ID = id; return w; };
    tTitle t1 = MakeTitle("T1");
    // The title holds two ids that differ only in letter case, yet it must appear once in the
    // collection movie's list.
    t1.WebServiceIDs = {ws("MovieWebService", "TT1"), ws("MovieWebService", "tt1")};
    tTitle t2 = MakeTitle("t1"); // same id as T1 apart from letter case: listed once
    t2.WebServiceIDs = {ws("MovieWebService", "tt1")};
    tTitle t3 = MakeTitle("T3");
    t3.WebServiceIDs = {ws("TVWebService", "tt1")};
    t3.MovieColChild = true; // matches no collection: cleared
    tTitle t4 = MakeTitle("T4");
    t4.WebServiceIDs = {ws("movieWebService", "tt1")}; // service name compared exactly
    MovieDB.Title = {col, t1, t2, t3, t4};
    SortMovieDB();
    const tTitle& C = MovieDB.Title[Find("COL")];
    EXPECT_EQ(C.Movie[0].TitleIDs, QStringList({"T1"}));
    EXPECT_TRUE(C.Movie[1].TitleIDs.isEmpty());
    EXPECT_TRUE(MovieDB.Title[Find("T1")].MovieColChild);
    // A title left out of the list as a duplicate is still marked as a collection child.
    EXPECT_TRUE(MovieDB.Title[Find("t1")].MovieColChild);
    EXPECT_FALSE(MovieDB.Title[Find("T3")].MovieColChild);
    EXPECT_FALSE(MovieDB.Title[Find("T4")].MovieColChild);
    EXPECT_FALSE(MovieDB.Title[Find("COL")].MovieColChild);
}

TEST_F(SortMovieDBTest, GenresAndCategoriesByCodeUnits)
{
    // Upper case sorts before lower case and digits before both, so "B" lands ahead of "Drama" and
    // "a" after it.
    MovieDB.MyGenres = {"b", "Drama", "a", "Action", "B"};
    MovieDB.MyCats = {"kids", "Kids", "4K"};
    SortMovieDB();
    EXPECT_EQ(MovieDB.MyGenres, QStringList({"Action", "B", "Drama", "a", "b"}));
    EXPECT_EQ(MovieDB.MyCats, QStringList({"4K", "Kids", "kids"}));
}

// The result is three-way: negative when the first index belongs earlier in descending order, zero
// for a tie or a bad index. Comparing "a" with "b" is therefore positive. No fixture is needed,
// since the function works on the list it is given.
TEST(StringListReverseSortCompare, OrdersDescendingAndReportsBadIndexes)
{
    QStringList list = {"a", "c", "b"};
    std::vector<int> idx = {0, 1, 2};
    // The "< 0" turns the three-way result into the strict less-than that std::stable_sort
    // requires.
    std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) { return StringListReverseSortCompare(list, x, y) < 0; });
    EXPECT_EQ(list[idx[0]], "c");
    EXPECT_EQ(list[idx[1]], "b");
    EXPECT_EQ(list[idx[2]], "a");
    EXPECT_GT(StringListReverseSortCompare({"a", "b"}, 0, 1), 0);

    // Captures the prompt so that the error text can be read. Index 7 lies outside a list of
    // three, and the call returns 0 instead of throwing.
    ScopedScriptedPrompts prompts;
    EXPECT_EQ(StringListReverseSortCompare(list, 0, 7), 0);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "[SLReverseSortCompare] EListError: List index out of bounds (7)");
}

// The steps as repeated passes of adjacent exchanges and marker moves, on random
// libraries: the sort must give exactly the same order (stability included).
namespace {

// Repeats passes over adjacent pairs until one pass exchanges nothing. The comparison must be
// strict: with a greater-or-equal test, equal neighbours would change places forever, and
// stability would be lost. Empty and one-element lists end after a single pass.
template <class List, class Greater>
void ExchangeSort(List& l, Greater greater)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < l.size(); ++i)
            if (greater(l[i], l[i + 1])) {
                std::swap(l[i], l[i + 1]);
                swapped = true;
            }
    }
}

// Moves titles that satisfy inGroup to the front, one outside title per pass. For A, B, K1, K2 the
// first pass gives A, K2, K1, B and the second K1, K2, A, B; a third pass finds nothing to move
// and ends the loop.
template <class Pred>
void MarkerPasses(QList<tTitle>& titles, Pred inGroup)
{
    bool moved = true;
    while (moved) {
        moved = false;
        // Group titles met before the first outside title are already in place and must not be
        // moved, or the loop would never finish.
        bool front = true;
        int marker = 0;
        for (int i = 0; i < titles.size(); ++i) {
            if (!inGroup(titles[i])) {
                front = false;
                marker = i;
            } else if (!front) {
                // The marker index is left as it is, so it now points at the title just moved. The
                // next group title is inserted ahead of that one, which is what reverses a run.
                titles.move(i, marker);
                moved = true;
            }
        }
    }
}

// Models disc order, grouping, and season and episode order. It leaves out series gathering,
// collection links, genres and categories, so it is a valid reference just for libraries that do
// not use them.
void ReferenceSort(tMovieDB& db)
{
    for (auto& t : db.Title)
        if (t.DiscInfo.size() >= 2) {
            // Sorting has to come before the filter below, because the filter keeps the first
            // series disc in name order and not the first in input order.
            ExchangeSort(t.DiscInfo, [](const tDiscInfo& a, const tDiscInfo& b) { return a.Name > b.Name; });
            bool seen = false;
            QList<tDiscInfo> kept;
            for (const auto& d : t.DiscInfo) {
                if (d.Container == ctTVSeries) {
                    if (seen) continue;
                    seen = true;
                }
                kept << d;
            }
            t.DiscInfo = kept;
        }
    // Each predicate includes the groups before it. If s2 left out series parents, they would
    // count as outside titles and the collections would jump ahead of them.
    auto s1 = [](const tTitle& t) { return t.TVSeriesParent; };
    auto s2 = [&](const tTitle& t) { return s1(t) || t.MediaType == mtCols; };
    auto s3 = [&](const tTitle& t) { return s2(t) || t.SeriesBoxSetParent; };
    auto s4 = [&](const tTitle& t) { return s3(t) || t.SeriesBoxSetChild; };
    MarkerPasses(db.Title, s1);
    MarkerPasses(db.Title, s2);
    MarkerPasses(db.Title, s3);
    MarkerPasses(db.Title, s4);
    for (auto& t : db.Title) {
        ExchangeSort(t.Season, [](const tSeason& a, const tSeason& b) { return a.SeaNum > b.SeaNum; });
        for (auto& s : t.Season)
            ExchangeSort(s.Episodes, [](const tEpisode& a, const tEpisode& b) { return a.EpiNum > b.EpiNum; });
    }
}

// Renders the order as text, so one comparison covers titles, discs, seasons and episodes. Seasons
// appear by poster and episodes by location, because their numbers repeat and would hide an
// exchange of equals.
QString Shape(const tMovieDB& db)
{
    QString s;
    for (const auto& t : db.Title) {
        s += t.ID + "[";
        for (const auto& d : t.DiscInfo) s += d.Name + "/" + QString::number(d.Container) + ",";
        for (const auto& se : t.Season) {
            s += "S" + se.ImgPoster + ":";
            for (const auto& e : se.Episodes) s += e.Loc + ",";
        }
        s += "]";
    }
    return s;
}

} // namespace

TEST_F(SortMovieDBTest, EqualsTheExchangeSortsOnRandomLibraries)
{
    // The fixed seed repeats the same sequence on each run, so a reported round can be reproduced.
    std::mt19937 rng(99);
    // Movie is listed three times to make outside titles common, which gives the group titles
    // something to jump.
    const Kind kinds[] = {Movie, Movie, Movie, Series, Collection, BoxParent, BoxChild};
    for (int round = 0; round < 300; ++round) {
        tMovieDB db;
        const int n = 1 + rng() % 14;
        for (int i = 0; i < n; ++i) {
            tTitle t = MakeTitle(QStringLiteral("T%1").arg(i), kinds[rng() % 7]);
            // Up to three discs share three names, and up to three episodes share three numbers,
            // so ties are frequent and stability is really exercised.
            const int discs = rng() % 4;
            for (int d = 0; d < discs; ++d)
                t.DiscInfo << Disc(QStringLiteral("D%1").arg(rng() % 3), (rng() % 2) ? ctTVSeries : ctMKV);
            const int seasons = rng() % 3;
            for (int s = 0; s < seasons; ++s) {
                QList<tEpisode> eps;
                const int ne = rng() % 4;
                for (int e = 0; e < ne; ++e) eps << Ep(rng() % 3, QStringLiteral("e%1.%2").arg(s).arg(e), ctMKV);
                t.Season << Season(rng() % 3, eps, QStringLiteral("p%1").arg(s));
            }
            db.Title << t;
        }
        // The copy is taken before either sort runs, so both start from the same order.
        tMovieDB expected = db;
        ReferenceSort(expected);
        MovieDB = db;
        SortMovieDB();
        ASSERT_EQ(Shape(MovieDB), Shape(expected)) << "round " << round;
    }
}
