// The play actions and playlist files over a small library of tagged tone files made at test
// time: genre play with and without genre mapping, albums with missing files, the artists
// view, a playlist saved and played back, the file-name rule and the playlist reader.
#include "tests/frontend/media/ToneFiles.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Tags.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/media/TGX_Playlists.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/data/TGX_DatabaseService.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MusicLists.h"
#include "shared/TGX_Translations.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// One track of the test library. Folder serves as directory name and as album tag, and several
// Artists become several values of the artist tag.
struct tFile
{
    const char* Folder;
    const char* Name;
    const char* Title;
    QStringList Artists;
    const char* Genre;
};

// Album folders of tagged tone files; the genre map sends "Grunge" to "Rock".
const tFile kFiles[] = {
    {"Zeta", "01 z1.flac", "Zed One", {"Zed"}, "Rock"},
    {"Zeta", "02 z2.flac", "Zed Two", {"Zed"}, "Grunge"},
    {"Alpha", "01 a1.flac", "Alpha One", {"Ann"}, "Pop"},
    {"Alpha", "02 a2.flac", "Alpha Two", {"Ann"}, "Rock"},
    {"Mid", "01 m1.flac", "Mid One", {"Max"}, "Grunge"},
    {"Comp", "01 c1.flac", "Comp One", {"Alice"}, "Pop"},
    {"Comp", "02 c2.flac", "Comp Two", {"Alice", "Bob"}, "Pop"},
    {"Comp", "03 c3.flac", "Comp Three", {"Alice"}, "Pop"},
    {"Comp", "04 c4.flac", "Comp Four", {"Carol"}, "Pop"},
};

// The tagged files are shared by the whole suite: made once before the first test and deleted
// after the last. Tests should not change them; to make a track go missing they change its
// Location in MusicDB, which SetUp builds anew.
QTemporaryDir* gDir = nullptr;

// The genre map of these tests: "Grunge" becomes "Rock" and other genres stay themselves.
QString Mapped(const QString& genre) { return genre == QLatin1String("Grunge") ? QStringLiteral("Rock") : genre; }

// The music code works on globals such as Settings, MusicDB and MediaPlayerQueue, so each test
// starts from fresh settings, a fresh library and reset fakes. The tone files alone are kept from
// test to test.
class MusicQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        gDir = new QTemporaryDir;
        for (const tFile& f : kFiles) {
            QDir(gDir->path()).mkpath(QString::fromUtf8(f.Folder));
            const QString file = gDir->filePath(QString::fromUtf8(f.Folder) + QLatin1Char('/') + QString::fromUtf8(f.Name));
            // The length of 1.0 is what the tests later meet as a play time of 1 and as
            // "#EXTINF:1" in the saved playlist.
            ASSERT_TRUE(ToneFiles::WriteTone(file, "flac", 44100, 2, 440, 1.0));
            ASSERT_TRUE(AudioFixtures::WriteTags(file, {{"TITLE", {QString::fromUtf8(f.Title)}}, {"ARTIST", f.Artists}, {"ALBUM", {QString::fromUtf8(f.Folder)}}, {"GENRE", {QString::fromUtf8(f.Genre)}}}));
        }
    }
    static void TearDownTestSuite()
    {
        delete gDir;
        gDir = nullptr;
    }

    void SetUp() override
    {
        // The reset has to come first, because the two handlers set further down in this method
        // would be lost to a later one.
        Fakes().Reset();
        Settings = tSettings();
        // The factory must be in place before InitializeBASS, so that the engine plays into the
        // stepped output and needs no sound device.
        SetAudioOutputFactory([this] {
            auto out = std::make_unique<tSteppedAudioOutput>();
            stepped = out.get();
            return out;
        });
        InitializeBASS();
        // Start-up is waited for here so that no test begins while the engine is still coming up.
        WaitForAudioStartup();
        // Picking the lowest index each time makes shuffled play predictable: with shuffle on, the
        // tests can expect playback to begin at queue position 0.
        TGX_MusicDB::SetRandomIndex([](qint32 lo, qint32) { return lo; });
        MusicDB = BuildLibrary();
        // the menu moves the queued steps; the list is built from the globals
        Fakes().UpdateMusicMenu = [] {
            Fakes().Calls.append("UpdateMusicMenu");
            while (!MusicMenuMoveQueue.isEmpty())
                MusicMenuIndex += MusicMenuMoveQueue.takeFirst() == QLatin1String("Left") ? -1 : 1;
        };
        // Notes the call and then really sorts, because the play actions read the album order from
        // the sorted list.
        Fakes().SortMusic = [] {
            Fakes().Calls.append("SortMusic");
            SortMusicList();
        };
    }
    void TearDown() override
    {
        FreeBASS();
        // The factory and the random function are global. The factory's lambda holds this
        // fixture's address, so it must not stay behind when the fixture is destroyed.
        SetAudioOutputFactory({});
        TGX_MusicDB::SetRandomIndex({});
        Fakes().Reset();
    }

    // The library from the files' own tags, one album per folder in the order above.
    static tAlbums BuildLibrary()
    {
        tAlbums db;
        // Maps a folder to its position in db.Albums. Positions stay valid when the list grows,
        // which pointers to its elements would not.
        QMap<QString, int> albums;
        for (const tFile& f : kFiles) {
            const QString folder = QString::fromUtf8(f.Folder);
            const QString file = gDir->filePath(folder + QLatin1Char('/') + QString::fromUtf8(f.Name));
            const tTagsRecord tags = GetTags(file);
            if (!albums.contains(folder)) {
                albums.insert(folder, int(db.Albums.size()));
                tMusic m;
                // Lower-case and unique per folder; the sorted lists show this id behind the "|"
                // of their entries.
                m.ID = QStringLiteral("various_") + folder.toLower();
                m.Album = tags.Album;
                m.AlbumArtist = {QStringLiteral("Various")};
                m.Location = gDir->filePath(folder) + QLatin1Char('/');
                db.Albums.append(m);
            }
            // Taken after the possible append above, since appending can move the elements. It is
            // good until the next album is added.
            tMusic& m = db.Albums[albums.value(folder)];
            tTracks t;
            t.Location = file;
            t.Title = tags.Title;
            t.Artist = tags.Artist;
            t.Genres = tags.Genres;
            // Genres and mapped genres are parallel lists, so they are appended together.
            // Duplicates are judged by the unmapped name: Zeta ends with AlbumGenres Rock, Grunge
            // and AlbumMappedGenres Rock, Rock.
            for (const QString& g : tags.Genres) {
                t.MappedGenres.append(Mapped(g));
                if (!m.AlbumGenres.contains(g)) {
                    m.AlbumGenres.append(g);
                    m.AlbumMappedGenres.append(Mapped(g));
                }
            }
            t.PlayTime = tags.Playtime;
            m.Tracks.append(t);
        }
        return db;
    }

    // Finds an album by its album tag, which equals the folder name here. An unknown name gives
    // -1, and the callers use the result as an index unchecked, so pass a folder from kFiles.
    static int AlbumOf(const char* folder)
    {
        for (int i = 0; i < MusicDB.Albums.size(); ++i)
            if (MusicDB.Albums.at(i).Album == QLatin1String(folder))
                return i;
        return -1;
    }
    // The queue as pairs of album index and track index, both counted from 0. The Played mark is
    // left out, so tests that care about it look at the queue itself.
    static QList<std::pair<int, int>> Queue()
    {
        QList<std::pair<int, int>> q;
        for (const tQueue& e : MediaPlayerQueue)
            q.append({e.TitleIndex, e.Track});
        return q;
    }

    // Not owned: the factory hands the output itself to its caller, and this pointer is good just
    // as long as that caller keeps it.
    tSteppedAudioOutput* stepped = nullptr;
    // Collects the messages shown during the test, so a test can check for exact texts or for
    // silence.
    ScopedScriptedPrompts prompts;
};

} // namespace

