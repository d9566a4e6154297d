// The remote mapper's window: the first opening on 8 profiles of 40 buttons whose presses
// use every row group, and the refresh of every editor of a 40-button profile (as after a
// change of a button name or an action).
#include <benchmark/benchmark.h>

#include "frontend/views/mapper/RemoteMapperWindow.h"
#include "tests/support/RemoteMapperFixture.h"

#include <QApplication>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "bench_remotemapper";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return static_cast<QApplication*>(qApp);
}

TRemoteControl EightByForty()
{
    using namespace remmapfixture;
    TRemoteControl rc;
    const TRemConActions kinds[] = {rcaCustomHotKey, rcaMediaCmd, rcaCustomExe, rcaCustomURL};
    for (int p = 0; p < 8; ++p) {
        TButtons buttons;
        for (int b = 0; b < 40; ++b)
            buttons.append(Button(QString::fromLatin1(kRemoteButtons[size_t(b)].Name), Press(kinds[b % 4]), Press(kinds[(b + 1) % 4])));
        AddProfile(rc, QStringLiteral("P%1").arg(p), QString(), p < 2 ? QString() : QStringLiteral("app%1").arg(p), p != 1, buttons);
    }
    return rc;
}

void BM_FirstOpen8x40(benchmark::State& state)
{
    App();
    const TRemoteControl rc = EightByForty();
    for (auto _ : state) {
        RemCon = rc;
        TForm2* f = RemoteMapperForm(nullptr);
        benchmark::DoNotOptimize(f);
        state.PauseTiming();
        delete f;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpen8x40)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateEveryEditorOf40(benchmark::State& state)
{
    App();
    RemCon = EightByForty();
    TForm2* f = RemoteMapperForm(nullptr);
    for (auto _ : state)
        for (int b = 0; b < 40; ++b)
            f->GUIUpdateButton(5, b);
    delete f;
}
BENCHMARK(BM_UpdateEveryEditorOf40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
