// The music library sync: the pieces on small tables (comparison, removal, import, album
// artists, track order) and whole syncs over tagged files made at test time.
#include "frontend/sync/TGX_SyncMusic.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/DelphiDateTime.h"
#include "platform/ProgramDir.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace TGX_SyncMusic;

namespace {

// The play time is fixed at 10, so an album's expected PlayTime in these tests is simply 10 per
// track unless a test changes the record.
tTagsRecord Tag(const QString& album, const QStringList& artists, const QString& title, const QString& track = {},
    const QStringList& albumArtists = {})
{
    tTagsRecord t;
    t.Album = album;
    t.Artist = artists;
    t.AlbumArtist = albumArtists;
    t.Title = title;
    t.TrackNum = track;
    t.Playtime = 10;
    return t;
}

// A tag reader over a table of files.
tTagReader Reader(const QHash<QString, tTagsRecord>& tags)
{
    // The lambda holds its own copy of the table, so later changes to the caller's hash do not
    // reach it. Import makes a new reader on each call, which is how an edited tag shows up in the
    // next import. A path that is not in the table gives a default-constructed record instead of
    // an error.
    return [tags](const QString& file) { return tags.value(file); };
}

tMusicDirRec Dir(const QString& dir, const QList<tMusicFileRec>& files, const QList<tMusicFileRec>& playlists = {})
{
    return tMusicDirRec{dir, files, playlists};
}

// Runs ImportMusic on the given library in place, with tags looked up by full path (folder plus
// file name). Without an errors list the messages land in a local list and are dropped, as are the
// debug lines and the progress.
void Import(const tMusicDirectories& dirs, tAlbums& db, const QHash<QString, tTagsRecord>& tags, QStringList* errors = nullptr)
{
    QStringList e, d;
    tImportProgress p;
    ImportMusic(dirs, db, Reader(tags), errors ? *errors : e, d, p);
}

QStringList Titles(const tMusic& a)
{
    QStringList out;
    for (const tTracks& t : a.Tracks) out << t.Title;
    return out;
}

QStringList Names(const QList<tMusicFileRec>& files)
{
    QStringList out;
    for (const tMusicFileRec& f : files) out << f.FileName;
    return out;
}

} // namespace

// The key is a number, not text: "10" comes after "2/12", and "11/12" after "9/12", where a text
// comparison would swap them. An empty track number sorts before 1.
TEST(MusicSyncPieces, TrackOrderFollowsTheNumberBeforeTheSlash)
{
    struct Case
    {
        QStringList numbers, expected;
    };
    const QList<Case> cases = {
        {{"2/12", "10", "1"}, {"1", "2/12", "10"}},
        {{"3", "", "1"}, {"", "1", "3"}},
        {{"5/9", "5", "05"}, {"5/9", "5", "05"}}, // equal keys keep their order
        {{"11/12", "9/12"}, {"9/12", "11/12"}},
    };
    for (const Case& c : cases) {
        tMusic a;
        for (const QString& n : c.numbers) {
            tTracks t;
            t.TrackNumber = n;
            a.Tracks << t;
        }
        SortAlbumTracks(a);
        QStringList got;
        for (const tTracks& t : a.Tracks) got << t.TrackNumber;
        EXPECT_EQ(got, c.expected) << c.numbers.join(',').toStdString();
    }
}

