// The now-playing screen, the song list, the save-as-playlist dialog and the music screensavers
// on an offscreen main form; music plays through a stepped output the test advances.
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicScreenSaver.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/music/SongListScreen.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "frontend/views/music/TGX_NowPlayingLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Pump.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeServices.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/MusicListsScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

namespace {

// Both helpers dereference the result of FindScreen at once, so they may be called only while the
// form exists and holds that screen.
tNowPlayingScreen& NowPlayingOf(TForm1& form) { return *form.FindScreen<tNowPlayingScreen>(); }
tSaveAsPlaylistScreen& SaveAsDialog(TForm1& form) { return *form.FindScreen<tSaveAsPlaylistScreen>(); }

// White marks the chosen option or row and the light blue the others; the tests tell the selection
// by these colours alone.
const QColor kNPWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kNPSky = QColor::fromRgba(0xFF87CEFA);
// U+2713 is the check mark that follows the shuffle and repeat texts while they are on.
const QString kNPMark = QString(QChar(0x2713));

// Tests build their state in a fixed order: SetUp starts the form, Library fills the albums,
// QueueAll queues their tracks and PlayEntry plays one of those entries. The library, queue, row
// and indexes are globals, so a test sets those it depends on before it calls a screen.
class NowPlayingForm : public SkinFormTest
{
protected:
    void SetUp() override
    {
        Fakes().Reset();
        PrepareProgram();
        // Settings, mode and row count are in place before StartForm, so the form starts in music
        // mode with three cover rows. The delay of 30 seconds is the 30000 ms that the timer
        // checks below expect.
        Settings.Frequency = 8000;
        Settings.Speakers = 1;
        Settings.MusicScreenSaverDelay = 30;
        TGXMode = Music;
        MusicLoaded = true;
        RowCount = 3;
        StartForm();
        // The wall tests use MSSCovers.Box directly, some without building a wall first, so its
        // controls must exist from the start.
        CreateMSSCovers(form->ScaledLayout);
        // the routines the service reaches run for real on this form
        Fakes().UpdateMusicSongList = [this] { NowPlayingOf(*form).UpdateMusicSongList(); };
        // These forwards dereference the form when they are called, so they are usable only while
        // it lives.
        Fakes().ShowNowPlayingSong = [this](int a, const QStringList& l) { NowPlayingOf(*form).ShowNowPlayingSong(a, l); };
        // Calls recorded while the form started are dropped, so a test finds only what it caused
        // itself.
        Fakes().Calls.clear();
    }
    void TearDown() override
    {
        // The engine goes first, then the factory, and the form last. The factory holds a pointer
        // to this fixture and must not stay set after it.
        FreeBASS();
        SetAudioOutputFactory({});
        Fakes().Reset();
        SkinFormTest::TearDown();
    }
    // Albums of the given track counts; each track has a playable WAV of Ms milliseconds.
    void Library(const QList<int>& tracks, int Ms = 3000)
    {
        // Only the track paths are recorded here; PlayEntry writes the WAV of the entry it plays.
        // Old albums are cleared first, so a test may call this again with other counts.
        MusicDB.Albums.clear();
        SortedAlbums.Clear();
        for (int a = 0; a < tracks.size(); ++a) {
            tMusic m;
            m.ID = QString::number(100 + a);
            m.Album = QStringLiteral("Album & %1").arg(a);
            m.AlbumArtist = {QStringLiteral("Artist %1").arg(a)};
            for (int t = 0; t < tracks[a]; ++t) {
                tTracks tr;
                // Titles count albums from 0 and tracks from 1: the second track of the first
                // album is "Song 0.2". Its play time is 200 + 1 seconds, which differs from the
                // length of the WAV, so a test can tell a database time from a live one.
                tr.Title = QStringLiteral("Song %1.%2").arg(a).arg(t + 1);
                tr.Artist = {QStringLiteral("Ann"), QStringLiteral("Bo & Co")};
                tr.PlayTime = 200 + t;
                tr.Year = "1999";
                // The name is added without a separator, so the program path has to end in one.
                tr.Location = program.path() + QStringLiteral("a%1t%2.wav").arg(a).arg(t);
                m.Tracks.append(tr);
            }
            MusicDB.Albums.append(m);
            SortedAlbums.Strings.append(m.Album);
            // The object beside each name is the album's index in MusicDB.Albums.
            SortedAlbums.Objects.append(a);
        }
        Q_UNUSED(Ms);
    }
    void QueueAll()
    {
        // Entries follow album by album, so with Library({4, 4}) entry 5 is the second track of
        // the second album. An album without tracks adds nothing.
        MediaPlayerQueue.clear();
        for (int a = 0; a < MusicDB.Albums.size(); ++a)
            for (int t = 0; t < MusicDB.Albums[a].Tracks.size(); ++t)
                MediaPlayerQueue.append(tQueue{a, t, false});
    }
    // The engine on the stepped output, playing queue entry Index (a WAV of Ms milliseconds).
    void PlayEntry(int Index, int Ms = 3000)
    {
        // The engine takes ownership of the output, and stepped only points at it, to be used
        // while the engine keeps that output alive. Time passes for the music when a test calls
        // Advance on it.
        SetAudioOutputFactory([this] {
            auto out = std::make_unique<tSteppedAudioOutput>();
            stepped = out.get();
            return out;
        });
        InitializeBASS();
        // Start-up has to be waited for before the engine is asked whether it loaded.
        WaitForAudioStartup();
        ASSERT_TRUE(AudioEngine().Loaded());
        const tQueue q = MediaPlayerQueue[Index];
        const QString file = MusicDB.Albums[q.TitleIndex].Tracks[q.Track].Location;
        // The file must exist before PlaySongIndex, which is given no index and works from the
        // global SongIndex set just above it.
        AudioFixtures::WriteAudio(file, AudioFixtures::Format::Wav, Ms);
        SongIndex = Index;
        // A failed assertion leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(PlaySongIndex(false));
        ASSERT_EQ(MusicChannelState(), asPlaying);
    }
    QStringList Calls(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : Fakes().Calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    void Save(const QString& name)
    {
        // Pictures are written only when the environment variable names a folder, and no check
        // depends on them.
        const QByteArray dir = qgetenv("TGX_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            form->Grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    tNowPlayingControls& NP() const { return *form->FindScreen<tNowPlayingScreen>()->Controls(); }
    tSongListControls& SL() const { return *form->FindScreen<tNowPlayingScreen>()->SongListControls(); }
    tSteppedAudioOutput* stepped = nullptr;
};

} // namespace

TEST_F(NowPlayingForm, OpeningFadesTheScreenInWithTheCoverLargeAndTheFirstOptionChosen)
{
    Library({3});
    QueueAll();
    // Row and option start on values other than the expected ones, so the checks show that opening
    // the screen sets both.
    Row = RowB;
    OptionIndex = 4;
    SongListShuffle = true;
    NowPlayingOf(*form).ShowMusicNowPlaying();
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_EQ(OptionIndex, 1);
    EXPECT_TRUE(NP().Music_Image_NowPlayingBackground->Visible());
    // The opacities are read straight after the call, so the fade has to be finished when
    // ShowMusicNowPlaying returns.
    EXPECT_NEAR(NP().Music_Image_NowPlayingBackground->Opacity(), 1.0, 1e-6);
    EXPECT_NEAR(NP().MusicNP_Image_Labels->Opacity(), 1.0, 1e-6);
    ASSERT_NE(MusicNowPlayingCover, nullptr);
    EXPECT_NEAR(MusicNowPlayingCover->Opacity(), 1.0, 1e-6);
    EXPECT_EQ(MusicNowPlayingCover->Position(), QPointF(490, 302));
    EXPECT_EQ(MusicNowPlayingCover->Width(), 474);
    EXPECT_EQ(form->Find<ui::TImage>("MusicNowPlayingLabelsBox")->X(), -160);
    const QStringList texts = {"view song list", "visualize", "play pictures", "shuffle" + QString(14, ' ') + kNPMark,
        "repeat"};
    // Options are numbered from 1, the texts from 0. They stand 90 apart, from 336 for the first
    // to 696 for the fifth.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(NP().Option(i)->Text(), texts[i - 1]) << i;
        EXPECT_EQ(NP().Option(i)->FontColor(), i == 1 ? kNPWhite : kNPSky) << i;
        // Inside the title-safe area (5 % of the width in from the left).
        EXPECT_EQ(NP().Option(i)->Position(), QPointF(96, 336 + 90 * (i - 1))) << i;
    }
    Save("now-playing-opened");
}

TEST_F(NowPlayingForm, CheckMarksPadShortTranslationsAndFollowLongOnes)
{
    // The mark stands after 21 characters for shuffle and after 20 for repeat: 7 letters plus 14
    // spaces, and 6 plus 14. A text that already fills this width, as in the last two cases, gets
    // the mark with no space between.
    const struct
    {
        QString Shuffle, Repeat, ShuffleShown, RepeatShown;
    } cases[] = {
        {"shuffle", "repeat", "shuffle" + QString(14, ' ') + kNPMark, "repeat" + QString(14, ' ') + kNPMark},
        {"Zufallswiedergabe aktiv", "Wiederholung der Liste", "Zufallswiedergabe aktiv" + kNPMark,
            "Wiederholung der Liste" + kNPMark},
        {"twenty-one characters", "exactly twenty chars", "twenty-one characters" + kNPMark, "exactly twenty chars" + kNPMark},
    };
    Library({2});
    QueueAll();
    Row = RowMusicNowPlaying;
    SongListShuffle = SongListRepeat = true;
    for (const auto& c : cases) {
        // The texts are changed in a copy that is then set as a whole, so the other translations
        // stay as they were.
        auto t = std::make_shared<tTranslations>(*Translation.get());
        t->fShuffle = c.Shuffle;
        t->fRepeat = c.Repeat;
        Translation.set(t);
        NowPlayingOf(*form).UpdateMusicNowPlaying();
        EXPECT_EQ(NP().MusicNP_Label_Shuffle->Text(), c.ShuffleShown);
        EXPECT_EQ(NP().MusicNP_Label_Repeat->Text(), c.RepeatShown);
        // The song list shows the same two texts; each screen is updated under its own row.
        Row = RowMusicSongList;
        NowPlayingOf(*form).UpdateMusicSongList();
        EXPECT_EQ(SL().MusicSL_Label_Shuffle->Text(), c.ShuffleShown);
        EXPECT_EQ(SL().MusicSL_Label_Repeat->Text(), c.RepeatShown);
        Row = RowMusicNowPlaying;
    }
    // Switched off, the label goes back to the bare translation without mark or padding.
    SongListShuffle = false;
    NowPlayingOf(*form).UpdateMusicNowPlaying();
    EXPECT_EQ(NP().MusicNP_Label_Shuffle->Text(), "twenty-one characters");
}

TEST_F(NowPlayingForm, ClosingReturnsByWhatIsBehindAndShrinksTheCoverToTheCorner)
{
    Library({4, 4});
    QueueAll();
    // Menu 5 leads back to the playlists. Otherwise an open panel decides by its header text,
    // album or song details, and with no panel the row of the selected cover is taken.
    const struct
    {
        int Menu;
        bool Panel;
        bool AlbumHeader;
        tRowTypes Row;
        const char* Call;
    } cases[] = {
        {5, false, false, RowPlaylists, ""},
        {1, true, true, RowMusicAlbumDetails, "UpdateMusicAlbum"},
        {1, true, false, RowMusicSongDetails, "ShowSongDetails"},
        {1, false, false, RowB, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Menu * 10 + c.Panel);
        Row = RowA;
        MusicMenuIndex = c.Menu;
        ItemIndex = 1; // the second cover: row B of three
        CDCovers.Cover.clear();
        NowPlayingOf(*form).ShowMusicNowPlaying();
        tMusicAlbumControls& A = *form->FindScreen<tMusicAlbumScreen>()->Controls();
        // The panel is set up after the screen has opened and before it closes, because the way
        // back depends on what is behind at that moment.
        A.Music_Image_AlbumBG->SetVisible(c.Panel);
        A.Music_Image_AlbumBG->SetOpacity(c.Panel ? 1 : 0);
        A.MusicAlbum_Label_MenuAlbum->SetText(c.AlbumHeader ? Translation->fAlbum : Translation->fSongDetails);
        // An interval other than the expected 30000 shows that closing sets the idle delay anew.
        form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->SetInterval(15000);
        Fakes().Calls.clear();
        NowPlayingOf(*form).HideMusicNowPlaying();
        // RowB in the table stands for the row in which the selected cover lies, so it is worked
        // out from the cover and not compared as it is.
        EXPECT_EQ(Row, c.Row == RowB ? GetRow(GetSelectedCDCover()) : c.Row);
        // An empty call name means that no particular routine is expected, and the check is left
        // out.
        if (*c.Call) {
            EXPECT_TRUE(Fakes().Calls.contains(c.Call)) << Fakes().Calls.join(",").toStdString();
        }
        EXPECT_EQ(MusicNowPlayingCover->Position(), QPointF(18, 898));
        EXPECT_EQ(MusicNowPlayingCover->Width(), 170);
        EXPECT_FALSE(NP().Music_Image_NowPlayingBackground->Visible()) << "faded away";
        EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Interval(), 30000);
        EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    }
}

TEST_F(NowPlayingForm, MediaTimerShowsTheSongAndItsTimeAndFreezesWhilePaused)
{
    Library({2});
    QueueAll();
    PlayEntry(1, 3000);
    Row = RowB;
    NowPlayingOf(*form).ShowMusicNowPlaying();
    // With -1 as the previous song, the tick takes entry 1 for a new song and fills the labels.
    PrevPlayingSongIndex = -1;
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(PrevPlayingSongIndex, 1);
    EXPECT_EQ(NP().MusicNP_Label_TrackName->Text(), "Song 0.2");
    // The two artists "Ann" and "Bo & Co" are joined by an ampersand, and each ampersand is
    // doubled for the label.
    EXPECT_EQ(NP().MusicNP_Label_Artist->Text(), "Ann && Bo && Co");
    EXPECT_EQ(NP().MusicNP_Label_Album->Text(), "Album && 0") << "the ampersand shows as itself";
    EXPECT_EQ(MusicNowPlayingLabels.Label_Album->Text(), "Album && 0");
    EXPECT_EQ(NP().MusicNP_Label_Time->Text(), "0:00 / 0:03");
    EXPECT_EQ(MusicNowPlayingLabels.Label_Time->Text(), "0:00 / 0:03");
    stepped->Advance(2.0);
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(NP().MusicNP_Label_Time->Text(), "0:02 / 0:03");
    Save("now-playing-time");

    AudioEngine().Pause(BASSStream);
    stepped->Advance(0.6);
    // The marker text would be overwritten if a tick during the pause filled the song labels
    // again.
    NP().MusicNP_Label_TrackName->SetText("kept");
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(NP().MusicNP_Label_Time->Text(), "0:02 / 0:03") << "frozen while paused";
    EXPECT_EQ(NP().MusicNP_Label_TrackName->Text(), "kept");
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->TicksPerWake(), 2) << "paused: two ticks a wake";
    AudioEngine().Play(BASSStream);
    stepped->Advance(0.6);
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(NP().MusicNP_Label_Time->Text(), "0:03 / 0:03") << "caught up";
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->TicksPerWake(), 1) << "playing: a wake a tick, for the time";
}

