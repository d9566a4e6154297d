#pragma once
// Types of the export engine shared by the controller and the exporter.
//
// The export history: one record per exported item (a movie collection, a discless movie)
// with the change dates My Movies reported when it was last exported. A date of 0 means no
// date is stored. The controller keeps it with its databases as "QHB_ExportHistory.bin".
#include "platform/DelphiDateTime.h"
#include "shared/QueltDynamic.h"

#include <QList>
#include <QString>

struct tExportDates
{
    QString GUID; // the item's My Movies id
    TDateTime globalDataChanged = 0;
    TDateTime countryDataChanged = 0;
    TDateTime languageDataChanged = 0;
    TDateTime personalDataChanged = 0;
};
using tExportHist = QList<tExportDates>;

// Record-stream version of tExportHist.
inline constexpr quint16 cExportHistVersion = 1;

template <>
struct TQDType<tExportDates>
{
    static const TTypeInfo* Get();
};
