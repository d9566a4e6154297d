#pragma once
// Standard gestures drawn with a finger or the mouse (left button held): straight
// swipes and the two chevrons ("<" and ">", each drawn top to bottom).
#include <QList>
#include <QPointF>

namespace ui {

enum class TStandardGesture {
    None,
    Left,
    Right,
    Up,
    Down,
    LeftChevron,
    RightChevron
};

// Minimum length of a swipe (and of each chevron stroke), in the form's pixels.
inline constexpr double kGestureMinLength = 80;

// Recognises a gesture from the points of one stroke (scene coordinates, in order).
TStandardGesture RecognizeGesture(const QList<QPointF>& stroke);

} // namespace ui
