// What the cells of pages 4 to 10 and 13 do: every cycle and limit with its edge values, the
// browser cycle, the editors and menus each cell opens (with their places), file choices,
// the background cell, AutoPlay, and the remote page's rows.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "platform/BuildHosts.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakeMediaHandling.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// One call of the menu opener as the fixture recorded it: which menu, for which row type, at which
// label, how far away and from which side.
struct MenuOpened
{
    QString menu;
    tRowTypes row;
    int labelRow, labelCol;
    double d;
    bool fromLeft;
};

// Puts the global settings, editors and hooks into a known state around each test. The cells work
// on these globals, so a value left behind would change the outcome of the next test.
struct LaterPagesFixture : ::testing::Test
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    ScopedFakeMediaHandling media;
    QList<MenuOpened> opened;

    void SetUp() override
    {
        InstallFakeServices();
        Fakes().Reset();
        Settings = tSettings();
        SettingsEditors = tSettingsEditors{};
        Row = RowSettings;
        MediaTypeIndex = 0;
        AutoplayDisabled = false;
        ResetSettingsOptionsGlobals();
        PopulateDropDownMenus();
        // Takes the place of showing a menu: the arguments are recorded and Row is set to the
        // menu's row type. The function captures this fixture, so TearDown must remove it before
        // the fixture goes away.
        SettingsMenuOpener() = [this](QMenu* Menu, tRowTypes RowType, int R, int C, double D, bool FromLeft) {
            Row = RowType;
            opened.append({Menu ? Menu->objectName() : QString(), RowType, R, C, D, FromLeft});
        };
        SettingsNamedMenu() = [](const QString& Name) {
            // Static, because the cells receive pointers that must outlive this call. A name other
            // than the drive menu's gets the cover profile menu.
            static QMenu drive, cover;
            drive.setObjectName(QStringLiteral("Settings_PopupMenu_Drive"));
            cover.setObjectName(QStringLiteral("Settings_PopupMenu_CoverProfile"));
            return Name == drive.objectName() ? &drive : &cover;
        };
    }
    void TearDown() override
    {
        // The hooks go first, then the globals are reset, ratings included.
        SettingsMenuOpener() = nullptr;
        SettingsNamedMenu() = nullptr;
        Settings = tSettings();
        SettingsEditors = tSettingsEditors{};
        ResetSettingsOptionsGlobals();
        ResetRatingsGlobals();
        Fakes().Reset();
    }
    // Moves the menu position to the cell and activates it on a newly made page. The result is
    // true when the cell counts as having changed a setting, and false when it only opened an
    // editor or menu or the choice was cancelled.
    static bool Act(int Page, int R, int C)
    {
        MenuCat = Page;
        MenuRow = R;
        MenuCol = C;
        return NewSettingsOverlayPage(Page)->ActOnCell(R, C);
    }
};

