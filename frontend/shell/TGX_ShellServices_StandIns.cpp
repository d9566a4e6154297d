// Stand-ins for the subsystems still to come: each routine writes its first call to the
// debug log and gives the answer that changes nothing.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/shell/TGX_Main.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_MiCasaVerde.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/media/TGX_Playlists.h"
#include "frontend/media/TGX_VideoSystem.h"
#include "frontend/media/TGX_WakeOnLAN.h"
#include "frontend/shell/TGX_MainScreenVars.h"
#include "frontend/views/TGX_MusicLists.h"
#include "frontend/shell/TGX_MainVars.h"
#include "frontend/views/TGX_SkinArt.h"
#include "frontend/views/AlbumCarousel.h"
#include "frontend/views/NowPlayingControls.h"
#include "frontend/views/MusicAlbumScreen.h"
#include "frontend/views/MusicListsScreen.h"
#include "frontend/views/MusicMenu.h"
#include "frontend/views/FanArtScreenSaver.h"
#include "frontend/views/SlideshowChooser.h"
#include "frontend/views/SlideshowManager.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Exceptions.h"
#include "frontend/views/MusicScreenSaver.h"
#include "frontend/views/NowPlayingScreen.h"
#include "frontend/views/SaveAsPlaylistDialog.h"
#include "frontend/views/SongListScreen.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/shell/TGX_KeyState.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "platform/ProgramDir.h"

#include <QMutexLocker>
#include <atomic>

void tNotYetLog::Note(const QString& Routine)
{
    // A call made before the debug log is open is noted at the next call instead.
    if (!DebugLogging || DebugLogFile.isEmpty())
        return;
    {
        QMutexLocker l(&lock_);
        if (logged_.contains(Routine))
            return;
        logged_.insert(Routine);
    }
    DebugLogWrite(Routine + QStringLiteral(" is not available yet"), QString(), false);
}

namespace {

class tStandIn
{
public:
    explicit tStandIn(tNotYetLog& Log) : log_(Log) {}

protected:
    void NotYet(const char* Routine) { log_.Note(QString::fromLatin1(Routine)); }
    void NotYet(const QString& Routine) { log_.Note(Routine); }

private:
    tNotYetLog& log_;
};

class tStandInViews final : public tViewsService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void PreLoadCoverArt(bool Reload) override
    {
        if (Form1)
            Form1->PreLoadCoverArt(Reload);
    }
    bool CoverImagesExist() override { return CoverImagesCreated; }
    void CreateDVDCovers() override { NotYet("CreateDVDCovers"); }
    void CreateCDCovers(bool Recreate) override
    {
        if (Form1)
            ::CreateCDCovers(*Form1, Recreate);
    }
    void CreateMSSCovers() override
    {
        if (Form1)
            ::CreateMSSCovers(*Form1);
    }
    void GetCoverProfiles() override
    {
        if (Form1)
            Form1->GetCoverProfiles();
    }
    void CreateCheckboxes() override { NotYet("CreateCheckboxes"); }
    void SortMovies() override { NotYet("SortMovies"); }
    void LoadDVDCovers(int) override { NotYet("LoadDVDCovers"); }
    void LoadCDCovers(int CDIndex) override
    {
        if (Form1)
            ::LoadCDCovers(*Form1, CDIndex);
    }
    void CreateDVDCover(int, int, bool, bool) override { NotYet("CreateDVDCover"); }
    // The album carousel's moves; the movie wall's go through the movie views.
    void ShiftCoverArt(const QString& Direction) override
    {
        if (Form1 && TGXMode == Music)
            ShiftCDCovers(*Form1, Direction);
    }
    // The glow colours belong to the main screen.
    void UpdateGlowEffect() override
    {
        if (Form1)
            Form1->UpdateGlowEffect();
    }
    void ToggleDetails(bool) override { NotYet("ToggleDetails"); }
    void UpdateDetails() override { NotYet("UpdateDetails"); }
    void TimerShowDetails() override { NotYet("TimerShowDetails"); }
    void ShowFanArt(int) override { NotYet("ShowFanArt"); }
    void ShowTVSeason() override { NotYet("ShowTVSeason"); }
    void ShowActorCrewDetail() override { NotYet("ShowActorCrewDetail"); }
    void ShowTVSeries() override { NotYet("ShowTVSeries"); }
    void FreeActorCrewCovers() override { NotYet("FreeActorCrewCovers"); }
    void FreeHeadshots() override { NotYet("FreeHeadshots"); }
    void FreeSeaBanners() override { NotYet("FreeSeaBanners"); }
    void Series_Rectangle_ViewDiscsClick(const QString&) override { NotYet("Series_Rectangle_ViewDiscsClick"); }
    void FanArt_SimilarMovies_Label_ToggleWatchedClick() override
    {
        NotYet("FanArt_SimilarMovies_Label_ToggleWatchedClick");
    }
    void LoadFanArt(const QString&, int) override { NotYet("LoadFanArt"); }
    void LoadGIFAnimations(const QString& GIFName) override
    {
        if (Form1)
            Form1->LoadGIFAnimations(GIFName);
    }
    void ToggleWatchedStatus2(int, int, int, int, int) override { NotYet("ToggleWatchedStatus2"); }
    void ToggleWatchList(int) override { NotYet("ToggleWatchList"); }
    void RecordWatchEvent(int, int, int, int, int) override { NotYet("RecordWatchEvent"); }
    void ShowGenre() override { NotYet("ShowGenre"); }
    void ShowCats() override { NotYet("ShowCats"); }
    void ShowSort() override { NotYet("ShowSort"); }
    void ShowMediaTypes() override { NotYet("ShowMediaTypes"); }
    void ShowAdvancedFilters() override { NotYet("ShowAdvancedFilters"); }
    void ShowSearch() override { NotYet("ShowSearch"); }
    void ShowSearchStr() override { NotYet("ShowSearchStr"); }
    bool SearchEditNameFocused() override
    {
        NotYet("SearchEditNameFocused");
        return false;
    }
    QString SearchEditNameText() override
    {
        NotYet("SearchEditNameText");
        return QString();
    }
    void SetSearchEditNameText(const QString&) override { NotYet("SetSearchEditNameText"); }
};

