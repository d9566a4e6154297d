// What the cells of pages 0 to 3 do: toggles and the disc-type cycle, the folder-list rules of
// pages 1 and 2, adding folders, cache deletion that never follows links, the sort and
// media-type choosers and the lock-screen policy on the test machine hive.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "shared/TGX_Registry.h"
#include "tests/support/FakeMediaHandling.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kLockScreenKey = QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization");

// The settings, the cursor and the list position are globals shared with the code under test.
// Settings goes back to defaults before and after each test, so a toggle or folder of one test
// cannot reach the next. The cursor and folder indexes are not reset here; a test puts them where
// it needs them.
struct ActionsFixture : ::testing::Test
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    ScopedFakeMediaHandling media;

    void SetUp() override
    {
        InstallFakeServices();
        Fakes().Reset();
        Settings = tSettings();
        Row = RowSettings;
    }
    void TearDown() override
    {
        Settings = tSettings();
        Fakes().Reset();
    }
    // Enter or a click on the cursor's cell of the page.
    static bool Act(int Page, int Row, int Col)
    {
        // The cursor globals go onto the cell before the call, as the page reads them besides its
        // arguments. The page object is new each time, so what must last from one call to the next
        // lives in the globals.
        MenuCat = Page;
        MenuRow = Row;
        MenuCol = Col;
        return NewSettingsOverlayPage(Page)->ActOnCell(Row, Col);
    }
    // Keeps only the paths, so a list can be compared with a plain QStringList.
    static QStringList Folders(const QList<tScannedFolders>& list)
    {
        QStringList out;
        for (const auto& f : list)
            out << f.Folder;
        return out;
    }
};

TEST_F(ActionsFixture, TogglesAndTheDiscTypeCycle)
{
    struct
    {
        int page, row, col;
        // A pointer to member lets one loop read and compare a different setting for each cell.
        bool tSettings::*field;
    } toggles[] = {
        {0, 1, 0, &tSettings::UseQHB},
        {0, 7, 0, &tSettings::UserPromptOnStartup},
        {1, 9, 0, &tSettings::AutoScan},
        {1, 10, 0, &tSettings::LocalArt},
        {1, 11, 0, &tSettings::ImportTitlesMissingXML},
        {1, 11, 1, &tSettings::ImportMyMoviesXML},
        {1, 12, 0, &tSettings::SyncOfflineTitles},
        {1, 12, 1, &tSettings::KeepOfflineTitles},
        {1, 13, 0, &tSettings::CreateEpiFiles},
        {2, 10, 0, &tSettings::LocalAlbumArt},
        {2, 13, 0, &tSettings::MusicGenreMappingEnabled},
        {3, 2, 0, &tSettings::DefaultShowWatched},
        {3, 5, 0, &tSettings::StartInMusicMode},
        {3, 6, 0, &tSettings::PerfMon},
        {3, 7, 0, &tSettings::Debug},
        {3, 8, 0, &tSettings::CheckForUpdates},
        {3, 9, 0, &tSettings::CheckForAnyDVDUpdates},
    };
    for (const auto& t : toggles) {
        // The value is read first, so the check holds whatever the field's default is.
        const bool before = Settings.*t.field;
        EXPECT_TRUE(Act(t.page, t.row, t.col)) << t.page << " " << t.row << " " << t.col;
        EXPECT_EQ(Settings.*t.field, !before) << t.page << " " << t.row << " " << t.col;
    }
    // Pairs of start value and expected value. 4 wraps to 0, and values outside 0 to 4 also land
    // on 0: -3 gives 0, not -2.
    const int cycle[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {9, 0}, {-3, 0}};
    for (const auto& c : cycle) {
        Settings.DefaultDiscType = c[0];
        EXPECT_TRUE(Act(3, 4, 0));
        EXPECT_EQ(Settings.DefaultDiscType, c[1]) << c[0];
    }
    // Cells without an action change nothing.
    EXPECT_FALSE(Act(3, 11, 0));
    EXPECT_FALSE(Act(0, 14, 0));
    // Column 0 of this row is the AutoScan toggle, so the column has to be told apart as well.
    EXPECT_FALSE(Act(1, 9, 1));
}

