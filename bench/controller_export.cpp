// A full export run of the controller (started as "Run Full Export Now" starts it) against the
// fake My Movies API in process, which answers at once: a generated collection of 2,000
// titles (1,700 movies with discs, 200 TV titles, 100 movie collections), with and without
// artwork (every title has a 1000 x 1500 front cover; the collections' posters). Meanwhile a
// front end asks the sync server for its changes every 50 ms; the slowest answer is reported.
// The figures: titles per second, the slowest reply and the replies slower than 200 ms (a full
// run answers "Busy"; a changes-only run sends the live library's changes).
#include <benchmark/benchmark.h>

#include "bench/ControllerBenchSetup.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/SyncClient.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

namespace {

constexpr int kMovies = 1700, kSeries = 200, kCollections = 100;

// Kind and number are zero-padded into a GUID-shaped id: Id(2, 15) gives
// 6f1c2a40-0002-4000-8000-000000000015. The kind (1 movies, 2 series, 3 collections) keeps equal
// numbers apart, and Collection() and the picture setup must use the same kinds for the covers to
// find their titles.
QString Id(int kind, int n) { return QStringLiteral("6f1c2a40-%1-4000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0')); }

// The values go into the XML unescaped, so a name must hold no markup characters and no percent
// sign followed by a digit, which a later arg() would replace. Genre and shelf follow from the
// length of the name: "Movie 12" has 8 characters and gets Genre 8 and Shelf 1 (8 % 7).
QString DiscTitle(const QString& id, const QString& name, bool series)
{
    const QString loc = (series ? QStringLiteral("M:\\TV\\") : QStringLiteral("M:\\Movies\\")) + name;
    return QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"%2\" worksAsTVSeries=\"%3\" recordChanged=\"3/14/2026 8:15:00 PM\" "
                          "personalDataChanged=\"3/14/2026 8:15:00 PM\"><Title><ID>%1</ID><LocalTitle>%2</LocalTitle><SortTitle>%2</SortTitle>"
                          "<Type>DVD</Type><MediaType>%4</MediaType><ProductionYear>2001</ProductionYear><RunningTime>101</RunningTime>"
                          "<Description>A generated title for the export benchmark.</Description>"
                          "<Covers><Front>f.jpg</Front></Covers><Genres><Genre>Drama</Genre><Genre>Genre %5</Genre></Genres>"
                          "<Categories><Category>Shelf %6</Category></Categories><Watched>False</Watched>"
                          "<Discs><Disc><Name>Disc 1</Name><LocationSideA>%7</LocationSideA><LocationTypeSideA>1</LocationTypeSideA>"
                          "<TitlesSideA><Title Number=\"1\" MainMovie=\"True\"/></TitlesSideA></Disc></Discs></Title>"
                          "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"%7\"/></DiscLocations></PersonalData>"
                          "</DiscTitle>")
        .arg(id, name, series ? QStringLiteral("True") : QStringLiteral("False"), series ? QStringLiteral("TV Series") : QStringLiteral("Movie"))
        .arg(name.size() % 20)
        .arg(name.size() % 7)
        .arg(loc);
}

// 1,700 movies and 200 series make 1,900 disc titles, and the 100 collections bring the fixture to
// 2,000.
QByteArray Collection()
{
    QString xml = QStringLiteral("<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\"><Credentials apiKey=\"bench-key\"/>");
    for (int i = 0; i < kMovies; ++i) xml += DiscTitle(Id(1, i), QStringLiteral("Movie %1").arg(i), false);
    for (int i = 0; i < kSeries; ++i) xml += DiscTitle(Id(2, i), QStringLiteral("Series %1: Season 1").arg(i), true);
    for (int i = 0; i < kCollections; ++i) {
        const QString id = Id(3, i);
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"MovieCollection\" title=\"Collection %2\" globalDataChanged=\"3/13/2026 7:00:00 PM\" "
                              "personalDataChanged=\"3/13/2026 7:00:00 PM\" languageDataChanged=\"3/13/2026 7:00:00 PM\" "
                              "countryDataChanged=\"3/13/2026 7:00:00 PM\"/>")
                   .arg(id)
                   .arg(i);
        // Collection i holds the single movie i, so kCollections must not exceed kMovies, or the
        // last collections would name movies the fixture lacks.
        xml += QStringLiteral("<MovieCollectionData id=\"%1\"><Collection><Global><OriginalTitle>Collection %2</OriginalTitle></Global>"
                              "<LanguageSpecific><SortTitle>Collection %2</SortTitle></LanguageSpecific><Personal Title=\"Collection %2\">"
                              "<CollectionNumber>%2</CollectionNumber></Personal><Movies><Movie Title=\"Movie %2\">%3</Movie></Movies>"
                              "</Collection></MovieCollectionData>")
                   .arg(id)
                   .arg(i)
                   .arg(Id(1, i));
    }
    xml += QStringLiteral("</FakeMyMovies>");
    return xml.toUtf8();
}

// Arg 0: a full run without artwork, 1: with artwork, 2: a changes-only run in which every title
// changed, over the library a full run left (front ends are served the live library meanwhile).
void BM_Export(benchmark::State& state)
{
    const bool artwork = state.range(0) == 1;
    const bool changesOnly = state.range(0) == 2;
    TestProgramDir dir;
    FakeMyMoviesAPI api;
    QString error;
    if (!api.LoadFixture(Collection(), &error) || !api.Start()) {
        state.SkipWithError(qPrintable(QStringLiteral("fake API: ") + error));
        return;
    }
    // One JPEG serves for every title. The pictures are registered in the runs without artwork
    // too, so the three cases differ in the controller's settings and not in what the API offers.
    const QByteArray cover = FakeMyMoviesAPI::MakeJpeg(1000, 1500, QColor(46, 107, 79));
    for (int i = 0; i < kMovies; ++i) api.SetImage(Id(1, i), QStringLiteral("FrontCover"), cover);
    for (int i = 0; i < kSeries; ++i) api.SetImage(Id(2, i), QStringLiteral("FrontCover"), cover);
    for (int i = 0; i < kCollections; ++i) api.SetImage(Id(3, i), QStringLiteral("MoviePoster"), cover);
    // Set only after Start(), since the port is the one the running fake reports.
    qputenv("TGX_MM_API_PORT", QByteArray::number(api.Port()));

    SetUpBenchController(dir);
    TGXME.ExportArtwork = artwork;
    TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = true;
    TGXME.LastRun = NoLastRun();
    QHB.FullRefreshFreq = QStringLiteral("Disabled");
    QDir().mkpath(TGXME.NetShare);

    TSyncServer server(QStringLiteral("7.1.2026.0001"), tSyncServerHooks{});
    server.Start(0);
    TForm1 form;

    std::atomic<bool> stop{false};
    std::atomic<qint64> slowestMs{0};
    std::atomic<int> replies{0}, slow{0};
    // This first full run comes before the front end thread and the clock start, so neither its
    // time nor the replies given during it enter the figures.
    if (changesOnly) {
        form.Button_FullExportClick();
        WriteRegDateTime(QString(), QStringLiteral("LastRun"), NoLastRun()); // every title counts as changed
    }
    // Each round opens a new connection and is timed from before the connect to the last byte
    // read. The 50 ms pause follows the answer, so requests never overlap and a slow reply delays
    // the next one. A round that cannot connect or send, or gets no line, counts in none of the
    // figures.
    std::thread frontEnd([&] {
        while (!stop) {
            QElapsedTimer t;
            t.start();
            TSyncTestClient c;
            // The date asked from is fifteen minutes before the 8:15 PM change date of the
            // fixture's disc titles, and later than that of its collections.
            if (c.Connect(server.Port(), 5000) && c.SendRequest(QStringLiteral("UpdateMovieDB"), QStringLiteral("2026-03-14 20:00:00"))) {
                const QString line = c.ReadLine(5000);
                QByteArray bytes;
                // Only a line starting with "Sending" is followed by a stream; another answer,
                // such as "Busy", ends with its line.
                if (line.startsWith(QLatin1String("Sending"))) c.ReadStream(bytes, 5000);
                if (!line.isNull()) {
                    const qint64 ms = t.elapsed();
                    qint64 seen = slowestMs;
                    // Raises the maximum and never lowers it: with 120 stored, a reply of 180 ms
                    // replaces it and one of 90 ms skips the loop. A failed exchange reloads seen,
                    // so the comparison is made again with the current value.
                    while (ms > seen && !slowestMs.compare_exchange_weak(seen, ms)) {}
                    ++replies;
                    if (ms > 200) ++slow;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    qint64 titles = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        if (changesOnly)
            form.Button_ExportClick(TExportSender::Button_Export);
        else
            form.Button_FullExportClick();
        // Summed over the iterations, so the rate below divides all titles by the whole time of
        // the loop: 2,000 titles in 8 s would give 250 a second.
        titles += TGXME.MovieDB.Title.size();
    }
    const double seconds = clock.elapsed() / 1000.0;
    // The order matters: the thread uses this function's locals and the server by reference, so it
    // has to be stopped and joined before the server stops and the locals go. After the join the
    // reply figures are final and can be read.
    stop = true;
    frontEnd.join();
    server.Stop();
    state.counters["titles"] = double(titles) / double(state.iterations());
    state.counters["titles_per_s"] = double(titles) / seconds;
    state.counters["slowest_reply_ms"] = double(slowestMs.load());
    state.counters["replies"] = replies.load();
    state.counters["replies_over_200ms"] = slow.load();
    state.SetLabel(changesOnly ? "changes-only, all changed" : artwork ? "full, with artwork"
                                                                       : "full, without artwork");
    // The next case starts a fake API of its own and sets its port anew.
    qunsetenv("TGX_MM_API_PORT");
}
// Wall-clock time is reported, in line with titles_per_s, which is taken from an elapsed timer
// too.
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    // Console lines are dropped, which keeps them out of the printed results and their output out
    // of the timings.
    SetConsoleSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
