// The owner of a local TCP port, and the start-up check of the phone-app ports with recording
// activations, a recording elevated runner, a ufw stand-in and the real ufw in a network
// namespace of its own.
#include "tray/TGX_PortOwner.h"
#include "tray/TGX_SysTray_PortGuard.h"

#include "platform/Pump.h"
#include "tests/support/FakeElevatedRunner.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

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

const QString kInUse = QString::fromLocal8Bit(std::strerror(EADDRINUSE));
const QString kDenied = QString::fromLocal8Bit(std::strerror(EACCES));

// What a stand-in ufw answers to "status verbose": active, deny by default, with the rules
// given (and every rule that an "allow" call added since).
QByteArray UfwStatusText(const QStringList& Rules)
{
    QByteArray t = "Status: active\nLogging: on (low)\nDefault: deny (incoming), allow (outgoing), disabled (routed)\nNew profiles: skip\n\n"
                   "To                         Action      From\n--                         ------      ----\n";
    for (const QString& r : Rules)
        t += r.toUtf8() + "\n";
    return t;
}

struct Check
{
    Check()
    {
        tools.PortUser = [this](quint16 port) { return users.value(port, "Unused"); };
        tools.UfwProgram = "/bin/true";
        tools.LocalSubnets = [] { return QStringList{"192.168.1.0/24"}; };
        out.ViewLine = [this](const QString& s) { view << s; };
    }
    // The port's server; it fails with the reason of errors[port] (as often as refuse says).
    tPhonePort Port(quint16 number)
    {
        return {number, [this, number](QString* error) {
                    activations << number;
                    if (taken.contains(number))
                        users[number] = taken[number]; // another program took it meanwhile
                    if (refuse.contains(number) && refuse[number]-- > 0) {
                        *error = errors.value(number, kInUse);
                        return false;
                    }
                    return true;
                }};
    }
    void Run(bool admin, quint16 first = 51408, quint16 second = 51414) { CheckFirewall(out, admin, Port(first), Port(second), tools); }
    // A stand-in ufw: a script answering "status verbose" with Rules, and appending the port of
    // every "allow ... port N proto tcp" it is given to them.
    void StandInUfw(const QStringList& Rules)
    {
        dir.write("rules", Rules.join('\n').toUtf8() + (Rules.isEmpty() ? "" : "\n"));
        const QString rules = dir.file("rules");
        dir.write("ufw", "#!/bin/sh\nif [ \"$1\" = status ]; then\n  printf '" + UfwStatusText({}).replace("\n", "\\n") + "'\n  cat '" + rules.toUtf8() + "'\n  exit 0\nfi\nif [ \"$1\" = allow ]; then\n  echo \"$7/tcp                  ALLOW IN    $3\" >> '" + rules.toUtf8() + "'\n  echo 'Rule added'\n  exit 0\nfi\nexit 1\n");
        QFile(dir.file("ufw")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        tools.UfwProgram = dir.file("ufw");
        tools.UfwStatus = [](const QString& Ufw) { return ReadUfwStatus(Ufw, true); };
        runner->direct = true; // "allow" runs the stand-in
    }

    TestProgramDir dir;
    tFirewallTools tools;
    tTrayOutput out;
    QStringList view;
    QList<quint16> activations;
    QMap<quint16, int> refuse;     // activations of a port that fail
    QMap<quint16, QString> errors; // and the reason they give
    QMap<quint16, QString> users;  // who holds a port
    QMap<quint16, QString> taken;  // a port another program takes just before the activation
    ScopedFakeElevatedRunner runner;
};

const QStringList kInstructions51408 = {
    "[ERROR] Ports 51408 needs to be opened Inbound in your Firewall to support the My Movies iOS/Android App.",
    "        You can either configure these ports manually, or if you are using the ufw firewall",
    "        then you may run this program (TGX_SysTrayService) once as Administrator, and it will add the",
    "        port automatically for you (or type: sudo ufw allow from 192.168.1.0/24 to any port 51408 proto tcp).", ""};

} // namespace tray_port_guard_test

using namespace tray_port_guard_test;

