#include "platform/PeerPolicy.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPair>
#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct tNetwork
{
    QHostAddress Address; // an address of this PC
    int Prefix = 0;       // its network's prefix length
    bool Lan = true;      // false for a tunnel or point-to-point link (a VPN): its network is no local network
};

// A VPN's tunnel or a point-to-point link reaches other sites, not this PC's local network:
// a 10.0.0.0/8 handed out by a VPN would otherwise make every host in it a local peer.
bool IsLan(const QNetworkInterface& i)
{
    if (i.flags() & QNetworkInterface::IsPointToPoint) return false;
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
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        const bool lan = IsLan(i);
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            QHostAddress ip = e.ip();
            ip.setScopeId(QString());
            if (ip.isNull()) continue;
            networks.push_back({ip, std::max(0, e.prefixLength()), lan});
        }
    }
    return networks;
}

// The interfaces, read again when the copy is older than a few seconds.
std::vector<tNetwork> Networks()
{
    static std::mutex lock;
    static std::vector<tNetwork> cached;
    static QElapsedTimer age;
    std::lock_guard l(lock);
    if (!age.isValid() || age.elapsed() > 5000) {
        cached = ReadNetworks();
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
