// The base URL, the authentication suffix, one GET and the request with its error logging.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "shared/TGX_XMLLoad.h"

using MMAPIRequests = EngineTest;

// Reads the host from the settings and the port from the environment, where the default of 51415
// stands in for a missing or unreadable value.
TEST_F(MMAPIRequests, TheBaseUrlNamesTheHostAndThePort)
{
    TGXME.PCNameIP = QStringLiteral("MediaPC");
    EXPECT_EQ(MMAPIBaseURL(), QStringLiteral("http://MediaPC:%1/?command=").arg(api.Port()));
    // The port is looked up again at each call, so the change shows at once without rebuilding
    // anything.
    qunsetenv("TGX_MM_API_PORT");
    EXPECT_EQ(MMAPIBaseURL(), QStringLiteral("http://MediaPC:51415/?command="));
    qputenv("TGX_MM_API_PORT", "not a port");
    EXPECT_EQ(MMAPIPort(), 51415);
}

// Runs through the combinations of key, user name and password and checks the suffix together with
// the message shown.
TEST_F(MMAPIRequests, TheAuthenticationSuffix)
{
    // The first three fields are the settings; creds is the suffix expected from them and box the
    // message, empty when none may appear.
    struct Case
    {
        QString key, user, password;
        QString creds;
        QString box;
    };
    const QString both = QStringLiteral("[ERROR] Only use [API Key] OR [Username/Password], not both.");
    const QString invalid = QStringLiteral("[ERROR] Invalid \"API Authentication\" settings.");
    // Valid settings are a key alone or a complete pair of name and password. A key with either
    // half of the pair gives the first message; half a pair or nothing at all gives the second. In
    // these cases the word Exit is returned in place of a suffix, so callers must look for it
    // before they build an address.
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
        // The prompts shown are collected across cases, so they are emptied for the comparison
        // with this row alone.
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
    // A key left beside the name and password would make the settings invalid and the suffix Exit.
    TGXME.APIKey.clear();
    TGXME.Username = QStringLiteral("J\u00f6rg M");
    TGXME.Password = QStringLiteral("p&ss #1 \u00e9");
    // The base address and the suffix are kept ready in TGXME, so they have to be rebuilt after
    // the fields change and before the request below uses them.
    RebuildURL();
    const tMMAPIReply r = MMAPIRequest(memo, TGXME.BaseURL + QStringLiteral("Ping") + TGXME.Creds, true);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_TRUE(r.Reply.contains(QLatin1String("status=\"ok\"")));
    const tFakeMMRequest sent = api.Requests().last();
    EXPECT_EQ(sent.Param(QStringLiteral("Password")), TGXME.Password);
    // The three are command, Username and Password. If the ampersand in the password were sent as
    // it is, the password would end at p and the rest would arrive as a fourth parameter.
    EXPECT_EQ(sent.Params.size(), 3);
}

