/*
 * Turns the three launcher entries of a folder into hot keys. ReadLauncherHotKeys walks a fixed
 * table, EntryValue pulls the chord text out of each file, and ParseLauncherHotKey checks it. An
 * entry whose file, text or chord cannot be used drops out without a report. Nothing is cached, so
 * each call reads the files again.
 */
#include "tray/TGX_LauncherHotKeys.h"

#include "shared/TGX_VirtualKeys.h"
#include "platform/WindowRegistry.h"

#include <QFile>

namespace TGX_SysTray {

namespace {

struct tEntryRole
{
    const char* File;
    TRemConActions Action;
    quint32 OwnKeysym;
};
constexpr tEntryRole kEntries[] = {
    {"TGX.desktop", rcaLaunchTGX, 0x1008ff41},            // XF86Launch1 (KEY_PROG1)
    {"TGX Movie.desktop", rcaLaunchTGXMovie, 0x1008ff42}, // XF86Launch2 (KEY_PROG2)
    {"TGX Music.desktop", rcaLaunchTGXMusic, 0x1008ff43}, // XF86Launch3 (KEY_PROG3)
};

// The value of Key in the [Desktop Entry] group of File; empty when absent.
QString EntryValue(const QString& File, const QString& Key)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // With '=' in the prefix, a longer key that merely begins with Key does not match; neither
    // does a line with a space before the '='.
    const QByteArray prefix = Key.toUtf8() + '=';
    bool inGroup = false;
    // At most 200 reads of up to 4096 bytes, which bounds the work on a huge file; a longer line
    // arrives in pieces and each piece counts.
    for (int i = 0; i < 200 && !f.atEnd(); ++i) {
        const QByteArray line = f.readLine(4096).trimmed();
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size())).trimmed();
    }
    return {};
}

} // namespace

bool ParseLauncherHotKey(const QString& Text, int* Modifiers, int* Key)
{
    const QStringList parts = Text.split(QLatin1Char('+'));
    if (parts.size() < 2) return false;
    int mods = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed().toLower();
        if (p == QLatin1String("ctrl"))
            mods |= kKeyCtrl;
        else if (p == QLatin1String("alt"))
            mods |= kKeyAlt;
        else if (p == QLatin1String("shift"))
            mods |= kKeyShift;
        else if (p == QLatin1String("win"))
            mods |= kKeyWin;
        else
            return false;
    }
    const QString k = parts.last().trimmed().toUpper();
    int key = 0;
    if (k.size() == 1 && ((k[0] >= QLatin1Char('0') && k[0] <= QLatin1Char('9')) || (k[0] >= QLatin1Char('A') && k[0] <= QLatin1Char('Z'))))
        key = k[0].unicode();
    else if (k.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = k.mid(1).toInt(&ok);
        // "F5" gives VK_F1 + 4; "F25" leaves key at 0 and fails below. A lone "F" was already
        // taken as a letter.
        if (ok && n >= 1 && n <= 24) key = vk::VK_F1 + n - 1;
    }
    // The outputs are written only on success, so a failed parse leaves the caller's values alone.
    if (!key || !mods) return false;
    *Modifiers = mods;
    *Key = key;
    return true;
}

QList<tLauncherHotKey> ReadLauncherHotKeys(const QString& Folder)
{
    QList<tLauncherHotKey> keys;
    for (const tEntryRole& e : kEntries) {
        const QString file = Folder + QLatin1String(e.File);
        tLauncherHotKey k;
        k.Entry = QLatin1String(e.File);
        k.Action = e.Action;
        k.OwnKeysym = e.OwnKeysym;
        k.Text = EntryValue(file, QStringLiteral("X-TGX-HotKey"));
        if (k.Text.isEmpty() || !ParseLauncherHotKey(k.Text, &k.Modifiers, &k.Key)) continue;
        keys.append(k);
    }
    return keys;
}

} // namespace TGX_SysTray
