// The update check: the document reader, the checksums, the disc tool's version and change
// log, the ".old" clean-up, the prompt texts and the check's log lines; the document fetched
// from a local HTTPS server.
#include <gtest/gtest.h>

#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "platform/HttpsDownload.h"
#include "platform/RegistryStore.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakeUpdateServer.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// Builds a document around the given child elements. The children go in as they are, so a caller
// escapes & and < itself, and a root other than TGXInfo gives well-formed XML that the reader
// should pass over.
QByteArray UpdDoc(const QByteArray& children, const QByteArray& root = "TGXInfo")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + root + ">" + children + "</" + root + ">";
}

// Reads a log as a list without its line ends. A file that cannot be opened gives an empty list,
// which is why callers assert the size before they index into it.
QStringList UpdLogLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // A log that ends in CR LF splits into one empty string too many: "a\r\nb\r\n" gives a, b and
    // "". Just that last entry goes; empty lines within the log stay, so whole lists can be
    // compared.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One document and what it must do to the record. The expected record is compared whether or not
// the reader throws, so a case that throws also states what is left in the record afterwards.
struct tDocCase
{
    const char* name;
    QByteArray body;
    bool throws;
    tUpdate expect; // from a record that held Version "old" and Size 7
};

// The starting record holds values that no document in the table sends, so a field that was kept
// can be told from one that was overwritten or cleared.
tUpdate Preset()
{
    tUpdate u;
    u.Version = "old";
    u.Size = 7;
    return u;
}

// Applies the edits to a fresh starting record, so a case names just the fields its document
// changes and the rest are expected to stay as they were.
tUpdate With(std::function<void(tUpdate&)> f)
{
    tUpdate u = Preset();
    f(u);
    return u;
}

} // namespace

