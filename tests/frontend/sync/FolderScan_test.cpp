// Folder scans: records of a fixture tree (disc order, pruning, markers, flags), logs,
// threads, odd trees, and the folder list removal.
#include "frontend/sync/TGX_FolderScan.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakePrompt.h"
#include "platform/Pump.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

using namespace LibraryTestKit;

namespace {

// Every scan test works on its own copy of the fixture tree, reached as M:\Movies and M:\Music
// through the process-wide path map. The scans read Settings and DebugLogging and fill DirArray
// and MusDirArray, all of them globals, so SetUp resets them and a test sets its options only
// after that.
class ScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tmp.path();
        // Tests add, delete and link files freely, which must not reach the shared fixture, hence
        // the copy.
        CopyTree(FixtureDir() + "/tree", root);
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\Movies"), root + "/Movies");
        PathMap::instance().add(QStringLiteral("M:\\Music"), root + "/Music");
        // A freshly constructed value of the same type puts every option back to its default,
        // including the configured folder lists.
        Settings = decltype(Settings)();
        DirArray.clear();
        MusDirArray.clear();
        DebugLogging = false;
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        DebugLogging = false;
        Settings = decltype(Settings)();
    }
    // Scans one folder into slot 0 and returns its text dump for the golden tests. Tests that look
    // at the records themselves ignore the return value and read DirArray[0]. All earlier results
    // are dropped first, so references into an old slot are invalid after a call.
    QString ScanMovies(const QString& dir, bool sorted = true)
    {
        DirArray.clear();
        // The scan writes into an existing slot, so slot 0 has to be there before the call.
        DirArray.resize(1);
        ScanMediaFolder(dir, 0, 0);
        return DumpScan(DirArray[0], sorted);
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
    QString root;
};

// The golden scans over the library folders configured as Windows folders through the
// path map and as the local folders themselves (their records read in the Windows form).
class ScanForms : public ScanTest, public ::testing::WithParamInterface<LibraryForm>
{
protected:
    // Both forms end in their delimiter, as the configured folders in the other tests do.
    QString MoviesRoot() const { return GetParam().native ? root + "/Movies/" : QStringLiteral("M:\\Movies\\"); }
    QString MusicRoot() const { return GetParam().native ? root + "/Music/" : QStringLiteral("M:\\Music\\"); }
    // Rewrites the local roots of a native dump to M:\Movies and M:\Music, so that one golden file
    // serves both forms. A dump of the Windows form already has these paths and is returned
    // unchanged.
    QString AsWindows(const QString& dump) const
    {
        if (!GetParam().native) return dump;
        return AsWindowsPaths(AsWindowsPaths(dump, root + "/Movies", "M:\\Movies"), root + "/Music", "M:\\Music");
    }
};

