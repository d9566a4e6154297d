// The tray's mailslot commands: what it shows, logs, runs and answers for each message, and
// its commands to the front end's mailslot.
#include "tray/TGX_SysTray_IPC.h"

#include "tests/support/ScopedRuntimeDir.h"
#include "platform/Pump.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace TGX_SysTray;

namespace tray_mailslot_test {

struct MailslotRecorder
{
    QStringList log, view, runs;
    int refreshes = 0;
    // The callbacks keep a pointer to this recorder, so it must stay in place for as long as the
    // mailslots object may call them.
    tTrayOutput Out()
    {
        tTrayOutput o;
        o.Log = [this](const QString& s) { log << s; };
        o.ViewLine = [this](const QString& s) { view << s; };
        // An append needs an earlier view line, since last() may not be called on an empty list.
        o.ViewAppend = [this](const QString& s) { view.last() += s; };
        return o;
    }
    // Must be called before the first message is delivered, because the handler relies on these
    // hooks. The test of outgoing commands does without it.
    void Bind(tTrayMailslots& m)
    {
        m.RefreshProfile = [this] { ++refreshes; };
        m.ProcessButton = [this](const QString& b, qint64 v) {
            runs << b + "," + QString::number(v);
            // Marks the line that is last at this moment. The expected " - ran" endings therefore
            // prove that the button's view line is written before the button runs.
            view.last() += " - ran";
        };
        m.LongPressList = [] { return QStringLiteral("Ok;Play;"); };
        m.ServiceVersion = "1.2.3.0004";
    }
};

// A reply mailslot of a sender: records the replies that arrive.
struct Sender
{
    explicit Sender(const QString& name)
    {
        // Installed before the server is created, so that no reply can arrive without a handler.
        // The text is copied out of the record during the call.
        server.OnRecieveIpcData = [this](QObject*, QString&, quint32& id, bool&, void*& data) {
            replies << GetWideText(static_cast<const TResponseData*>(data)->WideText);
            ids << id;
        };
        EXPECT_TRUE(server.CreateServer(name)) << name.toStdString();
    }
    TIPCServer server;
    QStringList replies;
    QList<quint32> ids;
};

// Calls the handler directly, without a server, so a test controls the sender's name, the waiting
// flag and the id. The handler takes references, hence the local copies; the record lives on this
// stack frame and is valid only during the call.
void Deliver(tTrayMailslots& m, const QString& from, const QString& text, bool waiting, quint32 id = 7)
{
    TMessageData data{};
    data.ProcessId = 99;
    SetWideText(data.WideText, text);
    QString name = from;
    bool w = waiting;
    void* p = &data;
    m.ServerRecieveIpcData(nullptr, name, id, w, p);
}

} // namespace tray_mailslot_test

using namespace tray_mailslot_test;

TEST(TrayMailslots, SplittingAndFiller)
{
    struct Case
    {
        QString text, message;
        qint64 value;
    };
    // The text before the first comma is the message and the piece after it the value; further
    // pieces are ignored. A piece that is no plain number gives 0, as does one with a leading
    // space or one beyond 32 bits such as 99999999999, although the result is a qint64.
    const Case cases[] = {{"Ok,150", "Ok", 150}, {"Play", "Play", 0}, {"Ok,1,2,3", "Ok", 1}, {"Ok,abc", "Ok", 0}, {"Ok,-1", "Ok", -1},
        {"Ok,99999999999", "Ok", 0}, {",5", "", 5}, {"", "", 0}, {"Ok,", "Ok", 0}, {"Ok, 150", "Ok", 0}};
    for (const auto& c : cases) {
        const tReceivedText r = SplitReceivedText(c.text);
        EXPECT_EQ(r.Message, c.message) << c.text.toStdString();
        EXPECT_EQ(r.PressValue, c.value) << c.text.toStdString();
    }
    // The kind is the part before the first underscore, or the whole name if there is none.
    EXPECT_EQ(ClientKind("MCEIR_1"), "MCEIR");
    EXPECT_EQ(ClientKind("MCEIR_1_2"), "MCEIR");
    EXPECT_EQ(ClientKind("Remote"), "Remote");
    EXPECT_EQ(ClientKind("_x"), "");
    // Pads to 12 characters: "Ok" gets 12 - 2 = 10 spaces and "VolumeDown" 12 - 10 = 2. Longer
    // texts get none.
    EXPECT_EQ(FillerSpaces("Ok"), QString(10, ' '));
    EXPECT_EQ(FillerSpaces("VolumeDown"), QString(2, ' '));
    EXPECT_EQ(FillerSpaces("ChannelDown1"), "");
    EXPECT_EQ(FillerSpaces(QString(40, 'x')), "");
}

