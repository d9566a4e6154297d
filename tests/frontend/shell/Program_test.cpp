// The real TGX program: start-up logs, a second start that raises the first and hands it
// F1 (also after a start-up fault), the mailslot server reached by tools/ipc-send, a clean
// close; the automatic scan over a generated library with a broken document, its prompt on
// screen answered by a key or ended by a close; SIGTERM during a save.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "tests/support/TempDir.h"
#include "tests/support/BuildTree.h"

#include "frontend/data/TGX_MovieDB.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_VirtualKeys.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {

// Environment of the child programs: the test's program folder, its own runtime folder
// (window endpoints and mailslots), offscreen. Debug and PerfMon on; no controller, so no
// prompt waits on one.
struct ProgramFixture : TgxProgramRun
{
    ProgramFixture() { WriteConfig({}, "PerformanceLogging=True\r\nDebugLogging=True\r\n"); }
    bool PerfLogWritten() const
    {
        return !QDir(dir.file("Logs")).entryList({"Startup Performance Log_*.txt"}).isEmpty();
    }
};

// A program folder over a generated library (tools/fakelibrary) that the configuration
// reaches as M:\Movies\ through PathMap.ini, with the automatic scan on and no controller.
struct LibraryFixture : ProgramFixture
{
    bool ready = false;

    explicit LibraryFixture(int titles)
    {
        if (!GenerateLibrary(titles))
            return;
        WriteConfig(LibraryConfig());
        ready = true;
    }

    // Turns the first title document of the library into text that is no XML.
    bool BreakOneDocument() const
    {
        QDirIterator it(dir.file("Media/Movies"), {"mymovies.xml"}, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext())
            return false;
        QFile f(it.next());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("<Title><ID>broken") > 0;
    }
    // The sync's own debug log (Logs/DebugLog_<date>.txt).
    bool Exists(const QString& relative) const { return QFileInfo(dir.file(relative)).size() > 0; }
};

// What the window shows on screen, copied beside the test executable for a look.
QImage Screenshot(HWND window, const QString& name)
{
    const QImage grabbed = GrabProgWindow(window);
    if (grabbed.isNull())
        return {};
    const QString keep = QCoreApplication::applicationDirPath() + "/screenshots/" + name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    grabbed.save(keep, "PNG");
    return grabbed;
}

// Number of distinct colours in a picture (a blank or black screen has one).
int Colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Share of differing pixels between two pictures of one size (0..1).
double Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    int differ = 0, all = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4, ++all)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return all ? double(differ) / all : 0;
}

bool SendIpc(const ProgramFixture& fx, const QString& text, QString* error = nullptr)
{
    const QString ipcSend = BuildTreeFile("tools/ipc-send/ipc-send");
    QProcess send;
    send.setProcessEnvironment(fx.env);
    send.start(ipcSend, {"--no-wait", "TGXAppIPCServer", text});
    const bool ok = send.waitForFinished(10000) && send.exitCode() == 0;
    if (error)
        *error = QString::fromUtf8(send.readAllStandardError());
    return ok;
}

} // namespace

