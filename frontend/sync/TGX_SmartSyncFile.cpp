/*
 * Turns the list of folder records into bytes and back, and keeps those bytes in a file that is
 * replaced in two steps. The sync first saves to the name with ".tmp" added, and commits that file
 * once the library itself is saved, so the snapshot does not run ahead of the library. Encoding
 * and decoding share the record layouts and the version number, so both must change together.
 */
#include "TGX_SmartSyncFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QFile>
#include <cstdio>

#ifndef TGX_HAVE_SCAN_RECORDS
// Stored layouts of the scan records (until the shared descriptors hold them).
template <>
struct TQDType<tDirDiscInfo>
{
    static const TTypeInfo* Get()
    {
        static const TTypeInfo* info = TRecordInfoBuilder<tDirDiscInfo>("tDirDiscInfo", 56)
                                           .Field(&tDirDiscInfo::XML, 0)
                                           .Field(&tDirDiscInfo::FileDate, 8)
                                           .Field(&tDirDiscInfo::Loc, 16)
                                           .Field(&tDirDiscInfo::Container, 20)
                                           .Field(&tDirDiscInfo::EpiContainer, 21)
                                           .Field(&tDirDiscInfo::TVSeries, 22)
                                           .Field(&tDirDiscInfo::EpWatched, 23)
                                           .Field(&tDirDiscInfo::EpWatchedFileDate, 24)
                                           .Field(&tDirDiscInfo::EpNotWatched, 32)
                                           .Field(&tDirDiscInfo::EpNotWatchedFileDate, 40)
                                           .Field(&tDirDiscInfo::Found, 48)
                                           .Build();
        return info;
    }
};
template <>
struct TQDType<tDirectoryRec>
{
    static const TTypeInfo* Get()
    {
        // Built on the first call and shared afterwards. The language makes this initialization
        // thread-safe, which matters because the sync can read the old snapshot and write the new
        // one on two threads at once. The offsets leave gaps: Imported at 16 is followed by ID at
        // 20, and the file dates sit at multiples of 8 (8, 32, 48, 64).
        static const TTypeInfo* info = TRecordInfoBuilder<tDirectoryRec>("tDirectoryRec", 88)
                                           .Field(&tDirectoryRec::Directory, 0)
                                           .Field(&tDirectoryRec::mmXMLFile, 4)
                                           .Field(&tDirectoryRec::FileDate, 8)
                                           .Field(&tDirectoryRec::Imported, 16)
                                           .Field(&tDirectoryRec::ID, 20)
                                           .Field(&tDirectoryRec::TGXWatched, 24)
                                           .Field(&tDirectoryRec::TGXWatchedFileDate, 32)
                                           .Field(&tDirectoryRec::TGXNotWatched, 40)
                                           .Field(&tDirectoryRec::TGXNotWatchedFileDate, 48)
                                           .Field(&tDirectoryRec::TGXWatchList, 56)
                                           .Field(&tDirectoryRec::TGXWatchListFileDate, 64)
                                           .Field(&tDirectoryRec::DiscInfo, 72)
                                           .Field(&tDirectoryRec::Artwork, 76)
                                           .Field(&tDirectoryRec::GroupDir, 80)
                                           .Build();
        return info;
    }
};
#endif

QByteArray EncodeSmartSync(const tDirectories& dirs)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(buf, dirs, TypeInfo<tDirectories>(), cSmartSyncVersion, {}, true);
    return buf.data();
}

bool DecodeSmartSync(const QByteArray& bytes, tDirectories& dirs)
{
    // Decoding goes into a list of its own, so a read that fails halfway leaves dirs empty instead
    // of partly filled.
    tDirectories decoded;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    dirs.clear();
    if (!TQueltDynamic::ReadFrom(buf, decoded, TypeInfo<tDirectories>(), cSmartSyncVersion)) return false;
    dirs = std::move(decoded);
    return true;
}

// Returns false for a missing file or one that does not decode, and raises only when an existing
// file cannot be opened. In each case dirs ends up empty, which is what the sync tests, as it
// ignores the result.
bool LoadSmartSyncFile(const QString& FileName, tDirectories& dirs)
{
    dirs.clear();
    QFile f(FileName);
    if (!f.exists()) return false;
    if (!f.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    return DecodeSmartSync(f.readAll(), dirs);
}

void SaveSmartSyncFile(const QString& FileName, const tDirectories& dirs)
{
    // The bytes are complete before the file is touched, so an encoding error leaves the file as
    // it was.
    AtomicWriteFileOrThrow(FileName, EncodeSmartSync(dirs));
}

void CommitSmartSyncFile(const QString& FileName)
{
    // The suffix must match the one SyncMovies adds when it saves.
    const QString tmp = FileName + QStringLiteral(".tmp");
    if (QFile::exists(tmp)) {
        // rename() replaces the old snapshot in one step.
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(FileName).constData()) == 0) return;
    }
    // Reached when there is no ".tmp" file or the rename failed. With the old snapshot gone, the
    // next sync has no earlier records to compare with and imports every folder.
    QFile::remove(FileName);
}
