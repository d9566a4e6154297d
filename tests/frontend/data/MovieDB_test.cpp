/*
 * Checks how the movie library travels between TGX_MovieDB.bin and the global MovieDB, for the
 * current version 8 and the older versions 7 and 6. Builders make small libraries, Encode turns
 * them into file bytes, and a test puts those into a temporary program folder, runs a load and
 * compares library, flags and logs. Saves are checked the other way round, by comparing the
 * written file with Encode of the library in memory. The loader's flags and MovieDB are shared
 * with background threads under CriticalSection_DBLoad, and a background load runs once per run,
 * so the fixture waits for the threads and resets that state around a test. The last part holds
 * the read ahead to the same results as a plain load.
 */
#include <gtest/gtest.h>
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MovieDBReadAhead.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"
#include "frontend/data/TGX_Settings.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"

#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// ---------------------------------------------------------------------------------------
// Fixture libraries

tTitle FixtureTitle(const QString& id, bool withUnnamedEpisode = false)
{
    // The id goes into the name and the path, so titles can be told apart in a library. The
    // optional season has one episode with a name and one without, since the binary file keeps
    // both and the XML copy leaves out the second.
    tTitle t;
    t.ID = id;
    t.Title = QStringLiteral("Title ") + id;
    t.SortTitle = t.Title;
    t.MediaType = mtMovie;
    t.Year = 1999;
    t.Genres = {"Drama"};
    tDiscInfo d;
    d.Name = "Disc 1";
    d.Loc = "/media/" + id;
    d.Container = ctMKV;
    t.DiscInfo = {d};
    if (withUnnamedEpisode) {
        tSeason s;
        s.SeaNum = 1;
        tEpisode named;
        named.EpiNum = 1;
        named.Name = "Pilot";
        tEpisode unnamed;
        unnamed.EpiNum = 2;
        // The unnamed episode carries this text only so that a test can search the written files
        // for it.
        unnamed.ID = "unnamed-episode";
        s.Episodes = {named, unnamed};
        t.Season = {s};
    }
    return t;
}

tUserPreferences Prefs()
{
    // Values other than the defaults, so that a conversion that lost the preferences would show.
    tUserPreferences p;
    p.Language = "English";
    p.DVDRows = 3;
    return p;
}

// A template because the three library versions are separate types that share these fields; what
// differs between them lies in UserDB, which the callers fill.
template <class DB>
void FillLibrary(DB& db)
{
    db.MyGenres = {"Drama", "Action"};
    db.MyCats = {"Kids"};
    db.Title = {FixtureTitle("T1"), FixtureTitle("T2", true), FixtureTitle("T3")};
    // Genres, categories and titles, in that order. The numbers must match the lists above, or the
    // loader refuses the library after reading it.
    db.Integrity = {2, 1, 3};
    db.LastRefresh = 45000.5;
    db.ShareUsername = "share";
    db.SharePassword = "secret";
}

tMovieDB FixtureV8()
{
    tMovieDB db;
    FillLibrary(db);
    tUserAccount u;
    u.UserID = 0;
    u.UserName = "Dad";
    // The two users split the cases of the text clean-up on load: an empty text and two that start
    // with "<No Cat" are replaced, while Kids, Horror and the lower-case text must come through as
    // they are.
    u.BlockOutside = "";
    u.BlockInside = "<No Category Block>";
    u.UnblockInside = "Kids";
    u.Preferences = Prefs();
    tUserAccount v;
    v.UserID = 1;
    v.UserName = "Kid";
    v.BlockOutside = "<no cat lower case>"; // the prefix is matched with its letter case
    v.BlockInside = "Horror";
    v.UnblockInside = "<No Category Unblock>";
    db.UserDB.Users = {u, v};
    tWatchedEvent e;
    e.WEID = 4;
    e.TitID = "T1";
    e.Season = -1;
    e.Episode = -1;
    e.Watched = true;
    e.Source = "LIVINGROOM";
    db.UserDB.WatchEvents = {e};
    tWatchListEntry w;
    w.WLID = 2;
    w.UserID = 1;
    w.TitID = "T3";
    w.Selected = true;
    db.UserDB.WatchLists = {w};
    return db;
}

tUserAccountV1 UserV1(int id, const QString& name)
{
    // The user record that versions 6 and 7 share; it lacks the three category texts. Admin is set
    // for id 0 and IgnoreMMWatched for id 1, so a conversion that mixed up flags or users would be
    // noticed.
    tUserAccountV1 u;
    u.UserID = id;
    u.UserName = name;
    u.PIN = "1234";
    u.MaxParRating = 5;
    u.Admin = id == 0;
    u.Enabled = true;
    u.IgnoreMMWatched = id == 1;
    u.Preferences = Prefs();
    return u;
}

tMovieDBv7 FixtureV7()
{
    tMovieDBv7 db;
    FillLibrary(db);
    db.UserDB.Users = {UserV1(0, "Dad"), UserV1(1, "Kid")};
    // Version 7 events already have a Source, so DEN must survive the conversion instead of
    // becoming the "n/a" that version 6 events get.
    tWatchedEvent e;
    e.WEID = 1;
    e.TitID = "T2";
    e.Watched = true;
    e.Source = "DEN";
    e.Sync = true;
    db.UserDB.WatchEvents = {e};
    tWatchListEntry w;
    w.WLID = 7;
    w.TitID = "T1";
    w.Selected = true;
    db.UserDB.WatchLists = {w};
    return db;
}

tMovieDBv6 FixtureV6()
{
    tMovieDBv6 db;
    FillLibrary(db);
    db.UserDB.Users = {UserV1(0, "Dad")};
    // Each event has a different flag set, Sync on the first and ManuallyToggled on the second, so
    // the test can follow both to their places in the new record. There is no Source to fill in
    // here.
    tWatchedEventV6 a;
    a.WEID = 1;
    a.TitID = "T1";
    a.Watched = true;
    a.Sync = true;
    tWatchedEventV6 b;
    b.WEID = 2;
    b.TitID = "T3";
    b.ManuallyToggled = true;
    db.UserDB.WatchEvents = {a, b};
    return db;
}

// The version is stamped as given and not derived from the type, so a caller must pair them, or
// mismatch them on purpose as the version 5 case does. Tests also compare two libraries by
// comparing their encoded bytes.
template <class DB>
QByteArray Encode(const DB& db, quint16 version)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(b, db, TypeInfo<DB>(), version, {}, true);
    return bytes;
}

tMovieDB Decode(const QByteArray& bytes)
{
    tMovieDB db;
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    // A refused stream fails the test here but does not stop it, and db is returned all the same.
    EXPECT_TRUE(TQueltDynamic::ReadFrom(b, db, TypeInfo<tMovieDB>(), 8));
    return db;
}

// ---------------------------------------------------------------------------------------
// Log reading: the time after "[" is replaced by T.

QStringList Lines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // The last line break ends a line and does not start another; without the chop a log would
    // seem to have an extra empty line at its end.
    if (text.endsWith("\r\n")) text.chop(2);
    // No bytes at all mean no lines, whereas a file holding just one line break is one empty line.
    // That is why the bytes are tested as well as the text.
    if (text.isEmpty() && bytes.isEmpty()) return {};
    return text.split("\r\n");
}

QStringList StampedLines(const QByteArray& bytes)
{
    QStringList lines = Lines(bytes);
    // Anchored to the start and ended by the first "]", so only the time is replaced. A later
    // bracket stays: "[10:15] [LoadMovieDBbin] ..." becomes "[T] [LoadMovieDBbin] ...".
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]*\\]"));
    for (auto& l : lines) l.replace(stamp, QStringLiteral("[T]"));
    return lines;
}

