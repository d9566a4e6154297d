/*
 * Checks how a recorded disc location is verified on disk and corrected, and how playback waits
 * for a server that has to be woken first. The tests build small folder trees, call
 * ValidateDiscLocation and compare its result with the container, location and wake flag it hands
 * back by reference. In the wake tests a fake ping and a loopback UDP socket stand in for the
 * network, and Timer_WOLTimeoutTick is called by hand to move the parked play along. The path map
 * is global, so the tests that use it empty it before adding an entry and again at their end.
 */
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_DiscLocation.h"
#include "frontend/media/TGX_WakeOnLAN.h"
#include "platform/PathMap.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Creates the parent folders too, so a case can name a nested file without listing its folders.
// The content is a single byte, so the check has to tell an ISO from an MKV by the name.
// ASSERT_TRUE needs a function returning void, and its failure leaves this helper, not the calling
// test.
void MakeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

void MakeDir(const QString& path) { QDir().mkpath(path); }

tDiscInfo Disc(const QString& loc, const QString& typ, const QString& name)
{
    tDiscInfo d;
    d.Loc = loc;
    d.Typ = typ;
    d.Name = name;
    return d;
}

// Reads the answer through a pointer at each ping, so a test can switch the server on or off after
// the object has been handed over to SetServerPing.
class SwitchablePing final : public IServerPing
{
public:
    explicit SwitchablePing(bool* online) : online_(online) {}
    bool Ping(const QString& Server) override
    {
        asked << Server;
        return *online_;
    }
    QStringList asked;

private:
    bool* online_;
};

// Chooses the loopback address and the port of the test's own socket, so the magic packet arrives
// where the test can read it.
class LoopbackTarget final : public IWakeTargetProvider
{
public:
    explicit LoopbackTarget(quint16 Port) : port_(Port) {}
    bool Choose(tWakeTarget& T) override
    {
        T.Index = 0;
        T.AddrIP = T.Broadcast = QStringLiteral("127.0.0.1");
        T.SubnetMask = QStringLiteral("255.0.0.0");
        T.Destination = QHostAddress(QHostAddress::LocalHost);
        T.Port = port_;
        return true;
    }

private:
    quint16 port_;
};

} // namespace

