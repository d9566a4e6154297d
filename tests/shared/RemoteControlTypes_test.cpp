// The remote-control enumerations, the button table, and the copy and comparison of records.
#include "shared/TGX_Types_RemoteControl.h"

#include <QSet>
#include <gtest/gtest.h>

// Pins the remote-control types from three sides: the enumerations and their names, the KEY_MAP
// button table, and the copying and comparing of TRemoteControl records. The enumeration tests tie
// each name to its ordinal, so a member added in the middle shows up as shifted numbers. The
// record tests start from one Sample() record, change a copy and ask RemConRecordsDiffer about it;
// CopyRemConRecord is judged by the same function. The last two tests cover the limits put on
// action descriptions and profile file names. KEY_MAP is shared state that InitKeyMap fills.
TEST(RemoteControlEnums, CountsAndEveryMemberByNameAndBack)
{
    EXPECT_EQ(EnumCount<TRemConActions>(), 33);
    EXPECT_EQ(EnumCount<TVirtKeys>(), 256);
    EXPECT_EQ(EnumCount<TMediaCommands>(), 55);
    for (int i = 0; i < 33; ++i) {
        const auto a = static_cast<TRemConActions>(i);
        // A member that is missing from either direction of the lookup breaks the round trip, and
        // the streamed index tells which one.
        EXPECT_EQ(RemConActionFromName(RemConActionName(a)), a) << i;
    }
    for (int i = 0; i < 256; ++i) {
        const auto k = static_cast<TVirtKeys>(i);
        EXPECT_EQ(VirtKeyFromName(VirtKeyName(k)), k) << i;
    }
    for (int i = 0; i < 55; ++i) {
        const auto m = static_cast<TMediaCommands>(i);
        EXPECT_EQ(MediaCommandFromName(MediaCommandName(m)), m) << i;
    }
    // names are unique
    QSet<QString> names;
    for (int i = 0; i < 256; ++i) names.insert(VirtKeyName(static_cast<TVirtKeys>(i)));
    EXPECT_EQ(names.size(), 256);
}

TEST(RemoteControlEnums, OrdinalsOfNamedMembers)
{
    struct Case
    {
        const char* name;
        int ordinal;
    };
    // The listed ordinals fix the order of the members. A new action placed before rcaLaunchTGX,
    // for example, would move it from 6 to 7 and fail here, while one added after
    // rcaTGX_ShowSearch (32) leaves these pairs intact but changes the count of 33.
    const Case actions[] = {{"rcaNoAction", 0}, {"rcaClose", 1}, {"rcaCustomHotKey", 2}, {"rcaMediaCmd", 3}, {"rcaCustomExe", 4},
        {"rcaCustomURL", 5}, {"rcaLaunchTGX", 6}, {"rcaLaunchGameApp", 12}, {"rcaTGX_SleepPC", 13}, {"rcaTGX_WoL", 14},
        {"rcaTGX_MiCasaVerde", 15}, {"rcaTGX_ShowMedTypeCollections", 25}, {"rcaTGX_ShowAdvFilters", 30},
        {"rcaTGX_ShowWatchList", 31}, {"rcaTGX_ShowSearch", 32}};
    for (const auto& c : actions) EXPECT_EQ(int(RemConActionFromName(c.name)), c.ordinal) << c.name;
    // Many of these keys sit at the edge of a run of unused codes: vk9 is 57 and vkA is 65, with
    // 58 to 64 between them, and vkTilde is 192 and vkLeftBracket 219. A run that is one entry too
    // long or too short therefore shifts a key listed here.
    const Case keys[] = {{"SKIP0", 0}, {"vkLButton", 1}, {"vkXButton2", 6}, {"vkLineFeed", 10}, {"vkReturn", 13}, {"vkKana", 21},
        {"vkKanji", 25}, {"vkEscape", 27}, {"vkModeChange", 31}, {"vkSpace", 32}, {"vkLeft", 37}, {"vkDown", 40}, {"vkHelp", 47},
        {"vk0", 48}, {"vk9", 57}, {"vkA", 65}, {"vkZ", 90}, {"vkLWin", 91}, {"vkApps", 93}, {"vkSleep", 95}, {"vkNumpad0", 96},
        {"vkNumpad9", 105}, {"vkDivide", 111}, {"vkF1", 112}, {"vkF24", 135}, {"vkCamera", 136}, {"vkHardwareBack", 137},
        {"vkNumLock", 144}, {"vkScroll", 145}, {"vkLShift", 160}, {"vkLMenu", 164}, {"vkBrowserBack", 166},
        {"vkVolumeMute", 173}, {"vkMediaPlayPause", 179}, {"vkLaunchApp2", 183}, {"vkSemicolon", 186}, {"vkSlash", 191},
        {"vkTilde", 192}, {"vkLeftBracket", 219}, {"vkBackslash", 220}, {"vkPara", 223}, {"vkOem102", 226},
        {"vkIcoClear", 230}, {"vkPacket", 231}, {"vkAttn", 246}, {"vkPlay", 250}, {"vkOemClear", 254}, {"vkNone", 255}};
    for (const auto& c : keys) EXPECT_EQ(int(VirtKeyFromName(c.name)), c.ordinal) << c.name;
    // APPCOMMAND_NONE is spelled with its prefix, while the other names in this list have none.
    // DWM_FLIP3D at 54 is the last of the 55 members.
    const Case media[] = {{"APPCOMMAND_NONE", 0}, {"BROWSER_BACKWARD", 1}, {"VOLUME_MUTE", 8}, {"VOLUME_UP", 10},
        {"MEDIA_PLAY_PAUSE", 14}, {"LAUNCH_APP2", 18}, {"HELP", 27}, {"CORRECTION_LIST", 45}, {"MEDIA_PLAY", 46},
        {"MEDIA_CHANNEL_DOWN", 52}, {"DELETE", 53}, {"DWM_FLIP3D", 54}};
    for (const auto& c : media) EXPECT_EQ(int(MediaCommandFromName(c.name)), c.ordinal) << c.name;
}

