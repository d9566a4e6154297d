/*
 * Starts the servers of the two phone ports and tells the user, in the log view, what may keep the
 * app from reaching them. CheckFirewall first names whoever holds the ports already, then OpenPort
 * starts each server and compares a listening port with the status text of ufw. A rule is added
 * only for an administrator and only when that text says the port is not let in. The system is
 * reached through the functions in tFirewallTools, which LinuxFirewallTools fills in, and an
 * exception on the way ends the check as a line in the view.
 */
#include "tray/TGX_SysTray_PortGuard.h"

#include "tray/TGX_PortOwner.h"
#include "platform/ElevatedRunner.h"
#include "platform/Exceptions.h"
#include "platform/SystemInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace TGX_SysTray {

namespace {

TGX_DECLARE_EXCEPTION(EFirewallError, Exception)

// How long adding one rule may take, the administrator's password prompt included.
constexpr int kRuleTimeoutMs = 2 * 60 * 1000;

QString PortText(quint16 Port) { return QString::number(Port); }

// Adds the rule for Port from every local network; throws EFirewallError when ufw refuses.
void AddFirewallRule(quint16 Port, const tFirewallTools& Tools)
{
    const QStringList subnets = Tools.LocalSubnets ? Tools.LocalSubnets() : QStringList();
    // With no network to name, the port is left closed rather than opened to every source.
    if (subnets.isEmpty()) throw EFirewallError(QStringLiteral("no local network to open the port to"));
    for (const QString& subnet : subnets) {
        // Each subnet gets a rule and a time limit of its own, so two subnets may take up to four
        // minutes. When a later one fails, the rules added before it stay.
        const tElevatedResult r = ElevatedRunner().Run(Tools.UfwProgram, UfwAllowArguments(subnet, Port), kRuleTimeoutMs);
        if (r.NoPkexec) throw EFirewallError(QStringLiteral("pkexec is not installed: administrator rights cannot be asked for"));
        if (!r.Started) throw EFirewallError(QStringLiteral("ufw could not be started"));
        if (r.TimedOut) throw EFirewallError(QStringLiteral("ufw did not finish in time"));
        // The exit code counts only once the program is known to have started and ended in time,
        // hence the order of these tests.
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

// The lines that tell a user without administrator rights how to open Port.
void OpenPortInstructions(const tTrayOutput& Out, quint16 Port, const tFirewallTools& Tools)
{
    Out.ToView(QStringLiteral("[ERROR] Ports ") + PortText(Port) +
        QStringLiteral(" needs to be opened Inbound in your Firewall to support the My Movies iOS/Android App."));
    Out.ToView(QStringLiteral("        You can either configure these ports manually, or if you are using the ufw firewall"));
    Out.ToView(QStringLiteral("        then you may run this program (TGX_SysTrayService) once as Administrator, and it will add the"));
    Out.ToView(QStringLiteral("        port automatically for you (or type: ") + UfwCommandText(Port, Tools) + QStringLiteral(")."));
    Out.ToView(QString());
}

// A server that could not listen on Port, with the system's reason Error: what stands in the
// way, named. The firewall has no part in it.
void ListenFailed(const tTrayOutput& Out, quint16 Port, const QString& Error, const tFirewallTools& Tools)
{
    const QString port = PortText(Port);
    // The reason arrives as text, so it is compared with the system's own wording for the error
    // number. A server that words its error differently ends up in the last branch.
    if (Error == QString::fromLocal8Bit(std::strerror(EADDRINUSE))) {
        // Held now, whoever held it at the start of the check.
        const QString holder = Tools.PortUser ? Tools.PortUser(Port) : QString();
        // The holder may have ended since the listen failed, and the lookup then says "Unused";
        // the general wording is used in that case.
        const bool named = !holder.isEmpty() && holder != QLatin1String("Unused");
        Out.ToView(QStringLiteral("[ERROR] Port ") + port + QStringLiteral(" is held by ") +
            (named ? holder : QStringLiteral("another program (its name cannot be read)")) +
            QStringLiteral(": the My Movies iOS/Android App cannot reach TGX_SysTrayService on it."));
        Out.ToView(QStringLiteral("        Close that program, then start TGX_SysTrayService again."));
    } else if (Error == QString::fromLocal8Bit(std::strerror(EACCES)) && Port < 1024) {
        // The same error on port 1024 or above goes to the last branch, since the rule about low
        // ports would not explain it.
        Out.ToView(QStringLiteral("[ERROR] Port ") + port +
            QStringLiteral(" cannot be opened: on Linux a port below 1024 needs administrator rights (or the capability"));
        Out.ToView(QStringLiteral("        CAP_NET_BIND_SERVICE), which TGX_SysTrayService does not have. No firewall rule changes that."));
    } else {
        Out.ToView(QStringLiteral("[ERROR] Port ") + port + QStringLiteral(" cannot be opened: ") +
            (Error.isEmpty() ? QStringLiteral("the system gave no reason") : Error));
    }
    Out.ToView(QString());
}

// The ports that listen while no firewall tool is there to check them against: what the user
// may have to do by hand.
void NoFirewallToolNote(const tTrayOutput& Out, const QList<quint16>& Ports)
{
    QStringList numbers;
    for (const quint16 p : Ports)
        numbers << PortText(p);
    // The caller passes one or two ports, so " and " is enough as a separator: "Ports 51408 and
    // 51414".
    const QString ports = (Ports.size() == 1 ? QStringLiteral("Port ") : QStringLiteral("Ports ")) + numbers.join(QStringLiteral(" and "));
    Out.ToView(QStringLiteral("[WARNING] No firewall tool (ufw) is installed: whether a firewall lets the My Movies iOS/Android App reach ") +
        ports + QStringLiteral(" cannot be checked, and no rule can be added."));
    Out.ToView(QStringLiteral("        If the app cannot connect, open ") + ports +
        QStringLiteral(" (TCP) Inbound in the firewall this PC uses."));
    Out.ToView(QString());
}

// Step 2 or 3 of the check for one port: the server listens, or the reason it cannot; a
// listening port is then held up against the firewall. A port that listens while ufw is not
// installed goes to Unchecked.
void OpenPort(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& P, const tFirewallTools& Tools, QList<quint16>& Unchecked)
{
    QString error;
    // Activate makes the server listen and fills in the reason when it fails. A port without an
    // Activate function counts as failed too, with an empty reason.
    if (!P.Activate || !P.Activate(&error)) {
        ListenFailed(Out, P.Port, error, Tools);
        return;
    }
    // Without a status function the port listens and nothing is said about the firewall.
    if (!Tools.UfwStatus) return;
    const tUfwStatus status = Tools.UfwStatus(Tools.UfwProgram);
    if (!status.Present) {
        // Collected instead of reported here, so that both ports share one note at the end.
        Unchecked.append(P.Port);
        return;
    }
    const QString port = PortText(P.Port);
    const QStringList subnets = Tools.LocalSubnets ? Tools.LocalSubnets() : QStringList();
    // This has to come before UfwLetsIn: an unreadable status has no text, which would be taken
    // for a firewall that is switched off.
    if (!status.Readable) {
        Out.ToView(QStringLiteral("[WARNING] The ufw firewall is on, and whether it lets the phone reach Port ") + port +
            QStringLiteral(" cannot be read (") + status.Error + QLatin1Char(')'));
        Out.ToView(QStringLiteral("        If the My Movies iOS/Android App cannot connect, type: ") + UfwCommandText(P.Port, Tools));
        Out.ToView(QString());
        return;
    }
    // Allowed and Inactive both mean that nothing stands in the way, so the check ends without a
    // line in the view.
    if (UfwLetsIn(status.Text, P.Port, subnets) != tUfwVerdict::NotAllowed) return;
    if (!IsAdmin) {
        OpenPortInstructions(Out, P.Port, Tools);
        return;
    }
    Out.ToView(QStringLiteral("Attempting to open Port ") + port + QStringLiteral(" in the ufw firewall..."));
    AddFirewallRule(P.Port, Tools); // an error here ends the whole check
    // Read again because ufw puts a new rule behind the existing ones and goes by the first match:
    // an earlier DENY for the port still decides.
    const tUfwStatus after = Tools.UfwStatus(Tools.UfwProgram);
    if (after.Readable && UfwLetsIn(after.Text, P.Port, subnets) == tUfwVerdict::NotAllowed) {
        Out.ToView(QStringLiteral("[ERROR] Port ") + port + QStringLiteral(" is still not let in by the ufw firewall: another of its rules stops it."));
        Out.ToView(QString());
        return;
    }
    Out.ToView(QStringLiteral("Port ") + port + QStringLiteral(" Opened"));
}

// The ports of a ufw rule ("51408", "51400:51500", "80,443"): whether they hold Port.
bool PortListHolds(const QString& Ports, quint16 Port)
{
    // For "80,51400:51500" and port 51408, the part 80 is treated as the range 80 to 80 and
    // misses, and the second part holds the port.
    for (const QString& part : Ports.split(QLatin1Char(','))) {
        const QStringList range = part.split(QLatin1Char(':'));
        bool okLow = false, okHigh = false;
        const uint low = range.value(0).toUInt(&okLow);
        const uint high = range.size() == 2 ? range.value(1).toUInt(&okHigh) : low;
        // A part that is no number, such as an application's name, ends the search with no match.
        if (!okLow || (range.size() == 2 && !okHigh) || range.size() > 2) return false;
        if (Port >= low && Port <= high) return true;
    }
    return false;
}

// Whether a rule's source covers a host of one of the local networks.
bool SourceReachesLocalNetworks(const QString& From, const QStringList& LocalSubnets)
{
    const QString source = From.section(QLatin1Char(' '), 0, 0);
    // When no local network is known, the source cannot be compared and the rule is taken to
    // apply.
    if (source == QLatin1String("Anywhere") || LocalSubnets.isEmpty()) return true;
    const auto rule = source.contains(QLatin1Char('/')) ? QHostAddress::parseSubnet(source)
                                                        : std::pair<QHostAddress, int>{QHostAddress(source), 32};
    if (rule.first.isNull()) return false;
    for (const QString& net : LocalSubnets) {
        const auto local = QHostAddress::parseSubnet(net);
        // The two networks share hosts when the wider one holds the narrower one's address.
        if (rule.second <= local.second ? local.first.isInSubnet(rule) : rule.first.isInSubnet(local)) return true;
    }
    return false;
}

} // namespace

QStringList LocalIPv4Subnets()
{
    QStringList subnets;
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        // Interfaces that are down and the loopback are left out, as no phone connects through
        // them.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& e : ni.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.prefixLength() <= 0) continue;
            const quint32 mask = e.prefixLength() >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> e.prefixLength());
            const QString net = QHostAddress(e.ip().toIPv4Address() & mask).toString() + QLatin1Char('/') + QString::number(e.prefixLength());
            // Two adapters on one network give one entry, and so one firewall rule.
            if (!subnets.contains(net)) subnets.append(net);
        }
    }
    return subnets;
}

