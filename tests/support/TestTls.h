#pragma once
// TLS for the local test servers: a certificate authority of its own and a certificate for
// 127.0.0.1 signed by it, made with openssl at test time, and a listener that speaks TLS
// with that certificate on every connection.
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <functional>

struct tTestTlsCredentials
{
    QSslCertificate CA;
    QSslCertificate Server;
    QSslKey Key;
};

// Makes the authority (named CAName) and the server certificate in Dir; Expired gives a server
// certificate valid only in January 2020. False when openssl fails.
bool MakeTestTlsCredentials(const QString& Dir, const QString& CAName, bool Expired, tTestTlsCredentials& Out);

class TestTlsListener : public QTcpServer
{
public:
    explicit TestTlsListener(const tTestTlsCredentials& Credentials) : credentials_(Credentials) {}
    // Called for each new connection before its handshake starts.
    std::function<void(QSslSocket*)> onSocket;

protected:
    void incomingConnection(qintptr fd) override;

private:
    tTestTlsCredentials credentials_;
};

// A TLS listener on 127.0.0.1 on a thread of its own; OnSocket runs there for each connection,
// and the socket is freed when it closes or fails.
class TestTlsServer
{
public:
    ~TestTlsServer() { Stop(); }
    // False when it cannot listen.
    bool Start(const tTestTlsCredentials& Credentials, std::function<void(QSslSocket*)> OnSocket);
    // Deletes the listener on its thread and ends the thread.
    void Stop();
    quint16 Port() const { return port_; }

private:
    QThread thread_;
    TestTlsListener* listener_ = nullptr;
    quint16 port_ = 0;
};
