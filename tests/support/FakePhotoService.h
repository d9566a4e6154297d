#pragma once
// A fake sign-in and photo server for the photo-service tests: HTTPS on 127.0.0.1 on a port it
// picks, with a certificate authority made by the openssl tool at start (trust it with
// SetExtraTrustedCertificates). It answers the token endpoint, the album list (paged by
// pageToken), the album refresh, the item listing (paged) and image bytes, and records every
// request. PointProviderAtMe() stores its addresses as the provider's values in the registry.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

struct tFakePhotoRequest
{
    QByteArray Method;
    QString Path;  // without the query
    QString Query; // decoded "name=value&..." as sent
    QByteArray Body;
    QByteArray Authorization;
    QString QueryValue(const QString& Name) const;
    QString FormValue(const QString& Name) const; // of a form-encoded body
};

struct tFakePhotoAnswer
{
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "application/json";
};

class FakePhotoService
{
public:
    FakePhotoService();
    ~FakePhotoService();
    FakePhotoService(const FakePhotoService&) = delete;
    FakePhotoService& operator=(const FakePhotoService&) = delete;

    bool Start();
    QString Base() const; // "https://127.0.0.1:<port>"
    QSslCertificate CA() const { return ca_; }
    // Writes the provider's endpoints (this server) and LoopbackPort into the registry.
    void PointProviderAtMe(quint16 LoopbackPort) const;

    // Album list pages: page i is served for pageToken "page-<i>" (the first without one); each
    // page names the next one except the last. Each album: id, title, count, cover address.
    struct tAlbum
    {
        QString Id, Title;
        int Count = 0;
        QString Cover; // empty: no coverPhotoBaseUrl
    };
    void SetAlbumPages(const QList<QList<tAlbum>>& Pages);
    // Items of an album for the listing (image/jpeg or video/mp4 by Video), one page.
    void SetAlbumItems(const QString& AlbumId, const QStringList& ImageNames, int Videos = 0);
    // The answer to the album refresh of AlbumId.
    void SetAlbumSearch(const QString& AlbumId, const tFakePhotoAnswer& Answer);
    // Image bytes served at /img/<Name> (any sizing suffix).
    void SetImage(const QString& Name, const QByteArray& Bytes);
    QString ImageURL(const QString& Name) const;
    // The code the token endpoint trades, and the tokens it hands out.
    QString Code = QStringLiteral("code-4711");
    QString RefreshToken = QStringLiteral("refresh-secret-1");
    int ExpiresIn = 3600;
    // When set, answers every request before the routes above (an empty Body falls through).
    std::function<tFakePhotoAnswer(const tFakePhotoRequest&)> Override;

    QList<tFakePhotoRequest> Requests() const;
    int Count(const QString& Path) const;
    // Forgets the requests and numbers the next access token 1 again.
    void ClearRequests();

private:
    tFakePhotoAnswer Answer(const tFakePhotoRequest& r);
    struct Impl;
    std::unique_ptr<Impl> d_;
    QTemporaryDir dir_;
    QSslCertificate ca_;
};

// Stands in for the desktop's browser while it lives: every https address the program asks to
// open is recorded instead.
class tFakeBrowser : public QObject
{
    Q_OBJECT
public:
    tFakeBrowser();
    ~tFakeBrowser() override;
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& Url);
};