TEST_F(MusicQueueTest, TheLibraryCarriesTheTags)
{
    // Nine files in four folders make four albums. The indexing below depends on that, hence the
    // ASSERT.
    ASSERT_EQ(MusicDB.Albums.size(), 4);
    const tTracks& c2 = MusicDB.Albums.at(AlbumOf("Comp")).Tracks.at(1);
    EXPECT_EQ(c2.Title, "Comp Two");
    EXPECT_EQ(c2.Artist, (QStringList{"Alice", "Bob"}));
    EXPECT_EQ(c2.Genres, QStringList{"Pop"});
    EXPECT_EQ(c2.PlayTime, 1);
}

// With mapping the "Rock" tracks are Alpha Two, Mid One, Zed One and Zed Two; without it Mid One
// and Zed Two, tagged "Grunge", drop out. Comp is all "Pop" and stays out both times. The queue
// follows the sorted album list, although Zeta comes first in MusicDB, and shuffle does not
// reorder it.
TEST_F(MusicQueueTest, PlayingAGenreQueuesItsTracksInListOrderWithShuffleOn)
{
    const int zeta = AlbumOf("Zeta"), alpha = AlbumOf("Alpha"), mid = AlbumOf("Mid");
    struct tCase
    {
        bool Mapping;
        QList<std::pair<int, int>> Expected;
    };
    // the album list runs Alpha, Mid, Zeta; with mapping "Grunge" plays as "Rock" and not as itself
    const tCase cases[] = {
        {true, {{alpha, 1}, {mid, 0}, {zeta, 0}, {zeta, 1}}},
        {false, {{alpha, 1}, {zeta, 0}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Mapping ? "mapping on" : "mapping off");
        // The whole call list is compared below, so the first round's calls must not run into the
        // second.
        Fakes().Calls.clear();
        Settings.MusicGenreMappingEnabled = c.Mapping;
        MusicGenreFilter = false;
        MusicMenuIndex = 3;
        MusicCatIndex = 0;
        Row = RowMusicGenres;
        SongListShuffle = false;
        // MusicGenreIndex is a position in this list, and mapping changes the list, so it is
        // rebuilt before "Rock" is looked up.
        InUseGenres = BuildInUseGenres(MusicDB, 0, c.Mapping);
        MusicGenreIndex = int(InUseGenres.indexOf("Rock"));
        // Kept aside because PlayMusicGenre moves the selection into MusicGenreFilterIndex and
        // sets MusicGenreIndex back to 0.
        const int rock = MusicGenreIndex;
        MediaPlayerQueue.append(tQueue{zeta, 0, true}); // an earlier queue goes

        PlayMusicGenre();

        EXPECT_EQ(Queue(), c.Expected);
        EXPECT_TRUE(SongListShuffle);
        EXPECT_TRUE(MusicGenreFilter);
        EXPECT_EQ(MusicGenreFilterIndex, rock);
        EXPECT_EQ(MusicGenreIndex, 0);
        EXPECT_EQ(MusicMenuIndex, 1);
        EXPECT_EQ(Row, RowA);
        EXPECT_EQ(PlayingSongIndex, 0);
        // The entry that starts playing is marked as played at once.
        EXPECT_TRUE(MediaPlayerQueue.at(0).Played);
        EXPECT_NE(BASSStream, 0u);
        // The order is part of the check. UpdateMusicMenu runs before SortMusic, so the list is
        // sorted for the view the menu has moved to.
        EXPECT_EQ(Fakes().Calls, (QStringList{"UpdateMusicGenreLabels", "UpdateMusicMenu", "SortMusic", "UpdateIcons", "UpdateMusicMenu", "ShiftCoverArt:Down", "UpdateDetails", "ShowMusicNowPlaying"}));
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    }
    // shuffle stays on for a later album
    TitleIndex = alpha;
    PlayAlbum();
    EXPECT_TRUE(SongListShuffle);
}

TEST_F(MusicQueueTest, AnAlbumWithTwoMissingTracksGivesTwoMessagesAndPlaysTheFirstPresentOne)
{
    const int comp = AlbumOf("Comp");
    tMusic& album = MusicDB.Albums[comp];
    // Just the library entry changes; the real file stays on disk for the other tests.
    album.Tracks[0].Location = gDir->filePath("Comp/gone-1.flac");
    album.Tracks[2].Location = gDir->filePath("Comp/gone-3.flac");
    // Marked beforehand so that the test can see which marks PlayAlbum takes away: those of the
    // tracks it queues.
    for (tTracks& t : album.Tracks)
        t.Played = true;
    TitleIndex = comp;
    MusicMenuIndex = 1;
    PlayAlbum();
    // One message per missing track, in track order, and each names the track by its title.
    EXPECT_EQ(prompts->shown, (QStringList{"[ERROR] 'Comp One'\r\n" + Translation->fErrorCannotLoadIsDriveOnline, "[ERROR] 'Comp Three'\r\n" + Translation->fErrorCannotLoadIsDriveOnline}));
    // Queue entries keep the album's own track numbers, so they read 1 and 3. PlayingSongIndex
    // counts queue positions, so its 0 means track 1.
    EXPECT_EQ(Queue(), (QList<std::pair<int, int>>{{comp, 1}, {comp, 3}}));
    EXPECT_EQ(PlayingSongIndex, 0);
    EXPECT_FALSE(album.Tracks[1].Played);
    EXPECT_TRUE(album.Tracks[0].Played); // not queued, not touched
    EXPECT_TRUE(Fakes().Calls.contains("ShowMusicNowPlaying"));

    // every file missing: the messages, an empty queue, nothing plays
    prompts->shown.clear();
    for (tTracks& t : album.Tracks)
        t.Location = gDir->filePath("Comp/none.flac");
    PlayAlbum();
    EXPECT_EQ(prompts->shown.size(), 4);
    EXPECT_TRUE(MediaPlayerQueue.isEmpty());
    // -1 means that nothing is playing.
    EXPECT_EQ(PlayingSongIndex, -1);
}

// An entry of the artists view stands for one exact set of artists on one album. Comp Two by Alice
// and Bob has an entry of its own and is not queued under Alice.
TEST_F(MusicQueueTest, TheArtistsViewQueuesOnlyTheSelectedArtistsTracks)
{
    const int comp = AlbumOf("Comp");
    MusicMenuIndex = 2;
    MusicCatIndex = 0;
    SortMusicList();
    struct tCase
    {
        const char* Artist;
        QList<std::pair<int, int>> Expected;
    };
    // The "|" ends the artist part of an entry. Without it "Alice" would also match "Alice &
    // Bob|".
    const tCase cases[] = {
        {"Alice|", {{comp, 0}, {comp, 2}}},
        {"Alice & Bob|", {{comp, 1}}},
        {"Carol|", {{comp, 3}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Artist);
        // Set to -1 so that an artist missing from the list fails the check below instead of
        // reusing the last round's item.
        ItemIndex = -1;
        for (int i = 0; i < SortedAlbums.Count(); ++i)
            if (SortedAlbums.Strings.at(i).startsWith(QString::fromUtf8(c.Artist)))
                ItemIndex = i;
        ASSERT_GE(ItemIndex, 0);
        // Objects holds the album's index in MusicDB. In this view PlayAlbum needs both:
        // TitleIndex for the album and ItemIndex for the artist.
        TitleIndex = SortedAlbums.Objects.at(ItemIndex);
        PlayAlbum();
        EXPECT_EQ(Queue(), c.Expected);
    }
    // the albums view plays the whole album
    MusicMenuIndex = 1;
    PlayAlbum();
    EXPECT_EQ(MediaPlayerQueue.size(), 4);
}

// Adding appends to the queue and starts nothing, while PlaySong replaces the queue with its one
// song. The file is looked for before the queue is replaced, so a missing song leaves the three
// queued entries alone.
TEST_F(MusicQueueTest, AddingAndPlayingSongs)
{
    const int alpha = AlbumOf("Alpha"), mid = AlbumOf("Mid");
    for (tTracks& t : MusicDB.Albums[alpha].Tracks)
        t.Played = true;
    TitleIndex = alpha;
    AddAlbumToQueue();
    TitleIndex = mid;
    SongIndex = 0;
    AddSongToQueue();
    EXPECT_EQ(Queue(), (QList<std::pair<int, int>>{{alpha, 0}, {alpha, 1}, {mid, 0}}));
    // Queueing a track takes away its played mark.
    EXPECT_FALSE(MusicDB.Albums.at(alpha).Tracks.at(1).Played);
    EXPECT_EQ(BASSStream, 0u); // nothing started
    EXPECT_FALSE(Fakes().Calls.contains("ShowMusicNowPlaying"));

    // a missing song gives the message and leaves the queue
    MusicDB.Albums[mid].Tracks[0].Location = gDir->filePath("Mid/gone.flac");
    PlaySong();
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] 'Mid One'\r\n" + Translation->fErrorCannotLoadIsDriveOnline});
    EXPECT_EQ(MediaPlayerQueue.size(), 3);

    TitleIndex = alpha;
    SongIndex = 1;
    PlaySong();
    EXPECT_EQ(Queue(), (QList<std::pair<int, int>>{{alpha, 1}}));
    EXPECT_EQ(PlayingSongIndex, 0);
    // A stream handle other than 0 means that a stream was opened.
    EXPECT_NE(BASSStream, 0u);

    ClearMediaPlayerQueue();
    EXPECT_TRUE(MediaPlayerQueue.isEmpty());
    EXPECT_EQ(PlayingSongIndex, -1);
}

TEST_F(MusicQueueTest, IndexesOutsideTheLibraryAreReportedAndChangeNothing)
{
    // One entry put in beforehand, so that an unwanted clear would show as well as an unwanted
    // append.
    MediaPlayerQueue.append(tQueue{0, 0, false});
    // The library has four albums, so 99 fails for the album call and for the song call.
    TitleIndex = 99;
    SongIndex = 0;
    AddAlbumToQueue();
    AddSongToQueue();
    // Album 0 exists but has two tracks, so now the song index is the one out of range.
    TitleIndex = 0;
    SongIndex = 7;
    AddSongToQueue();
    PlaySong();
    // An ASSERT, because the lines below read four messages by position.
    ASSERT_EQ(prompts->shown.size(), 4);
    EXPECT_TRUE(prompts->shown.at(0).startsWith("[AddAlbumToQueue] ERangeError: "));
    EXPECT_TRUE(prompts->shown.at(1).startsWith("[AddSongToQueue] ERangeError: "));
    EXPECT_TRUE(prompts->shown.at(2).startsWith("[AddSongToQueue] ERangeError: "));
    EXPECT_TRUE(prompts->shown.at(3).startsWith("[PlaySong] ERangeError: "));
    EXPECT_EQ(MediaPlayerQueue.size(), 1);
}

// A click from another row just moves the focus: the index stays 1 although label 3 was clicked.
// Once the row is active, a click on another label selects it, and a click on the selected label
// sends Enter instead of repainting.
TEST_F(MusicQueueTest, GenreAndPlaylistLabelClicks)
{
    Row = RowMusicMenu;
    MusicGenreIndex = 1;
    MusicGenre_LabelClick("MusicGenre_3");
    EXPECT_EQ(Row, RowMusicGenres);
    EXPECT_EQ(MusicGenreIndex, 1);
    EXPECT_EQ(Fakes().Calls, (QStringList{"UpdateIcons", "UpdateMusicMenu", "UpdateMusicGenreLabels"}));
    Fakes().Calls.clear();
    MusicGenre_LabelClick("MusicGenre_3");
    EXPECT_EQ(MusicGenreIndex, 3);
    EXPECT_EQ(Fakes().Calls, QStringList{"UpdateMusicGenreLabels"});
    Fakes().Calls.clear();
    // A name without a number is ignored and causes no repaint.
    MusicGenre_LabelClick("");
    EXPECT_TRUE(Fakes().Calls.isEmpty());

    Playlist_LabelClick("Playlist_2");
    EXPECT_EQ(Row, RowPlaylists);
    Fakes().Calls.clear();
    Playlist_LabelClick("Playlist_2");
    EXPECT_EQ(PlaylistIndex, 2);
    EXPECT_EQ(Fakes().Calls, QStringList{"UpdatePlaylistLabels"});
    // the second click on the selection repaints nothing (it presses Enter)
    Fakes().Calls.clear();
    Playlist_LabelClick("Playlist_2");
    EXPECT_TRUE(Fakes().Calls.isEmpty());
    EXPECT_EQ(PlaylistIndex, 2);
}

// Catches the key presses posted to the form.
class tKeyCatcher : public QObject
{
public:
    // Returning true swallows the key press, so the form does not act on it; other events pass
    // through. The type is checked first because the cast to QKeyEvent is valid for key events
    // alone.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        // The virtual key code is noted, not Qt's own key value, which is why Enter appears as
        // 0x0D below.
        Keys.append(int(static_cast<QKeyEvent*>(e)->nativeVirtualKey()));
        return true;
    }
    QList<int> Keys;
};