// Free ports with no firewall to hold them up against (no check wired), or with ufw switched off.
TEST(TrayPortGuard, FreePortsWithoutAFirewallSayNothing)
{
    for (const bool admin : {false, true}) {
        Check c;
        c.Run(admin);
        EXPECT_TRUE(c.view.isEmpty());
        EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
        EXPECT_TRUE(c.runner->calls.isEmpty());
        // ufw installed but switched off
        Check d;
        d.tools.UfwStatus = [](const QString&) { return tUfwStatus{.Present = true, .Readable = true, .Text = "Status: inactive\n"}; };
        d.Run(admin);
        EXPECT_TRUE(d.view.isEmpty());
        EXPECT_TRUE(d.runner->calls.isEmpty());
    }
}

// Without ufw installed the ports that listen are named once: nothing could check them against
// a firewall and no rule could be added. A port that cannot listen is told as always and is
// not named again.
TEST(TrayPortGuard, WithoutUfwInstalledTheListeningPortsAreNamed)
{
    const QString note = "[WARNING] No firewall tool (ufw) is installed: whether a firewall lets the My Movies iOS/Android App reach %1 cannot "
                         "be checked, and no rule can be added.";
    const QString todo = "        If the app cannot connect, open %1 (TCP) Inbound in the firewall this PC uses.";
    struct Case
    {
        QList<quint16> held; // ports another program holds
        QStringList view;
    };
    const QString held51408 = "[ERROR] Port 51408 is held by nc: the My Movies iOS/Android App cannot reach TGX_SysTrayService on it.";
    const QString closeIt = "        Close that program, then start TGX_SysTrayService again.";
    const Case cases[] = {
        {{}, {note.arg("Ports 51408 and 51414"), todo.arg("Ports 51408 and 51414"), ""}},
        {{51408}, {held51408, closeIt, "", note.arg("Port 51414"), todo.arg("Port 51414"), ""}},
        {{51408, 51414}, {held51408, closeIt, "", QString(held51408).replace("51408", "51414"), closeIt, ""}},
    };
    for (const bool admin : {false, true})
        for (const Case& k : cases) {
            Check c;
            c.tools.UfwProgram = c.dir.file("no-such-ufw");
            c.tools.UfwStatus = [](const QString& Ufw) { return ReadUfwStatus(Ufw, true); };
            for (const quint16 port : k.held) {
                c.refuse[port] = 9;
                c.taken[port] = "nc";
            }
            c.Run(admin);
            EXPECT_EQ(c.view, k.view) << admin << "\n"
                                      << c.view.join('\n').toStdString();
            EXPECT_TRUE(c.runner->calls.isEmpty());
        }
}

// A server that cannot listen is told with the real cause, for an administrator or not: never
// the firewall, never a rule.
TEST(TrayPortGuard, AListenFailureNamesItsRealCause)
{
    struct Case
    {
        quint16 port;
        QString error, holder;
        QStringList view;
    };
    const Case cases[] = {
        {51408, kInUse, "nc",
            {"[ERROR] Port 51408 is held by nc: the My Movies iOS/Android App cannot reach TGX_SysTrayService on it.",
                "        Close that program, then start TGX_SysTrayService again.", ""}},
        {51408, kInUse, "",
            {"[ERROR] Port 51408 is held by another program (its name cannot be read): the My Movies iOS/Android App cannot reach "
             "TGX_SysTrayService on it.",
                "        Close that program, then start TGX_SysTrayService again.", ""}},
        {80, kDenied, "Unused",
            {"[ERROR] Port 80 cannot be opened: on Linux a port below 1024 needs administrator rights (or the capability",
                "        CAP_NET_BIND_SERVICE), which TGX_SysTrayService does not have. No firewall rule changes that.", ""}},
        {51408, kDenied, "Unused", {"[ERROR] Port 51408 cannot be opened: " + kDenied, ""}},
        {51408, "Cannot assign requested address", "Unused", {"[ERROR] Port 51408 cannot be opened: Cannot assign requested address", ""}},
    };
    for (const bool admin : {false, true})
        for (const Case& k : cases) {
            Check c;
            c.StandInUfw({}); // an active firewall with no rule: not what stops the server
            c.refuse[k.port] = 9;
            c.errors[k.port] = k.error;
            c.taken[k.port] = k.holder;
            c.Run(admin, k.port, 51414);
            // The first port's lines; 51414 listens and ufw does not let it in.
            EXPECT_EQ(c.view.mid(0, k.view.size()), k.view) << admin << " " << k.error.toStdString();
            for (const QString& call : c.runner->calls)
                EXPECT_FALSE(call.contains("port " + QString::number(k.port) + " ")) << call.toStdString();
        }
}

