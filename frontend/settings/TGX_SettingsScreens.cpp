// The settings screens service over the overlay in force: the item handlers of the choice
// menus, the overlay's repaint, its cells and buttons, and the remote mapping's loader.
#include "frontend/data/TGX_SettingsScreensService.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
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
void SettingsMenuItem(const char* Name, const std::function<bool()>& Choose)
{
    // An exception from Choose leaves Changed as it was. One from Show comes after Changed is set,
    // so the stored choice still counts as a change although the repaint failed.
    try {
        // Set before Choose runs, so Row is back at RowSettings even when the choice changes
        // nothing or throws.
        Row = RowSettings;
        if (Choose()) {
            Settings.Changed = true;
            SettingsOverlayInForce().Show();
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QString::fromLatin1(Name), e));
    }
}

// A null Item gives an empty text, which goes on to the choice function like any other text.
QString SettingsItemText(const QAction* Item)
{
    return Item ? Item->text() : QString();
}

class tSettingsOverlayService final : public tSettingsScreensService
{
public:
    explicit tSettingsOverlayService(std::function<QString(const QAction*)> DriveOfMenuItem)
        : DriveOfMenuItem_(std::move(DriveOfMenuItem))
    {
    }
    // Does not go through SettingsMenuItem: the overlay is repainted here whether or not the link
    // changed, and Row moves only once SettingsChooseLink has returned. The choice is found by the
    // item's tag, not by its text.
    void LinkOptionsPopupClick(QAction* Sender) override
    {
        try {
            if (SettingsChooseLink(MenuItemTag(Sender)))
                Settings.Changed = true;
            Row = RowSettings;
            SettingsOverlayInForce().Show();
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(QStringLiteral("LinkOptionsPopupClick"), e));
        }
    }
    void PlayerPopupClick(QAction* Sender) override
    {
        SettingsMenuItem("PlayerPopupClick", [Sender] {
            // The player is chosen by position in its menu. The second list is searched only when
            // the first does not hold Sender, and both positions are used alike: the third item of
            // either list gives index 2, so the two lists need the same order. An item in neither
            // list passes -1 on.
            qsizetype index = DVDPlayerMenuItems.indexOf(Sender);
            if (index < 0)
                index = EncPlayerMenuItems.indexOf(Sender);
            return SettingsChoosePlayer(int(index));
        });
    }
    void PDVDLPPopupClick(QAction* Sender) override
    {
        SettingsMenuItem("PDVDLPPopupClick", [Sender] { return SettingsChoosePDVDLP(SettingsItemText(Sender)); });
    }
    void MCELaunchPopupClick(QAction* Sender) override
    {
        // The four MCE handlers share SettingsChooseMCEButton and differ only in the role passed,
        // which tells it which button the item's text is meant for.
        SettingsMenuItem("MCELaunchPopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Launch, SettingsItemText(Sender)); });
    }
    void MCEClosePopupClick(QAction* Sender) override
    {
        SettingsMenuItem("MCEClosePopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Close, SettingsItemText(Sender)); });
    }
    void MCEMusicPopupClick(QAction* Sender) override
    {
        SettingsMenuItem("MCEMusicPopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Music, SettingsItemText(Sender)); });
    }
    void MCEMoviePopupClick(QAction* Sender) override
    {
        SettingsMenuItem("MCEMoviePopupClick", [Sender] { return SettingsChooseMCEButton(tMCEButtonRole::Movie, SettingsItemText(Sender)); });
    }
    void LanguagePopupClick(QAction* Sender) override
    {
        SettingsMenuItem("LanguagePopupClick", [Sender] { return SettingsChooseLanguage(SettingsItemText(Sender)); });
    }
    void TGXSkinsPopupClick(QAction* Sender) override
    {
        SettingsMenuItem("TGXSkinsPopupClick", [Sender] { return SettingsChooseSkin(SettingsItemText(Sender)); });
    }
    void CoverProfilesPopupClick(QAction* Sender) override
    {
        SettingsMenuItem("CoverProfilesPopupClick", [Sender] { return SettingsChooseCoverProfile(SettingsItemText(Sender)); });
    }
    void DrivePopupClick(QAction* Sender) override
    {
        // The drive comes from the callback rather than from the item's text. Without a callback
        // it stays empty.
        const QString drive = DriveOfMenuItem_ ? DriveOfMenuItem_(Sender) : QString();
        // An empty drive counts as no change: SettingsChooseDrive is not called and nothing is
        // repainted, but Row still returns to RowSettings. The capture by reference holds because
        // SettingsMenuItem runs the lambda before it returns.
        SettingsMenuItem("DrivePopupClick", [&drive] { return !drive.isEmpty() && SettingsChooseDrive(drive); });
    }
    // The service keeps no overlay of its own. These calls ask for the one in force each time, so
    // they follow a switch to another overlay.
    void ShowSettings() override { SettingsOverlayInForce().Show(); }
    void SettingsCellClick(const QString& Handler) override { SettingsOverlayInForce().CellClick(Handler); }
    void Set_Lbl_Menu_14_DiscardClick() override { SettingsOverlayInForce().DiscardClick(); }
    void Set_Lbl_Menu_14_SaveClick() override { SettingsOverlayInForce().SaveClick(); }
    // The remote mapping of "TGX Remote Handler/", read on a thread of its own; faults go to
    // the error log.
    void BGLoadRemoteConfig() override
    {
        ::BGLoadRemoteConfig(ProgramDir() + QStringLiteral("TGX Remote Handler/"), [](const QString& Fault) {
            // The log path is worked out when a fault is reported, not when loading starts, so an
            // ErrorLogFile set in the meantime is used. ProgramDir() is joined without a separator
            // and so has to end in one.
            AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile, Fault);
        });
    }

private:
    std::function<QString(const QAction*)> DriveOfMenuItem_;
};

} // namespace

// The caller owns the service, and the service keeps the callback for its whole life, so whatever
// the callback refers to has to live as long. An empty callback is allowed; DrivePopupClick tests
// for it.
std::unique_ptr<tSettingsScreensService> NewSettingsOverlayService(std::function<QString(const QAction* Item)> DriveOfMenuItem)
{
    return std::make_unique<tSettingsOverlayService>(std::move(DriveOfMenuItem));
}
