// Composed covers: the frame chosen per disc type, the source lookup, badges by sampled pixels,
// box sets from a ready-made file or by warp, the warp's corners, season banners, and album
// covers (cache, folder, generated, bordered, resized) with the name wrap and the drive probe.
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/movies/TGX_CoverImages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Checks cover composition by writing real pictures into a temporary program folder, composing
// them, and reading single pixels back from the result. Plain tests call the pure helpers
// directly. The fixture tests first set the shared globals (Settings, Row, CoverProfile, the
// databases), add a title or album, and then compose through an image control on a started form.
// AlbumCovers builds on TitleCovers and reuses its form and control. Many colour checks allow a
// small Distance instead of equality, because JPEG storage and scaling shift values slightly. The
// prompts list shows whether a composition reported an error.
int Distance(QRgb a, QRgb b)
{
    // Sums the absolute differences of the four channels. For 0xFFC00000 against 0xFF404040 that
    // is 128 + 64 + 64 + 0 = 256, so a limit of 24 tells cover from template with a wide margin.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
        std::abs(qAlpha(a) - qAlpha(b));
}

// ---- pure rules ----------------------------------------------------------------------------

TEST(AlbumNameWrap, Table)
{
    // Names shorter than three characters come back unchanged, longer ones in capitals. A line
    // holds up to 8 characters: "THE WALL" just fits, while "ABBEY ROAD" (10) breaks at the space.
    // An overlong word is cut once after 8 characters, and its remainder stays whole however long
    // it is. Output stops at five lines and the fifth takes a single word, which is why the
    // alphabet ends at "Q" and "eight" is dropped.
    const struct
    {
        QString Name, Expected;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"ab", "ab"},
        {"abc", "ABC"},
        {"   ", ""},
        {"Abbey Road", "ABBEY\r\nROAD"},
        {"The Wall", "THE WALL"},
        {"Kid A", "KID A"},
        {"Supercalifragilistic", "SUPERCAL\r\nIFRAGILISTIC"},
        {"The Supercalifragilistic", "THE\r\nSUPERCAL\r\nIFRAGILISTIC"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", "ABCDEFGH\r\nIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"},
        {"a b c d e f g h i j k l m n o p q r s t u v w x y z", "A B C D\r\nE F G H\r\nI J K L\r\nM N O P\r\nQ"},
        {"one two three four five six seven", "ONE TWO\r\nTHREE\r\nFOUR\r\nFIVE SIX\r\nSEVEN"},
        {"one two three four five six seven eight", "ONE TWO\r\nTHREE\r\nFOUR\r\nFIVE SIX\r\nSEVEN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapAlbumName(c.Name), c.Expected) << qPrintable(c.Name);
}

TEST(BoxSetNames, FileNamePartOnly)
{
    // The known names folder, poster and mymovies-front are replaced by boxset.png in any letter
    // case, keeping a prefix such as "movie-". Another .jpg name gets .boxset.png in place of its
    // extension, and a .png that matches nothing stays as it is. Folder names that look like cover
    // names must survive, with either kind of path separator.
    const struct
    {
        QString Cover, Expected;
    } cases[] = {
        {"folder.jpg", "boxset.png"},
        {"C:\\Movies\\Heat\\Folder.JPG", "C:\\Movies\\Heat\\boxset.png"},
        {"C:\\Movies\\Heat\\poster.jpg", "C:\\Movies\\Heat\\boxset.png"},
        {"C:\\Movies\\Heat\\mymovies-front.jpg", "C:\\Movies\\Heat\\boxset.png"},
        {"C:\\Movies\\Heat\\Heat (1995).jpg", "C:\\Movies\\Heat\\Heat (1995).boxset.png"},
        {"C:\\Movies\\folder.jpg poster.jpg\\cover.jpg", "C:\\Movies\\folder.jpg poster.jpg\\cover.boxset.png"},
        {"/srv/m/poster.jpg.d/front.png", "/srv/m/poster.jpg.d/front.png"},
        {"\\\\qhb\\QHB\\MovieCache\\7\\movie-folder.jpg", "\\\\qhb\\QHB\\MovieCache\\7\\movie-boxset.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxSetFileName(c.Cover), c.Expected) << qPrintable(c.Cover);
}

TEST(VerticalSmoothing, InPlaceFromTheTop)
{
    // One pixel wide, so there are no horizontal neighbours and the result depends on the rows
    // alone.
    QImage img(1, 4, QImage::Format_ARGB32);
    const int v[] = {30, 90, 0, 60};
    // Red and green vary by row while blue is flat. Blue must therefore average to itself, and the
    // different alpha per row would show up if alpha were smoothed too.
    for (int y = 0; y < 4; ++y)
        img.setPixel(0, y, qRgba(v[y], v[y], 200, 100 + y));
    SmoothVertical(img);
    // Row 0: (row1 + row0 + row1) / 3; later rows use the smoothed row above; the last row's
    // "below" is its "above".
    const int r0 = (90 + 30 + 90) / 3, r1 = (r0 + 90 + 0) / 3, r2 = (r1 + 0 + 60) / 3, r3 = (r2 + 60 + r2) / 3;
    // The values are 70, 53, 37 and 44, with integer division dropping the fraction. Row 1 tells
    // in-place work from work on a copy: (70 + 90 + 0) / 3 = 53 uses the smoothed row above,
    // whereas the original row would give (30 + 90 + 0) / 3 = 40.
    const int want[] = {r0, r1, r2, r3};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(qRed(img.pixel(0, y)), want[y]) << y;
        EXPECT_EQ(qBlue(img.pixel(0, y)), 200) << y;
        EXPECT_EQ(qAlpha(img.pixel(0, y)), 100 + y) << "alpha unchanged " << y;
    }
}

TEST(Warp, CornersLandWhereTheProfileSays)
{
    QImage dest = SolidImage(272, 343, 0xFF404040, QImage::Format_ARGB32);
    RProjectiveCoordinates c;
    // The corners run clockwise from the top left. The left edge is 315 high and the right edge
    // 339, so the picture is a slanted quadrilateral and not a plain rectangle.
    c.X0 = 44, c.Y0 = 14, c.X1 = 266, c.Y1 = 2, c.X2 = 266, c.Y2 = 341, c.X3 = 44, c.Y3 = 329;
    ProjectImage(dest, SolidImage(600, 900, 0xFFC00000, QImage::Format_ARGB32), c);
    const QImage out = dest.convertToFormat(QImage::Format_ARGB32);
    // The true points near the corners lie 5 to 7 pixels inside them. The top edge slopes from y =
    // 14 at x = 44 to y = 2 at x = 266, so at x = 150 it passes at about 8.3; that is why (150,
    // 12) is cover and (150, 3) is still template.
    const struct
    {
        int X, Y;
        bool Cover;
    } samples[] = {{150, 170, true}, {49, 21, true}, {261, 9, true}, {261, 334, true}, {49, 322, true}, {20, 170, false},
        {40, 14, false}, {150, 3, false}, {150, 339, false}, {269, 170, false}, {150, 12, true}};
    for (const auto& s : samples) {
        const QRgb px = out.pixel(s.X, s.Y);
        EXPECT_LT(Distance(px, s.Cover ? 0xFFC00000 : 0xFF404040), 24) << s.X << "," << s.Y << " " << std::hex << px;
    }
}

TEST(Warp, WarpsAtOnceFromSeveralThreadsMatchTheWarpOnOneThread)
{
    // pictures of several sizes, each with a different colour in every place
    const auto pattern = [](int w, int h, int seed) {
        // Red, green and blue follow different patterns and alpha runs from 128 to 255, so a
        // misplaced row or strip changes the result where a flat colour would hide it.
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgba((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x + y + seed) % 256, 128 + (x + y) % 128));
        return img;
    };
    RProjectiveCoordinates c;
    c.X0 = 44, c.Y0 = 14, c.X1 = 266, c.Y1 = 2, c.X2 = 266, c.Y2 = 341, c.X3 = 44, c.Y3 = 329;
    const QImage sources[] = {pattern(600, 900, 1), pattern(300, 450, 2), pattern(1000, 1400, 3), pattern(40, 60, 4)};
    const auto warp = [&](const QImage& src) {
        QImage dest = SolidImage(272, 343, 0xFF404040, QImage::Format_ARGB32);
        ProjectImage(dest, src, c);
        return dest;
    };
    QList<QImage> serial;
    {
        // The block limits the serial mode to the reference pictures; it has ended before the
        // threads below start.
        ScopedSerialScaling one;
        for (const QImage& s : sources)
            serial.append(warp(s));
    }
    // twice over in each of three threads and here, the kept workers shared between them
    QList<QImage> got[4];
    std::vector<std::thread> threads;
    // The index t is captured by value because the loop goes on changing its own copy. Each thread
    // appends to its own list, got[t], so the lists need no lock.
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2; ++round)
                for (const QImage& s : sources)
                    got[t].append(warp(s));
        });
    // The main thread warps while the other three are running and keeps its results in the fourth
    // list.
    for (int round = 0; round < 2; ++round)
        for (const QImage& s : sources)
            got[3].append(warp(s));
    // The joins must come before the lists are read, since until then a thread may still be
    // appending.
    for (std::thread& t : threads)
        t.join();
    for (const QList<QImage>& g : got) {
        // Two rounds of four sources make 8 pictures. The assertion stops the test before the loop
        // below could index past a short list.
        ASSERT_EQ(g.size(), 8);
        // Picture i came from source i % 4, so picture 6 is compared with serial[2]. The
        // comparison is exact: splitting the work must not change a single pixel.
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(g[i] == serial[i % 4]) << "picture " << i % 4;
    }
}

