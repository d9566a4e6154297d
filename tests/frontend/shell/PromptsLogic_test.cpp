// The screen-free rules of the prompts: the user choice, the exit panel's buttons and cursor,
// the notice sizes.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_PromptsLogic.h"

#include <gtest/gtest.h>

namespace {

// Users at positions 0..n-1 (UserID = position); Enabled from the flags.
QList<tUserAccount> Table(std::initializer_list<bool> enabled)
{
    QList<tUserAccount> users;
    for (bool e : enabled) {
        tUserAccount u;
        // The size is read before the append, so it equals the position the new entry will get:
        // Table({true, false}) gives UserIDs 0 and 1.
        u.UserID = static_cast<int>(users.size());
        u.UserName = QStringLiteral("User %1").arg(users.size());
        u.Enabled = e;
        users.append(u);
    }
    return users;
}

// One line of the ChooseUser table: the arguments first, then the three results. WantSel is the
// chosen position, or -1 when nobody is chosen. WantItem is the highlighted place among the names
// shown, counted from 1, so it equals a UserID only while no user before it is disabled.
struct tChoiceCase
{
    const char* What;
    QList<tUserAccount> Users;
    int LastUserID;
    bool Prompt; // UserPromptOnStartup
    bool Force;
    int WantSel;
    bool WantPicker;
    int WantItem;
};

TEST(PromptsLogic, ChooseUserTable)
{
    QList<tUserAccount> forty = Table({true});
    // Entry 0 comes from Table, so counting from 1 keeps UserID equal to position: 41 entries,
    // with 40 as the last. The names stay empty, as the choice is checked by number only.
    for (int i = 1; i <= 40; ++i) {
        tUserAccount u;
        u.UserID = i;
        u.Enabled = true;
        forty.append(u);
    }
    // The lines fix which rule wins. A single enabled user besides entry 0 is taken even when the
    // prompt is on. With {true, true, false} and LastUserID 2, user 2 is disabled, so user 1 is
    // the only one left and is taken. With two enabled users left, a LastUserID that cannot be
    // used brings the picker with item 1 highlighted. The empty table is the one line with neither
    // a user nor a picker.
    const tChoiceCase cases[] = {
        {"empty table selects nobody", {}, 3, false, false, -1, false, 1},
        {"only entry 0 selects it", Table({true}), 3, false, false, 0, false, 1},
        {"admin and one user selects the user", Table({true, true}), -1, true, false, 1, false, 1},
        {"remembered user taken silently", Table({true, true, true, true}), 3, false, false, 3, false, 3},
        {"change user shows the picker anyway", Table({true, true, true, true}), 3, false, true, -1, true, 3},
        {"prompt at start shows the picker", Table({true, true, true}), 2, true, false, -1, true, 2},
        {"LastUserID -5 shows the picker", Table({true, true, true}), -5, false, false, -1, true, 1},
        {"LastUserID 0 is not a user to take", Table({true, true, true}), 0, false, false, -1, true, 1},
        {"LastUserID 999 is outside the table", Table({true, true, true}), 999, false, false, -1, true, 1},
        {"LastUserID of a disabled user: the only enabled one is taken", Table({true, true, false}), 2, false, false, 1, false,
            1},
        {"LastUserID 0 with one enabled user takes that user", Table({true, false, true}), 0, false, false, 2, false, 1},
        {"LastUserID 999 with one enabled user takes that user", Table({true, true, false, false}), 999, false, false, 1,
            false, 1},
        {"LastUserID of a disabled user, two enabled: the picker", Table({true, true, true, false}), 3, false, false, -1,
            true, 1},
        {"one enabled user is taken", Table({true, false, true, false}), -1, true, false, 2, false, 1},
        {"only disabled users: the picker (with no names)", Table({true, false, false}), -1, true, false, -1, true,
            1},
        {"forty users: the picker, the remembered one highlighted", forty, 40, true, false, -1, true, 40},
    };
    for (const tChoiceCase& c : cases) {
        const tUserChoice r = ChooseUser(c.Users, c.LastUserID, c.Prompt, c.Force);
        EXPECT_EQ(r.SelUser, c.WantSel) << c.What;
        EXPECT_EQ(r.ShowPicker, c.WantPicker) << c.What;
        EXPECT_EQ(r.ItemIndex, c.WantItem) << c.What;
    }
}

TEST(PromptsLogic, DisabledUsersAreNeitherShownNorCounted)
{
    // Position 2 is disabled and entry 0 is left out although it is enabled, so positions 1 and 3
    // remain and the count is 2. User 3 is then the second name shown, which makes the highlight 2
    // and not 3.
    const QList<tUserAccount> users = Table({true, true, false, true});
    EXPECT_EQ(PickerUserPositions(users), (QList<int>{1, 3}));
    EXPECT_EQ(EnabledUserCount(users), 2);
    // the highlight counts only the names shown
    EXPECT_EQ(ChooseUser(users, 3, true, false).ItemIndex, 2);
}

// A number is given only for the right prefix, an underscore and digits. A missing number, letters
// in its place or another prefix give -1, so a caller has to test for -1 before using the result
// as an index.
TEST(PromptsLogic, LabelNamesGiveThePosition)
{
    EXPECT_EQ(UserPositionOfLabel(QStringLiteral("UserID_3")), 3);
    EXPECT_EQ(UserPositionOfLabel(QStringLiteral("UserID")), -1);
    EXPECT_EQ(UserPositionOfLabel(QStringLiteral("UserID_x")), -1);
    EXPECT_EQ(UserPositionOfLabel(QStringLiteral("Num_3")), -1);
}

TEST(PromptsLogic, PreferencesReachTheSettings)
{
    // The numbers lie within the bounds checked in the next test, for instance 4 for DVDRows,
    // where 2 to 5 is taken. A value outside them would leave the setting as it was and fail here.
    tUserPreferences p;
    p.Language = QStringLiteral("Deutsch");
    p.DVDRows = 4;
    p.CDRows = 3;
    p.DefaultMoviesSort = SortRuntimeDes;
    p.DefaultMediaType = mtTV;
    p.NestMovies = true;
    p.VisualizerMode = 2;
    tSettings s;
    // Taken before the copy, so the comparison at the end shows whether the call touched the
    // links.
    const tLinks links = s.Links;
    CopyPreferencesToSettings(p, s);
    EXPECT_EQ(s.Language, QStringLiteral("Deutsch"));
    EXPECT_EQ(s.DVDRows, 4);
    EXPECT_EQ(s.CDRows, 3);
    EXPECT_EQ(s.DefaultMoviesSort, SortRuntimeDes);
    EXPECT_EQ(s.DefaultMediaType, mtTV);
    EXPECT_TRUE(s.NestMovies);
    EXPECT_EQ(s.VisualizerMode, 2);
    EXPECT_TRUE(s.Links == links); // the link slots are not copied
}

// A user record whose preferences no front end has stored (a user the controller made: zero
// rows, zero delays, no skin) leaves those settings as the configuration has them: the wall
// keeps its rows, the screensaver its delay. Values the settings can offer are taken, up to
// their bounds.
TEST(PromptsLogic, PreferencesNoFrontEndStoredLeaveTheSettings)
{
    // The numbers are all different from zero, so a zero copied over one of them would show.
    tSettings configured;
    configured.Language = QStringLiteral("Deutsch");
    configured.CoverProfile = QStringLiteral("TGX");
    configured.TGXSkin = QStringLiteral("TGX Default");
    configured.DVDRows = 3;
    configured.CDRows = 5;
    configured.IconBarTrans = 40;
    configured.DetailsDelay = 7;
    configured.ScreenSaverDelay = 90;
    configured.ScreenSaverInterval = 4;
    configured.MusicScreenSaverDelay = 60;
    configured.MusicScreenSaverMode = 2;
    configured.VisualizerMode = 2;

    // Works on a copy, so that configured stays the reference for the checks here and in the loop
    // below.
    tSettings s = configured;
    CopyPreferencesToSettings(tUserPreferences(), s); // every preference zero or empty
    EXPECT_EQ(s.Language, configured.Language);
    EXPECT_EQ(s.CoverProfile, configured.CoverProfile);
    EXPECT_EQ(s.TGXSkin, configured.TGXSkin);
    EXPECT_EQ(s.DVDRows, 3);
    EXPECT_EQ(s.CDRows, 5);
    EXPECT_EQ(s.IconBarTrans, 0); // fully transparent is a choice of the settings
    EXPECT_EQ(s.DetailsDelay, 7);
    EXPECT_EQ(s.ScreenSaverDelay, 90);
    EXPECT_EQ(s.ScreenSaverInterval, 4);
    EXPECT_EQ(s.MusicScreenSaverDelay, 60);
    EXPECT_EQ(s.MusicScreenSaverMode, 2);
    EXPECT_EQ(s.VisualizerMode, 2);
    EXPECT_FALSE(s.DefaultShowWatched); // a switch has no value outside its choices

    // The bounds: taken within them, left outside.
    struct
    {
        // Pointers to members let one loop write and read a different field for each line. Both
        // fields have to be std::int32_t, so a setting of another type cannot be listed here.
        std::int32_t tUserPreferences::*Preference;
        std::int32_t tSettings::*Setting;
        std::int32_t Value;
        // True: the value arrives in the setting. False: the setting keeps what configured holds,
        // so DVDRows 6 leaves 3.
        bool Taken;
    } cases[] = {
        {&tUserPreferences::DVDRows, &tSettings::DVDRows, 1, false},
        {&tUserPreferences::DVDRows, &tSettings::DVDRows, 2, true},
        {&tUserPreferences::DVDRows, &tSettings::DVDRows, 5, true},
        {&tUserPreferences::DVDRows, &tSettings::DVDRows, 6, false},
        {&tUserPreferences::CDRows, &tSettings::CDRows, 2, false},
        {&tUserPreferences::CDRows, &tSettings::CDRows, 4, true},
        {&tUserPreferences::IconBarTrans, &tSettings::IconBarTrans, 100, true},
        {&tUserPreferences::IconBarTrans, &tSettings::IconBarTrans, 101, false},
        {&tUserPreferences::IconBarTrans, &tSettings::IconBarTrans, -1, false},
        {&tUserPreferences::DetailsDelay, &tSettings::DetailsDelay, 1, true},
        {&tUserPreferences::ScreenSaverDelay, &tSettings::ScreenSaverDelay, -30, false},
        {&tUserPreferences::ScreenSaverDelay, &tSettings::ScreenSaverDelay, 180, true},
        {&tUserPreferences::ScreenSaverInterval, &tSettings::ScreenSaverInterval, 0, false},
        {&tUserPreferences::MusicScreenSaverDelay, &tSettings::MusicScreenSaverDelay, 30, true},
        {&tUserPreferences::MusicScreenSaverMode, &tSettings::MusicScreenSaverMode, 1, true},
        {&tUserPreferences::MusicScreenSaverMode, &tSettings::MusicScreenSaverMode, 3, false},
        {&tUserPreferences::VisualizerMode, &tSettings::VisualizerMode, 0, false},
    };
    for (const auto& c : cases) {
        tUserPreferences p;
        // The three texts are filled in every round, so the checks below also show that a refused
        // number does not stop the other preferences from being copied.
        p.Language = QStringLiteral("English");
        p.CoverProfile = QStringLiteral("Plain");
        p.TGXSkin = QStringLiteral("Night");
        p.*c.Preference = c.Value;
        // A fresh copy for each line: with a shared one, the 5 taken for DVDRows would still be
        // there when 6 is refused, and the expected 3 would not match.
        tSettings t = configured;
        CopyPreferencesToSettings(p, t);
        EXPECT_EQ(t.*c.Setting, c.Taken ? c.Value : configured.*c.Setting) << c.Value;
        EXPECT_EQ(t.Language, QStringLiteral("English"));
        EXPECT_EQ(t.CoverProfile, QStringLiteral("Plain"));
        EXPECT_EQ(t.TGXSkin, QStringLiteral("Night"));
    }
}

TEST(PromptsLogic, ExitPanelLayoutByUserCount)
{
    const tExitLayout one = ExitPanelLayout(1);
    EXPECT_FALSE(one.UserButton);
    EXPECT_EQ(one.PanelWidth, 585);
    // The comparison starts at X[1], because X[0] is the place of the user button, which one user
    // does not get. The first three buttons are 104 apart, the last two steps are 112.
    EXPECT_EQ(QList<int>(std::begin(one.X) + 1, std::end(one.X)), (QList<int>{38, 142, 246, 358, 470}));
    const tExitLayout two = ExitPanelLayout(2);
    EXPECT_TRUE(two.UserButton);
    EXPECT_EQ(two.PanelWidth, 689);
    // With the user button all six places count, evenly 104 apart from 38 to 558. The panel grows
    // by the same step, from 585 to 689.
    EXPECT_EQ(QList<int>(std::begin(two.X), std::end(two.X)), (QList<int>{38, 142, 246, 350, 454, 558}));
}

TEST(PromptsLogic, ExitPanelCursorTable)
{
    struct
    {
        // Index runs from -1 (change user, reached only with two users here) over 0 (sleep) to 4
        // (shut down), and the cursor stops at both ends. A user count of 0 steps left from 1 to 0
        // like any other.
        int Index, Users;
        bool Right;
        int Want;
    } cases[] = {
        {0, 1, false, 0},  // one user: Left stops at sleep
        {0, 2, false, -1}, // two users: Left reaches change user
        {-1, 2, false, -1},
        {4, 1, true, 4}, // no wrap at shut down
        {3, 1, true, 4},
        {1, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExitPanelMove(c.Index, c.Users, c.Right), c.Want) << c.Index << "," << c.Users << "," << c.Right;
}

TEST(PromptsLogic, ControllerIntroductionSizesByLanguage)
{
    const tNoticeGeometry de = QHBIntroGeometry(QStringLiteral("Deutsch"));
    EXPECT_EQ(de.Height, 900);
    EXPECT_EQ(de.ButtonTop, 800);
    EXPECT_EQ(de.Top, 140);
    // The language is matched by its own name, ç and ñ included, so this file has to stay in UTF-8
    // for these lines to hold.
    const tNoticeGeometry fr = QHBIntroGeometry(QStringLiteral("Français"));
    EXPECT_EQ(fr.Height, 925);
    EXPECT_EQ(fr.Top, 90);
    EXPECT_EQ(QHBIntroGeometry(QStringLiteral("Español")).Height, 900);
    EXPECT_EQ(QHBIntroGeometry(QStringLiteral("English")).Height, 750);
    // Year * 10000 + month * 100 + day: 20260000 + 1200 + 14 = 20261214. Stamps of this form
    // compare in date order as plain numbers.
    EXPECT_EQ(DateStamp(2026, 12, 14), 20261214);
}

} // namespace
