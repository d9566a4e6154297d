#pragma once
// The display refresh rate around video playback, the rate names of the settings page, and
// the desktop's own handling of inserted video discs.
#include "frontend/data/TGX_Settings.h"

#include <QString>

// The primary display's rate code; 60 when it cannot be read.
quint32 GetRefreshRate();
// Switches the primary display to rate code RR; true when the display took it.
bool SetRefreshRate(quint32 RR);
// The display name of a rate code ("23.976Hz"; "? Hz" for a code not in the table).
QString GetHertz(int I);

// The desktop does nothing with inserted DVD and Blu-ray video discs.
bool IsAutoplayDisabled();
// Makes the desktop do nothing with them; false when its setting does not exist or cannot be
// changed (nothing is created then).
bool DisableAutoplay();

// The configured rate for a title's frame-rate text ("23.976", "24.000", ...).
quint32 RateForTitleFPS(const QString& FPS, const tSettings& S);
// The configured rate for the whole-number frame rate of an inserted disc ("23", "24", ...).
quint32 RateForDiscFPS(const QString& FPS, const tSettings& S);
