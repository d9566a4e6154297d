// The real QHB program without a display, reading the fake My Movies API (the program
// fake-mymovies) on a free port: the export run that AutoStart starts fills the library and
// the artwork share, the next start of the program looks only for changes since that run and
// removes what My Movies no longer has; My Movies down or refusing the credentials.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Settings.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/RegistryStore.h"
#include "tests/support/BuildTree.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/SourceTree.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/FakeMyMoviesProgram.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

namespace {

const QString kAlien = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
const QString kBox = QStringLiteral("6f1c2a40-0000-4000-8000-000000000010");
const QString kPartOne = QStringLiteral("6f1c2a40-0000-4000-8000-000000000011");
const QString kNightTrain = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2");
const QString kSpace = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000b1");
const QString kDone = QStringLiteral("LOG FILE WRITTEN TO:  ");

tMovieDB ExportDecode(const QByteArray& bytes)
{
    tMovieDB db;
    EXPECT_TRUE(ReadRecordStream(bytes, db, cMovieDBVersion));
    return db;
}

const tTitle* ExportFind(const tMovieDB& db, const QString& id)
{
    for (const tTitle& t : db.Title)
        if (t.ID == id) return &t;
    return nullptr;
}

QStringList ExportIds(const tMovieDB& db)
{
    QStringList ids;
    for (const tTitle& t : db.Title) ids.append(t.ID);
    ids.sort();
    return ids;
}

// A program folder with Data/, the debug log on, and the settings of a user who points QHB at
// the API and lets it start exporting by itself.
void ExportLayOut(TQHBProgramRun& run, const QString& apiKey, qint32 interval)
{
    QDir().mkpath(run.dir.file(QStringLiteral("Logs")));
    run.dir.write(QStringLiteral("Logs/DebugLog.txt"), QByteArray());
    QDir().mkpath(run.dir.file(QStringLiteral("Data")));
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(cQHBBaseRegPath + cSettingsSubKey, true));
    reg.WriteBool(QStringLiteral("AutoStart"), true);
    reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
    reg.WriteString(QStringLiteral("APIKey"), apiKey);
    reg.WriteInteger(QStringLiteral("ExportInterval"), interval);
    reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
    reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
    TGXME.BaseRegPath = cQHBBaseRegPath; // ReadLastRun of this process reads the program's value
}

// The run log of the last run (with debug logging on, the log keeps the earlier runs too).
QStringList ExportRunLog(TQHBProgramRun& run)
{
    const QStringList lines = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB Export.log"))).split(QStringLiteral("\r\n"));
    qsizetype start = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("Tanager Hubkeeper (QHB) v"))) start = qMax<qsizetype>(0, i - 2);
    return lines.mid(start);
}

// A front end's library request: the reply line and the library.
QString ExportSync(quint16 port, const QString& since, tMovieDB* db = nullptr)
{
    TSyncTestClient c;
    if (!c.Connect(port)) return QStringLiteral("<no connection>");
    c.SendRequest(QStringLiteral("UpdateMovieDB"), since);
    const QString line = c.ReadLine();
    QByteArray bytes;
    if (line.startsWith(QLatin1String("Sending")) && c.ReadStream(bytes) && db) *db = ExportDecode(bytes);
    return line;
}

// The program's first run, by itself at start, over the fixture Fixture of tests/fixtures/mymovies
// served by the fake API program: true once it is over.
bool FirstRunOver(TQHBProgramRun& run, FakeMyMoviesProgram& api, const QString& Fixture)
{
    ExportLayOut(run, QStringLiteral("test-api-key"), 0);
    if (!api.Start({QStringLiteral("--fixture"), SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/") + Fixture)})) return false;
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));
    return run.Start() && run.WaitForOutput(kDone, 180000);
}

// Waits until the program's output (of all its starts) shows Runs ended export runs.
bool WaitForRuns(TQHBProgramRun& run, int Runs)
{
    for (int i = 0; i < 1800; ++i) {
        if (run.Output().count(kDone) >= Runs) return true;
        if (run.qhb.state() == QProcess::NotRunning) return false;
        run.qhb.waitForReadyRead(100);
    }
    return false;
}

} // namespace