TEST_F(LaterPagesFixture, CyclesAndSteps)
{
    auto& s = Settings;
    // set stores the starting value and get reads the result. qint64 holds both the negative
    // values and 4294967295 without wrapping.
    struct Case
    {
        int page, row, col;
        std::function<void()> set;
        std::function<qint64()> get;
        qint64 after;
    };
    // Covers a normal step, the wrap at the end and values outside the list. Frequency 192000
    // wraps to 44100, and the unlisted 22050 goes there too; 3 speakers step to 2. Frame rates
    // differ: an unlisted 65 stays 65, though the cell still reports a change. Row counts wrap to
    // their lowest value, so DVDRows 4 and 2147483647 both give 2. The parental rating counts
    // down, 5 to 4, and from 0 or below it returns to 8, which also keeps the smallest int from
    // overflowing.
    const Case cases[] = {
        {4, 2, 0, [&] { s.Frequency = 44100; }, [&] { return s.Frequency; }, 48000},
        {4, 2, 0, [&] { s.Frequency = 192000; }, [&] { return s.Frequency; }, 44100},
        {4, 2, 0, [&] { s.Frequency = 22050; }, [&] { return s.Frequency; }, 44100},
        {4, 3, 0, [&] { s.Speakers = 8; }, [&] { return s.Speakers; }, 1},
        {4, 3, 0, [&] { s.Speakers = 3; }, [&] { return s.Speakers; }, 2},
        {4, 3, 0, [&] { s.Speakers = -1; }, [&] { return s.Speakers; }, 2},
        {6, 11, 4, [&] { s.FPSDefault = 144; }, [&] { return s.FPSDefault; }, 23},
        {6, 11, 4, [&] { s.FPSDefault = 65; }, [&] { return s.FPSDefault; }, 65},
        {6, 11, 4, [&] { s.FPSDefault = 4294967295u; }, [&] { return s.FPSDefault; }, 4294967295},
        {6, 12, 2, [&] { s.FPS23 = 72; }, [&] { return s.FPS23; }, 23},
        {6, 12, 3, [&] { s.FPS24 = 24; }, [&] { return s.FPS24; }, 47},
        {6, 13, 1, [&] { s.FPS59 = 60; }, [&] { return s.FPS59; }, 29},
        {6, 13, 2, [&] { s.FPS29 = 29; }, [&] { return s.FPS29; }, 30},
        {6, 13, 3, [&] { s.FPS30 = 59; }, [&] { return s.FPS30; }, 60},
        {6, 13, 4, [&] { s.FPS60 = 0; }, [&] { return s.FPS60; }, 0},
        {6, 14, 2, [&] { s.FPS25 = 75; }, [&] { return s.FPS25; }, 25},
        {6, 14, 3, [&] { s.FPS50 = 50; }, [&] { return s.FPS50; }, 59},
        {7, 2, 0, [&] { s.GUIVerboseLevel = vtDebug; }, [&] { return qint64(s.GUIVerboseLevel); }, vtSilent},
        {7, 2, 0, [&] { s.GUIVerboseLevel = vtSilent; }, [&] { return qint64(s.GUIVerboseLevel); }, vtQuiet},
        {7, 5, 0, [&] { s.DVDRows = 4; }, [&] { return s.DVDRows; }, 2},
        {7, 5, 0, [&] { s.DVDRows = 2; }, [&] { return s.DVDRows; }, 3},
        {7, 5, 0, [&] { s.DVDRows = 2147483647; }, [&] { return s.DVDRows; }, 2},
        {7, 7, 0, [&] { s.CDRows = 5; }, [&] { return s.CDRows; }, 3},
        {7, 6, 1, [&] { s.SeasonButtons = 4; }, [&] { return s.SeasonButtons; }, 1},
        {7, 12, 1, [&] { s.ScreenSaverMaxParRating = 0; }, [&] { return s.ScreenSaverMaxParRating; }, 8},
        {7, 12, 1, [&] { s.ScreenSaverMaxParRating = 5; }, [&] { return s.ScreenSaverMaxParRating; }, 4},
        {7, 12, 1, [&] { s.ScreenSaverMaxParRating = -2147483647 - 1; }, [&] { return s.ScreenSaverMaxParRating; }, 8},
        {7, 13, 1, [&] { s.VisualizerMode = 2; }, [&] { return s.VisualizerMode; }, 1},
        {7, 14, 1, [&] { s.MusicScreenSaverMode = 1; }, [&] { return s.MusicScreenSaverMode; }, 2},
        {7, 11, 0, [&] { s.ScreenSaverDelay = 180; }, [&] { return s.ScreenSaverDelay; }, 30},
        {7, 11, 0, [&] { s.ScreenSaverDelay = 45; }, [&] { return s.ScreenSaverDelay; }, 30},
        {7, 14, 0, [&] { s.MusicScreenSaverDelay = 90; }, [&] { return s.MusicScreenSaverDelay; }, 120},
    };
    for (const Case& c : cases) {
        // The defaults come back before each case. This assigns to the same object, so the
        // reference s used by set and get stays valid, and set has to come after it.
        Settings = tSettings();
        c.set();
        EXPECT_TRUE(Act(c.page, c.row, c.col)) << c.page << "/" << c.row << c.col;
        EXPECT_EQ(c.get(), c.after) << c.page << "/" << c.row << c.col;
    }
}

