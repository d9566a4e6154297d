// Verified HTTPS GET with a size cap, run on a thread of its own.
#include "platform/HttpsDownload.h"

#include "platform/GlobalsReset.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>
#include <memory>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

// Guards g_extraTrust, which may be replaced while requests on other threads read it.
QMutex g_trustLock;
QList<QSslCertificate> g_extraTrust;

void ResetExtraTrust()
{
    QMutexLocker lock(&g_trustLock);
    g_extraTrust.clear();
}
const tGlobalsResetRegistrar HttpsTrustRegistrar{ResetExtraTrust};

// A status of 300 or more wins over Qt's own error, so a 404 is raised with its number and reason
// phrase. Without such a status NetworkFaultOf names the fault.
std::exception_ptr FaultOfReply(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 300) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return std::make_exception_ptr(EIdHTTPProtocolException(QStringLiteral("HTTP/1.1 %1 %2").arg(status.toInt()).arg(reason)));
    }
    return NetworkFaultOf(reply);
}

// One GET; each arriving piece goes to Take, which returns false to stop (too long).
void Fetch(const QString& url, const tHttpsLimits& limits, const std::function<bool(const QByteArray&)>& take)
{
    const QUrl u(url);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty())
        throw EIdException(QStringLiteral("Only https addresses are fetched: ") + url);
    // Copied so that the lock is not held during the transfer: a later SetExtraTrustedCertificates
    // neither waits for this request nor changes it.
    QList<QSslCertificate> extra;
    {
        QMutexLocker lock(&g_trustLock);
        extra = g_extraTrust;
    }
    std::exception_ptr fault;
    // Capturing by reference works because wait() below keeps this frame alive until the worker
    // ends. The manager, reply and loop are created inside, as they must live on the thread whose
    // events serve them. An exception must not leave a thread function, so the outcome travels in
    // fault and is rethrown by the caller.
    QThread* worker = QThread::create([&] {
        QNetworkAccessManager nam;
        QNetworkRequest request(u);
        request.setTransferTimeout(limits.IdleTimeoutMs);
        // Under this policy Qt holds each redirect until redirectAllowed is emitted, so the
        // handler below can check the target before it is contacted.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!extra.isEmpty())
            tls.addCaCertificates(extra);
        request.setSslConfiguration(tls);
        QNetworkReply* reply = nam.get(request);
        const auto boundFault = BoundHttpsTransfer(reply, limits);
        QEventLoop loop;
        bool tooLong = false;
        bool badRedirect = false;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
            // Each hop is compared with the host of the original address, not with that of the hop
            // before.
            if (to.scheme() != QLatin1String("https") || (limits.SameHostOnly && to.host() != u.host())) {
                badRedirect = true;
                reply->abort();
            } else {
                emit reply->redirectAllowed();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The body of a redirect or error answer must not reach the caller's buffer or file.
            // After a refused piece nothing more is offered.
            if (status >= 300 || tooLong)
                return;
            if (!take(reply->readAll())) {
                tooLong = true;
                reply->abort();
            }
        });
        // If the reply has already finished, its signal is past and exec() would never return.
        if (reply->isRunning())
            loop.exec();
        // abort() leaves a cancelled-operation error on the reply, so the reasons recorded here
        // are tested before reply->error(); tested later, they would be hidden by that general
        // error.
        if (tooLong) {
            fault = std::make_exception_ptr(EIdException(QStringLiteral("Response longer than %1 bytes").arg(limits.MaxBytes)));
        } else if (std::exception_ptr timedOut = boundFault()) {
            fault = timedOut;
        } else if (badRedirect) {
            fault = std::make_exception_ptr(EIdException(QStringLiteral("Redirect refused: only https on the same site is followed")));
        } else if (reply->error() != QNetworkReply::NoError || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300) {
            fault = FaultOfReply(reply);
        } else if (!take(reply->readAll())) {
            fault = std::make_exception_ptr(EIdException(QStringLiteral("Response longer than %1 bytes").arg(limits.MaxBytes)));
        }
        delete reply;
    });
    worker->start();
    worker->wait();
    delete worker;
    if (fault)
        std::rethrow_exception(fault);
}

} // namespace

// With the default limits: 10000 + 2 * 30000 + 1048576 * 1000 / 65536 = 86000 ms. Negative limits
// count as 0 in the sum.
qint64 HttpsTotalTimeMs(const tHttpsLimits& Limits)
{
    if (Limits.TotalTimeoutMs > 0) return Limits.TotalTimeoutMs;
    constexpr qint64 kConnectMs = 10000;
    constexpr qint64 kSlowLineBytesPerSec = 64 * 1024;
    return kConnectMs + 2 * qint64(qMax(Limits.IdleTimeoutMs, 0)) + qMax<qint64>(Limits.MaxBytes, 0) * 1000 / kSlowLineBytesPerSec;
}

