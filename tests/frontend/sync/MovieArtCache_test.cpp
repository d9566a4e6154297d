// The movie artwork cache and the controller's share: a temporary folder mapped from
// "\\testhost\QHB\" stands in for the share, the program folder's MovieCache/ is the cache.
// The workers run on the test's thread; the service runs them on threads of their own.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MovieArtCache.h"
#include "frontend/sync/TGX_QHBShare.h"
#include "platform/DelphiDateTime.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TGX_QHBShare;

namespace {

// Whole seconds on purpose: the value is stamped on source files and later compared for equality
// with the time read back from the cached copy.
const QDateTime Day1 = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));

// Stands up a complete share and cache for one test and points the program's globals at them.
// Tests create it as a local variable, so one that needs a fresh start can build another, as the
// loop in CopyErrorsAndRunErrors does on each pass.
struct ArtFixture
{
    // Declared first, so the program folder exists before the constructor's body derives the log
    // and cache paths from it.
    TestProgramDir dir;
    QTemporaryDir outside; // beside the share and the cache: must stay empty
    QTemporaryDir shareRoot;
    QStringList messages; // what the run sent
    // Kept after Update returns, so a test can still read the run's Errors().
    std::shared_ptr<tArtCacheRun> run;

    ArtFixture()
    {
        // The Logs folder has to exist before the first log is opened. The share gets its
        // MovieCache folder here, but the cache folder is left for the listing to create.
        QDir().mkpath(dir.file(QStringLiteral("Logs")));
        QDir().mkpath(shareRoot.path() + QStringLiteral("/MovieCache"));
        // Settings are reset before the individual values are set, so nothing an earlier test
        // changed is carried over.
        Settings = decltype(Settings)();
        Settings.UseQHB = true;
        Settings.QHBNameOrIP = QStringLiteral("testhost");
        // Debug logging is switched on because most checks read the debug logs rather than any
        // returned value.
        Settings.Debug = true;
        DebugLogging = true;
        DebugLogFile = dir.file(QStringLiteral("Logs/DebugLog.txt"));
        QHB_SyncLog = dir.file(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"));
        QHBShareDir = QStringLiteral("\\\\testhost\\QHB\\MovieCache\\");
        ArtCacheDir = dir.path() + QStringLiteral("MovieCache/");
        // Emptied first, so the test share is the only mapping and another host name, such as
        // OTHERHOST, leads nowhere.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("\\\\testhost\\QHB"), shareRoot.path());
        MovieDB = tMovieDB();
    }
    // Only the path map is put back. Settings, the log paths and the library keep what the test
    // left in them until the next fixture's constructor assigns them again.
    ~ArtFixture() { PathMap::instance().reload(); }

    // Gives the real path in the temporary folder, not the network name. The full update's log
    // shows sources in this form, while the changes update logs the network name.
    QString Share(const QString& rel) const { return shareRoot.path() + QStringLiteral("/MovieCache/") + rel; }
    // ArtCacheDir already ends in a slash, so an empty argument gives the cache folder itself.
    QString Cache(const QString& rel) const { return ArtCacheDir + rel; }
    // Creates missing parent folders and replaces an existing file. The ASSERT inside leaves only
    // this helper, so a file that cannot be opened marks the test as failed but the test carries
    // on.
    void Put(const QString& path, const QByteArray& bytes, const QDateTime& modified = Day1) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // The bytes must reach the file before its time is set; a buffered write done at close
        // would move the modification time to now.
        f.flush();
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    // A full run: the listing, then the update; the messages it sent.
    int Update(const QList<tTitle>& titles)
    {
        // Listing and update must share one run object: the listing fills ArtCacheDirs and sets
        // SubDirScanDone, which the update waits for. The result is the number of messages, 2 when
        // the run goes through and 1 when an error ends it early.
        messages.clear();
        run = NewArtCacheRun();
        GetSubDirectoryInfo(*run);
        UpdateMovieArt(*run, ArtTitles(titles), [this](const QString& m) { messages << m; });
        return int(messages.size());
    }
    // A debug log's lines, the "[0.0000] " stamps taken off.
    QStringList Log(const QString& name) const
    {
        QStringList out;
        for (QString line : QString::fromUtf8(dir.read(QStringLiteral("Logs/") + name)).split(QStringLiteral("\r\n"))) {
            // A stamp such as "[0.0000] " has its closing bracket at index 7 and is nine
            // characters long. Lines that start with another bracket stay whole: in "[ERROR] " the
            // bracket is at index 6 and in "[TIMEOUT] " at index 8.
            if (line.startsWith(QLatin1Char('[')) && line.indexOf(QStringLiteral("] ")) == 7)
                line = line.mid(9);
            out << line;
        }
        // The log ends in a line break, so the split leaves one empty item at the end. Only that
        // one is dropped; empty lines inside the log are kept for the exact comparisons.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // Shows the latest update only, since each run starts this log again. That is why an empty
    // list after a second run means that nothing was copied.
    QStringList Copies() const { return Log(QStringLiteral("DebugLog_UpdateMovieArt.txt")).filter(QStringLiteral("* Copying ")); }
};

// Leaves the image fields, the folder and the series flag at their defaults, so each test names
// only the art it is about.
tTitle Title(const QString& id, const QString& name)
{
    tTitle t;
    t.ID = id;
    t.Title = name;
    return t;
}

// Builds a new QFileInfo on each call, so no earlier cached file information can hide a change
// made by the run.
QDateTime Modified(const QString& path)
{
    return QFileInfo(path).lastModified();
}

} // namespace

TEST(MovieArtCache, BoxSetNamesAndTheArtPathTable)
{
    // An empty boxSet means that the folder image has no box set picture to go with it. The same
    // name can differ by title kind: "folder.jpg" gives "boxset.png" for an ordinary title and
    // nothing for a series parent, where "poster.jpg" takes that role.
    struct Case
    {
        QString folder;
        bool parent;
        QString boxSet;
    } cases[] = {
        {QStringLiteral("folder.jpg"), false, QStringLiteral("boxset.png")},
        {QStringLiteral("Front.jpg"), false, QStringLiteral("Front.boxset.png")},
        {QStringLiteral("MovCol-Folder.JPG"), false, QStringLiteral("MovCol-BoxSet.png")},
        {QStringLiteral("poster.jpg"), true, QStringLiteral("boxset.png")},
        {QStringLiteral("folder.jpg"), true, QString()},
        {QStringLiteral("cover.png"), false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxSetArtName(c.folder, c.parent), c.boxSet) << c.folder.toStdString();

    // An id becomes a folder name in the cache, so it is refused when it is empty, holds a slash
    // of either kind or has two dots in a row anywhere, even in the middle as in "x..y".
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("..."), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("x..y")})
        EXPECT_FALSE(SafeTitleId(id)) << id.toStdString();
    EXPECT_TRUE(SafeTitleId(QStringLiteral("f3c2-11")));
    // A single leading dot is allowed; only consecutive dots are refused.
    EXPECT_TRUE(SafeTitleId(QStringLiteral(".hidden")));

