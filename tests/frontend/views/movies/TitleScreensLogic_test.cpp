// Texts, scroll targets, list building and sort keys, grid places and the details cursor of
// the series, season and title-list screens.
#include "frontend/views/movies/TGX_TitleScreensLogic.h"

#include "shared/TGX_Translations.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Watched defaults to true, so tests about dates, names or labels get no unwatched episodes by
// accident, and a test that needs one passes false. Fields without a parameter keep tEpisode's own
// defaults.
tEpisode Ep(int num, const QString& aired, bool watched = true, const QString& name = QString())
{
    tEpisode e;
    e.EpiNum = num;
    e.FirstAired = aired;
    e.WatchedTGX = watched;
    e.Name = name;
    return e;
}

// Each inner list becomes one season and each string in it the air date of one episode. An empty
// inner list makes a season without episodes, which the year span cases need. The fixed ID is not
// read by them.
tTitle Series(const QString& firstAired, const QString& status, QList<QList<QString>> seasonAirDates)
{
    tTitle t;
    t.ID = QStringLiteral("S1");
    t.SeriesInfo.FirstAired = firstAired;
    t.SeriesInfo.OrigStatus = status;
    for (const auto& dates : seasonAirDates) {
        tSeason s;
        for (const QString& d : dates)
            s.Episodes.append(Ep(s.Episodes.size() + 1, d));
        t.Season.append(s);
    }
    return t;
}

