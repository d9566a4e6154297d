// The owner of a local TCP port, and the start-up check of the phone-app ports with recording
// activations and a recording elevated runner.
#include "tray/TGX_PortOwner.h"
#include "tray/TGX_SysTray_PortGuard.h"

#include "tests/support/FakeElevatedRunner.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace TGX_SysTray;

TEST(TrayPortOwner, NamesTheProgramHoldingAPort)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(ShowTCPPortUser(server.serverPort()), self);
    QTcpServer server6;
    if (server6.listen(QHostAddress::LocalHostIPv6, 0)) {
        EXPECT_EQ(ShowTCPPortUser(server6.serverPort()), self);
    }
    const quint16 port = server.serverPort();
    server.close();
    EXPECT_EQ(ShowTCPPortUser(port), "Unused");
    EXPECT_EQ(GetProcessNameByPID(QCoreApplication::applicationPid()), self);
}

TEST(TrayPortOwner, ProcFixtures)
{
    TestProgramDir proc;
    const QByteArray head = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    // port 0x1F90 (8080) held by socket 555 of process 42; 0x1F91 only by socket 0 (closed);
    // 0x1F92 by socket 777, which no process lists; 0x1F93 only in the IPv6 table.
    proc.write("net/tcp", head + "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 555 1 0 100 0 0 10 0\n"
                                 "   1: 0100007F:1F91 0100007F:D431 06 00000000:00000000 03:00001000 00000000     0        0 0 3 0\n"
                                 "   2: garbage\n"
                                 "   3: 0100007F:1F92 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 777 1 0\n");
    proc.write("net/tcp6", head + "   0: 00000000000000000000000001000000:1F93 00000000000000000000000000000000:0000 0A 00000000:00000000 "
                                  "00:00000000 00000000  1000        0 888 1 0\n");
    proc.write("42/comm", "someserver\n");
    proc.write("43/comm", "other\n");
    QDir().mkpath(proc.path() + "42/fd");
    QDir().mkpath(proc.path() + "43/fd");
    QFile::link("socket:[555]", proc.path() + "42/fd/3");
    QFile::link("socket:[5555]", proc.path() + "43/fd/3");
    QFile::link("socket:[888]", proc.path() + "43/fd/4");
    const QString root = proc.path().chopped(1);
    EXPECT_EQ(ShowTCPPortUser(8080, root), "someserver");
    EXPECT_EQ(ShowTCPPortUser(8081, root), "Unused"); // a closed connection holds nothing
    EXPECT_EQ(ShowTCPPortUser(8082, root), "");
    EXPECT_EQ(ShowTCPPortUser(8083, root), "other");
    EXPECT_EQ(ShowTCPPortUser(8084, root), "Unused");
    EXPECT_EQ(GetProcessNameByPID(44, root), "");
    EXPECT_EQ(ShowTCPPortUser(8080, root + "/missing"), "Unused");
    EXPECT_EQ(GetProcessNameByPID(42, root + "/missing"), "Unknow");
}

namespace tray_port_guard_test {

struct Check
{
    Check()
    {
        tools.PortUser = [this](quint16 port) { return users.value(port, "Unused"); };
        tools.UfwProgram = "/bin/true";
        tools.LocalSubnets = [] { return QStringList{"192.168.1.0/24"}; };
        out.ViewLine = [this](const QString& s) { view << s; };
    }
    tPhonePort Port(quint16 number)
    {
        return {number, [this, number](QString* error) {
                    activations << number;
                    if (refuse.contains(number) && refuse[number]-- > 0) {
                        *error = "Address already in use";
                        return false;
                    }
                    return true;
                }};
    }
    void Run(bool admin) { CheckFirewall(out, admin, Port(51408), Port(51414), tools); }

    tFirewallTools tools;
    tTrayOutput out;
    QStringList view;
    QList<quint16> activations;
    QMap<quint16, int> refuse; // activations of a port that fail
    QMap<quint16, QString> users;
    ScopedFakeElevatedRunner runner;
};

const QStringList kInstructions51408 = {
    "[ERROR] Ports 51408 needs to be opened Inbound in your Firewall to support the My Movies iOS/Android App.",
    "        You can either configure these ports manually, or if you are using the ufw firewall",
    "        then you may run this program (TGX_SysTrayService) once as Administrator, and it will add the",
    "        port automatically for you (or type: sudo ufw allow from 192.168.1.0/24 to any port 51408 proto tcp).", ""};

} // namespace tray_port_guard_test

using namespace tray_port_guard_test;

TEST(TrayPortGuard, FreePortsSayNothing)
{
    Check c;
    c.Run(false);
    EXPECT_TRUE(c.view.isEmpty());
    EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
    EXPECT_TRUE(c.runner->calls.isEmpty());
}

