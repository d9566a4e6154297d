// The settings overlay without a screen: page visibility, buttons and cursors of the frame, and
// every cell and help text of pages 0 to 5, read from the overlay model. The language is one
// in which every text is its own field name, so the dumps read as field names.
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakeMediaHandling.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The key below HKEY_LOCAL_MACHINE that holds the NoLockScreen value.
// LockScreenRowReadsTheMachineHive writes it here, and row 10 of page 3 shows the outcome.
const QString kLockKey = QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization");

// Every text of the language is its own field name.
void UseFieldNameLanguage()
{
    // A new object is filled on each call and put in place as a whole. A test that needs other
    // texts, such as DiscTypeNamesSitInTheTranslatedText, sets another object instead of editing
    // this one.
    auto t = std::make_shared<tTranslations>();
    // The loop goes through the field table and writes through member pointers, so a field added
    // to that table gets its name as text with no change here.
    for (const tTranslations::Field& f : tTranslations::Fields())
        (*t).*(f.Member) = f.FieldName;
    Translation.set(t);
}

// The fixture settings every page test starts from: all switches set apart from their
// defaults where it shows, two caches of which only the movie one exists.
struct OverlayFixture : ::testing::Test
{
    TestProgramDir dir;
    ScopedFakeMediaHandling media;

    // Settings, Admin and the cache paths are globals that outlive a single test in the same
    // process, so the values the pages are checked against are assigned again before each test.
    // Tests that depend on Settings.Folders or FolderIndex set these themselves.
    void SetUp() override
    {
        UseFieldNameLanguage();
        // The player menus that the playback page reads.
        ResetSettingsOptionsGlobals();
        PopulateDropDownMenus();
        TGXVersion = QStringLiteral("1.2.2024.0305");
        Admin = true;
        Settings.UseQHB = false;
        Settings.QHBNameOrIP = QStringLiteral("hub-server");
        Settings.QHBTimeout = 30;
        Settings.UserPromptOnStartup = false;
        // A Delphi date is a double with the days before the point and the time of day behind it,
        // so date and time can be added. Here 21:07:09 is 76029 of 86400 seconds, a fraction of
        // about 0.88.
        Settings.LastQHBSync = EncodeDelphiDate(2024, 3, 5) + EncodeDelphiTime(21, 7, 9);
        Settings.AutoScan = true;
        Settings.LocalArt = false;
        Settings.ImportTitlesMissingXML = true;
        Settings.ImportMyMoviesXML = false;
        Settings.SyncOfflineTitles = true;
        Settings.KeepOfflineTitles = false;
        Settings.CreateEpiFiles = true;
        Settings.LocalAlbumArt = true;
        Settings.MusicGenreMappingEnabled = false;
        Settings.DefaultSort = tSort::SortTitleDes;
        Settings.DefaultMoviesSort = tSort::SortStarsAsc;
        Settings.DefaultTVSeriesSort = tSort::SortRuntimeDes;
        Settings.DefaultMusicSort = tSort::SortProdYearAsc;
        Settings.DefaultDocsSort = tSort::SortAddedDes;
        Settings.DefaultOtherSort = tSort::SortColNumAsc;
        Settings.DefaultShowWatched = false;
        Settings.DefaultMediaType = tMediaType::mtTV;
        Settings.DefaultDiscType = 2;
        Settings.StartInMusicMode = true;
        Settings.PerfMon = true;
        Settings.Debug = false;
        Settings.CheckForUpdates = false;
        Settings.CheckForAnyDVDUpdates = true;
        Settings.Frequency = 48000;
        Settings.Speakers = 6;
        Settings.ISOMountTimeout = 15;
        Settings.RedFoxEnhanced = false;
        Settings.RedFoxDelay = 3;
        Settings.UseVCD = true;
        Settings.VCDDriveLetter = QStringLiteral("V");
        Settings.VCDFilePath = QStringLiteral("C:\\Program Files\\Tool\\tool.exe");
        Settings.UnmountOnExit = false;
        for (int i = 1; i <= 3; ++i)
            Settings.MusicFolders.append({QStringLiteral("/srv/music/%1/").arg(i), false});
        // Only the movie cache folder is created. That makes page 1 offer to clear it, while page
        // 2 reports the music cache as cleared until a test creates AlbumCacheDir.
        QDir().mkpath(dir.file("Cache/Movies"));
        ArtCacheDir = dir.file("Cache/Movies/");
        AlbumCacheDir = dir.file("Cache/Albums/");
        // With no ignored content types, row 9 of page 5 reads fM05_DisableAutoplay, which is the
        // starting point for AutoplayRowStoresWhatTheDesktopSays.
        media->ignored = {};
    }

