#pragma once
// Screen-state globals of the main screen's rows (mode bar, icon bar, music menu, genre and
// playlist lists, album carousel) and of the icon bar's sync indicator.
#include "frontend/data/TGX_MainVars.h"

#include <QString>

// Every global of this header is reset by ResetMainScreenVarsGlobals (declared at the end).
// ---- music lists ---------------------------------------------------------------------------
struct tMainScreenState
{
    int PlaylistIndex = 0;   // selected entry of the playlist list
    int MusicGenreIndex = 0; // selected entry of the music genre list
    bool MusicGenreFilter = false;
    int MusicGenreFilterIndex = 0;
    int MusicMenuPrevIndex = 1;
    // Number of labels drawn in the playlist and genre lists (their PLabel arrays).
    int PlaylistLabelCount = 0;
    int MusicGenreLabelCount = 0;
    int Columns = 0; // album columns of the carousel

    // ---- details screens entered from the grid -------------------------------------------------
    int PrevACIndex = 0;
    int CoverRowOffset = 0;
    int FACol = 0;
    int FAPanel = 0;

    // ---- controller state the icon bar shows -----------------------------------------------------
    bool QHBMovieDBSyncing = false;
    bool QHBGoodConnect = true;
    bool QHBServerBusy = false;
    bool MMGSDown = false;
    // The controller builds its first library: the titles it holds so far, as its last "Busy"
    // told (-1: it did not say).
    bool ControllerBusyNoteShown = false; // the processing labels show the controller's busy note

    // ---- icon bar --------------------------------------------------------------------------------
    tBlackWhite SyncGIFColor = NoColor; // the IconBarColor the sync animation was loaded for

    // ---- mode switch -------------------------------------------------------------------------------
    // Upper bound of the mode switch's wait for a database that is still loading (milliseconds).
    int DBLoadWaitLimitMs = 60000;
};
inline tMainScreenState MainScreenState;
// The names the code uses.
inline int& PlaylistIndex = MainScreenState.PlaylistIndex;
inline int& MusicGenreIndex = MainScreenState.MusicGenreIndex;
inline bool& MusicGenreFilter = MainScreenState.MusicGenreFilter;
inline int& MusicGenreFilterIndex = MainScreenState.MusicGenreFilterIndex;
inline int& MusicMenuPrevIndex = MainScreenState.MusicMenuPrevIndex;
inline int& PlaylistLabelCount = MainScreenState.PlaylistLabelCount;
inline int& MusicGenreLabelCount = MainScreenState.MusicGenreLabelCount;
inline int& Columns = MainScreenState.Columns;
inline int& PrevACIndex = MainScreenState.PrevACIndex;
inline int& CoverRowOffset = MainScreenState.CoverRowOffset;
inline int& FACol = MainScreenState.FACol;
inline int& FAPanel = MainScreenState.FAPanel;
inline bool& QHBMovieDBSyncing = MainScreenState.QHBMovieDBSyncing;
inline bool& QHBGoodConnect = MainScreenState.QHBGoodConnect;
inline bool& QHBServerBusy = MainScreenState.QHBServerBusy;
inline bool& MMGSDown = MainScreenState.MMGSDown;
inline bool& ControllerBusyNoteShown = MainScreenState.ControllerBusyNoteShown;
inline tBlackWhite& SyncGIFColor = MainScreenState.SyncGIFColor;
inline int& DBLoadWaitLimitMs = MainScreenState.DBLoadWaitLimitMs;

#include "platform/GlobalsReset.h"
inline void ResetMainScreenVarsGlobals()
{
    MainScreenState = tMainScreenState{};
}
inline const tGlobalsResetRegistrar MainScreenVarsGlobalsRegistrar{ResetMainScreenVarsGlobals};
