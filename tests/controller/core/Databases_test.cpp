// The controller's database files: versions read and written, the fall-back to the separate
// user database, damaged files kept, and saves that fail.
#include "controller/core/QHB_Databases.h"
#include "platform/AtomicFileFault.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>
#include <cerrno>
#include <memory>

using namespace ControllerSamples;

namespace {

// Header of a record-stream file: format 1, no options, the version (little-endian).
QByteArray Header(quint16 version) { return QByteArray("\x01\x01", 2) + char(version & 0xFF) + char(version >> 8); }

// Writes of the file named (of every file for an empty name) fail with the error while it lives.
class ScopedWriteFault
{
public:
    explicit ScopedWriteFault(const QString& fileName, int error = ENOSPC)
    {
        SetAtomicWriteFault(
            [fileName, error](const QString& f) { return fileName.isEmpty() || QFileInfo(f).fileName() == fileName ? error : 0; });
    }
    ~ScopedWriteFault() { SetAtomicWriteFault(nullptr); }
};

} // namespace

TEST(ControllerDatabases, Version7LoadsWithCategoryTextsSavesAsVersion8AndReloadsEqual)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    folder.writeData(cMovieDBFileName, RecordStream(OldLibrary<tMovieDBv7>(), cMovieDBVersionV7));

    ASSERT_TRUE(LoadDatabases());
    const tMovieDB& db = TGXME.MovieDB;
    ASSERT_EQ(db.Title.size(), 4);
    ASSERT_EQ(db.UserDB.Users.size(), 2);
    for (const tUserAccount& u : db.UserDB.Users) {
        EXPECT_EQ(u.BlockOutside, "<No Category Restricting>");
        EXPECT_EQ(u.BlockInside, "<No Category Blocking>");
        EXPECT_EQ(u.UnblockInside, "<No Category Unblocking>");
    }
    EXPECT_EQ(db.UserDB.Users[1].PIN, "1234");
    EXPECT_EQ(db.UserDB.WatchEvents.size(), 3);
    EXPECT_EQ(db.UserDB.WatchEvents[1].Source, "LIVINGROOM");
    EXPECT_EQ(db.UserDB.WatchLists.size(), 2);
    EXPECT_EQ(db.ShareUsername, "share");
    EXPECT_DOUBLE_EQ(db.LastRefresh, 45200.5);
    EXPECT_TRUE(prompts->shown.isEmpty());

    ASSERT_TRUE(SaveDatabases());
    EXPECT_EQ(folder.readData(cMovieDBFileName).left(4), Header(8));
    EXPECT_EQ(folder.readData(cUserDBFileName).left(4), Header(8));
    EXPECT_EQ(folder.readData(cExportHistoryFileName).left(4), Header(1));

    const tMovieDB saved = TGXME.MovieDB;
    TGXME.MovieDB = tMovieDB();
    ASSERT_TRUE(LoadDatabases());
    EXPECT_TRUE(SameRecords(saved, TGXME.MovieDB));
}

TEST(ControllerDatabases, Version6EventsGetSourceNotAvailable)
{
    ControllerFolder folder;
    folder.writeData(cMovieDBFileName, RecordStream(OldLibrary<tMovieDBv6>(), cMovieDBVersionV6));
    ASSERT_TRUE(LoadDatabases());
    ASSERT_EQ(TGXME.MovieDB.UserDB.WatchEvents.size(), 3);
    for (const tWatchedEvent& e : TGXME.MovieDB.UserDB.WatchEvents) EXPECT_EQ(e.Source, "n/a");
    EXPECT_EQ(TGXME.MovieDB.UserDB.WatchEvents[2].Season, 0);
    EXPECT_EQ(TGXME.MovieDB.UserDB.Users[0].BlockInside, "<No Category Blocking>");
}

