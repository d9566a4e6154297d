// The cover wall and the details panel on an offscreen main form: the cells and their
// geometry, moves that must show what a full fill shows, the leave and enter fades, clicks,
// the strip and panel texts and the panel's fade.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/PathMap.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/movies/TGX_CoverImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the cover wall, the title strip and the details panel on an offscreen form against a small
// generated library. Library writes the titles with their covers and keeps the composed picture of
// each, so Shown can turn a cell's bitmap back into a list position and ExpectWindow can compare
// the whole wall with WallPosition. Key plays the shell: it moves the shared globals ItemIndex and
// Row first and then tells the screens, which read them. Start or StartWithUnreadableCover must
// come before Key or ExpectWindow, because they build the cells and fill pictures. Fades are
// checked directly after the call that starts them, since that call returns when the fade is over.
class CoverWallForm : public SkinFormTest
{
protected:
    void SetUp() override
    {
        PrepareProgram();
        Settings.ShowOverlays = false;
        Settings.LocalArt = false;
        // Has to agree with RowCount below: the cells are laid out from Settings.DVDRows, while
        // Key and ExpectWindow's callers step by RowCount.
        Settings.DVDRows = 3;
        Settings.WrapCovers = false;
        RowCount = 3;
        TGXMode = Movie;
        StartForm();
        strip = form->Find<ui::TImage>("ImageTitleSummary");
        ASSERT_NE(strip, nullptr);
        // Drops the calls recorded while the form started, so a test that compares the list sees
        // its own calls.
        Fakes().Calls.clear();
    }
    // n titles, each with a cover of its own colour, sorted in library order.
    void Library(int n)
    {
        // Both lists are emptied first because a test may call Start several times on one form, as
        // the table of moves does with a new title count per case.
        MovieDB.Title.clear();
        SortedTitles.Clear();
        for (int i = 0; i < n; ++i) {
            tTitle t;
            t.ID = QString::number(i + 1);
            t.Title = QStringLiteral("Title %1").arg(i + 1);
            t.Year = 1990 + i;
            t.Runtime = 90 + i;
            t.Directory = program.path() + "Media/" + t.ID;
            QDir().mkpath(t.Directory);
            t.MediaType = mtMovie;
            t.Online = true;
            t.ImgFolder = "folder.jpg";
            // 37 is odd, so the red part takes 256 different values before it repeats; small
            // libraries therefore get a different colour per title, which Shown relies on.
            SolidImage(60, 90, qRgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256)).save(t.Directory + "/folder.jpg", "JPG", 95);
            MovieDB.Title.append(t);
            // The attached number is the index in MovieDB.Title. Titles go into both lists in the
            // same order, so list position and database index are equal here.
            SortedTitles.AddObject(t.Title, i);
        }
        DataLoaded = true;
        // Each title's composed cover, to recognise it in the cells.
        pictures.clear();
        // A throwaway control receives each cover in turn through PutDVDCover, which gives the
        // expected picture at its final composed size instead of the raw 60 x 90 file.
        auto* scratch = new ui::TImage(form->ScaledLayout, "Scratch");
        for (int i = 0; i < n; ++i) {
            PutDVDCover(scratch, i, false, false);
            pictures.append(scratch->Bitmap());
        }
        delete scratch;
    }
    // Which title a cell shows: its list position, -1 empty, -2 unknown.
    int Shown(int cell) const
    {
        const QImage& b = DVDCovers.Cell(cell)->Bitmap();
        // QImage compares by pixels, so two titles with equal pictures would both be reported as
        // the lower position.
        for (int i = 0; i < pictures.size(); ++i)
            if (b == pictures[i])
                return i;
        return b == ImageTransparent ? -1 : -2;
    }
    // The cells must show the window of selection k.
    void ExpectWindow(int k, const char* step)
    {
        // A window is 11 columns of R cells with the selection's column in sixth place. For
        // selection 4 and R = 3 it starts at -12, so cell 16 must show position 4 and cells 0 to
        // 11 must be empty. The assertion leaves this helper at the first wrong cell, but the
        // calling test goes on.
        const int R = DVDCovers.Rows();
        for (int i = 0; i < 11 * R; ++i)
            ASSERT_EQ(Shown(i), WallPosition(WallWindowStart(k, R) + i, SortedTitles.Count(), R, Settings.WrapCovers))
                << step << ": cell " << i << " selection " << k;
    }
    // The shell's side of the key contract on the cover rows.
    void Key(const QString& key)
    {
        const int R = RowCount, n = SortedTitles.Count();
        if (key == "Right") {
            // A step right needs a title in the same row of the next column: with 30 titles and 3
            // rows, 26 still moves to 29, while 27 has nowhere to go.
            if (ItemIndex <= n - R - 1) {
                ItemIndex += R;
                form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Right");
            } else if (Settings.WrapCovers) {
                // Wrapping jumps to the other end of the list, so the wall is filled anew instead
                // of being shifted by one column.
                ItemIndex = 0;
                Row = RowA;
                form->FindScreen<tCoverWallScreen>()->LoadDVDCovers(0);
            }
        } else if (key == "Left") {
            if (ItemIndex >= R) {
                ItemIndex -= R;
                form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Left");
            } else if (Settings.WrapCovers) {
                ItemIndex = n - 1;
                // The last title need not stand in the bottom row: 34 titles in 3 rows end at
                // index 33, which is in the first row, while 33 titles end at 32 in the third.
                Row = GetRow(ItemIndex, R);
                form->FindScreen<tCoverWallScreen>()->LoadDVDCovers(ItemIndex);
            }
        } else if (key == "Down") {
            // Down stays in the column until the bottom row, here the row of index R - 1, or until
            // the last title.
            if (Row != GetRow(R - 1, R) && ItemIndex < n - 1) {
                ++ItemIndex;
                Row = tRowTypes(Row + 1);
                form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Down");
            } else if (ItemIndex < n - 1) {
                // From the bottom row the next title heads the next column, so the screen is told
                // "Right" although the key was Down: 8 to 9 with 3 rows moves the window by one
                // column.
                ++ItemIndex;
                Row = RowA;
                form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Right");
            }
        } else if (key == "Up") {
            // Up from the first row goes to the icon bar and keeps ItemIndex, so the same title is
            // selected on return.
            if (Row == RowA) {
                Row = RowTop;
            } else {
                ItemIndex = std::max(0, ItemIndex - 1);
                Row = tRowTypes(Row - 1);
            }
            form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Up");
        }
        form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    }
    void Start(int n)
    {
        Library(n);
        // The order matters: the cells must exist before they are loaded, and CreateDVDCovers
        // leaves the box hidden, so it is shown by hand.
        form->FindScreen<tCoverWallScreen>()->CreateDVDCovers();
        DVDCovers.Box->SetVisible(true);
        ItemIndex = 0;
        Row = RowA;
        form->FindScreen<tCoverWallScreen>()->LoadDVDCovers(0);
        form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    }
    // N titles, the picture of title Bad cut short; the wall shown at the list's start.
    void StartWithUnreadableCover(int n, int bad)
    {
        Library(n);
        // Cut after Library has composed all covers from whole files; pictures then gets the
        // missing picture for this title, which is what the wall is expected to show in its place.
        QFile(MovieDB.Title[bad].Directory + "/folder.jpg").resize(60); // truncated
        pictures[bad] = Covers.iMissing.Image();
        // Reports are counted from here, so that what a test finds comes from loading the wall.
        prompts->shown.clear();
        form->FindScreen<tCoverWallScreen>()->CreateDVDCovers();
        DVDCovers.Box->SetVisible(true);
        ItemIndex = 0;
        Row = RowA;
        form->FindScreen<tCoverWallScreen>()->LoadDVDCovers(0);
    }
    void Save(const QString& name)
    {
        // Screenshots are written when TGX_SCREENSHOT_DIR names a folder; otherwise this does
        // nothing and the test result is the same.
        const QByteArray dir = qgetenv("TGX_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            form->Grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }

    ui::TImage* strip = nullptr;
    QList<QImage> pictures;
};

TEST_F(CoverWallForm, CellsNamedAndPlaced)
{
    // 7 is beyond the range and is clamped to 5, so the last two passes build the same wall twice,
    // which also covers a rebuild with an unchanged row count.
    for (int rows : {2, 3, 4, 5, 7}) {
        Settings.DVDRows = rows;
        form->FindScreen<tCoverWallScreen>()->CreateDVDCovers();
        const int R = ClampDVDRows(rows);
        const tWallGeometry g = WallGeometry(R);
        // One entry more than there are cells; the name check after the loop makes sure that no
        // cell is called DVDCover_ with the number 11R.
        ASSERT_EQ(DVDCovers.Cover.size(), 11 * R + 1) << rows;
        EXPECT_EQ(DVDCovers.Box->Y(), g.BoxY);
        EXPECT_EQ(DVDCovers.Box->Height(), g.BoxHeight);
        EXPECT_FALSE(DVDCovers.Box->Visible());
        for (int i = 0; i < 11 * R; ++i) {
            auto* cell = form->Find<ui::TImage>(QStringLiteral("DVDCover_%1").arg(i));
            ASSERT_EQ(cell, DVDCovers.Cell(i)) << rows << " " << i;
            // Cells are numbered down the columns. With 3 rows, cell 16 is in column 5, row 1, so
            // X is 5 * 187 - 74 = 861; a width of 185 leaves 2 pixels between columns.
            EXPECT_EQ(cell->X(), (i / R) * 187 - 74);
            EXPECT_EQ(cell->Y(), g.DVDYOffSet + (i % R) * 262);
            EXPECT_EQ(cell->Width(), 185);
        }
        EXPECT_EQ(form->Find<ui::TImage>(QStringLiteral("DVDCover_%1").arg(11 * R)), nullptr);
        EXPECT_EQ(DVDCovers.Glow()->X(), 809);
        EXPECT_FALSE(DVDCovers.Glow()->Visible());
        EXPECT_DOUBLE_EQ(DVDCovers.Glow()->Opacity(), 0.85);
    }
}

TEST_F(CoverWallForm, MovesShowWhatAFullFillShows)
{
    struct
    {
        int Titles;
        bool Wrap;
        QStringList Keys;
    } cases[] = {
        {30, false, {"Right", "Right", "Right", "Down", "Left", "Down", "Down", "Right", "Left", "Left", "Left", "Left"}},
        {1, false, {"Right", "Down", "Left"}},
        {0, false, {}},
        {33, true, {"Left", "Right", "Right", "Down", "Down", "Down"}},
        {34, true, {"Left", "Left", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right"}},
        {36, true, {"Left", "Right", "Down", "Down", "Down", "Left", "Left", "Left", "Left", "Left", "Left"}},
    };
    // The title counts sit around 33, the number of cells with 3 rows. With 33 the selection wraps
    // but the cells beyond the list stay empty; with 34 and 36 the list also repeats in the cells.
    // For 34, the two Left keys go 0, 33, 30, then Right gives 33 and the next Right wraps to 0.
    for (const auto& c : cases) {
        Settings.WrapCovers = c.Wrap;
        Start(c.Titles);
        if (c.Titles == 0) {
            // An empty list has no selection, which is passed as -1; the window then starts at -15
            // as for selection 0 and all its cells must be transparent.
            form->FindScreen<tCoverWallScreen>()->LoadDVDCovers(-1);
            ExpectWindow(-1, "empty");
            continue;
        }
        ExpectWindow(0, "start");
        for (const QString& k : c.Keys) {
            Key(k);
            ExpectWindow(ItemIndex, qPrintable(QStringLiteral("%1 titles, %2").arg(c.Titles).arg(k)));
            const int R = RowCount;
            // The selected cell lies in column 5, at 5R plus the row: selection 7 with 3 rows is
            // cell 16. It is enlarged from 185 to 272 wide.
            ui::TImage* selected = DVDCovers.Cell(WallSelectedCell(ItemIndex, R));
            EXPECT_EQ(selected->Width(), 272) << k.toStdString();
            EXPECT_EQ(selected->Height(), 343);
            EXPECT_EQ(selected->X(), 819);
            EXPECT_EQ(selected->Y(), (ItemIndex % R) * DVDCoverOffset + 20);
            // The glow starts 10 pixels above and, at X 809, 10 pixels left of the enlarged cover.
            // With the offset of 216 that WallGeometry gives for 3 rows, selection 4 has its cover
            // at 236 and its glow at 226.
            EXPECT_EQ(DVDCovers.Glow()->Y(), (ItemIndex % R) * DVDCoverOffset + 10);
            // A move within the column enlarges another cell of the same column, so the one
            // selected before must have shrunk back.
            for (int i = 5 * R; i < 6 * R; ++i) {
                if (DVDCovers.Cell(i) != selected) {
                    EXPECT_EQ(DVDCovers.Cell(i)->Width(), 185) << "cell " << i << " after " << k.toStdString();
                }
            }
        }
    }
}

TEST_F(CoverWallForm, LeavingAndReturningFades)
{
    Start(30);
    Key("Right");
    EXPECT_TRUE(DVDCovers.Glow()->Visible());
    Key("Up"); // to the icon bar
    EXPECT_EQ(Row, RowTop);
    EXPECT_DOUBLE_EQ(DVDCovers.Box->Opacity(), 0.1);
    EXPECT_DOUBLE_EQ(strip->Opacity(), 0);
    EXPECT_FALSE(DVDCovers.Glow()->Visible());
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(DVDCovers.Cell(i)->Width(), 185);
    // Already faded: no second fade.
    DVDCovers.Box->SetOpacity(0.3);
    // 0.3 is no end value of a fade: a second fade would finish at 0.1, so an unchanged 0.3 proves
    // that none ran.
    form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Up");
    EXPECT_DOUBLE_EQ(DVDCovers.Box->Opacity(), 0.3);
    // Set by hand because Key("Down") would also advance ItemIndex, whereas coming back from the
    // icon bar keeps the selection.
    Row = RowA;
    form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Down");
    EXPECT_DOUBLE_EQ(DVDCovers.Box->Opacity(), 1);
    EXPECT_DOUBLE_EQ(strip->Opacity(), 1);
    EXPECT_TRUE(DVDCovers.Glow()->Visible());
}

TEST_F(CoverWallForm, RebuildDuringAFadeTouchesNoFreedCell)
{
    Start(30);
    Row = RowTop;
    // A key handled inside the fade rebuilds the wall with another row count.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            Settings.DVDRows = 5;
            form->FindScreen<tCoverWallScreen>()->CreateDVDCovers();
        },
        Qt::QueuedConnection);
    form->FindScreen<tCoverWallScreen>()->ShiftDVDCovers("Up");
    // Objects released with deleteLater are destroyed now. The call delivers no other kind of
    // event, so the queued rebuild cannot run here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Five rows therefore show that the rebuild really ran inside the fade, and the opacity below
    // that the fade was finished on the new box.
    EXPECT_EQ(DVDCovers.Rows(), 5);
    EXPECT_DOUBLE_EQ(DVDCovers.Box->Opacity(), 0.1);
}

TEST_F(CoverWallForm, Clicks)
{
    Start(30);
    Key("Right");
    Key("Down"); // selection 4, cell 16
    Fakes().Calls.clear();
    // The window of selection 4 starts at -12, so cell 20 is position -12 + 20 = 8, and 8 % 3 = 2
    // puts it in the third row.
    DVDCovers.Cell(20)->Click(); // position 8
    EXPECT_EQ(ItemIndex, 8);
    EXPECT_EQ(Row, RowC);
    EXPECT_EQ(Fakes().Calls, QStringList({"ToggleDetails:False", "UpdateIcons", "UpdateDetails", "LoadDVDCovers:8"}));
    EXPECT_TRUE(form->TimerShowDetails->Enabled());

    // An empty cell before the list: the selection stays, the window is still refilled.
    ItemIndex = 1;
    Row = RowB;
    Fakes().Calls.clear();
    // With selection 1 the window starts at -15, so cell 0 lies before the list and there is no
    // title to select.
    DVDCovers.Cell(0)->Click();
    EXPECT_EQ(ItemIndex, 1);
    EXPECT_EQ(Fakes().Calls, QStringList({"ToggleDetails:False", "UpdateIcons", "UpdateDetails", "LoadDVDCovers:1"}));

    // The selected cover: exactly one Enter, and the timer stays off.
    EnterKeyCounter keys;
    form->installEventFilter(&keys);
    Fakes().Calls.clear();
    DVDCovers.Cell(WallSelectedCell(ItemIndex, 3))->Click();
    // The Enter is posted to the form rather than sent, so it has to be delivered here before the
    // counter can see it.
    QCoreApplication::sendPostedEvents(form.get(), QEvent::KeyPress);
    form->removeEventFilter(&keys);
    EXPECT_EQ(keys.Enters, 1);
    EXPECT_EQ(Fakes().Calls, QStringList({"ToggleDetails:False"}));
    // The first click of this test left the timer running, so this would fail if opening a title
    // did not end with it off.
    EXPECT_FALSE(form->TimerShowDetails->Enabled());
    EXPECT_EQ(ItemIndex, 1);
}

// Directory and cover stay unset, since such titles serve just as members of a collection and get
// no cell on the wall.
tTitle Member(const QString& id, int year, int rating, int stars)
{
    tTitle t;
    t.ID = id;
    t.Title = "Member " + id;
    t.Year = year;
    t.RatingID = rating;
    t.Stars = stars;
    t.MediaType = mtMovie;
    return t;
}

TEST_F(CoverWallForm, StripAndPanelTexts)
{
    Start(3);
    // A reference into the list: it may dangle once the collection is appended below, so it must
    // not be used after that.
    tTitle& t = MovieDB.Title[1];
    t.Title = "Tom & Jerry";
    t.Description = "Cat & mouse";
    t.RatedDesc = "Cartoon violence";
    t.Genres = {"Animation", "Comedy"};
    for (int i = 1; i <= 20; ++i)
        t.CastCrew.Actors.append(tActor{QStringLiteral("Actor %1").arg(i), {}, {}});
    t.CastCrew.Crew.Director = {{"Hanna", ""}, {"Barbera", ""}};
    ItemIndex = 1;
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    const tDetailsPanelControls& d = form->FindScreen<tDetailsPanelScreen>()->Controls();
    // A label takes a single & as the mark of a shortcut letter, so the text needs two for one to
    // be seen.
    EXPECT_EQ(form->LabelTitle->Text(), "Tom && Jerry");
    EXPECT_EQ(form->LabelYear->Text(), "1991");
    EXPECT_EQ(form->LabelRuntime->Text(), "91 min");
    EXPECT_EQ(form->LabelTitleNum->Text(), "2");
    EXPECT_EQ(form->LabelTotalTitles->Text(), "| 3");
    // TitleIndex counts from 0, while the number shown in the strip counts from 1.
    EXPECT_EQ(TitleIndex, 1);
    EXPECT_EQ(d.LabelDetailsDescription->Text(), "Cat && mouse");
    EXPECT_EQ(d.LabelDetailsGenres->Text(), "Animation, Comedy");
    EXPECT_TRUE(d.LabelDetailsActors->Text().endsWith("Actor 8..."));
    EXPECT_EQ(d.LabelDetailsDirectors->Text(), "Directed by Hanna, Barbera");
    EXPECT_EQ(d.LabelDetailsWriters->Text(), "");
    EXPECT_EQ(d.ImageDetailsStars->X(), 95);
    EXPECT_EQ(d.ImageStars->X(), 408);
    EXPECT_EQ(d.LabelDetailsTitle->Height(), 47);

    t.Title = QString(200, QLatin1Char('W'));
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    // Three lines of 47 pixels. DetailsTitleHeight stops there, so even 200 wide letters cannot
    // push the rest of the panel further down.
    EXPECT_EQ(d.LabelDetailsTitle->Height(), 141);

    // Genres that wrap push the rating reason and the description down instead of
    // running into them.
    const qreal oneLineReason = d.LabelDetailsRatingReason->Y();
    // The one-line position above was taken with the long title already in place, so the later
    // difference comes from the genres alone.
    EXPECT_EQ(d.LabelDetailsGenres->Height(), 31);
    t.Genres.clear();
    for (int i = 1; i <= 30; ++i)
        t.Genres.append(QStringLiteral("Genre number %1").arg(i));
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    // One line is 31 pixels high, so more than 62 means that the text takes over two lines.
    EXPECT_GT(d.LabelDetailsGenres->Height(), 62);
    EXPECT_EQ(d.LabelDetailsRatingReason->Y(), d.LabelDetailsGenres->Y() + d.LabelDetailsGenres->Height() + 8);
    EXPECT_GT(d.LabelDetailsRatingReason->Y(), oneLineReason + 31);
    EXPECT_GE(d.LabelDetailsDescription->Y(), d.LabelDetailsRatingReason->Y() + d.LabelDetailsRatingReason->Height() + 10);

    // A collection with no member in the library.
    tTitle col;
    col.ID = "col";
    col.Title = "Box";
    col.MediaType = mtCols;
    tMovie gone;
    gone.ID = "gone";
    gone.TitleIDs = {"nowhere"};
    col.Movie = {gone};
    MovieDB.Title.append(col);
    // The collection gets index 3 in the database and position 3 in the list, which is why
    // ItemIndex 3 selects it.
    SortedTitles.AddObject("Box", MovieDB.Title.size() - 1);
    ItemIndex = 3;
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    // These are the starting values of the year range, 9999 for the first year and 0 for the last;
    // with no member found nothing replaces them. The count is 0 as well, although the collection
    // has one entry.
    EXPECT_EQ(form->LabelYear->Text(), "9999 - 0");
    EXPECT_EQ(form->LabelRuntime->Text(), "0 Movie Collection");
    // For a collection both star pictures stand 130 pixels further right than for a single title:
    // 408 becomes 538 and 95 becomes 225.
    EXPECT_EQ(d.ImageStars->X(), 538);
    EXPECT_EQ(d.ImageDetailsStars->X(), 225);
    EXPECT_EQ(form->LabelTotalTitles->Text(), "| 4");

    // Members found: year range, count.
    MovieDB.Title.append(Member("m1", 1984, 5, 3));
    // The members go into the database but not into SortedTitles, so they can be found by id
    // without adding positions to the wall.
    MovieDB.Title.append(Member("m2", 1990, 3, 4));
    MovieDB.Title[3].Movie = {};
    for (const char* id : {"m1", "m2"}) {
        tMovie m;
        // An entry's own id would count as a member too if it were a library title; "entry" is
        // none, so the two title ids alone make the count 2.
        m.ID = "entry";
        m.TitleIDs = {id};
        MovieDB.Title[3].Movie.append(m);
    }
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    EXPECT_EQ(form->LabelYear->Text(), "1984 - 1990");
    EXPECT_EQ(form->LabelRuntime->Text(), "2 Movie Collection");
}

TEST_F(CoverWallForm, PanelFadeAndTimer)
{
    Start(5);
    const tDetailsPanelControls& d = form->FindScreen<tDetailsPanelScreen>()->Controls();
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 0);
    form->FindScreen<tDetailsPanelScreen>()->ToggleDetails(true);
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 1);
    // The background rests at 25 / 26.5, about 0.943, and so stays slightly transparent, while the
    // blank picture reaches 1.
    EXPECT_NEAR(d.ImageDetailsBackground->Opacity(), 25 / 26.5, 1e-9);
    EXPECT_GT(d.LabelDetailsActors->Y(), d.LabelDetailsDescription->Y());
    Save("CoverWall_details");
    // Updating the texts also hides the open panel, so it does not stay up when the selection
    // changes.
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 0);

    // A key handled during the fade-in hides the panel for good.
    QMetaObject::invokeMethod(
        qApp, [this] { form->FindScreen<tDetailsPanelScreen>()->ToggleDetails(false); }, Qt::QueuedConnection);
    // The queued call runs while this fade is in progress. The fade must notice it and stop;
    // carrying on to its last step would bring the panel back.
    form->FindScreen<tDetailsPanelScreen>()->ToggleDetails(true);
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 0);
    EXPECT_DOUBLE_EQ(d.ImageDetailsBackground->Opacity(), 0);

    // The timer opens the panel only on the cover rows in movie mode.
    Row = RowTop;
    // The handler is called directly instead of waiting for the timer. The mode stays Movie from
    // SetUp, so the row is what makes the difference between the two calls.
    form->FindScreen<tDetailsPanelScreen>()->TimerShowDetailsTimer();
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 0);
    Row = RowA;
    form->FindScreen<tDetailsPanelScreen>()->TimerShowDetailsTimer();
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 1);

    // No delay: one opening, then the timer waits for the next key.
    form->FindScreen<tDetailsPanelScreen>()->ToggleDetails(false);
    // A timer with interval 0 fires whenever the event loop runs, which includes the events
    // handled during the fade, so the handler must switch it off to avoid opening the panel again.
    form->TimerShowDetails->SetInterval(0);
    form->TimerShowDetails->SetEnabled(true);
    form->FindScreen<tDetailsPanelScreen>()->TimerShowDetailsTimer();
    EXPECT_DOUBLE_EQ(d.ImageDetailsBlank->Opacity(), 1);
    EXPECT_FALSE(form->TimerShowDetails->Enabled());
}

