#pragma once
// The movie database file TGX_MovieDB.bin (the library with its user database): the
// start-up load with retries, the fallbacks to versions 7 and 6, the load-state flags, and
// the save on a worker thread with its readable XML copy in debug mode.
//
// Load state (DataLoaded, MoviesLoading, MovieSyncRequired) and every change of MovieDB are
// guarded by CriticalSection_DBLoad.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>

struct tMovieDB;

// The whole start-up load: up to six attempts, the follow-up flags, the load debug log and
// the error log; ends with the person data. A file that fails every attempt is kept aside
// as TGX_MovieDB.bin.damaged (the last one only); without a loaded file the smart-sync
// snapshot is removed.
void LoadMovieDB();
// One attempt (caller holds the lock): version Version, else 7, else 6 (converted). The
// file is decoded into a library of its own, which replaces MovieDB only when it was read
// whole; a damaged file leaves MovieDB as it was. True only when the three record counts
// check.
bool LoadMovieDBbin(const QString& FileName, quint16 Version, const QString& ErrorFile, const QString& DebugFile);
// Empties the titles, genres and categories of MovieDB and zeroes the three counts; the
// user database, LastRefresh and the share strings stay.
void FreeAndNilMovieDB();

// True when the library in memory does not stand for TGX_MovieDB.bin: set by a load from
// its start until it has read the file, and left set when there was no file or it could
// not be read. A snapshot beside such a library describes titles that are not there, so
// the next movie sync rebuilds the library from every folder. Under CriticalSection_DBLoad.
// Reset by ResetMovieDBGlobals.
inline bool MovieDBRebuildRequired = false;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetMovieDBGlobals()
{
    MovieDBRebuildRequired = false;
}
inline const tGlobalsResetRegistrar MovieDBGlobalsRegistrar{ResetMovieDBGlobals};

// The pause before load attempt n (0, 300, ... 1500 ms); the default sleeps. Tests hold the
// loader here.
void SetMovieDBLoadPause(std::function<void(int ms)> pause);

// The start-up load runs once per run of the program: a BGLoadMovieDB created after a load
// has started does nothing. ResetMovieDBLoadState starts a new run (tests).
bool MovieDBLoadStarted();
void ResetMovieDBLoadState();
// Whether a loader (BGLoadMovieDB) is still loading the library (the person data it loads
// afterwards, after a pause, does not count), or a save (UpdateLocalMovieDB) thread is
// still at work.
bool MovieDBLoaderRunning();
bool MovieDBSaveRunning();
// Blocks (without processing messages) until no loader or save thread is at work; false
// when one still was after timeoutMs. The program waits here before it quits.
bool WaitForMovieDBThreads(int timeoutMs);

// Saves that encode MovieDB after this call carry a number above the one returned; with
// MovieDBSavedSince a caller learns whether the library as it was at the mark is on disk.
quint64 MovieDBSaveMark();
bool MovieDBSavedSince(quint64 mark);

// The person data is loaded by the movie views; the loader calls whatever is installed
// here as its last step (on its own thread). Nothing is installed by default.
void SetPersonDataLoader(std::function<void()> loader);

// One save of MovieDB: counts set and the stream encoded under the lock, then
// TGX_MovieDB.bin replaced (temporary file + rename) and, with the setting Debug,
// TGX_MovieDB.xml written. Saves run one after another. False when a file could not be
// written; "[UpdateLocalMovieDB] Class: message" then goes to the error log and the old
// file stays as it was.
bool SaveLocalMovieDB();

// The readable inspection copy of a library (never read back): library/TGX_MovieDBFile.h.
QByteArray BuildMovieDBXml(const tMovieDB& db, const QString& tgxVersion);

// Worker threads: they start when created and delete themselves when done (the creating
// thread's event loop runs the deletion).
class BGLoadMovieDB final : public QThread
{
public:
    BGLoadMovieDB();

protected:
    void run() override;

private:
    bool skip_ = false; // a load had already started in this run
};

class UpdateLocalMovieDB final : public QThread
{
public:
    UpdateLocalMovieDB();

protected:
    void run() override;
};
