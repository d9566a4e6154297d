// The main form's side of a play on a sleeping server: the wait screen, the packet, the
// parked play and its resumption by the one-second timer.
#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_DiscLocation.h"
#include "frontend/media/TGX_WakeOnLAN.h"
#include "frontend/shell/TGX_Main.h"
#include "platform/PathMap.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeScreenInfo.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/shell/TGX_TitlePlay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Copies the shipped program files (languages, ratings, links) of the build.
void CopyProgramFiles(const QString& from, const QString& to)
{
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent without
    // end.
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            // QFile::copy makes no folders, so the target folder has to exist before its files are
            // copied.
            QDir().mkpath(target);
            CopyProgramFiles(fi.filePath(), target);
        } else {
            QFile::copy(fi.filePath(), target);
        }
    }
}

// Reads the test's own variable at each Ping, so the test can wake the server after this object
// has been handed over.
class OfflineUntil final : public IServerPing
{
public:
    explicit OfflineUntil(bool* online) : online_(online) {}
    bool Ping(const QString&) override { return *online_; }

private:
    bool* online_;
};

// Sends the packet to a port of this machine, where the test's socket receives it, instead of to
// the network.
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

TEST(WakeWait, PlayOnSleepingServerIsParkedAndResumed)
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ScopedScriptedPrompts prompts;
    ui::ScopedScreenMetrics screen{ui::TScreenMetrics{1920, 1080, 1, 96}};
    CopyProgramFiles(BuildTreeFile("programfiles"), dir.path());
    LoadConfig();
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->FormCreate(form.get());

    // Only the mapping exists for now; the folder is made later, when the server is to appear
    // awake.
    const QString share = dir.path() + "nas";
    PathMap::instance().clear();
    PathMap::instance().add("\\\\NAS\\Movies", share);
    bool online = false;
    SetServerPing(std::make_unique<OfflineUntil>(&online));
    QUdpSocket rx;
    // Port 0 lets the system pick a free one, so the socket must be bound before its port is given
    // to the wake target.
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), 0));
    SetWakeTargetProvider(std::make_unique<LoopbackTarget>(rx.localPort()));
    // Leads the faked service back to EventHandler_SendMagicPacket, so that a datagram is really
    // sent.
    Fakes().EventHandler_SendMagicPacket = [](const QString& mac, const QString& lf) { return EventHandler_SendMagicPacket(mac, lf); };
    Settings.EventHandlers.WakeOnLAN.Devices[1] = {"00:11:22:33:44:55", "NAS", false, true, false};
    Settings.EventHandlers.WakeOnLAN.Timeout = 300;

    tContainers c = ctBRFolder;
    QString loc = "\\\\NAS\\Movies\\X";
    bool wol = false;
    // False together with wol set means that the play is parked, not that it failed.
    EXPECT_FALSE(tTitlePlay(*form).ValidateDiscLocation(-1, 0, c, loc, QString(), wol));
    ASSERT_TRUE(wol);
    ASSERT_TRUE(rx.waitForReadyRead(3000));
    // A magic packet is 6 bytes of 0xFF and the 6-byte hardware address 16 times: 6 + 16 * 6 =
    // 102.
    EXPECT_EQ(rx.pendingDatagramSize(), 102);
    EXPECT_TRUE(form->LabelProcessing->Visible());
    EXPECT_EQ(form->LabelProcessing->Text(), "Waking Offline Server");
    EXPECT_EQ(form->LabelProcessingStatus->Text(), "Playback will resume when NAS wakes...\nMagic Packet Sent Successfully");
    // The test fills the queue itself; 4, 1 and 2 must come back in this order in the PlayClick
    // call below.
    WOLPlayQueue.TitleIndex = 4;
    WOLPlayQueue.Season = 1;
    WOLPlayQueue.Episode = 2;
    // Cleared so that the checks below see only what the timer's ticks call.
    Fakes().Calls.clear();

    // The timer resumes the play once the share is up, within two ticks.
    form->Timer_WOLTimeout->SetEnabled(true);
    // The ticks are called directly, so no second has to pass. The server is still offline, so
    // this one must leave the timer on and play nothing.
    tTitlePlay(*form).Timer_WOLTimeoutTimer(nullptr);
    EXPECT_TRUE(form->Timer_WOLTimeout->Enabled());
    EXPECT_TRUE(Fakes().Calls.filter("PlayClick").isEmpty());
    online = true;
    // The folder is made before the tick, so that this tick finds both an answering server and the
    // disc's path.
    QDir().mkpath(share + "/X");
    tTitlePlay(*form).Timer_WOLTimeoutTimer(nullptr);
    EXPECT_FALSE(form->Timer_WOLTimeout->Enabled());
    EXPECT_EQ(Fakes().Calls.filter("PlayClick"), QStringList{"PlayClick:,4,1,2,True"});
    EXPECT_FALSE(form->LabelProcessing->Visible());
    EXPECT_FALSE(form->Rectangle_Backdrop->Visible());
    EXPECT_TRUE(prompts->shown.isEmpty());

    // A short time-out and no folder: the failure dialog.
    online = false;
    c = ctBRFolder;
    loc = "\\\\NAS\\Movies\\Y";
    EXPECT_FALSE(tTitlePlay(*form).ValidateDiscLocation(-1, 0, c, loc, QString(), wol));
    ASSERT_TRUE(wol);
    Settings.EventHandlers.WakeOnLAN.Timeout = 0;
    // Moves the start back one second, so that with a time-out of 0 the very next tick is past the
    // limit without any waiting.
    WOLPlayQueue.StartTime = WOLPlayQueue.StartTime.addSecs(-1);
    Fakes().Calls.clear();
    tTitlePlay(*form).Timer_WOLTimeoutTimer(nullptr);
    // The dialog quotes the server's name and the time-out set above, and the parked play is
    // dropped: no PlayClick, and the timer is off.
    EXPECT_EQ(prompts->shown, QStringList{"NAS did not come online within 0 seconds."});
    EXPECT_TRUE(Fakes().Calls.filter("PlayClick").isEmpty());
    EXPECT_FALSE(form->Timer_WOLTimeout->Enabled());

    // The path map is shared by the whole process, so the mapping must not reach later tests.
    PathMap::instance().clear();
    // FormDestroy needs the living form, so it runs before the object is released; Form1 is
    // cleared last so that it does not point to a deleted form.
    form->FormDestroy(form.get());
    form.reset();
    Form1 = nullptr;
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
