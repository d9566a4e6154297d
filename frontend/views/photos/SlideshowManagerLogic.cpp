/*
 * Builds the records for newly added slideshows and the texts that describe them. A new local
 * entry is made from its normalised path, which is then searched for a first picture and a count.
 * Both searches use the player's own folder listing and picture test, so they see the files in the
 * order the player does. Nothing is cached: each search reads the disk again.
 */
#include "frontend/views/photos/SlideshowManagerLogic.h"

#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Links are refused because one that points back to a parent folder would make the recursion
// endless. ScanPhotoFolder applies the same three tests, so the count covers the folders that are
// played.
bool EnteredFolder(const QFileInfo& fi)
{
    return fi.isDir() && !fi.isSymLink() && !fi.fileName().startsWith(QLatin1Char('.'));
}

} // namespace

QString SlideshowFolderPath(const QString& Folder)
{
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

QString SlideshowFolderName(const QString& Folder)
{
    // "/media/Trip/" loses its slash and the part after the last one, "Trip", remains. "/" becomes
    // empty, lastIndexOf gives -1 and mid(0) of nothing is empty.
    QString f = Folder;
    while (f.endsWith(QLatin1Char('/'))) f.chop(1);
    return f.mid(f.lastIndexOf(QLatin1Char('/')) + 1);
}

int SlideshowImageCount(const QString& Dir, bool ScanSubDirs)
{
    int n = 0;
    for (const QFileInfo& fi : SlideshowFolderEntries(Dir)) {
        if (fi.isDir()) {
            if (ScanSubDirs && EnteredFolder(fi))
                n += SlideshowImageCount(fi.filePath(), true);
        } else if (IsSlideshowPicture(fi.fileName())) {
            ++n;
        }
    }
    return n;
}

QString SlideshowFirstPhoto(const QString& Dir, bool ScanSubDirs)
{
    // Two passes over one listing let a picture in Dir itself win over any in a sub-folder, just
    // as ScanPhotoFolder lists them.
    const QFileInfoList entries = SlideshowFolderEntries(Dir);
    for (const QFileInfo& fi : entries)
        if (!fi.isDir() && IsSlideshowPicture(fi.fileName()))
            return fi.filePath();
    if (ScanSubDirs)
        for (const QFileInfo& fi : entries)
            if (EnteredFolder(fi)) {
                const QString found = SlideshowFirstPhoto(fi.filePath(), true);
                if (!found.isEmpty())
                    return found;
            }
    return QString();
}

namespace {

SlideshowRecord NewSlideshow(tSlideshowType Type, const QString& Folder, const QString& Name)
{
    SlideshowRecord r;
    r.SetSSType(Type);
    r.SetFolder(Folder);
    r.SetName(Name);
    r.SetScanSubDirs(false);
    r.SetRandom(false);
    r.SetLoop(false);
    r.SetDelay(5);
    r.SetTransSpeed(2);
    r.SetBackgroundColor(kSlideshowDefaultBackdrop);
    return r;
}

} // namespace

SlideshowRecord NewLocalSlideshow(const QString& Folder)
{
    const QString path = SlideshowFolderPath(Folder);
    SlideshowRecord r = NewSlideshow(sstLocal, path, SlideshowFolderName(Folder));
    // Both calls pass false to match the ScanSubDirs value NewSlideshow has just set.
    r.SetImage(SlideshowFirstPhoto(path, false));
    r.SetItemsCount(SlideshowImageCount(path, false));
    return r;
}

SlideshowRecord NewAlbumSlideshow(const TGooglePhotoAlbum& Album, TDateTime Now)
{
    SlideshowRecord r = NewSlideshow(sstGooglePhotos, Album.ID, Album.Title);
    r.SetImage(Album.CoverPhotoBaseURL);
    r.SetItemsCount(Album.MediaItemsCount);
    // TDateTime counts days, so 1800 seconds are added as 1800/86400 of a day.
    r.SetExpires(Now + 1800.0 / 86400.0);
    return r;
}

QString SlideshowRuntimeText(qint64 Count, qint64 Delay, qint64 Speed)
{
    // 100 pictures at 5 + 2 seconds make 700 seconds: 0 hours, 11 minutes, 40 seconds.
    const qint64 total = Count * (Delay + Speed);
    return QStringLiteral("%1 Hours, %2 Minutes, %3 Seconds").arg(total / 3600).arg((total % 3600) / 60).arg(total % 60);
}

QString SlideshowItemsText(const SlideshowRecord& Entry)
{
    const QString runtime = SlideshowRuntimeText(Entry.GetItemsCount(), Entry.GetDelay(), Entry.GetTransSpeed());
    const QString count = QString::number(Entry.GetItemsCount());
    if (Entry.GetSSType() == sstGooglePhotos)
        return QStringLiteral("Media Items:  ") + count + QStringLiteral("  (may include videos which will not be played)\r\n") +
            QStringLiteral("Estimated Slideshow Runtime:  ") + runtime;
    return QStringLiteral("Images:  ") + count + QStringLiteral("\r\nEstimated Slideshow Runtime:  ") + runtime;
}

QString SlideshowListText(const QString& Name)
{
    QString s = Name;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
