#pragma once
// Line-art glyphs of the default skin, drawn in white on a transparent square with
// round pen ends, so that tinting gives the other colour variants.
#include <QImage>
#include <QString>

namespace ui::skin {

// Names: "Settings", "Sync", "MediaType", "Watched", "Unwatched", "Genre", "Category",
// "Sort", "Filters", "Search", "WatchList", "Exit", "Back", "Left", "Right", "Up",
// "Down", "OK", "Play", "Pause", "Prev", "Next", "Stop", "User", "Sleep", "Cancel",
// "Restart", "Shutdown", "Folder", "SmallX", "Check", "Chevron". Unknown names draw
// nothing. rotation turns the glyph (degrees, used by the sync animation).
QImage Glyph(const QString& name, int size, const QColor& color, qreal rotation = 0);

} // namespace ui::skin
