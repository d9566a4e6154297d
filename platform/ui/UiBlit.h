#pragma once
// Copies a picture to a painter at whole device pixels with no scaling.
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

namespace ui {

// Draws Source of Image (all of it when Source is empty) with its top left at At, in the
// painter's current transform. Qt's raster engine hands every copy of 96 lines or more to its
// thread pool, 64 lines a job, and waits for the jobs; below a megapixel the hand-over and
// the wake-ups of the pool's threads cost more than the copy itself (a few times a second on
// an idle screen, that is most of its cost), so such copies are made in bands of 64 lines on
// this thread. Only the lines that the repaint reaches count: a large picture behind a small
// repaint is copied here too. Larger copies (a whole screen drawn anew) share the work out.
void DrawImageHere(QPainter* painter, QPoint At, const QImage& Image, QRect Source = {});

} // namespace ui
