#include "platform/PeerPolicy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <mutex>
#include <net/if_arp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

struct tNetwork
{
    QHostAddress Address; // an address of this PC
    int Prefix = 0;       // its network's prefix length
    bool Lan = true;      // false for a tunnel or point-to-point link (a VPN): its network is no local network
};

// The kinds of link that carry a network from elsewhere (a VPN, an overlay, a dial-up or mobile
// link), by the kernel's name of their driver ("tun" is tun and tap alike).
const char* const kTunnelKinds[] = {"tun", "wireguard", "vxlan", "geneve", "gretap", "ip6gretap", "erspan", "ip6erspan", "gre", "ip6gre",
    "ipip", "ip6tnl", "sit", "vti", "vti6", "xfrm", "l2tp", "ppp", "ovpn", "ovpn-dco", "bareudp", "amt", "gtp", "pfcp"};

// Link types of IP-only links: tunnels (IPIP, GRE, SIT, and none at all as tun and WireGuard
// have), PPP, SLIP and raw IP (a mobile modem).
bool TunnelLinkType(unsigned Type)
{
    static const unsigned types[] = {ARPHRD_SLIP, ARPHRD_CSLIP, ARPHRD_SLIP6, ARPHRD_CSLIP6, ARPHRD_PPP, ARPHRD_RAWIP, ARPHRD_TUNNEL,
        ARPHRD_TUNNEL6, ARPHRD_SIT, ARPHRD_IPGRE, 823 /* GRE over IPv6 */, ARPHRD_NONE, ARPHRD_VOID};
    return std::find(std::begin(types), std::end(types), Type) != std::end(types);
}

// The interfaces of this thread's network namespace that are tunnels, by name, from the
// kernel's routing socket (the link's kind and type); false when it cannot be asked.
bool TunnelsByNetlink(QSet<QString>& Tunnels)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return false;
    const std::shared_ptr<void> closing(nullptr, [fd](void*) { ::close(fd); });
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    struct
    {
        nlmsghdr head;
        ifinfomsg info;
    } request{};
    request.head.nlmsg_len = sizeof request;
    request.head.nlmsg_type = RTM_GETLINK;
    request.head.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.head.nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) return false;
        int left = int(n);
        for (auto* m = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(m, left); m = NLMSG_NEXT(m, left)) {
            if (m->nlmsg_type == NLMSG_DONE) return true;
            if (m->nlmsg_type == NLMSG_ERROR) return false;
            if (m->nlmsg_type != RTM_NEWLINK) continue;
            const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(m));
            QString name, kind;
            int attrLeft = int(IFLA_PAYLOAD(m));
            for (auto* a = IFLA_RTA(info); RTA_OK(a, attrLeft); a = RTA_NEXT(a, attrLeft)) {
                if (a->rta_type == IFLA_IFNAME) name = QString::fromUtf8(static_cast<const char*>(RTA_DATA(a)));
                if (a->rta_type != IFLA_LINKINFO) continue;
                int nestedLeft = int(RTA_PAYLOAD(a));
                for (auto* k = static_cast<rtattr*>(RTA_DATA(a)); RTA_OK(k, nestedLeft); k = RTA_NEXT(k, nestedLeft))
                    if (k->rta_type == IFLA_INFO_KIND) kind = QString::fromUtf8(static_cast<const char*>(RTA_DATA(k)));
            }
            const bool tunnelKind = std::any_of(std::begin(kTunnelKinds), std::end(kTunnelKinds), [&](const char* t) { return kind == QLatin1String(t); });
            if (!name.isEmpty() && (tunnelKind || TunnelLinkType(info->ifi_type))) Tunnels.insert(name);
        }
    }
}

