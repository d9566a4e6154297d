// The remote mapper's editing with a stepped clock: the change handlers, new profiles and
// buttons, exchanges and deletions with their animations, and a seeded run of mixed edits
// against a plain model.
#include "frontend/views/mapper/RemoteMapperWindow.h"
#include "frontend/data/TGX_Vars.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeRemoteMapperSystem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RemoteMapperFixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace remote_mapper_editing_test {

// Each test starts from the same five profiles in RemCon, opens the form, and drives it by control
// name. Edits are then checked in EdtRemCon, the form's working copy, while RemCon is the input
// that a test sets before Open. Time moves only through the fake clock, so animations are stepped
// by hand with Tick and Settle. The fakes are members, so they are built before SetUp runs and
// destroyed after TearDown, and the form is gone before they are.
class RemoteMapperEditingTest : public ::testing::Test
{
protected:
    // Deletes a leftover form first, because RemCon has to be in place before the next form is
    // opened. Deleting a null pointer does nothing, so this also works when no form exists.
    void SetUp() override
    {
        delete Form2.data();
        RemCon = remmapfixture::FiveProfiles();
        TGXVersion = QStringLiteral("4.0.2026.0001");
    }
    void TearDown() override { delete Form2.data(); }

    // Call this only after RemCon holds the wanted profiles; a test that changes RemCon later
    // deletes Form2 and opens again.
    TForm2* Open()
    {
        TForm2* f = RemoteMapperForm(nullptr);
        f->show();
        return f;
    }
    // One refresh tick, Ms later.
    void Tick(TForm2* f, int Ms = 15)
    {
        // The clock moves before the handler runs, so the handler sees the new time. The handler
        // is called directly instead of waiting for a real timer. With Ms = 0 a tick happens while
        // time stands still, which separates steps counted in ticks from steps measured in time.
        clock->now = clock->now.addMSecs(Ms);
        f->tmr_RefreshTimer();
    }
    // Ticks until no animation runs (bounded).
    void Settle(TForm2* f)
    {
        // 400 ticks of 15 ms give an animation six seconds of fake time before it counts as stuck.
        for (int i = 0; i < 400 && f->AnimationRunning(); ++i)
            Tick(f);
        // ASSERT leaves only this helper, not the calling test, so the caller goes on after a
        // failure here.
        ASSERT_FALSE(f->AnimationRunning());
    }
    // Control names carry their profile and button number, and they change after moves and
    // deletions. Look a control up again by name after such an edit, or keep a pointer to follow
    // the same widget. A missing control is reported by name and null is returned.
    template <class T>
    T* Find(TForm2* f, const QString& Name)
    {
        T* w = f->findChild<T*>(Name);
        EXPECT_TRUE(w) << Name.toStdString();
        return w;
    }
    // True does not mean that an edit took place: a click on a control during a running animation
    // also returns true and changes nothing.
    bool Click(TForm2* f, const QString& Name) { return f->ClickControl(Name); }
    // A profile-level control of profile P whatever B its last naming gave it.
    template <class T>
    T* ProfileControl(TForm2* f, const QString& Role, int P)
    {
        // The closing "_B_" belongs to the prefix so that profile 1 does not match profile 10:
        // "EdtName_P_1_B_" is no prefix of "EdtName_P_10_B_0".
        const QString prefix = Role + QStringLiteral("_P_%1_B_").arg(P);
        for (T* w : f->findChildren<T*>())
            if (w->objectName().startsWith(prefix))
                return w;
        ADD_FAILURE() << prefix.toStdString();
        return nullptr;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakeRemoteMapperSystem system;
    ScopedFakeClock clock;
};

// A widget without an opacity effect counts as fully opaque, so the result is 1.0 before a fade
// has begun. qobject_cast passes null through, so no separate check of graphicsEffect() is needed.
double Opacity(QWidget* w)
{
    auto* fx = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return fx ? fx->opacity() : 1.0;
}


} // namespace remote_mapper_editing_test

using namespace remote_mapper_editing_test;