TEST_F(ActionsFixture, MovieFolderListSelectsAndRemoves)
{
    // Ten folders are more than the list's seven rows (2 to 8), so the test has to scroll.
    for (int i = 0; i < 10; ++i)
        Settings.Folders.append({QStringLiteral("/m/%1/").arg(i), false});
    // Into the list from the remove entry.
    EXPECT_FALSE(Act(1, 1, 1));
    EXPECT_EQ(MenuRow, 2);
    EXPECT_EQ(MenuCol, 1);
    EXPECT_EQ(FolderIndex, 0);
    EXPECT_EQ(FolderXIndex, 0);
    // Unlike Act, this leaves MenuRow and MenuCol alone. The list rows only work while MenuCol is
    // 1, as the end of this test shows, and Act(1, row, 0) would set it to 0.
    auto click = [](int row) {
        MenuCat = 1;
        return NewSettingsOverlayPage(1)->ActOnCell(row, 0);
    };
    // Selecting the folder on row 7 (index 5): the list scrolls, the selection stands on row 5.
    EXPECT_FALSE(click(7));
    // Row 7 with nothing scrolled is index 7 - 2 = 5. FolderXIndex is the place within the visible
    // rows, 5 - 2 = 3, so the first visible folder is now 5 - 3 = 2.
    EXPECT_EQ(FolderIndex, 5);
    EXPECT_EQ(MenuRow, 5);
    EXPECT_EQ(FolderXIndex, 3);
    // Row 8 shows index 8 (offset 2); then the last one (index 9) stands on row 8.
    EXPECT_FALSE(click(8));
    EXPECT_EQ(FolderIndex, 8);
    // Index 8 on row 7 means an offset of 8 - 5 = 3. The offset stops there, as 10 folders less 7
    // rows leave 3, so the next click on row 8 reaches 3 + 6 = 9.
    EXPECT_EQ(MenuRow, 7);
    EXPECT_FALSE(click(8));
    EXPECT_EQ(FolderIndex, 9);
    EXPECT_EQ(MenuRow, 8);
    // Clicking the selected folder removes it; the selection moves to the new last folder.
    EXPECT_TRUE(click(8));
    EXPECT_EQ(Settings.Folders.size(), 9);
    EXPECT_FALSE(Folders(Settings.Folders).contains("/m/9/"));
    EXPECT_EQ(FolderIndex, 8);
    EXPECT_EQ(MenuRow, 8);
    // Removing index 5 of the middle keeps the index.
    EXPECT_FALSE(click(5));
    EXPECT_EQ(FolderIndex, 5);
    EXPECT_TRUE(click(5));
    EXPECT_EQ(FolderIndex, 5);
    // "/m/5/" is gone and its successor has moved up into the same index.
    EXPECT_EQ(Settings.Folders[5].Folder, "/m/6/");
    // With the cursor in column A the rows do nothing.
    MenuCol = 0;
    const int index = FolderIndex;
    EXPECT_FALSE(click(3));
    EXPECT_EQ(FolderIndex, index);
    EXPECT_EQ(Settings.Folders.size(), 8);
}

