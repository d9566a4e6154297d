#pragma once
// Sleeps on or off for the life of the object; the setting before is put back after. The
// test kit turns them off for every test: in-process code then never waits, and WaitUntil
// checks again at once. A test that waits for a real program (its window, its files, its
// network answers) turns them on, so that its waits sleep between the checks instead of
// taking a core from the program it waits for.
#include "platform/Pump.h"

class ScopedSleeps
{
public:
    explicit ScopedSleeps(bool Disabled) : before_(SleepsDisabled()) { SetSleepsDisabled(Disabled); }
    ~ScopedSleeps() { SetSleepsDisabled(before_); }
    ScopedSleeps(const ScopedSleeps&) = delete;
    ScopedSleeps& operator=(const ScopedSleeps&) = delete;

private:
    bool before_;
};
