#pragma once
// The slideshow manager's rules that need no window: the entries it adds, the folder counts
// and first pictures, and the texts it shows.
#include "frontend/data/TGX_SlideshowDB.h"

#include <QString>

struct TGooglePhotoAlbum;

// Backdrop of a new entry: opaque black.
inline constexpr quint32 kSlideshowDefaultBackdrop = 0xFF000000u;

// A chosen folder as an entry stores it: the path with one trailing "/" (the root stays "/").
QString SlideshowFolderPath(const QString& Folder);
// The entry's name for a folder: its last path component (empty for the root).
QString SlideshowFolderName(const QString& Folder);

// Number of pictures in Dir (file names as the player takes them), with ScanSubDirs also in
// every sub-folder whose name does not begin with "." (links to folders are not followed).
int SlideshowImageCount(const QString& Dir, bool ScanSubDirs);
// Full path of the first picture of Dir in listing order; when Dir has none and ScanSubDirs
// is set, the first found in its sub-folders (depth first); empty when there is none.
QString SlideshowFirstPhoto(const QString& Dir, bool ScanSubDirs);

// A new local entry for a chosen folder (its picture and count taken from the folder).
SlideshowRecord NewLocalSlideshow(const QString& Folder);
// A new album entry, expiring half an hour after Now.
SlideshowRecord NewAlbumSlideshow(const TGooglePhotoAlbum& Album, TDateTime Now);

// "h Hours, m Minutes, s Seconds" for Count pictures shown Delay seconds each with a fade of
// Speed seconds.
QString SlideshowRuntimeText(qint64 Count, qint64 Delay, qint64 Speed);
// The count and runtime text of an entry.
QString SlideshowItemsText(const SlideshowRecord& Entry);
// A name as the list shows it ("&" doubled).
QString SlideshowListText(const QString& Name);
