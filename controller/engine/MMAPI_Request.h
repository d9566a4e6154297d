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
    bool Ok = false;      // the request was answered with status 200
    QString Reply;        // the body as text (UTF-8); empty for a picture (GetImage)
    QByteArray Bytes;     // the body as received
    QString Error;        // "[<status>] <class>:  <body>" or "[ERROR] <class>:  <message>"; empty when Ok
    bool Aborted = false; // the run was stopped while the request waited (Error: "[ERROR] EAbort:  ...")
};

// What a reply to a command may hold: bytes, and XML nodes (0: not read as XML). A list is read
// as it streams by (controller/engine/MMAPI_ListReply.h).
struct tMMAPIReplyLimits
{
    qint64 MaxBytes = 0;
    qint64 MaxNodes = 0;
    bool List = false;
};
// Lists (GetTitleList, GetCollection, GetTVSeriesList, GetTVEpisodeList): 32 MiB and 1,500,000
// nodes; GetImage: 32 MiB; every other command: 4 MiB and 400,000 nodes.
tMMAPIReplyLimits MMAPIReplyLimits(const QString& Command);

// A reply's text as the logs show it: whole up to kMMAPILoggedReplyChars characters; a longer
// one (a list of megabytes would take the window minutes and hundreds of megabytes to lay out
// as one line) is cut there, followed by " [... N more characters]".
inline constexpr qsizetype kMMAPILoggedReplyChars = qsizetype(64) << 10;
QString MMAPIReplyForLog(const QString& Reply);

// One GET over the thread's kept connection to the API. Quick: connect and read time-outs of
// TGXME.QuickTimeoutMs (3000 ms); otherwise APIConnTimeout and APIReadTimeout seconds. The
// whole request is held to the connect time-out plus twice the read time-out, and a reply
// arriving at under 256 bytes a second for the read time-out (at least 30 s) ends. Only status
// 200 counts; a reply above its command's limits (MMAPIReplyLimits) is an error. On the
// program's main thread the events go on being processed while the request waits; a stop of the
// run asked while the request waits (TGXME.AbortRequested), or StopMMAPIRequests, ends the
// request with "[ERROR] EAbort:  Operation aborted". A request that got no HTTP answer at all
// counts in TGXME.NoAnswerCount.
tMMAPIReply MMAPIGet(const QString& Url, bool Quick);
// The program ends: every request waiting now or made later ends at once.
void StopMMAPIRequests();

// MMAPIGet, and when it produced an error text: the text to the run log (echoed) and to the
// errors log, and one error counted (SyncErrorCount with SyncLogging, else ExportErrorCount).
// A request stopped by the user is no error: MMAPIStoppedLine goes to the run log only.
// A request that got no HTTP answer at all tells the front ends that My Movies is down
// (TGXME.MMGSDown) until a request (or the connection check of the next run) is answered.
tMMAPIReply MMAPIRequest(TLogWindow& Memo, const QString& Url, bool Quick);
// The run-log line of a request ended by a stop of the run.
QString MMAPIStoppedLine();

// With ShowMMAPICalls: "       " + the URL (secrets masked) in the window log.
void ShowMMAPICall(TLogWindow& Memo, const QString& Url);
