#pragma once
// A TCP server for the programs' line protocols. A listener thread accepts on all local
// addresses (IPv6 and IPv4) and holds every connection that waits for its peer (for the peer's
// next line, or the first bytes of a stream) without a thread of its own: such a place costs
// the socket and a few hundred bytes, so every address of the local networks can hold its
// share at once. Once what a connection waits for is there, one step of its conversation runs
// on a thread of its own with blocking reads and writes (time limits and size caps bound
// each), and the connection goes back to wait, or ends. A connection that has sent nothing
// for its idle time is ended, whoever the peer is.
//
// Only peers of this PC and its local networks are served (platform/PeerPolicy.h); a cap per
// peer address, places kept for this PC and threads kept for known peers stop strangers from
// taking what the household needs. When every place is taken after all (a network larger
// than the places, IPv6 peers), a new peer may still be served in place of a connection that
// waits for its peer: a known peer takes the place of an unknown one, and any peer takes the
// place of an address that holds more than one connection more than its own would then hold.
#include "platform/PeerPolicy.h"

#include <QByteArray>
#include <QString>
#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// One accepted connection. Within a step its reads and writes belong to the step's thread;
// Shutdown may be called from any thread and makes every blocked read return Closed.
class TTcpConnection
{
public:
    explicit TTcpConnection(int fd);
    ~TTcpConnection();
    TTcpConnection(const TTcpConnection&) = delete;
    TTcpConnection& operator=(const TTcpConnection&) = delete;

    enum class tRead {
        Ok,
        Closed,   // the peer closed the connection, or it broke, or Shutdown was called
        TimedOut, // nothing arrived within the time limit
        TooLong   // a line grew past its cap
    };

    // The peer's address as text (an IPv4 address for IPv4 peers, also when they reach an
    // IPv6 socket) and port.
    QString PeerAddress() const { return peerAddress_; }
    quint16 PeerPort() const { return peerPort_; }
    // 127.0.0.0/8, ::1 and IPv4-mapped loopback addresses.
    bool PeerIsLoopback() const { return loopback_; }
    // This PC, a local network, or outside (platform/PeerPolicy.h).
    tPeerKind PeerKind() const { return kind_; }

    // One line ending in LF, without the LF and a CR before it. TimedOut when no byte
    // arrives for IdleMs milliseconds (negative: no limit); TooLong when MaxBytes pass
    // without an LF.
    tRead ReadLine(QByteArray& Line, qsizetype MaxBytes, int IdleMs);
    // The same, and TimedOut as well when the whole line has not arrived within TotalMs
    // milliseconds (a peer sending a byte now and then cannot hold the connection longer).
    tRead ReadLine(QByteArray& Line, qsizetype MaxBytes, int IdleMs, int TotalMs);
    // Ok once a byte is there to read (at once when one is held); TimedOut when none arrives
    // within Ms milliseconds.
    tRead WaitForData(int Ms);
    // Exactly Count bytes; TimedOut when the stream stalls for StallMs milliseconds.
    tRead ReadExact(QByteArray& Bytes, qint64 Count, int StallMs);
    // Count bytes handed to Sink piece by piece as they arrive (never more than 64 KiB held):
    // TimedOut when the stream stalls for StallMs milliseconds or has not ended within
    // TotalMs (negative: no limit); Closed as well when Sink returns false.
    using tSink = std::function<bool(const char* Data, qsizetype Size)>;
    tRead ReadStream(qint64 Count, int StallMs, int TotalMs, const tSink& Sink);
    // Writes all bytes; false when the connection is broken, the peer takes nothing for the
    // write time limit (SetWriteTimeout, 60 s unless set) or the deadline passes meanwhile.
    // A peer that did not take what it was sent has its connection reset when it ends, so
    // that what waits for it in the system's buffers goes at once.
    bool Write(const QByteArray& Bytes);
    void SetWriteTimeout(int Ms);
    // The end of the conversation, Ms milliseconds from now: reads return TimedOut and writes
    // fail once it has passed, however the peer paces its bytes (a peer that takes a reply a
    // little at a time holds the connection no longer than one that sends slowly); a
    // connection that waits for its peer ends then too.
    void SetDeadline(int Ms);

    // What the connection waits for when the step returns true. The next step starts once a
    // whole line is there (ReadLine then returns it at once): the connection ends when no
    // byte comes within IdleMs, when the line has not ended LineMs after its first byte, when
    // it has not ended within WithinMs from now (negative: no such bound), or when MaxBytes
    // pass without an LF. While it waits, a peer that takes nothing of what it was sent for
    // the write time limit is reset.
    void AwaitLine(qsizetype MaxBytes, int IdleMs, int LineMs, int WithinMs = -1);
    // The next step starts once a byte is there (the start of a stream); the connection ends
    // when none comes within IdleMs.
    void AwaitBytes(int IdleMs);

    // What the conversation keeps between its steps.
    std::any Context;

    // A connection served by one blocking handler (no steps) says here that it waits for its
    // peer (true, as from the connect) or works on a request (false): only a connection that
    // waits may be ended to serve a newer peer. A connection between steps always waits.
    void SetIdle(bool Idle);
    bool Idle() const { return idle_; }
    qint64 IdleSinceMs() const { return idleSince_; } // steady-clock milliseconds
    // The server ends the connection to serve another peer in its place.
    void EndForAnother()
    {
        evicted_ = true;
        Shutdown();
    }
    bool EndedForAnother() const { return evicted_; }