QStringList AttemptLines(int n, bool countsLoaded, bool ok, const QStringList& counts = {})
{
    // The lines of one attempt in the order the loader writes them. For n = 2 with counts and ok
    // false these are the attempt line, the version line, the validating line, the counts, "Load
    // Attempt 2 failed" and the clearing line.
    QStringList l;
    l << QStringLiteral("[T]  * Load Attempt %1 of 6").arg(n) << "[T]    * Attempting Load of MovieDB TQLDv8";
    if (countsLoaded) l << "[T]    * TQLD Load Complete, validating..." << counts;
    l << QStringLiteral("[T]  * Load Attempt %1 %2").arg(n).arg(ok ? "succeeded" : "failed");
    if (!ok) l << "[T] Loading of TGX_MovieDB.bin failed, clearing loaded data";
    return l;
}

// These match the numbers FillLibrary sets: 2 genres, 1 category, 3 titles.
const QStringList kGoodCounts = {"[T]      * Genres: Loaded 2 of 2", "[T]      * Categs: Loaded 1 of 1",
    "[T]      * Titles: Loaded 3 of 3"};

struct Flags
{
    bool dataLoaded, moviesLoading, syncRequired;
};

// Copies the three flags in one hold of the lock, as the loader may be changing them on its own
// thread and they are judged together.
Flags ReadFlags()
{
    QMutexLocker l(&CriticalSection_DBLoad);
    return {DataLoaded, MoviesLoading, MovieSyncRequired};
}

class MovieDBFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MovieDB = tMovieDB();
        MovieDBv7 = tMovieDBv7();
        MovieDBv6 = tMovieDBv6();
        // The start values are chosen to make changes visible: a failed load has to turn
        // DataLoaded off, reset the non-zero LastQHBSync and delete the snapshot file written
        // below.
        DataLoaded = true;
        MoviesLoading = false;
        MovieSyncRequired = false;
        Settings.LastQHBSync = 12345.0;
        Settings.AutoScan = false;
        Settings.Debug = false;
        DebugLogging = true;
        TGXVersion = "4.0.2026.0001";
        QDir(dir.path()).mkpath("Logs");
        DebugLogFile = dir.file("Logs/DebugLog_Startup.txt");
        SmartSyncFile = dir.file("TGX_SmartSync.bin");
        ErrorLogFile = dir.file("TGX_ErrorLog.txt");
        dir.write("TGX_SmartSync.bin", "snapshot");
        // BGLoadMovieDB loads just once per run. Without this reset a background load in a later
        // test would leave the library untouched.
        ResetMovieDBLoadState();
        personCalls = 0;
        // Stands in for the loading of person data, counting the calls and noting whether the
        // library still counted as loading at that moment.
        SetPersonDataLoader([this] {
            ++personCalls;
            QMutexLocker l(&CriticalSection_DBLoad);
            personSawLoading = MoviesLoading;
        });
    }
    void TearDown() override
    {
        // The order matters. The pause hook goes first, then the threads are waited for, and only
        // then are the person loader, the paths and the library reset, since a running thread
        // still uses them; the person loader also refers to this fixture.
        SetMovieDBLoadPause(nullptr);
        EXPECT_TRUE(WaitForMovieDBThreads(10000));
        ResetMovieDBLoadState();
        SetPersonDataLoader(nullptr);
        DebugLogging = false;
        DebugLogFile = QString();
        SmartSyncFile.clear();
        ErrorLogFile.clear();
        MovieDB = tMovieDB();
    }

    QString binPath() const { return dir.file("TGX_MovieDB.bin"); }
    // The load's own log has a time on its lines, which StampedLines evens out. The main log and
    // the error file below are compared as written.
    QStringList debugLog() const { return StampedLines(dir.read("Logs/DebugLog_TGX_MovieDB_Load.txt")); }
    QStringList mainLog() const { return Lines(dir.read("Logs/DebugLog_Startup.txt")); }
    QStringList errorLog() const { return Lines(dir.read("Logs/TGX_MovieDB_Load_Errors.txt")); }
    QStringList header() const
    {
        const QStringList log = debugLog();
        return log.mid(0, 3);
    }
    void expectHeader() const
    {
        const QStringList log = debugLog();
        // Guards the indexing below. A fatal assertion leaves just this helper, so the calling
        // test goes on after it.
        ASSERT_GE(log.size(), 4);
        EXPECT_TRUE(log[0].startsWith("Debug Log Generated ")) << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith(" with TGX v4.0.2026.0001")) << log[0].toStdString();
        EXPECT_EQ(log[1], QString(65, '-'));
        EXPECT_EQ(log[2], "");
        // Nothing follows the equals sign as long as the registry names no mounted image;
        // LastMountedImageComesFromTheRegistry covers the other case.
        EXPECT_EQ(log[3], "[T] Last Mounted ISO = ");
    }

    TestProgramDir dir;
    int personCalls = 0;
    // Starts as true, so only a call made after MoviesLoading was cleared can turn it false.
    bool personSawLoading = true;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Loader paths

TEST_F(MovieDBFileTest, Version8LoadsOnTheFirstAttempt)
{
    dir.write("TGX_MovieDB.bin", Encode(FixtureV8(), 8));
    LoadMovieDB();
    const Flags f = ReadFlags();
    EXPECT_TRUE(f.dataLoaded);
    EXPECT_FALSE(f.moviesLoading);
    EXPECT_FALSE(f.syncRequired);
    EXPECT_DOUBLE_EQ(Settings.LastQHBSync, 12345.0);
    EXPECT_EQ(personCalls, 1);
    EXPECT_FALSE(personSawLoading); // called after the flags are final
    EXPECT_TRUE(QFile::exists(SmartSyncFile));
    EXPECT_FALSE(MovieDBRebuildRequired);

    expectHeader();
    QStringList expected = {"[T] Loading: " + binPath()};
    expected << AttemptLines(1, true, true, kGoodCounts);
    expected << "[T] Data Load Complete"
             << "[T] Updating Movies Loading Status to False"
             << "[T] Movie DB Load Finished";
    // The first four lines are the header that expectHeader has already checked; they include the
    // time of the run and cannot be compared as fixed text.
    EXPECT_EQ(debugLog().mid(4), expected);
    EXPECT_TRUE(mainLog().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("Logs/TGX_MovieDB_Load_Errors.txt")));

    ASSERT_EQ(MovieDB.Title.size(), 3);
    EXPECT_EQ(MovieDB.Title[1].ID, "T2");
    EXPECT_EQ(MovieDB.ShareUsername, "share");
    // "<No Cat" texts (and empty ones) become the loader's three forms; others stay
    ASSERT_EQ(MovieDB.UserDB.Users.size(), 2);
    EXPECT_EQ(MovieDB.UserDB.Users[0].BlockOutside, "<No Category Restricting>");
    EXPECT_EQ(MovieDB.UserDB.Users[0].BlockInside, "<No Category Blocking>");
    EXPECT_EQ(MovieDB.UserDB.Users[0].UnblockInside, "Kids");
    EXPECT_EQ(MovieDB.UserDB.Users[1].BlockOutside, "<no cat lower case>");
    EXPECT_EQ(MovieDB.UserDB.Users[1].BlockInside, "Horror");
    EXPECT_EQ(MovieDB.UserDB.Users[1].UnblockInside, "<No Category Unblocking>");
}