    tTitle t = Title(QStringLiteral("T1"), QStringLiteral("One"));
    t.ImgFolder = QStringLiteral("folder.jpg");
    t.ImgFanArt = QStringLiteral("VIDEO_TS\\fanart.jpg");
    // This path climbs out of the title's folder and the next one names a drive. Both must be left
    // out of the table and reported in the unsafe list instead, which gives the count of 2 below.
    t.ImgCoverFront = QStringLiteral("..\\..\\etc\\front.jpg");
    t.ImgCoverBack = QStringLiteral("C:\\back.jpg");
    t.SeriesInfo.ImgSeriesBanner = QStringLiteral("Banners\\banner.jpg");
    tSeason s;
    s.ImgBanner = QStringLiteral("S1\\season-banner.jpg");
    s.ImgPoster = QStringLiteral("S1\\season-poster.jpg");
    tEpisode e;
    e.ImgEpisode = QStringLiteral("S1\\E1.jpg");
    s.Episodes = {e};
    t.Season = {s};
    QStringList unsafe;
    const QList<tArtPath> paths = TitleArtPaths(ArtTitle(t), true, QStringLiteral("\\\\h\\QHB\\MovieCache\\"), &unsafe);
    QStringList got;
    // Source and target are joined into one string, so a single comparison checks the pairs and
    // their order together.
    for (const tArtPath& p : paths)
        got << p.Source + QStringLiteral(" > ") + p.Target;
    const QString s0 = QStringLiteral("\\\\h\\QHB\\MovieCache\\T1\\");
    // The order is the folder image, the box set picture derived from it, fan art, series banner,
    // each season's pictures and its episodes, then three fixed movie-* names that no title field
    // mentions. Targets keep only the last part of the path, so "VIDEO_TS\fanart.jpg" is cached as
    // "fanart.jpg" and a title's cache folder stays flat.
    EXPECT_EQ(got, (QStringList{s0 + "folder.jpg > folder.jpg", s0 + "boxset.png > boxset.png", s0 + "VIDEO_TS\\fanart.jpg > fanart.jpg", s0 + "Banners\\banner.jpg > banner.jpg", s0 + "S1\\season-banner.jpg > season-banner.jpg", s0 + "S1\\season-poster.jpg > season-poster.jpg", s0 + "S1\\E1.jpg > E1.jpg", s0 + "movie-folder.jpg > movie-folder.jpg", s0 + "movie-poster.jpg > movie-poster.jpg", s0 + "movie-boxset.png > movie-boxset.png"}));
    EXPECT_EQ(unsafe.size(), 2) << unsafe.join('\n').toStdString();

    // Without a controller: the title's folder, and the series fields as stored.
    t.ImgCoverFront.clear();
    t.ImgCoverBack.clear();
    t.Directory = QStringLiteral("D:\\Movies\\One\\");
    // Holds a full path, which must be used as it is and not joined to Directory; the plain names
    // are joined to it.
    t.SeriesInfo.ImgSeriesBanner = QStringLiteral("D:\\Movies\\One\\banner.jpg");
    t.Season.clear();
    got.clear();
    // The list for refused paths is optional; a null pointer is passed here.
    for (const tArtPath& p : TitleArtPaths(ArtTitle(t), false, QString(), nullptr))
        got << p.Source + QStringLiteral(" > ") + p.Target;
    // Without a controller the fixed movie-* names are not added, so only the title's own four
    // paths remain.
    EXPECT_EQ(got, (QStringList{"D:\\Movies\\One\\folder.jpg > folder.jpg", "D:\\Movies\\One\\boxset.png > boxset.png", "D:\\Movies\\One\\VIDEO_TS\\fanart.jpg > fanart.jpg", "D:\\Movies\\One\\banner.jpg > banner.jpg"}));
}

