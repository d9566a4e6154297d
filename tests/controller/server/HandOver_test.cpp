// The hand-over of a start with a window from a copy that runs without one.
#include "controller/core/QHB_HandOver.h"
#include "controller/core/QHB_Main.h"
#include "controller/server/QHB_Headless.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/Pump.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

namespace {

// The hand-over waits in real time: the running copy answers over the network.
struct ScopedRealSleeps : ScopedSleeps
{
    ScopedRealSleeps() : ScopedSleeps(false) {}
};

} // namespace

TEST(HandOver, CancelAtTheFirstQuestionEndsTheNewStart)
{
    ScopedScriptedPrompts prompts;
    prompts->answers = {mrCancel};
    // Nothing listens on this port. A connection attempt would add a second message, as in
    // NoCopyToConnectToEndsTheNewStart, so a single one shows that Cancel returns before
    // connecting.
    EXPECT_FALSE(HandOverFromBackgroundCopy(TQHBProgramRun::FreePort()));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("QHB is currently running as a Background Process.  To open QHB in GUI mode"));
    EXPECT_TRUE(prompts->shown[0].endsWith("\r\n\r\nDo you want to continue, stopping the QHB background process and restarting QHB in GUI mode?"));
}

TEST(HandOver, ABusyCopyKeptRunningEndsTheNewStartWithTheError)
{
    ControllerFolder folder;
    RecordedConsole console;
    std::atomic<int> ended{0};
    tSyncServerHooks hooks;
    // The hook only counts, because the server lives in the test's own process and really ending
    // it would end the test.
    hooks.EndProcess = [&] { ++ended; };
    TSyncServer server(QStringLiteral("7.1.2026.0001"), hooks);
    ASSERT_TRUE(server.Start(0));
    // The server and the caller share these globals in one process, so setting them makes the
    // server report a running export without one being started.
    TGXME.ExportRunning = true; // a full export
    TGXME.ChangesOnly = false;

    ScopedScriptedPrompts prompts;
    prompts->answers = {mrOk, mrCancel}; // stop it, but do not abort its full export
    // The time check below needs the waits to take their real length.
    ScopedRealSleeps sleeps;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(HandOverFromBackgroundCopy(server.Port()));
    // The three are the opening question, the question about aborting the export, and the error
    // once the waiting is over.
    ASSERT_EQ(prompts->shown.size(), 3);
    EXPECT_TRUE(prompts->shown[1].startsWith("QHB is currently processing a Full Export while running as a Background Process."));
    EXPECT_TRUE(prompts->shown[1].contains("\r\n\r\nIf you continue, the Full Export will be aborted."));
    EXPECT_EQ(prompts->shown[2], "[ERROR] QHB Background Service failed to close");
    EXPECT_GE(t.elapsed(), 10000); // the 1000 waits and the pause ran out
    // Declining the abort must leave the running copy alone, so its end hook is never called.
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(console.messages().contains("Full Sync In Progres - Replying \"Busy\""));
    server.Stop();
}

TEST(HandOver, NoCopyToConnectToEndsTheNewStart)
{
    ScopedScriptedPrompts prompts;
    prompts->answers = {mrOk};
    EXPECT_FALSE(HandOverFromBackgroundCopy(TQHBProgramRun::FreePort()));
    // The opening question, answered with OK, and then the connection error; there is no question
    // about an export, as no copy answered.
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_TRUE(prompts->shown[1].startsWith("[ConnectToRunningInstance] EIdSocketError: ")) << prompts->shown[1].toStdString();
}

namespace {

// Records on which thread the watched push ran.
struct RecordingPush : IWatchedPush
{
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};
    void UpdateWatchedFlags(TLogWindow&) override
    {
        // The thread is noted before the count goes up, so the waiting loop that sees a call also
        // finds its thread recorded.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++calls;
    }
};

} // namespace

// Bare connections queue no push to My Movies; a conversation whose upload brought watch events
// queues one, on the main thread.
TEST(HeadlessHooks, AConversationThatBroughtWatchEventsQueuesThePushOnTheMainThread)
{
    ControllerFolder folder;
    RecordedConsole console;
    RecordingPush push;
    // The pointer leads to a local object, so it is reset at the end, after the server has stopped
    // and before the object is gone.
    SetWatchedPush(&push);
    TForm1 form;
    tSyncServerHooks hooks = HeadlessServerHooks(form, {});
    hooks.EndProcess = [] {}; // this test process goes on
    TSyncServer server(QStringLiteral("7.1.2026.0001"), hooks);
    ASSERT_TRUE(server.Start(0));
    // A push queued for the main thread runs only when that thread handles its events, so the test
    // has to keep doing so while it waits.
    const auto pump = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    for (int i = 0; i < 2; ++i) {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(server.Port(), 10000));
        c.Disconnect();
    }
    // The first upload has no watch events and must queue nothing, the second has one. With the
    // two bare connections that makes four conversations and one expected push.
    for (const bool withEvent : {false, true}) {
        tUserDB upload;
        if (withEvent) upload.WatchEvents = {ControllerSamples::Event(5, 0, QStringLiteral("T1"), 45777.5)};
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(server.Port(), 10000));
        ASSERT_TRUE(c.SendRequest("SendUserDB"));
        // "Ready" comes twice: here as leave to send the stream, and below as the answer once it
        // has been sent.
        ASSERT_EQ(c.ReadLine(), "Ready");
        ASSERT_TRUE(c.SendStream(RecordStream(upload, cUserDBVersion)));
        ASSERT_EQ(c.ReadLine(), "Ready");
        c.Disconnect();
    }
    QElapsedTimer t;
    t.start();
    while (push.calls < 1 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The loop above stops at the first push; these 300 ms give a surplus one time to arrive, so
    // that the count of exactly one means something.
    pump(300);
    server.Stop();
    SetWatchedPush(nullptr);
    EXPECT_EQ(push.calls, 1);
    EXPECT_TRUE(push.onMainThread);
}
