// The disc-title section against the fake API: the title documents, the disc-title pruning,
// the folder classification, the loop's filters and lines, and in the controller the records.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/TGXME_Progress.h"
#include "platform/PathMap.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

#include <utility>

namespace {

const QString kAlien = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
const QString kBox = QStringLiteral("6f1c2a40-0000-4000-8000-000000000010");
const QString kPartOne = QStringLiteral("6f1c2a40-0000-4000-8000-000000000011");
const QString kPartTwo = QStringLiteral("6f1c2a40-0000-4000-8000-000000000012");
const QString kHarbour = QStringLiteral("6f1c2a40-0000-4000-8000-000000000020");

QStringList Titles(const FakeMyMoviesAPI& api)
{
    QStringList out;
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetTitleAndPersonalData")) out << r.Param(QStringLiteral("ID"));
    return out;
}

// Alien's title file as the exporter writes it; Cast (indented lines) after its discs.
QByteArray AlienTitleFile(const QByteArray& cast = QByteArray())
{
    return QByteArray(
               "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- tag -->\n<Title IsBoxSetParent=\"False\">\n"
               "  <ID>6f1c2a40-0000-4000-8000-000000000001</ID>\n  <LocalTitle>Alien</LocalTitle>\n  <OriginalTitle>Alien</OriginalTitle>\n"
               "  <SortTitle>Alien</SortTitle>\n  <Type>DVD</Type>\n  <MediaType>Movie</MediaType>\n  <ProductionYear>1979</ProductionYear>\n"
               "  <RunningTime>117</RunningTime>\n  <Description>The crew of a commercial spacecraft meets a deadly lifeform.</Description>\n"
               "  <MovieWebServiceID>6f1c2a40-0000-4000-8000-0000000000a1</MovieWebServiceID>\n  <Covers>\n    <Front>alien-front.jpg</Front>\n"
               "    <Back>alien-back.jpg</Back>\n  </Covers>\n  <Genres>\n    <Genre>Horror</Genre>\n    <Genre>Science Fiction</Genre>\n  </Genres>\n"
               "  <Categories>\n    <Category>Classics</Category>\n  </Categories>\n  <YouTubeTrailerID>a1b2c3</YouTubeTrailerID>\n"
               "  <Watched>False</Watched>\n  <Discs>\n    <Disc>\n      <Name>Disc 1</Name>\n      <LocationSideA>M:\\Movies\\Alien</LocationSideA>\n"
               "      <LocationTypeSideA>1</LocationTypeSideA>\n      <TitlesSideA>\n        <Title Number=\"1\" MainMovie=\"True\"/>\n"
               "      </TitlesSideA>\n    </Disc>\n  </Discs>\n") +
        cast +
        "  <PersonalData>\n    <DiscLocations>\n"
        "      <Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"M:\\Movies\\Alien\"/>\n    </DiscLocations>\n  </PersonalData>\n</Title>\n";
}

// The text of the last closing banner of the run log, without its frame and its date.
QString Closing(const QStringList& log)
{
    static const QRegularExpression text(QStringLiteral("(Disc Title Export \\w+ at ).*( - \\d+ Titles Processed)"));
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch m = text.match(log[i]);
        if (m.hasMatch()) return m.captured(1) + m.captured(2);
    }
    return QString();
}

} // namespace

class DiscTitles : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TGXME.ProgramName = QStringLiteral("TGXE");
        TGXME.XMLTagline = QStringLiteral("<!-- tag -->");
        TGXME.ExportArtwork = false;
        TGXME.MMAPIVersion = 5.3f;
        SetAPIDateFormat();
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        for (const char* d : {"media/Movies/Alien/VIDEO_TS", "media/Movies/Trilogy", "media/Movies/Trilogy/Part One", "media/Movies/Trilogy/Part Two",
                 "media/TV/Harbour Lights/Disc 1"})
            QDir().mkpath(dir.file(QString::fromLatin1(d)));
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    TProgressModel progress;
};

