#pragma once
// The controller's library records of TV series: a series' title record filled from its
// "GetTVSeries" element, and the placeholder record an episode gets when its series cannot be
// had. Changes are made under DatabaseLock.
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_XMLTree.h"
#include <QString>

// Finds the series' record (ID compared lower-cased) or appends one with the series defaults,
// then fills it from the series element; FileTitle names its pictures. The record's index.
int StoreSeriesRecord(const tXMLNode& Series, const QString& GUID, const QString& FileTitle);

// The year of a "month/day/year time" text: its third part split at "/" and " ", 9999 when
// there is none or it is no number.
int SeriesYear(const QString& FirstAired);
// True when Now is before the added date ("yyyymmdd") plus 672 hours; false for no date.
bool SeriesIsNew(const QString& AddedDate, TDateTime Now);

// The record of a series known only from one of its episodes.
tTitle PlaceholderSeries(const QString& GUID);
inline const QString kPlaceholderSeriesTitle = QStringLiteral("mmSeries.xml Metadata Missing");

// The index of the record whose ID equals GUID lower-cased, -1 when none (caller holds
// DatabaseLock).
int FindSeriesRecord(const QString& GUID);
