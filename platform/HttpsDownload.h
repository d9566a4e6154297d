#pragma once
// Verified HTTPS downloads with a size cap: the update document and the update archive.
// Only https addresses are fetched and redirects are followed only to https (and, when
// asked, only on the same host). Faults raise the network classes of platform/Network.h.
//
// Time: a transfer ends when no data comes for IdleTimeoutMs (the longest silence), when its
// answer, once begun, arrives slower than LowSpeedBytesPerSec over LowSpeedTimeMs, and when
// the whole transfer takes longer than its total time: connecting (10 s) plus twice the
// longest silence (a server may think for one, then the answer crosses the line) plus the
// time MaxBytes takes at 64 KiB a second (a large download on a slow line). So a peer that
// sends a byte now and then, never silent for long, holds no request for ever.
#include "platform/Network.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <exception>
#include <functional>

class QNetworkReply;

struct tHttpsLimits
{
    qint64 MaxBytes = 1024 * 1024; // a longer body raises EIdException
    int IdleTimeoutMs = 30000;     // no data for this long raises EIdReadTimeout
    bool SameHostOnly = false;     // redirects must stay on the host of the address
    // The whole transfer raises EIdReadTimeout "Read timed out: no complete answer within N ms."
    // after this long; 0: the default bound above (HttpsTotalTimeMs).
    int TotalTimeoutMs = 0;
    // An answer slower than this over LowSpeedTimeMs (0: the longest silence, at least 30 s)
    // raises EIdReadTimeout "Read timed out."; 0 bytes: no such bound.
    int LowSpeedBytesPerSec = 256;
    int LowSpeedTimeMs = 0;
};

// The total time a transfer within Limits may take (see above).
qint64 HttpsTotalTimeMs(const tHttpsLimits& Limits);
// Holds Reply (running on the calling thread's event loop) to the total time and the low speed
// of Limits: ends it when one is passed. The fault to raise for the reply once it has
// finished: null when no bound ended it.
std::function<std::exception_ptr()> BoundHttpsTransfer(QNetworkReply* Reply, const tHttpsLimits& Limits);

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
