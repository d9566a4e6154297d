#include "platform/TcpServer.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/sockios.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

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

using tClock = std::chrono::steady_clock;

tClock::time_point after(int Ms) { return Ms < 0 ? tClock::time_point::max() : tClock::now() + std::chrono::milliseconds(Ms); }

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

void TTcpConnection::AwaitLine(qsizetype MaxBytes, int IdleMs, int LineMs, int WithinMs)
{
    await_ = tAwait::Line;
    awaitMax_ = MaxBytes;
    awaitLineMs_ = LineMs;
    awaitIdleEnd_ = after(IdleMs);
    // A line begun already (the peer sent more than one) has its time from now.
    awaitLineEnd_ = buffer_.isEmpty() ? tClock::time_point::max() : after(LineMs);
    awaitWithin_ = after(WithinMs);
}

void TTcpConnection::AwaitBytes(int IdleMs)
{
    await_ = tAwait::Bytes;
    awaitIdleEnd_ = after(IdleMs);
    awaitLineEnd_ = tClock::time_point::max();
    awaitWithin_ = tClock::time_point::max();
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

TTcpConnection::~TTcpConnection() { close(false); }

void TTcpConnection::Shutdown()
{
    shut_ = true;
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

qint64 TTcpConnection::Unsent() const
{
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, SIOCOUTQ, &n) != 0) return 0;
    return n;
}

