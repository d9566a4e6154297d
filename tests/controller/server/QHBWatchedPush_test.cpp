// The real QHB program without a display and the program fake-mymovies, each on a free port:
// a scripted front end uploads watch events and disconnects, and QHB pushes the resulting
// watched states into My Movies; a disconnect during an export run is pushed after the run; and
// pushes My Movies refuses are asked again once per wait, not at every disconnect.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Settings.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/RegistryStore.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakeMyMoviesProgram.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SourceTree.h"
#include "tests/support/SyncClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

namespace {

const QString kSeason1 = QStringLiteral("7a000000-0000-4000-8000-000000000001");
const QString kSeason2 = QStringLiteral("7a000000-0000-4000-8000-000000000002");

tWatchedEvent PushEvent(qint32 User, const QString& Title, double Time, bool Watched)
{
    tWatchedEvent e;
    e.UserID = User;
    e.TitID = Title;
    e.Season = -1;
    e.Episode = -1;
    e.Timestamp = 46000 + Time;
    e.Watched = Watched;
    e.ManuallyToggled = true;
    e.Source = QStringLiteral("LIVINGROOM");
    e.Sync = true;
    return e;
}

tUserAccount PushUser(qint32 Id, bool Updates)
{
    tUserAccount u;
    u.UserID = Id;
    u.UserName = QStringLiteral("User ") + QString::number(Id);
    u.Enabled = true;
    u.UpdateMMWatched = Updates;
    return u;
}

// The program folder: the settings pointing QHB at the fake, and a library with two titles
// and three users (two of them update My Movies).
void PushLayOut(TQHBProgramRun& run, quint16 apiPort, bool autoStart)
{
    QDir().mkpath(run.dir.file(QStringLiteral("Logs")));
    run.dir.write(QStringLiteral("Logs/DebugLog.txt"), QByteArray());
    QDir().mkpath(run.dir.file(QStringLiteral("Data")));
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(cQHBBaseRegPath + cSettingsSubKey, true));
    reg.WriteBool(QStringLiteral("AutoStart"), autoStart);
    reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
    reg.WriteString(QStringLiteral("APIKey"), QStringLiteral("test-api-key"));
    reg.WriteInteger(QStringLiteral("ExportInterval"), 0);
    reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
    reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
    tMovieDB db;
    for (const auto& [id, name, watched] : {std::tuple{kSeason1, "Deep Harbour: Season 1", true}, std::tuple{kSeason2, "Deep Harbour: Season 2", false}}) {
        tTitle t;
        t.ID = id;
        t.Title = QString::fromLatin1(name);
        t.Watched = watched;
        db.Title.append(t);
    }
    db.UserDB.Users = {PushUser(1, true), PushUser(2, false), PushUser(300, true)};
    run.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), RecordStream(db, cMovieDBVersion));
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(apiPort));
}

// A front end's session: uploads the events, then disconnects.
void UploadAndLeave(quint16 port, const QList<tWatchedEvent>& events)
{
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(port));
    tUserDB up;
    up.WatchEvents = events;
    ASSERT_TRUE(c.SendRequest(QStringLiteral("SendUserDB")));
    ASSERT_EQ(c.ReadLine(), QStringLiteral("Ready"));
    ASSERT_TRUE(c.SendStream(RecordStream(up, cUserDBVersion)));
    ASSERT_EQ(c.ReadLine(), QStringLiteral("Ready"));
    c.Disconnect();
}

// The fake's request lines ("GET /?command=...") so far.
QStringList Requests(FakeMyMoviesProgram& api)
{
    QStringList out;
    for (const QString& line : api.Output().split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("GET "))) out.append(line.mid(4).trimmed());
    return out;
}
QStringList WatchedRequests(FakeMyMoviesProgram& api)
{
    QStringList out;
    for (const QString& r : Requests(api))
        if (r.contains(QLatin1String("ElementWatched&"))) out.append(r.section(QLatin1Char('&'), 0, 1).section(QLatin1Char('='), 1));
    return out;
}

bool WaitFor(FakeMyMoviesProgram& api, const std::function<bool()>& done)
{
    for (int i = 0; i < 600; ++i) {
        if (done()) return true;
        api.p.waitForReadyRead(100);
    }
    return done();
}

} // namespace

