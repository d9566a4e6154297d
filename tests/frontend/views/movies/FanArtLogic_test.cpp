// Texts, rules and places of the fan-art details screen: the details texts, the menu line,
// the rating table and both matchers, the similar-titles rule, the strip animation, the cast
// rows and their window, the photo and badge file names, the badge places.
#include "frontend/views/movies/TGX_FanArtLogic.h"

#include "library/MyMoviesXML.h"
#include "shared/TGX_Translations.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// The static is filled on the first call, after the shared table has been reset to English. The
// shared_ptr it keeps holds the table alive, so the returned reference stays valid through the
// whole run.
const tTranslations& Tr()
{
    static std::shared_ptr<const tTranslations> tr = [] {
        Translation.resetToEnglish();
        return Translation.get();
    }();
    return *tr;
}

// The defaults are part of the expected values further down. The 100 min in the date lines comes
// from here, and the similar-titles cases measure their gaps in stars, years and minutes against
// numbers passed through these parameters.
tTitle Title(QStringList genres = {}, int stars = 5, int rating = 3, int year = 2000, int runtime = 100)
{
    tTitle t;
    t.Genres = genres;
    t.Stars = stars;
    t.RatingID = rating;
    t.Year = year;
    t.Runtime = runtime;
    return t;
}

// The list keeps the order of the names, and that order matters: ActorsOrCrewMatch looks at an
// actor's position in the cast.
QList<tActor> Actors(const QStringList& names)
{
    QList<tActor> l;
    for (const QString& n : names)
        l.append({n, QStringLiteral("role"), QString()});
    return l;
}

QList<tCrewMember> Crew(const QStringList& names)
{
    QList<tCrewMember> l;
    for (const QString& n : names)
        l.append({n, QString()});
    return l;
}

} // namespace

// The release date as the document parser stores it from the texts My Movies and the
// exporter write (month/day/year, a time may follow) and what the details line shows.
TEST(FanArtLogic, DateTextFromParsedDocumentDates)
{
    // A text that gives no month, day and year leaves the date empty, and the line then starts at
    // the runtime with no comma in front. Month and day are padded to two digits, but a two-digit
    // year stays as it is: 12/5/09 becomes 12/05/09.
    const struct
    {
        const char* document; // text of the document's date element; nullptr: no element
        const char* shown;
        const char* line; // the date, runtime and genre line
    } cases[] = {
        {"5/14/2004", "05/14/2004", "05/14/2004, 100 min, Drama, Comedy"},
        {"12/31/1999", "12/31/1999", "12/31/1999, 100 min, Drama, Comedy"},
        {"7/4/1999 12:00:00 AM", "07/04/1999", "07/04/1999, 100 min, Drama, Comedy"},
        {"1-5-2010", "01/05/2010", "01/05/2010, 100 min, Drama, Comedy"},
        {"12/5/09", "12/05/09", "12/05/09, 100 min, Drama, Comedy"},
        {"1/1/1753", "", "100 min, Drama, Comedy"}, // the source's unknown date
        {"2004", "", "100 min, Drama, Comedy"},
        {"", "", "100 min, Drama, Comedy"},
        {"//", "", "100 min, Drama, Comedy"},
        {nullptr, "", "100 min, Drama, Comedy"},
    };
    for (const auto& c : cases) {
        QDomDocument doc;
        doc.setContent(c.document ? QByteArray("<ReleaseDate>") + c.document + "</ReleaseDate>" : QByteArray("<Title/>"));
        // With no document text, the lookup under the bare Title element returns a null
        // QDomElement. That is a different input from the "" case, where the element exists but is
        // empty.
        const QDomElement element = c.document ? doc.documentElement() : doc.documentElement().firstChildElement("ReleaseDate");
        tTitle t = Title({"Drama", "Comedy"});
        t.ReleaseDate = ProcessDateString(element);
        EXPECT_EQ(FanArtDateText(t.ReleaseDate), c.shown) << (c.document ? c.document : "(none)");
        EXPECT_EQ(DateRuntimeGenreText(t), c.line) << (c.document ? c.document : "(none)");
    }
    // This date is set directly, without the parser, and still shows nothing. The title has no
    // genres, so the separator after the runtime stays at the end of the line.
    tTitle t = Title();
    t.ReleaseDate = "99990101";
    EXPECT_EQ(DateRuntimeGenreText(t), "100 min, ");
}

