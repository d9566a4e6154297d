// The main form's side of the stand-alone movie sync: the sync chooser's keys, status labels
// and rows; the sync itself lives in frontend/sync, the chooser in frontend/views.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "platform/MemoryRelease.h"

#include <QFile>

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
    // In movie mode the progress texts go when the sync is over, as the view rebuild
    // hides them.
    host.End = [this] {
        if (TGXMode != Movie) return;
        if (LabelProcessing) LabelProcessing->SetVisible(false);
        if (LabelProcessingStatus) LabelProcessingStatus->SetVisible(false);
    };
    ::SyncMovies(host);
    // The scan's records and the new snapshot were freed on the way out; the previous
    // snapshot's records (emptied by the comparison, not released) go here.
    OldDirs = tDirectories();
    ReleaseFreeMemory();
}

// ---- the screens of the list: the sync chooser (frontend/views/prompts/SyncChooser) ------------

void TForm1::ShowSync()
{
    if (auto* chooser = FindScreen<tSyncChooserScreen>())
        chooser->Show();
}

tScreen* TForm1::ScreenOfRow(tRowTypes R) const
{
    for (const std::unique_ptr<tScreen>& s : Screens)
        if (s->OwnsRow(R))
            return s.get();
    return nullptr;
}

bool TForm1::ScreenRowKey(const QString& Key)
{
    tScreen* screen = ScreenOfRow(Row);
    if (!screen)
        return false;
    screen->RowKey(Key);
    return true;
}
