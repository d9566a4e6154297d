#pragma once
// The photo-service client: the provider record, the one authenticator, the stored refresh
// token, the sign-in on the loopback, the album list, the album refresh and the item listing
// of album slideshows. Requests go over verified HTTPS; only the sign-in's loopback listener
// speaks plain HTTP, on 127.0.0.1.
#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "platform/DelphiDateTime.h"
#include "platform/GlobalsReset.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// One OAuth provider. Every value can be replaced by a text value of the same name under the
// program's per-user key + GPhotosProviderKey (tests point them at a fake).
struct TProviderInfo
{
    QString AuthorizationEndpoint;
    QString AccessTokenEndpoint;
    QString ClientID;
    QString ClientSecret;
    QString Scopes;
    QString AuthName;
    QString APIBase;          // the Library API's base address (no closing slash)
    quint16 LoopbackPort = 0; // the sign-in's redirect port on 127.0.0.1
};

inline const QString GPhotosProviderKey = QStringLiteral("CloudServices\\GooglePhotos");
inline const QString GPhotosProviderName = QStringLiteral("GooglePhotos");

// The provider with its stored values (or the defaults).
TProviderInfo GooglePhotosProvider();

// The authenticator every request is signed with. Touched on the main thread only.
struct TOAuth2Authenticator
{
    QString ClientID;
    QString ClientSecret;
    QString Scope;
    QString RedirectionEndpoint;
    QString AuthorizationEndpoint;
    QString AccessTokenEndpoint;
    QString APIBase;
    QString AuthCode;
    QString AccessToken;
    QString RefreshToken;
    QString TokenType;
    TDateTime AccessTokenExpiry = 0;
};

// Reset by ResetGooglePhotosGlobals.
inline std::shared_ptr<TOAuth2Authenticator> OAuth2;

// The refresh token's file: named after the provider, in the per-user configuration folder.
QString GPhotosTokenFileName();
// The stored refresh token; empty when there is none, when the file is empty, not plain token
// text, or readable or writable by others than its owner (such a file is not trusted).
QString ReadStoredRefreshToken();
// Writes the token (owner-only, atomically); an empty token deletes the file. False on failure.
bool StoreRefreshToken(const QString& Token);
void DeleteStoredRefreshToken();

// A new authenticator in OAuth2 (the old one is dropped).
void NewOAuth2Authenticator();
// Configures OAuth2 (made when missing) from Provider and the stored token; true when a
// refresh token exists. No network traffic.
bool SetupOAuth2Authenticator(const TProviderInfo& Provider);
// A new access token when the current one has expired; raises when the request cannot be
// made. An answer without access_token keeps the old one.
void RefreshAccessToken();
// Trades a sign-in's code for tokens and stores the refresh token (raises as above).
void ExchangeAuthorizationCode(const QString& Code);
// The browser address of a sign-in: response type "code", client id, redirect, scope, state.
QString AuthorizationRequestURI(const TOAuth2Authenticator& Auth, const QString& State);

// ---- requests -----------------------------------------------------------------------------

struct tPhotoServiceAnswer
{
    int Status = 0;
    QByteArray Body;
};
// One request over verified HTTPS, waited for on a thread of its own. Body with ContentType
// makes it a POST (Verb decides when given). Raises the network classes on faults; an HTTP
// error status is returned. Only https addresses are sent to.
tPhotoServiceAnswer PhotoServiceRequest(const QByteArray& Verb, const QUrl& URL, const QString& AccessToken,
    const QByteArray& Body = {}, const QByteArray& ContentType = {},
    qint64 MaxBytes = 8 * 1024 * 1024);

// Listings stop after this many pages even when the service keeps naming a next one.
inline constexpr int kGPhotosMaxPages = 1000;

// ---- album list ---------------------------------------------------------------------------

// The address of one album-list page.
QUrl GPhotosAlbumsPageURL(const QString& APIBase, const QString& PageToken);
// Appends the albums of one page to Albums; returns the next page's token. Not JSON: Valid
// becomes false and nothing is appended.
QString ParseGPhotosAlbumsJSON(const QByteArray& Text, QList<TGooglePhotoAlbum>& Albums, bool& Valid);
inline const QString GPhotosJSONErrorText = QStringLiteral("[ERROR] Could not load Google Photos Album JSON");

