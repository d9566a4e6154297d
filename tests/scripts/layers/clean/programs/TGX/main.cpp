/*
 * Includes the frontend, exporter, tray and controller headers; main returns 0 immediately.
 */
#include "frontend/shell/Main.h"
#include "exporter/Exporter.h"
#include "Tray.h"
#include "controller/ui/Window.h"
#include "controller/server/SyncServer.h"
int main() { return 0; }
