/*
 * Connects the program to Google Photos: OAuth 2 sign-in through the browser, token upkeep, album
 * lists, album covers and pictures. tGPhotosSignIn listens on the loopback port, sends the user to
 * the consent page and trades the returned code for tokens, which land in the shared OAuth2
 * object, with the refresh token also kept in a file. RefreshAccessToken renews an expired access
 * token and has to run before the album calls, since they send OAuth2's token as it stands.
 * Requests go through PhotoServiceRequest, and the Parse functions turn each JSON page into data
 * plus the token of the next page. Expired covers are fetched on a worker thread, while the
 * slideshow list is changed only by calls queued to the application's thread.
 */
#include "frontend/media/TGX_GooglePhotos.h"

#include "frontend/data/TGX_SlideshowDB.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/HttpsRequest.h"
#include "platform/Network.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/RegistryStore.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"
#include "platform/ui/UiPictureLimits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TDateTime counts in days, so spans in seconds are divided by this; being a double it also keeps
// the division from being cut to whole numbers.
constexpr double kSecondsPerDay = 86400.0;
constexpr int kAlbumLifetimeSeconds = 1800;
constexpr int kRequestIdleMs = 30000;
// Bounds both the stored file and a token text taken from an answer.
constexpr qint64 kMaxTokenFileBytes = 4096;

QString ProviderValue(const QString& Name, const QString& Default)
{
    QString v;
    try {
        v = ReadTGXRegStr(GPhotosProviderKey, Name);
    } catch (const std::exception&) {
        v.clear(); // a value of another type counts as none
    }
    // An empty registry value counts as not set, so an override can replace a default but cannot
    // blank it.
    return v.isEmpty() ? Default : v;
}

// Token texts are printable ASCII without spaces.
bool IsTokenText(const QByteArray& t)
{
    if (t.isEmpty() || t.size() > kMaxTokenFileBytes)
        return false;
    for (char c : t)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

// Takes the fields of a token answer into the authenticator.
void TakeTokenAnswer(TOAuth2Authenticator& Auth, const QByteArray& Body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(Body);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonValue access = o.value(QStringLiteral("access_token"));
    // Tested before anything is assigned, so an error answer leaves the earlier tokens and expiry
    // whole.
    if (!access.isString() || access.toString().isEmpty())
        return; // revoked or an error page: nothing changes
    Auth.AccessToken = access.toString();
    const QJsonValue refresh = o.value(QStringLiteral("refresh_token"));
    // A refresh answer may leave this field out; the token already held then stays in use.
    if (refresh.isString() && IsTokenText(refresh.toString().toLatin1()))
        Auth.RefreshToken = refresh.toString();
    const QJsonValue type = o.value(QStringLiteral("token_type"));
    if (type.isString())
        Auth.TokenType = type.toString();
    const QJsonValue expires = o.value(QStringLiteral("expires_in"));
    // Without this field the earlier expiry stays as it is.
    if (!expires.isUndefined()) {
        bool ok = false;
        // The lifetime is accepted as a number or as text; ok is filled by the conversion for text
        // and by the isfinite test for a number.
        double seconds = expires.isDouble() ? expires.toDouble() : expires.toString().toDouble(&ok);
        if (expires.isDouble())
            ok = std::isfinite(seconds);
        // A lifetime of 3600 adds 3600 / 86400, about 0.0417 of a day. A negative or unreadable
        // one gives 0, which RefreshAccessToken takes as "renew on the next call".
        Auth.AccessTokenExpiry = ok && seconds >= 0 ? DelphiNow() + seconds / kSecondsPerDay : 0;
    }
}

// Raised before a worker starts and lowered by a call queued behind its results, so it reaches 0
// only after the covers have been applied.
std::atomic<int> g_refreshesRunning{0};

QString AlbumsPath(const QString& APIBase, const QString& Path) { return APIBase + Path; }

} // namespace

// ---- provider and token ---------------------------------------------------------------------

