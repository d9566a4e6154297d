// The mailslot command handler of the main form: replies go back over a real mailslot to the
// name the request carried with its message id; a disc command switches to movie mode, shows
// every title (Ctrl+A, Ctrl+E through the form's own key queue), selects the title and plays
// the disc; requests that name no disc get silence and play nothing.
#include <gtest/gtest.h>

#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_DiscLocation.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "ipc/IPC.h"
#include "platform/Pump.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Every disc's Loc is built from the title's and the disc's name, so Beta's second disc gets
// "M:\Movies\Beta\Disc 2", the path the play queue is later checked against. An empty disc list
// leaves DiscInfo empty, which gives the tests a title that exists but cannot be played.
tTitle Title(const QString& name, const QString& wsid, const QStringList& discs)
{
    tTitle t;
    t.Title = name;
    t.WebServiceIDs = {{"WebService", wsid}};
    for (const QString& d : discs) {
        tDiscInfo info;
        info.Name = d;
        info.Loc = "M:\\Movies\\" + name + "\\" + d;
        t.DiscInfo << info;
    }
    return t;
}

// One answer as it reached the reply mailslot. The id is kept beside the text because a reply must
// carry the id of the request it answers.
struct Reply
{
    QString text;
    quint32 id = 0;
};

class MailslotCommands : public ::testing::Test
{
protected:
    TestProgramDir dir;
    QTemporaryDir runtime;
    // Read while the fixture is constructed, before SetUp points the variable at the temporary
    // folder, so TearDown can put the earlier value back.
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    ScopedScriptedPrompts prompts;
    TForm1* form = nullptr;
    TIPCServer server;   // the front end's mailslot (only its reply path is used)
    TIPCServer replyBox; // the sender's reply mailslot
    QList<Reply> replies;

    void SetUp() override
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Must come before the two CreateServer calls, so that the mailslots are made with the
        // test's own runtime folder in force.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QDir().mkpath(dir.file("Logs"));
        ASSERT_TRUE(server.CreateServer("CommandTestServer"));
        ASSERT_TRUE(replyBox.CreateServer("CommandTestReplies"));
        replyBox.OnRecieveIpcData = [this](QObject*, QString&, quint32& id, bool&, void*& data) {
            replies << Reply{GetWideText(static_cast<const TResponseData*>(data)->WideText), id};
        };
        TGXVersion = "4.5.6.7";
        // Beta's id is stored in capitals while the requests send "ws-b", so finding it depends on
        // a comparison that ignores letter case. The positions 0, 1 and 2 in this list are the
        // numbers that SortedTitles carries with its entries.
        MovieDB.Title = {Title("Alpha", "ws-a", {"Feature"}), Title("Beta", "WS-B", {"Disc 1", "Disc 2"}),
            Title("Gamma", "ws-c", {})};
        // A filtered view in music mode: only Alpha is listed until every filter is gone.
        TGXMode = Music;
        NewMode = Music;
        ShowMediaType = mtMovie;
        SelGenres = {"Drama"};
        RowCount = 3;
        Row = RowMusicMenu;
        SortedTitles.AddObject("Alpha", 0);
        // The full list appears only when the media type and the genres have both been cleared;
        // with either filter left, Alpha stays alone. The full order differs from the database
        // order on purpose: Beta is database title 1 but list entry 2, so a mix-up of the two
        // indexes shows.
        Fakes().SortMovies = [] {
            Fakes().Calls << "SortMovies";
            SortedTitles.Clear();
            if (ShowMediaType == mtNotSet && SelGenres.isEmpty()) {
                SortedTitles.AddObject("Gamma", 2);
                SortedTitles.AddObject("Alpha", 0);
                SortedTitles.AddObject("Beta", 1);
            } else {
                SortedTitles.AddObject("Alpha", 0);
            }
        };
        // Created last, so the form starts with the globals, the fake sort and both mailslots
        // already in place.
        form = new TForm1;
    }
    void TearDown() override
    {
        delete form;
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    // Hands one request to the handler as the server's reader does.
    void Deliver(const QString& text, quint32 id, QString client = "CommandTestReplies")
    {
        // The handler gets a pointer to this local message, so the pointer is valid only until the
        // call returns.
        TMessageData msg{};
        msg.ProcessId = 1;
        SetWideText(msg.WideText, text);
        void* data = &msg;
        bool waiting = true;
        form->ServerRecieveIpcData(&server, client, id, waiting, data);
    }
    // The replies received up to the answer of a ping sent last (so silence is seen without
    // waiting for a time-out).
    QList<Reply> RepliesBeforePing()
    {
        // The id 9999 marks the end of the batch; the other requests use smaller ids. This relies
        // on replies arriving in the order they were sent: whatever an earlier request caused is
        // in the list before this pong.
        Deliver("Cmd=PING", 9999);
        EXPECT_TRUE(WaitUntil([&] { return !replies.isEmpty() && replies.last().id == 9999; }, 5, 5000));
        QList<Reply> before = replies;
        // The last entry is the pong itself. The check for an empty list matters when the wait
        // timed out, since a failed EXPECT does not stop the function.
        if (!before.isEmpty())
            before.removeLast();
        // Emptied so that a later call reports only replies to requests made after this one.
        replies.clear();
        return before;
    }
};

} // namespace

