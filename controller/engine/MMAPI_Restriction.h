#pragma once
// The export restriction of the exporter (RestrictExport): only locations inside one of the
// watched sync folders (TGXME.SyncFolders) are exported.
#include <QString>

// True when the lower-cased location, in its Windows form or mapped to its local form (the
// sync folders are local folders on Linux), contains one of the lower-cased sync folders.
bool InSyncFolders(const QString& WindowsPath);