TEST(RemoteControlEnums, VirtualKeysAreTheCodesOfTheKeyTable)
{
    // The ordinal of a key is its virtual-key code, so a cast converts between the two without a
    // table. Moving a member of TVirtKeys would change the code it stands for.
    EXPECT_EQ(int(vkReturn), vk::VK_RETURN);
    EXPECT_EQ(int(vkF24), vk::VK_F24);
    EXPECT_EQ(int(vkNumpad9), vk::VK_NUMPAD9);
    EXPECT_EQ(int(vkOemClear), vk::VK_OEM_CLEAR);
    // every code the key table names carries a key name here too, never a placeholder
    for (int code = 1; code < 255; ++code) {
        // VirtualKeyName gives a text starting with 0x for a code it has no name for, and such
        // codes are passed over. The check runs one way: a key may have a name in TVirtKeys and
        // none in the key table. Codes 0 and 255 stay outside the loop, being SKIP0 and vkNone.
        if (VirtualKeyName(quint16(code)).startsWith(QLatin1String("0x"))) continue;
        EXPECT_FALSE(VirtKeyName(TVirtKeys(code)).startsWith(QLatin1String("SKIP"))) << code;
    }
}

TEST(RemoteControlEnums, PlaceholderCodes)
{
    QList<int> skips;
    for (int i = 0; i < 256; ++i)
        if (VirtKeyName(TVirtKeys(i)).startsWith(QLatin1String("SKIP"))) {
            // A placeholder's name carries its own code, such as SKIP7 for 7, which keeps the 256
            // names distinct.
            EXPECT_EQ(VirtKeyName(TVirtKeys(i)), QStringLiteral("SKIP%1").arg(i));
            skips << i;
        }
    // The codes listed singly come first and the unbroken runs are appended below.
    QList<int> expected{0, 7, 11, 14, 15, 22, 26, 94, 184, 185, 224, 225};
    for (int i = 58; i <= 64; ++i) expected << i;
    for (int i = 138; i <= 143; ++i) expected << i;
    for (int i = 146; i <= 159; ++i) expected << i;
    for (int i = 193; i <= 218; ++i) expected << i;
    for (int i = 232; i <= 245; ++i) expected << i;
    // The loop above gathers codes in ascending order, but the runs were appended after 225. Lists
    // compare element by element, so the expected one has to be sorted first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(skips, expected);
    // 12 single codes plus runs of 7, 6, 14, 26 and 14 make 79.
    EXPECT_EQ(skips.size(), 79);
}