// Steps an exchange to just before and exactly to its end: 125 + 124 = 249 ms is still moving, one
// more millisecond completes it. Positions change along the way, but the buttons in EdtRemCon swap
// only on completion, together with the control names.
TEST_F(RemoteMapperEditingTest, ExchangeCompletesAfter250msAndSwapsDataOnlyThen)
{
    TForm2* f = Open();
    // The editors are held by pointer because their names are exchanged at the end; the same names
    // would then lead to the other editor.
    QWidget* upper = Find<QWidget>(f, "CbxButtonNm_P_4_B_0")->parentWidget();
    QWidget* lower = Find<QWidget>(f, "CbxButtonNm_P_4_B_1")->parentWidget();
    ASSERT_EQ(upper->y(), 0);
    ASSERT_EQ(lower->y(), 193);
    ASSERT_TRUE(Click(f, "BtnArrowDown_P_4_B_0"));
    EXPECT_TRUE(f->SwapItems.Moving);
    // a move click during the exchange does nothing
    ASSERT_TRUE(Click(f, "BtnArrowUp_P_4_B_2"));
    // Had the second click been accepted, the pair would now involve button 2. It is still 0 and
    // 1, so the running exchange was left alone.
    EXPECT_EQ(f->SwapItems.A.Butt, 0);
    EXPECT_EQ(f->SwapItems.B.Butt, 1);

    Tick(f, 125);
    EXPECT_TRUE(f->SwapItems.Moving);
    // Half of 143 is 71.5 and half of 193 is 96.5; both are rounded up to whole pixels. The target
    // 143 is the height of the editor that moves to the top, 128, plus a gap of 15.
    EXPECT_EQ(upper->y(), 72); // halfway to 128 + 0 + 15 = 143
    EXPECT_EQ(lower->y(), 97); // halfway to 0
    EXPECT_EQ(EdtRemCon.Mode[4].Button[0].Name, "Green");
    Tick(f, 124);
    EXPECT_TRUE(f->SwapItems.Moving);
    EXPECT_EQ(EdtRemCon.Mode[4].Button[0].Name, "Green");
    Tick(f, 1);
    EXPECT_FALSE(f->SwapItems.Moving);
    EXPECT_EQ(upper->y(), 143);
    EXPECT_EQ(lower->y(), 0);
    EXPECT_EQ(EdtRemCon.Mode[4].Button[0].Name, "Red");
    EXPECT_EQ(EdtRemCon.Mode[4].Button[1].Name, "Green");
    // names follow the data: the editor now first edits button 0
    EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0")->parentWidget(), lower);
    EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0")->currentText(), "Red");
    // The arrows follow the new order as well: the editor now on top has no up arrow, and the one
    // now in the middle has both.
    EXPECT_TRUE(Find<QWidget>(f, "BtnArrowUp_P_4_B_0")->isHidden());
    EXPECT_FALSE(Find<QWidget>(f, "BtnArrowUp_P_4_B_1")->isHidden());
    EXPECT_FALSE(Find<QWidget>(f, "BtnArrowDown_P_4_B_1")->isHidden());
    // after a move Save is enabled although no field changed
    EXPECT_TRUE(f->Tab0_Btn_Save->isEnabled());
    // Editing through the new name shows that the handler uses the new index. A control that still
    // carried its old number would write into button 0.
    Find<QLineEdit>(f, "ShrtCustExeEdtExe_P_4_B_1")->setText("/bin/other");
    EXPECT_EQ(EdtRemCon.Mode[4].Button[1].ShrtPress.CustExe.Exe, "/bin/other");
    // the first editor cannot move up, the last not down
    f->Btn_Img_ArrowUpClick(Find<tMapperImage>(f, "BtnArrowUp_P_4_B_0"));
    // The handlers are called directly, so their own limit check is tested and not just the hidden
    // arrows. An accepted click would pair an editor with index -1 or 3, outside the three
    // buttons.
    f->Btn_Img_ArrowDownClick(Find<tMapperImage>(f, "BtnArrowDown_P_4_B_2"));
    EXPECT_FALSE(f->SwapItems.Moving);
}

