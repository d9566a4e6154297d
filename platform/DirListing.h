#pragma once
// Reading a folder with few system calls: the folder is opened once, its entries are read in
// one pass with the kinds the file system reports, and a name's size and modification time are
// taken relative to the open folder (no path is looked up again from the root, no file is
// opened). Used where thousands of folders are compared (the artwork cache).
#include <QList>
#include <QString>
#include <ctime>
#include <optional>

struct tDirEntry
{
    enum tKind {
        File,  // a regular file
        Dir,   // a folder
        Link,  // a symbolic link (not followed)
        Other, // a FIFO, socket or device
    };
    QString Name;
    tKind Kind = File;
};

struct tFileStatus
{
    tDirEntry::tKind Kind = tDirEntry::File;
    qint64 Size = 0;
    timespec Modified{};   // the exact modification time
    qint64 ModifiedMs = 0; // the same, in milliseconds since 1970 UTC (as QFileInfo gives it)
};

class tOpenDir
{
public:
    // Opens Path (a link to a folder is followed, as QFileInfo::isDir does).
    explicit tOpenDir(const QString& Path);
    // Opens the folder Name of Parent; a link in its place is not followed (the folder is then
    // not open).
    tOpenDir(const tOpenDir& Parent, const QString& Name);
    ~tOpenDir();
    tOpenDir(const tOpenDir&) = delete;
    tOpenDir& operator=(const tOpenDir&) = delete;

    // Whether the path named a readable folder.
    bool isOpen() const { return fd_ >= 0; }
    // The entries without "." and "..", in the file system's order; a kind the file system does
    // not report is looked up (without following links). Empty when the folder is not open.
    QList<tDirEntry> entries() const;
    // The status of Relative (a name, or a relative path below the folder): FollowLinks gives
    // what QFileInfo sees (the target of a link), else the link itself. Empty when it does not
    // exist or cannot be read.
    std::optional<tFileStatus> status(const QString& Relative, bool FollowLinks) const;

private:
    int fd_ = -1;
    mutable bool read_ = false; // entries() has moved the read position
};
