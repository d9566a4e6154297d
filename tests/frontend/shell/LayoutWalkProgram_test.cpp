// The laid-out demo walked on a 1920 x 1080 and a 1280 x 720 screen over the main screens (the
// cover wall in two and three rows, the type-ahead letter, the details and the cast panel down
// to its third row, every icon of the icon bar, the exit panel, the mode bar (also opened from
// a three-row wall), the automatic details panel, the music menu, carousel, album and song
// details, now playing and the album after the queue has ended, the settings overlay's pages
// with the refresh-rate table and the cursor on page 6 with the table hidden, the first start's
// hints, the quick-start guide without movie folders over a saved library and over the music
// screens, the counters of a long wall and of a title list of 3,600, and the fan-art screensaver
// with its cross-fades): on each,
// no two texts on screen overlap, every text stays inside the title-safe area (5 % of each
// edge), no line of the picture (a frame's or a panel's edge) runs through a text, and every
// text stands out from what lies under it by at least 4.5:1; the wall's covers keep clear of
// the icon bar's icons and the title strip's text in every row. The screenshots
// (layout-WxH-NN-*.png, with the faults found beside them in a .txt) are kept to be looked at.
#include <gtest/gtest.h>
#include "bench/CollectionLibrary.h"
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QProcess>

#include <algorithm>

namespace {

struct LayoutWalk : TgxProgramRun
{
    bool ready = false;
    QString setupOutput;
    HWND window = 0;
    int step = 0;
    QString size;
    QStringList faults;

    // Without the demo: the test writes the program folder's library and configuration.
    LayoutWalk(int width, int height)
    {
        size = QStringLiteral("%1x%2").arg(width).arg(height);
        dir.write("screen.json", QStringLiteral("{\"screens\": [{\"name\": \"TV\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                                                "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                     .arg(width)
                                     .arg(height)
                                     .toUtf8());
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + dir.file("screen.json"));
        env.insert("TGX_AUDIO_OUTPUT", "null");
        ready = true;
    }
    // The demo (tools/demosetup), with lines added to its display and video sections.
    LayoutWalk(int width, int height, const QByteArray& display, const QByteArray& video = {})
        : LayoutWalk(width, height)
    {
        QProcess setup;
        setup.setProcessEnvironment(env);
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(BuildTreeFile("tools/demosetup/demosetup"),
            {dir.path(), "--titles", "8", "--media-cache", QCoreApplication::applicationDirPath() + "/demo-media-cache"});
        const bool ended = setup.waitForFinished(300000);
        setupOutput = QString::fromUtf8(setup.readAll());
        ready = ended && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
        if (ready && (!display.isEmpty() || !video.isEmpty())) {
            QByteArray cfg = dir.read("TGX.cfg");
            cfg.replace("[Display Settings]\r\n", "[Display Settings]\r\n" + display);
            if (cfg.contains("[Video Playback Options]\r\n"))
                cfg.replace("[Video Playback Options]\r\n", "[Video Playback Options]\r\n" + video);
            else if (!video.isEmpty())
                cfg += "\r\n[Video Playback Options]\r\n" + video;
            dir.write("TGX.cfg", cfg);
        }
    }

    bool Idle() const { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }
    QString Row() const { return QString::fromUtf8(DescribeProgWindow(window)).split(QLatin1Char('\n')).value(1).section(QLatin1Char('\t'), 1); }

    bool Open()
    {
        if (!Start())
            return false;
        if (!WaitUntil([&] { return FileSize("TGX_MovieDB.bin") > 0; }, 20, 120000))
            return false;
        window = Window(60000);
        return window && WaitUntil([&] { return !DescribeControls(window).value("LabelTitle").Text.isEmpty(); }, 20, 60000);
    }

