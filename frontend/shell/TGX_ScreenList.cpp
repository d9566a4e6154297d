// The one list of screens and settings pages: a new one is added below and nowhere else in the
// shell.
#include "frontend/shell/TGX_ScreenList.h"

#include "frontend/data/TGX_PointerLogic.h"
#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/SyncChooser.h"
#include "frontend/views/prompts/SyncErrors.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "frontend/views/prompts/UserPicker.h"
#include "platform/Pump.h"
#include "frontend/shell/TGX_DiscDriveVars.h"
#include "frontend/views/common/TGX_SkinArt.h"

#include <memory>

namespace {

std::unique_ptr<tScreenList>& ScreenListHolder()
{
    static std::unique_ptr<tScreenList> list = std::make_unique<tScreenList>();
    return list;
}

// The settings overlay is the screen of the program's form and paints the pages of the list,
// from the start (a form made without the wiring has its overlay too).
[[maybe_unused]] const bool SettingsOverlayFound = [] {
    SettingsOverlayPages() = []() -> tSettingsPages* { return &ScreenList().SettingsPages; };
    SettingsOverlayOfForm() = []() -> tSettingsOverlayScreen* {
        return Form1 ? Form1->FindScreen<tSettingsOverlayScreen>() : nullptr;
    };
    return true;
}();

} // namespace

tScreenList& ScreenList() { return *ScreenListHolder(); }

void ResetScreenList() { ScreenListHolder() = std::make_unique<tScreenList>(); }

void CreateScreenList()
{
    ResetScreenList();
    // The settings pages (frontend/settings/), one line each:
    //   ScreenList().SettingsPages.Add(std::make_unique<tMoviesPage>());
    // The overlay's pages 0 to 10 and 13 (11 and 12 are reserved places without a page).
    for (int page : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13})
        ScreenList().SettingsPages.Add(NewSettingsOverlayPage(page));
    // The overlay's windows belong to the main form; its long steps draw it first; its menus
    // open at the cell's label.
    SettingsOwnerWindow() = []() -> QWidget* { return Form1; };
    SettingsDrawNow() = [] {
        if (tSettingsOverlayScreen* overlay = SettingsOverlayOfForm()())
            overlay->DrawItems();
        Pump();
    };
    SettingsNamedMenu() = [](const QString& Name) -> QMenu* {
        if (Name == QLatin1String("Settings_PopupMenu_Drive"))
            return Settings_PopupMenu_Drive();
        if (Name == QLatin1String("Settings_PopupMenu_CoverProfile"))
            return Settings_PopupMenu_CoverProfile();
        return nullptr;
    };
    SettingsMenuOpener() = [](QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft) {
        SettingsOverlayInForce().PopupMenu(Menu, RowType, LabelRow, LabelCol, D, FromLeft);
    };
}

std::vector<std::unique_ptr<tScreen>> CreateScreens()
{
    // The screens (frontend/views/), one line each.
    std::vector<std::unique_ptr<tScreen>> screens;
    screens.push_back(std::make_unique<tSyncChooserScreen>());
    screens.push_back(std::make_unique<tSortOverlayScreen>());
    screens.push_back(std::make_unique<tMediaTypeOverlayScreen>());
    screens.push_back(std::make_unique<tSelectDiscScreen>());
    screens.push_back(std::make_unique<tCheckListOverlayScreen>());
    screens.push_back(std::make_unique<tAdvFilterOverlayScreen>());
    screens.push_back(std::make_unique<tSearchOverlayScreen>());
    screens.push_back(std::make_unique<tExitPanelScreen>());
    screens.push_back(std::make_unique<tUserPickerScreen>());
    screens.push_back(std::make_unique<tSyncErrorsScreen>());
    screens.push_back(std::make_unique<tStartupNoticesScreen>());
    screens.push_back(std::make_unique<tUpgradeAlertScreen>());
    screens.push_back(std::make_unique<tMusicMenuScreen>());
    screens.push_back(std::make_unique<tAlbumCarouselScreen>());
    screens.push_back(std::make_unique<tMusicListsScreen>());
    screens.push_back(std::make_unique<tMusicAlbumScreen>());
    screens.push_back(std::make_unique<tNowPlayingScreen>());
    screens.push_back(std::make_unique<tSaveAsPlaylistScreen>());
    screens.push_back(std::make_unique<tCoverWallScreen>());
    screens.push_back(std::make_unique<tDetailsPanelScreen>());
    screens.push_back(std::make_unique<tTitleListScreen>());
    screens.push_back(std::make_unique<tSeriesScreen>());
    screens.push_back(std::make_unique<tFanArtScreenSaver>());
    screens.push_back(std::make_unique<tPhotoViewerScreen>());
    // Drawn inside the title list's fan-art page: made after it.
    screens.push_back(std::make_unique<tFanArtScreen>());
    return screens;
}

std::vector<std::unique_ptr<tScreen>> CreateScreensAboveBackdrop(TForm1& Form)
{
    // The screens over the prompts' backdrop, one line each.
    std::vector<std::unique_ptr<tScreen>> screens;
    screens.push_back(std::make_unique<tSettingsOverlayScreen>(NewSettingsOverlayShell(Form)));
    return screens;
}
