// The title list pass of the movie screens over a 10,000-title library (300 box sets, 50
// collections, 200 series with 4,000 episode titles): once per sort method, and once with
// every filter and six search terms set. The search overlay runs the pass on every key
// release, so its median should stay well under 30 ms.
#include <benchmark/benchmark.h>

#include "bench/LibraryBuilder.h"
#include "frontend/views/movies/TGX_TitleList.h"
#include "platform/Pump.h"

#include <QCoreApplication>

namespace {

// The layout below needs 4,200 titles for series, 1,200 for box sets and 50 for collections,
// filled from index 0, plus 200 collection members taken from the end. A count under 5,650 would
// make the two ranges overlap.
constexpr int kTitles = 10000;

QList<tTitle> BuildTitles()
{
    LibraryBuilder::Options o;
    o.Titles = kTitles;
    tMovieDB db = LibraryBuilder::BuildLibrary(o);
    QList<tTitle>& t = db.Title;
    for (tTitle& x : t) {
        // Series and collections from the builder become plain movies and lose their links, so
        // those built below are the only ones in the list.
        x.MediaType = x.MediaType == mtCols || x.MediaType == mtTV ? mtMovie : x.MediaType;
        x.TVSeriesID.clear();
        x.Movie.clear();
        x.Season.clear();
    }
    int next = 0;
    // 200 series parents with 20 episode titles each.
    for (int s = 0; s < 200; ++s) {
        tTitle& p = t[next++];
        p.ID = QStringLiteral("S%1").arg(s);
        p.MediaType = mtTV;
        p.TVSeriesParent = true;
        p.SeriesInfo.XMLLoaded = true;
        for (int e = 0; e < 20; ++e) {
            tTitle& ep = t[next++];
            ep.MediaType = mtTV;
            // The parent's ID has a capital S and this link a small one ("S7" and "s7"), so only a
            // match that ignores case joins them.
            ep.TVSeriesID = QStringLiteral("s%1").arg(s);
            // The episode number is padded to four digits, so episode 7 gets "20210007"; the same
            // 20 values recur in each series.
            ep.AddedDate = QStringLiteral("2021%1").arg(e, 4, 10, QLatin1Char('0'));
        }
    }
    // 300 box sets with three children each.
    for (int b = 0; b < 300; ++b) {
        tTitle& p = t[next++];
        p.SeriesBoxSetParent = true;
        const QString parent = p.ID;
        QStringList children;
        for (int c = 0; c < 3; ++c) {
            tTitle& child = t[next++];
            child.SeriesBoxSetChild = true;
            child.PID = parent;
            children.append(child.ID);
        }
        // next already stands past the three children, so four back is their parent: for the first
        // box set next is 4204 and the parent 4200.
        t[next - 4].ChildTitles = children;
    }
    // 50 collections of four members each, taken from the plain movies at the end.
    for (int c = 0; c < 50; ++c) {
        tTitle& col = t[next++];
        col.MediaType = mtCols;
        for (int m = 0; m < 4; ++m) {
            // Members count back from the end while next moves forward: collection 0 takes 9999 to
            // 9996, collection 49 ends at 9800.
            tTitle& member = t[kTitles - 1 - (c * 4 + m)];
            member.MovieColChild = true;
            tMovie mv;
            mv.ID = QStringLiteral("mw%1").arg(c * 4 + m);
            mv.TitleIDs = {member.ID};
            col.Movie.append(mv);
        }
    }
    return t;
}

const QList<tTitle>& Titles()
{
    // Built at the first call and then shared by all the benchmarks, which must leave it
    // unchanged.
    static const QList<tTitle> titles = BuildTitles();
    return titles;
}

tTitleListFilters Defaults(int sortMethod)
{
    tTitleListFilters f;
    f.SortMethod = sortMethod;
    // The years are constants, not read from the clock, so the input is the same on whatever day
    // it runs.
    f.CurrentYear = 2026;
    f.AdvFilMaxYear = 2027;
    return f;
}

void Run(benchmark::State& state, const tTitleListFilters& f)
{
    // Fetched ahead of the loop, so building the library is not part of the measured time.
    const QList<tTitle>& titles = Titles();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    tTitleListState s;
    std::size_t shown = 0;
    for (auto _ : state) {
        const tTitleList list = BuildTitleList(titles, nullptr, f, s, locale);
        shown = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    // The length of the last pass's list, which tells whether the filters left anything to show.
    state.counters["shown"] = double(shown);
}

void BM_TitleList(benchmark::State& state)
{
    Run(state, Defaults(int(state.range(0))));
}
// DenseRange includes both ends, so this runs sort methods 0 to 13, each reported only as
// aggregates of seven repetitions.
BENCHMARK(BM_TitleList)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_TitleListAllFilters(benchmark::State& state)
{
    tTitleListFilters f = Defaults(SortTitleAsc);
    f.ShowWatched = false;
    f.ShowMediaType = mtMovie;
    f.NestMovies = true;
    f.ParResMaxRating = 7;
    f.ParResShowUnrated = false;
    f.AdvFilDiscTypes = 2;
    f.AdvFilFormats = 2;
    f.AdvFilAudio = 4;
    f.AdvFilMinRating = 1;
    f.AdvFilMaxRating = 7;
    f.AdvFilMinStars = 1;
    f.AdvFilMaxStars = 5;
    f.AdvFilMinYear = 1950;
    f.AdvFilMaxYear = 2024;
    f.GenreFilter = QStringLiteral("ShowOnly");
    f.SelGenres = {QStringLiteral("drama"), QStringLiteral("thriller")};
    f.SearchFilterTitle = QStringLiteral("the");
    f.SearchFilterDescription = QStringLiteral("town");
    f.SearchFilterActors = QStringLiteral("anna");
    f.SearchFilterDirectors = QStringLiteral("a");
    f.SearchFilterWriters = QStringLiteral("e");
    f.SearchFilterProducers = QStringLiteral("i");
    Run(state, f);
}
BENCHMARK(BM_TitleListAllFilters)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    // Takes the benchmark library's own flags out of argv, and has to come before the run for them
    // to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
