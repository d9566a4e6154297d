// The real front end (offscreen, its own program folder) against the real headless
// controller on a free port with a prepared Data folder: the first start's collection sync
// takes the whole library, saves it and writes LastQHBSync; the next start takes the
// changes path.
#include <gtest/gtest.h>

#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs the front end and the controller as two real programs on one machine and checks what a sync
// leaves behind: the saved library, the log lines, the config entry and the cached artwork. A
// prepared library goes into the controller's Data folder before it starts, and a probe connects
// before the front end is launched. The front end is then started twice in the same folder, so the
// second start works on what the first one saved. The tests follow its progress mostly through
// files, so they poll for a log line or a saved file before checking the rest.
tMovieDB QHBSyncControllerLibrary()
{
    // The Sync marks are cleared on titles, watch events and user preferences alike, so the
    // controller starts with none of these records marked.
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title)
        t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents)
        e.Sync = false;
    // No PIN: the front end goes on to its library (a PIN prompt would hold its first show,
    // and the window would give no picture meanwhile).
    for (tUserAccount& u : db.UserDB.Users) {
        u.Preferences.Sync = false;
        u.PIN.clear();
    }
    return db;
}

// Gives -1 when the file cannot be loaded, which differs from a library with 0 titles. A caller
// that polls while the file is missing or half written therefore just tries again. The loader's
// own logs go to a temporary folder, so polling adds nothing to the logs the tests read.
int QHBSyncTitlesInFile(const QString& file)
{
    QTemporaryDir logs;
    tMovieDB db;
    if (!LoadMovieDBFile(file, cMovieDBVersion, db, logs.path() + "/errors.txt", logs.path() + "/debug.txt"))
        return -1;
    return int(db.Title.size());
}

// Reads the file again on each call, so a wait built on it sees lines added meanwhile.
QString QHBSyncLogOf(const TgxProgramRun& run)
{
    return QString::fromUtf8(run.dir.read("Logs/DebugLog_QHB_Sync.txt"));
}

} // namespace

TEST(QHBSyncProgram, TheFrontEndSyncsItsLibraryFromTheRealController)
{
    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    // Written before Start(), so the controller finds the library when it comes up. It is encoded
    // with the same version constant the file is later read with.
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(QHBSyncControllerLibrary(), cMovieDBVersion));
    ASSERT_TRUE(qhb.Start());
    {
        // The connection shows that the controller answers on its port. The block ends the probe
        // before the front end starts.
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }

    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    // There is no LastQHBSync here, so the first start takes the full export. DebugLogging has to
    // be on, since the test follows the sync through the debug log.
    const QByteArray config = "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                              "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                              "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
                              "[Logging]\r\nDebugLogging=True\r\n\r\n";
    run.dir.write("TGX.cfg", config);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(run.Start());
        const HWND window = run.Window();
        ASSERT_NE(window, HWND(0)) << run.AllLogs().toStdString();
        // The two starts wait for different lines, so a line left from the first start cannot
        // satisfy the second wait.
        const QString done = start == 1 ? QStringLiteral("]        Successfully Imported MovieDB Full Export")
                                        : QStringLiteral("]        Successfully Processed MovieDB Updates");
        ASSERT_TRUE(WaitUntil([&] { return QHBSyncLogOf(run).contains(done); }, 50, 60000))
            << QHBSyncLogOf(run).toStdString() << run.AllLogs().toStdString() << qhb.Output().toStdString();
        // The log line alone does not show that the file is complete, so the saved library is
        // polled as well until its 7 titles can be read.
        ASSERT_TRUE(WaitUntil([&] { return QHBSyncTitlesInFile(run.dir.file("TGX_MovieDB.bin")) == 7; }, 50, 30000));
        const QString cfg = QString::fromUtf8(run.dir.read("TGX.cfg"));
        // The time of the sync varies, so only the first two digits of the year are compared. The
        // line break in front makes sure the key starts a line.
        EXPECT_TRUE(cfg.contains(QStringLiteral("\r\nLastQHBSync=20"))) << cfg.toStdString();
        const QStringList lines = QHBSyncLogOf(run).split(QStringLiteral("\r\n"));
        // Finds the first line that ends with the text, or -1. The texts begin at the closing
        // bracket, so what stands before it does not matter, but the indent after it does.
        auto at = [&](const QString& text) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].endsWith(text))
                    return i;
            return qsizetype(-1);
        };
        // This check carries the order checks below: a missing line gives -1, which is less than
        // any index. With the first line known to exist, a later one that is missing fails its
        // comparison.
        EXPECT_GE(at(QStringLiteral("]  Connecting to 127.0.0.1")), 0);
        EXPECT_LT(at(QStringLiteral("]  Connecting to 127.0.0.1")), at(QStringLiteral("]    Requesting to Send User DB Updates")));
        EXPECT_LT(at(QStringLiteral("]    Requesting to Send User DB Updates")), at(QStringLiteral("]      Sending User DB Changefile")));
        EXPECT_LT(at(QStringLiteral("]      Sending User DB Changefile")), at(done));
        // The command may show up in the controller's output or in the front end's sync log;
        // either one is enough.
        EXPECT_TRUE(qhb.Output().contains(start == 1 ? QStringLiteral("SendingFullExport") : QStringLiteral("SendingChanges")) ||
            QHBSyncLogOf(run).contains(start == 1 ? QStringLiteral("SendingFullExport") : QStringLiteral("SendingChanges")));
        const QImage shot = SettledScreen(window);
        EXPECT_FALSE(shot.isNull()) << "the window gave no picture";
        KeepScreenshot(shot, QStringLiteral("qhbsync_start%1").arg(start));
        EXPECT_TRUE(run.Stop(window)) << run.AllLogs().toStdString();
    }
    EXPECT_FALSE(run.AllLogs().contains(QStringLiteral("is not available yet\r\n")) &&
        run.AllLogs().contains(QStringLiteral("SyncQHB is not available yet")));
}