TEST_F(MovieDBFileTest, Version7IsConvertedAndSavedAsVersion8)
{
    dir.write("TGX_MovieDB.bin", Encode(FixtureV7(), 7));
    LoadMovieDB();
    const Flags f = ReadFlags();
    EXPECT_TRUE(f.dataLoaded);
    EXPECT_FALSE(f.syncRequired);
    // All versions are tried within one attempt, so the debug log below shows a first attempt that
    // succeeded, while the refused version 8 and the conversion are told in the main log.
    EXPECT_EQ(mainLog(), QStringList({"Failed to load MovieDB v8", "", "Attempting to load previous version", "Successfully loaded MovieDB v7", "", "Upgrading to v8", "MovieDB v7 to v8 Upgrade Complete!"}));
    QStringList expected = {"[T] Loading: " + binPath()};
    expected << AttemptLines(1, true, true, kGoodCounts);
    expected << "[T] Data Load Complete"
             << "[T] Updating Movies Loading Status to False"
             << "[T] Movie DB Load Finished";
    EXPECT_EQ(debugLog().mid(4), expected);

    ASSERT_EQ(MovieDB.UserDB.Users.size(), 2);
    const tUserAccount& kid = MovieDB.UserDB.Users[1];
    EXPECT_EQ(kid.UserName, "Kid");
    EXPECT_EQ(kid.PIN, "1234");
    EXPECT_EQ(kid.MaxParRating, 5);
    EXPECT_TRUE(kid.Enabled);
    EXPECT_TRUE(kid.IgnoreMMWatched);
    EXPECT_EQ(kid.Preferences.Language, "English");
    // Version 7 has no such texts. The conversion leaves the user with the same three forms the
    // loader gives to empty ones.
    EXPECT_EQ(kid.BlockOutside, "<No Category Restricting>");
    EXPECT_EQ(kid.BlockInside, "<No Category Blocking>");
    EXPECT_EQ(kid.UnblockInside, "<No Category Unblocking>");
    ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 1);
    EXPECT_EQ(MovieDB.UserDB.WatchEvents[0].Source, "DEN");
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents[0].Sync);
    ASSERT_EQ(MovieDB.UserDB.WatchLists.size(), 1);
    EXPECT_EQ(MovieDB.UserDB.WatchLists[0].WLID, 7);
    EXPECT_DOUBLE_EQ(MovieDB.LastRefresh, 45000.5);
    EXPECT_EQ(MovieDB.SharePassword, "secret");

    // the next save writes version 8
    ASSERT_TRUE(SaveLocalMovieDB());
    const QByteArray saved = dir.read("TGX_MovieDB.bin");
    // Two format bytes, then the version as a 16-bit number with its low byte first. The length is
    // passed because the zero at the end would otherwise cut the literal short.
    EXPECT_EQ(saved.left(4), QByteArray("\x01\x01\x08\x00", 4));
    EXPECT_EQ(saved, Encode(MovieDB, 8));
    const tMovieDB back = Decode(saved);
    EXPECT_TRUE(TQueltDynamic::Compare(back, MovieDB, TypeInfo<tMovieDB>()));
}

TEST_F(MovieDBFileTest, Version6GetsSourceAndCategoryTexts)
{
    dir.write("TGX_MovieDB.bin", Encode(FixtureV6(), 6));
    LoadMovieDB();
    EXPECT_TRUE(ReadFlags().dataLoaded);
    // The versions are tried from new to old, 8, 7 and then 6, and the library found goes to
    // version 8 in one step, without a stop at 7.
    EXPECT_EQ(mainLog(), QStringList({"Failed to load MovieDB v8", "", "Attempting to load previous version", "Failed to load MovieDB v7", "", "Attempting to load previous version", "Successfully loaded MovieDB v6", "", "Upgrading to v8", "MovieDB v6 to v8 Upgrade Complete!"}));
    ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 2);
    for (const auto& e : MovieDB.UserDB.WatchEvents) EXPECT_EQ(e.Source, "n/a");
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents[0].Sync);
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents[1].ManuallyToggled);
    EXPECT_EQ(MovieDB.UserDB.WatchEvents[1].WEID, 2);
    ASSERT_EQ(MovieDB.UserDB.Users.size(), 1);
    EXPECT_EQ(MovieDB.UserDB.Users[0].BlockOutside, "<No Category Restricting>");
    EXPECT_EQ(MovieDB.UserDB.Users[0].BlockInside, "<No Category Blocking>");
    EXPECT_EQ(MovieDB.UserDB.Users[0].UnblockInside, "<No Category Unblocking>");
    EXPECT_TRUE(MovieDB.UserDB.Users[0].Admin);
    EXPECT_EQ(MovieDB.Title.size(), 3);
}

TEST_F(MovieDBFileTest, CountMismatchFailsSixTimesAndAsksForASync)
{
    tMovieDB db = FixtureV8();
    // Only the count is wrong: the stream reads to its end, but 3 titles are there and 4 are
    // announced. The failure therefore comes from the validation, with no read error and no error
    // file.
    db.Integrity.NumTitles = 4;
    dir.write("TGX_MovieDB.bin", Encode(db, 8));
    LoadMovieDB();
    const Flags f = ReadFlags();
    EXPECT_FALSE(f.dataLoaded);
    EXPECT_FALSE(f.moviesLoading);
    EXPECT_TRUE(f.syncRequired);
    EXPECT_DOUBLE_EQ(Settings.LastQHBSync, 0.0);
    EXPECT_FALSE(QFile::exists(SmartSyncFile));
    EXPECT_TRUE(MovieDBRebuildRequired);
    EXPECT_EQ(personCalls, 1);

    const QStringList counts = {"[T]      * Genres: Loaded 2 of 2", "[T]      * Categs: Loaded 1 of 1",
        "[T]      * Titles: Loaded 3 of 4"};
    QStringList expected = {"[T] Loading: " + binPath()};
    // A failed check is not taken as final at once; the same file is read six times before it is
    // put aside.
    for (int n = 1; n <= 6; ++n) expected << AttemptLines(n, true, false, counts);
    expected << "[T] Keeping the damaged file as " + binPath() + ".damaged"
             << "[T] Removing SmartSync File: " + SmartSyncFile
             << "[T] Flagging that a Movie Sync is required"
             << "[T] Data Load Complete"
             << "[T] Updating Movies Loading Status to False"
             << "[T] Movie DB Load Finished";
    EXPECT_EQ(debugLog().mid(4), expected);
    EXPECT_FALSE(QFile::exists(dir.file("Logs/TGX_MovieDB_Load_Errors.txt")));

    // the library is emptied; the user database and the share strings stay
    EXPECT_TRUE(MovieDB.Title.isEmpty());
    EXPECT_TRUE(MovieDB.MyGenres.isEmpty());
    EXPECT_TRUE(MovieDB.MyCats.isEmpty());
    EXPECT_EQ(MovieDB.Integrity.NumTitles, 0);
    // A stream that could be read to its end has delivered its users too, so they outlive the
    // emptied library and need not be set up again.
    EXPECT_EQ(MovieDB.UserDB.Users.size(), 2);
    EXPECT_EQ(MovieDB.ShareUsername, "share");
    // the file that failed is kept aside whole, before any save could write over it
    EXPECT_FALSE(QFile::exists(binPath()));
    EXPECT_EQ(dir.read("TGX_MovieDB.bin.damaged"), Encode(db, 8));
}

