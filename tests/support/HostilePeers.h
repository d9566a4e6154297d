#pragma once
// Hostile peers of the programs' TCP servers for tests: connections from a chosen loopback
// address (a test classifies them with TGX_PEER_KINDS), a drip of slow connections that come
// back when ended, and the resident memory of a process.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace HostilePeers {

// Loopback addresses the run takes as a local network and as outside.
inline constexpr const char* kPeerKinds = "127.0.1.0/24=local;127.0.0.2/32=outside";

// A TCP connection from Source to 127.0.0.1:Port, non-blocking once made; -1 when it failed.
inline int ConnectFrom(const char* Source, quint16 Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, Source, &local.sin_addr);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(Port);
    ::inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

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

// Peers that keep PerSource connections open from each source address and send their request
// line one byte every StepMs, connecting again whenever the server ends one.
class SlowPeers
{
public:
    SlowPeers(quint16 Port, std::vector<std::string> Sources, int PerSource, int StepMs)
        : port_(Port), sources_(std::move(Sources)), perSource_(PerSource), stepMs_(StepMs)
    {
    }
    ~SlowPeers() { Stop(); }
    void Start(int MaxMs)
    {
        thread_ = std::thread([this, MaxMs] { run(MaxMs); });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int Connects() const { return connects_; }
    int EndedByServer() const { return ended_; }

private:
    void run(int MaxMs)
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
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connects_{0}, ended_{0};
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
