// The TCP server: lines and exact reads with their limits, the connection cap, Stop waking
// blocked handlers; conversations in steps whose waiting connections hold no thread, end when
// silent, and a reader that takes nothing reset; and the prompt of a program without a display.
#include "platform/HeadlessPrompt.h"
#include "platform/TcpServer.h"
#include "tests/support/HostilePeers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A blocking connection to Port on 127.0.0.1, with a receive buffer of ReceiveBuffer bytes when
// given (a reader that takes little); -1 when it failed.
int ConnectLoopback(quint16 Port, int ReceiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ReceiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(Port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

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
    const int fd = ConnectLoopback(server.Port(), 4096);
    ASSERT_GE(fd, 0);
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

namespace {

// The threads of this process now.
int ThreadsOfThisProcess()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
    return -1;
}

// A server that greets, then echoes each line in brackets; its connections wait for their
// peers' lines without threads.
TTcpServer::tSteps EchoSteps(int IdleMs, std::atomic<int>* Ended = nullptr)
{
    TTcpServer::tSteps steps;
    steps.Connected = [IdleMs](TTcpConnection& c) {
        c.AwaitLine(100, IdleMs, 2000);
        return c.Write("hi\r\n");
    };
    steps.Step = [IdleMs](TTcpConnection& c) {
        QByteArray line;
        if (c.ReadLine(line, 100, 0) != TTcpConnection::tRead::Ok) return false;
        c.AwaitLine(100, IdleMs, 2000);
        return c.Write("[" + line + "]\r\n");
    };
    steps.Ended = [Ended](TTcpConnection&) {
        if (Ended) ++*Ended;
    };
    return steps;
}

// A connection's next line from Fd (blocking up to 10 s); empty when closed or none came.
QByteArray LineFrom(int Fd)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    char c;
    while (t.elapsed() < 10000) {
        pollfd p{Fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (::recv(Fd, &c, 1, 0) != 1) return got;
        if (c == '\n') return got;
        got += c;
    }
    return got;
}

} // namespace

// 300 connections that wait for their peers hold no thread each; each is still answered line
// by line, and a pipelined pair of lines gets both answers.
TEST(TcpServer, ConnectionsThatWaitHoldNoThread)
{
    tTcpServerLimits limits;
    limits.MaxConnections = 400;
    limits.MaxAtWork = 8;
    TTcpServer server(EchoSteps(60000), limits);
    ASSERT_TRUE(server.Listen(0));
    const int before = ThreadsOfThisProcess();
    std::vector<int> fds;
    for (int i = 0; i < 300; ++i) {
        const int fd = ConnectLoopback(server.Port());
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        ASSERT_EQ(LineFrom(fd), "hi\r");
    }
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 300 && ThreadsOfThisProcess() <= before + 8; }))
        << ThreadsOfThisProcess() << " threads, " << before << " before";
    for (size_t i = 0; i < fds.size(); i += 7) {
        const QByteArray request = "line " + QByteArray::number(int(i)) + "\r\nmore\r\n";
        ASSERT_EQ(::send(fds[i], request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
        EXPECT_EQ(LineFrom(fds[i]), "[line " + QByteArray::number(int(i)) + "]\r");
        EXPECT_EQ(LineFrom(fds[i]), "[more]\r");
    }
    for (int fd : fds) ::close(fd);
    EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }));
    server.Stop();
}

