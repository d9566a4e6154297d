// The fake My Movies API itself: the demo collection's replies, the credential check, the
// watched marks, the request log and every fault mode.
#include "platform/BlockingHttp.h"
#include "tests/support/FakeMyMoviesAPI.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QElapsedTimer>
#include <QImage>

namespace {

const QString kKey = QStringLiteral("&APIKey=test-api-key");
const QString kAlien = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
const QString kBox = QStringLiteral("6f1c2a40-0000-4000-8000-000000000010");
const QString kHarbour = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000c1");


} // namespace

// A new fake is loaded and started for each test, so marks, faults and removed entries do not
// carry over. Tests send a query through Get for the raw HTTP result, or through Reply when they
// expect a parsed XML answer.
struct FakeMyMovies : ::testing::Test
{
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its fixture data.
        ASSERT_TRUE(api.LoadFixtureFile(FakeMyMoviesDemoFixturePath(), &error)) << error.toStdString();
        ASSERT_TRUE(api.Start());
    }
    // The query starts with the command name and must already be percent-encoded. Tests of faults
    // pass a shorter read timeout so that a reply that does not come ends soon.
    tHttpGetResult Get(const QString& query, int readMs = 5000) const
    {
        // The port is filled in first and the query last. The other way round, escapes in the
        // query such as %22 would be taken for place markers by the second arg call.
        return BlockingHttpGet(QStringLiteral("http://127.0.0.1:%1/?command=%2").arg(api.Port()).arg(query), 5000, readMs);
    }
    // The reply's document element; fails the test when the answer is no 200 XML reply.
    QDomElement Reply(const QString& query)
    {
        // Refusals pass these checks too: the fake reports them as HTTP 200 with status="failed"
        // in the XML, so callers look at the attribute themselves. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        const tHttpGetResult r = Get(query);
        EXPECT_FALSE(r.Fault);
        EXPECT_EQ(r.Status, 200);
        QString message;
        EXPECT_TRUE(doc.setContent(r.Body, &message)) << message.toStdString() << r.Body.constData();
        return doc.documentElement();
    }
    // Walks the direct child elements in document order. A child without the attribute adds an
    // empty string, so the size of the result is still the number of children.
    QStringList ChildIds(const QDomElement& list, const QString& attr = QStringLiteral("id")) const
    {
        QStringList out;
        for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) out << e.attribute(attr);
        return out;
    }
    FakeMyMoviesAPI api;
    // Kept in the fixture so that returned elements have a living document behind them. The next
    // Reply parses into the same object, so read what is needed from an element before calling
    // again.
    QDomDocument doc;
};

TEST_F(FakeMyMovies, CredentialsAreChecked)
{
    struct Case
    {
        QString creds;
        QString status;
    };
    // A missing key is refused like a wrong one, and the user name is case-sensitive: "Tester"
    // fails where "tester" passes. The password holds reserved characters, so it matches when
    // percent-encoded and not when sent as it stands.
    const Case cases[] = {
        {kKey, QStringLiteral("ok")},
        {QStringLiteral("&APIKey=wrong"), QStringLiteral("failed")},
        {QString(), QStringLiteral("failed")},
        {QStringLiteral("&Username=tester&Password=s3cret%26%23"), QStringLiteral("ok")},
        {QStringLiteral("&Username=tester&Password=s3cret&#"), QStringLiteral("failed")}, // unencoded: cut at "&"
        {QStringLiteral("&Username=Tester&Password=s3cret%26%23"), QStringLiteral("failed")},
    };
    for (const Case& c : cases) {
        const QDomElement root = Reply(QStringLiteral("Ping") + c.creds);
        EXPECT_EQ(root.attribute(QStringLiteral("status")), c.status) << c.creds.toStdString();
        if (c.status == QLatin1String("failed")) {
            EXPECT_EQ(root.text(), QStringLiteral("Invalid API credentials."));
            // A refused caller learns neither version nor product; the version attribute is left
            // out altogether.
            EXPECT_FALSE(root.hasAttribute(QStringLiteral("version")));
        } else {
            EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("5.30.1.2"));
            EXPECT_EQ(root.attribute(QStringLiteral("product")), QStringLiteral("My Movies"));
        }
    }
    // With the credentials cleared the check is off, and a Ping without any is accepted.
    api.ClearCredentials();
    EXPECT_EQ(Reply(QStringLiteral("Ping")).attribute(QStringLiteral("status")), QStringLiteral("ok"));
}

