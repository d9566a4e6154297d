// The stand-alone movie sync over a copy of the fixture library: first sync, unchanged
// smart sync, touched flag file, deleted disc, broken document, snapshot bytes, saved
// library reloading, and the pieces (comparison, removal, parents, box sets, log rotation).
#include "frontend/sync/TGX_SyncMovies.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "frontend/sync/TGX_XMLImport.h"
#include "frontend/sync/TGX_FolderScan.h"
#include "frontend/data/TGX_MovieDB.h"
#include "tests/support/FakeServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "platform/ProgramDir.h"
#include "tests/support/FakePrompt.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Enum.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace LibraryTestKit;

namespace {

// The type description drives the writing, so comparing two of these byte arrays compares each
// stored field at once and a difference in any of them fails the test.
QByteArray EncodeLibrary(const tMovieDB& db)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(b, db, TypeInfo<tMovieDB>(), cMovieDBVersion);
    return b.data();
}

// Two syncs over the same files may still differ in parse time, user data and integrity data.
// These are reset in a copy, so what remains can be compared across syncs and the library itself
// stays as it was.
QByteArray EncodeTitles(const tMovieDB& db)
{
    tMovieDB copy = db;
    for (tTitle& t : copy.Title) t.LastChanged = 0; // the parse time
    copy.UserDB = tUserDB();
    copy.Integrity = tIntegrity();
    return EncodeLibrary(copy);
}

// Compares with case and returns the first match, or -1 when there is none; callers check for that
// before they index MovieDB.Title.
int FindTitle(const QString& title)
{
    for (int t = 0; t < MovieDB.Title.size(); ++t)
        if (MovieDB.Title[t].Title == title) return t;
    return -1;
}

// Runs over the fixture library configured as "M:\Movies\" through the path map and as
// the local folder itself.
class SyncFixture : public ::testing::TestWithParam<LibraryForm>
{
protected:
    // The tests touch, delete and break files, so each one works on its own copy of the fixture
    // tree. The copy must exist before the documents in it are adjusted and the sync is prepared.
    void SetUp() override
    {
        root = tmp.path();
        native = GetParam().native;
        CopyTree(FixtureDir() + "/tree/Movies", root + "/Movies");
        // The native form is configured with the local folder, so the documents' M:\Movies
        // locations are moved to it as well; the other form keeps them.
        if (native) LocalDocumentLocations(root + "/Movies", "M:\\Movies", root + "/Movies");
        LibraryTestKit::PrepareMovieSync(root + "/Movies", native);
        // The log is copied at the moment of the offer, so a test reads what the user would have
        // been shown even if ErrorLog changes later.
        host.OfferErrors = [this] {
            offered = ErrorLog;
            return true;
        };
    }
    // The sync works on globals shared by the whole test program. Without this reset the next test
    // would start with this one's library, path mapping, settings and errors.
    void TearDown() override
    {
        PathMap::instance().clear();
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        TVParents.clear();
        Directories.clear();
        OldDirs.clear();
        ErrorLog.clear();
        Fakes().Reset();
    }
    bool Sync()
    {
        // Cleared first, so after a sync the list holds the lines of that run alone, and stays
        // empty if nothing was offered.
        offered.clear();
        return SyncMovies(host);
    }
    QString Movies(const QString& rel) const { return root + "/Movies/" + rel; }
    // A library path below the configured folder, in the form the library uses.
    QString Lib(const QString& rel) const { return LibraryPath(native, "M:\\Movies", root + "/Movies", rel); }
    // Moves the file's modification time by the given seconds.
    static void Touch(const QString& file, int seconds)
    {
        // The time is counted from now, not from the file's old date, so a positive number gives a
        // date later than that of the fresh copy. ReadWrite keeps the contents; setFileTime needs
        // the file open.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
    QString root;
    bool native = false;
    tMovieSyncHost host;
    QStringList offered;
};

TEST_P(SyncFixture, FirstSyncFillsTheLibraryAndWritesTheSnapshot)
{
    MovieSyncRequired = true; // the start found no library file
    ASSERT_TRUE(Sync());
    EXPECT_FALSE(MovieSyncRequired) << "the movie mode would still ask for a sync";
    EXPECT_GE(FindTitle("Heat"), 0);
    EXPECT_GE(FindTitle("Alien"), 0);
    // A leftover .tmp file would mean that the snapshot was written but not moved to its final
    // name.
    EXPECT_FALSE(QFile::exists(SmartSyncFile + ".tmp"));
    const QByteArray bytes = program.read("TGX_SmartSync.bin");
    ASSERT_GE(bytes.size(), 8);
    EXPECT_EQ(bytes.left(4), QByteArray("\x01\x01\x01\x00", 4));
    tDirectories stored;
    ASSERT_TRUE(DecodeSmartSync(bytes, stored));
    // After the four leading bytes comes the record count, lowest byte first: 3 records are 03 00
    // 00 00. The uchar casts keep bytes from 80 hex upward from turning negative before the shift.
    EXPECT_EQ(quint32(uchar(bytes[4]) | uchar(bytes[5]) << 8 | uchar(bytes[6]) << 16 | uchar(bytes[7]) << 24), quint32(stored.size()));
    EXPECT_EQ(stored.size(), TGX_SyncMovies::DirCount);
    // The stored snapshot is the scan, before the import marked anything.
    for (const tDirectoryRec& d : stored) {
        EXPECT_FALSE(d.Imported);
        EXPECT_TRUE(d.ID.isEmpty());
        for (const tDirDiscInfo& e : d.DiscInfo) EXPECT_FALSE(e.Found);
    }
    // Encoding the decoded records must give the file's bytes again, so a field lost or changed on
    // reading shows up here.
    EXPECT_EQ(EncodeSmartSync(stored), bytes);
    EXPECT_TRUE(Fakes().Calls.contains("SortMovies"));
    EXPECT_TRUE(Fakes().Calls.contains("CreateCheckboxes"));
    EXPECT_TRUE(QFile::exists(program.file("Logs/TGX Sync Error Log.txt")));
}

// The discs of a title take the names, ids and changer slots of the document's discs
// whichever form the library folder is configured in.
TEST_P(SyncFixture, DiscsTakeTheirNamesAndIdsFromTheDocument)
{
    ASSERT_TRUE(Sync());
    // Builds one line per disc as name, side, id, changer slot and location. An unknown title
    // gives an empty list, so the comparison fails with readable output instead of indexing with
    // -1.
    auto discs = [](const QString& title) {
        QStringList out;
        const int t = FindTitle(title);
        if (t < 0) return out;
        for (const tDiscInfo& d : MovieDB.Title[t].DiscInfo)
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(d.Name, GetEnumName(d.Side), d.ID, d.ChangerSlot, d.Loc);
        return out;
    };
    // The three bars in a row are an empty id and an empty slot: this disc has neither. Alien
    // below is located by its folder, Heat by its file.
    EXPECT_EQ(discs("Heat"), QStringList({"Disc 1|dsA|||" + Lib("Heat/Heat.mkv")}));
    EXPECT_EQ(discs("Alien"), QStringList({"Disc 1|dsA|||" + Lib("Alien")}));
    QStringList lost = discs("Lost: Season 1");
    // Sorted so the order of the discs within the title does not matter here; the leading blank
    // puts the episodes entry first.
    lost.sort();
    EXPECT_EQ(lost, QStringList({" * View Episodes * |dsA|||Individual Episodes", "Disc 1|dsA|D1ID|3|" + Lib("Lost/Lost S1 D1.iso"), "Disc 2|dsA|D2ID||" + Lib("Lost/Lost S1 D2.iso")}));
    const int t = FindTitle("Lost: Season 1");
    ASSERT_GE(t, 0);
    int episodes = 0;
    for (const tSeason& s : MovieDB.Title[t].Season) episodes += int(s.Episodes.size());
    EXPECT_EQ(episodes, 3);
}

TEST_P(SyncFixture, UnchangedSmartSyncChangesNothingAndTheSavedLibraryReloads)
{
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Sync()); // flag files the documents agree with were deleted by the first sync
    const QByteArray before = EncodeTitles(MovieDB);
    ASSERT_TRUE(Sync());
    // After a sync these two lists still hold what the comparison left over, so empty lists mean
    // that no folder was imported and none was removed.
    EXPECT_TRUE(Directories.isEmpty());
    EXPECT_TRUE(OldDirs.isEmpty());
    EXPECT_EQ(EncodeTitles(MovieDB), before);