TEST_F(NowPlayingForm, SongListPagesBySevenWithTheLiveRowAndTheEditLine)
{
    // Eight tracks make a full page of seven and a second page with one; the empty album adds no
    // entry.
    Library({8, 0});
    MusicDB.Albums[0].Tracks[7].PlayTime = 3725;
    MusicDB.Albums[0].Tracks[0].Title = "Rock & Roll";
    QueueAll();
    PlayEntry(2, 3000);
    Row = RowB;
    NowPlayingOf(*form).ShowMusicNowPlaying();
    NowPlayingOf(*form).ShowMusicSongList();
    EXPECT_EQ(Row, RowMusicSongList);
    EXPECT_TRUE(SL().MusicSL_Image_LabelsBox->Visible());
    EXPECT_NEAR(SL().MusicSL_Image_LabelsBox->Opacity(), 1.0, 1e-6);
    EXPECT_EQ(MusicNowPlayingCover->Position(), QPointF(18, 898)) << "the small cover";
    ASSERT_EQ(SL().SongListLabels.size(), 7);
    EXPECT_EQ(SL().SongListLabels[0].Name->Text(), "Rock && Roll");
    // The first track shows its database time of 200 seconds. The third one plays, so its row
    // shows the 3 seconds of the WAV in place of 202.
    EXPECT_EQ(SL().SongListLabels[0].Time->Text(), "3:20");
    EXPECT_EQ(SL().SongListLabels[2].Time->Text(), "0:03") << "the live length";
    EXPECT_TRUE(SL().Label_CurrTime->Visible());
    EXPECT_EQ(SL().Label_CurrTime->Text(), "  /  0:00");
    // Rows are 76 apart from 233 on, so the time beside the third row lies at 385.
    EXPECT_EQ(SL().Label_CurrTime->Y(), 2 * 76 + 233);
    EXPECT_FALSE(SL().MusicSL_Label_AlbumArtistInfo->Visible());
    EXPECT_FALSE(SL().MusicSL_Image_EQ->Visible());
    EXPECT_EQ(SL().MusicSL_Label_EditList->FontColor(), kNPWhite);
    Save("song-list");

    // edit mode on the second page: the 1 h 2 min 5 s song, no live row there
    Row = RowMusicSongListEdit;
    // Entry 7 is the first of the second page, so it takes row 0 and the rows after it are empty.
    // The playing entry 2 is on the other page, which hides the running time.
    SongIndex = 7;
    NowPlayingOf(*form).UpdateMusicSongList();
    EXPECT_EQ(SL().SongListLabels[0].Name->Text(), "Song 0.8");
    EXPECT_EQ(SL().SongListLabels[0].Time->Text(), "1:02:05");
    EXPECT_EQ(SL().SongListLabels[0].Name->FontColor(), kNPWhite);
    EXPECT_EQ(SL().SongListLabels[1].Name->Text(), "");
    EXPECT_FALSE(SL().Label_CurrTime->Visible());
    EXPECT_TRUE(SL().MusicSL_Label_AlbumArtistInfo->Visible());
    // The edit line writes the album in capitals, then the artists, with every ampersand doubled.
    EXPECT_EQ(SL().MusicSL_Label_AlbumArtistInfo->Text(), "ALBUM && 0:  Ann && Bo && Co");
    // While a row is being edited the highlight is on that row, so none of the five options may be
    // white.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(SL().Option(i)->FontColor(), kNPSky) << i;
    Save("song-list-edit");

    // paused: database times only
    AudioEngine().Pause(BASSStream);
    Row = RowMusicSongList;
    NowPlayingOf(*form).UpdateMusicSongList();
    // Outside edit mode the update takes the selection back from entry 7 to the playing entry 2,
    // also while it is paused. Its row then reads 202 seconds, 3:22.
    EXPECT_EQ(SongIndex, 2);
    EXPECT_EQ(SL().SongListLabels[2].Time->Text(), "3:22");
    EXPECT_FALSE(SL().Label_CurrTime->Visible());
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Interval(), 30000);
}

