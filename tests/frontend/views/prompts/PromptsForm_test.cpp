// The exit panel, the start-up notices, the user picker, the settings keys and the update
// prompts on an offscreen main form: named controls, keys, clicks, the focus rule, and what
// reaches the services and the power control.
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "platform/BuildHosts.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/FakePowerControl.h"
#include "tests/support/FakePrompt.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "platform/ui/UiHtmlLabel.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/UserPicker.h"
#include "frontend/shell/TGX_SkinArtLoad.h"
#include "frontend/shell/TGX_UserChoice.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Every test here gets a form of its own over a temporary program folder, while Row, ExitIndex,
// Settings, PIN, MovieDB and the like are globals that the form and the tests share. A test
// therefore sets the globals first, opens a screen or sends keys, and then reads the globals, the
// named controls, the recorded calls and the scripted prompts.
class PromptsForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        LinkGeneratedSkin(program);
        // The error log goes into the temporary folder too, so that a test can read it back
        // through program.read.
        ErrorLogFile = program.path() + "TGX_ErrorLog.txt";
        // The database starts empty because AddUser takes each new ID from the size of the user
        // list; a user left over from another test would shift all the IDs.
        MovieDB = tMovieDB();
        form = std::make_unique<TForm1>();
        // Form1 is a bare global pointer to the form that the unique_ptr owns.
        Form1 = form.get();
        ::PreLoadCoverArt(*form, false);
        // the key dispatcher redraws the PIN pad through the service: here it is the form's
        Fakes().ShowGetUser = [this](bool pin, bool bad) { form->FindScreen<tUserPickerScreen>()->Show(pin, bad); };
        // Cleared last, so that calls recorded while the form was being built can't satisfy a
        // later IndexOfCall check.
        Fakes().Calls.clear();
    }
    // The global pointer is cleared before the form is destroyed, so that no code running during
    // or after the destruction can reach the form through it.
    void TearDown() override
    {
        Form1 = nullptr;
        form.reset();
    }

    // A key as the keyboard delivers it to the form's view (focused controls first).
    void Key(int qtKey, const QString& text = QString())
    {
        // sendEvent delivers the key at once and returns after it was handled, so a test can check
        // the result on its next line. It doesn't take ownership, which is why the event may live
        // on the stack. Only the press is sent, no release.
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(form.get(), &e);
    }

    // The ID equals the position in the list: the first user added gets 0, the next 1. The tests
    // add the administrator first, so ordinary users start at 1. The preferences are fixed values
    // that a test can look for in Settings after a user was chosen, such as 3 DVD rows against 4
    // CD rows.
    void AddUser(const QString& name, bool enabled, bool admin = false, const QString& pin = QString())
    {
        tUserAccount u;
        u.UserID = static_cast<int>(MovieDB.UserDB.Users.size());
        u.UserName = name;
        u.Enabled = enabled;
        u.Admin = admin;
        u.PIN = pin;
        u.Preferences.Language = QStringLiteral("English");
        u.Preferences.DVDRows = 3;
        u.Preferences.CDRows = 4;
        u.Preferences.DefaultMoviesSort = SortStarsDes;
        MovieDB.UserDB.Users.append(u);
    }

    // Gives the position of the first entry that equals the whole text, or -1 when there is none.
    // Position 0 is a hit, so presence is tested with "at least 0", and two positions can be
    // compared to check an order.
    int IndexOfCall(const QString& call) const { return static_cast<int>(Fakes().Calls.indexOf(call)); }

    // Runs each step once its condition holds, while the form waits in a routine of its own.
    void Script(QList<QPair<std::function<bool()>, std::function<void()>>> steps)
    {
        // The form is the parent, so a script that never finishes is deleted along with the form.
        auto* timer = new QTimer(form.get());
        // The list is shared through a pointer because the lambda's own captures are read-only,
        // yet each tick has to take steps off the list.
        auto remaining = std::make_shared<decltype(steps)>(std::move(steps));
        QObject::connect(timer, &QTimer::timeout, timer, [timer, remaining] {
            if (remaining->isEmpty()) {
                timer->stop();
                return;
            }
            // At most one step runs per tick, and strictly in order: a step whose condition
            // doesn't hold yet holds up all those behind it.
            if (remaining->first().first()) {
                // The step leaves the list before it runs. If it processes events itself and the
                // timer fires again inside it, the same step can't run twice.
                auto step = remaining->takeFirst();
                step.second();
            }
        });
        // With an interval of 0 the timer fires whenever the event loop has nothing else to do.
        // Nothing runs here yet; the steps start once the routine under test processes events.
        timer->start(0);
    }

    // Pictures go to the folder named in TGX_SCREENSHOT_DIR, or to the temporary program folder
    // when that is unset or empty. The result of the save isn't checked, so a picture that can't
    // be written doesn't fail a test.
    void Save(const QString& name)
    {
        const QByteArray dir = qgetenv("TGX_SCREENSHOT_DIR");
        const QImage shot = form->Grab();
        shot.save((dir.isEmpty() ? program.path() : QString::fromLocal8Bit(dir) + "/") + name + ".png");
    }

    // Members are destroyed in reverse order, so the folder and the scripted fakes declared above
    // the form outlive it.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakePowerControl power;
    std::unique_ptr<TForm1> form;
};

