// The music menu, the category row, the genre and playlist lists, the view rebuild and the
// album panel on an offscreen main form; other screens' routines are recorded by the fakes.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/data/TGX_MusicLists.h"
#include "frontend/views/music/TGX_MusicScreensLogic.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/UiLabel.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each of these accessors looks its screen up on the form at every call and dereferences the
// result unchecked, so the form must already hold that screen. Nothing is cached that could
// outlive the form destroyed in TearDown.
tAlbumCarouselScreen& MusicCarouselScreen(TForm1& form) { return *form.FindScreen<tAlbumCarouselScreen>(); }

tMusicMenuScreen& MenuScreen(TForm1& form) { return *form.FindScreen<tMusicMenuScreen>(); }
tMusicListsScreen& ListsScreen(TForm1& form) { return *form.FindScreen<tMusicListsScreen>(); }
tMusicAlbumScreen& AlbumScreen(TForm1& form) { return *form.FindScreen<tMusicAlbumScreen>(); }

// White marks the selected label, and in the menu row every label while that row has the focus;
// sky blue marks the rest. fromRgba reads the alpha from the top byte, so 0xFF makes both colours
// opaque.
const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kSky = QColor::fromRgba(0xFF87CEFA);

// Builds an album whose times are easy to check: each track plays 200 seconds, shown as 3:20, and
// the album sums them, so three tracks give 600 seconds, shown as 10:00. Album and tracks share
// the same genres, mapped and unmapped.
tMusic MakeAlbum(int n, const QString& artist, int tracks, const QStringList& genres = {"Rock"})
{
    tMusic m;
    m.ID = QStringLiteral("%1_album %2").arg(artist.toLower()).arg(n);
    // The number is padded to three digits, so album 0 is "Album 000", which in lower case is the
    // sort key that AlbumPanelForm::Open adds.
    m.Album = QStringLiteral("Album %1").arg(n, 3, 10, QChar('0'));
    m.AlbumArtist = {artist};
    m.AlbumGenres = genres;
    m.AlbumMappedGenres = genres;
    m.PlayTime = tracks * 200;
    for (int t = 0; t < tracks; ++t) {
        tTracks tr;
        tr.Title = QStringLiteral("Song %1").arg(t + 1);
        tr.Artist = {artist};
        tr.Genres = genres;
        tr.MappedGenres = genres;
        tr.PlayTime = 200;
        // The helper sets a year on the tracks only, yet the album's details line is expected to
        // end in it too.
        tr.Year = "1999";
        m.Tracks.append(tr);
    }
    return m;
}

// Resets the shared globals and the fakes, then builds a real form against a generated skin in a
// temporary program folder. The tests drive the screens through globals such as Row,
// MusicMenuIndex and the move queues, call a painter, and check the labels and the calls the fakes
// recorded. The globals must be set before the painter runs.
class MusicScreensForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected label texts are the English ones, so a language left by another test would
        // break them.
        Translation.resetToEnglish();
        Fakes().Reset();
        LinkGeneratedSkin(program);
        // Paths are joined without a separator, so program.path() is relied on to end in one.
        ErrorLogFile = program.path() + "TGX_ErrorLog.txt";
        Settings.CoverProfile = "TGX";
        Settings.CDRows = 4;
        AlbumCacheDir = program.path() + "AlbumCache/";
        QDir().mkpath(AlbumCacheDir);
        RowCount = 4;
        TGXMode = Music;
        MusicLoaded = true;
        // The skin, settings and cache folder above are prepared before the form is constructed.
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        ::PreLoadCoverArt(*form, false);
        // A raw pointer into controls that the screen owns: it is valid only as long as the form
        // lives.
        menu = form->FindScreen<tMusicMenuScreen>()->Controls().get();
        // Drops whatever building the form and preloading the art recorded, so a test sees only
        // the calls it causes itself.
        Fakes().Calls.clear();
    }
    void TearDown() override
    {
        // The global is cleared before the form is destroyed, so it does not point at a dead form
        // in between.
        Form1 = nullptr;
        form.reset();
        Fakes().Reset();
    }
    // Filters the recorded calls by prefix, so "CreateCDCovers" also finds "CreateCDCovers:True".
    // The result keeps the order in which the calls were made, not the order of the prefixes,
    // which lets a test check the sequence. A call that matches two of the prefixes would be
    // listed twice.
    QStringList Calls(const QStringList& only) const
    {
        QStringList out;
        for (const QString& c : Fakes().Calls)
            for (const QString& o : only)
                if (c.startsWith(o))
                    out << c;
        return out;
    }
    // Counts from 1 like MusicMenuIndex, while the array counts from 0; k must be 1 to 8.
    ui::TLabel* Label(int k) const { return menu->Labels[k - 1]; }
    // Runs the menu painter on the moves given (the painter is not running).
    void Moves(const QStringList& moves)
    {
        // The moves are queued first because the painter takes them from the queue; it plays them
        // before it returns, so the end state can be checked at once.
        MusicMenuMoveQueue.append(moves);
        MenuScreen(*form).UpdateMusicMenu();
    }
    // Copies the eight label positions by value, so two snapshots can be compared to prove that
    // nothing moved.
    tMenuX Xs() const
    {
        tMenuX x{};
        for (int i = 0; i < 8; ++i)
            x[i] = menu->Labels[i]->X();
        return x;
    }

    // Members are destroyed in reverse order, so the program folder, declared first, goes last.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
    tMusicMenuControls* menu = nullptr;
};