TEST_F(DiscTitles, DiscTitlesWithoutMovieOrEpisodeArePruned)
{
    tXMLTree d;
    ASSERT_TRUE(d.ParseDocument(QByteArrayLiteral(
        "<Title><Discs><Disc><TitlesSideA>"
        "<Title Number=\"1\" MainMovie=\"True\"><Chapter/></Title>"                 // kept, its plain child removed
        "<Title Number=\"2\"><Chapter ContainsEpisode=\"True\"/><Chapter/></Title>" // kept with its episode child
        "<Title Number=\"3\"/>"                                                     // removed
        "<Title Number=\"4\" SecondMainMovie=\"True\"/>"                            // kept
        "<Title Number=\"5\" ContainsEpisode=\"True\"><Title>Name</Title><Title/><Chapter/>"
        "<Chapter ContainsEpisode=\"False\"/><Chapter ContainsEpisode=\"True\"/></Title>" // episode: its name and episode child
        "</TitlesSideA><TitlesSideB><Title Number=\"6\"><Chapter ContainsEpisode=\"False\"/></Title></TitlesSideB></Disc></Discs></Title>")));
    PruneDiscTitles(d, d.documentElement());
    // What is left: per side, each disc title's number with its children's names.
    QStringList left;
    const tXMLNode disc = d.documentElement().firstChildElement().firstChildElement();
    for (tXMLNode side = disc.firstChildElement(); !side.isNull(); side = side.nextSiblingElement()) {
        QStringList titles;
        for (tXMLNode h = side.firstChildElement(); !h.isNull(); h = h.nextSiblingElement()) {
            QString t = h.attribute(u"Number") + QLatin1Char(':');
            for (tXMLNode c = h.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                t += c.tagName().toString() + (c.text().isEmpty() ? QString() : QLatin1Char('=') + c.text()) +
                    (c.hasAttribute(u"ContainsEpisode") ? QStringLiteral("+") : QString()) + QLatin1Char(' ');
            titles << t.trimmed();
        }
        left << side.tagName().toString() + QStringLiteral(" [") + titles.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    EXPECT_EQ(left, (QStringList{"TitlesSideA [1:, 2:Chapter+, 4:, 5:Title=Name Chapter+]", "TitlesSideB []"}));
}

TEST_F(DiscTitles, FoldersAreClassifiedByWhatTheyHold)
{
    struct Case
    {
        const char* folder;
        QStringList dirs, files;
        tContainers container;
        QString type;
    };
    const Case cases[] = {
        {"dvd", {"VIDEO_TS"}, {}, ctDVDFolder, "1"},
        {"bd", {"bdmv"}, {"x.txt"}, ctBRFolder, "1"},
        {"both", {"VIDEO_TS", "BDMV"}, {}, ctBRFolder, "1"},
        {"hd", {"HVDVD_TS"}, {}, ctHDDVDFolder, "1"},
        {"mkv", {}, {"Film.MKV"}, ctMKV, "2in1"},
        {"two", {}, {"b.avi", "A.mp4"}, ctAVI, "2in1"}, // the last one listed, names compared without case
        {"hidden", {".BDMV", "$VIDEO_TS"}, {"notes.txt"}, ctUnknown, "1"},
        {"none", {}, {}, ctUnknown, "1"},
    };
    for (const Case& c : cases) {
        const QString base = QStringLiteral("media/classify/") + QString::fromLatin1(c.folder);
        QDir().mkpath(dir.file(base));
        for (const QString& d : c.dirs) QDir().mkpath(dir.file(base + QLatin1Char('/') + d));
        for (const QString& f : c.files) dir.write(base + QLatin1Char('/') + f, "x");
        const tDiscLocationType t =
            GetDiscLocationType(QStringLiteral("1"), QStringLiteral("M:\\classify\\") + QString::fromLatin1(c.folder), ctUnknown);
        EXPECT_EQ(t.Container, c.container) << c.folder;
        EXPECT_EQ(t.Type, c.type) << c.folder;
    }
    // A type "2" location is not turned into "2in1"; a missing or unmapped folder changes nothing.
    EXPECT_EQ(GetDiscLocationType(QStringLiteral("2"), QStringLiteral("M:\\classify\\mkv"), ctISO).Type, QStringLiteral("2"));
    EXPECT_EQ(GetDiscLocationType(QStringLiteral("1"), QStringLiteral("M:\\nothing"), ctISO).Container, ctISO);
    EXPECT_EQ(GetDiscLocationType(QStringLiteral("1"), QStringLiteral("Q:\\x"), ctISO).Container, ctISO);
    EXPECT_EQ(GetDiscLocationType(QStringLiteral("1"), QStringLiteral("M:\\classify\\..\\classify\\dvd"), ctISO).Container, ctISO);
}

TEST_F(DiscTitles, EpisodesAreRegisteredPerDiscSide)
{
    QDir().mkpath(dir.file(QStringLiteral("media/TV/S/D1/VIDEO_TS")));
    dir.write(QStringLiteral("media/TV/S/D2/e.mkv"), "x");
    tXMLTree d;
    ASSERT_TRUE(d.Parse(QByteArrayLiteral(
        "<Discs><Disc><LocationSideA>M:\\TV\\S\\D1</LocationSideA><LocationTypeSideA>1</LocationTypeSideA>"
        "<TitlesSideA><Title Number=\"1\"><Chapter/></Title></TitlesSideA>"
        "<LocationSideB>M:\\TV\\S\\D2</LocationSideB><LocationTypeSideB>1</LocationTypeSideB><TitlesSideB><Title Number=\"2\"/></TitlesSideB></Disc>"
        "<Disc><LocationSideA>M:\\TV\\S\\x.iso</LocationSideA><LocationTypeSideA>2</LocationTypeSideA><TitlesSideA><Title Number=\"3\"/>"
        "<Title Number=\"4\" ContainsEpisode=\"True\" TVSeason=\"2\" TVEpisode=\"\"/></TitlesSideA></Disc></Discs>")));
    // No episode marks: nothing registered.
    EXPECT_FALSE(RegisterDiscEpisodes(QStringLiteral("s"), tXMLNode()));
    EXPECT_FALSE(RegisterDiscEpisodes(QStringLiteral("s"), d.documentElement()));
    EXPECT_TRUE(TGXME.ExportSeries.isEmpty());
    // Episodes on a disc folder (title and chapter), on a folder of media files ("2in1") and
    // on an offline disc; marks without a season or episode number are no episodes.
    auto mark = [&](const tXMLNode& t, const char* season, const char* episode) {
        d.SetAttribute(t, u"ContainsEpisode", u"True");
        d.SetAttribute(t, u"TVSeason", QString::fromLatin1(season));
        d.SetAttribute(t, u"TVEpisode", QString::fromLatin1(episode));
    };
    // The disc titles in document order: the first side's, then the second's, then the next disc's.
    const tXMLNode first = d.documentElement().firstChildElement(u"Disc"), second = first.nextSiblingElement(u"Disc");
    const QList<tXMLNode> titles{first.firstChildElement(u"TitlesSideA").firstChildElement(u"Title"),
        first.firstChildElement(u"TitlesSideB").firstChildElement(u"Title"), second.firstChildElement(u"TitlesSideA").firstChildElement(u"Title")};
    auto title = [&](int i) { return titles.at(i); };
    mark(title(0), "1", "10");
    mark(title(0).firstChildElement(u"Chapter"), "1", "2");
    mark(title(1), "1", "1");
    mark(title(2), "2", "1");
    EXPECT_TRUE(RegisterDiscEpisodes(QStringLiteral("s"), d.documentElement()));
    ASSERT_EQ(TGXME.ExportSeries.size(), 1);
    const TSeries& series = TGXME.ExportSeries.first();
    QStringList got{series.GUID + QLatin1Char(' ') + series.Path + QLatin1Char(' ') + QString::number(series.Episodes)};
    for (const TSeasons& season : series.Seasons) {
        got << season.SeaNum + QLatin1Char(' ') + season.Path;
        for (const TEpisodes& e : season.Episodes) got << QStringLiteral("  ") + e.EpiNum + QLatin1Char(' ') + e.Path;
    }
    EXPECT_EQ(got, (QStringList{
                       QStringLiteral("s M:\\TV\\S\\D2\\s 4"),
                       QStringLiteral("1 M:\\TV\\S\\D2\\s.Season01"),
                       QStringLiteral("  1 M:\\TV\\S\\D2\\s.S01e001"),
                       QStringLiteral("  2 M:\\TV\\S\\D1\\s.S01e002"),
                       QStringLiteral("  10 M:\\TV\\S\\D1\\s.S01e010"),
                       QStringLiteral("2 "),
                       QStringLiteral("  1 OfflineDisc_S02e001"),
                   }));
    // The episodes of a season in their numbers' order, equal numbers keeping theirs.
    QList<QPair<QString, QString>> episodes{{"a", "10"}, {"b", "2"}, {"c", "x"}, {"d", "2"}, {"e", "1"}};
    SortEpisodesByNumber(episodes, [](const QPair<QString, QString>& e) { return e.second; });
    QStringList order;
    for (const auto& e : episodes) order << e.first;
    EXPECT_EQ(order, (QStringList{"c", "e", "b", "d", "a"}));
}

TEST_F(DiscTitles, TheTitleDocument)
{
    tMetadataDocument doc;
    ASSERT_TRUE(GetTitleAndPersonalData(memo, kAlien, QStringLiteral("False"), QStringLiteral("Alien"), doc));
    EXPECT_EQ(api.Requests().first().RawQuery,
        QStringLiteral("command=GetTitleAndPersonalData&ID=%1&IncludeMediaInfo=True&ExcludeDiscTitles=False&APIKey=test-api-key").arg(kAlien));
    const tXMLNode root = doc.Root();
    EXPECT_EQ(root.tagName().toString(), QStringLiteral("Title"));
    EXPECT_EQ(root.lastChildElement().tagName().toString(), QStringLiteral("PersonalData"));
    EXPECT_TRUE(root.firstChildElement(u"PersonalData").firstChildElement(u"DunePaths").isNull());
    // The movie's trailer id before Watched (API 5.30).
    EXPECT_EQ(root.firstChildElement(u"Watched").previousSiblingElement().tagName().toString(), QStringLiteral("YouTubeTrailerID"));
    EXPECT_EQ(root.firstChildElement(u"YouTubeTrailerID").text(), QStringLiteral("a1b2c3"));
    // Before 5.3 no movie is asked for.
    api.ClearRequests();
    TGXME.MMAPIVersion = 5.2f;
    ASSERT_TRUE(GetTitleAndPersonalData(memo, kAlien, QStringLiteral("False"), QStringLiteral("Alien"), doc));
    EXPECT_TRUE(doc.Root().firstChildElement(u"YouTubeTrailerID").isNull());
    EXPECT_EQ(api.Commands(), QStringList{QStringLiteral("GetTitleAndPersonalData")});
    // A box set confirmed by its listing names itself among its children.
    ASSERT_TRUE(GetTitleAndPersonalData(memo, kBox, QStringLiteral("False"), QStringLiteral("Trilogy Box"), doc));
    const tXMLNode children = doc.Root().firstChildElement(u"ChildTitles");
    EXPECT_EQ(children.lastChildElement().attribute(u"ID"), kBox);
    int childNodes = 0;
    for (tXMLNode c = children.firstNode(); !c.isNull(); c = c.nextNode()) ++childNodes;
    EXPECT_EQ(childNodes, 3);
    // An unknown title: the object error lines.
    EXPECT_FALSE(GetTitleAndPersonalData(memo, QStringLiteral("nope"), QStringLiteral("False"), QStringLiteral("Nope"), doc));
    EXPECT_EQ(RunLog().last(), QStringLiteral("[ERROR] Bad API Response for ID nope - Nope"));
    EXPECT_EQ(ErrorLog().last(), QStringLiteral("[ERROR] Bad API Reponse (\"Title was not found.\") for ID nope - Nope"));
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
}

TEST_F(DiscTitles, AFullRunInTheExporter)
{
    TGXME.Overwrite = true;
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    EXPECT_EQ(Titles(api), (QStringList{kAlien, kBox, kPartOne, kPartTwo, kHarbour}));
    EXPECT_EQ(progress.Position(), 5);
    EXPECT_EQ(progress.Max(), 5);
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Alien/mmTitle.xml")), AlienTitleFile());
    EXPECT_TRUE(dir.read(QStringLiteral("media/Movies/Trilogy/Trilogy.mmTitle.xml")).contains("<ChildTitle ID=\"" + kBox.toUtf8() + "\"/>"));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("media/Movies/Trilogy/Part One/mmTitle.xml"))));
    const QStringList log = RunLog();
    EXPECT_EQ(log.value(0), QString(115, QLatin1Char('/')));
    EXPECT_TRUE(log.contains(QStringLiteral(" Exporting Title ID %1 - \"Alien\" - Retrieving Update...").arg(kAlien)));
    EXPECT_TRUE(log.contains(QStringLiteral(" * ID %1 - Alien").arg(kAlien)));
    // The TV title's disc has no side B (so its last side counts as skipped): no notice.
    EXPECT_FALSE(log.contains(QStringLiteral("   No Episodes indexed for this Title's Discs, skipping Meta-data export.")));
    EXPECT_EQ(log.count(QString(115, QLatin1Char('-'))), 4);
    EXPECT_EQ(Closing(log), QStringLiteral("Disc Title Export finished at  - 5 Titles Processed"));
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

