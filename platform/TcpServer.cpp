#include "platform/TcpServer.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <tuple>
#include <unistd.h>

// ---------------------------------------------------------------------------------------
// Connection

bool IsLoopbackAddress(const QString& Address)
{
    const QHostAddress a(Address);
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped) return (v4 >> 24) == 127;
    return a.protocol() == QAbstractSocket::IPv6Protocol && a == QHostAddress(QHostAddress::LocalHostIPv6);
}

TTcpConnection::TTcpConnection(int fd) : fd_(fd)
{
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
        char text[INET6_ADDRSTRLEN] = {};
        if (ss.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&ss);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            peerPort_ = ntohs(in->sin_port);
        } else if (ss.ss_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&ss);
            if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr))
                ::inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], text, sizeof text);
            else
                ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
            peerPort_ = ntohs(in6->sin6_port);
        }
        peerAddress_ = QString::fromLatin1(text);
    }
    loopback_ = IsLoopbackAddress(peerAddress_);
    kind_ = ClassifyPeer(peerAddress_);
    SetIdle(true);
}

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void TTcpConnection::SetWriteTimeout(int Ms) { writeTimeoutMs_ = Ms; }

void TTcpConnection::SetDeadline(int Ms)
{
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, Ms));
}

void TTcpConnection::SetIdle(bool Idle)
{
    if (Idle) idleSince_ = steadyMs();
    idle_ = Idle;
}

bool TTcpConnection::pastDeadline() const
{
    return deadline_ != std::chrono::steady_clock::time_point::max() && std::chrono::steady_clock::now() >= deadline_;
}

int TTcpConnection::untilDeadline(int timeoutMs) const
{
    if (deadline_ == std::chrono::steady_clock::time_point::max()) return timeoutMs;
    // rounded up: a wait never ends before the deadline
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
    const int l = int(std::clamp<qint64>(left, 0, INT_MAX));
    return timeoutMs < 0 ? l : std::min(timeoutMs, l);
}

TTcpConnection::~TTcpConnection()
{
    if (fd_ >= 0) ::close(fd_);
}

void TTcpConnection::Shutdown()
{
    shut_ = true;
    ::shutdown(fd_, SHUT_RDWR);
}

