#pragma once
// The HTTP client of the outside services (the My Movies API): one GET that blocks its calling
// thread, spoken through libcurl. The thread processes none of its events unless the caller
// hands a Waiting function, which is then called every few milliseconds while the request runs
// (the exporter's window keeps answering and the user can stop the request).
//
// The URL is "http://host[:port]/target"; the target (path and query) is sent as written,
// except that bytes a request line cannot carry (blanks, control characters, quotes, bytes
// above 127, ...) are percent-encoded. Content-Length, chunked and close-delimited bodies are
// read; redirects are not followed (a 3xx answer comes back like any other status); no proxy
// is used, whatever the environment says.
//
// Connections are kept open and used again: the requests one thread makes to the same host and
// port go over one connection as long as the server keeps it (HTTP keep-alive). A request made
// while another one of the same thread is waiting (from inside Waiting) uses a connection of
// its own. CloseHttpConnections ends the calling thread's kept connections (the end of a run);
// they also end with the thread.
//
// Bounds of a request:
//   ConnectTimeoutMs  the name lookup and the connection;
//   ReadTimeoutMs     the longest silence between two pieces of the answer;
//   TotalTimeoutMs    the whole request, however the answer trickles (0: no bound);
//   LowSpeedBytesPerSec  with LowSpeedTimeMs: an answer arriving slower than this over that
//                     long ends (0: no bound);
//   MaxBodyBytes      the body (a longer Content-Length is refused before the body is read);
//                     the header block is held to 64 KiB.
//
// Faults below HTTP come back as the network classes the programs report:
//   EIdSocketError "Socket Error # 11001" CR LF "Host not found."       (name lookup failed)
//   EIdSocketError "Socket Error # 10061" CR LF "Connection refused."
//   EIdConnectTimeout "Connect timed out."
//   EIdReadTimeout "Read timed out."                    (silence, or below the low speed)
//   EIdReadTimeout "Read timed out: no complete answer within N ms."   (TotalTimeoutMs)
//   EIdConnClosedGracefully "Connection Closed Gracefully."  (closed before the answer was whole)
//   EIdException "Unknown Protocol" (not an http URL), "Invalid HTTP response" (no status
//   line), "Response too large" (a body or header above its cap)
//   EAbort "Operation aborted"                          (Waiting answered false)
#include "platform/Network.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

struct tHttpGetResult
{
    int Status = 0;           // the HTTP status code; 0 when no status line arrived
    QByteArray Reason;        // the reason phrase of the status line
    QByteArray ContentType;   // the Content-Type header, as sent
    QByteArray Body;          // the body, with the transfer coding removed
    std::exception_ptr Fault; // set when the request failed below HTTP (Status is then 0)
    bool Reused = false;      // the request went over a connection kept from an earlier one
};

inline constexpr qint64 kHttpDefaultMaxBody = qint64(256) * 1024 * 1024;

struct tHttpGetOptions
{
    int ConnectTimeoutMs = 10000;
    int ReadTimeoutMs = 30000;
    int TotalTimeoutMs = 0;
    int LowSpeedBytesPerSec = 0;
    int LowSpeedTimeMs = 0;
    qint64 MaxBodyBytes = kHttpDefaultMaxBody;
    // Called on the calling thread about every 20 ms while the request runs; false stops it.
    std::function<bool()> Waiting;
};

// One GET of Url. Never throws; see tHttpGetResult.
tHttpGetResult BlockingHttpGet(const QString& Url, const tHttpGetOptions& Options);
tHttpGetResult BlockingHttpGet(const QString& Url, int ConnectTimeoutMs, int ReadTimeoutMs,
    qint64 MaxBodyBytes = kHttpDefaultMaxBody);

// Ends the connections the calling thread keeps for later requests.
void CloseHttpConnections();

// The request target of Url as it goes on the request line (see above); empty when Url is
// not an http URL.
QByteArray HttpRequestTarget(const QString& Url);
