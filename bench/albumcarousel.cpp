// The album carousel over 5,000 albums with five rows and every cover in the album-art cache:
// a move inside the free zone, a scrolling move that composes one new column of five covers,
// and a full fill of the grouped view. Sleeps are off, so the fades cost only their steps.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/data/TGX_MusicLists.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kAlbums = 5000;

tAlbumCarouselScreen* Carousel(TForm1& form)
{
    return form.FindScreen<tAlbumCarouselScreen>();
}

TForm1* Form()
{
    static char name[] = "bench_albumcarousel";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        CoverBench::FillCachedAlbums(kAlbums, 100000, [](int n) { return n; });
        TGXMode = Music;
        Settings.CDRows = 5;
        RowCount = 5;
        MusicMenuIndex = 1;
        SortMusicList();
        Carousel(*form)->CreateCDCovers(true);
        ItemIndex = 0;
        Row = RowA;
        Carousel(*form)->LoadCDCovers(0);
    }
    return form;
}

// Right and Left between columns 6 and 7, inside the zone.
void BM_MoveWithoutScroll(benchmark::State& state)
{
    TForm1* form = Form();
    MusicMenuIndex = 1;
    SortMusicList();
    ItemIndex = 2000;
    Row = RowA;
    Carousel(*form)->LoadCDCovers(ItemIndex);
    bool right = true;
    for (auto _ : state) {
        ItemIndex += right ? 5 : -5;
        Carousel(*form)->ShiftCDCovers(right ? QStringLiteral("Right") : QStringLiteral("Left"));
        right = !right;
    }
}
BENCHMARK(BM_MoveWithoutScroll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Right at the zone's edge: one column scrolled, five covers composed.
void BM_ScrollingMove(benchmark::State& state)
{
    TForm1* form = Form();
    MusicMenuIndex = 1;
    SortMusicList();
    ItemIndex = 100;
    Row = RowA;
    Carousel(*form)->LoadCDCovers(ItemIndex);
    // to column C - 3
    for (int c = 6; c < Columns - 3; ++c) {
        ItemIndex += 5;
        Carousel(*form)->ShiftCDCovers(QStringLiteral("Right"));
    }
    for (auto _ : state) {
        if (ItemIndex + 5 * Columns >= kAlbums) {
            state.PauseTiming();
            ItemIndex = 100;
            Carousel(*form)->LoadCDCovers(ItemIndex);
            for (int c = 6; c < Columns - 3; ++c) {
                ItemIndex += 5;
                Carousel(*form)->ShiftCDCovers(QStringLiteral("Right"));
            }
            state.ResumeTiming();
        }
        ItemIndex += 5;
        Carousel(*form)->ShiftCDCovers(QStringLiteral("Right"));
    }
}
BENCHMARK(BM_ScrollingMove)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A full fill of the album-artists view at spread positions (every cell composed or labelled).
void BM_LoadCDCovers(benchmark::State& state)
{
    TForm1* form = Form();
    MusicMenuIndex = 8;
    SortMusicList();
    Row = RowA;
    int k = 0;
    for (auto _ : state) {
        ItemIndex = k;
        Carousel(*form)->LoadCDCovers(k);
        k = (k + 997) % kAlbums;
    }
}
BENCHMARK(BM_LoadCDCovers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
