#pragma once
// The fan-art screensaver and the photo slideshows.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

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
};

inline tSlideShowService& SlideShows() { return ServiceInForce<tSlideShowService>(); }
