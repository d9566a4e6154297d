// The library across starts, syncs and failures: a damaged database with the automatic
// scan, a start whose loader had not started, library folders that cannot be reached, a
// program killed between the library save and the snapshot commit, a snapshot that cannot
// be written, a damaged user list. A "start" is what the program does with the library:
// the creation starts the loader thread, the first show runs the automatic scan.
#include "tests/support/FakeServices.h"
#include "tests/support/FakePrompt.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

using namespace LibraryTestKit;

namespace {

// Holds the database loader before each attempt until it is opened; notes whether a My
// Movies import was running while the loader worked.
class LoaderGate
{
public:
    LoaderGate()
    {
        SetMovieDBLoadPause([this](int) {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, std::chrono::seconds(30), [this] { return open_; });
            if (MMXMLParsingRunning) importDuringLoad = true;
        });
    }
    ~LoaderGate()
    {
        Open();
        SetMovieDBLoadPause(nullptr);
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    std::atomic<bool> importDuringLoad{false};

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

QByteArray TitleDocument(const QString& id, const QString& title)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Title>\n  <ID>%1</ID>\n  <LocalTitle>%2</LocalTitle>\n"
                          "  <Type>DVD</Type>\n  <MediaType>Movie</MediaType>\n</Title>\n")
        .arg(id, title)
        .toUtf8();
}

class LibrarySafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tmp.path();
        CopyTree(FixtureDir() + "/tree/Movies", root + "/Movies");
        PrepareMovieSync(root + "/Movies");
        Settings.AutoScan = true;
        ResetMovieDBLoadState();
        host.OfferErrors = [] { return true; };
    }
    void TearDown() override
    {
        SetMovieDBLoadPause(nullptr);
        EXPECT_TRUE(WaitForMovieDBThreads(10000));
        ResetMovieDBLoadState();
        PathMap::instance().clear();
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        TVParents.clear();
        Directories.clear();
        OldDirs.clear();
        ErrorLog.clear();
        Fakes().Reset();
    }

    // A start of the program over the library files in the program folder.
    bool Start()
    {
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MovieDB = tMovieDB();
        }
        ResetMovieDBLoadState();
        new BGLoadMovieDB();
        return SyncMovies(host);
    }
    // A start whose loader is held until the sync has begun waiting for it: a sync that
    // began before the load ended finds the loader still held.
    bool StartWithSlowLoader(LoaderGate& gate)
    {
        bool begun = false;
        host.Begin = [&begun] { begun = true; };
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            if (!begun) gate.Open();
        });
        const bool ok = Start();
        host.Begin = [] {};
        gate.Open();
        EXPECT_TRUE(WaitForMovieDBThreads(10000));
        return ok;
    }
    void RemoveLibraryFiles()
    {
        for (const QString& f : QDir(program.path()).entryList({"TGX_MovieDB*", "TGX_SmartSync*"}, QDir::Files | QDir::Dirs))
            QFileInfo(program.file(f)).isDir() ? (void)QDir(program.file(f)).removeRecursively() : (void)QFile::remove(program.file(f));
    }
    void AddTitleFolder(const QString& name)
    {
        WriteFile(root + "/Movies/" + name + "/" + name + ".mmTitle.xml", TitleDocument(name.toUpper(), name));
        WriteFile(root + "/Movies/" + name + "/" + name + ".mkv", "video");
    }
    // The library's title names in order, as one readable text.
    static std::string Names(const QList<tTitle>& titles)
    {
        QStringList names;
        for (const tTitle& t : titles) names << t.Title;
        names.sort();
        return names.join(" | ").toStdString();
    }
    static std::string Titles() { return Names(MovieDB.Title); }
    static bool HasTitle(const QString& name)
    {
        return std::count_if(MovieDB.Title.begin(), MovieDB.Title.end(), [&](const tTitle& t) { return t.Title == name; }) == 1;
    }
    std::string SavedTitles() const
    {
        tMovieDB db;
        QBuffer b;
        b.setData(program.read("TGX_MovieDB.bin"));
        b.open(QIODevice::ReadOnly);
        EXPECT_TRUE(TQueltDynamic::ReadFrom(b, db, TypeInfo<tMovieDB>(), cMovieDBVersion));
        return Names(db.Title);
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
    QString root;
    tMovieSyncHost host;
};

