// A walk through every screen of the laid-out demo with the keys a user presses, on a
// 1920 x 1080 screen: after each step the controls on screen are those of the screen that has
// the keys, and the screenshot of the step (walk-NN-*.png, with walk-NN-*.txt listing the
// named controls on screen) is kept to be looked at.
#include <gtest/gtest.h>
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRectF>
#include <QThread>

namespace {

struct LaidOutDemoWalk : TgxProgramRun
{
    bool ready = false;
    QString setupOutput;
    HWND window = 0;
    int step = 0;
    QElapsedTimer sinceTyped; // since the program took the last letter Type() pressed

    LaidOutDemoWalk()
    {
        dir.write("screen.json", "{\"screens\": [{\"name\": \"TV\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1080, "
                                 "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + dir.file("screen.json"));
        env.insert("TGX_AUDIO_OUTPUT", "null");
        QProcess setup;
        setup.setProcessEnvironment(env);
        setup.setProcessChannelMode(QProcess::MergedChannels);
        // The clips and tracks encoded by an earlier run beside the test program are copied.
        setup.start(BuildTreeFile("tools/demosetup/demosetup"),
            {dir.path(), "--titles", "8", "--media-cache", QCoreApplication::applicationDirPath() + "/demo-media-cache"});
        const bool ended = setup.waitForFinished(300000);
        setupOutput = QString::fromUtf8(setup.readAll());
        ready = ended && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
    }

    QString Row() const { return QString::fromUtf8(DescribeProgWindow(window)).split(QLatin1Char('\n')).value(1).section(QLatin1Char('\t'), 1); }
    bool Idle() const { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }

    // The named controls a viewer sees: shown, not fully transparent, not zero-sized.
    QStringList OnScreen() const
    {
        QStringList names;
        const QMap<QString, tDescribedControl> all = DescribeControls(window);
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->Shown && it->Opacity > 0.01 && it->W > 0 && it->H > 0)
                names << it.key();
        return names;
    }

    // Presses KEY (with MODIFIERS), waits until the program handled it and the screen is
    // still, keeps the screenshot and the list of controls on screen under NAME.
    QImage Press(const QString& name, int key, int modifiers = 0)
    {
        EXPECT_TRUE(WaitUntil([&] { return Idle(); }, 20, 60000));
        EXPECT_TRUE(PostKeyToProgWindow(window, key, modifiers));
        // The key is handled once the program is idle again and its screen is still.
        QImage shot;
        for (int round = 0; round < 5; ++round) {
            EXPECT_TRUE(WaitUntil([&] { return Idle(); }, 20, 60000)) << "still busy after " << name.toStdString();
            shot = SettledScreen(window);
            if (Idle())
                break;
        }
        Keep(name, shot);
        return shot;
    }
    // Types TEXT as a user does, a letter every 50 ms, and waits until the program has taken
    // all of it into its search. Waiting for a still screen after each letter would let the
    // type-ahead's pause run out between letters on a slow machine and start a new search.
    void Type(const QByteArray& text)
    {
        EXPECT_TRUE(WaitUntil([&] { return Idle(); }, 20, 60000));
        // A new search: a person pauses longer than the type-ahead takes letters together
        // (3.5 s), however quickly the program handled the keys since the last word.
        while (sinceTyped.isValid() && sinceTyped.elapsed() < 3700)
            QThread::msleep(50);
        for (const char letter : text) {
            EXPECT_TRUE(PostKeyToProgWindow(window, letter));
            QThread::msleep(50);
        }
        auto search = [&] { return DescribeControls(window).value("LabelSearchStr").Text; };
        EXPECT_TRUE(WaitUntil([&] { return Idle() && search().compare(QString::fromLatin1(text), Qt::CaseInsensitive) == 0; }, 20, 60000))
            << search().toStdString();
        sinceTyped.start(); // (the program has taken every letter)
        Keep(QStringLiteral("typed-%1").arg(QString::fromLatin1(text).toLower()), SettledScreen(window));
    }
    bool Shows(const QString& control) const { return OnScreen().contains(control); }
    void Keep(const QString& name, const QImage& shot)
    {
        const QString base = QStringLiteral("walk-%1-%2").arg(++step, 2, 10, QLatin1Char('0')).arg(name);
        KeepScreenshot(shot, base);
        const QString list =
            qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") + "/" + base + ".txt";
        QFile f(list);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(("Row " + Row() + "\n" + OnScreen().join('\n') + "\n").toUtf8());
    }
};

} // namespace