    // Replaces the movie folders by n entries numbered from 1. The number in the text gives the
    // place in the list, so a test can tell from a cell how far the list has scrolled: FolderIndex
    // 6 is "Folder 7".
    void Folders(int n)
    {
        Settings.Folders.clear();
        for (int i = 1; i <= n; ++i)
            Settings.Folders.append({QStringLiteral("M:\\Movies\\Folder %1\\").arg(i), false});
    }

    // Paints one page into a new model, so nothing of an earlier paint can show. The cursor has to
    // be in the three globals first, because ShowSettingsModel gets only the model and the page.
    // The page may be null, as it is for the reserved number 11.
    tSettingsOverlayModel Paint(int Cat, int Row, int Col)
    {
        MenuCat = Cat;
        MenuRow = Row;
        MenuCol = Col;
        tSettingsOverlayModel m;
        const auto page = NewSettingsOverlayPage(Cat);
        ShowSettingsModel(m, page.get());
        return m;
    }

    // Cell gives null where the grid has no cell, and the result is used here without a check, so
    // ask only for cells that exist.
    static QString CellText(const tSettingsOverlayModel& m, int Row, int Col) { return m.Cell(Row, Col)->Text; }
    // Lists the names of the white controls in the order of the model, which is how the tests find
    // out where the cursor is drawn. The help text is left out because it is not a place the
    // cursor can be on.
    static QStringList White(const tSettingsOverlayModel& m)
    {
        QStringList out;
        for (int i = 0; i < tSettingsOverlayModel::Count; ++i)
            if (m.Item(i).Color == kSettingsWhite && tSettingsOverlayModel::Names()[i] != QLatin1String("Set_Lbl_Help"))
                out << tSettingsOverlayModel::Names()[i];
        return out;
    }
};

// The dump of the model against tests/frontend/settings/golden/<name>.txt.
void ExpectGolden(const tSettingsOverlayModel& m, const QString& name)
{
    const QString path = SourceTreeFile(QStringLiteral("tests/frontend/settings/golden/") + name + QStringLiteral(".txt"));
    // With this variable set, even to an empty value, the file is written from the current dump
    // and then read back, so the comparison below has to succeed. Such a run renews the expected
    // texts and checks nothing; look through the changed files before keeping them.
    if (qEnvironmentVariableIsSet("TGX_WRITE_GOLDEN")) {
        // This QFile lives only in the inner block. Its destructor closes and flushes the file
        // before the second one opens the same path for reading.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.Dump().toUtf8());
    }
    QFile f(path);
    // A failed ASSERT leaves only this function, so the calling loop still goes on to the next
    // golden file.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(m.Dump().toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << name.toStdString();
}

TEST(SettingsOverlayModel, HasEveryControlOnceAndThirtySixCells)
{
    const QStringList& n = tSettingsOverlayModel::Names();
    EXPECT_EQ(n.size(), tSettingsOverlayModel::Count);
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(QSet<QString>(n.begin(), n.end()).size(), n.size());
    int cells = 0;
    // The loops go one step past the grid on each side: rows 1 to 14 and columns 0 to 4 are the
    // real range. A cell wrongly reported outside it would push the sum above 36.
    for (int r = 0; r <= 15; ++r)
        for (int c = -1; c <= 5; ++c)
            cells += SettingsCellExists(r, c);
    EXPECT_EQ(cells, 36);
    for (const char* name : {"Set_Lbl_Row_11E", "Set_Lbl_Row_13C", "Set_Lbl_Row_14D", "Set_Lbl_Menu_03_StartupOptions", "Set_Img_X7",
             "Settings_Img_QRCode", "Rectangle_Settings_Menu_Selected"})
        EXPECT_GE(tSettingsOverlayModel::IndexOf(name), 0) << name;
    // Rows differ in width, with column 0 as letter A and 4 as E: 11E and 14D exist, 12E and 14E
    // do not. IndexOf answers -1 for an unknown name.
    for (const char* name : {"Set_Lbl_Row_12E", "Set_Lbl_Row_10C", "Set_Lbl_Row_14E", "Set_Img_X8"})
        EXPECT_EQ(tSettingsOverlayModel::IndexOf(name), -1) << name;
}

