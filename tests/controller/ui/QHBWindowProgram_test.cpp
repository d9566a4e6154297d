// The real QHB program with its window, drawn offscreen, in a temporary program folder
// against the fake My Movies API on a free port, its clock set through a file: the caption,
// the export buttons and the tray item through a changes-only run, the armed countdown and a
// scheduled full run; minimised to the tray and restored by a second start; the close
// question ("Minimize QHB" keeps the sync server answering, "Close QHB" ends the program);
// the settings dialog opened from the window and its disc-path validation; the administrator
// login answered from outside and the TGX Users tab; and the hand-over from a copy that runs
// without a window.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_Users.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/ui/QHB_Prompt.h"
#include "controller/ui/QHB_WindowProgram.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakeMyMoviesProgram.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMap>
#include <gtest/gtest.h>

namespace {

void KeepScreenshot(const QImage& shot, const QString& name)
{
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") + "/" + name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    shot.save(keep, "PNG");
}

// A QHB run with its window: the program's runtime folder is this process's too, so the
// test finds the program's windows.
struct WindowRun
{
    WindowRun() : oldRuntime_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", run.runtime.path().toUtf8());
        run.UseWindow();
        QDir().mkpath(run.dir.file("Logs"));
        run.dir.write("Logs/DebugLog.txt", QByteArray());
        QDir().mkpath(run.dir.file("Data"));
        run.dir.write("Data/Ratings.XML", "<Ratings/>");
        run.env.insert("TGX_CLOCK_FILE", run.dir.file("clock.txt"));
        run.env.insert("TZ", "UTC");
        SetClock("2026-03-15T01:00:00");
    }
    ~WindowRun()
    {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(5000);
        }
        if (oldRuntime_.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }
    void Preset(const QList<QPair<QString, RegValue>>& values) const
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(cQHBBaseRegPath + cSettingsSubKey, true));
        for (const auto& [name, v] : values) {
            if (v.type == REG_DWORD)
                reg.WriteDWord(name, quint32(v.number));
            else
                reg.WriteString(name, v.text);
        }
    }
    void SetClock(const QString& when) const { run.dir.write("clock.txt", when.toUtf8()); }
    HWND Window() const { return WaitForProgWindow(kQHBWindowClass, "Tanager Hubkeeper (QHB) v" + EmbeddedVersionText(), 60000); }
    bool StartSecond(const QStringList& args = {})
    {
        second.setProcessEnvironment(run.env);
        second.setWorkingDirectory(run.dir.path());
        second.start(run.program, args);
        return second.waitForStarted(20000);
    }

    static QMap<QString, QString> State(HWND window)
    {
        QMap<QString, QString> state;
        for (const QByteArray& line : DescribeProgWindow(window).split('\n')) {
            const int tab = int(line.indexOf('\t'));
            if (tab > 0) state.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
        }
        return state;
    }
    static bool WaitFor(HWND window, const QString& name, const std::function<bool(const QString&)>& holds, int timeoutMs = 90000)
    {
        return WaitUntil([&] { return holds(State(window).value(name)); }, 50, timeoutMs);
    }
    static bool Is(HWND window, const QString& name, const QString& value, int timeoutMs = 90000)
    {
        return WaitFor(
            window, name, [&](const QString& v) { return v == value; }, timeoutMs);
    }
    // A box of the program (class TMessageForm) with that caption.
    static HWND Box(const QString& caption) { return WaitForProgWindow(kMessageFormClass, caption, 60000); }

    TQHBProgramRun run;
    QProcess second;

private:
    QByteArray oldRuntime_;
};

const QList<QPair<QString, RegValue>> kApi = {
    {"PCNameIP", RegValue::String("127.0.0.1")},
    {"APIKey", RegValue::String("test-api-key")},
    {"ChangesSince", RegValue::String("Last Run")},
    {"ExportInterval", RegValue::DWord(1)},
    {"FullRefreshFreq", RegValue::String("Daily")},
    {"FullRefreshTime", RegValue::String("03:00")},
    {"ShowSysTrayBalloonHint", RegValue::DWord(1)},
};

} // namespace

