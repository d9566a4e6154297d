#pragma once
// The title and movie metadata files: ExportDiscLocations writes a title's ".mmTitle.xml" files
// beside its disc locations (exporter) and hands the title's artwork base to the artwork
// export (both programs); GetMovie fetches a movie, writes its ".mmMovie.xml" file (exporter)
// and its artwork (both programs).
//
// Locations keep their Windows form (as My Movies sends them and as the logs show them); a file
// is touched through the path map. A location whose mapped form is not an absolute local path,
// or that holds a ".." element, counts as a folder that does not exist. Files are written to a
// temporary file in their folder and renamed over the old one.
#include "controller/engine/TGXME_MetadataXml.h"

#include <QString>

class TLogWindow;

// The result of GetMovie: the movie document (none when Ok is false), the movie's local
// trailer path and its YouTube trailer id.
struct tMMAPIMovie
{
    bool Ok = false;
    tMetadataDocument Doc;
    QString LocalTrailer;
    QString YouTubeTrailerId;
};

// "GetMovie&GUID=" + Id. With WriteFiles the movie file (exporter) and the movie's artwork.
tMMAPIMovie GetMovie(TLogWindow& Memo, const QString& Id, const QString& Title, bool WriteFiles);

// The title files and the artwork of one disc title. False when the last side handled was
// skipped (offline, or outside the sync folders).
bool ExportDiscLocations(TLogWindow& Memo, const QString& Id, tMetadataDocument& TitleDoc, const QString& Title);

// The title file and artwork base of a disc location: type "1" (a folder) gives location +
// "\mmTitle.xml" and location + "\", type "2" (a file) the location with the extension
// ".mmTitle.xml" and the location itself. False for any other type.
bool TitleFileOfLocation(const QString& Type, const QString& Location, QString& File, QString& ArtBase);

// "smb://host/share/dir" (any letter case) as the UNC path "\\host\share\dir"; other
// locations unchanged.
QString SmbToUnc(const QString& Location);

// True when the mapped form of a Windows path is an absolute local path without "..". In the
// exporter the path must also be covered by a path-map entry: a location no entry maps is
// reported by the writer and skipped, never written as a local path.
bool UsableLocalPath(const QString& WindowsPath);
// The folder of a Windows path exists (through the path map) and may be used.
bool LocalFolderExists(const QString& WindowsFolder);

// Writes Doc to the Windows path File by the writing rule: skipped when it exists and
// Overwrite is off; nothing written in a test run. The lines are the caller's.
enum class tMetadataWrite {
    Skipped,
    Saved,
    TestRun,
    Failed
};
tMetadataWrite WriteMetadataFile(const tMetadataDocument& Doc, const QString& File, bool Indented, QString* Error);