TEST_F(MusicScreensForm, FirstPaintShowsTheHomeLayout)
{
    Row = RowMusicMenu;
    MenuScreen(*form).UpdateMusicMenu();
    EXPECT_EQ(Label(1)->Text(), "albums");
    EXPECT_EQ(Label(8)->Text(), "album artists");
    // The selected label rests at x 320 and the others follow to its right, each 90 after the end
    // of the one before.
    EXPECT_EQ(Label(1)->X(), 320);
    EXPECT_EQ(Label(1)->TextSettings().Font.Family, "Segoe UI");
    EXPECT_EQ(Label(2)->TextSettings().Font.Family, "Segoe UI Light");
    for (int k = 2; k <= 8; ++k)
        EXPECT_NEAR(Label(k)->X(), Label(k - 1)->X() + Label(k - 1)->Width() + 90, 0.01) << k;
    // With the label starting at 320, width + 328 puts the right caret 8 past its end; the left
    // caret at 298 stands 22 before its start.
    EXPECT_NEAR(menu->MusicMenu_Label_SelectedCaret_Right->X(), Label(1)->Width() + 328, 0.01);
    EXPECT_EQ(menu->MusicMenu_Label_SelectedCaret_Left->X(), 298);
    EXPECT_FALSE(MusicMenuUpdating);
    // A repaint alone must not sort or load covers; only a changed menu index does that.
    EXPECT_TRUE(Calls({"SortMusic", "CreateCDCovers"}).isEmpty()) << "nothing changed";
    EXPECT_EQ(menu->IconBar_Label_MusicLibrary->Text(), "Music Library");
    // Dimmed, yet readable from the sofa (4.5:1 and more on the music background).
    EXPECT_NEAR(form->MainBars.PathLabel_MusicLibrary->Opacity(), 0.75, 0.001);
    // Labels that would stand past the title-safe edge wait out of sight ("album artists").
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Label(k)->Opacity(), Label(k)->X() + Label(k)->Width() <= 1824.5 ? 1 : 0) << k;
    // Makes sure the loop above really met a hidden label: without it, a layout in which all eight
    // fit would pass as well.
    EXPECT_EQ(Label(8)->Opacity(), 0);
    EXPECT_FALSE(menu->IconBar_Label_SpokenLibrary->isVisibleTo(form->MainBars.PathLabel_MusicLibrary));
}

// Goes left from label 1 to label 8 and then right again, so the wrap is crossed in both
// directions.
TEST_F(MusicScreensForm, RightFromAlbumArtistsWrapsToAlbumsAndRebuildsTheView)
{
    Row = RowMusicMenu;
    MenuScreen(*form).UpdateMusicMenu();
    Moves({"Left"});
    EXPECT_EQ(MusicMenuIndex, 8);
    EXPECT_NEAR(Label(8)->X(), 320, 0.51) << "album artists slid in from the left edge";
    // After the wrap, label 7 stands left of the selected label 8, as its neighbour in the ring.
    EXPECT_LT(Label(7)->X(), Label(8)->X());
    // Subtracting the position and width of label 8 leaves the bare gap up to label 1. It is far
    // wider than the usual 90 and so marks where the ring starts over.
    EXPECT_GT(Label(1)->X() - Label(8)->X() - Label(8)->Width(), 300) << "the wrap gap after album artists";
    // The covers are created before the sort, and each is called once for the move.
    EXPECT_EQ(Calls({"SortMusic", "CreateCDCovers"}), QStringList({"CreateCDCovers:True", "SortMusic"}));
    Fakes().Calls.clear();
    Moves({"Right"});
    EXPECT_EQ(MusicMenuIndex, 1);
    // The previous index has caught up with the current one; this equality is what keeps the next
    // repaint from building the view again.
    EXPECT_EQ(MusicMenuPrevIndex, 1);
    // The tolerance is tighter than after the slide to label 8, since back on label 1 the row must
    // stand in its exact home layout.
    EXPECT_NEAR(Label(1)->X(), 320, 0.001);
    for (int k = 2; k <= 8; ++k)
        EXPECT_NEAR(Label(k)->X(), Label(k - 1)->X() + Label(k - 1)->Width() + 90, 0.01) << "home layout, label " << k;
    EXPECT_EQ(Calls({"SortMusic", "CreateCDCovers"}), QStringList({"CreateCDCovers:True", "SortMusic"}));
    EXPECT_NEAR(menu->MusicMenu_Label_SelectedCaret_Left->Opacity(), 1, 0.001);
    EXPECT_NEAR(menu->MusicMenu_Label_SelectedCaret_Right->Opacity(), 1, 0.001);
}

// The album-artist report sets the view directly and builds it; the build ends in the menu
// painter, which must not build it again and again.
TEST_F(MusicScreensForm, AViewSetDirectlyIsBuiltOnce)
{
    Row = RowMusicMenu;
    MenuScreen(*form).UpdateMusicMenu();
    int sorts = 0;
    Fakes().SortMusic = [&] {
        // The replaced sort calls the painter from inside the painter. This only ends if the
        // previous index is updated before the sort starts. The limit of 5 stops the recursion
        // otherwise, so the test fails on the count instead of overflowing the stack.
        if (++sorts < 5)
            MenuScreen(*form).UpdateMusicMenu(); // as the real build ends
    };
    // The index is changed without a queued move, so the painter has to notice the difference from
    // MusicMenuPrevIndex on its own.
    MusicMenuIndex = 8;
    MenuScreen(*form).UpdateMusicMenu();
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(MusicMenuPrevIndex, 8);
}

