/*
 * Installs and removes a systemd unit by writing or deleting its file and running systemctl
 * through a command runner that the caller can replace. Installing is a chain in which each step
 * needs the one before, while removing goes on whatever systemctl answers. Both gather their lines
 * in Report and end by appending it to the install log, on failure too.
 */
#include "shared/TGX_IRServiceInstall.h"

#include "shared/TGX_IRService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString UnitName()
{
    return kIRServiceName + QStringLiteral(".service");
}

tCommandRunner Runner(const tCommandRunner& Run)
{
    return Run ? Run : LinuxCommandRunner(120000);
}

// Runs systemctl with Args; the result goes to Report. False when it failed.
bool Systemctl(const tCommandRunner& Run, const QStringList& Args, QStringList& Report)
{
    const tCommandResult r = Run(QStringLiteral("systemctl"), Args);
    Report.append(QStringLiteral("systemctl ") + Args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
        (!r.Started ? QStringLiteral("not available") : QStringLiteral("exit code %1").arg(r.ExitCode)));
    for (const QByteArray& line : (r.Output + r.Errors).split('\n'))
        if (!line.trimmed().isEmpty())
            Report.append(QStringLiteral("  ") + QString::fromUtf8(line.trimmed()));
    return r.Started && r.ExitCode == 0;
}

// The run's lines appended to the install log of the program folder.
void KeepLog(const QString& ProgramFolder, const QStringList& Report)
{
    QDir().mkpath(ProgramFolder + QStringLiteral("Logs"));
    QFile f(ProgramFolder + QStringLiteral("Logs/TGX_MCE_IR_Service_Install.txt"));
    // A log that cannot be opened is skipped and does not change the verb's result.
    if (!f.open(QIODevice::Append))
        return;
    f.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("\n")).toUtf8());
    for (const QString& line : Report)
        f.write((line + QStringLiteral("\n")).toUtf8());
}

// A value for ExecStart: quoted, with backslashes and quotes escaped, "%" doubled.
QString ExecValue(const QString& Path)
{
    QString v = Path;
    // Backslashes must be doubled first, or those added before quotes would be doubled as well.
    // For example /a"b/5% becomes "/a\"b/5%%".
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")).replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

QString SystemdUnitFolder()
{
    const QString redirect = qEnvironmentVariable("TGX_SYSTEMD_UNIT_DIR");
    // The unit name is appended straight to the result, so a missing final slash is added.
    if (!redirect.isEmpty() && !qEnvironmentVariableIsSet("PKEXEC_UID"))
        return redirect.endsWith(QLatin1Char('/')) ? redirect : redirect + QLatin1Char('/');
    return QStringLiteral("/etc/systemd/system/");
}

QByteArray IRServiceUnitText(const QString& Program)
{
    QString dir = QFileInfo(Program).path();
    // systemd expands "%" specifiers in this setting too, so a literal one is doubled.
    dir.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return (QStringLiteral("[Unit]\nDescription=TGX MCE infrared input service\n\n[Service]\nExecStart=") + ExecValue(Program) +
        QStringLiteral("\nWorkingDirectory=") + dir + QStringLiteral("\nRestart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n"))
        .toUtf8();
}

bool InstallIRService(const QString& ProgramFolder, QStringList& Report, const tCommandRunner& Run)
{
    const tCommandRunner run = Runner(Run);
    const QString program = ProgramFolder + QStringLiteral("TGX Remote Handler/TGX_MCE_IR_Service");
    bool done = false;
    // Both checks come before the unit is written, so a missing program or systemctl leaves no new
    // unit file behind.
    if (!QFileInfo(program).isExecutable()) {
        Report.append(QStringLiteral("The service program is not available: ") + program);
    } else if (!run(QStringLiteral("systemctl"), {QStringLiteral("--version")}).Started) {
        Report.append(QStringLiteral("systemctl is not available: the service cannot be installed"));
    } else {
        const QString unit = SystemdUnitFolder() + UnitName();
        // QSaveFile replaces the unit only on commit, so a failed write keeps an existing file
        // whole.
        QSaveFile f(unit);
        if (!f.open(QIODevice::WriteOnly) || f.write(IRServiceUnitText(program)) < 0 || !f.commit()) {
            Report.append(QStringLiteral("Cannot write ") + unit + QStringLiteral(": ") + f.errorString());
        } else {
            Report.append(QStringLiteral("Wrote ") + unit);
            // The reload lets systemd see the new file before the unit is enabled and started; the
            // first failing command ends the chain.
            done = Systemctl(run, {QStringLiteral("daemon-reload")}, Report) &&
                Systemctl(run, {QStringLiteral("enable"), UnitName()}, Report) && Systemctl(run, {QStringLiteral("start"), UnitName()}, Report);
        }
    }
    KeepLog(ProgramFolder, Report);
    return done;
}

bool UninstallIRService(const QString& ProgramFolder, QStringList& Report, const tCommandRunner& Run)
{
    const tCommandRunner run = Runner(Run);
    const QString unit = SystemdUnitFolder() + UnitName();
    // The results of stop and disable are only reported, so a unit that is not running or not
    // known does not block the removal.
    Systemctl(run, {QStringLiteral("stop"), UnitName()}, Report);
    Systemctl(run, {QStringLiteral("disable"), UnitName()}, Report);
    // Only a file that exists and cannot be removed makes the result false.
    bool done = true;
    if (QFile::exists(unit)) {
        done = QFile::remove(unit);
        Report.append((done ? QStringLiteral("Removed ") : QStringLiteral("Cannot remove ")) + unit);
    }
    Systemctl(run, {QStringLiteral("daemon-reload")}, Report);
    KeepLog(ProgramFolder, Report);
    return done;
}