// A series takes its release date from the first airing of its document.
TEST(FanArtLogic, SeriesDateFromItsDocument)
{
    // The Added date is there to be ignored: if the parser took it, the line would start with
    // 03/01/2019. The runtime is set by hand after parsing because the document has none.
    QDomDocument doc;
    doc.setContent(QByteArray("<Series><Global><FirstAired>9/22/2004</FirstAired><Added>3/1/2019</Added></Global>"
                              "<LanguageSpecific><Title>S</Title></LanguageSpecific></Series>"));
    tTitle t;
    ASSERT_TRUE(ParseMMXML_Series(doc.documentElement(), t));
    t.Runtime = 42;
    EXPECT_EQ(DateRuntimeGenreText(t), "09/22/2004, 42 min, ");
}

TEST(FanArtLogic, LocationTexts)
{
    // An entry of this kind stands for the episode list rather than a disc. Together with one real
    // disc it still gives the one-disc text, and as the first entry it supplies the location text.
    tDiscInfo episodes;
    episodes.Name = " * View Episodes * ";
    episodes.Loc = "Individual Episodes";
    tDiscInfo disc;
    disc.Loc = "M:\\Movies\\A";
    tTitle online;
    online.Online = true;
    EXPECT_EQ(LocationTexts(online, {}, Tr()), (tLocationTexts{"No digital media available", "Online file(s) missing"}));
    online.DiscInfo = {episodes, disc};
    EXPECT_EQ(LocationTexts(online, {}, Tr()), (tLocationTexts{Tr().fFanArtLocatedOnlineOnADisc, Tr().fFanArtIndivualEpisodes}));
    online.DiscInfo = {disc, disc, disc};
    EXPECT_EQ(LocationTexts(online, {}, Tr()),
        (tLocationTexts{Tr().fFanArtLocatedOnlineOn + " 3 " + Tr().fFanArtDiscs, "M:\\Movies\\A"}));

    // The child's PID and the parent's ID differ in case and still match, so the child shows the
    // parent's disc. Once the parent has no discs, or is not in the list, the child falls back to
    // its own DiscLoc. The ampersand is doubled there because Qt label texts read a single one as
    // a shortcut mark.
    tTitle child;
    child.SeriesBoxSetChild = true;
    child.PID = "box";
    child.DiscLoc = "Shelf A & B";
    tTitle parent;
    parent.ID = "BOX";
    parent.DiscInfo = {disc};
    EXPECT_EQ(LocationTexts(child, {parent}, Tr()), (tLocationTexts{Tr().fFanArtLocatedOnlineOnADisc, "M:\\Movies\\A"}));
    parent.DiscInfo.clear();
    EXPECT_EQ(LocationTexts(child, {parent}, Tr()), (tLocationTexts{Tr().fFanArtLocatedOffline, "Shelf A && B"}));
    EXPECT_EQ(LocationTexts(child, {}, Tr()), (tLocationTexts{Tr().fFanArtLocatedOffline, "Shelf A && B"}));
}

TEST(FanArtLogic, CodecFpsAspect)
{
    // The disc type takes part in the choice: HEVC gives H.265 on a 4K disc, but on Blu-ray the
    // big text is empty and the format is passed through unchanged as the small one.
    const struct
    {
        const char* format;
        tDiscTypes disc;
        const char* big;
        const char* small;
    } codecs[] = {{"AVC", dtBluray, "H.264", "MPEG-4/AVC"}, {"MPEG-2", dt4KUltraHD, "H.262", "MPEG-2 Video"},
        {"mpeg-2", dtDVD, "", "mpeg-2"}, {"VC-1", dtHDDVD, "SMPTE", "421M / VC-1"}, {"HEVC", dt4KUltraHD, "H.265", "MPEG-H/HEVC"},
        {"HEVC", dtBluray, "", "HEVC"}, {"", dtDVD, "", ""}};
    for (const auto& c : codecs)
        EXPECT_EQ(CodecTexts(c.format, c.disc), (tCodecTexts{c.big, c.small})) << c.format;
    // The dot belongs to the first part. A rate without decimals gets 000, an empty rate gets
    // question marks, and whatever follows a second dot is dropped, so 1.2.3 gives "1." and "2".
    const struct
    {
        const char* fps;
        const char* i;
        const char* d;
    } rates[] = {{"23.976", "23.", "976"}, {"24", "24.", "000"}, {"", "??.", "???"}, {"1.2.3", "1.", "2"}, {".5", ".", "5"}};
    for (const auto& r : rates)
        EXPECT_EQ(FpsTexts(r.fps), (tFpsTexts{r.i, r.d})) << r.fps;
    EXPECT_EQ(AspectRatioText("16:9"), "16 : 9");
    EXPECT_EQ(AspectRatioText("2.35"), "2.35");
}