TEST(QHBWindowProgram, CaptionsThroughRunsTheTrayASecondStartAndTheCloseQuestion)
{
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({})) << api.Output().toStdString();
    WindowRun w;
    w.Preset(kApi);
    w.run.env.insert("TGX_MM_API_PORT", QString::number(api.port));
    ASSERT_TRUE(w.run.Start());
    const HWND window = w.Window();
    ASSERT_NE(window, 0u) << w.run.Output().toStdString() << w.run.Errors().toStdString();

    // Idle.
    ASSERT_TRUE(WindowRun::Is(window, "Button_Export", "Start Auto-Export Jobs")) << DescribeProgWindow(window).toStdString();
    QMap<QString, QString> s = WindowRun::State(window);
    EXPECT_EQ(s.value("Title"), "Tanager Hubkeeper (QHB) v" + EmbeddedVersionText());
    EXPECT_EQ(s.value("Button_FullExport"), "Run Full Export Now");
    EXPECT_EQ(s.value("Button_FullExportVisible"), "1");
    EXPECT_EQ(s.value("TrayMenu"), "Tanager Hubkeeper (disabled)|Open|Start Auto-Export Jobs|Close");
    EXPECT_EQ(s.value("Label_Summary_Header"), "Exporter Configuration Summary:");
    // No run yet: no date of 1753 in the summary.
    EXPECT_EQ(s.value("Label_Summary"),
        " • Export all changes since the Last Run (none yet: the first run exports every title)"
        "\\r\\n • Scan for Changes every 1 Minutes\\r\\n • Perform a Full Export Daily at 03:00");
    KeepScreenshot(GrabProgWindow(window), "qhb-main-window");

    // A changes-only run, then the armed countdown on the program's clock.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WindowRun::Is(window, "WaitingForNextRun", "1")) << DescribeProgWindow(window).toStdString();
    ASSERT_TRUE(WindowRun::Is(window, "Button_Export", "Stop (01:00 )")) << DescribeProgWindow(window).toStdString();
    s = WindowRun::State(window);
    EXPECT_TRUE(s.value("Captions").contains("Stop|Abort|Stop (01:00 )")) << s.value("Captions").toStdString();
    EXPECT_EQ(s.value("Button_FullExportVisible"), "0");
    EXPECT_EQ(s.value("TrayMenu"), "Tanager Hubkeeper (disabled)|Open|Stop (01:00 )|Close");
    EXPECT_EQ(s.value("Button_OpenSettings"), "0") << "no settings while a cycle is active";
    EXPECT_EQ(s.value("GroupBox_Testing"), "0");
    EXPECT_TRUE(s.value("Memo1").isEmpty());
    EXPECT_TRUE(DescribeProgWindow(window).contains("LOG FILE WRITTEN TO:  " + w.run.dir.file("Logs/QHB Export.log").toUtf8()));
    w.SetClock("2026-03-15T01:00:35");
    EXPECT_TRUE(WindowRun::Is(window, "Button_Export", "Stop (00:25 )"));
    EXPECT_EQ(WindowRun::State(window).value("TrayMenu"), "Tanager Hubkeeper (disabled)|Open|Stop (00:25 )|Close");
    KeepScreenshot(GrabProgWindow(window), "qhb-main-window-armed");

    // The daily full export at 03:00 starts during the minute before: the armed cycle is
    // stopped, then the full run runs ("Abort" on the full-export button) and re-arms.
    w.SetClock("2026-03-15T02:59:10");
    ASSERT_TRUE(WaitUntil([&] { return w.run.dir.read("Logs/QHB Export.log").contains("FULL Export"); }, 50, 90000));
    ASSERT_TRUE(WindowRun::Is(window, "WaitingForNextRun", "1"));
    w.SetClock("2026-03-15T03:00:30");
    ASSERT_TRUE(WindowRun::WaitFor(window, "Button_Export", [](const QString& v) { return v.startsWith("Stop (00:"); }));
    s = WindowRun::State(window);
    EXPECT_EQ(s.value("ChangesOnly"), "0") << "the last run was the full one";
    EXPECT_TRUE(QFileInfo(w.run.dir.file("NetShare/MovieCache")).isDir());

    // The countdown button stops the cycle.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WindowRun::Is(window, "Button_Export", "Start Auto-Export Jobs"));
    EXPECT_EQ(WindowRun::State(window).value("WaitingForNextRun"), "0");
    EXPECT_EQ(WindowRun::State(window).value("Button_OpenSettings"), "1");

    // Minimised to the tray; a second window start restores it and ends.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Minimize"));
    ASSERT_TRUE(WindowRun::Is(window, "Window", "0"));
    EXPECT_EQ(WindowRun::State(window).value("TrayIcon"), "1");
    ASSERT_TRUE(w.StartSecond());
    ASSERT_TRUE(w.second.waitForFinished(30000));
    EXPECT_EQ(w.second.exitCode(), 0);
    ASSERT_TRUE(WindowRun::Is(window, "Window", "1"));
    EXPECT_EQ(WindowRun::State(window).value("TrayIcon"), "0");
    int windows = 0;
    for (const TWindowInfo& info : EnumProgWindows()) windows += info.ClassName == kQHBWindowClass;
    EXPECT_EQ(windows, 1);

    // Closing asks; "Minimize QHB" keeps the program and its sync server.
    ASSERT_TRUE(CloseProgWindow(window));
    HWND box = WindowRun::Box("  Are you sure you want to close QHB?");
    ASSERT_NE(box, 0u);
    const QString question = QString::fromUtf8(DescribeProgWindow(box));
    EXPECT_TRUE(question.contains("Text\tQHB should remain running at all times so that TGX may connect and sync data.")) << question.toStdString();
    EXPECT_TRUE(question.contains("Button\tMinimize QHB\nButton\tClose QHB\n")) << question.toStdString();
    KeepScreenshot(GrabProgWindow(box), "qhb-close-question");
    ASSERT_TRUE(ClickProgWindowControl(box, "Minimize QHB"));
    ASSERT_TRUE(WindowRun::Is(window, "Window", "0"));
    EXPECT_EQ(WindowRun::State(window).value("TrayIcon"), "1");
    {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(w.run.port, 20000));
        EXPECT_EQ(c.Greeting(), EmbeddedVersionText());
    }
    EXPECT_EQ(w.run.qhb.state(), QProcess::Running);

    // "Close QHB" ends it.
    ASSERT_TRUE(RestoreProgWindow(window));
    ASSERT_TRUE(WindowRun::Is(window, "Window", "1"));
    ASSERT_TRUE(CloseProgWindow(window));
    box = WindowRun::Box("  Are you sure you want to close QHB?");
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(ClickProgWindowControl(box, "Close QHB"));
    int code = -1;
    ASSERT_TRUE(w.run.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
}

