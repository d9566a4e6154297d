#include "platform/Clock.h"

#include "platform/GlobalsReset.h"

#include <atomic>

namespace {

class tSystemClock final : public IClock
{
public:
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

std::atomic<IClock*> g_installed{nullptr};

void ResetClock() { g_installed = nullptr; }
const tGlobalsResetRegistrar ClockRegistrar{ResetClock};

} // namespace

IClock& SystemClock()
{
    static tSystemClock clock;
    return clock;
}

IClock& Clock()
{
    IClock* c = g_installed.load();
    return c ? *c : SystemClock();
}

IClock* SetClock(IClock* clock) { return g_installed.exchange(clock); }