TEST_F(MusicScreensForm, EveryStepRightEndsInItsRestLayout)
{
    Row = RowMusicMenu;
    MenuScreen(*form).UpdateMusicMenu();
    for (int k = 2; k <= 8; ++k) {
        Moves({"Right"});
        ASSERT_EQ(MusicMenuIndex, k);
        EXPECT_NEAR(Label(k)->X(), 320, 0.51) << k;
        EXPECT_NEAR(menu->MusicMenu_Label_SelectedCaret_Right->X(), Label(k)->Width() + 328, 0.01) << k;
        EXPECT_EQ(Label(k)->TextSettings().Font.Family, "Segoe UI") << k;
        EXPECT_EQ(Label(k - 1)->TextSettings().Font.Family, "Segoe UI Light") << k;
        // One passed label stays on the left, so from step 3 on label k - 2 moves to the right
        // end. At step 3 label 1 goes behind label 8 with the wrap gap of 320; at step 4 label 2
        // goes behind label 1 with the normal 90.
        if (k >= 3) {
            ui::TLabel* before = Label(k == 3 ? 8 : k - 3);
            EXPECT_NEAR(Label(k - 2)->X(), before->X() + before->Width() + (k == 3 ? 320 : 90), 0.01)
                << "the label that left on the left side joins the right end, step " << k;
        }
    }
}

TEST_F(MusicScreensForm, TwoQueuedRightsPlayBackToBackAndRebuildOnce)
{
    Row = RowMusicMenu;
    MenuScreen(*form).UpdateMusicMenu();
    Fakes().Calls.clear();
    // Both moves are played in one run of the painter, from 1 over 2 to 3. The view is built only
    // for the label where the run ends, so passing over label 2 costs no rebuild.
    Moves({"Right", "Right"});
    EXPECT_EQ(MusicMenuIndex, 3);
    EXPECT_TRUE(MusicMenuMoveQueue.isEmpty());
    EXPECT_NEAR(Label(3)->X(), 320, 0.51);
    EXPECT_NEAR(menu->MusicMenu_Label_SelectedCaret_Left->Opacity(), 1, 0.001) << "faded in after the second";
    EXPECT_EQ(Calls({"SortMusic", "CreateCDCovers"}), QStringList({"CreateCDCovers:True", "SortMusic"}));
}

TEST_F(MusicScreensForm, LeavingTheMenuRowTurnsTheOtherLabelsSkyBlue)
{
    Row = RowMusicMenu;
    Moves({"Right", "Right"});
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Label(k)->FontColor(), kWhite) << k;
    // Taken before the row changes, as the repaint may alter colours only.
    const tMenuX before = Xs();
    Row = RowA;
    Fakes().Calls.clear();
    MenuScreen(*form).UpdateMusicMenu();
    // The selected label 3 stays white, so the current view can still be told while another row
    // has the focus.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Label(k)->FontColor(), k == 3 ? kWhite : kSky) << k;
    EXPECT_EQ(Xs(), before) << "nothing moves";
    EXPECT_TRUE(Calls({"SortMusic"}).isEmpty());
}

TEST_F(MusicScreensForm, TheCaptionShowsTheFilteredGenreElseTheLibrary)
{
    MusicCatIndex = 2;
    MenuScreen(*form).UpdateMusicMenu();
    EXPECT_EQ(menu->IconBar_Label_MusicLibrary->Text(), "Spoken Word Library");
    // The ampersand in the second genre must come out doubled in the caption, since a single one
    // in a label marks a shortcut key and would not be shown.
    InUseGenres = {"Jazz", "Rock & Roll"};
    MusicGenreFilter = true;
    MusicGenreFilterIndex = 1;
    MenuScreen(*form).UpdateMusicMenu();
    EXPECT_EQ(menu->IconBar_Label_MusicLibrary->Text(), "Rock && Roll");
    // Only two genres are in use, so index 7 has no name; the caption falls back instead of
    // reading past the list.
    MusicGenreFilterIndex = 7; // past the list: the library name
    MenuScreen(*form).UpdateMusicMenu();
    EXPECT_EQ(menu->IconBar_Label_MusicLibrary->Text(), "Spoken Word Library");
}

