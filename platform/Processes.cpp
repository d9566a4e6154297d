/*
 * Starts programs, opens files and addresses, finds windows by title, lists and ends processes,
 * and reads the version of executables. Parameter texts are cut into argument lists by
 * SplitCommandLine and handed to QProcess, so no shell interprets them. Ending a process runs from
 * ListProcesses through FindProcessesByName and MayTerminate to a SIGTERM. Paths written in
 * another form are translated by MapPath before they are used.
 */
#include "platform/Processes.h"

#include "platform/ElevatedRunner.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramVersion.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString kQuote = QStringLiteral("\"");

// The started program gets a process group of its own.
void NewProcessGroup(QProcess& p)
{
    // The modifier runs in the child between fork and exec, where only async-signal-safe calls
    // such as setpgid are allowed. With its own group the child does not get a Ctrl+C typed for
    // this program.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
}

QString StripExe(QString name)
{
    // Lets Windows-style names match Linux ones: TGX.EXE becomes TGX.
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

QString ReadLink(const QString& path)
{
    QString target = QFile::symLinkTarget(path);
    // The kernel adds these 10 characters to the exe link when the program's file was removed or
    // replaced while running. Cutting them keeps such a process findable by its path.
    if (target.endsWith(QStringLiteral(" (deleted)"))) target.chop(10);
    return target;
}

// Decides which programs GetEXEVersionData may start; the comparison ignores case and a trailing
// .exe.
bool IsOurProgramName(const QString& baseName)
{
    static const QStringList ours = {QStringLiteral("TGX"), QStringLiteral("QHB"), QStringLiteral("TGX_Metadata_Exporter"),
        QStringLiteral("TGX_SysTrayService")};
    return ours.contains(StripExe(baseName), Qt::CaseInsensitive);
}

void FillVersion(tEXEVersionData& d, const QString& fileName, const QString& version)
{
    const QFileInfo fi(fileName);
    d.CompanyName = QStringLiteral("TanagerWorks");
    d.ProductName = QStringLiteral("Tanager Showcase");
    d.FileDescription = StripExe(fi.fileName());
    d.InternalName = StripExe(fi.fileName());
    d.OriginalFileName = fi.fileName();
    d.FileVersion = version;
    d.ProductVersion = version;
}

} // namespace

// Splits by the Windows quoting rules: white space separates only outside quotes, and backslashes
// are special only before a quote. inArg is kept apart from current so that an empty pair of
// quotes still yields an argument: a "b c" "" gives a, b c and an empty text. A quote left open
// runs to the end.
QStringList SplitCommandLine(const QString& CommandLine)
{
    QStringList args;
    QString current;
    bool inArg = false, quoted = false;
    const qsizetype n = CommandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = CommandLine.at(i);
        if (c == '\\') {
            qsizetype slashes = 0;
            while (i < n && CommandLine.at(i) == '\\') {
                ++slashes;
                ++i;
            }
            if (i < n && CommandLine.at(i) == '"') {
                // Each pair of backslashes gives one, and an odd one makes the quote literal.
                // Three and a quote give one backslash and a plain quote; two and a quote give one
                // backslash and a quote that opens or closes.
                current += QString(slashes / 2, QChar('\\'));
                if (slashes % 2 == 1)
                    current += '"';
                else
                    --i; // the quote is handled by the next round
            } else {
                current += QString(slashes, QChar('\\'));
                // The inner loop stopped behind the last backslash; stepping back lets the for
                // loop's increment land on the next character. Backslashes not followed by a quote
                // are all kept, as in C:\Films.
                --i;
            }
            inArg = true;
            continue;
        }
        if (c == '"') {
            // Inside quotes a doubled quote stands for one and the quoted part goes on: "a""b"
            // gives a"b.
            if (quoted && i + 1 < n && CommandLine.at(i + 1) == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            inArg = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (inArg) args << current;
            current.clear();
            inArg = false;
            continue;
        }
        current += c;
        inArg = true;
    }
    if (inArg) args << current;
    return args;
}

