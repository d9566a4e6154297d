// The blocking HTTP/1.1 client against a local server (the fake My Movies API serves the
// answers, with its framings and faults).
#include "platform/BlockingHttp.h"
#include "platform/CurlLibrary.h"
#include "tests/support/FakeMyMoviesAPI.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The title element marks a whole answer in the tests below. The cap test also needs the answer
// for m1 to be longer than 40 bytes and no longer than 4000.
const char* kFixture = R"(<FakeMyMovies version="5.30.1.2" product="My Movies">
  <MovieData id="m1"><Movie><LanguageSpecific><Title>Alien</Title></LanguageSpecific></Movie></MovieData>
</FakeMyMovies>)";

// An exception_ptr can only be looked into by rethrowing it. The result is "class: message", so
// that one comparison checks both. The pointer must not be null; text streamed onto an
// ASSERT_FALSE keeps to that, because it is evaluated only when there is a fault.
QString ClassOf(const std::exception_ptr& fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    } catch (...) {
        // Anything not derived from Exception ends up here and matches none of the expected texts,
        // so the comparison fails instead of the test program ending.
        return QStringLiteral("?");
    }
}


} // namespace

// GoogleTest builds a new fixture object for each test, so framings, faults and request counts set
// on the server do not carry over to the next one.
struct BlockingHttp : ::testing::Test
{
    void SetUp() override
    {
        // The data is loaded before the server starts, so the first request already finds it. A
        // failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(api.LoadFixture(kFixture));
        ASSERT_TRUE(api.Start());
    }
    QString Url(const QString& query) const
    {
        return QStringLiteral("http://127.0.0.1:%1/?command=%2").arg(api.Port()).arg(query);
    }
    tHttpGetResult Get(const QString& query, int readMs = 5000, qint64 cap = kHttpDefaultMaxBody) const
    {
        return BlockingHttpGet(Url(query), 5000, readMs, cap);
    }
    FakeMyMoviesAPI api;
};

TEST_F(BlockingHttp, EveryFramingGivesTheSameBody)
{
    // This answer is fetched before any framing is set and is the reference for the two others.
    const tHttpGetResult plain = Get(QStringLiteral("GetMovie&GUID=m1"));
    ASSERT_FALSE(plain.Fault) << ClassOf(plain.Fault).toStdString();
    EXPECT_EQ(plain.Status, 200);
    EXPECT_TRUE(plain.Body.contains("<Title>Alien</Title>")) << plain.Body.constData();
    EXPECT_EQ(plain.ContentType, "text/xml; charset=utf-8");
    // A chunked body ends with its last chunk, a close-delimited one with the connection. The
    // client must find the same end by either sign.
    for (const tFakeMMFraming f : {tFakeMMFraming::Chunked, tFakeMMFraming::CloseDelimited}) {
        api.SetFraming(f);
        const tHttpGetResult r = Get(QStringLiteral("GetMovie&GUID=m1"));
        ASSERT_FALSE(r.Fault) << ClassOf(r.Fault).toStdString();
        EXPECT_EQ(r.Status, 200);
        EXPECT_EQ(r.Body, plain.Body);
    }
}

TEST_F(BlockingHttp, ChunkedPicturesArriveWhole)
{
    // A body of many chunks (the fake cuts at 1000 bytes, with chunk extensions).
    const QByteArray jpeg = FakeMyMoviesAPI::MakeJpeg(600, 900, QColor(10, 120, 200));
    api.SetImage(QStringLiteral("m1"), QStringLiteral("FrontCover"), jpeg);
    api.SetFraming(tFakeMMFraming::Chunked);
    const tHttpGetResult r = Get(QStringLiteral("GetImage&ID=m1&Type=FrontCover"));
    ASSERT_FALSE(r.Fault) << ClassOf(r.Fault).toStdString();
    // This guards the test itself: more than 3000 bytes at 1000 bytes a chunk means at least four
    // chunks, so that joining them is really tried.
    EXPECT_GT(jpeg.size(), 3000);
    EXPECT_EQ(r.Body, jpeg);
    EXPECT_EQ(r.ContentType, "image/jpeg");
}

