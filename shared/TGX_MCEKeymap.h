#pragma once
// The MCE remote's mapping as a keymap of the kernel's infrared receiver: an ir-keytable
// TOML file (protocol rc6, variant rc6_mce) that gives each button the Linux key of its
// record. The scancode of a button is 0x800F0400 plus its button code, as in the kernel's own
// rc6_mce keymap. The program writes the file; the privileged command program loads it into
// the kernel's receivers ("ir-keytable -s rcN -c -w <file>") when the user agrees.
#include "shared/TGX_MCERemoteTables.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr quint32 kMCEScancodeBase = 0x800F0400u;

// "rc_keymaps/TGX_MCE.toml" beside the machine hive.
QString MCEKeymapFile();

// The Linux key of a record: keyboard records without modifiers take the key of their usage,
// the chords the front end maps take KEY_PROG1 (Ctrl+Alt+8), KEY_PROG2 (Ctrl+Alt+7), KEY_PROG3
// (Ctrl+Alt+9) and KEY_CLOSE (Alt+F4), the star and hash chords (Shift+8, Shift+3) the
// numeric star and pound keys; consumer and system records take the key of their usage.
// Empty when the record has none.
QString MCERecordLinuxKey(const tMCECodeRecord& Record);
// The scancode of a record's button; false when its button code is not one hex byte followed
// by three zero bytes.
bool MCERecordScancode(const tMCECodeRecord& Record, quint32& Scancode);

struct tMCEKeymap
{
    QByteArray Toml;     // the file's bytes
    int Keys = 0;        // scancodes written
    QStringList LeftOut; // one line per record left out, saying why
};
// The keymap of the records, in record order; the first record of a button holds.
tMCEKeymap BuildMCEKeymap(const QList<tMCECodeRecord>& Records);
// Writes the keymap file (its folder created when missing) through a temporary file renamed
// over it; false with *Error set on failure.
bool WriteMCEKeymap(const QByteArray& Toml, QString* Error = nullptr);

// The kernel's infrared receivers ("rc0", ...) under SysClassRc; empty when there is none.
QStringList MCEReceivers(const QString& SysClassRc = QStringLiteral("/sys/class/rc"));
// Loads the keymap file into every receiver with ir-keytable (clearing its old keys first);
// the lines of the run go to Report. False when there is no receiver, no ir-keytable, no
// keymap file, or a load failed.
bool LoadMCEKeymap(QStringList& Report);