// Follows a switch from category 1 to 2: the genre filter and the genres in use belong to the old
// category and are dropped, the genre labels are built anew, and then the view is sorted.
TEST_F(MusicScreensForm, SwitchingTheCategoryRebuildsGenresAndViewAndEndsOnTheCategoryRow)
{
    Row = RowMusicCat;
    MusicCatPrevIndex = 1;
    MusicGenreFilter = true;
    InUseGenres = {"Rock"};
    QList<tRowTypes> rowsAtSort;
    Fakes().SortMusic = [&] {
        // The replacement adds the name itself, because the order check below reads it from the
        // recorded calls.
        Fakes().Calls << "SortMusic";
        rowsAtSort << Row;
    };
    MusicCatMoveQueue = {"Right"};
    MenuScreen(*form).UpdateMusicCat();
    EXPECT_EQ(MusicCatIndex, 2);
    EXPECT_EQ(MusicCatPrevIndex, 2);
    EXPECT_FALSE(MusicGenreFilter);
    EXPECT_TRUE(InUseGenres.isEmpty());
    EXPECT_EQ(Calls({"UpdateMusicGenreLabels", "SortMusic"}), QStringList({"UpdateMusicGenreLabels", "SortMusic"}));
    // During the sort the row is the menu row, and the painter puts the category row back
    // afterwards. Recording Row inside the sort is the only way to see this passing state.
    EXPECT_EQ(rowsAtSort, QList<tRowTypes>{RowMusicMenu});
    EXPECT_EQ(Row, RowMusicCat);
    EXPECT_FALSE(MusicCatUpdating);
    EXPECT_EQ(menu->IconBar_Label_SpokenLibrary->TextSettings().Font.Family, "Segoe UI");
    EXPECT_EQ(menu->IconBar_Label_MusicLibrary->TextSettings().Font.Family, "Segoe UI Light");
    EXPECT_EQ(menu->IconBar_Label_MusicLibrary->TextSettings().Font.Size, 72);
    EXPECT_TRUE(menu->IconBar_Label_SpokenLibrary->isVisibleTo(form->MainBars.PathLabel_MusicLibrary));
    // Comes to 642.
    EXPECT_EQ(menu->IconBar_Label_SpokenLibrary->X(), 907 - 38 * 5 - 75);
    // Fully opaque while the category row has the focus, against 0.75 when the menu row has it.
    EXPECT_EQ(form->MainBars.PathLabel_MusicLibrary->Opacity(), 1);
    Fakes().Calls.clear();
    // No move is queued and both category indexes are 2, so this run only repaints.
    MenuScreen(*form).UpdateMusicCat();
    EXPECT_TRUE(Calls({"SortMusic"}).isEmpty()) << "no change, no rebuild";
}

TEST_F(MusicScreensForm, ACategoryPainterThatFailsLeavesTheRowUsable)
{
    Row = RowMusicCat;
    MusicCatPrevIndex = 1;
    // The sort runs in the middle of the category switch, so the exception leaves the painter
    // while its busy flag is set.
    Fakes().SortMusic = [] { throw EConvertError(QStringLiteral("broken")); };
    MusicCatMoveQueue = {"Right"};
    EXPECT_THROW(MenuScreen(*form).UpdateMusicCat(), std::exception);
    // The flag has to be cleared on the way out through an exception too, or later calls would
    // take the painter as still running.
    EXPECT_FALSE(MusicCatUpdating) << "the row would take no moves any more";
}

TEST_F(MusicScreensForm, MenuClicksQueueTheShorterWayRound)
{
    Row = RowMusicMenu;
    MenuScreen(*form).UpdateMusicMenu();
    Fakes().Calls.clear();
    // From label 1 to label 5 it is four steps either way, and the tie goes to the right. The
    // click only fills the queue and asks for a repaint, which the fake records without running
    // it, so the index stays at 1.
    MenuScreen(*form).MusicMenuClick("MusicMenu_Label_5_Playlists");
    EXPECT_EQ(MusicMenuMoveQueue, QStringList({"Right", "Right", "Right", "Right"}));
    EXPECT_EQ(Calls({"UpdateMusicMenu"}), QStringList{"UpdateMusicMenu"});
    MusicMenuMoveQueue.clear();
    // Still counted from label 1: five steps right or three left over the wrap, so left wins.
    MenuScreen(*form).MusicMenuClick("MusicMenu_Label_6_Composers");
    EXPECT_EQ(MusicMenuMoveQueue, QStringList({"Left", "Left", "Left"}));
    MusicMenuMoveQueue.clear();
    Fakes().Calls.clear();
    MenuScreen(*form).MusicMenuClick("MusicMenu_Label_1_Albums");
    EXPECT_TRUE(MusicMenuMoveQueue.isEmpty()) << "the selected label";
    // The target is read from the number in the control's name; a name without one is ignored and
    // asks for no repaint.
    MenuScreen(*form).MusicMenuClick("MusicMenu_Label");
    EXPECT_TRUE(MusicMenuMoveQueue.isEmpty()) << "no number";
    EXPECT_TRUE(Calls({"UpdateMusicMenu"}).isEmpty());
}

class MusicListsForm : public MusicScreensForm
{
protected:
    // Gives each album a genre of its own, so n albums make n genres. The two-digit numbers keep
    // alphabetical and numerical order the same: "Genre 02" sorts before "Genre 10".
    void Genres(int n, int spokenToo = 0)
    {
        MusicDB = {};
        for (int i = 0; i < n; ++i)
            MusicDB.Albums.append(MakeAlbum(i, "A", 1, {QStringLiteral("Genre %1 & Co").arg(i, 2, 10, QChar('0'))}));
        for (int i = 0; i < spokenToo; ++i) {
            tMusic m = MakeAlbum(100 + i, "S", 1, {"Talk"});
            m.SpokenWord = true;
            MusicDB.Albums.append(m);
        }
    }
    // Returns the live labels, not a copy. Box and PLabel are filled only once the list has been
    // created, so the tests assert them before indexing.
    tPlaylistLabels& G() { return form->FindScreen<tMusicListsScreen>()->Controls()->MusicGenreLabels; }
    tPlaylistLabels& P() { return form->FindScreen<tMusicListsScreen>()->Controls()->PlaylistLabels; }
};

