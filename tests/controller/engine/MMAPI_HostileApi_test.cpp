// The export engine against an API that misbehaves: replies beyond what their command can need
// (in bytes and in XML nodes), a reply that drips, a run stopped while a request waits, kept
// connections, and locations that no path-map entry maps.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Metadata.h"
#include "platform/BlockingHttp.h"
#include "platform/PathMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTimer>

namespace {

const QString kMovie = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a1");
const QString kAlienTitle = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");

} // namespace

class HostileApi : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TGXME.AbortRequested = false;
        TGXME.SAVEString = QStringLiteral("SAVING");
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        QDir().mkpath(dir.file(QStringLiteral("media/Movies/Alien")));
    }
    void TearDown() override
    {
        TGXME.AbortRequested = false;
        TGXME.ProgramName = QStringLiteral("QHB");
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    QString Url(const QString& commandAndParams) const { return TGXME.BaseURL + commandAndParams + TGXME.Creds; }
};

TEST_F(HostileApi, RepliesAreHeldToWhatTheirCommandCanNeed)
{
    struct Case
    {
        QString command;
        qint64 size;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("GetTitleList&SortBy=ID"), qint64(40) << 20,
            QStringLiteral("[ERROR] EIdException:  Response too large (GetTitleList replies are held to 32 MiB)")},
        {QStringLiteral("GetMovie&GUID=") + kMovie, qint64(5) << 20,
            QStringLiteral("[ERROR] EIdException:  Response too large (GetMovie replies are held to 4 MiB)")},
        {QStringLiteral("GetImage&ID=x&Type=FrontCover"), qint64(33) << 20,
            QStringLiteral("[ERROR] EIdException:  Response too large (GetImage replies are held to 32 MiB)")},
    };
    for (const Case& c : cases) {
        tFakeMMFault big;
        big.Kind = tFakeMMFault::Oversized;
        big.Size = c.size;
        api.SetFault(QStringLiteral("*"), big);
        const tMMAPIReply r = MMAPIRequest(memo, Url(c.command), false);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Error, c.error);
        EXPECT_EQ(ErrorLog().last(), c.error);
    }
    EXPECT_EQ(TGXME.ExportErrorCount, 3);

    // A list just under its cap is read.
    tFakeMMFault fits;
    fits.Kind = tFakeMMFault::Oversized;
    fits.Size = qint64(8) << 20;
    api.SetFault(QStringLiteral("*"), fits);
    const tMMAPIReply list = MMAPIGet(Url(QStringLiteral("GetTitleList&SortBy=ID")), false);
    EXPECT_TRUE(list.Ok) << list.Error.toStdString();

    // Small in bytes, many nodes: a movie document of 450,000 empty elements (1.8 MB) is refused before
    // a document tree is built from it.
    QByteArray nodes = "<Response status=\"ok\"><Movie>";
    for (int i = 0; i < 450000; ++i) nodes += "<a/>";
    nodes += "</Movie></Response>";
    tFakeMMFault many;
    many.Kind = tFakeMMFault::NotXml;
    many.Body = nodes;
    api.SetFault(QStringLiteral("*"), many);
    const tMMAPIReply tree = MMAPIGet(Url(QStringLiteral("GetMovie&GUID=") + kMovie), false);
    EXPECT_FALSE(tree.Ok);
    EXPECT_EQ(tree.Error, QStringLiteral("[ERROR] EXMLDocError:  The reply to GetMovie holds more than 400000 XML nodes"));
    EXPECT_EQ(MMAPIReplyLimits(QStringLiteral("gettitlelist")).MaxNodes, 1'500'000);
}

TEST_F(HostileApi, ADripEndsWithinTheRequestsTotalTime)
{
    // One byte every 200 ms never leaves the read time-out's second of silence; the whole
    // request is held to the connect time-out plus twice the read time-out.
    TGXME.APIConnTimeout = 1;
    TGXME.APIReadTimeout = 1;
    tFakeMMFault drip;
    drip.Kind = tFakeMMFault::Drip;
    drip.DelayMs = 200;
    api.SetFault(QStringLiteral("GetMovie"), drip);
    QElapsedTimer clock;
    clock.start();
    const tMMAPIReply r = MMAPIRequest(memo, Url(QStringLiteral("GetMovie&GUID=") + kMovie), false);
    EXPECT_EQ(r.Error, QStringLiteral("[ERROR] EIdReadTimeout:  Read timed out: no complete answer within 3000 ms."));
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
}