TEST_P(ScanForms, MovieTreeGoldenWithMyMoviesDocuments)
{
    Settings.ImportMyMoviesXML = true;
    ExpectGolden("scan_movies_mymovies.txt", AsWindows(ScanMovies(MoviesRoot())));
    // A plain scan has to get through the whole movie tree without asking the user anything.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_P(ScanForms, MovieTreeGoldenExportedDocumentsOnlyAndOfflineTitles)
{
    // ImportMyMoviesXML stays at the default SetUp gave it, which is what sets this golden apart
    // from the one before.
    Settings.SyncOfflineTitles = true;
    ExpectGolden("scan_movies_exported.txt", AsWindows(ScanMovies(MoviesRoot())));
}

TEST_P(ScanForms, MusicTreeGolden)
{
    MusDirArray.resize(1);
    // Puts a name without an extension into the album folder, so the golden also covers such a
    // file.
    WriteFile(root + "/Music/Artist/Album/LICENSE", "x");
    ScanMusicFolder(MusicRoot(), 0, 0);
    ExpectGolden("scan_music.txt", AsWindows(DumpMusic(MusDirArray[0])));
}

// Runs each ScanForms test once per form against the same golden file, so a difference between the
// two path forms shows up as a failure.
INSTANTIATE_TEST_SUITE_P(Forms, ScanForms, ::testing::Values(kWindowsForm, kNativeForm), LibraryFormName);

// A folder configured as a local path gives local paths all the way down: sub-folders are
// joined with "/", as a Windows folder's are with "\".
TEST_F(ScanTest, FoldersJoinWithTheDelimiterOfTheConfiguredFolder)
{
    const struct
    {
        QString movies, music;
        QChar delimiter;
    } forms[] = {
        {"M:\\Movies\\", "M:\\Music\\", '\\'},
        {root + "/Movies/", root + "/Music/", '/'},
    };
    for (const auto& f : forms) {
        // Cuts the trailing delimiter off both roots, so that the expected paths can be joined
        // piece by piece: "M:\Movies" + "\" + "Group".
        const QString movies = f.movies.left(f.movies.size() - 1), music = f.music.left(f.music.size() - 1);
        const QChar d = f.delimiter;
        ScanMovies(f.movies + "Group" + d, false);
        const tDirectories& slot = DirArray[0];
        // Group, A and B in pre-order. Only B holds a film, and the two folders above it are kept
        // for its sake. The assertion also guards the indexing below.
        ASSERT_EQ(slot.size(), 3);
        EXPECT_EQ(slot[0].Directory, movies + d + "Group");
        EXPECT_EQ(slot[1].Directory, movies + d + "Group" + d + "A");
        EXPECT_EQ(slot[2].Directory, movies + d + "Group" + d + "A" + d + "B");
        ASSERT_EQ(slot[2].DiscInfo.size(), 1);
        EXPECT_EQ(slot[2].DiscInfo[0].Loc, movies + d + "Group" + d + "A" + d + "B" + d + "Film.avi");
        EXPECT_EQ(slot[2].DiscInfo[0].XML, movies + d + "Group" + d + "A" + d + "B" + d + "Film.mmMovie.xml");

        // ScanMovies resets its own array, but the music array still holds the record of the
        // previous form on the second pass.
        MusDirArray.clear();
        MusDirArray.resize(1);
        ScanMusicFolder(f.music, 0, 0);
        ASSERT_EQ(MusDirArray[0].size(), 1);
        // A music record keeps the delimiter at the end of its folder, unlike the movie records
        // above. The music root and Artist get no record of their own.
        EXPECT_EQ(MusDirArray[0][0].Directory, music + d + "Artist" + d + "Album" + d);
    }
}

// Music files count by their whole extension: a name ending in "." or in a piece of a
// listed extension is neither a playlist nor a track, unless the piece is itself a real audio
// extension (".aif", the short form of ".aiff").
TEST_F(ScanTest, MusicFilesCountByTheirWholeExtension)
{
    const QString dir = root + "/Music/Ext";
    const struct
    {
        const char* name;
        // 'L' expects the file among the playlists, 'F' among the tracks and '-' in neither list.
        char kind;
    } cases[] = {
        {"x.", '-'},
        {"x.m3u", 'L'},
        {"x.M3U8", 'L'},
        {"x.m3", '-'},
        {"x.m", '-'},
        {"x.u8", '-'},
        {"x.mp3", 'F'},
        {"x.MP3", 'F'},
        {"x.mp", '-'},
        {"x.wv", 'F'},
        {"x.w", '-'},
        {"x.m4a", 'F'},
        {"x.m4", '-'},
        {"x.flac", 'F'},
        {"x.fla", '-'},
        {"x.ogg", 'F'},
        {"x.og", '-'},
        {"x.a", '-'},
        {"x.aiff", 'F'},
        {"x.aif", 'F'},
        {"y.AIF", 'F'},
        {"x.ai", '-'},
        {"x.aifc", '-'},
        {"x.aa", '-'},
        {"x.al", '-'},
        {"x.ap", '-'},
        {"x.ape", 'F'},
        {"x.alac", 'F'},
        {"x.mo", '-'},
        {"x.mogg", 'F'},
        {"x.wm", '-'},
        {"x.mp2", '-'},
        {"noext", '-'},
        {"x.mp3.txt", '-'},
        {"x.txt.wma", 'F'},
        {"x.;", '-'},
        {"x.m3u8;", '-'},
    };
    QStringList lists, files;
    for (const auto& c : cases) {
        WriteFile(dir + "/" + c.name, "x");
        if (c.kind == 'L') lists << c.name;
        if (c.kind == 'F') files << c.name;
    }
    // Only the expected names are sorted, so the test also fixes the order of the records:
    // case-sensitive by name, with "x.M3U8" before "x.m3u" and "y.AIF" last.
    lists.sort();
    files.sort();
    MusDirArray.resize(1);
    ScanMusicFolder("M:\\Music\\Ext\\", 0, 0);
    ASSERT_EQ(MusDirArray[0].size(), 1);
    QStringList gotLists, gotFiles;
    for (const tMusicFileRec& r : MusDirArray[0][0].Playlists) gotLists << r.FileName;
    for (const tMusicFileRec& r : MusDirArray[0][0].Files) gotFiles << r.FileName;
    EXPECT_EQ(gotLists, lists);
    EXPECT_EQ(gotFiles, files);
}

TEST_F(ScanTest, SlotIsDepthFirstPreOrderWithTheRootFirst)
{
    Settings.ImportMyMoviesXML = true;
    ScanMovies("M:\\Movies\\");
    const tDirectories& slot = DirArray[0];
    ASSERT_FALSE(slot.isEmpty());
    EXPECT_EQ(slot[0].Directory, "M:\\Movies");
    EXPECT_TRUE(slot[0].GroupDir);
    // Every kept folder's parent comes before it.
    for (int i = 1; i < slot.size(); ++i) {
        // Cutting at the last "\" gives the parent: "M:\Movies\Group\A" becomes "M:\Movies\Group".
        // The loop starts at 1 because the parent of the root is outside the scan.
        const QString parent = slot[i].Directory.left(slot[i].Directory.lastIndexOf('\\'));
        bool seen = false;
        for (int k = 0; k < i; ++k) seen = seen || slot[k].Directory == parent;
        EXPECT_TRUE(seen) << slot[i].Directory.toStdString();
    }
}

TEST_F(ScanTest, FlagFileDatesAreTheFilesLastWriteTimes)
{
    // Whole seconds, so the expected value does not depend on how finely the file system stores
    // times.
    const QDateTime when(QDate(2021, 6, 7), QTime(8, 9, 10));
    QFile f(root + "/Movies/Show/Show.S01E01.TGX_Watched.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Qt sets a file time only through an open file, so this comes before the close.
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    ScanMovies("M:\\Movies\\Show\\");
    const tDirectoryRec& rec = DirArray[0][0];
    // Without this flag the test would pass when the scan finds no MKV episode at all, as the
    // checks in the loop would never run.
    bool found = false;
    for (const tDirDiscInfo& d : rec.DiscInfo)
        if (d.Container == ctEpisode && d.EpiContainer == ctMKV) {
            found = true;
            EXPECT_TRUE(d.EpWatched);
            EXPECT_DOUBLE_EQ(d.EpWatchedFileDate, QDateTimeToDelphi(when));
            // The document belongs to the episode by its stem: Show.S01E01.mkv goes with
            // Show.S01E01.mmEpisode.xml.
            EXPECT_EQ(d.XML, "M:\\Movies\\Show\\Show.S01E01.mmEpisode.xml");
        }
    EXPECT_TRUE(found);
}

TEST_F(ScanTest, DiscAndLeftOutFoldersAreKnownWhateverTheirCase)
{
    const QString t = root + "/Movies/Cases";
    // The disc folders differ from VIDEO_TS and BDMV only in case. Each must make its parent
    // folder one disc, rather than being recorded as a folder with loose files.
    WriteFile(t + "/Dvd/video_ts/VTS_01_1.VOB", "x");
    WriteFile(t + "/Br/bDmV/index.bdmv", "x");
    WriteFile(t + "/Skip/Audio_Ts/a.mkv", "x");
    WriteFile(t + "/Skip/JACKET_p/b.mkv", "x");
    WriteFile(t + QStringLiteral("/Skip/certi\uFB01cate/c.mkv"), "x"); // a ligature for "fi"
    // One letter more than a disc folder name makes an ordinary folder, so the match has to cover
    // the whole name.
    WriteFile(t + "/Skip/Video_TSx/d.mkv", "x");
    WriteFile(t + QStringLiteral("/Skip/V\u00CDDEO_TS/e.mkv"), "x");
    ScanMovies("M:\\Movies\\Cases\\", false);
    // Groups the containers by folder. A folder without discs has no entry, and value() then gives
    // an empty list, which fails the comparisons that expect a container.
    QMap<QString, QList<tContainers>> found;
    for (const tDirectoryRec& r : DirArray[0])
        for (const tDirDiscInfo& d : r.DiscInfo) found[r.Directory].append(d.Container);
    EXPECT_EQ(found.value("M:\\Movies\\Cases\\Dvd"), QList<tContainers>{ctDVDFolder});
    EXPECT_EQ(found.value("M:\\Movies\\Cases\\Br"), QList<tContainers>{ctBRFolder});
    EXPECT_FALSE(found.contains("M:\\Movies\\Cases\\Skip\\Audio_Ts"));
    EXPECT_FALSE(found.contains("M:\\Movies\\Cases\\Skip\\JACKET_p"));
    // A name of other characters is left out when its upper case is a left-out name.
    const QString ligature = QStringLiteral("certi\uFB01cate");
    // The expectation is worked out with the same toUpper, so it holds whether or not Qt expands
    // the ligature to "FI".
    EXPECT_EQ(found.contains("M:\\Movies\\Cases\\Skip\\" + ligature), ligature.toUpper() != QLatin1String("CERTIFICATE"));
    EXPECT_EQ(found.value("M:\\Movies\\Cases\\Skip\\Video_TSx"), QList<tContainers>{ctMKV});
    EXPECT_EQ(found.value(QStringLiteral("M:\\Movies\\Cases\\Skip\\V\u00CDDEO_TS")), QList<tContainers>{ctMKV});
}

TEST_F(ScanTest, DebugLogLinesOfOneFolder)
{
    DebugLogging = true;
    Settings.ImportMyMoviesXML = true;
    QDir(program.path()).mkpath("Logs");
    QFile::remove(root + "/Movies/Alien/folder.jpg");
    // With the cover and the disc folder gone nothing playable is left, and the log is short
    // enough to compare as a whole.
    QDir(root + "/Movies/Alien/VIDEO_TS").removeRecursively();
    ScanMovies("M:\\Movies\\Alien\\");
    const QString log = QString::fromUtf8(ReadFile(DirScanLogFile(0)));
    EXPECT_EQ(log.toStdString(),
        "Scanning Directory:  M:\\Movies\\Alien\\\r\n"
        "  Found Folders XML: M:\\Movies\\Alien\\mmTitle.xml\r\n"
        "    Found: M:\\Movies\\Alien\\TGX_Watched.txt\r\n"
        "        * No playable media found - tracking XML as a possible Box Set Parent\r\n");
}

TEST_F(ScanTest, NestedFolderLogsKeepAndRemove)
{
    DebugLogging = true;
    QDir(program.path()).mkpath("Logs");
    // Adds a folder without media beside B, so that one scan shows both outcomes: Empty is
    // removed, while A and B are kept.
    QDir(root + "/Movies/Group/A").mkpath("Empty");
    ScanMovies("M:\\Movies\\Group\\");
    const QString log = QString::fromUtf8(ReadFile(DirScanLogFile(0)));
    // Log lines are indented by two spaces per level below the scanned folder: Empty is two levels
    // down and gets four, and the lines about its contents get six.
    EXPECT_TRUE(log.contains("    Scanning Directory:  M:\\Movies\\Group\\A\\Empty\r\n"));
    EXPECT_TRUE(log.contains("  * Removing Directory Results - No Playable Media Found\r\n"));
    EXPECT_TRUE(log.contains("      Found Media File:  M:\\Movies\\Group\\A\\B\\Film.avi\r\n"));
    EXPECT_TRUE(log.contains("      * Found Movie XML: M:\\Movies\\Group\\A\\B\\Film.mmMovie.xml\r\n"));
    // A folder is completed only after its sub-folders, so the log ends with A, one level down.
    // The scanned folder itself writes no completion line after it.
    EXPECT_TRUE(log.endsWith("  Scanning Completed:  M:\\Movies\\Group\\A\r\n  * Keeping Directory Results - Playable Media Found\r\n"));
    ASSERT_EQ(DirArray[0].size(), 3);
    EXPECT_EQ(DirArray[0][1].Directory, "M:\\Movies\\Group\\A");
    EXPECT_TRUE(DirArray[0][1].GroupDir);
    // A has no disc of its own and is kept as a group folder because of the film in B.
    EXPECT_TRUE(DirArray[0][1].DiscInfo.isEmpty());
    EXPECT_FALSE(DirArray[0][2].GroupDir);
}

// The scanned folder keeps its record even when nothing is found, while a sub-folder without media
// loses its record. Callers can thus rely on slot entry 0 after a direct scan.
TEST_F(ScanTest, MissingRootKeepsOnlyItsEmptyRecord)
{
    ScanMovies("M:\\Movies\\Nowhere\\");
    ASSERT_EQ(DirArray[0].size(), 1);
    EXPECT_EQ(DirArray[0][0].Directory, "M:\\Movies\\Nowhere");
    EXPECT_TRUE(DirArray[0][0].DiscInfo.isEmpty());
}

TEST_F(ScanTest, LinksToFoldersAreNotFollowedLinksToFilesCount)
{
    const QString t = root + "/Movies/Links";
    QDir().mkpath(t);
    ASSERT_EQ(symlink((root + "/Movies/Heat").toUtf8().constData(), (t + "/HeatLink").toUtf8().constData()), 0);
    ASSERT_EQ(symlink((root + "/Movies/Heat/Heat.mkv").toUtf8().constData(), (t + "/Linked.mkv").toUtf8().constData()), 0);
    // The target does not exist, so this link leads to no file.
    ASSERT_EQ(symlink((root + "/Movies/none.mkv").toUtf8().constData(), (t + "/Gone.mkv").toUtf8().constData()), 0);
    // Points back to the folder that contains it. A scan that followed folder links would descend
    // here again and again.
    ASSERT_EQ(symlink(t.toUtf8().constData(), (t + "/Loop").toUtf8().constData()), 0);
    ExpectGolden("scan_links.txt", ScanMovies("M:\\Movies\\Links\\"));
}

TEST_F(ScanTest, OddNamesDeepTreesAndEmptyExtensions)
{
    const QString t = root + "/Movies/Odd";
    WriteFile(t + "/Ünïcödé #1 [x]/Film (1).mkv", "x");
    // On the local side "\" is an ordinary character in a name, but in a library path it would
    // read as a folder boundary.
    WriteFile(t + "/back\\slash/film.mkv", "x"); // cannot be written as a library path
    WriteFile(t + "/noext/README", "x");
    WriteFile(t + "/noext/trailing.", "x");
    QString deep = t + "/deep";
    // Builds a chain of 120 nested folders with the only film at the bottom, so each level is kept
    // just for what lies below it.
    for (int i = 0; i < 120; ++i) deep += "/d";
    WriteFile(deep + "/bottom.m2ts", "x");
    ScanMovies("M:\\Movies\\Odd\\", false);
    const tDirectories& slot = DirArray[0];
    // The folder with "\" in its name and the one holding only README and "trailing." add no
    // record.
    ASSERT_EQ(slot.size(), 1 + 1 + 1 + 120); // root, Ünïcödé, deep and its 120 levels
    EXPECT_EQ(slot[slot.size() - 1].DiscInfo.size(), 1);
    EXPECT_EQ(slot[slot.size() - 1].DiscInfo[0].Container, ctM2TS);
    // Looks the folder up by name, so the check does not depend on where it stands among the other
    // folders.
    bool unicode = false;
    for (const tDirectoryRec& r : slot)
        if (r.Directory.endsWith(QStringLiteral("Ünïcödé #1 [x]"))) {
            unicode = true;
            ASSERT_EQ(r.DiscInfo.size(), 1);
            EXPECT_EQ(r.DiscInfo[0].Loc, "M:\\Movies\\Odd\\Ünïcödé #1 [x]\\Film (1).mkv");
        }
    EXPECT_TRUE(unicode);
}

TEST_F(ScanTest, ThreadsScanEveryFolderAndReportDone)
{
    Settings.PerfMon = true;
    Settings.ImportMyMoviesXML = true;
    Settings.Folders = {{QStringLiteral("M:\\Movies\\Heat\\"), false}, {QStringLiteral("M:\\Movies\\Group\\"), false}};
    Settings.MusicFolders = {{QStringLiteral("M:\\Music\\"), false}};
    // Each scan writes into the slot of its own index, so all slots must exist before the first
    // one starts. Resizing later could move them under a running scan.
    DirArray.resize(2);
    MusDirArray.resize(1);
    PerformanceLog.clear();
    // The test keeps no pointer to the controllers and learns that a scan is over only from the
    // Done flag of its folder.
    new MapFilesController(0);
    new MapFilesController(1);
    new MapMusicController(0);
    auto done = [] {
        // The scans set Done on other threads, so the flags are read under the settings lock.
        QMutexLocker l(&CriticalSection_Settings);
        return Settings.Folders[0].Done && Settings.Folders[1].Done && Settings.MusicFolders[0].Done;
    };
    // The results may be read only after this wait, since until then a scan may still be writing
    // its slot.
    ASSERT_TRUE(WaitUntil(done, 10, 20000));
    EXPECT_EQ(DirArray[0].size(), 1);
    EXPECT_EQ(DirArray[1].size(), 3);
    EXPECT_EQ(MusDirArray[0].size(), 1);
    QMutexLocker l(&CriticalSection_Settings);
    // Two entries for three scans: only the movie folders are timed, the music folder adds none.
    ASSERT_EQ(PerformanceLog.size(), 2);
    // The scans may finish in either order, so one pattern covers both lines. The counts are those
    // of the slots: 0001 for the single Heat record and 0003 for Group with A and B.
    const QRegularExpression line(QStringLiteral("^ \\* Scanned 000[13] Directories in \\d+\\.\\d{4} seconds for path \"M:\\\\Movies\\\\(Heat|Group)\\\\\"$"));
    for (const QString& s : PerformanceLog) EXPECT_TRUE(line.match(s).hasMatch()) << s.toStdString();
}

TEST_F(ScanTest, UnreachableFolderWithKeepOfflineTitlesIsNotScanned)
{
    // With this option an unreachable folder is still reported as done, but its slot stays empty.
    // That differs from a direct scan of a missing folder, which leaves one empty record.
    Settings.KeepOfflineTitles = true;
    Settings.Folders = {{QStringLiteral("M:\\Movies\\Gone\\"), false}, {QStringLiteral("M:\\Movies\\Heat\\"), false}};
    DirArray.resize(2);
    new MapFilesController(0);
    new MapFilesController(1);
    auto done = [] {
        QMutexLocker l(&CriticalSection_Settings);
        return Settings.Folders[0].Done && Settings.Folders[1].Done;
    };
    ASSERT_TRUE(WaitUntil(done, 10, 20000));
    EXPECT_TRUE(DirArray[0].isEmpty());
    EXPECT_EQ(DirArray[1].size(), 1);
    EXPECT_FALSE(ScanFolderReachable(QStringLiteral("M:\\Movies\\Gone\\"), 1000));
    EXPECT_TRUE(ScanFolderReachable(QStringLiteral("M:\\Movies\\"), 1000));
    // An empty path is an error rather than an unreachable folder, so it throws instead of
    // returning false.
    EXPECT_THROW(ScanFolderReachable(QString(), 1000), Exception);
}

struct RemoveCase
{
    // The state before the removal. Page 1 works on the movie folders through folderIndex, page 2
    // on the music folders through folderXIndex. The rows below fill the fields by position, so
    // their order must not change.
    int menuCat, movies, music, folderIndex, folderXIndex;
    // The state expected afterwards, including the list and the index of the page that was not
    // touched.
    int moviesAfter, musicAfter, folderIndexAfter, folderXIndexAfter, menuRowAfter, menuColAfter;
};

class RemoveFolderTest : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(RemoveFolderTest, RemovesTheSelectedEntry)
{
    const RemoveCase c = GetParam();
    Settings = decltype(Settings)();
    // Numbered names let the test tell which entry is gone, and not just that one is.
    for (int i = 0; i < c.movies; ++i) Settings.Folders.append({QStringLiteral("M%1\\").arg(i), false});
    for (int i = 0; i < c.music; ++i) Settings.MusicFolders.append({QStringLiteral("U%1\\").arg(i), false});
    MenuCat = c.menuCat;
    FolderIndex = c.folderIndex;
    FolderXIndex = c.folderXIndex;
    // Row 5 and column 2 are the starting position, so 5, 2 at the end of a case means that the
    // cursor has not moved, and 1, 0 that it was reset.
    MenuRow = 5;
    MenuCol = 2;
    RemoveFolder();
    EXPECT_EQ(Settings.Folders.size(), c.moviesAfter);
    EXPECT_EQ(Settings.MusicFolders.size(), c.musicAfter);
    EXPECT_EQ(FolderIndex, c.folderIndexAfter);
    EXPECT_EQ(FolderXIndex, c.folderXIndexAfter);
    EXPECT_EQ(MenuRow, c.menuRowAfter);
    EXPECT_EQ(MenuCol, c.menuColAfter);
    // Removing index 1 of M0, M1 and M2 has to leave M0 and M2. The sizes alone would not show a
    // wrong entry being removed.
    if (c.menuCat == 1 && c.movies == 3 && c.folderIndex == 1) {
        EXPECT_EQ(Settings.Folders[0].Folder, "M0\\");
        EXPECT_EQ(Settings.Folders[1].Folder, "M2\\");
    }
    // This fixture has no TearDown, so the test empties the global settings itself.
    Settings = decltype(Settings)();
}

// In the first case the index stays at 1, which then points to the entry that moved up. The cursor
// goes to row 1, column 0 in just the cases where folderXIndex ends at -1, even on page 3 where
// nothing is removed. A folderIndex of -1 leaves the cursor alone.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveFolderTest,
    ::testing::Values(RemoveCase{1, 3, 2, 1, 0, 2, 2, 1, 0, 5, 2}, // middle of three
        RemoveCase{1, 3, 2, 2, 0, 2, 2, 1, 0, 5, 2},               // last: index steps back
        RemoveCase{1, 1, 0, 0, 0, 0, 0, -1, 0, 5, 2},              // only one: index -1
        RemoveCase{2, 2, 1, 0, 0, 2, 0, 0, -1, 1, 0},              // last music folder: cursor to row 1
        RemoveCase{2, 2, 3, 0, 1, 2, 2, 0, 1, 5, 2},               // music middle
        RemoveCase{3, 2, 2, 0, 0, 2, 2, 0, 0, 5, 2},               // other page: nothing
        RemoveCase{3, 2, 2, 0, -1, 2, 2, 0, -1, 1, 0}));           // other page, cursor moved

} // namespace

