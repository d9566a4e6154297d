#include "controller/engine/MMAPI_Request.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/engine/TGXME_WindowWork.h"
#include "platform/BlockingHttp.h"
#include "platform/Exceptions.h"
#include "platform/GlobalsReset.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_XMLLoad.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <atomic>

namespace {

constexpr quint16 kMMAPIPort = 51415;

QString ClassAndMessage(const std::exception_ptr& fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(":  ") + e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("Exception:  ") + QString::fromUtf8(e.what());
    }
}

bool IsFaultOf(const std::exception_ptr& fault, const QString& className)
{
    try {
        std::rethrow_exception(fault);
    } catch (const Exception& e) {
        return e.ClassName() == className;
    } catch (...) {
        return false;
    }
}

QString CommandOf(const QString& url)
{
    static const QRegularExpression command(QStringLiteral("[?&]command=([^&#]*)"), QRegularExpression::CaseInsensitiveOption);
    return command.match(url).captured(1);
}

// The one pass over a reply read as XML, as it streams by: its XML nodes (elements,
// attributes, texts, comments, ...) counted up to Limit + 1, and why the reply cannot be read
// ("" when it can). A list must read to its end as the list reader reads it (well formed, no
// DOCTYPE, no nesting past kMaxXMLDepth); any reply is refused with an element of more
// attributes than kMaxXMLAttributes, before a reader sees it.
QString CheckReplyXML(const QByteArray& body, const tMMAPIReplyLimits& limits, qint64& nodes)
{
    nodes = 0;
    QString refusal;
    if (XMLHasCrowdedElement(body, kMaxXMLAttributes, &refusal)) return refusal;
    QXmlStreamReader r(body);
    r.setNamespaceProcessing(false);
    int depth = 0;
    while (!r.atEnd() && nodes <= limits.MaxNodes) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            nodes += 1 + r.attributes().size();
            if (++depth > kMaxXMLDepth && limits.List) return XMLDepthRefusal(kMaxXMLDepth, r);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!r.isWhitespace()) ++nodes;
            break;
        case QXmlStreamReader::DTD:
            if (limits.List) return QStringLiteral("A list with a DOCTYPE is not read");
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            ++nodes;
            break;
        default:
            break;
        }
    }
    if (limits.List && nodes <= limits.MaxNodes && r.hasError())
        return XMLFormFault(r.errorString(), r);
    return QString();
}

std::atomic<bool> g_requestsStopped{false};

void ResetRequestsStopped() { g_requestsStopped = false; }
const tGlobalsResetRegistrar RequestsStoppedRegistrar{ResetRequestsStopped};

QString MiB(qint64 bytes) { return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB"); }

QString BodyText(const QByteArray& body)
{
    QByteArray b = body;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    return QString::fromUtf8(b);
}

} // namespace

quint16 MMAPIPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("TGX_MM_API_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : kMMAPIPort;
}

QString MMAPIBaseURL()
{
    return QStringLiteral("http://") + TGXME.PCNameIP + QLatin1Char(':') + QString::number(MMAPIPort()) +
        QStringLiteral("/?command=");
}

QString MMAPIValue(const QString& Value) { return QString::fromLatin1(QUrl::toPercentEncoding(Value)); }

QString MMAPIAuthParams()
{
    if (!TGXME.APIKey.isEmpty() && (!TGXME.Username.isEmpty() || !TGXME.Password.isEmpty())) {
        MessageDlg(QStringLiteral("[ERROR] Only use [API Key] OR [Username/Password], not both."), TMsgDlgType::mtError, mbOK);
        return QStringLiteral("Exit");
    }
    if (!TGXME.APIKey.isEmpty()) return QStringLiteral("&APIKey=") + MMAPIValue(TGXME.APIKey);
    if (!TGXME.Username.isEmpty() && !TGXME.Password.isEmpty())
        return QStringLiteral("&Username=") + MMAPIValue(TGXME.Username) + QStringLiteral("&Password=") +
            MMAPIValue(TGXME.Password);
    MessageDlg(QStringLiteral("[ERROR] Invalid \"API Authentication\" settings."), TMsgDlgType::mtError, mbOK);
    return QStringLiteral("Exit");
}

