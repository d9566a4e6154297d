#pragma once
// The overlay model onto the overlay's scene items: texts, colours, visibility, pictures and
// the place of the page cursor bar. Items whose state is unchanged are left alone.
#include "frontend/settings/TGX_SettingsOverlayModel.h"
#include "frontend/settings/SettingsOverlay.h"

void ApplySettingsOverlay(const tSettingsOverlayModel& Model, tSettingsOverlayControls& Controls);
