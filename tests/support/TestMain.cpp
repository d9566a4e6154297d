// Test entry: a QApplication (offscreen) so that tests may use timers, events and drawing.
#include <gtest/gtest.h>
#include <QApplication>
#include "platform/DiscMounter.h"
#include "platform/DisplayRefresh.h"
#include "platform/MediaHandling.h"
#include "platform/PowerControl.h"
#include "platform/Pump.h"
#include "tests/support/FakePowerControl.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ResetGlobals.h"

// Every test starts from the globals' initial values...
struct FreshGlobals : ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { ResetAllGlobals(); }
};

// ...and with fresh recording services.
struct FreshFakeServices : ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { InstallFakeServices(); }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The windows of the controller, the exporter and the tray service hide into a system tray
    // as on a desktop with one (the offscreen platform has none); the programs they start
    // inherit it. A test of the desktop without one says so.
    if (qgetenv("TGX_SYSTEM_TRAY").isEmpty())
        qputenv("TGX_SYSTEM_TRAY", "1");
    QApplication app(argc, argv);
    SetSleepsDisabled(true);
    // No test reaches the desktop's display or media settings unless it installs a fake.
    const auto display = CreateNullDisplayRefresh();
    SetDisplayRefresh(display.get());
    const auto mediaHandling = CreateLinuxMediaHandling(tCommandRunner(), QString());
    SetMediaHandling(mediaHandling.get());
    // Nor mounts anything: without a program every mount request fails.
    const auto mounter = CreateUDisksDiscMounter(tCommandRunner(), QString());
    SetDiscMounter(mounter.get());
    // Nor does any test put this machine to sleep or shut it down: the power requests are
    // refused unless a test installs a fake of its own.
    FakePowerControl power;
    power.refuse = true;
    SetPowerControl(&power);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGlobals);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFakeServices);
    return RUN_ALL_TESTS();
}
