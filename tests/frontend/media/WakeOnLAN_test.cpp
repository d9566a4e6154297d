/*
 * Tests sending a magic packet over a real UDP socket on the loopback, and the helpers around it:
 * MAC and IP texts, ARP table lookups, name resolution and the form's parsing and comparing. In
 * the sending tests a LoopbackTarget is installed as the provider and directs the packet to the
 * port of a Receiver, which collects what arrives. The provider and ArpTableFile are not put back
 * after a test, so a test that depends on one sets its own first.
 */
#include "frontend/media/TGX_WakeOnLAN.h"
#include "shared/TGX_Logging.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Sends to 127.0.0.1 and the receiver's port, as if that were the chosen interface.
class LoopbackTarget final : public IWakeTargetProvider
{
public:
    // FailFirst is the number of calls that fail before the first success; 0 succeeds at once and
    // a negative value fails forever.
    explicit LoopbackTarget(quint16 Port, int FailFirst = 0) : port_(Port), failFirst_(FailFirst) {}
    bool Choose(tWakeTarget& T) override
    {
        // Counted before the decision, so failed attempts are included.
        ++calls;
        if (failFirst_ < 0 || calls <= failFirst_)
            return false;
        T.Index = 2;
        T.AddrIP = QStringLiteral("127.0.0.1");
        T.SubnetMask = QStringLiteral("255.0.0.0");
        T.Broadcast = QStringLiteral("127.0.0.1");
        T.Destination = QHostAddress(QHostAddress::LocalHost);
        T.Port = port_;
        return true;
    }
    int calls = 0;

private:
    quint16 port_;
    int failFirst_;
};

struct Receiver
{
    QUdpSocket socket;
    // Port 0 lets the system pick a free port, so test runs side by side do not collide.
    Receiver() { socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return socket.localPort(); }
    // Waits up to waitMs for the first datagram, then takes what is pending without waiting again.
    // An empty list means nothing came in that time.
    QList<QByteArray> take(int waitMs)
    {
        QList<QByteArray> got;
        socket.waitForReadyRead(waitMs);
        while (socket.hasPendingDatagrams()) {
            QByteArray d(int(socket.pendingDatagramSize()), 0);
            socket.readDatagram(d.data(), d.size());
            got << d;
        }
        return got;
    }
};

tMAC8 Bytes(std::initializer_list<int> b)
{
    // Bytes not named in b stay zero, so six values compare equal to a parsed MAC whose remaining
    // bytes are zero.
    tMAC8 r{};
    int i = 0;
    for (int v : b) r[std::size_t(i++)] = quint8(v);
    return r;
}

} // namespace