// ---- exit panel ----------------------------------------------------------------------------

TEST_F(PromptsForm, RestartRunsThePowerOffSceneBeforeTheReboot)
{
    // The scene number comes back in the recorded call "MiCasaVerde:5".
    Settings.EventHandlers.MiCasaVerde.PowerOff = QStringLiteral("5");
    UseQHB = true;
    // The administrator doesn't count towards the change user button: these three accounts give
    // the wide panel, while an administrator with one user gives the narrow one.
    AddUser("Admin", true, true);
    AddUser("Ann", true);
    AddUser("Bob", true);
    QStringList callsAtReboot;
    // Copies the calls made up to the moment of the power request. The list at the end of the test
    // couldn't show that the scene ran before the reboot.
    power->OnRequest = [&](tPowerAction) { callsAtReboot = Fakes().Calls; };
    Row = RowExit;
    // Starts on exit, so two steps to the right lead from 1 over 2 (cancel) to 3 (restart). The
    // buttons are numbered one higher than ExitIndex, because button 0 is change user: index 3
    // belongs to Buttons[4].
    ExitIndex = 1;
    form->FindScreen<tExitPanelScreen>()->Show();
    // with two enabled users the panel offers change user
    EXPECT_EQ(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->Width(), 689);
    EXPECT_TRUE(form->FindScreen<tExitPanelScreen>()->Controls().Buttons[0]->isVisible());
    EXPECT_EQ(form->FindScreen<tExitPanelScreen>()->Controls().Buttons[4]->X(), 454);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(ExitIndex, 3);
    EXPECT_EQ(form->FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Action->Text(), QStringLiteral("Restart"));
    // The caption stands centred under the chosen button, inside the panel.
    {
        const ui::TLabel* caption = form->FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Action;
        const ui::TRectangle* chosen = form->FindScreen<tExitPanelScreen>()->Controls().Buttons[4];
        // Compares the two middles, allowing half a unit for rounding.
        EXPECT_NEAR(caption->X() + caption->Width() / 2, chosen->X() + chosen->Width() / 2, 0.5);
        // The caption keeps 12 units from both edges; in the panel of width 689 it may start at 12
        // and must end by 677.
        EXPECT_GE(caption->X(), 12);
        EXPECT_LE(caption->X() + caption->Width(), form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->Width() - 12);
    }
    Save("ExitPanel_Restart");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(power->Requests, QStringList{"Reboot"});
    EXPECT_TRUE(callsAtReboot.contains("MiCasaVerde:5"));
    // This also proves that the program was ended at all, since a missing call gives -1, which
    // can't be greater than the scene's position.
    EXPECT_GT(IndexOfCall("TerminateApplication"), IndexOfCall("MiCasaVerde:5"));
}

// Without a second ordinary user there is no change user button, and the panel is 585 wide instead
// of 689. Sleep at index 0 is then the leftmost choice, so Left must not move below it.
TEST_F(PromptsForm, OneUserKeepsTheDesignLayoutAndLeftStopsAtSleep)
{
    UseQHB = true;
    AddUser("Admin", true, true);
    AddUser("Ann", true);
    Row = RowExit;
    ExitIndex = 0;
    form->FindScreen<tExitPanelScreen>()->Show();
    EXPECT_EQ(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->Width(), 585);
    EXPECT_FALSE(form->FindScreen<tExitPanelScreen>()->Controls().Buttons[0]->isVisible());
    Key(Qt::Key_Left);
    EXPECT_EQ(ExitIndex, 0);
    EXPECT_EQ(form->FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Action->Text(), QStringLiteral("Sleep"));
}