    const tMovieDB inMemory = MovieDB;
    // The global library is emptied before loading, so each value compared below must have come
    // from the file.
    MovieDB = tMovieDB();
    ASSERT_TRUE(LoadMovieDBbin(program.file("TGX_MovieDB.bin"), cMovieDBVersion, QString(), QString()));
    EXPECT_EQ(EncodeLibrary(MovieDB), [&] {
        tMovieDB c = inMemory;
        // The integrity data is taken over from the loaded library, so it cannot decide the
        // comparison; all other stored fields must match.
        c.Integrity = MovieDB.Integrity;
        return EncodeLibrary(c);
    }());
}

TEST_P(SyncFixture, TouchingAFlagFileReimportsThatFolderOnly)
{
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Sync());
    const int titles = int(MovieDB.Title.size());
    // Looks the title up anew on each call and returns a copy, because a sync may move or replace
    // the entries of MovieDB.Title.
    auto brazil = [this] {
        for (const tTitle& t : MovieDB.Title)
            if (t.Directory == Lib("Brazil")) return t;
        return tTitle();
    };
    ASSERT_TRUE(brazil().WatchList);
    const QByteArray before = EncodeTitles(MovieDB);
    // Only the date changes, not the file's meaning. The folder therefore has to be imported
    // again, yet the titles must come out byte for byte as before.
    Touch(Movies("Brazil/TGX_WatchList.txt"), 5);
    ASSERT_TRUE(Sync());
    ASSERT_EQ(Directories.size(), 1);
    EXPECT_EQ(Directories[0].Directory, Lib("Brazil"));
    EXPECT_TRUE(Directories[0].Imported);
    EXPECT_TRUE(OldDirs.isEmpty()); // no title removed
    EXPECT_EQ(MovieDB.Title.size(), titles);
    EXPECT_EQ(EncodeTitles(MovieDB), before);
    // Its removal makes it leave the watch list.
    ASSERT_TRUE(QFile::remove(Movies("Brazil/TGX_WatchList.txt")));
    ASSERT_TRUE(Sync());
    EXPECT_FALSE(brazil().WatchList);
}

TEST_P(SyncFixture, DeletingADiscRemovesIt)
{
    ASSERT_TRUE(Sync());
    // Gathers the disc locations of the whole library, so a disc that had merely moved to another
    // title would still be found.
    auto discs = [] {
        QStringList locs;
        for (const tTitle& t : MovieDB.Title)
            for (const tDiscInfo& d : t.DiscInfo) locs << d.Loc;
        return locs;
    };
    // Makes sure the disc was there to begin with; otherwise its absence after the second sync
    // would prove nothing.
    ASSERT_TRUE(discs().contains(Lib("Multi/Zeta.iso")));
    ASSERT_TRUE(QFile::remove(Movies("Multi/Zeta.iso")));
    ASSERT_TRUE(Sync());
    EXPECT_FALSE(discs().contains(Lib("Multi/Zeta.iso")));
    // The folder must not vanish along with one of its discs: at least one of the remaining files
    // has to be listed still.
    EXPECT_TRUE(discs().contains(Lib("Multi/Alpha.mp4")) || discs().contains(Lib("Multi/Beta.mp4")));
}

TEST_P(SyncFixture, BrokenDocumentBecomesAPlaceholderAndIsOffered)
{
    // The elements are left open, so this is not well-formed XML and the parser has to give up on
    // it.
    LibraryTestKit::WriteFile(Movies("Heat/Heat.mmTitle.xml"), "<Title><ID>broken");
    ASSERT_TRUE(Sync());
    ASSERT_FALSE(offered.isEmpty());
    bool bad = false;
    // Only the start of the line is compared, since a file date follows that differs from run to
    // run.
    for (const QString& l : offered) bad = bad || l.startsWith("[ERROR] Bad XML file: \"" + Lib("Heat/Heat.mmTitle.xml") + "\" (Last Updated ");
    EXPECT_TRUE(bad) << offered.join('\n').toStdString();
    const int t = FindTitle("Heat");
    ASSERT_GE(t, 0);
    // The film stays in the library in spite of its document: the placeholder has an id, an error
    // text as description and the disc that was found.
    EXPECT_EQ(MovieDB.Title[t].ID, "Heat");
    EXPECT_EQ(MovieDB.Title[t].Description, "ERROR: Bad XML file");
    ASSERT_FALSE(MovieDB.Title[t].DiscInfo.isEmpty());
    EXPECT_EQ(MovieDB.Title[t].DiscInfo[0].Loc, Lib("Heat/Heat.mkv"));
}

TEST_P(SyncFixture, DamagedOrForeignSnapshotMeansAFullRebuild)
{
    // The first snapshot differs in its third byte and holds no records. The second has the right
    // start but announces 7fffffff hex records, 2147483647, with none following. Neither may be
    // taken as the previous state.
    for (const QByteArray& snap : {QByteArray("\x01\x01\x02\x00\x00\x00\x00\x00", 8), QByteArray("\x01\x01\x01\x00\xff\xff\xff\x7f", 8)}) {
        // A good sync comes first, so in both rounds a filled library and a valid snapshot exist
        // before the file is overwritten.
        ASSERT_TRUE(Sync());
        program.write("TGX_SmartSync.bin", snap);
        prompts->shown.clear();
        ASSERT_TRUE(Sync());
        EXPECT_FALSE(MovieDB.Title.isEmpty());
        EXPECT_GE(FindTitle("Heat"), 0);
        tDirectories stored;
        EXPECT_TRUE(DecodeSmartSync(program.read("TGX_SmartSync.bin"), stored));
        EXPECT_EQ(stored.size(), TGX_SyncMovies::DirCount);
    }
}

TEST_P(SyncFixture, ASecondSyncCannotStartWhileOneRuns)
{
    // Cleared before the nested call, so that call is made once however often the status changes.
    // It also proves at the end that the callback ran at all.
    bool inner = true;
    host.SetStatus = [&](const QString&) {
        if (inner) {
            inner = false;
            EXPECT_FALSE(SyncMovies(tMovieSyncHost()));
        }
    };
    EXPECT_TRUE(Sync());
    EXPECT_FALSE(inner);
}

TEST_P(SyncFixture, InProgressFlagEndsBeforeTheErrorsAreOfferedButTheRunStillRefusesASecondSync)
{
    // Without an error there would be nothing to offer and the callback below might not run.
    LibraryTestKit::WriteFile(Movies("Heat/Heat.mmTitle.xml"), "<Title><ID>broken");
    // Each flag starts with the opposite of the value expected at the end, so a callback that is
    // not called fails the test instead of passing unseen.
    bool during = false, atOffer = true, secondStarted = true;
    host.SetStatus = [&](const QString&) { during = TGX_SyncMovies::MovieSyncInProgress; };
    host.OfferErrors = [&] {
        atOffer = TGX_SyncMovies::MovieSyncInProgress;
        // Tried from inside the prompt: the progress flag is off by then, so refusing a second
        // sync must rest on something other than that flag.
        secondStarted = SyncMovies(tMovieSyncHost());
        return true;
    };
    EXPECT_TRUE(Sync());
    EXPECT_TRUE(during);
    EXPECT_FALSE(atOffer) << "the library is saved: the icon bar stops before the prompt";
    EXPECT_FALSE(secondStarted);
    EXPECT_FALSE(TGX_SyncMovies::MovieSyncInProgress);
}

