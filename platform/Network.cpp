/*
 * Offers blocking network helpers: web page fetches, share connections, a folder test with a time
 * limit and a host check. Each fetch runs Qt's network code on a worker thread and waits for it;
 * errors come back as exception pointers and are rethrown on the caller's thread. Shares are not
 * mounted here: connecting enters an existing local folder in the path map and in tables guarded
 * by g_shareLock. The folder test uses a detached thread instead, since a file system call that
 * hangs cannot be cancelled.
 */
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kNetCrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------------------------------
// HTTP

struct HttpResult
{
    bool ok = false;
    QByteArray body;
    // Set when ok is false. An exception cannot cross from the worker thread by itself, so it
    // travels as a pointer.
    std::exception_ptr fault;
};

std::exception_ptr FaultOf(QNetworkReply* reply)
{
    // An HTTP status from 300 up wins over Qt's own error code: a missing page gives "HTTP/1.1 404
    // Not Found", while a failure without such a status is left to SocketFaultOf.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 300) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return std::make_exception_ptr(
            EIdHTTPProtocolException(QStringLiteral("HTTP/1.1 %1 %2").arg(status.toInt()).arg(reason)));
    }
    return SocketFaultOf(reply);
}

// One GET, run on a thread of its own (so the caller's thread runs no event loop).
HttpResult HttpGet(const QString& url, int idleTimeoutMs, int connectTimeoutMs)
{
    HttpResult result;
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
        result.fault = std::make_exception_ptr(EIdException(QStringLiteral("Unknown Protocol")));
        return result;
    }
    // The worker captures this function's locals by reference, which holds only because the
    // function waits for its end before returning.
    QThread* worker = QThread::create([&] {
        QNetworkAccessManager nam;
        QNetworkRequest request(u);
        // Limits the time without any data moving, not the whole transfer: a slow download that
        // keeps moving is not cut off.
        request.setTransferTimeout(idleTimeoutMs);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
        QNetworkReply* reply = nam.get(request);
        QEventLoop loop;
        // Set by the first sign of an answer (headers, a finished TLS handshake, progress); from
        // then on the connect timer does nothing and only the idle limit counts.
        bool connected = false;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] { connected = true; });
        QObject::connect(reply, &QNetworkReply::encrypted, &loop, [&] { connected = true; });
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&] { connected = true; });
        bool connectTimedOut = false;
        if (connectTimeoutMs > 0) {
            QTimer::singleShot(connectTimeoutMs, &loop, [&] {
                if (!connected && reply->isRunning()) {
                    connectTimedOut = true;
                    reply->abort();
                }
            });
        }
        // If the reply had already finished, its quit would have come before exec and the loop
        // would wait for ever.
        if (reply->isRunning()) loop.exec();
        // Tested first: abort also leaves an error on the reply, which SocketFaultOf would report
        // as a read time-out.
        if (connectTimedOut) {
            result.fault = std::make_exception_ptr(EIdConnectTimeout(QStringLiteral("Connect timed out.")));
        } else if (reply->error() != QNetworkReply::NoError || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300) {
            result.fault = FaultOf(reply);
        } else {
            result.body = reply->readAll();
            result.ok = true;
        }
        delete reply;
    });
    worker->start();
    worker->wait();
    delete worker;
    return result;
}