TEST(TGXProgramWalk, EveryScreenOfTheDemoShowsOnlyItsOwnControls)
{
    LaidOutDemoWalk fx;
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 120000)) << fx.AllLogs().toStdString();
    fx.window = fx.Window(60000);
    ASSERT_NE(fx.window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return !DescribeControls(fx.window).value("LabelTitle").Text.isEmpty(); }, 20, 60000));
    fx.Keep("wall", SettledScreen(fx.window));

    // Each step: the key, the row that has the keys after it, a control of the screen that
    // must be on screen, and the controls of the other mode that must not.
    const QStringList movie = {"DVDCover_0", "ImageFanArtBackground", "ImageGenresBackground", "ImageDetailsBackground"};
    const QStringList music = {"CDCover_0", "CDCovers_Box", "Music_Image_AlbumBG", "MusicMenu_Label_1_Albums",
        "Music_Image_NowPlayingBackground"};
    const struct
    {
        const char* name;
        int key, modifiers;
        const char* row;
        const char* shown;
        const QStringList& hidden;
    } steps[] = {
        {"details", vk::VK_RETURN, 0, "RowFanArt", "FanArt_Details_Label_Title", music},
        {"details-back", vk::VK_BACK, 0, "RowA", "DVDCover_0", music},
        {"icon-bar", vk::VK_UP, 0, "RowTop", "DVDCover_0", music},
        {"category-overlay", vk::VK_RETURN, 0, "RowCats", "CheckList_Rectangle_Focus", music},
        {"category-back", vk::VK_BACK, 0, "RowTop", "DVDCover_0", music},
        {"icon-genre", vk::VK_LEFT, 0, "RowTop", "DVDCover_0", music},
        {"genre-overlay", vk::VK_RETURN, 0, "RowGenre", "CheckList_Rectangle_Focus", music},
        {"genre-back", vk::VK_BACK, 0, "RowTop", "DVDCover_0", music},
        {"music", 'M', kKeyAlt, "RowMusicMenu", "MusicMenu_Label_1_Albums", movie},
        {"music-carousel", vk::VK_DOWN, 0, "RowA", "CDCover_0", movie},
        {"music-album", vk::VK_RETURN, 0, "RowMusicAlbumDetails", "Music_Image_AlbumBG", movie},
        {"music-album-down", vk::VK_DOWN, 0, "RowMusicAlbumDetails", "Music_Image_AlbumBG", movie},
        {"song-details", vk::VK_RETURN, 0, "RowMusicSongDetails", "Music_Image_AlbumBG", movie},
        {"song-details-back", vk::VK_BACK, 0, "RowMusicAlbumDetails", "Music_Image_AlbumBG", movie},
        {"album-back", vk::VK_BACK, 0, "RowA", "CDCover_0", movie},
        {"movie-from-carousel", 'F', kKeyAlt, "", "DVDCover_0", music},
        {"music-again", 'M', kKeyAlt, "RowMusicMenu", "MusicMenu_Label_1_Albums", movie},
        {"music-carousel-again", vk::VK_DOWN, 0, "RowA", "CDCover_0", movie},
        {"music-album-again", vk::VK_RETURN, 0, "RowMusicAlbumDetails", "Music_Image_AlbumBG", movie},
        {"movie-from-album", 'F', kKeyAlt, "", "DVDCover_0", music},
        {"wall-series", vk::VK_RIGHT, 0, "RowA", "DVDCover_0", music},
        {"series", vk::VK_RETURN, 0, "", "Series_Rectangle_Focus", music},
        {"series-down", vk::VK_DOWN, 0, "", "Series_Rectangle_Focus", music},
        {"series-back", vk::VK_BACK, 0, "RowA", "DVDCover_0", music},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        fx.Press(step.name, step.key, step.modifiers);
        if (*step.row) {
            EXPECT_EQ(fx.Row(), step.row);
        }
        const QStringList on = fx.OnScreen();
        EXPECT_TRUE(on.contains(step.shown)) << on.join(' ').toStdString();
        for (const QString& other : step.hidden)
            EXPECT_FALSE(on.contains(other)) << other.toStdString();
    }

    // "play song now": the now-playing screen is on top exactly while it has the keys; when
    // the demo's 10-second song has ended, the song screen has them again and the now-playing
    // backdrop is gone; Alt+F leaves nothing of the music screens behind.
    const QString backdrop = "Music_Image_NowPlayingBackground";
    auto ownerOnTop = [&] {
        const QString row = fx.Row();
        const bool drawn = fx.OnScreen().contains(backdrop);
        return (row == "RowMusicNowPlaying") == drawn && (row == "RowMusicNowPlaying" || row == "RowMusicSongDetails");
    };
    fx.Press("music-for-play", 'M', kKeyAlt);
    fx.Press("carousel-for-play", vk::VK_DOWN);
    fx.Press("album-for-play", vk::VK_RETURN);
    fx.Press("track-for-play", vk::VK_DOWN);
    fx.Press("song-for-play", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowMusicSongDetails");
    fx.Press("play-song-now", vk::VK_RETURN);
    // The on-screen remote's buttons shown while music plays each have a place of their own,
    // clear of the title counter under them.
    {
        const QMap<QString, tDescribedControl> all = DescribeControls(fx.window);
        const tDescribedControl frame = all.value("Remote_Image_Frame");
        QList<QPair<QString, QRectF>> buttons;
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key().startsWith("Remote_Image_") && it.key() != "Remote_Image_Frame" && it->Shown)
                buttons.append({it.key(), QRectF(frame.X + it->X, frame.Y + it->Y, it->W, it->H)});
        EXPECT_TRUE(buttons.size() >= 5) << buttons.size();
        for (int i = 0; i < buttons.size(); ++i)
            for (int j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(buttons[i].second.intersects(buttons[j].second))
                    << buttons[i].first.toStdString() << " over " << buttons[j].first.toStdString();
        for (const char* counter : {"LabelTitleNum", "LabelTotalTitles"}) {
            const tDescribedControl c = all.value(counter);
            for (const auto& [name, place] : buttons)
                EXPECT_FALSE(place.intersects(QRectF(c.X, c.Y, c.W, c.H))) << name.toStdString() << " over " << counter;
        }
    }
    EXPECT_TRUE(ownerOnTop()) << fx.Row().toStdString() << ": " << fx.OnScreen().join(' ').toStdString();
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && fx.Row() == "RowMusicSongDetails"; }, 50, 120000)) << fx.Row().toStdString();
    fx.Keep("song-ended", SettledScreen(fx.window));
    EXPECT_TRUE(ownerOnTop()) << fx.Row().toStdString() << ": " << fx.OnScreen().join(' ').toStdString();
    fx.Press("movie-after-play", 'F', kKeyAlt);
    for (const QString& other : music)
        EXPECT_FALSE(fx.OnScreen().contains(other)) << other.toStdString();
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
}