TEST_P(SyncFixture, DebugSettingAloneWritesTheSyncLog)
{
    Settings.Debug = true;
    // Remembered and put back after the sync, as this switch is global and other tests depend on
    // its state.
    const bool wasLogging = DebugLogging.load();
    DebugLogging = false; // the worker-thread switch does not govern the sync's own log
    QDir().mkpath(program.file("Logs"));
    ASSERT_TRUE(Sync());
    DebugLogging = wasLogging;
    // The name carries the date and time of the run, so it is taken from the setting the sync
    // filled and then checked against the pattern.
    const QString name = QFileInfo(DebugLogFile.value()).fileName();
    EXPECT_TRUE(QRegularExpression("^DebugLog_\\d{4}-\\d\\d-\\d\\d_\\d{4}\\.txt$").match(name).hasMatch()) << name.toStdString();
    // Three lines form the head: the title, 65 dashes and a line with a single blank. The entries
    // looked for below follow after them.
    const QStringList lines = QString::fromUtf8(program.read("Logs/" + name)).split("\r\n");
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Debug Log Generated ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString(65, '-'));
    EXPECT_EQ(lines[2], " ");
    EXPECT_TRUE(lines.contains("Comparing Old vs New Movie Directory Snapshots"));
    EXPECT_TRUE(lines.contains("DONE"));
    DebugLogFile.clear();
}

// The import deletes a flag file My Movies agrees with (Alien is watched in both): the
// next sync must not take the missing file for a change and import the folder again.
TEST_P(SyncFixture, FlagFilesTheImportDeletedAreNoChangeForTheNextSync)
{
    // Shows that the fixture has the flag file, so its absence after the sync is the work of the
    // import.
    ASSERT_TRUE(QFile::exists(Movies("Alien/TGX_Watched.txt")));
    ASSERT_TRUE(Sync());
    ASSERT_FALSE(QFile::exists(Movies("Alien/TGX_Watched.txt")));
    const QByteArray before = EncodeTitles(MovieDB);
    ASSERT_TRUE(Sync());
    // The folder names are collected instead of a count, so a failure tells which folder was
    // imported again.
    QStringList imported;
    for (const tDirectoryRec& d : Directories) imported << d.Directory;
    EXPECT_TRUE(imported.isEmpty()) << imported.join(", ").toStdString();
    EXPECT_TRUE(OldDirs.isEmpty());
    EXPECT_EQ(EncodeTitles(MovieDB), before);
    // A flag file put there later is still a change.
    LibraryTestKit::WriteFile(Movies("Brazil/TGX_Watched.txt"), "");
    ASSERT_TRUE(Sync());
    ASSERT_EQ(Directories.size(), 1);
    EXPECT_EQ(Directories[0].Directory, Lib("Brazil"));
}

// Rentals: a title of several discs is listed once, and the report is in text order
// without regard to case.
TEST_P(SyncFixture, RentalReportListsEachTitleOnceInCaseBlindOrder)
{
    // Writes a small document with the rental edition and one dummy file per medium, which is
    // enough for the sync to build a title with that many discs.
    auto rental = [&](const QString& folder, const QString& id, const QString& title, const QStringList& media) {
        LibraryTestKit::WriteFile(Movies(folder + "/mmTitle.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Title><ID>%1</ID><LocalTitle>%2</LocalTitle>"
                           "<Type>DVD</Type><MediaType>Movie</MediaType><Edition>Rental Copy</Edition></Title>\n")
                .arg(id, title)
                .toUtf8());
        for (const QString& m : media) LibraryTestKit::WriteFile(Movies(folder + "/" + m), "video");
    };
    // Created out of order on purpose. A comparison with case would put "apple" last, behind
    // "Zebra"; the report has it first. Zebra's three files must still give a single line.
    rental("Zebra", "ZEBRA", "Zebra", {"Zebra Disc 1.mkv", "Zebra Disc 2.mkv", "Zebra Disc 3.mkv"});
    rental("Apple", "APPLE", "apple", {"apple.mkv"});
    rental("Banana", "BANANA", "Banana", {"Banana.mkv"});
    ASSERT_TRUE(Sync());
    EXPECT_EQ(QString::fromUtf8(program.read("Logs/TGX Rental List Report.txt")), "apple\r\nBanana\r\nZebra\r\n");
    const int zebra = FindTitle("Zebra");
    ASSERT_GE(zebra, 0);
    EXPECT_EQ(MovieDB.Title[zebra].DiscInfo.size(), 3);
}

// Each kind of change reaches the next smart sync, which imports exactly the folders it
// touched; a sync that found nothing leaves the saved library file as it was (the same file,
// not a copy), any other rewrites it, and the file always holds the library in memory.
TEST_P(SyncFixture, SmartSyncImportsWhatChangedAndRewritesTheLibraryOnlyThen)
{
    // A library file that is replaced gets another inode, even when its contents are equal, so
    // this shows a rewrite that comparing bytes would miss. A missing file gives -1.
    auto inode = [this] {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(program.file("TGX_MovieDB.bin")).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
    };
    auto extra = [this] {
        LibraryTestKit::WriteFile(Movies("Extra/mmTitle.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Title><ID>EXTRA</ID><LocalTitle>Extra Film</LocalTitle>"
            "<Type>DVD</Type><MediaType>Movie</MediaType></Title>\n");
        LibraryTestKit::WriteFile(Movies("Extra/Extra.mkv"), "video");
    };
    // The cases run in this order on one library and build on each other: the folder removed is
    // the one added just before, and the last case shows that the changes have settled.
    const struct
    {
        const char* change;
        std::function<void()> apply;
        QStringList imported; // folders below the library folder
        bool rewritten;
    } cases[] = {
        {"nothing", [] {}, {}, false},
        {"flag file touched", [&] { Touch(Movies("Brazil/TGX_WatchList.txt"), 5); }, {"Brazil"}, true},
        {"flag file added", [&] { LibraryTestKit::WriteFile(Movies("Alien/TGX_WatchList.txt"), ""); }, {"Alien"}, true},
        {"document modified", [&] { Touch(Movies("Alien/mmTitle.xml"), 10); }, {"Alien"}, true},
        {"folder added", extra, {"Extra"}, true},
        {"folder removed", [&] { ASSERT_TRUE(QDir(Movies("Extra")).removeRecursively()); }, {}, true},
        {"nothing again", [] {}, {}, false},
    };
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Sync()); // the flag files the first import deleted are settled
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const qint64 before = inode();
        // Without a library file both readings would be -1 and look like a file left alone.
        ASSERT_GE(before, 0);
        c.apply();
        ASSERT_TRUE(Sync());
        QStringList imported;
        for (const tDirectoryRec& d : Directories) imported << d.Directory;
        QStringList expected;
        // The expected folders are written relative to the library folder and get the form under
        // test here. The removed folder expects none, because its title is dropped and nothing is
        // imported.
        for (const QString& rel : c.imported) expected << Lib(rel);
        EXPECT_EQ(imported, expected);
        // Holds in each case: the title is there exactly as long as the folder is, before it is
        // added, while it exists and after its removal.
        EXPECT_EQ(FindTitle("Extra Film") >= 0, QFileInfo::exists(Movies("Extra")));
        EXPECT_EQ(inode() != before, c.rewritten);
        const tMovieDB inMemory = MovieDB;
        tMovieDB saved;
        // Loading fills the global library. An empty one is swapped in for it, and the second swap
        // puts the library in memory back for the next case while "saved" receives what was read.
        std::swap(saved, MovieDB);
        ASSERT_TRUE(LoadMovieDBbin(program.file("TGX_MovieDB.bin"), cMovieDBVersion, QString(), QString()));
        std::swap(saved, MovieDB);
        tMovieDB expectedLibrary = inMemory;
        expectedLibrary.Integrity = saved.Integrity;
        EXPECT_EQ(EncodeLibrary(saved), EncodeLibrary(expectedLibrary));
    }
}

