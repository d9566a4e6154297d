#pragma once
// The library file read ahead: its decode starts with the process, beside the window's
// creation, and the library load takes it instead of reading the file again, as long as the
// file is still the one that was read.
#include "shared/TGX_Types_Shared.h"

#include <QString>

#include <optional>

// Starts decoding fileName (a library of the current version) in the background. A file
// that is missing or of another version leaves nothing to take.
void StartMovieDBReadAhead(const QString& fileName);
// The library read ahead from fileName, waiting for its decode: nothing when none was started
// for that file, the decode failed, or the file has been replaced or changed since. Taken once.
std::optional<tMovieDB> TakeMovieDBReadAhead(const QString& fileName);
// Forgets a read ahead that nothing will take (after its decode ends).
void DropMovieDBReadAhead();
