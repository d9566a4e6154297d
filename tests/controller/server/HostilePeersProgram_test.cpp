// The real controller against hostile peers on a free port (the slow peers beside a syncing
// front end are tests/frontend/shell/HostilePeersSyncProgram_test.cpp): unfinished large uploads from many connections (the controller's resident memory stays bounded),
// oversized and garbage lines, a tampered program (never written outside its temporary file,
// never run), a peer from outside the local networks (a second loopback address that the
// run classifies as outside), and a peer on the network of a tap tunnel.
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/HostilePeers.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace HostilePeers;

namespace {

tMovieDB HostileControllerLibrary()
{
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title) t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents) e.Sync = false;
    for (tUserAccount& u : db.UserDB.Users) {
        u.Preferences.Sync = false;
        u.PIN.clear();
    }
    return db;
}

void PrepareHostileController(TQHBProgramRun& qhb)
{
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    qhb.dir.write("Logs/DebugLog.txt", "");
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(HostileControllerLibrary(), cMovieDBVersion));
    qhb.env.insert("TGX_PEER_KINDS", kPeerKinds);
}


} // namespace

// Unfinished uploads from many connections, lines that are too long or not text, a tampered
// program and a peer from outside, against one controller that keeps serving this PC.
TEST(HostilePeersProgram, UploadsLinesTamperedProgramAndOutsiders)
{
    TQHBProgramRun qhb(true);
    PrepareHostileController(qhb);
    const QByteArray original = qhb.dir.read("QHB");
    // The trusted build is the program itself; the tampered one would leave a mark if it ran.
    qhb.dir.write("TrustedUpgrades.sha256", QCryptographicHash::hash(original, QCryptographicHash::Sha256).toHex() + "  QHB\n");
    QFile::setPermissions(qhb.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    const qint64 before = ResidentKiB(qhb.qhb.processId());
    ASSERT_GT(before, 0);

    // 40 connections from ten addresses (four each, what an address may hold) each announce a
    // 100 MiB program and send 6 MiB of it: the upload room is taken as the bytes come, so the
    // announcements hold nothing and the bytes fill what peers the household does not know may
    // have (192 of 256 MiB).
    const auto announce = [&](int fd) {
        const QByteArray request = TSyncTestClient::RequestLine("SendUpgrade") + "\r\n";
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        QElapsedTimer t;
        t.start();
        QByteArray got;
        char buf[512];
        while (!got.contains("Ready") && t.elapsed() < 20000) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n == 0) return false;
            if (n > 0) got.append(buf, int(n));
        }
        QByteArray head = "QHB.exe\r\n" + QByteArray(8, '\0');
        qToBigEndian<qint64>(qint64(100) << 20, head.data() + 9);
        ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        const QByteArray chunk(1 << 20, 'u');
        for (int i = 0; i < 6; ++i) {
            qsizetype sent = 0;
            QElapsedTimer w;
            w.start();
            while (sent < chunk.size() && w.elapsed() < 10000) {
                const ssize_t n = ::send(fd, chunk.constData() + sent, size_t(chunk.size() - sent), MSG_NOSIGNAL);
                if (n > 0)
                    sent += n;
                else if (errno == EAGAIN || errno == EWOULDBLOCK)
                    QThread::msleep(5);
                else
                    return true; // refused meanwhile
            }
        }
        return true;
    };
    std::vector<int> uploads;
    qint64 peak = before;
    for (int i = 0; i < 40; ++i) {
        const int fd = ConnectFrom(("127.0.1." + std::to_string(20 + i % 10)).c_str(), qhb.port);
        if (fd < 0) continue;
        uploads.push_back(fd);
        announce(fd);
        peak = std::max(peak, ResidentKiB(qhb.qhb.processId()));
    }
    QThread::msleep(500);
    peak = std::max(peak, ResidentKiB(qhb.qhb.processId()));
    std::printf("[ figure ] controller resident memory %lld KiB before, at most %lld KiB with 40 unfinished 100 MiB uploads\n",
        static_cast<long long>(before), static_cast<long long>(peak));
    EXPECT_LT(peak - before, 64 * 1024) << "KiB";
    // Only owner-only temporary files were written, and at most the bytes in flight.
    qint64 parts = 0;
    for (const QFileInfo& f : QDir(qhb.dir.path()).entryInfoList({"QHB.*.part"}, QDir::Files | QDir::Hidden)) {
        parts += f.size();
        EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
    }
    EXPECT_LE(parts, qint64(256) << 20);
    EXPECT_TRUE(qhb.WaitForOutput(": too many uploads at once"));
    for (int fd : uploads) ::close(fd);
    ASSERT_TRUE(WaitUntil([&] { return QDir(qhb.dir.path()).entryList({"QHB.*.part"}, QDir::Files | QDir::Hidden).isEmpty(); }, 50, 30000));

    // Oversized and garbage lines end their connections only.
    const QByteArray bad[] = {QByteArray(70 * 1024, 'x'), QByteArray("\x00\xFF\xFE garbage\r\n", 13), QByteArray("<Request><Send")};
    for (const QByteArray& line : bad) {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(qhb.port, 10000));
        c.SendRaw(line);
        EXPECT_TRUE(c.WaitClosed(30000)) << line.left(20).toStdString();
    }

    // A tampered program, sent whole: refused, only ever in its temporary file, never run.
    const QByteArray tampered = "#!/bin/sh\ntouch \"" + qhb.dir.file("ran").toUtf8() + "\"\n";
    {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(qhb.port, 10000));
        ASSERT_TRUE(c.SendRequest("SendUpgrade"));
        ASSERT_EQ(c.ReadLine(), "Ready");
        ASSERT_TRUE(c.SendLine("QHB.exe"));
        ASSERT_TRUE(c.SendStream64(tampered));
        EXPECT_TRUE(c.WaitClosed(30000));
    }
    ASSERT_TRUE(qhb.WaitForOutput(" is not trusted"));
    EXPECT_EQ(qhb.dir.read("QHB"), original);
    EXPECT_FALSE(QFile::exists(qhb.dir.file("ran")));
    EXPECT_FALSE(QFile::exists(qhb.dir.file("QHB.old")));
    EXPECT_TRUE(QDir(qhb.dir.path()).entryList({"QHB.*.part", "*.new"}, QDir::Files | QDir::Hidden).isEmpty());

    // A peer from outside the local networks: closed before the greeting, and logged.
    {
        const int fd = ConnectFrom("127.0.0.2", qhb.port);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(WaitUntil([&] { return ClosedByServer(fd); }, 20, 10000));
        ::close(fd);
    }
    ASSERT_TRUE(qhb.WaitForOutput("[REFUSED] Connection from 127.0.0.2: not from this PC or its local networks"));
    EXPECT_TRUE(qhb.DebugLines().join('\n').contains("[REFUSED] Connection from 127.0.0.2: not from this PC or its local networks"));

    // This PC is still served.
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(qhb.port, 10000));
    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_TRUE(c.ReadLine().startsWith("UN="));
    c.Disconnect();
    EXPECT_TRUE(qhb.CloseThroughServer());
}