// Progress signals add up bytes while a timer compares them with the clock. Both handlers and the
// returned function share one state, so the function can still be called after Reply is deleted.
// The timer is a child of Reply and ends with it.
std::function<std::exception_ptr()> BoundHttpsTransfer(QNetworkReply* Reply, const tHttpsLimits& Limits)
{
    struct tState
    {
        QElapsedTimer Clock;
        qint64 TotalMs = 0;
        qint64 WindowStart = -1; // the low-speed window starts with the answer's first bytes
        qint64 WindowBytes = 0;
        qint64 LastReceived = 0;
        std::exception_ptr Fault;
    };
    auto state = std::make_shared<tState>();
    state->Clock.start();
    state->TotalMs = HttpsTotalTimeMs(Limits);
    const qint64 lowRate = qMax(Limits.LowSpeedBytesPerSec, 0);
    // An IdleTimeoutMs of 10000 gives a window of 30000 ms, one of 45000 gives 45000.
    const qint64 lowWindowMs = Limits.LowSpeedTimeMs > 0 ? Limits.LowSpeedTimeMs : qMax(Limits.IdleTimeoutMs, 30000);
    QObject::connect(Reply, &QNetworkReply::downloadProgress, Reply, [state](qint64 received, qint64) {
        if (state->WindowStart < 0) state->WindowStart = state->Clock.elapsed();
        // The signal carries a running total, so the difference is added; a total that falls back
        // adds nothing.
        state->WindowBytes += qMax<qint64>(received - state->LastReceived, 0);
        state->LastReceived = received;
    });
    auto* timer = new QTimer(Reply);
    // Ten checks per shortest bound, kept within 10 to 250 ms: a total of 500 ms is checked every
    // 50 ms, the default limits every 250 ms.
    timer->setInterval(int(qBound<qint64>(qint64(10), qMin(state->TotalMs, lowWindowMs) / 10, qint64(250))));
    QObject::connect(timer, &QTimer::timeout, Reply, [state, Reply, lowRate, lowWindowMs] {
        if (state->Fault || !Reply->isRunning()) return;
        const qint64 now = state->Clock.elapsed();
        if (now >= state->TotalMs) {
            state->Fault = std::make_exception_ptr(
                EIdReadTimeout(QStringLiteral("Read timed out: no complete answer within %1 ms.").arg(state->TotalMs)));
        } else if (lowRate > 0 && state->WindowStart >= 0 && now - state->WindowStart >= lowWindowMs) {
            // Both sides are scaled by 1000 to stay in integers. At 256 bytes a second, a window
            // of 30000 ms needs 7680 bytes. A window that passes is followed by a fresh one, so an
            // early burst cannot make up for a later stall.
            if (state->WindowBytes * 1000 < lowRate * (now - state->WindowStart))
                state->Fault = std::make_exception_ptr(EIdReadTimeout(QStringLiteral("Read timed out.")));
            state->WindowStart = now;
            state->WindowBytes = 0;
        }
        // Fault is set before abort(), which finishes the reply and lets the waiting code ask for
        // it.
        if (state->Fault) Reply->abort();
    });
    timer->start();
    return [state] { return state->Fault; };
}

std::exception_ptr NetworkFaultOf(QNetworkReply* reply)
{
    // Redirects refused by Qt itself arrive here, such as one beyond the allowed five; they are
    // not socket faults and get the general class.
    switch (reply->error()) {
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return std::make_exception_ptr(EIdException(QStringLiteral("Redirect refused: ") + reply->errorString()));
    default: return SocketFaultOf(reply);
    }
}

QByteArray HttpsGetBytes(const QString& URL, const tHttpsLimits& Limits)
{
    QByteArray body;
    Fetch(URL, Limits, [&](const QByteArray& piece) {
        // Tested before appending, so body never exceeds the cap. With MaxBytes 10, pieces of 6
        // and 4 bytes pass, 6 and 5 do not.
        if (body.size() + piece.size() > Limits.MaxBytes)
            return false;
        body += piece;
        return true;
    });
    return body;
}

void HttpsGetToFile(const QString& URL, const QString& FileName, const tHttpsLimits& Limits)
{
    const QString part = FileName + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(part, out.errorString()));
    qint64 written = 0;
    bool writeFailed = false;
    try {
        // The file is written only from the request's thread while this one waits.
        Fetch(URL, Limits, [&](const QByteArray& piece) {
            if (written + piece.size() > Limits.MaxBytes)
                return false;
            // Returning false makes Fetch report a response that is too long; writeFailed lets the
            // catch block below replace that with the write error.
            if (out.write(piece) != piece.size()) {
                writeFailed = true;
                return false;
            }
            written += piece.size();
            return true;
        });
    } catch (...) {
        // Closed first, since an open file cannot be removed on every platform.
        out.close();
        QFile::remove(part);
        if (writeFailed)
            throw EWriteError(QStringLiteral("Stream write error"));
        throw;
    }
    // Flushed explicitly because buffered bytes may fail to reach the disk only now.
    const bool flushed = out.flush();
    out.close();
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(FileName);
    if (!flushed || !QFile::rename(part, FileName)) {
        QFile::remove(part);
        throw EWriteError(QStringLiteral("Cannot write file \"%1\"").arg(FileName));
    }
}

void SetExtraTrustedCertificates(const QList<QSslCertificate>& Certificates)
{
    QMutexLocker lock(&g_trustLock);
    // Replaces the earlier list rather than adding to it; an empty list leaves only the system's
    // anchors.
    g_extraTrust = Certificates;
}

QSslConfiguration VerifiedTlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QMutexLocker lock(&g_trustLock);
    if (!g_extraTrust.isEmpty())
        tls.addCaCertificates(g_extraTrust);
    return tls;
}
