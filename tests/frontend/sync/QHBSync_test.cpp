// The controller sync client against a fake controller (tests/support/FakeController.h):
// the conversations, the reply rules, the stream versions and every way a conversation ends.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/sync/TGX_QHBBusyNote.h"
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/sync/TGX_QHBSyncVars.h"
#include "library/TGX_SortMovieDB.h"
#include "platform/Pump.h"
#include "platform/ui/UiTimer.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_UserDB.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/FakeController.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QAbstractSocket>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The world of one test: a program folder of its own, a fake controller listening on its own port,
// scripted prompts and the client under test. Member order matters, because the fake must be
// listening before the constructor body asks for its port, and the client, declared after the fake
// and the prompts, is destroyed before them. Settings and MovieDB are reset here; SelUser, Row and
// TGXMode are not, so tests that change those save them and put them back.
struct QHBSyncFixture
{
    TestProgramDir dir;
    TFakeController fake;
    ScopedScriptedPrompts prompts;
    tQHBSyncClient client;
    // Read while the members are initialised, so before the constructor body overwrites the
    // variable. A null array means the variable was not set at all, which the destructor keeps
    // apart from one set to an empty text.
    QByteArray oldPort = qgetenv("TGX_QHB_PORT");

    QHBSyncFixture()
    {
        // This variable leads the client to the fake. It is looked up again for later
        // conversations, so a test may change it after construction to aim the next connect at a
        // port where nobody listens.
        qputenv("TGX_QHB_PORT", QByteArray::number(fake.Port()));
        QDir().mkpath(dir.file(QStringLiteral("Logs")));
        Settings = decltype(Settings)();
        Settings.UseQHB = true;
        Settings.QHBNameOrIP = QStringLiteral("127.0.0.1");
        // Counted in seconds: 5 here appears as "5000ms" in the heading lines the tests expect in
        // the log.
        Settings.QHBTimeout = 5;
        Settings.Debug = true;
        DebugLogging = true;
        QHB_SyncLog = dir.file(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"));
        ErrorLogFile = dir.file(QStringLiteral("TGX_ErrorLog.txt"));
        // Pinned because the log texts, the message boxes and the greeting table are all written
        // against this version. The fake's usual greeting carries the same number, so a push of
        // the program happens when a test sets an older greeting.
        TGXVersion = QStringLiteral("7.1.2026.0001");
        MovieDB = tMovieDB();
        // Short limits let the failure cases end quickly, and their order matters. Silence ends a
        // transfer after 400 ms, while a transfer that keeps trickling runs on until 2000 ms, so
        // the two ways of ending can be told apart by their log lines.
        tQHBSyncLimits limits;
        limits.StallMs = 400;
        limits.StreamMs = 2000;
        limits.GreetingWaitMs = 5000;
        limits.UpgradeWaitMs = 5000;
        client.SetLimits(limits);
        InstallService<tControllerSyncService>(&client);
    }
    ~QHBSyncFixture()
    {
        if (oldPort.isNull())
            qunsetenv("TGX_QHB_PORT");
        else
            qputenv("TGX_QHB_PORT", oldPort);
    }

    // The sync log's lines with the time stamps taken off ("]  Connecting to ...").
    QStringList Log() const
    {
        QStringList out;
        for (const QString& line : QString::fromUtf8(dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"))).split(QStringLiteral("\r\n"))) {
            // The cut keeps the bracket itself: "[2026-01-02 03:04:05]  Disconnected" becomes "]
            // Disconnected". The bracket then marks lines that had a time stamp, while headings
            // and upgrade messages without one pass unchanged. A line without "]" gives -1 and is
            // kept whole too.
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            out.append(line.startsWith(QLatin1Char('[')) && close > 0 ? line.mid(close) : line);
        }
        // Splitting a text that ends in a line break yields one empty element at the end. Dropping
        // it lets tests compare the whole tail of the log, or count lines back from its end.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // Waits until the conversation is over (the tick stopped, nothing connected).
    bool Ended(int ms = 10000)
    {
        return WaitUntil(
            [this] {
                // The queued user sync has to be part of the condition: between the end of one
                // conversation and the start of the queued one nothing is connected and the flags
                // are clear, so without it the wait could end in that gap.
                return !client.Connected() && !QHBMovieDBSyncing && !QHBUserDBSyncing && !QHBConnectivityTest && !QHBClosing &&
                    !QHBPingTest && !client.UserSyncQueued();
            },
            5, ms);
    }
};

// Gives the bare record stream. On the wire a four-byte count, high byte first, goes ahead of it;
// TFakeController::Counted adds that where a test cuts the bytes itself.
QByteArray Stream(const tMovieDB& db, quint16 version = cMovieDBVersion)
{
    return EncodeValue(db, version);
}

bool SameDB(const tMovieDB& a, const tMovieDB& b)
{
    // equal as stored: the same record-stream bytes
    return EncodeValue(a, cMovieDBVersion) == EncodeValue(b, cMovieDBVersion);
}

// A library as a sync leaves it: in its canonical order and shape (collections linked to the
// titles they hold), the series and sets carry the selected user's watched state, and users
// without category rules carry the loader's "none" texts.
tMovieDB AsSynced(const tMovieDB& db)
{
    // UpdateWatchedStatus takes no library and works on the global one, so db is swapped in for
    // the calculation and the old library put back before returning. Callers write SameDB(MovieDB,
    // AsSynced(controller)) with MovieDB bound by reference; without the restore they would
    // compare the expected library with itself.
    const tMovieDB kept = MovieDB;
    MovieDB = db;
    SortMovieDB(MovieDB);
    for (tUserAccount& u : MovieDB.UserDB.Users) {
        if (u.BlockOutside.isEmpty())
            u.BlockOutside = cNoCatRestrictingLoader;
        if (u.BlockInside.isEmpty())
            u.BlockInside = cNoCatBlockingLoader;
        if (u.UnblockInside.isEmpty())
            u.UnblockInside = cNoCatUnblockingLoader;
    }
    UpdateWatchedStatus(-1, false, false, false);
    const tMovieDB out = MovieDB;
    MovieDB = kept;
    return out;
}

QStringList Tail(const QStringList& lines, qsizetype from)
{
    return lines.mid(from);
}

} // namespace

TEST(QHBSync, RequestDocumentAndDateTexts)
{
    EXPECT_EQ(QHBRequestDocument(QStringLiteral("SendUserDB")),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Request><SendUserDB/></Request>"));
    EXPECT_EQ(QHBRequestDocument(QStringLiteral("UpdateMovieDB"), QStringLiteral("2024-05-06 07:08:09")),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Request><UpdateMovieDB>2024-05-06 07:08:09</UpdateMovieDB></Request>"));
    // Dates are day counts from 1899-12-30 with the time of day as the fraction. A value without a
    // fraction loses the time part, so 0 gives just the date, while 45000.5 is noon of day 45000
    // and gives "2023-03-15 12:00:00".
    EXPECT_EQ(QHBDateTimeText(0), QStringLiteral("1899-12-30"));
    EXPECT_EQ(QHBDateTimeText(NeverSyncedDateTime()), QStringLiteral("1753-01-01"));
    EXPECT_EQ(QHBDateTimeText(45000.5), QStringLiteral("2023-03-15 12:00:00"));
}

TEST(QHBSync, ACollectionSyncUploadsChangesAndReplacesTheLibrary)
{
    QHBSyncFixture fx;
    const tMovieDB controller = SampleMovieDB();
    fx.fake.LibraryStream = Stream(controller);
    // Two events, of which one carries the mark for upload. The upload decoded below must hold T9
    // alone, which shows that the change file is filtered and is not a copy of the whole user
    // database.
    MovieDB.UserDB.WatchEvents = {SampleEvent(5, 0, QStringLiteral("T9")), SampleEvent(6, 0, QStringLiteral("T8"))}; // 5 is marked

    fx.client.SyncQHB();
    ASSERT_TRUE(fx.Ended());

    // The order is part of the check. Local marks go up before the library is asked for, because
    // the full export that follows replaces the local user database along with the titles. The
    // date is the text for a library that has not been synced yet.
    EXPECT_EQ(fx.fake.Received, (QStringList{QStringLiteral("SendUserDB"), QStringLiteral("UpdateMovieDB:1753-01-01")}));
    ASSERT_EQ(fx.fake.UserDBUploads.size(), 1);
    tUserDB uploaded;
    ASSERT_TRUE(DecodeValue(fx.fake.UserDBUploads[0], uploaded, cUserDBVersion));
    ASSERT_EQ(uploaded.WatchEvents.size(), 1);
    EXPECT_EQ(uploaded.WatchEvents[0].TitID, QStringLiteral("T9"));

    EXPECT_TRUE(SameDB(MovieDB, AsSynced(controller)));
    // The whole library takes the shape a merged one takes: the collection, sent last with
    // members named by ids that no title carries as its movie web-service id, comes before
    // the plain titles and holds no member.
    ASSERT_EQ(MovieDB.Title.size(), controller.Title.size());
    EXPECT_EQ(controller.Title.last().MediaType, mtCols);
    EXPECT_FALSE(controller.Title.last().Movie.first().TitleIDs.isEmpty());
    EXPECT_NE(MovieDB.Title.last().MediaType, mtCols);
    for (const tTitle& t : MovieDB.Title) {
        if (t.MediaType == mtCols) {
            EXPECT_TRUE(t.Movie.first().TitleIDs.isEmpty());
        }
    }
    // Day 46000 is 2025-12-09, so a time stamp taken by a sync that ran today lies above it, while
    // the 45000.5 that other tests seed lies below. The settings file stores the date as text,
    // hence the match on the first digits of the year.
    EXPECT_GT(Settings.LastQHBSync, 46000);
    EXPECT_TRUE(fx.dir.read(QStringLiteral("TGX.cfg")).contains("LastQHBSync=20"));
    EXPECT_TRUE(DataLoaded);
    EXPECT_TRUE(QHBGoodConnect);
    QStringList calls; // the library's and the art's, leaving out the settings' side effects
    for (const QString& c : Fakes().Calls)
        if (!c.contains(QLatin1Char(':')) && c != QLatin1String("CurrentMode"))
            calls << c;
    // The sequence matters as well as the members: the library is saved locally before the share
    // is connected, and the art, icons and background are refreshed after that.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("GetSubDirectoryInfo"), QStringLiteral("CreateCheckboxes"), QStringLiteral("UpdateLocalMovieDB"), QStringLiteral("ConnectToQHBShare"), QStringLiteral("UpdateMovieArt"), QStringLiteral("UpdateIcons"), QStringLiteral("UpdateBackground")}));
    EXPECT_TRUE(MovieArtSyncInProgress);

    const QStringList log = fx.Log();
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Debug Log Generated "))) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith(QStringLiteral(" with TGX v7.1.2026.0001")));
    EXPECT_EQ(log[1], QString(65, QLatin1Char('-')));
    // The first two lines hold a date and a rule and are checked above; from here on the log must
    // match line by line. It shows the handshake: the change file is built after the first Ready,
    // and the library is requested after the second Ready, which confirms the upload.
    EXPECT_EQ(Tail(log, 2),
        (QStringList{QStringLiteral("Performing a collection Sync to QHB, connection timeout set to 5000ms"), QStringLiteral("]  Connecting to 127.0.0.1"),
            QStringLiteral("]    Server Accepted Connection, QHB v7.1.2026.0001"), QStringLiteral("]    Requesting to Send User DB Updates"),
            QStringLiteral("]    Received a response from the Server:  Ready"), QStringLiteral("]      Building User DB Changefile"),
            QStringLiteral("]      Sending User DB Changefile"), QStringLiteral("]    Received a response from the Server:  Ready"),
            QStringLiteral("]      Requesting MovieDB Updates since 1753-01-01"),
            QStringLiteral("]    Received a response from the Server:  SendingFullExport"),
            QStringLiteral("]      Received MovieDB Full Export File from Server"), QStringLiteral("]        Successfully Imported MovieDB Full Export"),
            QStringLiteral("]      Checking QHB Shared Network Folder Connection"), QStringLiteral("]      Starting UpdatingMovieArt Thread"),
            QStringLiteral("]    Client Connection Disconnected"), QStringLiteral("]  Disconnected")}));

    // The time-stamp form: "[yyyy-mm-dd HH:mm:ss]".
    const QString raw = QString::fromUtf8(fx.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")));
    // Checked on the raw file because Log() cuts the stamps away. The time of day is optional in
    // the pattern, matching the form QHBDateTimeText gives for a value without a fraction.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\r\n\\[\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?\\]  Connecting to 127.0.0.1\r\n")).match(raw).hasMatch());
}

TEST(QHBSync, OlderChangeStreamsAreConvertedMergedAndTheirUsersNormalised)
{
    for (quint16 version : {cMovieDBVersionV7, cMovieDBVersionV6}) {
        SCOPED_TRACE(version);
        QHBSyncFixture fx;
        // The round ends by checking that a certain call is absent from Calls, so calls recorded
        // in the round before must not be carried over.
        InstallFakeServices();
        MovieDB = SampleMovieDB();
        Settings.LastQHBSync = 45000.5;
        tMovieDBv6 v6;
        tMovieDBv7 v7;
        // A copy with the same ID and another name. The merge has to find the local title by that
        // ID: the library still counts seven titles afterwards, and one of them has the new name.
        tTitle changed = MovieDB.Title[2];
        changed.Title = QStringLiteral("Changed Title");
        tUserAccountV1 user;
        user.UserID = 3;
        user.UserName = QStringLiteral("Old Layout");
        tWatchListEntry entry{0, 3, QStringLiteral("T3"), true, false};
        v6.MyGenres = v7.MyGenres = MovieDB.MyGenres;
        v6.MyCats = v7.MyCats = MovieDB.MyCats;
        v6.Title = v7.Title = {changed};
        v6.UserDB.Users = v7.UserDB.Users = {user};
        v6.UserDB.WatchLists = v7.UserDB.WatchLists = {entry};
        // The version 6 stream alone carries a watch event, in that version's own record type.
        // After conversion its Source reads "n/a", which is checked for that round only.
        tWatchedEventV6 e6;
        e6.TitID = QStringLiteral("T3");
        e6.UserID = 3;
        v6.UserDB.WatchEvents = {e6};
        v6.Integrity = v7.Integrity = MovieDB.Integrity;
        fx.fake.SendChanges = true;
        fx.fake.LibraryStream = version == 7 ? EncodeValue(v7, 7) : EncodeValue(v6, 6);

        fx.client.SyncQHB();
        ASSERT_TRUE(fx.Ended());
        // The second request carries the stored sync time: 45000.5 goes out as noon of 2023-03-15,
        // so the controller can limit its answer to what changed since then.
        EXPECT_EQ(fx.fake.Received.value(1), QStringLiteral("UpdateMovieDB:2023-03-15 12:00:00"));
        ASSERT_EQ(MovieDB.Title.size(), 7);
        bool found = false;
        for (const tTitle& t : MovieDB.Title)
            found = found || (t.ID == changed.ID && t.Title == QStringLiteral("Changed Title"));
        EXPECT_TRUE(found);
        // The stream's single user is the whole user list afterwards: a change stream merges
        // titles but replaces the accounts. That user came without category rules and must leave
        // with the three "none" texts.
        ASSERT_EQ(MovieDB.UserDB.Users.size(), 1);
        EXPECT_EQ(MovieDB.UserDB.Users[0].BlockOutside, QStringLiteral("<No Category Restricting>"));
        EXPECT_EQ(MovieDB.UserDB.Users[0].BlockInside, QStringLiteral("<No Category Blocking>"));
        EXPECT_EQ(MovieDB.UserDB.Users[0].UnblockInside, QStringLiteral("<No Category Unblocking>"));
        if (version == 6) {
            ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 1);
            EXPECT_EQ(MovieDB.UserDB.WatchEvents[0].Source, QStringLiteral("n/a"));
        }
        const QStringList log = fx.Log();
        const QString v = QString::number(version);
        // These upgrade messages are written without a time stamp, so they are matched without the
        // leading "]" that Log() leaves on stamped lines.
        EXPECT_TRUE(log.contains(QStringLiteral("Successfully loaded MovieDB v") + v));
        EXPECT_TRUE(log.contains(QStringLiteral("Upgrading to v8")));
        EXPECT_TRUE(log.contains(QStringLiteral("MovieDB v") + v + QStringLiteral(" to v8 Upgrade Complete!")));
        EXPECT_TRUE(log.contains(QStringLiteral("]        Successfully Processed MovieDB Updates")));
        EXPECT_TRUE(log.contains(QStringLiteral("]      Starting UpdatingChangedMovieArt Thread")));
        // The number after the colon is the count of changed titles, here one. A change stream
        // refreshes the art of those titles and skips GetSubDirectoryInfo, which the full export
        // calls.
        EXPECT_TRUE(Fakes().Calls.contains(QStringLiteral("UpdateChangedMovieArt:1")));
        EXPECT_FALSE(Fakes().Calls.contains(QStringLiteral("GetSubDirectoryInfo")));
        EXPECT_GT(Settings.LastQHBSync, 46000);
    }
}

// Streams that end the conversation without touching the library, the settings or files.
TEST(QHBSync, BadStreamsEndTheConversationAndChangeNothing)
{
    // One faulty answer to the library request. answer takes the place of the fake's own reply to
    // UpdateMovieDB, and logLine is the line that shows which check ended the conversation, so a
    // case cannot pass by failing for another reason.
    struct Case
    {
        const char* name;
        std::function<void(TFakeController&)> answer;
        QString logLine;
    };
    // Marked as version 5, one below the lowest version the conversion test feeds. It is refused
    // both as a full export and as a change stream, with a log line of its own for each.
    const QByteArray v5 = EncodeValue(SampleMovieDB(), 5);
    const QByteArray full = EncodeValue(SampleMovieDB(), cMovieDBVersion);
    const Case cases[] = {
        {"version 5",
            [v5](TFakeController& f) {
                f.SendLine("SendingFullExport");
                f.SendStream(v5);
            },
            QStringLiteral("]      [ERROR] Incompatible MovieDB Full Export File from Server")},
        {"version 5 changes",
            [v5](TFakeController& f) {
                f.SendLine("SendingChanges");
                f.SendStream(v5);
            },
            QStringLiteral("]      [ERROR] Incompatible MovieDB Changes File from Server")},
        {"count 2^31-1",
            [](TFakeController& f) {
                f.SendLine("SendingFullExport");
                // A count of 2147483647 followed by three bytes. The size itself must be refused
                // with its own message; waiting for that many bytes would end as a stall and log
                // another line.
                f.Send(QByteArray::fromHex("7fffffff") + "abc");
            },
            QStringLiteral("]      [ERROR] Invalid stream size 2147483647")},
        {"negative count",
            [](TFakeController& f) {
                f.SendLine("SendingChanges");
                // The count is signed: ffffff00 read as four bytes, high byte first, is -256.
                // Taken as unsigned it would be a huge length instead of an error.
                f.Send(QByteArray::fromHex("ffffff00"));
            },
            QStringLiteral("]      [ERROR] Invalid stream size -256")},
        {"closed after SendingChanges",
            [](TFakeController& f) {
                f.SendLine("SendingChanges");
                f.Close();
            },
            QStringLiteral("]    Client Connection Closed")},
        {"stall mid-stream",
            [full](TFakeController& f) {
                f.SendLine("SendingFullExport");
                // Sends the full count but less than half of the records, then nothing more. The
                // silence runs into the 400 ms stall limit of the fixture.
                f.Send(TFakeController::Counted(full).left(full.size() / 2));
            },
            QStringLiteral("]    Client Connection Closed")},
        {"a byte now and then past the stream's time",
            [full](TFakeController& f) {
                f.SendLine("SendingFullExport");
                f.Send(TFakeController::Counted(full).left(full.size() / 2));
                // One byte each 150 ms stays below the 400 ms stall limit, so the stall check does
                // not fire. After 2000 ms some 13 extra bytes have come, far from completing the
                // stream, and the limit for the whole stream ends it. The timer belongs to the
                // fake and is deleted with it.
                auto* drip = new QTimer(&f);
                QObject::connect(drip, &QTimer::timeout, &f, [&f] { f.Send(QByteArray(1, '\0')); });
                drip->start(150);
            },
            QStringLiteral("]      [ERROR] Stream not received within 2 s")},
        {"truncated inside its count",
            [full](TFakeController& f) {
                f.SendLine("SendingFullExport");
                // SendStream sees just the shortened bytes, so its count fits them. The transfer
                // therefore completes and the failure comes from decoding the records, unlike the
                // stalled case, where the count promises more than arrives.
                f.SendStream(full.left(full.size() / 2));
            },
            QStringLiteral("]    Client Connection Closed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHBSyncFixture fx;
        InstallFakeServices();
        MovieDB = SampleMovieDB();
        // Makes the local library differ from the one in the streams. If an export were applied in
        // spite of its fault, wholly or in part, the comparison with the saved copy would show it.
        MovieDB.Title.removeLast();
        const tMovieDB before = MovieDB;
        Settings.LastQHBSync = 45000.5;
        fx.fake.Answers[QStringLiteral("UpdateMovieDB")] = c.answer;
        fx.client.SyncQHB();
        ASSERT_TRUE(fx.Ended());
        EXPECT_TRUE(SameDB(MovieDB, before));
        EXPECT_EQ(Settings.LastQHBSync, 45000.5);
        EXPECT_FALSE(QFile::exists(fx.dir.file(QStringLiteral("TGX.cfg"))));
        EXPECT_FALSE(Fakes().Calls.contains(QStringLiteral("UpdateLocalMovieDB")));
        // A receiving flag left set would block later work, since a collection sync is skipped
        // while a transfer counts as still in progress.
        EXPECT_FALSE(ReceivingChangeFile || ReceivingFullFile || ReceivingUserDB);
        EXPECT_TRUE(fx.Log().contains(c.logLine)) << fx.Log().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(QHBSync, AFaultInsideATickEndsTheConversationIntoTheErrorLog)
{
    QHBSyncFixture fx;
    const QByteArray full = EncodeValue(SampleMovieDB(), cMovieDBVersion);
    fx.fake.Answers[QStringLiteral("UpdateMovieDB")] = [full](TFakeController& f) {
        f.SendLine("SendingFullExport");
        f.SendStream(full.left(full.size() - 10)); // the record stream breaks off inside
    };
    fx.client.SyncQHB();
    ASSERT_TRUE(fx.Ended());
    // The library was empty at the start and has to stay empty, although nearly all records
    // arrived intact. Titles decoded before the break must not reach MovieDB.
    EXPECT_TRUE(MovieDB.Title.isEmpty());
    EXPECT_TRUE(fx.dir.read(QStringLiteral("TGX_ErrorLog.txt")).contains("[Timer_QHBSyncTimer] E"))
        << fx.dir.read(QStringLiteral("TGX_ErrorLog.txt")).toStdString();
}

// "Busy" in each mode ends the conversation; QHBServerBusy stays for the retry timer.
TEST(QHBSync, BusyInEachModeEndsTheConversation)
{
    struct Case
    {
        const char* name;
        QString request;
        bool push;
    };
    const Case cases[] = {
        {"upload", QStringLiteral("SendUserDB"), false},
        {"default", QStringLiteral("UpdateMovieDB"), false},
        {"upgrade", QStringLiteral("SendUpgrade"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHBSyncFixture fx;
        // The upgrade request is sent when the greeting is older than this front end and the
        // program file exists, so this case needs both before its Busy answer can be given.
        if (c.push) {
            fx.fake.Greeting = "7.1.2024.0101";
            fx.dir.write(QStringLiteral("Tanager Hubkeeper/QHB"), "program");
        }
        fx.fake.Answers[c.request] = [](TFakeController& f) { f.SendLine("Busy"); };
        fx.client.SyncQHB();
        ASSERT_TRUE(fx.Ended());
        EXPECT_TRUE(QHBServerBusy);
        EXPECT_FALSE(SendingUpdates || SendingUpgrade);
        if (!c.push) {
            EXPECT_TRUE(fx.Log().contains(QStringLiteral("]  Disconnected")));
            // Busy to SendUserDB comes before the change file is sent, so the fake holds no
            // upload. Busy to UpdateMovieDB comes one step later, when the upload has already
            // arrived, so it holds one.
            EXPECT_TRUE(fx.fake.UserDBUploads.size() == (c.request == QLatin1String("SendUserDB") ? 0 : 1));
        }
        EXPECT_TRUE(MovieDB.Title.isEmpty());
    }
}

// The note on the empty screen while the controller builds the library.
TEST(QHBSync, TheBusyNote)
{
    // The arguments are, in order: a controller is in use, it is busy, the library is shown. The
    // note is due for true, true, false; the three lines below flip one argument at a time.
    EXPECT_TRUE(ControllerBusyNoteDue(true, true, false));
    EXPECT_FALSE(ControllerBusyNoteDue(true, true, true));   // the library is shown
    EXPECT_FALSE(ControllerBusyNoteDue(true, false, false)); // not busy (down, or not reached)
    EXPECT_FALSE(ControllerBusyNoteDue(false, true, false)); // no controller in use
    const tControllerBusyNote told = ControllerBusyNote(tTranslations());
    EXPECT_EQ(told.Header, QStringLiteral("The controller is building its library"));
    EXPECT_EQ(told.Text, QStringLiteral("It appears here by itself as soon as it is ready."));
}

TEST(QHBSync, ReadyLinesSetOrClearMMGSDown)
{
    for (const QByteArray& ready : {QByteArray("Ready_MMGSDown"), QByteArray("ReadyX")}) {
        QHBSyncFixture fx;
        // Starts from the opposite of the expected result, so each round has to change the flag:
        // "ReadyX" must clear a set one and "Ready_MMGSDown" must set a clear one. A round that
        // left the flag alone would fail.
        MMGSDown = ready == "ReadyX";
        fx.fake.ReadyLine = ready;
        fx.fake.LibraryStream = Stream(SampleMovieDB());
        fx.client.SyncQHB();
        ASSERT_TRUE(fx.Ended());
        EXPECT_EQ(MMGSDown, ready == "Ready_MMGSDown");
        EXPECT_EQ(fx.fake.Received.size(), 2); // both count as ready lines
        EXPECT_EQ(MovieDB.Title.size(), 7);
    }
}

TEST(QHBSync, AUserDBSyncFetchesTheUsers)
{
    QHBSyncFixture fx;
    tUserDBv7 old;
    tUserAccountV1 u;
    u.UserID = 4;
    old.Users = {u};
    fx.fake.UserDBStream = EncodeValue(old, 7);
    // With false this is a real user sync, which uploads local changes and then fetches the users.
    // With true the same method runs the connectivity test, which asks for the share's user name
    // and password instead.
    fx.client.SyncUserDB(false);
    ASSERT_TRUE(fx.Ended());
    EXPECT_EQ(fx.fake.Received, (QStringList{QStringLiteral("SendUserDB"), QStringLiteral("UpdateUserDB")}));
    ASSERT_EQ(MovieDB.UserDB.Users.size(), 1);
    EXPECT_EQ(MovieDB.UserDB.Users[0].BlockInside, QStringLiteral("<No Category Blocking>"));
    EXPECT_TRUE(fx.Log().contains(QStringLiteral("]      UserDB v7 to v8 Upgrade Complete!")));
    EXPECT_TRUE(fx.Log().contains(QStringLiteral("Performing a UserDB Sync to QHB, connection timeout set to 5000ms")));
    EXPECT_TRUE(Fakes().Calls.contains(QStringLiteral("UpdateLocalMovieDB")));
}

// The greeting decides on the push and the gate.
TEST(QHBSync, GreetingTable)
{
    struct Case
    {
        QByteArray greeting;
        // Two separate decisions about the controller's version. push means it is old enough to be
        // replaced yet new enough to accept it; compatible means the conversation may go on.
        // "7.0.2023.0001" is pushed to and still rejected, so it produces both boxes.
        bool push, compatible;
    };
    // Read against 7.1.2026.0001. Parts count from the left, so "7.2.2025.0001" is newer in spite
    // of its lower third part and gets no push. "7.1" lacks the later parts and counts as older.
    // 7.0.2023.0000 lies just below the first version that takes a push. The last greeting ends in
    // a byte outside ASCII, which does not change its version but must appear in the box.
    const Case cases[] = {
        {"", false, false},
        {"8", false, false},
        {"7.0.2023.0000", false, false},
        {"7.0.2023.0001", true, false},
        {"7.1", true, true},
        {"7.1.2024.0101", true, true},
        {"7.1.2026.0001", false, true},
        {"7.2.2025.0001", false, false},
        {"7.1.2026.0001\xe9", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.greeting.toStdString());
        QHBSyncFixture fx;
        // Present in all rounds, so when no push happens the greeting is the reason and not a
        // missing program file.
        fx.dir.write(QStringLiteral("Tanager Hubkeeper/QHB"), "new program");
        fx.fake.Greeting = c.greeting;
        fx.client.SyncUserDB(true);
        ASSERT_TRUE(fx.Ended());
        const QString g = QString::fromLatin1(c.greeting);
        QStringList boxes;
        if (c.push)
            boxes << QStringLiteral("Old QHB version detected. Remotely updating QHB\r\n\r\n • Current QHB version = v") + g +
                    QStringLiteral("\r\n\r\n • Upgrade QHB version = v7.1.2026.0001");
        if (c.push) {
            // The name sent to the controller is fixed as "QHB.exe", although the file read from
            // the front end's folder is called "QHB".
            EXPECT_EQ(fx.fake.ProgramName, QByteArray("QHB.exe"));
            EXPECT_EQ(fx.fake.Program, QByteArray("new program"));
        }
        if (!c.compatible) {
            boxes << QStringLiteral("[ERROR]  Incompatible QHB version - Please upgrade QHB & TGX as necessary:\r\n\r\n • QHB is running v") + g +
                    QStringLiteral("\r\n\r\n • TGX is running v7.1.2026.0001");
            EXPECT_TRUE(fx.Log().contains(QStringLiteral("]      [ABORTING]  Incompatible QHB version - Please upgrade QHB & TGX as necessary")));
        } else if (!c.push) {
            boxes << QStringLiteral("SUCCESS!\r\n\r\nConnected to QHB v") + g + QStringLiteral(" Server 127.0.0.1");
            EXPECT_EQ(MovieDB.ShareUsername, QStringLiteral("qhbuser"));
            EXPECT_EQ(MovieDB.SharePassword, QStringLiteral("secret"));
        } else {
            // the pushed controller restarts: the test fails as a failed connect, before or
            // after its success box, or its next request is left unanswered
            const QString success = QStringLiteral("SUCCESS!\r\n\r\nConnected to QHB v") + g + QStringLiteral(" Server 127.0.0.1");
            const QString failed = QStringLiteral("[ERROR]  EIdConnClosedGracefully:  Connection Closed Gracefully.");
            // Leaves out the update notice, which is compared exactly at the end. What follows
            // depends on how soon the connection drops, so one of three outcomes is accepted and
            // appended to the expected list.
            const QStringList rest = fx.prompts->shown.mid(1);
            EXPECT_TRUE(rest == QStringList{failed} || rest == QStringList{success} || rest == (QStringList{success, failed}))
                << rest.join(QLatin1Char('|')).toStdString();
            boxes << rest;
        }
        EXPECT_EQ(fx.prompts->shown, boxes);
    }
}

TEST(QHBSync, TheConnectivityTestStoresTheCredentialsAndNeverLogsThePassword)
{
    // An empty user name is a valid answer: it is stored as empty and the password is still
    // requested.
    for (const QByteArray& user : {QByteArray("qhbuser"), QByteArray()}) {
        QHBSyncFixture fx;
        fx.fake.Username = user;
        fx.fake.Password = "s3cret-pw";
        fx.client.SyncUserDB(true);
        ASSERT_TRUE(fx.Ended());
        EXPECT_EQ(fx.fake.Received, (QStringList{QStringLiteral("SendUsername"), QStringLiteral("SendPassword")}));
        EXPECT_EQ(MovieDB.ShareUsername, QString::fromLatin1(user));
        EXPECT_EQ(MovieDB.SharePassword, QStringLiteral("s3cret-pw"));
        EXPECT_TRUE(Fakes().Calls.contains(QStringLiteral("UpdateLocalMovieDB")));
        const QString raw = QString::fromUtf8(fx.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")));
        // Searched in the raw file and for the first part of the password only, so a password that
        // is masked just in part would be found as well.
        EXPECT_FALSE(raw.contains(QStringLiteral("s3cret")));
        EXPECT_TRUE(fx.Log().contains(QStringLiteral("]    Received a response from the Server:  PW=********")));
        EXPECT_TRUE(fx.Log().contains(QStringLiteral("Testing Connectivity to QHB, connection timeout set to 5000ms")));
    }
}

// The message of a failed connect carries the error's number and text as the program's other
// connections give them; a fault without a number keeps the socket layer's text.
TEST(QHBSync, ConnectFaultTextsNameTheErrorsNumber)
{
    // Qt reports several faults as the same NetworkError, so the text has to decide between 10060,
    // 10065 and 10051. "Something else" has the same error code but no known text and is returned
    // unchanged, without a number and without an added full stop.
    const struct
    {
        QAbstractSocket::SocketError error;
        const char* qtText;
        const char* want;
    } cases[] = {
        {QAbstractSocket::ConnectionRefusedError, "Connection refused", "Socket Error # 10061\r\nConnection refused."},
        {QAbstractSocket::NetworkError, "Connection timed out", "Socket Error # 10060\r\nConnection timed out."},
        {QAbstractSocket::NetworkError, "Host unreachable", "Socket Error # 10065\r\nNo route to host."},
        {QAbstractSocket::NetworkError, "Network unreachable", "Socket Error # 10051\r\nNetwork is unreachable."},
        {QAbstractSocket::SocketAccessError, "Permission denied", "Socket Error # 10013\r\nPermission denied."},
        {QAbstractSocket::HostNotFoundError, "Host not found", "Socket Error # 11001\r\nHost not found."},
        {QAbstractSocket::NetworkError, "Something else", "Something else"},
        {QAbstractSocket::UnknownSocketError, "Unknown error", "Unknown error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QHBConnectFaultText(int(c.error), QString::fromLatin1(c.qtText)), QString::fromLatin1(c.want)) << c.qtText;
}

TEST(QHBSync, FailedConnectsOfEachConversation)
{
    QHBSyncFixture fx;
    // The temporary fake takes a port and is destroyed at the end of this statement, which leaves
    // a port number that refuses connections.
    qputenv("TGX_QHB_PORT", QByteArray::number(TFakeController().Port())); // nobody listens there any more
    // A refused connect is dealt with inside the call, so the box and the flags can be checked at
    // once, without waiting in Ended().
    fx.client.SyncUserDB(true);
    ASSERT_EQ(fx.prompts->shown.size(), 1);
    // with the number and text of a refused connection
    EXPECT_EQ(fx.prompts->shown[0], QStringLiteral("[ERROR]  EIdSocketError:  Socket Error # 10061\r\nConnection refused."))
        << fx.prompts->shown[0].toStdString();
    EXPECT_FALSE(QHBConnectivityTest);
    fx.client.SyncQHB();
    EXPECT_FALSE(QHBGoodConnect);
    EXPECT_FALSE(QHBMovieDBSyncing);
    EXPECT_FALSE(fx.client.PingQHB(false));
    EXPECT_FALSE(QHBPingTest);
    fx.client.CloseQHB(false);
    EXPECT_FALSE(QHBClosing);
    EXPECT_EQ(fx.prompts->shown.size(), 1); // only the test shows its failure

    // no host: nothing happens
    Settings.QHBNameOrIP.clear();
    // Without a host the calls return before writing even the heading of a conversation, so the
    // log must be the same before and after them.
    const QStringList before = fx.Log();
    fx.client.SyncQHB();
    fx.client.SyncUserDB(false);
    fx.client.StartPing(false);
    EXPECT_EQ(fx.Log(), before);
}

TEST(QHBSync, PingAndCloseConversations)
{
    QHBSyncFixture fx;
    // PingQHB and CloseQHB wait for the answer themselves, which is why their flags are checked
    // directly afterwards. StartPing and StartClose merely begin the conversation.
    EXPECT_TRUE(fx.client.PingQHB(true));
    EXPECT_FALSE(QHBPingTest);
    EXPECT_TRUE(fx.Log().contains(QStringLiteral("]    Ping Successful")));

    fx.client.CloseQHB(true);
    EXPECT_FALSE(QHBClosing);
    EXPECT_TRUE(fx.fake.Received.contains(QStringLiteral("Close")));
    EXPECT_TRUE(fx.Log().contains(QStringLiteral("]      Server Responded: Closing")));
}

TEST(QHBSync, TheForceCloseQuestion)
{
    for (int answer : {int(mrOk), int(mrCancel)}) {
        QHBSyncFixture fx;
        // A busy answer to Close is what raises the question. ForceClose keeps the fake's own
        // answer, so confirming leads to a normal end.
        fx.fake.Answers[QStringLiteral("Close")] = [](TFakeController& f) { f.SendLine("Busy"); };
        fx.prompts->answers = {answer};
        fx.client.StartClose(false);
        // After OK the wait lasts until the closing is finished. After Cancel the conversation
        // stays open, so waiting for QHBClosing to clear would run into the full ten seconds; the
        // box being shown is enough there.
        WaitUntil([&] { return fx.prompts->shown.size() == 1 && (answer == mrCancel || !QHBClosing); }, 5, 10000);
        ASSERT_EQ(fx.prompts->shown, QStringList{Translation->fQHBFullExport});
        if (answer == mrOk) {
            EXPECT_FALSE(QHBClosing);
            EXPECT_EQ(fx.fake.Received, (QStringList{QStringLiteral("Close"), QStringLiteral("ForceClose")}));
            EXPECT_TRUE(fx.Log().contains(QStringLiteral("]        Sending Force Close Command")));
        } else {
            // The condition cannot come true, so this just lets events run for 200 ms. A
            // ForceClose sent by mistake after Cancel would reach the fake in that time and show
            // up in the next check.
            WaitUntil([] { return false; }, 5, 200);
            EXPECT_EQ(fx.fake.Received, QStringList{QStringLiteral("Close")});
            EXPECT_TRUE(fx.client.Connected()); // open until the controller closes it
            fx.fake.Close();
            ASSERT_TRUE(fx.Ended());
        }
    }
}

TEST(QHBSync, APushWithoutTheProgramFileOffersNothing)
{
    QHBSyncFixture fx;
    // Older than the front end but still compatible. With no program file to send, the push is
    // left out without a box and the sync carries on to receive the library.
    fx.fake.Greeting = "7.1.2024.0101";
    fx.fake.LibraryStream = Stream(SampleMovieDB());
    fx.client.SyncQHB();
    ASSERT_TRUE(fx.Ended());
    EXPECT_TRUE(fx.prompts->shown.isEmpty());
    EXPECT_FALSE(fx.fake.Received.contains(QStringLiteral("SendUpgrade")));
    EXPECT_EQ(MovieDB.Title.size(), 7);
}

TEST(QHBSync, AControllerThatVanishesDuringThePushLeavesTheFrontEndWorking)
{
    QHBSyncFixture fx;
    fx.fake.Greeting = "7.1.2024.0101";
    // Four megabytes (4 << 20 bytes), while the fake closes as soon as it reads the request. The
    // client must cope with a connection that goes away with the program still to be delivered.
    fx.dir.write(QStringLiteral("Tanager Hubkeeper/QHB"), QByteArray(4 << 20, 'x'));
    fx.fake.Answers[QStringLiteral("SendUpgrade")] = [](TFakeController& f) { f.Close(); };
    QElapsedTimer t;
    t.start();
    fx.client.SyncQHB();
    ASSERT_TRUE(fx.Ended());
    // The clock started before SyncQHB, so time spent inside that call counts too. Ten seconds
    // leaves room for one upgrade wait of 5000 ms but not for repeated waits.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(QHBGoodConnect);
    EXPECT_FALSE(SendingUpgrade);
}

TEST(QHBSync, ASyncDoesNotCutAConversationThatIsReceiving)
{
    QHBSyncFixture fx;
    tUserDB users;
    users.Users = {SampleUser(0), SampleUser(1)};
    const QByteArray stream = TFakeController::Counted(EncodeValue(users, cUserDBVersion));
    fx.fake.Answers[QStringLiteral("UpdateUserDB")] = [stream](TFakeController& f) {
        f.SendLine("SendingUserDB");
        // Twenty bytes are the four of the count and sixteen of the records, enough to put the
        // client into the receiving state and hold it there until the test sends the rest.
        f.Send(stream.left(20));
    };
    // A new limits object replaces all the fixture's values, not just this one. The fixture's 400
    // ms stall limit would end the transfer that the test holds open on purpose.
    tQHBSyncLimits limits;
    limits.StallMs = 20000;
    fx.client.SetLimits(limits);
    fx.client.SyncUserDB(false);
    ASSERT_TRUE(WaitUntil([] { return ReceivingUserDB; }, 5, 10000));
    fx.client.SyncQHB();
    EXPECT_TRUE(fx.client.Connected());
    EXPECT_EQ(fx.fake.Connections, 1);
    EXPECT_TRUE(fx.Log().contains(QStringLiteral("]  Sync skipped - a transfer from QHB is still in progress")));
    fx.fake.Send(stream.mid(20));
    ASSERT_TRUE(fx.Ended());
    EXPECT_EQ(MovieDB.UserDB.Users.size(), 2);
}

// A library stream many times the per-tick read arrives over many ticks, is decoded aside and
// applied whole, with the same log as a stream read at once; the next sync starts clean.
TEST(QHBSync, AStreamLargerThanOneTicksReadIsGatheredAndApplied)
{
    QHBSyncFixture fx;
    tMovieDB controller = SampleMovieDB();
    // Copies of the first three titles under IDs of their own, X0 to X39, so that they count as
    // separate titles and make the stream long.
    for (int i = 0; i < 40; ++i) {
        tTitle t = controller.Title[i % 3];
        t.ID = QStringLiteral("X%1").arg(i);
        controller.Title.append(t);
    }
    fx.fake.LibraryStream = Stream(controller);
    tQHBSyncLimits limits;
    limits.StallMs = 2000;
    // Rounded up, so a stream of 100000 bytes gives 4001 a tick and is in after 25 ticks. The
    // stream has to be set first because the size is taken from it.
    limits.ReadChunkBytes = fx.fake.LibraryStream.size() / 25 + 1; // some 25 ticks
    fx.client.SetLimits(limits);

    // The second round shows that nothing gathered in the first is left over: old bytes in front
    // of the new stream would spoil its count.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Settings.LastQHBSync = NeverSyncedDateTime();
        MovieDB = tMovieDB();
        fx.client.SyncQHB();
        ASSERT_TRUE(fx.Ended());
        EXPECT_TRUE(SameDB(MovieDB, AsSynced(controller)));
        const QStringList log = fx.Log();
        ASSERT_GE(log.size(), 6);
        EXPECT_EQ(log.mid(log.size() - 6),
            (QStringList{QStringLiteral("]      Received MovieDB Full Export File from Server"), QStringLiteral("]        Successfully Imported MovieDB Full Export"),
                QStringLiteral("]      Checking QHB Shared Network Folder Connection"), QStringLiteral("]      Starting UpdatingMovieArt Thread"),
                QStringLiteral("]    Client Connection Disconnected"), QStringLiteral("]  Disconnected")}));
    }
}

// A library stream larger than the socket's own read buffer arrives in pieces with pauses
// between them: split inside the count, right after it and in the middle of the records. The
// bytes the socket had taken in and those read straight from the connection join in order.
TEST(QHBSync, AStreamInPiecesLargerThanTheSocketBufferIsAppliedWhole)
{
    QHBSyncFixture fx;
    tMovieDB controller = SampleMovieDB();
    // Adds titles until the encoded library reaches 1.5 MB (1572864 bytes), so the largest split
    // offset below, 1100 KB (1126400 bytes), still lies inside the stream. The letter of the
    // description changes from title to title, so pieces joined in the wrong order would not
    // compare equal.
    for (int i = 0; Stream(controller).size() < (3 << 20) / 2; ++i) {
        tTitle t = controller.Title[i % 3];
        t.ID = QStringLiteral("P%1").arg(i);
        t.Description = QString(200, QChar(u'a' + i % 26));
        controller.Title.append(t);
    }
    const QByteArray stream = TFakeController::Counted(Stream(controller));
    tQHBSyncLimits limits;
    limits.StallMs = 5000;
    fx.client.SetLimits(limits);
    // Byte offsets that cut the counted stream into three pieces: up to first, from first to
    // second, and the rest. {2, 4} splits the four-byte count in half, {4, 700 KB} cuts right
    // after it, and the last pair cuts twice among the records.
    const struct
    {
        qsizetype first, second;
    } splits[] = {{2, 4}, {4, 700 << 10}, {900 << 10, 1100 << 10}};
    for (const auto& split : splits) {
        SCOPED_TRACE(split.first);
        fx.fake.Answers[QStringLiteral("UpdateMovieDB")] = [&stream, split](TFakeController& f) {
            f.SendLine("SendingFullExport");
            f.Send(stream.left(split.first));
            // Both delays run from the moment of the request, so the pauses are 60 ms and then 90
            // ms, well within the stall limit. split is captured by value because it belongs to
            // the loop, and the fake as context cancels the timers if it goes first.
            QTimer::singleShot(60, &f, [&f, &stream, split] { f.Send(stream.mid(split.first, split.second - split.first)); });
            QTimer::singleShot(150, &f, [&f, &stream, split] { f.Send(stream.mid(split.second)); });
        };
        Settings.LastQHBSync = NeverSyncedDateTime();
        MovieDB = tMovieDB();
        fx.client.SyncQHB();
        ASSERT_TRUE(fx.Ended());
        EXPECT_TRUE(SameDB(MovieDB, AsSynced(controller)));
        EXPECT_TRUE(fx.Log().contains(QStringLiteral("]        Successfully Imported MovieDB Full Export")));
    }
}

// A user sync asked for while another conversation holds the connection (a watched mark
// during a collection sync) follows it instead of failing with "Already connected".
TEST(QHBSync, AUserSyncDuringAnOpenConversationIsQueued)
{
    QHBSyncFixture fx;
    tUserDB users;
    users.Users = {SampleUser(0), SampleUser(1)};
    const QByteArray stream = TFakeController::Counted(EncodeValue(users, cUserDBVersion));
    fx.fake.Answers[QStringLiteral("UpdateUserDB")] = [stream](TFakeController& f) {
        f.SendLine("SendingUserDB");
        f.Send(stream.left(20));
    };
    tQHBSyncLimits limits;
    limits.StallMs = 20000;
    fx.client.SetLimits(limits);
    fx.client.SyncUserDB(false);
    ASSERT_TRUE(WaitUntil([] { return ReceivingUserDB; }, 5, 10000));
    fx.client.SyncUserDB(false);
    fx.client.SyncUserDB(false); // queued once
    EXPECT_EQ(fx.fake.Connections, 1);
    EXPECT_EQ(fx.Log().count(QStringLiteral("]  UserDB Sync queued - another conversation with QHB is open")), 1);
    // Changed before the held transfer is released. The queued sync starts on its own once the
    // first ends and must find the complete answer; with the old one it would hang for the 20
    // second stall limit.
    fx.fake.Answers[QStringLiteral("UpdateUserDB")] = [stream](TFakeController& f) {
        f.SendLine("SendingUserDB");
        f.Send(stream);
    };
    fx.fake.Send(stream.mid(20));
    // Waiting for the second connection proves that the queued sync really ran. The request count
    // below then shows that two calls during the open conversation led to one follow-up, not two.
    ASSERT_TRUE(WaitUntil([&] { return fx.fake.Connections == 2; }, 5, 10000));
    ASSERT_TRUE(fx.Ended());
    EXPECT_EQ(fx.fake.Received.count(QStringLiteral("UpdateUserDB")), 2);
    EXPECT_FALSE(fx.Log().join(QLatin1Char('\n')).contains(QStringLiteral("EIdAlreadyConnected")));
}

// A failed user sync arms the retry like a failed collection sync; while My Movies is down
// the retries come at doubling intervals up to five minutes, and a good sync starts over.
TEST(QHBSync, RetriesAfterAFailedUserSyncAndBackOffWhileMyMoviesIsDown)
{
    QHBSyncFixture fx;
    ui::TTimer tick(nullptr, QStringLiteral("Timer_QHBSync")), retry(nullptr, QStringLiteral("Timer_RetryQHBSync"));
    tick.SetInterval(10);
    retry.SetInterval(5000);
    // off until a conversation starts them, as the form makes them (a timer starts enabled)
    tick.SetEnabled(false);
    retry.SetEnabled(false);
    fx.client.AttachTimers(&tick, &retry);
    const int oldSelUser = SelUser;
    SelUser = 0;
    const QByteArray port = qgetenv("TGX_QHB_PORT");
    qputenv("TGX_QHB_PORT", QByteArray::number(TFakeController().Port())); // nobody listens there
    // Set so that the failed sync visibly clears it; left over as false from an earlier test it
    // would prove nothing.
    QHBGoodConnect = true;
    fx.client.SyncUserDB(false);
    EXPECT_FALSE(QHBGoodConnect);
    EXPECT_TRUE(retry.Enabled());
    EXPECT_EQ(retry.Interval(), 5000);

    qputenv("TGX_QHB_PORT", port);
    fx.fake.ReadyLine = "Ready_MMGSDown";
    fx.fake.LibraryStream = Stream(SampleMovieDB());
    QList<int> intervals;
    for (int i = 0; i < 8; ++i) {
        const qsizetype uploads = fx.fake.Received.count(QStringLiteral("SendUserDB"));
        // The handler is called by hand instead of waiting for the timer, whose interval grows to
        // minutes. The upload is expected by the time the call returns, so it is counted before
        // Ended().
        fx.client.Timer_RetryQHBSyncTimer();
        // the waiting changes go up each time (the received library's settings save queues a
        // user sync of its own, which follows the collection sync)
        EXPECT_GT(fx.fake.Received.count(QStringLiteral("SendUserDB")), uploads);
        ASSERT_TRUE(fx.Ended());
        EXPECT_TRUE(retry.Enabled());
        intervals << retry.Interval();
    }
    // Starting from 5000, each round doubles the interval: five doublings give 160000, and the
    // sixth would give 320000 but is held at 300000, five minutes. The last two rounds show that
    // it stays there.
    EXPECT_EQ(intervals, (QList<int>{10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));
    EXPECT_FALSE(fx.Log().join(QLatin1Char('\n')).contains(QStringLiteral("EIdAlreadyConnected")));

    fx.fake.ReadyLine = "Ready";
    fx.client.Timer_RetryQHBSyncTimer();
    ASSERT_TRUE(fx.Ended());
    EXPECT_FALSE(retry.Enabled());
    // Cleared beforehand, so the retry staying off must come from this sync reaching the
    // controller and not from an earlier good result.
    QHBGoodConnect = false;
    fx.client.SyncUserDB(false); // reaches the controller: no retry
    ASSERT_TRUE(fx.Ended());
    EXPECT_FALSE(retry.Enabled());
    SelUser = oldSelUser;
}

// A front end that found the controller busy at start (its first export still running) chose
// nobody: its retries ask again, and once the library with its users is in, the user is chosen
// as at start and the retries stop.
TEST(QHBSync, RetriesAfterABusyControllerAtStartChooseTheUser)
{
    QHBSyncFixture fx;
    InstallFakeServices();
    ui::TTimer tick(nullptr, QStringLiteral("Timer_QHBSync")), retry(nullptr, QStringLiteral("Timer_RetryQHBSync"));
    tick.SetInterval(10);
    retry.SetInterval(5000);
    // off until a conversation starts them, as the form makes them (a timer starts enabled)
    tick.SetEnabled(false);
    retry.SetEnabled(false);
    fx.client.AttachTimers(&tick, &retry);
    const int oldSelUser = SelUser;
    const tRowTypes oldRow = Row;
    // -1 means no user is chosen. In this state the retry still asks for the library, and its
    // arrival with users leads to the user being offered.
    SelUser = -1;
    Row = RowA;
    fx.fake.ReadyLine = "Busy";
    fx.fake.LibraryStream = Stream(SampleMovieDB());
    fx.client.Timer_RetryQHBSyncTimer();
    ASSERT_TRUE(fx.Ended());
    EXPECT_TRUE(QHBServerBusy);
    EXPECT_TRUE(retry.Enabled());
    EXPECT_FALSE(Fakes().Calls.contains(QStringLiteral("GetUser:False")));

    // The users come in with the retry's sync and are offered as they come, once.
    fx.fake.ReadyLine = "Ready";
    fx.client.Timer_RetryQHBSyncTimer();
    ASSERT_TRUE(fx.Ended());
    // The offer is made from the event loop some time after the sync has ended, so it is waited
    // for. The extra pumping afterwards gives a second offer the chance to appear before the calls
    // are counted.
    EXPECT_TRUE(WaitUntil([] { return Fakes().Calls.contains(QStringLiteral("GetUser:False")); }, 5, 10000));
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_FALSE(MovieDB.UserDB.Users.isEmpty());
    EXPECT_EQ(Fakes().Calls.count(QStringLiteral("GetUser:False")), 1) << Fakes().Calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(retry.Enabled());

    // While the user picker waits for a choice, the retry leaves the controller alone.
    const qsizetype asked = fx.fake.Received.size();
    Row = RowGetUser;
    fx.client.Timer_RetryQHBSyncTimer();
    EXPECT_EQ(fx.fake.Received.size(), asked);
    SelUser = oldSelUser;
    Row = oldRow;
}

// A "Busy" that comes after the sync that asked has stopped waiting for it (a user sync never
// waits; a loaded controller answers late) arms the retry by itself and puts the note on the
// movie screen, also while that screen still waits for the controller's library at start.
TEST(QHBSync, ABusyAnswerArmsTheRetryAndShowsTheNoteWhoeverAsked)
{
    QHBSyncFixture fx;
    InstallFakeServices();
    ui::TTimer tick(nullptr, QStringLiteral("Timer_QHBSync")), retry(nullptr, QStringLiteral("Timer_RetryQHBSync"));
    tick.SetInterval(10);
    // Deliberately not the 5000 that arming the retry sets, so the check on the interval proves
    // that the busy answer wrote it.
    retry.SetInterval(60000);
    tick.SetEnabled(false);
    retry.SetEnabled(false);
    fx.client.AttachTimers(&tick, &retry);
    const int oldSelUser = SelUser;
    const tRowTypes oldRow = Row;
    const tTGXModes oldMode = TGXMode;
    SelUser = 0;
    TGXMode = Movie;
    QHBServerBusy = false;
    fx.fake.Answers[QStringLiteral("SendUserDB")] = [](TFakeController& f) { f.SendLine("Busy"); };
    for (const tRowTypes row : {RowLoading, RowTop, RowA}) {
        SCOPED_TRACE(int(row));
        Row = row;
        // Switched off again for each row, because the round before left it running and an armed
        // retry is not armed anew.
        retry.SetEnabled(false);
        Fakes().Calls.clear();
        fx.client.SyncUserDB(false);
        ASSERT_TRUE(fx.Ended());
        EXPECT_TRUE(QHBServerBusy);
        EXPECT_TRUE(retry.Enabled()) << "nothing would ask the busy controller again";
        EXPECT_EQ(retry.Interval(), 5000);
        EXPECT_TRUE(Fakes().Calls.contains(QStringLiteral("UpdateIcons"))) << "the note waits for the next retry";
    }
    // A retry armed already keeps its time.
    retry.SetInterval(60000);
    retry.SetEnabled(true);
    fx.client.SyncUserDB(false);
    ASSERT_TRUE(fx.Ended());
    EXPECT_EQ(retry.Interval(), 60000);
    // Over a menu the screen is left alone.
    Row = RowSettings;
    Fakes().Calls.clear();
    fx.client.SyncUserDB(false);
    ASSERT_TRUE(fx.Ended());
    EXPECT_FALSE(Fakes().Calls.contains(QStringLiteral("UpdateIcons")));
    SelUser = oldSelUser;
    Row = oldRow;
    TGXMode = oldMode;
    // The flag outlives the conversation by design and is global, so it is cleared here to keep it
    // out of the tests that follow.
    QHBServerBusy = false;
}

// Users as the controller makes them (empty category rules) restrict nothing once received,
// as the library file's loader has them: the views show the titles right after the sync.
TEST(QHBSync, ReceivedUsersRestrictNothingWithEmptyCategoryRules)
{
    QHBSyncFixture fx;
    tMovieDB controller = SampleMovieDB();
    // The comma operators make the three calls one statement, so all of them belong to the loop.
    // The fields go out empty, and the receiving side has to fill in the "none" texts.
    for (tUserAccount& u : controller.UserDB.Users)
        u.BlockOutside.clear(), u.BlockInside.clear(), u.UnblockInside.clear();
    fx.fake.LibraryStream = Stream(controller);
    fx.client.SyncQHB();
    ASSERT_TRUE(fx.Ended());
    ASSERT_FALSE(MovieDB.UserDB.Users.isEmpty());
    for (const tUserAccount& u : MovieDB.UserDB.Users) {
        EXPECT_EQ(u.BlockOutside, cNoCatRestrictingLoader);
        EXPECT_EQ(u.BlockInside, cNoCatBlockingLoader);
        EXPECT_EQ(u.UnblockInside, cNoCatUnblockingLoader);
    }
}