// A full update builds the cache; unchanged art gives only "No Update" lines; a changed
// time copies exactly that file; unclaimed files and folders go.
TEST(MovieArtCache, UpdateMovieArtKeepsTheCacheInStepWithTheShare)
{
    ArtFixture fx;
    tTitle one = Title(QStringLiteral("T1"), QStringLiteral("One"));
    one.ImgFolder = QStringLiteral("folder.jpg");
    one.ImgFanArt = QStringLiteral("VIDEO_TS\\fanart.jpg");
    one.ImgCoverFront = QStringLiteral("Front.jpg");
    tTitle two = Title(QStringLiteral("T2"), QStringLiteral("Two"));
    // Here "Front.jpg" is the folder image, so "Front.boxset.png" is looked for as well. In the
    // first title the same file is only a front cover and brings no box set picture.
    two.ImgFolder = QStringLiteral("Front.jpg");
    tTitle series = Title(QStringLiteral("T3"), QStringLiteral("Series"));
    // The parent flag makes "poster.jpg" the image that brings "boxset.png" with it.
    series.TVSeriesParent = true;
    series.ImgFolder = QStringLiteral("poster.jpg");
    tTitle set = Title(QStringLiteral("T4"), QStringLiteral("Set"));
    set.ImgFolder = QStringLiteral("MovCol-folder.jpg");
    fx.Put(fx.Share("T1/folder.jpg"), "f1");
    fx.Put(fx.Share("T1/boxset.png"), "b1");
    fx.Put(fx.Share("T1/VIDEO_TS/fanart.jpg"), "fan1");
    fx.Put(fx.Share("T1/Front.jpg"), "front1");
    // No title field names this file; it is found by its fixed name.
    fx.Put(fx.Share("T1/movie-poster.jpg"), "mp1");
    fx.Put(fx.Share("T2/Front.jpg"), "front2");
    fx.Put(fx.Share("T2/Front.boxset.png"), "fb2");
    fx.Put(fx.Share("T3/poster.jpg"), "p3");
    fx.Put(fx.Share("T3/boxset.png"), "b3");
    fx.Put(fx.Share("T4/MovCol-folder.jpg"), "mf4");
    fx.Put(fx.Share("T4/MovCol-BoxSet.png"), "mb4");
    // Belongs to no title in the list, so the first run has to remove the whole folder.
    fx.Put(fx.Cache("Gone/folder.jpg"), "old"); // a title that left the library

    EXPECT_EQ(fx.Update({one, two, series, set}), 2);
    EXPECT_TRUE(fx.run->Errors().isEmpty()) << fx.run->Errors().join('\n').toStdString();
    for (const char* f : {"T1/folder.jpg", "T1/boxset.png", "T1/fanart.jpg", "T1/Front.jpg", "T1/movie-poster.jpg", "T2/Front.jpg",
             "T2/Front.boxset.png", "T3/poster.jpg", "T3/boxset.png", "T4/MovCol-folder.jpg"}) {
        EXPECT_TRUE(QFileInfo(fx.Cache(f)).isFile()) << f;
        // The copy must carry the source's time, because the next run relies on it to tell that
        // nothing has changed.
        EXPECT_EQ(Modified(fx.Cache(f)), Day1) << f;
        EXPECT_TRUE(QFileInfo(fx.Cache(f)).permissions() & QFileDevice::WriteOwner);
    }
    // found without regard to case, kept under the derived name
    EXPECT_EQ(QDir(fx.Cache("T4")).entryList(QDir::Files), (QStringList{"MovCol-BoxSet.png", "MovCol-folder.jpg"}));
    // The source's subfolder is not rebuilt in the cache; the fan art lies directly in T1.
    EXPECT_FALSE(QFileInfo::exists(fx.Cache("T1/VIDEO_TS")));
    EXPECT_FALSE(QFileInfo::exists(fx.Cache("Gone")));
    // Five files for T1, counting its box set and movie poster, and two for each of the other
    // three titles: 5 + 2 + 2 + 2 = 11.
    EXPECT_EQ(fx.Copies().size(), 11);

    // Nothing changed: "No Update" for every file, no copy.
    EXPECT_EQ(fx.Update({one, two, series, set}), 2);
    const QStringList second = fx.Log(QStringLiteral("DebugLog_UpdateMovieArt.txt"));
    EXPECT_TRUE(fx.Copies().isEmpty()) << second.join('\n').toStdString();
    // The same 11 files as in the first run, so each one was looked at again and none was passed
    // over in silence.
    EXPECT_EQ(second.filter(QStringLiteral("          * No Update: ")).size(), 11);
    // The cached file stands on the left and its source on the right, here with different folders
    // because the cache is flat.
    EXPECT_TRUE(second.contains(QStringLiteral("          * No Update: ") + fx.Cache("T1/fanart.jpg") + QStringLiteral(" = ") + fx.Share("T1/VIDEO_TS/fanart.jpg")));
    EXPECT_TRUE(second.contains(QStringLiteral("         MovieCache SudDir already exists: ") + fx.Cache("T1/")));

    // A new time on one file: exactly that file, with its new time; a read-only target is
    // made writable and replaced.
    const QDateTime day2 = Day1.addDays(1);
    fx.Put(fx.Share("T1/folder.jpg"), "f1-new", day2);
    // Without write permission for the owner, the old copy would stand in the way of the new one;
    // the run has to lift this before it replaces the file.
    QFile::setPermissions(fx.Cache("T1/folder.jpg"), QFileDevice::ReadOwner);
    EXPECT_EQ(fx.Update({one, two, series, set}), 2);
    // Compares the whole list, so a needless copy of any of the other ten files would fail here
    // too.
    EXPECT_EQ(fx.Copies(), (QStringList{QStringLiteral("          * Copying ") + fx.Share("T1/folder.jpg") + QStringLiteral(" to ") + fx.Cache("T1/folder.jpg")}));
    EXPECT_TRUE(fx.Log(QStringLiteral("DebugLog_UpdateMovieArt.txt")).contains(QStringLiteral("          * File has been updated, calling Copy routine")));
    EXPECT_EQ(fx.dir.read("MovieCache/T1/folder.jpg"), QByteArray("f1-new"));
    EXPECT_EQ(Modified(fx.Cache("T1/folder.jpg")), day2);
    // The replacement must be writable again, or the read-only state would meet the next update
    // once more.
    EXPECT_TRUE(QFileInfo(fx.Cache("T1/folder.jpg")).permissions() & QFileDevice::WriteOwner);

    // A path no longer named deletes its file; a title that left loses its folder.
    one.ImgCoverFront.clear();
    // Title Two is left out of the list and One no longer names its front cover. Both sources
    // still lie on the share, so it is the library that decides what stays in the cache.
    EXPECT_EQ(fx.Update({one, series, set}), 2);
    EXPECT_FALSE(QFileInfo::exists(fx.Cache("T1/Front.jpg")));
    EXPECT_TRUE(QFileInfo::exists(fx.Cache("T1/folder.jpg")));
    EXPECT_FALSE(QFileInfo::exists(fx.Cache("T2")));
    const QStringList log = fx.Log(QStringLiteral("DebugLog_UpdateMovieArt.txt"));
    // A removed folder is logged with its trailing slash and a removed file without one.
    EXPECT_TRUE(log.contains(QStringLiteral("Deleting: ") + fx.Cache("T2/")));
    EXPECT_TRUE(log.contains(QStringLiteral("Deleting: ") + fx.Cache("T1/Front.jpg")));
    // The row of 21 stars is as long as the heading above it, and the 24 stars near the end match
    // the 24 letters of the closing line.
    EXPECT_EQ(log.mid(0, 4), (QStringList{"Log of UpdateMovieArt", QString(21, '*'), "", "Pre-processing"}));
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"         " + QString(24, '*'), "UpdateMovieArt Completed"}));
}

