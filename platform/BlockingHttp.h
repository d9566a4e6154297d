#pragma once
// A small HTTP/1.1 client that blocks its calling thread: one GET over a socket of its own,
// without processing any events of the caller (a request made on the UI thread holds the UI,
// as a plain blocking client does; other threads go on serving).
//
// The URL is "http://host[:port]/target"; the target (path and query) is sent as written,
// except that bytes a request line cannot carry (blanks, control characters, quotes, bytes
// above 127, ...) are percent-encoded. The answer is read with its framing: Content-Length,
// chunked transfer coding, or a body that ends when the server closes. Redirects are not
// followed: a 3xx answer comes back like any other status.
//
// Time-outs: the connect time-out bounds the name lookup and the connection; the read
// time-out is the longest silence allowed between two pieces of the answer (a server that
// trickles its body never times out as long as bytes keep coming).
//
// Faults below HTTP come back as the network classes the programs report:
//   EIdSocketError "Socket Error # 11001" CR LF "Host not found."       (name lookup failed)
//   EIdSocketError "Socket Error # 10061" CR LF "Connection refused."
//   EIdConnectTimeout "Connect timed out."
//   EIdReadTimeout "Read timed out."
//   EIdConnClosedGracefully "Connection Closed Gracefully."  (closed before the answer was whole)
//   EIdException "Unknown Protocol" (not an http URL), "Invalid HTTP response" (no status
//   line), "Response too large" (a body or header above its cap)
#include "platform/Network.h"

#include <QByteArray>
#include <QString>
#include <exception>

struct tHttpGetResult
{
    int Status = 0;           // the HTTP status code; 0 when no status line arrived
    QByteArray Reason;        // the reason phrase of the status line
    QByteArray ContentType;   // the Content-Type header, as sent
    QByteArray Body;          // the body, with the transfer coding removed
    std::exception_ptr Fault; // set when the request failed below HTTP (Status is then 0)
};

inline constexpr qint64 kHttpDefaultMaxBody = qint64(256) * 1024 * 1024;

// One GET of Url. Never throws; see tHttpGetResult.
tHttpGetResult BlockingHttpGet(const QString& Url, int ConnectTimeoutMs, int ReadTimeoutMs,
    qint64 MaxBodyBytes = kHttpDefaultMaxBody);

// The request target of Url as it goes on the request line (see above); empty when Url is
// not an http URL.
QByteArray HttpRequestTarget(const QString& Url);