void TTcpConnection::close(bool Dropped)
{
    if (fd_ < 0) return;
    // A peer that does not take what it was sent would otherwise have it held for it in the
    // system's buffers (megabytes a socket) for as long as it answers the probes of a closed
    // window: a reset lets it go at once.
    if (unread_ || (Dropped && Unsent() > 0)) {
        const linger reset{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(fd_);
    fd_ = -1;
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
        n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return tRead::Ok; // nothing after all: the caller looks again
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
    const qsizetype before = buffer_.size();
    for (;;) {
        const tRead r = fill(Ms);
        if (r != tRead::Ok || buffer_.size() > before) return r;
    }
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
    // What a stream left behind in a large buffer goes: the connection may wait long now.
    if (buffer_.isEmpty()) buffer_ = QByteArray();
    return tRead::Ok;
}

bool TTcpConnection::Write(const QByteArray& Bytes)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        if (shut_) return false;
        if (pastDeadline()) {
            unread_ = true;
            return false;
        }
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
        if (r == 0) {
            unread_ = true; // the peer stopped taking what it is sent
            return false;
        }
        if (r < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Server

namespace {

constexpr std::size_t kKnownPeersKept = 256;
constexpr quint64 kListenTag = 0; // epoll tags: the listener, the wake-up, then connections
constexpr quint64 kWakeTag = 1;
constexpr int kReadPerEvent = 65536; // bytes read for one waiting connection before the others have their turn
constexpr int kAcceptsPerEvent = 64;

bool IsIPv6(const QString& Address) { return Address.contains(QLatin1Char(':')); }

} // namespace

struct TTcpServer::State
{
    tSteps steps;
    bool blocking = false; // one handler serves each whole connection
    tTcpServerLimits limits;
    tRefused refused;
    struct tReport
    {
        tClock::time_point last;
        int unreported = 0;
    };
    std::map<QString, tReport> reports; // listener thread only
    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    quint16 port = 0;
    std::thread listener;

    mutable std::mutex lock;
    std::condition_variable over;                                        // a connection ended, a thread ended
    std::map<quint64, std::shared_ptr<TTcpConnection>> live;             // served: waiting, queued or at work
    std::deque<std::shared_ptr<TTcpConnection>> returning;               // a step is done: the listener has it wait again
    std::deque<std::pair<std::shared_ptr<TTcpConnection>, bool>> queued; // ready for a step (true: its first), no thread free yet
    int atWork = 0;                                                      // steps running
    int threads = 0;                                                     // threads running (steps and ends)
    std::map<QString, qint64> known;                                     // peers the household knows, and when it last heard of them
    bool stopping = false;
    quint64 nextId = 2;
    // The places of the local networks, looked at again every few seconds.
    tClock::time_point placesRead{};
    int placesV4 = 0, placesV6 = 0;

    // The listener thread's own: connections waiting for their peer, and the bytes of
    // unfinished lines they hold.
    std::map<quint64, std::shared_ptr<TTcpConnection>> waiting;
    qint64 waitingBytes = 0;
    std::vector<char> readBuffer = std::vector<char>(kReadPerEvent);

    // What the served connections hold (those ended to serve another peer no longer count).
    int counted = 0;
    std::map<QString, int> byAddress;
    int fromOthers[2] = {0, 0}; // of other PCs, IPv4 and IPv6

    // -- all with lock held --
    bool knownPeer(const TTcpConnection& c) const { return c.PeerKind() == tPeerKind::ThisPC || known.count(c.PeerAddress()) > 0; }
    void add(const std::shared_ptr<TTcpConnection>& conn);
    void uncount(TTcpConnection& conn); // it holds no place from now on
    void erase(const std::shared_ptr<TTcpConnection>& conn);
    int servedFrom(const QString& address) const
    {
        const auto it = byAddress.find(address);
        return it == byAddress.end() ? 0 : it->second;
    }
    void readPlaces();
    int total() const { return limits.MaxConnections > 0 ? limits.MaxConnections : limits.ReservedForThisPC + placesV4 + placesV6; }
    QString refusal(const TTcpConnection& conn, bool* full, bool* sameFamily);
    std::shared_ptr<TTcpConnection> placeFor(const TTcpConnection& conn, bool sameFamily) const;
    void startSteps(const std::shared_ptr<State>& self);

    // -- listener thread --
    void acceptAll(const std::shared_ptr<State>& self);
    void takeReturning(const std::shared_ptr<State>& self);
    void readable(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn);
    void checkTimes(const std::shared_ptr<State>& self);
    // When the next waiting connection's time is up (the listener sleeps until then at most).
    tClock::time_point nextDue = tClock::time_point::max();
    // When its wait ends (silent too long, a line too slow, the conversation over).
    static tClock::time_point endOf(const TTcpConnection& c)
    {
        return std::min({c.buffer_.isEmpty() ? c.awaitIdleEnd_ : c.awaitLineEnd_, c.awaitWithin_, c.deadline_});
    }
    static tClock::time_point dueOf(const TTcpConnection& c) { return std::min(endOf(c), c.drainBy_); }
    // A peer that took nothing of its reply since the last look has it no longer; false then.
    static bool draining(TTcpConnection& c);
    void leaveWaiting(TTcpConnection& c);
    void wait(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn);
    void ready(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn);
    void endWaiting(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn, bool dropped);

    void report(const QString& peer, const QString& reason);
    static void finish(const std::shared_ptr<State>& s, const std::shared_ptr<TTcpConnection>& conn, bool begun, bool dropped);
    static void endOnThread(const std::shared_ptr<State>& s, const std::shared_ptr<TTcpConnection>& conn, bool dropped);
    static void runStep(const std::shared_ptr<State>& s, const std::shared_ptr<TTcpConnection>& conn, bool first);
    void wake() const
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t w = ::write(wakeFd, &one, sizeof one);
    }
};

// The connection is over: its Ended runs (once Connected ran), then its socket closes. The
// place was given up before.
void TTcpServer::State::finish(const std::shared_ptr<State>& s, const std::shared_ptr<TTcpConnection>& conn, bool begun, bool dropped)
{
    if (begun && s->steps.Ended) {
        try {
            s->steps.Ended(*conn);
        } catch (...) {
        }
    }
    conn->Shutdown();
    conn->close(dropped);
}

// A thread that ends a connection whose place is given up already.
void TTcpServer::State::endOnThread(const std::shared_ptr<State>& s, const std::shared_ptr<TTcpConnection>& conn, bool dropped)
{
    {
        std::lock_guard l(s->lock);
        ++s->threads;
    }
    auto run = [s, conn, dropped] {
        finish(s, conn, true, dropped);
        std::lock_guard l(s->lock);
        --s->threads;
        s->over.notify_all();
    };
    try {
        std::thread(run).detach();
    } catch (...) {
        run(); // no thread to be had: ended here
    }
}

void TTcpServer::State::runStep(const std::shared_ptr<State>& s, const std::shared_ptr<TTcpConnection>& conn, bool first)
{
    bool keep = false;
    conn->await_ = TTcpConnection::tAwait::None;
    try {
        keep = first ? s->steps.Connected(*conn) : s->steps.Step(*conn);
    } catch (...) {
        // A fault of one connection ends that connection only.
        keep = false;
    }
    keep = keep && conn->await_ != TTcpConnection::tAwait::None && !conn->shut_;
    bool ends = false;
    {
        std::lock_guard l(s->lock);
        --s->atWork;
        if (keep && !s->stopping) {
            s->returning.push_back(conn);
            s->wake();
        } else {
            // The place is given up before the peer can see the connection closed, so a peer
            // that connects again at once is not refused for the connection it has just ended.
            s->erase(conn);
            ends = true;
        }
        s->startSteps(s);
    }
    if (ends) finish(s, conn, true, false);
    std::lock_guard l(s->lock);
    --s->threads;
    s->over.notify_all();
}

void TTcpServer::State::add(const std::shared_ptr<TTcpConnection>& conn)
{
    live[conn->id_] = conn;
    conn->counted_ = true;
    ++counted;
    ++byAddress[conn->PeerAddress()];
    if (conn->PeerKind() != tPeerKind::ThisPC) ++fromOthers[IsIPv6(conn->PeerAddress())];
}

void TTcpServer::State::uncount(TTcpConnection& conn)
{
    if (!conn.counted_) return;
    conn.counted_ = false;
    --counted;
    if (--byAddress[conn.PeerAddress()] <= 0) byAddress.erase(conn.PeerAddress());
    if (conn.PeerKind() != tPeerKind::ThisPC) --fromOthers[IsIPv6(conn.PeerAddress())];
}

void TTcpServer::State::erase(const std::shared_ptr<TTcpConnection>& conn)
{
    uncount(*conn);
    live.erase(conn->id_);
}

void TTcpServer::State::readPlaces()
{
    if (limits.MaxConnections > 0) return;
    const auto now = tClock::now();
    if (placesRead != tClock::time_point() && now - placesRead < std::chrono::seconds(5)) return;
    placesRead = now;
    const tLocalPeerAddresses a = LocalPeerAddresses();
    const qint64 perPeer = std::max(1, limits.MaxPerPeer);
    placesV4 = int(std::min<qint64>(tTcpServerLimits::kMaxLocalPlaces, perPeer * a.IPv4));
    placesV6 = a.IPv6 ? tTcpServerLimits::kIPv6Places : 0;
}

// Why a new connection from Conn's peer cannot be served now; empty when it can. *Full: the
// reason is that the places are taken (another peer's idle connection may make room);
// *SameFamily: only a place of a peer of the same address family makes room.
QString TTcpServer::State::refusal(const TTcpConnection& conn, bool* full, bool* sameFamily)
{
    *full = false;
    *sameFamily = false;
    if (conn.PeerKind() == tPeerKind::Outside) return QStringLiteral("not from this PC or its local networks");
    if (limits.MaxPerPeer > 0 && conn.PeerKind() != tPeerKind::ThisPC) {
        const QString address = conn.PeerAddress();
        if (servedFrom(address) >= limits.MaxPerPeer) return QStringLiteral("too many connections from this address");
    }
    readPlaces();
    const int all = counted;
    *full = true;
    if (all >= total()) return QStringLiteral("all places are taken");
    if (conn.PeerKind() == tPeerKind::ThisPC) {
        *full = false;
        return QString();
    }
    if (limits.MaxConnections <= 0) {
        const int family = int(IsIPv6(conn.PeerAddress()));
        *sameFamily = true;
        if (fromOthers[family] >= (family ? placesV6 : placesV4)) return QStringLiteral("all places are taken");
        *sameFamily = false;
    }
    if (all >= total() - limits.ReservedForThisPC) return QStringLiteral("the places left are kept for this PC");
    *full = false;
    return QString();
}

// An idle connection of another peer that Conn's peer may be served in place of: a known peer
// before an unknown one, then the address holding the most, then the longest idle; none when
// no other peer holds more than its share.
std::shared_ptr<TTcpConnection> TTcpServer::State::placeFor(const TTcpConnection& conn, bool sameFamily) const
{
    const QString address = conn.PeerAddress();
    const bool newcomerKnown = known.count(address) > 0;
    const int mine = servedFrom(address);
    std::shared_ptr<TTcpConnection> best;
    auto rank = [&](const TTcpConnection& c) { return std::make_tuple(known.count(c.PeerAddress()) == 0, servedFrom(c.PeerAddress()), -c.IdleSinceMs()); };
    for (const auto& [id, c] : live) {
        if (c->EndedForAnother() || !c->Idle() || c->PeerKind() == tPeerKind::ThisPC || c->PeerAddress() == address) continue;
        if (sameFamily && IsIPv6(c->PeerAddress()) != IsIPv6(address)) continue;
        const bool otherKnown = known.count(c->PeerAddress()) > 0;
        if (!(newcomerKnown && !otherKnown) && servedFrom(c->PeerAddress()) <= mine + 1) continue;
        if (!best || rank(*c) > rank(*best)) best = c;
    }
    return best;
}

// Starts the steps that wait for a thread, this PC's and known peers' first; the last threads
// are theirs only.
void TTcpServer::State::startSteps(const std::shared_ptr<State>& self)
{
    while (!queued.empty() && atWork < limits.MaxAtWork && !stopping) {
        auto pick = queued.end();
        for (auto i = queued.begin(); i != queued.end(); ++i)
            if (knownPeer(*i->first)) {
                pick = i;
                break;
            }
        if (pick == queued.end()) {
            if (atWork >= limits.MaxAtWork - limits.AtWorkKeptForKnown) return;
            pick = queued.begin();
        }
        const auto [conn, first] = *pick;
        queued.erase(pick);
        ++atWork;
        ++threads;
        try {
            std::thread(runStep, self, conn, first).detach();
        } catch (...) {
            --atWork;
            --threads;
            queued.push_front({conn, first}); // tried again when the next step ends
            return;
        }
    }
}

void TTcpServer::State::report(const QString& peer, const QString& reason)
{
    if (!refused) return;
    auto& r = reports[reason];
    const auto now = tClock::now();
    if (r.last != tClock::time_point() && now - r.last < std::chrono::seconds(10)) {
        ++r.unreported;
        return;
    }
    const QString more = r.unreported > 0 ? QStringLiteral(" (and ") + QString::number(r.unreported) + QStringLiteral(" more since)") : QString();
    r.last = now;
    r.unreported = 0;
    try {
        refused(peer, reason + more);
    } catch (...) {
    }
}

void TTcpServer::State::acceptAll(const std::shared_ptr<State>& self)
{
    for (int n = 0; n < kAcceptsPerEvent; ++n) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) ::usleep(10000); // out of files: let some close
            return;
        }
        auto conn = std::make_shared<TTcpConnection>(fd); // closes fd when dropped
        QString why;
        std::shared_ptr<TTcpConnection> ended;
        {
            std::lock_guard l(lock);
            if (stopping) return;
            bool full = false, sameFamily = false;
            why = refusal(*conn, &full, &sameFamily);
            if (full && (ended = placeFor(*conn, sameFamily))) {
                if (ended->parked_) {
                    erase(ended);
                    ended->evicted_ = true;
                } else {
                    // A whole-connection handler that waits: it sees the connection closed
                    // and gives the place up soon after.
                    uncount(*ended);
                    ended->EndForAnother();
                }
                why.clear();
            }
            if (why.isEmpty()) {
                conn->id_ = nextId++;
                conn->idle_ = blocking; // a handler of a whole connection marks its own work
                add(conn);
                queued.push_back({conn, true});
                startSteps(self);
            }
        }
        if (ended) {
            if (ended->parked_) endWaiting(self, ended, true);
            report(ended->PeerAddress(), QStringLiteral("an idle connection ended to serve another peer"));
        }
        if (!why.isEmpty()) report(conn->PeerAddress(), why);
    }
}

