#pragma once
// An offscreen main form over the generated skin, in a program folder of its own, for the
// screen tests: PrepareProgram sets what every screen starts from (English texts, the
// default cover profile, no controller, no path map), the test sets what its screen needs,
// then StartForm makes the form and loads the skin and cover profile.
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <memory>

// Swallows every key press sent to the object it filters and counts the Enter keys.
class EnterKeyCounter : public QObject
{
public:
    int Enters = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->nativeVirtualKey() == vk::VK_RETURN)
            ++Enters;
        return e->type() == QEvent::KeyPress;
    }
};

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
        ::PreLoadCoverArt(*form, false);
    }
    void TearDown() override
    {
        // A music library save the test set off writes into the program folder: it ends
        // before the folder goes.
        EXPECT_TRUE(WaitForMusicDBSaves(30000));
        Form1 = nullptr;
        form.reset();
        PathMap::instance().clear();
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};
