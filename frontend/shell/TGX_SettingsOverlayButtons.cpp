// The overlay's click rule and its two buttons, DISCARD and SAVE.
#include "frontend/shell/TGX_SettingsOverlayScreen.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsPage.h"
#include "frontend/shell/TGX_SettingsOverlayEditors.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/settings/SettingsOverlay.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

namespace {

void RestartScreensavers()
{
    if (Form1)
        Form1->MouseClickResetsScreensavers();
}

// Steps 2 to 4 of DISCARD: the overlay is left for the icon bar.
void LeaveOverlay()
{
    // Needs Settings in its final state, restored by DISCARD or kept by SAVE, because the folder
    // lists below decide the icon: folders set but no library loaded for the current mode selects
    // the sync icon, otherwise IconNum stays as it was.
    Row = RowTop;
    if (TGXMode == Movie && !DataLoaded && !Settings.Folders.isEmpty())
        IconNum = IconSync;
    else if (TGXMode == Music && !MusicLoaded && !Settings.MusicFolders.isEmpty())
        IconNum = IconSync;
    // An editor left open goes with the overlay.
    SettingsCloseEditors();
    ApplySettingsEditors();
    // The model is marked hidden even when there is no form; the control itself is hidden only if
    // it exists.
    SettingsOverlayModel.Background().Visible = false;
    if (Form1 && Form1->SettingsOverlay && Form1->SettingsOverlay->Rectangle_Settings_Background)
        Form1->SettingsOverlay->Rectangle_Settings_Background->SetVisible(false);
    MainScreen().UpdateBackground();
    MainScreen().UpdateIcons();
    Views().UpdateGlowEffect();
}

// Steps 6 and 7 of DISCARD.
void RefreshDetailsAndGenres()
{
    // Details need the current mode's library, while the genre labels are rebuilt in either mode
    // once the lists screen exists.
    if ((TGXMode == Movie && DataLoaded) || (TGXMode == Music && MusicLoaded))
        Views().UpdateDetails();
    if (auto* lists = Form1 ? Form1->FindScreen<tMusicListsScreen>() : nullptr)
        lists->CreateMusicGenreLabels();
}

} // namespace

// True means the click was spent on moving the cursor. With the cursor on row 3, column 1, a click
// on row 4, column 1 moves it and gives true; a second click there gives false and changes
// nothing. A handler name that belongs to no cell also gives false.
bool SettingsCellClickMovesCursor(const QString& Handler)
{
    RestartScreensavers();
    int row = 0, col = 0;
    if (!SettingsCellOfHandler(Handler, row, col))
        return false;
    if (row == MenuRow && col == MenuCol)
        return false;
    // In categories 1 and 2 these cells give false wherever the cursor is, and it stays where it
    // was.
    if ((MenuCat == 1 || MenuCat == 2) && row >= 2 && row <= 8 && col == 0)
        return false;
    MenuRow = row;
    MenuCol = col;
    if (row == 1 && col == 1)
        FolderXIndex = -1;
    ShowSettingsOverlay();
    return true;
}

void SettingsDiscardClick()
{
    RestartScreensavers();
    // The whole backup goes back before LeaveOverlay reads the folder lists, so discarded folders
    // cannot influence the icon chosen there.
    Settings = BackupSettings;
    Settings.Changed = false;
    LeaveOverlay();
    if (TGXMode != Music && DataLoaded)
        Views().ShiftCoverArt(QStringLiteral("Up"));
    RefreshDetailsAndGenres();
}

void SettingsSaveClick()
{
    RestartScreensavers();
    if (Settings.CoverProfile != BackupSettings.CoverProfile || Settings.ReloadArt) {
        // Cleared before SaveConfig runs, so one request leads to one reload.
        Settings.ReloadArt = false;
        Views().PreLoadCoverArt(true);
        if (TGXMode == Movie)
            Views().SortMovies();
    }
    SaveConfig(tConfigSaver::User);
    LeaveOverlay();
    // BackupSettings still holds the values from before the edit, which is how a new row count is
    // noticed. In music mode with the count unchanged, neither branch runs and the covers are not
    // shifted.
    if (TGXMode == Music && Settings.CDRows != BackupSettings.CDRows) {
        RowCount = Settings.CDRows;
        Views().CreateCDCovers(true);
        if (MusicLoaded)
            MusicScreens().SortMusic();
        // Row stands on the music menu only for the shift, then returns to the icon bar where
        // LeaveOverlay put it.
        Row = RowMusicMenu;
        Views().ShiftCoverArt(QStringLiteral("Up"));
        Row = RowTop;
    } else if (TGXMode != Music && DataLoaded) {
        Views().ShiftCoverArt(QStringLiteral("Up"));
    }
    RefreshDetailsAndGenres();
}

void BindSettingsMenuHover(tSettingsOverlayControls& Controls)
{
    QStringList names;
    for (int p = 0; p < 14; ++p)
        names << SettingsMenuLabelName(p);
    names << QStringLiteral("Set_Lbl_Menu_14_Discard") << QStringLiteral("Set_Lbl_Menu_14_Save");
    for (const QString& name : names) {
        // A name without a label in Controls is skipped, so a partly built overlay can be bound.
        auto* label = qobject_cast<ui::TLabel*>(Controls.ByName.value(name));
        if (!label)
            continue;
        label->OnMouseEnter = [](ui::TControl* c) {
            try {
                static_cast<ui::TLabel*>(c)->SetFontColor(ui::Argb(kSettingsWhite));
            } catch (const std::exception& e) {
                ShowMessage(FormatFault(QStringLiteral("Set_Lbl_Menu_MouseEnter"), e));
            }
        };
        label->OnMouseLeave = [](ui::TControl* c) {
            try {
                // MenuCat is read when the mouse leaves, not when the handler is bound. Category 3
                // gives "Set_Lbl_Menu_03", exactly 15 characters, so that label stays white. The
                // range ends at 13, so DISCARD and SAVE, numbered 14, turn light green again.
                const bool current = MenuCat >= 0 && MenuCat <= 13 &&
                    c->Name().left(15) == QStringLiteral("Set_Lbl_Menu_%1").arg(MenuCat, 2, 10, QLatin1Char('0'));
                static_cast<ui::TLabel*>(c)->SetFontColor(ui::Argb(current ? kSettingsWhite : kSettingsLightGreen));
            } catch (const std::exception& e) {
                ShowMessage(FormatFault(QStringLiteral("Set_Lbl_Menu_MouseLeave"), e));
            }
        };
    }
}
