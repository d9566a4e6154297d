#pragma once
// One HTTPS request of any verb with an answer of any status: peers verified (the trust of
// platform/HttpsDownload.h), only https addresses, redirects only to https, the answer capped
// in size and the transfer ended when no data comes for a while. The request runs on a thread
// of its own while the caller waits, so it is usable from any thread.
#include "platform/HttpsDownload.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

struct tHttpsAnswer
{
    int Status = 0; // the HTTP status (an error status is an answer, not a fault)
    QByteArray Body;
};

struct tHttpsRequest
{
    QByteArray Verb; // empty: POST when ContentType is set, else GET
    QUrl URL;
    QString BearerToken; // sent as "Authorization: Bearer <token>" when set
    QByteArray Body;
    QByteArray ContentType; // sent with the body when set
};

// Faults below HTTP (refused, unknown host, closed, timed out, TLS, a refused redirect, a
// body longer than Limits.MaxBytes, an address that is not https) raise the network classes
// of platform/Network.h.
tHttpsAnswer HttpsRequest(const tHttpsRequest& Request, const tHttpsLimits& Limits);

// Fields as an application/x-www-form-urlencoded body, in their order.
QByteArray FormUrlEncoded(const QList<std::pair<QString, QString>>& Fields);
