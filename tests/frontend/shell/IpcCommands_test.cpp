// The mailslot commands without a screen: the split of the request text (quotes, blanks,
// control characters), names in any letter case, the title lookup and the reply texts.
#include <gtest/gtest.h>

#include "frontend/shell/TGX_IpcCommands.h"

#include <QStringList>

namespace {

// Loc is put together from the title and disc names, so "Alpha" with "Main Feature" gets
// M:\Movies\Alpha\Main Feature. No file has to exist there, as the tests check just indices and
// reply texts.
tTitle Title(const QString& name, const QList<tWebServiceID>& ids, const QStringList& discs)
{
    tTitle t;
    t.Title = name;
    t.WebServiceIDs = ids;
    for (const QString& d : discs) {
        tDiscInfo info;
        info.Name = d;
        info.Loc = "M:\\Movies\\" + name + "\\" + d;
        t.DiscInfo << info;
    }
    return t;
}

// The order of the entries is part of the tests: they expect Alpha at index 0, Beta at 1, "A&B=C"
// at 5 and Long at 6. Add new titles at the end, or the expected indices below shift. Alpha lists
// an IMDB id first, so the lookup has to go past the first id, and Beta spells the service name in
// lower case, so that name must match in any letter case.
QList<tTitle> Library()
{
    // One such name is enough to push a reply over kIpcReplyMaxChars.
    const QString longName(2000, QLatin1Char('x'));
    return {
        Title("Alpha", {{"IMDB", "tt1"}, {"WebService", "ws-a"}}, {"Main Feature"}),
        Title("Beta", {{"webservice", "WS-B"}}, {"Disc 1", "Disc 2"}),
        Title("Gamma", {{"WebService", "ws-c"}}, {}),
        Title("Delta", {{"WebService", "ws-b"}}, {"Other"}), // the same id again: the first title wins
        Title("Empty", {{"WebService", ""}}, {"Lost"}),
        Title("A&B=C", {{"WebService", "ws-odd"}}, {"Part & One = 1", "Two \"quoted\""}),
        Title("Long", {{"WebService", "ws-long"}}, {longName, longName}),
    };
}

} // namespace

// Each row pins one rule of the splitter. Blanks and control characters end an item without
// leaving an empty one behind, while every & counts, so "a&&b" gives three items and "a b" two.
// Quotes group only when they open an item.
TEST(IpcSplit, DelimitedTextRules)
{
    const struct
    {
        QString text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"Cmd=PING", {"Cmd=PING"}},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ab&DiscID=2", {"Cmd=PLAYMYMOVIESDISC", "WSID=ab", "DiscID=2"}},
        {"a b&c", {"a", "b", "c"}}, // a blank splits inside a value
        {"  a&b  ", {"a", "b"}},    // blanks around items are dropped
        {"a & b", {"a", "b"}},      // and around the delimiter
        {"a\tb\x01"
         "c\r\nd",
            {"a", "b", "c", "d"}}, // control characters split too
        {"a&", {"a", ""}},         // a delimiter at the end adds an empty item
        {"&", {"", ""}},
        {"&&", {"", "", ""}},
        {"a&&b", {"a", "", "b"}},
        {" & ", {""}},
        {"=", {"="}},
        {"\"a b\"&c", {"a b", "c"}},       // quotes group
        {"\"a\"\"b\"", {"a\"b"}},          // a doubled quote is one quote
        {"\"ab\"cd&x", {"ab", "cd", "x"}}, // text after the closing quote is the next item
        {"\"unclosed & x", {"unclosed & x"}},
        {"\"", {""}},
        {"\"\"", {""}},
        {"Name=\"x y\"", {"Name=\"x", "y\""}}, // a quote inside an item does not group
        {"a\"b&c", {"a\"b", "c"}},
        {QString("a") + QChar(0) + "&b", {"a"}}, // the text ends at NUL
        {QString("a") + QChar(0x7f) + QChar(0xa0) + "b", {QString("a") + QChar(0x7f) + QChar(0xa0) + "b"}},
    };
    // The input goes into the failure message because the rows share one assertion and could not
    // be told apart otherwise.
    for (const auto& c : cases)
        EXPECT_EQ(SplitDelimitedText(c.text), c.items) << c.text.toStdString();
}