TEST(QHBProgramExport, TheFirstRunFillsTheLibraryAndTheNextStartLooksForChanges)
{
    TQHBProgramRun run;
    ExportLayOut(run, QStringLiteral("test-api-key"), 0);
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({})) << api.Output().toStdString();
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));

    // First start: AutoStart runs the cycle; nothing was exported before, so everything is.
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForOutput(kDone, 180000)) << run.Output().toStdString() << run.Errors().toStdString();
    const QString out = run.Output();
    EXPECT_TRUE(out.contains(QStringLiteral("Detected My Movies API Service on 127.0.0.1 provided by "))) << out.toStdString();
    EXPECT_TRUE(out.contains(kDone + run.dir.file(QStringLiteral("Logs/QHB Export.log"))));
    const QString log = ExportRunLog(run).join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Changes Only Export - Looking for all changes since "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("1753")));

    // The library: every title with the records the shared parser fills.
    const tMovieDB first = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    for (const QString& id : {kAlien, kBox, kPartOne, kNightTrain, kSpace}) EXPECT_NE(ExportFind(first, id), nullptr) << id.toStdString();
    ASSERT_NE(ExportFind(first, kAlien), nullptr);
    EXPECT_EQ(ExportFind(first, kAlien)->Title, QStringLiteral("Alien"));
    EXPECT_EQ(ExportFind(first, kAlien)->Year, 1979);
    EXPECT_TRUE(first.MyGenres.contains(QStringLiteral("Horror")));
    EXPECT_TRUE(first.MyCats.contains(QStringLiteral("Classics")));
    ASSERT_NE(ExportFind(first, kSpace), nullptr);
    EXPECT_EQ(ExportFind(first, kSpace)->MediaType, mtCols);
    EXPECT_EQ(first.Integrity.NumTitles, first.Title.size());
    EXPECT_GT(first.LastRefresh, EncodeDelphiDate(2026, 1, 1));
    EXPECT_TRUE(QFile::exists(run.dir.file(QStringLiteral("Data/QHB_ExportHistory.bin"))));
    const TDateTime lastRun = ReadLastRun();
    EXPECT_NE(lastRun, NoLastRun());

    // The artwork share: the folder image 343 pixels high, the box set warped with alpha.
    const QString cache = run.dir.file(QStringLiteral("NetShare/MovieCache/"));
    const QImage folderJpg(cache + kAlien + QStringLiteral("/folder.jpg"));
    EXPECT_EQ(folderJpg.height(), 343);
    const QImage boxSet(cache + kBox + QStringLiteral("/boxset.png"));
    EXPECT_EQ(boxSet.size(), QSize(272, 343));
    EXPECT_TRUE(boxSet.hasAlphaChannel());
    EXPECT_EQ(qAlpha(boxSet.pixel(0, 0)), 0);
    EXPECT_TRUE(QFile::exists(cache + kSpace + QStringLiteral("/MovCol-BoxSet.png")));

    // One download for all the files made from a picture (folder.jpg, mymovies-front.jpg and
    // boxset.png from the front cover), one request for each title (the box set's children
    // are titles of the list as well).
    for (int i = 0; i < 100 && api.p.waitForReadyRead(300); ++i) {}
    const QString requests = api.Output();
    EXPECT_EQ(requests.count(QStringLiteral("command=GetImage&ID=") + kBox + QStringLiteral("&Type=FrontCover&")), 1) << requests.toStdString();
    EXPECT_EQ(requests.count(QStringLiteral("command=GetImage&ID=") + kAlien + QStringLiteral("&Type=FrontCover&")), 1) << requests.toStdString();
    for (const QString& id : {kAlien, kBox, kPartOne})
        EXPECT_EQ(requests.count(QStringLiteral("command=GetTitleAndPersonalData&ID=") + id + QLatin1Char('&')), 1) << id.toStdString();
    EXPECT_TRUE(QFile::exists(cache + kBox + QStringLiteral("/mymovies-front.jpg")));
    EXPECT_EQ(QImage(cache + kBox + QStringLiteral("/folder.jpg")).height(), 343);

    // A front end gets the library.
    tMovieDB got;
    EXPECT_EQ(ExportSync(run.port, QStringLiteral("2020-01-01"), &got), QStringLiteral("SendingFullExport"));
    EXPECT_EQ(ExportIds(got), ExportIds(first));
    ASSERT_TRUE(run.CloseThroughServer()) << run.Output().toStdString();

    // My Movies no longer has Night Train.
    FakeMyMoviesAPI without;
    ASSERT_TRUE(without.LoadFixtureFile(FakeMyMoviesDemoFixturePath()));
    ASSERT_EQ(without.Remove(kNightTrain), 2);
    run.dir.write(QStringLiteral("changed.xml"), without.FixtureText());
    api.p.kill();
    api.p.waitForFinished(5000);
    FakeMyMoviesProgram api2;
    ASSERT_TRUE(api2.Start({QStringLiteral("--fixture"), run.dir.file(QStringLiteral("changed.xml"))})) << api2.Output().toStdString();
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api2.port));

    // Second start: a changes-only run since the stored LastRun; nothing changed, so no title
    // is fetched, and the title My Movies no longer has is removed.
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitForRuns(run, 2)) << run.Output().toStdString();
    const QStringList log2 = ExportRunLog(run);
    EXPECT_FALSE(log2.join(QLatin1Char('\n')).contains(QStringLiteral("1753"))) << log2.join(QLatin1Char('\n')).toStdString();
    const qsizetype at = log2.indexOf(QStringLiteral("  Removing Deleted Titles:"));
    ASSERT_GE(at, 0) << log2.join('\n').toStdString();
    EXPECT_EQ(log2.value(at + 1), QStringLiteral("    ID ") + kNightTrain + QStringLiteral(" - Title: Night Train"));
    for (int i = 0; i < 100 && !api2.Output().contains(QStringLiteral("command=GetCollection")); ++i) api2.p.waitForReadyRead(100);
    EXPECT_FALSE(api2.Output().contains(QStringLiteral("command=GetTitleAndPersonalData"))) << api2.Output().toStdString();
    EXPECT_TRUE(api2.Output().contains(QStringLiteral("command=GetTitleList"))) << api2.Output().toStdString();
    const tMovieDB second = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    EXPECT_EQ(ExportFind(second, kNightTrain), nullptr);
    EXPECT_EQ(second.Title.size(), first.Title.size() - 1);
    EXPECT_GT(second.LastRefresh, first.LastRefresh);
    EXPECT_GT(ReadLastRun(), lastRun);
    // The front end that synced after the first run gets the whole library again.
    EXPECT_EQ(ExportSync(run.port, DelphiToQDateTime(first.LastRefresh).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        QStringLiteral("SendingFullExport"));
    ASSERT_TRUE(run.CloseThroughServer());
}