TProviderInfo GooglePhotosProvider()
{
    TProviderInfo p;
    p.AuthorizationEndpoint = ProviderValue(QStringLiteral("AuthorizationEndpoint"),
        QStringLiteral("https://accounts.google.com/o/oauth2/auth"));
    p.AccessTokenEndpoint = ProviderValue(QStringLiteral("AccessTokenEndpoint"),
        QStringLiteral("https://accounts.google.com/o/oauth2/token"));
    p.ClientID = ProviderValue(QStringLiteral("ClientID"),
        QStringLiteral("90817263540-qz7mwr2tkx5vhb9dpl3cjn6fsy8gua4e.apps.googleusercontent.com"));
    p.ClientSecret = ProviderValue(QStringLiteral("ClientSecret"), QStringLiteral("Qm4TzLw8RkPv2HnYc7XdJf5S"));
    p.Scopes = ProviderValue(QStringLiteral("Scopes"), QStringLiteral("https://www.googleapis.com/auth/photoslibrary.readonly"));
    p.AuthName = GPhotosProviderName;
    p.APIBase = ProviderValue(QStringLiteral("APIBase"), QStringLiteral("https://photoslibrary.googleapis.com"));
    // The request paths begin with a slash, so one left at the end of the base would be doubled.
    while (p.APIBase.endsWith(QLatin1Char('/')))
        p.APIBase.chop(1);
    bool ok = false;
    const uint port = ProviderValue(QStringLiteral("LoopbackPort"), QStringLiteral("2132")).toUInt(&ok);
    // Text that is no number, 0 and anything above 65535 fall back to the default; "70000"
    // therefore gives 2132.
    p.LoopbackPort = ok && port > 0 && port < 65536 ? quint16(port) : quint16(2132);
    return p;
}

QString GPhotosTokenFileName() { return RegistryUserHiveDir() + GPhotosProviderName + QStringLiteral("Token"); }

QString ReadStoredRefreshToken()
{
    const QByteArray name = QFile::encodeName(GPhotosTokenFileName());
    // O_NOFOLLOW makes the open fail if the name is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started later. A missing file simply means that there is no
    // token.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st
    {
    };
    QByteArray bytes;
    // The tests use the open descriptor, so they hold for the very file that is read next. It must
    // be a regular file of the effective user with no rights for group or others: 0600 & 077 is 0
    // and passes, 0640 & 077 is 040 and does not.
    bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 && st.st_uid == ::geteuid() &&
        st.st_size <= kMaxTokenFileBytes;
    if (trusted) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        // read may deliver less than asked for, so it is repeated until the size is reached; an
        // end or error stops it, and truncate drops the unfilled rest.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    // Each failed condition above leads to this same message, including a wrong owner, an
    // oversized file or something that is no regular file.
    if (!trusted) {
        DebugLogWrite(QStringLiteral("[SetupOAuth2Authenticator] The stored token is not used: its file may be read by others"),
            QString(), false);
        return {};
    }
    // Trimming comes first because IsTokenText refuses a trailing line break.
    bytes = bytes.trimmed();
    return IsTokenText(bytes) ? QString::fromLatin1(bytes) : QString();
}

bool StoreRefreshToken(const QString& Token)
{
    const QString fileName = GPhotosTokenFileName();
    // Storing an empty token means forgetting the stored one, and it counts as success.
    if (Token.isEmpty()) {
        DeleteStoredRefreshToken();
        return true;
    }
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        return false;
    // The temporary file lies in the same folder, so the rename below stays within one file
    // system. A leftover from an interrupted run is removed first, or O_EXCL would make the open
    // fail.
    const QByteArray tmp = QFile::encodeName(fileName + QStringLiteral(".tmp"));
    ::unlink(tmp.constData());
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600); // whatever the umask
    const QByteArray bytes = Token.toLatin1();
    // A short write counts as a failure. The data are synced before the rename, so the final name
    // is not given to contents that are still unwritten.
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even after a failed write; the other
    // order would leak the descriptor.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.constData(), QFile::encodeName(fileName).constData()) == 0;
    if (!ok)
        ::unlink(tmp.constData());
    return ok;
}

void DeleteStoredRefreshToken() { QFile::remove(GPhotosTokenFileName()); }

// Replaces the shared object, so a plain reference into the former one may dangle afterwards; code
// that has waited for a request must go through OAuth2 again.
void NewOAuth2Authenticator() { OAuth2 = std::make_shared<TOAuth2Authenticator>(); }