// Thousands of configured folders do not start thousands of threads: the scans share a pool
// no larger than the machine, and every folder is still scanned into its own slot.
TEST_F(ScanTest, ManyFoldersScanOnAPoolTheSizeOfTheMachine)
{
    // Linux lists one directory per running thread of the process here, so the number of entries
    // is the number of threads.
    auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    constexpr int kFolders = 64;
    Settings.Debug = true; // the scans write their logs, and last a while
    DebugLogging = true;
    // The same folder 64 times: the work is equal everywhere, and each slot must end up with the
    // same three records.
    for (int i = 0; i < kFolders; ++i) Settings.Folders.append({QStringLiteral("M:\\Movies\\Group\\"), false});
    DirArray.resize(kFolders);
    const int pool = FolderScanPool().maxThreadCount();
    // The pool may have two threads even on a machine that reports one.
    EXPECT_LE(pool, std::max(2, QThread::idealThreadCount()));
    // Threads that exist before the first scan are not the scans' doing and are taken off the
    // later counts.
    const qsizetype before = threads();
    qsizetype most = 0;
    for (int i = 0; i < kFolders; ++i) {
        new MapFilesController(i);
        // Sampled after each start, while scans are under way. A count taken at the end could miss
        // threads that have already gone.
        most = std::max(most, threads() - before);
    }
    auto done = [] {
        QMutexLocker l(&CriticalSection_Settings);
        for (const tScannedFolders& f : Settings.Folders)
            if (!f.Done) return false;
        return true;
    };
    // All scans have to be over before the slots are read, and before TearDown resets the settings
    // they use.
    ASSERT_TRUE(WaitUntil(done, 10, 60000));
    EXPECT_LE(most, pool);
    for (int i = 0; i < kFolders; ++i) EXPECT_EQ(DirArray[i].size(), 3) << i;
}

