// The settings dialog's watch-events report on a household history: 100,000 watch events of
// 20 users over 10,000 titles. Building and showing the report (rows from the user database,
// the grid repainted), and one header-click sort of the "Date & Time" column, offscreen. The
// load average is printed with the figures: the machine is shared.
#include <benchmark/benchmark.h>

#include "bench/LibraryBuilder.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/ui/QHB_ReportsTab.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>

namespace {

std::string LoadAverage()
{
    QFile l(QStringLiteral("/proc/loadavg"));
    return l.open(QIODevice::ReadOnly) ? l.readLine().left(15).trimmed().toStdString() : std::string("?");
}

struct ReportPage
{
    QWidget page;
    TReportsTab* tab;
    ReportPage()
    {
        page.resize(1072, 640);
        tab = new TReportsTab(&page);
        tab->FillLists();
        page.show();
        QApplication::processEvents();
    }
    void paint()
    {
        tab->Rpt_StringGrid->viewport()->repaint();
        QApplication::processEvents();
    }
};

void SetUpHousehold()
{
    static bool done = false;
    if (done) return;
    LibraryBuilder::Options o;
    o.Titles = 10000;
    o.Users = 20;
    o.WatchEvents = 100000;
    o.WatchListEntries = 5000;
    TGXME.MovieDB = LibraryBuilder::BuildLibrary(o);
    done = true;
}

void BM_BuildAndShowEventsReport(benchmark::State& state)
{
    SetUpHousehold();
    ReportPage p;
    for (auto _ : state) {
        p.tab->Rpt_btn_RunReportClick();
        p.paint();
        if (p.tab->Model->rowCount() != 100000) state.SkipWithError("wrong row count");
    }
    state.SetLabel("load " + LoadAverage());
}
BENCHMARK(BM_BuildAndShowEventsReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

void BM_HeaderClickSortDateTime(benchmark::State& state)
{
    SetUpHousehold();
    ReportPage p;
    p.tab->Rpt_btn_RunReportClick();
    p.paint();
    const int x = p.tab->Header->sectionViewportPosition(2) + p.tab->Header->sectionSize(2) / 2;
    for (auto _ : state) {
        p.tab->Rpt_StringGridMouseUp(x); // ascending, then descending, then ascending...
        p.paint();
    }
    state.SetLabel("load " + LoadAverage());
}
BENCHMARK(BM_HeaderClickSortDateTime)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    std::printf("load average before: %s\n", LoadAverage().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