TEST(QHBProgramExport, TVSeriesReachTheLibraryTheShareAndAFrontEnd)
{
    const QString deepHarbour = QStringLiteral("7a000000-0000-4000-8000-0000000000a0"); // on discs
    const QString stillWaters = QStringLiteral("7a000000-0000-4000-8000-0000000000b0"); // media files
    TQHBProgramRun run;
    ExportLayOut(run, QStringLiteral("test-api-key"), 0);
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({QStringLiteral("--fixture"), SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml"))}))
        << api.Output().toStdString();
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));

    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForOutput(kDone, 180000)) << run.Output().toStdString() << run.Errors().toStdString();
    const QString log = ExportRunLog(run).join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Exporting Standalone TV Series"))) << log.toStdString();

    // The series records with their seasons and episodes, each series once.
    const tMovieDB db = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    int deepHarbourRecords = 0;
    for (const tTitle& t : db.Title) deepHarbourRecords += t.ID.compare(deepHarbour, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(deepHarbourRecords, 1);
    const tTitle* series = ExportFind(db, deepHarbour);
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(series->TVSeriesParent);
    EXPECT_EQ(series->Title, QStringLiteral("Deep Harbour"));
    ASSERT_EQ(series->Season.size(), 2);
    EXPECT_EQ(series->Season[0].Episodes.size(), 4);
    const tTitle* standalone = ExportFind(db, stillWaters);
    ASSERT_NE(standalone, nullptr);
    EXPECT_EQ(standalone->Season.size(), 3);
    // Their pictures on the share.
    const QString cache = run.dir.file(QStringLiteral("NetShare/MovieCache/"));
    EXPECT_TRUE(QFile::exists(cache + deepHarbour + QStringLiteral("/Deep Harbour.poster.jpg")));
    EXPECT_TRUE(QFile::exists(cache + deepHarbour + QStringLiteral("/Deep Harbour.S01e001.jpg")));
    EXPECT_TRUE(QFile::exists(cache + stillWaters + QStringLiteral("/Still Waters Revisited.Season00.poster.jpg")));

    // A front end gets the series; after a restart the library is still there.
    tMovieDB got;
    EXPECT_EQ(ExportSync(run.port, QStringLiteral("2020-01-01"), &got), QStringLiteral("SendingFullExport"));
    EXPECT_NE(ExportFind(got, deepHarbour), nullptr);
    ASSERT_TRUE(run.CloseThroughServer()) << run.Output().toStdString();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitForRuns(run, 2)) << run.Output().toStdString();
    const tMovieDB again = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    ASSERT_NE(ExportFind(again, deepHarbour), nullptr);
    EXPECT_EQ(ExportFind(again, deepHarbour)->Season.size(), 2);
    ASSERT_TRUE(run.CloseThroughServer());
}

