// The sort, media-type, genre, category, advanced-filter and search overlays on an offscreen
// main form over a small library: key scripts through the form's key handler (press and
// release), each ending with the list, the white labels and a screenshot; clicks; and the bad
// inputs (list lengths, long names, width texts, long and odd search texts, fast digits).
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/movies/TGX_TitleList.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/shell/TGX_MovieViewsService.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// One row of the library below. Its position in the table becomes the title's index in
// MovieDB.Title, and that position plus one becomes its ID, so reordering the rows changes both.
struct FixtureTitle
{
    const char* title;
    int runtime;
    int year;
    tDiscTypes disc;
    QStringList genres;
    QStringList cats;
};

// Eight titles: names for the search, runtimes, years and disc types for the sort and the
// advanced filter, genres and categories for the check lists.
const FixtureTitle kTitles[] = {
    {"Star Voyage", 121, 1999, dtBluray, {"Action", "Sci-Fi"}, {"Favourites"}},
    {"Stardust Road", 95, 2004, dtDVD, {"Drama"}, {"Kids & Family"}},
    {"Lone Star", 135, 2006, dtBluray, {"Action", "Drama"}, {"Favourites"}},
    {"Harbour Lights", 88, 2010, dtBluray, {"Drama", "Sci-Fi"}, {}},
    {"Starlit Night", 102, 2011, dtBluray, {"Action", "Sci-Fi"}, {"Kids & Family"}},
    {"Stage Fright", 140, 2008, dtDVD, {"Comedy"}, {}},
    {"Mist Garden", 77, 2002, dtBluray, {"Comedy", "Drama"}, {}},
    {"Northern Star", 110, 2000, dtHDDVD, {"Action"}, {}},
};

// Each test starts from the same eight titles, list on show and focus on the icon bar. Keys go in
// through Press and Ctrl, the overlays call back through the fake services wired to the real
// screens, and the outcome is read from global state such as Row and SortedTitles, from the labels
// through White, and from the rebuild counter.
class FilterOverlaysForm : public SkinFormTest
{
protected:
    void SetUp() override
    {
        PrepareProgram();
        TitleListLocaleName = QStringLiteral("en_US");
        LoadRatingsMap(SourceTreeFile("programfiles/Languages/Ratings.xml"));
        Settings.ShowOverlays = false;
        Settings.LocalArt = false;
        Settings.DVDRows = 3;
        Settings.WrapCovers = false;
        RowCount = 3;
        TGXMode = Movie;
        ShowWatched = true;
        // The applied and the working maximum both start at next year. The advanced-filter script
        // counts its key presses down from that value, so the two must agree.
        AdvFilMaxYear = NewAdvFilMaxYear = QDate::currentDate().year() + 1;
        StartForm();
        form->SetFill(Qt::black);
        form->FindScreen<tCoverWallScreen>()->CreateDVDCovers();
        // The library has to be filled before the first sort, which builds the list from it. That
        // sort is called directly and not through the fake service, so it leaves the rebuild
        // counter at 0.
        Library();
        RouteToTheForm();
        ::SortMovies(*form);
        // Cancelled overlays are expected to give the focus back to this row, so it is set after
        // the sort, as the starting point of the key scripts.
        Row = RowTop;
        // Calls recorded while the form was set up are dropped, so that a test starts with an
        // empty record.
        Fakes().Calls.clear();
    }

