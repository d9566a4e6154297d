#pragma once
// The form's music screensaver timer as the music screens use it: stopped while a screen is
// being drawn, started over with the screensaver delay when it is done.
class tScreenHost;
namespace ui {
class TTimer;
} // namespace ui

// The form's Timer_MusicScreenSaverUpdate (nullptr: the form has none).
ui::TTimer* MusicScreenSaverTimer(tScreenHost& Host);
void StopMusicScreenSaverTimer(tScreenHost& Host);
// Interval: the setting MusicScreenSaverDelay in seconds (at least 1 ms); then enabled.
void ArmMusicScreenSaverTimer(tScreenHost& Host);
