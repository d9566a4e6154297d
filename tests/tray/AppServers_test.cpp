// The phone app's two servers over real connections on free ports: the replies, the view
// lines, the play requests forwarded to a recording front end, the remote keys run through
// the action engine, and the caps on slow, long and too many connections.
#include "tray/TGX_SysTray_AppServers.h"

#include "tray/TGX_AppRequests.h"
#include "tray/TGX_ButtonActions.h"
#include "tray/TGX_SysTray_State.h"
#include "tests/support/FakeTrayServices.h"
#include "tests/support/ScopedSleeps.h"
#include "platform/Pump.h"

#include <QMutex>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace TGX_SysTray;

namespace tray_app_servers_test {

// Global profile 0 (Pound: Ctrl+P), the front end 2.
TRemoteControl Mapping()
{
    TRemoteControl rc;
    rc.Profiles = {{"Global", "", "", "g.rcp", true}, {"Global 2", "", "", "h.rcp", false}, {"TGX", "", "TGX v", "t.rcp", true},
        {"Kodi", "", "Kodi", "k.rcp", true}};
    TButtonAction pound;
    pound.Name = "Pound";
    pound.ShrtPress.Action = rcaCustomHotKey;
    pound.ShrtPress.HotKey = {true, false, false, false, vkP};
    pound.ShrtPress.Desc = "pound";
    rc.Mode = {{"", false, {pound}}, {"", false, {}}, {"TGX v", false, {}}, {"Kodi", false, {}}};
    return rc;
}

struct Servers
{
    explicit Servers(tAppServerLimits limits = {})
        : rc(Mapping()), engine(rc, keys, starter, Out()),
          servers(
              engine, [this](const QString& text) { return Send(text); }, Out(), limits)
    {
        engine.InstallFolder = "/opt/tgx/";
        CurrentMode.store(2);
        EXPECT_TRUE(servers.ActivateMyMovies(0, nullptr));
        EXPECT_TRUE(servers.ActivateWMC(0, nullptr));
        servers.SetReady();
    }
    ~Servers()
    {
        servers.Stop();
        CurrentMode.store(-1);
    }
    tTrayOutput Out()
    {
        tTrayOutput o;
        o.ViewLine = [this](const QString& s) {
            QMutexLocker l(&lock);
            view << s;
        };
        o.ViewAppend = [this](const QString& s) {
            QMutexLocker l(&lock);
            if (view.isEmpty()) view << QString();
            view.last() += s;
        };
        return o;
    }
    QString Send(const QString& text)
    {
        QMutexLocker l(&lock);
        sent << text;
        return frontEndReply;
    }
    QStringList View()
    {
        QMutexLocker l(&lock);
        return view;
    }
    // One request on a port; the whole reply, read until the server closes.
    static QByteArray Request(quint16 port, const QByteArray& bytes)
    {
        QTcpSocket s;
        s.connectToHost("127.0.0.1", port);
        if (!s.waitForConnected(10000)) return "no connection";
        s.write(bytes);
        s.waitForBytesWritten(10000);
        QByteArray reply;
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(30000)) reply += s.readAll();
        return reply + s.readAll();
    }
    QByteArray MM(const QByteArray& query) { return Request(servers.IdTCPServerMyMovies.Port(), "GET /?" + query + " HTTP/1.1\r\nHost: x\r\n\r\n"); }
    QByteArray WMC(const QByteArray& query) { return Request(servers.IdTCPServerWMC.Port(), "GET /?" + query + " HTTP/1.1\r\nHost: x\r\n\r\n"); }

    QMutex lock;
    TRemoteControl rc;
    FakeKeyChordSink keys;
    FakeProgramStarter starter;
    QStringList view, sent;
    QString frontEndReply;
    tActionEngine engine;
    tAppServers servers;
};

QByteArray Body(const QByteArray& reply)
{
    const qsizetype at = reply.indexOf("\r\n\r\n");
    return at < 0 ? QByteArray("no header") : reply.mid(at + 4).chopped(2);
}

} // namespace tray_app_servers_test

using namespace tray_app_servers_test;

