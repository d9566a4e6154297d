#pragma once
// The sync chooser: Full Sync, Smart Sync and Cancel on a small panel under the sync icon.
// Its keys are handled in frontend/shell/TGX_Main_Sync.cpp (SyncRowKey).
class TForm1;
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

// Builds the chooser, hidden, on the form's scaled layout; its clicks go to the form.
tSyncChooserControls CreateSyncChooser(TForm1& form);
