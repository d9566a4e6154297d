/*
 * Turns the receiver's mapping text into described records and back, and builds the stock mapping
 * from a compact table. ParseMCECodes cuts the value into pieces, ParseMCECodeRecord splits each
 * piece into fields, and DescribeMCECodeRecord names the button and the key through the lookup
 * functions. Those lookups go through three hash indexes, each built from a constant table on
 * first use and only read afterwards, so no set-up call is needed. JoinMCECodes goes the other way
 * and relies on the raw code text alone, not on the described fields.
 */
#include "shared/TGX_MCERemoteTables.h"

#include <QHash>
#include <array>

namespace {

// Codes, names and notes of the remote's buttons. The notes are for people reading the table.
const tRemoteButtonRow kRemoteButtonRows[] = {
    {"00", "0", ""},
    {"01", "1", ""},
    {"02", "2", ""},
    {"03", "3", ""},
    {"04", "4", ""},
    {"05", "5", ""},
    {"06", "6", ""},
    {"07", "7", ""},
    {"08", "8", ""},
    {"09", "9", ""},
    {"0A", "Clear", ""},
    {"0B", "Enter", ""},
    {"0C", "Power", ""},
    {"0D", "Windows", ""},
    {"0E", "Mute", ""},
    {"0F", "Info/More", ""},
    {"10", "Volume Up", ""},
    {"11", "Volume Down", ""},
    {"12", "Channel Up", ""},
    {"13", "Channel Down", ""},
    {"14", "Fast Forward", ""},
    {"15", "Rewind", ""},
    {"16", "Play", ""},
    {"17", "Record", ""},
    {"18", "Pause", ""},
    {"19", "Stop", ""},
    {"1A", "Next/Skip", ""},
    {"1B", "Previous/Replay", ""},
    {"1C", "Hash (#)", "Refresh on 360 Remote"},
    {"1D", "Star (*)", "360 universal remote"},
    {"1E", "Up", ""},
    {"1F", "Down", ""},
    {"20", "Left", ""},
    {"21", "Right", ""},
    {"22", "OK", ""},
    {"23", "Back", ""},
    {"24", "DVD Menu", ""},
    {"25", "Live TV, XBox Red (B)", ""},
    {"26", "TV Guide, XBox Yellow (Y)", ""},
    {"27", "Zoom/AR (Asrock, Mediagate)", ""},
    {"28", "XBox Open/Close", "360 universal remote"},
    {"29", "Power On (Harmony)", "Harmony universal remote"},
    {"2A", "Power Off (Harmony)", "Harmony universal remote"},
    {"32", "Visualisation (HP)", ""},
    {"33", "Slideshow (HP)", ""},
    {"34", "Eject (HP)", ""},
    {"3B", "Close App/Exit (HP)", ""},
    {"46", "My TV (Harmony)", "Harmony universal remote"},
    {"47", "Music", "My Music Library"},
    {"48", "Recorded TV", "Harmony universal remote"},
    {"49", "Picture Library (Asrock, Harmony)", "Asrock and Harmony universal remotes"},
    {"4A", "Videos", "Harmony universal remote"},
    {"4B", "DVD Angle (Mediagate MG-IR02BK)", "Present on the Mediagate MG-IR02BK remote"},
    {"4C", "DVD Audio (Mediagate MG-IR02BK)", "Present on the Mediagate MG-IR02BK remote"},
    {"4D", "Subtitles (Mediagate MG-IR02BK)", "Present on the Mediagate MG-IR02BK remote"},
    {"4E", "Print (HP)", "HP remote"},
    {"4F", "XBox Display", "360 universal remote"},
    {"50", "Radio (Asrock, Harmony)", "Asrock and Harmony universal remotes"},
    {"51", "XBox Title", "360 universal remote"},
    {"5A", "Teletext", ""},
    {"5B", "Red", ""},
    {"5C", "Green", ""},
    {"5D", "Yellow", ""},
    {"5E", "Blue", ""},
    {"64", "XBox 'X' Button", "Large 'X' button on the 360 universal remote"},
    {"65", "Power (Microsoft Remote 1039)", ""},
    {"66", "XBox Green (A)", "360 universal remote"},
    {"68", "XBox Blue (X)", "360 universal remote"},
    {"6C", "Xbox Channel Up", "360 universal remote"},
    {"6D", "XBox Channel Down", "360 universal remote"},
    {"6E", "Play/Pause (HP HDX)", ""},
};

// A divider is a full row of the table: it counts in the table's size and takes a position, so the
// positions stored in the index match the array with the dividers included. The macro is undefined
// again right after the table.
#define SEPARATOR                      \
    {                                  \
        "====================", "", "" \
    }

// Key usages. The Linux keys are those the kernel's HID input layer gives the same usages.
const tHIDTranslationRow kHIDTranslation[] = {
    {"(None)", "", ""},
    // digits
    {"0", "27", "KEY_0"},
    {"1", "1E", "KEY_1"},
    {"2", "1F", "KEY_2"},
    {"3", "20", "KEY_3"},
    {"4", "21", "KEY_4"},
    {"5", "22", "KEY_5"},
    {"6", "23", "KEY_6"},
    {"7", "24", "KEY_7"},
    {"8", "25", "KEY_8"},
    {"9", "26", "KEY_9"},
    SEPARATOR,
    // letters
    {"A", "04", "KEY_A"},
    {"B", "05", "KEY_B"},
    {"C", "06", "KEY_C"},
    {"D", "07", "KEY_D"},
    {"E", "08", "KEY_E"},
    {"F", "09", "KEY_F"},
    {"G", "0A", "KEY_G"},
    {"H", "0B", "KEY_H"},
    {"I", "0C", "KEY_I"},
    {"J", "0D", "KEY_J"},
    {"K", "0E", "KEY_K"},
    {"L", "0F", "KEY_L"},
    {"M", "10", "KEY_M"},
    {"N", "11", "KEY_N"},
    {"O", "12", "KEY_O"},
    {"P", "13", "KEY_P"},
    {"Q", "14", "KEY_Q"},
    {"R", "15", "KEY_R"},
    {"S", "16", "KEY_S"},
    {"T", "17", "KEY_T"},
    {"U", "18", "KEY_U"},
    {"V", "19", "KEY_V"},
    {"W", "1A", "KEY_W"},
    {"X", "1B", "KEY_X"},
    {"Y", "1C", "KEY_Y"},
    {"Z", "1D", "KEY_Z"},
    SEPARATOR,
    // editing
    {"Return", "28", "KEY_ENTER"},
    {"Escape", "29", "KEY_ESC"},
    {"Backspace", "2A", "KEY_BACKSPACE"},
    {"Tab", "2B", "KEY_TAB"},
    {"Space", "2C", "KEY_SPACE"},
    SEPARATOR,
    // punctuation
    {"OemMinus", "2D", "KEY_MINUS"},
    {"OemPlus", "2E", "KEY_EQUAL"},
    {"OemOpenBracket", "2F", "KEY_LEFTBRACE"},
    {"OemCloseBracket", "30", "KEY_RIGHTBRACE"},
    {"OemPipe", "31", "KEY_BACKSLASH"},
    {"OemSemiColon", "33", "KEY_SEMICOLON"},
    {"OemQuotes", "34", "KEY_APOSTROPHE"},
    {"OemTilde", "35", "KEY_GRAVE"},
    {"OemComma", "36", "KEY_COMMA"},
    {"OemPeriod", "37", "KEY_DOT"},
    {"OemQuestion", "38", "KEY_SLASH"},
    {"CapsLock", "39", "KEY_CAPSLOCK"},
    SEPARATOR,
    // function keys
    {"F1", "3A", "KEY_F1"},
    {"F2", "3B", "KEY_F2"},
    {"F3", "3C", "KEY_F3"},
    {"F4", "3D", "KEY_F4"},
    {"F5", "3E", "KEY_F5"},
    {"F6", "3F", "KEY_F6"},
    {"F7", "40", "KEY_F7"},
    {"F8", "41", "KEY_F8"},
    {"F9", "42", "KEY_F9"},
    {"F10", "43", "KEY_F10"},
    {"F11", "44", "KEY_F11"},
    {"F12", "45", "KEY_F12"},
    SEPARATOR,
    // navigation
    {"PrintScreen", "46", "KEY_SYSRQ"},
    {"ScrollLock", "47", "KEY_SCROLLLOCK"},
    {"Break", "48", "KEY_PAUSE"},
    {"Insert", "49", "KEY_INSERT"},
    {"Home", "4A", "KEY_HOME"},
    {"PageUp", "4B", "KEY_PAGEUP"},
    {"PageDown", "4E", "KEY_PAGEDOWN"},
    {"Delete", "4C", "KEY_DELETE"},
    {"End", "4D", "KEY_END"},
    SEPARATOR,
    // arrows
    {"Right", "4F", "KEY_RIGHT"},
    {"Left", "50", "KEY_LEFT"},
    {"Down", "51", "KEY_DOWN"},
    {"Up", "52", "KEY_UP"},
    SEPARATOR,
    // keypad
    {"NumLock", "53", "KEY_NUMLOCK"},
    {"NumPad /", "54", "KEY_KPSLASH"},
    {"NumPad *", "55", "KEY_KPASTERISK"},
    {"NumPad -", "56", "KEY_KPMINUS"},
    {"NumPad +", "57", "KEY_KPPLUS"},
    {"NumPad Enter", "58", "KEY_KPENTER"},
    {"NumPad 1", "59", "KEY_KP1"},
    {"NumPad 2", "5A", "KEY_KP2"},
    {"NumPad 3", "5B", "KEY_KP3"},
    {"NumPad 4", "5C", "KEY_KP4"},
    {"NumPad 5", "5D", "KEY_KP5"},
    {"NumPad 6", "5E", "KEY_KP6"},
    {"NumPad 7", "5F", "KEY_KP7"},
    {"NumPad 8", "60", "KEY_KP8"},
    {"NumPad 9", "61", "KEY_KP9"},
    {"NumPad 0", "62", "KEY_KP0"},
    {"NumPad Del", "63", "KEY_KPDOT"},
    SEPARATOR,
    // extra keys
    {"App", "65", "KEY_COMPOSE"},
    {"Keyboard Power", "66", "KEY_POWER"},
    {"Equals", "67", "KEY_KPEQUAL"},
    SEPARATOR,
    // more function keys
    {"F13", "68", "KEY_F13"},
    {"F14", "69", "KEY_F14"},
    {"F15", "6A", "KEY_F15"},
    {"F16", "6B", "KEY_F16"},
    {"F17", "6C", "KEY_F17"},
    {"F18", "6D", "KEY_F18"},
    {"F19", "6E", "KEY_F19"},
    {"F20", "6F", "KEY_F20"},
    {"F21", "70", "KEY_F21"},
    {"F22", "71", "KEY_F22"},
    {"F23", "72", "KEY_F23"},
    {"F24", "73", "KEY_F24"},
    SEPARATOR,
    // editing commands
    {"Execute", "74", "KEY_OPEN"},
    {"Help", "75", "KEY_HELP"},
    {"Menu", "76", "KEY_PROPS"},
    {"Select", "77", "KEY_FRONT"},
    {"Stop", "78", "KEY_STOP"},
    {"Again", "79", "KEY_AGAIN"},
    {"Undo", "7A", "KEY_UNDO"},
    {"Cut", "7B", "KEY_CUT"},
    {"Copy", "7C", "KEY_COPY"},
    {"Paste", "7D", "KEY_PASTE"},
    {"Find", "7E", "KEY_FIND"},
    SEPARATOR,
    // keyboard volume
    {"Keyboard Mute", "7F", "KEY_MUTE"},
    {"Keyboard VolumeUP", "80", "KEY_VOLUMEUP"},
    {"Keyboard VolumeDown", "81", "KEY_VOLUMEDOWN"},
    // system controls (usage low byte first)
    {"========== RAW INPUT MESSAGE", "", ""},
    {"Shutdown", "8100", "KEY_POWER"},
    {"Sleep", "8200", "KEY_SLEEP"},
    {"Wake", "8300", "KEY_WAKEUP"},
    // consumer controls (usage low byte first)
    {"========== WM_APPCOMMAND==", "", ""},
    {"Mute", "E200", "KEY_MUTE"},
    {"Info", "0902", "KEY_PROPS"},
    {"VolumeUp", "E900", "KEY_VOLUMEUP"},
    {"VolumeDown", "EA00", "KEY_VOLUMEDOWN"},
    {"ChannelUp", "9C00", "KEY_CHANNELUP"},
    {"ChannelDown", "9D00", "KEY_CHANNELDOWN"},
    {"FastForward", "B300", "KEY_FASTFORWARD"},
    {"Rewind", "B400", "KEY_REWIND"},
    {"Play", "B000", "KEY_PLAY"},
    {"Record", "B200", "KEY_RECORD"},
    {"Pause", "B100", "KEY_PAUSE"},
    {"Stop", "B700", "KEY_STOPCD"},
    {"Next/Skip", "B500", "KEY_NEXTSONG"},
    {"Previous/Replay", "B600", "KEY_PREVIOUSSONG"},
    {"Back", "2402", "KEY_BACK"},
    {"TV Guide", "8D00", "KEY_PROGRAM"},
    {"Play/Pause", "CD00", "KEY_PLAYPAUSE"},
};

#undef SEPARATOR

// The modifier texts by the last hex digit of the modifier byte.
const std::array<const char*, 16> kModifierTexts = {
    "",
    "[Ctrl]+",
    "[Shift]+",
    "[Ctrl]+[Shift]+",
    "[Alt]+",
    "[Ctrl]+[Alt]+",
    "[Shift]+[Alt]+",
    "[Ctrl]+[Shift]+[Alt]+",
    "[Win]+",
    "[Ctrl]+[Win]+",
    "[Shift]+[Win]+",
    "[Ctrl]+[Shift]+[Win]+",
    "[Alt]+[Win]+",
    "[Ctrl]+[Alt]+[Win]+",
    "[Shift]+[Alt]+[Win]+",
    "[Ctrl]+[Shift]+[Alt]+[Win]+",
};

// The stock mapping: button code, report type, byte 5, byte 6 of each record.
const char* const kStockRecords[][4] = {
    {"01", "04", "00", "1E"},
    {"02", "04", "00", "1F"},
    {"03", "04", "00", "20"},
    {"04", "04", "00", "21"},
    {"05", "04", "00", "22"},
    {"06", "04", "00", "23"},
    {"07", "04", "00", "24"},
    {"08", "04", "00", "25"},
    {"09", "04", "00", "26"},
    {"00", "04", "00", "27"},
    {"0B", "04", "00", "28"},
    {"0A", "04", "00", "29"},
    {"1D", "04", "02", "25"},
    {"1C", "04", "02", "20"},
    {"1F", "04", "00", "51"},
    {"1E", "04", "00", "52"},
    {"21", "04", "00", "4F"},
    {"20", "04", "00", "50"},
    {"22", "04", "00", "28"},
    {"4E", "01", "08", "02"},
    {"0F", "01", "09", "02"},
    {"23", "01", "24", "02"},
    {"3B", "01", "04", "02"},
    {"16", "01", "B0", "00"},
    {"18", "01", "B1", "00"},
    {"17", "01", "B2", "00"},
    {"14", "01", "B3", "00"},
    {"15", "01", "B4", "00"},
    {"1A", "01", "B5", "00"},
    {"1B", "01", "B6", "00"},
    {"19", "01", "B7", "00"},
    {"6E", "01", "CD", "00"},
    {"10", "01", "E9", "00"},
    {"11", "01", "EA", "00"},
    {"0E", "01", "E2", "00"},
    {"26", "01", "8D", "00"},
    {"12", "01", "9C", "00"},
    {"13", "01", "9D", "00"},
    {"0C", "03", "82", "00"},
    {"29", "03", "83", "00"},
    {"2A", "03", "82", "00"},
};

// Index of the last row whose column equals the text; later rows overwrite earlier ones.
template <class Row, class Column>
QHash<QString, int> IndexOf(std::span<const Row> rows, Column column)
{
    // The stored value is the row's position in the span, so an index may only be used with the
    // table it was built from. The column is a pointer to member, which lets one template serve
    // both row types and index the buttons by code as well as by name.
    QHash<QString, int> index;
    for (int i = 0; i < int(rows.size()); ++i) index.insert(QString::fromLatin1(rows[i].*column), i);
    return index;
}

// The index is a function-local static: it is built once, on the first call, and lives until the
// program ends. Callers get a reference to the same object each time, which is why an iterator
// from one call may be compared with cend() from another.
const QHash<QString, int>& ButtonsByCode()
{
    static const QHash<QString, int> index = IndexOf(RemoteButtonTable(), &tRemoteButtonRow::Code);
    return index;
}

// Same rows as ButtonsByCode, keyed by the full name text, so a renamed button in the table is no
// longer found under a name that was stored earlier.
const QHash<QString, int>& ButtonsByName()
{
    static const QHash<QString, int> index = IndexOf(RemoteButtonTable(), &tRemoteButtonRow::Name);
    return index;
}

// Keyboard codes with two digits and system or consumer codes with four share this index; the
// different length keeps them apart. It must stay separate from the button index, because the same
// digits mean different things: "28" is the Return key here but "XBox Open/Close" as a button
// code.
const QHash<QString, int>& UsagesByCode()
{
    static const QHash<QString, int> index = IndexOf(HIDTranslationTable(), &tHIDTranslationRow::Code);
    return index;
}

// The result of a failed lookup of a button or key name. No row of either table bears this text as
// a name or a code, so a caller can tell it from a hit.
const QString kUnknown = QStringLiteral("Unknown");

} // namespace

