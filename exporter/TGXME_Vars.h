#pragma once
// The exporter's own state beside the engine's (TGXME, controller/engine/TGXME_Vars_Shared.h):
// the settings only the exporter's window uses, the run state of its window, and the
// metadata cleaner's options, which the settings dialog sets for the program's run.
#include "platform/DelphiDateTime.h"
#include "platform/GlobalsReset.h"

#include <QString>
#include <QStringList>

struct tExporterVars
{
    // ---- Settings (TGXME_Settings.h); first values: those of a first start
    bool StartMinimized = false;
    bool AutoStart = false;
    bool ShowSysTrayBalloonHint = true;
    qint32 ExportInterval = 5; // minutes; 0 disables the automatic cycle
    QString WatchedSyncFreq;   // "Disabled", "Daily", "Weekly", "Monthly" or empty
    QString WatchedSyncDay;    // "Sun" .. "Sat" or "1" .. "31"
    QString WatchedSyncTime;   // "00:00" .. "23:00"

    // ---- Run state of the main window
    bool WaitingForNextRun = false; // the cycle is armed and waits for its timer
    TDateTime NextRunTime = 0;      // when the armed timer fires
    bool TimerBusy = false;         // the refresh tick runs a watched-status sync
    bool WatchedSyncPending = false;
    bool WatchedSyncByUser = false; // the pending sync was asked for with "Sync Now" (a walk error opens its box)
    TDateTime LastWatchedSync = 0;  // start and end of the last watched-status sync; 0 before the first

    // ---- The metadata cleaner's options (never stored)
    bool CleanTitleFiles = false;
    bool CleanMovieFiles = false;
    bool CleanEnnFiles = false;
    bool CleanMyMoviesFiles = false;
    bool CleanTestOnly = true;
    bool CleanVerbose = false;
    QStringList CleanFolders; // each ending in "/"
};

inline tExporterVars TGXE;

inline void ResetExporterVars() { TGXE = tExporterVars{}; }
inline const tGlobalsResetRegistrar ExporterVarsRegistrar{ResetExporterVars};