TEST(Warp, CornersOnOneLineAreAnError)
{
    QImage dest = SolidImage(100, 100, 0xFF404040, QImage::Format_ARGB32);
    RProjectiveCoordinates c;
    // The four points satisfy x = y, so they enclose no area and no projective mapping can be
    // solved from them.
    c.X0 = 0, c.Y0 = 0, c.X1 = 50, c.Y1 = 50, c.X2 = 99, c.Y2 = 99, c.X3 = 20, c.Y3 = 20;
    EXPECT_THROW(ProjectImage(dest, SolidImage(10, 10, 0xFFFF0000, QImage::Format_ARGB32), c), EArgumentException);
    RProjectiveCoordinates outside;
    // The corners span a square from -50 to 400 around the 100 x 100 target, so the centre must
    // show the picture although no corner lies on the target.
    outside.X0 = -50, outside.Y0 = -50, outside.X1 = 400, outside.Y1 = -50, outside.X2 = 400, outside.Y2 = 400, outside.X3 = -50,
    outside.Y3 = 400;
    ProjectImage(dest, SolidImage(10, 10, 0xFFFF0000, QImage::Format_ARGB32), outside); // clipped to the template
    EXPECT_LT(Distance(dest.convertToFormat(QImage::Format_ARGB32).pixel(50, 50), 0xFFFF0000), 8);
}