TEST_F(DiscTitles, ALargeTitleDocumentIsReadWhole)
{
    // Alien with a cast of some 41,000 members: a reply of 3 MiB and some 250,000 nodes, within
    // both caps of a title's document.
    constexpr qint64 kCastBytes = qint64(3) << 20;
    tFakeMMFault cast;
    cast.Kind = tFakeMMFault::Cast;
    cast.Size = kCastBytes;
    api.SetFault(QStringLiteral("GetTitleAndPersonalData"), cast);
    // The members the fake sends (as long as it takes to reach the size), and how they are written.
    QByteArray expected = "  <Persons>\n";
    qint64 sent = qstrlen("<Persons>"), members = 0;
    while (sent < kCastBytes) {
        const QByteArray k = QByteArray::number(++members).rightJustified(7, '0');
        sent += QByteArray("<Person Type=\"1\"><Name>Actor " + k + "</Name><Role>Part " + k + "</Role></Person>").size();
        expected += "    <Person Type=\"1\">\n      <Name>Actor " + k + "</Name>\n      <Role>Part " + k + "</Role>\n    </Person>\n";
    }
    expected += "  </Persons>\n";
    TGXME.Overwrite = true;
    TGXME.SearchFilterText = kAlien;
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    EXPECT_EQ(Titles(api), QStringList{kAlien});
    const QByteArray file = dir.read(QStringLiteral("media/Movies/Alien/mmTitle.xml"));
    EXPECT_GT(file.size(), 3 << 20);
    EXPECT_TRUE(file == AlienTitleFile(expected)) << "a title file of " << file.size() << " bytes";
    EXPECT_EQ(TGXME.ExportErrorCount, 0);

    // The controller keeps the whole cast in the title's record.
    TGXME.ProgramName = QStringLiteral("QHB");
    TGXME.MovieCache = dir.file(QStringLiteral("share/MovieCache/"));
    QDir().mkpath(TGXME.MovieCache);
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    ASSERT_EQ(TGXME.MovieDB.Title.size(), 1);
    const QList<tActor>& actors = TGXME.MovieDB.Title[0].CastCrew.Actors;
    ASSERT_EQ(actors.size(), members);
    EXPECT_EQ(actors.first().Actor + actors.first().Role, QStringLiteral("Actor 0000001Part 0000001"));
    const QString last = QString::number(members).rightJustified(7, QLatin1Char('0'));
    EXPECT_EQ(actors.last().Actor + actors.last().Role, QStringLiteral("Actor ") + last + QStringLiteral("Part ") + last);
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

TEST_F(DiscTitles, AChangesOnlyRunFollowsTheBoxSet)
{
    TGXME.ChangesOnly = true;
    TGXME.LastRun = ParseAPIDateTime(QStringLiteral("3/13/2026 12:00:00 PM"), TGXME.GlobalDateTimeFormat);
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    // The box set, then its children (the box set listed among them is not fetched again).
    EXPECT_EQ(Titles(api), (QStringList{kAlien, kBox, kPartOne, kPartTwo}));
    const QStringList log = RunLog();
    EXPECT_TRUE(log.contains(QStringLiteral(" Exporting Box Set Child Title ID %1 - \"Part One\" - Retrieving Update...").arg(kPartOne)));
    EXPECT_TRUE(log.contains(QStringLiteral("  Found Record Changes for Title ID %1 - \"Trilogy Box\" - Retrieving Update...").arg(kBox)));
    EXPECT_EQ(Closing(log), QStringLiteral("Disc Title Export finished at  - 4 Titles Processed"));
    // Filters: TV only (a missing worksAsTVSeries is no series), the name filter.
    api.ClearRequests();
    TGXME.ChangesOnly = false;
    TGXME.ExportTVOnly = true;
    // A TV title with both disc sides and no episode registered: the notice.
    const QString kTwoSided = QStringLiteral("6f1c2a40-0000-4000-8000-000000000021");
    api.Add(QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"Harbour Lights: Season 2\" worksAsTVSeries=\"True\">"
                           "<Title><ID>%1</ID><TVWebServiceID>6f1c2a40-0000-4000-8000-0000000000c1</TVWebServiceID><Discs/></Title>"
                           "<PersonalData><DiscLocations><Disc Name=\"D\" TypeA=\"1\" LocationA=\"M:\\TV\\Harbour Lights\\Disc 1\" "
                           "TypeB=\"1\" LocationB=\"M:\\TV\\Harbour Lights\\Disc 1\"/></DiscLocations></PersonalData></DiscTitle>")
                .arg(kTwoSided));
    const int before = RunLog().size();
    ExportDiscTitles(memo, progress);
    EXPECT_EQ(Titles(api), (QStringList{kHarbour, kTwoSided}));
    EXPECT_EQ(RunLog().mid(before).count(QStringLiteral("   No Episodes indexed for this Title's Discs, skipping Meta-data export.")), 1);
    api.ClearRequests();
    TGXME.ExportTVOnly = false;
    TGXME.SearchFilterText = QStringLiteral("PART");
    ExportDiscTitles(memo, progress);
    EXPECT_EQ(Titles(api), (QStringList{kPartOne, kPartTwo}));
    api.ClearRequests();
    TGXME.MustMatch = true;
    TGXME.SearchFilterText = QStringLiteral("part one");
    ExportDiscTitles(memo, progress);
    EXPECT_EQ(Titles(api), QStringList{kPartOne});
    api.ClearRequests();
    TGXME.SearchFilterText = kAlien; // a title's id passes that title
    ExportDiscTitles(memo, progress);
    EXPECT_EQ(Titles(api), QStringList{kAlien});
}