// The span points at the constant array itself, so it stays valid for the whole run and nothing is
// copied. The lookups use positions from this span directly on kRemoteButtonRows, so both must
// remain the same array.
std::span<const tRemoteButtonRow> RemoteButtonTable() { return kRemoteButtonRows; }

// The rows include dividers and headings with an empty code, so a caller that walks the table has
// to expect rows that are not keys.
std::span<const tHIDTranslationRow> HIDTranslationTable() { return kHIDTranslation; }

// "0D" gives "Windows", while "0d" gives "Unknown", since the text is not converted to upper case
// first.
QString GetButtonFromRemoteButtonTable(const QString& ButtonID)
{
    const auto it = ButtonsByCode().constFind(ButtonID);
    // The iterator yields the row's position, not the row; the end check has to come first because
    // an end iterator must not be dereferenced.
    return it == ButtonsByCode().cend() ? kUnknown : QString::fromLatin1(kRemoteButtonRows[*it].Name);
}

// The reverse lookup needs the whole name as it stands in the table: "Live TV, XBox Red (B)" gives
// "25", but "Live TV" gives "Unknown". The failure text is not a two-digit code, so it has to be
// checked before the result is put into a record.
QString GetButtonIDFromRemoteButtonTable(const QString& Button)
{
    const auto it = ButtonsByName().constFind(Button);
    return it == ButtonsByName().cend() ? kUnknown : QString::fromLatin1(kRemoteButtonRows[*it].Code);
}

