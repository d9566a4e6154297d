// The overlay's click rule and its buttons with the other subsystems recorded: a first click
// only moves the cursor; DISCARD puts every setting back (links by value included); SAVE
// reloads the art only after a cover-profile or link change and always writes the file.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// What the overlay asked of the program around it, in order.
struct tRecordingShell final : tSettingsOverlayShell
{
    // Keeps a reference to the caller's list, so the entries stay readable after the shell itself
    // has been handed over to the overlay.
    explicit tRecordingShell(QStringList& Calls)
        : calls(Calls)
    {
    }
    void RestartScreensavers() override { calls << QStringLiteral("RestartScreensavers"); }
    void RebuildMusicGenreLabels() override { calls << QStringLiteral("RebuildMusicGenreLabels"); }
    // Not owned: the list has to outlive this shell.
    QStringList& calls;
};

// The overlay works on global settings, cursor and mode variables, so each test starts from the
// state that SetUp writes into them and looks at the same globals afterwards.
class SettingsButtons : public ::testing::Test
{
protected:
    // Also called by hand inside the SAVE test, so it must be able to run repeatedly within one
    // test.
    void SetUp() override
    {
        InstallFakeServices();
        Fakes().Reset();
        Settings = tSettings();
        Settings.UseQHB = false;
        // Gives link 8 a value of its own, so that a restored link can be told from an empty
        // default.
        Settings.Links.Link08.fType = tLinkTypes::ltCustom_URL;
        Settings.Links.Link08.fName = QStringLiteral("Guide");
        Settings.Links.Link08.fPath = QStringLiteral("https://guide.example/");
        Settings.Folders.append({QStringLiteral("/srv/movies/"), false});
        TGXMode = Movie;
        DataLoaded = true;
        Row = RowSettings;
        // Has to come last: the copy is the baseline for DISCARD and for SAVE's comparisons, and
        // must include the link and the folder set above.
        BackupSettings = Settings; // the overlay opens
    }
    // The globals outlive the fixture, so they are reset here to keep one test from leaking into
    // the next.
    void TearDown() override
    {
        Settings = tSettings();
        BackupSettings = tSettings();
        Fakes().Reset();
    }
    // Matches a whole recorded entry, argument included, as in "PreLoadCoverArt:True". It says
    // nothing about order or how often the call was made.
    bool Called(const QString& call) const { return Fakes().Calls.contains(call); }

    // The overlay without a form, as the settings service reaches it before the form is made;
    // shellCalls holds what it asked of the program around it.
    QStringList shellCalls;
    // Declared after shellCalls because members are built in order and destroyed in reverse, which
    // keeps the list alive as long as the shell that refers to it.
    tSettingsOverlayScreen overlay{std::make_unique<tRecordingShell>(shellCalls)};

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
};

// The return value tells whether the click was used up by moving the cursor. Row and column come
// from the handler name: Set_Lbl_Row_13EClick means row 13, column 4. Column A of a folder row
// reports no move and leaves the cursor alone, while its column B moves like an ordinary cell.
TEST_F(SettingsButtons, AFirstClickOnlyMovesTheCursor)
{
    struct
    {
        const char* what;
        int cat, row, col;
        const char* handler;
        bool moves;
        int rowAfter, colAfter;
    } cases[] = {
        {"another cell", 3, 0, 0, "Set_Lbl_Row_05AClick", true, 5, 0},
        {"the cursor's cell", 3, 5, 0, "Set_Lbl_Row_05AClick", false, 5, 0},
        {"column E of row 13", 6, 1, 0, "Set_Lbl_Row_13EClick", true, 13, 4},
        {"a folder row on page 1", 1, 1, 0, "Set_Lbl_Row_04AClick", false, 1, 0},
        {"a folder row on page 2", 2, 9, 1, "Set_Lbl_Row_02AClick", false, 9, 1},
        {"a folder row's column B", 1, 1, 0, "Set_Lbl_Row_04BClick", true, 4, 1},
        {"not a cell handler", 3, 2, 0, "Set_Lbl_Menu_14_SaveClick", false, 2, 0},
    };
    // The cursor is set anew for each case, since a moving click has changed the globals. Changed
    // must stay false, because moving the cursor is not an edit.
    for (const auto& c : cases) {
        MenuCat = c.cat;
        MenuRow = c.row;
        MenuCol = c.col;
        Settings.Changed = false;
        EXPECT_EQ(overlay.CellClickMovesCursor(QString::fromLatin1(c.handler)), c.moves) << c.what;
        EXPECT_EQ(MenuRow, c.rowAfter) << c.what;
        EXPECT_EQ(MenuCol, c.colAfter) << c.what;
        EXPECT_FALSE(Settings.Changed) << c.what;
    }
    // The moving click on the remove entry clears the folder selection.
    MenuCat = 1;
    // Puts the cursor off row 1, so that the click below counts as a moving one.
    MenuRow = 0;
    FolderXIndex = 3;
    EXPECT_TRUE(overlay.CellClickMovesCursor(QStringLiteral("Set_Lbl_Row_01BClick")));
    EXPECT_EQ(FolderXIndex, -1);
    // Every click, moving or not, counts as the user's activity for the screensavers.
    EXPECT_EQ(shellCalls, QStringList(qsizetype(std::size(cases)) + 1, QStringLiteral("RestartScreensavers")));
}

