// The sync server in this process, driven by the scripted client: answers and their
// framing, the run flags, the loopback rule, the limits, uploads and program pushes.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Upgrade.h"
#include "controller/server/QHB_Requests.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/AtomicFileFault.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/SyncClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <QNetworkInterface>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <memory>

using namespace ControllerSamples;

namespace {

// A controller folder with a library and an in-process server whose hooks record.
class ServerFixture
{
public:
    // The library is put in place and the hooks are filled before the server is built, since the
    // server gets the hooks in its constructor and may serve as soon as Start returns. Start(0)
    // asks for a free port, which connect reads back with Port(). EXPECT is used because
    // googletest's ASSERT macros cannot leave a constructor.
    explicit ServerFixture(tSyncServerLimits limits = {})
    {
        TGXME.MovieDB = Library();
        // The hooks count instead of acting, so a test can send Close or a program upgrade without
        // ending or replacing the test process.
        hooks.EndProcess = [this] { ++ended; };
        hooks.StartUpgradedProgram = [this] {
            ++restarted;
            return true;
        };
        hooks.ClientDisconnected = [this](const QString&) { ++disconnects; };
        server = std::make_unique<TSyncServer>(QStringLiteral("7.1.2026.0001"), hooks, limits);
        EXPECT_TRUE(server->Start(0));
    }
    // Stopped here, while the console, the folder and the counters still exist: the hooks hold a
    // pointer to this fixture and must not run once its members are being destroyed.
    ~ServerFixture() { server->Stop(); }

    bool connect(TSyncTestClient& c) { return c.Connect(server->Port(), 10000); }
    // Waits until the console holds Message (without its time stamp).
    bool waitConsole(const QString& message, int timeoutMs = 10000)
    {
        // The message must equal a whole console entry, not just be part of one. A test that knows
        // only the beginning or a part uses waitFor with its own predicate.
        QElapsedTimer t;
        t.start();
        while (!console.messages().contains(message)) {
            if (t.elapsed() > timeoutMs) return false;
            QThread::msleep(5);
        }
        return true;
    }
    // Polls every 5 ms for what the server does after its last answer, such as running a hook or
    // logging a disconnect. The predicate is tried before the clock is looked at, so it runs at
    // least once. A timeout returns false without failing the test, so the caller has to check the
    // result.
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > timeoutMs) return false;
            QThread::msleep(5);
        }
        return true;
    }

    // Members are destroyed in reverse order, so the server declared last goes first, and the
    // hooks, counters, console and folder outlive it.
    ControllerFolder folder;
    RecordedConsole console;
    // Atomic, so that a hook may count on another thread while the test thread polls the value in
    // waitFor.
    std::atomic<int> ended{0}, restarted{0}, disconnects{0};
    tSyncServerHooks hooks;
    std::unique_ptr<TSyncServer> server;
};

// Reads a downloaded stream as a library of the current version. It returns a value, so a failed
// read is recorded with EXPECT and the test goes on with whatever db holds by then.
tMovieDB Decode(const QByteArray& bytes)
{
    tMovieDB db;
    EXPECT_TRUE(ReadRecordStream(bytes, db, cMovieDBVersion));
    return db;
}

// The flags are globals spread over TGXME and QHB and outlive a fixture, so a test that sets them
// puts them back to false at its end. Leaving out the last argument also clears MMGSDown.
void SetRunFlags(bool running, bool changesOnly, bool waiting, bool mmgsDown = false)
{
    TGXME.ExportRunning = running;
    TGXME.ChangesOnly = changesOnly;
    QHB.WaitingForNextRun = waiting;
    TGXME.MMGSDown = mmgsDown;
}

} // namespace

// Covers the plain-line conversation: the version as greeting, the share's credentials, silence
// for a request the server does not know, and the console lines that a connection leaves from its
// start to its end.
TEST(SyncServer, GreetingCredentialsAndUnknownRequests)
{
    ServerFixture f;
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    EXPECT_EQ(c.Greeting(), "7.1.2026.0001");
    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_EQ(c.ReadLine(), "UN=share");
    ASSERT_TRUE(c.SendLine("SendPassword"));
    EXPECT_EQ(c.ReadLine(), "PW=s3cret");
    ASSERT_TRUE(c.SendRequest("NoSuchRequest"));
    // An unknown request is neither answered nor punished: nothing arrives for 300 ms, and the
    // same connection still gets its answer to the next line.
    EXPECT_TRUE(c.Silent(300));
    ASSERT_TRUE(c.SendRaw("SendUsername\n")); // LF alone ends a line too
    EXPECT_EQ(c.ReadLine(), "UN=share");
    ASSERT_TRUE(f.waitConsole("Client is requesting:  NoSuchRequest"));
    const QStringList lines = f.console.lines();
    EXPECT_EQ(lines[0], "");
    const QString id = QStringLiteral("127.0.0.1:");
    EXPECT_TRUE(lines[1].endsWith("]  Received a Client Connection Request from " + id + lines[1].section(':', -1))) << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]  Received").match(lines[1]).hasMatch());
    c.Disconnect();
    // The server notices the disconnect in its own time, so its log entry is awaited before the
    // session table is expected to be empty.
    ASSERT_TRUE(f.waitFor([&] { return f.console.messages().last().startsWith("Disconnected from Client 127.0.0.1:"); }));
    EXPECT_TRUE(f.server->Sessions().Snapshot().isEmpty());
    EXPECT_EQ(f.disconnects, 0); // no upload brought watch events: nothing to push to My Movies
}

