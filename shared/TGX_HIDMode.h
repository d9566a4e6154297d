#pragma once
// The HID mode of the MCE infrared receiver: four DWORD values CodeSetNum0..3 under the
// receiver's key of the machine hive. The mode reads as on when all four exist with the small
// numbers the toggle writes (their sum below 20; a missing value or one of another type
// reads as 512). On Linux only the stored values change (no driver reads them).
#include <QString>
#include <QStringList>

inline const QString kHIDReceiverKey =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\HidIr\\Remotes\\745a17a0-74d3-11d0-b6fe-00a0c90f57da");

bool CheckHIDStatus();
// The privileged verbs of tgx-admin: "hid-on" deletes the four values, "hid-off" writes 1,
// 2, 3, 4 (the command run while the mode is on, and the one run while it is off). Lines for
// the verb's output go to Report; false when the hive cannot be changed.
bool DeleteHIDModeValues(QStringList& Report);
bool WriteHIDModeValues(QStringList& Report);
