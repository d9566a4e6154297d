#pragma once
// The stand-alone TV series section of an export run (after the disc titles, before the
// discless movies): the series whose episodes are media files. The series list of My Movies,
// the series that changed (changes-only runs) and match the run's name filter; each one's
// episodes registered in TGXME.ExportSeries and exported by their media paths, then the
// series with its seasons (ExportSeriesMetadata). The same in both programs.
#include <QString>

class TLogWindow;
class TProgressModel;

// The section. Called once per run by the run drivers, after ExportDiscTitles succeeded and
// unless an abort was requested; TGXME.ExportSeries is emptied by the run driver at the
// start of the run. *ListRead (when given): the series list was read (the controller removes
// deleted titles only when every list of the run was).
void ExportStandaloneTVSeries(TLogWindow& Memo, TProgressModel& Progress, bool* ListRead = nullptr);

// Registers and exports the episodes of the series GUID (index SeriesIndex of ExportSeries)
// and sets the prefixes of its seasons and of the series.
void ScanStandaloneEpisodes(TLogWindow& Memo, const QString& GUID, int SeriesIndex);