bool SetupOAuth2Authenticator(const TProviderInfo& Provider)
{
    // An existing authenticator is kept together with its access token and expiry; only the
    // provider fields and the refresh token are overwritten.
    if (!OAuth2)
        NewOAuth2Authenticator();
    TOAuth2Authenticator& a = *OAuth2;
    a.ClientID = Provider.ClientID;
    a.ClientSecret = Provider.ClientSecret;
    a.Scope = Provider.Scopes;
    a.AuthorizationEndpoint = Provider.AuthorizationEndpoint;
    a.AccessTokenEndpoint = Provider.AccessTokenEndpoint;
    a.APIBase = Provider.APIBase;
    // Must name the port that tGPhotosSignIn::Start listens on; both take it from the provider's
    // LoopbackPort.
    a.RedirectionEndpoint = QStringLiteral("http://127.0.0.1:%1").arg(Provider.LoopbackPort);
    // The file has the last word: if it holds no usable token, one held in memory is cleared too.
    a.RefreshToken = ReadStoredRefreshToken();
    // Tells only that a stored token exists; the service has not been asked whether it still
    // accepts it.
    return !a.RefreshToken.isEmpty();
}

void RefreshAccessToken()
{
    if (!OAuth2)
        SetupOAuth2Authenticator(GooglePhotosProvider());
    TOAuth2Authenticator& a = *OAuth2;
    // Expiry 0 stands for unknown and always leads to a request, as does a time that has passed.
    if (a.AccessTokenExpiry != 0 && DelphiNow() <= a.AccessTokenExpiry)
        return;
    const QByteArray body = FormUrlEncoded({{QStringLiteral("refresh_token"), a.RefreshToken},
        {QStringLiteral("client_id"), a.ClientID},
        {QStringLiteral("client_secret"), a.ClientSecret},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
    const tPhotoServiceAnswer answer =
        PhotoServiceRequest("POST", QUrl(a.AccessTokenEndpoint), QString(), body, "application/x-www-form-urlencoded", 64 * 1024);
    // the authenticator may have been replaced while the request ran
    if (!OAuth2)
        return;
    // Goes through OAuth2 rather than the reference taken above, which may belong to an object
    // that has been replaced. The HTTP status is not looked at; the body decides whether anything
    // changes.
    TakeTokenAnswer(*OAuth2, answer.Body);
    // Written after each request, since the service may have issued a new refresh token. With an
    // empty token this call removes the stored file.
    StoreRefreshToken(OAuth2->RefreshToken);
}

void ExchangeAuthorizationCode(const QString& Code)
{
    if (!OAuth2)
        SetupOAuth2Authenticator(GooglePhotosProvider());
    TOAuth2Authenticator& a = *OAuth2;
    a.AuthCode = Code;
    // OAuth 2 requires redirect_uri to equal the one sent with the authorization request; both are
    // taken from RedirectionEndpoint.
    const QByteArray body = FormUrlEncoded({{QStringLiteral("code"), Code},
        {QStringLiteral("redirect_uri"), a.RedirectionEndpoint},
        {QStringLiteral("client_id"), a.ClientID},
        {QStringLiteral("client_secret"), a.ClientSecret},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    const tPhotoServiceAnswer answer =
        PhotoServiceRequest("POST", QUrl(a.AccessTokenEndpoint), QString(), body, "application/x-www-form-urlencoded", 64 * 1024);
    if (!OAuth2)
        return;
    // An authorization code is good for one exchange, so it is dropped whatever the answer was.
    OAuth2->AuthCode.clear();
    TakeTokenAnswer(*OAuth2, answer.Body);
    // The test keeps an empty token from reaching StoreRefreshToken, which would delete the stored
    // one.
    if (!OAuth2->RefreshToken.isEmpty())
        StoreRefreshToken(OAuth2->RefreshToken);
}

QString AuthorizationRequestURI(const TOAuth2Authenticator& Auth, const QString& State)
{
    QUrl url(Auth.AuthorizationEndpoint);
    // Starting from the endpoint's own query keeps parameters it may already carry.
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    // QUrlQuery expects its values already percent-encoded, so reserved characters are encoded
    // beforehand, as ":" to "%3A". State goes in as it is: Start builds it from the URL form of
    // Base64, which needs no encoding.
    q.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(Auth.ClientID)));
    q.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(Auth.RedirectionEndpoint)));
    q.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(Auth.Scope)));
    q.addQueryItem(QStringLiteral("state"), State);
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

