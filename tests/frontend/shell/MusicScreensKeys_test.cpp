// The keys of the album, song, now-playing, song-list, slideshow-chooser and running-slideshow
// rows through the main form's dispatcher, offscreen, with the music screens' routines
// recorded by the fakes.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/shell/FormKeys.h"
#include "tests/support/FakeServices.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/photos/PhotoViewer.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace vk;

namespace {

// The result of FindScreen is dereferenced without a test, so the form must already have its album
// screen.
tMusicAlbumScreen& AlbumScreen(TForm1& form) { return *form.FindScreen<tMusicAlbumScreen>(); }

// QColor::fromRgba reads the number as alpha, red, green, blue. The leading FF makes both colours
// opaque; kSky is 135, 206, 250. In the song row white marks the chosen action and sky the other
// one.
const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kSky = QColor::fromRgba(0xFF87CEFA);

// Each test gets a new form over a database of one album with three tracks. The tests set the
// global row and index variables, send a key, and compare those globals and the recorded calls
// with what the case expects.
class MusicScreensKeys : public FormKeysTest
{
protected:
    void SetUp() override
    {
        // The tests compare label texts such as "in now playing", so the language has to be
        // English whatever ran before.
        Translation.resetToEnglish();
        Fakes().Reset();
        // The music database is global; it is emptied so that TitleIndex 0 is sure to mean the
        // album added here, with track indices 0 to 2.
        MusicDB = {};
        tMusic m;
        m.ID = "a_b";
        for (int t = 0; t < 3; ++t)
            m.Tracks.append(tTracks{});
        MusicDB.Albums.append(m);
        TitleIndex = 0;
        TGXMode = Music;
        form = std::make_unique<TForm1>();
        // Drops the calls made while the form was constructed, so that a test sees those of its
        // keys.
        Fakes().Calls.clear();
    }
    // Leaves out three calls that the cases do not check, which keeps the expected lists down to
    // the calls that tell one key from another.
    static QStringList Calls() { return CallsWithout({"ResetSlideShow", "UpdateRemote", "ToggleDetails"}); }
    // Looked up through the form at each use, since SetUp makes a new form, and with it new
    // controls, for each test.
    tMusicAlbumControls& A() { return *form->FindScreen<tMusicAlbumScreen>()->Controls(); }
};

TEST_F(MusicScreensKeys, AlbumRow)
{
    // SongIndex also covers the two actions above the tracks: -2 is adding to the queue, -1 is
    // playing, and 0 to 2 are the tracks. Up from -1 reaches -2 only when the queue has an entry.
    // At either end the index stays put, but the screen is still updated.
    const struct
    {
        bool queued;
        int song;
        quint16 key;
        int expectSong;
        QStringList calls;
    } cases[] = {
        {false, -1, VK_UP, -1, {"UpdateMusicAlbum"}}, // empty queue: stops at play
        {true, -1, VK_UP, -2, {"UpdateMusicAlbum"}},
        {true, -2, VK_UP, -2, {"UpdateMusicAlbum"}},
        {false, 0, VK_UP, -1, {"UpdateMusicAlbum"}},
        {false, -1, VK_DOWN, 0, {"UpdateMusicAlbum"}},
        {false, 2, VK_DOWN, 2, {"UpdateMusicAlbum"}}, // the last track
        {true, -2, VK_RETURN, -2, {"AddAlbumToQueue"}},
        {false, -1, VK_RETURN, -1, {"PlayAlbum"}},
        {false, 1, VK_RETURN, 1, {"ShowSongDetails"}},
        {false, 1, VK_BACK, 1, {"HideMusicAlbum"}},
        {false, 1, VK_LEFT, 1, {}},
        {false, 1, VK_RIGHT, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.song) + " key " + std::to_string(c.key));
        MediaPlayerQueue.clear();
        // A default entry is enough, since what matters here is whether the queue is empty.
        if (c.queued)
            MediaPlayerQueue.append(tQueue{});
        // Adding the album changes this text, and a changed text blocks further adding, so each
        // case has to start from the original one.
        A().MusicAlbum_Label_AddToNowPlaying->SetText("add to now playing");
        Row = RowMusicAlbumDetails;
        SongIndex = c.song;
        // Cleared after the state is set, so that the list holds just the calls of the key under
        // test.
        Fakes().Calls.clear();
        Key(c.key);
        EXPECT_EQ(SongIndex, c.expectSong);
        EXPECT_EQ(Calls(), c.calls);
        // The row stays the same even after Back, because HideMusicAlbum is merely recorded here
        // and does not leave the screen.
        EXPECT_EQ(Row, RowMusicAlbumDetails);
    }
}

