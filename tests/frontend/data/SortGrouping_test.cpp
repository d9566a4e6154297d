#include <gtest/gtest.h>
#include "library/TGX_SortGrouping.h"

#include <QString>
#include <random>
#include <string>
#include <vector>

namespace {

// The marker passes exactly as described: every outside title becomes the marker; a group
// title met after the front is inserted at the marker; repeat until a pass moves nothing.
std::vector<int> LiteralMarkerPasses(const std::vector<char>& inGroup)
{
    std::vector<int> list(inGroup.size());
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int>(i);
    bool moved = true;
    while (moved) {
        moved = false;
        bool front = true;
        size_t marker = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!inGroup[list[i]]) {
                front = false;
                marker = i;
            } else if (!front) {
                const int t = list[i];
                list.erase(list.begin() + i);
                list.insert(list.begin() + marker, t);
                moved = true;
            }
        }
    }
    return list;
}

// "GOGG" -> group flags; letters name the titles in the expected result.
std::vector<char> Flags(const std::string& pattern)
{
    std::vector<char> f;
    for (char c : pattern) f.push_back(c == 'G');
    return f;
}

std::string Names(const std::string& names, const std::vector<int>& order)
{
    std::string s;
    for (int i : order) s += names[i];
    return s;
}

} // namespace

TEST(SortGrouping, PinnedOrders)
{
    // names give each title a letter; capitals are group titles.
    struct Case
    {
        const char* pattern;
        const char* names;
        const char* expected;
    } cases[] = {
        {"", "", ""},
        {"OOO", "abc", "abc"},
        {"GGG", "ABC", "ABC"},
        {"OG", "aB", "Ba"},
        // a run of two behind two outside titles jumps twice: reversed twice, original order
        {"OOGG", "abCD", "CDab"},
        // a run of two behind one outside title jumps once: reversed
        {"OGG", "aBC", "CBa"},
        // leading group titles stay; each run keeps or flips by the parity of the outside
        // titles in front of it
        {"GOGGOOG", "AbCDefG", "ADCGbef"},
        {"OGOGOG", "aBcDeF", "BDFace"},
        {"OOOGGG", "abcDEF", "FEDabc"},
    };
    for (const auto& c : cases) {
        const auto flags = Flags(c.pattern);
        EXPECT_EQ(Names(c.names, GroupToFrontOrder(flags)), c.expected) << c.pattern;
        EXPECT_EQ(Names(c.names, LiteralMarkerPasses(flags)), c.expected) << c.pattern;
    }
}

TEST(SortGrouping, EqualsTheMarkerPassesOnRandomLists)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        const int n = static_cast<int>(rng() % 24);
        std::vector<char> flags(n);
        const unsigned density = rng() % 5;
        for (auto& f : flags) f = (rng() % 5) < density;
        ASSERT_EQ(GroupToFrontOrder(flags), LiteralMarkerPasses(flags)) << "round " << round;
    }
}
