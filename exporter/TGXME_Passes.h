#pragma once
// The passes of the export engine that the exporter's run control calls: the stand-alone TV
// series pass and the watched-flag scan of a sync folder (tests put recorders in their place).
#include <QString>
#include <memory>

class TLogWindow;
class TProgressModel;

class IExporterPasses
{
public:
    virtual ~IExporterPasses() = default;
    // Empties the run's TV series bookkeeping (ExportSeries) before a run.
    virtual void ClearExportSeries() = 0;
    // The stand-alone TV series pass (after the disc titles).
    virtual void ExportStandaloneTVSeries(TLogWindow& Memo, TProgressModel& Progress) = 0;
    // The watched-flag scan of one sync folder (Index in SyncFolders, Depth 0 at the top). A
    // walk error opens a box only in a sync the user asked for (ShowErrorBox); a scheduled one
    // that nobody watches logs and counts it.
    virtual void ScanForWatchedFlags(TLogWindow& Memo, const QString& Folder, int Index, int Depth, bool ShowErrorBox) = 0;
};

// The engine's passes, as the program uses them.
std::unique_ptr<IExporterPasses> CreateExporterPasses();
