#pragma once
// Button glyphs of the main windows of the controller and the exporter: drawn for 144 dots
// per inch and scaled to the screen.
#include <QPixmap>

// ResizeGlyph: a glyph strip drawn for 144 dots per inch scaled to ScreenDpi (width: glyphs x
// glyph width x dpi / 144, height: glyph height x dpi / 144, rounded), the background filled
// first.
QPixmap ResizeGlyph(const QPixmap& Glyph, int NumGlyphs, int ScreenDpi);

// The settings button's glyph, a cog wheel, 48 x 48 pixels at 144 dots per inch.
QPixmap SettingsGlyph();