class tStandInMusicScreens final : public tMusicScreensService, tStandIn
{
public:
    using tStandIn::tStandIn;
    // the music screen's view: the album list with its carousel, the genre and playlist lists
    void SortMusic() override
    {
        if (Form1)
            ::SortMusic(*Form1);
        else
            SortMusicList();
    }
    // the transport is the audio engine's
    void StopMusic() override { ::StopMusic(); }
    void PlayNext(bool Stop) override { ::PlayNext(Stop); }
    void PlayPrev() override { ::PlayPrev(); }
    void PlayPlaylist() override { ::PlayPlaylist(); }
    void PlayMusicGenre() override { ::PlayMusicGenre(); }
    void UpdateMusicMenu() override
    {
        if (Form1)
            ::UpdateMusicMenu(*Form1);
    }
    void UpdateMusicCat() override
    {
        if (Form1)
            ::UpdateMusicCat(*Form1);
    }
    void UpdateMusicGenreLabels() override
    {
        if (Form1)
            ::UpdateMusicGenreLabels(*Form1);
        else
            RefreshInUseGenres();
    }
    void UpdatePlaylistLabels() override
    {
        if (Form1)
            ::UpdatePlaylistLabels(*Form1);
    }
    void CreatePlaylistLabels() override
    {
        if (Form1)
            ::CreatePlaylistLabels(*Form1);
        else
            PlaylistIndex = 0;
    }
    // the now-playing, song-list and save-as screens and the screensavers
    void BringMusicScreenSaverToFront() override
    {
        if (Form1)
            ::BringMusicScreenSaverToFront(*Form1);
    }
    void HideMusicScreenSaver() override
    {
        if (Form1)
            ::HideMusicScreenSaver(*Form1);
    }
    void SyncMusic() override
    {
        if (Form1)
            Form1->SyncMusic();
    }
    void ShowMusicNowPlaying() override
    {
        if (Form1)
            ::ShowMusicNowPlaying(*Form1);
    }
    void ShowMusicAlbum(int iSongIndex) override
    {
        if (Form1)
            ::ShowMusicAlbum(*Form1, iSongIndex);
    }
    void HideMusicAlbum() override
    {
        if (Form1)
            ::HideMusicAlbum(*Form1);
    }
    void MusicMenuClick(const QString& LabelName) override
    {
        if (Form1)
            ::MusicMenuClick(*Form1, LabelName);
    }
    void HideMusicNowPlaying() override
    {
        if (Form1)
            ::HideMusicNowPlaying(*Form1);
    }
    void UpdateMusicSongList() override
    {
        if (Form1)
            ::UpdateMusicSongList(*Form1);
    }
    void ClearNowPlayingCover() override
    {
        if (Form1)
            ::ClearNowPlayingCover(*Form1);
    }
    void ShowNowPlayingSong(int AlbumIndex, const QStringList& Labels) override
    {
        if (Form1)
            ::ShowNowPlayingSong(*Form1, AlbumIndex, Labels);
    }
    void UpdateMusicAlbum() override
    {
        if (Form1)
            ::UpdateMusicAlbum(*Form1);
    }
    void ShowSongDetails() override
    {
        if (Form1)
            ::ShowSongDetails(*Form1);
    }
    // the queue and play actions are the play queue's
    void AddAlbumToQueue() override { ::AddAlbumToQueue(); }
    void AddSongToQueue() override { ::AddSongToQueue(); }
    void PlayAlbum() override { ::PlayAlbum(); }
    void PlaySong() override { ::PlaySong(); }
    void ClearMediaPlayerQueue() override { ::ClearMediaPlayerQueue(); }
    bool PlaySongIndex(bool Stop) override { return ::PlaySongIndex(Stop); }
    void UpdateMusicNowPlaying() override
    {
        if (Form1)
            ::UpdateMusicNowPlaying(*Form1);
    }
    void ShowMusicSongList() override
    {
        if (Form1)
            ::ShowMusicSongList(*Form1);
    }
    void ShowSaveAsPlaylist() override
    {
        if (Form1)
            ::ShowSaveAsPlaylist(*Form1);
    }
    void LoadMusicScreenSaver() override
    {
        if (Form1)
            ::LoadMusicScreenSaver(*Form1);
    }
    void LoadLightsOutScreenSaver() override
    {
        if (Form1)
            ::LoadLightsOutScreenSaver(*Form1);
    }
    void ShowSelectSlideshow() override
    {
        if (Form1)
            ::ShowSelectSlideshow(*Form1);
    }
};

