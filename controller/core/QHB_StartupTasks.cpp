/*
 * Makes, removes and looks up the controller's two automatic starts: an autostart entry, which is
 * just a file, and a systemd user unit, which needs its file plus two commands. Both files are
 * built from the program's path and TGXME.ProgramDir, so that folder must be set before a task is
 * created or queried. Commands go through run, which prefers the Runner in StartupTaskSystem to a
 * real process. Helpers signal faults by throwing; creating and deleting catch, report and return
 * false, while querying simply answers false.
 */
#include "controller/core/QHB_StartupTasks.h"

#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

constexpr int kCommandTimeoutMs = 120000;

// Runs the command while the window stays alive (the dialog's note blinks meanwhile).
tCommandResult runPumping(const QString& Program, const QStringList& Args)
{
    tCommandResult r;
    QProcess p;
    p.start(Program, Args);
    // Returning before Started is set is how callers learn that the command never ran;
    // commandFault words that case differently from a bad exit code.
    if (!p.waitForStarted(5000)) return r;
    r.Started = true;
    QElapsedTimer t;
    t.start();
    // Waits in slices of 20 ms and pumps events between them, so the window keeps reacting. Pumped
    // events can run other code of the program before this call returns.
    while (!p.waitForFinished(20)) {
        if (t.elapsed() > kCommandTimeoutMs) {
            p.kill();
            // Gives the killed process up to a second to end before p is destroyed. The result
            // then has Started set but neither output nor an exit code read from the process.
            p.waitForFinished(1000);
            return r;
        }
        Pump();
    }
    r.Output = p.readAllStandardOutput();
    r.Errors = p.readAllStandardError();
    // A crashed process has no meaningful exit code, so -1 stands in and runOrThrow counts it as a
    // failure.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

tCommandResult run(const QString& Program, const QStringList& Args)
{
    return StartupTaskSystem.Runner ? StartupTaskSystem.Runner(Program, Args) : runPumping(Program, Args);
}

QString executable()
{
    return StartupTaskSystem.Executable.isEmpty() ? QCoreApplication::applicationFilePath() : StartupTaskSystem.Executable;
}

QString programFolder()
{
    QString dir = TGXME.ProgramDir;
    // Drops the trailing slash ("/opt/qhb/" becomes "/opt/qhb"), but a path of "/" alone stays
    // whole.
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    return dir;
}

// A value of a unit file: systemd's specifiers ("%") and variables ("$") kept literal.
QString unitLiteral(QString s)
{
    s.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return s;
}

// One word of ExecStart: quoted when it holds a blank, a quote, a backslash or a ";", with
// "\" and a double quote escaped inside the quotes; "%" and "$" kept literal.
QString execWord(const QString& word)
{
    QString s = unitLiteral(word);
    s.replace(QLatin1Char('$'), QStringLiteral("$$"));
    // The test runs after "%" and "$" are doubled, which adds none of the characters looked for.
    // An empty word is quoted too, since it would otherwise vanish from the command line.
    const bool quote = s.isEmpty() || s.contains(QRegularExpression(QStringLiteral("[\\s\"'\\\\;]")));
    if (!quote) return s;
    // Backslashes must be doubled before the double quotes are escaped, or the backslash added for
    // a quote would itself be doubled. For example, a"b becomes "a\"b" with the outer quotes.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The one source of the entry: CreateScheduledTask saves it and QueryScheduledTask compares
// against its text, so the two cannot drift apart.
tDesktopEntry logonEntry()
{
    tDesktopEntry e;
    e.Name = cLogonTaskName;
    e.Comment = QStringLiteral("Launch Tanager Hubkeeper (QHB) at Login");
    e.Exec = {executable()};
    e.Path = programFolder();
    return e;
}

// The Exec line of an autostart file ("Exec=..."), empty when it has none.
QString execLine(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith("Exec=")) return QString::fromUtf8(l);
    }
    return QString();
}

