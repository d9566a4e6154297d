#pragma once
// Containers: TLayout (an invisible box that groups and aligns children) and
// TScaledLayout (a layout of a fixed design size, 1920 x 1080 by default, that is
// scaled as a whole to fit the screen; see ScreenFit.h).
#include "platform/ui/UiControl.h"
#include "platform/ui/UiScreenFit.h"

namespace ui {

class TLayout : public TControl
{
    Q_OBJECT
public:
    explicit TLayout(TControl* parent = nullptr, const QString& name = {});
};

class TScaledLayout : public TLayout
{
    Q_OBJECT
public:
    explicit TScaledLayout(TControl* parent = nullptr, const QString& name = {});
    // The design size the children are laid out in.
    qreal OriginalWidth() const { return originalWidth_; }
    qreal OriginalHeight() const { return originalHeight_; }
    void SetOriginalSize(qreal w, qreal h);
    // Scales the layout uniformly and moves it so that the design area is centred on a
    // screen (letterbox or pillarbox); returns the figures used.
    TScreenFit FitToScreen(qreal screenWidth, qreal screenHeight, bool force235 = false);
    void Apply(const TScreenFit& fit);

private:
    qreal originalWidth_ = kDesignWidth, originalHeight_ = kDesignHeight;
};

} // namespace ui
