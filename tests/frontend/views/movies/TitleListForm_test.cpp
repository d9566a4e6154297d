// The main form's title-list step: the list installed, the end-of-pass state and the refresh
// calls; and the keys of the cover rows and the switches reaching the real routines.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/movies/TGX_TitleList.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/shell/TGX_MovieViewsService.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace vk;

namespace {

// Runs the form's title-list step on a three-title library and checks what it leaves behind in the
// program's global state: the sorted list, the selected row and index, the icon and the loaded
// flag. Fake services record the refresh calls by name, so their order and arguments can be
// compared. A second fixture swaps in the real services and sends keys to the form, so that a key
// press changes a title or a switch and the list is rebuilt from it. Because the state is global,
// the fixtures set it up before each test.
tTitle MovieTitle(const QString& id, const QString& sortTitle)
{
    tTitle t;
    t.ID = id;
    t.Title = sortTitle;
    t.SortTitle = sortTitle;
    t.MediaType = mtMovie;
    t.RatingID = 1;
    return t;
}

class TitleListForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        // A fixed locale keeps the sort order independent of the machine that runs the tests.
        TitleListLocaleName = QStringLiteral("en_US");
        form = std::make_unique<TForm1>();
        // Form1 is only a borrowed pointer for code that reaches the form globally; the unique_ptr
        // owns it. TearDown clears the pointer first so that it never refers to a destroyed form.
        Form1 = form.get();
        ShowWatched = true;
        AdvFilMaxYear = 9999;
        // The library order differs from the alphabetical one, so a sorted result of Alien, Heat,
        // Zodiac must carry the library positions 1, 0, 2.
        MovieDB.Title = {MovieTitle("H", "Heat"), MovieTitle("A", "Alien"), MovieTitle("Z", "Zodiac")};
        MovieDB.Title[2].WatchList = true;
        Row = RowTop;
        // Cleared last, so that calls made while the form was being set up do not count in a test.
        Fakes().Calls.clear();
    }
    void TearDown() override
    {
        Form1 = nullptr;
        form.reset();
    }
    QStringList Calls() const { return Fakes().Calls; }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};

TEST_F(TitleListForm, InstallsTheSortedListAndRefreshes)
{
    ::SortMovies(*form);
    EXPECT_EQ(SortedTitles.Strings, QStringList({"Alien", "Heat", "Zodiac"}));
    EXPECT_EQ(SortedTitles.Objects, QList<int>({1, 0, 2}));
    EXPECT_TRUE(DataLoaded);
    EXPECT_EQ(Row, RowA);
    EXPECT_EQ(ItemIndex, 0);
    EXPECT_FALSE(form->LabelProcessing->Visible());
    EXPECT_EQ(Calls(), QStringList({"UpdateDetails", "LoadDVDCovers:0", "UpdateIcons"}));
}

TEST_F(TitleListForm, EmptyLibrary)
{
    MovieDB.Title.clear();
    // Set beforehand so that the false expected below must come from the pass itself.
    DataLoaded = true;
    ::SortMovies(*form);
    EXPECT_EQ(SortedTitles.Count(), 0);
    EXPECT_FALSE(DataLoaded);
    EXPECT_EQ(ItemIndex, -1);
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(IconNum, IconSync);
    EXPECT_EQ(Calls(), QStringList({"LoadDVDCovers:-1", "UpdateIcons"}));
}

TEST_F(TitleListForm, EmptyResultWithAndWithoutTheWatchList)
{
    struct Case
    {
        bool watchList;
        tRowTypes rowBefore, rowAfter;
        tIcons icon;
        bool label;
    };
    // An empty result moves the selection from a cover row to the top row, but leaves the search
    // box alone so that the user can go on typing. The label and the watch-list icon depend on the
    // switch, not on the row.
    const Case cases[] = {
        {true, RowA, RowTop, IconWatchList, true},
        {false, RowA, RowTop, IconSync, false},
        {true, RowSearchEdit, RowSearchEdit, IconWatchList, true},
        {false, RowSearchEdit, RowSearchEdit, IconSync, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.watchList << " " << int(c.rowBefore));
        // Zodiac is the one title on the watch list, so clearing its flag empties that view. The
        // rows without the watch list get their empty result from a search text that matches
        // nothing.
        MovieDB.Title[2].WatchList = false;
        ShowWatchList = c.watchList;
        SearchFilterTitle = c.watchList ? QString() : QStringLiteral("nothing like it");
        Row = c.rowBefore;
        // The preceding case may have left the label visible, which would hide a missing update
        // here.
        form->LabelProcessing->SetVisible(false);
        ::SortMovies(*form);
        EXPECT_EQ(SortedTitles.Count(), 0);
        EXPECT_TRUE(DataLoaded) << "the library holds titles";
        EXPECT_EQ(Row, c.rowAfter);
        EXPECT_EQ(ItemIndex, -1);
        EXPECT_EQ(IconNum, c.icon);
        EXPECT_EQ(form->LabelProcessing->Visible(), c.label);
        if (c.label) {
            EXPECT_EQ(form->LabelProcessing->Text(), "No WatchList Titles");
        }
    }
}