TEST_F(CoverWallForm, MusicStrip)
{
    TGXMode = Music;
    MusicLoaded = true;
    tMusic album;
    album.Album = "Salt & Pepper";
    album.AlbumArtist = {QString(70, QLatin1Char('a'))};
    // 3723 seconds are 1 * 3600 + 2 * 60 + 3, shown below as 1:02:03.
    album.PlayTime = 3723;
    tTracks track;
    // The year in the strip comes from the tracks; the album itself is given none.
    track.Year = "1999";
    album.Tracks = {track, track};
    tMusic empty;
    empty.Album = "Nothing";
    MusicDB.Albums = {album, empty};
    SortedAlbums.Clear();
    // The sort texts differ from the album names on purpose of the check: the title shown must
    // come from the album that the attached index points to.
    SortedAlbums.AddObject("x", 0);
    SortedAlbums.AddObject("y", 1);
    ItemIndex = 0;
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    EXPECT_EQ(form->LabelTitle->Text(), "Salt && Pepper");
    // In music mode this label carries the album artist, cut to 60 characters plus dots.
    EXPECT_EQ(form->LabelYear->Text(), QString(60, QLatin1Char('a')) + "...");
    EXPECT_EQ(form->LabelRuntime->Text(), "2 tracks   1:02:03   1999");
    EXPECT_EQ(form->LabelTotalTitles->Text(), "| 2");
    EXPECT_FALSE(form->FindScreen<tDetailsPanelScreen>()->Controls().ImageStars->Visible());
    // An album without artists or tracks must still give its title and an empty artist text.
    ItemIndex = 1;
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    EXPECT_EQ(form->LabelTitle->Text(), "Nothing");
    EXPECT_EQ(form->LabelYear->Text(), "");
    // No selection must clear the title instead of indexing the list with -1.
    ItemIndex = -1;
    form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    EXPECT_EQ(form->LabelTitle->Text(), "");
}

} // namespace

