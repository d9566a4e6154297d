#pragma once
// Colours are written as 32-bit ARGB numbers in the screens (0xFF87CEFA).
#include <QColor>

namespace ui {

inline QColor Argb(quint32 argb) { return QColor::fromRgba(argb); }
inline quint32 ToArgb(const QColor& c) { return c.rgba(); }

namespace claColors {
inline constexpr quint32 White = 0xFFFFFFFF;
inline constexpr quint32 Black = 0xFF000000;
inline constexpr quint32 LightSkyBlue = 0xFF87CEFA;
inline constexpr quint32 GhostWhite = 0xFFF8F8FF;
inline constexpr quint32 Gold = 0xFFFFD700;
inline constexpr quint32 SlateGray = 0xFF708090;
inline constexpr quint32 DarkGray = 0xFFA9A9A9;
inline constexpr quint32 Gainsboro = 0xFFDCDCDC;
inline constexpr quint32 Null = 0x00000000;
} // namespace claColors

} // namespace ui