TEST_F(MusicListsForm, GenreListsInColumnsOfThirteen)
{
    // The counts cover the edges of a column: none, one, exactly full, one more than full, and the
    // first label of a third column.
    for (int n : {0, 1, 13, 14, 27}) {
        SCOPED_TRACE(n);
        Genres(n);
        ListsScreen(*form).CreateMusicGenreLabels();
        ASSERT_EQ(G().PLabel.size(), n);
        EXPECT_EQ(MusicGenreLabelCount, n);
        EXPECT_EQ(InUseGenres.size(), n);
        ASSERT_TRUE(G().Box);
        // Whole division: 0 and 1 give 1070, 13 and 14 give 1920, and 27 gives 2770. A full column
        // already widens the box by one more.
        EXPECT_EQ(G().Box->Width(), (n / 13) * 850 + 1070);
        EXPECT_EQ(G().Box->Y(), 223);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(G().PLabel[i]->Name(), QStringLiteral("MusicGenre_%1").arg(i));
            // Label 13 starts the second column at x 950, y 20; label 26 starts the third at x
            // 1800, y 20.
            EXPECT_EQ(G().PLabel[i]->X(), (i / 13) * 850 + 100);
            EXPECT_EQ(G().PLabel[i]->Y(), (i % 13) * 50 + 20);
        }
        if (n > 0) {
            EXPECT_EQ(G().PLabel[0]->Text(), "Genre 00 && Co");
        }
    }
}

