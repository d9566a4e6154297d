// The watched and watch-list toggles: flag files byte for byte in a temporary media tree
// without a controller; watch events and watch-list entries with one.
#include "frontend/views/movies/TGX_WatchedToggles.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The fixture clock's 2026-03-04 05:06:07 as the flag files spell it: no leading zero on the day,
// two digits for each part of the time, and the same hour the clock gives.
const QByteArray kWhen = "4 Mar 2026 05:06:07 UTC";

// The toggles work on global state, so a test puts titles into MovieDB, calls a toggle by list
// index and then compares the flags, the files on disk, the log and the recorded service calls.
// SetUp leaves MovieDB and UseQHB alone; a test that wants events instead of flag files calls
// UseController first.
class WatchedToggles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.isValid());
        // The library root is stored with its closing slash. A neighbour whose name merely begins
        // like the root must still count as outside, which PathsThatClimbOutOfTheLibraryAreRefused
        // checks.
        Settings.Folders = {tScannedFolders{media.path() + "/", false}};
        // A fixed clock lets whole files and event timestamps be compared exactly.
        WatchedClock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
        // RowA is one of the cover rows: single titles toggle there, box sets and collections do
        // not.
        Row = RowA;
    }

    // A movie in its own folder of the media tree.
    tTitle& AddMovie(const QString& id, const QString& folder, bool myMoviesWatched = false)
    {
        // The folder has to exist before a toggle, because a flag file for a missing folder is
        // logged as a failed write.
        QDir(media.path()).mkpath(folder);
        tTitle t;
        t.ID = id;
        t.Title = id;
        t.Directory = media.path() + "/" + folder;
        // Both flags start equal, as for a title without a flag file. Watched stays the baseline
        // and WatchedTGX is what the toggle flips; a file is needed just while the two differ.
        t.Watched = myMoviesWatched;
        t.WatchedTGX = myMoviesWatched;
        MovieDB.Title.append(t);
        // The reference points into the list, so finish using it before the next AddMovie, whose
        // append may move the elements.
        return MovieDB.Title.last();
    }

    QString Path(const QString& relative) const { return media.path() + "/" + relative; }
    bool Exists(const QString& relative) const { return QFileInfo::exists(Path(relative)); }
    // A file that cannot be opened gives a marker text, so a missing file cannot pass for an empty
    // one and shows up plainly in the failure output.
    QByteArray Read(const QString& relative) const
    {
        QFile f(Path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray ErrorLog() const { return program.read("TGX_ErrorLog.txt"); }
    // The whole recorded string has to match, argument included: counting "SyncUserDB:False"
    // leaves out a call recorded with another argument.
    int CallCount(const QString& call) const { return int(Fakes().Calls.count(call)); }

    // Switches the toggles from flag files to records in MovieDB.UserDB. The one user has ID 0 and
    // list position 0, the values later expected in each record's UserID.
    void UseController()
    {
        tUserAccount u;
        u.UserID = 0;
        MovieDB.UserDB.Users = {u};
        SelUser = 0;
        UseQHB = true;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir media;
};

TEST_F(WatchedToggles, TwiceOnAnUnwatchedTitleWritesThenDeletesTheWatchedFile)
{
    AddMovie("T1", "Heat");
    // The last two arguments are the season and episode positions; -1 in both means the title
    // itself.
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    EXPECT_TRUE(MovieDB.Title[0].WatchedTGX);
    EXPECT_EQ(Read("Heat/TGX_Watched.txt"), "ID=T1\r\nWatched=" + kWhen + "\r\n");
    EXPECT_FALSE(Exists("Heat/TGX_NotWatched.txt"));
    // The second toggle brings the title back to its baseline, so the file is deleted and no
    // NotWatched file takes its place.
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    EXPECT_FALSE(MovieDB.Title[0].WatchedTGX);
    EXPECT_FALSE(Exists("Heat/TGX_Watched.txt"));
    EXPECT_FALSE(Exists("Heat/TGX_NotWatched.txt"));
    // Each toggle saves the local database once, and without a controller nothing is uploaded.
    EXPECT_EQ(CallCount("UpdateLocalMovieDB"), 2);
    EXPECT_EQ(CallCount("SyncUserDB:False"), 0);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// A flag file stays readable to the household's other accounts (the umask's mode), also where
// the media lie inside the program folder, whose own files are owner-only.
TEST_F(WatchedToggles, FlagFilesAreReadableByTheHousehold)
{
    // With umask 022 a file created with mode 0666 ends as 0644: owner writes, everyone reads.
    // Setting it here makes the result independent of the account running the tests; it is
    // process-wide, so the old value is put back at the end.
    const mode_t old = ::umask(022);
    for (const QString& root : {media.path(), program.path() + "Media"}) {
        Settings.Folders = {tScannedFolders{root + "/", false}};
        // Emptying the list keeps the new title at index 0 in the second round too.
        MovieDB.Title.clear();
        QDir(root).mkpath("Heat");
        tTitle t;
        t.ID = "T1";
        t.Title = "T1";
        t.Directory = root + "/Heat";
        MovieDB.Title.append(t);
        ToggleWatchedStatus2(0, -1, -1, -1, -1);
        const QFile::Permissions p = QFileInfo(root + "/Heat/TGX_Watched.txt").permissions();
        EXPECT_TRUE(p.testFlag(QFile::ReadOther) && p.testFlag(QFile::ReadGroup) && p.testFlag(QFile::WriteOwner)) << root.toStdString();
        EXPECT_FALSE(p.testFlag(QFile::WriteOther)) << root.toStdString();
    }
    ::umask(old);
}

// The mirror case: the baseline is watched, so the first toggle needs a NotWatched file to
// override it, and the second returns to the baseline and removes that file.
TEST_F(WatchedToggles, TitleWatchedInMyMoviesGetsANotWatchedFile)
{
    AddMovie("T1", "Heat", true);
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    EXPECT_EQ(Read("Heat/TGX_NotWatched.txt"), "ID=T1\r\nNotWatched=" + kWhen + "\r\n");
    EXPECT_FALSE(Exists("Heat/TGX_Watched.txt"));
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    EXPECT_FALSE(Exists("Heat/TGX_NotWatched.txt"));
    EXPECT_FALSE(Exists("Heat/TGX_Watched.txt"));
}

// In memory the title is unwatched although a Watched file from 2020 is on disk. Turning it on
// must keep that file as it is; rewriting it would replace the original viewing date with the
// clock's.
TEST_F(WatchedToggles, ExistingWatchedFileKeepsItsDate)
{
    AddMovie("T1", "Heat");
    QFile f(Path("Heat/TGX_Watched.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID=T1\r\nWatched=1 Jan 2020 10:00:00 UTC\r\n");
    // Closing flushes the text to disk before the toggle looks at the folder.
    f.close();
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    EXPECT_EQ(Read("Heat/TGX_Watched.txt"), "ID=T1\r\nWatched=1 Jan 2020 10:00:00 UTC\r\n");
}

TEST_F(WatchedToggles, MidnightLeavesTheTimeOff)
{
    // At exactly 00:00 the time is dropped together with the UTC suffix, leaving the bare date.
    WatchedClock = [] { return QDateTime(QDate(2026, 3, 4), QTime(0, 0)); };
    AddMovie("T1", "Heat");
    ToggleWatchList(0);
    EXPECT_EQ(Read("Heat/TGX_WatchList.txt"), "WatchList=4 Mar 2026\r\n");
}

// An episode's flag file is named after the series title without its forbidden characters, then
// the season in two digits and the episode in three: "Star: Trek", season 1, episode 2 gives "Star
// Trek.S01e002".
TEST_F(WatchedToggles, EpisodeBaseNameFromASeriesTitleWithAColon)
{
    QDir(media.path()).mkpath("Star");
    tTitle series;
    series.ID = "SER";
    series.Title = "Star: Trek";
    series.TVSeriesParent = true;
    series.SeriesInfo.XMLLoaded = true;
    series.Directory = Path("Star");
    tSeason season;
    season.SeaNum = 1;
    for (int n : {1, 2}) {
        tEpisode e;
        e.ID = QStringLiteral("EP%1").arg(n);
        e.EpiNum = n;
        e.Container = ctMKV;
        // Loc names the video file, so the flag file belongs in the folder around it, Star.
        e.Loc = Path(QStringLiteral("Star/ep%1.mkv").arg(n));
        season.Episodes.append(e);
    }
    series.Season = {season};
    MovieDB.Title = {series};
    Row = RowSeason;

    // Positions count from 0 while the file name uses SeaNum and EpiNum: season 0, episode 1 is
    // S01e002 with the ID EP2.
    ToggleWatchedStatus2(0, -1, -1, 0, 1);
    EXPECT_TRUE(MovieDB.Title[0].Season[0].Episodes[1].WatchedTGX);
    EXPECT_EQ(Read("Star/Star Trek.S01e002.TGX_Watched.txt"), "EpisodeID=EP2\r\nWatched=" + kWhen + "\r\n");
    EXPECT_FALSE(MovieDB.Title[0].BoxSetWatched) << "one episode still unwatched";
    // With EP2 already watched, EP1 completes the series, and BoxSetWatched has to turn true
    // within this same toggle.
    ToggleWatchedStatus2(0, -1, -1, 0, 0);
    EXPECT_TRUE(MovieDB.Title[0].BoxSetWatched) << "the series is recomputed";
    ToggleWatchedStatus2(0, -1, -1, 0, 1);
    EXPECT_FALSE(Exists("Star/Star Trek.S01e002.TGX_Watched.txt"));
    EXPECT_FALSE(Exists("Star/Star Trek.S01e002.TGX_NotWatched.txt"));
}

TEST_F(WatchedToggles, SeriesTitleOfForbiddenCharactersOnly)
{
    QDir(media.path()).mkpath("Odd");
    tTitle series;
    series.ID = "ODD";
    // All nine characters are stripped, which leaves an empty title part and a file name that
    // starts with the dot before S12e007.
    series.Title = "\\/:*?\"<>|";
    series.TVSeriesParent = true;
    tSeason season;
    season.SeaNum = 12;
    tEpisode e;
    e.ID = "E7";
    e.EpiNum = 7;
    // For a DVD folder Loc is itself the folder that takes the flag file, unlike the MKV case,
    // where it is a file inside it.
    e.Container = ctDVDFolder;
    e.Loc = Path("Odd");
    season.Episodes = {e};
    series.Season = {season};
    MovieDB.Title = {series};
    ToggleWatchedStatus2(0, -1, -1, 0, 0);
    EXPECT_EQ(Read("Odd/.S12e007.TGX_Watched.txt"), "EpisodeID=E7\r\nWatched=" + kWhen + "\r\n");
}

// The watch-list file has a single line without an ID, and its absence means the title is not on
// the list.
TEST_F(WatchedToggles, WatchListFileWrittenAndDeleted)
{
    AddMovie("T1", "Heat");
    ToggleWatchList(0);
    EXPECT_TRUE(MovieDB.Title[0].WatchList);
    EXPECT_EQ(Read("Heat/TGX_WatchList.txt"), "WatchList=" + kWhen + "\r\n");
    ToggleWatchList(0);
    EXPECT_FALSE(MovieDB.Title[0].WatchList);
    EXPECT_FALSE(Exists("Heat/TGX_WatchList.txt"));
    EXPECT_EQ(CallCount("UpdateLocalMovieDB"), 2);
}

TEST_F(WatchedToggles, FolderOutsideTheLibraryIsLeftAloneAndLogged)
{
    QTemporaryDir elsewhere;
    tTitle t;
    t.ID = "OUT";
    t.Directory = elsewhere.path();
    MovieDB.Title = {t};
    // The flags in memory still flip; just the file is withheld, with one log line under each
    // method's own name.
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    ToggleWatchList(0);
    EXPECT_TRUE(MovieDB.Title[0].WatchedTGX);
    EXPECT_TRUE(MovieDB.Title[0].WatchList);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(ErrorLog().contains("[ToggleWatchedStatus] Not written, outside the library folders: "));
    EXPECT_TRUE(ErrorLog().contains("[ToggleWatchList] Not written, outside the library folders: "));
}

TEST_F(WatchedToggles, PathsThatClimbOutOfTheLibraryAreRefused)
{
    const QString root = media.path();
    // Paths are judged after their ".." steps are resolved: from root/Heat two steps up land
    // beside the root. Comparing plain text would accept that path, since it begins with the root.
    EXPECT_TRUE(InsideLibraryFolder(root + "/Heat/TGX_Watched.txt"));
    EXPECT_FALSE(InsideLibraryFolder(root + "/../TGX_Watched.txt"));
    EXPECT_FALSE(InsideLibraryFolder(root + "/Heat/../../x/TGX_Watched.txt"));
    // No slash follows the root here, so this is a neighbouring folder whose name starts the same.
    EXPECT_FALSE(InsideLibraryFolder(root + "Sibling/TGX_Watched.txt"));
    EXPECT_FALSE(InsideLibraryFolder("TGX_Watched.txt"));
    Settings.Folders.clear();
    // With no library folders configured, nothing counts as inside, not even a path accepted
    // above.
    EXPECT_FALSE(InsideLibraryFolder(root + "/Heat/TGX_Watched.txt"));
}

TEST_F(WatchedToggles, MissingOrUnwritableFolderIsLogged)
{
    // A folder that cannot hold files whatever the rights: a plain file in its place.
    QFile blocker(Path("Blocked"));
    // Removing write permission would not stop a run as root, but a path below a plain file fails
    // for every account.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    tTitle missing;
    missing.ID = "GONE";
    missing.Directory = Path("Gone");
    tTitle blocked;
    blocked.ID = "BLK";
    blocked.Directory = Path("Blocked");
    MovieDB.Title = {missing, blocked};
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    ToggleWatchedStatus2(1, -1, -1, -1, -1);
    EXPECT_TRUE(MovieDB.Title[0].WatchedTGX);
    EXPECT_TRUE(ErrorLog().contains("[ToggleWatchedStatus] Could not write "));
    // One line for each title, and the failures stay in the log without prompting the user.
    EXPECT_EQ(ErrorLog().count("Could not write"), 2);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(WatchedToggles, SetsOnTheCoverRowsAreLeftAlone)
{
    // The flag is set through the reference before the second AddMovie, which may move the list's
    // elements.
    tTitle& box = AddMovie("BOX", "Box");
    box.SeriesBoxSetParent = true;
    tTitle& col = AddMovie("COL", "Col");
    col.MediaType = mtCols;
    // Three cover rows times two sets: neither a toggle nor a recorded viewing may change a flag,
    // write a file or call a service.
    for (tRowTypes r : {RowA, RowC, RowE})
        for (int t : {0, 1}) {
            Row = r;
            ToggleWatchedStatus2(t, -1, -1, -1, -1);
            RecordWatchEvent(t, 12, -1, -1, -1);
        }
    EXPECT_FALSE(MovieDB.Title[0].WatchedTGX);
    EXPECT_FALSE(Exists("Box/TGX_Watched.txt"));
    EXPECT_TRUE(Fakes().Calls.isEmpty()) << Fakes().Calls.join(',').toStdString();
    // Away from the cover rows the same box-set parent toggles like a single title and gets its
    // own file.
    Row = RowFanArt;
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    EXPECT_TRUE(MovieDB.Title[0].WatchedTGX);
    EXPECT_TRUE(Exists("Box/TGX_Watched.txt"));
}

TEST_F(WatchedToggles, RecordWatchEventWithoutControllerWritesNoFile)
{
    AddMovie("T1", "Heat");
    RecordWatchEvent(0, 95, -1, -1, -1);
    EXPECT_FALSE(MovieDB.Title[0].WatchedTGX);
    EXPECT_TRUE(QDir(Path("Heat")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents.isEmpty());
    // The exact list also fixes the order, saving before uploading. Unlike a toggle, a recorded
    // viewing asks for the upload even without a controller.
    EXPECT_EQ(Fakes().Calls, QStringList({"UpdateLocalMovieDB", "SyncUserDB:False"}));
}

TEST_F(WatchedToggles, IndexOutsideTheLibraryDoesNothing)
{
    AddMovie("T1", "Heat");
    // A bad title index returns silently in all three functions. A bad season in a valid title
    // raises a range error that reaches the user, hence exactly one prompt.
    ToggleWatchedStatus2(-1, -1, -1, -1, -1);
    ToggleWatchedStatus2(5, -1, -1, -1, -1);
    ToggleWatchedStatus2(0, -1, -1, 3, 0); // no such season
    ToggleWatchList(7);
    RecordWatchEvent(-1, 1, -1, -1, -1);
    EXPECT_FALSE(MovieDB.Title[0].WatchedTGX);
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.value(0).startsWith("[ToggleWatchedStatus] ERangeError: "));
}

// ---- with a controller ----------------------------------------------------------------------

TEST_F(WatchedToggles, ControllerTogglesAppendEvents)
{
    UseController();
    AddMovie("T1", "Heat");
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 2);
    // Taken after both toggles, because an append could leave an earlier reference dangling.
    const tWatchedEvent& e = MovieDB.UserDB.WatchEvents[0];
    EXPECT_EQ(e.WEID, 0);
    EXPECT_EQ(e.UserID, 0);
    EXPECT_EQ(e.TitID, "T1");
    EXPECT_EQ(e.Season, -1);
    EXPECT_EQ(e.Episode, -1);
    // A manual toggle has no viewing behind it, so duration and position are -1.
    EXPECT_EQ(e.Duration, -1);
    EXPECT_EQ(e.Position, -1.0);
    EXPECT_TRUE(e.Watched);
    EXPECT_TRUE(e.ManuallyToggled);
    EXPECT_EQ(e.Source, QSysInfo::machineHostName());
    EXPECT_TRUE(e.Sync);
    EXPECT_EQ(DelphiToQDateTime(e.Timestamp), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    // IDs count up from 0 in the order of the toggles, and the second event records the opposite
    // state instead of changing the first.
    EXPECT_EQ(MovieDB.UserDB.WatchEvents[1].WEID, 1);
    EXPECT_FALSE(MovieDB.UserDB.WatchEvents[1].Watched);
    EXPECT_FALSE(MovieDB.Title[0].WatchedTGX) << "the title's own flag stays";
    EXPECT_FALSE(Exists("Heat/TGX_Watched.txt"));
    EXPECT_EQ(CallCount("SyncUserDB:False"), 2);
    EXPECT_EQ(CallCount("UpdateLocalMovieDB"), 2);
}

TEST_F(WatchedToggles, ControllerMemberToggleRecomputesItsBoxSetAndEveryCollection)
{
    UseController();
    tTitle& box = AddMovie("BOX", "Box");
    box.SeriesBoxSetParent = true;
    // Membership is linked both ways: the parent lists its children's IDs and the child's PID
    // names the parent. The collection refers to the same title through its Movie list.
    box.ChildTitles = {"KID"};
    AddMovie("KID", "Kid").PID = "BOX";
    tTitle& col = AddMovie("COL", "Col");
    col.MediaType = mtCols;
    tMovie m;
    m.ID = "KID";
    col.Movie = {m};
    // Toggling the one member makes both sets watched, because it is all that either contains.
    ToggleWatchedStatus2(1, -1, -1, -1, -1);
    EXPECT_TRUE(GetWatchedStatus(0, -1, -1, -1.0, true, false)) << "box set";
    EXPECT_TRUE(GetWatchedStatus(2, -1, -1, -1.0, true, false)) << "collection";
    // the box-set parent itself on the cover rows: nothing at all
    Fakes().Calls.clear();
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    // Still the member's single event: recomputing the sets added none, and neither did the toggle
    // on the parent.
    EXPECT_EQ(MovieDB.UserDB.WatchEvents.size(), 1);
    EXPECT_TRUE(Fakes().Calls.isEmpty());
}

TEST_F(WatchedToggles, ControllerEpisodeToggleAndRecordedViewing)
{
    UseController();
    tTitle& series = AddMovie("SER", "Series");
    series.TVSeriesParent = true;
    series.SeriesInfo.XMLLoaded = true;
    tSeason s;
    // With a single episode, one toggle is enough to complete the series.
    s.Episodes = {tEpisode()};
    series.Season = {s};
    Row = RowSeason;
    ToggleWatchedStatus2(0, -1, -1, 0, 0);
    RecordWatchEvent(0, 42, -1, 0, 0);
    ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 2);
    EXPECT_EQ(MovieDB.UserDB.WatchEvents[0].Season, 0);
    EXPECT_EQ(MovieDB.UserDB.WatchEvents[0].Episode, 0);
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents[0].Watched);
    EXPECT_TRUE(GetWatchedStatus(0, -1, -1, -1.0, true, false)) << "series recomputed";
    const tWatchedEvent& viewing = MovieDB.UserDB.WatchEvents[1];
    EXPECT_EQ(viewing.Duration, 42);
    EXPECT_FALSE(viewing.ManuallyToggled);
    // A recorded viewing copies the current watched state and does not flip it.
    EXPECT_TRUE(viewing.Watched) << "the state before, unchanged";
    EXPECT_EQ(CallCount("SyncUserDB:False"), 2);
}

// Watch events pile up, but the watch list keeps one entry per user and title and flips it in
// place: three toggles give on, off, on in the same entry. Taking a title off leaves the entry
// with Selected false.
TEST_F(WatchedToggles, ControllerWatchListFlipsOneEntry)
{
    UseController();
    AddMovie("T1", "Heat");
    ToggleWatchList(0);
    ToggleWatchList(0);
    ASSERT_EQ(MovieDB.UserDB.WatchLists.size(), 1);
    EXPECT_FALSE(MovieDB.UserDB.WatchLists[0].Selected);
    EXPECT_FALSE(GetWatchListStatus(0));
    ToggleWatchList(0);
    ASSERT_EQ(MovieDB.UserDB.WatchLists.size(), 1);
    const tWatchListEntry& wl = MovieDB.UserDB.WatchLists[0];
    EXPECT_EQ(wl.WLID, 0);
    EXPECT_EQ(wl.UserID, 0);
    EXPECT_EQ(wl.TitID, "T1");
    EXPECT_TRUE(wl.Selected);
    EXPECT_TRUE(wl.Sync);
    EXPECT_TRUE(GetWatchListStatus(0));
    EXPECT_FALSE(Exists("Heat/TGX_WatchList.txt"));
    EXPECT_EQ(CallCount("SyncUserDB:False"), 3);
}

// The other user's entry comes first and matches the title exactly, so a search by title alone
// would flip the wrong one. The right entry differs in letter case, and missing it would append a
// third.
TEST_F(WatchedToggles, ControllerWatchListFindsAnEntryOfOtherLetterCase)
{
    UseController();
    AddMovie("T1", "Heat");
    tWatchListEntry other;
    other.WLID = 4;
    other.UserID = 1;
    other.TitID = "T1";
    other.Selected = true;
    tWatchListEntry mine;
    mine.WLID = 7;
    mine.UserID = 0;
    mine.TitID = "t1";
    mine.Selected = true;
    MovieDB.UserDB.WatchLists = {other, mine};
    ToggleWatchList(0);
    ASSERT_EQ(MovieDB.UserDB.WatchLists.size(), 2);
    EXPECT_TRUE(MovieDB.UserDB.WatchLists[0].Selected) << "another user's entry";
    EXPECT_FALSE(MovieDB.UserDB.WatchLists[1].Selected);
    EXPECT_TRUE(MovieDB.UserDB.WatchLists[1].Sync);
    EXPECT_FALSE(GetWatchListStatus(0));
}

TEST_F(WatchedToggles, ControllerFailedUploadIsLoggedAndTheDatabaseSaved)
{
    UseController();
    AddMovie("T1", "Heat");
    // The upload throws, yet each toggle must catch it, log it with its class name and still save
    // locally. The records keep Sync set.
    Fakes().SyncUserDB = [](bool) { throw EIdSocketError("Connection refused"); };
    ToggleWatchedStatus2(0, -1, -1, -1, -1);
    ToggleWatchList(0);
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_TRUE(ErrorLog().contains("[ToggleWatchedStatus] Upload to the controller failed: EIdSocketError: Connection refused"));
    EXPECT_TRUE(ErrorLog().contains("[ToggleWatchList] Upload to the controller failed: EIdSocketError: Connection refused"));
    EXPECT_EQ(CallCount("UpdateLocalMovieDB"), 2);
    // value(0) gives a default record when the list is empty, where an index would be out of
    // range.
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents.value(0).Sync);
    EXPECT_TRUE(MovieDB.UserDB.WatchLists.value(0).Sync);
}

} // namespace