// The connection waits for its peer, without a thread.
void TTcpServer::State::wait(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn)
{
    if (conn->shut_) {
        {
            std::lock_guard l(lock);
            erase(conn);
        }
        endOnThread(self, conn, false);
        return;
    }
    conn->parked_ = true;
    conn->SetIdle(true);
    // An empty buffer holds no memory, a part of a line no more than it needs.
    if (conn->buffer_.isEmpty())
        conn->buffer_ = QByteArray();
    else
        conn->buffer_.squeeze();
    waitingBytes += conn->buffer_.size();
    // What the step sent and the peer has not taken yet must go within the write time limit.
    conn->lastUnsent_ = conn->Unsent();
    conn->drainBy_ = conn->lastUnsent_ > 0 ? after(conn->writeTimeoutMs_) : tClock::time_point::max();
    waiting[conn->id_] = conn;
    nextDue = std::min(nextDue, dueOf(*conn));
    if (conn->await_ == TTcpConnection::tAwait::Bytes && !conn->buffer_.isEmpty()) return ready(self, conn);
    if (conn->await_ == TTcpConnection::tAwait::Line) {
        if (conn->buffer_.contains('\n')) return ready(self, conn);
        if (conn->buffer_.size() > conn->awaitMax_ || waitingBytes > limits.MaxWaitingBytes) return endWaiting(self, conn, true);
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.u64 = conn->id_;
    if (::epoll_ctl(epollFd, conn->armed_ ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, conn->fd_, &ev) != 0) return endWaiting(self, conn, true);
    conn->armed_ = true;
}

// What the connection waited for is there: its step waits for a thread.
void TTcpServer::State::leaveWaiting(TTcpConnection& c)
{
    waiting.erase(c.id_);
    c.parked_ = false;
    waitingBytes -= c.buffer_.size();
}

void TTcpServer::State::ready(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn)
{
    leaveWaiting(*conn);
    std::lock_guard l(lock);
    if (!live.count(conn->id_)) return; // ended meanwhile
    conn->SetIdle(false);
    queued.push_back({conn, false});
    startSteps(self);
}

void TTcpServer::State::endWaiting(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn, bool dropped)
{
    leaveWaiting(*conn);
    if (conn->armed_) {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, conn->fd_, nullptr);
        conn->armed_ = false;
    }
    {
        std::lock_guard l(lock);
        erase(conn);
    }
    endOnThread(self, conn, dropped);
}