// Without an album artist tag, up to three different track artists are listed in order of
// appearance, while four become "Various Artists". A tag on the files overrides this even with
// four artists. The ID is the first album artist and the album name in lower case, joined by an
// underscore: {"A", "B", "C"} and "Disc" give "a_disc".
TEST(MusicSyncPieces, AlbumArtistFromTrackArtists)
{
    struct Case
    {
        // One inner list per track, so its size also sets how many files the folder gets.
        QList<QStringList> trackArtists;
        QStringList albumArtistTag;
        QStringList expected;
        QString id;
    };
    const QList<Case> cases = {
        {{{"A"}, {"B"}, {"C"}, {"D"}}, {}, {"Various Artists"}, "various artists_disc"},
        {{{"A"}, {"B"}, {"C"}}, {}, {"A", "B", "C"}, "a_disc"},
        {{{"A"}, {"a"}, {"B"}, {"C"}}, {}, {"A", "B", "C"}, "a_disc"}, // letter case does not count
        {{{"A"}, {"B"}, {"C"}, {"D"}}, {"Band"}, {"Band"}, "band_disc"},
    };
    for (const Case& c : cases) {
        QHash<QString, tTagsRecord> tags;
        tMusicDirRec d{"/m/x/", {}, {}};
        for (int k = 0; k < c.trackArtists.size(); ++k) {
            const QString name = QString::number(k) + ".mp3";
            d.Files << tMusicFileRec{name, 1.0};
            // The key must be the folder and file name joined exactly as the import asks for them,
            // or the reader would return an empty record.
            tags["/m/x/" + name] = Tag("Disc", c.trackArtists[k], "T" + QString::number(k), {}, c.albumArtistTag);
        }
        tAlbums db;
        Import({d}, db, tags);
        ASSERT_EQ(db.Albums.size(), 1);
        EXPECT_EQ(db.Albums[0].AlbumArtist, c.expected);
        EXPECT_EQ(db.Albums[0].ID, c.id);
        EXPECT_EQ(db.Albums[0].PlayTime, 10 * c.trackArtists.size());
    }
}

// Tracks are found again by folder, albums by ID. "Disc" and "disc" by X both give "x_disc", so
// files from two folders end up in one album, while "Other" in the first folder becomes an album
// of its own.
TEST(MusicSyncPieces, ImportGroupsByAlbumAndFolderAndMergesInPlace)
{
    QHash<QString, tTagsRecord> tags{
        {"/m/a/1.mp3", Tag("Disc", {"X"}, "One", "1")},
        {"/m/a/2.mp3", Tag("Disc", {"X"}, "Two", "2")},
        {"/m/a/3.mp3", Tag("Other", {"X"}, "Three")},
        {"/m/b/1.mp3", Tag("disc", {"X"}, "Four")}, // same ID, other folder: merged
    };
    const tMusicDirectories dirs{Dir("/m/a/", {{"1.mp3", 1}, {"2.mp3", 1}, {"3.mp3", 1}}), Dir("/m/b/", {{"1.mp3", 1}})};
    tAlbums db;
    Import(dirs, db, tags);
    ASSERT_EQ(db.Albums.size(), 2);
    EXPECT_EQ(db.Albums[0].ID, "x_disc");
    // "Four" has no track number and would come first if the whole album were sorted. It stays
    // last because tracks merged in from another folder follow those already there.
    EXPECT_EQ(Titles(db.Albums[0]), QStringList({"One", "Two", "Four"}));
    EXPECT_EQ(db.Albums[0].PlayTime, 30);
    EXPECT_EQ(db.Albums[1].ID, "x_other");
    // The folder imported again replaces its tracks instead of adding them twice.
    tags["/m/a/2.mp3"].Playtime = 50;
    // Only the first folder is passed this time, so "Four" from the other one must survive and
    // keep its place behind the replaced tracks.
    Import({dirs[0]}, db, tags);
    ASSERT_EQ(db.Albums.size(), 2);
    EXPECT_EQ(Titles(db.Albums[0]), QStringList({"One", "Two", "Four"}));
    // 10 for "One", 50 for the changed "Two" and 10 for "Four". Adding without first taking off
    // the old times would give 90.
    EXPECT_EQ(db.Albums[0].PlayTime, 70);
    EXPECT_EQ(db.Albums[1].Tracks.size(), 1);
}

// Neither a semicolon in a path nor unreadable tags keeps a file out of the library: the problems
// are logged and the track is still added. Folder and file name are checked separately, so one
// file can give both messages.
TEST(MusicSyncPieces, ImportLogsBadNamesAndUnreadableTags)
{
    tTagsRecord unreadable = Tag("Disc", {"X"}, "A\t\r\n"
                                                "B");
    unreadable.UnreadableTags = true;
    QHash<QString, tTagsRecord> tags{{"/m/a;b/x;y.mp3", unreadable}};
    QStringList errors;
    tAlbums db;
    Import({Dir("/m/a;b/", {{"x;y.mp3", 1}}, {{"list.m3u", 1}})}, db, tags, &errors);
    ASSERT_EQ(db.Albums.size(), 1);
    EXPECT_EQ(db.Albums[0].Tracks[0].Title, "AB"); // tabs and line breaks removed
    EXPECT_TRUE(errors.contains("Illegal characters found in filepath:  /m/a;b/"));
    EXPECT_TRUE(errors.contains("Illegal characters found in filename:  /m/a;b/ \"x;y.mp3\""));
    EXPECT_TRUE(errors.contains("Unreadable Tags in file /m/a;b/x;y.mp3"));
    EXPECT_EQ(db.Playlists, QStringList({"/m/a;b/list.m3u"}));
}

