// The controller's start-up sequence in this process: the share check and offer through a
// scripted "net", a failing step, the console kept for a window.
#include "controller/core/QHB_Main.h"
#include "platform/ProgramDir.h"
#include "platform/SystemInfo.h"
#include "shared/TGX_Ratings.h"
#include "controller/core/QHB_Console.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <thread>

using namespace ControllerSamples;

// A "net" that knows one usershare QHB (or none) and records its calls.
struct FakeNet
{
    // One string per command, program and arguments joined with "|", so a test can compare a whole
    // command line at once, as in "net|usershare|info|QHB".
    QStringList calls;
    bool exists = false;
    QString path;
    // Kept with a trailing comma, the form the info answer prints; the default is the read-only
    // access that start-up accepts without an offer.
    QString acl = QStringLiteral("Everyone:R,");

    // The lambda captures this, so the FakeNet has to outlive the form that holds the runner and
    // must stay at its address. Assigning a new FakeNet to the same variable is fine: the address
    // stays and the state is reset.
    tCommandRunner Runner()
    {
        return [this](const QString& program, const QStringList& args) {
            calls.append((QStringList{program} + args).join(QLatin1Char('|')));
            // value(1) is the word after "usershare" and gives an empty string for a short list,
            // so an unexpected command falls through to the plain success at the end.
            if (args.value(1) == QLatin1String("info")) {
                // A command that ran and answered 255 means there is no such share. That differs
                // from the default-constructed result, which the tests use for a net that is not
                // installed.
                if (!exists) return tCommandResult{true, 255, "info_fn: share QHB does not exist\n", {}};
                return tCommandResult{true, 0, ("[QHB]\npath=" + path + "\ncomment=x\nusershare_acl=" + acl + "\nguest_ok=n\n").toUtf8(), {}};
            }
            if (args.value(1) == QLatin1String("delete")) exists = false;
            // The arguments are usershare, add, name, path, comment, access list, guest_ok. Path
            // and access list are stored so that the next info reports what was added:
            // "Everyone:R" comes back as "Everyone:R,".
            if (args.value(1) == QLatin1String("add")) {
                exists = true;
                path = args.value(3);
                acl = args.value(5) + QLatin1Char(',');
            }
            return tCommandResult{true, 0, {}, {}};
        };
    }
};

namespace {

// Compared with the prompt as a whole, so a change of wording or of the \r\n breaks in the offer
// has to be made here too.
const QString kOffer = QStringLiteral("To allow TGX to remotely access movie artwork, the \"NetShare\" directory needs to be shared as a Read Only Folder \"QHB\" on your network.\r\n\r\n"
                                      "QHB can share the folder for you now if you allow it.\r\n\r\nProceed now?");

} // namespace

class StartUp : public ::testing::Test
{
protected:
    // Runs before each test and only prepares the folder and the runner. FormCreate is left to the
    // tests, so they can still change the net, the clock or a file before start-up reads them.
    void SetUp() override
    {
        dir.write("Logs/DebugLog.txt", QByteArray());
        dir.write("Data/QHB_MovieDB.bin", RecordStream(Library(), cMovieDBVersion));
        // A single region, which is why the ratings map is expected to hold one entry.
        dir.write("Data/Ratings.XML", "<Ratings><Region value=\"United States\" tv=\"false\"><Rating value=\"1\">G</Rating></Region></Ratings>");
        form.NetRunner = net.Runner();
    }
    // Splits the log at \r\n and drops empty entries, such as the one after the last line break.
    // Calling contains() on the result matches whole lines, while filter() also finds parts of a
    // line.
    QStringList debugLines() const
    {
        QStringList lines = QString::fromUtf8(dir.read("Logs/DebugLog.txt")).split("\r\n");
        lines.removeAll(QString());
        return lines;
    }
    // No slash is added because dir.path() already ends with one.
    QString netShare() const { return dir.path() + "NetShare"; }

    // Members are destroyed in reverse order, so form goes first, while the net its runner points
    // to and the folder still exist. Keep form last.
    TestProgramDir dir;
    FakeNet net;
    ScopedScriptedPrompts prompts;
    RecordedConsole console;
    TForm1 form;
};