// A deletion runs in two stages: the editor fades out over ten ticks, then the editors below it
// shift up over time. The button leaves EdtRemCon and the names are renumbered only at the end, so
// until then the old indexes still hold.
TEST_F(RemoteMapperEditingTest, ButtonDeletionFadesShiftsRemovesAndRenames)
{
    TForm2* f = Open();
    QWidget* first = Find<QWidget>(f, "CbxButtonNm_P_4_B_0")->parentWidget();
    QWidget* second = Find<QWidget>(f, "CbxButtonNm_P_4_B_1")->parentWidget();
    ASSERT_TRUE(Click(f, "BtnDelete_P_4_B_0"));
    // clicks meanwhile do nothing
    ASSERT_TRUE(Click(f, "BtnDelete_P_4_B_2"));
    ASSERT_TRUE(Click(f, "AddButton_P_4_B_999"));
    ASSERT_TRUE(Click(f, "BtnArrowDown_P_4_B_1"));
    EXPECT_FALSE(f->SwapItems.Moving);
    // The fade goes by ticks, one tenth each: after step 3 the opacity is 0.7, after step 10 it is
    // 0 and the shift begins.
    for (int step = 1; step <= 10; ++step) {
        Tick(f);
        EXPECT_NEAR(Opacity(first), 1.0 - step / 10.0, 1e-9) << step;
    }
    EXPECT_TRUE(f->ShiftItems.Moving);
    // The data still has all three buttons while the editors shift, so names and indexes agree
    // during the animation.
    EXPECT_EQ(EdtRemCon.Mode[4].Button.size(), 3);
    Tick(f, 125);
    // 125 ms is half of the shift: from 193 to 0 the editor has covered 96.5 pixels, and the
    // remaining 96.5 is rounded to 97.
    EXPECT_EQ(second->y(), 97);
    EXPECT_TRUE(f->HTLabel_1->text().startsWith("<b>StartY:</b>193, <b>EndY:</b>0, <b>Step:</b>96.5, <b>MinY:</b>96.5"))
        << f->HTLabel_1->text().toStdString();
    Settle(f);
    ASSERT_EQ(EdtRemCon.Mode[4].Button.size(), 2);
    EXPECT_EQ(EdtRemCon.Mode[4].Button[0].Name, "Red");
    EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0")->parentWidget(), second);
    EXPECT_EQ(second->y(), 0);
    // Two buttons are left, numbered 0 and 1, so no control may carry number 2 any more.
    EXPECT_FALSE(f->findChild<QWidget*>("CbxButtonNm_P_4_B_2"));
    EXPECT_TRUE(Find<QWidget>(f, "BtnArrowUp_P_4_B_0")->isHidden());
    // The former third editor has followed: the one above it starts at 0 and is 128 high, and the
    // gap is 15, so it ends at 143.
    EXPECT_EQ(Find<QWidget>(f, "CbxButtonNm_P_4_B_1")->parentWidget()->y(), 143);
    EXPECT_TRUE(f->Tab0_Btn_Save->isEnabled());

    // the last button: the one above loses its down arrow; then the only one left
    ASSERT_TRUE(Click(f, "BtnDelete_P_4_B_1"));
    Settle(f);
    EXPECT_TRUE(Find<QWidget>(f, "BtnArrowDown_P_4_B_0")->isHidden());
    ASSERT_TRUE(Click(f, "BtnDelete_P_4_B_0"));
    Settle(f);
    EXPECT_TRUE(EdtRemCon.Mode[4].Button.isEmpty());
    // Without buttons the profile's own controls take 999 in place of a button number.
    EXPECT_TRUE(f->findChild<QWidget*>("EnProfile_P_4_B_999"));
    // a shift that never ends is cut after two seconds by a clock jump
    ASSERT_TRUE(Click(f, "BtnDelete_P_0_B_0"));
    // Ten ticks without any time passing still finish the fade, because it counts ticks. The shift
    // depends on elapsed time and therefore has only just begun.
    for (int i = 0; i < 10; ++i)
        Tick(f, 0);
    EXPECT_TRUE(f->ShiftItems.Moving);
    // Three hours pass in one tick. The shift has to end at its target position and not run past
    // it, and the deletion must still be carried out.
    Tick(f, 3 * 3600 * 1000);
    Settle(f);
    EXPECT_EQ(EdtRemCon.Mode[0].Button.size(), 2);
    // The positions after the jump are those of a normal deletion: 0 + 128 + 15 = 143 for the
    // second editor.
    EXPECT_EQ(Find<QWidget>(f, "CbxButtonNm_P_0_B_1")->parentWidget()->y(), remmap::EditorY(1, 0, 128));
}

