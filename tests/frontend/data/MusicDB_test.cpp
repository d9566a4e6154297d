// Music database file: stream bytes, XML copy, load states, next song and selected cover.
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Settings.h"
#include "tests/support/TempDir.h"
#include "tests/support/FakePrompt.h"
#include "frontend/data/TGX_Vars.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QDomDocument>
#include <QMutexLocker>

#include <atomic>
#include <thread>

namespace {
// Lowest byte first, so 0x01020304 becomes 04 03 02 01. The expected streams are put together with
// these small helpers and not with the encoder, so a format change in the encoder cannot change
// the expectation along with it.
QByteArray U32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
}
// The length in front counts UTF-16 units, not bytes, and each unit follows as two bytes, low byte
// first. "Été" is 3 and then 6 bytes, 10 in all; an empty string is just four zero bytes.
QByteArray Str(const QString& s)
{
    QByteArray b = U32(static_cast<quint32>(s.size()));
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    return b;
}
// The count of strings comes first, then each string with its own length. {"Rock"} takes 4 + 4 + 8
// = 16 bytes, and an empty list is four zero bytes.
QByteArray List(const QStringList& l)
{
    QByteArray b = U32(static_cast<quint32>(l.size()));
    for (const QString& s : l)
        b.append(Str(s));
    return b;
}
// A bool fills four bytes in the stream: the value, then three zero bytes.
QByteArray Flag(bool v) { return QByteArray(1, v ? '\1' : '\0') + QByteArray(3, '\0'); }

// MappedGenres equals Genres, which is also what a load gives while the genre map is empty, so a
// loaded track can be compared with a built one. The two artists matter for the XML copy, which
// keeps just the first.
tTracks Track(const QString& title, const QStringList& genres, qint32 seconds = 200)
{
    tTracks t;
    t.Location = "/music/A/" + title + ".flac";
    t.Artist = {"Artist 1", "Artist 2"};
    t.Title = title;
    t.Genres = genres;
    t.MappedGenres = genres;
    t.Year = "2001";
    t.Composers = {"Comp A", "Comp B"};
    t.TrackNumber = "1/10";
    t.PlayTime = seconds;
    t.Played = true;
    return t;
}

// The same arguments give an equal library each time, and later tests rely on this to rebuild an
// expected state. Track t lasts 100 + t seconds, so a track can be told by its play time. The
// names hold &, < and > and one genre a ç, to put escaping and encoding to the test.
tAlbums Library(int albums, int tracksPerAlbum)
{
    tAlbums db;
    db.Years = {"2001", "1999"};
    db.Artists = {"Artist 1", "Artist 2"};
    db.AlbumArtists = {"Album Artist"};
    db.Composers = {"Comp A", "Comp B"};
    db.Genres = {"Rock", "Pop", QString::fromUtf8("Musique française")};
    db.Playlists = {"/music/list.m3u"};
    for (int a = 0; a < albums; ++a) {
        tMusic m;
        m.ID = QString("album artist_album %1").arg(a);
        m.Album = QString("Album %1 & <Friends>").arg(a);
        m.AlbumArtist = {"Album Artist"};
        m.AlbumYear = "2001";
        m.Location = QString("/music/A/%1/").arg(a);
        m.AlbumGenres = {"Rock", "Pop"};
        m.AlbumMappedGenres = {"Rock", "Pop"};
        // Odd albums are spoken word, so both values of the flag go through the stream once there
        // are two albums.
        m.SpokenWord = (a % 2) == 1;
        for (int t = 0; t < tracksPerAlbum; ++t)
            m.Tracks.append(Track(QString("Song %1.%2").arg(a).arg(t), {"Rock", "Pop"}, 100 + t));
        m.PlayTime = 123;
        db.Albums.append(m);
    }
    db.TrackCount = albums * tracksPerAlbum;
    return db;
}

// Load and save work on global variables, so they are reset both before and after each test of the
// fixture. The directory is a member: it exists before SetUp and is destroyed after TearDown.
struct MusicDBFixture : ::testing::Test
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        // An empty function puts the default random source back. GetNextSongTable installs a
        // lambda that refers to its own local variables, which must not be called once they are
        // gone.
        TGX_MusicDB::SetRandomIndex({});
    }
    // Touches only the state in memory, not the files, so a test can write a file, call this and
    // then load. TGXVersion gets a value that the version check of the XML copy accepts.
    static void Reset()
    {
        MusicDB = tAlbums();
        GenreMap = tGenreMappings();
        MusicLoaded = MusicLoading = MusicSyncRequired = false;
        Settings.AutoScan = false;
        TGXVersion = "4.0.2026.0001";
    }
    // MusicLoading has to be false after a load however it ended; the other two flags tell the
    // outcomes apart.
    void ExpectState(bool loaded, bool syncRequired)
    {
        EXPECT_EQ(MusicLoaded, loaded);
        EXPECT_EQ(MusicSyncRequired, syncRequired);
        EXPECT_FALSE(MusicLoading);
    }
};
} // namespace

