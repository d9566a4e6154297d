// Artwork listings asked about by the parsers and the import: compared in lower case with
// either separator, each listing lower-cased once while it stays the same list.
#include "library/MyMoviesXML_Artwork.h"
#include "library/MyMoviesXML_Internal.h"

#include <gtest/gtest.h>

namespace {

TEST(ArtworkListing, ProbesIgnoreCaseAndSeparator)
{
    // The two entries differ in separator and case, so a probe matches only when both sides are
    // folded.
    const QStringList listing = {QStringLiteral("M:\\Movies\\Heat\\Folder.JPG"), QStringLiteral("M:/Movies/Heat/heat.fanart.jpg")};
    struct Case
    {
        const char* probe;
        // Only the whole path counts: "fanart.jpg" is not found through "heat.fanart.jpg", and the
        // folder "M:\Movies\Heat" is not found although both entries begin with it.
        bool listed;
    } cases[] = {{"M:\\Movies\\Heat\\folder.jpg", true}, {"m:/movies/heat/FOLDER.jpg", true},
        {"M:\\Movies\\Heat\\Heat.Fanart.jpg", true}, {"M:\\Movies\\Heat\\fanart.jpg", false},
        {"M:\\Movies\\Heat", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(MMXML::ArtworkHas(listing, QString::fromUtf8(c.probe)), c.listed) << c.probe;
    // The same probe was found in the listing above, so an answer carried over from that listing
    // would show here.
    EXPECT_FALSE(MMXML::ArtworkHas(QStringList(), QStringLiteral("M:\\Movies\\Heat\\folder.jpg")));
}

TEST(ArtworkListing, AListingThatChangesIsReadAnew)
{
    QStringList listing = {QStringLiteral("M:\\A\\one.jpg")};
    // This first question makes the listing known before it changes; without it the later answers
    // would prove nothing about reading it anew.
    EXPECT_FALSE(MMXML::ArtworkHas(listing, QStringLiteral("M:\\A\\two.jpg")));
    listing.append(QStringLiteral("M:\\A\\two.jpg"));
    EXPECT_TRUE(MMXML::ArtworkHas(listing, QStringLiteral("M:\\A\\two.jpg")));
    // The count stays at two, so noticing a change by size alone would still find one.jpg and miss
    // three.jpg.
    listing[0] = QStringLiteral("M:\\A\\three.jpg"); // the same size
    EXPECT_FALSE(MMXML::ArtworkHas(listing, QStringLiteral("M:\\A\\one.jpg")));
    EXPECT_TRUE(MMXML::ArtworkHas(listing, QStringLiteral("M:\\A\\three.jpg")));
    // Many listings in turn, each answered from its own entries.
    QList<QStringList> folders;
    for (int i = 0; i < 12; ++i) folders.append({QStringLiteral("M:\\F%1\\folder.jpg").arg(i)});
    // The second round returns to each listing after eleven others were asked about. The probe for
    // the neighbour wraps round, so folder 11 is asked for the file of folder 0.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(MMXML::ArtworkHas(folders[i], QStringLiteral("M:\\F%1\\folder.jpg").arg(i)));
            EXPECT_FALSE(MMXML::ArtworkHas(folders[i], QStringLiteral("M:\\F%1\\folder.jpg").arg((i + 1) % 12)));
        }
}

TEST(ArtworkListing, LocationKeysFoldCaseAndSeparatorsLikeTheFullCaseMapping)
{
    // The characters @ [ ` { stand directly beside the ASCII letter ranges and must stay as they
    // are. U+0130 lower-cases to two characters, so a key can be longer than its path, and U+1D400
    // takes a surrogate pair.
    const char16_t* const paths[] = {u"", u"m:\\movies\\heat", u"M:\\Movies\\Heat\\Folder.JPG", u"/srv/Movies/Heat/",
        u"M:/Movies/Heat/heat.fanart.jpg", u"already\\lower.jpg", u"ZZ/AA@[`{", u"M:\\Filme\\\u00c4rger \u00dcber/A.jpg",
        u"Movies/\u0130stanbul/Poster.JPG", u"x/\u0130", u"\u00c9t\u00e9/\u00c9T\u00c9", u"CAF\u00c9", u"\u03a3\u039f\u03a3/A",
        u"A\U0001D400B/C"};
    for (const char16_t* p : paths) {
        const QString path = QString::fromUtf16(p);
        EXPECT_EQ(MMXML::LocationKey(path), QString(path).replace('/', '\\').toLower()) << path.toStdString();
    }
}

} // namespace
