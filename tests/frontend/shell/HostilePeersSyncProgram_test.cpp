// The real front end syncs from the real controller while hostile peers hold connections:
// 80 connections from ten addresses of the local network send their request line one byte at a
// time and connect again when ended; the front end on this PC syncs within its normal time.
// Its start also removes the snapshot temporary a killed sync left. A front end on another PC
// (a network namespace of the test's own) syncs while peers on eight addresses hold every
// place and four uploads from one address announce far more than they send. An upload that
// the controller cannot save (its data folder full) is refused, and after restarts nothing is
// lost. And the real front end against a hostile controller that announces a large stream
// and sends little of it: its memory follows the bytes that came, not the size announced.
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/HostilePeers.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/ScopedSmallDisk.h"
#include "tests/support/SyncClient.h"
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <cstdio>
#include <QProcess>
#include <QFile>
#include <unistd.h>
#include <poll.h>
#include <thread>
#include <atomic>
#include <mutex>

using namespace HostilePeers;

namespace {

tMovieDB SlowPeersControllerLibrary()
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

void PrepareSlowPeersController(TQHBProgramRun& qhb)
{
    QDir().mkpath(qhb.dir.file("Data"));
    QDir().mkpath(qhb.dir.file("Logs"));
    qhb.dir.write("Logs/DebugLog.txt", "");
    qhb.dir.write("Data/QHB_MovieDB.bin", EncodeValue(SlowPeersControllerLibrary(), cMovieDBVersion));
    qhb.env.insert("TGX_PEER_KINDS", kPeerKinds);
}

// Count watch events of the first user, marked for the next upload, from Source, on the
// library's titles in turn.
void AddEventsToUpload(tMovieDB& Library, int Count, qint32 FirstWEID, TDateTime From, const QString& Source)
{
    for (int i = 0; i < Count; ++i) {
        tWatchedEvent e;
        e.WEID = FirstWEID + i;
        e.UserID = 0;
        e.Timestamp = From + i / 1000.0;
        e.TitID = Library.Title[i % Library.Title.size()].ID;
        e.Season = -1;
        e.Episode = -1;
        e.Duration = -1;
        e.Watched = true;
        e.ManuallyToggled = true;
        e.Source = Source;
        e.Sync = true;
        Library.UserDB.WatchEvents.append(e);
    }
}

QString SlowPeersSyncLogOf(const TgxProgramRun& run) { return QString::fromUtf8(run.dir.read("Logs/DebugLog_QHB_Sync.txt")); }

// Starts the front end, waits for its collection sync to end with Done; its time in ms, or -1.
qint64 FrontEndSync(TgxProgramRun& run, const QString& Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    if (!run.Start()) return -1;
    const HWND window = run.Window();
    if (!window) return -1;
    const bool synced = WaitUntil([&] { return SlowPeersSyncLogOf(run).contains(Done); }, 50, TimeoutMs);
    const qint64 took = t.elapsed();
    run.Stop(window);
    return synced ? took : -1;
}

} // namespace

// Each slow connection is ended within the line's time limit; the front end syncs meanwhile.
TEST(HostilePeersSyncProgram, SlowPeersDoNotLockTheFrontEndOut)
{
    TQHBProgramRun qhb;
    PrepareSlowPeersController(qhb);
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
    // A snapshot temporary a killed sync left: gone after the start.
    run.dir.write("TGX_SmartSync.bin.tmp", "stale");
    // The normal time: the first sync (the whole library) without hostile peers.
    const qint64 normal = FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 90000);
    ASSERT_GT(normal, 0) << SlowPeersSyncLogOf(run).toStdString() << qhb.Output().toStdString();
    EXPECT_NE(run.dir.read("TGX_SmartSync.bin.tmp"), "stale");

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
    ASSERT_GT(loaded, 0) << SlowPeersSyncLogOf(run).toStdString();
    EXPECT_LT(loaded, normal + 20000);
    EXPECT_TRUE(churned);
    EXPECT_TRUE(qhb.WaitForOutput(": too many connections from this address"));
    EXPECT_TRUE(qhb.CloseThroughServer());
}