// Trees built under a temporary folder; the check then runs on the recorded location.
TEST(DiscLocation, LocationCheckTable)
{
    // The container is input and result at once: container is what was recorded, wantContainer
    // what the check leaves behind. Rows that expect false repeat the recorded container and leave
    // wantLocation empty, because a failed check must change neither.
    struct Case
    {
        const char* what;
        QStringList files, dirs;
        QString location; // relative to the tree
        tContainers container;
        QList<tDiscInfo> discs;
        int disc;
        bool result;
        tContainers wantContainer;
        QString wantLocation; // relative; empty: unchanged
    };
    // Two rows show the choice best. With Movie.mkv and Movie.iso in M and a Blu-ray folder
    // recorded, the ISO wins, so the container becomes ctISO and the location M/Movie.iso. With
    // Disc1.iso and Disc2.iso and disc index 1, Disc1.iso is already recorded for index 0, so
    // Disc2.iso is taken; if Disc1.iso is the sole file, the check fails instead of playing the
    // wrong disc.
    const QList<Case> cases = {
        {"recorded Blu-ray folder", {}, {"M/BDMV"}, "M", ctBRFolder, {}, 0, true, ctBRFolder, ""},
        {"recorded DVD folder, other case", {}, {"M/video_ts"}, "M", ctDVDFolder, {}, 0, true, ctDVDFolder, ""},
        {"recorded ISO", {"M/Film.iso"}, {}, "M/Film.iso", ctISO, {}, 0, true, ctISO, ""},
        {"recorded MKV", {"M/Film.mkv"}, {}, "M/Film.mkv", ctMKV, {}, 0, true, ctMKV, ""},
        {"BDMV missing, one MKV", {"M/Movie.mkv", "M/cover.jpg"}, {}, "M", ctBRFolder, {}, 0, true, ctMKV, "M/Movie.mkv"},
        {"BDMV missing, MKV and ISO", {"M/Movie.mkv", "M/Movie.iso"}, {}, "M", ctBRFolder, {}, 0, true, ctISO, "M/Movie.iso"},
        {"ISO of another disc skipped",
            {"M/Disc1.iso", "M/Disc2.iso"}, {}, "M", ctUnknown,
            {Disc("M/Disc1.iso", "2", "Disc One"), Disc("M/Disc2.iso", "2", "Disc Two")}, 1, true, ctISO, "M/Disc2.iso"},
        {"only ISO belongs to another disc", {"M/Disc1.iso"}, {}, "M", ctUnknown,
            {Disc("M/Disc1.iso", "2", "Disc One"), Disc("M/Disc2.iso", "2", "Disc Two")}, 1, false, ctUnknown, ""},
        {"recorded ISO name found by scan", {"M/Film.ISO"}, {}, "M/Film.ISO", ctMKV, {}, 0, true, ctISO, ""},
        {"one sub-folder per disc", {}, {"M/Disc 1/VIDEO_TS"}, "M", ctUnknown, {}, 0, true, ctDVDFolder, "M/Disc 1"},
        {"nested sub-folders", {"M/A/B/film.m2ts"}, {}, "M", ctUnknown, {}, 0, true, ctM2TS, "M/A/B/film.m2ts"},
        {"skipped folders", {}, {"M/AUDIO_TS/VIDEO_TS", "M/.hidden/BDMV", "M/$RECYCLE.BIN/BDMV"}, "M", ctUnknown, {}, 0, false,
            ctUnknown, ""},
        {"missing folder", {}, {}, "Gone", ctBRFolder, {}, 0, false, ctBRFolder, ""},
        {"empty location", {}, {}, "", ctBRFolder, {}, 0, false, ctBRFolder, ""},
    };
    for (const Case& c : cases) {
        TestProgramDir dir;
        const QString root = dir.path() + "tree/";
        MakeDir(root);
        for (const QString& f : c.files) MakeFile(root + f);
        for (const QString& d : c.dirs) MakeDir(root + d);
        tDiscCheck check;
        // Taken by value because the table is const and the relative location has to be made
        // absolute, in the same form as the paths a scan of the tree finds.
        for (tDiscInfo d : c.discs) {
            d.Loc = root + d.Loc;
            check.Discs << d;
        }
        tContainers container = c.container;
        // The row without a location must pass a truly empty string: root plus nothing would name
        // the existing tree folder. The comparison relies on the row's text, so the two have to be
        // changed together.
        QString location = c.location.isEmpty() && QString(c.what) == "empty location" ? QString() : root + c.location;
        const QString before = location;
        // Starts as true so that the check has to clear it itself; no row involves a server to
        // wake.
        bool wol = true;
        EXPECT_EQ(ValidateDiscLocation(check, 0, c.disc, container, location, wol), c.result) << c.what;
        EXPECT_FALSE(wol) << c.what;
        EXPECT_EQ(container, c.wantContainer) << c.what;
        if (c.wantLocation.isEmpty())
            EXPECT_EQ(location, before) << c.what;
        else
            EXPECT_EQ(location, root + c.wantLocation) << c.what;
    }
}

TEST(DiscLocation, LinkLoopsAndDeepTreesEnd)
{
    TestProgramDir dir;
    const QString root = dir.path() + "M/";
    MakeDir(root + "a");
    // The link leads from M/a back to M, so a walk that followed it without a limit would go round
    // for ever.
    ASSERT_TRUE(QFile::link(root, root + "a/loop"));
    QString deep = root + "d";
    // Puts far.mkv 31 folders below M. The table above expects a file two folders down to be
    // found, so the expected failure here shows that the search stops somewhere between those
    // depths.
    for (int i = 0; i < 30; ++i) deep += "/x";
    MakeDir(deep);
    MakeFile(deep + "/far.mkv");
    tDiscCheck check;
    tContainers c = ctUnknown;
    QString loc = root;
    bool wol = false;
    EXPECT_FALSE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    EXPECT_EQ(c, ctUnknown);
}

