#pragma once
// The sync-error screens: the YES/NO prompt that offers a sync's error log over the other
// screens, and the full-screen viewer that pages through it. Their keys and the wait of a
// finished sync are in frontend/shell/TGX_Main_SyncErrors.cpp; what they show is computed
// in frontend/sync/TGX_SyncErrors.
#include <QString>

class TForm1;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tSyncErrorsControls
{
    // The prompt.
    ui::TImage* ImageSyncErrorBackground = nullptr;
    ui::TLabel* SyncError_Label_Header = nullptr;
    ui::TLabel* SyncError_Label_Footer = nullptr;
    ui::TLabel* SyncError_Label_Yes = nullptr;
    ui::TLabel* SyncError_Label_No = nullptr;
    // The viewer.
    ui::TImage* ImageSyncErrorsBackground = nullptr;
    ui::TLabel* SyncErrors_Label_Errors = nullptr;
};

// Builds both screens, hidden, on the form's scaled layout; the prompt's clicks go to the form.
tSyncErrorsControls CreateSyncErrors(TForm1& form);

// The prompt type of the prompt that is up: "ArtCache" for the artwork-caching prompt, else
// empty (the sync prompt).
QString PromptTypeOfRow();