    void Library()
    {
        // A fresh database replaces whatever an earlier test left, such as the 300 genres of the
        // list-length test.
        MovieDB = tMovieDB();
        for (int i = 0; i < int(std::size(kTitles)); ++i) {
            const FixtureTitle& f = kTitles[i];
            tTitle t;
            t.ID = QString::number(i + 1);
            t.Title = t.SortTitle = QString::fromLatin1(f.title);
            t.Runtime = f.runtime;
            t.Year = f.year;
            t.DiscType = f.disc;
            t.Genres = f.genres;
            t.Cats = f.cats;
            t.MediaType = mtMovie;
            t.RatingID = 1;
            t.Online = true;
            t.Directory = program.path() + "Media/" + t.ID;
            QDir().mkpath(t.Directory);
            t.ImgFolder = "folder.jpg";
            // Every title gets a real JPEG in its own folder, in a colour worked out from its
            // index, so the covers can be told apart in the screenshots. Index 3, for example,
            // gives red 111, green 273 % 256 = 17 and blue 159.
            SolidImage(60, 90, qRgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256)).save(t.Directory + "/folder.jpg", "JPG", 95);
            MovieDB.Title.append(t);
        }
        // The check lists number their entries by these lists, not by the titles: Action is 0,
        // Comedy 1, Drama 2 and Sci-Fi 3. The genre tests rely on that order.
        MovieDB.MyGenres = {"Action", "Comedy", "Drama", "Sci-Fi"};
        MovieDB.MyCats = {"Favourites", "Kids & Family"};
        DataLoaded = true;
    }

    // The services the overlays call reach the real screens of this form.
    void RouteToTheForm()
    {
        // The functions hold the bare form pointer, and one also holds the fixture, so they may be
        // called only while both exist.
        tFakeServices& f = Fakes();
        TForm1* w = form.get();
        f.ShowSort = [w] { w->FindScreen<tSortOverlayScreen>()->Show(); };
        f.ShowMediaTypes = [w] { w->FindScreen<tMediaTypeOverlayScreen>()->Show(); };
        f.ShowGenre = [w] { w->FindScreen<tCheckListOverlayScreen>()->ShowGenre(); };
        f.ShowCats = [w] { w->FindScreen<tCheckListOverlayScreen>()->ShowCats(); };
        f.ShowAdvancedFilters = [w] { w->FindScreen<tAdvFilterOverlayScreen>()->Show(); };
        f.ShowSearch = [w] { w->FindScreen<tSearchOverlayScreen>()->Show(); };
        f.ShowSearchStr = [w] { w->FindScreen<tSearchOverlayScreen>()->ShowSearchStr(); };
        f.CreateCheckboxes = [w] { w->FindScreen<tCheckListOverlayScreen>()->CreateCheckboxes(); };
        // The counter goes up before the real sort runs. Tests use it to tell an overlay that
        // closed without work from one that rebuilt the list and happened to get the same order.
        f.SortMovies = [this, w] {
            ++rebuilds;
            ::SortMovies(*w);
        };
        f.LoadDVDCovers = [w](int i) { w->FindScreen<tCoverWallScreen>()->LoadDVDCovers(i); };
        // With no field focused, the three search functions answer false and an empty text, and
        // setting a text does nothing.
        f.SearchEditNameFocused = [w] { return w->FindScreen<tSearchOverlayScreen>()->Controls().Focused() != nullptr; };
        f.SearchEditNameText = [w] { return w->FindScreen<tSearchOverlayScreen>()->Controls().Focused() ? w->FindScreen<tSearchOverlayScreen>()->Controls().Focused()->Text() : QString(); };
        f.SetSearchEditNameText = [w](const QString& t) {
            if (w->FindScreen<tSearchOverlayScreen>()->Controls().Focused())
                w->FindScreen<tSearchOverlayScreen>()->Controls().Focused()->SetText(t);
        };
        // Keys for a part other than "Panels" are dropped, and the third argument is ignored.
        f.RowKey = [w](const QString& part, const QString& key, const QString&) {
            if (part == "Panels")
                w->ScreenRowKey(key);
        };
    }

    // A key pressed and released on the form, then the posted keys it caused.
    void Press(int qtKey, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Both events are delivered at once, the release before anything posted is handled. The
        // Pump rounds then run the posted keys; there are three because handling one posted key
        // may post another.
        QKeyEvent down(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(form.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, mods, text);
        QCoreApplication::sendEvent(form.get(), &up);
        for (int i = 0; i < 3; ++i)
            Pump();
    }
    void Press(int qtKey, int times)
    {
        // This resolves to the overload above, because the repeat count has no default here.
        for (int i = 0; i < times; ++i)
            Press(qtKey);
    }
    void Ctrl(int qtKey, bool shift = false)
    {
        Press(qtKey, {}, Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier));
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            Press(Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
    }

    static QStringList Sorted(QStringList l)
    {
        // The list arrives as a copy, so the caller's order is untouched. Tests use this where it
        // matters which titles are listed but not in what order.
        l.sort();
        return l;
    }
    // The titles of the list in order.
    static QStringList Listed()
    {
        QStringList out;
        // The entries are indexes into MovieDB.Title. An index outside the library yields an empty
        // title, which fails the comparison in the test instead of stopping the run.
        for (int t : SortedTitles.Objects)
            out.append(MovieDB.Title.value(t).Title);
        return out;
    }
    // The names of the visible labels below a control that are white.
    QStringList White(ui::TControl* root) const
    {
        QStringList out;
        // The function has to call itself for the children, which a plain lambda held in auto
        // cannot do by name.
        std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* item) {
            for (QGraphicsItem* child : item->childItems()) {
                auto* l = dynamic_cast<ui::TLabel*>(child);
                if (l && l->Visible() && l->FontColor() == QColor::fromRgba(ui::claColors::White))
                    out.append(l->Name());
                walk(child);
            }
        };
        walk(root);
        // The names come back in alphabetical order, so expected lists must be written that way
        // and do not depend on how the items are nested.
        out.sort();
        return out;
    }
    void Shot(const QString& name)
    {
        const QImage shot = form->Grab();
        // With the environment variable set the picture is kept in that folder, which is created
        // when needed; otherwise it goes to the test's program folder. A picture that cannot be
        // saved fails the test.
        const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
        if (!keep.isEmpty())
            QDir().mkpath(keep);
        EXPECT_TRUE(shot.save((keep.isEmpty() ? program.path() : keep + "/") + name + ".png"));
    }

    // Counts the sorts requested through the fake service since the fixture was set up.
    int rebuilds = 0;
};

// ---- sort ----------------------------------------------------------------------------------

