#include <gtest/gtest.h>
#include "ProgramVersion.h"
#include "TGX_Program.h"
#include "frontend/data/TGX_Vars.h"

TEST(AppVersion, VersionTextAndWindowName)
{
    TGXVersion.clear();
    AppVersion();
    EXPECT_EQ(TGXVersion, EmbeddedVersionText());
    EXPECT_EQ(MakeWindowName(), "TGX v" + EmbeddedVersionText());
    EXPECT_TRUE(TGXVersion.endsWith(".0001"));
    struct Case { int build; const char* text; } cases[] = {{7, "4.0.2026.0007"}, {123, "4.0.2026.0123"},
                                                            {12345, "4.0.2026.2345"}, {0, "4.0.2026.0000"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatProgramVersion({4, 0, 2026, c.build}), c.text);
}
