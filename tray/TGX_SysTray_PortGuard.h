#pragma once
// The administrator check and the start-up check of the phone-app ports: a port already held by
// another program is reported, and both servers are activated. A server that cannot listen is
// reported with the real cause (the port held by another program, a port below 1024 without
// administrator rights, the system's reason otherwise): a firewall never stops a program from
// listening. A server that listens is then checked against the ufw firewall when it is active:
// a port ufw does not let in is said, and an administrator gets the rule (ufw allow) and a
// second look; without ufw installed the view says that the ports could not be checked. No
// rule is ever added for a port this program does not hold.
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

// What ufw says of itself.
struct tUfwStatus
{
    bool Present = false;  // the tool is installed
    bool Readable = false; // Text holds the answer of "ufw status verbose"
    QString Text = {};
    QString Error = {}; // why it could not be read (Present and not Readable)
};

// What the check uses from the machine.
struct tFirewallTools
{
    // The executable name of the program holding a local TCP port; "Unused" when none.
    std::function<QString(quint16 Port)> PortUser;
    // The firewall tool; the rule cannot be added when it is not there.
    QString UfwProgram = QStringLiteral("/usr/sbin/ufw");
    // The firewall's state as the tool (UfwProgram) gives it; none: the ports are not held up
    // against a firewall at all.
    std::function<tUfwStatus(const QString& Ufw)> UfwStatus;
    // The local networks the rule opens the port to ("192.168.1.0/24").
    std::function<QStringList()> LocalSubnets;
};
// The real tools: /proc, the machine's network interfaces and ufw.
tFirewallTools LinuxFirewallTools();
// Asks Ufw for "status verbose" (only a Privileged process may; another reads only whether ufw
// is switched on, from ConfFile, and gets no rules).
tUfwStatus ReadUfwStatus(const QString& Ufw, bool Privileged, const QString& ConfFile = QStringLiteral("/etc/ufw/ufw.conf"));

// Whether the firewall that "ufw status verbose" describes lets TCP port Port in from the local
// networks: its rules in order (the first that matches the port decides; rules for other ports,
// other protocols, outgoing traffic, IPv6 or sources outside every local network do not
// match), else its default for incoming traffic.
enum class tUfwVerdict {
    Inactive,
    Allowed,
    NotAllowed
};
tUfwVerdict UfwLetsIn(const QString& StatusVerbose, quint16 Port, const QStringList& LocalSubnets);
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
