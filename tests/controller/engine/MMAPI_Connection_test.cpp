// The connection check against the fake API: the run log, the errors log and the window lines
// byte for byte for an answer, a refused connection and a refusal by the API.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Connection.h"
#include "controller/engine/MMAPI_Logs.h"

#include <QRegularExpression>

namespace {

// Short form of BannerLines for the notes. With dbl set the frame is two characters thick on all
// four sides.
QStringList Box(const QStringList& lines, int margin, bool dbl, QChar c) { return BannerLines(lines, margin, dbl, c); }

// This line goes to the window only; the run log starts with the result of the check.
const QString kChecking = QStringLiteral("  Checking My Movies API connection on server 127.0.0.1...");

// The five lines that open the errors log, two of them rows of stars. The tests count those rows
// to see how often the block was written.
QStringList HeaderBlock()
{
    return {QString(), QString(89, QLatin1Char('*')),
        QStringLiteral("Below are the Errors that occurred during the Export that began at 3/14/2026 8:00:00 PM"),
        QString(89, QLatin1Char('*')), QString()};
}

} // namespace

using MMAPIConnection = EngineTest;

TEST_F(MMAPIConnection, AnAnswerDetectsTheService)
{
    EXPECT_TRUE(CheckMMAPIConnection(memo, runButton));
    const QString stars(79, QLatin1Char('*'));
    // The pad centres the banner: 18 + 79 + 18 makes 115, just as 1 + 113 + 1 does for the wide
    // note of the refused connection. A longer address or version changes both the stars and the
    // pad.
    const QString pad(18, QLatin1Char(' '));
    const QStringList banner = {pad + stars,
        pad + QStringLiteral("* Detected My Movies API Service on 127.0.0.1 provided by My Movies v5.30.1.2 *"), pad + stars};
    EXPECT_EQ(RunLog(), banner + QStringList{QString()});
    // The window shows an empty line, the checking line and another empty line before the text
    // that the run log has too. That is why later tests skip three lines or look at index 3.
    EXPECT_EQ(memo.Lines(), QStringList({QString(), kChecking, QString()}) + banner + QStringList{QString()});
    // The errors log is not even created as long as no error occurs.
    EXPECT_FALSE(QFile::exists(TGXME.ExportErrLogFile));
    EXPECT_EQ(TGXME.MyMoviesVer, QStringLiteral("5.30.1.2"));
    EXPECT_FLOAT_EQ(TGXME.MMAPIVersion, 5.3f);
    // The gate is a plain comparison of floats, so 5.30 has to come out not the least bit below
    // the constant.
    EXPECT_GE(TGXME.MMAPIVersion, kMMAPIVersion53);
    EXPECT_FALSE(TGXME.MMGSDown);
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
    // The Ping went out with the credentials and the quick time-outs.
    ASSERT_EQ(api.Requests().size(), 1);
    EXPECT_EQ(api.Requests().first().RawQuery, QStringLiteral("command=Ping&APIKey=test-api-key"));
}

