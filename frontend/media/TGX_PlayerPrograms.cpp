#include "frontend/media/TGX_PlayerPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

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

QStringList VLCArguments(const QStringList& PlayerArgs)
{
    return QStringList{QStringLiteral("-I"), QStringLiteral("dummy")} + PlayerArgs;
}
