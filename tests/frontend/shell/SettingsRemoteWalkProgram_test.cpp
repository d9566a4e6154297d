// The settings overlay of the real TGX program walked with the remote's keys only (no click):
// OK on the page list enters the page it is on (page 0, where the overlay opens in movie
// mode); with nine music folders the music page's cursor stops on the seventh folder and Up
// and Down keep working; a number too large for 32 bits in a number box is refused with its
// message, and Back then leaves the box, the stored value unchanged, the arrows moving the
// cursor again. The cursor's cell is framed, and the page title keeps its "&".
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>

namespace {

struct RemoteWalk : TgxProgramRun
{
    bool ready = false;
    HWND window = 0;

    RemoteWalk()
    {
        if (!GenerateLibrary(3))
            return;
        QByteArray music = "[Music Folders]\r\n";
        for (int i = 1; i <= 9; ++i) {
            const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            QDir().mkpath(dir.file("Tunes/" + nn));
            music += QStringLiteral("MusicFolder_%1=T:\\Tunes\\%2\\\r\n").arg(i).arg(nn).toUtf8();
        }
        dir.write("PathMap.ini", dir.read("PathMap.ini") + ("T:\\Tunes=" + dir.file("Tunes") + "\n").toUtf8());
        env.insert("GSETTINGS_BACKEND", "memory");
        WriteConfig(LibraryConfig() + "[Movie Library Scanning]\r\nAutoScan=True\r\n\r\n" + music +
            "\r\n[ISO Mounting Options]\r\nISOMountTimeout=30\r\n\r\n");
        ready = true;
    }

    QString Row() const { return QString::fromUtf8(DescribeProgWindow(window)).split(QLatin1Char('\n')).value(1).section(QLatin1Char('\t'), 1); }
    // A dialog (the message box) in front of the window.
    bool Modal() const { return QString::fromUtf8(DescribeProgWindow(window)).contains(QLatin1String("\nModal\t")); }
    // The cells (and buttons) drawn white: where the cursor is.
    QStringList White() const
    {
        QStringList out;
        const QMap<QString, tDescribedControl> all = DescribeControls(window);
        for (auto it = all.begin(); it != all.end(); ++it)
            if ((it.key().startsWith("Set_Lbl_Row_") || it.key().startsWith("Set_Lbl_Menu_14")) && it->Shown && !it->Text.isEmpty() &&
                it->Color == "#FFFFFFFF")
                out << it.key();
        return out;
    }
    QStringList Red() const
    {
        QStringList out;
        const QMap<QString, tDescribedControl> all = DescribeControls(window);
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key().startsWith("Set_Lbl_Row_") && it->Shown && it->Color == "#FFFF0000")
                out << it.key();
        return out;
    }
    // A key as the remote sends it; the screen kept as remote-NN-NAME.
    void Press(const QString& name, int key)
    {
        static int step = 0;
        KeepScreenshot(PressKey(*this, window, key), QStringLiteral("remote-%1-%2").arg(++step, 2, 10, QLatin1Char('0')).arg(name));
    }
};

} // namespace

