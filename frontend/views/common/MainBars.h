#pragma once
// The fixed furniture of the main screen: the mode bar's slot images, the icon bar with its
// sync indicator and chevrons, the clock, the music menu strip, the first-run help labels over
// the background, the glow effects whose colours follow the background, and the on-screen
// remote. Drawn by frontend/shell/TGX_Main_Modes.cpp and TGX_Main_IconBar.cpp.
#include "platform/ui/UiPicture.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <array>

class QObject;
namespace ui {
class TControl;
class TImage;
class TLabel;
class TRectangle;
class TGlowEffect;
class TGIFPlayer;
} // namespace ui

// The help labels over the background, created on first use (Header1, Header2, Icon01..Icon11,
// Footer).
struct tBackgroundHelp
{
    ui::TLabel* Header1 = nullptr;
    ui::TLabel* Header2 = nullptr;
    std::array<ui::TLabel*, 11> Icon{};
    ui::TLabel* Footer = nullptr;
    bool Exists() const { return Header1 != nullptr; }
};

// The clock's place: at the right end of the icon bar, where the exit icon is while the bar is
// dimmed. The clock's box (200 wide, 70 high, its text right-aligned and centred) ends at the
// title-safe edge, 5 % of the width in from the right, and its text starts at the safe top
// (5 % of the height); in music mode the library's title ends left of it.
inline constexpr double kClockX = 1624, kClockY = 44, kMusicClockY = 44;

struct tMainBarsControls
{
    // Mode bar: the eleven slots on the form's ImageModeBar (slot 5 movie, slot 7 music).
    std::array<ui::TImage*, 11> ModeSlots{};

    ui::TImage* ImageTGXModeMovie = nullptr;
    ui::TImage* ImageTGXModeMusic = nullptr;
    ui::TGlowEffect* TGXModeMovie_GlowEffect = nullptr;
    ui::TGlowEffect* TGXModeMusic_GlowEffect = nullptr;

    // Icon bar: the icons in IconNum order (ImageSettings .. ImageExit).
    ui::TImage* ImageIconBar = nullptr;
    std::array<ui::TImage*, 11> Icons{};
    ui::TImage* ImageSyncGIF = nullptr;
    ui::TGIFPlayer* SyncIconWhiteGIFPlayer = nullptr;
    ui::TLabel* Sync_Label_JPG = nullptr;
    ui::TLabel* Sync_Label_Status = nullptr;
    ui::TImage* ImageChevron1 = nullptr;
    ui::TImage* ImageChevron2 = nullptr;
    ui::TLabel* LabelClock = nullptr;
    ui::TGlowEffect* Clock_GlowEffect = nullptr;
    ui::TLabel* PathLabel_MusicLibrary = nullptr;
    ui::TImage* Image_MusicMenu = nullptr;

    // Glows of the processing labels.
    ui::TGlowEffect* LabelProcessing_GlowEffect = nullptr;
    ui::TGlowEffect* LabelProcessingStatus_GlowEffect = nullptr;

    // On-screen remote: the frame and its buttons.
    ui::TImage* Remote_Image_Frame = nullptr;
    QHash<QString, ui::TImage*> RemoteButtons; // "Back", "Left", ... "Next"

    tBackgroundHelp BackgroundHelp;

    // The skin pictures the bars copy, by name: "IconBar01_Settings_SkyBlue",
    // "Remote_Back_White", "ModeBar_Link05_Sel", ... (recoloured ones are made when first shown)
    QHash<QString, ui::TPicture> Pictures;
};

// The icons' help names under the icon bar: shown unless something lies over them (Covered:
// the open mode bar, or the cover wall's top row of a wall of three or more rows while it
// has the keys); the exit icon's name goes with its icon (the clock takes its place).
void ShowHelpIconNames(tMainBarsControls& Bars, bool Covered);
// Whether the help names are covered where the program stands (Row, RowCount, TGXMode).
bool HelpIconNamesCovered();

// What the bars are built on: the form's scaled layout, its mode bar (ImageModeBar), its two
// processing labels (the glows go on them) and the owner of the sync icon's GIF player.
struct tMainBarsHost
{
    ui::TControl* Layout = nullptr;
    ui::TImage* ModeBar = nullptr;
    ui::TLabel* Processing = nullptr;
    ui::TLabel* ProcessingStatus = nullptr;
    QObject* Owner = nullptr;
};

// Builds the bars and the remote, hidden where the screen starts hidden, on the form's scaled
// layout; clicks are bound by the form's pointer input.
tMainBarsControls CreateMainBars(const tMainBarsHost& Form);
// The names of the remote's buttons, in stacking order.
const std::array<const char*, 11>& RemoteButtonNames();
// The icon-bar picture stems in IconNum order (the watched icon's stem depends on ShowWatched).
QString IconPictureStem(int Icon, bool ShowWatched);
