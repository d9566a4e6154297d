#pragma once
// The MCE remote's receiver mapping as text: the table of remote buttons, the table of key
// usages (with the Linux key of each), the modifier texts, and the record codec.
//
// The receiver's mapping value is a plain sequence of 7-byte records, handled as text: two
// upper-case hex digits per byte, 14 digits a record (button code in byte 0, bytes 1 to 3
// the rest of the button code, report type in byte 4, modifier or usage low byte in byte 5,
// key or usage high byte in byte 6). A trailing piece shorter than 14 digits is ignored.
#include <QList>
#include <QString>
#include <span>

// One remote button: its code (two hex digits), its name and a note for readers.
struct tRemoteButtonRow
{
    const char* Code;
    const char* Name;
    const char* Note;
};
// One key usage: its name, its code as it stands in a record (two digits for keyboard keys,
// four for system and consumer controls; empty for the first row and the separators) and the
// key the kernel's input layer gives that usage on Linux (empty where there is none).
struct tHIDTranslationRow
{
    const char* Key;
    const char* Code;
    const char* LinuxKey;
};

// The 71 buttons, in code order.
std::span<const tRemoteButtonRow> RemoteButtonTable();
// The 158 usage rows, in table order.
std::span<const tHIDTranslationRow> HIDTranslationTable();

// The lookups compare texts exactly (letter case matters) with every row; when several rows
// match, the last one holds. "Unknown" when no row matches.
QString GetButtonFromRemoteButtonTable(const QString& ButtonID);
QString GetButtonIDFromRemoteButtonTable(const QString& Button);
QString GetKeyFromHidTranslationTable(const QString& Code);
// The Linux key of the usage row that GetKeyFromHidTranslationTable finds; empty when none.
QString GetLinuxKeyFromHidTranslationTable(const QString& Code);
// The modifier text of a modifier byte's text, chosen by its last hex digit (upper case):
// "" for 0, "[Ctrl]+" for 1, ..., "[Ctrl]+[Shift]+[Alt]+[Win]+" for F; the bits 0x10 to
// 0x80 are not looked at. Anything else gives an empty text.
QString PopulateModifierKeys(const QString& KeyModifier);

// One parsed record; every field is text.
struct tMCECodeRecord
{
    QString MCECode;     // the record's 14 hex digits
    QString ButtonID;    // digits 1-2
    QString KeyType;     // digits 9-10: "01", "03" or "04"
    QString KeyModifier; // digits 11-12
    QString KeyHIDVal;   // digits 13-14
    QString ButtonType;  // "Multimedia Key", "Raw Input", "Keyboard Stroke" or empty
    QString Key;         // key name (GetKeyFromHidTranslationTable)
    QString Button;      // button name (GetButtonFromRemoteButtonTable)
    QString KeyStroke;   // the modifier text and the key name (keyboard), else the key name
    bool operator==(const tMCECodeRecord&) const = default;
};

// Fills every field but MCECode from ButtonID, KeyType, KeyModifier and KeyHIDVal.
void DescribeMCECodeRecord(tMCECodeRecord& Record);
// One record of 14 hex digits.
tMCECodeRecord ParseMCECodeRecord(const QString& Code);
// The records of a mapping value: length div 14 of them; a shorter tail is dropped.
QList<tMCECodeRecord> ParseMCECodes(const QString& Value);
// The mapping value of the records: their MCECode texts in order.
QString JoinMCECodes(const QList<tMCECodeRecord>& Records);
// The line of a record in the debug logs: "  [01] (<code>) - <type>:  <button> = <stroke>";
// Number counts from 1 and has at least two digits.
QString MCECodeRecordLine(int Number, const tMCECodeRecord& Record);

// The stock mapping that the restore writes: 41 records, 574 hex digits.
QString MCEStockMapping();