// ---- requests ---------------------------------------------------------------------------------

tPhotoServiceAnswer PhotoServiceRequest(const QByteArray& Verb, const QUrl& URL, const QString& AccessToken,
    const QByteArray& Body, const QByteArray& ContentType, qint64 MaxBytes)
{
    tHttpsLimits limits;
    // The cap is on the size of the answer; the time limit below is on idle time, not on the whole
    // transfer.
    limits.MaxBytes = MaxBytes;
    limits.IdleTimeoutMs = kRequestIdleMs;
    const tHttpsAnswer a = HttpsRequest({Verb, URL, AccessToken, Body, ContentType}, limits);
    return {a.Status, a.Body};
}

// ---- album list ---------------------------------------------------------------------------------

QUrl GPhotosAlbumsPageURL(const QString& APIBase, const QString& PageToken)
{
    QUrl url(AlbumsPath(APIBase, QStringLiteral("/v1/albums")));
    // An empty token asks for the first page, which has no query.
    if (!PageToken.isEmpty()) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(PageToken)));
        url.setQuery(q);
    }
    return url;
}

QString ParseGPhotosAlbumsJSON(const QByteArray& Text, QList<TGooglePhotoAlbum>& Albums, bool& Valid)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text, &err);
    // The returned token is empty both for bad JSON and for the last page; Valid tells the two
    // apart.
    Valid = err.error == QJsonParseError::NoError;
    if (!Valid)
        return {};
    const QJsonObject root = doc.object();
    auto text = [](const QJsonObject& o, const char* name) {
        const QJsonValue v = o.value(QLatin1String(name));
        // A field that is absent or no text becomes the word "missing", so a caller must not take
        // a non-empty text for a real value.
        return v.isString() ? v.toString() : QStringLiteral("missing");
    };
    // Albums are appended, so one list can gather several pages. An answer without an "albums"
    // array adds nothing and is still valid.
    for (const QJsonValue& v : root.value(QStringLiteral("albums")).toArray()) {
        const QJsonObject o = v.toObject();
        TGooglePhotoAlbum a;
        a.ID = text(o, "id");
        a.Title = text(o, "title");
        a.ProductURL = text(o, "productUrl");
        a.CoverPhotoBaseURL = text(o, "coverPhotoBaseUrl");
        a.CoverPhotoMediaItemID = text(o, "coverPhotoMediaItemId");
        // the service sends the count as a decimal text
        const QJsonValue count = o.value(QStringLiteral("mediaItemsCount"));
        bool ok = false;
        // The text "42" gives 42 and "abc" gives 0; a plain number is accepted too, and any other
        // type gives 0.
        const qint32 n = count.isString() ? count.toString().toInt(&ok) : count.isDouble() ? count.toInt()
                                                                                           : 0;
        a.MediaItemsCount = count.isString() ? (ok ? n : 0) : n;
        Albums.append(a);
    }
    const QJsonValue next = root.value(QStringLiteral("nextPageToken"));
    return next.isString() ? next.toString() : QString();
}

// ---- album refresh ------------------------------------------------------------------------------

tCoverParse ParseGPhotosAlbumCoverJSON(const QByteArray& Text, tGPhotosAlbumCover& Cover, QString& NextPageToken)
{
    // Cleared before parsing, so that after bad JSON the caller is not left with the previous
    // page's token.
    NextPageToken.clear();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text, &err);
    if (err.error != QJsonParseError::NoError)
        return tCoverParse::NotJSON;
    const QJsonObject root = doc.object();
    // Read before the album test, so a page without an album can still lead on to the next one.
    const QJsonValue next = root.value(QStringLiteral("nextPageToken"));
    if (next.isString())
        NextPageToken = next.toString();
    const QJsonValue count = root.value(QStringLiteral("mediaItemsCount"));
    const QJsonValue cover = root.value(QStringLiteral("coverPhotoBaseUrl"));
    // An album needs at least a count or a cover text, and no "error" field. Cover is left
    // untouched otherwise.
    if (root.contains(QStringLiteral("error")) || (count.isUndefined() && !cover.isString()))
        return tCoverParse::NoAlbum;
    bool ok = false;
    const qint32 n = count.isString() ? count.toString().toInt(&ok) : count.isDouble() ? count.toInt()
                                                                                       : 0;
    // Follows the same rule as the album list: an unreadable count becomes 0.
    Cover.MediaItemsCount = count.isString() ? (ok ? n : 0) : n;
    Cover.CoverPhotoBaseURL = cover.isString() ? cover.toString() : QStringLiteral("missing");
    return tCoverParse::Album;
}

