// The decisions of one play before anything starts: the player table, episode addresses, the
// picker's lines and geometry, the dialog texts and which program runs on this desktop.
#include "frontend/media/TGX_PlayClickLogic.h"

#include <gtest/gtest.h>

namespace {

// Every player setting distinct, so the rule that matched shows in the answer.
tSettings DistinctPlayers()
{
    // PDVD is given to none of these six fields. In the table below a PDVD answer therefore means
    // that no setting was used, which would be hidden if one of the fields held it as well.
    tSettings s;
    s.Player4EncMedia = W10MTV;
    s.Player4BluRayEpisodes = MPCBE;
    s.Player4DVDEpisodes = MPCHC;
    s.Player4UHD = JRiver;
    s.Player4BluRays = VLC;
    s.Player4DVDs = DVDFab;
    return s;
}

// One row of the player table. Episode and ISOEpisode are separate inputs because the rows expect
// different players for them: a 4K image gives MPCBE with either flag set, but a 4K disc folder
// with both flags clear gives JRiver.
struct PlayerCase
{
    tContainers Container;
    bool Episode, ISOEpisode;
    tDiscTypes DiscType;
    tPlayers Expected;
};

TEST(PlayClickLogic, PlayerTableFirstMatchingRuleWins)
{
    // The rows follow the order in which the rules are tried, so a row that satisfies several
    // rules pins the earliest. {ctTVSeries, true, true, dtBluray} has both episode flags set and
    // still expects W10MTV. The HD DVD image episode matches neither the Blu-ray nor the DVD
    // episode rule and ends at PDVD. Keep the values in DistinctPlayers and the Expected column in
    // step when either changes.
    const PlayerCase cases[] = {
        {ctMP4, false, false, dtDVD, W10MTV},            // rule 1, lower end
        {ctTVSeries, true, true, dtBluray, W10MTV},      // rule 1, upper end wins over the episode rules
        {ctMKV, true, false, dt4KUltraHD, W10MTV},       // media file episode
        {ctBRFolder, true, false, dtDVD, MPCBE},         // rule 2, whatever the disc type
        {ctDVDFolder, true, false, dtBluray, MPCHC},     // rule 3
        {ctISO, false, true, dt4KUltraHD, MPCBE},        // rule 4
        {ctISO, false, true, dtBluray, MPCBE},           // rule 4
        {ctISO, false, true, dtDVD, MPCHC},              // rule 5
        {ctISO, true, false, dt4KUltraHD, MPCBE},        // rule 6
        {ctISO, true, false, dtDVD, MPCHC},              // rule 7
        {ctISO, true, false, dtHDDVD, PDVD},             // HD DVD image episode: no rule
        {ctBRFolder, false, false, dt4KUltraHD, JRiver}, // rule 8
        {ctISO, false, false, dtBluray, VLC},            // rule 9
        {ctDVDFolder, false, false, dtDVD, DVDFab},      // rule 10
        {ctHDDVDFolder, false, false, dtHDDVD, PDVD},    // rule 11: HD DVD folder
        {ctDVDFolder, false, false, dtDigitalCopy, PDVD},
        {ctBoxSet, false, false, dtDVD, PDVD}, // above the series container
        {ctUnknown, false, false, dtBluray, PDVD},
    };
    // The settings stay the same for the whole table, so a different answer can only come from the
    // container, the two flags or the disc type.
    const tSettings s = DistinctPlayers();
    for (const PlayerCase& c : cases)
        EXPECT_EQ(ChoosePlayer(s, c.Container, c.Episode, c.ISOEpisode, c.DiscType), c.Expected)
            << "container " << int(c.Container) << " episode " << c.Episode << " iso " << c.ISOEpisode << " disc " << int(c.DiscType);
}

TEST(PlayClickLogic, LogFileIsNamedByTheStartingMinute)
{
    // The seconds are cut off, not rounded: 21:07:59 gives 2107, not 2108. Month and day are
    // padded to two digits, and the folder is passed with its closing slash because the name is
    // joined straight onto it.
    EXPECT_EQ(PlayClickLogFileName("/p/", QDateTime(QDate(2026, 1, 5), QTime(21, 7, 59))),
        "/p/Logs/DebugLog_PlayClick_2026-01-05_2107.txt");
}

TEST(PlayClickLogic, LaunchingTexts)
{
    // MPCHC and MPCBE share one display name, so the text can't tell the two apart. The doubled
    // ampersand in the W10MTV text is how Qt labels write a single visible one; a lone ampersand
    // would be taken as a shortcut mark.
    const struct
    {
        tPlayers p;
        const char* text;
    } cases[] = {{MPCHC, "L 'Media Player Classic'"}, {MPCBE, "L 'Media Player Classic'"}, {DVDFab, "L 'DVDFab Player'"},
        {VLC, "L 'VideoLAN / VLC Media Player'"}, {JRiver, "L 'JRiver'"}, {PotPlayer, "L 'PotPlayer'"},
        {TMT, "L 'TotalMedia Theatre'"}, {PDVD, "L 'PowerDVD'"}, {W10MTV, "L 'Movies && TV'"}};
    for (const auto& c : cases)
        EXPECT_EQ(LaunchingText(c.p, "L"), c.text);
}

// Builds an episode from its three address fields only, a playlist, a title and a chapter number.
// The other fields keep their defaults.
tEpisode Epi(const QString& mpls, const QString& tit, const QString& chp)
{
    tEpisode e;
    e.MPLS = mpls;
    e.TitNum = tit;
    e.ChpNum = chp;
    return e;
}

TEST(PlayClickLogic, EpisodeAddressesOfPickerAndSeasonScreenDiffer)
{
    // An episode with all three numbers filled in, so an empty field in the result shows that the
    // function dropped it and not that the input lacked it.
    const tEpisode full = Epi("00800", "3", "2");
    struct Case
    {
        // The first four fields are the input, and season picks which of the two functions is
        // called. The rest is the expected address. bluray is not a general mark for Blu-ray: it
        // is false even in the plain Blu-ray rows and true only where a 4K title is turned into
        // one.
        tContainers c;
        tDiscTypes d;
        bool season;
        tEpisode e;
        QString mpls, tit, chp;
        bool iso, bluray;
    };
    // The same episode in a 4K image shows the difference. The picker goes by the disc type and
    // returns an empty address with iso false, while the season screen sees playlist 00800 and
    // returns it with iso and bluray true. With the playlist empty the season screen takes title 4
    // and leaves the chapter empty. An image episode without numbers gives iso false in both, and
    // a ctMKV file gets no address even from the full episode.
    const Case cases[] = {
        {ctBRFolder, dtBluray, false, full, "00800", "", "", false, false},
        {ctDVDFolder, dtDVD, false, full, "", "3", "2", false, false},
        {ctHDDVDFolder, dtHDDVD, true, full, "", "3", "2", false, false},
        // picker: ISO by the title's disc type; a 4K title gives no address
        {ctISO, dtBluray, false, full, "00800", "", "", true, false},
        {ctISO, dt4KUltraHD, false, full, "", "", "", false, false},
        {ctISO, dtDVD, false, full, "", "3", "2", true, false},
        {ctISO, dtBluray, false, Epi("", "", ""), "", "", "", false, false},
        // season screen: ISO by the episode's playlist number, a 4K title becomes Blu-ray
        {ctISO, dt4KUltraHD, true, full, "00800", "", "", true, true},
        {ctISO, dtDVD, true, Epi("", "4", ""), "", "4", "", true, false},
        {ctISO, dtDVD, true, Epi("", "", ""), "", "", "", false, false},
        {ctMKV, dtDVD, true, full, "", "", "", false, false},
    };
    for (const Case& c : cases) {
        const tEpisodeAddress a = c.season ? SeasonEpisodeAddress(c.e, c.c, c.d) : PickerEpisodeAddress(c.e, c.c, c.d);
        // The five checks below share this trace, so a failure in one of them names the row it
        // belongs to.
        SCOPED_TRACE(testing::Message() << "container " << int(c.c) << " disc " << int(c.d) << " season " << c.season);
        EXPECT_EQ(a.MPLS, c.mpls);
        EXPECT_EQ(a.TitNum, c.tit);
        EXPECT_EQ(a.ChpNum, c.chp);
        EXPECT_EQ(a.ISOEpisode, c.iso);
        EXPECT_EQ(a.Bluray, c.bluray);
    }
}

// The side defaults to dsA, the side that adds nothing to a line, so callers name a side only when
// they expect a suffix.
tDiscInfo Disc(const QString& name, tContainers c, tDiscSides side = dsA)
{
    tDiscInfo d;
    d.Name = name;
    d.Container = c;
    d.Side = side;
    return d;
}

TEST(PlayClickLogic, DiscLinesCarrySideAndContainerSuffixes)
{
    tTitle t;
    // Side and container share one pair of brackets, divided by a slash: ctISO on dsB gives (Side
    // B/ISO). A part with nothing to say drops out, so ctUnknown on dsB leaves (Side B), and
    // ctUnknown on dsA leaves the bare name without empty brackets. ctTVSeries adds no suffix
    // either.
    t.DiscInfo = {Disc("Disc 1", ctDVDFolder), Disc("Disc 1", ctISO, dsB), Disc("U", ctUnknown, dsB), Disc("U", ctUnknown),
        Disc("All", ctTVSeries), Disc(" * View Episodes * ", ctTVSeries)};
    tTranslations tr;
    // The second and third arguments choose the list: -1 with false gives the discs, -1 with true
    // the seasons, and a season index with true the episodes of that season.
    const tPickerLines p = PickerLines(t, -1, false, tr);
    EXPECT_EQ(p.Header, "Select Disc to Play");
    EXPECT_EQ(p.Lines, (QStringList{"Disc 1 (DVD Folder)", "Disc 1 (Side B/ISO)", "U (Side B)", "U", "All", " * View Episodes * "}));
    // The View Episodes entry is recognised by its disc name, and only the words between the stars
    // are translated. The blanks and stars around them stay as they are.
    tr.fViewEpisodes = "Episoden";
    EXPECT_EQ(PickerLines(t, -1, false, tr).Lines.last(), " * Episoden * ");
}

// A series of three seasons with 2, 0 and 4 episodes. The gap in the middle makes picker line,
// season index and season number differ from one another, so a mix-up between them fails the
// tests.
tTitle SeriesWithGap()
{
    tTitle t;
    for (int s = 0; s < 3; ++s) {
        tSeason sea;
        sea.SeaNum = s + 1;
        // The second season is still appended below, only without episodes. Leaving it out
        // altogether would move season 3 to index 1 and remove the gap.
        if (s != 1)
            for (int e = 0; e < 2 + s; ++e) {
                tEpisode ep;
                // Just the very first episode has an ampersand in its name; the others are E1, E2
                // and so on, numbered within their season.
                ep.Name = s == 0 && e == 0 ? "Fish & Chips" : QString("E%1").arg(e);
                ep.Runtime = "42";
                sea.Episodes << ep;
            }
        t.Season << sea;
    }
    return t;
}

TEST(PlayClickLogic, SeasonListLeavesOutSeasonsWithoutEpisodes)
{
    const tTitle t = SeriesWithGap();
    const tPickerLines p = PickerLines(t, -1, true, tTranslations());
    EXPECT_EQ(p.Header, "Select Season");
    EXPECT_EQ(p.Lines, (QStringList{"Season 1   (2 Episodes)", "Season 3   (4 Episodes)"}));
    // Seasons holds indexes into the title's season list, not season numbers: the second line
    // reads Season 3 and maps to index 2.
    EXPECT_EQ(p.Seasons, (QList<int>{0, 2}));
    EXPECT_EQ(SeasonOfPickerLine(t, 0), 0);
    EXPECT_EQ(SeasonOfPickerLine(t, 1), 2);
    // With two lines shown, 2 is one past the end. It and a negative line both give -1, so callers
    // must test for that before using the result as an index.
    EXPECT_EQ(SeasonOfPickerLine(t, 2), -1);
    EXPECT_EQ(SeasonOfPickerLine(t, -1), -1);
}

TEST(PlayClickLogic, EpisodeListDoublesAmpersands)
{
    const tTitle t = SeriesWithGap();
    // The 0 here is an index into the title's seasons, as SeasonOfPickerLine returns it, not a
    // picker line or a season number.
    const tPickerLines p = PickerLines(t, 0, true, tTranslations());
    EXPECT_EQ(p.Header, "Select Episode to Play");
    EXPECT_EQ(p.Lines, (QStringList{"Fish && Chips   (42)", "E1   (42)"}));
    // Index 1 exists but has no episodes, and index 7 lies beyond the three seasons. Both give an
    // empty list.
    EXPECT_TRUE(PickerLines(t, 1, true, tTranslations()).Lines.isEmpty());
    EXPECT_TRUE(PickerLines(t, 7, true, tTranslations()).Lines.isEmpty());
}

TEST(PlayClickLogic, MinimumWidthRulesPerList)
{
    // A made-up measure of 20 per character, so the expected widths don't depend on the fonts of
    // the machine that runs the test.
    const auto w = [](const QString& s) { return int(s.size()) * 20; };
    const QStringList shortLines{"abc"};
    const QStringList longLines{QString(30, 'x')}; // 600 drawn, 480 by length
    // Three characters measure 60, far below the lower limit of 400 that applies here.
    EXPECT_EQ(PickerMinWidth(tPickerMode::Discs, shortLines, w), 400);
    EXPECT_EQ(PickerMinWidth(tPickerMode::Discs, longLines, w), 600);
    // The season list comes out 50 wider than the 600 its text is drawn with, where the disc list
    // takes the 600 unchanged.
    EXPECT_EQ(PickerMinWidth(tPickerMode::Seasons, longLines, w), 650);
    // The episode list doesn't use the measure at all: it counts 16 per character, so 30
    // characters give 480.
    EXPECT_EQ(PickerMinWidth(tPickerMode::Episodes, longLines, w), 480);
}

TEST(PlayClickLogic, GeometryAndScrolling)
{
    struct Case
    {
        int lines, minWidth;
        int visible, bgH, bgW, bgX, cancelTop, clipH, clipW, stripH;
    };
    // A line is 50 high and at most 14 show. Two lines give a clip of 100, Cancel at 90 + 100 =
    // 190 and a background of 157 + 100 = 257. The background is 50 wider than the minimum width
    // and centred on 1920: (1920 - 450) / 2 = 735. The width of 601 is there for the rounding, as
    // (1920 - 651) / 2 = 634.5 becomes 634. The strip keeps its full height, 20 * 50 = 1000,
    // behind a clip of 700.
    const Case cases[] = {
        {2, 400, 2, 257, 450, 735, 190, 100, 440, 100},
        {20, 400, 14, 857, 450, 735, 790, 700, 440, 1000},
        {14, 601, 14, 857, 651, 634, 790, 700, 641, 700},
    };
    for (const Case& c : cases) {
        const tPickerGeometry g = PickerGeometry(c.lines, c.minWidth);
        EXPECT_EQ(g.VisibleLines, c.visible);
        EXPECT_EQ(g.BackgroundHeight, c.bgH);
        EXPECT_EQ(g.BackgroundWidth, c.bgW);
        EXPECT_EQ(g.BackgroundX, c.bgX);
        EXPECT_EQ(g.CancelTop, c.cancelTop);
        EXPECT_EQ(g.ClipHeight, c.clipH);
        EXPECT_EQ(g.ClipWidth, c.clipW);
        EXPECT_EQ(g.StripHeight, c.stripH);
        // The strip is exactly as wide as the clip, so it only has to move up and down.
        EXPECT_EQ(g.StripWidth, c.clipW);
    }
    // 20 lines: the highlighted line stays in the last of the 14 places; Cancel keeps line 19.
    const struct
    {
        // Up to index 13 the strip stays put; after that each step moves it up by one line of 50.
        // Index 14 gives -50 and index 19 gives -(19 - 13) * 50 = -300. Index 20 is Cancel, which
        // is not part of the strip, so nothing moves further.
        int index, top;
    } scroll[] = {{0, 0}, {13, 0}, {14, -50}, {19, -300}, {20, -300}};
    for (const auto& s : scroll)
        EXPECT_EQ(PickerStripTop(s.index, 20), s.top) << s.index;
    // Cancel has the index that follows the last line, which equals the number of lines because
    // they count from 0.
    EXPECT_TRUE(PickerCancelHighlighted(20, 20));
    EXPECT_FALSE(PickerCancelHighlighted(19, 20));
}

TEST(PlayClickLogic, LineNumbersFromControlNames)
{
    EXPECT_EQ(PickerLineNumber("DiscLabel_3"), 3);
    EXPECT_EQ(PickerLineNumber("EpisodeLabel_12"), 12);
    EXPECT_EQ(PickerLineNumber("DiscLabel_x"), -1);
    EXPECT_EQ(PickerLineNumber("DiscLabel"), -1);
}

TEST(PlayClickLogic, NoPlayerNamesThePackageToInstall)
{
    EXPECT_EQ(NoPlayerInstalledText(), "No video player that runs here is installed: install the package mpv (sudo apt-get install mpv).");
}

TEST(PlayClickLogic, DialogTexts)
{
    EXPECT_EQ(UnknownContainerText(),
        "[ERROR] Cannot play media of unknown Container type\r\n\r\nTo troubleshoot this error:\r\n1) Enable 'Debug "
        "Logging'\r\n2) Play this Title again\r\n3) Review 'Logs\\DebugLog_PlayClick*.txt' files\r\n4) Remember to turn "
        "Debug Logging back off");
    // The flag changes only the advice after the path. The line breaks are CR LF pairs and belong
    // to the compared text.
    EXPECT_EQ(InvalidFilePathText("M:\\X", false),
        "[ERROR] Invalid File Path:\r\n\r\nM:\\X\r\n\r\nPlease ensure storage media is online.\r\n\r\nA Full Sync may help "
        "resolve this issue.");
    EXPECT_EQ(InvalidFilePathText("M:\\X", true),
        "[ERROR] Invalid File Path:\r\n\r\nM:\\X\r\n\r\nPlease check the configured file path in My Movies Collection "
        "Management.");
}

TEST(PlayClickLogic, LaunchFallsBackToMpvThenVLCThenTheDefaultHandler)
{
    // installed stands in for the programs found on the machine, and kind, program and args are
    // the launch expected from it.
    struct Case
    {
        tPlayers player;
        QStringList installed;
        bool refuses;
        tLaunchKind kind;
        QString program;
        QStringList args;
    };
    const QStringList all{"/p/pdvd", "/p/mpv", "/p/vlc", "/usr/bin/xdg-open"};
    // The first five rows take away one program after another, which walks down the whole order to
    // Nothing. Each fallback brings its own arguments, and the default handler gets just the media
    // path. In the last row the program at the configured path is installed, yet W10MTV still
    // gives Nothing: the player itself rules it out, not a missing file.
    const Case cases[] = {
        {PDVD, all, false, tLaunchKind::Player, "/p/pdvd", {"-a", "/m/x"}},
        {PDVD, {"/p/mpv", "/p/vlc", "/usr/bin/xdg-open"}, false, tLaunchKind::MpvFallback, "/p/mpv", {"--fs", "/m/x"}},
        {PDVD, {"/p/vlc", "/usr/bin/xdg-open"}, false, tLaunchKind::VLCFallback, "/p/vlc", {"--fullscreen", "/m/x"}},
        {PDVD, {"/usr/bin/xdg-open"}, false, tLaunchKind::DefaultHandler, "/usr/bin/xdg-open", {"/m/x"}},
        {PDVD, {}, false, tLaunchKind::Nothing, "", {}},
        // a configured player that refuses to run here (VLC as root) is passed over
        {PDVD, all, true, tLaunchKind::MpvFallback, "/p/mpv", {"--fs", "/m/x"}},
        // the store app is never installed here: mpv, VLC or the desktop's default program
        {W10MTV, all, false, tLaunchKind::MpvFallback, "/p/mpv", {"--fs", "/m/x"}},
        {W10MTV, {"/p/pdvd", "/p/vlc"}, false, tLaunchKind::VLCFallback, "/p/vlc", {"--fullscreen", "/m/x"}},
        {W10MTV, {"/usr/bin/xdg-open"}, false, tLaunchKind::DefaultHandler, "/usr/bin/xdg-open", {"/m/x"}},
        {W10MTV, {"/p/pdvd"}, false, tLaunchKind::Nothing, "", {}},
    };
    for (const Case& c : cases) {
        tLaunchInputs in;
        in.Player = c.player;
        in.PlayerProgram = "/p/pdvd";
        in.PlayerArgs = {"-a", "/m/x"};
        in.PlayerRefuses = c.refuses;
        in.MpvProgram = "/p/mpv";
        in.MpvArgs = {"--fs", "/m/x"};
        in.VLCProgram = "/p/vlc";
        in.VLCArgs = {"--fullscreen", "/m/x"};
        in.DefaultHandler = "/usr/bin/xdg-open";
        in.MediaPath = "/m/x";
        // The lookup replaces a search of the disk, so the result is the same on any machine. It
        // holds c by reference, which is fine because in doesn't outlive this pass of the loop.
        in.Installed = [&](const QString& p) { return c.installed.contains(p); };
        const tLaunch l = ResolveLaunch(in);
        EXPECT_EQ(l.Kind, c.kind) << int(c.player) << c.installed.join(",").toStdString();
        EXPECT_EQ(l.Program, c.program);
        EXPECT_EQ(l.Args, c.args);
        // The refusal is handed on in the result, because LaunchLogLine needs it to give the right
        // reason.
        EXPECT_EQ(l.PlayerRefused, c.refuses);
    }
    // Only the player is set. No program path, default handler or lookup is assigned, and the
    // answer must still be Nothing.
    tLaunchInputs none;
    none.Player = VLC;
    EXPECT_EQ(ResolveLaunch(none).Kind, tLaunchKind::Nothing); // nothing configured at all
}

TEST(PlayClickLogic, LaunchLogLineSaysWhyTheConfiguredPlayerDidNotRun)
{
    // The fields are kind, program, arguments and whether the configured player refused to run.
    // The last one decides between the two reasons in the log line: not installed, or does not run
    // as this user.
    const tLaunch mpv{tLaunchKind::MpvFallback, "/usr/bin/mpv", {}, false};
    EXPECT_EQ(LaunchLogLine(mpv, PDVD), "              * PDVD is not installed, started mpv instead: /usr/bin/mpv");
    // For W10MTV the line gives no reason, since a fallback is the normal case for it.
    EXPECT_EQ(LaunchLogLine(mpv, W10MTV), "              * Started mpv: /usr/bin/mpv");
    const tLaunch refused{tLaunchKind::MpvFallback, "/usr/bin/mpv", {}, true};
    EXPECT_EQ(LaunchLogLine(refused, VLC), "              * VLC does not run as this user, started mpv instead: /usr/bin/mpv");
}

} // namespace

