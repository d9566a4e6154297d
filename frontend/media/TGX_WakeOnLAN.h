#pragma once
// Wake-on-LAN magic packets and the small network helpers of the device form: MAC text to
// bytes and back, IPv4 numbers to text, name and address resolution, ARP table lookups.
#include "frontend/data/TGX_Settings.h"
#include "platform/GlobalsReset.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <array>
#include <memory>

// One IPv4 interface of this PC.
struct tNetworkInterface
{
    QString ComputerName;
    QString AddrIP;
    QString SubnetMask;
    QString AddrNet;
    QString AddrLimitedBroadcast;
    QString AddrDirectedBroadcast;
    bool IsInterfaceUp = false;
    bool BroadcastSupport = false;
    bool IsLoopback = false;
};

using tMAC8 = std::array<quint8, 8>;
using tMAC6 = std::array<quint8, 6>;

// Where a magic packet goes: the interface it leaves from (for the log) and the receiver.
struct tWakeTarget
{
    int Index = -1; // position of the interface in the list
    QString AddrIP, SubnetMask, Broadcast;
    QHostAddress Destination;
    quint16 Port = 9;
};

// Chooses the target of one attempt; False when no interface can send now.
class IWakeTargetProvider
{
public:
    virtual ~IWakeTargetProvider() = default;
    virtual bool Choose(tWakeTarget& Target) = 0;
};
// The directed broadcast of the first interface that is up, broadcasts and is no loopback.
std::unique_ptr<IWakeTargetProvider> CreateLinuxWakeTargetProvider();
// The provider in force (nullptr restores the Linux one).
IWakeTargetProvider& WakeTargetProvider();
void SetWakeTargetProvider(std::unique_ptr<IWakeTargetProvider> Provider);

// The ARP table text ("/proc/net/arp" unless a test names another file).
inline QString ArpTableFile = QStringLiteral("/proc/net/arp");
inline void ResetWakeOnLANGlobals()
{
    ArpTableFile = QStringLiteral("/proc/net/arp");
    SetWakeTargetProvider(nullptr);
}
inline const tGlobalsResetRegistrar WakeOnLANGlobalsRegistrar{ResetWakeOnLANGlobals};

// The 102-byte packet: six 0xFF bytes, then the MAC sixteen times.
QByteArray MagicPacket(const tMAC8& MAC);
bool EventHandler_SendMagicPacket(const QString& TargetMACAddress, const QString& LogFile);
bool GetNetworkInterfaces(QList<tNetworkInterface>& List);
// (NOT mask) OR (address AND mask), dotted decimal; empty when either text is no IPv4 address.
QString DirectedBroadcast(const QString& Address, const QString& Mask);
tMAC8 StrToMACBytes(const QString& MAC);
QString MAC6BytesToStr(const tMAC6& MAC);
tMAC6 MAC6(const tMAC8& MAC);
QString DWORDtoIPv4Address(quint32 Address);
QString HostNameToIPAddr(const QString& HostName);
QString IPAddrToHostName(const QString& Address);
tMAC6 IPAddressToMAC6(const QString& Address);
QString MACtoIPAddress(const tMAC8& MAC);
// The rows of an ARP table text: IPv4 address and MAC bytes (malformed rows are skipped).
QList<QPair<QString, tMAC6>> ParseArpTable(const QString& Text);
QString LocalComputerName();

// The device form's text rules.
QString FormatMACStr(const QString& Text);
int GetDeviceNum(const QString& ControlName);
int TimeoutFromText(const QString& Text);
bool HasChanged(const tEvtHan_WakeOnLAN& New, const tEvtHan_WakeOnLAN& Old);
