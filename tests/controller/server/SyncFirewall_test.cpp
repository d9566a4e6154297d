// The sync port's firewall rule: opened to each local network for an administrator with ufw,
// a command to type otherwise, and nothing at all for ports other than 1031.
#include "controller/server/QHB_Firewall.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakeElevatedRunner.h"

#include <gtest/gtest.h>

TEST(SyncFirewall, RulesForTheLocalNetworksOnly)
{
    ScopedFakeElevatedRunner runner;
    RecordedConsole console;
    tSyncFirewallTools tools;
    tools.UfwProgram = QStringLiteral("/bin/true"); // an executable stands for ufw
    tools.Networks = [] { return QStringList{"192.168.1.0/24", "fd00:1::/64"}; };
    bool admin = true;
    tools.IsAdmin = [&] { return admin; };

    OpenSyncPortInFirewall(40000, tools); // a test port: the firewall is left alone
    EXPECT_TRUE(runner.get().calls.isEmpty());
    EXPECT_TRUE(console.messages().isEmpty());

    OpenSyncPortInFirewall(1031, tools);
    EXPECT_EQ(runner.get().calls,
        (QStringList{"/bin/true allow from 192.168.1.0/24 to any port 1031 proto tcp comment QHB Sync Server (TCP-In)",
            "/bin/true allow from fd00:1::/64 to any port 1031 proto tcp comment QHB Sync Server (TCP-In)"}));
    EXPECT_EQ(console.messages(), (QStringList{"Firewall: port 1031 open to 192.168.1.0/24", "Firewall: port 1031 open to fd00:1::/64"}));

    runner.get().calls.clear();
    runner.get().answer = {true, false, 1};
    OpenSyncPortInFirewall(1031, tools);
    EXPECT_TRUE(console.messages().contains("[ERROR]  Firewall: port 1031 could not be opened to 192.168.1.0/24 (ufw ended with exit code 1)"));

    admin = false;
    runner.get().calls.clear();
    OpenSyncPortInFirewall(1031, tools);
    EXPECT_TRUE(runner.get().calls.isEmpty());
    EXPECT_EQ(console.messages().last(), "Firewall: to open port 1031 to your local network, type: sudo ufw allow from 192.168.1.0/24 to any port 1031 proto tcp");

    tools.UfwProgram = QStringLiteral("/nonexistent/ufw");
    OpenSyncPortInFirewall(1031, tools);
    EXPECT_EQ(console.messages().last(), "Firewall: no ufw installed; open port 1031 to your local networks only (192.168.1.0/24, fd00:1::/64)");
}
