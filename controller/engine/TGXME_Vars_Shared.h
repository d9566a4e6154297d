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
#include "controller/engine/TGXME_DateFormat.h"
#include "controller/engine/TGXME_Types.h"
#include "platform/AtomicValue.h"
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Types_Shared.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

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
    bool ExportTVOnly = false;              // runs export TV series only
    QString SearchFilterText;               // runs export only titles whose name contains it (or equals it, MustMatch)
    bool MustMatch = false;
    bool ScanMovieID = false;

    QStringList SyncFolders;                       // exporter: the watched-status sync folders, each ending in a backslash
    QString SAVEString = QStringLiteral("SAVING"); // "WILL SAVE" in a test run

    // ---- The API connection (MMAPI_Request.h, MMAPI_Connection.h)
    QString BaseURL;                                 // "http://" + PCNameIP + ":" + port + "/?command="
    QString Creds;                                   // the authentication suffix of every request, or "Exit"
    QString MyMoviesVer = QStringLiteral("0.0.0.0"); // the API's version text of the last check
    float MMAPIVersion = 0;                          // its major.minor as a number (5.30 gives 5.3)
    tAPIDateFormat GlobalDateTimeFormat;             // how API dates are read (MMAPI_Dates.h)
    qint32 QuickTimeoutMs = 3000;                    // connect and read time-outs of the connection check

    // ---- Logs (MMAPI_Logs.h): the run and errors logs of exports and of watched-flag work
    QString ExportMsgLogFile, ExportErrLogFile; // local paths
    QString SyncMsgLogFile, SyncErrLogFile;
    QString ExportBeginTime, SyncBeginTime; // start times shown in the errors-log headers
    bool SyncLogging = false;               // the logs and the error counter serve watched-flag work
    bool ExportErrHeaderDue = false;        // the errors-log header of the run is still to be written
    bool SyncErrHeaderDue = false;
    TAtomicValue<qint32> ExportErrorCount = 0; // errors since the user last viewed the errors log
    TAtomicValue<qint32> SyncErrorCount = 0;
    QString XMLTagline; // the comment that opens every metadata file, naming the program and its version

    // ---- Artwork (MMAPI_Artwork.h)
    bool TitleArtDone = false; // the current disc title's artwork set has been handled

    // ---- Run state
    TDateTime LastRun = 0;                    // start of the changes window
    QList<TSeries> ExportSeries;              // the run's TV series bookkeeping; the run drivers empty it at the start of every run
    QStringList ParseWarnings;                // the run's parse warnings of the episode export (ExportCriticalSection; not read afterwards)
    QStringList TitleIDList;                  // controller: the ids of the library not seen by the current run yet
    TAtomicValue<bool> ExportRunning = false; // an export cycle is active
    TAtomicValue<bool> AbortRequested = false;
    TAtomicValue<bool> MMGSDown = false; // the last API connection check (or the last request since) got no answer
    qint32 NoAnswerCount = 0;            // requests that got no HTTP answer since the run drivers reset it
    qint32 TitlesNotRead = 0;            // changed titles of the run's disc-title section that could not be read
    qint32 RecordsFilled = 0;            // controller: titles, series and episodes filled from My Movies since the run drivers reset it

    // ---- The controller's live databases (DatabaseLock)
    tMovieDB MovieDB;          // the master library with the user database of all front ends
    tExportHist ExportHistory; // change dates of the exported items
};

inline tTGXMEVars TGXME;

// The engine runs inside the controller (not the exporter).
inline bool InController() { return TGXME.ProgramName == QLatin1String("QHB"); }

// The one lock over TGXME.MovieDB (with its user database) and TGXME.ExportHistory. Recursive;
// held only for short stretches, never across a network wait, a dialog or message pumping.
inline QRecursiveMutex DatabaseLock;

#include "platform/GlobalsReset.h"
inline void ResetTGXMEVars()
{
    TGXME = tTGXMEVars{};
}
inline const tGlobalsResetRegistrar TGXMEVarsRegistrar{ResetTGXMEVars};
