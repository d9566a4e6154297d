// The real TGX program opens the remote mapper from the MCE remote page of the settings
// (row 1, column B) on a mapping of five profiles: the window shows the profiles, ticking
// the balloon hint enables Save, Save writes the files, and a closed and reopened window
// still holds an unsaved edit. On a screen of 720 lines the window fits the screen (its
// content scrolls) and its rate line is not covered by the tabs.
#include <gtest/gtest.h>

#include "tests/support/ProgramRun.h"
#include "tests/support/RemoteMapperFixture.h"
#include "tests/support/SourceTree.h"

#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace remote_mapper_program_test {

// One named control of the mapper as its window describes it.
struct tMapperControl
{
    bool Shown = false, Enabled = false;
    QString Text, Checked;
    QStringList Items;
};

QMap<QString, tMapperControl> DescribeMapper(HWND window)
{
    QMap<QString, tMapperControl> out;
    for (const QString& line : QString::fromUtf8(DescribeProgWindow(window)).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() < 11)
            continue;
        out[f[0]] = {f[6] == "1", f[8] == "1", f[7], f[9], f[10].isEmpty() ? QStringList() : f[10].split('|')};
    }
    return out;
}

QString RowOf(HWND window)
{
    for (const QString& line : QString::fromUtf8(DescribeProgWindow(window)).split('\n'))
        if (line.startsWith("Row\t"))
            return line.mid(4);
    return QString();
}


// A run of the program on the five profiles with the advanced mapper on: the main window
// once its screen is still, or 0.
HWND StartOnFiveProfiles(TgxProgramRun& run)
{
    if (!WriteRemoteConfig(run.dir.file("TGX Remote Handler/"), remmapfixture::FiveProfiles(), "4.0.2026.0001"))
        return 0;
    run.WriteConfig("[MCE Remote Configuration]\r\nUseAdvRemoteMapper=True\r\n\r\n");
    if (!run.Start())
        return 0;
    const HWND window = run.Window();
    if (window)
        SettledScreen(window);
    return window;
}

// Up to the icon bar, Enter on the settings icon, down the page list to page 8, into its
// grid and right to column B: where the mapper opens.
void ToTheMapperCell(const TgxProgramRun& run, HWND window)
{
    for (int i = 0; i < 6 && RowOf(window) != "RowTop"; ++i)
        PressKey(run, window, vk::VK_UP);
    ASSERT_EQ(RowOf(window), "RowTop") << run.AllLogs().toStdString();
    PressKey(run, window, vk::VK_RETURN);
    ASSERT_EQ(RowOf(window), "RowSettings") << run.AllLogs().toStdString();
    for (int i = 0; i < 8; ++i)
        PressKey(run, window, vk::VK_DOWN);
    PressKey(run, window, vk::VK_RETURN);
    PressKey(run, window, vk::VK_RIGHT);
}

HWND MapperWindow()
{
    return FindProgWindow("TForm2", "TGX Advanced Remote Mapper Configuration");
}

// From the settings cursor on the MCE remote page's row 1, column B: Enter opens the mapper
// (modal, so the key is only posted).
HWND OpenMapper(HWND window)
{
    PostKeyToProgWindow(window, vk::VK_RETURN);
    HWND mapper = 0;
    WaitUntil([&] { return (mapper = MapperWindow()) != 0 && DescribeMapper(mapper).contains("Tab0_Btn_Save"); }, 50, 30000);
    return mapper;
}

} // namespace remote_mapper_program_test

using namespace remote_mapper_program_test;