void TTcpServer::State::takeReturning(const std::shared_ptr<State>& self)
{
    std::deque<std::shared_ptr<TTcpConnection>> back;
    {
        std::lock_guard l(lock);
        back.swap(returning);
    }
    for (const auto& conn : back) wait(self, conn);
}

void TTcpServer::State::readable(const std::shared_ptr<State>& self, const std::shared_ptr<TTcpConnection>& conn)
{
    if (conn->await_ == TTcpConnection::tAwait::Bytes) return ready(self, conn); // the step reads the stream (or sees it closed)
    qsizetype got = 0;
    while (got < kReadPerEvent) {
        const ssize_t n = ::recv(conn->fd_, readBuffer.data(), readBuffer.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) return endWaiting(self, conn, false); // closed by the peer, or broken
        if (conn->buffer_.isEmpty()) {
            conn->awaitLineEnd_ = after(conn->awaitLineMs_);
            nextDue = std::min(nextDue, conn->awaitLineEnd_);
        }
        const qsizetype from = conn->buffer_.size();
        conn->buffer_.append(readBuffer.data(), qsizetype(n));
        waitingBytes += n;
        got += n;
        if (conn->buffer_.indexOf('\n', from) >= 0) return ready(self, conn);
        if (conn->buffer_.size() > conn->awaitMax_ || waitingBytes > limits.MaxWaitingBytes) return endWaiting(self, conn, true);
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.u64 = conn->id_;
    if (::epoll_ctl(epollFd, EPOLL_CTL_MOD, conn->fd_, &ev) != 0) endWaiting(self, conn, true);
}

// Ends the waiting connections whose time is up: silent too long, a line too slow, the
// conversation over.
void TTcpServer::State::checkTimes(const std::shared_ptr<State>& self)
{
    const auto now = tClock::now();
    if (now < nextDue) return;
    std::vector<std::shared_ptr<TTcpConnection>> over;
    nextDue = tClock::time_point::max();
    for (const auto& [id, c] : waiting) {
        if ((now >= c->drainBy_ && !draining(*c)) || now >= endOf(*c))
            over.push_back(c);
        else
            nextDue = std::min(nextDue, dueOf(*c));
    }
    for (const auto& c : over) endWaiting(self, c, true);
}

bool TTcpServer::State::draining(TTcpConnection& c)
{
    const qint64 unsent = c.Unsent();
    if (unsent > 0 && unsent >= c.lastUnsent_) return false;
    c.lastUnsent_ = unsent;
    c.drainBy_ = unsent > 0 ? after(c.writeTimeoutMs_) : tClock::time_point::max();
    return true;
}

namespace {

void listenLoop(const std::shared_ptr<TTcpServer::State>& s)
{
    epoll_event events[64];
    for (;;) {
        // Asleep until something happens or the next waiting connection's time is up.
        int timeout = -1;
        if (s->nextDue != tClock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(s->nextDue - tClock::now()).count();
            timeout = int(std::clamp<qint64>(left, 0, 60000));
        }
        const int n = ::epoll_wait(s->epollFd, events, 64, timeout);
        if (n < 0 && errno != EINTR) return;
        {
            std::lock_guard l(s->lock);
            if (s->stopping) return;
        }
        for (int i = 0; i < n; ++i) {
            const quint64 tag = events[i].data.u64;
            if (tag == kListenTag) {
                s->acceptAll(s);
            } else if (tag == kWakeTag) {
                quint64 count;
                [[maybe_unused]] const ssize_t r = ::read(s->wakeFd, &count, sizeof count);
            } else {
                const auto it = s->waiting.find(tag);
                if (it != s->waiting.end()) {
                    const std::shared_ptr<TTcpConnection> conn = it->second;
                    s->readable(s, conn);
                }
            }
        }
        s->takeReturning(s);
        s->checkTimes(s);
    }
}

int openListener(quint16 port, QString* error)
{
    const int one = 1, zero = 0;
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 512) == 0) return fd;
        const int err = errno;
        ::close(fd);
        if (err == EADDRINUSE || err == EACCES) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(err));
            return -1;
        }
    }
    // No IPv6 on this machine: IPv4 alone.
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 512) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Every place is a file descriptor: the soft limit (often 1024) is raised toward the hard one.
void roomForPlaces(int places)
{
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return;
    const rlim_t want = rlim_t(places) + 1024;
    if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < want) {
        r.rlim_cur = r.rlim_max == RLIM_INFINITY ? want : std::min(r.rlim_max, want);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

} // namespace