QString DecodeReplyBody(const QByteArray& body)
{
    // Only a byte order mark selects another encoding; a body without one is read as UTF-8.
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(body);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// ---------------------------------------------------------------------------------------
// Shares

QMutex g_shareLock;
QHash<QString, QString> g_drives; // "Z:" -> local folder, mapped by NetShareConnect
QSet<QString> g_connected;        // remote paths (upper case) connected without a drive

bool IsDriveName(const QString& d)
{
    // Exactly a letter and a colon, in either case: "z:" passes, "Z:\" does not, so callers cut
    // the text to two characters first.
    return d.size() == 2 && d.at(1) == ':' && d.at(0).toUpper() >= 'A' && d.at(0).toUpper() <= 'Z';
}

QString NormalRemote(QString p)
{
    // Gives one key for all spellings of a path: "//srv/share/" and "\\SRV\Share" both become
    // "\\SRV\SHARE", so a disconnect finds what a connect stored.
    p.replace('/', '\\');
    while (p.endsWith('\\')) p.chop(1);
    return p.toUpper();
}

// Callers compare this with MapPath's answer for the drive's root: for "Z:\", getting "Z:/" back
// is read as having no mapping.
QString UnmappedForm(const QString& drive) { return drive + '/'; }

// ---------------------------------------------------------------------------------------
// Folder test

class StatProbe : public INetDirProbe
{
public:
    bool DirectoryExists(const QByteArray& path) override
    {
        struct stat st
        {
        };
        // stat follows symbolic links, so a link to a folder counts as one; any error, such as a
        // refused access, counts as absent.
        return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
};

QMutex g_probeLock;
// Shared, so that a probe replaced by SetNetDirProbe lives on until a test thread still using it
// has ended.
std::shared_ptr<INetDirProbe> g_probe;

// ---------------------------------------------------------------------------------------
// Ping

quint16 Checksum(const unsigned char* data, size_t len)
{
    // The Internet checksum: 16-bit big-endian words are added, carries folded back in, and the
    // sum inverted. The IPv4 echo packet below adds up to 0x0800 + 0x0001 = 0x0801 and gives
    // 0xF7FE.
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2) sum += static_cast<quint32>(data[i] << 8 | data[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (len % 2) sum += static_cast<quint32>(data[len - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<quint16>(~sum);
}

// The socket address of an IPv4 or IPv6 host and port (0 for ICMP, which has none).
struct tSocketAddress
{
    sockaddr_storage Storage{};
    socklen_t Length = 0;
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&Storage); }
};

tSocketAddress SocketAddress(const QHostAddress& address, quint16 port)
{
    tSocketAddress s;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&s.Storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR ip = address.toIPv6Address();
        // These bytes are already in network order; the IPv4 address below comes as a host-order
        // number and needs htonl.
        std::memcpy(&a->sin6_addr, &ip, 16);
        s.Length = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&s.Storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        a->sin_addr.s_addr = htonl(address.toIPv4Address());
        s.Length = sizeof(sockaddr_in);
    }
    return s;
}

// 1 echo reply, 0 no reply or another answer, -1 no ICMP socket allowed.
int IcmpEcho(const QHostAddress& address, int timeoutMs)
{
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    // A datagram ICMP socket needs no raw-socket privilege, but the system may still refuse it to
    // this user; the -1 then sends Ping to TcpProbe.
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, v6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
    if (fd < 0) return -1;
    // An echo request: type 8 (128 for IPv6), code 0, a checksum still zero as its calculation
    // requires, identifier 0 and sequence number 1.
    unsigned char packet[8] = {static_cast<unsigned char>(v6 ? 128 : 8), 0, 0, 0, 0, 0, 0, 1};
    // The ICMPv6 checksum also covers the IP addresses, and the kernel fills it in.
    if (!v6) {
        const quint16 sum = Checksum(packet, sizeof packet);
        packet[2] = static_cast<unsigned char>(sum >> 8);
        packet[3] = static_cast<unsigned char>(sum & 0xff);
    }
    const tSocketAddress to = SocketAddress(address, 0);
    int result = 0;
    if (::sendto(fd, packet, sizeof packet, 0, to.Address(), to.Length) == static_cast<ssize_t>(sizeof packet)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN)) {
            unsigned char reply[1500];
            const ssize_t n = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
            // The datagram socket delivers the ICMP message without an IP header, so the type is
            // the first byte: 0 is an echo reply for IPv4, 129 for IPv6. One packet is read;
            // another type leaves the result at 0.
            if (n >= 8 && reply[0] == (v6 ? 129 : 0)) result = 1;
        }
    }
    ::close(fd);
    return result;
}

