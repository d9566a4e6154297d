// The real TGX program over a generated library of movies: after the automatic scan the
// title list is built and the cover rows have the focus, Esc marks the selected title
// watched through its flag file in the title's folder, and the next start's scan reads the
// flag back.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDirIterator>
#include <QFile>
#include <QThread>

namespace {

// Four titles: a video file, a DVD folder, a Blu-ray folder and an ISO image; no sets.
struct MovieLibraryProgram : TgxProgramRun
{
    bool ready = false;

    MovieLibraryProgram()
    {
        if (!GenerateLibrary(4))
            return;
        WriteConfig(LibraryConfig());
        ready = true;
    }
    QStringList FlagFiles() const
    {
        QStringList found;
        QDirIterator it(dir.file("Media/Movies"), {"TGX_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    qint64 DatabaseSize() const { return FileSize("TGX_MovieDB.bin"); }
};

} // namespace

TEST(TGXProgramTitleList, EscOnTheCoverRowsWritesTheWatchedFlagFile)
{
    MovieLibraryProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.FlagFiles().isEmpty());

    ASSERT_TRUE(fx.Start());
    // The scan's library is saved, and the title list built after it.
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.DebugLog().toStdString();
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    KeepScreenshot(SettledScreen(window), "title-list-after-scan");

    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_ESCAPE));
    ASSERT_TRUE(WaitUntil([&] { return !fx.FlagFiles().isEmpty(); }, 20, 10000)) << fx.DebugLog().toStdString();
    const QStringList flags = fx.FlagFiles();
    ASSERT_EQ(flags.size(), 1) << flags.join(", ").toStdString();
    // Esc acts on the selected title, the first of the sorted list; the generated library
    // marks some titles watched, so its flag may go either way.
    const bool watched = flags[0].endsWith("/TGX_Watched.txt");
    EXPECT_TRUE(watched || flags[0].endsWith("/TGX_NotWatched.txt")) << flags[0].toStdString();
    QFile f(flags[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("ID=")) << text.toStdString();
    EXPECT_TRUE(text.contains(watched ? "\r\nWatched=" : "\r\nNotWatched=")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count("\r\n"), 2);
    f.close();

    // A second Esc takes it back.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return fx.FlagFiles() != flags; }, 20, 10000))
        << fx.FlagFiles().join(",").toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return fx.FlagFiles() == flags; }, 20, 10000));
    KeepScreenshot(GrabWindowImage(window), "title-list-after-esc");

    EXPECT_TRUE(fx.Stop(window));
    EXPECT_TRUE(fx.DatabaseSize() > 0);
    EXPECT_EQ(fx.FlagFiles().size(), 1) << "the flag file outlives the program";
}