TEST_F(DiscTitles, ABoxSetChildThatChangedTooIsReadOnce)
{
    // The first run: every title counts as changed, box-set children as list items too.
    const QString kLaterBox = QStringLiteral("6f1c2a40-0000-4000-8000-000000000016");
    api.Add(QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"Alien Box\" worksAsTVSeries=\"False\" recordChanged=\"3/14/2026 8:15:00 PM\" "
                           "personalDataChanged=\"3/14/2026 8:15:00 PM\"><Title IsBoxSetParent=\"True\"><ID>%1</ID><LocalTitle>Alien Box</LocalTitle>"
                           "<ChildTitles><ChildTitle ID=\"%2\" LocalTitle=\"Alien\"/></ChildTitles></Title><PersonalData/></DiscTitle>")
                .arg(kLaterBox, kAlien));
    TGXME.ChangesOnly = true;
    TGXME.LastRun = ParseAPIDateTime(QStringLiteral("1/1/2000 12:00:00 PM"), TGXME.GlobalDateTimeFormat);
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    // Part One and Part Two come as the box set's children, and are not read again as list
    // items; Alien came as a list item, and is not read again as a child of the later box.
    EXPECT_EQ(Titles(api), (QStringList{kAlien, kBox, kPartOne, kPartTwo, kLaterBox, kHarbour}));
    EXPECT_EQ(Closing(RunLog()), QStringLiteral("Disc Title Export finished at  - 6 Titles Processed"));
    EXPECT_EQ(RunLog().count(QStringLiteral(" * ID %1 - Part One").arg(kPartOne)), 1);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("media/Movies/Trilogy/Part One/mmTitle.xml"))));
}