TEST(TGXProgram, SecondStartRaisesTheFirstAndMailslotIsServed)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    ProgramFixture fx;

    QProcess first;
    first.setProcessEnvironment(fx.env);
    first.start(tgx, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("] Form Showing Complete - END OF STARTUP DEBUG LOG"); },
        10, 15000))
        << fx.DebugLog().toStdString();
    EXPECT_TRUE(fx.PerfLogWritten());

    // The window is found under its title.
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, "TGX v" + TGXVersion);
    EXPECT_NE(window, 0u);

    // A second start of the same version ends at once and the first one is raised and gets F1.
    QProcess second;
    second.setProcessEnvironment(fx.env);
    second.start(tgx, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("] Received key 112 (F1)"); }, 10, 5000));
    EXPECT_TRUE(fx.DebugLog().contains("] Raised by another start"));
    EXPECT_EQ(fx.DebugLog().count("Startup Debug Log Generated"), 1);

    // tools/ipc-send reaches the mailslot server, which logs the text.
    {
        QProcess send;
        send.setProcessEnvironment(fx.env);
        send.start(BuildTreeFile("tools/ipc-send/ipc-send"), {"--no-wait", "TGXAppIPCServer", "Hello from ipc-send"});
        ASSERT_TRUE(send.waitForFinished(10000));
        EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
        EXPECT_TRUE(WaitUntil(
            [&] { return QString::fromUtf8(fx.dir.read("Logs/DebugLog_IPC.txt")).contains("Hello from ipc-send"); }, 10,
            5000));
    }

    // A close request ends the program normally.
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(TGXProgram, VersionOption)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    QProcess p;
    p.start(tgx, {"--version"});
    ASSERT_TRUE(p.waitForFinished(60000));
    AppVersion();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "TGX " + TGXVersion);
}
TEST(AppVersion, VersionTextAndWindowName)
{
    TGXVersion.clear();
    AppVersion();
    EXPECT_EQ(TGXVersion, EmbeddedVersionText());
    EXPECT_EQ(MakeWindowName(), "TGX v" + EmbeddedVersionText());
    EXPECT_TRUE(TGXVersion.endsWith(".0001"));
    struct Case
    {
        int build;
        const char* text;
    } cases[] = {{7, "4.0.2026.0007"}, {123, "4.0.2026.0123"},
        {12345, "4.0.2026.2345"}, {0, "4.0.2026.0000"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatProgramVersion({4, 0, 2026, c.build}), c.text);
}

TEST(TGXProgram, StartupSyncWaitsForTheWindowAndItsPromptIsOnScreenAndAnsweredByAKey)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    LibraryFixture fx(24);
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.BreakOneDocument());

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The error log is written just before the prompt opens.
    ASSERT_TRUE(WaitUntil([&] { return fx.Exists("Logs/TGX Sync Error Log.txt"); }, 20, 60000)) << fx.DebugLog().toStdString();
    // The first show was over before the scan began.
    EXPECT_TRUE(fx.DebugLog().contains("] Form Showing Complete - END OF STARTUP DEBUG LOG, Form1 Visible=True"))
        << fx.DebugLog().toStdString();
    // The mailslot server already runs while the scan waits on its prompt.
    QString error;
    EXPECT_TRUE(SendIpc(fx, "Sent while the sync prompt is up", &error)) << error.toStdString();
    EXPECT_TRUE(WaitUntil(
        [&] { return QString::fromUtf8(fx.dir.read("Logs/DebugLog_IPC.txt")).contains("Sent while the sync prompt is up"); },
        10, 5000));

    // The prompt is on screen: the picture is what the window shows, not a fresh rendering.
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    QImage prompt;
    EXPECT_TRUE(WaitUntil(
        [&] {
            prompt = Screenshot(window, "startup-sync-prompt");
            return !prompt.isNull() && Colours(prompt) > 20;
        },
        100, 30000));
    ASSERT_FALSE(prompt.isNull()) << "the window shows nothing on screen";
    EXPECT_GT(Colours(prompt), 20) << "a blank or black screen";

    // Enter takes the preselected NO: the prompt closes, the scan ends and its texts go.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    EXPECT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("] Received key 13"); }, 10, 5000));
    QImage after;
    EXPECT_TRUE(WaitUntil(
        [&] {
            after = Screenshot(window, "startup-sync-answered");
            return !after.isNull() && Difference(prompt, after) > 0.05;
        },
        100, 30000));
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(Difference(prompt, after), 0.05) << "the prompt stayed on screen";

    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(fx.Exists("TGX_MovieDB.bin"));
}

