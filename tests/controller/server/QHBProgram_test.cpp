// The real QHB program without a display: start-up, the sync protocol through its port,
// closing, the program push, the single-instance rule and the hand-over.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_HandOver.h"
#include "controller/core/QHB_Upgrade.h"
#include "platform/Processes.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

using namespace ControllerSamples;

namespace {

// Ends, when the test ends, every process started from the program folder (the program an
// upgrade starts is no child of the test).
struct KillProgramsIn
{
    QString folder;
    // Matching by path prefix finds the restarted program, whose process id the test never learns.
    // Declare the object after the TQHBProgramRun whose folder it names: locals are destroyed in
    // reverse order, so the kill then comes before the run object goes away.
    ~KillProgramsIn()
    {
        for (const TProcessEntry& e : ListProcesses())
            if (e.ExePath.startsWith(folder)) ::kill(pid_t(e.ProcessId), SIGKILL);
    }
};

// A program folder with Data/, the debug log switched on and a library.
void LayOut(TQHBProgramRun& run, bool withData = true, bool withLibrary = true)
{
    // Call before Start(), since the program looks at its folder while starting. withLibrary has
    // no effect when withData is false.
    QDir().mkpath(run.dir.file("Logs"));
    run.dir.write("Logs/DebugLog.txt", QByteArray());
    if (!withData) return;
    QDir().mkpath(run.dir.file("Data"));
    if (withLibrary) {
        tMovieDB db = Library();
        db.LastRefresh = EncodeDelphiDate(2024, 5, 1) + EncodeDelphiTime(10, 0, 0);
        // Spreads the titles one second apart around LastRefresh; the times count in days, so a
        // second is 1/86400. Title 0 gets 09:59:59, title 1 exactly 10:00:00, title 2 10:00:01 and
        // title 3 10:00:02. The sync test depends on just one title being older than LastRefresh.
        for (int i = 0; i < db.Title.size(); ++i) db.Title[i].LastChanged = db.LastRefresh + (i - 1) / 86400.0;
        run.dir.write("Data/QHB_MovieDB.bin", RecordStream(db, cMovieDBVersion));
    }
}

// A "net" program on the search path that answers "usershare info" from a file and records
// its calls.
void FakeNet(TQHBProgramRun& run, const QByteArray& info, int infoExit)
{
    QDir().mkpath(run.dir.file("bin"));
    run.dir.write("bin/net.info", info);
    // The script finds its own folder through $0, so it works from whatever directory the program
    // calls it. For "usershare info QHB" the second argument is "info": it prints net.info and
    // exits with infoExit. Other calls are logged and succeed with exit 0.
    run.dir.write("bin/net", "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/net.calls\"\n"
                             "if [ \"$2\" = info ]; then cat \"$(dirname \"$0\")/net.info\"; exit " +
            QByteArray::number(infoExit) + "; fi\nexit 0\n");
    QFile::setPermissions(run.dir.file("bin/net"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The fake folder comes first, so it hides an installed net. The system folders must stay on
    // the path because the script itself runs cat and dirname.
    run.env.insert("PATH", run.dir.file("bin") + ":/usr/bin:/bin");
}

tMovieDB DecodeLibrary(const QByteArray& bytes)
{
    tMovieDB db;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and don't
    // compile in a function that returns one. After a failed read the caller goes on with whatever
    // db holds, and its own checks fail too.
    EXPECT_TRUE(ReadRecordStream(bytes, db, cMovieDBVersion));
    return db;
}

} // namespace

// One connection carries the whole conversation, and the steps build on each other: the uploads
// add the three watch events that the library answers later count, and Close must come last
// because it ends the program.
TEST(QHBProgramSync, AScriptedFrontEndAgainstTheRealProgram)
{
    TQHBProgramRun run;
    LayOut(run);
    ASSERT_TRUE(run.Start());
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port)) << run.Output().toStdString() << run.Errors().toStdString();
    EXPECT_EQ(c.Greeting(), EmbeddedVersionText());
    // The line above compares the program with the version text built into this test, so the two
    // would change together. This one pins the leading numbers.
    EXPECT_TRUE(c.Greeting().startsWith("7.1."));

    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_TRUE(c.ReadLine().startsWith("UN="));
    ASSERT_TRUE(c.SendLine("SendPassword"));
    EXPECT_EQ(c.ReadLine(), "PW=");

