// Configuration file: golden load/save, first run, damaged files, the reader's rules.
#include <gtest/gtest.h>
#include "tests/support/TempDir.h"
#include "tests/support/FakePrompt.h"
#include "platform/ProgramVersion.h"
#include "platform/ProgramDir.h"
#include "frontend/data/TGX_Config.h"
#include "tests/support/FakeServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Links.h"
#include <QDir>
#include <QTemporaryDir>

namespace {

// The text must use bare LF: an existing CR LF would become CR CR LF. It is also taken as a C
// string, so it cannot contain a zero byte.
QByteArray crlf(const char* text)
{
    QByteArray b(text);
    b.replace("\n", "\r\n");
    return b;
}

// A catalogue with the default identifiers, so the default slots resolve.
tLinkOptions testCatalogue()
{
    // The icon name is built from the id, for example "LinkIcon_4e2c.png" for VLC, which is the
    // value the golden output expects for slot 10. Links of type URL, App, Player and Shw are all
    // present, because the writer does not store every type alike.
    tLinkOptions o;
    auto add = [&](const char* id, tLinkTypes t, const char* name, const char* path, const char* params = "") {
        o.fLinks.append(tLink{id, t, name, QStringLiteral("LinkIcon_%1.png").arg(id), path, params});
    };
    add("6f51", tLinkTypes::ltURL, "Amazon Prime Video", "https://www.primevideo.com/");
    add("dbd5", tLinkTypes::ltURL, "Disney+", "https://www.disneyplus.com/");
    add("401f", tLinkTypes::ltURL, "ESPN+", "https://plus.espn.com/");
    add("719f", tLinkTypes::ltURL, "HDHomeRun (Win10 App)", "https://my.hdhomerun.com/");
    add("ba42", tLinkTypes::ltURL, "Netflix (Win10 App)", "https://www.netflix.com/");
    add("b568", tLinkTypes::ltURL, "Pandora Music (Win10 App)", "https://www.pandora.com/");
    add("729c", tLinkTypes::ltApp, "Steam (Big Picture mode)", "/usr/games/steam", "-bigpicture");
    add("c4a8", tLinkTypes::ltApp, "Kodi", "/usr/bin/kodi");
    add("4e2c", tLinkTypes::ltPlayer, "VLC", "");
    add("2b6d", tLinkTypes::ltShw, "IMDb", "https://www.imdb.com/", "imdb");
    return o;
}

// Gives each test its own program folder, an empty PATH, reset settings globals and captured
// prompts. LoadConfig and SaveConfig work on globals such as Settings, BackupSettings, LinkOptions
// and SelUser, so SetUp and TearDown both restore them.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The original PATH is kept so that TearDown can put it back for the tests that follow in
        // the same process.
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", emptyBin_.path().toUtf8()); // no players, no mounter
        // The catalogue has to be set before any load or reset, because the default link slots are
        // looked up in it by id.
        LinkOptions = testCatalogue();
        Settings = tSettings();
        BackupSettings = tSettings();
        SelUser = -1;
        NewInstall = false;
        Fakes().Reset();
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath_);
        LinkOptions = tLinkOptions();
        Settings = tSettings();
        BackupSettings = tSettings();
        // One test puts user accounts into the global database; they must not reach later tests.
        MovieDB = tMovieDB();
        SelUser = -1;
        Fakes().Reset();
    }

    TestProgramDir dir_;
    // Must outlive the test body, since PATH points at it. QTemporaryDir deletes the folder when
    // the fixture is destroyed.
    QTemporaryDir emptyBin_;
    QByteArray oldPath_;
    ScopedScriptedPrompts prompts_;
};

// Fills the placeholder at run time, so the golden text does not have to change with each program
// version.
QByteArray withVersion(QByteArray expected)
{
    return expected.replace("@VERSION@", EmbeddedVersionText().toUtf8());
}

// Sections come in another order than the writer's, and many keys are missing. Several values must
// change on the way: FanArtBackground fills MTAllBackground, VisualizerMode -2 becomes 1,
// threshold 60 becomes 75, and ScanFolder joins the numbered movie folders. UnknownKey has to be
// dropped without a message, and a value such as "hub=box" must keep its own equals sign.
const char* kGoldenInput =
    "[Display Settings]\n"
    "Language=English\n"
    "Region=Germany\n"
    "GUIVerboseLevel=vtVerbose\n"
    "CoverProfile=Quillmark\n"
    "DVDRows=3\n"
    "VisualizerMode=-2\n"
    "FanArtBackground=/srv/art/wall.jpg\n"
    "ScreensaverDelay=120\n"
    "SeasonButtonStyle=3\n"
    "[Movie Folders]\n"
    "MovieFolder_7=/srv/movies\n"
    "MovieFolder_2=\\\\NAS\\Movies\n"
    "ScanFolder=/srv/legacy\n"
    "[Tanager Hubkeeper Settings]\n"
    "UseQHB=FALSE\n"
    "QHBNameOrIP=hub=box\n"
    "QHBTimeout=7\n"
    "LastQHBSync=2024-05-06 07:08:09\n"
    "LastUserID=3\n"
    "[Tanager Showcase Configuration Settings]\n"
    "Version=1.0.0.0001\n"
    "PrivacyPolNotifyDate=20240101\n"
    "[Video Playback Options]\n"
    "Player4DVDs=VLC\n"
    "Player4EncMedia=JRiver\n"
    "AutomarkWatchedThreshold=60\n"
    "PDVDOtherOptions=/a=b\n"
    "FPS24=24\n"
    "[External Links]\n"
    "BrowserForURLs=Firefox\n"
    "Link01_ID=c4a8 - Kodi\n"
    "Link02_LinkType=ltNone\n"
    "Link09_LinkType=ltCustom_URL\n"
    "Link09_Icon=LinkIcon_Cam.png\n"
    "Link09_Path=http://cam.local/view?a=1\n"
    "Link09_Params=x=y=z\n"
    "Link10_ID=4e2c - VLC\n"
    "Link11_LinkType=ltNone\n"
    "[Event Handlers - Wake on LAN]\n"
    "WOLTimeout=90\n"
    "WOLDevice1=00:11:22:33:44:55,server,True,1,false\n"
    "WOLDevice2=,empty,True,True,True\n"
    "WOLDevice3=66:77:88:99:AA:BB,short,True\n"
    "[Music Folders]\n"
    "ScanMusicFolder=/srv/music\n"
    "UnknownKey=whatever\n"
    "[Event Handlers - Mi Casa Verde]\n"
    "MiCasaVerde_ControllerIPName=vera.local\n"
    "MiCasaVerde_TGXStart=12\n";

