// The remote mapper's rules without a screen: layout numbers, control names, the taken
// button names, the wheel limits, the lists and the texts.
#include "frontend/views/mapper/RemoteMapperLogic.h"
#include "tests/support/RemoteMapperFixture.h"

#include <gtest/gtest.h>

namespace remote_mapper_logic_test {
using namespace remmap;

// Hot key, media command and URL need 25 pixels of extra rows, a program needs 50, and the other
// actions used here need none. The panel height is 103 plus both extras. The last three numbers
// are 40, 18 and 62 plus half of the extras, rounded up: with 25 in total they become 53, 31 and
// 75, with 100 they become 90, 68 and 112.
TEST(RemoteMapperLogic, EditorLayoutByActions)
{
    struct tCase
    {
        TRemConActions Shrt, Long;
        tEditorLayout Want;
    };
    const tCase cases[] = {
        {rcaNoAction, rcaNoAction, {0, 0, 103, 40, 18, 62}},
        {rcaCustomHotKey, rcaNoAction, {25, 0, 128, 53, 31, 75}},
        {rcaMediaCmd, rcaCustomURL, {25, 25, 153, 65, 43, 87}},
        {rcaCustomExe, rcaNoAction, {50, 0, 153, 65, 43, 87}},
        {rcaCustomExe, rcaCustomExe, {50, 50, 203, 90, 68, 112}},
        {rcaClose, rcaTGX_ShowSearch, {0, 0, 103, 40, 18, 62}},
        {rcaNoAction, rcaCustomURL, {0, 25, 128, 53, 31, 75}},
    };
    for (const tCase& c : cases) {
        // Two digits for the long action keep the pairs apart in the failure message, as action
        // numbers stay below 100.
        SCOPED_TRACE(int(c.Shrt) * 100 + int(c.Long));
        EXPECT_EQ(EditorLayout(c.Shrt, c.Long), c.Want);
    }
    // a media press falling back to none shrinks the editor to 103 + the other spacer
    EXPECT_EQ(EditorLayout(rcaNoAction, rcaCustomExe).PanelHeight, 153);
}

// Each editor starts 15 pixels below the end of the one above. The heights here are 153, 103, 153
// and 103, which gives 0, 0 + 153 + 15 = 168, 168 + 103 + 15 = 286 and 286 + 153 + 15 = 454.
TEST(RemoteMapperLogic, EditorAndPanelPositions)
{
    TButtons b = {remmapfixture::Button("Up", remmapfixture::Press(rcaCustomExe)), remmapfixture::Button("Down", {}),
        remmapfixture::Button("Left", remmapfixture::Press(rcaMediaCmd), remmapfixture::Press(rcaCustomURL)),
        remmapfixture::Button("Right", {})};
    EXPECT_EQ(EditorYs(b), QList<int>({0, 168, 286, 454}));
    EXPECT_EQ(EditorYs({}), QList<int>());
    // The first editor starts at 0 whatever position and height are passed for the one above it.
    EXPECT_EQ(EditorY(0, 500, 500), 0);
    EXPECT_EQ(SummaryPanelY(0), 0);
    // Summary panels are 75 pixels apart: 4 * 75 = 300.
    EXPECT_EQ(SummaryPanelY(4), 300);
}

// The index alone decides the last action and the override box, the name alone decides the width
// of the action list, and AllOvrSpace uses both: profiles 0 and 1 get the space in any case, later
// ones only with the name "TGX". The last row shows that letter case matters.
TEST(RemoteMapperLogic, ProfileRoles)
{
    struct tCase
    {
        int P;
        QString Name;
        int Last, AllOvr, ListW;
        bool Override;
    };
    const tCase cases[] = {
        {0, "Global 1", 12, 120, 140, true},
        {1, "Global 2", 12, 120, 140, true},
        {2, "Front End", 32, 0, 140, false},
        {2, "TGX", 32, 120, 220, false},
        {3, "Editor", 5, 0, 140, false},
        {4, "TGX", 5, 120, 220, false},
        {4, "tgx", 5, 0, 140, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.P);
        EXPECT_EQ(LastAction(c.P), c.Last);
        EXPECT_EQ(AllOvrSpace(c.P, c.Name), c.AllOvr);
        EXPECT_EQ(ActionListWidth(c.Name), c.ListW);
        EXPECT_EQ(HasOverride(c.P), c.Override);
    }
}

TEST(RemoteMapperLogic, ListsOfActionsKeysAndMediaCommands)
{
    // The argument is the last action and is included, so 12 gives 13 entries numbered 0 to 12.
    const QList<tListItem> a = ActionListItems(12);
    ASSERT_EQ(a.size(), 13);
    EXPECT_EQ(a.first(), (tListItem{"NoAction", 0}));
    EXPECT_EQ(a.last(), (tListItem{"LaunchGameApp", 12}));
    EXPECT_EQ(ActionListItems(32).size(), 33);
    EXPECT_EQ(ActionListItems(32).last().Text, "TGX_ShowSearch");
    EXPECT_EQ(ActionListItems(5).last().Text, "CustomURL");

    const QList<tListItem> k = MasterVirtKeyItems();
    ASSERT_EQ(k.size(), 177);
    EXPECT_EQ(k.first(), (tListItem{"LButton", 1}));
    EXPECT_EQ(k.last(), (tListItem{"None", 255}));
    // Strictly rising values show both the order and that no key appears twice.
    for (int i = 1; i < k.size(); ++i)
        EXPECT_LT(k[i - 1].Object, k[i].Object);
    bool hasReturn = false;
    for (const tListItem& i : k) {
        // Entries named SKIP are left out, so rows and key values drift apart: 177 entries reach
        // up to value 255.
        EXPECT_FALSE(i.Text.startsWith("SKIP"));
        hasReturn = hasReturn || (i.Text == "Return" && i.Object == 13);
    }
    EXPECT_TRUE(hasReturn);

    const QList<tListItem> m = MasterMediaCmdItems();
    ASSERT_EQ(m.size(), 55);
    EXPECT_EQ(m.first(), (tListItem{"APPCOMMAND_NONE", 0}));
    EXPECT_EQ(m.last().Object, 54);
}

// Composing and splitting a name must agree, as the handlers know their profile and button only
// from it. A name with too few or too many parts, or with a part that is not a number where one
// belongs, is rejected and both numbers become -1.
TEST(RemoteMapperLogic, ControlNamesAndTheirParts)
{
    EXPECT_EQ(ControlName("EnProfile", 3, 999), "EnProfile_P_3_B_999");
    struct tCase
    {
        QString Name;
        bool Ok;
        QString Role;
        int P, B;
    };
    const tCase cases[] = {
        {"EnProfile_P_3_B_999", true, "EnProfile", 3, 999},
        {"ShrtHotKeyChkCTRL_P_0_B_12", true, "ShrtHotKeyChkCTRL", 0, 12},
        {"AddButton_P_7_B_999", true, "AddButton", 7, 999},
        {"Tab0_Btn_Save", false, "", -1, -1},
        {"CbxButtonNm_P_1", false, "", -1, -1},
        {"A_P_1_B_2_C", false, "", -1, -1},
        {"EdtName_P_x_B_1", false, "", -1, -1},
        {"EdtName_P_1_B_", false, "", -1, -1},
        {"", false, "", -1, -1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        QString role;
        // Starting from 5 shows that a rejected name really sets both numbers to -1 and does not
        // just leave them untouched.
        int p = 5, b = 5;
        EXPECT_EQ(GetProfBtnFromName(c.Name, role, p, b), c.Ok);
        EXPECT_EQ(p, c.P);
        EXPECT_EQ(b, c.B);
        // The role is compared only for valid names; its value after a rejection is not fixed by
        // this test.
        if (c.Ok) {
            EXPECT_EQ(role, c.Role);
        }
    }
}

// Each button stands for one case. In the first global profile "VolumeUp" is bound, "Play" is
// bound but may be overridden, "Pause" is bound only by its long press, and "Stop" has no action.
// "Green" has an overridable short press and a long press that is not. The flags choose which
// global profile is enabled.
TRemoteControl UsedFixture(bool Global1, bool Global2)
{
    using namespace remmapfixture;
    TRemoteControl rc;
    AddProfile(rc, "G1", "", "", Global1,
        {Button("VolumeUp", Press(rcaClose)), Button("Play", Press(rcaClose, "", true)),
            Button("Pause", Press(rcaNoAction), Press(rcaClose)), Button("Stop", Press(rcaNoAction))});
    AddProfile(rc, "G2", "", "", Global2, {Button("Green", Press(rcaClose, "", true), Press(rcaLaunchTGX))});
    AddProfile(rc, "TGX", "", "t", true, {Button("Red", Press(rcaTGX_ShowSearch)), Button("Blue", Press(rcaNoAction))});
    AddProfile(rc, "App", "", "a", true, {Button("Up", Press(rcaCustomURL)), Button("Yellow", Press(rcaNoAction))});
    return rc;
}

// The result lists names that each end in a semicolon, global names before the profile's own. A
// name without an action on either press is not taken, so "Stop", "Blue" and "Yellow" do not
// appear. "Play" counts within profile 0 itself but not for the others, as it may be overridden.
TEST(RemoteMapperLogic, TakenButtonNames)
{
    // global profiles take only their own names; applications also the enabled global
    // profile's names bound without "Allow Override"
    EXPECT_EQ(ListUsedButtons(UsedFixture(true, false), 0), "VolumeUp;Play;Pause;");
    EXPECT_EQ(ListUsedButtons(UsedFixture(true, false), 1), "Green;");
    EXPECT_EQ(ListUsedButtons(UsedFixture(true, false), 2), "VolumeUp;Pause;Red;");
    EXPECT_EQ(ListUsedButtons(UsedFixture(true, false), 3), "VolumeUp;Pause;Up;");
    // profile 0 before 1; with 0 disabled the second global profile counts (its long press
    // is not overridable)
    EXPECT_EQ(ListUsedButtons(UsedFixture(true, true), 3), "VolumeUp;Pause;Up;");
    EXPECT_EQ(ListUsedButtons(UsedFixture(false, true), 3), "Green;Up;");
    // both disabled: no global names
    EXPECT_EQ(ListUsedButtons(UsedFixture(false, false), 3), "Up;");
    // An index beyond the last profile, as well as an empty record, gives an empty list.
    EXPECT_EQ(ListUsedButtons(UsedFixture(false, false), 9), "");
    EXPECT_EQ(ListUsedButtons(TRemoteControl(), 3), "");
}

// A name is offered unless it is in the taken list, and a button's own name stays available so
// that its editor can show it. Matching works on whole entries, not on parts of the text.
TEST(RemoteMapperLogic, OfferedButtonNames)
{
    // "Up" stays offered while "VolumeUp" is taken: whole entries
    EXPECT_TRUE(ButtonNameOffered("VolumeUp;Pause;", "Up", ""));
    EXPECT_FALSE(ButtonNameOffered("VolumeUp;Pause;", "VolumeUp", ""));
    // the own name, in any letter case, is always offered
    EXPECT_TRUE(ButtonNameOffered("VolumeUp;Pause;", "VolumeUp", "VolumeUp"));
    EXPECT_TRUE(ButtonNameOffered("VolumeUp;Pause;", "VolumeUp", "volumeup"));
    EXPECT_FALSE(ButtonNameOffered("VolumeUp;Pause;", "Pause", "VolumeUp"));

    const TRemoteControl rc = UsedFixture(true, false);
    const QStringList app0 = OfferedButtonNames(rc, 3, 0); // "Up" is its own
    EXPECT_TRUE(app0.contains("Up"));
    EXPECT_FALSE(app0.contains("VolumeUp"));
    EXPECT_FALSE(app0.contains("Pause"));
    EXPECT_TRUE(app0.contains("Play")); // overridable in the global profile
    EXPECT_TRUE(app0.contains("Red"));  // taken in another application profile only
    // Button 1 of the same profile does not get "Up", which belongs to button 0, but keeps its own
    // "Yellow".
    const QStringList app1 = OfferedButtonNames(rc, 3, 1);
    EXPECT_FALSE(app1.contains("Up"));
    EXPECT_TRUE(app1.contains("Yellow"));
    // sorted by an ordinal comparison
    QStringList sorted = app0;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    EXPECT_EQ(app0, sorted);
    // With nothing taken the full set of 55 names is offered, even though profile 0 and button 0
    // do not exist in the empty record.
    EXPECT_EQ(OfferedButtonNames(TRemoteControl(), 0, 0).size(), 55);
}

// On the profile tabs the wheel is held back within a horizontal band, and the rows test both
// sides of its edges: 405 to 700 in general, 405 to 870 on tab 2. Tab 0 has no such band.
TEST(RemoteMapperLogic, WheelLimitsPerTab)
{
    struct tCase
    {
        int Tab, X;
        bool Passes;
    };
    const tCase cases[] = {
        {0, 0, true},
        {0, 600, true},
        {0, 1400, true}, // Main Settings
        {1, 404, true},
        {1, 405, false},
        {1, 700, false},
        {1, 701, true},
        {1, -5, true}, // profile tabs
        {2, 404, true},
        {2, 405, false},
        {2, 701, false},
        {2, 870, false},
        {2, 871, true}, // tab index 2
        {5, 550, false},
        {5, 800, true},
    };
    for (const tCase& c : cases) {
        // Tab and position in one number: 20870 is tab 2 at 870.
        SCOPED_TRACE(c.Tab * 10000 + c.X);
        EXPECT_EQ(WheelPassesOn(c.Tab, c.X), c.Passes);
    }
}

// Text that is empty, not a number, or too large for an int falls back to 2000. Zero is a valid
// entry and must not be treated as missing, and the largest int still passes.
TEST(RemoteMapperLogic, ThresholdTexts)
{
    EXPECT_EQ(ThresholdFromText("1750"), 1750);
    EXPECT_EQ(ThresholdFromText("0"), 0);
    EXPECT_EQ(ThresholdFromText(""), 2000);
    EXPECT_EQ(ThresholdFromText("12a"), 2000);
    EXPECT_EQ(ThresholdFromText("123456789012345678901234567890"), 2000);
    EXPECT_EQ(ThresholdFromText("2147483647"), 2147483647);
}

// User text is escaped before it goes into a rich text label, so a "<b>" in a profile name is
// shown and not applied.
TEST(RemoteMapperLogic, LabelTextsShowMarkupAsText)
{
    EXPECT_EQ(SummaryNameText("A <b>&"), "<b>Profile:</b>  <font color=Blue>A &lt;b&gt;&amp;</font>");
    EXPECT_EQ(SummaryDescText("x"), "<b>Description:</b>  <font color=Blue>x</font>");
    EXPECT_EQ(SummaryAppStrText("\"q\""),
        "<b>Application Window Identification String:</b>  <font color=Blue>&quot;q&quot;</font>");
    EXPECT_TRUE(TabAppStrLabelText().startsWith("<b>App Window Identification String:</b>&nbsp;&nbsp;"));
    EXPECT_EQ(TabAppStrLabelText().count("&nbsp;"), 35);
    EXPECT_TRUE(TabAppStrLabelText().endsWith("<i><font size=4>&larr;</font> App's \"Form Name\" begins with this string.</i>"));
    // The rate is cut after two decimals and not rounded: 66.666 becomes 66.66. A zero is written
    // without decimals.
    EXPECT_EQ(FPSText(15, 66.6666666), "<b>FPS:</b>&nbsp;&nbsp;15&nbsp;&nbsp;66.66");
    EXPECT_EQ(FPSText(15, 0), "<b>FPS:</b>&nbsp;&nbsp;15&nbsp;&nbsp;0");
}

// Changes only the string in Mode[2] and expects a warning once it differs by more than letter
// case. The message shows the profile's string in capitals, and an index beyond the last profile
// gives no warning.
TEST(RemoteMapperLogic, AppStringWarning)
{
    TRemoteControl rc = remmapfixture::FiveProfiles();
    EXPECT_EQ(AppStrMismatchWarning(rc, 2), "");
    rc.Mode[2].AppStr = "tgx V";
    EXPECT_EQ(AppStrMismatchWarning(rc, 2), ""); // letter case does not count
    rc.Mode[2].AppStr = "other";
    EXPECT_EQ(AppStrMismatchWarning(rc, 2), "TGX v != OTHER");
    EXPECT_EQ(AppStrMismatchWarning(rc, 9), "");
}

} // namespace remote_mapper_logic_test