    // Uploads of every version: merged, and saved in both files.
    tUserDB up8;
    up8.WatchEvents = {Event(70, 1, "T2", 45800.5)};
    tUserDBv7 up7;
    up7.WatchEvents = {OldLibrary<tMovieDBv7>().UserDB.WatchEvents[0]};
    // Each upload names a different title, so the merged list shows which stream an event came
    // from.
    up7.WatchEvents[0].TitID = "T7";
    tUserDBv6 up6;
    up6.WatchEvents = {OldLibrary<tMovieDBv6>().UserDB.WatchEvents[0]};
    up6.WatchEvents[0].TitID = "T6";
    // Each stream is written with its own version number, and the program has to recognise the
    // older layouts and upgrade them. The first Ready invites the stream, the second follows the
    // processing; the test reads the saved files right after the last one.
    for (const QByteArray& stream : {RecordStream(up8, cUserDBVersion), RecordStream(up7, cUserDBVersionV7), RecordStream(up6, cUserDBVersionV6)}) {
        ASSERT_TRUE(c.SendRequest("SendUserDB"));
        EXPECT_EQ(c.ReadLine(), "Ready");
        ASSERT_TRUE(c.SendStream(stream));
        EXPECT_EQ(c.ReadLine(), "Ready");
    }
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(run.dir.read("Data/QHB_MovieDB.bin"), saved, cMovieDBVersion));
    QStringList titles;
    for (const tWatchedEvent& e : saved.UserDB.WatchEvents) titles.append(e.TitID + "/" + e.Source);
    // Skips the three events the sample library already had; the uploads follow in the order they
    // were sent. The event from the v6 stream ends up with "n/a" as its source, the other two with
    // LIVINGROOM.
    EXPECT_EQ(titles.mid(3), (QStringList{"T2/LIVINGROOM", "T7/LIVINGROOM", "T6/n/a"}));
    tUserDB savedUsers;
    ASSERT_TRUE(ReadRecordStream(run.dir.read("Data/QHB_UserDB.bin"), savedUsers, cUserDBVersion));
    EXPECT_EQ(savedUsers.WatchEvents.size(), 6);

    // The library: changes at LastRefresh, all of it one second earlier, the midnight form.
    ASSERT_TRUE(c.SendRequest("UpdateMovieDB", "2024-05-01 10:00:00"));
    EXPECT_EQ(c.ReadLine(), "SendingChanges");
    QByteArray bytes;
    ASSERT_TRUE(c.ReadStream(bytes));
    tMovieDB changes = DecodeLibrary(bytes);
    QStringList ids;
    for (const tTitle& t : changes.Title) ids.append(t.ID);
    EXPECT_EQ(ids, (QStringList{"T2", "T3", "T4"}));
    EXPECT_EQ(changes.Integrity.NumTitles, 4);
    EXPECT_EQ(changes.UserDB.WatchEvents.size(), 6);
    // A time before LastRefresh lies before the last full export, so changes would not be enough
    // and all 4 titles are sent, T1 included.
    ASSERT_TRUE(c.SendRequest("UpdateMovieDB", "2024-05-01 09:59:59"));
    EXPECT_EQ(c.ReadLine(), "SendingFullExport");
    ASSERT_TRUE(c.ReadStream(bytes));
    EXPECT_EQ(DecodeLibrary(bytes).Title.size(), 4);
    // A date without a time means midnight. That is later than every LastChanged, the newest being
    // 10:00:02 the day before, so the answer is still a change set, with no titles in it.
    ASSERT_TRUE(c.SendRequest("UpdateMovieDB", "2024-05-02"));
    EXPECT_EQ(c.ReadLine(), "SendingChanges");
    ASSERT_TRUE(c.ReadStream(bytes));
    EXPECT_EQ(DecodeLibrary(bytes).Title.size(), 0);

    // Unknown: no answer, still usable.
    ASSERT_TRUE(c.SendRequest("WhatIsThis"));
    EXPECT_TRUE(c.Silent(500));
    // Also proves the stream is still in step: a late answer to the unknown request would be read
    // here in place of the user name.
    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_TRUE(c.ReadLine().startsWith("UN="));

    ASSERT_TRUE(c.SendLine("Close"));
    EXPECT_EQ(c.ReadLine(), "Closing");
    int code = -1;
    ASSERT_TRUE(run.WaitForExit(&code));
    EXPECT_EQ(code, 0);
    // Read after the exit, so the log is complete. The searched texts begin with the "]" that
    // closes the time stamp, which keeps them independent of the clock; the pattern at the end
    // checks the full stamp once.
    const QString out = run.Output();
    for (const char* line : {"]  Received a Client Connection Request from 127.0.0.1:", "]  Client is requesting:  SendUserDB",
             "]  Received UserDB Update File from Client", "]  Upgraded format from v7 to v8", "]  Upgraded format from v6 to v8",
             "]  Successfully Processed UserDB Updates", "]  Notifying Client that Server is Ready",
             "]  Getting MovieDB Updates Since 2024-05-02", "]  Last MovieDB Full Export 2024-05-01 10:00:00",
             "]  File Ready - Sending Changes (", "]  File Ready - Sending Full Export (", "]  Client is requesting:  WhatIsThis",
             "]  Client is requesting:  Close", "]  Terminating"})
        EXPECT_TRUE(out.contains(line)) << line << "\n"
                                        << out.toStdString();
    EXPECT_TRUE(QRegularExpression("(^|\\n)\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]  Terminating").match(out).hasMatch());
}