TTcpServer::TTcpServer(tHandler Handler, int MaxConnections) : TTcpServer(std::move(Handler), tTcpServerLimits{MaxConnections, 0, 0}) {}

TTcpServer::TTcpServer(tHandler Handler, tTcpServerLimits Limits, tRefused Refused)
    : TTcpServer(tSteps{[h = std::move(Handler)](TTcpConnection& c) {
                            h(c);
                            return false;
                        },
                     {}, {}},
          Limits, std::move(Refused))
{
    state_->blocking = true;
    // Each connection holds its thread for all its life.
    if (state_->limits.MaxConnections > 0) state_->limits.MaxAtWork = std::max(state_->limits.MaxAtWork, state_->limits.MaxConnections);
}

TTcpServer::TTcpServer(tSteps Steps, tTcpServerLimits Limits, tRefused Refused) : state_(std::make_shared<State>())
{
    state_->steps = std::move(Steps);
    state_->limits = Limits;
    state_->refused = std::move(Refused);
}

TTcpServer::~TTcpServer() { Stop(); }

bool TTcpServer::Listen(quint16 Port, QString* Error)
{
    State& s = *state_;
    if (s.listenFd >= 0) return true;
    const auto fail = [&](int err) {
        if (Error) *Error = QString::fromLocal8Bit(std::strerror(err));
        for (int* fd : {&s.listenFd, &s.epollFd, &s.wakeFd})
            if (*fd >= 0) ::close(*fd), *fd = -1;
        return false;
    };
    s.listenFd = openListener(Port, Error);
    if (s.listenFd < 0) return false;
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&ss), &len);
    s.port = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    s.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (s.epollFd < 0) return fail(errno);
    s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) return fail(errno);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenTag;
    if (::epoll_ctl(s.epollFd, EPOLL_CTL_ADD, s.listenFd, &ev) != 0) return fail(errno);
    ev.data.u64 = kWakeTag;
    if (::epoll_ctl(s.epollFd, EPOLL_CTL_ADD, s.wakeFd, &ev) != 0) return fail(errno);
    {
        std::lock_guard l(s.lock);
        s.readPlaces();
        roomForPlaces(s.limits.MaxConnections > 0 ? s.limits.MaxConnections
                                                  : s.limits.ReservedForThisPC + tTcpServerLimits::kMaxLocalPlaces + tTcpServerLimits::kIPv6Places);
    }
    s.listener = std::thread(listenLoop, state_);
    return true;
}