TEST_F(OverlayFixture, PageLabelsShownByUserAndController)
{
    // A controller takes just page 1 away from an administrator. Another user sees pages 3 and 7
    // with or without one.
    struct
    {
        const char* what;
        bool admin, useQHB;
        QList<int> shown;
    } cases[] = {
        {"administrator", true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"administrator with a controller", true, true, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"another user", false, false, {3, 7}},
        {"another user with a controller", false, true, {3, 7}},
    };
    for (const auto& c : cases) {
        Admin = c.admin;
        Settings.UseQHB = c.useQHB;
        const tSettingsOverlayModel m = Paint(3, 0, 0);
        QList<int> shown;
        // The page labels are numbered 0 to 13. Numbers 14 and 15 are the two buttons, which
        // ButtonsFollowChanged reads.
        for (int p = 0; p < 14; ++p)
            if (const_cast<tSettingsOverlayModel&>(m).MenuLabel(p).Visible)
                shown << p;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_TRUE(m.Find("Set_Lbl_Menu_0_ProgName")->Visible);
        EXPECT_EQ(m.Find("Set_Lbl_Menu_0_ProgName")->Text, "TGX v1.2.2024.0305");
        // Label 11 has no text even where it is visible. These text checks run for all four users,
        // so a label has its text also while it is hidden.
        EXPECT_EQ(m.Find("Set_Lbl_Menu_11_Future")->Text, "");
        EXPECT_EQ(m.Find("Set_Lbl_Menu_13_About")->Text, "fM13_Menu_About");
    }
}

TEST_F(OverlayFixture, ButtonsFollowChanged)
{
    Settings.Changed = false;
    tSettingsOverlayModel m = Paint(3, 0, 0);
    EXPECT_EQ(m.Discard().Text, "fExit");
    EXPECT_EQ(m.Save().Text, "");
    // The button texts are worked out while painting, so the model has to be painted again after
    // the flag changes.
    Settings.Changed = true;
    m = Paint(3, 0, 0);
    EXPECT_EQ(m.Discard().Text, "fDiscard");
    EXPECT_EQ(m.Save().Text, "fSave");
}

TEST_F(OverlayFixture, CursorColoursAndHelp)
{
    // Row 0 means that the cursor is in the menu, where the page label turns white; on rows from 1
    // the cell does. A position without a cell turns nothing white and leaves the bar visible.
    // Numbers above 13 hide the bar, and a number past SAVE can still have a white cell, but one
    // without text.
    struct
    {
        const char* what;
        int cat, row, col;
        QStringList white;
        bool bar;
        // The expected places of the bar are 65 apart per page, starting at 77: page 3 is at 77 +
        // 3 * 65 = 272 and page 11 at 77 + 11 * 65 = 792.
        int barY;
        QString help;
    } cases[] = {
        {"in the menu", 3, 0, 0, {"Set_Lbl_Menu_03_StartupOptions"}, true, 272, ""},
        {"on a cell", 3, 4, 1, {"Set_Lbl_Row_04B"}, true, 272, ""},
        {"on a cell with help", 3, 4, 0, {"Set_Lbl_Row_04A"}, true, 272, "fM03_DefaultDiscType_Help"},
        {"where the grid has no cell", 3, 5, 4, {}, true, 272, ""},
        {"on DISCARD", 14, 0, 0, {"Set_Lbl_Menu_14_Discard"}, false, 272, ""},
        {"on SAVE", 15, 0, 0, {"Set_Lbl_Menu_14_Save"}, false, 272, ""},
        {"reserved page 11", 11, 0, 0, {}, true, 792, ""},
        {"page 0 in the menu", 0, 0, 0, {"Set_Lbl_Menu_00_Hubkeeper"}, true, 77, ""},
        {"a page number past SAVE", 40, 3, 0, {"Set_Lbl_Row_03A"}, false, 272, ""},
        {"rows and columns out of range", 3, 20, 9, {}, true, 272, ""},
    };
    for (const auto& c : cases) {
        tSettingsOverlayModel m;
        // Set before painting because a hidden bar is not moved: for numbers 14, 15 and 40 this
        // value has to come back unchanged. Pages 0 and 11 show that a visible bar does move away
        // from it.
        m.SelectedY = 272;
        MenuCat = c.cat;
        MenuRow = c.row;
        MenuCol = c.col;
        const auto page = NewSettingsOverlayPage(c.cat);
        ShowSettingsModel(m, page.get());
        EXPECT_EQ(White(m), c.white) << c.what;
        EXPECT_EQ(m.MenuSelected().Visible, c.bar) << c.what;
        EXPECT_EQ(m.SelectedY, c.barY) << c.what;
        EXPECT_EQ(m.Help().Text, c.help) << c.what;
        // These numbers have no page behind them, so each cell that exists has to be empty. Cell
        // is asked for null first because the loops also cover gaps in the grid.
        if (c.cat > 13 || c.cat == 11) {
            for (int r = 1; r <= 14; ++r)
                for (int col = 0; col < 5; ++col)
                    if (m.Cell(r, col)) {
                        EXPECT_EQ(m.Cell(r, col)->Text, "") << c.what;
                    }
        }
    }
}

