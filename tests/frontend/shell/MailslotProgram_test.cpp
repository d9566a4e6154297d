// The real TGX program over a generated library, driven over its mailslot by a separate
// process (ipc-send): a ping in lower case gets the version, a title command for a two-disc
// title gets the disc list, a disc command gets its OK reply and plays that disc with the
// title selected in the full list (the view starts filtered to TV series, without the film), a disc number
// out of range and an unknown command get silence and play nothing.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Program.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct MailslotProgram : TgxProgramRun
{
    bool ready = false;

    MailslotProgram()
    {
        // Title 3 of the generated library is a film on a disc image (web-service id 1003); a
        // second image beside it makes it a film on two discs.
        if (!GenerateLibrary(6))
            return;
        if (!QFile::exists(dir.file("Media/Movies/Casino (3)/Casino.iso")))
            return;
        dir.write("Media/Movies/Casino (3)/Casino.part2.iso", "");
        // Images are handed to the player as files (no virtual drive).
        WriteConfig(LibraryConfig() + "[ISO Mounting Options]\r\nUseVCD=False\r\n\r\n",
            "DebugLogging=True\r\nDefaultMediaType=mtTV\r\n");
        ready = true;
    }

    QString IpcLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_IPC.txt")); }
    qint64 DatabaseSize() const { return FileSize("TGX_MovieDB.bin"); }

    // ipc-send's exit code and the reply it printed.
    int Send(const QString& text, QString& reply, int waitMs = 3000) const
    {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start(BuildTreeFile("tools/ipc-send/ipc-send"), {"--wait", QString::number(waitMs), "TGXAppIPCServer", text});
        if (!send.waitForFinished(waitMs + 10000))
            return -1;
        reply = QString::fromUtf8(send.readAllStandardOutput()).trimmed();
        return send.exitCode();
    }
    // The log lines written for one request: from its "Received" line up to the next one.
    QStringList LinesFor(const QString& request) const
    {
        const QStringList lines = IpcLog().split("\r\n");
        QStringList out;
        bool in = false;
        for (const QString& l : lines) {
            if (l.startsWith("Received from "))
                in = l.endsWith("): " + request);
            if (in && !l.isEmpty())
                out << l;
        }
        return out;
    }
};


} // namespace