TEST(TGXProgramRemoteMapper, OpenTickSaveCloseAndReopen)
{
    TgxProgramRun run;
    const HWND window = StartOnFiveProfiles(run);
    ASSERT_NE(window, 0u) << run.AllLogs().toStdString();
    // The program reads the mapping files at start and writes none of them.
    const QMap<QString, QByteArray> before = remmapfixture::FilesBelow(run.dir.file("TGX Remote Handler/"));
    ToTheMapperCell(run, window);

    HWND mapper = OpenMapper(window);
    ASSERT_NE(mapper, 0u) << run.AllLogs().toStdString();
    auto c = DescribeMapper(mapper);
    EXPECT_EQ(c.value("TabControl1").Items,
        QStringList({"Main Settings", "Global 1", "Global 2", "Front End", "Empty", "TGX"}));
    for (const char* n : {"EnProfile_P_3_B_999", "EdtName_P_3_B_999", "AddButton_P_3_B_999", "BtnProfDelete_P_3_B_999"})
        EXPECT_TRUE(c.contains(n)) << n;
    EXPECT_EQ(c.value("CbxButtonNm_P_4_B_2").Items.size(), 51);
    EXPECT_EQ(c.value("CbxButtonNm_P_4_B_2").Text, "Blue");
    EXPECT_TRUE(c.value("LongHotKeyChkCTRL_P_4_B_1").Shown);
    EXPECT_FALSE(c.contains("ShrtHotKeyChkCTRL_P_4_B_1"));
    EXPECT_FALSE(c.value("Tab0_Btn_Save").Enabled);
    const QImage shot = GrabProgWindow(mapper);
    ASSERT_FALSE(shot.isNull());
    KeepScreenshot(shot, "remote-mapper-program-opened");

    // tick the balloon hint: Save enabled; Save: the files change, Save disabled
    ASSERT_TRUE(ClickProgWindowControl(mapper, "Tab0_CheckBox_ShowSysTrayBalloonHint"));
    ASSERT_TRUE(WaitUntil([&] { return DescribeMapper(mapper).value("Tab0_Btn_Save").Enabled; }, 50, 10000));
    ASSERT_TRUE(ClickProgWindowControl(mapper, "Tab0_Btn_Save"));
    ASSERT_TRUE(WaitUntil([&] { return !DescribeMapper(mapper).value("Tab0_Btn_Save").Enabled; }, 50, 10000));
    const QMap<QString, QByteArray> after = remmapfixture::FilesBelow(run.dir.file("TGX Remote Handler/"));
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_TRUE(after.value("TGX_AdvRemMapCfg.xml").contains("<ShowSysTrayBalloonHint>True</ShowSysTrayBalloonHint>"));
    EXPECT_EQ(after.value("Profiles/TGX.rcp"), before.value("Profiles/TGX.rcp"));

    // an unsaved edit (the box again), close, reopen: still there, Save still enabled
    ASSERT_TRUE(ClickProgWindowControl(mapper, "Tab0_CheckBox_ShowSysTrayBalloonHint"));
    ASSERT_TRUE(WaitUntil([&] { return DescribeMapper(mapper).value("Tab0_Btn_Save").Enabled; }, 50, 10000));
    ASSERT_TRUE(CloseProgWindow(mapper));
    ASSERT_TRUE(WaitUntil([&] { return MapperWindow() == 0; }, 50, 10000));
    mapper = OpenMapper(window);
    ASSERT_NE(mapper, 0u) << run.AllLogs().toStdString();
    c = DescribeMapper(mapper);
    EXPECT_EQ(c.value("Tab0_CheckBox_ShowSysTrayBalloonHint").Checked, "0");
    EXPECT_TRUE(c.value("Tab0_Btn_Save").Enabled);
    ASSERT_TRUE(CloseProgWindow(mapper));
    ASSERT_TRUE(WaitUntil([&] { return MapperWindow() == 0; }, 50, 10000));
    EXPECT_FALSE(run.AllLogs().contains("Set_Lbl_Row_01BClick is not available yet")) << run.AllLogs().toStdString();
    EXPECT_TRUE(run.Stop(window));
}

TEST(TGXProgramRemoteMapper, FitsAScreenOf720Lines)
{
    TgxProgramRun run;
    run.dir.write("screen.json", "{\"screens\": [{\"name\": \"TV\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 720, "
                                 "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    run.env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + run.dir.file("screen.json"));
    const HWND window = StartOnFiveProfiles(run);
    ASSERT_NE(window, 0u) << run.AllLogs().toStdString();
    ToTheMapperCell(run, window);
    const HWND mapper = OpenMapper(window);
    ASSERT_NE(mapper, 0u) << run.AllLogs().toStdString();
    QMap<QString, QRect> at;
    for (const QString& line : QString::fromUtf8(DescribeProgWindow(mapper)).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() >= 5)
            at[f[0]] = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    }
    ASSERT_TRUE(at.contains("Form2"));
    const QRect form = at.value("Form2");
    EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(form)) << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();
    EXPECT_FALSE(at.value("HTLabel_FPS").intersects(at.value("TabControl1"))) << "the rate line under the tabs";
    EXPECT_FALSE(DescribeMapper(mapper).value("HTLabel_FPS").Text.isEmpty());
    KeepScreenshot(GrabProgWindow(mapper), "remote-mapper-720");
    EXPECT_TRUE(CloseProgWindow(mapper));
    ASSERT_TRUE(WaitUntil([&] { return MapperWindow() == 0; }, 50, 30000));
    EXPECT_TRUE(run.Stop(window));
}
