#pragma once
// The MCE remote's receiver mapping in the machine hive: the check of the four chosen buttons
// against it, the update (backup, rewrite, launcher shortcuts, Linux keymap), and the stock
// mapping that the restore writes.
//
// The four roles and what their button is mapped to:
//   launch  ButtonLaunch  keyboard Ctrl+Alt+8 (04 05 25)  shortcut "TGX.desktop"
//   close   ButtonClose   keyboard Alt+F4     (04 04 3D)  no shortcut
//   music   ButtonMusic   keyboard Ctrl+Alt+9 (04 05 26)  shortcut "TGX Music.desktop" (-Music)
//   movie   ButtonMovie   keyboard Ctrl+Alt+7 (04 05 24)  shortcut "TGX Movie.desktop" (-Movie)
#include <QString>
#include <QStringList>

// The state of the mapping after the last check or update.
struct tMCERegRecord
{
    bool IsAdmin = false;       // the machine hive can be written
    bool ChangedLaunch = false; // the role's button is not mapped to its chord yet
    bool ChangedMovie = false;
    bool ChangedMusic = false;
    bool ChangedClose = false;
    bool RegBackedUp = false; // the front end's backup value exists
    bool operator==(const tMCERegRecord&) const = default;
};

// The receiver's key below HKEY_LOCAL_MACHINE and its values.
inline const QString MCERemoteKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\HidIr\\Remotes\\745a17a0-74d3-11d0-b6fe-00a0c90f57da");
inline const QString MCEMappingValue = QStringLiteral("ReportMappingTable");
inline const QString MCEBackupValue = QStringLiteral("ReportMappingTable.ZKQ_Backup");  // ours: written once, kept
inline const QString MCEOtherBackupValue = QStringLiteral("ReportMappingTable.Backup"); // another tool's: only read

// What a run reads besides the registry.
struct tMCERemoteSettings
{
    QString ButtonLaunch, ButtonMovie, ButtonMusic, ButtonClose; // button names; empty or "None": no button
    bool Debug = false;                                          // write the debug log
    QString ProgramFolder;                                       // the front end's folder (trailing '/'): the shortcuts' program, and Logs/
    QString Version;                                             // the front end's version, named in the log
};

// Reads the mapping and its backups and checks the four roles (launch, close, music, movie, a
// later role winning a shared button). With Update and administrator rights it also makes the
// backup when there is none, rewrites the mapping from the backup's records with the roles'
// records, writes the Linux keymap beside the machine hive, and writes the three shortcuts;
// results are shown through the prompt service. With Debug, "Logs/DebugLog_MCERegCheck.txt"
// (or "..._MCERegUpdate.txt") in ProgramFolder is rewritten after each step.
tMCERegRecord ConfigureMCERemote(bool Update, const tMCERemoteSettings& Settings);

// Asks the privileged command program to write the stock mapping ("restore-mce-defaults",
// elevated through pkexec) and waits for it with the UI kept alive. When it cannot start or
// the elevation is refused, the failure text is shown.
void RestoreMCEDefaults();

// The verb "restore-mce-defaults" of the privileged command program: writes the stock mapping
// into the receiver's key (created when missing) and the matching keymap. Report receives one
// line per result. False when a write failed.
bool WriteMCEStockMapping(QStringList& Report);
