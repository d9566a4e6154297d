#pragma once
// What the screens need to know about the display: its size in logical units, the
// display scaling factor and the pixel density. Tests replace the real screen.
#include <optional>

namespace ui {

struct TScreenMetrics
{
    double Width = 1920, Height = 1080; // logical units
    double ScaleFactor = 1;             // display scaling (1.25 = 125 %)
    double PPI = 96;                    // pixels per inch
};

// The primary screen (or the override while one is set).
TScreenMetrics CurrentScreenMetrics();
void SetScreenMetricsOverride(const std::optional<TScreenMetrics>& m);

// Sets an override for the life of the object (tests).
class ScopedScreenMetrics
{
public:
    explicit ScopedScreenMetrics(const TScreenMetrics& m) { SetScreenMetricsOverride(m); }
    ~ScopedScreenMetrics() { SetScreenMetricsOverride(std::nullopt); }
    ScopedScreenMetrics(const ScopedScreenMetrics&) = delete;
    ScopedScreenMetrics& operator=(const ScopedScreenMetrics&) = delete;
};

} // namespace ui
