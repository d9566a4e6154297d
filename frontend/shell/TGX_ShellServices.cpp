/*
 * Builds the front end's service implementations, puts them in force and keeps them alive.
 * InstallService is handed plain pointers, so tWiredServices owns the objects and the static
 * behind Wired() holds that owner between calls. WireServices builds a complete set, installs it,
 * stores it, and only then sets the person data loader and creates the screen list. GetPlayerName
 * stands apart: it lets callers with a plain int use the lookup by enum.
 */
#include "frontend/shell/TGX_ShellServices.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/views/movies/TGX_PersonDB.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_MovieViewsService.h"
#include "frontend/sync/TGX_MovieArtCache.h"
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/media/TGX_PlayerCmdLine.h"

#include <iterator>

namespace {

// Everything in force, owned in one place.
struct tWiredServices
{
    std::unique_ptr<tMainFormService> MainForm = NewMainFormService();
    std::unique_ptr<tLibrarySyncService> LibrarySync = NewLibrarySyncService();
    std::unique_ptr<tDatabaseService> Databases = NewDatabaseService();
    std::unique_ptr<tSystemService> SystemControl = NewSystemService();
    std::unique_ptr<tViewsService> Views = NewMovieViewsService();
    std::unique_ptr<tMusicScreensService> MusicScreens = NewMusicScreensService();
    std::unique_ptr<tAudioService> Audio = NewAudioService();
    std::unique_ptr<tControllerSyncService> ControllerSync = NewControllerSyncService();
    // the art runs report their end to the form's ThreadCallbackHandler
    std::unique_ptr<tMovieArtService> MovieArt = std::make_unique<tMovieArtCache>([](const QString& Msg) {
        // Form1 is tested at each report, since this object is built before the form; a report
        // that finds no form is dropped.
        if (Form1)
            Form1->ThreadCallbackHandler(Msg);
    });
    std::unique_ptr<tSettingsScreensService> SettingsScreens = NewSettingsScreensService();
    std::unique_ptr<tMCERemoteService> MCERemote = NewMCERemoteService();
    std::unique_ptr<tMainScreenService> MainScreen = NewMainScreenService();
    std::unique_ptr<tShellPromptsService> ShellPrompts = NewShellPromptsService();
    std::unique_ptr<tStartupNoticesService> StartupNotices = NewStartupNoticesService();
    std::unique_ptr<tPlaybackService> Playback = NewPlaybackService();
    std::unique_ptr<tSlideShowService> SlideShows = NewSlideShowService();
};

std::unique_ptr<tWiredServices>& Wired()
{
    // Holds null until WireServices first moves a set in.
    static std::unique_ptr<tWiredServices> wired;
    return wired;
}

} // namespace

std::unique_ptr<tControllerSyncService> NewControllerSyncService()
{
    return std::make_unique<tQHBSyncClient>();
}

void WireServices()
{
    // The whole set is constructed before the first install, so an exception from a constructor
    // leaves the previous services installed and owned.
    auto w = std::make_unique<tWiredServices>();
    InstallService(w->MainForm.get());
    InstallService(w->LibrarySync.get());
    InstallService(w->Databases.get());
    InstallService(w->SystemControl.get());
    InstallService(w->Views.get());
    InstallService(w->MusicScreens.get());
    InstallService(w->Audio.get());
    InstallService(w->ControllerSync.get());
    InstallService(w->MovieArt.get());
    InstallService(w->SettingsScreens.get());
    InstallService(w->MCERemote.get());
    InstallService(w->MainScreen.get());
    InstallService(w->ShellPrompts.get());
    InstallService(w->StartupNotices.get());
    InstallService(w->Playback.get());
    InstallService(w->SlideShows.get());
    // The move hands over ownership without relocating the objects, so the installed pointers stay
    // valid. An earlier set is destroyed here, after its successors were installed.
    Wired() = std::move(w);
    SetPersonDataLoader(LoadPersonData);
    CreateScreenList();
}

QString GetPlayerName(int Player)
{
    // The range check precedes the cast: -1, or a value equal to the number of names, gives an
    // empty string. The cast also selects the overload for tPlayers; without it this function
    // would call itself.
    return Player >= 0 && Player < int(TEnumInfo<tPlayers>::Names.size()) ? GetPlayerName(static_cast<tPlayers>(Player))
                                                                          : QString();
}
