// The music menu over 5,000 albums with five carousel rows, every cover in the album-art
// cache: one move of the menu (sleeps off, so the animation costs only its steps), and the
// view rebuild a change of view makes (the carousel made anew, the album list built and the
// carousel filled).
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/common/TGX_PictureCache.h"
#include "tests/support/FakeServices.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kAlbums = 5000;

TForm1* Form()
{
    static char name[] = "bench_musicmenu";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        CoverBench::FillCachedAlbums(kAlbums, 100000, [](int n) { return (n * 7919) % kAlbums; });
        Settings.CDRows = 5;
        RowCount = 5;
        MusicMenuIndex = 1;
        MusicMenuPrevIndex = 1;
        // the view's routines are the real ones; the menu's own repaint is measured apart
        Fakes().CreateCDCovers = [](bool recreate) { Form1->FindScreen<tAlbumCarouselScreen>()->CreateCDCovers(recreate); };
        Fakes().LoadCDCovers = [](int i) { Form1->FindScreen<tAlbumCarouselScreen>()->LoadCDCovers(i); };
        Fakes().UpdateMusicMenu = [] {};
        Row = RowMusicMenu;
        form->FindScreen<tMusicMenuScreen>()->UpdateMusicMenu();
    }
    return form;
}

// One step along the menu, right then left, with the menu row unfocused so that the view
// stays (the rebuild is measured below).
void BM_MenuMove(benchmark::State& state)
{
    TForm1* form = Form();
    Row = RowA;
    bool right = true;
    for (auto _ : state) {
        MusicMenuMoveQueue.append(right ? QStringLiteral("Right") : QStringLiteral("Left"));
        form->FindScreen<tMusicMenuScreen>()->UpdateMusicMenu();
        right = !right;
    }
    Row = RowMusicMenu;
}
BENCHMARK(BM_MenuMove)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A change of view to albums: the carousel made anew, SortMusic over 5,000 albums and the
// carousel filled around the first.
void BM_SortMusicAndViewRebuild(benchmark::State& state)
{
    TForm1* form = Form();
    Row = RowMusicMenu;
    MusicMenuIndex = 1;
    for (auto _ : state) {
        form->FindScreen<tAlbumCarouselScreen>()->CreateCDCovers(true);
        form->FindScreen<tMusicListsScreen>()->SortMusic();
    }
    state.counters["albums"] = SortedAlbums.Count();
}
BENCHMARK(BM_SortMusicAndViewRebuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with no cover decoded yet (the first showing of a view): every cell's picture is
// read from its file.
void BM_SortMusicAndViewRebuildCold(benchmark::State& state)
{
    TForm1* form = Form();
    Row = RowMusicMenu;
    MusicMenuIndex = 1;
    for (auto _ : state) {
        CoverPictureCache().Clear();
        form->FindScreen<tAlbumCarouselScreen>()->CreateCDCovers(true);
        form->FindScreen<tMusicListsScreen>()->SortMusic();
    }
    state.counters["albums"] = SortedAlbums.Count();
}
BENCHMARK(BM_SortMusicAndViewRebuildCold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