// The same from /sys/class/net, for when the routing socket cannot be had (it shows the
// interfaces of the namespace /sys was mounted in).
QSet<QString> TunnelsBySysfs()
{
    QSet<QString> tunnels;
    const QDir net(QStringLiteral("/sys/class/net"));
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString dir = net.filePath(name) + QLatin1Char('/');
        QFile type(dir + QStringLiteral("type")), uevent(dir + QStringLiteral("uevent"));
        const unsigned linkType = type.open(QIODevice::ReadOnly) ? type.readAll().trimmed().toUInt() : 1;
        QString devType;
        if (uevent.open(QIODevice::ReadOnly))
            for (const QByteArray& line : uevent.readAll().split('\n'))
                if (line.startsWith("DEVTYPE=")) devType = QString::fromUtf8(line.mid(8).trimmed());
        const bool tunnelKind = std::any_of(std::begin(kTunnelKinds), std::end(kTunnelKinds), [&](const char* t) { return devType == QLatin1String(t); });
        if (QFile::exists(dir + QStringLiteral("tun_flags")) || TunnelLinkType(linkType) || tunnelKind) tunnels.insert(name);
    }
    return tunnels;
}

// A VPN's tunnel or a point-to-point link reaches other sites, not this PC's local network:
// a 10.0.0.0/8 handed out by a VPN would otherwise make every host in it a local peer. That
// holds for tunnels that look like Ethernet (tap, VXLAN, GRE taps) as well.
bool IsLan(const QNetworkInterface& i, const QSet<QString>& Tunnels)
{
    if (i.flags() & QNetworkInterface::IsPointToPoint) return false;
    if (Tunnels.contains(i.name())) return false;
    switch (i.type()) {
    case QNetworkInterface::Ppp:
    case QNetworkInterface::Slip:
    case QNetworkInterface::Virtual:
        return false;
    default:
        return true;
    }
}

// A peer address as the kernel gives it; IPv4-mapped IPv6 addresses become IPv4 ones.
QHostAddress Normalised(const QString& Address)
{
    QHostAddress a(Address);
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped) return QHostAddress(v4);
    a.setScopeId(QString());
    return a;
}

std::vector<tNetwork> ReadNetworks()
{
    std::vector<tNetwork> networks;
    QSet<QString> tunnels;
    if (!TunnelsByNetlink(tunnels)) tunnels = TunnelsBySysfs();
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        const bool lan = IsLan(i, tunnels);
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            QHostAddress ip = e.ip();
            ip.setScopeId(QString());
            if (ip.isNull()) continue;
            networks.push_back({ip, std::max(0, e.prefixLength()), lan});
        }
    }
    return networks;
}

// The network namespace the calling thread sees (0 when it cannot be told).
ino_t NetworkNamespace()
{
    struct stat st
    {
    };
    return ::stat("/proc/thread-self/ns/net", &st) == 0 ? st.st_ino : 0;
}

// The interfaces, read again when the copy is older than a few seconds or was read in
// another network namespace.
std::vector<tNetwork> Networks()
{
    static std::mutex lock;
    static std::vector<tNetwork> cached;
    static QElapsedTimer age;
    static ino_t cachedNamespace = 0;
    const ino_t ns = NetworkNamespace();
    std::lock_guard l(lock);
    if (!age.isValid() || age.elapsed() > 5000 || ns != cachedNamespace) {
        cached = ReadNetworks();
        cachedNamespace = ns;
        age.start();
    }
    return cached;
}

bool TestRule(const QHostAddress& Peer, tPeerKind& Kind)
{
    const QString rules = qEnvironmentVariable("TGX_PEER_KINDS");
    if (rules.isEmpty()) return false;
    for (const QString& rule : rules.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = rule.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(rule.left(eq).trimmed());
        if (subnet.first.isNull() || !Peer.isInSubnet(subnet)) continue;
        const QString kind = rule.mid(eq + 1).trimmed().toLower();
        Kind = kind == QLatin1String("thispc") ? tPeerKind::ThisPC
            : kind == QLatin1String("local")   ? tPeerKind::LocalNetwork
                                               : tPeerKind::Outside;
        return true;
    }
    return false;
}

} // namespace

