// The album carousel on an offscreen main form, driven through the main screen's own keys:
// cells named and placed for 3, 4 and 5 rows, the pictures following the cells after fills and
// scrolls (only the new column composed), label pictures, the fades to the menu and the
// now-playing row, a move during a fade, clicks; and the now-playing and cover-wall controls.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/data/TGX_MusicLists.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/PathMap.h"
#include "platform/ui/UiLabel.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/shell/TGX_PointerInput.h"
#include "frontend/views/movies/TGX_CoverImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The screen is looked up on each call and dereferenced unchecked, so StartForm must have run
// before.
tAlbumCarouselScreen& CarouselScreen(TForm1& form) { return *form.FindScreen<tAlbumCarouselScreen>(); }

// Counts Back key presses sent to the watched object. Returning true for every key press swallows
// it, so the form does not act on the key while the test counts; other events pass through.
class BackCounter : public QObject
{
public:
    int Backs = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->nativeVirtualKey() == vk::VK_BACK)
            ++Backs;
        return e->type() == QEvent::KeyPress;
    }
};

// Library builds the albums and a reference picture for each, Start creates and fills the cells,
// and Key moves the selection the way the running program does. ExpectPicturesFollowCells then
// holds three things against each other: the model's cells, the CDCovers records and the bitmaps
// on the controls.
class AlbumCarouselForm : public SkinFormTest
{
protected:
    void SetUp() override
    {
        PrepareProgram();
        Settings.CDRows = 4;
        Settings.LocalAlbumArt = true;
        AlbumCacheDir = program.path() + "AlbumCache/";
        QDir().mkpath(AlbumCacheDir);
        RowCount = 4;
        TGXMode = Music;
        MusicLoaded = true;
        StartForm();
        strip = form->Find<ui::TImage>("ImageTitleSummary");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use strip
        // unchecked.
        ASSERT_NE(strip, nullptr);
        // the main screen's calls reach the real carousel
        Fakes().ShiftCoverArt = [this](const QString& d) {
            // The replacement writes its own entry into Calls before passing the call on, which is
            // what lets tests count shifts and loads.
            Fakes().Calls << "ShiftCoverArt:" + d;
            CarouselScreen(*form).ShiftCDCovers(d);
        };
        Fakes().LoadCDCovers = [this](int i) {
            Fakes().Calls << QStringLiteral("LoadCDCovers:%1").arg(i);
            CarouselScreen(*form).LoadCDCovers(i);
        };
        // The lambda reads the member when it is called, so a test can start the music halfway
        // through.
        Fakes().AudioChannelState = [this] { return playing ? 1 : 0; };
        CreateMSSCovers(form->ScaledLayout);
        // Starting the form may already have made calls; tests should see just their own.
        Fakes().Calls.clear();
    }
    // Albums by artist groups ("A6 B1 C5"), each with a cached cover of its own colour.
    void Library(const QString& layout, int view)
    {
        MusicDB = {};
        int n = 0;
        // The first character names the artist and the rest is the number of albums, while n runs
        // on across groups: "A6 B1 C5" gives albums 0 to 11, with B's single album as number 6.
        for (const QString& g : layout.split(' ', Qt::SkipEmptyParts))
            for (int i = 0; i < g.mid(1).toInt(); ++i, ++n) {
                tMusic m;
                m.ID = QStringLiteral("%1").arg(1000 + n);
                m.Album = QStringLiteral("Album %1").arg(n, 3, 10, QChar('0'));
                m.AlbumArtist = {"Artist " + g.left(1)};
                tTracks t;
                t.Artist = m.AlbumArtist;
                t.Title = "Track";
                m.Tracks = {t};
                m.Location = program.path() + "Music/" + m.ID + "/";
                QDir().mkpath(m.Location);
                QImage img(300, 300, QImage::Format_RGB32);
                // Hue and brightness step with n, and the number is drawn on top, so a picture in
                // the wrong cell shows up in a pixel comparison. Album 1 has hue 47 and value 133.
                img.fill(QColor::fromHsv((n * 47) % 360, 200, 120 + (n * 13) % 120));
                QPainter p(&img);
                p.setPen(Qt::white);
                p.setFont(QFont("Arial", 60));
                p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
                p.end();
                ASSERT_TRUE(img.save(AlbumCacheDir + m.ID + "_Folder.jpg", "JPG", 90));
                MusicDB.Albums.append(m);
            }
        MusicMenuIndex = view;
        // The view must be chosen before sorting, since it decides the order of SortedAlbums that
        // the loop below walks.
        SortMusicList();
        pictures.clear();
        auto* scratch = new ui::TImage(form->ScaledLayout, "Scratch");
        for (int p = 0; p < SortedAlbums.Count(); ++p) {
            // Reference pictures go through the same composing call with the carousel's fit.
            // Comparing against the drawn image would fail, because JPEG is lossy and the cover is
            // scaled.
            PutCDCover(scratch, SortedAlbums.Objects[p], false, false, 0, CarouselPictureFit(form->ScaledLayout));
            // Stored by sorted position, the number a cell's Picture.Position refers to, and not
            // by album number.
            pictures.append(scratch->Bitmap());
        }
        delete scratch;
    }
    void Start(int index)
    {
        // The cells are rebuilt for the current Settings.CDRows before they are filled, so a test
        // sets another row count before calling Start.
        CarouselScreen(*form).CreateCDCovers(true);
        ItemIndex = index;
        Row = RowA;
        CarouselScreen(*form).LoadCDCovers(index);
    }
    // Every cell shows what its record says.
    void ExpectPicturesFollowCells(const char* step)
    {
        const tCarousel& K = AlbumCarousel.Model;
        // CDCovers has one record more than there are cells, for instance 57 for 4 rows of 14
        // columns; the loop covers those that belong to a cell.
        ASSERT_EQ(CDCovers.Cover.size(), K.CellCount() + 1);
        for (int i = 0; i < K.CellCount(); ++i) {
            const tCarouselCell& c = K.Cells[i];
            const QImage& b = AlbumCarousel.Cells[i]->Bitmap();
            EXPECT_EQ(CDCovers.Cover[i].ItemIndex, c.ItemIndex) << step << " cell " << i;
            EXPECT_EQ(CDCovers.Cover[i].Skip, c.Skip) << step << " cell " << i;
            EXPECT_EQ(CDCovers.Cover[i].Selected, c.Selected) << step << " cell " << i;
            switch (c.Picture.Kind) {
            case tCarouselPicture::Album:
                // value() gives a null image for a position out of range, so a bad position fails
                // the comparison instead of reading past the list.
                ASSERT_TRUE(b == pictures.value(c.Picture.Position)) << step << " cell " << i;
                break;
            case tCarouselPicture::Label:
                // A label spans the whole column. With 3 rows of 190 its bitmap is 190 * 3 + 3 =
                // 573 high, one extra pixel per row, while the control is 570.
                EXPECT_EQ(b.size(), QSize(CDCoverSize, CDCoverSize * K.R() + K.R())) << step << " cell " << i;
                EXPECT_EQ(AlbumCarousel.Cells[i]->Height(), CDCoverSize * K.R()) << step;
                break;
            case tCarouselPicture::Empty: EXPECT_TRUE(b == ImageTransparent) << step << " cell " << i; break;
            }
        }
        const int s = K.Selected();
        // Glow, enlargement and stacking apply while the carousel is lit; after a fade to another
        // row the selected cell is back at normal size.
        if (K.Lit) {
            const ui::TImage* cell = AlbumCarousel.Cells[s];
            // The cell grows by 40 and the glow is 60 wider than a plain cell, so starting 10
            // further left and up leaves an even border: 230 inside 250 for a size of 190.
            EXPECT_EQ(cell->Width(), CDCoverSize + 40) << step;
            EXPECT_TRUE(AlbumCarousel.Glow->Visible()) << step;
            EXPECT_EQ(AlbumCarousel.Glow->X(), cell->X() - 10) << step;
            EXPECT_EQ(AlbumCarousel.Glow->Y(), cell->Y() - 10) << step;
            // the cell in front, the glow right behind it
            const QList<ui::TControl*> order = AlbumCarousel.Box->Controls();
            // Controls are listed from back to front, and both the last and the one before it are
            // read below.
            ASSERT_GE(order.size(), 2);
            EXPECT_EQ(order.last(), cell) << step;
            EXPECT_EQ(order[order.size() - 2], AlbumCarousel.Glow.data()) << step;
        }
    }
    // A row key as the form's key handler hands it on: to the screen that owns the row (the
    // carousel, the music menu), else to the main screen's own rows (the now-playing icon).
    void Key(const QString& key)
    {
        if (!form->ScreenRowKey(key))
            form->MainScreenRowKey(key);
    }
    void Save(const QString& name)
    {
        // Pictures are saved for viewing when the variable names a folder; otherwise the call does
        // nothing, and no test result depends on it.
        const QByteArray dir = qgetenv("TGX_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            form->Grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    ui::TImage* strip = nullptr;
    QList<QImage> pictures;
    bool playing = false;
};

TEST_F(AlbumCarouselForm, CellsNamedAndPlacedForEachRowCount)
{
    struct
    {
        // The case with 4 rows comes last on purpose: the check after the loop expects its 14
        // columns and 57 records to survive an unsupported row count.
        int Rows, Size, Columns, Offset;
    } const cases[] = {{3, 190, 11, 60}, {5, 114, 17, 36}, {4, 143, 14, 45}};
    for (const auto& c : cases) {
        Settings.CDRows = c.Rows;
        CarouselScreen(*form).CreateCDCovers(true);
        EXPECT_EQ(Columns, c.Columns);
        EXPECT_EQ(CDCoverSize, c.Size);
        ASSERT_EQ(CDCovers.Cover.size(), c.Rows * c.Columns + 1);
        // Cells are numbered down each column and then to the right, so the last one is the bottom
        // cell of the last column: 32 for 3 rows and 11 columns.
        const int last = c.Rows * c.Columns - 1;
        auto* cell = form->Find<ui::TImage>(QStringLiteral("CDCover_%1").arg(last));
        ASSERT_NE(cell, nullptr) << c.Rows;
        // Cells lie one pixel apart and the first column starts left of the box. For 3 rows the
        // last cell is at x = 10 * 191 - 60 = 1850 and y = 2 * 191 + 30 = 412.
        EXPECT_EQ(cell->X(), (c.Columns - 1) * (c.Size + 1) - c.Offset);
        EXPECT_EQ(cell->Y(), (c.Rows - 1) * (c.Size + 1) + 30);
        EXPECT_EQ(cell->Width(), c.Size);
        EXPECT_TRUE(cell->HitTest());
        EXPECT_EQ(AlbumCarousel.Glow->Width(), c.Size + 60);
        EXPECT_DOUBLE_EQ(AlbumCarousel.Glow->Opacity(), 0.8);
        EXPECT_EQ(AlbumCarousel.Box->Width(), 1920);
        EXPECT_EQ(AlbumCarousel.Box->Y(), 223);
        // Creating the cells leaves the box hidden.
        EXPECT_FALSE(AlbumCarousel.Box->Visible());
    }
    // a row count the carousel has no geometry for changes nothing
    Settings.CDRows = 7;
    CarouselScreen(*form).CreateCDCovers(false);
    EXPECT_EQ(Columns, 14);
    EXPECT_EQ(CDCovers.Cover.size(), 57);
}

TEST_F(AlbumCarouselForm, AlbumsViewScrollsComposingOnlyTheNewColumn)
{
    Library("A6 B1 C5 D9 E2 F37", 1);
    Start(16);
    ExpectPicturesFollowCells("load");
    // Cell 24 is column 6, row 0. It shows album 16, so cell i shows position i - 8 until the
    // first scroll.
    EXPECT_EQ(AlbumCarousel.Model.Selected(), 24);
    // Counting starts here, so the shifts checked later are the six presses of this test.
    const auto before = Fakes().Calls.size();
    for (int n = 0; n < 4; ++n) {
        Key("Right");
        ExpectPicturesFollowCells("right");
    }
    // 16 -> 32: column 6 -> 10 without scrolling
    EXPECT_EQ(ItemIndex, 32);
    EXPECT_EQ(AlbumCarousel.Model.Selected(), 40);
    Save("album-carousel-albums");
    // every cover file now gives another picture: what a scroll composes shows it
    for (const tMusic& m : MusicDB.Albums) {
        QImage black(300, 300, QImage::Format_RGB32);
        black.fill(Qt::black);
        // Replacing the files does not touch bitmaps already on the controls. Cells that just move
        // along must keep their coloured pictures, and a needless recomposition would show as
        // black.
        ASSERT_TRUE(black.save(AlbumCacheDir + m.ID + "_Folder.jpg", "JPG", 90));
    }
    Key("Right"); // column 10 -> 11 (C - 3): no scroll
    Key("Right"); // scrolls with the selection in column 11
    EXPECT_EQ(ItemIndex, 40);
    // The first press moved from cell 40 to 44 with album 36. The second kept cell 44 and moved
    // the albums one column left, so cell i now shows position i - 4.
    EXPECT_EQ(AlbumCarousel.Model.Selected(), 44);
    EXPECT_EQ(AlbumCarousel.Model.Passes, 1);
    EXPECT_EQ(Fakes().Calls.mid(before).count("ShiftCoverArt:Right"), 6);
    const tCarousel& K = AlbumCarousel.Model;
    int recomposed = 0;
    for (int i = 0; i < K.CellCount(); ++i)
        if (K.Cells[i].Picture.Kind == tCarouselPicture::Album &&
            !(AlbumCarousel.Cells[i]->Bitmap() == pictures.value(K.Cells[i].Picture.Position))) {
            ++recomposed;
            // Dividing the cell number by the 4 rows gives its column; 13 is the last of 14.
            EXPECT_EQ(i / 4, 13) << "cell " << i << " composed again";
        }
    // the new last column: positions 48..51
    EXPECT_EQ(K.Cells[52].ItemIndex, 48);
    EXPECT_EQ(recomposed, 4);
}

TEST_F(AlbumCarouselForm, GroupedViewLabelsAndScrolls)
{
    // Both row counts change before the library is built and the cells are created, so the model
    // and the main screen's rows agree.
    Settings.CDRows = 3;
    RowCount = 3;
    Library("A6 B1 C5 D9 E2 F17", 2);
    Start(0);
    ExpectPicturesFollowCells("load");
    const QString keys[] = {"Right", "Right", "Right", "Right", "Right", "Down", "Down", "Left", "Left", "Left", "Up"};
    for (const QString& k : keys) {
        Key(k);
        ExpectPicturesFollowCells(k.toLatin1().constData());
        // The labels take up cells without being albums, so after each key the selected cell must
        // still be an album, and the very one ItemIndex names.
        EXPECT_EQ(AlbumCarousel.Model.Cells[AlbumCarousel.Model.Selected()].ItemIndex, ItemIndex);
    }
    // back to the first album view and a picture of it
    Start(7);
    ExpectPicturesFollowCells("reload");
    Save("album-carousel-artists");
    // the label's text runs down the column in light sky blue
    const QImage label = ArtistLabelPicture("Artist C", 190, 3);
    // 190 * 3 + 3 = 573, the bitmap height that label cells are checked for as well.
    EXPECT_EQ(label.size(), QSize(190, 573));
    int blue = 0, topHalf = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = QColor::fromRgba(label.pixel(x, y));
            // Light sky blue is 135, 206, 250: it passes the blue and red limits, while white
            // fails on red. The alpha limit leaves out the soft edges of the letters.
            if (c.alpha() > 200 && c.blue() > 200 && c.red() < 180) {
                ++blue;
                // Adds 1 for a pixel above the middle, so equal counts below mean that no text
                // lies in the lower half.
                topHalf += y < label.height() / 2;
            }
        }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(topHalf, blue); // a short name starts at the top
}

TEST_F(AlbumCarouselForm, LongNamesAndAmpersandsDrawWithoutHarm)
{
    const QString name = QString("Rock & Roll ").repeated(25); // 300 characters
    const QImage label = ArtistLabelPicture(name, 114, 5);
    EXPECT_EQ(label.size(), QSize(114, 575));
    Settings.CDRows = 5;
    RowCount = 5;
    MusicDB = {};
    for (int i = 0; i < 3; ++i) {
        tMusic m;
        m.ID = QString::number(i);
        m.Album = name;
        m.AlbumArtist = {name};
        // This folder is not created and no cached cover is written, so the keys run over albums
        // without artwork. The reference pictures stay empty, which is why the cell check is not
        // used here.
        m.Location = program.path() + "none/";
        MusicDB.Albums.append(m);
    }
    MusicMenuIndex = 8;
    SortMusicList();
    Start(0);
    const tCarousel& K = AlbumCarousel.Model;
    // With 5 rows, cell 5 is the top of the second column, where the label sits. It must hold the
    // name unshortened, ampersands included.
    EXPECT_EQ(K.Cells[5].Picture.Text, name);
    for (const char* k : {"Right", "Down", "Down", "Down", "Left", "Up", "Up"})
        Key(k);
    EXPECT_EQ(K.Cells[K.Selected()].ItemIndex, ItemIndex);
}

TEST_F(AlbumCarouselForm, FadesToTheMenuAndTheNowPlayingRow)
{
    Library("A6 B1 C5 D9 E2 F17", 1);
    Start(0);
    ASSERT_DOUBLE_EQ(AlbumCarousel.Box->Opacity(), 1);
    Key("Up"); // top row: to the music menu
    EXPECT_EQ(Row, RowMusicMenu);
    // Towards the menu the carousel dims to 0.1 and the title strip disappears, and the key call
    // returns with the fade finished.
    EXPECT_NEAR(AlbumCarousel.Box->Opacity(), 0.1, 1e-9);
    EXPECT_NEAR(strip->Opacity(), 0, 1e-9);
    EXPECT_FALSE(AlbumCarousel.Glow->Visible());
    // Album 0 sits in cell 8, column 2 of 4 rows; losing the selection takes away its extra 40
    // pixels.
    EXPECT_EQ(AlbumCarousel.Cells[8]->Width(), CDCoverSize);
    // already faded: no second fade
    Row = RowMusicMenu;
    // This call and the one below go straight to the carousel without the key handling, so Row is
    // set by hand first.
    CarouselScreen(*form).ShiftCDCovers("Up");
    EXPECT_NEAR(AlbumCarousel.Box->Opacity(), 0.1, 1e-9);
    // back down into the carousel
    Row = RowA;
    CarouselScreen(*form).ShiftCDCovers("Down");
    EXPECT_NEAR(AlbumCarousel.Box->Opacity(), 1, 1e-9);
    EXPECT_NEAR(strip->Opacity(), 1, 1e-9);
    ExpectPicturesFollowCells("back from the menu");

    // music plays: Down from the bottom row reaches the now-playing row
    playing = true;
    // A known starting size makes the growth by 20 on the now-playing row and the return to 560
    // measurable.
    MusicNowPlayingCover->SetSize(560, 560);
    // Three presses go from RowA to RowD and the fourth leaves the carousel.
    for (int n = 0; n < 4; ++n)
        Key("Down");
    EXPECT_EQ(Row, RowNowPlayingIcon);
    // The now-playing row dims the carousel just halfway, unlike the menu.
    EXPECT_NEAR(AlbumCarousel.Box->Opacity(), 0.5, 1e-9);
    EXPECT_NEAR(MusicNowPlayingCover->Width(), 580, 1e-9);
    EXPECT_FALSE(AlbumCarousel.Glow->Visible());
    Key("Up");
    EXPECT_EQ(Row, RowD);
    EXPECT_NEAR(AlbumCarousel.Box->Opacity(), 1, 1e-9);
    EXPECT_NEAR(MusicNowPlayingCover->Width(), 560, 1e-9);
    // Cell 11 is column 2, row 3: the bottom cell that was left is selected again.
    EXPECT_EQ(AlbumCarousel.Model.Selected(), 11);
    ExpectPicturesFollowCells("back from now playing");
}

TEST_F(AlbumCarouselForm, AMoveDuringAFadeEndsOnTheCarousel)
{
    Library("A6 B1 C5 D9 E2 F17", 1);
    Start(0);
    // Up to the menu; while it fades, Down comes back into the carousel
    QTimer::singleShot(0, form.get(), [this] { Key("Down"); });
    // The fade runs the event loop, so the queued Down is handled inside this call, before Up has
    // returned. When Up goes on it must not undo the newer move, or the carousel would stay dimmed
    // with the selection on it.
    Key("Up");
    EXPECT_EQ(Row, RowA);
    EXPECT_NEAR(AlbumCarousel.Box->Opacity(), 1, 1e-9);
    EXPECT_TRUE(AlbumCarousel.Glow->Visible());
    // Adding up the flags catches both a lost selection and a second one left behind by the outer
    // move.
    int selected = 0;
    for (const tCDCover& c : CDCovers.Cover)
        selected += c.Selected;
    EXPECT_EQ(selected, 1);
    ExpectPicturesFollowCells("after the nested move");
}

TEST_F(AlbumCarouselForm, Clicks)
{
    Settings.CDRows = 3;
    RowCount = 3;
    Library("A2 B4 C3", 2);
    Start(6);
    // Album 6 is C's first, in column 3. To its left, column 2 is C's label, and B's four albums
    // fill column 0 from cell 0 (albums 2 to 4) and put album 5 in cell 3.
    ASSERT_EQ(AlbumCarousel.Model.Selected(), 9);
    // Clears the log before each click, so the returned list holds that click's calls alone.
    auto click = [this](int cell) {
        Fakes().Calls.clear();
        CarouselScreen(*form).CDCoverClick(AlbumCarousel.Cells[cell]);
        return Fakes().Calls;
    };
    // label, filler, past the end: nothing
    for (int cell : {6, 4, 12, 32})
        EXPECT_FALSE(click(cell).join(',').contains("LoadCDCovers")) << cell;
    EXPECT_EQ(AlbumCarousel.Model.Selected(), 9);
    // another album: it is selected and the carousel filled around it
    const QStringList calls = click(1);
    EXPECT_TRUE(calls.contains("UpdateDetails"));
    EXPECT_TRUE(calls.contains("LoadCDCovers:3"));
    EXPECT_EQ(ItemIndex, 3);
    EXPECT_EQ(AlbumCarousel.Model.Cells[AlbumCarousel.Model.Selected()].ItemIndex, 3);
    // The cell number modulo the 3 rows gives the row, so the keyboard goes on from where the
    // click landed.
    EXPECT_EQ(Row, RowA + AlbumCarousel.Model.Selected() % 3);
    ExpectPicturesFollowCells("after the click");
    // the album view open: a click closes it
    Row = RowMusicAlbumDetails;
    // With the details open the click closes them, whatever cell it hits.
    EXPECT_TRUE(click(4).contains("HideMusicAlbum"));
    // not while the library is not loaded
    Row = RowA;
    MusicLoaded = false;
    EXPECT_TRUE(click(3).isEmpty());
}

TEST_F(AlbumCarouselForm, EmptyLibraryAndOneAlbum)
{
    // An empty layout gives no groups, so there is no album to select, and -1 stands for no index.
    Library("", 1);
    Start(-1);
    for (const char* k : {"Right", "Down", "Left", "Up", "Down"})
        Key(k);
    for (const tCDCover& c : CDCovers.Cover)
        EXPECT_FALSE(c.Selected);
    Library("A1", 2);
    Start(0);
    // With one album the keys have nowhere else to go, so the index stays 0 and the label next to
    // the album is never selected.
    for (const char* k : {"Right", "Down", "Left", "Right", "Up", "Down"})
        Key(k);
    EXPECT_EQ(ItemIndex, 0);
    ExpectPicturesFollowCells("one album");
}

TEST_F(AlbumCarouselForm, NowPlayingAndCoverWallControls)
{
    ASSERT_NE(MusicNowPlayingCover, nullptr);
    EXPECT_EQ(MusicNowPlayingCover->X(), 1080);
    EXPECT_EQ(MusicNowPlayingCover->Width(), 560);
    EXPECT_FALSE(MusicNowPlayingCover->Visible());
    auto* box = form->Find<ui::TImage>("MusicNowPlayingLabelsBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->X(), -160);
    EXPECT_EQ(box->Y(), 210);
    struct
    {
        ui::TLabel* Label;
        qreal Y, H, Size;
        QRgb Colour;
    } const labels[] = {
        {MusicNowPlayingLabels.Label_TrackName, 194, 52, 40, 0xFFFFFFFF},
        {MusicNowPlayingLabels.Label_Artist, 250, 44, 32, 0xFFFFFFFF},
        {MusicNowPlayingLabels.Label_Album, 300, 44, 32, 0xFFFFFFFF},
        {MusicNowPlayingLabels.Label_Time, 350, 44, 32, 0xFF87CEFA},
        {MusicNowPlayingLabels.Label_Year, 400, 36, 24, 0xFFFFFFFF},
    };
    for (const auto& l : labels) {
        ASSERT_NE(l.Label, nullptr);
        // Label positions are relative to the box, which itself starts at -160, so x = 200 comes
        // out at 40 in the box's parent.
        EXPECT_EQ(l.Label->X(), 200);
        EXPECT_EQ(l.Label->Y(), l.Y);
        EXPECT_EQ(l.Label->Width(), 980);
        EXPECT_EQ(l.Label->Height(), l.H);
        EXPECT_EQ(l.Label->ParentControl(), box);
    }
    // the wall: 96 images, image 0 at the right end of the top row, 11 at its left end, 95 at
    // the left end of the bottom row
    ASSERT_EQ(MSSCovers.Cover.size(), 96);
    // The top row sits at 1750 inside the box, so it starts at -1925 + 1750 = -175, one row step
    // above the top edge of the box's parent.
    EXPECT_EQ(MSSCovers.Box->Y(), -1925);
    EXPECT_EQ(MSSCovers.Box->X(), -131.25);
    EXPECT_EQ(MSSCovers.Box->Height(), 3150);
    struct
    {
        int Index;
        qreal X, Y;
    } const places[] = {{0, 1925, 1750}, {11, 0, 1750}, {12, 1925, 1925}, {95, 0, 2975}, {84, 1925, 2975}};
    for (const auto& p : places) {
        ui::TImage* img = MSSCovers.Cover[p.Index].Img;
        EXPECT_EQ(img->X(), p.X) << p.Index;
        EXPECT_EQ(img->Y(), p.Y) << p.Index;
        // One pixel more than the row step, so neighbouring rows overlap without a gap.
        EXPECT_EQ(img->Height(), 176);
    }
    // a second call creates nothing new and puts the wall back
    const int children = MSSCovers.Box->Controls().size();
    ui::TImage* first = MSSCovers.Cover[0].Img;
    // Position and stacking are disturbed on purpose, to show that the second call restores both
    // on the existing images.
    first->SetY(5);
    MSSCovers.Box->Controls().first()->BringToFront();
    CreateMSSCovers(form->ScaledLayout);
    EXPECT_EQ(MSSCovers.Box->Controls().size(), children);
    EXPECT_EQ(MSSCovers.Cover[0].Img.data(), first);
    // The repeated call places the box 1.25 higher than the first one did.
    EXPECT_EQ(MSSCovers.Box->Y(), -1926.25);
    EXPECT_EQ(first->Y(), 1750);
    EXPECT_EQ(MSSCovers.Box->Controls().last(), MSSCovers.Cover[11].Img.data()); // row 0 last, column 11
    // a click on the wall ends the screensaver with a Back key press (the click goes through
    // the main-form interface, routed here to this form)
    Fakes().ScreenSaverClick = [&] { ImageScreenSaver1Click(*form); };
    BackCounter backs;
    form->installEventFilter(&backs);
    // An image and the box behind it are clicked in turn; each must send one Back press.
    MSSCovers.Cover[5].Img->Click();
    MSSCovers.Box->Click();
    // Key events still in the queue have to be delivered while the filter is installed, or they
    // would go uncounted.
    QCoreApplication::processEvents();
    form->removeEventFilter(&backs);
    EXPECT_EQ(backs.Backs, 2);
}

} // namespace
