#pragma once
// The music screens: album lists, the play queue, the music screensaver and the music sync.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>
#include <QStringList>

class tMusicScreensService
{
public:
    static constexpr const char* ServiceName = "MusicScreens";
    virtual ~tMusicScreensService() = default;

    virtual void SortMusic() = 0; // SortedAlbums for MusicMenuIndex
    virtual void StopMusic() = 0;
    virtual void PlayNext(bool Stop) = 0;
    virtual void PlayPrev() = 0;
    virtual void PlayPlaylist() = 0;
    virtual void PlayMusicGenre() = 0;
    virtual void UpdateMusicMenu() = 0;
    virtual void UpdateMusicCat() = 0;
    virtual void UpdateMusicGenreLabels() = 0;
    virtual void UpdatePlaylistLabels() = 0;
    virtual void CreatePlaylistLabels() = 0;         // after a sync or a saved playlist
    virtual void BringMusicScreenSaverToFront() = 0; // MSSCovers.Box over a prompt
    virtual void HideMusicScreenSaver() = 0;
    virtual void SyncMusic() = 0;
    virtual void ShowMusicNowPlaying() = 0;
    virtual void ShowMusicAlbum(int SongIndex) = 0;
    virtual void HideMusicAlbum() = 0;
    // The music menu label's click (LabelName: "MusicMenu_Label_3_Genres", ...).
    virtual void MusicMenuClick(const QString& LabelName) = 0;
    // What the audio engine's transport touches on the music screens.
    virtual void HideMusicNowPlaying() = 0;
    virtual void UpdateMusicSongList() = 0;
    virtual void ClearNowPlayingCover() = 0; // the blank picture on the now-playing cover
    // The now-playing cover of the album and its five label texts (track, artist, album,
    // time, year) on the screensaver and the now-playing screen.
    virtual void ShowNowPlayingSong(int AlbumIndex, const QStringList& Labels) = 0;
    // The album panel, its queue and play actions, and the routines of the now-playing,
    // song-list and slideshow chooser screens that their keys call.
    virtual void UpdateMusicAlbum() = 0;
    virtual void ShowSongDetails() = 0;
    virtual void AddAlbumToQueue() = 0;
    virtual void AddSongToQueue() = 0;
    virtual void PlayAlbum() = 0;
    virtual void PlaySong() = 0;
    virtual void UpdateMusicNowPlaying() = 0;
    virtual void ShowMusicSongList() = 0;
    virtual void ClearMediaPlayerQueue() = 0;
    virtual bool PlaySongIndex(bool Stop) = 0;
    virtual void ShowSaveAsPlaylist() = 0;
    virtual void LoadMusicScreenSaver() = 0;
    virtual void LoadLightsOutScreenSaver() = 0;
    virtual void ShowSelectSlideshow() = 0;
};

inline tMusicScreensService& MusicScreens() { return ServiceInForce<tMusicScreensService>(); }