// The comparison reduces both snapshots in place: New keeps what must be imported, Old keeps what
// must be removed. Import works by whole folders, so one new or changed file leaves all files of
// its folder in New. A file that is merely gone leaves nothing to import.
TEST(MusicSyncPieces, ComparisonLeavesWhatToImportAndWhatIsGone)
{
    struct Case
    {
        const char* name;
        tMusicDirectories New, Old;
        // What must remain after the comparison: the files and playlists of New, then the files of
        // Old, each gathered over all folders.
        QStringList newFiles, newPlaylists, oldFiles;
    };
    const QList<Case> cases = {
        {"unchanged", {Dir("/a/", {{"1", 1}, {"2", 1}}, {{"p", 1}})}, {Dir("/a/", {{"1", 1}, {"2", 1}}, {{"p", 5}})}, {}, {}, {}},
        {"one date changed", {Dir("/a/", {{"1", 1}, {"2", 2}})}, {Dir("/A/", {{"1", 1}, {"2", 1}})}, {"1", "2"}, {}, {}},
        {"file added", {Dir("/a/", {{"1", 1}, {"3", 1}})}, {Dir("/a/", {{"1", 1}})}, {"1", "3"}, {}, {}},
        {"file gone", {Dir("/a/", {{"1", 1}})}, {Dir("/a/", {{"1", 1}, {"2", 1}})}, {}, {}, {"2"}},
        {"new folder", {Dir("/b/", {{"1", 1}}, {{"p", 1}})}, {Dir("/a/", {{"2", 1}})}, {"1"}, {"p"}, {"2"}},
        {"name case only", {Dir("/a/", {{"X", 1}})}, {Dir("/a/", {{"x", 1}})}, {}, {}, {}},
    };
    // Each case is taken by value because CompareMusicSnapshots edits both of its arguments and
    // the table is const.
    for (Case c : cases) {
        CompareMusicSnapshots(c.New, c.Old);
        QStringList nf, np, of;
        for (const tMusicDirRec& d : c.New) nf << Names(d.Files), np << Names(d.Playlists);
        for (const tMusicDirRec& d : c.Old) of << Names(d.Files);
        EXPECT_EQ(nf, c.newFiles) << c.name;
        EXPECT_EQ(np, c.newPlaylists) << c.name;
        EXPECT_EQ(of, c.oldFiles) << c.name;
    }
}

// The records passed to RemoveGoneMusic list what has to go, in the form the comparison leaves in
// Old.
TEST(MusicSyncPieces, RemovalTakesTracksAlbumsAndPlaylists)
{
    tAlbums db;
    QHash<QString, tTagsRecord> tags{
        {"/m/a/1.mp3", Tag("Disc", {"X"}, "One")},
        {"/m/a/2.mp3", Tag("Disc", {"X"}, "Two")},
        {"/m/b/A.mp3", Tag("Solo", {"X"}, "Upper")},
        {"/m/b/a.mp3", Tag("Solo", {"X"}, "Lower")},
    };
    Import({Dir("/m/a/", {{"1.mp3", 1}, {"2.mp3", 1}}, {{"p.m3u", 1}}), Dir("/m/b/", {{"A.mp3", 1}, {"a.mp3", 1}})}, db, tags);
    ASSERT_EQ(db.Albums.size(), 2);
    // The playlist is given as "P.M3U" but stored as "p.m3u", so playlists match regardless of
    // case. For tracks, "A.mp3" and "a.mp3" can both exist in one folder, and the wrong one must
    // not be taken.
    RemoveGoneMusic({Dir("/m/a/", {{"1.mp3", 1}}, {{"P.M3U", 1}}), Dir("/m/b/", {{"a.mp3", 1}})}, db);
    EXPECT_EQ(Titles(db.Albums[0]), QStringList({"Two"}));
    EXPECT_EQ(Titles(db.Albums[1]), QStringList({"Upper"})); // the exact name goes, not its twin
    EXPECT_TRUE(db.Playlists.isEmpty());
    RemoveGoneMusic({Dir("/m/a/", {{"2.mp3", 1}})}, db);
    ASSERT_EQ(db.Albums.size(), 1); // the emptied album goes
    EXPECT_EQ(db.Albums[0].Album, "Solo");
}