TEST(MusicDBStream, EmptyLibraryIsFortyBytes)
{
    const QByteArray bytes = TGX_MusicDB::EncodeMusicDB(tAlbums());
    // The length is given because the literal ends in a zero byte, at which QByteArray would
    // otherwise stop. The 40 bytes are 4 for the header, 4 for the reserved byte and its gap, 7 *
    // 4 for the counts and 4 for TrackCount.
    QByteArray expected("\x01\x01\x04\x00", 4);
    expected.append(QByteArray(36, '\0')); // reserved byte + gap, seven counts, TrackCount
    EXPECT_EQ(bytes.size(), 40);
    EXPECT_EQ(bytes, expected);
}

// Pins the order and width of the fields. A round trip alone would not notice a changed order, as
// writer and reader would change together while library files already on disk became unreadable.
TEST(MusicDBStream, GoldenBytesOfOneAlbumWithOneTrack)
{
    tAlbums db;
    db.Years = {"1999"};
    db.Genres = {"Rock"};
    tMusic m;
    m.ID = "a_b";
    m.Album = "B";
    m.AlbumArtist = {"A"};
    m.AlbumYear = "1999";
    m.Location = "/m/";
    // Four different bytes, so a wrong byte order shows in the comparison.
    m.PlayTime = 0x01020304;
    m.AlbumGenres = {"Rock"};
    m.AlbumMappedGenres = {"Pop"};
    m.SpokenWord = true;
    tTracks t;
    t.Location = "/m/1.mp3";
    t.Artist = {"A"};
    t.Title = QString::fromUtf8("Été");
    t.Genres = {"Rock"};
    t.MappedGenres = {"Pop"};
    t.Year = "1999";
    t.TrackNumber = "1";
    t.PlayTime = 61;
    t.Played = false;
    m.Tracks = {t};
    db.Albums = {m};
    db.TrackCount = 1;

    // The empty list between year and track number stands for the composers, which the track
    // leaves unset: an empty field still takes its four bytes. In the album, the track count and
    // the tracks come before the spoken word flag.
    QByteArray track = Str(t.Location) + List(t.Artist) + Str(t.Title) + List(t.Genres) + List(t.MappedGenres) +
        Str(t.Year) + List({}) + Str(t.TrackNumber) + U32(61) + Flag(false);
    QByteArray album = Str("a_b") + Str("B") + List({"A"}) + Str("1999") + Str("/m/") + U32(0x01020304) +
        List({"Rock"}) + List({"Pop"}) + U32(1) + track + Flag(true);
    QByteArray expected = QByteArray("\x01\x01\x04\x00", 4) + U32(0) + List({"1999"}) + List({}) + List({}) +
        List({}) + List({"Rock"}) + List({}) + U32(1) + album + U32(1);
    // Compared as spaced hex, so a mismatch prints as readable bytes.
    EXPECT_EQ(TGX_MusicDB::EncodeMusicDB(db).toHex(' '), expected.toHex(' '));
}

TEST(MusicDBStream, PopulatedLibraryRoundTrips)
{
    const tAlbums db = Library(5, 7);
    QByteArray bytes = TGX_MusicDB::EncodeMusicDB(db);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    tAlbums back;
    // The reader is handed the version it must find in the stream.
    ASSERT_TRUE(TQueltDynamic::ReadFrom(buffer, back, TypeInfo<tAlbums>(), cMusicDBVersion));
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tAlbums>()));
    EXPECT_EQ(back.Albums[3].Tracks[6].Title, "Song 3.6");
    EXPECT_EQ(back.Albums[4].Album, "Album 4 & <Friends>");
    EXPECT_TRUE(back.Albums[1].SpokenWord);
    EXPECT_EQ(back.TrackCount, 35);
    // The reader must stop exactly at the end: bytes left over would mean that writer and reader
    // disagree on a width somewhere.
    EXPECT_EQ(buffer.pos(), bytes.size());
}

