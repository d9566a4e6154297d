/*
 * Matches a location against the sync folders purely as lower-cased text.
 */
#include "controller/engine/MMAPI_Restriction.h"

#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/PathMap.h"

bool InSyncFolders(const QString& WindowsPath)
{
    const QString windows = WindowsPath.toLower();
    const QString local = MapPath(WindowsPath).toLower();
    for (const QString& f : TGXME.SyncFolders) {
        const QString folder = f.toLower();
        // An empty entry is passed over, because every text contains the empty one.
        if (!folder.isEmpty() && (windows.contains(folder) || local.contains(folder))) return true;
    }
    return false;
}