TEST(TrayMailslots, WhatEachMessageDoes)
{
    ScopedRuntimeDir runtime;
    struct Case
    {
        const char* what;
        QString from, text;
        bool waiting;
        QStringList view, log, runs, replies;
    };
    const QString handled = "Handled|Ok;Play;";
    // Status texts are shown for any sender and never run, while buttons count only from the kind
    // MCEIR. "PingTest" is shown like a ping but gets the ordinary reply. The padding counts
    // characters of the raw text: the line-break case has 5, so 7 spaces follow, although its
    // escaped form shows 7 characters. The button itself runs with the unescaped text.
    const Case cases[] = {
        {"a button", "MCEIR_1", "Ok,150", false, {"      MCEIR Sent Button:  Ok" + QString(10, ' ') + " - ran"},
            {"  Received MCEIR Button \"Ok\""}, {"Ok,150"}, {}},
        {"a button without a value", "MCEIR_1", "Play", true, {"      MCEIR Sent Button:  Play" + QString(8, ' ') + " - ran"},
            {"  Received MCEIR Button \"Play\""}, {"Play,0"}, {handled}},
        {"ping", "MCEIR_1", "Ping", true, {"      MCEIR Sent Message:  Ping" + QString(8, ' ')}, {"  Received MCEIR Message: Ping"},
            {}, {"TGX SysTray Service v1.2.3.0004"}},
        {"ping with a value", "MCEIR_1", "Ping,5", true, {"      MCEIR Sent Message:  Ping" + QString(8, ' ')},
            {"  Received MCEIR Message: Ping"}, {}, {"TGX SysTray Service v1.2.3.0004"}},
        {"a text starting with Ping", "MCEIR_1", "PingTest", true, {"      MCEIR Sent Message:  PingTest    "},
            {"  Received MCEIR Message: PingTest"}, {}, {handled}},
        {"a service text from anyone", "Remote_2", "Service Started", true, {"      Remote Sent Message:  Service Started"},
            {"  Received Remote Message: Service Started"}, {}, {handled}},
        {"a bracketed status", "MCEIR_1", "[IR] ready", false, {"      MCEIR Sent Message:  [IR] ready  "},
            {"  Received MCEIR Message: [IR] ready"}, {}, {}},
        {"letter case of the status words counts", "MCEIR_1", "ping", false, {"      MCEIR Sent Button:  ping" + QString(8, ' ') + " - ran"},
            {"  Received MCEIR Button \"ping\""}, {"ping,0"}, {}},
        {"a button from another kind of sender", "Remote_2", "Ok,150", true, {}, {}, {}, {handled}},
        {"a sender name without _", "MCEIR", "Ok", false, {"      MCEIR Sent Button:  Ok" + QString(10, ' ') + " - ran"},
            {"  Received MCEIR Button \"Ok\""}, {"Ok,0"}, {}},
        {"an empty text", "MCEIR_1", "", true, {}, {}, {}, {handled}},
        {"a non-ASCII button", "MCEIR_1", QString::fromUtf8("Öl ▶"), false,
            {QString::fromUtf8("      MCEIR Sent Button:  Öl ▶") + QString(8, ' ') + " - ran"}, {QString::fromUtf8("  Received MCEIR Button \"Öl ▶\"")},
            {QString::fromUtf8("Öl ▶,0")}, {}},
        {"a line break in a text", "MCEIR_1", "Ok\r\nX", false, {"      MCEIR Sent Button:  Ok\\r\\nX" + QString(7, ' ') + " - ran"},
            {"  Received MCEIR Button \"Ok\\r\\nX\""}, {"Ok\r\nX,0"}, {}},
    };
    for (const auto& c : cases) {
        MailslotRecorder rec;
        tTrayMailslots m(rec.Out());
        rec.Bind(m);
        // The sender's mailslot must exist before delivery, or the reply would fail and add an
        // error line to the view and log.
        Sender sender(c.from);
        Deliver(m, c.from, c.text, c.waiting, 42);
        // With no reply expected this is true at once. The Pump after it gives an unwanted reply
        // the chance to arrive and fail the comparison.
        WaitUntil([&] { return sender.replies.size() >= c.replies.size(); }, 5, 10000);
        Pump();
        // The profile is refreshed once for each message, even for one that is otherwise ignored.
        EXPECT_EQ(rec.refreshes, 1) << c.what;
        EXPECT_EQ(rec.view, c.view) << c.what;
        EXPECT_EQ(rec.log, c.log) << c.what;
        EXPECT_EQ(rec.runs, c.runs) << c.what;
        EXPECT_EQ(sender.replies, c.replies) << c.what;
        if (!c.replies.isEmpty()) {
            // The reply carries the id of the request. value(0) yields 0 instead of failing on an
            // empty list if no reply came.
            EXPECT_EQ(sender.ids.value(0), 42u) << c.what;
        }
    }
}