TEST_F(TitleListForm, SearchTypingKeepsItsRow)
{
    Row = RowSearchEdit;
    SearchFilterTitle = QStringLiteral("he");
    ::SortMovies(*form);
    EXPECT_EQ(SortedTitles.Strings, QStringList({"Heat"}));
    EXPECT_EQ(Row, RowSearchEdit);
    EXPECT_EQ(ItemIndex, 0);
}

TEST_F(TitleListForm, ClosingBuildsButDoesNotRefresh)
{
    Closing = true;
    ::SortMovies(*form);
    // The list is still built in full; only the steps after it, the loaded flag and the refresh
    // calls, are skipped.
    EXPECT_EQ(SortedTitles.Count(), 3);
    EXPECT_FALSE(DataLoaded);
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(TitleListForm, RefreshFaultIsReportedWithTheListInPlace)
{
    // The fault is raised in the first refresh call. The pass must catch it and report it in one
    // prompt, and the three entries show that the list was installed before refreshing began.
    Fakes().UpdateDetails = [] { throw EAccessViolation("Access violation"); };
    ::SortMovies(*form);
    EXPECT_EQ(SortedTitles.Count(), 3);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "[SortMovies] EAccessViolation: Access violation");
}

TEST_F(TitleListForm, PerformanceLineWhileStartUpIsTimed)
{
    Settings.PerfMon = true;
    StartupTimer.start();
    StartupTimerRunning = true;
    StartupPerfLog = std::make_unique<QStringList>();
    ::SortMovies(*form);
    ASSERT_EQ(StartupPerfLog->size(), 2);
    EXPECT_EQ(StartupPerfLog->at(0), " ");
    EXPECT_TRUE(QRegularExpression("^\\[\\d+\\.\\d{4}\\] Loading Cover Art$").match(StartupPerfLog->at(1)).hasMatch())
        << StartupPerfLog->at(1).toStdString();
    // PerfMon stays on, so the empty log shows that the running timer is also needed for a line to
    // be written.
    StartupTimerRunning = false;
    StartupPerfLog->clear();
    ::SortMovies(*form);
    EXPECT_TRUE(StartupPerfLog->isEmpty());
}

// The program's wiring: the keys of the cover rows and the switches reach the real routines.
class TitleListWired : public TitleListForm
{
protected:
    void SetUp() override
    {
        // The real services go in before the base set-up, so that the form is created with them
        // already in place.
        WireServices();
        TitleListForm::SetUp();
    }
    void TearDown() override
    {
        // Database threads get up to ten seconds to finish before the form is destroyed. The fakes
        // are put back last, since the services are shared by the tests that follow.
        WaitForDatabaseThreads(10000);
        TitleListForm::TearDown();
        InstallFakeServices();
    }
    void Key(quint16 key, quint8 shift = 0, QChar ch = QChar(0))
    {
        form->FormKeyDown(nullptr, key, ch, shift);
    }
};

TEST_F(TitleListWired, SwitchesAndCoverRowKeys)
{
    ::SortMovies(*form);
    ASSERT_EQ(SortedTitles.Count(), 3);
    Row = RowA;
    // This is the position in the library, not in the sorted list, where Alien stands at 0.
    TitleIndex = 1; // Alien
    Key(VK_ESCAPE);
    EXPECT_TRUE(MovieDB.Title[1].WatchedTGX);
    Key(0, 0, QLatin1Char('*'));
    EXPECT_TRUE(MovieDB.Title[1].WatchList);

    // Each shortcut is a toggle, and the two filters combine. Alien is now both watched and
    // listed, so it drops out here, stays out when the watch list is added, and returns once
    // watched titles are shown again.
    Key('U', ssCtrl); // watched titles off
    EXPECT_EQ(SortedTitles.Strings, QStringList({"Heat", "Zodiac"}));
    Key('W', ssCtrl); // only the watch list
    EXPECT_EQ(SortedTitles.Strings, QStringList({"Zodiac"}));
    Key('U', ssCtrl);
    EXPECT_EQ(SortedTitles.Strings, QStringList({"Alien", "Zodiac"}));
    Key('W', ssCtrl);
    EXPECT_EQ(SortedTitles.Count(), 3);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
}

} // namespace
