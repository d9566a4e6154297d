// The title parser in folder-disc mode over a scanned fixture tree: discs found or added
// from the folder entries, artwork names, episode-list discs, marker files created inside
// the library, and flag files applied and deleted.
#include "library/TGX_FolderScan.h"
#include "platform/PathMap.h"
#include "tests/support/FakePrompt.h"
#include "tests/library/ParserGlobals.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/TempDir.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace LibraryTestKit;
using namespace ParserGlobals;

namespace {

// Runs the folder import over a copy of the fixture tree and checks the titles, disc entries, flag
// files and marker files it leaves. SetUp maps or rewrites the paths, scans the copy and puts the
// entries into the shared Directories; ImportTitle then finds or appends a title in MovieDB and
// hands it to the parser, which works on the same globals. The scan must come first, since the
// parser is given indexes into its entries. Derived classes vary the form of the library path or
// replace the scanned entries with one made by hand.
class FolderTitles : public ::testing::Test
{
protected:
    // The library folder as the Windows folder "M:\Movies\" through the path map, or (in
    // the forms below) as the local folder with documents naming local locations.
    virtual bool Native() const { return false; }

    // The path map has to be ready before the scan: in the Windows form the scan is given
    // M:\Movies\, which leads to the temporary folder through the map alone.
    void SetUp() override
    {
        root = tmp.path();
        native = Native();
        CopyTree(FixtureDir() + "/tree", root);
        // The map is one instance for the whole process, so entries left by another test would
        // still apply here.
        PathMap::instance().clear();
        if (native)
            LocalDocumentLocations(root + "/Movies", QStringLiteral("M:\\Movies"), root + "/Movies");
        else
            PathMap::instance().add(QStringLiteral("M:\\Movies"), root + "/Movies");
        Options = tScanOptions();
        Options.ImportMyMoviesXML = true;
        MovieDB = tMovieDB();
        TVParents.clear();
        LastMountedFile.clear();
        // Context() copies this switch over the field of the same name in Options, so setting it
        // in Options would have no effect on the parser.
        CreateEpiFiles = true;
        QList<tDirectories> dirArray(1);
        QList<tMusicDirectories> musDirArray;
        QRecursiveMutex lock;
        tScanContext scan{dirArray, musDirArray, lock, Options};
        ScanMediaFolder(scan, native ? root + "/Movies/" : QStringLiteral("M:\\Movies\\"), 0, 0);
        // The parser wrappers work on the shared Directories, not on the local array the scan
        // filled.
        Directories = dirArray[0];
    }
    void TearDown() override
    {
        // The map and the globals outlive the fixture, so what a test leaves in them would reach
        // the next one.
        PathMap::instance().clear();
        Options = tScanOptions();
        MovieDB = tMovieDB();
        TVParents.clear();
        Directories.clear();
        CreateEpiFiles = false;
    }

    // What the import does for a title document of disc entry D of folder f.
    void ImportTitle(int f, int D, QStringList& errors, QStringList& rentals)
    {
        const tDirDiscInfo& disc = Directories[f].DiscInfo[D];
        // A disc entry's own document goes before the folder's; with neither there is nothing to
        // import.
        const QString file = disc.XML.isEmpty() ? Directories[f].mmXMLFile : disc.XML;
        if (file.isEmpty()) return;
        QDomDocument doc;
        const QDomElement rootEl = LoadRoot(ReadFile(MapPath(file)), doc);
        // A document with another root element is passed over without an error, and no title is
        // added.
        if (rootEl.tagName() != QLatin1String("Title")) return;
        const QString id = rootEl.firstChildElement("ID").text();
        // Entries whose documents share an ID go into one title; -1 means none has it yet. The
        // loop has no break, so among equal IDs the last match is taken.
        int T = -1;
        for (int k = 0; k < MovieDB.Title.size(); ++k)
            if (MovieDB.Title[k].ID == id) T = k;
        if (T < 0) {
            tTitle t;
            t.ID = id;
            t.Directory = Directories[f].Directory;
            MovieDB.Title.append(t);
            T = int(MovieDB.Title.size()) - 1;
        }
        const QDomElement local = rootEl.firstChildElement("LocalTitle");
        // An absent LocalTitle gives the folder name, Heat for M:\Movies\Heat, while a present but
        // empty one gives an empty title.
        MovieDB.Title[T].Title = local.isNull() ? FolderName(Directories[f].Directory) : local.text();
        ParseMMXML_Title(file, rootEl, T, f, D, TVParents, errors, rentals);
    }

