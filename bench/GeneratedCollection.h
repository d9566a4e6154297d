/*
 * Fills string templates to make one large XML document, then stores it with the pictures it
 * needs. A tSize says how many records of each kind Fixture appends; the small helpers each return
 * one element, and Id supplies the numbers that tie a title to its movie or series record and to
 * its pictures. The caller hands the bytes from Fixture to WriteFixture, which puts them beside
 * the JPEG files whose names the Image elements carry. Neither random numbers nor the clock are
 * used, so equal sizes give equal bytes.
 */
#pragma once
// A generated My Movies collection for the export benchmarks, as tools/fake-mymovies serves
// it: movies on discs (each with its movie record, covers, posters and backdrops), box sets of
// three children, TV series of two season titles with four episodes each, discless movies
// and movie collections of three movies, and the four pictures the fixture names.
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace GeneratedCollection {

// The counts default to zero, and a kind left at zero adds no records. With 100 movies, 10 box
// sets, 5 series, 20 discless movies and 4 collections, Units() gives 100 + 40 + 10 + 20 + 4 =
// 174. Its factors 4 and 2 follow the loops in Fixture and have to change with them.
struct tSize
{
    int Movies = 0;
    int BoxSets = 0;
    int Series = 0;
    int Discless = 0;
    int Collections = 0;
    // units: a box set counts with its three children, a series with its two season titles
    int Units() const { return Movies + BoxSets * 4 + Series * 2 + Discless + Collections; }
};

// kind fills the second group and n the last, both as zero-padded decimals: Id(5, 12) is
// 6f1c2a40-0005-4000-8000-000000000012. Fixture uses 1 for disc movies, 2 for box sets, 3 for
// their children, 4 for season titles, 5 for movie records, 7 for series, 8 for episodes, 9 for
// discless movies and 10 for collections. A new sort of record needs a kind of its own, or its IDs
// collide with these.
inline QString Id(int kind, int n)
{
    return QStringLiteral("6f1c2a40-%1-4000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// Both date strings are bare attribute text with no space at either end, so the templates that
// take them supply the spaces. The fixed dates keep the document the same from run to run.
inline const QString kChanged = QStringLiteral("recordChanged=\"3/14/2026 8:15:00 PM\" personalDataChanged=\"3/14/2026 8:15:00 PM\"");
inline const QString kCollectionDates = QStringLiteral("globalDataChanged=\"3/13/2026 7:00:00 PM\" personalDataChanged=\"3/13/2026 7:00:00 PM\" "
                                                       "languageDataChanged=\"3/13/2026 7:00:00 PM\" countryDataChanged=\"3/13/2026 7:00:00 PM\"");

// An empty season drops the whole attribute, which is how a series' own poster differs from that
// of one of its seasons. IDs and names go into the XML unescaped, here and in the other helpers,
// so they must not hold quotes, ampersands or angle brackets.
inline QString Image(const QString& id, const char* type, const char* file, const QString& season = QString())
{
    return QStringLiteral("<Image id=\"%1\" type=\"%2\" file=\"%3\"%4/>")
        .arg(id, QLatin1String(type), QLatin1String(file), season.isEmpty() ? QString() : QStringLiteral(" season=\"") + season + QLatin1Char('"'));
}

inline QString MovieData(const QString& id, const QString& name, const QString& path, const char* pathType)
{
    // The trailer ID ends in the last six digits of the movie's ID, so Id(5, 12) gives yt000012.
    // path and pathType have to agree: Fixture passes 1 with a folder and 2 with a media file.
    return QStringLiteral("<MovieData id=\"%1\"><Movie><Global><OriginalTitle>%2</OriginalTitle><ProductionYear>2004</ProductionYear><Rating>4</Rating></Global>"
                          "<LanguageSpecific><Title>%2</Title><SortTitle>%2</SortTitle><Description>A generated movie of the large export benchmark.</Description>"
                          "<YoutubeTrailerId>yt%3</YoutubeTrailerId></LanguageSpecific><Personal><Path>%4</Path><PathType>%5</PathType><Watched>False</Watched>"
                          "</Personal></Movie></MovieData>")
        .arg(id, name, id.right(6), path, QLatin1String(pathType));
}

// A disc title; Extra goes inside its Title element.
inline QString DiscTitle(const QString& id, const QString& name, const QString& location, bool tv, const QString& extra, bool boxSet = false,
    const QString& members = QString())
{
    // The first arg() call fills %1 to %7 in one pass, the two numbers then take %8 and %9, and
    // the last call fills %10 and %11. Extra is inserted last so that no later call can replace
    // anything inside it. Genre and shelf come from the length of the name: "Movie 12" has 8
    // characters and gets Genre 8 and Shelf 1 (8 % 7).
    return QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"%2\" worksAsTVSeries=\"%3\" %4%5><Title IsBoxSetParent=\"%6\"><ID>%1</ID>"
                          "<LocalTitle>%2</LocalTitle><OriginalTitle>%2</OriginalTitle><SortTitle>%2</SortTitle><Type>DVD</Type><MediaType>%7</MediaType>"
                          "<ProductionYear>2001</ProductionYear><RunningTime>101</RunningTime>"
                          "<Description>A generated title for the large export benchmark, with a synopsis of a few words.</Description>"
                          "<Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers><Genres><Genre>Drama</Genre><Genre>Genre %8</Genre></Genres>"
                          "<Categories><Category>Shelf %9</Category></Categories>%10<Watched>False</Watched></Title>"
                          "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"%11\"/></DiscLocations></PersonalData></DiscTitle>")
        .arg(id, name, tv ? QStringLiteral("True") : QStringLiteral("False"), kChanged,
            members.isEmpty() ? QString() : QStringLiteral(" boxSetMembers=\"") + members + QLatin1Char('"'), boxSet ? QStringLiteral("True") : QStringLiteral("False"),
            tv ? QStringLiteral("TV Series") : QStringLiteral("Movie"))
        .arg(name.size() % 20)
        .arg(name.size() % 7)
        .arg(extra, location);
}

inline QString Discs(const QString& location, const QString& titles)
{
    // Only side A of a single disc is described. Fixture passes the same location here and to
    // DiscTitle, so LocationSideA in the title matches LocationA in its personal data.
    return QStringLiteral("<Discs><Disc><Name>Disc 1</Name><LocationSideA>%1</LocationSideA><LocationTypeSideA>1</LocationTypeSideA>"
                          "<TitlesSideA>%2</TitlesSideA></Disc></Discs>")
        .arg(location, titles);
}

// The fixture's XML. Folders, when given, gets the media folders the disc titles name under
// M:\ ("Movies/Movie 1", "TV/Series 1: Season 2", ...).
inline QByteArray Fixture(const tSize& size, QStringList* Folders = nullptr)
{
    const auto folder = [Folders](const QString& path) {
        if (Folders)
            *Folders << path;
    };
    QString xml;
    // Room for 67,108,864 characters, about 128 MB at two bytes each, is set aside whatever the
    // size, so that the many appends below need not keep moving a growing string.
    xml.reserve(64 << 20);
    // The key equals the one SetUpBenchController stores in TGXME.APIKey; change both together.
    xml += QStringLiteral("<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\"><Credentials apiKey=\"bench-key\"/>");
    const QString main = QStringLiteral("<Title Number=\"1\" MainMovie=\"True\"/>");
    // Movies on discs, each with its movie (trailer, movie posters), covers and a backdrop.
    for (int i = 0; i < size.Movies; ++i) {
        // A disc movie has two IDs with the same number: kind 1 for the disc title and kind 5 for
        // the movie record. MovieWebServiceID in the title points to the second, and each ID has
        // its own pictures.
        const QString id = Id(1, i), movie = Id(5, i), name = QStringLiteral("Movie %1").arg(i);
        const QString loc = QStringLiteral("M:\\Movies\\") + name;
        folder(QStringLiteral("Movies/") + name);
        xml += DiscTitle(id, name, loc, false, QStringLiteral("<MovieWebServiceID>%1</MovieWebServiceID>").arg(movie) + Discs(loc, main));
        xml += MovieData(movie, name, loc, "1");
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"Movie\" title=\"%2\" %3/>").arg(movie, name, kCollectionDates);
        xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "BackCover", "cover.jpg") + Image(id, "Backdrop", "backdrop.jpg");
        xml += Image(movie, "MoviePoster", "cover.jpg") + Image(movie, "MovieBackdrop", "backdrop.jpg");
    }
    // Box sets of three children; each child is a title of the list as well.
    for (int b = 0; b < size.BoxSets; ++b) {
        const QString id = Id(2, b), name = QStringLiteral("Box Set %1").arg(b);
        // The member list starts with the box set's own ID and then takes the three children, four
        // IDs in all. The children are also gathered as ChildTitle elements, so the parent can be
        // written only after this loop.
        QString children, members = id;
        for (int c = 0; c < 3; ++c) {
            // Children are numbered across all box sets: part 1 of box set 2 is Id(3, 6).
            const QString child = Id(3, b * 3 + c), childName = QStringLiteral("Box Set %1 Part %2").arg(b).arg(c + 1);
            children += QStringLiteral("<ChildTitle ID=\"%1\" LocalTitle=\"%2\"/>").arg(child, childName);
            members += QLatin1Char(',') + child;
            const QString loc = QStringLiteral("M:\\Movies\\") + childName;
            folder(QStringLiteral("Movies/") + childName);
            xml += DiscTitle(child, childName, loc, false, Discs(loc, main));
            xml += Image(child, "FrontCover", "cover.jpg") + Image(child, "Backdrop", "backdrop.jpg");
        }
        const QString loc = QStringLiteral("M:\\Movies\\") + name;
        folder(QStringLiteral("Movies/") + name);
        xml += DiscTitle(id, name, loc, false, QStringLiteral("<ChildTitles>%1</ChildTitles>").arg(children) + Discs(loc, main), true, members);
        xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "Backdrop", "backdrop.jpg");
    }
    // TV series of two season titles, four episodes a season.
    for (int s = 0; s < size.Series; ++s) {
        // This ID is shared by the whole series: both season titles name it as TVWebServiceID,
        // each episode as SerieWebServiceID, and the series pictures hang on it.
        const QString guid = Id(7, s), name = QStringLiteral("Series %1").arg(s);
        QString episodes;
        for (int season = 1; season <= 2; ++season) {
            // Season titles are numbered two to a series, so season 2 of series 3 is Id(4, 7).
            const QString id = Id(4, s * 2 + season - 1), title = name + QStringLiteral(": Season %1").arg(season);
            const QString loc = QStringLiteral("M:\\TV\\") + title;
            folder(QStringLiteral("TV/") + title);
            QString discTitles;
            for (int e = 1; e <= 4; ++e) {
                discTitles += QStringLiteral("<Title Number=\"%1\" ContainsEpisode=\"True\" TVSeason=\"%2\" TVEpisode=\"%1\"/>").arg(e).arg(season);
                // Eight numbers are set aside for each series and four for each season: series 1,
                // season 2, episode 3 gives 8 + 4 + 2 = 14. Other season or episode counts need
                // new factors here, or IDs repeat.
                const QString ep = Id(8, s * 8 + (season - 1) * 4 + e - 1);
                episodes += QStringLiteral("<EpisodeData guid=\"%1\" seasonNumber=\"%2\" episodeNumber=\"%3\"><Episode><Global><SeasonNumber>%2</SeasonNumber>"
                                           "<EpisodeNumber>%3</EpisodeNumber><SerieWebServiceID>%4</SerieWebServiceID></Global><LanguageSpecific>"
                                           "<Title>Episode %3</Title><Description>An episode.</Description></LanguageSpecific><Personal><Watched>False</Watched>"
                                           "</Personal></Episode></EpisodeData>")
                                .arg(ep)
                                .arg(season)
                                .arg(e)
                                .arg(guid);
                xml += Image(ep, "TVImage", "still.jpg");
            }
            xml += DiscTitle(id, title, loc, true, QStringLiteral("<TVWebServiceID>%1</TVWebServiceID>").arg(guid) + Discs(loc, discTitles));
            xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "BackCover", "cover.jpg");
            xml += Image(guid, "TVPoster", "cover.jpg", QString::number(season)) + Image(guid, "TVBanner", "banner.jpg", QString::number(season));
        }
        // Written after the season loop because it encloses the episodes of both seasons. The
        // episodeCount of 8 is fixed text and has to match two seasons of four episodes.
        xml += QStringLiteral("<SeriesData guid=\"%1\" title=\"%2\" episodeCount=\"8\" recordChanged=\"2026-03-12T21:30:00\" personalChanged=\"2026-03-12T21:30:00\" "
                              "lastEpisodeChange=\"2026-03-12T21:30:00\" lastEpisodePersonalChange=\"2026-03-12T21:30:00\"><Series><Global>"
                              "<FirstAired>9/22/2004 12:00:00 AM</FirstAired><OriginalCountry>United Kingdom</OriginalCountry></Global><LanguageSpecific>"
                              "<Title>%2</Title><SortTitle>%2</SortTitle><Description>A generated series.</Description></LanguageSpecific></Series>%3</SeriesData>")
                   .arg(guid, name, episodes);
        xml += Image(guid, "TVPoster", "cover.jpg") + Image(guid, "TVBanner", "banner.jpg") + Image(guid, "TVBackdrop", "backdrop.jpg");
    }
    // Discless movies (media files).
    for (int i = 0; i < size.Discless; ++i) {
        // With no disc title there is just one ID, used for the collection item, the movie record
        // and the pictures. The path names a file, and nothing is added to Folders for it.
        const QString id = Id(9, i), name = QStringLiteral("Discless %1").arg(i);
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"Movie\" title=\"%2\" %3/>").arg(id, name, kCollectionDates);
        xml += MovieData(id, name, QStringLiteral("M:\\Files\\") + name + QStringLiteral(".mkv"), "2");
        xml += Image(id, "MoviePoster", "cover.jpg") + Image(id, "MovieBackdrop", "backdrop.jpg");
    }
    // Movie collections of three movies.
    for (int i = 0; i < size.Collections; ++i) {
        const QString id = Id(10, i);
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"MovieCollection\" title=\"Collection %2\" %3/>").arg(id).arg(i).arg(kCollectionDates);
        QString list;
        // Members run on from one collection to the next, and the modulo wraps their IDs back to
        // the first disc movies: with 7 movies, collection 2 takes the IDs of movies 6, 0 and 1.
        // The max keeps the divisor from being zero when there are no disc movies.
        for (int m = 0; m < 3; ++m)
            list += QStringLiteral("<Movie Title=\"Movie %1\">%2</Movie>").arg(i * 3 + m).arg(Id(5, (i * 3 + m) % std::max(1, size.Movies)));
        xml += QStringLiteral("<MovieCollectionData id=\"%1\"><Collection><Global><OriginalTitle>Collection %2</OriginalTitle><Rating>3</Rating></Global>"
                              "<LanguageSpecific><SortTitle>Collection %2</SortTitle><Description>A generated collection.</Description></LanguageSpecific>"
                              "<Personal Title=\"Collection %2\"><CollectionNumber>%2</CollectionNumber><Added>3/13/2026</Added></Personal>"
                              "<Movies>%3</Movies></Collection></MovieCollectionData>")
                   .arg(id)
                   .arg(i)
                   .arg(list);
        xml += Image(id, "MoviePoster", "cover.jpg") + Image(id, "MovieBackdrop", "backdrop.jpg");
    }
    xml += QStringLiteral("</FakeMyMovies>");
    return xml.toUtf8();
}

// The fixture written as api/collection.xml in Dir, with the pictures it names beside it.
inline void WriteFixture(const TestProgramDir& Dir, const QByteArray& Fixture)
{
    // The parameter hides the function of the same name here. The four picture names below have to
    // stay equal to those passed to Image in Fixture.
    Dir.write(QStringLiteral("api/collection.xml"), Fixture);
    Dir.write(QStringLiteral("api/cover.jpg"), FakeMyMoviesAPI::MakeJpeg(1000, 1500, QColor(46, 107, 79)));
    Dir.write(QStringLiteral("api/backdrop.jpg"), FakeMyMoviesAPI::MakeJpeg(1920, 1080, QColor(31, 58, 92)));
    Dir.write(QStringLiteral("api/banner.jpg"), FakeMyMoviesAPI::MakeJpeg(758, 140, QColor(15, 95, 111)));
    Dir.write(QStringLiteral("api/still.jpg"), FakeMyMoviesAPI::MakeJpeg(400, 225, QColor(79, 127, 143)));
}

} // namespace GeneratedCollection