TEST_F(StartUp, FoldersSettingsLibraryAndAnAccessibleShare)
{
    net.exists = true;
    // The share must point at this program's own NetShare folder; together with the default access
    // list this makes it accessible, so no prompt appears.
    net.path = netShare();
    form.FormCreate({"-ForgotPIN"});
    EXPECT_EQ(TGXME.ProgramName, "QHB");
    EXPECT_EQ(TGXME.ProgramDir, dir.path());
    EXPECT_EQ(TGXME.DataDir, dir.path() + "Data/");
    EXPECT_EQ(TGXME.LogsDir, dir.path() + "Logs/");
    EXPECT_EQ(TGXME.NetShare, dir.path() + "NetShare");
    EXPECT_EQ(TGXME.MovieCache, dir.path() + "NetShare/MovieCache/");
    EXPECT_EQ(TGXME.BaseRegPath, "Software\\TanagerWorks\\Tanager Hubkeeper");
    EXPECT_TRUE(QHB.ForgotPIN);
    EXPECT_EQ(QHB.AppVersion, TForm1::GetAppVersion());
    EXPECT_TRUE(QRegularExpression("^7\\.1\\.\\d+\\.\\d{4}$").match(QHB.AppVersion).hasMatch()) << QHB.AppVersion.toStdString();
    EXPECT_EQ(form.Caption, "Tanager Hubkeeper (QHB) v" + QHB.AppVersion);
    EXPECT_TRUE(TGXME.XMLTagline.startsWith("<!-- This file was created by Tanager Hubkeeper (QHB) v." + QHB.AppVersion + " and is intended for use by Tanager Showcase (TGX)."));
    EXPECT_EQ(TGXME.ExportMsgLogFile, dir.path() + "Logs/QHB Export.log");
    EXPECT_EQ(TGXME.SyncErrLogFile, dir.path() + "Logs/QHB - Scan Watched Folders - ERRORS.log");
    EXPECT_EQ(form.Timer_ExportChangesInterval, 5 * 60000);
    EXPECT_EQ(TGXME.LastRun, EncodeDelphiDate(1753, 1, 1));
    EXPECT_EQ(TGXME.MovieDB.Title.size(), 4);
    EXPECT_EQ(TGXME.MovieDB.ShareUsername, LoginUserName()); // the settings' values, handed to front ends
    EXPECT_EQ(TGXME.MovieDB.SharePassword, "");
    EXPECT_EQ(RatingsMap.size(), 1);
    EXPECT_TRUE(prompts->shown.isEmpty());
    // One query and nothing more: a share that is already right is neither deleted nor added
    // again.
    EXPECT_EQ(net.calls, QStringList{"net|usershare|info|QHB"});
    const QStringList debug = debugLines();
    for (const char* line : {"Loading Config", "Config Loaded", "Movie DB Loaded, 2 Users", "QHB_ExportHistory.bin NOT Loaded",
             "QHB Network Shared Folder is Accessible"})
        EXPECT_TRUE(debug.contains(line)) << line;
    // SetUp does not make this folder, so start-up has to create it.
    EXPECT_TRUE(debug.contains("Creating NetShare Directory: " + netShare()));
    // Start-up must leave no test file behind in the shared folder.
    EXPECT_FALSE(QFileInfo::exists(netShare() + "/Test.TXT"));
}

// The start-up banner and the console lines read the program's clock, as its schedules and run
// logs do (the clock file of the tests sets them all).
TEST_F(StartUp, TheStartUpAndConsoleLinesReadTheProgramsClock)
{
    ScopedFakeClock clock;
    // Set before FormCreate, because the banner is written during start-up.
    clock->now = QDateTime(QDate(2031, 7, 4), QTime(9, 8, 7));
    net.exists = true;
    net.path = netShare();
    form.FormCreate({});
    const QStringList debug = debugLines();
    // value(0) gives an empty string when no line matches, so a missing banner fails the check
    // below instead of reading past the list.
    const QString startup = debug.filter("QHB Startup at ").value(0);
    EXPECT_TRUE(startup.contains("2031")) << startup.toStdString();
    EXPECT_TRUE(ConsoleText("x").startsWith("[2031-07-04 09:08:07]  x")) << ConsoleText("x").toStdString();
}