    // The last element of a folder path (either delimiter).
    static QString FolderName(const QString& dir) { return dir.mid(std::max(dir.lastIndexOf('\\'), dir.lastIndexOf('/')) + 1); }
    QString Lib(const QString& rel) const { return LibraryPath(native, QStringLiteral("M:\\Movies"), root + "/Movies", rel); }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    // Removed with its contents when the fixture is destroyed, which is after TearDown.
    QTemporaryDir tmp;
    QString root;
    bool native = false;
};

// The same tests over both forms of the library folder.
class FolderTitlesForms : public FolderTitles, public ::testing::WithParamInterface<LibraryForm>
{
protected:
    // Called from SetUp, when the object is fully built, so the override takes effect; in the base
    // constructor it would not.
    bool Native() const override { return GetParam().native; }
};

TEST_P(FolderTitlesForms, GoldenTitlesOfTheFixtureTree)
{
    // Sorted folders so that the titles come in a stable order.
    std::stable_sort(Directories.begin(), Directories.end(), [](const tDirectoryRec& a, const tDirectoryRec& b) { return a.Directory < b.Directory; });
    QStringList errors, rentals;
    // Disc entries drive the import, so a folder without one gives no title here. The first entry
    // of an ID creates the title and later ones extend it, which is why the folder order matters.
    for (int f = 0; f < Directories.size(); ++f)
        for (int D = 0; D < Directories[f].DiscInfo.size(); ++D) ImportTitle(f, D, errors, rentals);
    QString out;
    for (const tTitle& t : MovieDB.Title) out += "==== " + t.ID + "\n" + DumpTitle(t);
    for (const tTitle& p : TVParents) out += "TVParent " + p.ID + " [" + p.Title + "] dir=" + p.Directory + "\n";
    for (const QString& e : errors) out += "ErrorLog: " + e + "\n";
    out += "---- folder entries after the import\n" + DumpScan(Directories, false);
    // Local paths read as their Windows form: both forms give the same library.
    if (native) out = AsWindowsPaths(out, root + "/Movies", QStringLiteral("M:\\Movies"));
    ExpectGolden("folder_titles.txt", out);

    // Flags: the watched flag the document agrees with is gone, the others stay.
    EXPECT_FALSE(QFile::exists(root + "/Movies/Alien/TGX_Watched.txt"));
    EXPECT_TRUE(QFile::exists(root + "/Movies/Brazil/tgx_notwatched.txt"));
    EXPECT_TRUE(QFile::exists(root + "/Movies/Brazil/TGX_WatchList.txt"));
    // Episode marker files beside the images, inside the library.
    EXPECT_TRUE(QFile::exists(root + "/Movies/Lost/Lost S1 D1.e01.txt"));
    EXPECT_TRUE(QFile::exists(root + "/Movies/Lost/Lost S1 D1.e02.txt"));
    EXPECT_TRUE(QFile::exists(root + "/Movies/Lost/Lost S1 D2.e03.txt"));
    // QFileInfo gives size 0 for a missing file too, so this needs the existence check above to
    // show an empty marker.
    EXPECT_EQ(QFileInfo(root + "/Movies/Lost/Lost S1 D1.e01.txt").size(), 0);
    // ... and inside a DVD folder; an existing one is left as it is.
    EXPECT_TRUE(QFile::exists(root + "/Movies/Seinfeld/e01.txt"));
    EXPECT_TRUE(QFile::exists(root + "/Movies/Seinfeld/e02.txt"));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_P(FolderTitlesForms, SecondImportOfTheSameFolderDiscAddsNothing)
{
    int f = -1;
    for (int k = 0; k < Directories.size(); ++k)
        if (Directories[k].Directory == Lib("Heat")) f = k;
    // Ends the test if the folder was not scanned, as index -1 would be out of range below.
    ASSERT_GE(f, 0);
    QStringList errors, rentals;
    ImportTitle(f, 0, errors, rentals);
    // With Found cleared the entry looks unclaimed again, so the second import has to recognise
    // the disc by what the title already holds.
    Directories[f].DiscInfo[0].Found = false;
    ImportTitle(f, 0, errors, rentals);
    ASSERT_EQ(MovieDB.Title.size(), 1);
    ASSERT_EQ(MovieDB.Title[0].DiscInfo.size(), 1);
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[0].Loc, Lib("Heat/Heat.mkv"));
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[0].Name, "Disc 1");
    EXPECT_EQ(MovieDB.Title[0].ImgFolder, "Heat.jpg");
}

