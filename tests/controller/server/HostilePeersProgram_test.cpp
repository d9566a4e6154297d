// The real controller against hostile peers on a free port: many slow connections from the
// local network while the real front end syncs (it syncs within its normal time), unfinished
// large uploads from many connections (the controller's resident memory stays bounded),
// oversized and garbage lines, a tampered program (never written outside its temporary file,
// never run) and a peer from outside the local networks (a second loopback address that the
// run classifies as outside).
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Loopback addresses the run takes as a local network and as outside.
constexpr const char* kPeerKinds = "127.0.1.0/24=local;127.0.0.2/32=outside";

// A TCP connection from Source to 127.0.0.1:Port, non-blocking once made; -1 when it failed.
int ConnectFrom(const char* Source, quint16 Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, Source, &local.sin_addr);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(Port);
    ::inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Whether the server has closed Fd (what it sent meanwhile is read and dropped).
bool ClosedByServer(int Fd)
{
    char buf[4096];
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::recv(Fd, buf, sizeof buf, 0);
        if (n == 0) return true;
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
    return false;
}

// Peers that keep PerSource connections open from each source address and send their request
// line one byte every StepMs, connecting again whenever the server ends one.
class SlowPeers
{
public:
    SlowPeers(quint16 Port, std::vector<std::string> Sources, int PerSource, int StepMs)
        : port_(Port), sources_(std::move(Sources)), perSource_(PerSource), stepMs_(StepMs)
    {
    }
    ~SlowPeers() { Stop(); }
    void Start(int MaxMs)
    {
        thread_ = std::thread([this, MaxMs] { run(MaxMs); });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int Connects() const { return connects_; }
    int EndedByServer() const { return ended_; }

private:
    void run(int MaxMs)
    {
        std::vector<int> fds(sources_.size() * size_t(perSource_), -1);
        QElapsedTimer t;
        t.start();
        while (!stop_ && t.elapsed() < MaxMs) {
            for (size_t i = 0; i < fds.size(); ++i) {
                if (fds[i] < 0) {
                    fds[i] = ConnectFrom(sources_[i / size_t(perSource_)].c_str(), port_);
                    if (fds[i] >= 0) ++connects_;
                    continue;
                }
                ::send(fds[i], "<", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (ClosedByServer(fds[i])) {
                    ::close(fds[i]);
                    fds[i] = -1;
                    ++ended_;
                }
            }
            QThread::msleep(stepMs_);
        }
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    quint16 port_;
    std::vector<std::string> sources_;
    int perSource_, stepMs_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connects_{0}, ended_{0};
};

// The resident memory of a process in KiB (VmRSS), 0 when it cannot be read.
qint64 ResidentKiB(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

tMovieDB ControllerLibrary()
{
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title) t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents) e.Sync = false;
    for (tUserAccount& u : db.UserDB.Users) {
        u.Preferences.Sync = false;
        u.PIN.clear();
    }
    return db;
}

void PrepareController(TQHBProgramRun& qhb)
{
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    qhb.dir.write("Logs/DebugLog.txt", "");
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(ControllerLibrary(), cMovieDBVersion));
    qhb.env.insert("TGX_PEER_KINDS", kPeerKinds);
}

QString SyncLogOf(const TgxProgramRun& run) { return QString::fromUtf8(run.dir.read("Logs/DebugLog_QHB_Sync.txt")); }

// Starts the front end, waits for its collection sync to end with Done; its time in ms, or -1.
qint64 FrontEndSync(TgxProgramRun& run, const QString& Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    if (!run.Start()) return -1;
    const HWND window = run.Window();
    if (!window) return -1;
    const bool synced = WaitUntil([&] { return SyncLogOf(run).contains(Done); }, 50, TimeoutMs);
    const qint64 took = t.elapsed();
    run.Stop(window);
    return synced ? took : -1;
}

} // namespace