// A desktop without a system tray: "Minimize to System Tray" reads "Minimize" and minimises the
// window, which stays shown and is found again by a second start; the close question names no
// tray, and "Minimize QHB" minimises too.
TEST(QHBWindowProgram, WithoutASystemTrayTheWindowMinimises)
{
    WindowRun w;
    w.run.env.insert("TGX_SYSTEM_TRAY", "0");
    ASSERT_TRUE(w.run.Start());
    const HWND window = w.Window();
    ASSERT_NE(window, 0u) << w.run.Output().toStdString() << w.run.Errors().toStdString();
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Minimize"));
    ASSERT_TRUE(WindowRun::Is(window, "Minimized", "1")) << DescribeProgWindow(window).toStdString();
    EXPECT_EQ(WindowRun::State(window).value("Window"), "1");
    EXPECT_EQ(WindowRun::State(window).value("TrayIcon"), "0");
    ASSERT_TRUE(w.StartSecond());
    ASSERT_TRUE(w.second.waitForFinished(30000));
    ASSERT_TRUE(WindowRun::Is(window, "Minimized", "0"));

    ASSERT_TRUE(CloseProgWindow(window));
    HWND box = WindowRun::Box("  Are you sure you want to close QHB?");
    ASSERT_NE(box, 0u);
    const QString question = QString::fromUtf8(DescribeProgWindow(box));
    EXPECT_FALSE(question.contains("System Tray")) << question.toStdString();
    EXPECT_TRUE(question.contains("When minimized, QHB keeps processing.")) << question.toStdString();
    KeepScreenshot(GrabProgWindow(box), "qhb-close-question-no-tray");
    ASSERT_TRUE(ClickProgWindowControl(box, "Minimize QHB"));
    ASSERT_TRUE(WindowRun::Is(window, "Minimized", "1"));
    EXPECT_EQ(WindowRun::State(window).value("TrayIcon"), "0");
    ASSERT_TRUE(ClickProgWindowControl(window, "PopupMenu1.3")); // the menu's "Close" ends it
    ASSERT_TRUE(w.run.qhb.waitForFinished(30000));
}

