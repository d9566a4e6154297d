#pragma once
// Who may talk to the programs' listening ports: this PC (loopback and the addresses of its
// own interfaces) and the local networks of its interfaces (their subnets; not those of
// tunnels of any kind, tun, tap, WireGuard, VXLAN, GRE, PPP, nor of point-to-point links). Every other peer is refused before a
// byte is read. The interface list is read again at most every few
// seconds, so a network that comes up later is taken without a restart.
//
// Test runs classify loopback addresses of their own with TGX_PEER_KINDS: rules separated by
// ';', each "<address>/<prefix>=<kind>" with kind "thispc", "local" or "outside"; the first
// rule that matches wins, before the interfaces are looked at.
#include <QString>
#include <QStringList>

enum class tPeerKind {
    ThisPC,
    LocalNetwork,
    Outside
};

// The kind of a peer by its address text (IPv4, IPv6 or IPv4-mapped IPv6).
tPeerKind ClassifyPeer(const QString& Address);
inline bool PeerAllowed(const QString& Address) { return ClassifyPeer(Address) != tPeerKind::Outside; }

// The networks of this PC's interfaces that are up, loopback, tunnels and point-to-point links
// excepted ("192.168.1.0/24", "fd00:1::/64"), IPv4 first: what a firewall rule opens a port to.
QStringList LocalNetworks();

// The addresses other PCs of the local networks may have: the host addresses of the local IPv4
// networks, this PC's own excepted (and those of the local ranges of TGX_PEER_KINDS), and
// whether a local network is an IPv6 one (whose addresses are past counting).
struct tLocalPeerAddresses
{
    qint64 IPv4 = 0;
    bool IPv6 = false;
};
tLocalPeerAddresses LocalPeerAddresses();
