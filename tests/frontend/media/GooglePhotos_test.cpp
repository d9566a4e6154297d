// The photo-service client against the fake sign-in and photo server: the token file, the token
// refresh, the sign-in on the loopback, and the parsers of the service's answers.
#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "frontend/media/TGX_GooglePhotos.h"
#include "platform/HttpsDownload.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakePhotoService.h"
#include "tests/support/PhotoServerTest.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Listening on port 0 makes the system choose an unused port. The probe closes when it goes out of
// scope, which leaves the number for the sign-in listener to bind.
quint16 FreeLoopbackPortForPhotos()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Gives the permission bits alone, without the file type: a regular file with mode 0100600 yields
// 0600. A file that cannot be read by stat gives -1, which can never equal an expected mode.
int ModeOfPhotoFile(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Writes the token file directly, past StoreRefreshToken, so that a case can plant contents and
// permissions the store would not produce. The mode is set after writing because opening an
// existing file keeps its old mode and a new one is subject to the umask.
void WriteTokenFileWithMode(const QByteArray& bytes, int mode)
{
    const QString name = GPhotosTokenFileName();
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(name).constData(), mode_t(mode));
}

// Sends one raw request to the sign-in listener while the main thread's events run, and
// returns what came back.
QByteArray SendToSignIn(quint16 port, const QByteArray& request)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    QByteArray got;
    // The request is written from the connected signal, since the connection is made while the
    // loop below runs.
    QObject::connect(&s, &QTcpSocket::connected, [&] { s.write(request); });
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { got += s.readAll(); });
    QDeadlineTimer bound(20000);
    // Blocking waits would keep the listener from running if it shares this thread, so events are
    // pumped instead. The loop ends when the other side closes or the connection fails, and after
    // 20 seconds at the latest; a refused connection therefore returns an empty answer.
    while (s.state() != QAbstractSocket::UnconnectedState && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Collects bytes that were still buffered when the connection closed.
    got += s.readAll();
    return got;
}

// Gives each test a program folder of its own and a provider whose addresses lead to the fake
// server. The program folder is a member and so exists before SetUp runs, which matters because
// the provider settings and the token file are kept below it.
class GooglePhotosClientTest : public PhotoServerTest<::testing::Test>
{
protected:
    void SetUp() override
    {
        TrustServer();
        // The port has to be known before the provider is set up, because the sign-in later
        // listens on the port stored there.
        port = FreeLoopbackPortForPhotos();
        server->PointProviderAtMe(port);
        server->Override = nullptr;
        // Several tests compare exact request counts, so they have to start from an empty record.
        server->ClearRequests();
    }
    // The list of extra certificates outlives the fixture object, so it is emptied for the tests
    // that follow.
    void TearDown() override { SetExtraTrustedCertificates({}); }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    quint16 port = 0;
};

} // namespace

TEST_F(GooglePhotosClientTest, TokenFileIsOwnerOnlyWhateverTheUmaskAndDistrustedWhenWider)
{
    // With the umask at 0 nothing is masked away, so a file created with default permissions would
    // show up as wider than 0600. The umask belongs to the whole process and is put back straight
    // after the store.
    const mode_t old = ::umask(0);
    ASSERT_TRUE(StoreRefreshToken("refresh-abc"));
    ::umask(old);
    EXPECT_EQ(ModeOfPhotoFile(GPhotosTokenFileName()), 0600);
    EXPECT_TRUE(GPhotosTokenFileName().startsWith(program.path() + "registry/user/"));
    EXPECT_EQ(ReadStoredRefreshToken(), "refresh-abc");
    EXPECT_TRUE(QDir(QFileInfo(GPhotosTokenFileName()).path()).entryList({"*.tmp"}, QDir::Files).isEmpty())
        << "no temporary file is left";

    // An empty expected value means that the file is refused. The two rows with wider modes hold a
    // token that would be accepted at 0600, so the permissions alone decide there. The first row
    // also shows that a trailing line end is dropped, while a space inside the text makes the
    // token invalid.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int mode;
        QString expected;
    } cases[] = {
        {"owner only", "refresh-xyz\n", 0600, "refresh-xyz"},
        {"empty", "", 0600, ""},
        {"garbage", QByteArray("\x01\xFFnot a token", 13), 0600, ""},
        {"spaces inside", "two words", 0600, ""},
        {"world-readable", "refresh-xyz", 0644, ""},
        {"group-writable", "refresh-xyz", 0620, ""},
        {"oversized", QByteArray(5000, 'a'), 0600, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTokenFileWithMode(c.bytes, c.mode);
        EXPECT_EQ(ReadStoredRefreshToken(), c.expected);
        // Drops the authenticator of the row before, so that the result of the setup depends on
        // the file just written.
        OAuth2.reset();
        EXPECT_EQ(SetupOAuth2Authenticator(GooglePhotosProvider()), !c.expected.isEmpty());
    }
    EXPECT_EQ(server->Requests().size(), 0) << "setting up never talks to the service";

    ASSERT_TRUE(StoreRefreshToken(""));
    EXPECT_FALSE(QFile::exists(GPhotosTokenFileName())) << "an empty token deletes the file";
}

