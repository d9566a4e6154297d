#pragma once
// Where the settings, translation and link loaders note faults that they do not raise:
// the main debug log (when debug logging is on) and the program's diagnostic output.
#include <QString>

void SharedLogFault(const QString& text);