TEST_F(MusicDBFixture, SaveThenLoadKeepsTheLibraryAndRebuildsMappedGenres)
{
    MusicDB = Library(3, 4);
    ASSERT_TRUE(SaveMusicDB());
    EXPECT_TRUE(QFile::exists(dir.file("TGX_MusicDB.bin")));
    EXPECT_TRUE(QFile::exists(dir.file("TGX_MusicDB.xml")));
    const tAlbums saved = MusicDB;
    MusicDB = tAlbums();
    // The map changes between save and load. The file still holds "Rock" as the mapped genre, so
    // "Guitar" after the load proves that mapped genres are worked out again and not taken from
    // the file. The key "rock" matches the genre "Rock".
    GenreMap.Map = {{"rock", "Guitar"}};
    LoadMusicDB();
    ExpectState(true, false);
    EXPECT_EQ(MusicDB.Albums.size(), 3);
    EXPECT_EQ(MusicDB.Albums[0].Tracks[0].Title, saved.Albums[0].Tracks[0].Title);
    EXPECT_EQ(MusicDB.Albums[0].AlbumMappedGenres, QStringList({"Guitar", "Pop"}));
    EXPECT_EQ(MusicDB.Albums[2].Tracks[3].MappedGenres, QStringList({"Guitar", "Pop"}));
    // The list comes out in alphabetical order. In the order of the library's genres (Rock, Pop,
    // Musique française) it would be Guitar, Pop, Musique française.
    EXPECT_EQ(GenreMap.MappedGenres, QStringList({"Guitar", QString::fromUtf8("Musique française"), "Pop"}));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(MusicDBFixture, AnotherStreamVersionIsRefusedByTheAutoScanRule)
{
    QByteArray v3 = TGX_MusicDB::EncodeMusicDB(Library(1, 1));
    // The third byte of the header is the stream version, so the rest of the file stays a
    // well-formed library.
    v3[2] = 3;
    for (bool autoScan : {false, true}) {
        SCOPED_TRACE(autoScan);
        // Written anew on each pass, because a refused file is moved aside by the load.
        dir.write("TGX_MusicDB.bin", v3);
        Reset();
        Settings.AutoScan = autoScan;
        LoadMusicDB();
        // With AutoScan on, the empty library counts as loaded and no sync is asked for. With it
        // off, the library stays unloaded and a sync is required.
        ExpectState(autoScan, !autoScan);
        EXPECT_TRUE(MusicDB.Albums.isEmpty());
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(MusicDBFixture, DamagedStreamEndsInADefinedStateAndIsReported)
{
    const QByteArray good = TGX_MusicDB::EncodeMusicDB(Library(4, 5));
    QByteArray hugeCount = TGX_MusicDB::EncodeMusicDB(tAlbums());
    // Offset 8 lies behind the 4 header bytes and the 4 of the reserved byte and gap, where the
    // first count stands. The load has to end in a read error although the count promises over two
    // billion strings.
    hugeCount.replace(8, 4, U32(0x7FFFFFF0)); // Years count far beyond the file
    // The cases stop in the middle of the data, inside the four header bytes, and at a count the
    // file cannot meet.
    const QByteArray cases[] = {good.left(good.size() / 2), good.left(3), hugeCount};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        dir.write("TGX_MusicDB.bin", bytes);
        Reset();
        MusicDB = Library(1, 1); // whatever was there goes
        prompts->shown.clear();
        LoadMusicDB();
        ExpectState(false, true);
        EXPECT_TRUE(MusicDB.Albums.isEmpty());
        EXPECT_TRUE(MusicDB.Genres.isEmpty());
        // Reported in the error log (as the movie database's faults are); no message box holds
        // the start-up.
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
        const QString errors = QString::fromUtf8(dir.read("TGX_ErrorLog.txt"));
        EXPECT_TRUE(errors.startsWith("[LoadMusicDB] EReadError: ")) << errors.toStdString();
        // Removed so that the next case checks its own report and not this one.
        QFile::remove(dir.file("TGX_ErrorLog.txt"));
    }
}

// A library file that cannot be read is kept aside before anything can write over it, the
// snapshot of the last music sync goes (so the next smart sync rebuilds the library instead
// of saving an empty one), and the error log says so; a file that reads keeps its snapshot.
TEST_F(MusicDBFixture, DamagedStreamIsKeptAsideAndTheSnapshotGoes)
{
    const QByteArray good = TGX_MusicDB::EncodeMusicDB(Library(4, 5));
    QByteArray v3 = good;
    v3[2] = 3;
    const struct
    {
        const char* name;
        QByteArray bytes;
        // True also for the empty file and for the one of another version: what counts is that it
        // cannot be read as the present format, not that bytes are broken.
        bool damaged;
    } rows[] = {{"half", good.left(good.size() / 2), true}, {"empty", QByteArray(), true},
        {"another version", v3, true}, {"whole", good, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        // What an earlier row left behind would satisfy or spoil the checks of this one, so the
        // kept file and the log go first.
        QFile::remove(dir.file("TGX_MusicDB.bin.damaged"));
        QFile::remove(dir.file("TGX_ErrorLog.txt"));
        dir.write("TGX_MusicDB.bin", row.bytes);
        dir.write("TGX_MusicSync.bin", "snapshot of the last sync");
        LoadMusicDB();
        const QString errors = QString::fromUtf8(dir.read("TGX_ErrorLog.txt"));
        if (row.damaged) {
            EXPECT_FALSE(QFile::exists(dir.file("TGX_MusicDB.bin")));
            EXPECT_EQ(dir.read("TGX_MusicDB.bin.damaged"), row.bytes);
            EXPECT_FALSE(QFile::exists(dir.file("TGX_MusicSync.bin"))) << "the next smart sync would save an empty library";
            EXPECT_TRUE(errors.startsWith("[LoadMusicDB] ")) << errors.toStdString();
            // The message names both full paths, so the user can find the kept file.
            EXPECT_TRUE(errors.contains(dir.file("TGX_MusicDB.bin") + " is kept as " + dir.file("TGX_MusicDB.bin.damaged") +
                "; the next music sync rebuilds the library from the music folders"))
                << errors.toStdString();
            EXPECT_TRUE(MusicDB.Albums.isEmpty());
        } else {
            EXPECT_TRUE(QFile::exists(dir.file("TGX_MusicSync.bin")));
            EXPECT_FALSE(QFile::exists(dir.file("TGX_MusicDB.bin.damaged")));
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
            EXPECT_EQ(MusicDB.Albums.size(), 4);
        }
    }
    // No library at all beside a snapshot: the snapshot goes too.
    Reset();
    // The last row was the whole file, which the load left in place. The XML copy must be absent
    // too, as it is read when the stream file is missing.
    QFile::remove(dir.file("TGX_MusicDB.bin"));
    QFile::remove(dir.file("TGX_MusicDB.xml"));
    dir.write("TGX_MusicSync.bin", "snapshot of the last sync");
    LoadMusicDB();
    EXPECT_FALSE(QFile::exists(dir.file("TGX_MusicSync.bin")));
}

// Having no library yet is not an error: unlike after a damaged file, MusicSyncRequired stays
// false, even with AutoScan off.
TEST_F(MusicDBFixture, NoFilesLeaveTheLibraryUnloadedWithoutASyncRequest)
{
    LoadMusicDB();
    ExpectState(false, false);
}

TEST_F(MusicDBFixture, XmlCopyIsReadOnlyWhenTheStreamFileIsMissing)
{
    MusicDB = Library(2, 3);
    ASSERT_TRUE(SaveMusicDB());
    // A save writes both files, and the load turns to the XML copy only once the stream file is
    // gone.
    QFile::remove(dir.file("TGX_MusicDB.bin"));
    const tAlbums saved = MusicDB;
    MusicDB = tAlbums();
    LoadMusicDB();
    ExpectState(true, false);
    ASSERT_EQ(MusicDB.Albums.size(), 2);
    const tMusic& a = MusicDB.Albums[1];
    EXPECT_EQ(a.ID, saved.Albums[1].ID);
    EXPECT_EQ(a.Album, saved.Albums[1].Album);
    EXPECT_EQ(a.PlayTime, 123);
    EXPECT_EQ(a.Location, saved.Albums[1].Location);
    EXPECT_EQ(a.AlbumArtist, QStringList{"Album Artist"});
    EXPECT_EQ(a.AlbumYear, "2001");
    // The genres of the copy are kept (album and track), and mapped afresh.
    EXPECT_EQ(a.AlbumGenres, QStringList({"Rock", "Pop"}));
    // The genre map is empty here, and a genre without an entry maps to itself.
    EXPECT_EQ(a.AlbumMappedGenres, QStringList({"Rock", "Pop"}));
    const tTracks& t = a.Tracks[2];
    EXPECT_EQ(t.Title, "Song 1.2");
    EXPECT_EQ(t.Artist, QStringList{"Artist 1"}); // the copy holds the first artist only
    EXPECT_EQ(t.Genres, QStringList({"Rock", "Pop"}));
    EXPECT_EQ(t.Composers, QStringList({"Comp A", "Comp B"}));
    EXPECT_EQ(t.TrackNumber, "1/10");
    EXPECT_EQ(t.Year, "2001");
    EXPECT_EQ(t.PlayTime, 102);
    EXPECT_EQ(t.Location, "/music/A/Song 1.2.flac");
    EXPECT_EQ(MusicDB.Genres, saved.Genres);
    EXPECT_EQ(MusicDB.Years, saved.Years);
    EXPECT_EQ(MusicDB.Artists, saved.Artists);
    EXPECT_EQ(MusicDB.AlbumArtists, saved.AlbumArtists);
    EXPECT_EQ(MusicDB.Composers, saved.Composers);
    EXPECT_EQ(MusicDB.Playlists, saved.Playlists);
    EXPECT_EQ(MusicDB.TrackCount, 6);
}

// No stream file is written here, so each load goes to the XML copy. The rows stand close to the
// lowest accepted TGXVer: 3.2.2019.0001 passes and 3.2.2019.0000 does not. A root with neither
// attribute is refused.
TEST_F(MusicDBFixture, XmlVersionGate)
{
    struct Case
    {
        QString rootAttributes;
        bool accepted;
    };
    const Case cases[] = {
        {R"(TGXVer="3.2.2019.0001")", true},
        {R"(TGXVer="4.0.2026.0001")", true},
        {R"(TGXVer="3.10.2020.0001")", false}, // ordinal comparison: "3.1" < "3.2"
        {R"(TGXVer="3.2.2019.0000")", false},
        {R"(ZKQVer="3.3.2019.0001")", true},
        {R"(ZKQVer="2.9.2018.0001")", false},
        {R"(TGXVer="3.1.2019.0001" ZKQVer="9.9")", false}, // TGXVer decides when present
        {"", false},
    };
    for (bool autoScan : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rootAttributes.toStdString() + (autoScan ? " autoscan" : ""));
            // The smallest library that shows acceptance: one album without tracks, so one album
            // after the load means that the copy was read.
            dir.write("TGX_MusicDB.xml", "<?xml version=\"1.0\"?><TGX_Music_DB " + c.rootAttributes.toUtf8() + "><Albums><CD ID=\"x\" N=\"X\" L=\"5\"/></Albums></TGX_Music_DB>");
            Reset();
            Settings.AutoScan = autoScan;
            LoadMusicDB();
            if (c.accepted) {
                ExpectState(true, false);
                EXPECT_EQ(MusicDB.Albums.size(), 1);
            } else {
                // AutoScan only suppresses the sync request here. A stream of another version
                // differs: with AutoScan on it ends as loaded.
                ExpectState(false, !autoScan);
                EXPECT_TRUE(MusicDB.Albums.isEmpty());
            }
        }
}

TEST_F(MusicDBFixture, XmlFixtureOfTheOlderFlatLayout)
{
    // Genres and composers as single elements right under the album and the track.
    dir.write("TGX_MusicDB.xml", R"(<?xml version="1.0"?>
<TGX_Music_DB Tracks="2" CDs="1" ZKQVer="3.5.2019.0001">
  <Artists Count="1"><A>Miles</A></Artists>
  <Genres Count="1"><G>Jazz</G></Genres>
  <Years><Y>1959</Y></Years>
  <Albums>
    <CD ID="miles_kind of blue" N="Kind of Blue" L="bad">
      <Loc>C:\Music\Kind of Blue\</Loc>
      <AA>Miles Davis</AA>
      <AG M="Cool">Jazz</AG>
      <AY>1959</AY>
      <Tracks>
        <Tr N="1" A="Miles Davis" T="So What" Y="1959" L="562"><Loc>C:\Music\Kind of Blue\01.flac</Loc><G M="Cool">Jazz</G><C>Davis</C></Tr>
        <Tr N="2" T="Freddie Freeloader" L="589"/>
      </Tracks>
    </CD>
    <NotACD ID="ignored"/>
  </Albums>
</TGX_Music_DB>)");
    LoadMusicDB();
    ExpectState(true, false);
    // The element NotACD beside the album is skipped and does not become an empty album.
    ASSERT_EQ(MusicDB.Albums.size(), 1);
    const tMusic& a = MusicDB.Albums[0];
    EXPECT_EQ(a.Album, "Kind of Blue");
    EXPECT_EQ(a.PlayTime, 0); // an unreadable number reads as 0
    EXPECT_EQ(a.Location, "C:\\Music\\Kind of Blue\\");
    EXPECT_EQ(a.AlbumArtist, QStringList{"Miles Davis"});
    EXPECT_EQ(a.AlbumGenres, QStringList{"Jazz"});
    EXPECT_EQ(a.AlbumMappedGenres, QStringList{"Jazz"}); // rebuilt from the genre map
    ASSERT_EQ(a.Tracks.size(), 2);
    EXPECT_EQ(a.Tracks[0].Genres, QStringList{"Jazz"});
    EXPECT_EQ(a.Tracks[0].Composers, QStringList{"Davis"});
    EXPECT_EQ(a.Tracks[0].PlayTime, 562);
    // The second track has no A attribute and no child elements. Its lists must then be empty and
    // not hold one empty string.
    EXPECT_TRUE(a.Tracks[1].Artist.isEmpty());
    EXPECT_TRUE(a.Tracks[1].Genres.isEmpty());
    EXPECT_TRUE(a.Tracks[1].Location.isEmpty());
    EXPECT_EQ(MusicDB.Artists, QStringList{"Miles"});
    // A section that is absent altogether leaves its list empty and does not fail the load.
    EXPECT_TRUE(MusicDB.Composers.isEmpty());
    EXPECT_EQ(MusicDB.TrackCount, 2);
}

TEST_F(MusicDBFixture, BrokenXmlCopyEndsInADefinedStateAndIsReported)
{
    // The text breaks off inside an open element, so parsing fails. The outcome is that of a
    // damaged stream: library cleared, sync required, log entry and no prompt.
    dir.write("TGX_MusicDB.xml", "<?xml version=\"1.0\"?><TGX_Music_DB TGXVer=\"4.0\"><Albums><CD>");
    MusicDB = Library(1, 1);
    LoadMusicDB();
    ExpectState(false, true);
    EXPECT_TRUE(MusicDB.Albums.isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
    EXPECT_TRUE(QString::fromUtf8(dir.read("TGX_ErrorLog.txt")).startsWith("[LoadMusicDB] EXMLDocError: "));
}

TEST(MusicDBXml, LayoutOfTheCopy)
{
    tAlbums db = Library(1, 1);
    // The cleared artist lists show that AA and A are still written, with empty text, and the
    // short mapped list shows what M gets when a genre has no counterpart.
    db.Albums[0].AlbumArtist.clear();
    db.Albums[0].AlbumMappedGenres = {"Guitar"}; // shorter than the genres
    db.Albums[0].Tracks[0].Artist.clear();
    QDomDocument doc;
    const QByteArray xml = TGX_MusicDB::BuildMusicDBXml(db, "4.0.2026.0001");
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\""));
    ASSERT_TRUE(doc.setContent(xml));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "TGX_Music_DB");
    EXPECT_EQ(root.attribute("Tracks"), "1");
    EXPECT_EQ(root.attribute("CDs"), "1");
    EXPECT_EQ(root.attribute("TGXVer"), "4.0.2026.0001");
    QStringList children;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName() + "/" + e.attribute("Count");
    // Checks the order of the sections as well as their counts. Albums carries no Count, hence the
    // bare slash; the number of albums stands in CDs on the root.
    EXPECT_EQ(children, QStringList({"Artists/2", "AlbumArtists/1", "Composers/2", "Genres/3", "Years/2", "Playlists/1", "Albums/"}));
    EXPECT_EQ(root.firstChildElement("Years").firstChildElement().tagName(), "Y");
    EXPECT_EQ(root.firstChildElement("Playlists").firstChildElement("P").text(), "/music/list.m3u");
    const QDomElement cd = root.firstChildElement("Albums").firstChildElement("CD");
    QStringList cdChildren;
    for (QDomElement e = cd.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        cdChildren << e.tagName();
    EXPECT_EQ(cdChildren, QStringList({"Loc", "AA", "Genres", "AY", "Tracks"}));
    EXPECT_TRUE(cd.firstChildElement("AA").text().isEmpty()); // no album artist
    const QDomElement ag = cd.firstChildElement("Genres").firstChildElement("AG");
    EXPECT_EQ(ag.text(), "Rock");
    EXPECT_EQ(ag.attribute("M"), "Guitar");
    // The second genre, "Pop", has no entry in the mapped list, so its M reads as empty.
    EXPECT_EQ(ag.nextSiblingElement("AG").attribute("M"), "");
    const QDomElement tr = cd.firstChildElement("Tracks").firstChildElement("Tr");
    EXPECT_EQ(tr.attribute("T"), "Song 0.0");
    EXPECT_EQ(tr.attribute("A"), "");
    EXPECT_EQ(tr.attribute("N"), "1/10");
    EXPECT_EQ(tr.attribute("L"), "100");
    QStringList trChildren;
    for (QDomElement e = tr.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        trChildren << e.tagName();
    // Composers stand as repeated C elements right under the track, while genres are wrapped in a
    // Genres element.
    EXPECT_EQ(trChildren, QStringList({"Loc", "Genres", "C", "C"}));
    // Attribute order as written.
    EXPECT_TRUE(xml.contains("<CD L=\"123\" ID=\""));
    // Checked on the raw text, because attribute order cannot be seen through the parsed document.
    EXPECT_TRUE(xml.contains("<Tr Y=\"2001\" L=\"100\" N=\"1/10\" T=\"Song 0.0\" A=\"\">"));
    EXPECT_TRUE(xml.contains("<TGX_Music_DB Tracks=\"1\" CDs=\"1\" TGXVer=\"4.0.2026.0001\">"));
}

TEST_F(MusicDBFixture, BackgroundLoadAndSaveThreadsFinish)
{
    MusicDB = Library(2, 2);
    // The thread objects start by themselves: the test builds them and waits. The save has to end
    // before the load is built, or the load might find no file.
    auto* save = new UpdateMusicDB();
    ASSERT_TRUE(save->wait(10000));
    MusicDB = tAlbums();
    auto* load = new BGLoadMusicDB();
    ASSERT_TRUE(load->wait(10000));
    ExpectState(true, false);
    EXPECT_EQ(MusicDB.Albums.size(), 2);
    QCoreApplication::processEvents();
    // Deferred deletes are not handled by processEvents outside a running event loop, so they are
    // sent here by hand and the finished thread objects go within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// The second field is the queue size before the append, so entries are numbered 0, 1, 2 and so on;
// only the played flag differs by test case.
QList<tQueue> Queue(const QList<bool>& played)
{
    QList<tQueue> q;
    for (bool p : played)
        q.append(tQueue{0, static_cast<qint32>(q.size()), p});
    return q;
}
} // namespace

// Three ways to choose: shuffle draws among the entries, a running stream takes the entry after
// the playing one whether played or not, and a stopped player takes the first unplayed entry. A
// failure gives false and index -1.
TEST_F(MusicDBFixture, GetNextSongTable)
{
    struct Case
    {
        const char* name;
        QList<bool> played;
        bool shuffle;
        // Zero means that nothing is playing, and any other value that a song is.
        quint32 stream;
        qint32 playing;
        QList<qint32> draws; // what the random source gives, in turn
        bool result;
        qint32 index;
        // The range runs from the first to the last unplayed entry: {true, false, true} asks for 1
        // to 1. For {false, true, true, false} it is 0 to 3; draws 1 and 2 hit played entries and
        // are repeated, and 3 is taken. An empty list means that the source must not be asked at
        // all.
        QList<QPair<qint32, qint32>> ranges; // ranges the source was asked for
    };
    const Case cases[] = {
        {"shuffle picks the first unplayed draw", {true, false, true}, true, 0, -1, {1}, true, 1, {{1, 1}}},
        {"shuffle redraws played entries", {false, true, true, false}, true, 7, 0, {1, 2, 3}, true, 3,
            {{0, 3}, {0, 3}, {0, 3}}},
        {"shuffle with everything played", {true, true}, true, 0, -1, {}, false, -1, {}},
        {"shuffle with an empty queue", {}, true, 0, -1, {}, false, -1, {}},
        {"playing: the next entry", {true, true, false}, false, 5, 1, {}, true, 2, {}},
        {"playing: next even when played", {false, true, true}, false, 5, 0, {}, true, 1, {}},
        {"playing the last entry", {false, false, false}, false, 5, 2, {}, false, -1, {}},
        {"playing with no index yet", {true, false}, false, 5, -1, {}, true, 0, {}},
        {"stopped: first unplayed", {true, true, false, false}, false, 0, 0, {}, true, 2, {}},
        {"stopped: all played", {true, true}, false, 0, 0, {}, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaPlayerQueue = Queue(c.played);
        SongListShuffle = c.shuffle;
        BASSStream = c.stream;
        PlayingSongIndex = c.playing;
        QList<qint32> draws = c.draws;
        QList<QPair<qint32, qint32>> asked;
        TGX_MusicDB::SetRandomIndex([&](qint32 lo, qint32 hi) {
            asked.append({lo, hi});
            // The lower bound is itself an unplayed entry, so a search that draws more often than
            // planned still ends, and the surplus shows in the recorded ranges.
            return draws.isEmpty() ? lo : draws.takeFirst();
        });
        // A start value that no case expects, so the -1 of a failed call must have been written by
        // GetNextSong.
        qint32 index = 99;
        EXPECT_EQ(GetNextSong(index), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(asked, c.ranges);
    }
    // The default source stays within the unplayed span.
    TGX_MusicDB::SetRandomIndex({});
    // One unplayed entry between two played ones: whatever the default source draws, the result
    // can only be 1.
    MediaPlayerQueue = Queue({true, false, true});
    SongListShuffle = true;
    for (int i = 0; i < 20; ++i) {
        qint32 index = -5;
        ASSERT_TRUE(GetNextSong(index));
        EXPECT_EQ(index, 1);
    }
    // Reset does not cover these globals, so they are put back here for the tests that follow.
    MediaPlayerQueue.clear();
    SongListShuffle = false;
    BASSStream = 0;
    PlayingSongIndex = -1;
}

// The first selected cover gives its index. Without one the result follows from the rows: twice
// RowCount for menu 1 (3 rows give 6) and three times for menus 2 and 8 (3 rows give 9, 4 give
// 12).
TEST(MusicScreens, GetSelectedCDCoverTable)
{
    struct Case
    {
        qint32 menu;
        qint32 rows;
        QList<bool> selected;
        qint32 result;
    };
    const Case cases[] = {
        {1, 3, {}, 6},
        {2, 3, {}, 9},
        {8, 4, {false, false}, 12},
        {5, 4, {false, true, true}, 1},
        {1, 2, {false, false, true}, 4}, // the last cover does not count
        {2, 2, {true, false}, 0},
    };
    for (const Case& c : cases) {
        MusicMenuIndex = c.menu;
        RowCount = c.rows;
        CDCovers.Cover.clear();
        for (bool s : c.selected)
            CDCovers.Cover.append(tCDCover{nullptr, s, false, 0});
        EXPECT_EQ(GetSelectedCDCover(), c.result) << c.menu << " " << c.rows;
    }
    // A plain test without the fixture, so it has to put the globals back itself.
    CDCovers.Cover.clear();
    MusicMenuIndex = 1;
    RowCount = 0;
}

TEST(MusicDBXml, TextsSurviveTheCopy)
{
    // Covers markup characters, both kinds of quote, white space and characters beyond ASCII, one
    // of them a surrogate pair. Tab, line feed and carriage return are the delicate ones: an XML
    // parser turns them into other white space unless they are written as character references.
    const QString odd = QString::fromUtf8("A & B <C> \"q\" 'a' \t tab\nline\r end \u00e9\u4e2d \U0001F3B5");
    tAlbums db;
    tMusic m;
    m.ID = odd;
    m.Album = odd;
    m.AlbumArtist = {odd};
    m.Location = odd;
    m.AlbumGenres = {odd};
    tTracks t;
    t.Title = odd;
    t.Artist = {odd};
    t.Location = odd;
    t.Genres = {odd};
    t.Composers = {odd};
    m.Tracks = {t};
    db.Albums = {m};
    db.Artists = {odd};
    const QByteArray xml = TGX_MusicDB::BuildMusicDBXml(db, "4.0.2026.0001");
    tAlbums back;
    // The same text goes through attributes (ID, album, title, artist) and element text
    // (locations, genres, composers), which XML escapes and normalises differently.
    ASSERT_TRUE(TGX_MusicDB::ReadMusicDBXml(xml, back));
    ASSERT_EQ(back.Albums.size(), 1);
    EXPECT_EQ(back.Albums[0].ID, odd);
    EXPECT_EQ(back.Albums[0].Album, odd);
    EXPECT_EQ(back.Albums[0].AlbumArtist, QStringList{odd});
    EXPECT_EQ(back.Albums[0].Location, odd);
    EXPECT_EQ(back.Albums[0].AlbumGenres, QStringList{odd});
    EXPECT_EQ(back.Albums[0].Tracks[0].Title, odd);
    EXPECT_EQ(back.Albums[0].Tracks[0].Artist, QStringList{odd});
    EXPECT_EQ(back.Albums[0].Tracks[0].Location, odd);
    EXPECT_EQ(back.Albums[0].Tracks[0].Genres, QStringList{odd});
    EXPECT_EQ(back.Albums[0].Tracks[0].Composers, QStringList{odd});
    EXPECT_EQ(back.Artists, QStringList{odd});

    // A control character XML cannot carry is left out; the copy stays readable.
    db.Albums[0].Album = QString("bell") + QChar(7) + "end";
    // The target still holds the album of the first read. Finding the new title at index 0 shows
    // that reading replaces the library and does not append to it.
    ASSERT_TRUE(TGX_MusicDB::ReadMusicDBXml(TGX_MusicDB::BuildMusicDBXml(db, "4.0.2026.0001"), back));
    EXPECT_EQ(back.Albums[0].Album, "bellend");
}

TEST_F(MusicDBFixture, ConcurrentSavesAlwaysLeaveAWholeFileAndTheLastStateWins)
{
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, seen{0};
    // Opens and decodes the file over and over while the saves run. A false result or an exception
    // counts as a torn file, so a save may never let a half-written file be seen under the final
    // name.
    std::thread reader([&] {
        while (!stop) {
            QFile f(dir.file("TGX_MusicDB.bin"));
            // Not counted as torn: before the first save has finished there is no file to open.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = f.readAll();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            tAlbums db;
            try {
                if (!TQueltDynamic::ReadFrom(buffer, db, TypeInfo<tAlbums>(), cMusicDBVersion))
                    ++torn;
                ++seen;
            } catch (...) {
                ++torn;
            }
        }
    });
    QList<UpdateMusicDB*> saves;
    for (int i = 0; i < 12; ++i) {
        {
            // Held while the library is swapped, since save threads from earlier rounds may still
            // be running. The lock ends with the block, before the next save is built.
            QMutexLocker lock(&CriticalSection_DBLoad);
            MusicDB = Library(1 + i % 4, 20);
            // Serves as a serial number here, not as a real count. The last round has i = 11,
            // which gives TrackCount 11 and 1 + 11 % 4 = 4 albums, the values checked after the
            // load.
            MusicDB.TrackCount = i;
        }
        saves.append(new UpdateMusicDB());
    }
    for (UpdateMusicDB* s : saves)
        ASSERT_TRUE(s->wait(20000));
    ASSERT_TRUE(SaveMusicDB());
    // Has to come before the join, as the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    MusicDB = tAlbums();
    LoadMusicDB();
    EXPECT_EQ(MusicDB.TrackCount, 11);
    EXPECT_EQ(MusicDB.Albums.size(), 4);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The screens change MusicDB on the main thread without the database lock (the play queue
// marks a track not played, a saved playlist is added). A save thread that read MusicDB itself
// raced with those changes and wrote whatever state it found; a save writes the library as it
// was when it was asked for, and the save asked for last ends in the files.
TEST_F(MusicDBFixture, ASaveWritesTheLibraryAsItWasWhenAskedForAndTheLastAskedWins)
{
    // Decodes the file directly instead of calling LoadMusicDB, which would replace MusicDB and
    // map the genres again. The comparisons need the file's content and the untouched library side
    // by side.
    const auto savedLibrary = [this] {
        QFile f(dir.file("TGX_MusicDB.bin"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        tAlbums db;
        EXPECT_TRUE(TQueltDynamic::ReadFrom(buffer, db, TypeInfo<tAlbums>(), cMusicDBVersion));
        return db;
    };

    MusicDB = Library(2, 3);
    MusicDB.TrackCount = 1;
    // The library must be captured by the time the constructor returns, because the changes below
    // start at once and take no lock.
    auto* save = new UpdateMusicDB();
    // What the play queue and the playlist screen do at once, without waiting for the save.
    for (int i = 0; i < 200; ++i)
        MusicDB.Albums[0].Tracks[i % 3].Played = i % 2 == 0;
    MusicDB.Albums[1].Album = "Changed after the save was asked for";
    MusicDB.Playlists.append("/music/new.m3u");
    MusicDB.TrackCount = 2;
    ASSERT_TRUE(save->wait(20000));
    const tAlbums first = savedLibrary();
    EXPECT_EQ(first.TrackCount, 1);
    // value() gives an empty album when the list is too short, so a failed read ends in a failed
    // check and not in an access out of range.
    EXPECT_EQ(first.Albums.value(1).Album, Library(2, 3).Albums[1].Album);
    EXPECT_FALSE(first.Playlists.contains("/music/new.m3u"));
    // Compares every field, including the played marks. Library sets them all to true, while the
    // loop above leaves tracks 1 and 2 of the first album at false, so a save that read the
    // library late would be caught.
    EXPECT_TRUE(TQueltDynamic::Compare(
        first, [] {
            tAlbums asked = Library(2, 3);
            asked.TrackCount = 1;
            return asked;
        }(),
        TypeInfo<tAlbums>()));

    // Saves asked for in a row, each after a change: the last one's library is in the files
    // once every save thread has ended, whatever order they ran in (no save after them).
    QList<UpdateMusicDB*> saves;
    // Each round leaves its own mark. The last one, i = 11, sets Played to true and TrackCount to
    // 111, which the file must show even if an earlier save thread finishes later.
    for (int i = 0; i < 12; ++i) {
        MusicDB.Albums[0].Tracks[0].Played = i % 2 == 1;
        MusicDB.TrackCount = 100 + i;
        saves.append(new UpdateMusicDB());
    }
    for (UpdateMusicDB* s : saves)
        ASSERT_TRUE(s->wait(20000));
    const tAlbums last = savedLibrary();
    EXPECT_EQ(last.TrackCount, 111);
    EXPECT_TRUE(last.Albums.value(0).Tracks.value(0).Played);
    EXPECT_TRUE(last.Playlists.contains("/music/new.m3u"));
    // MusicDB has not changed since the last save was asked for, so the file must equal it in
    // full.
    EXPECT_TRUE(TQueltDynamic::Compare(last, MusicDB, TypeInfo<tAlbums>()));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
