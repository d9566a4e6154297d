#pragma once
// A scripted client of the controller's sync protocol (TCP, lines and counted streams), for
// tests that drive a real or an in-process controller: connect, read the greeting, send
// lines, requests and uploads, read lines and streams, each wait bounded. Every call returns
// false (or an empty value) once the connection broke or a wait ran out.
#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

class TSyncTestClient
{
public:
    TSyncTestClient();
    ~TSyncTestClient();
    TSyncTestClient(const TSyncTestClient&) = delete;
    TSyncTestClient& operator=(const TSyncTestClient&) = delete;

    // Connects to Host:Port and reads the greeting (Greeting()); retries a refused connection
    // until TimeoutMs passed (a controller that is still starting).
    bool Connect(quint16 Port, int TimeoutMs = 20000, const QString& Host = QStringLiteral("127.0.0.1"));
    QString Greeting() const { return greeting_; }

    bool SendLine(const QByteArray& Line); // adds CR LF
    bool SendRaw(const QByteArray& Bytes);
    // <?xml ...?><Request><Name>Text</Name></Request>
    static QByteArray RequestLine(const QString& Name, const QString& Text = QString());
    bool SendRequest(const QString& Name, const QString& Text = QString());
    // A stream: a signed big-endian count (32-bit, or 64-bit) and the bytes.
    bool SendStream(const QByteArray& Bytes);
    bool SendStream64(const QByteArray& Bytes);

    // The next line without its line end; a null QString when none came within TimeoutMs.
    QString ReadLine(int TimeoutMs = 20000);
    // The next stream with a 32-bit count; false when it did not come whole within TimeoutMs.
    bool ReadStream(QByteArray& Bytes, int TimeoutMs = 30000);
    // Whether nothing arrives within Ms (an unanswered request).
    bool Silent(int Ms);
    // Whether the server closed the connection within TimeoutMs.
    bool WaitClosed(int TimeoutMs = 20000);
    bool Connected() const;
    void Disconnect();

private:
    bool fill(qint64 need, int timeoutMs);
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray buffer_;
    QString greeting_;
};