TEST(ControllerDatabases, OlderNoneTextsAndEmptyRestrictionsAreNormalised)
{
    ControllerFolder folder;
    tMovieDB db = Library();
    db.UserDB.Users[0].BlockOutside = QString();
    db.UserDB.Users[0].BlockInside = QStringLiteral("<No Category Block>");
    db.UserDB.Users[0].UnblockInside = QStringLiteral("<No Category Unblock>");
    db.UserDB.Users[1].BlockOutside = QStringLiteral("<No Category Restriction>");
    db.UserDB.Users[1].BlockInside = QStringLiteral("Horror");
    db.UserDB.Users[1].UnblockInside = QStringLiteral("Kids");
    folder.writeData(cMovieDBFileName, RecordStream(db, cMovieDBVersion));

    ASSERT_TRUE(LoadDatabases());
    const auto& users = TGXME.MovieDB.UserDB.Users;
    EXPECT_EQ(users[0].BlockOutside, "<No Category Restricting>");
    EXPECT_EQ(users[0].BlockInside, "<No Category Blocking>");
    EXPECT_EQ(users[0].UnblockInside, "<No Category Unblocking>");
    EXPECT_EQ(users[1].BlockOutside, "<No Category Restricting>");
    EXPECT_EQ(users[1].BlockInside, "Horror");
    EXPECT_EQ(users[1].UnblockInside, "Kids");
}

TEST(ControllerDatabases, MissingMovieDBRestoresUsersFromTheUserDB)
{
    ControllerFolder folder;
    const tMovieDB lib = Library();
    folder.writeData(cUserDBFileName, RecordStream(lib.UserDB, cUserDBVersion));
    TGXME.MovieDB = Library(2); // what a failed run leaves in memory

    ASSERT_TRUE(LoadDatabases());
    EXPECT_TRUE(TGXME.MovieDB.Title.isEmpty());
    EXPECT_TRUE(TGXME.MovieDB.MyGenres.isEmpty());
    EXPECT_EQ(TGXME.MovieDB.Integrity.NumTitles, 0);
    EXPECT_TRUE(SameRecords(TGXME.MovieDB.UserDB, lib.UserDB));
}

TEST(ControllerDatabases, TheMovieDBsUsersWinOverTheUserDB)
{
    ControllerFolder folder;
    const tMovieDB lib = Library();
    tUserDB edited = lib.UserDB;
    edited.Users[1].UserName = QStringLiteral("Edited");
    edited.WatchEvents.clear();
    folder.writeData(cMovieDBFileName, RecordStream(lib, cMovieDBVersion));
    folder.writeData(cUserDBFileName, RecordStream(edited, cUserDBVersion));

    ASSERT_TRUE(LoadDatabases());
    EXPECT_EQ(TGXME.MovieDB.UserDB.Users[1].UserName, "User 1");
    EXPECT_EQ(TGXME.MovieDB.UserDB.WatchEvents.size(), 3);
}

TEST(ControllerDatabases, NothingToReadEmptiesTheLibraryAndFails)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    TGXME.MovieDB = Library();
    EXPECT_FALSE(LoadDatabases());
    EXPECT_TRUE(TGXME.MovieDB.Title.isEmpty());
    EXPECT_TRUE(TGXME.MovieDB.UserDB.Users.isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty()); // a missing file is no failure to report

    ControllerFolder noData(false);
    EXPECT_FALSE(LoadDatabases());
    EXPECT_FALSE(LoadExportHistory());
    EXPECT_FALSE(SaveDatabases()); // no folder is created
    EXPECT_FALSE(QFileInfo::exists(noData.data(cMovieDBFileName)));
}

// Damaged files of each kind: the loader falls back as far as it can, nothing crashes, and no
// file changes until a save, which keeps the damaged one beside the new one.
TEST(ControllerDatabases, DamagedFilesFallBackAndAreKeptBeforeTheyAreReplaced)
{
    const QByteArray good = RecordStream(Library(), cMovieDBVersion);
    // The reserved byte and its gap, then 2^31-1 genres in four bytes.
    const QByteArray countPastEnd = Header(8) + QByteArray(4, '\0') + QByteArray("\xFF\xFF\xFF\x7F", 4);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"header only", Header(8)},
        {"foreign", QByteArray("<?xml version=\"1.0\"?><MovieDB/>")},
        {"version 5", Header(5) + good.mid(4)},
        {"count past the end", countPastEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFolder folder;
        ScopedScriptedPrompts prompts;
        RecordedConsole console;
        const tMovieDB lib = Library();
        folder.writeData(cMovieDBFileName, c.bytes);
        folder.writeData(cUserDBFileName, RecordStream(lib.UserDB, cUserDBVersion));
        folder.writeData(cExportHistoryFileName, c.bytes);

        EXPECT_TRUE(LoadDatabases());
        EXPECT_EQ(prompts->shown, QStringList{"Failed to load MovieDB"});
        EXPECT_TRUE(TGXME.MovieDB.Title.isEmpty());
        EXPECT_EQ(TGXME.MovieDB.UserDB.Users.size(), 2);
        EXPECT_FALSE(LoadExportHistory());
        EXPECT_TRUE(TGXME.ExportHistory.isEmpty());
        EXPECT_EQ(folder.readData(cMovieDBFileName), c.bytes); // untouched until a save

        ASSERT_TRUE(SaveDatabases());
        EXPECT_TRUE(QFileInfo::exists(folder.data(cMovieDBFileName + cUnreadableSuffix)));
        EXPECT_EQ(folder.readData(cMovieDBFileName + cUnreadableSuffix), c.bytes);
        EXPECT_EQ(folder.readData(cExportHistoryFileName + cUnreadableSuffix), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(folder.data(cUserDBFileName + cUnreadableSuffix)));
        EXPECT_EQ(folder.readData(cMovieDBFileName).left(4), Header(8));
        EXPECT_TRUE(console.lines().isEmpty());

        // Only the save right after the failed load keeps a copy.
        folder.writeData(cMovieDBFileName + cUnreadableSuffix, "kept");
        ASSERT_TRUE(SaveDatabases());
        EXPECT_EQ(folder.readData(cMovieDBFileName + cUnreadableSuffix), "kept");
    }
}

