#pragma once
// The exit and power panel: change user, sleep, exit, cancel, restart and shut down; the
// shell hands it the keys of its rows.
#include "frontend/views/common/TGX_Screen.h"

namespace ui {
class TImage;
class TLabel;
class TRectangle;
} // namespace ui

struct tExitPanelControls
{
    ui::TRectangle* Rectangle_Exit = nullptr;
    ui::TImage* Exit_Image_Logo = nullptr;
    ui::TLabel* Exit_Label_Warning = nullptr;
    ui::TLabel* Exit_Label_Action = nullptr;
    // change user, sleep, exit, cancel, restart, shut down
    ui::TRectangle* Buttons[6] = {};
    ui::TImage* Images[6] = {};
};

// Builds the panel, hidden, on the form's scaled layout; the button images' clicks go to the
// form's choice handlers.
class tExitPanelScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // Lays the panel out for the controller's users, highlights the choice of ExitIndex and
    // shows it in front (ShowExit).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowExit; }
    // Left and Right move ExitIndex, Enter performs its choice, Back closes.
    void RowKey(const QString& Key) override;
    // A choice (Index -1 change user, 0 sleep, 1 exit, 2 cancel, 3 restart, 4 shut down): the
    // first click selects it, a click on the selected one performs it
    // (Exit_Image_0_UserClick .. Exit_Image_5_ShutdownClick).
    void Choose(int Index);
    const tExitPanelControls& Controls() const { return Controls_; }

private:
    bool SelectFirst(int Index);
    tScreenHost* Host_ = nullptr;
    tExitPanelControls Controls_;
};
