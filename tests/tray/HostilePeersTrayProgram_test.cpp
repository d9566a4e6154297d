// The real TGX_SysTrayService against hostile peers on free ports: slow connections from many
// addresses of the local network on both phone-app ports while this PC's requests are still
// answered, lines that are too long or not text, a peer from outside the local networks (a
// second loopback address the run classifies as outside), a sender that names a server's
// mailslot for the reply, and a start with a damaged Links/LinkOptions.json; the phone on an
// address of its own, served while peers on eight other addresses hold what they may; and the
// phone on another PC (a network namespace) answered beside 60 silent strangers.
#include "tray/TGX_SysTray_Form.h"

#include "tests/support/BuildTree.h"
#include "tests/support/HostilePeers.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/ScopedSleeps.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "shared/TGX_ProgramWindows.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace TGX_SysTray;

namespace tray_hostile_test {

struct HostileTrayRun
{
    HostileTrayRun()
    {
        const QString handler = dir.path() + "TGX Remote Handler/";
        QDir().mkpath(handler + "Profiles");
        const QString fixture = SourceTreeFile("tests/fixtures/remcon/three-profiles/");
        QFile::copy(fixture + "TGX_AdvRemMapCfg.xml", handler + "TGX_AdvRemMapCfg.xml");
        for (const QString& f : QDir(fixture + "Profiles").entryList(QDir::Files)) QFile::copy(fixture + "Profiles/" + f, handler + "Profiles/" + f);
        dir.write("title.txt", "Desktop\n");
        {
            QTcpServer a, b;
            a.listen(QHostAddress::Any, 0);
            b.listen(QHostAddress::Any, 0);
            mm = a.serverPort();
            wmc = b.serverPort();
        }
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", handler);
        env.insert("TGX_ACTIVE_TITLE_FILE", dir.path() + "title.txt");
        env.insert("TGX_TSS_MM_PORT", QString::number(mm));
        env.insert("TGX_TSS_WMC_PORT", QString::number(wmc));
        env.insert("TGX_PEER_KINDS", "127.0.1.0/24=local;127.0.0.2/32=outside");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        dir.write("afile", "x"); // not an administrator: no firewall rule is tried
        env.insert("TGX_REGISTRY_ROOT", dir.path() + "afile/registry");
    }
    ~HostileTrayRun()
    {
        if (tray.state() != QProcess::NotRunning) {
            tray.kill();
            tray.waitForFinished(5000);
        }
    }
    bool Start()
    {
        tray.setProcessEnvironment(env);
        tray.start(BuildTreeFile("programs/TGX_SysTrayService"), {});
        if (!tray.waitForStarted(10000)) return false;
        if (!WaitUntil([&] { return LogLines().contains("    Monitoring..."); }, 20, 60000)) return false;
        return WaitUntil([&] { return (window = TrayWindow()) != 0; }, 20, 30000);
    }
    QStringList LogLines() const
    {
        QString text = QString::fromUtf8(dir.read("Logs/DebugLog_TGX_SysTrayService.txt"));
        if (text.endsWith("\r\n")) text.chop(2);
        return text.isEmpty() ? QStringList() : text.split("\r\n");
    }
    HWND TrayWindow() const
    {
        for (const TWindowInfo& w : EnumProgWindows())
            if (w.ClassName == kSysTrayWindowClass) return w.Handle;
        return 0;
    }
    QString View() const { return QString::fromUtf8(DescribeProgWindow(window)); }

    ScopedRuntimeDir runtime;
    TestProgramDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ScopedSleeps realSleeps{false};
    QProcess tray;
    HWND window = 0;
    quint16 mm = 0, wmc = 0;
};

// A connection from Source to the port; nullptr when it could not be made.
std::unique_ptr<QTcpSocket> From(const QString& Source, quint16 Port)
{
    auto s = std::make_unique<QTcpSocket>();
    if (!s->bind(QHostAddress(Source), 0)) return nullptr;
    s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), Port);
    if (!s->waitForConnected(5000)) return nullptr;
    return s;
}

// One request from Source; the whole reply (empty when closed unanswered).
QByteArray Request(const QString& Source, quint16 Port, const QByteArray& Bytes)
{
    auto s = From(Source, Port);
    if (!s) return "no connection";
    s->write(Bytes);
    s->waitForBytesWritten(5000);
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    while (s->state() == QAbstractSocket::ConnectedState && t.elapsed() < 30000) {
        s->waitForReadyRead(100);
        reply += s->readAll();
    }
    return reply + s->readAll();
}

