// The phone app's request lines, the reply bytes and the key names.
#include "tray/TGX_AppRequests.h"

#include <gtest/gtest.h>

using namespace TGX_SysTray;

// ParseAppRequest is expected to drop one leading "GET /?" in either case and one trailing "
// HTTP/1.1", then cut the rest at each "&". Empty parts stay, so "a&&b" gives three items, and an
// empty line gives one empty item, not an empty list. Percent codes stay as sent, and a line with
// another method comes back whole.
TEST(TrayAppRequests, ParseAppRequest)
{
    struct Case
    {
        QString line;
        QStringList items;
    };
    const Case cases[] = {
        {"GET /?command=ping HTTP/1.1", {"command=ping"}},
        {"get /?Command=Ping&key=%23 http/1.1", {"Command=Ping", "key=%23"}},
        {"GET /?command=sendkey&key=up", {"command=sendkey", "key=up"}}, // no " HTTP/1.1": to the end
        {"POST /x?command=ping", {"POST /x?command=ping"}},
        {"GET /?a&&b=%zz HTTP/1.1 HTTP/1.1", {"a", "", "b=%zz HTTP/1.1"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseAppRequest(c.line), c.items) << c.line.toStdString();

    // Names match in either case and only the first "=" separates name from value, so
    // "WebServiceId=a=b" yields "a=b". An empty, a bare and a missing name all yield "", so a
    // caller cannot tell them apart.
    const QStringList items = ParseAppRequest("GET /?COMMAND=one&command=two&WebServiceId=a=b&empty=&bare HTTP/1.1");
    EXPECT_EQ(AppRequestValue(items, "command"), "one"); // the first of repeated names
    EXPECT_EQ(AppRequestValue(items, "webserviceid"), "a=b");
    EXPECT_EQ(AppRequestValue(items, "empty"), "");
    EXPECT_EQ(AppRequestValue(items, "bare"), "");
    EXPECT_EQ(AppRequestValue(items, "missing"), "");
}

TEST(TrayAppRequests, RepliesAndBodies)
{
    EXPECT_EQ(MyMoviesPongBody().size(), 111);
    EXPECT_EQ(EmptyOkBody(), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(EmptyOkBody().size(), 33);
    EXPECT_EQ(PongBody().size(), 37);
    // Content-Length is 37, the body alone; the line break after the body is sent but not counted.
    EXPECT_EQ(BuildHttpReply(PongBody()), QByteArray("HTTP/1.1 200 OK\r\n"
                                                     "Content-Type: text/xml; charset=utf-8\r\n"
                                                     "Server: Microsoft-HTTPAPI/2.0\r\n"
                                                     "Access-Control-Allow-Origin: *\r\n"
                                                     "Content-Length: 37\r\n"
                                                     "\r\n"
                                                     "<Response status=\"ok\">pong</Response>\r\n"));
    EXPECT_EQ(BuildHttpReply(QString()), BuildHttpReplyHeader(0) + "\r\n\r\n");
    // the length counts the UTF-8 bytes of the body
    const QString body = SelectOptionBody({{"1", QString::fromUtf8("Défi")}});
    EXPECT_TRUE(BuildHttpReply(body).contains("Content-Length: " + QByteArray::number(body.toUtf8().size()) + "\r\n"));
    EXPECT_EQ(FailedBody(""), "<Response status=\"failed\">Unknown TGX Status: </Response>");
    EXPECT_EQ(FailedBody("<x&y>"), "<Response status=\"failed\">Unknown TGX Status: &lt;x&amp;y&gt;</Response>");
}

TEST(TrayAppRequests, DiscsOfAFrontEndReply)
{
    // A reply without the "GET /?" start is simply cut at "&". DiscID=1 pairs with the name after
    // it, Other=x is passed over, and discid=2 pairs with NAME. The last Name has no number of its
    // own and adds no disc.
    const QStringList reply = ParseAppRequest("Rsp=SelectDisc&DiscID=1&Name=Disc \"One\"&Other=x&discid=2&NAME=Two <b>&Name=stray");
    const QList<tAppDisc> discs = DiscsOfReply(reply);
    ASSERT_EQ(discs.size(), 2);
    EXPECT_EQ(SelectOptionBody(discs), "<Response status=\"selectoption\"><Disc Number=\"1\" Name=\"Disc &quot;One&quot;\"/>"
                                       "<Disc Number=\"2\" Name=\"Two &lt;b&gt;\"/></Response>");
    // no disc items at all
    EXPECT_EQ(SelectOptionBody(DiscsOfReply(ParseAppRequest("Rsp=SelectDisc"))), "<Response status=\"selectoption\"></Response>");
    // the first item is the status, never a disc
    EXPECT_TRUE(DiscsOfReply(ParseAppRequest("DiscID=1&Rsp=x")).isEmpty());
}

TEST(TrayAppRequests, KeyNames)
{
    // The whole key is compared, so "10" does not match by its first digit. "%23" has no mapping
    // here; it must be decoded to "#" before the call.
    const std::pair<QString, QString> cases[] = {
        {"FastForward", "Forward"},
        {"fastforward", "Forward"},
        {"up", "Up"},
        {"OK", "Ok"},
        {"#", "Pound"},
        {"*", "Star"},
        {"0", "Num0"},
        {"9", "Num9"},
        {"Home", "Start"},
        {"MovieLibrary", "Movies"},
        {"ChanOrPageDown", "ChannelDown"},
        {"Power", "Missing Mapping"},
        {"%23", "Missing Mapping"},
        {"", "Missing Mapping"},
        {"10", "Missing Mapping"},
    };
    for (const auto& [key, button] : cases) EXPECT_EQ(MapMMKeyToMCEButton(key), button) << key.toStdString();
}
