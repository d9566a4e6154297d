// SIGTERM and SIGINT reach the main thread as close requests, through the event loop; the
// handlers in force before come back when the object goes.
#include <gtest/gtest.h>

#include "platform/CloseSignals.h"
#include "platform/Pump.h"

#include <csignal>

namespace {
// A signal handler may portably write only such a variable or a lock-free atomic.
volatile std::sig_atomic_t g_previousHandlerRan = 0;
void PreviousHandler(int) { g_previousHandlerRan = 1; }
} // namespace

TEST(CloseSignals, TermAndIntArriveOnTheMainThreadAndOldHandlersComeBack)
{
    struct sigaction mine
    {
    }, oldTerm{}, oldInt{};
    mine.sa_handler = PreviousHandler;
    sigemptyset(&mine.sa_mask);
    ::sigaction(SIGTERM, &mine, &oldTerm);
    ::sigaction(SIGINT, &mine, &oldInt);
    {
        QList<int> got;
        TCloseSignals closeSignals([&](int sig) { got.append(sig); });
        ASSERT_TRUE(closeSignals.Installed());
        for (int sig : {SIGTERM, SIGINT}) {
            const qsizetype before = got.size();
            // raise returns after the handler has run on this thread, so an unchanged count here
            // proves that the callback was not called from inside the signal.
            ASSERT_EQ(::raise(sig), 0);
            EXPECT_TRUE(got.size() == before) << "handled from the event loop, not inside the signal";
            EXPECT_TRUE(WaitUntil([&] { return got.size() == before + 1; }, 1, 3000)) << SignalName(sig).toStdString();
        }
        EXPECT_EQ(got, QList<int>({SIGTERM, SIGINT}));
        EXPECT_EQ(g_previousHandlerRan, 0);
    }
    ::raise(SIGTERM);
    // With the object gone, SIGTERM has to reach PreviousHandler again. Had the default action
    // been restored instead, this raise would end the test program.
    EXPECT_EQ(g_previousHandlerRan, 1);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::sigaction(SIGINT, &oldInt, nullptr);
}

TEST(CloseSignals, Names)
{
    EXPECT_EQ(SignalName(SIGTERM), "SIGTERM");
    EXPECT_EQ(SignalName(SIGINT), "SIGINT");
    // Signals other than these two get their number as text, whatever it is on the platform.
    EXPECT_EQ(SignalName(SIGHUP), QString::number(SIGHUP));
}
