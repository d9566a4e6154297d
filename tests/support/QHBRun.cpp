/*
 * Runs one QHB process in a test by preparing an environment, starting the process, and collecting
 * its output until it ends. The constructor fills env, which Start hands to the process, so
 * changes to env, UseWindow included, must come before Start. Output and Errors drain the
 * process's pipes into buffers that keep growing, and both waiting methods go through them, so
 * text stays readable after the exit.
 */
#include "tests/support/QHBRun.h"
#include "tests/support/BuildTree.h"
#include "tests/support/SyncClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

quint16 TQHBProgramRun::FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe releases it on return so that the
    // program can listen there.
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

TQHBProgramRun::TQHBProgramRun(bool CopyProgram)
{
    const QString built = BuildTreeFile(QStringLiteral("programs/QHB"));
    program = built;
    if (CopyProgram) {
        program = dir.file(QStringLiteral("QHB"));
        QFile::copy(built, program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    port = FreePort();
    env.insert(QStringLiteral("TGX_PROGRAM_DIR"), dir.path());
    env.insert(QStringLiteral("TGX_REGISTRY_ROOT"), dir.file(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(port));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display: QHB runs headless
    // A runtime folder must be accessible to its owner alone.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TQHBProgramRun::UseWindow()
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
}

TQHBProgramRun::~TQHBProgramRun()
{
    if (qhb.state() != QProcess::NotRunning) {
        qhb.kill();
        // The wait lets the process go before the members, the runtime folder among them, are
        // destroyed.
        qhb.waitForFinished(5000);
    }
}

bool TQHBProgramRun::Start(const QStringList& args)
{
    qhb.setProcessEnvironment(env);
    qhb.setWorkingDirectory(dir.path());
    // With launcher {"ip", "netns", "exec", "a"}, "ip" is started with "netns exec a", the
    // program's path and then args.
    if (launcher.isEmpty())
        qhb.start(program, args);
    else
        qhb.start(launcher.first(), launcher.mid(1) + QStringList{program} + args);
    return qhb.waitForStarted(20000);
}

QString TQHBProgramRun::Output()
{
    out_ += qhb.readAllStandardOutput();
    // Decoding the whole buffer each time keeps a UTF-8 character split between two reads intact.
    return QString::fromUtf8(out_);
}

QString TQHBProgramRun::Errors()
{
    err_ += qhb.readAllStandardError();
    return QString::fromUtf8(err_);
}

bool TQHBProgramRun::WaitForOutput(const QString& Text, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Output().contains(Text)) {
        if (t.elapsed() >= TimeoutMs) return false;
        // Reads once more, as the last output may have arrived after the loop's check.
        if (qhb.state() == QProcess::NotRunning) return Output().contains(Text);
        qhb.waitForReadyRead(200);
    }
    return true;
}

bool TQHBProgramRun::WaitForExit(int* Code, int TimeoutMs)
{
    // waitForFinished returns false for a process that has already ended, so the state is checked
    // first.
    if (qhb.state() != QProcess::NotRunning && !qhb.waitForFinished(TimeoutMs)) return false;
    Output();
    Errors();
    // A crash gives -1, so it can't pass for exit code 0.
    if (Code) *Code = qhb.exitStatus() == QProcess::NormalExit ? qhb.exitCode() : -1;
    return true;
}

bool TQHBProgramRun::CloseThroughServer()
{
    TSyncTestClient c;
    if (!c.Connect(port) || !c.SendLine("Close") || c.ReadLine() != QLatin1String("Closing")) return false;
    int code = -1;
    return WaitForExit(&code) && code == 0;
}

QStringList TQHBProgramRun::DebugLines() const
{
    QStringList lines = QString::fromUtf8(dir.read(QStringLiteral("Logs/DebugLog.txt"))).split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b" and ""; the last is dropped, and an empty log gives no
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
