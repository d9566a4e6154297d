// The main form's side of the music library sync: status labels, the icon bar, the error
// prompt and the album-art cache; the sync itself lives in frontend/sync.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_AlbumArtCache.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/sync/TGX_SyncMusic.h"

void TForm1::SyncMusic()
{
    // A sync also has to wait for the album-art update that an earlier one started; until then the
    // call does nothing.
    if (MusicSyncInProgress || AlbumArtSyncInProgress)
        return;
    // Keys must get through during the sync, as the error prompt opened by OfferErrors waits for
    // them. Those waits pump messages, so the flag below is set first to stop a second sync from
    // starting inside this one.
    ProcessingButton = false;
    MusicSyncInProgress = true;
    tMusicSyncHost host;
    host.MusicMode = [] { return TGXMode == Music; };
    host.SetProcessing = [this](const QString& text) {
        if (LabelProcessingStatus) {
            LabelProcessingStatus->SetBounds(480, LabelProcessingStatus->y(), 960, 100);
            LabelProcessingStatus->SetVisible(true);
        }
        if (LabelProcessing) {
            LabelProcessing->SetText(text);
            LabelProcessing->SetVisible(true);
        }
    };
    host.SetStatus = [this](const QString& text) {
        if (LabelProcessingStatus)
            LabelProcessingStatus->SetText(text);
    };
    host.SetCounts = [this](int albums, int tracks) {
        if (LabelTitleNum)
            LabelTitleNum->SetText(QString::number(albums));
        if (LabelTotalTitles)
            LabelTotalTitles->SetText(QStringLiteral(" | ") + QString::number(tracks));
    };
    host.Begin = [] {
        // A selection past IconSettings moves back one place, so IconSettings + 3 becomes
        // IconSettings + 2; one at or before it stays.
        new GetAlbumCacheDirectoryInfo();
        // The selection stays on the first place when it is there already.
        if (IconNum > IconSettings)
            IconNum = tIcons(IconNum - 1);
        MainScreen().UpdateIcons();
    };
    host.LibraryChanging = [] { ClearMediaPlayerQueue(); };
    host.ShowLibrary = [] {
        // The playlist labels are made in every mode. The rest belongs to the music view, where
        // the albums are sorted before the details and the menu are refreshed.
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
    host.OfferErrors = [this] {
        // Kept before the prompt moves Row away.
        PrevRow = Row;
        return OfferSyncErrors(QStringLiteral("MusicSyncErrors"));
    };
    host.End = [this] {
        MusicSyncInProgress = false;
        for (ui::TLabel* l : {LabelProcessing, LabelProcessingStatus}) {
            if (!l)
                continue;
            l->SetVisible(false);
            l->SetText(QString());
            l->SendToBack();
        }
        if (Settings.LocalAlbumArt) {
            // Set before the update is created, so the check at the top of SyncMusic goes on
            // refusing a new sync although MusicSyncInProgress is already false.
            AlbumArtSyncInProgress = true;
            new UpdateAlbumArt();
        }
        MainScreen().UpdateIcons();
    };
    // End clears the flag on a completed run. After a false result it is cleared here too, so a
    // run that never reached End does not block later syncs.
    if (!::SyncMusic(host))
        MusicSyncInProgress = false;
}
