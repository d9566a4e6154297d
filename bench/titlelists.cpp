// The title list of a person over 10,000 titles: opening the list of a name that is part of
// several hundred titles' cast, a focus move in a list of 60 titles, and Down through the
// 3,600 titles of one person as the key handler sends it (with the cover controls that exist
// and the process's resident memory after the walk). The recording services stand in for the
// other subsystems.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/shell/TGX_MovieViewsService.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "shared/TGX_Types_Shared.h"

#include <QFile>

namespace {

ui::TLabel* CastName = nullptr;

TForm1* Form()
{
    static char name[] = "bench_titlelists";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        MovieDB.Title.clear();
        for (int n = 0; n < 10000; ++n) {
            tTitle t;
            t.ID = QString::number(n + 1);
            t.Title = t.SortTitle = QStringLiteral("Title %1").arg(n + 1, 5, 10, QLatin1Char('0'));
            t.Year = 1950 + n % 70;
            t.Runtime = 80 + n % 60;
            t.Directory = CoverBench::Root() + "Media/T";
            t.ImgFolder = "folder.jpg";
            t.MediaType = mtMovie;
            t.Online = true;
            for (int a = 0; a < 10; ++a)
                t.CastCrew.Actors.append(tActor{QStringLiteral("Actor %1").arg((n * 7 + a * 131) % 5000), {}, {}});
            t.CastCrew.Crew.Director.append(tCrewMember{QStringLiteral("Director %1").arg(n % 900), {}});
            t.CastCrew.Crew.Writer.append(tCrewMember{QStringLiteral("Writer %1").arg(n % 700), {}});
            if (n % 25 == 0) // 400 titles
                t.CastCrew.Actors.append(tActor{n % 2 ? "Kim Morgan" : "Morgana Lee", {}, {}});
            if (n % 167 == 3) // 60 titles
                t.CastCrew.Actors.append(tActor{"Quinn Avery", {}, {}});
            if (n % 25 < 9) // 3,600 titles
                t.CastCrew.Actors.append(tActor{"Robin Vale", {}, {}});
            MovieDB.Title.append(t);
        }
        DataLoaded = true;
        TGXMode = Movie;
        CastName = new ui::TLabel(form->ScaledLayout, "CastName_0");
        Headshots.Actor = {CastName};
        FAPanel = 2;
        FACol = 0;
        FARow = 1;
        SortMethod = 0;
        Row = RowActorCrewDetail;
    }
    return form;
}

void Open(TForm1& form, const QString& name)
{
    CastName->SetText(name);
    FreeActorCrewCovers();
    ACIndex = PrevACIndex = CoverRowOffset = 0;
    form.FindScreen<tTitleListScreen>()->Show();
}

void BM_OpenPersonList(benchmark::State& state)
{
    TForm1* form = Form();
    for (auto _ : state)
        Open(*form, "morgan");
    state.counters["titles"] = ActorCrewTitles.size();
}
BENCHMARK(BM_OpenPersonList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FocusMoveIn60(benchmark::State& state)
{
    TForm1* form = Form();
    Open(*form, "quinn");
    int step = 1;
    for (auto _ : state) {
        if (ACIndex + step < 0 || ACIndex + step >= ActorCrewTitles.size())
            step = -step;
        PrevACIndex = ACIndex;
        ACIndex += step;
        form->FindScreen<tTitleListScreen>()->Show();
    }
    state.counters["titles"] = ActorCrewTitles.size();
}
BENCHMARK(BM_FocusMoveIn60)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The resident memory of the process, in MiB.
double ResidentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toDouble() * 4096 / (1024 * 1024);
}

// Down (and back up at the end) through a person's 3,600 titles, one key at a time as the key
// handler hands it to the screen.
void BM_DownIn3600(benchmark::State& state)
{
    TForm1* form = Form();
    // The program's own views service: the key's move draws the list as in the program.
    static const std::unique_ptr<tViewsService> views = NewMovieViewsService();
    tViewsService* recording = tServiceSlot<tViewsService>::InForce;
    InstallService<tViewsService>(views.get());
    Open(*form, "robin vale");
    tTitleListScreen* screen = form->FindScreen<tTitleListScreen>();
    QString key = QStringLiteral("Down");
    for (auto _ : state) {
        if (key == QLatin1String("Down") && ACIndex + 6 > ActorCrewTitles.size() - 1)
            key = QStringLiteral("Up");
        else if (key == QLatin1String("Up") && ACIndex < 6)
            key = QStringLiteral("Down");
        screen->RowKey(key);
    }
    int controls = 0;
    for (const auto& c : ActorCrewCovers)
        controls += c ? 1 : 0;
    state.counters["titles"] = ActorCrewTitles.size();
    state.counters["cover_controls"] = controls;
    state.counters["resident_MiB"] = ResidentMiB();
    InstallService<tViewsService>(recording);
}
BENCHMARK(BM_DownIn3600)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true);

// The list building alone (the library scan of a focus move).
void BM_BuildPersonList(benchmark::State& state)
{
    Form();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPersonList(MovieDB.Title, "quinn", 0, tParental{}));
}
BENCHMARK(BM_BuildPersonList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