TEST(Warp, MissingFileMessage)
{
    QImage dest = SolidImage(10, 10, 0xFF404040, QImage::Format_ARGB32);
    try {
        DoProjectiveTransformation(dest, "/nonexistent/x.jpg", RProjectiveCoordinates{});
        // Reached when nothing was thrown, so a silent return fails the test as well.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "can't find input file /nonexistent/x.jpg");
    }
}

TEST(LanczosResample, SizeAndFlatColour)
{
    const QImage out = LanczosResize(SolidImage(600, 900, 0xFF3366CC, QImage::Format_ARGB32), 272, 343).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(out.size(), QSize(272, 343));
    // The corner is compared without tolerance: there the filter reaches past the picture's edge,
    // and weights not normalised to 1 would darken or brighten a flat colour.
    EXPECT_EQ(out.pixel(0, 0), 0xFF3366CCu);
    EXPECT_EQ(out.pixel(135, 170), 0xFF3366CCu);
}

TEST(Banner, ColoursFromTheGeneratorOrTheSetting)
{
    Translation.resetToEnglish();
    int calls = 0;
    // Answers 3 on the first call and 5 afterwards, so two banners made with the same setting must
    // differ in colour, and the counter shows how often the choice was asked for.
    CoverColourChoice = [&] { return ++calls == 1 ? 3 : 5; };
    Settings.SeasonButtons = 1;
    QImage a = CreateMissingBanner(2).convertToFormat(QImage::Format_ARGB32);
    QImage b = CreateMissingBanner(2).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(a.size(), QSize(758, 140));
    EXPECT_EQ(a.pixel(2, 2), 0xFF6495EDu);
    EXPECT_EQ(b.pixel(2, 2), 0xFFDDA0DDu);
    Settings.SeasonButtons = 4;
    QImage c = CreateMissingBanner(2).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(c.pixel(2, 2), 0xFF49688Du);
    // Still 2 after three banners: with SeasonButtons at 4 the colour comes from the setting and
    // the generator is not consulted.
    EXPECT_EQ(calls, 2);
    // The text colour is in the middle.
    bool white = false;
    // Scans the middle of the row at half height for one pure white pixel, because the exact place
    // of a letter's stroke depends on the font.
    for (int x = 300; x < 460 && !white; ++x)
        white = c.pixel(x, 70) == 0xFFFFFFFFu;
    EXPECT_TRUE(white);
}

// ---- title covers on a form ------------------------------------------------------------------

class TitleCovers : public SkinFormTest
{
protected:
    void SetUp() override
    {
        // The order matters: the program folder and settings come before StartForm, and the image
        // control needs the form's layout as its parent.
        PrepareProgram();
        Settings.ShowOverlays = true;
        Settings.LocalArt = false;
        StartForm();
        cover = new ui::TImage(form->ScaledLayout, "CoverUnderTest");
        // Composition depends on the current row; on RowFanArt a box set is drawn flat, so the
        // tests start from a row where it is not.
        Row = RowA;
    }
    // A title whose folder holds a cover of colour c (and, when asked, a box-set picture).
    int AddTitle(tDiscTypes dt, QRgb c = 0xFFC00000, const QString& coverName = "folder.jpg")
    {
        tTitle t;
        // IDs count from 1 while the returned index counts from 0, so the first title has index 0,
        // ID "1" and folder Media/1. The cache and share tests use the same ID as a subfolder
        // name.
        t.ID = QString::number(MovieDB.Title.size() + 1);
        t.Directory = program.path() + "Media/" + t.ID;
        QDir().mkpath(t.Directory);
        t.DiscType = dt;
        t.MediaType = mtMovie;
        // An offline title would get a badge in the bottom-right corner, so titles start online
        // and a test switches this off when it wants the badge.
        t.Online = true;
        // An empty name leaves ImgFolder empty and writes no file, which is how a test gets a
        // title without a cover.
        if (!coverName.isEmpty()) {
            t.ImgFolder = coverName;
            SolidImage(600, 900, c, QImage::Format_ARGB32).save(t.Directory + "/" + coverName, "JPG", 95);
        }
        // Appending can move the stored titles, so a test that keeps a reference to one must add
        // its titles first.
        MovieDB.Title.append(t);
        return int(MovieDB.Title.size() - 1);
    }
    QImage Compose(int x, bool back = false, bool force = false)
    {
        // Goes through the control and not the composing function, so error reports and fallback
        // pictures are exercised as well.
        PutDVDCover(cover, x, back, force);
        return cover->Bitmap().convertToFormat(QImage::Format_ARGB32);
    }
    // The Blu-ray and HD DVD frames differ by their band's colour at the top.
    QRgb Band(const QImage& img) { return img.pixel(20, 16); }

    ui::TImage* cover = nullptr;
};

