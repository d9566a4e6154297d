// The slide-show service: the fan-art screensaver's slides, the slideshow list's load with the
// refresh of expired albums, and the photo-service account the slideshow manager uses.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_GooglePhotos.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/photos/GPhotosAlbumPicker.h"
#include "platform/Exceptions.h"
#include "platform/HttpsDownload.h"
#include "shared/TGX_Logging.h"
#include "platform/ui/UiPictureLimits.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// 32 * 1024 * 1024 = 33,554,432 bytes. LoadCloudPicture compares it with the bytes that have
// arrived so far, so it holds even when the server names no length.
constexpr qint64 kMaxCloudPictureBytes = 32 * 1024 * 1024;

// The account state lives in the global OAuth2 object, which may be null, so the methods here test
// it before use. The sign-in and the network manager belong to this object and are made at first
// use.
class tSlideShows final : public tSlideShowService
{
public:
    void ShowSlide(int X, const QString& FileName) override
    {
        if (auto* saver = Form1 ? Form1->FindScreen<tFanArtScreenSaver>() : nullptr)
            saver->ShowSlide(X, FileName);
    }
    void ResetSlideShow() override
    {
        if (auto* saver = Form1 ? Form1->FindScreen<tFanArtScreenSaver>() : nullptr)
            saver->ResetSlideShow();
    }
    void LoadSlideshowDB() override
    {
        // An unreadable file is reported and the list stays as it was (empty at start-up):
        // at start-up in the error log, so that no dialog holds the start; from the
        // slideshow manager in a message box.
        try {
            ReadSlideshowDBFile();
        } catch (const std::exception& e) {
            if (Startup)
                AppendString(ErrorLogFile, LogSafeText(QStringLiteral("[LoadSlideshowDB] ") + SlideshowDBFileName() + QStringLiteral(" could not be read, start-up goes on without slideshows: ") + FaultText(e)));
            else
                ReportError(QStringLiteral("LoadSlideshowDB"), e);
        }
        // The order counts: the authenticator is made, then set up, then its access token is
        // refreshed, and only then are albums fetched. A step that fails ends the load, but the
        // list read above stays.
        NewOAuth2Authenticator();
        if (!::SetupOAuth2Authenticator(GooglePhotosProvider()))
            return; // not connected: expired albums keep their values
        try {
            ::RefreshAccessToken();
        } catch (const std::exception& e) {
            AppendString(GPhotosRefreshErrorLog(), FormatFault(QStringLiteral("RefreshAccessToken"), e));
            return;
        }
        // A refresh that threw nothing may still have left no token, and the albums cannot be
        // asked for without one.
        if (OAuth2 && !OAuth2->AccessToken.isEmpty())
            RefreshExpiredGPhotosAlbums();
    }
    bool SetupOAuth2Authenticator() override { return ::SetupOAuth2Authenticator(GooglePhotosProvider()); }
    bool HasRefreshToken() override { return OAuth2 && !OAuth2->RefreshToken.isEmpty(); }
    bool HasAccessToken() override { return OAuth2 && !OAuth2->AccessToken.isEmpty(); }
    void RefreshAccessToken() override { ::RefreshAccessToken(); }
    void Authenticate(std::function<void(bool Connected)> SignedIn) override
    {
        // Kept as a member because the sign-in goes on after this method returns; CloseSignIn
        // stops the same object. A false from Start is reported as a port that could not be
        // listened on.
        if (!signIn_)
            signIn_ = std::make_unique<tGPhotosSignIn>();
        if (!signIn_->Start(std::move(SignedIn)))
            ReportError(QStringLiteral("Authenticate"),
                EIdSocketError(QStringLiteral("Could not listen on 127.0.0.1:%1").arg(GooglePhotosProvider().LoopbackPort)));
    }
    void CloseSignIn() override
    {
        if (signIn_)
            signIn_->Stop();
    }
    void DisconnectGooglePhotos() override
    {
        // Clears the tokens in memory. The stored one is deleted below even when there is no
        // OAuth2 object, otherwise the next start could connect again.
        if (OAuth2) {
            OAuth2->RefreshToken.clear();
            OAuth2->AccessToken.clear();
            OAuth2->AccessTokenExpiry = 0;
        }
        DeleteStoredRefreshToken();
    }
    int PickGooglePhotosAlbum(QWidget* Owner) override
    {
        // exec() runs its own event loop and returns the dialog's result code once the picker is
        // closed.
        TForm_GPhotos picker(Owner);
        return picker.exec();
    }
    void LoadCloudPicture(QObject* Receiver, const QString& URL, std::function<void(const QImage&)> Done) override
    {
        const QUrl url(URL);
        if (!Receiver || !Done)
            return;
        // Becomes null when the receiver is destroyed, so the callbacks can tell that the window
        // has gone without touching it.
        const QPointer<QObject> receiver(Receiver);
        if (!url.isValid() || url.scheme() != QLatin1String("https")) {
            // Queued, so Done runs after this method has returned, just as it does for a real
            // download; callers meet one order of events only.
            QMetaObject::invokeMethod(
                Receiver, [receiver, Done] { if (receiver) Done(QImage()); }, Qt::QueuedConnection);
            return;
        }
        if (!nam_)
            nam_ = std::make_unique<QNetworkAccessManager>();
        QNetworkRequest request(url);
        request.setSslConfiguration(VerifiedTlsConfiguration());
        request.setTransferTimeout(30000);
        // Redirects are followed, but not from https to http, so the scheme test above holds for
        // the whole chain.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = nam_->get(request);
        // abort() makes the reply finish with an error, so a picture over the limit reaches Done
        // as a null image.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
            if (got > kMaxCloudPictureBytes)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, receiver, Done] {
            // Comes before the early return so that the reply is freed on both ways out. It is
            // deferred because the reply is still emitting this signal.
            reply->deleteLater();
            if (!receiver)
                return; // its window is gone: the picture is dropped
            QImage picture;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status < 300)
                picture = DecodeOutsidePictureData(reply->readAll());
            // Done is called on failure too, with a null image; the receiver has to test for it.
            Done(picture);
        });
    }

private:
    std::unique_ptr<tGPhotosSignIn> signIn_;
    std::unique_ptr<QNetworkAccessManager> nam_;
};

} // namespace

std::unique_ptr<tSlideShowService> NewSlideShowService() { return std::make_unique<tSlideShows>(); }
