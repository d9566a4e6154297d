// The real TGX program over a generated library of ten titles, driven by keys posted to its
// window: the sort overlay from the icon bar (runtime descending), then the search band with
// the title typed through the number keys ("ro" as 7777 6666). Screenshots of each step are
// kept beside the test program (screenshots/overlay-*.png).
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

struct OverlayProgram : TgxProgramRun
{
    bool ready = false;

    OverlayProgram()
    {
        if (!GenerateLibrary(10))
            return;
        WriteConfig(LibraryConfig());
        ready = true;
    }

    qint64 DatabaseSize() const { return FileSize("TGX_MovieDB.bin"); }
};

// Share of differing pixels within the scene rectangle [x0, x1) x [y0, y1) of the 1920 x 1080
// scene, which the window shows scaled and centred.
double Difference(const QImage& a, const QImage& b, QRect scene = QRect(0, 0, 1920, 1080))
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const double scale = std::min(a.width() / 1920.0, a.height() / 1080.0);
    const double x0 = (a.width() - 1920 * scale) / 2, y0 = (a.height() - 1080 * scale) / 2;
    int differ = 0, all = 0;
    for (int y = int(y0 + scene.top() * scale); y < int(y0 + (scene.bottom() + 1) * scale); y += 2)
        for (int x = int(x0 + scene.left() * scale); x < int(x0 + (scene.right() + 1) * scale); x += 2, ++all)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return all ? double(differ) / all : 0;
}


// Posts keys without waiting between them (digits of one letter must come quickly), then waits
// until the program has taken them all and the screen is still.
QImage Keys(const OverlayProgram& fx, HWND window, const QList<int>& keys)
{
    QHash<int, int> before;
    for (int key : keys)
        before[key] = fx.AllLogs().count("Received key " + QString::number(key));
    QHash<int, int> sent;
    for (int key : keys) {
        EXPECT_TRUE(PostKeyToProgWindow(window, key));
        ++sent[key];
    }
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        const QString received = "Received key " + QString::number(it.key());
        EXPECT_TRUE(WaitUntil([&] { return fx.AllLogs().count(received) >= before[it.key()] + it.value(); }, 10, 10000))
            << it.key();
    }
    return SettledScreen(window);
}

QImage Press(const OverlayProgram& fx, HWND window, int key, int times = 1)
{
    QImage shot;
    for (int i = 0; i < times; ++i)
        shot = Keys(fx, window, {key});
    return shot;
}

} // namespace

TEST(TGXProgramOverlays, SortByRuntimeAndSearchByKeypad)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    OverlayProgram fx;
    ASSERT_TRUE(fx.ready);

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName());
    ASSERT_NE(window, 0u);
    const QImage covers = SettledScreen(window);
    KeepScreenshot(covers, "overlay-start");

    // The icon bar, its sort icon, and the overlay over the wall.
    Press(fx, window, vk::VK_UP);
    Press(fx, window, vk::VK_LEFT, 10);
    const QImage onSort = Press(fx, window, vk::VK_RIGHT, 6);
    const QImage sortOpen = Press(fx, window, vk::VK_RETURN);
    KeepScreenshot(sortOpen, "overlay-sort-open");
    const QRect sortArea(980, 168, 385, 441);
    EXPECT_GT(Difference(onSort, sortOpen, sortArea), 0.2) << "the sort overlay did not open";
    Press(fx, window, vk::VK_DOWN, 2);
    const QImage runtimeDesc = Press(fx, window, vk::VK_RIGHT);
    KeepScreenshot(runtimeDesc, "overlay-sort-runtime-desc");
    EXPECT_GT(Difference(sortOpen, runtimeDesc, sortArea), 0.001) << "the highlight did not move";
    const QImage sorted = Press(fx, window, vk::VK_RETURN);
    KeepScreenshot(sorted, "overlay-sorted-by-runtime");
    EXPECT_LT(Difference(onSort, sorted, sortArea), Difference(sortOpen, sorted, sortArea)) << "the overlay stayed";
    EXPECT_GT(Difference(covers, sorted, QRect(0, 180, 1920, 700)), 0.05) << "the wall kept its order";

    // The search band from the icon bar (two icons further), the title field, "ro" by keypad.
    Press(fx, window, vk::VK_UP);
    Press(fx, window, vk::VK_RIGHT, 2);
    const QImage band = Press(fx, window, vk::VK_RETURN);
    KeepScreenshot(band, "overlay-search-open");
    EXPECT_GT(Difference(sorted, band, QRect(0, 0, 1920, 160)), 0.3) << "the search band did not open";
    Press(fx, window, vk::VK_UP, 6);
    Press(fx, window, vk::VK_RETURN);
    Keys(fx, window, {'7', '7', '7', '7'});
    const QImage typed = Keys(fx, window, {'6', '6', '6', '6'});
    KeepScreenshot(typed, "overlay-search-ro");
    EXPECT_GT(Difference(band, typed, QRect(0, 180, 1920, 700)), 0.05) << "the wall did not follow the typing";

    // Enter leaves the field, Back closes the band with the search kept.
    Press(fx, window, vk::VK_RETURN);
    const QImage browsed = Press(fx, window, vk::VK_BACK);
    KeepScreenshot(browsed, "overlay-search-closed");
    EXPECT_LT(Difference(typed, browsed, QRect(0, 180, 1920, 700)), 0.05) << "the results changed on closing";
    EXPECT_FALSE(fx.AllLogs().contains("[Show")) << fx.AllLogs().toStdString();

    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}
