// The screens of the main form behind their interfaces: the music screens, the exit panel and
// the update installs, the start-up notices and the user picker, and the playback of titles.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_MiCasaVerde.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/media/TGX_Playlists.h"
#include "frontend/media/TGX_VideoSystem.h"
#include "frontend/media/TGX_WakeOnLAN.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/MusicScreenSaver.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/photos/SlideshowManager.h"
#include "frontend/views/music/SongListScreen.h"
#include "frontend/data/TGX_MusicLists.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/UserPicker.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/shell/TGX_Upgrade.h"
#include "frontend/shell/TGX_TitlePlay.h"
#include "frontend/shell/TGX_LibrarySync.h"
#include "frontend/shell/TGX_UserChoice.h"

#include <atomic>

namespace {

// The screen of type T of the main form's list (nullptr: no form, or no such screen).
template <class T>
T* OfForm1()
{
    // Form1 is tested before its list is searched, so callers check a single pointer and need not
    // tell "no form" from "no such screen". The lookup runs again on each call and nothing is
    // kept, so a form that is made or closed later leaves no stale pointer here.
    return Form1 ? Form1->FindScreen<T>() : nullptr;
}

// Holds no state of its own: a call goes either to a screen of Form1 or to a free function of the
// audio engine or play queue. When the screen is missing the call does nothing, except in
// SortMusic, UpdateMusicGenreLabels and CreatePlaylistLabels, which then work on the shared list
// state directly.
class tMusicScreensOfForm1 final : public tMusicScreensService
{
public:
    // the music screen's view: the album list with its carousel, the genre and playlist lists
    void SortMusic() override
    {
        // The screen does the sorting when it exists. Otherwise SortMusicList takes the request,
        // so it is not dropped the way a pure display update is.
        if (auto* s = OfForm1<tMusicListsScreen>())
            s->SortMusic();
        else
            SortMusicList();
    }
    // the transport is the audio engine's
    void StopMusic() override { ::StopMusic(); }
    // The leading :: is needed here and in the other forwards of this kind: the member hides the
    // free function of the same name, so an unqualified call would call itself without end.
    void PlayNext(bool Stop) override { ::PlayNext(Stop); }
    void PlayPrev() override { ::PlayPrev(); }
    void PlayPlaylist() override { ::PlayPlaylist(); }
    void PlayMusicGenre() override { ::PlayMusicGenre(); }
    void UpdateMusicMenu() override
    {
        if (auto* s = OfForm1<tMusicMenuScreen>())
            s->UpdateMusicMenu();
    }
    void UpdateMusicCat() override
    {
        // A display update only: with no menu screen there is nothing to bring up to date, so
        // there is no else branch.
        if (auto* s = OfForm1<tMusicMenuScreen>())
            s->UpdateMusicCat();
    }
    void UpdateMusicGenreLabels() override
    {
        // Without the screen the genres in use are still refreshed, because that data is wanted
        // whether or not labels show it.
        if (auto* s = OfForm1<tMusicListsScreen>())
            s->UpdateMusicGenreLabels();
        else
            RefreshInUseGenres();
    }
    void UpdatePlaylistLabels() override
    {
        if (auto* s = OfForm1<tMusicListsScreen>())
            s->UpdatePlaylistLabels();
    }
    void CreatePlaylistLabels() override
    {
        // With no screen to build labels the shared PlaylistIndex still goes back to 0, so no
        // earlier position is left behind. UpdatePlaylistLabels above has no such fallback.
        if (auto* s = OfForm1<tMusicListsScreen>())
            s->CreatePlaylistLabels();
        else
            PlaylistIndex = 0;
    }
    // the now-playing, song-list and save-as screens and the screensavers
    void BringMusicScreenSaverToFront() override
    {
        // The screensaver calls go to the now-playing screen, not to a screen of their own, so
        // they have no effect while that screen is missing.
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->BringMusicScreenSaverToFront();
    }
    void HideMusicScreenSaver() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->HideMusicScreenSaver();
    }
    void SyncMusic() override
    {
        // SyncMusic takes the whole form by reference, so Form1 has to be tested before it is
        // dereferenced.
        if (Form1)
            ::SyncMusic(*Form1);
    }
    void ShowMusicNowPlaying() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->ShowMusicNowPlaying();
    }
    void ShowMusicAlbum(int iSongIndex) override
    {
        // The index is handed on as it came; its range is not checked here.
        if (auto* s = OfForm1<tMusicAlbumScreen>())
            s->ShowMusicAlbum(iSongIndex);
    }
    void HideMusicAlbum() override
    {
        if (auto* s = OfForm1<tMusicAlbumScreen>())
            s->HideMusicAlbum();
    }
    void MusicMenuClick(const QString& LabelName) override
    {
        if (auto* s = OfForm1<tMusicMenuScreen>())
            s->MusicMenuClick(LabelName);
    }
    void HideMusicNowPlaying() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->HideMusicNowPlaying();
    }
    void UpdateMusicSongList() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->UpdateMusicSongList();
    }
    void ClearNowPlayingCover() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->ClearNowPlayingCover();
    }
    void ShowNowPlayingSong(int AlbumIndex, const QStringList& Labels) override
    {
        // AlbumIndex and Labels pass through unchanged, so the caller must make sure that they
        // belong to the same song.
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->ShowNowPlayingSong(AlbumIndex, Labels);
    }
    void UpdateMusicAlbum() override
    {
        if (auto* s = OfForm1<tMusicAlbumScreen>())
            s->UpdateMusicAlbum();
    }
    void ShowSongDetails() override
    {
        if (auto* s = OfForm1<tMusicAlbumScreen>())
            s->ShowSongDetails();
    }
    // the queue and play actions are the play queue's
    void AddAlbumToQueue() override { ::AddAlbumToQueue(); }
    void AddSongToQueue() override { ::AddSongToQueue(); }
    void PlayAlbum() override { ::PlayAlbum(); }
    void PlaySong() override { ::PlaySong(); }
    void ClearMediaPlayerQueue() override { ::ClearMediaPlayerQueue(); }
    // The one call of this service that gives an answer back; it is the play queue's own result
    // and does not depend on a screen being there.
    bool PlaySongIndex(bool Stop) override { return ::PlaySongIndex(Stop); }
    void UpdateMusicNowPlaying() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->UpdateMusicNowPlaying();
    }
    void ShowMusicSongList() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->ShowMusicSongList();
    }
    void ShowSaveAsPlaylist() override
    {
        if (auto* s = OfForm1<tSaveAsPlaylistScreen>())
            s->ShowSaveAsPlaylist();
    }
    void LoadMusicScreenSaver() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->LoadMusicScreenSaver();
    }
    void LoadLightsOutScreenSaver() override
    {
        if (auto* s = OfForm1<tNowPlayingScreen>())
            s->LoadLightsOutScreenSaver();
    }
    void ShowSelectSlideshow() override
    {
        // The slideshow choice opens through the photo viewer's screen, not through one of the
        // music screens. The lookup has the same two null cases as OfForm1.
        if (auto* screen = Form1 ? Form1->FindScreen<tPhotoViewerScreen>() : nullptr)
            screen->Show();
    }
};

