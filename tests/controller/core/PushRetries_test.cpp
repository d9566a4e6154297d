// The waits of the watched marks My Movies refused: doubling from the first wait up to a day,
// per id and state; a mark taken, or another state, goes at once.
#include "controller/core/QHB_PushRetries.h"

#include <gtest/gtest.h>

TEST(PushRetries, ARefusedMarkWaitsTwiceAsLongAfterEachRefusal)
{
    TPushRetries r;
    const QDateTime t0(QDate(2026, 3, 14), QTime(20, 0, 0));
    EXPECT_TRUE(r.Due("a", true, t0));
    // Refused four times in a row, each time once its wait was over: 5, 10, 20, 40 minutes.
    QDateTime now = t0;
    for (const int minutes : {5, 10, 20, 40}) {
        r.Refused("a", true, now, 300);
        EXPECT_FALSE(r.Due("A", true, now.addSecs(minutes * 60 - 1))) << minutes; // ids without regard to case
        EXPECT_TRUE(r.Due("a", true, now.addSecs(minutes * 60))) << minutes;
        EXPECT_EQ(r.Waiting(now), 1);
        now = now.addSecs(minutes * 60);
    }
    EXPECT_EQ(r.Waiting(now), 0);
    // Another state is asked at once, and starts its own waits.
    EXPECT_TRUE(r.Due("a", false, t0));
    r.Refused("a", false, now, 300);
    EXPECT_TRUE(r.Due("a", false, now.addSecs(300)));
    // Other ids are not held; a mark taken is asked at once next time.
    EXPECT_TRUE(r.Due("b", true, now));
    r.Taken("a");
    EXPECT_TRUE(r.Due("a", false, now));
    EXPECT_EQ(r.Waiting(now), 0);
}

TEST(PushRetries, TheWaitIsAtMostADayAlsoWhenTheClockGoesBack)
{
    TPushRetries r;
    QDateTime now(QDate(2026, 3, 14), QTime(20, 0, 0));
    for (int i = 0; i < 40; ++i) r.Refused("a", true, now, 300);
    EXPECT_FALSE(r.Due("a", true, now.addSecs(TPushRetries::kLongestWaitSecs - 1)));
    EXPECT_TRUE(r.Due("a", true, now.addSecs(TPushRetries::kLongestWaitSecs)));
    // The clock set back by a week: the mark waits no longer than a day from the new time.
    EXPECT_TRUE(r.Due("a", true, now.addDays(-7)));
    r.Clear();
    EXPECT_TRUE(r.Due("a", true, now));
}