TEST_F(BlockingHttp, StatusAnswersComeBackWithoutFollowingRedirects)
{
    struct Case
    {
        int code;
        QByteArray body;
        QByteArray expectBody;
    };
    // An HTTP error is an answer, not a fault, and so is the 301. A 204 carries no body by the
    // HTTP rules, so the text set for it must not come back as one.
    const Case cases[] = {{500, "Internal failure", "Internal failure"}, {404, "nothing here", "nothing here"},
        {301, "moved", "moved"}, {204, "ignored", ""}};
    for (const Case& c : cases) {
        tFakeMMFault f;
        f.Kind = tFakeMMFault::Status;
        f.Code = c.code;
        f.Body = c.body;
        api.SetFault(QStringLiteral("Ping"), f);
        const tHttpGetResult r = Get(QStringLiteral("Ping"));
        ASSERT_FALSE(r.Fault) << c.code << " " << ClassOf(r.Fault).toStdString();
        EXPECT_EQ(r.Status, c.code);
        EXPECT_EQ(r.Body, c.expectBody) << c.code;
    }
    // One request for each of the four cases: a retry inside the client would raise the count.
    EXPECT_EQ(api.Count(QStringLiteral("Ping")), 4);
}

TEST_F(BlockingHttp, FaultsBelowHttpCarryTheNetworkClasses)
{
    struct Case
    {
        tFakeMMFault::tKind kind;
        QString expect;
    };
    const Case cases[] = {
        {tFakeMMFault::Hang, QStringLiteral("EIdReadTimeout: Read timed out.")},
        {tFakeMMFault::Truncated, QStringLiteral("EIdConnClosedGracefully: Connection Closed Gracefully.")},
    };
    for (const Case& c : cases) {
        tFakeMMFault f;
        f.Kind = c.kind;
        api.SetFault(QStringLiteral("GetMovie"), f);
        // The hanging server lets the whole read time-out pass, so 300 ms keeps the test short.
        const tHttpGetResult r = Get(QStringLiteral("GetMovie&GUID=m1"), 300);
        ASSERT_TRUE(r.Fault) << int(c.kind);
        EXPECT_EQ(ClassOf(r.Fault), c.expect);
        // With a fault the status stays 0, so a caller that looks only at the status cannot take a
        // broken answer for a good one.
        EXPECT_EQ(r.Status, 0);
    }
    // A connection closed without any answer.
    tFakeMMFault drop;
    drop.Kind = tFakeMMFault::Drop;
    api.SetFault(QStringLiteral("GetMovie"), drop);
    const tHttpGetResult dropped = Get(QStringLiteral("GetMovie&GUID=m1"));
    ASSERT_TRUE(dropped.Fault);
    // Either class is right, since the system may report the closed connection as an end of the
    // stream or as a reset.
    EXPECT_TRUE(ClassOf(dropped.Fault).startsWith(QLatin1String("EIdConnClosedGracefully")) ||
        ClassOf(dropped.Fault).startsWith(QLatin1String("EIdSocketError")))
        << ClassOf(dropped.Fault).toStdString();
}

TEST_F(BlockingHttp, TheReadTimeOutIsTheLongestSilence)
{
    // Eight pieces 150 ms apart take longer than the 600 ms read time-out, but no silence does.
    tFakeMMFault f;
    f.Kind = tFakeMMFault::Trickle;
    f.DelayMs = 150;
    api.SetFault(QStringLiteral("GetMovie"), f);
    const tHttpGetResult r = Get(QStringLiteral("GetMovie&GUID=m1"), 600);
    ASSERT_FALSE(r.Fault) << ClassOf(r.Fault).toStdString();
    // The closing tag shows that the last piece came too. The whole reply takes about 8 x 150 =
    // 1200 ms, twice the limit, so a limit on the total would have failed it.
    EXPECT_TRUE(r.Body.endsWith("</Response>"));
    // A delay longer than the read time-out before the answer is a time-out.
    f.Kind = tFakeMMFault::Delay;
    f.DelayMs = 1500;
    api.SetFault(QStringLiteral("GetMovie"), f);
    const tHttpGetResult late = Get(QStringLiteral("GetMovie&GUID=m1"), 300);
    EXPECT_EQ(ClassOf(late.Fault), QStringLiteral("EIdReadTimeout: Read timed out."));
}