// A host that accepts or refuses a TCP connection is up.
bool TcpProbe(const QHostAddress& address, int timeoutMs)
{
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    const quint16 ports[] = {445, 139, 80, 22};
    QList<pollfd> fds;
    bool up = false;
    for (quint16 port : ports) {
        // Non-blocking, so all four attempts run side by side instead of each waiting for the one
        // before.
        const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        const tSocketAddress to = SocketAddress(address, port);
        const int r = ::connect(fd, to.Address(), to.Length);
        // A refusal is itself an answer from the host. errno is read before any other call can
        // change it.
        if (r == 0 || errno == ECONNREFUSED) up = true;
        if (r != 0 && errno == EINPROGRESS)
            fds.append(pollfd{fd, POLLOUT, 0});
        else
            ::close(fd);
        if (up) break;
    }
    // One deadline for all ports: each poll gets only the time left, so several wake-ups do not
    // add up to more than timeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!up && !fds.isEmpty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || ::poll(fds.data(), static_cast<nfds_t>(fds.size()), static_cast<int>(left)) <= 0) break;
        // Backwards, so that removing an entry does not shift those still to be visited.
        for (qsizetype i = fds.size() - 1; i >= 0; --i) {
            if (!fds[i].revents) continue;
            // SO_ERROR tells how a pending connect ended. Another error, such as an unreachable
            // host, only drops this port, and the others are still awaited.
            int err = 0;
            socklen_t el = sizeof err;
            ::getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &err, &el);
            if (err == 0 || err == ECONNREFUSED) up = true;
            ::close(fds[i].fd);
            fds.removeAt(i);
        }
    }
    // Closes what is still pending after a success or a time-out; the finished sockets were closed
    // and removed above.
    for (const pollfd& p : fds) ::close(p.fd);
    return up;
}

} // namespace

std::exception_ptr SocketFaultOf(QNetworkReply* reply)
{
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 10061") + kNetCrLf + QStringLiteral("Connection refused.")));
    case QNetworkReply::HostNotFoundError:
        return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 11001") + kNetCrLf + QStringLiteral("Host not found.")));
    case QNetworkReply::RemoteHostClosedError:
        return std::make_exception_ptr(EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully.")));
    case QNetworkReply::TimeoutError:
    // Qt reports a transfer time-out as a cancelled operation, so both codes become a read
    // time-out. The connect time-out never gets here, as HttpGet handles it before.
    case QNetworkReply::OperationCanceledError:
        return std::make_exception_ptr(EIdReadTimeout(QStringLiteral("Read timed out.")));
    case QNetworkReply::SslHandshakeFailedError:
        return std::make_exception_ptr(
            EIdOSSLConnectError(QStringLiteral("Error connecting with SSL.") + kNetCrLf + reply->errorString()));
    default:
        return std::make_exception_ptr(EIdSocketError(reply->errorString()));
    }
}

// ---------------------------------------------------------------------------------------
QString GetWebPageText(const QString& URL, bool SSL)
{
    Q_UNUSED(SSL); // TLS is always verified and at least 1.2 for https addresses
    // Up to 30 seconds without data are allowed; the 0 means no separate limit for connecting.
    const HttpResult r = HttpGet(URL, 30000, 0);
    if (!r.ok) std::rethrow_exception(r.fault);
    const QString text = DecodeReplyBody(r.body);
    QString out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Rewrites every line end as CR LF and adds one after an unfinished last line: "a\nb" becomes
    // "a\r\nb\r\n". An empty body stays empty.
    while (start < n) {
        qsizetype i = start;
        while (i < n && text.at(i) != '\r' && text.at(i) != '\n') ++i;
        out += text.mid(start, i - start) + kNetCrLf;
        // CR followed by LF is skipped as one break; a lone CR or LF counts as one too.
        if (i < n && text.at(i) == '\r') ++i;
        if (i < n && text.at(i) == '\n') ++i;
        start = i;
    }
    return out;
}

bool GetURLQuiet(const QString& URL, QString& Response, QString& FaultClass, QString& FaultMessage)
{
    try {
        const HttpResult r = HttpGet(URL, 5000, 5000);
        // Thrown and caught right here, so that the stored pointer can be looked into. Response
        // keeps its old value on failure.
        if (!r.ok) std::rethrow_exception(r.fault);
        Response = DecodeReplyBody(r.body);
        return true;
    } catch (const std::exception& e) {
        // The program's own exceptions know their class name and text; others are reported under
        // the plain name "Exception".
        const auto* ours = dynamic_cast<const Exception*>(&e);
        FaultClass = ours ? ours->ClassName() : QStringLiteral("Exception");
        FaultMessage = ours ? ours->Message() : QString::fromUtf8(e.what());
        return false;
    }
}

