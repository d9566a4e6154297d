/*
 * Wakes another computer by broadcasting a magic packet and supplies the network helpers around
 * that. Sending turns the MAC text into the packet, asks the wake target provider for a usable
 * interface, repeatedly if need be, and sends one UDP datagram to that interface's broadcast
 * address. The provider is one replaceable object shared by all callers and created on first use.
 * The lookups between IP and MAC addresses read the system's ARP table afresh on each call.
 */
#include "frontend/media/TGX_WakeOnLAN.h"

#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTime>
#include <QUdpSocket>

namespace {

std::unique_ptr<IWakeTargetProvider> g_provider;

QString Stamp() { return QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(']'); }

void LogLine(const QString& LogFile, const QString& Text)
{
    if (Settings.Debug && !LogFile.isEmpty())
        FuncAppendString(LogFile, Stamp() + Text);
}

quint32 IPv4Of(const QString& Text, bool& ok)
{
    QHostAddress a;
    ok = a.setAddress(Text) && a.protocol() == QAbstractSocket::IPv4Protocol;
    return ok ? a.toIPv4Address() : 0;
}

QString IPv4Text(quint32 HostOrder) { return QHostAddress(HostOrder).toString(); }

// Takes the first IPv4 address in the list whose interface is up, can broadcast and is not the
// loopback. Index is the position in that list, not the system's own interface number.
class tLinuxWakeTargets final : public IWakeTargetProvider
{
public:
    bool Choose(tWakeTarget& Target) override
    {
        QList<tNetworkInterface> list;
        GetNetworkInterfaces(list);
        for (int i = 0; i < list.size(); ++i) {
            const tNetworkInterface& n = list.at(i);
            if (!n.IsInterfaceUp || !n.BroadcastSupport || n.IsLoopback)
                continue;
            Target.Index = i;
            Target.AddrIP = n.AddrIP;
            Target.SubnetMask = n.SubnetMask;
            Target.Broadcast = n.AddrDirectedBroadcast;
            Target.Destination = QHostAddress(n.AddrDirectedBroadcast);
            Target.Port = 9;
            // An empty broadcast text gives a null address. Target is already filled in by then,
            // so a caller must not use it after false.
            return !Target.Destination.isNull();
        }
        return false;
    }
};

// Returns 0 when the pair is cut short or not hexadecimal, the same as for a real "00"; callers
// get no sign of the difference.
int HexPair(const QString& Text, int At)
{
    const auto hex = [](QChar c) { return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')); };
    if (At + 1 >= Text.size() || !hex(Text.at(At)) || !hex(Text.at(At + 1)))
        return 0;
    return Text.mid(At, 2).toInt(nullptr, 16);
}

} // namespace

std::unique_ptr<IWakeTargetProvider> CreateLinuxWakeTargetProvider() { return std::make_unique<tLinuxWakeTargets>(); }

// The reference holds only until SetWakeTargetProvider replaces the object.
IWakeTargetProvider& WakeTargetProvider()
{
    if (!g_provider)
        g_provider = CreateLinuxWakeTargetProvider();
    return *g_provider;
}

// A null Provider brings the Linux one back at the next use.
void SetWakeTargetProvider(std::unique_ptr<IWakeTargetProvider> Provider) { g_provider = std::move(Provider); }

// Six bytes of FF, then the address 16 times: 6 + 16 * 6 = 102 bytes. Only the first six of the
// eight MAC bytes go in.
QByteArray MagicPacket(const tMAC8& MAC)
{
    QByteArray p(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 6; ++b)
            p.append(char(MAC[static_cast<std::size_t>(b)]));
    return p;
}

bool EventHandler_SendMagicPacket(const QString& TargetMACAddress, const QString& LogFile)
{
    // A MAC of the wrong length would wake nothing: nothing is sent.
    if (TargetMACAddress.trimmed().size() != 17) {
        LogLine(LogFile, QStringLiteral("       Magic Packet not sent, the MAC address is not 17 characters long."));
        return false;
    }
    const QByteArray packet = MagicPacket(StrToMACBytes(TargetMACAddress));
    tWakeTarget target;
    bool found = false;
    // The provider is asked anew on each attempt, because an interface may come up while this
    // waits.
    for (int attempt = 1; attempt <= 60; ++attempt) {
        // A fresh target for each attempt keeps half-filled values of a failed one out of the
        // result.
        tWakeTarget t;
        if (WakeTargetProvider().Choose(t)) {
            target = t;
            found = true;
            LogLine(LogFile, QStringLiteral("       WOL found Network Interface ") + QString::number(t.Index) + QStringLiteral(" is UP and operational"));
            break;
        }
        LogLine(LogFile, QStringLiteral("       WOL could not find an available NIC, retrying in 1 sec - [Attempt ") + QString::number(attempt) + QLatin1Char(']'));
        // The pause is cut into one-millisecond sleeps so that Pump runs between them, instead of
        // the caller being blocked throughout.
        for (int i = 0; i < 500; ++i) {
            SleepMs(1);
            Pump();
        }
    }
    if (!found) {
        LogLine(LogFile, QStringLiteral("       Magic Packet not sent, an available NIC was not UP and operational."));
        return false;
    }
    LogLine(LogFile, QStringLiteral("       Magic Packet from IP ") + target.AddrIP + QStringLiteral(" on Subnet ") + target.SubnetMask + QStringLiteral(" going to Broadcast Address ") + target.Broadcast);
    QUdpSocket socket;
    // Port 0 lets the system pick a free local port.
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return false;
    const qint64 sent = socket.writeDatagram(packet, target.Destination, target.Port);
    // True means the whole datagram was handed to the network; nothing confirms that the target
    // woke up.
    return sent == packet.size();
}

bool GetNetworkInterfaces(QList<tNetworkInterface>& List)
{
    List.clear();
    const QString name = LocalComputerName();
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        for (const QNetworkAddressEntry& e : ni.addressEntries()) {
            // One row is made per IPv4 address, so an interface with two of them appears twice and
            // one without is left out.
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            tNetworkInterface n;
            n.ComputerName = name;
            n.AddrIP = e.ip().toString();
            n.SubnetMask = e.netmask().toString();
            bool ok1 = false, ok2 = false;
            const quint32 ip = IPv4Of(n.AddrIP, ok1), mask = IPv4Of(n.SubnetMask, ok2);
            n.AddrNet = IPv4Text(ip & mask);
            n.AddrLimitedBroadcast = e.broadcast().isNull() ? QString() : e.broadcast().toString();
            n.AddrDirectedBroadcast = DirectedBroadcast(n.AddrIP, n.SubnetMask);
            n.IsInterfaceUp = flags.testFlag(QNetworkInterface::IsUp);
            n.BroadcastSupport = flags.testFlag(QNetworkInterface::CanBroadcast);
            n.IsLoopback = flags.testFlag(QNetworkInterface::IsLoopBack);
            List.append(n);
        }
    }
    return true;
}

