#pragma once
// Font names used by the screens (Windows families) and the installed families
// that stand in for them.
#include "platform/FontSubstitutions.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>

namespace ui {

// The family table and its registration (platform/FontSubstitutions.h); the controls call
// InstallFontSubstitutions before making their first font.
using ::FontSubstitutionTable;
using ::InstallFontSubstitutions;

struct TFontSettings
{
    QString Family = QStringLiteral("Segoe UI");
    qreal Size = 12; // design units (pixels of the 1920 x 1080 surface)
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TFontSettings&) const = default;
};

// A QFont for the settings: pixel size in design units, no hinting (so text
// measures the same at every scale of the layout).
QFont MakeFont(const TFontSettings& font);

} // namespace ui