tPeerKind ClassifyPeer(const QString& Address)
{
    const QHostAddress peer = Normalised(Address);
    if (peer.isNull()) return tPeerKind::Outside;
    tPeerKind kind;
    if (TestRule(peer, kind)) return kind;
    if (peer.isLoopback()) return tPeerKind::ThisPC;
    const std::vector<tNetwork> networks = Networks();
    for (const tNetwork& n : networks)
        if (n.Address == peer) return tPeerKind::ThisPC;
    for (const tNetwork& n : networks)
        if (n.Lan && !n.Address.isLoopback() && n.Address.protocol() == peer.protocol() && peer.isInSubnet(n.Address, n.Prefix))
            return tPeerKind::LocalNetwork;
    return tPeerKind::Outside;
}

QStringList LocalNetworks()
{
    QStringList v4, v6;
    for (const tNetwork& n : ReadNetworks()) {
        if (n.Address.isLoopback() || !n.Lan) continue;
        QString text;
        if (n.Address.protocol() == QAbstractSocket::IPv4Protocol) {
            const quint32 mask = n.Prefix <= 0 ? 0u : ~0u << (32 - std::min(n.Prefix, 32));
            text = QHostAddress(n.Address.toIPv4Address() & mask).toString() + QLatin1Char('/') + QString::number(n.Prefix);
            if (!v4.contains(text)) v4 << text;
        } else {
            Q_IPV6ADDR bytes = n.Address.toIPv6Address();
            for (int b = 0; b < 16; ++b) {
                const int keep = std::clamp(n.Prefix - b * 8, 0, 8);
                bytes[b] &= quint8(keep == 0 ? 0 : 0xFF << (8 - keep));
            }
            text = QHostAddress(bytes).toString() + QLatin1Char('/') + QString::number(n.Prefix);
            if (!v6.contains(text)) v6 << text;
        }
    }
    return v4 + v6;
}

namespace {

// The host addresses of an IPv4 network of Prefix bits (a /31 has two, a /32 one).
qint64 IPv4Hosts(int Prefix)
{
    if (Prefix >= 32) return 1;
    if (Prefix == 31) return 2;
    return (qint64(1) << (32 - std::max(0, Prefix))) - 2;
}

} // namespace

tLocalPeerAddresses LocalPeerAddresses()
{
    tLocalPeerAddresses count;
    const std::vector<tNetwork> networks = Networks();
    QSet<QPair<quint32, int>> counted;
    for (const tNetwork& n : networks) {
        if (!n.Lan || n.Address.isLoopback()) continue;
        if (n.Address.protocol() == QAbstractSocket::IPv6Protocol) {
            count.IPv6 = true;
            continue;
        }
        if (n.Address.protocol() != QAbstractSocket::IPv4Protocol) continue;
        const int prefix = std::clamp(n.Prefix, 0, 32);
        const quint32 mask = prefix == 0 ? 0u : ~0u << (32 - prefix);
        if (!counted.contains({n.Address.toIPv4Address() & mask, prefix})) {
            counted.insert({n.Address.toIPv4Address() & mask, prefix});
            count.IPv4 += IPv4Hosts(prefix);
        }
        count.IPv4 -= 1; // this PC's own address in it
    }
    for (const QString& rule : qEnvironmentVariable("TGX_PEER_KINDS").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = rule.indexOf(QLatin1Char('='));
        if (eq < 0 || rule.mid(eq + 1).trimmed().toLower() != QLatin1String("local")) continue;
        const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(rule.left(eq).trimmed());
        if (subnet.first.protocol() == QAbstractSocket::IPv6Protocol) count.IPv6 = true;
        if (subnet.first.protocol() == QAbstractSocket::IPv4Protocol) count.IPv4 += IPv4Hosts(subnet.second);
    }
    count.IPv4 = std::max<qint64>(0, count.IPv4);
    return count;
}