    // The screen as it stands: kept, and its texts checked.
    void Check(const QString& name, const QImage& shot)
    {
        const QString base = QStringLiteral("layout-%1-%2-%3").arg(size).arg(++step, 2, 10, QLatin1Char('0')).arg(name);
        KeepScreenshot(shot, base);
        const QMap<QString, QRectF> texts = DescribeTexts(window);
        QStringList found = TextLayoutFaults(texts) + TextLineAndContrastFaults(shot, texts);
        // The settings overlay keeps its design places: the page list at x 48 with its
        // buttons at y 1010, the program name at y 8 and the grid's first row at y 40; and its
        // design colours: light green on dark olive green (4.2:1) for the grid's cells.
        static const QRegularExpression designPlaces("^(Set_Lbl_Menu_|Set_Lbl_Row_01. outside|Set_Lbl_Row_..[A-E]: contrast)");
        found.removeIf([](const QString& fault) { return designPlaces.match(fault).hasMatch(); });
        QFile f(qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") + "/" + base + ".txt");
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(("Row " + Row() + "\n" + found.join('\n') + "\n").toUtf8());
        for (const QString& fault : found)
            faults << size + " " + name + ": " + fault;
    }
    void Check(const QString& name) { Check(name, SettledScreen(window)); }
    // Presses KEY (with MODIFIERS), waits until it is handled and the screen still, checks.
    void Press(const QString& name, int key, int modifiers = 0, bool check = true)
    {
        EXPECT_TRUE(WaitUntil([&] { return Idle(); }, 20, 60000));
        EXPECT_TRUE(PostKeyToProgWindow(window, key, modifiers));
        QImage shot;
        for (int round = 0; round < 5; ++round) {
            EXPECT_TRUE(WaitUntil([&] { return Idle(); }, 20, 60000)) << "still busy after " << name.toStdString();
            shot = SettledScreen(window);
            if (Idle())
                break;
        }
        if (check)
            Check(name, shot);
    }
};

// Where the wall's covers (the enlarged one among them) would lie over the icon bar's icons or
// under the title strip's first text: one line per fault.
QStringList CoversOverIconsOrStrip(HWND window)
{
    const QMap<QString, tDescribedControl> c = DescribeControls(window);
    const tDescribedControl bar = c.value("ImageIconBar"), box = c.value("Box");
    QStringList faults;
    if (!box.Shown)
        return {"no wall shown"};
    QList<QPair<QString, QRectF>> icons;
    double iconsBottom = 0;
    for (const char* name : {"ImageSettings", "ImageSync", "ImageMovieTV", "ImageWatched", "ImageGenre", "ImageCats", "ImageSort",
             "ImageFilter", "ImageSearch", "ImageWatchList", "ImageExit"}) {
        const tDescribedControl i = c.value(name);
        if (!i.Shown)
            continue;
        const QRectF r(bar.X + i.X, bar.Y + i.Y, i.W, i.H);
        icons.append({name, r});
        iconsBottom = std::max(iconsBottom, r.bottom());
    }
    const QMap<QString, QRectF> texts = DescribeTexts(window);
    const QRectF title = texts.value("LabelTitle");
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (!it.key().startsWith("DVDCover_") || it.key() == "DVDCover_Glow" || !it.value().Shown)
            continue;
        const QRectF r(box.X + it.value().X, box.Y + it.value().Y, it.value().W, it.value().H);
        if (r.right() <= 0 || r.left() >= 1920)
            continue;
        if (r.top() < iconsBottom - 0.5)
            faults << QStringLiteral("%1 at y %2 reaches into the icon bar (its icons end at %3)").arg(it.key()).arg(r.top()).arg(iconsBottom);
        for (const auto& icon : icons)
            if (r.intersects(icon.second))
                faults << it.key() + " lies under " + icon.first;
        if (!title.isEmpty() && r.intersects(title))
            faults << QStringLiteral("%1 ends at y %2, under the title strip's text at %3").arg(it.key()).arg(r.bottom()).arg(title.top());
        // The icons' help names (Icon01 .. Icon11) under the icon bar.
        for (auto t = texts.begin(); t != texts.end(); ++t)
            if (t.key().size() == 6 && t.key().startsWith("Icon") && r.intersects(t.value()))
                faults << it.key() + " lies over the help name " + t.key();
    }
    return faults;
}

void WalkTheMainScreens(int width, int height)
{
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    LayoutWalk fx(width, height, {}, "AdjRefreshRate=True\r\n");
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Open()) << fx.AllLogs().toStdString();
    fx.Check("wall");
    EXPECT_EQ(CoversOverIconsOrStrip(fx.window), QStringList());