TEST_F(BlockingHttp, RefusedUnknownAndForeignAddresses)
{
    api.SetDown(true);
    const tHttpGetResult refused = Get(QStringLiteral("Ping"));
    // The number is the Winsock code for a refused connection, and the text is compared whole,
    // with its CR LF. The client has to turn the system's own error into this form.
    EXPECT_EQ(ClassOf(refused.Fault), QStringLiteral("EIdSocketError: Socket Error # 10061\r\nConnection refused."));
    api.SetDown(false);
    EXPECT_FALSE(Get(QStringLiteral("Ping")).Fault);

    // The .invalid domain is reserved and never resolves, so the lookup fails without depending on
    // a real host.
    const tHttpGetResult unknown = BlockingHttpGet(QStringLiteral("http://no-such-host.invalid:51415/?command=Ping"), 5000, 5000);
    EXPECT_EQ(ClassOf(unknown.Fault), QStringLiteral("EIdSocketError: Socket Error # 11001\r\nHost not found."));

    // In turn: two other schemes, no scheme, no host, and a port above 65535. They share one
    // message, so callers cannot tell them apart by the text.
    for (const char* url : {"https://127.0.0.1/", "ftp://127.0.0.1/", "127.0.0.1:80/", "http://:80/", "http://127.0.0.1:99999/"}) {
        const tHttpGetResult r = BlockingHttpGet(QString::fromLatin1(url), 1000, 1000);
        EXPECT_EQ(ClassOf(r.Fault), QStringLiteral("EIdException: Unknown Protocol")) << url;
    }
}

TEST_F(BlockingHttp, BodiesAboveTheCapAreRefused)
{
    for (const tFakeMMFraming f : {tFakeMMFraming::ContentLength, tFakeMMFraming::Chunked, tFakeMMFraming::CloseDelimited}) {
        api.SetFraming(f);
        // Only a Content-Length announces the size beforehand; in the other two framings the
        // client has to count the bytes as they arrive. The 4000 byte request below shows that the
        // size alone caused the refusal.
        const tHttpGetResult r = Get(QStringLiteral("GetMovie&GUID=m1"), 5000, 40);
        EXPECT_EQ(ClassOf(r.Fault), QStringLiteral("EIdException: Response too large")) << int(f);
        const tHttpGetResult fits = Get(QStringLiteral("GetMovie&GUID=m1"), 5000, 4000);
        EXPECT_FALSE(fits.Fault) << int(f);
    }
}

