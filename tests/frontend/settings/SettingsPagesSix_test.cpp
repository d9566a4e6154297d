// Pages 6 to 10 and 13 of the settings overlay read from the overlay model, in a language in
// which every text is its own field name: golden dumps of each page's cases, the edge values
// of each page, and the texts of the two diagnostic boxes as the prompt service receives them.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsNav.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/frontend/settings/SettingsGolden.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test runs on global state: SetUp puts the settings, rating maps, menus and fake services
// into a known condition, a test changes the few fields it cares about, and Paint builds a fresh
// model from them. ExpectSettingsGolden then compares the whole page, while Text checks single
// cells. TearDown undoes only part of this, so a test that alters other globals must restore them
// itself.
struct PagesSixFixture : ::testing::Test
{
    TestProgramDir dir;
    // Holds the texts of the boxes a test opens, in the order they were shown. As a member it is
    // in place before SetUp and outlives TearDown.
    ScopedScriptedPrompts prompts;

    void SetUp() override
    {
        UseFieldNameLanguage();
        InstallFakeServices();
        // Drops calls and scripted replies left by an earlier test, as the remote page test counts
        // the recorded calls exactly.
        Fakes().Reset();
        TGXVersion = QStringLiteral("4.0.2020.1031");
        Admin = true;
        Settings = tSettings();
        MediaTypeIndex = 0;
        ResetSettingsOptionsGlobals();
        PopulateDropDownMenus();
        tRatingsMap us;
        us.Region = QStringLiteral("United States");
        // Levels -2 to 9 get a text, so -3 and 100 are the values outside the map that the edge
        // cases use.
        for (int level = -2; level <= 9; ++level)
            us.SetRating(level, QStringLiteral("US-%1").arg(level));
        // Germany starts as a copy and differs at level 8 alone: there 8 gives "FSK 18" where the
        // United States gives "US-8". A page that looked in the wrong region would therefore show
        // it.
        tRatingsMap de = us;
        de.Region = QStringLiteral("Germany");
        de.SetRating(8, QStringLiteral("FSK 18"));
        RatingsMap = {us, de};
        Regions = {us.Region, de.Region};
    }
    // The movie database, the build hosts, the cursor and MediaTypeIndex are not reset here. Tests
    // that change the first two put them back in their own bodies, and SetUp sets MediaTypeIndex
    // again.
    void TearDown() override
    {
        Settings = tSettings();
        ResetRatingsGlobals();
        ResetSettingsOptionsGlobals();
        Fakes().Reset();
    }
    // The cursor travels through the globals, since neither the page factory nor ShowSettingsModel
    // takes a row or column; it decides which help text the model carries. The model is returned
    // by value, so a painted page stays as it was when a test later changes Settings and paints
    // another.
    static tSettingsOverlayModel Paint(int Cat, int Row = 1, int Col = 0)
    {
        MenuCat = Cat;
        MenuRow = Row;
        MenuCol = Col;
        tSettingsOverlayModel m;
        const auto page = NewSettingsOverlayPage(Cat);
        ShowSettingsModel(m, page.get());
        return m;
    }
    // The cell pointer is used unchecked, so Row and Col must name a cell the model has. A blank
    // cell gives an empty string.
    static QString Text(tSettingsOverlayModel m, int Row, int Col) { return m.Cell(Row, Col)->Text; }
};


