#pragma once
// QHB with its window: the whole single-instance rule (a copy with a window is restored and
// this start ends; a copy without one is asked to close first, with real questions), then the
// core's start-up sequence, the main window with the settings dialog, the sync server and
// the export timers. SIGTERM and SIGINT end the program at once, as the end of a session.
#include "controller/server/QHB_Headless.h"

#include <QStringList>

// Whether a start with these arguments gets the window: no "--headless", and a display is
// reachable (DISPLAY, WAYLAND_DISPLAY, or a platform named by QT_QPA_PLATFORM, such as
// "offscreen").
bool QHBWantsWindow(const QStringList& Arguments);

// Runs the controller with its window; returns the process's exit code.
int RunQHBWithWindow(int argc, char** argv);