TEST(TGXProgramMailslot, PingTitleDiscAndSilence)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    MailslotProgram fx;
    ASSERT_TRUE(fx.ready);

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName());
    ASSERT_NE(window, 0u);

    // A ping in lower case: the version (the server opens at the end of the first show).
    QString reply;
    ASSERT_TRUE(WaitUntil([&] { return fx.Send("cmd=ping", reply, 1000) == 0; }, 100, 30000));
    EXPECT_EQ(reply, "Rsp=Pong&TGXVersion=" + TGXVersion);
    // The scan has ended and the grid has settled before the first play command.
    const QImage before = SettledScreen(window);
    ASSERT_FALSE(before.isNull());
    KeepScreenshot(before, "mailslot-before");

    // The two-disc film: the disc list.
    ASSERT_EQ(fx.Send("Cmd=PLAYMYMOVIESTITLE&WSID=1003", reply), 0) << fx.IpcLog().toStdString();
    EXPECT_EQ(reply, "Rsp=SelectDisc&DiscID=1&Name=Casino.iso (ISO)&DiscID=2&Name=Casino.part2.iso (ISO)") << reply.toStdString();
    EXPECT_FALSE(fx.IpcLog().contains("Playing title"));

    // Disc 2: OK, the full list (the TV-only view cleared), the title selected, disc 2 played.
    ASSERT_EQ(fx.Send("Cmd=PLAYMYMOVIESDISC&WSID=1003&DiscID=2", reply), 0) << fx.IpcLog().toStdString();
    EXPECT_EQ(reply, "Rsp=OK&Title=Casino, Disc 2: Casino.part2.iso (ISO)") << reply.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return fx.IpcLog().contains("Playing title"); }, 20, 10000));
    const QStringList lines = fx.LinesFor("Cmd=PLAYMYMOVIESDISC&WSID=1003&DiscID=2");
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[1].startsWith("Replied to ipc-send-")) << lines[1].toStdString();
    const QRegularExpression selected("^Selected entry (\\d+) of (\\d+)$");
    const QRegularExpressionMatch m = selected.match(lines[2]);
    ASSERT_TRUE(m.hasMatch()) << lines[2].toStdString();
    EXPECT_GE(m.captured(2).toInt(), 6) << "the list is still filtered";
    const QRegularExpression played("^Playing title (\\d+) \\(Casino\\), disc 2: .*Casino\\.part2\\.iso$");
    EXPECT_TRUE(played.match(lines[3]).hasMatch()) << lines[3].toStdString();
    // The player starts on the second image: no PowerDVD here, so mpv (the stub player).
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 10000)) << fx.AllLogs().toStdString();
    const QStringList starts = fx.PlayerStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].startsWith("mpv\t")) << starts[0].toStdString();
    EXPECT_TRUE(starts[0].endsWith("/Casino (3)/CASINO.PART2.ISO") || starts[0].contains("Casino.part2.iso"))
        << starts[0].toStdString();
    EXPECT_TRUE(fx.AllLogs().contains("] Resuming PlayClick after WOL Completed"));
    // The play waits for the user's return (the mailslot is served again after it): the stand-in
    // in mpv's place ends at once and gives the screen back.
    ASSERT_TRUE(fx.BackFromPlayer(window)) << fx.AllLogs().toStdString();
    const QImage after = SettledScreen(window);
    KeepScreenshot(after, "mailslot-after-disc-2");
    EXPECT_NE(before, after);

    // A disc that the title does not have, and a command not in the table: silence, no play.
    EXPECT_EQ(fx.Send("Cmd=PLAYMYMOVIESDISC&WSID=1003&DiscID=9", reply, 500), 3);
    EXPECT_EQ(fx.Send("Cmd=EJECTALL&WSID=1003", reply, 500), 3);
    ASSERT_EQ(fx.Send("Cmd=PING", reply), 0); // both were handled before this one
    EXPECT_EQ(fx.LinesFor("Cmd=PLAYMYMOVIESDISC&WSID=1003&DiscID=9").size(), 1);
    EXPECT_EQ(fx.LinesFor("Cmd=EJECTALL&WSID=1003").size(), 1);
    EXPECT_EQ(fx.IpcLog().count("Playing title"), 1);
    EXPECT_TRUE(fx.AllLogs().contains("[ServerRecieveIpcData] No reply: DiscID 9 is not a disc of 2"));

    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}

namespace {

// A library with a box set (title 6, "Ronin", web-service id 1006) whose two members (7001 and
// 7002) are not on the cover wall; PowerDVD is the stub player (a configured player: its break
// ends with a key) and the program's clock is the test's.
struct BoxSetMemberPlay : MailslotProgram
{
    bool memberReady = false;

    BoxSetMemberPlay()
    {
        if (!GenerateLibrary(8) || !QFile::exists(dir.file("Media/Movies/Ronin (6)/Part 1/movie.mp4")))
            return;
        QFile::link(BuildTreeFile("tests/tgx-stubplayer"), dir.file("StubBin/pdvd"));
        WriteConfig(LibraryConfig() + "[Video Playback Options]\r\nPlayer4EncMedia=PDVD\r\nPDVDFilePath=" +
            dir.file("StubBin/pdvd").toUtf8() + "\r\n\r\n");
        env.insert("TGX_CLOCK_FILE", dir.file("clock.txt"));
        dir.write("clock.txt", "2026-03-01T20:00:00");
        memberReady = true;
    }
};

} // namespace