// The writer uses a fixed order, adds defaults for missing keys and ends each section with an
// empty line. LastUserID is -1 because it comes from SelUser, not from the 3 that was loaded. Slot
// 10 was given as an id, but a player link is written out as type, icon, path and params.
// WOLDevice2 has no MAC address, so its flags are written as False, and WOLDevice3 had too few
// parts to be accepted.
const char* kGoldenOutput =
    "[Tanager Showcase Configuration Settings]\n"
    "Version=@VERSION@\n"
    "PrivacyPolNotifyDate=20240101\n"
    "\n"
    "[Tanager Hubkeeper Settings]\n"
    "UseQHB=False\n"
    "QHBNameOrIP=hub=box\n"
    "QHBTimeout=7\n"
    "LastQHBSync=2024-05-06 07:08:09\n"
    "LastUserID=-1\n"
    "UserPromptOnStartup=True\n"
    "\n"
    "[Movie Folders]\n"
    "MovieFolder_1=/srv/movies\n"
    "MovieFolder_2=\\\\NAS\\Movies\n"
    "MovieFolder_3=/srv/legacy\n"
    "\n"
    "[Movie Library Scanning]\n"
    "AutoScan=False\n"
    "LocalArt=True\n"
    "ShowTitlesMissingXML=False\n"
    "ProcessMyMoviesXML=False\n"
    "SyncOfflineTitles=False\n"
    "KeepOfflineTitles=False\n"
    "CreateEpiFiles=False\n"
    "\n"
    "[Music Folders]\n"
    "MusicFolder_1=/srv/music\n"
    "\n"
    "[Music Library Scanning]\n"
    "LocalAlbumArt=False\n"
    "MusicGenreMappingEnabled=True\n"
    "\n"
    "[Startup & Logging Options]\n"
    "DefaultSort=SortTitleAsc\n"
    "DefaultMoviesSort=SortTitleAsc\n"
    "DefaultTVSeriesSort=SortTitleAsc\n"
    "DefaultMusicSort=SortTitleAsc\n"
    "DefaultDocsSort=SortTitleAsc\n"
    "DefaultOtherSort=SortTitleAsc\n"
    "DefaultShowWatched=True\n"
    "DefaultMediaType=mtNotSet\n"
    "DefaultDiscType=0\n"
    "StartInMusicMode=False\n"
    "PerformanceLogging=False\n"
    "DebugLogging=False\n"
    "CheckForUpdates=True\n"
    "CheckForAnyDVDUpdates=True\n"
    "\n"
    "[Audio Settings]\n"
    "Frequency=44100\n"
    "Speakers=2\n"
    "\n"
    "[ISO Mounting Options]\n"
    "ISOMountTimeout=30\n"
    "RedFoxEnhanced=True\n"
    "RedFoxDelay=0\n"
    "UseVCD=True\n"
    "VCDDriveLetter=\n"
    "VCDFilePath=\n"
    "UnmountOnExit=True\n"
    "\n"
    "[Video Playback Options]\n"
    "Player4DVDs=VLC\n"
    "Player4BluRays=PDVD\n"
    "Player4UHD=PDVD\n"
    "Player4EncMedia=JRiver\n"
    "Player4DVDEpisodes=PDVD\n"
    "Player4BluRayEpisodes=PDVD\n"
    "AutoplayNextEpisode=True\n"
    "PlayInsertedDiscs=True\n"
    "ClosePlayer=False\n"
    "AutomarkWatched=True\n"
    "AutomarkWatchedThreshold=75\n"
    "PDVDFilePath=\n"
    "PDVDAutoPlay=True\n"
    "PDVDLP=PowerDVDCinema\n"
    "PDVDOtherOptions=/a=b\n"
    "AdjRefreshRate=False\n"
    "FPSDefault=60\n"
    "FPS23=60\n"
    "FPS24=24\n"
    "FPS25=50\n"
    "FPS29=60\n"
    "FPS30=60\n"
    "FPS50=50\n"
    "FPS59=60\n"
    "FPS60=60\n"
    "\n"
    "[Display Settings]\n"
    "Language=English\n"
    "Region=Germany\n"
    "GUIVerboseLevel=vtVerbose\n"
    "Force235AspectRatio=False\n"
    "CoverProfile=TGX\n"
    "TGXSkin=TGX Default\n"
    "ShowClock=True\n"
    "IconBarTrans=10\n"
    "DVDRows=3\n"
    "ShowOverlays=True\n"
    "WrapCovers=True\n"
    "SeasonButtonStyle=3\n"
    "EnhancedTVSeriesView=True\n"
    "NestMovies=False\n"
    "UseMoviePosters=False\n"
    "CDRows=4\n"
    "ShowHelp=True\n"
    "MTAllBackground=/srv/art/wall.jpg\n"
    "MTMoviesBackground=\n"
    "MTTVSeriesBackground=\n"
    "MTMusicBackground=\n"
    "MTDocsBackground=\n"
    "MTOtherBackground=\n"
    "DetailsDelay=5\n"
    "KeepPCAwake=False\n"
    "ScreensaverEnabled=True\n"
    "ScreensaverDelay=120\n"
    "ScreensaverInterval=3\n"
    "ScreensaverTitles=True\n"
    "ScreensaverUnwatchedOnly=False\n"
    "ScreensaverMaxParRating=8\n"
    "VisualizerMode=1\n"
    "MusicScreensaverDelay=30\n"
    "MusicScreensaverMode=1\n"
    "\n"
    "[MCE Remote Configuration]\n"
    "UseAdvRemoteMapper=False\n"
    "ButtonLaunch=\n"
    "ButtonMovie=\n"
    "ButtonMusic=\n"
    "ButtonClose=\n"
    "ShowRemote=False\n"
    "\n"
    "[External Links]\n"
    "BrowserForURLs=Firefox\n"
    "Link01_ID=c4a8 - Kodi\n"
    "Link02_LinkType=ltNone\n"
    "Link03_ID=401f - ESPN+\n"
    "Link04_ID=719f - HDHomeRun (Win10 App)\n"
    "Link06_ID=ba42 - Netflix (Win10 App)\n"
    "Link08_ID=b568 - Pandora Music (Win10 App)\n"
    "Link09_LinkType=ltCustom_URL\n"
    "Link09_Icon=LinkIcon_Cam.png\n"
    "Link09_Path=http://cam.local/view?a=1\n"
    "Link09_Params=x=y=z\n"
    "Link10_LinkType=ltPlayer\n"
    "Link10_Icon=LinkIcon_4e2c.png\n"
    "Link10_Path=\n"
    "Link10_Params=\n"
    "Link11_LinkType=ltNone\n"
    "\n"
    "[Event Handlers - Wake on LAN]\n"
    "WOLTimeout=90\n"
    "WOLDevice1=00:11:22:33:44:55,server,True,True,False\n"
    "WOLDevice2=,empty,False,False,False\n"
    "WOLDevice3=,,False,False,False\n"
    "WOLDevice4=,,False,False,False\n"
    "WOLDevice5=,,False,False,False\n"
    "WOLDevice6=,,False,False,False\n"
    "WOLDevice7=,,False,False,False\n"
    "WOLDevice8=,,False,False,False\n"
    "WOLDevice9=,,False,False,False\n"
    "WOLDevice10=,,False,False,False\n"
    "WOLDevice11=,,False,False,False\n"
    "\n"
    "[Event Handlers - Mi Casa Verde]\n"
    "MiCasaVerde_ControllerIPName=vera.local\n"
    "MiCasaVerde_PowerOn=-1\n"
    "MiCasaVerde_TGXStart=12\n"
    "MiCasaVerde_PlaybackStart=-1\n"
    "MiCasaVerde_MoviePlaybackStart=-1\n"
    "MiCasaVerde_CreditsEndStart=-1\n"
    "MiCasaVerde_PlaybackPaused=-1\n"
    "MiCasaVerde_MoviePlaybackStop=-1\n"
    "MiCasaVerde_PlaybackStop=-1\n"
    "MiCasaVerde_TGXClose=-1\n"
    "MiCasaVerde_PowerOff=-1\n"
    "\n";

} // namespace