// A damaged database met by the automatic scan at start-up: the sync waits for the loader,
// the damaged file is kept aside, the library is rebuilt from the folders and a later
// start finds it again.
TEST_F(LibrarySafety, DamagedDatabaseWithAutomaticScanIsRebuiltAndStays)
{
    const struct Row
    {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
    } rows[] = {
        {"truncated", [](const QByteArray& b) { return b.left(b.size() / 2); }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"another version", [](const QByteArray& b) { QByteArray c = b; c[2] = 9; return c; }},
        {"user list cut off", [](const QByteArray& b) {
             const QString name = "Viewer";
             const QByteArray units(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
             return b.left(b.lastIndexOf(units) + units.size() + 2);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RemoveLibraryFiles();
        ASSERT_TRUE(Start());
        const std::string want = Titles();
        ASSERT_GE(MovieDB.Title.size(), 5);
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            tUserAccount u;
            u.UserID = 3;
            u.UserName = "Viewer";
            u.PIN = "1234";
            MovieDB.UserDB.Users = {u};
        }
        ASSERT_TRUE(SaveLocalMovieDB());
        const QByteArray bad = row.damage(program.read("TGX_MovieDB.bin"));
        program.write("TGX_MovieDB.bin", bad);

        LoaderGate gate;
        ASSERT_TRUE(StartWithSlowLoader(gate));
        EXPECT_EQ(Titles(), want);
        EXPECT_FALSE(gate.importDuringLoad);
        EXPECT_TRUE(MovieDB.UserDB.Users.isEmpty()) << "nothing of a damaged file reaches the library";
        EXPECT_EQ(program.read("TGX_MovieDB.bin.damaged"), bad);
        EXPECT_EQ(SavedTitles(), want);
        EXPECT_TRUE(QFile::exists(SmartSyncFile));

        ASSERT_TRUE(Start());
        EXPECT_EQ(Titles(), want) << "the second start";
        EXPECT_TRUE(Directories.isEmpty());
    }
}

// The first show in music mode runs the automatic scan before it starts the movie loader:
// the sync loads the library first, and the later loader leaves the synced library alone.
TEST_F(LibrarySafety, SyncOfARunWhoseLoaderHasNotStartedLoadsFirst)
{
    ASSERT_TRUE(Start());
    const std::string want = Titles();
    const QByteArray good = program.read("TGX_MovieDB.bin");
    for (const QByteArray& file : {good, good.left(good.size() / 3)}) {
        program.write("TGX_MovieDB.bin", file);
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MovieDB = tMovieDB();
        }
        ResetMovieDBLoadState();
        ASSERT_TRUE(SyncMovies(host));
        EXPECT_EQ(Titles(), want);
        // The first show's loader comes later; a load now would replace the synced library.
        QBuffer empty;
        empty.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(empty, tMovieDB(), TypeInfo<tMovieDB>(), cMovieDBVersion);
        program.write("TGX_MovieDB.bin", empty.data());
        new BGLoadMovieDB();
        ASSERT_TRUE(WaitForMovieDBThreads(10000));
        EXPECT_EQ(Titles(), want);
        ASSERT_TRUE(SaveLocalMovieDB());
    }
}

// With KeepOfflineTitles a library folder that cannot be reached keeps its titles, sync
// after sync and across a start, and nothing is imported again once it is back.
TEST_F(LibrarySafety, OfflineFoldersKeepTheirTitlesOverSeveralSyncs)
{
    Settings.KeepOfflineTitles = true;
    ASSERT_TRUE(Start());
    const std::string want = Titles();
    ASSERT_GE(MovieDB.Title.size(), 5);
    const QByteArray online = program.read("TGX_SmartSync.bin");
    ASSERT_TRUE(QDir().rename(root + "/Movies", root + "/Movies.away"));

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(SyncMovies(host));
        EXPECT_EQ(Titles(), want);
        EXPECT_EQ(SavedTitles(), want);
        EXPECT_EQ(program.read("TGX_SmartSync.bin"), online) << "the records of the folder are kept";
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(Titles(), want) << "a start while the folder is away";

    ASSERT_TRUE(QDir().rename(root + "/Movies.away", root + "/Movies"));
    ASSERT_TRUE(SyncMovies(host));
    EXPECT_EQ(Titles(), want);
    EXPECT_TRUE(Directories.isEmpty()) << "nothing imported again";
    EXPECT_TRUE(OldDirs.isEmpty()) << "nothing gone";
    EXPECT_EQ(program.read("TGX_SmartSync.bin"), online);
}

// Without KeepOfflineTitles too, a library folder whose root cannot be reached keeps its
// titles and its records: a path map that lost its line (or a share that is not mounted)
// must not empty the library. The sync error log names the folder; an existing folder
// that was emptied still loses its titles.
TEST_F(LibrarySafety, UnreachableLibraryFolderKeepsItsTitlesWhateverTheSetting)
{
    ASSERT_FALSE(Settings.KeepOfflineTitles);
    ASSERT_TRUE(Start());
    const std::string want = Titles();
    ASSERT_GE(MovieDB.Title.size(), 5);
    const QByteArray online = program.read("TGX_SmartSync.bin");

    const struct Row
    {
        const char* name;
        std::function<void()> loseTheRoot, restore;
    } rows[] = {
        {"path map emptied", [] { PathMap::instance().clear(); }, [this] { PathMap::instance().add("M:\\Movies", root + "/Movies"); }},
        {"folder moved away", [this] { QDir().rename(root + "/Movies", root + "/Movies.away"); },
            [this] { QDir().rename(root + "/Movies.away", root + "/Movies"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.loseTheRoot();
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            ASSERT_TRUE(SyncMovies(host));
            EXPECT_EQ(Titles(), want);
            EXPECT_EQ(SavedTitles(), want);
            EXPECT_EQ(program.read("TGX_SmartSync.bin"), online) << "the records of the folder are kept";
            const QString errors = QString::fromUtf8(program.read("Logs/TGX Sync Error Log.txt"));
            EXPECT_TRUE(errors.contains("[ERROR] Library folder could not be reached, its titles are kept: M:\\Movies\\"))
                << errors.toStdString();
        }
        row.restore();
        ASSERT_TRUE(SyncMovies(host));
        EXPECT_EQ(Titles(), want);
        EXPECT_TRUE(Directories.isEmpty()) << "nothing imported again";
        EXPECT_TRUE(OldDirs.isEmpty()) << "nothing gone";
        EXPECT_EQ(program.read("TGX_SmartSync.bin"), online);
    }

    // A folder that is there but empty: its titles go.
    ASSERT_TRUE(QDir(root + "/Movies").removeRecursively());
    ASSERT_TRUE(QDir().mkpath(root + "/Movies"));
    ASSERT_TRUE(SyncMovies(host));
    EXPECT_EQ(MovieDB.Title.size(), 0);
}

// The program is killed after the sync but before its library reached the disk: the
// snapshot on disk still goes with the library on disk, so the next start imports what
// the lost save held.
TEST_F(LibrarySafety, KillBeforeTheSaveCompletedLeavesTheOldSnapshot)
{
    const struct Row
    {
        const char* name;
        bool libraryBefore; // a library and snapshot from an earlier sync exist
        bool saveFails;     // the save runs and fails; otherwise it never ran
    } rows[] = {
        {"save never ran", true, false},
        {"save failed", true, true},
        {"first sync, save never ran", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RemoveLibraryFiles();
        QDir(root + "/Movies/Sequel").removeRecursively();
        Fakes().UpdateLocalMovieDB = [] { SaveLocalMovieDB(); };
        if (row.libraryBefore) {
            ASSERT_TRUE(Start());
        }
        const QByteArray oldDb = program.read("TGX_MovieDB.bin");
        const QByteArray oldSnap = program.read("TGX_SmartSync.bin");
        AddTitleFolder("Sequel");

        bool saveFailed = false;
        Fakes().UpdateLocalMovieDB = [&] {
            if (!row.saveFails) return;
            // The file's place is taken by a folder: the write fails whoever runs it. The
            // old file is back afterwards, as a failed save leaves it.
            QFile::remove(program.file("TGX_MovieDB.bin"));
            QDir().mkpath(program.file("TGX_MovieDB.bin/blocked"));
            saveFailed = !SaveLocalMovieDB();
            QDir(program.file("TGX_MovieDB.bin")).removeRecursively();
            program.write("TGX_MovieDB.bin", oldDb);
        };
        ASSERT_TRUE(row.libraryBefore ? SyncMovies(host) : Start());
        EXPECT_EQ(saveFailed, row.saveFails);
        EXPECT_TRUE(HasTitle("Sequel")) << Titles();
        EXPECT_EQ(program.read("TGX_SmartSync.bin"), oldSnap) << "committed without a saved library";
        EXPECT_EQ(program.read("TGX_MovieDB.bin"), oldDb);

        Fakes().UpdateLocalMovieDB = [] { SaveLocalMovieDB(); };
        ASSERT_TRUE(Start());
        EXPECT_TRUE(HasTitle("Sequel")) << Titles();
        EXPECT_GE(MovieDB.Title.size(), 6);
        EXPECT_EQ(SavedTitles(), Titles());
    }
}

// A snapshot that cannot be written leaves the previous one in place: the next sync
// compares with it and imports only what changed since, instead of rebuilding everything.
TEST_F(LibrarySafety, FailedSnapshotSaveKeepsThePreviousSnapshot)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(SyncMovies(host));
    const QByteArray before = program.read("TGX_SmartSync.bin");
    ASSERT_FALSE(before.isEmpty());
    // The new snapshot's place is taken by a folder: the write fails whoever runs it.
    ASSERT_TRUE(QDir().mkpath(program.file("TGX_SmartSync.bin.tmp/blocked")));
    AddTitleFolder("Sequel");
    prompts->shown.clear();
    ASSERT_TRUE(SyncMovies(host));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[Save TGX_SmartSync.bin] ")) << prompts->shown[0].toStdString();
    EXPECT_EQ(program.read("TGX_SmartSync.bin"), before);
    EXPECT_TRUE(HasTitle("Sequel")) << Titles();

    ASSERT_TRUE(QDir(program.file("TGX_SmartSync.bin.tmp")).removeRecursively());
    AddTitleFolder("Third");
    ASSERT_TRUE(SyncMovies(host));
    QStringList imported;
    for (const tDirectoryRec& d : Directories) imported << d.Directory;
    imported.sort();
    EXPECT_EQ(imported.join(" | ").toStdString(), "M:\\Movies\\Sequel | M:\\Movies\\Third") << "only the folders added since";
    EXPECT_TRUE(HasTitle("Sequel")) << Titles();
    EXPECT_TRUE(HasTitle("Third")) << Titles();
}

} // namespace