TEST_F(MusicListsForm, PagingKeepsTheSelectedColumnInView)
{
    Genres(27);
    Row = RowMusicGenres;
    const struct
    {
        int index;
        // The expected box position. Index 25 is in column 1 (25 / 13) and needs no shift; 26 is
        // in column 2, whose label x of 1800 becomes 950 with the shift of -850. Index 12 comes
        // last to show that the list pages back.
        qreal x;
    } cases[] = {{0, 0}, {13, 0}, {14, 0}, {25, 0}, {26, -850}, {12, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        MusicGenreIndex = c.index;
        // No list was created beforehand, so the first update also has to build the labels.
        ListsScreen(*form).UpdateMusicGenreLabels();
        EXPECT_EQ(G().Box->X(), c.x);
        EXPECT_EQ(G().Box->Opacity(), 1);
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(G().PLabel[i]->FontColor(), i == c.index ? kWhite : kSky);
    }
    Row = RowMusicMenu;
    ListsScreen(*form).UpdateMusicGenreLabels();
    EXPECT_NEAR(G().Box->Opacity(), 0.1, 0.0001) << "faded while another row has the focus";
}

// A second update of the list that starts while the first still pages and fades (keys at full
// repeat speed) takes over: the newest selection ends highlighted, in view and fully shown.
TEST_F(MusicListsForm, AnUpdateDuringTheFadeTakesOver)
{
    Genres(27);
    Row = RowMusicGenres;
    MusicGenreIndex = 0;
    ListsScreen(*form).UpdateMusicGenreLabels();
    ASSERT_EQ(G().Box->X(), 0);
    // the first update pages to the third column; while it fades the selection goes back
    MusicGenreIndex = 26;
    bool tookOver = false;
    // A timer of 0 fires as soon as events are handled, which happens inside the update below. The
    // lambda therefore runs nested in that update and starts a second one with a newer selection.
    QTimer::singleShot(0, form.get(), [&] {
        tookOver = true;
        MusicGenreIndex = 1;
        ListsScreen(*form).UpdateMusicGenreLabels();
    });
    ListsScreen(*form).UpdateMusicGenreLabels();
    // Without this, a fade that handled no events would leave the selection at 26 and the checks
    // below would fail for a misleading reason.
    ASSERT_TRUE(tookOver) << "the fade pumps the events of the window";
    EXPECT_EQ(MusicGenreIndex, 1);
    // The outer update resumes after the nested one has finished. It must notice that it was
    // overtaken and not set its own position of -850, which was right for index 26 only.
    EXPECT_EQ(G().Box->X(), 0) << "the older update left the newer one's place";
    EXPECT_EQ(G().Box->Opacity(), 1);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(G().PLabel[i]->FontColor(), i == 1 ? kWhite : kSky) << i;
}

TEST_F(MusicListsForm, AShorterListKeepsTheSelectionWithinIt)
{
    Genres(27);
    MusicGenreIndex = 26;
    ListsScreen(*form).UpdateMusicGenreLabels();
    Genres(3);
    // With the genres in use emptied, the update gathers them anew from the three albums and
    // rebuilds the labels.
    InUseGenres.clear();
    ListsScreen(*form).UpdateMusicGenreLabels();
    EXPECT_EQ(G().PLabel.size(), 3);
    // The old index 26 is pulled back to the last label, 3 - 1 = 2, and the box returns from the
    // third column to 0.
    EXPECT_EQ(MusicGenreIndex, 2);
    EXPECT_EQ(G().PLabel[2]->FontColor(), kWhite);
    EXPECT_EQ(G().Box->X(), 0);
}

TEST_F(MusicListsForm, AFilteredListShowsOnlyTheClearFilterLabel)
{
    Genres(14);
    MusicGenreFilter = true;
    MusicGenreFilterIndex = 3;
    ListsScreen(*form).UpdateMusicGenreLabels();
    ASSERT_EQ(G().PLabel.size(), 1);
    EXPECT_EQ(G().PLabel[0]->Text(), "Clear Filter");
    EXPECT_EQ(G().PLabel[0]->Name(), "MusicGenre_0");
    // The full list is kept although one label is shown, because MusicGenreFilterIndex points into
    // it and the menu caption takes the genre name from there.
    EXPECT_EQ(InUseGenres.size(), 14);
}

TEST_F(MusicListsForm, PlaylistLabelsAndTheirUpdate)
{
    MusicDB = {};
    // The names cover both kinds of path separator, an extension in capitals, a doubled extension
    // that is removed entirely, and an ampersand that must be doubled.
    MusicDB.Playlists = {"/music/Lists/Road Trip.m3u", "/music/Lists/Mix.m3u8.m3u8", "C:\\Lists\\A & B.M3U"};
    PlaylistIndex = 2;
    ListsScreen(*form).CreatePlaylistLabels();
    ASSERT_EQ(P().PLabel.size(), 3);
    // Creating the list puts the selection back to the first entry, from the 2 set above.
    EXPECT_EQ(PlaylistIndex, 0);
    EXPECT_EQ(PlaylistLabelCount, 3);
    EXPECT_EQ(P().PLabel[0]->Text(), "Road Trip");
    EXPECT_EQ(P().PLabel[1]->Text(), "Mix");
    EXPECT_EQ(P().PLabel[2]->Text(), "A && B");
    EXPECT_EQ(P().PLabel[2]->Name(), "Playlist_2");
    Row = RowPlaylists;
    PlaylistIndex = 1;
    ListsScreen(*form).UpdatePlaylistLabels();
    EXPECT_EQ(P().PLabel[1]->FontColor(), kWhite);
    EXPECT_EQ(P().Box->Opacity(), 1);
    MusicDB.Playlists.clear();
    ListsScreen(*form).CreatePlaylistLabels();
    // Read after the empty list was created, so the comparison covers the update alone.
    const qreal before = P().Box->Opacity();
    ListsScreen(*form).UpdatePlaylistLabels();
    EXPECT_EQ(P().Box->Opacity(), before) << "an empty list is left alone";
}

TEST_F(MusicListsForm, TheViewsShowTheirListOrThePlaceholder)
{
    Genres(5);
    MusicDB.Playlists = {"/p/One.m3u"};
    // The carousel box must exist first, since the view build shows and hides it.
    MusicCarouselScreen(*form).CreateCDCovers(true);
    MusicMenuIndex = 1;
    Row = RowMusicMenu;
    // This is the screen's own SortMusic, called directly; only the menu repaint it ends with goes
    // to the fake.
    ListsScreen(*form).SortMusic();
    EXPECT_EQ(SortedAlbums.Count(), 5);
    EXPECT_TRUE(AlbumCarousel.Box->Visible());
    EXPECT_EQ(Row, RowMusicMenu);
    EXPECT_EQ(ItemIndex, 0);
    EXPECT_EQ(Calls({"UpdateMusicMenu"}), QStringList{"UpdateMusicMenu"}) << "ends with the menu repaint";

    // The genre view hides the carousel and builds its labels on first use. The playlist view
    // below does the same and hides the genre box, so one list is shown at a time.
    MusicMenuIndex = 3;
    ListsScreen(*form).SortMusic();
    ASSERT_TRUE(G().Box);
    EXPECT_TRUE(G().Box->Visible());
    EXPECT_FALSE(AlbumCarousel.Box->Visible());
    EXPECT_EQ(G().PLabel.size(), 5);

    MusicMenuIndex = 5;
    ListsScreen(*form).SortMusic();
    ASSERT_TRUE(P().Box);
    EXPECT_TRUE(P().Box->Visible());
    EXPECT_FALSE(G().Box->Visible());

    // These views have no list of their own and show a message instead. The sorted albums are left
    // untouched.
    for (int view : {4, 6, 7}) {
        MusicMenuIndex = view;
        ListsScreen(*form).SortMusic();
        EXPECT_TRUE(form->LabelProcessing->Visible()) << view;
        EXPECT_EQ(form->LabelProcessing->Text(), "This feature in development");
        EXPECT_FALSE(P().Box->Visible());
        EXPECT_FALSE(AlbumCarousel.Box->Visible());
        EXPECT_EQ(SortedAlbums.Count(), 5) << "the album list stays";
    }
    // Going back to the albums has to take the message away again.
    MusicMenuIndex = 1;
    ListsScreen(*form).SortMusic();
    EXPECT_FALSE(form->LabelProcessing->Visible());
    EXPECT_TRUE(AlbumCarousel.Box->Visible());
}

TEST_F(MusicListsForm, AnEmptyCategoryHidesTheCarousel)
{
    Genres(3);
    MusicCarouselScreen(*form).CreateCDCovers(true);
    // No album here is a spoken one, so the second category comes out empty although the library
    // is not.
    MusicCatIndex = 2;
    MusicMenuIndex = 1;
    for (tRowTypes from : {RowA, RowSearchEdit}) {
        Row = from;
        ListsScreen(*form).SortMusic();
        EXPECT_EQ(SortedAlbums.Count(), 0);
        // With nothing to select, the index is -1 rather than 0, which would point at a missing
        // album.
        EXPECT_EQ(ItemIndex, -1);
        EXPECT_FALSE(AlbumCarousel.Box->Visible());
        // The focus cannot stay on a row of covers that is gone, so it goes to the top row. The
        // search field keeps it, so that emptying the result does not pull the user out of the
        // edit.
        EXPECT_EQ(Row, from == RowSearchEdit ? RowSearchEdit : RowTop);
    }
    MusicDB = {};
    MusicCatIndex = 1;
    Row = RowMode;
    ListsScreen(*form).SortMusic();
    EXPECT_EQ(Row, RowTop) << "an empty library";
}

class AlbumPanelForm : public MusicScreensForm
{
protected:
    // Opens the panel on a library with one album. songIndex is -2 for the add action, -1 for play
    // and 0 or more for a track. The sorted list and ItemIndex are set first, because the panel
    // finds its album through them.
    void Open(int tracks, int songIndex = -2)
    {
        MusicDB = {};
        MusicDB.Albums.append(MakeAlbum(0, "Artist", tracks));
        SortedAlbums = {};
        // The number 0 added with the key leads to the album's place in MusicDB.Albums.
        SortedAlbums.AddObject("album 000", 0);
        ItemIndex = 0;
        Row = RowA;
        AlbumScreen(*form).ShowMusicAlbum(songIndex);
    }
    tMusicAlbumControls& A() { return *form->FindScreen<tMusicAlbumScreen>()->Controls(); }
    // Includes the rows without a track as empty strings, so a comparison also proves that no text
    // of an earlier page is left behind.
    QStringList RowTexts()
    {
        QStringList t;
        for (const tMusicSongList& r : A().AlbumTrackLabels)
            t << r.Name->Text();
        return t;
    }
};

TEST_F(AlbumPanelForm, AnEmptyQueuePreselectsPlay)
{
    // Set before opening, because the panel starts the screen saver timer; the delay of 7 seconds
    // becomes an interval of 7000 milliseconds.
    Settings.MusicScreenSaverDelay = 7;
    Open(3);
    EXPECT_EQ(Row, RowMusicAlbumDetails);
    // The panel was asked for -2, but with an empty queue there is nothing to add to, so the
    // selection moves on to play.
    EXPECT_EQ(SongIndex, -1);
    EXPECT_EQ(TitleIndex, 0);
    EXPECT_TRUE(A().Music_Image_AlbumBG->Visible());
    EXPECT_NEAR(A().Music_Image_AlbumBG->Opacity(), 1, 0.001);
    EXPECT_EQ(A().MusicAlbum_Label_AddToNowPlaying->Text(), "");
    // The emptied label must not take clicks either, or an invisible action could be started.
    EXPECT_FALSE(A().MusicAlbum_Label_AddToNowPlaying->HitTest());
    EXPECT_EQ(A().MusicAlbum_Label_PlayAlbum->FontColor(), kWhite);
    EXPECT_EQ(A().MusicAlbum_Label_PlayAlbum->Text(), "play album now");
    EXPECT_EQ(A().MusicAlbum_Label_AlbumDetails->Text(), "3 tracks 10:00  1999");
    EXPECT_EQ(RowTexts(), QStringList({"Song 1", "Song 2", "Song 3", "", "", "", "", ""}));
    EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Interval(), 7000);
}