// Returns the program's exit code only when Wait is set and it ended normally; 111 stands for a
// crash. 99 means that it was not started, that an exception came, or simply that nobody waited,
// so without Wait it does not signal an error.
quint32 ExecNewProcess(const QString& ProgramName, const QString& Command, bool Wait, bool Hide, bool AllowSetFG)
{
    Q_UNUSED(Hide);
    Q_UNUSED(AllowSetFG);
    quint32 result = 99;
    try {
        QString name = ProgramName;
        const QString commandText = QStringLiteral(" ") + Command;
        if (name == QStringLiteral("MPC-BE Windows Store App")) {
            name = QStringLiteral("MPC-BE");
        } else if (!name.isEmpty() && name != QStringLiteral("PowerShell")) {
            const QFileInfo fi(MapPath(name));
            // This only informs: the start is still tried below, and its failure brings a second
            // message.
            if (!fi.exists() || fi.isDir()) ShowMessage(QStringLiteral("Program \"") + name + QStringLiteral("\" is missing."));
        }
        const QString program = MapPath(name);
        const QStringList arguments = SplitCommandLine(Command);
        const QString unable = QStringLiteral("Unable to run ") + kQuote + name + kQuote + commandText;
        if (program.isEmpty()) {
            ShowMessage(unable);
            return result;
        }
        if (!Wait) {
            // Detached: the program outlives us, in a session and process group of its own.
            QProcess p;
            p.setProgram(program);
            p.setArguments(arguments);
            if (!p.startDetached()) ShowMessage(unable);
            return result;
        }
        QProcess p;
        NewProcessGroup(p);
        p.setProgram(program);
        p.setArguments(arguments);
        p.setInputChannelMode(QProcess::ForwardedInputChannel);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        if (!p.waitForStarted(30000)) {
            ShowMessage(unable);
            return result;
        }
        // Waits without limit and without pumping events, unlike the loop in ExecuteNewShell, so
        // the calling thread stands still until the program ends.
        p.waitForFinished(-1);
        result = (p.exitStatus() == QProcess::NormalExit) ? static_cast<quint32>(p.exitCode()) : 111u;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ExecNewProcess"), e);
        result = 99;
    }
    return result;
}

// FileName decides the way: an executable file, or a bare name found in PATH, runs directly with
// Parameters. An address or any other existing file or folder goes to xdg-open, and Parameters are
// not passed on. With Wait, the program's own exit code does not turn the result into false,
// except for the two pkexec codes.
bool ExecuteNewShell(HWND hWnd, const QString& FileName, const QString& Parameters, bool Admin, bool Wait, bool Hide)
{
    Q_UNUSED(hWnd);
    Q_UNUSED(Hide);
    auto fail = [](int code) {
        ShowMessage(QStringLiteral("[ERROR] ShellExecuteEx FAILED with ExitCode ") + QString::number(static_cast<quint32>(code)));
        return false;
    };
    const QUrl url(FileName);
    // A scheme of one letter is taken for a drive, so C:/Films/a.mkv goes to MapPath and is not
    // treated as an address.
    const bool isUrl = url.isValid() && url.scheme().size() > 1 && !FileName.startsWith('/');
    const QString file = isUrl ? FileName : MapPath(FileName);
    const QFileInfo fi(file);
    QString program;
    QStringList arguments;
    if (!isUrl && fi.isFile() && fi.isExecutable()) {
        program = fi.absoluteFilePath();
        arguments = Parameters.isEmpty() ? QStringList() : SplitCommandLine(Parameters);
    } else if (!isUrl && !fi.exists() && !file.contains('/') && !QStandardPaths::findExecutable(file).isEmpty()) {
        program = QStandardPaths::findExecutable(file);
        arguments = Parameters.isEmpty() ? QStringList() : SplitCommandLine(Parameters);
    } else if (isUrl || fi.exists()) {
        program = QStringLiteral("xdg-open");
        arguments = {isUrl ? FileName : fi.absoluteFilePath()};
    } else {
        return fail(0); // nothing to open
    }
    if (Admin) {
        // Without pkexec a root process runs the program itself; any other cannot ask for the rights.
        const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (!pkexec.isEmpty()) {
            // pkexec expects the program as its first argument, followed by that program's own
            // arguments.
            arguments.prepend(program);
            program = pkexec;
        } else if (::geteuid() != 0) {
            ShowMessage(kNoPkexecText);
            return false;
        } else {
            // Keeps the check at the end from reading the program's own exit code 126 or 127 as a
            // refusal by pkexec.
            Admin = false;
        }
    }
    if (!Wait) {
        QProcess p;
        p.setProgram(program);
        p.setArguments(arguments);
        return p.startDetached() ? true : fail(0);
    }
    QProcess p;
    NewProcessGroup(p);
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(30000)) return fail(0);
    // Keeps events running during the wait. waitForFinished(0) returns at once but lets QProcess
    // notice the child's end, which is what changes state(). The loop also stops when the
    // application closes down.
    while (p.state() != QProcess::NotRunning && !QCoreApplication::closingDown()) {
        Pump();
        SleepMs(10);
        p.waitForFinished(0);
    }
    // pkexec ends with 126 or 127 when the elevation was refused: the start did not happen.
    if (Admin && p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 126 || p.exitCode() == 127))
        return fail(p.exitCode());
    return true;
}

