/*
 * Decides when the note about a busy controller is due and on which rows the movie screen counts
 * as in front, and fills the note from the translations.
 */
#include "frontend/sync/TGX_QHBBusyNote.h"

#include "frontend/data/TGX_MainVars.h"
#include "shared/TGX_Translations.h"


bool ControllerBusyNoteDue(bool SyncsWithController, bool ServerBusy, bool LibraryShown)
{
    return SyncsWithController && ServerBusy && !LibraryShown;
}

bool MovieScreenInFront(int Row)
{
    // The range test needs RowA to RowE to stay consecutive, with no foreign row between.
    return Row == RowTop || (Row >= RowA && Row <= RowE) || Row == RowLoading;
}

tControllerBusyNote ControllerBusyNote(const tTranslations& T)
{
    tControllerBusyNote note;
    note.Header = T.fHelpControllerBuildingLibrary;
    note.Text = T.fControllerBuildingLibraryNote;
    return note;
}
