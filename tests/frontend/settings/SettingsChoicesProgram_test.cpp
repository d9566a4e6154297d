// The real TGX program, its settings overlay driven from outside: library folders added through
// the folder choice and one removed, link 8 made a custom program chosen through the file choice,
// with an icon from the icon list and parameters; SAVE, a new start shows them kept; changed
// again and DISCARDed, the file and the settings stay as saved. A second test runs the program
// as a user without administrator rights, the user coming from a real controller: the overlay
// shows pages 3 and 7 only and opens on page 3.
#include <gtest/gtest.h>

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/ConfigValues.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

const char* const kMenuLabels[14] = {"00_Hubkeeper", "01_MovieScanning", "02_MusicScanning", "03_StartupOptions",
    "04_AudioSettings", "05_ISOMounting", "06_PlaybackOptions", "07_DisplaySettings", "08_MCERemote", "09_Links",
    "10_EventHandlers", "11_Future", "12_Future", "13_About"};

// The overlay opened from the icon bar's settings icon, as a person does with the remote.
bool OpenSettings(const TgxProgramRun& Run, HWND Window)
{
    for (int i = 0; i < 6 && !DescribeProgWindow(Window).contains("\nRow\tRowTop\n"); ++i)
        PressKey(Run, Window, vk::VK_UP);
    for (int i = 0; i < 11; ++i)
        PressKey(Run, Window, vk::VK_LEFT);
    PressKey(Run, Window, vk::VK_RETURN);
    return WaitUntil([&] { return DescribeControls(Window).value("Rectangle_Settings_Background").Shown; }, 20, 20000);
}

bool Idle(HWND Window)
{
    return WaitUntil([&] { return DescribeProgWindow(Window).startsWith("KeyBusy\t0\n"); }, 20, 20000);
}

// A click on a named control, then the program idle and its screen still again.
void Click(HWND Window, const QString& Name)
{
    ASSERT_TRUE(Idle(Window));
    const QByteArray before = DescribeProgWindow(Window);
    ASSERT_TRUE(ClickProgWindowControl(Window, Name)) << Name.toStdString();
    WaitUntil([&] { return DescribeProgWindow(Window) != before; }, 20, 5000);
    SettledScreen(Window);
}

// Two clicks on a cell: the first takes the cursor, the second acts.
void Activate(HWND Window, const QString& Cell)
{
    Click(Window, Cell);
    Click(Window, Cell);
}

bool ChooserOpen(HWND Window);

// Clicks a cell until its folder or file choice is open: a first click only takes the cursor
// unless it is on the cell already.
void OpenChooserFrom(HWND Window, const QString& Cell)
{
    Click(Window, Cell);
    if (!ChooserOpen(Window))
        Click(Window, Cell);
}

QString Cell(HWND Window, const QString& Name) { return DescribeControls(Window).value(Name).Text; }

bool ChooserOpen(HWND Window) { return DescribeProgWindow(Window).contains("\nModal\tPathChooser\n"); }

// Posts the keys that type Text into the dialog in front: letters (Shift for capitals), digits,
// "/", ".", "-", "_" and blanks.
void TypeKeys(HWND Window, const QString& Text)
{
    for (QChar c : Text) {
        int key = 0, modifiers = 0;
        if (c.unicode() < 128 && c.isLetter()) {
            key = c.toUpper().unicode();
            modifiers = c.isUpper() ? kKeyShift : 0;
        } else if (c.unicode() < 128 && c.isDigit()) {
            key = c.unicode();
        } else if (c == QLatin1Char('/')) {
            key = 0xBF; // VK_OEM_2
        } else if (c == QLatin1Char('.')) {
            key = 0xBE; // VK_OEM_PERIOD
        } else if (c == QLatin1Char('-') || c == QLatin1Char('_')) {
            key = 0xBD; // VK_OEM_MINUS
            modifiers = c == QLatin1Char('_') ? kKeyShift : 0;
        } else if (c == QLatin1Char(' ')) {
            key = vk::VK_SPACE;
        }
        ASSERT_NE(key, 0) << "no key types " << QString(c).toStdString();
        ASSERT_TRUE(PostKeyToProgWindow(Window, key, modifiers));
    }
}

// In the open folder or file choice: the path line replaced by Path (Ctrl+A selects what it
// holds), then Enter as many times as given; true once the choice is closed.
bool ChoosePath(const TgxProgramRun& Run, HWND Window, const QString& Path, int Enters)
{
    if (!WaitUntil([&] { return ChooserOpen(Window); }, 20, 20000))
        return false;
    EXPECT_TRUE(PostKeyToProgWindow(Window, 'A', kKeyCtrl));
    TypeKeys(Window, Path);
    for (int i = 0; i < Enters; ++i)
        PressKey(Run, Window, vk::VK_RETURN);
    return WaitUntil([&] { return !ChooserOpen(Window); }, 20, 20000);
}