namespace {

// The folders a walk of local visits (pre-order, in listing order) and the records it keeps.
bool WideTreeWalkOrder(const QString& local, const QString& win, QStringList& visited, QStringList& kept)
{
    // Noted before the marker check: a folder with tgx.dna is still visited, and so logged, but it
    // gets no record and nothing below it is walked.
    visited << win;
    if (QFileInfo::exists(local + "/tgx.dna")) return false;
    // Remembers where this folder's record goes, so that it can be taken back once the branch
    // turns out to have no media.
    const qsizetype at = kept.size();
    kept << win;
    bool keep = QFileInfo::exists(local + "/film.mkv");
    QDirIterator it(local, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // The recursive call stands left of the ||. The other way round, the first film found
        // would stop the walk from entering the remaining sub-folders.
        keep = WideTreeWalkOrder(it.filePath(), win + "\\" + it.fileName(), visited, kept) || keep;
    }
    // Sub-folders without media have already dropped their records, so this removes the folder's
    // own one.
    if (!keep) kept.resize(at);
    return keep;
}

// A helper of its own returning void, as ASSERT_TRUE needs. A failure here leaves only the helper
// and not the calling test.
void WideTreeTouch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST_F(ScanTest, WideTreeListedAheadKeepsTheWalkOrder)
{
    // Wide enough that folders are listed ahead on threads; a deep chain, a folder that is
    // not added (with media below it) and branches without media.
    const QString wide = root + "/Movies/Wide";
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 4; ++k) {
            const QString dir = wide + QStringLiteral("/F%1/S%2").arg(i).arg(k);
            ASSERT_TRUE(QDir().mkpath(dir));
            // Spreads the films unevenly: F0 has them in S0 and S3, F1 only in S2. Four sums in a
            // row always include a multiple of 3, so each branch has at least one.
            if ((i + k) % 3 == 0) WideTreeTouch(dir + "/film.mkv");
        }
    WideTreeTouch(wide + "/F5/tgx.dna");
    // F7/S1 has no film of its own, as 7 + 1 is not a multiple of 3. It is kept only for the film
    // eight levels further down.
    QString deep = wide + "/F7/S1";
    for (int d = 1; d <= 8; ++d) deep += QStringLiteral("/D%1").arg(d);
    ASSERT_TRUE(QDir().mkpath(deep));
    WideTreeTouch(deep + "/film.mkv");