TEST(QHBProgramStartup, WithoutDataTheDefaultUserAndTheMissingRatingsText)
{
    TQHBProgramRun run;
    LayOut(run, false);
    run.env.insert("PATH", "/nonexistent"); // no Samba
    ASSERT_TRUE(run.Start());
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port));
    ASSERT_TRUE(c.SendRequest("UpdateUserDB"));
    EXPECT_EQ(c.ReadLine(), "SendingUserDB");
    QByteArray bytes;
    ASSERT_TRUE(c.ReadStream(bytes));
    tUserDB users;
    ASSERT_TRUE(ReadRecordStream(bytes, users, cUserDBVersion));
    ASSERT_EQ(users.Users.size(), 1);
    EXPECT_EQ(users.Users[0].UserName, "TGX Default User");
    EXPECT_TRUE(run.WaitForOutput("[ERROR] \"" + run.dir.path() + "Data/Ratings.XML\" is missing\r\n\r\nCopy Ratings.xml from the Languages folder of "
                                                                  "the program files into \"" +
        run.dir.path() + "Data/\" (or into \"" + run.dir.path() + "Languages/\"), then start QHB again"));
    // The data folder is made, owner-only: the databases hold the share's credentials.
    EXPECT_TRUE(QFileInfo(run.dir.file("Data")).isDir());
    // Masks out the three bits and compares with the empty flag set, so any one of them being set
    // fails the test.
    EXPECT_EQ(QFileInfo(run.dir.file("Data")).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());

    const QStringList debug = run.DebugLines();
    // Must be an ASSERT: the lines below index up to debug[5].
    ASSERT_GE(debug.size(), 6);
    EXPECT_EQ(debug[0], "");
    EXPECT_EQ(debug[1], QString(52, '*'));
    EXPECT_EQ(debug[2], "* Tanager Hubkeeper (QHB) v" + EmbeddedVersionText() + " *");
    EXPECT_TRUE(QRegularExpression("^\\*       QHB Startup at .+ \\*$").match(debug[3]).hasMatch()) << debug[3].toStdString();
    // The start time makes the length vary, so the line is only required to be at least as wide as
    // the 52-star frame.
    EXPECT_GE(debug[3].size(), 52);
    EXPECT_EQ(debug[4], QString(52, '*'));
    EXPECT_EQ(debug[5], "DataDir = " + run.dir.path() + "Data/");
    for (const char* line : {"Loading Config", "Config Loaded", "Movie DB NOT Loaded", "Adding User 0 (Currently 0 Users",
             "QHB_ExportHistory.bin NOT Loaded", "QHB Network Shared Folder is NOT Accessible"})
        EXPECT_TRUE(debug.contains(line)) << line;
    // The default user is added after loading has failed. indexOf gives -1 for a missing line,
    // which would pass here, but the loop above has already required both lines.
    EXPECT_TRUE(debug.indexOf("Movie DB NOT Loaded") < debug.indexOf("Adding User 0 (Currently 0 Users"));
    EXPECT_FALSE(debug.filter("See \"The controller's artwork share and the front end's artwork cache\" in the README.").isEmpty());
    EXPECT_TRUE(QFileInfo(run.dir.file("NetShare")).isDir());
    EXPECT_TRUE(debug.contains("Creating NetShare Directory: " + run.dir.path() + "NetShare"));
    EXPECT_TRUE(debug.contains("Creating Data Directory: " + run.dir.path() + "Data/"));
    EXPECT_FALSE(QFile::exists(run.dir.file("NetShare/Test.TXT")));
}

