// The active-profile decision and the long-press list over a fake title of the window in front.
#include "tray/TGX_ActiveProfile.h"
#include "tray/TGX_SysTray_State.h"

#include "tests/support/FakeTrayServices.h"

#include <gtest/gtest.h>

using namespace TGX_SysTray;

namespace tray_profile_test {

// A button that belongs in the long-press list: of its actions only LongPress is set. The list
// tests tell buttons apart by Name alone.
TButtonAction LongButton(const QString& name)
{
    TButtonAction b;
    b.Name = name;
    b.LongPress.Action = rcaClose;
    return b;
}

// The counterpart that must stay out of the list: it has an action, but only for the short press.
TButtonAction ShortButton(const QString& name)
{
    TButtonAction b;
    b.Name = name;
    b.ShrtPress.Action = rcaClose;
    return b;
}

// Profiles: 0 and 1 global, 2 the front end ("TGX v"), 3 "Kodi", 4 "gedit", 5 "TGX" (matches
// the front end's title too).
TRemoteControl Mapping()
{
    TRemoteControl rc;
    // Profiles and Mode run in parallel: entry i of one belongs to entry i of the other, so a case
    // that cuts one list must cut the other too. Entries 4 and 5 start disabled; that leaves 2 as
    // the only match for "TGX v4" until a case enables 5.
    rc.Profiles = {{"Global A", "", "", "a.rcp", true}, {"Global B", "", "", "b.rcp", true}, {"TGX", "", "TGX v", "t.rcp", true},
        {"Kodi", "", "Kodi", "k.rcp", true}, {"Editor", "", "gedit", "g.rcp", false}, {"Also TGX", "", "TGX", "x.rcp", false}};
    rc.Mode = {{"", false, {LongButton("Ok"), ShortButton("Up"), LongButton("Play")}}, {"", false, {LongButton("Back")}},
        {"TGX v", false, {LongButton("Ok"), LongButton("Stop")}}, {"Kodi", false, {ShortButton("Ok")}}, {"gedit", false, {}},
        {"TGX", false, {LongButton("Red")}}};
    return rc;
}

// Collects what the code under test writes. The callbacks hold a pointer to this object, so it
// must outlive the outputs it hands out; the lists keep growing over several Out() calls.
struct Recorder
{
    QStringList log, view;
    tTrayOutput Out()
    {
        tTrayOutput o;
        o.Log = [this](const QString& s) { log << s; };
        o.ViewLine = [this](const QString& s) { view << s; };
        // The "+" sets appended text apart from a whole line, so an append where a new line is
        // expected fails the comparison.
        o.ViewAppend = [this](const QString& s) { view << "+" + s; };
        return o;
    }
};

} // namespace tray_profile_test

using namespace tray_profile_test;

TEST(TrayActiveProfile, Decisions)
{
    struct Case
    {
        const char* what;
        // Changes the case's own fresh mapping before the title is read; empty when the mapping is
        // used as it is.
        std::function<void(TRemoteControl&)> setup;
        QString title;
        // Index into both Profiles and Mode, -1 when no profile is active.
        int mode;
        QString line; // the view line, "" for none
        QString longPresses;
    };
    // For example "Kodi 20" contains the text of mode 3, so 3 is chosen. The list takes "Ok;Play;"
    // from global mode 0 and gains nothing from mode 3, whose only button has a short press. The
    // title follows in brackets only where a global profile was the fallback.
    const Case cases[] = {
        {"the front end in front", {}, "TGX v4.0.2026.0001", 2, "  APP MODE CHANGED TO TGX", "Ok;Play;Ok;Stop;"},
        {"another application", {}, "Kodi 20", 3, "  APP MODE CHANGED TO Kodi", "Ok;Play;"},
        {"no application: global profile 0", {}, "Terminal", 0, "  APP MODE CHANGED TO Global A (Terminal)", "Ok;Play;"},
        {"letter case counts", {}, "tgx v4", 0, "  APP MODE CHANGED TO Global A (tgx v4)", "Ok;Play;"},
        {"profile 0 disabled", [](TRemoteControl& r) { r.Profiles[0].Enabled = false; }, "Terminal", 1,
            "  APP MODE CHANGED TO Global B (Terminal)", "Back;"},
        {"the last matching profile wins", [](TRemoteControl& r) { r.Profiles[5].Enabled = true; }, "TGX v4", 5,
            "  APP MODE CHANGED TO Also TGX", "Ok;Play;Red;"},
        {"a disabled profile never matches", {}, "gedit notes.txt", 0, "  APP MODE CHANGED TO Global A (gedit notes.txt)", "Ok;Play;"},
        {"an empty window-title text never matches", [](TRemoteControl& r) { r.Mode[3].AppStr.clear(); }, "Kodi", 0,
            "  APP MODE CHANGED TO Global A (Kodi)", "Ok;Play;"},
        {"the mode's text counts, not the profile's", [](TRemoteControl& r) { r.Mode[3].AppStr = "VLC"; }, "Kodi", 0,
            "  APP MODE CHANGED TO Global A (Kodi)", "Ok;Play;"},
        {"no profiles at all", [](TRemoteControl& r) { r = TRemoteControl(); }, "Terminal", -1, "", ""},
        {"one profile, disabled", [](TRemoteControl& r) { r.Profiles = {r.Profiles[0]}; r.Mode = {r.Mode[0]}; r.Profiles[0].Enabled = false; },
            "Terminal", -1, "", ""},
        {"one profile, enabled", [](TRemoteControl& r) { r.Profiles = {r.Profiles[0]}; r.Mode = {r.Mode[0]}; }, "Terminal", 0,
            "  APP MODE CHANGED TO Global A (Terminal)", "Ok;Play;"},
    };
    for (const auto& c : cases) {
        // The mode, the last title and the list are globals, so without this a case would start
        // from the result of the one before it.
        ResetTrayGlobals();
        TRemoteControl rc = Mapping();
        if (c.setup) c.setup(rc);
        FakeActiveWindowTitle titles;
        titles.title = c.title;
        Recorder rec;
        ActiveFocusChanged(titles, rc, rec.Out());
        EXPECT_EQ(CurrentMode.load(), c.mode) << c.what;
        EXPECT_EQ(rec.view, c.line.isEmpty() ? QStringList() : QStringList{c.line}) << c.what;
        // The log gets the same text without the two leading spaces of the view line.
        EXPECT_EQ(rec.log, c.line.isEmpty() ? QStringList() : QStringList{c.line.mid(2)}) << c.what;
        EXPECT_EQ(LongPressList, c.longPresses) << c.what;
        // The title is remembered even when no profile could be chosen.
        EXPECT_EQ(LastFocusTitle, c.title) << c.what;
        // With -1 there is no mode entry to look at.
        if (c.mode >= 0) {
            EXPECT_TRUE(rc.Mode[c.mode].HasFocus) << c.what;
        }
    }
}