TEST(RemoteControlEnums, UnknownNamesReadAsNothing)
{
    // Each text goes through all three lookups. The near misses show that a name must match whole:
    // a trailing blank, an extra letter or a wrong prefix is enough to miss. Digits are not taken
    // as ordinals either, or "3" would read as rcaMediaCmd.
    for (const char* n : {"", "rcaFly", "3", "rcaClose ", "vkReturnX", "255", "NONE", "APPCOMMAND_VOLUME_UP"}) {
        EXPECT_EQ(RemConActionFromName(n), rcaNoAction) << n;
        // The fall-back for keys is vkNone, ordinal 255, and not ordinal 0, which is the
        // placeholder SKIP0. The other two enumerations fall back to their member 0.
        EXPECT_EQ(VirtKeyFromName(n), vkNone) << n;
        EXPECT_EQ(MediaCommandFromName(n), TMediaCommands::APPCOMMAND_NONE) << n;
    }
    // The display name is the member name without its vk prefix.
    EXPECT_EQ(VirtKeyDisplayName(vkF5), QStringLiteral("F5"));
    EXPECT_EQ(VirtKeyDisplayName(vkReturn), QStringLiteral("Return"));
}

TEST(RemoteControlEnums, KeyMapHoldsTheFiftyFiveButtons)
{
    // Holds while nothing in the same process has called InitKeyMap before, since the map is
    // global and this test does not empty it afterwards.
    EXPECT_TRUE(KEY_MAP.isEmpty());
    InitKeyMap();
    ASSERT_EQ(KEY_MAP.size(), 55);
    const std::pair<quint32, const char*> probes[] = {{0x7B96, "Messenger"}, {0x7B9A, "TV_Power"}, {0x7BA1, "Blue"},
        {0x7BA5, "Teletext"}, {0x7BAF, "Radio"}, {0x7BB1, "Print"}, {0x7BB3, "Audio"}, {0x7BB5, "Videos"}, {0x7BB9, "TV"},
        {0x7BD9, "Guide"}, {0x7BDC, "Back"}, {0x7BDD, "Ok"}, {0x7BE9, "Play"}, {0x7BF1, "Mute"}, {0x7BF5, "Escape"},
        {0x7BF6, "Num9"}, {0x7BFF, "Num0"}};
    // value() yields an empty string for an absent code, so a missing button fails as a wrong name
    // and adds nothing to the map.
    for (const auto& [code, name] : probes) EXPECT_EQ(KEY_MAP.value(code), QString::fromLatin1(name)) << std::hex << code;
    // The codes have gaps: 0x7BB4 lies between Audio (0x7BB3) and Videos (0x7BB5), and 0x7BA0 lies
    // just below Blue (0x7BA1).
    EXPECT_FALSE(KEY_MAP.contains(0x7BB4));
    EXPECT_FALSE(KEY_MAP.contains(0x7BA0));
    EXPECT_TRUE(IsRemoteButtonName("Ok"));
    EXPECT_FALSE(IsRemoteButtonName("OK")); // names compare exactly
    // Iterating the map yields its values. 55 distinct names for 55 codes mean that no two codes
    // share a button name.
    QSet<QString> names;
    for (const QString& n : KEY_MAP) names.insert(n);
    EXPECT_EQ(names.size(), 55);
}

namespace remcon_types_test {

// Builds the record that the tests below start from. Profiles and Mode run in parallel, three
// entries each, and an entry's AppStr is the same in both lists. The tests rely on its shape:
// Mode[0] has two buttons that can be swapped or removed, Mode[1] has none, and fields not set
// here keep their defaults.
TRemoteControl Sample()
{
    TRemoteControl rc;
    rc.Profiles = {{"Global", "g", "", "g.rcp", true}, {"Second", "s", "", "s.rcp", false}, {"TGX", "t", "TGX v", "t.rcp", true}};
    TButtonAction ok;
    ok.Name = "Ok";
    ok.ShrtPress.Action = rcaCustomHotKey;
    ok.ShrtPress.HotKey.Key = vkReturn;
    ok.LongPress.Action = rcaClose;
    TButtonAction play;
    play.Name = "Play";
    play.ShrtPress.Action = rcaMediaCmd;
    play.ShrtPress.MediaCmd = TMediaCommands::MEDIA_PLAY_PAUSE;
    rc.Mode = {{"", false, {ok, play}}, {"", false, {}}, {"TGX v", false, {play}}};
    return rc;
}

} // namespace remcon_types_test

