#pragma once
// The controller's own state, one home for every global of the controller that the export
// engine does not share (the engine's are in TGXME, controller/engine/TGXME_Vars_Shared.h):
// its stored settings and what start-up decides. QHB is the program's instance; each member
// is declared once here with its first value, and the tests put it back to these values
// before every test.
//
// The stored settings are read by LoadConfig (QHB_Settings.h); their first values are those
// of a first start (no settings key). The setting DebugLogging is the shared debug switch
// (shared/TGX_Logging.h).
#include "platform/AtomicValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct tQHBVars
{
    // ---- Settings only the controller uses
    bool OverrideUsername = false;      // the share user name is the typed one, not the login name
    bool StartMinimized = false;        // start in the notification area
    bool AutoStart = false;             // start the export cycle when the program starts
    bool ShowSysTrayBalloonHint = true; // balloon when the window goes to the tray
    qint32 ExportInterval = 5;          // minutes between changes-only exports
    QString FullRefreshFreq = QStringLiteral("Weekly");
    QString FullRefreshDay = QStringLiteral("Thu");
    QString FullRefreshTime = QStringLiteral("02:00");

    // ---- Start-up
    QString AppVersion;           // the program's version, a.b.c.dddd: also the sync server's greeting
    bool ForgotPIN = false;       // "-ForgotPIN": the administrator login asks no PIN
    bool DebugLogEnabled = false; // Logs/DebugLog.txt existed at start-up
    QString DebugLogFile;         // its path

    // ---- Export cycle (the sync server reads WaitingForNextRun from its threads)
    TAtomicValue<bool> WaitingForNextRun = false;  // the cycle waits for its next scheduled start
    TAtomicValue<bool> FirstExportRunning = false; // the first run ever builds the library (front ends hear "Busy")
    bool TimerJobRunning = false;                  // the refresh tick runs a requested full export or validation
    bool FullExportRequested = false;              // the schedule asks for a full export
    bool ValidateDiscPathsRequested = false;
    QDateTime NextRunTime;             // when the armed cycle starts its next changes-only run
    QDateTime FullExportRequestMinute; // the scheduled minute that set FullExportRequested
    QDateTime LastScheduledMinute;     // the scheduled minute whose full export has started
    bool ArtworkSwapPending = false;   // a kept full run's NewMovieCache still waits to become MovieCache
    QDateTime LastSwapAttempt;         // when the refresh tick last tried that swap
    bool WatchedPushQueued = false;    // a push asked for during a run waits for its end
    bool WatchedPushRunning = false;   // a watched push is in progress: the export buttons ignore clicks
    bool LastRunRepacked = false;      // the last run ended with RepackDatabases

    // ---- Databases
    QStringList UnreadableDatabases; // database files that exist but failed to load (kept before a save)
};

inline tQHBVars QHB;

#include "platform/GlobalsReset.h"
inline void ResetQHBVars()
{
    QHB = tQHBVars{};
}
inline const tGlobalsResetRegistrar QHBVarsRegistrar{ResetQHBVars};