TEST_F(FilterOverlaysForm, SortByRuntimeDescendingThenTheSameOrderClosesWithoutARebuild)
{
    Ctrl(Qt::Key_S);
    EXPECT_EQ(Row, RowSort);
    EXPECT_EQ(SortIndex, 0);
    // The index runs through pairs, two to a line: the line times two, plus 1 for the descending
    // arrow. Two presses down give 4, the runtime line, and one to the right gives 5.
    Press(Qt::Key_Down, 2);
    Press(Qt::Key_Right);
    EXPECT_EQ(SortIndex, 5);
    ui::TImage* bg = form->SortOverlay.ImageSortBackground;
    EXPECT_TRUE(bg->Visible());
    EXPECT_EQ(White(bg), QStringList({"Sort_Label_byRuntime", "Sort_Label_byRuntime_Down"}));
    EXPECT_EQ(bg->Width(), 385);
    Shot("overlay_sort_runtime_desc");

    Press(Qt::Key_Return);
    EXPECT_FALSE(bg->Visible());
    EXPECT_EQ(SortMethod, SortRuntimeDes);
    EXPECT_EQ(rebuilds, 1);
    // The runtimes behind this order are 140, 135, 121, 110, 102, 95, 88 and 77.
    EXPECT_EQ(Listed(), QStringList({"Stage Fright", "Lone Star", "Star Voyage", "Northern Star", "Starlit Night", "Stardust Road", "Harbour Lights", "Mist Garden"}));
    EXPECT_EQ(Row, RowA);

    // The order in force again: closed, no rebuild, the icon bar has the focus.
    Row = RowTop;
    // The overlay opens on the order in force, so Enter alone picks that order again.
    Ctrl(Qt::Key_S);
    EXPECT_EQ(SortIndex, 5);
    EXPECT_EQ(White(bg), QStringList({"Sort_Label_byRuntime", "Sort_Label_byRuntime_Down"}));
    Press(Qt::Key_Return);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(bg->Visible());
}

TEST_F(FilterOverlaysForm, SortCancelByKeysAndArrowClicks)
{
    Ctrl(Qt::Key_S);
    // Seven lines down from 0 is index 14, the Cancel line, in the same count of two per line.
    Press(Qt::Key_Down, 7);
    EXPECT_EQ(SortIndex, 14);
    EXPECT_EQ(White(form->SortOverlay.ImageSortBackground), QStringList({"Sort_Label_Cancel"}));
    Press(Qt::Key_Return);
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(rebuilds, 0);

    // A click on an arrow picks it and takes the Enter path.
    Ctrl(Qt::Key_S);
    form->Find<ui::TLabel>("Sort_Label_byProdYear_Up")->Click();
    EXPECT_EQ(SortIndex, 6);
    Pump();
    EXPECT_EQ(SortMethod, SortProdYearAsc);
    EXPECT_EQ(Listed().first(), "Star Voyage");
    EXPECT_EQ(rebuilds, 1);
}

// ---- media types ---------------------------------------------------------------------------

TEST_F(FilterOverlaysForm, MediaTypeCancelKeepsTheTypeButTakesItsSortAndRebuilds)
{
    // A sort is set by hand so that the one belonging to the media type can be seen to replace it,
    // even though the overlay is left by Cancel.
    SortMethod = SortRuntimeAsc;
    MediaTypeIndex = 0;
    // The overlay is shown directly and not by a key, so the row that routes the keys to it is set
    // here first.
    Row = RowMediaType;
    form->FindScreen<tMediaTypeOverlayScreen>()->Show();
    // Nine presses are more than there are lines below the first; the cursor stays on 7, the
    // Cancel line.
    Press(Qt::Key_Down, 9);
    EXPECT_EQ(MediaTypeIndex, 7);
    EXPECT_EQ(White(form->MediaTypeOverlay.ImageMediaTypeBackground), QStringList({"MediaType_Label7_Cancel"}));
    Shot("overlay_mediatype_cancel");
    Press(Qt::Key_Return);
    EXPECT_EQ(ShowMediaType, mtNotSet);
    EXPECT_EQ(SortMethod, GetSortMethod(mtNotSet));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(form->MediaTypeOverlay.ImageMediaTypeBackground->Visible());
}

// ---- genres and categories -----------------------------------------------------------------

