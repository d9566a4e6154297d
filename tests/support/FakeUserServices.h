#pragma once
// A stand-in for the user's service manager and login manager as the controller's start-up
// tasks use them: "systemctl --user enable|disable|is-enabled UNIT" and "loginctl
// enable-linger USER". It records every call ("program arg arg ...") and keeps the state the
// calls leave; a refusal can be scripted per command.
#include "platform/CommandRunner.h"

#include <QSet>
#include <QStringList>

struct FakeUserServices
{
    QStringList Calls;
    QSet<QString> Enabled;   // units
    QSet<QString> Lingering; // users
    // Commands that fail ("systemctl enable", "loginctl enable-linger", ...), with this
    // error text; "systemctl" alone: no user service manager at all.
    QSet<QString> Refused;
    QByteArray RefusalText = "Failed to connect to bus: No medium found";

    tCommandResult Run(const QString& program, const QStringList& args)
    {
        Calls.append((QStringList{program} + args).join(QLatin1Char(' ')));
        const bool user = !args.isEmpty() && args.first() == QLatin1String("--user");
        const QStringList rest = user ? args.mid(1) : args;
        const QString verb = rest.value(0);
        if (Refused.contains(program) || Refused.contains(program + QLatin1Char(' ') + verb)) return {true, 1, {}, RefusalText};
        if (program == QLatin1String("systemctl") && user) {
            const QString unit = rest.value(1);
            if (verb == QLatin1String("enable")) {
                Enabled.insert(unit);
                return {true, 0, {}, "Created symlink."};
            }
            if (verb == QLatin1String("disable")) {
                Enabled.remove(unit);
                return {true, 0, {}, {}};
            }
            if (verb == QLatin1String("is-enabled")) return Enabled.contains(unit) ? tCommandResult{true, 0, "enabled\n", {}} : tCommandResult{true, 1, "disabled\n", {}};
        }
        if (program == QLatin1String("loginctl") && verb == QLatin1String("enable-linger")) {
            Lingering.insert(rest.value(1));
            return {true, 0, {}, {}};
        }
        return {}; // not started: no such program
    }

    // A runner that calls this fake (which must outlive it).
    tCommandRunner Runner()
    {
        return [this](const QString& program, const QStringList& args) { return Run(program, args); };
    }
};