// The whole text before the first equals sign has to match the name, so "Cmdx=1" is passed over
// for "Cmd". The value keeps its letter case and any further equals signs. A missing name, a name
// without an equals sign and an empty value all give "", so a caller cannot tell them apart.
TEST(IpcSplit, ValuesByNameInAnyLetterCase)
{
    const struct
    {
        QStringList items;
        QString name, value;
    } cases[] = {
        {{"CMD=ping"}, "Cmd", "ping"},
        {{"cmd=PING"}, "Cmd", "PING"},
        {{"Cmdx=1", "cMd=2"}, "Cmd", "2"},
        {{"cmd=1", "CMD=2"}, "Cmd", "1"}, // the first one counts
        {{"cmd"}, "Cmd", ""},
        {{"=x"}, "Cmd", ""},
        {{"WSID=a=b"}, "WSID", "a=b"},
        {{"WSID="}, "WSID", ""},
        {{}, "Cmd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DelimitedValue(c.items, c.name), c.value) << c.items.join('|').toStdString();
}

// Parsing turns Cmd and WSID into upper case, and DiscID falls back to 1 when it is missing,
// empty, not a number or too large for an int, as 99999999999 is. A readable number is kept even
// when it makes no sense as a disc: -3 stays -3, and the answering step has to refuse it. An
// unquoted blank cuts the WSID, so "ab cd" arrives as "AB" unless the whole pair is quoted.
TEST(IpcSplit, RequestFields)
{
    const struct
    {
        QString text, cmd, wsid;
        int disc;
    } cases[] = {
        {"cmd=ping", "PING", "", 1},
        {"Cmd=PlayMyMoviesDisc&wsid=ab-12&discid=2", "PLAYMYMOVIESDISC", "AB-12", 2},
        {"Cmd=PLAYMYMOVIESDISC&WSID=x&DiscID=two", "PLAYMYMOVIESDISC", "X", 1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=x", "PLAYMYMOVIESDISC", "X", 1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=x&DiscID=", "PLAYMYMOVIESDISC", "X", 1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=x&DiscID=-3", "PLAYMYMOVIESDISC", "X", -3},
        {"Cmd=PLAYMYMOVIESDISC&WSID=x&DiscID=99999999999", "PLAYMYMOVIESDISC", "X", 1},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=ab cd", "PLAYMYMOVIESTITLE", "AB", 1},
        {"Cmd=PLAYMYMOVIESTITLE&\"WSID=ab cd\"", "PLAYMYMOVIESTITLE", "AB CD", 1},
        {"WSID=ab", "", "", 1},
        {"Cmd&WSID", "", "", 1},
    };
    for (const auto& c : cases) {
        const tIpcRequest r = ParseIpcRequest(c.text);
        EXPECT_EQ(r.Cmd, c.cmd) << c.text.toStdString();
        EXPECT_EQ(r.WSID, c.wsid) << c.text.toStdString();
        EXPECT_EQ(r.DiscID, c.disc) << c.text.toStdString();
    }
}

TEST(IpcAnswer, RepliesAndPlays)
{
    // One list serves all rows, so answering a request must not depend on the rows before it.
    const QList<tTitle> titles = Library();
    const struct
    {
        QString text;
        bool reply;
        QString replyText;
        // Both indices count from 0, while DiscID and the disc number in the reply count from 1:
        // DiscID=2 of Beta gives title 1, disc 1. A -1 means nothing is to be played, which also
        // holds for requests that do get a reply, such as PING or a title with several discs.
        int title, disc;
    } cases[] = {
        {"Cmd=PING", true, "Rsp=Pong&TGXVersion=4.1.2.3", -1, -1},
        {"cmd=ping", true, "Rsp=Pong&TGXVersion=4.1.2.3", -1, -1},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=WS-A", true, "Rsp=OK&Title=Alpha, Disc 1: Main Feature", 0, 0},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=ws-b", true, "Rsp=SelectDisc&DiscID=1&Name=Disc 1&DiscID=2&Name=Disc 2", -1, -1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=2", true, "Rsp=OK&Title=Beta, Disc 2: Disc 2", 1, 1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b", true, "Rsp=OK&Title=Beta, Disc 1: Disc 1", 1, 0},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=x", true, "Rsp=OK&Title=Beta, Disc 1: Disc 1", 1, 0},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-a&DiscID=1", true, "Rsp=OK&Title=Alpha, Disc 1: Main Feature", 0, 0},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=ws-odd", true,
            "Rsp=SelectDisc&DiscID=1&Name=Part & One = 1&DiscID=2&Name=Two \"quoted\"", -1, -1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-odd&DiscID=1", true, "Rsp=OK&Title=A&B=C, Disc 1: Part & One = 1", 5, 0},
        // silence
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=9", false, "", -1, -1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=3", false, "", -1, -1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=0", false, "", -1, -1},
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=-1", false, "", -1, -1},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=ws-c", false, "", -1, -1}, // no discs
        {"Cmd=PLAYMYMOVIESDISC&WSID=ws-c&DiscID=1", false, "", -1, -1},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=tt1", false, "", -1, -1}, // another service's id
        {"Cmd=PLAYMYMOVIESTITLE&WSID=nothing", false, "", -1, -1},
        {"Cmd=PLAYMYMOVIESTITLE&WSID=", false, "", -1, -1}, // not the title with an empty id
        {"Cmd=PLAYMYMOVIESTITLE", false, "", -1, -1},
        {"Cmd=SHUTDOWN", false, "", -1, -1},
        {"", false, "", -1, -1},
        {"Cmd=PING PLAYMYMOVIESTITLE", true, "Rsp=Pong&TGXVersion=4.1.2.3", -1, -1},
    };
    for (const auto& c : cases) {
        const tIpcAnswer a = AnswerIpcRequest(ParseIpcRequest(c.text), titles, "4.1.2.3");
        EXPECT_EQ(a.Reply, c.reply) << c.text.toStdString();
        EXPECT_EQ(a.ReplyText, c.replyText) << c.text.toStdString();
        EXPECT_EQ(a.TitleIndex, c.title) << c.text.toStdString();
        EXPECT_EQ(a.DiscIndex, c.disc) << c.text.toStdString();
        // Note is filled exactly when there is no reply, so a silent request still leaves a reason
        // behind.
        EXPECT_EQ(a.Note.isEmpty(), c.reply) << c.text.toStdString();
    }
}

