#pragma once
// Test clock: stands still until the test moves it.
#include "platform/Clock.h"

class FakeClock : public IClock
{
public:
    QDateTime Now() override { return now; }
    void AdvanceMinutes(int m) { now = now.addSecs(qint64(m) * 60); }
    void AdvanceSeconds(qint64 s) { now = now.addSecs(s); }
    QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(20, 0, 0));
};

// Installs a FakeClock for the life of the object.
class ScopedFakeClock
{
public:
    ScopedFakeClock() : previous_(SetClock(&fake_)) {}
    ~ScopedFakeClock() { SetClock(previous_); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
    FakeClock* operator->() { return &fake_; }
    FakeClock& get() { return fake_; }

private:
    FakeClock fake_;
    IClock* previous_;
};
