// The disc entries of a title document (disc ids, changer slots, the episodes of the titles
// and chapters of each side) are read from the document apart from the library, on whatever
// thread reads the document, and applied to the title later: odd entries must come out as
// the title's discs, seasons, episodes and report lines below, whichever way the document
// was read.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_TitleDocument.h"
#include "library/TGX_LibraryContext.h"
#include "shared/TGX_XMLGetters.h"
#include "shared/TGX_XMLTree.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

// Disc names, sides and ids, the seasons with their episodes, and the report lines.
QString DumpDiscsAndEpisodes(const tTitle& t, const QStringList& errors)
{
    // The result is compared as one exact text, so the order of discs, seasons and episodes counts
    // as much as their values.
    QString out;
    for (const tDiscInfo& d : t.DiscInfo)
        out += QStringLiteral("disc %1 side %2 id=%3 slot=%4\n").arg(d.Name).arg(int(d.Side)).arg(d.ID, d.ChangerSlot);
    // Runtime is the text shown and RuntimeInSeconds the number beside it: Minutes 42 and Seconds
    // 07 give "42m07s" and 42 * 60 + 7 = 2527.
    for (const tSeason& s : t.Season)
        for (const tEpisode& e : s.Episodes)
            out += QStringLiteral("S%1E%2 runtime=%3 seconds=%4 mpls=%5 title=%6 chapter=%7 loc=%8 container=%9\n")
                       .arg(s.SeaNum)
                       .arg(e.EpiNum)
                       .arg(e.Runtime)
                       .arg(e.RuntimeInSeconds)
                       .arg(e.MPLS, e.TitNum, e.ChpNum, e.Loc)
                       .arg(int(e.Container));
    // The report lines are joined without a final line break. An expected text that ends in a line
    // break and a space therefore stands for two entries, the message and a single space.
    return out + errors.join('\n');
}

// One document and the text it must give; both ways of reading are held against the same text, so
// they cannot drift apart.
struct DiscCase
{
    const char* name;
    const char* discs; // the "Discs" element
    // Holds the complete dump, so a disc, episode or report line too many fails just as a missing
    // one does.
    const char* expected;
};

// The Title element is left open here; the test adds the case's Discs element and the closing tag.
// The one disc has a location for each side, which is why "Disc 1" appears in the results as side
// 0 and side 1.
const char* const kHead =
    "<Title><ID>t1</ID><LocalTitle>Show</LocalTitle><Type>DVD</Type><MediaType>Movie</MediaType>"
    "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" LocationA=\"M:\\Lib\\Show\\d1.iso\" TypeA=\"1\" "
    "LocationB=\"M:\\Lib\\Show\\d1b.iso\" TypeB=\"1\"/></DiscLocations></PersonalData>";

