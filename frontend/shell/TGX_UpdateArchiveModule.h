#pragma once
// What the update-archive module (TGX_UpdateArchive.so, built from frontend/shell/archive/)
// offers the program: the extraction of ExtractUpdateArchive (TGX_UpgradeInstall.h). libzip
// and the libraries it needs are linked by the module only, so they are mapped when an
// update is installed. Change kUpdateArchiveModuleVersion with any change of this interface:
// a module of another version is refused.
#include <QString>
#include <QStringList>

using tExtractUpdateArchive = bool (*)(const QString& Zip, const QString& Dir, const QStringList& Names, QString& Error);

inline constexpr int kUpdateArchiveModuleVersion = 1;
inline constexpr char kUpdateArchiveModuleFile[] = "TGX_UpdateArchive.so";
inline constexpr char kUpdateArchiveModuleEntry[] = "TGX_UpdateArchiveModule";
// The entry: the extraction, or nullptr when Version is not the module's.
using tUpdateArchiveModuleEntry = tExtractUpdateArchive (*)(int Version);