// "program args" failed: the text of the fault.
QString commandFault(const QString& Program, const QStringList& Args, const tCommandResult& r)
{
    const QString command = Program + QLatin1Char(' ') + Args.join(QLatin1Char(' '));
    if (!r.Started) return command + QStringLiteral(" could not be started");
    QString why = QString::fromUtf8(r.Errors).trimmed();
    // Error output is preferred; standard output serves only when the command wrote nothing but
    // blanks to the error stream.
    if (why.isEmpty()) why = QString::fromUtf8(r.Output).trimmed();
    return command + QStringLiteral(" failed (exit code ") + QString::number(r.ExitCode) + QLatin1Char(')') +
        (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

// Runs the command; throws EOSError when it did not end with exit code 0.
void runOrThrow(const QString& Program, const QStringList& Args)
{
    const tCommandResult r = run(Program, Args);
    if (!r.Started || r.ExitCode != 0) throw EOSError(commandFault(Program, Args, r));
}

// Found on the search path by the process interface.
const QString kSystemctl = QStringLiteral("systemctl");
const QString kLoginctl = QStringLiteral("loginctl");

} // namespace

QString UserConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask. cleanPath
    // removes a trailing slash, which the callers rely on when they append "/autostart/" or
    // "/systemd/user/".
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString LogonAutostartFile() { return UserConfigHome() + QStringLiteral("/autostart/") + cLogonAutostartName; }

QString StartupUnitFile() { return UserConfigHome() + QStringLiteral("/systemd/user/") + cStartupUnitName; }

QByteArray LogonAutostartText() { return FormatDesktopEntry(logonEntry()); }

QByteArray StartupUnitText()
{
    QString s;
    s += QStringLiteral("[Unit]\n");
    s += QStringLiteral("Description=Launch Tanager Hubkeeper (QHB) at Boot\n");
    s += QStringLiteral("\n[Service]\n");
    s += QStringLiteral("Type=simple\n");
    // Only the program is passed through execWord, so "--headless" stays a separate argument:
    // /opt/My Apps/QHB gives ExecStart="/opt/My Apps/QHB" --headless.
    s += QStringLiteral("ExecStart=") + execWord(executable()) + QStringLiteral(" --headless\n");
    s += QStringLiteral("WorkingDirectory=") + unitLiteral(programFolder()) + QLatin1Char('\n');
    s += QStringLiteral("\n[Install]\n");
    // "systemctl enable" acts on this line by linking the unit to default.target; without it there
    // would be nothing to enable.
    s += QStringLiteral("WantedBy=default.target\n");
    return s.toUtf8();
}

QString SystemctlPath() { return QStandardPaths::findExecutable(QStringLiteral("systemctl")); }

// Trigger alone selects the kind of task; TaskName only appears in the text of an unknown
// trigger's fault. The boot task is built in the order file, enable, linger, and a failing step
// takes back the ones before it.
bool CreateScheduledTask(const QString& TaskName, const QString& Trigger)
{
    try {
        if (Trigger == QLatin1String("ONLOGON")) {
            QString error;
            if (!SaveDesktopEntry(LogonAutostartFile(), logonEntry(), &error)) throw EFCreateError(error);
            return true;
        }
        if (Trigger != QLatin1String("ONSTART")) throw EArgumentException(QStringLiteral("Unknown trigger ") + Trigger + QStringLiteral(" for ") + TaskName);
        const QString unit = StartupUnitFile();
        // The user's systemd folder may not exist yet. The unit file has to be in place before
        // systemctl is asked to enable it by name.
        QDir().mkpath(QFileInfo(unit).path());
        AtomicWriteFileOrThrow(unit, StartupUnitText());
        try {
            runOrThrow(kSystemctl, {QStringLiteral("--user"), QStringLiteral("enable"), cStartupUnitName});
        } catch (...) {
            // Not enabled: the unit file is not left behind.
            QFile::remove(unit);
            // Passes the fault on to the outer handler, which reports it once and returns false.
            throw;
        }
        try {
            runOrThrow(kLoginctl, {QStringLiteral("enable-linger"), LoginUserName()});
        } catch (...) {
            // Without the linger the unit would not start at boot: it is undone, so the task
            // does not count as made.
            run(kSystemctl, {QStringLiteral("--user"), QStringLiteral("disable"), cStartupUnitName});
            // The file goes only after the unit was disabled, as systemctl looks the unit up by
            // name. The result of that disable is not checked, so the loginctl fault stays the one
            // reported.
            QFile::remove(unit);
            throw;
        }
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateScheduledTask"), e);
        return false;
    }
}

bool DeleteScheduledTask(const QString& TaskName)
{
    try {
        if (TaskName == cLogonTaskName) {
            QFile f(LogonAutostartFile());
            // A file that is already missing counts as deleted.
            if (f.exists() && !f.remove()) throw EOSError(f.fileName() + QStringLiteral(" could not be deleted: ") + f.errorString());
            return true;
        }
        // When disabling fails this throws, so the unit file is kept and the call returns false.
        runOrThrow(kSystemctl, {QStringLiteral("--user"), QStringLiteral("disable"), cStartupUnitName});
        QFile f(StartupUnitFile());
        if (f.exists() && !f.remove()) throw EOSError(f.fileName() + QStringLiteral(" could not be deleted: ") + f.errorString());
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("DeleteScheduledTask"), e);
        return false;
    }
}

bool QueryScheduledTask(const QString& TaskName)
{
    if (TaskName == cLogonTaskName) {
        QFile f(LogonAutostartFile());
        if (!f.open(QIODevice::ReadOnly)) return false;
        // Compares with the line that would be written now, so an entry left from another program
        // path counts as absent, while changes to other lines of the file do not matter.
        const QString ours = execLine(LogonAutostartText());
        return !ours.isEmpty() && execLine(f.readAll()) == ours;
    }
    if (TaskName != cStartupTaskName) return false;
    const tCommandResult r = run(kSystemctl, {QStringLiteral("--user"), QStringLiteral("is-enabled"), cStartupUnitName});
    // The printed word is checked as well, because "is-enabled" also exits with 0 for states such
    // as "static" or "enabled-runtime".
    return r.Started && r.ExitCode == 0 && QString::fromUtf8(r.Output).trimmed() == QLatin1String("enabled");
}