// Ids and stored paths that would leave the cache are skipped with a line in the error list;
// nothing is written outside the cache.
TEST(MovieArtCache, UnsafeIdsAndPathsAreSkipped)
{
    ArtFixture fx;
    fx.Put(fx.Share("T1/folder.jpg"), "f1");
    fx.Put(fx.shareRoot.path() + "/secret.jpg", "s");
    QList<tTitle> titles;
    // Each of these ids is one that SafeTitleId refuses. The titles come before the good one,
    // which shows that a refused title does not stop the run.
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("...")}) {
        tTitle t = Title(id, QStringLiteral("Bad"));
        t.ImgFolder = QStringLiteral("folder.jpg");
        titles << t;
    }
    tTitle t1 = Title(QStringLiteral("T1"), QStringLiteral("One"));
    t1.ImgFolder = QStringLiteral("folder.jpg");
    t1.ImgCoverFront = QStringLiteral("..\\secret.jpg");
    // An absolute path counts as leaving the title's folder, just as the climbing one above does.
    t1.ImgCoverBack = QStringLiteral("/etc/passwd");
    titles << t1;
    // Skipped titles and paths are not run errors, so both messages are still sent.
    EXPECT_EQ(fx.Update(titles), 2);
    const QStringList errors = fx.run->Errors();
    // Five ids are refused but four such lines are expected, so the count is not simply one line
    // for each bad id.
    EXPECT_EQ(errors.filter(QStringLiteral("its id cannot name a cache folder")).size(), 4) << errors.join('\n').toStdString();
    EXPECT_EQ(errors.filter(QStringLiteral("it leaves the title's folder")).size(), 2);
    // Hidden entries are listed too, so a folder made from one of the dotted ids could not go
    // unnoticed.
    EXPECT_EQ(QDir(fx.Cache("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), (QStringList{"T1"}));
    EXPECT_EQ(QDir(fx.Cache("T1")).entryList(QDir::Files), (QStringList{"folder.jpg"}));
    EXPECT_TRUE(QDir(fx.outside.path()).isEmpty());
}

// A copy error without a controller reaches the error list; with one only the debug log.
// An error outside the per-file steps ends the run with one message.
TEST(MovieArtCache, CopyErrorsAndRunErrors)
{
    for (bool useQHB : {false, true}) {
        SCOPED_TRACE(useQHB);
        ArtFixture fx;
        // Has to follow the fixture, whose constructor switches the controller on.
        Settings.UseQHB = useQHB;
        QTemporaryDir library;
        tTitle t = Title(QStringLiteral("T1"), QStringLiteral("One"));
        // The mixed separators are intended: the folder ends in a backslash, and the error text
        // below must show the path with forward slashes throughout.
        t.Directory = library.path() + QStringLiteral("/One\\");
        t.ImgFolder = QStringLiteral("folder.jpg"); // missing at the source
        // A file that cannot be copied does not end the run, so both messages arrive in either
        // mode.
        EXPECT_EQ(fx.Update({t}), 2);
        const QStringList errors = fx.run->Errors();
        if (useQHB) {
            EXPECT_TRUE(errors.isEmpty());
        } else {
            // An ASSERT, since the lines after it read errors[0].
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith(QStringLiteral("[ERROR in CopyArtFiles-MovieArt] EFOpenError: "))) << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(QStringLiteral("\r\nSource File: ") + library.path() + QStringLiteral("/One/folder.jpg\r\nTarget File: ") +
                fx.Cache("T1/folder.jpg")));
        }
        // Exactly one line, although the box set picture (and with a controller the movie-* files)
        // is missing too. A missing file is an error only when the title itself names it; derived
        // and fixed names are passed over quietly.
        EXPECT_TRUE(fx.Log(QStringLiteral("DebugLog_UpdateMovieArt.txt")).filter(QStringLiteral("[ERROR in CopyArtFiles-MovieArt] ")).size() == 1);
    }
    // A file where the title's cache folder belongs ends the run: one message.
    ArtFixture fx;
    // Put creates the cache folder along the way and leaves a plain file where a folder named T1
    // is needed.
    fx.Put(fx.Cache("T1"), "not a folder");
    fx.Put(fx.Share("T1/folder.jpg"), "f1");
    fx.Put(fx.Share("T2/folder.jpg"), "f2");
    tTitle t1 = Title(QStringLiteral("T1"), QStringLiteral("One")), t2 = Title(QStringLiteral("T2"), QStringLiteral("Two"));
    t1.ImgFolder = t2.ImgFolder = QStringLiteral("folder.jpg");
    // the listing sees no folder T1; creating it fails
    EXPECT_EQ(fx.Update({t1, t2}), 1);
    // The single message and the single error belong together: the run stopped at the first title.
    ASSERT_EQ(fx.run->Errors().size(), 1);
    EXPECT_TRUE(fx.run->Errors()[0].startsWith(QStringLiteral("[ERROR in UpdateMovieArt] EInOutError: "))) << fx.run->Errors()[0].toStdString();
    // T2 comes after T1 in the list and its source exists, so a missing folder shows that the run
    // did not go on to it.
    EXPECT_FALSE(QFileInfo::exists(fx.Cache("T2")));
}

// The listing: its log, and a listing that never finishes (the wait scaled down).
TEST(MovieArtCache, ListingAndItsTimeOut)
{
    ArtFixture fx;
    auto run = NewArtCacheRun();
    GetSubDirectoryInfo(*run);
    // An empty cache is a finished listing as well; if the flag stayed false, the update would
    // wait until its time ran out.
    EXPECT_TRUE(run->SubDirScanDone);
    EXPECT_EQ(fx.Log(QStringLiteral("DebugLog_GetSubDirInfo.txt")),
        (QStringList{"Log of GetSubDirectoryInfo", QString(26, '*'), "", "Pre-processing", "Creating MovieCache directory", "Getting Sub-Directory list",
            "         " + QString(26, '*'), "Did not find any sub-directories in the MovieCache directory", "GetSubDirectoryInfo completed without errors"}));
    fx.Put(fx.Cache("T9/a.jpg"), "a");
    // A hidden file inside a title's folder is recorded, whereas the hidden folder created next is
    // not.
    fx.Put(fx.Cache("T9/.hidden"), "h");
    QDir().mkpath(fx.Cache(".trash"));
    // The same run is listed a second time and must end with just the one folder that now exists.
    GetSubDirectoryInfo(*run);
    ASSERT_EQ(run->ArtCacheDirs.size(), 1);
    EXPECT_EQ(run->ArtCacheDirs[0].Directory, fx.Cache("T9/"));
    EXPECT_EQ(run->ArtCacheDirs[0].Files.size(), 2);
    EXPECT_TRUE(fx.Log(QStringLiteral("DebugLog_GetSubDirInfo.txt")).contains(QStringLiteral("Recording SubDir: T9")));

    tArtCacheLimits limits;
    limits.ListingPollMs = 1;
    // With a wait of 1 ms and at most 25 polls the time-out comes quickly. A line on every tenth
    // poll means one at poll 10 and one at poll 20, hence the two "Still waiting" lines expected
    // below.
    limits.ListingPolls = 25;
    limits.ListingLogEvery = 10;
    // No listing is started for this run, so its SubDirScanDone never becomes true and the update
    // has to give up waiting.
    auto never = NewArtCacheRun(limits);
    fx.Put(fx.Share("T1/folder.jpg"), "f1");
    tTitle t = Title(QStringLiteral("T1"), QStringLiteral("One"));
    t.ImgFolder = QStringLiteral("folder.jpg");
    int sent = 0;
    UpdateMovieArt(*never, ArtTitles({t}), [&](const QString&) { ++sent; });
    // No title claims T9, so after a finished listing it would be removed. Without one the run
    // cannot know what the cache holds and must leave it alone.
    EXPECT_TRUE(QFileInfo::exists(fx.Cache("T9/a.jpg"))) << "an unfinished listing deletes nothing";
    EXPECT_EQ(sent, 2);
    const QStringList log = fx.Log(QStringLiteral("DebugLog_UpdateMovieArt.txt"));
    EXPECT_EQ(log.filter(QStringLiteral("Still waiting on GetSubDirInfo to complete...")).size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("[TIMEOUT] GetSubDirInfo has not completed in time.")));
    EXPECT_FALSE(log.contains(QStringLiteral("GetSubDirInfo has completed - Continuing")));
    // The time-out also goes to the sync's error log on disk, without the debug log's time stamp.
    EXPECT_EQ(fx.dir.read("Logs/TGX Sync Error Log.txt"), QByteArray("[ERROR] Artwork Cache Directory Scan Timeout\r\n"));
    // Copying still goes ahead after the time-out; only the clearing out is given up.
    EXPECT_TRUE(QFileInfo(fx.Cache("T1/folder.jpg")).isFile());
}

