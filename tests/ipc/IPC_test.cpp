/*
 * Checks mailslot messaging over Unix datagram sockets, from the bytes of the records and their
 * trailer up to exchanges between two processes. The IpcWire tests call the free functions alone;
 * the IpcTest ones run servers and clients inside a runtime folder of their own, with raw sockets
 * standing in for a peer when exact bytes matter. A server's reader takes datagrams off the socket
 * in the background, but its callback runs only when this thread pumps events, which waitFor does.
 * Several tests depend on that: they hold back from pumping to let messages pile up, then pump and
 * check what arrives and in which order.
 */
#include <gtest/gtest.h>
#include "ipc/IPC.h"
#include "tests/ipc/IpcTestSupport.h"
#include "platform/Pump.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <sys/stat.h>

namespace {

// Counts the calls that other threads queue to the main thread (the reader's wake-ups).
class MainThreadWakeups : public QObject
{
public:
    MainThreadWakeups() { QCoreApplication::instance()->installEventFilter(this); }
    ~MainThreadWakeups() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object also sees events meant for other objects of the main
        // thread, so the target is compared too. Queued calls arrive as MetaCall events.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            ++count;
        // Returning true would swallow the event, and the delivery being counted would never
        // happen.
        return false;
    }
};

// The record is zeroed first, so the bytes behind the text are defined and whole records can be
// compared byte for byte. The default pid is a marker that tests look for on the receiving side.
QByteArray Request(const QString& text, quint32 pid = 4242)
{
    TMessageData m{};
    m.ProcessId = pid;
    SetWideText(m.WideText, text);
    return QByteArray(reinterpret_cast<const char*>(&m), sizeof m);
}

QByteArray Response(const QString& text)
{
    TResponseData r{};
    SetWideText(r.WideText, text);
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// One delivery as the callback saw it. Text and pid are copied out of the record during the call,
// so tests can check them after the callback has returned.
struct Received
{
    QString client;
    quint32 id = 0;
    bool waiting = false;
    QString text;
    quint32 pid = 0;
};

class IpcTest : public ::testing::Test
{
protected:
    // Some tests bind a raw socket before any server or client exists, and bind fails if the
    // folder is not there.
    void SetUp() override { QDir().mkpath(IPC::MailslotDirectory()); }

    // A server on this thread that records what it receives.
    void listen(TIPCServer& server, const QString& name)
    {
        server.OnRecieveIpcData = [this](QObject*, QString& client, quint32& id, bool& waiting, void*& data) {
            const auto* m = static_cast<const TMessageData*>(data);
            received.append({client, id, waiting, GetWideText(m->WideText), m->ProcessId});
        };
        // A failed ASSERT leaves only this helper; the calling test runs on and then fails at its
        // next wait or check.
        ASSERT_TRUE(server.CreateServer(name)) << server.LastError;
    }
    bool waitFor(int count, int timeoutMs = 3000)
    {
        // Being at or above the count is enough, so a test that must rule out extra deliveries
        // also has to check the exact size.
        return WaitUntil([&] { return received.size() >= count; }, 5, timeoutMs);
    }

    // As a member it exists before SetUp runs and outlives the servers and clients, which are
    // locals of the test bodies.
    ScopedRuntimeDir runtime;
    QList<Received> received;
};

// Starts ipc-listen with arguments and waits for its READY line.
bool StartListener(QProcess& p, const QStringList& args)
{
    // Waiting for the line and not just for the process start keeps a test from sending before the
    // listener has reported itself ready. The line is consumed here, so later reads of the output
    // begin after it.
    p.start(ToolPath("ipc-listen"), args);
    if (!p.waitForStarted(5000)) return false;
    if (!p.waitForReadyRead(5000)) return false;
    return p.readLine().trimmed() == "READY";
}

} // namespace

TEST(IpcWire, RecordSizesAndWideTextBounds)
{
    // The trailer is 512 bytes of name, 4 of id and 1 of flag, 517 in all. A response is 1025
    // two-byte units, 2050 bytes, and a request puts a 4-byte process id in front, giving 2054.
    // Both sides rely on these sizes, so padding in any of the structs would break the exchange.
    EXPECT_EQ(sizeof(TClientNameData), 517u);
    EXPECT_EQ(sizeof(TMessageData), 2054u);
    EXPECT_EQ(sizeof(TResponseData), 2050u);

    TResponseData r;
    // The fill makes units that SetWideText fails to write show up as 0x5555. Of 1500 characters
    // 1023 are kept, and the last two units, 1023 and 1024, must both be zero.
    std::memset(&r, 0x55, sizeof r);
    SetWideText(r.WideText, QString(1500, QChar('x')));
    EXPECT_EQ(GetWideText(r.WideText), QString(1023, QChar('x')));
    EXPECT_EQ(r.WideText[1023], 0);
    EXPECT_EQ(r.WideText[1024], 0);
    // A text without NUL is read up to the end of the array, never beyond.
    for (auto& c : r.WideText) c = u'y';
    EXPECT_EQ(GetWideText(r.WideText).size(), 1025);
}