    // Ends the connection: blocked and later reads return Closed, writes fail.
    void Shutdown();

    // Bytes written and not yet taken by the peer (still in the system's buffers).
    qint64 Unsent() const;

private:
    friend class TTcpServer;
    tRead fill(int timeoutMs);              // reads what is there into buffer_
    int untilDeadline(int timeoutMs) const; // timeoutMs, shortened to the deadline (-1: none)
    bool pastDeadline() const;
    // Closes the socket; with a reset when the peer did not take what it was sent (or, when
    // Dropped, when anything is left unsent).
    void close(bool Dropped);

    int fd_;
    QByteArray buffer_;
    QString peerAddress_;
    quint16 peerPort_ = 0;
    bool loopback_ = false;
    tPeerKind kind_ = tPeerKind::Outside;
    int writeTimeoutMs_ = 60000;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::atomic<bool> shut_{false};
    std::atomic<bool> idle_{true};
    std::atomic<qint64> idleSince_{0};
    std::atomic<bool> evicted_{false};
    std::atomic<bool> unread_{false}; // a write failed: the peer did not take what it was sent

    // What it waits for between steps (the listener thread's while it waits).
    enum class tAwait {
        None,
        Line,
        Bytes
    };
    tAwait await_ = tAwait::None;
    qsizetype awaitMax_ = 0;
    int awaitLineMs_ = -1;
    std::chrono::steady_clock::time_point awaitIdleEnd_{}, awaitLineEnd_{}, awaitWithin_{};
    quint64 id_ = 0;
    bool armed_ = false;   // registered with the listener's poll set
    bool counted_ = false; // holds a place of the server
    // While it waits with a reply not yet taken: when the peer must have taken more of it.
    std::chrono::steady_clock::time_point drainBy_ = std::chrono::steady_clock::time_point::max();
    qint64 lastUnsent_ = 0;
    bool parked_ = false; // waits between steps, without a thread
};

// An address text as the peer address of a connection would give it, and whether it is a
// loopback address ("127.0.0.5", "::1", "::ffff:127.0.0.1" are; "10.0.0.1", "::" are not).
bool IsLoopbackAddress(const QString& Address);

// What a server lets its peers hold at once.
struct tTcpServerLimits
{
    // All connections at once. 0: MaxPerPeer for every IPv4 address of the local networks (at
    // most kMaxLocalPlaces), kIPv6Places for peers on IPv6, and the places of this PC.
    int MaxConnections = 0;
    int MaxPerPeer = 4;         // connections from one address of another PC at once (0: no cap of its own)
    int ReservedForThisPC = 0;  // of MaxConnections, places only this PC's peers may take
    int MaxAtWork = 64;         // steps running at once (a thread each); the others wait their turn
    int AtWorkKeptForKnown = 0; // of MaxAtWork, threads only this PC and known peers may take
    // Bytes of unfinished lines the connections that wait hold, all together: a connection
    // whose bytes would pass it is ended.
    qint64 MaxWaitingBytes = 16 << 20;

    static constexpr int kMaxLocalPlaces = 8192; // places for IPv4 peers of the local networks
    static constexpr int kIPv6Places = 256;      // places for IPv6 peers of the local networks
};

class TTcpServer
{
public:
    // One blocking handler serves a whole connection on its own thread; the connection closes
    // when it returns.
    using tHandler = std::function<void(TTcpConnection&)>;
    // A conversation in steps. Connected runs on the connect (a greeting) and Step whenever
    // what the connection awaits (AwaitLine, AwaitBytes) is there, each on a thread of its
    // own; either returns false to end the connection, true to have it wait again (it must
    // then have said what for). Ended runs once the connection is over, whatever the reason
    // (the peer closed it, its idle time passed, a step ended it, the server stopped).
    struct tSteps
    {
        std::function<bool(TTcpConnection&)> Connected;
        std::function<bool(TTcpConnection&)> Step;
        std::function<void(TTcpConnection&)> Ended;
    };
    // A peer that was refused before its connection was served, and why (called on the
    // listener thread; refusals of one reason are reported at most every 10 s, with the
    // number left unreported since).
    using tRefused = std::function<void(const QString& Peer, const QString& Reason)>;

    TTcpServer(tHandler Handler, int MaxConnections);
    TTcpServer(tHandler Handler, tTcpServerLimits Limits, tRefused Refused = {});
    TTcpServer(tSteps Steps, tTcpServerLimits Limits, tRefused Refused = {});
    ~TTcpServer(); // Stop()
    TTcpServer(const TTcpServer&) = delete;
    TTcpServer& operator=(const TTcpServer&) = delete;

    // Listens on Port of every local address (0: a free port) and starts accepting. False
    // with a description in *Error when the port cannot be had.
    bool Listen(quint16 Port, QString* Error = nullptr);
    quint16 Port() const;
    // Stops accepting, shuts every connection down and waits until each has ended.
    void Stop();
    // Connections being served now (waiting for their peer or at work).
    int ConnectionCount() const;
    // The places the server has now (the figure of MaxConnections, or the one it makes).
    int Places() const;

    // The household knows the peer at Address (it synced, it was answered with the household's
    // data): it is a known peer from now on (the most recent few hundred addresses are kept,
    // for as long as the server runs).
    void RememberPeer(const QString& Address);
    bool KnownPeer(const QString& Address) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
