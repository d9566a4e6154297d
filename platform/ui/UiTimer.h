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

private:
    void Restart();
    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};

} // namespace ui