TEST(QHBProgramExport, MyMoviesDownOrRefusingTheKey)
{
    // Nobody listens on the API's port: the "!" note, front ends hear "My Movies down".
    {
        TQHBProgramRun run;
        ExportLayOut(run, QStringLiteral("test-api-key"), 0);
        run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(TQHBProgramRun::FreePort()));
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForOutput(kDone, 120000)) << run.Output().toStdString();
        EXPECT_TRUE(run.Output().contains(QStringLiteral("NOTE: The connection to the My Movies API has changed in TGXE v4.0."))) << run.Output().toStdString();
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(run.port));
        ASSERT_TRUE(c.SendRequest(QStringLiteral("SendUserDB")));
        EXPECT_EQ(c.ReadLine(), QStringLiteral("Ready_MMGSDown"));
        c.Disconnect();
        // The default user of the first start is still served after the run was thrown away.
        TSyncTestClient u;
        ASSERT_TRUE(u.Connect(run.port));
        ASSERT_TRUE(u.SendRequest(QStringLiteral("UpdateUserDB")));
        EXPECT_EQ(u.ReadLine(), QStringLiteral("SendingUserDB"));
        QByteArray bytes;
        ASSERT_TRUE(u.ReadStream(bytes));
        tUserDB users;
        ASSERT_TRUE(ReadRecordStream(bytes, users, cUserDBVersion));
        EXPECT_EQ(users.Users.size(), 1);
        EXPECT_EQ(ReadLastRun(), NoLastRun());
        EXPECT_FALSE(QFile::exists(run.dir.file(QStringLiteral("Data/QHB_MovieDB.bin"))));
        ASSERT_TRUE(run.CloseThroughServer());
    }
    // The API refuses the key: the "#" note, one error in the errors log, nothing kept.
    {
        TQHBProgramRun run;
        ExportLayOut(run, QStringLiteral("wrong-key"), 0);
        FakeMyMoviesProgram api;
        ASSERT_TRUE(api.Start({}));
        run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForOutput(kDone, 120000)) << run.Output().toStdString();
        const QString out = run.Output();
        EXPECT_TRUE(out.contains(QStringLiteral("Bad My Movies API Response:"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Please make sure that the Username and Password, or the API Key, were entered correctly")));
        EXPECT_FALSE(out.contains(QStringLiteral("Detected My Movies API Service")));
        const QString errors = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB Export Errors.log")));
        EXPECT_TRUE(errors.contains(QStringLiteral("Bad API Response: "))) << errors.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("wrong-key")));
        EXPECT_EQ(ReadLastRun(), NoLastRun());
        ASSERT_TRUE(run.CloseThroughServer());
    }
}

namespace {

// Waits until the fake was asked Command at least Count times.
bool WaitForRequests(const FakeMyMoviesAPI& api, const QString& Command, int Count)
{
    for (int i = 0; i < 1800; ++i) {
        if (api.Count(Command) >= Count) return true;
        QThread::msleep(50);
    }
    return false;
}

tFakeMMFault SlowAnswers(int Ms)
{
    tFakeMMFault slow;
    slow.Kind = tFakeMMFault::Delay;
    slow.DelayMs = Ms;
    return slow;
}

} // namespace

// A title list of 12 MiB that the list reader cannot read (cut inside its last title, or
// behind a DOCTYPE) is an error of its request, read once as it streams by: the errors log
// names the reason, the reply goes into no log, no title is asked for and nothing is stored;
// the controller's memory stays well below what a document tree of the reply would take.
TEST(QHBProgramExport, ATitleListTheReaderCannotReadIsAnErrorOfItsRequest)
{
    struct tCase
    {
        const char* fault;
        const char* reason;
    };
    const tCase cases[] = {
        {"GetTitleList=cutlist:12582912", "Premature end of document."},
        {"GetTitleList=typedlist:12582912", "A list with a DOCTYPE is not read"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fault);
        TQHBProgramRun run;
        ExportLayOut(run, QStringLiteral("test-api-key"), 0);
        FakeMyMoviesProgram api;
        ASSERT_TRUE(api.Start({QStringLiteral("--fault"), QString::fromLatin1(c.fault)})) << api.Output().toStdString();
        run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForOutput(kDone, 180000)) << run.Output().right(4000).toStdString();
        qint64 peak = 0;
        QFile status(QStringLiteral("/proc/%1/status").arg(run.qhb.processId()));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        std::printf("[ figure ] %s: controller peak resident memory %lld KiB\n", c.fault, peak);
        const QString errors = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB Export Errors.log")));
        EXPECT_TRUE(errors.contains(QStringLiteral("[ERROR] EXMLDocError:  The reply to GetTitleList cannot be read: ") + QLatin1String(c.reason)))
            << errors.left(4000).toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Bad API Response")));
        const QString log = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB Export.log")));
        EXPECT_FALSE(log.contains(QStringLiteral("localTitle=\"Padding\"")));
        EXPECT_LT(log.size() + errors.size(), 64 * 1024);
        EXPECT_FALSE(api.Output().contains(QStringLiteral("GetTitleAndPersonalData")));
        EXPECT_EQ(ReadLastRun(), NoLastRun());
        EXPECT_GT(peak, 0);
        if (kBuildMemoryAsPlain) {
            EXPECT_LT(peak, 200 * 1024);
        }
        ASSERT_TRUE(run.CloseThroughServer());
    }
}

