#pragma once
// What mpv is given when it plays in the place of a player that is not installed here: full
// screen, no console, its control socket, the sound dropped when the machine has no sound
// device, and the media in mpv's own forms (a DVD or Blu-ray folder or image as its disc, a
// DVD episode by its title and chapter (mpv counts a disc's titles from 0), a Blu-ray episode by
// its playlist, a file as it is).
#include "frontend/media/TGX_PlayerCmdLine.h"
#include "shared/TGX_Types_Shared.h"

#include <QString>
#include <QStringList>

// The options every play with mpv starts with. IpcSocket: the control socket's path (none
// when empty). NoDirectRendering: the display draws no OpenGL in hardware, and mpv starts at
// once on its plain X11 output instead of trying its GPU outputs first (seconds each).
QStringList MpvBaseArguments(const QString& IpcSocket, bool NoDirectRendering = false);

// The media of a title, a disc or an episode (as a Windows path, as the library holds it).
QStringList MpvMediaArguments(const tPlayerCmdSettings& S, tDiscTypes DiscType, tContainers Container,
    const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum);

// A disc put into a drive: Where is its mount point, or its device node when it is not mounted.
QStringList MpvDiscArguments(const QString& Where, tDiscTypes DiscType);

// A trailer: a web address as it is, a file in its local form.
QStringList MpvTrailerArguments(const QString& Target);

// mpv's option that names the file it writes its messages to (the path follows it).
inline const QString kMpvLogOption = QStringLiteral("--log-file=");