// Region steps through the Regions list and wraps: Germany is last, so United States follows. A
// region that is not listed stays as it is.
TEST_F(LaterPagesFixture, RegionAndBrowserCycles)
{
    Regions = {QStringLiteral("United States"), QStringLiteral("Germany")};
    Settings.Region = QStringLiteral("Germany");
    EXPECT_TRUE(Act(7, 1, 1));
    EXPECT_EQ(Settings.Region, QStringLiteral("United States"));
    Settings.Region = QStringLiteral("Atlantis");
    EXPECT_TRUE(Act(7, 1, 1)); // Changed all the same
    EXPECT_EQ(Settings.Region, QStringLiteral("Atlantis"));
    // With no regions loaded there is nothing to step to; the cell must neither index the empty
    // list nor clear the stored name.
    Regions.clear();
    EXPECT_TRUE(Act(7, 1, 1));
    EXPECT_EQ(Settings.Region, QStringLiteral("Atlantis"));
    // The cycle is Chrome, Firefox, Edge and back; an unlisted browser starts it again at Chrome.
    for (const auto& [from, to] : {std::pair{"Chrome", "Firefox"}, {"Firefox", "Edge"}, {"Edge", "Chrome"}, {"Opera", "Chrome"}}) {
        Settings.BrowserForURLs = QString::fromLatin1(from);
        EXPECT_TRUE(Act(9, 1, 0));
        EXPECT_EQ(Settings.BrowserForURLs, QString::fromLatin1(to));
    }
}

// Opening an editor changes no setting yet, so the cells return false. What counts is the row
// type, the box made visible and its place beside the cell.
TEST_F(LaterPagesFixture, EditorsOpenedByTheCells)
{
    struct Case
    {
        int page, row, col;
        tSettingsEditorBox box;
        tRowTypes rowType;
        double offset;
    };
    // Four characters: the options box is placed 11.85 further for each character of the stored
    // text, here 4 * 11.85 = 47.4.
    Settings.PDVD.OtherOptions = QStringLiteral("/abc");
    const Case cases[] = {
        {5, 1, 0, tSettingsEditorBox::ISOMountTimeout, RowSetISOMTO, 40},
        {5, 3, 0, tSettingsEditorBox::ISOMountTimeout, RowSetRFPD, 30},
        {6, 6, 1, tSettingsEditorBox::DetailsDelay, RowSetWatchedThresh, 30},
        {6, 9, 0, tSettingsEditorBox::PDVDOptions, RowSetOptions, 4 * 11.85},
        {7, 4, 1, tSettingsEditorBox::DetailsDelay, RowSetIconBarTrans, 30},
        {7, 10, 0, tSettingsEditorBox::DetailsDelay, RowSetDetailsDelay, 30},
        {7, 12, 0, tSettingsEditorBox::ScreenSaverInterval, RowSetScreenSaverInterval, 30},
    };
    for (const Case& c : cases) {
        // Several cells share the DetailsDelay box and differ only in row type. Without clearing,
        // a box left visible by the case before would hide that a cell opened nothing.
        SettingsEditors = tSettingsEditors{};
        Row = RowSettings;
        EXPECT_FALSE(Act(c.page, c.row, c.col));
        EXPECT_EQ(Row, c.rowType) << c.page << "/" << c.row;
        EXPECT_TRUE(SettingsEditors[c.box].Visible);
        EXPECT_DOUBLE_EQ(SettingsEditors[c.box].Offset, c.offset);
        EXPECT_EQ(SettingsEditors[c.box].AnchorRow, c.row);
    }
    // 50 in the threshold box stores 75.
    Act(6, 6, 1);
    // The loop ended on the screen saver interval, so the threshold cell was activated again to
    // set its row type before the text goes in and Enter is pressed.
    SettingsEditors[tSettingsEditorBox::DetailsDelay].Text = QStringLiteral("50");
    SettingsDigitBoxEnter(tSettingsEditorBox::DetailsDelay);
    EXPECT_EQ(Settings.AutomarkWatchedThreshold, 75);
    EXPECT_TRUE(Settings.Changed); // 50 differs from the stored 85
}

