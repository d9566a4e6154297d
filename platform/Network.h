#pragma once
// Network routines: web pages and URLs, time-limited folder tests, network shares over
// the path map, and ping.
#include "platform/Exceptions.h"
#include <QChar>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

TGX_DECLARE_EXCEPTION(EIdHTTPProtocolException, EIdException)
TGX_DECLARE_EXCEPTION(EIdOSSLConnectError, EIdException)
TGX_DECLARE_EXCEPTION(EIdConnectTimeout, EIdException)

// GET of URL; the body as lines (a byte-order mark selects the encoding, else UTF-8), each
// followed by CR LF. TLS peers are verified, TLS 1.2 or later (with SSL set or not: an
// https address always uses TLS). Faults (connection, HTTP status, TLS, 30 s without data)
// go to the caller. Runs the request on a thread of its own and blocks the caller.
QString GetWebPageText(const QString& URL, bool SSL);

// GET of URL with a 5000 ms limit for the connection (and for each wait for data). On
// success Response := the body (UTF-8) and True; on a fault an error box
// "[ERROR] <class>:  \r\n\r\n<message>\r\n\r\nCould not retrieve URL: \r\n\r\n<URL>", Response
// unchanged, False.
bool GetURL(const QString& URL, QString& Response);
// The same request without the box: on a fault the class name and message, and False.
bool GetURLQuiet(const QString& URL, QString& Response, QString& FaultClass, QString& FaultMessage);

class QNetworkReply;
// The fault of a request that failed below HTTP (refused, unknown host, closed, timed out, TLS;
// anything else by its error text) as the network class the programs report.
std::exception_ptr SocketFaultOf(QNetworkReply* Reply);

// The folder test of NetDirectoryExists: runs on a thread of its own so that a hanging
// network path costs at most the time limit. A test left running after its time-out
// keeps only its own state alive (never the caller's), so it may end at any time, also
// while the program exits.
class TNetDirThread
{
public:
    QString FDirname;
    QString FErr;      // message of a fault raised by the test
    QString FErrclass; // its class name, empty when the test raised nothing
    bool FResult = false;

    // 0 missing, 1 exists, 2 timed out.
    int TestForDir(const QString& dirname, int timeoutMSecs);
    // Re-raises the fault of the test (same class and message); nothing when none.
    void RaiseStoredFault() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The question the folder test asks: does this local folder exist (following links).
class INetDirProbe
{
public:
    virtual ~INetDirProbe() = default;
    // Runs on the folder test's own thread; may block or raise.
    virtual bool DirectoryExists(const QByteArray& localPath) = 0;
};
// The probe in force: the installed one, else the Linux one. Shared, because a folder test
// left running after its time-out keeps its probe alive until it ends.
std::shared_ptr<INetDirProbe> NetDirProbe();
// Installs a probe; nullptr restores the Linux one.
void SetNetDirProbe(std::shared_ptr<INetDirProbe> Probe);
// The Linux form: stat(2) of the path.
std::unique_ptr<INetDirProbe> CreateLinuxNetDirProbe();

// Whether the folder exists, decided within timeoutMSecs (a time-out answers False).
// An empty name raises "NetDirectoryExists: dirname cannot be empty.", a time-out of 0 (or
// below) "NetDirectoryExists: timeout cannot be 0."; a fault of the test itself is raised again.
bool NetDirectoryExists(const QString& dirname, int timeoutMSecs);

// Shares are reached through the path map: a share is "connected" when its mapped local
// folder exists (a mounted share or a local folder). With Drive ("Z:") the drive letter is
// mapped to that folder for this program. User name and password are not used here and
// never logged. Results: 0, 53 (the share's folder is not there), 85 (drive letter in use),
// 1200 (not a drive letter).
int NetShareConnect(const QString& Drive, const QString& RemotePath, const QString& UserName, const QString& Password);
// Drops a connection made by NetShareConnect (drive letter or remote path): 0, or 2250
// when there is no such connection.
int NetShareDisconnect(const QString& Drive);
// True when the drive letter is mapped (the path map has an entry for "<letter>:"),
// False for an unmapped letter (a local disk).
bool RefreshMappedDrive(QChar cDrvLetter);

// One echo request with a 2000 ms limit: an unprivileged ICMP socket when the system
// allows one, else a TCP connect probe (an answer of any kind, accept or refusal, shows
// the host is up). False on any failure.
bool Ping(const QString& ServerName);
