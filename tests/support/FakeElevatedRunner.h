#pragma once
// Test runner of elevated commands: records every call as "program arg arg ..." and answers
// from a script, or runs the program directly, without pkexec (as the calling user, with the
// test's environment: a temporary registry root).
#include "platform/ElevatedRunner.h"

#include <QProcess>
#include <QStringList>
#include <functional>

class FakeElevatedRunner : public IElevatedRunner
{
public:
    tElevatedResult Run(const QString& Program, const QStringList& Args, int TimeoutMs) override
    {
        calls.append((QStringList{Program} + Args).join(QLatin1Char(' ')));
        timeouts.append(TimeoutMs);
        if (!direct) return answer;
        QProcess p;
        p.start(directProgram.isEmpty() ? Program : directProgram, Args);
        tElevatedResult r;
        r.Started = p.waitForStarted(10000);
        if (r.Started && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) r.ExitCode = p.exitCode();
        output = p.readAllStandardOutput();
        r.Output = QString::fromLocal8Bit(output + p.readAllStandardError());
        return r;
    }
    QStringList calls;
    QList<int> timeouts;
    tElevatedResult answer{.Started = true, .ExitCode = 0}; // what a scripted call answers
    bool direct = false;                                    // run the program instead of answering
    QString directProgram;                                  // the program run instead of the one asked for
    QByteArray output;                                      // the direct run's standard output
};

// Installs a FakeElevatedRunner for the life of the object.
class ScopedFakeElevatedRunner
{
public:
    ScopedFakeElevatedRunner() { SetElevatedRunner(&fake_); }
    ~ScopedFakeElevatedRunner() { SetElevatedRunner(nullptr); }
    ScopedFakeElevatedRunner(const ScopedFakeElevatedRunner&) = delete;
    ScopedFakeElevatedRunner& operator=(const ScopedFakeElevatedRunner&) = delete;
    FakeElevatedRunner* operator->() { return &fake_; }
    FakeElevatedRunner& get() { return fake_; }

private:
    FakeElevatedRunner fake_;
};