// Each TEST_P of the suite runs once per form, including the one defined further down, because the
// tests are expanded when GoogleTest is initialised.
INSTANTIATE_TEST_SUITE_P(Forms, FolderTitlesForms, ::testing::Values(kWindowsForm, kNativeForm), LibraryFormName);

TEST_F(FolderTitles, FlagFilesAreDeletedOnlyInsideTheScannedFolder)
{
    int f = -1;
    for (int k = 0; k < Directories.size(); ++k)
        if (Directories[k].Directory.endsWith("\\Alien")) f = k;
    ASSERT_GE(f, 0);
    ASSERT_TRUE(QFile::exists(root + "/Movies/Alien/TGX_Watched.txt"));
    WriteFile(root + "/Movies/Heat/TGX_Watched.txt", "");
    tTitle t;
    // Agrees with Alien's watched flag, so a file that stays was kept because of the folder and
    // not because the flag is pending.
    t.Watched = true;
    t.Directory = "M:\\Movies\\Heat"; // elsewhere: not the scanned folder
    ProcessFlagFiles(t, f);
    EXPECT_TRUE(t.WatchedTGX);
    EXPECT_TRUE(QFile::exists(root + "/Movies/Heat/TGX_Watched.txt"));
    // Begins with the scanned folder's path as text but leads to Heat, so comparing the beginnings
    // of the paths would not be enough.
    t.Directory = "M:\\Movies\\Alien\\..\\Heat";
    ProcessFlagFiles(t, f);
    EXPECT_TRUE(QFile::exists(root + "/Movies/Heat/TGX_Watched.txt"));
    // Differs from the scanned folder in case alone, which still counts as the same folder, so the
    // agreeing flag file goes.
    t.Directory = "m:\\movies\\ALIEN";
    ProcessFlagFiles(t, f);
    EXPECT_FALSE(QFile::exists(root + "/Movies/Alien/TGX_Watched.txt"));
}

TEST_F(FolderTitles, MarkerFilesAreNotWrittenForLocationsTakenFromADocument)
{
    // Whole-title mode: the locations come from the document alone.
    const QByteArray xml = R"(<Title><ID>W</ID><Type>DVD</Type><MediaType>TV Series</MediaType><TVWebServiceID>1</TVWebServiceID>
        <PersonalData><DiscLocations><Disc Name="Disc 1" LocationA="M:\Movies\Lost\Lost S1 D1.iso"/></DiscLocations></PersonalData>
        <Discs><Disc><Name>Disc 1</Name><LocationSideA>M:\Movies\Lost\Lost S1 D1.iso</LocationSideA>
        <TitlesSideA><Title Number="9" ContainsEpisode="True" TVSeason="1" TVEpisode="9"/></TitlesSideA></Disc></Discs></Title>)";
    QDomDocument doc;
    const QDomElement rootEl = LoadRoot(xml, doc);
    // The parser is given title index 0, so a record has to be there.
    MovieDB.Title.append(tTitle());
    QStringList errors, rentals;
    ParseMMXML_Title("MyMoviesAPI", rootEl, 0, -1, -1, TVParents, errors, rentals);
    const tEpisode& e = MovieDB.Title[0].Season[0].Episodes[0];
    EXPECT_EQ(e.Name, "S01-E009:  <Set Episode File Path to: Lost S1 D1.e09.txt in MyMovies>");
    // CreateEpiFiles is on since SetUp, so the file is missing because of where the location came
    // from, not because of the switch.
    EXPECT_FALSE(QFile::exists(root + "/Movies/Lost/Lost S1 D1.e09.txt"));
    EXPECT_TRUE(errors.isEmpty());
}

struct FlagCase
{
    // watchList is input and expected result at once: the title's WatchList must end up equal to
    // it.
    bool watchedFlag, notWatchedFlag, watchList, mmWatched;
    // The two file values are false both for a deleted file and for one the case never wrote.
    bool watchedTGX, watchedFileLeft, notWatchedFileLeft;
};