TEST_F(NowPlayingForm, SongListOfOddQueuesNeitherHighlightsNorDescribesWhatIsNotThere)
{
    // Line tells whether the index names an entry of the queue. It does not for an empty queue or
    // for 8 of 8, one past the end.
    const struct
    {
        int Entries;
        int SongIndex;
        bool Line;
    } cases[] = {{0, -1, false}, {0, 0, false}, {1, 0, true}, {7, 6, true}, {8, 7, true}, {8, 8, false},
        {1000, 999, true}, {1000, 700, true}};
    for (const auto& c : cases) {
        // The number in the trace joins both values: 8 entries with index 7 read 80007.
        SCOPED_TRACE(c.Entries * 10000 + c.SongIndex);
        Library({c.Entries});
        QueueAll();
        Row = RowB;
        NowPlayingOf(*form).ShowMusicNowPlaying();
        NowPlayingOf(*form).ShowMusicSongList();
        EXPECT_EQ(SongIndex, -1) << "nothing plays";
        Row = RowMusicSongListEdit;
        // The index is set only after the list has opened, because opening resets it to -1 when
        // nothing plays.
        SongIndex = c.SongIndex;
        NowPlayingOf(*form).UpdateMusicSongList();
        EXPECT_EQ(SL().MusicSL_Label_AlbumArtistInfo->Visible(), c.Line);
        int white = 0, named = 0;
        for (const tMusicSongList& r : SL().SongListLabels) {
            white += r.Name->FontColor() == kNPWhite;
            named += !r.Name->Text().isEmpty();
        }
        EXPECT_EQ(white, c.Line ? 1 : 0);
        // A page shows at most seven names and the last one what is left: for 999 of 1000 the page
        // starts at 994 and has six. With 8 of 8 one name shows but no row is white.
        EXPECT_EQ(named, std::clamp(c.Entries - SongListPageStart(c.SongIndex), 0, 7));
    }
    // the playing entry dropped by a library change: its row is empty
    Library({3});
    QueueAll();
    // The album has three tracks, so track 9 does not exist. The entry stays in the queue, and its
    // row and the edit line have to cope with it.
    MediaPlayerQueue[1].Track = 9;
    Row = RowMusicSongListEdit;
    SongIndex = 1;
    NowPlayingOf(*form).UpdateMusicSongList();
    EXPECT_EQ(SL().SongListLabels[1].Name->Text(), "");
    EXPECT_FALSE(SL().MusicSL_Label_AlbumArtistInfo->Visible());
}

