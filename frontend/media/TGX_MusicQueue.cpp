/*
 * Fills MediaPlayerQueue from the music library and starts it. The actions take the selection from
 * shared globals (TitleIndex, SongIndex, ItemIndex, MusicGenreIndex) and append through
 * AppendTrackToQueue; those that play end in StartAndShowMusic. A queue entry holds album and
 * track indexes, not the track itself, so it is only good while MusicDB keeps its order. The
 * helpers throw on a bad index, and the actions catch exceptions and report them under their own
 * name.
 */
#include "frontend/media/TGX_MusicQueue.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/TGX_MusicLists.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFileInfo>

namespace {

// Throws for an index outside the list, such as -1 for no selection, before anything is read. The
// reference points into the library itself and must not outlive a change of the album list.
const tMusic& AlbumAt(int Album)
{
    if (Album < 0 || Album >= MusicDB.Albums.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Album));
    return MusicDB.Albums.at(Album);
}

// The album is checked first, so the message names the album's index when both are wrong.
const tTracks& TrackAt(int Album, int Track)
{
    const tMusic& album = AlbumAt(Album);
    if (Track < 0 || Track >= album.Tracks.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Track));
    return album.Tracks.at(Track);
}

// A track that exists is appended; a missing one gives the message.
void AppendIfPresent(int Album, int Track)
{
    // A missing file only costs its own track: after the message the caller's loop goes on with
    // the next one.
    const tTracks& track = TrackAt(Album, Track);
    if (TrackFileExists(track.Location))
        AppendTrackToQueue(Album, Track);
    else
        MessageDlg(MissingFileMessage(track.Title), TMsgDlgType::mtError, mbOK);
}

// Serves both label lists: ListRow, Index and Update say which one is meant. LabelClickAction
// decides from the label's name, whether the list already has the focus, and the current index.
void LabelClick(const QString& SenderName, tRowTypes ListRow, int& Index, void (tMusicScreensService::*Update)())
{
    const tLabelClickResult r = LabelClickAction(SenderName, Row == ListRow, Index);
    switch (r.Action) {
    case tLabelClick::Nothing:
        return;
    case tLabelClick::FocusRow:
        // The first click on a list without the focus only moves the focus there; Index stays as
        // it was.
        Row = ListRow;
        MainScreen().UpdateIcons();
        MusicScreens().UpdateMusicMenu();
        (MusicScreens().*Update)();
        return;
    case tLabelClick::PressEnter:
        // the key dispatch acts on the selection
        if (Form1)
            Form1->PostKey(vk::VK_RETURN);
        return;
    case tLabelClick::Select:
        // Index refers to the caller's global, so this changes the list's real selection, and it
        // must be stored before Update is called.
        Index = r.Index;
        (MusicScreens().*Update)();
        return;
    }
}

} // namespace

void AppendTrackToQueue(int Album, int Track)
{
    // Both indexes are checked before the first write, so a bad one changes neither the library
    // nor the queue.
    if (Album < 0 || Album >= MusicDB.Albums.size() || Track < 0 || Track >= MusicDB.Albums.at(Album).Tracks.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Album < 0 || Album >= MusicDB.Albums.size() ? Album : Track));
    MusicDB.Albums[Album].Tracks[Track].Played = false;
    MediaPlayerQueue.append(tQueue{Album, Track, false});
}

QString MissingFileMessage(const QString& TrackTitle)
{
    return QStringLiteral("[ERROR] '") + TrackTitle + QStringLiteral("'\r\n") + Translation->fErrorCannotLoadIsDriveOnline;
}

bool TrackFileExists(const QString& Location)
{
    // The stored path is mapped to its local form first. A folder of that name does not count as
    // the track.
    return !Location.isEmpty() && QFileInfo(MapPath(Location)).isFile();
}

void StartAndShowMusic()
{
    // When PlayNext returns false the screen stays as it is, but the timer below is still set to
    // 15 seconds and enabled.
    if (PlayNext(true))
        MusicScreens().ShowMusicNowPlaying();
    if (Form1 && Form1->Timer_MusicScreenSaverUpdate) {
        Form1->Timer_MusicScreenSaverUpdate->SetInterval(15000);
        Form1->Timer_MusicScreenSaverUpdate->SetEnabled(true);
    }
}

void ClearMediaPlayerQueue()
{
    try {
        MediaPlayerQueue.clear();
        // The index must go together with the entries, or it would point into whatever is queued
        // next.
        PlayingSongIndex = -1;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ClearMediaPlayerQueue"), e);
    }
}

void AddAlbumToQueue()
{
    try {
        const tMusic& album = AlbumAt(TitleIndex);
        MediaPlayerQueue.reserve(MediaPlayerQueue.size() + album.Tracks.size());
        // Files are not checked here, unlike in PlayAlbum, so a track whose file is missing is
        // queued too.
        for (int t = 0; t < album.Tracks.size(); ++t)
            AppendTrackToQueue(TitleIndex, t);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("AddAlbumToQueue"), e);
    }
}

