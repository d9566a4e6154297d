// What a connection that waits for its peer costs the controller: 1,000 silent connections from
// 250 addresses of a local network (four each, the share of an address) to the real sync server,
// beside the same to a reference server that holds a thread for each connection (the model
// before connections waited without one). Per connection: the resident memory of this process,
// the kernel's objects of the sockets (from /proc/slabinfo: both ends of each connection are in
// this process, so half of it is the server's end), the kernel's stacks of threads (the whole
// system's, so other programs' threads count in too) and the threads.
#include <benchmark/benchmark.h>

#include "bench/ProcStats.h"
#include "controller/core/QHB_Console.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/HostilePeers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kAddresses = 250;
constexpr int kPerAddress = 4;

// The number after Name in a "Name: number [kB]" file of /proc.
qint64 ProcField(const char* File, const char* Name)
{
    QFile f(QString::fromLatin1(File));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(Name)) return line.mid(qsizetype(std::strlen(Name))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
qint64 StatusField(const char* Name) { return ProcField("/proc/self/status", Name); }
qint64 MemInfo(const char* Name) { return ProcField("/proc/meminfo", Name); } // KiB

// Bytes of the kernel's caches that every socket takes (its TCP object, inode, file, name,
// poll entry), as /proc/slabinfo counts them now.
qint64 SocketSlabBytes()
{
    static const char* caches[] = {"TCP", "TCPv6", "sock_inode_cache", "filp", "dentry", "eventpoll_epi", "eventpoll_pwq"};
    QFile f(QStringLiteral("/proc/slabinfo"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 bytes = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4) continue;
        for (const char* c : caches)
            if (fields[0] == c) bytes += fields[1].toLongLong() * fields[3].toLongLong();
    }
    return bytes;
}

// Opens the connections, each asking for the share's user name once (then silent, as a
// stranger that made itself known by one request), and waits until the server holds them all
// and has answered each; returns them.
std::vector<int> OpenIdle(quint16 Port, const std::function<int()>& Held)
{
    std::vector<int> fds;
    for (int a = 0; a < kAddresses; ++a)
        for (int i = 0; i < kPerAddress; ++i) {
            const std::string source = "127.0.1." + std::to_string(1 + a);
            const int fd = HostilePeers::ConnectFrom(source.c_str(), Port);
            if (fd < 0) continue;
            ::send(fd, "SendUsername\r\n", 14, MSG_NOSIGNAL);
            fds.push_back(fd);
        }
    QElapsedTimer t;
    t.start();
    while (Held() < int(fds.size()) && t.elapsed() < 60000) QThread::msleep(20);
    // Each has its answer (the greeting and "UN=", or the reference's greeting).
    for (int fd : fds) {
        QByteArray in;
        char buf[256];
        while (in.count('\n') < 1 && t.elapsed() < 60000) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                in.append(buf, qsizetype(n));
            else if (n == 0)
                break;
            else
                QThread::msleep(2);
        }
    }
    QThread::msleep(200);
    return fds;
}

void Measure(benchmark::State& state, const std::function<quint16()>& Port, const std::function<int()>& Held)
{
    const quint16 port = Port(); // the server is there before anything is counted
    for (auto _ : state) {
        const qint64 rss = StatusField("VmRSS:"), threads = StatusField("Threads:"), slab = SocketSlabBytes(), stacks = MemInfo("KernelStack:");
        std::vector<int> fds = OpenIdle(port, Held);
        const double n = double(std::max<size_t>(1, fds.size()));
        state.counters["connections"] = double(fds.size());
        state.counters["resident_B_per_conn"] = double(StatusField("VmRSS:") - rss) * 1024.0 / n;
        state.counters["kernel_B_per_socket"] = double(SocketSlabBytes() - slab) / (2 * n);
        state.counters["kernel_stack_B_per_conn"] = double(MemInfo("KernelStack:") - stacks) * 1024.0 / n;
        state.counters["threads_per_conn"] = double(StatusField("Threads:") - threads) / n;
        state.counters["load"] = LoadAverage();
        for (int fd : fds) ::close(fd);
        // Gone: the connections, and the threads that served them.
        QElapsedTimer t;
        t.start();
        while ((Held() > 0 || StatusField("Threads:") > threads) && t.elapsed() < 60000) QThread::msleep(20);
    }
}

TSyncServer& Controller()
{
    static TSyncServer* server = [] {
        auto* s = new TSyncServer(QStringLiteral("7.1.2026.0001"), tSyncServerHooks{});
        s->Start(0);
        return s;
    }();
    return *server;
}

// The reference: a thread for each connection, greeting, then answering each line.
TTcpServer& ThreadEach()
{
    static TTcpServer* server = [] {
        tTcpServerLimits limits;
        limits.MaxConnections = 2 * kAddresses * kPerAddress;
        limits.MaxPerPeer = kPerAddress;
        auto* s = new TTcpServer(
            [](TTcpConnection& c) {
                c.Write("7.1.2026.0001\r\n");
                QByteArray line;
                while (c.ReadLine(line, 64 * 1024, 120000) == TTcpConnection::tRead::Ok) c.Write("UN=\r\n");
            },
            limits);
        s->Listen(0);
        return s;
    }();
    return *server;
}

void BM_WaitingWithoutAThread(benchmark::State& state)
{
    Measure(
        state, [] { return Controller().Port(); }, [] { return Controller().ConnectionCount(); });
}
BENCHMARK(BM_WaitingWithoutAThread)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1)->UseRealTime();

void BM_ThreadForEachConnection(benchmark::State& state)
{
    Measure(
        state, [] { return ThreadEach().Port(); }, [] { return ThreadEach().ConnectionCount(); });
}
BENCHMARK(BM_ThreadForEachConnection)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("TGX_PEER_KINDS", "127.0.1.0/24=local");
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
