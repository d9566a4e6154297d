// The real TGX program with the generated skin: every skin file is found (no error-log line),
// the icon bar shows the skin's icons, and a skin folder without the marker file gives the
// same screen as the default skin.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"

#include <QDir>
#include <QImage>
#include <QSet>

namespace {

struct SkinProgram : TgxProgramRun
{
    explicit SkinProgram(const QString& skin)
    {
        WriteConfig(("[Display Settings]\r\nTGXSkin=" + skin + "\r\nCoverProfile=TGX\r\n\r\n").toUtf8());
    }
    // Starts TGX, waits for the end of start-up and grabs the main screen.
    QImage Run(const QString& shot)
    {
        if (!Start() || !WaitUntil([&] { return DebugLog().contains("END OF STARTUP DEBUG LOG"); }, 10, 20000))
            return {};
        const HWND window = Window();
        Pump();
        const QImage img = GrabWindowImage(window);
        KeepScreenshot(img, shot);
        Stop(window, 10000);
        return img;
    }
    QStringList SkinErrors() const
    {
        QStringList out;
        for (const QString& l : QString::fromUtf8(dir.read("TGX_ErrorLog.txt")).split("\r\n"))
            if (l.startsWith("[ERROR]"))
                out << l;
        return out;
    }
};

// The icon bar: the top eighth of the scaled screen inside the letterbox.
QRect IconBar(const QImage& shot)
{
    int top = 0;
    while (top < shot.height() - 1 && qGray(shot.pixel(shot.width() / 2, top)) == 0)
        ++top;
    const int layoutHeight = shot.width() * 1080 / 1920;
    return QRect(0, top, shot.width(), layoutHeight / 8).intersected(shot.rect());
}

int Colours(const QImage& image, const QRect& area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

TEST(SkinProgram, GeneratedSkinLoadsWholeAndShowsTheIconBar)
{
    SkinProgram p("TGX Default");
    const QImage shot = p.Run("main-screen-generated-skin");
    ASSERT_FALSE(shot.isNull()) << p.DebugLog().toStdString();
    EXPECT_TRUE(p.SkinErrors().isEmpty()) << p.SkinErrors().join('\n').toStdString();
    // The icon bar along the top right holds drawn icons, not an empty strip.
    EXPECT_GT(Colours(shot, IconBar(shot)), 20);
}

TEST(SkinProgram, SkinFolderWithoutTheMarkerFileFallsBackToTheDefault)
{
    SkinProgram mine("Mine");
    QDir().mkpath(mine.dir.path() + "Skins/Mine");
    QImage red(96, 96, QImage::Format_ARGB32);
    red.fill(Qt::red);
    red.save(mine.dir.path() + "Skins/Mine/IconBar01_Settings.png");
    const QImage a = mine.Run("main-screen-skin-without-marker");
    ASSERT_FALSE(a.isNull());
    EXPECT_TRUE(mine.SkinErrors().isEmpty()) << mine.SkinErrors().join('\n').toStdString();
    SkinProgram def("TGX Default");
    const QImage b = def.Run("main-screen-default-skin");
    ASSERT_EQ(a.size(), b.size());
    const QRect bar = IconBar(b);
    ASSERT_GT(Colours(b, bar), 20);
    int differ = 0, all = 0;
    for (int y = bar.top(); y <= bar.bottom(); y += 2)
        for (int x = bar.left(); x <= bar.right(); x += 2, ++all)
            differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_LT(double(differ) / all, 0.02) << "the red icon of the unmarked folder is not used";
}