HWND GetProgNameHandle(const QString& ProgName)
{
    HWND result = 0;
    try {
        // An empty name is found in no title (a position search for an empty text finds nothing).
        if (ProgName.isEmpty()) return 0;
        // The search goes on after a match, so the last matching window wins. Only the first 255
        // characters of a title are searched.
        for (const TWindowInfo& w : EnumProgWindows())
            if (w.Title.left(255).contains(ProgName, Qt::CaseInsensitive)) result = w.Handle;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetProgNameHandle"), e);
        return 0;
    }
    return result;
}

// Reads a folder laid out like /proc, in which the entries named by a positive number are the
// processes. A process may end during the walk, so a failed read just leaves its entry out.
QList<TProcessEntry> ListProcessesIn(const QString& ProcRoot)
{
    QList<TProcessEntry> list;
    const QDir proc(ProcRoot);
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0) continue;
        TProcessEntry e;
        e.ProcessId = pid;
        const QFileInfo dir(proc.filePath(entry));
        // MayTerminate later compares this owner with our effective user.
        e.Uid = dir.ownerId();
        e.ExePath = ReadLink(proc.filePath(entry + QStringLiteral("/exe")));
        if (e.ExePath.isEmpty()) {
            // Not ours to read, or gone meanwhile: the first word of the command line.
            QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
            if (!cmdline.open(QIODevice::ReadOnly)) continue;
            // Files in /proc report no useful size, hence the fixed limit. A zero byte ends each
            // argument, so only the text before the first one is kept.
            const QByteArray all = cmdline.read(64 * 1024);
            e.ExePath = QString::fromUtf8(all.left(all.indexOf('\0') >= 0 ? all.indexOf('\0') : all.size()));
        }
        if (e.ExePath.isEmpty()) continue; // a kernel thread
        e.Name = QFileInfo(e.ExePath).fileName();
        list.append(e);
    }
    return list;
}

QList<TProcessEntry> ListProcesses() { return ListProcessesIn(QStringLiteral("/proc")); }

// Tries the name as given and as mapped, each with and without .exe, against both the file name
// and the full path, ignoring case. The entry's own .exe is not cut here, so a process named
// foo.exe does not match foo, whereas FindProcessesByName would match it.
bool ProcessNameMatches(const TProcessEntry& Entry, const QString& ExeFileName)
{
    if (ExeFileName.isEmpty()) return false;
    const QString stripped = StripExe(ExeFileName);
    for (const QString& wanted : {ExeFileName, stripped, MapPath(ExeFileName), StripExe(MapPath(ExeFileName))}) {
        if (wanted.isEmpty()) continue;
        if (Entry.Name.toUpper() == wanted.toUpper() || Entry.ExePath.toUpper() == wanted.toUpper()) return true;
    }
    return false;
}