// A sync soon after a scan started ahead over the same folders takes that scan's records: a
// change made after it waits for the next sync. With the performance log on nothing starts
// ahead, and a scan ahead over other folders is not taken (the sync scans anew).
TEST_P(SyncFixture, ScanStartedAheadIsTakenOnlyOverTheSameFoldersWithoutThePerformanceLog)
{
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Sync());
    QDir().mkpath(program.file("Logs"));
    // The third case points the setting to another folder for its scan ahead, so the original
    // entry is kept to put it back before the sync.
    const tScannedFolders configured = Settings.Folders[0];
    const int titles = int(MovieDB.Title.size());
    const struct
    {
        const char* name;
        bool perfMon;
        QString aheadFolder; // scanned ahead instead of the configured folder
        bool taken;
    } cases[] = {
        {"same folders", false, QString(), true},
        {"performance log on", true, QString(), false},
        {"another folder", false, configured.Folder + (native ? "Alien/" : "Alien\\"), false},
    };
    int seconds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.PerfMon = c.perfMon;
        if (!c.aheadFolder.isEmpty()) Settings.Folders[0].Folder = c.aheadFolder;
        StartScanAhead();
        // (the start's automatic sync starts scans only when none wait for it)
        EXPECT_EQ(ScanAheadPending(), !c.perfMon) << "nothing starts with the performance log on";
        // The scan has to be complete before the document is touched below; a scan still running
        // could read the new date and spoil the "taken" case.
        FolderScanPool().waitForDone();
        // From here on the sync's folder is the configured one again, so in the third case the
        // finished scan belongs to a different folder and must not be used.
        Settings.Folders[0] = configured;
        // The offset grows to 10, 20 and 30 seconds, so each round gives the document a date that
        // no earlier sync has stored.
        Touch(Movies("Alien/mmTitle.xml"), seconds += 10);
        auto imported = [] {
            QStringList folders;
            for (const tDirectoryRec& d : Directories) folders << d.Directory;
            return folders;
        };
        ASSERT_TRUE(Sync());
        EXPECT_FALSE(ScanAheadPending()) << "the sync took the scans or let them go";
        // Records taken from the scan ahead still have the old date, so no folder looks changed. A
        // fresh scan sees the touch and imports Alien.
        EXPECT_EQ(imported(), c.taken ? QStringList() : QStringList{Lib("Alien")});
        EXPECT_EQ(MovieDB.Title.size(), titles);
        if (c.taken) {
            ASSERT_TRUE(Sync());
            EXPECT_EQ(imported(), QStringList{Lib("Alien")}) << "the next sync scans again";
        }
    }
    Settings.PerfMon = false;
}

// The previous snapshot read ahead with the scans is the sync's only while the file is the one
// read: a snapshot replaced meanwhile (here by an older one, from before a folder changed) is
// read anew, and the folder it knew otherwise is imported again.
TEST_P(SyncFixture, SnapshotReadAheadIsTakenOnlyWhileTheFileIsUnchanged)
{
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Sync());
    // The state before Alien was touched. The sync after the touch stores the new date, so this
    // copy disagrees with the folder from then on.
    const QByteArray older = program.read("TGX_SmartSync.bin");
    Touch(Movies("Alien/mmTitle.xml"), 10);
    ASSERT_TRUE(Sync());
    auto imported = [] {
        QStringList folders;
        for (const tDirectoryRec& d : Directories) folders << d.Directory;
        return folders;
    };
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "unchanged");
        StartScanAhead();
        // Both the scan and the reading ahead must have finished before the file is exchanged, or
        // the reading might get the replaced file already.
        FolderScanPool().waitForDone();
        if (replaced) {
            // Removing the file first makes the older snapshot a new file instead of new contents
            // in the one that was read ahead.
            QFile::remove(program.file("TGX_SmartSync.bin"));
            program.write("TGX_SmartSync.bin", older);
        }
        ASSERT_TRUE(Sync());
        // Against the unchanged snapshot Alien agrees with the scan. Against the older one its
        // document date differs, so it is imported although nothing was touched in this round.
        EXPECT_EQ(imported(), replaced ? QStringList{Lib("Alien")} : QStringList());
    }
}

// A sync that finds nothing new or changed shows the same import texts with the logs off
// (no import runs then) as with the debug log on, and leaves the library and the snapshot
// as they were.
TEST_P(SyncFixture, UnchangedSyncShowsTheImportDoneWithOrWithoutTheDebugLog)
{
    QStringList seen;
    // Keeps just these two kinds of messages, in the order they arrive, since a sync may send
    // others in between.
    host.Callback = [&](const QString& m) {
        if (m.startsWith("LabelProcessingStatus=") || m.startsWith("MMXMLParsingRunning=")) seen << m;
    };
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Sync());
    // An import repeats its end for about a second after it: those repeats belong to it,
    // not to the next sync.
    const auto importThreadGone = [] {
        for (const QFileInfo& t : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(t.filePath() + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "TGX import") return false;
        }
        return true;
    };
    QDir().mkpath(program.file("Logs"));
    const QByteArray library = program.read("TGX_MovieDB.bin");
    const QByteArray snapshot = program.read("TGX_SmartSync.bin");
    // The last round without the log shows that the round with it left nothing behind that changes
    // the messages.
    for (const bool debug : {false, true, false}) {
        SCOPED_TRACE(debug ? "debug log on" : "logs off");
        Settings.Debug = debug;
        ASSERT_TRUE(WaitUntil(importThreadGone, 10, 10000));
        // Delivers messages still queued from the sync before, so that they are cleared below and
        // not counted for the next one.
        QCoreApplication::processEvents();
        seen.clear();
        ASSERT_TRUE(Sync());
        EXPECT_TRUE(Directories.isEmpty());
        ASSERT_GE(seen.size(), 2);
        // Only the first two messages are fixed; repeats may follow, which is why the size above
        // is checked as a minimum.
        EXPECT_EQ(seen.mid(0, 2), QStringList({"LabelProcessingStatus=Done", "MMXMLParsingRunning=False"}));
        EXPECT_FALSE(MMXMLParsingRunning);
        // Compared with the bytes read before the loop, so a change made in any of the three
        // rounds is noticed.
        EXPECT_EQ(program.read("TGX_MovieDB.bin"), library);
        EXPECT_EQ(program.read("TGX_SmartSync.bin"), snapshot);
    }
    Settings.Debug = false;
    DebugLogFile.clear();
}

// Each TEST_P above runs twice, once per form of the library folder, which is why expected paths
// go through Lib().
INSTANTIATE_TEST_SUITE_P(Forms, SyncFixture, ::testing::Values(kWindowsForm, kNativeForm), LibraryFormName);

// ---- pieces ----------------------------------------------------------------------------

tDirectoryRec Rec(const QString& dir, TDateTime date, QList<tDirDiscInfo> discs)
{
    tDirectoryRec r;
    r.Directory = dir;
    r.FileDate = date;
    r.DiscInfo = discs;
    return r;
}
tDirDiscInfo Disc(const QString& loc, TDateTime date)
{
    tDirDiscInfo d;
    d.Loc = loc;
    d.FileDate = date;
    return d;
}

