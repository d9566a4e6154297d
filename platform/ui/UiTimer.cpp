#include "platform/ui/UiTimer.h"

#include <QPointer>
#include <QStringList>
#include <algorithm>

namespace ui {

namespace {

// The interval a timer runs at: a tenth of it for a timer whose name TGX_FAST_TIMERS lists
// (names separated by commas; tests that wait for a long timer). Interval() keeps the
// interval that was set, so handlers that tell their ticks apart by it see no difference.
int RunInterval(const QString& name, int ms)
{
    if (name.isEmpty())
        return ms;
    const QString fast = qEnvironmentVariable("TGX_FAST_TIMERS");
    if (fast.isEmpty() || !fast.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(name))
        return ms;
    return std::max(1, ms / 10);
}

} // namespace

TTimer::TTimer(QObject* owner, const QString& name)
    : QObject(owner)
{
    setObjectName(name);
    connect(&timer_, &QTimer::timeout, this, [this] { Wake(); });
    Restart();
}

void TTimer::SetInterval(int ms)
{
    interval_ = ms;
    Restart();
}

void TTimer::SetEnabled(bool e)
{
    enabled_ = e;
    Restart();
}

void TTimer::SetTicksPerWake(int N)
{
    N = std::max(1, N);
    if (N == ticksPerWake_)
        return;
    ticksPerWake_ = N;
    Restart();
}

void TTimer::Restart()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(RunInterval(objectName(), interval_) * ticksPerWake_);
}

void TTimer::Wake()
{
    // (a handler may stop the timer, or free it, between the ticks)
    const QPointer<TTimer> alive(this);
    const int ticks = ticksPerWake_;
    for (int i = 0; i < ticks && alive && enabled_; ++i)
        Fire();
}

void TTimer::Fire()
{
    if (OnTimer)
        OnTimer(this);
}

} // namespace ui