// A small picture for the icon list.
QByteArray IconPng(QColor Colour)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct ChoicesProgram : TgxProgramRun
{
    bool ready = false;
    ChoicesProgram()
    {
        if (!GenerateLibrary(3))
            return;
        QJsonObject language;
        for (const tTranslations::Field& f : tTranslations::Fields())
            language.insert(f.MemberName, f.FieldName);
        dir.write("Languages/FieldNames.json", QJsonDocument(language).toJson());
        dir.write("Links/films.png", IconPng(Qt::darkRed));
        dir.write("Links/tunes.png", IconPng(Qt::darkGreen));
        dir.write("Tools/run me", "#!/bin/sh\n");
        dir.write("Tools/other", "#!/bin/sh\n");
        for (const char* folder : {"Extra/One", "Extra/Two"})
            QDir().mkpath(dir.file(folder));
        env.insert("GSETTINGS_BACKEND", "memory");
        WriteConfig(LibraryConfig() + "[Display Settings]\r\nLanguage=FieldNames\r\n\r\n");
        ready = true;
    }
    HWND StartAndOpen()
    {
        if (!Start())
            return 0;
        if (!WaitUntil([&] { return FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000))
            return 0;
        const HWND window = Window();
        if (window == 0)
            return 0;
        SettledScreen(window);
        return OpenSettings(*this, window) ? window : 0;
    }
    // The folder as the program stores it: the program folder's path with one "/" at the end.
    QString Folder(const QString& Relative) const { return QDir::cleanPath(dir.file(Relative)) + "/"; }
};

} // namespace