TEST(SyncPieces, SnapshotComparisonTable)
{
    Settings = decltype(Settings)();
    // same, changed folder document, changed flag file, one disc changed, one disc gone, new folder
    Directories = {Rec("A", 1, {Disc("A\\a", 1)}), Rec("B", 2, {Disc("B\\b", 1)}), Rec("C", 1, {Disc("C\\c", 1)}),
        Rec("D", 1, {Disc("D\\1", 1), Disc("D\\2", 2)}), Rec("E", 1, {Disc("E\\1", 1)}), Rec("F", 1, {Disc("F\\f", 1)})};
    // The flag file's date is the sole difference between the two records of C.
    Directories[2].TGXWatchedFileDate = 5;
    OldDirs = {Rec("A", 1, {Disc("A\\a", 1)}), Rec("B", 1, {Disc("B\\b", 1)}), Rec("C", 1, {Disc("C\\c", 1)}),
        Rec("D", 1, {Disc("D\\1", 1), Disc("D\\2", 1)}), Rec("E", 1, {Disc("E\\1", 1), Disc("E\\2", 1)})};
    // Works on the two global lists and cuts both down to their differences: what stays in
    // Directories is to be imported, what stays in OldDirs is to be removed.
    CompareSnapshots();
    QStringList n, o;
    for (const auto& d : Directories) {
        QStringList l;
        for (const auto& e : d.DiscInfo) l << e.Loc;
        n << d.Directory + ":" + l.join(',');
    }
    for (const auto& d : OldDirs) {
        QStringList l;
        for (const auto& e : d.DiscInfo) l << e.Loc;
        o << d.Directory + ":" + l.join(',');
    }
    // A is equal and drops out. B has another folder date and stays whole, C stays for its flag
    // file, D keeps just the disc with the new date, and F has no old record.
    EXPECT_EQ(n, QStringList({"B:B\\b", "C:C\\c", "D:D\\2", "F:F\\f"}));
    // B stays here too, so its discs are removed before they are imported again. The flag change
    // of C removes nothing, and of E just the missing disc is left.
    EXPECT_EQ(o, QStringList({"B:B\\b", "E:E\\2"}));
    Directories.clear();
    OldDirs.clear();
}

TEST(SyncPieces, RemovalKeepsTitlesWithOtherDiscsAndDropsEmptyOnes)
{
    Settings = decltype(Settings)();
    MovieDB = tMovieDB();
    tTitle a;
    a.Title = "A";
    a.Directory = "X\\A";
    a.DiscInfo = {tDiscInfo{}, tDiscInfo{}};
    a.DiscInfo[0].Loc = "X\\A\\one.mkv";
    a.DiscInfo[0].Container = ctMKV;
    a.DiscInfo[1].Loc = "X\\A\\two.mkv";
    a.DiscInfo[1].Container = ctMKV;
    tTitle b;
    b.Title = "B";
    b.Directory = "X\\B";
    b.DiscInfo = {tDiscInfo{}};
    // Folder and file differ in case from the old record below, and must be found all the same. C
    // is a copy of this title, so one old disc has to remove it from both.
    b.DiscInfo[0].Loc = "x\\b\\B.ISO";
    tTitle c = b;
    c.Title = "C";
    MovieDB.Title = {a, b, c};
    OldDirs = {Rec("X\\A", 1, {Disc("X\\A\\one.mkv", 1)}), Rec("X\\B", 1, {Disc("X\\B\\b.iso", 1)})};
    RemoveOldDirs();
    ASSERT_EQ(MovieDB.Title.size(), 1);
    // A loses one of its two discs and stays; B and C lose their single disc and go with it.
    EXPECT_EQ(MovieDB.Title[0].Title, "A");
    ASSERT_EQ(MovieDB.Title[0].DiscInfo.size(), 1);
    EXPECT_EQ(MovieDB.Title[0].Directory, "X\\A\\"); // recomputed from the new first disc
    MovieDB = tMovieDB();
    OldDirs.clear();
}

TEST(SyncPieces, SeriesParentStarsRoundToEven)
{
    const struct
    {
        // The averages are 3.5, 4.5 and 5.5 and become 4, 4 and 6. Rounding halves up would give 5
        // for the middle case.
        int a, b, stars;
    } cases[] = {{3, 4, 4}, {3, 6, 4}, {5, 6, 6}};
    for (const auto& c : cases) {
        MovieDB = tMovieDB();
        TVParents.clear();
        tTitle p;
        p.ID = "S";
        p.TVSeriesParent = true;
        TVParents = {p};
        for (int s : {c.a, c.b}) {
            tTitle e;
            e.MediaType = mtTV;
            e.TVSeriesID = "S";
            e.Stars = s;
            // The year follows the stars, so the first episode, with the lower stars, has the
            // earliest year and the parent must take 2000 + a.
            e.Year = 2000 + s;
            e.Runtime = 10;
            MovieDB.Title.append(e);
        }
        BuildTVParents();
        // No entry for the parent exists yet, so it is appended behind its two episodes and is
        // found at index 2.
        ASSERT_EQ(MovieDB.Title.size(), 3);
        EXPECT_EQ(MovieDB.Title[2].Stars, c.stars);
        EXPECT_EQ(MovieDB.Title[2].Year, 2000 + c.a);
        EXPECT_EQ(MovieDB.Title[2].Runtime, 20);
    }
    MovieDB = tMovieDB();
    TVParents.clear();
}

// Box sets and series parents take their watched state from their children; a title
// that is both gets both, the series last.
TEST(SyncPieces, SetWatchedStatusOfBoxSetsAndSeriesParents)
{
    const struct Row
    {
        const char* name;
        bool boxSet, series;
        bool childWatched, episodeWatched;
        // The child and the episode have opposite states in each row, so a result taken from the
        // wrong one cannot pass. In the two rows with both kinds the wanted value is the
        // episode's.
        bool want;
    } rows[] = {
        {"box set, child watched", true, false, true, false, true},
        {"box set, child not watched", true, false, false, true, false},
        {"series, episode watched", false, true, false, true, true},
        {"series, episode not watched", false, true, true, false, false},
        {"both, episode not watched", true, true, true, false, false},
        {"both, child not watched", true, true, false, true, true},
    };
    for (const Row& r : rows) {
        MovieDB = tMovieDB();
        tTitle set;
        set.ID = "SET";
        set.Title = "Set";
        set.SeriesBoxSetParent = r.boxSet;
        set.TVSeriesParent = r.series;
        set.SeriesInfo.XMLLoaded = true;
        // Starts as the opposite of the wanted value, so a recomputation that leaves the title
        // alone fails.
        set.BoxSetWatched = !r.want;
        set.ChildTitles = {"KID"};
        tSeason season;
        season.SeaNum = 1;
        tEpisode episode;
        episode.EpiNum = 1;
        episode.WatchedTGX = r.episodeWatched;
        season.Episodes = {episode};
        set.Season = {season};
        tTitle kid;
        kid.ID = "KID";
        kid.WatchedTGX = r.childWatched;
        MovieDB.Title = {set, kid};
        RecomputeSetWatchedStatus();
        EXPECT_EQ(MovieDB.Title[0].BoxSetWatched, r.want) << r.name;
    }
    MovieDB = tMovieDB();
}

