#pragma once
// The update prompt panel: the answers to an update check (failure, optional or required
// update, disc-tool update) and the program's change log. It owns their rows (RowUpdate,
// RowUpdateAnyDVD, RowUpdateMessage, RowShowChangelog); the update prompts are painted by the
// update check (frontend/shell/TGX_Main_UpdatePrompt.cpp).
#include "frontend/views/common/TGX_Screen.h"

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

class tUpgradeAlertScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // The panel as last painted, in front.
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override
    {
        return Row == RowUpdate || Row == RowUpdateAnyDVD || Row == RowUpdateMessage || Row == RowShowChangelog;
    }
    // Left and Right choose YES or NO; Enter answers: the panel fades out and the install
    // starts, or the update check goes on to its next step; Back stops a running music
    // screensaver.
    void RowKey(const QString& Key) override;
    // The program's change log with OK (ShowChangelog).
    void ShowChangelog();
    // A click on YES (true) or NO: selects the answer and presses Enter
    // (Upgrade_Label_YesClick, Upgrade_Label_NoClick).
    void AnswerClick(bool Yes);
    const tUpgradeAlertControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tUpgradeAlertControls Controls_;
};