// Busy means running, not changes-only and not waiting for the next run. Each row sets these flags
// anew and checks both the server's own function and the answers a client sees.
TEST(SyncServer, BusyOnlyDuringAFullExport)
{
    const struct
    {
        bool running, changesOnly, waiting, busy;
    } cases[] = {
        {false, false, false, false},
        {true, false, false, true}, // a full export runs
        {true, true, false, false}, // a changes-only export
        {true, false, true, false}, // waiting for its next start
        {false, true, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.running << k.changesOnly << k.waiting);
        ServerFixture f;
        // Set after the fixture is built and before the client connects, so every request of this
        // row meets the same flags.
        SetRunFlags(k.running, k.changesOnly, k.waiting);
        EXPECT_EQ(TSyncServer::FullExportRunning(), k.busy);
        TSyncTestClient c;
        ASSERT_TRUE(f.connect(c));
        // The order matters when the server is not busy. UpdateUserDB comes first because its
        // answer can be read to the end, leaving the connection usable; SendUserDB then leaves it
        // waiting for a byte count, so the loop stops there. SendUpgrade is thus asked in the busy
        // row alone.
        for (const char* request : {"UpdateUserDB", "SendUserDB", "SendUpgrade"}) {
            ASSERT_TRUE(c.SendRequest(request));
            const QString answer = c.ReadLine();
            if (k.busy)
                EXPECT_EQ(answer, "Busy") << request;
            else
                EXPECT_NE(answer, "Busy") << request;
            if (!k.busy) {
                // The database follows the answer line at once. It has to be read off the
                // connection, or its bytes would be taken for the answer to the next request.
                if (QString(request) == "UpdateUserDB") {
                    QByteArray stream;
                    ASSERT_TRUE(c.ReadStream(stream));
                } else {
                    break; // the connection now awaits an upload
                }
            }
        }
        // During a full export Close gets "Busy" and the controller goes on, while ForceClose is
        // obeyed. The hook count is 0 after the first and 1 after the second, both on the same
        // connection.
        if (k.busy) {
            ASSERT_TRUE(c.SendLine("SendUsername")); // answered normally
            EXPECT_EQ(c.ReadLine(), "UN=share");
            ASSERT_TRUE(c.SendLine("Close"));
            EXPECT_EQ(c.ReadLine(), "Busy");
            EXPECT_EQ(f.ended, 0);
            // The text is compared as a whole entry, so its spelling has to match the server's to
            // the letter.
            ASSERT_TRUE(f.waitConsole("Full Sync In Progres - Replying \"Busy\""));
            ASSERT_TRUE(c.SendLine("ForceClose"));
            EXPECT_EQ(c.ReadLine(), "Closing");
            EXPECT_TRUE(c.WaitClosed());
            ASSERT_TRUE(f.waitFor([&] { return f.ended == 1; }));
        }
        // The flags are global: without this, the next test would start in the state of the last
        // row.
        SetRunFlags(false, false, false);
    }
}

// The client sees the order answer, closed connection, ended controller. The hook is awaited
// because the client can see the connection close before the hook has counted.
TEST(SyncServer, CloseEndsTheControllerAfterClosing)
{
    ServerFixture f;
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    ASSERT_TRUE(c.SendLine("Close"));
    EXPECT_EQ(c.ReadLine(), "Closing");
    EXPECT_TRUE(c.WaitClosed());
    ASSERT_TRUE(f.waitFor([&] { return f.ended == 1; }));
    const QStringList m = f.console.messages();
    EXPECT_TRUE(m.contains("Client is requesting:  Close"));
    EXPECT_TRUE(m.contains("Terminating"));
}

// Checks the address rule twice: as a table on the function, then with a real connection that does
// not come from the loopback address.
TEST(SyncServer, LoopbackRuleOfClose)
{
    const struct
    {
        const char* address;
        bool loopback;
    } cases[] = {{"127.0.0.1", true}, {"127.45.6.7", true}, {"::1", true}, {"::ffff:127.0.0.1", true},
        {"::ffff:127.9.9.9", true}, {"192.168.1.20", false}, {"10.0.0.1", false}, {"::ffff:192.168.1.20", false},
        {"fe80::1", false}, {"::", false}, {"0.0.0.0", false}, {"128.0.0.1", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsLoopbackAddress(c.address), c.loopback) << c.address;

    // A real peer on another address of this machine, when it has one.
    QString other;
    // The first IPv4 address that is not loopback will do. A connection this machine makes to its
    // own address normally comes from that same address, so the server sees a client that is not
    // on loopback.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            other = a.toString();
            break;
        }
    // On a machine with no such address the test is reported as skipped, although the table above
    // has been checked by then.
    if (other.isEmpty()) GTEST_SKIP() << "no address besides the loopback one";
    ServerFixture f;
    TSyncTestClient c;
    // Connects directly, not through the fixture's connect, because the address to reach has to be
    // given.
    ASSERT_TRUE(c.Connect(f.server->Port(), 10000, other));
    ASSERT_TRUE(c.SendLine("ForceClose"));
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_EQ(f.ended, 0);
    // The message ends with the client's port, which the test does not know, so it is matched up
    // to the colon after the address.
    ASSERT_TRUE(f.waitFor([&] {
        for (const QString& m : f.console.messages())
            if (m.startsWith("[REFUSED] ForceClose from non-local Client " + other + ":")) return true;
        return false;
    }));
    TSyncTestClient still;
    ASSERT_TRUE(f.connect(still)); // still serving
}

// The client sends the time of its last update. From LastRefresh on it gets the titles changed
// since then; for an earlier time it gets the whole library, as it does for a text that cannot be
// read as a date.
TEST(SyncServer, UpdateMovieDBAnswersFullOrChanges)
{
    ServerFixture f;
    TGXME.MovieDB.LastRefresh = EncodeDelphiDate(2024, 5, 1) + EncodeDelphiTime(10, 0, 0);
    // Dates are counted in days, so 1/86400 is one second. The four titles get 09:59:59, 10:00:00,
    // 10:00:01 and 10:00:02. Asking since 10:00:00 must bring three of them, which shows that a
    // title changed at exactly the given time is included.
    for (int i = 0; i < TGXME.MovieDB.Title.size(); ++i) TGXME.MovieDB.Title[i].LastChanged = TGXME.MovieDB.LastRefresh + (i - 1) / 86400.0;
    const struct
    {
        const char* text;
        const char* answer;
        int titles;
        const char* since;
    } cases[] = {
        {"2024-05-01 10:00:00", "SendingChanges", 3, "2024-05-01 10:00:00"},    // at LastRefresh
        {"2024-05-01 09:59:59", "SendingFullExport", 4, "2024-05-01 09:59:59"}, // one second earlier
        {"2024-05-02", "SendingChanges", 0, "2024-05-02"},                      // the midnight form
        {"1899-12-30", "SendingFullExport", 4, "1899-12-30"},
        {"yesterday", "SendingFullExport", 4, "1899-12-30"},  // not a date: 0
        {"2024/05/01", "SendingFullExport", 4, "1899-12-30"}, // another form: 0
    };
    // One connection serves all rows, so each answer must be read completely before the next
    // request is sent.
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        ASSERT_TRUE(c.SendRequest("UpdateMovieDB", k.text));
        EXPECT_EQ(c.ReadLine(), k.answer);
        QByteArray bytes;
        ASSERT_TRUE(c.ReadStream(bytes));
        // The stream starts with the header of the current format; its third byte is the version,
        // 8.
        EXPECT_EQ(bytes.left(4), QByteArray("\x01\x01\x08\x00", 4));
        const tMovieDB db = Decode(bytes);
        EXPECT_EQ(db.Title.size(), k.titles);
        // NumTitles counts the whole library, not the titles sent: it is 4 even in the answer that
        // carries no title. The users and LastRefresh also come with every answer.
        EXPECT_EQ(db.Integrity.NumTitles, 4);
        EXPECT_EQ(db.UserDB.Users.size(), 2);
        EXPECT_EQ(db.LastRefresh, TGXME.MovieDB.LastRefresh);
        // The console shows the time the server worked with, not the text received: "yesterday"
        // becomes 0, which is the date 1899-12-30. A time at midnight is written without its clock
        // part.
        ASSERT_TRUE(f.waitConsole(QStringLiteral("Getting MovieDB Updates Since ") + k.since));
        const QString kind = QString(k.answer) == "SendingChanges" ? "Changes" : "Full Export";
        ASSERT_TRUE(f.waitConsole("File Ready - Sending " + kind + " (" + QString::number(bytes.size()) + " Bytes)"));
    }
    const QStringList m = f.console.messages();
    EXPECT_TRUE(m.contains("Last MovieDB Full Export 2024-05-01 10:00:00"));
    EXPECT_TRUE(m.contains("[ERROR]  EConvertError: 'yesterday' is not a valid date and time"));
}