// Uses twenty profiles so that indexes with one and two digits occur, and deletes one from the
// middle. Data, tabs, summary panels and control names must all move down by one together;
// otherwise an edit made in one profile would land in its neighbour.
TEST_F(RemoteMapperEditingTest, DeletingAMiddleProfileRenamesEveryLaterProfile)
{
    using namespace remmapfixture;
    TRemoteControl rc = FiveProfiles();
    // Profiles 5 to 19 alternate: odd ones have one button, even ones none. Both kinds of control
    // names, ending in 0 and in 999, are thus renumbered.
    for (int p = 5; p < 20; ++p)
        AddProfile(rc, QStringLiteral("App %1").arg(p), "", QStringLiteral("app%1").arg(p), true,
            p % 2 ? TButtons{Button("Red", Press(rcaClose))} : TButtons{});
    RemCon = rc;
    TForm2* f = Open();
    // Twenty profiles and the Main Settings tab in front of them, so profile p sits on tab p + 1.
    ASSERT_EQ(f->TabControl1->count(), 21);
    // profiles 0 to 2 are not deleted
    f->Btn_Img_DeleteClick(Find<tMapperImage>(f, "BtnProfDelete_P_2_B_0"));
    EXPECT_FALSE(f->Deletion.Active);

    // Kept by pointer, since this panel is to become number 10 and its old name will then belong
    // to the next profile.
    QWidget* panel11 = Find<QWidget>(f, "EnProfile_P_11_B_0")->parentWidget();
    ASSERT_TRUE(Click(f, "BtnProfDelete_P_10_B_999"));
    // A profile fades in ten ticks like a button; after that MovingPanel tells that summary panels
    // and not button editors are shifting.
    for (int i = 0; i < 10; ++i)
        Tick(f);
    EXPECT_TRUE(f->ShiftItems.MovingPanel);
    Settle(f);
    ASSERT_EQ(EdtRemCon.Profiles.size(), 19);
    EXPECT_EQ(EdtRemCon.Profiles[10].Name, "App 11");
    EXPECT_EQ(f->TabControl1->count(), 20);
    EXPECT_EQ(f->TabControl1->tabText(11), "App 11");
    // Summary panels are 75 pixels apart, so the panel now at index 10 belongs at 10 * 75 = 750.
    EXPECT_EQ(panel11->y(), 750);
    EXPECT_EQ(Find<QCheckBox>(f, "EnProfile_P_10_B_0")->parentWidget(), panel11);
    EXPECT_FALSE(f->findChild<QWidget*>("EnProfile_P_19_B_999"));
    // edits of later profiles reach the right profile
    Find<QLineEdit>(f, "EdtName_P_10_B_0")->setText("Renamed");
    EXPECT_EQ(EdtRemCon.Profiles[10].Name, "Renamed");
    // Renaming a profile also derives its file name, and the tab caption follows.
    EXPECT_EQ(EdtRemCon.Profiles[10].FileName, "Renamed.rcp");
    EXPECT_EQ(f->TabControl1->tabText(11), "Renamed");
    Find<QLineEdit>(f, "EdtDesc_P_18_B_0")->setText("last");
    EXPECT_EQ(EdtRemCon.Profiles[18].Desc, "last");
    // Index 17 is now the former profile 18, which had no button, and index 18 the former 19,
    // which had one. A stale number on the add button would leave 0 and 2 here in place of 1 and
    // 1.
    ASSERT_TRUE(Click(f, "AddButton_P_17_B_999"));
    EXPECT_EQ(EdtRemCon.Mode[17].Button.size(), 1);
    EXPECT_EQ(EdtRemCon.Mode[18].Button.size(), 1);
}

// Of profiles 0 and 1 exactly one is enabled after any of these clicks, in the data as well as in
// the boxes.
TEST_F(RemoteMapperEditingTest, GlobalProfilesStayMutuallyExclusive)
{
    TForm2* f = Open();
    // Each box is clicked twice in a row at some point, so it is switched both on and off.
    // Switching an enabled profile off has to switch the other one on.
    for (const char* box : {"EnProfile_P_0_B_2", "EnProfile_P_1_B_0", "EnProfile_P_1_B_0", "EnProfile_P_0_B_2", "EnProfile_P_0_B_2"}) {
        Find<QCheckBox>(f, box)->click();
        EXPECT_NE(EdtRemCon.Profiles[0].Enabled, EdtRemCon.Profiles[1].Enabled) << box;
        EXPECT_EQ(Find<QCheckBox>(f, "EnProfile_P_0_B_2")->isChecked(), EdtRemCon.Profiles[0].Enabled);
        EXPECT_EQ(Find<QCheckBox>(f, "EnProfile_P_1_B_0")->isChecked(), EdtRemCon.Profiles[1].Enabled);
    }
    // with only one profile no second profile is touched
    delete Form2.data();
    RemCon = TRemoteControl();
    remmapfixture::AddProfile(RemCon, "Only", "", "", true, {});
    f = Open();
    Find<QCheckBox>(f, "EnProfile_P_0_B_999")->click();
    // The box can be switched off here, because index 1 does not exist; enabling the partner
    // regardless would reach beyond the list.
    EXPECT_FALSE(EdtRemCon.Profiles[0].Enabled);
    EXPECT_EQ(EdtRemCon.Profiles.size(), 1);
}