TEST(TrayPortGuard, WithoutAdministratorRights)
{
    Check c;
    c.refuse[51408] = 9;
    c.Run(false);
    EXPECT_EQ(c.view, kInstructions51408);
    // 51414 is activated all the same
    EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
    EXPECT_TRUE(c.runner->calls.isEmpty());
}

// A port another program holds is no firewall matter: the view names the holder, and no rule is
// added, for an administrator or not; the other port is still served.
TEST(TrayPortGuard, APortHeldByAnotherProgramNamesIt)
{
    for (const bool admin : {false, true}) {
        Check c;
        c.users[51408] = "nc";
        c.users[51414] = ""; // another user's process: its name cannot be read
        c.refuse[51408] = 9;
        c.refuse[51414] = 9;
        c.Run(admin);
        EXPECT_EQ(c.view, (QStringList{"[WARNING] Port 51408 is already in use by: nc", "", "[WARNING] Port 51414 is already in use by: ", "", "[ERROR] Port 51408 is held by nc: the My Movies iOS/Android App cannot reach TGX_SysTrayService on it.", "        Close that program, then start TGX_SysTrayService again.", "", "[ERROR] Port 51414 is held by another program (its name cannot be read): the My Movies iOS/Android App "
                                                                                                                                                                                                                                                                                                                                 "cannot reach TGX_SysTrayService on it.",
                              "        Close that program, then start TGX_SysTrayService again.", ""}))
            << admin;
        EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
        EXPECT_TRUE(c.runner->calls.isEmpty());
    }
    // Held at the check but free by the activation: served, nothing more said.
    Check d;
    d.users[51408] = "nc";
    d.Run(true);
    EXPECT_EQ(d.view, (QStringList{"[WARNING] Port 51408 is already in use by: nc", ""}));
}

TEST(TrayPortGuard, AnAdministratorAddsTheRule)
{
    Check c;
    c.refuse[51414] = 1;
    c.Run(true);
    EXPECT_EQ(c.view, (QStringList{"Attempting to open Port 51414 in the ufw firewall...", "Port 51414 Opened"}));
    EXPECT_EQ(c.runner->calls,
        QStringList{"/bin/true allow from 192.168.1.0/24 to any port 51414 proto tcp comment TGX_SysTrayService WMC Command Monitoring (TCP-In)"});
    EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414, 51414}));

    // the second activation fails too
    Check d;
    d.refuse[51408] = 2;
    d.Run(true);
    EXPECT_EQ(d.view, (QStringList{"Attempting to open Port 51408 in the ufw firewall...", "Port 51408 Opened", "ESocketError: Address already in use (Port 51408)", ""}));
    EXPECT_EQ(d.activations, (QList<quint16>{51408, 51408, 51414}));
}

TEST(TrayPortGuard, AFailedRuleEndsTheCheck)
{
    Check c;
    c.refuse[51408] = 1;
    c.runner->answer = {true, false, 1};
    c.Run(true);
    EXPECT_EQ(c.view, (QStringList{"Attempting to open Port 51408 in the ufw firewall...", "EFirewallError: ufw ended with exit code 1", ""}));
    EXPECT_EQ(c.activations, QList<quint16>{51408}); // 51414 is not tried

    // no local network: nothing is opened to every host
    Check d;
    d.refuse[51408] = 1;
    d.tools.LocalSubnets = [] { return QStringList(); };
    d.Run(true);
    EXPECT_EQ(d.view.value(1), "EFirewallError: no local network to open the port to");
    EXPECT_TRUE(d.runner->calls.isEmpty());

    // no pkexec to ask for the rights with
    Check e;
    e.refuse[51408] = 1;
    e.runner->answer = {false, false, -1, true};
    e.Run(true);
    EXPECT_EQ(e.view, (QStringList{"Attempting to open Port 51408 in the ufw firewall...", "EFirewallError: pkexec is not installed: administrator rights cannot be asked for", ""}));
}

TEST(TrayPortGuard, AnAdministratorWithoutUfw)
{
    Check c;
    c.refuse[51408] = 1;
    c.tools.UfwProgram = "/nonexistent/ufw";
    c.Run(true);
    EXPECT_EQ(c.view, (QStringList{"Port 51408 cannot be opened: no firewall tool (ufw) is installed to add a rule to (Address already in use)", ""}));
    EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
    EXPECT_TRUE(c.runner->calls.isEmpty());
}

TEST(TrayPortGuard, LocalSubnetsAndArguments)
{
    for (const QString& net : LocalIPv4Subnets()) {
        EXPECT_FALSE(net.startsWith("127.")) << net.toStdString();
        EXPECT_TRUE(QHostAddress::parseSubnet(net).second > 0) << net.toStdString();
    }
    EXPECT_EQ(UfwAllowArguments("10.0.0.0/8", 51408),
        (QStringList{"allow", "from", "10.0.0.0/8", "to", "any", "port", "51408", "proto", "tcp", "comment", kFirewallRuleName}));
}