TEST_F(AlbumPanelForm, WithAQueueTheAddActionIsOffered)
{
    // One default entry is enough: the offer depends on the queue not being empty.
    MediaPlayerQueue.append(tQueue{});
    Open(3);
    EXPECT_EQ(SongIndex, -2);
    EXPECT_EQ(A().MusicAlbum_Label_AddToNowPlaying->Text(), "add to now playing");
    EXPECT_TRUE(A().MusicAlbum_Label_AddToNowPlaying->HitTest());
    EXPECT_EQ(A().MusicAlbum_Label_AddToNowPlaying->FontColor(), kWhite);
    EXPECT_EQ(A().MusicAlbum_Label_PlayAlbum->FontColor(), kSky);
}

TEST_F(AlbumPanelForm, ChevronsPageThroughTheTracks)
{
    Open(8);
    EXPECT_FALSE(A().MusicAlbum_Image_Chevron->Visible()) << "eight tracks fit";
    EXPECT_FALSE(A().MusicAlbum_Image_ChevronUp->Visible());
    Open(9);
    EXPECT_TRUE(A().MusicAlbum_Image_Chevron->Visible());
    A().MusicAlbum_Image_Chevron->Click();
    // A page holds eight tracks, so the second one starts at track index 8, and paging down
    // selects its first track.
    EXPECT_EQ(SongIndex, 8);
    EXPECT_EQ(RowTexts(), QStringList({"Song 9", "", "", "", "", "", "", ""}));
    // The rows are reused, and their names follow the track index rather than the row: row 0 now
    // stands for track 8.
    EXPECT_EQ(A().AlbumTrackLabels[0].Name->Name(), "TrackName_8");
    EXPECT_EQ(A().AlbumTrackLabels[0].Name->FontColor(), kWhite);
    EXPECT_FALSE(A().AlbumTrackLabels[1].Name->HitTest()) << "no track there";
    EXPECT_TRUE(A().MusicAlbum_Image_ChevronUp->Visible());
    EXPECT_FALSE(A().MusicAlbum_Image_Chevron->Visible());
    A().MusicAlbum_Image_Chevron->Click(); // hidden, but a click must not leave the tracks
    EXPECT_EQ(SongIndex, 8);
    A().MusicAlbum_Image_ChevronUp->Click();
    // Paging up selects the last track of the page before, index 7 in row 7, so the selection
    // moves by a single track.
    EXPECT_EQ(SongIndex, 7);
    EXPECT_EQ(A().AlbumTrackLabels[7].Name->FontColor(), kWhite);
    EXPECT_EQ(A().AlbumTrackLabels[7].Name->Text(), "Song 8");
}

