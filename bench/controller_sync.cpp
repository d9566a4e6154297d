// The sync server on loopback with a household library of 10,000 titles: ten front ends ask
// for the full export at once (until the last stream is complete), and one asks for the
// changes of 100 titles (from its request line to the end of the reply).
#include <benchmark/benchmark.h>

#include "bench/LibraryBuilder.h"
#include "controller/core/QHB_Console.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/SyncClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs once in main before the benchmarks, and so before Server() starts the server on its first
// call: the library is filled while no server thread can read it.
void LoadHousehold()
{
    LibraryBuilder::Options o;
    o.Titles = 10000;
    o.Users = 20;
    o.WatchEvents = 200000;
    o.WatchListEntries = 5000;
    TGXME.MovieDB = LibraryBuilder::BuildLibrary(o);
    TGXME.MovieDB.LastRefresh = 46000.5;
    // Indices 0, 100, ... 9900 get 47000.0, which makes 100 of the 10,000 titles. The rest get
    // 45000.0, so the two groups lie on either side of LastRefresh (46000.5).
    for (qsizetype i = 0; i < TGXME.MovieDB.Title.size(); ++i) TGXME.MovieDB.Title[i].LastChanged = i % 100 == 0 ? 47000.0 : 45000.0;
}

TSyncServer& Server()
{
    // Started on the first call and shared by both benchmarks and their repetitions. It is never
    // deleted, so it serves until the process ends.
    static TSyncServer* server = [] {
        auto* s = new TSyncServer(QStringLiteral("7.1.2026.0001"), tSyncServerHooks{});
        s->Start(0);
        return s;
    }();
    return *server;
}

void BM_TenFullExports(benchmark::State& state)
{
    // Fetched outside the loop, so that starting the server is not timed.
    const quint16 port = Server().Port();
    for (auto _ : state) {
        std::atomic<int> complete{0};
        // Each client stores its own size over the last one, so the counter shows the size of one
        // stream, not the sum of ten.
        std::atomic<qint64> streamBytes{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < 10; ++i)
            clients.emplace_back([&] {
                TSyncTestClient c;
                // A client that fails here or below leaves without counting itself, which the
                // check for 10 after the joins turns into an error.
                if (!c.Connect(port, 10000) || !c.SendRequest(QStringLiteral("UpdateMovieDB"), QStringLiteral("2020-01-01"))) return;
                QByteArray bytes;
                if (c.ReadLine() == QLatin1String("SendingFullExport") && c.ReadStream(bytes, 60000)) {
                    ++complete;
                    streamBytes = bytes.size();
                }
            });
        // The threads hold references to this iteration's locals, so they must end before those go
        // out of scope. The slowest client sets the measured time.
        for (std::thread& t : clients) t.join();
        if (complete != 10) state.SkipWithError("not every stream completed");
        state.counters["MB per stream"] = double(streamBytes) / (1024 * 1024);
    }
}
// Wall time, because the work is done on other threads while this one waits in join.
BENCHMARK(BM_TenFullExports)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1)->UseRealTime();

void BM_ChangesReply(benchmark::State& state)
{
    // One connection serves the five iterations of a repetition, so connecting is not timed. Each
    // reply has to be read to its end before the next request, or its rest would be taken for the
    // next answer.
    TSyncTestClient c;
    if (!c.Connect(Server().Port(), 10000)) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        QByteArray bytes;
        if (!c.SendRequest(QStringLiteral("UpdateMovieDB"), QStringLiteral("2026-06-01")) || c.ReadLine() != QLatin1String("SendingChanges") ||
            !c.ReadStream(bytes))
            state.SkipWithError("no changes reply");
    }
}
BENCHMARK(BM_ChangesReply)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});
    LoadHousehold();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
