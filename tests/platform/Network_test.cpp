/*
 * Tests web page fetching, directory checks with a time limit, share connections and ping, mostly
 * against local substitutes. The web tests talk to a small server that lives on its own thread, so
 * it can answer while the test's thread waits in a fetch. The HTTPS fixture makes two certificate
 * authorities and adds one of them to the default TLS configuration, which separates the server
 * that passes from the one that fails. The directory and share tests change a probe and a path map
 * shared by the process, so they clear the probe and reload the map at the end.
 */
#include <gtest/gtest.h>
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "tests/support/FakeNetDirProbe.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A tiny HTTP(S) server on 127.0.0.1, on a thread of its own.
class LocalWebServer
{
public:
    // Empty certificate: plain HTTP.
    explicit LocalWebServer(const QSslCertificate& cert = QSslCertificate(), const QSslKey& key = QSslKey())
    {
        // The lambdas given to invokeMethod run on the thread context_ belongs to. The server is
        // made there as its child, because a QObject and its parent have to share a thread.
        context_.moveToThread(&thread_);
        thread_.start();
        // Blocks until the lambda has run, so cert and key, captured by reference, are still
        // alive, and port_ is set when the constructor returns. The thread must already be
        // running, or this would wait forever.
        QMetaObject::invokeMethod(
            &context_, [&] {
                if (!cert.isNull()) {
                    auto* s = new QSslServer(&context_);
                    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
                    c.setLocalCertificate(cert);
                    c.setPrivateKey(key);
                    c.setPeerVerifyMode(QSslSocket::VerifyNone);
                    s->setSslConfiguration(c);
                    server_ = s;
                } else {
                    server_ = new QTcpServer(&context_);
                }
                // One signal can stand for several waiting connections, so the loop takes them
                // until none is left. With server_ as receiver, the lambda runs on the server's
                // thread.
                QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
                    while (QTcpSocket* sock = server_->nextPendingConnection()) serve(sock);
                });
                server_->listen(QHostAddress::LocalHost, 0);
                port_ = server_->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~LocalWebServer()
    {
        // The server is deleted on its own thread while the event loop still runs; after quit()
        // this call would never return. wait() then makes sure the thread has ended before its
        // QThread is destroyed.
        QMetaObject::invokeMethod(
            &context_, [&] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString url(const QString& scheme, const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port_).arg(path);
    }

private:
    static QByteArray respond(const QByteArray& path)
    {
        auto ok = [](const QByteArray& body) {
            return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        };
        if (path == "/text") return ok("first line\nsecond\r\nthird");
        // The literal is split because a hex escape takes in every hex digit that follows: \xBFcaf
        // would be read as one escape.
        if (path == "/utf8bom") return ok("\xEF\xBB\xBF"
                                          "caf\xC3\xA9\r\n");
        if (path == "/utf16") {
            const QString s = QString::fromUtf8("h\xC3\xA9llo\r\nw\xC3\xB6rld");
            // The mark FF FE announces little-endian UTF-16, which the host's own byte order has
            // to match. The size is in bytes: 12 code units make 24.
            return ok(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
        }
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    void serve(QTcpSocket* sock)
    {
        QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
        QObject::connect(sock, &QTcpSocket::readyRead, sock, [sock] {
            // peek leaves the bytes in the buffer, so a request that arrives in pieces is looked
            // at again from its start on the next readyRead, until the blank line is there.
            const QByteArray req = sock->peek(65536);
            if (!req.contains("\r\n\r\n")) return;
            sock->readAll();
            // From "GET /text HTTP/1.1" word 1 is "/text". value() gives an empty array when there
            // is no such word, and that ends in the 404.
            const QList<QByteArray> words = req.left(req.indexOf("\r\n")).split(' ');
            sock->write(respond(words.value(1)));
            sock->disconnectFromHost();
        });
    }

    QThread thread_;
    struct Context : QObject
    {
    } context_;
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
};

// A certificate authority and a server certificate for 127.0.0.1, made with openssl.
struct TestPki
{
    QSslCertificate ca, cert;
    QSslKey key;
    bool ok = false;

    explicit TestPki(const QString& dir, const QString& name)
    {
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(dir);
            p.start("openssl", args);
            return p.waitForFinished(20000) && p.exitCode() == 0;
        };
        const QString ext = dir + "/" + name + "-ext.cnf";
        QFile f(ext);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        f.close();
        // The third command needs the files of the first two: a self-signed authority, then a key
        // with its signing request, then the certificate signed by that authority. The name prefix
        // keeps two sets apart in one folder.
        ok = run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 name + "-ca.key", "-out", name + "-ca.crt", "-days", "2", "-subj", "/CN=" + name + " Test CA", "-addext",
                 "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
            run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key",
                "-out", name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
            run({"x509", "-req", "-in", name + ".csr", "-CA", name + "-ca.crt", "-CAkey", name + "-ca.key",
                "-CAcreateserial", "-out", name + ".crt", "-days", "2", "-extfile", ext});
        if (!ok) return;
        auto read = [&](const QString& file) {
            QFile in(dir + "/" + file);
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        ca = QSslCertificate(read(name + "-ca.crt"));
        cert = QSslCertificate(read(name + ".crt"));
        key = QSslKey(read(name + ".key"), QSsl::Ec);
        ok = !ca.isNull() && !cert.isNull() && !key.isNull();
    }
};

// Shares one folder and two certificate sets among its tests. The trusted authority joins the
// default TLS configuration, which stays changed after the suite has ended.
class Https : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        trusted_ = new TestPki(dir_->path(), "trusted");
        untrusted_ = new TestPki(dir_->path(), "untrusted");
        if (trusted_->ok) {
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.addCaCertificate(trusted_->ca);
            QSslConfiguration::setDefaultConfiguration(c);
        }
    }
    static void TearDownTestSuite()
    {
        delete trusted_;
        delete untrusted_;
        delete dir_;
    }
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
        ASSERT_TRUE(trusted_->ok && untrusted_->ok) << "openssl could not make the test certificates";
    }
    static QTemporaryDir* dir_;
    static TestPki* trusted_;
    static TestPki* untrusted_;
};
QTemporaryDir* Https::dir_ = nullptr;
TestPki* Https::trusted_ = nullptr;
TestPki* Https::untrusted_ = nullptr;

} // namespace

