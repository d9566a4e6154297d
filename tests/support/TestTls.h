#pragma once
// TLS for the local test servers: a certificate authority of its own and a certificate for
// 127.0.0.1 signed by it, made with openssl at test time, and a listener that speaks TLS
// with that certificate on every connection.
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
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
