// The real TGX program with refresh-rate switching on: its start puts the display to the
// default rate through xrandr (a recording stand-in on the PATH, over a recorded query).
#include <gtest/gtest.h>
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "tests/support/BuildTree.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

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

struct RefreshRateProgram
{
    TestProgramDir dir;
    QTemporaryDir runtime, tools;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit RefreshRateProgram(const QByteArray& video)
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", dir.path());
        env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // An X display name for the program to see; the stand-in tool answers for it.
        env.insert("DISPLAY", ":97");
        env.insert("PATH", tools.path() + ":" + env.value("PATH"));
        env.insert("XRANDR_LOG", tools.path() + "/calls.txt");
        env.insert("XRANDR_QUERY", SourceTreeFile("tests/fixtures/xrandr/hdmi-primary-60.txt"));
        QFile script(tools.path() + "/xrandr");
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\n"
                         "echo \"$@\" >> \"$XRANDR_LOG\"\n"
                         "if [ \"$1\" = \"--query\" ]; then cat \"$XRANDR_QUERY\"; fi\n");
            script.close();
            script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeUser);
        }
        CopyTree(BuildTreeFile("programfiles"), dir.path());
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Video Playback Options]\r\n" +
                video + "\r\n"
                        "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
    }
    ~RefreshRateProgram() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QStringList Calls() const
    {
        QFile f(tools.path() + "/calls.txt");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString DebugLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")); }
    HWND Window() const
    {
        AppVersion();
        return WaitForProgWindow(kMainWindowClass, MakeWindowName());
    }
};

// Starts TGX, waits for its window, keeps a screenshot and closes it.
void RunToTheWindow(RefreshRateProgram& fx, const QString& shot)
{
    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(BuildTreeFile("programs/TGX"), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = fx.Window()) != 0; }, 20, 30000)) << fx.DebugLog().toStdString();
    // The first drawing may still be under way.
    QString grabbed;
    WaitUntil([&] { return !(grabbed = GrabProgWindow(window)).isEmpty(); }, 100, 5000);
    if (!grabbed.isEmpty()) {
        const QString keep = QCoreApplication::applicationDirPath() + "/screenshots/" + shot + ".png";
        QDir().mkpath(QFileInfo(keep).path());
        QFile::remove(keep);
        QFile::copy(grabbed, keep);
    }
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}

} // namespace

TEST(TGXProgramRefreshRate, TheStartSetsTheDefaultRateWhenSwitchingIsOn)
{
    RefreshRateProgram fx("AdjRefreshRate=True\r\nFPSDefault=50\r\n");
    RunToTheWindow(fx, "refresh-rate-start");
    EXPECT_EQ(fx.Calls(), QStringList({"--query", "--query", "--output HDMI-1 --mode 1920x1080 --rate 50.00"}));
    EXPECT_TRUE(fx.DebugLog().contains("Adjusted Refresh Rate to 50Hz")) << fx.DebugLog().toStdString();
}

TEST(TGXProgramRefreshRate, NothingChangesWhenTheDisplayRunsAtTheDefaultOrSwitchingIsOff)
{
    {
        RefreshRateProgram fx("AdjRefreshRate=True\r\nFPSDefault=60\r\n");
        RunToTheWindow(fx, "refresh-rate-already-default");
        EXPECT_EQ(fx.Calls(), QStringList({"--query"}));
    }
    {
        RefreshRateProgram fx("AdjRefreshRate=False\r\nFPSDefault=50\r\n");
        RunToTheWindow(fx, "refresh-rate-off");
        EXPECT_TRUE(fx.Calls().isEmpty()) << fx.Calls().join("\n").toStdString();
    }
}
