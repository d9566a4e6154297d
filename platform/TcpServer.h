#pragma once
// A TCP server that serves each client on a thread of its own with blocking reads and
// writes, as the line protocols of the programs expect: a listener thread accepts on all
// local addresses (IPv6 and IPv4), and every accepted connection runs the handler on a new
// thread. Reads have time limits and size caps, so a silent or flooding peer costs one
// thread for a bounded time and bounded memory; connections above a cap are closed at once.
#include <QByteArray>
#include <QString>
#include <atomic>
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

    // One line ending in LF, without the LF and a CR before it. TimedOut when no byte
    // arrives for IdleMs milliseconds (negative: no limit); TooLong when MaxBytes pass
    // without an LF.
    tRead ReadLine(QByteArray& Line, qsizetype MaxBytes, int IdleMs);
    // The same, and TimedOut as well when the whole line has not arrived within TotalMs
    // milliseconds (a peer sending a byte now and then cannot hold the connection longer).
    tRead ReadLine(QByteArray& Line, qsizetype MaxBytes, int IdleMs, int TotalMs);
    // Exactly Count bytes; TimedOut when the stream stalls for StallMs milliseconds.
    tRead ReadExact(QByteArray& Bytes, qint64 Count, int StallMs);
    // Writes all bytes; false when the connection is broken.
    bool Write(const QByteArray& Bytes);

    // Ends the connection: blocked and later reads return Closed, writes fail.
    void Shutdown();

private:
    tRead fill(int timeoutMs); // reads what is there into buffer_

    int fd_;
    QByteArray buffer_;
    QString peerAddress_;
    quint16 peerPort_ = 0;
    bool loopback_ = false;
    std::atomic<bool> shut_{false};
};

// An address text as the peer address of a connection would give it, and whether it is a
// loopback address ("127.0.0.5", "::1", "::ffff:127.0.0.1" are; "10.0.0.1", "::" are not).
bool IsLoopbackAddress(const QString& Address);

class TTcpServer
{
public:
    using tHandler = std::function<void(TTcpConnection&)>;

    // Handler serves one connection on its own thread; the connection closes when it returns.
    TTcpServer(tHandler Handler, int MaxConnections);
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

    struct State;

private:
    std::shared_ptr<State> state_;
};