TEST(DiscLocation, DriveLetterGoesThroughThePathMap)
{
    TestProgramDir dir;
    MakeDir(dir.path() + "films/Movie/BDMV");
    PathMap::instance().clear();
    PathMap::instance().add("M:", dir.path() + "films");
    tDiscCheck check;
    tContainers c = ctUnknown;
    QString loc = "M:\\Movie";
    bool wol = false;
    EXPECT_TRUE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    EXPECT_EQ(c, ctBRFolder);
    // The mapped folder serves for the lookup alone; the location keeps its drive-letter form.
    EXPECT_EQ(loc, "M:\\Movie");
    loc = "M:\\Missing";
    c = ctBRFolder;
    EXPECT_FALSE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    PathMap::instance().clear();
}

// A title on a sleeping NAS: the packet goes out, the play is parked, and the wait resumes
// it once the share appears, or gives up after the time-out.
TEST(DiscLocation, WakeParkAndResume)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    Settings.Debug = true;
    const QString log = dir.file("play.txt");
    const QString share = dir.path() + "nas-movies";
    PathMap::instance().clear();
    // The share's local folder is not created yet, which is how a share that is down looks to the
    // check.
    PathMap::instance().add("\\\\NAS\\Movies", share);
    bool online = false;
    SetServerPing(std::make_unique<SwitchablePing>(&online));
    QUdpSocket rx;
    // Port 0 lets the system pick a free port, which the wake target then receives through
    // localPort().
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), 0));
    SetWakeTargetProvider(std::make_unique<LoopbackTarget>(rx.localPort()));
    // Passes the faked call on to the free function of the same name, so a real datagram leaves
    // and can be counted.
    Fakes().EventHandler_SendMagicPacket = [](const QString& mac, const QString& lf) { return EventHandler_SendMagicPacket(mac, lf); };
    // The name differs in case from the server in the location and must still match. The entry
    // with the short address has the exact name, so the address in the log text tells which one
    // was used.
    Settings.EventHandlers.WakeOnLAN.Devices[2] = {"00:11:22:33:44:55", "nas", false, true, false};
    Settings.EventHandlers.WakeOnLAN.Devices[4] = {"00:11:22:33:44:5", "NAS", false, true, false}; // too short: ignored

    QString loc = "\\\\NAS\\Movies\\X";
    tContainers c = ctBRFolder;
    tDiscCheck check;
    check.LogFile = log;
    check.Discs << Disc(loc, "1", "Disc 1");
    check.SendMagicPacket = [&](int device, const QString& server) { return SendMagicPacketAndPark(device, server, loc, log); };
    bool wol = false;
    // False together with a set wake flag means that the title is waiting for its server, unlike a
    // plain missing folder.
    EXPECT_FALSE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    EXPECT_TRUE(wol);
    ASSERT_TRUE(rx.waitForReadyRead(3000));
    // A magic packet is 6 bytes of 0xFF followed by the 6-byte hardware address 16 times: 6 + 16 *
    // 6 = 102.
    EXPECT_EQ(rx.pendingDatagramSize(), 102);
    // Reading with size 0 discards the datagram, so the later look at the socket would reveal a
    // second packet sent by a tick.
    rx.readDatagram(nullptr, 0);
    EXPECT_EQ(WOLPlayQueue.Server, "NAS");
    WOLPlayQueue.TitleIndex = 0;
    const QString text = QString::fromUtf8(dir.read("play.txt"));
    EXPECT_TRUE(text.contains("\"NAS\" is OFFLINE."));
    EXPECT_TRUE(text.contains("\"NAS\" is configured for Wake on LAN, sending Magic Packet to 00:11:22:33:44:55"));
    EXPECT_TRUE(text.contains("Magic Packet sent successfully - Queueing playback until PC comes Online"));

    tWOLTickHooks hooks;
    hooks.Discs = [&](int) { return check.Discs; };
    int hidden = 0;
    hooks.HideWaitScreen = [&] { ++hidden; };
    Fakes().Calls.clear();
    EXPECT_EQ(Timer_WOLTimeoutTick(hooks), tWOLTickOutcome::Again);
    // Both the ping and the folder have to be there before the tick; the play is then started once
    // and the wait screen hidden once.
    online = true;
    MakeDir(share + "/X");
    EXPECT_EQ(Timer_WOLTimeoutTick(hooks), tWOLTickOutcome::Resumed);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Fakes().Calls, QStringList{QStringLiteral("PlayClick:%1,0,-1,-1,True").arg(log)});
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(rx.hasPendingDatagrams());

    // No folder and a short time-out: the failure dialog, the queue emptied.
    online = false;
    WOLPlayQueue.Server = "NAS";
    WOLPlayQueue.Location = "\\\\NAS\\Movies\\Y";
    // A start 5 seconds ago with a time-out of 2 has already run out, so the tick gives up without
    // the test having to wait.
    WOLPlayQueue.StartTime = QDateTime::currentDateTime().addSecs(-5);
    Settings.EventHandlers.WakeOnLAN.Timeout = 2;
    Fakes().Calls.clear();
    EXPECT_EQ(Timer_WOLTimeoutTick(hooks), tWOLTickOutcome::TimedOut);
    EXPECT_EQ(prompts->shown, QStringList{"NAS did not come online within 2 seconds."});
    EXPECT_TRUE(WOLPlayQueue.Server.isEmpty());
    EXPECT_TRUE(Fakes().Calls.isEmpty());
    // The time-out emptied Server, and a tick with no server queued has nothing to do.
    EXPECT_EQ(Timer_WOLTimeoutTick(hooks), tWOLTickOutcome::Idle);
    PathMap::instance().clear();
}