// Alters values of different kinds (text, flag, list, link type) and leaves an editor open, then
// expects all of them to match the copy taken in SetUp.
TEST_F(SettingsButtons, DiscardPutsEverySettingBackLinksIncluded)
{
    Settings.Links.Link08.fPath = QStringLiteral("https://other.example/");
    Settings.Links.Link08.fName = QStringLiteral("Other");
    Settings.Links.Link09.fType = tLinkTypes::ltApp;
    // Flipped instead of set, so it differs from the backup whatever the default is.
    Settings.AutoScan = !Settings.AutoScan;
    Settings.Folders.append({QStringLiteral("/srv/more/"), false});
    Settings.QHBNameOrIP = QStringLiteral("changed");
    Settings.ReloadArt = true;
    Settings.Changed = true;
    SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBIP, QStringLiteral("half typed"), 0);
    overlay.DiscardClick();
    EXPECT_FALSE(SettingsEditors[tSettingsEditorBox::PDVDOptions].Visible) << "an open editor goes with the overlay";
    EXPECT_EQ(Settings.Links.Link08.fPath, QStringLiteral("https://guide.example/"));
    EXPECT_EQ(Settings.Links.Link08.fName, QStringLiteral("Guide"));
    // Compares the links as a whole, which also covers link 9, where only the type was altered.
    EXPECT_TRUE(Settings.Links == BackupSettings.Links);
    EXPECT_EQ(Settings.AutoScan, BackupSettings.AutoScan);
    EXPECT_EQ(Settings.Folders.size(), 1);
    EXPECT_EQ(Settings.QHBNameOrIP, QString());
    EXPECT_FALSE(Settings.ReloadArt); // as copied
    EXPECT_FALSE(Settings.Changed);
    EXPECT_EQ(Row, RowTop);
    for (const char* call : {"UpdateBackground", "UpdateIcons", "UpdateGlowEffect", "ShiftCoverArt:Up", "UpdateDetails"})
        EXPECT_TRUE(Called(QString::fromLatin1(call))) << call << "\n"
                                                       << Fakes().Calls.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(program.file("TGX.cfg"))) << "DISCARD writes nothing";
    // Unlike the checks through Called, this one fixes the order and the number of the shell
    // calls.
    EXPECT_EQ(shellCalls, QStringList({"RestartScreensavers", "RebuildMusicGenreLabels"}));
}

// With nothing loaded there is no cover art to shift to, so the focus goes to the icon for syncing
// instead.
TEST_F(SettingsButtons, DiscardFocusesTheSyncIconWithoutALibrary)
{
    DataLoaded = false;
    // Starts on another icon, so that the move to IconSync can be seen.
    IconNum = IconSettings;
    overlay.DiscardClick();
    EXPECT_EQ(IconNum, IconSync);
    EXPECT_FALSE(Called("ShiftCoverArt:Up"));
}

// The cover profile is detected by its difference from the backup, while a link's icon is
// signalled through the ReloadArt flag. Either one leads to both preloading and sorting; a plain
// toggle leads to neither.
TEST_F(SettingsButtons, SaveReloadsArtOnlyAfterACoverProfileOrLinkChange)
{
    struct
    {
        const char* what;
        std::function<void()> change;
        bool reload;
    } cases[] = {
        {"no change", [] {}, false},
        {"another cover profile", [] { Settings.CoverProfile = QStringLiteral("Posters"); }, true},
        {"a link's icon", [] { Settings.ReloadArt = true; }, true},
        {"a toggle", [] { Settings.AutoScan = !Settings.AutoScan; }, false},
    };
    for (const auto& c : cases) {
        // GoogleTest runs SetUp once per test, not per case. Calling it here renews settings,
        // backup and recorded calls before the change is applied, so one case cannot trigger the
        // reload of the next.
        SetUp();
        // Without this, the file from the previous case would satisfy the check that SAVE wrote
        // one.
        QFile::remove(program.file("TGX.cfg"));
        c.change();
        overlay.SaveClick();
        EXPECT_EQ(Called("PreLoadCoverArt:True"), c.reload) << c.what << "\n"
                                                            << Fakes().Calls.join('\n').toStdString();
        EXPECT_EQ(Called("SortMovies"), c.reload) << c.what;
        EXPECT_TRUE(QFile::exists(program.file("TGX.cfg"))) << c.what << ": SAVE always writes the file";
        EXPECT_FALSE(Settings.ReloadArt) << c.what;
        EXPECT_FALSE(Settings.Changed) << c.what;
        EXPECT_EQ(Row, RowTop) << c.what;
        Fakes().Reset();
    }
    // Reads the file left by the last case. Either value is accepted, as the point is that the
    // setting is written at all.
    const QString cfg = QString::fromUtf8(program.read("TGX.cfg"));
    EXPECT_TRUE(cfg.contains("AutoScan=True") || cfg.contains("AutoScan=False"));
}

// In music mode the trigger is a row count that differs from the backup.
TEST_F(SettingsButtons, SaveInMusicModeRebuildsTheCoversWhenTheirRowsChange)
{
    TGXMode = Music;
    MusicLoaded = true;
    // Derived from the backup, so the two differ whatever the default count is.
    Settings.CDRows = BackupSettings.CDRows + 1;
    overlay.SaveClick();
    EXPECT_TRUE(Called("CreateCDCovers:True")) << Fakes().Calls.join('\n').toStdString();
    EXPECT_TRUE(Called("SortMusic"));
    EXPECT_TRUE(Called("ShiftCoverArt:Up"));
    EXPECT_EQ(Row, RowTop);
}

} // namespace