TEST(SyncPieces, BoxSetWithoutChildrenIsAnError)
{
    Settings = decltype(Settings)();
    MovieDB = tMovieDB();
    ErrorLog.clear();
    tTitle own;
    own.ID = "P1";
    own.Title = "Own";
    own.SeriesBoxSetParent = true;
    // A box set with a disc of its own is no error even without children, so this title must not
    // appear in the log.
    own.DiscInfo = {tDiscInfo{}};
    tTitle empty;
    empty.ID = "P2";
    empty.Title = "Empty";
    empty.Directory = "M:\\Box";
    empty.SeriesBoxSetParent = true;
    // The listed child is not in the library yet, so the count is 0. Once the title with the id
    // "K" is appended below, the same entry matches it in spite of the case.
    empty.ChildTitles = {"k"};
    tTitle kid;
    kid.ID = "K";
    MovieDB.Title = {own, empty};
    // Run while the child is missing, and a second time after it was added; the log is cleared in
    // between, so the second check sees new errors only.
    EvaluateBoxSets();
    EXPECT_EQ(ErrorLog, QStringList({"[ERROR] Box Set Parent [P2] \"Empty\" in M:\\Box has 0 Titles assigned as children"}));
    ErrorLog.clear();
    MovieDB.Title.append(kid);
    EvaluateBoxSets();
    EXPECT_TRUE(ErrorLog.isEmpty());
    EXPECT_TRUE(MovieDB.Title[2].SeriesBoxSetChild);
    MovieDB = tMovieDB();
}

// Captures the sync's debug lines while alive.
class DebugCapture
{
public:
    // Resets all settings before it turns the debug log on, so a test that needs other settings
    // must make them after creating this object.
    DebugCapture()
    {
        Settings = decltype(Settings)();
        Settings.Debug = true;
        wasLogging = DebugLogging.load();
        DebugLogging = true;
        path = dir.path() + "/debug.txt";
        DebugLogFile = path;
    }
    ~DebugCapture()
    {
        DebugLogging = wasLogging;
        // Done before the members are destroyed, so the log no longer points into the temporary
        // folder when that folder is deleted.
        DebugLogFile.clear();
        Settings = decltype(Settings)();
    }
    // The lines written since the last call.
    QStringList Take()
    {
        // The file is deleted after reading, so the next call gets later lines alone. If nothing
        // was logged there is no file and the list is empty.
        QFile f(path);
        QStringList lines;
        if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        f.close();
        QFile::remove(path);
        return lines;
    }

private:
    QTemporaryDir dir;
    QString path;
    bool wasLogging = false;
};

// Gives "folder:disc,disc" for each record in list order, so a comparison shows folders, discs and
// their order in one readable list.
QStringList Records(const tDirectories& dirs)
{
    QStringList out;
    for (const auto& d : dirs) {
        QStringList l;
        for (const auto& e : d.DiscInfo) l << e.Loc;
        out << d.Directory + ":" + l.join(',');
    }
    return out;
}

// The stored snapshot: the scan in folder order; with KeepOfflineTitles a library folder
// that gave no records keeps its previous records (its own folder and the ones below it,
// either separator, any case), and nothing of a folder that only shares its name's start.
TEST(SyncPieces, SnapshotKeepsTheRecordsOfFoldersThatGaveNone)
{
    Settings = decltype(Settings)();
    // The folders cover both separators and an entry without a trailing one, which must still
    // match the records of its own folder and those below it.
    Settings.Folders = {tScannedFolders{"M:\\Away\\", false}, tScannedFolders{"/srv/Here/", false}, tScannedFolders{"/srv/Gone", false}};
    const tDirectories scan = {Rec("/srv/Here/new", 2, {})};
    const tDirectories old = {Rec("m:\\away", 1, {}), Rec("M:\\Away\\Film", 1, {}), Rec("M:\\Away/Sub\\Deep", 1, {}),
        Rec("M:\\Awayer\\Film", 1, {}), Rec("/srv/Here/old", 1, {}), Rec("/srv/Gone/x", 1, {}),
        Rec("/srv/Gone", 1, {})};
    const QList<qsizetype> sizes = {0, 1, 0};
    // The old records stand in for their folder at its place in the order. /srv/Here/old is
    // dropped because its folder did give a record, and M:\Awayer because it just begins with the
    // same letters.
    EXPECT_EQ(Records(SnapshotWithOfflineFolders(scan, sizes, old, true)).join(" | ").toStdString(),
        "m:\\away: | M:\\Away\\Film: | M:\\Away/Sub\\Deep: | /srv/Here/new: | /srv/Gone/x: | /srv/Gone:");
    EXPECT_EQ(Records(SnapshotWithOfflineFolders(scan, sizes, old, false)), Records(scan));
    // One size for three folders does not fit, so the counts cannot be assigned and the scan is
    // returned unchanged.
    EXPECT_EQ(Records(SnapshotWithOfflineFolders(scan, {1}, old, true)), Records(scan));
    Settings = decltype(Settings)();
}

// The new snapshot shares the scan's list: the compare leaves it as scanned, and a record
// left with some of its discs keeps everything else it was scanned with.
TEST(SyncPieces, SnapshotComparisonLeavesTheSharedScanAsScanned)
{
    Settings = decltype(Settings)();
    // Only the second disc gets another date in the old list below, so the comparison has to cut
    // this record down to one disc and leave the other fields alone.
    tDirectoryRec d = Rec("D", 1, {Disc("D\\1", 1), Disc("D\\2", 2), Disc("D\\3", 1)});
    d.mmXMLFile = "D\\mmTitle.xml";
    d.TGXWatched = true;
    d.Artwork = {"D\\folder.jpg"};
    d.GroupDir = true;
    Directories = {Rec("A", 1, {Disc("A\\a", 1)}), d, Rec("F", 1, {Disc("F\\f", 1)})};
    OldDirs = {Rec("A", 1, {Disc("A\\a", 1)}), Rec("D", 1, {Disc("D\\1", 1), Disc("D\\2", 1), Disc("D\\3", 1)})};
    // Copies of a QList share their data until one is changed. The comparison changes Directories
    // afterwards, and that must not reach this copy.
    const tDirectories snapshot = SnapshotWithOfflineFolders(Directories, {3}, OldDirs, false);
    const QStringList scanned = Records(snapshot);
    CompareSnapshots();
    EXPECT_EQ(Records(snapshot), scanned);
    EXPECT_EQ(Records(Directories), QStringList({"D:D\\2", "F:F\\f"}));
    ASSERT_EQ(Directories.size(), 2);
    EXPECT_EQ(Directories[0].mmXMLFile, d.mmXMLFile);
    EXPECT_TRUE(Directories[0].TGXWatched);
    EXPECT_EQ(Directories[0].Artwork, d.Artwork);
    EXPECT_TRUE(Directories[0].GroupDir);
    // The remaining disc has the date of the new scan, 2, and not the 1 of the previous snapshot.
    EXPECT_EQ(Directories[0].DiscInfo[0].FileDate, 2);
    // A disc with a new date but the same location is imported again without being listed for
    // removal, so nothing is left on the old side.
    EXPECT_EQ(Records(OldDirs), QStringList());
    Directories.clear();
    OldDirs.clear();
}