// Covers the whole round trip: load, save, compare the bytes, then repeat. The second half matters
// because a value normalised by the first save must not change again.
TEST_F(ConfigTest, GoldenFileLoadsAndSavesToExpectedBytes)
{
    dir_.write("TGX.cfg", crlf(kGoldenInput));
    ASSERT_TRUE(LoadConfig());
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
    EXPECT_TRUE(Settings.Loaded);
    // The file's user number is kept in Settings, although the save further down writes the number
    // of the selected user.
    EXPECT_EQ(Settings.LastUserID, 3);
    EXPECT_EQ(Settings.Links.Link01.fPath, "/usr/bin/kodi");
    EXPECT_EQ(Settings.Links.Link10.fType, tLinkTypes::ltPlayer);

    SaveConfig();
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
    const QByteArray first = dir_.read("TGX.cfg");
    // Converted to std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(first.toStdString(), withVersion(crlf(kGoldenOutput)).toStdString());
    EXPECT_TRUE(Settings.Saved);
    EXPECT_FALSE(Settings.Changed);

    // Loading the written file in a new run and saving again changes nothing.
    Settings = tSettings();
    ASSERT_TRUE(LoadConfig());
    SaveConfig();
    EXPECT_EQ(dir_.read("TGX.cfg"), first);
    // This save has no load before it, so saving must not depend on state that a load leaves
    // behind.
    SaveConfig();
    EXPECT_EQ(dir_.read("TGX.cfg"), first);
}

// A first start in a folder without the program files says which folders are missing instead of
// offering an empty language list.
TEST_F(ConfigTest, FirstRunInAnEmptyProgramFolderNamesTheMissingFolders)
{
    // Creating this file also creates the Skins folder, which is why Skins does not appear in the
    // expected list of missing folders.
    dir_.write("Skins/TGX Default/x.png", "x");
    // The load still reports success; the missing folders are told to the user by a prompt, and
    // the language chooser must not open.
    ASSERT_TRUE(LoadConfig());
    EXPECT_FALSE(Fakes().Calls.join(",").contains("ShowLanguageChooser")) << Fakes().Calls.join(",").toStdString();
    ASSERT_EQ(prompts_->shown.size(), 1);
    EXPECT_EQ(prompts_->shown[0], "TGX cannot find its program files in \"" + ProgramDir() + "\".\r\n\r\nMissing folders: Languages/, Cover Profiles/, Links/\r\n\r\nCopy the program files beside TGX (a "
                                                                                             "build writes them to build/release/programfiles/) and start TGX again.");
}

TEST_F(ConfigTest, FirstRunWritesTheFullDefaultFile)
{
    // Four entries, of which two count: the text file has the wrong extension, and sub.json is a
    // folder. The chooser receives the remaining names sorted and without their extension, as
    // "Deutsch,English".
    dir_.write("Languages/English.json", "{}");
    dir_.write("Languages/Deutsch.json", "{}");
    dir_.write("Languages/readme.txt", "x");
    QDir(dir_.path()).mkpath("Languages/sub.json");
    ASSERT_TRUE(LoadConfig());
    EXPECT_TRUE(NewInstall);
    EXPECT_TRUE(Fakes().Calls.contains("ShowLanguageChooser:Deutsch,English"));
    const QByteArray written = dir_.read("TGX.cfg");
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));

    // Compares the written file with the defaults rendered directly. The -1 matches the SelUser
    // that SetUp assigned.
    tSettings defaults;
    ResetSettingsToDefaults(defaults);
    EXPECT_EQ(written, ConfigFileBytes(defaults, -1));
    // A folder section is left out altogether when its list is empty, instead of being written as
    // a bare heading.
    EXPECT_FALSE(written.contains("[Movie Folders]"));
    EXPECT_FALSE(written.contains("[Music Folders]"));
    // A time of midnight is left off. The golden file shows the other form, with the time after
    // the date.
    EXPECT_TRUE(written.contains("\r\nLastQHBSync=1753-01-01\r\n"));
    EXPECT_TRUE(written.contains("\r\nLink09_LinkType=ltCustom_App\r\nLink09_Icon=LinkIcon_Ring.png\r\n"
                                 "Link09_Path=%windir%\\system32\\explorer.exe\r\n"
                                 "Link09_Params=shell:appsFolder\\C9B3B423.RingDoorbell_8wfdcxeq7xacm!App\r\n"));
    EXPECT_TRUE(written.contains("\r\nLink11_LinkType=ltCustom_URL\r\nLink11_Icon=LinkIcon_Unraid.png\r\nLink11_Path=http://tower/Main\r\nLink11_Params=Tower\r\n"));
    EXPECT_TRUE(written.contains("\r\nLink10_ID=729c - Steam (Big Picture mode)\r\n"));
    EXPECT_TRUE(written.endsWith("MiCasaVerde_PowerOff=-1\r\n\r\n"));
    // With CR LF throughout, an empty line reads LF CR LF, so two adjacent LFs can only come from
    // a line that lacks its CR.
    EXPECT_FALSE(written.contains("\n\n")); // every line ends in CR LF
    EXPECT_EQ(written.count("\r\n["), 12);  // 13 sections written, the first without a line before
    // The load has also filled these two globals from the catalogue.
    EXPECT_EQ(HDHomeRunLink.fId, "719f");
    EXPECT_EQ(SteamLink.fName, "Steam (Big Picture mode)");
}

// Slots 1 and 10 refer to catalogue entries by id and stay equal to an empty tLink when the lookup
// finds nothing. Slot 9 is a custom link whose default carries its own type, icon and name, so it
// needs no catalogue.
TEST_F(ConfigTest, MissingCatalogueLeavesCatalogueSlotsEmpty)
{
    LinkOptions = tLinkOptions();
    tSettings s;
    ResetSettingsToDefaults(s);
    EXPECT_EQ(s.Links.Link01, tLink());
    EXPECT_EQ(s.Links.Link10, tLink());
    EXPECT_EQ(s.Links.Link09.fType, tLinkTypes::ltCustom_App);
    EXPECT_EQ(s.Links.Link09.fIcon, "LinkIcon_Ring.png");
    EXPECT_EQ(s.Links.Link09.fName, "Ring Doorbell (Win10 App)");
}

