// The real TGX program, its settings overlay edited by keys and clicks: the controller name and
// time-out through the text box, a toggle, then SAVE writes TGX.cfg with exactly those values
// changed; a second run changes a toggle and link 8's address (the text box on page 9) and
// DISCARDs: the file stays as it was and the overlay shows the old values again. The pages 6,
// 8, 9 and 13 are kept as screenshots (the code picture on page 13 only).
#include <gtest/gtest.h>
#include "tests/support/ConfigValues.h"
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>

namespace {

struct EditingProgram : TgxProgramRun
{
    bool ready = false;

    explicit EditingProgram(const QByteArray& Extra = {})
    {
        if (!GenerateLibrary(3))
            return;
        QJsonObject language;
        for (const tTranslations::Field& f : tTranslations::Fields())
            language.insert(f.MemberName, f.FieldName);
        dir.write("Languages/FieldNames.json", QJsonDocument(language).toJson());
        env.insert("GSETTINGS_BACKEND", "memory");
        WriteConfig(LibraryConfig() + "[Movie Library Scanning]\r\nAutoScan=True\r\n\r\n"
                                      "[Tanager Hubkeeper Settings]\r\nQHBNameOrIP=hub\r\nQHBTimeout=5\r\n\r\n"
                                      "[Display Settings]\r\nLanguage=FieldNames\r\n\r\n" +
            Extra);
        ready = true;
    }

    HWND OpenOverlay()
    {
        if (!Start())
            return 0;
        if (!WaitUntil([&] { return FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000))
            return 0;
        const HWND window = Window();
        SettledScreen(window);
        PressKey(*this, window, vk::VK_UP);
        for (int i = 0; i < 11; ++i)
            PressKey(*this, window, vk::VK_LEFT);
        PressKey(*this, window, vk::VK_RETURN);
        return window;
    }
    // A click on a named control of the overlay, then the program idle again.
    static void Click(HWND window, const QString& Name)
    {
        ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 20000));
        const QString before = DescribeProgWindow(window);
        ASSERT_TRUE(ClickProgWindowControl(window, Name)) << Name.toStdString();
        WaitUntil([&] { return DescribeProgWindow(window) != before; }, 20, 5000);
        SettledScreen(window);
    }
    // Two clicks on a cell: the first takes the cursor, the second acts.
    static void Activate(HWND window, const QString& Cell)
    {
        Click(window, Cell);
        Click(window, Cell);
    }
    // Clears the open text box and types Text (lower-case letters, digits, '.' and '/'), then Enter.
    void TypeIntoBox(HWND window, int Erase, const QString& Text)
    {
        for (int i = 0; i < Erase; ++i)
            PressKey(*this, window, vk::VK_BACK);
        for (QChar c : Text) {
            int key = c.toUpper().unicode();
            if (c == QLatin1Char('.'))
                key = 0xBE; // VK_OEM_PERIOD
            else if (c == QLatin1Char('/'))
                key = 0xBF; // VK_OEM_2
            PressKey(*this, window, key);
        }
        PressKey(*this, window, vk::VK_RETURN);
    }
    static QString Cell(HWND window, const QString& Name) { return DescribeControls(window).value(Name).Text; }
};

} // namespace

