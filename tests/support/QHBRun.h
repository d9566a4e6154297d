#pragma once
// One real run of the QHB program for a test, without a display (or with its window drawn
// offscreen, UseWindow): a temporary program folder
// (optionally with its own copy of the built program, for upgrades that replace it), its own
// runtime folder (so runs of parallel tests are not "another copy" of each other), a free
// sync port (TGX_QHB_PORT) and its standard output (the console) collected.
#include "tests/support/ScopedSleeps.h"
#include "tests/support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TQHBProgramRun
{
public:
    TestProgramDir dir;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess qhb;
    quint16 port = 0;
    QString program;      // the program run: the build's, or the copy in the program folder
    QStringList launcher; // when given, starts the program ("ip netns exec <name>"), the program and its arguments following

private:
    ScopedSleeps realSleeps_{false}; // the waits for the program sleep

public:
    // CopyProgram: run a copy of the built QHB placed in the program folder.
    explicit TQHBProgramRun(bool CopyProgram = false);
    ~TQHBProgramRun(); // ends a program still running
    TQHBProgramRun(const TQHBProgramRun&) = delete;
    TQHBProgramRun& operator=(const TQHBProgramRun&) = delete;

    // The next start gets the window, drawn offscreen (XDG_CONFIG_HOME in the program folder).
    void UseWindow();

    bool Start(const QStringList& args = {});
    // Standard output so far (console lines), and standard error.
    QString Output();
    QString Errors();
    // Waits until the output holds Text.
    bool WaitForOutput(const QString& Text, int TimeoutMs = 30000);
    // Waits for the program's end; its exit code in *Code.
    bool WaitForExit(int* Code = nullptr, int TimeoutMs = 30000);
    // Asks the program to end over its sync port ("Close" answered "Closing") and waits for
    // its end with exit code 0.
    bool CloseThroughServer();
    // Lines of Logs/DebugLog.txt.
    QStringList DebugLines() const;

    static quint16 FreePort();

private:
    QByteArray out_, err_;
};
