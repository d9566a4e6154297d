#pragma once
// The music screensavers: the cover wall (the playing song's cover and details in front of a
// slowly scrolling wall of 96 album covers, sliding sides every 41 s) and lights out (the
// screen faded to black). The screensaver timer's interval tells what its next tick does. They
// belong to the now-playing screen (tNowPlayingScreen, NowPlayingScreen.h), whose cover they
// move; their routines are in MusicScreenSaver.cpp.
#include "frontend/views/music/NowPlayingScreen.h"

#include <QRectF>

// The part of the screen (scene units) that the shown cover wall hides: the largest band of
// rows in which every cover shows an opaque picture at full opacity over its whole place.
// Empty while the wall is hidden or not wholly opaque. The window leaves out what lies under it.
QRectF WallCoveredRect();

// How many media ticks the wall takes to creep one pixel of the screen it is shown on (at
// least 1): 2 at the scroll step of a 1080 or 2160 line screen.
int WallTicksPerScreenPixel();