// ---- album refresh ------------------------------------------------------------------------

struct tGPhotosAlbumCover
{
    qint32 MediaItemsCount = 0;
    QString CoverPhotoBaseURL;
};
enum class tCoverParse {
    NotJSON,
    NoAlbum,
    Album
};
// One page of an album refresh: Album when the answer describes the album (an error object,
// or one with none of the album's fields, is NoAlbum and changes nothing).
tCoverParse ParseGPhotosAlbumCoverJSON(const QByteArray& Text, tGPhotosAlbumCover& Cover, QString& NextPageToken);
// Asks for the album's count and cover; false when no answer described it (Error holds why).
bool RefreshGPhotosAlbumCovers(const QString& APIBase, const QString& AccessToken, const QString& AlbumID,
    tGPhotosAlbumCover& Cover, QString& Error);
// Stores a refreshed album into entry Index of SlideshowDB when it still holds AlbumID, with
// a new expiry; saves the file unless the manager holds unsaved edits. Main thread.
void ApplyGPhotosAlbumCover(int Index, const QString& AlbumID, const tGPhotosAlbumCover& Cover);
// The refresh at load: every album entry whose expiry has passed is asked for on a worker
// thread; each answer is applied on the main thread.
void RefreshExpiredGPhotosAlbums();
// A refresh started above is still running.
bool GPhotosAlbumRefreshRunning();
// Where refresh failures are logged: the slideshow manager's error log.
QString GPhotosRefreshErrorLog();

// ---- album slideshows ---------------------------------------------------------------------

// Appends the image items of one listing page to Items; returns the next page's token. Not
// JSON: Valid becomes false.
QString ParseGPhotosAlbumJSON(const QByteArray& Text, QStringList& Items, bool& Valid);
// The base addresses of the album's images, every page (capped); the listing dump is written
// while debug logging is on. Main thread; uses OAuth2's access token.
QStringList GetGPhotosAlbum(const QString& AlbumID);
// The sizing suffix that keeps an album picture within the screen.
inline const QString GPhotoScreenSize = QStringLiteral("=w1920-h1080");
// The album picture at BaseURL in its screen-sized form; raises when it cannot be fetched or read.
QImage GetGPhotoImage(const QString& BaseURL);
// Logs/GPhotoAlbum.json, owner-only.
QString GPhotoAlbumDumpFileName();

// ---- sign-in ------------------------------------------------------------------------------

// The time a connection to the sign-in listener has to send its whole request.
inline constexpr int kSignInRequestMs = 15000;

// The loopback listener of a sign-in: 127.0.0.1 only, one fresh state per sign-in; a redirect
// with another state, or without a code, is answered and ignored. After the code exchange it
// stops and Done runs with the new connection state.
class tGPhotosSignIn : public QObject
{
public:
    explicit tGPhotosSignIn(QObject* Parent = nullptr);
    ~tGPhotosSignIn() override;
    // Listens and opens the browser; false when the port cannot be listened on.
    bool Start(std::function<void(bool Connected)> Done);
    void Stop();
    bool Listening() const;
    quint16 Port() const;
    QString State() const { return state_; }
    // The whole time a connection has for its request, however it trickles in: then it is
    // dropped (tests shorten it).
    int RequestTimeLimitMs = kSignInRequestMs;
    // Connections served at once (all come from this PC); further ones are closed at once.
    int MaxConnections = 8;

private:
    void Accept();
    void Handle(QTcpSocket* Socket);
    QTcpServer* server_ = nullptr;
    int live_ = 0;
    QString state_;
    std::function<void(bool)> done_;
};

// Requests of a redirect that are read at most (longer ones are refused).
inline constexpr int kSignInMaxRequestBytes = 8192;

inline void ResetGooglePhotosGlobals() { OAuth2.reset(); }
inline const tGlobalsResetRegistrar GooglePhotosGlobalsRegistrar{ResetGooglePhotosGlobals};
