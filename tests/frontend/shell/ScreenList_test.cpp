// The screens as objects: the form makes the screens of the one list, the row keys go to the
// screen that owns the focused row, and a screen reaches the form only through its host.
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/views/SyncChooser.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vk;

namespace {

// A screen that a later issue might add: one label, the row of the sync chooser taken over,
// every key noted; Enter posts a Down through the host.
class tNotingScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override
    {
        host = &Host;
        label = new ui::TLabel(Host.Layout(), QStringLiteral("NotingScreen_Label"));
        label->SetVisible(false);
    }
    void Show() override { label->SetVisible(true); }
    void Hide() override { label->SetVisible(false); }
    bool OwnsRow(tRowTypes R) const override { return R == RowSyncType; }
    void RowKey(const QString& Key) override
    {
        keys.append(Key);
        if (Key == QLatin1String("EnterOK"))
            host->PostKey(VK_DOWN);
    }

    tScreenHost* host = nullptr;
    ui::TLabel* label = nullptr;
    QStringList keys;
};

class ScreenObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        Fakes().Reset();
        TGXMode = Movie;
        Row = RowA;
        ProcessingButton = false;
        form = std::make_unique<TForm1>();
    }
    void Key(quint16 code)
    {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, 0);
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};

TEST_F(ScreenObjects, TheFormMakesTheListedScreensAndTheChooserOwnsItsRow)
{
    const auto listed = CreateScreens();
    ASSERT_EQ(form->Screens.size(), listed.size());
    auto* chooser = form->FindScreen<tSyncChooserScreen>();
    ASSERT_NE(chooser, nullptr);
    // The controls are the screen's, built hidden on the form's layout and found by name.
    EXPECT_EQ(form->SyncChooser.ImageSyncOptions, chooser->Controls().ImageSyncOptions);
    EXPECT_EQ(form->Find<ui::TControl>("ImageSyncOptions"), chooser->Controls().ImageSyncOptions);
    EXPECT_FALSE(chooser->Controls().ImageSyncOptions->Visible());
    EXPECT_EQ(form->ScreenOfRow(RowSyncType), chooser);
    for (tRowTypes r : {RowTop, RowA, RowSettings, RowSyncErrors, RowSyncErrorPrompt})
        EXPECT_EQ(form->ScreenOfRow(r), nullptr) << RowTypeName(r).toStdString();
}

TEST_F(ScreenObjects, RowKeysReachTheScreenThatOwnsTheFocusedRowAndNoOther)
{
    auto owned = std::make_unique<tNotingScreen>();
    tNotingScreen* screen = owned.get();
    screen->Create(*form->ScreenHost);
    form->Screens.insert(form->Screens.begin(), std::move(owned)); // ahead of the chooser
    ExitIndex = 2;
    Row = RowSyncType;
    screen->Show();
    EXPECT_TRUE(form->Find<ui::TControl>("NotingScreen_Label")->Visible());
    for (quint16 k : {VK_UP, VK_LEFT, VK_RIGHT, VK_BACK})
        Key(k);
    Key(VK_RETURN);
    EXPECT_EQ(screen->keys, (QStringList{"Up", "Left", "Right", "Back", "EnterOK"}));
    EXPECT_EQ(ExitIndex, 2) << "the chooser behind it got no key";
    // The key Enter posted through the host arrives at the next pump, as a pressed key.
    WaitUntil([&] { return screen->keys.size() == 6; }, 5, 10000);
    EXPECT_EQ(screen->keys.value(5), "Down");
    // Off its row, the screen hears nothing.
    Row = RowTop;
    Key(VK_DOWN);
    EXPECT_EQ(screen->keys.size(), 6);
}

} // namespace