TEST_F(HostileApi, AStopOfTheRunEndsAWaitingRequest)
{
    // The request waits on the program's main thread: its events go on (the timer below fires)
    // and the stop ends the request long before its read time-out.
    TGXME.APIReadTimeout = 120;
    tFakeMMFault hang;
    hang.Kind = tFakeMMFault::Hang;
    api.SetFault(QStringLiteral("GetMovie"), hang);
    QTimer::singleShot(300, [] { TGXME.AbortRequested = true; });
    QElapsedTimer clock;
    clock.start();
    const tMMAPIReply r = MMAPIRequest(memo, Url(QStringLiteral("GetMovie&GUID=") + kMovie), false);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(r.Aborted);
    EXPECT_EQ(r.Error, QStringLiteral("[ERROR] EAbort:  Operation aborted"));
    // The run log says so, as no error; the errors log and the count stay clean.
    EXPECT_EQ(RunLog(), QStringList{MMAPIStoppedLine()});
    EXPECT_TRUE(ErrorLog().isEmpty());
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

TEST_F(HostileApi, TheRequestsOfARunShareOneConnection)
{
    CloseHttpConnections();
    const int before = api.Connections();
    for (int i = 0; i < 5; ++i) {
        const tMMAPIReply r = MMAPIGet(Url(QStringLiteral("GetMovie&GUID=") + kMovie), false);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    }
    EXPECT_EQ(api.Count(QStringLiteral("GetMovie")), 5);
    EXPECT_EQ(api.Connections() - before, 1);
    // A server that closes after each answer costs a connection each (the first goes over the
    // kept one), and nothing else.
    api.SetFraming(tFakeMMFraming::CloseDelimited);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(MMAPIGet(Url(QStringLiteral("GetMovie&GUID=") + kMovie), false).Ok);
    EXPECT_EQ(api.Connections() - before, 3);
    CloseHttpConnections();
}

TEST_F(HostileApi, UnmappedLocationsAreNeverWrittenAsLocalPaths)
{
    TGXME.ProgramName = QStringLiteral("TGXE");
    const QString host = QStringLiteral("tgx-unmapped-%1").arg(QCoreApplication::applicationPid());
    struct Case
    {
        QString path;
        bool usable;
    };
    const Case cases[] = {
        {QStringLiteral("M:\\Movies\\Alien"), true},
        {QStringLiteral("\\\\") + host + QStringLiteral("\\share\\Movies\\Alien"), false},
        {SmbToUnc(QStringLiteral("smb://") + host + QStringLiteral("/share/Movies/Alien")), false},
        {QStringLiteral("//") + host + QStringLiteral("/share/Movies/Alien"), false},
        {dir.file(QStringLiteral("media/Movies/Alien")), false}, // a local path the map does not name
        {QStringLiteral("Q:\\Movies\\Alien"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(UsableLocalPath(c.path), c.usable) << c.path.toStdString();

    // Artwork and metadata files for a share location: reported, nothing written anywhere.
    const QString unc = QStringLiteral("\\\\") + host + QStringLiteral("\\share\\Movies\\Alien\\");
    EXPECT_FALSE(ExportImage(memo, kAlienTitle, QStringLiteral("FrontCover"), unc + QStringLiteral("mymovies-front.jpg"), QString(), false));
    EXPECT_EQ(RunLog().last(), QStringLiteral("       [ERROR] The File Path is not accessible:  ") + unc);
    tMetadataDocument doc;
    ASSERT_TRUE(doc.Build(QStringLiteral("<Title><LocalTitle>Alien</LocalTitle></Title>")));
    QString error;
    EXPECT_EQ(WriteMetadataFile(doc, unc + QStringLiteral("mmTitle.xml"), true, &error), tMetadataWrite::Failed);
    EXPECT_EQ(error, QStringLiteral("The path is not accessible: ") + unc + QStringLiteral("mmTitle.xml"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/") + host));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("//") + host));

    // The controller keeps its own rules (its targets are inside its MovieCache folder).
    TGXME.ProgramName = QStringLiteral("QHB");
    EXPECT_TRUE(UsableLocalPath(dir.file(QStringLiteral("media/Movies/Alien"))));
}
