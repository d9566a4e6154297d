#pragma once
// The controller's debug log, Logs/DebugLog.txt: written only when the file existed when
// the program started (QHB.DebugLogEnabled), so a user turns it on by creating the file.
#include <QString>

// Appends Text + CR LF to QHB.DebugLogFile (created again when it vanished) while
// QHB.DebugLogEnabled; nothing otherwise. May process UI events while the file is busy:
// never call it while holding DatabaseLock.
void WriteDebugLog(const QString& Text);
