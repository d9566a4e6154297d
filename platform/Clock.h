#pragma once
// The wall clock: the local date and time now. Waits that measure time spent away (the
// break of a video play) read it here, so tests can let time pass.
#include <QDateTime>

class IClock
{
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() = 0;
};

// The clock in force: the installed one, else the system clock.
IClock& Clock();
// Installs a clock the caller keeps alive; nullptr restores the system clock.
// Returns the one installed before.
IClock* SetClock(IClock* clock);

// The system clock (local time).
IClock& SystemClock();