TEST_F(ConfigTest, ResetKeepsMusicFoldersBoxSortAndPlayerPaths)
{
    // The record starts with non-default values on purpose: some must survive the reset and others
    // must not. MusicFolders, DefaultBoxSort and VLCFilepath stay, while Folders is emptied and
    // JRMCver, DVDRows and the links go back to their defaults.
    tSettings s;
    s.MusicFolders = {tScannedFolders{"/m", true}};
    s.Folders = {tScannedFolders{"/f", false}};
    s.DefaultBoxSort = SortStarsDes;
    s.VLCFilepath = "/usr/bin/vlc";
    s.JRMCver = 31;
    s.DVDRows = 5;
    s.Links.Link01.fName = "changed";
    ResetSettingsToDefaults(s);
    EXPECT_EQ(s.MusicFolders.size(), 1);
    EXPECT_TRUE(s.Folders.isEmpty());
    EXPECT_EQ(s.DefaultBoxSort, SortStarsDes);
    EXPECT_EQ(s.VLCFilepath, "/usr/bin/vlc");
    EXPECT_EQ(s.JRMCver, 0);
    EXPECT_EQ(s.DVDRows, 2);
    EXPECT_EQ(s.Links.Link01.fName, "Amazon Prime Video");
    EXPECT_EQ(s.LastQHBSync, EncodeDelphiDate(1753, 1, 1));
    EXPECT_EQ(s.Player4EncMedia, W10MTV);
    EXPECT_EQ(s.PDVD.LaunchProgram, PowerDVDCinema);
    EXPECT_EQ(s.PDVD.OtherOptions, "/fullscreen_mode_on");
    EXPECT_EQ(s.EventHandlers.WakeOnLAN.Timeout, 300);
    EXPECT_EQ(s.EventHandlers.MiCasaVerde.PowerOff, "-1");
}

// The reader's value rules, one line at a time on a reset record.
struct ReadCase
{
    const char* line;
    // Receives the record after the line was read and returns true when it holds the expected
    // value.
    std::function<bool(const tSettings&)> check;
    const char* what;
};

// Each line is read alone into a freshly reset record, so a case cannot depend on the one before.
// None of these lines may be reported as a fault: out-of-range or unusable values are replaced,
// clamped or ignored in silence.
TEST_F(ConfigTest, ReaderRules)
{
    // Fallbacks differ by key, so a bad value does not always mean the default. For the threshold,
    // 60 is raised to 75, 120 is lowered to 100, and "abc" gives 85. UseQHB reads bad text as
    // False, UseVCD reads it as True, and QHBTimeout falls back to 1.
    const ReadCase cases[] = {
        {"DebugLogging=True", [](const tSettings& s) { return s.Debug; }, "Boolean True"},
        {"DebugLogging=TRUE", [](const tSettings& s) { return s.Debug; }, "any letter case"},
        {"DebugLogging=1", [](const tSettings& s) { return s.Debug; }, "a number"},
        {"debuglogging=True", [](const tSettings& s) { return !s.Debug; }, "keys are case-sensitive"},
        {"UseQHB=maybe", [](const tSettings& s) { return !s.UseQHB; }, "bad Boolean reads False"},
        {"UseVCD=maybe", [](const tSettings& s) { return s.UseVCD; }, "UseVCD bad text reads True"},
        {"UseVCD=0", [](const tSettings& s) { return !s.UseVCD; }, "UseVCD 0"},
        {"AutomarkWatchedThreshold=60", [](const tSettings& s) { return s.AutomarkWatchedThreshold == 75; }, "raised to 75"},
        {"AutomarkWatchedThreshold=120", [](const tSettings& s) { return s.AutomarkWatchedThreshold == 100; }, "lowered to 100"},
        {"AutomarkWatchedThreshold=abc", [](const tSettings& s) { return s.AutomarkWatchedThreshold == 85; }, "bad reads 85"},
        {"QHBTimeout=abc", [](const tSettings& s) { return s.QHBTimeout == 1; }, "else 1"},
        {"IconBarTrans=-5", [](const tSettings& s) { return s.IconBarTrans == -5; }, "else-n integers take a sign"},
        {"DVDRows=", [](const tSettings& s) { return s.DVDRows == 0; }, "empty 0+ reads 0"},
        {"QHBNameOrIP=a=b=c", [](const tSettings& s) { return s.QHBNameOrIP == "a=b=c"; }, "value after the first ="},
        {"=Language=Deutsch", [](const tSettings& s) { return s.Language == "English"; }, "line starting with = skipped"},
        {"CoverProfile=Default", [](const tSettings& s) { return s.CoverProfile == "TGX"; }, "Default becomes TGX"},
        {"CoverProfile=Mine", [](const tSettings& s) { return s.CoverProfile == "Mine"; }, "profile name"},
        {"TGXSkin=../../etc", [](const tSettings& s) { return s.TGXSkin == "TGX Default"; }, "skin with .. refused"},
        {"Language=a/b", [](const tSettings& s) { return s.Language == "English"; }, "language with / refused"},
        {"CoverProfile=x\\y", [](const tSettings& s) { return s.CoverProfile == "TGX"; }, "profile with \\ refused"},
        {"MusicScreensaverMode=-3", [](const tSettings& s) { return s.MusicScreenSaverMode == 1; }, "-3 becomes 1"},
        {"VisualizerMode=2", [](const tSettings& s) { return s.VisualizerMode == 2; }, "mode 2 kept"},
        {"LastQHBSync=2023-02-03", [](const tSettings& s) { return s.LastQHBSync == EncodeDelphiDate(2023, 2, 3); }, "date only"},
        {"LastQHBSync=garbage", [](const tSettings& s) { return s.LastQHBSync == EncodeDelphiDate(1753, 1, 1); }, "bad date"},
        {"DefaultSort=SortStarsDes", [](const tSettings& s) { return s.DefaultSort == SortStarsDes; }, "enum by name"},
        {"DefaultSort=NoSuchSort", [](const tSettings& s) { return s.DefaultSort == SortTitleAsc; }, "unknown name keeps"},
        {"PDVDLP=PowerCinema", [](const tSettings& s) { return s.PDVD.LaunchProgram == PowerCinema; }, "PDVDLP"},
        {"ClosePlayer=True", [](const tSettings& s) { return s.PDVD.ClosePlayer; }, "ClosePlayer"},
        {"FanArtBackground=/x.jpg", [](const tSettings& s) { return s.MTAllBackground == "/x.jpg"; }, "legacy key"},
        {"WOLDevice5=aa,pc,1,0,True", [](const tSettings& s) {
             // The number in the key is used directly as the index into Devices. The five
             // comma-separated parts are the address, the name and three flags, and a flag accepts
             // 1 and 0 as well as True.
             const auto& d = s.EventHandlers.WakeOnLAN.Devices[5];
             return d.MACAddress == "aa" && d.PCName == "pc" && d.WakeOnTGXStart && !d.WakeOnPlayback && d.WakeOnResuming; }, "WOL device"},
        {"WOLDevice5=aa,pc,True", [](const tSettings& s) { return s.EventHandlers.WakeOnLAN.Devices[5].MACAddress.isEmpty(); }, "three parts ignored"},
        {"WOLDevice12=aa,pc,1,1,1", [](const tSettings& s) { return s.EventHandlers.WakeOnLAN == tEvtHan_WakeOnLAN(); }, "device out of range ignored"},
        {"Link05_ID=c4a8", [](const tSettings& s) { return s.Links.Link05 == tLink(); }, "slot 5 never read"},
        {"Link07_LinkType=ltApp", [](const tSettings& s) { return s.Links.Link07 == tLink(); }, "slot 7 never read"},
        {"Link03_Path=/x", [](const tSettings& s) { return s.Links.Link03.fPath == "https://plus.espn.com/"; }, "path keys only for 08-11"},
        {"Link08_ID=zzzz - gone", [](const tSettings& s) { return s.Links.Link08.fId == "b568"; }, "unknown id keeps slot"},
        {"Link09_Params=a=b", [](const tSettings& s) { return s.Links.Link09.fParams == "a=b"; }, "params keep ="},
    };
    for (const auto& c : cases) {
        tSettings s;
        ResetSettingsToDefaults(s);
        QStringList faults;
        // The reader appends conversion errors to this list instead of showing them, so the test
        // can check for silence without a prompt.
        ReadConfigText(QString::fromUtf8(c.line), s, &faults);
        EXPECT_TRUE(c.check(s)) << c.what << ": " << c.line;
        EXPECT_TRUE(faults.isEmpty()) << c.line;
    }
}