// Whole-title mode: the discs come from the document's locations, the episodes are placed at
// the location a side names.
TEST(DiscEntries, OddEntriesGiveTheseDiscsEpisodesAndReports)
{
    // In the first case "disc 1" still finds "Disc 1", and slot 3 goes to both sides. In the
    // second, chapter 2 takes title number 5 from the title around it, while chapter 3 has no
    // TVEpisode and gives nothing. The nested title 6 gives S1E3, but its own chapter, S1E4, is
    // left out. ContainsEpisode counts as "True", "true" or "1", not as "yes". The season "$2" is
    // read as 2 and the episode "x" as 0, and an element that is neither Title nor Chapter leaves
    // both numbers empty.
    const std::vector<DiscCase> cases = {
        {"a disc without a name is passed over; a side without location has no episodes",
            "<Discs><Disc><ChangerSlot>5</ChangerSlot><DiscIdSideA>nameless</DiscIdSideA><LocationSideA>x</LocationSideA>"
            "<TitlesSideA><Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"9\" TVEpisode=\"9\"/></TitlesSideA></Disc>"
            "<Disc><Name>disc 1</Name><ChangerSlot>3</ChangerSlot><DiscIdSideA>idA</DiscIdSideA><DiscIdSideB>idB</DiscIdSideB>"
            "<TitlesSideB><Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"3\" TVEpisode=\"1\"/></TitlesSideB></Disc></Discs>",
            "disc Disc 1 side 0 id=idA slot=3\n"
            "disc Disc 1 side 1 id=idB slot=3\n"},
        {"titles, their chapters, a nested title, top-level chapters and other elements",
            "<Discs><Disc><Name>Disc 1</Name><ChangerSlot>3</ChangerSlot><DiscIdSideA>idA</DiscIdSideA>"
            "<LocationSideA>M:\\Lib\\Show\\d1.iso</LocationSideA><TitlesSideA>"
            "<Title Number=\"4\"/>"
            "<Title Number=\"5\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"1\" Hours=\"00\" Minutes=\"42\" Seconds=\"07\">"
            "<Chapter Number=\"2\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"2\" Hours=\"1\" Minutes=\"00\"/>"
            "<Chapter Number=\"3\" ContainsEpisode=\"True\" TVSeason=\"1\"/>"
            "<Title Number=\"6\" ContainsEpisode=\"1\" TVSeason=\"1\" TVEpisode=\"3\"><Chapter Number=\"9\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"4\"/></Title>"
            "</Title>"
            "<Chapter Number=\"7\" ContainsEpisode=\"true\" TVSeason=\"2\" TVEpisode=\"1\" MPLS=\"00012\"/>"
            "<Other ContainsEpisode=\"yes\" TVSeason=\"2\" TVEpisode=\"2\" Number=\"8\"/>"
            "<Other ContainsEpisode=\"True\" TVSeason=\"$2\" TVEpisode=\"x\" Number=\"8\" Hours=\"00\" Minutes=\"00\" Seconds=\"00\"/>"
            "</TitlesSideA></Disc></Discs>",
            "disc Disc 1 side 0 id=idA slot=3\n"
            "disc Disc 1 side 1 id= slot=3\n"
            "disc  * View Episodes *  side 0 id= slot=\n"
            "S1E1 runtime=42m07s seconds=2527 mpls= title=5 chapter= loc=M:\\Lib\\Show\\d1.iso container=3\n"
            "S1E2 runtime=1h00m00s seconds=3600 mpls= title=5 chapter=2 loc=M:\\Lib\\Show\\d1.iso container=3\n"
            "S1E3 runtime=h00m00s seconds=0 mpls= title=6 chapter= loc=M:\\Lib\\Show\\d1.iso container=3\n"
            "S2E1 runtime=h00m00s seconds=0 mpls=00012 title= chapter=7 loc=M:\\Lib\\Show\\d1.iso container=3\n"
            "S2E0 runtime=0s seconds=0 mpls= title= chapter= loc=M:\\Lib\\Show\\d1.iso container=3\n"
            "[!] Disc Episode Mappings are missing in My Movies Collection Management: \"M:\\Lib\\Show\\d1.iso\"\n"
            " "},
        {"a DVD episode without title number is reported once the list has no episode disc",
            "<Discs><Disc><Name>Disc 1</Name><LocationSideB>M:\\Lib\\Show\\d1b.iso</LocationSideB><TitlesSideB>"
            "<Title ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"1\"/>"
            "<Title Number=\"2\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"2\"/>"
            "</TitlesSideB></Disc></Discs>",
            "disc Disc 1 side 0 id= slot=\n"
            "disc Disc 1 side 1 id= slot=\n"
            "disc  * View Episodes *  side 0 id= slot=\n"
            "S1E1 runtime=h00m00s seconds=0 mpls= title= chapter= loc=M:\\Lib\\Show\\d1b.iso container=3\n"
            "S1E2 runtime=h00m00s seconds=0 mpls= title=2 chapter= loc=M:\\Lib\\Show\\d1b.iso container=3\n"
            "[!] DVD Episodes missing Title # values: \"M:\\Lib\\Show\\d1b.iso\"\n"
            " "},
    };
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The head is made a QByteArray first because two plain character pointers cannot be
        // added.
        const QByteArray xml = QByteArray(kHead) + c.discs + "</Title>";
        // Read ahead from the import's tree, and read on the spot from a DOM tree.
        for (const bool dom : {false, true}) {
            // Names the way of reading in a failure message, as both rounds share the case's name.
            SCOPED_TRACE(dom ? "DOM" : "tree");
            // Database, lists and context are made anew for each round; reports left from an
            // earlier one would end up in the compared text.
            tMovieDB db;
            tDirectories dirs;
            QList<tTitle> parents;
            QStringList errors, rentals, perf;
            QRecursiveMutex dbLock, syncLock;
            // The context works on these very objects, which is how the titles and reports can be
            // read from db and errors after the parse. The values are given by position, so their
            // order must follow the struct.
            tLibraryContext ctx{db, dirs, parents, errors, rentals, perf, dbLock, syncLock, {}, {}, {}};
            // The parser fills a title that already exists: the 0 passed below is its index, and
            // the two -1 stand for no scanned folder.
            db.Title.append(tTitle());
            const QString file = QStringLiteral("M:\\Lib\\Show\\mymovies.xml");
            if (dom) {
                QDomDocument d;
                // A failed ASSERT leaves the whole test, so the cases after it are not run.
                ASSERT_TRUE(LoadXMLDocument(xml, d));
                // This overload is given no tTitleDocument, so the disc entries have to come from
                // the element itself.
                ParseMMXML_Title(ctx, file, d.documentElement(), 0, -1, -1, parents, errors, rentals);
            } else {
                tXMLTree tree;
                ASSERT_TRUE(tree.Parse(xml));
                tTitleDocument doc;
                // Reading gets neither the context nor the title, so it cannot depend on the
                // library; the entries wait in doc until the parse applies them.
                ReadTitleDocument(tree.documentElement(), doc);
                ParseMMXML_Title(ctx, file, tree.documentElement(), doc, 0, -1, -1, parents, errors, rentals);
            }
            // In the third case the title without a Number still becomes S1E1, with an empty title
            // number, and the report names the location of side B. EXPECT lets the remaining
            // rounds run after a mismatch.
            EXPECT_EQ(DumpDiscsAndEpisodes(db.Title[0], errors).toStdString(), std::string(c.expected));
        }
    }
}

} // namespace
