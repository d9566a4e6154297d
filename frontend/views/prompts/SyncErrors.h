#pragma once
// The sync-error screens: the YES/NO prompt that offers a sync's error log over the other
// screens, and the full-screen viewer that pages through it. One screen owns both and their
// rows (RowSyncErrorPrompt, RowArtCacheErrorPrompt, RowSyncErrors) and the wait of a finished
// sync for the answers (Offer); what they show is computed in frontend/sync/TGX_SyncErrors.
#include "frontend/views/common/TGX_Screen.h"

#include <QString>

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

class tSyncErrorsScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // The viewer on RowSyncErrors, else the prompt of the row's kind.
    void Show() override;
    // The prompt (PromptType "ArtCache" for the artwork-caching prompt, empty for the sync
    // prompt) with the answer of SettingsIndex white, over the screens (ShowSyncErrorPrompt).
    void ShowPrompt(const QString& PromptType);
    // The log of ShowErrorType at page SettingsIndex over the backdrop (ShowSyncErrors).
    void ShowViewer();
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override
    {
        return Row == RowSyncErrorPrompt || Row == RowArtCacheErrorPrompt || Row == RowSyncErrors;
    }
    // The prompt: Left and Right choose YES or NO, Enter answers (Back, Up and Down do nothing:
    // it must be answered). The viewer: Up and Down page, Enter and Back close it.
    void RowKey(const QString& Key) override;
    // A click on YES (0) or NO (1): selects it and answers as Enter would
    // (SyncError_Label_YesClick, SyncError_Label_NoClick).
    void AnswerClick(int Answer, const QString& Routine);
    // The error prompt (NO preselected) and, on YES, the viewer of ErrorType's log; waits for
    // the answers; false when the program closes meanwhile.
    bool Offer(const QString& ErrorType);
    // Offers the movie sync's error log (and an owed artwork-caching prompt) and waits for the
    // answers; false when the program closes meanwhile.
    bool OfferMovieSyncErrors();
    const tSyncErrorsControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tSyncErrorsControls Controls_;
};

// The prompt type of the prompt that is up: "ArtCache" for the artwork-caching prompt, else
// empty (the sync prompt).
QString PromptTypeOfRow();
