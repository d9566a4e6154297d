// The remote-button action engine: which action a press runs, and what each action does,
// with a recording key channel and a recording program starter.
#include "tray/TGX_ButtonActions.h"
#include "tray/TGX_SysTray_State.h"

#include "tests/support/FakeTrayServices.h"

#include <gtest/gtest.h>

using namespace TGX_SysTray;

namespace tray_actions_test {

// Fills in only the kind of action and its overridable flag. Tests that need a key, program,
// address or media command set that part afterwards.
TAction Press(TRemConActions a, bool overridable = false)
{
    TAction p;
    p.Action = a;
    p.Overridable = overridable;
    return p;
}

// Leaving out the long press gives a default TAction, which the cases read as rcaNoAction. That
// empty press still takes part in the override rules.
TButtonAction Button(const QString& name, TAction shrt, TAction lng = TAction())
{
    TButtonAction b;
    b.Name = name;
    b.ShrtPress = shrt;
    b.LongPress = lng;
    return b;
}

// The modifiers come before the overridable flag, so an overridable key has to spell out all four.
// Desc is fixed because the view line of a hot key ends with it in parentheses.
TAction HotKey(TVirtKeys key, bool ctrl = false, bool alt = false, bool shift = false, bool win = false, bool overridable = false)
{
    TAction p = Press(rcaCustomHotKey, overridable);
    p.HotKey = {ctrl, alt, shift, win, key};
    p.Desc = "desc";
    return p;
}

// Global profiles 0 and 1, the front end 2, an application 3.
TRemoteControl Mapping(TButtons global0, TButtons app, TButtons global1 = {})
{
    // Profiles and Mode run in parallel: the same index names the profile and holds its buttons,
    // and it is also the value used for the current mode. The front end at index 2 has no buttons
    // here, so whatever runs in mode 2 comes from a global profile.
    TRemoteControl rc;
    rc.Profiles = {{"Global", "", "", "g.rcp", true}, {"Global 2", "", "", "h.rcp", true}, {"TGX", "", "TGX v", "t.rcp", true},
        {"Kodi", "", "Kodi", "k.rcp", true}};
    rc.Mode = {{"", false, global0}, {"", false, global1}, {"TGX v", false, {}}, {"Kodi", false, app}};
    return rc;
}

// Builds an engine around recording fakes, so a test can set the fakes' answers first and read
// back chords, program starts and text afterwards. Members are initialised in the order of their
// declaration, so engine has to stay last, after the configuration, fakes and lists it is built
// from.
struct Engine
{
    // The parameter hides the member of the same name, so this->rc is needed to hand the engine
    // the fixture's own copy. Many tests pass a temporary, which is gone once the constructor call
    // ends.
    explicit Engine(const TRemoteControl& rc) : rc(rc), engine(this->rc, keys, starter, Out())
    {
        engine.InstallFolder = "/opt/tgx/";
    }
    // The callbacks capture this, so an Engine must stay where it was built and not be copied or
    // moved. ViewAppend adds a list entry of its own instead of extending the last one, which lets
    // the tests see the text of an append by itself. No lock is needed, as the tests call the
    // engine on their own thread.
    tTrayOutput Out()
    {
        tTrayOutput o;
        o.ViewLine = [this](const QString& s) { view << s; };
        o.ViewAppend = [this](const QString& s) { view << s; };
        o.Log = [this](const QString& s) { log << s; };
        return o;
    }
    TRemoteControl rc;
    FakeKeyChordSink keys;
    FakeProgramStarter starter;
    QStringList view, log;
    tActionEngine engine;
};

} // namespace tray_actions_test

using namespace tray_actions_test;