TEST(QHBProgramStartup, AFreshProgramFolderSavesAndFindsTheRatingsOfTheProgramFiles)
{
    // Laid out as the program files come: the program with its Languages/ folder, no Data/.
    TQHBProgramRun run;
    LayOut(run, false);
    run.dir.write("Languages/Ratings.xml", "<Ratings><Region value=\"United States\" tv=\"false\"><Rating value=\"1\">G</Rating></Region></Ratings>");
    run.env.insert("PATH", "/nonexistent");
    ASSERT_TRUE(run.Start());
    // A front end's upload is merged and saved into the data folder the start made.
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port));
    ASSERT_TRUE(c.SendRequest("SendUserDB"));
    ASSERT_EQ(c.ReadLine(), "Ready");
    // Even an upload without events makes the program write both databases, which is what shows
    // that the new data folder can be used.
    tUserDB up;
    ASSERT_TRUE(c.SendStream(RecordStream(up, cUserDBVersion)));
    ASSERT_EQ(c.ReadLine(), "Ready");
    EXPECT_TRUE(run.WaitForOutput("Successfully Processed UserDB Updates"));
    EXPECT_TRUE(QFile::exists(run.dir.file("Data/QHB_MovieDB.bin"))) << run.Output().toStdString();
    EXPECT_TRUE(QFile::exists(run.dir.file("Data/QHB_UserDB.bin")));
    EXPECT_FALSE(run.Output().contains("is missing")) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains("Could not")) << run.Output().toStdString();
    ASSERT_TRUE(run.CloseThroughServer());
}

TEST(QHBProgramStartup, WithoutAPISettingsDisconnectsPushNothingAndSaySoOnce)
{
    TQHBProgramRun run;
    LayOut(run);
    run.env.insert("PATH", "/nonexistent");
    ASSERT_TRUE(run.Start());
    // Conversations that bring no watch event have nothing to push.
    for (int i = 0; i < 2; ++i) {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(run.port));
        ASSERT_TRUE(c.SendLine("SendUsername"));
        EXPECT_TRUE(c.ReadLine().startsWith("UN="));
        c.Disconnect();
    }
    for (int i = 0; i < 3; ++i) {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(run.port));
        ASSERT_TRUE(c.SendRequest("SendUserDB"));
        ASSERT_EQ(c.ReadLine(), "Ready");
        tUserDB up;
        // The times are a day apart (45800.5, 45801.5, 45802.5), so each conversation brings an
        // event of its own.
        up.WatchEvents = {Event(1, 0, QStringLiteral("T1"), 45800.5 + i)};
        ASSERT_TRUE(c.SendStream(RecordStream(up, cUserDBVersion)));
        ASSERT_EQ(c.ReadLine(), "Ready");
        c.Disconnect();
    }
    // Every disconnect that brought events came to the push; it pushed nothing and said why once.
    for (int i = 0; i < 600 && run.DebugLines().count("Watched push skipped: no My Movies API settings") < 3; ++i) QThread::msleep(50);
    EXPECT_EQ(run.DebugLines().count("Watched push skipped: no My Movies API settings"), 3);
    ASSERT_TRUE(run.CloseThroughServer());
    const QString out = run.Output();
    EXPECT_EQ(out.count("Watched marks are not pushed into My Movies: no My Movies API settings (an API Key, or a Username and Password) "
                        "have been entered in Settings"),
        1)
        << out.toStdString();
    EXPECT_FALSE(out.contains("Invalid \"API Authentication\"")) << out.toStdString();
}