TEST_F(DiscTitles, FailedRequests)
{
    // A title that fails: the skip line, the loop goes on.
    tFakeMMFault failed;
    failed.Kind = tFakeMMFault::Status;
    failed.Code = 500;
    failed.Body = "down";
    failed.Times = 1;
    api.SetFault(QStringLiteral("GetTitleAndPersonalData"), failed);
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    EXPECT_TRUE(RunLog().contains(QStringLiteral(" ! Skipping Title ID %1 - \"Alien\" - Bad My Movies API Response").arg(kAlien)));
    EXPECT_EQ(Closing(RunLog()), QStringLiteral("Disc Title Export finished at  - 4 Titles Processed"));
    // A list that fails: false, the banner.
    failed.Times = -1;
    api.SetFault(QStringLiteral("GetTitleList"), failed);
    EXPECT_FALSE(ExportDiscTitles(memo, progress));
    EXPECT_TRUE(ErrorLog().last().startsWith(QLatin1String("My Movies API Connection Failed at ")));
    tFakeMMFault bad;
    bad.Kind = tFakeMMFault::Failed;
    bad.Text = QStringLiteral("Invalid API credentials.");
    api.SetFault(QStringLiteral("GetTitleList"), bad);
    EXPECT_FALSE(ExportDiscTitles(memo, progress));
    EXPECT_TRUE(ErrorLog().last().startsWith(QLatin1String("Bad API Response: <?xml")));
    EXPECT_EQ(Closing(RunLog()), QStringLiteral("Disc Title Export finished at  - 0 Titles Processed"));
}

