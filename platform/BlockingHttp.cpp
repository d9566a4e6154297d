/*
 * Fetches a plain http URL through libcurl and blocks until the answer is complete, has failed or
 * is given up; the failures it detects come back as exception objects in the result's Fault. The
 * URL is parsed and rebuilt first, then the request runs on the thread's curl handles in a loop
 * that lets curl work, looks for the end and checks the time limits and the caller's Waiting
 * function. The callbacks fill one transfer record, which the loop reads for silence and the error
 * mapping for the kind of fault. The handles stay with the thread so that a later request can
 * reuse a connection, and a request made from inside a waiting one gets its own.
 */
#include "platform/BlockingHttp.h"

#include "platform/CurlLibrary.h"
#include "platform/Exceptions.h"

#include <QElapsedTimer>
#include <QUrl>

#include <cerrno>

// Names of their own: the platform sources are compiled in unity batches.
namespace BlockingHttpDetail {

const QString kHttpCrLf = QStringLiteral("\r\n");
// Bounds all header lines of a request together, those of informational answers included, as the
// counter is not reset between blocks.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;

// ok turns true only at the end of ParseUrl, so the other fields may be half filled when it is
// false and must not be used then.
struct tParsedUrl
{
    bool ok = false;
    QString host;
    quint16 port = 80;
    QByteArray target;
};

// '%' passes unchanged, so a target that is already encoded keeps "%20" and does not become
// "%2520". Spaces, control characters and bytes above 127 reach the default and are encoded by the
// caller.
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
        // The host part ends at whichever of the three comes first, since a query or fragment may
        // follow it without a path.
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
    // The colons of an IPv6 address are not port separators, hence the brackets: "[::1]:8080"
    // gives the host "::1" and, after the bracket, ":8080". Anything else behind the bracket is
    // refused.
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
    // A colon with nothing after it, as in "host:", keeps port 80.
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535) return r;
        r.port = quint16(port);
    }
    // Encoding works on UTF-8 bytes, so "é" becomes "%C3%A9".
    const QByteArray raw = target.toUtf8();
    for (const char ch : raw) {
        // Without the cast a byte above 127 could be negative and would give a wrong hexadecimal
        // number.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (AllowedInTarget(c))
            r.target += char(c);
        else
            r.target += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    r.ok = true;
    return r;
}

// Builds the exception without throwing it, as do the three functions below; BlockingHttpGet
// stores it in the result.
std::exception_ptr HostNotFound()
{
    return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 11001") + kHttpCrLf + QStringLiteral("Host not found.")));
}

std::exception_ptr TooLarge() { return std::make_exception_ptr(EIdException(QStringLiteral("Response too large"))); }

std::exception_ptr ReadTimedOut() { return std::make_exception_ptr(EIdReadTimeout(QStringLiteral("Read timed out."))); }

std::exception_ptr ClosedGracefully()
{
    return std::make_exception_ptr(EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully.")));
}

// What one request has received so far, filled by libcurl's callbacks.
struct tTransfer
{
    qint64 maxBody = 0;
    QByteArray body;
    qint64 headerBytes = 0;
    QByteArray reason;
    QByteArray contentType;
    // Remembers why a callback stopped the transfer, since curl itself only reports that writing
    // failed.
    bool tooLarge = false;
    bool connected = false; // the request is on its way over a connection
    QElapsedTimer lastData; // restarted with every piece of the answer
};

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<tTransfer*>(user);
    const qint64 len = qint64(size * count);
    t->lastData.restart();
    // Checked before appending, so the body does not grow beyond the limit: with a limit of 100
    // and 90 bytes held, a piece of 10 is taken and one of 11 ends the transfer.
    if (t->body.size() + len > t->maxBody) {
        t->tooLarge = true;
        return 0; // a short count ends the transfer
    }
    t->body.append(data, len);
    return size_t(len);
}

