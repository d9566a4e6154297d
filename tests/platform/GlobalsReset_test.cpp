// The registry of the units' global resets.
#include <gtest/gtest.h>

#include "platform/GlobalsReset.h"

#include <QStringList>

namespace {
QStringList g_ran;
void FirstReset() { g_ran << "first"; }
void SecondReset() { g_ran << "second"; }
} // namespace

TEST(GlobalsReset, EveryRegisteredResetRunsOnceInRegistrationOrder)
{
    RegisterGlobalsReset(FirstReset);
    RegisterGlobalsReset(SecondReset);
    RegisterGlobalsReset(FirstReset); // a header included by many files registers again
    RegisterGlobalsReset(nullptr);
    g_ran.clear();
    ResetRegisteredGlobals();
    EXPECT_EQ(g_ran, (QStringList{"first", "second"}));
}
