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
        // The connection is made to the fake, as that is what SystemEvents() returns within this
        // block. The slot runs during the emit, so the flag is set before it is checked.
        QObject::connect(&SystemEvents(), &ISystemEvents::PrepareForSleep, [&](bool start) { resumed = !start; });
        emit fake->PrepareForSleep(false);
        EXPECT_TRUE(resumed);
    }
    // The same object as before, not a new one: connections made to it earlier are still in place.
    EXPECT_EQ(&SystemEvents(), real);
}

TEST(SystemEvents, OpticalDevicesAreDrivesFromD)
{
    // Bit 0 is drive A, so sr0 gets bit 3 (D) and sr22 bit 25 (Z). sr23 would need bit 26, past
    // the last letter, and gives 0. The number must reach the end of the name, which rules out
    // "sr" and "sr0p1".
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

TEST(SystemEventsDisc, BlockObjectNamesGiveTheirDevice)
{
    // An underscore starts a two-digit hex escape: _2d is "-", so dm_2d0 becomes dm-0. _2f would
    // put a "/" into the name and is refused, as is the cut-off escape in "sr_".
    const struct
    {
        const char* path;
        const char* device;
    } cases[] = {
        {"/org/freedesktop/UDisks2/block_devices/sr0", "/dev/sr0"},
        {"/org/freedesktop/UDisks2/block_devices/loop12", "/dev/loop12"},
        {"/org/freedesktop/UDisks2/block_devices/dm_2d0", "/dev/dm-0"},
        {"/org/freedesktop/UDisks2/block_devices/x_2fy", ""}, // no separators
        {"/org/freedesktop/UDisks2/block_devices/sr_", ""},
        {"/org/freedesktop/UDisks2/drives/HL_DT_ST", ""},
        {"/org/freedesktop/UDisks2/block_devices/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockObjectDevice(QString::fromLatin1(c.path)), QString::fromLatin1(c.device)) << c.path;
}
