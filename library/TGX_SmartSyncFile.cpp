/*
 * Turns the folder list of a sync into a record stream and back in memory, with file access around
 * that. Loading reads the whole file before decoding it, and saving encodes everything before the
 * file is replaced. Both directions use cSmartSyncVersion, so raising it makes older snapshots
 * load as if there were none.
 */
#include "library/TGX_SmartSyncFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

QByteArray EncodeSmartSync(const tDirectories& dirs)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(buf, dirs, TypeInfo<tDirectories>(), cSmartSyncVersion, {}, true);
    return buf.data();
}

bool DecodeSmartSync(const QByteArray& bytes, tDirectories& dirs)
{
    tDirectories decoded;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // Emptied before the read, while the records go to a local list, so neither a false answer nor
    // a throw leaves half a snapshot in dirs.
    dirs.clear();
    if (!TQueltDynamic::ReadFrom(buf, decoded, TypeInfo<tDirectories>(), cSmartSyncVersion)) return false;
    dirs = std::move(decoded);
    return true;
}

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
    AtomicWriteFileOrThrow(FileName, EncodeSmartSync(dirs));
}

bool CommitSmartSyncFile(const QString& FileName)
{
    // Without a complete new snapshot the old one stays: losing it would turn the next
    // sync into a full rebuild.
    const QString tmp = FileName + QStringLiteral(".tmp");
    if (!QFileInfo(tmp).isFile()) return false;
    // rename() replaces the old snapshot in one step.
    return std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(FileName).constData()) == 0;
}
