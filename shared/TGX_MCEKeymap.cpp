/*
 * Turns the remote's records into an ir-keytable keymap, stores it and loads it into the kernel's
 * infrared receivers. BuildMCEKeymap takes a scancode and then a Linux key from each record and
 * gathers the text, the key count and the reasons for left-out records in one result.
 * WriteMCEKeymap puts that text under MCEKeymapFile, and LoadMCEKeymap hands the same path to
 * ir-keytable, so the file has to be written before a load can work.
 */
#include "shared/TGX_MCEKeymap.h"

#include "platform/AtomicFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFileInfo>
#include <QSet>

namespace {

// Keyboard chords with a key of their own on Linux: modifier byte, usage, key.
const char* const kChordKeys[][3] = {
    {"05", "25", "KEY_PROG1"},         // Ctrl+Alt+8: start the front end
    {"05", "24", "KEY_PROG2"},         // Ctrl+Alt+7: start it in movie mode
    {"05", "26", "KEY_PROG3"},         // Ctrl+Alt+9: start it in music mode
    {"04", "3D", "KEY_CLOSE"},         // Alt+F4: close the program in front
    {"02", "25", "KEY_NUMERIC_STAR"},  // Shift+8: star
    {"02", "20", "KEY_NUMERIC_POUND"}, // Shift+3: hash
};

// Only capital hex digits pass: "0D" is accepted, "0d" and "D" are not.
bool IsHexByte(const QString& s)
{
    if (s.size() != 2) return false;
    for (const QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) return false;
    return true;
}

// Padded with zeros to eight digits; Qt writes them in lower case, so 0x800F040D becomes
// "0x800f040d".
QString ScancodeText(quint32 scancode) { return QStringLiteral("0x%1").arg(scancode, 8, 16, QLatin1Char('0')); }

} // namespace

// No separator is added here, so the hive folder's text has to end with a slash.
QString MCEKeymapFile() { return RegistryMachineHiveDir() + QStringLiteral("rc_keymaps/TGX_MCE.toml"); }

QString MCERecordLinuxKey(const tMCECodeRecord& R)
{
    if (R.KeyType == QLatin1String("04")) {
        for (const auto& c : kChordKeys)
            if (R.KeyModifier == QLatin1String(c[0]) && R.KeyHIDVal == QLatin1String(c[1])) return QString::fromLatin1(c[2]);
        // A chord that is not in kChordKeys gets no key at all: looking up its usage without the
        // modifier would turn it into a different keystroke.
        return R.KeyModifier == QLatin1String("00") ? GetLinuxKeyFromHidTranslationTable(R.KeyHIDVal) : QString();
    }
    // For these two types both fields together form one four-digit usage: "00" and "E9" are looked
    // up as "00E9".
    if (R.KeyType == QLatin1String("01") || R.KeyType == QLatin1String("03"))
        return GetLinuxKeyFromHidTranslationTable(R.KeyModifier + R.KeyHIDVal);
    return {};
}

bool MCERecordScancode(const tMCECodeRecord& R, quint32& Scancode)
{
    // Scancode stays untouched on false. Past this test toUInt cannot fail: button "0D" gives
    // 0x800F0400 + 0x0D = 0x800F040D.
    if (!IsHexByte(R.ButtonID) || R.MCECode.mid(2, 6) != QLatin1String("000000")) return false;
    Scancode = kMCEScancodeBase + R.ButtonID.toUInt(nullptr, 16);
    return true;
}

tMCEKeymap BuildMCEKeymap(const QList<tMCECodeRecord>& Records)
{
    tMCEKeymap map;
    QByteArray text = "# Keys of the MCE remote for the kernel's infrared receiver, written by TGX from the\n"
                      "# receiver's mapping. Load it with: ir-keytable -c -w <this file>\n"
                      "[[protocols]]\n"
                      "name = \"TGX_MCE\"\n"
                      "protocol = \"rc6\"\n"
                      "variant = \"rc6_mce\"\n"
                      "[protocols.scancodes]\n";
    QSet<quint32> seen;
    for (int i = 0; i < Records.size(); ++i) {
        const tMCECodeRecord& r = Records.at(i);
        const QString head = QStringLiteral(" * Record [%1] (").arg(i + 1, 2, 10, QLatin1Char('0')) + r.MCECode + QStringLiteral(") ") + r.Button;
        quint32 scancode = 0;
        if (!MCERecordScancode(r, scancode)) {
            map.LeftOut.append(head + QStringLiteral(": no scancode for its button code, left out of the keymap"));
            continue;
        }
        const QString key = MCERecordLinuxKey(r);
        if (key.isEmpty()) {
            map.LeftOut.append(head + QStringLiteral(" = ") + r.KeyStroke + QStringLiteral(": no Linux key, left out of the keymap"));
            continue;
        }
        if (seen.contains(scancode)) {
            map.LeftOut.append(head + QStringLiteral(": the button has an earlier record, left out of the keymap"));
            continue;
        }
        // Marked only now that the record has a key, so an earlier record of the same button
        // without one does not keep a later one out.
        seen.insert(scancode);
        text += ScancodeText(scancode).toLatin1() + " = \"" + key.toLatin1() + "\"\n";
        ++map.Keys;
    }
    map.Toml = text;
    return map;
}

bool WriteMCEKeymap(const QByteArray& Toml, QString* Error)
{
    const QString file = MCEKeymapFile();
    const QString dir = QFileInfo(file).absolutePath();
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
        if (Error) *Error = QStringLiteral("Cannot create the folder \"%1\"").arg(dir);
        return false;
    }
    return AtomicWriteFile(file, Toml, Error);
}

QStringList MCEReceivers(const QString& SysClassRc)
{
    QStringList receivers;
    // A missing folder gives an empty list, the same as no receiver. The order is by text, so
    // "rc10" comes before "rc2".
    for (const QString& name : QDir(SysClassRc).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (name.startsWith(QLatin1String("rc"))) receivers.append(name);
    return receivers;
}

bool LoadMCEKeymap(QStringList& Report)
{
    const QString file = MCEKeymapFile();
    if (!QFileInfo(file).isFile()) {
        Report.append(QStringLiteral("No keymap to load: ") + file);
        return false;
    }
    const QStringList receivers = MCEReceivers();
    if (receivers.isEmpty()) {
        Report.append(QStringLiteral("No infrared receiver is present (/sys/class/rc)"));
        return false;
    }
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ir-keytable"));
    if (tool.isEmpty()) {
        Report.append(QStringLiteral("ir-keytable is not installed (package ir-keytable)"));
        return false;
    }
    bool ok = true;
    for (const QString& rc : receivers) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The arguments go to the tool as a list and not through a shell, so a path with spaces
        // needs no quotes.
        p.start(tool, {QStringLiteral("-s"), rc, QStringLiteral("-c"), QStringLiteral("-w"), file});
        // The tests run left to right and stop at the first that fails. A run longer than 60
        // seconds counts as failed, and p's destructor kills it at the end of this round.
        const bool done = p.waitForStarted(10000) && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        Report.append(QString::fromLocal8Bit(p.readAll()).trimmed());
        Report.append((done ? QStringLiteral("Loaded the keymap into ") : QStringLiteral("Could not load the keymap into ")) + rc);
        // One failed receiver makes the result false, but the remaining ones are still loaded.
        ok = ok && done;
    }
    return ok;
}