QStringList UfwAllowArguments(const QString& Subnet, quint16 Port)
{
    // The status later shows this rule as "51408/tcp" with its name after " # ", a form UfwLetsIn
    // can read back.
    return {QStringLiteral("allow"), QStringLiteral("from"), Subnet, QStringLiteral("to"), QStringLiteral("any"), QStringLiteral("port"),
        PortText(Port), QStringLiteral("proto"), QStringLiteral("tcp"), QStringLiteral("comment"), kFirewallRuleName};
}

// Goes through the rules from the top and lets the first one that covers the port over TCP and a
// local source decide, as ufw does; the default for incoming traffic applies when none fits.
tUfwVerdict UfwLetsIn(const QString& StatusVerbose, quint16 Port, const QStringList& LocalSubnets)
{
    const QStringList lines = StatusVerbose.split(QLatin1Char('\n'));
    // The status has to be the first line, which is why ReadUfwStatus cuts off whatever stands
    // before it.
    if (!lines.value(0).trimmed().startsWith(QLatin1String("Status: active"))) return tUfwVerdict::Inactive;
    bool defaultAllows = false, inRules = false;
    static const QRegularExpression columns(QStringLiteral("\\s{2,}"));
    for (QString line : lines) {
        line = line.section(QLatin1String(" # "), 0, 0).trimmed(); // the rule's comment
        if (line.startsWith(QLatin1String("Default:"))) defaultAllows = line.contains(QLatin1String("allow (incoming)"));
        // The dashes stand under the column headings; until they are seen, no line is taken for a
        // rule.
        if (line.startsWith(QLatin1String("--"))) {
            inRules = true;
            continue;
        }
        // IPv6 rules are passed over, since the local networks they would be compared with are
        // IPv4.
        if (!inRules || line.isEmpty() || line.contains(QLatin1String("(v6)"))) continue;
        const QStringList cells = line.split(columns);
        if (cells.size() < 3) continue;
        const QString action = cells.at(1);
        // Rules for outgoing and forwarded traffic have no say in whether the phone gets in.
        if (action.endsWith(QLatin1String(" OUT")) || action.endsWith(QLatin1String(" FWD"))) continue;
        // "To": "51408/tcp", "Anywhere", "192.168.1.5 51408/tcp", "51408/tcp on eth0", an
        // application's name (its ports are not known here: no match).
        const QStringList to = cells.at(0).section(QLatin1String(" on "), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The port is the last word when an address stands before it. An empty cell gives an empty
        // text, which matches no port.
        const QString last = to.value(to.size() - 1);
        bool holds = false;
        if (last == QLatin1String("Anywhere") || (to.size() == 1 && !QHostAddress::parseSubnet(last.contains(QLatin1Char('/')) ? last : last + QStringLiteral("/32")).first.isNull()))
            holds = true; // every port (of one address)
        else {
            // "51408" without a protocol covers TCP as well, while "51408/udp" is no match.
            const QString proto = last.section(QLatin1Char('/'), 1);
            holds = (proto.isEmpty() || proto == QLatin1String("tcp")) && PortListHolds(last.section(QLatin1Char('/'), 0, 0), Port);
        }
        if (!holds || !SourceReachesLocalNetworks(cells.at(2), LocalSubnets)) continue;
        // LIMIT lets connections in and only restrains their rate, so it counts as allowed; DENY
        // and REJECT do not.
        return action.startsWith(QLatin1String("ALLOW")) || action.startsWith(QLatin1String("LIMIT")) ? tUfwVerdict::Allowed : tUfwVerdict::NotAllowed;
    }
    return defaultAllows ? tUfwVerdict::Allowed : tUfwVerdict::NotAllowed;
}

tUfwStatus ReadUfwStatus(const QString& Ufw, bool Privileged, const QString& ConfFile)
{
    tUfwStatus status;
    // Present stays unset when the program is missing or cannot be run, and OpenPort then puts the
    // port on its unchecked list.
    if (!QFileInfo(Ufw).isExecutable()) return status;
    status.Present = true;
    if (!Privileged) {
        // Whether ufw is switched on is in its configuration, which anyone may read; its rules
        // are for administrators only.
        QFile conf(ConfFile);
        // A whole line has to read "ENABLED=yes"; a file that cannot be opened counts as switched
        // off.
        const bool on = conf.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n')).contains(QStringLiteral("ENABLED=yes"));
        if (!on) {
            status.Readable = true;
            // Worded like the tool's own answer, so that UfwLetsIn gives Inactive for it.
            status.Text = QStringLiteral("Status: inactive");
        } else {
            status.Error = QStringLiteral("its rules need administrator rights");
        }
        return status;
    }
    QProcess p;
    // Error messages are merged into the output, where the failure branch can take its reason from
    // them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Ufw, {QStringLiteral("status"), QStringLiteral("verbose")});
    // Blocks the calling thread, for up to 10 seconds to start and 30 more to finish.
    const bool done = p.waitForStarted(10000) && p.waitForFinished(30000);
    const QString text = QString::fromLocal8Bit(p.readAll());
    if (!done || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // After a timeout the program may still be running; it is ended here before p goes out of
        // scope.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        // The last line of the output serves as the reason.
        status.Error = text.trimmed().isEmpty() ? QStringLiteral("ufw did not answer") : text.trimmed().section(QLatin1Char('\n'), -1);
        return status;
    }
    // Lines other than the status (warnings about the tool's own files) stand before it.
    const qsizetype at = text.indexOf(QLatin1String("Status: "));
    status.Readable = at >= 0;
    status.Text = at >= 0 ? text.mid(at) : QString();
    if (at < 0) status.Error = QStringLiteral("ufw gave no status");
    return status;
}

tFirewallTools LinuxFirewallTools()
{
    tFirewallTools t;
    t.PortUser = [](quint16 Port) { return ShowTCPPortUser(Port); };
    // Whether the rules can be read is decided by the effective user at each call, separately from
    // the IsAdmin value given to CheckFirewall.
    t.UfwStatus = [](const QString& Ufw) { return ReadUfwStatus(Ufw, ::geteuid() == 0); };
    t.LocalSubnets = LocalIPv4Subnets;
    return t;
}

void CheckFirewall(const tTrayOutput& Out, bool IsAdmin, const tPhonePort& WMC, const tPhonePort& MyMovies, const tFirewallTools& Tools)
{
    try {
        // Has to run before the servers start, because afterwards the tray itself would be the one
        // holding the ports. A port in use is only reported here; its server is still tried below.
        for (const tPhonePort* p : {&WMC, &MyMovies}) {
            const QString user = Tools.PortUser ? Tools.PortUser(p->Port) : QStringLiteral("Unused");
            if (user == QLatin1String("Unused")) continue;
            Out.ToView(QStringLiteral("[WARNING] Port ") + PortText(p->Port) + QStringLiteral(" is already in use by: ") + user);
            Out.ToView(QString());
        }
        QList<quint16> unchecked;
        // The servers are started inside these calls, so an exception from the first port means
        // the second one's Activate is not called.
        OpenPort(Out, IsAdmin, WMC, Tools, unchecked);
        OpenPort(Out, IsAdmin, MyMovies, Tools, unchecked);
        if (!unchecked.isEmpty())
            NoFirewallToolNote(Out, unchecked);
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
        // The qualified name is needed because the member of the same name hides the free
        // function. The tools are put together anew for each check.
        TGX_SysTray::CheckFirewall(Out, IsAdmin, WMC, MyMovies, LinuxFirewallTools());
    }
};

} // namespace

// The caller owns the guard and has to keep it for as long as the window uses it, since
// tTrayServices holds a bare pointer.
std::unique_ptr<ITrayPortGuard> CreateLinuxPortGuard() { return std::make_unique<tLinuxPortGuard>(); }

} // namespace TGX_SysTray
