#include "tray/TGX_SysTray_PortGuard.h"

#include "tray/TGX_PortOwner.h"
#include "platform/ElevatedRunner.h"
#include "platform/Exceptions.h"
#include "platform/SystemInfo.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>

namespace TGX_SysTray {

namespace {

TGX_DECLARE_EXCEPTION(EFirewallError, Exception)
TGX_DECLARE_EXCEPTION(ESocketError, Exception)

// How long adding one rule may take, the administrator's password prompt included.
constexpr int kRuleTimeoutMs = 2 * 60 * 1000;

QString PortText(quint16 Port) { return QString::number(Port); }

// Adds the rule for Port from every local network; throws EFirewallError when ufw refuses.
void AddFirewallRule(quint16 Port, const tFirewallTools& Tools)
{
    const QStringList subnets = Tools.LocalSubnets ? Tools.LocalSubnets() : QStringList();
    if (subnets.isEmpty()) throw EFirewallError(QStringLiteral("no local network to open the port to"));
    for (const QString& subnet : subnets) {
        const tElevatedResult r = ElevatedRunner().Run(Tools.UfwProgram, UfwAllowArguments(subnet, Port), kRuleTimeoutMs);
        if (r.NoPkexec) throw EFirewallError(QStringLiteral("pkexec is not installed: administrator rights cannot be asked for"));
        if (!r.Started) throw EFirewallError(QStringLiteral("ufw could not be started"));
        if (r.TimedOut) throw EFirewallError(QStringLiteral("ufw did not finish in time"));
        if (r.ExitCode != 0) throw EFirewallError(QStringLiteral("ufw ended with exit code ") + QString::number(r.ExitCode));
    }
}

// The command a user types to open Port.
QString UfwCommandText(quint16 Port, const tFirewallTools& Tools)
{
    const QStringList subnets = Tools.LocalSubnets ? Tools.LocalSubnets() : QStringList();
    if (subnets.isEmpty()) return QStringLiteral("sudo ufw allow ") + PortText(Port) + QStringLiteral("/tcp");
    return QStringLiteral("sudo ufw allow from ") + subnets.first() + QStringLiteral(" to any port ") + PortText(Port) +
        QStringLiteral(" proto tcp");
}

// Steps 2 and 3 of the check for one port. Holder is the program holding the port at the
// start of the check ("Unused" when none, empty when it could not be named).
void OpenPort(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& P, const tFirewallTools& Tools, const QString& Holder)
{
    QString error;
    if (P.Activate && P.Activate(&error)) return;
    const QString port = PortText(P.Port);
    if (Holder != QLatin1String("Unused")) {
        // Another program has the port: no firewall rule can give it to this one.
        Out.ToView(QStringLiteral("[ERROR] Port ") + port + QStringLiteral(" is held by ") +
            (Holder.isEmpty() ? QStringLiteral("another program (its name cannot be read)") : Holder) +
            QStringLiteral(": the My Movies iOS/Android App cannot reach TGX_SysTrayService on it."));
        Out.ToView(QStringLiteral("        Close that program, then start TGX_SysTrayService again."));
        Out.ToView(QString());
        return;
    }
    if (!IsAdmin) {
        Out.ToView(QStringLiteral("[ERROR] Ports ") + port +
            QStringLiteral(" needs to be opened Inbound in your Firewall to support the My Movies iOS/Android App."));
        Out.ToView(QStringLiteral("        You can either configure these ports manually, or if you are using the ufw firewall"));
        Out.ToView(QStringLiteral("        then you may run this program (TGX_SysTrayService) once as Administrator, and it will add the"));
        Out.ToView(QStringLiteral("        port automatically for you (or type: ") + UfwCommandText(P.Port, Tools) + QStringLiteral(")."));
        Out.ToView(QString());
        return;
    }
    if (!QFileInfo(Tools.UfwProgram).isExecutable()) {
        Out.ToView(QStringLiteral("Port ") + port + QStringLiteral(" cannot be opened: no firewall tool (ufw) is installed to add a rule to (") +
            error + QLatin1Char(')'));
        Out.ToView(QString());
        return;
    }
    Out.ToView(QStringLiteral("Attempting to open Port ") + port + QStringLiteral(" in the ufw firewall..."));
    AddFirewallRule(P.Port, Tools); // an error here ends the whole check
    Out.ToView(QStringLiteral("Port ") + port + QStringLiteral(" Opened"));
    error.clear();
    if (P.Activate && P.Activate(&error)) return;
    const ESocketError e(error);
    Out.ToView(e.ClassName() + QStringLiteral(": ") + e.Message() + QStringLiteral(" (Port ") + port + QLatin1Char(')'));
    Out.ToView(QString());
}

} // namespace

QStringList LocalIPv4Subnets()
{
    QStringList subnets;
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& e : ni.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.prefixLength() <= 0) continue;
            const quint32 mask = e.prefixLength() >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> e.prefixLength());
            const QString net = QHostAddress(e.ip().toIPv4Address() & mask).toString() + QLatin1Char('/') + QString::number(e.prefixLength());
            if (!subnets.contains(net)) subnets.append(net);
        }
    }
    return subnets;
}

QStringList UfwAllowArguments(const QString& Subnet, quint16 Port)
{
    return {QStringLiteral("allow"), QStringLiteral("from"), Subnet, QStringLiteral("to"), QStringLiteral("any"), QStringLiteral("port"),
        PortText(Port), QStringLiteral("proto"), QStringLiteral("tcp"), QStringLiteral("comment"), kFirewallRuleName};
}

tFirewallTools LinuxFirewallTools()
{
    tFirewallTools t;
    t.PortUser = [](quint16 Port) { return ShowTCPPortUser(Port); };
    t.LocalSubnets = LocalIPv4Subnets;
    return t;
}

void CheckFirewall(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& WMC, const tPhonePort& MyMovies, const tFirewallTools& Tools)
{
    try {
        QString holders[2];
        int i = 0;
        for (const tPhonePort* p : {&WMC, &MyMovies}) {
            const QString user = Tools.PortUser ? Tools.PortUser(p->Port) : QStringLiteral("Unused");
            holders[i++] = user;
            if (user == QLatin1String("Unused")) continue;
            Out.ToView(QStringLiteral("[WARNING] Port ") + PortText(p->Port) + QStringLiteral(" is already in use by: ") + user);
            Out.ToView(QString());
        }
        OpenPort(Out, IsAdmin, WMC, Tools, holders[0]);
        OpenPort(Out, IsAdmin, MyMovies, Tools, holders[1]);
    } catch (const Exception& e) {
        Out.ToView(e.ClassName() + QStringLiteral(": ") + e.Message());
        Out.ToView(QString());
    } catch (const std::exception& e) {
        Out.ToView(QStringLiteral("Exception: ") + QString::fromLocal8Bit(e.what()));
        Out.ToView(QString());
    }
}

namespace {

class tLinuxPortGuard final : public ITrayPortGuard
{
public:
    bool IsUserAdmin() override { return IsAdministrator(); }
    void CheckFirewall(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& WMC, const tPhonePort& MyMovies) override
    {
        TGX_SysTray::CheckFirewall(Out, IsAdmin, WMC, MyMovies, LinuxFirewallTools());
    }
};

} // namespace

std::unique_ptr<ITrayPortGuard> CreateLinuxPortGuard() { return std::make_unique<tLinuxPortGuard>(); }

} // namespace TGX_SysTray