// Each handler finds its target through the role, profile and button number in the sender's name.
// The test changes one control of each kind and checks the matching field, then checks that
// senders without a valid name and changes made while Creating is set leave the data alone.
TEST_F(RemoteMapperEditingTest, ChangeHandlersByRole)
{
    TForm2* f = Open();
    // an action that needs a row group builds it; the values of the old action stay
    QComboBox* act = Find<QComboBox>(f, "ShrtCbxAction_P_4_B_2");
    // The actions are listed in the order of their numbers from 0, so the enum value serves as the
    // row.
    act->setCurrentIndex(rcaCustomHotKey);
    EXPECT_EQ(EdtRemCon.Mode[4].Button[2].ShrtPress.Action, rcaCustomHotKey);
    QComboBox* key = Find<QComboBox>(f, "ShrtHotKeyCbxVirtKey_P_4_B_2");
    EXPECT_EQ(key->currentText(), "None"); // the fixture's key is vkNone
    // The row is found by text, since the key list leaves out some values and a key's number is
    // not its row.
    key->setCurrentIndex(key->findText("Return"));
    EXPECT_EQ(EdtRemCon.Mode[4].Button[2].ShrtPress.HotKey.Key, vkReturn);
    Find<QCheckBox>(f, "ShrtHotKeyChkWIN_P_4_B_2")->click();
    EXPECT_TRUE(EdtRemCon.Mode[4].Button[2].ShrtPress.HotKey.WIN);
    // One extra row adds 25 pixels to the base height: 103 + 25 = 128. Without an extra row the
    // editor returns to 103, as checked below.
    EXPECT_EQ(Find<QWidget>(f, "CbxButtonNm_P_4_B_2")->parentWidget()->height(), 128);
    act->setCurrentIndex(rcaMediaCmd);
    EXPECT_TRUE(Find<QWidget>(f, "ShrtHotKeyChkWIN_P_4_B_2")->isHidden());
    EXPECT_FALSE(Find<QWidget>(f, "ShrtMediaCmdCbxMediaCmd_P_4_B_2")->isHidden());
    Find<QComboBox>(f, "ShrtMediaCmdCbxMediaCmd_P_4_B_2")->setCurrentIndex(int(TMediaCommands::VOLUME_UP));
    EXPECT_EQ(EdtRemCon.Mode[4].Button[2].ShrtPress.MediaCmd, TMediaCommands::VOLUME_UP);
    act->setCurrentIndex(rcaNoAction);
    EXPECT_TRUE(Find<QWidget>(f, "ShrtMediaCmdCbxMediaCmd_P_4_B_2")->isHidden());
    EXPECT_EQ(Find<QWidget>(f, "CbxButtonNm_P_4_B_2")->parentWidget()->height(), 103);
    EXPECT_TRUE(EdtRemCon.Mode[4].Button[2].ShrtPress.HotKey.WIN); // kept, only hidden
    // no entry: nothing happens
    act->setCurrentIndex(-1);
    EXPECT_EQ(EdtRemCon.Mode[4].Button[2].ShrtPress.Action, rcaNoAction);

    // the button name: every editor of the profile offers the names anew
    QComboBox* name = Find<QComboBox>(f, "CbxButtonNm_P_4_B_2");
    name->setCurrentIndex(name->findText("Yellow"));
    EXPECT_EQ(EdtRemCon.Mode[4].Button[2].Name, "Yellow");
    // A name counts as taken only when one of its presses has an action. The short press was set
    // to none above, so the long press gets one; otherwise "Yellow" would still be offered to the
    // other editors.
    Find<QComboBox>(f, "LongCbxAction_P_4_B_2")->setCurrentIndex(rcaClose);
    EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0")->findText("Yellow"), -1);
    EXPECT_NE(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0")->findText("Blue"), -1);

    // descriptions keep 255 characters, every one of them
    const QString longText = QString::fromUtf8("é▶").repeated(200);
    Find<QLineEdit>(f, "ShrtEdtDesc_P_4_B_0")->setText(longText);
    EXPECT_EQ(EdtRemCon.Mode[4].Button[0].ShrtPress.Desc, longText.left(255));
    // the app string goes to the profile and its mode, the summary shows markup as text
    Find<QLineEdit>(f, "EdtAppStr_P_4_B_2")->setText("<i>x</i>");
    // The string is stored twice, in the profile and in its mode, and both copies must agree.
    EXPECT_EQ(EdtRemCon.Profiles[4].AppStr, "<i>x</i>");
    EXPECT_EQ(EdtRemCon.Mode[4].AppStr, "<i>x</i>");
    EXPECT_EQ(f->GUIProf[4].LblAppStr->text(),
        "<b>Application Window Identification String:</b>  <font color=Blue>&lt;i&gt;x&lt;/i&gt;</font>");
    // overrides of the global profiles
    Find<QCheckBox>(f, "ShrtChkOverride_P_0_B_0")->click();
    EXPECT_TRUE(EdtRemCon.Mode[0].Button[0].ShrtPress.Overridable);
    Find<QComboBox>(f, "LongCbxAction_P_0_B_0")->setCurrentIndex(rcaClose);
    // The long press gets its override box once it has an action to override.
    EXPECT_FALSE(Find<QWidget>(f, "LongChkOverride_P_0_B_0")->isHidden());
    // a name that does not parse, or a change while building, does nothing
    const TRemoteControl before = EdtRemCon;
    // A stray control with a name that looks right but has no profile number. It lives on the
    // stack with the form as parent, which is fine because it is destroyed first and then leaves
    // the parent's list of children.
    QLineEdit stray(f);
    stray.setObjectName("EdtName_P_x_B_1");
    f->EditBoxChanged(&stray);
    // setText still sends its change signal, so only this flag keeps the handler from storing the
    // text. It is cleared again so that later edits count.
    f->Creating = true;
    Find<QLineEdit>(f, "EdtName_P_3_B_999")->setText("ignored");
    f->Creating = false;
    EXPECT_EQ(EdtRemCon, before);
}

// Plays one whole editing session from a new profile to the saved files and compares the files
// with stored ones. The order matters, because each step uses the control names and indexes that
// the previous step left behind.
TEST_F(RemoteMapperEditingTest, ScriptAddRenameButtonsMoveDeleteSave)
{
    TForm2* f = Open();
    // a new profile
    f->Tab0_Btn_AddProfile->click();
    ASSERT_EQ(EdtRemCon.Profiles.size(), 6);
    // The number in the default texts is the new profile's index, here 5, the count before it was
    // added. The file name has no extension until the profile is renamed.
    EXPECT_EQ(EdtRemCon.Profiles[5].Name, "NewName5");
    EXPECT_EQ(EdtRemCon.Profiles[5].FileName, "NewFileName5");
    EXPECT_EQ(EdtRemCon.Mode[5].AppStr, "NewAppStr5");
    EXPECT_TRUE(f->findChild<QWidget*>("EdtName_P_5_B_999"));
    EXPECT_EQ(f->TabControl1->count(), 7);
    Find<QLineEdit>(f, "EdtName_P_5_B_999")->setText("Player");
    EXPECT_EQ(EdtRemCon.Profiles[5].FileName, "Player.rcp");
    Find<QLineEdit>(f, "EdtAppStr_P_5_B_999")->setText("mpv");

    // three buttons: a hot key, a media command and a program
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click(f, "AddButton_P_5_B_999"));
    ASSERT_EQ(EdtRemCon.Mode[5].Button.size(), 3);
    // A new button starts with key value 0, which is not the 255 that the key list calls "None".
    EXPECT_EQ(EdtRemCon.Mode[5].Button[0].ShrtPress.HotKey.Key, static_cast<TVirtKeys>(0));
    // Editor 1 was the last one before the third was added; it has to regain its down arrow.
    EXPECT_FALSE(Find<QWidget>(f, "BtnArrowDown_P_5_B_1")->isHidden());
    const char* names[] = {"Red", "Green", "Yellow"};
    const TRemConActions actions[] = {rcaCustomHotKey, rcaMediaCmd, rcaCustomExe};
    for (int b = 0; b < 3; ++b) {
        QComboBox* n = Find<QComboBox>(f, QStringLiteral("CbxButtonNm_P_5_B_%1").arg(b));
        // Names are chosen by text because the rows shift as soon as another button takes a name.
        n->setCurrentIndex(n->findText(names[b]));
        Find<QComboBox>(f, QStringLiteral("ShrtCbxAction_P_5_B_%1").arg(b))->setCurrentIndex(actions[b]);
        Find<QLineEdit>(f, QStringLiteral("ShrtEdtDesc_P_5_B_%1").arg(b))->setText(QStringLiteral("Action %1").arg(b));
    }
    QComboBox* key = Find<QComboBox>(f, "ShrtHotKeyCbxVirtKey_P_5_B_0");
    key->setCurrentIndex(key->findText("F9"));
    Find<QCheckBox>(f, "ShrtHotKeyChkALT_P_5_B_0")->click();
    QComboBox* cmd = Find<QComboBox>(f, "ShrtMediaCmdCbxMediaCmd_P_5_B_1");
    cmd->setCurrentIndex(cmd->findText("MEDIA_STOP"));
    Find<QLineEdit>(f, "ShrtCustExeEdtExe_P_5_B_2")->setText("/usr/bin/mpv");
    Find<QLineEdit>(f, "ShrtCustExeEdtParams_P_5_B_2")->setText("--fs");
    Find<QCheckBox>(f, "ShrtCustExeChkHide_P_5_B_2")->click();

    // move the program up, delete the media command
    ASSERT_TRUE(Click(f, "BtnArrowUp_P_5_B_2"));
    Settle(f);
    EXPECT_EQ(EdtRemCon.Mode[5].Button[1].Name, "Yellow");
    ASSERT_TRUE(Click(f, "BtnDelete_P_5_B_2"));
    Settle(f);
    ASSERT_EQ(EdtRemCon.Mode[5].Button.size(), 2);

    // each global Enabled box once: exactly one stays enabled
    Find<QCheckBox>(f, "EnProfile_P_0_B_2")->click();
    Find<QCheckBox>(f, "EnProfile_P_1_B_0")->click();
    EXPECT_TRUE(EdtRemCon.Profiles[0].Enabled != EdtRemCon.Profiles[1].Enabled);

    // an old file of the renamed profile stays on disk
    program.write("TGX Remote Handler/Profiles/NewFileName5", "old");
    f->Tab0_Btn_Save->click();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_FALSE(f->Tab0_Btn_Save->isEnabled());
    QMap<QString, QByteArray> written = remmapfixture::FilesBelow(program.path() + "TGX Remote Handler/");
    // take also removes the entry from the map, so the old file is not compared with the stored
    // files below.
    EXPECT_EQ(written.take("Profiles/NewFileName5"), "old");
    // Runs before the stored files are read, so that files rewritten on request are the ones
    // compared.
    remmapfixture::WriteGoldenWhenAsked(written, SourceTreeFile("tests/fixtures/remcon/mapper-script"));
    const QMap<QString, QByteArray> golden = remmapfixture::FilesBelow(SourceTreeFile("tests/fixtures/remcon/mapper-script"));
    // Comparing the complete key lists finds missing files as well as unexpected ones, which the
    // loop over the stored names alone would miss.
    ASSERT_EQ(written.keys(), golden.keys());
    for (const QString& k : golden.keys())
        EXPECT_EQ(written.value(k).toStdString(), golden.value(k).toStdString()) << k.toStdString();
    // Tab 0 is Main Settings and tab 6 the edited profile 5.
    for (int i = 0; i < f->TabControl1->count(); ++i)
        if (i == 0 || i == 6) {
            f->TabControl1->setCurrentIndex(i);
            KeepScreenshot(f->grab().toImage(), QStringLiteral("remote-mapper-edited-tab-%1").arg(i));
        }
}