TEST(IpcWire, TrailerLayoutIsLittleEndianAndNameBounded)
{
    const QByteArray payload("abc", 3);
    // The name is longer than the field on purpose: of 300 characters 254 survive, filling bytes 0
    // to 507, and the NUL follows at byte 508. The id has four different bytes, so a wrong byte
    // order cannot pass.
    const QByteArray msg = IPC::BuildMessage(payload.constData(), 3, QString(300, QChar('n')), 0x01020304u, true);
    ASSERT_EQ(msg.size(), 3 + 517);
    EXPECT_EQ(msg.left(3), payload);
    const QByteArray t = msg.mid(3);
    EXPECT_EQ(t.mid(512, 4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(t.at(516), 1);
    EXPECT_EQ(t.mid(0, 2), QByteArray("n\0", 2));
    EXPECT_EQ(t.mid(508, 2), QByteArray("\0\0", 2)); // unit 254 is the NUL
    QString name;
    quint32 id = 0;
    bool waiting = false;
    ASSERT_TRUE(IPC::ParseTrailer(msg, name, id, waiting));
    EXPECT_EQ(name, QString(254, QChar('n')));
    EXPECT_EQ(id, 0x01020304u);
    EXPECT_TRUE(waiting);
    // One byte less than a trailer is refused, even though there is no payload to miss.
    EXPECT_FALSE(IPC::ParseTrailer(msg.left(516), name, id, waiting));
}

TEST(IpcWire, MailslotNames)
{
    struct
    {
        const char* name;
        bool ok;
    } cases[] = {
        {"TGXAppIPCServer", true},
        {"TGX_Sys-Tray.1", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../evil", false},
        {"a/b", false},
        {"a b", false},
        {"a\\b", false},
        {"x\ny", false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(IPC::IsValidMailslotName(QString::fromUtf8(c.name)), c.ok) << c.name;
        // The two functions must agree: a refused name has an empty path, so a caller that only
        // asks for the path cannot leave the folder.
        EXPECT_EQ(IPC::MailslotPath(QString::fromUtf8(c.name)).isEmpty(), !c.ok) << c.name;
    }
    EXPECT_TRUE(IPC::MailslotPath("TGXAppIPCServer").endsWith("/tgx-mailslots/TGXAppIPCServer"));
    // Long names map to distinct digest files inside the folder.
    const QString a = IPC::MailslotPath(QString(300, QChar('a')));
    // The trailer carries 254 characters, so if the path were built from the cut name as well,
    // these two names would share one mailslot.
    const QString b = IPC::MailslotPath(QString(254, QChar('a')));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(IPC::MailslotDirectory() + "/#"));
}

TEST(IpcWire, ErrorTexts)
{
    EXPECT_EQ(IPC::ErrorText(IPC::ERROR_FILE_NOT_FOUND), "The system cannot find the file specified");
    EXPECT_EQ(IPC::ErrorText(IPC::ERROR_TIMEOUT), "This operation returned because the timeout period expired");
    EXPECT_EQ(IPC::ErrorText(IPC::ERROR_INVALID_NAME), "The filename, directory name, or volume label syntax is incorrect");
    // A code without a text of its own still gives a message that shows the number.
    EXPECT_EQ(IPC::ErrorText(4242), "Unknown error 4242");
    for (qint32 code : {0, 2, 5, 6, 8, 13, 31, 87, 121, 123, 183, 206, 1002, 1460}) {
        EXPECT_FALSE(IPC::ErrorText(code).startsWith("Unknown")) << code;
        EXPECT_FALSE(IPC::ErrorText(code).endsWith('.')) << code;
    }
}

TEST(IpcWire, MessageIdsInRangeAndConsecutiveOnesDiffer)
{
    quint32 prev = IPC::NextMessageId();
    // Ids run from 0 to 9998. Counting up by one, 20,000 draws pass the wrap back to 0 at least
    // twice, so the step across it is covered too.
    for (int i = 0; i < 20000; ++i) {
        const quint32 id = IPC::NextMessageId();
        ASSERT_LT(id, 9999u);
        ASSERT_NE(id, prev);
        prev = id;
    }
}

TEST_F(IpcTest, FolderIsPrivate)
{
    TIPCServer server;
    ASSERT_TRUE(server.CreateServer("Private"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(IPC::MailslotDirectory()).constData(), &st), 0);
    // SetUp had already made the folder with a plain mkpath, so this checks the mode of a folder
    // that existed before CreateServer ran.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(IpcTest, WireBytesOfRequestAndReply)
{
    RawSocket fakeServer(IPC::MailslotPath("RawServer"));
    ASSERT_TRUE(fakeServer.bound());
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("RawClient"));
    const QByteArray req = Request("Cmd=Ping");
    // Starts as a non-null marker, so the check below proves that the call itself sets the pointer
    // to null when no reply is asked for.
    void* resp = reinterpret_cast<void*>(1);
    ASSERT_TRUE(client.SendIpcData("RawServer", req.constData(), req.size(), false, 3000, resp));
    EXPECT_EQ(resp, nullptr);
    EXPECT_EQ(client.LastError, 0);
    // The sender does not need the peer to read: the datagram stays in the socket's queue until
    // this call takes it.
    const QByteArray wire = fakeServer.receive();
    ASSERT_EQ(wire.size(), 2054 + 517);
    EXPECT_EQ(wire.left(2054), req);
    QString name;
    quint32 id = 0;
    // Set to the opposite of the expected flag, so that a parser which leaves it untouched is
    // noticed.
    bool waiting = true;
    ASSERT_TRUE(IPC::ParseTrailer(wire, name, id, waiting));
    EXPECT_EQ(name, "RawClient");
    EXPECT_FALSE(waiting);

    // The server's reply: payload + trailer naming the addressee, the id, flag 0.
    RawSocket fakeClient(IPC::MailslotPath("RawReply"));
    ASSERT_TRUE(fakeClient.bound());
    TIPCServer server;
    const QByteArray rsp = Response("Rsp=Pong");
    // This server never called CreateServer; sending a reply needs no mailslot of its own.
    ASSERT_TRUE(server.SendIpcData("RawReply", 77, rsp.constData(), rsp.size()));
    EXPECT_EQ(server.LastError, 0);
    const QByteArray back = fakeClient.receive();
    ASSERT_EQ(back.size(), 2050 + 517);
    EXPECT_EQ(back.left(2050), rsp);
    ASSERT_TRUE(IPC::ParseTrailer(back, name, id, waiting));
    EXPECT_EQ(name, "RawReply");
    EXPECT_EQ(id, 77u);
    EXPECT_FALSE(waiting);
}

TEST_F(IpcTest, TwoSendsInOneTickCarryDifferentIds)
{
    RawSocket fakeServer(IPC::MailslotPath("Ids"));
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("IdsClient"));
    const QByteArray req = Request("x");
    void* resp = nullptr;
    // With no reply wanted the calls return at once, and both datagrams wait in the fake server's
    // queue until they are parsed below.
    ASSERT_TRUE(client.SendIpcData("Ids", req.constData(), req.size(), false, 0, resp));
    ASSERT_TRUE(client.SendIpcData("Ids", req.constData(), req.size(), false, 0, resp));
    QString n1, n2;
    quint32 id1 = 0, id2 = 0;
    bool w = false;
    ASSERT_TRUE(IPC::ParseTrailer(fakeServer.receive(), n1, id1, w));
    ASSERT_TRUE(IPC::ParseTrailer(fakeServer.receive(), n2, id2, w));
    EXPECT_NE(id1, id2);
}

TEST_F(IpcTest, CreateTwiceAndNameInUse)
{
    TIPCServer a;
    listen(a, "Dup");
    // Code 183 covers three cases here: a second create on the same server, another server asking
    // for a name in use, and a second create on a client even under a new name. None of them may
    // disturb the mailslot that already exists, which the send further down confirms.
    EXPECT_FALSE(a.CreateServer("Dup"));
    EXPECT_EQ(a.LastError, 183);
    TIPCServer b;
    EXPECT_FALSE(b.CreateServer("Dup"));
    EXPECT_EQ(b.LastError, 183);
    EXPECT_EQ(b.ServerHandle(), 0);
    TIPCClient c;
    ASSERT_TRUE(c.CreateClient("DupClient"));
    EXPECT_FALSE(c.CreateClient("DupClient2"));
    EXPECT_EQ(c.LastError, 183);
    // The first mailslot is still served.
    const QByteArray req = Request("still here");
    void* resp = nullptr;
    ASSERT_TRUE(c.SendIpcData("Dup", req.constData(), req.size(), false, 0, resp));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(received[0].text, "still here");
    EXPECT_EQ(received[0].client, "DupClient");
    EXPECT_EQ(received[0].pid, 4242u);
}

TEST_F(IpcTest, SendToMissingMailslotFailsWithCode2)
{
    TIPCClient c;
    ASSERT_TRUE(c.CreateClient("Lonely"));
    void* resp = nullptr;
    const QByteArray req = Request("x");
    // A send that fails returns false even though a reply was asked for. A send that succeeds but
    // gets no reply returns true with LastError 1460, so callers have to look at both.
    EXPECT_FALSE(c.SendIpcData("NobodyHere", req.constData(), req.size(), true, 3000, resp));
    EXPECT_EQ(c.LastError, 2);
    EXPECT_EQ(resp, nullptr);
}

TEST_F(IpcTest, StaleSocketFileIsReplaced)
{
    const QString path = IPC::MailslotPath("Stale");
    {
        // Closing a Unix socket does not remove its file, so this leaves what a killed server
        // would leave.
        RawSocket dead(path); // bound, then closed without removing the file
        ASSERT_TRUE(dead.bound());
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    TIPCClient c;
    ASSERT_TRUE(c.CreateClient("StaleClient"));
    void* resp = nullptr;
    const QByteArray req = Request("x");
    // Nobody reads behind the file, and the sender gets the same code 2 as for a missing one.
    // CreateServer below may then take the name over.
    EXPECT_FALSE(c.SendIpcData("Stale", req.constData(), req.size(), false, 0, resp));
    EXPECT_EQ(c.LastError, 2);

    TIPCServer server;
    listen(server, "Stale");
    ASSERT_TRUE(c.SendIpcData("Stale", req.constData(), req.size(), false, 0, resp));
    EXPECT_TRUE(waitFor(1));
}

TEST_F(IpcTest, FileThatIsNotASocketIsLeftAlone)
{
    const QString path = IPC::MailslotPath("NotASocket");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    TIPCServer server;
    // Unlike a dead socket, a regular file is not replaced: the name counts as in use, and the
    // content must survive both this call and the sends that follow.
    EXPECT_FALSE(server.CreateServer("NotASocket"));
    EXPECT_EQ(server.LastError, 183);
    EXPECT_EQ(server.ServerHandle(), 0);
    TIPCClient c;
    void* resp = nullptr;
    const QByteArray req = Request("x");
    EXPECT_FALSE(c.SendIpcData("NotASocket", req.constData(), req.size(), false, 0, resp));
    EXPECT_EQ(c.LastError, 2);
    EXPECT_FALSE(server.SendIpcData("NotASocket", 1, req.constData(), req.size()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST_F(IpcTest, RepliesOnlyToMailslotNames)
{
    TIPCServer server;
    const QByteArray rsp = Response("x");
    // The addressee of a reply comes from the request's trailer, that is from the peer, so it has
    // to pass the same name check. Joined to the folder, the first entry would end up next to it,
    // which the last check rules out.
    for (const char* bad : {"../escape", "/tmp/evil", "a/b", "..", ""}) {
        EXPECT_FALSE(server.SendIpcData(QString::fromUtf8(bad), 1, rsp.constData(), rsp.size())) << bad;
        EXPECT_EQ(server.LastError, 123) << bad;
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(IPC::MailslotDirectory()).path() + "/escape"));
}

TEST_F(IpcTest, OddDatagramsNeverCrashAndShortOnesAreDropped)
{
    TIPCServer server;
    listen(server, "Odd");
    // Stop the reader from taking messages while we inspect ReadData directly.
    RawSocket raw;
    const QString path = IPC::MailslotPath("Odd");
    QByteArray noNul(517, '\0');
    // Every even byte is Z and every odd one zero, which makes 256 little-endian units without a
    // terminator. The five bytes for id and flag stay zero.
    for (int i = 0; i < 512; ++i) noNul[i] = (i % 2 == 0) ? 'Z' : '\0';
    QByteArray big(70000 - 517, 'b');
    big += IPC::BuildMessage(nullptr, 0, "BigSender", 5, true);
    // Three of the six never reach the callback: the empty one, the one a byte short of a trailer,
    // and the bare trailer without payload. The 70,000-byte one must be read whole, because its
    // trailer sits at the very end.
    for (const QByteArray& d : {QByteArray(), QByteArray(516, 'x'), IPC::BuildMessage(nullptr, 0, "Empty", 1, false),
             big, Request("with odd trailer") + noNul, Request("last") + IPC::BuildMessage(nullptr, 0, "Last", 9, false).right(517)})
        ASSERT_TRUE(raw.sendTo(path, d));
    ASSERT_TRUE(waitFor(3));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0].client, "BigSender");
    EXPECT_EQ(received[0].id, 5u);
    // Without a NUL the name ends at the field's 256 units and does not run on into the id.
    EXPECT_EQ(received[1].client, QString(256, QChar('Z')));
    EXPECT_EQ(received[1].text, "with odd trailer");
    EXPECT_EQ(received[2].client, "Last");
    EXPECT_EQ(received[2].text, "last");
}

TEST_F(IpcTest, ReadDataCodes)
{
    TIPCServer server;
    void* data = nullptr;
    QString name;
    quint32 id = 0;
    bool w = false;
    // The codes in order: 6 before a server exists, 1002 when nothing is waiting, 13 for a
    // datagram too short for a trailer, and success with null data for a trailer without payload.
    // Callers must therefore test the pointer even when the call returns true.
    EXPECT_FALSE(server.ReadData(name, id, w, data));
    EXPECT_EQ(server.LastError, 6);
    // This thread does not pump events here, so the reader delivers nothing meanwhile.
    ASSERT_TRUE(server.CreateServer("Codes"));
    RawSocket raw;
    EXPECT_FALSE(server.ReadData(name, id, w, data));
    EXPECT_EQ(server.LastError, 1002);
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("Codes"), QByteArray(10, 'x')));
    EXPECT_FALSE(server.ReadData(name, id, w, data));
    EXPECT_EQ(server.LastError, 13);
    EXPECT_EQ(data, nullptr);
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("Codes"), IPC::BuildMessage(nullptr, 0, "E", 3, true)));
    EXPECT_TRUE(server.ReadData(name, id, w, data));
    EXPECT_EQ(server.LastError, 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(name, "E");
    // A 10-byte payload comes back zero-padded, so a reader of the request record stays inside.
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("Codes"), QByteArray("0123456789") + IPC::BuildMessage(nullptr, 0, "P", 4, false)));
    ASSERT_TRUE(server.ReadData(name, id, w, data));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QByteArray(static_cast<const char*>(data), 10), QByteArray("0123456789"));
    // At least 2056 bytes are readable, the request record plus two, so 2046 zero bytes follow the
    // ten of the payload.
    const QByteArray padding(static_cast<const char*>(data) + 10, sizeof(TMessageData) + 2 - 10);
    EXPECT_EQ(padding, QByteArray(padding.size(), '\0'));
    // The block belongs to the caller and has to be released with free, not delete.
    std::free(data);
}

