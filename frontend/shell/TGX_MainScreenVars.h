#pragma once
// Screen-state globals of the main screen's rows (mode bar, icon bar, music menu, genre and
// playlist lists, album carousel) and of the icon bar's sync indicator.
#include "frontend/shell/TGX_MainVars.h"

#include <QString>

// Every global of this header is reset by ResetMainScreenVarsGlobals (declared at the end).
// ---- music lists ---------------------------------------------------------------------------
inline int PlaylistIndex = 0;   // selected entry of the playlist list
inline int MusicGenreIndex = 0; // selected entry of the music genre list
inline bool MusicGenreFilter = false;
inline int MusicGenreFilterIndex = 0;
inline int MusicMenuPrevIndex = 1;
// Number of labels drawn in the playlist and genre lists (their PLabel arrays).
inline int PlaylistLabelCount = 0;
inline int MusicGenreLabelCount = 0;
inline int Columns = 0; // album columns of the carousel

// ---- details screens entered from the grid -------------------------------------------------
inline int PrevACIndex = 0;
inline int CoverRowOffset = 0;
inline int FACol = 0;
inline int FAPanel = 0;

// ---- controller state the icon bar shows -----------------------------------------------------
inline bool QHBMovieDBSyncing = false;
inline bool QHBGoodConnect = true;
inline bool QHBServerBusy = false;
inline bool MMGSDown = false;

// ---- icon bar --------------------------------------------------------------------------------
inline tBlackWhite SyncGIFColor = NoColor; // the IconBarColor the sync animation was loaded for

// ---- mode switch -------------------------------------------------------------------------------
// Upper bound of the mode switch's wait for a database that is still loading (milliseconds).
inline int DBLoadWaitLimitMs = 60000;

#include "platform/GlobalsReset.h"
inline void ResetMainScreenVarsGlobals()
{
    PlaylistIndex = 0;
    MusicGenreIndex = 0;
    MusicGenreFilter = false;
    MusicGenreFilterIndex = 0;
    MusicMenuPrevIndex = 1;
    PlaylistLabelCount = 0;
    MusicGenreLabelCount = 0;
    Columns = 0;
    PrevACIndex = 0;
    CoverRowOffset = 0;
    FACol = 0;
    FAPanel = 0;
    QHBMovieDBSyncing = false;
    QHBGoodConnect = true;
    QHBServerBusy = false;
    MMGSDown = false;
    SyncGIFColor = NoColor;
    DBLoadWaitLimitMs = 60000;
}
inline const tGlobalsResetRegistrar MainScreenVarsGlobalsRegistrar{ResetMainScreenVarsGlobals};