TEST_F(MovieDBFileTest, TruncatedFileReportsEveryAttemptAndWithAutoScanLeavesTheRebuildToIt)
{
    Settings.AutoScan = true;
    const QByteArray whole = Encode(FixtureV8(), 8);
    // Half a stream starts with a valid version 8 header and then runs out, so the read raises an
    // error instead of refusing the version. Versions 7 and 6 are not tried.
    const QByteArray cut = whole.left(whole.size() / 2);
    dir.write("TGX_MovieDB.bin", cut);
    LoadMovieDB();
    const Flags f = ReadFlags();
    EXPECT_FALSE(f.dataLoaded);
    EXPECT_FALSE(f.moviesLoading);
    EXPECT_FALSE(f.syncRequired); // the automatic scan rebuilds
    EXPECT_DOUBLE_EQ(Settings.LastQHBSync, 12345.0);
    EXPECT_FALSE(QFile::exists(SmartSyncFile));
    EXPECT_TRUE(MovieDB.Title.isEmpty());

    // The same text goes to both logs, with a time in the debug log and without one in the error
    // file.
    const QString fault = "[LoadMovieDBbin] EReadError: Stream read error";
    QStringList expected = {"[T] Loading: " + binPath()};
    for (int n = 1; n <= 6; ++n) {
        // Spelled out here because AttemptLines has no place for the fault, which stands where a
        // readable stream would have its validating line.
        expected << QStringLiteral("[T]  * Load Attempt %1 of 6").arg(n) << "[T]    * Attempting Load of MovieDB TQLDv8"
                 << "[T] " + fault << QStringLiteral("[T]  * Load Attempt %1 failed").arg(n)
                 << "[T] Loading of TGX_MovieDB.bin failed, clearing loaded data";
    }
    expected << "[T] Keeping the damaged file as " + binPath() + ".damaged"
             << "[T] Removing SmartSync File: " + SmartSyncFile
             << "[T] Enabling Autoscan"
             << "[T] Data Load Complete"
             << "[T] Updating Movies Loading Status to False"
             << "[T] Movie DB Load Finished";
    EXPECT_EQ(debugLog().mid(4), expected);
    // One entry for each attempt, so six equal lines.
    EXPECT_EQ(errorLog(), QStringList(6, fault));
    EXPECT_EQ(dir.read("TGX_MovieDB.bin.damaged"), cut);
}

TEST_F(MovieDBFileTest, MissingFileAsksForASyncWithoutAttempts)
{
    LoadMovieDB();
    const Flags f = ReadFlags();
    EXPECT_FALSE(f.dataLoaded);
    EXPECT_FALSE(f.moviesLoading);
    EXPECT_TRUE(f.syncRequired);
    EXPECT_DOUBLE_EQ(Settings.LastQHBSync, 0.0);
    // the snapshot describes a library that is not there
    EXPECT_FALSE(QFile::exists(SmartSyncFile));
    EXPECT_TRUE(MovieDBRebuildRequired);
    EXPECT_EQ(personCalls, 1);
    expectHeader();
    // Without a file there is nothing to try again or to keep aside, so the log goes straight from
    // the header to the snapshot's removal.
    EXPECT_EQ(debugLog().mid(4), QStringList({"[T] Removing SmartSync File: " + SmartSyncFile, "[T] Updating Movies Loading Status to False", "[T] Movie DB Load Finished"}));
    EXPECT_FALSE(QFile::exists(binPath()));
}

// Files that are no stream of a known version: every version is refused, nothing raised.
TEST_F(MovieDBFileTest, ForeignFilesAreRefusedByEveryVersion)
{
    // Each case breaks the header in its own way: a right layout under an unknown version number,
    // bytes that are no header at all, and a good version 8 stream whose first byte is 2 instead
    // of 1.
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"version 5 stream", Encode(FixtureV6(), 5)},
        {"text file", QByteArray("this is not a record stream at all\r\n")},
        {"format byte 2", [] { QByteArray b = Encode(FixtureV8(), 8); b[0] = 2; return b; }()},
    };
    for (const auto& c : cases) {
        // Run again for each case because the load before it has changed the flags and deleted the
        // snapshot file.
        SetUp();
        dir.write("TGX_MovieDB.bin", c.bytes);
        LoadMovieDB();
        const Flags f = ReadFlags();
        EXPECT_FALSE(f.dataLoaded) << c.name;
        EXPECT_TRUE(f.syncRequired) << c.name;
        EXPECT_TRUE(MovieDB.Title.isEmpty()) << c.name;
        const QStringList log = debugLog();
        // This line marks a refused stream, which is a normal result and not an error, so the
        // error file must not appear.
        EXPECT_EQ(log.count("[T]    * TQLD Load Failed"), 6) << c.name;
        EXPECT_EQ(mainLog().count("Failed to load MovieDB v7"), 6) << c.name;
        EXPECT_FALSE(QFile::exists(dir.file("Logs/TGX_MovieDB_Load_Errors.txt"))) << c.name;
        EXPECT_EQ(dir.read("TGX_MovieDB.bin.damaged"), c.bytes) << c.name;
        // The main log is appended to, so without this the second case would count 12 refusals
        // instead of 6. The load's own log is started afresh by a load.
        QFile::remove(dir.file("Logs/DebugLog_Startup.txt"));
    }
}

TEST_F(MovieDBFileTest, EmptyFileIsAFaultOfEveryAttempt)
{
    dir.write("TGX_MovieDB.bin", QByteArray());
    LoadMovieDB();
    EXPECT_FALSE(ReadFlags().dataLoaded);
    // No bytes differ both from no file, which is not attempted, and from foreign bytes, which are
    // refused: here reading the header already runs past the end.
    EXPECT_EQ(errorLog(), QStringList(6, "[LoadMovieDBbin] EReadError: Stream read error"));
}

TEST_F(MovieDBFileTest, WithoutDebugLoggingOnlyTheErrorFileIsWritten)
{
    DebugLogging = false;
    // A log left by an earlier run must go even though nothing new is written, or it would be
    // taken for the log of this load.
    dir.write("Logs/DebugLog_TGX_MovieDB_Load.txt", "old run");
    const QByteArray whole = Encode(FixtureV8(), 8);
    dir.write("TGX_MovieDB.bin", whole.left(40));
    LoadMovieDB();
    EXPECT_FALSE(QFile::exists(dir.file("Logs/DebugLog_TGX_MovieDB_Load.txt"))); // restarted, then nothing
    EXPECT_FALSE(QFile::exists(dir.file("Logs/DebugLog_Startup.txt")));
    EXPECT_EQ(errorLog().size(), 6);
}

TEST_F(MovieDBFileTest, BackgroundLoaderRunsAndRemovesItself)
{
    dir.write("TGX_MovieDB.bin", Encode(FixtureV8(), 8));
    // The loader deletes itself when it is done, so the test must not delete it. QPointer turns
    // null at that moment, which is what the wait looks for.
    QPointer<BGLoadMovieDB> loader = new BGLoadMovieDB();
    EXPECT_TRUE(WaitUntil([&] { return loader.isNull(); }, 5, 10000));
    EXPECT_TRUE(ReadFlags().dataLoaded);
    EXPECT_EQ(MovieDB.Title.size(), 3);
}

// A stream that breaks off inside the user list: no attempt leaves a half-read user
// behind, so nothing of it reaches a later save.
TEST_F(MovieDBFileTest, DamagedUserListLeavesNothingHalfRead)
{
    const QByteArray whole = Encode(FixtureV8(), 8);
    const QString kid = "Kid";
    // Text is stored as UTF-16, so the three letters are searched for as six bytes.
    const QByteArray name(reinterpret_cast<const char*>(kid.utf16()), kid.size() * 2);
    // The last match is needed because "Kids" contains the same letters, both in the categories
    // and in the first user's UnblockInside, and those come earlier in the stream.
    const qsizetype at = whole.lastIndexOf(name); // the second user's name
    ASSERT_GT(at, 0);
    // The cut lies two bytes behind the name: the first user is complete, the second has a name
    // and nothing after it.
    dir.write("TGX_MovieDB.bin", whole.left(at + name.size() + 2));
    MovieDB.UserDB.Users.append(tUserAccount()); // what was in memory before stays as it was
    MovieDB.UserDB.Users[0].UserName = "before";
    LoadMovieDB();
    EXPECT_FALSE(ReadFlags().dataLoaded);
    EXPECT_TRUE(MovieDB.Title.isEmpty());
    ASSERT_EQ(MovieDB.UserDB.Users.size(), 1);
    EXPECT_EQ(MovieDB.UserDB.Users[0].UserName, "before");
    MovieDB = tMovieDB();
    // With MovieDB emptied and the file gone, the save below can only write what this load left
    // behind, which must be exactly an empty library.
    LoadMovieDB(); // the file was kept aside: an empty library, nothing decoded
    EXPECT_TRUE(MovieDB.UserDB.Users.isEmpty());
    ASSERT_TRUE(SaveLocalMovieDB());
    EXPECT_EQ(dir.read("TGX_MovieDB.bin"), Encode(tMovieDB(), 8));
    EXPECT_EQ(dir.read("TGX_MovieDB.bin.damaged"), whole.left(at + name.size() + 2));
}