TEST_F(ConfigTest, BadIntegerKeepsDefaultReportsAndReadsOn)
{
    // Two faults with good lines after each: "three" is no integer, and the "X" of WOLDeviceX is
    // no device number. The settings that follow must still be read.
    dir_.write("TGX.cfg", crlf("[Display Settings]\nDVDRows=three\nCDRows=5\nWOLDeviceX=a,b,1,1,1\n"
                               "[External Links]\nLink01_ID=c4a8 - Kodi\n"));
    // A bad value does not fail the load, and Loaded is set because other settings could be read.
    ASSERT_TRUE(LoadConfig());
    EXPECT_TRUE(Settings.Loaded);
    EXPECT_EQ(Settings.DVDRows, 2);
    EXPECT_EQ(Settings.CDRows, 5);
    EXPECT_EQ(Settings.Links.Link01.fName, "Kodi");
    // One prompt per fault, in file order. The message quotes the text that failed to convert,
    // which is the value in the first case and the key's suffix in the second.
    ASSERT_EQ(prompts_->shown.size(), 2);
    // Each names the setting and the file.
    EXPECT_EQ(prompts_->shown[0],
        "[LoadConfig] EConvertError: 'three' is not a valid integer value (setting \"DVDRows\" in TGX.cfg; its default is used)");
    EXPECT_EQ(prompts_->shown[1],
        "[LoadConfig] EConvertError: 'X' is not a valid integer value (setting \"WOLDeviceX\" in TGX.cfg; its default is used)");

    // The next save keeps every setting read after the bad line.
    SaveConfig();
    // The unreadable "three" is replaced in the file by the default 2, while CDRows and the link
    // keep what the user had.
    const QByteArray saved = dir_.read("TGX.cfg");
    EXPECT_TRUE(saved.contains("\r\nCDRows=5\r\n"));
    EXPECT_TRUE(saved.contains("\r\nDVDRows=2\r\n"));
    EXPECT_TRUE(saved.contains("\r\nLink01_ID=c4a8 - Kodi\r\n"));
}

// Each of these files contains at least one known setting, which is what separates a damaged file
// from an unreadable one. The load must use that setting, report nothing and leave
// ConfigFileUnreadable false.
TEST_F(ConfigTest, DamagedFilesLoadWhatTheyCan)
{
    struct Damaged
    {
        const char* name;
        QByteArray bytes;
        // False for the binary file, which has no ShowClock line to check.
        bool showClockRead;
    };
    QByteArray binary;
    // 131 is odd, so the expression runs through all 256 byte values before repeating, and 4096
    // bytes hold sixteen such rounds. Zero bytes, line ends and equals signs therefore all occur
    // among the noise.
    for (int i = 0; i < 4096; ++i) binary.append(char((i * 131 + 7) & 0xFF));
    // The cases pin down further reader rules. A lone LF or a lone CR ends a line, the later of
    // two equal keys wins (3, then 5), and section headings do not restrict keys, so CDRows is
    // found under "[Audio Settings]" too.
    const Damaged files[] = {
        {"binary with a key", binary + "\r\nCDRows=5\r\n" + binary, false},
        {"LF only", "[Display Settings]\nCDRows=5\nShowClock=False\n", true},
        {"CR only", "[Display Settings]\rCDRows=5\rShowClock=False\r", true},
        {"no sections, duplicates", "CDRows=3\r\nShowClock=False\r\nCDRows=5\r\n", true},
        {"odd section", "[Audio Settings]\r\nCDRows=5\r\nShowClock=False\r\n[Nothing]\r\nBogus=1\r\n", true},
    };
    for (const auto& f : files) {
        Settings = tSettings();
        dir_.write("TGX.cfg", f.bytes);
        EXPECT_TRUE(LoadConfig()) << f.name;
        EXPECT_TRUE(Settings.Loaded) << f.name;
        EXPECT_FALSE(ConfigFileUnreadable) << f.name;
        EXPECT_EQ(Settings.CDRows, 5) << f.name;
        if (f.showClockRead) {
            EXPECT_FALSE(Settings.ShowClock) << f.name;
        }
        SaveConfig();
        const QByteArray saved = dir_.read("TGX.cfg");
        // A file read without a byte-order mark must not gain one when it is saved.
        EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF")) << f.name;
        EXPECT_TRUE(saved.contains("\r\nCDRows=5\r\n")) << f.name;
        // What was saved loads back (in a new run) to the same file.
        Settings = tSettings();
        ASSERT_TRUE(LoadConfig());
        SaveConfig();
        EXPECT_EQ(dir_.read("TGX.cfg"), saved) << f.name;
    }
    // Checked once after the loop, so it covers the loads and saves of all the files.
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
}