// The phone app plays a box set's member, which the wall cannot select, and the cursor moves on
// while the player starts: the return (three hours later on the program's clock) is settled for
// the member that was asked to play, not for the title under the cursor.
TEST(TGXProgramMailslot, WatchEventOfAPhonePlayGoesToTheBoxSetMember)
{
    BoxSetMemberPlay fx;
    ASSERT_TRUE(fx.memberReady);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    QString reply;
    ASSERT_TRUE(WaitUntil([&] { return fx.Send("cmd=ping", reply, 1000) == 0; }, 100, 30000));
    SettledScreen(window);
    const QString before = DescribeControls(window).value("LabelTitle").Text;

    ASSERT_EQ(fx.Send("Cmd=PLAYMYMOVIESDISC&WSID=7001&DiscID=1", reply), 0) << fx.IpcLog().toStdString();
    EXPECT_TRUE(reply.startsWith("Rsp=OK&Title=Ronin Part 1, Disc 1")) << reply.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.PlayerStarts().first().contains("Ronin (6)/Part 1/movie.mp4")) << fx.PlayerStarts().first().toStdString();
    // The player has started; the music fade and the rest of the start follow: the cursor moves.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RIGHT));
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("LabelTitle").Text != before; }, 20, 30000))
        << "the cursor did not move while the player started";
    const QString under = DescribeControls(window).value("LabelTitle").Text;
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 20, 60000));
    fx.dir.write("clock.txt", "2026-03-01T23:00:00");
    ASSERT_TRUE(fx.BackFromPlayer(window)) << fx.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("Processing Movie Return"); }, 20, 30000));
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("with Duration 180minutes"); }, 20, 30000)) << fx.PlayLog().toStdString();
    const QString log = fx.PlayLog();
    EXPECT_TRUE(log.contains("]          \"Ronin Part 1, UseQHB=False, ")) << log.toStdString();
    EXPECT_FALSE(log.contains("]          \"" + under + ", ")) << log.toStdString();
    EXPECT_FALSE(log.contains("]          \"Ronin, ")) << log.toStdString();
    EXPECT_TRUE(fx.Stop(window));
}

// A phone play that fails puts its box up (the disc's image is gone): the mailslot still answers
// a ping while the box is open, and the remote's Close (Alt+F4 over the window's own channel)
// closes the box, not the program; the program answers on.
TEST(TGXProgramMailslot, AnswersWhileAPlaysBoxIsOpenAndCloseClosesTheBox)
{
    MailslotProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    QString reply;
    ASSERT_TRUE(WaitUntil([&] { return fx.Send("cmd=ping", reply, 1000) == 0; }, 100, 60000));
    SettledScreen(window);
    ASSERT_TRUE(QFile::remove(fx.dir.file("Media/Movies/Casino (3)/Casino.part2.iso")));

    ASSERT_EQ(fx.Send("Cmd=PLAYMYMOVIESDISC&WSID=1003&DiscID=2", reply), 0) << fx.IpcLog().toStdString();
    EXPECT_EQ(reply.toStdString(), "Rsp=OK&Title=Casino, Disc 2: Casino.part2.iso (ISO)");
    const auto boxUp = [&] { return DescribeProgWindow(window).contains("\nModal\tMessageBox\n"); };
    ASSERT_TRUE(WaitUntil(boxUp, 20, 60000)) << fx.AllLogs().toStdString();
    const QString text = QString::fromUtf8(DescribeProgWindow(window));
    std::printf("mailslot: the play's box: %s\n", qPrintable(text.section("ModalText\t", 1).section('\n', 0, 0)));
    KeepScreenshot(SettledScreen(window), "mailslot-play-box");

    // A ping while the box is open: answered within the sender's 3 s.
    EXPECT_EQ(fx.Send("Cmd=Ping", reply, 3000), 0) << fx.IpcLog().toStdString();
    EXPECT_EQ(reply.toStdString(), ("Rsp=Pong&TGXVersion=" + TGXVersion).toStdString());
    EXPECT_TRUE(boxUp());

    // Close: the box goes, the program stays.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_F4, kKeyAlt));
    EXPECT_TRUE(WaitUntil([&] { return !boxUp(); }, 20, 30000)) << DescribeProgWindow(window).left(400).toStdString();
    EXPECT_EQ(fx.tgx.state(), QProcess::Running);
    EXPECT_EQ(fx.Send("Cmd=Ping", reply, 3000), 0);
    EXPECT_EQ(reply.toStdString(), ("Rsp=Pong&TGXVersion=" + TGXVersion).toStdString());
    EXPECT_FALSE(DescribeProgWindow(window).contains("\nModal\t"));
    KeepScreenshot(SettledScreen(window), "mailslot-play-box-closed");
    EXPECT_TRUE(fx.Stop(window));
}
