// The room for uploads in flight: a share per address (more for an upload larger than it), and
// part of the whole kept for known peers.
#include "controller/server/QHB_UploadBudget.h"

#include <gtest/gtest.h>

TEST(UploadBudget, SharesPerAddressAndRoomKeptForKnownPeers)
{
    using T = TUploadBudget::tTake;
    TUploadBudget budget(30, 10, 10);
    EXPECT_EQ(budget.Take("a", false, 10), T::Ok);
    EXPECT_EQ(budget.Take("a", false, 1), T::PeerFull);
    EXPECT_EQ(budget.Take("a", false, 5, 15), T::Ok);  // one upload larger than the share of an address
    EXPECT_EQ(budget.Take("b", false, 6), T::AllFull); // 15 + 6 of 30, 10 kept for known peers
    EXPECT_EQ(budget.Take("c", true, 10), T::Ok);      // a known peer takes the kept room
    EXPECT_EQ(budget.Take("d", true, 6), T::AllFull);
    EXPECT_EQ(budget.InFlight(), 25);
    budget.Give("a", 15);
    EXPECT_EQ(budget.Take("b", false, 5), T::Ok);
    EXPECT_EQ(budget.InFlight(), 15);
    {
        TUploadShare share(budget, "e", false, 10);
        EXPECT_TRUE(share.Take(4));
        EXPECT_FALSE(share.Take(7)); // 11 from one address
        EXPECT_EQ(share.RefusalText(), "too many uploads from this address");
        EXPECT_EQ(budget.InFlight(), 19);
    }
    EXPECT_EQ(budget.InFlight(), 15); // given back when the upload is done with
}
