#pragma once
// The program's own cover profile "TGX" (Cover Profiles/TGX.xml with its picture folder
// Cover Profiles/TGX/), the rating pictures of every region, and the mode-bar link icons.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace ui::skin {

// Size of a composed cover of the TGX profile and the box in the box template.
inline constexpr int kCoverWidth = 245, kCoverHeight = 343;
inline constexpr int kBoxTopLeftX = 44, kBoxTopLeftY = 14, kBoxTopRightX = 266, kBoxTopRightY = 2;
inline constexpr int kBoxBotRightX = 266, kBoxBotRightY = 341, kBoxBotLeftX = 44, kBoxBotLeftY = 329;
// Frame boxes (x, y, w, h) of the cover picture per disc type (DVD, HD DVD, Blu-ray, 4K).
struct FrameBox
{
    const char* Type;
    const char* Stem;
    int X, Y, W, H;
    QRgb Band; // colour of the case's header band (0: no band)
};
QList<FrameBox> DefaultFrames();

// Writes TGX.xml and the TGX picture folder into coverProfilesDir; returns the names that failed.
QStringList WriteDefaultCoverProfile(const QString& coverProfilesDir);

// The rating texts of one region (levels 0..8).
struct RegionRatings
{
    QString Region;
    bool TV = false;
    QStringList Texts;
};
// Reads the regions of a ratings file (Languages/Ratings.xml); empty when it cannot be read.
QList<RegionRatings> ReadRegionRatings(const QString& ratingsFile);
// "Rating_<Region>_<n>.png" (or "_TV<n>") for every region; returns the names that failed.
QStringList WriteRatingPictures(const QString& skinFolder, const QList<RegionRatings>& regions);

// One icon per name (white on transparent, with the service's name), plus the fixed
// "LinkIcon_MyMovies.png" and "LinkIcon_Music.png"; returns the names that failed.
QStringList WriteLinkIcons(const QString& linksDir, const QStringList& iconNames);
// The icon names of a link catalogue (Links/LinkOptions.json).
QStringList ReadLinkIconNames(const QString& catalogueFile);

} // namespace ui::skin
