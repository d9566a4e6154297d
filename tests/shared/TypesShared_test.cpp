/*
 * Checks the display texts, set membership and name tables of the shared enums, whose ordinals the
 * tests fix as plain numbers.
 */
#include "shared/TGX_Types_Shared.h"

#include <gtest/gtest.h>

TEST(TypesShared, ContainerTextsAndPlaySet)
{
    EXPECT_EQ(ContName(ctTVSeries), "TV Series");
    EXPECT_EQ(ContName(ctSeries), "TV Series");
    EXPECT_EQ(ContName(ctEpisode), "TV Episode");
    EXPECT_EQ(ContName(ctHDDVDFolder), "HD-DVD Folder");
    EXPECT_EQ(ContName(static_cast<tContainers>(200)), "Unknown");
    // Runs over all 28 values, so 0 to 2 and 21 to 27 must be outside the set.
    for (int i = 0; i < EnumCount<tContainers>(); ++i)
        EXPECT_EQ(PlayContainers.Contains(static_cast<tContainers>(i)), i >= 3 && i <= 20) << i;
}

TEST(TypesShared, EnumNameTables)
{
    EXPECT_EQ(GetEnumName(mtCols), "mtCols");
    EXPECT_EQ(GetEnumName(SortColNumDes), "SortColNumDes");
    EXPECT_EQ(GetEnumName(ctUnknown), "ctUnknown");
    EXPECT_EQ(GetEnumName(W10MTV), "W10MTV");
    // Names are found in any letter case; an unknown name gives -1.
    EXPECT_EQ(GetEnumValue<tSort>("sortaddeddes"), 11);
    EXPECT_EQ(GetEnumValue<tDiscTypes>("dt4KUltraHD"), 3);
    EXPECT_EQ(GetEnumValue<tVerboseTypes>("vtLoud"), -1);
    EXPECT_EQ(EnumCount<tContainers>(), 28);
    EXPECT_EQ(EnumCount<tSort>(), 14);
}