bool RefreshGPhotosAlbumCovers(const QString& APIBase, const QString& AccessToken, const QString& AlbumID,
    tGPhotosAlbumCover& Cover, QString& Error)
{
    bool found = false;
    QString token;
    // Tokens already followed; a service that repeats one would otherwise keep the loop going up
    // to the page limit.
    QSet<QString> seen;
    for (int page = 0; page < kGPhotosMaxPages; ++page) {
        QUrl url(AlbumsPath(APIBase, QStringLiteral("/v1/albums:search")));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("albumId"), QString::fromLatin1(QUrl::toPercentEncoding(AlbumID)));
        if (!token.isEmpty())
            q.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
        url.setQuery(q);
        const tPhotoServiceAnswer answer = PhotoServiceRequest("GET", url, AccessToken);
        tGPhotosAlbumCover c;
        // token is input and output in turn: the address above used the one from the previous
        // page, and this call replaces it with the next.
        const tCoverParse r = ParseGPhotosAlbumCoverJSON(answer.Body, c, token);
        if (r == tCoverParse::NotJSON) {
            Error = GPhotosJSONErrorText;
            // Bad JSON on a later page does not undo an album found before: the result is then
            // true with Error set as well, so callers have to look at the result first.
            return found;
        }
        if (r == tCoverParse::Album) {
            // A later page that describes an album replaces the cover of an earlier one.
            Cover = c;
            found = true;
        } else if (!found) {
            // Error can remain from an early page even if a later one brings the album.
            Error = QStringLiteral("[RefreshGPhotosAlbumCovers] The service sent no album (HTTP %1)").arg(answer.Status);
        }
        if (token.isEmpty() || seen.contains(token))
            break;
        seen.insert(token);
    }
    return found;
}

QString GPhotosRefreshErrorLog()
{
    // the manager's log once the manager has been shown, the same file in the program folder before
    const QString set = ErrorLogFileNm.value();
    return set.isEmpty() ? ProgramPath(QStringLiteral("Logs/TGX_SlideshowMgr_Errors.txt")) : set;
}

void ApplyGPhotosAlbumCover(int Index, const QString& AlbumID, const tGPhotosAlbumCover& Cover)
{
    // The index was taken when the refresh started, so it is tested against the list as it is now,
    // and the type and album ID below must still match.
    if (Index < 0 || Index >= SlideshowDB.Slideshows.size())
        return;
    SlideshowRecord& e = SlideshowDB.Slideshows[Index];
    // the list may have been edited since the refresh started
    if (e.GetSSType() != sstGooglePhotos || e.GetFolder() != AlbumID)
        return;
    e.SetItemsCount(Cover.MediaItemsCount);
    e.SetImage(Cover.CoverPhotoBaseURL);
    // 1800 / 86400 adds about 0.0208 of a day, so the album is due again after 30 minutes.
    e.SetExpires(DelphiNow() + kAlbumLifetimeSeconds / kSecondsPerDay);
    // While SSChanged is set, the new cover stays in memory and no save is made from here.
    if (SSChanged)
        return;
    try {
        SaveSlideshowDB();
    } catch (const std::exception& ex) {
        // A failed save is logged rather than passed on, because this runs from the event loop,
        // where no caller could catch it.
        AppendString(GPhotosRefreshErrorLog(), FormatFault(QStringLiteral("RefreshGPhotosAlbumCovers"), ex));
    }
}