TEST_F(MailslotCommands, PingInAnyLetterCaseGetsTheVersion)
{
    Deliver("cmd=ping", 17);
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }, 5, 5000));
    EXPECT_EQ(replies[0].text, "Rsp=Pong&TGXVersion=4.5.6.7");
    EXPECT_EQ(replies[0].id, 17u);
    EXPECT_FALSE(Fakes().Calls.join(',').contains("PlayClick"));
}

TEST_F(MailslotCommands, TitleWithTwoDiscsAsksForTheDisc)
{
    // DiscID in the reply counts from 1. Asking for the list must leave the form in music mode, as
    // only a disc command starts a play.
    Deliver("Cmd=PLAYMYMOVIESTITLE&WSID=ws-b", 5);
    const QList<Reply> got = RepliesBeforePing();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].text, "Rsp=SelectDisc&DiscID=1&Name=Disc 1&DiscID=2&Name=Disc 2");
    EXPECT_EQ(got[0].id, 5u);
    EXPECT_FALSE(Fakes().Calls.join(',').contains("PlayClick"));
    EXPECT_EQ(TGXMode, Music);
}

TEST_F(MailslotCommands, DiscCommandShowsEveryTitleSelectsItAndPlaysTheDisc)
{
    Deliver("Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=2", 42);
    const QList<Reply> got = RepliesBeforePing();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].text, "Rsp=OK&Title=Beta, Disc 2: Disc 2");
    EXPECT_EQ(got[0].id, 42u);

    EXPECT_EQ(TGXMode, Movie);
    EXPECT_EQ(ShowMediaType, mtNotSet);
    EXPECT_TRUE(SelGenres.isEmpty());
    EXPECT_EQ(ItemIndex, 2); // Beta in the full list
    EXPECT_EQ(Row, GetRow(2, RowCount));
    const QStringList calls = Fakes().Calls;
    const qsizetype mode = calls.indexOf("UpdateMode");
    // The last UpdateDetails counts, because the details may be refreshed more than once before
    // the selection is final. A call that was never made gives index -1 and fails the chain of
    // comparisons below, so checking only the first index against 0 is enough.
    const qsizetype details = calls.lastIndexOf("UpdateDetails");
    const qsizetype covers = calls.indexOf("LoadDVDCovers:2");
    const qsizetype play = calls.indexOf("PlayClick:,1,-1,-1,True");
    ASSERT_GE(mode, 0) << calls.join('\n').toStdString();
    EXPECT_LT(mode, details);
    EXPECT_LT(details, covers);
    EXPECT_LT(covers, play);
    EXPECT_EQ(calls.count("PlayClick:,1,-1,-1,True"), 1);
    // The queue counts from 0: DiscID=2 of the request becomes DiscNum 1, and Beta is title 1 of
    // MovieDB although it is entry 2 of the sorted list.
    EXPECT_EQ(WOLPlayQueue.TitleIndex, 1);
    EXPECT_EQ(WOLPlayQueue.DiscNum, 1);
    EXPECT_EQ(WOLPlayQueue.Season, -1);
    EXPECT_EQ(WOLPlayQueue.Episode, -1);
    EXPECT_EQ(WOLPlayQueue.Container, ctUnknown);
    EXPECT_EQ(WOLPlayQueue.Location, "M:\\Movies\\Beta\\Disc 2");
}

