#pragma once
// The firewall rule of the sync port, as the tray service makes one for its phone-app ports: for
// an administrator with ufw installed, port 1031 is opened to each local network of this PC
// (never to every address), through the elevated runner; ufw skips a rule it already has.
// Otherwise a console line gives the command. Other ports (test runs) leave the firewall alone.
#include <QString>
#include <QStringList>
#include <functional>

// The comment of the rule.
inline const QString kSyncFirewallRuleName = QStringLiteral("QHB Sync Server (TCP-In)");

struct tSyncFirewallTools
{
    QString UfwProgram = QStringLiteral("/usr/sbin/ufw");
    std::function<QStringList()> Networks; // this PC's local networks (platform/PeerPolicy.h)
    std::function<bool()> IsAdmin;         // whether machine-wide settings may change
};
// The real tools.
tSyncFirewallTools LinuxSyncFirewallTools();

// The ufw arguments that open Port to Network.
QStringList SyncFirewallArguments(const QString& Network, quint16 Port);

// Opens Port in the firewall when it is the standard port 1031; every outcome is a console line.
void OpenSyncPortInFirewall(quint16 Port, const tSyncFirewallTools& Tools);
