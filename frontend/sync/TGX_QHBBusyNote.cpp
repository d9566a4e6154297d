#include "frontend/sync/TGX_QHBBusyNote.h"

#include "shared/TGX_Translations.h"

#include <QLocale>

bool ControllerBusyNoteDue(bool SyncsWithController, bool ServerBusy, bool LibraryShown)
{
    return SyncsWithController && ServerBusy && !LibraryShown;
}

tControllerBusyNote ControllerBusyNote(const tTranslations& T, int Titles)
{
    tControllerBusyNote note;
    note.Header = T.fHelpControllerBuildingLibrary;
    note.Text = T.fControllerBuildingLibraryNote;
    if (Titles >= 0) {
        QString count = T.fControllerBuildingLibraryTitles;
        count.replace(QStringLiteral("%s"), QLocale::system().toString(Titles));
        note.Text += QStringLiteral("\r\n") + count;
    }
    return note;
}