TEST_F(TitleCovers, FrameChosenPerDiscType)
{
    // The frame numbers are 0 for DVD, 1 for HD DVD, 2 for Blu-ray and 3 for 4K; a digital copy
    // shares the DVD frame.
    const int dvd = AddTitle(dtDVD), copy = AddTitle(dtDigitalCopy), bd = AddTitle(dtBluray), uhd = AddTitle(dt4KUltraHD);
    EXPECT_EQ(PlanDVDCover(dvd, false, false).Frame, 0);
    EXPECT_EQ(PlanDVDCover(copy, false, false).Frame, 0);
    EXPECT_EQ(PlanDVDCover(bd, false, false).Frame, 2);
    EXPECT_EQ(PlanDVDCover(uhd, false, false).Frame, 3);
    EXPECT_LT(Distance(Band(Compose(bd)), 0xFF1565C0), 16);
    EXPECT_LT(Distance(Band(Compose(uhd)), 0xFF111111), 16);
    // A profile without a Blu-ray frame: the HD DVD frame, else DVD.
    CoverProfile.Covers[2].Loaded = false;
    EXPECT_EQ(PlanDVDCover(bd, false, false).Frame, 1);
    EXPECT_LT(Distance(Band(Compose(bd)), 0xFFB01E23), 16);
    // With frames 1 and 2 both unloaded, the Blu-ray title falls through the whole chain 2, 1, 0.
    CoverProfile.Covers[1].Loaded = false;
    EXPECT_EQ(PlanDVDCover(bd, false, false).Frame, 0);
    // The cover picture fills the frame's box.
    const QImage img = Compose(dvd);
    EXPECT_EQ(img.size(), QSize(245, 343));
    EXPECT_LT(Distance(img.pixel(122, 170), 0xFFC00000), 24);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(TitleCovers, BadgesBySampledPixels)
{
    // A nearly black cover, so that a coloured badge stands far from it at the sampled points.
    const int x = AddTitle(dtDVD, 0xFF202020);
    const int W = 245, H = 343;
    // Composed before any state is set; it is the reference for having no badge at the same
    // points.
    const QImage plain = Compose(x);
    tTitle& t = MovieDB.Title[x];
    t.WatchedTGX = true;
    t.WatchList = true;
    t.New = true;
    const QImage badged = Compose(x);
    const QImage check = SkinImage("ImageGreenCheck").convertToFormat(QImage::Format_ARGB32);
    // The sampled point lies 6 right of and 15 below the badge's corner at (212, 10). Pixel (12,
    // 32) of the full-size picture lands there once it is scaled to 33 x 30.
    EXPECT_LT(Distance(badged.pixel(218, 25), check.pixel(12, 32)), 40) << "watched at (212, 10)-(245, 40)";
    EXPECT_LT(Distance(badged.pixel(208, 25), 0xFF202020), 24) << "left of the watched badge";
    EXPECT_LT(Distance(badged.pixel(15, 15), 0xFFD89B1A), 40) << "watch-list ribbon at (0, 0)-(30, 42)";
    // Exact equality, since this badge is drawn unscaled: counting 5 pixels up from the bottom
    // gives the same pixel in the cover and in the badge picture.
    EXPECT_EQ(badged.pixel(5, H - 5), Covers.iNew.Image().convertToFormat(QImage::Format_ARGB32).pixel(5, Covers.iNew.Image().height() - 5))
        << "new at the bottom left";
    EXPECT_LT(Distance(plain.pixel(15, 15), 0xFF202020), 24) << "no badge without a state";

    // Offline alone: the badge at half size in the bottom-right corner.
    t.WatchedTGX = t.WatchList = t.New = false;
    t.Online = false;
    const QImage offline = Compose(x);
    // 42 pixels above the bottom is inside the badge at half size. The check at 60 pixels below
    // must still be cover, and a full-size badge would reach it.
    EXPECT_LT(Distance(offline.pixel(W - 24, H - 42), 0xFFD32F2F), 60) << "half-size badge in the bottom-right corner";
    EXPECT_LT(Distance(plain.pixel(W - 24, H - 42), 0xFF202020), 24);
    EXPECT_LT(Distance(offline.pixel(W - 24, H - 60), 0xFF202020), 24) << "not at full size";

    // In the drive too: the in-drive badge on top; a 4K disc shows the HD DVD badge.
    t.InDrive = true;
    const QImage hd = Covers.iInDriveHD.Image().convertToFormat(QImage::Format_ARGB32);
    for (tDiscTypes dt : {dtHDDVD, dt4KUltraHD}) {
        t.DiscType = dt;
        const QImage img = Compose(x);
        // The badge sits flush with the right and bottom edges, so cover x = W - width + 10 is
        // badge x = 10, and cover y = H - height / 2 is the badge's middle row. The title is still
        // offline here, so a match also shows that this badge lies over the offline one.
        EXPECT_EQ(img.pixel(W - hd.width() + 10, H - hd.height() / 2), hd.pixel(10, hd.height() / 2)) << int(dt);
    }
    t.DiscType = dtBluray;
    const QImage bd = Covers.iInDriveBD.Image().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Compose(x).pixel(W - bd.width() + 10, H - bd.height() / 2), bd.pixel(10, bd.height() / 2));

    // Overlays off: nothing.
    Settings.ShowOverlays = false;
    t.DiscType = dtDVD;
    // The title is still offline and in the drive, so with the flags set again there is a badge
    // due at both sampled points, and the switch alone keeps them away.
    t.WatchedTGX = t.WatchList = t.New = true;
    const QImage none = Compose(x);
    EXPECT_LT(Distance(none.pixel(15, 15), 0xFF202020), 24);
    EXPECT_LT(Distance(none.pixel(W - 24, H - 42), 0xFF202020), 24);
}

TEST_F(TitleCovers, MissingFrontAndBackCovers)
{
    const int x = AddTitle(dtDVD, 0xFFC00000, "");
    const QImage missing = Compose(x);
    const QImage want = Covers.iMissing.Image().convertToFormat(QImage::Format_ARGB32);
    EXPECT_LT(Distance(missing.pixel(122, 30), want.pixel(122, 30)), 24) << "the profile's missing picture";
    // A back cover that does not exist clears the image.
    MovieDB.Title[x].ImgCoverBack = "back.jpg";
    // Called directly and not through Compose, because the point is the empty control and there is
    // no picture to convert.
    PutDVDCover(cover, x, true, false);
    EXPECT_TRUE(cover->IsEmpty());
    // A back cover that exists is drawn, without badges.
    SolidImage(600, 900, 0xFF00A000, QImage::Format_ARGB32).save(MovieDB.Title[x].Directory + "/back.jpg");
    // The watch-list ribbon would cover (15, 15) on a front cover, so finding the cover's green
    // there shows that badges are skipped on the back.
    MovieDB.Title[x].WatchList = true;
    const QImage back = Compose(x, true);
    EXPECT_LT(Distance(back.pixel(122, 170), 0xFF00A000), 24);
    EXPECT_LT(Distance(back.pixel(15, 15), 0xFF00A000), 24);
}