// A connection silent for its idle time is ended whoever the peer is (here this PC), its end
// runs once; a line begun must end within its time; Stop ends the connections that wait.
TEST(TcpServer, SilentAndSlowConnectionsEndAndStopEndsTheRest)
{
    std::atomic<int> ended{0};
    tTcpServerLimits limits;
    limits.MaxConnections = 8;
    TTcpServer server(EchoSteps(400, &ended), limits);
    ASSERT_TRUE(server.Listen(0));
    const int silent = ConnectLoopback(server.Port());
    ASSERT_EQ(LineFrom(silent), "hi\r");
    const int slow = ConnectLoopback(server.Port());
    ASSERT_EQ(LineFrom(slow), "hi\r");
    QElapsedTimer t;
    t.start();
    // A byte now and then: the line's 2 s end it, not the idle time.
    bool slowClosed = false;
    while (!slowClosed && t.elapsed() < 10000) {
        ::send(slow, "x", 1, MSG_NOSIGNAL);
        QThread::msleep(100);
        char c;
        slowClosed = ::recv(slow, &c, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_TRUE(slowClosed);
    EXPECT_GE(t.elapsed(), 1500);
    char c;
    EXPECT_EQ(::recv(silent, &c, 1, MSG_DONTWAIT), 0); // ended long before
    EXPECT_TRUE(WaitFor([&] { return ended == 2 && server.ConnectionCount() == 0; }));
    ::close(silent);
    ::close(slow);

    TTcpServer held(EchoSteps(60000, &ended), limits);
    ASSERT_TRUE(held.Listen(0));
    const int waiting = ConnectLoopback(held.Port());
    ASSERT_EQ(LineFrom(waiting), "hi\r");
    held.Stop();
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(::recv(waiting, &c, 1, 0), 0);
    ::close(waiting);
}

namespace {


} // namespace

// A reader that takes nothing: the write gives up after its time, and the connection is reset,
// so the megabytes waiting for the reader in the system's buffers go at once. A reply the peer
// takes is closed in order (it is read whole).
TEST(TcpServer, AReaderThatTakesNothingIsResetAndItsQueueGoes)
{
    std::atomic<int> wrote{-1};
    TTcpServer::tSteps steps;
    steps.Connected = [&](TTcpConnection& c) {
        c.SetWriteTimeout(500);
        wrote = c.Write(QByteArray(16 << 20, 'x')) ? 1 : 0;
        return false;
    };
    tTcpServerLimits limits;
    limits.MaxConnections = 4;
    TTcpServer server(steps, limits);
    ASSERT_TRUE(server.Listen(0));
    const int fd = ConnectLoopback(server.Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitFor([&] { return wrote != -1; }, 30000));
    EXPECT_EQ(wrote, 0);
    // The server's end is gone, not left closing with its queue.
    EXPECT_TRUE(WaitFor([&] { return HostilePeers::ServerEndsOf(server.Port()).isEmpty(); }, 10000)) << HostilePeers::ServerEndsOf(server.Port()).size();
    // The reader, reading at last, finds the connection reset.
    char buf[65536];
    ssize_t n = 0;
    int err = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            err = errno;
            break;
        }
    }
    EXPECT_LT(n, 0);
    EXPECT_EQ(err, ECONNRESET);
    ::close(fd);

    // A peer that takes the reply gets all of it and an orderly end.
    TTcpServer::tSteps answer;
    answer.Connected = [](TTcpConnection& c) {
        c.Write(QByteArray(4 << 20, 'y'));
        return false;
    };
    TTcpServer second(answer, limits);
    ASSERT_TRUE(second.Listen(0));
    const int reader = ConnectLoopback(second.Port());
    qint64 total = 0;
    t.restart();
    while (t.elapsed() < 20000) {
        n = ::recv(reader, buf, sizeof buf, 0);
        if (n <= 0) break;
        total += n;
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(total, 4 << 20);
    ::close(reader);
}

// A reply that went out whole while the peer takes none of it: the connection waits for the
// peer's next line, and once the peer has taken nothing for the write time limit it is reset
// and its queue goes, long before the idle time is up.
TEST(TcpServer, AWaitingConnectionWhosePeerTakesNothingIsReset)
{
    TTcpServer::tSteps steps;
    steps.Connected = [](TTcpConnection& c) {
        c.SetWriteTimeout(300);
        c.AwaitLine(100, 60000, 2000);
        return c.Write(QByteArray(12 << 10, 'x')); // fits the system's buffers at once
    };
    tTcpServerLimits limits;
    limits.MaxConnections = 4;
    TTcpServer server(steps, limits);
    ASSERT_TRUE(server.Listen(0));
    const int fd = ConnectLoopback(server.Port(), 2048);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0 && HostilePeers::ServerEndsOf(server.Port()).isEmpty(); }, 20000))
        << server.ConnectionCount() << " connections";
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
    }
    EXPECT_LT(n, 0);
    EXPECT_EQ(errno, ECONNRESET);
    ::close(fd);
}

// The unfinished lines of waiting connections hold at most so many bytes together: a
// connection whose bytes would pass that is ended, the others wait on.
TEST(TcpServer, UnfinishedLinesHoldBoundedBytesTogether)
{
    tTcpServerLimits limits;
    limits.MaxConnections = 8;
    limits.MaxWaitingBytes = 1000;
    TTcpServer::tSteps steps;
    steps.Connected = [](TTcpConnection& c) {
        c.AwaitLine(800, 60000, 60000);
        return true;
    };
    steps.Step = [](TTcpConnection& c) {
        QByteArray line;
        if (c.ReadLine(line, 800, 0) != TTcpConnection::tRead::Ok) return false;
        c.Write(QByteArray::number(line.size()) + "\r\n");
        return false;
    };
    TTcpServer server(steps, limits);
    ASSERT_TRUE(server.Listen(0));
    const int first = ConnectLoopback(server.Port()), second = ConnectLoopback(server.Port());
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 2; }));
    // 600 bytes of a line on each: whichever the server read second is ended, unanswered; the
    // other ends its line and is answered.
    const QByteArray part(600, 'p');
    ASSERT_EQ(::send(first, part.constData(), size_t(part.size()), MSG_NOSIGNAL), part.size());
    ASSERT_EQ(::send(second, part.constData(), size_t(part.size()), MSG_NOSIGNAL), part.size());
    EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 1; }));
    QByteArrayList answers;
    for (const int fd : {first, second}) {
        ::send(fd, "\n", 1, MSG_NOSIGNAL);
        answers << LineFrom(fd);
        ::close(fd);
    }
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (QByteArrayList{QByteArray(), "600\r"}));
}