// One model is painted again and again and compared each time with a new model painted once. Any
// text, colour or visible picture that a paint fails to reset shows up as a difference between the
// two dumps.
TEST_F(OverlayFixture, NothingOfAnotherPageStays)
{
    Folders(12);
    tSettingsOverlayModel m;
    MenuCat = 1;
    MenuRow = 4;
    MenuCol = 1;
    ShowSettingsModel(m, NewSettingsOverlayPage(1).get());
    // Makes sure that page 1 really left something to clear. Markers are numbered from row 2 on,
    // so marker 3 belongs to the cursor row 4.
    ASSERT_TRUE(m.RemoveMarker(3).Visible);
    // The model is carried from one number to the next, so page 6 is painted over page 4 and so
    // on. Numbers 14 and 12 cover painting without page content over a filled page.
    for (int cat : {4, 6, 14, 12}) {
        MenuCat = cat;
        MenuRow = 0;
        MenuCol = 0;
        ShowSettingsModel(m, NewSettingsOverlayPage(cat).get());
        tSettingsOverlayModel fresh;
        ShowSettingsModel(fresh, NewSettingsOverlayPage(cat).get());
        // A hidden picture keeps its last picture, the hidden bar its place: only what shows
        // counts.
        if (!m.MenuSelected().Visible)
            m.SelectedY = fresh.SelectedY;
        // Both models get the same treatment, since a hidden item of the new model may have a
        // picture name as well.
        for (tSettingsOverlayModel* x : {&m, &fresh})
            for (int i = 0; i < tSettingsOverlayModel::Count; ++i)
                if (!x->Item(i).Visible)
                    x->Item(i).Picture.clear();
        EXPECT_EQ(m.Dump().toStdString(), fresh.Dump().toStdString()) << cat;
    }
}

// Every cell and help text of pages 0 to 5, with the cursor in the menu and on a cell.
TEST_F(OverlayFixture, PagesZeroToFiveMatchTheirGoldenDumps)
{
    Folders(3);
    // The name is that of the golden file, without its ending. Row 0 leaves the cursor in the
    // menu; the other entries put it on a cell, which also brings that cell's colour and help text
    // into the dump.
    const struct
    {
        const char* name;
        int cat, row, col;
    } cases[] = {
        {"page0_menu", 0, 0, 0},
        {"page0_row3", 0, 3, 0},
        {"page1_row9", 1, 9, 0},
        {"page1_folder_icon", 1, 1, 0},
        {"page2_row14B", 2, 14, 1},
        {"page3_row1A", 3, 1, 0},
        {"page4_row2", 4, 2, 0},
        {"page5_row9", 5, 9, 0},
    };
    for (const auto& c : cases)
        ExpectGolden(Paint(c.cat, c.row, c.col), QString::fromLatin1(c.name));
}