// A title list the API fails with a text of megabytes goes into the window and the logs cut to
// 64 Ki characters, saying how much was left out (a whole line of megabytes took the window
// hundreds of megabytes to lay out).
TEST_F(DiscTitles, ALongFailedListGoesIntoTheLogsCut)
{
    tFakeMMFault bad;
    bad.Kind = tFakeMMFault::Failed;
    bad.Text = QString(3 << 20, QLatin1Char('e'));
    api.SetFault(QStringLiteral("GetTitleList"), bad);
    EXPECT_FALSE(ExportDiscTitles(memo, progress));
    const QString reply = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"failed\">") + bad.Text + QStringLiteral("</Response>");
    const QString logged = reply.left(kMMAPILoggedReplyChars) + QStringLiteral(" [... %1 more characters]").arg(reply.size() - kMMAPILoggedReplyChars);
    const QStringList run = RunLog();
    const qsizetype at = run.indexOf(QStringLiteral("Bad My Movies API Response:"));
    ASSERT_GE(at, 0) << run.join(u'\n').left(2000).toStdString();
    ASSERT_LT(at + 1, run.size());
    EXPECT_EQ(run.at(at + 1).size(), logged.size());
    EXPECT_TRUE(run.at(at + 1) == logged) << run.at(at + 1).right(80).toStdString();
    EXPECT_TRUE(memo.Lines().contains(logged));
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("Bad API Response: ") + logged));
    for (const QString& line : run + ErrorLog() + memo.Lines()) EXPECT_LE(line.size(), kMMAPILoggedReplyChars + 64);
}