namespace {

// A connection from Source to Host:Port and what the controller says to it within 10 s (the
// greeting, and the answer to Line); empty when it closed the connection at once.
QByteArray Conversation(const char* Source, const QString& Host, quint16 Port, const QByteArray& Line)
{
    const int fd = ConnectFromTo(Source, Host.toLatin1().constData(), Port);
    if (fd < 0) return "no connection";
    const QByteArray request = Line + "\r\n";
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray in;
    ReadFor(
        fd, in, [](const QByteArray& got) { return got.count('\n') >= 2; }, 10000);
    ::close(fd);
    return in;
}

} // namespace

// The controller on a PC with a tap tunnel (an Ethernet-like VPN link: a network namespace of
// the test's own holds the controller, its link to this PC and a real tap device): a peer on
// the tunnel's network is refused before the greeting, so it gets neither the share's password
// nor the user database, while a peer of the local network is answered.
TEST(HostilePeersProgram, APeerOnATapTunnelsNetworkGetsNothing)
{
    TNetNamespace ns;
    if (!ns.Ready()) GTEST_SKIP() << "a network namespace needs root and the ip tool";
    // The tunnel's network, 10.216.<n>.0/24, on a tap device inside; the peer's address on it is
    // one of this PC's end of the link (replies go back over the link).
    const QString third = ns.InsideAddress().section('.', 2, 2);
    const QString tunnelPeer = "10.216." + third + ".7";
    ASSERT_TRUE(ns.IpInside({"tuntap", "add", "mode", "tap", "name", "tgxtap0"}));
    ASSERT_TRUE(ns.IpInside({"addr", "add", "10.216." + third + ".1/24", "dev", "tgxtap0"}));
    ASSERT_TRUE(ns.IpInside({"link", "set", "tgxtap0", "up"}));
    ASSERT_TRUE(ns.IpInside({"route", "add", tunnelPeer + "/32", "dev", ns.InsideLink()}));
    QProcess ip;
    ip.start("ip", {"addr", "add", tunnelPeer + "/32", "dev", ns.HostLink()});
    ASSERT_TRUE(ip.waitForFinished(20000) && ip.exitCode() == 0);

    TQHBProgramRun qhb;
    PrepareHostileController(qhb);
    qhb.env.remove("TGX_PEER_KINDS");
    qhb.launcher = ns.Launcher();
    ASSERT_TRUE(qhb.Start());
    // The peer of the local network (this PC's end of the link) is answered once the
    // controller listens.
    QByteArray local;
    ASSERT_TRUE(WaitUntil([&] { return (local = Conversation(qPrintable(ns.HostAddress()), ns.InsideAddress(), qhb.port, "SendPassword")).contains("PW="); },
        100, 60000))
        << local.toStdString() << qhb.Output().toStdString();
    EXPECT_TRUE(local.startsWith("7.1.")) << local.toStdString();
    // The peer on the tunnel's network: closed unanswered, for the password and the users alike.
    EXPECT_EQ(Conversation(qPrintable(tunnelPeer), ns.InsideAddress(), qhb.port, "SendPassword"), QByteArray());
    EXPECT_EQ(Conversation(qPrintable(tunnelPeer), ns.InsideAddress(), qhb.port, TSyncTestClient::RequestLine("UpdateUserDB")), QByteArray());
    EXPECT_TRUE(qhb.WaitForOutput("[REFUSED] Connection from " + tunnelPeer + ": not from this PC or its local networks")) << qhb.Output().toStdString();
    EXPECT_FALSE(qhb.Output().contains("Received a Client Connection Request from " + tunnelPeer)) << qhb.Output().toStdString();
}

