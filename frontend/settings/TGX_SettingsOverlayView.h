#pragma once
// The overlay model onto the overlay's scene items: texts, colours, visibility, pictures and
// the place of the page cursor bar. Items whose state is unchanged are left alone.
#include "frontend/settings/TGX_SettingsOverlayModel.h"
#include "frontend/settings/SettingsOverlay.h"

void ApplySettingsOverlay(const tSettingsOverlayModel& Model, tSettingsOverlayControls& Controls);

// The title-safe right edge (5 % of the width) and the least room between two cells of a row.
inline constexpr double kSettingsSafeRight = 1824;
inline constexpr double kSettingsCellGap = 20;
// Where the text of cell (Row, Col) has to end: before the next cell of the row that shows a
// text, or at the title-safe edge.
double SettingsCellRightLimit(const tSettingsOverlayControls& Controls, int Row, int Col);
// Sizes every cell to its text within its room (smaller type, then an ellipsis).
void FitSettingsCells(tSettingsOverlayControls& Controls);
// Puts the cursor's frame behind the cell, DISCARD or SAVE under the cursor; hidden elsewhere.
void PlaceSettingsFocus(tSettingsOverlayControls& Controls);
