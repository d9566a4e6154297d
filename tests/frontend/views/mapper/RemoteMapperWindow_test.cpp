// The remote mapper's window offscreen: opening on five profiles, the named controls and
// row groups, the names offered per editor, Save and its failures, reopening, bad input, the
// refresh tick and the wheel filter.
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/mapper/RemoteMapperSystem.h"
#include "frontend/views/mapper/RemoteMapperWindow.h"
#include "platform/Clock.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <QScreen>
#include <sys/stat.h>
#include <unistd.h>

namespace remote_mapper_window_test {

// Keeps the combo's own row order, which the sort check in the first test depends on.
QStringList ComboItems(const QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

// Every file below Folder by its path relative to it.


class RemoteMapperWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The form from an earlier test would be handed back with its old controls, so it is
        // deleted before RemCon is refilled.
        delete Form2.data();
        RemCon = remmapfixture::FiveProfiles();
        TGXVersion = QStringLiteral("4.0.2026.0001");
    }
    // TearDown runs before the fixture's members are destroyed, so the form is gone while the
    // fakes it works with still exist.
    void TearDown() override { delete Form2.data(); }

    // Creates the form, or shows the existing one again when Form2 is still set. The caller does
    // not own the result; SetUp and TearDown delete it through Form2.
    TForm2* Open()
    {
        TForm2* f = RemoteMapperForm(nullptr);
        f->show();
        return f;
    }
    template <class T>
    T* Find(TForm2* f, const QString& Name)
    {
        // Gives null when no child has this name or when the child is of another type. Tests for
        // absence therefore call findChild directly, while a dereferenced result needs the control
        // to exist.
        return f->findChild<T*>(Name);
    }
    // Ends with a slash, so callers append relative names directly.
    QString Folder() const { return program.path() + "TGX Remote Handler/"; }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakeRemoteMapperSystem system;
};

} // namespace remote_mapper_window_test

using namespace remote_mapper_window_test;