// Opens the exit panel through its screen, while the installs are free functions that get the form
// itself. Without a form each of the three calls returns having done nothing, and the caller is
// not told.
class tShellPromptsOfForm1 final : public tShellPromptsService
{
public:
    void ShowExit() override
    {
        if (auto* panel = Form1 ? Form1->FindScreen<tExitPanelScreen>() : nullptr)
            panel->Show();
    }
    void UpgradeTGX(bool Upgrade) override
    {
        if (Form1)
            ::UpgradeTGX(*Form1, Upgrade);
    }
    void UpgradeAnyDVD() override
    {
        if (Form1)
            ::UpgradeAnyDVD(*Form1);
    }
};

// The start-up notices and the user picker of the main form.
class tStartupNoticesOfForm1 final : public tStartupNoticesService
{
public:
    void ShowLanguageChooser(const QStringList& Languages) override
    {
        // Set before the screen is looked up, so LanguageChooserVisible answers true even when
        // there was no form to show the chooser on.
        languageChooserShown_ = true;
        if (auto* notices = NoticesOfForm1())
            notices->ShowLanguageChooser(Languages);
    }
    // Answers from the flag and not from the screen: true from the first ShowLanguageChooser call
    // on, since nothing in this class sets it back.
    bool LanguageChooserVisible() override { return languageChooserShown_; }
    void FocusLanguageList() override
    {
        // Form1 needs no test of its own here: NoticesOfForm1 gives a screen only when Form1
        // exists.
        if (auto* notices = NoticesOfForm1())
            Form1->SetFocused(notices->Controls().DefLanguage_Listbox_Language);
    }
    void ShowPrivacyPolicy() override
    {
        if (auto* notices = NoticesOfForm1())
            notices->ShowPrivacyPolicy();
    }
    void ShowQHBIntro() override
    {
        if (auto* notices = NoticesOfForm1())
            notices->ShowQHBIntro();
    }
    void GetUser(bool ForcePrompt) override
    {
        if (Form1)
            ::GetUser(*Form1, ForcePrompt);
    }
    void ShowGetUser(bool GetPIN, bool BadPIN) override
    {
        if (auto* picker = Form1 ? Form1->FindScreen<tUserPickerScreen>() : nullptr)
            picker->Show(GetPIN, BadPIN);
    }

private:
    // The shared lookup of the notice calls; nullptr covers both a missing form and a form without
    // this screen.
    static tStartupNoticesScreen* NoticesOfForm1() { return Form1 ? Form1->FindScreen<tStartupNoticesScreen>() : nullptr; }
    // Atomic, so one thread can ask LanguageChooserVisible while another shows the chooser,
    // without a lock.
    std::atomic<bool> languageChooserShown_{false};
};