QString DirectedBroadcast(const QString& Address, const QString& Mask)
{
    bool ok1 = false, ok2 = false;
    const quint32 ip = IPv4Of(Address, ok1), mask = IPv4Of(Mask, ok2);
    if (!ok1 || !ok2)
        return QString();
    return IPv4Text(~mask | (ip & mask));
}

// Pair i starts at character i * 3, and the characters between pairs are not looked at, so "-"
// serves as well as ":". Bytes 6 and 7 stay 0, as MACtoIPAddress requires; a text of the wrong
// length gives all zeros.
tMAC8 StrToMACBytes(const QString& MAC)
{
    tMAC8 r{};
    const QString t = MAC.trimmed();
    if (t.size() != 17)
        return r;
    for (int i = 0; i < 6; ++i)
        r[static_cast<std::size_t>(i)] = static_cast<quint8>(HexPair(t, i * 3));
    return r;
}

QString MAC6BytesToStr(const tMAC6& MAC)
{
    QStringList parts;
    for (quint8 b : MAC)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

tMAC6 MAC6(const tMAC8& MAC)
{
    tMAC6 r{};
    std::copy_n(MAC.begin(), 6, r.begin());
    return r;
}

QString DWORDtoIPv4Address(quint32 Address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Address & 0xFF)
        .arg((Address >> 8) & 0xFF)
        .arg((Address >> 16) & 0xFF)
        .arg((Address >> 24) & 0xFF);
}

QString HostNameToIPAddr(const QString& HostName)
{
    if (HostName.trimmed().isEmpty())
        return QString();
    // This lookup blocks the calling thread until it is answered or fails.
    const QHostInfo info = QHostInfo::fromName(HostName.trimmed());
    if (info.error() != QHostInfo::NoError)
        return QString();
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return QString();
}