TEST_F(RemoteMapperWindowTest, OpensOnFiveProfilesWithNamedControlsAndSaveDisabled)
{
    TForm2* f = Open();
    EXPECT_EQ(f->windowTitle(), "TGX Advanced Remote Mapper Configuration");
    // The design's 1420 x 800, in a window that fits the screen's room (the test's screen is
    // smaller: the content scrolls).
    EXPECT_EQ(f->ScaledLayout1->size(), QSize(1420, 800));
    const QRect room = f->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(f->frameGeometry()));
    // f->width() minus the frame's width is the negative size of the borders, so the second term
    // is the content width the screen can hold. With a room of 800 and borders of 10 it is 790,
    // and min(1420, 790) gives 790.
    EXPECT_EQ(f->width(), std::min(1420, f->width() + room.width() - f->frameGeometry().width()));
    // The main page comes first and the five profiles follow, so profile p sits on tab p + 1. The
    // wheel test's tab 5 is profile 4.
    ASSERT_EQ(f->TabControl1->count(), 6);
    QStringList tabs;
    for (int i = 0; i < 6; ++i)
        tabs << f->TabControl1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Main Settings", "Global 1", "Global 2", "Front End", "Empty", "TGX"}));
    EXPECT_FALSE(f->Tab0_Btn_Save->isEnabled());
    EXPECT_TRUE(f->Tab0_CheckBox_ShowSysTrayBalloonHint->text() == "Show SysTray Balloon Hint");
    EXPECT_FALSE(f->Tab0_CheckBox_ShowSysTrayBalloonHint->isChecked());
    EXPECT_EQ(f->Tab0_Edit_LongPressThresh->text(), "1500");
    EXPECT_EQ(f->Tab0_Btn_ToggleHID->text(), "Enable HID");
    EXPECT_EQ(f->Tab0_Btn_ToggleService->text(), "Install MCE Service");
    EXPECT_EQ(f->Tab0_Btn_ToggleSystray->text(), "Schedule TGX SysTray Service on Logon");
    EXPECT_EQ(f->Tab0_Btn_LaunchSysTray->text(), "Start TGX SysTray Service Now");
    EXPECT_EQ(f->Tab0_HtLbl_HIDStatus->text(), "<b>Windows MCE Remote HID Status:  </b>  <font color=Blue>Disabled</font>");
    EXPECT_TRUE(f->Tab0_HtLbl_RebootRequired->isHidden());
    EXPECT_TRUE(f->HTLabel_1->text().startsWith("SSH="));
    EXPECT_EQ(f->Tab0_Btn_Save->geometry(), QRect(872, 43, 57, 22));
    EXPECT_EQ(f->TabControl1->geometry(), QRect(6, 6, 833, 752));

    // the profile without buttons: its controls carry B 999 and react
    for (const char* n : {"EnProfile_P_3_B_999", "BtnProfDelete_P_3_B_999", "EdtName_P_3_B_999", "EdtDesc_P_3_B_999",
             "EdtAppStr_P_3_B_999", "AddButton_P_3_B_999", "AddButton_P_0_B_999", "AddButton_P_4_B_999"})
        EXPECT_TRUE(f->findChild<QWidget*>(n)) << n;
    // profile controls named with their last button
    for (const char* n : {"EnProfile_P_0_B_2", "EdtName_P_0_B_2", "EnProfile_P_4_B_2", "EdtAppStr_P_4_B_2", "EdtAppStr_P_2_B_0"})
        EXPECT_TRUE(f->findChild<QWidget*>(n)) << n;
    // no app-string edit for the global profiles, no "Allow Override" outside them
    for (const char* n : {"EdtAppStr_P_0_B_2", "EdtAppStr_P_1_B_0", "ShrtChkOverride_P_2_B_0", "ShrtChkOverride_P_4_B_0"})
        EXPECT_FALSE(f->findChild<QWidget*>(n)) << n;
    // Control names carry the profile index after P and the button index after B, both counted
    // from 0: this is the second button of the first profile.
    EXPECT_TRUE(Find<QCheckBox>(f, "ShrtChkOverride_P_0_B_1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(f, "ShrtChkOverride_P_0_B_1")->font().bold());
    // edits disabled below index 3, the front end's app string disabled
    EXPECT_FALSE(Find<QLineEdit>(f, "EdtName_P_2_B_0")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(f, "EdtAppStr_P_2_B_0")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(f, "EdtName_P_3_B_999")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(f, "EdtAppStr_P_3_B_999")->isEnabled());
    // profiles 0 to 2 cannot be deleted
    EXPECT_TRUE(Find<QWidget>(f, "BtnProfDelete_P_2_B_0")->isHidden());
    EXPECT_FALSE(Find<QWidget>(f, "BtnProfDelete_P_3_B_999")->isHidden());

    // row groups: built only for the actions in use, shown for the current action
    EXPECT_FALSE(Find<QWidget>(f, "ShrtCustExeEdtExe_P_4_B_0")->isHidden());
    // isHidden reads the control's own flag, so it works here although this profile's tab is not
    // in front; isVisible would be false for every control on a page that is not showing.
    EXPECT_EQ(Find<QLineEdit>(f, "ShrtCustExeEdtExe_P_4_B_0")->text(), "/usr/bin/editor");
    EXPECT_TRUE(Find<QCheckBox>(f, "ShrtCustExeChkFullScrn_P_4_B_0")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(f, "ShrtCustExeChkHide_P_4_B_0")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(f, "LongCustURLEdtURL_P_4_B_0")->text(), "https://example.org/");
    // This button has a hot key on its long press only. The short press has no such group at all,
    // so the lookup gives null and not a hidden control.
    EXPECT_FALSE(f->findChild<QWidget*>("ShrtHotKeyChkCTRL_P_4_B_1"));
    EXPECT_TRUE(Find<QCheckBox>(f, "LongHotKeyChkCTRL_P_4_B_1")->isChecked());
    EXPECT_EQ(Find<QComboBox>(f, "LongHotKeyCbxVirtKey_P_4_B_1")->currentText(), "F5");
    // Pins the length of the whole key list, as the 55 below does for the media commands; adding
    // an entry to either list means changing its number here.
    EXPECT_EQ(Find<QComboBox>(f, "LongHotKeyCbxVirtKey_P_4_B_1")->count(), 177);
    EXPECT_EQ(Find<QComboBox>(f, "ShrtMediaCmdCbxMediaCmd_P_0_B_0")->currentText(), "MEDIA_PLAY_PAUSE");
    EXPECT_EQ(Find<QComboBox>(f, "ShrtMediaCmdCbxMediaCmd_P_0_B_0")->count(), 55);
    EXPECT_FALSE(f->findChild<QWidget*>("LongHotKeyChkCTRL_P_4_B_2"));
    EXPECT_FALSE(f->findChild<QWidget*>("ShrtCustURLEdtURL_P_4_B_2"));

    // action lists by profile index, 220 wide in the profile named "TGX"
    EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction_P_0_B_0")->count(), 13);
    EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction_P_2_B_0")->count(), 33);
    EXPECT_EQ(Find<QComboBox>(f, "LongCbxAction_P_2_B_0")->currentText(), "TGX_ShowSort");
    EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction_P_4_B_0")->count(), 6);
    EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction_P_4_B_0")->currentText(), "CustomExe");
    EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction_P_4_B_0")->width(), 220);
    EXPECT_EQ(Find<QComboBox>(f, "ShrtCbxAction_P_2_B_0")->width(), 140);
    // The description starts at 480 in both profiles, so the 80 extra pixels of the wider action
    // list do not push it aside.
    EXPECT_EQ(Find<QLineEdit>(f, "ShrtEdtDesc_P_4_B_0")->x(), 480);
    EXPECT_EQ(Find<QLineEdit>(f, "ShrtEdtDesc_P_0_B_0")->x(), 480);

    // the names offered per editor: the enabled global profile's fixed names and the
    // profile's own taken names are left out; a button's own name stays
    const QStringList green = ComboItems(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0"));
    const QStringList blue = ComboItems(Find<QComboBox>(f, "CbxButtonNm_P_4_B_2"));
    EXPECT_EQ(green.size(), 52);
    EXPECT_EQ(blue.size(), 51);
    for (const char* n : {"Play", "Guide", "Red"})
        EXPECT_FALSE(green.contains(n)) << n;
    EXPECT_TRUE(green.contains("Green"));
    EXPECT_TRUE(green.contains("Up")); // overridable in the global profile
    EXPECT_TRUE(blue.contains("Blue"));
    EXPECT_FALSE(blue.contains("Green"));
    EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm_P_4_B_2")->currentText(), "Blue");
    QStringList sorted = green;
    // QString::compare is case sensitive and goes by character codes, not by the user's language,
    // so a locale-aware order in the combo could fail here.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    EXPECT_EQ(green, sorted);
    // The colour is stored with the item under the foreground role, so it can be read without
    // painting anything.
    EXPECT_EQ(Find<QComboBox>(f, "CbxButtonNm_P_4_B_0")->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    // global profile 0 offers its own free names only
    EXPECT_EQ(ComboItems(Find<QComboBox>(f, "CbxButtonNm_P_0_B_0")).size(), 53);

    // editors one below the other
    const auto panelOf = [&](const char* n) { return Find<QWidget>(f, n)->parentWidget(); };
    // The panels have different heights, with a gap of 15 between them: 0 + 178 + 15 = 193, and
    // 193 + 128 + 15 = 336.
    EXPECT_EQ(panelOf("CbxButtonNm_P_4_B_0")->geometry(), QRect(60, 0, 753, 178));
    EXPECT_EQ(panelOf("CbxButtonNm_P_4_B_1")->geometry(), QRect(60, 193, 753, 128));
    EXPECT_EQ(panelOf("CbxButtonNm_P_4_B_2")->geometry(), QRect(60, 336, 753, 103));
    // The first editor cannot move up and the last cannot move down, so those two arrows are
    // hidden.
    EXPECT_TRUE(Find<QWidget>(f, "BtnArrowUp_P_4_B_0")->isHidden());
    EXPECT_FALSE(Find<QWidget>(f, "BtnArrowDown_P_4_B_0")->isHidden());
    EXPECT_TRUE(Find<QWidget>(f, "BtnArrowDown_P_4_B_2")->isHidden());
    EXPECT_EQ(Find<QWidget>(f, "BtnDelete_P_4_B_0")->geometry(), QRect(30, 78, 16, 16));
    // the summary panels
    EXPECT_EQ(panelOf("EnProfile_P_3_B_999")->geometry(), QRect(60, 225, 753, 55));

    for (int i = 0; i < f->TabControl1->count(); ++i) {
        // The page has to be brought to the front first, because grab renders the window as it
        // currently shows.
        f->TabControl1->setCurrentIndex(i);
        KeepScreenshot(f->grab().toImage(), QStringLiteral("remote-mapper-tab-%1").arg(i));
    }
}

TEST_F(RemoteMapperWindowTest, BalloonHintSaveGoldenFilesAndReopen)
{
    TForm2* f = Open();
    f->Tab0_CheckBox_ShowSysTrayBalloonHint->click();
    // Edits go to EdtRemCon. RemCon, the live copy, takes them over when Save succeeds, which the
    // check after the click confirms.
    EXPECT_TRUE(EdtRemCon.ShowSysTrayBalloonHint);
    EXPECT_TRUE(f->Tab0_Btn_Save->isEnabled());
    f->Tab0_Btn_Save->click();
    EXPECT_FALSE(f->Tab0_Btn_Save->isEnabled());
    EXPECT_TRUE(RemCon.ShowSysTrayBalloonHint);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    const QMap<QString, QByteArray> written = remmapfixture::FilesBelow(Folder());
    // Comes before the golden files are read, so a run that was asked to write them compares
    // against what it has just written.
    remmapfixture::WriteGoldenWhenAsked(written, SourceTreeFile("tests/fixtures/remcon/mapper-five"));
    const QMap<QString, QByteArray> golden = remmapfixture::FilesBelow(SourceTreeFile("tests/fixtures/remcon/mapper-five"));
    // Checks the file names first: an absent or extra file stops the test here, before the
    // contents are compared one by one.
    ASSERT_EQ(written.keys(), golden.keys());
    for (const QString& k : golden.keys())
        EXPECT_EQ(written.value(k).toStdString(), golden.value(k).toStdString()) << k.toStdString();

    // an unsaved edit survives closing and reopening
    f->Tab0_Edit_LongPressThresh->setText(QString());
    // An empty text counts as 2000, not as 0 or the former 1500, and the edit is not refilled with
    // that number.
    EXPECT_EQ(EdtRemCon.LongPressThreshold, 2000);
    EXPECT_EQ(f->Tab0_Edit_LongPressThresh->text(), "");
    EXPECT_TRUE(f->Tab0_Btn_Save->isEnabled());
    f->close();
    TForm2* again = Open();
    // Closing only hides the form. The same object comes back with its text, its enabled Save
    // button and the unsaved EdtRemCon, while RemCon still holds 1500.
    EXPECT_EQ(again, f);
    EXPECT_EQ(again->Tab0_Edit_LongPressThresh->text(), "");
    EXPECT_TRUE(again->Tab0_Btn_Save->isEnabled());
    EXPECT_EQ(RemCon.LongPressThreshold, 1500);
}

TEST_F(RemoteMapperWindowTest, FailedSaveLeavesFilesAndLiveCopyAndShowsTheMessage)
{
    TForm2* f = Open();
    // Nothing has been edited yet, and click() does nothing on a disabled button, so Save is
    // enabled by hand to get a first set of files.
    f->Tab0_Btn_Save->setEnabled(true);
    f->Tab0_Btn_Save->click(); // the files as they are now
    const QMap<QString, QByteArray> before = remmapfixture::FilesBelow(Folder());
    // Six files: the configuration and one for each of the five profiles.
    ASSERT_EQ(before.size(), 6);

    // Leaves one unsaved edit, so the edited copy differs from RemCon and a live copy updated in
    // spite of the failure would show.
    f->Tab0_CheckBox_ShowSysTrayBalloonHint->click();
    struct tCase
    {
        const char* Name;
        // Returns false when the obstacle cannot be set up for this user, and the case is then
        // skipped without calling Mend.
        std::function<bool()> Break;
        std::function<void()> Mend;
    };
    const QString profileFile = Folder() + "Profiles/Empty.rcp";
    const tCase cases[] = {
        {"read-only folders",
            [&] {
                if (geteuid() == 0)
                    return false; // the superuser writes anyway
                // Mode 0500 still allows listing and entering the folder, but no file can be
                // created, renamed or removed in it.
                chmod(QFile::encodeName(Folder() + "Profiles").constData(), 0500);
                chmod(QFile::encodeName(Folder()).constData(), 0500);
                return true;
            },
            [&] {
                chmod(QFile::encodeName(Folder()).constData(), 0700);
                chmod(QFile::encodeName(Folder() + "Profiles").constData(), 0700);
            }},
        {"a folder where a profile file goes",
            [&] {
                QFile::remove(profileFile);
                // The inner folder keeps the obstacle from being empty, so a plain rmdir cannot
                // clear it out of the way.
                QDir().mkpath(profileFile + "/inside");
                return true;
            },
            [&] {
                // The folder has to go before a file can take its name. The file gets its earlier
                // bytes back, so the comparison below sees the same set as before.
                QDir(profileFile).removeRecursively();
                QFile g(profileFile);
                g.open(QIODevice::WriteOnly);
                g.write(before.value("Profiles/Empty.rcp"));
            }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Break()) {
            std::printf("[ note ] %s: skipped (running as the superuser)\n", c.Name);
            continue;
        }
        // Cleared for each case, so that the count of one below refers to this save alone.
        prompts->shown.clear();
        const TRemoteControl live = RemCon;
        f->Tab0_Btn_Save->click();
        // Mended before the checks, because a failing ASSERT leaves the function at once and would
        // otherwise leave the folders read-only.
        c.Mend();
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown[0].startsWith("[Tab0_Btn_SaveClick] EFCreateError: ")) << prompts->shown[0].toStdString();
        EXPECT_EQ(RemCon, live);
        // The edit is still unsaved after the failure, so the button stays enabled; the next case
        // relies on that for its own click.
        EXPECT_TRUE(f->Tab0_Btn_Save->isEnabled());
        EXPECT_EQ(remmapfixture::FilesBelow(Folder()), before);
    }
}

TEST_F(RemoteMapperWindowTest, RefusedProfileFileNameIsNamedAndNothingIsWritten)
{
    // Changed before the form is opened, since the form works on its own copy of the configuration
    // from then on.
    RemCon.Profiles[3].FileName = "../escape.rcp";
    TForm2* f = Open();
    f->Tab0_CheckBox_ShowSysTrayBalloonHint->click();
    f->Tab0_Btn_Save->click();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[Tab0_Btn_SaveClick] EFCreateError: Profile 3 (Empty)")) << prompts->shown[0].toStdString();
    // Even the configuration file is absent, so the refused name stops the save before that file
    // is written, not halfway through the profiles.
    EXPECT_FALSE(QFile::exists(Folder() + "TGX_AdvRemMapCfg.xml"));
    EXPECT_FALSE(QFile::exists(program.path() + "escape.rcp"));
    EXPECT_FALSE(RemCon.ShowSysTrayBalloonHint);
    EXPECT_TRUE(f->Tab0_Btn_Save->isEnabled());
}

TEST_F(RemoteMapperWindowTest, AppStringMismatchWarnsAndWritesTheProfilesOwnMode)
{
    // Profiles and Mode are parallel lists matched by index. Only the Mode entry changes here, so
    // the two app strings of profile 4 disagree.
    RemCon.Mode[4].AppStr = "Other";
    TForm2* f = Open();
    f->Tab0_CheckBox_ShowSysTrayBalloonHint->click();
    f->Tab0_Btn_Save->click();
    // The message shows the mode's string in capitals, while the written file keeps it as "Other".
    EXPECT_EQ(prompts->shown, QStringList({"tgx != OTHER"}));
    const QByteArray tgx = program.read("TGX Remote Handler/Profiles/TGX.rcp");
    EXPECT_TRUE(tgx.contains("<AppStr>Other</AppStr>"));
    EXPECT_TRUE(tgx.contains("<ButtonName>Green</ButtonName>"));
    // The mismatch is a warning and not a failure: the save runs to its end and the live copy is
    // updated.
    EXPECT_TRUE(RemCon.ShowSysTrayBalloonHint);
}

TEST_F(RemoteMapperWindowTest, NoProfilesSavesAnEmptyConfiguration)
{
    RemCon = TRemoteControl();
    TForm2* f = Open();
    EXPECT_EQ(f->TabControl1->count(), 1);
    // Besides setting the value, this edit enables Save; without it the click below would do
    // nothing.
    f->Tab0_Edit_LongPressThresh->setText("750");
    f->Tab0_Btn_Save->click();
    const QByteArray cfg = program.read("TGX Remote Handler/TGX_AdvRemMapCfg.xml");
    EXPECT_TRUE(cfg.contains("Profiles=\"0\""));
    EXPECT_TRUE(cfg.contains("<Profiles/>"));
    EXPECT_TRUE(cfg.contains("<LongPressThreshold>750</LongPressThreshold>"));
    // entryList is also empty for a folder that does not exist, so this holds whether or not
    // Profiles was created.
    EXPECT_TRUE(QDir(Folder() + "Profiles").entryList(QDir::Files).isEmpty());
}

TEST_F(RemoteMapperWindowTest, BadInputBuilds)
{
    using namespace remmapfixture;
    struct tCase
    {
        const char* Name;
        std::function<TRemoteControl()> Make;
    };
    const tCase cases[] = {
        {"one profile", [] {
             // The list ends at index 0 here, although indexes 0 to 2 get special treatment
             // elsewhere in the window; building must not reach past the end.
             TRemoteControl rc;
             AddProfile(rc, "Only", "", "", true, {Button("Up", Press(rcaClose))});
             return rc;
         }},
        {"two profiles", [] {
             TRemoteControl rc;
             AddProfile(rc, "A", "", "", true, {});
             AddProfile(rc, "B", "", "", false, {});
             return rc;
         }},
        {"odd names, keys and texts", [] {
             TRemoteControl rc = FiveProfiles();
             TAction hk = Press(rcaCustomHotKey, "<i>markup</i>");
             hk.HotKey.Key = static_cast<TVirtKeys>(7); // a code without a name
             TAction mc = Press(rcaMediaCmd);
             mc.MediaCmd = static_cast<TMediaCommands>(200);
             // Mixes an unknown name, "Green" twice, "green" differing only in case, and an empty
             // name, so building cannot rely on names being unique or known.
             rc.Mode[4].Button = {Button("NoSuchButton", hk), Button("Green", mc), Button("green", Press(rcaClose)),
                 Button("Green", Press(rcaLaunchTGX)), Button("", Press(rcaNoAction))};
             rc.Profiles[3].Name = "<b>bold</b> & /..";
             rc.Profiles[3].FileName = "../x";
             rc.Profiles[4].AppStr = QString(1000, 'a');
             // Kept equal to the profile's string so that no mismatch warning is raised; the
             // single prompt expected after the loop is then the refused file name.
             rc.Mode[4].AppStr = rc.Profiles[4].AppStr;
             rc.Mode[2].Button[0].ShrtPress.Action = static_cast<TRemConActions>(40);
             rc.LongPressThreshold = -5;
             return rc;
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, Open would show the previous case's form, whose tabs no longer match
        // RemCon.
        delete Form2.data();
        RemCon = c.Make();
        TForm2* f = Open();
        EXPECT_EQ(f->TabControl1->count(), RemCon.Profiles.size() + 1);
        // Filling the controls, even with values they cannot show, must not count as an edit.
        EXPECT_FALSE(f->Tab0_Btn_Save->isEnabled());
        f->Tab0_Edit_LongPressThresh->setText("123456789012345678901234567890");
        // Thirty digits do not fit an int, and the result is the same 2000 that an empty text
        // gives.
        EXPECT_EQ(EdtRemCon.LongPressThreshold, 2000);
        prompts->shown.clear();
        f->Tab0_Btn_Save->click();
        // Closed but not deleted: the checks after the loop read the form and the prompts of the
        // last case, so the odd names must stay last in the array.
        f->close();
    }
    // the odd names: markup shows as text, the unknown key and command select nothing
    TForm2* f = Form2;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->findChild<QLabel*>() != nullptr);
    // A single & in a tab's text marks a shortcut letter, so it is doubled to show as one
    // character.
    EXPECT_EQ(f->TabControl1->tabText(4), "<b>bold</b> && /..");
    EXPECT_EQ(f->findChild<QComboBox*>("ShrtHotKeyCbxVirtKey_P_4_B_0")->currentIndex(), -1);
    EXPECT_EQ(f->findChild<QComboBox*>("ShrtMediaCmdCbxMediaCmd_P_4_B_1")->currentIndex(), -1);
    EXPECT_EQ(f->findChild<QComboBox*>("CbxButtonNm_P_4_B_0")->currentIndex(), -1);
    EXPECT_EQ(f->findChild<QComboBox*>("ShrtCbxAction_P_2_B_0")->currentIndex(), -1);
    ASSERT_EQ(prompts->shown.size(), 1);
    // The message carries the name as it was entered, without the doubling or the escaping that
    // the controls need.
    EXPECT_TRUE(prompts->shown[0].contains("Profile 3 (<b>bold</b> & /..)")) << prompts->shown[0].toStdString();
    bool escaped = false;
    // The label is rich text: its own bold and font tags stay, while <, > and & from the profile's
    // name become entities and show literally.
    for (const QLabel* l : f->findChildren<QLabel*>())
        escaped = escaped || l->text() == "<b>Profile:</b>  <font color=Blue>&lt;b&gt;bold&lt;/b&gt; &amp; /..</font>";
    EXPECT_TRUE(escaped);
}

TEST_F(RemoteMapperWindowTest, RefreshTickReadsTheClock)
{
    // Installed before the form opens, so that its first reading already comes from the fake
    // clock.
    ScopedFakeClock clock;
    TForm2* f = Open();
    for (int i = 0; i < 30; ++i) {
        clock->now = clock->now.addMSecs(40);
        // The tick is called directly, so the test does not depend on how often the real timer
        // fires.
        f->tmr_RefreshTimer();
    }
    // 30 ticks in 1.2 s: the rate is computed once a second has passed
    EXPECT_TRUE(f->HTLabel_FPS->text().startsWith("<b>FPS:</b>&nbsp;&nbsp;15&nbsp;&nbsp;2")) << f->HTLabel_FPS->text().toStdString();
    // One tick every 40 ms makes 1000 / 40 = 25 a second. The tolerance of 1 allows for the tick
    // that closes the interval.
    EXPECT_NEAR(f->FPS, 25.0, 1.0);
    // a clock that jumps back by hours does not stop the count
    clock->now = clock->now.addSecs(-7200);
    // This tick sees a time two hours earlier, and the count starts afresh from it.
    f->tmr_RefreshTimer();
    clock->now = clock->now.addMSecs(1500);
    f->tmr_RefreshTimer();
    // One tick in the 1.5 s since the restart gives 1 / 1.5, about 0.67. Counting from the old
    // time would leave the elapsed time negative and the rate unchanged.
    EXPECT_NEAR(f->FPS, 1 / 1.5, 0.01);
    EXPECT_TRUE(f->tmr_Refresh->isActive());
    f->close();
    // Closing stops the timer, so a form that is kept for reopening does not go on ticking unseen.
    EXPECT_FALSE(f->tmr_Refresh->isActive());
}

TEST_F(RemoteMapperWindowTest, WheelFilterDropsTurnsOverTheEditorsMiddle)
{
    TForm2* f = Open();
    QWidget* target = f->findChild<QWidget*>("CbxButtonNm_P_4_B_0");
    ASSERT_TRUE(target);
    // Sends one wheel turn at x, in the form's coordinates, and tells whether it got through. The
    // local position is the same (5, 5) in each call, so the outcome depends on the tab and the
    // global position.
    auto passes = [&](int tab, int x) {
        f->TabControl1->setCurrentIndex(tab);
        const QPointF global = f->mapToGlobal(QPointF(x, 300));
        QWheelEvent e(QPointF(5, 5), global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A filter that returns true has swallowed the event, hence the negation. The cast calls
        // eventFilter through QObject, where it is public, whatever access the form's override
        // has.
        return !static_cast<QObject*>(f)->eventFilter(target, &e);
    };
    EXPECT_TRUE(passes(0, 600));
    EXPECT_TRUE(passes(5, 404));
    // On tab 5 the blocked band includes both its ends: 405 and 700 are dropped, while 404 and 701
    // pass.
    EXPECT_FALSE(passes(5, 405));
    EXPECT_FALSE(passes(5, 700));
    EXPECT_TRUE(passes(5, 701));
    // The right edge depends on the tab: on tab 2 a turn at 870 is still dropped, where tab 5 lets
    // 701 through.
    EXPECT_FALSE(passes(2, 870));
    EXPECT_TRUE(passes(2, 871));
    // other events and widgets outside the window are left alone
    QWidget outside;
    QWheelEvent e(QPointF(5, 5), f->mapToGlobal(QPointF(500, 300)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // The turn is over the form, but its target has no parent and so is not one of the form's
    // widgets; the filter leaves it to that widget.
    EXPECT_FALSE(static_cast<QObject*>(f)->eventFilter(&outside, &e));
}
