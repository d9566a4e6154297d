// The MCE remote mapping check that page 8 runs at every repaint: ConfigureMCERemote without
// update on the stock mapping (launch "Green", close "Record") in a temporary machine hive,
// with debug logging off and on. Prints the median time per check and the machine's load.
#include <benchmark/benchmark.h>

#include "platform/RegistryStore.h"
#include "shared/TGX_MCERemote.h"
#include "shared/TGX_MCERemoteTables.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void RunCheck(benchmark::State& state, bool debug)
{
    TestProgramDir dir;
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(MCERemoteKey, true);
        reg.WriteBinaryData(MCEMappingValue, QByteArray::fromHex(MCEStockMapping().toLatin1()));
    }
    tMCERemoteSettings s;
    s.ButtonLaunch = QStringLiteral("Green");
    s.ButtonClose = QStringLiteral("Record");
    s.Debug = debug;
    s.ProgramFolder = dir.path();
    s.Version = QStringLiteral("1.0.2024.0101");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const tMCERegRecord r = ConfigureMCERemote(false, s);
        benchmark::DoNotOptimize(r);
        const double elapsed = t.nsecsElapsed() / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    const double median = Median(ms);
    state.counters["median_ms"] = median;
    std::printf("check with debug logging %s: %zu runs, median %.4f ms\n", debug ? "on" : "off", ms.size(), median);
}

void BM_CheckDebugOff(benchmark::State& state) { RunCheck(state, false); }
void BM_CheckDebugOn(benchmark::State& state) { RunCheck(state, true); }

} // namespace

BENCHMARK(BM_CheckDebugOff)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckDebugOn)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly)) std::printf("load average: %s", load.readAll().constData());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