TEST(QHBProgramExport, TheFirstRunIsBusyAndEveryTitleHasItsShareFolder)
{
    TQHBProgramRun run;
    ExportLayOut(run, QStringLiteral("test-api-key"), 0);
    FakeMyMoviesAPI api;
    ASSERT_TRUE(api.LoadFixtureFile(FakeMyMoviesDemoFixturePath()));
    // A title without pictures and without a disc location.
    const QString kBare = QStringLiteral("6f1c2a40-0000-4000-8000-000000000050");
    ASSERT_TRUE(api.Add(QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"Bare\" recordChanged=\"3/1/2026 12:00:00 PM\">"
                                       "<Title><ID>%1</ID><LocalTitle>Bare</LocalTitle></Title><PersonalData/></DiscTitle>")
                            .arg(kBare)));
    // Each title takes a while, so that a front end comes while the library is being built.
    api.SetFault(QStringLiteral("GetTitleAndPersonalData"), SlowAnswers(700));
    ASSERT_TRUE(api.Start());
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.Port()));
    ASSERT_TRUE(run.Start());

    // The first run ever is building the library: a front end hears "Busy", also for its upload.
    ASSERT_TRUE(WaitForRequests(api, QStringLiteral("GetTitleAndPersonalData"), 1)) << run.Output().toStdString();
    EXPECT_EQ(ExportSync(run.port, QStringLiteral("2020-01-01")), QStringLiteral("Busy"));
    {
        TSyncTestClient c;
        ASSERT_TRUE(c.Connect(run.port));
        ASSERT_TRUE(c.SendRequest(QStringLiteral("SendUserDB")));
        EXPECT_EQ(c.ReadLine(), QStringLiteral("Busy"));
        // The next request: "Busy" again, and nothing else came between them.
        ASSERT_TRUE(c.SendRequest(QStringLiteral("UpdateUserDB")));
        EXPECT_EQ(c.ReadLine(), QStringLiteral("Busy"));
    }
    EXPECT_LT(api.Count(QStringLiteral("GetTitleAndPersonalData")), 6) << "the run ended before the front end came";
    EXPECT_TRUE(run.WaitForOutput(QStringLiteral("Full Sync In Progres - Replying \"Busy\"")));

    // Kept: the whole library, and a share folder for every title, empty for the bare one.
    ASSERT_TRUE(run.WaitForOutput(kDone, 180000)) << run.Output().toStdString();
    tMovieDB got;
    EXPECT_EQ(ExportSync(run.port, QStringLiteral("2020-01-01"), &got), QStringLiteral("SendingFullExport"));
    ASSERT_NE(ExportFind(got, kBare), nullptr);
    EXPECT_GE(got.Title.size(), 6);
    const QString cache = run.dir.file(QStringLiteral("NetShare/MovieCache/"));
    for (const tTitle& t : got.Title) EXPECT_TRUE(QFileInfo(cache + t.ID).isDir()) << t.ID.toStdString();
    EXPECT_TRUE(QDir(cache + kBare).isEmpty());
    EXPECT_TRUE(QFile::exists(cache + kAlien + QStringLiteral("/folder.jpg")));
    ASSERT_TRUE(run.CloseThroughServer()) << run.Output().toStdString();

    // A library saved without the folders gets them at the next start.
    QDir(cache + kBare).removeRecursively();
    api.ClearFaults();
    ASSERT_TRUE(run.Start());
    TSyncTestClient c;
    ASSERT_TRUE(c.Connect(run.port));
    EXPECT_TRUE(QFileInfo(cache + kBare).isDir());
    c.Disconnect();
    ASSERT_TRUE(WaitForRuns(run, 2)) << run.Output().toStdString();
    ASSERT_TRUE(run.CloseThroughServer());
}

