#pragma once
// The controller or the exporter started by a benchmark in a program folder of its own against
// a fake My Movies API on PORT: Data/ and Logs/ (with an empty ratings map), its registry,
// runtime folder and settings folder there, a free sync port, no display (the exporter's window
// drawn offscreen). Header-only, for the benchmarks that run the engine's programs.
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

inline bool StartEngineProgram(QProcess& p, const TestProgramDir& dir, const QString& runtime, quint16 apiPort, bool exporter, bool window)
{
    QDir().mkpath(dir.file(QStringLiteral("Data")));
    QDir().mkpath(dir.file(QStringLiteral("Logs")));
    dir.write(QStringLiteral("Data/Ratings.XML"), "<Ratings/>"); // (the controller's parental ratings)
    quint16 syncPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        syncPort = probe.serverPort();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TGX_PROGRAM_DIR"), dir.path());
    env.insert(QStringLiteral("TGX_REGISTRY_ROOT"), dir.file(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
    env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(apiPort));
    env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(syncPort));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (window)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(BuildTreeFile(exporter ? QStringLiteral("programs/TGX_Metadata_Exporter") : QStringLiteral("programs/QHB")), {});
    return p.waitForStarted(20000);
}