TEST_F(FilterOverlaysForm, TickTwoGenresMatchAllThenClear)
{
    // Four genres: columns Action Comedy | Drama | Sci-Fi; the cursor starts on entry 2.
    Ctrl(Qt::Key_G);
    EXPECT_EQ(Row, RowGenre);
    EXPECT_EQ(GenreIndex, 2);
    // Drama stands first in the second column, so left lands on the first entry of the first
    // column. The two presses to the right below go back over Drama to Sci-Fi.
    Press(Qt::Key_Left);
    EXPECT_EQ(GenreIndex, 0);
    Press(Qt::Key_Return); // Action
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(GenreIndex, 3);
    Press(Qt::Key_Return); // Sci-Fi
    EXPECT_EQ(SelGenres, QStringList({"Action", "Sci-Fi"}));
    EXPECT_EQ(rebuilds, 0) << "ticking only repaints";
    // The tag joins two states: ticked or not, and under the cursor or not. Sci-Fi has both,
    // Action is ticked without the cursor, and Comedy has neither.
    EXPECT_EQ(form->FindScreen<tCheckListOverlayScreen>()->Controls().GenreCheckboxes[3]->TagString, "CheckBox_Yes_Selected");
    EXPECT_EQ(form->FindScreen<tCheckListOverlayScreen>()->Controls().GenreCheckboxes[0]->TagString, "CheckBox_Yes");
    EXPECT_EQ(form->FindScreen<tCheckListOverlayScreen>()->Controls().GenreCheckboxes[1]->TagString, "CheckBox_No");
    Press(Qt::Key_Down); // to match any of group 2
    // Buttons are numbered on from the last entry, so their index is the entry count plus a fixed
    // offset. With another number of genres the same button has another index.
    EXPECT_EQ(GenreIndex, 4 + 6);
    Press(Qt::Key_Right);
    EXPECT_EQ(GenreIndex, 4 + 7);
    ui::TImage* bg = form->FindScreen<tCheckListOverlayScreen>()->Controls().ImageGenresBackground;
    EXPECT_EQ(White(bg), QStringList({"Genres_Label_ShowOnly"}));
    // A column is one label with a line for each entry, while the check boxes are separate images
    // beside it.
    EXPECT_EQ(form->FindScreen<tCheckListOverlayScreen>()->Controls().Columns[0]->Text(), "Action\r\nComedy");
    EXPECT_FALSE(form->FindScreen<tCheckListOverlayScreen>()->Controls().Columns[3]->Visible());
    Shot("overlay_genres_match_all");
    Press(Qt::Key_Return);
    EXPECT_EQ(GenreFilter, "ShowOnly");
    EXPECT_FALSE(bg->Visible());
    // "ShowOnly" asks for both ticked genres. Harbour Lights has Sci-Fi without Action, and Lone
    // Star has Action without Sci-Fi, so both drop out.
    EXPECT_EQ(Sorted(Listed()), QStringList({"Star Voyage", "Starlit Night"}));

    // Opened again with ticks: the cursor on clear of group 1.
    Row = RowTop;
    Ctrl(Qt::Key_G);
    EXPECT_EQ(GenreIndex, 4 + 5);
    EXPECT_EQ(White(bg), QStringList({"Genres_Label_ShowALL"}));
    Press(Qt::Key_Return);
    // Clearing resets the filter and removes the ticks as well, so all eight titles return.
    EXPECT_EQ(GenreFilter, "ShowAll");
    EXPECT_TRUE(SelGenres.isEmpty());
    EXPECT_EQ(SortedTitles.Count(), 8);
}

TEST_F(FilterOverlaysForm, CategoriesShowOneAmpersandAndTheirOwnCheckBoxes)
{
    Ctrl(Qt::Key_C);
    EXPECT_EQ(Row, RowCats);
    EXPECT_EQ(CatIndex, 0);
    const auto& c = form->FindScreen<tCheckListOverlayScreen>()->Controls();
    // The label holds the doubled ampersand, and AcceleratorText gives the form a reader sees,
    // with one.
    EXPECT_EQ(c.Columns[1]->Text(), "Kids && Family");
    EXPECT_EQ(c.Columns[1]->Lines(), QStringList({"Kids && Family"}));
    EXPECT_EQ(ui::AcceleratorText(c.Columns[1]->Text()), "Kids & Family");
    EXPECT_TRUE(c.Columns[3]->Visible());
    EXPECT_EQ(c.ImageGenresBackground->X(), 40);
    EXPECT_EQ(c.ImageGenresBackground->Width(), 1840);
    EXPECT_EQ(c.CatCheckboxes[1]->X(), 440 + 36);
    // Genres and categories share one background, so the boxes of the genre list must be hidden
    // while the categories are open.
    for (ui::TImage* box : c.GenreCheckboxes)
        EXPECT_FALSE(box->Visible());
    Shot("overlay_categories");
    // The Play key ticks the entry under the cursor and applies "ShowOnly".
    form->PostKey(vk::VK_PLAY);
    Pump();
    EXPECT_EQ(SelCats, QStringList({"Favourites"}));
    EXPECT_EQ(CatFilter, "ShowOnly");
    EXPECT_EQ(Sorted(Listed()), QStringList({"Lone Star", "Star Voyage"}));
}

TEST_F(FilterOverlaysForm, CheckBoxAndButtonClicks)
{
    Ctrl(Qt::Key_G);
    form->FindScreen<tCheckListOverlayScreen>()->Controls().GenreCheckboxes[2]->Click();
    // The click moves the cursor at once; the tick itself comes with the posted Enter.
    EXPECT_EQ(GenreIndex, 2);
    Pump();
    EXPECT_EQ(SelGenres, QStringList({"Drama"}));
    form->Find<ui::TLabel>("Genres_Label_ShowAnyOf")->Click();
    // The first button follows directly on the four entries 0 to 3.
    EXPECT_EQ(GenreIndex, 4);
    Pump();
    EXPECT_EQ(GenreFilter, "ShowAnyOf");
    // Drama belongs to Stardust Road, Lone Star, Harbour Lights and Mist Garden.
    EXPECT_EQ(SortedTitles.Count(), 4);
    // Outside the check lists the buttons do nothing.
    Row = RowTop;
    form->Find<ui::TLabel>("Genres_Label_ShowALL")->Click();
    // A click that took effect would have moved the cursor to the clear button at 4 + 5.
    EXPECT_EQ(GenreIndex, 4);
}

