#pragma once
// Finding and closing other programs: our own programs by a text in their window title,
// outside programs only by the exact name of their executable.
#include <QString>

// Texts shorter than this (blanks around them not counted) are refused: a short text would be
// found in almost every title.
constexpr int kMinProgNameChars = 3;
bool ProgNameAccepted(const QString& ProgName);

// Every registered window of our programs whose title contains ProgName (any letter case) is
// asked to minimize, then to close, without waiting; every process of our user whose
// executable is named exactly ProgName gets SIGTERM. Faults are shown as
// "[CloseProgName] <class>: <message>".
void CloseProgName(const QString& ProgName);
// True when a registered window's title contains ProgName or a process is named exactly so.
// Faults are shown as "[IsProgNameRunning] <class>: <message>" and give what was found so far.
bool IsProgNameRunning(const QString& ProgName);
// True when a process's executable (file name or full path) is named exeFileName, in any
// letter case; a trailing ".exe" on the name asked for is ignored.
bool ProcessExists(const QString& exeFileName);