namespace {

void AppendLE32(QByteArray& b, qint32 v)
{
    char le[4];
    qToLittleEndian<qint32>(v, le);
    b.append(le, 4);
}

// A library stream's start whose genre list claims every string the announced size could hold
// and then brings Bytes of empty ones.
QByteArray ClaimedGenres(qint32 Announced, int Bytes)
{
    QByteArray b("\x01\x01\x08\x00", 4);
    b += QByteArray(4, '\0'); // the reserved byte and its gap
    AppendLE32(b, Announced / 4 - 16);
    return b + QByteArray(Bytes, '\0');
}

// A library of real titles, its title count raised to what the announced size could hold,
// cut after Bytes.
QByteArray ClaimedTitles(qint32 Announced, int Bytes)
{
    tMovieDB db;
    QByteArray encoded;
    for (int n = 64; encoded.size() < Bytes; n *= 2) {
        db.Title.clear();
        for (int i = 0; i < n; ++i) db.Title.append(SampleTitle(mtMovie, i));
        encoded = EncodeValue(db, cMovieDBVersion);
    }
    // no genres and no categories: the title count stands at 16
    qToLittleEndian<qint32>((Announced - 64) / 312, encoded.data() + 16);
    return encoded.left(Bytes);
}

// A whole, valid library of about Bytes.
QByteArray WholeLibrary(int Bytes)
{
    tMovieDB db = SlowPeersControllerLibrary();
    QByteArray encoded;
    for (int n = 64; encoded.size() < Bytes; n *= 2) {
        db.Title.clear();
        for (int i = 0; i < n; ++i) db.Title.append(SampleTitle(tMediaType(1 + i % 2), i));
        db.Integrity.NumTitles = qint32(db.Title.size());
        encoded = EncodeValue(db, cMovieDBVersion);
    }
    return encoded;
}

} // namespace

// A controller announces 64 MiB, 256 MiB or 1 GiB, sends about 1 MiB and then 4 bytes now and
// then: the front end's resident memory grows by about what it received, whatever the stream
// claims to hold (a genre list of millions of strings, a title list of hundreds of thousands,
// a valid library that claims to be far larger).
// (A suite of its own: it measures the front end's resident memory, which a build with
// AddressSanitizer inflates; scripts/sanitize.sh leaves it out by this name.)
TEST(HostilePeersSyncMemory, AStreamThatClaimsMoreThanItBringsCostsWhatItBrings)
{
    struct tCase
    {
        const char* Name;
        qint32 Announced;
        QByteArray Payload;
    };
    const int sent = 1 << 20;
    const tCase cases[] = {
        {"genres claiming 64 MiB", 64 << 20, ClaimedGenres(64 << 20, sent)},
        {"genres claiming 256 MiB", 256 << 20, ClaimedGenres(256 << 20, sent)},
        {"titles claiming 256 MiB", 256 << 20, ClaimedTitles(256 << 20, sent)},
        {"a valid library announced as 1 GiB", qint32(1) << 30, WholeLibrary(sent)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HostileController controller(c.Announced, c.Payload, 2000);
        ASSERT_NE(controller.Port(), 0);
        TgxProgramRun run;
        run.env.insert("TGX_QHB_PORT", QString::number(controller.Port()));
        run.dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                                 "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
                                 "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
                                 "[Logging]\r\nDebugLogging=True\r\n\r\n");
        ASSERT_TRUE(run.Start());
        const HWND window = run.Window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(WaitUntil([&] { return controller.AskedToUpload(); }, 20, 60000)) << SlowPeersSyncLogOf(run).toStdString();
        // The front end before the stream: the lowest of a few looks once it is at rest.
        QThread::msleep(1500);
        qint64 before = ResidentKiB(run.tgx.processId());
        for (int i = 0; i < 5; ++i) {
            QThread::msleep(100);
            before = std::min(before, ResidentKiB(run.tgx.processId()));
        }
        controller.Release();
        ASSERT_TRUE(WaitUntil([&] { return controller.PayloadSent(); }, 20, 30000));
        qint64 peak = before;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 4000) {
            peak = std::max(peak, ResidentKiB(run.tgx.processId()));
            QThread::msleep(50);
        }
        const qint64 received = controller.BytesSent() / 1024;
        std::printf("[ figure ] %s: front end resident %lld KiB before, at most %lld KiB (+%lld KiB) after receiving %lld KiB\n", c.Name,
            static_cast<long long>(before), static_cast<long long>(peak), static_cast<long long>(peak - before), static_cast<long long>(received));
        EXPECT_LT(peak - before, received + 16 * 1024) << "KiB";
        EXPECT_TRUE(run.Stop(window));
    }
}

