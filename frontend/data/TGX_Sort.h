#pragma once
// Canonical order and shape of the movie library after every rebuild.
#include <QStringList>

// Reorders and completes the global MovieDB in place: discs by name, one TV-series disc per
// title, series parents / collections / box set parents / box set children in front, the
// episodes of season titles gathered under their series parent, seasons and episodes by
// number, collections linked to the titles they contain, genres and categories sorted.
// The caller holds CriticalSection_DBLoad.
void SortMovieDB();

// Custom-sort comparator of a string list that orders it descending: compares the string at
// Index2 with the one at Index1 by the locale's case-sensitive comparison.
int StringListReverseSortCompare(const QStringList& List, int Index1, int Index2);