// Rows 2 to 8 show seven folders at a time, and FolderIndex, counted from 0, selects one of them.
// With twelve folders, index 6 and the cursor on row 5, the list starts at folder 4, so row 5
// shows folder 7. The start is capped at 12 - 7 + 1 = 6, which keeps the last row filled, and an
// index outside the list is brought back to one of the two ends.
TEST_F(OverlayFixture, MovieFolderListScrollsAndMarks)
{
    struct
    {
        const char* what;
        int folders, folderIndex, row, col;
        int first;   // the folder number on row 2 (0: none shown)
        int shown;   // folder rows filled
        // Remove markers show only while the cursor is in column B, one for each folder row
        // filled.
        int markers; // remove markers shown
        // Red is the folder row under the cursor. Row 1 holds the remove entry and a row past the
        // last folder is empty, so neither gives a red row.
        int red;     // the row drawn red (0: none)
    } cases[] = {
        {"no folders", 0, 0, 1, 1, 0, 0, 0, 0},
        {"seven never scroll", 7, 6, 8, 1, 1, 7, 7, 8},
        {"twelve, selection near the top", 12, 3, 5, 1, 1, 7, 7, 5},
        {"twelve, selection on row 5", 12, 6, 5, 1, 4, 7, 7, 5},
        {"twelve, capped at the end", 12, 11, 8, 1, 6, 7, 7, 8},
        {"twelve, on the remove entry", 12, 0, 1, 1, 1, 7, 7, 0},
        {"twelve, cursor in column A", 12, 0, 3, 0, 1, 7, 0, 0},
        {"negative index", 12, -5, 1, 1, 1, 7, 7, 0},
        {"index past the list", 12, 400, 2, 1, 6, 7, 7, 2},
        {"three folders, cursor past them", 3, 0, 6, 1, 1, 3, 3, 0},
    };
    for (const auto& c : cases) {
        Folders(c.folders);
        FolderIndex = c.folderIndex;
        tSettingsOverlayModel m = Paint(1, c.row, c.col);
        EXPECT_TRUE(m.Folders().Visible) << c.what;
        // The remove entry has no text while there is no folder to remove.
        EXPECT_EQ(CellText(m, 1, 1), c.folders ? "fM01_MovieRemoveFolders" : "") << c.what;
        int shown = 0, markers = 0, red = 0;
        for (int row = 2; row <= 8; ++row) {
            const QString text = CellText(m, row, 0);
            if (!text.isEmpty()) {
                ++shown;
                // Each folder text stands behind 15 blanks. Row 2 shows folder number first, so a
                // given row shows first + row - 2: with first 4, row 5 shows folder 7.
                EXPECT_EQ(text, QString(15, ' ') + QStringLiteral("M:\\Movies\\Folder %1\\").arg(c.first + row - 2)) << c.what;
            }
            if (m.RemoveMarker(row - 1).Visible) {
                ++markers;
                // The picture of the marker and the colour of the folder text have to agree: both
                // are red on the selected row, and any other visible marker is gray.
                const bool isRed = m.RemoveMarker(row - 1).Picture == "ImageSmallXRed";
                EXPECT_EQ(m.Cell(row, 0)->Color == kSettingsRed, isRed) << c.what << " row " << row;
                if (isRed)
                    red = row;
                else
                    EXPECT_EQ(m.RemoveMarker(row - 1).Picture, "ImageSmallXGray") << c.what;
            }
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(markers, c.markers) << c.what;
        EXPECT_EQ(red, c.red) << c.what;
    }
}

TEST_F(OverlayFixture, MusicFolderListDoesNotScroll)
{
    Settings.MusicFolders.clear();
    for (int i = 1; i <= 9; ++i)
        Settings.MusicFolders.append({QStringLiteral("/music/%1").arg(i), false});
    // Index 8 is the last of nine folders and would scroll the movie list. Here row 2 still shows
    // folder 1 and row 8 folder 7, so folders 8 and 9 do not appear.
    FolderIndex = 8;
    tSettingsOverlayModel m = Paint(2, 4, 1);
    for (int row = 2; row <= 8; ++row)
        EXPECT_EQ(CellText(m, row, 0), QString(15, ' ') + QStringLiteral("/music/%1").arg(row - 1));
    // The red row follows MenuRow and not FolderIndex: the cursor is on row 4, which is marker 3.
    EXPECT_EQ(m.Cell(4, 0)->Color, kSettingsRed);
    EXPECT_EQ(m.RemoveMarker(3).Picture, "ImageSmallXRed");
    EXPECT_EQ(m.Help().Text, "fM02_MusicRemoveFolders_Help");
}

// Folder texts go to the cell without shortening or escaping, so 500 characters, tabs, line breaks
// and control characters arrive as they are in the settings.
TEST_F(OverlayFixture, LongAndOddFolderTextsAreShownAsStored)
{
    Folders(0);
    Settings.Folders.append({QString(500, 'x'), false});
    Settings.Folders.append({QStringLiteral("a\tb\nc\x01"), false});
    tSettingsOverlayModel m = Paint(1, 2, 1);
    EXPECT_EQ(CellText(m, 2, 0), QString(15, ' ') + QString(500, 'x'));
    EXPECT_EQ(CellText(m, 3, 0), QString(15, ' ') + QStringLiteral("a\tb\nc\x01"));
}

TEST_F(OverlayFixture, CacheTextsFollowTheFolderAtEveryRepaint)
{
    // Row 10 of page 1, in column B, and row 6 of page 0 show the state of the same movie cache,
    // so both have to give the same text.
    EXPECT_EQ(CellText(Paint(1, 0, 0), 10, 1), "fM01_ClearMovieCache");
    EXPECT_EQ(CellText(Paint(0, 0, 0), 6, 0), "fM01_ClearMovieCache");
    EXPECT_EQ(CellText(Paint(2, 0, 0), 11, 0), "fM02_MusicCacheCleared");
    // The folder goes away while ArtCacheDir stays the same. The text changes only if the disk is
    // looked at again on each paint.
    QDir(ArtCacheDir).removeRecursively();
    EXPECT_EQ(CellText(Paint(1, 0, 0), 10, 1), "fM01_MovieCacheCleared");
    // A file, a dangling link and an empty path are no cache folder.
    dir.write("CacheFile", "x");
    ArtCacheDir = dir.file("CacheFile");
    EXPECT_EQ(CellText(Paint(1, 0, 0), 10, 1), "fM01_MovieCacheCleared");
    // The target "gone" is never created, so the link exists but leads to no folder.
    QFile::link(dir.file("gone"), dir.file("Dangling"));
    ArtCacheDir = dir.file("Dangling");
    EXPECT_EQ(CellText(Paint(0, 0, 0), 6, 0), "fM01_MovieCacheCleared");
    ArtCacheDir.clear();
    EXPECT_EQ(CellText(Paint(0, 0, 0), 6, 0), "fM01_MovieCacheCleared");
    QDir().mkpath(AlbumCacheDir);
    EXPECT_EQ(CellText(Paint(2, 0, 0), 11, 0), "fM02_ClearMusicCache");
}

// All cases run in one test without a new SetUp, so a value set by one case stays for the next.
// Each case therefore sets the one field that its row shows.
TEST_F(OverlayFixture, ValueFormats)
{
    struct
    {
        const char* what;
        // Runs just before the paint, because the cell text is made from the setting at that
        // moment.
        std::function<void()> set;
        int cat, row;
        // The whole text of column A. Values without a name of their own are covered too: an
        // unlisted frequency is printed as plain Hz, three speakers read as stereo, and a media or
        // disc type outside its list leaves nothing behind the colon. A last sync before
        // 2020-01-01, or one that is no usable date such as NaN or 1e300, reads as fNone, and one
        // at midnight shows the date alone.
        QString text;
    } cases[] = {
        {"controller time-out", [] { Settings.QHBTimeout = 30; }, 0, 3, "fM00_QHBTimeout:  30 s"},
        {"ISO time-out", [] { Settings.ISOMountTimeout = 15; }, 5, 1, "fM05_ISOTimeout:  15s"},
        {"tool delay", [] { Settings.RedFoxDelay = 0; }, 5, 3, "fM05_RedFoxProcDelay:  0s"},
        {"drive letter", [] { Settings.VCDDriveLetter = "V"; }, 5, 6, "fM05_VCDDriveLetter:  V:\\"},
        {"no drive letter", [] { Settings.VCDDriveLetter.clear(); }, 5, 6, "fM05_VCDDriveLetter:  :\\"},
        {"44100", [] { Settings.Frequency = 44100; }, 4, 2, "fM04_BASSFrequency:  44.1KHz (fM04_CDQual)"},
        {"48000", [] { Settings.Frequency = 48000; }, 4, 2, "fM04_BASSFrequency:  48KHz (fM04_DVDQual)"},
        {"96000", [] { Settings.Frequency = 96000; }, 4, 2, "fM04_BASSFrequency:  96KHz (fM04_AudDVDQual)"},
        {"192000", [] { Settings.Frequency = 192000; }, 4, 2, "fM04_BASSFrequency:  192KHz (fM04_StudioQual)"},
        {"22050", [] { Settings.Frequency = 22050; }, 4, 2, "fM04_BASSFrequency:  22050Hz"},
        {"negative frequency", [] { Settings.Frequency = -1; }, 4, 2, "fM04_BASSFrequency:  -1Hz"},
        {"mono", [] { Settings.Speakers = 1; }, 4, 3, "fM04_BASSChannels:  1.0 fM04_Mono"},
        {"stereo", [] { Settings.Speakers = 2; }, 4, 3, "fM04_BASSChannels:  2.0 fM04_Stereo"},
        {"three", [] { Settings.Speakers = 3; }, 4, 3, "fM04_BASSChannels:  2.0 fM04_Stereo"},
        {"quad", [] { Settings.Speakers = 4; }, 4, 3, "fM04_BASSChannels:  4.0 fM04_Quadraphonic"},
        {"5.1", [] { Settings.Speakers = 6; }, 4, 3, "fM04_BASSChannels:  5.1 fM04_Surround"},
        {"7.1", [] { Settings.Speakers = 8; }, 4, 3, "fM04_BASSChannels:  7.1 fM04_Surround"},
        {"last sync", [] { Settings.LastQHBSync = EncodeDelphiDate(2024, 3, 5) + EncodeDelphiTime(21, 7, 9); }, 0, 14,
            "fM00_LastSyncWithQHB:  2024-03-05 21:07:09"},
        {"last sync at midnight", [] { Settings.LastQHBSync = EncodeDelphiDate(2024, 3, 5); }, 0, 14, "fM00_LastSyncWithQHB:  2024-03-05"},
        {"first day of 2020", [] { Settings.LastQHBSync = EncodeDelphiDate(2020, 1, 1); }, 0, 14, "fM00_LastSyncWithQHB:  2020-01-01"},
        {"2019", [] { Settings.LastQHBSync = EncodeDelphiDate(2019, 12, 31) + 0.5; }, 0, 14, "fM00_LastSyncWithQHB:  fNone"},
        {"never", [] { Settings.LastQHBSync = 0; }, 0, 14, "fM00_LastSyncWithQHB:  fNone"},
        {"negative", [] { Settings.LastQHBSync = -700000; }, 0, 14, "fM00_LastSyncWithQHB:  fNone"},
        {"huge", [] { Settings.LastQHBSync = 1e300; }, 0, 14, "fM00_LastSyncWithQHB:  fNone"},
        {"not a number", [] { Settings.LastQHBSync = std::nan(""); }, 0, 14, "fM00_LastSyncWithQHB:  fNone"},
        {"collections", [] { Settings.DefaultMediaType = tMediaType::mtCols; }, 3, 3, "fM03_DefaultMediaType:  Collections"},
        {"media type outside the list", [] { Settings.DefaultMediaType = static_cast<tMediaType>(77); }, 3, 3, "fM03_DefaultMediaType:  "},
        {"all disc types", [] { Settings.DefaultDiscType = 0; }, 3, 4, "fM03_DefaultDiscType:  fAdvFilShowAllDiscTypes"},
        {"disc type outside the list", [] { Settings.DefaultDiscType = 9; }, 3, 4, "fM03_DefaultDiscType:  "},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(CellText(Paint(c.cat, 0, 0), c.row, 0), c.text) << c.what;
    }
}

TEST_F(OverlayFixture, DiscTypeNamesSitInTheTranslatedText)
{
    // A plain tTranslations with its built-in texts replaces the field names, because the name of
    // the disc has to appear inside a real sentence. The pointer is kept so that the expected
    // label comes from the same object.
    auto t = std::make_shared<tTranslations>();
    Translation.set(t);
    const char* names[] = {"4K Ultra HD", "Blu-ray", "HD DVD", "DVD"};
    // Disc types count from 1 and the array from 0, so type 2 has to show "Blu-ray".
    for (int d = 1; d <= 4; ++d) {
        Settings.DefaultDiscType = d;
        EXPECT_EQ(CellText(Paint(3, 0, 0), 4, 0), t->fM03_DefaultDiscType + ":  Show " + names[d - 1] + " Only");
    }
}

TEST_F(OverlayFixture, LockScreenRowReadsTheMachineHive)
{
    struct
    {
        const char* what;
        std::function<void()> set;
        QString value;
    } cases[] = {
        {"no value", [] {}, "fEnabled"},
        {"DWORD 0", [] { WriteRegEntry(HKEY_LOCAL_MACHINE, kLockKey, "NoLockScreen", quint32(0)); }, "fEnabled"},
        {"DWORD 1", [] { WriteRegEntry(HKEY_LOCAL_MACHINE, kLockKey, "NoLockScreen", quint32(1)); }, "fDisabled"},
        {"DWORD 2", [] { WriteRegEntry(HKEY_LOCAL_MACHINE, kLockKey, "NoLockScreen", quint32(2)); }, "fEnabled"},
    };
    // The order matters: "no value" has to run before the first write, and each later case
    // overwrites the value of the one before. Only 1 reads as disabled; 2 counts as enabled, so
    // the test is not simply for a value other than zero.
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(CellText(Paint(3, 0, 0), 10, 0), "fM03_Windows10LockScreen:  " + c.value) << c.what;
    }
    // A damaged machine hive reads as no value.
    const QString hive = RegistryHiveFile(HKEY_LOCAL_MACHINE);
    QFile f(hive);
    // Opening for writing empties the file, so nothing of the values written above is left in it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xfe[[[ not a hive\n=====\n");
    // Closed before the paint, so that the bytes are on disk when the page reads the hive.
    f.close();
    EXPECT_EQ(CellText(Paint(3, 0, 0), 10, 0), "fM03_Windows10LockScreen:  fEnabled");
}

