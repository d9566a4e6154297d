// The cover wall over 10,000 titles with five rows: a one-column move (five compositions and
// the details) and a full fill of the window. The recording services stand in for the other
// subsystems.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "shared/TGX_Types_Shared.h"


namespace {

tCoverWallScreen* Wall(TForm1& form)
{
    return form.FindScreen<tCoverWallScreen>();
}

TForm1* Form()
{
    static char name[] = "bench_coverwall";
    static TForm1* form = nullptr;
    // Filling the library and building the wall happen only when StartForm has started a form.
    // Later calls return the kept one, with the wall and ItemIndex as the last benchmark left
    // them.
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        MovieDB.Title.clear();
        SortedTitles.Clear();
        for (int n = 0; n < 10000; ++n) {
            tTitle t;
            t.ID = QString::number(n + 1);
            t.Title = QStringLiteral("Title %1").arg(n + 1);
            t.Year = 1950 + n % 70;
            t.Runtime = 80 + n % 60;
            // Every title points at the same folder and picture; ID, name, year (1950 to 2019) and
            // runtime (80 to 139) are what vary.
            t.Directory = CoverBench::Root() + "Media/T";
            t.ImgFolder = "folder.jpg";
            t.MediaType = mtMovie;
            t.Online = true;
            for (int a = 0; a < 10; ++a)
                t.CastCrew.Actors.append(tActor{QStringLiteral("Actor %1").arg(a), {}, {}});
            t.Description = QStringLiteral("A description of the title. ").repeated(8);
            MovieDB.Title.append(t);
            // The object beside the name is the title's index in MovieDB.Title, so both lists must
            // be filled in step.
            SortedTitles.AddObject(t.Title, n);
        }
        DataLoaded = true;
        TGXMode = Movie;
        Settings.DVDRows = 5;
        // The steps of 5 in BM_OneColumnRight rely on this row count: one column is five titles.
        RowCount = 5;
        Settings.WrapCovers = true;
        Wall(*form)->CreateDVDCovers();
        DVDCovers.Box->SetVisible(true);
        ItemIndex = 0;
        Row = RowA;
        Wall(*form)->LoadDVDCovers(0);
    }
    return form;
}

void BM_OneColumnRight(benchmark::State& state)
{
    TForm1* form = Form();
    for (auto _ : state) {
        // From 0 the index climbs to 9995, where 9995 + 5 reaches the count of 10,000. The wall
        // then goes back to the start with the clock stopped, so the refill is not counted as a
        // move.
        if (ItemIndex + 5 >= SortedTitles.Count()) {
            state.PauseTiming();
            ItemIndex = 0;
            Wall(*form)->LoadDVDCovers(0);
            state.ResumeTiming();
        }
        // The index moves on before the wall shifts and the details are updated, so both work from
        // the new position.
        ItemIndex += 5;
        Wall(*form)->ShiftDVDCovers(QStringLiteral("Right"));
        form->FindScreen<tDetailsPanelScreen>()->UpdateDetails();
    }
}
BENCHMARK(BM_OneColumnRight)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullFill(benchmark::State& state)
{
    TForm1* form = Form();
    // Starts in the middle and moves 7 titles per fill, so successive windows differ: 5000, 5007,
    // ... 9998, then 10005 % 10000 = 5. As 7 and 10,000 share no factor, no start repeats until
    // all have been used.
    int k = 5000;
    for (auto _ : state) {
        Wall(*form)->LoadDVDCovers(k);
        k = (k + 7) % SortedTitles.Count();
    }
}
BENCHMARK(BM_FullFill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
