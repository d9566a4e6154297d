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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

tMovieDB QHBSyncControllerLibrary()
{
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title)
        t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents)
        e.Sync = false;
    for (tUserAccount& u : db.UserDB.Users)
        u.Preferences.Sync = false;
    return db;
}

int QHBSyncTitlesInFile(const QString& file)
{
    QTemporaryDir logs;
    tMovieDB db;
    if (!LoadMovieDBFile(file, cMovieDBVersion, db, logs.path() + "/errors.txt", logs.path() + "/debug.txt"))
        return -1;
    return int(db.Title.size());
}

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
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(QHBSyncControllerLibrary(), cMovieDBVersion));
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }

    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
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
        const QString done = start == 1 ? QStringLiteral("]        Successfully Imported MovieDB Full Export")
                                        : QStringLiteral("]        Successfully Processed MovieDB Updates");
        ASSERT_TRUE(WaitUntil([&] { return QHBSyncLogOf(run).contains(done); }, 50, 60000))
            << QHBSyncLogOf(run).toStdString() << run.AllLogs().toStdString() << qhb.Output().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return QHBSyncTitlesInFile(run.dir.file("TGX_MovieDB.bin")) == 7; }, 50, 30000));
        const QString cfg = QString::fromUtf8(run.dir.read("TGX.cfg"));
        EXPECT_TRUE(cfg.contains(QStringLiteral("\r\nLastQHBSync=20"))) << cfg.toStdString();
        const QStringList lines = QHBSyncLogOf(run).split(QStringLiteral("\r\n"));
        auto at = [&](const QString& text) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].endsWith(text))
                    return i;
            return qsizetype(-1);
        };
        EXPECT_GE(at(QStringLiteral("]  Connecting to 127.0.0.1")), 0);
        EXPECT_LT(at(QStringLiteral("]  Connecting to 127.0.0.1")), at(QStringLiteral("]    Requesting to Send User DB Updates")));
        EXPECT_LT(at(QStringLiteral("]    Requesting to Send User DB Updates")), at(QStringLiteral("]      Sending User DB Changefile")));
        EXPECT_LT(at(QStringLiteral("]      Sending User DB Changefile")), at(done));
        EXPECT_TRUE(qhb.Output().contains(start == 1 ? QStringLiteral("SendingFullExport") : QStringLiteral("SendingChanges")) ||
            QHBSyncLogOf(run).contains(start == 1 ? QStringLiteral("SendingFullExport") : QStringLiteral("SendingChanges")));
        KeepScreenshot(SettledScreen(window), QStringLiteral("qhbsync_start%1").arg(start));
        EXPECT_TRUE(run.Stop(window)) << run.AllLogs().toStdString();
    }
    EXPECT_FALSE(run.AllLogs().contains(QStringLiteral("is not available yet\r\n")) &&
        run.AllLogs().contains(QStringLiteral("SyncQHB is not available yet")));
}