TEST_F(NowPlayingForm, SaveAsWritesThePlaylistAndCancelReturnsToTheSongList)
{
    Library({2});
    QueueAll();
    // The first folder is also where Library places the tracks, which makes their relative paths
    // bare file names further down.
    Settings.MusicFolders = {tScannedFolders{program.path(), false}, tScannedFolders{"/elsewhere/", false}};
    Row = RowMusicSongList;
    SaveAsDialog(*form).ShowSaveAsPlaylist();
    tSaveAsPlaylistControls& D = *form->FindScreen<tSaveAsPlaylistScreen>()->Controls();
    EXPECT_EQ(Row, RowSaveAsPlaylist);
    EXPECT_TRUE(D.Rectangle_SaveAsPlaylist->Visible());
    EXPECT_EQ(D.Rectangle_SaveAsPlaylist->Position(), QPointF(659.5, 379));
    EXPECT_EQ(D.Playlist_Label_Title->Text(), "save as playlist");
    EXPECT_EQ(D.Playlist_Label_SaveInFolder->Text(), "Save in Folder:");
    EXPECT_EQ(D.Playlist_Label_Name->Text(), "Playlist Name:");
    EXPECT_EQ(D.Playlist_RadioBtn_Absolute->Text(), "Use Absolute File Paths");
    EXPECT_EQ(D.Playlist_RadioBtn_Relative->Text(), "Use Relative File Paths");
    EXPECT_EQ(D.Playlist_Button_Save->Text(), "Save");
    EXPECT_EQ(D.Playlist_Button_Cancel->Text(), "Cancel");
    EXPECT_EQ(D.Playlist_ComboBox_Directory->Items().size(), 2);
    EXPECT_EQ(D.Playlist_ComboBox_Directory->ItemIndex(), 0);
    EXPECT_EQ(D.Playlist_Edit_Filename->Text(), "My New Playlist.m3u");
    EXPECT_TRUE(D.Playlist_RadioBtn_Absolute->Checked());
    Save("save-as-playlist");

    // the name field takes the keys
    for (int i = 0; i < 4; ++i) {
        // Four backspaces take ".m3u" off the proposed name, so the typed text follows "My New
        // Playlist". The keys go to the form and not to the field, which tests that the form
        // passes them on.
        QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &bs);
    }
    for (const QChar ch : QStringLiteral("8 & up")) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(form.get(), &k);
    }
    // The edit field holds the text as typed, so its ampersand is not doubled as it is in a label.
    EXPECT_EQ(D.Playlist_Edit_Filename->Text(), "My New Playlist8 & up");
    EXPECT_EQ(Row, RowSaveAsPlaylist) << "no key reached the dispatch";
    // The handler is called directly with the button as sender; choosing one path style has to
    // clear the other.
    D.Playlist_RadioBtn_Relative->OnClick(D.Playlist_RadioBtn_Relative);
    EXPECT_FALSE(D.Playlist_RadioBtn_Absolute->Checked());

    Fakes().Calls.clear();
    D.Playlist_Button_Save->OnClick(D.Playlist_Button_Save);
    // The name no longer has an extension, and saving adds ".M3U8". The file lands in the first
    // folder, which is the selected one.
    const QString file = program.path() + "My New Playlist8 & up.M3U8";
    EXPECT_TRUE(QFile::exists(file));
    // The list must not be empty before last() is called on it, so a failure here ends the test.
    ASSERT_FALSE(MusicDB.Playlists.isEmpty());
    EXPECT_EQ(MusicDB.Playlists.last(), file);
    EXPECT_TRUE(Fakes().Calls.contains("CreatePlaylistLabels"));
    EXPECT_EQ(Row, RowMusicSongList);
    EXPECT_FALSE(D.Rectangle_SaveAsPlaylist->Visible());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Lines end in CR LF. With relative paths chosen, the first track appears as its file name
    // alone on a line.
    EXPECT_TRUE(text.startsWith("#EXTM3U\r\n"));
    EXPECT_TRUE(text.contains("\r\na0t0.wav\r\n")) << text.toStdString();

    // opened again: the name and the choice kept; Cancel writes nothing
    SaveAsDialog(*form).ShowSaveAsPlaylist();
    EXPECT_EQ(D.Playlist_Edit_Filename->Text(), "My New Playlist8 & up");
    EXPECT_TRUE(D.Playlist_RadioBtn_Relative->Checked());
    // The count taken here is the measure for both Cancel and the refused name below, neither of
    // which may add a playlist.
    const int lists = MusicDB.Playlists.size();
    D.Playlist_Button_Cancel->OnClick(D.Playlist_Button_Cancel);
    EXPECT_EQ(Row, RowMusicSongList);
    EXPECT_FALSE(D.Rectangle_SaveAsPlaylist->Visible());
    EXPECT_EQ(MusicDB.Playlists.size(), lists);

    // a refused name keeps the dialog open and the library unchanged
    SaveAsDialog(*form).ShowSaveAsPlaylist();
    // This name points outside the selected folder. Saving has to refuse it with a prompt and
    // leave the dialog on screen, so the user can correct it.
    D.Playlist_Edit_Filename->SetText("../escape");
    D.Playlist_Button_Save->OnClick(D.Playlist_Button_Save);
    EXPECT_EQ(Row, RowSaveAsPlaylist);
    EXPECT_EQ(MusicDB.Playlists.size(), lists);
    EXPECT_FALSE(prompts->shown.isEmpty());
}

