/*
 * Finds the programs that can play a video on this desktop and builds the arguments they start
 * with. Programs are looked up on the search path, and VLC's configured program is tried first.
 * The mpv arguments combine the control socket's path with a probe of the X server, whose answer
 * is kept for the life of the process.
 */
#include "frontend/media/TGX_PlayerPrograms.h"

#include "frontend/media/TGX_MpvCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

bool HasExtension(xcb_connection_t* c, const char* name)
{
    // The reply is null when the request fails, which counts as the extension being absent. The
    // caller owns the reply, and free accepts null.
    xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(qstrlen(name)), name), nullptr);
    const bool present = r && r->present;
    std::free(r);
    return present;
}

bool AskDisplayLacksDirectRendering()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    // Only an X server of this computer shares its render devices with the player.
    const QString display = qEnvironmentVariable("DISPLAY");
    // ":0" passes, while "localhost:10.0", as a forwarded session has it, does not.
    if (!display.startsWith(QLatin1Char(':')) && !display.startsWith(QLatin1String("unix:")))
        return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // A failed xcb_connect still returns an object carrying an error state, and that object has to
    // be disconnected too.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const bool nvidia = HasExtension(c, "NV-GLX");
    const bool dri = HasExtension(c, "DRI3") || HasExtension(c, "DRI2");
    xcb_disconnect(c);
    if (nvidia)
        return false;
    // Device nodes are not regular files, so QDir::System is needed for them to be listed.
    const bool renderDevice = !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
    return !dri || !renderDevice;
}

} // namespace

bool ProgramInstalled(const QString& Program)
{
    const QFileInfo fi(Program);
    return !Program.isEmpty() && fi.isFile() && fi.isExecutable();
}

QString InstalledMpv() { return QStandardPaths::findExecutable(QStringLiteral("mpv")); }

bool VLCRefusesToRun() { return ::geteuid() == 0; }

QString InstalledVLC(const QString& Configured)
{
    if (VLCRefusesToRun())
        return QString();
    if (ProgramInstalled(Configured))
        return Configured;
    return QStandardPaths::findExecutable(QStringLiteral("vlc"));
}

QString InstalledOpener() { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }

QString MpvIpcSocket()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/tgx-mpv.sock");
}

bool DisplayLacksDirectRendering()
{
    static std::once_flag asked;
    static bool lacks = false;
    // Callers arriving during the first probe wait for its answer.
    std::call_once(asked, [] { lacks = AskDisplayLacksDirectRendering(); });
    return lacks;
}

QStringList MpvStartArguments() { return MpvBaseArguments(MpvIpcSocket(), DisplayLacksDirectRendering()); }

QStringList VLCArguments(const QStringList& PlayerArgs)
{
    return QStringList{QStringLiteral("-I"), QStringLiteral("dummy")} + PlayerArgs;
}