TEST_F(MMAPIConnection, ARefusedConnectionGivesTheConnectionNote)
{
    // A running export and an old version are set first, so that the checks below can see both
    // being reset.
    TGXME.ExportRunning = true;
    TGXME.MyMoviesVer = QStringLiteral("5.30");
    api.SetDown(true);
    EXPECT_FALSE(CheckMMAPIConnection(memo, runButton));
    // One message with a line break inside. The two log files show it as two lines, while the
    // window keeps it as a single entry; the expectations below split it or not accordingly.
    const QString error = QStringLiteral("[ERROR] EIdSocketError:  Socket Error # 10061\r\nConnection refused.");
    const QStringList note = Box(
        {QStringLiteral("NOTE: The connection to the My Movies API has changed in TGXE v4.0. Now TGXE can connect to the My Movies"),
            QStringLiteral("API on both desktop and Windows Home Essentials / Home Server installs using port # 51415."),
            QStringLiteral(" "),
            QStringLiteral("The My Movies API runs inside of the \"My Movies General Service\". Please make sure that this service  "),
            QStringLiteral("is running in Windows Services (Windows Task Manager > Services tab) on your main My Movies PC.       ")},
        2, true, QLatin1Char('!'));
    // Two frame rows, an empty row, the 5 text lines, an empty row and two frame rows make 11.
    ASSERT_EQ(note.size(), 11);
    // The longest text line has 105 characters. With a margin of 2 and a frame of 2 on each side
    // this gives 105 + 4 + 4 = 113.
    EXPECT_EQ(note.first(), QLatin1Char(' ') + QString(113, QLatin1Char('!')));
    EXPECT_EQ(note.at(2), QStringLiteral(" !!") + QString(109, QLatin1Char(' ')) + QStringLiteral("!!"));
    // The text has 90 characters, so 15 are left of the 105. They are split 7 and 8, the odd one
    // going to the right.
    EXPECT_EQ(note.at(4), QStringLiteral(" !!  ") + QString(7, QLatin1Char(' ')) + QStringLiteral("API on both desktop and Windows Home Essentials / Home Server installs using port # 51415.") + QString(8, QLatin1Char(' ')) + QStringLiteral("  !!"));
    const QStringList tail = QStringList{QString()} + note + QStringList{QString(), QStringLiteral("  ABORTING!")};
    EXPECT_EQ(RunLog(), QString(error).split(QStringLiteral("\r\n")) + tail);
    EXPECT_EQ(memo.Lines(), QStringList({QString(), kChecking, QString(), error}) + tail);
    EXPECT_EQ(ErrorLog(), HeaderBlock() + QString(error).split(QStringLiteral("\r\n")));
    EXPECT_TRUE(TGXME.MMGSDown);
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    EXPECT_EQ(TGXME.MyMoviesVer, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(TGXME.MMAPIVersion, 0.0f);
    // The check ends the run itself and gives the button its idle caption back.
    EXPECT_FALSE(TGXME.ExportRunning);
    EXPECT_EQ(runButton.Caption(), QStringLiteral("Export"));
    // In test mode the button reads "Test".
    TGXME.TestExport = true;
    EXPECT_FALSE(CheckMMAPIConnection(memo, runButton));
    EXPECT_EQ(runButton.Caption(), QStringLiteral("Test"));
    EXPECT_EQ(TGXME.ExportErrorCount, 2);
    // The header block opened once for the run.
    EXPECT_EQ(ErrorLog().count(QString(89, QLatin1Char('*'))), 2);
}

TEST_F(MMAPIConnection, ARefusalByTheApiGivesTheApiNoteAndOneError)
{
    TGXME.APIKey = QStringLiteral("wrong-key");
    // The key is part of the request text, so the URL has to be built again before the changed key
    // goes out.
    RebuildURL();
    EXPECT_FALSE(CheckMMAPIConnection(memo, runButton));
    const QString reply = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"failed\">Invalid API credentials.</Response>");
    const QStringList run = RunLog();
    // The lines below read fixed positions of the log; a shorter log has to end the test here,
    // since at() does not allow an index outside the list.
    ASSERT_GE(run.size(), 15);
    EXPECT_EQ(run.mid(0, 3), (QStringList{QStringLiteral("Bad My Movies API Response:"), QStringLiteral("  ") + reply, QString()}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *#{100,}$")).match(run.at(3)).hasMatch()) << run.at(3).toStdString();
    EXPECT_EQ(run.at(3), run.at(4));
    // Three lines for the reply, 11 for the note with its double frame and one for the closing
    // line.
    EXPECT_EQ(run.size(), 3 + 11 + 1);
    EXPECT_TRUE(run.join('\n').contains(QLatin1String("2500 My Movies contribution points")));
    EXPECT_TRUE(run.join('\n').contains(QLatin1String("\"data server is only available to professionals\"")));
    // The controller's user enters the credentials in the controller's settings.
    EXPECT_TRUE(run.join('\n').contains(QLatin1String("were entered correctly in QHB Settings."))) << run.join('\n').toStdString();
    EXPECT_FALSE(run.join('\n').contains(QLatin1String("TGXE")));
    // The "#" note is followed at once by the closing line (the "!" note has an empty line between).
    EXPECT_EQ(run.mid(run.size() - 2), (QStringList{run.at(3), QStringLiteral("  ABORTING!")}));
    for (const QString& line : run) EXPECT_FALSE(line.contains(QLatin1String("Detected"))) << line.toStdString();
    EXPECT_EQ(ErrorLog(), HeaderBlock() + QStringList{QStringLiteral("Bad API Response: ") + reply});
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    // A refusal is still an answer: the service runs, so it must not be reported as down.
    EXPECT_FALSE(TGXME.MMGSDown);
    EXPECT_EQ(memo.Lines().mid(3), run);
    // The exporter's, in the exporter's.
    TGXME.ProgramName = QStringLiteral("TGXE");
    // The log would otherwise still hold the text of the first check, and the new one could not be
    // told from it.
    QFile::remove(TGXME.ExportMsgLogFile);
    EXPECT_FALSE(CheckMMAPIConnection(memo, runButton));
    EXPECT_TRUE(RunLog().join('\n').contains(QLatin1String("were entered correctly in TGXE Settings.")));
    TGXME.ProgramName = QStringLiteral("QHB");
    // The same for a reply that is not XML, an empty reply and one without status.
    for (const tFakeMMFault::tKind kind : {tFakeMMFault::NotXml, tFakeMMFault::EmptyBody, tFakeMMFault::NoStatus}) {
        tFakeMMFault f;
        f.Kind = kind;
        api.SetFault(QStringLiteral("Ping"), f);
        // The right key is restored, so the failure comes from the fault set for the Ping and not
        // from the credentials.
        TGXME.APIKey = QStringLiteral("test-api-key");
        RebuildURL();
        const int before = TGXME.ExportErrorCount;
        EXPECT_FALSE(CheckMMAPIConnection(memo, runButton)) << int(kind);
        // Each bad reply counts as exactly one error, although it is written to the run log, the
        // errors log and the window.
        EXPECT_EQ(TGXME.ExportErrorCount, before + 1);
        EXPECT_FALSE(TGXME.MMGSDown);
    }
}

// A request of a run that gets no answer (My Movies stopped after the run's connection check)
// tells the front ends at once that My Movies is down; an answer, even a refusal, does not; the
// next connection check says again how it is.
TEST_F(MMAPIConnection, ARequestWithoutAnAnswerMeansMyMoviesIsDown)
{
    ASSERT_TRUE(CheckMMAPIConnection(memo, runButton));
    EXPECT_FALSE(TGXME.MMGSDown);
    const QString movie = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=6f1c2a40-0000-4000-8000-0000000000a1") + TGXME.Creds;
    tFakeMMFault refused;
    refused.Kind = tFakeMMFault::Status;
    // On a data request a status of 500 leaves MMGSDown false. The same status on the Ping of the
    // connection check sets it, as HttpFaultsAreNotAnswers shows.
    refused.Code = 500;
    api.SetFault(QStringLiteral("GetMovie"), refused);
    EXPECT_FALSE(MMAPIRequest(memo, movie, false).Ok);
    EXPECT_FALSE(TGXME.MMGSDown);
    tFakeMMFault dropped;
    // The connection is dropped without a reply, and a single such request is enough to set the
    // flag.
    dropped.Kind = tFakeMMFault::Drop;
    api.SetFault(QStringLiteral("GetMovie"), dropped);
    EXPECT_FALSE(MMAPIRequest(memo, movie, false).Ok);
    EXPECT_TRUE(TGXME.MMGSDown);
    // Answered again (the watched push between runs, the next run's check): it is up.
    api.ClearFaults();
    EXPECT_TRUE(MMAPIRequest(memo, movie, false).Ok);
    EXPECT_FALSE(TGXME.MMGSDown);
    // Brings the flag back to true, so that the connection check below has something to clear.
    api.SetFault(QStringLiteral("GetMovie"), dropped);
    EXPECT_FALSE(MMAPIRequest(memo, movie, false).Ok);
    EXPECT_TRUE(TGXME.MMGSDown);
    api.ClearFaults();
    ASSERT_TRUE(CheckMMAPIConnection(memo, runButton));
    EXPECT_FALSE(TGXME.MMGSDown);
}

TEST_F(MMAPIConnection, HttpFaultsAreNotAnswers)
{
    struct Case
    {
        tFakeMMFault fault;
        QString error;
    };
    tFakeMMFault s500;
    s500.Kind = tFakeMMFault::Status;
    s500.Code = 500;
    s500.Body = "Internal failure";
    // The copies take over the kind and the body, so only what differs is set. The body stays on
    // the 204 as well, yet its expected error has no text, since such a reply has no content in
    // HTTP.
    tFakeMMFault s204 = s500;
    s204.Code = 204;
    tFakeMMFault s301 = s500;
    // A redirect is not followed but reported as an error with its status.
    s301.Code = 301;
    s301.Body = "Moved";
    const Case cases[] = {
        {s500, QStringLiteral("[500] EIdHTTPProtocolException:  Internal failure")},
        {s204, QStringLiteral("[204] EIdHTTPProtocolException:  ")},
        {s301, QStringLiteral("[301] EIdHTTPProtocolException:  Moved")},
    };
    for (const Case& c : cases) {
        api.SetFault(QStringLiteral("Ping"), c.fault);
        // Only the window is emptied, so that the error is at index 3 again in each round. The
        // errors log goes on growing, therefore its last line is compared.
        memo.Clear();
        EXPECT_FALSE(CheckMMAPIConnection(memo, runButton));
        EXPECT_TRUE(TGXME.MMGSDown);
        EXPECT_EQ(memo.Lines().value(3), c.error);
        EXPECT_EQ(ErrorLog().last(), c.error);
    }
    EXPECT_EQ(TGXME.ExportErrorCount, 3);
}

TEST_F(MMAPIConnection, QuickTimeOutsApplyToThePingOnly)
{
    // A Ping that answers later than the quick time-out fails; the same delay on a data
    // request is within the ordinary time-outs.
    TGXME.QuickTimeoutMs = 300;
    TGXME.APIConnTimeout = 3;
    TGXME.APIReadTimeout = 3;
    tFakeMMFault slow;
    slow.Kind = tFakeMMFault::Delay;
    slow.DelayMs = 1200;
    api.SetFault(QStringLiteral("Ping"), slow);
    EXPECT_FALSE(CheckMMAPIConnection(memo, runButton));
    EXPECT_TRUE(TGXME.MMGSDown);
    EXPECT_EQ(memo.Lines().value(3), QStringLiteral("[ERROR] EIdReadTimeout:  Read timed out."));
    api.ClearFaults();
    api.SetFault(QStringLiteral("GetMovie"), slow);
    const tMMAPIReply r = MMAPIRequest(memo, TGXME.BaseURL + QStringLiteral("GetMovie&GUID=6f1c2a40-0000-4000-8000-0000000000a1") + TGXME.Creds, false);
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    // And an ordinary request gives up after its own read time-out.
    TGXME.APIReadTimeout = 1;
    // This request never gets its reply, so the read time-out of one second is what ends it, with
    // the same text as for the Ping.
    tFakeMMFault hang;
    hang.Kind = tFakeMMFault::Hang;
    api.SetFault(QStringLiteral("GetMovie"), hang);
    EXPECT_EQ(MMAPIRequest(memo, TGXME.BaseURL + QStringLiteral("GetMovie&GUID=x") + TGXME.Creds, false).Error,
        QStringLiteral("[ERROR] EIdReadTimeout:  Read timed out."));
}

// Needs no fixture, since the version is worked out from the text alone.
TEST(MMAPIVersion, MajorDotMinorReadAsANumber)
{
    struct Case
    {
        const char* text;
        float version;
        bool gate;
    };
    const Case cases[] = {{"5.30.1.2", 5.3f, true}, {"5.29", 5.29f, false}, {"5.4", 5.4f, true}, {"5", 0, false},
        {"", 0, false}, {"abc.def", 0, false}, {"5.100", 5.1f, false}, {"6.0.0.0", 6.0f, true}, {"5.3", 5.3f, true}};
    for (const Case& c : cases) {
        const float v = MMAPIVersionOf(QString::fromLatin1(c.text));
        // The value is compared with a small tolerance, the gate in the next check without one, as
        // in the program.
        EXPECT_FLOAT_EQ(v, c.version) << c.text;
        EXPECT_EQ(v >= kMMAPIVersion53, c.gate) << c.text;
    }
}

TEST_F(MMAPIConnection, TheVersionOfTheServedPingDecidesTheGate)
{
    // The version "5" gives the number 0 and a closed gate, but the check itself succeeds: an
    // unreadable version is not a failed connection, and its text is kept as served.
    for (const auto& [text, gate] : {std::pair{"5.29.0.1", false}, std::pair{"5.30.1.2", true}, std::pair{"5", false}}) {
        api.SetVersion(QString::fromLatin1(text));
        EXPECT_TRUE(CheckMMAPIConnection(memo, runButton));
        EXPECT_EQ(TGXME.MyMoviesVer, QString::fromLatin1(text));
        EXPECT_EQ(TGXME.MMAPIVersion >= kMMAPIVersion53, gate) << text;
    }
}
