/*
 * Runs a program with administrator rights and turns the outcome into a tElevatedResult.
 * RunAdminVerb sits on top: it takes the runner in force from ElevatedRunner(), hands it the path
 * of tgx-admin with one verb, and maps the result to true or to false with at most one message.
 * g_runner holds the installed runner without owning it; null there stands for the Linux runner,
 * which LinuxRunner() creates at its first use and keeps for the rest of the process.
 */
#include "platform/ElevatedRunner.h"

#include "platform/GlobalsReset.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <unistd.h>

namespace {

class tLinuxElevatedRunner final : public IElevatedRunner
{
public:
    explicit tLinuxElevatedRunner(std::function<bool()> privileged) : privileged_(std::move(privileged)) {}

    tElevatedResult Run(const QString& Program, const QStringList& Args, int TimeoutMs) override
    {
        tElevatedResult result;
        auto* p = new QProcess;
        const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (!pkexec.isEmpty()) {
            p->setProgram(pkexec);
            p->setArguments(QStringList{Program} + Args);
        } else if (privileged_ ? privileged_() : ::geteuid() == 0) {
            // Already root: nothing to ask for.
            p->setProgram(Program);
            p->setArguments(Args);
        } else {
            delete p;
            result.NoPkexec = true;
            return result;
        }
        // What the program says is kept for the caller (pkexec asks for the password through
        // its agent or the terminal, not through these channels).
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start();
        // Started stays false on this return, so RunAdminVerb reports 0 and not the -1 that
        // ExitCode still holds.
        if (!p->waitForStarted(30000)) {
            delete p;
            return result;
        }
        result.Started = true;
        // The zero timeout lets QProcess notice an exit and update state() without blocking. The
        // condition also turns true when the application closes down, so a true result does not
        // prove that the program ended; that is why state() is tested again below.
        const bool ended = WaitUntil(
            [p] {
                p->waitForFinished(0);
                return p->state() == QProcess::NotRunning || QCoreApplication::closingDown();
            },
            10, TimeoutMs);
        if (!ended || p->state() != QProcess::NotRunning) {
            // pkexec runs as root: it cannot be stopped from here. It is left to end by itself.
            result.TimedOut = true;
            // Destroying a QProcess whose program still runs tries to kill it and waits for its
            // end. The object therefore outlives this call and deletes itself on finished.
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            return result;
        }
        // After a crash ExitCode stays -1, which RunAdminVerb treats as a failed verb.
        if (p->exitStatus() == QProcess::NormalExit) result.ExitCode = p->exitCode();
        result.Output = QString::fromLocal8Bit(p->readAll());
        delete p;
        return result;
    }

private:
    std::function<bool()> privileged_;
};

std::atomic<IElevatedRunner*> g_runner{nullptr};

IElevatedRunner& LinuxRunner()
{
    static const std::unique_ptr<IElevatedRunner> runner = CreateLinuxElevatedRunner();
    return *runner;
}

void ResetElevatedRunner() { g_runner.store(nullptr); }
const tGlobalsResetRegistrar ElevatedRunnerRegistrar{ResetElevatedRunner};

} // namespace

std::unique_ptr<IElevatedRunner> CreateLinuxElevatedRunner(std::function<bool()> Privileged)
{
    return std::make_unique<tLinuxElevatedRunner>(std::move(Privileged));
}

IElevatedRunner& ElevatedRunner()
{
    IElevatedRunner* r = g_runner.load();
    return r ? *r : LinuxRunner();
}

void SetElevatedRunner(IElevatedRunner* Runner) { g_runner.store(Runner); }

QString AdminProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tgx-admin"));
}

bool RunAdminVerb(const QString& Verb, int TimeoutMs)
{
    const QString program = AdminProgramPath();
    const tElevatedResult r = ElevatedRunner().Run(program, QStringList{Verb}, TimeoutMs);
    if (r.NoPkexec) {
        ShowMessage(kNoPkexecText);
        return false;
    }
    // A timed-out run is kept out of the refusals, so that it reaches the silent return further
    // down.
    const bool refused = r.Started && !r.TimedOut && (r.ExitCode == 126 || r.ExitCode == 127);
    if (!r.Started || refused) {
        ShowMessage(QStringLiteral("[ERROR] ShellExecuteEx FAILED with ExitCode ") + QString::number(r.Started ? r.ExitCode : 0));
        return false;
    }
    if (r.TimedOut)
        return false;
    if (r.ExitCode != 0) {
        // The program says what went wrong; the user has to act on it.
        QString text = kAdminVerbFailedText.arg(Verb);
        const QString said = r.Output.trimmed();
        if (!said.isEmpty())
            text += QStringLiteral("\r\n") + QString(said).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        ShowMessage(text);
        return false;
    }
    return true;
}
