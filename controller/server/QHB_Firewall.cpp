/*
 * Opens the sync port to each local network by running ufw once per network, or prints why it did
 * not. The checks run in order: port, networks, ufw, administrator rights; the first that fails
 * ends the work before any rule is added. The system queries come in through the tools struct, so
 * a caller can replace them.
 */
#include "controller/server/QHB_Firewall.h"
#include "controller/core/QHB_Console.h"
#include "platform/ElevatedRunner.h"
#include "platform/PeerPolicy.h"
#include "platform/SystemInfo.h"

#include <QFileInfo>

namespace {

// How long adding one rule may take, the administrator's password prompt included.
constexpr int kRuleTimeoutMs = 2 * 60 * 1000;

} // namespace

tSyncFirewallTools LinuxSyncFirewallTools()
{
    tSyncFirewallTools t;
    t.Networks = LocalNetworks;
    t.IsAdmin = IsAdministrator;
    return t;
}

// Each list element is one argument, so the rule name with its spaces and brackets needs no
// quoting.
QStringList SyncFirewallArguments(const QString& Network, quint16 Port)
{
    return {QStringLiteral("allow"), QStringLiteral("from"), Network, QStringLiteral("to"), QStringLiteral("any"), QStringLiteral("port"),
        QString::number(Port), QStringLiteral("proto"), QStringLiteral("tcp"), QStringLiteral("comment"), kSyncFirewallRuleName};
}

void OpenSyncPortInFirewall(quint16 Port, const tSyncFirewallTools& Tools)
{
    if (Port != 1031) return;
    const QString port = QString::number(Port);
    // Calling an empty std::function would throw, so an unset Networks counts as no networks. The
    // list must be non-empty from here on, because the manual command below uses its first entry.
    const QStringList networks = Tools.Networks ? Tools.Networks() : QStringList();
    if (networks.isEmpty()) {
        ConsoleLine(QStringLiteral("Firewall: no local network to open port ") + port + QStringLiteral(" to"));
        return;
    }
    if (!QFileInfo(Tools.UfwProgram).isExecutable()) {
        ConsoleLine(QStringLiteral("Firewall: no ufw installed; open port ") + port + QStringLiteral(" to your local networks only (") +
            networks.join(QStringLiteral(", ")) + QStringLiteral(")"));
        return;
    }
    // An unset IsAdmin counts as no rights.
    if (!Tools.IsAdmin || !Tools.IsAdmin()) {
        ConsoleLine(QStringLiteral("Firewall: to open port ") + port + QStringLiteral(" to your local network, type: sudo ufw allow from ") +
            networks.first() + QStringLiteral(" to any port ") + port + QStringLiteral(" proto tcp"));
        return;
    }
    for (const QString& network : networks) {
        // Networks are handled independently: a failure is reported and the loop goes on, so some
        // may be open and others not.
        const tElevatedResult r = ElevatedRunner().Run(Tools.UfwProgram, SyncFirewallArguments(network, Port), kRuleTimeoutMs);
        // The exit code counts only when ufw started and finished within the two minutes, hence
        // the same order in the error text.
        if (r.Started && !r.TimedOut && r.ExitCode == 0)
            ConsoleLine(QStringLiteral("Firewall: port ") + port + QStringLiteral(" open to ") + network);
        else
            ConsoleLine(QStringLiteral("[ERROR]  Firewall: port ") + port + QStringLiteral(" could not be opened to ") + network +
                (!r.Started          ? QStringLiteral(" (ufw could not be started)")
                        : r.TimedOut ? QStringLiteral(" (ufw did not finish in time)")
                                     : QStringLiteral(" (ufw ended with exit code ") + QString::number(r.ExitCode) + QLatin1Char(')')));
    }
}
