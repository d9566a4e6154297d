#pragma once
// The metadata cleaner's walk, without a window: the folders chosen on the settings dialog's
// cleanup tab are walked recursively and the metadata files of the chosen kinds are deleted
// (or, in test mode, only listed). Every line goes to a line sink (the cleaner dialog writes
// it to its log file and its memo).
#include <QString>
#include <QStringList>
#include <functional>

struct tCleanerOptions
{
    bool TitleFiles = false;    // names containing "mmtitle.xml", "mmseries.xml" or "mmepisode.xml"
    bool MovieFiles = false;    // names containing "mmmovie.xml"
    bool EnnFiles = false;      // names containing a match of "e\d\d\.txt"
    bool MyMoviesFiles = false; // names containing "mymovies.xml"
    bool TestOnly = true;       // list, delete nothing
    bool Verbose = false;       // log every directory, indented line forms
    QStringList Folders;        // top folders, each ending in "/"
};

// The options the settings dialog holds now (TGXE).
tCleanerOptions CurrentCleanerOptions();

// Whether a file name (without its folder) is one the chosen kinds delete: substring tests on
// the lower-cased name, in the order title, movie, E##, mymovies.
bool CleanerNameMatches(const tCleanerOptions& Options, const QString& FileName);

// "Deleting all " and the chosen kinds' patterns, the final ", " dropped.
QString CleanerSummary(const tCleanerOptions& Options);

// The line of 89 asterisks that frames the cleaner's log.
QString CleanerStarLine();

class TMetadataCleaner
{
public:
    using tLineSink = std::function<void(const QString& Line)>;
    using tRemoveFile = std::function<bool(const QString& Path)>;

    TMetadataCleaner(const tCleanerOptions& Options, tLineSink Log);

    // The whole run: the heading with Version, every top folder unless aborted, the closing
    // "CLEANER FINISHED" or "CLEANER ABORTED".
    void Run(const QString& Version);

    // One folder (a path ending in "/"), Depth 0 for a top folder. Entries are visited in
    // name order without regard to case; directories whose name begins with "." and
    // symbolic links to directories are not entered. A deletion that fails is logged as an
    // error line.
    void CleanDirectory(const QString& DriveUnit, int Folder, int Depth);

    // Set (from the dialog's ABORT button) to stop at the next directory entry.
    bool CleanAbort = false;
    // The file removal (a test makes it fail).
    tRemoveFile RemoveFile;

private:
    tCleanerOptions options_;
    tLineSink log_;
};