// Slots, roots and reachable flags run in parallel, one entry per configured folder. An
// unreachable root gets its records from the old snapshot, so its music does not look deleted, and
// one error is logged. "/removed/x/" lies under neither root, so it is dropped and its tracks can
// then be removed.
TEST(MusicSyncPieces, UnreachableFolderKeepsItsRecords)
{
    const tMusicDirectories old{Dir("/gone/a/", {{"1", 1}}), Dir("/here/a/", {{"2", 1}}), Dir("/removed/x/", {{"3", 1}})};
    QStringList errors;
    const tMusicDirectories merged =
        MergeMusicSlots({{}, {Dir("/here/a/", {{"2", 1}})}}, {"/gone/", "/here/"}, {false, true}, old, errors);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].Directory, "/gone/a/");
    EXPECT_EQ(merged[1].Directory, "/here/a/");
    EXPECT_EQ(errors.size(), 1);
}

// ---------------------------------------------------------------------------------------
// Whole syncs over tagged files.

namespace {

class MusicSync : public ::testing::Test
{
protected:
    TestProgramDir program;
    QTemporaryDir music;
    // Counts how often a sync offered to show its errors.
    int offered = 0;

    // The trailing slash matches the folder names in the snapshot and lets relative paths be
    // appended directly.
    QString Root() const { return music.path() + "/"; }

    void SetUp() override
    {
        MusicSyncFile = program.file("TGX_MusicSync.bin");
        QDir().mkpath(program.path() + "Logs");
        // Assigned rather than appended, because Settings is global and a folder added by one test
        // must not carry over into the next.
        Settings.MusicFolders = {tScannedFolders{Root(), false}};
    }

    // The time stamp is set last, since writing the audio and the tags changes the file's
    // modification time. The helper returns void because the fatal assertions require it.
    void Write(const QString& rel, const AudioFixtures::Fields& fields, int stamp)
    {
        const QString file = Root() + rel;
        QDir().mkpath(QFileInfo(file).absolutePath());
        AudioFixtures::WriteAudio(file, AudioFixtures::Format::Mp3, 300);
        ASSERT_TRUE(AudioFixtures::WriteTags(file, fields));
        Stamp(rel, stamp);
    }
    // Gives the file a fixed time instead of the current one, so a test decides whether a file
    // looks changed. Each step is 1001 ms: stamp 1 is 00:00:01.001 and stamp 20 is 00:00:20.020.
    // The odd millisecond shows whether fractions of a second survive in the snapshot.
    void Stamp(const QString& rel, int stamp)
    {
        QFile f(Root() + rel);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Qt can set the time only on an open file.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(stamp * 1001LL),
            QFileDevice::FileModificationTime));
    }
    bool Sync()
    {
        tMusicSyncHost host;
        // SaveMusicDB runs within the call, so this host needs no save thread.
        host.SaveLibrary = [] { SaveMusicDB(); };
        host.OfferErrors = [this] { return ++offered, true; };
        return SyncMusic(host);
    }
    // Counts over all albums, so a track imported twice shows as 2 even if the copies sit in
    // different albums.
    int CountTracks(const QString& title) const
    {
        int n = 0;
        for (const tMusic& a : MusicDB.Albums)
            for (const tTracks& t : a.Tracks) n += t.Title == title;
        return n;
    }
    QString ErrorLog() const { return QString::fromUtf8(program.read("Logs/Music_Sync_Errors.txt")); }
};

// No album artist is set, so the sync has to derive it from the track artist.
AudioFixtures::Fields Fields(const QString& album, const QString& artist, const QString& title, const QString& track)
{
    return {{"ALBUM", {album}}, {"ARTIST", {artist}}, {"TITLE", {title}}, {"TRACKNUMBER", {track}}};
}