void RefreshExpiredGPhotosAlbums()
{
    if (!OAuth2)
        return;
    // The worker gets the index and ID by value and so does not touch SlideshowDB, which the
    // application's thread may be changing.
    struct tJob
    {
        int Index;
        QString AlbumID;
    };
    QList<tJob> jobs;
    const TDateTime now = DelphiNow();
    for (int i = 0; i < SlideshowDB.Slideshows.size(); ++i) {
        const SlideshowRecord& e = SlideshowDB.Slideshows.at(i);
        // An entry with expiry 0 is always due, as 0 lies before the present time.
        if (e.GetSSType() == sstGooglePhotos && e.GetExpires() < now)
            jobs.append({i, e.GetFolder()});
    }
    // Returns before the counter is raised, so the counter stays balanced when there is nothing to
    // do.
    if (jobs.isEmpty())
        return;
    // Copied for the worker because OAuth2 may be replaced while it runs; a token renewed
    // meanwhile is not picked up by this round.
    const QString apiBase = OAuth2->APIBase;
    const QString accessToken = OAuth2->AccessToken;
    const QString errorLog = GPhotosRefreshErrorLog();
    // Raised before the start, so GPhotosAlbumRefreshRunning is already true when this function
    // returns.
    ++g_refreshesRunning;
    QThread* worker = QThread::create([jobs, apiBase, accessToken, errorLog] {
        for (const tJob& job : jobs) {
            tGPhotosAlbumCover cover;
            QString error;
            bool found = false;
            // An exception must not leave the thread function, as that would end the program; it
            // becomes a log text and the remaining albums still get their turn.
            try {
                found = RefreshGPhotosAlbumCovers(apiBase, accessToken, job.AlbumID, cover, error);
            } catch (const std::exception& e) {
                error = FormatFault(QStringLiteral("RefreshGPhotosAlbumCovers"), e);
            }
            // An error left over from a page before the album was found is not logged.
            if (!error.isEmpty() && !found) {
                CreateOwnerOnlyFolder(QFileInfo(errorLog).path());
                AppendString(errorLog, error);
            }
            if (found)
                QMetaObject::invokeMethod(
                    qApp, [job, cover] { ApplyGPhotosAlbumCover(job.Index, job.AlbumID, cover); }, Qt::QueuedConnection);
        }
        // Posted after the covers to the same receiver, and queued calls run in posting order, so
        // the counter drops once they have been applied.
        QMetaObject::invokeMethod(
            qApp, [] { --g_refreshesRunning; }, Qt::QueuedConnection);
    });
    // Nothing else keeps the thread object, so it deletes itself when finished.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool GPhotosAlbumRefreshRunning() { return g_refreshesRunning.load() > 0; }

// ---- album slideshows ---------------------------------------------------------------------------

QString ParseGPhotosAlbumJSON(const QByteArray& Text, QStringList& Items, bool& Valid)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text, &err);
    Valid = err.error == QJsonParseError::NoError;
    if (!Valid)
        return {};
    const QJsonObject root = doc.object();
    for (const QJsonValue& v : root.value(QStringLiteral("mediaItems")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue mime = o.value(QStringLiteral("mimeType"));
        const QString m = mime.isString() ? mime.toString() : QStringLiteral("missing");
        // "image/jpeg" passes and "video/mp4" does not; an item without a type reads "missing" and
        // is skipped as well.
        if (m.left(5) != QLatin1String("image"))
            continue; // videos
        const QJsonValue base = o.value(QStringLiteral("baseUrl"));
        // A picture without an address still adds an entry, the word "missing", so the list's
        // length matches the number of images.
        Items.append(base.isString() ? base.toString() : QStringLiteral("missing"));
    }
    const QJsonValue next = root.value(QStringLiteral("nextPageToken"));
    return next.isString() ? next.toString() : QString();
}

QString GPhotoAlbumDumpFileName() { return ProgramPath(QStringLiteral("Logs/GPhotoAlbum.json")); }