QByteArray Ping(quint16 Port, const QString& Source = QStringLiteral("127.0.0.1"))
{
    return Request(Source, Port, "GET /?command=ping HTTP/1.1\r\nHost: pc\r\n\r\n");
}

} // namespace tray_hostile_test

using namespace tray_hostile_test;

TEST(HostilePeersTrayProgram, SlowLongGarbageAndOutsidePeersOnBothPorts)
{
    HostileTrayRun run;
    // A catalogue of links that is not JSON: logged, and the service runs without it.
    QDir().mkpath(run.dir.path() + "Links");
    run.dir.write("Links/LinkOptions.json", "{\"links\": [ {\"id\": ");
    ASSERT_TRUE(run.Start()) << run.LogLines().join('\n').toStdString();
    EXPECT_TRUE(run.LogLines().filter("LinkOptions.json, the service goes on without its links)").size() == 1)
        << run.LogLines().join('\n').toStdString();

    for (const quint16 port : {run.mm, run.wmc}) {
        SCOPED_TRACE(port);
        ASSERT_TRUE(Ping(port).contains("HTTP/1.1 200"));
        // 80 slow connections from 16 addresses of the local network, a byte now and then (five
        // from each: one more than an address may hold).
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 80; ++i)
            if (auto s = From(QStringLiteral("127.0.1.%1").arg(1 + i % 16), port)) {
                s->write("G");
                s->flush();
                slow.push_back(std::move(s));
            }
        ASSERT_EQ(slow.size(), 80u);
        // This PC is answered meanwhile (the places kept for it), at once.
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(Ping(port).contains("HTTP/1.1 200"));
        EXPECT_LT(t.elapsed(), 5000);
        // Every slow one is ended by the line's time limit (10 s); none is answered.
        const bool allEnded = WaitUntil(
            [&] {
                int open = 0;
                for (auto& s : slow) {
                    s->waitForReadyRead(0);
                    EXPECT_TRUE(s->readAll().isEmpty());
                    if (s->state() == QAbstractSocket::ConnectedState) {
                        s->write("E");
                        s->flush();
                        ++open;
                    }
                }
                return open == 0;
            },
            200, 60000);
        EXPECT_TRUE(allEnded);
        // Lines too long or not text end only their connection.
        EXPECT_EQ(Request("127.0.1.40", port, QByteArray(9000, 'x')), QByteArray());
        EXPECT_TRUE(Request("127.0.1.41", port, QByteArray("\x00\xff\xfe\r\n", 5)).contains("HTTP/1.1 200"));
        // From outside: closed unanswered.
        EXPECT_EQ(Ping(port, "127.0.0.2"), QByteArray());
        EXPECT_TRUE(Ping(port, "127.0.1.42").contains("HTTP/1.1 200"));
    }
    const QString view = run.View();
    EXPECT_TRUE(view.contains("from 127.0.0.2: not from this PC or its local networks")) << view.toStdString();
    EXPECT_TRUE(view.contains(": too many connections from this address")) << view.toStdString();

    // A sender that names a server's mailslot for the reply gets none.
    QProcess send;
    send.setProcessEnvironment(run.env);
    send.start(BuildTreeFile("tools/ipc-send/ipc-send"), {"--client", "TGXAppIPCServer", "TGXSysTrayIPCServer", "Ping"});
    ASSERT_TRUE(send.waitForStarted(20000));
    ASSERT_TRUE(WaitUntil([&] { return send.state() == QProcess::NotRunning; }, 10, 60000));
    EXPECT_TRUE(QString::fromUtf8(send.readAllStandardOutput()).trimmed().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("Refused to reply to TGXAppIPCServer: not a reply mailslot"); }, 20, 30000))
        << run.LogLines().join('\n').toStdString();

    EXPECT_EQ(QueryEndSessionProgWindow(run.window), 1);
    EXPECT_TRUE(run.tray.waitForFinished(30000));
}

