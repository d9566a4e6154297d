// Movie, series and episode documents of the exporter.
#include "tests/library/ParserGlobals.h"
#include "platform/PathMap.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ParserGlobals;

namespace {

// Parses small inline XML documents into movie, series, episode and title records and compares the
// filled fields with fixed values. A test builds the document element with Root, hands it to a
// parser with the record to fill, and then reads that record; the title parser instead writes into
// the global MovieDB at an index. The fixture resets only MovieDB, so tests that fill Directories
// or the path map clear these themselves. Root replaces whatever the passed document held, which
// lets one QDomDocument serve several parses in a row.
QDomElement Root(QDomDocument& doc, const QString& xml)
{
    doc.setContent(xml);
    return doc.documentElement();
}

class Documents : public ::testing::Test
{
protected:
    void SetUp() override { MovieDB = tMovieDB(); }
    void TearDown() override { MovieDB = tMovieDB(); }
};

// The rating is read the way the documents write it, whatever the user's locale: a
// German user's "7.5" is 8 stars, not 0 (nor 75).
TEST_F(Documents, SeriesRatingRoundsHalvesToEvenInEveryLocale)
{
    // Both halves go to the even neighbour: 7.5 lies between 7 and 8 and gives 8, 6.5 lies between
    // 6 and 7 and gives 6. Text that is not wholly a number with a decimal point gives 0, which
    // includes group separators such as "1,000"; blanks around the number do no harm.
    const struct
    {
        const char* text;
        int stars;
    } cases[] = {{"7.5", 8}, {"6.5", 6}, {"6.4", 6}, {"abc", 0}, {"", 0},
        {"1,000", 0}, {"1.000,5", 0}, {"7,5", 0}, {" 9 ", 9}};
    // The default locale belongs to the whole process, so the one in force is kept here and put
    // back after the loops.
    const QLocale saved;
    // German and French write the decimal sign as a comma, "C" and en_US as a point. The expected
    // stars are the same for all four, so "7,5" stays 0 even under de_DE.
    for (const char* locale : {"C", "de_DE", "fr_FR", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& c : cases) {
            QDomDocument doc;
            // A new record for each text, so stars from the case before cannot pass for a result
            // of this one.
            tTitle t;
            ASSERT_TRUE(ParseMMXML_Series(Root(doc, QStringLiteral("<Series><Global><Rating>%1</Rating></Global></Series>").arg(c.text)), t));
            EXPECT_EQ(t.Stars, c.stars) << locale << " " << c.text;
        }
    }
    QLocale::setDefault(saved);
}

// An added date that names no day (ISO form, month 13) stands for no date, as a missing
// one does; the other fields of the document are read as usual.
TEST_F(Documents, SeriesAddedDateThatIsNoDateIsNoDate)
{
    // Dates come as month/day/year and are kept as yyyymmdd: 12/5/2009 is the fifth of December,
    // 20091205. The leap day passes for 2004 and is refused for 2001. ProcessDateString alone
    // would give 20010229 for the latter, so the calendar check is not part of that function.
    // 99990101 is the value for no date.
    const struct
    {
        const char* added;
        const char* expected;
    } cases[] = {
        {"<Added>12/5/2009</Added>", "20091205"},
        {"<Added>2/29/2004</Added>", "20040229"},
        {"<Added>2009-12-05</Added>", "99990101"},
        {"<Added>2009-12-05T10:00:00</Added>", "99990101"},
        {"<Added>13/45/2009</Added>", "99990101"},
        {"<Added>2/29/2001</Added>", "99990101"},
        {"<Added>2009</Added>", "99990101"},
        {"", "99990101"},
        {"<Added>1/1/1753</Added>", "17530101"},
    };
    for (const auto& c : cases) {
        QDomDocument doc;
        tTitle t;
        // The date under test stands between other fields, with FirstAired and the title after it.
        // A parser that gave up at a bad date would lose those two.
        ASSERT_TRUE(ParseMMXML_Series(Root(doc, QStringLiteral("<Series><Global><WebServiceID>7</WebServiceID>%1<FirstAired>3/9/2004</FirstAired>"
                                                               "</Global><LanguageSpecific><Title>S</Title></LanguageSpecific></Series>")
                                                    .arg(QLatin1String(c.added))),
            t));
        EXPECT_EQ(t.AddedDate, c.expected) << c.added;
        EXPECT_EQ(t.ReleaseDate, "20040309") << c.added;
        EXPECT_EQ(t.Title, "S") << c.added;
    }
}

TEST_F(Documents, SeriesGroupsAndDefaults)
{
    QDomDocument doc;
    tTitle t;
    // Set before parsing because the document has no sort title: the parser must leave this field
    // alone, while it does replace a missing title with a fixed text.
    t.SortTitle = "keep";
    ASSERT_TRUE(ParseMMXML_Series(Root(doc, "<Series><CollectionNumber>-4</CollectionNumber>"
                                            "<CountrySpecific><FirstAired>3/9/2004</FirstAired>"
                                            "<ParentalRating><Value>6</Value><Description>d</Description></ParentalRating></CountrySpecific>"
                                            "<RemoteIDs><Id siteName=\"IMDB\">tt1</Id><Id>x</Id></RemoteIDs></Series>"),
        t));
    // Without a LanguageSpecific group the title becomes this literal text rather than staying
    // empty.
    EXPECT_EQ(t.Title, "LanguageSpecific Node Missing");
    EXPECT_EQ(t.SortTitle, "keep");
    // A negative collection number is stored as 0: the document says -4.
    EXPECT_EQ(t.CollectionNum, 0);
    EXPECT_EQ(t.ReleaseDate, "20040309"); // from CountrySpecific
    EXPECT_TRUE(t.TVRating);
    // The parental rating value 6 is the lowest one tried here that marks the series as adult; the
    // second document below shows that 5 does not.
    EXPECT_EQ(t.RatingID, 6);
    EXPECT_TRUE(t.RatedAdult);
    EXPECT_EQ(t.RatedDesc, "d");
    ASSERT_EQ(t.WebServiceIDs.size(), 2); // sized to the children; the one without siteName stays empty
    EXPECT_EQ(t.WebServiceIDs[0].Service, "IMDB");
    EXPECT_EQ(t.WebServiceIDs[1].Service, "");
    // The IMDB field is filled from the remote ID whose siteName is "IMDB", in addition to its
    // entry in the list.
    EXPECT_EQ(t.IMDB, "tt1");
    // Nothing in the document names a country, so this is the default.
    EXPECT_EQ(t.Country, "United States");

    tTitle five;
    ParseMMXML_Series(Root(doc, "<Series><CountrySpecific><ParentalRating><Value>5</Value></ParentalRating></CountrySpecific></Series>"), five);
    EXPECT_FALSE(five.RatedAdult);
    // A null element is refused with false, so callers can pass a missing document element without
    // testing it first.
    EXPECT_FALSE(ParseMMXML_Series(QDomElement(), five));
}

TEST_F(Documents, MovieListsAreAppended)
{
    QDomDocument doc;
    const QDomElement r = Root(doc, "<Movie><ProductionCompanies><C>A</C><C>B</C></ProductionCompanies>"
                                    "<SpokenLanguages><L>English</L></SpokenLanguages>"
                                    "<RemoteIDs><Id siteName=\"IMDB\">tt9</Id></RemoteIDs></Movie>");
    tTitle t;
    // The document has no title. The one set here survives the parse and also becomes the sort
    // title, as checked below.
    t.Title = "Heat";
    ParseMMXML_Movie(r, "MMAPI", tDirectoryRec(), t, -1);
    // The same element goes into the same record a second time. The lists are not emptied first:
    // studios A, B become A, B, A, B, and one spoken language per pass makes two audio tracks.
    ParseMMXML_Movie(r, "MMAPI", tDirectoryRec(), t, -1);
    EXPECT_EQ(t.Studios, QStringList({"A", "B", "A", "B"}));
    ASSERT_EQ(t.AudioTracks.size(), 2);
    // The document names only the language, so channels and audio type are defaults.
    EXPECT_EQ(t.AudioTracks[0].Channels, "2.0");
    EXPECT_EQ(t.AudioTracks[0].AudioType, "PCM");
    EXPECT_EQ(t.WebServiceIDs.size(), 2);
    EXPECT_EQ(t.IMDB, "tt9");
    EXPECT_EQ(t.SortTitle, "Heat");
    EXPECT_EQ(t.MediaType, mtMovie);
    EXPECT_EQ(t.Barcode, "NONE");
    EXPECT_FALSE(ParseMMXML_Movie(QDomElement(), "MMAPI", tDirectoryRec(), t, -1));
}

TEST_F(Documents, MovieFromTheApiWithAFilePath)
{
    QDomDocument doc;
    tTitle t;
    // The title is an attribute of Personal, not a child element, and the path is a Windows path
    // whatever the platform the test runs on.
    ParseMMXML_Movie(Root(doc, "<Movie><Personal Title=\"Heat (1995)\"><Path>D:\\Films\\Heat.mkv</Path><PathType>2</PathType>"
                               "<Watched>True</Watched><LentTo>Bob</LentTo><LocalTrailer>t.mkv</LocalTrailer></Personal></Movie>"),
        "MMAPI", tDirectoryRec(), t, -1);
    ASSERT_EQ(t.DiscInfo.size(), 1);
    EXPECT_EQ(t.DiscInfo[0].Loc, "D:\\Films\\Heat.mkv");
    // The container follows from the file extension, here .mkv.
    EXPECT_EQ(t.DiscInfo[0].Container, ctMKV);
    EXPECT_EQ(t.DiscInfo[0].Name, "Heat.mkv");
    // The folder is the path up to and including the last backslash.
    EXPECT_EQ(t.Directory, "D:\\Films\\");
    // Picture names are built from the file's base name: Heat.mkv gives "Heat" plus a suffix. With
    // no path, as in the second document below, the front cover and fan art names have no such
    // prefix.
    EXPECT_EQ(t.ImgCoverFront, "Heat.mymovies-front.jpg");
    EXPECT_EQ(t.ImgCoverBack, "Heat.mymovies-back.jpg");
    EXPECT_EQ(t.ImgFolder, "Heat.jpg");
    EXPECT_EQ(t.ImgFanArt, "Heat-fanart.jpg");
    EXPECT_EQ(t.Title, "Heat (1995)");
    EXPECT_TRUE(t.Watched);
    // There is no separate flag in the document; a filled LentTo makes the record lent.
    EXPECT_TRUE(t.Lent);
    ASSERT_EQ(t.Trailers.size(), 1);
    EXPECT_EQ(t.Trailers[0].TrailerType, "0");

    tTitle none;
    ParseMMXML_Movie(Root(doc, "<Movie><Personal><PathType>-1</PathType></Personal></Movie>"), "MMAPI", tDirectoryRec(), none, -1);
    EXPECT_EQ(none.ImgCoverFront, "mymovies-front.jpg");
    EXPECT_EQ(none.ImgFanArt, "fanart.jpg");
    EXPECT_EQ(none.Directory, "");
}

// A movie document without "Personal" (or "Persons") reads every value of the group at its
// default: a record parsed before keeps no loan, shelf place, folder or cast.
TEST_F(Documents, MovieWithoutPersonalOrPersonsGroup)
{
    // The first name stands for a document from the API, the second for a file in a scanned
    // folder. They differ in one result: the API case empties the folder, the file case keeps it.
    for (const char* file : {"MMAPI", "M:\\Lib\\Film\\Film.mmMovie.xml"}) {
        tTitle t;
        t.Title = "Heat";
        t.Directory = "D:\\Films\\";
        t.LentTo = "Bob";
        t.Lent = true;
        t.DiscLoc = "Shelf 3";
        t.CastCrew.Actors.append({"Al", "Vincent", QString()});
        t.CastCrew.Crew.Director.append({"Michael", QString()});
        QDomDocument doc;
        const bool api = QString(file) == "MMAPI";
        // One empty folder record goes with the 0 passed for the file case; the API case passes -1
        // instead.
        Directories = {tDirectoryRec()};
        ASSERT_TRUE(ParseMMXML_Movie(Root(doc, "<Movie><Global><Year>1995</Year></Global></Movie>"), file, tDirectoryRec(), t, api ? -1 : 0));
        EXPECT_EQ(t.LentTo, "") << file;
        EXPECT_FALSE(t.Lent) << file;
        EXPECT_EQ(t.DiscLoc, "") << file;
        // A movie without a collection number gets -1, unlike the series above, whose negative
        // number became 0.
        EXPECT_EQ(t.CollectionNum, -1) << file;
        EXPECT_EQ(t.AddedDate, "99990101") << file;
        EXPECT_EQ(t.Directory, api ? "" : "D:\\Films\\") << file;
        EXPECT_TRUE(t.CastCrew.Actors.isEmpty()) << file;
        EXPECT_TRUE(t.CastCrew.Crew.Director.isEmpty()) << file;
    }
    Directories.clear();
}

TEST_F(Documents, EpisodeFields)
{
    QDomDocument doc;
    tEpisode e;
    // Location and container are set beforehand to show that a path of the wrong kind leaves both
    // as they were.
    e.Loc = "old.mkv";
    e.Container = ctMKV;
    ParseMMXML_Episode(Root(doc, "<Episode><Global><WebServiceID>77</WebServiceID><AbsoluteNumber>12</AbsoluteNumber></Global>"
                                 "<LanguageSpecific><Title>Pilot</Title></LanguageSpecific>"
                                 "<RemoteIDs><Id siteName=\"IMDB\">tt5</Id></RemoteIDs>"
                                 "<Personal><Watched>1</Watched><Path>X:\\a.txt</Path></Personal></Episode>"),
        1, 2, e);
    EXPECT_EQ(e.ID, "77");
    EXPECT_EQ(e.AbsNum, 12);
    // Season 1 and episode 2 come from the arguments, not the document. The season has two digits,
    // the episode three, and two blanks follow the colon.
    EXPECT_EQ(e.Name, "S01-E002:  Pilot");
    EXPECT_EQ(e.IMDB, "tt5");
    EXPECT_TRUE(e.Watched);
    EXPECT_EQ(e.Loc, "old.mkv"); // a text file is no media location
    EXPECT_EQ(e.Container, ctMKV);
    // Parsing again into the same record with a media path replaces location and container
    // together.
    ParseMMXML_Episode(Root(doc, "<Episode><Personal><Path>X:\\b.mp4</Path></Personal></Episode>"), 1, 2, e);
    EXPECT_EQ(e.Loc, "X:\\b.mp4");
    EXPECT_EQ(e.Container, ctMP4);
}

// The fan art of disc folders: the title document looks below VIDEO_TS and BDMV only when its
// own folder disc is a disc folder, and skips a kind the scan of the title's folder did not
// see; the movie document looks whenever the folder holds any disc folder.
TEST_F(Documents, DiscFolderFanArtOfTitleAndMovieDocuments)
{
    TestProgramDir program;
    QTemporaryDir tmp;
    for (const char* rel : {"Film/VIDEO_TS/fanart.jpg", "Film/BDMV/fanart.jpg", "Film/fanart.jpg", "Film/Film.mkv"}) {
        const QString path = tmp.path() + "/" + rel;
        // Opening a file for writing does not create its folders, so they are made first. The
        // files stay empty because only their presence counts here.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    PathMap::instance().clear();
    // Maps the Windows folder used in the records to the temporary one, so the parsers find the
    // real files through paths like M:\Lib\Film.
    PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path());

    auto disc = [](const QString& loc, tContainers kind) {
        tDirDiscInfo d;
        d.Loc = loc;
        d.Container = kind;
        return d;
    };
    // A file disc is located by its file, a disc folder by the folder that holds VIDEO_TS or BDMV.
    const tDirDiscInfo mkv = disc("M:\\Lib\\Film\\Film.mkv", ctMKV);
    const tDirDiscInfo dvd = disc("M:\\Lib\\Film", ctDVDFolder);
    const tDirDiscInfo bd = disc("M:\\Lib\\Film", ctBRFolder);
    // With {mkv, dvd} and disc 0 the title document sees a plain file and takes the fan art beside
    // it; with disc 1 it sees the DVD folder and takes VIDEO_TS. The movie document gives VIDEO_TS
    // both times.
    const struct
    {
        QList<tDirDiscInfo> discs; // the scanned folder's disc entries
        int D;                     // the title document's folder disc
        const char* folderDir;     // the scanned folder (the title's own folder is M:\Lib\Film)
        const char* titleFanArt;
        const char* movieFanArt;
    } cases[] = {
        {{dvd}, 0, "M:\\Lib\\Film", "VIDEO_TS\\fanart.jpg", "VIDEO_TS\\fanart.jpg"},
        {{mkv}, 0, "M:\\Lib\\Film", "fanart.jpg", "fanart.jpg"},
        // A file disc beside a disc folder: only the movie document counts the folder's discs.
        {{mkv, dvd}, 0, "M:\\Lib\\Film", "fanart.jpg", "VIDEO_TS\\fanart.jpg"},
        {{mkv, dvd}, 1, "M:\\Lib\\Film", "VIDEO_TS\\fanart.jpg", "VIDEO_TS\\fanart.jpg"},
        // No DVD folder in the scan of the title's folder: the title document goes on to BDMV.
        {{bd}, 0, "M:\\Lib\\Film", "BDMV\\fanart.jpg", "VIDEO_TS\\fanart.jpg"},
        {{bd}, 0, "M:\\Lib\\Film\\", "BDMV\\fanart.jpg", "VIDEO_TS\\fanart.jpg"},
        // ... unless the scanned folder is another one.
        {{bd}, 0, "M:\\Lib\\Elsewhere", "VIDEO_TS\\fanart.jpg", "VIDEO_TS\\fanart.jpg"},
    };
    for (const auto& c : cases) {
        const QString label = QStringLiteral("disc %1 of %2 in %3").arg(c.D).arg(c.discs.size()).arg(c.folderDir);
        tDirectoryRec folder;
        folder.Directory = c.folderDir;
        folder.DiscInfo = c.discs;
        // Only the picture directly in the folder is listed as artwork; those below VIDEO_TS and
        // BDMV exist on disk alone.
        folder.Artwork = {"M:\\Lib\\Film\\fanart.jpg"};
        Directories = {folder};
        MovieDB = tMovieDB();
        tTitle t;
        t.ID = "1";
        t.Title = "Film";
        t.Directory = "M:\\Lib\\Film";
        MovieDB.Title.append(t);

        QDomDocument doc;
        QList<tTitle> parents;
        QStringList errors, rentals;
        // This parser gets no record. It works on MovieDB.Title[0] and the folder in
        // Directories[0], so both must be filled before the call.
        ParseMMXML_Title("M:\\Lib\\Film\\mymovies.xml", Root(doc, "<Title/>"), 0, 0, c.D, parents, errors, rentals);
        EXPECT_EQ(MovieDB.Title[0].ImgFanArt.toStdString(), c.titleFanArt) << qPrintable(label);

        // Copied from the prepared record, not from MovieDB, so the fan art found by the title
        // document cannot leak into the movie check.
        tTitle movie = t;
        ParseMMXML_Movie(Root(doc, "<Movie/>"), "M:\\Lib\\Film\\Film.mmMovie.xml", folder, movie, 0);
        EXPECT_EQ(movie.ImgFanArt.toStdString(), c.movieFanArt) << qPrintable(label);
    }
    Directories.clear();
    PathMap::instance().clear();
}

} // namespace