// Takes one address through a server error, a refused connection and a good answer, with an
// unknown host between them, and checks which logs and counters move each time.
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
    // The body of a failed request is not handed on as a reply; its text appears in Error after
    // the status code.
    EXPECT_TRUE(bad.Reply.isEmpty());
    EXPECT_EQ(bad.Error, QStringLiteral("[500] EIdHTTPProtocolException:  Internal failure"));
    // The same line goes to the run log, the memo and the error log.
    EXPECT_EQ(RunLog(), QStringList{bad.Error});
    EXPECT_EQ(memo.Lines(), QStringList{bad.Error});
    EXPECT_EQ(ErrorLog().last(), bad.Error);
    EXPECT_EQ(TGXME.ExportErrorCount, 1);

    // With SyncLogging the watched-flag logs and counter.
    TGXME.SyncLogging = true;
    api.SetDown(true);
    const tMMAPIReply refused = MMAPIRequest(memo, url, false);
    // The message contains a line break, so one error fills two lines of a log file. That is why
    // the expected lines are made by splitting it.
    EXPECT_EQ(refused.Error, QStringLiteral("[ERROR] EIdSocketError:  Socket Error # 10061\r\nConnection refused."));
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    EXPECT_EQ(TGXME.SyncErrorCount, 1);
    EXPECT_EQ(FileLines(TGXME.SyncMsgLogFile), refused.Error.split(QStringLiteral("\r\n")));
    // The controller's watched push sets no header: the error line stands alone.
    EXPECT_EQ(FileLines(TGXME.SyncErrLogFile), refused.Error.split(QStringLiteral("\r\n")));

    // A host that does not resolve.
    TGXME.SyncLogging = false;
    // Names under .invalid are reserved and never resolve, so the result does not depend on the
    // network.
    TGXME.PCNameIP = QStringLiteral("no-such-host.invalid");
    // MMAPIGet returns the error without counting it; the count of 1 at the end of the test would
    // otherwise be 2.
    const tMMAPIReply unknown = MMAPIGet(MMAPIBaseURL() + QStringLiteral("Ping"), true);
    EXPECT_EQ(unknown.Error, QStringLiteral("[ERROR] EIdSocketError:  Socket Error # 11001\r\nHost not found."));

    // A good answer: no line, no count.
    api.SetDown(false);
    // The status 500 set at the start is still in force for GetMovie and has to be cleared before
    // a good answer can come.
    api.ClearFaults();
    memo.Clear();
    // The address was built before PCNameIP was changed, so it still leads to the fake server.
    const tMMAPIReply good = MMAPIRequest(memo, url, false);
    EXPECT_TRUE(good.Ok);
    EXPECT_TRUE(good.Error.isEmpty());
    EXPECT_TRUE(memo.Lines().isEmpty());
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
}

TEST_F(MMAPIRequests, RepliesOfEveryShape)
{
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=6f1c2a40-0000-4000-8000-0000000000a1") + TGXME.Creds;
    // The reply in the server's initial framing is the reference for the other two.
    const tMMAPIReply plain = MMAPIGet(url, false);
    ASSERT_TRUE(plain.Ok);
    for (const tFakeMMFraming f : {tFakeMMFraming::Chunked, tFakeMMFraming::CloseDelimited}) {
        api.SetFraming(f);
        const tMMAPIReply r = MMAPIGet(url, false);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Reply, plain.Reply);
    }
    // Back to a stated length, against which the client can tell that a body stopped short.
    api.SetFraming(tFakeMMFraming::ContentLength);
    tFakeMMFault truncated;
    truncated.Kind = tFakeMMFault::Truncated;
    api.SetFault(QStringLiteral("GetMovie"), truncated);
    EXPECT_EQ(MMAPIGet(url, false).Error, QStringLiteral("[ERROR] EIdConnClosedGracefully:  Connection Closed Gracefully."));
    tFakeMMFault empty;
    empty.Kind = tFakeMMFault::EmptyBody;
    api.SetFault(QStringLiteral("GetMovie"), empty);
    const tMMAPIReply e = MMAPIGet(url, false);
    // An empty body counts as a successful GET at this level; whether it is usable is for the
    // caller to decide.
    EXPECT_TRUE(e.Ok);
    EXPECT_TRUE(e.Reply.isEmpty());
}