TEST_F(MailslotCommands, RequestsNamingNoDiscGetSilenceAndPlayNothing)
{
    // Beta has discs 1 and 2, so 0 and 9 lie just below and well above the range. The rest cover
    // unknown or empty ids, an unknown command, text without usable pairs, an unclosed quote and
    // control characters.
    const QString requests[] = {
        "Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=9",
        "Cmd=PLAYMYMOVIESDISC&WSID=ws-b&DiscID=0",
        "Cmd=PLAYMYMOVIESDISC&WSID=ws-c&DiscID=1", // a title without discs
        "Cmd=PLAYMYMOVIESTITLE&WSID=ws-c",
        "Cmd=PLAYMYMOVIESTITLE&WSID=nobody",
        "Cmd=PLAYMYMOVIESTITLE&WSID=",
        "Cmd=FORMAT",
        "",
        "&&",
        "=",
        "Cmd&WSID&DiscID",
        "\"Cmd=PLAYMYMOVIESDISC&WSID=ws-b",
        QString("Cmd=PLAYMYMOVIESDISC\x01\x02&WSID=ws-b\x1b&DiscID=7"),
    };
    quint32 id = 100;
    for (const QString& r : requests)
        Deliver(r, id++);
    // A single reply to any of the requests would stand before the pong and make this list
    // non-empty.
    EXPECT_TRUE(RepliesBeforePing().isEmpty());
    EXPECT_FALSE(Fakes().Calls.join(',').contains("PlayClick"));
    EXPECT_EQ(TGXMode, Music);
    EXPECT_EQ(WOLPlayQueue.TitleIndex, -1);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(MailslotCommands, ReplyToANameNobodyListensOnIsOnlyTried)
{
    Deliver("Cmd=PING", 1, "NobodyListensHere");
    // No DiscID is given here, and Alpha's only disc is played all the same. The three client
    // names are an unused one, one shaped like a path and one of 300 characters.
    Deliver("Cmd=PLAYMYMOVIESDISC&WSID=ws-a", 2, "../escape");
    Deliver("Cmd=PING", 3, QString(300, 'n'));
    EXPECT_TRUE(RepliesBeforePing().isEmpty());
    // The play still happens: the reply's fate is the transport's.
    EXPECT_EQ(Fakes().Calls.count("PlayClick:,0,-1,-1,True"), 1);
    const QString log = QString::fromUtf8(dir.read("Logs/DebugLog_IPC.txt"));
    EXPECT_TRUE(log.contains("Replied to NobodyListensHere (1): Rsp=Pong&TGXVersion=4.5.6.7 [not delivered: 2]"))
        << log.toStdString();
}

TEST_F(MailslotCommands, TextOfExactly1025CharactersWithoutNul)
{
    TMessageData msg{};
    // The prefix has 11 characters, so 1014 fillers bring the text to exactly 1025. The extra
    // field X must not disturb the ping.
    const QString text = "Cmd=PING&X=" + QString(1025 - 11, 'y');
    // Filled by hand instead of through SetWideText, so that no NUL ends the text: the reader has
    // to stop at the length of the field.
    for (int i = 0; i < 1025; ++i)
        msg.WideText[i] = text[i].unicode();
    void* data = &msg;
    QString client = "CommandTestReplies";
    quint32 id = 8;
    bool waiting = false;
    form->ServerRecieveIpcData(&server, client, id, waiting, data);
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }, 5, 5000));
    EXPECT_EQ(replies[0].text, "Rsp=Pong&TGXVersion=4.5.6.7");
}