TEST_F(FakeMyMovies, ListsCarryTheFixtureAttributes)
{
    // The quotes around the field list and its trailing comma are accepted. The list does not
    // restrict the reply: worksAsTVSeries and recordChanged arrive below although just ID and
    // LocalTitle were asked for.
    const QDomElement titles = Reply(QStringLiteral("GetTitleList&SortBy=ID&FieldList=%22ID,LocalTitle,%22") + kKey).firstChildElement();
    EXPECT_EQ(titles.tagName(), QStringLiteral("Titles"));
    EXPECT_EQ(ChildIds(titles).size(), 5);
    const QDomElement first = titles.firstChildElement();
    EXPECT_EQ(first.attribute(QStringLiteral("id")), kAlien);
    EXPECT_EQ(first.attribute(QStringLiteral("localTitle")), QStringLiteral("Alien"));
    EXPECT_EQ(first.attribute(QStringLiteral("worksAsTVSeries")), QStringLiteral("False"));
    EXPECT_EQ(first.attribute(QStringLiteral("recordChanged")), QStringLiteral("3/14/2026 8:15:00 PM"));
    // The second title has no such attribute at all, which a reader must tell apart from an empty
    // one.
    EXPECT_FALSE(titles.firstChildElement().nextSiblingElement().hasAttribute(QStringLiteral("boxSetMembers")));

    const QDomElement items = Reply(QStringLiteral("GetCollection&ListType=Media&TVSeriesOnDiscsAsDiscs=True") + kKey).firstChildElement();
    EXPECT_EQ(ChildIds(items, QStringLiteral("type")), (QStringList{"Movie", "Movie", "MovieCollection"}));
    EXPECT_EQ(items.firstChildElement().attribute(QStringLiteral("countryDataChanged")), QStringLiteral("3/1/2026 12:00:00 PM"));

    const QDomElement box = Reply(QStringLiteral("GetCollection&BrowsingInterface=True&ListType=Media&TVSeriesOnDiscsAsDiscs=True"
                                                 "&FilterBy=BoxSet&FilterValue=") +
        kBox + kKey)
                                .firstChildElement();
    // The box set filter returns three entries, with the set itself in front of the others.
    EXPECT_EQ(ChildIds(box).size(), 3);
    EXPECT_EQ(ChildIds(box).first(), kBox);

    const QDomElement series = Reply(QStringLiteral("GetTVSeriesList") + kKey).firstChildElement();
    EXPECT_EQ(ChildIds(series, QStringLiteral("title")), (QStringList{"Harbour Lights", "Quiet Valley"}));
    EXPECT_EQ(series.firstChildElement().attribute(QStringLiteral("episodeCount")), QStringLiteral("2"));
    // This date comes in ISO form, while recordChanged and countryDataChanged above use the
    // month/day/year form with AM/PM, so a client has to read both.
    EXPECT_EQ(series.firstChildElement().attribute(QStringLiteral("lastEpisodePersonalChange")), QStringLiteral("2026-03-12T21:30:00"));

    // Sorted by season and episode number (the fixture lists episode 2 first).
    const QDomElement eps = Reply(QStringLiteral("GetTVEpisodeList&Series=") + kHarbour + QStringLiteral("&SortBy=EpisodeNumber") + kKey)
                                .firstChildElement();
    EXPECT_EQ(eps.tagName(), QStringLiteral("Episodes"));
    EXPECT_EQ(ChildIds(eps, QStringLiteral("episodeNumber")), (QStringList{"1", "2"}));
    EXPECT_EQ(ChildIds(eps, QStringLiteral("seasonNumber")), (QStringList{"1", "1"}));
    EXPECT_EQ(ChildIds(eps, QStringLiteral("guid")).first(), QStringLiteral("6f1c2a40-0000-4000-8000-0000000000c3"));
}