// A cell that opens a menu returns false and calls the opener exactly once. On page 8 the label is
// one row above the cell, so row 2 gives label row 1 and row 5 gives 4. Only the two link menus of
// page 9 are measured from the left.
TEST_F(LaterPagesFixture, MenusOpenedByTheCells)
{
    Settings.TGXSkin = QStringLiteral("Dark");
    const struct
    {
        int page, row, col;
        const char* menu;
        tRowTypes rowType;
        int labelRow;
        double d;
        bool fromLeft;
    } cases[] = {
        {5, 6, 0, "Settings_PopupMenu_Drive", RowSetDrive, 6, 70, false},
        {6, 1, 0, "Settings_PopupMenu_Player", RowSetPlayer, 1, 200, false},
        {6, 2, 1, "Settings_PopupMenu_Player", RowSetPlayer2, 2, 200, false},
        {6, 4, 0, "Settings_PopupMenu_EncPlayer", RowSetPlayer, 4, 200, false},
        {6, 8, 1, "Settings_PopupMenu_PDVDLP", RowSetPDVDLP, 8, 230, false},
        {7, 1, 0, "Settings_PopupMenu_Languages", RowSetLanguage, 1, 125, false},
        {7, 3, 0, "Settings_PopupMenu_CoverProfile", RowSetCoverProfile, 3, 110, false},
        {7, 3, 1, "Settings_PopupMenu_TGXSkins", RowSetTGXSkin, 3, 100, false},
        {8, 2, 0, "Settings_PopupMenu_MCELaunch", RowSetMCELaunch, 1, 125, false},
        {8, 5, 0, "Settings_PopupMenu_MCEClose", RowSetMCEClose, 4, 125, false},
        {9, 1, 1, "Settings_PopupMenu_LinkOptions", RowSetLinkType, 1, 82, true},
        {9, 5, 0, "Settings_PopupMenu_LinkOptionsCustom", RowSetLinkTypeCustom, 5, 82, true},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_FALSE(Act(c.page, c.row, c.col));
        // Has to be an ASSERT: with no call recorded, opened[0] below would be out of range.
        ASSERT_EQ(opened.size(), 1) << c.menu;
        EXPECT_EQ(opened[0].menu, QString::fromLatin1(c.menu));
        EXPECT_EQ(opened[0].row, c.rowType) << c.menu;
        EXPECT_EQ(opened[0].labelRow, c.labelRow) << c.menu;
        EXPECT_DOUBLE_EQ(opened[0].d, c.d) << c.menu;
        EXPECT_EQ(opened[0].fromLeft, c.fromLeft) << c.menu;
    }
    // Checked once after all the cells: merely opening menus must not mark the settings as
    // changed.
    EXPECT_FALSE(Settings.Changed);
}

