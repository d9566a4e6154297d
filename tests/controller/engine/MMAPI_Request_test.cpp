// The base URL, the authentication suffix, one GET and the request with its error logging.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_ReplyHead.h"

using MMAPIRequests = EngineTest;

TEST_F(MMAPIRequests, TheBaseUrlNamesTheHostAndThePort)
{
    TGXME.PCNameIP = QStringLiteral("MediaPC");
    EXPECT_EQ(MMAPIBaseURL(), QStringLiteral("http://MediaPC:%1/?command=").arg(api.Port()));
    qunsetenv("TGX_MM_API_PORT");
    EXPECT_EQ(MMAPIBaseURL(), QStringLiteral("http://MediaPC:51415/?command="));
    qputenv("TGX_MM_API_PORT", "not a port");
    EXPECT_EQ(MMAPIPort(), 51415);
}

TEST_F(MMAPIRequests, TheAuthenticationSuffix)
{
    struct Case
    {
        QString key, user, password;
        QString creds;
        QString box;
    };
    const QString both = QStringLiteral("[ERROR] Only use [API Key] OR [Username/Password], not both.");
    const QString invalid = QStringLiteral("[ERROR] Invalid \"API Authentication\" settings.");
    const Case cases[] = {
        {QStringLiteral("K1"), QString(), QString(), QStringLiteral("&APIKey=K1"), QString()},
        {QStringLiteral("K1"), QStringLiteral("bob"), QString(), QStringLiteral("Exit"), both},
        {QStringLiteral("K1"), QString(), QStringLiteral("pw"), QStringLiteral("Exit"), both},
        {QString(), QString(), QStringLiteral("pw"), QStringLiteral("Exit"), invalid},
        {QString(), QStringLiteral("bob"), QString(), QStringLiteral("Exit"), invalid},
        {QString(), QString(), QString(), QStringLiteral("Exit"), invalid},
        {QString(), QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("&Username=bob&Password=pw"), QString()},
        // Values are percent-encoded: an "&" or "#" can neither end nor add a parameter.
        {QString(), QStringLiteral("J\u00f6rg M"), QStringLiteral("a&b#c=d"),
            QStringLiteral("&Username=J%C3%B6rg%20M&Password=a%26b%23c%3Dd"), QString()},
        {QStringLiteral("k&APIKey=x"), QString(), QString(), QStringLiteral("&APIKey=k%26APIKey%3Dx"), QString()},
    };
    for (const Case& c : cases) {
        prompts->shown.clear();
        TGXME.APIKey = c.key;
        TGXME.Username = c.user;
        TGXME.Password = c.password;
        EXPECT_EQ(MMAPIAuthParams(), c.creds) << c.creds.toStdString();
        EXPECT_EQ(prompts->shown, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
}

TEST_F(MMAPIRequests, CredentialsWithSeparatorsReachTheApiWhole)
{
    api.AcceptUser(QStringLiteral("J\u00f6rg M"), QStringLiteral("p&ss #1 \u00e9"));
    TGXME.APIKey.clear();
    TGXME.Username = QStringLiteral("J\u00f6rg M");
    TGXME.Password = QStringLiteral("p&ss #1 \u00e9");
    RebuildURL();
    const tMMAPIReply r = MMAPIRequest(memo, TGXME.BaseURL + QStringLiteral("Ping") + TGXME.Creds, true);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_TRUE(r.Reply.contains(QLatin1String("status=\"ok\"")));
    const tFakeMMRequest sent = api.Requests().last();
    EXPECT_EQ(sent.Param(QStringLiteral("Password")), TGXME.Password);
    EXPECT_EQ(sent.Params.size(), 3);
}

TEST_F(MMAPIRequests, ErrorTextsLoggedAndCounted)
{
    tFakeMMFault s500;
    s500.Kind = tFakeMMFault::Status;
    s500.Code = 500;
    s500.Body = "Internal failure";
    api.SetFault(QStringLiteral("GetMovie"), s500);
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=m") + TGXME.Creds;
    const tMMAPIReply bad = MMAPIRequest(memo, url, false);
    EXPECT_FALSE(bad.Ok);
    EXPECT_TRUE(bad.Reply.isEmpty());
    EXPECT_EQ(bad.Error, QStringLiteral("[500] EIdHTTPProtocolException:  Internal failure"));
    EXPECT_EQ(RunLog(), QStringList{bad.Error});
    EXPECT_EQ(memo.Lines(), QStringList{bad.Error});
    EXPECT_EQ(ErrorLog().last(), bad.Error);
    EXPECT_EQ(TGXME.ExportErrorCount, 1);

    // With SyncLogging the watched-flag logs and counter.
    TGXME.SyncLogging = true;
    api.SetDown(true);
    const tMMAPIReply refused = MMAPIRequest(memo, url, false);
    EXPECT_EQ(refused.Error, QStringLiteral("[ERROR] EIdSocketError:  Socket Error # 10061\r\nConnection refused."));
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    EXPECT_EQ(TGXME.SyncErrorCount, 1);
    EXPECT_EQ(FileLines(TGXME.SyncMsgLogFile), refused.Error.split(QStringLiteral("\r\n")));
    // The controller's watched push sets no header: the error line stands alone.
    EXPECT_EQ(FileLines(TGXME.SyncErrLogFile), refused.Error.split(QStringLiteral("\r\n")));

    // A host that does not resolve.
    TGXME.SyncLogging = false;
    TGXME.PCNameIP = QStringLiteral("no-such-host.invalid");
    const tMMAPIReply unknown = MMAPIGet(MMAPIBaseURL() + QStringLiteral("Ping"), true);
    EXPECT_EQ(unknown.Error, QStringLiteral("[ERROR] EIdSocketError:  Socket Error # 11001\r\nHost not found."));

    // A good answer: no line, no count.
    api.SetDown(false);
    api.ClearFaults();
    memo.Clear();
    const tMMAPIReply good = MMAPIRequest(memo, url, false);
    EXPECT_TRUE(good.Ok);
    EXPECT_TRUE(good.Error.isEmpty());
    EXPECT_TRUE(memo.Lines().isEmpty());
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
}

TEST_F(MMAPIRequests, RepliesOfEveryShape)
{
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=6f1c2a40-0000-4000-8000-0000000000a1") + TGXME.Creds;
    const tMMAPIReply plain = MMAPIGet(url, false);
    ASSERT_TRUE(plain.Ok);
    for (const tFakeMMFraming f : {tFakeMMFraming::Chunked, tFakeMMFraming::CloseDelimited}) {
        api.SetFraming(f);
        const tMMAPIReply r = MMAPIGet(url, false);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Reply, plain.Reply);
    }
    api.SetFraming(tFakeMMFraming::ContentLength);
    tFakeMMFault truncated;
    truncated.Kind = tFakeMMFault::Truncated;
    api.SetFault(QStringLiteral("GetMovie"), truncated);
    EXPECT_EQ(MMAPIGet(url, false).Error, QStringLiteral("[ERROR] EIdConnClosedGracefully:  Connection Closed Gracefully."));
    tFakeMMFault empty;
    empty.Kind = tFakeMMFault::EmptyBody;
    api.SetFault(QStringLiteral("GetMovie"), empty);
    const tMMAPIReply e = MMAPIGet(url, false);
    EXPECT_TRUE(e.Ok);
    EXPECT_TRUE(e.Reply.isEmpty());
}

TEST_F(MMAPIRequests, SecretsNeverReachALogInClear)
{
    TGXME.APIKey.clear();
    TGXME.Username = QStringLiteral("tester");
    TGXME.Password = QStringLiteral("s3cret&#");
    RebuildURL();
    TGXME.ShowMMAPICalls = true;
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=x") + TGXME.Creds;
    ShowMMAPICall(memo, url);
    EXPECT_EQ(memo.Lines().last(), QStringLiteral("       http://127.0.0.1:%1/?command=GetMovie&GUID=x&Username=tester&Password=*****").arg(api.Port()));
    // A server that echoes the request in its error body.
    tFakeMMFault echo;
    echo.Kind = tFakeMMFault::Status;
    echo.Code = 400;
    echo.Body = "Bad request: " + url.toUtf8() + " (password s3cret&#)";
    api.SetFault(QStringLiteral("GetMovie"), echo);
    const tMMAPIReply r = MMAPIRequest(memo, url, false);
    for (const QString& line : RunLog() + ErrorLog() + memo.Lines() + QStringList{r.Error}) {
        EXPECT_FALSE(line.contains(QLatin1String("s3cret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("s3cret%26%23"))) << line.toStdString();
    }
    EXPECT_TRUE(r.Error.contains(QLatin1String("Password=*****")));
    TGXME.APIKey = QStringLiteral("key-1234");
    EXPECT_EQ(MaskMMAPISecrets(QStringLiteral("x&APIKey=key-1234&y=1 key-1234")), QStringLiteral("x&APIKey=*****&y=1 *****"));
    TGXME.ShowMMAPICalls = false;
    memo.Clear();
    ShowMMAPICall(memo, url);
    EXPECT_TRUE(memo.Lines().isEmpty());
}

TEST(MMAPIReplies, DocumentsAreReadWithoutEntities)
{
    TMMAPIReplyHead head;
    EXPECT_TRUE(head.Load(QStringLiteral("<?xml version=\"1.0\"?><Response status=\"OK\"><Titles/></Response>")));
    EXPECT_EQ(head.Status(), QStringLiteral("ok"));
    EXPECT_FALSE(head.Load(QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Response status=\"ok\">&e;</Response>")));
    EXPECT_EQ(head.Status(), QString());
    EXPECT_FALSE(head.Load(QStringLiteral("<html><body>Bad Gateway<br></body></html>")));
    EXPECT_FALSE(head.Load(QString()));
    EXPECT_TRUE(head.Load(QStringLiteral("<Response><Titles/></Response>")));
    EXPECT_EQ(head.Status(), QString());
}
