/*
 * Supplies the display's metrics from an installed source or, without one, from Qt's primary
 * screen. The source is looked up at every call, so a change takes effect at once.
 */
#include "platform/ui/UiScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

namespace {

class PrimaryScreenInfo : public IScreenInfo
{
public:
    TScreenMetrics Metrics() override
    {
        TScreenMetrics m;
        // Without a primary screen the defaults of TScreenMetrics remain.
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            m.Width = s->size().width();
            m.Height = s->size().height();
            m.ScaleFactor = s->devicePixelRatio();
            m.PPI = s->physicalDotsPerInch();
        }
        return m;
    }
};

PrimaryScreenInfo g_primary;
// Not owned; it must be reset before the installed object is destroyed.
IScreenInfo* g_installed = nullptr;

} // namespace

std::unique_ptr<IScreenInfo> CreateLinuxScreenInfo()
{
    return std::make_unique<PrimaryScreenInfo>();
}

IScreenInfo& ScreenInfo()
{
    return g_installed ? *g_installed : g_primary;
}

void SetScreenInfo(IScreenInfo* screen)
{
    g_installed = screen;
}

TScreenMetrics CurrentScreenMetrics()
{
    return ScreenInfo().Metrics();
}

} // namespace ui
