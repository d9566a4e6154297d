#pragma once
// The albums of the signed-in photo-service account, as the album picker lists them.
#include "platform/GlobalsReset.h"

#include <QList>
#include <QString>
#include <QtGlobal>

struct TGooglePhotoAlbum
{
    QString ID;
    QString Title;
    QString ProductURL;
    qint32 MediaItemsCount = 0;
    QString CoverPhotoBaseURL;
    QString CoverPhotoMediaItemID;
};

// Filled by the album list, read by the slideshow manager when an album is added.
inline QList<TGooglePhotoAlbum> GPhotoAlbums;

inline const tGlobalsResetRegistrar GooglePhotoAlbumsGlobalsRegistrar{[] { GPhotoAlbums.clear(); }};