TEST(RemoteControlRecords, CopyIsDeepAndLeavesHasFocus)
{
    using namespace remcon_types_test;
    TRemoteControl src = Sample();
    src.Mode[0].HasFocus = true;
    TRemoteControl dst;
    // The target begins with four modes and old AppStr texts, so the copy has to drop the surplus
    // mode and overwrite the texts of those that stay.
    dst.Mode = {{"old", true, {}}, {"x", false, {}}, {"y", false, {}}, {"z", true, {}}};
    CopyRemConRecord(src, dst);
    EXPECT_EQ(dst.Profiles, src.Profiles);
    // Stops the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(dst.Mode.size(), 3);
    EXPECT_EQ(dst.Mode[0].Button, src.Mode[0].Button);
    // The source holds an empty string and this is a null one; QString's comparison treats them as
    // equal.
    EXPECT_EQ(dst.Mode[0].AppStr, QString());
    EXPECT_TRUE(dst.Mode[0].HasFocus);  // the target's own
    EXPECT_FALSE(dst.Mode[1].HasFocus); // not taken from the source either
    EXPECT_FALSE(RemConRecordsDiffer(src, dst));
    // deep: changing the copy leaves the source
    dst.Mode[0].Button[0].ShrtPress.HotKey.CTRL = true;
    EXPECT_FALSE(src.Mode[0].Button[0].ShrtPress.HotKey.CTRL);
}

// Runs a table of single edits, each on its own copy of Sample(), and checks whether
// RemConRecordsDiffer notices. A new field in the records needs a row here, because nothing else
// in this test would show that the comparison skips it.
TEST(RemoteControlRecords, EveryFieldCountsAsAChangeButHasFocus)
{
    using namespace remcon_types_test;
    const TRemoteControl base = Sample();
    struct Case
    {
        const char* what;
        // Edits the copy in place through the reference it is given.
        std::function<void(TRemoteControl&)> change;
        bool differs;
    };
    // The explicit TAction& return type matters: without it the lambda would return a copy, and
    // the edits made through press() would be lost before the comparison.
    auto press = [](TRemoteControl& r) -> TAction& { return r.Mode[0].Button[0].ShrtPress; };
    auto lng = [](TRemoteControl& r) -> TAction& { return r.Mode[0].Button[0].LongPress; };
    // The rows for exe, params and url edit a press whose Action is rcaCustomHotKey, so a field
    // counts even when the chosen action does not use it. Text rows that change just the case,
    // such as "Second" to "second", show that texts compare exactly. The balloon and threshold
    // rows need defaults other than false and 2001, or they would change nothing.
    const Case cases[] = {
        {"nothing", [](TRemoteControl&) {}, false},
        {"HasFocus", [](TRemoteControl& r) { r.Mode[2].HasFocus = true; }, false},
        {"balloon", [](TRemoteControl& r) { r.ShowSysTrayBalloonHint = false; }, true},
        {"threshold", [](TRemoteControl& r) { r.LongPressThreshold = 2001; }, true},
        {"profile added", [](TRemoteControl& r) { r.Profiles.append(TRemoteProfile()); r.Mode.append(TRemoteMode()); }, true},
        {"profile name", [](TRemoteControl& r) { r.Profiles[1].Name = "second"; }, true},
        {"profile desc", [](TRemoteControl& r) { r.Profiles[1].Desc += " "; }, true},
        {"profile appstr", [](TRemoteControl& r) { r.Profiles[2].AppStr = "tgx v"; }, true},
        {"file name case", [](TRemoteControl& r) { r.Profiles[2].FileName = "T.rcp"; }, true},
        {"enabled", [](TRemoteControl& r) { r.Profiles[1].Enabled = true; }, true},
        {"mode appstr", [](TRemoteControl& r) { r.Mode[2].AppStr = "TGX"; }, true},
        {"button removed", [](TRemoteControl& r) { r.Mode[0].Button.removeLast(); }, true},
        {"buttons swapped", [](TRemoteControl& r) { r.Mode[0].Button.swapItemsAt(0, 1); }, true},
        {"button name", [](TRemoteControl& r) { r.Mode[0].Button[0].Name = "OK"; }, true},
        {"desc", [&](TRemoteControl& r) { press(r).Desc = "x"; }, true},
        {"overridable", [&](TRemoteControl& r) { press(r).Overridable = true; }, true},
        {"action", [&](TRemoteControl& r) { press(r).Action = rcaClose; }, true},
        {"ctrl", [&](TRemoteControl& r) { press(r).HotKey.CTRL = true; }, true},
        {"alt", [&](TRemoteControl& r) { press(r).HotKey.ALT = true; }, true},
        {"shift", [&](TRemoteControl& r) { press(r).HotKey.SHFT = true; }, true},
        {"win", [&](TRemoteControl& r) { press(r).HotKey.WIN = true; }, true},
        {"key", [&](TRemoteControl& r) { press(r).HotKey.Key = vkSpace; }, true},
        {"media command", [&](TRemoteControl& r) { press(r).MediaCmd = TMediaCommands::VOLUME_UP; }, true},
        {"exe", [&](TRemoteControl& r) { press(r).CustExe.Exe = "/bin/x"; }, true},
        {"params", [&](TRemoteControl& r) { press(r).CustExe.Params = "-a"; }, true},
        {"start in", [&](TRemoteControl& r) { press(r).CustExe.StartIn = "/"; }, true},
        {"full screen", [&](TRemoteControl& r) { press(r).CustExe.FullScr = true; }, true},
        {"hide", [&](TRemoteControl& r) { press(r).CustExe.Hide = true; }, true},
        {"url", [&](TRemoteControl& r) { press(r).CustURL.URL = "https://a"; }, true},
        {"long press field", [&](TRemoteControl& r) { lng(r).CustURL.URL = "https://a"; }, true},
        {"long press key", [&](TRemoteControl& r) { lng(r).HotKey.Key = vkA; }, true},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps one edit from hiding or adding to the next.
        TRemoteControl changed = base;
        c.change(changed);
        EXPECT_EQ(RemConRecordsDiffer(base, changed), c.differs) << c.what;
        // The answer must not depend on which record comes first, which matters when one list is
        // longer than the other.
        EXPECT_EQ(RemConRecordsDiffer(changed, base), c.differs) << c.what;
    }
    // profiles and modes of different lengths never reach a field past the end
    TRemoteControl odd = base;
    // Leaves three profiles against two modes. A comparison that looped over the profiles and
    // indexed Mode with the same number would read Mode[2], which this record does not have.
    odd.Mode.removeLast();
    EXPECT_TRUE(RemConRecordsDiffer(base, odd));
}

