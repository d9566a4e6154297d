/*
 * Wraps a blocking QProcess run in a callable that reports failure through the result's fields.
 */
#include "platform/CommandRunner.h"

#include <QProcess>

tCommandRunner LinuxCommandRunner(int TimeoutMs)
{
    return [TimeoutMs](const QString& Program, const QStringList& Args) {
        tCommandResult r;
        QProcess p;
        p.start(Program, Args);
        if (!p.waitForStarted(TimeoutMs))
            return r;
        r.Started = true;
        // Start and run are each given TimeoutMs. A run that is killed keeps ExitCode -1 and empty
        // output.
        if (!p.waitForFinished(TimeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            return r;
        }
        r.Output = p.readAllStandardOutput();
        r.Errors = p.readAllStandardError();
        r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    };
}