// A file without a single setting the reader knows (empty, binary, an encoding it does not
// name) is the load's fault: shown, written to the error log, the defaults stand in, and the
// file stays as it is until the user saves the settings.
TEST_F(ConfigTest, UnreadableFileIsReportedAndKeptUntilTheUserSaves)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) binary.append(char((i * 131 + 7) & 0xFF));
    const QString utf16Text = QStringLiteral("[Display Settings]\r\nCDRows=5\r\nShowClock=False\r\nMovieFolder_1=/srv/movies\r\n");
    // Copies the string's 16-bit units as raw bytes, two per character and without a mark. For
    // this text every second byte is zero, so no key matches when the file is read as single
    // bytes.
    const QByteArray utf16NoMark(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"empty", QByteArray()},
        {"binary", binary},
        {"UTF-16 without a mark", utf16NoMark},
        {"sections only", "[Display Settings]\r\n[Audio Settings]\r\n"},
        {"unknown keys only", "debuglogging=True\r\nBogus=1\r\n=CDRows=5\r\n"},
    };
    // Sends the error log into the temporary folder, where the test can read it back and delete it
    // between cases.
    ErrorLogFile = dir_.file("TGX_ErrorLog.txt");
    const QString expected = "[LoadConfig] EReadError: No setting could be read from \"" + dir_.file("TGX.cfg") +
        "\"; it is kept unchanged until the settings are saved";
    tSettings defaults;
    ResetSettingsToDefaults(defaults);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        Settings = tSettings();
        // Each case expects exactly one prompt and one log line, so the previous case's message
        // must be cleared from both places.
        prompts_->shown.clear();
        QFile::remove(dir_.file("TGX_ErrorLog.txt"));
        dir_.write("TGX.cfg", f.bytes);

        ASSERT_TRUE(LoadConfig()); // the program goes on
        EXPECT_TRUE(ConfigFileUnreadable);
        // LoadConfig returns true here as well, so callers have to look at Loaded or
        // ConfigFileUnreadable to learn that the defaults are in use.
        EXPECT_FALSE(Settings.Loaded);
        EXPECT_EQ(prompts_->shown, QStringList{expected});
        EXPECT_EQ(QString::fromUtf8(dir_.read("TGX_ErrorLog.txt")), expected + "\r\n");
        EXPECT_EQ(Settings.CDRows, defaults.CDRows);
        EXPECT_TRUE(Settings.Folders.isEmpty());
        // The default delay of 5 seconds, passed on in milliseconds.
        EXPECT_TRUE(Fakes().Calls.contains("SetDetailsTimerInterval:5000")); // working copies set

        // Saves the program makes on its own leave the file alone.
        SaveConfig();
        TGXConfigSave();
        EXPECT_EQ(dir_.read("TGX.cfg"), f.bytes);
        EXPECT_TRUE(ConfigFileUnreadable);

        // The user's save writes the settings in memory.
        Settings.CDRows = 4;
        // Passing tConfigSaver::User is what allows the overwrite. It also clears
        // ConfigFileUnreadable, which lets the later plain saves through.
        SaveConfig(tConfigSaver::User);
        EXPECT_FALSE(ConfigFileUnreadable);
        EXPECT_TRUE(Settings.Saved);
        EXPECT_TRUE(dir_.read("TGX.cfg").contains("\r\nCDRows=4\r\n"));
        // From then on the file is written as usual.
        Settings.CDRows = 3;
        SaveConfig();
        EXPECT_TRUE(dir_.read("TGX.cfg").contains("\r\nCDRows=3\r\n"));
        // Still just the message from the load: the refused saves were silent.
        EXPECT_EQ(prompts_->shown.size(), 1);
    }
}

