// The real TGX program with refresh-rate switching on: its start puts the display to the
// default rate through xrandr (a recording stand-in on the PATH, over a recorded query).
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "tests/support/SourceTree.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct RefreshRateProgram : TgxProgramRun
{
    QTemporaryDir tools;

    explicit RefreshRateProgram(const QByteArray& video)
    {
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
        WriteConfig("[Video Playback Options]\r\n" + video + "\r\n");
    }

    QStringList Calls() const
    {
        QFile f(tools.path() + "/calls.txt");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

// Starts TGX, waits for its window, keeps a screenshot and closes it.
void RunToTheWindow(RefreshRateProgram& fx, const QString& shot)
{
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(30000);
    ASSERT_NE(window, 0u) << fx.DebugLog().toStdString();
    // The first drawing may still be under way.
    QImage grabbed;
    WaitUntil([&] { return !(grabbed = GrabWindowImage(window)).isNull(); }, 100, 5000);
    if (!grabbed.isNull())
        KeepScreenshot(grabbed, shot);
    EXPECT_TRUE(fx.Stop(window));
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