TEST(TGXProgramSettingsChoices, FoldersProgramAndIconAreChosenThroughThePromptsAndKept)
{
    ChoicesProgram fx;
    ASSERT_TRUE(fx.ready);
    const QString cfg = fx.dir.file("TGX.cfg");
    HWND window = fx.StartAndOpen();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    // A first SAVE without a change writes the program's own full file: the baseline.
    QFile::remove(cfg);
    Click(window, "Set_Lbl_Menu_14_Save");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(cfg); }, 20, 10000)) << "SAVE without a change wrote nothing";
    const QMap<QString, QString> baseline = ConfigValues(cfg);
    PressKey(fx, window, vk::VK_RETURN); // the icon bar's settings icon again

    // Page 1: two folders added through the folder choice. The first is typed and taken with
    // Enter twice (open, then take); the choice is on screen meanwhile.
    Click(window, "Set_Lbl_Menu_01_MovieScanning");
    OpenChooserFrom(window, "Set_Lbl_Row_01A");
    ASSERT_TRUE(WaitUntil([&] { return ChooserOpen(window); }, 20, 20000)) << DescribeProgWindow(window).toStdString();
    EXPECT_TRUE(PostKeyToProgWindow(window, 'A', kKeyCtrl));
    TypeKeys(window, QDir::cleanPath(fx.dir.file("Extra")));
    PressKey(fx, window, vk::VK_RETURN); // opens Extra: "../", "One/", "Two/"
    PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(SettledScreen(window), "settings-folder-choice");
    PressKey(fx, window, vk::VK_DOWN); // "One/"
    PressKey(fx, window, vk::VK_RETURN);
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !ChooserOpen(window); }, 20, 20000));
    Idle(window);
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_03A").trimmed(), fx.Folder("Extra/One"));
    OpenChooserFrom(window, "Set_Lbl_Row_01A");
    ASSERT_TRUE(ChoosePath(fx, window, QDir::cleanPath(fx.dir.file("Extra/Two")), 2));
    Idle(window);
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_04A").trimmed(), fx.Folder("Extra/Two"));
    // A cancelled choice adds nothing.
    OpenChooserFrom(window, "Set_Lbl_Row_01A");
    ASSERT_TRUE(WaitUntil([&] { return ChooserOpen(window); }, 20, 20000));
    PressKey(fx, window, vk::VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !ChooserOpen(window); }, 20, 20000));
    Idle(window);
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_05A").trimmed().isEmpty()) << Cell(window, "Set_Lbl_Row_05A").toStdString();
    // The remove entry, then "One" selected and removed.
    Activate(window, "Set_Lbl_Row_01B");
    Click(window, "Set_Lbl_Row_03A");
    Click(window, "Set_Lbl_Row_03A");
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_03A").trimmed(), fx.Folder("Extra/Two"));
    KeepScreenshot(SettledScreen(window), "settings-folders-chosen");

    // Page 9: link 8 made a custom program (second entry of its menu), the program chosen
    // through the file choice, an icon from Links/ and parameters. The menu opens on link 8's
    // web address in its sub-menu; Back returns to the menu, and Up reaches the custom program.
    Click(window, "Set_Lbl_Menu_09_Links");
    Activate(window, "Set_Lbl_Row_04A");
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSetLinkTypeCustom\n"));
    EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("\nPopup\tURLs\t"); }, 20, 10000))
        << DescribeProgWindow(window).toStdString();
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nPopup\tSettings_PopupMenu_LinkOptionsCustom\tURLs\n"));
    for (int i = 0; i < 6 && !DescribeProgWindow(window).contains("\tfM09_CustomApp\n"); ++i)
        PressKey(fx, window, vk::VK_UP);
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nPopup\tSettings_PopupMenu_LinkOptionsCustom\tfM09_CustomApp\n"));
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return Cell(window, "Set_Lbl_Row_07A").contains("Select EXE to run"); }, 20, 10000))
        << DescribeProgWindow(window).toStdString();
    OpenChooserFrom(window, "Set_Lbl_Row_07A");
    ASSERT_TRUE(ChoosePath(fx, window, fx.dir.file("Tools/run me"), 1)) << DescribeProgWindow(window).toStdString();
    Idle(window);
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_07A").endsWith(fx.dir.file("Tools/run me"))) << Cell(window, "Set_Lbl_Row_07A").toStdString();
    Activate(window, "Set_Lbl_Row_08A"); // the icon list in name order, its first entry selected: Enter takes it
    EXPECT_TRUE(DescribeControls(window).value("Settings_ComboBox").Shown) << DescribeProgWindow(window).toStdString();
    {
        // A long list shows only the rows that fit the box, never past the overlay's bottom.
        const QMap<QString, tDescribedControl> shown = DescribeControls(window);
        const tDescribedControl box = shown.value("Settings_ComboBox");
        int rows = 0, visible = 0;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            if (it.key().startsWith("Settings_ComboBox_Item")) {
                ++rows;
                if (it->Shown) {
                    ++visible;
                    EXPECT_GE(it->Y, 0) << it.key().toStdString();
                    EXPECT_LE(it->Y + it->H, box.H) << it.key().toStdString();
                }
            }
        EXPECT_GT(rows, 8);
        EXPECT_EQ(visible, 8);
        EXPECT_LE(box.Y + box.H, 1080);
    }
    KeepScreenshot(SettledScreen(window), "settings-link8-iconlist");
    PressKey(fx, window, vk::VK_RETURN);
    Activate(window, "Set_Lbl_Row_08B");
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSetLinkSearchParams\n"));
    TypeKeys(window, "fast");
    PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(SettledScreen(window), "settings-link8-program");

    // Pages 2, 4 and 10 through the real program: the page cursor bar frames the page's label and its
    // cells hold that page's texts only.
    const struct
    {
        const char* label;
        const char* prefix;
        const char* shot;
        int page;
    } pages[] = {{"Set_Lbl_Menu_02_MusicScanning", "fM02_", "settings-page2", 2},
        {"Set_Lbl_Menu_04_AudioSettings", "fM04_", "settings-page4", 4},
        {"Set_Lbl_Menu_10_EventHandlers", "fM10_", "settings-page10", 10}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.label);
        Click(window, p.label);
        ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("Rectangle_Settings_Menu_Selected").Y == p.page * 65 + 77; }, 20, 10000))
            << DescribeProgWindow(window).toStdString();
        int own = 0;
        const QMap<QString, tDescribedControl> shown = DescribeControls(window);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            if (it.key().startsWith("Set_Lbl_Row_") && it->Shown && it->Text.contains("fM")) {
                EXPECT_TRUE(it->Text.contains(p.prefix)) << it.key().toStdString() << ": " << it->Text.toStdString();
                own += it->Text.contains(p.prefix) ? 1 : 0;
            }
        EXPECT_GT(own, 0);
        KeepScreenshot(SettledScreen(window), p.shot);
    }

    Click(window, "Set_Lbl_Menu_14_Save");
    ASSERT_TRUE(WaitUntil([&] { return ConfigValues(cfg).value("External Links/Link08_Params") == "fast"; }, 20, 10000))
        << fx.dir.read("TGX.cfg").toStdString();
    // The file differs from the baseline in exactly the choices made.
    // (a custom link has no preset id).
    EXPECT_EQ(ConfigDifferences(baseline, ConfigValues(cfg)).join("\n").toStdString(),
        QStringList({"External Links/Link08_ID=", "External Links/Link08_Icon=films.png", "External Links/Link08_LinkType=ltCustom_App",
                        "External Links/Link08_Params=fast", "External Links/Link08_Path=" + fx.dir.file("Tools/run me"),
                        "Movie Folders/MovieFolder_2=" + fx.Folder("Extra/Two")})
            .join("\n")
            .toStdString());
    ASSERT_TRUE(fx.Stop(window));

    // A new start keeps them.
    window = fx.StartAndOpen();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    Click(window, "Set_Lbl_Menu_01_MovieScanning");
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_02A").trimmed(), "M:\\Movies\\");
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_03A").trimmed(), fx.Folder("Extra/Two"));
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_04A").trimmed().isEmpty());
    Click(window, "Set_Lbl_Menu_09_Links");
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_07A").endsWith(fx.dir.file("Tools/run me")));
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_08A").contains("films.png")) << Cell(window, "Set_Lbl_Row_08A").toStdString();
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_08B").contains("fast")) << Cell(window, "Set_Lbl_Row_08B").toStdString();
    KeepScreenshot(SettledScreen(window), "settings-link8-kept");

    // Changed again (another program, the next icon, a folder added), then DISCARD: the file
    // stays byte for byte, and the overlay opened again shows the saved choices.
    const QByteArray saved = fx.dir.read("TGX.cfg");
    OpenChooserFrom(window, "Set_Lbl_Row_07A");
    ASSERT_TRUE(ChoosePath(fx, window, fx.dir.file("Tools/other"), 1));
    Idle(window);
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_07A").endsWith(fx.dir.file("Tools/other")));
    Activate(window, "Set_Lbl_Row_08A");
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_RETURN);
    EXPECT_FALSE(Cell(window, "Set_Lbl_Row_08A").contains("films.png")) << Cell(window, "Set_Lbl_Row_08A").toStdString();
    Click(window, "Set_Lbl_Menu_01_MovieScanning");
    OpenChooserFrom(window, "Set_Lbl_Row_01A");
    ASSERT_TRUE(ChoosePath(fx, window, QDir::cleanPath(fx.dir.file("Extra/One")), 2));
    Idle(window);
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_04A").trimmed(), fx.Folder("Extra/One"));
    Click(window, "Set_Lbl_Menu_14_Discard");
    EXPECT_EQ(fx.dir.read("TGX.cfg"), saved) << "DISCARD wrote the file";
    PressKey(fx, window, vk::VK_RETURN); // the icon bar's settings icon again
    Click(window, "Set_Lbl_Menu_01_MovieScanning");
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_03A").trimmed(), fx.Folder("Extra/Two"));
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_04A").trimmed().isEmpty());
    Click(window, "Set_Lbl_Menu_09_Links");
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_07A").endsWith(fx.dir.file("Tools/run me")));
    EXPECT_TRUE(Cell(window, "Set_Lbl_Row_08A").contains("films.png")) << Cell(window, "Set_Lbl_Row_08A").toStdString();
    Click(window, "Set_Lbl_Menu_14_Discard");
    EXPECT_EQ(fx.dir.read("TGX.cfg"), saved);
    EXPECT_TRUE(fx.Stop(window));
}

