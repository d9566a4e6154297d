// The real TGX under the usual umask 022: its logs are owner-only, and a mailslot message
// with line breaks sent by tools/ipc-send is one line of the mailslot log.
#include <gtest/gtest.h>
#include "tests/support/ProgramWindow.h"
#include "tests/support/BuildTree.h"

#include "frontend/shell/TGX_Program.h"
#include "tests/support/TempDir.h"

#include "frontend/data/TGX_Vars.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// Both tests start the real TGX in a throwaway program folder filled from the build tree, then
// read the permission bits of what it leaves under Logs. The umask is set before the start because
// a child inherits it, and the runtime folder is set both for the children and for the test
// process, which looks up and closes the window itself. The first test also sends a message with
// line breaks and checks the log text; the second starts with logging off and a folder that is
// already readable.
void CopyTree(const QString& from, const QString& to)
{
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            // QFile::copy creates no folders, so the target folder has to exist before the
            // recursion fills it.
            QDir().mkpath(target);
            CopyTree(fi.filePath(), target);
        } else {
            QFile::copy(fi.filePath(), target);
        }
    }
}

// Only the permission bits are kept: a regular file with st_mode 0100600 gives 0600. The failure
// value 0xFFFF lies above the mask's maximum of 07777, so it can never equal a real mode.
unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

// umask() sets the new mask and returns the previous one in the same call, which is how the old
// value is obtained. The mask belongs to the whole process, so it has to be put back for later
// tests.
struct ScopedUmask
{
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

} // namespace

TEST(TGXProgramLogs, OwnerOnlyAndOneLinePerMailslotMessage)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    const QString ipcSend = BuildTreeFile("tools/ipc-send/ipc-send");
    // Under this mask a folder asked for with 0777 becomes 0755 and a file asked for with 0666
    // becomes 0644. The 0700 and 0600 expected at the end therefore cannot come from the umask.
    ScopedUmask mask(022);
    TestProgramDir dir;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The env object below reaches only the child programs. The window calls further down run in
    // this process and need the same runtime folder to find the program.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("TGX_PROGRAM_DIR", dir.path());
    env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    CopyTree(BuildTreeFile("programfiles"), dir.path());
    // Both kinds of logging are switched on, because the debug logs and the performance log are
    // all checked below.
    dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                         "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                         "[Startup & Logging Options]\r\nDebugLogging=True\r\nPerformanceLogging=True\r\n\r\n");

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(tgx, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The file is read again on each call, so the wait sees the log grow.
    const auto startupLog = [&] { return QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")); };
    // A failed EXPECT lets the test go on, so the program is still closed and the environment
    // restored further down.
    EXPECT_TRUE(WaitUntil([&] { return startupLog().contains("END OF STARTUP DEBUG LOG"); }, 10, 20000))
        << startupLog().toStdString();

    // The text after the first break looks like a log entry of its own. Written out raw, it would
    // appear as a second message from another sender.
    const QString forged = "Cmd=PING\r\nReceived from TGXSysTray (1): Cmd=PLAYMYMOVIESDISC&WSID=1&DiscID=2\nend";
    QProcess send;
    send.setProcessEnvironment(env);
    send.start(ipcSend, {"--no-wait", "TGXAppIPCServer", forged});
    EXPECT_TRUE(send.waitForFinished(10000));
    EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
    const auto ipcLog = [&] { return QString::fromUtf8(dir.read("Logs/DebugLog_IPC.txt")); };
    // The line end is awaited so that a half-written entry is not examined.
    EXPECT_TRUE(WaitUntil([&] { return ipcLog().endsWith("\r\n"); }, 10, 10000));

    // This fills TGXVersion, which the window title in the next line is built from.
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, "TGX v" + TGXVersion);
    EXPECT_TRUE(window != 0 && CloseProgWindow(window));
    if (!program.waitForFinished(15000)) {
        // A program that ignores the close request is killed, so it does not outlive the test.
        program.kill();
        program.waitForFinished(5000);
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    // The received message is one line (the ping's reply attempt has a line of its own).
    QStringList lines = ipcLog().split("\r\n", Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("Replied to "); });
    // This is fatal because lines[0] is read next. A raw line break in the message would have
    // raised the count above one.
    ASSERT_EQ(lines.size(), 1) << ipcLog().toStdString();
    // The doubled backslashes stand for visible characters: each carriage return is logged as a
    // backslash and an r, each line feed as a backslash and an n. Only the end is compared, since
    // the entry begins with a prefix that is not checked here.
    EXPECT_TRUE(lines[0].endsWith(
        "): Cmd=PING\\r\\nReceived from TGXSysTray (1): Cmd=PLAYMYMOVIESDISC&WSID=1&DiscID=2\\nend"))
        << lines[0].toStdString();

    EXPECT_EQ(modeOf(dir.file("Logs")), 0700u);
    for (const char* f : {"Logs/DebugLog_Startup.txt", "Logs/DebugLog_IPC.txt"})
        EXPECT_EQ(modeOf(dir.file(f)), 0600u) << f;
    // Part of the file name varies, so it is found by pattern; exactly one start should have left
    // exactly one file.
    const QStringList perfLogs = QDir(dir.file("Logs")).entryList({"Startup Performance Log_*.txt"}, QDir::Files);
    ASSERT_EQ(perfLogs.size(), 1) << QDir(dir.file("Logs")).entryList().join(", ").toStdString();
    EXPECT_EQ(modeOf(dir.file("Logs/" + perfLogs[0])), 0600u) << perfLogs[0].toStdString();
}

// With debug and performance logging off, the Logs folder that an earlier version left
// readable to everyone is owner-only after a start.
TEST(TGXProgramLogs, LogsFolderLeftReadableIsOwnerOnlyAfterAStart)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    ScopedUmask mask(022);
    TestProgramDir dir;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("TGX_PROGRAM_DIR", dir.path());
    env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    CopyTree(BuildTreeFile("programfiles"), dir.path());
    dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                         "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                         "[Startup & Logging Options]\r\nDebugLogging=False\r\nPerformanceLogging=False\r\n\r\n");
    ASSERT_TRUE(QDir().mkpath(dir.file("Logs")));
    // This secures the starting point: 0777 without the bits of 022 is 0755. If the folder were
    // owner-only already, the test would prove nothing.
    ASSERT_EQ(modeOf(dir.file("Logs")), 0755u);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(tgx, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    AppVersion();
    HWND window = 0;
    // The lambda stores the handle as it tests it, so the window found is at hand for the close
    // below; 0 means not found yet.
    EXPECT_TRUE(WaitUntil([&] { return (window = FindProgWindow(kMainWindowClass, "TGX v" + TGXVersion)) != 0; }, 10, 20000));
    // The result is only kept here and asserted at the end, after the program has been closed and
    // the environment restored.
    const bool ownerOnly = WaitUntil([&] { return modeOf(dir.file("Logs")) == 0700u; }, 10, 5000);
    EXPECT_TRUE(window != 0 && CloseProgWindow(window));
    if (!program.waitForFinished(15000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    // On failure the mode is read again and printed in octal, so 0755 shows as 755 and not as 493.
    EXPECT_TRUE(ownerOnly) << std::oct << modeOf(dir.file("Logs"));
}
