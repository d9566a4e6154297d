// The settings overlay of the real TGX program walked with the remote's keys only (no click):
// OK on the page list enters the page it is on (page 0, where the overlay opens in movie
// mode); with nine music folders the music page's cursor stops on the seventh folder and Up
// and Down keep working; a number too large for 32 bits in a number box is refused with its
// message, Back then erases a digit and Clear leaves the box, the stored value unchanged, the
// arrows moving the cursor again. The cursor's cell is framed, and the page title keeps its "&". A second walk
// leaves every kind of editor and choice menu with Back and with Clear (Escape): the text box,
// the controller time-out after a number too large for it (Down, Clear, Left and Up leave it,
// Back shortens the number), the digit boxes, the icon list, the player, launcher, language,
// cover, skin, remote-button and link menus (a sub-menu too); each menu opens on the
// setting's current value. The configuration stays as it was.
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

    explicit RemoteWalk(const QByteArray& Extra = {})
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
            "\r\n[ISO Mounting Options]\r\nISOMountTimeout=30\r\n\r\n" + Extra);
        ready = true;
    }

    // The open choice menu and its highlighted item ("name\titem"); empty when none is open.
    QString Popup() const
    {
        for (const QString& line : QString::fromUtf8(DescribeProgWindow(window)).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Popup\t")))
                return line.mid(6);
        return QString();
    }
    QString Cell(const QString& name) const { return DescribeControls(window).value(name).Text; }
    // Starts the program and waits for its library and a still screen; false when it did not
    // come up.
    bool Launch()
    {
        if (!ready || !Start() || !WaitUntil([&] { return FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000))
            return false;
        window = Window();
        if (!window)
            return false;
        SettledScreen(window);
        return true;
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
    ASSERT_TRUE(fx.Launch()) << fx.AllLogs().toStdString();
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
    fx.Press("refused-back", vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowSetISOMTO") << "Back erases one digit";
    fx.Press("refused-clear", vk::VK_ESCAPE);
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

TEST(TGXProgramSettingsRemote, EveryEditorAndMenuIsLeftWithBackAndWithClear)
{
    RemoteWalk fx("[Video Playback Options]\r\nPlayer4DVDs=VLC\r\nPlayer4EncMedia=W10MTV\r\nPDVDLP=PowerCinema\r\n\r\n"
                  "[MCE Remote Configuration]\r\nUseAdvRemoteMapper=False\r\nButtonMovie=Blue\r\n\r\n");
    ASSERT_TRUE(fx.Launch()) << fx.AllLogs().toStdString();
    const QByteArray config = fx.dir.read("TGX.cfg");
    int shot = 0;
    const auto press = [&](int key, const QString& name = {}) {
        const QImage screen = PressKey(fx, fx.window, key);
        if (!name.isEmpty())
            KeepScreenshot(screen, QStringLiteral("remote-leave-%1-%2").arg(++shot, 2, 10, QLatin1Char('0')).arg(name));
    };
    const auto type = [&](const QString& text) {
        for (QChar c : text)
            press(c.unicode());
    };
    // OK opens the cell's editor or menu (of row type Opened; a menu on its item Current);
    // Leave leaves it, the cell's text as it was.
    const auto openAndLeave = [&](const QString& name, const QString& opened, int leave, const QString& current = {}) {
        SCOPED_TRACE(name.toStdString());
        const QString cell = fx.White().value(0);
        const QString before = fx.Cell(cell);
        press(vk::VK_RETURN);
        EXPECT_EQ(fx.Row(), opened);
        if (!current.isEmpty()) {
            EXPECT_TRUE(WaitUntil([&] { return fx.Popup().endsWith(QLatin1Char('\t') + current); }, 20, 10000)) << fx.Popup().toStdString();
            KeepScreenshot(GrabWindowImage(fx.window), QStringLiteral("remote-leave-%1-%2-open").arg(++shot, 2, 10, QLatin1Char('0')).arg(name));
        }
        press(leave, name + (leave == vk::VK_BACK ? "-back" : "-clear"));
        EXPECT_EQ(fx.Row(), "RowSettings");
        EXPECT_EQ(fx.Popup(), QString());
        EXPECT_EQ(fx.Cell(cell), before);
    };
    // A box: Back erases its value a character a press, and once it is empty leaves it.
    const auto backOut = [&](const QString& name, const QString& opened) {
        SCOPED_TRACE(name.toStdString());
        const QString cell = fx.White().value(0);
        const QString before = fx.Cell(cell);
        press(vk::VK_RETURN);
        EXPECT_EQ(fx.Row(), opened);
        int backs = 0;
        while (fx.Row() == opened && backs < 60) {
            press(vk::VK_BACK);
            ++backs;
        }
        KeepScreenshot(GrabWindowImage(fx.window), QStringLiteral("remote-leave-%1-%2-back").arg(++shot, 2, 10, QLatin1Char('0')).arg(name));
        EXPECT_EQ(fx.Row(), "RowSettings");
        EXPECT_GT(backs, 1) << "the value was erased before the box was left";
        EXPECT_EQ(fx.Cell(cell), before);
    };
    const auto menu = [&](const QString& name, const QString& opened, const QString& current = {}) {
        openAndLeave(name, opened, vk::VK_BACK, current);
        openAndLeave(name, opened, vk::VK_ESCAPE, current);
    };
    const auto box = [&](const QString& name, const QString& opened) {
        openAndLeave(name, opened, vk::VK_ESCAPE);
        backOut(name, opened);
    };
    const auto toPage = [&](int downs) {
        for (int i = 0; i < downs; ++i)
            press(vk::VK_DOWN);
        press(vk::VK_RETURN);
    };

    fx.Press("icon-bar", vk::VK_UP);
    for (int i = 0; i < 11; ++i)
        PressKey(fx, fx.window, vk::VK_LEFT);
    fx.Press("open", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSettings");

    // Page 0: the controller's name in the text box: Back erases what was typed, one character
    // a press, then leaves the empty box; Clear leaves at once.
    press(vk::VK_RETURN);
    press(vk::VK_DOWN);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Row_02A"});
    const QString name = fx.Cell("Set_Lbl_Row_02A");
    press(vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSetQHBIP");
    type("ab");
    press(vk::VK_BACK);
    press(vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowSetQHBIP");
    EXPECT_TRUE(DescribeControls(fx.window).value("Settings_Edit_PDVDOptions").Shown);
    press(vk::VK_BACK, "name-emptied-back");
    EXPECT_EQ(fx.Row(), "RowSettings");
    EXPECT_FALSE(DescribeControls(fx.window).value("Settings_Edit_PDVDOptions").Shown);
    press(vk::VK_RETURN);
    type("z");
    press(vk::VK_ESCAPE, "name-clear");
    EXPECT_EQ(fx.Row(), "RowSettings");
    EXPECT_EQ(fx.Cell("Set_Lbl_Row_02A"), name);

    // The time-out: after a number too large for it, Down, Clear, Left and Up each leave the
    // box, the time-out as it was; Back shortens the number, which OK then stores.
    press(vk::VK_DOWN);
    const QString timeout = fx.Cell("Set_Lbl_Row_03A");
    const auto refused = [&] {
        press(vk::VK_RETURN);
        EXPECT_EQ(fx.Row(), "RowSetQHBTimeout");
        type("9999999999");
        EXPECT_TRUE(PostKeyToProgWindow(fx.window, vk::VK_RETURN));
        EXPECT_TRUE(WaitUntil([&] { return fx.Modal(); }, 20, 30000)) << fx.AllLogs().toStdString();
        EXPECT_TRUE(DescribeProgWindow(fx.window).contains("'9999999999' is not a valid integer value"));
        EXPECT_TRUE(PostKeyToProgWindow(fx.window, vk::VK_RETURN));
        EXPECT_TRUE(WaitUntil([&] { return !fx.Modal() && DescribeProgWindow(fx.window).startsWith("KeyBusy\t0\n"); }, 20, 30000));
        EXPECT_EQ(fx.Row(), "RowSetQHBTimeout");
    };
    for (const int key : {int(vk::VK_DOWN), int(vk::VK_ESCAPE), int(vk::VK_LEFT), int(vk::VK_UP)}) {
        SCOPED_TRACE(key);
        refused();
        press(key, QStringLiteral("timeout-refused-%1").arg(key));
        EXPECT_EQ(fx.Row(), "RowSettings");
        EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_03A"});
        EXPECT_EQ(fx.Cell("Set_Lbl_Row_03A"), timeout);
    }
    refused();
    press(vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowSetQHBTimeout");
    press(vk::VK_RETURN, "timeout-shortened");
    EXPECT_EQ(fx.Row(), "RowSettings");
    EXPECT_TRUE(fx.Cell("Set_Lbl_Row_03A").endsWith(":  999999999 s")) << fx.Cell("Set_Lbl_Row_03A").toStdString();

    // Page 5: the digit box of the ISO time-out: a digit typed over its value, Back erases
    // it and leaves the empty box; Clear leaves.
    press(vk::VK_LEFT);
    toPage(5);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01A"});
    press(vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowSetISOMTO");
    type("5");
    press(vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowSetISOMTO");
    press(vk::VK_BACK, "iso-emptied-back");
    EXPECT_EQ(fx.Row(), "RowSettings");
    openAndLeave("iso", "RowSetISOMTO", vk::VK_ESCAPE);
    EXPECT_TRUE(fx.Cell("Set_Lbl_Row_01A").endsWith(":  30s")) << fx.Cell("Set_Lbl_Row_01A").toStdString();

    // Page 6: the player menus open on the configured players, the launcher menu on its
    // program; the options text box.
    press(vk::VK_LEFT);
    toPage(1);
    menu("dvd-player", "RowSetPlayer", "VideoLAN/VLC");
    for (int i = 0; i < 3; ++i)
        press(vk::VK_DOWN);
    menu("video-player", "RowSetPlayer", "Win10 Movies && TV");
    for (int i = 0; i < 4; ++i)
        press(vk::VK_DOWN);
    press(vk::VK_RIGHT);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Row_08B"});
    menu("launcher", "RowSetPDVDLP", "PowerCinema");
    press(vk::VK_LEFT);
    press(vk::VK_DOWN);
    box("options", "RowSetOptions");

    // Page 7: language, cover and skin menus; the details delay and the picture interval.
    press(vk::VK_LEFT);
    toPage(1);
    menu("language", "RowSetLanguage", "English");
    press(vk::VK_DOWN);
    press(vk::VK_DOWN);
    menu("covers", "RowSetCoverProfile");
    press(vk::VK_RIGHT);
    menu("skin", "RowSetTGXSkin");
    press(vk::VK_LEFT);
    for (int i = 0; i < 7; ++i)
        press(vk::VK_DOWN);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Row_10A"});
    box("details-delay", "RowSetDetailsDelay");
    press(vk::VK_DOWN);
    press(vk::VK_DOWN);
    box("picture-interval", "RowSetScreenSaverInterval");

    // Page 8: the four remote-button menus, the movie button's on Blue.
    press(vk::VK_LEFT);
    toPage(1);
    const char* const buttons[] = {"RowSetMCELaunch", "RowSetMCEMovie", "RowSetMCEMusic", "RowSetMCEClose"};
    for (int b = 0; b < 4; ++b) {
        press(vk::VK_DOWN);
        menu(QStringLiteral("button-%1").arg(b + 2), buttons[b], b == 1 ? QStringLiteral("Blue") : QString());
    }

    // Page 9: link 1's menu opens on its web address, in the "URLs" sub-menu; Back goes back
    // to the menu, and again out of it; Clear leaves both at once. Link 9's icon list and
    // its parameters box.
    press(vk::VK_LEFT);
    toPage(1);
    press(vk::VK_RIGHT);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Row_01B"});
    const QString link1 = fx.Cell("Set_Lbl_Row_01B").section(QStringLiteral(" - "), 1);
    ASSERT_FALSE(link1.isEmpty()) << fx.Cell("Set_Lbl_Row_01B").toStdString();
    press(vk::VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return fx.Popup() == "URLs\t" + link1; }, 20, 10000)) << fx.Popup().toStdString();
    KeepScreenshot(GrabWindowImage(fx.window), "remote-leave-link1-open");
    press(vk::VK_BACK, "link1-submenu-back");
    EXPECT_EQ(fx.Popup(), "Settings_PopupMenu_LinkOptions\tURLs");
    EXPECT_EQ(fx.Row(), "RowSetLinkType");
    press(vk::VK_BACK);
    EXPECT_EQ(fx.Popup(), QString());
    EXPECT_EQ(fx.Row(), "RowSettings");
    press(vk::VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return fx.Popup() == "URLs\t" + link1; }, 20, 10000)) << fx.Popup().toStdString();
    press(vk::VK_ESCAPE, "link1-clear");
    EXPECT_EQ(fx.Popup(), QString());
    EXPECT_EQ(fx.Row(), "RowSettings");
    press(vk::VK_LEFT);
    for (int i = 0; i < 6; ++i)
        press(vk::VK_DOWN);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Row_10A"});
    for (const int key : {int(vk::VK_BACK), int(vk::VK_ESCAPE)}) {
        press(vk::VK_RETURN, "icon-list");
        EXPECT_TRUE(DescribeControls(fx.window).value("Settings_ComboBox").Shown);
        press(key);
        EXPECT_FALSE(DescribeControls(fx.window).value("Settings_ComboBox").Shown) << key;
        EXPECT_EQ(fx.White(), QStringList{"Set_Lbl_Row_10A"});
    }
    press(vk::VK_RIGHT);
    box("link9-parameters", "RowSetLinkSearchParams");

    // DISCARD: the shortened time-out goes, the configuration is as it was.
    press(vk::VK_LEFT);
    press(vk::VK_LEFT);
    for (int i = 0; i < 6 && fx.White() != QStringList{"Set_Lbl_Menu_14_Discard"}; ++i)
        press(vk::VK_DOWN);
    ASSERT_EQ(fx.White(), QStringList{"Set_Lbl_Menu_14_Discard"});
    press(vk::VK_RETURN);
    EXPECT_FALSE(DescribeControls(fx.window).value("Rectangle_Settings_Background").Shown);
    EXPECT_EQ(fx.dir.read("TGX.cfg"), config);
    EXPECT_TRUE(fx.Stop(fx.window));
}