TEST(ControllerDatabases, AnUnreadableUserDBIsKeptToo)
{
    ControllerFolder folder;
    folder.writeData(cUserDBFileName, "garbage");
    EXPECT_FALSE(LoadDatabases());
    TGXME.MovieDB.UserDB.Users = {User(0)};
    ASSERT_TRUE(SaveDatabases());
    EXPECT_EQ(folder.readData(cUserDBFileName + cUnreadableSuffix), "garbage");
    tUserDB saved;
    ASSERT_TRUE(ReadRecordStream(folder.readData(cUserDBFileName), saved, cUserDBVersion));
    EXPECT_EQ(saved.Users.size(), 1);
}

// A save of changed files writes only the files whose bytes differ: with every write failing,
// a save that changes nothing still succeeds, and a changed library fails for its file alone.
TEST(ControllerDatabases, ASaveOfChangedFilesWritesOnlyTheFilesThatDiffer)
{
    ControllerFolder folder;
    RecordedConsole console;
    TGXME.MovieDB = Library();
    ASSERT_TRUE(SaveDatabases());
    const QByteArray users = folder.readData(cUserDBFileName);
    const QByteArray history = folder.readData(cExportHistoryFileName);
    {
        ScopedWriteFault everyFile{QString()};
        EXPECT_TRUE(SaveChangedDatabases());
        EXPECT_TRUE(console.messages().isEmpty());
        TGXME.MovieDB.Title.removeLast();
        EXPECT_FALSE(SaveChangedDatabases());
        ASSERT_EQ(console.messages().size(), 1);
        EXPECT_TRUE(console.messages()[0].contains(cMovieDBFileName)) << console.messages()[0].toStdString();
        // a plain save writes every file, changed or not
        EXPECT_FALSE(SaveDatabases());
        EXPECT_EQ(console.messages().size(), 4);
    }
    ASSERT_TRUE(SaveChangedDatabases());
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    EXPECT_TRUE(SameRecords(saved, TGXME.MovieDB));
    EXPECT_EQ(folder.readData(cUserDBFileName), users);
    EXPECT_EQ(folder.readData(cExportHistoryFileName), history);
}