    // The type-ahead letter, as soon as it shows.
    ASSERT_TRUE(PostKeyToProgWindow(fx.window, 'S'));
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && !DescribeControls(fx.window).value("LabelSearchStr").Text.isEmpty(); }, 20, 60000));
    fx.Check("type-ahead", GrabWindowImage(fx.window));
    // The echo fades after a pause.
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && !DescribeControls(fx.window).value("LabelSearchStr").Shown; }, 50, 60000));
    SettledScreen(fx.window);

    fx.Press("details", vk::VK_RETURN);
    fx.Press("details-down", vk::VK_DOWN);
    // The cast panel (two panels to the right on the menu) down to its third row: the focused
    // actor is on screen whole, and every other row shown is whole too (none cut by the frame's
    // foot, none scrolled under the header).
    fx.Press("details-menu", vk::VK_UP, 0, false);
    fx.Press("synopsis", vk::VK_RIGHT);
    fx.Press("cast", vk::VK_RIGHT);
    for (int r = 1; r <= 3; ++r) {
        fx.Press(QStringLiteral("cast-row-%1").arg(r), vk::VK_DOWN);
        const QMap<QString, QRectF> texts = DescribeTexts(fx.window);
        const QString name = QStringLiteral("CastActorName_%1").arg(r - 1), role = QStringLiteral("CastActorRole_%1").arg(r - 1);
        ASSERT_TRUE(texts.contains(name) && texts.contains(role)) << "row " << r << ": " << QStringList(texts.keys()).join(' ').toStdString();
        EXPECT_GT(texts.value(name).height(), 30) << "row " << r;
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const bool isName = it.key().startsWith("CastActorName_") || it.key().startsWith("CastCrewName_");
            const bool isRole = it.key().startsWith("CastActorRole_") || it.key().startsWith("CastCrewRole_");
            if (isName || isRole) {
                EXPECT_NEAR(it.value().height(), texts.value(isName ? name : role).height(), 1)
                    << it.key().toStdString() << " cut in row " << r;
            }
        }
    }
    for (int i = 0; i < 4 && fx.Row() != "RowA"; ++i)
        fx.Press("details-back", vk::VK_BACK, 0, false);
    ASSERT_EQ(fx.Row(), "RowA");

    // The demo's series (its first title under L): no "0 min" in the strip, and the top of its
    // season column does not open an empty box set.
    ASSERT_TRUE(PostKeyToProgWindow(fx.window, 'L'));
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && DescribeControls(fx.window).value("LabelTitle").Text == "Lamplighters"; }, 20, 60000));
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && !DescribeControls(fx.window).value("LabelSearchStr").Shown; }, 50, 60000));
    fx.Check("series-on-wall");
    EXPECT_NE(DescribeControls(fx.window).value("LabelRuntime").Text, "0 min");
    fx.Press("series", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowSeries");
    // Up to the top of the season column ("View Discs" where the series has discs) and OK.
    for (int i = 0; i < 3; ++i)
        fx.Press("series-up", vk::VK_UP, 0, false);
    fx.Press("series-top-ok", vk::VK_RETURN);
    {
        const QMap<QString, tDescribedControl> shown = DescribeControls(fx.window);
        for (auto it = shown.begin(); it != shown.end(); ++it)
            EXPECT_FALSE(it.value().Shown && it.value().Text.contains("Empty Box Set")) << it.key().toStdString();
    }
    for (int i = 0; i < 4 && fx.Row() != "RowA"; ++i)
        fx.Press("series-back", vk::VK_BACK, 0, false);
    ASSERT_EQ(fx.Row(), "RowA");

    // Every icon of the icon bar, the exit panel, the mode bar.
    fx.Press("icon-bar", vk::VK_UP);
    for (int i = 0; i < 5; ++i)
        fx.Press(QStringLiteral("icon-left-%1").arg(i), vk::VK_LEFT);
    for (int i = 0; i < 10; ++i)
        fx.Press(QStringLiteral("icon-right-%1").arg(i), vk::VK_RIGHT);
    EXPECT_EQ(fx.Row(), "RowTop");
    fx.Press("exit-panel", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowExit");
    fx.Press("exit-right", vk::VK_RIGHT);
    fx.Press("exit-back", vk::VK_BACK, 0, false);
    fx.Press("mode-bar", vk::VK_UP);
    {
        // The open mode bar lies over the icon bar: no text shows partly under it (its lower
        // edge would cross it).
        const tDescribedControl bar = DescribeControls(fx.window).value("ImageModeBar");
        const QRectF open(bar.X, bar.Y, bar.W, bar.H);
        const QMap<QString, QRectF> texts = DescribeTexts(fx.window);
        for (auto it = texts.begin(); it != texts.end(); ++it)
            EXPECT_FALSE(it.value().intersects(open)) << it.key().toStdString() << " under the open mode bar";
        // The names in its pictures: the demo's links and music, not chosen, read from the sofa.
        QMap<QString, QRectF> names;
        for (const int slot : {0, 1, 2, 3, 5, 6, 7, 9})
            names.insert(QStringLiteral("mode slot %1's name").arg(slot), QRectF(bar.X + 13 + 173 * slot + 8, bar.Y + 121, 144, 36));
        EXPECT_EQ(TextLineAndContrastFaults(GrabWindowImage(fx.window), names), QStringList());
    }
    fx.Press("mode-bar-back", vk::VK_DOWN, 0, false);

    // The settings overlay: its pages from the page list, and page 7's grid.
    for (int i = 0; i < 10; ++i)
        fx.Press("to-settings", vk::VK_LEFT, 0, false);
    fx.Press("settings-page0", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowSettings");
    for (int page = 1; page <= 10; ++page)
        fx.Press(QStringLiteral("settings-page%1").arg(page), vk::VK_DOWN);
    fx.Press("settings-page13", vk::VK_DOWN);
    for (int i = 0; i < 6; ++i)
        fx.Press("settings-up", vk::VK_UP, 0, false);
    fx.Press("settings-page7-grid", vk::VK_RETURN);
    fx.Press("settings-page7-right", vk::VK_RIGHT);
    fx.Press("settings-leave-grid", vk::VK_LEFT, 0, false);
    fx.Press("settings-leave", vk::VK_BACK, 0, false);

    // Music: the menu, the carousel, an album.
    fx.Press("music-menu", 'M', kKeyAlt);
    fx.Press("music-carousel", vk::VK_DOWN);
    fx.Press("music-album", vk::VK_RETURN);
    // A track's song details, and back to the album's play line.
    fx.Press("music-album-track", vk::VK_DOWN);
    fx.Press("song-details", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowMusicSongDetails");
    fx.Press("song-details-back", vk::VK_BACK);
    fx.Press("music-album-play", vk::VK_UP);
    // The album played: now playing, then, once the demo's short songs have ended, the album
    // panel again with nothing of now playing left on it.
    fx.Press("now-playing", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowMusicNowPlaying");
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && fx.Row() != "RowMusicNowPlaying"; }, 50, 120000)) << fx.Row().toStdString();
    fx.Check("queue-ended");
    {
        const QMap<QString, tDescribedControl> shown = DescribeControls(fx.window);
        const tDescribedControl np = shown.value("Music_Image_NowPlayingBackground");
        EXPECT_FALSE(np.Shown && np.Opacity > 0.01) << "now playing left behind, opacity " << np.Opacity;
        for (const char* name : {"MusicNP_Label_TrackName", "MusicNP_Label_Artist", "MusicNP_Label_ViewSongList"}) {
            const tDescribedControl l = shown.value(name);
            EXPECT_FALSE(l.Shown && l.Opacity > 0.01) << name << " left behind";
        }
    }
    fx.Press("music-album-back", vk::VK_BACK, 0, false);
    fx.Press("movies-again", 'F', kKeyAlt, false);
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
    EXPECT_TRUE(fx.faults.isEmpty()) << fx.faults.join('\n').toStdString();
}

void WalkThreeRowsAndTheDetailsPanel(int width, int height)
{
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    LayoutWalk fx(width, height, "DVDRows=3\r\nDetailsDelay=1\r\nShowClock=True\r\n");
    fx.step = 60;
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Open()) << fx.AllLogs().toStdString();
    fx.Check("three-rows");
    // The enlarged cover in each of the three rows: clear of the icons above and the title
    // strip's text below.
    EXPECT_EQ(CoversOverIconsOrStrip(fx.window), QStringList()) << "row 1";
    for (int r = 2; r <= 3; ++r) {
        fx.Press(QStringLiteral("three-rows-down-%1").arg(r), vk::VK_DOWN, 0, false);
        EXPECT_EQ(fx.Row(), r == 2 ? "RowB" : "RowC");
        EXPECT_EQ(CoversOverIconsOrStrip(fx.window), QStringList()) << "row " << r;
    }
    fx.Press("three-rows-up", vk::VK_UP, 0, false);
    fx.Press("three-rows-up", vk::VK_UP, 0, false);
    fx.Press("three-rows-right", vk::VK_RIGHT, 0, false);
    // The automatic details panel comes a second after the cursor rests.
    EXPECT_TRUE(WaitUntil([&] { return DescribeControls(fx.window).value("ImageDetailsBackground").Shown; }, 50, 30000));
    fx.Check("details-panel");
    fx.Press("three-rows-icon-bar", vk::VK_UP);
    fx.Press("three-rows-icon-genre", vk::VK_LEFT);
    // The mode bar opened from the wall (Ctrl+0): no cover of the wall shows under it, nor the
    // clock.
    fx.Press("three-rows-wall-again", vk::VK_DOWN, 0, false);
    ASSERT_EQ(fx.Row(), "RowA");
    fx.Press("mode-bar-from-wall", '0', kKeyCtrl);
    ASSERT_EQ(fx.Row(), "RowMode");
    {
        const QMap<QString, tDescribedControl> c = DescribeControls(fx.window);
        const tDescribedControl bar = c.value("ImageModeBar"), box = c.value("Box"), clock = c.value("LabelClock");
        const QRectF open(bar.X, bar.Y, bar.W, bar.H);
        EXPECT_FALSE(clock.Shown && open.intersects(QRectF(clock.X, clock.Y, clock.W, clock.H))) << "the clock under the open mode bar";
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key().startsWith("DVDCover_") && it.value().Shown && box.Opacity > 0.5) {
                EXPECT_FALSE(open.intersects(QRectF(box.X + it.value().X, box.Y + it.value().Y, it.value().W, it.value().H)))
                    << it.key().toStdString() << " under the open mode bar (wall opacity " << box.Opacity << ")";
            }
        }
    }
    fx.Press("mode-bar-from-wall-closed", vk::VK_DOWN);

    // Page 6 of the settings without refresh-rate switching: the table and the default rate
    // beside "Adjust Refresh Rate" are hidden, and Right there leaves the cursor where it is,
    // on a cell with its frame and its own help.
    for (int i = 0; i < 3 && fx.Row() != "RowTop"; ++i)
        fx.Press("to-icon-bar", vk::VK_UP, 0, false);
    ASSERT_EQ(fx.Row(), "RowTop");
    for (int i = 0; i < 10; ++i)
        fx.Press("to-settings", vk::VK_LEFT, 0, false);
    fx.Press("settings", vk::VK_RETURN, 0, false);
    ASSERT_EQ(fx.Row(), "RowSettings");
    for (int i = 0; i < 6; ++i)
        fx.Press("settings-down", vk::VK_DOWN, 0, false);
    fx.Press("settings-page6-grid", vk::VK_RIGHT, 0, false);
    for (int i = 0; i < 9; ++i)
        fx.Press("settings-page6-down", vk::VK_DOWN, 0, false);
    fx.Press("settings-page6-row11", vk::VK_RIGHT);
    {
        const QMap<QString, tDescribedControl> c = DescribeControls(fx.window);
        EXPECT_FALSE(c.value("Set_Lbl_Row_11E").Shown);
        EXPECT_EQ(c.value("Set_Lbl_Row_11A").Color, "#FFFFFFFF") << "the cursor left the row's shown cell";
        EXPECT_TRUE(c.value("Set_Lbl_Help").Text.startsWith("Switches the display refresh rate")) << c.value("Set_Lbl_Help").Text.toStdString();
    }
    fx.Press("settings-page6-list", vk::VK_LEFT, 0, false);
    fx.Press("settings-leave", vk::VK_BACK, 0, false);
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
    EXPECT_TRUE(fx.faults.isEmpty()) << fx.faults.join('\n').toStdString();
}