TEST_F(PagesSixFixture, PlaybackPageWithTheRefreshTableOffAndOn)
{
    auto& s = Settings;
    s.Player4DVDs = VLC;
    s.Player4DVDEpisodes = MPCHC;
    s.Player4BluRays = JRiver;
    s.Player4BluRayEpisodes = TMT;
    s.Player4UHD = PotPlayer;
    s.Player4EncMedia = W10MTV;
    s.AutomarkWatchedThreshold = 90;
    s.PDVD.Filepath = QStringLiteral("/opt/player/run");
    s.PDVD.OtherOptions.clear();
    // Each rate gets a code, and the cells translate the code into a label: 23 under 23.976FPS
    // reads "23.976Hz".
    s.FPSDefault = 60;
    s.FPS23 = 23;
    s.FPS24 = 24;
    s.FPS25 = 50;
    s.FPS29 = 59;
    s.FPS30 = 60;
    s.FPS50 = 50;
    // No refresh rate has the code 100, so cell 13, 1 must show "? Hz" instead of a made-up rate.
    s.FPS59 = 100;
    s.FPS60 = 60;
    s.AdjRefreshRate = false;
    tSettingsOverlayModel off = Paint(6, 12, 2);
    ExpectSettingsGolden(off, QStringLiteral("page6_refresh_off"));
    EXPECT_FALSE(off.Cell(11, 4)->Visible);
    EXPECT_FALSE(off.Cell(13, 4)->Visible);
    EXPECT_TRUE(off.Cell(11, 0)->Visible);
    s.AdjRefreshRate = true;
    s.PDVD.OtherOptions = QStringLiteral("/fullscreen");
    // The cursor sits on a cell without text, which must still bring up its own help.
    tSettingsOverlayModel on = Paint(6, 4, 1);
    ExpectSettingsGolden(on, QStringLiteral("page6_refresh_on"));
    EXPECT_EQ(Text(on, 12, 2), QStringLiteral("23.976FPS @ 23.976Hz"));
    EXPECT_EQ(Text(on, 13, 1), QStringLiteral("59.94FPS @ ? Hz"));
    EXPECT_EQ(Text(on, 9, 0), QStringLiteral("fM06_PDVDOptions: /fullscreen"));
    // The ampersand is doubled in the cell text, as captions treat a single one as a shortcut
    // mark.
    EXPECT_EQ(Text(on, 4, 0), QStringLiteral("fM06_PlayVideoWith:  Win10 Movies && TV"));
    EXPECT_EQ(on.Help().Text, QStringLiteral("fM06_PlayWTVWith_Help")); // the empty cell's own help
    // The earlier model still shows the empty options, though the setting has become "/fullscreen"
    // since it was painted.
    EXPECT_EQ(Text(off, 9, 0), QStringLiteral("fM06_PDVDOptions:  <none>"));
}

TEST_F(PagesSixFixture, PlaybackPageEdgeValues)
{
    Settings.AdjRefreshRate = true;
    // Zero, an unused code and the largest 32-bit value must all end in the same "? Hz" text.
    for (const std::uint32_t code : {0u, 100u, 4294967295u}) {
        Settings.FPSDefault = code;
        EXPECT_EQ(Text(Paint(6), 11, 4), QStringLiteral("fM06_DefaultRate:  ? Hz")) << code;
    }
    // A disc player past the disc menu (the encoded-media-only player, or a stray byte) is
    // reported, never read out of bounds.
    for (const int index : {8, 9, 255}) {
        Settings = tSettings();
        Settings.Player4BluRays = tPlayers(index);
        EXPECT_THROW(Paint(6), EListError) << index;
    }
    // The loop leaves 255 in Player4BluRays, which would throw by itself. Without fresh settings
    // the next check would pass whatever the encoded media player did.
    Settings = tSettings();
    Settings.Player4EncMedia = tPlayers(9);
    EXPECT_THROW(Paint(6), EListError);
}

TEST_F(PagesSixFixture, DisplayPageGoldenCases)
{
    auto& s = Settings;
    s.Language = QStringLiteral("Español");
    s.Region = QStringLiteral("Germany");
    s.GUIVerboseLevel = vtVerbose;
    s.SeasonButtons = 3;
    s.MTAllBackground = QStringLiteral("/srv/art/Tom & Jerry & co.jpg");
    s.UseQHB = true;
    s.ScreenSaverMaxParRating = 8;
    s.VisualizerMode = 2;
    s.MusicScreenSaverMode = 1;
    // Row 9 holds the background command, so the cursor there lets the test check that the help
    // changes together with the caption.
    tSettingsOverlayModel m = Paint(7, 9, 0);
    ExpectSettingsGolden(m, QStringLiteral("page7_spanish_background"));
    EXPECT_EQ(Text(m, 1, 0), QStringLiteral("fM07_Language:  Español  (Traducción proporcionada por Lucía Moreno)"));
    EXPECT_EQ(Text(m, 9, 0), QStringLiteral("fM07_ClearBackground (/srv/art/Tom && Jerry && co.jpg)"));
    EXPECT_EQ(Text(m, 12, 1), QStringLiteral("fM07_MovieSSMaxParRating: [8] FSK 18"));
    EXPECT_EQ(m.Help().Text, QStringLiteral("fM07_ClearBackground_Help"));
    // MTAllBackground is still set at this point, so the caption falls back to the assign text
    // because of the media type and not because the path is gone.
    MediaTypeIndex = 6; // collections: no background of their own
    s.UseQHB = false;
    tSettingsOverlayModel collections = Paint(7, 9, 0);
    ExpectSettingsGolden(collections, QStringLiteral("page7_collections"));
    EXPECT_EQ(Text(collections, 9, 0), QStringLiteral("fM07_AssignBackground"));
    EXPECT_EQ(collections.Help().Text, QStringLiteral("fM07_AssignBackground_Help"));
    EXPECT_EQ(Text(collections, 9, 1), QString());
}