TEST_F(MusicQueueTest, TheSecondClickOnTheSelectedLabelPressesEnterOnTheForm)
{
    TestProgramDir program;
    Translation.resetToEnglish();
    auto form = std::make_unique<TForm1>();
    // Form1 is a global pointer to a form owned by this test, so it is set back to null before the
    // form is destroyed.
    Form1 = form.get();
    // The music engine posts through the main-form interface; here it reaches this form.
    Fakes().PostKey = [&form](quint16 key) { form->PostKey(key); };
    tKeyCatcher catcher;
    form->installEventFilter(&catcher);
    Row = RowPlaylists;
    PlaylistIndex = 2;
    // The row is already active, so this click selects label 1 in place of 2 and posts no key. The
    // next click finds it selected and posts Enter.
    Playlist_LabelClick("Playlist_1");
    // The key is posted, not sent, so it reaches the catcher when the event loop runs. Without
    // this call the list would be empty whether a key was posted or not.
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.Keys.isEmpty());
    Playlist_LabelClick("Playlist_1");
    QCoreApplication::processEvents();
    EXPECT_EQ(catcher.Keys, QList<int>{0x0D});
    Row = RowMusicGenres;
    // Label 0 is selected and its row active, so a single click is enough here.
    MusicGenreIndex = 0;
    MusicGenre_LabelClick("MusicGenre_0");
    QCoreApplication::processEvents();
    EXPECT_EQ(catcher.Keys, (QList<int>{0x0D, 0x0D}));
    Form1 = nullptr;
}

