#pragma once
// Finds the controller's titles (TGXME.MovieDB.Title) by id without walking the library: an
// index from the case-folded id to the titles' positions, in library order.
//
// The export engine appends its titles through AppendTitle, which keeps the index as it goes.
// A list replaced, emptied, sorted or shortened behind the index's back is noticed at the next
// look-up (its address, its length and the ids at both ends no longer match what was indexed,
// or a position found holds another id) and the index is built again; the places that replace
// the whole library (loading, emptying, the start of a run) say so with InvalidateTitleIndex.
// Callers hold DatabaseLock.
#include <QString>

struct tTitle;

// The position of the first title whose ID is Id (IgnoreCase: without regard to case); -1
// when there is none.
int FindTitleByID(const QString& Id, bool IgnoreCase);
// Appends T to the library and to the index; its position.
int AppendTitle(const tTitle& T);
// The library was replaced (or the run that needed the index ended): the index lets its
// memory go, and the next look-up builds it again.
void InvalidateTitleIndex();
