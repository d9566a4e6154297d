// The controller sync client against the real headless controller program QHB on a free
// port with a prepared Data folder: collection syncs (full, then changes), a watched toggle's
// upload, the connectivity test, the upgrade push (trusted and refused) and the close.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/sync/TGX_QHBSyncVars.h"
#include "frontend/views/movies/TGX_WatchedToggles.h"
#include "library/TGX_SortMovieDB.h"
#include "platform/Processes.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_UserDB.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"
#include "tests/support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Ends every program still running from the folder (a restarted controller is not the test's
// child).
struct KillProgramsIn
{
    QString folder;
    ~KillProgramsIn()
    {
        for (const TProcessEntry& e : ListProcesses())
            if (e.ExePath.startsWith(folder))
                ::kill(pid_t(e.ProcessId), SIGKILL);
    }
};

tMovieDB ControllerLibrary()
{
    tMovieDB db = SampleMovieDB();
    for (tTitle& t : db.Title)
        t.Sync = false;
    for (tWatchedEvent& e : db.UserDB.WatchEvents)
        e.Sync = false;
    for (tUserAccount& u : db.UserDB.Users)
        u.Preferences.Sync = false;
    db.LastRefresh = 46001.75; // before any sync of the test
    return db;
}

// The controller (started first: the front end's program folder below is the test's own).
struct ControllerSetUp
{
    TQHBProgramRun qhb;
    KillProgramsIn cleanup{qhb.dir.path()};
    TestProgramDir frontEnd;
    ScopedScriptedPrompts prompts;
    tQHBSyncClient client;
    QByteArray oldPort = qgetenv("TGX_QHB_PORT");

    explicit ControllerSetUp(bool copyProgram = false) : qhb(copyProgram)
    {
        QDir().mkpath(qhb.dir.file(QStringLiteral("Data")));
        QDir().mkpath(qhb.dir.file(QStringLiteral("Logs")));
        qhb.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), EncodeValue(ControllerLibrary(), cMovieDBVersion));
        qputenv("TGX_QHB_PORT", QByteArray::number(qhb.port));
        QDir().mkpath(frontEnd.file(QStringLiteral("Logs")));
        Settings = decltype(Settings)();
        Settings.UseQHB = true;
        Settings.QHBNameOrIP = QStringLiteral("127.0.0.1");
        Settings.QHBTimeout = 10;
        Settings.Debug = true;
        DebugLogging = true;
        QHB_SyncLog = frontEnd.file(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"));
        ErrorLogFile = frontEnd.file(QStringLiteral("TGX_ErrorLog.txt"));
        TGXVersion = EmbeddedVersionText();
        MovieDB = tMovieDB();
        InstallService<tControllerSyncService>(&client);
        Fakes().UpdateLocalMovieDB = [] { SaveLocalMovieDB(); };
    }
    ~ControllerSetUp()
    {
        if (oldPort.isNull())
            qunsetenv("TGX_QHB_PORT");
        else
            qputenv("TGX_QHB_PORT", oldPort);
    }
    bool Start()
    {
        if (!qhb.Start())
            return false;
        TSyncTestClient probe; // the controller greets once it listens
        const bool up = probe.Connect(qhb.port, 30000);
        probe.Disconnect();
        return up;
    }
    bool Ended(int ms = 60000)
    {
        return WaitUntil([this] { return !client.Connected() && !QHBMovieDBSyncing && !QHBUserDBSyncing && !QHBConnectivityTest; }, 5, ms);
    }
    QStringList Log() const
    {
        QStringList out;
        for (const QString& line : QString::fromUtf8(frontEnd.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"))).split(QStringLiteral("\r\n"))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            out.append(line.startsWith(QLatin1Char('[')) && close > 0 ? line.mid(close) : line);
        }
        return out;
    }
};

tUserDB ReadUserDB(const QByteArray& bytes)
{
    tUserDB db;
    DecodeValue(bytes, db, cUserDBVersion);
    return db;
}

} // namespace