// The changes update copies whole share folders over the cache folders; a share folder
// that is not there ends the run with one message.
TEST(MovieArtCache, UpdateChangedMovieArtCopiesWholeFolders)
{
    ArtFixture fx;
    fx.Put(fx.Share("T1/folder.jpg"), "new");
    fx.Put(fx.Share("T1/Extras/still.jpg"), "still");
    // An older copy, so both the new bytes and the new time can be told apart from what was there
    // before.
    fx.Put(fx.Cache("T1/folder.jpg"), "old", Day1.addDays(-3));
    fx.Put(fx.Cache("T1/keep.jpg"), "keep");
    auto run = NewArtCacheRun();
    int sent = 0;
    // This update runs without a listing before it. The second title has no id and so names no
    // folder: it is logged as processed, nothing is copied for it and no error is raised.
    UpdateChangedMovieArt(*run, ArtTitles({Title(QStringLiteral("T1"), QStringLiteral("One")), Title(QString(), QStringLiteral("No id"))}), [&](const QString&) { ++sent; });
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(fx.dir.read("MovieCache/T1/folder.jpg"), QByteArray("new"));
    EXPECT_EQ(Modified(fx.Cache("T1/folder.jpg")), Day1);
    // Whole folders are copied with their subfolders, unlike the full update, which flattens a
    // title's art.
    EXPECT_EQ(fx.dir.read("MovieCache/T1/Extras/still.jpg"), QByteArray("still"));
    // The share has no such file, yet it stays: this update adds and replaces but does not delete.
    EXPECT_TRUE(QFileInfo::exists(fx.Cache("T1/keep.jpg")));
    const QStringList log = fx.Log(QStringLiteral("DebugLog_UpdateChangedMovieArt.txt"));
    EXPECT_EQ(log, (QStringList{"Log of UpdateChangedMovieArt", QString(21, '*'), "", "Processing: (T1) \"One\"", "          * Copying Dir \\\\testhost\\QHB\\MovieCache\\T1\\ to " + fx.Cache("T1/"), "Processing: () \"No id\"", "         " + QString(24, '*'), "UpdateChangedMovieArt Completed"}));

    // A title whose folder the share lacks is an error of its own; the next title is copied.
    sent = 0;
    // Removes the good title's copy, so that its return proves the title after the failing one was
    // handled.
    QFile::remove(fx.Cache("T1/folder.jpg"));
    auto missing = NewArtCacheRun();
    UpdateChangedMovieArt(*missing, ArtTitles({Title(QStringLiteral("T7"), QStringLiteral("Seven")), Title(QStringLiteral("T1"), QStringLiteral("One"))}),
        [&](const QString&) { ++sent; });
    // The missing T7 folder does not cut the run short: both messages are sent and the closing log
    // line is written.
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(fx.dir.read("MovieCache/T1/folder.jpg"), QByteArray("new"));
    EXPECT_TRUE(fx.Log(QStringLiteral("DebugLog_UpdateChangedMovieArt.txt")).contains(QStringLiteral("UpdateChangedMovieArt Completed")));
    ASSERT_EQ(missing->Errors().size(), 1);
    EXPECT_TRUE(missing->Errors()[0].startsWith(QStringLiteral("[ERROR in UpdateChangedMovieArt] EInOutError: ")));
    // The error carries source and target on lines of their own, the source under its network
    // name.
    EXPECT_TRUE(missing->Errors()[0].endsWith(QStringLiteral("\r\nSource Dir: \\\\testhost\\QHB\\MovieCache\\T7\\\r\nTarget Dir: ") + fx.Cache("T7/")));
}

// The service: runs on threads of their own, one at a time; the first message hands the
// run's errors to the receiver, the second only repaints.
TEST(MovieArtCache, TheServiceDeliversTwoMessagesAndTheErrorsOnce)
{
    ArtFixture fx;
    // Without a controller a failed copy reaches the error list, which gives the receiver
    // something to count.
    Settings.UseQHB = false;
    QTemporaryDir library;
    tTitle t = Title(QStringLiteral("T1"), QStringLiteral("One"));
    t.Directory = library.path() + QStringLiteral("/");
    t.ImgFolder = QStringLiteral("folder.jpg");
    // Does not exist in the library folder, so the first run ends with exactly one error.
    t.ImgCoverFront = QStringLiteral("missing.jpg");
    fx.Put(library.path() + QStringLiteral("/folder.jpg"), "f");
    MovieDB.Title = {t};
    QStringList received;
    // The receiver owns ArtCacheErrorLog once a message arrives: it deletes the list and sets the
    // pointer to null. A later message with "none" then shows that no new list was handed over,
    // while "0" would mean a list without entries.
    tMovieArtCache service([&](const QString& msg) {
        received << msg + QStringLiteral(" errors=") + (ArtCacheErrorLog ? QString::number(ArtCacheErrorLog->size()) : QStringLiteral("none"));
        delete ArtCacheErrorLog;
        ArtCacheErrorLog = nullptr;
    });
    // The listing is started first, because the full update waits for its result.
    service.StartArtCacheListing();
    MovieArtSyncInProgress = true;
    service.StartUpdateMovieArt();
    // the run holds its own list: a change to the library meanwhile does not copy the library's
    const tTitle* titles = MovieDB.Title.constData();
    // Non-const access makes a QList copy its data when another list shares it. An unchanged data
    // pointer after this write therefore proves that the run does not share the library's list.
    MovieDB.Title[0].Title = QStringLiteral("One, renamed");
    EXPECT_EQ(MovieDB.Title.constData(), titles) << "the run shares the library's list";
    service.StartUpdateChangedMovieArt({}); // held back until the first run has ended
    // The runs work on other threads, so the results can be compared only once the service reports
    // that it is idle.
    ASSERT_TRUE(WaitUntil([&] { return service.Idle(); }, 5, 30000));
    // Two messages for each run, in the order the runs were started. The first run brings its one
    // missing file; the second had no titles and hands over an empty list, which reads as 0 and
    // not as none.
    EXPECT_EQ(received, (QStringList{"MovieArtSyncInProgress=False errors=1", "MovieArtSyncInProgress=False errors=none", "MovieArtSyncInProgress=False errors=0", "MovieArtSyncInProgress=False errors=none"}));
    EXPECT_TRUE(QFileInfo(fx.Cache("T1/folder.jpg")).isFile());
}