QStringList GetGPhotosAlbum(const QString& AlbumID)
{
    QStringList items;
    // Without an authenticator the album is simply empty, with no message to the user.
    if (!OAuth2)
        return items;
    const QString apiBase = OAuth2->APIBase;
    const QString accessToken = OAuth2->AccessToken;
    const QUrl url(AlbumsPath(apiBase, QStringLiteral("/v1/mediaItems:search")));
    QByteArray dump;
    QString token;
    QSet<QString> seen;
    for (int page = 0; page < kGPhotosMaxPages; ++page) {
        // The album ID is repeated on each page; only the page token changes.
        QJsonObject body{{QStringLiteral("albumId"), AlbumID}};
        if (!token.isEmpty())
            body.insert(QStringLiteral("pageToken"), token);
        const tPhotoServiceAnswer answer =
            PhotoServiceRequest("POST", url, accessToken, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
        // Collected before parsing, so the dump also holds an answer that could not be read.
        dump += answer.Body + "\r\n";
        bool valid = true;
        token = ParseGPhotosAlbumJSON(answer.Body, items, valid);
        // Bad JSON leaves the token empty, so after the message the loop ends and the pictures of
        // the earlier pages are still returned.
        if (!valid)
            ShowMessage(GPhotosJSONErrorText);
        if (token.isEmpty() || seen.contains(token))
            break; // the last page, or a token that came before
        seen.insert(token);
    }
    // The raw answers reach the disk only while debug logging is on, in a folder made for the
    // owner alone.
    if (DebugLogging.load()) {
        const QString dumpFile = GPhotoAlbumDumpFileName();
        CreateOwnerOnlyFolder(QFileInfo(dumpFile).path());
        AtomicWriteFile(dumpFile, dump);
    }
    return items;
}

QImage GetGPhotoImage(const QString& BaseURL)
{
    // The size suffix is appended to the base address and no access token is sent. The answer is
    // capped at 32 MiB, or 33,554,432 bytes.
    const tPhotoServiceAnswer answer =
        PhotoServiceRequest("GET", QUrl(BaseURL + GPhotoScreenSize), QString(), {}, {}, 32 * 1024 * 1024);
    // Statuses from 300 up are reported as HTTP errors; anything lower goes on to the decoder,
    // where unreadable data raise the read error instead.
    if (answer.Status >= 300)
        throw EIdHTTPProtocolException(QStringLiteral("HTTP/1.1 %1").arg(answer.Status));
    QString why;
    const QImage picture = DecodeOutsidePictureData(answer.Body, QSize(), &why);
    if (picture.isNull())
        throw EReadError(QStringLiteral("Cannot read the album picture: ") + why);
    return picture;
}

// ---- sign-in ------------------------------------------------------------------------------------

tGPhotosSignIn::tGPhotosSignIn(QObject* Parent) : QObject(Parent) {}

tGPhotosSignIn::~tGPhotosSignIn() { Stop(); }

bool tGPhotosSignIn::Start(std::function<void(bool Connected)> Done)
{
    // Starting again drops a listener and state still open from an earlier attempt.
    Stop();
    const TProviderInfo provider = GooglePhotosProvider();
    // The result is ignored, since a missing refresh token is the normal case here; the call is
    // needed for the endpoints and the client's fields.
    SetupOAuth2Authenticator(provider);
    server_ = new QTcpServer(this);
    // Only this machine can connect, and the port has to be the one in the redirect address.
    if (!server_->listen(QHostAddress::LocalHost, provider.LoopbackPort)) {
        DebugLogWrite(QStringLiteral("[Authenticate] Cannot listen on 127.0.0.1:%1: %2")
                          .arg(provider.LoopbackPort)
                          .arg(server_->errorString()),
            QString(), false);
        delete server_;
        server_ = nullptr;
        return false;
    }
    // Stored only once the listener is up; when Start returns false, the new callback is not kept.
    done_ = std::move(Done);
    // 24 random bytes are filled as six 32-bit numbers and become 32 Base64 characters (24 / 3 *
    // 4). The length must stay a multiple of 4 for fillRange to cover it. Handle accepts only a
    // request that brings this value back.
    QByteArray nonce(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), nonce.size() / 4);
    state_ = QString::fromLatin1(nonce.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Connected before the browser is opened, so the redirect cannot arrive unheard.
    connect(server_, &QTcpServer::newConnection, this, &tGPhotosSignIn::Accept);
    QDesktopServices::openUrl(QUrl(AuthorizationRequestURI(*OAuth2, state_), QUrl::StrictMode));
    return true;
}

void tGPhotosSignIn::Stop()
{
    if (server_) {
        server_->close();
        // Deletion is put off because Stop can be reached from within a socket's signal in Handle.
        server_->deleteLater();
        server_ = nullptr;
    }
    // With an empty state Handle turns down requests on connections that outlive the listener. The
    // callback is neither called nor dropped here.
    state_.clear();
}

bool tGPhotosSignIn::Listening() const { return server_ && server_->isListening(); }

quint16 tGPhotosSignIn::Port() const { return server_ ? server_->serverPort() : 0; }

void tGPhotosSignIn::Accept()
{
    if (!server_)
        return;
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        // Sockets from a QTcpServer are its children and would go with it; under this object they
        // survive Stop, so an answer already written can still be sent.
        s->setParent(this);
        // Connections over the limit are dropped before they are counted, so they do not lower the
        // count later.
        if (live_ >= MaxConnections) {
            s->abort();
            s->deleteLater();
            continue;
        }
        ++live_;
        // The count falls when the socket is destroyed, whichever way the connection ended.
        connect(s, &QObject::destroyed, this, [this] { --live_; });
        // One deadline for the whole request from the connection on: a client that sends
        // a byte now and then cannot hold the listener.
        auto* deadline = new QTimer(s);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, s, [s] { s->abort(); });
        // abort also leads to disconnected, so a timed-out socket is cleaned up along the same
        // path as a finished one.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Handle(s); });
        deadline->start(RequestTimeLimitMs);
    }
}