TEST_F(TitleCovers, CoverFoundInTheArtCacheOrTheTitleFolder)
{
    const int x = AddTitle(dtDVD, 0xFFC00000);
    Settings.LocalArt = true;
    // The trailing slash is needed, as the ID is appended directly to this path.
    ArtCacheDir = program.path() + "ArtCache/";
    EXPECT_EQ(PlanDVDCover(x, false, false).File, MovieDB.Title[x].Directory + "/folder.jpg") << "cache lacks it";
    QDir().mkpath(ArtCacheDir + MovieDB.Title[x].ID);
    // The copies differ in colour, red in the title's folder, blue in the cache and green on the
    // share, so one pixel tells which file was used.
    SolidImage(600, 900, 0xFF0000C0, QImage::Format_ARGB32).save(ArtCacheDir + MovieDB.Title[x].ID + "/folder.jpg");
    EXPECT_EQ(PlanDVDCover(x, false, false).File, ArtCacheDir + MovieDB.Title[x].ID + "/folder.jpg");
    EXPECT_LT(Distance(Compose(x).pixel(122, 170), 0xFF0000C0), 24);
    // A controller's share, reached through the path map.
    Settings.LocalArt = false;
    Settings.UseQHB = true;
    QHBShareDir = "\\\\qhb\\QHB\\MovieCache\\";
    const QString share = program.path() + "Share/";
    QDir().mkpath(share + MovieDB.Title[x].ID);
    SolidImage(600, 900, 0xFF00C000, QImage::Format_ARGB32).save(share + MovieDB.Title[x].ID + "/folder.jpg");
    // Maps the share to a local folder, so the title's file resolves to Share/1/folder.jpg. The
    // red cover is still in the title's own folder, and seeing green shows that the share goes
    // first.
    PathMap::instance().add("\\\\qhb\\QHB\\MovieCache", share);
    EXPECT_LT(Distance(Compose(x).pixel(122, 170), 0xFF00C000), 24);
}

TEST_F(TitleCovers, BoxSetFromReadyMadeFileOrByWarp)
{
    const int x = AddTitle(dtDVD, 0xFFC00000);
    MovieDB.Title[x].TVSeriesParent = true;
    // Without a box-set file: the cover is warped onto the template.
    QImage warped = Compose(x);
    EXPECT_EQ(warped.size(), Covers.iBoxSet.Image().size());
    EXPECT_LT(Distance(warped.pixel(150, 170), 0xFFC00000), 40);
    // Exact equality at a point left of the warped cover: the warp must leave the template
    // untouched outside its corners.
    EXPECT_EQ(warped.pixel(20, 170), Covers.iBoxSet.Image().convertToFormat(QImage::Format_ARGB32).pixel(20, 170)) << "template shows";
    EXPECT_TRUE(PlanDVDCover(x, false, false).BoxSetFile.isEmpty());
    // A ready-made box-set file beside the cover: drawn unscaled, no warp.
    SolidImage(272, 343, 0xFF0000C0, QImage::Format_ARGB32).save(MovieDB.Title[x].Directory + "/boxset.png");
    EXPECT_EQ(PlanDVDCover(x, false, false).BoxSetFile, MovieDB.Title[x].Directory + "/boxset.png");
    // This point showed the template before. PNG is lossless and the file is not scaled, so its
    // colour must arrive unchanged and cover the whole picture.
    EXPECT_EQ(Compose(x).pixel(20, 170), 0xFF0000C0u);
    // Flat on the fan-art screens unless forced.
    Row = RowFanArt;
    EXPECT_FALSE(PlanDVDCover(x, false, false).BoxSet);
    EXPECT_TRUE(PlanDVDCover(x, false, true).BoxSet);
    // The ready-made file is still on disk, yet the result has the size of the ordinary frame, so
    // the row decides before the file does.
    EXPECT_EQ(Compose(x).size(), QSize(245, 343));
    // Badges of a box set.
    Row = RowA;
    MovieDB.Title[x].BoxSetWatched = true;
    const QImage watched = Compose(x);
    const QImage check = SkinImage("ImageGreenCheck").convertToFormat(QImage::Format_ARGB32);
    // The same offset of (6, 15) as on a normal cover, now from the box set's badge corner at
    // (231, 25), which gives (237, 40).
    EXPECT_LT(Distance(watched.pixel(237, 40), check.pixel(12, 32)), 40) << "watched at (231, 25)-(264, 55)";
    // A box set without a cover shows the box-set missing picture.
    MovieDB.Title[x].ImgFolder.clear();
    MovieDB.Title[x].BoxSetWatched = false;
    // The file boxset.png still lies in the folder, but without a cover name it is not used.
    EXPECT_EQ(Compose(x).pixel(150, 170), Covers.iBoxSetMissing.Image().convertToFormat(QImage::Format_ARGB32).pixel(150, 170));
    // A profile without a box-set frame draws it as a normal cover.
    CoverProfile.Boxset.Loaded = false;
    EXPECT_FALSE(PlanDVDCover(x, false, false).BoxSet);
}