TEST_F(MovieDBFileTest, OnlyTheLastDamagedFileIsKept)
{
    for (const QByteArray& bytes : {QByteArray("first damaged file"), QByteArray("second")}) {
        dir.write("TGX_MovieDB.bin", bytes);
        LoadMovieDB();
        EXPECT_FALSE(QFile::exists(binPath()));
        EXPECT_EQ(dir.read("TGX_MovieDB.bin.damaged"), bytes);
    }
    // The listing shows there is one kept file under one name: the second took the place of the
    // first, and no other copies were left.
    const QStringList left = QDir(dir.path()).entryList({"TGX_MovieDB*"}, QDir::Files);
    EXPECT_EQ(left, QStringList({"TGX_MovieDB.bin.damaged"}));
}

// The start-up load runs once per run: a loader started later would replace a library
// that has been synced meanwhile.
TEST_F(MovieDBFileTest, ASecondLoaderOfTheSameRunLeavesTheLibraryAlone)
{
    dir.write("TGX_MovieDB.bin", Encode(FixtureV8(), 8));
    EXPECT_FALSE(MovieDBLoadStarted());
    // The pointer is not kept, as the loader removes itself. The run counts as started as soon as
    // the constructor returns, before any of the file need have been read.
    new BGLoadMovieDB();
    EXPECT_TRUE(MovieDBLoadStarted());
    ASSERT_TRUE(WaitForMovieDBThreads(10000));
    EXPECT_FALSE(MovieDBLoaderRunning());
    ASSERT_EQ(MovieDB.Title.size(), 3);
    {
        QMutexLocker l(&CriticalSection_DBLoad);
        // This title is not in the file, so it tells the outcomes apart: 4 titles mean the library
        // was left alone, 3 mean the file was loaded over it.
        MovieDB.Title.push_back(FixtureTitle("Synced"));
    }
    new BGLoadMovieDB();
    ASSERT_TRUE(WaitForMovieDBThreads(10000));
    EXPECT_EQ(MovieDB.Title.size(), 4);
    ResetMovieDBLoadState(); // the next run loads again
    new BGLoadMovieDB();
    ASSERT_TRUE(WaitForMovieDBThreads(10000));
    EXPECT_EQ(MovieDB.Title.size(), 3);
}