bool GetURL(const QString& URL, QString& Response)
{
    QString cls, msg;
    if (GetURLQuiet(URL, Response, cls, msg)) return true;
    MessageDlg(QStringLiteral("[ERROR] ") + cls + QStringLiteral(":  ") + kNetCrLf + kNetCrLf + msg + kNetCrLf + kNetCrLf + QStringLiteral("Could not retrieve URL: ") + kNetCrLf + kNetCrLf + URL,
        TMsgDlgType::mtError, mbOK);
    return false;
}

// ---------------------------------------------------------------------------------------
struct TNetDirThread::State
{
    // Guards the fields below, which the test thread writes in one go, with done set last.
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    bool result = false;
    std::exception_ptr fault;
    QString errClass, err;
};

std::unique_ptr<INetDirProbe> CreateLinuxNetDirProbe()
{
    return std::make_unique<StatProbe>();
}

std::shared_ptr<INetDirProbe> NetDirProbe()
{
    QMutexLocker l(&g_probeLock);
    if (!g_probe)
        g_probe = CreateLinuxNetDirProbe();
    return g_probe;
}

void SetNetDirProbe(std::shared_ptr<INetDirProbe> Probe)
{
    QMutexLocker l(&g_probeLock);
    g_probe = std::move(Probe);
}