// A click on an image that isn't the selected one only moves the selection; a click on the
// selected one acts. The images are numbered one higher than ExitIndex, so Images[2] selects 1 and
// Images[3] selects 2.
TEST_F(PromptsForm, FirstClickSelectsSecondPerforms)
{
    Row = RowExit;
    ExitIndex = 2;
    form->FindScreen<tExitPanelScreen>()->Show();
    form->FindScreen<tExitPanelScreen>()->Controls().Images[2]->Click(); // exit while cancel is selected
    EXPECT_EQ(ExitIndex, 1);
    EXPECT_EQ(IndexOfCall("TerminateApplication"), -1);
    // Exit is selected at this point, so the first of these two clicks only moves the selection
    // back to cancel and the second one closes the panel.
    form->FindScreen<tExitPanelScreen>()->Controls().Images[3]->Click();
    form->FindScreen<tExitPanelScreen>()->Controls().Images[3]->Click(); // cancel performed
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->isVisible());
    EXPECT_TRUE(power->Requests.isEmpty());
}

TEST_F(PromptsForm, RefusedSleepShowsTheFailureAndTheProgramRunsOn)
{
    // The fake still records a refused request, which is why "Suspend" is expected in the list
    // below.
    power->refuse = true;
    // the sleep hot key opens the panel on sleep and hands it the keys
    Row = RowTop;
    // Starts on cancel, so that the suspend request proves that Choose(0) moved the selection to
    // sleep.
    ExitIndex = 2;
    form->FindScreen<tExitPanelScreen>()->Choose(0);
    EXPECT_EQ(Row, RowExit);
    EXPECT_TRUE(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->isVisible());
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(power->Requests, QStringList{"Suspend"});
    // with what the system answered
    EXPECT_TRUE(prompts->shown.contains("[ERROR] Could not enter Sleep mode\r\n\r\nrefused")) << prompts->shown.join('|').toStdString();
    // A refused sleep only closes the panel and returns to the top row; the program isn't ended.
    EXPECT_EQ(IndexOfCall("TerminateApplication"), -1);
    EXPECT_EQ(Row, RowTop);
}

// The scene text is converted before the power request is made. "abc" fails there, the error is
// shown under the handler's name, and the shutdown at index 4 is never requested.
TEST_F(PromptsForm, SceneTextThatIsNoNumberStopsBeforeAnyPowerRequest)
{
    Settings.EventHandlers.MiCasaVerde.PowerOff = QStringLiteral("abc");
    Row = RowExit;
    ExitIndex = 4;
    form->FindScreen<tExitPanelScreen>()->Show();
    Key(Qt::Key_Return, "\r");
    EXPECT_TRUE(power->Requests.isEmpty());
    // An assertion that ends the test, because first() must not be called on an empty list.
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith("[Exit_ShutdownClick] EConvertError: ")) << prompts->shown.first().toStdString();
}

// While movie art is being synchronised the exit panel carries a warning, but it can still be left
// with Back, which hides it and returns to the top row.
TEST_F(PromptsForm, ArtCacheWarningAndBack)
{
    MovieArtSyncInProgress = true;
    Row = RowExit;
    form->FindScreen<tExitPanelScreen>()->Show();
    EXPECT_TRUE(form->FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Warning->isVisible());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(form->FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit->isVisible());
}

// ---- user picker --------------------------------------------------------------------------

