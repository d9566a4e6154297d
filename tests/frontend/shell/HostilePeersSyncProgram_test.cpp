// The real front end syncs from the real controller while hostile peers hold connections:
// 80 connections from ten addresses of the local network send their request line one byte at a
// time and connect again when ended; the front end on this PC syncs within its normal time.
// Its start also removes the snapshot temporary a killed sync left.
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/HostilePeers.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>

using namespace HostilePeers;

namespace {

tMovieDB SlowPeersControllerLibrary()
{
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title) t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents) e.Sync = false;
    for (tUserAccount& u : db.UserDB.Users) {
        u.Preferences.Sync = false;
        u.PIN.clear();
    }
    return db;
}

void PrepareSlowPeersController(TQHBProgramRun& qhb)
{
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    qhb.dir.write("Logs/DebugLog.txt", "");
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(SlowPeersControllerLibrary(), cMovieDBVersion));
    qhb.env.insert("TGX_PEER_KINDS", kPeerKinds);
}

QString SlowPeersSyncLogOf(const TgxProgramRun& run) { return QString::fromUtf8(run.dir.read("Logs/DebugLog_QHB_Sync.txt")); }

// Starts the front end, waits for its collection sync to end with Done; its time in ms, or -1.
qint64 FrontEndSync(TgxProgramRun& run, const QString& Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    if (!run.Start()) return -1;
    const HWND window = run.Window();
    if (!window) return -1;
    const bool synced = WaitUntil([&] { return SlowPeersSyncLogOf(run).contains(Done); }, 50, TimeoutMs);
    const qint64 took = t.elapsed();
    run.Stop(window);
    return synced ? took : -1;
}

} // namespace

// Each slow connection is ended within the line's time limit; the front end syncs meanwhile.
TEST(HostilePeersSyncProgram, SlowPeersDoNotLockTheFrontEndOut)
{
    TQHBProgramRun qhb;
    PrepareSlowPeersController(qhb);
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                             "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
                             "[Logging]\r\nDebugLogging=True\r\n\r\n");
    // A snapshot temporary a killed sync left: gone after the start.
    run.dir.write("TGX_SmartSync.bin.tmp", "stale");
    // The normal time: the first sync (the whole library) without hostile peers.
    const qint64 normal = FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 90000);
    ASSERT_GT(normal, 0) << SlowPeersSyncLogOf(run).toStdString() << qhb.Output().toStdString();
    EXPECT_NE(run.dir.read("TGX_SmartSync.bin.tmp"), "stale");

    std::vector<std::string> sources;
    for (int i = 1; i <= 10; ++i) sources.push_back("127.0.1." + std::to_string(i));
    SlowPeers peers(qhb.port, sources, 8, 250);
    peers.Start(180000);
    ASSERT_TRUE(WaitUntil([&] { return peers.Connects() >= 80; }, 20, 30000));
    // The second sync (the changes) under the load.
    const qint64 loaded = FrontEndSync(run, "]        Successfully Processed MovieDB Updates", 90000);
    // Each slow connection is ended by the line's time limit (5 s), so they keep coming back.
    const bool churned = WaitUntil([&] { return peers.EndedByServer() >= 80; }, 50, 60000);
    peers.Stop();
    std::printf("[ figure ] front-end sync alone %lld ms, beside 80 slow connections %lld ms; %d connects, %d ended by the "
                "controller\n",
        static_cast<long long>(normal), static_cast<long long>(loaded), peers.Connects(), peers.EndedByServer());
    ASSERT_GT(loaded, 0) << SlowPeersSyncLogOf(run).toStdString();
    EXPECT_LT(loaded, normal + 20000);
    EXPECT_TRUE(churned);
    EXPECT_TRUE(qhb.WaitForOutput(": the places left are kept for this PC"));
    EXPECT_TRUE(qhb.CloseThroughServer());
}
