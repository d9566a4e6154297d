// The shell's side of the settings overlay: what the overlay asks of the main form, and the
// settings screens service that WireServices puts in force.
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_DiscDriveVars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "platform/ui/UiImage.h"

#include <QAction>

namespace {

// The clicks' screensaver restart, the About page's pages and the genre labels are the form
// in force's; the default choosers are those of the form that holds the overlay.
class tFormSettingsShell final : public tSettingsOverlayShell
{
public:
    explicit tFormSettingsShell(TForm1& Form)
        : form_(Form)
    {
    }
    void RestartScreensavers() override
    {
        if (Form1)
            Form1->MouseClickResetsScreensavers();
    }
    void ShowChangelog() override
    {
        if (Form1)
            Form1->ShowChangelog();
    }
    void ShowPrivacyPage() override
    {
        if (Form1)
            Form1->PrivPol_Button_ViewNowClick(nullptr);
    }
    void RebuildMusicGenreLabels() override
    {
        if (auto* lists = Form1 ? Form1->FindScreen<tMusicListsScreen>() : nullptr)
            lists->CreateMusicGenreLabels();
    }
    void HideSortChooser() override
    {
        if (auto* sort = form_.FindScreen<tSortOverlayScreen>())
            sort->Controls().ImageSortBackground->SetVisible(false);
    }
    void HideMediaTypeChooser() override
    {
        if (auto* types = form_.FindScreen<tMediaTypeOverlayScreen>())
            types->Controls().ImageMediaTypeBackground->SetVisible(false);
    }

private:
    TForm1& form_;
};

} // namespace

std::unique_ptr<tSettingsOverlayShell> NewSettingsOverlayShell(TForm1& Form)
{
    return std::make_unique<tFormSettingsShell>(Form);
}

std::unique_ptr<tSettingsScreensService> NewSettingsScreensService()
{
    return NewSettingsOverlayService([](const QAction* Item) {
        for (const tOpticalDrive& d : OpticalDrives)
            if (d.MenuItem == Item)
                return QString(d.DriveLetter);
        return QString();
    });
}