TEST_F(PromptsForm, PickerWithPinPadSelectsTheUserAndCopiesThePreferences)
{
    // The IDs run from 0 to 3 in this order. The picker leaves out the administrator and the
    // disabled Carl, so just 1 and 3 are listed.
    AddUser("Administrator", true, true);
    AddUser("Ann", true);
    AddUser("Carl", false);
    AddUser("Dora", true, false, "12");
    // Dora was the last user, so she is preselected when the picker opens.
    Settings.LastUserID = 3;
    Settings.UserPromptOnStartup = true;
    TGXMode = Movie;
    QStringList names;
    // The script has to be in place before GetUser is called, because GetUser returns only after
    // the choice is made.
    Script({
        {[] { return Row == RowGetUser; },
            [&] {
                // Notes each label as name=text and adds a star when its font is white, the mark
                // of the selected user.
                for (ui::TLabel* l : form->FindScreen<tUserPickerScreen>()->Controls().Users)
                    names << l->Name() + "=" + l->Text() + (l->FontColor().rgba() == ui::claColors::White ? "*" : "");
                Save("UserPicker");
                // one key at a time: a key that comes while another is handled is dropped
                form->PostKey(vk::VK_DOWN);
            }},
        {[] { return !ProcessingButton; }, [&] { form->PostKey(vk::VK_RETURN); }},
        {[] { return Row == RowGetPIN && !ProcessingButton; }, [&] { EXPECT_TRUE(form->ClickControl("Num_1")); }},
        {[] { return PIN == "1" && !ProcessingButton; }, [&] { EXPECT_TRUE(form->ClickControl("Num_2")); }},
        {[] { return PIN == "12" && !ProcessingButton; },
            [&] {
                // The pad shows one star for each digit typed, never the digits.
                EXPECT_EQ(static_cast<ui::TLabel*>(form->FindControl("GetUser_Lbl_PIN1"))->Text(), "**");
                Save("UserPicker_PIN");
                EXPECT_TRUE(form->ClickControl("Key_Enter"));
            }},
    });
    // All scripted steps run inside this call.
    GetUser(*form, false);
    EXPECT_EQ(names, (QStringList{"UserID_1=Ann", "UserID_3=Dora*"}));
    EXPECT_EQ(SelUser, 3);
    EXPECT_EQ(Settings.LastUserID, 3);
    EXPECT_EQ(Settings.DVDRows, 3);
    EXPECT_EQ(Settings.DefaultMoviesSort, SortStarsDes);
    // In movie mode the row count comes from the user's 3 DVD rows, not from the 4 CD rows.
    EXPECT_EQ(RowCount, 3);
    EXPECT_TRUE(UseQHB);
    EXPECT_FALSE(Admin);
    EXPECT_GE(IndexOfCall("SortMovies"), 0);
    EXPECT_FALSE(form->FindScreen<tUserPickerScreen>()->Controls().Rectangle_GetUser->isVisible());
    // The choice is also written to the configuration file, not just held in memory.
    EXPECT_TRUE(program.read("TGX.cfg").contains("LastUserID=3"));
    EXPECT_EQ(IndexOfCall("TerminateApplication"), -1);
}

// A wrong PIN must leave no trace of a choice: SelUser and LastUserID both stay at -1, and the
// program is ended.
TEST_F(PromptsForm, WrongPinShowsTheFailureAndEndsTheProgramWithoutChoosing)
{
    AddUser("Administrator", true, true);
    AddUser("Ann", true, false, "12");
    Settings.LastUserID = -1;
    QString shownLine;
    // thirty digits, one at a time: the pad shows thirty stars and takes them all
    QList<QPair<std::function<bool()>, std::function<void()>>> steps;
    // Step i waits until exactly i digits have been taken, so no key is posted while an earlier
    // one is still being handled. The index is captured by value because the conditions run long
    // after the loop has ended.
    for (int i = 0; i < 30; ++i)
        steps.append({[i] { return Row == RowGetPIN && PIN.size() == i && !ProcessingButton; },
            [&] { form->PostKey('9'); }});
    steps.append({[] { return PIN.size() == 30 && !ProcessingButton; },
        [&] {
            EXPECT_EQ(static_cast<ui::TLabel*>(form->FindControl("GetUser_Lbl_PIN1"))->Text(), QString(30, '*'));
            form->PostKey(vk::VK_RETURN);
        }});
    Script(steps);
    // Replaces the fake's own handler to read the label at the very moment the program would end.
    // It has to record the call itself, or IndexOfCall below wouldn't find it.
    Fakes().TerminateApplication = [&] {
        Fakes().Calls << "TerminateApplication";
        shownLine = static_cast<ui::TLabel*>(form->FindControl("GetUser_Lbl_PIN1"))->Text();
    };
    GetUser(*form, false);
    EXPECT_EQ(shownLine, QStringLiteral("Incorrect PIN - exiting"));
    EXPECT_GE(IndexOfCall("TerminateApplication"), 0);
    EXPECT_EQ(SelUser, -1);
    EXPECT_EQ(Settings.LastUserID, -1);
    EXPECT_FALSE(UseQHB);
    // the typed PIN is nowhere in the logs
    EXPECT_FALSE(program.read("TGX_ErrorLog.txt").contains("999"));
}

