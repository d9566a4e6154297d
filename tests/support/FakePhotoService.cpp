/*
 * Plays a photo web service over TLS on this machine. For each connection the socket handler
 * gathers bytes until one whole request is there, splits it into a tFakePhotoRequest and passes it
 * to Answer(), which records it and picks the reply by path. Tests fill the tables in Impl through
 * the setters and read the record back; both sides take the same lock. Start() has to succeed
 * before Base(), ImageURL() or PointProviderAtMe() are used, since their addresses carry the
 * server's port. tFakeBrowser separately catches the https addresses the program opens.
 */
#include "tests/support/FakePhotoService.h"
#include "tests/support/TestTls.h"

#include "platform/RegistryStore.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString ValueOf(const QString& query, const QString& name)
{
    // A missing name gives an empty string, the same as a name sent without a value.
    return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

QString tFakePhotoRequest::QueryValue(const QString& Name) const { return ValueOf(Query, Name); }

QString tFakePhotoRequest::FormValue(const QString& Name) const
{
    // QUrlQuery leaves "+" alone, so form blanks are turned back first. The order matters:
    // "a+b%2Bc" becomes "a b%2Bc" here and "a b+c" after decoding, which keeps the real plus.
    QString body = QString::fromUtf8(Body);
    body.replace(QLatin1Char('+'), QLatin1Char(' '));
    return ValueOf(body, Name);
}

struct FakePhotoService::Impl
{
    // Guards the containers and the counter below. It is not recursive, so a method holding it
    // must not call another that takes it.
    mutable QMutex lock;
    QList<tFakePhotoRequest> requests;
    QList<QList<tAlbum>> albumPages;
    QHash<QString, QStringList> images;
    QHash<QString, int> videos;
    QHash<QString, tFakePhotoAnswer> albumSearch;
    QHash<QString, QByteArray> imageBytes;
    int accessTokens = 0;
    TestTlsServer server; // last: it stops before the rest goes
};

FakePhotoService::FakePhotoService() : d_(std::make_unique<Impl>()) {}

FakePhotoService::~FakePhotoService()
{
    // The socket handler uses this object, so the server is stopped while all members still exist.
    d_->server.Stop();
}

bool FakePhotoService::Start()
{
    tTestTlsCredentials tls;
    if (!MakeTestTlsCredentials(dir_.path(), QStringLiteral("Photo Test CA"), false, tls))
        return false;
    ca_ = tls.CA;

    return d_->server.Start(tls, [this](QSslSocket* s) {
        // One buffer per connection, shared with its handler, because a request may arrive in
        // several pieces.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            // Stays 0 for a request without a body, which is then complete at the blank line.
            qsizetype length = 0;
            QByteArray authorization;
            for (const QByteArray& line : head.split('\n')) {
                // Splitting at the line feed leaves a carriage return at the end, which trimmed()
                // drops. Only the comparison is in lower case; the value keeps its case, as tokens
                // need.
                const QByteArray l = line.trimmed();
                if (l.toLower().startsWith("content-length:"))
                    length = l.mid(15).trimmed().toLongLong();
                if (l.toLower().startsWith("authorization:"))
                    authorization = l.mid(14).trimmed();
            }
            // Waits for the rest of the body: with the head ending at 100 and a length of 20, 124
            // bytes are needed, four of them for the blank line.
            if (buffer->size() < end + 4 + length)
                return;
            tFakePhotoRequest r;
            const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
            r.Method = first.value(0);
            const QString target = QString::fromLatin1(first.value(1));
            const qsizetype q = target.indexOf(QLatin1Char('?'));
            r.Path = q < 0 ? target : target.left(q);
            // Kept percent-encoded, as QueryValue() does the decoding.
            // "/v1/albums?pageToken=page-1" splits into "/v1/albums" and "pageToken=page-1".
            r.Query = q < 0 ? QString() : target.mid(q + 1);
            r.Body = buffer->mid(end + 4, length);
            r.Authorization = authorization;
            buffer->clear();
            const tFakePhotoAnswer a = Answer(r);
            const QByteArray reason = a.Status == 200 ? "OK" : a.Status == 404 ? "Not Found"
                                                                               : "Error";
            s->write("HTTP/1.1 " + QByteArray::number(a.Status) + ' ' + reason + "\r\nContent-Type: " + a.ContentType +
                "\r\nContent-Length: " + QByteArray::number(a.Body.size()) + "\r\nConnection: close\r\n\r\n" + a.Body);
            // Each connection serves one request, as the header announces; Qt still sends the
            // pending bytes before it closes.
            s->disconnectFromHost();
        });
    });
}

QString FakePhotoService::Base() const { return QStringLiteral("https://127.0.0.1:%1").arg(d_->server.Port()); }

void FakePhotoService::PointProviderAtMe(quint16 LoopbackPort) const
{
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(QStringLiteral("Software\\TanagerWorks\\Tanager Showcase\\CloudServices\\GooglePhotos"), true);
    reg.WriteString(QStringLiteral("AuthorizationEndpoint"), Base() + QStringLiteral("/o/oauth2/auth"));
    reg.WriteString(QStringLiteral("AccessTokenEndpoint"), Base() + QStringLiteral("/o/oauth2/token"));
    reg.WriteString(QStringLiteral("APIBase"), Base());
    reg.WriteString(QStringLiteral("LoopbackPort"), QString::number(LoopbackPort));
}

void FakePhotoService::SetAlbumPages(const QList<QList<tAlbum>>& Pages)
{
    QMutexLocker l(&d_->lock);
    d_->albumPages = Pages;
}

void FakePhotoService::SetAlbumItems(const QString& AlbumId, const QStringList& ImageNames, int Videos)
{
    QMutexLocker l(&d_->lock);
    // Both entries are replaced, so a call without Videos also drops an earlier video count.
    d_->images.insert(AlbumId, ImageNames);
    d_->videos.insert(AlbumId, Videos);
}