TEST_F(MMAPIRequests, SecretsNeverReachALogInClear)
{
    TGXME.APIKey.clear();
    TGXME.Username = QStringLiteral("tester");
    // The ampersand and the hash make the encoded password differ from the plain one, so the
    // masking has to find both forms.
    TGXME.Password = QStringLiteral("s3cret&#");
    RebuildURL();
    TGXME.ShowMMAPICalls = true;
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=x") + TGXME.Creds;
    ShowMMAPICall(memo, url);
    // Only the password is replaced. The user name stays readable, and the mask has a fixed length
    // that does not give away that of the password.
    EXPECT_EQ(memo.Lines().last(), QStringLiteral("       http://127.0.0.1:%1/?command=GetMovie&GUID=x&Username=tester&Password=*****").arg(api.Port()));
    // A server that echoes the request in its error body.
    tFakeMMFault echo;
    echo.Kind = tFakeMMFault::Status;
    echo.Code = 400;
    // The address carries the password encoded and the text after it carries it plain, so one
    // error body tests both.
    echo.Body = "Bad request: " + url.toUtf8() + " (password s3cret&#)";
    api.SetFault(QStringLiteral("GetMovie"), echo);
    const tMMAPIReply r = MMAPIRequest(memo, url, false);
    // Gathers the places the error text can reach: both log files, the memo and the returned
    // error.
    for (const QString& line : RunLog() + ErrorLog() + memo.Lines() + QStringList{r.Error}) {
        EXPECT_FALSE(line.contains(QLatin1String("s3cret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("s3cret%26%23"))) << line.toStdString();
    }
    // Shows that the echoed address did arrive in the error text and was masked there; without
    // this the loop above would also pass if the body had been dropped.
    EXPECT_TRUE(r.Error.contains(QLatin1String("Password=*****")));
    TGXME.APIKey = QStringLiteral("key-1234");
    // The key is masked as a parameter and also where it stands alone in the text, while the
    // parameter beside it is kept.
    EXPECT_EQ(MaskMMAPISecrets(QStringLiteral("x&APIKey=key-1234&y=1 key-1234")), QStringLiteral("x&APIKey=*****&y=1 *****"));
    TGXME.ShowMMAPICalls = false;
    memo.Clear();
    ShowMMAPICall(memo, url);
    EXPECT_TRUE(memo.Lines().isEmpty());
}

TEST(MMAPIReplies, DocumentsAreReadWithoutEntities)
{
    // One object is used for all the loads, so the empty status after a refused document also
    // shows that the earlier ok was discarded.
    TMMAPIReplyHead head;
    EXPECT_TRUE(head.Load(QStringLiteral("<?xml version=\"1.0\"?><Response status=\"OK\"><Titles/></Response>")));
    EXPECT_EQ(head.Status(), QStringLiteral("ok"));
    EXPECT_FALSE(head.Load(QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Response status=\"ok\">&e;</Response>")));
    EXPECT_EQ(head.Status(), QString());
    EXPECT_FALSE(head.Load(QStringLiteral("<html><body>Bad Gateway<br></body></html>")));
    EXPECT_FALSE(head.Load(QString()));
    EXPECT_TRUE(head.Load(QStringLiteral("<Response><Titles/></Response>")));
    // A document without a status attribute loads and gives an empty status, the same as after a
    // refused one, so the result of Load has to be checked as well.
    EXPECT_EQ(head.Status(), QString());
}

// A reply that its reader cannot read is an error of its request, found in the one pass that
// counts its nodes: a list cut short, behind a DOCTYPE (with or without declarations) or nested
// too deep, and any reply with an element of more attributes than kMaxXMLAttributes. A title's
// document behind a DOCTYPE without declarations is read as it always was (its reader reads
// past the DOCTYPE). The error goes into the logs; the reply itself into none.
TEST_F(MMAPIRequests, AReplyItsReaderCannotReadIsAnErrorOfItsRequest)
{
    QByteArray crowded = "<Response status=\"ok\"><Title";
    // The loop includes the limit itself and so makes one attribute too many: a0 to a256 are 257
    // where 256 are allowed.
    for (int i = 0; i <= kMaxXMLAttributes; ++i) crowded += " a" + QByteArray::number(i) + "=\"v\"";
    crowded += "/></Response>";
    // Response and Items already take two levels, so the limit is passed at the 255th i element.
    // Its closing bracket is at column 22 + 7 + 255 * 3 = 794, the position named in the expected
    // error.
    const QByteArray deep = "<Response status=\"ok\"><Items>" + QByteArray("<i>").repeated(kMaxXMLDepth) + QByteArray("</i>").repeated(kMaxXMLDepth) + "</Items></Response>";
    struct tCase
    {
        const char* command;
        QByteArray body;
        const char* error; // "" when the reply is read
    };
    // The command decides what is accepted: a list is refused for any DOCTYPE, while the title
    // document with a bare one is read. The columns follow from the bodies: the cut list is 57
    // characters long, and the crowded Title begins at 23, after the 22 characters of the Response
    // tag.
    const tCase cases[] = {
        {"GetTitleList", "<Response status=\"ok\"><Titles><Title id=\"a\"/><Title id=\"b", "Premature end of document. (line 1, column 57)"},
        {"GetTitleList", "<?xml version=\"1.0\"?>\n<!DOCTYPE Response>\n<Response status=\"ok\"><Titles><Title id=\"a\"/></Titles></Response>",
            "A list with a DOCTYPE is not read"},
        {"GetTVSeriesList", "<!DOCTYPE r [<!ENTITY e \"x\">]><Response status=\"ok\"><Series><S id=\"&e;\"/></Series></Response>",
            "A list with a DOCTYPE is not read"},
        {"GetCollection", deep, "The document nests its elements deeper than 256 levels (line 1, column 794)"},
        {"GetTitleAndPersonalData", crowded, "The document has an element with more than 256 attributes (line 1, column 23)"},
        // Read as before: a document (not a list) behind a DOCTYPE, a list that is whole.
        {"GetTitleAndPersonalData", "<!DOCTYPE Response>\n<Response status=\"ok\"><Title><ID>x</ID></Title></Response>", ""},
        {"GetTitleList", "<Response status=\"ok\"><Titles><Title id=\"a\"/><Title id=\"b\"/></Titles></Response>", ""},
    };
    for (const tCase& c : cases) {
        // Names the command and the start of the body in a failure message; the cut to 60
        // characters keeps the deep and crowded bodies from filling it.
        SCOPED_TRACE(c.command + std::string(" ") + c.body.left(60).toStdString());
        const QString command = QString::fromLatin1(c.command);
        tFakeMMFault served;
        served.Kind = tFakeMMFault::NotXml;
        served.Body = c.body;
        api.SetFault(command, served);
        memo.Clear();
        // Both log files are removed for each row, so the run log can be compared as a whole and a
        // line from an earlier row cannot satisfy the check.
        QFile::remove(TGXME.ExportMsgLogFile);
        QFile::remove(TGXME.ExportErrLogFile);
        const tMMAPIReply r = MMAPIRequest(memo, TGXME.BaseURL + command + TGXME.Creds, false);
        api.ClearFaults();
        if (!*c.error) {
            EXPECT_TRUE(r.Ok) << r.Error.toStdString();
            // Bytes must hold the body exactly as served, DOCTYPE included.
            EXPECT_EQ(r.Bytes, c.body);
            continue;
        }
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Reply.isEmpty());
        const QString error = QStringLiteral("[ERROR] EXMLDocError:  The reply to ") + command + QStringLiteral(" cannot be read: ") + QLatin1String(c.error);
        EXPECT_EQ(r.Error, error);
        // The run log must consist of this one line, which is how the test shows that the reply
        // itself was not logged.
        EXPECT_EQ(RunLog(), QStringList{error});
        EXPECT_EQ(ErrorLog().last(), error);
    }
}

// A reply goes into the logs whole up to 64 Ki characters; a longer one is cut there and says
// how much was left out.
TEST(MMAPIReplies, ALongReplyIsLoggedCut)
{
    // Exactly at the limit, the longest text that must pass unchanged.
    const QString whole(kMMAPILoggedReplyChars, QLatin1Char('x'));
    EXPECT_EQ(MMAPIReplyForLog(whole), whole);
    EXPECT_EQ(MMAPIReplyForLog(QString()), QString());
    const QString longer = whole + QStringLiteral("yz");
    // The note is added after the cut, so a logged reply can be slightly longer than the limit.
    // Two characters over it gives the count 2.
    EXPECT_EQ(MMAPIReplyForLog(longer), whole + QStringLiteral(" [... 2 more characters]"));
    // A reply of realistic bulk: 12 Mi letters and 37 characters of tags make 12582949, of which
    // 65536 are kept and 12517413 reported as left out.
    const QString list = QStringLiteral("<Response status=\"failed\">") + QString(12 << 20, QLatin1Char('t')) + QStringLiteral("</Response>");
    EXPECT_EQ(MMAPIReplyForLog(list), list.left(kMMAPILoggedReplyChars) + QStringLiteral(" [... %1 more characters]").arg(list.size() - kMMAPILoggedReplyChars));
}
