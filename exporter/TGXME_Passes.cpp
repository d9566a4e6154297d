/*
 * Forwards the run control's calls to the engine's free functions and shared state. The
 * watched-flag scan also gets its options put together here, from the exporter's settings and the
 * caller's choice about error boxes.
 */
#include "exporter/TGXME_Passes.h"

#include "controller/engine/MMAPI_StandaloneSeries.h"
#include "controller/engine/MMAPI_Watched.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "exporter/TGXME_Vars.h"

namespace {

// The engine's passes as the program runs them.
class TEnginePasses : public IExporterPasses
{
public:
    void ClearExportSeries() override { TGXME.ExportSeries.clear(); }
    // The leading :: picks the engine's function; without it the method would call itself
    // endlessly.
    void ExportStandaloneTVSeries(TLogWindow& Memo, TProgressModel& Progress) override { ::ExportStandaloneTVSeries(Memo, Progress); }
    void ScanForWatchedFlags(TLogWindow& Memo, const QString& Folder, int Index, int Depth, bool ShowErrorBox) override
    {
        tWatchedScanOptions options;
        options.Verbose = TGXE.CleanVerbose; // the cleaner's verbose box makes the scan verbose too
        options.ShowErrorBox = ShowErrorBox;
        ::ScanForWatchedFlags(Memo, Folder, Index, Depth, options);
    }
};

} // namespace

std::unique_ptr<IExporterPasses> CreateExporterPasses() { return std::make_unique<TEnginePasses>(); }