TEST(UpdateDocument, FillsTheRecordOnlyFromWellFormedTGXInfoDocuments)
{
    const QList<tDocCase> cases = {
        {"every element", UpdDoc("<Version>7.1.1</Version><UpgradeType>Optional</UpgradeType><NewVersion>7.2.0</NewVersion>"
                                 "<Changes>fixed &amp; new</Changes><HTMLChanges>&lt;b&gt;x&lt;/b&gt;</HTMLChanges>"
                                 "<URL>https://h/a.zip</URL><CRC64>0af0a4f1e359ec62</CRC64><Size>1234</Size>"
                                 "<SHA256>" +
                              QByteArray(64, 'a') + "</SHA256>"),
            false, With([](tUpdate& u) {
                u.Version = "7.1.1";
                u.UpgradeType = "Optional";
                u.NewVersion = "7.2.0";
                // The document sends "fixed &amp; new"; the record holds the decoded text. The
                // HTML change log is decoded the same way, from &lt;b&gt; to a real tag.
                u.Changes = "fixed & new";
                u.HTMLChanges = "<b>x</b>";
                u.URL = "https://h/a.zip";
                u.CRC64 = "0af0a4f1e359ec62";
                u.Size = 1234;
                u.SHA256 = QString(64, 'a');
            })},
        {"absent elements keep their fields", UpdDoc("<NewVersion>8</NewVersion>"), false, With([](tUpdate& u) { u.NewVersion = "8"; })},
        {"size that is no number", UpdDoc("<Size>12ab</Size>"), false, With([](tUpdate& u) { u.Size = 0; })},
        {"checksum in upper case is kept as sent", UpdDoc("<CRC64>0AF0A4F1E359EC62</CRC64>"), false,
            With([](tUpdate& u) { u.CRC64 = "0AF0A4F1E359EC62"; })},
        {"another root changes nothing", UpdDoc("<Version>9</Version>", "Other"), false, Preset()},
        {"not XML", "this is not xml <", true, Preset()},
        {"DOCTYPE with entities",
            "<?xml version=\"1.0\"?><!DOCTYPE TGXInfo [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]><TGXInfo><Version>&b;</Version></TGXInfo>",
            true, Preset()},
    };
    for (const tDocCase& c : cases) {
        SCOPED_TRACE(c.name);
        // UpdateStatus is a global that the reader fills in place, so it is put back before each
        // case; otherwise the fields of the first case would show up in the later ones.
        UpdateStatus = Preset();
        bool threw = false;
        try {
            LoadUpdateDocument(c.body, QString());
        } catch (const EXMLDocError&) {
            // Just the XML error counts as the expected refusal. An exception of another type
            // leaves the loop and fails the test.
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        // These run after a throw as well: the text that is not XML and the one with a DOCTYPE
        // must leave "old" and 7 in place. A size of "12ab" must become 0, neither 12 nor the
        // former 7.
        EXPECT_EQ(UpdateStatus.Version, c.expect.Version);
        EXPECT_EQ(UpdateStatus.UpgradeType, c.expect.UpgradeType);
        EXPECT_EQ(UpdateStatus.NewVersion, c.expect.NewVersion);
        EXPECT_EQ(UpdateStatus.Changes, c.expect.Changes);
        EXPECT_EQ(UpdateStatus.HTMLChanges, c.expect.HTMLChanges);
        EXPECT_EQ(UpdateStatus.URL, c.expect.URL);
        EXPECT_EQ(UpdateStatus.CRC64, c.expect.CRC64);
        EXPECT_EQ(UpdateStatus.Size, c.expect.Size);
        EXPECT_EQ(UpdateStatus.SHA256, c.expect.SHA256);
    }
}

TEST(UpdateChecksums, CrcSixtyFourWeAndSha256OfAFile)
{
    EXPECT_EQ(CRC64WE("123456789"), 0x62EC59E3F1A4F00AULL);
    // The text form writes the lowest byte first: 0x62EC59E3F1A4F00A ends in F0 0A, so the text
    // begins "0af0" and ends with "62", the highest byte.
    EXPECT_EQ(CRC64Text(0x62EC59E3F1A4F00AULL), "0af0a4f1e359ec62");
    TestProgramDir dir;
    dir.write("a.bin", "123456789");
    EXPECT_EQ(FileCRC64Text(dir.file("a.bin")), "0af0a4f1e359ec62");
    EXPECT_EQ(FileSHA256Text(dir.file("a.bin")), "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");
    // A file larger than one read piece gives the same CRC as the whole buffer.
    const QByteArray big(3 * 1024 * 1024 + 17, 'x');
    // The length is 17 bytes over 3 MiB, so reading in pieces of, say, 64 KiB ends with a short
    // piece, which must be added with its real length.
    dir.write("big.bin", big);
    EXPECT_EQ(FileCRC64Text(dir.file("big.bin")), CRC64Text(CRC64WE(big)));
    // A missing file must throw; a checksum of no bytes would look like a valid result.
    EXPECT_THROW(FileCRC64Text(dir.file("missing.bin")), EFOpenError);
}

TEST(DiscToolChangeLog, TakesTheLinesAboveTheInstalledVersionAndShrinksEmptyRuns)
{
    struct tCase
    {
        const char* name;
        QString page;
        QString ver;
        QString expect;
    };
    const QList<tCase> cases = {
        {"newer sections", "Title\r\n\r\n8.5.0.3 2024\r\n- a\r\n\r\n\r\n\r\n8.5.0.2\r\n- b\r\n8.5.0.1\r\n- old\r\n", "8.5.0.1",
            "8.5.0.3 2024\r\n- a\r\n\r\n8.5.0.2\r\n- b\r\n"},
        {"installed version heads the first section", "T\r\n\r\n8.5.0.1\r\n- x\r\n", "8.5.0.1", ""},
        {"no line of the installed version ends at the last line", "T\r\n\r\n9.0\r\n- n\r\n", "8.0", "9.0\r\n- n\r\n"},
        {"a page of two lines", "T\r\n\r\n", "8.0", ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeLogSince(c.page, c.ver), c.expect);
    }
}

// Checks both outcomes of the prompt notes: a log that is too long loses its tail and the
// question, a short one is kept whole and gets the question.
TEST(DiscToolChangeLog, AFortyFiveLineLogIsCutToFortyOneLinesAndTheTruncationLine)
{
    QString log;
    for (int i = 1; i <= 45; ++i)
        log += QStringLiteral("line %1\r\n").arg(i);
    const QStringList lines = AnyDVDPromptNotes(log).split("\r\n");
    // 41 kept lines and the truncation line make 42 entries. A line end after the truncation line
    // would add an empty 43rd entry.
    ASSERT_EQ(lines.size(), 42);
    EXPECT_EQ(lines.at(40), "line 41");
    EXPECT_EQ(lines.at(41), "... {Changelog truncated, too long to show all changes here!}");
    EXPECT_FALSE(AnyDVDPromptNotes(log).contains("Update now?"));
    // The question follows the log's own last line end directly, with no empty line between them.
    EXPECT_EQ(AnyDVDPromptNotes("a\r\nb\r\n"), "a\r\nb\r\nUpdate now?");
}

// Walks through three states of the hive in order: no key, the plain key, then both keys. Each
// step builds on what the one before wrote.
TEST(DiscToolCheck, ReadsTheMachineHiveAndMakesNoRequestWhenNothingIsInstalled)
{
    TestProgramDir dir;
    // Read before anything is written: with no key the version is the text "0", not an empty
    // string, and no restart is pending.
    EXPECT_EQ(AnyDVD_InstalledVer(), "0");
    EXPECT_FALSE(AnyDVD_RebootRequired());
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        // The second argument lets the key be created, as it does not exist yet at this point.
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\SlySoft\\AnyDVD", true));
        reg.WriteString("Version", "8.5.0.1");
        reg.WriteInteger("RebootRequired", 1);
    }
    EXPECT_EQ(AnyDVD_InstalledVer(), "8.5.0.1");
    EXPECT_TRUE(AnyDVD_RebootRequired());
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\WOW6432Node\\SlySoft\\AnyDVD", true));
        reg.WriteString("Version", "8.6");
        reg.WriteInteger("RebootRequired", 0);
    }
    EXPECT_EQ(AnyDVD_InstalledVer(), "8.6");
    EXPECT_FALSE(AnyDVD_RebootRequired());
}