TEST(TrayMailslots, OddTextsAndSenders)
{
    ScopedRuntimeDir runtime;
    MailslotRecorder rec;
    tTrayMailslots m(rec.Out());
    rec.Bind(m);
    // 1,024 characters: the record carries 1,023 of them
    Sender sender("MCEIR_1");
    // The text has no comma, so the value is 0 and the run ends in ",0".
    Deliver(m, "MCEIR_1", QString(1024, 'B'), true);
    ASSERT_TRUE(WaitUntil([&] { return !sender.replies.isEmpty(); }, 5, 10000));
    EXPECT_EQ(rec.runs, QStringList{QString(1023, 'B') + ",0"});
    // a reply to a sender whose mailslot is gone is reported in the view and the log
    rec.view.clear();
    rec.log.clear();
    // The button is still run and logged; the reply is tried afterwards, which is why the error is
    // the last line in both lists.
    Deliver(m, "MCEIR_9", "Ok", true);
    const QString error = "Error Sending IPC Data: MCEIR_9 - The system cannot find the file specified";
    EXPECT_EQ(rec.view.last(), error);
    EXPECT_EQ(rec.log.last(), error);
    // a name the mailslot layer refuses gets no reply
    rec.log.clear();
    // The kind here is "../MCEIR", so no button runs, but the sender is waiting and a reply is
    // still attempted.
    Deliver(m, "../MCEIR_1", "Ok", true);
    EXPECT_TRUE(rec.log.last().startsWith("Error Sending IPC Data: ../MCEIR_1 - ")) << rec.log.last().toStdString();
    // no payload at all
    rec.runs.clear();
    // Deliver always passes a record, so the handler is called by hand with a null payload. It
    // must return without running anything.
    QString name = "MCEIR_1";
    quint32 id = 1;
    bool waiting = false;
    void* none = nullptr;
    m.ServerRecieveIpcData(nullptr, name, id, waiting, none);
    EXPECT_TRUE(rec.runs.isEmpty());
}

TEST(TrayMailslots, MessagesArriveThroughTheServerInOrder)
{
    ScopedRuntimeDir runtime;
    MailslotRecorder rec;
    tTrayMailslots m(rec.Out());
    rec.Bind(m);
    ASSERT_TRUE(m.CreateTGXServer());
    std::atomic<int> replied{0};
    QString reply;
    std::thread client([&] {
        TIPCClient c;
        ASSERT_TRUE(c.CreateClient("MCEIR_1"));
        for (const char* t : {"Ok,150", "Play,2500"}) {
            TMessageData d{};
            SetWideText(d.WideText, QString::fromLatin1(t));
            void* r = nullptr;
            // Sent without waiting, so the call brings back no reply and the next message can
            // follow before this one is handled.
            c.SendIpcData("TGXSysTrayIPCServer", &d, sizeof d, false, 0, r);
        }
        TMessageData d{};
        SetWideText(d.WideText, "Ping");
        void* r = nullptr;
        // Messages are handled in order, so the answer to this ping also means that both buttons
        // before it are done. The reply buffer belongs to the caller, who frees it.
        if (c.SendIpcData("TGXSysTrayIPCServer", &d, sizeof d, true, 10000, r) && r) {
            reply = GetWideText(static_cast<const TResponseData*>(r)->WideText);
            std::free(r);
        }
        replied = 1;
    });
    // The result is checked only after the join: leaving the test with a thread that is still
    // joinable would end the process.
    const bool done = WaitUntil([&] { return replied.load() == 1; }, 5, 30000);
    client.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(rec.runs, (QStringList{"Ok,150", "Play,2500"}));
    EXPECT_EQ(reply, "TGX SysTray Service v1.2.3.0004");
    // a second server under the same name is refused
    tTrayMailslots other(rec.Out());
    // The first server is still alive and holds the name.
    EXPECT_FALSE(other.CreateTGXServer());
    EXPECT_EQ(other.Server.LastError, 183);
}