void tGPhotosSignIn::Handle(QTcpSocket* Socket)
{
    // The rest of the request, such as its headers, may still arrive after the answer; it is read
    // and thrown away.
    if (Socket->property("answered").toBool()) {
        Socket->readAll();
        return;
    }
    // A request line can arrive in pieces, so what came earlier is kept as a property of the
    // socket and joined with the new bytes.
    const QByteArray buffer = Socket->property("pending").toByteArray() + Socket->readAll();
    Socket->setProperty("pending", buffer);
    auto answer = [Socket](const QByteArray& status) {
        Socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Socket->disconnectFromHost();
    };
    const qsizetype lineEnd = buffer.indexOf("\r\n");
    // Without a line end there is nothing to judge yet, so the next readyRead is awaited, as long
    // as the size limit is kept.
    if (lineEnd < 0 && buffer.size() <= kSignInMaxRequestBytes)
        return;
    // Set before any answer, so that each socket is answered once even if more data arrive during
    // the exchange below.
    Socket->setProperty("answered", true);
    Socket->setProperty("pending", QVariant());
    if (lineEnd < 0) {
        answer("414 URI Too Long");
        return;
    }
    const QList<QByteArray> parts = buffer.left(lineEnd).split(' ');
    // A proper line splits into method, target and version. The length is tested again because an
    // overlong line can arrive complete with its end.
    if (lineEnd > kSignInMaxRequestBytes || parts.size() != 3 || parts.at(0) != "GET") {
        answer("400 Bad Request");
        return;
    }
    const QUrl target(QString::fromLatin1(parts.at(1)), QUrl::StrictMode);
    const QUrlQuery query(target);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // The test for an empty state_ is needed: after Stop, a request without a state would
    // otherwise match it.
    if (!target.isValid() || state_.isEmpty() || state != state_ || code.isEmpty()) {
        // not this sign-in's answer, or no consent: the listener stays for a later attempt
        answer("200 OK");
        return;
    }
    // Written before the exchange, so the browser's reply says nothing about whether the tokens
    // were obtained.
    answer("200 OK");
    bool connected = false;
    try {
        ExchangeAuthorizationCode(code);
        // Reads the refresh token back from its file, so connected means that a usable token is
        // stored and will be there at the next start.
        connected = SetupOAuth2Authenticator(GooglePhotosProvider());
    } catch (const std::exception& e) {
        DebugLogWrite(FormatFault(QStringLiteral("IdHTTPServer1CommandGet"), e), QString(), false);
        return; // the listener stays for another try
    }
    // The listener is closed before the callback runs, which leaves the callback free to call
    // Start again.
    Stop();
    if (done_) {
        // Moved to a local first: if the callback starts a new sign-in, done_ is assigned again
        // while this one is still running. The explicit nullptr is needed because a moved-from
        // std::function has no defined content.
        auto done = std::move(done_);
        done_ = nullptr;
        done(connected);
    }
}