QString MaskMMAPISecrets(const QString& Text)
{
    static const QRegularExpression param(QStringLiteral("([&?](?:APIKey|Password)=)[^&#\\s]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = Text;
    out.replace(param, QStringLiteral("\\1*****"));
    // The secrets themselves, wherever a server echoed them; a secret of fewer than four
    // characters is left to the parameter rule (masking its every occurrence would garble text).
    for (const QString& secret : {TGXME.APIKey, TGXME.Password}) {
        if (secret.size() < 4) continue;
        out.replace(secret, QStringLiteral("*****"));
        const QString encoded = MMAPIValue(secret);
        if (encoded != secret) out.replace(encoded, QStringLiteral("*****"));
    }
    return out;
}

void StopMMAPIRequests() { g_requestsStopped = true; }

QString MMAPIStoppedLine() { return QStringLiteral("  STOPPED:  The request to the My Movies API was ended because the run was stopped"); }

tMMAPIReplyLimits MMAPIReplyLimits(const QString& Command)
{
    // A title or collection list of 100,000 titles is some 10-20 MiB of short elements with
    // their attributes (about 8 nodes a title); a picture is some MiB; one title's, series' or
    // episode's document, or a short answer, well under 1 MiB.
    static const QStringList lists = {QStringLiteral("GetTitleList"), QStringLiteral("GetCollection"),
        QStringLiteral("GetTVSeriesList"), QStringLiteral("GetTVEpisodeList")};
    constexpr qint64 kMiB = 1024 * 1024;
    if (Command.compare(QLatin1String("GetImage"), Qt::CaseInsensitive) == 0) return {32 * kMiB, 0};
    for (const QString& l : lists)
        if (Command.compare(l, Qt::CaseInsensitive) == 0) return {32 * kMiB, 1'500'000, true};
    return {4 * kMiB, 400'000};
}

QString MMAPIReplyForLog(const QString& Reply)
{
    if (Reply.size() <= kMMAPILoggedReplyChars) return Reply;
    return Reply.left(kMMAPILoggedReplyChars) + QStringLiteral(" [... %1 more characters]").arg(Reply.size() - kMMAPILoggedReplyChars);
}

tMMAPIReply MMAPIGet(const QString& Url, bool Quick)
{
    tMMAPIReply r;
    const QString command = CommandOf(Url);
    const tMMAPIReplyLimits limits = MMAPIReplyLimits(command);
    tHttpGetOptions o;
    o.ConnectTimeoutMs = Quick ? int(TGXME.QuickTimeoutMs) : int(TGXME.APIConnTimeout) * 1000;
    o.ReadTimeoutMs = Quick ? int(TGXME.QuickTimeoutMs) : int(TGXME.APIReadTimeout) * 1000;
    // The API may be silent for up to the read time-out while it builds a reply; the reply then
    // crosses the household network within seconds. A reply that still is not whole after
    // another read time-out is a server that drips.
    o.TotalTimeoutMs = o.ConnectTimeoutMs + 2 * o.ReadTimeoutMs;
    o.LowSpeedBytesPerSec = 256;
    o.LowSpeedTimeMs = std::max(o.ReadTimeoutMs, 30000);
    o.MaxBodyBytes = limits.MaxBytes;
    // On the window's thread the window goes on answering while the request waits, and a stop
    // of the run (the run button, the close of the program) ends the request.
    // A stop asked before the request began (left from an earlier run) does not end it.
    const bool uiThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    o.Waiting = [uiThread, stoppedBefore = bool(TGXME.AbortRequested)] {
        if (uiThread) Pump();
        if (g_requestsStopped.load()) return false;
        return stoppedBefore || !TGXME.AbortRequested;
    };
    const tHttpGetResult http = BlockingHttpGet(Url, o);
    if (http.Fault) {
        r.Error = QStringLiteral("[ERROR] ") + ClassAndMessage(http.Fault);
        const bool tooLarge = IsFaultOf(http.Fault, QStringLiteral("EIdException")) && r.Error.endsWith(QLatin1String("Response too large"));
        if (tooLarge)
            r.Error += QStringLiteral(" (") + (command.isEmpty() ? QStringLiteral("a reply") : command) +
                QStringLiteral(" replies are held to ") + MiB(limits.MaxBytes) + QLatin1Char(')');
        r.Aborted = IsFaultOf(http.Fault, QStringLiteral("EAbort"));
        // No answer at all (refused, timed out, cut off): the run must fetch this again, and
        // front ends hear from now on that My Movies is down (until a request is answered
        // again). A reply over its limit comes the same way next time, so it holds nothing
        // back.
        if (!tooLarge && !r.Aborted) {
            ++TGXME.NoAnswerCount;
            TGXME.MMGSDown = true;
        }
        return r;
    }
    // An answer, whatever it says: My Movies is up.
    TGXME.MMGSDown = false;
    if (http.Status != 200) {
        // Another success status carries its body as the reply; the request still failed.
        if (http.Status >= 200 && http.Status < 300) r.Reply = BodyText(http.Body);
        r.Error = QLatin1Char('[') + QString::number(http.Status) + QStringLiteral("] EIdHTTPProtocolException:  ") +
            MMAPIReplyForLog(BodyText(http.Body));
        return r;
    }
    // A reply with more nodes than its command can need, or that its reader cannot read, is
    // refused before it is read: an error of this request, whose reply is read no further.
    qint64 nodes = 0;
    QString refusal;
    if (limits.MaxNodes > 0) RunBesideWindow(http.Body.size(), [&] { refusal = CheckReplyXML(http.Body, limits, nodes); });
    if (!refusal.isEmpty()) {
        r.Error = QStringLiteral("[ERROR] EXMLDocError:  The reply to ") + command + QStringLiteral(" cannot be read: ") + refusal;
        return r;
    }
    if (nodes > limits.MaxNodes) {
        r.Error = QStringLiteral("[ERROR] EXMLDocError:  The reply to ") + command + QStringLiteral(" holds more than ") +
            QString::number(limits.MaxNodes) + QStringLiteral(" XML nodes");
        return r;
    }
    r.Ok = true;
    r.Bytes = http.Body;
    // A picture is read as bytes only: no text copy of it.
    if (command.compare(QLatin1String("GetImage"), Qt::CaseInsensitive) != 0) r.Reply = BodyText(http.Body);
    return r;
}

tMMAPIReply MMAPIRequest(TLogWindow& Memo, const QString& Url, bool Quick)
{
    tMMAPIReply r = MMAPIGet(Url, Quick);
    if (r.Aborted) {
        // Stopped by the user: no error; the run log says so, the errors log counts nothing.
        ExportLogWrite(Memo, false, MMAPIStoppedLine(), true);
    } else if (!r.Error.isEmpty()) {
        r.Error = MaskMMAPISecrets(r.Error);
        ExportLogWrite(Memo, false, r.Error, true);
        ExportLogWrite(Memo, true, r.Error, false);
        CountEngineError(TGXME.SyncLogging);
    }
    return r;
}

void ShowMMAPICall(TLogWindow& Memo, const QString& Url)
{
    if (!TGXME.ShowMMAPICalls) return;
    // The window's own line comes after the files still being made (and their lines).
    FinishPendingPictures();
    Memo.Add(QStringLiteral("       ") + MaskMMAPISecrets(Url));
    Pump();
}