TEST(QHBProgramExport, MyMoviesStoppedMidRunLosesNoChange)
{
    TQHBProgramRun run;
    ExportLayOut(run, QStringLiteral("test-api-key"), 0);
    // A run was kept on 1 March: every title of the fixture changed since.
    const TDateTime before = EncodeDelphiDate(2026, 3, 1);
    ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), before));
    FakeMyMoviesAPI api;
    ASSERT_TRUE(api.LoadFixtureFile(FakeMyMoviesDemoFixturePath()));
    api.SetFault(QStringLiteral("GetTitleAndPersonalData"), SlowAnswers(1500));
    ASSERT_TRUE(api.Start());
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.Port()));
    ASSERT_TRUE(run.Start());

    // My Movies stops while the second title is on its way.
    ASSERT_TRUE(WaitForRequests(api, QStringLiteral("GetTitleAndPersonalData"), 2)) << run.Output().toStdString();
    api.SetDown(true);
    ASSERT_TRUE(WaitForRuns(run, 1)) << run.Output().toStdString();
    const QStringList log = ExportRunLog(run);
    const qsizetype banner = log.indexOf(QRegularExpression(QStringLiteral(".*Disc Title Export finished at.*")));
    ASSERT_GT(banner, 0) << log.join('\n').toStdString();
    const QStringList section = log.mid(0, banner);
    // One refusal line, then one line with the count, instead of a line per title.
    EXPECT_EQ(section.filter(QStringLiteral("Socket Error # 10061")).size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(section.filter(QRegularExpression(QStringLiteral("^ ! Skipping \\d+ more Titles - No Answer from the My Movies API"))).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_LE(section.filter(QStringLiteral(" ! Skipping Title ID ")).size(), 1);
    // The run kept what it read, but not a LastRun past the titles it missed.
    EXPECT_EQ(ReadLastRun(), before);
    EXPECT_TRUE(run.Output().contains(QStringLiteral(" My Movies API requests got no answer; the next run looks for these changes again")))
        << run.Output().toStdString();
    ASSERT_TRUE(run.CloseThroughServer());
    const tMovieDB partial = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    EXPECT_NE(ExportFind(partial, kAlien), nullptr);
    EXPECT_EQ(ExportFind(partial, kNightTrain), nullptr);

    // My Movies is back: the next run fetches what was missed.
    api.ClearFaults();
    api.SetDown(false);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitForRuns(run, 2)) << run.Output().toStdString();
    const tMovieDB whole = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    for (const QString& id : {kAlien, kBox, kPartOne, kNightTrain, kSpace}) EXPECT_NE(ExportFind(whole, id), nullptr) << id.toStdString();
    EXPECT_GT(ReadLastRun(), before);
    ASSERT_TRUE(run.CloseThroughServer());
}

TEST(QHBProgramExport, RecordChangesAreFoundInEveryTimeZone)
{
    // The server writes its dates in its own time (winter: UTC+1). LastRun is 12:00 UTC on 15
    // January on the controller's clock; one title's record changed ten minutes after it, one
    // ten minutes before. A controller on UTC (the server an hour ahead), on the server's zone
    // and on Helsinki's (the server an hour behind) fetches the first and only the first.
    const QString kAfter = QStringLiteral("6f1c2a40-0000-4000-8000-000000000040");
    const QString kBefore = QStringLiteral("6f1c2a40-0000-4000-8000-000000000041");
    FakeMyMoviesAPI api;
    ASSERT_TRUE(api.LoadFixture(QStringLiteral("<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\">"
                                               "<DiscTitle id=\"%1\" localTitle=\"After\" recordChanged=\"1/15/2026 1:10:00 PM\">"
                                               "<Title><ID>%1</ID><LocalTitle>After</LocalTitle></Title><PersonalData/></DiscTitle>"
                                               "<DiscTitle id=\"%2\" localTitle=\"Before\" recordChanged=\"1/15/2026 12:50:00 PM\">"
                                               "<Title><ID>%2</ID><LocalTitle>Before</LocalTitle></Title><PersonalData/></DiscTitle>"
                                               "</FakeMyMovies>")
                                    .arg(kAfter, kBefore)
                                    .toUtf8()));
    ASSERT_TRUE(api.Start());
    const QDateTime lastRun(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    for (const char* zone : {"UTC", "Europe/Berlin", "Europe/Helsinki"}) {
        TQHBProgramRun run;
        ExportLayOut(run, QStringLiteral("test-api-key"), 0);
        const QDateTime local = lastRun.toTimeZone(QTimeZone(zone));
        ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), EncodeDelphiDate(local.date().year(), local.date().month(), local.date().day()) + EncodeDelphiTime(local.time().hour(), local.time().minute(), 0)));
        run.env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.Port()));
        api.ClearRequests();
        ASSERT_TRUE(run.Start()) << zone;
        ASSERT_TRUE(run.WaitForOutput(kDone, 120000)) << zone << run.Output().toStdString();
        QStringList fetched;
        for (const tFakeMMRequest& r : api.Requests())
            if (r.Command == QLatin1String("GetTitleAndPersonalData")) fetched << r.Param(QStringLiteral("ID"));
        EXPECT_EQ(fetched, QStringList{kAfter}) << zone << "\n"
                                                << ExportRunLog(run).join('\n').toStdString();
        ASSERT_TRUE(run.CloseThroughServer()) << zone;
    }
}