int TNetDirThread::TestForDir(const QString& dirname, int timeoutMSecs)
{
    // Returns 1 for a folder, 0 for none or a fault, and 2 when time ran out; on 2 the result and
    // error members are not updated.
    FDirname = dirname;
    state_ = std::make_shared<State>();
    const QByteArray local = QFileInfo(MapPath(dirname)).filePath().toLocal8Bit();
    // The thread owns a share of its state and copies of what it reads: when it outlives
    // this call (time-out) it touches nothing of the caller's, whenever it ends.
    std::thread([state = state_, local, probe = NetDirProbe()] {
        // The outcome is gathered in locals and the lock taken only afterwards: held during a
        // hanging probe, it would keep the waiting caller from waking at its time-out.
        bool result = false;
        std::exception_ptr fault;
        QString cls, msg;
        try {
            result = probe->DirectoryExists(local);
        } catch (const Exception& e) {
            fault = std::current_exception();
            cls = e.ClassName();
            msg = e.Message();
        } catch (const std::exception& e) {
            fault = std::current_exception();
            cls = QStringLiteral("Exception");
            msg = QString::fromUtf8(e.what());
        } catch (...) {
            fault = std::current_exception();
            cls = QStringLiteral("Exception");
        }
        std::lock_guard<std::mutex> l(state->lock);
        state->result = result;
        state->fault = fault;
        state->errClass = cls;
        state->err = msg;
        state->done = true;
        state->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> l(state_->lock);
    // The predicate covers a probe that finished before the wait began, and wake-ups without a
    // notification.
    if (!state_->cv.wait_for(l, std::chrono::milliseconds(timeoutMSecs), [&] { return state_->done; })) return 2;
    FResult = state_->result;
    FErr = state_->err;
    FErrclass = state_->errClass;
    return FResult ? 1 : 0;
}

void TNetDirThread::RaiseStoredFault() const
{
    // Reads the fault without the lock: NetDirectoryExists gets here only after the thread has
    // reported done.
    if (state_ && state_->fault) std::rethrow_exception(state_->fault);
}

bool NetDirectoryExists(const QString& dirname, int timeoutMSecs)
{
    if (dirname.isEmpty()) throw Exception(QStringLiteral("NetDirectoryExists: dirname cannot be empty."));
    if (timeoutMSecs <= 0) throw Exception(QStringLiteral("NetDirectoryExists: timeout cannot be 0."));
    TNetDirThread test;
    const int r = test.TestForDir(dirname, timeoutMSecs);
    // A folder that does not answer in time is treated as absent, without an exception.
    if (r == 2) return false;
    // A fault also gives 0; the class name tells it apart from a folder that is simply not there,
    // and the original exception is thrown again.
    if (!test.FErrclass.isEmpty()) test.RaiseStoredFault();
    return r == 1;
}

// ---------------------------------------------------------------------------------------
int NetShareConnect(const QString& Drive, const QString& RemotePath, const QString& UserName, const QString& Password)
{
    Q_UNUSED(UserName);
    Q_UNUSED(Password);
    const QString local = MapPath(RemotePath);
    if (!QFileInfo(local).isDir()) return 53; // ERROR_BAD_NETPATH
    QMutexLocker l(&g_shareLock);
    if (Drive.isEmpty()) {
        g_connected.insert(NormalRemote(RemotePath));
        return 0;
    }
    const QString drive = Drive.toUpper().left(2);
    // "z:" and "Z:\" both stand for drive Z:, while "Z:\data" is refused.
    if (!IsDriveName(drive) || (Drive.size() > 2 && Drive.mid(2) != QStringLiteral("\\"))) return 1200; // ERROR_BAD_DEVICE
    const QString current = MapPath(drive + '\\');
    // Canonical paths are compared, so a link and its target are the same folder; connecting a
    // drive again to the folder it already has succeeds.
    if (current != UnmappedForm(drive) && QFileInfo(current).canonicalFilePath() != QFileInfo(local).canonicalFilePath())
        return 85; // ERROR_ALREADY_ASSIGNED
    if (current == UnmappedForm(drive)) PathMap::instance().add(drive, local);
    // Also recorded when the mapping stood before, since NetShareDisconnect accepts only drives
    // found in this table.
    g_drives.insert(drive, local);
    return 0;
}

int NetShareDisconnect(const QString& Drive)
{
    QMutexLocker l(&g_shareLock);
    const QString drive = Drive.toUpper();
    if (IsDriveName(drive.left(2)) && (drive.size() == 2 || drive.mid(2) == QStringLiteral("\\"))) {
        // Removed before the rebuild below, which adds back every drive still in the table.
        if (!g_drives.remove(drive.left(2))) return 2250; // ERROR_NOT_CONNECTED
        // The path map has no removal: rebuild it from its file and the remaining drives.
        PathMap::instance().reload();
        for (auto it = g_drives.cbegin(); it != g_drives.cend(); ++it) PathMap::instance().add(it.key(), it.value());
        return 0;
    }
    // Anything else is taken as a remote path, and is found only if it was connected without a
    // drive.
    return g_connected.remove(NormalRemote(Drive)) ? 0 : 2250;
}

bool RefreshMappedDrive(QChar cDrvLetter)
{
    try {
        const QString drive = QString(cDrvLetter.toUpper()) + ':';
        if (!IsDriveName(drive)) return false;
        const QString local = MapPath(drive + '\\');
        if (local == UnmappedForm(drive)) return false; // no connection has that name
        // The mapped folder is a mounted share or a local folder; nothing here can mount it
        // again, so the check only looks (an absent folder shows up at the caller's access).
        (void)QFileInfo(local).exists();
        // True means that the drive has a mapping, not that its folder can be reached.
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("RefreshMappedDrive"), e);
        return false;
    }
}

bool Ping(const QString& ServerName)
{
    try {
        if (ServerName.trimmed().isEmpty()) return false;
        QHostAddress address(ServerName);
        // A literal address needs no lookup. A name is resolved while the caller waits, and only
        // the first address found is tried.
        if (address.isNull()) {
            const QHostInfo info = QHostInfo::fromName(ServerName);
            if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) return false;
            address = info.addresses().first();
        }
        const int icmp = IcmpEcho(address, 2000);
        // Where an ICMP socket could be opened its answer is final: a silent host gives false
        // without a TCP attempt, which is left for the -1 case.
        if (icmp >= 0) return icmp == 1;
        return TcpProbe(address, 2000);
    } catch (...) {
        return false;
    }
}