namespace {

// A file of the controller's NetShare with a fixed time.
void PutShareFile(const TQHBProgramRun& qhb, const QString& rel, const QByteArray& bytes, const QDateTime& modified)
{
    const QString path = qhb.dir.file("NetShare/MovieCache/" + rel);
    // The relative path may hold folders of its own, as in T1/VIDEO_TS/fanart.jpg, so the file's
    // whole folder path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed ASSERT leaves this function only; the calling test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // The bytes have to be written out before the time is set, because a later write of buffered
    // data would give the file the current time again.
    f.flush();
    f.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

// The controller's NetShare mapped for the front end: after a collection sync the front end's
// MovieCache holds, for every title, the published files its artwork fields name and the
// controller-only posters, with the controller's times. Started again with a full sync, only
// the one file changed on the share is copied.
TEST(QHBSyncProgram, TheFrontEndCachesTheControllersArtwork)
{
    // A fixed time in the past, so the checks can tell a time taken over from the share from the
    // moment of copying.
    const QDateTime published(QDate(2024, 5, 1), QTime(12, 0, 0));
    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    tMovieDB library = QHBSyncControllerLibrary();
    QStringList expected; // "<id>/<file>" the cache must hold
    for (tTitle& t : library.Title) {
        t.ImgFolder = t.TVSeriesParent ? "poster.jpg" : "folder.jpg";
        // T1 names its fan art in a subfolder, with a backslash. The share gets the file at
        // VIDEO_TS/fanart.jpg, while the cache is expected to hold it directly as T1/fanart.jpg.
        t.ImgFanArt = t.ID == "T1" ? "VIDEO_TS\\fanart.jpg" : "fanart.jpg";
        t.ImgCoverFront = "Front.jpg";
        // Nothing is published for these fields, so they are emptied; the expected list then
        // matches what the titles name.
        t.ImgCoverBack.clear();
        t.SeriesInfo.ImgSeriesBanner.clear();
        t.Season.clear();
        PutShareFile(qhb, t.ID + "/" + t.ImgFolder, t.ID.toUtf8() + " folder", published);
        PutShareFile(qhb, t.ID + (t.ID == "T1" ? "/VIDEO_TS/fanart.jpg" : "/fanart.jpg"), t.ID.toUtf8() + " fan art", published);
        PutShareFile(qhb, t.ID + "/Front.jpg", t.ID.toUtf8() + " front", published);
        // None of the artwork fields set above names this file, yet it is expected in the cache.
        // The same goes for boxset.png, which only series parents get.
        PutShareFile(qhb, t.ID + "/movie-poster.jpg", t.ID.toUtf8() + " poster", published);
        expected << t.ID + "/" + t.ImgFolder << t.ID + "/fanart.jpg" << t.ID + "/Front.jpg" << t.ID + "/movie-poster.jpg";
        if (t.TVSeriesParent) {
            PutShareFile(qhb, t.ID + "/boxset.png", "box set", published);
            expected << t.ID + "/boxset.png";
        }
    }
    // The counterexample: its folder belongs to no title, so the cache must not have it after the
    // sync.
    PutShareFile(qhb, "Unnamed/other.jpg", "not named by any title", published);
    // Encoded after the loop, because the loop changes the artwork fields of the titles.
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(library, cMovieDBVersion));
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    ASSERT_TRUE(QFileInfo(qhb.dir.file("NetShare/MovieCache/T1/Front.jpg")).isFile()) << "the controller keeps its published art";

    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    // Maps the controller's network share name to the local NetShare folder, so the front end can
    // reach the share without a real network mount.
    run.dir.write("PathMap.ini", ("\\\\127.0.0.1\\QHB=" + qhb.dir.file("NetShare") + "\n").toUtf8());
    const QByteArray config = "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                              "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                              "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
                              "[Logging]\r\nDebugLogging=True\r\n\r\n";
    run.dir.write("TGX.cfg", config);
    const auto artLog = [&] { return QString::fromUtf8(run.dir.read("Logs/DebugLog_UpdateMovieArt.txt")); };
    const QDateTime changed = published.addDays(2);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(run.Start());
        const HWND window = run.Window();
        ASSERT_NE(window, HWND(0)) << run.AllLogs().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return artLog().contains("UpdateMovieArt Completed"); }, 50, 90000))
            << QHBSyncLogOf(run).toStdString() << artLog().toStdString() << run.AllLogs().toStdString();
        for (const QString& f : expected) {
            const QFileInfo cached(run.dir.file("MovieCache/" + f));
            EXPECT_TRUE(cached.isFile()) << f.toStdString();
            // The && binds before the ?:, so the later time is expected for T1/folder.jpg on the
            // second start and the published time in all other cases.
            EXPECT_EQ(cached.lastModified(), f == "T1/folder.jpg" && start == 2 ? changed : published) << f.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(run.dir.file("MovieCache/Unnamed")));
        EXPECT_FALSE(QFileInfo::exists(run.dir.file("MovieCache/T1/VIDEO_TS")));
        const QString sync = QHBSyncLogOf(run);
        // The controller hands out no share password here: the art folder is only checked.
        EXPECT_TRUE(sync.contains("]          Success - QHB Network Share is access is good\\\\127.0.0.1\\QHB\\MovieCache\r\n")) << sync.toStdString();
        EXPECT_FALSE(run.AllLogs().contains("secret") || sync.contains("secret"));
        // The art log is deleted at the end of each round, so this counts the copies of the
        // current start alone. The first start fills an empty cache and copies every expected
        // file; the second copies one and reports the remaining size() - 1 as not updated.
        const int copies = int(artLog().count("          * Copying "));
        if (start == 1) {
            EXPECT_EQ(copies, expected.size());
        } else {
            EXPECT_EQ(copies, 1) << artLog().toStdString();
            // The time alone would not show that the new bytes arrived, so the content is compared
            // too.
            EXPECT_EQ(run.dir.read("MovieCache/T1/folder.jpg"), QByteArray("T1 folder, changed"));
            EXPECT_EQ(int(artLog().count("          * No Update: ")), expected.size() - 1);
        }
        const QImage shot = SettledScreen(window);
        EXPECT_FALSE(shot.isNull()) << "the window gave no picture";
        KeepScreenshot(shot, QStringLiteral("qhbsync_art_start%1").arg(start));
        EXPECT_TRUE(run.Stop(window)) << run.AllLogs().toStdString();
        // Before the next start: one file changes on the share, and the next sync is a full one.
        PutShareFile(qhb, "T1/folder.jpg", "T1 folder, changed", changed);
        // Done after Stop(), when the program no longer writes its config. Removing the whole
        // LastQHBSync line, with its line break, makes the next start take the full export again.
        QString cfg = QString::fromUtf8(run.dir.read("TGX.cfg"));
        cfg.remove(QRegularExpression(QStringLiteral("LastQHBSync=[^\r\n]*\r\n")));
        run.dir.write("TGX.cfg", cfg.toUtf8());
        // Otherwise the "Completed" line of this start would satisfy the next wait at once, and
        // the copy counts would add up over both starts.
        QFile::remove(run.dir.file("Logs/DebugLog_UpdateMovieArt.txt"));
    }
}
