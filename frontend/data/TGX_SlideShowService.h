#pragma once
// The fan-art screensaver and the photo slideshows.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>
#include <functional>

class QImage;
class QObject;
class QWidget;

class tSlideShowService
{
public:
    static constexpr const char* ServiceName = "SlideShows";
    virtual ~tSlideShowService() = default;

    virtual void ShowSlide(int X, const QString& FileName) = 0;
    virtual void ResetSlideShow() = 0;
    virtual void LoadSlideshowDB() = 0;
    // Prepares the photo-service sign-in; false when no stored connection exists.
    virtual bool SetupOAuth2Authenticator() = 0;

    // The photo-service account, as the slideshow manager uses it.
    virtual bool HasRefreshToken() = 0;
    virtual bool HasAccessToken() = 0;
    // A new access token when the current one has expired (raises when no request can be made).
    virtual void RefreshAccessToken() = 0;
    // Opens the sign-in page in the browser and waits on the loopback for its answer; SignedIn
    // runs on the main thread after a completed sign-in with the new connection state.
    virtual void Authenticate(std::function<void(bool Connected)> SignedIn) = 0;
    // Stops waiting for a sign-in (the manager closes).
    virtual void CloseSignIn() = 0;
    // Forgets the account: tokens cleared, the stored token deleted.
    virtual void DisconnectGooglePhotos() = 0;
    // Shows the album picker modally over Owner: the chosen album's index in GPhotoAlbums + 100,
    // or a value below 100 when none was chosen.
    virtual int PickGooglePhotosAlbum(QWidget* Owner) = 0;
    // Fetches a picture from the web; Done runs on the main thread with the decoded picture (null
    // when it could not be fetched or decoded), never after Receiver is gone.
    virtual void LoadCloudPicture(QObject* Receiver, const QString& URL,
        std::function<void(const QImage& Picture)> Done) = 0;
};

inline tSlideShowService& SlideShows() { return ServiceInForce<tSlideShowService>(); }
