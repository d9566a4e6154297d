#pragma once
// The settings screens and the remote configuration: the click handlers of the drop-down
// menus, the settings overlay and the remote mapper. (The MCE remote's receiver mapping is
// TGX_MCERemoteService.h.)
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

class QAction;

class tSettingsScreensService
{
public:
    static constexpr const char* ServiceName = "SettingsScreens";
    virtual ~tSettingsScreensService() = default;

    virtual void LinkOptionsPopupClick(QAction* Sender) = 0;
    virtual void PlayerPopupClick(QAction* Sender) = 0;
    virtual void PDVDLPPopupClick(QAction* Sender) = 0;
    virtual void MCELaunchPopupClick(QAction* Sender) = 0;
    virtual void MCEClosePopupClick(QAction* Sender) = 0;
    virtual void MCEMusicPopupClick(QAction* Sender) = 0;
    virtual void MCEMoviePopupClick(QAction* Sender) = 0;
    virtual void LanguagePopupClick(QAction* Sender) = 0;
    virtual void TGXSkinsPopupClick(QAction* Sender) = 0;
    virtual void CoverProfilesPopupClick(QAction* Sender) = 0;
    // An item of the virtual-drive menu: its text names the drive.
    virtual void DrivePopupClick(QAction* Sender) = 0;
    virtual void ShowSettings() = 0;
    // A cell handler of the settings grid by its name ("Set_Lbl_Row_04AClick").
    virtual void SettingsCellClick(const QString& Handler) = 0;
    // The discard and save buttons of the settings overlay.
    virtual void Set_Lbl_Menu_14_DiscardClick() = 0;
    virtual void Set_Lbl_Menu_14_SaveClick() = 0;
    virtual void BGLoadRemoteConfig() = 0; // starts the loader thread
};

inline tSettingsScreensService& SettingsScreens() { return ServiceInForce<tSettingsScreensService>(); }
