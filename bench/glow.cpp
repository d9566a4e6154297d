// The glow colours that follow the background: TForm1::UpdateGlowEffect over a 3840 x 2160
// background (every sample rectangle of the main screen, the icon bar colour, the remote), and
// CalcCompColor alone over the widest rectangle. The recording services stand in for the
// other subsystems.
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_Settings.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "platform/Pump.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QPainter>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "bench_glow";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        InstallFakeServices();
        SetSleepsDisabled(true);
    }
    return static_cast<QApplication*>(qApp);
}

QImage Background4K()
{
    QImage bg(3840, 2160, QImage::Format_RGB32);
    QPainter p(&bg);
    QLinearGradient g(0, 0, 3840, 2160);
    g.setColorAt(0, QColor(0x10, 0x20, 0x40));
    g.setColorAt(1, QColor(0xE0, 0xD0, 0xB0));
    p.fillRect(bg.rect(), g);
    return bg;
}

void BM_UpdateGlowEffect4K(benchmark::State& state)
{
    App();
    Settings.ShowClock = true;
    Settings.ShowRemote = true;
    Row = RowTop;
    TForm1 form;
    Form1 = &form;
    form.ImageBackground->SetBitmap(Background4K());
    form.LabelProcessing->SetVisible(true);
    for (auto _ : state)
        form.UpdateGlowEffect();
    Form1 = nullptr;
}
BENCHMARK(BM_UpdateGlowEffect4K)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every call over a background not sampled before (two pictures in turn).
void BM_UpdateGlowEffect4KNewBackground(benchmark::State& state)
{
    App();
    Settings.ShowClock = true;
    Settings.ShowRemote = true;
    Row = RowTop;
    TForm1 form;
    Form1 = &form;
    const QImage a = Background4K();
    QImage b = Background4K();
    b.setPixel(0, 0, qRgb(1, 2, 3));
    form.LabelProcessing->SetVisible(true);
    bool useA = false;
    for (auto _ : state) {
        useA = !useA;
        form.ImageBackground->SetBitmap(useA ? a : b);
        form.UpdateGlowEffect();
    }
    Form1 = nullptr;
}
BENCHMARK(BM_UpdateGlowEffect4KNewBackground)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CalcCompColorTitleRect4K(benchmark::State& state)
{
    const QImage a = Background4K();
    QImage b = Background4K();
    b.setPixel(0, 0, qRgb(1, 2, 3));
    bool useA = false;
    for (auto _ : state) {
        useA = !useA;
        benchmark::DoNotOptimize(CalcCompColor(useA ? a : b, 314, 22, 1292 + 400, 127));
    }
}
BENCHMARK(BM_CalcCompColorTitleRect4K)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
