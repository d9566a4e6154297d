// Who may reach the listening ports: the peer kinds, and the TCP server refusing peers from
// outside the local networks, holding places for this PC and capping connections per address
// (a second loopback address stands for a peer of the local network or from outside).
#include "platform/PeerPolicy.h"
#include "platform/TcpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

// TGX_PEER_KINDS for the test's life.
class ScopedPeerKinds
{
public:
    explicit ScopedPeerKinds(const QByteArray& Rules) { qputenv("TGX_PEER_KINDS", Rules); }
    ~ScopedPeerKinds() { qunsetenv("TGX_PEER_KINDS"); }
};

bool WaitFor(const std::function<bool()>& pred, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(5);
    }
    return true;
}

// A connection from Source that the server greeted ("hi"); false when it was closed unanswered.
bool Greeted(QTcpSocket& s, const QString& Source, quint16 Port)
{
    if (!s.bind(QHostAddress(Source), 0)) return false;
    s.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), Port);
    if (!s.waitForConnected(5000)) return false;
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (!got.contains('\n') && s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000) {
        s.waitForReadyRead(100);
        got += s.readAll();
    }
    return got.startsWith("hi");
}

} // namespace

TEST(PeerPolicy, KindsOfAddresses)
{
    {
        ScopedPeerKinds rules("127.0.0.2/32=outside;127.0.1.0/24=local;127.0.2.0/24=thispc");
        const struct
        {
            const char* address;
            tPeerKind kind;
        } cases[] = {
            {"127.0.0.1", tPeerKind::ThisPC},
            {"::1", tPeerKind::ThisPC},
            {"::ffff:127.0.0.1", tPeerKind::ThisPC},
            {"127.0.0.2", tPeerKind::Outside},
            {"::ffff:127.0.0.2", tPeerKind::Outside},
            {"127.0.1.9", tPeerKind::LocalNetwork},
            {"127.0.2.9", tPeerKind::ThisPC},
            {"", tPeerKind::Outside},
            {"not an address", tPeerKind::Outside},
            {"203.0.113.7", tPeerKind::Outside}, // documentation range: no interface has it
            {"2001:db8::7", tPeerKind::Outside},
        };
        for (const auto& c : cases) EXPECT_EQ(ClassifyPeer(QString::fromLatin1(c.address)), c.kind) << c.address;
    }
    // Without rules, the addresses of this PC's interfaces are this PC, and the other
    // addresses of their networks are local.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            if (e.ip().isLoopback() || e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.prefixLength() > 30 || e.prefixLength() < 8) continue;
            EXPECT_EQ(ClassifyPeer(e.ip().toString()), tPeerKind::ThisPC) << e.ip().toString().toStdString();
            const quint32 mask = ~0u << (32 - e.prefixLength());
            // Another host of the same network (the first or second address in it).
            const quint32 network = e.ip().toIPv4Address() & mask;
            const quint32 other = e.ip().toIPv4Address() == (network | 1u) ? (network | 2u) : (network | 1u);
            EXPECT_EQ(ClassifyPeer(QHostAddress(other).toString()), tPeerKind::LocalNetwork) << QHostAddress(other).toString().toStdString();
            EXPECT_TRUE(LocalNetworks().contains(QHostAddress(e.ip().toIPv4Address() & mask).toString() + "/" + QString::number(e.prefixLength())));
        }
    }
    for (const QString& n : LocalNetworks()) EXPECT_FALSE(n.startsWith("127.") || n.startsWith("::1/")) << n.toStdString();
}