// Downloads the user database, then uploads one event in each of the formats 8, 7 and 6 over the
// same connection, and checks that each is added to the events in the order it came.
TEST(SyncServer, UserDBRequestAndUploadsOfEachVersion)
{
    ServerFixture f;
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    ASSERT_TRUE(c.SendRequest("UpdateUserDB"));
    EXPECT_EQ(c.ReadLine(), "SendingUserDB");
    QByteArray bytes;
    ASSERT_TRUE(c.ReadStream(bytes));
    tUserDB users;
    ASSERT_TRUE(ReadRecordStream(bytes, users, cUserDBVersion));
    EXPECT_TRUE(SameRecords(users, TGXME.MovieDB.UserDB));

    // Version 8: merged and saved in both files.
    tUserDB upload;
    // The sample library holds three events, so after this one the memory and both files must hold
    // four, with T4 last.
    upload.WatchEvents = {Event(90, 1, QStringLiteral("T4"), 45600.5)};
    ASSERT_TRUE(c.SendRequest("SendUserDB"));
    EXPECT_EQ(c.ReadLine(), "Ready");
    ASSERT_TRUE(c.SendStream(RecordStream(upload, cUserDBVersion)));
    EXPECT_EQ(c.ReadLine(), "Ready");
    // The second "Ready" comes after the merge has been saved, so the files can be read here
    // without waiting.
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    EXPECT_EQ(saved.UserDB.WatchEvents.size(), 4);
    EXPECT_EQ(saved.UserDB.WatchEvents.last().TitID, "T4");
    tUserDB savedUsers;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cUserDBFileName), savedUsers, cUserDBVersion));
    EXPECT_EQ(savedUsers.WatchEvents.size(), 4);

    // Version 7 and 6, converted with their console lines; the MMGS flag shows in the answer.
    TGXME.MMGSDown = true;
    // Only the title is changed in the old samples, which makes the two uploads recognisable
    // afterwards. With MMGSDown set, both the answer before the upload and the one after it carry
    // the suffix.
    const tMovieDBv7 v7 = OldLibrary<tMovieDBv7>();
    tUserDBv7 up7;
    up7.WatchEvents = {v7.UserDB.WatchEvents[0]};
    up7.WatchEvents[0].TitID = QStringLiteral("T7");
    const tMovieDBv6 v6 = OldLibrary<tMovieDBv6>();
    tUserDBv6 up6;
    up6.WatchEvents = {v6.UserDB.WatchEvents[0]};
    up6.WatchEvents[0].TitID = QStringLiteral("T6");
    for (const QByteArray& stream : {RecordStream(up7, cUserDBVersionV7), RecordStream(up6, cUserDBVersionV6)}) {
        ASSERT_TRUE(c.SendRequest("SendUserDB"));
        EXPECT_EQ(c.ReadLine(), "Ready_MMGSDown");
        ASSERT_TRUE(c.SendStream(stream));
        EXPECT_EQ(c.ReadLine(), "Ready_MMGSDown");
    }
    // Four events plus the two converted ones make six. The version 7 upload keeps its Source; the
    // version 6 one ends up with "n/a".
    const QList<tWatchedEvent>& events = TGXME.MovieDB.UserDB.WatchEvents;
    ASSERT_EQ(events.size(), 6);
    EXPECT_EQ(events[4].TitID, "T7");
    EXPECT_EQ(events[4].Source, "LIVINGROOM");
    EXPECT_EQ(events[5].TitID, "T6");
    EXPECT_EQ(events[5].Source, "n/a");
    const QStringList m = f.console.messages();
    EXPECT_TRUE(m.contains("Upgraded format from v7 to v8"));
    EXPECT_TRUE(m.contains("Upgraded format from v6 to v8"));
    EXPECT_TRUE(m.contains("Notifying Client that Server is Ready and MMGS is Down"));
    // One for each upload: version 8, version 7 and version 6.
    EXPECT_EQ(m.count("Successfully Processed UserDB Updates"), 3);
}

// A peer is known to the household once it synced on one connection: its upload taken, then a
// database sent to it. The share's credentials, the user database or the library alone, or an
// upload alone, make no peer known (nor does an upload on one connection and a download on
// another).
TEST(SyncServer, APeerIsKnownOnlyOnceItSynced)
{
    // Also clears MMGSDown, which would turn the "Ready" expected below into "Ready_MMGSDown".
    SetRunFlags(false, false, false);
    tUserDB upload;
    upload.WatchEvents = {Event(90, 1, QStringLiteral("T4"), 45600.5)};
    // Reconnect is no request: the loop below handles it by replacing the client. Inside this test
    // the enumerator Library hides the sample function of the same name.
    enum tStep {
        Password,
        Upload,
        Users,
        Library,
        Reconnect
    };
    // Carries out one step with its full exchange and stops at the first answer that is not the
    // expected one. Downloads are read to the end, because the peer becomes known after the
    // database has been sent. Reconnect returns false here and must not be passed in.
    const auto run = [&](TSyncTestClient& c, tStep step) {
        QByteArray bytes;
        switch (step) {
        case Password: return c.SendLine("SendPassword") && c.ReadLine() == "PW=s3cret";
        case Upload:
            return c.SendRequest("SendUserDB") && c.ReadLine() == "Ready" && c.SendStream(RecordStream(upload, cUserDBVersion)) && c.ReadLine() == "Ready";
        case Users: return c.SendRequest("UpdateUserDB") && c.ReadLine() == "SendingUserDB" && c.ReadStream(bytes);
        case Library: return c.SendRequest("UpdateMovieDB", "1899-12-30") && c.ReadLine() == "SendingFullExport" && c.ReadStream(bytes);
        case Reconnect: break;
        }
        return false;
    };
    // The rows differ in the order of the steps and in whether they share a connection. The third
    // has the same upload and download as the last, but with a new connection in between, and so
    // leaves the peer unknown.
    const struct
    {
        const char* what;
        QList<tStep> steps;
        bool known;
    } cases[] = {
        {"credentials and downloads", {Password, Users, Library}, false},
        {"an upload alone", {Password, Upload}, false},
        {"an upload, then the library on another connection", {Upload, Reconnect, Library}, false},
        {"an upload, then the user database", {Password, Upload, Users}, true},
        {"an upload, then the library", {Upload, Library}, true},
    };
    const QString me = QStringLiteral("127.0.0.1");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new server for each row, so that a peer made known in one row cannot count in the
        // next.
        ServerFixture f;
        auto c = std::make_unique<TSyncTestClient>();
        ASSERT_TRUE(f.connect(*c));
        for (const tStep step : k.steps) {
            if (step == Reconnect) {
                c = std::make_unique<TSyncTestClient>();
                ASSERT_TRUE(f.connect(*c));
            } else {
                ASSERT_TRUE(run(*c, step)) << int(step);
            }
        }
        // Known once the database sent has gone (the server remembers the peer right after).
        if (k.known)
            EXPECT_TRUE(f.waitFor([&] { return f.server->KnownPeer(me); }));
        else
            EXPECT_FALSE(f.server->KnownPeer(me));
    }
}