TEST_F(NowPlayingForm, WallBuildsFillsAndRestsTheCoverAtItsScreensaverPlace)
{
    Library({1, 1, 1});
    QueueAll();
    // A song has to play for the label panel to fade in with the wall; the test with an empty
    // library shows the other case.
    PlayEntry(0, 3000);
    Row = RowB;
    NowPlayingOf(*form).ShowMusicNowPlaying();
    form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->SetInterval(15000);
    form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->SetEnabled(true);
    // The timer's routine is called directly, and the wall is complete when it returns: the
    // loading flag is already down again.
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    EXPECT_TRUE(MusicScreenSaverRunning);
    EXPECT_FALSE(MusicScreenSaverLoading);
    EXPECT_EQ(MusicNowPlayingCover->Position(), QPointF(1055, 235));
    EXPECT_EQ(MusicNowPlayingCover->Width(), 610);
    EXPECT_TRUE(MSSCovers.Box->Visible());
    EXPECT_NEAR(MSSCovers.Box->Opacity(), 1, 1e-9);
    // Every cover has to hold a picture and be fully faded in, although the library has only three
    // albums for the whole wall.
    for (const tMusicScreenSaverCover& c : MSSCovers.Cover) {
        EXPECT_NEAR(c.Img->Opacity(), 1, 1e-9);
        EXPECT_FALSE(c.Img->Bitmap().isNull());
    }
    EXPECT_NEAR(form->Find<ui::TImage>("MusicNowPlayingLabelsBox")->Opacity(), 1, 1e-6);
    // The interval changes from the idle delay to 41 seconds, after which the next tick slides the
    // cover and the panel.
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Interval(), 41000);
    EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    Save("music-screensaver-wall");

    // the slide: cover to the left, panel to the right; then back again
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    // The cover goes from 1055 to 255 and the panel 880 the other way, from -160 to 720, where its
    // texts are aligned to the leading edge.
    EXPECT_EQ(MusicNowPlayingCover->X(), 255);
    EXPECT_EQ(form->Find<ui::TImage>("MusicNowPlayingLabelsBox")->X(), -160 + 880);
    EXPECT_EQ(MusicNowPlayingLabels.Label_TrackName->TextSettings().HorzAlign, ui::TTextAlign::Leading);
    Save("music-screensaver-slid");
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    EXPECT_EQ(MusicNowPlayingCover->X(), 1055);
    EXPECT_EQ(form->Find<ui::TImage>("MusicNowPlayingLabelsBox")->X(), -160);

    // paused: no slide, the wall keeps scrolling
    AudioEngine().Pause(BASSStream);
    // The height is read after the pause and before the tick; one tick of the media timer moves
    // the wall down by 0.5.
    const double y = MSSCovers.Box->Y();
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    EXPECT_EQ(MusicNowPlayingCover->X(), 1055);
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(MSSCovers.Box->Y(), y + 0.5);

    // ended: back to the now-playing place, the labels faded in, the wall behind
    Row = RowMusicNowPlaying;
    NowPlayingOf(*form).HideMusicScreenSaver();
    EXPECT_FALSE(MusicScreenSaverRunning);
    EXPECT_EQ(MusicNowPlayingCover->Position(), QPointF(490, 302));
    EXPECT_NEAR(NP().MusicNP_Image_Labels->Opacity(), 1, 1e-6);
    // The wall is faded out but not hidden, so visibility alone does not tell whether it can be
    // seen.
    EXPECT_LE(MSSCovers.Box->Opacity(), 1e-6);
    EXPECT_TRUE(MSSCovers.Box->Visible()) << "it scrolls on behind";
}