TEST_F(PagesSixFixture, DisplayPageEdgeValues)
{
    auto& s = Settings;
    // One edge value: set changes the defaults, then the cell at row and col must read text.
    struct Case
    {
        std::function<void()> set;
        int row, col;
        QString text;
    };
    // Unknown values fall back without failing. SeasonButtons 0 and 7 both show the first style, a
    // region that has no map uses the United States texts, and a rating outside the map keeps its
    // number with nothing after it, as in "[100] ". A media type of -1 or 7 offers to assign a
    // background even when one is stored for all media.
    const Case cases[] = {
        {[&] { s.Language = QStringLiteral("English"); }, 1, 0, "fM07_Language:  English"},
        {[&] { s.Language = QStringLiteral("Deutsch"); }, 1, 0, "fM07_Language:  Deutsch  (Übersetzung bereitgestellt von Lukas Brandt)"},
        {[&] { s.Language = QStringLiteral("../x/") + QString(300, QLatin1Char('y')); }, 1, 0,
            "fM07_Language:  ../x/" + QString(300, QLatin1Char('y'))},
        {[&] { s.Region = QStringLiteral("Atlantis"); }, 12, 1, "fM07_MovieSSMaxParRating: [8] US-8"},
        {[&] { s.ScreenSaverMaxParRating = -3; }, 12, 1, "fM07_MovieSSMaxParRating: [-3] "},
        {[&] { s.ScreenSaverMaxParRating = 9; }, 12, 1, "fM07_MovieSSMaxParRating: [9] US-9"},
        {[&] { s.ScreenSaverMaxParRating = 100; }, 12, 1, "fM07_MovieSSMaxParRating: [100] "},
        {[&] { s.SeasonButtons = 0; }, 6, 1, "fM07_SeasonButtons:  fM07_SeasonButtons_1_Banners_Colored"},
        {[&] { s.SeasonButtons = 7; }, 6, 1, "fM07_SeasonButtons:  fM07_SeasonButtons_1_Banners_Colored"},
        {[&] { s.VisualizerMode = 0; }, 13, 1, "fM07_NowPlayingVisualization:  fM07_MusicSSMode_CDCoverWall"},
        {[&] { s.MusicScreenSaverMode = 2; }, 14, 1, "fM07_MusicSSMode:  fM07_MusicSSMode_FadeToBlack"},
        {[&] { MediaTypeIndex = -1; s.MTAllBackground = "x"; }, 9, 0, "fM07_AssignBackground"},
        {[&] { MediaTypeIndex = 7; }, 9, 0, "fM07_AssignBackground"},
        {[&] { MediaTypeIndex = 3; s.MTMusicBackground = "m.png"; }, 9, 0, "fM07_ClearBackground (m.png)"},
        {[&] { s.UseQHB = false; }, 9, 1, ""},
        {[&] { s.DetailsDelay = 7; }, 10, 0, "fM07_DetailsDelay:  7s"},
        {[&] { s.ScreenSaverInterval = 4; }, 12, 0, "fM07_MovieSSImageInterval: 4s"},
    };
    for (const Case& c : cases) {
        // Defaults come back before each case, so cases do not depend on their order. The
        // reference s stays valid because the global is assigned to, not replaced.
        Settings = tSettings();
        MediaTypeIndex = 0;
        c.set();
        EXPECT_EQ(Text(Paint(7), c.row, c.col), c.text) << c.text.toStdString();
    }
    // With no maps at all the cell shows a failure text, unlike the blank left by a level that a
    // map lacks.
    RatingsMap.clear();
    EXPECT_EQ(Text(Paint(7), 12, 1), QStringLiteral("fM07_MovieSSMaxParRating: [8] GetRating Failure"));
}

