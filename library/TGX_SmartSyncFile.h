#pragma once
// The smart-sync snapshot TGX_SmartSync.bin: the merged folder scan of the last sync as a
// record stream of tDirectories, version 1. The new snapshot is written beside the old
// one as TGX_SmartSync.bin.tmp and replaces it only once the sync has finished and the
// library it goes with is saved.
#include "shared/TGX_Types_Shared.h"

#include <QByteArray>
#include <QString>

inline constexpr quint16 cSmartSyncVersion = 1;

QByteArray EncodeSmartSync(const tDirectories& dirs);
// Decodes a whole snapshot. False (dirs emptied) for a stream of another version; a
// damaged stream raises (dirs emptied).
bool DecodeSmartSync(const QByteArray& bytes, tDirectories& dirs);
// Reads FileName whole; false (dirs emptied) when it does not exist or holds another
// version. Raises for a damaged file.
bool LoadSmartSyncFile(const QString& FileName, tDirectories& dirs);
// Writes FileName completely (temporary file + rename); raises on failure.
void SaveSmartSyncFile(const QString& FileName, const tDirectories& dirs);
// Replaces FileName by FileName + ".tmp" when that file exists. Otherwise, or when the
// rename fails, FileName stays as it was; false then.
bool CommitSmartSyncFile(const QString& FileName);
