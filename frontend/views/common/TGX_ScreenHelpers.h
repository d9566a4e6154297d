#pragma once
// Small helpers the screens of this folder share: their text colours, the report of a fault
// in a screen routine, label texts with their ampersands doubled, and the file and title
// checks before a picture or a title is read.
#include "platform/ui/UiColors.h"

#include <QColor>
#include <QString>
#include <exception>

inline const QColor kScreenWhite = QColor::fromRgba(ui::claColors::White);
inline const QColor kScreenSkyBlue = QColor::fromRgba(ui::claColors::LightSkyBlue);
inline const QColor kScreenGhostWhite = QColor::fromRgba(ui::claColors::GhostWhite);

// Shows the fault of the routine through ReportError.
void ReportScreenError(const char* routine, const std::exception& e);
// The text with every "&" doubled, so that a label shows it as itself.
QString DoubledAmpersands(QString s);
// True when the path is not empty and names an existing file.
bool IsExistingFile(const QString& path);
// True when t indexes a title of MovieDB.
bool ValidTitleIndex(int t);
