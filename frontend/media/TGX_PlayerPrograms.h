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
// The X display of this session draws no OpenGL in hardware (a virtual frame buffer, a VNC
// server, a virtual machine without a 3D device): a local X server that offers none of DRI3,
// DRI2 and the NVIDIA driver's GLX, or one without a render device (/dev/dri/renderD*) beside
// DRI. False without an X display, under Wayland and for a display of another computer.
// Asked once: one connection to the X server.
bool DisplayLacksDirectRendering();
// The arguments every play with mpv starts with on this desktop (its control socket, and the
// plain X11 output where the display lacks direct rendering).
QStringList MpvStartArguments();
// VLC's arguments as it is started here: without its console interface, which would read
// this program's (closed) input and end at once.
QStringList VLCArguments(const QStringList& PlayerArgs);