// ItemIndex counts from 1, the label list from 0: item 2 is Bob, whose label is Users.at(1). Up on
// the first and Down on the last entry change nothing. Bob has no PIN, so Enter selects him at
// once.
TEST_F(PromptsForm, PickerKeysStopAtTheEnds)
{
    AddUser("Administrator", true, true);
    AddUser("Ann", true);
    AddUser("Bob", true);
    Row = RowGetUser;
    ItemIndex = 1;
    form->FindScreen<tUserPickerScreen>()->Show(false, false);
    Key(Qt::Key_Up);
    EXPECT_EQ(ItemIndex, 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(ItemIndex, 2);
    EXPECT_EQ(form->FindScreen<tUserPickerScreen>()->Controls().Users.at(1)->FontColor().rgba(), ui::claColors::White);
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(SelUser, 2);
    EXPECT_EQ(Row, RowPause);
}

TEST_F(PromptsForm, BackOnAnEmptyPinKeepsItEmpty)
{
    AddUser("Administrator", true, true);
    AddUser("Ann", true, false, "1");
    // The PIN pad takes the name in its prompt from the selected user, here Ann with ID 1.
    SelUser = 1;
    Row = RowGetPIN;
    form->FindScreen<tUserPickerScreen>()->Show(true, false);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(PIN, QString());
    EXPECT_EQ(static_cast<ui::TLabel*>(form->FindControl("GetUser_Lbl_PIN0"))->Text(), QStringLiteral("Enter Ann's PIN:"));
}

// With no enabled user besides the administrator there is nothing to choose, so GetUser has to
// return by itself. No script is running here that could end a wait.
TEST_F(PromptsForm, OnlyDisabledUsersDoNotHangThePicker)
{
    AddUser("Administrator", true, true);
    AddUser("Ann", false);
    AddUser("Bob", false);
    GetUser(*form, true);
    EXPECT_EQ(SelUser, -1);
    EXPECT_FALSE(form->FindScreen<tUserPickerScreen>()->Controls().Rectangle_GetUser->isVisible());
}

// ---- start-up notices ----------------------------------------------------------------------

TEST_F(PromptsForm, GermanIntroductionIs900HighWithItsButtons100AboveTheBottom)
{
    Settings.Language = QStringLiteral("Deutsch");
    Row = RowTop;
    form->FindScreen<tStartupNoticesScreen>()->ShowQHBIntro();
    EXPECT_EQ(Row, RowQHBIntro);
    EXPECT_EQ(form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_PrivPol->Height(), 900);
    // The panel is 900 high, and 900 less 100 puts both buttons at 800.
    EXPECT_EQ(form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_ViewNow->Y(), 800);
    EXPECT_EQ(form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss->Y(), 800);
    // The panel is already fully opaque, over a half-transparent backdrop, when ShowQHBIntro
    // returns; the test doesn't wait for a fade.
    EXPECT_NEAR(form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_PrivPol->Opacity(), 1.0, 1e-6);
    EXPECT_NEAR(form->Rectangle_Backdrop->Opacity(), 0.5, 1e-6);
    Save("QHBIntro_Deutsch");
}

TEST_F(PromptsForm, FocusedButtonTakesEnterAndTheHelpPageOpensWithTheHostAsOneArgument)
{
    // The override supplies the host that appears in the address of the help page below.
    SetBuildHostOverride(tBuildHost::Support, "support.example");
    Row = RowTop;
    form->FindScreen<tStartupNoticesScreen>()->ShowQHBIntro();
    // the focus starts on the first button: Enter presses it
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_PrivPol->isVisible());
    // The bars separate the parts of the recorded call: the program, its single argument and the
    // wait flag. The whole address, query included, has to stand between two bars.
    EXPECT_GE(IndexOfCall("StartProgram:xdg-open|https://support.example/tgx/phpbb/viewforum.php?f=22|Wait=False"), 0)
        << Fakes().Calls.join('\n').toStdString();
}