// A box whose text holds long file paths (no ratings file at start) is as wide as its lines
// while the screen has room: the stock box would cut the paths at a few hundred pixels.
TEST(QHBWindowProgram, AMessageBoxIsAsWideAsItsLines)
{
    WindowRun w;
    ASSERT_TRUE(QFile::remove(w.run.dir.file("Data/Ratings.XML")));
    ASSERT_TRUE(w.run.Start());
    const HWND box = WindowRun::Box("Tanager Hubkeeper");
    ASSERT_NE(box, 0u) << w.run.Output().toStdString() << w.run.Errors().toStdString();
    QString text = WindowRun::State(box).value("Text");
    text.replace("\\r", "").replace("\\n", "\n");
    EXPECT_TRUE(text.startsWith("[ERROR] \"" + w.run.dir.file("Data/") + "Ratings.XML\" is missing")) << text.toStdString();
    const QImage shot = GrabProgWindow(box);
    KeepScreenshot(shot, "qhb-box-missing-ratings");
    // The first line (the path) in the box's font, the application's here as there.
    const int pathLine = QFontMetrics(QApplication::font()).horizontalAdvance(text.section('\n', 0, 0));
    EXPECT_GT(shot.width(), qMin(pathLine, 600)) << "the box is narrower than its path line";
    ASSERT_TRUE(ClickProgWindowControl(box, "OK"));
    const HWND window = w.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ClickProgWindowControl(window, "PopupMenu1.3")); // the menu's "Close" ends it
    ASSERT_TRUE(w.run.WaitForExit(nullptr, 30000));
}

TEST(QHBWindowProgram, TheSettingsDialogFromTheWindowAndItsDiscPathValidation)
{
    WindowRun w;
    w.Preset({{"FullRefreshFreq", RegValue::String("Disabled")}});
    ASSERT_TRUE(w.run.Start());
    const HWND window = w.Window();
    ASSERT_NE(window, 0u) << w.run.Output().toStdString();
    ASSERT_TRUE(WindowRun::Is(window, "Button_OpenSettings", "1"));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_OpenSettings"));
    ASSERT_TRUE(WindowRun::Is(window, "Settings", "1"));
    QMap<QString, QString> s = WindowRun::State(window);
    EXPECT_EQ(s.value("Settings.Title"), "Settings - Tanager Hubkeeper (QHB) v" + EmbeddedVersionText());
    EXPECT_EQ(s.value("Settings.Button_Save"), "Saved");
    KeepScreenshot(GrabProgWindow(window), "qhb-settings-dialog");
    ASSERT_TRUE(ClickProgWindowControl(window, "frmSettings.btnValidateDiscPaths"));
    ASSERT_TRUE(WindowRun::Is(window, "Settings", "0"));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("* Validating All Disc File & Folder Paths *"); }, 50, 60000))
        << DescribeProgWindow(window).toStdString();
    // Nothing was saved: no settings were written by the dialog.
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(cQHBBaseRegPath + cSettingsSubKey));
    EXPECT_FALSE(reg.ValueExists("APIReadTimeout"));
    // SIGTERM ends the program at once, without the close question.
    w.run.qhb.terminate();
    int code = -1;
    ASSERT_TRUE(w.run.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
}

TEST(QHBWindowProgram, AWindowStartTakesOverFromACopyWithoutAWindow)
{
    WindowRun w;
    w.Preset({{"FullRefreshFreq", RegValue::String("Disabled")}});
    // The copy without a window (as the boot task starts it).
    ASSERT_TRUE(w.run.Start({"--headless"}));
    {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(w.run.port, 30000)) << w.run.Output().toStdString();
    }
    // A start with the window asks first; OK makes the copy close.
    ASSERT_TRUE(w.StartSecond());
    const HWND box = WindowRun::Box("Tanager Hubkeeper");
    ASSERT_NE(box, 0u);
    const QString question = QString::fromUtf8(DescribeProgWindow(box));
    EXPECT_TRUE(question.contains("Text\tQHB is currently running as a Background Process.  To open QHB in GUI mode")) << question.toStdString();
    ASSERT_TRUE(ClickProgWindowControl(box, "OK"));
    int code = -1;
    ASSERT_TRUE(w.run.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
    QElapsedTimer sinceClosed;
    sinceClosed.start();
    const HWND window = w.Window();
    ASSERT_NE(window, 0u);
    EXPECT_GE(sinceClosed.elapsed(), 800) << "the window comes a second after the copy closed";
    // The new start now serves front ends itself.
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(w.run.port, 30000));
    EXPECT_EQ(c.Greeting(), EmbeddedVersionText());
    w.second.terminate();
    ASSERT_TRUE(w.second.waitForFinished(30000));
}

