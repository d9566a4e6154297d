#pragma once
// The virtual drives offered for disc images and the menu that lists them.
#include <QChar>
#include <QList>
#include <QString>

class QAction;
class QMenu;

struct tOpticalDrive
{
    QChar DriveLetter;
    QString Name;                // the letter + ":\"
    QAction* MenuItem = nullptr; // its entry in Settings_PopupMenu_Drive (owned by the menu)
};
inline QList<tOpticalDrive> OpticalDrives;

// The drive-letter menu of the settings page (created at the first call).
QMenu* Settings_PopupMenu_Drive();

#include "platform/GlobalsReset.h"
inline void ResetDiscDriveGlobals()
{
    OpticalDrives = decltype(OpticalDrives){};
}
inline const tGlobalsResetRegistrar DiscDriveGlobalsRegistrar{ResetDiscDriveGlobals};