// Checks the lookup alone, without running anything. Short and long press are decided separately:
// a later matching entry replaces a press only while the one found so far is overridable. Global
// tells whether the last matching entry came from a global profile, not where the kept press came
// from.
TEST(TrayFindButtonAction, OverrideRules)
{
    const TAction enter = HotKey(vkReturn);
    struct Case
    {
        const char* what;
        TButtons global0, app;
        int mode;
        TRemConActions shrt, lng;
        bool global;
    };
    // An entry's empty press counts as well. In the fourth row the global entry has an empty,
    // non-overridable short press, which blocks the app's rcaClose, while its overridable long
    // press is replaced by the app's empty one; both end as rcaNoAction. In the row with repeated
    // global entries, the second entry replaces the overridable short press, but its long rcaClose
    // is refused because the first entry's empty long press is not overridable.
    const Case cases[] = {
        {"no entry anywhere", {}, {}, 3, rcaNoAction, rcaNoAction, false},
        {"global not overridable keeps the short press; the app entry was the last match",
            {Button("Ok", enter)}, {Button("Ok", Press(rcaClose))}, 3, rcaCustomHotKey, rcaNoAction, false},
        {"global overridable gives way", {Button("Ok", HotKey(vkReturn, false, false, false, false, true))},
            {Button("Ok", Press(rcaClose))}, 3, rcaClose, rcaNoAction, false},
        {"global long only (overridable), app short only: nothing", {Button("Ok", TAction(), Press(rcaTGX_ShowSort, true))},
            {Button("Ok", Press(rcaClose))}, 3, rcaNoAction, rcaNoAction, false},
        {"global long only (not overridable), app short only", {Button("Ok", TAction(), Press(rcaTGX_ShowSort))},
            {Button("Ok", Press(rcaClose))}, 3, rcaNoAction, rcaTGX_ShowSort, false},
        {"only a global entry", {Button("Ok", Press(rcaTGX_ShowGenres), Press(rcaTGX_ShowSort))}, {}, 3, rcaTGX_ShowGenres,
            rcaTGX_ShowSort, true},
        {"the app profile is searched only while it is active", {}, {Button("Ok", Press(rcaClose))}, 2, rcaNoAction, rcaNoAction,
            false},
        {"a full non-overridable global entry stops the search",
            {Button("Ok", Press(rcaTGX_ShowGenres), Press(rcaTGX_ShowSort)), Button("Ok", Press(rcaClose, true))},
            {Button("Ok", Press(rcaClose), Press(rcaClose))}, 3, rcaTGX_ShowGenres, rcaTGX_ShowSort, true},
        {"the first app entry with both presses stops the search", {},
            {Button("Ok", Press(rcaClose), Press(rcaTGX_ShowSort)), Button("Ok", Press(rcaLaunchTGX), Press(rcaLaunchTGX))}, 3,
            rcaClose, rcaTGX_ShowSort, false},
        {"repeated global entries: the second fills an overridable press",
            {Button("Ok", Press(rcaTGX_ShowGenres, true)), Button("Ok", Press(rcaTGX_ShowSort), Press(rcaClose))}, {}, 3,
            rcaTGX_ShowSort, rcaNoAction, true},
        {"names compare exactly", {Button("OK", Press(rcaClose))}, {Button("ok", Press(rcaClose))}, 3, rcaNoAction, rcaNoAction,
            false},
    };
    for (const auto& c : cases) {
        // The mode is passed as an argument, so this test does not depend on CurrentMode.
        const TRemoteControl rc = Mapping(c.global0, c.app);
        const tFoundAction f = FindButtonAction(rc, c.mode, "Ok");
        EXPECT_EQ(f.Button.ShrtPress.Action, c.shrt) << c.what;
        EXPECT_EQ(f.Button.LongPress.Action, c.lng) << c.what;
        EXPECT_EQ(f.Global, c.global) << c.what;
    }
    // disabled profiles are skipped; the result starts overridable
    TRemoteControl rc = Mapping({Button("Ok", Press(rcaClose))}, {});
    // The button is still in Mode[0], so only the Enabled flag of the profile with the same index
    // can keep it from being found. The lookup then returns its starting value, named "No Action".
    rc.Profiles[0].Enabled = false;
    const tFoundAction none = FindButtonAction(rc, 3, "Ok");
    EXPECT_EQ(none.Button.Name, "No Action");
    EXPECT_TRUE(none.Button.ShrtPress.Overridable);
    EXPECT_TRUE(none.Button.LongPress.Overridable);
    // fewer than two profiles
    TRemoteControl one;
    // With one profile, index 0 is still searched as a global one even though the mode is -1. With
    // no profiles at all, the lookup has to end without reading index 0 or 1.
    one.Profiles = {{"Only", "", "", "o.rcp", true}};
    one.Mode = {{"", false, {Button("Ok", Press(rcaClose))}}};
    EXPECT_EQ(FindButtonAction(one, -1, "Ok").Button.ShrtPress.Action, rcaClose);
    EXPECT_EQ(FindButtonAction(TRemoteControl(), -1, "Ok").Button.ShrtPress.Action, rcaNoAction);
}

