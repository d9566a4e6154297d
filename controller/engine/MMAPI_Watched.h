#pragma once
// Watched marks into My Movies: the single-element call both programs use, the flag files
// that front ends without a controller leave beside the media, and the exporter's scan of its
// sync folders for them (which also turns movie-id files into movie artwork).
#include <QString>
#include <QStringList>

class TLogWindow;

// Sets (Clear false) or clears (Clear true) the watched mark of one My Movies element (a
// title or an episode id). True only when the reply is XML whose root Response has the status
// "ok" (any letter case); any other reply is logged ("Bad API Response:  " + reply in the
// errors log) and counted as one scan error. Sets SyncLogging.
bool UpdateWatchedFlag(TLogWindow& Memo, const QString& ID, bool Clear);

// A flag file: name=value lines. Read as UTF-8 (a BOM skipped; a line that is not valid UTF-8
// is read as Latin-1); written back as UTF-8 with CR LF line ends.
struct tFlagFile
{
    QStringList Lines;
    // The value of the first line whose name is Name (letter case ignored); empty when none.
    QString Value(const QString& Name) const;
    QByteArray Bytes() const;
};
inline constexpr qint64 kMaxFlagFileBytes = 64 * 1024;
tFlagFile ParseFlagFile(const QByteArray& Bytes);
// ProcessedV3_0 counts as set only when its value is "True" in any letter case.
bool FlagFileProcessed(const tFlagFile& File);
// Marks the file processed: "ProcessedV3_0=True" appended, or an existing ProcessedV3_0 line
// set to it (the first line of a name is the one read).
void MarkFlagFileProcessed(tFlagFile& File);

struct tWatchedScanOptions
{
    // The metadata cleaner's verbose box (CleanVerbose): folder lines and the depth indent.
    bool Verbose = false;
    // A walk error opens the "[ScanForWatchedFlags]" message box; false (a scheduled sync
    // that nobody watches): the text goes to the scan errors log and is counted instead.
    bool ShowErrorBox = true;
};

// Scans one sync folder and its sub-folders (Folder ends with "\" or "/"; Index is its place
// in SyncFolders, Depth 0 at the top): pushes every unprocessed watched and not-watched flag
// file, marks it processed, refreshes a pushed episode's metadata file and, with ScanMovieID,
// turns movie-id files into movie artwork. Entries are visited by name without regard to
// case; dot-named folders and symbolic links are skipped. Runs after the caller set
// SyncLogging, SyncBeginTime and SyncErrHeaderDue and CheckMMAPIConnection succeeded.
void ScanForWatchedFlags(TLogWindow& Memo, const QString& Folder, int Index, int Depth, const tWatchedScanOptions& Options = {});