// An upload that names a user the library does not have is accepted with errors in the console:
// the preferences are not applied, yet the event is kept. Uploads that cannot be read follow, and
// they change nothing.
TEST(SyncServer, UploadsOfUnknownUsersAreMergedAndSavedWithErrors)
{
    ServerFixture f;
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    tUserDB upload;
    // User 3 is not in the library, which makes the update of the preferences fail and be reported
    // under this id and name.
    tUserAccount guest = User(3);
    guest.UserName = QStringLiteral("Guest");
    upload.Users = {guest};
    upload.WatchEvents = {Event(1, 3, QStringLiteral("T1"), 45700)};
    ASSERT_TRUE(c.SendRequest("SendUserDB"));
    EXPECT_EQ(c.ReadLine(), "Ready");
    ASSERT_TRUE(c.SendStream(RecordStream(upload, cUserDBVersion)));
    // The client still gets "Ready": errors of this kind are reported on the console and do not
    // refuse the upload.
    EXPECT_EQ(c.ReadLine(), "Ready");
    const QStringList m = f.console.messages();
    EXPECT_TRUE(m.contains("Could not update User Preferences for User [3] Guest"));
    EXPECT_TRUE(m.contains("ERRORS while processing UserDB Updates"));
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    EXPECT_EQ(saved.UserDB.WatchEvents.last().UserID, 3);

    // Garbage, a version 5 upload and counts past the end count as an empty user database.
    const QByteArray pastTheEnd = QByteArray("\x01\x01\x08\x00", 4) + QByteArray("\xFF\xFF\xFF\x7F", 4);
    // The last bytes of pastTheEnd are a count of 2,147,483,647 with no data behind it. Each of
    // the four uploads, the empty one included, is answered with "Ready", and the connection stays
    // usable for the next.
    for (const QByteArray& bad : {QByteArray("garbage"), QByteArray("\x01\x01\x05\x00", 4) + QByteArray(64, '\0'), pastTheEnd, QByteArray()}) {
        ASSERT_TRUE(c.SendRequest("SendUserDB"));
        EXPECT_EQ(c.ReadLine(), "Ready");
        ASSERT_TRUE(c.SendStream(bad));
        EXPECT_EQ(c.ReadLine(), "Ready");
    }
    // Still the three sample events and the guest's one, so none of the four uploads added or
    // removed an event.
    EXPECT_EQ(TGXME.MovieDB.UserDB.WatchEvents.size(), 4);
}

// A front end's upload that brings nothing (every sync without changes) writes no file, so
// the answer does not wait for the library to be written again; one with an event writes the
// library and the user database. Every write fails here: a write shows as its fault, and the
// upload whose merge could not be saved is refused and taken back out of memory, so the front
// end keeps its changes and sends them again; once the disk takes them they are merged.
TEST(SyncServer, AnUploadThatBringsNothingWritesNoFile)
{
    // Saved while writing still works, so there is a file to compare with after the failed write.
    ServerFixture f;
    ASSERT_TRUE(SaveDatabases());
    const QByteArray library = f.folder.readData(cMovieDBFileName);
    // From here every atomic write fails with the error for a full disk, whatever the path.
    SetAtomicWriteFault([](const QString&) { return ENOSPC; });
    // Owns no object; it exists for its deleter, which runs when the test is left, also through a
    // failing ASSERT. Otherwise the fault would stay on for the tests that follow.
    const std::shared_ptr<void> reset(nullptr, [](void*) { SetAtomicWriteFault(nullptr); });
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    ASSERT_TRUE(c.SendRequest("SendUserDB"));
    EXPECT_EQ(c.ReadLine(), "Ready");
    ASSERT_TRUE(c.SendStream(RecordStream(tUserDB(), cUserDBVersion)));
    EXPECT_EQ(c.ReadLine(), "Ready");
    EXPECT_TRUE(f.console.messages().contains("Successfully Processed UserDB Updates"));
    EXPECT_TRUE(f.console.messages().filter("[SaveDatabases]").isEmpty()) << f.console.messages().join('\n').toStdString();

    tUserDB upload;
    upload.WatchEvents = {Event(91, 1, QStringLiteral("T2"), 45610.5)};
    // Counted before the upload, to show that the refused event is gone from memory again, and
    // later that the accepted one was added exactly once.
    const qsizetype events = TGXME.MovieDB.UserDB.WatchEvents.size();
    ASSERT_TRUE(c.SendRequest("SendUserDB"));
    EXPECT_EQ(c.ReadLine(), "Ready");
    ASSERT_TRUE(c.SendStream(RecordStream(upload, cUserDBVersion)));
    EXPECT_TRUE(c.WaitClosed(10000)); // no "Ready": the front end keeps its changes
    ASSERT_TRUE(f.waitFor([&] { return !f.console.messages().filter("[REFUSED] User DB upload from Client 127.0.0.1:").isEmpty(); }));
    const QStringList faults = f.console.messages().filter("[SaveDatabases]");
    // One fault for each file, the library first. The user database is tried even though the
    // library has already failed.
    ASSERT_EQ(faults.size(), 2);
    EXPECT_TRUE(faults[0].contains(cMovieDBFileName));
    EXPECT_TRUE(faults[0].contains("No space left on device")) << faults[0].toStdString();
    EXPECT_TRUE(faults[1].contains(cUserDBFileName));
    EXPECT_EQ(f.folder.readData(cMovieDBFileName), library);
    EXPECT_EQ(TGXME.MovieDB.UserDB.WatchEvents.size(), events); // nothing served that a restart would not find

    // The disk takes writes again. A new client is needed because the server closed the first
    // connection when it refused the upload.
    SetAtomicWriteFault(nullptr);
    TSyncTestClient again;
    ASSERT_TRUE(f.connect(again));
    ASSERT_TRUE(again.SendRequest("SendUserDB"));
    EXPECT_EQ(again.ReadLine(), "Ready");
    ASSERT_TRUE(again.SendStream(RecordStream(upload, cUserDBVersion)));
    EXPECT_EQ(again.ReadLine(), "Ready");
    EXPECT_EQ(TGXME.MovieDB.UserDB.WatchEvents.size(), events + 1);
    EXPECT_NE(f.folder.readData(cMovieDBFileName), library);
}

