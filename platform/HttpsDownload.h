#pragma once
// Verified HTTPS downloads with a size cap: the update document and the update archive.
// Only https addresses are fetched and redirects are followed only to https (and, when
// asked, only on the same host). Faults raise the network classes of platform/Network.h.
#include "platform/Network.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <exception>

class QNetworkReply;

struct tHttpsLimits
{
    qint64 MaxBytes = 1024 * 1024; // a longer body raises EIdException
    int IdleTimeoutMs = 30000;     // no data for this long raises EIdReadTimeout
    bool SameHostOnly = false;     // redirects must stay on the host of the address
};

// GET of URL into memory.
QByteArray HttpsGetBytes(const QString& URL, const tHttpsLimits& Limits);
// GET of URL into FileName: the body goes to FileName + ".part", which is renamed over
// FileName once complete; a failed download leaves neither.
void HttpsGetToFile(const QString& URL, const QString& FileName, const tHttpsLimits& Limits);

// Trust anchors added to the system's for these downloads (tests serve with a CA of their
// own); peers are verified either way.
void SetExtraTrustedCertificates(const QList<QSslCertificate>& Certificates);
// TLS 1.2 or later, peers verified against the system's anchors and the extra ones above:
// the configuration of every other HTTPS request of the programs.
QSslConfiguration VerifiedTlsConfiguration();
// The fault of a request that failed below HTTP (refused, unknown host, closed, timed out, TLS,
// a refused redirect) as the network class the programs report.
std::exception_ptr NetworkFaultOf(QNetworkReply* Reply);
