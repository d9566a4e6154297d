// Covers composed by the library core alone, from a cover profile and pictures the test makes:
// the frame, the cover inside it, the badges, a missing back cover, and a box set warped in
// perspective onto its template.
#include "library/TGX_CoverArt.h"
#include "library/TGX_CoverProfile.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

// A profile of 245 x 343 with a DVD frame at (10, 20) 200 x 300 and a box set.
const char* kProfile = R"(<?xml version="1.0"?>
<CoverProfile Name="Test" MissingImage="Test\Missing.png" TextMarginBottom="0" TextMarginRight="0"
    TextMarginTop="0" TextMarginLeft="0" Height="343" Width="245">
  <Information />
  <Cover Type="DVD" PositionX="10" PositionY="20" MaxWidth="200" MaxHeight="300" ContainProportions="False">
    <Over>Test\DVD-Over.png</Over><Under>Test\DVD-Under.png</Under>
  </Cover>
  <Cover Type="BoxSet" TopLeftX="66" TopLeftY="41" TopRightX="264" TopRightY="24" BotRightX="264" BotRightY="301"
      BotLeftX="65" BotLeftY="342">
    <Image>Test\BoxSet.png</Image><MissingImage>Test\BoxSetMissing.png</MissingImage>
  </Cover>
</CoverProfile>)";

QImage Solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

tCoverProfile Profile()
{
    tCoverProfile p;
    ReadCoverProfileText(kProfile, p);
    return p;
}

} // namespace

TEST(CoverArt, FramedCoverWithBadges)
{
    const tCoverProfile p = Profile();
    ASSERT_TRUE(p.Covers[0].Loaded);
    EXPECT_EQ(CoverFrameFor(p, dtBluray), 0); // only the DVD frame exists
    EXPECT_EQ(p.Covers[0].Under, "Test/DVD-Under.png");

    QImage over(245, 343, QImage::Format_ARGB32_Premultiplied);
    over.fill(Qt::transparent);
    for (int x = 0; x < 245; ++x)
        over.setPixelColor(x, 342, Qt::white);
    tTitleCoverParts parts;
    parts.Template = Solid(245, 343, Qt::blue);
    parts.Over = over;
    parts.Cover = Solid(600, 900, Qt::red);
    parts.Overlays = true;
    parts.Watched = true;
    parts.GreenCheck = Solid(33, 30, Qt::green);
    parts.InDrive = true;
    parts.InDriveBadge = Solid(40, 20, Qt::yellow);
    const QImage cover = ComposeTitleCover(p, 0, parts);
    ASSERT_EQ(cover.size(), QSize(245, 343));
    EXPECT_EQ(cover.pixelColor(5, 5), QColor(Qt::blue));       // the frame outside the cover
    EXPECT_EQ(cover.pixelColor(100, 200), QColor(Qt::red));    // the cover in its place
    EXPECT_EQ(cover.pixelColor(100, 342), QColor(Qt::white));  // the over picture on top
    EXPECT_EQ(cover.pixelColor(220, 20), QColor(Qt::green));   // watched check at (212, 10)
    EXPECT_EQ(cover.pixelColor(230, 330), QColor(Qt::yellow)); // in-drive badge bottom right

    parts.Back = true; // no badges on a back cover
    const QImage back = ComposeTitleCover(p, 0, parts);
    EXPECT_EQ(back.pixelColor(220, 20), QColor(Qt::blue));
    parts.Missing = true;
    EXPECT_TRUE(ComposeTitleCover(p, 0, parts).isNull());
}

TEST(CoverArt, BoxSetIsWarpedOntoItsCorners)
{
    const tCoverProfile p = Profile();
    ASSERT_TRUE(p.Boxset.Loaded);
    QImage tmpl(272, 343, QImage::Format_ARGB32_Premultiplied);
    tmpl.fill(Qt::transparent);
    tTitleCoverParts parts;
    parts.BoxSet = true;
    parts.Template = tmpl;
    parts.Cover = Solid(1000, 1500, QColor(200, 40, 40));
    const QImage box = ComposeTitleCover(p, 0, parts);
    ASSERT_EQ(box.size(), QSize(272, 343));
    const QColor centre = box.pixelColor(165, 180);
    EXPECT_NEAR(centre.red(), 200, 3);
    EXPECT_NEAR(centre.green(), 40, 3);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(box.pixelColor(2, 2).alpha(), 0);     // outside the quad
    EXPECT_EQ(box.pixelColor(268, 340).alpha(), 0); // below the right edge

    parts.ReadyBoxSet = true; // a ready-made picture is drawn as it is
    parts.Cover = Solid(272, 343, Qt::cyan);
    EXPECT_EQ(ComposeTitleCover(p, 0, parts).pixelColor(2, 2), QColor(Qt::cyan));
}

TEST(CoverArt, NamesAndResampling)
{
    EXPECT_EQ(BoxSetFileName("C:\\Movies\\Heat\\Folder.JPG"), "C:\\Movies\\Heat\\boxset.png");
    EXPECT_EQ(BoxSetFileName("/m/Heat/front.jpg"), "/m/Heat/front.boxset.png");
    // a collection's box art keeps the controller's spelling
    EXPECT_EQ(BoxSetFileName("\\\\qhb\\QHB\\MovieCache\\C1\\MovCol-Folder.jpg"), "\\\\qhb\\QHB\\MovieCache\\C1\\MovCol-BoxSet.png");
    EXPECT_EQ(WrapAlbumName("The Supercalifragilistic Sessions"), "THE\r\nSUPERCAL\r\nIFRAGILISTIC\r\nSESSIONS");
    const QImage half = LanczosResize(Solid(400, 600, QColor(10, 120, 230)), 200, 300);
    ASSERT_EQ(half.size(), QSize(200, 300));
    EXPECT_EQ(half.pixelColor(100, 150), QColor(10, 120, 230));
}