// The upload is agreed while the server is idle and arrives when the library in memory is already
// being rebuilt. The events must reach both files, but the shortened title list must not replace
// the one on disk.
TEST(SyncServer, AnUploadDuringAFullExportKeepsTheHalfBuiltLibraryOffTheDisk)
{
    ServerFixture f;
    ASSERT_TRUE(SaveDatabases());
    const qsizetype titles = TGXME.MovieDB.Title.size();
    ASSERT_GT(titles, 0);
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    // "Ready" has to be received before the flags change: asked during the full export, the same
    // request would be answered with "Busy".
    ASSERT_TRUE(c.SendRequest("SendUserDB"));
    EXPECT_EQ(c.ReadLine(), "Ready");
    // A full export begins before the upload arrives: the library empties and is rebuilt.
    {
        // Flags and titles change together under the database lock, so a server thread that takes
        // the lock never sees one without the other.
        QMutexLocker lock(&DatabaseLock);
        SetRunFlags(true, false, false);
        TGXME.MovieDB.Title.resize(1);
    }
    tUserDB upload;
    upload.WatchEvents = {Event(91, 1, QStringLiteral("T2"), 45610.5)};
    ASSERT_TRUE(c.SendStream(RecordStream(upload, cUserDBVersion)));
    EXPECT_TRUE(f.waitConsole(QStringLiteral("Successfully Processed UserDB Updates")));
    // Waits for the server's final answer before the files are read; its text does not matter
    // here.
    c.ReadLine();
    // The library file is the one last saved, with the merged events; so is the user file.
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    // The title count is the one from before the export, not the single title left in memory.
    EXPECT_EQ(saved.Title.size(), titles);
    ASSERT_FALSE(saved.UserDB.WatchEvents.isEmpty());
    EXPECT_EQ(saved.UserDB.WatchEvents.last().TitID, "T2");
    tUserDB savedUsers;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cUserDBFileName), savedUsers, cUserDBVersion));
    EXPECT_EQ(savedUsers.WatchEvents.last().TitID, "T2");
    // A run thrown away now gets the saved library back with the events.
    ASSERT_TRUE(LoadDatabases());
    // Loading replaces the shortened list in memory by the saved one, and the event that arrived
    // in between is still there.
    EXPECT_EQ(TGXME.MovieDB.Title.size(), titles);
    EXPECT_EQ(TGXME.MovieDB.UserDB.WatchEvents.last().TitID, "T2");
    SetRunFlags(false, false, false);
}

// Goes through the limits one at a time, each on a fresh connection, with values small enough that
// going one byte or a few hundred milliseconds too far is quick to test.
TEST(SyncServer, LimitsCloseTheConnectionBeforeAllocating)
{
    tSyncServerLimits limits;
    limits.MaxLineBytes = 1024;
    limits.MaxUserDBBytes = 4096;
    limits.MaxProgramBytes = 8192;
    limits.IdleMs = 300;
    limits.StallMs = 300;
    limits.MaxConnections = 3;
    ServerFixture f(limits);

    // True when the server closed the connection within ten seconds of what send did. A failed
    // connect also gives false, so a server that no longer accepts clients makes the case fail.
    const auto closedAfter = [&](const std::function<void(TSyncTestClient&)>& send) {
        TSyncTestClient c;
        if (!f.connect(c)) return false;
        send(c);
        return c.WaitClosed(10000);
    };
    // 2000 bytes without a line end, against a limit of 1024 for a line.
    EXPECT_TRUE(closedAfter([](TSyncTestClient& c) { c.SendRaw(QByteArray(2000, 'x')); }));
    EXPECT_TRUE(closedAfter([](TSyncTestClient& c) {
        c.SendRequest("SendUserDB");
        c.ReadLine();
        c.SendRaw(QByteArray("\xFF\xFF\xFF\xFF", 4)); // -1
    }));
    EXPECT_TRUE(closedAfter([](TSyncTestClient& c) {
        c.SendRequest("SendUserDB");
        c.ReadLine();
        // The count is four bytes with the highest first: 0x1001 is 4097, one more than
        // MaxUserDBBytes.
        c.SendRaw(QByteArray("\x00\x00\x10\x01", 4)); // 4097
    }));
    EXPECT_TRUE(closedAfter([](TSyncTestClient& c) {
        c.SendRequest("SendUserDB");
        c.ReadLine();
        // Announces 256 bytes and sends 9, then nothing more, so the time for a stalled upload has
        // to end it.
        c.SendRaw(QByteArray("\x00\x00\x01\x00", 4) + "only part"); // stalls
    }));
    EXPECT_TRUE(closedAfter([](TSyncTestClient& c) {
        // An upgrade has one more step than a user database: a line with the file name comes
        // between the answer and the count, and the count has eight bytes instead of four.
        c.SendRequest("SendUpgrade");
        c.ReadLine();
        c.SendLine("QHB.exe");
        c.SendRaw(QByteArray("\x80\x00\x00\x00\x00\x00\x00\x00", 8)); // negative
    }));
    EXPECT_TRUE(closedAfter([](TSyncTestClient& c) {
        c.SendRequest("SendUpgrade");
        c.ReadLine();
        c.SendLine("QHB.exe");
        // 0x2001 is 8193, one more than MaxProgramBytes.
        c.SendRaw(QByteArray("\x00\x00\x00\x00\x00\x00\x20\x01", 8)); // 8193
    }));
    EXPECT_TRUE(closedAfter([](TSyncTestClient&) {})); // silent: idle
    {
        // A client that vanishes in the middle of its upload.
        TSyncTestClient c;
        ASSERT_TRUE(f.connect(c));
        c.SendRequest("SendUserDB");
        c.ReadLine();
        // 100 of 512 announced bytes, then the client is gone.
        c.SendRaw(QByteArray("\x00\x00\x02\x00", 4) + QByteArray(100, 'x'));
        c.Disconnect();
        // A count of 0 shows that this connection and all the earlier ones have been released, not
        // just closed on the client's side.
        ASSERT_TRUE(f.waitFor([&] { return f.server->ConnectionCount() == 0; }));
        TSyncTestClient next;
        ASSERT_TRUE(f.connect(next));
        ASSERT_TRUE(next.SendLine("SendUsername"));
        EXPECT_EQ(next.ReadLine(), "UN=share");
    }

    // Connections over the cap are closed at once; those held stay served.
    std::vector<std::unique_ptr<TSyncTestClient>> held;
    // The held connections stay silent while the others are tried, which 300 ms of idle time would
    // not allow. The change reaches the second server alone, as the first fixture took its own
    // copy of the limits.
    limits.IdleMs = 60000;
    ServerFixture g(limits);
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<TSyncTestClient>());
        ASSERT_TRUE(held.back()->Connect(g.server->Port(), 10000));
    }
    TSyncTestClient over;
    EXPECT_FALSE(over.Connect(g.server->Port(), 1000));
    ASSERT_TRUE(held[0]->SendLine("SendUsername"));
    EXPECT_EQ(held[0]->ReadLine(), "UN=share");
    held[0]->Disconnect();
    // The place becomes free when the server has noticed the disconnect, so the count has to fall
    // to 2 before another client can be expected to get in.
    ASSERT_TRUE(g.waitFor([&] { return g.server->ConnectionCount() == 2; }));
    TSyncTestClient next;
    EXPECT_TRUE(next.Connect(g.server->Port(), 10000));
}