TEST(PeerPolicy, TheServerRefusesOutsidersKeepsPlacesForThisPCAndCapsEachAddress)
{
    ScopedPeerKinds rules("127.0.0.2/32=outside;127.0.1.0/24=local");
    QMutex lock;
    QStringList refused;
    tTcpServerLimits limits;
    limits.MaxConnections = 5;
    limits.MaxPerPeer = 2;
    limits.ReservedForThisPC = 2;
    TTcpServer server(
        [](TTcpConnection& c) {
            c.Write("hi\r\n");
            c.SetIdle(false); // at work: no newer peer is served in its place
            QByteArray line;
            c.ReadLine(line, 100, 60000); // held until the peer ends it or Stop
        },
        limits,
        [&](const QString& peer, const QString& why) {
            QMutexLocker l(&lock);
            refused << peer + ": " + why;
        });
    ASSERT_TRUE(server.Listen(0));

    // From outside: closed unanswered, and logged.
    {
        QTcpSocket s;
        EXPECT_FALSE(Greeted(s, "127.0.0.2", server.Port()));
    }
    ASSERT_TRUE(WaitFor([&] {
        QMutexLocker l(&lock);
        return refused.contains("127.0.0.2: not from this PC or its local networks");
    }));

    // One address of the local network: two places, not three.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(Greeted(*held.back(), "127.0.1.1", server.Port()));
    }
    {
        QTcpSocket s;
        EXPECT_FALSE(Greeted(s, "127.0.1.1", server.Port()));
    }
    // Another one takes the last place the local network may have (5 - 2 kept for this PC).
    held.push_back(std::make_unique<QTcpSocket>());
    ASSERT_TRUE(Greeted(*held.back(), "127.0.1.2", server.Port()));
    {
        QTcpSocket s;
        EXPECT_FALSE(Greeted(s, "127.0.1.3", server.Port()));
    }
    // This PC still gets the places kept for it, then the server is full.
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(Greeted(*held.back(), "127.0.0.1", server.Port()));
    }
    {
        QTcpSocket s;
        EXPECT_FALSE(Greeted(s, "127.0.0.1", server.Port()));
    }
    {
        QMutexLocker l(&lock);
        EXPECT_TRUE(refused.contains("127.0.1.1: too many connections from this address")) << refused.join('\n').toStdString();
        EXPECT_TRUE(refused.contains("127.0.1.3: the places left are kept for this PC")) << refused.join('\n').toStdString();
        EXPECT_TRUE(refused.contains("127.0.0.1: all places are taken")) << refused.join('\n').toStdString();
    }
    // A place given up is taken again: by this PC at once; by the local network once fewer
    // than the places it may have are taken.
    held[0]->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 4; }));
    QTcpSocket again;
    EXPECT_TRUE(Greeted(again, "127.0.0.1", server.Port()));
    for (int i : {1, 3, 4}) held[size_t(i)]->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 2; }));
    QTcpSocket local;
    EXPECT_TRUE(Greeted(local, "127.0.1.1", server.Port()));
    server.Stop();
}

TEST(TcpServer, StreamsArriveInPiecesAndAStalledWriteEnds)
{
    std::atomic<qint64> total{0};
    std::atomic<int> largest{0};
    std::atomic<int> result{-1};
    std::atomic<bool> writeFailed{false};
    TTcpServer server(
        [&](TTcpConnection& c) {
            QByteArray line;
            if (c.ReadLine(line, 100, 10000) != TTcpConnection::tRead::Ok) return;
            if (line == "stream") {
                const auto r = c.ReadStream(3 << 20, 10000, 30000, [&](const char*, qsizetype n) {
                    total += n;
                    largest = std::max<int>(largest, int(n));
                    return true;
                });
                result = int(r);
                return;
            }
            // A peer that reads nothing: the write gives up after its time limit.
            c.SetWriteTimeout(300);
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 256; ++i)
                if (!c.Write(block)) {
                    writeFailed = true;
                    return;
                }
        },
        4);
    ASSERT_TRUE(server.Listen(0));
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write("stream\n" + QByteArray(3 << 20, 'y'));
        ASSERT_TRUE(WaitFor([&] {
            s.waitForBytesWritten(10);
            return result.load() >= 0;
        },
            30000));
        EXPECT_EQ(result, int(TTcpConnection::tRead::Ok));
        EXPECT_EQ(total, 3 << 20);
        EXPECT_LE(largest, 64 * 1024);
    }
    {
        QTcpSocket s;
        s.setReadBufferSize(4096);
        s.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write("sink\n");
        s.waitForBytesWritten(1000);
        EXPECT_TRUE(WaitFor([&] { return writeFailed.load(); }, 30000));
    }
    server.Stop();
}

// When the places are taken, a new peer is served in place of an idle connection of an address
// that holds more than one connection more than the newcomer's would, or, when the newcomer is a
// known peer, of an unknown one; connections at work are never ended.
// Both with a handler for each whole connection (which says when it waits) and with steps
// (whose connections wait between them).
class IdleConnections : public ::testing::TestWithParam<bool>
{
};