TEST_F(TitleCovers, ACompositionThatFailsLeavesTheMissingPictureAndReports)
{
    const int good = AddTitle(dtDVD, 0xFF00C000);
    const int bad = AddTitle(dtDVD, 0xFFC00000);
    // Sixty bytes are left, so the file exists and is found, but its picture data is gone and
    // decoding must fail.
    QFile(MovieDB.Title[bad].Directory + "/folder.jpg").resize(60); // truncated
    // Puts another title's picture in the control first; if the failure left the control alone,
    // this stale cover would remain.
    Compose(good);
    const QImage img = Compose(bad);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[CreateDVDCover] EReadError: ")) << qPrintable(prompts->shown[0]);
    // Equal cache keys mean the same shared image data, a stronger statement than pictures that
    // merely look alike.
    EXPECT_EQ(cover->Bitmap().cacheKey(), Covers.iMissing.Image().cacheKey()) << "not the previous title's cover";
    // A picture far too large to decode shows the missing picture too; it is refused before
    // decoding and written to the error log once, without a message box (a grid of such
    // covers would open one box per cover).
    prompts->shown.clear();
    // One bit per pixel keeps the test's own picture at about 12.5 MB, whereas 32 bits per pixel
    // would take 400 MB.
    QImage huge(10000, 10000, QImage::Format_Mono);
    huge.fill(0);
    // PNG data under a .jpg name: the size in the expected message shows that the header is read
    // by content and not by extension.
    huge.save(MovieDB.Title[bad].Directory + "/folder.jpg", "PNG");
    Compose(bad);
    // The second composition of the same file must add neither a log line nor a message.
    Compose(bad);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
    EXPECT_EQ(cover->Bitmap().cacheKey(), Covers.iMissing.Image().cacheKey());
    const QStringList logged =
        QString::fromUtf8(program.read("TGX_ErrorLog.txt")).split("\r\n", Qt::SkipEmptyParts).filter("[CreateDVDCover]");
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_EQ(logged[0], "[CreateDVDCover] EReadError: The picture \"" + MovieDB.Title[bad].Directory + "/folder.jpg\" is too large (10000 x 10000 pixels)");
}