// Each line is refused for another reason: no XML, a document type with an entity, a root without
// a child, a tag that is not closed, an undeclared entity, and bytes that are not ASCII. Each
// costs the sender its connection, while the server goes on serving others.
TEST(SyncServer, BadRequestLinesEndOnlyTheirConnection)
{
    ServerFixture f;
    const QByteArray bad[] = {
        "not xml at all",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"UpdateUserDB\">]><Request><x>&e;</x></Request>",
        "<?xml version=\"1.0\"?><Request/>",
        "<Request><UpdateUserDB></Request>",
        "<Request><UpdateMovieDB>&undeclared;</UpdateMovieDB></Request>",
        "\xC3\xA9\xFF",
    };
    for (const QByteArray& line : bad) {
        SCOPED_TRACE(line.toStdString());
        TSyncTestClient c;
        ASSERT_TRUE(f.connect(c));
        ASSERT_TRUE(c.SendLine(line));
        EXPECT_TRUE(c.WaitClosed(10000));
    }
    TSyncTestClient c;
    ASSERT_TRUE(f.connect(c));
    ASSERT_TRUE(c.SendLine("SendUsername"));
    EXPECT_EQ(c.ReadLine(), "UN=share");
    EXPECT_EQ(f.ended, 0);
}

// An upgrade is installed when the file name, the hash list and the permissions of that list all
// agree. Three uploads each break one of these conditions, and the fourth meets them all.
TEST(SyncServer, ProgramUploadsOnlyOfTrustedBuilds)
{
    ServerFixture f;
    f.folder.dir.write("QHB", "old program");
    const QByteArray build = "#!/bin/sh\necho new build\n";
    const QByteArray other = "#!/bin/sh\necho someone else's build\n";
    // The hash is written in capitals and after a comment line, so the reader of the list must
    // accept both.
    f.folder.dir.write("TrustedUpgrades.sha256", "# trusted builds\n" + Sha256Hex(build).toUpper().toLatin1() + "  QHB\n");
    QFile::setPermissions(f.folder.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);

    // Sends one whole upgrade and hands back the open connection, so the caller can look at the
    // answer or wait for the end. The result of sending the bytes is not checked, because the
    // server may close before it has taken them.
    const auto push = [&](const QByteArray& name, const QByteArray& bytes) {
        auto c = std::make_unique<TSyncTestClient>();
        EXPECT_TRUE(f.connect(*c));
        EXPECT_TRUE(c->SendRequest("SendUpgrade"));
        EXPECT_EQ(c->ReadLine(), "Ready");
        EXPECT_TRUE(c->SendLine(name));
        c->SendStream64(bytes);
        return c;
    };
    {
        auto c = push("QHB.exe", other);
        EXPECT_TRUE(c->WaitClosed());
        EXPECT_NE(c->ReadLine(1000), "Restarting");
        ASSERT_TRUE(f.waitFor([&] {
            for (const QString& m : f.console.messages())
                if (m.startsWith("[REFUSED] Program upgrade from Client 127.0.0.1:") && m.endsWith(": SHA-256 " + Sha256Hex(other) + " is not trusted")) return true;
            return false;
        }));
    }
    {
        // The bytes are those of the listed build, so the file name alone is the reason for the
        // refusal.
        auto c = push("evil.sh", build);
        EXPECT_TRUE(c->WaitClosed());
        ASSERT_TRUE(f.waitFor([&] { return !f.console.messages().filter(": unexpected file name").isEmpty(); }));
    }
    // A trust file others may write is not trusted.
    QFile::setPermissions(f.folder.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
    {
        // The same name and bytes are accepted further down; the write permission for others on
        // the list is the one difference.
        auto c = push("QHB.exe", build);
        EXPECT_TRUE(c->WaitClosed());
    }
    EXPECT_EQ(f.folder.dir.read("QHB"), "old program");
    EXPECT_FALSE(QFile::exists(f.folder.dir.file("QHB.old")));
    EXPECT_EQ(f.restarted, 0);
    EXPECT_EQ(f.ended, 0);
    // One refusal in the debug log for each of the three uploads above.
    EXPECT_EQ(f.folder.debugLines().filter("[REFUSED] Program upgrade from Client").size(), 3);

    QFile::setPermissions(f.folder.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);
    {
        auto c = push("QHB.exe", build);
        EXPECT_EQ(c->ReadLine(), "Restarting");
        EXPECT_TRUE(c->WaitClosed());
    }
    ASSERT_TRUE(f.waitFor([&] { return f.ended == 1; }));
    EXPECT_EQ(f.restarted, 1);
    // The upload named QHB.exe is installed as QHB, and the program it replaces is kept as
    // QHB.old.
    EXPECT_EQ(f.folder.dir.read("QHB"), build);
    EXPECT_EQ(f.folder.dir.read("QHB.old"), "old program");
    EXPECT_TRUE(QFileInfo(f.folder.dir.file("QHB")).isExecutable());
    const QStringList m = f.console.messages();
    EXPECT_TRUE(m.contains("Received Updated QHB.exe from Client: " + QString::number(build.size()) + " Bytes)"));
    EXPECT_TRUE(m.contains("Restarting"));
    EXPECT_TRUE(m.contains("ExitCode=0"));
}

// A request is the first node inside the root, whatever the root is called. Blank text before it
// is skipped, but other text or a comment counts as that node and gives the names "#text" and
// "#comment". Later nodes and attributes are ignored.
TEST(SyncRequests, ParseTable)
{
    const struct
    {
        const char* line;
        const char* name;
        const char* text;
    } good[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Request><UpdateMovieDB>2024-05-01</UpdateMovieDB></Request>", "UpdateMovieDB", "2024-05-01"},
        {"<Anything><SendUserDB/></Anything>", "SendUserDB", ""},
        {"<Request> <UpdateUserDB/><Other/></Request>", "UpdateUserDB", ""},
        {"<Request>text<UpdateUserDB/></Request>", "#text", ""},
        {"<Request><!-- c --><UpdateUserDB/></Request>", "#comment", ""},
        {"<Request><UpdateMovieDB>a &amp; b</UpdateMovieDB></Request>", "UpdateMovieDB", "a & b"},
        {"<Request a=\"1\" b=\"2\"><UpdateUserDB c=\"3\"/></Request>", "UpdateUserDB", ""},
    };
    for (const auto& g : good) {
        const tRequest r = ParseRequestLine(QString::fromUtf8(g.line));
        EXPECT_EQ(r.Name, g.name) << g.line;
        EXPECT_EQ(r.Text, g.text) << g.line;
    }
    // "Close" is refused here since it is no XML; the server tests above send it as a plain line.
    for (const char* bad : {"", "Close", "<Request/>", "<Request></Request>", "<Request><a></Request>", "<Request><a/></Request><b/>",
             "<!DOCTYPE Request><Request><a/></Request>", "<Request><a>&x;</a></Request>"})
        EXPECT_THROW(ParseRequestLine(QString::fromUtf8(bad)), EXMLDocError) << bad;
    // A line of the longest a peer may send, one element of thousands of attributes: refused
    // before the reader compares them with each other.
    QByteArray crowded("<Request><UpdateUserDB");
    // Stops 64 bytes short of 64 KiB, which leaves room for the last attribute and the closing
    // tags. Every attribute gets another name, so the line cannot be refused for a repeated one.
    for (int i = 0; crowded.size() < 64 * 1024 - 64; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"\"";
    crowded += "/></Request>";
    // Caught by hand instead of with EXPECT_THROW, because the message has to show that the number
    // of attributes was the reason.
    try {
        ParseRequestLine(QString::fromLatin1(crowded));
        ADD_FAILURE() << "a request of thousands of attributes was read";
    } catch (const EXMLDocError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("more than 256 attributes"))) << e.what();
    }
    // Each byte outside ASCII becomes its own question mark: the two bytes of one accented letter
    // give two.
    EXPECT_EQ(LineText(QByteArray("Clos\xC3\xA9", 6)), "Clos??");
}

