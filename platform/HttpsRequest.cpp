/*
 * Sends one request on a worker thread and hands back status and body, while the caller blocks
 * until the worker has ended. Trust comes from VerifiedTlsConfiguration and the time bounds from
 * BoundHttpsTransfer, both shared with the downloads. Faults are stored on the worker and rethrown
 * on the calling thread. FormUrlEncoded builds a body for such a request; its content type is set
 * separately by the caller.
 */
#include "platform/HttpsRequest.h"

#include "platform/Exceptions.h"
#include "platform/Network.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

tHttpsAnswer HttpsRequest(const tHttpsRequest& R, const tHttpsLimits& Limits)
{
    // The query is left out of the message, as it may hold values that do not belong in a log.
    if (!R.URL.isValid() || R.URL.scheme() != QLatin1String("https") || R.URL.host().isEmpty())
        throw EIdException(QStringLiteral("Only https addresses are requested: ") + R.URL.toString(QUrl::RemoveQuery));
    // A Body without a ContentType does not turn the request into a POST.
    const QByteArray verb = !R.Verb.isEmpty() ? R.Verb : R.ContentType.isEmpty() ? QByteArray("GET")
                                                                                 : QByteArray("POST");
    const QSslConfiguration tls = VerifiedTlsConfiguration();
    const qint64 maxBytes = Limits.MaxBytes;
    tHttpsAnswer answer;
    std::exception_ptr fault;
    QThread* worker = QThread::create([&] {
        QNetworkAccessManager nam;
        QNetworkRequest request(R.URL);
        request.setTransferTimeout(Limits.IdleTimeoutMs);
        request.setSslConfiguration(tls);
        // Same origin covers scheme, host and port. The other policy still keeps to https, since
        // the request starts there.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, Limits.SameHostOnly ? QNetworkRequest::SameOriginRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        if (!R.BearerToken.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + R.BearerToken.toLatin1());
        if (!R.ContentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, R.ContentType);
        QNetworkReply* reply = nam.sendCustomRequest(request, verb, R.Body);
        const auto boundFault = BoundHttpsTransfer(reply, Limits);
        QEventLoop loop;
        bool tooLong = false;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            if (tooLong)
                return;
            answer.Body += reply->readAll();
            // The piece is appended before the test, so Body may pass the cap briefly; the fault
            // then discards the answer.
            if (answer.Body.size() > maxBytes) {
                tooLong = true;
                reply->abort();
            }
        });
        if (reply->isRunning())
            loop.exec();
        // Both cases end in abort(), so they are tested before the reply's own error, which would
        // only say cancelled.
        if (tooLong) {
            fault = std::make_exception_ptr(EIdException(QStringLiteral("Response longer than %1 bytes").arg(maxBytes)));
        } else if (std::exception_ptr timedOut = boundFault()) {
            fault = timedOut;
        } else {
            answer.Body += reply->readAll();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Qt reports an error for a 404 too, so the status is looked at first: such an answer
            // returns with Status 404 and its body.
            if (status.isValid())
                answer.Status = status.toInt();
            else if (reply->error() != QNetworkReply::NoError)
                fault = NetworkFaultOf(reply);
            if (!fault && answer.Body.size() > maxBytes)
                fault = std::make_exception_ptr(EIdException(QStringLiteral("Response longer than %1 bytes").arg(maxBytes)));
        }
        delete reply;
    });
    worker->start();
    worker->wait();
    delete worker;
    if (fault)
        std::rethrow_exception(fault);
    return answer;
}

QByteArray FormUrlEncoded(const QList<std::pair<QString, QString>>& Fields)
{
    QByteArray out;
    for (const auto& [k, v] : Fields) {
        if (!out.isEmpty())
            out += '&';
        // Encoding both parts keeps separators inside values apart from real ones: ("a b", "c&d")
        // and ("e", "") give a%20b=c%26d&e=.
        out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    return out;
}
