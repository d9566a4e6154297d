#pragma once
// The interfaces through which the shell reaches the other subsystems, and the one place
// that wires every interface of the front end at program start.
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_LibrarySyncService.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_PromptsService.h"
#include "frontend/data/TGX_SlideShowService.h"
#include "frontend/data/TGX_SystemService.h"

#include <QString>

// Puts this system's implementations in force: the main form (reached through Form1 once it
// exists), the library sync, the database and translation loaders, the screens, the players
// and the control of programs and the system. Called once by the program block before the
// main form is created; a later call starts over with fresh services.
void WireServices();

// Text by which a player's window title is recognised ("PowerDVD", "VLC", ...).
QString GetPlayerName(int Player);

// CloseProgName (frontend/shell/TGX_ProgControl.h): the registered windows of this system's
// programs whose title contains Name and our processes named exactly Name; nothing for a
// name shorter than three characters.
void CloseProgNameSafe(const QString& Name);

// Waits, at most TimeoutMs in all, for the database load and save threads that the hooks
// of this system started; false, with a line in the error log, when one was still running.
bool WaitForDatabaseThreads(int TimeoutMs);
