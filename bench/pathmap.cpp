// Loading a path map of 2,500 to 20,000 entries: the time grows with the entries, not with
// their square (every entry is read once and the list is built once).
#include "platform/PathMap.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

QString MapText(int entries)
{
    QString text;
    text.reserve(entries * 48);
    for (int i = 0; i < entries; ++i)
        text += QStringLiteral("\\\\nas\\share%1\\movies=/mnt/nas/share%1/movies\r\n").arg(i);
    return text;
}

void BM_PathMapLoad(benchmark::State& state)
{
    const QString text = MapText(int(state.range(0)));
    for (auto _ : state) {
        PathMap map;
        map.loadFromText(text);
        benchmark::DoNotOptimize(map.toLocal(QStringLiteral("\\\\nas\\share7\\movies\\a.mkv")));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PathMapLoad)->RangeMultiplier(2)->Range(2500, 20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
