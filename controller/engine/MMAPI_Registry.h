#pragma once
// The engine's values in the program's registry key (HKEY_CURRENT_USER\TGXME.BaseRegPath):
// the reference time of the "Last Run" changes window and the two writers the main windows
// use for single values.
#include "platform/DelphiDateTime.h"

#include <QString>

// 1753-01-01 00:00: the "Last Run" of a program that never finished a saving run.
TDateTime NoLastRun();
// Whether LastRun is that of a program that never finished a saving run (its year is 1753).
bool IsNoLastRun(TDateTime LastRun);
// The words the configuration summaries put after "since the Last Run" before the first run
// (" (none yet: the first run exports every title)"), where a date would read 1 Jan 1753.
QString NoLastRunText();

// The 8-byte date-time value "LastRun" of the program's key, opened without creating it;
// NoLastRun() when the key or the value is missing or the value is not an 8-byte binary.
TDateTime ReadLastRun();

// Write one value under the program's key + SubKey ("" for the key itself, "\Settings"),
// creating the key when missing: a date-time as an 8-byte binary value, a Boolean as a
// DWORD 0 or 1. When the key cannot be opened or written the message
// "[ERROR] Could not save <Name> to Registry" is shown and the result is false.
bool WriteRegDateTime(const QString& SubKey, const QString& Name, TDateTime Value);
bool WriteRegBool(const QString& SubKey, const QString& Name, bool Value);