TEST_F(NowPlayingForm, EmptyLibraryWallShowsTheSkinIconEverywhere)
{
    Library({});
    NowPlayingOf(*form).LoadMusicScreenSaver();
    const QImage icon = SkinImage("IconBar11_Exit_NavyBlue");
    // Without this check a missing icon would equal covers that have no picture, and the loop
    // would pass for nothing.
    ASSERT_FALSE(icon.isNull());
    for (const tMusicScreenSaverCover& c : MSSCovers.Cover)
        EXPECT_EQ(c.Img->Bitmap(), icon);
    EXPECT_TRUE(MusicScreenSaverRunning);
    EXPECT_NEAR(form->Find<ui::TImage>("MusicNowPlayingLabelsBox")->Opacity(), 0, 1e-6) << "no music, no panel fade";
}

TEST_F(NowPlayingForm, KeyDuringTheCoverTravelStopsTheBuildAndReArmsTheIdleDelay)
{
    Library({2});
    QueueAll();
    Row = RowB;
    // The box starts hidden, so the check after the build shows that the stopped build did not
    // bring it up.
    MSSCovers.Box->SetVisible(false);
    form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->SetInterval(15000);
    // The key is posted and not sent, so it waits in the queue until the build pumps messages.
    form->PostKey(vk::VK_DOWN); // handled by the first pump of the build
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    EXPECT_FALSE(MusicScreenSaverRunning);
    EXPECT_FALSE(MusicScreenSaverLoading);
    // The stop request must be cleared once it has been obeyed, or it would still be set for the
    // next build.
    EXPECT_FALSE(MusicScreenSaverStopLoading);
    EXPECT_FALSE(MSSCovers.Box->Visible()) << "nothing of the wall shows";
    EXPECT_TRUE(Fakes().Calls.contains("HideMusicScreenSaver"));
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Interval(), 30000);
    EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    EXPECT_EQ(Row, RowB) << "the key only ended the screensaver";
}

