// Drawing a full-screen scene of the control layer offscreen: a stretched
// background, a grid of 40 pictures and 20 labels with glows, at 1920 x 1080 and
// scaled to 3840 x 2160; and the blur used by glows and shadows.
#include <benchmark/benchmark.h>

#include "platform/ui/Ui.h"

#include <QApplication>

namespace {

QApplication* App()
{
    // QApplication keeps references to argc and argv, so they have to outlive this call. One
    // instance serves both benchmarks and is never deleted.
    static int argc = 1;
    static char name[] = "bench_ui_render";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return static_cast<QApplication*>(qApp);
}

struct Scene
{
    ui::TForm form{"Bench"};
    explicit Scene(int w, int h)
    {
        form.SetClientSize(w, h);
        auto* layout = new ui::TScaledLayout(form.Root(), "ScaledLayout");
        layout->FitToScreen(w, h);
        QImage bg(1920, 1080, QImage::Format_ARGB32);
        bg.fill(QColor(0x16, 0x2B, 0x55));
        auto* back = new ui::TImage(layout, "ImageBackground");
        back->SetAlign(ui::TAlignLayout::Client);
        back->SetWrapMode(ui::TImageWrapMode::Stretch);
        back->SetBitmap(bg);
        QImage cover(245, 343, QImage::Format_ARGB32);
        cover.fill(QColor(0x80, 0x40, 0x20));
        for (int i = 0; i < 40; ++i) {
            auto* c = new ui::TImage(layout, QStringLiteral("Cover%1").arg(i));
            // Ten to a row: picture 13 is in column 3 of row 1, at x 595, y 450. The last one ends
            // at x 1875, y 1040, inside a 1920 x 1080 layout.
            c->SetBounds(40 + (i % 10) * 185, 250 + (i / 10) * 200, 170, 190);
            c->SetBitmap(cover);
        }
        for (int i = 0; i < 20; ++i) {
            auto* l = new ui::TLabel(layout, QStringLiteral("Label%1").arg(i));
            // Four to a row; the fifth row ends at y 240, just above the pictures, which start at
            // 250.
            l->SetBounds(40 + (i % 4) * 460, 20 + (i / 4) * 45, 440, 40);
            l->SetFont("Verdana", 28);
            l->SetFontColor(Qt::white);
            l->SetText(QStringLiteral("Label number %1").arg(i));
            new ui::TGlowEffect(l, QStringLiteral("Label%1_Glow").arg(i));
        }
    }
};

void BM_GrabScene(benchmark::State& state)
{
    // The scene's form needs the application to exist first. The scene is built outside the loop,
    // so only Grab is timed.
    App();
    Scene s(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.form.Grab());
}
BENCHMARK(BM_GrabScene)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_BlurImage(benchmark::State& state)
{
    QImage img(int(state.range(0)), 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    for (auto _ : state) {
        QImage copy = img;
        // The assignment only shares img's pixels; detaching gives copy its own, so each pass
        // blurs a plain white image and the time includes one copy.
        copy.detach();
        ui::BlurImage(copy, 8);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_BlurImage)->Arg(480)->Arg(1920)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