// The controller keeps every title's pictures in the title's share folder under the names the
// front ends look up there, whatever its disc is (a folder, an ISO image, a video file); a
// series without a title leaves no hidden picture.
TEST(QHBProgramExport, ShareArtworkNamesForFoldersImagesAndVideoFiles)
{
    TQHBProgramRun run;
    // The media the locations name, reachable through the path map: a video file with pictures
    // earlier exporters glued to its name, and a user's files that only look glued. The
    // controller writes to its share only: every file stays as it was.
    run.dir.write(QStringLiteral("PathMap.ini"), ("M:\\=" + run.dir.file(QStringLiteral("media")) + "\n").toUtf8());
    const QStringList media = {"Movies/Lonely Night (1972)/Lonely Night (1972).m2ts", "Movies/Lonely Night (1972)/Lonely Night (1972).m2tsfolder.jpg",
        "Papers/notes.jpg", "Papers/notes.txt", "Papers/notes.txtfolder.jpg"};
    for (const QString& f : media) run.dir.write(QStringLiteral("media/") + f, f.toUtf8());
    FakeMyMoviesProgram api;
    ASSERT_TRUE(FirstRunOver(run, api, QStringLiteral("artwork-names.xml"))) << run.Output().toStdString() << run.Errors().toStdString() << api.Output().toStdString();

    const QString cache = run.dir.file(QStringLiteral("NetShare/MovieCache/"));
    const auto files = [&](const QString& id) {
        QStringList names = QDir(cache + id).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        return names;
    };
    const QStringList full = {"fanart.jpg", "folder.jpg", "mymovies-back.jpg", "mymovies-front.jpg"};
    EXPECT_EQ(files(kAlien), full);                                                 // a disc folder
    EXPECT_EQ(files(QStringLiteral("6f1c2a40-0000-4000-8000-000000000030")), full); // a video file
    // An ISO image whose document lists no back cover while My Movies serves one: the
    // controller asks for it all the same and keeps it. The TV disc's document lists none and
    // My Movies has none: asked for, and the notice says so.
    EXPECT_EQ(files(kBox), full);
    const QString shore = QStringLiteral("6f1c2a40-0000-4000-8000-000000000040");
    EXPECT_EQ(files(shore), (QStringList{"folder.jpg", "mymovies-front.jpg"}));
    const QString served = api.Stop(); // every request of the run
    ASSERT_TRUE(served.contains(QStringLiteral("fake-mymovies: served "))) << served.toStdString();
    for (const QString& id : {kBox, shore}) EXPECT_TRUE(served.contains(QStringLiteral("ID=") + id + QStringLiteral("&Type=BackCover"))) << served.toStdString();
    const QStringList runLog = ExportRunLog(run);
    EXPECT_EQ(runLog.filter(QStringLiteral("SAVING:  MovieCache\\") + kBox + QStringLiteral("\\mymovies-back.jpg")).size(), 1) << runLog.join('\n').toStdString();
    const qsizetype shoreBack = runLog.indexOf(QStringLiteral("       SAVING:  MovieCache\\") + shore + QStringLiteral("\\mymovies-back.jpg"));
    ASSERT_GE(shoreBack, 0) << runLog.join('\n').toStdString();
    ASSERT_LT(shoreBack + 1, runLog.size());
    EXPECT_EQ(runLog.at(shoreBack + 1), QStringLiteral("     SKIPPING:  The requested Back Cover image does not exist in My Movies for this Title"));
    // The one error of the run is the series without a title's.
    const QStringList errors = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/QHB Export Errors.log"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(errors.filter(QStringLiteral("[ERROR]")), QStringList{QStringLiteral("[ERROR] Could not retrieve Series Meta-data")}) << errors.join('\n').toStdString();
    QStringList below;
    for (QDirIterator m(run.dir.file(QStringLiteral("media")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); m.hasNext();)
        below << QDir(run.dir.file(QStringLiteral("media"))).relativeFilePath(m.next());
    below.sort();
    QStringList sortedMedia = media;
    sortedMedia.sort();
    EXPECT_EQ(below, sortedMedia);
    for (const QString& f : media) EXPECT_EQ(run.dir.read(QStringLiteral("media/") + f), f.toUtf8()) << f.toStdString();
    // The series without a title: no file named after nothing.
    QDirIterator it(cache, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(QFileInfo(f).fileName().startsWith(QLatin1Char('.'))) << f.toStdString();
    }
    const QString log = ExportRunLog(run).join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] Could not retrieve Series Meta-data"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("6f1c2a40-0000-4000-8000-0000000000e1\\.Season01"))) << log.toStdString();
    EXPECT_FALSE(served.contains(QStringLiteral("ID=6f1c2a40-0000-4000-8000-0000000000e2&Type=TVImage"))) << served.toStdString();
    ASSERT_TRUE(run.CloseThroughServer());
}

