#pragma once
// The update prompt panel: the answers to an update check (failure, optional or required
// update, disc-tool update) and the program's change log. Its keys are handled in
// frontend/shell/TGX_Main_Prompts.cpp.
class TForm1;
namespace ui {
class TImage;
class TLabel;
class THtmlLabel;
} // namespace ui

struct tUpgradeAlertControls
{
    ui::TImage* ImageUpgradeAlert = nullptr;
    ui::TLabel* Upgrade_Label_Header = nullptr;
    ui::TLabel* Upgrade_Label_Subtitle = nullptr;
    ui::TLabel* Upgrade_Label_Notes = nullptr;
    ui::THtmlLabel* Upgrade_HTLabel_Notes = nullptr;
    ui::TLabel* Upgrade_Label_Yes = nullptr;
    ui::TLabel* Upgrade_Label_No = nullptr;
};

// The panel's designed width and the place of its second answer.
constexpr double kUpgradeAlertWidth = 900;
constexpr double kUpgradeNoX = kUpgradeAlertWidth / 2 + 22;

// Builds the panel, hidden, on the form's scaled layout; the answers' clicks go to the form.
tUpgradeAlertControls CreateUpgradeAlert(TForm1& form);
