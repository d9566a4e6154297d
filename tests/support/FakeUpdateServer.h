#pragma once
// A local HTTPS server for the update tests: 127.0.0.1 on a port it picks, a certificate
// authority and a server certificate made with the openssl tool when the server starts
// (nothing of it is kept after the test). It serves fixed answers by path (the query is
// ignored) and counts the requests.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

class QThread;

struct tFakeHttpAnswer
{
    int Status = 200;
    QByteArray Body;
    QByteArray Location; // a redirect's target
};

class FakeUpdateServer
{
public:
    FakeUpdateServer();
    ~FakeUpdateServer();
    FakeUpdateServer(const FakeUpdateServer&) = delete;
    FakeUpdateServer& operator=(const FakeUpdateServer&) = delete;

    // Makes the certificates (Expired: the server's ran out yesterday) and listens; false
    // when openssl or the listener failed.
    bool Start(bool Expired = false);
    QString Host() const; // "127.0.0.1:<port>"
    QSslCertificate CA() const { return ca_; }

    void Serve(const QString& Path, const tFakeHttpAnswer& Answer);
    // Paths asked for, in order.
    QStringList Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QTemporaryDir dir_;
    QSslCertificate ca_;
};