class tStandInControllerSync final : public tControllerSyncService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void SyncUserDB(bool) override { NotYet("SyncUserDB"); }
    void SyncQHB() override { NotYet("SyncQHB"); }
    bool PingQHB(bool) override
    {
        NotYet("PingQHB");
        return false;
    }
    void CloseQHB(bool) override { NotYet("CloseQHB"); }
};

class tStandInSettingsScreens final : public tSettingsScreensService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void LinkOptionsPopupClick(QAction*) override { NotYet("LinkOptionsPopupClick"); }
    void PlayerPopupClick(QAction*) override { NotYet("PlayerPopupClick"); }
    void PDVDLPPopupClick(QAction*) override { NotYet("PDVDLPPopupClick"); }
    void MCELaunchPopupClick(QAction*) override { NotYet("MCELaunchPopupClick"); }
    void MCEClosePopupClick(QAction*) override { NotYet("MCEClosePopupClick"); }
    void MCEMusicPopupClick(QAction*) override { NotYet("MCEMusicPopupClick"); }
    void MCEMoviePopupClick(QAction*) override { NotYet("MCEMoviePopupClick"); }
    void LanguagePopupClick(QAction*) override { NotYet("LanguagePopupClick"); }
    void TGXSkinsPopupClick(QAction*) override { NotYet("TGXSkinsPopupClick"); }
    void CoverProfilesPopupClick(QAction*) override { NotYet("CoverProfilesPopupClick"); }
    void DrivePopupClick(QAction*) override { NotYet("DrivePopupClick"); }
    void ShowSettings() override { NotYet("ShowSettings"); }
    void SettingsCellClick(const QString& Handler) override
    {
        // the music library page's slideshow cell opens the slideshow manager
        if (Form1 && MenuCat == 2 && Handler == QLatin1String("Set_Lbl_Row_14BClick")) {
            ShowSlideshowManager(*Form1);
            return;
        }
        NotYet(Handler);
    }
    void Set_Lbl_Menu_14_DiscardClick() override { NotYet("Set_Lbl_Menu_14_DiscardClick"); }
    void Set_Lbl_Menu_14_SaveClick() override { NotYet("Set_Lbl_Menu_14_SaveClick"); }
    // The remote mapping of "TGX Remote Handler/", read on a thread of its own; faults go to
    // the error log.
    void BGLoadRemoteConfig() override
    {
        ::BGLoadRemoteConfig(ProgramDir() + QStringLiteral("TGX Remote Handler/"), [](const QString& Fault) {
            AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile, Fault);
        });
    }
};

