#pragma once
// An offscreen main form over the generated skin, in a program folder of its own, for the
// screen tests: PrepareProgram sets what every screen starts from (English texts, the
// default cover profile, no controller, no path map), the test sets what its screen needs,
// then StartForm makes the form and loads the skin and cover profile.
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "shared/TGX_Translations.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

class SkinFormTest : public ::testing::Test
{
protected:
    void PrepareProgram()
    {
        Translation.resetToEnglish();
        LinkGeneratedSkin(program);
        ErrorLogFile = program.path() + "TGX_ErrorLog.txt";
        Settings.CoverProfile = "TGX";
        Settings.UseQHB = false;
        UseQHB = false;
        PathMap::instance().clear();
    }
    void StartForm()
    {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->PreLoadCoverArt(false);
    }
    void TearDown() override
    {
        Form1 = nullptr;
        form.reset();
        PathMap::instance().clear();
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};