// Names that begin with a dot are names: the series ".hack//Lantern Cousins" gets its pictures
// and its episodes, the ISO image "...And Iron Bridge (2000).iso" its covers (the back cover
// My Movies serves too), and a stand-alone episode without a file is no error.
TEST(QHBProgramExport, NamesThatBeginWithADotExportWhole)
{
    const QString lantern = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000c1");
    const QString bridge = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000b2");
    const QString halfRipped = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000d1");
    TQHBProgramRun run;
    FakeMyMoviesProgram api;
    ASSERT_TRUE(FirstRunOver(run, api, QStringLiteral("dot-names.xml"))) << run.Output().toStdString() << run.Errors().toStdString() << api.Output().toStdString();

    const QString cache = run.dir.file(QStringLiteral("NetShare/MovieCache/"));
    const auto files = [&](const QString& id) { return QDir(cache + id).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); };
    EXPECT_EQ(files(lantern), (QStringList{".hackLantern Cousins.S01e001.jpg", ".hackLantern Cousins.S01e002.jpg", ".hackLantern Cousins.Season01.poster.jpg", ".hackLantern Cousins.backdrop.jpg", ".hackLantern Cousins.banner.jpg", ".hackLantern Cousins.boxset.png", ".hackLantern Cousins.poster.jpg"}));
    // Its document lists no back cover, My Movies serves one: the controller keeps it.
    EXPECT_EQ(files(bridge), (QStringList{"fanart.jpg", "folder.jpg", "mymovies-back.jpg", "mymovies-front.jpg"}));
    const tMovieDB db = ExportDecode(run.dir.read(QStringLiteral("Data/QHB_MovieDB.bin")));
    const tTitle* series = ExportFind(db, lantern);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->Title, QStringLiteral(".hack//Lantern Cousins"));
    ASSERT_EQ(series->Season.size(), 1);
    EXPECT_EQ(series->Season[0].Episodes.size(), 2);

    const QString log = ExportRunLog(run).join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(QStringLiteral("[ERROR]"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Refused"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("[SKIPPING] Episode Location is NULL for S01-E002")), 1) << log.toStdString();
    EXPECT_NE(ExportFind(db, halfRipped), nullptr);
    EXPECT_TRUE(run.dir.read(QStringLiteral("Logs/QHB Export Errors.log")).isEmpty()) << run.dir.read(QStringLiteral("Logs/QHB Export Errors.log")).toStdString();
    ASSERT_TRUE(run.CloseThroughServer());
}

// The headless program reads its clock from TGX_CLOCK_FILE as the window program does: the
// daily full export starts in the minute before its hour on that clock, and LastRun carries
// that clock's day.
TEST(QHBProgramExport, HeadlessFollowsTheClockFile)
{
    TQHBProgramRun run;
    ExportLayOut(run, QStringLiteral("test-api-key"), 0);
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(cQHBBaseRegPath + cSettingsSubKey, true));
        reg.WriteBool(QStringLiteral("AutoStart"), false);
        reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Daily"));
        reg.WriteString(QStringLiteral("FullRefreshTime"), QStringLiteral("03:00"));
    }
    FakeMyMoviesProgram api;
    ASSERT_TRUE(api.Start({})) << api.Output().toStdString();
    run.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));
    run.dir.write(QStringLiteral("clock.txt"), "2026-03-15T02:59:00");
    run.env.insert(QStringLiteral("TGX_CLOCK_FILE"), run.dir.file(QStringLiteral("clock.txt")));
    ASSERT_TRUE(run.Start({QStringLiteral("--headless")}));
    ASSERT_TRUE(run.WaitForOutput(kDone, 180000)) << run.Output().toStdString() << run.Errors().toStdString();
    const QString log = ExportRunLog(run).join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("FULL Export"))) << log.toStdString();
    EXPECT_EQ(DelphiToQDateTime(ReadLastRun()).date(), QDate(2026, 3, 15));
    ASSERT_TRUE(run.CloseThroughServer());
}
