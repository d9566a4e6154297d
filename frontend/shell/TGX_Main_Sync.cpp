// The main form's side of the stand-alone movie sync: status labels and rows; the sync
// itself lives in frontend/sync.
#include "frontend/shell/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/sync/TGX_SyncMovies.h"

void TForm1::SyncMovies()
{
    // Keys must reach the dispatcher while the sync runs: it pumps the message queue and
    // waits on the error prompt, which only keys (or clicks that post keys) answer.
    ProcessingButton = false;
    tMovieSyncHost host;
    host.MovieMode = [] { return TGXMode == Movie; };
    host.Begin = [this] {
        TimerSlideShow->SetEnabled(false);
        if (TGXMode == Movie) Row = RowSync;
    };
    host.ViewRebuilding = [] { IconNum = IconCats; };
    host.SizeStatus = [this](int height) {
        if (!LabelProcessingStatus) return;
        LabelProcessingStatus->SetBounds(480, LabelProcessingStatus->y(), 960, height);
    };
    host.SetProcessing = [this](const QString& text) {
        if (!LabelProcessing) return;
        LabelProcessing->SetText(text);
        LabelProcessing->SetVisible(true);
        if (LabelProcessingStatus) LabelProcessingStatus->SetVisible(true);
        if (LabelTitleNum) LabelTitleNum->SetText(QStringLiteral("0"));
    };
    host.SetStatus = [this](const QString& text) {
        if (LabelProcessingStatus) LabelProcessingStatus->SetText(text);
    };
    // The import's messages (Target=Value) go to the form's callback handler.
    host.Callback = [this](const QString& msg) { ThreadCallbackHandler(msg); };
    host.OfferErrors = [this] { return OfferMovieSyncErrors(); };
    ::SyncMovies(host);
}