TEST_F(NowPlayingForm, LightsOutFadesInOnceAndTicksOutsideMusicModeDoNothing)
{
    // Mode 2 fades a backdrop in over the form instead of building the wall.
    Settings.MusicScreenSaverMode = 2;
    form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->SetInterval(30000);
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    EXPECT_TRUE(LightsOutScreenSaverRunning);
    EXPECT_TRUE(form->Rectangle_Backdrop->Visible());
    EXPECT_NEAR(form->Rectangle_Backdrop->Opacity(), 1, 1e-6);
    form->Rectangle_Backdrop->SetOpacity(0.5); // a second fade would start at 0
    NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
    EXPECT_NEAR(form->Rectangle_Backdrop->Opacity(), 0.5, 1e-6) << "a second tick starts nothing";
    EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());

    for (const auto& [mode, row] : {std::pair{Movie, RowB}, std::pair{Music, RowSelectSlideshow},
             std::pair{Music, RowSlideshowPlaying}}) {
        // The first part left the screensaver running and its backdrop visible, so both are
        // cleared before every case, and the timer is switched on so that finding it off means
        // something.
        LightsOutScreenSaverRunning = false;
        form->Rectangle_Backdrop->SetVisible(false);
        TGXMode = mode;
        Row = row;
        form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->SetEnabled(true);
        NowPlayingOf(*form).Timer_MusicScreenSaverUpdateTimer();
        EXPECT_FALSE(LightsOutScreenSaverRunning);
        EXPECT_FALSE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled()) << "left disabled";
    }
}

