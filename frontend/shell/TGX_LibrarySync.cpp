// The main form's side of the library syncs: the status labels, the icon bar, the error
// prompts and the album-art cache; the syncs themselves live in frontend/sync.
#include "frontend/shell/TGX_LibrarySync.h"
#include "frontend/views/common/TGX_TitleCounter.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_AlbumArtCache.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/sync/TGX_SyncMusic.h"
#include "platform/MemoryRelease.h"
#include "frontend/views/prompts/SyncErrors.h"

#include <QPointer>

void SyncMovies(TForm1& Form)
{
    // Keys must reach the dispatcher while the sync runs: it pumps the message queue and
    // waits on the error prompt, which only keys (or clicks that post keys) answer.
    ProcessingButton = false;
    tMovieSyncHost host;
    host.MovieMode = [] { return TGXMode == Movie; };
    host.Begin = [&Form] {
        Form.TimerSlideShow->SetEnabled(false);
        if (TGXMode == Movie) Row = RowSync;
    };
    host.ViewRebuilding = [] { IconNum = IconCats; };
    host.SizeStatus = [&Form](int height) {
        if (!Form.LabelProcessingStatus) return;
        Form.LabelProcessingStatus->SetBounds(480, Form.LabelProcessingStatus->y(), 960, height);
    };
    host.SetProcessing = [&Form](const QString& text) {
        if (!Form.LabelProcessing) return;
        Form.LabelProcessing->SetText(text);
        Form.LabelProcessing->SetVisible(true);
        if (Form.LabelProcessingStatus) Form.LabelProcessingStatus->SetVisible(true);
        if (Form.LabelTitleNum) Form.LabelTitleNum->SetText(QStringLiteral("0"));
    };
    host.SetStatus = [&Form](const QString& text) {
        if (Form.LabelProcessingStatus) Form.LabelProcessingStatus->SetText(text);
    };
    // The import's messages (Target=Value) go to the form's callback handler; the end message's
    // late repeats find no form once it is gone.
    host.Callback = [form = QPointer<TForm1>(&Form)](const QString& msg) {
        if (form) form->ThreadCallbackHandler(msg);
    };
    host.OfferErrors = [&Form] {
        auto* errors = Form.FindScreen<tSyncErrorsScreen>();
        return !errors || errors->OfferMovieSyncErrors();
    };
    // In movie mode the progress texts go when the sync is over, as the view rebuild
    // hides them.
    host.End = [&Form] {
        if (TGXMode != Movie) return;
        if (Form.LabelProcessing) Form.LabelProcessing->SetVisible(false);
        if (Form.LabelProcessingStatus) Form.LabelProcessingStatus->SetVisible(false);
    };
    ::SyncMovies(host);
    // The scan's records and the new snapshot were freed on the way out; the previous
    // snapshot's records (emptied by the comparison, not released) go here.
    OldDirs = tDirectories();
    ReleaseFreeMemory();
}

void SyncMusic(TForm1& Form)
{
    if (MusicSyncInProgress || AlbumArtSyncInProgress)
        return;
    ProcessingButton = false;
    MusicSyncInProgress = true;
    tMusicSyncHost host;
    host.MusicMode = [] { return TGXMode == Music; };
    host.SetProcessing = [&Form](const QString& text) {
        if (Form.LabelProcessingStatus) {
            Form.LabelProcessingStatus->SetBounds(480, Form.LabelProcessingStatus->y(), 960, 100);
            Form.LabelProcessingStatus->SetVisible(true);
        }
        if (Form.LabelProcessing) {
            Form.LabelProcessing->SetText(text);
            Form.LabelProcessing->SetVisible(true);
        }
    };
    host.SetStatus = [&Form](const QString& text) {
        if (Form.LabelProcessingStatus)
            Form.LabelProcessingStatus->SetText(text);
    };
    host.SetCounts = [&Form](int albums, int tracks) {
        if (Form.LabelTitleNum)
            Form.LabelTitleNum->SetText(QString::number(albums));
        if (Form.LabelTotalTitles)
            Form.LabelTotalTitles->SetText(QStringLiteral(" | ") + QString::number(tracks));
        PlaceTitleCounter(Form.LabelTitleNum, Form.LabelTotalTitles, kStripTitleCounter);
    };
    host.Begin = [] {
        new GetAlbumCacheDirectoryInfo();
        // The selection stays on the first place when it is there already.
        if (IconNum > IconSettings)
            IconNum = tIcons(IconNum - 1);
        MainScreen().UpdateIcons();
    };
    host.LibraryChanging = [] { ClearMediaPlayerQueue(); };
    host.ShowLibrary = [] {
        MusicScreens().CreatePlaylistLabels();
        if (TGXMode != Music)
            return;
        MusicScreens().SortMusic();
        MainScreen().UpdateIcons();
        Views().UpdateDetails();
        MusicScreens().UpdateMusicMenu();
        MainScreen().UpdateModeBar();
        if (MusicMenuIndex == 5)
            MusicScreens().UpdatePlaylistLabels();
    };
    host.OfferErrors = [&Form] {
        PrevRow = Row;
        auto* errors = Form.FindScreen<tSyncErrorsScreen>();
        return !errors || errors->Offer(QStringLiteral("MusicSyncErrors"));
    };
    host.End = [&Form] {
        MusicSyncInProgress = false;
        for (ui::TLabel* l : {Form.LabelProcessing, Form.LabelProcessingStatus}) {
            if (!l)
                continue;
            l->SetVisible(false);
            l->SetText(QString());
            l->SendToBack();
        }
        if (Settings.LocalAlbumArt) {
            AlbumArtSyncInProgress = true;
            new UpdateAlbumArt();
        }
        MainScreen().UpdateIcons();
    };
    if (!::SyncMusic(host))
        MusicSyncInProgress = false;
}