TEST(QHBWindowProgram, TheExportErrorCountAndTheClearButtons)
{
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({})) << api.Output().toStdString();
    WindowRun w;
    w.Preset(kApi);
    w.Preset({{"APIKey", RegValue::String("wrong-key")}, {"ExportInterval", RegValue::DWord(0)}});
    w.run.env.insert("TGX_MM_API_PORT", QString::number(api.port));
    w.run.dir.write("Logs/QHB - Scan Watched Folders.log", "scan\r\n");
    ASSERT_TRUE(w.run.Start());
    const HWND window = w.Window();
    ASSERT_NE(window, 0u) << w.run.Output().toStdString();
    ASSERT_TRUE(WindowRun::Is(window, "Button_Export", "Start Auto-Export Jobs"));
    // A run that My Movies refuses: one error, counted on its button.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WindowRun::Is(window, "Button_ExportErrors", "View Export Errors Log (1 new)")) << DescribeProgWindow(window).toStdString();
    // The error is counted while the run goes on; the run writes its log's last lines before it
    // ends, so the logs are cleared below only after it has ended (a slow machine ends it later).
    ASSERT_TRUE(WindowRun::Is(window, "ExportRunning", "0")) << DescribeProgWindow(window).toStdString();
    EXPECT_EQ(WindowRun::State(window).value("Button_SyncErrors"), "View Sync Errors Log (0 new)");
    EXPECT_TRUE(QFile::exists(w.run.dir.file("Logs/QHB Export Errors.log")));
    // Clearing the sync logs leaves the export count and logs alone.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_ClearSyncLog"));
    ASSERT_TRUE(WaitUntil([&] { return !QFile::exists(w.run.dir.file("Logs/QHB - Scan Watched Folders.log")); }, 50, 30000));
    EXPECT_EQ(WindowRun::State(window).value("Button_ExportErrors"), "View Export Errors Log (1 new)");
    EXPECT_TRUE(QFile::exists(w.run.dir.file("Logs/QHB Export Errors.log")));
    // Clearing the export logs resets it.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_ClearExportLog"));
    ASSERT_TRUE(WindowRun::Is(window, "Button_ExportErrors", "View Export Errors Log (0 new)"));
    EXPECT_FALSE(QFile::exists(w.run.dir.file("Logs/QHB Export Errors.log")));
    EXPECT_FALSE(QFile::exists(w.run.dir.file("Logs/QHB Export.log")));
    // A start without a window restores the window too, and ends.
    ASSERT_TRUE(MinimizeProgWindow(window));
    ASSERT_TRUE(WindowRun::Is(window, "Window", "0"));
    ASSERT_TRUE(w.StartSecond({"--headless"}));
    ASSERT_TRUE(w.second.waitForFinished(30000));
    EXPECT_EQ(w.second.exitCode(), 0);
    ASSERT_TRUE(WindowRun::Is(window, "Window", "1"));
    // The tray menu's "Close" ends the program without asking.
    ASSERT_TRUE(ClickProgWindowControl(window, "PopupMenu1.3"));
    int code = -1;
    ASSERT_TRUE(w.run.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
}

// A user database of four accounts: the default user, two enabled administrators (the second
// with the PIN "2468") and a disabled administrator, who is not offered.
static QByteArray FourAccounts()
{
    const QList<tUserAccount> kept = TGXME.MovieDB.UserDB.Users;
    TGXME.MovieDB.UserDB.Users.clear();
    for (int i = 0; i < 4; ++i) AddUser();
    QList<tUserAccount>& users = TGXME.MovieDB.UserDB.Users;
    users[1].UserName = "Alice";
    users[2].UserName = "Bob";
    users[2].Admin = true;
    users[2].PIN = "2468";
    users[3].UserName = "Carol";
    users[3].Admin = true;
    users[3].Enabled = false;
    tUserDB db;
    db.Users = users;
    TGXME.MovieDB.UserDB.Users = kept;
    return RecordStream(db, cUserDBVersion);
}

