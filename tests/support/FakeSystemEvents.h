#pragma once
// Test system events: the test raises the signals by hand (emit events.PrepareForSleep(true)).
// ScopedFakeSystemEvents also installs them, so that forms built meanwhile listen to them.
#include "platform/SystemEvents.h"

class TFakeSystemEvents : public ISystemEvents
{
public:
    using ISystemEvents::ISystemEvents;
};

class ScopedFakeSystemEvents
{
public:
    ScopedFakeSystemEvents() { SetSystemEvents(&events_); }
    ~ScopedFakeSystemEvents() { SetSystemEvents(nullptr); }
    ScopedFakeSystemEvents(const ScopedFakeSystemEvents&) = delete;
    ScopedFakeSystemEvents& operator=(const ScopedFakeSystemEvents&) = delete;
    TFakeSystemEvents* operator->() { return &events_; }
    TFakeSystemEvents& get() { return events_; }

private:
    TFakeSystemEvents events_;
};
