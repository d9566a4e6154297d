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

// The run's bookkeeping of TV series (ExportSeries): every series met by the disc-title or the
// stand-alone series section, with its seasons and episodes, each exported at most once per
// run. Paths are path prefixes in their Windows form (folder + name part, no extension), built
// with the series GUID where the series name belongs until the series title is known.
// Numbers are kept and compared as texts (exact); GUIDs are compared lower-cased.
struct TEpisodes
{
    QString EpiNum;  // episode number as My Movies gives it
    QString EpiGUID; // the episode's My Movies id; empty until known
    QString Path;    // prefix of the episode's files, or a text holding "OfflineDisc"
    bool Exported = false;
};

struct TSeasons
{
    QString SeaNum; // season number as My Movies gives it ("0": specials)
    QString Path;   // prefix of the season's artwork files
    bool Exported = false;
    QList<TEpisodes> Episodes;
};

struct TSeries
{
    QString GUID;
    QString Path;        // prefix of the series file and artwork
    qint32 Episodes = 0; // episodes known (for information)
    bool Exported = false;
    bool StandAlone = false; // from the stand-alone series list, not from a disc title
    QList<TSeasons> Seasons; // in order of discovery
};
