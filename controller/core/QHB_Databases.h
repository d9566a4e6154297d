#pragma once
// The controller's three database files in TGXME.DataDir, all record streams:
//
//   QHB_MovieDB.bin        TGXME.MovieDB as tMovieDB, written as version 8, read as 8, 7 or 6
//   QHB_UserDB.bin         TGXME.MovieDB.UserDB as tUserDB, version 8 (read only when the
//                          movie database cannot be read)
//   QHB_ExportHistory.bin  TGXME.ExportHistory as tExportHist, version 1
//
// Every file is written whole to a temporary file and renamed over the old one. A file that
// exists but cannot be read is kept as <name>.unreadable (one copy) before the first save
// after the failed load would replace it.
#include "shared/QueltDynamic.h"
#include "shared/TGX_Types_Shared.h"

#include <QString>

inline const QString cMovieDBFileName = QStringLiteral("QHB_MovieDB.bin");
inline const QString cUserDBFileName = QStringLiteral("QHB_UserDB.bin");
inline const QString cExportHistoryFileName = QStringLiteral("QHB_ExportHistory.bin");
inline const QString cUnreadableSuffix = QStringLiteral(".unreadable");

// Serialises Value as a record stream (header, no options, Version) and writes it as
// FileName. False on any fault, with "Class: message" in *Fault when given; the old file is
// then untouched. No folder is created.
bool QueltDynBinSave(const QString& FileName, const void* Value, const TTypeInfo* TypeInfo, quint16 Version,
    QString* Fault = nullptr);
template <class T>
requires(!std::is_pointer_v<T>) bool QueltDynBinSave(const QString& FileName, const T& Value, const TTypeInfo* TypeInfo,
    quint16 Version, QString* Fault = nullptr)
{
    return QueltDynBinSave(FileName, static_cast<const void*>(&Value), TypeInfo, Version, Fault);
}

// Writes the three files, in the order movie database, user database, export history.
// True only when all three were written. Each failure is reported as
// "[SaveDatabases] Class: message" on the console and in the debug log; a file that could
// not be written keeps its old content. Takes DatabaseLock while it serialises and writes.
bool SaveDatabases();
// The same, except that a file that already holds exactly what would be written stays as it
// is (compared with what the last save wrote, else read and compared, rather than written and
// flushed again): for saves that often change nothing, such as the one after every front
// end's upload.
bool SaveChangedDatabases();
// Forgets what the files were last written with. What a save wrote is kept (sharing the
// library's lists) so that the next save of changed files compares with it in memory; an
// export run calls this as it starts changing the library, which would otherwise copy every
// list it changes while the kept value holds the old one.
void ForgetKnownDatabaseContents();
// While a full export rebuilds the library, the library in memory is half built: an upload
// merged then is saved into the user database file and into the library file as last saved
// (its user database replaced), so neither a stop nor a thrown-away run loses the events and
// the half-built library never reaches the disk. Faults as SaveDatabases.
bool SaveUserDBBesideSavedLibrary();

// Fills TGXME.MovieDB from QHB_MovieDB.bin (version 8, else 7, else 6, converted), with the
// users' category restrictions that are empty or begin with "<No Cat" set to the "none"
// texts. When that file is missing or unreadable the library is emptied and only the user
// database is read from QHB_UserDB.bin; an unreadable movie database file also shows
// "Failed to load MovieDB" (after the lock is released). True when either was read.
bool LoadDatabases();

// An export run builds the library title by title among the documents, replies and pictures
// it frees again, and leaves it spread thinly over memory the allocator then cannot give back.
// This writes the library (with its user database) and the export history into their stored
// form, lets go of them, gives the freed memory back to the system and reads them back into
// memory of a piece: their content stays exactly as it was. Takes DatabaseLock throughout.
// False (and the library read from QHB_MovieDB.bin, the history from its file) only when
// the stored form did not read back, which is not expected to happen.
bool RepackDatabases();
// Whether a kept run is worth a repack: it built the library (a full run, the first run ever),
// or it filled at least an eighth of the library's titles (records of titles, series and
// episodes, RecordsFilled) from My Movies.
bool RepackWorthwhile(bool RunBuiltTheLibrary, qint64 RecordsFilled);

// Reads QHB_ExportHistory.bin (version 1) into TGXME.ExportHistory; an unreadable or missing
// file leaves the history empty. True when it was read.
bool LoadExportHistory();

// Empties the library's titles, genres and categories and its three counts; the user
// database, LastRefresh and the share credentials stay.
void FreeAndNilMovieDB(tMovieDB& MovieDB);
