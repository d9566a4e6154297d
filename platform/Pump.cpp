/*
 * Runs pending events from inside blocking code and waits for a condition without freezing the
 * thread's event loop. The depth counter is kept per thread, while the sleep switch is shared by
 * all threads.
 */
#include "platform/Pump.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

namespace {
std::atomic<bool> g_noSleep{false};
thread_local int t_pumpDepth = 0;

struct PumpDepthGuard
{
    PumpDepthGuard() { ++t_pumpDepth; }
    ~PumpDepthGuard() { --t_pumpDepth; }
    PumpDepthGuard(const PumpDepthGuard&) = delete;
    PumpDepthGuard& operator=(const PumpDepthGuard&) = delete;
};
} // namespace

void Pump()
{
    if (!QCoreApplication::instance()) return;
    // The destructor lowers the depth again even if the processing throws.
    const PumpDepthGuard nested;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int PumpDepth() { return t_pumpDepth; }

void SleepMs(int ms)
{
    if (ms > 0 && !g_noSleep.load()) QThread::msleep(static_cast<unsigned long>(ms));
}

bool WaitUntil(const std::function<bool()>& pred, int sleepMs, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        // One last check, as the condition may have become true since the loop tested it.
        if (timeoutMs >= 0 && t.elapsed() >= timeoutMs) return pred();
        Pump();
        if (g_noSleep.load())
            QThread::yieldCurrentThread();
        else if (sleepMs > 0)
            QThread::msleep(static_cast<unsigned long>(sleepMs));
    }
    return true;
}

void SetSleepsDisabled(bool disabled) { g_noSleep.store(disabled); }
bool SleepsDisabled() { return g_noSleep.load(); }