TEST_F(FakeMyMovies, ObjectRepliesCarryThePayloadElements)
{
    // Title and PersonalData are siblings directly under the response element, in this order.
    const QDomElement t = Reply(QStringLiteral("GetTitleAndPersonalData&ID=") + kAlien +
        QStringLiteral("&IncludeMediaInfo=True&ExcludeDiscTitles=False") + kKey);
    EXPECT_EQ(t.attribute(QStringLiteral("status")), QStringLiteral("ok"));
    EXPECT_EQ(t.firstChildElement().tagName(), QStringLiteral("Title"));
    EXPECT_EQ(t.firstChildElement().nextSiblingElement().tagName(), QStringLiteral("PersonalData"));
    EXPECT_FALSE(t.firstChildElement().firstChildElement(QStringLiteral("Covers")).firstChildElement(QStringLiteral("Back")).isNull());

    // firstChildElement on a null element gives another null element, so a missing level anywhere
    // in such a chain ends as empty text and a failed comparison, not a crash.
    EXPECT_EQ(Reply(QStringLiteral("GetMovie&GUID=6f1c2a40-0000-4000-8000-0000000000a1") + kKey)
                  .firstChildElement(QStringLiteral("Movie"))
                  .firstChildElement(QStringLiteral("Personal"))
                  .firstChildElement(QStringLiteral("PathType"))
                  .text(),
        QStringLiteral("1"));
    EXPECT_EQ(Reply(QStringLiteral("GetMovieCollection&GUID=6f1c2a40-0000-4000-8000-0000000000b1") + kKey).firstChildElement().tagName(),
        QStringLiteral("Collection"));
    EXPECT_EQ(Reply(QStringLiteral("GetTVSeries&GUID=") + kHarbour + kKey)
                  .firstChildElement(QStringLiteral("Series"))
                  .firstChildElement(QStringLiteral("LanguageSpecific"))
                  .firstChildElement(QStringLiteral("Title"))
                  .text(),
        QStringLiteral("Harbour Lights"));
    EXPECT_EQ(Reply(QStringLiteral("GetTVEpisode&GUID=6f1c2a40-0000-4000-8000-0000000000d3&IncludeMediaInfo=True") + kKey)
                  .firstChildElement(QStringLiteral("Episode"))
                  .firstChildElement(QStringLiteral("Personal"))
                  .firstChildElement(QStringLiteral("Path"))
                  .text(),
        QStringLiteral("M:\\TV\\Quiet Valley\\Season 1\\Quiet Valley 1x01.mkv"));

    // Refusals.
    struct Case
    {
        QString query;
        QString text;
    };
    // The GUID commands tell a malformed id from a well-formed one that is unknown: "abc" gets the
    // parameter message, the id ending in ffff gets "not found". GetTitleAndPersonalData does not
    // check the form, so "nope" is merely not found.
    const Case cases[] = {
        {QStringLiteral("GetMovie&GUID=abc"), QStringLiteral("The parameter 'guid' does not contain a valid guid.")},
        {QStringLiteral("GetMovie&GUID=6f1c2a40-0000-4000-8000-00000000ffff"), QStringLiteral("Movie was not found.")},
        {QStringLiteral("GetTVEpisode&GUID=x&IncludeMediaInfo=True"), QStringLiteral("The parameter 'guid' does not contain a valid guid.")},
        {QStringLiteral("GetTitleAndPersonalData&ID=nope"), QStringLiteral("Title was not found.")},
        {QStringLiteral("GetImage&ID=") + kAlien + QStringLiteral("&Type=TVBanner"), QStringLiteral("Image not found.")},
        {QStringLiteral("Fly&To=Moon"), QStringLiteral("Unknown command.")},
    };
    for (const Case& c : cases) {
        const QDomElement root = Reply(c.query + kKey);
        EXPECT_EQ(root.attribute(QStringLiteral("status")), QStringLiteral("failed")) << c.query.toStdString();
        EXPECT_EQ(root.text(), c.text) << c.query.toStdString();
    }
}

