#pragma once
// Listing one folder for the scans: its sub-folders and files in the order the file
// system returns them, with the last-write time of a file on request. Symbolic links to
// folders are not followed (they are left out); links to files count as files.
#include "platform/DelphiDateTime.h"

#include <QString>
#include <functional>

struct tListedEntry
{
    QString Name; // the entry's name as listed
    bool IsDir = false;
    int DirFd = -1; // the listed folder (valid during the callback only)
    const char* Raw = nullptr;
    // Last-write time as a local date-time value; 0 when the file vanished meanwhile.
    TDateTime date() const;
};

// A file's last-write time (milliseconds since 1970 UTC) as a local date-time value, the
// same value as QDateTimeToDelphi(QDateTime::fromMSecsSinceEpoch(ms)). The zone's offset is
// kept per thread and per hour of UTC for a second or two, so that the listing threads seldom
// ask the zone's rules (the run-time library serializes those questions behind one lock).
TDateTime FileTimeToDelphi(qint64 ms);

// Calls onEntry for every entry of the folder localDir (a path in the system's encoding)
// except "." and "..", with the open folder, the entry's name and its type as the folder
// lists it (DT_DIR, DT_REG, ...; DT_UNKNOWN when the file system does not say), in the order
// the file system returns them. Returns false when the folder cannot be listed.
bool ForEachFolderEntry(const char* localDir, const std::function<void(int dirFd, const char* name, unsigned char type)>& onEntry);

// Calls onEntry for every entry of localDir except "." and "..", and except names that
// cannot be written as a path of the library ("\" in the name, invalid encoding).
// Returns false when the folder cannot be listed (missing, no access, not a folder).
bool ListFolder(const QString& localDir, const std::function<void(const tListedEntry&)>& onEntry);