namespace {

QByteArray ControllerConfig(const QString& Host)
{
    return "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
           "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=" +
        Host.toLatin1() +
        "\r\nQHBTimeout=10\r\n"
        "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
        "[Logging]\r\nDebugLogging=True\r\n\r\n";
}

// A user-database upload from Source that announces Count bytes and sends none of them; the
// connection, or -1 when the controller did not get that far.
int AnnouncedUpload(const char* Source, quint16 Port, qint32 Count)
{
    const int fd = ConnectFrom(Source, Port);
    if (fd < 0) return -1;
    const QByteArray request = TSyncTestClient::RequestLine("SendUserDB") + "\r\n";
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    char buf[512];
    while (!got.contains("Ready") && t.elapsed() < 20000) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) break;
        if (n > 0) got.append(buf, int(n));
    }
    if (!got.contains("Ready")) {
        ::close(fd);
        return -1;
    }
    char count[4];
    qToBigEndian<qint32>(Count, count);
    ::send(fd, count, 4, MSG_NOSIGNAL);
    return fd;
}

} // namespace

// Another PC's front end (in a network namespace, so an address of a local network that is
// not this PC's and was never seen) syncs while eight addresses try to hold seven connections
// each (a byte of a line now and then, back at once when ended; each address is held to its
// share) and four uploads from a ninth address each announce 64 MiB and send a byte a second.
TEST(HostilePeersSyncProgram, AFrontEndOnAnotherPCSyncsBesideHoldersAndAnnouncedUploads)
{
    TNetNamespace ns;
    if (!ns.Ready()) GTEST_SKIP() << "a network namespace needs root and the ip tool";
    TQHBProgramRun qhb;
    PrepareSlowPeersController(qhb);
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 30000));
    }
    std::vector<std::string> sources;
    for (int i = 1; i <= 8; ++i) sources.push_back("127.0.1." + std::to_string(i));
    SlowPeers holders(qhb.port, sources, 7, 250);
    holders.Start(240000);
    ASSERT_TRUE(WaitUntil([&] { return holders.Connects() >= 56; }, 20, 30000));
    std::vector<int> uploads;
    for (int i = 0; i < 4; ++i) {
        const int fd = AnnouncedUpload("127.0.1.9", qhb.port, 64 << 20);
        if (fd >= 0) uploads.push_back(fd);
    }
    EXPECT_EQ(uploads.size(), 4u) << qhb.Output().toStdString();
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        for (int s = 0; dripping; ++s) {
            QThread::msleep(100);
            if (s % 10 == 9)
                for (int fd : uploads) ::send(fd, "u", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    });

    TgxProgramRun run;
    run.launcher = ns.Launcher();
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", ControllerConfig(ns.HostAddress()));
    const qint64 took = FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 120000);
    dripping = false;
    drip.join();
    holders.Stop();
    for (int fd : uploads) ::close(fd);
    std::printf("[ figure ] front end on %s synced in %lld ms beside 56 holders on 8 addresses (%d connects, %d ended by the controller) "
                "and 4 announced uploads\n",
        qPrintable(ns.InsideAddress()), static_cast<long long>(took), holders.Connects(), holders.EndedByServer());
    EXPECT_GT(took, 0) << SlowPeersSyncLogOf(run).toStdString();
    EXPECT_TRUE(qhb.WaitForOutput("Received a Client Connection Request from " + ns.InsideAddress() + ":")) << qhb.Output().toStdString();
    EXPECT_TRUE(qhb.WaitForOutput(": too many connections from this address")) << qhb.Output().toStdString();
    EXPECT_TRUE(qhb.CloseThroughServer());
}

