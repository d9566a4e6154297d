#include "frontend/sync/TGX_QHBBusyNote.h"

#include "shared/TGX_Translations.h"


bool ControllerBusyNoteDue(bool SyncsWithController, bool ServerBusy, bool LibraryShown)
{
    return SyncsWithController && ServerBusy && !LibraryShown;
}

tControllerBusyNote ControllerBusyNote(const tTranslations& T)
{
    tControllerBusyNote note;
    note.Header = T.fHelpControllerBuildingLibrary;
    note.Text = T.fControllerBuildingLibraryNote;
    return note;
}