TEST_F(Https, TrustedServerPassesAndLinesEndInCrLf)
{
    LocalWebServer server(trusted_->cert, trusted_->key);
    // The body mixes a bare LF, a CRLF and an unended last line; all three lines come back ended
    // by CRLF.
    EXPECT_EQ(GetWebPageText(server.url("https", "/text"), true), "first line\r\nsecond\r\nthird\r\n");
    EXPECT_EQ(GetWebPageText(server.url("https", "/utf16"), true), QString::fromUtf8("h\xC3\xA9llo\r\nw\xC3\xB6rld\r\n"));
    // The byte order mark is gone from the text, and a body already ended by CRLF gets no second
    // one.
    EXPECT_EQ(GetWebPageText(server.url("https", "/utf8bom"), false), QString::fromUtf8("caf\xC3\xA9\r\n"));
    ScopedScriptedPrompts prompts;
    QString response = "old";
    EXPECT_TRUE(GetURL(server.url("https", "/utf8bom"), response));
    EXPECT_EQ(response, QString::fromUtf8("caf\xC3\xA9\r\n"));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(Https, UntrustedServerFails)
{
    LocalWebServer server(untrusted_->cert, untrusted_->key);
    try {
        GetWebPageText(server.url("https", "/text"), true);
        FAIL() << "untrusted certificate accepted";
    } catch (const EIdOSSLConnectError& e) {
        EXPECT_TRUE(e.Message().startsWith("Error connecting with SSL.\r\n")) << e.Message().toStdString();
    }
    // GetURL turns the same failure into one prompt and a false result and leaves response as it
    // was, where GetWebPageText throws.
    ScopedScriptedPrompts prompts;
    QString response = "unchanged";
    EXPECT_FALSE(GetURL(server.url("https", "/text"), response));
    EXPECT_EQ(response, "unchanged");
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[ERROR] EIdOSSLConnectError:  \r\n\r\nError connecting with SSL."));
    EXPECT_TRUE(prompts->shown[0].endsWith("\r\n\r\nCould not retrieve URL: \r\n\r\n" + server.url("https", "/text")));
}

TEST(Http, StatusAndRefusedConnection)
{
    LocalWebServer server;
    try {
        GetWebPageText(server.url("http", "/nothing"), false);
        FAIL() << "404 accepted";
    } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.Message(), "HTTP/1.1 404 Not Found");
    }
    EXPECT_EQ(GetWebPageText(server.url("http", "/text"), false), "first line\r\nsecond\r\nthird\r\n");

    // Listening and closing again yields a port that was free a moment ago, so that the connection
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
    probe.close();
    ScopedScriptedPrompts prompts;
    QString response = "unchanged";
    EXPECT_FALSE(GetURL(url, response));
    EXPECT_EQ(response, "unchanged");
    EXPECT_EQ(prompts->shown, QStringList({"[ERROR] EIdSocketError:  \r\n\r\nSocket Error # 10061\r\nConnection refused.\r\n\r\n"
                                           "Could not retrieve URL: \r\n\r\n" +
                                  url}));
    EXPECT_THROW(GetWebPageText(url, false), EIdSocketError);
}