// Peers on eight addresses of the local network try to hold six connections each on both
// ports, sending a byte now and then and connecting again whenever one is ended; the phone, on
// an address of its own (not this PC, so no place is kept for it), is answered every time, and
// the refusals of the connections past an address's share reach the log file as well as the
// window.
TEST(HostilePeersTrayProgram, ThePhoneIsServedWhilePeersOnEightAddressesHoldWhatTheyMay)
{
    HostileTrayRun run;
    run.env.insert("TGX_PEER_KINDS", "127.0.1.0/24=local;127.0.2.0/24=local;127.0.0.2/32=outside");
    ASSERT_TRUE(run.Start()) << run.LogLines().join('\n').toStdString();
    std::vector<std::string> sources;
    for (int i = 1; i <= 8; ++i) sources.push_back("127.0.1." + std::to_string(i));
    HostilePeers::SlowPeers onMM(run.mm, sources, 6, 200), onWMC(run.wmc, sources, 6, 200);
    onMM.Start(120000);
    onWMC.Start(120000);
    ASSERT_TRUE(WaitUntil([&] { return onMM.Connects() >= 48 && onWMC.Connects() >= 48; }, 20, 30000));
    int served = 0;
    const int asked = 30;
    for (int i = 0; i < asked; ++i)
        if (Ping(i % 2 ? run.wmc : run.mm, QStringLiteral("127.0.2.1")).contains("HTTP/1.1 200")) ++served;
    onMM.Stop();
    onWMC.Stop();
    std::printf("[ figure ] phone answered %d of %d beside peers on 8 addresses (%d and %d connects)\n", served, asked, onMM.Connects(), onWMC.Connects());
    EXPECT_EQ(served, asked);
    EXPECT_TRUE(WaitUntil([&] { return !run.LogLines().filter(": too many connections from this address").isEmpty(); }, 20, 10000))
        << run.LogLines().join('\n').toStdString();
    EXPECT_TRUE(run.LogLines().filter(": an idle connection ended to serve another peer").isEmpty());
    EXPECT_EQ(QueryEndSessionProgWindow(run.window), 1);
    EXPECT_TRUE(run.tray.waitForFinished(30000));
}

// 60 addresses of another PC's network each pinged both ports once (which made an address
// known before) and hold a silent connection on each, made again whenever the service ends
// it: the phone, on a 61st address, is answered every time on both ports.
TEST(HostilePeersTrayProgram, SixtyStrangersKnownByOnePingLeaveRoomForThePhone)
{
    TNetNamespace ns(24);
    if (!ns.Ready()) GTEST_SKIP() << "a network namespace needs root and the ip tool";
    const QStringList addresses = ns.AddInsideAddresses(61);
    ASSERT_EQ(addresses.size(), 61);
    HostileTrayRun run;
    ASSERT_TRUE(run.Start()) << run.LogLines().join('\n').toStdString();
    std::vector<std::string> sources;
    for (int i = 0; i < 60; ++i) sources.push_back(addresses[i].toStdString());
    const QByteArray ping = "GET /?command=ping HTTP/1.1\r\nHost: pc\r\n\r\n";
    const auto join = [&] { return ns.JoinFromThisThread(); };
    HostilePeers::KnownHolders onMM(join, sources, ns.HostAddress().toStdString(), run.mm, ping, "HTTP/1.1 200", true);
    HostilePeers::KnownHolders onWMC(join, sources, ns.HostAddress().toStdString(), run.wmc, ping, "HTTP/1.1 200", true);
    onMM.Start(600000);
    onWMC.Start(600000);
    ASSERT_TRUE(WaitUntil([&] { return onMM.Failed() || onWMC.Failed() || (onMM.Held() == 60 && onWMC.Held() == 60); }, 20, 120000))
        << onMM.Known() << " and " << onWMC.Known() << " known, " << onMM.Held() << " and " << onWMC.Held() << " held";
    int answered = 0;
    const int asked = 40;
    bool joined = false;
    std::thread([&] {
        joined = ns.JoinFromThisThread();
        for (int i = 0; joined && i < asked; ++i) {
            const quint16 port = i % 2 ? run.wmc : run.mm;
            const int fd = HostilePeers::ConnectFromTo(addresses[60].toLatin1().constData(), ns.HostAddress().toLatin1().constData(), port);
            if (fd < 0) continue;
            ::send(fd, ping.constData(), size_t(ping.size()), MSG_NOSIGNAL);
            QByteArray reply;
            HostilePeers::ReadFor(fd, reply, [](const QByteArray&) { return false; }); // until the service ends it
            ::close(fd);
            if (reply.startsWith("HTTP/1.1 200 OK") && reply.endsWith("pong</Response>\r\n")) ++answered;
        }
    }).join();
    ASSERT_TRUE(joined);
    const int heldMM = onMM.Held(), heldWMC = onWMC.Held();
    onMM.Stop();
    onWMC.Stop();
    std::printf("[ figure ] phone answered %d of %d beside 60 silent holders known by one ping on each port (%d and %d held at the end)\n",
        answered, asked, heldMM, heldWMC);
    EXPECT_EQ(answered, asked);
    EXPECT_TRUE(run.LogLines().filter("[REFUSED] Connection to port ").isEmpty()) << run.LogLines().join('\n').toStdString();
    EXPECT_EQ(QueryEndSessionProgWindow(run.window), 1);
    EXPECT_TRUE(run.tray.waitForFinished(30000));
}
