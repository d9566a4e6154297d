#pragma once
// The movie database file (the library with its user database): decoding a file into a
// database of the caller's, with the fallbacks to versions 7 and 6; encoding a database
// and writing the file whole; the readable XML copy.
#include "shared/TGX_Types_Shared.h"

#include <QByteArray>
#include <QString>

struct tFileStamp;

// One load attempt of FileName: version Version, else 7, else 6 (converted). The file is
// decoded into a database of its own, which replaces db only when it was read whole; a
// damaged file leaves db as it was. True only when the three record counts check. Faults
// go to the debug file DebugFile and the error file ErrorFile.
bool LoadMovieDBFile(const QString& FileName, quint16 Version, tMovieDB& db, const QString& ErrorFile,
    const QString& DebugFile);

// Decodes FileName as a library of Version only, writing no log: the load's read ahead. False
// when the file holds no such library (the load then reads it as it always does). stamp, when
// given, is set to the stamp of the file the decode read.
bool DecodeMovieDBFile(const QString& FileName, quint16 Version, tMovieDB& db, tFileStamp* stamp = nullptr);
// Takes a library DecodeMovieDBFile decoded as LoadMovieDBFile takes the one it decodes: the
// same checks and the same log lines.
bool AdoptDecodedMovieDB(tMovieDB&& decoded, quint16 Version, tMovieDB& db, const QString& DebugFile);

// Sets the three record counts of db and encodes it (version cMovieDBVersion).
QByteArray EncodeMovieDB(tMovieDB& db);
// Writes bytes as FileName completely (temporary file + rename); raises on failure, the old
// file then stays as it was. A file that already holds exactly these bytes is left alone (a
// sync that changed nothing saves the same library again).
void WriteMovieDBFile(const QString& FileName, const QByteArray& bytes);
// EncodeMovieDB and WriteMovieDBFile in one.
void SaveMovieDBFile(const QString& FileName, tMovieDB& db);

// The readable inspection copy of a library (never read back).
QByteArray BuildMovieDBXml(const tMovieDB& db, const QString& tgxVersion);