// A peer of the local network asks for the whole library and takes almost none of it (a
// receive buffer of 2 KB, never read). Once it has taken nothing for the send time limit (30 s)
// the controller resets the connection: the server's end is gone with what it held for the
// peer (a close in order would have left it queued in the system's buffers, and the connection
// waited for the peer's next line for two minutes), and the peer, reading at last, finds its
// connection reset.
TEST(HostilePeersProgram, APeerThatTakesNothingOfItsReplyIsReset)
{
    TQHBProgramRun qhb;
    PrepareHostileController(qhb);
    // A library of some megabytes: more than the system's buffers of the two ends take.
    tMovieDB library = HostileControllerLibrary();
    const tTitle sample = library.Title.first();
    for (int i = 0; i < 4000; ++i) {
        tTitle t = sample;
        t.ID = QStringLiteral("7c000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        t.Title = QStringLiteral("Title %1 ").arg(i) + QString(1000, QLatin1Char('x'));
        library.Title.append(t);
    }
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(library, cMovieDBVersion));
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int small = 2048;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.1.9", &local.sin_addr);
    sockaddr_in controller{};
    controller.sin_family = AF_INET;
    controller.sin_port = htons(qhb.port);
    ::inet_pton(AF_INET, "127.0.0.1", &controller.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&controller), sizeof controller), 0);
    const QByteArray request = TSyncTestClient::RequestLine("UpdateMovieDB", "1899-12-30") + "\r\n";
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    ASSERT_TRUE(qhb.WaitForOutput("File Ready - Sending Full Export (")) << qhb.Output().toStdString();
    // The controller's end holds what the peer has not taken.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QList<qint64> ends = ServerEndsOf(qhb.port);
            return ends.size() == 1 && ends.first() > 0;
        },
        50, 20000))
        << ServerEndsOf(qhb.port).size();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(WaitUntil([&] { return ServerEndsOf(qhb.port).isEmpty(); }, 100, 90000)) << qhb.Output().toStdString();
    std::printf("[ figure ] the controller's end of a connection whose peer took nothing was gone %lld ms after the reply was queued\n",
        static_cast<long long>(t.elapsed()));
    char buf[65536];
    ssize_t n = 0;
    int err = 0;
    t.restart();
    while (t.elapsed() < 10000) {
        n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    EXPECT_LT(n, 0);
    EXPECT_EQ(err, ECONNRESET);
    // The controller serves on.
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(qhb.port, 10000));
    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_TRUE(c.ReadLine().startsWith("UN="));
    c.Disconnect();
    EXPECT_TRUE(qhb.CloseThroughServer());
}