TEST(TrayAppServers, MyMoviesPort)
{
    Servers s;
    const QByteArray pong = s.MM("command=PING");
    EXPECT_TRUE(pong.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nServer: Microsoft-HTTPAPI/2.0\r\n"
                                "Access-Control-Allow-Origin: *\r\nContent-Length: 111\r\n\r\n"))
        << pong.toStdString();
    EXPECT_EQ(Body(pong), MyMoviesPongBody().toUtf8());
    EXPECT_EQ(Body(s.MM("command=Selected")), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(Body(s.MM("command=getcollection&x=1")), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(s.View(), (QStringList{"      Mobile Client activated the Remote Control", "      Mobile Client is requesting from My Movies:  getcollection"}));
}

TEST(TrayAppServers, PingKeysAndOtherCommands)
{
    Servers s;
    const QByteArray pong = s.WMC("command=Ping");
    EXPECT_TRUE(pong.contains("Content-Length: 37\r\n")) << pong.toStdString();
    EXPECT_EQ(Body(pong), "<Response status=\"ok\">pong</Response>");

    const QByteArray key = s.WMC("command=sendkey&key=%23");
    EXPECT_TRUE(key.contains("Content-Length: 33\r\n"));
    EXPECT_EQ(Body(key), "<Response status=\"ok\"></Response>");
    // the button ran before the reply was written
    EXPECT_EQ(s.keys.chords, QStringList{"CTRL+80"});
    EXPECT_EQ(s.View().value(0), "      MM: SendKey: #(Pound) - [Global] Custom HotKey:  CTRL+P (pound)");

    EXPECT_EQ(Body(s.WMC("command=sendkey&key=up")), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(s.View().value(1), "      MM: SendKey: up - No Actions Configured for Mode: TGX");
    s.WMC("command=SendKey&key=FastForward");
    EXPECT_EQ(s.View().value(2), "      MM: SendKey: FastForward(Forward) - No Actions Configured for Mode: TGX");
    s.WMC("command=sendkey&key=Power");
    EXPECT_EQ(s.View().value(3), "      MM: SendKey: Power(Missing Mapping) - No Actions Configured for Mode: TGX");
    EXPECT_EQ(Body(s.WMC("command=whatever")), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(s.View().value(4), "        Unhandled My Movies App Request: whatever");
    EXPECT_TRUE(s.sent.isEmpty());
}

TEST(TrayAppServers, PlayTitleWithTheFrontEndInFront)
{
    Servers s;
    struct Case
    {
        QString reply;
        QByteArray body;
    };
    const Case cases[] = {
        {"Rsp=SelectDisc&DiscID=1&Name=Side A&DiscID=2&Name=Side <B>",
            "<Response status=\"selectoption\"><Disc Number=\"1\" Name=\"Side A\"/><Disc Number=\"2\" Name=\"Side &lt;B&gt;\"/></Response>"},
        {"Rsp=SelectDisc", "<Response status=\"selectoption\"></Response>"},
        {"Rsp=ok", "<Response status=\"ok\"></Response>"},
        {"Rsp=Busy", "<Response status=\"failed\">Unknown TGX Status: Busy</Response>"},
        {"", "<Response status=\"failed\">Unknown TGX Status: </Response>"}, // no answer in time
        {"nonsense\x01", "<Response status=\"failed\">Unknown TGX Status: </Response>"},
    };
    for (const Case& c : cases) {
        s.frontEndReply = c.reply;
        EXPECT_EQ(Body(s.WMC("command=PlayMyMoviesTitle&webserviceid=1234")), c.body) << c.reply.toStdString();
    }
    EXPECT_EQ(s.sent.value(0), "Cmd=PlayMyMoviesTitle&WSID=1234");
    EXPECT_EQ(s.View().mid(0, 4),
        (QStringList{"      MM: Play My Movies Title \"1234\"", "      Sending to TGX: \"Cmd=PlayMyMoviesTitle&WSID=1234\"",
            "      TGX Response: \"Rsp=SelectDisc&DiscID=1&Name=Side A&DiscID=2&Name=Side <B>\"",
            "        Sending to My Movies App: \"<Response status=\"selectoption\"><Disc Number=\"1\" Name=\"Side A\"/><Disc Number=\"2\" "
            "Name=\"Side &lt;B&gt;\"/></Response>\""}));
    EXPECT_TRUE(s.starter.calls.isEmpty());

    // the disc request forwards the disc number
    s.frontEndReply = "Rsp=OK";
    EXPECT_EQ(Body(s.WMC("command=playmymoviesdisc&webserviceid=1234&discid=2")), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(s.sent.last(), "Cmd=playmymoviesdisc&WSID=1234&DiscID=2");
    s.frontEndReply = "Rsp=NoDisc";
    EXPECT_EQ(Body(s.WMC("command=playmymoviesdisc&webserviceid=1234&discid=9")),
        "<Response status=\"failed\">Unknown TGX Status: NoDisc</Response>");

    // ids that would add items of their own are not forwarded
    const qsizetype sent = s.sent.size();
    EXPECT_EQ(Body(s.WMC("command=playmymoviestitle&webserviceid=1=2")), "");
    EXPECT_EQ(Body(s.WMC("command=playmymoviesdisc&webserviceid=1&discid=2=DiscID")), "");
    EXPECT_EQ(s.sent.size(), sent);
    EXPECT_TRUE(s.View().contains("      Refused: the title id holds \"&\" or \"=\""));
}

TEST(TrayAppServers, PlayRequestsWithTheFrontEndElsewhere)
{
    const ScopedSleeps noSleeps(true);
    tAppServerLimits limits;
    Servers s(limits);
    // another application in front: nothing is started or sent
    CurrentMode.store(3);
    EXPECT_EQ(Body(s.WMC("command=playmymoviestitle&webserviceid=7")), "");
    EXPECT_EQ(Body(s.WMC("command=playmymoviesdisc&webserviceid=7&discid=1")), "");
    EXPECT_TRUE(s.starter.calls.isEmpty());
    EXPECT_TRUE(s.sent.isEmpty());

    // no application profile: the front end is started with -Movie; it never comes to the front
    CurrentMode.store(0);
    EXPECT_EQ(Body(s.WMC("command=playmymoviestitle&webserviceid=7")), "");
    EXPECT_EQ(s.starter.calls, QStringList{"Start /opt/tgx/TGX [-Movie] in /opt/tgx/"});
    EXPECT_TRUE(s.sent.isEmpty());
    EXPECT_TRUE(s.View().contains("      TGX not in focus - Launching:  /opt/tgx/TGX -Movie")) << s.View().join('\n').toStdString();
    EXPECT_EQ(s.View().last(), "        Sending to My Movies App: \"\"");
    // the disc request never starts the front end
    EXPECT_EQ(Body(s.WMC("command=playmymoviesdisc&webserviceid=7&discid=1")), "");
    EXPECT_EQ(s.starter.calls.size(), 1);
}

TEST(TrayAppServers, PlayTitleWaitsForTheStartedFrontEnd)
{
    // the waits are real here: the front end comes to the front while they run
    const ScopedSleeps sleeps(false);
    tAppServerLimits limits;
    limits.FocusCheckMs = 5;
    limits.SettleStepMs = 1;
    Servers s(limits);
    CurrentMode.store(1);
    s.frontEndReply = "Rsp=OK";
    // the front end comes to the front a moment after it was started
    std::atomic<bool> started{false};
    std::thread front([&] {
        while (!started.load()) SleepMs(1);
        SleepMs(50);
        CurrentMode.store(2);
    });
    s.starter.onStart = [&] { started = true; };
    EXPECT_EQ(Body(s.WMC("command=playmymoviestitle&webserviceid=7")), "<Response status=\"ok\"></Response>")
        << s.View().join("|").toStdString();
    front.join();
    EXPECT_EQ(s.sent, QStringList{"Cmd=playmymoviestitle&WSID=7"});
}

TEST(TrayAppServers, Caps)
{
    tAppServerLimits limits;
    limits.LineTimeoutMs = 300;
    limits.MaxLineBytes = 64;
    limits.MaxConnections = 16;
    Servers s(limits);
    const quint16 port = s.servers.IdTCPServerWMC.Port();

    // a line that never ends, sent a byte at a time, is closed unanswered after the time-out
    {
        QTcpSocket c;
        c.connectToHost("127.0.0.1", port);
        ASSERT_TRUE(c.waitForConnected(10000));
        bool closed = false;
        for (int i = 0; i < 200 && !closed; ++i) {
            c.write("G");
            c.waitForBytesWritten(1000);
            closed = c.waitForDisconnected(20) || c.state() != QAbstractSocket::ConnectedState;
        }
        EXPECT_TRUE(closed);
        EXPECT_TRUE(c.readAll().isEmpty());
    }
    // a line at the cap is served, one byte longer is refused
    const QByteArray head = "GET /?command=ping&x=";
    const QByteArray atCap = head + QByteArray(64 - head.size(), 'a');
    EXPECT_EQ(Body(Servers::Request(port, atCap + "\n")), "<Response status=\"ok\">pong</Response>");
    EXPECT_EQ(Servers::Request(port, atCap + "a\n"), "");
    // binary bytes, a NUL and a bare CR: no crash, an ordinary answer
    EXPECT_EQ(Body(Servers::Request(port, QByteArray("GET /?command=\0\xff\r\r\n", 19))), "<Response status=\"ok\"></Response>");
    // a peer that closes mid-line gets nothing
    {
        QTcpSocket c;
        c.connectToHost("127.0.0.1", port);
        ASSERT_TRUE(c.waitForConnected(10000));
        c.write("GET /?command=pi");
        c.waitForBytesWritten(1000);
        c.disconnectFromHost();
    }
}

TEST(TrayAppServers, ConnectionsPastTheCapOfAPortAreClosed)
{
    tAppServerLimits limits;
    limits.MaxConnections = 16;
    Servers s(limits);
    const quint16 port = s.servers.IdTCPServerWMC.Port();
    // 16 idle connections are held; the 17th is closed at once
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost("127.0.0.1", port);
        ASSERT_TRUE(held.back()->waitForConnected(10000));
    }
    ASSERT_TRUE(WaitUntil([&] { return s.servers.IdTCPServerWMC.ConnectionCount() == 16; }, 5, 10000));
    QTcpSocket extra;
    extra.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(extra.waitForConnected(10000));
    EXPECT_TRUE(extra.waitForDisconnected(5000) || extra.state() == QAbstractSocket::UnconnectedState);
    // the other port is not affected
    EXPECT_EQ(Body(s.MM("command=ping")), MyMoviesPongBody().toUtf8());
}

// Play requests that arrive together while the front end is not in front start it once; the
// others wait for it.
TEST(TrayAppServers, ParallelPlayRequestsStartTheFrontEndOnce)
{
    const ScopedSleeps noSleeps(true);
    Servers s;
    CurrentMode.store(0);
    std::vector<std::thread> requests;
    for (int i = 0; i < 20; ++i) requests.emplace_back([&] { s.WMC("command=playmymoviestitle&webserviceid=7"); });
    for (std::thread& t : requests) t.join();
    EXPECT_EQ(s.starter.calls, QStringList{"Start /opt/tgx/TGX [-Movie] in /opt/tgx/"});
}

// A phone is known to the household (on both ports) once the front end answered its play
// request: with the title playing, or with the title's discs to choose from. A ping, a key, a
// play the front end refused or any other request makes no peer known.
TEST(TrayAppServers, OnlyAPlayTheFrontEndAnsweredMakesAPhoneKnown)
{
    struct Case
    {
        QByteArray query;
        QString frontEndReply;
        bool known;
    };
    const Case cases[] = {
        {"command=ping", "", false},
        {"command=sendkey&key=up", "", false},
        {"command=whatever", "", false},
        {"command=PlayMyMoviesTitle&webserviceid=1234", "Rsp=Busy", false},
        {"command=PlayMyMoviesTitle&webserviceid=1234", "", false},
        {"command=playmymoviesdisc&webserviceid=1234&discid=9", "Rsp=NoDisc", false},
        {"command=PlayMyMoviesTitle&webserviceid=1234", "Rsp=ok", true},
        {"command=PlayMyMoviesTitle&webserviceid=1234", "Rsp=SelectDisc&DiscID=1&Name=Side A", true},
        {"command=playmymoviesdisc&webserviceid=1234&discid=2", "Rsp=OK", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString() + " / " + c.frontEndReply.toStdString());
        Servers s;
        s.frontEndReply = c.frontEndReply;
        EXPECT_TRUE(s.WMC(c.query).startsWith("HTTP/1.1 200 OK"));
        EXPECT_EQ(s.servers.IdTCPServerWMC.KnownPeer("127.0.0.1"), c.known);
        EXPECT_EQ(s.servers.IdTCPServerMyMovies.KnownPeer("127.0.0.1"), c.known);
        // The other port answers its request without making anyone known.
        EXPECT_TRUE(s.MM(c.query).startsWith("HTTP/1.1 200 OK"));
        EXPECT_EQ(s.servers.IdTCPServerMyMovies.KnownPeer("127.0.0.1"), c.known);
    }
}