namespace remote_mapper_editing_test {

// The plain model of the randomized run: the working copy's expected state.
struct tModel
{
    TRemoteControl RC;
};

} // namespace remote_mapper_editing_test

// Applies up to 500 random edits both to the form and to a plain record, and compares the two
// after each step. The seed is fixed, so a failing step can be repeated. The indexes are drawn
// from the model; because a deletion needs more than four profiles, the profile count does not
// reach zero, which bounded() could not handle.
TEST_F(RemoteMapperEditingTest, RandomEditsKeepWorkingCopyControlsAndModelInStep)
{
    TForm2* f = Open();
    tModel m;
    CopyRemConRecord(RemCon, m.RC);
    QRandomGenerator rng(20261214);
    // Both lambdas read the model, so until a case updates it they return the counts from before
    // the click.
    auto profiles = [&] { return int(m.RC.Profiles.size()); };
    auto buttons = [&](int p) { return int(m.RC.Mode[p].Button.size()); };
    for (int step = 0; step < 500; ++step) {
        SCOPED_TRACE(step);
        const int op = rng.bounded(10);
        const int p = rng.bounded(profiles());
        const int nb = buttons(p);
        const int b = nb ? rng.bounded(nb) : -1;
        const QString suffix = QStringLiteral("_P_%1_B_%2").arg(p).arg(nb ? b : 999);
        switch (op) {
        case 0: // a new profile (at most 12)
            if (profiles() < 12) {
                f->Tab0_Btn_AddProfile->click();
                // The model has not grown yet, so n is the index of the new profile and the number
                // in its default texts.
                const int n = profiles();
                TRemoteProfile np;
                np.Name = QStringLiteral("NewName%1").arg(n);
                np.Desc = QStringLiteral("NewDesc%1").arg(n);
                np.AppStr = QStringLiteral("NewAppStr%1").arg(n);
                np.FileName = QStringLiteral("NewFileName%1").arg(n);
                np.Enabled = true;
                m.RC.Profiles.append(np);
                TRemoteMode nm;
                nm.AppStr = np.AppStr;
                m.RC.Mode.append(nm);
            }
            break;
        case 1: // a new button
            if (nb < 8) {
                ASSERT_TRUE(Click(f, QStringLiteral("AddButton_P_%1_B_999").arg(p)));
                TButtonAction z;
                // The defaults of TButtonAction do not match what the add button creates: both
                // presses start with key value 0.
                z.ShrtPress.HotKey.Key = z.LongPress.HotKey.Key = static_cast<TVirtKeys>(0);
                m.RC.Mode[p].Button.append(z);
            }
            break;
        case 2: // rename an application profile
            if (p >= 3) {
                const QString name = QStringLiteral("Name %1").arg(step);
                // The step number makes each name new, so setText really changes the text and
                // sends its signal.
                ProfileControl<QLineEdit>(f, "EdtName", p)->setText(name);
                m.RC.Profiles[p].Name = name;
                m.RC.Profiles[p].FileName = name + ".rcp";
            }
            break;
        case 3: // an action
            if (b >= 0) {
                const bool isLong = rng.bounded(2);
                // bounded excludes its upper limit, so the + 1 lets the last action be drawn: for
                // profile 3 the range is 0 to 5.
                const int a = rng.bounded(remmap::LastAction(p) + 1);
                Find<QComboBox>(f, (isLong ? "LongCbxAction" : "ShrtCbxAction") + suffix)->setCurrentIndex(a);
                (isLong ? m.RC.Mode[p].Button[b].LongPress : m.RC.Mode[p].Button[b].ShrtPress).Action = static_cast<TRemConActions>(a);
            }
            break;
        case 4: // a description
            if (b >= 0) {
                const QString d = QStringLiteral("d%1").arg(step);
                Find<QLineEdit>(f, "ShrtEdtDesc" + suffix)->setText(d);
                m.RC.Mode[p].Button[b].ShrtPress.Desc = d;
            }
            break;
        case 5: // a button name among those offered
            if (b >= 0) {
                QComboBox* c = Find<QComboBox>(f, "CbxButtonNm" + suffix);
                if (c->count() > 0) {
                    const int i = rng.bounded(c->count());
                    // Text and change are noted before the selection, because choosing a name
                    // makes the editors refill their lists and row i may then hold another name.
                    // Choosing the current row sends no signal, so the model must stay as it is
                    // too.
                    const QString want = c->itemText(i);
                    const bool changes = c->currentIndex() != i;
                    c->setCurrentIndex(i);
                    if (changes)
                        m.RC.Mode[p].Button[b].Name = want;
                }
            }
            break;
        case 6: // move up or down, completed by the ticks
            if (nb > 1) {
                const bool up = rng.bounded(2);
                // Moves the start to an editor that can go that way. With three buttons, moving up
                // from 0 starts at 1 instead, and moving down from 2 also starts at 1.
                const int from = up ? std::max(1, b) : std::min(nb - 2, b);
                ASSERT_TRUE(Click(f, QStringLiteral("%1_P_%2_B_%3").arg(up ? "BtnArrowUp" : "BtnArrowDown").arg(p).arg(from)));
                // a second click within the same tick does nothing
                Click(f, QStringLiteral("BtnDelete_P_%1_B_%2").arg(p).arg(from));
                Settle(f);
                m.RC.Mode[p].Button.swapItemsAt(up ? from - 1 : from, up ? from : from + 1);
            }
            break;
        case 7: // delete a button
            if (b >= 0) {
                ASSERT_TRUE(Click(f, "BtnDelete" + suffix));
                // No tick happens between these clicks, so all of them fall into the running
                // deletion. A single accepted one would leave a button that the model lacks.
                for (int i = 0; i < 100; ++i)
                    Click(f, "AddButton" + QStringLiteral("_P_%1_B_999").arg(p));
                Settle(f);
                m.RC.Mode[p].Button.removeAt(b);
            }
            break;
        case 8: // delete an application profile
            // Profiles 0 to 2 cannot be deleted, and at least four profiles remain so that an
            // application profile stays available.
            if (p >= 3 && profiles() > 4) {
                ASSERT_TRUE(Click(f, ProfileControl<QWidget>(f, "BtnProfDelete", p)->objectName()));
                Settle(f);
                m.RC.Profiles.removeAt(p);
                m.RC.Mode.removeAt(p);
            }
            break;
        case 9: // the Enabled box
        {
            QCheckBox* box = ProfileControl<QCheckBox>(f, "EnProfile", p);
            box->click();
            // The new state is read from the box after the click; the comparison below then shows
            // whether the data followed it. For profiles 0 and 1 the partner, 1 - p, must hold the
            // opposite.
            m.RC.Profiles[p].Enabled = box->isChecked();
            if (p < 2 && profiles() > 1)
                m.RC.Profiles[1 - p].Enabled = !box->isChecked();
            break;
        }
        }
        // Compares the whole record, so an edit that also touched another profile or button is
        // noticed at the step that caused it.
        ASSERT_EQ(EdtRemCon, m.RC);
    }
    // the controls show the working copy
    ASSERT_EQ(f->GUIProf.size(), m.RC.Profiles.size());
    ASSERT_EQ(f->TabControl1->count(), m.RC.Profiles.size() + 1);
    for (int p = 0; p < m.RC.Profiles.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(f->TabControl1->tabText(p + 1), m.RC.Profiles[p].Name);
        EXPECT_EQ(f->GUIProf[p].EnProfile->isChecked(), m.RC.Profiles[p].Enabled);
        // ASSERT stops here on a difference, because the loop below looks controls up by button
        // number.
        ASSERT_EQ(f->GUIProf[p].Tab.ButtonCnf.size(), m.RC.Mode[p].Button.size());
        for (int b = 0; b < m.RC.Mode[p].Button.size(); ++b) {
            const QString s = QStringLiteral("_P_%1_B_%2").arg(p).arg(b);
            const TButtonAction& want = m.RC.Mode[p].Button[b];
            EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm" + s)->currentText(), want.Name) << s.toStdString();
            EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction" + s)->currentIndex(), int(want.ShrtPress.Action)) << s.toStdString();
            EXPECT_EQ(Find<QComboBox>(f, "LongCbxAction" + s)->currentIndex(), int(want.LongPress.Action)) << s.toStdString();
            EXPECT_EQ(Find<QLineEdit>(f, "ShrtEdtDesc" + s)->text(), want.ShrtPress.Desc) << s.toStdString();
        }
    }
}
