#pragma once
// The export engine's state, one set per program (the controller and the exporter each hold
// their own). Every global of the engine is a member of tTGXMEVars, declared once here with
// its first value; TGXME is the program's instance and the tests put it back to these values
// before every test. The program fills it at start-up: the folders and its identity, the
// settings it stores (the controller's LoadConfig, the exporter's own reader) and, in the
// controller, the fixed engine settings.
//
// Threads: the engine runs on the main thread. Members that network threads read while the
// main thread writes them are TAtomicValue. The controller's live databases (MovieDB with its
// user database, ExportHistory) are guarded by DatabaseLock.
#include "controller/engine/TGXME_Types.h"
#include "platform/AtomicValue.h"
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Types_Shared.h"

#include <QRecursiveMutex>
#include <QString>

struct tTGXMEVars
{
    // ---- Identity and folders (set at program start)
    QString ProgramName; // "QHB" in the controller, "TGXE" in the exporter
    QString BaseRegPath; // the program's key below HKEY_CURRENT_USER, without a trailing '\'
    QString ProgramDir;  // the program folder, with a trailing '/'
    QString DataDir;     // the controller's database folder, with a trailing '/'
    QString LogsDir;     // the program's log folder, with a trailing '/'
    QString NetShare;    // the controller's artwork share folder, without a trailing '/'
    QString MovieCache;  // the artwork folder of the current run, with a trailing '/'

    // ---- Settings the engine reads (first values: those of a first start)
    QString PCNameIP = QStringLiteral("Localhost"); // host of the My Movies API
    QString APIKey;                                 // API key, or empty with a user name and password
    QString Username;                               // My Movies account (setting "UserName")
    QString Password;
    qint32 APIConnTimeout = 10;  // seconds
    qint32 APIReadTimeout = 180; // seconds
    bool ShowMMAPICalls = false; // echo every request URL into the window log
    bool ExportMoviePosters = true;
    bool SuppressOfflineEpisodeErrors = false;
    QString ChangesSince = QStringLiteral("Last Run"); // start of a changes-only window
    bool TestExport = false;                           // runs make every request but save nothing
    QString ShareUsername;                             // account of the artwork share, handed to front ends
    QString SharePassword;                             // in plain text in memory

    // ---- Fixed engine settings: the exporter stores them (first values: its defaults); the
    // controller's LoadConfig sets its own values at every load.
    bool RestrictExport = false;
    bool ExportArtwork = true;
    bool Overwrite = false;
    bool OverwriteFolderJpg = false;
    bool OverwriteTVSeriesArt = false;
    bool OverwriteArt = false;
    QString TVOutputMode = QStringLiteral("Collapsed");
    TAtomicValue<bool> ChangesOnly = false; // the current run exports changes only
    bool ScanMovieID = false;

    // ---- Run state
    TDateTime LastRun = 0;                    // start of the changes window
    TAtomicValue<bool> ExportRunning = false; // an export cycle is active
    TAtomicValue<bool> AbortRequested = false;
    TAtomicValue<bool> MMGSDown = false; // the last API connection check got no answer

    // ---- The controller's live databases (DatabaseLock)
    tMovieDB MovieDB;          // the master library with the user database of all front ends
    tExportHist ExportHistory; // change dates of the exported items
};

inline tTGXMEVars TGXME;

// The one lock over TGXME.MovieDB (with its user database) and TGXME.ExportHistory. Recursive;
// held only for short stretches, never across a network wait, a dialog or message pumping.
inline QRecursiveMutex DatabaseLock;

#include "platform/GlobalsReset.h"
inline void ResetTGXMEVars()
{
    TGXME = tTGXMEVars{};
}
inline const tGlobalsResetRegistrar TGXMEVarsRegistrar{ResetTGXMEVars};
