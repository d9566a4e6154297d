// The program fake-mymovies as a person runs it: it serves its fixture on the port it names,
// prints every request, and takes faults from its command line.
#include "platform/BlockingHttp.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeMyMoviesAPI.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace {

// Reads the program's output until a line matches, within a generous bound.
QString WaitForLine(QProcess& p, const QRegularExpression& re, QString& seen)
{
    // At most 300 waits of 100 ms, so about 30 seconds; output that arrives sooner ends a wait
    // early.
    for (int i = 0; i < 300; ++i) {
        // The whole text gathered so far is searched again on each turn, so a line split between
        // two reads is found once its rest arrives, and a line read by an earlier call still
        // counts.
        const QRegularExpressionMatch m = re.match(seen);
        if (m.hasMatch()) return m.captured(0);
        if (p.state() == QProcess::NotRunning) break;
        p.waitForReadyRead(100);
        seen += QString::fromUtf8(p.readAllStandardOutput());
    }
    return QString();
}

} // namespace

TEST(FakeMyMoviesProgram, ServesItsFixtureAndPrintsEveryRequest)
{
    QProcess p;
    // Port 0 lets the system pick a free port, so the test must learn the real one from the
    // banner. The fault names one command only, so Ping still answers 200.
    p.start(BuildTreeFile(QStringLiteral("tools/fake-mymovies/fake-mymovies")), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fault"), QStringLiteral("GetTVSeriesList=status:503"), QStringLiteral("--service-delay"), QStringLiteral("2.5")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString out;
    // The closing slash keeps a half-read port number from matching.
    const QString banner = WaitForLine(p, QRegularExpression(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/")), out);
    ASSERT_FALSE(banner.isEmpty()) << out.toStdString() << p.readAllStandardError().constData();
    EXPECT_TRUE(out.startsWith(QStringLiteral("fake-mymovies: serving ") + FakeMyMoviesDemoFixturePath()));
    const QString base = banner.mid(3);
    const tHttpGetResult ping = BlockingHttpGet(base + QStringLiteral("?command=Ping&APIKey=test-api-key"), 5000, 5000);
    EXPECT_EQ(ping.Status, 200);
    EXPECT_TRUE(ping.Body.contains("status=\"ok\" version=\"5.30.1.2\""));
    const tHttpGetResult list = BlockingHttpGet(base + QStringLiteral("?command=GetTVSeriesList&APIKey=test-api-key"), 5000, 5000);
    EXPECT_EQ(list.Status, 503);
    // Waiting for the later request's line also gathers what was printed before it, so the Ping
    // check below reads out without a wait of its own.
    EXPECT_FALSE(WaitForLine(p, QRegularExpression(QStringLiteral("GET /\\?command=GetTVSeriesList&APIKey=test-api-key\n")), out).isEmpty())
        << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("GET /?command=Ping&APIKey=test-api-key\n")));
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
}

TEST(FakeMyMoviesProgram, RefusesWhatItCannotServe)
{
    for (const QStringList& args : {QStringList{QStringLiteral("--fixture"), QStringLiteral("/nonexistent/collection.xml")},
             QStringList{QStringLiteral("--fault"), QStringLiteral("Ping=sometimes")}, QStringList{QStringLiteral("--bogus")},
             QStringList{QStringLiteral("--service-delay"), QStringLiteral("soon")}, QStringList{QStringLiteral("--service-delay"), QStringLiteral("-5")}}) {
        QProcess p;
        // With port 0 a port already in use cannot be the cause of the failure.
        p.start(BuildTreeFile(QStringLiteral("tools/fake-mymovies/fake-mymovies")), args + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        // A program that kept serving despite the bad argument would time out here.
        ASSERT_TRUE(p.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}