TEST(TGXProgramSettingsRemote, OkNineMusicFoldersAndAnOverlongNumberByRemoteOnly)
{
    RemoteWalk fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    fx.window = fx.Window();
    ASSERT_NE(fx.window, 0u);
    SettledScreen(fx.window);
    const QByteArray config = fx.dir.read("TGX.cfg");

    // The icon bar's settings icon: the overlay opens on page 0 in movie mode.
    fx.Press("icon-bar", vk::VK_UP);
    for (int i = 0; i < 11; ++i)
        PressKey(fx, fx.window, vk::VK_LEFT);
    fx.Press("open", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSettings");
    const QMap<QString, tDescribedControl> open = DescribeControls(fx.window);
    EXPECT_EQ(open.value("Set_Lbl_Menu_00_Hubkeeper").Color, "#FFFFFFFF");
    // The page title's "&" is doubled for the label, which shows it as one.
    EXPECT_EQ(open.value("Set_Lbl_Menu_03_StartupOptions").Text, "Startup && Logging Options");

    // OK enters page 0 at its first cell, framed.
    fx.Press("ok-page0", vk::VK_RETURN);
    EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01A"});
    {
        const QMap<QString, tDescribedControl> c = DescribeControls(fx.window);
        const tDescribedControl frame = c.value("Rectangle_Settings_Cell_Focus");
        const tDescribedControl cell = c.value("Set_Lbl_Row_01A");
        EXPECT_TRUE(frame.Shown);
        EXPECT_TRUE(QRectF(frame.X, frame.Y, frame.W, frame.H).contains(QRectF(cell.X, cell.Y, cell.W, cell.H)));
    }

    // The music page: OK, Right to the remove entry, OK into the folder list; Down stops on
    // row 8 (the seventh folder) however often it is pressed, Up goes on working.
    fx.Press("page-list", vk::VK_LEFT);
    fx.Press("page1", vk::VK_DOWN);
    fx.Press("page2", vk::VK_DOWN);
    fx.Press("ok-page2", vk::VK_RETURN);
    EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01A"});
    fx.Press("remove-entry", vk::VK_RIGHT);
    fx.Press("folder-list", vk::VK_RETURN);
    EXPECT_EQ(fx.Red(), QStringList{"Set_Lbl_Row_02A"});
    for (int i = 0; i < 9; ++i)
        PressKey(fx, fx.window, vk::VK_DOWN);
    fx.Press("folders-down", vk::VK_DOWN);
    EXPECT_EQ(fx.Red(), QStringList{"Set_Lbl_Row_08A"});
    EXPECT_TRUE(DescribeControls(fx.window).value("Set_Lbl_Row_08A").Text.contains("07")) << DescribeControls(fx.window).value("Set_Lbl_Row_08A").Text.toStdString();
    fx.Press("folders-up", vk::VK_UP);
    EXPECT_EQ(fx.Red(), QStringList{"Set_Lbl_Row_07A"});
    fx.Press("folders-back", vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowSettings");
    EXPECT_TRUE(fx.Red().isEmpty());
    EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01B"});

    // Page 5: the ISO mount time-out's number box takes eleven nines; OK is refused with its
    // message, which OK closes; the box stays until Back, then the arrows move the cursor.
    fx.Press("row1A", vk::VK_LEFT);
    fx.Press("page-list-again", vk::VK_LEFT);
    for (int i = 0; i < 3; ++i)
        PressKey(fx, fx.window, vk::VK_DOWN);
    fx.Press("ok-page5", vk::VK_RETURN);
    EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01A"});
    fx.Press("number-box", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSetISOMTO");
    EXPECT_TRUE(DescribeControls(fx.window).value("Settings_Edit_ISOMountTimeout").Shown);
    for (int i = 0; i < 11; ++i)
        PressKey(fx, fx.window, '9');
    ASSERT_TRUE(PostKeyToProgWindow(fx.window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return fx.Modal(); }, 20, 30000)) << fx.AllLogs().toStdString();
    KeepScreenshot(GrabWindowImage(fx.window), "remote-refused-number");
    ASSERT_TRUE(PostKeyToProgWindow(fx.window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !fx.Modal() && DescribeProgWindow(fx.window).startsWith("KeyBusy\t0\n"); }, 20, 30000));
    EXPECT_EQ(fx.Row(), "RowSetISOMTO");
    fx.Press("refused-left", vk::VK_LEFT);
    EXPECT_EQ(fx.Row(), "RowSetISOMTO") << "the arrows stay the box's";
    fx.Press("refused-back", vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowSettings");
    EXPECT_FALSE(DescribeControls(fx.window).value("Settings_Edit_ISOMountTimeout").Shown);
    EXPECT_TRUE(DescribeControls(fx.window).value("Set_Lbl_Row_01A").Text.contains("30")) << DescribeControls(fx.window).value("Set_Lbl_Row_01A").Text.toStdString();
    fx.Press("after-box-down", vk::VK_DOWN);
    EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_02A"});
    fx.Press("after-box-up", vk::VK_UP);
    EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01A"});

    // Nothing was changed: Back leaves the overlay, the configuration untouched.
    EXPECT_EQ(DescribeControls(fx.window).value("Set_Lbl_Menu_14_Save").Text, "");
    fx.Press("leave", vk::VK_BACK);
    EXPECT_FALSE(DescribeControls(fx.window).value("Rectangle_Settings_Background").Shown);
    EXPECT_EQ(fx.dir.read("TGX.cfg"), config);
    EXPECT_TRUE(fx.Stop(fx.window));
}