TEST_F(MusicQueueTest, ATwoTrackQueueSavedRelativeAsPartyIsTheSevenLineFileAndPlaysBack)
{
    TestProgramDir program;
    const int alpha = AlbumOf("Alpha"), comp = AlbumOf("Comp");
    // One entry is marked as played and one is not; both must be saved, and both come back when
    // the playlist is played.
    MediaPlayerQueue = {tQueue{alpha, 1, true}, tQueue{comp, 1, false}};
    const QString root = gDir->path(); // no trailing separator
    // The separator at the end makes the saved paths start with "Alpha/" and "Comp/" instead of a
    // slash.
    Settings.MusicFolders = {tScannedFolders{root + QLatin1Char('/'), true}};
    QTemporaryDir target;
    ASSERT_TRUE(SavePlaylist(target.path(), "party", true));

    const QString file = target.path() + QStringLiteral("/party.M3U8");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A header line, then a blank line, an #EXTINF line and a path for each track. Lines end in CR
    // LF on every platform, and the play time is in whole seconds.
    const QByteArray expected = "#EXTM3U\r\n"
                                "\r\n"
                                "#EXTINF:1, Ann - Alpha Two\r\n"
                                "Alpha/02 a2.flac\r\n"
                                "\r\n"
                                "#EXTINF:1, Alice & Bob - Comp Two\r\n"
                                "Comp/02 c2.flac\r\n";
    EXPECT_EQ(f.readAll(), expected);
    // A saved playlist joins the library's list at once, so it can be selected as index 0 below.
    EXPECT_EQ(MusicDB.Playlists, QStringList{file});
    EXPECT_TRUE(Fakes().Calls.contains("CreatePlaylistLabels"));
    // Hidden files are listed too, so a leftover working file next to the playlist would show.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"party.M3U8"});

    // the library is saved in the background
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls for the file for up to 20 seconds and keeps the event loop running, since the save may
    // depend on events delivered to this thread.
    while (!QFileInfo::exists(program.file(MusicDBFileName)) && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(QFileInfo::exists(program.file(MusicDBFileName)));

    PlaylistIndex = 0;
    // Emptied so that the entries checked below can have come just from the file.
    MediaPlayerQueue.clear();
    PlayPlaylist();
    EXPECT_EQ(Queue(), (QList<std::pair<int, int>>{{alpha, 1}, {comp, 1}}));
    EXPECT_EQ(PlayingSongIndex, 0);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    // a name holding a separator is refused and writes nothing
    ASSERT_FALSE(SavePlaylist(target.path(), "../escape", false));
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.at(0).startsWith("[Playlist_Button_SaveClick] EFCreateError: "));
    // Looks in the parent of the target folder, which is where "../escape" would have landed.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target.path()).dir().filePath("escape.M3U8")));
    EXPECT_EQ(MusicDB.Playlists.size(), 1);
}

