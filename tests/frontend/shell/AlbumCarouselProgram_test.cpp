// The real TGX program in music mode over a library of 40 albums by 6 artists whose covers
// are in the album-art cache, driven by keys posted to its window: Down from the music menu
// brings the carousel in, Right walks the free zone and then scrolls by one column with the
// selection staying in place, and Up fades the carousel back to the menu.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/shell/TGX_Program.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {


struct MusicProgram : TgxProgramRun
{
    MusicProgram()
    {
        // 40 albums by 6 artists, each with a cached cover and a folder picture
        const struct
        {
            const char* Artist;
            int Albums;
        } groups[] = {{"Alder", 6}, {"Birch", 1}, {"Cedar", 5}, {"Dogwood", 9}, {"Elm", 2}, {"Fir", 17}};
        tAlbums db;
        int n = 0;
        for (const auto& g : groups)
            for (int i = 0; i < g.Albums; ++i, ++n) {
                tMusic m;
                m.ID = QString::number(5000 + n);
                m.Album = QStringLiteral("Album %1").arg(n, 2, 10, QChar('0'));
                m.AlbumArtist = {QString::fromLatin1(g.Artist)};
                m.Location = dir.file(QStringLiteral("Music/%1/").arg(m.ID));
                QDir().mkpath(m.Location);
                tTracks t;
                t.Title = "Track 1";
                t.Artist = m.AlbumArtist;
                t.Location = m.Location + "01 Track 1.mp3";
                m.Tracks = {t};
                db.Albums.append(m);
                dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), NumberedCoverJpeg(n, 400, 150));
                dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), NumberedCoverJpeg(n, 400, 150));
            }
        db.TrackCount = n;
        dir.write("TGX_MusicDB.bin", TGX_MusicDB::EncodeMusicDB(db));
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n"
                             "[Display Settings]\r\nCDRows=3\r\n\r\n"
                             "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
    }
};


// Where a rectangle of the 1920 x 1080 scene lies in the window's picture (scaled, centred).
QRect OnScreen(const QImage& shot, const QRectF& scene)
{
    const double scale = std::min(shot.width() / 1920.0, shot.height() / 1080.0);
    const double x0 = (shot.width() - 1920 * scale) / 2, y0 = (shot.height() - 1080 * scale) / 2;
    return QRectF(x0 + scene.x() * scale, y0 + scene.y() * scale, scene.width() * scale, scene.height() * scale)
        .toAlignedRect();
}

// Share of differing pixels between rectangle ra of a and rectangle rb of b (same size).
double Difference(const QImage& a, const QRectF& ra, const QImage& b, const QRectF& rb)
{
    if (a.isNull() || b.isNull())
        return 1;
    const QRect pa = OnScreen(a, ra), pb = OnScreen(b, rb);
    int differ = 0, all = 0;
    for (int y = 0; y < std::min(pa.height(), pb.height()); y += 2)
        for (int x = 0; x < std::min(pa.width(), pb.width()); x += 2, ++all) {
            const QColor ca = a.pixelColor(pa.x() + x, pa.y() + y), cb = b.pixelColor(pb.x() + x, pb.y() + y);
            differ += std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) + std::abs(ca.blue() - cb.blue()) > 24;
        }
    return all ? double(differ) / all : 1;
}

// The mean colour of a rectangle of the scene, and how far two such colours lie apart: each
// cover has a colour of its own, which survives the window's scaling.
QColor Mean(const QImage& shot, const QRectF& scene)
{
    const QRect r = OnScreen(shot, scene);
    double red = 0, green = 0, blue = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red(), green += c.green(), blue += c.blue();
        }
    return n ? QColor(int(red / n), int(green / n), int(blue / n)) : QColor();
}
int Apart(const QImage& a, const QRectF& ra, const QImage& b, const QRectF& rb)
{
    const QColor x = Mean(a, ra), y = Mean(b, rb);
    return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
}