TEST(QHBProgramStartup, WithDataTheLibraryRatingsAndAnAccessibleShare)
{
    TQHBProgramRun run;
    LayOut(run);
    // The lower-case name is deliberate: the file must be found although the program's own message
    // spells it Ratings.XML.
    run.dir.write("Data/ratings.xml", "<Ratings><Region value=\"United States\" tv=\"false\"><Rating value=\"1\">G</Rating></Region></Ratings>");
    FakeNet(run, "[QHB]\npath=" + run.dir.file("NetShare").toUtf8() + "\ncomment=QHB Network Share for the Movie Artwork Cache\nusershare_acl=Everyone:R,\nguest_ok=n\n", 0);
    ASSERT_TRUE(run.Start());
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port));
    ASSERT_TRUE(c.SendLine("SendUsername"));
    // The text doesn't matter here; the answer shows that the program is serving before its debug
    // log is read.
    c.ReadLine();
    const QStringList debug = run.DebugLines();
    EXPECT_TRUE(debug.contains("Movie DB Loaded, 2 Users"));
    EXPECT_TRUE(debug.contains("QHB Network Shared Folder is Accessible"));
    EXPECT_FALSE(debug.contains("Adding User 0 (Currently 0 Users"));
    EXPECT_FALSE(run.Output().contains("is missing"));
    EXPECT_EQ(run.dir.read("bin/net.calls"), "usershare info QHB\n");
    EXPECT_FALSE(QFile::exists(run.dir.file("NetShare/Test.TXT"))); // copied for the check, then deleted
}

TEST(QHBProgramStartup, AShareThatIsNotReadOnlyIsOfferedAndDeclinedWithoutADisplay)
{
    TQHBProgramRun run;
    LayOut(run);
    // The path is right, but the access list grants F where the accessible share has R.
    FakeNet(run, "[QHB]\npath=" + run.dir.file("NetShare").toUtf8() + "\nusershare_acl=Everyone:F,\n", 0);
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(run.WaitForOutput("Proceed now?"));
    EXPECT_TRUE(run.Output().contains("To allow TGX to remotely access movie artwork, the \"NetShare\" directory needs to be shared as a Read Only Folder \"QHB\" on your network.\r\n\r\nQHB can share the folder for you now if you allow it.\r\n\r\nProceed now?"));
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port));
    EXPECT_EQ(run.dir.read("bin/net.calls"), "usershare info QHB\n"); // the safe answer: no change
}

TEST(QHBProgramInstance, ASecondHeadlessStartExitsWithOne)
{
    TQHBProgramRun first;
    LayOut(first);
    ASSERT_TRUE(first.Start());
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(first.port));

    QProcess second;
    QProcessEnvironment env = first.env;
    // With a port of its own, the second copy can't fail because the port is taken. The rest of
    // the environment is the first copy's, so both belong to the same session.
    env.insert("TGX_QHB_PORT", QString::number(TQHBProgramRun::FreePort()));
    second.setProcessEnvironment(env);
    second.start(first.program, {"--headless"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(second.readAllStandardOutput(), "QHB is already running\n");
    ASSERT_TRUE(c.SendLine("SendUsername")); // the first one still serves
    EXPECT_TRUE(c.ReadLine().startsWith("UN="));
}

// The running copy is the one holding the session's lock: a copy killed outright leaves its
// lock behind and does not stop the next start, and a copy of another session (another runtime
// folder) runs beside this one.
TEST(QHBProgramInstance, AKilledCopyStopsNoStartAndAnotherSessionRunsAlongside)
{
    TQHBProgramRun first;
    LayOut(first);
    ASSERT_TRUE(first.Start());
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(first.port));
    c.Disconnect();

    TQHBProgramRun otherSession;
    LayOut(otherSession);
    ASSERT_TRUE(otherSession.Start());
    TSyncTestClient o;
    EXPECT_TRUE(o.Connect(otherSession.port));
    EXPECT_FALSE(otherSession.Output().contains("already running"));

    first.qhb.kill();
    ASSERT_TRUE(first.qhb.waitForFinished(10000));
    // Without a lock left behind, the restart below would prove nothing.
    ASSERT_FALSE(QDir(first.runtime.path()).entryList({"*.lock"}, QDir::Files).isEmpty()); // left behind
    ASSERT_TRUE(first.Start());
    TSyncTestClient again;
    ASSERT_TRUE(again.Connect(first.port));
    ASSERT_TRUE(again.SendLine("SendUsername"));
    EXPECT_TRUE(again.ReadLine().startsWith("UN="));
    EXPECT_FALSE(first.Output().contains("already running"));
}