// The sync waits for the library, not for the person data the loader reads afterwards
// (after a pause of seconds); the program still waits for both before it quits.
TEST_F(MovieDBFileTest, LibraryLoadEndsBeforeThePersonDataLoad)
{
    std::atomic<bool> inPersons{false}, release{false};
    // Holds the loader's thread inside the person data step. The hook uses the two local
    // variables, so release must be set and the thread ended before the test returns.
    SetPersonDataLoader([&] {
        inPersons = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    dir.write("TGX_MovieDB.bin", Encode(FixtureV8(), 8));
    new BGLoadMovieDB();
    // The loader stops counting as running while its thread is still held in the hook; a sync that
    // waited for the thread itself would wait for the person data too.
    EXPECT_TRUE(WaitUntil([] { return !MovieDBLoaderRunning(); }, 1, 10000));
    EXPECT_TRUE(WaitUntil([&] { return inPersons.load(); }, 1, 10000));
    {
        QMutexLocker l(&CriticalSection_DBLoad);
        EXPECT_FALSE(MoviesLoading);
        EXPECT_TRUE(DataLoaded);
        EXPECT_EQ(MovieDB.Title.size(), 3);
    }
    EXPECT_FALSE(MovieDBLoaderRunning());
    // This wait has to run out, since the thread has not ended.
    EXPECT_FALSE(WaitForMovieDBThreads(50));
    release = true;
    EXPECT_TRUE(WaitForMovieDBThreads(10000));
    EXPECT_FALSE(MovieDBLoaderRunning());
}

// What the program waits for before it quits: loads and saves still at work.
TEST_F(MovieDBFileTest, WaitForThreadsLastsUntilLoadsAndSavesHaveEnded)
{
    // A load held before its first attempt.
    std::atomic<bool> open{false};
    // The hook keeps the load from finishing before the checks below, which would otherwise depend
    // on how fast the file is read.
    SetMovieDBLoadPause([&](int) {
        while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    dir.write("TGX_MovieDB.bin", Encode(FixtureV8(), 8));
    new BGLoadMovieDB();
    EXPECT_TRUE(MovieDBLoaderRunning());
    EXPECT_FALSE(WaitForMovieDBThreads(50));
    open = true;
    EXPECT_TRUE(WaitForMovieDBThreads(10000));
    EXPECT_EQ(MovieDB.Title.size(), 3);

    // A save started just before quitting, held at its encoding by the database lock.
    std::atomic<bool> held{false}, release{false};
    // A second thread takes the lock, and the test goes on only once it is held. Otherwise the
    // save could get the lock first and be finished before it is looked at.
    std::thread holder([&] {
        QMutexLocker l(&CriticalSection_DBLoad);
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MovieDB.Title.push_back(FixtureTitle("Late"));
    // With the old file gone, its absence further down proves that the held save has not written
    // anything yet.
    QFile::remove(binPath());
    new UpdateLocalMovieDB();
    EXPECT_TRUE(MovieDBSaveRunning());
    EXPECT_FALSE(WaitForMovieDBThreads(50));
    EXPECT_FALSE(QFile::exists(binPath()));
    release = true;
    holder.join();
    EXPECT_TRUE(WaitForMovieDBThreads(10000));
    EXPECT_FALSE(MovieDBSaveRunning());
    // The three loaded titles and the late one: the save encodes the library as it is when it gets
    // the lock.
    EXPECT_EQ(Decode(dir.read("TGX_MovieDB.bin")).Title.size(), 4);
}

// A caller learns whether the library as it was at its mark has been written.
TEST_F(MovieDBFileTest, SaveMarkTellsWhetherTheLibraryIsOnDisk)
{
    MovieDB = FixtureV8();
    // Taken before any save, so the answer about it changes from no to yes only when a write has
    // succeeded; the failed one in between does not count.
    const quint64 before = MovieDBSaveMark();
    EXPECT_FALSE(MovieDBSavedSince(before));
    QDir(dir.path()).mkpath("TGX_MovieDB.bin/keep"); // the write fails
    EXPECT_FALSE(SaveLocalMovieDB());
    EXPECT_FALSE(MovieDBSavedSince(before));
    QDir(dir.file("TGX_MovieDB.bin")).removeRecursively();
    EXPECT_TRUE(SaveLocalMovieDB());
    EXPECT_TRUE(MovieDBSavedSince(before));
    // A new mark stands for the library as it is now, and the save before it says nothing about
    // that.
    EXPECT_FALSE(MovieDBSavedSince(MovieDBSaveMark()));
}

// ---------------------------------------------------------------------------------------
// Saves

TEST_F(MovieDBFileTest, EmptyDatabaseIsSixtyBytes)
{
    ASSERT_TRUE(SaveLocalMovieDB());
    const QByteArray saved = dir.read("TGX_MovieDB.bin");
    // 8 bytes of header and gap, 4 for each of the three lists and the three user lists (24), 12
    // for the counts, 8 for LastRefresh and 4 for each empty share text: 8 + 24 + 12 + 8 + 8 = 60.
    ASSERT_EQ(saved.size(), 60);
    EXPECT_EQ(saved.left(4), QByteArray("\x01\x01\x08\x00", 4));
    EXPECT_EQ(saved.mid(4), QByteArray(56, '\0'));
    // The XML copy is written only while Settings.Debug is on.
    EXPECT_FALSE(QFile::exists(dir.file("TGX_MovieDB.xml")));
}

TEST_F(MovieDBFileTest, SaveSetsTheCountsAndRoundTrips)
{
    MovieDB = FixtureV8();
    // Wrong on purpose. A save takes the counts from the lists, here 2, 1 and 4, and so writes a
    // file that passes the loader's check.
    MovieDB.Integrity = {9, 9, 9};
    MovieDB.Title.push_back(FixtureTitle("T4"));
    ASSERT_TRUE(SaveLocalMovieDB());
    EXPECT_EQ(MovieDB.Integrity.NumGenres, 2);
    EXPECT_EQ(MovieDB.Integrity.NumCats, 1);
    EXPECT_EQ(MovieDB.Integrity.NumTitles, 4);
    const QByteArray saved = dir.read("TGX_MovieDB.bin");
    EXPECT_EQ(saved, Encode(MovieDB, 8));
    // the saved file loads back whole
    MovieDB = tMovieDB();
    LoadMovieDB();
    EXPECT_TRUE(ReadFlags().dataLoaded);
    EXPECT_EQ(MovieDB.Title.size(), 4);
}

TEST_F(MovieDBFileTest, DebugSaveWritesTheXmlCopyWithoutUnnamedEpisodes)
{
    Settings.Debug = true;
    MovieDB = FixtureV8();
    ASSERT_TRUE(SaveLocalMovieDB());
    const QByteArray bin = dir.read("TGX_MovieDB.bin");
    const QString unnamed = QStringLiteral("unnamed-episode");
    // The binary file is searched for the UTF-16 bytes of the text, the XML copy below for its
    // plain bytes.
    EXPECT_TRUE(bin.contains(QByteArray(reinterpret_cast<const char*>(unnamed.utf16()), unnamed.size() * 2)));
    const QByteArray xml = dir.read("TGX_MovieDB.xml");
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_FALSE(xml.contains("unnamed-episode"));
    EXPECT_TRUE(xml.contains("Pilot"));
    EXPECT_FALSE(xml.contains("secret")); // no share credentials, no user database
    EXPECT_FALSE(xml.contains("Dad"));
}

TEST_F(MovieDBFileTest, XmlCopyLayout)
{
    tMovieDB db;
    db.MyGenres = {"Drama"};
    db.MyCats = {"Kids"};
    tTitle t = FixtureTitle("T1", true);
    t.TVSeriesParent = true;
    t.SeriesInfo.OrigNetwork = "BBC";
    t.MediaType = mtTV;
    t.DiscType = dtBluray;
    t.DiscInfo[0].Side = dsB;
    // Characters that are markup in XML, together with "]]>", which would end a CDATA section
    // early. The reader must give the text back unchanged.
    t.Description = "A <b> & ]]> c";
    tActor a;
    a.Actor = "Ann";
    a.Role = "Lead";
    tActor noName;
    noName.Role = "Extra";
    t.CastCrew.Actors = {a, noName};
    tCrewMember dir1;
    dir1.Name = "Dee";
    t.CastCrew.Crew.Director = {dir1};
    db.Title = {t};
    const QByteArray xml = BuildMovieDBXml(db, "4.0.2026.0001");

    QXmlStreamReader r(xml);
    QStringList titleChildren;
    QString rootAttrs, description, discAttrs, episodeAttrs, seriesNetwork, media, dt;
    int depth = 0;
    // The names of the open elements from the root down. A start tag adds one and an end tag
    // removes it, so joining them gives the full path by which elements of the same name are told
    // apart.
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            ++depth;
            if (depth == 1)
                rootAttrs = r.name().toString() + " " + r.attributes().value("Titles").toString() + " " +
                    r.attributes().value("TGXVer").toString();
            // Level 4 under a Title holds its direct children. They are collected in document
            // order, so the comparison below checks the sequence as well as the names.
            if (depth == 4 && path[2] == "Title") titleChildren << r.name().toString();
            if (path.join('/') == "TGX_Database/Titles/Title/Discs/D")
                discAttrs = r.attributes().value("C").toString() + "," + r.attributes().value("T").toString() + "," +
                    r.attributes().value("S").toString();
            // A later episode would overwrite this value, so the test would also fail if the
            // unnamed second episode were written.
            if (path.join('/') == "TGX_Database/Titles/Title/Seasons/S/Episodes/E")
                episodeAttrs = r.attributes().value("N").toString() + "," + r.attributes().value("W").toString() + "," +
                    r.attributes().value("C").toString() + "," + r.attributes().value("S").toString();
        } else if (r.isEndElement()) {
            path.removeLast();
            --depth;
        } else if (r.isCharacters() && !r.isWhitespace()) {
            const QString p = path.join('/');
            // Added up rather than assigned, as the reader may deliver one text in several pieces,
            // for example where a CDATA section is split.
            if (p == "TGX_Database/Titles/Title/Desc") description += r.text().toString();
            if (p == "TGX_Database/Titles/Title/SeriesInfo/OrigNetwork") seriesNetwork = r.text().toString();
            if (p == "TGX_Database/Titles/Title/Media") media = r.text().toString();
            if (p == "TGX_Database/Titles/Title/DT") dt = r.text().toString();
        }
    }
    // The loop ends on a fault as well as at the end of the document, so a broken document is
    // noticed only here.
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(rootAttrs, "TGX_Database 1 4.0.2026.0001");
    EXPECT_EQ(titleChildren,
        QStringList({"ID", "PID", "Sort", "Directory", "ColNum", "Barcode", "Country", "Studios", "WebServiceIDs",
            "TVSPar", "SE", "SeriesInfo", "IMDB", "Media", "Lent", "DiscLoc", "Online", "SBSPar", "SBSKid",
            "Ed", "AspRat", "FPS", "Fmt", "VidStd", "AudioTracks", "Subtitles", "DT", "Children", "Discs",
            "Seasons", "ImgFol", "ImgFrnt", "ImgCovFrnt", "ImgCovBack", "ImgFanArt", "Year", "Runtime",
            "RelDate", "AddDate", "Watched", "WatchedTGX", "BoxSetWatched", "WatchList", "Desc", "Extras",
            "Stars", "RatingID", "Rated", "RatedDesc", "Adult", "TVRating", "Genres", "Categories", "Act",
            "Dir", "Wri", "Pro", "Cin", "Edi", "Mus", "Snd", "Art", "Trailers", "YTTID"}));
    EXPECT_EQ(description, "A <b> & ]]> c");
    EXPECT_EQ(discAttrs, "ctMKV,False,B");
    EXPECT_EQ(episodeAttrs, "Pilot,False,ctDVDFolder,1");
    EXPECT_EQ(seriesNetwork, "BBC");
    EXPECT_EQ(media, "mtTV");
    EXPECT_EQ(dt, "dtBluray");
    EXPECT_EQ(xml.count("<A R=\""), 1); // the actor without a name is left out
}

TEST_F(MovieDBFileTest, SaveThatCannotWriteReportsAndKeepsWhatWasThere)
{
    MovieDB = FixtureV8();
    // the file's place is taken by a folder: the write fails, the folder stays
    QDir(dir.path()).mkpath("TGX_MovieDB.bin/keep");
    EXPECT_FALSE(SaveLocalMovieDB());
    const QStringList errors = Lines(dir.read("TGX_ErrorLog.txt"));
    ASSERT_EQ(errors.size(), 1);
    // Exception class names start with E. Which one is raised for a folder in the file's place is
    // left open.
    EXPECT_TRUE(errors[0].startsWith("[UpdateLocalMovieDB] E")) << errors[0].toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("TGX_MovieDB.bin/keep")).isDir());
    // the database stays in memory and a later save writes it
    QDir(dir.file("TGX_MovieDB.bin")).removeRecursively();
    EXPECT_TRUE(SaveLocalMovieDB());
    EXPECT_EQ(dir.read("TGX_MovieDB.bin"), Encode(MovieDB, 8));
}

TEST_F(MovieDBFileTest, ConcurrentSavesLeaveTheLatestState)
{
    MovieDB = FixtureV8();
    QList<QPointer<UpdateLocalMovieDB>> savers;
    // Each round adds a title under the lock and starts a save without waiting, so six saves
    // overlap. The file must end up with all 3 + 6 = 9 titles; an older state written last would
    // fail the comparison.
    for (int i = 0; i < 6; ++i) {
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MovieDB.Title.push_back(FixtureTitle(QStringLiteral("N%1").arg(i)));
        }
        savers << QPointer<UpdateLocalMovieDB>(new UpdateLocalMovieDB());
    }
    EXPECT_TRUE(WaitUntil([&] { return std::all_of(savers.begin(), savers.end(), [](const auto& p) { return p.isNull(); }); }, 5, 20000));
    // Held while the library is encoded and compared, as with other uses of MovieDB.
    QMutexLocker l(&CriticalSection_DBLoad);
    EXPECT_EQ(dir.read("TGX_MovieDB.bin"), Encode(MovieDB, 8));
    EXPECT_EQ(MovieDB.Integrity.NumTitles, 9);
}

// ---------------------------------------------------------------------------------------
// A version 6 file written byte by byte from the stored layout (independent of the
// serializer): one genre, no titles, one user, two events, share strings.

namespace {

// Appends values with the low byte first, as the file stores them. The methods return the object,
// so a record can be written as one chain in the order of its fields.
class Bytes
{
public:
    Bytes& u8(quint8 v)
    {
        b_.append(char(v));
        return *this;
    }
    Bytes& zeros(int n)
    {
        b_.append(QByteArray(n, '\0'));
        return *this;
    }
    Bytes& i32(qint32 v)
    {
        // 1200, which is 0x4B0, becomes B0 04 00 00. The unsigned cast makes the shifts work on
        // the plain bit pattern, so -1 gives four bytes FF.
        for (int i = 0; i < 4; ++i) u8(quint8((quint32(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& f64(double v)
    {
        quint64 x;
        // Takes the bits of the number as they are; a cast would convert the value and lose the
        // fraction.
        memcpy(&x, &v, 8);
        for (int i = 0; i < 8; ++i) u8(quint8((x >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& str(const QString& s)
    {
        // The count is in characters, not bytes, and no zero follows the text: "pw" is 02 00 00 00
        // 70 00 77 00. An empty text is just the zero count.
        i32(s.size());
        for (QChar c : s) {
            u8(c.unicode() & 0xFF);
            u8(c.unicode() >> 8);
        }
        return *this;
    }
    QByteArray data() const { return b_; }

private:
    QByteArray b_;
};

QByteArray HandBuiltVersion6()
{
    // The sizes named below are those of the records in memory, where a text takes 4 bytes. In the
    // stream its count takes that place and its characters follow at once, so a record with text
    // is longer here.
    Bytes b;
    b.u8(1).u8(1).u8(6).u8(0); // header
    b.zeros(4);                // reserved byte and gap
    b.i32(1).str("Drama");     // MyGenres
    b.i32(0);                  // MyCats
    b.i32(0);                  // Title
    // UserDB.Users: one tUserAccountV1 (428-byte image, strings in place)
    b.i32(1);
    b.i32(0).str("Mum").str("").i32(4);    // UserID, UserName, PIN, MaxParRating
    b.u8(1).u8(0).u8(1).u8(1).u8(0).u8(1); // CanSeeAdult, CanSeeUnrated, Admin, Enabled, UpdateMMWatched, IgnoreMMWatched
    // Fills the gap after the six flags: 16 + 6 + 2 = 24, and with the 404 bytes of preferences
    // that makes 428.
    b.zeros(2);
    // Preferences (404 bytes): Language "English", DVDRows 4, the rest empty or zero
    b.str("English").zeros(48); // Language at 0; Region .. IconBarTrans up to 52
    b.i32(4);                   // DVDRows at 52
    b.zeros(404 - 56);          // the rest (empty strings are zero counts)
    // UserDB.WatchEvents: two tWatchedEventV6 (48 bytes)
    b.i32(2);
    // The fields take 4 + 4 + 8 + 4 + 4 + 4 + 4 + 8 bytes and three flags, 43 in all; five zeros
    // fill the record up to 48. They must stay, or the second event would be read from the wrong
    // place.
    b.i32(3).i32(0).f64(45000.25).str("T9").i32(-1).i32(-1).i32(-1).f64(0).u8(1).u8(0).u8(1).zeros(5);
    b.i32(4).i32(0).f64(45001.0).str("T9").i32(0).i32(2).i32(1200).f64(600.5).u8(0).u8(1).u8(0).zeros(5);
    b.i32(0);               // UserDB.WatchLists
    b.i32(1).i32(0).i32(0); // Integrity
    b.f64(44000.0);         // LastRefresh
    b.str("qhb").str("pw"); // ShareUsername, SharePassword
    return b.data();
}

} // namespace

TEST_F(MovieDBFileTest, HandBuiltVersion6FileLoads)
{
    // Tests built on Encode would miss a mistake made alike in writing and reading. These bytes
    // come from neither side, so they fix the layout itself.
    dir.write("TGX_MovieDB.bin", HandBuiltVersion6());
    LoadMovieDB();
    ASSERT_TRUE(ReadFlags().dataLoaded);
    EXPECT_EQ(MovieDB.MyGenres, QStringList({"Drama"}));
    ASSERT_EQ(MovieDB.UserDB.Users.size(), 1);
    const tUserAccount& u = MovieDB.UserDB.Users[0];
    EXPECT_EQ(u.UserName, "Mum");
    EXPECT_EQ(u.MaxParRating, 4);
    EXPECT_TRUE(u.CanSeeAdult);
    EXPECT_FALSE(u.CanSeeUnrated);
    EXPECT_TRUE(u.Admin);
    EXPECT_TRUE(u.Enabled);
    EXPECT_FALSE(u.UpdateMMWatched);
    EXPECT_TRUE(u.IgnoreMMWatched);
    EXPECT_EQ(u.Preferences.Language, "English");
    EXPECT_EQ(u.Preferences.DVDRows, 4);
    EXPECT_EQ(u.BlockOutside, "<No Category Restricting>");
    ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 2);
    // The second event is the one to check, as it can be right only if the first was read with its
    // exact length.
    const tWatchedEvent& e = MovieDB.UserDB.WatchEvents[1];
    EXPECT_EQ(e.WEID, 4);
    EXPECT_DOUBLE_EQ(e.Timestamp, 45001.0);
    EXPECT_EQ(e.TitID, "T9");
    EXPECT_EQ(e.Season, 0);
    EXPECT_EQ(e.Episode, 2);
    EXPECT_EQ(e.Duration, 1200);
    EXPECT_DOUBLE_EQ(e.Position, 600.5);
    EXPECT_FALSE(e.Watched);
    EXPECT_TRUE(e.ManuallyToggled);
    EXPECT_FALSE(e.Sync);
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents[0].Sync);
    EXPECT_EQ(e.Source, "n/a");
    EXPECT_DOUBLE_EQ(MovieDB.LastRefresh, 44000.0);
    EXPECT_EQ(MovieDB.ShareUsername, "qhb");
    EXPECT_EQ(MovieDB.SharePassword, "pw");

    // saved back as version 8: the users gain the three category strings (in place after
    // the gap at 18), the events their Source
    ASSERT_TRUE(SaveLocalMovieDB());
    const QByteArray saved = dir.read("TGX_MovieDB.bin");
    EXPECT_EQ(saved.left(4), QByteArray("\x01\x01\x08\x00", 4));
    EXPECT_EQ(saved, Encode(MovieDB, 8));
}

TEST_F(MovieDBFileTest, LastMountedImageComesFromTheRegistry)
{
    {
        // Scoped so that the key is closed again before the load reads it.
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Elaborate Bytes\\VirtualCloneDrive\\0", true));
        reg.WriteString("LastMountedFile", "/isos/film.iso");
    }
    LoadMovieDB();
    const QStringList log = debugLog();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[3], "[T] Last Mounted ISO = /isos/film.iso");
}

// ---------------------------------------------------------------------------------------
// The library read ahead at the program's start

namespace {

// What a load leaves: the debug log, the error file, the flags and the library.
struct LoadOutcome
{
    QStringList log;
    QStringList errors;
    bool dataLoaded = false;
    bool syncRequired = false;
    bool rebuildRequired = false;
    // Kept as encoded bytes, so a single comparison covers every stored field.
    QByteArray library;
    bool damagedKept = false;
};

} // namespace

TEST_F(MovieDBFileTest, ALoadWithTheLibraryReadAheadEndsAsOneWithout)
{
    const QByteArray v8 = Encode(FixtureV8(), 8);
    const struct
    {
        const char* name;
        QByteArray file; // empty: no file
    } cases[] = {
        {"current version", v8},
        {"version 7, converted", Encode(FixtureV7(), 7)},
        {"version 6, converted", Encode(FixtureV6(), 6)},
        {"cut short", v8.left(v8.size() / 2)},
        {"no file", {}},
    };
    SetMovieDBLoadPause([](int) {}); // the attempts of a damaged file follow at once
    // Runs one load from a clean start: library, logs, kept file and snapshot are all put back
    // first, as a failed load before it may have changed each of them.
    auto load = [&](const QByteArray& file, bool ahead) {
        ResetMovieDBLoadState();
        MovieDB = tMovieDB();
        QFile::remove(dir.file("Logs/DebugLog_TGX_MovieDB_Load.txt"));
        QFile::remove(dir.file("Logs/TGX_MovieDB_Load_Errors.txt"));
        QFile::remove(binPath() + ".damaged");
        QFile::remove(binPath());
        dir.write("TGX_SmartSync.bin", "snapshot");
        if (!file.isEmpty()) dir.write("TGX_MovieDB.bin", file);
        if (ahead) StartMovieDBReadAhead(binPath());
        LoadMovieDB();
        LoadOutcome o;
        // Leaves out the header, whose time would differ between the two loads.
        o.log = debugLog().mid(4);
        o.errors = errorLog();
        const Flags f = ReadFlags();
        o.dataLoaded = f.dataLoaded;
        o.syncRequired = f.syncRequired;
        o.rebuildRequired = MovieDBRebuildRequired;
        o.library = Encode(MovieDB, 8);
        o.damagedKept = QFile::exists(binPath() + ".damaged");
        // A read ahead is taken once.
        EXPECT_FALSE(TakeMovieDBReadAhead(binPath()).has_value());
        return o;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The plain load sets the measure for the same file. The logs are joined into one text so
        // that a difference is shown in full.
        const LoadOutcome without = load(c.file, false);
        const LoadOutcome with = load(c.file, true);
        EXPECT_EQ(with.log.join('\n').toStdString(), without.log.join('\n').toStdString());
        EXPECT_EQ(with.errors.join('\n').toStdString(), without.errors.join('\n').toStdString());
        EXPECT_EQ(with.dataLoaded, without.dataLoaded);
        EXPECT_EQ(with.syncRequired, without.syncRequired);
        EXPECT_EQ(with.rebuildRequired, without.rebuildRequired);
        EXPECT_EQ(with.library, without.library);
        EXPECT_EQ(with.damagedKept, without.damagedKept);
    }
}

TEST_F(MovieDBFileTest, AReadAheadNeverHandsOverALibraryTheFileNoLongerHolds)
{
    tMovieDB first = FixtureV8();
    tMovieDB second = FixtureV8();
    second.Title.removeLast();
    const QByteArray before = Encode(first, 8);
    // The file is replaced (a save writes a new file and renames it over the old one) at
    // several moments of the decode: before it opens the file, while it reads, after it ends.
    for (const int delayUs : {0, 200, 2000, 50000}) {
        SCOPED_TRACE(delayUs);
        dir.write("TGX_MovieDB.bin", before);
        StartMovieDBReadAhead(binPath());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        const QString tmp = binPath() + ".new";
        QFile::remove(tmp);
        {
            QFile f(tmp);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Encode(second, 8));
        }
        // The rename swaps the whole file in one step. A decode that has the old file open goes on
        // reading the old content undisturbed, so it has to notice the change by other means than
        // a read error.
        ASSERT_EQ(::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(binPath()).constData()), 0);
        const std::optional<tMovieDB> ahead = TakeMovieDBReadAhead(binPath());
        // Either nothing (the load reads the file) or what the file holds now.
        if (ahead) {
            EXPECT_EQ(Encode(*ahead, 8), Encode(second, 8));
        }
    }
    // Changed in place, same size and a new modification time.
    QByteArray changed = before;
    // Flips one bit in the last byte, the high byte of the last letter of the share password. The
    // length stays the same, so the size cannot give the change away.
    changed[changed.size() - 1] = char(changed[changed.size() - 1] ^ 1);
    dir.write("TGX_MovieDB.bin", before);
    StartMovieDBReadAhead(binPath());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        QFile f(binPath());
        // Opened for reading and writing, the file is not cut to zero first: the same file stays
        // in place and its bytes are overwritten from the start.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(changed);
        f.close();
        QFile touched(binPath());
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // Set five seconds ahead so that it differs for certain, however coarse the file system's
        // times are. The file was closed before this, as a write still pending would set the time
        // again.
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(TakeMovieDBReadAhead(binPath()).has_value());
}

TEST_F(MovieDBFileTest, AReadAheadIsTakenOnlyForItsOwnFile)
{
    const tMovieDB db = FixtureV8();
    dir.write("TGX_MovieDB.bin", Encode(db, 8));
    StartMovieDBReadAhead(binPath());
    // Asking for another path gives nothing and does not use up the read ahead, which the next
    // call still gets.
    EXPECT_FALSE(TakeMovieDBReadAhead(dir.file("Other.bin")).has_value());
    const std::optional<tMovieDB> ahead = TakeMovieDBReadAhead(binPath());
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(Encode(*ahead, 8), Encode(db, 8));
    // Dropped, a read ahead leaves nothing to take.
    StartMovieDBReadAhead(binPath());
    DropMovieDBReadAhead();
    EXPECT_FALSE(TakeMovieDBReadAhead(binPath()).has_value());
}