namespace {

// The controller's library: the sample users (0 an administrator, 1 not), no PIN, nothing
// waiting to be synced.
tMovieDB ControllerLibrary()
{
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title)
        t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents)
        e.Sync = false;
    for (tUserAccount& u : db.UserDB.Users) {
        u.Preferences.Sync = false;
        u.PIN.clear();
    }
    return db;
}

} // namespace

// The front end takes its user from a real controller: with two users it is the second, who is
// no administrator. The overlay shows pages 3 and 7 only and opens on page 3.
TEST(TGXProgramSettingsChoices, AUserWithoutAdministratorRightsSeesPagesThreeAndSeven)
{
    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    const tMovieDB library = ControllerLibrary();
    ASSERT_FALSE(library.UserDB.Users.at(1).Admin);
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(library, cMovieDBVersion));
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000)) << qhb.Output().toStdString();
    }

    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                             "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
                             "[Logging]\r\nDebugLogging=True\r\n\r\n");
    ASSERT_TRUE(run.Start());
    const HWND window = run.Window();
    ASSERT_NE(window, HWND(0)) << run.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return run.dir.read("Logs/DebugLog_QHB_Sync.txt").contains("Successfully Imported MovieDB Full Export"); }, 50, 60000))
        << run.AllLogs().toStdString() << qhb.Output().toStdString();
    SettledScreen(window);
    if (!OpenSettings(run, window)) {
        KeepScreenshot(SettledScreen(window), "settings-user-failed-open");
        FAIL() << DescribeProgWindow(window).left(3000).toStdString();
    }
    SettledScreen(window);

    const QMap<QString, tDescribedControl> shown = DescribeControls(window);
    QStringList pages;
    for (int p = 0; p < 14; ++p)
        if (shown.value(QStringLiteral("Set_Lbl_Menu_") + kMenuLabels[p]).Shown)
            pages << QString::number(p);
    EXPECT_EQ(pages, QStringList({"3", "7"}));
    EXPECT_TRUE(shown.value("Set_Lbl_Menu_14_Discard").Shown);
    // The cursor on page 3's label (white); its cells are painted.
    EXPECT_EQ(shown.value("Set_Lbl_Menu_03_StartupOptions").Color, "#FFFFFFFF");
    EXPECT_NE(shown.value("Set_Lbl_Menu_07_DisplaySettings").Color, "#FFFFFFFF");
    EXPECT_FALSE(shown.value("Set_Lbl_Row_01A").Text.isEmpty());
    KeepScreenshot(SettledScreen(window), "settings-user-page3");
    // Down walks to page 7 and no further; the hidden pages are never reached.
    PressKey(run, window, vk::VK_DOWN);
    EXPECT_EQ(DescribeControls(window).value("Set_Lbl_Menu_07_DisplaySettings").Color, "#FFFFFFFF");
    PressKey(run, window, vk::VK_DOWN);
    const QMap<QString, tDescribedControl> after = DescribeControls(window);
    EXPECT_NE(after.value("Set_Lbl_Menu_08_MCERemote").Color, "#FFFFFFFF");
    EXPECT_FALSE(after.value("Set_Lbl_Menu_08_MCERemote").Shown);
    KeepScreenshot(SettledScreen(window), "settings-user-page7");
    Click(window, "Set_Lbl_Menu_14_Discard");
    EXPECT_TRUE(run.Stop(window)) << run.AllLogs().toStdString();
    EXPECT_TRUE(qhb.CloseThroughServer());
}

