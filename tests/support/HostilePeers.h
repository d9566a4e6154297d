#pragma once
// Hostile peers of the programs' TCP servers for tests: connections from a chosen loopback
// address (a test classifies them with TGX_PEER_KINDS), a drip of slow connections that come
// back when ended, silent connections of peers that made themselves known with one request,
// a controller that announces more than it sends, and the resident memory of a process.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace HostilePeers {

// Loopback addresses the run takes as a local network and as outside.
inline constexpr const char* kPeerKinds = "127.0.1.0/24=local;127.0.0.2/32=outside";

// A TCP connection from Source to Host:Port within 5 s, non-blocking once made; -1 when it
// failed.
inline int ConnectFromTo(const char* Source, const char* Host, quint16 Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, Source, &local.sin_addr);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(Port);
    ::inet_pton(AF_INET, Host, &peer.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (errno != EINPROGRESS || ::poll(&p, 1, 5000) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// A TCP connection from Source to 127.0.0.1:Port, non-blocking once made; -1 when it failed.
inline int ConnectFrom(const char* Source, quint16 Port) { return ConnectFromTo(Source, "127.0.0.1", Port); }

// Whether the server has closed Fd (what it sent meanwhile is read and dropped).
inline bool ClosedByServer(int Fd)
{
    char buf[4096];
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::recv(Fd, buf, sizeof buf, 0);
        if (n == 0) return true;
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
    return false;
}

// The sockets of /proc/net/tcp and tcp6 whose local port is Port and remote port is not 0 (the
// server's ends of its connections), with the bytes each still has to send.
inline QList<qint64> ServerEndsOf(quint16 Port)
{
    QList<qint64> queues;
    for (const char* file : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(file));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 5) continue;
            const quint16 local = quint16(fields[1].split(':').last().toUInt(nullptr, 16));
            const quint16 remote = quint16(fields[2].split(':').last().toUInt(nullptr, 16));
            if (local == Port && remote != 0) queues << fields[4].split(':').first().toLongLong(nullptr, 16);
        }
    }
    return queues;
}

