/*
 * Turns font settings into a QFont, rounding the size to whole pixels and never below 1.
 */
#include "platform/ui/UiFonts.h"
#include <QtMath>

namespace ui {

QFont MakeFont(const TFontSettings& font)
{
    InstallFontSubstitutions();
    QFont f(font.Family);
    f.setPixelSize(std::max(1, qRound(font.Size)));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace ui
