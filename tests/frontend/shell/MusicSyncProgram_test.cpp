// The real TGX program syncing a generated music library: Alt+M, Alt+S, the sync's status on
// screen, the error prompt for the files whose tags cannot be read, the saved library and
// snapshot, and a second start that loads the library the sync saved.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

struct MusicProgram : TgxProgramRun
{
    bool ready = false;

    MusicProgram()
    {
        if (!GenerateLibrary(3, {"--music", "5"}))
            return;
        dir.write("PathMap.ini", dir.read("PathMap.ini") + ("M:\\Music=" + dir.file("Media/Music") + "\n").toUtf8());
        WriteConfig(LibraryConfig() + "[Music Folders]\r\nMusicFolder_1=M:\\Music\\\r\n\r\n");
        ready = true;
    }
    // The audio files the scan takes: a folder holding "tgx.dna" is skipped.
    int AudioFiles() const { return ScannedAudioFiles(dir.file("Media/Music")); }
    QString MusicErrors() const { return QString::fromUtf8(dir.read("Logs/Music_Sync_Errors.txt")); }
};

// The scene's rows below its top bar (the settings and sync icons, the clock).
constexpr double kBelowTopBar = 130;

bool Post(const TgxProgramRun& run, HWND window, int key, int modifiers)
{
    const QString received = "Received key " + QString::number(key) + " with modifiers " + QString::number(modifiers);
    const int before = run.AllLogs().count(received);
    return PostKeyToProgWindow(window, key, modifiers) &&
        WaitUntil([&] { return run.AllLogs().count(received) > before; }, 10, 10000);
}

} // namespace

TEST(TGXProgramMusicSync, AltSInMusicModeSyncsSavesAndOffersTheErrors)
{
    MusicProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_GT(fx.AudioFiles(), 0);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.DebugLog().toStdString();
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    SettledScreen(window);

    ASSERT_TRUE(Post(fx, window, 'M', kKeyAlt));
    SettledScreen(window);
    ASSERT_TRUE(Post(fx, window, 'S', kKeyAlt));
    // The generated tracks carry no tags: each is reported and the prompt comes up.
    ASSERT_TRUE(WaitUntil([&] { return fx.MusicErrors().count("Unreadable Tags in file ") == fx.AudioFiles(); }, 20, 60000))
        << fx.MusicErrors().toStdString() << fx.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MusicSync.bin") > 0; }, 20, 30000));
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MusicDB.bin") > 0; }, 20, 30000));
    // The prompt comes once the library and its snapshot are saved, a moment after the files.
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("\nRow\tRowSyncErrorPrompt\n"); }, 20, 60000))
        << fx.AllLogs().toStdString();
    // The sync icon in the top bar turns on while the prompt is up: the prompt below it is still.
    const QImage prompt = SettledScreen(window, kBelowTopBar);
    KeepScreenshot(prompt, "music-sync-error-prompt");
    EXPECT_TRUE(fx.MusicErrors().contains("Folder.jpg is missing in folder:  ")) << fx.MusicErrors().toStdString();

    // NO is preselected: Enter closes the prompt without the viewer.
    const QImage after = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(after, "music-sync-after-prompt");
    EXPECT_GT(ScreenDifference(prompt, after), 0.01) << "the prompt stayed on screen";
    const qint64 saved = fx.FileSize("TGX_MusicDB.bin");
    EXPECT_TRUE(fx.Stop(window));

    // The next start loads the saved library; a second sync finds nothing new.
    ASSERT_TRUE(fx.Start());
    const HWND again = fx.Window();
    ASSERT_NE(again, 0u);
    SettledScreen(again);
    ASSERT_TRUE(Post(fx, again, 'M', kKeyAlt));
    KeepScreenshot(SettledScreen(again), "music-after-restart");
    QFile::remove(fx.dir.file("Logs/Music_Sync_Errors.txt"));
    ASSERT_TRUE(Post(fx, again, 'S', kKeyAlt));
    // Only the missing covers are reported again: nothing was imported.
    ASSERT_TRUE(WaitUntil([&] { return fx.MusicErrors().contains("Folder.jpg is missing"); }, 20, 30000));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(again).contains("\nRow\tRowSyncErrorPrompt\n"); }, 20, 60000))
        << fx.AllLogs().toStdString();
    SettledScreen(again, kBelowTopBar);
    EXPECT_FALSE(fx.MusicErrors().contains("Unreadable Tags")) << fx.MusicErrors().toStdString();
    PressKey(fx, again, vk::VK_RETURN);
    EXPECT_EQ(fx.FileSize("TGX_MusicDB.bin"), saved);
    EXPECT_TRUE(fx.Stop(again));
}