TEST(NetDirectoryExists, ArgumentsAnswersAndTimeLimit)
{
    TestProgramDir tmp;
    QDir().mkpath(tmp.path() + "share/Movies");
    EXPECT_TRUE(NetDirectoryExists(tmp.path() + "share/Movies", 2000));
    EXPECT_FALSE(NetDirectoryExists(tmp.path() + "share/Missing", 2000));
    tmp.write("share/file.txt", "x");
    EXPECT_FALSE(NetDirectoryExists(tmp.path() + "share/file.txt", 2000));
    try {
        NetDirectoryExists("", 100);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "NetDirectoryExists: dirname cannot be empty.");
    }
    try {
        NetDirectoryExists("/x", 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "NetDirectoryExists: timeout cannot be 0.");
    }

    // A hanging test answers False at the limit; the abandoned test ends later on its own.
    auto finished = std::make_shared<std::atomic<int>>(0);
    // The counter is held by a shared_ptr captured by value, because the abandoned probes still
    // use it after the calls that started them have returned.
    InstallFakeNetDirProbe([finished](const QByteArray&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++*finished;
        return true;
    });
    TNetDirThread t;
    // The probe sleeps 300 ms against a limit of 20 ms: TestForDir reports this as 2, and
    // NetDirectoryExists turns it into false.
    EXPECT_EQ(t.TestForDir("\\\\server\\share", 20), 2);
    EXPECT_FALSE(NetDirectoryExists("\\\\server\\share", 20));
    InstallFakeNetDirProbe([](const QByteArray&) -> bool { throw EInOutError("I/O error 53"); });
    try {
        NetDirectoryExists("\\\\server\\share", 2000);
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "I/O error 53");
    }
    // TestForDir doesn't throw what the probe threw: it returns 0 and keeps the class name and
    // message in fields, while NetDirectoryExists above threw an EInOutError.
    TNetDirThread failed;
    EXPECT_EQ(failed.TestForDir("\\\\server\\share", 2000), 0);
    EXPECT_EQ(failed.FErrclass, "EInOutError");
    EXPECT_EQ(failed.FErr, "I/O error 53");
    SetNetDirProbe(nullptr);
    // Waits up to 200 times 10 ms for the two abandoned probes, one from TestForDir and one from
    // NetDirectoryExists; each adds 1.
    for (int i = 0; i < 200 && *finished < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(*finished, 2);
}

TEST(NetShare, ConnectDisconnectAndDriveMapping)
{
    TestProgramDir tmp;
    QDir().mkpath(tmp.path() + "qhb/MovieCache");
    PathMap::instance().reload();
    PathMap::instance().add("\\\\CONTROLLER\\QHB", tmp.path() + "qhb");
    EXPECT_EQ(NetShareConnect("", "\\\\controller\\QHB\\MovieCache\\", "user", "secret"), 0);
    EXPECT_EQ(NetShareConnect("", "\\\\controller\\Other", "user", "secret"), 53);
    // Connected with a trailing backslash and closed without it: both spellings name one
    // connection. The second disconnect finds nothing left and gives 2250.
    EXPECT_EQ(NetShareDisconnect("\\\\CONTROLLER\\QHB\\MovieCache"), 0);
    EXPECT_EQ(NetShareDisconnect("\\\\CONTROLLER\\QHB\\MovieCache"), 2250);

    EXPECT_FALSE(RefreshMappedDrive('q'));
    EXPECT_EQ(NetShareConnect("Q:", "\\\\controller\\QHB", "user", "secret"), 0);
    EXPECT_TRUE(RefreshMappedDrive('q'));
    EXPECT_EQ(MapPath("Q:\\MovieCache"), tmp.path() + "qhb/MovieCache");
    // Q: is still taken, hence 85; QQ is no drive name, hence 1200. Neither call removes the
    // mapping, so the disconnect after them still gives 0.
    EXPECT_EQ(NetShareConnect("Q:", "\\\\controller\\QHB\\MovieCache", "u", "p"), 85);
    EXPECT_EQ(NetShareConnect("QQ", "\\\\controller\\QHB", "u", "p"), 1200);
    EXPECT_EQ(NetShareDisconnect("Q:"), 0);
    EXPECT_FALSE(RefreshMappedDrive('Q'));
    EXPECT_EQ(NetShareDisconnect("Q:"), 2250);
    PathMap::instance().reload();
}

TEST(Ping, LoopbackAnswersUnknownHostDoesNot)
{
    EXPECT_TRUE(Ping("127.0.0.1"));
    // The top-level name "invalid" is reserved so that it never resolves to a real host.
    EXPECT_FALSE(Ping("no-such-host.invalid"));
    EXPECT_FALSE(Ping(""));
}