TEST(DiscToolCheck, TheThreadEndsAtZeroWithoutARequestOnAnEmptyHive)
{
    TestProgramDir dir;
    FakeUpdateServer server;
    ASSERT_TRUE(server.Start());
    // The disc tool's host points at a running local server although no request is expected: a
    // request made by mistake would be recorded there and seen by the check on Requests() below.
    SetBuildHostOverride(tBuildHost::DiscTool, server.Host());
    SetExtraTrustedCertificates({server.CA()});
    // The folder and the logging flag are set before the check runs, because the log it writes is
    // read back at the end.
    QDir().mkpath(dir.file("Logs"));
    DebugLogging = true;
    // Set by hand so that the test can see the check clear it, even when it ends early with
    // nothing installed.
    CheckingForAnyDVDUpdate = true;
    ExecuteCheckForAnyDVDUpdate();
    EXPECT_FALSE(CheckingForAnyDVDUpdate);
    EXPECT_EQ(AnyDVDInfo.CurVersion, "0");
    EXPECT_FALSE(AnyDVDInfo.Available);
    EXPECT_TRUE(server.Requests().isEmpty());
    const QStringList log = UpdLogLines(AnyDVDNewVersionCheckLog());
    ASSERT_GE(log.size(), 6);
    // The three heading lines are skipped and the rest must match exactly, so the log has six
    // lines in all and none of them speaks of a request.
    EXPECT_EQ(log.mid(3), (QStringList{"AnyDVD New Version Check Beginning", "       Installed Version = \"0\"", "AnyDVD New Version Check Complete"}));
}