// libcurl passes one complete header line at a time, so a line needs no joining across calls.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<tTransfer*>(user);
    const qint64 len = qint64(size * count);
    t->lastData.restart();
    t->headerBytes += len;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->tooLarge = true;
        return 0;
    }
    const QByteArray line = QByteArray(data, len).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new header block (an informational answer comes before the final one).
        const int sp1 = line.indexOf(' ');
        const int sp2 = sp1 < 0 ? -1 : line.indexOf(' ', sp1 + 1);
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, and the reason is the text from
        // 13. Without a second space it is empty.
        t->reason = sp2 < 0 ? QByteArray() : line.mid(sp2 + 1);
        // A content type from an earlier block must not be taken for that of the final answer.
        t->contentType.clear();
    } else if (line.size() > 13 && line.left(13).toLower() == "content-type:") {
        // 13 is the length of "content-type:"; a header without a value does not get here. If the
        // header is repeated, the last one counts.
        t->contentType = line.mid(13).trimmed();
    }
    return size_t(len);
}

// Called by curl once a connection is made or reused, just before the request is sent. The silence
// clock restarts here, so time spent connecting does not count against the read time-out.
int OnRequestReady(void* user, char*, char*, int, int)
{
    auto* t = static_cast<tTransfer*>(user);
    t->connected = true;
    t->lastData.restart();
    return CURL_PREREQFUNC_OK;
}

// The handles of one thread: the multi handle keeps the open connections (and the name
// look-ups) from one request to the next; the easy handle is set up afresh for each request.
struct tConnections
{
    const tCurlLibrary* curl = nullptr; // the library the handles are of
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // True while a request on these handles runs, so that a nested request or CloseHttpConnections
    // leaves them alone.
    bool busy = false;

    ~tConnections() { Close(); }
    // Can be called repeatedly: the pointers are cleared, and curl is not touched when there are
    // no handles, which also covers a thread that never made a request.
    void Close()
    {
        if (easy) curl->easy_cleanup(easy);
        if (multi) curl->multi_cleanup(multi);
        easy = nullptr;
        multi = nullptr;
    }
    // Makes what is missing and reuses the rest. If one handle cannot be made, the other stays for
    // the next attempt.
    bool Ready(const tCurlLibrary* library)
    {
        curl = library;
        if (!multi) {
            multi = curl->multi_init();
            // Keeps at most four connections open between requests.
            if (multi) curl->multi_setopt(multi, CURLMOPT_MAXCONNECTS, 4L);
        }
        if (!easy)
            easy = curl->easy_init();
        else
            curl->easy_reset(easy);
        return multi && easy;
    }
};

thread_local tConnections t_connections;

std::exception_ptr CurlFaultOf(const tCurlLibrary& curl, CURLcode code, CURL* easy, const tTransfer& t, const char* errorText)
{
    // Comes before the codes because a transfer stopped by a callback would otherwise fall to the
    // default as a write error. The curl code covers a size that curl itself found too large.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return TooLarge();
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return HostNotFound();
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        // curl has one code for failed connections; the system's error number separates an
        // unreachable host or network from the rest, which are reported as refused.
        curl.easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        if (osError == EHOSTUNREACH || osError == ENETUNREACH)
            return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 10065") + kHttpCrLf + QStringLiteral("No route to host.")));
        return std::make_exception_ptr(EIdSocketError(QStringLiteral("Socket Error # 10061") + kHttpCrLf + QStringLiteral("Connection refused.")));
    }
    case CURLE_OPERATION_TIMEDOUT:
        // Before the connection: the connect time-out; after it: the low-speed bound.
        if (!t.connected) return std::make_exception_ptr(EIdConnectTimeout(QStringLiteral("Connect timed out.")));
        return ReadTimedOut();
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // an answer without a status line (HTTP/0.9)
        return std::make_exception_ptr(EIdException(QStringLiteral("Invalid HTTP response")));
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return ClosedGracefully();
    default:
        // The error buffer can be empty, and then curl's general text for the code is used.
        return std::make_exception_ptr(EIdSocketError(QString::fromUtf8(errorText && *errorText ? errorText : curl.easy_strerror(code))));
    }
}

} // namespace BlockingHttpDetail

