// The overlay's cells (the two-step click rule, then the page's action) and its two buttons,
// DISCARD and SAVE.
#include "frontend/settings/TGX_SettingsOverlayScreen.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/settings/SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsPage.h"
#include "frontend/views/photos/SlideshowManager.h"
#include "platform/ui/UiRectangle.h"

bool tSettingsOverlayScreen::CellClickMovesCursor(const QString& Handler)
{
    Shell_->RestartScreensavers();
    int row = 0, col = 0;
    if (!SettingsCellOfHandler(Handler, row, col))
        return false;
    if (row == MenuRow && col == MenuCol)
        return false;
    if ((MenuCat == 1 || MenuCat == 2) && row >= 2 && row <= 8 && col == 0)
        return false;
    MenuRow = row;
    MenuCol = col;
    if (row == 1 && col == 1)
        FolderXIndex = -1;
    Show();
    return true;
}

void tSettingsOverlayScreen::CellClick(const QString& Handler)
{
    // a first click on a cell only takes the cursor there
    if (CellClickMovesCursor(Handler))
        return;
    // the music library page's slideshow cell opens the slideshow manager
    if (Host_ && MenuCat == 2 && Handler == QLatin1String("Set_Lbl_Row_14BClick")) {
        ShowSlideshowManager(*Host_->Form());
        return;
    }
    // the About page's change log and privacy page belong to the program around the overlay
    if (Host_ && MenuCat == 13 && Handler == QLatin1String("Set_Lbl_Row_03AClick")) {
        Shell_->ShowChangelog();
        return;
    }
    if (Host_ && MenuCat == 13 && Handler == QLatin1String("Set_Lbl_Row_06AClick")) {
        Shell_->ShowPrivacyPage();
        return;
    }
    // a cell of a page of the list
    int row = 0, col = 0;
    bool changed = false;
    tSettingsPages* pages = SettingsOverlayPages() ? SettingsOverlayPages()() : nullptr;
    if (pages && SettingsCellOfHandler(Handler, row, col) && pages->Act(MenuCat, row, col, changed)) {
        if (changed)
            Settings.Changed = true;
        // the overlay repaints unless the cell opened an editor or another chooser
        ApplyEditors();
        if (Row == RowSettings)
            Show();
    }
}

// Steps 2 to 4 of DISCARD: the overlay is left for the icon bar.
void tSettingsOverlayScreen::LeaveOverlay()
{
    Row = RowTop;
    if (TGXMode == Movie && !DataLoaded && !Settings.Folders.isEmpty())
        IconNum = IconSync;
    else if (TGXMode == Music && !MusicLoaded && !Settings.MusicFolders.isEmpty())
        IconNum = IconSync;
    // An editor left open goes with the overlay.
    SettingsCloseEditors();
    ApplyEditors();
    SettingsOverlayModel.Background().Visible = false;
    Hide();
    MainScreen().UpdateBackground();
    MainScreen().UpdateIcons();
    Views().UpdateGlowEffect();
}

// Steps 6 and 7 of DISCARD.
void tSettingsOverlayScreen::RefreshDetailsAndGenres()
{
    if ((TGXMode == Movie && DataLoaded) || (TGXMode == Music && MusicLoaded))
        Views().UpdateDetails();
    Shell_->RebuildMusicGenreLabels();
}

void tSettingsOverlayScreen::DiscardClick()
{
    Shell_->RestartScreensavers();
    Settings = BackupSettings;
    Settings.Changed = false;
    LeaveOverlay();
    if (TGXMode != Music && DataLoaded)
        Views().ShiftCoverArt(QStringLiteral("Up"));
    RefreshDetailsAndGenres();
}

void tSettingsOverlayScreen::SaveClick()
{
    Shell_->RestartScreensavers();
    if (Settings.CoverProfile != BackupSettings.CoverProfile || Settings.ReloadArt) {
        Settings.ReloadArt = false;
        Views().PreLoadCoverArt(true);
        if (TGXMode == Movie)
            Views().SortMovies();
    }
    SaveConfig(tConfigSaver::User);
    LeaveOverlay();
    if (TGXMode == Music && Settings.CDRows != BackupSettings.CDRows) {
        RowCount = Settings.CDRows;
        Views().CreateCDCovers(true);
        if (MusicLoaded)
            MusicScreens().SortMusic();
        Row = RowMusicMenu;
        Views().ShiftCoverArt(QStringLiteral("Up"));
        Row = RowTop;
    } else if (TGXMode != Music && DataLoaded) {
        Views().ShiftCoverArt(QStringLiteral("Up"));
    }
    RefreshDetailsAndGenres();
}
