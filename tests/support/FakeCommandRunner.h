#pragma once
// Test command runner: records every call as "program arg arg ..." and answers from a
// script keyed by the first argument (or "*" for every call).
#include "platform/CommandRunner.h"

#include <QHash>
#include <QStringList>
#include <memory>

struct FakeCommandRunner
{
    QStringList Calls;
    QHash<QString, tCommandResult> Answers; // by first argument; "*" answers the rest

    void Answer(const QString& firstArg, const QByteArray& output, int exitCode = 0)
    {
        Answers.insert(firstArg, tCommandResult{true, exitCode, output, {}});
    }

    tCommandResult Run(const QString& program, const QStringList& args)
    {
        Calls.append((QStringList{program} + args).join(QLatin1Char(' ')));
        const QString key = args.isEmpty() ? QString() : args.first();
        if (Answers.contains(key))
            return Answers.value(key);
        return Answers.value(QStringLiteral("*"), tCommandResult{}); // not answered: the program is missing
    }

    // A runner that calls this fake (which must outlive it).
    tCommandRunner Runner()
    {
        return [this](const QString& program, const QStringList& args) { return Run(program, args); };
    }
};
