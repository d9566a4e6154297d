// The settings screens of the main form: the overlay's repaint, its cells (the two-step click
// rule, then the page's action), DISCARD and SAVE, and the item handlers of the choice menus.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsPage.h"
#include "frontend/shell/TGX_DiscDriveVars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/shell/TGX_SettingsOverlayEditors.h"
#include "frontend/shell/TGX_SettingsOverlayScreen.h"
#include "frontend/views/photos/SlideshowManager.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Types_RemoteControl.h"

#include <QAction>

namespace {

// What every item handler does: Row back to RowSettings, the choice stored; a change sets
// Changed and repaints, the current value changes nothing. A failure is shown with the
// handler's name.
void MenuItem(const char* Name, const std::function<bool()>& Choose)
{
    try {
        Row = RowSettings;
        if (Choose()) {
            Settings.Changed = true;
            ShowSettingsOverlay();
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QString::fromLatin1(Name), e));
    }
}

QString ItemText(const QAction* Item)
{
    return Item ? Item->text() : QString();
}

class tSettingsScreens final : public tSettingsScreensService
{
public:
    void LinkOptionsPopupClick(QAction* Sender) override
    {
        try {
            if (SettingsChooseLink(MenuItemTag(Sender)))
                Settings.Changed = true;
            Row = RowSettings;
            ShowSettingsOverlay();
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(QStringLiteral("LinkOptionsPopupClick"), e));
        }
    }
    void PlayerPopupClick(QAction* Sender) override
    {
        MenuItem("PlayerPopupClick", [Sender] {
            qsizetype index = DVDPlayerMenuItems.indexOf(Sender);
            if (index < 0)
                index = EncPlayerMenuItems.indexOf(Sender);
            return SettingsChoosePlayer(int(index));
        });
    }
    void PDVDLPPopupClick(QAction* Sender) override
    {
        MenuItem("PDVDLPPopupClick", [Sender] { return SettingsChoosePDVDLP(ItemText(Sender)); });
    }
    void MCELaunchPopupClick(QAction* Sender) override
    {
        MenuItem("MCELaunchPopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Launch, ItemText(Sender)); });
    }
    void MCEClosePopupClick(QAction* Sender) override
    {
        MenuItem("MCEClosePopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Close, ItemText(Sender)); });
    }
    void MCEMusicPopupClick(QAction* Sender) override
    {
        MenuItem("MCEMusicPopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Music, ItemText(Sender)); });
    }
    void MCEMoviePopupClick(QAction* Sender) override
    {
        MenuItem("MCEMoviePopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Movie, ItemText(Sender)); });
    }
    void LanguagePopupClick(QAction* Sender) override
    {
        MenuItem("LanguagePopupClick", [Sender] { return SettingsChooseLanguage(ItemText(Sender)); });
    }
    void TGXSkinsPopupClick(QAction* Sender) override
    {
        MenuItem("TGXSkinsPopupClick", [Sender] { return SettingsChooseSkin(ItemText(Sender)); });
    }
    void CoverProfilesPopupClick(QAction* Sender) override
    {
        MenuItem("CoverProfilesPopupClick", [Sender] { return SettingsChooseCoverProfile(ItemText(Sender)); });
    }
    void DrivePopupClick(QAction* Sender) override
    {
        MenuItem("DrivePopupClick", [Sender] {
            for (const tOpticalDrive& d : OpticalDrives)
                if (d.MenuItem == Sender)
                    return SettingsChooseDrive(QString(d.DriveLetter));
            return false;
        });
    }
    void ShowSettings() override { ShowSettingsOverlay(); }
    void SettingsCellClick(const QString& Handler) override
    {
        // a first click on a cell only takes the cursor there
        if (SettingsCellClickMovesCursor(Handler))
            return;
        // the music library page's slideshow cell opens the slideshow manager
        if (Form1 && MenuCat == 2 && Handler == QLatin1String("Set_Lbl_Row_14BClick")) {
            ShowSlideshowManager(*Form1);
            return;
        }
        // the About page's change log and privacy page belong to the form
        if (Form1 && MenuCat == 13 && Handler == QLatin1String("Set_Lbl_Row_03AClick")) {
            Form1->ShowChangelog();
            return;
        }
        if (Form1 && MenuCat == 13 && Handler == QLatin1String("Set_Lbl_Row_06AClick")) {
            Form1->PrivPol_Button_ViewNowClick(nullptr);
            return;
        }
        // a cell of a page of the screen list
        int row = 0, col = 0;
        bool changed = false;
        if (SettingsCellOfHandler(Handler, row, col) && ScreenList().SettingsPages.Act(MenuCat, row, col, changed)) {
            if (changed)
                Settings.Changed = true;
            // the overlay repaints unless the cell opened an editor or another overlay
            ApplySettingsEditors();
            if (Row == RowSettings)
                ShowSettingsOverlay();
        }
    }
    void Set_Lbl_Menu_14_DiscardClick() override { SettingsDiscardClick(); }
    void Set_Lbl_Menu_14_SaveClick() override { SettingsSaveClick(); }
    // The remote mapping of "TGX Remote Handler/", read on a thread of its own; faults go to
    // the error log.
    void BGLoadRemoteConfig() override
    {
        ::BGLoadRemoteConfig(ProgramDir() + QStringLiteral("TGX Remote Handler/"), [](const QString& Fault) {
            AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile, Fault);
        });
    }
};

} // namespace

std::unique_ptr<tSettingsScreensService> NewSettingsScreensService()
{
    return std::make_unique<tSettingsScreens>();
}