// A server that answers but whose share is still down is woken too; with its share up nothing is sent.
TEST(DiscLocation, OnlineServerWithShareDown)
{
    TestProgramDir dir;
    const QString share = dir.path() + "nas";
    PathMap::instance().clear();
    PathMap::instance().add("\\\\NAS\\Movies", share);
    bool online = true;
    SetServerPing(std::make_unique<SwitchablePing>(&online));
    Settings.EventHandlers.WakeOnLAN.Devices[1] = {"00:11:22:33:44:55", "NAS", false, true, false};
    int sent = 0;
    tDiscCheck check;
    // Counts the calls and reports success; no packet is sent in this test.
    check.SendMagicPacket = [&](int, const QString&) { return ++sent, true; };
    QString loc = "\\\\NAS\\Movies\\X\\film.mkv";
    tContainers c = ctMKV;
    bool wol = false;
    EXPECT_FALSE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    EXPECT_TRUE(wol);
    EXPECT_EQ(sent, 1);
    MakeFile(share + "/X/film.mkv");
    // The wake flag is still true from the call before, so this also shows that a successful check
    // clears it.
    EXPECT_TRUE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    EXPECT_FALSE(wol);
    EXPECT_EQ(sent, 1);
    // Not configured for playback: no packet, the check goes on.
    Settings.EventHandlers.WakeOnLAN.Devices[1].WakeOnPlayback = false;
    online = false;
    loc = "\\\\NAS\\Movies\\Z";
    // The failure now comes from the missing folder Z; the count stays at 1 although the server is
    // offline.
    EXPECT_FALSE(ValidateDiscLocation(check, 0, 0, c, loc, wol));
    EXPECT_EQ(sent, 1);
    PathMap::instance().clear();
}