TEST(TrayActiveProfile, SameTitleTwiceChangesNothingAndAnEmptyTitleAtStartLeavesNoProfile)
{
    TRemoteControl rc = Mapping();
    FakeActiveWindowTitle titles;
    Recorder rec;
    // empty title at start: nothing is active until the title first changes
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(CurrentMode.load(), -1);
    EXPECT_TRUE(rec.view.isEmpty());
    titles.title = "TGX v4";
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(rec.view.size(), 1);
    // A rebuild for the same profile would give the same text again, so only a foreign value shows
    // whether one took place.
    LongPressList = "marker";
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(rec.view.size(), 1);
    EXPECT_EQ(LongPressList, "marker"); // not rebuilt
    // a new title that leads to the same profile writes nothing either
    titles.title = "TGX v4 - Movies";
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(rec.view.size(), 1);
    EXPECT_EQ(LastFocusTitle, "TGX v4 - Movies");
    // leaving the front end: the global profile, the title in brackets
    titles.title = "Files";
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(rec.view.last(), "  APP MODE CHANGED TO Global A (Files)");
    // One read for each of the five calls, including those that changed nothing.
    EXPECT_EQ(titles.reads, 5);
}

TEST(TrayActiveProfile, OddTitles)
{
    TRemoteControl rc = Mapping();
    FakeActiveWindowTitle titles;
    Recorder rec;
    // 10,000 characters: only the first 255 count
    titles.title = QString(300, 'x') + "Kodi" + QString(9696, 'y');
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(CurrentMode.load(), 0);
    EXPECT_EQ(LastFocusTitle.size(), 255);
    // "Kodi" ends at character 254, just inside the limit, and is found although it is not at the
    // start of the title.
    titles.title = QString(250, 'x') + "Kodi";
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(CurrentMode.load(), 3);
    // line breaks and replacement characters in a title stay inside one line
    titles.title = QString::fromUtf8("Bad\xff\xfe title\nAPP MODE CHANGED TO Nothing\r");
    // The step before left mode 3 active, so falling back to profile 0 is a change and writes a
    // new line to check.
    ActiveFocusChanged(titles, rc, rec.Out());
    EXPECT_EQ(CurrentMode.load(), 0);
    EXPECT_FALSE(rec.log.last().contains('\n'));
    EXPECT_FALSE(rec.view.last().contains('\r'));
    EXPECT_TRUE(rec.log.last().startsWith("APP MODE CHANGED TO Global A (Bad")) << rec.log.last().toStdString();
}

TEST(TrayActiveProfile, LongPressList)
{
    TRemoteControl rc = Mapping();
    // The mode is set by hand here, so the list is tested without any title or profile decision.
    CurrentMode.store(0);
    BuildLongPressList(rc);
    EXPECT_EQ(LongPressList, "Ok;Play;");
    CurrentMode.store(2);
    BuildLongPressList(rc);
    EXPECT_EQ(LongPressList, "Ok;Play;Ok;Stop;"); // a button in both appears twice
    CurrentMode.store(1);
    BuildLongPressList(rc);
    EXPECT_EQ(LongPressList, "Ok;Play;"); // the global mode of profile 0, not 1
    // Mode 1 is now both the global and the current one, and its buttons are still listed once.
    rc.Profiles[0].Enabled = false;
    BuildLongPressList(rc);
    EXPECT_EQ(LongPressList, "Back;");
    CurrentMode.store(-1);
    // An empty mapping must also clear the "Back;" left from the previous build.
    rc = TRemoteControl();
    BuildLongPressList(rc);
    EXPECT_EQ(LongPressList, "");
}