// FindSession returns the position of a client or -1. Its second argument adds a client that is
// not there, its third removes one. Adding a client again keeps its position but clears its flags.
TEST(SyncSessions, FindSessionTable)
{
    TSessionTable t;
    EXPECT_EQ(t.FindSession("a:1", false, false), -1);
    EXPECT_EQ(t.FindSession("a:1", true, false), 0);
    EXPECT_EQ(t.FindSession("b:2", true, false), 1);
    EXPECT_EQ(t.FindSession("c:3", true, false), 2);
    EXPECT_TRUE(t.SetReceivingUpdates("b:2", true));
    EXPECT_TRUE(t.SetReceivingUpgrade("b:2", true));
    EXPECT_EQ(t.FindSession("b:2", false, false), 1);
    TSessionID s;
    ASSERT_TRUE(t.Get("b:2", s));
    EXPECT_TRUE(s.ReceivingUpdates && s.ReceivingUpgrade);
    EXPECT_EQ(t.FindSession("b:2", true, false), 1); // add again: flags cleared
    ASSERT_TRUE(t.Get("b:2", s));
    EXPECT_FALSE(s.ReceivingUpdates || s.ReceivingUpgrade);
    // Removing returns -1 even for a client that was there. Those behind it move up: "b:2" goes
    // from position 1 to 0, so a position found earlier does not hold after a removal.
    EXPECT_EQ(t.FindSession("a:1", false, true), -1);
    const TSessions left = t.Snapshot();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].ClientID, "b:2"); // order kept
    EXPECT_EQ(left[1].ClientID, "c:3");
    EXPECT_EQ(t.FindSession("zz", false, true), -1);
    EXPECT_FALSE(t.SetReceivingUpdates("zz", true));
}

namespace {

// The uploads being received in the program folder ("QHB.XXXXXX.part").
QStringList UploadsInProgress(const ControllerFolder& folder)
{
    // Hidden files are listed too, so a leftover upload cannot escape the check that none remain.
    return QDir(folder.dir.path()).entryList({"QHB.*.part"}, QDir::Files | QDir::Hidden);
}

// The byte count in front of an upgrade: eight bytes with the highest first, so 8 MiB is 00 00 00
// 00 00 80 00 00. Tests use it to announce a size other than the one they send.
QByteArray Count64(qint64 n)
{
    QByteArray b(8, '\0');
    qToBigEndian<qint64>(n, b.data());
    return b;
}

} // namespace

