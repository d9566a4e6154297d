// The blocking TCP server: lines and exact reads with their limits, the connection cap, Stop
// waking blocked handlers; and the prompt of a program without a display.
#include "platform/HeadlessPrompt.h"
#include "platform/TcpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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

// Reads what the peer sent until it closed (or TimeoutMs passed).
QByteArray ReadUntilClosed(QTcpSocket& s, int TimeoutMs = 10000)
{
    QByteArray all;
    QElapsedTimer t;
    t.start();
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < TimeoutMs) {
        s.waitForReadyRead(100);
        all += s.readAll();
    }
    return all + s.readAll();
}

} // namespace

TEST(TcpServer, LinesExactReadsAndTheirLimits)
{
    std::atomic<int> outcome{-1};
    TTcpServer server(
        [&](TTcpConnection& c) {
            QByteArray line;
            TTcpConnection::tRead r = c.ReadLine(line, 16, 2000);
            while (r == TTcpConnection::tRead::Ok) {
                if (line == "bytes") {
                    QByteArray b;
                    r = c.ReadExact(b, 5, 300);
                    if (r != TTcpConnection::tRead::Ok) break;
                    line = "got " + b;
                }
                c.Write("[" + line + "]\r\n");
                r = c.ReadLine(line, 16, 300);
            }
            outcome = int(r);
        },
        8);
    ASSERT_TRUE(server.Listen(0));
    ASSERT_NE(server.Port(), 0);

    const struct
    {
        QByteArray send;
        QByteArray answer;
        TTcpConnection::tRead end;
    } cases[] = {
        {"one\r\ntwo\nthree\r\n", "[one]\r\n[two]\r\n[three]\r\n", TTcpConnection::tRead::TimedOut},
        {"0123456789abcdefXYZ", "", TTcpConnection::tRead::TooLong},
        {"bytes\nab", "", TTcpConnection::tRead::TimedOut}, // the stream stalls
        {"bytes\nabcde\nend\n", "[got abcde]\r\n[]\r\n[end]\r\n", TTcpConnection::tRead::TimedOut},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.send.toStdString());
        outcome = -1;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write(k.send);
        s.flush();
        EXPECT_EQ(ReadUntilClosed(s), k.answer);
        ASSERT_TRUE(WaitFor([&] { return outcome != -1; }));
        EXPECT_EQ(outcome, int(k.end));
    }

    QTcpSocket quits;
    quits.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(quits.waitForConnected(5000));
    outcome = -1;
    quits.write("half a li");
    quits.flush();
    quits.disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return outcome != -1; }));
    EXPECT_EQ(outcome, int(TTcpConnection::tRead::Closed));
}

TEST(TcpServer, ConnectionsAboveTheCapAreClosedAndStopWakesHandlers)
{
    std::atomic<int> served{0}, ended{0};
    TTcpServer server(
        [&](TTcpConnection& c) {
            ++served;
            c.Write("hello\r\n");
            QByteArray line;
            c.ReadLine(line, 100, -1); // waits for ever, until Stop
            ++ended;
        },
        2);
    ASSERT_TRUE(server.Listen(0));
    QTcpSocket a, b, over;
    for (QTcpSocket* s : {&a, &b}) {
        s->connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(s->waitForConnected(5000));
        ASSERT_TRUE(s->waitForReadyRead(5000));
    }
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 2; }));
    over.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(over.waitForConnected(5000));
    EXPECT_EQ(ReadUntilClosed(over), QByteArray()); // closed at once, nothing said
    EXPECT_EQ(served, 2);
    server.Stop();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(server.ConnectionCount(), 0);
}

// A client that sends its next request as soon as the reply to the one before has ended
// (as a phone app does) is served while the other places are held: a connection no longer
// counts once the peer can see it closed.
TEST(TcpServer, BackToBackRequestsBesideHeldConnectionsAreServed)
{
    TTcpServer server(
        [&](TTcpConnection& c) {
            QByteArray line;
            if (c.ReadLine(line, 100, 5000) == TTcpConnection::tRead::Ok)
                c.Write("[" + line + "]\r\n");
        },
        2);
    ASSERT_TRUE(server.Listen(0));
    QTcpSocket held;
    held.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(held.waitForConnected(5000));
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 1; }));
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write("ping\r\n");
        if (ReadUntilClosed(s) != "[ping]\r\n")
            ++refused;
    }
    EXPECT_EQ(refused, 0);
}

TEST(TcpServer, PeersOnIPv6AndIPv4)
{
    std::atomic<bool> loopback{false};
    QString peer;
    QMutex lock;
    TTcpServer server(
        [&](TTcpConnection& c) {
            QMutexLocker l(&lock);
            peer = c.PeerAddress();
            loopback = c.PeerIsLoopback();
            c.Write("x\r\n");
        },
        4);
    ASSERT_TRUE(server.Listen(0));
    for (const QHostAddress& host : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpSocket s;
        s.connectToHost(host, server.Port());
        if (!s.waitForConnected(5000)) {
            EXPECT_EQ(host, QHostAddress(QHostAddress::LocalHostIPv6)) << "IPv4 must always connect";
            continue;
        }
        ReadUntilClosed(s);
        QMutexLocker l(&lock);
        EXPECT_EQ(peer, host == QHostAddress(QHostAddress::LocalHost) ? "127.0.0.1" : "::1");
        EXPECT_TRUE(loopback);
    }
    // The port is taken while the server listens.
    TTcpServer second([](TTcpConnection&) {}, 1);
    QString error;
    EXPECT_FALSE(second.Listen(server.Port(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(HeadlessPrompt, TheSafeAnswerAndTheTextLogged)
{
    QStringList logged;
    THeadlessPrompt prompt([&](const QString& t) { logged.append(t); });
    EXPECT_EQ(prompt.Show("a", TMsgDlgType::mtConfirmation, mbOK | mbCancel), mrCancel);
    EXPECT_EQ(prompt.Show("b", TMsgDlgType::mtInformation, mbYes | mbNo), mrNo);
    EXPECT_EQ(prompt.Show("c", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel), mrCancel);
    EXPECT_EQ(prompt.Show("d", TMsgDlgType::mtCustom, mbOK), mrOk);
    EXPECT_EQ(logged, (QStringList{"a", "b", "c", "d"}));
}

// The conversation's deadline holds while the server sends: a peer that takes a large reply a
// little at a time does not keep the connection past it.
TEST(TcpServer, TheDeadlineEndsAWriteToASlowReader)
{
    std::atomic<bool> done{false}, wrote{true};
    std::atomic<qint64> tookMs{0};
    TTcpServer server(
        [&](TTcpConnection& c) {
            c.SetWriteTimeout(10000);
            c.SetDeadline(1500);
            QElapsedTimer t;
            t.start();
            wrote = c.Write(QByteArray(64 << 20, 'x'));
            tookMs = t.elapsed();
            done = true;
        },
        2);
    ASSERT_TRUE(server.Listen(0));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // 2 KB every 50 ms: always some progress, never the whole reply.
    QElapsedTimer t;
    t.start();
    char buf[2048];
    while (!done && t.elapsed() < 20000) {
        QThread::msleep(50);
        [[maybe_unused]] const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    }
    ::close(fd);
    EXPECT_TRUE(done);
    EXPECT_FALSE(wrote);
    EXPECT_LT(tookMs, 10000);
    server.Stop();
}
