// The real TGX program offscreen with the update timer shortened: built without an update
// host it makes no request and shows no prompt, yet deletes the backups a former update left;
// the disc tool's check finds nothing installed and ends at "0". A screenshot of the screen
// after the round is kept (screenshots/update-check-round.png).
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The lines of a log written with CR LF line ends.
QStringList UpdateLogLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split("\r\n");
}

} // namespace

TEST(TGXProgramUpdateCheck, WithoutAnUpdateHostTheRoundAsksNothingAndClearsOldBackups)
{
    TgxProgramRun fx;
    fx.WriteConfig();
    fx.dir.write("TGX.old", "left by a former update");
    fx.env.insert("TGX_FAST_UPDATE_TIMER", "1");
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();

    const QString discLog = fx.dir.file("Logs/DebugLog_AnyDVD_NewVersionCheck.txt");
    ASSERT_TRUE(WaitUntil([&] { return UpdateLogLines(discLog).contains("AnyDVD New Version Check Complete"); }, 20, 30000))
        << fx.AllLogs().toStdString();
    const QStringList checkLog = UpdateLogLines(fx.dir.file("Logs/DebugLog_NewVersionCheck.txt"));
    EXPECT_TRUE(checkLog.contains("No update server built in - no request made")) << checkLog.join('\n').toStdString();
    EXPECT_FALSE(checkLog.contains("BEGIN Request Update Available Status File"));
    EXPECT_TRUE(checkLog.contains("  Removing: " + fx.dir.file("TGX.old")));
    EXPECT_FALSE(QFile::exists(fx.dir.file("TGX.old")));
    EXPECT_TRUE(UpdateLogLines(discLog).contains("       Installed Version = \"0\""));

    const QImage shot = SettledScreen(window);
    KeepScreenshot(shot, "update-check-round");
    const auto controls = DescribeControls(window);
    ASSERT_TRUE(controls.contains("ImageUpgradeAlert"));
    EXPECT_FALSE(controls.value("ImageUpgradeAlert").Shown) << "no prompt without an update host";
    // The timer that ran the round is not reported as missing.
    EXPECT_FALSE(fx.AllLogs().contains("TimerCheckForUpdatesTimer is not available yet")) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.Stop(window));
}