TEST_F(PromptsForm, RightMovesTheFocusToDismissAndSpaceDismisses)
{
    Row = RowTop;
    Settings.PrivPolNotifyDate = 0;
    // With UseQHB off, dismissing the notice leads back to the top row instead of on to the
    // introduction.
    Settings.UseQHB = false;
    form->FindScreen<tStartupNoticesScreen>()->ShowPrivacyPolicy();
    EXPECT_EQ(Row, RowPrivPol);
    Key(Qt::Key_Right);
    EXPECT_EQ(form->Focused(), form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss);
    Key(Qt::Key_Space, " ");
    EXPECT_EQ(Row, RowTop);
    const QDate today = QDate::currentDate();
    // The day is stored as one number, year, month and day side by side: year 2025, month 1 and
    // day 1 give 20250000 + 100 + 1 = 20250101.
    EXPECT_EQ(Settings.PrivPolNotifyDate, today.year() * 10000 + today.month() * 100 + today.day());
    // The key in the file is spelled PrivacyPolNotifyDate, unlike the field in Settings.
    EXPECT_TRUE(program.read("TGX.cfg").contains(QByteArray("PrivacyPolNotifyDate=") + QByteArray::number(Settings.PrivPolNotifyDate)));
    EXPECT_FALSE(form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss->isEnabled());
    // without a host the page opens nothing
    EXPECT_EQ(IndexOfCall("StartProgram"), -1);
}

TEST_F(PromptsForm, ViewNowWithoutHostOnlyDismisses)
{
    Row = RowTop;
    Settings.UseQHB = false;
    form->FindScreen<tStartupNoticesScreen>()->ShowPrivacyPolicy();
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Row, RowTop);
    // A recorded start carries its program and arguments after the name, so each entry is checked
    // by its beginning.
    for (const QString& c : Fakes().Calls)
        EXPECT_FALSE(c.startsWith("StartProgram")) << c.toStdString();
}

TEST_F(PromptsForm, DismissOfThePrivacyNoticeLeadsToTheIntroductionWhenAControllerIsUnset)
{
    // UseQHB switched on with an empty name or address is what counts as a controller that isn't
    // set up.
    Settings.UseQHB = true;
    Settings.QHBNameOrIP.clear();
    DataLoaded = false;
    SelUser = -1;
    Row = RowTop;
    form->FindScreen<tStartupNoticesScreen>()->ShowPrivacyPolicy();
    form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss->Click();
    EXPECT_EQ(Row, RowQHBIntro);
    // The introduction uses the same panel and the same buttons as the privacy notice. Dismissing
    // the notice disables its button, so the introduction has to enable it again and give it its
    // own text.
    EXPECT_TRUE(form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_PrivPol->isVisible());
    EXPECT_EQ(form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss->Text(), QStringLiteral("OK"));
    EXPECT_TRUE(form->FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss->isEnabled());
}

TEST_F(PromptsForm, FocusedListTakesTheArrowsOtherKeysReachTheForm)
{
    // The chooser's two languages are backed by files in the temporary folder. The German one
    // differs from the defaults in a single text, enough to show that the file was really loaded.
    program.write("Languages/English.json", TranslationsToJson(tTranslations()));
    tTranslations de;
    de.fPleaseSelectYourLanguage = QStringLiteral("Bitte Sprache wählen");
    program.write("Languages/Deutsch.json", TranslationsToJson(de));
    PrevRow = RowTop;
    Row = RowDefLanguage;
    form->FindScreen<tStartupNoticesScreen>()->ShowLanguageChooser({"Deutsch", "English"});
    ui::TListBox* list = form->FindScreen<tStartupNoticesScreen>()->Controls().DefLanguage_Listbox_Language;
    // English is the current language and stands second in the list, so it is preselected at index
    // 1.
    EXPECT_EQ(list->ItemIndex(), 1);
    form->SetFocused(list);
    Key(Qt::Key_Up);
    // Moving the selection applies the language at once, before OK is pressed: the setting changes
    // and the header is translated anew. The colon is added to the translated text, which has
    // none.
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(Settings.Language, QStringLiteral("Deutsch"));
    EXPECT_EQ(form->FindScreen<tStartupNoticesScreen>()->Controls().DefLanguage_Label_Header->Text(), QStringLiteral("Bitte Sprache wählen:"));
    // Right is no list key: the form moves the focus to OK, whose Enter closes the chooser
    Key(Qt::Key_Right);
    EXPECT_EQ(form->Focused(), form->FindScreen<tStartupNoticesScreen>()->Controls().DefLanguage_Button_OK);
    // With a notice date already set, closing the chooser ends on the top row and not on the
    // privacy notice.
    Settings.PrivPolNotifyDate = 20250101;
    Key(Qt::Key_Return, "\r");
    EXPECT_FALSE(form->FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_Default_Language->isVisible());
    EXPECT_EQ(Row, RowTop);
    EXPECT_TRUE(program.read("TGX.cfg").contains("Language=Deutsch"));
}