TEST_F(LaterPagesFixture, FileChoicesAndTheBackgroundCell)
{
    // Each file choice goes through the prompt service: its title, filter and start folder.
    Settings.VCDFilePath = QStringLiteral("/opt/old/VCDMount");
    // The answers are used in order and an empty one stands for cancelling. The third repeats the
    // file already stored, which is not a change.
    prompts->pathAnswers = {QStringLiteral("/opt/tool/VCDMount"), QString(), QStringLiteral("/opt/tool/VCDMount")};
    EXPECT_TRUE(Act(5, 7, 0));
    EXPECT_EQ(Settings.VCDFilePath, QStringLiteral("/opt/tool/VCDMount"));
    EXPECT_FALSE(Act(5, 7, 0)); // cancelled
    EXPECT_FALSE(Act(5, 7, 0)); // the same file
    // A request reads kind, title, filter and start folder. The folder is that of the stored file,
    // so after the first choice it moves from /opt/old to /opt/tool and stays there after the
    // cancel.
    EXPECT_EQ(prompts->pathRequests,
        QStringList({"file|Open|Virtual drive mount tool (VCDMount*);;All files (*)|/opt/old",
            "file|Open|Virtual drive mount tool (VCDMount*);;All files (*)|/opt/tool",
            "file|Open|Virtual drive mount tool (VCDMount*);;All files (*)|/opt/tool"}));
    // Without a stored file the choice starts where the prompt service puts it.
    prompts->pathRequests.clear();
    // With no path stored the request ends in an empty start folder.
    Settings.PDVD.Filepath.clear();
    prompts->pathAnswers = {QStringLiteral("/opt/pdvd/PDVDLaunch")};
    EXPECT_TRUE(Act(6, 7, 0));
    EXPECT_EQ(Settings.PDVD.Filepath, QStringLiteral("/opt/pdvd/PDVDLaunch"));
    EXPECT_EQ(prompts->pathRequests, QStringList({"file|Open|Player launcher (PDVD*);;All files (*)|"}));

    prompts->pathRequests.clear();
    // The media type decides which background the cell works on; with index 1 it is the movies
    // one.
    MediaTypeIndex = 1;
    Settings.MTMoviesBackground = QStringLiteral("/art/m.jpg");
    // The cell alternates: a stored background is removed without a prompt, and only an empty one
    // leads to the file choice.
    EXPECT_TRUE(Act(7, 9, 0)); // clears
    EXPECT_TRUE(Settings.MTMoviesBackground.isEmpty());
    EXPECT_TRUE(prompts->pathRequests.isEmpty());
    // The blank and the ampersand must arrive in the setting unaltered.
    prompts->pathAnswers = {QStringLiteral("/art/new & fresh.png")};
    EXPECT_TRUE(Act(7, 9, 0)); // chooses
    EXPECT_EQ(Settings.MTMoviesBackground, QStringLiteral("/art/new & fresh.png"));
    EXPECT_EQ(prompts->pathRequests, QStringList({"file|Open|Image (*.jpg *.jpeg *.png *.bmp)|" + ProgramDir()}));
    // Only one answer is queued for the two activations that follow, so the second finds none and
    // counts as cancelled.
    MediaTypeIndex = 6;
    prompts->pathAnswers = {QStringLiteral("/art/c.png")};
    EXPECT_TRUE(Act(7, 9, 0));  // collections: nothing stored, Changed all the same
    EXPECT_FALSE(Act(7, 9, 0)); // cancelled
    // None of these steps, cancelling included, may show a message.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

TEST_F(LaterPagesFixture, AutoplayCellActsOnlyWhileOn)
{
    media->ignored = {};
    // With AutoPlay already off the cell does nothing, not even show a message.
    AutoplayDisabled = true;
    EXPECT_FALSE(Act(5, 9, 0));
    EXPECT_TRUE(prompts->shown.isEmpty());
    AutoplayDisabled = false;
    EXPECT_FALSE(Act(5, 9, 0));
    ASSERT_EQ(prompts->shown.size(), 1);
    // Exactly one message is required, but success and failure texts are both accepted, so this
    // test checks the report and not whether the desktop setting was written.
    EXPECT_TRUE(prompts->shown[0] == QStringLiteral("Autoplay ") + Translation->fDisabled ||
        prompts->shown[0] == Translation->fErrorRegistryUpdateFailed)
        << prompts->shown[0].toStdString();
    // AutoPlay belongs to the desktop and not to the program's settings, so there is nothing to
    // save.
    EXPECT_FALSE(Settings.Changed);
}

TEST_F(LaterPagesFixture, RemotePageRows)
{
    // Configuring the remote needs admin rights. The refusal is tested first because the call list
    // keeps growing through the test, and a later check for absence would find the entry.
    MCERegInfo.IsAdmin = false;
    EXPECT_FALSE(Act(8, 6, 0));
    EXPECT_FALSE(Fakes().Calls.contains(QStringLiteral("ConfigureMCERemote:True")));
    MCERegInfo.IsAdmin = true;
    Act(8, 6, 0);
    EXPECT_TRUE(Fakes().Calls.contains(QStringLiteral("ConfigureMCERemote:True")));
    // IsAdmin is still true here, so restoring the defaults is tested only with those rights.
    Act(8, 7, 0);
    EXPECT_TRUE(Fakes().Calls.contains(QStringLiteral("RestoreMCEDefaults")));
    // These two rows are plain switches that start out off in new settings; they return true and
    // take effect at once.
    EXPECT_TRUE(Act(8, 1, 0));
    EXPECT_TRUE(Settings.UseAdvRemoteMapper);
    EXPECT_TRUE(Act(8, 8, 0));
    EXPECT_TRUE(Settings.ShowRemote);
}

TEST_F(LaterPagesFixture, LinkRowsOpenTheirEditorsByType)
{
    auto& l = Settings.Links;
    // Rows 7 and 8 of page 9 edit this link, and row 9 the next one. The type decides whether a
    // row reacts: a custom URL has an address and search parameters to edit, an application preset
    // has neither.
    l.Link08 = {QString(), tLinkTypes::ltCustom_URL, QString(), QString(), QStringLiteral("https://x/"), QStringLiteral("p")};
    l.Link09 = {QStringLiteral("a"), tLinkTypes::ltApp, QStringLiteral("App"), QString(), QString(), QString()};
    EXPECT_FALSE(Act(9, 7, 0));
    EXPECT_EQ(Row, RowSetLinkURL);
    // Address and parameters are edited in the same box, so the row type and the text loaded are
    // what tell the two apart.
    EXPECT_EQ(SettingsEditors[tSettingsEditorBox::PDVDOptions].Text, QStringLiteral("https://x/"));
    Row = RowSettings;
    Act(9, 8, 1);
    EXPECT_EQ(Row, RowSetLinkSearchParams);
    EXPECT_EQ(SettingsEditors[tSettingsEditorBox::PDVDOptions].Text, QStringLiteral("p"));
    Row = RowSettings;
    // The box is still visible from the parameters row; it is cleared so that the check below
    // shows the preset left it closed.
    SettingsEditors = tSettingsEditors{};
    Act(9, 9, 0); // an application preset: nothing
    EXPECT_EQ(Row, RowSettings);
    EXPECT_FALSE(SettingsEditors[tSettingsEditorBox::PDVDOptions].Visible);
    // The icon list from Links/*.png, the link's icon chosen, placed right of the label.
    dir.write("Links/b.png", "x");
    dir.write("Links/a.png", "x");
    // Not an image, so it must be missing from the list.
    dir.write("Links/readme.txt", "x");
    // Set before the list is opened, because the entry to preselect is looked up at that moment.
    l.Link08.fIcon = QStringLiteral("b.png");
    Act(9, 8, 0);
    const tSettingsEditorItem& combo = SettingsEditors[tSettingsEditorBox::ComboBox];
    EXPECT_TRUE(combo.Visible);
    // Unlike the text editors, the icon list leaves the row type alone.
    EXPECT_EQ(Row, RowSettings);
    // Sorted in a copy, as the order in which the folder is read is not part of the check. The
    // original order is kept for ItemIndex, which refers to it.
    QStringList items = combo.Items;
    items.sort();
    EXPECT_EQ(items, QStringList({"a.png", "b.png"}));
    EXPECT_EQ(combo.Items.at(combo.ItemIndex), QStringLiteral("b.png"));
    EXPECT_DOUBLE_EQ(combo.Offset, 100);
}

} // namespace