QList<TProcessEntry> FindProcessesByName(const QString& ExeFileName)
{
    QList<TProcessEntry> found;
    // A slash of either kind makes it a path that must match in full; a bare name matches that
    // program in any folder.
    const bool fullPath = ExeFileName.contains('/') || ExeFileName.contains('\\');
    const QString wanted = fullPath ? MapPath(ExeFileName) : StripExe(ExeFileName);
    // Counted without .exe, so ab.exe finds nothing, and neither does an empty name.
    // TerminateProcessesByName signals what is found here, so loosening this limit widens what it
    // may end.
    if (StripExe(QFileInfo(wanted).fileName()).size() < 3) return found; // too vague to act on
    for (const TProcessEntry& e : ListProcesses()) {
        const bool match = fullPath ? (!e.ExePath.isEmpty() && StripExe(e.ExePath).compare(StripExe(wanted), Qt::CaseInsensitive) == 0)
                                    : StripExe(e.Name).compare(wanted, Qt::CaseInsensitive) == 0;
        if (match) found.append(e);
    }
    return found;
}

// Being root does not widen this: another user's process is refused even where kill would be
// permitted.
bool MayTerminate(const TProcessEntry& Entry, uint OwnUid, qint64 OwnPid)
{
    return Entry.ProcessId != OwnPid && Entry.Uid == OwnUid;
}

int TerminateProcessesByName(const QString& ExeFileName)
{
    int asked = 0;
    const qint64 self = QCoreApplication::applicationPid();
    const uint uid = static_cast<uint>(::geteuid());
    for (const TProcessEntry& e : FindProcessesByName(ExeFileName)) {
        if (!MayTerminate(e, uid, self)) continue;
        // SIGTERM is a request that a program may handle or ignore, so the count is of signals
        // sent, not of processes that have ended.
        if (::kill(static_cast<pid_t>(e.ProcessId), SIGTERM) == 0) ++asked;
    }
    return asked;
}

// Throws for a missing file or a folder, and returns an empty record when the version cannot be
// learned. Asking another program can block for about 7 seconds: 3 for its start, 3 for its end
// and 1 after the kill.
tEXEVersionData GetEXEVersionData(const QString& FileName)
{
    tEXEVersionData d;
    const QString file = MapPath(FileName);
    const QFileInfo fi(file);
    if (!fi.exists() || fi.isDir())
        throw EOSError(QStringLiteral("System Error.  Code: 2.\r\nThe system cannot find the file specified"));
    // Canonical paths see through links, so the running program is recognised under another name
    // too and answers from its embedded version without starting a second copy.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (!self.isEmpty() && fi.canonicalFilePath() == self) {
        FillVersion(d, file, EmbeddedVersionText());
        return d;
    }
    // Other programs are not run just to learn their version, since they might do anything with
    // the argument.
    if (!IsOurProgramName(fi.fileName()) || !fi.isExecutable()) return d;
    QProcess p;
    p.setProgram(fi.absoluteFilePath());
    p.setArguments({QStringLiteral("--version")});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted(3000)) return d;
    if (!p.waitForFinished(3000)) {
        p.kill();
        // Collects the killed child before p is destroyed.
        p.waitForFinished(1000);
        return d;
    }
    static const QRegularExpression versionRe(QStringLiteral("(\\d+\\.\\d+\\.\\d+\\.\\d+)"));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QString version;
    for (auto it = versionRe.globalMatch(out); it.hasNext();) version = it.next().captured(1);
    if (!version.isEmpty()) FillVersion(d, file, version);
    return d;
}