// Native() is not overridden, so these cases run in the Windows form.
class TitleFlags : public FolderTitles, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(TitleFlags, AppliesAndDeletes)
{
    const FlagCase c = GetParam();
    const QString dir = root + "/Movies/Flags";
    tDirectoryRec rec;
    rec.Directory = "M:\\Movies\\Flags";
    rec.TGXWatched = c.watchedFlag;
    rec.TGXNotWatched = c.notWatchedFlag;
    rec.TGXWatchList = c.watchList;
    if (c.watchedFlag) WriteFile(dir + "/TGX_Watched.txt", "");
    // The odd case is deliberate input: an agreeing flag file must be found and deleted however
    // its name is written.
    if (c.notWatchedFlag) WriteFile(dir + "/tgx_NOTwatched.TXT", "");
    // Replaces the scanned entries, so folder index 0 is this record.
    Directories = {rec};
    tTitle t;
    t.Directory = rec.Directory;
    t.Watched = c.mmWatched;
    // Starts opposite to the My Movies state, so in the first case, with no flags, the expected
    // true can come from the call alone.
    t.WatchedTGX = !c.mmWatched;
    EXPECT_TRUE(ProcessFlagFiles(t, 0));
    EXPECT_EQ(t.WatchedTGX, c.watchedTGX);
    EXPECT_EQ(t.WatchList, c.watchList);
    EXPECT_EQ(QFile::exists(dir + "/TGX_Watched.txt"), c.watchedFileLeft);
    EXPECT_EQ(QFile::exists(dir + "/tgx_NOTwatched.TXT"), c.notWatchedFileLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleFlags,
    ::testing::Values(FlagCase{false, false, false, true, true, false, false},
        FlagCase{false, false, true, false, false, false, false},
        FlagCase{true, false, false, true, true, false, false},   // agrees: deleted
        FlagCase{true, false, false, false, true, true, false},   // pending: stays
        FlagCase{false, true, false, false, false, false, false}, // agrees: deleted
        FlagCase{false, true, false, true, false, false, true},   // pending: stays
        FlagCase{true, true, false, false, false, true, false})); // both: not-watched last

TEST_P(FolderTitlesForms, EpisodeFlagFilesOfAScannedEpisode)
{
    int f = -1;
    for (int k = 0; k < Directories.size(); ++k)
        if (Directories[k].Directory == Lib("Show")) f = k;
    ASSERT_GE(f, 0);
    // Takes the entry the scan marked with a watched flag; that mark is what the calls below apply
    // to the episode.
    int D = -1;
    for (int k = 0; k < Directories[f].DiscInfo.size(); ++k)
        if (Directories[f].DiscInfo[k].EpWatched) D = k;
    ASSERT_GE(D, 0);
    tTitle series;
    series.ID = "SHOW";
    series.Title = "Show";
    series.TVSeriesID = "SHOW";
    tSeason s;
    s.SeaNum = 1;
    tEpisode e;
    e.EpiNum = 1;
    e.Loc = Directories[f].DiscInfo[D].Loc;
    e.Container = ctMKV;
    e.Watched = false;
    s.Episodes = {e};
    series.Season = {s};
    MovieDB.Title = {series};
    // The season is padded to two digits and the episode to three, without an extension: 1 and 1
    // give S01e001.
    EXPECT_EQ(FullEpisodeFilename(0, 0, 0), Lib("Show/Show.S01e001"));
    // The flag file's name carries the scan's "E01"; the name built here is "e001".
    WriteFile(root + "/Movies/Show/Show.S01e001.TGX_Watched.txt", "");
    // Refers to the library's own episode; the local e is a separate copy that the indexes 0, 0, 0
    // do not reach.
    tEpisode& ep = MovieDB.Title[0].Season[0].Episodes[0];
    ProcessEpisodeFlagFiles(ep, 0, 0, 0, f, D);
    EXPECT_TRUE(ep.WatchedTGX);
    EXPECT_TRUE(QFile::exists(root + "/Movies/Show/Show.S01e001.TGX_Watched.txt")); // My Movies not yet watched
    // My Movies now agrees with the flag, so the second call deletes the file the first one had to
    // keep.
    ep.Watched = true;
    ProcessEpisodeFlagFiles(ep, 0, 0, 0, f, D);
    EXPECT_TRUE(ep.WatchedTGX);
    EXPECT_FALSE(QFile::exists(root + "/Movies/Show/Show.S01e001.TGX_Watched.txt"));
}

} // namespace