namespace {

// Two cells that reach outside the program: the choice of a custom program and the online help,
// which opens in the browser only when a support host is set.
TEST_F(LaterPagesFixture, CustomProgramChoiceAndOnlineHelp)
{
    auto& l = Settings.Links;
    // The path holds a prompt text instead of a file, so it offers no folder to start from and the
    // fallback applies.
    l.Link10 = {QString(), tLinkTypes::ltCustom_App, QString(), QString(), QStringLiteral("Select EXE to run"), QString()};
    prompts->pathAnswers = {QStringLiteral("/usr/local/bin/tool with blank"), QString()};
    EXPECT_TRUE(Act(9, 11, 0));
    EXPECT_EQ(l.Link10.fPath, QStringLiteral("/usr/local/bin/tool with blank"));
    // The expected folder depends on the machine: /usr/local/bin if it exists, else /usr/bin, else
    // the program's own folder.
    const QString start = QFileInfo(QStringLiteral("/usr/local/bin")).isDir() ? QStringLiteral("/usr/local/bin")
        : QFileInfo(QStringLiteral("/usr/bin")).isDir()                       ? QStringLiteral("/usr/bin")
                                                                              : ProgramDir();
    EXPECT_EQ(prompts->pathRequests.last(), "file|Open|All files (*)|" + start);
    EXPECT_FALSE(Act(9, 11, 0)); // cancelled
    // The cancelled choice must keep the stored path and not overwrite it with the empty answer.
    EXPECT_EQ(l.Link10.fPath, QStringLiteral("/usr/local/bin/tool with blank"));

    // An empty host means there is no help site, so no program may be started.
    SetBuildHostOverride(tBuildHost::Support, QString());
    Act(13, 1, 0);
    EXPECT_FALSE(Fakes().Calls.join(",").contains(QStringLiteral("StartProgram"))) << Fakes().Calls.join(",").toStdString();
    SetBuildHostOverride(tBuildHost::Support, QStringLiteral("help.example.org"));
    Act(13, 1, 0);
    // The override holds for the whole process, so it is removed as soon as the help cell has run.
    ResetBuildHosts();
    EXPECT_TRUE(Fakes().Calls.join(",").contains(QStringLiteral("StartProgram:xdg-open|https://help.example.org/tgx/how-to.html")))
        << Fakes().Calls.join(",").toStdString();
    // The program choice returned true, yet Changed is still false: the cell reports a change
    // through its result and leaves the flag to its caller.
    EXPECT_FALSE(Settings.Changed);
}

} // namespace
