#pragma once
// The sync chooser: Full Sync, Smart Sync and Cancel on a small panel under the sync icon. It
// owns the row RowSyncType: Up and Down move the choice, Enter runs the chosen sync.
#include "frontend/views/common/TGX_Screen.h"

namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tSyncChooserControls
{
    ui::TImage* ImageSyncOptions = nullptr;
    ui::TLabel* Sync_Label0_FullSync = nullptr;
    ui::TLabel* Sync_Label1_SmartSync = nullptr;
    ui::TLabel* Sync_Label2_Cancel = nullptr;
};

class tSyncChooserScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // Paints the three choices (the one of ExitIndex white) and shows the panel (ShowSync).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowSyncType; }
    // Up and Down move the choice; Enter hides the chooser and runs a full or a smart sync of
    // the mode's library (or cancels); the other keys do nothing.
    void RowKey(const QString& Key) override;
    // A click on choice Index (0 full, 1 smart, 2 cancel): selects it and takes Enter's path.
    void Choose(int Index);
    const tSyncChooserControls& Controls() const { return Controls_; }

private:
    void RunChosenSync();

    tScreenHost* Host_ = nullptr;
    tSyncChooserControls Controls_;
};
