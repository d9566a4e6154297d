/*
 * Makes certificates by running openssl in a folder and serves TLS with them from a separate
 * thread. MakeTestTlsCredentials writes the configuration files, creates the authority and the
 * server's request, signs it and loads the results. TestTlsServer creates the listener, moves it
 * to its thread and makes the calls that listen and delete there; each accepted connection becomes
 * a socket owned by the listener.
 */
#include "tests/support/TestTls.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>

namespace {

bool RunOpenssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // Also false when openssl cannot be started.
    if (!p.waitForFinished(30000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool WriteTo(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

bool MakeTestTlsCredentials(const QString& Dir, const QString& CAName, bool Expired, tTestTlsCredentials& Out)
{
    if (!WriteTo(Dir + QStringLiteral("/ext.cnf"),
            "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n") ||
        !WriteTo(Dir + QStringLiteral("/ca.cnf"),
            "[req]\ndistinguished_name=dn\nx509_extensions=v3\nprompt=no\n[dn]\nCN=" + CAName.toUtf8() +
                "\n[v3]\nbasicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"))
        return false;
    // The file names are relative because openssl runs in Dir. The authority has to exist before
    // the request can be signed, and both branches below sign the same server.csr.
    if (!RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-config",
                        "ca.cnf"},
            Dir) ||
        !RunOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
            Dir))
        return false;
    if (Expired) {
        // "openssl x509 -req" takes no explicit dates; "openssl ca" does, so the expired one
        // is signed with a minimal CA database.
        if (!WriteTo(Dir + QStringLiteral("/index.txt"), {}) || !WriteTo(Dir + QStringLiteral("/serial"), "01\n") ||
            !WriteTo(Dir + QStringLiteral("/sign.cnf"),
                "[ca]\ndefault_ca=c\n[c]\ndatabase=index.txt\nserial=serial\nnew_certs_dir=.\ndefault_md=sha256\npolicy=p\n"
                "copy_extensions=none\nx509_extensions=ext\n[p]\ncommonName=supplied\n[ext]\nsubjectAltName=IP:127.0.0.1\n"
                "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n") ||
            !RunOpenssl({"ca", "-batch", "-config", "sign.cnf", "-cert", "ca.pem", "-keyfile", "ca.key", "-in", "server.csr", "-out",
                            "server.pem", "-startdate", "20200101000000Z", "-enddate", "20200102000000Z"},
                Dir))
            return false;
    } else if (!RunOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                               "server.pem", "-extfile", "ext.cnf", "-days", "2"},
                   Dir)) {
        return false;
    }
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(Dir + QStringLiteral("/ca.pem"));
    const QList<QSslCertificate> server = QSslCertificate::fromPath(Dir + QStringLiteral("/server.pem"));
    QFile keyFile(Dir + QStringLiteral("/server.key"));
    if (ca.isEmpty() || server.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        return false;
    Out.CA = ca.first();
    Out.Server = server.first();
    Out.Key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    return !Out.Key.isNull();
}

// The sockets are children of the listener, so deleting it also frees the connections still open.
void TestTlsListener::incomingConnection(qintptr fd)
{
    auto* s = new QSslSocket(this);
    if (!s->setSocketDescriptor(fd)) {
        delete s;
        return;
    }
    s->setLocalCertificate(credentials_.Server);
    s->setPrivateKey(credentials_.Key);
    s->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Runs before the handshake, so the callback can connect to the socket's signals without
    // missing one. It must hold a function, as calling an empty std::function throws.
    onSocket(s);
    QObject::connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QSslSocket::errorOccurred, s, [s] { s->deleteLater(); });
    s->startServerEncryption();
}

bool TestTlsServer::Start(const tTestTlsCredentials& Credentials, std::function<void(QSslSocket*)> OnSocket)
{
    // The thread has to run before the blocking call below, which would otherwise wait forever for
    // its event loop.
    thread_.start();
    auto* listener = new TestTlsListener(Credentials);
    listener->onSocket = std::move(OnSocket);
    listener->moveToThread(&thread_);
    bool ok = false;
    QMetaObject::invokeMethod(
        listener,
        [&] {
            // Port 0 lets the system choose a free port, which Port() then reports. The captured
            // locals stay valid because the caller waits for the lambda to end.
            ok = listener->listen(QHostAddress::LocalHost, 0);
            port_ = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // Kept even when listening failed, so Stop still deletes it.
    listener_ = listener;
    return ok;
}

// May be called again, as the destructor does after an explicit Stop. It must not be called from
// OnSocket: a blocking call from the listener's own thread would deadlock.
void TestTlsServer::Stop()
{
    if (listener_) {
        // The deletion comes before quit because it needs the thread's event loop to run it.
        QMetaObject::invokeMethod(
            listener_, [l = listener_] { delete l; }, Qt::BlockingQueuedConnection);
        listener_ = nullptr;
    }
    thread_.quit();
    thread_.wait();
}
