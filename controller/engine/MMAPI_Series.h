#pragma once
// The TV series export: the run's bookkeeping of series, seasons and episodes
// (TGXME.ExportSeries, TGXME_Types.h) filled from the disc titles' episodes
// (RegisterDiscEpisode) and by the stand-alone series section (MMAPI_StandaloneSeries.h),
// and written once per run by ExportSeriesMetadata: the series file (exporter) or the series'
// record of the library (controller), the series and season artwork, and every episode
// (MMAPI_Episode.h).
#include "shared/TGX_XMLTree.h"

#include <QString>

class TLogWindow;

// Exports the series GUID (every entry of ExportSeries with that GUID, letter case ignored):
// its metadata and artwork once per run, then every season not yet exported with its artwork
// and episodes. Nothing for an empty GUID.
void ExportSeriesMetadata(TLogWindow& Memo, const QString& GUID);

// "GetTVSeries&GUID=" + GUID: the reply and the series' title; both empty on failure.
void GetSeriesMetadata(TLogWindow& Memo, const QString& GUID, QString& Title, QString& Reply);

// Fills the missing episode GUIDs of season SeasonIndex of series SeriesIndex of
// ExportSeries from the series' episode list.
void FillEpisodeGUIDs(TLogWindow& Memo, const QString& GUID, const QString& SeaNum, int SeriesIndex, int SeasonIndex);

// The season's poster and banner: Target + ".poster.jpg" and + ".banner.jpg".
void ExportSeasonArt(TLogWindow& Memo, const QString& GUID, const QString& SeaNum, const QString& Target);

// Registers one disc title entry (a disc title or one of its children) of a disc side of the
// series GUID in ExportSeries: Location and Type are the side's (Type "1", "2in1", "2" or a
// media file's), NamePart the text standing for the series name in the prefixes (the GUID).
// True when the entry is an episode.
bool RegisterDiscEpisode(const tXMLNode& Entry, const QString& Location, const QString& Type, const QString& GUID,
    const QString& NamePart);

// Orders the episodes of every season of the series GUID by their numbers.
void SortSeriesEpisodes(const QString& GUID);

// The index of the series GUID in ExportSeries (letter case ignored), -1 when it has none.
int FindExportSeries(const QString& GUID);