TEST_F(CoverWallForm, ACoverThatCannotBeReadShowsTheMissingPictureAndIsReportedOnce)
{
    // Position 4 is inside the first window, which covers -15 to 17, so loading the wall has to
    // read the damaged file.
    StartWithUnreadableCover(12, 4);
    ExpectWindow(0, "start");
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
    EXPECT_TRUE(prompts->shown[0].startsWith("[CreateDVDCover] EReadError: ")) << qPrintable(prompts->shown[0]);
}

// Between keys the covers of the columns the next Right and Left keys bring on are composed
// ahead; a key puts up the very picture composed ahead, unless what the cover is composed from
// changed meanwhile, and a cover that could not be composed ahead is composed, and reported, by
// the key.
TEST_F(CoverWallForm, ColumnsComposedAheadComeOnAsTheKeyWouldComposeThem)
{
    // Both lie in the column 18 to 20, the first one that a Right key brings on from the list's
    // start.
    const int bad = 20, changed = 19;
    StartWithUnreadableCover(60, bad);
    prompts->shown.clear();
    const int R = RowCount;
    // Ready: the column of positions 18-20 (the one before the list has none).
    // (the program's own event loop: the composition waits while a handler pumps events)
    auto composedAhead = [](int n) {
        QElapsedTimer waited;
        waited.start();
        // The wait is for an exact number of entries and gives up after about 10 seconds, so
        // pictures left over from an earlier window would make it fail.
        while (DVDCovers.Ready.size() != n && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return DVDCovers.Ready.size() == n;
    };
    ScaleWallNeighboursAhead();
    ASSERT_TRUE(composedAhead(R));
    // A copy, since the keys below change the window and may change Ready. Copied images share
    // their data and keep their cacheKey, which the later comparisons need.
    const QHash<QString, QImage> ready = DVDCovers.Ready;
    // The cover that cannot be read still counts among the R entries, but as a null picture.
    EXPECT_TRUE(ready.value(CoverInputs(bad)).isNull());
    // Title 19 gets another picture after its cover was composed ahead.
    MovieDB.Title[changed].ImgFolder = "other.jpg";
    SolidImage(60, 90, qRgb(250, 10, 200)).save(MovieDB.Title[changed].Directory + "/other.jpg", "JPG", 95);
    {
        auto* scratch = new ui::TImage(form->ScaledLayout, "Scratch");
        // Composes the expected cover again from the new file, because ExpectWindow would
        // otherwise look for the old picture.
        PutDVDCover(scratch, changed, false, false);
        pictures[changed] = scratch->Bitmap();
        delete scratch;
    }
    prompts->shown.clear();
    Key("Right");
    ExpectWindow(R, "Right");
    // After Right the window starts at -12, so cell 30 is position 18. Equal cache keys mean the
    // same image data; a cover composed again would have equal pixels but another key.
    EXPECT_EQ(DVDCovers.Cell(10 * R)->Bitmap().cacheKey(), ready.value(CoverInputs(18)).cacheKey());
    EXPECT_NE(DVDCovers.Cell(10 * R + 1)->Bitmap().cacheKey(), ready.value(CoverInputs(changed)).cacheKey());
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
    EXPECT_TRUE(prompts->shown[0].startsWith("[CreateDVDCover] EReadError: ")) << qPrintable(prompts->shown[0]);

    // Both sides once the column six to the left is in the list: a Left key takes its column.
    while (ItemIndex < 7 * R)
        Key("Right");
    ScaleWallNeighboursAhead();
    ASSERT_TRUE(composedAhead(2 * R));
    // At selection 21 the window starts at 6, so Left brings on positions 3 to 5, and position R =
    // 3 must land in cell 0.
    const QImage left = DVDCovers.Ready.value(CoverInputs(R));
    ASSERT_FALSE(left.isNull());
    Key("Left");
    ExpectWindow(6 * R, "Left");
    EXPECT_EQ(DVDCovers.Cell(0)->Bitmap().cacheKey(), left.cacheKey());
}
