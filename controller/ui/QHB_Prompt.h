#pragma once
// The controller's message boxes when it has a window: the desktop boxes of widgets/, captioned
// "Tanager Hubkeeper" unless a box has a caption of its own.
#include "widgets/TGX_MessageBoxes.h"

class TQHBPrompt final : public TDesktopPrompt
{
public:
    TQHBPrompt() : TDesktopPrompt(QStringLiteral("Tanager Hubkeeper")) {}
};
