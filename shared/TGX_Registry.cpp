/*
 * Reads and writes registry values through a TRegistry created anew in each call, so calls share
 * no open key. The value readers open the key read-only and answer a missing key or value with a
 * fixed result: 512, "ERROR" or an empty text. The writers of DWORDs and of program texts catch
 * the registry's exception and show a message, while the writer of hexadecimal text just returns
 * False. The program's own routines put their key path below TGXRegKeyPath.
 */
#include "shared/TGX_Registry.h"
#include "platform/Exceptions.h"
#include "platform/StrToInt.h"
#include "platform/Prompt.h"

namespace {

QString couldNotSave(const QString& name, const QString& key)
{
    return QStringLiteral("[ERROR] Could not save ") + name + QStringLiteral(" to Registry Key:\r\n  ") + key;
}
} // namespace

int GetRegEntry(HKEY RootKey, const QString& SubKey, const QString& EntryName)
{
    TRegistry reg(RootKey);
    // A stored 512 and a missing value look the same to the caller.
    if (reg.OpenKeyReadOnly(SubKey) && reg.ValueExists(EntryName)) return reg.ReadInteger(EntryName);
    return 512;
}

QString ReadRegEntry(HKEY Branch, const QString& SubKey, const QString& ValueName, const QString& SourceType)
{
    QString result = QStringLiteral("ERROR");
    TRegistry reg(Branch);
    if (!reg.OpenKeyReadOnly(SubKey)) return result;
    RegValue value;
    if (!reg.ReadValue(ValueName, value)) return result;
    const QByteArray raw = value.RawBytes();
    if (SourceType.isEmpty()) {
        // The value's bytes go into a buffer of 512 bytes and are read as UTF-16 text up
        // to the first NUL; a larger value does not fit.
        if (raw.size() > 512) return result;
        QString text;
        // Two bytes make one character, low byte first: 41 00 42 00 00 00 gives "AB". An odd last
        // byte has no partner and is dropped.
        for (qsizetype i = 0; i + 1 < raw.size() && text.size() < 256; i += 2) {
            const ushort u = ushort(uchar(raw[i])) | ushort(uchar(raw[i + 1])) << 8;
            if (u == 0) break;
            text.append(QChar(u));
        }
        result = text;
    } else if (SourceType == QLatin1String("Hex")) {
        // The bytes 0A FF give "0AFF". Another value type, or a SourceType other than these two,
        // leaves "ERROR" standing.
        if (value.type == REG_BINARY || value.type == REG_DWORD) result = QString::fromLatin1(raw.toHex().toUpper());
    }
    return result;
}

bool WriteRegEntry(HKEY Branch, const QString& SubKey, const QString& ValueName, const QString& Value)
{
    const qsizetype count = Value.size() / 2;
    QByteArray bytes(count, '\0');
    // The whole text is converted before the key is opened, so a bad pair raises with nothing
    // written. "0AFF1" has a count of 5 / 2 = 2 and gives the bytes 0A and FF.
    for (qsizetype i = 0; i < count; ++i) {
        const int hi = HexDigitValue(Value.at(2 * i)), lo = HexDigitValue(Value.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            throw EConvertError(QStringLiteral("'$") + Value.mid(2 * i, 2) + QStringLiteral("' is not a valid integer value"));
        bytes[i] = char(hi * 16 + lo);
    }
    TRegistry reg(Branch);
    if (!reg.OpenKey(SubKey, false)) return false;
    try {
        reg.WriteBinaryData(ValueName, bytes);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool WriteRegEntry(HKEY Branch, const QString& SubKey, const QString& ValueName, quint32 Value)
{
    TRegistry reg(Branch);
    if (reg.OpenKey(SubKey, true)) {
        try {
            reg.WriteDWord(ValueName, Value);
            return true;
        } catch (const ERegistryException&) {
            // reported below like a key that cannot be opened
        }
    }
    ShowMessage(couldNotSave(ValueName, SubKey));
    return false;
}

bool MatchRegEntry(HKEY RootKey, const QString& KeyPath, const QString& Substring)
{
    // QString::contains finds an empty text in every string, so without this test any key that has
    // a sub-key would match.
    if (Substring.isEmpty()) return false; // an empty text is found nowhere
    TRegistry reg(RootKey);
    if (!reg.OpenKeyReadOnly(KeyPath)) return false;
    const QStringList names = reg.GetKeyNames();
    for (const QString& n : names)
        if (n.contains(Substring, Qt::CaseSensitive)) return true;
    return false;
}

QString ReadTGXRegStr(const QString& KeyPath, const QString& Name)
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(TGXRegKeyPath + KeyPath)) return {};
    if (!reg.ValueExists(Name)) return {};
    return reg.ReadString(Name);
}

bool WriteTGXRegStr(const QString& KeyPath, const QString& Name, const QString& Value)
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(TGXRegKeyPath + KeyPath, true)) {
        try {
            reg.WriteString(Name, Value);
            return true;
        } catch (const ERegistryException&) {
            // reported below like a key that cannot be opened
        }
    }
    ShowMessage(couldNotSave(Name, TGXRegKeyPath + KeyPath));
    return false;
}

bool DeleteTGXRegKey(const QString& KeyPath, const QString& Name)
{
    if (Name.isEmpty()) return false; // never the program's key itself
    TRegistry reg(HKEY_CURRENT_USER);
    // Opened without the create flag, so a failed deletion leaves no new empty key behind.
    if (!reg.OpenKey(TGXRegKeyPath + KeyPath, false)) return false;
    return reg.DeleteKey(Name);
}