TEST_F(GooglePhotosClientTest, ProviderDefaultsAndStoredValues)
{
    // the fixture pointed the provider at the fake; a fresh registry gives the defaults
    EXPECT_EQ(GooglePhotosProvider().AccessTokenEndpoint, server->Base() + "/o/oauth2/token");
    EXPECT_EQ(GooglePhotosProvider().LoopbackPort, port);
    // A second program folder takes the place of the fixture's. Its registry is empty, so the port
    // read next is the default 2132 and not the one chosen in SetUp.
    TestProgramDir fresh;
    const TProviderInfo p = GooglePhotosProvider();
    EXPECT_EQ(p.LoopbackPort, 2132);
    EXPECT_TRUE(p.AuthorizationEndpoint.startsWith("https://") && p.AuthorizationEndpoint.endsWith("/o/oauth2/auth"));
    EXPECT_TRUE(p.AccessTokenEndpoint.endsWith("/o/oauth2/token"));
    EXPECT_TRUE(p.ClientID.startsWith("90817263540-qz7mwr2tkx5vhb9dpl3cjn6fsy8gua4e."));
    EXPECT_EQ(p.ClientSecret, "Qm4TzLw8RkPv2HnYc7XdJf5S");
    EXPECT_TRUE(p.Scopes.endsWith("photoslibrary.readonly"));
    EXPECT_EQ(p.AuthName, "GooglePhotos");
}

TEST_F(GooglePhotosClientTest, RefreshSendsTheFormOnceWithinTheTokensLifetime)
{
    ASSERT_TRUE(StoreRefreshToken(server->RefreshToken));
    ASSERT_TRUE(SetupOAuth2Authenticator(GooglePhotosProvider()));
    RefreshAccessToken();
    // Stops the test here if nothing was recorded, since the next line takes the first element of
    // the list.
    ASSERT_EQ(server->Requests().size(), 1);
    const tFakePhotoRequest r = server->Requests().at(0);
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/o/oauth2/token");
    EXPECT_EQ(r.FormValue("grant_type"), "refresh_token");
    EXPECT_EQ(r.FormValue("refresh_token"), server->RefreshToken);
    EXPECT_EQ(r.FormValue("client_id"), GooglePhotosProvider().ClientID);
    EXPECT_EQ(r.FormValue("client_secret"), GooglePhotosProvider().ClientSecret);
    EXPECT_EQ(OAuth2->AccessToken, "access-1");
    EXPECT_GT(OAuth2->AccessTokenExpiry, DelphiNow());
    RefreshAccessToken();
    // Setting up again must keep the access token already held; otherwise the refresh after it
    // would send a second request.
    SetupOAuth2Authenticator(GooglePhotosProvider());
    RefreshAccessToken();
    EXPECT_EQ(server->Count("/o/oauth2/token"), 1) << "no second request while the token is valid";
}

