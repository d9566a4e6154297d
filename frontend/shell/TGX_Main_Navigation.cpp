// The navigation keys on the rows of the main screen: the mode bar, the icon bar and the
// now-playing icon. The cover grid's rows are the cover wall's or the album carousel's, the
// music category, menu, genre and playlist rows the music menu's and lists' screens: the key
// handler hands those keys to the screens of the list.
#include "frontend/shell/TGX_Main.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/music/MusicMenu.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"
#include "frontend/views/prompts/SyncChooser.h"

namespace {

// The up and down names also serve as the direction given to ShiftCoverArt, so their spelling
// matters beyond the comparisons here.
const QString kLeft = QStringLiteral("Left"), kRight = QStringLiteral("Right"), kUp = QStringLiteral("Up"),
              kDown = QStringLiteral("Down"), kEnter = QStringLiteral("EnterOK"), kBack = QStringLiteral("Back");

} // namespace

void TForm1::MainScreenRowKey(const QString& Key)
{
    // Back closes a running music screen saver before any row sees the key. With the mode bar
    // open, the bar gets it instead.
    if (Key == kBack && MusicScreenSaverRunning && Row != RowMode) {
        MusicScreens().HideMusicScreenSaver();
        return;
    }
    switch (Row) {
    case RowMode: ModeBarKey(Key); break;
    case RowTop: IconBarKey(Key); break;
    case RowNowPlayingIcon:
        if (Key == kUp || Key == kEnter) {
            // Both keys lead to the last row of the grid: with three rows this is GetRow(2). Enter
            // then opens the now-playing screen on top of that.
            Row = GetRow(RowCount - 1);
            Views().ShiftCoverArt(kUp);
            if (Key == kUp) {
                if (!MusicMenuUpdating)
                    MusicScreens().UpdateMusicMenu();
            } else {
                MusicScreens().ShowMusicNowPlaying();
            }
        }
        break;
    default: break;
    }
}

// Left and Right move the highlight without switching anything; the mode changes when Enter calls
// UpdateMode.
void TForm1::ModeBarKey(const QString& Key)
{
    if (Key == kLeft || Key == kRight) {
        NewMode = ModeBarMove(NewMode, Key == kRight, AvailableModeSlots(Settings.Links));
        UpdateModeBar();
    } else if (Key == kDown) {
        // Leaves NewMode on the highlighted slot. That does no harm to the next opening, as
        // UpdateModeBar sets it back to the current mode then.
        Row = RowTop;
        UpdateModeBar();
        UpdateIcons();
    } else if (Key == kEnter) {
        UpdateMode();
    } else if (Key == kBack) {
        NewMode = TGXMode;
        UpdateMode();
    }
}

void TForm1::IconBarKey(const QString& Key)
{
    if (Key == kLeft || Key == kRight) {
        const bool allIcons = TGXMode == Movie && DataLoaded;
        // The sync icon counts as present when either its still or its animated picture is
        // visible, but not during a music sync.
        const bool syncIcon =
            (MainBars.Icons[IconSync]->Visible() || MainBars.ImageSyncGIF->Visible()) && !MusicSyncInProgress;
        IconNum = IconBarMove(IconNum, Key == kRight, allIcons, syncIcon);
        UpdateIcons();
    } else if (Key == kUp) {
        // Set before the bar is updated, because UpdateModeBar opens or closes according to Row.
        Row = RowMode;
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        UpdateModeBar();
        Pump();
    } else if (Key == kDown) {
        // A loaded library is not enough: a filter may leave no titles, and then the focus stays
        // on the icon bar.
        if (TGXMode == Movie && DataLoaded && SortedTitles.Count() > 0) {
            Row = RowA;
            UpdateIcons();
            Views().ShiftCoverArt(kDown);
            Pump();
        } else if (TGXMode == Music && MusicLoaded) {
            Row = RowMusicCat;
            UpdateIcons();
            if (!MusicCatUpdating)
                MusicScreens().UpdateMusicCat();
            Pump();
        }
    } else if (Key == kEnter) {
        IconBarEnter();
    } else if (Key == kBack) {
        // Back works in stages. In music with a genre filter set, the first press clears the
        // filter, the next moves to the exit icon, and with that icon chosen a Return key is
        // posted, as if the user had confirmed it.
        if (TGXMode == Music && MusicGenreFilter) {
            if (auto* menu = FindScreen<tMusicMenuScreen>())
                menu->ClearMusicGenreFilter(true);
        } else if (IconNum != IconExit) {
            IconNum = IconExit;
            UpdateIcons();
        } else {
            PostKey(vk::VK_RETURN);
        }
    }
}

void TForm1::IconBarEnter()
{
    switch (IconNum) {
    case IconSettings:
        if (auto* overlay = FindScreen<tSettingsOverlayScreen>())
            overlay->Open();
        break;
    case IconSync:
        // In movie mode the chooser stays shut while movie art is being synced; in music mode that
        // sync does not matter.
        if (TGXMode == Music || !MovieArtSyncInProgress) {
            Row = RowSyncType;
            // The sync chooser and the exit prompt share ExitIndex, so each sets its own starting
            // choice before it is shown.
            ExitIndex = 2;
            if (auto* chooser = FindScreen<tSyncChooserScreen>())
                chooser->Show();
        }
        break;
    case IconMovieTV:
        Row = RowMediaType;
        MediaTypeIndex = ShowMediaType;
        Views().ShowMediaTypes();
        break;
    case IconWatched:
        // Any value other than 0 turns into 0, so this switches between two states.
        ShowWatched = ShowWatched ? 0 : 1;
        UpdateIcons();
        Views().SortMovies();
        break;
    // These icons send the hotkey of their function, so icon and keyboard take the same path.
    case IconGenre: CtrlHotKey('G', ssCtrl); break;
    case IconCats: CtrlHotKey('C', ssCtrl); break;
    case IconSort: CtrlHotKey('S', ssCtrl); break;
    case IconFilter: CtrlHotKey(vk::VK_OEM_5, ssCtrl | ssShift); break;
    case IconSearch: CtrlHotKey(vk::VK_OEM_2, ssCtrl | ssShift); break;
    case IconWatchList: CtrlHotKey('W', ssCtrl); break;
    case IconExit:
        Row = RowExit;
        // The prompt starts on choice 2 while movie art is being synced, otherwise on choice 1.
        ExitIndex = MovieArtSyncInProgress ? 2 : 1;
        ShellPrompts().ShowExit();
        break;
    }
}
