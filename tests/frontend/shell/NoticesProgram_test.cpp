// The real TGX program's first run offscreen with two language files: the language chooser,
// the privacy notice and the controller introduction, driven by clicks on their controls.
// Screenshots of each step are kept beside the test program (screenshots/notices-*.png).
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/BuildTree.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Waits until the window describes a control that satisfies Check.
bool WaitForControl(HWND window, const QString& name, const std::function<bool(const tDescribedControl&)>& check)
{
    return WaitUntil(
        [&] {
            const auto controls = DescribeControls(window);
            return controls.contains(name) && check(controls.value(name));
        },
        20, 20000);
}

TEST(TGXProgramNotices, FirstRunChoosesALanguageDismissesThePrivacyNoticeAndShowsTheIntroduction)
{
    TgxProgramRun fx;
    // a first run: no configuration; a second language beside English
    ASSERT_TRUE(QFile::remove(fx.dir.file("TGX.cfg")));
    tTranslations de;
    de.fPleaseSelectYourLanguage = QStringLiteral("Bitte Sprache wählen");
    de.fUpdatedTGXPrivPol = QStringLiteral("Datenschutz aktualisiert");
    de.fIntroQHBHeader = QStringLiteral("Willkommen");
    fx.dir.write("Languages/Deutsch.json", TranslationsToJson(de));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();

    ASSERT_TRUE(WaitForControl(window, "Rectangle_Default_Language", [](const tDescribedControl& c) { return c.Shown; }))
        << fx.AllLogs().toStdString();
    auto controls = DescribeControls(window);
    EXPECT_EQ(controls.value("DefLanguage_Listbox_Language_Item0").Text, QStringLiteral("Deutsch"));
    EXPECT_EQ(controls.value("DefLanguage_Listbox_Language_Item1").Text, QStringLiteral("English"));
    KeepScreenshot(SettledScreen(window), "notices-language");

    // choosing a language changes the chooser's header at once
    ASSERT_TRUE(ClickProgWindowControl(window, "DefLanguage_Listbox_Language_Item0"));
    EXPECT_TRUE(WaitForControl(window, "DefLanguage_Label_Header",
        [](const tDescribedControl& c) { return c.Text == QStringLiteral("Bitte Sprache wählen:"); }))
        << DescribeControls(window).value("DefLanguage_Label_Header").Text.toStdString();
    KeepScreenshot(SettledScreen(window), "notices-language-deutsch");

    // OK: the privacy notice in the chosen language
    ASSERT_TRUE(ClickProgWindowControl(window, "DefLanguage_Button_OK"));
    ASSERT_TRUE(WaitForControl(window, "Rectangle_PrivPol",
        [](const tDescribedControl& c) { return c.Shown && c.Opacity > 0.99; }));
    controls = DescribeControls(window);
    EXPECT_FALSE(controls.value("Rectangle_Default_Language").Shown);
    EXPECT_EQ(controls.value("PrivPol_Label_Header").Text, QStringLiteral("Datenschutz aktualisiert"));
    EXPECT_EQ(controls.value("Rectangle_PrivPol").H, 600);
    KeepScreenshot(SettledScreen(window), "notices-privacy");
    EXPECT_TRUE(fx.dir.read("TGX.cfg").contains("Language=Deutsch"));

    // Dismiss stores today's date; with a controller set up but no address the introduction
    // follows, in German 900 high with its buttons 100 above its bottom
    ASSERT_TRUE(ClickProgWindowControl(window, "PrivPol_Button_Dismiss"));
    const QDate today = QDate::currentDate();
    const QByteArray stamp = "PrivacyPolNotifyDate=" + QByteArray::number(today.year() * 10000 + today.month() * 100 + today.day());
    EXPECT_TRUE(WaitUntil([&] { return fx.dir.read("TGX.cfg").contains(stamp); }, 20, 20000))
        << fx.dir.read("TGX.cfg").toStdString();
    ASSERT_TRUE(WaitForControl(window, "PrivPol_Label_Header",
        [](const tDescribedControl& c) { return c.Text == QStringLiteral("Willkommen"); }));
    ASSERT_TRUE(WaitForControl(window, "Rectangle_PrivPol",
        [](const tDescribedControl& c) { return c.Shown && c.Opacity > 0.99; }));
    controls = DescribeControls(window);
    EXPECT_EQ(controls.value("Rectangle_PrivPol").H, 900);
    EXPECT_EQ(controls.value("PrivPol_Button_ViewNow").Y, 800);
    EXPECT_EQ(controls.value("PrivPol_Button_Dismiss").Y, 800);
    EXPECT_EQ(controls.value("PrivPol_Button_Dismiss").Text, QStringLiteral("OK"));
    KeepScreenshot(SettledScreen(window), "notices-introduction");

    EXPECT_TRUE(fx.Stop(window)) << fx.AllLogs().toStdString();
}

} // namespace

// A first start in a folder without the program files: one message names the missing folders;
// the missing pictures are not reported again, box by box.
TEST(TGXProgramNotices, AFolderWithoutProgramFilesSaysSoOnce)
{
    TgxProgramRun fx;
    ASSERT_TRUE(QFile::remove(fx.dir.file("TGX.cfg")));
    for (const char* folder : {"Languages", "Skins", "Cover Profiles", "Links"})
        QDir(fx.dir.file(folder)).removeRecursively();
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    const auto modalText = [&] { return QString::fromUtf8(DescribeProgWindow(window)).section("\nModalText\t", 1).section('\n', 0, 0); };
    ASSERT_TRUE(WaitUntil([&] { return !modalText().isEmpty(); }, 20, 60000)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(modalText().startsWith("TGX cannot find its program files in ")) << modalText().toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !DescribeProgWindow(window).contains("\nModal\t") || !modalText().startsWith("TGX cannot find"); }, 20, 30000));
    KeepScreenshot(SettledScreen(window), "notices-no-program-files");
    EXPECT_FALSE(DescribeProgWindow(window).contains("\nModal\t")) << modalText().toStdString();
    EXPECT_FALSE(QString::fromUtf8(fx.dir.read("TGX_ErrorLog.txt")).contains("[UpdateBackground]"));
    EXPECT_TRUE(fx.Stop(window));
}
