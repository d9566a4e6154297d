// Mailslot transport: one request written and read back, and a request/reply round trip
// with a replier on another thread. Runs without an application object, so the servers
// have no reader thread and are read directly.
#include <benchmark/benchmark.h>

#include "ipc/IPC.h"

#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <poll.h>
#include <thread>

namespace {

// Locals are destroyed in reverse order, so declare this before any server or client; the
// directory then outlives the objects made after it.
struct RuntimeDir
{
    // dir is constructed before this body runs, although it is declared below, so its path is
    // already known here.
    RuntimeDir() { qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8()); }
    QTemporaryDir dir;
};

QByteArray RequestMessage(const QString& client, quint32 id)
{
    TMessageData m{};
    m.ProcessId = 1;
    SetWideText(m.WideText, QStringLiteral("Cmd=PlayMyMoviesTitle&WSID=12345678-abcd"));
    return IPC::BuildMessage(&m, sizeof m, client, id, true);
}

void BM_SendAndRead(benchmark::State& state)
{
    RuntimeDir runtime;
    TIPCServer server;
    if (!server.CreateServer(QStringLiteral("BenchServer"))) {
        state.SkipWithError("cannot create the mailslot");
        return;
    }
    // Built once outside the loop, so the timing covers only the send, the read and the free.
    // Every iteration repeats the same id.
    const QByteArray message = RequestMessage(QStringLiteral("BenchClient"), 1);
    for (auto _ : state) {
        IPC::SendToMailslot(QStringLiteral("BenchServer"), message);
        QString name;
        quint32 id = 0;
        bool waiting = false;
        void* data = nullptr;
        benchmark::DoNotOptimize(server.ReadData(name, id, waiting, data));
        std::free(data);
    }
    state.SetBytesProcessed(state.iterations() * message.size());
}
BENCHMARK(BM_SendAndRead);

void BM_RoundTrip(benchmark::State& state)
{
    RuntimeDir runtime;
    TIPCServer server;
    TIPCClient client;
    if (!server.CreateServer(QStringLiteral("BenchEcho")) || !client.CreateClient(QStringLiteral("BenchWaiter"))) {
        state.SkipWithError("cannot create the mailslots");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread replier([&] {
        TResponseData reply{};
        SetWideText(reply.WideText, QStringLiteral("Rsp=OK"));
        while (!stop) {
            // The 10 ms limit lets an idle replier notice stop soon after it is set. A timeout
            // gives 0 and a failure -1, and both go back to the loop test.
            pollfd p{server.ServerHandle(), POLLIN, 0};
            if (::poll(&p, 1, 10) != 1) continue;
            QString name;
            quint32 id = 0;
            bool waiting = false;
            void* data = nullptr;
            if (server.ReadData(name, id, waiting, data) && !server.SendIpcData(name, id, &reply, sizeof reply))
                std::fprintf(stderr, "reply failed: %d\n", server.LastError);
            else if (server.LastError)
                std::fprintf(stderr, "read: %d\n", server.LastError);
            std::free(data);
        }
    });
    TMessageData request{};
    SetWideText(request.WideText, QStringLiteral("Cmd=Ping"));
    for (auto _ : state) {
        void* response = nullptr;
        client.SendIpcData(QStringLiteral("BenchEcho"), &request, sizeof request, true, 3000, response);
        if (!response) {
            // Leave with break, not return: replier is still joinable, and destroying a joinable
            // std::thread ends the program.
            state.SkipWithError(("no reply, error " + std::to_string(client.LastError)).c_str());
            break;
        }
        std::free(response);
    }
    // The thread uses server and stop by reference, so it must finish before either goes out of
    // scope.
    stop = true;
    replier.join();
}
// The measuring thread waits for the replier during each round trip, and its CPU time would leave
// that wait out.
BENCHMARK(BM_RoundTrip)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