TEST_F(ActionsFixture, MusicFolderListRemovesTheThird)
{
    for (int i = 1; i <= 3; ++i)
        Settings.MusicFolders.append({QStringLiteral("/music/%1/").arg(i), false});
    EXPECT_FALSE(Act(2, 1, 1));
    EXPECT_EQ(MenuRow, 2);
    EXPECT_EQ(FolderXIndex, 0);
    MenuCat = 2;
    // One page object serves all the clicks below; the selection is still carried by the globals.
    // Act has left MenuCol for the page to set, and the list needs it in column 1.
    auto page = NewSettingsOverlayPage(2);
    EXPECT_FALSE(page->ActOnCell(4, 0)); // selects the third
    EXPECT_EQ(MenuRow, 4);
    EXPECT_EQ(FolderXIndex, 2);
    // Row 6 would be index 4 of three folders. The selection must stay on row 4, or the next click
    // would select instead of remove.
    EXPECT_FALSE(page->ActOnCell(6, 0)); // an empty row
    EXPECT_EQ(MenuRow, 4);
    EXPECT_TRUE(page->ActOnCell(4, 0)); // removes it
    EXPECT_EQ(Folders(Settings.MusicFolders), QStringList({"/music/1/", "/music/2/"}));
    EXPECT_EQ(MenuRow, 3);
    EXPECT_EQ(FolderXIndex, 1);
    // One click each is enough here, because every removal has already moved the selection to the
    // new last folder.
    EXPECT_TRUE(page->ActOnCell(3, 0));
    EXPECT_TRUE(page->ActOnCell(2, 0));
    EXPECT_TRUE(Settings.MusicFolders.isEmpty());
    // With the list empty the cursor leaves it for the add entry in column A.
    EXPECT_EQ(MenuRow, 1);
    EXPECT_EQ(MenuCol, 0);
    // Removing from an empty list: nothing happens.
    MenuCol = 1;
    MenuRow = 2;
    FolderXIndex = 0;
    // The result is true although nothing was removed, so true does not prove that the list
    // changed.
    EXPECT_TRUE(page->ActOnCell(2, 0));
    EXPECT_TRUE(Settings.MusicFolders.isEmpty());
}

