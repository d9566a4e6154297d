#pragma once
// The scene items of the settings overlay at their design places: the page menu on the left
// with the program name, the 14 page labels and DISCARD and SAVE; the 36 cells of the grid;
// the help box; the folder panel, folder icon and remove markers of the folder pages; the QR
// picture. Every item is named as its control ("Set_Lbl_Row_10A"). What they show comes from
// the overlay model (frontend/settings/TGX_SettingsOverlayView.h).
#include <QHash>
#include <QString>
#include <functional>

namespace ui {
class TControl;
class TRectangle;
class TLabel;
} // namespace ui

struct tSettingsOverlayControls
{
    ui::TRectangle* Rectangle_Settings_Background = nullptr;
    ui::TRectangle* Rectangle_Settings_Menu = nullptr;
    ui::TRectangle* Rectangle_Settings_Menu_Selected = nullptr;
    ui::TRectangle* Rectangle_Settings_Help = nullptr;
    // The frame behind the cell (or button) under the cursor: the cursor is seen from the sofa
    // by more than the white of its text.
    ui::TRectangle* Rectangle_Settings_Cell_Focus = nullptr;
    // Every named item of the overlay by its name.
    QHash<QString, ui::TControl*> ByName;
};

// The cells' text size, and the smallest one a long text is shrunk to so that it ends before
// the next cell of its row or the title-safe right edge.
inline constexpr double kSettingsCellFontSize = 28;
inline constexpr double kSettingsCellMinFontSize = 18;
// The grid cell's left edge by column (A to E).
inline constexpr double kSettingsColumnX[5] = {700, 1340, 820, 1100, 1612};

// Builds the overlay, hidden, on Parent (the form's scaled layout). A click on a page label,
// a cell or a button calls OnClick with the control's name.
tSettingsOverlayControls CreateSettingsOverlay(ui::TControl* Parent, const std::function<void(const QString& Name)>& OnClick);
