#pragma once
// The preloaded pictures of the screens: the skin's pictures and their tinted variants, the
// active cover profile with its frames and badges, the star and rating pictures. Filled once
// by TForm1::PreLoadCoverArt (TGX_Main_SkinArt.cpp); screens only assign them.
#include "frontend/shell/TGX_MainVars.h"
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

// One disc-type frame of a cover profile.
struct tCover
{
    bool ContainProportions = false;
    qint32 PositionY = 0, PositionX = 0;
    qint32 MaxHeight = 0, MaxWidth = 0;
    int DiscType = 0; // not set by the reader: the index in Covers says which disc type
    QString Over, Under;
    bool Loaded = false;
};

// The box-set frame of a cover profile: the template and the corners the cover is warped onto.
struct tBoxSet
{
    QString Image, MissingImage;
    qint32 TopLeftX = 0, TopLeftY = 0, TopRightX = 0, TopRightY = 0;
    qint32 BotLeftX = 0, BotLeftY = 0, BotRightX = 0, BotRightY = 0;
    bool Loaded = false;
};

struct tCoverProfile
{
    qint32 TextMarginBottom = 0, TextMarginRight = 0, TextMarginTop = 0, TextMarginLeft = 0;
    QString MissingImage;
    qint32 Height = 0, Width = 0;
    QString Name;
    std::array<tCover, 4> Covers{}; // dtDVD, dtHDDVD, dtBluray, dt4KUltraHD
    tBoxSet Boxset;
};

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
inline tCoverProfile CoverProfile;
inline QStringList CoverProfiles;
inline tCoverImages Covers;
inline bool CoverImagesCreated = false;
// The black ones are made from the white ones when first shown.
inline std::array<std::array<ui::TPicture, 11>, 2> StarImage{};   // [Black, White][0..10]
inline std::array<std::array<ui::TPicture, 18>, 2> RatingImage{}; // [Black, White][0..8 movie, 9..17 TV]
inline QImage ImageTransparent;
// Every other preloaded picture by its target's name ("ImageGreenCheck", "Remote_OK_White",
// "IconBar01_Settings_SkyBlue", "ModeBar_Link05_Sel", "DVDCoverGlow", ...).
inline QHash<QString, ui::TPicture> SkinImages;
// Full paths of the two animated sync icons of the skin.
inline QString SyncGIFWhite, SyncGIFBlack;

#include "platform/GlobalsReset.h"
inline void ResetSkinArtGlobals()
{
    CoverProfile = tCoverProfile{};
    CoverProfiles = QStringList{};
    Covers = tCoverImages{};
    CoverImagesCreated = false;
    StarImage = {};
    RatingImage = {};
    ImageTransparent = QImage{};
    SkinImages = {};
    SyncGIFWhite = QString{};
    SyncGIFBlack = QString{};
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

// Reads a profile file into Profile. The four frame flags and the box-set flag are cleared
// first; a reading error raises (EXMLDocError, EConvertError) and leaves what was read so far.
// File names that are absolute or contain ".." are kept out of the profile and reported
// through Refused.
void ReadCoverProfile(const QString& FileName, tCoverProfile& Profile,
    const std::function<void(const QString& Name)>& Refused = {});
// The same, on the document's text.
void ReadCoverProfileText(const QByteArray& Xml, tCoverProfile& Profile,
    const std::function<void(const QString& Name)>& Refused = {});
// The built-in "My Movies" profile.
tCoverProfile BuiltInMyMoviesProfile();
// A file name of a profile as a relative local path (backslashes become '/'); empty when the
// name is refused (absolute, or containing "..").
QString ProfileRelativeName(const QString& Name);

// The profile names the settings offer: "TGX", the other files of CoverProfilesDir, "My
// Movies" when an Images folder with "Default-BluRay-Under.png" exists, the outside program's
// user profiles.
QStringList ListCoverProfiles(const QString& CoverProfilesDir);

// The settings pop-up menu that TForm1::GetCoverProfiles fills (one item per profile name).
class QMenu;
QMenu* Settings_PopupMenu_CoverProfile();

// Star and rating pictures for a colour.
QImage StarsPicture(int Stars, tBlackWhite Color);
// Rating 0..8 (the TV half when TVRating); anything else gives the transparent picture.
QImage RatingPicture(int Rating, bool TVRating, tBlackWhite Color);
