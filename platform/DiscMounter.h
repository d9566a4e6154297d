#pragma once
// The virtual drive: a disc image set up read-only on a loop device and mounted, asked which
// image is in it and where, tested for a readable file system, and let go again; and the discs
// put into the optical drives (device node, mount point, size).
//
// The Linux form drives udisks2 through its command-line program with argument lists. It only
// ever unmounts and detaches loop devices it set up itself.
#include "platform/CommandRunner.h"

#include <QString>
#include <QStringList>
#include <memory>

// A disc in an optical drive.
struct tInsertedDisc
{
    QString Device;     // "/dev/sr0"
    QString MountPoint; // where its file system is mounted; empty when it is not
    qint64 Size = -1;   // bytes of the medium; -1 when unreadable
};

class IDiscMounter
{
public:
    virtual ~IDiscMounter() = default;
    // The image in the virtual drive (the backing file of our loop device); empty when none.
    virtual QString MountedImage() = 0;
    // Where that image's file system is mounted; empty when it is not.
    virtual QString MountPoint() = 0;
    // Sets up a read-only loop device for the local file Image and mounts it. False, with
    // Error telling why, when either step fails (a loop device set up is then detached).
    virtual bool Mount(const QString& Image, QString& Error) = 0;
    // Unmounts and detaches our loop devices. False, with Error, when one stays.
    virtual bool Unmount(QString& Error) = 0;
    // The total size of the mounted file system in bytes; -1 when nothing readable is there.
    virtual qint64 TestDrive() = 0;
    // The disc in an optical drive with media (our own loop devices never count); false when
    // Device is no such drive.
    virtual bool InsertedDisc(const QString& Device, tInsertedDisc& Disc) = 0;
    // Whether the disc tool that writes "disc.inf" into a disc's root is installed.
    virtual bool DiscToolPresent() = 0;
};

// The mounter in force: the installed one, else the Linux one (created at the first call).
IDiscMounter& DiscMounter();
// Installs a mounter the caller keeps alive; nullptr restores the Linux one. Returns the one
// installed before.
IDiscMounter* SetDiscMounter(IDiscMounter* mounter);

// The Linux form: udisksctl found on the search path (absent: every call fails).
std::unique_ptr<IDiscMounter> CreateLinuxDiscMounter();
// udisks2 through Program (udisksctl), run by Run.
std::unique_ptr<IDiscMounter> CreateUDisksDiscMounter(tCommandRunner Run, QString Program);

// "Mapped file /a/b.iso as /dev/loop0." -> "/dev/loop0"; empty when the text says no such thing.
QString ParseLoopSetupOutput(const QString& Text);
// "Mounted /dev/loop0 at /media/u/DISC" (a trailing full stop allowed when the path without it
// is the one that exists) or the error "... already mounted at `/media/u/DISC'." -> the mount
// point; empty otherwise.
QString ParseMountOutput(const QString& Text, const std::function<bool(const QString&)>& Exists);

// What "udisksctl info" prints of one object.
struct tUDisksInfo
{
    QStringList Interfaces; // "Block", "Filesystem", "Loop", "Drive", ...
    QString Device;         // Block: the device node
    QString Drive;          // Block: the drive's object name ("" for none)
    qint64 Size = -1;       // Block: the size in bytes
    QStringList MountPoints;
    QString BackingFile;                          // Loop
    bool Optical = false, MediaAvailable = false; // Drive
};
tUDisksInfo ParseUDisksInfo(const QString& Text);
