// Key dispatch cost: 10,000 cursor keys through the main form's dispatcher, offscreen, each
// followed by redrawing the whole 1920 x 1080 screen. The grid's own cursor handler moves the
// selection; a highlight over a small cover grid stands in for the wall's moves.
// Prints the median time per key (dispatch only, and dispatch + drawing).
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakeSystemEvents.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Fixture
{
    Fixture()
    {
        SetSleepsDisabled(true);
        static TFakeSystemEvents quiet; // the system bus stays out of the figures
        SetSystemEvents(&quiet);
        InstallFakeServices();
        MovieDB = tMovieDB();
        SortedTitles.Clear();
        for (int i = 0; i < 2000; ++i) {
            tTitle t;
            t.SortTitle = QStringLiteral("Title %1").arg(i, 4, 10, QLatin1Char('0'));
            MovieDB.Title.append(t);
            SortedTitles.AddObject(t.SortTitle, i);
        }
        TGXMode = Movie;
        Row = RowA;
        RowCount = 3;
        ItemIndex = 0;
        form = new TForm1;
        // a grid of 33 covers and a highlight frame
        for (int c = 0; c < 11; ++c)
            for (int r = 0; r < 3; ++r) {
                auto* cover = new ui::TRectangle(form->ScaledLayout, QStringLiteral("Cover_%1_%2").arg(c).arg(r));
                cover->SetBounds(40 + c * 170, 300 + r * 240, 150, 220);
                cover->SetFillColor(QColor(40 + c * 10, 60, 90 + r * 40));
            }
        highlight = new ui::TRectangle(form->ScaledLayout, QStringLiteral("Highlight"));
        highlight->SetFillNone();
        highlight->SetStroke(QColor(Qt::white), 4);
        title = new ui::TLabel(form->ScaledLayout, QStringLiteral("BenchTitle"));
        title->SetBounds(314, 22, 1200, 50);
        title->SetFont(QStringLiteral("Arial"), 37);
        auto& S = Fakes();
        S.UpdateRemote = [](bool, bool) {};
        S.ToggleDetails = [](bool) {};
        S.ResetSlideShow = [] {};
        S.ShowSearchStr = [] {};
        S.UpdateDetails = [] {};
        // The grid's own key handler (the cover wall's) moves the selection; the wall's moves
        // and fills are this highlight and title.
        S.ShiftCoverArt = [this](const QString&) { Moved(); };
        S.LoadDVDCovers = [this](int) { Moved(); };
    }
    ~Fixture() { delete form; }

    void Moved()
    {
        TitleIndex = SortedTitles.Objects.at(ItemIndex);
        const int r = ItemIndex % RowCount;
        highlight->SetBounds(40 + 5 * 170 - 4, 300 + r * 240 - 4, 158, 228);
        title->SetText(MovieDB.Title.at(TitleIndex).SortTitle);
    }

    TForm1* form = nullptr;
    ui::TRectangle* highlight = nullptr;
    ui::TLabel* title = nullptr;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void RunKeys(benchmark::State& state, bool draw)
{
    Fixture f;
    const quint16 keys[] = {vk::VK_RIGHT, vk::VK_DOWN, vk::VK_RIGHT, vk::VK_UP, vk::VK_RIGHT, vk::VK_LEFT};
    std::vector<double> ms;
    ms.reserve(10000);
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        quint16 key = keys[n++ % 6];
        QChar none(0);
        f.form->FormKeyDown(nullptr, key, none, 0);
        if (draw) {
            QImage frame = f.form->Grab();
            benchmark::DoNotOptimize(frame.constBits());
        }
        const double elapsed = t.nsecsElapsed() / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    const double median = Median(ms);
    state.counters["median_ms_per_key"] = median;
    std::printf("%s: %zu keys, median %.4f ms per key\n", draw ? "dispatch + drawing" : "dispatch only", ms.size(),
        median);
}

void BM_NavigationKeys(benchmark::State& state) { RunKeys(state, false); }
void BM_NavigationKeysWithDrawing(benchmark::State& state) { RunKeys(state, true); }

} // namespace

BENCHMARK(BM_NavigationKeys)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavigationKeysWithDrawing)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
