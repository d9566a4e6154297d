#pragma once
// The music screens: album lists, the play queue, the music screensaver and the music sync.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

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
    virtual void BringMusicScreenSaverToFront() = 0; // MSSCovers.Box over a prompt
    virtual void HideMusicScreenSaver() = 0;
    virtual void SyncMusic() = 0;
    virtual void ShowMusicNowPlaying() = 0;
    virtual void ShowMusicAlbum(int SongIndex) = 0;
    // The music menu label's click (LabelName: "MusicMenu_Label_3_Genres", ...).
    virtual void MusicMenuClick(const QString& LabelName) = 0;
};

inline tMusicScreensService& MusicScreens() { return ServiceInForce<tMusicScreensService>(); }