TEST(QHBWindowProgram, TheAdministratorLoginFromOutsideAndTheTGXUsersTab)
{
    WindowRun w;
    w.Preset({{"FullRefreshFreq", RegValue::String("Disabled")}});
    w.run.dir.write("Data/" + cUserDBFileName, FourAccounts());
    ASSERT_TRUE(w.run.Start());
    const HWND window = w.Window();
    ASSERT_NE(window, 0u) << w.run.Output().toStdString();
    ASSERT_TRUE(WindowRun::Is(window, "Button_OpenSettings", "1"));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_OpenSettings"));

    // The choice of the two enabled administrators; the second is chosen with the arrow key.
    const HWND choice = WindowRun::Box("Select QHB Admin-User");
    ASSERT_NE(choice, 0u) << w.run.Output().toStdString();
    QString text = QString::fromUtf8(DescribeProgWindow(choice));
    EXPECT_EQ(text, "Text\tPlease select your Admin-User Name:\nItem\t1) Alice\nItem\t2) Bob\nChosen\t1) Alice\nButton\tOK\nButton\tCancel\n");
    KeepScreenshot(GrabProgWindow(choice), "qhb-admin-choice");
    ASSERT_TRUE(PostKeyToProgWindow(choice, vk::VK_DOWN));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(choice).contains("Chosen\t2) Bob\n"); }, 50, 30000)) << DescribeProgWindow(choice).toStdString();
    ASSERT_TRUE(ClickProgWindowControl(choice, "OK"));

    // The PIN box: the PIN typed key by key, shown as stars.
    const HWND pin = WindowRun::Box("PIN Required");
    ASSERT_NE(pin, 0u);
    text = QString::fromUtf8(DescribeProgWindow(pin));
    EXPECT_TRUE(text.startsWith("Text\tPlease enter your PIN: \n")) << text.toStdString();
    for (const char digit : QByteArray("2468")) ASSERT_TRUE(PostKeyToProgWindow(pin, digit));
    KeepScreenshot(GrabProgWindow(pin), "qhb-admin-pin");
    ASSERT_TRUE(ClickProgWindowControl(pin, "OK"));

    // Past the login the dialog stays open; its TGX Users tab lists the accounts.
    ASSERT_TRUE(WindowRun::Is(window, "Settings", "1"));
    ASSERT_TRUE(ClickProgWindowControl(window, "frmSettings.TabSheet_4_TGXUsers"));
    ASSERT_TRUE(WindowRun::Is(window, "Settings.Page", "TabSheet_4_TGXUsers")) << DescribeProgWindow(window).toStdString();
    EXPECT_EQ(WindowRun::State(window).value("Settings.UA_lst_Users").toStdString(), "Alice|Bob|Carol") << "the default user is not listed";
    EXPECT_EQ(FindProgWindow(kMessageFormClass, "INCORRECT PIN - EXITING"), 0u);
    KeepScreenshot(GrabProgWindow(window), "qhb-settings-tgx-users");

    w.run.qhb.terminate();
    int code = -1;
    ASSERT_TRUE(w.run.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
}

TEST(QHBWindowProgram, AWrongPINTypedFromOutsideClosesTheSettingsDialog)
{
    WindowRun w;
    w.Preset({{"FullRefreshFreq", RegValue::String("Disabled")}});
    w.run.dir.write("Data/" + cUserDBFileName, FourAccounts());
    ASSERT_TRUE(w.run.Start());
    const HWND window = w.Window();
    ASSERT_NE(window, 0u) << w.run.Output().toStdString();
    ASSERT_TRUE(WindowRun::Is(window, "Button_OpenSettings", "1"));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_OpenSettings"));
    const HWND choice = WindowRun::Box("Select QHB Admin-User");
    ASSERT_NE(choice, 0u);
    ASSERT_TRUE(PostKeyToProgWindow(choice, vk::VK_DOWN));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(choice).contains("Chosen\t2) Bob\n"); }, 50, 30000));
    ASSERT_TRUE(ClickProgWindowControl(choice, "OK"));
    const HWND pin = WindowRun::Box("PIN Required");
    ASSERT_NE(pin, 0u);
    for (const char digit : QByteArray("1357")) ASSERT_TRUE(PostKeyToProgWindow(pin, digit));
    ASSERT_TRUE(ClickProgWindowControl(pin, "OK"));
    const HWND error = WindowRun::Box("Tanager Hubkeeper");
    ASSERT_NE(error, 0u);
    EXPECT_TRUE(DescribeProgWindow(error).startsWith("Text\tINCORRECT PIN - EXITING\n")) << DescribeProgWindow(error).toStdString();
    ASSERT_TRUE(ClickProgWindowControl(error, "OK"));
    ASSERT_TRUE(WindowRun::Is(window, "Settings", "0"));
    w.run.qhb.terminate();
    int code = -1;
    ASSERT_TRUE(w.run.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
}
