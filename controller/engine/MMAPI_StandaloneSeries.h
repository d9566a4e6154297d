#pragma once
// The stand-alone TV series pass of an export run: the series whose episodes are media files
// rather than discs. It runs after the disc titles and before the discless movies, in both
// programs (the run drivers of the controller and of the exporter call it).
class TLogWindow;
class TProgressModel;

// Exports the stand-alone series. *ListRead (when given): the series list was read (the
// controller removes deleted titles only when every list of the run was).
//
// Until the TV series export is built this pass lists no series: it makes no request, logs
// nothing and reports its list as read.
void ExportStandaloneTVSeries(TLogWindow& Memo, TProgressModel& Progress, bool* ListRead = nullptr);