TEST(DiscToolCheck, AnInstalledOlderVersionFetchesVersionAndChangeLogOverVerifiedTls)
{
    TestProgramDir dir;
    FakeUpdateServer server;
    ASSERT_TRUE(server.Start());
    // The answer carries a "VER:" prefix and a line feed; neither may end up in NewVersion.
    server.Serve("/update/AnyDVD.ver", {200, "VER:8.6.0.0\n", {}});
    server.Serve("/download/changes_anydvd.txt", {200, "Changes\n\n8.6.0.0\n- new\n8.5.0.1\n- old\n", {}});
    SetBuildHostOverride(tBuildHost::DiscTool, server.Host());
    // The server's own CA has to be registered, or the TLS connection would fail before either
    // file is fetched.
    SetExtraTrustedCertificates({server.CA()});
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\SlySoft\\AnyDVD", true));
        reg.WriteString("Version", "8.5.0.1");
    }
    ExecuteCheckForAnyDVDUpdate();
    EXPECT_EQ(AnyDVDInfo.NewVersion, "8.6.0.0");
    EXPECT_TRUE(AnyDVDInfo.Available);
    // The page came with bare line feeds, but the stored log uses CR LF, which the prompt notes
    // and the line counts below rely on.
    EXPECT_EQ(AnyDVDInfo.ChangeLog, "8.6.0.0\r\n- new\r\n");

    // A long change log without the installed version's heading: taken to its last line, and
    // the prompt shows 41 lines of it and the truncation line.
    QByteArray page = "Changes\n\n";
    for (int i = 1; i <= 45; ++i)
        page += "- change " + QByteArray::number(i) + "\n";
    server.Serve("/download/changes_anydvd.txt", {200, page, {}});
    // The second check runs on the same global record, so the new change log must replace the
    // first one and not be added to it.
    ExecuteCheckForAnyDVDUpdate();
    EXPECT_TRUE(AnyDVDInfo.Available);
    // The page has 47 lines; without the title and the empty line under it 45 remain, each with
    // its own line end.
    EXPECT_EQ(AnyDVDInfo.ChangeLog.count("\r\n"), 45);
    const QStringList shown = AnyDVDPromptNotes(AnyDVDInfo.ChangeLog).split("\r\n");
    EXPECT_EQ(shown.size(), 42);
    EXPECT_EQ(shown.last(), "... {Changelog truncated, too long to show all changes here!}");
}

TEST(OldUpdateFiles, AreDeletedAndAnUndeletableOneIsReported)
{
    TestProgramDir dir;
    dir.write("TGX.old", "x");
    // The program file next to the backup shows that the clean-up goes by the .old ending and
    // leaves "TGX" itself alone.
    dir.write("TGX", "keep");
    QStringList told;
    // The callback receives one message for each file that could not be deleted, so an empty list
    // means the clean-up had nothing to report.
    RemoveOldUpdateFiles(QString(), [&](const QString& t) { told << t; });
    EXPECT_FALSE(QFile::exists(dir.file("TGX.old")));
    EXPECT_TRUE(QFile::exists(dir.file("TGX")));
    EXPECT_TRUE(told.isEmpty());
    // A folder of that name cannot be removed as a file.
    QDir().mkpath(dir.file("TGX.old/inner"));
    // The same list is used again and was empty until now, so the comparison proves exactly one
    // message, holding the full path.
    RemoveOldUpdateFiles(QString(), [&](const QString& t) { told << t; });
    EXPECT_EQ(told, QStringList{"Could not delete \"" + dir.file("TGX.old") + "\""});
}