TEST_F(IpcTest, ClientDropsStaleAndShortRepliesAndReturnsItsOwn)
{
    RawSocket fakeServer(IPC::MailslotPath("Quiet"));
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("Waiter"));
    RawSocket raw;
    const QString mine = IPC::MailslotPath("Waiter");
    // Drawing an id here tells which one the client's next send will use, so the replies can be
    // queued before the request goes out. After 41 it is 42, and after 9998 it wraps to 0. No
    // other id may be drawn in between, or the matching reply would be dropped as well.
    const quint32 nextId = (IPC::NextMessageId() + 1) % 9999;
    const QByteArray rsp = Response("the answer");
    ASSERT_TRUE(raw.sendTo(mine, QByteArray(100, 'j'))); // no trailer
    // A well-formed reply whose id is off by one; only the id tells it from the right one.
    ASSERT_TRUE(raw.sendTo(mine, Response("stale") + IPC::BuildMessage(nullptr, 0, "Waiter", nextId + 1, false)));
    ASSERT_TRUE(raw.sendTo(mine, rsp + IPC::BuildMessage(nullptr, 0, "Waiter", nextId, false)));
    int events = 0;
    client.OnRecieveResponseIpcData = [&](QObject* sender, void*& d) {
        ++events;
        EXPECT_EQ(sender, &client);
        EXPECT_EQ(GetWideText(static_cast<TResponseData*>(d)->WideText), "the answer");
    };
    const QByteArray req = Request("q");
    void* resp = nullptr;
    ASSERT_TRUE(client.SendIpcData("Quiet", req.constData(), req.size(), true, 3000, resp));
    EXPECT_EQ(client.LastError, 0);
    ASSERT_NE(resp, nullptr);
    EXPECT_EQ(GetWideText(static_cast<TResponseData*>(resp)->WideText), "the answer");
    // The size counts the payload alone, without the 517 bytes of trailer.
    EXPECT_EQ(client.ResponseSize(), 2050u);
    // The dropped datagrams must not raise the event; it fires once, for the reply that is also
    // returned through resp.
    EXPECT_EQ(events, 1);
    std::free(resp);
}

