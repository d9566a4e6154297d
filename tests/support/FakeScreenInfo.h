#pragma once
// Test screen: fixed metrics. ScopedScreenMetrics installs one for the life of the object.
#include "platform/ui/UiScreen.h"

namespace ui {

class FakeScreenInfo : public IScreenInfo
{
public:
    explicit FakeScreenInfo(const TScreenMetrics& m) : metrics(m) {}
    TScreenMetrics Metrics() override { return metrics; }
    TScreenMetrics metrics;
};

class ScopedScreenMetrics
{
public:
    explicit ScopedScreenMetrics(const TScreenMetrics& m) : screen_(m) { SetScreenInfo(&screen_); }
    ~ScopedScreenMetrics() { SetScreenInfo(nullptr); }
    ScopedScreenMetrics(const ScopedScreenMetrics&) = delete;
    ScopedScreenMetrics& operator=(const ScopedScreenMetrics&) = delete;

private:
    FakeScreenInfo screen_;
};

} // namespace ui