TEST(QHBSyncController, FullThenChangesThenAToggleThenTheTestThenClose)
{
    ControllerSetUp s;
    ASSERT_TRUE(s.Start()) << s.qhb.Output().toStdString();

    // First collection sync: the whole library, saved, LastQHBSync written.
    s.client.SyncQHB();
    ASSERT_TRUE(s.Ended());
    // the controller's library in its canonical order and shape, with the selected user's
    // watched state
    tMovieDB expected = MovieDB;
    {
        const tMovieDB synced = MovieDB;
        MovieDB = ControllerLibrary();
        SortMovieDB(MovieDB);
        UpdateWatchedStatus(-1, false, false, false);
        expected = MovieDB;
        MovieDB = synced;
        // the controller hands out the share credentials of its own settings
        expected.ShareUsername = synced.ShareUsername;
        expected.SharePassword = synced.SharePassword;
    }
    EXPECT_EQ(EncodeValue(MovieDB, cMovieDBVersion), EncodeValue(expected, cMovieDBVersion))
        << s.Log().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(MovieDB.Title.size(), 7);
    for (qsizetype i = 0; i < MovieDB.Title.size(); ++i)
        EXPECT_EQ(MovieDB.Title[i].ID, expected.Title[i].ID);
    EXPECT_TRUE(s.frontEnd.read(QStringLiteral("TGX.cfg")).contains("LastQHBSync=20"));
    ASSERT_TRUE(WaitForMovieDBThreads(30000));
    tMovieDB saved;
    EXPECT_TRUE(DecodeValue(s.frontEnd.read(QStringLiteral("TGX_MovieDB.bin")), saved, cMovieDBVersion));
    EXPECT_EQ(saved.Title.size(), 7);
    const QStringList first = s.Log();
    EXPECT_TRUE(first.contains(QStringLiteral("]    Server Accepted Connection, QHB v") + EmbeddedVersionText()));
    EXPECT_TRUE(first.indexOf(QStringLiteral("]      Requesting MovieDB Updates since 1753-01-01")) <
        first.indexOf(QStringLiteral("]      Received MovieDB Full Export File from Server")));
    EXPECT_TRUE(first.contains(QStringLiteral("]        Successfully Imported MovieDB Full Export")));

    // Second: the changes path.
    s.client.SyncQHB();
    ASSERT_TRUE(s.Ended());
    const QStringList second = s.Log();
    EXPECT_TRUE(second.contains(QStringLiteral("]    Received a response from the Server:  SendingChanges"))) << second.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("]        Successfully Processed MovieDB Updates")));
    EXPECT_EQ(MovieDB.Title.size(), 7);

    // A watched toggle uploads its event; the controller's user database holds it.
    SelUser = 0;
    UseQHB = true; // the working copy: a controller is used and a user is selected
    const QString id = MovieDB.Title[1].ID;
    ToggleWatchedStatus2(1, -1, -1, -1, -1);
    ASSERT_TRUE(s.Ended());
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const tWatchedEvent& e : ReadUserDB(s.qhb.dir.read(QStringLiteral("Data/QHB_UserDB.bin"))).WatchEvents)
                if (e.TitID == id && e.ManuallyToggled)
                    return true;
            return false;
        },
        20, 30000))
        << s.qhb.Output().toStdString();

    // The connectivity test: the share credentials and the success box.
    s.client.SyncUserDB(true);
    ASSERT_TRUE(s.Ended());
    ASSERT_FALSE(s.prompts->shown.isEmpty());
    EXPECT_EQ(s.prompts->shown.last(), QStringLiteral("SUCCESS!\r\n\r\nConnected to QHB v") + EmbeddedVersionText() + QStringLiteral(" Server 127.0.0.1"));
    EXPECT_TRUE(s.Log().contains(QStringLiteral("]    Received a response from the Server:  PW=********")));

    // Close: the controller on this PC exits.
    s.client.CloseQHB(true);
    EXPECT_FALSE(QHBClosing);
    int code = -1;
    ASSERT_TRUE(s.qhb.WaitForExit(&code, 30000));
    EXPECT_EQ(code, 0);
}

// The front end's copy of the controller replaces an older controller when the controller
// trusts it; otherwise the controller refuses and the conversation ends.
TEST(QHBSyncController, TheUpgradePush)
{
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted);
        ControllerSetUp s(true);
        const QByteArray build = s.qhb.dir.read(QStringLiteral("QHB"));
        QByteArray newBuild = build; // the same program with bytes added: another digest, still runs
        newBuild.append(QByteArray(64, '\0'));
        s.frontEnd.write(QStringLiteral("Tanager Hubkeeper/QHB"), newBuild);
        if (trusted) {
            s.qhb.dir.write(QStringLiteral("TrustedUpgrades.sha256"),
                QCryptographicHash::hash(newBuild, QCryptographicHash::Sha256).toHex() + "  QHB\n");
            QFile::setPermissions(s.qhb.dir.file(QStringLiteral("TrustedUpgrades.sha256")), QFile::ReadOwner | QFile::WriteOwner);
        }
        ASSERT_TRUE(s.Start());
        // this front end is newer than the controller's greeting
        const TProgramVersion v = EmbeddedVersion();
        TGXVersion = FormatProgramVersion({v.Major, v.Minor, v.Release, v.Build + 1});
        SetSleepsDisabled(false); // the pause while the controller restarts
        s.client.SyncQHB();
        SetSleepsDisabled(true);
        ASSERT_TRUE(s.Ended());
        ASSERT_GE(s.prompts->shown.size(), 1);
        EXPECT_TRUE(s.prompts->shown[0].startsWith(QStringLiteral("Old QHB version detected. Remotely updating QHB")));
        EXPECT_TRUE(MovieDB.Title.isEmpty());
        if (trusted) {
            ASSERT_TRUE(s.qhb.WaitForOutput(QStringLiteral("Restarting"), 60000)) << s.qhb.Output().toStdString();
            EXPECT_EQ(s.qhb.dir.read(QStringLiteral("QHB")), newBuild);
            // the restarted controller serves the next sync
            TGXVersion = EmbeddedVersionText();
            ASSERT_TRUE(WaitUntil(
                [&] {
                    s.client.SyncQHB();
                    return QHBGoodConnect && !MovieDB.Title.isEmpty();
                },
                500, 60000))
                << s.Log().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(MovieDB.Title.size(), 7);
        } else {
            // no build is listed as trusted: refused before the program is taken
            EXPECT_TRUE(s.qhb.WaitForOutput(QStringLiteral(": no trusted build is listed"), 60000));
            EXPECT_EQ(s.qhb.dir.read(QStringLiteral("QHB")), build);
            EXPECT_EQ(s.qhb.qhb.state(), QProcess::Running);
        }
    }
}