// ---- advanced filter ----------------------------------------------------------------------

void BlurayAndYears2000To2010(FilterOverlaysForm* t, const std::function<void(int, int)>& press)
{
    (void)t;
    press(Qt::Key_Right, 2); // Blu-ray
    press(Qt::Key_Down, 7);  // years
    if (AdvFilCol == 1)      // the half chosen last time stays chosen
        press(Qt::Key_Left, 1);
    // Enter starts changing the chosen half and a second Enter ends it. In between, right and left
    // step the year by one, so 2000 - 1888 = 112 presses raise the minimum to 2000.
    press(Qt::Key_Return, 1);
    press(Qt::Key_Right, 2000 - 1888);
    press(Qt::Key_Return, 1);
    press(Qt::Key_Right, 1); // the maximum
    press(Qt::Key_Return, 1);
    press(Qt::Key_Left, QDate::currentDate().year() + 1 - 2010);
    press(Qt::Key_Down, 1); // back on the list, one item lower: Apply
}

TEST_F(FilterOverlaysForm, AdvancedFilterCancelLeavesTheListApplyNarrowsIt)
{
    const QStringList all = Listed();
    auto press = [this](int key, int times) { Press(key, times); };
    // A copy of the applied values, to show that the script changes the working ones alone until
    // Apply is pressed.
    const tAdvFilterValues before = AppliedAdvFilters();

    Ctrl(Qt::Key_Backslash, true);
    ASSERT_EQ(Row, RowAdvFilter);
    EXPECT_EQ(AdvFilterIndex, 1);
    BlurayAndYears2000To2010(this, press);
    EXPECT_EQ(AdvFilterIndex, 9);
    EXPECT_EQ(NewAdvFilDiscTypes, 2);
    EXPECT_EQ(NewAdvFilMinYear, 2000);
    EXPECT_EQ(NewAdvFilMaxYear, 2010);
    const auto& c = form->FindScreen<tAdvFilterOverlayScreen>()->Controls();
    EXPECT_EQ(c.Lines[0]->Text(), "Show Blu-ray Only");
    EXPECT_EQ(c.Lines[3]->Text(), "Minimum Parental Rating: [1] G");
    EXPECT_EQ(c.Lines[4]->Text(), "Maximum Parental Rating: [8] X");
    EXPECT_EQ(c.Lines[5]->Text(), "Include Unrated:  Yes");
    EXPECT_EQ(c.AdvFilter_Label08_MinYear->Text(), "2000");
    EXPECT_EQ(c.AdvFilter_Label08_MaxYear->Text(), "2010");
    // The year labels one after the other by their widths.
    EXPECT_DOUBLE_EQ(c.AdvFilter_Label08_MinYear->X(), c.AdvFilter_Label08_Years->X() + c.AdvFilter_Label08_Years->Width());
    EXPECT_DOUBLE_EQ(c.AdvFilter_Label08_MaxYear->X(), c.AdvFilter_Label08_To->X() + c.AdvFilter_Label08_To->Width());
    EXPECT_EQ(White(c.ImageAdvFilterBackground), QStringList({"AdvFilter_Label09_Apply"}));
    Press(Qt::Key_Down); // Cancel
    EXPECT_EQ(White(c.ImageAdvFilterBackground), QStringList({"AdvFilter_Label10_Cancel"}));
    Press(Qt::Key_Return);
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(rebuilds, 0);
    // Cancel leaves the same list in the same order, which an unsorted comparison would also show
    // if it changed.
    EXPECT_EQ(Listed(), all);
    EXPECT_EQ(AppliedAdvFilters(), before);

    // Opened again: the working values start from the applied ones.
    Ctrl(Qt::Key_Backslash, true);
    // The cancelled choices are gone because opening copies the applied values over the working
    // ones. That also puts the script back on its starting values for the second run.
    EXPECT_EQ(NewAdvFilDiscTypes, 0);
    EXPECT_EQ(NewAdvFilMinYear, 1888);
    BlurayAndYears2000To2010(this, press);
    Shot("overlay_advanced_filter");
    Press(Qt::Key_Return);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(c.ImageAdvFilterBackground->Visible());
    EXPECT_EQ(AdvFilDiscTypes, 2);
    EXPECT_EQ(AdvFilMinYear, 2000);
    EXPECT_EQ(AdvFilMaxYear, 2010);
    // Both year limits are inclusive: Harbour Lights of 2010 stays, while Star Voyage of 1999 and
    // Starlit Night of 2011 drop out. Northern Star of 2000 is within the years but is not a
    // Blu-ray.
    EXPECT_EQ(Sorted(Listed()), QStringList({"Harbour Lights", "Lone Star", "Mist Garden"}));
}