// A save of changed files compares with what the last save wrote instead of reading the files
// back: every change made in memory after that save, in place or not, must still reach them.
TEST(ControllerDatabases, EveryChangeAfterASaveReachesTheFilesOfTheNextSaveOfChangedFiles)
{
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a title's text", [] { TGXME.MovieDB.Title[1].Title = QStringLiteral("Renamed"); }},
        {"an actor of a title", [] { TGXME.MovieDB.Title[2].CastCrew.Actors[0].Role = QStringLiteral("Lead"); }},
        {"an episode of a season", [] { TGXME.MovieDB.Title[2].Season[0].Episodes[0].Name = QStringLiteral("Second"); }},
        {"a title removed", [] { TGXME.MovieDB.Title.removeFirst(); }},
        {"a genre added", [] { TGXME.MovieDB.MyGenres.append(QStringLiteral("Western")); }},
        {"the last refresh", [] { TGXME.MovieDB.LastRefresh += 1; }},
        {"a watch event added", [] { TGXME.MovieDB.UserDB.WatchEvents.append(Event(3, 0, QStringLiteral("T4"), 45103)); }},
        {"a watch event changed", [] { TGXME.MovieDB.UserDB.WatchEvents[0].Watched = false; }},
        {"a user's PIN", [] { TGXME.MovieDB.UserDB.Users[0].PIN = QStringLiteral("9999"); }},
        {"an export date", [] { TGXME.ExportHistory[0].personalDataChanged += 1; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ControllerFolder folder;
        TGXME.MovieDB = Library();
        TGXME.ExportHistory = {{QStringLiteral("g1"), 1, 2, 3, 4}};
        ASSERT_TRUE(SaveDatabases());
        ASSERT_TRUE(SaveChangedDatabases()); // nothing changed: nothing is written
        change.make();
        ASSERT_TRUE(SaveChangedDatabases());
        tMovieDB movies;
        tUserDB users;
        tExportHist history;
        ASSERT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), movies, cMovieDBVersion));
        ASSERT_TRUE(ReadRecordStream(folder.readData(cUserDBFileName), users, cUserDBVersion));
        ASSERT_TRUE(ReadRecordStream(folder.readData(cExportHistoryFileName), history, cExportHistVersion));
        EXPECT_TRUE(SameRecords(movies, TGXME.MovieDB));
        EXPECT_TRUE(SameRecords(users, TGXME.MovieDB.UserDB));
        EXPECT_TRUE(SameRecords(history, TGXME.ExportHistory));
    }
}

// A file removed or cut short since the last save is written again by a save of changed files,
// though nothing changed in memory.
TEST(ControllerDatabases, AFileLostSinceTheLastSaveIsWrittenAgain)
{
    ControllerFolder folder;
    TGXME.MovieDB = Library();
    ASSERT_TRUE(SaveDatabases());
    const QByteArray movies = folder.readData(cMovieDBFileName);
    const QByteArray users = folder.readData(cUserDBFileName);
    ASSERT_TRUE(QFile::remove(folder.data(cMovieDBFileName)));
    folder.writeData(cUserDBFileName, users.left(users.size() / 2));
    ASSERT_TRUE(SaveChangedDatabases());
    EXPECT_EQ(folder.readData(cMovieDBFileName), movies);
    EXPECT_EQ(folder.readData(cUserDBFileName), users);
}

