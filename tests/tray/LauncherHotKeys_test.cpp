// The launcher hot keys the tray service grabs: the entries' hot-key texts, the entries found,
// and the X keys of the virtual keys it presses.
#include "tray/TGX_LauncherHotKeys.h"
#include "tray/TGX_XSession.h"

#include "tests/support/TempDir.h"
#include "shared/TGX_MCEShortcuts.h"
#include "platform/WindowRegistry.h"

#include <gtest/gtest.h>

using namespace TGX_SysTray;

TEST(TrayLauncherHotKeys, ParsesTheEntriesHotKeyTexts)
{
    struct Case
    {
        const char* text;
        bool ok;
        int modifiers, key;
    };
    const Case cases[] = {
        {"Ctrl+Alt+8", true, kKeyCtrl | kKeyAlt, '8'},
        {"alt+ctrl+m", true, kKeyCtrl | kKeyAlt, 'M'},
        {"Shift+Win+F12", true, kKeyShift | kKeyWin, 0x7B},
        {"Ctrl+F25", false, 0, 0},
        {"8", false, 0, 0},           // no modifier: would take the key from every program
        {"Ctrl+Meta+8", false, 0, 0}, // unknown modifier
        {"Ctrl+Alt+", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int m = -1, k = -1;
        EXPECT_EQ(ParseLauncherHotKey(c.text, &m, &k), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m, c.modifiers) << c.text;
            EXPECT_EQ(k, c.key) << c.text;
        }
    }
}

TEST(TrayLauncherHotKeys, ReadsTheEntriesTheUpdateWrites)
{
    TestProgramDir dir;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (dir.path() + "data").toUtf8());
    const QString folder = MCEShortcutFolder();
    ASSERT_TRUE(CreateDesktopShellLink(" -Music", dir.path()));
    ASSERT_TRUE(CreateDesktopShellLink("", dir.path()));
    qputenv("XDG_DATA_HOME", old);
    // An entry of another program with a hot key of its own is not read; a broken one is skipped.
    dir.write("data/applications/Other.desktop", "[Desktop Entry]\nX-TGX-HotKey=Ctrl+Alt+1\n");
    dir.write("data/applications/TGX Movie.desktop", "[Desktop Entry]\nX-TGX-HotKey=Ctrl+Alt+\n");
    const QList<tLauncherHotKey> keys = ReadLauncherHotKeys(folder);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].Entry, "TGX.desktop");
    EXPECT_EQ(keys[0].Action, rcaLaunchTGX);
    EXPECT_EQ(keys[0].Text, "Ctrl+Alt+8");
    EXPECT_EQ(keys[0].OwnKeysym, 0x1008ff41u); // XF86Launch1, the keymap's KEY_PROG1
    EXPECT_EQ(keys[1].Entry, "TGX Music.desktop");
    EXPECT_EQ(keys[1].Action, rcaLaunchTGXMusic);
    EXPECT_EQ(keys[1].Key, '9');
    EXPECT_EQ(keys[1].Modifiers, kKeyCtrl | kKeyAlt);
    EXPECT_EQ(keys[1].OwnKeysym, 0x1008ff43u);
}

TEST(TrayLauncherHotKeys, XKeysOfVirtualKeys)
{
    EXPECT_EQ(KeysymOfVirtualKey('A'), quint32('a'));
    EXPECT_EQ(KeysymOfVirtualKey('7'), quint32('7'));
    EXPECT_EQ(KeysymOfVirtualKey(0x0D), 0xff0du);       // Return
    EXPECT_EQ(KeysymOfVirtualKey(0x20), 0x20u);         // Space
    EXPECT_EQ(KeysymOfVirtualKey(0x73), 0xffc1u);       // F4
    EXPECT_EQ(KeysymOfVirtualKey(0x25), 0xff51u);       // Left
    EXPECT_EQ(KeysymOfVirtualKey(0xDC), quint32('\\')); // advanced filters
    EXPECT_EQ(KeysymOfVirtualKey(0xB3), 0x1008ff14u);   // play/pause
    EXPECT_EQ(KeysymOfVirtualKey(0x07), 0u);
}