// A fast typist (a letter every 50 ms) and a held remote arrow (a key every 33 ms, 30 Hz)
// through the real program: every key arrives and acts, in order.
TEST(TGXProgramWalk, FastTypingAndAHeldArrowLoseNoKey)
{
    LaidOutDemoWalk fx;
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 120000)) << fx.AllLogs().toStdString();
    fx.window = fx.Window(60000);
    ASSERT_NE(fx.window, 0u);
    auto title = [&] { return DescribeControls(fx.window).value("LabelTitle").Text; };
    ASSERT_TRUE(WaitUntil([&] { return !title().isEmpty(); }, 20, 60000));
    ASSERT_TRUE(WaitUntil([&] { return fx.Idle(); }, 20, 60000));
    const QString first = title();

    // Three steps right pressed one at a time, three back, then the three held.
    for (int i = 0; i < 3; ++i)
        fx.Press(QStringLiteral("right-%1").arg(i), vk::VK_RIGHT);
    const QString third = title();
    ASSERT_NE(third, first);
    for (int i = 0; i < 3; ++i)
        fx.Press(QStringLiteral("left-%1").arg(i), vk::VK_LEFT);
    ASSERT_EQ(title(), first);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PostKeyToProgWindow(fx.window, vk::VK_RIGHT));
        QThread::msleep(33);
    }
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && title() == third; }, 20, 60000)) << title().toStdString();
    fx.Keep("held-right", SettledScreen(fx.window));

    // Type-ahead: "midnight", a letter every 50 ms.
    for (const char letter : QByteArray("MIDNIGHT")) {
        ASSERT_TRUE(PostKeyToProgWindow(fx.window, letter));
        QThread::msleep(50);
    }
    auto search = [&] { return DescribeControls(fx.window).value("LabelSearchStr").Text; };
    EXPECT_TRUE(WaitUntil([&] { return fx.Idle() && search() == "Midnight"; }, 20, 60000)) << search().toStdString();
    EXPECT_EQ(title(), "Midnight Cartographer");
    fx.Keep("typed-midnight", SettledScreen(fx.window));
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
}

