#pragma once
// TTimer: a repeating timer with Interval (ms), Enabled and
// an OnTimer handler. Changing the interval of a running timer restarts it.
#include <QObject>
#include <QTimer>
#include <functional>

namespace ui {

class TTimer : public QObject
{
    Q_OBJECT
public:
    explicit TTimer(QObject* owner = nullptr, const QString& name = {});
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    std::function<void(TTimer* sender)> OnTimer;
    // Runs the handler once now, as a tick would (tests step timers by hand).
    void Fire();
    // Ticks come N at a time: the timer wakes every N intervals and runs the handler N times
    // in a row, for the tick then due and the ones before it (1, the default: a wake per
    // tick). For a timer whose ticks change nothing on screen for a while: the same ticks,
    // fewer wake-ups. Interval() stays the interval of one tick. A change restarts the
    // timer; setting the same value changes nothing.
    void SetTicksPerWake(int N);
    int TicksPerWake() const { return ticksPerWake_; }

private:
    void Restart();
    void Wake();
    QTimer timer_;
    int interval_ = 1000;
    int ticksPerWake_ = 1;
    bool enabled_ = true;
};

} // namespace ui