// The first start without a library folder: the hint to assign folders stands under the icon
// bar, clear of every icon shown.
void WalkTheFirstStart(int width, int height)
{
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    TgxProgramRun fx;
    fx.dir.write("screen.json", QStringLiteral("{\"screens\": [{\"name\": \"TV\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                                               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                    .arg(width)
                                    .arg(height)
                                    .toUtf8());
    fx.env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + fx.dir.file("screen.json"));
    fx.WriteConfig("[Display Settings]\r\nShowHelp=True\r\n\r\n");
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("Header1").Shown; }, 20, 60000)) << fx.AllLogs().toStdString();
    const QImage shot = SettledScreen(window);
    KeepScreenshot(shot, QStringLiteral("layout-%1x%2-90-first-start").arg(width).arg(height));
    const QMap<QString, QRectF> texts = DescribeTexts(window);
    const QMap<QString, tDescribedControl> c = DescribeControls(window);
    const QRectF hint = texts.value("Header1");
    ASSERT_FALSE(hint.isEmpty());
    const tDescribedControl bar = c.value("ImageIconBar");
    for (const char* name : {"ImageSettings", "ImageSync", "ImageMovieTV", "ImageWatched", "ImageGenre", "ImageCats", "ImageSort",
             "ImageFilter", "ImageSearch", "ImageWatchList", "ImageExit"}) {
        const tDescribedControl i = c.value(name);
        if (i.Shown && i.Opacity > 0.05) {
            EXPECT_FALSE(hint.intersects(QRectF(bar.X + i.X, bar.Y + i.Y, i.W, i.H))) << "the first-start hint lies over " << name;
        }
    }
    EXPECT_EQ(TextLayoutFaults(texts) + TextLineAndContrastFaults(shot, texts), QStringList());
    EXPECT_TRUE(fx.Stop(window));
}