    QStringList visited, kept;
    WideTreeWalkOrder(wide, "M:\\Movies\\Wide", visited, kept);
    // The scan keeps its root in any case, while the walk may drop it. Putting it in front and
    // removing duplicates gives exactly one root entry either way.
    kept.prepend("M:\\Movies\\Wide");
    kept.removeDuplicates();

    DebugLogging = true;
    QDir(program.path()).mkpath("Logs");
    // Threads may finish in a different order each time, so the same tree is scanned three times.
    for (int run = 0; run < 3; ++run) {
        // Leaves only this run's lines in the log that is read below.
        QFile::remove(DirScanLogFile(0));
        ScanMovies("M:\\Movies\\Wide\\", false);
        QStringList records;
        for (const tDirectoryRec& r : DirArray[0]) records << r.Directory;
        EXPECT_EQ(records, kept) << run;

        QStringList logged;
        const QStringList lines = QString::fromUtf8(ReadFile(DirScanLogFile(0))).split("\r\n");
        for (const QString& line : lines)
            if (line.contains("Scanning Directory:  ")) {
                // Skips the colon and the two spaces after it, so the path starts at the drive
                // letter.
                QString path = line.mid(line.indexOf(":  ") + 3);
                if (path.endsWith('\\')) path.chop(1);
                logged << path;
            }
        // The log also names folders whose records were removed later, so this checks the order of
        // the visits, which the records alone cannot show.
        EXPECT_EQ(logged, visited) << run;
    }
}

