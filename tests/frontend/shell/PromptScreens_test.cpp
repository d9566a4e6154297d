// The disc picker, the genre/category, advanced-filter and search overlays and the shell's
// prompts are screens of the one list: each owns its rows, and a key on one of them reaches
// that screen and no handler of the form.
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/SyncErrors.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "frontend/views/prompts/UserPicker.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/prompts/SyncChooser.h"

#include <gtest/gtest.h>

using namespace vk;

namespace {

// Drives a whole TForm1 against fake services and scripted prompts, and checks which screen owns a
// row and what a key does there. Screens, form and tests share state through globals such as Row,
// ExitIndex and SettingsIndex. So a test first sets the globals its screen depends on, then sends
// keys straight into the form's handler and reads the globals and the screen's controls back.
// SetUp has to put the shared globals back first, because they outlive a test. The key tests end
// by looking through the fakes' recorded calls for a key that went past the screen.
class PromptScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Language, recorded calls, mode and row are put back before the form is built, so its
        // constructor already runs on the known state and not on what the previous test left.
        Translation.resetToEnglish();
        Fakes().Reset();
        TGXMode = Movie;
        Row = RowA;
        ProcessingButton = false;
        form = std::make_unique<TForm1>();
    }
    void Key(quint16 code)
    {
        // The null character and the 0 shift state stand for a key without text or modifiers. The
        // handler is called directly, not through an event queue, so a test can check the result
        // on its next line.
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, 0);
    }
    // No key reached the main screen's or the panels' handler (the service's RowKey).
    void ExpectNoFormRowKey() const
    {
        // Fakes().Reset() in SetUp empties the calls, so this covers the whole test up to here. On
        // failure the full call list is printed, one call to a line.
        EXPECT_TRUE(Fakes().Calls.filter("RowKey:").isEmpty()) << Fakes().Calls.join('\n').toStdString();
    }

    // The order of these members matters: C++ destroys them in reverse, so the form goes first,
    // while its program folder and the scripted prompts still exist.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};

TEST_F(PromptScreens, EachRowOfThePickerOverlaysAndPromptsBelongsToItsScreen)
{
    tScreen* picker = form->FindScreen<tSelectDiscScreen>();
    tScreen* checkList = form->FindScreen<tCheckListOverlayScreen>();
    tScreen* advFilter = form->FindScreen<tAdvFilterOverlayScreen>();
    tScreen* search = form->FindScreen<tSearchOverlayScreen>();
    tScreen* exitPanel = form->FindScreen<tExitPanelScreen>();
    tScreen* users = form->FindScreen<tUserPickerScreen>();
    tScreen* syncErrors = form->FindScreen<tSyncErrorsScreen>();
    tScreen* notices = form->FindScreen<tStartupNoticesScreen>();
    tScreen* upgrade = form->FindScreen<tUpgradeAlertScreen>();
    // Written by hand, so a row that is not listed is not checked. Several rows may share a
    // screen: the five RowAdvFilter rows all belong to advFilter.
    const struct
    {
        tRowTypes row;
        tScreen* screen;
    } owners[] = {
        {RowSelectDisc, picker},
        {RowGenre, checkList},
        {RowCats, checkList},
        {RowAdvFilter, advFilter},
        {RowAdvFilterMinStars, advFilter},
        {RowAdvFilterMaxStars, advFilter},
        {RowAdvFilterMinYear, advFilter},
        {RowAdvFilterMaxYear, advFilter},
        {RowSearch, search},
        {RowSearchEdit, search},
        {RowExit, exitPanel},
        {RowGetUser, users},
        {RowGetPIN, users},
        {RowSyncErrorPrompt, syncErrors},
        {RowArtCacheErrorPrompt, syncErrors},
        {RowSyncErrors, syncErrors},
        {RowDefLanguage, notices},
        {RowPrivPol, notices},
        {RowQHBIntro, notices},
        {RowUpdate, upgrade},
        {RowUpdateAnyDVD, upgrade},
        {RowUpdateMessage, upgrade},
        {RowShowChangelog, upgrade},
    };
    // This loop has to come before the controls table below. That table calls Controls() on the
    // same screens without a null check, and the ASSERT here has ended the test by then if one is
    // missing.
    for (const auto& o : owners) {
        // Without this check a missing screen would pass the comparison whenever ScreenOfRow also
        // gave null.
        ASSERT_NE(o.screen, nullptr) << RowTypeName(o.row).toStdString();
        EXPECT_EQ(form->ScreenOfRow(o.row), o.screen) << RowTypeName(o.row).toStdString();
    }
    // The form's controls of these screens are the screens' own, found by name.
    const struct
    {
        const char* name;
        ui::TControl* control;
    } controls[] = {
        {"ImageSelectDiscBackground", form->FindScreen<tSelectDiscScreen>()->Controls().ImageSelectDiscBackground},
        {"ImageGenresBackground", form->FindScreen<tCheckListOverlayScreen>()->Controls().ImageGenresBackground},
        {"ImageAdvFilterBackground", form->FindScreen<tAdvFilterOverlayScreen>()->Controls().ImageAdvFilterBackground},
        {"Rectangle_Search_Background", form->FindScreen<tSearchOverlayScreen>()->Controls().Rectangle_Search_Background},
        {"LabelSearchStr", form->FindScreen<tSearchOverlayScreen>()->Controls().LabelSearchStr},
        {"Rectangle_Exit", form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit},
        {"Rectangle_GetUser", form->FindScreen<tUserPickerScreen>()->Controls().Rectangle_GetUser},
        {"ImageSyncErrorBackground", form->FindScreen<tSyncErrorsScreen>()->Controls().ImageSyncErrorBackground},
        {"ImageSyncErrorsBackground", form->FindScreen<tSyncErrorsScreen>()->Controls().ImageSyncErrorsBackground},
        {"Rectangle_PrivPol", form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_PrivPol},
        {"Rectangle_Default_Language", form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_Default_Language},
        {"ImageUpgradeAlert", form->FindScreen<tUpgradeAlertScreen>()->Controls().ImageUpgradeAlert},
    };
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.name;
        // Compares pointers, not names, so another control of the same name found in its place
        // would fail here.
        EXPECT_EQ(form->Find<ui::TControl>(c.name), c.control) << c.name;
        EXPECT_FALSE(c.control->Visible()) << c.name << " is built hidden";
    }
}

