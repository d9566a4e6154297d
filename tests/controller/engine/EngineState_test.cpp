// The export engine's state is put back to its first values before every test, as it is in a
// program that starts.
#include "controller/engine/TGXME_Vars_Shared.h"
#include "tests/support/ResetGlobals.h"

#include <gtest/gtest.h>

TEST(EngineState, ResetPutsBackTheFirstValues)
{
    TGXME_Vars_Shared::ProgramName = "QHB";
    TGXME_Vars_Shared::SyncFolders = {"M:\\Movies"};
    TGXME_Vars_Shared::SharePassword = "secret";
    TGXME_Vars_Shared::GlobalDateTimeFormat.DateSeparator = QLatin1Char('.');
    ResetAllGlobals();
    EXPECT_TRUE(TGXME_Vars_Shared::ProgramName.isEmpty());
    EXPECT_TRUE(TGXME_Vars_Shared::SyncFolders.isEmpty());
    EXPECT_TRUE(TGXME_Vars_Shared::SharePassword.isEmpty());
    EXPECT_EQ(TGXME_Vars_Shared::GlobalDateTimeFormat.DateSeparator, TGXFormatSettings{}.DateSeparator);
}