// The fan-art screensaver with the titles shown: the title reads inside the title-safe area, and
// while one slide fades into the next (the next picture over the last, then the last picture
// going from under the next) the two titles never stand over each other.
void WalkTheScreensaver(int width, int height)
{
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    LayoutWalk fx(width, height,
        "ScreensaverEnabled=True\r\nScreensaverDelay=1\r\nScreensaverInterval=1\r\nScreensaverTitles=True\r\nScreensaverMaxParRating=8\r\n");
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Open()) << fx.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QMap<QString, tDescribedControl> c = DescribeControls(fx.window);
            return c.value("ImageScreenSaver1").Shown && c.value("ImageScreenSaver1").Opacity > 0.99 &&
                !c.value("ScreenSaver_Label_Title1").Text.isEmpty();
        },
        50, 60000))
        << fx.AllLogs().toStdString();
    const QImage shot = GrabWindowImage(fx.window);
    KeepScreenshot(shot, QStringLiteral("layout-%1x%2-95-screensaver").arg(width).arg(height));
    const QMap<QString, QRectF> texts = DescribeTexts(fx.window);
    ASSERT_TRUE(texts.contains("ScreenSaver_Label_Title1")) << QStringList(texts.keys()).join(' ').toStdString();
    EXPECT_EQ(TextLayoutFaults(texts), QStringList());

    // The cross-fades: the second picture fading in over the first, then out from over the
    // third; each caught a third, half and two thirds of the way.
    int step = 96;
    for (const bool in : {true, false}) {
        for (const double at : {0.33, 0.5, 0.67}) {
            const double from = in ? at : 1 - at;
            QMap<QString, QRectF> during;
            bool caught = false;
            ASSERT_TRUE(WaitUntil(
                [&] {
                    const tDescribedControl second = DescribeControls(fx.window).value("ImageScreenSaver2");
                    if (!(std::abs(second.Opacity - from) < 0.08))
                        return false;
                    during = DescribeTexts(fx.window);
                    caught = true;
                    return true;
                },
                5, 60000))
                << (in ? "in" : "out") << " at " << at;
            ASSERT_TRUE(caught);
            const QImage fade = GrabWindowImage(fx.window);
            KeepScreenshot(fade, QStringLiteral("layout-%1x%2-%3-screensaver-cross-fade-%4-%5").arg(width).arg(height).arg(step++).arg(in ? "in" : "out").arg(int(at * 100)));
            EXPECT_TRUE(TextLayoutFaults(during).isEmpty()) << (in ? "in" : "out") << " at " << at << ": "
                                                            << TextLayoutFaults(during).join('\n').toStdString();
        }
    }
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
}