TEST_F(IpcTest, NoReplyTimesOutWith1460)
{
    RawSocket fakeServer(IPC::MailslotPath("Silent"));
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient(QString(300, QChar('c'))));
    const QByteArray req = Request("q");
    void* resp = reinterpret_cast<void*>(1);
    // True means that the request was sent; the missing reply shows only in LastError and the null
    // pointer.
    ASSERT_TRUE(client.SendIpcData("Silent", req.constData(), req.size(), true, 100, resp));
    EXPECT_EQ(client.LastError, 1460);
    EXPECT_EQ(resp, nullptr);
    // The trailer carries 254 characters; a reply to that name is no mailslot of the client.
    QString name;
    quint32 id = 0;
    bool w = false;
    ASSERT_TRUE(IPC::ParseTrailer(fakeServer.receive(), name, id, w));
    EXPECT_EQ(name.size(), 254);
    EXPECT_TRUE(w);
    TIPCServer server;
    // The client listens at the path of its full 300-character name. The 254 characters read from
    // the trailer lead to another path where no socket exists, hence code 2.
    EXPECT_FALSE(server.SendIpcData(name, id, req.constData(), 10));
    EXPECT_EQ(server.LastError, 2);
}

TEST_F(IpcTest, ReplyOpensTheFullNameAndTrailerCarries254Characters)
{
    const QString longName(300, QChar('r'));
    RawSocket peer(IPC::MailslotPath(longName));
    ASSERT_TRUE(peer.bound());
    TIPCServer server;
    const QByteArray resp = Response("ok");
    // The path is made from the full name and only the copy in the trailer is cut, so the peer is
    // reached although the name it reads is shorter than its own.
    ASSERT_TRUE(server.SendIpcData(longName, 77, resp.constData(), resp.size())) << server.LastError;
    EXPECT_EQ(server.LastError, 0);
    const QByteArray msg = peer.receive();
    ASSERT_EQ(msg.size(), 2050 + 517);
    QString name;
    quint32 id = 0;
    bool w = true;
    ASSERT_TRUE(IPC::ParseTrailer(msg, name, id, w));
    EXPECT_EQ(name, QString(254, QChar('r')));
    EXPECT_EQ(id, 77u);
    EXPECT_FALSE(w);
}