// Follows a press from end to end: ProcessRemoteButton takes the active profile from CurrentMode,
// looks the button up, chooses the short or long action by the press value and runs it.
TEST(TrayProcessRemoteButton, PressLengthsAndMissingActions)
{
    struct Case
    {
        const char* what;
        TButtons global0, app;
        int mode;
        qint64 value;
        QStringList view, chords;
    };
    // A value of 2000 or more is a long press; 500, 0 and -1 are short. When both presses are
    // empty the line says "No Actions" whatever the length, and when only the wanted one is empty
    // it names that press. "[Global]" appears when the last match was global and an application is
    // active, so the same kind of action in mode 0 has no such prefix. Chords are recorded as
    // modifiers plus the decimal key code: 13 is Return, 115 is F4, 83 is S.
    const Case cases[] = {
        {"global short press, no prefix", {Button("Ok", HotKey(vkReturn))}, {Button("Ok", Press(rcaClose))}, 3, 150,
            {" - Custom HotKey:  Return (desc)"}, {"13"}},
        {"overridable global: the app's close", {Button("Ok", HotKey(vkReturn, false, false, false, false, true))},
            {Button("Ok", Press(rcaClose))}, 3, 150, {" - Close Action:  ALT+F4"}, {"ALT+115"}},
        {"nothing configured", {Button("Ok", TAction(), Press(rcaTGX_ShowSort, true))}, {Button("Ok", Press(rcaClose))}, 3, 5000,
            {" - No Actions Configured for Mode: Kodi"}, {}},
        {"no short press", {Button("Ok", TAction(), Press(rcaTGX_ShowSort))}, {Button("Ok", Press(rcaClose))}, 3, 150,
            {" - No ShortPress Actions Configured for Mode: Kodi"}, {}},
        {"long press of the global action (the app entry matched last)", {Button("Ok", TAction(), Press(rcaTGX_ShowSort))},
            {Button("Ok", Press(rcaClose))}, 3, 2500, {" - LongPress Open Sort:  CTLR+S"}, {"CTRL+83"}},
        {"a long-only button pressed for 500 ms", {Button("Ok", TAction(), Press(rcaTGX_ShowSort))}, {}, 0, 500,
            {" - No ShortPress Actions Configured for Mode: Global"}, {}},
        {"exactly the threshold is long", {Button("Ok", TAction(), Press(rcaTGX_ShowSort))}, {}, 0, 2000,
            {" - LongPress Open Sort:  CTLR+S"}, {"CTRL+83"}},
        {"a long press never falls back to the short one", {Button("Ok", Press(rcaTGX_ShowSort))}, {}, 0, 2000,
            {" - No LongPress Actions Configured for Mode: Global"}, {}},
        {"a global action while an application is active", {Button("Ok", Press(rcaTGX_ShowGenres))}, {}, 3, 0,
            {" - [Global] Open Genres:  CTLR+G"}, {"CTRL+71"}},
        {"a global long action while an application is active", {Button("Ok", TAction(), Press(rcaTGX_ShowGenres))}, {}, 3, 99999,
            {" - [Global] LongPress Open Genres:  CTLR+G"}, {"CTRL+71"}},
        {"no active profile", {}, {}, -1, 0, {" - No Actions Configured for Mode: (none)"}, {}},
        {"negative press value is short", {Button("Ok", Press(rcaTGX_ShowSort), Press(rcaClose))}, {}, 0, -1,
            {" - Open Sort:  CTLR+S"}, {"CTRL+83"}},
    };
    for (const auto& c : cases) {
        Engine e(Mapping(c.global0, c.app));
        // CurrentMode is shared by the whole process and keeps the value of the previous row or
        // test, so it has to be set before each press.
        CurrentMode.store(c.mode);
        e.engine.ProcessRemoteButton("Ok", c.value);
        // The whole list is compared, so an additional line fails the row just as a missing one
        // does.
        EXPECT_EQ(e.view, c.view) << c.what;
        EXPECT_EQ(e.keys.chords, c.chords) << c.what;
        EXPECT_TRUE(e.starter.calls.isEmpty()) << c.what;
        EXPECT_TRUE(e.log.isEmpty()) << c.what; // nothing of the engine goes to the log file
    }
}