TEST_F(PagesSixFixture, RemotePageChecksTheReceiverAtEveryRepaint)
{
    auto& s = Settings;
    s.ButtonLaunch = QStringLiteral("Green");
    s.ButtonMovie = QString();
    s.ButtonMusic = QStringLiteral("None");
    s.ButtonClose = QStringLiteral("Red");
    // The scripted reply stands for the receiver check: IsAdmin picks between the update and the
    // run-as-admin caption, and a changed button turns "matches" into "needed".
    Fakes().MCERegInfoScript.IsAdmin = true;
    Fakes().MCERegInfoScript.ChangedMovie = true;
    tSettingsOverlayModel admin = Paint(8, 6, 0);
    ExpectSettingsGolden(admin, QStringLiteral("page8_admin"));
    EXPECT_EQ(Text(admin, 2, 0), QStringLiteral("fM08_ButtonLaunchTGX: [Green]"));
    EXPECT_EQ(Text(admin, 3, 0), QStringLiteral("fM08_ButtonLaunchTGXMovie:  <fNone>"));
    EXPECT_EQ(Text(admin, 5, 0), QStringLiteral("fM08_ButtonCloseProgs:  [Red]"));
    EXPECT_EQ(Text(admin, 6, 0), QStringLiteral("fM08_UpdateRegistry (fM08_RegistryNeeded)"));
    Fakes().MCERegInfoScript.IsAdmin = false;
    tSettingsOverlayModel user = Paint(8, 6, 0);
    ExpectSettingsGolden(user, QStringLiteral("page8_user"));
    EXPECT_EQ(Text(user, 6, 0), QStringLiteral("fM08_RunAsAdmin (fM08_RegistryNeeded)"));
    EXPECT_EQ(user.Help().Text, QStringLiteral("fM08_RunAsAdmin_Help"));
    // A default record reports no administrator and no changed button, which gives the remaining
    // combination.
    Fakes().MCERegInfoScript = tMCERegRecord{};
    EXPECT_EQ(Text(Paint(8), 6, 0), QStringLiteral("fM08_RunAsAdmin (fM08_RegistryMatches)"));
    // Three paints so far, hence three checks. Only the False form may run while painting; the
    // next line makes sure that True never does.
    EXPECT_EQ(Fakes().Calls.count(QStringLiteral("ConfigureMCERemote:False")), 3) << Fakes().Calls.join(",").toStdString();
    EXPECT_FALSE(Fakes().Calls.contains(QStringLiteral("ConfigureMCERemote:True")));
    // Where the shortcut buttons cannot work (no X session, no receiver), the help says why.
    Fakes().ShortcutButtonsLimitScript = QStringLiteral("No X session.");
    EXPECT_EQ(Paint(8, 6, 0).Help().Text, QStringLiteral("fM08_RunAsAdmin_Help  No X session."));
    // Cleared so that the limit does not reach the help texts of the pages painted below.
    Fakes().ShortcutButtonsLimitScript.clear();

    // With the advanced mapper the check does not run and rows 2 to 6 are empty.
    Fakes().Calls.clear();
    s.UseAdvRemoteMapper = true;
    tSettingsOverlayModel advanced = Paint(8, 1, 1);
    ExpectSettingsGolden(advanced, QStringLiteral("page8_advanced"));
    EXPECT_TRUE(Fakes().Calls.isEmpty()) << Fakes().Calls.join(",").toStdString();
    for (int row = 2; row <= 6; ++row)
        EXPECT_EQ(Text(advanced, row, 0), QString()) << row;
    EXPECT_EQ(Text(advanced, 1, 1), QStringLiteral("fM08_ConfigureRemoteMapper"));
    // Button names in another language, or very long, are shown as stored.
    s.UseAdvRemoteMapper = false;
    s.ButtonLaunch = QString(1000, QLatin1Char('G'));
    EXPECT_EQ(Text(Paint(8), 2, 0), QStringLiteral("fM08_ButtonLaunchTGX: [") + QString(1000, QLatin1Char('G')) + "]");
}