TEST_F(GooglePhotosClientTest, TokenAnswersWithoutAccessTokenOrWithOddFieldsAreTakenSafely)
{
    // The value old-access in the access column means that the token held before stays in use. An
    // expiry that is absent, not a number or negative leaves the expiry at 0 while the new token
    // is still taken. A token given as the number 17 is not converted to text but ignored.
    const struct
    {
        const char* name;
        int status;
        QByteArray body;
        QString access;
        bool expiryZero;
        QString storedRefresh;
    } cases[] = {
        {"revoked", 400, R"({"error":"invalid_grant"})", "old-access", true, "refresh-1"},
        {"not JSON", 502, "<html>bad gateway</html>", "old-access", true, "refresh-1"},
        {"no expiry", 200, R"({"access_token":"new-a"})", "new-a", true, "refresh-1"},
        {"expiry not a number", 200, R"({"access_token":"new-b","expires_in":"soon"})", "new-b", true, "refresh-1"},
        {"negative expiry", 200, R"({"access_token":"new-c","expires_in":-5})", "new-c", true, "refresh-1"},
        {"new refresh token", 200, R"({"access_token":"new-d","expires_in":60,"refresh_token":"refresh-2","extra":[1]})",
            "new-d", false, "refresh-2"},
        {"access token of another type", 200, R"({"access_token":17})", "old-access", true, "refresh-1"},
    };
    // Logging is switched on so that the search for secrets at the end has a log to look through.
    DebugLogging = true;
    DebugLogFile = program.path() + "Logs/debug.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StoreRefreshToken("refresh-1"));
        // A new authenticator is needed for each row: the row with expires_in 60 leaves a token
        // that is still valid, and a refresh within its lifetime sends no request, so the row
        // after it would never see its own answer.
        OAuth2.reset();
        ASSERT_TRUE(SetupOAuth2Authenticator(GooglePhotosProvider()));
        // A known old value makes it visible whether the answer replaced the token or left it
        // alone.
        OAuth2->AccessToken = "old-access";
        server->Override = [&c](const tFakePhotoRequest&) { return tFakePhotoAnswer{c.status, c.body}; };
        RefreshAccessToken();
        EXPECT_EQ(OAuth2->AccessToken, c.access);
        EXPECT_EQ(OAuth2->AccessTokenExpiry == 0, c.expiryZero);
        EXPECT_EQ(ReadStoredRefreshToken(), c.storedRefresh) << "the refresh token is stored again every time";
    }
    // Removes the answer of the last row, so that it cannot serve a later request.
    server->Override = nullptr;
    QFile log(DebugLogFile.value());
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        // Covers a stored refresh token, its replacement, an access token and the client secret;
        // none of them may appear in the log.
        for (const char* secret : {"refresh-1", "refresh-2", "new-d", "Qm4TzLw8RkPv2HnYc7XdJf5S"})
            EXPECT_FALSE(text.contains(secret)) << secret;
    }
    // A failed refresh, such as the 400 and 502 answers above, must not open a dialog.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// A client that trickles its request, a byte now and then, cannot hold the listener: the