namespace {

// The controller's user database as it answers UpdateUserDB.
bool ControllerUsers(quint16 Port, tUserDB& Users)
{
    TSyncTestClient c;
    if (!c.Connect(Port, 30000) || !c.SendRequest("UpdateUserDB") || c.ReadLine() != "SendingUserDB") return false;
    QByteArray stream;
    if (!c.ReadStream(stream)) return false;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    Users = tUserDB();
    return TQueltDynamic::ReadFrom(buffer, Users, TypeInfo<tUserDB>(), cUserDBVersion);
}

// The events recorded on the front end's PC.
int EventsFrom(const tUserDB& Users, const QString& Source)
{
    int n = 0;
    for (const tWatchedEvent& e : Users.WatchEvents)
        if (e.Source == Source) ++n;
    return n;
}

} // namespace

// The controller's data folder is full: the front end's upload of 500 watch events is refused
// (the fault and the refusal logged), the controller serves nothing it could not save, and the
// front end keeps the events; once there is room and the controller has started again, the
// front end's next sync brings them, and another restart still has all of them.
TEST(HostilePeersSyncProgram, AnUploadThatCannotBeSavedIsRefusedAndNothingIsLost)
{
    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file("Data"));
    ScopedSmallDisk disk(qhb.dir.file("Data"), "512k");
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    PrepareSlowPeersController(qhb);
    ASSERT_GT(disk.Fill("filler"), 0);
    ASSERT_TRUE(qhb.Start());
    tUserDB users;
    ASSERT_TRUE(ControllerUsers(qhb.port, users));
    const qsizetype had = users.WatchEvents.size();

    // The front end's library with 500 watch events not yet uploaded.
    TgxProgramRun run;
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", ControllerConfig("127.0.0.1"));
    tMovieDB local = SlowPeersControllerLibrary();
    AddEventsToUpload(local, 500, 0, 46000, QStringLiteral("FULL-DISK-TEST"));
    run.dir.write("TGX_MovieDB.bin", EncodeValue(local, cMovieDBVersion));
    ASSERT_TRUE(run.Start());
    HWND window = run.Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(qhb.WaitForOutput("[REFUSED] User DB upload from Client 127.0.0.1:", 90000)) << qhb.Output().toStdString() << SlowPeersSyncLogOf(run).toStdString();
    EXPECT_TRUE(run.Stop(window));
    const QString out = qhb.Output();
    EXPECT_TRUE(out.contains("[SaveDatabases] EWriteError: ")) << out.toStdString();
    EXPECT_TRUE(out.contains("No space left on device")) << out.toStdString();
    EXPECT_TRUE(qhb.DebugLines().join('\n').contains("[REFUSED] User DB upload from Client 127.0.0.1:"));
    ASSERT_TRUE(ControllerUsers(qhb.port, users));
    EXPECT_EQ(users.WatchEvents.size(), had); // nothing served that a restart would not find

    // Room again, the controller started again: the front end's next sync brings the events.
    ASSERT_TRUE(QFile::remove(qhb.dir.file("Data/filler")));
    ASSERT_TRUE(qhb.CloseThroughServer());
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(ControllerUsers(qhb.port, users));
    EXPECT_EQ(EventsFrom(users, QStringLiteral("FULL-DISK-TEST")), 0);
    ASSERT_GT(FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 90000), 0) << SlowPeersSyncLogOf(run).toStdString();
    ASSERT_TRUE(qhb.CloseThroughServer());
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(ControllerUsers(qhb.port, users));
    EXPECT_EQ(EventsFrom(users, QStringLiteral("FULL-DISK-TEST")), 500);
    EXPECT_TRUE(qhb.CloseThroughServer());
}

