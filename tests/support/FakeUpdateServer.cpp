/*
 * Answers HTTPS requests on the loopback address with canned responses and logs the paths asked
 * for. Start makes the credentials and gives the TLS server a handler that gathers a request's
 * head, looks up its path and replies. Serve and Requests share the answer table and the log with
 * that handler under one mutex, so answers can change while it runs.
 */
#include "tests/support/FakeUpdateServer.h"
#include "tests/support/TestTls.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

struct FakeUpdateServer::Impl
{
    mutable QMutex lock;
    QHash<QString, tFakeHttpAnswer> answers;
    QStringList requests;
    TestTlsServer server; // last: it stops before the rest goes
};

FakeUpdateServer::FakeUpdateServer() : d_(std::make_unique<Impl>()) {}

FakeUpdateServer::~FakeUpdateServer()
{
    d_->server.Stop();
}

bool FakeUpdateServer::Start(bool Expired)
{
    tTestTlsCredentials tls;
    if (!MakeTestTlsCredentials(dir_.path(), QStringLiteral("Update Test CA"), Expired, tls))
        return false;
    ca_ = tls.CA;

    Impl* d = d_.get();
    return d_->server.Start(tls, [d](QSslSocket* s) {
        // The head may arrive in several reads, so its bytes gather here; the inner lambda's copy
        // keeps the buffer alive between them.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QSslSocket::readyRead, s, [d, s, buffer] {
            *buffer += s->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "GET /a?x=1 HTTP/1.1" gives "/a?x=1" here, cut to "/a" below.
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            QString path = first.size() > 1 ? QString::fromLatin1(first.at(1)) : QString();
            const int q = path.indexOf(QLatin1Char('?'));
            if (q >= 0)
                path.truncate(q);
            // A path without an answer gets 404 but is still logged.
            tFakeHttpAnswer a;
            a.Status = 404;
            {
                QMutexLocker l(&d->lock);
                d->requests << path;
                if (d->answers.contains(path))
                    a = d->answers.value(path);
            }
            // A status other than 200 and 404 is worded "Moved".
            QByteArray head = "HTTP/1.1 " + QByteArray::number(a.Status) + (a.Status == 200 ? " OK" : a.Status == 404 ? " Not Found"
                                                                                                                      : " Moved") +
                "\r\nContent-Length: " + QByteArray::number(a.Body.size()) + "\r\nConnection: close\r\n";
            if (!a.Location.isEmpty())
                head += "Location: " + a.Location + "\r\n";
            s->write(head + "\r\n" + a.Body);
            // Qt writes out the pending bytes before it closes.
            s->disconnectFromHost();
        });
    });
}

QString FakeUpdateServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(d_->server.Port()); }

void FakeUpdateServer::Serve(const QString& Path, const tFakeHttpAnswer& Answer)
{
    QMutexLocker l(&d_->lock);
    // A second answer for the same path replaces the first.
    d_->answers.insert(Path, Answer);
}

QStringList FakeUpdateServer::Requests() const
{
    QMutexLocker l(&d_->lock);
    return d_->requests;
}
