#pragma once
// The administrator check and the start-up check of the phone-app ports: a port already held by
// another program is reported, both servers are activated, and a server that cannot be
// activated leads, for an administrator, to a firewall rule (ufw) and a second try, or else to
// the lines that tell the user how to open the port.
#include "tray/TGX_SysTray_Output.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace TGX_SysTray {

// The name of the rule (the same for both ports).
inline const QString kFirewallRuleName = QStringLiteral("TGX_SysTrayService WMC Command Monitoring (TCP-In)");

// One phone-app port and the activation of its server (false with the reason in *Error).
struct tPhonePort
{
    quint16 Port = 0;
    std::function<bool(QString* Error)> Activate;
};

// What the check uses from the machine.
struct tFirewallTools
{
    // The executable name of the program holding a local TCP port; "Unused" when none.
    std::function<QString(quint16 Port)> PortUser;
    // The firewall tool; the rule cannot be added when it is not there.
    QString UfwProgram = QStringLiteral("/usr/sbin/ufw");
    // The local networks the rule opens the port to ("192.168.1.0/24").
    std::function<QStringList()> LocalSubnets;
};
// The real tools: /proc and the machine's network interfaces.
tFirewallTools LinuxFirewallTools();
// The IPv4 networks of the machine's interfaces that are up, loopback excepted.
QStringList LocalIPv4Subnets();
// The ufw arguments that allow Port from Subnet, with the rule's name as comment.
QStringList UfwAllowArguments(const QString& Subnet, quint16 Port);

// The start-up check; every line goes to the log view. Rules are added through the elevated
// runner (platform/ElevatedRunner.h).
void CheckFirewall(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& WMC, const tPhonePort& MyMovies, const tFirewallTools& Tools);

class ITrayPortGuard
{
public:
    virtual ~ITrayPortGuard() = default;
    // The program may change machine-wide settings.
    virtual bool IsUserAdmin() = 0;
    // The start-up check (above); its lines go to the log view before everything else.
    virtual void CheckFirewall(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& WMC, const tPhonePort& MyMovies) = 0;
};

std::unique_ptr<ITrayPortGuard> CreateLinuxPortGuard();

} // namespace TGX_SysTray
