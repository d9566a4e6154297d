/*
 * Sets up the containers; a scaled layout keeps its design size, and fitting changes only its
 * scale and position.
 */
#include "platform/ui/UiLayout.h"

namespace ui {

TLayout::TLayout(TControl* parent, const QString& name)
    : TControl(parent, name)
{
    SetHitTest(false);
}

TScaledLayout::TScaledLayout(TControl* parent, const QString& name)
    : TLayout(parent, name)
{
    SetSize(originalWidth_, originalHeight_);
}

void TScaledLayout::SetOriginalSize(qreal w, qreal h)
{
    // Does not fit again: the scale and position of an earlier Apply stay until FitToScreen is
    // called with the new size.
    originalWidth_ = w;
    originalHeight_ = h;
    SetSize(w, h);
}

TScreenFit TScaledLayout::FitToScreen(qreal screenWidth, qreal screenHeight, bool force235)
{
    const TScreenFit fit = FitDesignToScreen(screenWidth, screenHeight, force235, originalWidth_, originalHeight_);
    Apply(fit);
    return fit;
}

void TScaledLayout::Apply(const TScreenFit& fit)
{
    SetScale(fit.Scale, fit.Scale);
    SetPosition(fit.Left, fit.Top);
}

} // namespace ui