// Flag files that are gone are cleared from the records of the folders asked about, and only
// from those; a copy of the snapshot taken before keeps its records as they were.
TEST(SyncPieces, FlagFilesGoneAreClearedOnlyWhereTheyWere)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("M:\\"), tmp.path());
    for (const char* f : {"Kept", "Gone", "NotGone", "Other", "Both"})
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QString::fromLatin1(f)));
    // These are the sole flag files on disk. All other flags set in the records below have no file
    // behind them.
    for (const char* f : {"Kept/TGX_Watched.txt", "Both/TGX_NotWatched.txt"}) {
        QFile flag(tmp.path() + '/' + QString::fromLatin1(f));
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    // Uses 7 and 8 as dates so the two flags can be told apart in the output; an unset flag has
    // the date 0.
    auto rec = [](const QString& dir, bool watched, bool notWatched) {
        tDirectoryRec r = Rec(dir, 1, {});
        r.TGXWatched = watched;
        r.TGXWatchedFileDate = watched ? 7 : 0;
        r.TGXNotWatched = notWatched;
        r.TGXNotWatchedFileDate = notWatched ? 8 : 0;
        return r;
    };
    tDirectories snapshot = {rec("M:\\Kept", true, false), rec("M:\\Gone", true, false), rec("M:\\NotGone", false, true),
        rec("M:\\Other", true, true), rec("M:\\Both", true, true)};
    const tDirectories before = snapshot;
    // M:\Other is left out. Neither of its flag files exists, yet its record must stay as it is
    // because nobody asked about it.
    const QSet<QString> asked = {"M:\\Kept", "M:\\Gone", "M:\\NotGone", "M:\\Both"};
    // Returns true because something was cleared; the same call further down finds nothing more to
    // clear and returns false.
    EXPECT_TRUE(ForgetDeletedFlagFiles(snapshot, asked));
    const auto flags = [](const tDirectories& list) {
        QStringList out;
        for (const tDirectoryRec& r : list)
            out << QStringLiteral("%1:%2/%3,%4/%5").arg(r.Directory).arg(r.TGXWatched).arg(r.TGXWatchedFileDate).arg(r.TGXNotWatched).arg(r.TGXNotWatchedFileDate);
        return out.join(' ');
    };
    // A flag and its date are cleared together. Both loses the watched flag, which has no file,
    // and keeps the other one, which has.
    EXPECT_EQ(flags(snapshot).toStdString(), "M:\\Kept:1/7,0/0 M:\\Gone:0/0,0/0 M:\\NotGone:0/0,0/0 M:\\Other:1/7,1/8 M:\\Both:0/0,1/8");
    EXPECT_EQ(flags(before).toStdString(), "M:\\Kept:1/7,0/0 M:\\Gone:1/7,0/0 M:\\NotGone:0/0,1/8 M:\\Other:1/7,1/8 M:\\Both:1/7,1/8");
    // nothing left to clear
    EXPECT_FALSE(ForgetDeletedFlagFiles(snapshot, asked));
    PathMap::instance().clear();
}

// Duplicate folders on either side, case, exact dates and duplicate discs: which records
// meet, what is left on both sides and the debug lines, in order.
TEST(SyncPieces, SnapshotComparisonEdgeCases)
{
    auto flagged = [](tDirectoryRec r, TDateTime watched) {
        r.TGXWatchedFileDate = watched;
        return r;
    };
    // Same location and date as the other discs named A\1, but another document. That alone keeps
    // it as new, as the last row shows: of three A\1 entries one is left over.
    tDirDiscInfo otherXml = Disc("A\\1", 1);
    otherXml.XML = "new.xml";
    const struct Row
    {
        const char* name;
        tDirectories news, olds;
        // The debug lines are compared with their order, since they show which records met. "No
        // old data" and "No new data" appear when all discs of that side were dropped.
        QStringList wantNew, wantOld, wantDebug;
    } rows[] = {
        {"a later old record with the same folder stays untouched",
            {Rec("A", 1, {Disc("A\\1", 1)})},
            {Rec("A", 1, {Disc("A\\1", 1)}), Rec("A", 1, {Disc("A\\1", 1)})},
            {},
            {"A:A\\1"},
            {"  Comparing Dir Snapshot for A", "    No old data to remove from A", "    No new data to add from A"}},
        {"a second new record meets the second old one once the first is gone",
            {Rec("A", 1, {Disc("A\\1", 1)}), Rec("A", 1, {Disc("A\\2", 1)}), Rec("B", 1, {Disc("B\\1", 1)})},
            {Rec("A", 1, {Disc("A\\1", 1)}), Rec("A", 1, {Disc("A\\2", 1)}), Rec("B", 1, {Disc("B\\1", 1)})},
            {},
            {},
            {"  Comparing Dir Snapshot for A", "    No old data to remove from A", "    No new data to add from A",
                "  Comparing Dir Snapshot for A", "    No old data to remove from A", "    No new data to add from A",
                "  Comparing Dir Snapshot for B", "    No old data to remove from B", "    No new data to add from B"}},
        {"a second new record meets the same old one when it stayed",
            {Rec("A", 2, {Disc("A\\1", 1)}), Rec("A", 1, {Disc("A\\1", 1)})},
            {Rec("A", 1, {Disc("A\\1", 1)}), Rec("A", 1, {Disc("A\\9", 1)})},
            {"A:A\\1"},
            {"A:A\\9"},
            {"  Comparing Dir Snapshot for A", "    Changed XML data found in A", "  Comparing Dir Snapshot for A",
                "    No old data to remove from A", "    No new data to add from A"}},
        {"a flag file change drops the first old record, the next new one meets the second",
            {flagged(Rec("A", 1, {Disc("A\\1", 1)}), 5), Rec("A", 1, {Disc("A\\1", 1)})},
            {Rec("A", 1, {Disc("A\\1", 1)}), Rec("A", 1, {Disc("A\\1", 1), Disc("A\\2", 1)})},
            {"A:A\\1"},
            {"A:A\\2"},
            {"  Comparing Dir Snapshot for A", "    Changed TGX_Watched.txt data found in A", "  Comparing Dir Snapshot for A",
                "    No new data to add from A"}},
        {"folders compare with case, dates exactly, the old date 0 logs no change",
            {Rec("a", 1, {Disc("a\\1", 1)}), Rec("B", 1.0000000001, {Disc("B\\1", 1)}), Rec("C", 1, {Disc("C\\1", 1)})},
            {Rec("A", 1, {Disc("A\\1", 1)}), Rec("B", 1, {Disc("B\\1", 1)}), Rec("C", 0, {Disc("C\\1", 1)})},
            {"a:a\\1", "B:B\\1", "C:C\\1"},
            {"A:A\\1", "B:B\\1", "C:C\\1"},
            {"  Comparing Dir Snapshot for B", "    Changed XML data found in B", "  Comparing Dir Snapshot for C"}},
        {"duplicate and changed discs",
            {Rec("A", 1, {Disc("A\\1", 1), Disc("A\\1", 1), otherXml, Disc("A\\3", 1)}), Rec("Z", 1, {})},
            {Rec("A", 1, {Disc("A\\1", 1), Disc("A\\1", 1), Disc("A\\1", 1), Disc("a\\3", 1)}), Rec("Z", 1, {})},
            {"A:A\\1,A\\3"},
            {"A:a\\3"},
            {"  Comparing Dir Snapshot for A", "  Comparing Dir Snapshot for Z", "    No old data to remove from Z",
                "    No new data to add from Z"}},
    };
    // In the third row the first new A, dated 2, meets the old A dated 1 and both stay. The second
    // new A equals that same old record, so these two drop out and the old A\9 is left.
    for (const Row& r : rows) {
        // Created anew for each row, so every row starts with default settings and an empty log.
        DebugCapture debug;
        Directories = r.news;
        OldDirs = r.olds;
        CompareSnapshots();
        EXPECT_EQ(Records(Directories), r.wantNew) << r.name;
        EXPECT_EQ(Records(OldDirs), r.wantOld) << r.name;
        EXPECT_EQ(debug.Take(), r.wantDebug) << r.name;
    }
    Directories.clear();
    OldDirs.clear();
}

