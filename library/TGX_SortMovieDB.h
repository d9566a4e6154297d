#pragma once
// Canonical order and shape of a movie library after every rebuild (the front end's library
// after a sync, the controller's after an export run).
struct tMovieDB;

// Reorders and completes Db in place: discs by name, one TV-series disc per title, series
// parents / collections / box set parents / box set children in front, the episodes of
// season titles gathered under their series parent, seasons and episodes by number,
// collections linked to the titles they contain, genres and categories sorted. The caller
// holds the lock that guards Db.
void SortMovieDB(tMovieDB& Db);
