#pragma once
// Composed cover pictures from what the caller gives: title covers framed by a cover profile
// (badges, box sets warped in perspective), generated season banners and album covers. No
// file is looked for and no setting is read here: the front end, the controller and the
// tools hand in the pictures and the marks.
#include "library/TGX_CoverProfile.h"
#include "platform/ImageScaling.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <functional>

// The fill and text colours of choice 1..6 (other values give choice 6).
struct tColourPair
{
    QRgb Fill, Text;
};
tColourPair CoverColourPair(int Choice);

// The box-set picture name of a cover file path: four case-insensitive replacements of the
// first occurrence, on the file-name part only ("poster.jpg", "folder.jpg" and
// "mymovies-front.jpg" by "boxset.png", then ".jpg" by ".boxset.png").
QString BoxSetFileName(const QString& CoverPath);
// S with the first occurrence of What (any case) replaced by With.
QString ReplaceFirstCI(const QString& S, const QString& What, const QString& With);

// The profile frame (0 DVD, 1 HD DVD, 2 Blu-ray, 3 4K Ultra HD) a title of disc type DiscType
// (a digital copy counts as DVD) is drawn in; a frame the profile lacks gives the HD DVD one,
// else the Blu-ray one, else the DVD one.
int CoverFrameFor(const tCoverProfile& Profile, int DiscType);
// The corners of the profile's box set.
RProjectiveCoordinates BoxSetCorners(const tBoxSet& BoxSet);

// What a title cover is composed from. Null pictures are left out.
struct tTitleCoverParts
{
    bool BoxSet = false;  // the box template with the cover warped onto it
    bool Back = false;    // a back cover: no badges
    bool Missing = false; // the title has no cover picture
    // Box set: the template (Missing: the missing box, drawn as it is). Otherwise the
    // frame's under picture.
    QImage Template;
    QImage Over;  // the frame's over picture
    QImage Cover; // the cover, or the profile's missing picture; for a box set the
                  // ready-made box-set picture when ReadyBoxSet
    bool ReadyBoxSet = false;
    // Box set without a ready-made picture: warps the cover onto Dest (default: ProjectImage
    // of Cover).
    std::function<void(QImage& Dest, const RProjectiveCoordinates& Corners)> Warp;
    // Badges (shown only with Overlays, never on a back cover).
    bool Overlays = false;
    bool Watched = false, WatchList = false, New = false, Offline = false, InDrive = false;
    QImage GreenCheck, WatchListRibbon, NewBadge, OfflineBadge, InDriveBadge;
};
// The composed cover (Profile.Width x Profile.Height for a framed cover, the template's size
// for a box set). Null for a missing back cover. A fault of the warp raises.
QImage ComposeTitleCover(const tCoverProfile& Profile, int Frame, const tTitleCoverParts& Parts);

// The generated season banner (758 x 140) with Text.
QImage DrawMissingBanner(const QString& Text, tColourPair Colours);

// The album name as drawn on a generated cover: names of at most 2 characters unchanged,
// longer ones upper-cased and wrapped into lines of at most 8 characters (CR LF between
// lines), a word of 9 or more broken once after its 8th character, at most 5 lines started.
QString WrapAlbumName(const QString& Album);
// The generated album cover, Size x Size: the wrapped name in FontSize pixels on the fill
// colour, the overlay (when wider than 1 pixel) at a quarter's opacity.
QImage DrawMissingAlbumCover(const QString& WrappedName, int Size, int FontSize, tColourPair Colours, const QImage& Overlay);
// Steps of a bordered and of a resized album cover, each on its own so that a caller can
// report a failed step: the cover laid on the shadow (25, 25, 560 x 560), the border over it
// at half opacity; the cover shrunk to Size x Size (then smoothed with SmoothVertical), the
// drop shadow over it.
void DrawAlbumOnShadow(QImage& Shadow, const QImage& Cover);
void DrawAlbumBorder(QImage& Picture, const QImage& Border);
QImage ShrinkAlbumCover(const QImage& Picture, int Size);
void DrawAlbumDropShadow(QImage& Picture, const QImage& DropShadow, int Size);