TTcpConnection::tRead TTcpConnection::fill(int timeoutMs)
{
    if (shut_) return tRead::Closed;
    if (pastDeadline()) return tRead::TimedOut;
    timeoutMs = untilDeadline(timeoutMs);
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return tRead::TimedOut;
    if (r < 0 || shut_) return tRead::Closed;
    char chunk[65536];
    ssize_t n;
    do {
        n = ::recv(fd_, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return tRead::Closed;
    buffer_.append(chunk, n);
    return tRead::Ok;
}

TTcpConnection::tRead TTcpConnection::ReadLine(QByteArray& Line, qsizetype MaxBytes, int IdleMs)
{
    return ReadLine(Line, MaxBytes, IdleMs, -1);
}

TTcpConnection::tRead TTcpConnection::ReadLine(QByteArray& Line, qsizetype MaxBytes, int IdleMs, int TotalMs)
{
    const auto start = std::chrono::steady_clock::now();
    qsizetype searched = 0;
    for (;;) {
        const qsizetype lf = buffer_.indexOf('\n', searched);
        if (lf >= 0) {
            if (lf > MaxBytes) return tRead::TooLong;
            Line = buffer_.left(lf);
            buffer_.remove(0, lf + 1);
            if (Line.endsWith('\r')) Line.chop(1);
            return tRead::Ok;
        }
        if (buffer_.size() > MaxBytes) return tRead::TooLong;
        searched = buffer_.size();
        int wait = IdleMs;
        if (TotalMs >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (spent >= TotalMs) return tRead::TimedOut;
            const int left = int(TotalMs - spent);
            wait = wait < 0 ? left : std::min(wait, left);
        }
        const tRead r = fill(wait);
        if (r != tRead::Ok) return r;
    }
}

TTcpConnection::tRead TTcpConnection::ReadExact(QByteArray& Bytes, qint64 Count, int StallMs)
{
    Bytes.clear();
    if (Count <= 0) return tRead::Ok;
    Bytes.reserve(qsizetype(std::min<qint64>(Count, 1 << 20))); // room for what arrives, not for a claim
    for (;;) {
        const qint64 take = std::min<qint64>(Count - Bytes.size(), buffer_.size());
        Bytes.append(buffer_.constData(), qsizetype(take));
        buffer_.remove(0, qsizetype(take));
        if (Bytes.size() == Count) return tRead::Ok;
        const tRead r = fill(StallMs);
        if (r != tRead::Ok) return r;
    }
}

TTcpConnection::tRead TTcpConnection::WaitForData(int Ms)
{
    if (!buffer_.isEmpty()) return tRead::Ok;
    return fill(Ms);
}

TTcpConnection::tRead TTcpConnection::ReadStream(qint64 Count, int StallMs, int TotalMs, const tSink& Sink)
{
    const auto start = std::chrono::steady_clock::now();
    qint64 left = Count;
    while (left > 0) {
        if (!buffer_.isEmpty()) {
            const qsizetype take = qsizetype(std::min<qint64>(left, buffer_.size()));
            if (!Sink(buffer_.constData(), take)) return tRead::Closed;
            buffer_.remove(0, take);
            left -= take;
            continue;
        }
        int wait = StallMs;
        if (TotalMs >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (spent >= TotalMs) return tRead::TimedOut;
            const int rest = int(TotalMs - spent);
            wait = wait < 0 ? rest : std::min(wait, rest);
        }
        const tRead r = fill(wait);
        if (r != tRead::Ok) return r;
    }
    return tRead::Ok;
}

bool TTcpConnection::Write(const QByteArray& Bytes)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        if (shut_ || pastDeadline()) return false;
        const ssize_t n = ::send(fd_, Bytes.constData() + done, size_t(Bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        // The peer takes nothing now: wait for room, within the write time limit and the deadline.
        pollfd p{fd_, POLLOUT, 0};
        int r;
        do {
            r = ::poll(&p, 1, untilDeadline(writeTimeoutMs_));
        } while (r < 0 && errno == EINTR);
        if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Server

struct TTcpServer::State
{
    tHandler handler;
    tTcpServerLimits limits;
    tRefused refused;
    struct tReport
    {
        std::chrono::steady_clock::time_point last;
        int unreported = 0;
    };
    std::map<QString, tReport> reports; // listener thread only
    int listenFd = -1;
    int wake[2] = {-1, -1};
    quint16 port = 0;
    std::thread listener;
    std::mutex lock;
    std::condition_variable idle;
    std::set<std::shared_ptr<TTcpConnection>> live;
    std::map<QString, qint64> known; // peers that completed a conversation, and when they last did
    bool stopping = false;
};

namespace {

void serve(const std::shared_ptr<TTcpServer::State>& s, const std::shared_ptr<TTcpConnection>& conn)
{
    try {
        s->handler(*conn);
    } catch (...) {
        // A fault of one connection ends that connection only.
    }
    // The place is given up before the peer can see the connection closed, so a peer that
    // connects again at once is not refused for the connection it has just ended.
    {
        std::lock_guard l(s->lock);
        s->live.erase(conn);
        s->idle.notify_all();
    }
    conn->Shutdown();
}

constexpr std::size_t kKnownPeersKept = 256;

// Connections that are being served and not ended already to serve another peer.
int servedFrom(const TTcpServer::State& s, const QString* address = nullptr)
{
    int n = 0;
    for (const auto& c : s.live)
        if (!c->EndedForAnother() && (!address || c->PeerAddress() == *address)) ++n;
    return n;
}

// Why a new connection from Conn's peer cannot be served now; empty when it can. *Full: the
// reason is that the places are taken (another peer's idle connection may make room).
QString refusal(const TTcpServer::State& s, const TTcpConnection& conn, bool* full)
{
    *full = false;
    if (conn.PeerKind() == tPeerKind::Outside) return QStringLiteral("not from this PC or its local networks");
    if (s.limits.MaxPerPeer > 0 && conn.PeerKind() != tPeerKind::ThisPC) {
        const QString address = conn.PeerAddress();
        if (servedFrom(s, &address) >= s.limits.MaxPerPeer) return QStringLiteral("too many connections from this address");
    }
    const int live = servedFrom(s);
    *full = true;
    if (live >= s.limits.MaxConnections) return QStringLiteral("all places are taken");
    if (conn.PeerKind() != tPeerKind::ThisPC && live >= s.limits.MaxConnections - s.limits.ReservedForThisPC)
        return QStringLiteral("the places left are kept for this PC");
    *full = false;
    return QString();
}

// An idle connection of another peer that Conn's peer may be served in place of: a known peer
// before an unknown one, then the address holding the most, then the longest idle; none when
// no other peer holds more than its share.
std::shared_ptr<TTcpConnection> placeFor(const TTcpServer::State& s, const TTcpConnection& conn)
{
    const QString address = conn.PeerAddress();
    const bool known = s.known.count(address) > 0;
    const int mine = servedFrom(s, &address);
    std::map<QString, int> held;
    for (const auto& c : s.live)
        if (!c->EndedForAnother()) ++held[c->PeerAddress()];
    std::shared_ptr<TTcpConnection> best;
    auto rank = [&](const TTcpConnection& c) {
        return std::make_tuple(s.known.count(c.PeerAddress()) == 0, held[c.PeerAddress()], -c.IdleSinceMs());
    };
    for (const auto& c : s.live) {
        if (c->EndedForAnother() || !c->Idle() || c->PeerKind() == tPeerKind::ThisPC || c->PeerAddress() == address) continue;
        const bool otherKnown = s.known.count(c->PeerAddress()) > 0;
        if (!(known && !otherKnown) && held[c->PeerAddress()] <= mine + 1) continue;
        if (!best || rank(*c) > rank(*best)) best = c;
    }
    return best;
}

void report(TTcpServer::State& s, const QString& peer, const QString& reason)
{
    if (!s.refused) return;
    auto& r = s.reports[reason];
    const auto now = std::chrono::steady_clock::now();
    if (r.last != std::chrono::steady_clock::time_point() && now - r.last < std::chrono::seconds(10)) {
        ++r.unreported;
        return;
    }
    const QString more = r.unreported > 0 ? QStringLiteral(" (and ") + QString::number(r.unreported) + QStringLiteral(" more since)") : QString();
    r.last = now;
    r.unreported = 0;
    try {
        s.refused(peer, reason + more);
    } catch (...) {
    }
}

void acceptLoop(const std::shared_ptr<TTcpServer::State>& s)
{
    for (;;) {
        pollfd fds[2] = {{s->listenFd, POLLIN, 0}, {s->wake[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || fds[1].revents) return;
        const int fd = ::accept4(s->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) ::usleep(10000); // out of files: let some close
            continue;
        }
        std::shared_ptr<TTcpConnection> conn = std::make_shared<TTcpConnection>(fd); // closes fd when dropped
        QString why;
        std::shared_ptr<TTcpConnection> ended;
        {
            std::lock_guard l(s->lock);
            if (s->stopping) return;
            bool full = false;
            why = refusal(*s, *conn, &full);
            if (full && (ended = placeFor(*s, *conn))) {
                // Its handler sees the connection closed and gives the place up soon after.
                ended->EndForAnother();
                why.clear();
            }
            if (why.isEmpty()) s->live.insert(conn);
        }
        if (ended) report(*s, ended->PeerAddress(), QStringLiteral("an idle connection ended to serve another peer"));
        if (!why.isEmpty()) {
            report(*s, conn->PeerAddress(), why);
            continue;
        }
        try {
            std::thread(serve, s, conn).detach();
        } catch (...) {
            std::lock_guard l(s->lock);
            s->live.erase(conn);
        }
    }
}

int openListener(quint16 port, QString* error)
{
    const int one = 1, zero = 0;
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 128) == 0) return fd;
        const int err = errno;
        ::close(fd);
        if (err == EADDRINUSE || err == EACCES) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(err));
            return -1;
        }
    }
    // No IPv6 on this machine: IPv4 alone.
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 128) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TTcpServer::TTcpServer(tHandler Handler, int MaxConnections) : TTcpServer(std::move(Handler), tTcpServerLimits{MaxConnections, 0, 0}) {}

TTcpServer::TTcpServer(tHandler Handler, tTcpServerLimits Limits, tRefused Refused) : state_(std::make_shared<State>())
{
    state_->handler = std::move(Handler);
    state_->limits = Limits;
    state_->refused = std::move(Refused);
}

TTcpServer::~TTcpServer() { Stop(); }

bool TTcpServer::Listen(quint16 Port, QString* Error)
{
    State& s = *state_;
    if (s.listenFd >= 0) return true;
    s.listenFd = openListener(Port, Error);
    if (s.listenFd < 0) return false;
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&ss), &len);
    s.port = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    if (::pipe2(s.wake, O_CLOEXEC) != 0) {
        if (Error) *Error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(s.listenFd);
        s.listenFd = -1;
        return false;
    }
    s.listener = std::thread(acceptLoop, state_);
    return true;
}