void FakePhotoService::SetAlbumSearch(const QString& AlbumId, const tFakePhotoAnswer& Answer)
{
    QMutexLocker l(&d_->lock);
    d_->albumSearch.insert(AlbumId, Answer);
}

void FakePhotoService::SetImage(const QString& Name, const QByteArray& Bytes)
{
    QMutexLocker l(&d_->lock);
    d_->imageBytes.insert(Name, Bytes);
}

QString FakePhotoService::ImageURL(const QString& Name) const { return Base() + QStringLiteral("/img/") + Name; }

QList<tFakePhotoRequest> FakePhotoService::Requests() const
{
    QMutexLocker l(&d_->lock);
    return d_->requests;
}

int FakePhotoService::Count(const QString& Path) const
{
    // Works on the copy from Requests() and takes no lock itself. Paths must match whole:
    // "/v1/albums" counts every page asked for, but not "/v1/albums:search".
    int n = 0;
    for (const tFakePhotoRequest& r : Requests())
        n += r.Path == Path;
    return n;
}

void FakePhotoService::ClearRequests()
{
    QMutexLocker l(&d_->lock);
    d_->requests.clear();
    d_->accessTokens = 0;
}

tFakePhotoAnswer FakePhotoService::Answer(const tFakePhotoRequest& r)
{
    QMutexLocker l(&d_->lock);
    // Recorded before anything is decided, so requests answered by Override are counted too.
    d_->requests << r;
    if (Override) {
        // Runs with the lock held: an Override that calls Requests(), Count() or a setter of this
        // object would block for good.
        const tFakePhotoAnswer a = Override(r);
        if (!a.Body.isEmpty())
            return a;
    }
    auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
    if (r.Path == QLatin1String("/o/oauth2/token")) {
        const QString grant = r.FormValue(QStringLiteral("grant_type"));
        // The counter goes up before use, so the first token is "access-1". A refresh does not
        // send a new refresh token, unlike the code exchange below.
        if (grant == QLatin1String("refresh_token") && r.FormValue(QStringLiteral("refresh_token")) == RefreshToken)
            return {200, json({{"access_token", QStringLiteral("access-%1").arg(++d_->accessTokens)}, {"expires_in", ExpiresIn}, {"token_type", "Bearer"}})};
        if (grant == QLatin1String("authorization_code") && r.FormValue(QStringLiteral("code")) == Code)
            return {200, json({{"access_token", QStringLiteral("access-%1").arg(++d_->accessTokens)}, {"refresh_token", RefreshToken}, {"expires_in", ExpiresIn}, {"token_type", "Bearer"}})};
        return {400, json({{"error", "invalid_grant"}})};
    }
    if (r.Path == QLatin1String("/v1/albums")) {
        const QString token = r.QueryValue(QStringLiteral("pageToken"));
        // Skips the five characters of "page-", so "page-2" gives 2, an index counted from 0.
        const int page = token.isEmpty() ? 0 : token.mid(5).toInt();
        if (page < 0 || page >= d_->albumPages.size())
            return {200, "{}"};
        QJsonArray albums;
        for (const tAlbum& a : d_->albumPages.at(page)) {
            QJsonObject o{{"id", a.Id}, {"title", a.Title}, {"mediaItemsCount", QString::number(a.Count)},
                {"productUrl", "https://example.invalid/" + a.Id}};
            if (!a.Cover.isEmpty())
                o.insert(QStringLiteral("coverPhotoBaseUrl"), a.Cover);
            albums.append(o);
        }
        QJsonObject root{{"albums", albums}};
        // With three pages, page 0 names "page-1", page 1 names "page-2" and page 2 names none,
        // which ends the paging.
        if (page + 1 < d_->albumPages.size())
            root.insert(QStringLiteral("nextPageToken"), QStringLiteral("page-%1").arg(page + 1));
        return {200, json(root)};
    }
    if (r.Path == QLatin1String("/v1/albums:search")) {
        const QString id = r.QueryValue(QStringLiteral("albumId"));
        return d_->albumSearch.value(id, tFakePhotoAnswer{404, json({{"error", "not found"}})});
    }
    if (r.Path == QLatin1String("/v1/mediaItems:search")) {
        // The album id comes from the JSON body here, not from the query. An unknown album gets
        // status 200 with an empty list.
        const QString id = QJsonDocument::fromJson(r.Body).object().value(QStringLiteral("albumId")).toString();
        QJsonArray items;
        for (int v = 0; v < d_->videos.value(id); ++v)
            items.append(QJsonObject{{"mimeType", "video/mp4"}, {"baseUrl", ImageURL(QStringLiteral("video%1").arg(v))}});
        for (const QString& name : d_->images.value(id))
            items.append(QJsonObject{{"mimeType", "image/jpeg"}, {"baseUrl", ImageURL(name)}});
        return {200, json({{"mediaItems", items}})};
    }
    if (r.Path.startsWith(QLatin1String("/img/"))) {
        QString name = r.Path.mid(5);
        // Cuts the sizing suffix: "pic=w200" is looked up as "pic", so a stored name must not hold
        // "=".
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq >= 0)
            name.truncate(eq);
        if (d_->imageBytes.contains(name))
            return {200, d_->imageBytes.value(name), "image/png"};
        return {404, "missing"};
    }
    return {404, "{}"};
}

// Qt calls the handler by its name, so Open must stay a slot with this spelling.
tFakeBrowser::tFakeBrowser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }

tFakeBrowser::~tFakeBrowser() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

void tFakeBrowser::Open(const QUrl& Url) { Opened.append(Url); }

#include "moc_FakePhotoService.cpp"
