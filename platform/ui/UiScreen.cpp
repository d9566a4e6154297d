#include "UiScreen.h"
#include <QGuiApplication>
#include <QScreen>

namespace ui {

static std::optional<TScreenMetrics> g_override;

TScreenMetrics CurrentScreenMetrics()
{
    if (g_override)
        return *g_override;
    TScreenMetrics m;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        m.Width = s->size().width();
        m.Height = s->size().height();
        m.ScaleFactor = s->devicePixelRatio();
        m.PPI = s->physicalDotsPerInch();
    }
    return m;
}

void SetScreenMetricsOverride(const std::optional<TScreenMetrics>& m)
{
    g_override = m;
}

} // namespace ui