TEST_F(FakeMyMovies, PicturesAreGeneratedJpegAndPngBytes)
{
    const tHttpGetResult front = Get(QStringLiteral("GetImage&ID=") + kAlien + QStringLiteral("&Type=FrontCover") + kKey);
    EXPECT_EQ(front.ContentType, "image/jpeg");
    // The format is named, so the bytes must decode as JPEG and not just as some picture; the back
    // cover is held to PNG in the same way, after a look at its signature.
    const QImage f = QImage::fromData(front.Body, "JPEG");
    EXPECT_EQ(f.size(), QSize(1000, 1500));
    const tHttpGetResult back = Get(QStringLiteral("GetImage&ID=") + kAlien + QStringLiteral("&Type=BackCover") + kKey);
    EXPECT_TRUE(back.Body.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(QImage::fromData(back.Body, "PNG").size(), QSize(1000, 1500));
    // The season filter picks the season's picture; without it the series' own.
    const QImage season = QImage::fromData(Get(QStringLiteral("GetImage&ID=") + kHarbour + QStringLiteral("&Type=TVPoster") + kKey +
        QStringLiteral("&FilterBy=SeasonNumber&FilterValue=1"))
                                               .Body);
    const QImage series = QImage::fromData(Get(QStringLiteral("GetImage&ID=") + kHarbour + QStringLiteral("&Type=TVPoster") + kKey).Body);
    // Reading a pixel of a null image is invalid, so both pictures must have decoded before they
    // are compared. One differing pixel is enough to show that the filter chose another picture.
    ASSERT_FALSE(season.isNull());
    ASSERT_FALSE(series.isNull());
    EXPECT_NE(season.pixel(340, 500), series.pixel(340, 500));
    // Pictures put in by a test, of every kind a decoder meets.
    api.SetImage(QStringLiteral("x"), QStringLiteral("FrontCover"), FakeMyMoviesAPI::MakeJpeg(40, 60, Qt::red, true, true));
    // The picture was stored under "x" and "FrontCover" and is asked for as "X" and "frontcover",
    // so both id and type match without regard to case. It comes out grey although red was given.
    const QImage grey = QImage::fromData(Get(QStringLiteral("GetImage&ID=X&Type=frontcover") + kKey).Body);
    EXPECT_TRUE(grey.isGrayscale());
    EXPECT_EQ(grey.size(), QSize(40, 60));
}

TEST_F(FakeMyMovies, WatchedMarksChangeTheServedElements)
{
    // A movie and an episode, marked next to a title, show that one pair of commands serves all
    // three kinds of element.
    const QString movie = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a1");
    const QString episode = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000c3");
    EXPECT_EQ(api.Watched(kAlien), std::optional<bool>(false));
    EXPECT_EQ(api.Watched(episode), std::optional<bool>(true));
    EXPECT_EQ(Reply(QStringLiteral("ElementWatched&ID=") + kAlien + kKey).attribute(QStringLiteral("status")), QStringLiteral("ok"));
    // The id is sent in upper case and the mark still lands on the movie, as the check by its
    // lower-case id below confirms.
    EXPECT_EQ(Reply(QStringLiteral("ElementWatched&ID=") + movie.toUpper() + kKey).attribute(QStringLiteral("status")), QStringLiteral("ok"));
    EXPECT_EQ(Reply(QStringLiteral("ClearElementWatched&ID=") + episode + kKey).attribute(QStringLiteral("status")), QStringLiteral("ok"));
    EXPECT_EQ(api.Watched(kAlien), std::optional<bool>(true));
    EXPECT_EQ(api.Watched(movie), std::optional<bool>(true));
    EXPECT_EQ(api.Watched(episode), std::optional<bool>(false));
    // The mark has to reach the served XML as well as the fake's own query, because a client sees
    // just the reply.
    EXPECT_EQ(Reply(QStringLiteral("GetTitleAndPersonalData&ID=") + kAlien + kKey)
                  .firstChildElement(QStringLiteral("Title"))
                  .firstChildElement(QStringLiteral("Watched"))
                  .text(),
        QStringLiteral("True"));
    const QDomElement unknown = Reply(QStringLiteral("ElementWatched&ID=nothing") + kKey);
    EXPECT_EQ(unknown.attribute(QStringLiteral("status")), QStringLiteral("failed"));
    // The refusal text must not contain "ok" in any case, so a search for that word in the reply's
    // text cannot mistake a refusal for success.
    EXPECT_FALSE(unknown.text().contains(QLatin1String("ok"), Qt::CaseInsensitive));
    // An unknown id gives no value, which differs from false, the answer for a known element that
    // is not watched.
    EXPECT_EQ(api.Watched(QStringLiteral("nothing")), std::nullopt);
    // The credentials guard the marks too.
    EXPECT_EQ(Reply(QStringLiteral("ClearElementWatched&ID=") + kAlien).attribute(QStringLiteral("status")), QStringLiteral("failed"));
    // The clear command sent without credentials was refused, so the mark set earlier is still
    // there.
    EXPECT_EQ(api.Watched(kAlien), std::optional<bool>(true));
}

TEST_F(FakeMyMovies, EveryRequestIsRecordedDecodedAndRaw)
{
    // These are not the fixture's credentials, yet the request is logged: recording does not
    // depend on the answer. The escapes cover a two-byte UTF-8 letter, "&", "#" and a space.
    Get(QStringLiteral("Ping&Username=t%C3%A9ster&Password=a%26b%23c%20d"));
    Get(QStringLiteral("GetImage&ID=%7Bx%7D&Type=FrontCover") + kKey + QStringLiteral("&FilterBy=SeasonNumber&FilterValue=2"));
    const QList<tFakeMMRequest> log = api.Requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(0).Command, QStringLiteral("Ping"));
    // Parameters are looked up without regard to case: "username" finds "Username". Values are
    // decoded after the query is split, so the %26 in the password becomes "&" without starting a
    // new parameter.
    EXPECT_EQ(log.at(0).Param(QStringLiteral("username")), QStringLiteral("t\u00e9ster"));
    EXPECT_EQ(log.at(0).Param(QStringLiteral("Password")), QStringLiteral("a&b#c d"));
    EXPECT_EQ(log.at(0).RawQuery, QStringLiteral("command=Ping&Username=t%C3%A9ster&Password=a%26b%23c%20d"));
    EXPECT_EQ(log.at(1).Param(QStringLiteral("ID")), QStringLiteral("{x}"));
    QStringList names;
    for (const auto& p : log.at(1).Params) names << p.first;
    // Parameters keep the order and spelling in which they were sent, with the command as the
    // first.
    EXPECT_EQ(names, (QStringList{"command", "ID", "Type", "APIKey", "FilterBy", "FilterValue"}));
    EXPECT_TRUE(log.at(1).Target.startsWith("/?command=GetImage&ID=%7Bx%7D"));
    EXPECT_EQ(api.Commands(), (QStringList{"Ping", "GetImage"}));
    // Count ignores case as well, while Commands lists the names as sent, in order of arrival.
    EXPECT_EQ(api.Count(QStringLiteral("getimage")), 1);
    api.ClearRequests();
    EXPECT_TRUE(api.Requests().isEmpty());
}