TEST(RemoteControlRecords, DescriptionKeepsWholeCharactersUpTo255)
{
    // The limit counts UTF-16 units, as QString::size() does.
    EXPECT_EQ(TruncateActionDesc(QString(300, QChar('a'))).size(), 255);
    // The emoji takes two units, so the text is 256 long. A plain cut at 255 would keep half of
    // the pair; the whole character goes instead, and 254 units remain.
    const QString emoji = QString(254, QChar('b')) + QString::fromUtf8("\xF0\x9F\x8E\xAC"); // 254 + a pair
    EXPECT_EQ(TruncateActionDesc(emoji), QString(254, QChar('b')));
    // Exactly at the limit, so appending one more character must give this text back unchanged.
    const QString accents = QString(255, QChar(0xE9));
    EXPECT_EQ(TruncateActionDesc(accents + "x"), accents); // every character kept, beyond Latin-1 too
    EXPECT_EQ(TruncateActionDesc(QString::fromUtf8("Tür ▶ 再生")), QString::fromUtf8("Tür ▶ 再生"));
}

TEST(RemoteControlRecords, ProfileFileNamesThatAreRefused)
{
    // An empty result means the name is accepted. A leading dot passes, and so does a colon after
    // a longer word, as in "Kodi: Media.rcp".
    for (const char* ok : {"Global 1.rcp", "x.rcp", "TGX v4.rcp", ".hidden", "C.rcp", "Kodi: Media.rcp"})
        EXPECT_TRUE(RefusedProfileFileName(ok).isEmpty()) << ok;
    // Both slash styles are refused, and so are empty names, a lone dot and two dots in a row,
    // even inside a name such as "a..b". A colon after a single letter, as in "C:x.rcp", is
    // refused as well, although "C.rcp" passes.
    for (const char* bad : {"", "a/b.rcp", "..\\x.rcp", "..", "a..b", "/etc/passwd", "C:x.rcp", "C:\\x.rcp", "sub\\x.rcp", "."})
        EXPECT_FALSE(RefusedProfileFileName(bad).isEmpty()) << bad;
}
