// Ratings map: loading, region list, GetRating and its fall-backs, the shipped file.
#include <gtest/gtest.h>
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_TextMappers.h"
#include <QDir>
#include <QFileInfo>

namespace {
// Empties the global RatingsMap and Regions around each test. LoadRatingsMap appends to Regions,
// so entries left from an earlier test would upset the sizes and lists compared here.
class RatingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RatingsMap.clear();
        Regions.clear();
    }
    void TearDown() override
    {
        RatingsMap.clear();
        Regions.clear();
    }
    TestProgramDir dir_;
};

// Three regions, of which the first is for TV. The data includes awkward values on purpose: a
// level of 12, a Rating without a value, a tv attribute that is no Boolean, and the lowest level,
// -2.
const char* kRatings = R"(<?xml version="1.0"?>
<R>
  <Region value="United States" tv="True"><Rating value="3">TV-G</Rating><Rating value="12">far</Rating></Region>
  <Region value="United States"><Rating value="0">Unrated</Rating><Rating value="3">PG</Rating><Rating>skipped</Rating></Region>
  <Region value="Germany" tv="maybe"><Rating value="-2">none</Rating><Rating value="3">FSK 6</Rating></Region>
</R>)";
} // namespace

TEST_F(RatingsTest, LoadsEntriesAndNonTVRegions)
{
    dir_.write("Languages/Ratings.xml", kRatings);
    LoadRatingsMap(dir_.file("Languages/Ratings.xml"));
    ASSERT_EQ(RatingsMap.size(), 3);
    EXPECT_TRUE(RatingsMap[0].TV);
    EXPECT_FALSE(RatingsMap[2].TV); // "maybe" is no Boolean
    // The United States has two entries but is listed once, because its TV entry adds no region.
    EXPECT_EQ(Regions, QStringList({"United States", "Germany"}));
    EXPECT_EQ(RatingsMap[2].Rating(-2), "none");
    // Subscripts are the levels themselves. The Rating without a value attribute is passed over
    // and does not disturb its neighbours.
    EXPECT_EQ(RatingsMap[1].Ratings[3], "PG");
    EXPECT_TRUE(RatingsMap[0].Rating(12).isEmpty()); // no room for levels outside -2..9
    // Out of range, the two ways of reading differ: Rating() returns an empty text, while the
    // subscript throws.
    EXPECT_THROW(RatingsMap[0].Ratings[10], std::out_of_range);
    LoadRatingsMap(dir_.file("Languages/Ratings.xml"));
    // Two regions from each of the two loads; a caller that wants a fresh list has to clear it
    // first.
    EXPECT_EQ(Regions.size(), 4) << "regions are appended";
}

TEST_F(RatingsTest, GetRatingCases)
{
    // With nothing loaded there is no region to fall back to, and a fixed text comes back instead
    // of an exception.
    EXPECT_EQ(GetRating("Germany", 3, false), "GetRating Failure");
    dir_.write("r.xml", kRatings);
    LoadRatingsMap(dir_.file("r.xml"));
    // The level stays at 3 in four of the rows, so the text shows which entry answered: "FSK 6"
    // for Germany, "PG" for the United States and "TV-G" for its TV entry.
    const struct
    {
        const char* region;
        int id;
        bool tv;
        const char* text;
    } cases[] = {
        {"Germany", 3, false, "FSK 6"},
        {"France", 3, false, "PG"},   // missing region: United States
        {"Germany", 3, true, "TV-G"}, // TV ratings are always United States'
        {"United States", 0, false, "Unrated"},
        {"germany", 3, false, "PG"}, // region names compare exactly
    };
    for (const auto& c : cases) EXPECT_EQ(GetRating(c.region, c.id, c.tv), c.text) << c.region << c.id;
}

TEST_F(RatingsTest, FaultsGoToTheCaller)
{
    // Each kind of fault has its own exception class, so a caller can tell a missing file from
    // broken XML and from a level that is no number.
    EXPECT_THROW(LoadRatingsMap(dir_.file("missing.xml")), EFOpenError);
    dir_.write("bad.xml", "<R><Region value='x'>");
    EXPECT_THROW(LoadRatingsMap(dir_.file("bad.xml")), EXMLDocError);
    dir_.write("level.xml", "<R><Region value='x'><Rating value='high'>a</Rating></Region></R>");
    // A value that is present but not numeric throws, unlike an absent one, which just skips the
    // Rating.
    EXPECT_THROW(LoadRatingsMap(dir_.file("level.xml")), EConvertError);
    // A document nested far too deep is refused as a document fault, before it is built.
    dir_.write("deep.xml", QByteArray(100000 * 3, 'x').replace("xxx", "<a>"));
    // Uses try instead of EXPECT_THROW because the message has to be read as well.
    try {
        LoadRatingsMap(dir_.file("deep.xml"));
        ADD_FAILURE() << "a document of 100,000 levels was read";
    } catch (const EXMLDocError& e) {
        // The tags are never closed, and an unclosed document raises the same class, as bad.xml
        // shows. The message is what proves that the depth limit was the reason.
        EXPECT_TRUE(e.Message().contains("deeper than 256 levels")) << e.Message().toStdString();
    }
    // A file far larger than any ratings map is refused before it is read.
    dir_.write("huge.xml", "<R>" + QByteArray(cMaxRatingsFileBytes, ' ') + "</R>");
    // The tags add 7 bytes to the limit. The content is well-formed, so its size is the reason for
    // the refusal.
    EXPECT_THROW(LoadRatingsMap(dir_.file("huge.xml")), EReadError);
    // None of the failed loads has left entries behind.
    EXPECT_TRUE(RatingsMap.isEmpty());
}

TEST_F(RatingsTest, ShippedFileCoversEveryLevel)
{
    LoadRatingsMap(SourceTreeFile("programfiles/Languages/Ratings.xml"));
    ASSERT_GE(RatingsMap.size(), 5);
    EXPECT_TRUE(Regions.contains("United States"));
    // Each entry, TV ones included, needs a text for all twelve levels from -2 to 9, or GetRating
    // could hand out an empty one.
    for (const auto& e : RatingsMap)
        for (int level = -2; level <= 9; ++level)
            EXPECT_FALSE(e.Rating(level).isEmpty()) << e.Region.toStdString() << level;
    EXPECT_EQ(GetRating("United States", 0, false), "Unrated");
    EXPECT_EQ(GetRating("United States", 6, false), "R");
    // An unknown region gets the United States' text for the same level.
    EXPECT_EQ(GetRating("Nowhere", 6, false), "R");
}