TEST(FanArtLogic, MenuLineAndClicks)
{
    // The line leaves out the selected item and lists those after it, six spaces apart. In front
    // stand the last six letters of the item before it, then 13 spaces plus width / 15. For panel
    // 2 and width 150 that is "nopsis" and 13 + 10 = 23 spaces. Panel 0 has no item before it and
    // starts with 20 + 300 / 15 = 40 spaces. The last panel has nothing after it, so the width has
    // no effect.
    const QStringList n = {"details", "synopsis", "cast + crew", "audio + subs", "extras", "similar movies", "action"};
    EXPECT_EQ(FanArtMenuLine(n, 0, 300), QString(40, ' ') + "synopsis      cast + crew      audio + subs      extras      similar movies      action");
    EXPECT_EQ(FanArtMenuLine(n, 2, 150), "nopsis" + QString(23, ' ') + "audio + subs      extras      similar movies      action");
    EXPECT_EQ(FanArtMenuLine(n, 5, 0), "extras" + QString(13, ' ') + "action");
    EXPECT_EQ(FanArtMenuLine(n, 6, 999), "movies");
    // w / 15 to the nearest integer, halves to even
    EXPECT_EQ(FanArtMenuLine(n, 0, 22.5).indexOf('s'), 22);
    EXPECT_EQ(FanArtMenuLine(n, 0, 37.5).indexOf('s'), 22);

    // A click while the row is not 0 just returns to row 0 of the same panel. From row 0, a click
    // far left goes one panel back, and one beyond 120 + 12 * 45 = 660 goes one forward; 660
    // itself does not move. Panels 0 and 6 are the ends and hold their place.
    const struct
    {
        int panel, row;
        double x;
        tMenuClick out;
    } clicks[] = {{3, 2, 10, {3, 0}}, {3, 0, 10, {2, 0}}, {0, 0, 10, {0, 0}}, {3, 0, 120 + 12 * 45 + 1, {4, 0}},
        {3, 0, 120 + 12 * 45, {3, 0}}, {6, 0, 2000, {6, 0}}, {3, -1, 500, {3, 0}}};
    for (const auto& c : clicks)
        EXPECT_EQ(MenuBarClick(c.panel, c.row, c.x, 12, 120), c.out) << c.panel << " " << c.row << " " << c.x;
}

TEST(FanArtLogic, RatingCompatibility)
{
    // The relation is not symmetric: a shown 4 allows a candidate 3, but a shown 3 does not allow
    // a 4. Shown ratings outside -1 to 8 allow nothing, not even themselves. The inner loop runs
    // past both ends of the table so that unknown candidate ratings are checked too.
    const struct
    {
        int shown;
        QList<int> allowed;
    } table[] = {{-1, {1, 2, 3}}, {0, {0, 3, 4, 5, 6, 7}}, {1, {1, 2}}, {2, {1, 2}}, {3, {1, 2, 3}}, {4, {3, 4, 5}},
        {5, {3, 4, 5}}, {6, {0, 3, 4, 5, 6, 7}}, {7, {0, 3, 4, 5, 6, 7}}, {8, {0, 7, 8}}, {9, {}}, {-2, {}}, {31, {}}};
    for (const auto& row : table)
        for (int c = -3; c <= 40; ++c)
            EXPECT_EQ(SimilarRatingAllowed(row.shown, c), row.allowed.contains(c)) << row.shown << " " << c;
}

TEST(FanArtLogic, GenresMatch)
{
    // The count of equal pairs is measured against the first title's number of genres: at least
    // half for loose, at least all for exact. One hit out of three is below 1.5 and fails, while
    // one out of two passes. A first title without genres needs no hits, so it matches anything.
    const struct
    {
        QStringList a, b;
        bool loose, exact;
    } cases[] = {
        {{}, {"Drama"}, true, true},
        {{"Drama"}, {"Drama"}, true, true},
        {{"Drama"}, {"drama"}, false, false},
        {{"A", "B", "C"}, {"A", "B"}, true, false},
        {{"A", "B", "C"}, {"A"}, false, false},
        {{"A", "B"}, {"A"}, true, false},
        {{"A", "B", "C"}, {"A", "A", "A"}, true, true}, // every equal pair counts
        {{"A", "B"}, {}, false, false},
    };
    for (const auto& c : cases) {
        tTitle a = Title(c.a), b = Title(c.b);
        EXPECT_EQ(GenresMatch(a, b, false), c.loose) << c.a.join(",").toStdString() << " / " << c.b.join(",").toStdString();
        EXPECT_EQ(GenresMatch(a, b, true), c.exact) << c.a.join(",").toStdString() << " / " << c.b.join(",").toStdString();
    }
}