TEST(TrayMailslots, SendIPCMessageToTheFrontEnd)
{
    ScopedRuntimeDir runtime;
    MailslotRecorder rec;
    tTrayMailslots m(rec.Out());
    // Keeps the unanswered command at the end short; it has to run into this limit.
    m.ReplyTimeoutMs = 300;
    ASSERT_TRUE(m.CreateClient());
    // SendIPCMessage blocks until the answer or the timeout, and the front end below answers on
    // the main thread. The call therefore runs on a second thread while this one handles events.
    // The result and the log are read only after the join.
    auto send = [&](const QString& text) {
        QString result = "unset";
        std::atomic<bool> done{false};
        std::thread t([&] {
            result = m.SendIPCMessage(text);
            done = true;
        });
        WaitUntil([&] { return done.load(); }, 5, 30000);
        t.join();
        return result;
    };

    // no front end
    EXPECT_EQ(send("Cmd=PlayMyMoviesTitle&WSID=1"), "");
    EXPECT_EQ(rec.log, QStringList{"    Error Sending Data:  The TGX System Tray App does not seem to be running"});

    // a front end that answers
    TIPCServer frontEnd;
    bool answer = true;
    QStringList received;
    frontEnd.OnRecieveIpcData = [&](QObject*, QString& client, quint32& id, bool& waiting, void*& data) {
        received << GetWideText(static_cast<const TMessageData*>(data)->WideText) + (waiting ? " (waiting)" : "");
        // A silent front end still receives and records the command; only the reply is left out.
        if (!answer) return;
        TResponseData r{};
        SetWideText(r.WideText, "Rsp=OK&Title=Heat, Disc 1: Disc 1");
        // The reply goes to the client's name with the id of the request, which ties it to the
        // waiting call.
        frontEnd.SendIpcData(client, id, &r, sizeof r);
    };
    ASSERT_TRUE(frontEnd.CreateServer("TGXAppIPCServer"));
    rec.log.clear();
    EXPECT_EQ(send("Cmd=PlayMyMoviesTitle&WSID=1"), "Rsp=OK&Title=Heat, Disc 1: Disc 1");
    EXPECT_EQ(received, QStringList{"Cmd=PlayMyMoviesTitle&WSID=1 (waiting)"});
    ASSERT_EQ(rec.log.size(), 2);
    // The time after the @ changes with each run, so only the start is compared.
    EXPECT_TRUE(rec.log[0].startsWith("    Sent \"Cmd=PlayMyMoviesTitle&WSID=1\" to TGXAppIPCServer @ ")) << rec.log[0].toStdString();
    EXPECT_EQ(rec.log[1], "    Server Response:  Rsp=OK&Title=Heat, Disc 1: Disc 1");

    // a front end that does not answer in time
    answer = false;
    rec.log.clear();
    // No answer within 300 ms gives the same empty result as a missing front end; only the log
    // tells the two apart.
    EXPECT_EQ(send("Cmd=PlayMyMoviesDisc&WSID=1&DiscID=2"), "");
    ASSERT_EQ(rec.log.size(), 2);
    EXPECT_TRUE(rec.log[0].startsWith("    Sent \"Cmd=PlayMyMoviesDisc&WSID=1&DiscID=2\" to TGXAppIPCServer @ "));
    EXPECT_EQ(rec.log[1], "    Timeout Error");
}