TEST(TGXProgramSettingsEditing, EditedValuesAreSavedAndNothingElse)
{
    EditingProgram fx;
    ASSERT_TRUE(fx.ready);
    const HWND window = fx.OpenOverlay();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    ASSERT_TRUE(DescribeControls(window).value("Rectangle_Settings_Background").Shown) << fx.AllLogs().toStdString();

    // A first SAVE without a change writes the program's own full file: the baseline.
    const QString cfg = fx.dir.file("TGX.cfg");
    QFile::remove(cfg);
    EditingProgram::Click(window, "Set_Lbl_Menu_14_Save");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(cfg); }, 20, 10000)) << "SAVE without a change wrote nothing";
    const QMap<QString, QString> baseline = ConfigValues(cfg);
    PressKey(fx, window, vk::VK_RETURN); // the icon bar's settings icon again

    // The controller name: the box opens over the label's end with the stored name.
    EditingProgram::Activate(window, "Set_Lbl_Row_02A");
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSetQHBIP\n"));
    EXPECT_TRUE(DescribeControls(window).value("Settings_Edit_PDVDOptions").Shown);
    KeepScreenshot(SettledScreen(window), "settings-page0-namebox");
    fx.TypeIntoBox(window, 0, "media.lan"); // the stored name is selected: typing replaces it
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSettings\n"));
    EXPECT_FALSE(DescribeControls(window).value("Settings_Edit_PDVDOptions").Shown);
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_02A"), "fM00_QHBNameOrIP:  media.lan");
    // The time-out: letters are typed too, but only a whole number is stored.
    EditingProgram::Activate(window, "Set_Lbl_Row_03A");
    fx.TypeIntoBox(window, 0, "45");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_03A"), "fM00_QHBTimeout:  45 s");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Menu_14_Save"), "fSave");
    // Page 1: the automatic scan off.
    EditingProgram::Click(window, "Set_Lbl_Menu_01_MovieScanning");
    EditingProgram::Activate(window, "Set_Lbl_Row_09A");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_09A"), "fM01_RunSmartSync:  fDisabled");

    EditingProgram::Click(window, "Set_Lbl_Menu_14_Save");
    ASSERT_TRUE(WaitUntil([&] { return ConfigValues(cfg) != baseline; }, 20, 10000));
    EXPECT_EQ(ConfigDifferences(baseline, ConfigValues(cfg)),
        QStringList({"Movie Library Scanning/AutoScan=False", "Tanager Hubkeeper Settings/QHBNameOrIP=media.lan",
            "Tanager Hubkeeper Settings/QHBTimeout=45"}));
    EXPECT_FALSE(DescribeControls(window).value("Rectangle_Settings_Background").Shown);
    EXPECT_TRUE(fx.Stop(window));
}

TEST(TGXProgramSettingsEditing, DiscardPutsTheLoadedSettingsBack)
{
    EditingProgram fx("[Video Playback Options]\r\nAdjRefreshRate=True\r\n\r\n[External Links]\r\nLink08_LinkType=ltCustom_URL\r\nLink08_Icon=\r\n"
                      "Link08_Path=https://films.example.org/\r\nLink08_Params=Films\r\n\r\n");
    ASSERT_TRUE(fx.ready);
    const QByteArray before = fx.dir.read("TGX.cfg");
    const HWND window = fx.OpenOverlay();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();

    EditingProgram::Click(window, "Set_Lbl_Menu_01_MovieScanning");
    EditingProgram::Activate(window, "Set_Lbl_Row_09A");
    EditingProgram::Click(window, "Set_Lbl_Menu_09_Links");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_07A"), "f-8 fM09_URL:  https://films.example.org/");
    EditingProgram::Activate(window, "Set_Lbl_Row_07A");
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSetLinkURL\n"));
    fx.TypeIntoBox(window, 1, "/new"); // Backspace clears the selected value (a second one would leave the box)
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_07A"), "f-8 fM09_URL:  /new");
    KeepScreenshot(SettledScreen(window), "settings-page9");

    EditingProgram::Click(window, "Set_Lbl_Menu_14_Discard");
    EXPECT_FALSE(DescribeControls(window).value("Rectangle_Settings_Background").Shown);
    EXPECT_EQ(fx.dir.read("TGX.cfg"), before) << "DISCARD wrote the file";
    // Open again: the values as loaded.
    PressKey(fx, window, vk::VK_RETURN);
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Menu_14_Discard"), "fExit");
    EditingProgram::Click(window, "Set_Lbl_Menu_09_Links");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_07A"), "f-8 fM09_URL:  https://films.example.org/");
    EditingProgram::Click(window, "Set_Lbl_Menu_01_MovieScanning");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_09A"), "fM01_RunSmartSync:  fEnabled");

    // The other pages of this issue, looked at: the refresh table, the remote, About.
    EditingProgram::Click(window, "Set_Lbl_Menu_06_PlaybackOptions");
    // The refresh-rate table is shown while the refresh rate is adjusted (on in this fixture).
    EXPECT_TRUE(DescribeControls(window).value("Set_Lbl_Row_13E").Shown);
    EXPECT_TRUE(DescribeControls(window).value("Set_Lbl_Row_11E").Shown);
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_11A"), "fM06_AutoAdjRefRate:  fEnabled");
    KeepScreenshot(SettledScreen(window), "settings-page6");
    EXPECT_FALSE(DescribeControls(window).value("Settings_Img_QRCode").Shown);
    EditingProgram::Click(window, "Set_Lbl_Menu_08_MCERemote");
    KeepScreenshot(SettledScreen(window), "settings-page8");
    EXPECT_TRUE(EditingProgram::Cell(window, "Set_Lbl_Row_06A").endsWith(")"));
    EditingProgram::Click(window, "Set_Lbl_Menu_13_About");
    KeepScreenshot(SettledScreen(window), "settings-page13");
    EXPECT_TRUE(DescribeControls(window).value("Settings_Img_QRCode").Shown);
    EditingProgram::Click(window, "Set_Lbl_Menu_14_Discard");
    EXPECT_EQ(fx.dir.read("TGX.cfg"), before);
    EXPECT_TRUE(fx.Stop(window));
}

