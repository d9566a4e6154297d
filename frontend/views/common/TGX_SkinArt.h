#pragma once
// The preloaded pictures of the screens: the skin's pictures and their tinted variants, the
// active cover profile with its frames and badges, the star and rating pictures. Filled once
// by PreLoadCoverArt (frontend/shell/TGX_SkinArtLoad.cpp); screens only assign them.
#include "frontend/data/TGX_MainVars.h"
#include "library/TGX_CoverProfile.h"
#include "platform/ui/UiPicture.h"
#include "platform/ui/UiPictureLimits.h"

#include <QHash>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The profile's frame and badge pictures.
// The cover profile's pictures, read from their files when a cover first uses them (a
// library shows few of the disc types and badges).
struct tCoverImages
{
    ui::TPicture iBluRay_Over, iBluRay_Under, iDVD_Over, iDVD_Under, iHDDVD_Over, iHDDVD_Under;
    ui::TPicture i4KUltra_Over, i4KUltra_Under, iBoxSet, iBoxSetMissing, iMissing;
    ui::TPicture iInChanger, iInDrive, iInDriveBD, iInDriveDVD, iInDriveHD, iInDriveUHD;
    ui::TPicture iLentOut, iNew, iOffline, iOnline, iSeriesBoxSet;
};

// Reset by ResetSkinArtGlobals.
struct tSkinArtState
{
    tCoverProfile CoverProfile;
    QStringList CoverProfiles;
    tCoverImages Covers;
    bool CoverImagesCreated = false;
    // The black ones are made from the white ones when first shown.
    std::array<std::array<ui::TPicture, 11>, 2> StarImage{};   // [Black, White][0..10]
    std::array<std::array<ui::TPicture, 18>, 2> RatingImage{}; // [Black, White][0..8 movie, 9..17 TV]
    QImage ImageTransparent;
    // Every other preloaded picture by its target's name ("ImageGreenCheck", "Remote_OK_White",
    // "IconBar01_Settings_SkyBlue", "ModeBar_Link05_Sel", "DVDCoverGlow", ...).
    QHash<QString, ui::TPicture> SkinImages;
    // Full paths of the two animated sync icons of the skin.
    QString SyncGIFWhite;
    QString SyncGIFBlack;
};
inline tSkinArtState SkinArtState;
// The names the code uses.
inline tCoverProfile& CoverProfile = SkinArtState.CoverProfile;
inline QStringList& CoverProfiles = SkinArtState.CoverProfiles;
inline tCoverImages& Covers = SkinArtState.Covers;
inline bool& CoverImagesCreated = SkinArtState.CoverImagesCreated;
inline std::array<std::array<ui::TPicture, 11>, 2>& StarImage = SkinArtState.StarImage;
inline std::array<std::array<ui::TPicture, 18>, 2>& RatingImage = SkinArtState.RatingImage;
inline QImage& ImageTransparent = SkinArtState.ImageTransparent;
inline QHash<QString, ui::TPicture>& SkinImages = SkinArtState.SkinImages;
inline QString& SyncGIFWhite = SkinArtState.SyncGIFWhite;
inline QString& SyncGIFBlack = SkinArtState.SyncGIFBlack;

#include "platform/GlobalsReset.h"
inline void ResetSkinArtGlobals()
{
    SkinArtState = tSkinArtState{};
}
inline const tGlobalsResetRegistrar SkinArtGlobalsRegistrar{ResetSkinArtGlobals};

// The skin's picture of a name, or the transparent picture when it has none.
QImage SkinImage(const QString& Name);
// The same as assigned to a picture control: a large one stays undecoded until drawn.
ui::TPicture SkinPicture(const QString& Name);


// Tint: each channel of every pixel (alpha included, on non-premultiplied ARGB) becomes
// (tint channel x source channel) >> 8.
QImage ReplaceColor(const QImage& Src, QRgb Color);

// The 1 x 1 transparent picture, the opaque black 245 x 343 shadow and the 1920 x 270 fade of
// the title-list screen, made at run time.
QImage PngTransparent();
QImage PngBlackShadow();
QImage PngActorCrewDetail_CoverFade();
// The same band, drawn the first time a screen shows it.
ui::TPicture ActorCrewDetail_CoverFadePicture();

// The skin folder for a skin name: Skins/<name>/ when it holds the marker file
// "Rating_United States_1.png", else Skins/TGX Default/.
QString SkinFolderFor(const QString& ProgramDir, const QString& TGXSkin);

// The outside program's locations (Windows form; reached through the path map).
inline constexpr const char* kMakerFolder = "Binnerup Consulting";
inline constexpr const char* kUserCoverProfilesDir =
    "C:\\ProgramData\\My Movies\\FileStorage\\User Customization\\Cover Profiles\\";
// The candidate Images folders in probing order (the D: ones only when D:\ is mapped to an
// existing local folder).
QStringList ImagesFolderCandidates();
// The first candidate that exists, else the first candidate.
QString ImagesFolder();

// The profile names the settings offer: "TGX", the other files of CoverProfilesDir, "My
// Movies" when an Images folder with "Default-BluRay-Under.png" exists, the outside program's
// user profiles.
QStringList ListCoverProfiles(const QString& CoverProfilesDir);

// The settings pop-up menu that GetCoverProfiles (TGX_SkinArtLoad.h) fills (one item per profile name).
class QMenu;
QMenu* Settings_PopupMenu_CoverProfile();

// Star and rating pictures for a colour.
QImage StarsPicture(int Stars, tBlackWhite Color);
// Rating 0..8 (the TV half when TVRating); anything else gives the transparent picture.
QImage RatingPicture(int Rating, bool TVRating, tBlackWhite Color);