TEST_F(MusicQueueTest, PlayingAMissingPlaylistOrOneOfMissingFiles)
{
    MusicDB.Playlists = {gDir->filePath("nothing.m3u")};
    PlaylistIndex = 0;
    // Shows that the old queue is dropped even when the playlist file cannot be found.
    MediaPlayerQueue.append(tQueue{0, 0, false});
    PlayPlaylist();
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] Playlist file does not exist:\r\n" + gDir->filePath("nothing.m3u")});
    EXPECT_TRUE(MediaPlayerQueue.isEmpty());

    // a playlist whose tracks are gone from the disc: one message per track, an empty queue
    prompts->shown.clear();
    const int mid = AlbumOf("Mid");
    // The new location still ends in the path the playlist names, so the entry matches the track
    // and the failure comes from the file missing on disk.
    MusicDB.Albums[mid].Tracks[0].Location = gDir->filePath("Gone/01 m1.flac");
    QTemporaryDir dir;
    const QString list = dir.filePath("gone.m3u");
    QFile out(list);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("#EXTM3U\r\nGone/01 m1.flac\r\n");
    // Closing writes out the buffered text before PlayPlaylist reads the file.
    out.close();
    MusicDB.Playlists = {list};
    PlayPlaylist();
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] 'Mid One'\r\n" + Translation->fErrorCannotLoadIsDriveOnline});
    EXPECT_TRUE(MediaPlayerQueue.isEmpty());

    // a selection outside the list
    prompts->shown.clear();
    // The list holds one playlist, so 5 is out of range.
    PlaylistIndex = 5;
    PlayPlaylist();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.at(0).startsWith("[PlayPlaylist] ERangeError: "));
}