// 80 connections from ten addresses of the local network send their request line one byte at
// a time, and connect again when ended: the real front end on this PC syncs meanwhile within
// its normal time, and each slow connection is ended within the line's time limit.
TEST(HostilePeersProgram, SlowPeersDoNotLockTheFrontEndOut)
{
    TQHBProgramRun qhb;
    PrepareController(qhb);
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                             "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
                             "[Logging]\r\nDebugLogging=True\r\n\r\n");
    // The normal time: the first sync (the whole library) without hostile peers.
    const qint64 normal = FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 90000);
    ASSERT_GT(normal, 0) << SyncLogOf(run).toStdString() << qhb.Output().toStdString();

    std::vector<std::string> sources;
    for (int i = 1; i <= 10; ++i) sources.push_back("127.0.1." + std::to_string(i));
    SlowPeers peers(qhb.port, sources, 8, 250);
    peers.Start(180000);
    ASSERT_TRUE(WaitUntil([&] { return peers.Connects() >= 80; }, 20, 30000));
    // The second sync (the changes) under the load.
    const qint64 loaded = FrontEndSync(run, "]        Successfully Processed MovieDB Updates", 90000);
    // Each slow connection is ended by the line's time limit (5 s), so they keep coming back.
    const bool churned = WaitUntil([&] { return peers.EndedByServer() >= 80; }, 50, 60000);
    peers.Stop();
    std::printf("[ figure ] front-end sync alone %lld ms, beside 80 slow connections %lld ms; %d connects, %d ended by the "
                "controller\n",
        static_cast<long long>(normal), static_cast<long long>(loaded), peers.Connects(), peers.EndedByServer());
    ASSERT_GT(loaded, 0) << SyncLogOf(run).toStdString();
    EXPECT_LT(loaded, normal + 20000);
    EXPECT_TRUE(churned);
    const QString out = qhb.Output();
    EXPECT_TRUE(out.contains(": too many connections from this address") || out.contains(": the places left are kept for this PC"))
        << out.right(4000).toStdString();
    EXPECT_TRUE(qhb.CloseThroughServer());
}

