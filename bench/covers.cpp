// Composed covers and the skin preload: a framed cover from a 600 x 900 JPEG, a box set by
// warp, a wall of 55 cells, and the full preload of the generated skin. The recording
// services stand in for the other subsystems.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

#include <memory>

namespace {

TForm1* Form()
{
    // StartForm gives a form only when it has started one. The library is filled then, and on a
    // null result the form kept from before is returned.
    static char name[] = "bench_covers";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        tTitle t;
        t.ID = "1";
        t.Directory = CoverBench::Root() + "Media/T";
        t.ImgFolder = "folder.jpg";
        t.MediaType = mtMovie;
        t.Online = true;
        t.WatchedTGX = true;
        // Title 0 is the movie. The same record with its type changed to mtCols becomes title 1,
        // so the benchmarks pass 0 for a framed cover and 1 for a box set.
        MovieDB.Title = {t};
        t.MediaType = mtCols;
        MovieDB.Title.append(t);
    }
    return form;
}

void BM_FramedCover(benchmark::State& state)
{
    Form();
    // Checks the plans first: without the cover picture, or with title 1 not planned as a box set,
    // the timings would be of some other path.
    if (PlanDVDCover(0, false, false).Missing || !PlanDVDCover(1, false, false).BoxSet) {
        state.SkipWithError("fixture cover not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeDVDCover(0, false, false));
}
BENCHMARK(BM_FramedCover)->Unit(benchmark::kMillisecond);

void BM_BoxSetByWarp(benchmark::State& state)
{
    Form();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeDVDCover(1, false, false));
}
BENCHMARK(BM_BoxSetByWarp)->Unit(benchmark::kMillisecond);

void BM_WallOf55Cells(benchmark::State& state)
{
    TForm1* form = Form();
    // The cells are made before the timed loop and reused in each iteration, so only filling them
    // counts. One iteration is all 55 cells.
    std::vector<ui::TImage*> cells;
    for (int i = 0; i < 55; ++i)
        cells.push_back(new ui::TImage(form->ScaledLayout, QStringLiteral("BenchCell_%1").arg(i)));
    for (auto _ : state)
        for (ui::TImage* c : cells)
            PutDVDCover(c, 0, false, false);
    // The form outlives this function, which the library calls more than once while it looks for
    // an iteration count. Without the deletes each call would leave 55 more cells on the layout.
    for (ui::TImage* c : cells)
        delete c;
}
BENCHMARK(BM_WallOf55Cells)->Unit(benchmark::kMillisecond);

void BM_PreloadGeneratedSkin(benchmark::State& state)
{
    TForm1* form = Form();
    for (auto _ : state)
        ::PreLoadCoverArt(*form, false);
}
BENCHMARK(BM_PreloadGeneratedSkin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
