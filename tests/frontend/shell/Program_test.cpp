// The real TGX program: start-up logs, a second start that raises the first and hands it
// F1, the mailslot server reached by tools/ipc-send, and a clean close.
#include <gtest/gtest.h>

#include "TGX_Program.h"
#include "BuildTree.h"
#include "TempDir.h"

#include "frontend/data/TGX_Vars.h"
#include "ProgramVersion.h"
#include "Pump.h"
#include "WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void CopyTree(const QString& from, const QString& to)
{
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            QDir().mkpath(target);
            CopyTree(fi.filePath(), target);
        } else {
            QFile::copy(fi.filePath(), target);
        }
    }
}

// Environment of the child programs: the test's program folder, its own runtime folder
// (window endpoints and mailslots), offscreen.
struct ProgramFixture
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    ProgramFixture()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", dir.path());
        env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        CopyTree(BuildTreeFile("programfiles"), dir.path());
        // Debug and PerfMon on; no controller, so no prompt waits on one.
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Startup & Logging Options]\r\nPerformanceLogging=True\r\nDebugLogging=True\r\n\r\n");
    }
    ~ProgramFixture() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QString DebugLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")); }
    bool PerfLogWritten() const
    {
        return !QDir(dir.file("Logs")).entryList({"Startup Performance Log_*.txt"}).isEmpty();
    }
};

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
    const HWND window = FindProgWindow(kMainWindowClass, "TGX v" + TGXVersion);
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
    ASSERT_TRUE(p.waitForFinished(5000));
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
    struct Case { int build; const char* text; } cases[] = {{7, "4.0.2026.0007"}, {123, "4.0.2026.0123"},
                                                            {12345, "4.0.2026.2345"}, {0, "4.0.2026.0000"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatProgramVersion({4, 0, 2026, c.build}), c.text);
}