// The caller picks the code's form by report type: "08" finds the keyboard key "E", and "E900"
// finds "VolumeUp". DescribeMCECodeRecord makes that choice for parsed records.
QString GetKeyFromHidTranslationTable(const QString& Code)
{
    const auto it = UsagesByCode().constFind(Code);
    return it == UsagesByCode().cend() ? kUnknown : QString::fromLatin1(kHIDTranslation[*it].Key);
}

// Unlike the name lookups, a miss gives an empty text instead of "Unknown", so one emptiness test
// covers both an unlisted usage and a row without a Linux key.
QString GetLinuxKeyFromHidTranslationTable(const QString& Code)
{
    const auto it = UsagesByCode().constFind(Code);
    return it == UsagesByCode().cend() ? QString() : QString::fromLatin1(kHIDTranslation[*it].LinuxKey);
}

QString PopulateModifierKeys(const QString& KeyModifier)
{
    // back() must not be called on an empty string, so this test has to stay ahead of it.
    if (KeyModifier.isEmpty()) return {};
    // The last digit holds four bits: 1 is Ctrl, 2 Shift, 4 Alt and 8 Win. For "05" the digit is
    // 5, which is 4 + 1, and the array gives "[Ctrl]+[Alt]+". The order of kModifierTexts
    // therefore has to follow these bit values.
    const ushort c = KeyModifier.back().unicode();
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    // The digit is at most 15 here, which fits the 16 texts; a lower-case or other character has
    // left it at -1 and never reaches the array.
    return digit < 0 ? QString() : QString::fromLatin1(kModifierTexts[size_t(digit)]);
}