// "Test Hubkeeper Connection" with nothing listening at the controller's address: the box says
// so with the system's error (its number and text) and comes within the connection time-out.
TEST(TGXProgramSettingsChoices, TheControllerTestWithNothingListeningAnswersWithinItsTimeOut)
{
    TgxProgramRun run;
    ASSERT_TRUE(run.GenerateLibrary(3));
    run.env.insert("TGX_QHB_PORT", QString::number(TQHBProgramRun::FreePort())); // nobody listens there
    run.WriteConfig(TgxProgramRun::LibraryConfig() +
        "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=5\r\n\r\n");
    ASSERT_TRUE(run.Start());
    const HWND window = run.Window();
    ASSERT_NE(window, HWND(0)) << run.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return run.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << run.AllLogs().toStdString();
    SettledScreen(window);
    ASSERT_TRUE(OpenSettings(run, window)) << DescribeProgWindow(window).left(2000).toStdString();
    EXPECT_EQ(Cell(window, "Set_Lbl_Row_04A"), "Test Hubkeeper Connection");
    Click(window, "Set_Lbl_Row_04A"); // the cursor on the test

    ASSERT_TRUE(Idle(window));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ClickProgWindowControl(window, "Set_Lbl_Row_04A"));
    QString text;
    ASSERT_TRUE(WaitUntil(
        [&] {
            text = QString::fromUtf8(DescribeProgWindow(window)).section("\nModalText\t", 1).section('\n', 0, 0);
            return !text.isEmpty();
        },
        20, 120000))
        << run.AllLogs().toStdString();
    const qint64 took = clock.elapsed();
    std::printf("settings: the controller test answered after %lld ms (time-out 5000 ms)\n", took);
    EXPECT_EQ(text, "[ERROR]  EIdSocketError:  Socket Error # 10061\\nConnection refused.");
    // Within the time-out: a refused connection is known at once, and nothing else runs first.
    EXPECT_LT(took, 5000);
    KeepScreenshot(SettledScreen(window), "settings-controller-test-refused");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    EXPECT_TRUE(WaitUntil([&] { return !DescribeProgWindow(window).contains("\nModal\t"); }, 20, 30000));
    Click(window, "Set_Lbl_Menu_14_Discard");
    EXPECT_TRUE(run.Stop(window)) << run.AllLogs().toStdString();
}