TEST_F(FakeMyMovies, AServiceDelayIsSpentOnEveryAnswerAndCountedInTheServiceTime)
{
    // Without a delay the fake answers at once; with one, each answer takes at least as long
    // (the lower bound alone is asserted: a loaded machine only adds to it).
    Get(QStringLiteral("Ping"));
    // The time already spent on the first Ping is taken as the base, so the later difference
    // covers just the delayed answers.
    const qint64 quick = api.ServiceNanoseconds();
    // The delay is in microseconds: three answers of 30000 make 90000 microseconds, which are the
    // 90,000,000 nanoseconds expected below.
    api.SetServiceDelay(30000);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(QStringLiteral("Ping")).Status, 200);
    EXPECT_GE(clock.nsecsElapsed(), 90'000'000);
    EXPECT_GE(api.ServiceNanoseconds() - quick, 90'000'000);
    // The Ping sent before the delay was set counts too: 1 + 3.
    EXPECT_EQ(api.Count(QStringLiteral("Ping")), 4);
    api.SetServiceDelay(0);
    EXPECT_EQ(Get(QStringLiteral("Ping")).Status, 200);
}

TEST_F(FakeMyMovies, FaultsSpoilTheirCommandOnly)
{
    // One row per fault kind. An empty bodyHas has two meanings: with status 200 the body must be
    // empty, with status 0 its content is not compared, though it still must not parse as XML.
    struct Case
    {
        tFakeMMFault fault;
        int status;         // expected status (0: a fault below HTTP)
        QByteArray bodyHas; // expected part of the body
        bool xml;           // the body is an XML document
    };
    auto F = [](tFakeMMFault::tKind k) {
        tFakeMMFault f;
        f.Kind = k;
        return f;
    };
    tFakeMMFault status = F(tFakeMMFault::Status);
    status.Code = 500;
    status.Body = "Server fault";
    tFakeMMFault failed = F(tFakeMMFault::Failed);
    failed.Text = QStringLiteral("Token invalid");
    tFakeMMFault delay = F(tFakeMMFault::Delay);
    // The waits of 50 and 20 ms are short against the 500 ms read timeout used in the loop, so
    // these two faults slow the reply but leave it whole.
    delay.DelayMs = 50;
    tFakeMMFault trickle = F(tFakeMMFault::Trickle);
    trickle.DelayMs = 20;
    const Case cases[] = {
        {status, 500, "Server fault", false},
        {F(tFakeMMFault::EmptyBody), 200, "", false},
        {F(tFakeMMFault::NoStatus), 200, "<Response><Titles>", true},
        {failed, 200, "<Response status=\"failed\">Token invalid</Response>", true},
        {F(tFakeMMFault::NotXml), 200, "Bad Gateway<br>", false},
        {delay, 200, "<Response status=\"ok\"><Titles>", true},
        {trickle, 200, "<Response status=\"ok\"><Titles>", true},
        {F(tFakeMMFault::Truncated), 0, "", false},
        {F(tFakeMMFault::Hang), 0, "", false},
        {F(tFakeMMFault::Drop), 0, "", false},
    };
    for (const Case& c : cases) {
        api.ClearFaults();
        // The previous row's fault is cleared first, so a single one is in force, set for
        // GetTitleList. The Ping at the end of the round shows that other commands are not
        // affected.
        api.SetFault(QStringLiteral("GetTitleList"), c.fault);
        // The 500 ms limit is what ends the Hang row; with the default it would wait 5 seconds.
        const tHttpGetResult r = Get(QStringLiteral("GetTitleList") + kKey, 500);
        EXPECT_EQ(r.Status, c.status) << int(c.fault.Kind);
        // Status 0 goes together with a transport fault. An HTTP 500 is a completed exchange, so
        // it has a status and no fault.
        EXPECT_EQ(bool(r.Fault), c.status == 0) << int(c.fault.Kind);
        if (!c.bodyHas.isEmpty()) {
            EXPECT_TRUE(r.Body.contains(c.bodyHas)) << int(c.fault.Kind) << " " << r.Body.constData();
        }
        if (c.status == 200 && c.bodyHas.isEmpty()) {
            EXPECT_TRUE(r.Body.isEmpty());
        }
        EXPECT_EQ(QDomDocument().setContent(r.Body), c.xml) << int(c.fault.Kind);
        // Other commands are served as usual meanwhile.
        EXPECT_EQ(Reply(QStringLiteral("Ping") + kKey).attribute(QStringLiteral("status")), QStringLiteral("ok"));
    }
    // A fault for a number of requests, and one for every command.
    api.ClearFaults();
    // The rows above hold their own copy, so the limit applies from here on. With "*" the two uses
    // are shared by all commands: Ping and GetTVSeriesList consume them, and the third request is
    // answered normally.
    status.Times = 2;
    api.SetFault(QStringLiteral("*"), status);
    EXPECT_EQ(Get(QStringLiteral("Ping") + kKey).Status, 500);
    EXPECT_EQ(Get(QStringLiteral("GetTVSeriesList") + kKey).Status, 500);
    EXPECT_EQ(Get(QStringLiteral("Ping") + kKey).Status, 200);
    // Down: connections are refused until it is up again, on the same port.
    const quint16 port = api.Port();
    // The port is kept while the fake is down, so a client holding the old address reaches it
    // again without being set up anew.
    api.SetDown(true);
    EXPECT_TRUE(Get(QStringLiteral("Ping") + kKey).Fault);
    api.SetDown(false);
    EXPECT_EQ(api.Port(), port);
    EXPECT_EQ(Get(QStringLiteral("Ping") + kKey).Status, 200);
}