TEST_F(MusicScreensKeys, AddToNowPlayingTwiceQueuesOnce)
{
    MediaPlayerQueue.append(tQueue{});
    A().MusicAlbum_Label_AddToNowPlaying->SetText("add to now playing");
    Row = RowMusicAlbumDetails;
    SongIndex = -2;
    Key(VK_RETURN);
    // The first press has changed the label to "in now playing"; the second finds that text and
    // adds nothing.
    Key(VK_RETURN);
    EXPECT_EQ(Calls(), QStringList{"AddAlbumToQueue"});
    EXPECT_EQ(A().MusicAlbum_Label_AddToNowPlaying->Text(), "in now playing");
}

TEST_F(MusicScreensKeys, SongRow)
{
    // Up chooses adding, which needs a queue with something in it, and Down chooses playing. Enter
    // carries out the chosen action, and both actions turn the label to "in now playing". Left and
    // Right change nothing.
    const struct
    {
        bool queued;
        bool addChosen;
        quint16 key;
        bool expectAdd;
        QStringList calls;
        const char* addText;
    } cases[] = {
        {true, false, VK_UP, true, {}, "add to now playing"},
        {false, false, VK_UP, false, {}, "add to now playing"}, // nothing to add to
        {true, true, VK_UP, true, {}, "add to now playing"},
        {true, true, VK_DOWN, false, {}, "add to now playing"},
        {true, false, VK_DOWN, false, {}, "add to now playing"},
        {true, true, VK_RETURN, true, {"AddSongToQueue"}, "in now playing"},
        {true, false, VK_RETURN, false, {"PlaySong"}, "in now playing"},
        {true, true, VK_LEFT, true, {}, "add to now playing"},
        {true, true, VK_RIGHT, true, {}, "add to now playing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.addChosen ? "add" : "play") + " key " + std::to_string(c.key));
        MediaPlayerQueue.clear();
        if (c.queued)
            MediaPlayerQueue.append(tQueue{});
        A().MusicAlbum_Label_AddToNowPlaying->SetText("add to now playing");
        // Sets the starting choice through the screen itself, so that its colours and its own idea
        // of the choice agree before the key arrives.
        AlbumScreen(*form).ChooseSongDetailsAction(c.addChosen);
        Row = RowMusicSongDetails;
        SongIndex = 1;
        Fakes().Calls.clear();
        Key(c.key);
        // The choice is read from the colours: the chosen label is white and the other sky, so the
        // two checks must always come out opposite.
        EXPECT_EQ(A().MusicAlbum_Label_AddToNowPlaying->FontColor(), c.expectAdd ? kWhite : kSky);
        EXPECT_EQ(A().MusicAlbum_Label_PlayAlbum->FontColor(), c.expectAdd ? kSky : kWhite);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(A().MusicAlbum_Label_AddToNowPlaying->Text(), c.addText);
    }
    // a song already queued is not added again; Back returns to the track list
    AlbumScreen(*form).ChooseSongDetailsAction(true);
    // Setting the text by hand is enough to stop the adding, since the text is what the key
    // handling goes by. The row, SongIndex 1 and the one queue entry are left over from the last
    // case of the loop.
    A().MusicAlbum_Label_AddToNowPlaying->SetText("in now playing");
    Fakes().Calls.clear();
    Key(VK_RETURN);
    EXPECT_TRUE(Calls().isEmpty());
    Key(VK_BACK);
    EXPECT_EQ(Calls(), QStringList{"ShowMusicAlbum:1"});
}

TEST_F(MusicScreensKeys, NowPlayingRow)
{
    // The options run from 1 to 5: song list, screensaver, slideshow chooser, shuffle, repeat. Up
    // on 1 and Down on 5 stay where they are but still update the screen. On option 2 the
    // visualizer mode picks the screensaver: 1 loads the music one, 2 the lights-out one.
    const struct
    {
        int option;
        quint16 key;
        int visualizer;
        int expectOption;
        QStringList calls;
        bool shuffle, repeat;
    } cases[] = {
        {1, VK_UP, 1, 1, {"UpdateMusicNowPlaying"}, false, false},
        {3, VK_UP, 1, 2, {"UpdateMusicNowPlaying"}, false, false},
        {5, VK_DOWN, 1, 5, {"UpdateMusicNowPlaying"}, false, false},
        {2, VK_DOWN, 1, 3, {"UpdateMusicNowPlaying"}, false, false},
        {1, VK_RETURN, 1, 1, {"ShowMusicSongList"}, false, false},
        {2, VK_RETURN, 1, 2, {"LoadMusicScreenSaver"}, false, false},
        {2, VK_RETURN, 2, 2, {"LoadLightsOutScreenSaver"}, false, false},
        {3, VK_RETURN, 1, 3, {"ShowSelectSlideshow"}, false, false},
        {4, VK_RETURN, 1, 4, {"UpdateMusicNowPlaying"}, true, false},
        {5, VK_RETURN, 1, 5, {"UpdateMusicNowPlaying"}, false, true},
        {3, VK_BACK, 1, 3, {"HideMusicNowPlaying"}, false, false},
        {3, VK_LEFT, 1, 3, {}, false, false},
        {3, VK_RIGHT, 1, 3, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " key " + std::to_string(c.key));
        Row = RowMusicNowPlaying;
        OptionIndex = c.option;
        Settings.VisualizerMode = c.visualizer;
        // Both switches start off, so a true afterwards can only come from the key, and a case
        // also shows that the other switch was left alone.
        SongListShuffle = false;
        SongListRepeat = false;
        Fakes().Calls.clear();
        Key(c.key);
        EXPECT_EQ(OptionIndex, c.expectOption);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(SongListShuffle, c.shuffle);
        EXPECT_EQ(SongListRepeat, c.repeat);
    }
}

TEST_F(MusicScreensKeys, SongListRows)
{
    // There are two rows on one screen: the options on the left and, one step to the right, the
    // songs. Right, or Enter on option 1, enters the songs; Left or Back returns, keeping both
    // indices. Enter on option 2 clears the queue, on 3 saves it as a playlist, and on 4 and 5
    // switches shuffle and repeat.
    const struct
    {
        tRowTypes row;
        int option, song, queue;
        quint16 key;
        tRowTypes expectRow;
        int expectOption, expectSong;
        QStringList calls;
        bool shuffle, repeat;
    } cases[] = {
        {RowMusicSongList, 1, 0, 3, VK_UP, RowMusicSongList, 1, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongList, 4, 0, 3, VK_UP, RowMusicSongList, 3, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongList, 5, 0, 3, VK_DOWN, RowMusicSongList, 5, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongList, 2, 0, 3, VK_RIGHT, RowMusicSongListEdit, 2, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongList, 2, 0, 3, VK_LEFT, RowMusicSongList, 2, 0, {}, false, false},
        {RowMusicSongList, 1, 0, 3, VK_RETURN, RowMusicSongListEdit, 1, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongList, 2, 0, 3, VK_RETURN, RowMusicSongList, 2, 0,
            {"ClearMediaPlayerQueue", "PlayNext:False", "ShowMusicNowPlaying", "HideMusicNowPlaying",
                "UpdateMusicSongList"},
            false, false},
        {RowMusicSongList, 3, 0, 3, VK_RETURN, RowMusicSongList, 3, 0, {"ShowSaveAsPlaylist", "UpdateMusicSongList"},
            false, false},
        {RowMusicSongList, 4, 0, 3, VK_RETURN, RowMusicSongList, 4, 0, {"UpdateMusicSongList"}, true, false},
        {RowMusicSongList, 5, 0, 3, VK_RETURN, RowMusicSongList, 5, 0, {"UpdateMusicSongList"}, false, true},
        // nothing plays (the queue ran out): back to now playing, which closes at once
        {RowMusicSongList, 5, 0, 3, VK_BACK, RowMusicSongList, 5, 0, {"ShowMusicNowPlaying", "HideMusicNowPlaying"}, false, false},
        {RowMusicSongListEdit, 1, 0, 3, VK_UP, RowMusicSongListEdit, 1, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 1, 3, VK_UP, RowMusicSongListEdit, 1, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 1, 3, VK_DOWN, RowMusicSongListEdit, 1, 2, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 2, 3, VK_DOWN, RowMusicSongListEdit, 1, 2, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 0, 0, VK_DOWN, RowMusicSongListEdit, 1, 0, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 1, 3, VK_LEFT, RowMusicSongList, 1, 1, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 1, 3, VK_BACK, RowMusicSongList, 1, 1, {"UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 1, 3, VK_RETURN, RowMusicSongListEdit, 1, 1,
            {"PlaySongIndex:True", "UpdateMusicSongList"}, false, false},
        {RowMusicSongListEdit, 1, 1, 3, VK_RIGHT, RowMusicSongListEdit, 1, 1, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " option " + std::to_string(c.option) + " key " + std::to_string(c.key));
        Row = c.row;
        OptionIndex = c.option;
        SongIndex = c.song;
        MediaPlayerQueue.clear();
        // The entries are blank because their number is what limits the movement: with three, Down
        // stops at song 2, and with none it stays at 0.
        for (int i = 0; i < c.queue; ++i)
            MediaPlayerQueue.append(tQueue{});
        SongListShuffle = false;
        SongListRepeat = false;
        Fakes().Calls.clear();
        Key(c.key);
        EXPECT_EQ(Row, c.expectRow);
        EXPECT_EQ(OptionIndex, c.expectOption);
        EXPECT_EQ(SongIndex, c.expectSong);
        // The order counts too. Clearing the list, for example, must empty the queue before
        // PlayNext is called, and the song list is updated last.
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(SongListShuffle, c.shuffle);
        EXPECT_EQ(SongListRepeat, c.repeat);
    }
}

TEST_F(MusicScreensKeys, SlideshowChooserRow)
{
    // Folder is the index of the chosen show and stops at 0 and at the last one. Enter starts
    // loading that show, but with no shows it goes back to now playing, as Back does. These three
    // cases also free the chooser; the movement keys redraw it instead.
    const struct
    {
        int slideshows, folder;
        quint16 key;
        int expectFolder;
        tRowTypes expectRow;
        bool loading, freed;
        QStringList calls;
    } cases[] = {
        {3, 0, VK_UP, 0, RowSelectSlideshow, false, false, {"ShowSelectSlideshow"}},
        {3, 2, VK_UP, 1, RowSelectSlideshow, false, false, {"ShowSelectSlideshow"}},
        {3, 1, VK_DOWN, 2, RowSelectSlideshow, false, false, {"ShowSelectSlideshow"}},
        {3, 2, VK_DOWN, 2, RowSelectSlideshow, false, false, {"ShowSelectSlideshow"}},
        {0, 0, VK_DOWN, 0, RowSelectSlideshow, false, false, {"ShowSelectSlideshow"}},
        {3, 1, VK_RETURN, 1, RowSlideshowPlaying, true, true, {}},
        {0, 0, VK_RETURN, 0, RowMusicNowPlaying, false, true, {}},
        {3, 1, VK_BACK, 1, RowMusicNowPlaying, false, true, {}},
        {3, 1, VK_LEFT, 1, RowSelectSlideshow, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.slideshows) + " folder " + std::to_string(c.folder) + " key " + std::to_string(c.key));
        SlideshowDB.Slideshows.clear();
        for (int i = 0; i < c.slideshows; ++i) {
            SlideshowRecord r;
            r.SetName(QStringLiteral("Show %1").arg(i));
            SlideshowDB.Slideshows.append(r);
        }
        Slideshow = {};
        Slideshow.Folder = c.folder;
        // A QPointer turns null when its object is destroyed, which lets the test see whether the
        // key freed the chooser.
        QPointer<ui::TLayout> chooser = new ui::TLayout(form->ScaledLayout, "SelectSlideshow_RectBG");
        SelectSlideshow.RectBG = chooser.data();
        // Switched off beforehand, so that an enabled timer afterwards is the work of the key. It
        // is expected to run exactly when a show is loading.
        form->FindScreen<tPhotoViewerScreen>()->Timer()->SetEnabled(false);
        Row = RowSelectSlideshow;
        Fakes().Calls.clear();
        Key(c.key);
        EXPECT_EQ(Slideshow.Folder, c.expectFolder);
        EXPECT_EQ(Row, c.expectRow);
        EXPECT_EQ(Slideshow.Loading, c.loading);
        EXPECT_EQ(form->FindScreen<tPhotoViewerScreen>()->Timer()->Enabled(), c.loading);
        EXPECT_EQ(chooser.isNull(), c.freed);
        // The global pointer must be null after the chooser is freed, or later code would reach a
        // destroyed layout.
        EXPECT_EQ(SelectSlideshow.RectBG.isNull(), c.freed);
        EXPECT_EQ(Calls(), c.calls);
        // Frees the chooser where the key left it alive, so that the next case does not add a
        // second one to the same form. Where it is already gone the pointer is null, and deleting
        // null does nothing.
        delete chooser.data();
    }
}

TEST_F(MusicScreensKeys, RunningSlideshowRow)
{
    Row = RowSlideshowPlaying;
    Slideshow = {};
    Slideshow.Running = true;
    Slideshow.ImgFileNames = {"a.jpg", "b.jpg", "c.jpg"};
    Slideshow.Index = 1;
    Key(VK_RIGHT);
    // Stepping by hand pauses the show, so the picture the user has gone to is not replaced by the
    // running sequence.
    EXPECT_TRUE(Slideshow.Paused);
    EXPECT_EQ(Slideshow.Index, 2);
    EXPECT_TRUE(Slideshow.IndexChanged);
    // Cleared by hand so that the next press shows whether it sets the flag again. At the last
    // picture it must not, since the index has not moved.
    Slideshow.IndexChanged = false;
    Key(VK_RIGHT);
    EXPECT_EQ(Slideshow.Index, 2) << "the last picture";
    EXPECT_FALSE(Slideshow.IndexChanged);
    Key(VK_RETURN);
    EXPECT_FALSE(Slideshow.Paused) << "Enter resumes";
    Key(VK_LEFT);
    EXPECT_EQ(Slideshow.Index, 1);
    EXPECT_TRUE(Slideshow.Paused);
    Slideshow.Random = true;
    // Holds each of the picture indices 0 to 2 once, matching the three file names above.
    Slideshow.ViewOrder = {2, 0, 1};
    Key(VK_LEFT);
    EXPECT_EQ(Slideshow.Index, 0) << "the picture before in the random order";
    // Up and Down have no function while a slideshow runs: the picture and the row both stay the
    // same.
    Key(VK_UP);
    Key(VK_DOWN);
    EXPECT_EQ(Slideshow.Index, 0);
    EXPECT_EQ(Row, RowSlideshowPlaying);
    // Back ends the show and returns to the now-playing row, the same row that leaving the chooser
    // leads to.
    Key(VK_BACK);
    EXPECT_FALSE(Slideshow.Running);
    EXPECT_EQ(Row, RowMusicNowPlaying);
}

} // namespace