// Hands each action straight to ExecuteRemoteAction, leaving out the button lookup and the press
// length. Several launch actions depend on the mode: with the front end in front (2) they press
// its hot key, otherwise they start it with a switch such as -Movie.
TEST(TrayExecuteRemoteAction, EveryAction)
{
    struct Case
    {
        TRemConActions action;
        int mode; // 2: the front end in front
        QString view;
        QStringList chords, calls;
    };
    // The program path is InstallFolder with the program name put directly behind it, which is why
    // the folder set in the fixture ends in a slash.
    const QString tgx = "/opt/tgx/TGX";
    // An empty view text means that no line may be written. rcaLaunchGameApp still presses ALT+71
    // without a line, while rcaLaunchTGX starts the program even when the front end is already in
    // front.
    const Case cases[] = {
        {rcaClose, 3, " - Close Action:  ALT+F4", {"ALT+115"}, {}},
        {rcaLaunchTGX, 3, " - Launching:  " + tgx, {}, {"Start " + tgx + " in /opt/tgx/"}},
        {rcaLaunchTGX, 2, " - Launching:  " + tgx, {}, {"Start " + tgx + " in /opt/tgx/"}},
        {rcaLaunchTGXMovie, 2, " - TGX HotKey:  ALT+F (Open Film Library)", {"ALT+70"}, {}},
        {rcaLaunchTGXMovie, 3, " - Launching:  " + tgx + " -Movie", {}, {"Start " + tgx + " [-Movie] in /opt/tgx/"}},
        {rcaLaunchTGXMusic, 2, " - TGX HotKey:  ALT+M (Open Music Library)", {"ALT+77"}, {}},
        {rcaLaunchTGXMusic, 0, " - Launching:  " + tgx + " -Music", {}, {"Start " + tgx + " [-Music] in /opt/tgx/"}},
        {rcaLaunchTGXPhotos, 2, " - TGX HotKey:  ALT+P (Open Photos Library)", {"ALT+80"}, {}},
        {rcaLaunchTGXPhotos, 3, " - Launching:  " + tgx + " -Photos", {}, {"Start " + tgx + " [-Photos] in /opt/tgx/"}},
        {rcaLaunchTGXVideos, 2, " - TGX HotKey:  ALT+V (Open Videos Library)", {"ALT+86"}, {}},
        {rcaLaunchTGXVideos, 3, " - Launching:  " + tgx + " -Videos", {}, {"Start " + tgx + " [-Videos] in /opt/tgx/"}},
        {rcaLaunchTVApp, 2, " - TGX HotKey:  ALT+H (Launch TV App: HDHomeRun)", {"ALT+72"}, {}},
        {rcaLaunchTVApp, 3, " - Launching:  SiliconDust HDHomeRun", {}, {"Start /opt/HDHomeRun/HDHomeRun.exe in /opt/HDHomeRun"}},
        {rcaLaunchGameApp, 3, "", {"ALT+71"}, {}},
        {rcaTGX_SleepPC, 3, " - Sleep PC:  CTLR+Z", {"CTRL+90"}, {}},
        {rcaTGX_WoL, 2, "", {}, {}},
        {rcaTGX_MiCasaVerde, 2, "", {}, {}},
        {rcaTGX_RunSmartSync, 2, " - TGX HotKey:  ALT+S (Run a SmartSync)", {"ALT+83"}, {}},
        {rcaTGX_OpenExtLinksPanel, 2, " - Open External Links Panel:  CTLR+L", {"CTRL+76"}, {}},
        {rcaTGX_ShowEverything, 2, " - Show Everything:  CTLR+E", {"CTRL+69"}, {}},
        {rcaTGX_ShowMedTypAll, 2, " - Show Media Type All:  CTLR+A", {"CTRL+65"}, {}},
        {rcaTGX_ShowMedTypFilm, 2, " - Show Media Type Movies:  CTLR+F", {"CTRL+70"}, {}},
        {rcaTGX_ShowMedTypTV, 2, " - Show Media Type TV:  CTLR+T", {"CTRL+84"}, {}},
        {rcaTGX_ShowMedTypMusic, 2, " - Show Media Type Music:  CTLR+M", {"CTRL+77"}, {}},
        {rcaTGX_ShowMedTypDoc, 2, " - Show Media Type Documentaries:  CTLR+D", {"CTRL+68"}, {}},
        {rcaTGX_ShowMedTypeOther, 2, " - Show Media Type Other:  CTLR+O", {"CTRL+79"}, {}},
        {rcaTGX_ShowMedTypeCollections, 2, " - Show Media Type Collections:  CTLR+B", {"CTRL+66"}, {}},
        {rcaTGX_ToggleShowWatched, 2, " - Toggle Show Unwatched / All:  CTLR+U", {"CTRL+85"}, {}},
        {rcaTGX_ShowGenres, 2, " - Open Genres:  CTLR+G", {"CTRL+71"}, {}},
        {rcaTGX_ShowCategories, 2, " - Open Categories:  CTLR+C", {"CTRL+67"}, {}},
        {rcaTGX_ShowSort, 2, " - Open Sort:  CTLR+S", {"CTRL+83"}, {}},
        {rcaTGX_ShowAdvFilters, 2, " - Open Advanced Filters:  CTLR+|", {"CTRL+SHIFT+220"}, {}},
        {rcaTGX_ShowWatchList, 2, " - Toggle WatchLists:  CTLR+W", {"CTRL+87"}, {}},
        {rcaTGX_ShowSearch, 2, " - Open Search:  CTLR+?", {"CTRL+SHIFT+191"}, {}},
        {rcaNoAction, 2, "", {}, {}},
        {TRemConActions(77), 2, "", {}, {}}, // no member: nothing runs, nothing is written
    };
    for (const auto& c : cases) {
        Engine e(TRemoteControl{});
        // Only rcaLaunchTVApp outside the front end uses this link. %PROGRAMFILES% becomes /opt,
        // so the program is /opt/HDHomeRun/HDHomeRun.exe and its folder becomes the working
        // folder.
        e.engine.HDHomeRunLink = tLink{"719f", tLinkTypes::ltApp, "HDHomeRun", "", "%PROGRAMFILES%/HDHomeRun/HDHomeRun.exe", ""};
        CurrentMode.store(c.mode);
        // Both flags are false, and the expected lines accordingly carry neither "[Global]" nor
        // "LongPress". No FocusedWindowKeys are set in this test, so chords reach the fixture's
        // own keys in mode 3 too.
        e.engine.ExecuteRemoteAction(Press(c.action), false, false);
        const QString what = RemConActionName(c.action) + " in mode " + QString::number(c.mode);
        // An empty expectation becomes an empty list, not a list holding one empty string, so an
        // engine that writes a blank line fails.
        EXPECT_EQ(e.view, c.view.isEmpty() ? QStringList() : QStringList{c.view}) << what.toStdString();
        EXPECT_EQ(e.keys.chords, c.chords) << what.toStdString();
        EXPECT_EQ(e.starter.calls, c.calls) << what.toStdString();
    }
}