TEST_P(IdleConnections, MakeRoomForFairSharesAndKnownPeers)
{
    ScopedPeerKinds rules("127.0.1.0/24=local");
    QMutex lock;
    QStringList refused;
    tTcpServerLimits limits;
    limits.MaxConnections = 4;
    limits.MaxPerPeer = 3;
    const auto onRefused = [&](const QString& peer, const QString& why) {
        QMutexLocker l(&lock);
        refused << peer + ": " + why;
    };
    std::atomic<int> atWork{0};
    TTcpServer::tSteps steps;
    steps.Connected = [](TTcpConnection& c) {
        c.AwaitLine(100, 60000, 60000); // idle: waits for its request
        return c.Write("hi\r\n");
    };
    steps.Step = [&](TTcpConnection& c) {
        QByteArray line;
        c.ReadLine(line, 100, 0);
        ++atWork;
        c.ReadLine(line, 100, 60000); // at work until the peer ends it or Stop
        return false;
    };
    const auto whole = [&](TTcpConnection& c) {
        c.Write("hi\r\n");
        QByteArray line;
        if (c.ReadLine(line, 100, 60000) != TTcpConnection::tRead::Ok) return; // idle: waits for its request
        c.SetIdle(false);
        ++atWork;
        c.ReadLine(line, 100, 60000); // at work until the peer ends it or Stop
    };
    TTcpServer server = GetParam() ? TTcpServer(steps, limits, onRefused) : TTcpServer(whole, limits, onRefused);
    ASSERT_TRUE(server.Listen(0));
    const auto refusedText = [&] {
        QMutexLocker l(&lock);
        return refused.join('\n').toStdString();
    };
    std::vector<std::unique_ptr<QTcpSocket>> held;
    const auto connect = [&](const char* source) {
        held.push_back(std::make_unique<QTcpSocket>());
        return Greeted(*held.back(), source, server.Port());
    };
    // Three idle connections from one address and one from another fill the places.
    for (const char* source : {"127.0.1.1", "127.0.1.1", "127.0.1.1", "127.0.1.2"}) ASSERT_TRUE(connect(source)) << source;
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 4; }));
    // A newcomer is served in place of one of the three; that address cannot take it back.
    EXPECT_TRUE(connect("127.0.1.3")) << refusedText();
    EXPECT_FALSE(connect("127.0.1.1")) << refusedText();
    // Another newcomer is served in place of the address still holding two.
    EXPECT_TRUE(connect("127.0.1.4")) << refusedText();
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 4; }));
    // Now every address holds one: an unknown newcomer waits, a known one is served.
    EXPECT_FALSE(connect("127.0.1.5")) << refusedText();
    server.RememberPeer("127.0.1.5");
    EXPECT_TRUE(server.KnownPeer("127.0.1.5"));
    EXPECT_FALSE(server.KnownPeer("127.0.1.6"));
    EXPECT_TRUE(connect("127.0.1.5")) << refusedText();
    {
        // (a reason is reported once in 10 s)
        QMutexLocker l(&lock);
        EXPECT_TRUE(refused.contains("127.0.1.1: an idle connection ended to serve another peer")) << refused.join('\n').toStdString();
        EXPECT_TRUE(refused.contains("127.0.1.1: all places are taken")) << refused.join('\n').toStdString();
    }
    // Connections at work are kept even for a known peer.
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 4; }));
    for (auto& s : held)
        if (s->state() == QAbstractSocket::ConnectedState) s->write("work\r\n"), s->flush();
    ASSERT_TRUE(WaitFor([&] { return atWork == 4; })) << atWork;
    server.RememberPeer("127.0.1.6");
    EXPECT_FALSE(connect("127.0.1.6")) << refusedText();
    server.Stop();
}

INSTANTIATE_TEST_SUITE_P(PeerPolicy, IdleConnections, ::testing::Values(false, true), [](const auto& info) { return info.param ? "InSteps" : "WholeHandler"; });