// whole request has one deadline from the connection on, and a later sign-in answer is
// still taken.
TEST_F(GooglePhotosClientTest, SignInDropsAConnectionThatTricklesItsRequestPastTheDeadline)
{
    // Takes the place of the system browser and records the address the sign-in opens.
    tFakeBrowser browser;
    tGPhotosSignIn signIn;
    // With one byte every 200 ms, a limit of 1000 ms lets about five bytes through before the
    // connection has to be dropped.
    signIn.RequestTimeLimitMs = 1000;
    ASSERT_TRUE(signIn.Start([](bool) {}));

    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, signIn.Port());
    ASSERT_TRUE(s.waitForConnected(5000));
    // One byte every 200 ms (an idle timer would take each as a sign of life): the whole line
    // would take half a minute.
    const QByteArray request = "GET /?state=" + QByteArray(130, 'x') + "&code=y HTTP/1.1\r\n";
    int sent = 0;
    // Longer than the half minute the whole line takes, so a listener without a deadline is caught
    // by the checks below and not by a test that hangs.
    QDeadlineTimer bound(60000);
    QElapsedTimer pace;
    pace.start();
    while (s.state() == QAbstractSocket::ConnectedState && !bound.hasExpired()) {
        // The last two bytes, the line end, are held back: the line has 160 bytes and at most 158
        // are sent, so the request can never become complete.
        if (pace.elapsed() >= 200 && sent < request.size() - 2) {
            s.write(request.mid(sent++, 1));
            // Pushes the byte out at once; left in the buffer, several could arrive together and
            // the trickle would be lost.
            s.flush();
            pace.restart();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_NE(s.state(), QAbstractSocket::ConnectedState) << "the trickling client still holds the connection";
    EXPECT_LT(sent, request.size() - 2) << "the request line was never left unfinished";
    EXPECT_TRUE(s.readAll().isEmpty()) << "an unfinished request got an answer";
    // The listener still takes a whole request.
    EXPECT_TRUE(SendToSignIn(signIn.Port(), "GET /?state=forged&code=z HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200 OK"));
}

// Connections above the cap are closed at once; those held keep their places until their
// deadline, and a place given up is taken again.
TEST_F(GooglePhotosClientTest, SignInHoldsAtMostItsCapOfConnections)
{
    tFakeBrowser browser;
    tGPhotosSignIn signIn;
    signIn.MaxConnections = 3;
    // Longer than the 30 seconds allowed for the extra connection to close, so the three held ones
    // cannot run into their own deadline first and free a place.
    signIn.RequestTimeLimitMs = 60000;
    ASSERT_TRUE(signIn.Start([](bool) {}));
    // Sockets can be neither copied nor moved, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, signIn.Port());
        ASSERT_TRUE(held.back()->waitForConnected(5000));
        // An unfinished request keeps the connection waiting for the rest, and with it the place
        // it occupies.
        held.back()->write("GET /");
        held.back()->flush();
    }
    QTcpSocket over;
    over.connectToHost(QHostAddress::LocalHost, signIn.Port());
    // Connecting succeeds even above the cap, because the system completes the handshake before
    // the listener accepts. The refusal shows as a close afterwards, which the loop below waits
    // for.
    ASSERT_TRUE(over.waitForConnected(5000));
    QDeadlineTimer bound(30000);
    while (over.state() == QAbstractSocket::ConnectedState && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(over.state(), QAbstractSocket::ConnectedState) << "a fourth connection was held";
    for (auto& s : held) EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    // Closes at once, without the orderly shutdown that would first send pending data.
    held[0]->abort();
    held.erase(held.begin());
    // The listener sees the place given up a moment later.
    bool answered = false;
    // Until the place is free again an attempt is closed without an answer and returns quickly, so
    // it is repeated up to 20 times.
    for (int i = 0; i < 20 && !answered; ++i)
        answered = SendToSignIn(signIn.Port(), "GET /?state=forged&code=z HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200 OK");
    EXPECT_TRUE(answered);
}

TEST_F(GooglePhotosClientTest, SignInOpensTheBrowserIgnoresForeignRedirectsAndStoresTheToken)
{
    tFakeBrowser browser;
    tGPhotosSignIn signIn;
    // Collects the results passed to the callback, so the test can tell no call, one call and
    // several calls apart.
    QList<bool> done;
    ASSERT_TRUE(signIn.Start([&](bool connected) { done.append(connected); }));
    EXPECT_EQ(signIn.Port(), port);
    EXPECT_EQ(server->Requests().size(), 0);

    // The count is asserted because the next line takes the first opened address.
    ASSERT_EQ(browser.Opened.size(), 1);
    const QUrl opened = browser.Opened.at(0);
    EXPECT_EQ(opened.toString(QUrl::RemoveQuery), server->Base() + "/o/oauth2/auth");
    const QUrlQuery q(opened);
    EXPECT_EQ(q.queryItemValue("response_type"), "code");
    EXPECT_EQ(q.queryItemValue("client_id", QUrl::FullyDecoded), GooglePhotosProvider().ClientID);
    EXPECT_EQ(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), QString("http://127.0.0.1:%1").arg(port));
    EXPECT_EQ(q.queryItemValue("scope", QUrl::FullyDecoded), GooglePhotosProvider().Scopes);
    // The state ties the answer to this sign-in: the redirect is accepted only if it brings the
    // same value back, so it has to be long enough not to be guessed.
    const QString state = q.queryItemValue("state", QUrl::FullyDecoded);
    EXPECT_GE(state.size(), 16);
    EXPECT_EQ(state, signIn.State());

    const QByteArray code = server->Code.toLatin1();
    // Encoded because the state may hold characters that have a meaning of their own in a query.
    const QByteArray rightState = QUrl::toPercentEncoding(state);
    // Apart from the malformed one, each request is wrong in one respect and otherwise plausible.
    // The oversized and the POST request even carry the right code and state, so it must be the
    // length or the method that gets them refused.
    const struct
    {
        const char* name;
        QByteArray request;
    } ignored[] = {
        {"wrong state", "GET /?code=" + code + "&state=forged HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"no state", "GET /?code=" + code + " HTTP/1.1\r\n\r\n"},
        {"refused consent", "GET /?error=access_denied&state=" + rightState + " HTTP/1.1\r\n\r\n"},
        {"no code", "GET /?state=" + rightState + " HTTP/1.1\r\n\r\n"},
        {"oversized", "GET /?code=" + code + "&state=" + rightState + "&pad=" + QByteArray(20000, 'p') + " HTTP/1.1\r\n\r\n"},
        {"malformed", "\x16\x03\x01 garbage without a request line\r\n\r\n"},
        {"post", "POST /?code=" + code + "&state=" + rightState + " HTTP/1.1\r\n\r\n"},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = SendToSignIn(port, c.request);
        if (c.request.size() < kSignInMaxRequestBytes) { // a refused long request may be cut off
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 ")) << answer.left(40).toStdString();
            // The answer ends with the blank line after the headers, so it has no body.
            EXPECT_TRUE(answer.endsWith("\r\n\r\n")) << "no content goes back";
        }
        // A refused request must neither end the wait nor report a result; the right answer may
        // still come.
        EXPECT_TRUE(signIn.Listening());
        EXPECT_TRUE(done.isEmpty());
    }
    EXPECT_EQ(server->Count("/o/oauth2/token"), 0) << "no code was traded";
    EXPECT_FALSE(QFile::exists(GPhotosTokenFileName()));

    // The parameters come in another order than in the refused requests and with an extra one, so
    // the listener has to find them by name.
    SendToSignIn(port, "GET /?state=" + rightState + "&code=" + code + "&scope=x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The code has been traded and the callback has run, once, by the time the connection is
    // closed and the helper returns.
    ASSERT_EQ(done, QList<bool>{true});
    ASSERT_EQ(server->Count("/o/oauth2/token"), 1);
    const tFakePhotoRequest exchange = server->Requests().last();
    EXPECT_EQ(exchange.FormValue("grant_type"), "authorization_code");
    EXPECT_EQ(exchange.FormValue("code"), server->Code);
    // OAuth 2 requires the exchange to repeat the redirect address used in the authorization
    // request, port included.
    EXPECT_EQ(exchange.FormValue("redirect_uri"), QString("http://127.0.0.1:%1").arg(port));
    EXPECT_EQ(ModeOfPhotoFile(GPhotosTokenFileName()), 0600);
    EXPECT_EQ(ReadStoredRefreshToken(), server->RefreshToken);
    EXPECT_FALSE(signIn.Listening()) << "the listener closes after a completed sign-in";
    EXPECT_EQ(OAuth2->AccessToken, "access-1");
}

TEST_F(GooglePhotosClientTest, SignInListensOnTheLoopbackAddressOnly)
{
    tFakeBrowser browser;
    tGPhotosSignIn signIn;
    ASSERT_TRUE(signIn.Start([](bool) {}));
    QList<QHostAddress> others{QHostAddress::LocalHostIPv6};
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a != QHostAddress(QHostAddress::LocalHost) && !others.contains(a))
            others.append(a);
    for (const QHostAddress& a : others) {
        SCOPED_TRACE(a.toString().toStdString());
        QTcpSocket s;
        s.connectToHost(a, port);
        EXPECT_FALSE(s.waitForConnected(3000));
    }
    QTcpSocket loop;
    loop.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(loop.waitForConnected(3000));
    loop.abort();
    signIn.Stop();
    EXPECT_FALSE(signIn.Listening());
}

TEST(GooglePhotosParsers, AlbumListPages)
{
    // The parser returns the token of the next page and reports through valid whether the text was
    // JSON. An absent text field becomes the word missing, and an absent or unreadable count
    // becomes 0. The count is accepted both as text, as in "12", and as a number, as in 7.
    const struct
    {
        const char* name;
        QByteArray json;
        bool valid;
        QString next;
        QList<TGooglePhotoAlbum> albums;
    } cases[] = {
        {"not JSON", "<html>", false, "", {}},
        {"empty object", "{}", true, "", {}},
        {"full album and a token", R"({"albums":[{"id":"A1","title":"Beach","productUrl":"p","mediaItemsCount":"12",
            "coverPhotoBaseUrl":"https://c/1","coverPhotoMediaItemId":"M1"}],"nextPageToken":"t2"})",
            true, "t2", {{"A1", "Beach", "p", 12, "https://c/1", "M1"}}},
        {"without cover or count", R"({"albums":[{"id":"A2","title":"Empty"}]})", true, "",
            {{"A2", "Empty", "missing", 0, "missing", "missing"}}},
        {"count not a number", R"({"albums":[{"id":"A3","mediaItemsCount":"lots"},{"id":"A4","mediaItemsCount":7}]})", true,
            "", {{"A3", "missing", "missing", 0, "missing", "missing"}, {"A4", "missing", "missing", 7, "missing", "missing"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TGooglePhotoAlbum> albums;
        // Starts as true, the opposite of what the row that is not JSON expects, so the parser has
        // to set it.
        bool valid = true;
        EXPECT_EQ(ParseGPhotosAlbumsJSON(c.json, albums, valid), c.next);
        EXPECT_EQ(valid, c.valid);
        // Asserted because the loop uses one index for both lists.
        ASSERT_EQ(albums.size(), c.albums.size());
        for (int i = 0; i < albums.size(); ++i) {
            EXPECT_EQ(albums[i].ID, c.albums[i].ID);
            EXPECT_EQ(albums[i].Title, c.albums[i].Title);
            EXPECT_EQ(albums[i].MediaItemsCount, c.albums[i].MediaItemsCount);
            EXPECT_EQ(albums[i].CoverPhotoBaseURL, c.albums[i].CoverPhotoBaseURL);
            EXPECT_EQ(albums[i].CoverPhotoMediaItemID, c.albums[i].CoverPhotoMediaItemID);
        }
    }
    // many albums on one page
    QByteArray big = R"({"albums":[)";
    // Builds one object per album, x0 to x9999, with a comma before each but the first.
    for (int i = 0; i < 10000; ++i)
        big += (i ? "," : "") + QByteArray(R"({"id":"x)") + QByteArray::number(i) + R"("})";
    big += "]}";
    QList<TGooglePhotoAlbum> albums;
    bool valid = false;
    ParseGPhotosAlbumsJSON(big, albums, valid);
    EXPECT_EQ(albums.size(), 10000);
    EXPECT_EQ(albums.last().ID, "x9999");
}

TEST(GooglePhotosParsers, AlbumRefreshAnswers)
{
    // Three outcomes are told apart: text that is not JSON, JSON without album data such as an
    // error object, and an album. One of the two fields, count or cover, is enough for an album;
    // the other then gets 0 or the word missing.
    const struct
    {
        const char* name;
        QByteArray json;
        tCoverParse result;
        int count;
        QString cover;
        QString next;
    } cases[] = {
        {"not JSON", "oops", tCoverParse::NotJSON, 0, "", ""},
        {"error object", R"({"error":{"code":404,"message":"not found"}})", tCoverParse::NoAlbum, 0, "", ""},
        {"no album fields", R"({"id":"A1","title":"x"})", tCoverParse::NoAlbum, 0, "", ""},
        {"count only", R"({"mediaItemsCount":"5"})", tCoverParse::Album, 5, "missing", ""},
        {"cover only", R"({"coverPhotoBaseUrl":"https://c/2"})", tCoverParse::Album, 0, "https://c/2", ""},
        {"both and a token", R"({"mediaItemsCount":"9","coverPhotoBaseUrl":"https://c/3","nextPageToken":"n"})",
            tCoverParse::Album, 9, "https://c/3", "n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values no row expects from the parser show whether it wrote to the cover. It may do so
        // for an album only, so a failed refresh cannot wipe out the cover already known.
        tGPhotosAlbumCover cover{-1, "unchanged"};
        // Unlike the cover, the page token is overwritten in all rows, with an empty text if the
        // answer has none.
        QString next = "stale";
        EXPECT_EQ(ParseGPhotosAlbumCoverJSON(c.json, cover, next), c.result);
        EXPECT_EQ(next, c.next);
        if (c.result == tCoverParse::Album) {
            EXPECT_EQ(cover.MediaItemsCount, c.count);
            EXPECT_EQ(cover.CoverPhotoBaseURL, c.cover);
        } else {
            EXPECT_EQ(cover.MediaItemsCount, -1);
            EXPECT_EQ(cover.CoverPhotoBaseURL, "unchanged");
        }
    }
}

TEST(GooglePhotosParsers, ItemListingKeepsImagesOnly)
{
    QStringList items;
    bool valid = false;
    // Of five entries two stay: the JPEG with address a, and the PNG, whose absent address becomes
    // the word missing. The video, the entry without a type and the type imag, which is too short
    // to begin with image, are left out.
    const QString next = ParseGPhotosAlbumJSON(R"({"mediaItems":[{"mimeType":"video/mp4","baseUrl":"v"},
        {"mimeType":"image/jpeg","baseUrl":"a"},{"baseUrl":"no type"},{"mimeType":"image/png"},
        {"mimeType":"imag","baseUrl":"short"}],"nextPageToken":"p2"})",
        items, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(next, "p2");
    EXPECT_EQ(items, (QStringList{"a", "missing"}));
    EXPECT_EQ(ParseGPhotosAlbumJSON("[not json", items, valid), "");
    EXPECT_FALSE(valid);
    // Text that is not JSON leaves the list as it was, so the items of earlier pages are kept.
    EXPECT_EQ(items.size(), 2);
}

TEST_F(GooglePhotosClientTest, ListingStopsAtATokenThatComesAgainAndIsDumpedOnlyWithDebugLogging)
{
    ASSERT_TRUE(StoreRefreshToken(server->RefreshToken));
    ASSERT_TRUE(SetupOAuth2Authenticator(GooglePhotosProvider()));
    RefreshAccessToken();
    // Each search answers with one image and the same page token, which would keep a loop that
    // only looks for an empty token running for ever.
    server->Override = [](const tFakePhotoRequest& r) {
        if (r.Path != "/v1/mediaItems:search")
            return tFakePhotoAnswer{};
        return tFakePhotoAnswer{200, R"({"mediaItems":[{"mimeType":"image/jpeg","baseUrl":"u"}],"nextPageToken":"again"})"};
    };
    // The first page brings the token again, the second is requested with it and brings it once
    // more, and there the listing stops: two requests with one image each.
    EXPECT_EQ(GetGPhotosAlbum("AL1").size(), 2);
    EXPECT_EQ(server->Count("/v1/mediaItems:search"), 2);
    EXPECT_FALSE(QFile::exists(GPhotoAlbumDumpFileName()));
    const tFakePhotoRequest second = server->Requests().last();
    EXPECT_EQ(second.Authorization, "Bearer access-1");
    EXPECT_TRUE(second.Body.contains(R"("pageToken":"again")"));
    EXPECT_TRUE(second.Body.contains(R"("albumId":"AL1")"));

    DebugLogging = true;
    GetGPhotosAlbum("AL1");
    EXPECT_EQ(ModeOfPhotoFile(GPhotoAlbumDumpFileName()), 0600);
    GetGPhotosAlbum("AL1");
    QFile dump(GPhotoAlbumDumpFileName());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // One load gets two pages with the word once in each. The album was loaded twice with logging
    // on, so a dump that kept growing would give 4.
    EXPECT_EQ(dump.readAll().count("mediaItems"), 2) << "replaced at each load, the pages appended";
}