// The snapshot layout written out by hand: header, folder count, each folder's path, its
// files (name, 4 gap bytes, date) and playlists.
QByteArray SnapshotBytes(const tMusicDirectories& dirs)
{
    // Built without the program's own encoder, so a change in the stored layout makes the test
    // fail even if encoder and decoder still agree with each other.
    QByteArray b = QByteArray::fromHex("01010100");
    auto i32 = [&](qint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto str = [&](const QString& s) {
        // The length counts UTF-16 units, not bytes, and no terminator follows: "A" becomes 01 00
        // 00 00 41 00.
        i32(qint32(s.size()));
        for (QChar ch : s) {
            char c[2];
            qToLittleEndian(ch.unicode(), c);
            b.append(c, 2);
        }
    };
    auto files = [&](const QList<tMusicFileRec>& l) {
        i32(qint32(l.size()));
        for (const tMusicFileRec& f : l) {
            str(f.FileName);
            i32(0);
            char c[8];
            qToLittleEndian(f.FileDate, c);
            b.append(c, 8);
        }
    };
    i32(qint32(dirs.size()));
    for (const tMusicDirRec& d : dirs) {
        str(d.Directory);
        files(d.Files);
        files(d.Playlists);
    }
    return b;
}

} // namespace

// The steps build on each other: each sync starts from the library in memory and the snapshot left
// by the one before, so their order matters.
TEST_F(MusicSync, FirstSyncThenUnchangedRetaggedDeletedAndAdded)
{
    Write("A/Disc/1.mp3", Fields("Disc", "X", "One", "1"), 1);
    Write("A/Disc/2.mp3", Fields("Disc", "X", "Two", "2/12"), 2);
    Write("A/Disc/10.mp3", Fields("Disc", "X", "Ten", "10"), 3);
    Write("A/Disc/Solo/s.mp3", Fields("Solo", "Y", "Single", "1"), 4);
    // An empty file is enough to count as a cover, and the capital extension checks that case is
    // ignored. The temporary QFile closes at the end of the statement.
    QFile(Root() + "A/Disc/folder.JPG").open(QIODevice::WriteOnly);

    ASSERT_TRUE(Sync());
    ASSERT_EQ(MusicDB.Albums.size(), 2);
    EXPECT_EQ(Titles(MusicDB.Albums[0]), QStringList({"One", "Two", "Ten"}));
    EXPECT_EQ(MusicDB.TrackCount, 4);
    // Snapshot bytes: each folder with its files and their times as date-time values.
    auto at = [](int stamp) {
        // The same instant that Stamp sets, converted to local time before it becomes a date-time
        // value.
        return QDateTimeToDelphi(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(stamp * 1001LL).toLocalTime());
    };
    // "A/" holds just a subfolder and gets no record. Files stand in name order, so "10.mp3"
    // precedes "2.mp3", unlike the album's track order.
    const tMusicDirectories expected{
        Dir(Root() + "A/Disc/", {{"1.mp3", at(1)}, {"10.mp3", at(3)}, {"2.mp3", at(2)}}),
        Dir(Root() + "A/Disc/Solo/", {{"s.mp3", at(4)}}),
    };
    const QByteArray snap = program.read("TGX_MusicSync.bin");
    tMusicDirectories decoded;
    ASSERT_TRUE(DecodeMusicSync(snap, decoded));
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded[0].Files[0].FileDate, at(1));
    // The whole part counts days and the fraction is 1001 ms of the 86,400,000 in a day. The
    // tolerance of 1e-9 day is under a tenth of a millisecond, so a lost millisecond would be
    // noticed.
    EXPECT_NEAR(at(1), 43831.0 + 1001.0 / 86400000.0, 1e-9); // 2020-01-01 00:00:01.001 (UTC is the test zone)
    EXPECT_EQ(snap.toHex(), SnapshotBytes(expected).toHex());
    // Only the folder without a cover is reported, and the prompt was offered.
    EXPECT_FALSE(ErrorLog().contains("folder:  " + Root() + "A/Disc/\r\n"));
    EXPECT_TRUE(ErrorLog().contains("Folder.jpg is missing in folder:  " + Root() + "A/Disc/Solo/"));
    EXPECT_EQ(offered, 1);

    // Nothing changed: nothing imported, nothing removed.
    MusicDB.Albums[0].Tracks[0].PlayTime = 12345; // an import would overwrite it
    ASSERT_TRUE(Sync());
    EXPECT_EQ(MusicDB.Albums[0].Tracks[0].PlayTime, 12345);
    EXPECT_EQ(MusicDB.TrackCount, 4);

    // Re-tagged: its folder is imported again in place.
    Write("A/Disc/2.mp3", Fields("Disc", "X", "Two", "2/12"), 20);
    ASSERT_TRUE(Sync());
    // The marked track belongs to 1.mp3, which was not touched. Its play time is overwritten all
    // the same, because the whole folder is imported again.
    EXPECT_NE(MusicDB.Albums[0].Tracks[0].PlayTime, 12345);
    EXPECT_EQ(CountTracks("Two"), 1);
    EXPECT_EQ(MusicDB.TrackCount, 4);

    // Added to a known folder: imported.
    Write("A/Disc/3.mp3", Fields("Disc", "X", "Three", "3"), 5);
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Titles(MusicDB.Albums[0]), QStringList({"One", "Two", "Three", "Ten"}));

    // Deleted: the track and the album it emptied go.
    ASSERT_TRUE(QFile::remove(Root() + "A/Disc/Solo/s.mp3"));
    ASSERT_TRUE(Sync());
    ASSERT_EQ(MusicDB.Albums.size(), 1);
    EXPECT_EQ(CountTracks("Single"), 0);

    // The saved library reads back as the same library.
    const tAlbums synced = MusicDB;
    MusicDB = {};
    LoadMusicDB();
    // Comparing the encoded bytes covers everything the library file stores, without naming the
    // fields one by one.
    EXPECT_EQ(TGX_MusicDB::EncodeMusicDB(MusicDB), TGX_MusicDB::EncodeMusicDB(synced));
}