// The inner part of carousel cell (column, row) at 3 rows (190-pixel covers, 60 left over).
// The middle row lies under the start-up guide text, so the checks look at rows 0 and 2.
QRectF CellInside(int column, int row) { return QRectF(column * 191 - 60 + 30, 223 + row * 191 + 30 + 30, 130, 130); }


} // namespace

TEST(TGXProgramAlbumCarousel, MusicModeCarouselMovesScrollsAndFades)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    MusicProgram fx;

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {"-Music"});
    ASSERT_TRUE(p.waitForStarted(5000));
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName());
    ASSERT_NE(window, 0u);

    // The music menu has the focus; the carousel lies faded behind it.
    ASSERT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("Received key") || !GrabWindowImage(window).isNull(); }, 50, 20000));
    const QImage menu = SettledScreen(window);
    KeepScreenshot(menu, "carousel-music-menu");

    // Down: the carousel comes in with the first album selected in the third column.
    const QImage carousel = PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(carousel, "carousel-albums");
    EXPECT_GT(Difference(menu, CellInside(4, 2), carousel, CellInside(4, 2)), 0.3) << "the carousel did not fade in";
    // the albums are sorted by name: the third column shows albums 0, 1, 2, the fourth 3, 4, 5
    EXPECT_GT(Apart(carousel, CellInside(3, 0), carousel, CellInside(4, 0)), 40);

    // Right walks columns 2 .. 8 (C - 3) without scrolling: the covers stay where they are.
    QImage before = carousel;
    for (int n = 0; n < 6; ++n)
        before = PressKey(fx, window, vk::VK_RIGHT);
    KeepScreenshot(before, "carousel-zone-edge");
    EXPECT_LT(Apart(carousel, CellInside(4, 2), before, CellInside(4, 2)), 12) << "scrolled inside the zone";
    // Right at column C - 3 scrolls one column: each column shows what the next one showed.
    const QImage after = PressKey(fx, window, vk::VK_RIGHT);
    KeepScreenshot(after, "carousel-scrolled");
    for (int column : {2, 3, 4, 5})
        for (int row : {0, 2})
            EXPECT_LT(Apart(after, CellInside(column, row), before, CellInside(column + 1, row)), 12)
                << "column " << column << " row " << row;
    EXPECT_GT(Apart(after, CellInside(4, 2), before, CellInside(4, 2)), 40) << "nothing moved";

    // A click on an album of another column selects it: the strip and the counter follow.
    const auto shown = DescribeControls(window);
    const QString num = shown.value("LabelTitleNum").Text, title = shown.value("LabelTitle").Text;
    ASSERT_FALSE(num.isEmpty());
    QString target;
    for (auto it = shown.begin(); it != shown.end() && target.isEmpty(); ++it)
        if (it.key().startsWith("CDCover_") && it.key() != "CDCover_Glow" && it->Shown && it->W < 200 && it->X > 1100)
            target = it.key();
    ASSERT_FALSE(target.isEmpty()) << DescribeProgWindow(window).toStdString();
    ASSERT_TRUE(ClickProgWindowControl(window, target));
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("LabelTitleNum").Text != num; }, 20, 10000))
        << target.toStdString();
    EXPECT_NE(DescribeControls(window).value("LabelTitle").Text, title);
    KeepScreenshot(SettledScreen(window), "carousel-after-click");

    // Left back over the zone, then Up from the top row fades to the menu.
    for (int n = 0; n < 6; ++n)
        PressKey(fx, window, vk::VK_LEFT);
    const QImage faded = PressKey(fx, window, vk::VK_UP);
    KeepScreenshot(faded, "carousel-back-to-menu");
    EXPECT_GT(Difference(after, CellInside(5, 2), faded, CellInside(5, 2)), 0.3) << "the carousel did not fade out";

    EXPECT_FALSE(fx.AllLogs().contains("[ShiftCoverArt]")) << fx.AllLogs().toStdString();
    EXPECT_FALSE(fx.AllLogs().contains("[LoadCDCovers]")) << fx.AllLogs().toStdString();
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}