TEST_F(FilterOverlaysForm, AdvancedFilterStarsGlowAndRangeEndClicks)
{
    Ctrl(Qt::Key_Backslash, true);
    Press(Qt::Key_Down, 6);
    Press(Qt::Key_Right); // the maximum star end
    const auto& c = form->FindScreen<tAdvFilterOverlayScreen>()->Controls();
    EXPECT_TRUE(c.AdvFilter_Glow_MaxStars->Enabled());
    EXPECT_FALSE(c.AdvFilter_Glow_MinStars->Enabled());
    EXPECT_EQ(c.AdvFilter_Image_MaxStars->Opacity(), 1);
    EXPECT_EQ(c.AdvFilter_Image_MinStars->Opacity(), 0.5);
    // The stars line shows its cursor by glow and opacity on its images, so no label is white
    // there.
    EXPECT_TRUE(White(c.ImageAdvFilterBackground).isEmpty());
    // A click on the minimum star end raises it once; the posted Enter returns to the list.
    c.AdvFilter_Image_MinStars->Click();
    // The click itself raises the value and enters the row for changing it. The posted Enter then
    // just leaves that row and must not raise the value again.
    EXPECT_EQ(NewAdvFilMinStars, 1);
    EXPECT_EQ(Row, RowAdvFilterMinStars);
    Pump();
    EXPECT_EQ(Row, RowAdvFilter);
    EXPECT_EQ(AdvFilCol, 0);
    // The value labels take a click, then an Enter: the maximum rating counts down.
    c.Lines[4]->Click();
    Pump();
    // The highest rating is 8, so a single step gives 7.
    EXPECT_EQ(NewAdvFilMaxRating, 7);
    // The first 24 characters are the fixed words up to the colon; the rating behind them is left
    // out.
    EXPECT_EQ(c.Lines[4]->Text().left(24), "Maximum Parental Rating:");
}

// ---- search ---------------------------------------------------------------------------------

TEST_F(FilterOverlaysForm, TypeStarBackExitAndBrowse)
{
    Ctrl(Qt::Key_Slash, true);
    ASSERT_EQ(Row, RowSearch);
    // The six fields are 0 to 5 and Exit is 6, so six presses up from the opening position reach
    // the title field.
    EXPECT_EQ(SearchIndex, 6);
    auto* band = form->FindScreen<tSearchOverlayScreen>()->Controls().Rectangle_Search_Background;
    EXPECT_TRUE(band->Visible());
    EXPECT_EQ(White(band), QStringList({"Search_Label_Exit"}));
    Press(Qt::Key_Up, 6);
    EXPECT_EQ(White(band), QStringList({"Search_Label_Name", "Search_Label_Name_Value"}));
    Press(Qt::Key_Return);
    ASSERT_EQ(Row, RowSearchEdit);
    tSearchEdit* edit = form->FindScreen<tSearchOverlayScreen>()->Controls().Edits[0];
    EXPECT_TRUE(edit->Visible());
    EXPECT_TRUE(edit->Focused());

    // The wall follows each key.
    const QList<int> counts = {8, 7, 6, 5}; // s, st, sta, star
    const QString word = "star";
    for (int i = 0; i < word.size(); ++i) {
        Press(Qt::Key_A + (word[i].unicode() - 'a'), QString(word[i]));
        EXPECT_EQ(edit->Text(), word.left(i + 1));
        EXPECT_EQ(SearchFilterTitle, word.left(i + 1));
        EXPECT_EQ(SortedTitles.Count(), counts[i]) << word.left(i + 1).toStdString();
        // Each key rebuilds the list, and the rebuild must not take the focus from the field, or
        // the next letter would go elsewhere.
        EXPECT_EQ(Row, RowSearchEdit);
    }
    EXPECT_EQ(Sorted(Listed()), QStringList({"Lone Star", "Northern Star", "Star Voyage", "Stardust Road", "Starlit Night"}));
    Shot("overlay_search_star");

    // Back deletes one character and the list follows.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "sta");
    EXPECT_EQ(SearchFilterTitle, "sta");
    EXPECT_EQ(SortedTitles.Count(), 6);

    // Enter leaves the field; the value label shows the text.
    Press(Qt::Key_Return);
    EXPECT_EQ(Row, RowSearch);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(SearchIndex, 0);
    // The label puts the text in quotation marks, while the filter holds it bare.
    EXPECT_EQ(form->FindScreen<tSearchOverlayScreen>()->Controls().Values[0]->Text(), "\"sta\"");

    // Browse keeps the texts.
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(SearchIndex, 7);
    Press(Qt::Key_Return);
    EXPECT_FALSE(band->Visible());
    EXPECT_EQ(SearchFilterTitle, "sta");
    EXPECT_EQ(SortedTitles.Count(), 6);

    // Exit clears all six.
    Row = RowTop;
    // Two more filters are set directly, so that Exit is seen to clear fields that were never
    // opened here.
    SearchFilterWriters = "w";
    SearchFilterProducers = "p";
    Ctrl(Qt::Key_Slash, true);
    // The overlay opens with the cursor on Exit, so one Enter is enough.
    Press(Qt::Key_Return);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SearchFilterOf(i).isEmpty()) << i;
    EXPECT_EQ(SortedTitles.Count(), 8);
    EXPECT_FALSE(band->Visible());
}

