#pragma once
// The advanced filter overlay: disc type, video standard, audio, the parental-rating range,
// unrated titles, the star range and the production-year range, Apply and Cancel. It shows and
// edits the working values (NewAdvFil...). It owns the rows RowAdvFilter and
// RowAdvFilterMinStars .. RowAdvFilterMaxYear.
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "frontend/views/common/TGX_Screen.h"
#include "platform/GlobalsReset.h"

#include <QString>
#include <array>

namespace ui {
class TImage;
class TLabel;
class TGlowEffect;
} // namespace ui

struct tAdvFilterOverlayControls
{
    ui::TImage* ImageAdvFilterBackground = nullptr;
    ui::TLabel* AdvFilter_Label_Header = nullptr;
    // AdvFilter_Label01_DiscTypes .. AdvFilter_Label06_IncludeUnrated (items 1 to 6).
    std::array<ui::TLabel*, 6> Lines{};
    ui::TImage* AdvFilter_Image_MinStars = nullptr;
    ui::TLabel* AdvFilter_Label07_Stars = nullptr;
    ui::TImage* AdvFilter_Image_MaxStars = nullptr;
    ui::TGlowEffect* AdvFilter_Glow_MinStars = nullptr;
    ui::TGlowEffect* AdvFilter_Glow_MaxStars = nullptr;
    ui::TLabel* AdvFilter_Label08_Years = nullptr;
    ui::TLabel* AdvFilter_Label08_MinYear = nullptr;
    ui::TLabel* AdvFilter_Label08_To = nullptr;
    ui::TLabel* AdvFilter_Label08_MaxYear = nullptr;
    ui::TLabel* AdvFilter_Label09_Apply = nullptr;
    ui::TLabel* AdvFilter_Label10_Cancel = nullptr;
};

class tAdvFilterOverlayScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // Paints the working values with the item of AdvFilterIndex (and AdvFilCol) highlighted and
    // shows the overlay in front (ShowAdvancedFilters).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override;
    // The cursor keys move and change the item under the cursor; Enter on Apply puts the
    // working values in force and sorts, Cancel and Back close.
    void RowKey(const QString& Key) override;
    // A click on item 1..6, Apply (9) or Cancel (10): selects it and presses Enter
    // (AdvFilterItemClick; Routine names a fault).
    void ItemClick(int Item, const QString& Routine);
    // A click on a range end: 0 min stars, 1 max stars, 2 min year, 3 max year; steps it and
    // presses Enter (AdvFilterRangeEndClick).
    void RangeEndClick(int End);
    const tAdvFilterOverlayControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tAdvFilterOverlayControls Controls_;
};

// The shown names of the disc-type, video-standard and audio positions (0: none).
QString AdvFilterDiscTypeName(int Position);
QString AdvFilterFormatName(int Position);
QString AdvFilterAudioName(int Position);
// A translation's format text with its one text argument ("%s").
QString FormatWithText(const QString& Format, const QString& Argument);

// The working values the overlay edits and the values in force (the front end's globals).
tAdvFilterValues WorkingAdvFilters();
void SetWorkingAdvFilters(const tAdvFilterValues& V);
tAdvFilterValues AppliedAdvFilters();
void SetAppliedAdvFilters(const tAdvFilterValues& V);

// Reset by ResetAdvFilterOverlayGlobals.
// Items 7 and 8 of the overlay: 0 the minimum, 1 the maximum is chosen.
inline int AdvFilCol = 0;

inline void ResetAdvFilterOverlayGlobals()
{
    AdvFilCol = 0;
}
inline const tGlobalsResetRegistrar AdvFilterOverlayGlobalsRegistrar{ResetAdvFilterOverlayGlobals};