namespace {

// The visits and kept records of a walk over a local tree as the scan makes it: pre-order in
// listing order, hidden, "$" and disc-structure folders not visited, a VIDEO_TS folder or a
// film.mkv making a playable folder; each kept record with the locations of its discs.
struct tShapeWalk
{
    QStringList visited, kept;
};

bool ShapeWalk(const QString& local, const QString& win, tShapeWalk& w)
{
    w.visited << win;
    if (QFileInfo::exists(local + "/tgx.dna")) return false;
    const qsizetype at = w.kept.size();
    QString discs;
    // A disc folder counts as a disc located at its parent, so its location is this folder itself.
    // It stands before the film, the order the sorted locations of the scan have too.
    if (QFileInfo(local + "/VIDEO_TS").isDir()) discs += " " + win;
    if (QFileInfo::exists(local + "/film.mkv")) discs += " " + win + "\\film.mkv";
    // A record reads as the folder, a colon and then each location after a space. A folder kept
    // only for its sub-folders ends at the colon.
    w.kept << win + ":" + discs;
    bool keep = !discs.isEmpty();
    // Hidden folders are listed here on purpose, so that the name check below is what leaves them
    // out.
    QDirIterator it(local, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.startsWith('.') || name.startsWith('$') || name == "VIDEO_TS" || name == "AUDIO_TS") continue;
        keep = ShapeWalk(it.filePath(), win + "\\" + name, w) || keep;
    }
    if (!keep) w.kept.resize(at);
    return keep;
}

