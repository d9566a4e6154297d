#include "tests/support/FakeUpdateServer.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace {

bool RunOpenssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class TlsListener : public QTcpServer
{
public:
    QSslCertificate cert;
    QSslKey key;
    std::function<void(QSslSocket*)> onSocket;

protected:
    void incomingConnection(qintptr fd) override
    {
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            return;
        }
        s->setLocalCertificate(cert);
        s->setPrivateKey(key);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        onSocket(s);
        s->startServerEncryption();
    }
};

} // namespace

struct FakeUpdateServer::Impl
{
    QThread thread;
    TlsListener* listener = nullptr;
    quint16 port = 0;
    mutable QMutex lock;
    QHash<QString, tFakeHttpAnswer> answers;
    QStringList requests;
};

FakeUpdateServer::FakeUpdateServer() : d_(std::make_unique<Impl>()) {}

FakeUpdateServer::~FakeUpdateServer()
{
    if (d_->listener) {
        QMetaObject::invokeMethod(
            d_->listener, [l = d_->listener] { delete l; }, Qt::BlockingQueuedConnection);
        d_->listener = nullptr;
    }
    d_->thread.quit();
    d_->thread.wait();
}

bool FakeUpdateServer::Start(bool Expired)
{
    const QString dir = dir_.path();
    const QString conf = dir + QStringLiteral("/ext.cnf");
    {
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\n");
    }
    const QString caConf = dir + QStringLiteral("/ca.cnf");
    {
        QFile f(caConf);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("[req]\ndistinguished_name=dn\nx509_extensions=v3\nprompt=no\n[dn]\nCN=Update Test CA\n"
                "[v3]\nbasicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n");
    }
    const QStringList dates = Expired ? QStringList{QStringLiteral("-not_before"), QStringLiteral("20200101000000Z"),
                                            QStringLiteral("-not_after"), QStringLiteral("20200102000000Z")}
                                      : QStringList{QStringLiteral("-days"), QStringLiteral("2")};
    if (!RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-config",
                        caConf},
            dir) ||
        !RunOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
            dir))
        return false;
    // "openssl x509 -req" takes no explicit dates; "openssl ca" does, so the expired one
    // is signed with a minimal CA database.
    if (Expired) {
        QFile(dir + QStringLiteral("/index.txt")).open(QIODevice::WriteOnly);
        QFile serial(dir + QStringLiteral("/serial"));
        if (!serial.open(QIODevice::WriteOnly))
            return false;
        serial.write("01\n");
        serial.close();
        QFile cfg(dir + QStringLiteral("/sign.cnf"));
        if (!cfg.open(QIODevice::WriteOnly))
            return false;
        cfg.write("[ca]\ndefault_ca=c\n[c]\ndatabase=index.txt\nserial=serial\nnew_certs_dir=.\ndefault_md=sha256\npolicy=p\n"
                  "copy_extensions=none\nx509_extensions=ext\n[p]\ncommonName=supplied\n[ext]\nsubjectAltName=IP:127.0.0.1\n"
                  "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        cfg.close();
        if (!RunOpenssl(QStringList{"ca", "-batch", "-config", "sign.cnf", "-cert", "ca.pem", "-keyfile", "ca.key", "-in", "server.csr",
                            "-out", "server.pem", "-startdate", "20200101000000Z", "-enddate", "20200102000000Z"},
                dir))
            return false;
    } else if (!RunOpenssl(QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                               "server.pem", "-extfile", conf} +
                       dates,
                   dir)) {
        return false;
    }
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(dir + QStringLiteral("/ca.pem"));
    const QList<QSslCertificate> server = QSslCertificate::fromPath(dir + QStringLiteral("/server.pem"));
    QFile keyFile(dir + QStringLiteral("/server.key"));
    if (ca.isEmpty() || server.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        return false;
    ca_ = ca.first();
    const QSslKey key(keyFile.readAll(), QSsl::Rsa);
    if (key.isNull())
        return false;

    d_->thread.start();
    bool ok = false;
    Impl* d = d_.get();
    auto* listener = new TlsListener;
    listener->cert = server.first();
    listener->key = key;
    listener->moveToThread(&d->thread);
    listener->onSocket = [d](QSslSocket* s) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QSslSocket::readyRead, s, [d, s, buffer] {
            *buffer += s->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            QString path = first.size() > 1 ? QString::fromLatin1(first.at(1)) : QString();
            const int q = path.indexOf(QLatin1Char('?'));
            if (q >= 0)
                path.truncate(q);
            tFakeHttpAnswer a;
            a.Status = 404;
            {
                QMutexLocker l(&d->lock);
                d->requests << path;
                if (d->answers.contains(path))
                    a = d->answers.value(path);
            }
            QByteArray head = "HTTP/1.1 " + QByteArray::number(a.Status) + (a.Status == 200 ? " OK" : a.Status == 404 ? " Not Found"
                                                                                                                      : " Moved") +
                "\r\nContent-Length: " + QByteArray::number(a.Body.size()) + "\r\nConnection: close\r\n";
            if (!a.Location.isEmpty())
                head += "Location: " + a.Location + "\r\n";
            s->write(head + "\r\n" + a.Body);
            s->disconnectFromHost();
        });
        QObject::connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QSslSocket::errorOccurred, s, [s] { s->deleteLater(); });
    };
    QMetaObject::invokeMethod(
        listener,
        [&] {
            ok = listener->listen(QHostAddress::LocalHost, 0);
            d->port = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    d_->listener = listener;
    return ok;
}

QString FakeUpdateServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(d_->port); }

void FakeUpdateServer::Serve(const QString& Path, const tFakeHttpAnswer& Answer)
{
    QMutexLocker l(&d_->lock);
    d_->answers.insert(Path, Answer);
}

QStringList FakeUpdateServer::Requests() const
{
    QMutexLocker l(&d_->lock);
    return d_->requests;
}