// Painting page 5 does more than fill cells: it also stores the state in the global
// AutoplayDisabled. The test reads the global after each paint, once with nothing ignored and once
// with both video disc types ignored.
TEST_F(OverlayFixture, AutoplayRowStoresWhatTheDesktopSays)
{
    media->ignored = {};
    EXPECT_EQ(CellText(Paint(5, 0, 0), 9, 0), "fM05_DisableAutoplay");
    EXPECT_FALSE(AutoplayDisabled);
    media->ignored = {"x-content/video-bluray", "x-content/video-dvd"};
    EXPECT_EQ(CellText(Paint(5, 0, 0), 9, 0), "fM05_AutoplayDisabled");
    EXPECT_TRUE(AutoplayDisabled);
}

TEST_F(OverlayFixture, EmptyTranslationFieldsShowEmptyTexts)
{
    Translation.set(std::make_shared<tTranslations>([] {
        tTranslations t;
        // The label and both possible values are emptied, so the result does not depend on UseQHB.
        // What stays is the fixed separator, a colon and two blanks.
        t.fM00_UseQHB.clear();
        t.fEnabled.clear();
        t.fDisabled.clear();
        return t;
    }()));
    EXPECT_EQ(CellText(Paint(0, 0, 0), 1, 0), ":  ");
}

TEST_F(OverlayFixture, PagesAsSettingsPagesGiveTheirCellTexts)
{
    tSettingsPages pages;
    // Numbers 11 and 12 are left out because there is no page object for them, as the null checks
    // below show; that gives 12 pages for the numbers 0 to 13.
    for (int p : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13})
        pages.Add(NewSettingsOverlayPage(p));
    EXPECT_EQ(pages.Count(), 12);
    EXPECT_EQ(NewSettingsOverlayPage(11), nullptr);
    EXPECT_EQ(NewSettingsOverlayPage(12), nullptr);
    // The cursor is passed as row 2, counted from 1, but the returned grid counts rows from 0: row
    // 2 is grid[1], and grid[12][2] is cell 13C. The 48KHz comes from the frequency in SetUp.
    const auto grid = PaintSettingsPage(*pages.Find(4), 2, 0);
    EXPECT_EQ(grid[1][0].Label, "fM04_BASSFrequency:  48KHz (fM04_DVDQual)");
    EXPECT_TRUE(grid[1][0].Focused);
    EXPECT_FALSE(grid[1][2].Enabled); // row 2 has no column C
    EXPECT_TRUE(grid[12][2].Enabled);
}

} // namespace