class tStandInShellPrompts final : public tShellPromptsService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void ShowExit() override
    {
        if (Form1)
            Form1->ShowExit();
    }
    void UpgradeTGX(bool Upgrade) override
    {
        if (Form1)
            Form1->UpgradeTGX(Upgrade);
    }
    void UpgradeAnyDVD() override
    {
        if (Form1)
            Form1->UpgradeAnyDVD();
    }
};

// The start-up notices and the user picker of the main form.
class tStandInStartupNotices final : public tStartupNoticesService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void ShowLanguageChooser(const QStringList& Languages) override
    {
        languageChooserShown_ = true;
        if (Form1)
            Form1->ShowLanguageChooser(Languages);
    }
    bool LanguageChooserVisible() override { return languageChooserShown_; }
    void FocusLanguageList() override
    {
        if (Form1)
            Form1->SetFocused(Form1->Notices.DefLanguage_Listbox_Language);
    }
    void ShowPrivacyPolicy() override
    {
        if (Form1)
            Form1->ShowPrivacyPolicy();
    }
    void ShowQHBIntro() override
    {
        if (Form1)
            Form1->ShowQHBIntro();
    }
    void GetUser(bool ForcePrompt) override
    {
        if (Form1)
            Form1->GetUser(ForcePrompt);
    }
    void ShowGetUser(bool GetPIN, bool BadPIN) override
    {
        if (Form1)
            Form1->ShowGetUser(GetPIN, BadPIN);
    }

private:
    std::atomic<bool> languageChooserShown_{false};
};

// Titles, trailers, the picker, inserted discs and image mounting are the form's. The display
// rate, the wakes and the scenes are real.
class tStandInPlayback final : public tPlaybackService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void PlayClick(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume) override
    {
        if (Form1)
            Form1->PlayClick(LogFile, TitleIndex, Season, Episode, Resume);
    }
    void PlayInsertedDisc(const QString& Drive) override
    {
        if (Form1)
            Form1->PlayInsertedDisc(Drive);
    }
    bool PlayMovieTrailer(const QString& URL) override { return Form1 ? Form1->PlayMovieTrailer(URL) : false; }
    void ShowSelectDisc(int TitleIndex, int Season, bool Episode) override
    {
        if (Form1)
            Form1->ShowSelectDisc(TitleIndex, Season, Episode);
    }
    bool MountDisc(const QString& Location, const QString& LogFile) override
    {
        return Form1 ? Form1->MountDisc(Location, LogFile) : false;
    }
    void GetVCDDrives() override
    {
        if (Form1)
            Form1->GetVCDDrives();
    }
    quint32 GetRefreshRate() override { return ::GetRefreshRate(); }
    bool SetRefreshRate(quint32 RR) override { return ::SetRefreshRate(RR); }
    bool EventHandler_SendMagicPacket(const QString& MAC, const QString& LogFile) override
    {
        return ::EventHandler_SendMagicPacket(MAC, LogFile);
    }
    bool EventHandler_MiCasaVerde(const QString& SceneNum) override { return ::EventHandler_MiCasaVerde(SceneNum); }
    bool EventHandler_MiCasaVerdeAtExit(const QString& SceneNum) override
    {
        return ::EventHandler_MiCasaVerdeQuiet(SceneNum);
    }
};

} // namespace

std::unique_ptr<tViewsService> NewStandInViews(tNotYetLog& Log) { return std::make_unique<tStandInViews>(Log); }
std::unique_ptr<tMusicScreensService> NewStandInMusicScreens(tNotYetLog& Log)
{
    return std::make_unique<tStandInMusicScreens>(Log);
}
std::unique_ptr<tControllerSyncService> NewStandInControllerSync(tNotYetLog& Log)
{
    return std::make_unique<tStandInControllerSync>(Log);
}
std::unique_ptr<tSettingsScreensService> NewStandInSettingsScreens(tNotYetLog& Log)
{
    return std::make_unique<tStandInSettingsScreens>(Log);
}
std::unique_ptr<tShellPromptsService> NewStandInShellPrompts(tNotYetLog& Log)
{
    return std::make_unique<tStandInShellPrompts>(Log);
}
std::unique_ptr<tStartupNoticesService> NewStandInStartupNotices(tNotYetLog& Log)
{
    return std::make_unique<tStandInStartupNotices>(Log);
}
std::unique_ptr<tPlaybackService> NewStandInPlayback(tNotYetLog& Log) { return std::make_unique<tStandInPlayback>(Log); }