// ---- settings keys -------------------------------------------------------------------------

TEST_F(PromptsForm, SettingsKeysForANonAdministrator)
{
    // A user who isn't an administrator is kept to some of the pages: Down on page 3 goes straight
    // to 7, and a click on page 1 is ignored while one on page 3 works.
    Admin = false;
    Row = RowSettings;
    MenuCat = 3;
    MenuRow = 0;
    Key(Qt::Key_Down);
    EXPECT_EQ(MenuCat, 7);
    EXPECT_GE(IndexOfCall("ShowSettings"), 0);
    // a click on a page label obeys the same limit
    tSettingsOverlayScreen* overlay = form->FindScreen<tSettingsOverlayScreen>();
    ASSERT_NE(overlay, nullptr);
    overlay->PageLabelClick(1);
    EXPECT_EQ(MenuCat, 7);
    overlay->PageLabelClick(3);
    EXPECT_EQ(MenuCat, 3);
    // A click on a page label also enters the page at row 1. Right then moves to column 1, so
    // Enter acts on the cell "01B".
    EXPECT_EQ(MenuRow, 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(MenuCol, 1);
    Key(Qt::Key_Return, "\r");
    EXPECT_GE(IndexOfCall("SettingsCellClick:Set_Lbl_Row_01BClick"), 0);
    // Row 0 is the page list itself. Enter on entry 14 there discards the changes.
    MenuRow = 0;
    MenuCat = 14;
    Key(Qt::Key_Return, "\r");
    EXPECT_GE(IndexOfCall("Set_Lbl_Menu_14_DiscardClick"), 0);
}

// Back works in stages: from row 4 it first goes to row 1, and from there it closes the settings
// only if nothing was changed. With Changed set the screen stays open.
TEST_F(PromptsForm, SettingsBackClosesOnlyWithoutChanges)
{
    Row = RowSettings;
    MenuCat = 3;
    MenuRow = 4;
    Settings.Changed = true;
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Row, RowSettings);
    EXPECT_EQ(MenuRow, 1); // rows 2 to 8 go back to row 1 first
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Row, RowSettings);
    Settings.Changed = false;
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Row, RowTop);
    EXPECT_GE(IndexOfCall("UpdateBackground"), 0);
}

TEST_F(PromptsForm, DefaultSortAndMediaTypePopUps)
{
    Row = RowSetMovieSort;
    SortIndex = 4;
    form->SortOverlay.ImageSortBackground->SetVisible(true);
    Key(Qt::Key_Down);
    EXPECT_GE(IndexOfCall("ShowSort"), 0);
    // Whatever sort Down arrived at is kept, so the test doesn't depend on the order of the
    // entries.
    const int chosen = SortIndex;
    Key(Qt::Key_Backspace); // Back does nothing
    EXPECT_EQ(Row, RowSetMovieSort);
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(static_cast<int>(Settings.DefaultMoviesSort), chosen);
    EXPECT_TRUE(Settings.Changed);
    EXPECT_EQ(Row, RowSettings);
    EXPECT_FALSE(form->SortOverlay.ImageSortBackground->isVisible());

    // Reset so that the next check can tell a cancel, which leaves the flag alone, from a choice,
    // which sets it.
    Settings.Changed = false;
    Row = RowSetSort;
    SortIndex = 14; // cancel: nothing stored
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Settings.DefaultSort, SortTitleAsc);
    EXPECT_FALSE(Settings.Changed);

    Row = RowSetMediaType;
    MediaTypeIndex = 2;
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Settings.DefaultMediaType, mtTV);
    EXPECT_TRUE(Settings.Changed);
    Settings.Changed = false;
    Row = RowSetMediaType;
    // The type chosen just before has to survive the cancel, so mtTV is expected again.
    MediaTypeIndex = 7; // cancel
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Settings.DefaultMediaType, mtTV);
    EXPECT_FALSE(Settings.Changed);
    EXPECT_EQ(Row, RowSettings);
}