TEST_F(TitleCovers, CoversComposedSideBySideMatchThoseComposedOneByOne)
{
    QList<int> titles;
    // The colour is derived from the number of titles so far, from (0, 200, 90) to (200, 50, 90),
    // so a result returned in the wrong place would not match.
    for (tDiscTypes dt : {dtDVD, dtBluray, dtHDDVD, dt4KUltraHD, dtDVD, dtBluray})
        titles << AddTitle(dt, qRgb(40 * titles.size(), 200 - 30 * titles.size(), 90));
    MovieDB.Title[titles[1]].WatchedTGX = true;
    MovieDB.Title[titles[2]].WatchList = true;
    MovieDB.Title[titles[3]].New = true;
    MovieDB.Title[titles[4]].TVSeriesParent = true;   // a box set, warped
    titles << AddTitle(dtDVD, 0xFF000000, QString()); // no cover: the missing picture
    const int bad = AddTitle(dtDVD);
    QFile(MovieDB.Title[bad].Directory + "/folder.jpg").resize(60); // truncated
    // The failing title goes last so that the loop below can compare the others by stopping one
    // short.
    titles << bad;
    const QList<QImage> side = ComposeDVDCovers(titles);
    ASSERT_EQ(side.size(), titles.size());
    for (int i = 0; i < titles.size() - 1; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(side[i].isNull());
        // Compared bit for bit with the same title composed alone: running side by side may change
        // the speed but not the picture.
        EXPECT_TRUE(side[i].convertToFormat(QImage::Format_ARGB32) == ComposeDVDCover(titles[i], false, false).convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_TRUE(side.last().isNull()) << "a failing cover is left to the caller";
    EXPECT_TRUE(prompts->shown.isEmpty()) << "and not reported here";
}

TEST_F(TitleCovers, PicturesOfOddFormatsAndEmptyFiles)
{
    const int x = AddTitle(dtDVD, 0xFFC00000, "");
    tTitle& t = MovieDB.Title[x];
    QImage deep(300, 450, QImage::Format_RGBA64);
    deep.fill(QColor(0, 0, 0xC0));
    QImage mono(300, 450, QImage::Format_Mono);
    // Fills with colour index 1, which is white in the default table of a one-bit picture; hence
    // the expected 0xFFFFFFFF.
    mono.fill(1);
    QImage grey(300, 450, QImage::Format_Grayscale16);
    grey.fill(QColor(0x80, 0x80, 0x80));
    // One flat colour fits in a palette without loss, so the expected green is the original one.
    QImage indexed = SolidImage(300, 450, 0xFF00C000, QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8);
    const struct
    {
        const char* File;
        QImage Img;
        QRgb Centre;
    } cases[] = {{"deep.png", deep, 0xFF0000C0}, {"mono.png", mono, 0xFFFFFFFF}, {"grey.png", grey, 0xFF808080},
        {"indexed.png", indexed, 0xFF00C000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.Img.save(t.Directory + "/" + c.File, "PNG"));
        t.ImgFolder = c.File;
        EXPECT_LT(Distance(Compose(x).pixel(122, 170), c.Centre), 24) << c.File;
    }
    // Checked before the empty file is tried, so that the single message counted afterwards
    // belongs to that file.
    EXPECT_TRUE(prompts->shown.isEmpty());
    // An empty file is a picture that cannot be decoded.
    QFile(t.Directory + "/empty.jpg").open(QIODevice::WriteOnly);
    t.ImgFolder = "empty.jpg";
    Compose(x);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[CreateDVDCover] EReadError: "));
    EXPECT_EQ(cover->Bitmap().cacheKey(), Covers.iMissing.Image().cacheKey());
}

TEST_F(TitleCovers, BoxTemplateCornersOnOneLineReportAndShowTheMissingBox)
{
    const int x = AddTitle(dtDVD);
    // This media type also makes the title a box set, without the TVSeriesParent flag. The folder
    // holds no ready-made box-set file, so the warp has to run.
    MovieDB.Title[x].MediaType = mtCols;
    // Moves the other three corners onto the top-left one, the extreme case of corners on one
    // line, which the warp refuses with EArgumentException.
    CoverProfile.Boxset.BotLeftX = CoverProfile.Boxset.TopLeftX;
    CoverProfile.Boxset.BotLeftY = CoverProfile.Boxset.TopLeftY;
    CoverProfile.Boxset.BotRightX = CoverProfile.Boxset.TopLeftX;
    CoverProfile.Boxset.BotRightY = CoverProfile.Boxset.TopLeftY;
    CoverProfile.Boxset.TopRightX = CoverProfile.Boxset.TopLeftX;
    CoverProfile.Boxset.TopRightY = CoverProfile.Boxset.TopLeftY;
    Compose(x);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[CreateDVDCover] EArgumentException: ")) << qPrintable(prompts->shown[0]);
    // The fallback follows the kind of cover: a box set that fails shows the box-set missing
    // picture and not the normal one.
    EXPECT_EQ(cover->Bitmap().cacheKey(), Covers.iBoxSetMissing.Image().cacheKey());
}

TEST_F(TitleCovers, WarpTimingLog)
{
    const int x = AddTitle(dtDVD);
    // The timing lines come from the warp, so the title must be a box set with no ready-made file
    // beside its cover.
    MovieDB.Title[x].TVSeriesParent = true;
    Settings.PerfMon = true;
    QDir().mkpath(program.path() + "Logs");
    Compose(x);
    const QStringList lines = QString::fromUtf8(program.read("Logs/CreateCoverPerfLog.txt")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines.first().endsWith("] DPT Begin"));
    EXPECT_TRUE(lines.last().endsWith("] DPT END"));
    // A line opens with a number in brackets that has exactly four decimals; the digits themselves
    // vary from run to run and are not compared.
    EXPECT_TRUE(QRegularExpression("^\\[\\d+\\.\\d{4}\\] DPT").match(lines[3]).hasMatch()) << qPrintable(lines[3]);
}

// ---- album covers ----------------------------------------------------------------------------

class AlbumCovers : public TitleCovers
{
protected:
    void SetUp() override
    {
        // The base must run first: the program folder and the image control used here come from
        // it.
        TitleCovers::SetUp();
        AlbumCacheDir = program.path() + "AlbumCache/";
        QDir().mkpath(AlbumCacheDir);
        // A fixed choice makes the colour of a generated cover predictable; the expected fill in
        // the first album test depends on it.
        CoverColourChoice = [] { return 2; };
        RowCount = 3;
        CDCoverSize = 190;
    }
    int AddAlbum(const QString& name, const QString& location)
    {
        tMusic m;
        // Album IDs count from 0, so the first album is A0 and its cache file is A0_Folder.jpg.
        m.ID = QStringLiteral("A%1").arg(MusicDB.Albums.size());
        m.Album = name;
        m.Location = location;
        MusicDB.Albums.append(m);
        return int(MusicDB.Albums.size() - 1);
    }
    // Returns the picture, and passes on PutCDCover's own result when the caller gives a pointer
    // for it.
    QImage Cd(int i, bool border, bool resize, int size, bool* result = nullptr)
    {
        const bool r = PutCDCover(cover, i, border, resize, size);
        if (result)
            *result = r;
        return cover->Bitmap().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(AlbumCovers, CacheFolderOrGenerated)
{
    const QString folder = program.path() + "Music/Album/";
    QDir().mkpath(folder);
    const int a = AddAlbum("Abbey Road", folder);
    SolidImage(500, 500, 0xFFC00000, QImage::Format_ARGB32).save(folder + "Folder.jpg");
    SolidImage(500, 500, 0xFF0000C0, QImage::Format_ARGB32).save(AlbumCacheDir + "A0_Folder.jpg");
    bool result = false;
    Settings.LocalAlbumArt = true;
    EXPECT_LT(Distance(Cd(a, false, false, 0, &result).pixel(250, 250), 0xFF0000C0), 24) << "cache";
    EXPECT_TRUE(result);
    QFile::remove(AlbumCacheDir + "A0_Folder.jpg");
    EXPECT_LT(Distance(Cd(a, false, false, 0, &result).pixel(250, 250), 0xFFC00000), 24) << "folder";
    Settings.LocalAlbumArt = false;
    // The cache file is put back while its setting is off, so both files exist and the red folder
    // picture must win.
    SolidImage(500, 500, 0xFF0000C0, QImage::Format_ARGB32).save(AlbumCacheDir + "A0_Folder.jpg");
    EXPECT_LT(Distance(Cd(a, false, false, 0).pixel(250, 250), 0xFFC00000), 24) << "cache not used";
    // The cache copy remains but may not be used, which leaves generating a cover as the last
    // resort.
    QFile::remove(folder + "Folder.jpg");
    const QImage gen = Cd(a, false, false, 0, &result);
    EXPECT_TRUE(result) << "the plain variant counts a generated cover as found";
    EXPECT_EQ(gen.size(), QSize(380, 380));
    const QRgb fill = 0xFF3CB371;
    const QImage overlay = SkinImage("MissingCDCoverOverlay").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(overlay.size(), QSize(420, 420));
    const QRgb overlayCorner = overlay.pixel(2, 417);
    // Three parts fill to one part overlay: a channel of 60 under an overlay value of 255 would
    // give (180 + 255) / 4 = 108. Both sampled points are 3 pixels above the bottom edge, 417 of
    // 420 in the overlay and 377 of 380 in the result.
    const QRgb blended = qRgb((qRed(fill) * 3 + qRed(overlayCorner)) / 4, (qGreen(fill) * 3 + qGreen(overlayCorner)) / 4,
        (qBlue(fill) * 3 + qBlue(overlayCorner)) / 4);
    EXPECT_LT(Distance(gen.pixel(2, 377), blended), 16) << std::hex << gen.pixel(2, 377);
}

TEST_F(AlbumCovers, BorderedAndResized)
{
    const QString folder = program.path() + "Music/B/";
    QDir().mkpath(folder);
    const int a = AddAlbum("B", folder);
    SolidImage(500, 500, 0xFFC00000, QImage::Format_ARGB32).save(folder + "Folder.jpg");
    bool result = false;
    const QImage bordered = Cd(a, true, false, 0, &result);
    EXPECT_TRUE(result);
    // The shadow picture sets the size of the bordered form, whatever the size of the cover file.
    EXPECT_EQ(bordered.size(), SkinImage("ImageCDCoverShadow").size());
    EXPECT_LT(Distance(bordered.pixel(305, 305), 0xFFC00000), 24);
    QFile::remove(folder + "Folder.jpg");
    Cd(a, true, false, 0, &result);
    EXPECT_FALSE(result) << "the bordered variant with a generated cover";
    // The folder picture has been removed by now, so this checks the size of a generated cover.
    const QImage resized = Cd(a, false, true, 350, &result);
    EXPECT_EQ(resized.size(), QSize(350, 350));
}

// A cell's cover is decoded at most at the cell's size, each side on its own; a smaller file
// keeps its size, and the bordered and resized forms ignore the fit.
TEST_F(AlbumCovers, PlainCoverDecodedDownToTheCellFit)
{
    const QString folder = program.path() + "Music/Fit/";
    QDir().mkpath(folder);
    const int a = AddAlbum("Fit", folder);
    SolidImage(600, 900, 0xFF00A000, QImage::Format_ARGB32).save(folder + "Folder.jpg");
    // A fit of 0 means no limit. With 700 the width of 600 already fits while the height drops
    // from 900 to 700, giving 600 x 700: the sides are limited separately and the proportions are
    // not kept.
    struct
    {
        bool Border, Resize;
        int Size, Fit;
        QSize Expected;
    } cases[] = {
        {false, false, 0, 0, {600, 900}},
        {false, false, 0, 230, {230, 230}},
        {false, false, 0, 700, {600, 700}},
        {false, false, 0, 1000, {600, 900}},
        {false, true, 350, 230, {350, 350}},
        {true, false, 0, 230, SkinImage("ImageCDCoverShadow").size()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(PutCDCover(cover, a, c.Border, c.Resize, c.Size, c.Fit));
        const QImage img = cover->Bitmap().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(img.size(), c.Expected) << c.Border << c.Resize << " fit " << c.Fit;
        if (!c.Border && !c.Resize) {
            EXPECT_LT(Distance(img.pixel(img.width() / 2, img.height() / 2), 0xFF00A000), 24) << " fit " << c.Fit;
        }
    }
}

TEST_F(AlbumCovers, LostDriveProbedAtMostOncePerDriveEvery30Seconds)
{
    QList<QChar> probes;
    // Records the drive letters asked for, so the test can count probes without touching a real
    // drive.
    AlbumDriveRefresh = [&](QChar d) {
        probes << d;
        return true;
    };
    // A hand-driven clock in milliseconds; it stands still until the test moves it, so the first
    // four covers fall within the same instant.
    qint64 now = 1000000;
    AlbumDriveClock = [&] { return now; };
    const int a = AddAlbum("Gone", "Q:\\Music\\Gone\\");
    // The same drive in lower case: it must share the record of Q and not start a probe of its
    // own.
    const int b = AddAlbum("Also gone", "q:\\Music\\Other\\");
    const int local = AddAlbum("Local", program.path() + "Music/Missing/");
    Cd(a, false, false, 0);
    Cd(b, false, false, 0);
    Cd(a, false, false, 0);
    Cd(local, false, false, 0);
    // Four missing folders lead to one probe. The repeated drive is held back by the interval, and
    // the local path has no drive letter to probe.
    EXPECT_EQ(probes, QList<QChar>({QChar('Q')}));
    // 31 seconds, just past the 30-second interval, so the next missing folder on Q may probe
    // again.
    now += 31000;
    Cd(b, false, false, 0);
    EXPECT_EQ(probes, QList<QChar>({QChar('Q'), QChar('Q')}));
    // A drive whose folder exists (mapped) is not probed.
    QDir().mkpath(program.path() + "Mapped/Music/Here");
    PathMap::instance().add("R:\\", program.path() + "Mapped");
    Cd(AddAlbum("Here", "R:\\Music\\Here\\"), false, false, 0);
    // Still the two probes of Q: the mapped folder was found, although it holds no cover picture.
    EXPECT_EQ(probes.size(), 2);
}

TEST_F(AlbumCovers, UnexpectedErrorShowsTheExitIcon)
{
    // No album has been added, so index 99 is out of range and the failure occurs outside the
    // normal search for a cover.
    Cd(99, false, false, 0);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[CreateCDCover-ALL] ERangeError: "));
    EXPECT_EQ(cover->Bitmap().cacheKey(), SkinImage("IconBar11_Exit_White").cacheKey());
}

} // namespace