// After trimming, the text must be 17 characters long, else the result is all zeros: 16 and 18
// characters both fail. The separators may be any character. A pair that is not two hex digits,
// such as "zz" or "+5", becomes 0 without spoiling its neighbours.
TEST(WakeOnLAN, StrToMACBytesTable)
{
    const tMAC8 m = Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    const tMAC8 zero{};
    const struct
    {
        const char* text;
        tMAC8 want;
    } cases[] = {
        {"00:11:22:33:44:55", m},
        {"00-11-22-33-44-55", m},
        {"  00:11:22:33:44:55  ", m},
        {"0011.2233.4455", zero},
        {"", zero},
        {"00:11:22:33:44:5", zero},
        {"00:11:22:33:44:55:", zero},
        {"aa:bB:Cc:dd:ee:FF", Bytes({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF})},
        {"zz:11:22:33:44:+5", Bytes({0, 0x11, 0x22, 0x33, 0x44, 0})},
        {"00x11y22z33w44v55", m},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToMACBytes(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(WakeOnLAN, TextFormsOfAddresses)
{
    EXPECT_EQ(MAC6BytesToStr({0x00, 0x1a, 0x2B, 0xff, 0x04, 0x50}), "00:1A:2B:FF:04:50");
    EXPECT_EQ(MAC6BytesToStr(tMAC6{}), "00:00:00:00:00:00");
    // The first octet is in the lowest byte: C0, A8, 01, 14 read from the right are 192, 168, 1,
    // 20.
    EXPECT_EQ(DWORDtoIPv4Address(0x1401A8C0u), "192.168.1.20");
    // The host bits, those the mask leaves at 0, are all set to one.
    EXPECT_EQ(DirectedBroadcast("192.168.1.20", "255.255.255.0"), "192.168.1.255");
    EXPECT_EQ(DirectedBroadcast("10.1.2.3", "255.0.0.0"), "10.255.255.255");
    EXPECT_EQ(DirectedBroadcast("nonsense", "255.0.0.0"), "");
}

TEST(WakeOnLAN, MagicPacketReachesOnlyTheChosenTarget)
{
    Receiver rx;
    // The receiver is bound before the packet is sent; otherwise the datagram would have no socket
    // to land in.
    SetWakeTargetProvider(std::make_unique<LoopbackTarget>(rx.port()));
    ASSERT_TRUE(EventHandler_SendMagicPacket("00:11:22:33:44:55", QString()));
    const auto got = rx.take(3000);
    ASSERT_EQ(got.size(), 1);
    const QByteArray& p = got.first();
    // Six bytes of FF and sixteen copies of the six-byte MAC: 6 + 16 * 6 = 102.
    ASSERT_EQ(p.size(), 102);
    EXPECT_EQ(p.left(6), QByteArray(6, char(0xFF)));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.mid(6 + i * 6, 6), QByteArray::fromHex("001122334455")) << i;
}

TEST(WakeOnLAN, MACOfWrongLengthSendsNothing)
{
    for (const char* mac : {"", "00:11:22:33:44", "0011.2233.4455", "00:11:22:33:44:55:66"}) {
        Receiver rx;
        auto target = std::make_unique<LoopbackTarget>(rx.port());
        // Ownership moves to the provider slot on the next line; the plain pointer stays for
        // reading the counter while this provider is installed.
        auto* t = target.get();
        SetWakeTargetProvider(std::move(target));
        EXPECT_FALSE(EventHandler_SendMagicPacket(QString::fromUtf8(mac), QString())) << mac;
        // The length is checked before an interface is looked for, so a bad MAC costs no retries.
        EXPECT_EQ(t->calls, 0) << mac;
        EXPECT_TRUE(rx.take(200).isEmpty()) << mac;
    }
}

TEST(WakeOnLAN, RetriesUntilAnInterfaceIsUpAndGivesUpAfterSixty)
{
    TestProgramDir dir;
    Settings.Debug = true;
    const QString log = dir.file("wol.txt");
    Receiver rx;
    // Three failures and one success make four calls, and the last retry logged is attempt 3.
    auto later = std::make_unique<LoopbackTarget>(rx.port(), 3);
    auto* l = later.get();
    SetWakeTargetProvider(std::move(later));
    EXPECT_TRUE(EventHandler_SendMagicPacket("00:11:22:33:44:55", log));
    EXPECT_EQ(l->calls, 4);
    EXPECT_EQ(rx.take(3000).size(), 1);
    const QString text = QString::fromUtf8(dir.read("wol.txt"));
    EXPECT_TRUE(text.contains("WOL could not find an available NIC, retrying in 1 sec - [Attempt 3]"));
    EXPECT_TRUE(text.contains("WOL found Network Interface 2 is UP and operational"));
    EXPECT_TRUE(text.contains("Magic Packet from IP 127.0.0.1 on Subnet 255.0.0.0 going to Broadcast Address 127.0.0.1"));

    // This provider never finds an interface, so the sender has to stop by itself after 60 calls
    // and log that nothing was sent.
    auto never = std::make_unique<LoopbackTarget>(rx.port(), -1);
    auto* n = never.get();
    SetWakeTargetProvider(std::move(never));
    EXPECT_FALSE(EventHandler_SendMagicPacket("00:11:22:33:44:55", log));
    EXPECT_EQ(n->calls, 60);
    EXPECT_TRUE(rx.take(200).isEmpty());
    EXPECT_TRUE(QString::fromUtf8(dir.read("wol.txt")).contains("Magic Packet not sent, an available NIC was not UP and operational."));
}

TEST(WakeOnLAN, RealTargetIsNeverTheLoopback)
{
    tWakeTarget t;
    // Depends on the machine: without a usable interface these checks are skipped and the test
    // still passes. Port 9 is the discard port customary for Wake-on-LAN.
    if (CreateLinuxWakeTargetProvider()->Choose(t)) {
        EXPECT_FALSE(t.Destination.isLoopback());
        EXPECT_EQ(t.Port, 9);
        EXPECT_EQ(t.Broadcast, DirectedBroadcast(t.AddrIP, t.SubnetMask));
    }
    QList<tNetworkInterface> list;
    EXPECT_TRUE(GetNetworkInterfaces(list));
}

TEST(WakeOnLAN, ArpTableLookups)
{
    TestProgramDir dir;
    // Laid out like the kernel's ARP table, with a heading, a line without columns, a MAC one byte
    // short and an address that does not parse.
    dir.write("arp", "IP address       HW type     Flags       HW address            Mask     Device\n"
                     "192.168.1.20     0x1         0x2         00:11:22:33:44:55     *        eth0\n"
                     "192.168.1.2      0x1         0x2         aa:bb:cc:dd:ee:ff     *        eth0\n"
                     "garbage line\n"
                     "192.168.1.9      0x1         0x0         00:11:22:33:44        *        eth0\n"
                     "not.an.ip        0x1         0x2         00:11:22:33:44:66     *        eth0\n");
    ArpTableFile = dir.file("arp");
    EXPECT_EQ(MAC6BytesToStr(IPAddressToMAC6("192.168.1.20")), "00:11:22:33:44:55");
    EXPECT_EQ(MAC6BytesToStr(IPAddressToMAC6("192.168.1.2")), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(MAC6BytesToStr(IPAddressToMAC6("192.168.1.9")), "00:00:00:00:00:00");
    EXPECT_EQ(MAC6BytesToStr(IPAddressToMAC6("192.168.1.200")), "00:00:00:00:00:00");
    EXPECT_EQ(MACtoIPAddress(StrToMACBytes("AA:BB:CC:DD:EE:FF")), "192.168.1.2");
    // The MAC is in the table, but its row has no valid IP address and is passed over.
    EXPECT_EQ(MACtoIPAddress(StrToMACBytes("00:11:22:33:44:66")), "");
    // A missing table gives the same empty results as an address that is not listed.
    ArpTableFile = dir.file("missing");
    EXPECT_EQ(MAC6BytesToStr(IPAddressToMAC6("192.168.1.20")), "00:00:00:00:00:00");
    EXPECT_EQ(MACtoIPAddress(StrToMACBytes("00:11:22:33:44:55")), "");
}

TEST(WakeOnLAN, NamesThatDoNotResolveGiveEmptyTexts)
{
    EXPECT_EQ(HostNameToIPAddr(""), "");
    // The .invalid domain is reserved and never resolves.
    EXPECT_EQ(HostNameToIPAddr("no-such-host.invalid"), "");
    EXPECT_EQ(IPAddrToHostName("not an address"), "");
    EXPECT_EQ(HostNameToIPAddr("127.0.0.1"), "127.0.0.1");
    EXPECT_FALSE(LocalComputerName().isEmpty());
}

// Separators and blanks are dropped, the digits regrouped in pairs and cut after twelve:
// "00112233445566" loses its last 66. An incomplete pair stays as typed, so "001" becomes "00:1".
TEST(WakeOnLANForm, FormatMACStrTable)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"001122334455", "00:11:22:33:44:55"},
        {"00:11:22:33:44:55", "00:11:22:33:44:55"},
        {"0011:22:33:4455", "00:11:22:33:44:55"},
        {"00112233445566", "00:11:22:33:44:55"},
        {"0", "0"},
        {"00", "00"},
        {"001", "00:1"},
        {"  aabb  ", "aa:bb"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMACStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The number is taken from the control's name, with 0 for a name that has none. Text that is no
// number gives the default timeout of 300.
TEST(WakeOnLANForm, DeviceNumbersAndTimeouts)
{
    EXPECT_EQ(GetDeviceNum("edt_Device7_MAC"), 7);
    EXPECT_EQ(GetDeviceNum("chk_Device11_Resume"), 11);
    EXPECT_EQ(GetDeviceNum("btn_Close"), 0);
    EXPECT_EQ(GetDeviceNum("edt"), 0);
    EXPECT_EQ(TimeoutFromText(""), 300);
    EXPECT_EQ(TimeoutFromText("abc"), 300);
    EXPECT_EQ(TimeoutFromText("45"), 45);
}

TEST(WakeOnLANForm, HasChangedIgnoresLetterCaseOfNamesAndMACs)
{
    tEvtHan_WakeOnLAN old;
    old.Devices[3] = {QStringLiteral("aa:bb:cc:dd:ee:ff"), QStringLiteral("NAS"), true, false, false};
    const struct
    {
        const char* what;
        std::function<void(tEvtHan_WakeOnLAN&)> edit;
        bool changed;
    } cases[] = {
        {"nothing", [](auto&) {}, false},
        {"name case", [](auto& w) { w.Devices[3].PCName = "nas"; }, false},
        {"MAC case", [](auto& w) { w.Devices[3].MACAddress = "AA:BB:CC:DD:EE:FF"; }, false},
        {"name", [](auto& w) { w.Devices[3].PCName = "NAS2"; }, true},
        {"switch", [](auto& w) { w.Devices[11].WakeOnResuming = true; }, true},
        {"playback", [](auto& w) { w.Devices[3].WakeOnPlayback = true; }, true},
        {"timeout", [](auto& w) { w.Timeout = 301; }, true},
    };
    for (const auto& c : cases) {
        // Each case edits a new copy, so just one difference is compared at a time. The switch
        // case edits device 11, not the filled device 3, to show that the other entries are
        // compared too.
        tEvtHan_WakeOnLAN now = old;
        c.edit(now);
        EXPECT_EQ(HasChanged(now, old), c.changed) << c.what;
    }
}
