// The main screen's decisions without a screen: mode-bar and icon-bar moves, grid and carousel
// moves, the music move queues and columns, what Enter on a cover opens, link paths, browser
// starts and the average colour of a picture area.
#include "frontend/data/TGX_MainScreenLogic.h"

#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/support/TestAssertions.h"

#include <QPainter>
#include <cmath>
#include <random>
#include <gtest/gtest.h>

namespace {

// Every link gets the same name, so the tests tell links apart by type, path and parameters. Path
// and parameters default to null strings, which lets a caller leave out what its case does not
// look at.
tLink MakeLink(tLinkTypes type, const QString& path = QString(), const QString& params = QString())
{
    tLink l;
    l.fType = type;
    l.fName = QStringLiteral("Link");
    l.fPath = path;
    l.fParams = params;
    return l;
}

// Overwrites each slot with a default tLink, so a test starts from the same empty set whatever a
// new tLinks holds. Tests then fill in just the slots their cases depend on.
tLinks NoLinks()
{
    tLinks links;
    // Slots are numbered from 1 up to and including Count. Starting at 0 or stopping before Count
    // would leave a slot unset.
    for (int n = 1; n <= tLinks::Count; ++n)
        links.Slot(n) = tLink();
    return links;
}

} // namespace

// Walks the mode bar over two link sets, one empty and one with links in slots 1, 5 and 8. The
// expected modes show that a move passes over empty slots and stays where it is when nothing
// usable lies further that way.
TEST(ModeBarMoves, SkipSlotsWithoutLinks)
{
    tLinks none = NoLinks();
    tLinks some = NoLinks();
    some.Link01 = MakeLink(tLinkTypes::ltApp, "/bin/true");
    some.Link08 = MakeLink(tLinkTypes::ltURL, "https://example.com");
    some.Link05 = MakeLink(tLinkTypes::ltApp, "/bin/true"); // never a mode
    struct Case
    {
        const char* name;
        const tLinks* links;
        tTGXModes from;
        bool right;
        tTGXModes to;
    };
    // Right from Link01 passes slots 2, 3 and 4, which are empty in this set, and lands on Movie.
    // Left from LinkHDHR begins its search at slot 9, also empty, and so ends on Link08. The rows
    // point at the two sets above, which must outlive the table.
    const Case cases[] = {
        {"no links: Right from Movie", &none, Movie, true, Music},
        {"no links: Right from Music stays", &none, Music, true, Music},
        {"no links: Left from Music", &none, Music, false, Movie},
        {"no links: Left from Movie stays", &none, Movie, false, Movie},
        {"Left from Movie reaches Link01", &some, Movie, false, Link01},
        {"Left from Link01 stays", &some, Link01, false, Link01},
        {"Right from Music reaches Link08", &some, Music, true, Link08},
        {"Right from Link08 stays", &some, Link08, true, Link08},
        {"Left from Link08 is Music", &some, Link08, false, Music},
        {"Right from Link01 skips empty 2..4", &some, Link01, true, Movie},
        {"Left from the hot-key slot starts at 9", &some, LinkHDHR, false, Link08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The links are first reduced to the slots that can be selected. ModeBarMove gets that
        // result and not the links themselves.
        EXPECT_EQ(ModeBarMove(c.from, c.right, AvailableModeSlots(*c.links)), c.to);
    }
    // Movie has no launcher link behind it, so the answer is null and a caller has to check before
    // using it. LinkSteam is answered with the address of the shared SteamLink, whatever the given
    // set holds, which is why pointers are compared here.
    EXPECT_EQ(LinkOfMode(Movie, some), nullptr);
    EXPECT_EQ(LinkOfMode(Link08, some)->fPath, "https://example.com");
    EXPECT_EQ(LinkOfMode(LinkSteam, some), &SteamLink);
}

TEST(IconBarMoves, BothModes)
{
    struct Case
    {
        tIcons from;
        // `all` selects the full row of icons and `sync` says whether the sync icon is shown. With
        // `all` off and `sync` off, Right from settings goes straight to exit. With `sync` on, the
        // same way takes two presses.
        bool right, all, sync;
        tIcons to;
    };
    const Case cases[] = {
        // movie mode with the library: one step, stopping at the ends
        {IconSettings, false, true, true, IconSettings},
        {IconSettings, true, true, true, IconSync},
        {IconCats, false, true, false, IconGenre},
        {IconWatchList, true, true, false, IconExit},
        {IconExit, true, true, true, IconExit},
        // otherwise: settings, sync (while shown) and exit only
        {IconSettings, true, false, false, IconExit},
        {IconExit, false, false, false, IconSettings},
        {IconExit, true, false, false, IconExit},
        {IconSettings, false, false, false, IconSettings},
        {IconSettings, true, false, true, IconSync},
        {IconSync, true, false, true, IconExit},
        {IconExit, false, false, true, IconSync},
        {IconSync, false, false, true, IconSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << (c.right ? " Right" : " Left") << " all=" << c.all
                                        << " sync=" << c.sync);
        EXPECT_EQ(IconBarMove(c.from, c.right, c.all, c.sync), c.to);
    }
}

// Checks one key press at a time against a complete expected step. The helpers below set the
// fields that matter for their kind of step and leave the rest at the defaults of tGridStep, so
// changing those defaults also changes what is expected here.
TEST(GridMoves, MovieAndMusicWithAndWithoutWrap)
{
    auto shift = [](int i, tRowTypes r, const char* d, bool details = true) {
        tGridStep s;
        s.Kind = tGridStep::Shift;
        s.ItemIndex = i;
        s.Row = r;
        s.Direction = d;
        s.Details = details;
        return s;
    };
    // A wrap loads the list anew at the target entry instead of shifting the view, so Direction
    // stays at its default while Details is on.
    auto load = [](int i, tRowTypes r) {
        tGridStep s;
        s.Kind = tGridStep::Load;
        s.ItemIndex = i;
        s.Row = r;
        s.Details = true;
        return s;
    };
    // For a key without effect, the step still carries the current index and row, so a caller can
    // take both over without first asking for the kind.
    auto none = [](int i, tRowTypes r) {
        tGridStep s;
        s.ItemIndex = i;
        s.Row = r;
        return s;
    };
    // Leaving keeps the item index, so the place in the grid is still known. Only the row changes,
    // to the icon bar or the music menu.
    auto leave = [](int i, tRowTypes r) {
        tGridStep s;
        s.Kind = tGridStep::Leave;
        s.ItemIndex = i;
        s.Row = r;
        s.Direction = "Up";
        return s;
    };
    struct Case
    {
        const char* name;
        tGridState s;
        const char* key;
        tGridStep want;
    };
    // three rows, eleven entries: columns 0-2, 3-5, 6-8, 9-10
    auto st = [](int i, tRowTypes r, bool wrap = false, bool music = false, bool playing = false) {
        // In these cases the row always matches the index modulo 3: 4 is RowB, 8 is RowC and 10 is
        // RowB again. New cases need to keep the two in step, because the state carries both.
        return tGridState{i, r, 3, 11, wrap, music, playing};
    };
    // Left and Right move by one column of three entries. From 8, Right would reach 11, past the
    // last index 10, so it stays or, with wrap on, loads entry 0. Down from 5 in RowC goes to 6 in
    // RowA and reports "Right", because the view moves on by a column. While music plays, the same
    // key keeps index 5 and moves to the now-playing icon without details. In music mode the wrap
    // setting has no effect.
    const Case cases[] = {
        {"Left one column", st(4, RowB), "Left", shift(1, RowB, "Left")},
        {"Left on the first column", st(1, RowB), "Left", none(1, RowB)},
        {"Left on the first column wraps to the last entry", st(1, RowB, true), "Left", load(10, RowB)},
        {"music Left never wraps", st(1, RowB, true, true), "Left", none(1, RowB)},
        {"Right one column", st(4, RowB), "Right", shift(7, RowB, "Right")},
        {"Right on the last full column", st(8, RowC), "Right", none(8, RowC)},
        {"Right wraps to entry 0", st(8, RowC, true), "Right", load(0, RowA)},
        {"music Right never wraps", st(8, RowC, true, true), "Right", none(8, RowC)},
        {"Up one row", st(4, RowB), "Up", shift(3, RowA, "Up")},
        {"Up on RowA leaves to the icon bar", st(3, RowA), "Up", leave(3, RowTop)},
        {"music Up on RowA leaves to the menu", st(3, RowA, false, true), "Up", leave(3, RowMusicMenu)},
        {"Down one row", st(3, RowA), "Down", shift(4, RowB, "Down")},
        {"Down on the bottom row: top of the next column", st(5, RowC), "Down", shift(6, RowA, "Right")},
        {"Down on the bottom row while music plays", st(5, RowC, false, false, true), "Down",
            shift(5, RowNowPlayingIcon, "Down", false)},
        {"Down on the last entry", st(10, RowB), "Down", none(10, RowB)},
        {"Down on the last entry wraps", st(10, RowB, true), "Down", load(0, RowA)},
        {"music Down at the end does nothing", st(10, RowB, true, true), "Down", none(10, RowB)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tGridStep got = GridKey(c.s, c.key);
        EXPECT_EQ(got.Kind, c.want.Kind);
        EXPECT_EQ(got.ItemIndex, c.want.ItemIndex);
        EXPECT_EQ(got.Row, c.want.Row);
        // Direction and Details are compared for every kind, so a step without movement must not
        // carry a leftover direction.
        EXPECT_EQ(got.Direction, c.want.Direction);
        EXPECT_EQ(got.Details, c.want.Details);
    }
}

// Whether the carousel can move is read from what its slots show, not from a scroll position. A
// spacer or an album other than 0 in certain slots means there is more on that side.
TEST(CarouselMoves, Conditions)
{
    // Four rows, seven columns (slots 0..27); every slot shows album 0 unless set otherwise.
    auto makeSlots = [](std::initializer_list<std::pair<int, tCDCover>> changes) {
        QList<tCDCover> s(28);
        for (const auto& [i, c] : changes)
            s[i] = c;
        return s;
    };
    // The third value marks the cover as a spacer. Its album index stays 0, as in the default
    // slots, so the spacer mark alone has to make the difference.
    const tCDCover spacer{nullptr, false, true, 0};
    auto album = [](int index) { return tCDCover{nullptr, false, false, index}; };
    struct Case
    {
        const char* name;
        QList<tCDCover> s;
        int selected;
        bool left, right;
    };
    // With four rows, the column is the slot divided by 4: slot 1 lies in column 0, slot 9 in
    // column 2 and slot 13 in column 3. Left looks at slots 0 and 4, and for column 3 also at that
    // column's own top, slot 12. Right looks at 24 and 20, the tops of the last two columns, and
    // for column 3 also at slot 16, the top of the next one. For column 2 neither extra slot is
    // asked.
    const Case cases[] = {
        {"first album at the start, nothing beyond", makeSlots({}), 1, false, false},
        {"slot 0 a spacer", makeSlots({{0, spacer}}), 1, true, false},
        {"slot 0 shows a later album", makeSlots({{0, album(5)}}), 1, true, false},
        {"slot RowCount shows a later album", makeSlots({{4, album(3)}}), 1, true, false},
        {"selection in column 3, its top shows an album", makeSlots({{12, album(9)}}), 13, true, false},
        {"selection in column 2 does not look at its own column", makeSlots({{8, album(9)}}), 9, false, false},
        {"last column's top a spacer", makeSlots({{24, spacer}}), 1, false, true},
        {"last column's top an album", makeSlots({{24, album(2)}}), 1, false, true},
        {"column before the last shows an album", makeSlots({{20, album(2)}}), 1, false, true},
        {"selection in column 3: the next column's top", makeSlots({{16, album(2)}}), 13, false, true},
        {"selection in column 2: the next column is not asked", makeSlots({{12, album(2)}}), 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CarouselLeftMoves(c.s, 4, c.selected), c.left);
        EXPECT_EQ(CarouselRightMoves(c.s, 4, 7, c.selected), c.right);
    }
    // Down: to the now-playing icon below a spacer while music plays.
    QList<tCDCover> withSpacer = makeSlots({{2, spacer}});
    // Item 1 of 20 in four rows, in music mode with music playing. The slot below selected slot 1
    // is slot 2, the spacer, so Down goes to the now-playing icon.
    tGridState s{1, RowB, 4, 20, false, true, true};
    EXPECT_EQ(CarouselDown(s, withSpacer, 1).Row, RowNowPlayingIcon);
    s.Playing = false;
    const tGridStep down = CarouselDown(s, withSpacer, 1);
    EXPECT_EQ(down.Kind, tGridStep::Shift);
    EXPECT_EQ(down.Row, RowC);
    // The row moves on to RowC while the item index stays at 1, unlike Down in the grid, which
    // goes to the next entry.
    EXPECT_EQ(down.ItemIndex, 1);
    // Index 19 is the last of the 20 entries, so there is nothing further down, even though the
    // selected slot is unchanged.
    s.ItemIndex = 19;
    EXPECT_EQ(CarouselDown(s, withSpacer, 1).Kind, tGridStep::None);
}

// The queue takes two waiting moves. A third returns false and leaves the list as it was, so keys
// pressed faster than the moves run cannot pile up.
TEST(MusicRows, QueueDropsTheThirdMove)
{
    QStringList q;
    EXPECT_TRUE(QueueMusicMove(q, "Left"));
    EXPECT_TRUE(QueueMusicMove(q, "Left"));
    EXPECT_FALSE(QueueMusicMove(q, "Right"));
    EXPECT_EQ(q, QStringList({"Left", "Left"}));
}

TEST(MusicRows, ColumnsOfThirteen)
{
    struct Case
    {
        int index, count;
        const char* key;
        tColumnStep want;
    };
    // Left and Right jump by 13: 14 goes to 1 and 5 goes to 18. From 12, Left would fall below 0,
    // and from 17 of 30, Right would reach 30, one past the end, so both stay. Up from 13 does not
    // go on to 12 in the column before. It stays and sets the flag, as it does from 0, the other
    // column top.
    const Case cases[] = {
        {14, 30, "Left", {1, false}},
        {12, 30, "Left", {12, false}},
        {13, 30, "Left", {0, false}},
        {5, 30, "Right", {18, false}},
        {16, 30, "Right", {29, false}},
        {17, 30, "Right", {17, false}},
        {14, 30, "Up", {13, false}},
        {13, 30, "Up", {13, true}},
        {0, 30, "Up", {0, true}},
        {28, 30, "Down", {29, false}},
        {29, 30, "Down", {29, false}},
        {12, 13, "Down", {12, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.key << " of " << c.count);
        EXPECT_EQ(ColumnListKey(c.index, c.count, c.key), c.want);
    }
}

// The box-set answer comes first and does not depend on the second argument in either case. That
// argument matters for a series whose XML is loaded: true gives SeriesEnhanced and false gives
// Series. Without loaded XML, a series opens as Series even with true.
TEST(CoverEnter, WhatOpens)
{
    tTitle boxSet;
    boxSet.SeriesBoxSetParent = true;
    tTitle collection;
    collection.MediaType = mtCols;
    tTitle series;
    series.TVSeriesParent = true;
    // Copied after TVSeriesParent is set, so this title differs from `series` in the loaded XML
    // alone.
    tTitle loaded = series;
    loaded.SeriesInfo.XMLLoaded = true;
    tTitle plain;
    EXPECT_EQ(CoverOpenKind(boxSet, true), tCoverOpen::BoxSet);
    EXPECT_EQ(CoverOpenKind(collection, false), tCoverOpen::BoxSet);
    EXPECT_EQ(CoverOpenKind(loaded, true), tCoverOpen::SeriesEnhanced);
    EXPECT_EQ(CoverOpenKind(loaded, false), tCoverOpen::Series);
    EXPECT_EQ(CoverOpenKind(series, true), tCoverOpen::Series);
    EXPECT_EQ(CoverOpenKind(plain, true), tCoverOpen::Details);
}

TEST(LaunchLinks, PathTokens)
{
    // Stands in for the real folder lookup and knows its tokens in lower case only. The mixed-case
    // paths below therefore expand only if ExpandLinkPath lowers the token before asking.
    auto folder = [](const QString& token) {
        if (token == "%appdata%")
            return QStringLiteral("/home/u/.local/share");
        if (token == "%programfiles(x86)%" || token == "%programfiles%")
            return QStringLiteral("/opt");
        // Any other token gets this folder too. That %unknown% comes back unchanged shows that
        // ExpandLinkPath decides itself which tokens it knows, without relying on an empty answer.
        return QStringLiteral("/usr/bin");
    };
    struct Case
    {
        const char* path;
        const char* want;
    };
    // Once a token is found, all its occurrences are replaced in any case, but a different token
    // later in the path stays. The double slash in the repeated case comes from the folder's
    // leading slash following the one already in the path.
    const Case cases[] = {
        {"%appdata%/Kodi/kodi", "/home/u/.local/share/Kodi/kodi"},
        {"%AppData%/Kodi/Kodi.sh", "/home/u/.local/share/Kodi/Kodi.sh"},
        {"%PROGRAMFILES(X86)%/Steam/Steam", "/opt/Steam/Steam"},
        {"%ProgramFiles%/VideoLAN/VLC", "/opt/VideoLAN/VLC"},
        {"%windir%/Notepad", "/usr/bin/Notepad"},
        {"%System%/calc", "/usr/bin/calc"},
        {"%appdata%/a/%windir%/b", "/home/u/.local/share/a/%windir%/b"}, // first token only
        {"%appdata%/x/%APPDATA%/y", "/home/u/.local/share/x//home/u/.local/share/y"},
        {"/usr/local/bin/MyApp", "/usr/local/bin/MyApp"},
        {"", ""},
        {"%unknown%/App", "%unknown%/App"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExpandLinkPath(c.path, folder), c.want);
    }
    EXPECT_EQ(TokenFolder("%PROGRAMFILES%"), "/opt");
    EXPECT_EQ(TokenFolder("%windir%"), "/usr/bin");
    // The path after a token brings its own slash, as in %appdata%/Kodi, so a folder ending in one
    // would double it.
    EXPECT_FALSE(TokenFolder("%appdata%").endsWith('/'));
}

// Either sign is enough: a path whose file is explorer.exe, or parameters that start with "shell:"
// in any case. Clearing the parameters below leaves the path alone to decide, and the second link
// has only the parameters to go by.
TEST(LaunchLinks, WindowsShellLinks)
{
    tLink ring;
    ring.fType = tLinkTypes::ltApp;
    ring.fPath = "%windir%\\system32\\explorer.exe";
    ring.fParams = "shell:appsFolder\\C9B3B423.RingDoorbell_8wfdcxeq7xacm!App";
    EXPECT_TRUE(IsWindowsShellLink(ring));
    ring.fParams.clear();
    EXPECT_TRUE(IsWindowsShellLink(ring));
    tLink folder;
    folder.fPath = "/usr/bin/xdg-open";
    folder.fParams = "Shell:Downloads";
    EXPECT_TRUE(IsWindowsShellLink(folder));
    // The word has to stand at the very start. The same holds at the other end for the path:
    // explorer.exe.sh is a different file.
    folder.fParams = "--shell:x";
    EXPECT_FALSE(IsWindowsShellLink(folder));
    tLink app;
    app.fPath = "/opt/explorer.exe.sh";
    EXPECT_FALSE(IsWindowsShellLink(app));
}

// Quotes hold words together and are dropped from the result, and a missing closing quote takes
// the rest of the text. Characters such as ; and $( ) come through as ordinary text, and an empty
// string gives no arguments rather than one empty one.
TEST(LaunchLinks, ArgumentsWithoutAShell)
{
    EXPECT_EQ(LinkArguments("-a \"b c\" d"), QStringList({"-a", "b c", "d"}));
    EXPECT_EQ(LinkArguments("--x \"unbalanced"), QStringList({"--x", "unbalanced"}));
    EXPECT_EQ(LinkArguments("; rm -rf / $(id)"), QStringList({";", "rm", "-rf", "/", "$(id)"}));
    EXPECT_TRUE(LinkArguments("").isEmpty());
}

TEST(LaunchLinks, BrowserArgumentLists)
{
    // Each lookup finds a single program and returns an empty string for the others, which stands
    // for "not installed". The results then do not depend on the machine running the test.
    auto onlyFirefox = [](const QString& exe) { return exe == "firefox" ? QStringLiteral("/usr/bin/firefox") : QString(); };
    auto chromium = [](const QString& exe) { return exe == "chromium" ? QStringLiteral("/usr/bin/chromium") : QString(); };
    auto nothing = [](const QString&) { return QString(); };
    // The space and the & show that the address stays one argument and is neither split nor
    // re-encoded.
    const QString url = "https://example.com/search?q=two words&x=1";
    struct Case
    {
        const char* name;
        const char* setting;
        std::function<QString(const QString&)> find;
        QString program;
        QStringList args;
    };
    // A missing browser is not replaced by another one from the settings: Chrome with just Firefox
    // present goes to xdg-open. That fallback gets the address alone, since the window options
    // belong to the browsers.
    const Case cases[] = {
        {"chrome falls to chromium", "Chrome", chromium, "/usr/bin/chromium", {"--new-window", "--start-fullscreen", url}},
        {"setting in any case", "FIREFOX", onlyFirefox, "/usr/bin/firefox", {"--new-window", "--kiosk", url}},
        {"chrome not installed", "Chrome", onlyFirefox, "xdg-open", {url}},
        {"edge not installed", "Edge", nothing, "xdg-open", {url}},
        {"unknown browser", "Opera", onlyFirefox, "xdg-open", {url}},
        {"empty setting", "", chromium, "xdg-open", {url}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tBrowserStart b = BrowserStart(c.setting, url, c.find);
        EXPECT_FALSE(b.Refused);
        EXPECT_EQ(b.Program, c.program);
        EXPECT_EQ(b.Arguments, c.args);
    }
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.com/x",
             "example.com", "http://", "HTTPS"}) {
        SCOPED_TRACE(bad);
        const tBrowserStart b = BrowserStart("Chrome", bad, chromium);
        EXPECT_TRUE(b.Refused);
        EXPECT_TRUE(b.Program.isEmpty());
    }
    EXPECT_FALSE(BrowserStart("Chrome", "HTTP://Example.com/", chromium).Refused);
}

TEST(LaunchLinks, PlayerEntries)
{
    tSettings s;
    s.VLCFilepath = "/usr/bin/vlc";
    s.PDVD.Filepath = "/opt/pdvd";
    s.PDVD.LaunchProgram = PowerDVDCinema;
    s.PDVD.OtherOptions = "/fullscreen";
    EXPECT_EQ(PlayerLinkStart("VLC", s).Program, "/usr/bin/vlc");
    EXPECT_TRUE(PlayerLinkStart("vlc", s).Program.isEmpty()); // exact names only
    const tPlayerStart pdvd = PlayerLinkStart("PowerDVD", s);
    EXPECT_EQ(pdvd.Program, "/opt/pdvd");
    // The command begins with a space, so it can be appended directly to a program path. Without
    // other options it ends after the program name, with no trailing space.
    EXPECT_EQ(pdvd.Command, " /LaunchProgram PowerDVDCinema /fullscreen");
    s.PDVD.OtherOptions.clear();
    EXPECT_EQ(PlayerLinkStart("PowerDVD", s).Command, " /LaunchProgram PowerDVDCinema");
    // This entry has no program path, so callers must look at Windows before taking an empty
    // Program to mean an unknown player.
    const tPlayerStart w10 = PlayerLinkStart("Win10 Movies & TV", s);
    EXPECT_TRUE(w10.Windows);
    EXPECT_TRUE(w10.Program.isEmpty());
}


// Areas are given in units of a 1920 x 1080 design and scaled to the picture's real size. The
// first pair sits on either side of the brightness limit: 125 + 126 + 126 is 377, and 3 x 126 is
// 378.
TEST(CompColor, GeneratedPictures)
{
    // 377 counts as dark, 378 as light.
    const QRgb c377 = CalcCompColor(SolidImage(192, 108, qRgb(125, 126, 126)), 0, 0, 1920, 1080);
    EXPECT_EQ(c377, qRgba(125, 126, 126, 255));
    EXPECT_FALSE(IsLightColor(c377));
    const QRgb c378 = CalcCompColor(SolidImage(192, 108, qRgb(126, 126, 126)), 0, 0, 1920, 1080);
    EXPECT_TRUE(IsLightColor(c378));

    // A 1080-high picture samples the design rows themselves.
    QImage stripes(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            stripes.setPixel(x, y, y < 100 ? qRgb(200, 0, 0) : qRgb(0, 0, 200));
    EXPECT_EQ(CalcCompColor(stripes, 0, 0, 1920, 100), qRgba(200, 0, 0, 255));
    // Rows 50 to 149 hold 50 red and 50 blue rows, so each channel comes to 200 x 50 / 100 = 100.
    EXPECT_EQ(CalcCompColor(stripes, 10, 50, 100, 100), qRgba(100, 0, 100, 255));
    EXPECT_EQ(CalcCompColor(stripes, 0, 100, 1, 1), qRgba(0, 0, 200, 255));

    // Past the edges: only pixels inside add, the sums are divided by W x H.
    const QImage grey = SolidImage(1920, 1080, qRgb(200, 200, 200));
    // 960 of 1920 columns add 200 each, but the divisor still counts all 1920, which gives 100.
    // Pixels outside thus darken the result as if they were black.
    EXPECT_EQ(CalcCompColor(grey, -960, 0, 1920, 1080), qRgba(100, 100, 100, 255)); // left half outside
    EXPECT_EQ(CalcCompColor(grey, 960, 0, 1920, 1080), qRgba(100, 100, 100, 255));  // right half outside
    EXPECT_EQ(CalcCompColor(grey, 0, -540, 1920, 1080), qRgba(100, 100, 100, 255)); // top half outside
    EXPECT_EQ(CalcCompColor(grey, 0, 540, 1920, 1080), qRgba(100, 100, 100, 255));  // cut at the last row
    // No pixel adds anything, but the divisor is still 50 x 50, so the result is opaque black
    // without a division by zero.
    EXPECT_EQ(CalcCompColor(grey, -100, -100, 50, 50), qRgba(0, 0, 0, 255));        // wholly outside

    // Other sizes scale the design rectangle; a 1 x 1 picture is its own average.
    EXPECT_EQ(CalcCompColor(SolidImage(1, 1, qRgb(9, 8, 7)), 0, 0, 1920, 1080), qRgba(9, 8, 7, 255));
    // 10 design units of a one-pixel picture round to 0 and are raised to 1, and the position 100
    // rounds to 0, so the single pixel is still read.
    EXPECT_EQ(CalcCompColor(SolidImage(1, 1, qRgb(9, 8, 7)), 100, 100, 10, 10), qRgba(9, 8, 7, 255));
    EXPECT_EQ(CalcCompColor(SolidImage(400, 1000, qRgb(50, 60, 70)), 100, 100, 300, 300), qRgba(50, 60, 70, 255));
    // A null picture gives opaque black, the same answer as an area wholly outside.
    EXPECT_EQ(CalcCompColor(QImage(), 0, 0, 10, 10), qRgba(0, 0, 0, 255));
    // A picture changed in place is read again.
    QImage changing = SolidImage(32, 18, qRgb(10, 10, 10));
    EXPECT_EQ(CalcCompColor(changing, 0, 0, 1920, 1080), qRgba(10, 10, 10, 255));
    // The same QImage object now holds other pixels, so a result remembered for the object alone
    // would be wrong.
    changing.fill(qRgb(240, 240, 240));
    EXPECT_EQ(CalcCompColor(changing, 0, 0, 1920, 1080), qRgba(240, 240, 240, 255));
    // Other pixel formats read the same colours.
    EXPECT_EQ(CalcCompColor(SolidImage(64, 36, qRgb(10, 20, 30)).convertToFormat(QImage::Format_RGB888), 0, 0, 1920, 1080),
        qRgba(10, 20, 30, 255));
}

namespace {

// The average as the rule states it, pixel by pixel.
QRgb DirectAverage(const QImage& Picture, double X1, double Y1, double W1, double H1)
{
    // Rows are read below as arrays of QRgb, which needs a format with 32 bits a pixel.
    const QImage img = Picture.convertToFormat(QImage::Format_RGB32);
    const qint64 bw = img.width(), bh = img.height();
    // In the default rounding mode, nearbyint takes halves to the even neighbour: 10.5 becomes 10.
    // CalcCompColor has to round the same way, or the areas differ by a pixel.
    const qint64 x = qint64(std::nearbyint(bw * X1 / 1920)), y = qint64(std::nearbyint(bh * Y1 / 1080));
    qint64 w = qint64(std::nearbyint(bw * W1 / 1920)), h = qint64(std::nearbyint(H1 * bh / 1080));
    // A size that rounds to 0 counts as one pixel, so a very thin area still has a colour.
    w = w == 0 ? 1 : w;
    h = h == 0 ? 1 : h;
    quint64 r = 0, g = 0, b = 0;
    // The loops are cut to the picture, which keeps the row and column inside the pixel data for
    // areas across an edge.
    for (qint64 row = std::max<qint64>(y, 0); row <= std::min(y + h - 1, bh - 1); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(int(row)));
        for (qint64 col = std::max<qint64>(x, 0); col <= std::min(x + w - 1, bw - 1); ++col) {
            r += qRed(line[col]);
            g += qGreen(line[col]);
            b += qBlue(line[col]);
        }
    }
    // Uses the uncut size, so the part outside lowers the average. The divisions below drop the
    // fraction, and the comparison is exact, so rounding to nearest would not match.
    const qint64 n = w * h;
    return n <= 0 ? qRgba(0, 0, 0, 255) : qRgba(int(r / n), int(g / n), int(b / n), 255);
}

} // namespace

TEST(CompColor, SameAsThePixelByPixelSumOnRandomPictures)
{
    // A fixed seed gives the same engine sequence on every run, so a failing rectangle can be
    // found again.
    std::mt19937 rnd(1234);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    // Sizes below, at and between whole 16-pixel blocks, and a 4K picture.
    const QSize sizes[] = {{1, 1}, {15, 17}, {16, 16}, {33, 48}, {257, 130}, {1920, 1080}, {3840, 2160}};
    for (const QSize& size : sizes) {
        QImage img(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb(any(0, 255), any(0, 255), any(0, 255));
        }
        for (int i = 0; i < 60; ++i) {
            // Rectangles inside, across every edge and wholly outside, of every size.
            const double x = any(-600, 2100), y = any(-400, 1200);
            const double w = any(0, 2400), h = any(0, 1300);
            // Exact equality is asked for, and the first mismatch ends the test, so the message
            // shows one picture size and rectangle to reproduce.
            ASSERT_EQ(CalcCompColor(img, x, y, w, h), DirectAverage(img, x, y, w, h))
                << size.width() << "x" << size.height() << " at " << x << "," << y << " " << w << "x" << h;
        }
        // The whole picture and fractional design values.
        EXPECT_EQ(CalcCompColor(img, 0, 0, 1920, 1080), DirectAverage(img, 0, 0, 1920, 1080));
        // On the 1920 x 1080 picture these values round to position 10, 7 and size 333 x 100. On
        // other sizes the scaling comes before the rounding.
        EXPECT_EQ(CalcCompColor(img, 10.5, 7.25, 333.3, 99.9), DirectAverage(img, 10.5, 7.25, 333.3, 99.9));
    }
}
