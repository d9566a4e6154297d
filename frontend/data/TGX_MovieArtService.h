#pragma once
// The controller's artwork share and the local movie artwork cache, as the syncs start them:
// the share connection and its test, the cache listing, the full artwork update and the
// update of the titles a changes library brought. Each update reports its end with
// "MovieArtSyncInProgress=False" to the main form's ThreadCallbackHandler.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QList>

struct tTitle;

class tMovieArtService
{
public:
    static constexpr const char* ServiceName = "MovieArt";
    virtual ~tMovieArtService() = default;

    virtual void ConnectToQHBShare() = 0;
    // The settings screen's test of the share (message boxes only).
    virtual void QHBShareConnectivityTest() = 0;
    // A new art-cache run: its lock and the listing thread of the cache folder.
    virtual void StartArtCacheListing() = 0;
    // The artwork of every title of MovieDB; MovieArtSyncInProgress is set by the caller and
    // cleared when the run reports its end.
    virtual void StartUpdateMovieArt() = 0;
    // The whole share folders of the given titles over their cache folders.
    virtual void StartUpdateChangedMovieArt(const QList<tTitle>& Titles) = 0;
};

inline tMovieArtService& MovieArt() { return ServiceInForce<tMovieArtService>(); }
