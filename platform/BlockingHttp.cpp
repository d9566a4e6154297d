#include "platform/BlockingHttp.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kHttpCrLf = QStringLiteral("\r\n");
constexpr int kMaxHeaderBytes = 64 * 1024;

struct tParsedUrl
{
    bool ok = false;
    QString host;
    quint16 port = 80;
    QByteArray target;
};

bool AllowedInTarget(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
    case '?':
    case '%':
        return true;
    default:
        return false;
    }
}

tParsedUrl ParseUrl(const QString& url)
{
    tParsedUrl r;
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) return r;
    const QString rest = url.mid(7);
    int end = rest.size();
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c == '/' || c == '?' || c == '#') {
            end = i;
            break;
        }
    }
    QString authority = rest.left(end);
    QString target = rest.mid(end);
    const int hash = target.indexOf(QLatin1Char('#'));
    if (hash >= 0) target.truncate(hash);
    if (target.isEmpty() || target.at(0) != '/') target.prepend(QLatin1Char('/'));
    if (authority.contains(QLatin1Char('@'))) return r; // no user information in our URLs
    QString portText;
    if (authority.startsWith(QLatin1Char('['))) {
        const int close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) return r;
        r.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':'))) return r;
            portText = after.mid(1);
        }
    } else {
        const int colon = authority.lastIndexOf(QLatin1Char(':'));
        r.host = colon >= 0 ? authority.left(colon) : authority;
        if (colon >= 0) portText = authority.mid(colon + 1);
    }
    if (r.host.isEmpty()) return r;
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535) return r;
        r.port = quint16(port);
    }
    const QByteArray raw = target.toUtf8();
    for (const char ch : raw) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (AllowedInTarget(c))
            r.target += char(c);
        else
            r.target += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    r.ok = true;
    return r;
}

std::exception_ptr HostNotFound()
{
    return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 11001") + kHttpCrLf + QStringLiteral("Host not found.")));
}