TEST_F(StartUp, TheShareOfferMakesTheShareOnYes)
{
    const struct
    {
        // Two ways for the share to be unfit: it does not exist, or it gives everyone full access.
        // The second has to be deleted before it is added again, and both end with another info
        // that checks the result.
        bool exists;
        const char* acl;
        QStringList expected;
    } cases[] = {
        {false, "", {"net|usershare|info|QHB", "net|usershare|add|QHB|%1|QHB Network Share for the Movie Artwork Cache|Everyone:R|guest_ok=n", "net|usershare|info|QHB"}},
        {true, "Everyone:F,", {"net|usershare|info|QHB", "net|usershare|delete|QHB", "net|usershare|add|QHB|%1|QHB Network Share for the Movie Artwork Cache|Everyone:R|guest_ok=n", "net|usershare|info|QHB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exists);
        // Both cases use the same form and process, so the globals filled by the first start-up
        // are reset before the second.
        ResetRegisteredGlobals();
        net = FakeNet();
        net.exists = c.exists;
        net.path = netShare();
        net.acl = c.acl;
        form.NetRunner = net.Runner();
        prompts->shown.clear();
        prompts->answers = {mrYes};
        form.FormCreate({});
        EXPECT_EQ(prompts->shown, QStringList{kOffer});
        QStringList expected;
        // %1 stands for the NetShare path, known only at run time. arg() is called just where the
        // marker occurs, since Qt warns when there is none to replace.
        for (const QString& e : c.expected) expected.append(e.contains("%1") ? e.arg(netShare()) : e);
        EXPECT_EQ(net.calls, expected);
        const QStringList debug = debugLines();
        EXPECT_TRUE(debug.contains("QHB Network Shared Folder is NOT Accessible"));
        EXPECT_TRUE(debug.contains("QHB Network Share created: " + netShare() + " is shared read-only as \"QHB\""));
    }
}

TEST_F(StartUp, NoOrAMissingNetChangesNothing)
{
    // After a No the only command is the first query; neither add nor delete may follow.
    prompts->answers = {mrNo};
    form.FormCreate({});
    EXPECT_EQ(prompts->shown, QStringList{kOffer});
    EXPECT_EQ(prompts->captions, QStringList{"QHB's NetShare folder needs to be shared"});
    EXPECT_EQ(net.calls, QStringList{"net|usershare|info|QHB"});

    ResetRegisteredGlobals();
    prompts->shown.clear();
    // Without a net the share cannot be made, so no offer is shown and the log points to the
    // README instead.
    form.NetRunner = [](const QString&, const QStringList&) { return tCommandResult{}; }; // not installed
    form.FormCreate({});
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(debugLines().filter("See \"The controller's artwork share and the front end's artwork cache\" in the README.").isEmpty());
}

TEST_F(StartUp, AFailingStepSkipsTheRest)
{
    // Replaces the valid map from SetUp, so the failure falls in the middle of start-up: the
    // library is already loaded, while the NetShare folder and the share check are still to come.
    dir.write("Data/Ratings.XML", "this is not a ratings map");
    form.FormCreate({});
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[FormCreate] ")) << prompts->shown[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(netShare())); // the steps after the ratings map did not run
    EXPECT_TRUE(net.calls.isEmpty());
    EXPECT_EQ(TGXME.MovieDB.Title.size(), 4); // those before it did
}

TEST(ControllerForm, KeptConsoleLinesArriveInOrderOnTheFormsThread)
{
    TForm1 form;
    QStringList announced;
    // Connected without a context object, so the lambda runs in whichever thread emits the signal.
    // It appends without a lock, which is sound only if the lines are announced on this thread.
    QObject::connect(&form, &TForm1::Memo1LineAdded, [&](const QString& line) { announced.append(line); });
    form.KeepConsole();
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([w] {
            for (int i = 0; i < 50; ++i) ConsoleLine(QStringLiteral("w%1 %2").arg(w).arg(i));
        });
    for (std::thread& t : writers) t.join();
    ConsoleEmptyLine();
    // This thread was blocked in join() and ran no events, so the lines handed over by the writers
    // are delivered here.
    QCoreApplication::processEvents();
    // Done before the first ASSERT, which could leave the test early, and while the form still
    // exists, so later console output does not reach a form that is gone.
    SetConsoleSink(nullptr);
    // 4 writers with 50 lines each, plus the empty line: 201.
    ASSERT_EQ(form.Memo1.Lines().size(), 201);
    EXPECT_EQ(form.Memo1.Lines(), announced);
    EXPECT_EQ(form.Memo1.Lines().last(), "");
    // Lines of different writers may interleave in any way; only the order within one writer is
    // fixed. Counting from -1 to 49 in steps of one also shows that none is lost or doubled.
    for (int w = 0; w < 4; ++w) {
        int last = -1;
        for (const QString& line : form.Memo1.Lines()) {
            // A line reads like "[time]  w2 17". The bracket and the space after the number tie
            // the match to the writer's mark, and the last word is the counter.
            if (!line.contains(QStringLiteral("]  w%1 ").arg(w))) continue;
            const int i = line.section(' ', -1).toInt();
            EXPECT_EQ(i, last + 1);
            last = i;
        }
        EXPECT_EQ(last, 49);
    }
}