// Reads from the non-blocking Fd into In until Done(In) holds, the server closes the
// connection or TimeoutMs pass; whether Done(In) holds.
inline bool ReadFor(int Fd, QByteArray& In, const std::function<bool(const QByteArray&)>& Done, int TimeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    char buf[4096];
    while (!Done(In) && t.elapsed() < TimeoutMs) {
        pollfd p{Fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        const ssize_t n = ::recv(Fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        if (n > 0) In.append(buf, qsizetype(n));
    }
    return Done(In);
}

// Peers run on a thread of their own until stopped or their time is over. A derived class
// stops the thread in its own destructor.
class PeerThread
{
public:
    virtual ~PeerThread() = default;
    void Start(int MaxMs)
    {
        thread_ = std::thread([this, MaxMs] { run(MaxMs); });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

protected:
    virtual void run(int MaxMs) = 0;
    std::atomic<bool> stop_{false};

private:
    std::thread thread_;
};

// Peers that keep PerSource connections open from each source address and send their request
// line one byte every StepMs, connecting again whenever the server ends one.
class SlowPeers : public PeerThread
{
public:
    SlowPeers(quint16 Port, std::vector<std::string> Sources, int PerSource, int StepMs)
        : port_(Port), sources_(std::move(Sources)), perSource_(PerSource), stepMs_(StepMs)
    {
    }
    ~SlowPeers() override { Stop(); }
    int Connects() const { return connects_; }
    int EndedByServer() const { return ended_; }

private:
    void run(int MaxMs) override
    {
        std::vector<int> fds(sources_.size() * size_t(perSource_), -1);
        QElapsedTimer t;
        t.start();
        while (!stop_ && t.elapsed() < MaxMs) {
            for (size_t i = 0; i < fds.size(); ++i) {
                if (fds[i] < 0) {
                    fds[i] = ConnectFrom(sources_[i / size_t(perSource_)].c_str(), port_);
                    if (fds[i] >= 0) ++connects_;
                    continue;
                }
                ::send(fds[i], "<", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (ClosedByServer(fds[i])) {
                    ::close(fds[i]);
                    fds[i] = -1;
                    ++ended_;
                }
            }
            QThread::msleep(stepMs_);
        }
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    quint16 port_;
    std::vector<std::string> sources_;
    int perSource_, stepMs_;
    std::atomic<int> connects_{0}, ended_{0};
};

// Peers on Sources that each keep one silent connection to Host:Port open, after making
// themselves known to the server with one request: Hello is sent and an answer holding Answer
// read. Apart: Hello goes on a connection of its own, which the server answers and ends (a
// phone's ping), and the connection held says nothing; otherwise the connection is held after
// its answer (the controller's "SendPassword"). A connection the server ends is made again,
// silent. Join, when given, runs first on the peers' thread (to join a network namespace).
class KnownHolders : public PeerThread
{
public:
    KnownHolders(std::function<bool()> Join, std::vector<std::string> Sources, std::string Host, quint16 Port, QByteArray Hello, QByteArray Answer, bool Apart)
        : join_(std::move(Join)), sources_(std::move(Sources)), host_(std::move(Host)), port_(Port), hello_(std::move(Hello)),
          answer_(std::move(Answer)), apart_(Apart)
    {
    }
    ~KnownHolders() override { Stop(); }
    int Known() const { return known_; }         // sources whose request was answered
    int Held() const { return held_; }           // their silent connections open now
    int EndedByServer() const { return ended_; } // connections the server ended
    bool Failed() const { return failed_; }      // the thread could not join its namespace

private:
    struct tPeer
    {
        int fd = -1;
        bool known = false;
        QByteArray in;
    };
    // Reads what came; false when the server closed the connection.
    static bool take(int fd, QByteArray& in)
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                in.append(buf, qsizetype(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
    }
    // A request on a connection of its own, answered and ended by the server: whether the
    // answer held Answer.
    bool askApart(const std::string& source)
    {
        const int fd = ConnectFromTo(source.c_str(), host_.c_str(), port_);
        if (fd < 0) return false;
        ::send(fd, hello_.constData(), size_t(hello_.size()), MSG_NOSIGNAL);
        QByteArray in;
        ReadFor(
            fd, in, [this](const QByteArray&) { return bool(stop_); }, 15000); // until the server ends it
        ::close(fd);
        return in.contains(answer_);
    }
    void run(int MaxMs) override
    {
        if (join_ && !join_()) {
            failed_ = true;
            return;
        }
        std::vector<tPeer> peers(sources_.size());
        QElapsedTimer t;
        t.start();
        while (!stop_ && t.elapsed() < MaxMs) {
            int known = 0, held = 0;
            for (size_t i = 0; i < peers.size() && !stop_; ++i) {
                tPeer& p = peers[i];
                if (p.fd < 0) {
                    if (apart_ && !p.known) p.known = askApart(sources_[i]);
                    if (apart_ && !p.known) continue;
                    p.fd = ConnectFromTo(sources_[i].c_str(), host_.c_str(), port_);
                    p.in.clear();
                    if (p.fd >= 0 && !apart_ && !p.known) ::send(p.fd, hello_.constData(), size_t(hello_.size()), MSG_NOSIGNAL);
                } else if (!take(p.fd, p.in)) {
                    ::close(p.fd);
                    p.fd = -1;
                    ++ended_;
                }
                if (p.fd >= 0 && !p.known && p.in.contains(answer_)) p.known = true;
                if (p.known) ++known;
                if (p.known && p.fd >= 0) ++held;
            }
            known_ = known;
            held_ = held;
            QThread::msleep(50);
        }
        for (const tPeer& p : peers)
            if (p.fd >= 0) ::close(p.fd);
        held_ = 0;
    }
    std::function<bool()> join_;
    std::vector<std::string> sources_;
    std::string host_;
    quint16 port_;
    QByteArray hello_, answer_;
    bool apart_;
    std::atomic<bool> failed_{false};
    std::atomic<int> known_{0}, held_{0}, ended_{0};
};

// A controller on 127.0.0.1 that lets a front end's sync go as far as the library and then
// announces a stream of Announced bytes, sends Payload of it and drips 4 more bytes every
// DripMs until it is stopped: what a hostile or broken controller does. It answers the user-
// database upload with "Ready" only once Release() was called, so that a test can take the
// front end's measure first.
class HostileController
{
public:
    HostileController(qint32 Announced, QByteArray Payload, int DripMs) : announced_(Announced), payload_(std::move(Payload)), dripMs_(DripMs)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~HostileController()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    quint16 Port() const { return port_; }
    bool AskedToUpload() const { return asked_; }
    void Release() { released_ = true; }
    bool PayloadSent() const { return sent_; }
    qint64 BytesSent() const { return bytes_; }

private:
    bool sendAll(int fd, const QByteArray& b)
    {
        qsizetype done = 0;
        while (done < b.size() && !stop_) {
            const ssize_t n = ::send(fd, b.constData() + done, size_t(b.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                done += n;
                bytes_ += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                QThread::msleep(2);
            } else {
                return false;
            }
        }
        return done == b.size();
    }
    // Bytes of the connection until Count are in In (false when it ends or the test stops).
    bool need(int fd, QByteArray& In, qsizetype Count)
    {
        char buf[65536];
        while (In.size() < Count && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            In.append(buf, qsizetype(n));
        }
        return !stop_;
    }
    bool line(int fd, QByteArray& In, QByteArray& Line)
    {
        for (;;) {
            const qsizetype lf = In.indexOf('\n');
            if (lf >= 0) {
                Line = In.left(lf).trimmed();
                In.remove(0, lf + 1);
                return true;
            }
            if (!need(fd, In, In.size() + 1)) return false;
        }
    }
    void serve(int fd)
    {
        QByteArray in, l;
        if (!sendAll(fd, "7.1.9999.9999\r\n")) return;
        while (!stop_ && line(fd, in, l)) {
            if (l.contains("SendUserDB")) {
                asked_ = true;
                while (!released_ && !stop_) QThread::msleep(20);
                if (!sendAll(fd, "Ready\r\n") || !need(fd, in, 4)) return;
                const qint32 count = qFromBigEndian<qint32>(in.constData());
                if (count < 0 || !need(fd, in, 4 + qsizetype(count))) return;
                in.remove(0, 4 + qsizetype(count));
                if (!sendAll(fd, "Ready\r\n")) return;
            } else if (l.contains("UpdateMovieDB") || l.contains("UpdateUserDB")) {
                QByteArray head = l.contains("UpdateMovieDB") ? "SendingFullExport\r\n" : "SendingUserDB\r\n";
                char count[4];
                qToBigEndian<qint32>(announced_, count);
                if (!sendAll(fd, head + QByteArray(count, 4) + payload_)) return;
                sent_ = true;
                QElapsedTimer drip;
                drip.start();
                while (!stop_) {
                    QThread::msleep(20);
                    if (drip.elapsed() < dripMs_) continue;
                    drip.restart();
                    if (!sendAll(fd, QByteArray(4, '\0'))) return;
                }
            } else if (l == "SendUsername") {
                sendAll(fd, "UN=\r\n");
            } else if (l == "SendPassword") {
                sendAll(fd, "PW=\r\n");
            }
        }
    }
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            serve(fd);
            ::close(fd);
        }
    }
    qint32 announced_;
    QByteArray payload_;
    int dripMs_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false}, asked_{false}, released_{false}, sent_{false};
    std::atomic<qint64> bytes_{0};
};

// The resident memory of a process in KiB (VmRSS), 0 when it cannot be read.
inline qint64 ResidentKiB(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace HostilePeers