TEST_F(MusicSync, UnreachableFolderKeepsItsTracksAndDamagedSnapshotRebuilds)
{
    QTemporaryDir other;
    const QString second = other.path() + "/";
    Settings.MusicFolders << tScannedFolders{second, false};
    Write("A/1.mp3", Fields("Disc", "X", "One", "1"), 1);
    {
        const QString file = second + "Z/z.mp3";
        QDir().mkpath(second + "Z");
        // Written by hand because Write places files under Root() only.
        AudioFixtures::WriteAudio(file, AudioFixtures::Format::Mp3, 300);
        ASSERT_TRUE(AudioFixtures::WriteTags(file, Fields("Far", "Q", "Away", "1")));
    }
    ASSERT_TRUE(Sync());
    ASSERT_EQ(MusicDB.Albums.size(), 2);
    // This removes the root itself, not just its files, so the folder counts as unreachable. Files
    // missing from a root that still exists would be taken as deleted.
    ASSERT_TRUE(QDir(second).removeRecursively());
    ASSERT_TRUE(Sync());
    EXPECT_EQ(CountTracks("Away"), 1);
    EXPECT_TRUE(ErrorLog().contains(second));
    // Removed from the settings: its tracks go.
    Settings.MusicFolders.removeLast();
    ASSERT_TRUE(Sync());
    EXPECT_EQ(CountTracks("Away"), 0);
    // A damaged snapshot: the library is rebuilt from the folders, nothing doubled.
    program.write("TGX_MusicSync.bin", "garbage");
    ASSERT_TRUE(Sync());
    EXPECT_EQ(CountTracks("One"), 1);
}