// Unfinished uploads from many connections, lines that are too long or not text, a tampered
// program and a peer from outside, against one controller that keeps serving this PC.
TEST(HostilePeersProgram, UploadsLinesTamperedProgramAndOutsiders)
{
    TQHBProgramRun qhb(true);
    PrepareController(qhb);
    const QByteArray original = qhb.dir.read("QHB");
    // The trusted build is the program itself; the tampered one would leave a mark if it ran.
    qhb.dir.write("TrustedUpgrades.sha256", QCryptographicHash::hash(original, QCryptographicHash::Sha256).toHex() + "  QHB\n");
    QFile::setPermissions(qhb.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    const qint64 before = ResidentKiB(qhb.qhb.processId());
    ASSERT_GT(before, 0);

    // 40 connections from five addresses each announce a 100 MiB program and send 4 MiB of it.
    const auto announce = [&](int fd) {
        const QByteArray request = TSyncTestClient::RequestLine("SendUpgrade") + "\r\n";
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        QElapsedTimer t;
        t.start();
        QByteArray got;
        char buf[512];
        while (!got.contains("Ready") && t.elapsed() < 20000) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n == 0) return false;
            if (n > 0) got.append(buf, int(n));
        }
        QByteArray head = "QHB.exe\r\n" + QByteArray(8, '\0');
        qToBigEndian<qint64>(qint64(100) << 20, head.data() + 9);
        ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        const QByteArray chunk(1 << 20, 'u');
        for (int i = 0; i < 4; ++i) {
            qsizetype sent = 0;
            QElapsedTimer w;
            w.start();
            while (sent < chunk.size() && w.elapsed() < 10000) {
                const ssize_t n = ::send(fd, chunk.constData() + sent, size_t(chunk.size() - sent), MSG_NOSIGNAL);
                if (n > 0)
                    sent += n;
                else if (errno == EAGAIN || errno == EWOULDBLOCK)
                    QThread::msleep(5);
                else
                    return true; // refused meanwhile
            }
        }
        return true;
    };
    std::vector<int> uploads;
    qint64 peak = before;
    for (int i = 0; i < 40; ++i) {
        const int fd = ConnectFrom(("127.0.1." + std::to_string(20 + i % 5)).c_str(), qhb.port);
        if (fd < 0) continue;
        uploads.push_back(fd);
        announce(fd);
        peak = std::max(peak, ResidentKiB(qhb.qhb.processId()));
    }
    QThread::msleep(500);
    peak = std::max(peak, ResidentKiB(qhb.qhb.processId()));
    std::printf("[ figure ] controller resident memory %lld KiB before, at most %lld KiB with 40 unfinished 100 MiB uploads\n",
        static_cast<long long>(before), static_cast<long long>(peak));
    EXPECT_LT(peak - before, 64 * 1024) << "KiB";
    // Only owner-only temporary files were written, and at most the bytes in flight.
    qint64 parts = 0;
    for (const QFileInfo& f : QDir(qhb.dir.path()).entryInfoList({"QHB.*.part"}, QDir::Files | QDir::Hidden)) {
        parts += f.size();
        EXPECT_EQ(f.permissions() & 0x0FFF, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    EXPECT_LE(parts, qint64(256) << 20);
    EXPECT_TRUE(qhb.Output().contains(": too many uploads at once"));
    for (int fd : uploads) ::close(fd);
    ASSERT_TRUE(WaitUntil([&] { return QDir(qhb.dir.path()).entryList({"QHB.*.part"}, QDir::Files | QDir::Hidden).isEmpty(); }, 50, 30000));

    // Oversized and garbage lines end their connections only.
    const QByteArray bad[] = {QByteArray(70 * 1024, 'x'), QByteArray("\x00\xFF\xFE garbage\r\n", 13), QByteArray("<Request><Send")};
    for (const QByteArray& line : bad) {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(qhb.port, 10000));
        c.SendRaw(line);
        EXPECT_TRUE(c.WaitClosed(30000)) << line.left(20).toStdString();
    }

    // A tampered program, sent whole: refused, only ever in its temporary file, never run.
    const QByteArray tampered = "#!/bin/sh\ntouch \"" + qhb.dir.file("ran").toUtf8() + "\"\n";
    {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(qhb.port, 10000));
        ASSERT_TRUE(c.SendRequest("SendUpgrade"));
        ASSERT_EQ(c.ReadLine(), "Ready");
        ASSERT_TRUE(c.SendLine("QHB.exe"));
        ASSERT_TRUE(c.SendStream64(tampered));
        EXPECT_TRUE(c.WaitClosed(30000));
    }
    ASSERT_TRUE(WaitUntil([&] { return qhb.Output().contains(" is not trusted"); }, 50, 30000));
    EXPECT_EQ(qhb.dir.read("QHB"), original);
    EXPECT_FALSE(QFile::exists(qhb.dir.file("ran")));
    EXPECT_FALSE(QFile::exists(qhb.dir.file("QHB.old")));
    EXPECT_TRUE(QDir(qhb.dir.path()).entryList({"QHB.*.part", "*.new"}, QDir::Files | QDir::Hidden).isEmpty());

    // A peer from outside the local networks: closed before the greeting, and logged.
    {
        const int fd = ConnectFrom("127.0.0.2", qhb.port);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(WaitUntil([&] { return ClosedByServer(fd); }, 20, 10000));
        ::close(fd);
    }
    ASSERT_TRUE(WaitUntil([&] { return qhb.Output().contains("[REFUSED] Connection from 127.0.0.2: not from this PC or its local networks"); }, 50, 30000));
    EXPECT_TRUE(qhb.DebugLines().join('\n').contains("[REFUSED] Connection from 127.0.0.2: not from this PC or its local networks"));

    // This PC is still served.
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(qhb.port, 10000));
    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_TRUE(c.ReadLine().startsWith("UN="));
    c.Disconnect();
    EXPECT_TRUE(qhb.CloseThroughServer());
}