TEST_F(IpcTest, FreeThenCreateAgainIsStillServed)
{
    TIPCServer server;
    listen(server, "Again");
    server.FreeServer();
    EXPECT_FALSE(QFileInfo::exists(IPC::MailslotPath("Again")));
    // A condition that is never met turns the wait into pumping for a fixed time. A read on the
    // freed server would set LastError to 6, as ReadDataCodes shows, so the 0 below means that
    // none took place.
    WaitUntil([] { return false; }, 5, 60); // reads queued before the free deliver nothing
    EXPECT_EQ(server.LastError, 0);
    // Called directly and not through listen: the handler set earlier must still be in place after
    // FreeServer.
    ASSERT_TRUE(server.CreateServer("Again"));
    RawSocket raw;
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("Again"), Request("after restart") + IPC::BuildMessage(nullptr, 0, "X", 1, false)));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(received[0].text, "after restart");
}

TEST_F(IpcTest, HandlerMayFreeItsServer)
{
    auto* server = new TIPCServer;
    int calls = 0;
    server->OnRecieveIpcData = [&](QObject*, QString&, quint32&, bool&, void*&) {
        ++calls;
        delete server;
        server = nullptr;
    };
    ASSERT_TRUE(server->CreateServer("SelfFree"));
    RawSocket raw;
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("SelfFree"), Request("a") + IPC::BuildMessage(nullptr, 0, "X", 1, false)));
    // The second message may already be queued when the first call deletes the server; it must be
    // discarded and not delivered to a dead object.
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("SelfFree"), Request("b") + IPC::BuildMessage(nullptr, 0, "X", 2, false)));
    EXPECT_TRUE(WaitUntil([&] { return calls > 0; }, 5, 3000));
    // Gives a wrong second delivery time to show itself before the count is checked.
    WaitUntil([] { return false; }, 5, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server, nullptr);
}

