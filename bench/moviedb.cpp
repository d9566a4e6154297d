// Movie database file and library sort on a 10,000-title library: load through
// LoadMovieDB, save through the save thread's body, and SortMovieDB.
#include <benchmark/benchmark.h>

#include "TGX_MovieDB.h"
#include "TGX_MovieDBDeps.h"
#include "TGX_Sort.h"
#include "QueltDynamic.h"
#include "TGX_TypeDescriptors.h"
#include "TGX_Types_Shared.h"
#include "TGX_Vars.h"

#include "ProgramDir.h"
#include "Pump.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kTitles = 10000;

QString S(const char* prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); }

tCastCrew Cast(int i, int actors)
{
    tCastCrew cc;
    for (int a = 0; a < actors; ++a) {
        tActor act;
        act.Actor = S("Actor Name ", (i * 7 + a) % 5000);
        act.Role = S("Role ", a);
        act.ID = S("p", (i * 7 + a) % 5000);
        cc.Actors.push_back(act);
    }
    tCrewMember d;
    d.Name = S("Director ", i % 900);
    d.ID = S("d", i % 900);
    cc.Crew.Director = {d};
    tCrewMember w;
    w.Name = S("Writer ", i % 1200);
    cc.Crew.Writer = {w, d};
    cc.Crew.Producer = {w};
    return cc;
}

// A household library: movies, box sets with their children, collections, and TV series
// whose season titles come before the series parents (as an import leaves them).
tMovieDB BuildLibrary(int titles)
{
    tMovieDB db;
    db.MyGenres = {"Thriller", "Drama", "Action", "Comedy", "Documentary", "Animation", "Horror", "Sci-Fi"};
    db.MyCats = {"Kids", "4K", "Favourites"};
    const int seriesCount = titles / 50;        // 200 series parents
    const int seasonTitles = titles / 8;        // 1,250 season titles
    const int boxSets = titles / 100;           // 100 box sets of 4 children
    const int collections = titles / 200;       // 50 collections
    db.Title.reserve(titles);
    for (int i = 0; i < titles; ++i) {
        tTitle t;
        t.ID = S("{0000-TITLE-", i) + QStringLiteral("}");
        t.Title = S("A Title Of Some Length Number ", i);
        t.SortTitle = t.Title;
        t.Directory = S("\\\\SERVER\\Movies\\Title ", i);
        t.CollectionNum = i;
        t.Barcode = S("50", 100000000 + i);
        t.Country = "United Kingdom";
        t.Studios = {"Studio One", "Studio Two"};
        tWebServiceID ws;
        ws.Service = "MovieWebService";
        ws.ID = S("tt", 1000000 + i);
        t.WebServiceIDs = {ws};
        t.IMDB = ws.ID;
        tDiscInfo d1;
        d1.Name = "Disc 2";
        d1.Loc = t.Directory + "\\Disc2";
        d1.Container = ctBRFolder;
        tDiscInfo d2 = d1;
        d2.Name = "Disc 1";
        t.DiscInfo = {d1, d2};
        t.MediaType = mtMovie;
        t.AspectRatio = "2.39:1";
        t.Format = "1080p";
        tAudioTracks at;
        at.Channels = "5.1";
        at.Language = "English";
        at.Codec = "DTS-HD";
        t.AudioTracks = {at, at};
        t.Subtitles = {"English", "French"};
        t.Year = 1950 + i % 70;
        t.Runtime = 90 + i % 60;
        t.ReleaseDate = "20200101";
        t.AddedDate = "20210101";
        t.Description = QString(400, QLatin1Char('x'));
        t.Genres = {db.MyGenres[i % 8], db.MyGenres[(i + 3) % 8]};
        t.CastCrew = Cast(i, 10);
        db.Title.push_back(std::move(t));
    }
    // season titles near the front, their series parents at the end
    for (int k = 0; k < seasonTitles; ++k) {
        tTitle& q = db.Title[k * 3];
        q.MediaType = mtTV;
        q.TVSeriesID = S("{SERIES-", k % seriesCount) + "}";
        tSeason s;
        s.SeaNum = 1 + (k / seriesCount) % 6;
        for (int e = 10; e >= 1; --e) {
            tEpisode ep;
            ep.EpiNum = e;
            ep.Name = S("Episode ", e);
            ep.Loc = q.Directory + S("\\e", e) + ".mkv";
            ep.Container = ctMKV;
            ep.Runtime = "45";
            ep.CastCrew = Cast(k + e, 3);
            s.Episodes.push_back(ep);
        }
        q.Season = {s};
    }
    for (int k = 0; k < seriesCount; ++k) {
        tTitle& p = db.Title[titles - 1 - k];
        p.ID = S("{SERIES-", k) + "}";
        p.TVSeriesParent = true;
        p.MediaType = mtTV;
        p.SeriesInfo.XMLLoaded = true;
        tSeason s;
        s.SeaNum = 1;
        for (int e = 1; e <= 10; ++e) {
            tEpisode ep;
            ep.EpiNum = e;
            ep.Name = S("Episode ", e);
            ep.Container = ctTVSeries;
            s.Episodes.push_back(ep);
        }
        p.Season = {s};
    }
    for (int k = 0; k < boxSets; ++k) {
        tTitle& b = db.Title[5000 + k * 5];
        b.SeriesBoxSetParent = true;
        for (int c = 1; c <= 4; ++c) {
            tTitle& child = db.Title[5000 + k * 5 + c];
            child.SeriesBoxSetChild = true;
            child.PID = b.ID;
            b.ChildTitles.push_back(child.ID);
        }
    }
    for (int k = 0; k < collections; ++k) {
        tTitle& c = db.Title[7000 + k * 7];
        c.MediaType = mtCols;
        for (int m = 1; m <= 5; ++m) {
            tMovie mv;
            mv.ID = S("tt", 1000000 + (k * 37 + m * 11) % titles);
            mv.Title = S("Movie ", m);
            mv.Order = m;
            mv.MediaType = mtMovie;
            c.Movie.push_back(mv);
        }
    }
    db.Integrity = {static_cast<qint32>(db.MyGenres.size()), static_cast<qint32>(db.MyCats.size()), titles};
    return db;
}

const tMovieDB& Library()
{
    static const tMovieDB db = BuildLibrary(kTitles);
    return db;
}

void BM_LoadMovieDB(benchmark::State& state)
{
    {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(b, Library(), TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
        QFile f(ProgramPath("TGX_MovieDB.bin"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        state.counters["file_MB"] = bytes.size() / 1048576.0;
    }
    for (auto _ : state) {
        state.PauseTiming();
        MovieDB = tMovieDB();   // a start-up load begins with an empty library
        state.ResumeTiming();
        LoadMovieDB();
        if (!DataLoaded) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);

void BM_SaveLocalMovieDB(benchmark::State& state)
{
    MovieDB = Library();
    for (auto _ : state) {
        if (!SaveLocalMovieDB()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLocalMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);

void BM_SortMovieDB(benchmark::State& state)
{
    // Each run sorts a library of its own (decoded from the stream, so nothing is shared
    // with the template and no copy-on-write happens inside the timing).
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(b, Library(), TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        MovieDB = tMovieDB();
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        TQueltDynamic::ReadFrom(b, MovieDB, TypeInfo<tMovieDB>(), cMovieDBVersion);
        state.ResumeTiming();
        SortMovieDB();
    }
}
BENCHMARK(BM_SortMovieDB)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TGX_PROGRAM_DIR", dir.path().toUtf8());
    ResetProgramDirCache();
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    Settings.Debug = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
