#pragma once
// The programs a play falls back to on this desktop when its configured player is not
// installed: mpv, then VLC (which refuses to run as root), then the desktop's opener.
#include <QString>
#include <QStringList>

// The program file exists and can be run.
bool ProgramInstalled(const QString& Program);
// mpv on the search path; empty when it is not installed.
QString InstalledMpv();
// VLC: the configured program (local form) when installed, else the one on the search path;
// empty when neither is, or when this program runs as root, where VLC refuses to start.
QString InstalledVLC(const QString& Configured);
// VLC refuses to run as root.
bool VLCRefusesToRun();
// The desktop's opener ("xdg-open") on the search path; empty when it is not installed.
QString InstalledOpener();
// The control socket of the mpv this program starts: in the user's runtime folder, which
// only the user can enter.
QString MpvIpcSocket();
// VLC's arguments as it is started here: without its console interface, which would read
// this program's (closed) input and end at once.
QStringList VLCArguments(const QStringList& PlayerArgs);