quint16 TTcpServer::Port() const { return state_->port; }

int TTcpServer::ConnectionCount() const
{
    std::lock_guard l(state_->lock);
    return int(state_->live.size());
}

int TTcpServer::Places() const
{
    std::lock_guard l(state_->lock);
    state_->readPlaces();
    return state_->total();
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
    const std::shared_ptr<State> s = state_;
    if (s->listenFd < 0) return;
    std::deque<std::pair<std::shared_ptr<TTcpConnection>, bool>> queued;
    {
        std::lock_guard l(s->lock);
        s->stopping = true;
        s->wake();
    }
    if (s->listener.joinable()) s->listener.join();
    ::close(s->listenFd);
    s->listenFd = -1;
    // The listener is gone: its waiting connections end here; steps at work see their
    // connections shut down and end them.
    for (const auto& [id, conn] : std::map(s->waiting)) s->endWaiting(s, conn, false);
    {
        std::lock_guard l(s->lock);
        queued.swap(s->queued);
        for (const auto& [id, conn] : s->live) conn->Shutdown();
    }
    for (const auto& [conn, first] : queued) {
        {
            std::lock_guard l(s->lock);
            s->erase(conn);
        }
        if (first) {
            conn->Shutdown();
            conn->close(false); // never greeted: nothing to end
        } else {
            State::endOnThread(s, conn, false);
        }
    }
    std::unique_lock l(s->lock);
    s->over.wait(l, [&] {
        // steps that ended meanwhile and asked to wait again end here
        for (const auto& conn : s->returning) s->erase(conn);
        const auto back = std::move(s->returning);
        s->returning.clear();
        for (const auto& conn : back) {
            ++s->threads;
            std::thread([s, conn] {
                State::finish(s, conn, true, false);
                std::lock_guard g(s->lock);
                --s->threads;
                s->over.notify_all();
            }).detach();
        }
        return s->live.empty() && s->threads == 0;
    });
    ::close(s->epollFd);
    ::close(s->wakeFd);
    s->epollFd = s->wakeFd = -1;
}