TEST(TGXProgram, FirstCloseDuringTheStartupSyncPromptEndsTheProgram)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    LibraryFixture fx(12);
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.BreakOneDocument());

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.Exists("Logs/TGX Sync Error Log.txt"); }, 20, 60000));
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000)) << "the first close was ignored";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(fx.Exists("Logs/TGX Out of Sync Titles Report.txt"));
}

TEST(TGXProgram, SigtermDuringASaveClosesAsTheWindowDoes)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    LibraryFixture fx(300);
    ASSERT_TRUE(fx.ready);

    // The first start builds the library.
    {
        QProcess first;
        first.setProcessEnvironment(fx.env);
        first.start(tgx, {});
        ASSERT_TRUE(first.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([&] { return fx.Exists("TGX_SmartSync.bin") && fx.Exists("TGX_MovieDB.bin"); }, 20, 120000));
        // The start-up is over (its last line goes to the sync's log) before the close.
        ASSERT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("END OF STARTUP DEBUG LOG"); }, 20, 60000));
        ASSERT_TRUE(CloseProgWindow(fx.Window()));
        ASSERT_TRUE(first.waitForFinished(30000));
    }
    const QByteArray oldDb = fx.dir.read("TGX_MovieDB.bin");
    ASSERT_FALSE(oldDb.isEmpty());

    // A full rebuild (no snapshot), stopped by SIGTERM as its save starts.
    QFile::remove(fx.dir.file("TGX_SmartSync.bin"));
    QFile::remove(fx.dir.file("Logs/TGX Out of Sync Titles Report.txt"));
    for (const QString& old : QDir(fx.dir.file("Logs")).entryList({"DebugLog_2*.txt"}))
        QFile::remove(fx.dir.file("Logs/" + old));
    QProcess second;
    second.setProcessEnvironment(fx.env);
    second.start(tgx, {});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.SyncLog().contains("\r\nDONE\r\n"); }, 1, 120000));
    ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << "killed by the signal\n"
                                                         << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(fx.DebugLog().contains("] Close request (SIGTERM)"));
    // Closed the way a window close does: its reports are written.
    EXPECT_TRUE(fx.Exists("Logs/TGX Out of Sync Titles Report.txt"));
    // The library file is whole: the old one or the new one.
    QMutexLocker lock(&CriticalSection_DBLoad);
    EXPECT_TRUE(LoadMovieDBbin(fx.dir.file("TGX_MovieDB.bin"), 8, fx.dir.file("load-errors.txt"), fx.dir.file("load-debug.txt")));
    EXPECT_GT(MovieDB.Title.size(), 0);
    FreeAndNilMovieDB();
}

TEST(TGXProgram, StartupFaultStillLetsASecondStartRaiseTheFirst)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    ProgramFixture fx;
    // A ratings map that cannot be read is a fault of the creation (logged; the creation goes
    // on), and a refresh rate the display refuses puts a message box up before the creation
    // ends (without an X display the rate reads as 60 Hz and cannot be changed).
    ASSERT_TRUE(QFile::remove(fx.dir.file("Languages/Ratings.xml")));
    fx.WriteConfig("[Video Playback Options]\r\nAdjRefreshRate=True\r\nFPSDefault=50\r\n",
        "PerformanceLogging=True\r\nDebugLogging=True\r\n");
    fx.env.remove("DISPLAY");

    QProcess first;
    first.setProcessEnvironment(fx.env);
    first.start(tgx, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("[ERROR in FormCreate] "); }, 10, 15000))
        << fx.DebugLog().toStdString();

    // The creation is held by its message box; a second start still finds this one, raises
    // it, hands it F1 and ends.
    QProcess second;
    second.setProcessEnvironment(fx.env);
    second.start(tgx, {});
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second start waited for a window that never came";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("] Received key 112 (F1)"); }, 10, 5000));
    EXPECT_TRUE(fx.DebugLog().contains("] Raised by another start"));

    // A close request also ends the fault's message box and the program.
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName());
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}
