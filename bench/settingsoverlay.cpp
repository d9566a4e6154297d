// Settings overlay cost: 10,000 cursor keys over pages 0 to 5 through the main form's key
// handler (page 1 with 100 movie folders), offscreen. Prints the median and the 99th
// percentile of ShowSettings alone (model and scene items, repainting the cursor position the
// key left) and of a key up to a rendered 1920 x 1080 frame. Then 2,000 repaints of page 8,
// whose painter runs the remote receiver's check each time, with the debug log off and on.
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakeMediaHandling.h"
#include "tests/support/FakeSystemEvents.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Fixture
{
    TestProgramDir dir;
    ScopedFakeMediaHandling media;

    Fixture()
    {
        SetSleepsDisabled(true);
        static TFakeSystemEvents quiet; // the system bus stays out of the figures
        SetSystemEvents(&quiet);
        WireServices();
        Admin = true;
        Settings.UseQHB = false;
        for (int i = 1; i <= 100; ++i)
            Settings.Folders.append({QStringLiteral("/srv/movies/shelf %1/").arg(i), false});
        TGXMode = Movie;
        form = new TForm1;
        Form1 = form;
        Row = RowSettings;
        MenuCat = 0;
        MenuRow = 0;
        MenuCol = 0;
        overlay = form->FindScreen<tSettingsOverlayScreen>();
        overlay->Show();
    }
    ~Fixture() { delete form; }

    TForm1* form = nullptr;
    tSettingsOverlayScreen* overlay = nullptr;
};

struct Figures
{
    double median = 0, p99 = 0;
};

Figures Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Down through pages 0 to 5, into page 5's grid and back, up to page 1, into its folder list
// and down over the folders, back out to the menu and up to page 0.
const quint16 kWalk[] = {vk::VK_DOWN, vk::VK_DOWN, vk::VK_DOWN, vk::VK_DOWN, vk::VK_DOWN, vk::VK_RIGHT, vk::VK_DOWN, vk::VK_DOWN,
    vk::VK_LEFT, vk::VK_UP, vk::VK_UP, vk::VK_UP, vk::VK_UP, vk::VK_RIGHT, vk::VK_RIGHT, vk::VK_DOWN, vk::VK_DOWN, vk::VK_DOWN,
    vk::VK_DOWN, vk::VK_UP, vk::VK_UP, vk::VK_UP, vk::VK_UP, vk::VK_LEFT, vk::VK_LEFT, vk::VK_UP};

void RunKeys(benchmark::State& state, bool draw)
{
    Fixture f;
    std::vector<double> ms;
    ms.reserve(10000);
    std::size_t n = 0;
    for (auto _ : state) {
        QChar none(0);
        quint16 key = kWalk[n++ % std::size(kWalk)];
        QElapsedTimer t;
        t.start();
        if (draw) {
            f.form->FormKeyDown(nullptr, key, none, 0);
            QImage frame = f.form->Grab();
            benchmark::DoNotOptimize(frame.constBits());
        } else {
            // the key moves the cursor (and repaints); the figure is one more repaint of where
            // it went
            f.form->FormKeyDown(nullptr, key, none, 0);
            t.restart();
            f.overlay->Show();
        }
        const double elapsed = t.nsecsElapsed() / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    const Figures fig = Of(ms);
    state.counters["median_ms"] = fig.median;
    state.counters["p99_ms"] = fig.p99;
    std::printf("%s: %zu keys, median %.4f ms, 99th percentile %.4f ms\n", draw ? "key to a rendered frame" : "ShowSettings alone",
        ms.size(), fig.median, fig.p99);
}

// Page 8 (the remote receiver) repainted where it stands: each repaint runs the receiver's
// check (and with the debug log on rewrites its check log).
void RunPage8(benchmark::State& state, bool debug)
{
    Fixture f;
    MenuCat = 8;
    MenuRow = 0;
    MenuCol = 0;
    DebugLogFile = f.dir.file(QStringLiteral("Logs/DebugLog.txt"));
    DebugLogging = debug;
    Settings.Debug = debug; // the setting the receiver's check log follows
    f.overlay->Show();
    std::vector<double> ms;
    ms.reserve(2000);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f.overlay->Show();
        const double elapsed = t.nsecsElapsed() / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    DebugLogging = false;
    Settings.Debug = false;
    const Figures fig = Of(ms);
    state.counters["median_ms"] = fig.median;
    state.counters["p99_ms"] = fig.p99;
    std::printf("page 8, debug log %s: %zu repaints, median %.4f ms, 99th percentile %.4f ms\n", debug ? "on" : "off", ms.size(), fig.median,
        fig.p99);
}

void BM_ShowSettings(benchmark::State& state) { RunKeys(state, false); }
void BM_SettingsPage8(benchmark::State& state) { RunPage8(state, false); }
void BM_SettingsPage8DebugLog(benchmark::State& state) { RunPage8(state, true); }
void BM_SettingsKeyToFrame(benchmark::State& state) { RunKeys(state, true); }

} // namespace

BENCHMARK(BM_ShowSettings)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsKeyToFrame)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsPage8)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsPage8DebugLog)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