TEST_F(ActionsFixture, AddedFoldersAreStoredWithOneSeparator)
{
    // The added separator follows the path's own style, "\\" after a drive path and "/" otherwise,
    // and a path that ends in one gets no second.
    struct
    {
        QString picked, stored;
    } cases[] = {
        {"/srv/movies", "/srv/movies/"},
        {"/srv/movies/", "/srv/movies/"},
        {"/", "/"},
        {"D:\\", "D:\\"},
        {"D:\\Movies", "D:\\Movies\\"},
        {QString(4000, 'a').prepend('/'), QString(4000, 'a').prepend('/') + '/'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFolderEntry(c.picked), c.stored) << c.picked.left(20).toStdString();
    // The folder choice of the prompt service, with its title, button and start folder.
    prompts->pathAnswers = {"/srv/a", "", "/srv/b"};
    // The scripted answers are used up in order, one for each call; the empty one stands for a
    // cancelled choice.
    EXPECT_TRUE(Act(1, 1, 0));
    EXPECT_FALSE(Act(1, 1, 0)); // cancelled
    EXPECT_TRUE(Act(2, 1, 0));
    EXPECT_EQ(Folders(Settings.Folders), QStringList({"/srv/a/"}));
    EXPECT_EQ(FolderIndex, 0);
    EXPECT_EQ(Folders(Settings.MusicFolders), QStringList({"/srv/b/"}));
    EXPECT_EQ(prompts->pathRequests, QStringList(3, "folder|Select a directory|Select|" + QDir::homePath()));
}

TEST_F(ActionsFixture, CacheDeletionNeverFollowsLinks)
{
    // The folder "keep" lies outside the cache and is reached from it only through a link. A
    // deletion that walked through the link would take precious.jpg with it.
    QDir().mkpath(dir.file("keep/inner"));
    dir.write("keep/inner/precious.jpg", "x");
    QDir().mkpath(dir.file("cache/sub"));
    dir.write("cache/sub/a.jpg", "x");
    ASSERT_TRUE(QFile::link(dir.file("keep"), dir.file("cache/link")));
    ArtCacheDir = dir.file("cache/");
    EXPECT_FALSE(Act(0, 6, 0));
    EXPECT_FALSE(QFileInfo::exists(dir.file("cache")));
    EXPECT_TRUE(QFile::exists(dir.file("keep/inner/precious.jpg")));
    // A cache path that is itself a link is only unlinked.
    ASSERT_TRUE(QFile::link(dir.file("keep"), dir.file("albums")));
    // The "/" at the end matters: a path written that way resolves to the link's target, so the
    // link has to be recognised without it.
    AlbumCacheDir = dir.file("albums/");
    EXPECT_FALSE(Act(2, 11, 0));
    // isSymLink also notices a link left dangling, which exists() would report as missing.
    EXPECT_FALSE(QFileInfo(dir.file("albums")).isSymLink());
    EXPECT_TRUE(QFile::exists(dir.file("keep/inner/precious.jpg")));
    // Missing, empty and the root: nothing happens.
    EXPECT_FALSE(Act(1, 10, 1)); // the movie cache is gone already
    EXPECT_FALSE(SettingsDeleteCache(QString()));
    // This is the real root of the machine running the test, so the refusal has to come before
    // anything is deleted.
    EXPECT_FALSE(SettingsDeleteCache(QStringLiteral("/")));
    EXPECT_TRUE(QDir("/").exists());
}

TEST_F(ActionsFixture, SortsAndMediaTypesOpenTheirChoosers)
{
    Settings.DefaultDocsSort = tSort::SortAddedDes;
    EXPECT_FALSE(Act(3, 4, 1));
    EXPECT_EQ(Row, RowSetDocsSort);
    // The chooser opens on the current setting, with the enum's number as its index.
    EXPECT_EQ(SortIndex, int(tSort::SortAddedDes));
    EXPECT_TRUE(Fakes().Calls.contains("ShowSort")) << Fakes().Calls.join('\n').toStdString();
    Row = RowSettings;
    Settings.DefaultMediaType = tMediaType::mtDoc;
    EXPECT_FALSE(Act(3, 3, 0));
    EXPECT_EQ(Row, RowSetMediaType);
    EXPECT_EQ(MediaTypeIndex, 4);
    EXPECT_TRUE(Fakes().Calls.contains("ShowMediaTypes"));
    // rows and cells run in parallel: entry i of cells must open the chooser in entry i of rows.
    const tRowTypes rows[] = {RowSetSort, RowSetMovieSort, RowSetTVSeriesSort, RowSetMusicSort, RowSetDocsSort, RowSetOtherSort};
    const int cells[][2] = {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    for (int i = 0; i < 6; ++i) {
        // Set back each time, so a cell that opens nothing cannot pass on the row left by the one
        // before.
        Row = RowSettings;
        Act(3, cells[i][0], cells[i][1]);
        EXPECT_EQ(Row, rows[i]) << i;
    }
}

TEST_F(ActionsFixture, LockScreenToggleOnTheMachineHive)
{
    // The order matters: "absent" needs a hive without the value, and each case leaves one behind.
    // The other two write their own start value first.
    struct
    {
        const char* what;
        std::function<void()> before;
        QString after;
    } cases[] = {
        {"absent", [] {}, "01000000"},
        {"DWORD 1", [] { WriteRegEntry(HKEY_LOCAL_MACHINE, kLockScreenKey, "NoLockScreen", quint32(1)); }, "00000000"},
        {"DWORD 2", [] { WriteRegEntry(HKEY_LOCAL_MACHINE, kLockScreenKey, "NoLockScreen", quint32(2)); }, "01000000"},
    };
    for (const auto& c : cases) {
        c.before();
        Settings.Changed = false;
        EXPECT_FALSE(Act(3, 10, 0)) << c.what;
        // The hex text shows the DWORD's bytes lowest first, so "01000000" is 1. Only 1 counts as
        // switched on: 1 turns to 0, while 2 turns to 1 just as a missing value does.
        EXPECT_EQ(ReadRegEntry(HKEY_LOCAL_MACHINE, kLockScreenKey, "NoLockScreen", "Hex"), c.after) << c.what;
        // The policy is kept in the registry and not in Settings, so the toggle must not mark the
        // settings as changed.
        EXPECT_FALSE(Settings.Changed) << c.what;
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

} // namespace