// Screens left by Back, by an error of play and by a play asked for from outside: the screen
// that has the keys is the one on top, and Back shows the screen it came from as it was.
TEST(TGXProgramWalk, ScreensLeftHideWhatTheyShowed)
{
    LaidOutDemoWalk fx;
    ASSERT_TRUE(fx.ready) << fx.setupOutput.toStdString();
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 120000)) << fx.AllLogs().toStdString();
    fx.window = fx.Window(60000);
    ASSERT_NE(fx.window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return !DescribeControls(fx.window).value("LabelTitle").Text.isEmpty(); }, 20, 60000));
    fx.step = 40;
    auto title = [&](const char* label) { return DescribeControls(fx.window).value(label).Text; };
    const QStringList titleList = {"FanArt_Image_ActorCrewDetail", "ActorCrewDetail_Label_Name", "ActorCrewDetail_Label_Title",
        "ActorCrewDetail_Label_TitleNum"};
    const QStringList playNotice = {"LabelProcessing", "LabelProcessingStatus"};

    // A box set's title and Back: the box set's list is on top again, as it was.
    fx.Type("MIDNIGHT");
    fx.Press("boxset", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowBoxSetDetail");
    const QImage boxSet = fx.Press("boxset-right", vk::VK_RIGHT);
    EXPECT_EQ(title("ActorCrewDetail_Label_Title"), "Midnight Cartographer Part 2");
    fx.Press("boxset-title", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowBoxFanArt");
    EXPECT_FALSE(fx.Shows("FanArt_Image_ActorCrewDetail"));
    const QImage back = fx.Press("boxset-title-back", vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowBoxSetDetail");
    EXPECT_LT(ScreenDifference(boxSet, back), 0.01);
    fx.Press("boxset-left", vk::VK_LEFT);
    EXPECT_EQ(title("ActorCrewDetail_Label_Title"), "Midnight Cartographer Part 1");
    fx.Press("boxset-back", vk::VK_BACK);
    EXPECT_TRUE(fx.Shows("DVDCover_0"));
    for (const QString& c : titleList + QStringList{"ImageFanArtBackground"})
        EXPECT_FALSE(fx.Shows(c)) << c.toStdString();

    // A series on disc images: its first disc cannot be mounted. The notice goes with the
    // play; keys pressed meanwhile wait for it; Back then leaves the details and the list.
    fx.Type("HARBOUR");
    const QImage seriesList = fx.Press("series-list", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSeriesDetail");
    fx.Press("series-title", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSeriesFanArt");
    fx.Press("series-play", vk::VK_RETURN);
    ASSERT_EQ(fx.Row(), "RowSelectDisc");
    fx.Press("series-disc-1", vk::VK_DOWN);
    ASSERT_TRUE(PostKeyToProgWindow(fx.window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("COULD NOT MOUNT ISO"); }, 20, 60000)) << fx.PlayLog().toStdString();
    fx.Keep("series-mount-failed", SettledScreen(fx.window));
    const QImage afterPlay = fx.Press("series-play-back-early", vk::VK_BACK); // pressed while the notice shows
    EXPECT_EQ(fx.Row(), "RowSeriesDetail");
    EXPECT_LT(ScreenDifference(seriesList, afterPlay), 0.01);
    for (const QString& c : playNotice)
        EXPECT_FALSE(fx.Shows(c)) << c.toStdString();
    fx.Press("series-list-back", vk::VK_BACK);
    EXPECT_TRUE(fx.Shows("DVDCover_0"));
    for (const QString& c : titleList + playNotice)
        EXPECT_FALSE(fx.Shows(c)) << c.toStdString();

    // The exit panel from the icon bar, and Back.
    fx.Press("wall-up", vk::VK_UP);
    fx.Press("icon-bar", vk::VK_UP);
    ASSERT_EQ(fx.Row(), "RowTop");
    for (int i = 0; i < 5; ++i)
        fx.Press(QStringLiteral("icon-right-%1").arg(i), vk::VK_RIGHT);
    fx.Press("exit-panel", vk::VK_RETURN);
    EXPECT_EQ(fx.Row(), "RowExit");
    EXPECT_TRUE(fx.Shows("Rectangle_Exit"));
    fx.Press("exit-back", vk::VK_BACK);
    EXPECT_EQ(fx.Row(), "RowTop");
    EXPECT_FALSE(fx.Shows("Rectangle_Exit"));
    fx.Press("mode-bar", vk::VK_UP);
    EXPECT_EQ(fx.Row(), "RowMode");

    // Music genres, then a play asked for through the mailslot: movie mode, nothing of the
    // music screens left; the player does not start here, and the wall has the keys.
    fx.Press("music", 'M', kKeyAlt);
    fx.Press("music-artists", vk::VK_RIGHT);
    fx.Press("music-genres", vk::VK_RIGHT);
    fx.Press("music-genre-list", vk::VK_DOWN);
    ASSERT_EQ(fx.Row(), "RowMusicGenres");
    EXPECT_TRUE(fx.Shows("MusicGenreLabels_Box"));
    const int plays = fx.PlayLog().count("END OF PLAYCLICK DEBUG LOG");
    QProcess send;
    send.setProcessEnvironment(fx.env);
    send.start(BuildTreeFile("tools/ipc-send/ipc-send"), {"--wait", "3000", "TGXAppIPCServer", "Cmd=PLAYMYMOVIESTITLE&WSID=1000"});
    EXPECT_TRUE(send.waitForFinished(20000));
    EXPECT_TRUE(WaitUntil([&] { return fx.PlayLog().count("END OF PLAYCLICK DEBUG LOG") > plays && fx.Idle(); }, 20, 60000))
        << fx.PlayLog().toStdString();
    fx.Keep("mailslot-play", SettledScreen(fx.window));
    EXPECT_TRUE(fx.Shows("DVDCover_0"));
    for (const QString& c : QStringList{"MusicGenreLabels_Box", "MusicMenu_Label_1_Albums", "CDCovers_Box"} + playNotice)
        EXPECT_FALSE(fx.Shows(c)) << c.toStdString();
    const QString before = title("LabelTitle");
    fx.Press("wall-after-mailslot", vk::VK_LEFT);
    EXPECT_NE(title("LabelTitle"), before);
    EXPECT_TRUE(fx.Stop(fx.window, 60000));
}
