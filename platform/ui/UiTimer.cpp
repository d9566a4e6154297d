#include "platform/ui/UiTimer.h"

namespace ui {

TTimer::TTimer(QObject* owner, const QString& name)
    : QObject(owner)
{
    setObjectName(name);
    connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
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

void TTimer::Restart()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

void TTimer::Fire()
{
    if (OnTimer)
        OnTimer(this);
}

} // namespace ui
