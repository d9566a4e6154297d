/*
 * Hands out the installed clock through an atomic pointer, or a static system clock when none is
 * installed.
 */
#include "platform/Clock.h"

#include "platform/GlobalsReset.h"

#include <atomic>

namespace {

class tSystemClock final : public IClock
{
public:
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

std::atomic<IClock*> g_installedClock{nullptr};

void ResetClock() { g_installedClock = nullptr; }
const tGlobalsResetRegistrar ClockRegistrar{ResetClock};

} // namespace

IClock& SystemClock()
{
    static tSystemClock clock;
    return clock;
}

IClock& Clock()
{
    // Loaded once, so the test and the dereference use the same pointer even if SetClock runs
    // between them.
    IClock* c = g_installedClock.load();
    return c ? *c : SystemClock();
}

IClock* SetClock(IClock* clock) { return g_installedClock.exchange(clock); }
