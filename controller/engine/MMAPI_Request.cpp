#include "controller/engine/MMAPI_Request.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/BlockingHttp.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_XMLGetters.h"

#include <QDomDocument>

#include <QRegularExpression>
#include <QUrl>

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

tMMAPIReply MMAPIGet(const QString& Url, bool Quick)
{
    tMMAPIReply r;
    const int connectMs = Quick ? int(TGXME.QuickTimeoutMs) : int(TGXME.APIConnTimeout) * 1000;
    const int readMs = Quick ? int(TGXME.QuickTimeoutMs) : int(TGXME.APIReadTimeout) * 1000;
    const tHttpGetResult http = BlockingHttpGet(Url, connectMs, readMs);
    if (http.Fault) {
        // No answer at all (refused, timed out, cut off): the run must fetch this again.
        ++TGXME.NoAnswerCount;
        r.Error = QStringLiteral("[ERROR] ") + ClassAndMessage(http.Fault);
        return r;
    }
    if (http.Status != 200) {
        // Another success status carries its body as the reply; the request still failed.
        if (http.Status >= 200 && http.Status < 300) r.Reply = BodyText(http.Body);
        r.Error = QLatin1Char('[') + QString::number(http.Status) + QStringLiteral("] EIdHTTPProtocolException:  ") +
            BodyText(http.Body);
        return r;
    }
    r.Ok = true;
    r.Bytes = http.Body;
    r.Reply = BodyText(http.Body);
    return r;
}

tMMAPIReply MMAPIRequest(TLogWindow& Memo, const QString& Url, bool Quick)
{
    tMMAPIReply r = MMAPIGet(Url, Quick);
    if (!r.Error.isEmpty()) {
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
    Memo.Add(QStringLiteral("       ") + MaskMMAPISecrets(Url));
    Pump();
}

bool LoadMMAPIReply(const QString& Reply, QDomDocument& Doc) { return LoadXMLDocument(Reply.toUtf8(), Doc); }

QString MMAPIReplyStatus(const QDomDocument& Doc) { return Doc.documentElement().attribute(QStringLiteral("status")).toLower(); }