TEST_F(PagesSixFixture, LinksPageGoldenCases)
{
    // The link fields are filled by position: the text after the type is the title, then come the
    // icon, the target and one extra value.
    auto& l = Settings.Links;
    l.Link01 = {QStringLiteral("u1"), tLinkTypes::ltURL, QStringLiteral("News"), QString(), QStringLiteral("https://news"), QString()};
    l.Link08 = {QStringLiteral("a1"), tLinkTypes::ltApp, QStringLiteral("Games"), QStringLiteral("g.png"), QStringLiteral("/usr/bin/games"), QString()};
    l.Link09 = {QString(), tLinkTypes::ltCustom_URL, QString(), QString(), QStringLiteral("https://films.example.org/search"), QStringLiteral("Films")};
    l.Link10 = {QString(), tLinkTypes::ltCustom_App, QString(), QStringLiteral("tool.png"), QStringLiteral("/usr/local/bin/tool"), QStringLiteral("--full")};
    // With no title and a path that ends in a slash there is no name to show, so the caption of
    // link 11 stops after "CustomApp - ".
    l.Link11 = {QString(), tLinkTypes::ltCustom_App, QString(), QString(), QStringLiteral("/usr/local/bin/"), QString()};
    tSettingsOverlayModel m = Paint(9, 9, 0);
    ExpectSettingsGolden(m, QStringLiteral("page9_links"));
    EXPECT_EQ(Text(m, 4, 0), QStringLiteral("fM09_Link 8:  fM09_Exe - Games"));
    EXPECT_EQ(Text(m, 7, 0), QString());
    EXPECT_EQ(Text(m, 8, 0), QString());
    EXPECT_EQ(Text(m, 10, 0), QStringLiteral("f-9 fM09_Icon:  <Please Select>"));
    EXPECT_EQ(Text(m, 11, 0), QStringLiteral("f-10 fM09_Exe:  /usr/local/bin/tool"));
    EXPECT_EQ(m.Help().Text, QStringLiteral("fM09_URL_Help"));
    // The help follows the link type: row 9 belongs to link 9, a web address, while row 11 belongs
    // to link 10, a program.
    EXPECT_EQ(Paint(9, 11, 0).Help().Text, QStringLiteral("fM09_Exe_Help"));
    EXPECT_EQ(Paint(9, 12, 1).Help().Text, QStringLiteral("fM09_ExeParams_Help"));
    EXPECT_EQ(Paint(9, 10, 1).Help().Text, QStringLiteral("fM09_WebsiteTitleSearchString_Help"));
    EXPECT_EQ(Text(m, 5, 1), QStringLiteral("fM09_Link 11:  fM09_CustomApp - "));
}

TEST_F(PagesSixFixture, EventHandlersAndAboutPages)
{
    ExpectSettingsGolden(Paint(10, 2, 0), QStringLiteral("page10"));
    tSettingsOverlayModel about = Paint(13, 0, 0);
    ExpectSettingsGolden(about, QStringLiteral("page13"));
    EXPECT_TRUE(about.QRCode().Visible);
    EXPECT_EQ(Text(about, 12, 2), QStringLiteral("TGX Copyright \u00A9 2016-2020 The TGX developers. All rights reserved."));
    EXPECT_EQ(about.Help().Text, QString());
    // The rows that open the support site say when the build names none, in the user's language.
    SetBuildHostOverride(tBuildHost::Support, QString());
    EXPECT_EQ(Paint(13, 1, 0).Help().Text, QStringLiteral("fM13_NoHelpSite"));
    EXPECT_EQ(Paint(13, 6, 0).Help().Text, QStringLiteral("fM13_NoHelpSite"));
    // A default-constructed tTranslations carries the English text, whereas the pages above show
    // the field names of the test language.
    EXPECT_EQ(tTranslations().fM13_NoHelpSite, QStringLiteral("No help site is configured."));
    SetBuildHostOverride(tBuildHost::Support, QStringLiteral("help.example.org"));
    EXPECT_EQ(Paint(13, 1, 0).Help().Text, QStringLiteral("fM13_OnlineHelp_Help"));
    EXPECT_EQ(Paint(13, 6, 0).Help().Text, QStringLiteral("fM13_ShowPrivacyPolicy_Help"));
    // TearDown leaves the build hosts alone, so the override must end here or later tests would
    // see it.
    ResetBuildHosts();
    // The code picture is on the About page only.
    tSettingsOverlayModel m = about;
    MenuCat = 7;
    ShowSettingsModel(m, NewSettingsOverlayPage(7).get());
    EXPECT_FALSE(m.QRCode().Visible);
}