// A file that began with a byte-order mark is rewritten in its encoding, with its mark.
TEST_F(ConfigTest, FileIsRewrittenInTheEncodingItWasReadIn)
{
    // The non-ASCII letters are given as UTF-8 bytes. They take different byte sequences in the
    // encodings below, so a wrong decoder would alter the region and the folder name.
    const QString text = QString::fromUtf8("[Display Settings]\r\nCDRows=5\r\nRegion=\xC3\x96sterreich\r\n"
                                           "[Movie Folders]\r\nMovieFolder_1=/srv/Filme f\xC3\xBCr alle\r\n");
    const struct
    {
        const char* name;
        QStringConverter::Encoding encoding;
        bool mark;
        // Lengths are given where a mark could contain zero bytes. The UTF-32 LE mark begins with
        // the same two bytes as the UTF-16 LE mark, so a reader has to test for the longer one
        // first.
        QByteArray markBytes;
    } cases[] = {
        {"UTF-8", QStringConverter::Utf8, false, QByteArray()},
        {"UTF-8 with a mark", QStringConverter::Utf8, true, "\xEF\xBB\xBF"},
        {"UTF-16 LE", QStringConverter::Utf16LE, true, QByteArray("\xFF\xFE", 2)},
        {"UTF-16 BE", QStringConverter::Utf16BE, true, QByteArray("\xFE\xFF", 2)},
        {"UTF-32 LE", QStringConverter::Utf32LE, true, QByteArray("\xFF\xFE\x00\x00", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Creates a new encoder for each call, because an encoder writes its mark only at the
        // start of its output.
        auto encode = [&](const QString& t) {
            QStringEncoder enc(c.encoding, c.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return QByteArray(enc.encode(t));
        };
        Settings = tSettings();
        dir_.write("TGX.cfg", encode(text));
        ASSERT_TRUE(LoadConfig());
        EXPECT_EQ(Settings.CDRows, 5);
        EXPECT_EQ(Settings.Region, QString::fromUtf8("\xC3\x96sterreich"));
        ASSERT_EQ(Settings.Folders.size(), 1);
        EXPECT_EQ(Settings.Folders[0].Folder, QString::fromUtf8("/srv/Filme f\xC3\xBCr alle"));
        // The load records the encoding and the mark in this global, and the following save has to
        // use both.
        EXPECT_EQ(ConfigFileEncoding, (tConfigFileEncoding{c.mark, c.encoding}));

        SaveConfig();
        const QByteArray saved = dir_.read("TGX.cfg");
        EXPECT_TRUE(saved.startsWith(c.markBytes));
        // For this case markBytes is empty and the startsWith check above passes for any content,
        // so the absence of a mark needs its own test.
        if (!c.mark) {
            EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF"));
        }
        // ConfigFileBytes yields UTF-8 text, so the expected bytes are obtained by decoding it and
        // encoding it again in the case's own encoding.
        EXPECT_EQ(saved, encode(QString::fromUtf8(ConfigFileBytes(Settings, SelUser))));

        // A new run reads it back to the same settings and the same bytes.
        Settings = tSettings();
        ASSERT_TRUE(LoadConfig());
        EXPECT_EQ(Settings.Region, QString::fromUtf8("\xC3\x96sterreich"));
        SaveConfig();
        EXPECT_EQ(dir_.read("TGX.cfg"), saved);
    }
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
}

// Delays in seconds become 32-bit millisecond timer intervals: larger values read as the
// largest that fits.
TEST_F(ConfigTest, DelaysLargerThanATimerHoldsAreClamped)
{
    const struct
    {
        const char* line;
        // A pointer to member lets one table cover the different delay fields.
        std::int32_t tSettings::*field;
        std::int32_t value;
    } cases[] = {
        {"DetailsDelay=7", &tSettings::DetailsDelay, 7},
        {"DetailsDelay=2147483", &tSettings::DetailsDelay, 2147483},
        {"DetailsDelay=2147484", &tSettings::DetailsDelay, 2147483},
        {"DetailsDelay=2147483647", &tSettings::DetailsDelay, 2147483},
        {"ScreensaverDelay=2147484", &tSettings::ScreenSaverDelay, 2147483},
        {"ScreensaverDelay=0", &tSettings::ScreenSaverDelay, 0},
        {"ScreensaverInterval=99999999", &tSettings::ScreenSaverInterval, 2147483},
        {"MusicScreensaverDelay=3000000", &tSettings::MusicScreenSaverDelay, 2147483},
    };
    for (const auto& c : cases) {
        tSettings s;
        ResetSettingsToDefaults(s);
        QStringList faults;
        ReadConfigText(QString::fromUtf8(c.line), s, &faults);
        EXPECT_EQ(s.*c.field, c.value) << c.line;
        EXPECT_TRUE(faults.isEmpty()) << c.line;
    }

    // Repeats the rule through a full load, where the clamped seconds reach the timers: both
    // delays arrive as 2147483000 ms.
    dir_.write("TGX.cfg", "DetailsDelay=2147484\r\nScreensaverEnabled=True\r\nScreensaverDelay=4000000\r\n");
    ASSERT_TRUE(LoadConfig());
    EXPECT_TRUE(Fakes().Calls.contains("SetDetailsTimerInterval:2147483000")) << Fakes().Calls.join(' ').toStdString();
    EXPECT_TRUE(Fakes().Calls.contains("EnableSlideShowTimer:2147483000")) << Fakes().Calls.join(' ').toStdString();
}

TEST_F(ConfigTest, FolderKeysKeepFileOrderAndRenumber)
{
    tSettings s;
    ResetSettingsToDefaults(s);
    // The numbers in the keys play no part in the order: the folder from key 7 stays ahead of the
    // one from key 2, and they are written as 1 and 2. The fault list is optional, so null is
    // accepted.
    ReadConfigText("MovieFolder_7=/b\r\nMovieFolder_2=/a\r\nMusicFolder_1=/m\r\n", s, nullptr);
    ASSERT_EQ(s.Folders.size(), 2);
    EXPECT_EQ(s.Folders[0].Folder, "/b");
    EXPECT_EQ(s.Folders[1].Folder, "/a");
    const QByteArray bytes = ConfigFileBytes(s, -1);
    EXPECT_TRUE(bytes.contains("[Movie Folders]\r\nMovieFolder_1=/b\r\nMovieFolder_2=/a\r\n\r\n"));
    EXPECT_TRUE(bytes.contains("[Music Folders]\r\nMusicFolder_1=/m\r\n\r\n"));
}

TEST_F(ConfigTest, WriterRules)
{
    tSettings s;
    ResetSettingsToDefaults(s);
    // All three flags are true, but without a MAC address they are written as False. Device 6 has
    // an address and keeps its mixed flags.
    s.EventHandlers.WakeOnLAN.Devices[4] = tWOLDevice{"", "pc", true, true, true};
    s.EventHandlers.WakeOnLAN.Devices[6] = tWOLDevice{"aa:bb", "pc", true, false, true};
    // Date and time are separate values that are added to form one timestamp.
    s.LastQHBSync = EncodeDelphiDate(2024, 1, 2) + EncodeDelphiTime(3, 4, 5);
    // Without the removal of CR and LF, the second half would become a line of its own and switch
    // on DebugLogging at the next load.
    s.QHBNameOrIP = "line\r\nDebugLogging=True"; // a stored text stays on its line
    s.Links.Link01 = tLink();                    // ltNone in slots 01..06
    s.Links.Link08 = tLink{"c4a8", tLinkTypes::ltApp, "Kodi", "i", "/usr/bin/kodi", ""};
    // The second argument supplies LastUserID; the record's own field is not what gets written.
    const QByteArray b = ConfigFileBytes(s, 4);
    EXPECT_TRUE(b.contains("\r\nWOLDevice4=,pc,False,False,False\r\n"));
    EXPECT_TRUE(b.contains("\r\nWOLDevice6=aa:bb,pc,True,False,True\r\n"));
    EXPECT_TRUE(b.contains("\r\nLastQHBSync=2024-01-02 03:04:05\r\n"));
    EXPECT_TRUE(b.contains("\r\nLastUserID=4\r\n"));
    EXPECT_TRUE(b.contains("\r\nQHBNameOrIP=lineDebugLogging=True\r\n"));
    EXPECT_TRUE(b.contains("\r\nLink01_LinkType=ltNone\r\n"));
    EXPECT_TRUE(b.contains("\r\nLink08_ID=c4a8 - Kodi\r\n"));
    // The reader ignores slots 5 and 7, and the writer leaves them out to match.
    EXPECT_FALSE(b.contains("Link05"));
    EXPECT_FALSE(b.contains("Link07"));
}

TEST_F(ConfigTest, SaveReturnsReloadAndCopiesPreferencesWithController)
{
    // Two accounts with the second one selected: the preferences must go to index 1 and leave
    // index 0 alone.
    tUserAccount u0, u1;
    MovieDB.UserDB.Users = {u0, u1};
    SelUser = 1;
    ResetSettingsToDefaults(Settings);
    // The backup holds the state before the edits. Saving compares Settings with it to decide
    // which parts of the program have to be refreshed, so it must be copied before the changes
    // below.
    BackupSettings = Settings;
    Settings.UseQHB = true;
    Settings.Language = "Deutsch";
    Settings.DVDRows = 4;
    Settings.NestMovies = true;
    Settings.Changed = true;
    // Movie mode with existing covers is the state in which a new row count leads to rebuilt
    // covers. RowCount starts at 2, so the 4 checked later must come from the save.
    Fakes().CurrentMode = [] { return tServiceMode::Movie; };
    Fakes().CoverImagesExist = [] { return true; };
    RowCount = 2;
    SaveConfig();
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
    EXPECT_TRUE(UseQHB);
    const auto& p = MovieDB.UserDB.Users[1].Preferences;
    EXPECT_EQ(p.Language, "Deutsch");
    EXPECT_EQ(p.DVDRows, 4);
    EXPECT_TRUE(p.NestMovies);
    // Marks the account's preferences for synchronisation; the account that was not selected must
    // stay unmarked.
    EXPECT_TRUE(p.Sync);
    EXPECT_FALSE(MovieDB.UserDB.Users[0].Preferences.Sync);
    EXPECT_EQ(RowCount, 4);
    const QStringList& calls = Fakes().Calls;
    // The local database has to be updated before the user data is synchronised, so the order of
    // the two calls is checked as well.
    EXPECT_LT(calls.indexOf("UpdateLocalMovieDB"), calls.indexOf("SyncUserDB:False"));
    EXPECT_TRUE(calls.contains("CreateDVDCovers"));
    EXPECT_TRUE(calls.contains("SetItemIndex:0"));
    EXPECT_TRUE(calls.contains("SortMovies"));
    // The timers take milliseconds: 60 seconds for the slide show and 5 seconds for the details.
    EXPECT_TRUE(calls.contains("EnableSlideShowTimer:60000"));
    EXPECT_TRUE(calls.contains("SetDetailsTimerInterval:5000"));
    EXPECT_FALSE(Settings.Changed);
}

TEST_F(ConfigTest, SaveFaultIsReportedAndSwallowed)
{
    // The program folder is a file: the save cannot write.
    QTemporaryDir tmp;
    // A regular file serves as the program folder, so no TGX.cfg can be created beneath it.
    const QString notADir = tmp.path() + "/file";
    QFile f(notADir);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("TGX_PROGRAM_DIR", notADir.toUtf8());
    // The program folder is cached, so a change of the environment variable takes effect only
    // after this reset.
    ResetProgramDirCache();
    SaveConfig();
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // skip this step.
    qputenv("TGX_PROGRAM_DIR", dir_.path().toUtf8());
    ResetProgramDirCache();
    ASSERT_EQ(prompts_->shown.size(), 1);
    EXPECT_TRUE(prompts_->shown[0].startsWith("[SaveConfig] ")) << prompts_->shown[0].toStdString();
    EXPECT_FALSE(Settings.Saved);
}

TEST_F(ConfigTest, AudioRestartsWhenFrequencyChanged)
{
    ResetSettingsToDefaults(Settings);
    BackupSettings = Settings;
    // The default is 44100, so this differs from the backup. The fakes report a stream that exists
    // and is playing, which is why the music has to be stopped first.
    Settings.Frequency = 48000;
    Fakes().AudioStreamExists = [] { return true; };
    Fakes().AudioStreamPlaying = [] { return true; };
    SaveConfig();
    const QStringList& calls = Fakes().Calls;
    const auto stop = calls.indexOf("StopMusic"), free = calls.indexOf("FreeBASS"), init = calls.indexOf("InitializeBASS");
    // indexOf gives -1 for a call that was not made. Once stop is known to be at least 0, the two
    // comparisons below also prove that the other calls took place.
    ASSERT_GE(stop, 0);
    EXPECT_LT(stop, free);
    EXPECT_LT(free, init);
}

TEST_F(ConfigTest, DiscardRestoresLinksFromBackup)
{
    ResetSettingsToDefaults(Settings);
    BackupSettings = Settings;
    Settings.Links.Link09.fPath = "/usr/bin/other";
    Settings.Links.Link01 = tLink();
    // Shows that the backup is an independent copy: editing a link in Settings must not reach it,
    // or the assignment below would restore the edited value.
    EXPECT_EQ(BackupSettings.Links.Link09.fPath, "%windir%\\system32\\explorer.exe");
    Settings = BackupSettings;
    EXPECT_EQ(Settings.Links.Link01.fName, "Amazon Prime Video");
}

TEST_F(ConfigTest, PlayerProbeFindsProgramsOnPathAndUnderOpt)
{
    QTemporaryDir bin, opt;
    // Creates missing parent folders and sets the owner's execute permission, so the file looks
    // like an installed program.
    auto makeExe = [](const QString& p) {
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    makeExe(bin.path() + "/vlc");
    // The version number is part of the folder and program name; "mediacenter31" must give 31.
    makeExe(opt.path() + "/mediacenter31/mediacenter31");
    qputenv("PATH", bin.path().toUtf8());
    tSettings s;
    // The second search root is a parameter, so the test can use a temporary folder and does not
    // depend on the programs installed on the machine.
    FindInstalledPlayers(s, opt.path());
    EXPECT_EQ(s.VLCFilepath, bin.path() + "/vlc");
    EXPECT_EQ(s.JRFilepath, opt.path() + "/mediacenter31/mediacenter31");
    EXPECT_EQ(s.JRMCver, 31);
    // Players that are not found leave an empty path, and the version stays 0.
    EXPECT_TRUE(s.MPCHCFilepath.isEmpty());
    EXPECT_TRUE(s.TMTFilepath.isEmpty());
    EXPECT_EQ(s.DVDFabVersion, 0);
}

// Random line soups (fixed seed): the reader never fails, and what one save wrote reads back
// to the same bytes, so nothing read is lost by a later save.
TEST_F(ConfigTest, RandomFilesSaveStably)
{
    // Mixes keys with different value rules, an unknown key, a device key without a number and a
    // section heading, which may also get an equals sign and a value appended.
    const char* keys[] = {"UseQHB", "QHBNameOrIP", "QHBTimeout", "LastQHBSync", "DVDRows", "CDRows",
        "VisualizerMode", "MusicScreensaverMode", "AutomarkWatchedThreshold", "Language",
        "TGXSkin", "CoverProfile", "DefaultSort", "Player4DVDs", "PDVDLP", "MovieFolder_3",
        "ScanMusicFolder", "Link01_ID", "Link02_LinkType", "Link08_LinkType", "Link09_Params",
        "Link10_Path", "Link11_Icon", "Link11_ID", "WOLTimeout", "WOLDevice2", "WOLDevice11",
        "WOLDeviceQ", "MiCasaVerde_PowerOn", "FPS24", "UseVCD", "Bogus", "[Display Settings]"};
    // Includes values that are wrong for many keys: an impossible date, a path with "..",
    // surrounding spaces, and bytes that are not valid UTF-8.
    const char* values[] = {"", "True", "false", "1", "0", "-2", "-3", "60", "120", "x1F", "abc", "a=b",
        "2024-02-03 04:05:06", "2024-02-30", "SortStarsDes", "VLC", "ltCustom_URL",
        "ltShw", "c4a8 - Kodi", "zz", "aa,bb,True,1,0", "aa,bb", "\xC3\xA9t\xC3\xA9",
        "../x", "C:\\Movies", " spaced ", "\xFF\xFE"};
    quint32 seed = 12345;
    // A small generator whose unsigned arithmetic wraps by definition, so the sequence is the same
    // everywhere. The low bits of such a generator repeat quickly, hence the shift by 8 before the
    // remainder.
    auto next = [&seed](quint32 n) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % n; };
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 300; ++round) {
        QByteArray file;
        const int lines = 1 + int(next(25));
        for (int i = 0; i < lines; ++i) {
            file += keys[next(sizeof(keys) / sizeof(*keys))];
            // About one line in eight gets no equals sign, leaving a bare key.
            if (next(8)) file += QByteArray("=") + values[next(sizeof(values) / sizeof(*values))];
            file += ends[next(3)];
        }
        tSettings a;
        ResetSettingsToDefaults(a);
        QStringList faults;
        // Faults are collected and not checked: bad integers are expected here, and the point is
        // that reading carries on.
        ReadConfigText(DecodeConfigBytes(file), a, &faults);
        const QByteArray first = ConfigFileBytes(a, -1);
        tSettings b;
        ResetSettingsToDefaults(b);
        ReadConfigText(DecodeConfigBytes(first), b, nullptr);
        // The first save may normalise the random input, so it is not compared with the file. Its
        // own output must then read back and be written again without any difference.
        ASSERT_EQ(ConfigFileBytes(b, -1).toStdString(), first.toStdString()) << "round " << round << ": " << file.toStdString();
    }
}