// Covers the actions that carry data of their own, and how the view line changes when the key
// channel reports no delivery or a program does not start.
TEST(TrayExecuteRemoteAction, ConfiguredActions)
{
    struct Case
    {
        const char* what;
        TAction action;
        bool frontEndRuns, starts;
        QString view;
        QStringList chords, calls;
    };
    TAction exe = Press(rcaCustomExe);
    // Quotes hold an argument together: the text is split into --fs, My Film.mkv and -v, and the
    // quotes themselves are not passed on. The view line shows the text as it was configured.
    exe.CustExe = {"/usr/bin/mpv", "--fs \"My Film.mkv\" -v", "/srv/films", true, true};
    TAction url = Press(rcaCustomURL);
    url.CustURL.URL = "https://example.org/tv?a=1";
    TAction file = Press(rcaCustomURL);
    // A scheme other than http and https has to end in a message alone, with no call to the
    // starter.
    file.CustURL.URL = "file:///etc/passwd";
    TAction media = Press(rcaMediaCmd);
    media.Desc = "Louder";
    media.MediaCmd = TMediaCommands::VOLUME_UP;
    // A copy of media, so the kind of action and the text "Louder" stay and only the command
    // differs.
    TAction other = media;
    other.MediaCmd = TMediaCommands::BROWSER_HOME;
    TAction none = media;
    none.MediaCmd = TMediaCommands::APPCOMMAND_NONE;
    // Failure adds to the line but does not hold back the attempt: with the front end gone the
    // chord is still recorded and "(TGX not running)" is added, and a program that fails to start
    // is still recorded as a call. The key vkNone writes its line but presses nothing.
    // BROWSER_HOME also writes only a line, and APPCOMMAND_NONE not even that.
    const Case cases[] = {
        {"hot key with every modifier", HotKey(vkF5, true, true, true, true), true, true, " - Custom HotKey:  CTRL+ALT+SHIFT+WIN+F5 (desc)",
            {"CTRL+ALT+SHIFT+WIN+116"}, {}},
        {"Shift+Left never touches Num Lock", HotKey(vkLeft, false, false, true), true, true, " - Custom HotKey:  SHIFT+Left (desc)",
            {"SHIFT+37"}, {}},
        {"front end not running", HotKey(vkA, true), false, true, " - Custom HotKey:  CTRL+A (desc) (TGX not running)", {"CTRL+65"}, {}},
        {"a hot key without a key presses nothing", HotKey(vkNone), true, true, " - Custom HotKey:  None (desc)", {}, {}},
        {"close with the front end gone", Press(rcaClose), false, true, " - Close Action:  ALT+F4 (TGX not running)", {"ALT+115"}, {}},
        {"program with full screen and hidden", exe, true, true, " - Launching Custom Exe:  /usr/bin/mpv --fs \"My Film.mkv\" -v", {},
            {"Start /usr/bin/mpv [--fs] [My Film.mkv] [-v] in /srv/films"}},
        {"program that does not start", exe, true, false,
            " - Launching Custom Exe:  /usr/bin/mpv --fs \"My Film.mkv\" -v (could not be started)", {},
            {"Start /usr/bin/mpv [--fs] [My Film.mkv] [-v] in /srv/films"}},
        {"web address", url, true, true, " - Launching URL:  https://example.org/tv?a=1", {}, {"URL https://example.org/tv?a=1"}},
        {"other addresses are not opened", file, true, true, " - URL not opened (only http and https addresses are):  file:///etc/passwd",
            {}, {}},
        {"media key the front end knows", media, true, true, " - Media Command:  VOLUME_UP (Louder)", {"175"}, {}},
        {"media key with the front end gone", media, false, true, " - Media Command:  VOLUME_UP (Louder) (TGX not running)", {"175"}, {}},
        {"other media commands only write their line", other, true, true, " - Media Command:  BROWSER_HOME (Louder)", {}, {}},
        {"no media command writes nothing", none, true, true, "", {}, {}},
    };
    for (const auto& c : cases) {
        Engine e(TRemoteControl{});
        // Setting these after the engine was built works because the engine uses the fixture's
        // fakes themselves, not copies of them.
        e.keys.delivered = c.frontEndRuns;
        e.starter.starts = c.starts;
        CurrentMode.store(3);
        e.engine.ExecuteRemoteAction(c.action, false, false);
        EXPECT_EQ(e.view, c.view.isEmpty() ? QStringList() : QStringList{c.view}) << c.what;
        EXPECT_EQ(e.keys.chords, c.chords) << c.what;
        EXPECT_EQ(e.starter.calls, c.calls) << c.what;
    }
    // the media keys the front end takes
    const std::pair<TMediaCommands, int> keys[] = {{TMediaCommands::VOLUME_MUTE, 173}, {TMediaCommands::VOLUME_DOWN, 174},
        {TMediaCommands::VOLUME_UP, 175}, {TMediaCommands::MEDIA_NEXTTRACK, 176}, {TMediaCommands::MEDIA_PREVIOUSTRACK, 177},
        {TMediaCommands::MEDIA_STOP, 178}, {TMediaCommands::MEDIA_PLAY_PAUSE, 179}};
    for (const auto& [cmd, key] : keys) {
        Engine e(TRemoteControl{});
        // Changing media here is harmless to the rows above, which hold copies and have already
        // run.
        media.MediaCmd = cmd;
        e.engine.ExecuteRemoteAction(media, false, false);
        // The chord is the bare decimal key code, without modifiers, for example "173" for
        // VOLUME_MUTE.
        EXPECT_EQ(e.keys.chords, QStringList{QString::number(key)}) << MediaCommandName(cmd).toStdString();
    }
}

