#pragma once
// What the sync server gives and takes: the library cut down to the titles changed since a
// front end's last sync, and the merge of a front end's uploaded user-database changes into
// the master user database. Both work on TGXME.MovieDB; callers hold DatabaseLock.
#include "shared/TGX_Types_Shared.h"

// Result (emptied first): deep copies of the titles whose LastChanged is at or after Since,
// in library order; all genres and categories; NumGenres and NumCats of the copied lists and
// NumTitles of the whole library; a copy of the whole user database; the share credentials
// and LastRefresh of the library.
void BuildChangedMovieDB(tMovieDB& Result, TDateTime Since);

// Folds Upload into the master user database:
// - users: the preferences of each uploaded user replace those of the master user with its
//   UserID; an unknown user gets the console line
//   "Could not update User Preferences for User [<id>] <name>" (users are never created);
// - watch events: appended with a new WEID unless the master has one with the same UserID,
//   TitID (exact), Season, Episode and exactly the same Timestamp;
// - watch-list entries: the first master entry with the same UserID and TitID is marked
//   (uploaded Selected) or removed (not Selected); an unknown one that is Selected is
//   appended with a new WLID.
// Copies carry Sync false. False when any uploaded user was unknown; everything else is
// merged all the same.
bool MergeUserDBUpdate(const tUserDB& Upload);