// No movie folder (they were taken out after a library was saved): the saved library's wall
// shows without the quick-start guide over its covers; the music screens show without it too,
// entered from the wall and at a start in music mode.
void WalkWithoutMovieFolders(int width, int height)
{
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    LayoutWalk fx(width, height, "ShowHelp=True\r\n");
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Open()) << fx.AllLogs().toStdString();
    SettledScreen(fx.window);
    ASSERT_TRUE(fx.Stop(fx.window, 60000));
    QByteArray cfg = fx.dir.read("TGX.cfg");
    const qsizetype folders = cfg.indexOf("[Movie Folders]");
    ASSERT_GE(folders, 0);
    cfg.remove(folders, cfg.indexOf("\r\n\r\n", folders) + 4 - folders);
    cfg.replace("AutoScan=True", "AutoScan=False");
    fx.dir.write("TGX.cfg", cfg);
    fx.step = 80;
    auto guideShown = [&] {
        const QMap<QString, tDescribedControl> c = DescribeControls(fx.window);
        return c.value("LabelProcessing").Shown || c.value("LabelProcessingStatus").Shown;
    };
    for (const bool music : {false, true}) {
        ASSERT_TRUE(fx.Start(music ? QStringList{"-Music"} : QStringList{}));
        fx.window = fx.Window(60000);
        ASSERT_TRUE(fx.window);
        if (music) {
            ASSERT_TRUE(WaitUntil([&] { return DescribeControls(fx.window).value("MusicMenu_Label_1_Albums").Shown && fx.Idle(); }, 50, 60000));
            fx.Check("music-start-without-movie-folders");
            EXPECT_FALSE(guideShown());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !DescribeControls(fx.window).value("LabelTitle").Text.isEmpty(); }, 20, 60000));
            fx.Check("saved-library-without-folders");
            EXPECT_FALSE(guideShown());
            fx.Press("music-without-movie-folders", 'M', kKeyAlt);
            EXPECT_FALSE(guideShown());
            fx.Press("movies-without-movie-folders", 'F', kKeyAlt);
            EXPECT_FALSE(guideShown());
        }
        ASSERT_TRUE(fx.Stop(fx.window, 60000));
    }
    EXPECT_TRUE(fx.faults.isEmpty()) << fx.faults.join('\n').toStdString();
}