// A library read as it is stored needs no write at the first save of changed files (a front
// end's first upload after a start); one that the reading changed (an older version, older
// category texts) is written at once.
TEST(ControllerDatabases, TheFirstSaveOfChangedFilesAfterALoadWritesOnlyWhatTheLoadChanged)
{
    struct Case
    {
        const char* what;
        QByteArray file;
        bool written;
    };
    tMovieDB oldTexts = Library();
    oldTexts.UserDB.Users[0].BlockOutside = QString();
    const std::vector<Case> cases = {
        {"version 8 as stored", RecordStream(Library(), cMovieDBVersion), false},
        {"version 8 with older category texts", RecordStream(oldTexts, cMovieDBVersion), true},
        {"version 7", RecordStream(OldLibrary<tMovieDBv7>(), cMovieDBVersionV7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerFolder folder;
        RecordedConsole console;
        ScopedScriptedPrompts prompts;
        folder.writeData(cMovieDBFileName, c.file);
        ASSERT_TRUE(LoadDatabases());
        {
            ScopedWriteFault movieFile(cMovieDBFileName);
            EXPECT_EQ(SaveChangedDatabases(), !c.written);
        }
        ASSERT_TRUE(SaveChangedDatabases());
        tMovieDB saved;
        ASSERT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
        EXPECT_TRUE(SameRecords(saved, TGXME.MovieDB));
    }
}

TEST(ControllerDatabases, ASaveThatCannotWriteReportsEachFailureAndKeepsTheOldFiles)
{
    ControllerFolder folder;
    RecordedConsole console;
    TGXME.MovieDB = Library();
    ASSERT_TRUE(SaveDatabases());
    const QByteArray oldMovie = folder.readData(cMovieDBFileName);
    const QByteArray oldUsers = folder.readData(cUserDBFileName);

    TGXME.MovieDB.Title.removeLast();
    TGXME.MovieDB.UserDB.Users.removeLast();
    TGXME.ExportHistory = {{QStringLiteral("g1"), 1, 2, 3, 4}};
    {
        ScopedWriteFault fault(cMovieDBFileName);
        EXPECT_FALSE(SaveDatabases()); // the other two are still written
    }
    EXPECT_EQ(folder.readData(cMovieDBFileName), oldMovie);
    EXPECT_NE(folder.readData(cUserDBFileName), oldUsers);
    tExportHist history;
    ASSERT_TRUE(ReadRecordStream(folder.readData(cExportHistoryFileName), history, cExportHistVersion));
    EXPECT_EQ(history.size(), 1);

    {
        ScopedWriteFault fault(cUserDBFileName);
        EXPECT_FALSE(SaveDatabases()); // the movie database alone does not make it a success
    }
    const QStringList messages = console.messages();
    ASSERT_EQ(messages.size(), 2);
    for (const QString& m : messages) {
        EXPECT_TRUE(m.startsWith("[SaveDatabases] EWriteError: Cannot create file")) << m.toStdString();
        EXPECT_TRUE(m.contains("No space left on device")) << m.toStdString();
    }
    EXPECT_TRUE(messages[0].contains(cMovieDBFileName));
    EXPECT_TRUE(messages[1].contains(cUserDBFileName));
    const QStringList debug = folder.debugLines();
    EXPECT_EQ(debug.filter("[SaveDatabases] EWriteError").size(), 2);
}

TEST(ControllerDatabases, ExportHistoryRoundTripsAndRefusesOtherVersions)
{
    ControllerFolder folder;
    TGXME.ExportHistory = {{QStringLiteral("{0A1B}"), 45000.5, 0, 44000.25, 1}, {QStringLiteral("x\u00e9"), 0, 0, 0, 0}};
    ASSERT_TRUE(SaveDatabases());
    const tExportHist kept = TGXME.ExportHistory;
    TGXME.ExportHistory.clear();
    ASSERT_TRUE(LoadExportHistory());
    EXPECT_TRUE(SameRecords(kept, TGXME.ExportHistory));

    folder.writeData(cExportHistoryFileName, RecordStream(kept, 2));
    EXPECT_FALSE(LoadExportHistory());
    EXPECT_TRUE(TGXME.ExportHistory.isEmpty());
}

// A repack after a run that built the library, or filled an eighth of it; not after the short
// runs of the export cycle.
TEST(ControllerDatabases, RepackOnlyAfterRunsThatBuiltMuchOfTheLibrary)
{
    ControllerFolder folder;
    TGXME.MovieDB.Title.resize(800);
    const struct
    {
        bool built;
        qint64 filled;
        bool repack;
    } cases[] = {{true, 0, true}, {false, 0, false}, {false, 20, false}, {false, 99, false}, {false, 100, true}, {false, 5000, true}};
    for (const auto& c : cases) EXPECT_EQ(RepackWorthwhile(c.built, c.filled), c.repack) << c.built << ' ' << c.filled;
    TGXME.MovieDB.Title.clear();
    EXPECT_FALSE(RepackWorthwhile(false, 0));
    EXPECT_TRUE(RepackWorthwhile(false, 1));
}

// After an export run the library and the history are read back from their stored form into
// memory of their own: everything they hold stays, nothing is shared with what they were, and
// the saved files are not touched.
TEST(ControllerDatabases, RepackKeepsTheLibraryAndHistoryInFreshMemory)
{
    ControllerFolder folder;
    TGXME.MovieDB = Library();
    TGXME.MovieDB.LastRefresh = 45200.5;
    TGXME.MovieDB.ShareUsername = QStringLiteral("share");
    TGXME.ExportHistory = {{QStringLiteral("{0A1B}"), 45000.5, 0, 44000.25, 1}, {QStringLiteral("x\u00e9"), 0, 0, 0, 0}};
    const tMovieDB library = TGXME.MovieDB;
    const tExportHist history = TGXME.ExportHistory;
    ASSERT_FALSE(library.Title.isEmpty());

    ASSERT_TRUE(RepackDatabases());
    EXPECT_TRUE(SameRecords(library, TGXME.MovieDB));
    EXPECT_TRUE(SameRecords(history, TGXME.ExportHistory));
    EXPECT_EQ(TGXME.MovieDB.Title.size(), library.Title.size());
    EXPECT_NE(TGXME.MovieDB.Title.constData(), library.Title.constData());
    EXPECT_NE(TGXME.MovieDB.Title[0].ID.constData(), library.Title[0].ID.constData());
    EXPECT_NE(TGXME.ExportHistory[0].GUID.constData(), history[0].GUID.constData());
    EXPECT_FALSE(QFileInfo::exists(folder.data(cMovieDBFileName)));
}