TEST_F(NowPlayingForm, WallScrollRecyclesRowsAndRebuildsWithNewCovers)
{
    Library({3});
    MSSCovers.Box->SetVisible(true);
    // The tick adds 0.5 and brings the box to -1751.5, where the bottom row of covers is due to
    // move.
    MSSCovers.Box->SetY(-1751.5 - 0.5);
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    // Rows hold 12 covers and are 175 high. Row 7, covers 84 to 95, goes up by eight rows, from
    // 2975 to 1575, just above row 0 at 1750; the other rows stay.
    for (int c = 0; c < 96; ++c)
        EXPECT_EQ(MSSCovers.Cover[c].Img->Y(), c / 12 == 7 ? 17 * 175 - 1400 : (c / 12 + 10) * 175) << c;
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire(); // the same 175 pixels: done already
    EXPECT_EQ(MSSCovers.Cover[84].Img->Y(), 17 * 175 - 1400);
    // The tick reaches -526.5, the end of the scroll. The box jumps back to -1926.25, and row 7
    // returns to its first place at 2975 with the covers fully shown.
    MSSCovers.Box->SetY(-526.5 - 0.5);
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(MSSCovers.Box->Y(), -1926.25) << "rebuilt";
    EXPECT_EQ(MSSCovers.Cover[84].Img->Y(), 17 * 175);
    EXPECT_NEAR(MSSCovers.Cover[5].Img->Opacity(), 1, 1e-9);
    MSSCovers.Box->SetVisible(false);
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    EXPECT_EQ(MSSCovers.Box->Y(), -1926.25) << "a hidden wall stands still";
}

TEST_F(NowPlayingForm, OptionClicksChooseTheOptionAndPostEnter)
{
    Library({2});
    QueueAll();
    Row = RowB;
    NowPlayingOf(*form).ShowMusicNowPlaying();
    Fakes().Calls.clear();
    // The click itself sets the option and its colour, while the toggle waits for the posted
    // Enter. That is why shuffle is checked only after the pump.
    NP().MusicNP_Label_Shuffle->OnClick(NP().MusicNP_Label_Shuffle);
    EXPECT_EQ(OptionIndex, 4);
    EXPECT_EQ(NP().MusicNP_Label_Shuffle->FontColor(), kNPWhite);
    Pump(); // the posted Enter reaches the dispatch: shuffle toggles
    EXPECT_TRUE(SongListShuffle);
    EXPECT_TRUE(Fakes().Calls.contains("UpdateMusicNowPlaying"));

    Row = RowMusicSongList;
    NowPlayingOf(*form).ShowMusicSongList();
    // The song list works the same way with its own labels: repeat is option 5 there too, and the
    // list must be the current row when Enter arrives.
    SL().MusicSL_Label_Repeat->OnClick(SL().MusicSL_Label_Repeat);
    EXPECT_EQ(OptionIndex, 5);
    EXPECT_EQ(SL().MusicSL_Label_Repeat->FontColor(), kNPWhite);
    Pump();
    EXPECT_TRUE(SongListRepeat);
}
