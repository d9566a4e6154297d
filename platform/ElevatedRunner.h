#pragma once
// Running a command with administrator rights: the program runs through "pkexec" (polkit asks
// for the right), with an argument list and never through a shell. Without pkexec, a process
// that already runs as root runs the program directly; any other reports that pkexec is
// missing. The waits keep the UI alive and are bounded.
//
// Machine-wide changes are the verbs of the privileged command program "tgx-admin", which
// stands beside the running program, takes one verb from its fixed list and no paths.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct tElevatedResult
{
    bool Started = false;  // the program (pkexec) could be run at all
    bool TimedOut = false; // it had not ended when the wait gave up
    int ExitCode = -1;     // its exit code when it ended normally; pkexec's own refusals are 126 and 127
    bool NoPkexec = false; // nothing started: pkexec is not installed and the process is not root
    QString Output = {};   // what the program wrote (standard output and error) when it ended
};

// The text shown when pkexec is missing and the process is not root.
inline const QString kNoPkexecText =
    QStringLiteral("[ERROR] pkexec is not installed: administrator rights cannot be asked for. Install pkexec, or run the program as root.");

class IElevatedRunner
{
public:
    virtual ~IElevatedRunner() = default;
    // Runs Program with Args elevated and waits for its end, processing the UI's events, for at
    // most TimeoutMs. A run still going then is left to itself.
    virtual tElevatedResult Run(const QString& Program, const QStringList& Args, int TimeoutMs) = 0;
};

// pkexec with the program's absolute path and the arguments; without pkexec, the program
// itself when Privileged() (by default: the effective user is root).
std::unique_ptr<IElevatedRunner> CreateLinuxElevatedRunner(std::function<bool()> Privileged = {});
// The runner in force: the installed one, else the Linux one.
IElevatedRunner& ElevatedRunner();
// Installs a runner the caller keeps alive; nullptr restores the Linux one.
void SetElevatedRunner(IElevatedRunner* Runner);

// How long a verb may take, the administrator's password prompt included.
inline constexpr int kAdminVerbTimeoutMs = 5 * 60 * 1000;

// The privileged command program: "tgx-admin" in the folder of the running executable.
QString AdminProgramPath();
// Runs the privileged command program with one verb, elevated, and waits for its end. Without
// pkexec (and not root) it shows kNoPkexecText; when it cannot be started or the elevation is
// refused, "[ERROR] ShellExecuteEx FAILED with ExitCode <n>" (n the exit code, 0 when nothing
// started); a verb that fails shows
// kAdminVerbFailedText with the verb and what the program said. All return false. A wait
// that gives up returns false without a message (the caller reads the result back).
bool RunAdminVerb(const QString& Verb, int TimeoutMs = kAdminVerbTimeoutMs);
// The first line of the message of a failed verb ("%1" the verb); the program's lines follow.
inline const QString kAdminVerbFailedText = QStringLiteral("[ERROR] The administrator command \"%1\" failed:");
