#pragma once
// Composed covers: title covers framed by the active cover profile (with badges and box sets
// in perspective), generated season banners, and album covers (cache, folder or generated).
// The pictures come from the preloaded skin art (TGX_SkinArt.h).
#include "library/TGX_CoverArt.h"
#include "platform/ImageScaling.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>

// The random choice (1..6) of the colour pair of a generated banner or album cover. Tests
// install their own; the default draws from a generator seeded from the clock.
// Reset by ResetCoversGlobals.
inline std::function<int()> CoverColourChoice;
// The cell size of the album carousel (set by the carousel; generated covers are twice it).
inline int CDCoverSize = 190;
// The last probe of a lost album drive, by drive letter (ms of AlbumDriveClock); a drive is
// probed at most once every 30 s. The clock is injectable.
#include <QHash>
inline QHash<QChar, qint64> AlbumDriveProbes;
inline std::function<qint64()> AlbumDriveClock;
// The mount check of a lost drive (RefreshMappedDrive unless a test installs its own).
inline std::function<bool(QChar)> AlbumDriveRefresh;

#include "platform/GlobalsReset.h"
inline void ResetCoversGlobals()
{
    CoverColourChoice = nullptr;
    CDCoverSize = 190;
    AlbumDriveProbes = {};
    AlbumDriveClock = nullptr;
    AlbumDriveRefresh = nullptr;
}
inline const tGlobalsResetRegistrar CoversGlobalsRegistrar{ResetCoversGlobals};

// Warps the picture file onto Dest (the box template): the picture is resampled (Lanczos-3)
// to the corners' bounds, its border made transparent, then projected onto the quad and
// blended over Dest. A missing file raises "can't find input file " + SrcFilename.
void DoProjectiveTransformation(QImage& Dest, const QString& SrcFilename, const RProjectiveCoordinates& Corners);
// What a title cover is composed from (the frame chosen, the files found), for one title.
struct tDVDCoverPlan
{
    bool BoxSet = false;
    int Frame = 0;      // profile entry used (0 DVD, 1 HD DVD, 2 Blu-ray, 3 4K Ultra HD)
    QString File;       // the cover picture (local path), empty when missing
    QString BoxSetFile; // a ready-made box-set picture (local path), or empty
    bool Missing = false;
};
tDVDCoverPlan PlanDVDCover(int X, bool Back, bool ForceBoxSet);

// The composed title cover. Null for a missing back cover (the image is cleared). A fault
// raises; the caller reports it.
QImage ComposeDVDCover(int X, bool Back, bool ForceBoxSet);
// The front covers of the titles, composed side by side; a cover whose composition fails is
// null (the caller composes it alone, which reports the fault).
QList<QImage> ComposeDVDCovers(const QList<int>& Titles);
// The pictures the titles' front covers are composed from, decoded side by side into the
// picture cache: the covers composed next find them there. A picture that cannot be read is
// left for the composition to meet and report.
void ReadDVDCoverPicturesAhead(const QList<int>& Titles);
// A fault met while a cover is made, reported as "[Routine] Class: message": a picture
// refused for its size (the picture stands as missing) goes to the error log once per
// picture, so that a grid of such covers opens no message box; any other fault is shown.
void ReportCoverFault(const QString& Routine, const std::exception& e);

// The generated season banner (758 x 140).
QImage CreateMissingBanner(int Season);

// The generated album cover, 2 x CDCoverSize square.
QImage CreateMissingCDCover(int Index);
// An album's cover: Border lays it on the shadow with the border; Resize makes a Size x Size
// cover with smoothing and drop shadow. Found is whether the result shows a real cover
// (see PutCDCover in TGX_CoverImages.h for the result the callers get).
struct tCDCoverResult
{
    QImage Picture;
    bool Result = false;
};
// Fit (above 0) is the largest side the plain cover is shown at: a larger file is decoded
// straight down to it.
tCDCoverResult ComposeCDCover(int Index, bool Border, bool Resize, int Size, int Fit = 0);
// Decodes the plain covers of several albums (MusicDB indexes) side by side into the picture
// cache, at Fit as ComposeCDCover does; a file that cannot be read is left to ComposeCDCover.
void PrefetchCDCovers(const QList<int>& Indexes, int Fit);