// ConnectToQHBShare's sync-log lines (the password masked whatever its length) and the
// settings screen's share test, box by box.
TEST(QHBShare, ConnectLogsAMaskedPasswordAndTheTestShowsItsBoxes)
{
    ArtFixture fx;
    ScopedScriptedPrompts prompts;
    // Cuts each line at its first closing bracket, so the changing time stamp does not matter. A
    // line without a bracket stays whole, because indexOf gives -1 and mid(-1) returns the full
    // string; the second line of the exception text relies on this.
    const auto syncLog = [&] {
        QStringList out;
        for (const QString& line : QString::fromUtf8(fx.dir.read("Logs/DebugLog_QHB_Sync.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QLatin1Char(']')));
        return out;
    };
    MovieDB.ShareUsername = QStringLiteral("qhbuser");
    MovieDB.SharePassword = QStringLiteral("s3cretPassw0rd");
    ConnectToQHBShare();
    // The mask is always eight stars, here for a password of fourteen characters, so the log does
    // not give its length away.
    EXPECT_EQ(syncLog(), (QStringList{"]        Connecting to QHB Network Share: \\\\testhost\\QHB\\MovieCache", "]          Connecting with username \"qhbuser\", pasword \"********\"", "]            Share Connect Result: Successful Connection"}));
    EXPECT_TRUE(prompts->shown.isEmpty());

    // No password: the folder is only checked.
    QFile::remove(fx.dir.file("Logs/DebugLog_QHB_Sync.txt"));
    MovieDB.SharePassword.clear();
    ConnectToQHBShare();
    EXPECT_EQ(syncLog(), (QStringList{"]        No Password - Validating Connection to QHB Network Share: \\\\testhost\\QHB\\MovieCache", "]          Success - QHB Network Share is access is good\\\\testhost\\QHB\\MovieCache"}));

    // An unmapped share: the result code, the exception and the box.
    QFile::remove(fx.dir.file("Logs/DebugLog_QHB_Sync.txt"));
    // The path map has no entry for this host, so the connection fails with code 53, and the box
    // names the share under the new host.
    Settings.QHBNameOrIP = QStringLiteral("OTHERHOST");
    MovieDB.SharePassword = QStringLiteral("pw");
    ConnectToQHBShare();
    const QString tips = QStringLiteral("TIP: Network Name is set in TGX's Settings for QHB, and\r\nUsername/Passwords are set in QHB's Startup Options");
    // The first two lines only announce the attempt and are skipped. The exception's message holds
    // a line break, so it fills two lines and the second has no stamp.
    EXPECT_EQ(syncLog().mid(2), (QStringList{"]            Share Connect Result: 53", "]            Exception: [EOSError] System Error.  Code: 53.", "The network path was not found"}));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], QStringLiteral("[ERROR] Cannot connect to QHB Shared Network Folder:\r\n\r\n              \\\\OTHERHOST\\QHB\r\n\r\n"
                                                "EOSError:  System Error.  Code: 53.\r\nThe network path was not found\r\n\r\n") +
            tips);
    // Looks for the password together with its closing quote, the way it would appear in the log
    // if it were not masked.
    EXPECT_FALSE(fx.dir.read("Logs/DebugLog_QHB_Sync.txt").contains("pw\""));

    // The share test.
    struct Case
    {
        const char* name;
        bool useQHB;
        QString host;
        QString password;
        int connectResult; // -1: the real connect
        // Maps the share while the connector runs, so the share becomes readable even though the
        // connector returns an error code.
        bool mountOnConnect;
        QString box;
    };
    const QString share = QStringLiteral("              \\\\testhost\\QHB");
    // TESTHOST2 has no mapping, so its cases start with an unreadable share and depend on the
    // login. A share that can already be read needs no password; code 0 counts as logged in; code
    // 1219 with a share that is readable afterwards gives a warning; code 53 from the real connect
    // gives an error.
    const Case cases[] = {
        {"not enabled", false, "testhost", "pw", -1, false, "QHB is not enabled - Test Skipped\r\n\r\n" + share},
        {"blank host", true, "", "pw", -1, false, "QHB PC Name value is blank - Test Skipped\r\n\r\n              "},
        {"readable", true, "testhost", "", -1, false, "Successfully connected to QHB Shared Network Folder:\r\n\r\n" + share},
        {"password blank", true, "TESTHOST2", "", -1, false,
            "[ERROR] Not connected to QHB Shared Network Folder:\r\n\r\n              \\\\TESTHOST2\\QHB\r\n\r\nPassword is blank, so login was not attempted.\r\n\r\n" +
                tips},
        {"logged in", true, "TESTHOST2", "pw", 0, false, "Successfully logged into QHB Shared Network Folder:\r\n\r\n              \\\\TESTHOST2\\QHB"},
        {"warning code", true, "TESTHOST2", "pw", 1219, true,
            "Connected to QHB Shared Network Folder:\r\n\r\n              \\\\TESTHOST2\\QHB\r\n\r\n[WARNING] NetShareConnect Exception Code Encountered: 1219"},
        {"error", true, "TESTHOST2", "a-long-password", -1, false,
            "[ERROR] Cannot connect to QHB Shared Network Folder:\r\n\r\n              \\\\TESTHOST2\\QHB\r\n\r\nUsername=\"testhost2\\qhbuser\", "
            "Password=\"********\"\r\n\r\nEOSError:  System Error.  Code: 53.\r\nThe network path was not found\r\n\r\n" +
                tips},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        Settings.UseQHB = c.useQHB;
        Settings.QHBNameOrIP = c.host;
        MovieDB.SharePassword = c.password;
        // A new folder for each case, and the mapping to it is cleared at the start of the next
        // one, so an earlier mount cannot make a later case pass.
        QTemporaryDir mounted;
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("\\\\testhost\\QHB"), fx.shareRoot.path());
        QStringList accounts;
        if (c.connectResult >= 0)
            SetShareConnector([&](const QString&, const QString& account, const QString&) {
                accounts << account;
                if (c.mountOnConnect) {
                    QDir().mkpath(mounted.path() + QStringLiteral("/MovieCache"));
                    PathMap::instance().add(QStringLiteral("\\\\TESTHOST2\\QHB"), mounted.path());
                }
                return c.connectResult;
            });
        QHBShareConnectivityTest();
        // Must come before the end of the pass: the connector refers to accounts, mounted and c,
        // which are gone after it. An empty connector brings the real connect back.
        SetShareConnector({});
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->shown[0], c.box);
        if (c.connectResult >= 0) {
            // One login attempt only, with the host name in lower case in front of the user name.
            EXPECT_EQ(accounts, (QStringList{"testhost2\\qhbuser"}));
        }
    }
}