// The port was free when the check began and another program took it before the server could
// listen: that program is named, and no rule is added for its port.
TEST(TrayPortGuard, APortTakenDuringTheCheckGetsNoRule)
{
    Check c;
    c.StandInUfw({});
    c.refuse[51408] = 9;
    c.taken[51408] = "python3";
    c.Run(true);
    EXPECT_EQ(c.view.value(0), "[ERROR] Port 51408 is held by python3: the My Movies iOS/Android App cannot reach TGX_SysTrayService on it.");
    ASSERT_EQ(c.runner->calls.size(), 1); // 51414's rule only
    EXPECT_TRUE(c.runner->calls.first().contains(" port 51414 ")) << c.runner->calls.first().toStdString();
}

// An active ufw without a rule for the port (a stand-in answering "ufw status verbose"): a user
// without administrator rights is told how to open it; the port stays served.
TEST(TrayPortGuard, AnActiveUfwThatDoesNotLetThePortInIsSaid)
{
    Check c;
    c.StandInUfw({"22/tcp                     ALLOW IN    Anywhere", "51414/tcp                  ALLOW IN    Anywhere                   # phone"});
    c.Run(false);
    EXPECT_EQ(c.view, kInstructions51408);
    EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
    EXPECT_TRUE(c.runner->calls.isEmpty());

    // Without the rights to read the rules: the firewall is on, and what to type if need be.
    Check d;
    d.dir.write("ufw.conf", "# comment\nENABLED=yes\nLOGLEVEL=low\n");
    d.tools.UfwStatus = [&d](const QString& Ufw) { return ReadUfwStatus(Ufw, false, d.dir.file("ufw.conf")); };
    d.Run(false);
    EXPECT_EQ(d.view.mid(0, 3), (QStringList{"[WARNING] The ufw firewall is on, and whether it lets the phone reach Port 51408 cannot be read (its rules need administrator rights)", "        If the My Movies iOS/Android App cannot connect, type: sudo ufw allow from 192.168.1.0/24 to any port 51408 proto tcp", ""}));
    EXPECT_EQ(d.view.size(), 6);
    d.dir.write("ufw.conf", "ENABLED=no\n");
    d.view.clear();
    d.Run(false);
    EXPECT_TRUE(d.view.isEmpty());
}

// An administrator gets the rule (ufw allow from each local network) for a port the server
// holds, and the firewall is read again.
TEST(TrayPortGuard, AnAdministratorAddsTheRuleForAPortItHolds)
{
    Check c;
    c.StandInUfw({"51408/tcp                  ALLOW IN    Anywhere"});
    c.Run(true);
    EXPECT_EQ(c.view, (QStringList{"Attempting to open Port 51414 in the ufw firewall...", "Port 51414 Opened"}));
    EXPECT_EQ(c.runner->calls, QStringList{c.tools.UfwProgram + " allow from 192.168.1.0/24 to any port 51414 proto tcp comment TGX_SysTrayService WMC Command Monitoring (TCP-In)"});
    EXPECT_EQ(c.activations, (QList<quint16>{51408, 51414}));
    // A second start finds both ports let in and says nothing.
    c.view.clear();
    c.runner->calls.clear();
    c.Run(true);
    EXPECT_TRUE(c.view.isEmpty()) << c.view.join('\n').toStdString();
    EXPECT_TRUE(c.runner->calls.isEmpty());
}

TEST(TrayPortGuard, AFailedRuleEndsTheCheck)
{
    Check c;
    c.tools.UfwStatus = [](const QString&) { return tUfwStatus{.Present = true, .Readable = true, .Text = UfwStatusText({})}; };
    c.runner->answer = {.Started = true, .ExitCode = 1};
    c.Run(true);
    EXPECT_EQ(c.view, (QStringList{"Attempting to open Port 51408 in the ufw firewall...", "EFirewallError: ufw ended with exit code 1", ""}));
    EXPECT_EQ(c.activations, QList<quint16>{51408}); // 51414 is not tried

    // no local network: nothing is opened to every host
    Check d;
    d.tools.UfwStatus = c.tools.UfwStatus;
    d.tools.LocalSubnets = [] { return QStringList(); };
    d.Run(true);
    EXPECT_EQ(d.view.value(1), "EFirewallError: no local network to open the port to");
    EXPECT_TRUE(d.runner->calls.isEmpty());

    // no pkexec to ask for the rights with
    Check e;
    e.tools.UfwStatus = c.tools.UfwStatus;
    e.runner->answer = {.NoPkexec = true};
    e.Run(true);
    EXPECT_EQ(e.view, (QStringList{"Attempting to open Port 51408 in the ufw firewall...", "EFirewallError: pkexec is not installed: administrator rights cannot be asked for", ""}));
}