// An empty result means the URL was refused; an accepted one has at least "/".
QByteArray HttpRequestTarget(const QString& Url)
{
    const BlockingHttpDetail::tParsedUrl u = BlockingHttpDetail::ParseUrl(Url);
    return u.ok ? u.target : QByteArray();
}

// Affects the connections of the calling thread alone, as the handles are thread-local.
void CloseHttpConnections()
{
    // A request of this thread that is waiting keeps its handles until it ends.
    if (!BlockingHttpDetail::t_connections.busy) BlockingHttpDetail::t_connections.Close();
}

tHttpGetResult BlockingHttpGet(const QString& Url, int ConnectTimeoutMs, int ReadTimeoutMs, qint64 MaxBodyBytes)
{
    // Options not set here keep the defaults of tHttpGetOptions.
    tHttpGetOptions o;
    o.ConnectTimeoutMs = ConnectTimeoutMs;
    o.ReadTimeoutMs = ReadTimeoutMs;
    o.MaxBodyBytes = MaxBodyBytes;
    return BlockingHttpGet(Url, o);
}

tHttpGetResult BlockingHttpGet(const QString& Url, const tHttpGetOptions& Options)
{
    using namespace BlockingHttpDetail;
    tHttpGetResult result;
    const tParsedUrl url = ParseUrl(Url);
    if (!url.ok) {
        result.Fault = std::make_exception_ptr(EIdException(QStringLiteral("Unknown Protocol")));
        return result;
    }
    QString why;
    const tCurlLibrary* library = CurlLibrary(why);
    if (!library) {
        result.Fault = std::make_exception_ptr(EIdException(why));
        return result;
    }
    const tCurlLibrary& curl = *library;
    tConnections own; // for a request made while another one of this thread is waiting
    // The Waiting function may itself make a request while the thread's handles are in use. That
    // request works on own, whose connections close on return.
    tConnections& c = t_connections.busy ? own : t_connections;
    if (!c.Ready(library)) {
        result.Fault = std::make_exception_ptr(EOutOfMemory(QStringLiteral("Out of memory")));
        return result;
    }
    struct tBusy
    {
        explicit tBusy(tConnections& c) : c_(c) { c_.busy = true; }
        // Runs on each way out of the function, so an early return cannot leave the handles marked
        // as busy.
        ~tBusy() { c_.busy = false; }
        tConnections& c_;
    } busy(c);

    // curl reads a connect time-out of 0 as its own long default, so the least value is 1 ms. For
    // the total time 0 is allowed and means no limit.
    const int connectMs = std::max(Options.ConnectTimeoutMs, 1);
    const int readMs = std::max(Options.ReadTimeoutMs, 1);
    const int totalMs = std::max(Options.TotalTimeoutMs, 0);

    // An IPv6 address gets back the brackets that ParseUrl removed; a name is put in its ASCII
    // form. toAce returns nothing for a name it rejects, and the next line then uses the name as
    // given.
    QByteArray host = url.host.contains(QLatin1Char(':')) ? "[" + url.host.toUtf8() + "]" : QUrl::toAce(url.host);
    if (host.isEmpty()) host = url.host.toUtf8();
    const QByteArray address = "http://" + host + ':' + QByteArray::number(url.port) + url.target;

    tTransfer t;
    t.maxBody = std::max<qint64>(Options.MaxBodyBytes, 0);
    char errorText[CURL_ERROR_SIZE] = {0};
    CURL* e = c.easy;
    curl.easy_setopt(e, CURLOPT_URL, address.constData());
    // Stops curl from resolving "/../" and "/./", so the target sent is the one HttpRequestTarget
    // returns for the same URL.
    curl.easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl.easy_setopt(e, CURLOPT_PROXY, "");
    // Keeps curl from using signals for time-outs, which do not go well with several threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A redirect is handed to the caller as an ordinary answer with its status.
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl.easy_setopt(e, CURLOPT_USERAGENT, "TanagerWorks/1.0");
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    // Lets curl refuse a body whose announced length is over the limit. A limit of 0 turns this
    // check off in curl, and OnBody then stops at the first byte.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBody));
    if (Options.LowSpeedBytesPerSec > 0 && Options.LowSpeedTimeMs > 0) {
        curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, long(Options.LowSpeedBytesPerSec));
        // curl takes whole seconds, so the time is rounded up: 1500 ms becomes 2, and 1 ms becomes
        // 1 rather than 0.
        curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long((Options.LowSpeedTimeMs + 999) / 1000));
    }
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnRequestReady);
    curl.easy_setopt(e, CURLOPT_PREREQDATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);

    // Why the loop ended; code holds curl's verdict only for Finished.
    enum tStop {
        Finished,
        Cancelled,
        Silent,
        Overtime
    } stop = Finished;
    CURLcode code = CURLE_OK;
    QElapsedTimer clock;
    clock.start();
    t.lastData.start();
    curl.multi_add_handle(c.multi, e);
    for (;;) {
        int running = 0;
        curl.multi_perform(c.multi, &running);
        bool done = false;
        int queued = 0;
        // The end is looked for before the limits, so an answer completed in the same round as a
        // deadline still counts.
        while (CURLMsg* m = curl.multi_info_read(c.multi, &queued)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == e) {
                code = m->data.result;
                done = true;
            }
        }
        if (done) break;
        if (totalMs > 0 && clock.elapsed() >= totalMs) {
            stop = Overtime;
            break;
        }
        // Applies once the request is on its way; before that curl's connect time-out is in force.
        if (t.connected && t.lastData.elapsed() >= readMs) {
            stop = Silent;
            break;
        }
        if (Options.Waiting && !Options.Waiting()) {
            stop = Cancelled;
            break;
        }
        // The longest sleep before the limits and Waiting are checked again, shorter when there is
        // a Waiting function to ask. With a read time-out of 5000 ms and 4990 ms of silence it
        // shrinks to 10 ms. Network activity ends the sleep earlier.
        qint64 wait = Options.Waiting ? 20 : 200;
        if (totalMs > 0) wait = std::min<qint64>(wait, totalMs - clock.elapsed());
        if (t.connected) wait = std::min<qint64>(wait, readMs - t.lastData.elapsed());
        // Time goes on between the checks and here, so the rest may be 0 or negative; at least 1
        // ms keeps the call valid and the loop from spinning.
        curl.multi_poll(c.multi, nullptr, 0, int(std::max<qint64>(wait, 1)), nullptr);
    }
    // A transfer left unfinished takes its connection with it.
    curl.multi_remove_handle(c.multi, e);
    // The easy handle may outlive this function, but the buffer is on its stack, so curl must
    // forget the address.
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);

    switch (stop) {
    case Cancelled:
        result.Fault = std::make_exception_ptr(EAbort(QStringLiteral("Operation aborted")));
        return result;
    case Silent:
        result.Fault = ReadTimedOut();
        return result;
    case Overtime:
        result.Fault = std::make_exception_ptr(
            EIdReadTimeout(QStringLiteral("Read timed out: no complete answer within %1 ms.").arg(totalMs)));
        return result;
    case Finished:
        break;
    }
    if (code != CURLE_OK) {
        result.Fault = CurlFaultOf(curl, code, e, t, errorText);
        return result;
    }
    // An HTTP error status is not a fault: a 404 arrives here and is returned with its reason and
    // body.
    long status = 0;
    curl.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    long connects = 0;
    curl.easy_getinfo(e, CURLINFO_NUM_CONNECTS, &connects);
    result.Status = int(status);
    result.Reason = t.reason;
    result.ContentType = t.contentType;
    result.Body = std::move(t.body);
    // No new connection was opened for this transfer, so it ran over one kept from an earlier
    // request.
    result.Reused = connects == 0;
    return result;
}
