#pragma once
// Finding fixed file and folder names (mymovies.xml, VIDEO_TS, BDMV, folder.jpg) the way
// Windows does: without regard to case.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The entry of `dir` whose name equals `name` without regard to case: its full path,
// the exact-case match preferred; empty when none.
QString FindCaseInsensitive(const QString& dir, const QString& name);
// The entry `name` of `dir` as FindCaseInsensitive finds it, or dir/name when there is none.
QString CaseInsensitiveChild(const QString& dir, const QString& name);
// Resolves every component of `path` below an existing prefix without regard to case;
// returns the existing path, or `path` unchanged when some component cannot be found.
QString ResolveCaseInsensitive(const QString& path);
// FileExists / DirectoryExists that ignore case in every component.
bool FileExistsCI(const QString& path);
bool DirectoryExistsCI(const QString& path);

// While one lives, FindCaseInsensitive on its thread (and the look-ups built on it above)
// lists a folder at most once: a name that is not there as spelled is looked up in the
// listing taken the first time, with the same answer a new listing gives (the exact spelling
// still preferred, then the first match in the listing's order). For a batch of look-ups
// that may ask a large folder for many names (the covers of a screen, whose cached pictures
// share one folder). Files added to a listed folder during the batch are found under their
// own name only.
class ScopedFolderListings
{
public:
    ScopedFolderListings();
    ~ScopedFolderListings();
    ScopedFolderListings(const ScopedFolderListings&) = delete;
    ScopedFolderListings& operator=(const ScopedFolderListings&) = delete;
    // The entry of folder (with its trailing "/") named name without regard to case, as the
    // folder's listing has it; empty when none.
    QString Find(const QString& folder, const QString& name);

private:
    struct tListing
    {
        // From the folder's listing in the system's order: plain-ASCII names folded to lower
        // case, each to its entry, and the folded names that several entries share. They
        // answer alone when every entry is plain ASCII (no other letter folds onto an ASCII
        // one then) and the name is not shared.
        QHash<QString, QString> Lower;
        QSet<QString> Shared;
        bool AllAscii = true;
        // The sorted listing the look-up takes otherwise, listed when first needed.
        QStringList Sorted;
        bool SortedListed = false;
    };
    tListing& listing(const QString& folder);

    ScopedFolderListings* outer_;
    QHash<QString, tListing> listings_;
};
