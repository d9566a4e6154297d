#include "exporter/TGXME_Passes.h"

namespace {

// Stand-ins until the stand-alone TV series pass and the watched-flag scan are built: they
// leave the run's logs and the media folders as they are.
class TStandInPasses : public IExporterPasses
{
public:
    void ClearExportSeries() override {}
    void ExportStandaloneTVSeries(TLogWindow&, TProgressModel&) override {}
    void ScanForWatchedFlags(TLogWindow&, const QString&, int, int) override {}
};

} // namespace

std::unique_ptr<IExporterPasses> CreateExporterPasses() { return std::make_unique<TStandInPasses>(); }