// The snapshot follows the library's file: a save that does not put the library in place
// keeps the old snapshot (the next sync imports the same folders again); a save on the
// save thread is waited for, and the snapshot is newer than the file it describes.
TEST_F(MusicSync, SnapshotIsWrittenOnlyOnceTheLibraryFileIsInPlace)
{
    Write("A/1.mp3", Fields("Disc", "X", "One", "1"), 1);
    tMusicSyncHost host;
    host.OfferErrors = [] { return true; };

    // The library's save never writes: neither the library nor the snapshot is there.
    host.SaveLibrary = [] {};
    // The sync still returns true, so its result does not tell whether the library reached the
    // disk.
    ASSERT_TRUE(SyncMusic(host));
    EXPECT_FALSE(QFile::exists(program.file("TGX_MusicDB.bin")));
    EXPECT_FALSE(QFile::exists(program.file("TGX_MusicSync.bin"))) << "a snapshot without its library";

    // The save thread of the program: the sync waits for it, then writes the snapshot.
    host.SaveLibrary = [] { new UpdateMusicDB(); };
    // The test itself does not wait before the two existence checks that follow, so they pass
    // reliably only if SyncMusic did the waiting.
    ASSERT_TRUE(SyncMusic(host));
    ASSERT_TRUE(QFile::exists(program.file("TGX_MusicDB.bin")));
    ASSERT_TRUE(QFile::exists(program.file("TGX_MusicSync.bin")));
    EXPECT_TRUE(WaitForMusicDBSaves(10000));
    const QByteArray snapshot = program.read("TGX_MusicSync.bin");

    // A new track, and a save that fails: the old snapshot stays, so the next sync (whose
    // save works) still imports the new track.
    Write("A/2.mp3", Fields("Disc", "X", "Two", "2"), 2);
    host.SaveLibrary = [] {};
    ASSERT_TRUE(SyncMusic(host));
    EXPECT_EQ(program.read("TGX_MusicSync.bin"), snapshot);
    // The failed save left "Two" in memory. Clearing and loading drops it, and had the snapshot
    // already listed 2.mp3, the next sync would see no change and never import it.
    MusicDB = tAlbums(); // what the next start loads: the file of the last save
    LoadMusicDB();
    EXPECT_EQ(CountTracks("Two"), 0);
    host.SaveLibrary = [] { SaveMusicDB(); };
    ASSERT_TRUE(SyncMusic(host));
    EXPECT_EQ(CountTracks("One"), 1);
    EXPECT_EQ(CountTracks("Two"), 1);
    EXPECT_NE(program.read("TGX_MusicSync.bin"), snapshot);
}

// A bad name, an empty file and an endless folder link must each leave the good tracks imported
// exactly once.
TEST_F(MusicSync, BadFilesAndLinkLoopsEndInTheLogsNotInACrash)
{
    Settings.Debug = true;
    Write("A/x;y.mp3", Fields("Disc", "X", "Semi", "1"), 1);
    Write("A/ok.mp3", Fields("Disc", "X", "Fine", "2"), 2);
    QFile(Root() + "A/empty.mp3").open(QIODevice::WriteOnly);  // zero bytes
    // Followed blindly, the link would give A/loop/loop and so on without end, with the same files
    // found at each level.
    ASSERT_TRUE(QFile::link(Root() + "A", Root() + "A/loop")); // a folder link back to its parent

    ASSERT_TRUE(Sync());
    EXPECT_EQ(CountTracks("Semi"), 1);
    EXPECT_EQ(CountTracks("Fine"), 1) << "the link loop must not import the folder twice";
    EXPECT_TRUE(ErrorLog().contains("Illegal characters found in filename:  " + Root() + "A/ \"x;y.mp3\""));
    EXPECT_TRUE(ErrorLog().contains("Unreadable Tags in file " + Root() + "A/empty.mp3")) << ErrorLog().toStdString();
    // The import's own debug lines go to its own log.
    const QString importLog = QString::fromUtf8(program.read("Logs/DebugLog_MusicImport.txt"));
    EXPECT_TRUE(importLog.contains("      ! Illegal characters found in filename: x;y.mp3")) << importLog.toStdString();
    // The pattern matches the general debug logs but not DebugLog_MusicImport.txt, which is meant
    // to hold these lines.
    for (const QString& log : QDir(program.file("Logs")).entryList({"DebugLog_2*.txt"}, QDir::Files))
        EXPECT_FALSE(program.read("Logs/" + log).contains("Illegal characters")) << log.toStdString();

    // Debug off: no import log is written.
    QFile::remove(program.file("Logs/DebugLog_MusicImport.txt"));
    Settings.Debug = false;
    // The new stamp forces the folder to be imported again, so the bad name is met with debug off.
    // Without a change nothing would be imported, and the missing log would prove nothing.
    Write("A/x;y.mp3", Fields("Disc", "X", "Semi", "1"), 3);
    ASSERT_TRUE(Sync());
    EXPECT_FALSE(QFile::exists(program.file("Logs/DebugLog_MusicImport.txt")));
    EXPECT_EQ(CountTracks("Semi"), 1);
}
