// The HTTPS requests against a loopback server that drips its answer, a byte now and then and
// never silent for long: each request ends at its total time or at its low speed, with the
// fault the programs report, and leaves no partial file; a quick answer passes the same bounds.
#include "platform/HttpsDownload.h"
#include "platform/HttpsRequest.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestTls.h"

#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// "/drip": a 100,000-byte answer one byte every 50 ms (20 bytes a second); the server gives
// up after 1,200 bytes (a minute), so that a request without bounds fails instead of hanging.
// "/quick": "hello" at once.
void Serve(QSslSocket* s)
{
    auto request = std::make_shared<QByteArray>();
    QObject::connect(s, &QSslSocket::readyRead, s, [s, request] {
        if (request->contains("\r\n\r\n")) {
            s->readAll();
            return;
        }
        *request += s->readAll();
        if (!request->contains("\r\n\r\n")) return;
        if (request->contains(" /quick ")) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
            s->disconnectFromHost();
            return;
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000\r\n\r\n");
        auto* drip = new QTimer(s);
        auto sent = std::make_shared<int>(0);
        QObject::connect(drip, &QTimer::timeout, s, [s, drip, sent] {
            if (++*sent > 1200) {
                drip->stop();
                s->disconnectFromHost();
                return;
            }
            s->write("x");
        });
        drip->start(50);
    });
}

class HttpsTimeLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
        ASSERT_TRUE(MakeTestTlsCredentials(pki_.path(), "drip", false, credentials_)) << "openssl could not make the test certificates";
        SetExtraTrustedCertificates({credentials_.CA});
        ASSERT_TRUE(server_.Start(credentials_, Serve));
    }
    void TearDown() override
    {
        server_.Stop();
        SetExtraTrustedCertificates({});
    }
    QString Url(const char* path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.Port()).arg(QLatin1String(path)); }

    QTemporaryDir pki_;
    tTestTlsCredentials credentials_;
    TestTlsServer server_;
};

// The fault text of Call, empty when it raised none.
QString FaultOf(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const EIdReadTimeout& e) {
        return QStringLiteral("EIdReadTimeout: ") + e.Message();
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QString();
}

} // namespace

TEST(HttpsTotalTime, TheDefaultBoundGrowsWithTheSilenceAndTheSize)
{
    tHttpsLimits limits; // 1 MiB, 30 s of silence
    EXPECT_EQ(HttpsTotalTimeMs(limits), 10000 + 2 * 30000 + 16000);
    limits.MaxBytes = qint64(256) * 1024 * 1024;
    EXPECT_EQ(HttpsTotalTimeMs(limits), 10000 + 2 * 30000 + 4096000);
    limits.TotalTimeoutMs = 1234;
    EXPECT_EQ(HttpsTotalTimeMs(limits), 1234);
}

TEST_F(HttpsTimeLimits, ADripEndsAtTheTotalTimeOrTheLowSpeedInEveryRequest)
{
    struct tCase
    {
        const char* Name;
        int TotalMs, LowSpeedBytesPerSec, LowSpeedMs;
        QString Fault;
    };
    const tCase cases[] = {
        {"total time", 1500, 0, 0, "EIdReadTimeout: Read timed out: no complete answer within 1500 ms."},
        {"low speed", 0, 256, 1000, "EIdReadTimeout: Read timed out."},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        tHttpsLimits limits;
        limits.MaxBytes = 200000;
        limits.IdleTimeoutMs = 30000; // never silent that long
        limits.TotalTimeoutMs = c.TotalMs;
        limits.LowSpeedBytesPerSec = c.LowSpeedBytesPerSec;
        limits.LowSpeedTimeMs = c.LowSpeedMs;
        EXPECT_EQ(FaultOf([&] { HttpsGetBytes(Url("/drip"), limits); }), c.Fault);
        const QString file = pki_.filePath(QStringLiteral("download.bin"));
        EXPECT_EQ(FaultOf([&] { HttpsGetToFile(Url("/drip"), file, limits); }), c.Fault);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(QFile::exists(file + ".part"));
        tHttpsRequest request;
        request.URL = QUrl(Url("/drip"));
        EXPECT_EQ(FaultOf([&] { HttpsRequest(request, limits); }), c.Fault);

        // A quick answer passes the same bounds.
        EXPECT_EQ(HttpsGetBytes(Url("/quick"), limits), QByteArray("hello"));
        request.URL = QUrl(Url("/quick"));
        const tHttpsAnswer answer = HttpsRequest(request, limits);
        EXPECT_EQ(answer.Status, 200);
        EXPECT_EQ(answer.Body, QByteArray("hello"));
    }
}