TEST_F(IpcTest, HandlerFaultsAreSwallowedAndPollingGoesOn)
{
    TIPCServer server;
    int calls = 0;
    server.OnRecieveIpcData = [&](QObject*, QString&, quint32&, bool&, void*&) {
        // Only the first call throws, so a count of 2 proves that the exception did not leave the
        // event loop and that the next message was still delivered.
        if (++calls == 1) throw std::runtime_error("boom");
    };
    ASSERT_TRUE(server.CreateServer("Faulty"));
    RawSocket raw;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("Faulty"), Request("a") + IPC::BuildMessage(nullptr, 0, "X", 1, false)));
    EXPECT_TRUE(WaitUntil([&] { return calls == 2; }, 5, 3000));
}

// --- two processes ---------------------------------------------------------------------

TEST_F(IpcTest, RequestAndReplyBetweenTwoProcesses)
{
    QProcess listener;
    // With a count of 1 the listener ends after one message, which the waitForFinished below
    // depends on.
    ASSERT_TRUE(StartListener(listener, {"--echo", "--count", "1", "TGXAppIPCServer"}));
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("TGXSysTray"));
    const QByteArray req = Request("Cmd=PING");
    void* resp = nullptr;
    ASSERT_TRUE(client.SendIpcData("TGXAppIPCServer", req.constData(), req.size(), true, 3000, resp));
    EXPECT_EQ(client.LastError, 0);
    ASSERT_NE(resp, nullptr);
    EXPECT_EQ(GetWideText(static_cast<TResponseData*>(resp)->WideText), "Cmd=PING");
    std::free(resp);
    ASSERT_TRUE(listener.waitForFinished(5000));
    // One line of five tab-separated fields remains, since StartListener has already read READY.
    // Field 0 is the client's name, 2 the waiting flag, 3 the pid and 4 the text; field 1 is not
    // checked.
    const QList<QByteArray> fields = listener.readAllStandardOutput().trimmed().split('\t');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], "TGXSysTray");
    EXPECT_EQ(fields[2], "1");
    EXPECT_EQ(fields[3], "4242");
    EXPECT_EQ(fields[4], "Cmd=PING");
}

