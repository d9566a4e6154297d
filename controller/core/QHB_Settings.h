#pragma once
// The controller's settings store: 23 named values under the key
// HKEY_CURRENT_USER\Software\TanagerWorks\Tanager Hubkeeper\Settings of the registry store
// (Booleans and integers as DWORDs, texts as strings), read once at start-up (LoadConfig)
// and written by the settings dialog's Save (the rules below, as a function of the dialog's
// texts). The values live in memory in TGXME (what the export engine reads), QHB (what only
// the controller uses) and the shared switch DebugLogging.
//
// The artwork share's password is stored scrambled (ScrambleText): this hides it from a
// glance at the file and protects nothing; the file itself is kept owner-only.
#include "platform/RegistryStore.h"
#include "platform/StrToInt.h"

#include <QList>
#include <QString>
#include <QVariant>

// The controller's product key below HKEY_CURRENT_USER, and its settings key.
inline const QString cQHBBaseRegPath = QStringLiteral("Software\\TanagerWorks\\Tanager Hubkeeper");
inline const QString cSettingsSubKey = QStringLiteral("\\Settings");

// ---- Scrambling of the share password
// Start key, multiplier and addend of the controller's scramble (16-bit, fixed).
inline constexpr quint16 cShareScrambleKey = 0x5C3A;
inline constexpr quint16 cScrambleMultiplier = 0x6F1D;
inline constexpr quint16 cScrambleAddend = 0x2B47;

// The UTF-8 bytes of Text, each XORed with the high byte of a key that then moves on
// (key := ((key + scrambled byte) * multiplier + addend) mod 65536), as two upper-case
// hexadecimal digits per byte.
QString ScrambleText(const QString& Text, quint16 StartKey);
// The reverse: digits in any letter case, a single digit left over at the end is ignored,
// any pair that is not two hexadecimal digits makes the whole result empty.
QString UnscrambleText(const QString& Scrambled, quint16 StartKey);

// ---- Reading
// The name the share user name defaults to: the login name of this program's user.
QString DefaultShareUsername();

// Reads every setting from the registry into memory (the "Key missing" values when the
// Settings key does not exist, each value's default when only the value is missing, and
// also when a value is stored under another type than its own, which the debug log notes),
// sets the fixed export-engine settings, and writes the debug line "Config Loaded".
void LoadConfig();

// ---- Writing (the settings dialog's Save)
// What the settings dialog holds when Save is pressed: check boxes, the edits' texts and the
// texts of the drop-down lists' selected items (empty when nothing is selected).
struct tSettingsDialogTexts
{
    bool OverrideUsername = false;
    QString ShareUsername; // the edit's text, used only with OverrideUsername
    QString SharePassword;
    bool StartMinimized = false;
    bool AutoStart = false;
    bool DebugLogging = false;
    bool ShowSysTrayBalloonHint = false;
    QString PCNameIP;
    QString APIKey;
    QString UserName;
    QString Password;
    QString APIConnTimeout; // edit texts
    QString APIReadTimeout;
    bool ShowMMAPICalls = false;
    bool ExportMoviePosters = false;
    bool SuppressOfflineEpisodeErrors = false;
    QString ChangesSince;
    QString ExportInterval; // edit text
    QString FullRefreshFreq;
    QString FullRefreshDay;
    QString FullRefreshTime;
};

// One setting as Save keeps it in memory and writes it.
struct tSettingWrite
{
    QString Name;    // registry value name
    QVariant Value;  // in memory (bool, qint32 or QString; the password in plain text)
    RegValue Stored; // as written (the password scrambled)
};

struct tSettingsSave
{
    tSettingsDialogTexts Dialog; // the dialog's texts after Save (a time-out below its floor raised)
    QList<tSettingWrite> Writes; // the 21 values in the order they are written
};

// The dialog's save rules. LoginName stands for the user name of the moment of saving.
tSettingsSave SettingsFromDialog(const tSettingsDialogTexts& Dialog, const QString& LoginName);
// Puts the saved values into memory (TGXME, QHB, DebugLogging).
void KeepSettingsInMemory(const QList<tSettingWrite>& Writes);
// Opens the Settings key, creating it when missing, and writes the values in order. When the
// key can neither be opened nor created (or a write fails) the message
// "[ERROR] Could not save Settings to Registry" is shown and the result is false.
bool WriteSettingsToRegistry(const QList<tSettingWrite>& Writes);

// The dialog reads its number edits with StrToIntDef (platform/StrToInt.h).