TEST_F(FilterOverlaysForm, BackInAnEmptyFieldLeavesIt)
{
    Ctrl(Qt::Key_Slash, true);
    // Two lines up from Exit at 6 is field 4.
    Press(Qt::Key_Up, 2); // writers
    Press(Qt::Key_Return);
    ASSERT_EQ(Row, RowSearchEdit);
    EXPECT_TRUE(form->FindScreen<tSearchOverlayScreen>()->Controls().Edits[4]->Focused());
    // With text in the field the same key would delete a character; with none left it works as
    // back and returns to the line of the field.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Row, RowSearch);
    EXPECT_EQ(SearchIndex, 4);
    EXPECT_FALSE(form->FindScreen<tSearchOverlayScreen>()->Controls().Edits[4]->Visible());
}

TEST_F(FilterOverlaysForm, KeypadDigitsInAField)
{
    TDateTime now = 46000.0;
    // The clock stands still until the test moves it, so repeated presses of 2 come without any
    // time between them.
    KeyClock = [&now] { return now; };
    Ctrl(Qt::Key_Slash, true);
    Press(Qt::Key_Up, 6);
    Press(Qt::Key_Return);
    tSearchEdit* edit = form->FindScreen<tSearchOverlayScreen>()->Controls().Edits[0];
    // Two quick presses of 2 show its second letter instead of adding one.
    Press(Qt::Key_2, "2");
    Press(Qt::Key_2, "2");
    // The first press enters the digit itself and the second replaces it with the first letter of
    // the key.
    EXPECT_EQ(edit->Text(), "a");
    // Faster than the keypad interval, all along: the letters cycle.
    Press(Qt::Key_2, "2");
    Press(Qt::Key_2, "2");
    Press(Qt::Key_2, "2");
    EXPECT_EQ(edit->Text(), "2") << "2, a, b, c, then 2 again";
    // Times are counted in days, so this is two seconds. After the pause the next key adds a
    // character instead of changing the last one: 8 is entered, then turned into t.
    now += 2.0 / 86400;
    Press(Qt::Key_8, "8");
    Press(Qt::Key_8, "8");
    EXPECT_EQ(edit->Text(), "2t");
    EXPECT_EQ(SearchFilterTitle, "2t");
}

TEST_F(FilterOverlaysForm, SearchClicksAndTheJumpEcho)
{
    Ctrl(Qt::Key_Slash, true);
    form->Find<ui::TLabel>("Search_Label_Actors_Value")->Click();
    // As with the other overlays, the click sets the line at once and the field opens with the
    // posted Enter.
    EXPECT_EQ(SearchIndex, 2);
    Pump();
    EXPECT_EQ(Row, RowSearchEdit);
    EXPECT_TRUE(form->FindScreen<tSearchOverlayScreen>()->Controls().Edits[2]->Focused());

    // The echo takes its text from this record, which is filled by hand here in place of number
    // keys.
    LastNumPress.SearchString = "ST";
    form->FindScreen<tSearchOverlayScreen>()->ShowSearchStr();
    ui::TLabel* echo = form->FindScreen<tSearchOverlayScreen>()->Controls().LabelSearchStr;
    EXPECT_TRUE(echo->Visible());
    EXPECT_EQ(echo->Opacity(), 1);
    EXPECT_EQ(echo->Text(), "ST");
    EXPECT_TRUE(form->FindScreen<tSearchOverlayScreen>()->Controls().LabelSearchStr_Shadow->Enabled());
    EXPECT_EQ(echo->TextSettings().Font.Size, 160);

    // shown again with the same text it stays as it is; a longer text replaces it
    form->FindScreen<tSearchOverlayScreen>()->ShowSearchStr();
    EXPECT_TRUE(echo->Visible());
    EXPECT_EQ(echo->Opacity(), 1);
    EXPECT_EQ(echo->Text(), "ST");
    LastNumPress.SearchString = "STA";
    form->FindScreen<tSearchOverlayScreen>()->ShowSearchStr();
    EXPECT_EQ(echo->Text(), "STA");
    EXPECT_EQ(echo->Opacity(), 1);
    EXPECT_TRUE(form->FindScreen<tSearchOverlayScreen>()->Controls().LabelSearchStr_Shadow->Enabled());
}

TEST_F(FilterOverlaysForm, SearchBandRaisesAFadedWall)
{
    // The band can raise the covers only if they exist; the fixture creates them during its setup.
    ASSERT_NE(DVDCovers.Box.data(), nullptr);
    DVDCovers.Box->SetOpacity(0.1);
    Ctrl(Qt::Key_Slash, true);
    EXPECT_EQ(DVDCovers.Box->Opacity(), 1);
}

// ---- bad input ----------------------------------------------------------------------------

