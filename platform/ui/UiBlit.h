#pragma once
// Copies a picture to a painter at whole device pixels with no scaling.
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

namespace ui {

// Draws Source of Image (all of it when Source is empty) with its top left at At, in the
// painter's current transform. Qt's raster engine hands every copy of 96 lines or more to its
// thread pool, 64 lines a job, and waits for the jobs; for a picture the size of a cover or a
// label the hand-over and the wake-ups cost the painting thread more than the copy itself, so
// such pictures are copied in bands of 64 lines on this thread. Larger ones (a full-screen
// background) still share the work out.
void DrawImageHere(QPainter* painter, QPoint At, const QImage& Image, QRect Source = {});

} // namespace ui
