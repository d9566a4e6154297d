#pragma once
// Running a small system tool (xrandr, gsettings) with an argument list and reading what it
// prints: the one way the display and desktop settings are asked and changed.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct tCommandResult
{
    bool Started = false; // the program could be run at all
    int ExitCode = -1;    // its exit code (-1 when it did not end normally)
    QByteArray Output;    // what it wrote to its standard output
    QByteArray Errors;    // what it wrote to its standard error
};

// Runs Program with Args and waits for its end.
using tCommandRunner = std::function<tCommandResult(const QString& Program, const QStringList& Args)>;

// The real runner: no shell, the program stopped after TimeoutMs.
tCommandRunner LinuxCommandRunner(int TimeoutMs = 5000);