void AddSongToQueue()
{
    try {
        AppendTrackToQueue(TitleIndex, SongIndex);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("AddSongToQueue"), e);
    }
}

void PlaySong()
{
    try {
        const tTracks& track = TrackAt(TitleIndex, SongIndex);
        // Checked before the queue is cleared, so a missing file leaves the present queue
        // untouched.
        if (!TrackFileExists(track.Location)) {
            MessageDlg(MissingFileMessage(track.Title), TMsgDlgType::mtError, mbOK);
            return;
        }
        ClearMediaPlayerQueue();
        AppendTrackToQueue(TitleIndex, SongIndex);
        StartAndShowMusic();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("PlaySong"), e);
    }
}

void PlayAlbum()
{
    try {
        ClearMediaPlayerQueue();
        // A copy, so the whole loop stays with one album even if TitleIndex changes meanwhile.
        const int albumIndex = TitleIndex;
        const tMusic& album = AlbumAt(albumIndex);
        QString artist;
        const bool artistsView = MusicMenuIndex == 2;
        if (artistsView) {
            if (ItemIndex < 0 || ItemIndex >= SortedAlbums.Count())
                throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(ItemIndex));
            // The sort key begins with the artist, up to the first bar: "Anna & Ben|Live" gives
            // "anna & ben". A track with the artists Anna and Ben matches because its names are
            // joined with the same " & " below.
            const QString key = SortedAlbums.Strings.at(ItemIndex);
            artist = key.left(key.indexOf(QLatin1Char('|'))).toLower();
        }
        for (int t = 0; t < album.Tracks.size(); ++t) {
            if (artistsView && album.Tracks.at(t).Artist.join(QStringLiteral(" & ")).toLower() != artist)
                continue;
            AppendIfPresent(albumIndex, t);
        }
        StartAndShowMusic();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("PlayAlbum"), e);
    }
}

void PlayMusicGenre()
{
    try {
        MusicGenreFilter = true;
        // Kept before MusicGenreIndex goes back to 0; the genre to queue is looked up with this
        // copy further down.
        MusicGenreFilterIndex = MusicGenreIndex;
        MusicGenreIndex = 0;
        Row = RowMusicMenu;
        MusicScreens().UpdateMusicGenreLabels();

        // from the genres view to the albums view
        MusicMenuMoveQueue.append(QStringLiteral("Left"));
        // Two steps to the left are queued before the menu is updated, and UpdateMusicMenu is
        // called only when no update is under way.
        MusicMenuMoveQueue.append(QStringLiteral("Left"));
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        // Has to come after the filter is set and before SortedAlbums is copied, as the queue is
        // filled from that list.
        MusicScreens().SortMusic();
        Row = RowA;
        MainScreen().UpdateIcons();
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        Views().ShiftCoverArt(QStringLiteral("Down"));
        Views().UpdateDetails();
        Pump();

        // The screens have changed by now, but the queue has not: a bad index throws before it is
        // cleared.
        if (MusicGenreFilterIndex < 0 || MusicGenreFilterIndex >= InUseGenres.size())
            throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(MusicGenreFilterIndex));
        const QString genre = InUseGenres.at(MusicGenreFilterIndex).toLower();
        const bool mapping = Settings.MusicGenreMappingEnabled;
        ClearMediaPlayerQueue();
        // the list may hold an album more than once (artists view): each is walked
        const tSortedList albums = SortedAlbums;
        for (int i = 0; i < albums.Count(); ++i) {
            // Objects holds the album's index in MusicDB.Albums, while Strings holds the sort key.
            const int a = albums.Objects.at(i);
            const tMusic& album = AlbumAt(a);
            for (int t = 0; t < album.Tracks.size(); ++t) {
                const tTracks& track = album.Tracks.at(t);
                // With mapping on, the genre is compared with the track's mapped names instead of
                // its own, without regard to case.
                const QStringList& names = mapping ? track.MappedGenres : track.Genres;
                bool match = false;
                for (const QString& name : names)
                    if (name.toLower() == genre) {
                        // One hit is enough; a track that names the genre twice would otherwise be
                        // queued twice.
                        match = true;
                        break;
                    }
                if (match)
                    AppendIfPresent(a, t);
            }
        }
        // Set before StartAndShowMusic, because that is where PlayNext picks the first song.
        SongListShuffle = true;
        StartAndShowMusic();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("PlayMusicGenre"), e);
    }
}

void MusicGenre_LabelClick(const QString& SenderName)
{
    try {
        LabelClick(SenderName, RowMusicGenres, MusicGenreIndex, &tMusicScreensService::UpdateMusicGenreLabels);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("MusicGenre_LabelClick"), e);
    }
}

void Playlist_LabelClick(const QString& SenderName)
{
    try {
        LabelClick(SenderName, RowPlaylists, PlaylistIndex, &tMusicScreensService::UpdatePlaylistLabels);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Playlist_LabelClick"), e);
    }
}