TEST_F(PromptScreens, TheExitPanelTakesItsKeysAndClosesOnBack)
{
    // User count, cursor and row are set before Show(), so the panel opens with the cursor on 2
    // and no users counted.
    QHBUserCount = 0;
    ExitIndex = 2;
    Row = RowExit;
    form->FindScreen<tExitPanelScreen>()->Show();
    ASSERT_TRUE(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->Visible());
    Key(VK_RIGHT);
    // The expected index comes from ExitPanelMove with the same start and user count, so this
    // checks that the key follows that rule. The steps themselves are checked in the cursor table
    // of the PromptsLogic tests.
    EXPECT_EQ(ExitIndex, ExitPanelMove(2, 0, true));
    EXPECT_EQ(form->FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Action->Text(), Translation->fReboot);
    Key(VK_BACK);
    // Back leads to RowTop, not to RowA, the row SetUp had set.
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->Visible());
    ExpectNoFormRowKey();
}

TEST_F(PromptScreens, TheDiscPickerAnswersCancelOnBackAndReturnsToTheRowBefore)
{
    // TempRow is the row to return to. DiscIndex starts at 0, a real choice, so the -1 checked
    // below can come only from Back.
    TempRow = RowA;
    DiscIndex = 0;
    Row = RowSelectDisc;
    Key(VK_BACK);
    EXPECT_EQ(DiscIndex, -1);
    EXPECT_EQ(Row, RowA);
    EXPECT_FALSE(form->FindScreen<tSelectDiscScreen>()->Controls().ImageSelectDiscBackground->Visible());
    ExpectNoFormRowKey();
}

TEST_F(PromptScreens, TheSyncErrorPromptIsAnsweredByItsKeys)
{
    MusicSyncInProgress = false;
    SettingsIndex = 1; // NO preselected
    // ShowPrompt sets Row itself, which the next line checks; the exit panel and disc picker tests
    // set it by hand.
    form->FindScreen<tSyncErrorsScreen>()->ShowPrompt(QString());
    ASSERT_EQ(Row, RowSyncErrorPrompt);
    ASSERT_TRUE(form->FindScreen<tSyncErrorsScreen>()->Controls().ImageSyncErrorBackground->Visible());
    Key(VK_UP); // the prompt must be answered: Up does nothing
    EXPECT_EQ(Row, RowSyncErrorPrompt);
    // Left goes from NO (1) to the other answer (0). Return then takes that answer: the prompt
    // hides and the row becomes RowSync.
    Key(VK_LEFT);
    EXPECT_EQ(SettingsIndex, 0);
    Key(VK_RETURN);
    EXPECT_EQ(Row, RowSync);
    EXPECT_FALSE(form->FindScreen<tSyncErrorsScreen>()->Controls().ImageSyncErrorBackground->Visible());
    ExpectNoFormRowKey();
}

} // namespace
