// The cursor rules of the sort, media-type, check-list, advanced-filter and search overlays:
// tables of keys with the cursor and action they must give, the check-list layouts for every
// remainder of the entry count, and a walk of every list length against the movement rules
// stated by columns and rows.
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"

#include <gtest/gtest.h>

namespace {

using K = tOverlayKey;
using A = tOverlayAction;

const char* KeyName(K k)
{
    switch (k) {
    case K::Up: return "Up";
    case K::Down: return "Down";
    case K::Left: return "Left";
    case K::Right: return "Right";
    case K::Enter: return "Enter";
    case K::Back: return "Back";
    case K::None: break;
    }
    return "None";
}

// ---- sort ----------------------------------------------------------------------------------

struct SortCase
{
    int index, method;
    K key;
    int to;
    A action;
};

TEST(SortOverlayKey, Table)
{
    const SortCase cases[] = {
        {0, 0, K::Left, 0, A::None},    // the first arrow has nothing on its left
        {1, 0, K::Left, 0, A::Repaint}, // descending to ascending of the same line
        {2, 0, K::Left, 1, A::Repaint}, // ascending to descending of the line above
        {13, 0, K::Right, 13, A::None}, // the last arrow has nothing on its right
        {12, 0, K::Right, 13, A::Repaint},
        {1, 0, K::Right, 2, A::Repaint}, // descending to the next line's ascending
        {14, 0, K::Right, 14, A::None},  // Cancel takes no Right
        {14, 0, K::Left, 14, A::None},   // nor Left
        {0, 0, K::Up, 0, A::None},
        {1, 0, K::Up, 1, A::None},
        {5, 0, K::Up, 3, A::Repaint},
        {14, 0, K::Up, 12, A::Repaint},   // Cancel back to the ascending column
        {15, 0, K::Up, 13, A::Repaint},   // and to the descending column
        {12, 0, K::Down, 14, A::Repaint}, // the last line reaches Cancel
        {13, 0, K::Down, 15, A::Repaint},
        {14, 0, K::Down, 14, A::None},
        {15, 0, K::Down, 15, A::None},
        {0, 0, K::Down, 2, A::Repaint},
        {5, 0, K::Enter, 5, A::Apply},  // runtime descending, another order in force
        {5, 5, K::Enter, 5, A::Cancel}, // the order in force: closes without a rebuild
        {14, 3, K::Enter, 14, A::Cancel},
        {15, 3, K::Enter, 15, A::Cancel},
        {7, 3, K::Back, 7, A::Close},
    };
    for (const SortCase& c : cases) {
        const tSortStep s = SortOverlayKey(c.index, c.method, c.key);
        EXPECT_EQ(s.Index, c.to) << c.index << " " << KeyName(c.key);
        EXPECT_EQ(s.Action, c.action) << c.index << " " << KeyName(c.key);
    }
}

// ---- media types ---------------------------------------------------------------------------

TEST(MediaTypeOverlayKey, Table)
{
    struct Case
    {
        int index;
        K key;
        int to;
        A action;
    };
    const Case cases[] = {
        {0, K::Up, 0, A::None},
        {1, K::Up, 0, A::Repaint},
        {6, K::Down, 7, A::Repaint},
        {7, K::Down, 7, A::None},
        {3, K::Left, 3, A::None},
        {3, K::Right, 3, A::None},
        {3, K::Enter, 3, A::Apply},
        {7, K::Enter, 7, A::Apply}, // Cancel still takes the type's default sort and rebuilds
        {3, K::Back, 3, A::Close},
    };
    for (const Case& c : cases) {
        const tMediaTypeStep s = MediaTypeOverlayKey(c.index, c.key);
        EXPECT_EQ(s.Index, c.to) << c.index << " " << KeyName(c.key);
        EXPECT_EQ(s.Action, c.action) << c.index << " " << KeyName(c.key);
    }
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(MediaTypeOfIndex(i, mtTV), i);
    EXPECT_EQ(MediaTypeOfIndex(7, mtTV), mtTV);
}

// ---- check-list layouts --------------------------------------------------------------------

TEST(CheckListLayout, EveryRemainder)
{
    struct Case
    {
        int n, columns;
        QList<int> lengths;
    };
    const Case cases[] = {
        {0, 3, {0, 0, 0}},
        {1, 3, {1, 0, 0}},
        {2, 3, {1, 1, 0}},
        {3, 3, {1, 1, 1}},
        {4, 3, {2, 1, 1}},
        {5, 3, {2, 2, 1}},
        {6, 3, {2, 2, 2}},
        {7, 3, {3, 2, 2}},
        {8, 3, {3, 3, 2}},
        {300, 3, {100, 100, 100}},
        {301, 3, {101, 100, 100}},
        {0, 4, {0, 0, 0, 0}},
        {1, 4, {1, 0, 0, 0}},
        {2, 4, {1, 1, 0, 0}},
        {3, 4, {1, 1, 1, 0}},
        {4, 4, {1, 1, 1, 1}},
        {5, 4, {2, 1, 1, 1}},
        {8, 4, {2, 2, 2, 2}},
        {9, 4, {3, 2, 2, 2}},
        {10, 4, {3, 3, 2, 2}},
        {11, 4, {3, 3, 3, 2}},
        {300, 4, {75, 75, 75, 75}},
    };
    for (const Case& c : cases) {
        const tCheckListLayout l = CheckListLayout(c.n, c.columns);
        EXPECT_EQ(l.Length, c.lengths) << c.n << " in " << c.columns;
        int sum = 0;
        for (int col = 0; col < c.columns; ++col) {
            EXPECT_EQ(l.First[col], sum);
            sum += l.Length[col];
        }
        EXPECT_EQ(sum, c.n);
        for (int k = 0; k < c.n; ++k) {
            const int col = l.ColumnOf(k);
            EXPECT_GE(k, l.First[col]);
            EXPECT_LT(l.RowOf(k), l.Length[col]);
        }
    }
}

TEST(CheckListButton, ValuesAndWords)
{
    const int n = 7;
    EXPECT_EQ(CheckListButton(n, 6), tCheckButton::None);
    const tCheckButton order[] = {tCheckButton::MatchAny, tCheckButton::MatchAll, tCheckButton::Clear};
    for (int v = 0; v < 9; ++v) {
        EXPECT_EQ(CheckListButton(n, n + v), order[v % 3]) << v;
        EXPECT_EQ(CheckListButtonGroup(n, n + v), v / 3) << v;
    }
    EXPECT_EQ(CheckListButton(n, n + 9), tCheckButton::None);
    EXPECT_EQ(CheckListButtonGroup(n, 3), -1);
    // Beyond 255: no byte limit.
    EXPECT_EQ(CheckListButton(300, 304), tCheckButton::MatchAll);
    EXPECT_EQ(CheckListFilterWord(tCheckButton::MatchAny), "ShowAnyOf");
    EXPECT_EQ(CheckListFilterWord(tCheckButton::MatchAll), "ShowOnly");
    EXPECT_EQ(CheckListFilterWord(tCheckButton::Clear), "ShowAll");
    EXPECT_EQ(CheckListStart(7, true, 3), 12);
    EXPECT_EQ(CheckListStart(7, false, 3), 3);
}

// ---- check-list moves ------------------------------------------------------------------------

struct MoveCase
{
    int n, columns, index;
    K key;
    int to;
};

TEST(CheckListMove, EdgeCases)
{
    const MoveCase cases[] = {
        // seven genres: columns 3 / 2 / 2
        {7, 3, 2, K::Right, 4}, // the bottom of the longer first column to the bottom of the second
        {7, 3, 5, K::Left, 3},
        {7, 3, 4, K::Down, 10}, // bottom of the second column to match any of group 1
        {7, 3, 10, K::Up, 4},
        {7, 3, 2, K::Down, 7},  // bottom of the first column to match any of group 0
        {7, 3, 6, K::Down, 13}, // the last entry to group 2
        {7, 3, 13, K::Up, 6},
        {7, 3, 14, K::Up, 6}, // match all of group 2 as well
        {7, 3, 7, K::Right, 8},
        {7, 3, 8, K::Left, 7},
        {7, 3, 8, K::Right, 8}, // match all takes no Right
        {7, 3, 7, K::Left, 7},  // match any takes no Left
        {7, 3, 9, K::Left, 9},  // clear takes neither
        {7, 3, 9, K::Right, 9},
        {7, 3, 7, K::Down, 8}, // match any, match all, clear
        {7, 3, 8, K::Down, 9},
        {7, 3, 9, K::Down, 9},
        {7, 3, 9, K::Up, 8},
        {7, 3, 15, K::Up, 14},
        {7, 3, 0, K::Up, 0},
        {7, 3, 3, K::Up, 2},    // the top of a column to the bottom of the one before
        {7, 3, 5, K::Right, 5}, // nothing right of the last column
        {7, 3, 0, K::Left, 0},
        // eight genres: 3 / 3 / 2
        {8, 3, 5, K::Right, 7},
        {8, 3, 4, K::Right, 7},
        {8, 3, 5, K::Down, 11},
        {8, 3, 11, K::Up, 5},
        // eight categories: 2 / 2 / 2 / 2
        {8, 4, 3, K::Down, 11},
        {8, 4, 11, K::Up, 3},
        {8, 4, 5, K::Down, 14},
        {8, 4, 7, K::Down, 14},
        {8, 4, 14, K::Up, 7},
        {8, 4, 6, K::Left, 4},
        {8, 4, 7, K::Right, 7},
        // nine categories: 3 / 2 / 2 / 2
        {9, 4, 2, K::Right, 4},
        {9, 4, 4, K::Down, 12},
        {9, 4, 8, K::Left, 6},
        // 300 genres: buttons above 255 still work
        {300, 3, 99, K::Down, 300},
        {300, 3, 300, K::Right, 301},
        {300, 3, 301, K::Down, 302},
        {300, 3, 305, K::Up, 304},
        {300, 3, 304, K::Up, 199},
        {300, 3, 299, K::Down, 306},
        // one entry
        {1, 3, 0, K::Down, 1},
        {1, 3, 1, K::Up, 0},
        {1, 4, 0, K::Right, 0},
        {1, 4, 0, K::Left, 0},
    };
    for (const MoveCase& c : cases)
        EXPECT_EQ(CheckListMove(c.n, c.columns, c.index, c.key), c.to)
            << c.n << " in " << c.columns << ": " << c.index << " " << KeyName(c.key);
}

// The movement rules stated by columns and rows: Down runs down the list and from a column's
// bottom to match any of its group; Up back; Left and Right keep the row, a longer column's
// bottom going to the bottom of a shorter one; the buttons move within their group.
int ByColumns(const tCheckListLayout& l, int i, K key)
{
    const int n = l.N;
    auto bottom = [&](int col) { return l.First[col] + l.Length[col] - 1; };
    auto groupOf = [&](int col) { return col >= 2 ? 2 : col; };
    if (i < n) {
        const int col = l.ColumnOf(i), row = l.RowOf(i);
        switch (key) {
        case K::Down: return i == bottom(col) ? n + 3 * groupOf(col) : i + 1;
        case K::Up: return i > 0 ? i - 1 : i;
        case K::Left: return col > 0 ? l.First[col - 1] + row : i;
        case K::Right:
            if (col + 1 >= l.Columns || l.Length[col + 1] == 0)
                return i;
            return l.First[col + 1] + std::min(row, l.Length[col + 1] - 1);
        default: return i;
        }
    }
    const tCheckButton b = CheckListButton(n, i);
    const int g = CheckListButtonGroup(n, i);
    switch (key) {
    case K::Down: return b == tCheckButton::Clear ? i : i + 1;
    case K::Up:
        if (b == tCheckButton::Clear)
            return i - 1;
        return g == 2 ? n - 1 : bottom(g);
    case K::Left: return b == tCheckButton::MatchAll ? i - 1 : i;
    case K::Right: return b == tCheckButton::MatchAny ? i + 1 : i;
    default: return i;
    }
}

TEST(CheckListMove, AgreesWithTheColumnRulesForEveryLength)
{
    for (int columns : {3, 4}) {
        for (int n = 1; n <= 60; ++n) {
            const tCheckListLayout l = CheckListLayout(n, columns);
            QList<int> reachable;
            for (int i = 0; i < n; ++i)
                reachable.append(i);
            // A button group is reached only from a column of the group that has entries.
            for (int g = 0; g < 3; ++g) {
                bool any = false;
                for (int col = 0; col < columns; ++col)
                    any = any || ((col >= 2 ? 2 : col) == g && l.Length[col] > 0);
                if (any)
                    for (int b = 0; b < 3; ++b)
                        reachable.append(n + 3 * g + b);
            }
            for (int i : reachable)
                for (K key : {K::Up, K::Down, K::Left, K::Right})
                    ASSERT_EQ(CheckListMove(n, columns, i, key), ByColumns(l, i, key))
                        << n << " in " << columns << ": " << i << " " << KeyName(key);
        }
    }
}

// ---- advanced filter ----------------------------------------------------------------------

constexpr int kYear = 2026;

struct AdvCase
{
    const char* what;
    tAdvFilterCursor from;
    tAdvFilterValues values;
    K key;
    tAdvFilterCursor to;
    tAdvFilterValues expect;
    A action;
};

tAdvFilterValues V(std::function<void(tAdvFilterValues&)> f)
{
    tAdvFilterValues v = AdvFilterDefaults(kYear);
    f(v);
    return v;
}

TEST(AdvFilterKey, LinesAndEditors)
{
    const tAdvFilterValues d = AdvFilterDefaults(kYear);
    auto at = [](int index, int col = 0, tRowTypes row = RowAdvFilter) { return tAdvFilterCursor{row, index, col}; };
    const AdvCase cases[] = {
        {"up stops at 1", at(1), d, K::Up, at(1), d, A::Repaint},
        {"down stops at 10", at(10), d, K::Down, at(10), d, A::Repaint},
        {"down", at(3), d, K::Down, at(4), d, A::Repaint},
        {"disc left wraps", at(1), d, K::Left, at(1), V([](auto& v) { v.DiscTypes = 4; }), A::Repaint},
        {"disc right wraps", at(1), V([](auto& v) { v.DiscTypes = 4; }), K::Right, at(1), d, A::Repaint},
        {"disc enter", at(1), V([](auto& v) { v.DiscTypes = 1; }), K::Enter, at(1), V([](auto& v) { v.DiscTypes = 2; }), A::Repaint},
        {"format left wraps", at(2), d, K::Left, at(2), V([](auto& v) { v.Formats = 8; }), A::Repaint},
        {"format enter wraps", at(2), V([](auto& v) { v.Formats = 8; }), K::Enter, at(2), d, A::Repaint},
        {"audio left wraps", at(3), d, K::Left, at(3), V([](auto& v) { v.Audio = 16; }), A::Repaint},
        {"audio right wraps", at(3), V([](auto& v) { v.Audio = 16; }), K::Right, at(3), d, A::Repaint},
        {"min rating left wraps to 8, max follows", at(4), d, K::Left, at(4), V([](auto& v) { v.MinRating = 8; }), A::Repaint},
        {"min rating above max drags it", at(4), V([](auto& v) { v.MinRating = 5; v.MaxRating = 5; }), K::Right, at(4),
            V([](auto& v) { v.MinRating = 6; v.MaxRating = 6; }), A::Repaint},
        {"min rating right wraps to 1", at(4), V([](auto& v) { v.MinRating = 8; }), K::Right, at(4), d, A::Repaint},
        {"max rating enter counts down", at(5), d, K::Enter, at(5), V([](auto& v) { v.MaxRating = 7; }), A::Repaint},
        {"max rating enter wraps 1 to 8", at(5), V([](auto& v) { v.MaxRating = 1; }), K::Enter, at(5), d, A::Repaint},
        {"max rating below min drags it", at(5), V([](auto& v) { v.MinRating = 4; v.MaxRating = 4; }), K::Left, at(5),
            V([](auto& v) { v.MinRating = 3; v.MaxRating = 3; }), A::Repaint},
        {"max rating right wraps to 1, min follows", at(5), V([](auto& v) { v.MinRating = 3; }), K::Right, at(5),
            V([](auto& v) { v.MinRating = 1; v.MaxRating = 1; }), A::Repaint},
        {"unrated toggles", at(6), d, K::Left, at(6), V([](auto& v) { v.ShowUnrated = false; }), A::Repaint},
        {"unrated enter", at(6), V([](auto& v) { v.ShowUnrated = false; }), K::Enter, at(6), d, A::Repaint},
        {"stars half", at(7, 0), d, K::Right, at(7, 1), d, A::Repaint},
        {"stars half back", at(7, 1), d, K::Left, at(7, 0), d, A::Repaint},
        {"years half", at(8, 1), d, K::Right, at(8, 0), d, A::Repaint},
        {"edit min stars", at(7, 0), d, K::Enter, at(7, 0, RowAdvFilterMinStars), d, A::Repaint},
        {"edit max stars", at(7, 1), d, K::Enter, at(7, 1, RowAdvFilterMaxStars), d, A::Repaint},
        {"edit min year", at(8, 0), d, K::Enter, at(8, 0, RowAdvFilterMinYear), d, A::Repaint},
        {"edit max year", at(8, 1), d, K::Enter, at(8, 1, RowAdvFilterMaxYear), d, A::Repaint},
        {"apply", at(9), d, K::Enter, at(9), d, A::Apply},
        {"apply takes no left", at(9), d, K::Left, at(9), d, A::Repaint},
        {"cancel", at(10), d, K::Enter, at(10), d, A::Close},
        {"back", at(4), V([](auto& v) { v.MinRating = 3; }), K::Back, at(4), V([](auto& v) { v.MinRating = 3; }), A::Close},
        // range-end editors
        {"min stars 0 wraps to 10, max follows", at(7, 0, RowAdvFilterMinStars), V([](auto& v) { v.MaxStars = 0; }), K::Left,
            at(7, 0, RowAdvFilterMinStars), V([](auto& v) { v.MinStars = 10; v.MaxStars = 10; }), A::Repaint},
        {"min stars 10 wraps to 0", at(7, 0, RowAdvFilterMinStars), V([](auto& v) { v.MinStars = 10; }), K::Right,
            at(7, 0, RowAdvFilterMinStars), d, A::Repaint},
        {"min stars right drags max", at(7, 0, RowAdvFilterMinStars), V([](auto& v) { v.MinStars = 4; v.MaxStars = 4; }), K::Right,
            at(7, 0, RowAdvFilterMinStars), V([](auto& v) { v.MinStars = 5; v.MaxStars = 5; }), A::Repaint},
        {"max stars stops at 0", at(7, 1, RowAdvFilterMaxStars), V([](auto& v) { v.MaxStars = 0; }), K::Left,
            at(7, 1, RowAdvFilterMaxStars), V([](auto& v) { v.MaxStars = 0; }), A::Repaint},
        {"max stars stops at 10", at(7, 1, RowAdvFilterMaxStars), d, K::Right, at(7, 1, RowAdvFilterMaxStars), d, A::Repaint},
        {"max stars left drags min", at(7, 1, RowAdvFilterMaxStars), V([](auto& v) { v.MinStars = 6; v.MaxStars = 6; }), K::Left,
            at(7, 1, RowAdvFilterMaxStars), V([](auto& v) { v.MinStars = 5; v.MaxStars = 5; }), A::Repaint},
        {"min year stops at 1888", at(8, 0, RowAdvFilterMinYear), d, K::Left, at(8, 0, RowAdvFilterMinYear), d, A::Repaint},
        {"min year wraps to 1888", at(8, 0, RowAdvFilterMinYear), V([](auto& v) { v.MinYear = kYear + 1; }), K::Right,
            at(8, 0, RowAdvFilterMinYear), d, A::Repaint},
        {"min year right drags max", at(8, 0, RowAdvFilterMinYear), V([](auto& v) { v.MinYear = 2010; v.MaxYear = 2010; }), K::Right,
            at(8, 0, RowAdvFilterMinYear), V([](auto& v) { v.MinYear = 2011; v.MaxYear = 2011; }), A::Repaint},
        {"max year stays at the top", at(8, 1, RowAdvFilterMaxYear), d, K::Right, at(8, 1, RowAdvFilterMaxYear), d, A::Repaint},
        {"max year wraps from 1888 to the top", at(8, 1, RowAdvFilterMaxYear), V([](auto& v) { v.MaxYear = 1888; }), K::Left,
            at(8, 1, RowAdvFilterMaxYear), d, A::Repaint},
        {"max year left drags min", at(8, 1, RowAdvFilterMaxYear), V([](auto& v) { v.MinYear = 2000; v.MaxYear = 2000; }), K::Left,
            at(8, 1, RowAdvFilterMaxYear), V([](auto& v) { v.MinYear = 1999; v.MaxYear = 1999; }), A::Repaint},
        {"editor up", at(8, 1, RowAdvFilterMaxYear), d, K::Up, at(7, 1), d, A::Repaint},
        {"editor down", at(7, 0, RowAdvFilterMinStars), d, K::Down, at(8, 0), d, A::Repaint},
        {"editor enter", at(7, 0, RowAdvFilterMinStars), d, K::Enter, at(7, 0), d, A::Repaint},
        {"editor back", at(8, 0, RowAdvFilterMinYear), d, K::Back, at(8, 0), d, A::Repaint},
    };
    for (const AdvCase& c : cases) {
        tAdvFilterCursor cur = c.from;
        tAdvFilterValues v = c.values;
        EXPECT_EQ(AdvFilterKey(cur, v, c.key, kYear), c.action) << c.what;
        EXPECT_EQ(cur, c.to) << c.what;
        EXPECT_EQ(v, c.expect) << c.what;
    }
}

TEST(AdvFilterKey, MaxRatingEnterCountsDownThroughEveryValue)
{
    tAdvFilterValues v = AdvFilterDefaults(kYear);
    tAdvFilterCursor c{RowAdvFilter, 5, 0};
    QList<int> seen;
    for (int i = 0; i < 9; ++i) {
        AdvFilterKey(c, v, K::Enter, kYear);
        seen.append(v.MaxRating);
    }
    EXPECT_EQ(seen, QList<int>({7, 6, 5, 4, 3, 2, 1, 8, 7}));
}

TEST(AdvFilterKey, RangeEndClicks)
{
    tAdvFilterValues v = AdvFilterDefaults(kYear);
    v.MaxStars = 3;
    v.MinStars = 3;
    AdvFilterMinStarsStep(v);
    EXPECT_EQ(v.MinStars, 4);
    EXPECT_EQ(v.MaxStars, 4);
    v.MinStars = 10;
    AdvFilterMinStarsStep(v);
    EXPECT_EQ(v.MinStars, 0);
    v.MaxStars = 0;
    AdvFilterMaxStarsStep(v);
    EXPECT_EQ(v.MaxStars, 10);
    v.MinStars = 10;
    AdvFilterMaxStarsStep(v);
    EXPECT_EQ(v.MaxStars, 9);
    EXPECT_EQ(v.MinStars, 9);
    v = AdvFilterDefaults(kYear);
    AdvFilterMinYearStep(v, kYear);
    EXPECT_EQ(v.MinYear, 1889);
    v.MinYear = kYear + 1;
    AdvFilterMinYearStep(v, kYear);
    EXPECT_EQ(v.MinYear, 1888);
    v.MaxYear = 1888;
    AdvFilterMaxYearStep(v, kYear);
    EXPECT_EQ(v.MaxYear, kYear + 1);
    v.MinYear = 2000;
    v.MaxYear = 2000;
    AdvFilterMaxYearStep(v, kYear);
    EXPECT_EQ(v.MaxYear, 1999);
    EXPECT_EQ(v.MinYear, 1999);
}

// ---- search ---------------------------------------------------------------------------------

TEST(SearchOverlayKey, Table)
{
    struct Case
    {
        int index;
        K key;
        int to;
        A action;
    };
    const Case cases[] = {
        {0, K::Left, 0, A::Repaint},
        {2, K::Left, 2, A::Repaint},
        {3, K::Left, 0, A::Repaint},
        {5, K::Left, 2, A::Repaint},
        {6, K::Left, 4, A::Repaint},
        {7, K::Left, 5, A::Repaint},
        {0, K::Right, 3, A::Repaint},
        {2, K::Right, 5, A::Repaint},
        {3, K::Right, 7, A::Repaint},
        {4, K::Right, 7, A::Repaint}, // writers to browse, not to exit
        {5, K::Right, 7, A::Repaint},
        {6, K::Right, 6, A::Repaint},
        {7, K::Right, 7, A::Repaint},
        {0, K::Up, 0, A::Repaint},
        {6, K::Up, 5, A::Repaint},
        {7, K::Down, 7, A::Repaint},
        {5, K::Down, 6, A::Repaint},
        {0, K::Enter, 0, A::Edit},
        {5, K::Enter, 5, A::Edit},
        {6, K::Enter, 6, A::Clear},
        {7, K::Enter, 7, A::Apply},
        {3, K::Back, 3, A::Cancel},
    };
    for (const Case& c : cases) {
        const tSearchStep s = SearchOverlayKey(c.index, c.key);
        EXPECT_EQ(s.Index, c.to) << c.index << " " << KeyName(c.key);
        EXPECT_EQ(s.Action, c.action) << c.index << " " << KeyName(c.key);
    }
}

TEST(OverlayKeyFromName, Names)
{
    EXPECT_EQ(OverlayKeyFromName("EnterOK"), K::Enter);
    EXPECT_EQ(OverlayKeyFromName("Back"), K::Back);
    EXPECT_EQ(OverlayKeyFromName("Left"), K::Left);
    EXPECT_EQ(OverlayKeyFromName("Play"), K::None);
}

// ---- shown names and texts -----------------------------------------------------------------

TEST(AdvFilterNames, PositionsAndFormats)
{
    const QStringList audio = {"", "Dolby Digital", "Dolby Digital Surround EX", "Dolby Digital Plus", "Dolby TrueHD",
        "Dolby Atmos", "Dolby Surround", "DTS", "DTS-ES Discrete", "DTS-HD Master", "DTS-HD High Res.", "DTS:X",
        "DTS Headphone:X", "Auro", "MPEG Audio", "PCM (Uncompressed)", "Other"};
    for (int i = 0; i < audio.size(); ++i)
        EXPECT_EQ(AdvFilterAudioName(i), audio[i]) << i;
    EXPECT_EQ(AdvFilterAudioName(17), "");
    EXPECT_EQ(AdvFilterAudioName(-1), "");
    const QStringList discs = {"", "4K Ultra HD", "Blu-ray", "HD DVD", "DVD"};
    for (int i = 0; i < discs.size(); ++i)
        EXPECT_EQ(AdvFilterDiscTypeName(i), discs[i]) << i;
    EXPECT_EQ(AdvFilterFormatName(6), "1080p");
    EXPECT_EQ(AdvFilterFormatName(9), "");
    EXPECT_EQ(FormatWithText("Show %s Only", "DVD"), "Show DVD Only");
    EXPECT_EQ(FormatWithText("Nur %s", "100%s"), "Nur 100%s");
    EXPECT_EQ(FormatWithText("No argument", "DVD"), "No argument");
}

TEST(OverlayWidthFromText, NumbersOnly)
{
    EXPECT_EQ(OverlayWidthFromText("420", 385), 420);
    EXPECT_EQ(OverlayWidthFromText("", 385), 385);
    EXPECT_EQ(OverlayWidthFromText("4x", 385), 385);
    EXPECT_EQ(OverlayWidthFromText("0", 385), 385);
    EXPECT_EQ(OverlayWidthFromText("99999", 385), 385);
}

} // namespace