QString IPAddrToHostName(const QString& Address)
{
    QHostAddress a;
    if (!a.setAddress(Address.trimmed()) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    const QHostInfo info = QHostInfo::fromName(a.toString());
    // When no name is known, the lookup hands back the address text itself, which must not pass
    // for a name.
    if (info.error() != QHostInfo::NoError || info.hostName().isEmpty() || info.hostName() == a.toString())
        return QString();
    return info.hostName();
}

QList<QPair<QString, tMAC6>> ParseArpTable(const QString& Text)
{
    QList<QPair<QString, tMAC6>> rows;
    const QStringList lines = Text.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QStringList f = lines.at(i).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 4)
            continue;
        QHostAddress a;
        if (!a.setAddress(f.at(0)) || a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString mac = f.at(3);
        if (mac.size() != 17)
            continue;
        bool good = true;
        tMAC6 m{};
        for (int b = 0; b < 6 && good; ++b) {
            bool ok = false;
            m[static_cast<std::size_t>(b)] = static_cast<quint8>(mac.mid(b * 3, 2).toUInt(&ok, 16));
            // A colon must follow each pair but the last; the first bad pair ends the loop and
            // drops the row.
            good = ok && (b == 5 || mac.at(b * 3 + 2) == QLatin1Char(':'));
        }
        if (good)
            rows.append({a.toString(), m});
    }
    return rows;
}

namespace {
QString ReadArp()
{
    QFile f(ArpTableFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Reads at most 1 MiB.
    return QString::fromLatin1(f.read(1 << 20));
}
} // namespace

// Addresses are compared as text, so Address must be in plain dotted form without spaces. All
// zeros means that no row matched.
tMAC6 IPAddressToMAC6(const QString& Address)
{
    for (const auto& row : ParseArpTable(ReadArp()))
        if (row.first == Address)
            return row.second;
    return tMAC6{};
}

QString MACtoIPAddress(const tMAC8& MAC)
{
    // The table holds six-byte addresses, so a longer one cannot be found there.
    if (MAC[6] != 0 || MAC[7] != 0)
        return QString();
    const tMAC6 m = MAC6(MAC);
    for (const auto& row : ParseArpTable(ReadArp()))
        if (row.second == m)
            return row.first;
    return QString();
}

QString LocalComputerName() { return QSysInfo::machineHostName(); }

QString FormatMACStr(const QString& Text)
{
    const QString t = Text.trimmed();
    QString r;
    for (QChar c : t) {
        const int n = r.size();
        // A colon goes in only once a further character follows a full pair, so "AABBC" becomes
        // "AA:BB:C" while "AA" stays "AA". Typed colons are dropped below, which keeps them from
        // doubling.
        if (n == 2 || n == 5 || n == 8 || n == 11 || n == 14)
            r += QLatin1Char(':');
        if (c != QLatin1Char(':'))
            r += c;
    }
    return r.left(17);
}

// Reads the number from the part after the first underscore: "Edit_Device3" gives 3. A name
// without such a number gives 0.
int GetDeviceNum(const QString& ControlName)
{
    const QStringList parts = ControlName.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return 0;
    QString s = parts.at(1);
    s.remove(QStringLiteral("Device"));
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? n : 0;
}

int TimeoutFromText(const QString& Text)
{
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    return ok ? n : 300;
}

// MAC addresses and names that differ only in letter case count as unchanged.
bool HasChanged(const tEvtHan_WakeOnLAN& New, const tEvtHan_WakeOnLAN& Old)
{
    for (int i = tWOLDevices::Low; i <= tWOLDevices::High; ++i) {
        const tWOLDevice& a = New.Devices[i];
        const tWOLDevice& b = Old.Devices[i];
        if (a.MACAddress.compare(b.MACAddress, Qt::CaseInsensitive) != 0 ||
            a.PCName.compare(b.PCName, Qt::CaseInsensitive) != 0 || a.WakeOnTGXStart != b.WakeOnTGXStart ||
            a.WakeOnPlayback != b.WakeOnPlayback || a.WakeOnResuming != b.WakeOnResuming)
            return true;
    }
    return New.Timeout != Old.Timeout;
}