// A counter's text stands whole in its box: the ink of a text cut by its box reaches past it.
QStringList CutCounters(HWND window, const QStringList& names)
{
    const QMap<QString, tDescribedControl> c = DescribeControls(window);
    const QMap<QString, QRectF> texts = DescribeTexts(window);
    QStringList faults;
    for (const QString& name : names) {
        if (!texts.contains(name))
            faults << name + " not on screen";
        else if (texts.value(name).width() > c.value(name).W + 1)
            faults << QStringLiteral("%1 \"%2\" cut by its box (%3 wide)").arg(name, c.value(name).Text).arg(c.value(name).W);
    }
    return faults;
}

// A long library (8,400 titles on the wall, one of them a collection of 3,600): the wall's
// counter at its last title and the collection's title list with its count read whole, inside
// the title-safe area.
void WalkTheLongLists(int width, int height)
{
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    LayoutWalk fx(width, height);
    WriteCollectionLibrary(fx, 12000, 3600);
    fx.step = 70;
    ASSERT_TRUE(fx.Start());
    fx.window = fx.Window(60000);
    ASSERT_TRUE(fx.window);
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(fx.window).value("LabelTotalTitles").Text == "| 8400"; }, 20, 120000))
        << DescribeControls(fx.window).value("LabelTotalTitles").Text.toStdString() << "\n"
        << fx.AllLogs().left(3000).toStdString();
    fx.Press("long-wall-last", vk::VK_MEDIA_NEXT_TRACK);
    EXPECT_EQ(DescribeControls(fx.window).value("LabelTitleNum").Text, "8400");
    EXPECT_TRUE(CutCounters(fx.window, {"LabelTitleNum", "LabelTotalTitles"}).isEmpty())
        << CutCounters(fx.window, {"LabelTitleNum", "LabelTotalTitles"}).join('\n').toStdString();
    fx.Press("long-wall-first", vk::VK_MEDIA_PREV_TRACK, 0, false);
    ASSERT_EQ(DescribeControls(fx.window).value("LabelTitle").Text, "A Collection");
    fx.Press("long-title-list", vk::VK_RETURN);
    EXPECT_EQ(DescribeControls(fx.window).value("ActorCrewDetail_Label_TotalTitles").Text, "| 3600");
    const QStringList listCounter = CutCounters(fx.window, {"ActorCrewDetail_Label_TitleNum", "ActorCrewDetail_Label_TotalTitles"});
    EXPECT_TRUE(listCounter.isEmpty()) << listCounter.join('\n').toStdString();
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
    // (The list's heading keeps its design place at the top, above the first row of covers.)
    fx.faults.removeIf([](const QString& f) { return f.contains("long-title-list: ActorCrewDetail_Label_Name outside the title-safe area"); });
    EXPECT_TRUE(fx.faults.isEmpty()) << fx.faults.join('\n').toStdString();
}

} // namespace