// Program uploads go to an owner-only temporary file beside the program while they are hashed,
// never to memory; the bytes in flight over all connections are capped; what nothing could make
// trusted is refused before a byte of it is taken; a refused or broken upload leaves no file.
TEST(SyncServer, UploadsStreamToOwnerOnlyTemporaryFilesWithinTheBudget)
{
    // Every client here has the same address, so the limit for one peer is set far above the rest
    // to keep it out of the way. The long stall time lets the first upload stay unfinished while
    // the others are tried.
    tSyncServerLimits limits;
    limits.MaxProgramBytes = 8 << 20;
    limits.MaxUserDBBytes = 1 << 20;
    limits.MaxUploadBytesInFlight = 10 << 20;
    limits.MaxUploadBytesPerPeer = 100 << 20;
    limits.StallMs = 20000;
    ServerFixture f(limits);
    f.folder.dir.write("QHB", "old program");
    const QByteArray build = "#!/bin/sh\necho trusted build\n";
    f.folder.dir.write("TrustedUpgrades.sha256", Sha256Hex(build).toLatin1() + "  QHB\n");
    QFile::setPermissions(f.folder.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);

    // Brings a connection to the point where the server expects the byte count, and leaves the
    // count and the data to the caller.
    const auto startUpgrade = [&](TSyncTestClient& c) {
        EXPECT_TRUE(f.connect(c));
        EXPECT_TRUE(c.SendRequest("SendUpgrade"));
        EXPECT_EQ(c.ReadLine(), "Ready");
        EXPECT_TRUE(c.SendLine("QHB.exe"));
    };
    // An unfinished upload of 6 MiB: received into an owner-only file as it arrives.
    auto first = std::make_unique<TSyncTestClient>();
    startUpgrade(*first);
    // Announces 6 MiB and sends 4 MiB, which then stay in flight until this client disconnects.
    ASSERT_TRUE(first->SendRaw(Count64(6 << 20) + QByteArray(4 << 20, 'a')));
    ASSERT_TRUE(f.waitFor([&] {
        const QStringList parts = UploadsInProgress(f.folder);
        // Up to 64 KiB may be missing, as the last bytes received need not be in the file yet.
        return parts.size() == 1 && QFileInfo(f.folder.dir.file(parts.first())).size() >= (4 << 20) - 65536;
    })) << f.console.messages().join('\n').toStdString()
        << QDir(f.folder.dir.path()).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
    EXPECT_EQ(QFileInfo(f.folder.dir.file(UploadsInProgress(f.folder).first())).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
    // A second one is taken as its bytes come, until they do not fit the bytes in flight: an
    // announced size holds no room.
    {
        TSyncTestClient c;
        startUpgrade(c);
        // Added up as announced, 6 + 8 MiB would already exceed the 10 MiB allowed, yet the
        // connection stays open. It is closed during the data, since the 4 MiB already received
        // and these 8 MiB do not fit. The result of that second send is not checked for this
        // reason.
        ASSERT_TRUE(c.SendRaw(Count64(8 << 20)));
        EXPECT_FALSE(c.WaitClosed(300));
        c.SendRaw(QByteArray(8 << 20, 'b'));
        EXPECT_TRUE(c.WaitClosed());
        EXPECT_TRUE(f.waitFor([&] { return !f.console.messages().filter(": too many uploads at once").isEmpty(); }));
    }
    // A size above the limit is refused at once, as is a user database above its own.
    {
        TSyncTestClient c;
        startUpgrade(c);
        ASSERT_TRUE(c.SendRaw(Count64((8 << 20) + 1)));
        EXPECT_TRUE(c.WaitClosed());
        EXPECT_TRUE(f.waitFor([&] { return !f.console.messages().filter(QString(": size %1 outside 0..%2").arg((8 << 20) + 1).arg(8 << 20)).isEmpty(); }));
    }
    {
        TSyncTestClient c;
        ASSERT_TRUE(f.connect(c));
        ASSERT_TRUE(c.SendRequest("SendUserDB"));
        EXPECT_EQ(c.ReadLine(), "Ready");
        // 0x00100001 is 1048577, one byte more than the limit of 1 MiB.
        ASSERT_TRUE(c.SendRaw(QByteArray("\x00\x10\x00\x01", 4)));
        EXPECT_TRUE(c.WaitClosed());
        EXPECT_TRUE(f.waitFor([&] { return !f.console.messages().filter(QRegularExpression("^\\[REFUSED\\] User DB upload from Client .*: size 1048577 outside 0..1048576$")).isEmpty(); }));
    }
    // The first one breaks off: its file goes, and its bytes are free again.
    first->Disconnect();
    ASSERT_TRUE(f.waitFor([&] { return UploadsInProgress(f.folder).isEmpty(); }));
    // A tampered program, sent whole: hashed, refused, its temporary file removed, nothing run.
    const QByteArray tampered = build + QByteArray(3 << 20, '#');
    {
        // The content starts with the listed build and goes on for 3 MiB, so a hash over the
        // beginning alone would let it pass.
        TSyncTestClient c;
        startUpgrade(c);
        ASSERT_TRUE(c.SendStream64(tampered));
        EXPECT_TRUE(c.WaitClosed());
        ASSERT_TRUE(f.waitFor([&] { return !f.console.messages().filter(": SHA-256 " + Sha256Hex(tampered) + " is not trusted").isEmpty(); }));
    }
    EXPECT_TRUE(UploadsInProgress(f.folder).isEmpty());
    EXPECT_EQ(f.folder.dir.read("QHB"), "old program");
    EXPECT_EQ(f.restarted, 0);
    // With no trusted build listed, the upload is refused before its count is read.
    QFile::remove(f.folder.dir.file("TrustedUpgrades.sha256"));
    {
        TSyncTestClient c;
        // No count is sent at all: the connection has to close right after the file name.
        startUpgrade(c);
        EXPECT_TRUE(c.WaitClosed());
        EXPECT_TRUE(f.waitFor([&] { return !f.console.messages().filter(": no trusted build is listed").isEmpty(); }));
    }
    // The trusted build still goes through the file and is installed.
    f.folder.dir.write("TrustedUpgrades.sha256", Sha256Hex(build).toLatin1() + "  QHB\n");
    QFile::setPermissions(f.folder.dir.file("TrustedUpgrades.sha256"), QFile::ReadOwner | QFile::WriteOwner);
    {
        TSyncTestClient c;
        startUpgrade(c);
        ASSERT_TRUE(c.SendStream64(build));
        EXPECT_EQ(c.ReadLine(), "Restarting");
    }
    // The restart is counted by a hook, which the client's "Restarting" line does not wait for.
    ASSERT_TRUE(f.waitFor([&] { return f.restarted == 1; }));
    EXPECT_EQ(f.folder.dir.read("QHB"), build);
    EXPECT_TRUE(UploadsInProgress(f.folder).isEmpty());
}

// A line that has started must end within its time, however its bytes trickle in; a
// connection ends after its whole time even when it keeps asking.
TEST(SyncServer, ALineEndsWithinItsTimeAndAConversationWithinItsOwn)
{
    // The three times are far enough apart to tell which one ended a connection: 500 ms for a
    // line, 3 s for the whole connection, 20 s for silence.
    tSyncServerLimits limits;
    limits.LineMs = 500;
    limits.IdleMs = 20000;
    limits.ConversationMs = 3000;
    ServerFixture f(limits);
    {
        TSyncTestClient c;
        ASSERT_TRUE(f.connect(c));
        QElapsedTimer t;
        t.start();
        bool closed = false;
        // One byte at a time and never a line end. WaitClosed is also the pause between two bytes,
        // so a byte follows at least every 100 ms and the connection is never idle. Without a
        // limit on the line, this would go on until the connection's own time of 3 s.
        for (int i = 0; i < 100 && !closed; ++i) {
            c.SendRaw("S");
            closed = c.WaitClosed(100);
        }
        EXPECT_TRUE(closed);
        EXPECT_LT(t.elapsed(), 3000); // the line's time, not the connection's
    }
    {
        TSyncTestClient c;
        ASSERT_TRUE(f.connect(c));
        int answers = 0;
        QElapsedTimer t;
        t.start();
        // Complete requests, each answered, so neither the line's time nor the idle time is
        // reached. The loop ends when a request fails because the connection has gone; the 20 s
        // stop it if that never happens.
        while (t.elapsed() < 20000 && c.SendLine("SendUsername") && c.ReadLine(2000) == "UN=share") {
            ++answers;
            QThread::msleep(100);
        }
        EXPECT_GE(answers, 3);
        EXPECT_TRUE(c.WaitClosed(10000));
        // Less than the 20 s of idle time, so the end cannot have come from silence.
        EXPECT_LT(t.elapsed(), 15000);
        EXPECT_TRUE(f.waitFor([&] { return !f.console.messages().filter(" reached the time limit of a connection").isEmpty(); }))
            << f.console.messages().join('\n').toStdString();
    }
}
