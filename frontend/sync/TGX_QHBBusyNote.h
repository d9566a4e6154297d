#pragma once
// The note a front end shows while its controller builds the library (the first export ever,
// or a full export before this front end had any library): the controller answers "Busy",
// the front end keeps retrying, and its screen says why it is empty instead of asking for a
// sync. The library replaces the note by itself when it comes.
#include <QString>

class tTranslations;

struct tControllerBusyNote
{
    QString Header; // the processing label: "The controller is building its library"
    QString Text;   // the status label: that the library comes by itself
};

// The note is due: the front end syncs with a controller, the controller answered "Busy" and
// the front end shows no library yet.
bool ControllerBusyNoteDue(bool SyncsWithController, bool ServerBusy, bool LibraryShown);

// The movie screen is in front, where the note shows (Row, a tRowTypes): its icon bar, a row
// of its wall, or the wait for the controller's library at start.
bool MovieScreenInFront(int Row);

// The note's texts.
tControllerBusyNote ControllerBusyNote(const tTranslations& T);