struct tTreeShape
{
    const char* name;
    int branches; // folders below the root
    int depth;    // a chain of folders below each branch
    int fanOut;   // sub-folders of every chain's last folder
};

} // namespace

TEST_F(ScanTest, TreesListedAheadInManyShapesKeepTheWalkOrder)
{
    // Threads list a folder's first sub-folder next and queue the others; the walk takes the
    // listings in its own order whoever made them. Chains, fans, folders that are not visited
    // (with playable media inside) and folders not added (with media below them).
    const tTreeShape shapes[] = {
        {"long chains", 12, 30, 0},
        {"wide fans", 60, 1, 12},
        {"chains ending in fans", 20, 6, 8},
        {"one branch", 1, 60, 40},
    };
    DebugLogging = true;
    QDir(program.path()).mkpath("Logs");
    for (const tTreeShape& shape : shapes) {
        const QString top = root + "/Movies/" + shape.name;
        for (int b = 0; b < shape.branches; ++b) {
            QString dir = top + QStringLiteral("/B%1").arg(b);
            for (int d = 1; d <= shape.depth; ++d) {
                dir += QStringLiteral("/D%1").arg(d);
                ASSERT_TRUE(QDir().mkpath(dir));
                // The differing divisors scatter the marks over the chains. In "wide fans", with a
                // depth of 1, B6/D1 gets a film (7), B10/D1 a disc folder (11) and B12/D1 the
                // folders that are not visited (13).
                if ((b + d) % 7 == 0) WideTreeTouch(dir + "/film.mkv");
                if ((b + d) % 11 == 0) {
                    ASSERT_TRUE(QDir().mkpath(dir + "/VIDEO_TS"));
                }
                if ((b + d) % 13 == 0) {
                    ASSERT_TRUE(QDir().mkpath(dir + "/.hidden"));
                    // A film in a folder that is not visited must neither appear in a record nor
                    // keep its parent.
                    WideTreeTouch(dir + "/.hidden/film.mkv");
                    ASSERT_TRUE(QDir().mkpath(dir + "/$RECYCLE.BIN"));
                    WideTreeTouch(dir + "/$RECYCLE.BIN/film.mkv");
                    ASSERT_TRUE(QDir().mkpath(dir + "/AUDIO_TS"));
                }
            }
            // By now dir is the last folder of the chain, so the fan hangs from its end.
            for (int f = 0; f < shape.fanOut; ++f) {
                const QString leaf = dir + QStringLiteral("/F%1").arg(f);
                ASSERT_TRUE(QDir().mkpath(leaf + "/Extras"));
                if ((b + f) % 3 == 0) WideTreeTouch(leaf + "/film.mkv");
                // With b + f = 5 the leaf has no film but its Extras folder has one, so the leaf
                // is kept only for its sub-folder.
                if ((b + f) % 5 == 0) WideTreeTouch(leaf + "/Extras/film.mkv");
            }
            // Marks B1, B5, B9 and so on. Films and discs already made below them must not turn up
            // in the result. The shape with one branch has only B0 and gets no marker.
            if (b % 4 == 1) WideTreeTouch(top + QStringLiteral("/B%1/tgx.dna").arg(b));
        }
        const QString win = QStringLiteral("M:\\Movies\\") + shape.name;
        tShapeWalk want;
        ShapeWalk(top, win, want);
        // The colon tells the root's record from those of its sub-folders, which go on with "\"
        // after the same text. If the walk dropped the root, it is put back without discs, as the
        // scan keeps it.
        if (want.kept.isEmpty() || !want.kept.first().startsWith(win + ":")) want.kept.prepend(win + ":");

        for (int run = 0; run < 3; ++run) {
            QFile::remove(DirScanLogFile(0));
            ScanMovies(win + "\\", false);
            QStringList records;
            for (const tDirectoryRec& r : DirArray[0]) {
                QStringList locs;
                for (const tDirDiscInfo& d : r.DiscInfo) locs << " " + d.Loc;
                // Makes the comparison independent of the order of discs within a folder, while
                // the order of the folders still counts.
                locs.sort();
                records << r.Directory + ":" + locs.join(QString());
            }
            EXPECT_EQ(records, want.kept) << shape.name << " run " << run;

            QStringList logged;
            for (const QString& line : QString::fromUtf8(ReadFile(DirScanLogFile(0))).split("\r\n"))
                if (line.contains("Scanning Directory:  ")) {
                    QString path = line.mid(line.indexOf(":  ") + 3);
                    if (path.endsWith('\\')) path.chop(1);
                    logged << path;
                }
            EXPECT_EQ(logged, want.visited) << shape.name << " run " << run;
        }
    }
}