TEST_F(IpcTest, SendToolTalksToServerInThisProcess)
{
    TIPCServer server;
    server.OnRecieveIpcData = [&](QObject*, QString& client, quint32& id, bool&, void*& data) {
        const QString text = GetWideText(static_cast<TMessageData*>(data)->WideText);
        // The text holds an ampersand, quotes and spaces and is echoed as it came, so any change
        // made on the way would show in the tool's output.
        const QByteArray rsp = Response("Rsp=Pong&Got=" + text);
        server.SendIpcData(client, id, rsp.constData(), rsp.size());
    };
    ASSERT_TRUE(server.CreateServer("InProcess"));
    QProcess sender;
    sender.start(ToolPath("ipc-send"), {"InProcess", "Cmd=Ping with \"quotes\" & spaces"});
    // Waits by pumping, because the reply is sent from the handler on this thread.
    // QProcess::waitForFinished would block here, and the tool would wait for an answer that never
    // comes.
    ASSERT_TRUE(WaitUntil([&] { return sender.state() == QProcess::NotRunning; }, 5, 5000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(sender.readAllStandardOutput()).trimmed(), "Rsp=Pong&Got=Cmd=Ping with \"quotes\" & spaces");
}

TEST_F(IpcTest, BlockedServerTimesOutAndLateReplyIsDroppedByNextWait)
{
    QProcess listener;
    ASSERT_TRUE(StartListener(listener, {"--echo", "--delay-ms", "800", "--count", "2", "Busy"}));
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("BusyClient"));
    const QByteArray first = Request("first");
    void* resp = nullptr;
    // The wait ends after 200 ms while the echo is held back for 800, so the first reply arrives
    // during the second wait. It carries the older id and must be passed over. The second reply is
    // due about 1,600 ms after the start, well within the 3,000 allowed.
    ASSERT_TRUE(client.SendIpcData("Busy", first.constData(), first.size(), true, 200, resp));
    EXPECT_EQ(client.LastError, 1460);
    EXPECT_EQ(resp, nullptr);
    const QByteArray second = Request("second");
    ASSERT_TRUE(client.SendIpcData("Busy", second.constData(), second.size(), true, 3000, resp));
    EXPECT_EQ(client.LastError, 0);
    ASSERT_NE(resp, nullptr);
    EXPECT_EQ(GetWideText(static_cast<TResponseData*>(resp)->WideText), "second");
    std::free(resp);
    listener.waitForFinished(5000);
}

