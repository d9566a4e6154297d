#include "exporter/TGXME_Passes.h"

#include "controller/engine/MMAPI_StandaloneSeries.h"
#include "controller/engine/MMAPI_Watched.h"
#include "controller/engine/TGXME_Vars_Shared.h"

namespace {

// The engine's passes as the program runs them.
class TEnginePasses : public IExporterPasses
{
public:
    void ClearExportSeries() override { TGXME.ExportSeries.clear(); }
    void ExportStandaloneTVSeries(TLogWindow& Memo, TProgressModel& Progress) override { ::ExportStandaloneTVSeries(Memo, Progress); }
    void ScanForWatchedFlags(TLogWindow& Memo, const QString& Folder, int Index, int Depth) override { ::ScanForWatchedFlags(Memo, Folder, Index, Depth); }
};

} // namespace

std::unique_ptr<IExporterPasses> CreateExporterPasses() { return std::make_unique<TEnginePasses>(); }
