#pragma once
// What the screens need to know about the display: its size in logical units, the
// display scaling factor and the pixel density.
#include <memory>

namespace ui {

struct TScreenMetrics
{
    double Width = 1920, Height = 1080; // logical units
    double ScaleFactor = 1;             // display scaling (1.25 = 125 %)
    double PPI = 96;                    // pixels per inch
};

class IScreenInfo
{
public:
    virtual ~IScreenInfo() = default;
    virtual TScreenMetrics Metrics() = 0;
};

// The screen in force: the installed one, else the Linux one (the primary screen).
IScreenInfo& ScreenInfo();
// Installs a screen the caller keeps alive; nullptr restores the Linux one.
void SetScreenInfo(IScreenInfo* screen);
std::unique_ptr<IScreenInfo> CreateLinuxScreenInfo();

// The metrics of the screen in force.
TScreenMetrics CurrentScreenMetrics();

} // namespace ui