// The table checks the fixed parts of each prompt kind: heading, answer and flags. The calls after
// it check the texts that are put together from versions, host, notes and error.
TEST(UpdatePromptTexts, TheFourPromptsTable)
{
    tUpdate u;
    u.NewVersion = "7.2";
    u.Changes = "A & B";
    u.ErrorMsg = "EIdSocketError: refused";
    tAnyDVDInfo a;
    a.NewVersion = "9.1";
    a.CurVersion = "9.0";
    a.ChangeLog = "x\r\n";
    struct tCase
    {
        tUpdatePromptKind kind;
        QString header, yes;
        bool two, now, reset;
        quint32 yesColour;
    };
    const QList<tCase> cases = {
        {tUpdatePromptKind::Failure, "New Version Check Failed", "OK", false, false, false, 0xFFFFFFFF},
        {tUpdatePromptKind::Optional, "Tanager Showcase Update Available", "YES", true, false, true, 0xFF87CEFA},
        {tUpdatePromptKind::Required, "Tanager Showcase Update Required", "OK", false, true, true, 0xFFFFFFFF},
        {tUpdatePromptKind::AnyDVD, "AnyDVD Update Available", "YES", true, false, true, 0xFF87CEFA},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        // The upgrade type is set to suit the optional and required kinds; the other two get
        // "Mandatory" as well, and their expected values do not depend on it.
        u.UpgradeType = c.kind == tUpdatePromptKind::Optional ? "Optional" : "Mandatory";
        const tUpdatePromptText p = UpdatePromptText(c.kind, u, a, "7.1", "updates.example");
        EXPECT_EQ(p.Header, c.header);
        EXPECT_EQ(p.Yes, c.yes);
        EXPECT_EQ(p.TwoAnswers, c.two);
        EXPECT_EQ(p.UpdateNow, c.now);
        EXPECT_EQ(p.ResetAnswers, c.reset);
        EXPECT_EQ(p.YesColour, c.yesColour);
    }
    // The loop left UpgradeType at "Mandatory", yet this prompt must be worded as optional: the
    // kind passed in decides the text, not the record.
    const tUpdatePromptText opt = UpdatePromptText(tUpdatePromptKind::Optional, u, a, "7.1", "h");
    EXPECT_EQ(opt.Subtitle, "A new TGX update to v7.2 is available.  You are currently running v7.1.");
    EXPECT_EQ(opt.Notes, "A & B\r\n\r\nUpdate now?");
    const tUpdatePromptText req = UpdatePromptText(tUpdatePromptKind::Required, u, a, "7.1", "h");
    EXPECT_EQ(req.Notes, "A & B\r\n\r\nProgram will now update.");
    const tUpdatePromptText fail = UpdatePromptText(tUpdatePromptKind::Failure, u, a, "7.1", "updates.example");
    EXPECT_EQ(fail.Subtitle, "TGX was unable to communicate with the updates.example server to check for a new version.");
    // The error text kept in the record is placed near the end, so the user can pass it on as it
    // was raised.
    EXPECT_TRUE(fail.Notes.endsWith("ERROR CODE: \r\nEIdSocketError: refused\r\n\r\n\r\nClick OK to dismiss this message."));
    EXPECT_TRUE(fail.Notes.contains("culprit is that your firewall is blocking TGX from contacting updates.example to check for\r\n"));
    // HTML notes: the question goes before the first </body> in any letter case; none without it.
    u.HTMLChanges = "<html><BODY>x</BODY></html>";
    // The search ignores letter case, but the closing tag is written back in lower case: </BODY>
    // in the notes becomes </body> in the result.
    EXPECT_EQ(UpdatePromptText(tUpdatePromptKind::Optional, u, a, "7.1", "h").HTMLNotes,
        "<html><BODY>x<br><div class=\"bold\">Update now?</div></body></html>");
    u.HTMLChanges = "<p>x</p>";
    // With no closing body tag there is no place for the question, so the notes come back
    // unchanged.
    EXPECT_EQ(UpdatePromptText(tUpdatePromptKind::Required, u, a, "7.1", "h").HTMLNotes, "<p>x</p>");
}

// The check thread against a local HTTPS server: the document's log lines as listed, and
// the failures a bad server gives.
class UpdateCheckServer : public ::testing::Test
{
protected:
    TestProgramDir dir;
    FakeUpdateServer server;
    QString docPath;
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server.Start());
        TGXVersion = "7.1.0.1";
        // The program version is part of the document's name, so this path has to change together
        // with TGXVersion; otherwise the check asks for a path that is not served.
        docPath = "/tgx/downloads/TGXInfo_7.1.0.1.xml";
        SetBuildHostOverride(tBuildHost::Update, server.Host());
        SetExtraTrustedCertificates({server.CA()});
        QDir().mkpath(dir.file("Logs"));
        DebugLogging = true;
    }
};

