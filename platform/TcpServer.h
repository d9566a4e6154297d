#pragma once
// A TCP server that serves each client on a thread of its own with blocking reads and
// writes, as the line protocols of the programs expect: a listener thread accepts on all
// local addresses (IPv6 and IPv4), and every accepted connection runs the handler on a new
// thread. Reads have time limits and size caps, so a silent or flooding peer costs one
// thread for a bounded time and bounded memory; connections above a cap are closed at once.
// Only peers of this PC and its local networks are served (platform/PeerPolicy.h); a cap per
// peer address and places kept for this PC stop one peer from taking every place.
//
// When every place is taken, a new peer may still be served in place of a connection that
// only waits for its peer (the handler marks those idle): a peer that completed a conversation
// before (a known peer) takes the place of an unknown one, and any peer takes the place of an
// address that holds more than one connection more than its own address would then hold. So
// strangers holding idle connections from a few addresses lock out neither the household's
// front ends nor a newcomer from an address of its own.
#include "platform/PeerPolicy.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// One accepted connection. Its reads and writes belong to the handler's thread; Shutdown
// may be called from any thread and makes every blocked read return Closed.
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
    bool Write(const QByteArray& Bytes);
    void SetWriteTimeout(int Ms);
    // The end of the conversation, Ms milliseconds from now: reads return TimedOut and writes
    // fail once it has passed, however the peer paces its bytes (a peer that takes a reply a
    // little at a time holds the connection no longer than one that sends slowly).
    void SetDeadline(int Ms);

    // The handler waits for its peer (true, as from the connect), or works on a request
    // (false): only a connection that waits may be ended to serve a newer peer.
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

private:
    tRead fill(int timeoutMs);              // reads what is there into buffer_
    int untilDeadline(int timeoutMs) const; // timeoutMs, shortened to the deadline (-1: none)
    bool pastDeadline() const;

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
};

// An address text as the peer address of a connection would give it, and whether it is a
// loopback address ("127.0.0.5", "::1", "::ffff:127.0.0.1" are; "10.0.0.1", "::" are not).
bool IsLoopbackAddress(const QString& Address);

// What a server lets its peers hold at once.
struct tTcpServerLimits
{
    int MaxConnections = 64;
    int MaxPerPeer = 0;        // connections from one address of another PC at once (0: no cap of its own)
    int ReservedForThisPC = 0; // of MaxConnections, places only this PC's peers may take
};

class TTcpServer
{
public:
    using tHandler = std::function<void(TTcpConnection&)>;
    // A peer that was refused before its connection was served, and why (called on the
    // listener thread; refusals of one reason are reported at most every 10 s, with the
    // number left unreported since).
    using tRefused = std::function<void(const QString& Peer, const QString& Reason)>;

    // Handler serves one connection on its own thread; the connection closes when it returns.
    TTcpServer(tHandler Handler, int MaxConnections);
    TTcpServer(tHandler Handler, tTcpServerLimits Limits, tRefused Refused = {});
    ~TTcpServer(); // Stop()
    TTcpServer(const TTcpServer&) = delete;
    TTcpServer& operator=(const TTcpServer&) = delete;

    // Listens on Port of every local address (0: a free port) and starts accepting. False
    // with a description in *Error when the port cannot be had.
    bool Listen(quint16 Port, QString* Error = nullptr);
    quint16 Port() const;
    // Stops accepting, shuts every connection down and waits for their handlers to return.
    void Stop();
    // Connections being served now.
    int ConnectionCount() const;

    // The peer at Address completed a conversation: it is a known peer from now on (the
    // most recent few hundred addresses are kept, for as long as the server runs).
    void RememberPeer(const QString& Address);
    bool KnownPeer(const QString& Address) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