TEST_F(AlbumPanelForm, TwoHundredTracksPageToTheLast)
{
    Open(200);
    // From the first page, 24 clicks reach the last one at 24 * 8 = 192; the other six must change
    // nothing.
    for (int i = 0; i < 30; ++i)
        A().MusicAlbum_Image_Chevron->Click();
    EXPECT_EQ(SongIndex, 192);
    EXPECT_EQ(RowTexts().first(), "Song 193");
    EXPECT_EQ(RowTexts().last(), "Song 200");
    EXPECT_FALSE(A().MusicAlbum_Image_Chevron->Visible());
}

TEST_F(AlbumPanelForm, LongNamesAreCutAndAmpersandsShow)
{
    MusicDB = {};
    // The artist is cut to 52 characters before the dots are added, so the ampersand far behind
    // never shows; the album name tests that one instead.
    tMusic m = MakeAlbum(0, QString(300, 'x') + " & Friends", 2);
    m.Album = "Salt & Pepper";
    MusicDB.Albums.append(m);
    SortedAlbums = {};
    SortedAlbums.AddObject("k", 0);
    ItemIndex = 0;
    AlbumScreen(*form).ShowMusicAlbum(-2);
    EXPECT_EQ(A().MusicAlbum_Label_Artist->Text(), QString(52, 'x') + "...");
    EXPECT_EQ(A().MusicAlbum_Label_AlbumName->Text(), "Salt && Pepper");
}

TEST_F(AlbumPanelForm, SongDetailsAndBackKeepTheTrack)
{
    // Track 9 of 12 is on the second page in row 9 - 8 = 1, which is the row checked after coming
    // back.
    Open(12, 9);
    EXPECT_EQ(SongIndex, 9);
    AlbumScreen(*form).ShowSongDetails();
    EXPECT_EQ(Row, RowMusicSongDetails);
    EXPECT_EQ(A().MusicAlbum_Label_MenuAlbum->Text(), "song details");
    EXPECT_EQ(A().MusicAlbum_Label_AlbumName->Text(), "Song 10");
    EXPECT_EQ(A().MusicAlbum_Label_AlbumDetails->Text(), "3:20  1999");
    EXPECT_EQ(A().MusicAlbum_Label_PlayAlbum->Text(), "play song now");
    EXPECT_EQ(A().MusicAlbum_Label_PlayAlbum->FontColor(), kWhite) << "empty queue: play preselected";
    EXPECT_FALSE(A().AlbumTrackLabels[0].Name->Visible());
    EXPECT_FALSE(A().MusicAlbum_Image_Chevron->Visible());
    Fakes().Calls.clear();
    // The panel is still open behind the song details, so it only changes its contents back.
    // UpdateRemote goes with the fade-in, and its absence shows that the panel was not faded in
    // again.
    AlbumScreen(*form).ShowMusicAlbum(SongIndex);
    EXPECT_EQ(Row, RowMusicAlbumDetails);
    EXPECT_EQ(SongIndex, 9);
    EXPECT_TRUE(A().AlbumTrackLabels[1].Name->Visible());
    EXPECT_EQ(A().AlbumTrackLabels[1].Name->FontColor(), kWhite);
    EXPECT_TRUE(Calls({"UpdateRemote"}).isEmpty()) << "no second fade-in";
    AlbumScreen(*form).HideMusicAlbum();
    EXPECT_FALSE(A().Music_Image_AlbumBG->Visible());
    EXPECT_EQ(Row, RowA);
}

TEST_F(AlbumPanelForm, TrackClicksSelectAndConfirm)
{
    Open(3);
    A().AlbumTrackLabels[2].Name->Click();
    EXPECT_EQ(SongIndex, 2);
    // Row 5 is empty with three tracks, so the click must leave the selection where it was.
    A().AlbumTrackLabels[5].Name->Click(); // past the last track
    EXPECT_EQ(SongIndex, 2);
    A().MusicAlbum_Label_PlayAlbum->Click();
    // Clicking play also moves the selection off the track to the play action, -1.
    EXPECT_EQ(SongIndex, -1);
}

TEST_F(MusicScreensForm, ScreenshotOfTheMenuListsAndPanel)
{
    MusicDB = {};
    for (int i = 0; i < 27; ++i)
        MusicDB.Albums.append(MakeAlbum(i, "A", 9, {QStringLiteral("Genre %1").arg(i)}));
    form->SetFill(Qt::black);
    form->MainBars.Image_MusicMenu->SetVisible(true);
    form->MainBars.PathLabel_MusicLibrary->SetVisible(true);
    Row = RowMusicGenres;
    MenuScreen(*form).UpdateMusicMenu();
    MusicMenuIndex = 3;
    // The last of 27 genres, so the picture shows the list paged to its third column.
    MusicGenreIndex = 26;
    ListsScreen(*form).SortMusic();
    ListsScreen(*form).UpdateMusicGenreLabels();
    const QImage shot = form->Grab();
    // If the variable names a folder the picture is kept there; otherwise it goes into the
    // temporary program folder.
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    // QImage::save does not create folders, so a missing one has to be made first.
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    EXPECT_TRUE(shot.save((keep.isEmpty() ? program.path() : keep + "/") + "views_music_genres.png"));
    EXPECT_EQ(shot.size(), QSize(1920, 1080));
}

} // namespace