TEST(FanArtLogic, ActorsOrCrewMatch)
{
    // Index 10 is the last cast position that counts, so the first eleven names are compared and
    // the twelfth is not.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QString("Actor %1").arg(i);
    const struct
    {
        const char* what;
        QStringList actorsA, actorsB;
        int crewKind; // 0 none, 1..8 the crew list both share "Jo" in
        bool match;
    } cases[] = {
        {"shared actor", {"Ann", "Bob"}, {"Bob"}, 0, true},
        {"case differs", {"Ann"}, {"ann"}, 0, false},
        {"11th billed", twelve, {"Actor 10"}, 0, true},
        {"12th billed", twelve, {"Actor 11"}, 0, false},
        {"director", {}, {}, 1, true},
        {"writer", {}, {}, 2, true},
        {"producer", {}, {}, 3, true},
        {"cinematography", {}, {}, 4, false},
        {"art", {}, {}, 8, false},
        {"nobody", {"Ann"}, {"Bob"}, 0, false},
    };
    for (const auto& c : cases) {
        tTitle a, b;
        a.CastCrew.Actors = Actors(c.actorsA);
        b.CastCrew.Actors = Actors(c.actorsB);
        for (tTitle* t : {&a, &b}) {
            tCrew& cr = t->CastCrew.Crew;
            // The leading nullptr lines the crew kinds up with the indexes 1 to 8; it is not
            // dereferenced because kind 0 is skipped below. The array is rebuilt for each title
            // since it points into that title's own lists.
            QList<tCrewMember>* lists[] = {nullptr, &cr.Director, &cr.Writer, &cr.Producer, &cr.Cinematography, &cr.Editor,
                &cr.Music, &cr.Sound, &cr.Art};
            if (c.crewKind)
                *lists[c.crewKind] = Crew({"Jo"});
        }
        EXPECT_EQ(ActorsOrCrewMatch(a, b), c.match) << c.what;
    }
    // a director of one and a writer of the other do not match
    tTitle a, b;
    a.CastCrew.Crew.Director = Crew({"Jo"});
    b.CastCrew.Crew.Writer = Crew({"Jo"});
    EXPECT_FALSE(ActorsOrCrewMatch(a, b));
}

TEST(FanArtLogic, FindSimilarMovies)
{
    // A candidate that shares a person needs the loose genre match and at least 4 stars (6 - 2);
    // its year and runtime do not matter. Without a shared person it needs the exact genre match,
    // at least 5 stars (6 - 1), at most 5 years and at most 15 minutes of difference. The rating
    // table applies to both.
    tTitle shown = Title({"Drama", "War"}, 6, 3, 2000, 100);
    shown.CastCrew.Actors = Actors({"Ann"});
    auto person = [](tTitle t) {
        t.CastCrew.Actors = Actors({"Ann"});
        return t;
    };
    QList<tTitle> lib = {
        shown,
        person(Title({"Drama"}, 4, 1, 1950, 300)),  // 1: shares Ann, half the genres, stars - 2
        person(Title({"Drama"}, 3, 1, 1950, 300)),  // 2: stars too low
        Title({"Drama", "War"}, 5, 2, 2005, 115),   // 3: close enough without a person
        Title({"Drama", "War"}, 5, 2, 2006, 115),   // 4: six years apart
        Title({"Drama", "War"}, 5, 2, 2005, 116),   // 5: sixteen minutes apart
        Title({"Drama", "War"}, 4, 2, 2000, 100),   // 6: stars - 2 without a person
        person(Title({"Drama"}, 9, 4, 2000, 100)),  // 7: rating 4 not allowed beside 3
        person(Title({"Comedy"}, 9, 3, 2000, 100)), // 8: no genre in common
        Title({"War", "Drama"}, 6, 3, 2000, 100),   // 9: same genres in another order
    };
    // The last argument of FindSimilarMovies leaves out watched titles, so entry 9 drops from the
    // second result below.
    lib[9].WatchedTGX = true;
    // This title would pass on its person, genre, stars and rating, so the series ID alone keeps
    // it out.
    tTitle member = person(Title({"Drama"}, 9, 3, 2000, 100));
    member.TVSeriesID = "S"; // 10: a series member beside a movie
    lib.append(member);
    // The result holds indexes into the library in list order, and the shown title itself is not
    // among them.
    EXPECT_EQ(FindSimilarMovies(lib, 0, false), (QList<int>{1, 3, 9}));
    EXPECT_EQ(FindSimilarMovies(lib, 0, true), (QList<int>{1, 3}));
    EXPECT_EQ(FindSimilarMovies(lib, 99, false), QList<int>());
    // Rating 9 has no allowed ratings, so nothing is found although the other conditions still
    // hold.
    lib[0].RatingID = 9;
    EXPECT_EQ(FindSimilarMovies(lib, 0, false), QList<int>());

    // no genres: every candidate's genres pass
    QList<tTitle> bare = {Title({}, 5, 3), Title({"X"}, 4, 3, 2003, 110), Title({"Y"}, 3, 3, 2003, 110)};
    EXPECT_EQ(FindSimilarMovies(bare, 0, false), (QList<int>{1}));
}