TEST_F(UpdateCheckServer, TheDocumentLogListsEveryStepAndEveryElementFound)
{
    // The document holds all nine elements the reader knows, so that each "Found" line turns up in
    // the log compared below.
    server.Serve(docPath, {200, UpdDoc("<Version>7.1.0.1</Version><UpgradeType>Optional</UpgradeType><NewVersion>7.2</NewVersion>"
                                       "<Changes>c</Changes><HTMLChanges>h</HTMLChanges><URL>https://x/a.zip</URL>"
                                       "<CRC64>00</CRC64><Size>5</Size><SHA256>ab</SHA256>"),
                              {}});
    dir.write("TGX.old", "old");
    CheckingForUpdates = true;
    ExecuteCheckForUpdates();
    EXPECT_FALSE(CheckingForUpdates);
    EXPECT_FALSE(UpdateStatus.Failed) << UpdateStatus.ErrorMsg.toStdString();
    EXPECT_EQ(UpdateStatus.NewVersion, "7.2");
    EXPECT_FALSE(QFile::exists(dir.file("TGX.old")));
    const QStringList log = UpdLogLines(NewVersionCheckLog());
    ASSERT_GE(log.size(), 4);
    // The first line holds the time of the run, so just its beginning and its end are compared.
    EXPECT_TRUE(log.at(0).startsWith("Debug Log Generated ")) << log.at(0).toStdString();
    EXPECT_TRUE(log.at(0).endsWith(" with TGX v7.1.0.1"));
    EXPECT_EQ(log.at(1), QString(65, '-'));
    // The log names the address without the ".xml" that the requested path ends with.
    const QString url = "https://" + server.Host() + "/tgx/downloads/TGXInfo_7.1.0.1";
    // The whole list is compared, so order, indentation and the space after "XML Root" all count.
    // It also fixes the sequence of the work: the request is finished before the old files are
    // removed. The two change logs are noted as found, without their text.
    EXPECT_EQ(log.mid(2), (QStringList{"", "Check for Updates Procedure Initialized", "BEGIN Request Update Available Status File", "  Creating Indy HTTP Client", "    Enabling Redirects", "    Creating SSL IO Handler", "      Configuring SSL Versions", "    Creating SL & MS", "    Assigning SSL IO Handler", "    Retrieving URL to MS: " + url, "    Coinitializing for XML", "    Loading XML into SL", "    Loading XML string into XML Doc", "      Parsing XML", "        Found TGX XML Root ", "          Found Version: 7.1.0.1", "          Found New Version Type: Optional", "          Found New Version: 7.2", "          Found Changelog", "          Found HTML Changelog", "          Found New Version URL: https://x/a.zip", "          Found New Version Checksum: 00", "          Found New Version File Size: 5", "          Found New Version SHA-256: ab", "    Unitializing for XML and Freeing SL & MS", "    Freeing SSL IO Handler", "  Freeing Indy HTTP Client", "DONE Request Update Available Status File", "Removing any *.old files from previous upgrade", "  Removing: " + dir.file("TGX.old"), "Finished removing old files."}));
}