// ExpandPathMacros both expands the link's path and starts the program, so the result is read from
// the recorded start call.
TEST(TrayExpandPathMacros, LinksAndMacros)
{
    Engine e(TRemoteControl{});
    // %AppData% expands to this folder, so a fixed value makes the Kodi row independent of the
    // user running the tests. The loop uses EXPECT and not ASSERT, so a failing row does not leave
    // the test before the variable is removed again.
    qputenv("XDG_DATA_HOME", "/home/u/.local/share");
    struct Case
    {
        tLink link;
        QStringList calls;
    };
    // Macro names match in either case, and both program folder macros become /opt. The working
    // folder is the path without its last part. Only the parameters are split at spaces, so
    // "HDHomeRun View" stays one program name while -f "a b" becomes two arguments. A link of type
    // ltURL or ltNone, or one with an empty path, starts nothing.
    const Case cases[] = {
        {{"", tLinkTypes::ltApp, "", "", "%PROGRAMFILES%/SiliconDust/HDHomeRun/HDHomeRun.exe", ""},
            {"Start /opt/SiliconDust/HDHomeRun/HDHomeRun.exe in /opt/SiliconDust/HDHomeRun"}},
        {{"", tLinkTypes::ltApp, "", "", "%ProgramFiles%/SiliconDust/HDHomeRun View", "-f \"a b\""},
            {"Start /opt/SiliconDust/HDHomeRun View [-f] [a b] in /opt/SiliconDust"}},
        {{"", tLinkTypes::ltCustom_App, "", "", "%PROGRAMFILES(X86)%/Steam/Steam", ""}, {"Start /opt/Steam/Steam in /opt/Steam"}},
        {{"", tLinkTypes::ltCustom_App, "", "", "%AppData%/Kodi/kodi", ""},
            {"Start /home/u/.local/share/Kodi/kodi in /home/u/.local/share/Kodi"}},
        {{"", tLinkTypes::ltApp, "", "", "%windir%/Notepad", ""}, {"Start /usr/bin/Notepad in /usr/bin"}},
        {{"", tLinkTypes::ltApp, "", "", "/usr/games/SuperTux", ""}, {"Start /usr/games/SuperTux in /usr/games"}},
        {{"", tLinkTypes::ltURL, "", "", "https://my.hdhomerun.com/", ""}, {}},
        {{"", tLinkTypes::ltNone, "", "", "/usr/bin/x", ""}, {}},
        {{"", tLinkTypes::ltApp, "", "", "", ""}, {}},
    };
    for (const auto& c : cases) {
        // One engine serves all rows, so calls left from the row before would be counted again.
        e.starter.calls.clear();
        e.engine.ExpandPathMacros(c.link);
        EXPECT_EQ(e.starter.calls, c.calls) << c.link.fPath.toStdString();
    }
    qunsetenv("XDG_DATA_HOME");
}