// What "ufw status verbose" says of one port, for the phone on 192.168.1.0/24.
TEST(TrayPortGuard, UfwRulesReadForOnePort)
{
    const QStringList local{"192.168.1.0/24"};
    struct Case
    {
        QStringList rules;
        tUfwVerdict verdict;
    };
    const Case cases[] = {
        {{}, tUfwVerdict::NotAllowed},
        {{"51408/tcp                  ALLOW IN    Anywhere"}, tUfwVerdict::Allowed},
        {{"51408                      ALLOW IN    Anywhere"}, tUfwVerdict::Allowed},
        {{"51408/udp                  ALLOW IN    Anywhere"}, tUfwVerdict::NotAllowed},
        {{"51400:51500/tcp            ALLOW IN    192.168.0.0/16"}, tUfwVerdict::Allowed},
        {{"80,443,51408/tcp           ALLOW IN    Anywhere"}, tUfwVerdict::Allowed},
        {{"51408/tcp                  ALLOW IN    10.0.0.0/8"}, tUfwVerdict::NotAllowed},
        {{"51408/tcp                  ALLOW IN    192.168.1.20"}, tUfwVerdict::Allowed},
        {{"51408/tcp                  DENY IN     Anywhere", "51408/tcp                  ALLOW IN    Anywhere"}, tUfwVerdict::NotAllowed},
        {{"51408/tcp                  ALLOW OUT   Anywhere"}, tUfwVerdict::NotAllowed},
        {{"51408/tcp (v6)             ALLOW IN    Anywhere (v6)"}, tUfwVerdict::NotAllowed},
        {{"Anywhere                   ALLOW IN    192.168.1.0/24"}, tUfwVerdict::Allowed},
        {{"192.168.1.5 51408/tcp      ALLOW IN    Anywhere"}, tUfwVerdict::Allowed},
        {{"51408/tcp on eth0          ALLOW IN    Anywhere"}, tUfwVerdict::Allowed},
        {{"OpenSSH                    ALLOW IN    Anywhere"}, tUfwVerdict::NotAllowed},
        {{"51408/tcp                  LIMIT IN    Anywhere"}, tUfwVerdict::Allowed},
        {{"51408/tcp                  REJECT IN   Anywhere"}, tUfwVerdict::NotAllowed},
        {{"51409/tcp                  ALLOW IN    Anywhere                   # 51408"}, tUfwVerdict::NotAllowed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UfwLetsIn(QString::fromUtf8(UfwStatusText(c.rules)), 51408, local), c.verdict) << c.rules.join(" | ").toStdString();
    EXPECT_EQ(UfwLetsIn("Status: inactive\n", 51408, local), tUfwVerdict::Inactive);
    QString open = QString::fromUtf8(UfwStatusText({}));
    open.replace("deny (incoming)", "allow (incoming)");
    EXPECT_EQ(UfwLetsIn(open, 51408, local), tUfwVerdict::Allowed);
}

// The real ufw (when installed and this is root), in a network namespace of its own and with a
// private copy of its files, so that the machine's firewall is never touched: switched on there
// once with no rule, it does not let 51414 in; the administrator's check adds the rule through it,
// and its status then shows the port allowed. The namespace lives as long as the test (a process
// sleeps in it), so each call of the stand-in only enters it: switching the firewall on, the
// slow part, is not repeated within the status read's time bound.
TEST(TrayPortGuard, TheRealUfwInANamespaceOfItsOwn)
{
    const QString ufw = QStandardPaths::findExecutable("ufw", {"/usr/sbin", "/sbin", "/usr/bin"});
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QString nsenter = QStandardPaths::findExecutable("nsenter");
    if (::geteuid() != 0 || ufw.isEmpty() || unshare.isEmpty() || nsenter.isEmpty())
        GTEST_SKIP() << "needs root, ufw, unshare and nsenter";
    QProcess probe;
    probe.start(unshare, {"-n", "true"});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        GTEST_SKIP() << "no network namespace can be made here";
    Check c;
    // ufw's own files, copied; its kernel settings file left out (they belong to the machine).
    const QString root = c.dir.file("ufwroot");
    for (const char* d : {"/etc/ufw", "/lib/ufw", "/usr/share/ufw", "/etc/default"}) {
        const QString parent = root + QFileInfo(QString::fromLatin1(d)).path();
        QDir().mkpath(parent);
        QProcess cp;
        cp.start("cp", {"-a", QString::fromLatin1(d), parent + "/"});
        ASSERT_TRUE(cp.waitForFinished(60000) && cp.exitCode() == 0) << d;
    }
    QFile defaults(root + "/etc/default/ufw");
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    QByteArray text = defaults.readAll();
    defaults.close();
    text.replace("IPT_SYSCTL=", "IPT_SYSCTL_UNUSED=");
    c.dir.write("ufwroot/etc/default/ufw", text);

    QFile machine("/etc/ufw/ufw.conf");
    const QByteArray machineConf = machine.open(QIODevice::ReadOnly) ? machine.readAll() : QByteArray();
    // The namespace: a process that sleeps in it until the test ends.
    QProcess holder;
    holder.start(unshare, {"-n", "sleep", "100000"});
    ASSERT_TRUE(holder.waitForStarted(60000));
    const auto stopHolder = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished(30000);
    });
    const auto netOf = [](const QString& pid) {
        char target[128] = {};
        const QByteArray link = "/proc/" + pid.toUtf8() + "/ns/net";
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        return n > 0 ? QByteArray(target, int(n)) : QByteArray();
    };
    const QString pid = QString::number(holder.processId());
    const QByteArray own = netOf("self");
    ASSERT_TRUE(WaitUntil([&] { return !netOf(pid).isEmpty() && netOf(pid) != own; }, 10, 60000)) << "the namespace was not made";
    const QString ns = "--net=/proc/" + pid + "/ns/net";
    const QStringList inNamespace{ns, ufw, "--rootdir=" + root, "--datadir=" + root};
    QProcess enable;
    enable.setProcessChannelMode(QProcess::MergedChannels);
    enable.start(nsenter, QStringList(inNamespace) << "--force"
                                                   << "enable");
    ASSERT_TRUE(enable.waitForFinished(10 * 60000) && enable.exitStatus() == QProcess::NormalExit && enable.exitCode() == 0)
        << enable.readAll().toStdString();
    // The stand-in: the real ufw in that namespace, on the private files.
    c.dir.write("ufw", "#!/bin/sh\nexec " + nsenter.toUtf8() + " " + ns.toUtf8() + " " + ufw.toUtf8() + " --rootdir=" + root.toUtf8() + " --datadir=" + root.toUtf8() + " \"$@\"\n");
    QFile(c.dir.file("ufw")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    c.tools.UfwProgram = c.dir.file("ufw");
    c.tools.UfwStatus = [](const QString& Ufw) { return ReadUfwStatus(Ufw, true); };
    c.runner->direct = true;
    const tUfwStatus before = ReadUfwStatus(c.tools.UfwProgram, true);
    ASSERT_TRUE(before.Readable) << before.Error.toStdString();
    EXPECT_TRUE(before.Text.startsWith("Status: active")) << before.Text.toStdString();
    EXPECT_EQ(UfwLetsIn(before.Text, 51414, {"192.168.1.0/24"}), tUfwVerdict::NotAllowed);

    c.refuse[51408] = 9;
    c.errors[51408] = kInUse;
    c.taken[51408] = "nc";
    c.Run(true);
    EXPECT_EQ(c.view.value(3), "Attempting to open Port 51414 in the ufw firewall...") << c.view.join('\n').toStdString();
    EXPECT_EQ(c.view.value(4), "Port 51414 Opened") << c.view.join('\n').toStdString();
    ASSERT_EQ(c.runner->calls.size(), 1);
    const tUfwStatus after = ReadUfwStatus(c.tools.UfwProgram, true);
    EXPECT_TRUE(after.Text.contains("51414/tcp")) << after.Text.toStdString();
    EXPECT_EQ(UfwLetsIn(after.Text, 51414, {"192.168.1.0/24"}), tUfwVerdict::Allowed) << after.Text.toStdString();
    EXPECT_EQ(UfwLetsIn(after.Text, 51408, {"192.168.1.0/24"}), tUfwVerdict::NotAllowed);
    // The machine's own firewall settings were not touched.
    QFile conf("/etc/ufw/ufw.conf");
    EXPECT_EQ(conf.open(QIODevice::ReadOnly) ? conf.readAll() : QByteArray(), machineConf);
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
