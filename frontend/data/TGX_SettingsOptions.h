#pragma once
// Texts of the settings rows and the drop-down menus of the settings screens.
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include "shared/TGX_Links.h"

class QAction;
class QMenu;

// Position of the current folder row among the visible folder rows (0..6).
// Reset with the menu items below by ResetSettingsOptionsGlobals.
inline std::int32_t FolderXIndex = 0;

QString GetEnabledText(bool Enabled);
QString GetSeasonButtonsText(int i);
QString GetURLAppText(tLinkTypes LinkType);
// The row text of a link slot for TextType "Link", "Icon", "URLExe" or "SearchParams"; any
// other TextType returns Previous unchanged.
QString GetLinkText(const tLink& Link, const QString& LinkNum, const QString& TextType,
    const QString& Previous = QString());
// Screen row (2..8) of folder folderindex (from 0) of NumFolders; sets FolderXIndex.
std::uint8_t GetFolderMenuRow(int folderindex, int NumFolders);

// The pop-up menus of the settings screens (components of the main form).
struct tSettingsMenus
{
    std::unique_ptr<QMenu> Settings_PopupMenu_LinkOptions;
    std::unique_ptr<QMenu> Settings_PopupMenu_LinkOptionsCustom;
    std::unique_ptr<QMenu> Settings_PopupMenu_Player;
    std::unique_ptr<QMenu> Settings_PopupMenu_EncPlayer;
    std::unique_ptr<QMenu> Settings_PopupMenu_PDVDLP;
    std::unique_ptr<QMenu> Settings_PopupMenu_MCELaunch;
    std::unique_ptr<QMenu> Settings_PopupMenu_MCEClose;
    std::unique_ptr<QMenu> Settings_PopupMenu_MCEMusic;
    std::unique_ptr<QMenu> Settings_PopupMenu_MCEMovie;
    std::unique_ptr<QMenu> Settings_PopupMenu_Languages;
    std::unique_ptr<QMenu> Settings_PopupMenu_TGXSkins;

    tSettingsMenus(); // creates the eleven empty menus
    ~tSettingsMenus();
};
tSettingsMenus& SettingsMenus();

// The items of the menus, in menu order.
inline QList<QAction*> DVDPlayerMenuItems;
inline QList<QAction*> EncPlayerMenuItems;
inline QList<QAction*> PDVDLPMenuItems;
inline QList<QAction*> MCELaunchMenuItems;
inline QList<QAction*> MCECloseMenuItems;
inline QList<QAction*> MCEMusicMenuItems;
inline QList<QAction*> MCEMovieMenuItems;
inline QList<QAction*> LanguageMenuItems;
inline QList<QAction*> TGXSkinsMenuItems;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetSettingsOptionsGlobals()
{
    FolderXIndex = 0;
    DVDPlayerMenuItems = decltype(DVDPlayerMenuItems){};
    EncPlayerMenuItems = decltype(EncPlayerMenuItems){};
    PDVDLPMenuItems = decltype(PDVDLPMenuItems){};
    MCELaunchMenuItems = decltype(MCELaunchMenuItems){};
    MCECloseMenuItems = decltype(MCECloseMenuItems){};
    MCEMusicMenuItems = decltype(MCEMusicMenuItems){};
    MCEMovieMenuItems = decltype(MCEMovieMenuItems){};
    LanguageMenuItems = decltype(LanguageMenuItems){};
    TGXSkinsMenuItems = decltype(TGXSkinsMenuItems){};
}
inline const tGlobalsResetRegistrar SettingsOptionsGlobalsRegistrar{ResetSettingsOptionsGlobals};

// The tag text of a link-menu item ("ltNone", "ltCustom_App", "ltCustom_URL" or a catalogue
// identifier).
QString MenuItemTag(const QAction* item);

// Fills the menus of SettingsMenus() (languages and skins only while empty); each item calls
// its menu's click handler of the settings screens.
void PopulateDropDownMenus();