TEST_F(FakeMyMovies, EntriesAreAddedAndRemoved)
{
    // One text may hold several entries side by side. The picture is tied to the title by its id,
    // and its bytes are generated from the given format and size, here 10 by 20.
    ASSERT_TRUE(api.Add(QStringLiteral(R"(<DiscTitle id="new-1" localTitle="Zulu"><Title><LocalTitle>Zulu</LocalTitle></Title>
        <PersonalData/></DiscTitle><Image id="new-1" type="FrontCover" format="png" width="10" height="20"/>)")));
    // The new title comes last in the list sorted by ID, since "n" sorts after the digit that
    // starts the demo ids.
    EXPECT_EQ(ChildIds(Reply(QStringLiteral("GetTitleList&SortBy=ID") + kKey).firstChildElement()).last(), QStringLiteral("new-1"));
    EXPECT_EQ(QImage::fromData(Get(QStringLiteral("GetImage&ID=new-1&Type=FrontCover") + kKey).Body).size(), QSize(10, 20));
    EXPECT_EQ(api.Remove(kAlien), 1);
    // Remove returns how many entries went and matches ids without regard to case: the upper-case
    // id takes out an episode, leaving one of the two in the list.
    EXPECT_EQ(api.Remove(QStringLiteral("6F1C2A40-0000-4000-8000-0000000000C2")), 1); // an episode
    EXPECT_FALSE(ChildIds(Reply(QStringLiteral("GetTitleList") + kKey).firstChildElement()).contains(kAlien));
    EXPECT_EQ(ChildIds(Reply(QStringLiteral("GetTVEpisodeList&Series=") + kHarbour + kKey).firstChildElement()).size(), 1);
    // Text that does not parse is reported with false.
    EXPECT_FALSE(api.Add(QStringLiteral("<DiscTitle")));
    api.SetVersion(QStringLiteral("5.29"), QStringLiteral("Other"));
    EXPECT_EQ(Reply(QStringLiteral("Ping") + kKey).attribute(QStringLiteral("version")), QStringLiteral("5.29"));
    // The fixture text reflects the current state, including a product name set after loading.
    EXPECT_TRUE(api.FixtureText().contains("product=\"Other\""));
}