TEST_F(DiscTitles, TheControllerFillsItsLibrary)
{
    TGXME.ProgramName = QStringLiteral("QHB");
    TGXME.MovieCache = dir.file(QStringLiteral("share/MovieCache/"));
    QDir().mkpath(TGXME.MovieCache);
    TGXME.ExportArtwork = true;
    TGXME.ExportMoviePosters = false;
    TGXME.TitleIDList = {kAlien, QStringLiteral("gone")};
    // A childless box set with two linked movies.
    api.Add(QStringLiteral(
        "<DiscTitle id=\"6f1c2a40-0000-4000-8000-000000000030\" localTitle=\"Double Bill\" worksAsTVSeries=\"False\">"
        "<Title IsBoxSetParent=\"True\"><ID>6f1c2a40-0000-4000-8000-000000000030</ID><LocalTitle>Double Bill</LocalTitle>"
        "<Movies><Movie ID=\"6f1c2a40-0000-4000-8000-0000000000a1\" Title=\"Alien\"/><Movie ID=\"6f1c2a40-0000-4000-8000-0000000000a2\" Title=\"Night Train\"/></Movies>"
        "</Title><PersonalData/></DiscTitle>"));
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    EXPECT_EQ(TGXME.TitleIDList, QStringList{QStringLiteral("gone")});
    const QList<tTitle>& titles = TGXME.MovieDB.Title;
    auto find = [&](const QString& id) -> const tTitle* {
        for (const tTitle& t : titles)
            if (t.ID.compare(id, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    };
    ASSERT_NE(find(kAlien), nullptr);
    EXPECT_EQ(find(kAlien)->Title, QStringLiteral("Alien"));
    EXPECT_EQ(find(kAlien)->Genres, (QStringList{"Horror", "Science Fiction"}));
    EXPECT_TRUE(TGXME.MovieDB.MyGenres.contains(QStringLiteral("Horror")));
    EXPECT_TRUE(TGXME.MovieDB.MyCats.contains(QStringLiteral("Classics")));
    ASSERT_NE(find(kBox), nullptr);
    EXPECT_TRUE(find(kBox)->ChildTitles.contains(kPartOne));
    const tTitle* bill = find(QStringLiteral("6f1c2a40-0000-4000-8000-000000000030"));
    ASSERT_NE(bill, nullptr);
    EXPECT_TRUE(bill->SeriesBoxSetParent);
    const tTitle* night = find(QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2"));
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->PID, QStringLiteral("6f1c2a40-0000-4000-8000-000000000030"));
    EXPECT_TRUE(night->SeriesBoxSetChild);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("    Childless Box Set detected - Exporting Linked Movies")));
    EXPECT_TRUE(RunLog().contains(QStringLiteral("     * Exporting Linked Movie ID 6f1c2a40-0000-4000-8000-0000000000a2 - \"Night Train\"")));
    // Artwork below MovieCache/<id>/, no metadata file beside the media.
    EXPECT_TRUE(QFile::exists(TGXME.MovieCache + kAlien + QStringLiteral("/folder.jpg")));
    EXPECT_TRUE(QFile::exists(TGXME.MovieCache + QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2/Night Train.mymovies-front.jpg")));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("media/Movies/Alien/mmTitle.xml"))));
}

TEST_F(DiscTitles, APersonalOnlyChangeIsReadInThePCsTime)
{
    // Two titles whose record is old and whose personal data changed on 13 March (winter: the
    // server is UTC+1). Against LastRun 12:00 on a UTC PC, 13:30 server time (12:30 here) is a
    // change and 12:30 server time (11:30 here) is not.
    SetPCTimeZone(QTimeZone::utc());
    const QString kLater = QStringLiteral("6f1c2a40-0000-4000-8000-000000000030");
    const QString kEarlier = QStringLiteral("6f1c2a40-0000-4000-8000-000000000031");
    for (const auto& [id, personal] : {std::pair{kLater, QStringLiteral("3/13/2026 1:30:00 PM")}, std::pair{kEarlier, QStringLiteral("3/13/2026 12:30:00 PM")}})
        ASSERT_TRUE(api.Add(QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"Personal %1\" worksAsTVSeries=\"False\" "
                                           "recordChanged=\"3/1/2026 12:00:00 PM\" personalDataChanged=\"%2\">"
                                           "<Title><ID>%1</ID><LocalTitle>Personal</LocalTitle><Discs/></Title><PersonalData/></DiscTitle>")
                                .arg(id, personal)));
    TGXME.ChangesOnly = true;
    TGXME.LastRun = EncodeDelphiDate(2026, 3, 13) + EncodeDelphiTime(12, 0, 0);
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    const QStringList fetched = Titles(api);
    EXPECT_TRUE(fetched.contains(kLater));
    EXPECT_FALSE(fetched.contains(kEarlier));
    EXPECT_TRUE(RunLog().contains(QStringLiteral(" Personal Data Change Detected:  ") +
        UserDateTimeText(EncodeDelphiDate(2026, 3, 13) + EncodeDelphiTime(12, 30, 0)) + QStringLiteral(" > ") + UserDateTimeText(TGXME.LastRun)))
        << RunLog().join(QLatin1Char('\n')).toStdString();
    SetPCTimeZone(std::nullopt);
}

TEST_F(DiscTitles, RecordDatesAreComparedOnThePCsClock)
{
    // The server writes its dates in its own time (winter: UTC+1). LastRun is 12:00 UTC on 15
    // January, as the PC's clock shows it; one title's record changed ten minutes after it,
    // one ten minutes before. A PC on UTC (the server an hour ahead), on the server's own
    // zone, and an hour ahead of the server (the server an hour behind) must all fetch the
    // first and only the first.
    const QString kAfter = QStringLiteral("6f1c2a40-0000-4000-8000-000000000040");
    const QString kBefore = QStringLiteral("6f1c2a40-0000-4000-8000-000000000041");
    ASSERT_TRUE(api.LoadFixture(QStringLiteral("<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\">"
                                               "<DiscTitle id=\"%1\" localTitle=\"After\" recordChanged=\"1/15/2026 1:10:00 PM\">"
                                               "<Title><ID>%1</ID><LocalTitle>After</LocalTitle><Discs/></Title><PersonalData/></DiscTitle>"
                                               "<DiscTitle id=\"%2\" localTitle=\"Before\" recordChanged=\"1/15/2026 12:50:00 PM\">"
                                               "<Title><ID>%2</ID><LocalTitle>Before</LocalTitle><Discs/></Title><PersonalData/></DiscTitle>"
                                               "</FakeMyMovies>")
                                    .arg(kAfter, kBefore)
                                    .toUtf8()));
    const QDateTime lastRun(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    TGXME.ChangesOnly = true;
    for (const char* zone : {"UTC", "Europe/Berlin", "Europe/Helsinki"}) {
        SetPCTimeZone(QTimeZone(zone));
        const QDateTime local = lastRun.toTimeZone(PCTimeZone());
        TGXME.LastRun = EncodeDelphiDate(local.date().year(), local.date().month(), local.date().day()) +
            EncodeDelphiTime(local.time().hour(), local.time().minute(), 0);
        api.ClearRequests();
        ASSERT_TRUE(ExportDiscTitles(memo, progress)) << zone;
        EXPECT_EQ(Titles(api), QStringList{kAfter}) << zone;
        // The line shows the record date on the PC's clock: ten minutes after LastRun.
        const TDateTime shown = TGXME.LastRun + EncodeDelphiTime(0, 10, 0);
        EXPECT_TRUE(RunLog().contains(QStringLiteral(" Record Change Detected:  ") + UserDateTimeText(shown) + QStringLiteral(" > ") +
            UserDateTimeText(TGXME.LastRun)))
            << zone;
    }
    SetPCTimeZone(std::nullopt);
}

TEST_F(DiscTitles, AnOutageMidRunIsOneErrorAndACount)
{
    // My Movies stops answering after the first title: the second title's request gets no
    // answer, the three after it are not asked for, and the log says so once.
    api.SetRequestObserver([this](const tFakeMMRequest& r) {
        if (r.Command != QLatin1String("GetMovie")) return;
        tFakeMMFault gone;
        gone.Kind = tFakeMMFault::Drop;
        api.SetFault(QStringLiteral("*"), gone);
    });
    ASSERT_TRUE(ExportDiscTitles(memo, progress));
    api.SetRequestObserver(nullptr);
    // A GET whose kept-alive connection is dropped unanswered is tried once more on a new one.
    QStringList asked = Titles(api);
    asked.removeDuplicates();
    EXPECT_EQ(asked, (QStringList{kAlien, kBox}));
    EXPECT_LE(Titles(api).size(), 3);
    EXPECT_EQ(TGXME.TitlesNotRead, 4);
    EXPECT_EQ(TGXME.NoAnswerCount, 1);
    const QStringList log = RunLog();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^\\[ERROR\\] EId"))).size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" ! Skipping Title ID %1 - \"Trilogy Box\" - Bad My Movies API Response").arg(kBox)));
    EXPECT_EQ(log.filter(QStringLiteral(" ! Skipping ")).size(), 2);
    const qsizetype count = log.indexOf(QStringLiteral(" ! Skipping 3 more Titles - No Answer from the My Movies API; the next run fetches them again"));
    ASSERT_GE(count, 0) << log.join('\n').toStdString();
    EXPECT_LT(count, log.indexOf(QRegularExpression(QStringLiteral(".*Disc Title Export finished at.*"))));
    EXPECT_EQ(Closing(log), QStringLiteral("Disc Title Export finished at  - 1 Titles Processed"));
    EXPECT_EQ(ErrorLog().filter(QStringLiteral("3 more Titles")).size(), 1);
    EXPECT_EQ(TGXME.ExportErrorCount, 2);
}