// Where a chord goes: the front end in front takes it through its window channel; any other
// window gets it through the X session, but a phone-app chord only when the window is an
// application profile's, or else when the front end's player takes it (a film plays in the
// player the front end started); without an X session everything goes to the front end.
TEST(TrayActionEngine, ChordsGoToTheWindowInFront)
{
    // One row is a situation (mode, sender, session, and what the two channels answer) followed by
    // the chord each channel should get, the end of the view line and whether a log line is due.
    struct Case
    {
        int mode;
        tPressSource source;
        bool xSession;
        bool focusDelivers;
        bool playerTakes;     // a film plays in the front end's player
        const char* frontEnd; // chord the front end's channel got ("PLAYER ": offered to its player), or ""
        const char* focused;  // chord the X session got, or ""
        const char* suffix;   // end of the view line
        bool logged;
    };
    const QString line = " - Custom HotKey:  ALT+Return (desc)";
    const char* dropped = " (dropped: not TGX or an application profile's window in front)";
    // With an X session, a phone chord in modes -1, 0 and 1 is first offered to the front end's
    // player. The offer is recorded as "PLAYER ALT+13" even when it is refused, and only the
    // refusal leads to the dropped text and a log line. In modes 2 and 3 playerTakes makes no
    // difference, because the chord already has a window to go to. A remote's chord is not
    // dropped: in mode 0 it goes to the X session, and a failed delivery only changes the line.
    const Case cases[] = {
        {2, tPressSource::Remote, true, true, false, "ALT+13", "", "", false},
        {2, tPressSource::PhoneApp, true, true, false, "ALT+13", "", "", false},
        {2, tPressSource::PhoneApp, true, true, true, "ALT+13", "", "", false},
        {3, tPressSource::Remote, true, true, false, "", "ALT+13", "", false},
        {3, tPressSource::PhoneApp, true, true, true, "", "ALT+13", "", false},
        {0, tPressSource::Remote, true, true, true, "", "ALT+13", "", false},
        {0, tPressSource::PhoneApp, true, true, false, "PLAYER ALT+13", "", dropped, true},
        {-1, tPressSource::PhoneApp, true, true, false, "PLAYER ALT+13", "", dropped, true},
        {0, tPressSource::PhoneApp, true, true, true, "PLAYER ALT+13", "", " (to TGX's player)", false},
        {1, tPressSource::PhoneApp, true, false, true, "PLAYER ALT+13", "", " (to TGX's player)", false},
        {0, tPressSource::Remote, true, false, false, "", "ALT+13", " (not sent to the window in front)", false},
        // Wayland or no display: the front end only, whoever sends.
        {0, tPressSource::PhoneApp, false, true, false, "ALT+13", "", "", false},
        {3, tPressSource::Remote, false, true, false, "ALT+13", "", "", false},
    };
    for (const Case& c : cases) {
        // The same Alt+Return sits in the global and the application profile, so every mode finds
        // the same chord and the rows differ only in where it goes.
        TRemoteControl rc = Mapping({Button("Ok", HotKey(vkReturn, false, true))}, {Button("Ok", HotKey(vkReturn, false, true))});
        Engine e(rc);
        e.keys.playerTakes = c.playerTakes;
        FakeKeyChordSink focus;
        // A fake with available set to false plays the part of a missing X session. The chords
        // then have to show up in e.keys, with this list left empty.
        focus.available = c.xSession;
        focus.delivered = c.focusDelivers;
        // The engine is given only a pointer, so focus has to live as long as presses are
        // processed; both exist for one pass of the loop.
        e.engine.FocusedWindowKeys = &focus;
        CurrentMode.store(c.mode);
        e.engine.ProcessRemoteButton("Ok", 0, c.source);
        const QString what = QString::number(c.mode) + (c.source == tPressSource::PhoneApp ? " phone" : " remote") + (c.xSession ? " x" : "") +
            (c.playerTakes ? " player" : "");
        // Joining the list turns "no chord" into an empty string and makes a second chord show up
        // as a mismatch.
        EXPECT_EQ(e.keys.chords.join(','), QString(c.frontEnd)) << what.toStdString();
        EXPECT_EQ(focus.chords.join(','), QString(c.focused)) << what.toStdString();
        // Among these rows only mode 2 gets the prefix. The front end has no buttons of its own,
        // so the last match is global; in mode 3 the application's entry matches last, and modes
        // below 2 are not application profiles.
        const QString prefix = c.mode >= 2 && c.mode != 3 ? " - [Global] " : " - ";
        // mid(3) cuts the leading " - " off line, because prefix already brings it. value(0) gives
        // an empty string when nothing was written, so the row fails without reading past the end
        // of the list.
        EXPECT_EQ(e.view.value(0), prefix + line.mid(3) + c.suffix) << what.toStdString();
        EXPECT_EQ(e.log.size(), c.logged ? 1 : 0) << what.toStdString();
        if (c.logged) {
            // The compared text stops right before the mode number, so the same start fits the
            // dropped rows in mode 0 and in mode -1.
            EXPECT_TRUE(e.log.value(0).startsWith("  Dropped My Movies App key ALT+Return: neither TGX nor an application profile's window is in front (mode "))
                << e.log.value(0).toStdString();
        }
    }
    // Puts back "no active profile", because the value is shared with tests that run later in the
    // same process.
    CurrentMode.store(-1);
}