TEST(FanArtLogic, StripAnimation)
{
    // first and last step, moving from cover 2 to cover 3
    tStripStep a = StripAnimationStep(2, 3, 1);
    EXPECT_DOUBLE_EQ(a.GlowOpacity, 0.84 - 0.28);
    EXPECT_FALSE(a.GlowMoved);
    EXPECT_EQ(a.Focused, QRectF(3 * 141 + 20 - 1.5, -2.5, 142, 198));
    EXPECT_EQ(a.Previous, QRectF(2 * 141 + 5 + 1.5, 2.5 - 25, 166, 222));
    EXPECT_DOUBLE_EQ(a.FrameX, 345 - 3 * 141 + 141.0 / 10 * 9);
    tStripStep z = StripAnimationStep(2, 3, 10);
    EXPECT_TRUE(z.GlowMoved);
    EXPECT_DOUBLE_EQ(z.GlowOpacity, 0.84);
    EXPECT_EQ(z.Focused, QRectF(3 * 141 + 5, -25, 169, 225));
    EXPECT_EQ(z.Previous, QRectF(2 * 141 + 20, 0, 139, 195));
    EXPECT_DOUBLE_EQ(z.FrameX, 345 - 3 * 141);
    // Step 4 would give 0.84 - 4 * 0.28 = -0.28, which is held at 0. With the same cover as start
    // and target there is no previous cover to shrink, so its rectangle is null.
    EXPECT_DOUBLE_EQ(StripAnimationStep(0, 0, 4).GlowOpacity, 0); // below 0 counts as 0
    EXPECT_TRUE(StripAnimationStep(0, 0, 4).Previous.isNull());
}

TEST(FanArtLogic, CastRowsAndWindow)
{
    tCrew c;
    c.Director = Crew({"D1", "D2"});
    c.Writer = Crew({"W1"});
    c.Music = Crew({"M1"});
    c.Art = Crew({"A1"});
    // Rows are numbered straight through all crew roles. A role with no names takes no row and
    // leaves no gap in the numbers.
    const QList<tCastRow> rows = CrewRows(c, Tr());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(CrewCount(c), 5);
    const QList<tCastRow> expected = {{0, "D1", Tr().fFanArtDirector}, {1, "D2", Tr().fFanArtDirector},
        {2, "W1", Tr().fFanArtWriter}, {3, "M1", Tr().fFanArtMusic}, {4, "A1", Tr().fFanArtArt}};
    EXPECT_EQ(rows, expected);

    // The window runs from two rows above to four rows below the current one: row 6 gives 4 to 10.
    // The first row is held at 0, and the last actor row at the final actor, so 8 actors end at 7.
    // Without actors the last row is -1, below the first, which makes the window empty. CrewWindow
    // is given no count, so its last row is not limited.
    const struct
    {
        int row, actors, first, last, crewLast;
    } windows[] = {{0, 20, 0, 4, 4}, {1, 20, 0, 5, 5}, {6, 20, 4, 10, 10}, {6, 8, 4, 7, 10}, {3, 0, 1, -1, 7}, {200, 200, 198, 199, 204}};
    for (const auto& w : windows) {
        const tRowWindow a = ActorWindow(w.row, w.actors), cw = CrewWindow(w.row);
        EXPECT_EQ(a.First, w.first) << w.row;
        EXPECT_EQ(a.Last, w.last) << w.row;
        EXPECT_EQ(cw.First, w.first) << w.row;
        EXPECT_EQ(cw.Last, w.crewLast) << w.row;
    }
    // The padding puts the crew heading at column 77 whatever the length of the actors heading.
    EXPECT_EQ(CastHeaderText(Tr()), Tr().fFanArtActors + ":" + QString(76 - Tr().fFanArtActors.size(), ' ') + Tr().fFanArtCrew + ":");
    // A copy is changed here, so the table shared through Tr() keeps its texts. The 80 letters
    // make the padding 76 - 80 negative, and then no spaces are added.
    tTranslations longer = Tr();
    longer.fFanArtActors = QString(80, 'a');
    EXPECT_EQ(CastHeaderText(longer), QString(80, 'a') + ":" + Tr().fFanArtCrew + ":");
}