TEST(TitleScreensLogic, YearSpan)
{
    // The start year needs the month/day/year form, so a bare "2004" gives "?", yet the month and
    // day ranges are not checked: "13/45/2004" still starts at 2004. The status is compared
    // without regard to case, and any text other than "ended" is copied after the dash. In the
    // 2004-2009 case the search goes backwards over "2010" and "", neither of which parses, and
    // stops at 5/1/2009. An empty last season is passed over in the same way. 1/1/1753 counts as a
    // real year here, unlike in EpisodeAirDateLine.
    struct tCase
    {
        QString FirstAired, Status;
        QList<QList<QString>> Seasons;
        QString Expected;
    } cases[] = {
        {"9/22/2004 00:00:00", "Continuing", {}, "2004-Continuing"},
        {"9/22/2004", "", {}, "2004-"},
        {"2004", "Continuing", {}, "?-Continuing"},
        {"", "Continuing", {}, "?-Continuing"},
        {"13/45/2004", "Ended", {}, "2004-?"},
        // ended: the last episode with a parsable date, searched from the end
        {"9/22/2004", "ended", {{"9/22/2004", "1/1/2005"}, {"5/1/2009", "", "2010"}}, "2004-2009"},
        {"9/22/2004", "ENDED", {{"1/1/2005"}, {}}, "2004-2005"},
        {"9/22/2004", "Ended", {{"", "2004"}, {}}, "2004-?"},
        {"", "Ended", {}, "?-?"},
        {"1/1/1753", "Ended", {{"1/1/1753"}}, "1753-1753"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeriesYearSpan(Series(c.FirstAired, c.Status, c.Seasons)), c.Expected)
            << c.FirstAired.toStdString() << " " << c.Status.toStdString();
}

TEST(TitleScreensLogic, RuntimeLine)
{
    // The date is cut at the space before the time and otherwise shown as it stands, so "2004"
    // appears here although the year span rejects it. Date and running time each bring their own
    // ",  " behind them, which is why the line with neither running time nor genres still ends in
    // a separator.
    struct tCase
    {
        QString FirstAired;
        int Runtime;
        QStringList Genres;
        QString Expected;
    } cases[] = {
        {"9/22/2004 00:00:00", 45, {"Drama", "Mystery"}, "First Aired 9/22/2004,  45 min,  Drama, Mystery"},
        // no running time known: none shown, never "0 min"
        {"2004", 0, {}, "First Aired 2004,  "},
        {"", 30, {"Comedy"}, "First Aired ,  30 min,  Comedy"},
    };
    for (const auto& c : cases) {
        tTitle t;
        t.SeriesInfo.FirstAired = c.FirstAired;
        t.Runtime = c.Runtime;
        t.Genres = c.Genres;
        EXPECT_EQ(SeriesRuntimeLine(t), c.Expected);
    }
    // A series without a running time of its own shows its episodes' original one.
    tTitle series;
    series.SeriesInfo.OrigRunTime = 44;
    EXPECT_EQ(RuntimeText(series), "44 min");
    // A nonzero Runtime wins over OrigRunTime; the fallback applies only while it is 0. With both
    // at 0 the text is empty, which lets the runtime line leave the part out.
    series.Runtime = 50;
    EXPECT_EQ(RuntimeText(series), "50 min");
    EXPECT_EQ(RuntimeText(tTitle()), "");
}

TEST(TitleScreensLogic, LocatedLine)
{
    tTranslations tr;
    auto disc = [](const QString& name) {
        tDiscInfo d;
        d.Name = name;
        return d;
    };
    // A disc title belongs to a series through TVSeriesID, which must equal the series' ID; the
    // "S2" case below shows a disc that is not counted.
    auto discTitle = [&](const QString& seriesId, QList<tDiscInfo> discs) {
        tTitle t;
        t.TVSeriesID = seriesId;
        t.DiscInfo = discs;
        return t;
    };
    tTitle s;
    s.ID = QStringLiteral("S1");
    s.Online = true;
    s.SeriesInfo.OrigNetwork = QStringLiteral("ABC");
    s.SeriesInfo.OrigCountry = QStringLiteral("USA");
    tSeason se;
    se.Episodes = {Ep(1, "", true), Ep(2, "", false), Ep(3, "", false)};
    s.Season = {se};
    // tTitle copies by value, so marking episodes in the copy leaves s with its two unwatched
    // ones. The copies must be taken after s has its season, or they would have no episodes to
    // change.
    tTitle allWatched = s;
    allWatched.Season[0].Episodes[1].WatchedTGX = true;
    allWatched.Season[0].Episodes[2].WatchedTGX = true;
    tTitle offline = s;
    offline.Online = false;
    tTitle noEpisodes = s;
    noEpisodes.Season.clear();

    // Online is tested first, so the offline case ignores its disc. Discs are then added up over
    // the library's titles of the series: one title gives "b" and "c" but not the "View Episodes"
    // entry, another gives "d", making 3. Without discs the line ends at the "No digital media"
    // text and no episodes are counted. The episode part is dropped at 0 episodes and the
    // unwatched part at 0 unwatched.
    struct tCase
    {
        tTitle T;
        QList<tTitle> Others;
        QString Expected;
    } cases[] = {
        {offline, {discTitle("S1", {disc("a")})}, "ABC,  USA,  located offline"},
        {s, {}, "ABC,  USA,  No digital media available"},
        {s, {discTitle("S2", {disc("a")})}, "ABC,  USA,  No digital media available"},
        // an entry that stands for no disc
        {s, {discTitle("S1", {disc(" * View Episodes * ")})}, "ABC,  USA,  No digital media available"},
        {s, {discTitle("S1", {disc("a")})}, "ABC,  USA,  located online on a disc,  3 Episodes,  2 Not Watched"},
        {s, {discTitle("S1", {disc(" * View Episodes * "), disc("b"), disc("c")}), discTitle("S1", {disc("d")})},
            "ABC,  USA,  located online on 3 discs,  3 Episodes,  2 Not Watched"},
        {allWatched, {discTitle("S1", {disc("a"), disc("b")})}, "ABC,  USA,  located online on 2 discs,  3 Episodes"},
        {noEpisodes, {discTitle("S1", {disc("a")})}, "ABC,  USA,  located online on a disc"},
    };
    for (const auto& c : cases) {
        QList<tTitle> lib = c.Others;
        // The series itself is in the library that is searched, as in real use; having no
        // TVSeriesID of its own, it must not count as one of its discs.
        lib.prepend(c.T);
        EXPECT_EQ(SeriesLocatedLine(c.T, lib, tr), c.Expected);
    }
}

TEST(TitleScreensLogic, FirstSeasonSelection)
{
    // Each inner list is a season and each bool the watched flag of one episode. The episode
    // numbers are all 1 because the selection depends on the flags alone.
    auto seasons = [](QList<QList<bool>> watched) {
        tTitle t;
        for (const auto& w : watched) {
            tSeason s;
            for (bool b : w)
                s.Episodes.append(Ep(1, "", b));
            t.Season.append(s);
        }
        return t;
    };
    // The result counts seasons from 1, and 0 means there are none; it is the first season holding
    // an unwatched episode, or 1 if everything is watched. A season without episodes does not
    // count as unwatched, so {{}, {false}} gives 2.
    EXPECT_EQ(FirstSeasonSelection(seasons({})), 0);
    EXPECT_EQ(FirstSeasonSelection(seasons({{true}, {true, true}})), 1);
    EXPECT_EQ(FirstSeasonSelection(seasons({{true}, {}, {true, false}})), 3);
    EXPECT_EQ(FirstSeasonSelection(seasons({{}, {false}})), 2);
}

TEST(TitleScreensLogic, BannerFrame)
{
    // Every season takes 76 pixels. Up to 12 the frame keeps its height of 1080 and starts at 912
    // - 76 * seasons, so 3 seasons give 684. From 13 on the top stays at 0 and the height grows
    // instead: 20 seasons give 1080 + 8 * 76 = 1688.
    struct tCase
    {
        int Seasons, Y, Height;
    } frames[] = {{0, 912, 1080}, {3, 684, 1080}, {12, 0, 1080}, {13, 0, 1156}, {20, 0, 1688}, {40, 0, 3208}};
    for (const auto& c : frames) {
        EXPECT_EQ(BannerFrameY(c.Seasons), c.Y) << c.Seasons;
        EXPECT_EQ(BannerFrameHeight(c.Seasons), c.Height) << c.Seasons;
    }
    // With 13 or more seasons the target is 532 - 76 * SeasonIndex, kept between 1080 - frame
    // height and 0. For 20 seasons, index 8 gives 532 - 608 = -76, while index 20 gives -988 and
    // is held at 1080 - 1688 = -608. Index 0 would give 532 and is held at 0. Below 13 the current
    // position is returned untouched.
    struct tTarget
    {
        int Seasons, SeasonIndex, Current, Expected;
    } targets[] = {
        {3, 3, 684, 684},  // fewer than 13: stays
        {12, 12, 0, 0},    // still no scroll
        {20, 0, -300, 0},  // View Discs
        {20, 7, -300, 0},  // s = 6
        {20, 8, 0, -76},   // s = 7: 532 - 608
        {20, 15, 0, -608}, // both bounds agree
        {20, 20, 0, -608}, // the end bound
        {40, 15, 0, -608},
        {40, 40, 0, -2128},
        {13, 13, 0, -76},
    };
    for (const auto& c : targets)
        EXPECT_EQ(BannerFrameTargetY(c.Seasons, c.SeasonIndex, c.Current), c.Expected) << c.Seasons << "/" << c.SeasonIndex;
}

TEST(TitleScreensLogic, EpisodeListAndBar)
{
    // Rows are 72 pixels high and Index counts from 0. Up to 14 episodes the current position is
    // returned, even an odd one such as 50. Beyond that the list moves by -72 * (Index - 7), held
    // between -72 * (Episodes - 14) and 0: index 11 of 20 gives -288, and index 19 would give -864
    // but stops at -432.
    struct tCase
    {
        int Episodes, Index, Current, Expected;
    } cases[] = {
        {14, 13, 0, 0}, // never scrolls
        {14, 13, 50, 50},
        {20, 7, -100, 0},
        {20, 8, 0, -72},
        {20, 11, 0, -288},
        {20, 19, 0, -432},
        {15, 14, 0, -72},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EpisodeListTargetY(c.Episodes, c.Index, c.Current), c.Expected) << c.Episodes << "/" << c.Index;
    // The bar moves in the same 72 pixel steps as the list, from 56: row 11 is at 56 + 11 * 72 =
    // 848.
    EXPECT_EQ(EpisodeBarY(0), 56);
    EXPECT_EQ(EpisodeBarY(11), 848);
}

TEST(TitleScreensLogic, EpisodeLabels)
{
    // A name is split at double spaces and its second part is shown, so the episode code in front
    // and anything after the title fall away; without a double space the whole name is used.
    // "S01E07  " has an empty second part, which leaves "7 - ". The star for an unwatched episode
    // is added after the name, even an empty one. A "&" is doubled because Qt label text takes a
    // single one as a shortcut marker.
    struct tCase
    {
        int Num;
        QString Name;
        bool Watched;
        QString Expected;
    } cases[] = {
        {1, "Pilot", true, "1 - Pilot"},
        {2, "Pilot", false, "2 - Pilot *"},
        {3, "S01E03  The Return", true, "3 - The Return"},
        {4, "S01E04  Part One  Extra  More", false, "4 - Part One *"},
        {5, "Tom & Jerry", true, "5 - Tom && Jerry"},
        {6, "", false, "6 -  *"},
        {7, "S01E07  ", true, "7 - "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EpisodeLabelText(Ep(c.Num, "", c.Watched, c.Name), c.Watched), c.Expected) << c.Name.toStdString();
}

TEST(TitleScreensLogic, EpisodeSelectionStarsAirDateCredits)
{
    // The result is an index from 0, unlike FirstSeasonSelection, which counts from 1; so "no
    // episodes" has to be -1. If all are watched, the first episode is selected.
    tSeason empty;
    EXPECT_EQ(FirstEpisodeSelection(empty), -1);
    tSeason s;
    s.Episodes = {Ep(1, "", true), Ep(2, "", true)};
    EXPECT_EQ(FirstEpisodeSelection(s), 0);
    s.Episodes.append(Ep(3, "", false));
    EXPECT_EQ(FirstEpisodeSelection(s), 2);

    // "." is the separator whatever the locale
    const QLocale old;
    // German uses the comma as decimal sign, so a reader that followed the default locale would
    // take "7,5" as a number and fail on "7.5". The default applies to the whole process, hence
    // the copy taken just before it is changed.
    QLocale::setDefault(QLocale(QLocale::German));
    // Halves go to the even neighbour: 7.5 becomes 8 but 6.5 becomes 6. Surrounding blanks are
    // ignored, text that is not a number gives 0, and the result is capped at 10.
    struct tStars
    {
        QString Rating;
        int Stars;
    } stars[] = {{"", 0}, {"abc", 0}, {"7,5", 0}, {"7.5", 8}, {"6.5", 6}, {"8.49", 8}, {"10", 10}, {" 3.2 ", 3}, {"12", 10}};
    for (const auto& c : stars)
        EXPECT_EQ(EpisodeStars(c.Rating), c.Stars) << c.Rating.toStdString();
    // Later tests in the same process would otherwise run under the German locale. The EXPECT
    // checks above do not leave the test on failure, so this line is still reached.
    QLocale::setDefault(old);

    // 1/1/1753 stands for "no date" here, with or without a time, and drops the date part just as
    // an empty string does. Other text is kept without being checked, even "13/45/2004". An
    // episode without its own running time shows the one passed in, marked as approximate: 42
    // becomes "~42m".
    struct tAir
    {
        QString Aired, Runtime;
        QString Expected;
    } airs[] = {
        {"5/3/2004 00:00:00", "44", "5/3/2004,  44"},
        {"1/1/1753", "44", "44"},
        {"1/1/1753 00:00:00", "", "~42m"},
        {"", "", "~42m"},
        {"2004", "30", "2004,  30"},
        {"13/45/2004", "", "13/45/2004,  ~42m"},
    };
    for (const auto& c : airs) {
        tEpisode e = Ep(1, c.Aired);
        e.Runtime = c.Runtime;
        EXPECT_EQ(EpisodeAirDateLine(e, 42), c.Expected) << c.Aired.toStdString();
    }
    // Without names the prefix is dropped too, so no bare "Guest act by " appears. At most six
    // names are listed; "G", the seventh, is cut.
    EXPECT_EQ(CreditLine("Guest act by ", {}), "");
    EXPECT_EQ(CreditLine("Written by ", {"A"}), "Written by A");
    EXPECT_EQ(CreditLine("Directed by ", {"A", "B", "C", "D", "E", "F", "G"}), "Directed by A, B, C, D, E, F");
}

tTitle Titled(const QString& id, const QString& sortTitle)
{
    tTitle t;
    t.ID = id;
    t.Title = sortTitle;
    t.SortTitle = sortTitle;
    return t;
}

TEST(TitleScreensLogic, ParentalFilter)
{
    // For an adult title ShowAdult alone decides: without it even an unrated title within the
    // maximum is refused, and with it RatingID 9 passes a maximum of 0. Any other title passes if
    // its rating is at most Max, or if it is unrated (0) and ShowUnrated is set. A Max of -1
    // therefore shuts out unrated titles as well, unless ShowUnrated lets them in.
    struct tCase
    {
        int RatingID;
        bool Adult, ShowUnrated, ShowAdult;
        int Max;
        bool Expected;
    } cases[] = {
        {0, false, true, false, 8, true},
        {0, false, false, false, 8, true}, // unrated but within the maximum (third clause)
        {0, false, false, false, -1, false},
        {5, false, false, false, 4, false},
        {4, false, false, false, 4, true},
        {0, true, true, false, 8, false},
        {0, true, true, true, 0, true},
        {9, true, false, true, 0, true},
    };
    for (const auto& c : cases) {
        tTitle t;
        t.RatingID = c.RatingID;
        t.RatedAdult = c.Adult;
        EXPECT_EQ(ParentalAllows(t, {c.ShowUnrated, c.ShowAdult, c.Max}), c.Expected)
            << c.RatingID << c.Adult << c.ShowUnrated << c.ShowAdult << c.Max;
    }
}

TEST(TitleScreensLogic, SortKeys)
{
    tTitle t = Titled("X", "Alien");
    t.Stars = 7;
    t.Runtime = 117;
    t.Year = 1979;
    t.ReleaseDate = "19790525"; // as the document parser stores 5/25/1979
    t.AddedDate = "20200102";
    t.CollectionNum = 42;
    // Methods come in pairs, ascending then descending, and both of a pair share one key, since
    // the direction is applied when sorting. Numbers are padded with zeros because keys are
    // compared as text: "07" sorts before "10", while "7" would not.
    const char* expected[] = {"Alien", "Alien", "07", "07", "0117", "0117", "1979", "1979", "19790525", "19790525",
        "20200102", "20200102", "00042", "00042"};
    for (int m = 0; m < 14; ++m)
        EXPECT_EQ(PersonSortKey(t, m), QString::fromLatin1(expected[m])) << m;
    t.Stars = -1;
    EXPECT_EQ(PersonSortKey(t, 2), "-1");
    t.Runtime = 12345;
    EXPECT_EQ(PersonSortKey(t, 4), "2345");
}

// Titles holds positions in the library, not IDs, so the lists expected below are indexes in the
// order in which titles were added.
QList<int> Order(const tListedTitles& L) { return L.Titles; }

TEST(TitleScreensLogic, PersonList)
{
    QList<tTitle> lib;
    // Sort title and ID are the same string, and the year is the only other sort field set, so
    // each expected order follows from the title or the year.
    auto add = [&](const QString& sortTitle, QList<QString> actors, QList<QString> directors, int year) {
        tTitle t = Titled(sortTitle, sortTitle);
        t.Year = year;
        for (const QString& a : actors)
            t.CastCrew.Actors.append({a, QString(), QString()});
        for (const QString& d : directors)
            t.CastCrew.Crew.Director.append({d, QString()});
        lib.append(t);
    };
    add("b", {"Tom Hanks"}, {}, 2000);
    add("a", {}, {"tom hanks"}, 1990);
    add("c", {"Tomas Milian"}, {}, 2010);
    add("d", {"Meg Ryan"}, {}, 1995);
    add("E", {"Someone"}, {"Someone Else"}, 2005);
    lib[3].RatedAdult = true; // never shown without adult titles

    const tParental p;
    tListedTitles L = BuildPersonList(lib, "TOM", 0, p);
    EXPECT_EQ(L.Heading, "TOM");
    // Index 1 matches through its director and the other two through actors; the search ignores
    // case, and "Tomas" counts because part of a name is enough. The heading keeps the name as
    // typed.
    EXPECT_EQ(Order(L), (QList<int>{1, 0, 2}));
    EXPECT_EQ(Order(BuildPersonList(lib, "tom", 7, p)), (QList<int>{2, 0, 1})); // year, descending
    EXPECT_EQ(Order(BuildPersonList(lib, "tom", 6, p)), (QList<int>{1, 0, 2}));
    // "Meg" is found only in the adult title, which the default parental settings leave out.
    EXPECT_EQ(Order(BuildPersonList(lib, "Meg", 0, p)), QList<int>{});
    // Both the actor and the director of this title contain an "e", yet it is listed once.
    EXPECT_EQ(Order(BuildPersonList(lib, "e", 0, p)), (QList<int>{4})); // one letter
    // An empty name must give an empty list, although a plain "contains" would find it in every
    // text.
    EXPECT_EQ(Order(BuildPersonList(lib, "", 0, p)), QList<int>{});
    // descending sorts case-sensitively: "E" (upper) sorts below "b"
    EXPECT_EQ(Order(BuildPersonList(lib, "o", 1, p)), (QList<int>{2, 0, 1, 4}));
}

// A person is found where Qt's case-blind "contains" finds the name: plain letters, accented
// letters, letters that fold to plain ones, names at either end and names longer than the text.
TEST(TitleScreensLogic, PersonListMatchesNamesCaseBlind)
{
    const QStringList texts = {"Tom Hanks", "ZOË KRAVITZ", "\u212Aevin Bacon", "Stra\u00DFe Crew", "Al", "x-AL", "", "[Tom]"};
    const QStringList names = {"tom", "TOM HANKS", "zoë", "Zoe", "kevin", "KEVIN", "straße", "al", "AL ", "hanks", "s", "[t", "Tom Hanks Jr"};
    for (const QString& text : texts) {
        QList<tTitle> lib;
        // The same text is put once among the actors and once in the sound crew, so both ways to a
        // name are checked: the list must hold both titles or neither.
        tTitle t = Titled("a", "a");
        t.CastCrew.Actors.append({text, QString(), QString()});
        lib.append(t);
        tTitle c = Titled("b", "b");
        c.CastCrew.Crew.Sound.append({text, QString()});
        lib.append(c);
        for (const QString& name : names) {
            // Qt's own answer is the expected value, so a quicker search inside BuildPersonList
            // must agree with it for each pair. The empty name is left out of the names because
            // the two differ there by design.
            const bool expected = text.contains(name, Qt::CaseInsensitive);
            EXPECT_EQ(BuildPersonList(lib, name, 0, tParental{}).Titles, expected ? (QList<int>{0, 1}) : QList<int>{})
                << text.toStdString() << " / " << name.toStdString();
        }
    }
}

TEST(TitleScreensLogic, BoxSetCollectionAndSeriesLists)
{
    QList<tTitle> lib;
    lib << Titled("BOX", "Box") << Titled("c1", "Zeta") << Titled("c2", "alpha") << Titled("m1", "Mid");
    // "C2" is skipped because a box set compares IDs exactly, and "missing" because no title has
    // it; "c2" stays in twice. The Movie entry adds "m1". Sorting ignores case, which puts "alpha"
    // before "Mid" and "Zeta".
    lib[0].ChildTitles = {"c1", "C2", "missing", "c2", "c2"};
    tMovie m;
    m.ID = "m1";
    lib[0].Movie = {m};
    const tParental p;
    tListedTitles L = BuildBoxSetList(lib, 0, p);
    EXPECT_FALSE(L.Collection);
    EXPECT_EQ(L.Heading, "Box");
    EXPECT_EQ(Order(L), (QList<int>{2, 2, 3, 1})); // exact ids, sorted, the twice-named child twice

    tTitle col = Titled("COL", "Collection");
    // The media type is what switches BuildBoxSetList to collection rules: entries keep their
    // stored order and IDs match in any case.
    col.MediaType = mtCols;
    tMovie a, b;
    a.ID = "M1";
    a.TitleIDs = {"c2", "C1"};
    b.ID = "nothing";
    b.TitleIDs = {"c2"};
    col.Movie = {a, b};
    lib << col;
    L = BuildBoxSetList(lib, 4, p);
    EXPECT_TRUE(L.Collection);
    // The first movie gives its TitleIDs, 2 and 1, and then its own ID "M1", found as index 3; the
    // second has an unknown ID and adds only 2. Repeats are kept.
    EXPECT_EQ(Order(L), (QList<int>{2, 1, 3, 2})); // its own order, ids in any case

    tTitle empty = Titled("EMPTY", "Empty");
    lib << empty;
    EXPECT_TRUE(BuildBoxSetList(lib, 5, p).Titles.isEmpty());
    // An index beyond the library gives an empty list instead of reading past the end.
    EXPECT_TRUE(BuildBoxSetList(lib, 99, p).Titles.isEmpty());

    tTitle series = Titled("SER", "Series");
    series.TVSeriesParent = true;
    lib << series;
    const int s = lib.size() - 1;
    tTitle d2 = Titled("d2", "Disc 2"), d1 = Titled("d1", "Disc 1"), other = Titled("o", "Other"), parent2 = Titled("p2", "P2");
    d2.TVSeriesID = d1.TVSeriesID = parent2.TVSeriesID = "SER";
    parent2.TVSeriesParent = true;
    other.TVSeriesID = "ser";
    lib << d2 << d1 << other << parent2;
    // The two discs come back sorted by title, so "Disc 1" precedes "Disc 2" although it was added
    // later. "ser" does not match because the series ID is compared exactly, and P2 is left out
    // because it is itself a series parent.
    EXPECT_EQ(Order(BuildSeriesList(lib, s, p)), (QList<int>{s + 2, s + 1}));
}

TEST(TitleScreensLogic, GridPlaces)
{
    // Six columns with gaps of 20 are centred on a width of 1920. For width 245 the row takes 6 *
    // 245 + 5 * 20 = 1570, so column 0 is at (1920 - 1570) / 2 = 175 and the next one 265 further
    // on. Wide covers make the start negative, as with 305.
    struct tX
    {
        int W, Column, X;
    } xs[] = {{245, 0, 175}, {245, 1, 440}, {245, 5, 1500}, {200, 0, 310}, {305, 0, -5}, {400, 2, 550}};
    for (const auto& c : xs)
        EXPECT_EQ(CoverGridX(c.W, c.Column), c.X) << c.W << "/" << c.Column;
    // Rows are H + 20 apart, starting at 100. Rows scrolled past are not hidden but stacked 10
    // pixels apart, so y is 100 + 10 * min(Row, Offset) + (H + 20) * max(0, Row - Offset). Row 3
    // at offset 2 gives 100 + 20 + 363 = 483.
    struct tY
    {
        int H, Row, Offset, Y;
    } ys[] = {{343, 0, 0, 100}, {343, 1, 0, 463}, {343, 0, 1, 100}, {343, 1, 1, 110}, {343, 2, 1, 473}, {343, 3, 2, 483}, {343, 1, 2, 110}};
    for (const auto& c : ys)
        EXPECT_EQ(CoverGridY(c.H, c.Row, c.Offset), c.Y) << c.Row << "/" << c.Offset;
    // The offset is AC / 6 - 1 in whole numbers, never below 0, which keeps one full row above the
    // current one: 17 gives 1, 18 gives 2 and 59 gives 8. -1 also gives 0.
    struct tOffset
    {
        int AC, Offset;
    } offsets[] = {{-1, 0}, {0, 0}, {5, 0}, {6, 0}, {11, 0}, {12, 1}, {17, 1}, {18, 2}, {59, 8}};
    for (const auto& c : offsets)
        EXPECT_EQ(NextCoverRowOffset(c.AC), c.Offset) << c.AC;
}

TEST(TitleScreensLogic, DetailsCursor)
{
    struct tCase
    {
        // The values are panel, row and column. On row 0 Left and Right change the panel from 0 to
        // 6 without wrapping round; row -1 lies above that, and there Right does nothing.
        tFanArtCursor From;
        const char* Key;
        // In order: cast count, crew count, number of similar titles, a flag that makes Left and
        // Right on the similar titles row do nothing, and a count that limits the rows of panel 4.
        // Cast and crew rows start at 1, so with 3 cast names row 3 is the last, and changing
        // column needs a count of at least the current row.
        tFanArtPanels P;
        tFanArtCursor To;
        // A move stopped at an edge still reports true; false comes back only in the two cases
        // with the flag set on the similar titles row. On row 0 the same flag does not stop the
        // panel change.
        bool Redraw;
    } cases[] = {
        {{0, 0, 0}, "Left", {}, {0, 0, 0}, true},
        {{6, 0, 0}, "Right", {}, {6, 0, 0}, true},
        {{3, 0, 0}, "Right", {}, {4, 0, 0}, true},
        {{3, -1, 0}, "Right", {}, {3, -1, 0}, true},
        {{0, 1, 3}, "Right", {}, {0, 1, 3}, true},
        {{0, 1, 1}, "Right", {}, {0, 1, 2}, true},
        {{0, 1, 0}, "Left", {}, {0, 1, 0}, true},
        // cast: to the crew column only when it is long enough
        {{2, 5, 0}, "Right", {9, 4}, {2, 5, 0}, true},
        {{2, 5, 0}, "Right", {9, 5}, {2, 5, 1}, true},
        {{2, 5, 1}, "Left", {4, 9}, {2, 5, 1}, true},
        {{2, 5, 1}, "Left", {5, 9}, {2, 5, 0}, true},
        // similar titles
        {{5, 2, 1}, "Left", {0, 0, 5, true}, {5, 2, 1}, false},
        {{5, 2, 1}, "Right", {0, 0, 5, true}, {5, 2, 1}, false},
        {{5, 2, 1}, "Left", {0, 0, 5}, {5, 2, 0}, true},
        {{5, 2, 2}, "Right", {0, 0, 5}, {5, 2, 3}, true},
        {{5, 2, 3}, "Right", {0, 0, 5}, {5, 2, 3}, true},
        {{5, 0, 0}, "Right", {0, 0, 5, true}, {6, 0, 0}, true},
        // up
        {{2, 3, 1}, "Up", {}, {2, 2, 1}, true},
        {{2, 1, 1}, "Up", {}, {2, 0, 0}, true},
        {{1, 20, 0}, "Up", {}, {1, 0, 0}, true},
        {{0, 1, 2}, "Up", {}, {0, 0, 0}, true},
        {{0, 0, 0}, "Up", {}, {0, -1, 0}, true},
        {{0, -1, 0}, "Up", {}, {0, -1, 0}, true},
        // down
        {{4, -1, 0}, "Down", {}, {4, 0, 0}, true},
        {{0, 1, 0}, "Down", {}, {0, 1, 0}, true},
        {{0, 0, 0}, "Down", {}, {0, 1, 0}, true},
        {{1, 29, 0}, "Down", {}, {1, 30, 0}, true},
        {{1, 30, 0}, "Down", {}, {1, 30, 0}, true},
        {{2, 3, 0}, "Down", {3, 9}, {2, 3, 0}, true},
        {{2, 3, 1}, "Down", {3, 9}, {2, 4, 1}, true},
        {{4, 0, 0}, "Down", {0, 0, 0, false, 7}, {4, 0, 0}, true},
        {{4, 2, 0}, "Down", {0, 0, 0, false, 8}, {4, 3, 0}, true},
        {{4, 3, 0}, "Down", {0, 0, 0, false, 8}, {4, 3, 0}, true},
        {{5, 0, 0}, "Down", {}, {5, 1, 0}, true},
        {{5, 1, 0}, "Down", {}, {5, 1, 0}, true},
        {{5, 1, 0}, "Down", {0, 0, 1}, {5, 2, 0}, true},
        {{5, 2, 0}, "Down", {0, 0, 1}, {5, 2, 0}, true},
        {{6, 2, 0}, "Down", {}, {6, 3, 0}, true},
        {{6, 3, 0}, "Down", {}, {6, 3, 0}, true},
        {{3, 0, 0}, "Down", {}, {3, 0, 0}, true},
    };
    for (const auto& c : cases) {
        tFanArtCursor cur = c.From;
        // The move changes cur in place, so it has to run before the position is compared below;
        // c.From stays as it was for the messages.
        EXPECT_EQ(MoveFanArtCursor(cur, QString::fromLatin1(c.Key), c.P), c.Redraw)
            << c.Key << " " << c.From.Panel << "," << c.From.Row << "," << c.From.Col;
        EXPECT_EQ(cur, c.To) << c.Key << " " << c.From.Panel << "," << c.From.Row << "," << c.From.Col << " -> " << cur.Panel
                             << "," << cur.Row << "," << cur.Col;
    }
}

TEST(TitleScreensLogic, TrailerAndArtFiles)
{
    EXPECT_EQ(TrailerWatchAddress("www.youtube.com", "abc_DEF-1"), "https://www.youtube.com/watch?v=abc_DEF-1");
    // The id is percent-encoded, so an "&" or "=" inside it stays part of the v value instead of
    // starting another query field.
    EXPECT_EQ(TrailerWatchAddress("h.example", "a&b=c d"), "https://h.example/watch?v=a%26b%3Dc%20d");
    // Backslash and slash both separate folders on any platform, since stored paths may come from
    // Windows.
    EXPECT_EQ(FileNamePart("C:\\Art\\banner.jpg"), "banner.jpg");
    EXPECT_EQ(FileNamePart("/x/y.jpg"), "y.jpg");
    EXPECT_EQ(FileNamePart("plain.jpg"), "plain.jpg");
    // The ".." test sees the whole name before any folder part is cut off; cutting first would
    // leave "passwd" and give a path. It looks for the two dots anywhere, so "a..b.jpg" is refused
    // too.
    EXPECT_EQ(ArtFile("/cache/ID1", "..\\..\\etc\\passwd"), "");
    EXPECT_EQ(ArtFile("/cache/ID1", "a..b.jpg"), "");
    EXPECT_EQ(ArtFile("/cache/ID1", ""), "");
    // A folder with a trailing slash does not lead to a double one in the result.
    EXPECT_EQ(ArtFile("/cache/ID1/", "fanart.jpg"), "/cache/ID1/fanart.jpg");
    // Each "&" is doubled on its own, even in a pair, so applying this twice would double the text
    // again; it belongs once, just before display.
    EXPECT_EQ(DoubleAmpersands("A & B && C"), "A && B &&&& C");
}

} // namespace