// Counting and marking of children: ids without regard to case, the parent id of a child
// compared exactly when it is listed, parents sharing an id, a child listed twice.
TEST(SyncPieces, BoxSetChildrenTable)
{
    // The second id is the parent the title names itself, the other way besides the parent's lists
    // by which a child can belong to a box set.
    auto title = [](const QString& id, const QString& pid = QString()) {
        tTitle t;
        t.ID = id;
        t.PID = pid;
        t.Title = "T " + id;
        return t;
    };
    // A parent can name its children in two lists, ChildTitles and Movie; the rows fill either or
    // both. A parent with a disc of its own may have no children.
    auto parent = [&](const QString& id, QStringList kids, QStringList movies, bool disc = false) {
        tTitle t = title(id);
        t.SeriesBoxSetParent = true;
        t.ChildTitles = kids;
        for (const QString& m : movies) {
            tMovie mv;
            mv.ID = m;
            t.Movie.append(mv);
        }
        if (disc) t.DiscInfo = {tDiscInfo{}};
        return t;
    };
    const struct Row
    {
        const char* name;
        QList<tTitle> titles;
        QStringList counts; // per parent, in library order: "ID=K"
        // Counting and marking differ. In the first row x counts through its parent id, giving 3,
        // but only the listed k and K are marked. In the third row K names P exactly and counts
        // once, without a mark.
        QString marked;     // SeriesBoxSetChild per title, 1/0
        int errors;
    } rows[] = {
        {"same id in two cases: both counted and marked",
            {parent("P", {"k"}, {}), title("k"), title("K"), title("x", "p")},
            {"P=3"}, "0110", 0},
        {"a listed child whose parent id differs only in case counts twice",
            {parent("P", {"K"}, {}), title("K", "p")},
            {"P=2"}, "01", 0},
        {"a listed child with the exact parent id counts once and is not marked",
            {parent("P", {"K"}, {"K"}), title("K", "P")},
            {"P=1"}, "00", 0},
        {"two parents sharing an id each count the same children",
            {parent("P", {}, {"m"}), title("M", "p"), parent("p", {}, {"M"}, true)},
            {"P=2", "p=2"}, "010", 0},
        {"child listed in both lists counts twice; no child at all is an error",
            {parent("A", {"c"}, {"C"}), title("C"), parent("B", {"zz"}, {})},
            {"A=2", "B=0"}, "010", 1},
        {"ids beyond ASCII match by their full upper case; a parent id of another case counts",
            {parent(QString::fromUtf8("stra\u00dfe"), {QString::fromUtf8("caf\u00e9")}, {}), title(QString::fromUtf8("CAF\u00c9")),
                title("x", "STRASSE"), title(QString::fromUtf8("caf\u00e8"))},
            {QString::fromUtf8("stra\u00dfe=2")}, "0100", 0},
        {"no parent: titles naming a parent id stay unmarked",
            {title("k", "p"), title("x"), title("P")},
            {}, "000", 0},
    };
    for (const Row& r : rows) {
        DebugCapture debug;
        ErrorLog.clear();
        MovieDB = tMovieDB();
        MovieDB.Title = r.titles;
        EvaluateBoxSets();
        QStringList counts;
        // The counts are seen in the debug log alone, so they are read from there: a line for [P]
        // that has 3 titles becomes "P=3".
        const QRegularExpression re(R"(^ \* Box Set Parent \[(.*)\] ".*" has (\d+) Titles assigned as children$)");
        const QStringList lines = debug.Take();
        for (const QString& l : lines) {
            const auto m = re.match(l);
            if (m.hasMatch()) counts << m.captured(1) + "=" + m.captured(2);
        }
        EXPECT_EQ(counts, r.counts) << r.name;
        // The closing line counts the parents found and is written for a library without any as
        // well, where it says 0.
        EXPECT_EQ(lines.last(), QString::number(r.counts.size()) + " Box Sets found and evaluated") << r.name;
        QString marked;
        for (const tTitle& t : MovieDB.Title) marked += t.SeriesBoxSetChild ? '1' : '0';
        EXPECT_EQ(marked, r.marked) << r.name;
        EXPECT_EQ(ErrorLog.size(), r.errors) << r.name;
    }
    ErrorLog.clear();
    MovieDB = tMovieDB();
}

TEST(SyncPieces, ErrorLogKeepsTenGenerations)
{
    TestProgramDir program;
    // Eleven runs are one more than are kept. Run i ends up in generation 12 - i: run 10 in 02,
    // run 2 in 10, and run 1 is gone.
    for (int i = 1; i <= 11; ++i) RotateAndWriteErrorLog({QStringLiteral("run %1").arg(i)});
    EXPECT_EQ(program.read("Logs/TGX Sync Error Log.txt"), "run 11\r\n");
    EXPECT_EQ(program.read("Logs/TGX Sync Error Log_02.txt"), "run 10\r\n");
    EXPECT_EQ(program.read("Logs/TGX Sync Error Log_10.txt"), "run 2\r\n");
    EXPECT_FALSE(QFile::exists(program.file("Logs/TGX Sync Error Log_11.txt")));
}

TEST(SyncPieces, SnapshotRecordBytes)
{
    // Most fields are left at their defaults and a few get values that stand out, so each of those
    // shows its place in the byte layout.
    tDirectoryRec r;
    r.Directory = "D";
    r.FileDate = 1.5;
    r.GroupDir = true;
    tDirDiscInfo d;
    d.XML = "x";
    d.Loc = "L";
    d.Container = ctMKV;
    d.Found = true;
    r.DiscInfo = {d};
    r.Artwork = {"a"};
    const QByteArray got = EncodeSmartSync({r});
    // The length is given because the text contains zero bytes, at which the array would otherwise
    // end. The second four bytes are the record count, 1.
    QByteArray want("\x01\x01\x01\x00"
                    "\x01\x00\x00\x00",
        8);
    // A text is its number of characters in four bytes, then two bytes per character with the low
    // one first: "D" is 01 00 00 00 44 00. An empty text is four zero bytes.
    auto str = [&](const char* s) {
        const int n = int(strlen(s));
        want += QByteArray(reinterpret_cast<const char*>(&n), 4);
        for (int i = 0; i < n; ++i) want += QByteArray(1, s[i]) + QByteArray(1, '\0');
    };
    auto dbl = [&](double v) { want += QByteArray(reinterpret_cast<const char*>(&v), 8); };
    auto zeros = [&](int n) { want += QByteArray(n, '\0'); };
    auto byte = [&](int b) { want += QByteArray(1, char(b)); };
    str("D");
    str("");
    dbl(1.5);
    // From here on the order of the calls is the order of the fields in the file; moving, adding
    // or dropping one shifts everything behind it.
    byte(0);
    zeros(3);
    str("");
    // A one-byte flag is filled up to eight bytes with zeros before the eight bytes of its date;
    // this pair comes three times.
    byte(0), zeros(7), dbl(0);
    byte(0), zeros(7), dbl(0);
    byte(0), zeros(7), dbl(0);
    want += QByteArray("\x01\x00\x00\x00", 4); // one disc
    str("x");
    zeros(4);
    dbl(0);
    str("L");
    byte(ctMKV), byte(0), byte(0), byte(0);
    dbl(0);
    byte(0), zeros(7), dbl(0);
    // The Found mark of the disc, set above, is written as it stands; the encoder does not clear
    // it.
    byte(1), zeros(7);
    want += QByteArray("\x01\x00\x00\x00", 4); // one artwork entry
    str("a");
    // GroupDir comes at the very end of the record, behind the artwork list, and is filled up to
    // eight bytes like the other flags.
    byte(1), zeros(7);
    // Compared as hex text, so a failure shows the position of the differing byte in readable
    // form.
    EXPECT_EQ(got.toHex().toStdString(), want.toHex().toStdString());
    tDirectories back;
    ASSERT_TRUE(DecodeSmartSync(got, back));
    EXPECT_EQ(EncodeSmartSync(back), got);
}

} // namespace