TEST(FanArtLogic, PictureFileNames)
{
    // Double quotes and angle brackets turn into single quotes and a colon is dropped. A slash, a
    // backslash or two dots in a row make the whole result empty instead of being replaced.
    const struct
    {
        const char* name;
        const char* photo;
    } photos[] = {{"Ann Smith", "Ann Smith"}, {"Dwayne \"The Rock\" Johnson", "Dwayne 'The Rock' Johnson"},
        {"<Ann>", "'Ann'"}, {"Mr: T", "Mr T"}, {"AC/DC", ""}, {"a\\b", ""}, {"..", ""}, {"x..y", ""}, {"", ""},
        {"O'Neil", "O'Neil"}};
    for (const auto& p : photos)
        EXPECT_EQ(PhotoFileName(p.name), p.photo) << p.name;
    EXPECT_EQ(AudioFormatFileName("Dolby Digital: EX"), "Dolby Digital EX");
    EXPECT_EQ(AudioFormatFileName("DTS/HD"), "");
    EXPECT_EQ(SafePictureName("English"), "English");
    EXPECT_EQ(SafePictureName("../English"), "");
    // A single dot is kept, so channel names such as this one still find their picture; two in a
    // row are refused.
    EXPECT_EQ(SafePictureName("5.1"), "5.1");
}

TEST(FanArtLogic, BadgePlaces)
{
    // Audio badges fill columns of four, 60 apart downwards and 220 apart sideways. Badge 29 is 7
    // * 4 + 1, so it stands in column 7, row 1: x = 7 * 220 + 88 and y = 50 + 60.
    EXPECT_EQ(AudioBadgePos(0), QPointF(88, 50));
    EXPECT_EQ(AudioBadgePos(3), QPointF(88, 230));
    EXPECT_EQ(AudioBadgePos(4), QPointF(308, 50));
    EXPECT_EQ(AudioBadgePos(29), QPointF(7 * 220 + 88, 110));
    // The heading moves right by 220 for each further audio column. No badges at all still reserve
    // one column, so 0 and 4 give the same place.
    EXPECT_EQ(SubtitleHeadingX(0), 418);
    EXPECT_EQ(SubtitleHeadingX(4), 418);
    EXPECT_EQ(SubtitleHeadingX(5), 638);
    EXPECT_EQ(SubtitleBadgePos(0, 638), QPointF(638, 50));
    // Subtitle badges also go four to a column, but the columns are 86 apart: badge 5 is in column
    // 1, row 1, at 418 + 86 and 50 + 60.
    EXPECT_EQ(SubtitleBadgePos(5, 418), QPointF(504, 110));
    // The pictures are scaled with their proportions kept: 132 x 60 becomes 66 x 30, and the 200 x
    // 100 flags become 40 x 20.
    EXPECT_EQ(FormatLogoRect(QSizeF(132, 60)), QRectF(12, 10, 66, 30));
    EXPECT_EQ(AudioFlagRect(QSizeF(200, 100)), QRectF(105, 15, 40, 20));
    EXPECT_EQ(ChannelLogoRect(QSizeF(180, 120)), QRectF(170, 7, 30, 20));
    EXPECT_EQ(SubtitleFlagRect(QSizeF(200, 100)), QRectF(18, 16, 40, 20));
    // A picture without a usable size, even if just its width is 0, gives a null rectangle.
    EXPECT_TRUE(FormatLogoRect(QSizeF()).isNull());
    EXPECT_TRUE(AudioFlagRect(QSizeF(0, 10)).isNull());
}