TEST(QHBProgramWatchedPush, AFrontEndsEventsArePushedWhenItDisconnects)
{
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({QStringLiteral("--fixture"), SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml"))}));
    TQHBProgramRun run;
    PushLayOut(run, api.port, false);
    ASSERT_TRUE(run.Start());
    // Two users mark the first title watched, then later not watched; a user without the
    // right marks the second title watched.
    UploadAndLeave(run.port, {PushEvent(1, kSeason1, 0.1, true), PushEvent(300, kSeason1, 0.2, false), PushEvent(2, kSeason2, 0.3, true)});
    ASSERT_TRUE(WaitFor(api, [&] { return !WatchedRequests(api).isEmpty(); })) << run.Output().toStdString();
    EXPECT_EQ(WatchedRequests(api), QStringList{QStringLiteral("ClearElementWatched&ID=") + kSeason1});
    EXPECT_TRUE(run.WaitForOutput(QStringLiteral("             * Successfully marked as Not Watched *"))) << run.Output().toStdString();
    const QString log = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB - Scan Watched Folders.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("        Updating \"Deep Harbour: Season 1\" to Not Watched\r\n"))) << log.toStdString();

    // The next session changes nothing: its disconnect pushes nothing again.
    UploadAndLeave(run.port, {});
    ASSERT_TRUE(run.CloseThroughServer()) << run.Output().toStdString();
    EXPECT_EQ(WatchedRequests(api), QStringList{QStringLiteral("ClearElementWatched&ID=") + kSeason1});
    // The changed state is saved with the library at the end.
    tMovieDB saved;
    ASSERT_TRUE(ReadRecordStream(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")), saved, cMovieDBVersion));
    ASSERT_EQ(saved.Title.size(), 2);
    EXPECT_FALSE(saved.Title[0].Watched);
    EXPECT_GT(saved.Title[0].LastChanged, 0);
}

TEST(QHBProgramWatchedPush, ADisconnectDuringARunIsPushedAfterIt)
{
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({QStringLiteral("--fixture"), SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml")), QStringLiteral("--fault"),
        QStringLiteral("GetTitleList=delay:3000")}));
    TQHBProgramRun run;
    PushLayOut(run, api.port, true);
    // A run was kept before (the first run ever, which builds the library, answers "Busy").
    TGXME.BaseRegPath = cQHBBaseRegPath;
    ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), EncodeDelphiDate(2020, 1, 1)));
    ASSERT_TRUE(run.Start());
    // The run asks for the title list (answered after three seconds); the front end comes
    // and goes meanwhile.
    ASSERT_TRUE(WaitFor(api, [&] { return Requests(api).join(QLatin1Char(' ')).contains(QLatin1String("GetTitleList")); })) << run.Output().toStdString();
    UploadAndLeave(run.port, {PushEvent(1, kSeason2, 0.1, true)});
    ASSERT_TRUE(run.WaitForOutput(QStringLiteral("LOG FILE WRITTEN TO:  "), 120000)) << run.Output().toStdString();
    ASSERT_TRUE(WaitFor(api, [&] { return !WatchedRequests(api).isEmpty(); })) << run.Output().toStdString();
    const QStringList requests = Requests(api);
    ASSERT_FALSE(requests.isEmpty());
    // The push is the last thing the fake heard: after every request of the run.
    EXPECT_TRUE(requests.last().contains(QStringLiteral("ElementWatched&ID=") + kSeason2)) << requests.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(WatchedRequests(api), QStringList{QStringLiteral("ElementWatched&ID=") + kSeason2});
    ASSERT_TRUE(run.CloseThroughServer()) << run.Output().toStdString();
}

namespace {

QString ManyTitleId(int i) { return QStringLiteral("7b000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')); }

// Lines of the push's errors log that name a title whose push failed.
int FailedPushes(TQHBProgramRun& run)
{
    return int(QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB - Scan Watched Folders - ERRORS.log"))).count(QStringLiteral("        ID:  ")));
}

} // namespace

// My Movies refuses every push. 50 sessions each upload one event (another title each) and
// disconnect: each title is asked once (50 requests, where asking again at every disconnect
// made 1,275). Once the first wait is over on the controller's clock (5 minutes: the changes
// runs are off), the next disconnect asks each again, once; the one right after it asks only
// for its own new title.
TEST(QHBProgramWatchedPush, RefusedPushesAreAskedOncePerWait)
{
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({QStringLiteral("--fixture"), SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml")), QStringLiteral("--fault"),
        QStringLiteral("ElementWatched=failed:refused")}));
    TQHBProgramRun run;
    PushLayOut(run, api.port, false);
    tMovieDB db;
    for (int i = 0; i < 52; ++i) {
        tTitle t;
        t.ID = ManyTitleId(i);
        t.Title = QStringLiteral("Title %1").arg(i);
        db.Title.append(t);
    }
    db.UserDB.Users = {PushUser(1, true)};
    run.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), RecordStream(db, cMovieDBVersion));
    run.dir.write(QStringLiteral("clock.txt"), "2026-03-15T12:00:00");
    run.env.insert(QStringLiteral("TGX_CLOCK_FILE"), run.dir.file(QStringLiteral("clock.txt")));
    ASSERT_TRUE(run.Start());
    const auto pushedOnce = [&](int expected) {
        return WaitFor(api, [&] { return WatchedRequests(api).size() >= expected && FailedPushes(run) >= expected; });
    };
    for (int i = 0; i < 50; ++i) {
        UploadAndLeave(run.port, {PushEvent(1, ManyTitleId(i), i / 1000.0, true)});
        ASSERT_TRUE(pushedOnce(i + 1)) << i << "\n"
                                       << run.Output().toStdString();
    }
    QStringList requests = WatchedRequests(api);
    EXPECT_EQ(requests.size(), 50);
    EXPECT_EQ(QSet<QString>(requests.cbegin(), requests.cend()).size(), 50);

    // The wait is over: the next disconnect asks each refused title once more, and its own.
    run.dir.write(QStringLiteral("clock.txt"), "2026-03-15T12:05:30");
    UploadAndLeave(run.port, {PushEvent(1, ManyTitleId(50), 0.5, true)});
    ASSERT_TRUE(pushedOnce(101)) << run.Output().toStdString();
    // Right after it: only the new title.
    UploadAndLeave(run.port, {PushEvent(1, ManyTitleId(51), 0.6, true)});
    ASSERT_TRUE(pushedOnce(102)) << run.Output().toStdString();
    ASSERT_TRUE(run.CloseThroughServer()) << run.Output().toStdString();
    requests = WatchedRequests(api);
    EXPECT_EQ(requests.size(), 102);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(requests.count(QStringLiteral("ElementWatched&ID=") + ManyTitleId(i)), 2) << i;
    EXPECT_EQ(requests.count(QStringLiteral("ElementWatched&ID=") + ManyTitleId(50)), 1);
    EXPECT_EQ(requests.count(QStringLiteral("ElementWatched&ID=") + ManyTitleId(51)), 1);
}