namespace {

std::vector<std::string> Sources(const QStringList& Addresses)
{
    std::vector<std::string> out;
    for (const QString& a : Addresses) out.push_back(a.toStdString());
    return out;
}

// Runs Work on a thread that joined the namespace; false when it could not join.
bool InNamespace(const TNetNamespace& Ns, const std::function<void()>& Work)
{
    bool joined = false;
    std::thread([&] {
        joined = Ns.JoinFromThisThread();
        if (joined) Work();
    }).join();
    return joined;
}

// One request line from Source to the controller at Host; its answer line (empty when none).
QByteArray AskController(const QString& Source, const QString& Host, quint16 Port, const QByteArray& Line)
{
    const int fd = ConnectFromTo(Source.toLatin1().constData(), Host.toLatin1().constData(), Port);
    if (fd < 0) return {};
    const QByteArray request = Line + "\r\n";
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray in;
    ReadFor(fd, in, [](const QByteArray& got) { return got.count('\n') >= 2; }); // the greeting, then the answer
    ::close(fd);
    const QList<QByteArray> lines = in.split('\n');
    return lines.size() >= 3 ? lines[1].trimmed() : QByteArray();
}

// The controller with the test's library started, and Count more addresses of the namespace's
// network (more PCs) in *Addresses; false when either failed.
bool ControllerBesideAnotherNetwork(const TNetNamespace& Ns, int Count, QStringList* Addresses, TQHBProgramRun& Qhb)
{
    *Addresses = Ns.AddInsideAddresses(Count);
    if (Addresses->size() != Count) return false;
    PrepareSlowPeersController(Qhb);
    if (!Qhb.Start()) return false;
    TSyncTestClient probe;
    return probe.Connect(Qhb.port, 30000);
}

} // namespace

// 60 addresses of another PC's network each asked for the share's password once (which made an
// address known before) and hold a silent connection, made again whenever the controller ends
// it: 30 requests from a 61st address are all answered, and a front end on another PC (a real
// TGX in the namespace) syncs, with every holder still holding its connection.
TEST(HostilePeersSyncProgram, SixtyStrangersKnownByOneRequestLeaveRoomForAnotherPCsFrontEnd)
{
    TNetNamespace ns(24);
    if (!ns.Ready()) GTEST_SKIP() << "a network namespace needs root and the ip tool";
    QStringList addresses;
    TQHBProgramRun qhb;
    ASSERT_TRUE(ControllerBesideAnotherNetwork(ns, 61, &addresses, qhb)) << qhb.Output().toStdString();
    KnownHolders holders([&] { return ns.JoinFromThisThread(); }, Sources(addresses.mid(0, 60)), ns.HostAddress().toStdString(), qhb.port,
        "SendPassword\r\n", "PW=", false);
    holders.Start(600000);
    ASSERT_TRUE(WaitUntil([&] { return holders.Failed() || (holders.Known() == 60 && holders.Held() == 60); }, 20, 120000))
        << holders.Known() << " known, " << holders.Held() << " held\n"
        << qhb.Output().toStdString();
    ASSERT_FALSE(holders.Failed());

    int answered = 0;
    ASSERT_TRUE(InNamespace(ns, [&] {
        for (int i = 0; i < 30; ++i)
            if (AskController(addresses[60], ns.HostAddress(), qhb.port, "SendUsername").startsWith("UN=")) ++answered;
    }));
    EXPECT_EQ(answered, 30) << qhb.Output().toStdString();

    TgxProgramRun run;
    run.launcher = ns.Launcher();
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", ControllerConfig(ns.HostAddress()));
    const qint64 took = FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 180000);
    const int held = holders.Held();
    holders.Stop();
    std::printf("[ figure ] front end on %s synced in %lld ms, requests of a 61st address answered %d of 30, beside 60 silent holders "
                "known by one request (%d held at the end, %d ended by the controller)\n",
        qPrintable(ns.InsideAddress()), static_cast<long long>(took), answered, held, holders.EndedByServer());
    EXPECT_GT(took, 0) << SlowPeersSyncLogOf(run).toStdString();
    EXPECT_TRUE(qhb.WaitForOutput("Received a Client Connection Request from " + ns.InsideAddress() + ":")) << qhb.Output().toStdString();
    // Nobody had to give up a place, and no holder was refused one.
    EXPECT_FALSE(qhb.Output().contains(": an idle connection ended to serve another peer")) << qhb.Output().toStdString();
    EXPECT_FALSE(qhb.Output().contains("[REFUSED] Connection from")) << qhb.Output().toStdString();
    EXPECT_TRUE(qhb.CloseThroughServer());
}