// Titles, trailers, the picker, inserted discs and image mounting are the form's. The display
// rate, the wakes and the scenes are real.
class tPlaybackOfForm1 final : public tPlaybackService
{
public:
    void PlayClick(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume) override
    {
        // The tTitlePlay is a temporary bound to the form for this one call and destroyed at the
        // end of the statement, so it carries nothing over to the next call.
        if (Form1)
            tTitlePlay(*Form1).PlayClick(LogFile, TitleIndex, Season, Episode, Resume);
    }
    void PlayInsertedDisc(const QString& Drive) override
    {
        if (Form1)
            tTitlePlay(*Form1).PlayInsertedDisc(Drive);
    }
    // Without a form the answer is false, so the caller needs no separate test for a missing form.
    // MountDisc does the same.
    bool PlayMovieTrailer(const QString& URL) override { return Form1 ? tTitlePlay(*Form1).PlayMovieTrailer(URL) : false; }
    void ShowSelectDisc(int TitleIndex, int Season, bool Episode) override
    {
        if (Form1)
            if (auto* picker = Form1->FindScreen<tSelectDiscScreen>())
                picker->Show(TitleIndex, Season, Episode);
    }
    bool MountDisc(const QString& Location, const QString& LogFile) override
    {
        return Form1 ? tTitlePlay(*Form1).MountDisc(Location, LogFile) : false;
    }
    void GetVCDDrives() override
    {
        if (Form1)
            tTitlePlay(*Form1).GetVCDDrives();
    }
    // This call and the ones below it never touch Form1, so they also work before the main form
    // exists and after it has gone.
    quint32 GetRefreshRate() override { return ::GetRefreshRate(); }
    bool SetRefreshRate(quint32 RR) override { return ::SetRefreshRate(RR); }
    bool EventHandler_SendMagicPacket(const QString& MAC, const QString& LogFile) override
    {
        return ::EventHandler_SendMagicPacket(MAC, LogFile);
    }
    bool EventHandler_MiCasaVerde(const QString& SceneNum) override { return ::EventHandler_MiCasaVerde(SceneNum); }
    // The variant for the program's exit takes the same scene number but goes to the Quiet handler
    // instead of the normal one.
    bool EventHandler_MiCasaVerdeAtExit(const QString& SceneNum) override
    {
        return ::EventHandler_MiCasaVerdeQuiet(SceneNum);
    }
};

} // namespace

// The classes are local to this source, so these four functions are the way to get one. Each call
// makes a new object that belongs to the caller.
std::unique_ptr<tMusicScreensService> NewMusicScreensService() { return std::make_unique<tMusicScreensOfForm1>(); }
std::unique_ptr<tShellPromptsService> NewShellPromptsService() { return std::make_unique<tShellPromptsOfForm1>(); }
// Each object has its own languageChooserShown_, so a second one would start at false again; the
// program should keep using the one it put in force.
std::unique_ptr<tStartupNoticesService> NewStartupNoticesService() { return std::make_unique<tStartupNoticesOfForm1>(); }
std::unique_ptr<tPlaybackService> NewPlaybackService() { return std::make_unique<tPlaybackOfForm1>(); }
