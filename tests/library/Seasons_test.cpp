// Seasons and episodes looked up by number, appended when new.
#include "library/TGX_Seasons.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct FindOrAddCase
{
    const char* name;
    QList<int> held; // the numbers already there, in order
    int wanted;
    int index;        // the index returned
    QList<int> after; // the numbers afterwards, in order
};

const FindOrAddCase kCases[] = {
    {"NoneYet", {}, 3, 0, {3}},
    {"FoundFirst", {1, 2, 3}, 1, 0, {1, 2, 3}},
    {"FoundAgainInTheMiddle", {5, 2, 9}, 2, 1, {5, 2, 9}},
    {"FirstOfTwoEqual", {4, 7, 7}, 7, 1, {4, 7, 7}},
    {"AppendedAfterOthers", {2, 1}, 3, 2, {2, 1, 3}},
    {"ZeroAndNegativeNumbers", {0}, -1, 1, {0, -1}},
};

// Fills list with the case's entries (each marked with its number), runs findOrAdd and
// checks the index, the numbers afterwards, that the entries held keep their marks and that
// a new entry holds only its number.
template <typename Entry>
void CheckCase(const FindOrAddCase& c, QList<Entry>& list, qint32 Entry::*number, QString Entry::*mark,
    const std::function<int(int)>& findOrAdd)
{
    for (int n : c.held) {
        Entry e;
        e.*number = n;
        e.*mark = QString::number(n);
        list.append(e);
    }
    EXPECT_EQ(findOrAdd(c.wanted), c.index);
    QList<int> after;
    for (const Entry& e : list) after.append(e.*number);
    EXPECT_EQ(after, c.after);
    for (int k = 0; k < c.held.size(); ++k) EXPECT_EQ(list[k].*mark, QString::number(c.held[k]));
    if (after.size() > c.held.size()) {
        EXPECT_TRUE((list.last().*mark).isEmpty());
    }
}

class SeasonsTable : public ::testing::TestWithParam<FindOrAddCase>
{
};

TEST_P(SeasonsTable, SeasonOfTitle)
{
    tTitle t;
    CheckCase(GetParam(), t.Season, &tSeason::SeaNum, &tSeason::ImgPoster, [&](int n) { return FindOrAddSeason(t, n); });
}

TEST_P(SeasonsTable, EpisodeOfSeason)
{
    tSeason s;
    CheckCase(GetParam(), s.Episodes, &tEpisode::EpiNum, &tEpisode::Name, [&](int n) { return FindOrAddEpisode(s, n); });
}

INSTANTIATE_TEST_SUITE_P(FindOrAdd, SeasonsTable, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<FindOrAddCase>& info) { return std::string(info.param.name); });

// An episode goes into the season of its number, the other seasons untouched; a new season
// starts without episodes.
TEST(Seasons, EpisodeIntoSeasonFoundAgain)
{
    tTitle t;
    const int s1 = FindOrAddSeason(t, 1);
    EXPECT_TRUE(t.Season[s1].Episodes.isEmpty());
    FindOrAddEpisode(t.Season[s1], 1);
    const int s2 = FindOrAddSeason(t, 2);
    FindOrAddEpisode(t.Season[s2], 1);
    const int again = FindOrAddSeason(t, 1);
    EXPECT_EQ(again, s1);
    EXPECT_EQ(FindOrAddEpisode(t.Season[again], 2), 1);
    ASSERT_EQ(t.Season.size(), 2);
    EXPECT_EQ(t.Season[0].Episodes.size(), 2);
    EXPECT_EQ(t.Season[1].Episodes.size(), 1);
}

} // namespace