TEST(TGXProgramSettingsEditing, PlaybackAndDisplayCellsAndTheLanguageMenu)
{
    EditingProgram fx("[Video Playback Options]\r\nAdjRefreshRate=True\r\nFPSDefault=60\r\nAutomarkWatchedThreshold=85\r\n\r\n");
    ASSERT_TRUE(fx.ready);
    const HWND window = fx.OpenOverlay();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    const QString cfg = fx.dir.file("TGX.cfg");

    EditingProgram::Click(window, "Set_Lbl_Menu_06_PlaybackOptions");
    EditingProgram::Activate(window, "Set_Lbl_Row_11E");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_11E"), "fM06_DefaultRate:  71.928Hz");
    // The threshold box takes digits only; 50 is stored as 75.
    EditingProgram::Activate(window, "Set_Lbl_Row_06B");
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSetWatchedThresh\n"));
    EXPECT_TRUE(DescribeControls(window).value("Settings_Edit_DetailsDelay").Shown);
    fx.TypeIntoBox(window, 0, "5x0");
    EXPECT_EQ(EditingProgram::Cell(window, "Set_Lbl_Row_06B"), "fM06_AutoMarkWatchedThreshold:  75%");

    // The language menu opens on the language in force; Up to English and Enter take English,
    // and the overlay speaks English at once.
    EditingProgram::Click(window, "Set_Lbl_Menu_07_DisplaySettings");
    EditingProgram::Activate(window, "Set_Lbl_Row_01A");
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSetLanguage\n"));
    const QString language = ConfigValues(cfg).value("Display Settings/Language");
    EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("\nPopup\tSettings_PopupMenu_Languages\t" + language.toUtf8() + "\n"); }, 20, 10000))
        << language.toStdString() << "\n"
        << DescribeProgWindow(window).toStdString();
    for (int i = 0; i < 4 && !DescribeProgWindow(window).contains("\tEnglish\n"); ++i)
        PressKey(fx, window, vk::VK_UP);
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return EditingProgram::Cell(window, "Set_Lbl_Menu_07_DisplaySettings") != "fM07_Menu_DisplaySettings"; }, 20, 10000))
        << DescribeProgWindow(window).toStdString();
    EXPECT_TRUE(EditingProgram::Cell(window, "Set_Lbl_Row_01A").endsWith(":  English"));
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSettings\n"));
    KeepScreenshot(SettledScreen(window), "settings-page7-english");

    EditingProgram::Click(window, "Set_Lbl_Menu_14_Save");
    ASSERT_TRUE(WaitUntil([&] { return ConfigValues(cfg).value("Display Settings/Language") == "English"; }, 20, 10000));
    const QMap<QString, QString> saved = ConfigValues(cfg);
    EXPECT_EQ(saved.value("Video Playback Options/FPSDefault"), "71");
    EXPECT_EQ(saved.value("Video Playback Options/AutomarkWatchedThreshold"), "75");
    EXPECT_TRUE(fx.Stop(window));
}