// The addresses of host, looked up within timeoutMs. The lookup runs on a thread of its own
// so that a resolver that does not answer costs at most the time-out; a lookup left behind
// keeps only its own state alive.
bool LookupHost(const QString& host, int timeoutMs, QList<QHostAddress>& out, std::exception_ptr& fault)
{
    QHostAddress literal;
    if (literal.setAddress(host)) {
        out = {literal};
        return true;
    }
    struct State
    {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        QList<QHostAddress> addresses;
    };
    auto state = std::make_shared<State>();
    std::thread([state, host] {
        const QHostInfo info = QHostInfo::fromName(host);
        std::lock_guard<std::mutex> l(state->m);
        if (info.error() == QHostInfo::NoError) state->addresses = info.addresses();
        state->done = true;
        state->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> l(state->m);
    if (!state->cv.wait_for(l, std::chrono::milliseconds(std::max(timeoutMs, 1)), [&] { return state->done; })) {
        fault = std::make_exception_ptr(EIdConnectTimeout(QStringLiteral("Connect timed out.")));
        return false;
    }
    if (state->addresses.isEmpty()) {
        fault = HostNotFound();
        return false;
    }
    out = state->addresses;
    return true;
}

std::exception_ptr SocketFault(const QTcpSocket& sock)
{
    switch (sock.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 10061") + kHttpCrLf + QStringLiteral("Connection refused.")));
    case QAbstractSocket::HostNotFoundError:
        return HostNotFound();
    case QAbstractSocket::RemoteHostClosedError:
        return std::make_exception_ptr(EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully.")));
    default:
        return std::make_exception_ptr(EIdSocketError(sock.errorString()));
    }
}

// Reads the answer from a connected socket into a buffer, piece by piece.
class tReader
{
public:
    tReader(QTcpSocket& sock, int readTimeoutMs) : sock_(sock), timeout_(readTimeoutMs) {}

    enum tFill {
        Filled,
        Closed,
        TimedOut,
        Failed
    };

    // Waits for more bytes (at most the read time-out of silence) and appends them to buf.
    tFill Fill()
    {
        if (sock_.bytesAvailable() > 0) {
            buf += sock_.readAll();
            return Filled;
        }
        if (sock_.state() != QAbstractSocket::ConnectedState) return Closed;
        if (sock_.waitForReadyRead(timeout_)) {
            buf += sock_.readAll();
            return Filled;
        }
        if (sock_.bytesAvailable() > 0) {
            buf += sock_.readAll();
            return Filled;
        }
        if (sock_.error() == QAbstractSocket::SocketTimeoutError) return TimedOut;
        if (sock_.error() == QAbstractSocket::RemoteHostClosedError || sock_.state() != QAbstractSocket::ConnectedState)
            return Closed;
        return Failed;
    }

    QByteArray buf;
    QTcpSocket& sock_;

private:
    int timeout_;
};

std::exception_ptr FillFault(tReader::tFill f, const QTcpSocket& sock)
{
    switch (f) {
    case tReader::TimedOut:
        return std::make_exception_ptr(EIdReadTimeout(QStringLiteral("Read timed out.")));
    case tReader::Closed:
        return std::make_exception_ptr(EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully.")));
    default:
        return SocketFault(sock);
    }
}

std::exception_ptr TooLarge()
{
    return std::make_exception_ptr(EIdException(QStringLiteral("Response too large")));
}

struct tHead
{
    int status = 0;
    QByteArray reason;
    QByteArray contentType;
    bool chunked = false;
    qint64 length = -1; // -1: not given
};

// Parses one header block (without its closing empty line); false when it is no HTTP answer.
bool ParseHead(const QByteArray& block, tHead& h)
{
    const QList<QByteArray> lines = block.split('\n');
    if (lines.isEmpty()) return false;
    const QByteArray statusLine = lines.first().trimmed();
    if (!statusLine.startsWith("HTTP/")) return false;
    const int sp1 = statusLine.indexOf(' ');
    if (sp1 < 0) return false;
    const int sp2 = statusLine.indexOf(' ', sp1 + 1);
    const QByteArray code = statusLine.mid(sp1 + 1, sp2 < 0 ? -1 : sp2 - sp1 - 1);
    bool ok = false;
    h.status = code.toInt(&ok);
    if (!ok || code.size() != 3 || h.status < 100) return false;
    h.reason = sp2 < 0 ? QByteArray() : statusLine.mid(sp2 + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            if (value.toLower().contains("chunked")) h.chunked = true;
        } else if (name == "content-length") {
            bool lok = false;
            const qint64 n = value.toLongLong(&lok);
            if (!lok || n < 0) return false;
            h.length = n;
        } else if (name == "content-type") {
            h.contentType = value;
        }
    }
    return true;
}

// The index just past the empty line that ends the header block in buf, or -1; blockEnd is
// where the block's last line ends.
int HeadEnd(const QByteArray& buf, int& blockEnd)
{
    for (int i = 0; i + 1 < buf.size(); ++i) {
        if (buf.at(i) != '\n') continue;
        if (buf.at(i + 1) == '\n') {
            blockEnd = i;
            return i + 2;
        }
        if (buf.at(i + 1) == '\r' && i + 2 < buf.size() && buf.at(i + 2) == '\n') {
            blockEnd = i;
            return i + 3;
        }
    }
    return -1;
}

} // namespace

QByteArray HttpRequestTarget(const QString& Url)
{
    const tParsedUrl u = ParseUrl(Url);
    return u.ok ? u.target : QByteArray();
}

tHttpGetResult BlockingHttpGet(const QString& Url, int ConnectTimeoutMs, int ReadTimeoutMs, qint64 MaxBodyBytes)
{
    tHttpGetResult result;
    const tParsedUrl url = ParseUrl(Url);
    if (!url.ok) {
        result.Fault = std::make_exception_ptr(EIdException(QStringLiteral("Unknown Protocol")));
        return result;
    }
    ConnectTimeoutMs = std::max(ConnectTimeoutMs, 1);
    ReadTimeoutMs = std::max(ReadTimeoutMs, 1);

    QElapsedTimer clock;
    clock.start();
    QList<QHostAddress> addresses;
    if (!LookupHost(url.host, ConnectTimeoutMs, addresses, result.Fault)) return result;

    QTcpSocket sock;
    bool connected = false;
    for (const QHostAddress& a : addresses) {
        const qint64 left = ConnectTimeoutMs - clock.elapsed();
        if (left <= 0) break;
        sock.abort();
        sock.connectToHost(a, url.port);
        if (sock.waitForConnected(int(left))) {
            connected = true;
            break;
        }
        result.Fault = sock.error() == QAbstractSocket::SocketTimeoutError
            ? std::make_exception_ptr(EIdConnectTimeout(QStringLiteral("Connect timed out.")))
            : SocketFault(sock);
    }
    if (!connected) {
        if (!result.Fault) result.Fault = std::make_exception_ptr(EIdConnectTimeout(QStringLiteral("Connect timed out.")));
        return result;
    }
    result.Fault = nullptr;

    QByteArray hostHeader = url.host.contains(QLatin1Char(':')) ? "[" + url.host.toUtf8() + "]" : QUrl::toAce(url.host);
    if (hostHeader.isEmpty()) hostHeader = url.host.toUtf8();
    if (url.port != 80) hostHeader += ':' + QByteArray::number(url.port);
    const QByteArray request = "GET " + url.target + " HTTP/1.1\r\nHost: " + hostHeader +
        "\r\nAccept: */*\r\nUser-Agent: TanagerWorks/1.0\r\nConnection: close\r\n\r\n";
    sock.write(request);
    while (sock.bytesToWrite() > 0) {
        if (!sock.waitForBytesWritten(ReadTimeoutMs)) {
            result.Fault = sock.error() == QAbstractSocket::SocketTimeoutError
                ? std::make_exception_ptr(EIdReadTimeout(QStringLiteral("Read timed out.")))
                : SocketFault(sock);
            return result;
        }
    }

    tReader r(sock, ReadTimeoutMs);
    tHead head;
    int pos = 0;
    // The header block; informational answers (1xx) are passed over.
    for (;;) {
        int blockEnd = 0;
        const int end = HeadEnd(r.buf, blockEnd);
        if (end < 0) {
            if (r.buf.size() > kMaxHeaderBytes) {
                result.Fault = TooLarge();
                return result;
            }
            const tReader::tFill f = r.Fill();
            if (f != tReader::Filled) {
                result.Fault = (f == tReader::Closed && !r.buf.isEmpty() && !r.buf.startsWith("HTTP/"))
                    ? std::make_exception_ptr(EIdException(QStringLiteral("Invalid HTTP response")))
                    : FillFault(f, sock);
                return result;
            }
            continue;
        }
        head = tHead();
        if (!ParseHead(r.buf.left(blockEnd), head)) {
            result.Fault = std::make_exception_ptr(EIdException(QStringLiteral("Invalid HTTP response")));
            return result;
        }
        r.buf.remove(0, end);
        if (head.status >= 100 && head.status < 200 && head.status != 101) continue;
        break;
    }
    if (head.length > MaxBodyBytes) {
        result.Fault = TooLarge();
        return result;
    }

    QByteArray body;
    const bool noBody = head.status == 204 || head.status == 304;
    if (noBody) {
        // nothing follows the header block
    } else if (head.chunked) {
        for (;;) {
            // Chunk size line.
            int nl;
            while ((nl = r.buf.indexOf('\n', pos)) < 0) {
                if (r.buf.size() - pos > kMaxHeaderBytes) {
                    result.Fault = TooLarge();
                    return result;
                }
                const tReader::tFill f = r.Fill();
                if (f != tReader::Filled) {
                    result.Fault = FillFault(f, sock);
                    return result;
                }
            }
            QByteArray sizeText = r.buf.mid(pos, nl - pos).trimmed();
            const int semi = sizeText.indexOf(';');
            if (semi >= 0) sizeText.truncate(semi);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                result.Fault = std::make_exception_ptr(EIdException(QStringLiteral("Invalid HTTP response")));
                return result;
            }
            pos = nl + 1;
            if (size == 0) {
                // Trailer lines up to an empty line; a server that closes instead is taken as done.
                for (;;) {
                    while ((nl = r.buf.indexOf('\n', pos)) < 0) {
                        const tReader::tFill f = r.Fill();
                        if (f == tReader::Closed) break;
                        if (f != tReader::Filled) {
                            result.Fault = FillFault(f, sock);
                            return result;
                        }
                    }
                    if (nl < 0) break;
                    const bool empty = r.buf.mid(pos, nl - pos).trimmed().isEmpty();
                    pos = nl + 1;
                    if (empty) break;
                }
                break;
            }
            if (body.size() + size > MaxBodyBytes) {
                result.Fault = TooLarge();
                return result;
            }
            while (r.buf.size() - pos < size + 2) {
                const tReader::tFill f = r.Fill();
                if (f != tReader::Filled) {
                    // A last chunk without its CR LF before the close still counts.
                    if (f == tReader::Closed && r.buf.size() - pos >= size) break;
                    result.Fault = FillFault(f, sock);
                    return result;
                }
            }
            body += r.buf.mid(pos, size);
            pos += int(size);
            if (pos < r.buf.size() && r.buf.at(pos) == '\r') ++pos;
            if (pos < r.buf.size() && r.buf.at(pos) == '\n') ++pos;
            r.buf.remove(0, pos);
            pos = 0;
        }
    } else if (head.length >= 0) {
        while (r.buf.size() < head.length) {
            const tReader::tFill f = r.Fill();
            if (f != tReader::Filled) {
                result.Fault = FillFault(f, sock);
                return result;
            }
        }
        body = r.buf.left(head.length);
    } else {
        // The body ends when the server closes the connection.
        for (;;) {
            if (r.buf.size() > MaxBodyBytes) {
                result.Fault = TooLarge();
                return result;
            }
            const tReader::tFill f = r.Fill();
            if (f == tReader::Closed) break;
            if (f != tReader::Filled) {
                result.Fault = FillFault(f, sock);
                return result;
            }
        }
        body = r.buf;
    }
    sock.abort();
    result.Status = head.status;
    result.Reason = head.reason;
    result.ContentType = head.contentType;
    result.Body = body;
    return result;
}
