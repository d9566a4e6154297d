#pragma once
// The export engine's access to the My Movies HTTP API: the base URL and authentication
// suffix of every request, one GET, and the request with its error logging and counting.
//
// Every request is TGXME.BaseURL + command + parameters + TGXME.Creds, one HTTP GET over a
// client of its own (platform/BlockingHttp.h) that blocks the calling thread. Values put into a
// request (ids, credentials, image types, filter values) go through MMAPIValue, so that an "&"
// or "#" in them can neither end a parameter nor add one. The API key and the password never
// reach a log in clear (MaskMMAPISecrets).
#include <QByteArray>
#include <QString>

class QDomDocument;
class TLogWindow;

// The API's port, unless the environment variable TGX_MM_API_PORT names another (tests).
quint16 MMAPIPort();
// "http://" + PCNameIP + ":" + port + "/?command=".
QString MMAPIBaseURL();
// The authentication suffix: "&APIKey=" + key, or "&Username=" + name + "&Password=" +
// password; "Exit" (after a message box) when both or neither are set.
QString MMAPIAuthParams();
// A value percent-encoded for a request (letters, digits and "-._~" stay as they are).
QString MMAPIValue(const QString& Value);
// The text with the values of the APIKey and Password parameters, and the API key and the
// password themselves (as set and as encoded, when at least four characters long), replaced
// by "*****".
QString MaskMMAPISecrets(const QString& Text);

struct tMMAPIReply
{
    bool Ok = false;  // the request was answered with status 200
    QString Reply;    // the body as text (UTF-8)
    QByteArray Bytes; // the body as received
    QString Error;    // "[<status>] <class>:  <body>" or "[ERROR] <class>:  <message>"; empty when Ok
};

// One GET. Quick: connect and read time-outs of TGXME.QuickTimeoutMs (3000 ms); otherwise
// APIConnTimeout and APIReadTimeout seconds. Only status 200 counts; bodies above 256 MiB are
// an error. A request that got no HTTP answer at all counts in TGXME.NoAnswerCount.
tMMAPIReply MMAPIGet(const QString& Url, bool Quick);

// MMAPIGet, and when it produced an error text: the text to the run log (echoed) and to the
// errors log, and one error counted (SyncErrorCount with SyncLogging, else ExportErrorCount).
tMMAPIReply MMAPIRequest(TLogWindow& Memo, const QString& Url, bool Quick);

// The reply as an XML document, read without DTDs or external entities; false (and an empty
// document) when it is none. MMAPIReplyStatus: the root's attribute "status", lower-cased
// ("" when there is no root or no such attribute).
bool LoadMMAPIReply(const QString& Reply, QDomDocument& Doc);
QString MMAPIReplyStatus(const QDomDocument& Doc);

// With ShowMMAPICalls: "       " + the URL (secrets masked) in the window log.
void ShowMMAPICall(TLogWindow& Memo, const QString& Url);
