#include "controller/engine/MMAPI_StandaloneSeries.h"

void ExportStandaloneTVSeries(TLogWindow&, TProgressModel&, bool* ListRead)
{
    if (ListRead) *ListRead = true;
}
