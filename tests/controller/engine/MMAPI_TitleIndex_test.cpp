// Finding the controller's titles by id through the index: exact and case-blind look-ups,
// titles appended through the index, and a library changed behind its back.
#include "controller/engine/MMAPI_TitleIDList.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/GlobalsReset.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

tTitle T(const QString& id)
{
    tTitle t;
    t.ID = id;
    return t;
}

void Library(const QStringList& ids)
{
    TGXME.MovieDB.Title.clear();
    for (const QString& id : ids) TGXME.MovieDB.Title.append(T(id));
}

struct tCase
{
    const char* Id;
    bool IgnoreCase;
    int Expected;
};

void Expect(std::initializer_list<tCase> cases, const char* where)
{
    for (const tCase& c : cases)
        EXPECT_EQ(FindTitleByID(QString::fromLatin1(c.Id), c.IgnoreCase), c.Expected) << where << ": " << c.Id << (c.IgnoreCase ? " (any case)" : "");
}

class TitleIndex : public ::testing::Test
{
protected:
    void SetUp() override { ResetRegisteredGlobals(); }
    void TearDown() override { ResetRegisteredGlobals(); }
};

} // namespace

TEST_F(TitleIndex, FindsTheFirstTitleOfAnId)
{
    Library({"AbC", "def", "ABC"});
    Expect({{"abc", true, 0}, {"ABC", false, 2}, {"AbC", false, 0}, {"abc", false, -1}, {"DEF", true, 1}, {"xyz", true, -1}, {"", true, -1}}, "as loaded");
    EXPECT_EQ(AppendTitle(T(QStringLiteral("New"))), 3);
    EXPECT_EQ(AppendTitle(T(QStringLiteral("nEw"))), 4);
    Expect({{"new", true, 3}, {"nEw", false, 4}, {"abc", true, 0}}, "appended");
    EXPECT_EQ(TGXME.MovieDB.Title.size(), 5);
}

TEST_F(TitleIndex, ALibraryChangedBehindItsBackIsIndexedAgain)
{
    Library({"a", "b", "c", "d"});
    Expect({{"c", false, 2}}, "first");
    // Removed, sorted, appended to, replaced, emptied: each look-up sees the library as it is.
    TGXME.MovieDB.Title.removeAt(0);
    Expect({{"c", false, 1}, {"a", true, -1}}, "removed");
    std::reverse(TGXME.MovieDB.Title.begin(), TGXME.MovieDB.Title.end());
    Expect({{"d", false, 0}, {"c", false, 1}, {"b", false, 2}}, "reversed");
    TGXME.MovieDB.Title.append(T(QStringLiteral("e")));
    Expect({{"e", false, 3}}, "appended outside");
    EXPECT_EQ(AppendTitle(T(QStringLiteral("f"))), 4);
    Expect({{"f", false, 4}, {"e", false, 3}}, "appended through the index");
    TGXME.MovieDB.Title = QList<tTitle>{T(QStringLiteral("p")), T(QStringLiteral("q")), T(QStringLiteral("r")), T(QStringLiteral("s")), T(QStringLiteral("t"))};
    Expect({{"q", false, 1}, {"d", true, -1}}, "replaced by as many");
    TGXME.MovieDB.Title.clear();
    Expect({{"q", true, -1}}, "emptied");
    EXPECT_EQ(AppendTitle(T(QStringLiteral("q"))), 0);
    InvalidateTitleIndex();
    Expect({{"Q", true, 0}}, "after invalidation");
}

// The library's ids not seen yet in a run: what a list step reports leaves them once, at the end
// of the step, exactly as it would have left them one by one.
TEST(TitleIDList, IdsSeenLeaveTheListAtTheEndOfTheStep)
{
    ResetRegisteredGlobals();
    const QStringList library{"a", "B", "b", "c", "A", "d", "D", "e"};
    // Without a scope: at once; exact ids leave wherever they are, a series id (letter case
    // ignored) only the first entry it matches.
    TGXME.TitleIDList = library;
    TitleIDSeen(QStringLiteral("a"));
    TitleIDSeen(QStringLiteral("d"), true);
    EXPECT_EQ(TGXME.TitleIDList, (QStringList{"B", "b", "c", "A", "D", "e"}));
    // With one: the same list, once the step is over.
    TGXME.TitleIDList = library;
    {
        tTitleIDsSeen seen;
        TitleIDSeen(QStringLiteral("a"));
        TitleIDSeen(QStringLiteral("d"), true);
        EXPECT_EQ(TGXME.TitleIDList, library); // not yet
    }
    EXPECT_EQ(TGXME.TitleIDList, (QStringList{"B", "b", "c", "A", "D", "e"}));
    // Reported twice without regard to case: the first two entries that match; ids the library
    // does not hold change nothing; Flush in the middle of a step.
    TGXME.TitleIDList = library;
    {
        tTitleIDsSeen seen;
        TitleIDSeen(QStringLiteral("b"), true);
        TitleIDSeen(QStringLiteral("B"), true);
        TitleIDSeen(QStringLiteral("zz"));
        seen.Flush();
        EXPECT_EQ(TGXME.TitleIDList, (QStringList{"a", "c", "A", "d", "D", "e"}));
        TitleIDSeen(QStringLiteral("e"));
    }
    EXPECT_EQ(TGXME.TitleIDList, (QStringList{"a", "c", "A", "d", "D"}));
}