// ---- update prompts ------------------------------------------------------------------------

struct UpdatePanel
{
    // Puts the panel by hand into the state of an open prompt with Yes chosen. The choice lives in
    // the font colours: the white label is the chosen one. The notes are made half-transparent so
    // that a test can see them set back to 1.0.
    explicit UpdatePanel(TForm1& f)
    {
        alert = f.FindScreen<tUpgradeAlertScreen>()->Controls().ImageUpgradeAlert;
        notes = f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_HTLabel_Notes;
        yes = f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_Yes;
        no = f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_No;
        alert->SetVisible(true);
        notes->SetOpacity(0.5);
        yes->SetText("Yes");
        no->SetText("No");
        yes->SetFontColor(QColor::fromRgba(ui::claColors::White));
        no->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    }
    // Bare pointers to the form's own controls; they are valid only as long as the form exists.
    ui::TImage* alert;
    ui::TControl* notes;
    ui::TLabel *yes, *no;
};

// With UpdateNow set the arrows are ignored, so Yes stays white and Enter can only install. The
// row is then RowPause, not the earlier row kept in TempRow.
TEST_F(PromptsForm, RequiredUpdateTakesNoArrowsAndEnterInstalls)
{
    UpdatePanel p(*form);
    p.yes->SetText("OK");
    UpdateNow = true;
    TempRow = RowTop;
    Row = RowUpdate;
    Key(Qt::Key_Right);
    EXPECT_EQ(p.yes->FontColor().rgba(), ui::claColors::White);
    Key(Qt::Key_Return, "\r");
    EXPECT_GE(IndexOfCall("UpgradeTGX:True"), 0);
    EXPECT_EQ(Row, RowPause);
    EXPECT_FALSE(p.alert->isVisible());
    EXPECT_DOUBLE_EQ(p.notes->Opacity(), 1.0);
}

TEST_F(PromptsForm, DeclinedUpdatesReturnToTheEarlierRow)
{
    UpdatePanel p(*form);
    // TempRow holds the row to return to once the prompt is answered.
    TempRow = RowTop;
    Row = RowUpdate;
    Key(Qt::Key_Right);
    EXPECT_EQ(p.no->FontColor().rgba(), ui::claColors::White);
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(IndexOfCall("UpgradeTGX:True"), -1);
    EXPECT_EQ(Row, RowTop);
    // Declining the program's own update doesn't end the checks; it moves on to the one for
    // AnyDVD.
    EXPECT_EQ(UpdateStep, QStringLiteral("CheckAnyDVD"));
    EXPECT_FALSE(form->Rectangle_Backdrop->isVisible());

    // AnyDVD: declining and accepting both end the check
    p.alert->SetVisible(true);
    Row = RowUpdateAnyDVD;
    // No is still white from the first prompt, so this Enter declines again.
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(UpdateStep, QStringLiteral("Done"));
    Row = RowUpdateAnyDVD;
    Key(Qt::Key_Left);
    EXPECT_EQ(p.yes->FontColor().rgba(), ui::claColors::White);
    Key(Qt::Key_Return, "\r");
    EXPECT_GE(IndexOfCall("UpgradeAnyDVD"), 0);

    Row = RowUpdateMessage;
    // Closing a plain message during this step also ends the check and returns to the row in
    // TempRow.
    UpdateStep = "EvalAnyDVD";
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(UpdateStep, QStringLiteral("Done"));
    EXPECT_EQ(Row, RowTop);
}

// ---- the sync chooser --------------------------------------------------------------------

TEST_F(PromptsForm, MusicSyncChosenWhileOneRunsReturnsToTheIconBar)
{
    TGXMode = Music;
    MusicSyncInProgress = true;
    Row = RowSyncType;
    // The sync chooser keeps its choice in ExitIndex, just like the exit panel.
    ExitIndex = 1;
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Row, RowTop);
    // A second sync must not start beside the running one; Enter only closes the chooser.
    EXPECT_EQ(IndexOfCall("SyncMusic"), -1);
}

} // namespace