TEST_F(PagesSixFixture, DiagnosticBoxesShowTheirTextsThroughThePromptService)
{
    MovieDB.Integrity.NumTitles = 250;
    MovieDB.Integrity.NumGenres = 3;
    MovieDB.Integrity.NumCats = 0;
    // Two titles fewer than the stored total of 250, so the box can pass only if it takes the two
    // numbers from different places.
    MovieDB.Title = QList<tTitle>(248);
    MovieDB.MyGenres = {QStringLiteral("Drama"), QStringLiteral("Comedy"), QStringLiteral("War")};
    MovieDB.MyCats.clear();
    Settings.VLCFilepath = QStringLiteral("/usr/bin/vlc");
    // ActOnCell is called directly, without Paint, so the cursor globals are set by hand to match
    // the cell.
    MenuCat = 13;
    MenuCol = 0;
    MenuRow = 5;
    NewSettingsOverlayPage(13)->ActOnCell(5, 0);
    MenuRow = 4;
    NewSettingsOverlayPage(13)->ActOnCell(4, 0);
    // Stops here if a box is missing, because the checks below index the list. Row 5 was chosen
    // first, so its database box is entry 0 and the player box entry 1.
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_EQ(prompts->shown[0], QStringLiteral("     TGX Movie Database Diagnostics\r\n   ---------------------------------------\r\n\r\n"
                                                "Number of Titles ChkSum = 250\r\nNumber of Titles Loaded = 248\r\n\r\n"
                                                "Number of Genres ChkSum = 3\r\nNumber of Genres Loaded = 3\r\n\r\n"
                                                "Number of Categories ChkSum = 0\r\nNumber of Categories Loaded = 0\r\n"));
    const QString pad(23, QLatin1Char(' '));
    EXPECT_EQ(prompts->shown[1], pad + "TGX Installed Video Player Information\r\n" + pad + QString(43, QLatin1Char('-')) + "\r\n\r\n" + "DVDFab: Not Installed\r\n\r\nJRiver: Not Installed\r\n\r\nMPC-BE: Not Installed\r\n\r\n"
                                                                                                                                         "MPC-HC: Not Installed\r\n\r\nPotPlayer: Not Installed\r\n\r\nPowerDVD: Not Installed\r\n\r\n"
                                                                                                                                         "VLC: /usr/bin/vlc\r\n\r\nTMT6: Not Installed\r\n");
    // Restores the global for later tests and also serves as the empty case, where both numbers
    // must be 0.
    MovieDB = tMovieDB();
    EXPECT_TRUE(MovieDBDiagnosticsText().contains(QStringLiteral("Number of Titles ChkSum = 0\r\nNumber of Titles Loaded = 0\r\n")));
}

} // namespace

// Every cell the arrow keys can bring the cursor to on the playback page is one the page shows,
// with the refresh-rate table off and on: the cursor never rests on a hidden cell (with the
// table off, Right on "Adjust Refresh Rate" once went to the hidden default rate, leaving no
// focus frame, only its help text).
TEST_F(PagesSixFixture, TheCursorReachesOnlyCellsThePlaybackPageShows)
{
    for (const bool adjust : {false, true}) {
        Settings.AdjRefreshRate = adjust;
        tSettingsNavContext x;
        // Navigation reads the switch from this context and painting reads it from Settings. Both
        // must agree, or the walk would be judged against the other layout.
        x.AdjRefreshRate = adjust;
        tSettingsCursor start;
        start.MenuCat = 6;
        start.MenuRow = 1;
        start.MenuCol = 0;
        // A breadth-first walk: a cursor enters both lists once, when first seen, so every
        // reachable cell has its four arrow keys tried and the loop ends.
        QList<tSettingsCursor> seen{start}, todo{start};
        while (!todo.isEmpty()) {
            const tSettingsCursor at = todo.takeFirst();
            for (const tSettingsKey key : {tSettingsKey::Up, tSettingsKey::Down, tSettingsKey::Left, tSettingsKey::Right}) {
                const tSettingsCursor next = SettingsNavKey(at, key, x).Cursor;
                // Moves that leave the page or go above row 1 are not followed, as they are not
                // cells of this page.
                if (next.MenuCat != 6 || next.MenuRow < 1 || seen.contains(next))
                    continue;
                seen << next;
                todo << next;
            }
        }
        // The counts include the start cell; the table adds 9 cells to the 16. They also keep the
        // test from passing on a walk that got stuck early.
        EXPECT_EQ(seen.size(), adjust ? 25 : 16);
        for (const tSettingsCursor& c : seen) {
            const tSettingsOverlayModel m = Paint(6, c.MenuRow, c.MenuCol);
            const tSettingsOverlayItem* cell = m.Cell(c.MenuRow, c.MenuCol);
            // A null cell ends the test here, before the next line would dereference it.
            ASSERT_TRUE(cell) << "row " << c.MenuRow << " column " << c.MenuCol;
            EXPECT_TRUE(cell->Visible) << "row " << c.MenuRow << " column " << c.MenuCol << " (refresh rate " << adjust << ")";
        }
    }
}