TEST_F(IpcTest, ServerVanishingMidWait)
{
    QProcess listener;
    ASSERT_TRUE(StartListener(listener, {"Vanish"}));
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("VanishClient"));
    const QByteArray req = Request("hello?");
    void* resp = nullptr;
    // Kill the server while the client waits: the wait ends with 1460, no crash.
    std::thread killer([&] { QThread::msleep(50); ::kill(static_cast<pid_t>(listener.processId()), SIGKILL); });
    // The kill comes after about 50 ms, inside the 400 ms wait. The request had been sent by then,
    // so the call still returns true.
    ASSERT_TRUE(client.SendIpcData("Vanish", req.constData(), req.size(), true, 400, resp));
    killer.join();
    EXPECT_EQ(client.LastError, 1460);
    EXPECT_EQ(resp, nullptr);
    // Makes sure that the process is gone and its socket closed before the next send is expected
    // to fail.
    listener.waitForFinished(3000);
    // Its socket file is stale now: sends fail with 2, and a new server takes the name.
    EXPECT_FALSE(client.SendIpcData("Vanish", req.constData(), req.size(), false, 0, resp));
    EXPECT_EQ(client.LastError, 2);
    TIPCServer server;
    EXPECT_TRUE(server.CreateServer("Vanish")) << server.LastError;
}

TEST_F(IpcTest, BurstWhileMainThreadIsBusyIsKeptInOrder)
{
    TIPCServer server;
    listen(server, "Burst");
    // This thread does not pump while sending: the reader keeps the socket empty, so no
    // sender is held up even though the system queues only a few datagrams per socket.
    for (int i = 0; i < 60; ++i) {
        const QByteArray msg = Request(QString::number(i)) + IPC::BuildMessage(nullptr, 0, "B", static_cast<quint32>(i), false);
        // SendToMailslot returns an error code, so 0 is success. The index is checked each time to
        // show at which message a send was held up.
        ASSERT_EQ(IPC::SendToMailslot("Burst", msg), 0) << i;
    }
    ASSERT_TRUE(waitFor(60, 5000));
    for (int i = 0; i < 60; ++i) EXPECT_EQ(received[i].text, QString::number(i));
}

TEST_F(IpcTest, IdleServerLeavesTheMainThreadAlone)
{
    TIPCServer server;
    listen(server, "Idle");
    // Created after the server, so the count covers only what happens once it is listening.
    MainThreadWakeups wakeups;
    // A quarter of a second without messages: nothing is queued to the main thread.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 250) {
        // Pumping is needed for the check to mean anything: a queued call is counted when it is
        // delivered, not when it is posted.
        Pump();
        QThread::msleep(5);
    }
    EXPECT_EQ(wakeups.count, 0);
    // One message: one wake-up.
    RawSocket raw;
    ASSERT_TRUE(raw.sendTo(IPC::MailslotPath("Idle"), Request("one") + IPC::BuildMessage(nullptr, 0, "X", 1, false)));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(wakeups.count, 1);
    EXPECT_EQ(received[0].text, "one");
}

TEST_F(IpcTest, QueuedMessagesAreHandedOverTogether)
{
    TIPCServer server;
    listen(server, "Many");
    MainThreadWakeups wakeups;
    // 2,000 messages while the main thread is busy: the reader keeps them...
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        const QByteArray msg = Request(QString::number(i)) + IPC::BuildMessage(nullptr, 0, "M", static_cast<quint32>(i), false);
        ASSERT_EQ(IPC::SendToMailslot("Many", msg), 0) << i;
    }
    QThread::msleep(100); // the reader takes the last ones off the socket
    // ...and the main thread gets all of them at its next look, in their order.
    ASSERT_TRUE(waitFor(kCount, 3000));
    // One wake-up has to serve a whole batch; a signal per message would make this 2,000. The
    // bound leaves room for a second one.
    EXPECT_LE(wakeups.count, 2);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(received[i].text, QString::number(i)) << i;
}

TEST_F(IpcTest, FullQueueIsReadOnAfterTheMainThreadTookFromIt)
{
    TIPCServer server;
    listen(server, "Full");
    // More than the reader keeps (4,096 messages) while the main thread is busy: the rest
    // waits in the socket and is read once the main thread has taken the queue.
    constexpr int kCount = 4096 + 5; // the system keeps at least a few more per socket
    // That makes 4,101 messages: 4,096 fill the reader's queue and 5 stay in the socket. All are
    // sent before this thread pumps, so a larger surplus could exceed what the system queues and
    // hold up the sender.
    for (int i = 0; i < kCount; ++i) {
        const QByteArray msg = Request(QString::number(i)) + IPC::BuildMessage(nullptr, 0, "F", static_cast<quint32>(i), false);
        ASSERT_EQ(IPC::SendToMailslot("Full", msg), 0) << i;
    }
    // The last five arrive only if the reader goes back to the socket once its queue has been
    // emptied; otherwise this wait stops at 4,096, which the message would show.
    ASSERT_TRUE(waitFor(kCount, 5000)) << received.size();
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(received[i].text, QString::number(i)) << i;
}