TEST_F(UpdateCheckServer, BadServersSetTheFailureAndAnEmptyHostAsksNothing)
{
    struct tCase
    {
        const char* name;
        std::function<void()> arrange;
        bool failed;
        const char* errorStart;
    };
    // The 2 MiB of text and the tags around it make a well-formed document, so its length is the
    // one reason to refuse it.
    const QByteArray big = UpdDoc("<Changes>" + QByteArray(2 * 1024 * 1024, 'n') + "</Changes>");
    // Each case changes one thing in the working set-up that the loop restores. The missing
    // document needs no change, since the loop itself serves a 404 at that path.
    const QList<tCase> cases = {
        {"missing document", [] {}, true, "EIdHTTPProtocolException: HTTP/1.1 404"},
        {"untrusted certificate", [&] { SetExtraTrustedCertificates({}); }, true, "EIdOSSLConnectError"},
        {"document over the cap", [&] { server.Serve(docPath, {200, big, {}}); }, true, "EIdException: Response longer than"},
        {"redirect to http", [&] { server.Serve(docPath, {302, {}, "http://127.0.0.1:1/x.xml"}); }, true, "EIdException: Redirect refused"},
        {"not xml", [&] { server.Serve(docPath, {200, "<TGXInfo>", {}}); }, true, "EXMLDocError"},
        {"server down", [&] { SetBuildHostOverride(tBuildHost::Update, "127.0.0.1:1"); }, true, "EIdSocketError"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Certificates, host and answer are restored before each case because the cases overwrite
        // them: one empties the certificates, another moves the host to a port where nothing
        // answers.
        SetExtraTrustedCertificates({server.CA()});
        SetBuildHostOverride(tBuildHost::Update, server.Host());
        server.Serve(docPath, {404, {}, {}});
        c.arrange();
        // Cleared first, so that a true value afterwards comes from this check and not from the
        // case before.
        UpdateStatus.Failed = false;
        ExecuteCheckForUpdates();
        EXPECT_EQ(UpdateStatus.Failed, c.failed);
        EXPECT_TRUE(UpdateStatus.ErrorMsg.startsWith(c.errorStart)) << UpdateStatus.ErrorMsg.toStdString();
        // The message's first line ends the log line it starts.
        EXPECT_TRUE(UpdLogLines(NewVersionCheckLog()).contains("[ERROR] " + UpdateStatus.ErrorMsg.split("\r\n").first()));
    }
    // An old failure is not carried into the next check.
    SetBuildHostOverride(tBuildHost::Update, server.Host());
    server.Serve(docPath, {200, UpdDoc("<Version>7.1.0.1</Version>"), {}});
    // The last case left Failed set and an error text behind; a good document must clear both.
    ExecuteCheckForUpdates();
    EXPECT_FALSE(UpdateStatus.Failed);
    EXPECT_TRUE(UpdateStatus.ErrorMsg.isEmpty());

    // The cases above have already made requests, so the count is compared with this one and not
    // with zero.
    const int before = server.Requests().size();
    SetBuildHostOverride(tBuildHost::Update, QString());
    ExecuteCheckForUpdates();
    EXPECT_EQ(server.Requests().size(), before);
    EXPECT_FALSE(UpdateStatus.Failed);
}

TEST_F(UpdateCheckServer, ArchiveDownloadsAreCappedAndLeaveNoPartialFile)
{
    server.Serve("/a.zip", {200, QByteArray(1000, 'z'), {}});
    DownloadFile("https://" + server.Host() + "/a.zip", dir.file("a.zip"), "File");
    // The stored size equals the 1000 bytes served, so the download was written out in full.
    EXPECT_EQ(QFile(dir.file("a.zip")).size(), 1000);
    EXPECT_THROW(DownloadFile("https://" + server.Host() + "/missing.zip", dir.file("b.zip"), "File"), EIdHTTPProtocolException);
    EXPECT_FALSE(QFile::exists(dir.file("b.zip")));
    // A failed download must leave neither the target nor the ".part" file next to it.
    EXPECT_FALSE(QFile::exists(dir.file("b.zip.part")));
    // A plain http address is refused with an exception, even though the same path was just
    // fetched over https.
    EXPECT_THROW(DownloadFile("http://" + server.Host() + "/a.zip", dir.file("c.zip"), "File"), EIdException);
    tHttpsLimits small;
    // One byte under the 1000 served, so the cap is passed at the very end of the transfer and
    // what was written by then has to be removed.
    small.MaxBytes = 999;
    EXPECT_THROW(HttpsGetToFile("https://" + server.Host() + "/a.zip", dir.file("d.zip"), small), EIdException);
    EXPECT_FALSE(QFile::exists(dir.file("d.zip")));
    EXPECT_FALSE(QFile::exists(dir.file("d.zip.part")));
}

TEST(UpdateCheckCertificates, AnExpiredServerCertificateFailsTheCheck)
{
    TestProgramDir dir;
    FakeUpdateServer expired;
    // The argument makes the server present an expired certificate. Its CA is registered below, so
    // the expiry is what the connection fails on, not an unknown issuer.
    ASSERT_TRUE(expired.Start(true));
    TGXVersion = "7.1";
    expired.Serve("/tgx/downloads/TGXInfo_7.1.xml", {200, UpdDoc("<Version>7.1</Version>"), {}});
    SetBuildHostOverride(tBuildHost::Update, expired.Host());
    SetExtraTrustedCertificates({expired.CA()});
    ExecuteCheckForUpdates();
    EXPECT_TRUE(UpdateStatus.Failed);
    EXPECT_TRUE(UpdateStatus.ErrorMsg.startsWith("EIdOSSLConnectError")) << UpdateStatus.ErrorMsg.toStdString();
    // The served document carries version 7.1, so an empty field shows that nothing of it reached
    // the record.
    EXPECT_TRUE(UpdateStatus.Version.isEmpty());
}