namespace {

// The local time zone of a test (TZ), put back when it goes.
struct ScopedZone
{
    QByteArray old;
    // Tells a TZ that was not set from one that was set to nothing, since qgetenv returns an empty
    // array for both.
    bool had;
    // The old state is read in the initialiser list, before the body overwrites it. The tzset call
    // then makes the C library take up the new zone.
    explicit ScopedZone(const char* Zone) : old(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", Zone);
        ::tzset();
    }
    // Restores or removes TZ and calls tzset again, so the tests that follow do not keep this
    // zone.
    ~ScopedZone()
    {
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
        ::tzset();
    }
};

// Gives a fixed instant whatever the zone, so the same files can be looked at under several zones.
QDateTime Utc(int y, int m, int d, int h, int min, int s, int ms)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
}

} // namespace

// The listing holds what the cache holds, as a folder listing of the file information gives
// it: folders in name order (no hidden ones, no links), their files, hidden ones and special
// files too (no folders, no links), in name order, with sizes and local times equal to the
// file information's in zones with summer time, half-hour offsets, times around the changes,
// before 1970 and after 2038.
TEST(MovieArtCache, TheListingHoldsTheFilesWithTheTimesTheFileInformationGives)
{
    ArtFixture fx;
    // For Berlin, 31 March 01:30 UTC is half an hour after summer time begins and 27 October
    // 00:59:59.5 UTC half a second before it ends. The milliseconds are there because the times
    // must match to that precision.
    const QList<QDateTime> times = {Utc(2024, 1, 15, 12, 0, 0, 250), Utc(2024, 7, 1, 0, 30, 0, 999), Utc(2024, 3, 31, 1, 30, 0, 0),
        Utc(2024, 10, 27, 0, 59, 59, 500), Utc(1965, 5, 5, 10, 0, 0, 125), Utc(2040, 1, 1, 0, 0, 0, 1)};
    // Two names differ only in case and one has accented letters, which puts the name order to the
    // test.
    const QStringList names = {"b.jpg", "B.jpg", "a.jpg", ".hidden", "Z.png", QStringLiteral("\u00e9t\u00e9.jpg")};
    // Each file gets a different size, from 1 to 6 bytes, so records that were swapped would show
    // up in the sizes as well.
    for (int i = 0; i < names.size(); ++i)
        fx.Put(fx.Cache("T1/" + names[i]), QByteArray(i + 1, 'x'), times[i % times.size()]);
    fx.Put(fx.Cache("T1/sub/x.jpg"), "x");
    ASSERT_EQ(::symlink("a.jpg", QFile::encodeName(fx.Cache("T1/link.jpg")).constData()), 0);
    // A pipe has no picture in it, and opening one to read can block until a writer appears. It
    // must still be recorded from its file information alone.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fx.Cache("T1/pipe")).constData(), 0600), 0);
    // An empty folder must be recorded too, with no files. The hidden folder and the loose file
    // directly in the cache must not be.
    QDir().mkpath(fx.Cache("T0"));
    QDir().mkpath(fx.Cache(".trash"));
    fx.Put(fx.Cache("loose.jpg"), "l");
    fx.Put(fx.outside.path() + "/elsewhere/o.jpg", "o");
    // A link to a folder outside the cache. It must not be recorded, or files elsewhere would
    // count as cache content.
    ASSERT_EQ(::symlink(QFile::encodeName(fx.outside.path() + "/elsewhere").constData(), QFile::encodeName(fx.Cache("T2")).constData()), 0);

    for (const char* zone : {"UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        // The zone has to be set before the expected list is built, because both sides turn file
        // times into local time.
        ScopedZone z(zone);
        QList<tArtCacheDirRec> expected;
        for (const QString& name : QDir(ArtCacheDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
            tArtCacheDirRec d;
            d.Directory = ArtCacheDir + name + '/';
            for (const QFileInfo& f : QDir(d.Directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name))
                d.Files.append({f.absoluteFilePath(), true, QDateTimeToDelphi(f.lastModified()), f.size()});
            expected.append(d);
        }
        // Only T0 and T1 count. This guards the expected list itself, so the comparison cannot
        // pass on two empty lists.
        ASSERT_EQ(expected.size(), 2);
        ASSERT_EQ(expected[1].Files.size(), 7); // six pictures and the pipe

        auto run = NewArtCacheRun();
        GetSubDirectoryInfo(*run);
        ASSERT_EQ(run->ArtCacheDirs.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(run->ArtCacheDirs[i].Directory, expected[i].Directory);
            ASSERT_EQ(run->ArtCacheDirs[i].Files.size(), expected[i].Files.size()) << expected[i].Directory.toStdString();
            for (qsizetype f = 0; f < expected[i].Files.size(); ++f) {
                const tArtCacheFileRec& got = run->ArtCacheDirs[i].Files[f];
                const tArtCacheFileRec& want = expected[i].Files[f];
                EXPECT_EQ(got.FileName, want.FileName);
                // Compared without any tolerance, so a rounding difference between the two ways of
                // working out the time would fail here.
                EXPECT_EQ(got.FileDate, want.FileDate) << want.FileName.toStdString();
                EXPECT_EQ(got.FileSize, want.FileSize) << want.FileName.toStdString();
                // The listing marks each file for deletion, and the mark has to be lifted for
                // those that a title claims; unclaimed files go.
                EXPECT_TRUE(got.Delete);
            }
        }
    }
}

// Sources are found whatever their case (the folder's too) and through links; a second run
// finds every one unchanged and copies nothing, and a changed time behind a link copies that
// file alone.
TEST(MovieArtCache, ASecondRunFindsSourcesInAnyCaseAndCopiesNothing)
{
    ArtFixture fx;
    ScopedZone z("Europe/Berlin");
    fx.Put(fx.Share("T1/Folder.JPG"), "folder", Utc(2024, 7, 1, 10, 0, 0, 500));
    fx.Put(fx.Share("T1/video_ts/FANART.jpg"), "fanart", Utc(2024, 1, 1, 10, 0, 0, 0));
    // The real file lies outside the share and is reached through a link in T1.
    fx.Put(fx.outside.path() + "/real/front.jpg", "front", Utc(2024, 10, 27, 0, 30, 0, 0));
    ASSERT_EQ(::symlink(QFile::encodeName(fx.outside.path() + "/real/front.jpg").constData(), QFile::encodeName(fx.Share("T1/front.jpg")).constData()), 0);
    fx.Put(fx.Share("T1/Movie-Folder.JPG"), "mf", Utc(2024, 3, 31, 0, 59, 59, 999));
    fx.Put(fx.Share("T1/movie-poster.jpg"), "mp", Utc(2023, 12, 31, 23, 0, 0, 0));
    tTitle t = Title(QStringLiteral("T1"), QStringLiteral("One"));
    t.ImgFolder = QStringLiteral("folder.jpg");
    t.ImgFanArt = QStringLiteral("VIDEO_TS\\fanart.jpg");
    t.ImgCoverFront = QStringLiteral("front.jpg");

    fx.Update({t});
    // The source is logged with the spelling found on the share and the target with the one the
    // title uses. Files no title names, such as "Movie-Folder.JPG", are cached under their fixed
    // lower-case name.
    EXPECT_EQ(fx.Copies(), (QStringList{"          * Copying " + fx.Share("T1/Folder.JPG") + " to " + fx.Cache("T1/folder.jpg"), "          * Copying " + fx.Share("T1/video_ts/FANART.jpg") + " to " + fx.Cache("T1/fanart.jpg"), "          * Copying " + fx.Share("T1/front.jpg") + " to " + fx.Cache("T1/front.jpg"), "          * Copying " + fx.Share("T1/Movie-Folder.JPG") + " to " + fx.Cache("T1/movie-folder.jpg"), "          * Copying " + fx.Share("T1/movie-poster.jpg") + " to " + fx.Cache("T1/movie-poster.jpg")}));
    EXPECT_EQ(fx.dir.read("MovieCache/T1/front.jpg"), QByteArray("front"));

    fx.Update({t});
    const QStringList log = fx.Log(QStringLiteral("DebugLog_UpdateMovieArt.txt"));
    EXPECT_TRUE(fx.Copies().isEmpty()) << fx.Copies().join('\n').toStdString();
    // All five files count as unchanged, so time and case handling agree between the listing and
    // the source lookup, even for the source behind a link.
    EXPECT_EQ(log.filter(QStringLiteral("* No Update: ")).size(), 5);
    EXPECT_TRUE(log.contains("          * No Update: " + fx.Cache("T1/fanart.jpg") + " = " + fx.Share("T1/video_ts/FANART.jpg")));
    EXPECT_EQ(QDir(fx.Cache("T1")).entryList(QDir::Files).size(), 5);

    // In Berlin both times read 02:30 that night: 00:30 UTC is still summer time and 01:30 UTC is
    // already winter time. The file also grows from five to six bytes. The change must be seen
    // although the local clock reading is the same.
    fx.Put(fx.outside.path() + "/real/front.jpg", "front2", Utc(2024, 10, 27, 1, 30, 0, 0));
    fx.Update({t});
    // The link's own path is logged, not that of the file behind it.
    EXPECT_EQ(fx.Copies(), QStringList{"          * Copying " + fx.Share("T1/front.jpg") + " to " + fx.Cache("T1/front.jpg")});
    EXPECT_EQ(fx.dir.read("MovieCache/T1/front.jpg"), QByteArray("front2"));
}

// A share on another file system (a memory file system here): the copy goes through a buffer
// and still carries every byte and the source's time.
TEST(MovieArtCache, ACopyFromAnotherFileSystemCarriesItsBytesAndTime)
{
    ArtFixture fx;
    QTemporaryDir other(QStringLiteral("/dev/shm/tgx-art-XXXXXX"));
    struct stat a
    {
    }, b{};
    // The test means something only if share and program folder are on different devices, so it is
    // skipped when /dev/shm is missing, unusable or on the same one.
    if (!other.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(fx.dir.path()).constData(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    // Replaces the fixture's mapping: the share now lies on the other file system, while the cache
    // stays where it was.
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("\\\\testhost\\QHB"), other.path());
    QByteArray big(300 * 1024, '\0');
    // The values repeat every 256 bytes but move on by one with each block of 1024: byte 0 is 0,
    // byte 1024 is 7168 + 1 and so 1 after the cut to a char. Neighbouring blocks that were
    // swapped or written twice would therefore be noticed.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 1024);
    const QString source = other.path() + QStringLiteral("/MovieCache/T1/folder.jpg");
    fx.Put(source, big, Utc(2024, 7, 1, 10, 0, 0, 250));
    tTitle t = Title(QStringLiteral("T1"), QStringLiteral("One"));
    t.ImgFolder = QStringLiteral("folder.jpg");
    fx.Update({t});
    EXPECT_EQ(fx.dir.read("MovieCache/T1/folder.jpg"), big);
    // Compared with the time read back from the source and not with the one asked for, so the
    // precision the other file system keeps does not matter.
    EXPECT_EQ(Modified(fx.Cache("T1/folder.jpg")), Modified(source));
    EXPECT_TRUE(fx.run->Errors().isEmpty());
    // The second run shows that the time carried over is exact enough for the file to count as
    // unchanged.
    fx.Update({t});
    EXPECT_TRUE(fx.Copies().isEmpty());
}