TEST(IpcAnswer, LongRepliesAreCut)
{
    const QList<tTitle> titles = Library();
    // Uncut, this reply would have 27 characters before the name and 2000 in it, 2027 in all.
    const tIpcAnswer one = AnswerIpcRequest(ParseIpcRequest("Cmd=PLAYMYMOVIESDISC&WSID=ws-long&DiscID=2"), titles, "1");
    EXPECT_TRUE(one.Reply);
    EXPECT_EQ(one.ReplyText.size(), kIpcReplyMaxChars);
    EXPECT_TRUE(one.ReplyText.startsWith("Rsp=OK&Title=Long, Disc 2: xxx"));
    // The cut affects the text alone; the title and disc to play are still the requested ones.
    EXPECT_EQ(one.TitleIndex, 6);
    EXPECT_EQ(one.DiscIndex, 1);

    const tIpcAnswer several = AnswerIpcRequest(ParseIpcRequest("Cmd=PLAYMYMOVIESTITLE&WSID=ws-long"), titles, "1");
    EXPECT_TRUE(several.Reply);
    EXPECT_EQ(several.ReplyText.size(), kIpcReplyMaxChars);
    // The cut falls inside the first disc's name, so the second disc does not appear in the reply
    // at all.
    EXPECT_TRUE(several.ReplyText.startsWith("Rsp=SelectDisc&DiscID=1&Name=xxx"));

    // The limit covers the PING reply too, here with a version text of 3000 characters.
    const tIpcAnswer version = AnswerIpcRequest(ParseIpcRequest("Cmd=PING"), titles, QString(3000, 'v'));
    EXPECT_EQ(version.ReplyText.size(), kIpcReplyMaxChars);
}

TEST(IpcAnswer, ManyPairsAndTitleLookupOrder)
{
    // DiscID comes after 500 unrelated pairs. If the parser dropped late items, DiscID would fall
    // back to 1 and the disc index would be 0 instead of 1.
    QString text = "Cmd=PLAYMYMOVIESDISC&WSID=ws-b";
    for (int i = 0; i < 500; ++i)
        text += "&N" + QString::number(i) + "=v";
    text += "&DiscID=2";
    const tIpcAnswer a = AnswerIpcRequest(ParseIpcRequest(text), Library(), "1");
    EXPECT_EQ(a.TitleIndex, 1);
    EXPECT_EQ(a.DiscIndex, 1);
    EXPECT_EQ(FindTitleByWSID(Library(), "WS-B"), 1);
    // The library holds a title with an empty WebService id at index 4, yet an empty search must
    // not find it.
    EXPECT_EQ(FindTitleByWSID(Library(), ""), -1);
    EXPECT_EQ(FindTitleByWSID({}, "WS-B"), -1);
}