namespace {

// The bytes of the files the process Pid has open in Folder: its uploads being received (which
// may have no name there yet).
qint64 UploadBytes(qint64 Pid, const QString& Folder)
{
    qint64 bytes = 0;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(Pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(Folder + "/")) bytes += QFileInfo(fds.filePath(fd)).size();
    }
    return bytes;
}

} // namespace

// A front end on another PC synced, so the household knows it. Then four addresses, each known
// by one request before (a request for the share's password), one after another each upload
// 64 MiB - 1 B and hold back its last bytes (sending one now and then): the strangers fill what
// strangers may have (three of them; the fourth is refused), and the front end's next upload,
// with 25 watch events, is taken.
TEST(HostilePeersSyncProgram, StrangersUploadsLeaveRoomForAFrontEndThatSynced)
{
    TNetNamespace ns(24);
    if (!ns.Ready()) GTEST_SKIP() << "a network namespace needs root and the ip tool";
    QStringList addresses;
    TQHBProgramRun qhb;
    const QString temp = qhb.dir.file("tmp");
    QDir().mkpath(temp);
    qhb.env.insert("TMPDIR", temp);
    ASSERT_TRUE(ControllerBesideAnotherNetwork(ns, 4, &addresses, qhb)) << qhb.Output().toStdString();

    TgxProgramRun run;
    run.launcher = ns.Launcher();
    run.env.insert("TGX_QHB_PORT", QString::number(qhb.port));
    run.dir.write("TGX.cfg", ControllerConfig(ns.HostAddress()));
    ASSERT_GT(FrontEndSync(run, "]        Successfully Imported MovieDB Full Export", 180000), 0) << SlowPeersSyncLogOf(run).toStdString();

    // The four uploads, one after another from a thread in the namespace; each goes on until
    // all but its last 64 bytes went (then a byte every two seconds keeps it going), or until
    // the controller refused it.
    constexpr qint32 kAnnounced = (64 << 20) - 1;
    constexpr qint64 kHeld = qint64(kAnnounced) - 64;
    constexpr qint64 kInFile = kHeld - (64 << 10); // what is in the file at least (the rest is in the writer's buffer)
    std::vector<int> fds;
    int sent = 0;
    // Uploads that sent what they hold get a byte every two seconds from here.
    std::mutex lock;
    std::vector<int> holding;
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        for (int s = 0; dripping; ++s) {
            QThread::msleep(100);
            std::lock_guard l(lock);
            if (s % 20 == 19)
                for (int fd : holding) ::send(fd, "u", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    });
    ASSERT_TRUE(InNamespace(ns, [&] {
        for (int i = 0; i < 4; ++i) {
            const std::string source = addresses[i].toStdString(), host = ns.HostAddress().toStdString();
            const int fd = ConnectFromTo(source.c_str(), host.c_str(), qhb.port);
            if (fd < 0) continue;
            fds.push_back(fd);
            QByteArray in;
            const auto answer = [&](const char* what) { return ReadFor(fd, in, [&](const QByteArray& got) { return got.contains(what); }); };
            const QByteArray start = "SendPassword\r\n" + TSyncTestClient::RequestLine("SendUserDB") + "\r\n";
            ::send(fd, start.constData(), size_t(start.size()), MSG_NOSIGNAL);
            if (!answer("PW=") || !answer("Ready")) continue;
            char count[4];
            qToBigEndian<qint32>(kAnnounced, count);
            ::send(fd, count, 4, MSG_NOSIGNAL);
            const QByteArray chunk(1 << 20, 'u');
            qint64 left = kHeld;
            QElapsedTimer t;
            t.start();
            while (left > 0 && t.elapsed() < 120000) {
                const ssize_t n = ::send(fd, chunk.constData(), size_t(std::min<qint64>(left, chunk.size())), MSG_NOSIGNAL);
                if (n > 0) {
                    left -= n;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    pollfd p{fd, POLLOUT, 0};
                    ::poll(&p, 1, 100);
                } else {
                    break; // refused
                }
            }
            if (left > 0) continue;
            {
                std::lock_guard l(lock);
                holding.push_back(fd);
            }
            // Taken by the controller before the next one starts (or refused after all).
            if (WaitUntil([&] { return UploadBytes(qhb.qhb.processId(), temp) >= (sent + 1) * kInFile || ClosedByServer(fd); }, 50, 120000) && !ClosedByServer(fd)) ++sent;
        }
    }));
    // What strangers may have (192 MiB) is taken: three uploads are in, all but 64 bytes each;
    // the fourth was refused.
    EXPECT_TRUE(qhb.WaitForOutput("[REFUSED] User DB upload from Client " + addresses[3] + ":", 60000)) << qhb.Output().toStdString();
    EXPECT_TRUE(qhb.Output().contains(": too many uploads at once")) << qhb.Output().toStdString();
    EXPECT_EQ(sent, 3);
    EXPECT_GE(UploadBytes(qhb.qhb.processId(), temp), 3 * kInFile);

    // The front end's next upload brings 25 watch events.
    tMovieDB local;
    ASSERT_TRUE(DecodeValue(run.dir.read("TGX_MovieDB.bin"), local, cMovieDBVersion));
    ASSERT_FALSE(local.Title.isEmpty());
    AddEventsToUpload(local, 25, 1000, 46500, QStringLiteral("ANOTHER-PC"));
    run.dir.write("TGX_MovieDB.bin", EncodeValue(local, cMovieDBVersion));
    const int merged = int(qhb.Output().count("Successfully Processed UserDB Updates"));
    ASSERT_TRUE(run.Start());
    const HWND window = run.Window();
    ASSERT_TRUE(window);
    const bool taken = WaitUntil([&] { return int(qhb.Output().count("Successfully Processed UserDB Updates")) > merged; }, 50, 180000);
    EXPECT_TRUE(run.Stop(window));
    dripping = false;
    drip.join();
    EXPECT_GE(UploadBytes(qhb.qhb.processId(), temp), 3 * kInFile); // the strangers' uploads were held all along
    for (int fd : fds) ::close(fd);
    ASSERT_TRUE(taken) << qhb.Output().toStdString() << SlowPeersSyncLogOf(run).toStdString();
    EXPECT_FALSE(qhb.Output().contains("[REFUSED] User DB upload from Client " + ns.InsideAddress() + ":")) << qhb.Output().toStdString();
    tUserDB users;
    ASSERT_TRUE(ControllerUsers(qhb.port, users));
    EXPECT_EQ(EventsFrom(users, QStringLiteral("ANOTHER-PC")), 25);
    EXPECT_TRUE(qhb.CloseThroughServer());
}
