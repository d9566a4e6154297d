// The power control: its action names and a refusal when no system bus answers.
#include "platform/PowerControl.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PowerControl, NamesAreLogindMethods)
{
    EXPECT_EQ(PowerActionName(tPowerAction::Suspend), QStringLiteral("Suspend"));
    EXPECT_EQ(PowerActionName(tPowerAction::Reboot), QStringLiteral("Reboot"));
    EXPECT_EQ(PowerActionName(tPowerAction::PowerOff), QStringLiteral("PowerOff"));
}

TEST(PowerControl, NoBusIsARefusalWithAReason)
{
    QTemporaryDir dir;
    // The address names a socket inside a fresh temporary folder where nothing listens, so the
    // control fails at the bus and the test never really suspends or switches off the machine it
    // runs on.
    const auto control = CreateLinuxPowerControl("unix:path=" + dir.path() + "/no-bus");
    for (tPowerAction a : {tPowerAction::Suspend, tPowerAction::Reboot, tPowerAction::PowerOff}) {
        QString error;
        EXPECT_FALSE(control->Request(a, error)) << PowerActionName(a).toStdString();
        // A refusal has to fill in the reason as well.
        EXPECT_FALSE(error.isEmpty());
    }
}