// Works in place and reads nothing but the button code, type, modifier and key fields, so it can
// be called again after one of them has changed. The button name is set for any report type, even
// one that the branches below don't know.
void DescribeMCECodeRecord(tMCECodeRecord& R)
{
    R.Button = GetButtonFromRemoteButtonTable(R.ButtonID);
    if (R.KeyType == QLatin1String("01") || R.KeyType == QLatin1String("03")) {
        R.ButtonType = R.KeyType == QLatin1String("01") ? QStringLiteral("Multimedia Key") : QStringLiteral("Raw Input");
        // In these two types bytes 5 and 6 form one usage, low byte first, and the table writes
        // its codes in the same order, so the texts are simply joined: "E9" and "00" give "E900",
        // which is "VolumeUp".
        R.Key = GetKeyFromHidTranslationTable(R.KeyModifier + R.KeyHIDVal);
        R.KeyStroke = R.Key;
    } else if (R.KeyType == QLatin1String("04")) {
        R.ButtonType = QStringLiteral("Keyboard Stroke");
        R.Key = GetKeyFromHidTranslationTable(R.KeyHIDVal);
        // A keyboard record with modifier "05" and key "25" becomes "[Ctrl]+[Alt]+8". When the key
        // is not in the table, the modifiers are still shown, in front of "Unknown".
        R.KeyStroke = PopulateModifierKeys(R.KeyModifier) + R.Key;
    } else {
        // Clearing matters when a record is described a second time: without it the texts of its
        // former type would remain.
        R.ButtonType.clear();
        R.Key.clear();
        R.KeyStroke.clear();
    }
}