quint16 TTcpServer::Port() const { return state_->port; }

int TTcpServer::ConnectionCount() const
{
    std::lock_guard l(state_->lock);
    return int(state_->live.size());
}

void TTcpServer::RememberPeer(const QString& Address)
{
    State& s = *state_;
    std::lock_guard l(s.lock);
    s.known[Address] = steadyMs();
    if (s.known.size() <= kKnownPeersKept) return;
    auto oldest = s.known.begin();
    for (auto i = s.known.begin(); i != s.known.end(); ++i)
        if (i->second < oldest->second) oldest = i;
    s.known.erase(oldest);
}

bool TTcpServer::KnownPeer(const QString& Address) const
{
    std::lock_guard l(state_->lock);
    return state_->known.count(Address) > 0;
}

void TTcpServer::Stop()
{
    State& s = *state_;
    if (s.listenFd < 0) return;
    {
        std::lock_guard l(s.lock);
        s.stopping = true;
    }
    const char c = 0;
    [[maybe_unused]] const ssize_t w = ::write(s.wake[1], &c, 1);
    if (s.listener.joinable()) s.listener.join();
    ::close(s.listenFd);
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    s.listenFd = -1;
    std::unique_lock l(s.lock);
    for (const auto& conn : s.live) conn->Shutdown();
    s.idle.wait(l, [&] { return s.live.empty(); });
}
