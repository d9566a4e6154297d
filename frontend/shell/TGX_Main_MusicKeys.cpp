// The keys of the music screens opened from the carousel and the now-playing screen: the album
// and song panels, the now-playing and song-list screens (the slideshow chooser and the running
// slideshow are the photo slideshow screen's, tPhotoViewerScreen).
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/MusicAlbumScreen.h"
#include "frontend/views/TGX_MusicScreensLogic.h"
#include "frontend/views/TGX_MusicScreensVars.h"
#include "platform/ui/UiLabel.h"
#include "shared/TGX_Translations.h"

namespace {

// Key names are compared exactly, case included. Any other name passes through the handlers below
// without effect.
const QString kLeft = QStringLiteral("Left"), kRight = QStringLiteral("Right"), kUp = QStringLiteral("Up"),
              kDown = QStringLiteral("Down"), kEnter = QStringLiteral("EnterOK"), kBack = QStringLiteral("Back");

// Gives 0 when TitleIndex points at no album, so the range tests on SongIndex fail and no track is
// opened.
int AlbumTrackCount()
{
    return TitleIndex >= 0 && TitleIndex < MusicDB.Albums.size() ? MusicDB.Albums[TitleIndex].Tracks.size() : 0;
}

ui::TLabel* AddLabel(TForm1& form) { return form.MusicAlbum ? form.MusicAlbum->MusicAlbum_Label_AddToNowPlaying : nullptr; }

// The label's text is itself the record of whether something was queued; there is no separate
// flag. ShowQueued must therefore write the very string that is compared here.
bool AddLabelShowsQueued(TForm1& form)
{
    ui::TLabel* l = AddLabel(form);
    return l && l->Text() == Translation->fInSongQueue;
}

void ShowQueued(TForm1& form)
{
    if (ui::TLabel* l = AddLabel(form))
        l->SetText(Translation->fInSongQueue);
}

// SongIndex doubles as the focus of the album panel: -2 is the add button, -1 the play button, and
// 0 upwards the tracks. With 12 tracks, Enter opens details for 0 to 11.
void AlbumKey(TForm1& form, const QString& Key)
{
    if (Key == kUp) {
        SongIndex = AlbumUpIndex(SongIndex, MediaPlayerQueue.isEmpty());
        MusicScreens().UpdateMusicAlbum();
    } else if (Key == kDown) {
        SongIndex = AlbumDownIndex(SongIndex, AlbumTrackCount());
        MusicScreens().UpdateMusicAlbum();
    } else if (Key == kEnter) {
        if (SongIndex == -2) {
            // Keeps a second Enter from adding the same album again.
            if (!AddLabelShowsQueued(form)) {
                MusicScreens().AddAlbumToQueue();
                ShowQueued(form);
            }
        } else if (SongIndex == -1) {
            MusicScreens().PlayAlbum();
        } else if (SongIndex >= 0 && SongIndex < AlbumTrackCount()) {
            MusicScreens().ShowSongDetails();
        }
    } else if (Key == kBack) {
        MusicScreens().HideMusicAlbum();
    }
}

// The panel has two choices, add and play. The chosen one is asked of the panel each time rather
// than kept here.
void SongKey(TForm1& form, const QString& Key)
{
    if (Key == kUp) {
        // With an empty queue, Up does not lead to the add button, which leaves playing as the
        // choice.
        if (!SongDetailsAddChosen(form) && !MediaPlayerQueue.isEmpty())
            ChooseSongDetailsAction(form, true);
    } else if (Key == kDown) {
        if (!SongDetailsPlayChosen(form))
            ChooseSongDetailsAction(form, false);
    } else if (Key == kEnter) {
        if (SongDetailsAddChosen(form)) {
            if (!AddLabelShowsQueued(form)) {
                MusicScreens().AddSongToQueue();
                ShowQueued(form);
            }
        } else if (SongDetailsPlayChosen(form)) {
            MusicScreens().PlaySong();
            // Playing marks the label as well, so moving up to the add button and pressing Enter
            // does not queue the song once more.
            ShowQueued(form);
        }
    } else if (Key == kBack) {
        // Hands over the track's index so that the album panel opens on the song just left.
        MusicScreens().ShowMusicAlbum(SongIndex);
    }
}

// OptionIndex runs from 1 to 5 and stops at both ends without wrapping round. Shuffle and repeat
// are the same variables that the song list's options switch, so a change made on either screen
// holds for both.
void NowPlayingKey(const QString& Key)
{
    if (Key == kUp || Key == kDown) {
        if (Key == kUp && OptionIndex > 1)
            --OptionIndex;
        else if (Key == kDown && OptionIndex < 5)
            ++OptionIndex;
        MusicScreens().UpdateMusicNowPlaying();
    } else if (Key == kEnter) {
        switch (OptionIndex) {
        case 1: MusicScreens().ShowMusicSongList(); break;
        case 2:
            if (Settings.VisualizerMode == 1)
                MusicScreens().LoadMusicScreenSaver();
            else
                MusicScreens().LoadLightsOutScreenSaver();
            break;
        case 3: MusicScreens().ShowSelectSlideshow(); break;
        case 4:
            SongListShuffle = !SongListShuffle;
            MusicScreens().UpdateMusicNowPlaying();
            break;
        case 5:
            SongListRepeat = !SongListRepeat;
            MusicScreens().UpdateMusicNowPlaying();
            break;
        default: break;
        }
    } else if (Key == kBack) {
        MusicScreens().HideMusicNowPlaying();
    }
}

// Handles the options beside the queue. Right and option 1 both lead to the songs themselves by
// changing Row; SongListEditKey then takes the keys.
void SongListOptionsKey(const QString& Key)
{
    if (Key == kUp || Key == kDown) {
        if (Key == kUp && OptionIndex > 1)
            --OptionIndex;
        else if (Key == kDown && OptionIndex < 5)
            ++OptionIndex;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == kRight) {
        Row = RowMusicSongListEdit;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == kEnter) {
        switch (OptionIndex) {
        case 1: Row = RowMusicSongListEdit; break;
        // After clearing the queue this takes the same two steps as pressing Back here and then
        // Back on the now-playing screen.
        case 2:
            MusicScreens().ClearMediaPlayerQueue();
            MusicScreens().PlayNext(false);
            MusicScreens().ShowMusicNowPlaying();
            MusicScreens().HideMusicNowPlaying();
            break;
        case 3: MusicScreens().ShowSaveAsPlaylist(); break;
        case 4: SongListShuffle = !SongListShuffle; break;
        case 5: SongListRepeat = !SongListRepeat; break;
        default: break;
        }
        // Shared by all the options: the cases for editing, shuffle and repeat change a value and
        // rely on this call to show it.
        MusicScreens().UpdateMusicSongList();
    } else if (Key == kBack) {
        MusicScreens().ShowMusicNowPlaying();
    }
}

// SongIndex stays between 0 and the last song: with three songs Down stops at 2, and with an empty
// queue the limit is -1, so it does not move. Left and Back return to the options and do not close
// the screen.
void SongListEditKey(const QString& Key)
{
    if (Key == kUp || Key == kDown) {
        if (Key == kUp && SongIndex > 0)
            --SongIndex;
        else if (Key == kDown && SongIndex < MediaPlayerQueue.size() - 1)
            ++SongIndex;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == kLeft || Key == kBack) {
        Row = RowMusicSongList;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == kEnter) {
        MusicScreens().PlaySongIndex(true);
        MusicScreens().UpdateMusicSongList();
    }
}

} // namespace

// True means that the row belongs here, even if the handler had no use for the key; false leaves
// the key to the caller.
bool TForm1::MusicScreensRowKey(const QString& Key)
{
    switch (Row) {
    case RowMusicAlbumDetails: AlbumKey(*this, Key); return true;
    case RowMusicSongDetails: SongKey(*this, Key); return true;
    case RowMusicNowPlaying: NowPlayingKey(Key); return true;
    case RowMusicSongList: SongListOptionsKey(Key); return true;
    case RowMusicSongListEdit: SongListEditKey(Key); return true;
    default: return false;
    }
}
