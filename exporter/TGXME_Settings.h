#pragma once
// The exporter's settings store: 29 named values under
// HKEY_CURRENT_USER\Software\TanagerWorks\Tanager Metadata Exporter\Settings of the registry
// store (Booleans and integers as DWORDs, texts as strings), read once at start-up
// (LoadConfig) and written by the settings dialog's Save. The values live in memory in TGXME
// (what the export engine reads), TGXE (what only the exporter uses) and the shared switch
// DebugLogging. The user hive is kept owner-only (0600): it holds the API password in clear.
#include "platform/RegistryStore.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

inline const QString cTGXEBaseRegPath = QStringLiteral("Software\\TanagerWorks\\Tanager Metadata Exporter");
inline const QString cTGXESettingsSubKey = QStringLiteral("\\Settings");

// SyncFolders as stored: every folder followed by "|".
QString SyncFoldersText(const QStringList& Folders);
// The stored text split at every "|" with the last piece dropped ("a" gives no folder,
// "a||b|" gives "a", "" and "b").
QStringList SplitSyncFolders(const QString& Text);

// Reads every setting into memory: each value's default when it is missing from the Settings
// key (or stored under another type than its own), the "key missing" values when the key
// does not exist (the sync-folder list is then left as it is). Writes no debug line.
void LoadExporterSettings();

// What the settings dialog holds when Save is pressed.
struct tExporterDialogTexts
{
    bool StartMinimized = false;
    bool DebugLogging = false;
    bool AutoStart = false;
    bool ShowSysTrayBalloonHint = false;
    QString PCNameIP, APIKey, UserName, Password;
    QString APIConnTimeout, APIReadTimeout; // edit texts
    bool ShowMMAPICalls = false;
    bool RestrictExport = false;
    bool ExportArtwork = false;
    bool Overwrite = false;
    bool OverwriteFolderJpg = false;
    bool OverwriteTVSeriesArt = false;
    bool OverwriteArt = false;
    bool SuppressOfflineEpisodeErrors = false;
    QString TVOutputMode; // texts of the lists' selected items, empty when none
    bool ChangesOnly = false;
    QString ChangesSince;
    QString ExportInterval; // edit text
    QString WatchedSyncFreq, WatchedSyncDay, WatchedSyncTime;
    bool ScanMovieID = false;
    QStringList SyncFolders; // the dialog's working list
};

// The save rules: a connection time-out below 3 (10 when not a number) sets its edit to "3",
// a read time-out below 120 (180 when not a number) sets its edit to "120"; then every value
// goes into memory (not-a-number edits as 10, 180 and 5). Dialog's edits are updated.
void KeepExporterSettings(tExporterDialogTexts& Dialog);

// The 27 values the dialog writes, from memory, in the order they are written.
QList<QPair<QString, RegValue>> ExporterSettingsWrites();

// Opens the Settings key, creating it when missing, and writes ExporterSettingsWrites(). When
// the key can neither be opened nor created, or a write fails, the message
// "[ERROR] Could not save Settings to Registry" is shown and the result is false.
bool WriteExporterSettings();