// Nothing is validated here. For "0100000004001E" the fields are button "01", type "04", modifier
// "00" and key "1E", which describes button "1" as key "1". Digits 3 to 8 get no field of their
// own and survive in MCECode only. With a shorter text, mid() returns short or empty fields
// instead of failing.
tMCECodeRecord ParseMCECodeRecord(const QString& Code)
{
    tMCECodeRecord r;
    r.MCECode = Code;
    r.ButtonID = Code.mid(0, 2);
    r.KeyType = Code.mid(8, 2);
    r.KeyModifier = Code.mid(10, 2);
    r.KeyHIDVal = Code.mid(12, 2);
    DescribeMCECodeRecord(r);
    return r;
}

QList<tMCECodeRecord> ParseMCECodes(const QString& Value)
{
    // The division rounds down, so 30 digits give two records and the last two digits are left
    // out; an empty value gives an empty list. Joining the parsed list therefore returns the value
    // without such a tail.
    const qsizetype count = Value.size() / 14;
    QList<tMCECodeRecord> records;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i) records.append(ParseMCECodeRecord(Value.mid(i * 14, 14)));
    return records;
}

// Only MCECode is written out. Code that changes a record's button, type, modifier or key field
// must set MCECode to match, or the change is missing from the joined value.
QString JoinMCECodes(const QList<tMCECodeRecord>& Records)
{
    QString value;
    value.reserve(Records.size() * 14);
    for (const tMCECodeRecord& r : Records) value += r.MCECode;
    return value;
}

QString MCECodeRecordLine(int Number, const tMCECodeRecord& R)
{
    // Number 7 is written as "07" and 100 as "100". Only the number passes through arg(), so a
    // percent sign in the record's texts would not be taken for a placeholder. The first stock
    // record gives "  [01] (0100000004001E) - Keyboard Stroke:  1 = 1".
    return QStringLiteral("  [") + QStringLiteral("%1").arg(Number, 2, 10, QLatin1Char('0')) + QStringLiteral("] (") + R.MCECode +
        QStringLiteral(") - ") + R.ButtonType + QStringLiteral(":  ") + R.Button + QStringLiteral(" = ") + R.KeyStroke;
}

// The result has the form that ParseMCECodes reads, with the records in the order of the table.
QString MCEStockMapping()
{
    QString value;
    // The six zeros fill bytes 1 to 3, so each row yields 2 + 6 + 2 + 2 + 2 = 14 digits: the Star
    // row becomes "1D000000040225", which is Shift+8. A text of another length in the table would
    // shift the records after it.
    for (const auto& r : kStockRecords)
        value += QLatin1String(r[0]) + QLatin1String("000000") + QLatin1String(r[1]) + QLatin1String(r[2]) + QLatin1String(r[3]);
    return value;
}