TEST_F(FilterOverlaysForm, ListsOfEveryLengthAndOddNames)
{
    for (int n : {0, 1, 2, 3, 4, 5, 300}) {
        SCOPED_TRACE(n);
        QStringList names;
        // Entry 1 is a name of 200 characters without a space, and the others contain an
        // ampersand. Both lists get the same names, so genres and categories meet the same
        // lengths.
        for (int i = 0; i < n; ++i)
            names.append(i == 1 ? QString(200, QChar('x')) : QStringLiteral("Name & %1").arg(i));
        MovieDB.MyGenres = names;
        MovieDB.MyCats = names;
        Row = RowTop;
        Ctrl(Qt::Key_G);
        // The categories are opened over the genres without closing those first, so the change
        // from one list to the other is covered as well.
        Ctrl(Qt::Key_C);
        if (n == 0) {
            EXPECT_EQ(Row, RowTop) << "no overlay without entries";
            continue;
        }
        EXPECT_EQ(Row, RowCats);
        EXPECT_EQ(form->FindScreen<tCheckListOverlayScreen>()->Controls().CatCheckboxes.size(), n);
        EXPECT_EQ(form->FindScreen<tCheckListOverlayScreen>()->Controls().GenreCheckboxes.size(), n);
        // Walk every key over the list and its buttons; the cursor stays inside.
        for (int k = 0; k < std::min(2 * n + 12, 40); ++k) {
            Press(k % 3 == 0 ? Qt::Key_Right : (k % 3 == 1 ? Qt::Key_Down : Qt::Key_Left));
            EXPECT_GE(CatIndex, 0);
            // The upper limit counts the buttons that follow the entries.
            EXPECT_LE(CatIndex, n + 8);
        }
        if (n == 300) {
            // The cursor is put on a button directly, since walking past 300 entries would take
            // too many keys. Showing the list again repaints it with that cursor.
            CatIndex = 300 + 4;
            form->FindScreen<tCheckListOverlayScreen>()->ShowCats();
            EXPECT_EQ(White(form->FindScreen<tCheckListOverlayScreen>()->Controls().ImageGenresBackground), QStringList({"Genres_Label_ShowOnly"}));
            Shot("overlay_categories_300");
        }
        Press(Qt::Key_Backspace);
        EXPECT_EQ(Row, RowTop);
    }
}

TEST_F(FilterOverlaysForm, WidthTextsThatAreNoNumber)
{
    struct Case
    {
        const char* text;
        int width;
    };
    // Spaces around a number are accepted. An empty text, a word and a negative number all fall
    // back to 385, the width the sort overlay also has with the usual translations.
    for (const Case& c : {Case{"420", 420}, Case{"", 385}, Case{"wide", 385}, Case{"-5", 385}, Case{" 500 ", 500}}) {
        // A changed copy is put in place of the current translations, so whoever still holds the
        // earlier object does not see it change. The overlays take their width when shown, hence
        // the two Show calls after it.
        auto t = std::make_shared<tTranslations>(*Translation.get());
        t->fSortWidthInPixels = c.text;
        t->fMediaTypeWidthInPixels = c.text;
        Translation.set(t);
        form->FindScreen<tSortOverlayScreen>()->Show();
        form->FindScreen<tMediaTypeOverlayScreen>()->Show();
        EXPECT_EQ(form->SortOverlay.ImageSortBackground->Width(), c.width) << c.text;
        EXPECT_EQ(form->MediaTypeOverlay.ImageMediaTypeBackground->Width(), c.width) << c.text;
    }
}

TEST_F(FilterOverlaysForm, OddSearchTexts)
{
    const QString longText(1000, QChar('a'));
    struct Case
    {
        QString text;
        int listed;
    };
    // Commas separate terms that must all match: "star,voyage" finds Star Voyage alone, although
    // five titles contain "star". Commas with nothing between them give no terms and hide nothing.
    // Control characters are searched for as they are and match no title.
    const Case cases[] = {{longText, 0}, {",,,,", 8}, {QString("st\tar\x01"), 0}, {"star,voyage", 1}};
    Ctrl(Qt::Key_Slash, true);
    Press(Qt::Key_Up, 6);
    Press(Qt::Key_Return);
    tSearchEdit* edit = form->FindScreen<tSearchOverlayScreen>()->Controls().Edits[0];
    for (const Case& c : cases) {
        edit->SetText(c.text);
        // Setting the text by code is not a key press, so the step that follows a released key is
        // called here to apply the filter.
        form->FindScreen<tSearchOverlayScreen>()->EditKeyUp();
        EXPECT_EQ(SearchFilterTitle, c.text);
        EXPECT_EQ(SortedTitles.Count(), c.listed) << c.text.left(20).toStdString();
        EXPECT_EQ(Row, RowSearchEdit) << "an empty list keeps the field";
    }
    Press(Qt::Key_Return);
    // The label shows the text of the last case, which is why the order of the cases matters.
    EXPECT_EQ(form->FindScreen<tSearchOverlayScreen>()->Controls().Values[0]->Text(), "\"star,voyage\"");
    form->FindScreen<tSearchOverlayScreen>()->Show();
}

} // namespace