// ".M3U8" is added unless the name already contains ".m3u" in either case, even in the middle as
// in "Party.M3U.txt". A name that is empty or holds either kind of slash gives an empty result.
// ".." holds no slash, so it becomes the plain file name "...M3U8". A missing separator is added
// in the folder's own style.
TEST(Playlists, FileNames)
{
    struct tCase
    {
        const char* Folder;
        const char* Name;
        const char* Expected;
    };
    const tCase cases[] = {
        {"D:\\Music\\", "party", "D:\\Music\\party.M3U8"},
        {"D:\\Music\\", "party.m3u", "D:\\Music\\party.m3u"},
        {"D:\\Music\\", "Party.M3U.txt", "D:\\Music\\Party.M3U.txt"},
        {"D:\\Music\\", "mix.m3u8", "D:\\Music\\mix.m3u8"},
        {"D:\\Music", "party", "D:\\Music\\party.M3U8"}, // a separator goes between
        {"/srv/music", "party", "/srv/music/party.M3U8"},
        {"/srv/music/", "Road Trip", "/srv/music/Road Trip.M3U8"},
        {"/srv/music/", "..", "/srv/music/...M3U8"},
        {"/srv/music/", "../party", ""},
        {"/srv/music/", "sub\\party", ""},
        {"/srv/music/", "", ""},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(PlaylistFileName(QString::fromUtf8(c.Folder), QString::fromUtf8(c.Name)), QString::fromUtf8(c.Expected))
            << c.Folder << " + " << c.Name;
}

TEST(Playlists, WriterLinesAndRelativePaths)
{
    tAlbums db;
    tMusic m;
    tTracks t;
    t.Location = QStringLiteral("D:\\Music\\Rock\\song.mp3");
    t.Artist = {QStringLiteral("A"), QStringLiteral("B")};
    t.Title = QStringLiteral("Söng");
    t.PlayTime = 245;
    m.Tracks = {t};
    db.Albums = {m};
    EXPECT_EQ(PlaylistFileText({}, db, false, {}), QByteArray("#EXTM3U\r\n"));
    // The library has one album with one track, so the entries for album 3 and for track 4 are
    // skipped without a message. The text is UTF-8: the ö is written as C3 B6.
    EXPECT_EQ(PlaylistFileText({tQueue{0, 0, false}, tQueue{3, 0, false}, tQueue{0, 4, false}}, db, false, {}),
        QByteArray("#EXTM3U\r\n\r\n#EXTINF:245, A & B - S\xC3\xB6ng\r\nD:\\Music\\Rock\\song.mp3\r\n"));
    struct tCase
    {
        const char* Path;
        QStringList Folders;
        const char* Expected;
    };
    // The folder text is cut off as it stands, so a folder without a separator at its end leaves
    // one at the start of the result. Case and the kind of slash do not matter for the match, but
    // the rest of the path keeps its own spelling. An empty folder matches nothing.
    const tCase cases[] = {
        {"D:\\Music\\Rock\\song.mp3", {"d:\\music\\"}, "Rock\\song.mp3"},
        {"D:\\Music\\Rock\\song.mp3", {"D:\\Music"}, "\\Rock\\song.mp3"},
        {"D:\\Music\\Rock\\song.mp3", {"E:\\Other\\", "D:\\MUSIC\\"}, "Rock\\song.mp3"},
        {"/srv/Music/Rock/s.mp3", {"/srv/music"}, "/Rock/s.mp3"},
        {"/srv/music/Rock/s.mp3", {"\\srv\\music\\"}, "Rock/s.mp3"},
        {"/srv/music/Rock/s.mp3", {"", "/none/"}, "/srv/music/Rock/s.mp3"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(RelativeTrackPath(QString::fromUtf8(c.Path), c.Folders), QString::fromUtf8(c.Expected)) << c.Path;
}

// The bytes are decoded by their mark if there is one, else as UTF-8 if they are valid UTF-8, else
// as Windows-1252. The five bytes that Windows-1252 leaves undefined become the control characters
// of the same number, 0x81 giving U+0081.
TEST(Playlists, ReadingLinesAndEntries)
{
    struct tCase
    {
        const char* Label;
        // Some literals in the table are split after an escape because the "c" that follows is a
        // hex digit and would be read as part of it.
        QByteArray Bytes;
        QStringList Entries;
    };
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    // The two bytes of each character are written by hand, low byte first, so the data does not
    // depend on the byte order of the machine.
    for (QChar c : QStringLiteral("#EXTM3U\r\nR\u00f6ck\\\u00e4.mp3\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QByteArray utf16be = QByteArray("\xFE\xFF", 2);
    for (QChar c : QStringLiteral("x\u4e2d.mp3"))
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    // Lines that start with "#" or are shorter than two characters are dropped, so "a" goes and
    // "ab" stays. One leading step up is removed and no more: "..\..\Rock\x.mp3" keeps its second
    // "..\", and "..\" alone leaves an empty entry.
    const tCase cases[] = {
        {"comments and blank lines only", "#EXTM3U\r\n\r\n#EXTINF:1, a - b\r\n#x\r\n\r\n", {}},
        {"short lines", "a\r\nab\r\n\r\nabc", {"ab", "abc"}},
        {"up twice", "..\\..\\Rock\\x.mp3\r\n../Rock/y.mp3\r\n..\\", {"..\\Rock\\x.mp3", "Rock/y.mp3", ""}},
        {"absolute Windows path", "C:\\Music\\Rock\\x.mp3\r\n", {"C:\\Music\\Rock\\x.mp3"}},
        {"UTF-16 with a mark", utf16, {"R\u00f6ck\\\u00e4.mp3"}},
        {"UTF-16 big-endian", utf16be, {"x\u4e2d.mp3"}},
        {"UTF-8 with a mark", "\xEF\xBB\xBF#EXTM3U\r\nR\xC3\xB6"
                              "ck.mp3\r\n",
            {"R\u00f6ck.mp3"}},
        {"UTF-8", "R\xC3\xB6"
                  "ck.mp3\n",
            {"R\u00f6ck.mp3"}},
        {"Latin-1", "R\xF6"
                    "ck.mp3\r\n",
            {"R\u00f6ck.mp3"}},
        {"Windows-1252 punctuation", "\x80 \x92 \x96 \x85 \x9F\r\n", {"\u20ac \u2019 \u2013 \u2026 \u0178"}},
        {"bytes Windows-1252 leaves undefined", "a\x81\x8D\x8F\x90\x9D.mp3", {"a\u0081\u008d\u008f\u0090\u009d.mp3"}},
        {"CR only", "#EXTM3U\rone.mp3\rtwo.mp3\r", {"one.mp3", "two.mp3"}},
        {"mixed ends", "one.mp3\ntwo.mp3\r\nthree.mp3\r\rfour.mp3", {"one.mp3", "two.mp3", "three.mp3", "four.mp3"}},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(PlaylistEntries(ReadPlaylistLines(c.Bytes)), c.Entries) << c.Label;
}

// A playlist saved by a Windows player: no byte-order mark, the code page of a Western
// Windows, CR LF, the album folder's relative paths with backslashes.
TEST(Playlists, APlaylistWrittenOnWindowsFindsItsTracks)
{
    // E9 followed by a blank is not valid UTF-8, so the reader falls back to Windows-1252, where
    // 80 is the euro sign, 85 the ellipsis, 92 to 94 are curly quotes and 96 is a dash.
    const QByteArray file = "#EXTM3U\r\n"
                            "#EXTINF:201,Caf\xE9 Trio \x96 Don\x92t Stop\x85\r\n"
                            "..\\Caf\xE9 Trio\\Live \x80 5\\01 Don\x92t Stop\x85.mp3\r\n"
                            "#EXTINF:187,Caf\xE9 Trio \x96 \x93Quoted\x94\r\n"
                            "..\\Caf\xE9 Trio\\Live \x80 5\\02 \x93Quoted\x94.mp3\r\n";
    tAlbums db;
    tMusic album;
    // The library holds the two tracks in the opposite order, so the expected 1 and then 0 show
    // that the queue follows the playlist.
    for (const char* p : {"/srv/Music/Caf\u00e9 Trio/Live \u20ac 5/02 \u201cQuoted\u201d.mp3",
             "/srv/Music/Caf\u00e9 Trio/Live \u20ac 5/01 Don\u2019t Stop\u2026.mp3"}) {
        tTracks t;
        t.Location = QString::fromUtf8(p);
        album.Tracks.append(t);
    }
    db.Albums.append(album);
    const QList<tQueue> queue = MatchPlaylistEntries(PlaylistEntries(ReadPlaylistLines(file)), db);
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue.at(0).Track, 1);
    EXPECT_EQ(queue.at(1).Track, 0);
}

TEST(Playlists, EntriesMatchTrackPathsInLibraryOrder)
{
    tAlbums db;
    const char* paths[][2] = {
        {"/m/Rock/Song.mp3", "/m/Rock/Other.mp3"},
        {"/m/rock/song.mp3.bak", "/m/Pop/song.mp3"},
    };
    for (const auto& album : paths) {
        tMusic m;
        for (const char* p : album) {
            tTracks t;
            t.Location = QString::fromUtf8(p);
            m.Tracks.append(t);
        }
        db.Albums.append(m);
    }
    auto pairs = [](const QList<tQueue>& q) {
        QList<std::pair<int, int>> out;
        for (const tQueue& e : q)
            out.append({e.TitleIndex, e.Track});
        return out;
    };
    using P = QList<std::pair<int, int>>;
    // An entry matches when it occurs anywhere in a track's path, ignoring case and the kind of
    // slash. That is why the ".bak" track is found as well.
    EXPECT_EQ(pairs(MatchPlaylistEntries({"Rock\\SONG.mp3"}, db)), (P{{0, 0}, {1, 0}}));
    // The entries are taken in turn, and each one's matches come in library order: "song.mp3"
    // gives three tracks before "Other" adds its one, though that track stands earlier in the
    // library.
    EXPECT_EQ(pairs(MatchPlaylistEntries({"song.mp3", "Other"}, db)), (P{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // a track counts once per entry, however often the entry occurs in its path
    EXPECT_EQ(pairs(MatchPlaylistEntries({"m"}, db)), (P{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // An empty text occurs in every path, so an empty entry needs its own rule to match nothing.
    EXPECT_TRUE(MatchPlaylistEntries({"C:\\Music\\Rock\\Song.mp3", ""}, db).isEmpty());
    // letters beyond ASCII, in either case
    tMusic accents;
    tTracks t;
    t.Location = QStringLiteral("/m/R\u00f6ck/\u00c9t\u00e9.mp3");
    accents.Tracks = {t};
    // Added as the third album, so its index is 2.
    db.Albums.append(accents);
    EXPECT_EQ(pairs(MatchPlaylistEntries({QStringLiteral("R\u00d6CK\\\u00e9T\u00c9")}, db)), (P{{2, 0}}));
    // a long playlist of names the library does not hold
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many.append(QStringLiteral("Nowhere\\%1.mp3").arg(i));
    EXPECT_TRUE(MatchPlaylistEntries(many, db).isEmpty());
}

TEST_F(MusicQueueTest, LoadingTheLibraryClearsTheQueue)
{
    TestProgramDir program;
    // Puts the real services in place of the fakes so that the real loader runs.
    // InstallFakeServices at the end switches back before TearDown uses the fakes.
    WireServices();
    MediaPlayerQueue = {tQueue{0, 0, true}, tQueue{1, 0, false}};
    PlayingSongIndex = 1;
    Databases().StartMusicDBLoader();
    // Checked before the loader is waited for, so the queue has to be cleared by the starting call
    // itself. Its entries are indexes into MusicDB, which would point at other albums once a new
    // library is in.
    EXPECT_TRUE(MediaPlayerQueue.isEmpty());
    EXPECT_EQ(PlayingSongIndex, -1);
    // The loader must have ended before the test does, or it could still be writing the library
    // while the next test builds its own.
    EXPECT_TRUE(WaitForDatabaseThreads(20000));
    InstallFakeServices();
}

TEST_F(MusicQueueTest, GoldenListsOfTheTaggedLibrary)
{
    // Adds the title of the album each entry points to, so a list whose texts are right but whose
    // indexes are mixed up fails too.
    auto entries = [] {
        QStringList out;
        for (int i = 0; i < SortedAlbums.Count(); ++i)
            out.append(SortedAlbums.Strings.at(i) + QStringLiteral(" @") + MusicDB.Albums.at(SortedAlbums.Objects.at(i)).Album);
        return out;
    };
    MusicCatIndex = 1;
    MusicMenuIndex = 1;
    SortMusicList();
    EXPECT_EQ(entries(), (QStringList{"Alpha @Alpha", "Comp @Comp", "Mid @Mid", "Zeta @Zeta"}));
    MusicMenuIndex = 2;
    SortMusicList();
    // Comp appears three times, once for each set of artists. "Alice & Bob|" comes before "Alice|"
    // because a blank sorts before "|".
    EXPECT_EQ(entries(), (QStringList{"Alice & Bob|various_comp @Comp", "Alice|various_comp @Comp", "Ann|various_alpha @Alpha", "Carol|various_comp @Comp", "Max|various_mid @Mid", "Zed|various_zeta @Zeta"}));
    MusicMenuIndex = 8;
    SortMusicList();
    // This view goes by album artist. That is "Various" for the whole library, so the album id
    // after the "|" settles the order.
    EXPECT_EQ(entries(), (QStringList{"Various|various_alpha @Alpha", "Various|various_comp @Comp", "Various|various_mid @Mid", "Various|various_zeta @Zeta"}));
    Settings.MusicGenreMappingEnabled = false;
    // The genre list does not follow the setting by itself; it is rebuilt after each change. With
    // mapping on, "Grunge" goes into "Rock" and has no entry of its own.
    RefreshInUseGenres();
    EXPECT_EQ(InUseGenres, (QStringList{"Grunge", "Pop", "Rock"}));
    Settings.MusicGenreMappingEnabled = true;
    RefreshInUseGenres();
    EXPECT_EQ(InUseGenres, (QStringList{"Pop", "Rock"}));
}
