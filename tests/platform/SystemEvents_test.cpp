// The system events' sources: the installed fake or the Linux sources, and the drive letters
// of optical devices.
#include "platform/SystemEvents.h"
#include "tests/support/FakeSystemEvents.h"

#include <gtest/gtest.h>

TEST(SystemEvents, TheLinuxSourcesComeBackWhenTheInstalledOnesGo)
{
    ISystemEvents* real = &SystemEvents();
    EXPECT_EQ(&SystemEvents(), real) << "created once";
    {
        ScopedFakeSystemEvents fake;
        EXPECT_EQ(&SystemEvents(), &fake.get());
        bool resumed = false;
        QObject::connect(&SystemEvents(), &ISystemEvents::PrepareForSleep, [&](bool start) { resumed = !start; });
        emit fake->PrepareForSleep(false);
        EXPECT_TRUE(resumed);
    }
    EXPECT_EQ(&SystemEvents(), real);
}

TEST(SystemEvents, OpticalDevicesAreDrivesFromD)
{
    const struct
    {
        const char* device;
        quint32 mask;
    } cases[] = {
        {"/dev/sr0", 1u << 3},
        {"/dev/sr1", 1u << 4},
        {"/dev/sr22", 1u << 25},
        {"/dev/sr23", 0},
        {"/dev/sdb1", 0},
        {"/dev/sr", 0},
        {"/dev/sr0p1", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpticalDriveUnitMask(QString::fromLatin1(c.device)), c.mask) << c.device;
}