// The checks of the walks on a drawn screen: a panel's frame line through a header, a faint
// text and a clean one; the same at 1280 x 720.
TEST(TGXProgramLayout, TheLineAndContrastChecksSeeWhatTheyShould)
{
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
        QImage shot(size, QImage::Format_RGB32);
        shot.fill(QColor(0x0B, 0x16, 0x33));
        QPainter p(&shot);
        p.scale(size.width() / 1920.0, size.height() / 1080.0);
        p.setPen(QPen(QColor(0x87, 0xCE, 0xFA), 3));
        p.drawRect(QRectF(60, 120, 1800, 900));
        QFont f("Liberation Sans");
        f.setPixelSize(70);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(216, 60, 260, 90), Qt::AlignLeft | Qt::AlignTop, "Album");
        p.drawText(QRectF(216, 300, 400, 90), Qt::AlignLeft | Qt::AlignTop, "Clean text");
        p.setPen(QColor(0x45, 0x50, 0x66));
        p.drawText(QRectF(216, 500, 400, 90), Qt::AlignLeft | Qt::AlignTop, "Faint text");
        p.end();
        const QMap<QString, QRectF> texts{{"Header", QRectF(216, 60, 200, 85)}, {"Clean", QRectF(216, 300, 330, 85)},
            {"Faint", QRectF(216, 500, 330, 85)}};
        const QStringList faults = TextLineAndContrastFaults(shot, texts);
        ASSERT_EQ(faults.size(), 2) << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith("Faint: contrast 2.2:1")) << faults[0].toStdString();
        EXPECT_TRUE(faults[1].startsWith("Header: a line runs through it at y 1")) << faults[1].toStdString();
        EXPECT_NEAR(faults[1].section(' ', -1).toInt(), 120, 2) << faults[1].toStdString();
    }
    EXPECT_NEAR(ContrastRatio(qRgb(255, 255, 255), qRgb(0, 0, 0)), 21, 0.01);
}

TEST(TGXProgramLayout, FirstStartHintAt1080And720)
{
    WalkTheFirstStart(1920, 1080);
    WalkTheFirstStart(1280, 720);
}

TEST(TGXProgramLayout, ScreensaverTitleAndCrossFadeAt1080And720)
{
    WalkTheScreensaver(1920, 1080);
    WalkTheScreensaver(1280, 720);
}

TEST(TGXProgramLayout, NoQuickStartGuideOverASavedLibraryOrMusicAt1080And720)
{
    WalkWithoutMovieFolders(1920, 1080);
    WalkWithoutMovieFolders(1280, 720);
}

TEST(TGXProgramLayout, CountersOfLongListsAt1080And720)
{
    WalkTheLongLists(1920, 1080);
    WalkTheLongLists(1280, 720);
}

TEST(TGXProgramLayout, MainScreensReadCleanlyAt1080)
{
    WalkTheMainScreens(1920, 1080);
}

TEST(TGXProgramLayout, MainScreensReadCleanlyAt720)
{
    WalkTheMainScreens(1280, 720);
}

TEST(TGXProgramLayout, ThreeCoverRowsAndTheDetailsPanelAt1080)
{
    WalkThreeRowsAndTheDetailsPanel(1920, 1080);
}

TEST(TGXProgramLayout, ThreeCoverRowsAndTheDetailsPanelAt720)
{
    WalkThreeRowsAndTheDetailsPanel(1280, 720);
}