// The networks of tunnels are not local networks, also those of tunnels that look like Ethernet
// (a tap device, VXLAN): in a network namespace of the test's own with a tun, a tap and a VXLAN
// tunnel and an Ethernet-like link, only the latter's network is local, and the addresses of
// the local networks count its hosts alone (read on a thread that joined the namespace; a
// thread's namespace is its own).
TEST(PeerPolicy, TunnelsOfEveryKindAreNoLocalNetworks)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a network namespace needs root";
    const QString ns = QStringLiteral("tgxpp%1").arg(::getpid() % 100000);
    const auto ip = [](const QStringList& args) {
        QProcess p;
        p.start("ip", args);
        return p.waitForFinished(20000) && p.exitCode() == 0;
    };
    ip({"netns", "del", ns});
    ASSERT_TRUE(ip({"netns", "add", ns}));
    const std::shared_ptr<void> gone(nullptr, [&](void*) { ip({"netns", "del", ns}); });
    const QStringList in = {"netns", "exec", ns, "ip"};
    const struct
    {
        QStringList add;
        const char* name;
        const char* address;
        const char* network;
    } tunnels[] = {
        {{"tuntap", "add", "mode", "tun", "name", "vpn0"}, "vpn0", "10.214.0.2/16", "10.214.0.0/16"},
        {{"tuntap", "add", "mode", "tap", "name", "vpn1"}, "vpn1", "10.216.0.2/24", "10.216.0.0/24"},
        {{"link", "add", "vx0", "type", "vxlan", "id", "5", "dstport", "4789"}, "vx0", "10.217.0.2/24", "10.217.0.0/24"},
    };
    QStringList made;
    for (const auto& t : tunnels) {
        if (!ip(in + t.add)) continue; // a kind the kernel lacks
        ASSERT_TRUE(ip(in + QStringList{"addr", "add", t.address, "dev", t.name}));
        ASSERT_TRUE(ip(in + QStringList{"link", "set", t.name, "up"}));
        made << t.network;
    }
    ASSERT_TRUE(made.contains("10.214.0.0/16") && made.contains("10.216.0.0/24")) << "tun and tap devices are needed";
    ASSERT_TRUE(ip(in + QStringList{"link", "add", "lan0", "type", "veth", "peer", "name", "lan1"}));
    ASSERT_TRUE(ip(in + QStringList{"addr", "add", "10.215.1.2/24", "dev", "lan0"}));
    ASSERT_TRUE(ip(in + QStringList{"link", "set", "lan0", "up"}));
    QStringList networks;
    tLocalPeerAddresses addresses;
    bool joined = false;
    std::thread([&] {
        const int fd = ::open(("/var/run/netns/" + ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        joined = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0) ::close(fd);
        if (joined) networks = LocalNetworks();
        if (joined) addresses = LocalPeerAddresses();
    }).join();
    ASSERT_TRUE(joined);
    EXPECT_TRUE(networks.contains("10.215.1.0/24")) << networks.join(' ').toStdString();
    for (const QString& tunnel : made) EXPECT_FALSE(networks.contains(tunnel)) << tunnel.toStdString() << ": " << networks.join(' ').toStdString();
    // The hosts of 10.215.1.0/24 but this PC's own address; none of the tunnels' /16 and /24s.
    EXPECT_EQ(addresses.IPv4, 253);
}

// The addresses other PCs of the local networks may have: the hosts of the test's local range
// (a /24: 254) on top of those of this PC's own networks.
TEST(PeerPolicy, TheLocalNetworksAddressesAreCounted)
{
    const tLocalPeerAddresses own = LocalPeerAddresses();
    ScopedPeerKinds rules("127.0.1.0/24=local;127.0.2.0/30=local;127.0.0.2/32=outside");
    const tLocalPeerAddresses withRules = LocalPeerAddresses();
    EXPECT_EQ(withRules.IPv4 - own.IPv4, 254 + 2);
    EXPECT_EQ(withRules.IPv6, own.IPv6);
    // A server's places follow: a few for every address, and the places of this PC.
    tTcpServerLimits limits;
    limits.MaxPerPeer = 3;
    limits.ReservedForThisPC = 5;
    TTcpServer server([](TTcpConnection&) {}, limits);
    const qint64 v4 = std::min<qint64>(tTcpServerLimits::kMaxLocalPlaces, 3 * withRules.IPv4);
    EXPECT_EQ(server.Places(), 5 + v4 + (withRules.IPv6 ? tTcpServerLimits::kIPv6Places : 0));
}

// With the places the local networks make, 60 addresses each holding their four idle
// connections take no place from a 61st address or from this PC; a fifth from one address is
// refused. The connections that wait hold no thread.
TEST(PeerPolicy, EveryAddressOfTheLocalNetworksHoldsItsShare)
{
    ScopedPeerKinds rules("127.0.1.0/24=local");
    QMutex lock;
    QStringList refused;
    tTcpServerLimits limits;
    limits.MaxPerPeer = 4;
    limits.ReservedForThisPC = 2;
    TTcpServer::tSteps steps;
    steps.Connected = [](TTcpConnection& c) {
        c.AwaitLine(100, 120000, 5000);
        return c.Write("hi\r\n");
    };
    steps.Step = [](TTcpConnection&) { return false; };
    TTcpServer server(steps, limits, [&](const QString& peer, const QString& why) {
        QMutexLocker l(&lock);
        refused << peer + ": " + why;
    });
    ASSERT_TRUE(server.Listen(0));
    ASSERT_GE(server.Places(), 4 * 254 + 2);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int a = 1; a <= 60; ++a)
        for (int i = 0; i < 4; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            ASSERT_TRUE(Greeted(*held.back(), QStringLiteral("127.0.1.%1").arg(a), server.Port())) << a;
        }
    QTcpSocket fifth, newcomer, thisPC;
    EXPECT_FALSE(Greeted(fifth, "127.0.1.7", server.Port()));
    EXPECT_TRUE(Greeted(newcomer, "127.0.1.200", server.Port()));
    EXPECT_TRUE(Greeted(thisPC, "127.0.0.1", server.Port()));
    EXPECT_EQ(server.ConnectionCount(), 242);
    QMutexLocker l(&lock);
    EXPECT_EQ(refused, QStringList{"127.0.1.7: too many connections from this address"});
}