TEST_F(ScanTest, EntryNamesAreKeptOrLeftOutByTheirBytes)
{
    // Files made from raw bytes: names that cannot be written as a library path (a "\" in
    // them, bytes that are no valid text in the file-name encoding) are left out, every
    // other name is kept as the text it encodes, plain ASCII or not.
    struct Case
    {
        QByteArray bytes;
        const char16_t* kept; // nullptr: left out
    };
    // The literal for the name with Ü is split after its second byte, because "b" and "e" would
    // otherwise be read as further hex digits of the escape.
    const Case cases[] = {
        {"plain.mkv", u"plain.mkv"},
        {"Mixed Case (2001).MKV", u"Mixed Case (2001).MKV"},
        {"tab\there.mkv", u"tab\there.mkv"},
        {"back\\slash.mkv", nullptr},
        {"\xc3\x9c"
         "ber.mkv",
            u"\u00dcber.mkv"},
        {"caf\xc3\xa9\\x.mkv", nullptr},
        {"bad\xff.mkv", nullptr},
        {"half\xc3.mkv", nullptr},
    };
    const QString dir = root + "/Movies/Names";
    ASSERT_TRUE(QDir().mkpath(dir));
    // A name that is no valid text cannot be removed through Qt's file names: the test
    // removes its files by their bytes.
    QList<QByteArray> made;
    // Runs on every way out, including a failed assertion, and before the temporary folder is
    // removed. It has to stand after the list it reads, so that the list still exists then.
    const auto removeMade = qScopeGuard([&] {
        for (const QByteArray& path : made)
            ::unlink(path.constData());
    });
    QStringList want;
    for (const Case& c : cases) {
        const QByteArray path = QFile::encodeName(dir) + '/' + c.bytes;
        // The POSIX call takes the bytes as they are, whereas a Qt file name would first have to
        // be text, which some of these are not.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        // Noted before the assertion, so that each file that was made is also removed.
        if (fd >= 0)
            made.append(path);
        ASSERT_GE(fd, 0) << c.bytes.constData();
        ::close(fd);
        if (c.kept) want << QStringLiteral("M:\\Movies\\Names\\") + QString::fromUtf16(c.kept);
    }
    ScanMovies("M:\\Movies\\Names\\");
    // The names left out add no record of their own: all films sit in the one folder.
    ASSERT_EQ(DirArray[0].size(), 1);
    QStringList got;
    for (const tDirDiscInfo& d : DirArray[0][0].DiscInfo) got << d.Loc;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
}
