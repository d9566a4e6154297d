// The fan-art details screen over 10,000 titles: the similar-titles rule for one title, and a
// redraw of each of the seven panels (the frame already in place, so no slide). The
// recording services stand in for the other subsystems.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/movies/TGX_FanArtLogic.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/ui/UiLanguagePictures.h"
#include "shared/TGX_Types_Shared.h"

namespace {

// Starts the form and fills MovieDB once. When StartForm returns null, the filling is skipped and
// the pointer kept from the earlier call is returned, so each benchmark can call this first.
TForm1* Form()
{
    static char name[] = "bench_fanart";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        ui::skin::WriteLanguagePictures(CoverBench::Root() + "Languages");
        // QImage::save creates no folders, so this one must exist before the photos are written
        // below.
        QDir().mkpath(CoverBench::Root() + "Photos");
        QImage photo(120, 160, QImage::Format_RGB32);
        photo.fill(qRgb(200, 170, 140));
        const QStringList genres = {"Drama", "War", "Comedy", "Action", "Thriller", "Romance", "Horror"};
        MovieDB.Title.clear();
        for (int n = 0; n < 10000; ++n) {
            tTitle t;
            t.ID = QString::number(n + 1);
            // The padding to five digits makes text order equal number order: "Title 00002" sorts
            // before "Title 00010".
            t.Title = t.SortTitle = QStringLiteral("Title %1").arg(n + 1, 5, 10, QLatin1Char('0'));
            t.Year = 1950 + n % 70;
            t.Runtime = 80 + n % 60;
            t.Stars = n % 11;
            // Runs from -1 to 7.
            t.RatingID = n % 9 - 1;
            t.Directory = CoverBench::Root() + "Media/T";
            t.ImgFolder = "folder.jpg";
            t.ImgCoverFront = "folder.jpg";
            t.ImgFanArt = "folder.jpg";
            t.MediaType = mtMovie;
            t.Online = true;
            // The base-7 digits of n choose the genres, so the mix repeats after 343 titles and
            // one title may name a genre twice: n = 4 gives Thriller, Drama, Drama.
            t.Genres = {genres[n % 7], genres[(n / 7) % 7], genres[(n / 49) % 7]};
            t.Description = QStringLiteral("A long description. ").repeated(40);
            t.ExtraFeatures = QStringLiteral("Feature\n").repeated(12);
            // The step of 131 gives a title 20 different actors (19 * 131 = 2489, below 5000).
            // Over the whole library each actor plays in 40 titles.
            for (int a = 0; a < 20; ++a)
                t.CastCrew.Actors.append(tActor{QStringLiteral("Actor %1").arg((n * 7 + a * 131) % 5000), "Role", {}});
            for (int c = 0; c < 10; ++c)
                t.CastCrew.Crew.Producer.append(tCrewMember{QStringLiteral("Producer %1").arg((n + c * 37) % 900), {}});
            t.CastCrew.Crew.Director.append(tCrewMember{QStringLiteral("Director %1").arg(n % 900), {}});
            t.CastCrew.Crew.Writer.append(tCrewMember{QStringLiteral("Writer %1").arg(n % 700), {}});
            // The combinations repeat after six tracks, so the last two equal the first two.
            for (int a = 0; a < 8; ++a)
                t.AudioTracks.append(tAudioTracks{a % 2 ? "5.1" : "2.0", a % 2 ? "Dolby Digital" : "DTS",
                    a % 3 ? "English" : "French", {}, {}, {}});
            t.Subtitles = {"English", "French", "German", "Spanish", "Italian", "Dutch"};
            MovieDB.Title.append(t);
        }
        // These are the numbers of the first title's cast (n = 0): 0, 131, 262 and so on up to
        // 2489.
        for (int a = 0; a < 20; ++a)
            photo.save(CoverBench::Root() + QStringLiteral("Photos/Actor %1.jpg").arg((a * 131) % 5000), "JPG", 90);
        DataLoaded = true;
        TGXMode = Movie;
        TitleIndex = 0;
        Breadcrumb = -1;
    }
    return form;
}

void BM_FindSimilarMovies(benchmark::State& state)
{
    // Called for the library it fills, outside the timed loop.
    Form();
    int found = 0;
    for (auto _ : state) {
        const QList<int> r = FindSimilarMovies(MovieDB.Title, 4, false);
        found = r.size();
        benchmark::DoNotOptimize(found);
    }
    // The size of the last result, printed beside the time to show how many matches it covers.
    state.counters["similar"] = found;
}
BENCHMARK(BM_FindSimilarMovies)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// A redraw of panel P with the focus inside it (the similar strip already built, as on a
// focus move).
void BM_RedrawPanel(benchmark::State& state)
{
    TForm1* form = Form();
    // The panel and the focus reach ShowFanArt through these globals, so they are set before the
    // first call.
    FAPanel = int(state.range(0));
    FARow = 1;
    FACol = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(4); // the frame stands in place
    Pump();
    for (auto _ : state) {
        form->FindScreen<tFanArtScreen>()->ShowFanArt(4);
        // Pump's work is kept out of the redraw's time, yet still runs after each redraw so that
        // released rows do not pile up.
        state.PauseTiming();
        Pump(); // the rows a redraw let go
        state.ResumeTiming();
    }
}
// Both ends count: seven benchmarks, for panels 0 to 6.
BENCHMARK(BM_RedrawPanel)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