TEST(BlockingHttpPeer, AServerThatIsNoHttpServer)
{
    // A peer on a thread of its own that answers with something other than a status line.
    QThread thread;
    // Calls invoked on this object run on the thread it was moved to. The server made there is
    // served by that thread's event loop while the test thread blocks in the request.
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    quint16 port = 0;
    QTcpServer* server = nullptr;
    // The blocking call returns after the lambda has run, so server and port are set before they
    // are read. It must come from another thread than the context's own, or it would wait for
    // itself.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new QTcpServer(&context);
            QObject::connect(server, &QTcpServer::newConnection, server, [server] {
                QTcpSocket* s = server->nextPendingConnection();
                s->write("SSH-2.0-OpenSSH\r\n\r\n");
                // The socket closes only after the pending bytes are written, so the client still
                // gets the line.
                s->disconnectFromHost();
            });
            server->listen(QHostAddress::LocalHost, 0);
            port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    const tHttpGetResult r = BlockingHttpGet(QStringLiteral("http://127.0.0.1:%1/").arg(port), 3000, 3000);
    EXPECT_EQ(ClassOf(r.Fault), QStringLiteral("EIdException: Invalid HTTP response"));
    // The server is deleted on the thread that owns it, while the event loop there still runs to
    // carry out the call.
    QMetaObject::invokeMethod(
        &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    // A QThread must not be destroyed while it runs. The wait also ends all use of context before
    // that object goes.
    thread.wait();
}

TEST(BlockingHttpTarget, BytesARequestLineCannotCarryArePercentEncoded)
{
    EXPECT_EQ(HttpRequestTarget(QStringLiteral("http://pc:51415/?command=GetTitleList&SortBy=ID&FieldList=\"ID,LocalTitle,\"")),
        QByteArray("/?command=GetTitleList&SortBy=ID&FieldList=%22ID,LocalTitle,%22"));
    // The single character U+00E9 goes out as its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(HttpRequestTarget(QStringLiteral("http://pc/?a=b c&d=\xE9")), QByteArray("/?a=b%20c&d=%C3%A9"));
    EXPECT_EQ(HttpRequestTarget(QStringLiteral("http://pc:80?command=Ping")), QByteArray("/?command=Ping"));
    // An escape already in the address is not encoded again, which would give "%2541", and the
    // fragment is not sent.
    EXPECT_EQ(HttpRequestTarget(QStringLiteral("http://pc/x%41y#frag")), QByteArray("/x%41y"));
    EXPECT_EQ(HttpRequestTarget(QStringLiteral("ftp://pc/")), QByteArray());
}

TEST_F(BlockingHttp, ConnectionsAreKeptForTheNextRequest)
{
    // Connections outlive a request, so any left on this thread are closed first; otherwise the
    // first request below might not need a new one.
    CloseHttpConnections();
    const int before = api.Connections();
    for (int i = 0; i < 4; ++i) {
        const tHttpGetResult r = Get(QStringLiteral("GetMovie&GUID=m1"));
        ASSERT_FALSE(r.Fault) << ClassOf(r.Fault).toStdString();
        // Request 0 connects, and requests 1 to 3 must go over the same connection.
        EXPECT_EQ(r.Reused, i > 0) << i;
    }
    EXPECT_EQ(api.Connections() - before, 1);
    // Ended on request: the next one connects again.
    CloseHttpConnections();
    EXPECT_FALSE(Get(QStringLiteral("Ping")).Reused);
    EXPECT_EQ(api.Connections() - before, 2);
    // Another thread has connections of its own.
    tHttpGetResult other;
    // The join comes before the result is read, so no lock is needed. The third connection shows
    // that the one kept by this thread was not lent to the other.
    std::thread t([&] { other = Get(QStringLiteral("Ping")); });
    t.join();
    EXPECT_FALSE(other.Fault);
    EXPECT_FALSE(other.Reused);
    EXPECT_EQ(api.Connections() - before, 3);
    CloseHttpConnections();
}

TEST_F(BlockingHttp, TheTotalTimeEndsAReplyThatDrips)
{
    // One byte every 100 ms: never a silence of 1 s, but no whole answer within 1.5 s.
    tFakeMMFault f;
    f.Kind = tFakeMMFault::Drip;
    f.DelayMs = 100;
    api.SetFault(QStringLiteral("GetMovie"), f);
    tHttpGetOptions o;
    o.ReadTimeoutMs = 1000;
    o.TotalTimeoutMs = 1500;
    QElapsedTimer clock;
    clock.start();
    const tHttpGetResult r = BlockingHttpGet(Url(QStringLiteral("GetMovie&GUID=m1")), o);
    EXPECT_EQ(ClassOf(r.Fault), QStringLiteral("EIdReadTimeout: Read timed out: no complete answer within 1500 ms."));
    // The lower bound leaves 50 ms for timer inaccuracy; the upper one is wide so that a slow
    // machine does not fail the test.
    EXPECT_GE(clock.elapsed(), 1450);
    EXPECT_LT(clock.elapsed(), 20000);
    // Without the total bound the silence rule alone lets it go on: the reply ends whole.
    f.DelayMs = 5;
    api.SetFault(QStringLiteral("GetMovie"), f);
    const tHttpGetResult whole = BlockingHttpGet(Url(QStringLiteral("GetMovie&GUID=m1")), 5000, 1000);
    ASSERT_FALSE(whole.Fault) << ClassOf(whole.Fault).toStdString();
    EXPECT_TRUE(whole.Body.contains("<Title>Alien</Title>"));
}

TEST_F(BlockingHttp, ABodyWithoutLengthIsCutAtTheCap)
{
    tFakeMMFault f;
    f.Kind = tFakeMMFault::Oversized;
    // The server offers 64 MiB against a cap of 1 MiB, with no length to warn the client
    // beforehand.
    f.Size = qint64(64) << 20;
    api.SetFault(QStringLiteral("GetTitleList"), f);
    const tHttpGetResult r = Get(QStringLiteral("GetTitleList"), 5000, qint64(1) << 20);
    EXPECT_EQ(ClassOf(r.Fault), QStringLiteral("EIdException: Response too large"));
    // The part received before the cut is not handed to the caller.
    EXPECT_TRUE(r.Body.isEmpty());
    // The connection of a cut reply is not used again.
    EXPECT_FALSE(Get(QStringLiteral("Ping")).Fault);
}

TEST_F(BlockingHttp, TheCallerWaitsOnItsOwnThreadAndMayStop)
{
    tFakeMMFault hang;
    hang.Kind = tFakeMMFault::Hang;
    api.SetFault(QStringLiteral("GetMovie"), hang);
    const std::thread::id caller = std::this_thread::get_id();
    int calls = 0;
    bool elsewhere = false;
    tHttpGetResult nested;
    tHttpGetOptions o;
    // The read time-out is set so high that only the callback can end this request within the
    // test.
    o.ReadTimeoutMs = 60000;
    o.Waiting = [&] {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        // A request made while this one waits goes over a connection of its own.
        if (++calls == 3) nested = Get(QStringLiteral("Ping"));
        // Returning false stops the request. The tenth call gives 10 < 10, so the count must end
        // at exactly 10, and a further call after the refusal would show.
        return calls < 10;
    };
    QElapsedTimer clock;
    clock.start();
    const tHttpGetResult r = BlockingHttpGet(Url(QStringLiteral("GetMovie&GUID=m1")), o);
    EXPECT_EQ(ClassOf(r.Fault), QStringLiteral("EAbort: Operation aborted"));
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(elsewhere);
    EXPECT_LT(clock.elapsed(), 20000);
    ASSERT_FALSE(nested.Fault) << ClassOf(nested.Fault).toStdString();
    EXPECT_EQ(nested.Status, 200);
}

TEST(BlockingHttpLibrary, WithoutTheClientLibraryARequestFailsAndSaysWhy)
{
    // In a process of its own: the library, once open, stays open for the tests after.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process gives its verdict by the exit code, 0 only when the message starts as
    // expected. _Exit ends it at once, without running static destructors or exit handlers.
    EXPECT_EXIT(
        {
            SetCurlLibraryFile(QStringLiteral("libno-such-http-client.so.4"));
            const tHttpGetResult r = BlockingHttpGet(QStringLiteral("http://127.0.0.1:9/"), 1000, 1000, kHttpDefaultMaxBody);
            const QString fault = r.Fault ? ClassOf(r.Fault) : QString();
            std::fprintf(stderr, "%s\n", qPrintable(fault));
            std::_Exit(fault.startsWith(QLatin1String("EIdException: The HTTP client library libno-such-http-client.so.4 cannot be opened")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