TEST(QHBProgramInstance, TheHandOverClosesAHeadlessCopy)
{
    TQHBProgramRun run;
    LayOut(run);
    ASSERT_TRUE(run.Start());
    TSyncTestClient probe;
    ASSERT_TRUE(probe.Connect(run.port));
    probe.Disconnect();

    ScopedScriptedPrompts prompts;
    prompts->answers = {mrOk};
    // The hand-over waits for a real process to close, so its sleeps must really take time. The
    // switch is global and is set back before the checks, so a failing one can't leave it changed
    // for later tests.
    SetSleepsDisabled(false);
    const bool goOn = HandOverFromBackgroundCopy(run.port);
    SetSleepsDisabled(true);
    EXPECT_TRUE(goOn);
    EXPECT_EQ(prompts->shown.size(), 1);
    int code = -1;
    ASSERT_TRUE(run.WaitForExit(&code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run.Output().contains("]  Client is requesting:  Close"));
}

TEST(QHBProgramUpgrade, ATrustedBuildReplacesTheProgramAndGreets)
{
    TQHBProgramRun run(true);
    KillProgramsIn cleanup{run.dir.path()};
    LayOut(run);
    const QByteArray build = run.dir.read("QHB");
    QByteArray newBuild = build; // the same program with bytes added: another digest, still runs
    newBuild.append(QByteArray(64, '\0'));
    // Lists the digest of newBuild alone, so the copy with a single "x" added is refused.
    run.dir.write("TrustedUpgrades.sha256", Sha256Hex(newBuild).toLatin1() + "  QHB\n");
    QFile::setPermissions(run.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(run.Start());

    // An untrusted one first: refused, files untouched, still serving.
    QByteArray untrusted = build;
    untrusted.append("x");
    {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(run.port));
        ASSERT_TRUE(c.SendRequest("SendUpgrade"));
        EXPECT_EQ(c.ReadLine(), "Ready");
        ASSERT_TRUE(c.SendLine("QHB.exe"));
        ASSERT_TRUE(c.SendStream64(untrusted));
        // A refusal sends no answer line; the program closes the connection, which is why a new
        // client checks that it still serves.
        EXPECT_TRUE(c.WaitClosed(60000));
        EXPECT_TRUE(run.WaitForOutput("is not trusted"));
        EXPECT_TRUE(run.Output().contains("]  [REFUSED] Program upgrade from Client 127.0.0.1:"));
        EXPECT_TRUE(run.Output().contains(": SHA-256 " + Sha256Hex(untrusted) + " is not trusted"));
        EXPECT_EQ(run.dir.read("QHB"), build);
        EXPECT_FALSE(QFile::exists(run.dir.file("QHB.old")));
        TSyncTestClient again;
        ASSERT_TRUE(again.Connect(run.port));
    }

    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port));
    ASSERT_TRUE(c.SendRequest("SendUpgrade"));
    EXPECT_EQ(c.ReadLine(), "Ready");
    ASSERT_TRUE(c.SendLine("QHB.exe"));
    ASSERT_TRUE(c.SendStream64(newBuild));
    EXPECT_EQ(c.ReadLine(60000), "Restarting");
    int code = -1;
    // Waits for the old process. The new one is not a child of this test and is reached only
    // through the port.
    ASSERT_TRUE(run.WaitForExit(&code, 60000));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run.Output().contains("]  Received Updated QHB.exe from Client: " + QString::number(newBuild.size()) + " Bytes)"));
    EXPECT_TRUE(run.Output().contains("]  ExitCode=0"));
    EXPECT_EQ(run.dir.read("QHB"), newBuild);

    // The new program greets on the same port; its start removed QHB.old.
    TSyncTestClient next;
    ASSERT_TRUE(next.Connect(run.port, 60000));
    EXPECT_EQ(next.Greeting(), EmbeddedVersionText());
    EXPECT_FALSE(QFile::exists(run.dir.file("QHB.old")));
    EXPECT_TRUE(run.DebugLines().contains("Removed QHB.old, left by the last upgrade"));
    // Ends the new program in the regular way; the cleanup object covers the runs that stop at an
    // earlier ASSERT.
    ASSERT_TRUE(next.SendLine("Close"));
    EXPECT_EQ(next.ReadLine(), "Closing");
}