namespace {

TEST(PlayClickLogic, LaunchLabelNamesTheProgramThatRuns)
{
    // One launch is changed step by step, so each check sees what the steps before it left. The
    // label follows the kind of launch and not the configured player: W10MTV with MpvFallback
    // reads mpv.
    tLaunch l;
    l.Kind = tLaunchKind::Player;
    EXPECT_EQ(LaunchingText(l, PDVD, "Launching"), "Launching 'PowerDVD'");
    l.Kind = tLaunchKind::MpvFallback;
    EXPECT_EQ(LaunchingText(l, W10MTV, "Launching"), "Launching 'mpv'");
    l.Kind = tLaunchKind::VLCFallback;
    EXPECT_EQ(LaunchingText(l, PDVD, "Launching"), "Launching 'VideoLAN / VLC Media Player'");
    l.Kind = tLaunchKind::DefaultHandler;
    // The default handler has no fixed display name; its label is the file name of the program,
    // without the folder.
    l.Program = "/usr/bin/xdg-open";
    EXPECT_EQ(LaunchingText(l, W10MTV, "Launching"), "Launching 'xdg-open'");
    l.Kind = tLaunchKind::Nothing;
    // When nothing runs, the label falls back to the name of the configured player.
    l.Program.clear();
    EXPECT_EQ(LaunchingText(l, MPCHC, "Launching"), "Launching 'Media Player Classic'");

    // The failure report's command is the one that ran.
    tLaunch vlc{tLaunchKind::VLCFallback, "/usr/bin/vlc", {"--fullscreen", "dvd:///m/A Film"}};
    // The second argument is the command text prepared for the configured player. It is ignored
    // for a fallback, whose own arguments are joined instead, each after a blank and in quotes if
    // it contains one.
    EXPECT_EQ(LaunchCommandText(vlc, " \"M:\\A Film\" /fullscreen"), " --fullscreen \"dvd:///m/A Film\"");
    // The control socket argument is left out of the text, while --fs and the quoted path remain.
    tLaunch mpv{tLaunchKind::MpvFallback, "/usr/bin/mpv", {"--fs", "--input-ipc-server=/run/user/0/tgx-mpv.sock", "/m/A Film.mkv"}};
    EXPECT_EQ(LaunchCommandText(mpv, QString()), " --fs \"/m/A Film.mkv\"");
    // For the configured player it is the other way round: the prepared text comes back unchanged,
    // and the argument x doesn't appear.
    tLaunch own{tLaunchKind::Player, "/p/pdvd", {"x"}};
    EXPECT_EQ(LaunchCommandText(own, " \"M:\\A Film\""), " \"M:\\A Film\"");
}

TEST(PlayClickLogic, FailureReasonOfAProgramThatEnded)
{
    struct Case
    {
        // The input is how the program ended and what it wrote. An empty reason means there is no
        // failure to report, which is not the same as an exit code of 0: a program that ended with
        // 0 can still have one.
        bool crashed;
        int code;
        QByteArray said;
        QString reason;
    };
    // The bracketed prefix is cut from the chosen line, and a code other than 0 is added at the
    // end. In the Lantern Bay row the vo and stream errors are passed over and the i line is no
    // error, which leaves the dvdnav line plus (exit code 2). Code 1 with no output gives Exit
    // code 1, but code 1 with only sound complaints gives no reason. A playback position outweighs
    // later errors and even a crash, but counts only as a log message of its own, not quoted
    // inside another one.
    const Case cases[] = {
        // ended well: still playing elsewhere, or a stand-in that had nothing to say
        {false, 0, "", ""},
        {false, 0, "[00007f53] main playlist: end of playlist, exiting\n", ""},
        // a player that could not open its input says so and ends with 0: its last error counts
        {false, 0,
            "[00007f538c001600] filesystem stream error: cannot open file /m/x.mkv (No such file or directory)\n"
            "[00007f5398000c90] main input error: Your input can't be opened\n",
            "main input error: Your input can't be opened"},
        // the sound server's complaint first is not the reason
        {false, 0,
            "[000055a0] pulse audio output error: PulseAudio server connection failure: Connection refused\n"
            "[000055a1] main input error: VLC is unable to open the MRL 'file:///m/x.iso'\n",
            "main input error: VLC is unable to open the MRL 'file:///m/x.iso'"},
        // the desktop's opener without a program for the file
        {false, 3, "xdg-open: no method available for opening '/m/x.iso'\n",
            "xdg-open: no method available for opening '/m/x.iso' (exit code 3)"},
        {false, 1, "", "Exit code 1"},
        // a player that refuses to start says why on its first line
        {false, 1, "VLC is not supposed to be run as root. Sorry.\nIf you need to use real-time priorities\n",
            "VLC is not supposed to be run as root. Sorry. (exit code 1)"},
        {true, 0, "", "The program crashed."},
        {true, 0, "Segmentation fault\n", "Segmentation fault (the program crashed)"},
        // a machine without a sound device: a player that said nothing else played the clip
        {false, 1,
            "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"
            "[0000561c] alsa audio output error: cannot open ALSA device \"default\": No such file or directory\n",
            ""},
        // mpv's own log: the video outputs it tries and the sound device are no reason; its last
        // error that is not the generic one of its stream layer is
        {false, 2,
            "[   0.127][e][vo/gpu/opengl] Failed to create KMS.\n"
            "[   0.024][e][dvdnav] Couldn't open DVD device: /m/Lantern Bay (11)\n"
            "[   0.024][e][stream] Failed to open dvd:////m/Lantern Bay (11).\n"
            "[   0.024][i][cplayer] Exiting... (Errors when loading file)\n",
            "Couldn't open DVD device: /m/Lantern Bay (11) (exit code 2)"},
        {false, 2,
            "[   0.035][e][file] Cannot open file '/m/x.mkv': No such file or directory\n"
            "[   0.035][e][stream] Failed to open /m/x.mkv.\n",
            "Cannot open file '/m/x.mkv': No such file or directory (exit code 2)"},
        {false, 2, "[   0.043][e][cplayer] Failed to recognize file format.\n", "Failed to recognize file format. (exit code 2)"},
        // mpv played the clip through and ended 2 only because the sound device could not open
        {false, 2,
            "[   0.127][e][vo/gpu] Can't open TTY for VT control: No such device or address\n"
            "[   0.268][e][ao/alsa] Playback open error: No such file or directory\n"
            "[   0.277][e][cplayer] Could not open/initialize audio device -> no sound.\n"
            "[   3.509][v][cplayer] finished playback, audio output initialization failed (reason 4)\n"
            "[   3.510][i][cplayer] Exiting... (Interrupted by error)\n",
            ""},
        // mpv ended 0: it played, whatever it logged on the way
        {false, 0, "[   1.000][e][ffmpeg/video] h264: error while decoding MB 3 4\n", ""},
        // mpv's log holds a playback position: it played, however it ended, however long after
        {false, 2,
            "[   0.752][v][cplayer] playback restart complete @ 0.000000, audio=eof, video=playing\n"
            "[4210.100][e][ffmpeg/demuxer] matroska: read error\n"
            "[4210.200][e][cplayer] Error while decoding frame!\n",
            ""},
        {true, 0, "[   0.752][v][cplayer] playback restart complete @ 12.500000, audio=playing, video=playing\n", ""},
        // no position: the reason, however late it ended (a disc that took its time to fail)
        {false, 2,
            "[   0.573][v][cplayer] Starting playback...\n"
            "[  41.024][e][dvdnav] Couldn't open DVD device: /m/Slow (2)\n",
            "Couldn't open DVD device: /m/Slow (2) (exit code 2)"},
        // the text of a position alone on another line is none
        {false, 2, "[   0.100][e][cplayer] Failed to recognize file format: playback restart complete @ 1\n",
            "Failed to recognize file format: playback restart complete @ 1 (exit code 2)"},
    };
    // The text the program wrote is printed with a failure because the rows have no names; the
    // many rows that share a code couldn't be told apart otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(PlayerFailureReason(c.crashed, c.code, c.said), c.reason) << c.said.toStdString();
}

} // namespace
