#pragma once
// Starting other programs, finding a program's window, the process list, and reading
// the version of an executable.
//
// Programs start with an argument list, never through a shell. Command texts written
// the Windows way ("C:\x\y.exe", quoted arguments) are split with the rules Windows
// programs use for their command lines (SplitCommandLine).
#include "platform/WindowRegistry.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Texts of a version block; a field stays empty when the block lacks it.
struct tEXEVersionData
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Splits a command text into arguments: blanks separate arguments outside double quotes;
// 2n backslashes before a quote give n backslashes and the quote groups, 2n+1 give n
// backslashes and a literal quote; "" inside a quoted part is a literal quote; other
// backslashes are kept.
QStringList SplitCommandLine(const QString& CommandLine);

// Starts ProgramName with the arguments of Command. With Wait, waits for the end and
// returns the exit code (111 when it cannot be read); otherwise returns 99, which is also
// the result of every failure. A missing program file is reported first as
// "Program "<name>" is missing." (not for an empty name or "PowerShell"); a failed start as
// "Unable to run "<name>" <Command>". Hide and AllowSetFG have no effect on this desktop.
quint32 ExecNewProcess(const QString& ProgramName, const QString& Command, bool Wait, bool Hide, bool AllowSetFG);

// Opens FileName with Parameters: an executable file runs with the arguments of
// Parameters, anything else opens with the desktop's default program ("xdg-open"); with
// Admin the program runs through "pkexec" (without pkexec: directly for root, otherwise
// kNoPkexecText is shown and the result is false). With Wait, processes UI events and sleeps 10 ms
// until the program ends or the application is closing. False when the start failed (or an
// elevation was refused), after showing "[ERROR] ShellExecuteEx FAILED with ExitCode <n>".
bool ExecuteNewShell(HWND hWnd, const QString& FileName, const QString& Parameters, bool Admin, bool Wait, bool Hide);

// The last window (lowest in the stack) whose title contains ProgName, ignoring case; 0 when
// none (also for an empty ProgName). Faults are shown as "[GetProgNameHandle] <class>: <message>" and give 0.
HWND GetProgNameHandle(const QString& ProgName);

// One entry of the process list (/proc).
struct TProcessEntry
{
    qint64 ProcessId = 0;
    uint Uid = 0;    // owner of the process
    QString Name;    // file name of the executable
    QString ExePath; // full path of the executable; the first word of the command line when
                     // the executable cannot be read
};

// The processes of a /proc folder (tests give a fixture folder); entries that vanish during
// the walk and kernel threads (no executable, empty command line) are left out.
QList<TProcessEntry> ListProcessesIn(const QString& ProcRoot);
QList<TProcessEntry> ListProcesses();
// Whether an entry is the program ExeFileName: its file name or its full path equals the
// name in any letter case; a trailing ".exe" on the name may be missing from the entry.
bool ProcessNameMatches(const TProcessEntry& Entry, const QString& ExeFileName);
// Processes whose name equals ExeFileName, ignoring case and a trailing ".exe" on either
// side; a full path matches the executable path. Names shorter than 3 characters find nothing.
QList<TProcessEntry> FindProcessesByName(const QString& ExeFileName);
// Only processes of our own user, and never this process, are asked to end.
bool MayTerminate(const TProcessEntry& Entry, uint OwnUid, qint64 OwnPid);
// Asks every process of that name (rules as FindProcessesByName) that MayTerminate allows to
// end (SIGTERM); returns how many were asked.
int TerminateProcessesByName(const QString& ExeFileName);

// The version block of one of this system's executables: the embedded version of the
// running program, or what "<exe> --version" prints (3 s limit). Other files give empty
// fields. A file that does not exist raises EOSError.
tEXEVersionData GetEXEVersionData(const QString& FileName);
