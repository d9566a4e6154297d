// The update prompts and the installation on an offscreen main form, against a local HTTPS
// server with a certificate authority of the test: the prompt after the first ticks, the
// install into the program folder, and the runs that must change nothing.
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "platform/BuildHosts.h"
#include "platform/HttpsDownload.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Translations.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiHtmlLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FakeUpdateServer.h"
#include "tests/support/FakeUpgradeEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/UpdateZip.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/UserPicker.h"
#include "frontend/shell/TGX_Upgrade.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

namespace {

// Drives the update code on a form whose program folder holds an old TGX, while a local server
// offers an archive with a new one. A test publishes a description with GoodDocument or Document,
// calls TickUntilEvaluated to bring up the prompt, answers it with Key, and then compares the
// files, Row, prompts->shown and env.Calls. The description has to be served before the ticks,
// because the check fetches it during them. SetUp leaves the server trusted and the recorded calls
// empty, so a test changes just what it is about.
class UpgradeForm : public SkinFormTest
{
protected:
    FakeUpdateServer server;
    FakeUpgradeEnvironment::State env;
    // The archive bytes being served. GoodDocument takes both checksums and the size from here, so
    // a test that replaces them must serve the new bytes and call GoodDocument again.
    QByteArray zip;

    // Windows of other programs are looked up in a runtime folder of the test's own.
    QTemporaryDir runtime;
    // Read while the fixture is constructed, before SetUp overrides the variable. A null value
    // means it was unset, which TearDown tells apart from set but empty.
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");

    void SetUp() override
    {
        // Has to come before StartForm and before a test opens a window endpoint, so that lookups
        // see only this test's folder.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        PrepareProgram();
        ASSERT_TRUE(server.Start());
        // Must match the version in the path and the body that Document serves, or the check would
        // ask for another file.
        TGXVersion = "7.1.0.1";
        SetBuildHostOverride(tBuildHost::Update, server.Host());
        SetExtraTrustedCertificates({server.CA()});
        // Tests change env after this point and read env.Calls back, so the fake has to work on
        // this same state.
        SetUpgradeEnvironment(std::make_unique<FakeUpgradeEnvironment>(env));
        QDir().mkpath(program.file("Logs"));
        // The scripts serve as markers: reading TGX back tells whether the old or the new program
        // is in place.
        program.write("TGX", "#!old program");
        // Built beside the program folder, read into memory and deleted, so the only archive that
        // can turn up inside the folder is a downloaded one.
        const QString zipFile = program.file("../update-src.zip");
        ASSERT_TRUE(WriteUpdateZip(zipFile, {{"TGX", "#!new program"}}));
        QFile f(zipFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        zip = f.readAll();
        f.close();
        QFile::remove(zipFile);
        server.Serve("/dl/TGX_7.2.zip", {200, zip, {}});
        StartForm();
        Fakes().UpgradeTGX = [this](bool b) { UpgradeTGX(*form, b); };
        // Drops what starting the form recorded, so a test sees only the calls it caused itself.
        Fakes().Calls.clear();
    }

    // Checksums and size go in as given, without being compared with the archive, which lets a
    // test publish wrong ones. Calling it again serves the same path, and the loops below rely on
    // the latest description being answered.
    void Document(const QString& crc, const QString& sha, qint64 size, const QString& type = "Optional")
    {
        const QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TGXInfo><Version>7.1.0.1</Version><UpgradeType>" + type.toUtf8() +
            "</UpgradeType><NewVersion>7.2</NewVersion><Changes>Faster &amp; smaller.</Changes>"
            "<URL>https://" +
            server.Host().toUtf8() + "/dl/TGX_7.2.zip</URL><CRC64>" + crc.toUtf8() +
            "</CRC64><Size>" + QByteArray::number(size) + "</Size><SHA256>" + sha.toUtf8() + "</SHA256></TGXInfo>";
        server.Serve("/tgx/downloads/TGXInfo_7.1.0.1.xml", {200, doc, {}});
    }
    void TearDown() override
    {
        // The base class finishes first, while the test's runtime folder is still in effect; only
        // then does the variable get its former value.
        SkinFormTest::TearDown();
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    void GoodDocument() { Document(CRC64Text(CRC64WE(zip)), QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex(), zip.size()); }

    void Key(int qtKey, const QString& text = QString())
    {
        // sendEvent delivers synchronously, so the form has handled the key by the time this
        // returns and a test can check the results on its next line.
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(form.get(), &e);
    }

    // The first ticks of the timer until the check thread has answered and the result was
    // evaluated.
    void TickUntilEvaluated()
    {
        // The first tick starts the check and the second evaluates its answer. A failed ASSERT
        // here leaves only this helper, not the calling test, which is why callers check Row
        // afterwards.
        TimerCheckForUpdatesTimer(*form);
        ASSERT_EQ(UpdateStep, "CheckTGX");
        ASSERT_TRUE(WaitUntil([] { return !CheckingForUpdates; }, 10, 20000));
        TimerCheckForUpdatesTimer(*form);
        // The test drives the ticks itself.
        form->TimerCheckForUpdates->SetEnabled(false);
    }

    const tUpgradeAlertControls& Panel() { return form->FindScreen<tUpgradeAlertScreen>()->Controls(); }
    quint32 Colour(ui::TLabel* l) { return l->FontColor().rgba(); }
};

} // namespace

TEST_F(UpgradeForm, AnOptionalUpdateOpensWithNoSelectedAndLeftEnterInstallsIt)
{
    GoodDocument();
    TickUntilEvaluated();
    EXPECT_EQ(Row, RowUpdate);
    EXPECT_EQ(UpdateStep, "EvalTGX");
    EXPECT_TRUE(Panel().ImageUpgradeAlert->isVisible());
    EXPECT_EQ(Panel().Upgrade_Label_Header->Text(), "Tanager Showcase Update Available");
    // The description's "&amp;" is parsed to one "&", which the label text doubles because a
    // single one would mark a shortcut key.
    EXPECT_EQ(Panel().Upgrade_Label_Notes->Text(), "Faster && smaller.\r\n\r\nUpdate now?") << "shows one ampersand";
    EXPECT_EQ(Panel().Upgrade_Label_Yes->Text(), "YES");
    EXPECT_EQ(Colour(Panel().Upgrade_Label_No), ui::claColors::White) << "No is selected";
    EXPECT_EQ(Colour(Panel().Upgrade_Label_Yes), ui::claColors::LightSkyBlue);
    EXPECT_DOUBLE_EQ(Panel().Upgrade_Label_Yes->Opacity(), 1.0);
    EXPECT_DOUBLE_EQ(form->Rectangle_Backdrop->Opacity(), 0.5);
    // Centred on the design surface, the notes' three lines at 22 units each.
    EXPECT_DOUBLE_EQ(Panel().ImageUpgradeAlert->Height(), 3 * 22 + 120);
    // The panel is 186 units high, which leaves 894 of the 1080, so its top is at 447.
    EXPECT_DOUBLE_EQ(Panel().ImageUpgradeAlert->Y(), (1080 - (3 * 22 + 120)) / 2.0);
    KeepScreenshot(form->grab().toImage(), "UpgradeForm_OptionalPrompt");

    // No is selected at first, so Enter alone would decline; Left moves the selection to Yes.
    Key(Qt::Key_Left);
    EXPECT_EQ(Colour(Panel().Upgrade_Label_Yes), ui::claColors::White);
    Key(Qt::Key_Return, "\r");

    EXPECT_EQ(program.read("TGX"), QByteArray("#!new program"));
    EXPECT_EQ(program.read("TGX.old"), QByteArray("#!old program"));
    EXPECT_FALSE(QFile::exists(program.file("TGX_7.2.zip"))) << "the archive goes once installed";
    // The start is only recorded, not carried out. It passes this process's id, so the new program
    // can wait for the old one to end.
    EXPECT_EQ(env.Calls.last(), "Start:" + program.file("TGX") + " --wait-for-pid " + QString::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(Fakes().Calls.contains("TerminateApplication")) << Fakes().Calls.join(',').toStdString();
    EXPECT_EQ(form->windowTitle(), "TGX - Closing");
    EXPECT_TRUE(server.Requests().contains("/dl/TGX_7.2.zip"));
}

// Each case spoils one value and keeps the others right, so the message shows which check stopped
// the update.
TEST_F(UpgradeForm, WrongChecksumsAndASizeMismatchChangeNothing)
{
    const QString crc = CRC64Text(CRC64WE(zip));
    const QString sha = QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex();
    struct tCase
    {
        const char* name;
        QString crc, sha;
        qint64 size;
        QString message;
    };
    // The size also caps the download. One byte too many in the description lets the archive
    // arrive and then fail the size check, while one byte too few ends the download itself with an
    // exception. The upper-case case shows that the CRC is compared with regard to case, and the
    // 63-digit one that a matching beginning is not enough.
    const QList<tCase> cases = {
        {"wrong CRC-64", QString(16, '0'), sha, zip.size(), "[ERROR] Update Zip file did not pass CRC validation. Aborting Update."},
        {"CRC-64 in upper case", crc.toUpper(), sha, zip.size(), "[ERROR] Update Zip file did not pass CRC validation. Aborting Update."},
        {"no size", crc, sha, 0, "[ERROR] Update Zip file did not pass size validation. Aborting Update."},
        {"size above the document's", crc, sha, zip.size() + 1,
            "[ERROR] Update Zip file did not pass size validation. Aborting Update."},
        {"archive longer than the document's size", crc, sha, zip.size() - 1,
            "[UpgradeTGX] EIdException: Response longer than " + QString::number(zip.size() - 1) + " bytes"},
        {"wrong SHA-256", crc, QString(64, 'a'), zip.size(), "[ERROR] Update Zip file did not pass SHA-256 validation. Aborting Update."},
        {"SHA-256 of 63 digits", crc, sha.left(63), zip.size(), "[ERROR] Update Zip file did not pass SHA-256 validation. Aborting Update."},
        {"no SHA-256", crc, QString(), zip.size(), "[ERROR] Update Zip file did not pass SHA-256 validation. Aborting Update."},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        // A required update sets UpdateNow and opens with acceptance selected, so Enter is pressed
        // below without Left.
        Document(c.crc, c.sha, c.size, "Required");
        // Puts the step, the row and the interval back for every case; TickUntilEvaluated expects
        // its first tick to begin with CheckTGX.
        UpdateStep.clear();
        Row = RowTop;
        form->TimerCheckForUpdates->SetInterval(2500);
        TickUntilEvaluated();
        ASSERT_EQ(Row, RowUpdate);
        EXPECT_TRUE(UpdateNow);
        Key(Qt::Key_Return, "\r");
        // Compares the whole list, so a second message would fail the case too.
        EXPECT_EQ(prompts->shown, QStringList{c.message});
        EXPECT_EQ(program.read("TGX"), QByteArray("#!old program"));
        // No TGX.old means that the installed program was not left moved aside.
        EXPECT_FALSE(QFile::exists(program.file("TGX.old")));
        EXPECT_FALSE(Fakes().Calls.contains("TerminateApplication"));
        EXPECT_EQ(Row, RowTop);
        EXPECT_FALSE(form->Rectangle_Backdrop->isVisible());
        EXPECT_FALSE(form->LabelProcessing->isVisible());
    }
}

TEST_F(UpgradeForm, BadArchivesRestoreTheProgramAndRestartWhatWasStopped)
{
    struct tCase
    {
        const char* name;
        QList<QPair<QString, QByteArray>> entries;
    };
    // The first two archives do hold a TGX, so it is the additional entry that must get them
    // refused; the third has nothing to install.
    const QList<tCase> cases = {
        {"extra entry", {{"TGX", "#!new"}, {"evil", "x"}}},
        {"escaping entry", {{"TGX", "#!new"}, {"../TGX", "x"}}},
        {"lacks TGX", {{"readme", "x"}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = program.file("src.zip");
        ASSERT_TRUE(WriteUpdateZip(src, c.entries));
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        zip = f.readAll();
        f.close();
        QFile::remove(src);
        server.Serve("/dl/TGX_7.2.zip", {200, zip, {}});
        // Called after zip was replaced, so the checksums and the size match the bad archive and
        // the run gets as far as extracting it.
        GoodDocument();
        env.Calls.clear();
        // Makes the service count as running, so the update has something to stop and must start
        // it again after failing.
        env.ServiceRuns = true;
        prompts->shown.clear();
        UpdateStep.clear();
        Row = RowTop;
        form->TimerCheckForUpdates->SetInterval(2500);
        TickUntilEvaluated();
        ASSERT_EQ(Row, RowUpdate);
        Key(Qt::Key_Left);
        Key(Qt::Key_Return, "\r");
        EXPECT_EQ(prompts->shown.last(), "[ERROR] Unable to extract Zip file. Aborting Update.");
        EXPECT_EQ(program.read("TGX"), QByteArray("#!old program"));
        EXPECT_FALSE(QFile::exists(program.file("TGX.old")));
        EXPECT_FALSE(QFile::exists(program.file("evil")));
        EXPECT_FALSE(Fakes().Calls.contains("TerminateApplication"));
        // The exact order matters: the start after the stop shows that the failed run brought the
        // service back.
        EXPECT_EQ(env.Calls, (QStringList{"Ping", "Elevated:systemctl stop TGX_MCE_IR_Svc", "Elevated:systemctl start TGX_MCE_IR_Svc"}));
    }
}

TEST_F(UpgradeForm, AnUntrustedServerGivesTheFailurePromptAndAnEmptyHostAsksNothing)
{
    GoodDocument();
    // Takes back the certificate authority that SetUp added, so the connection to the server fails
    // before a description is read.
    SetExtraTrustedCertificates({});
    TickUntilEvaluated();
    EXPECT_EQ(Row, RowUpdateMessage);
    EXPECT_EQ(Panel().Upgrade_Label_Header->Text(), "New Version Check Failed");
    EXPECT_TRUE(Panel().Upgrade_Label_Notes->Text().contains("ERROR CODE: \r\nEIdOSSLConnectError"));
    EXPECT_FALSE(Panel().Upgrade_Label_No->isVisible());
    EXPECT_EQ(Panel().Upgrade_Label_Yes->Text(), "OK");
    EXPECT_EQ(Colour(Panel().Upgrade_Label_Yes), ui::claColors::White);
    KeepScreenshot(form->grab().toImage(), "UpgradeForm_FailurePrompt");
    // Confirming the failure moves on to the next check instead of repeating this one.
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(UpdateStep, "CheckAnyDVD");
    EXPECT_EQ(program.read("TGX"), QByteArray("#!old program"));

    // Requests are counted from here, so the comparison below covers the second run alone.
    const int asked = server.Requests().size();
    SetBuildHostOverride(tBuildHost::Update, QString());
    UpdateStep.clear();
    Row = RowTop;
    form->TimerCheckForUpdates->SetInterval(2500);
    TickUntilEvaluated();
    EXPECT_EQ(server.Requests().size(), asked);
    EXPECT_EQ(Row, RowTop) << "no failure prompt";
    // With no prompt to wait for, the second tick goes on past the program's own check, whereas an
    // open update prompt holds the step at EvalTGX.
    EXPECT_EQ(UpdateStep, "EvalAnyDVD");
}

TEST_F(UpgradeForm, AnswerClicksCountOnlyOnceTheAnswersAreFullyShown)
{
    GoodDocument();
    TickUntilEvaluated();
    ASSERT_EQ(Row, RowUpdate);
    ui::TLabel* yes = Panel().Upgrade_Label_Yes;
    // Just short of full opacity, so the click must change nothing; the same click at 1 selects
    // Yes and the colours swap.
    yes->SetOpacity(0.95);
    form->FindScreen<tUpgradeAlertScreen>()->AnswerClick(true);
    EXPECT_EQ(Colour(yes), ui::claColors::LightSkyBlue) << "ignored while fading in";
    yes->SetOpacity(1);
    form->FindScreen<tUpgradeAlertScreen>()->AnswerClick(true);
    EXPECT_EQ(Colour(yes), ui::claColors::White);
    EXPECT_EQ(Colour(Panel().Upgrade_Label_No), ui::claColors::LightSkyBlue);
}

TEST_F(UpgradeForm, HtmlNotesAndTheChangeLogLoadNothingFromOutside)
{
    // Fills the status directly and shows the prompt without the server or the timer.
    UpdateStatus.Version = TGXVersion;
    UpdateStatus.NewVersion = "7.2";
    UpdateStatus.UpgradeType = "Optional";
    UpdateStatus.HTMLChanges = "<html><body><p>Line one</p><img src=\"" + program.file("secret.png") +
        "\"><p>Line two</p></body></html>";
    // A picture that would add 300 units if it were read.
    QImage(1, 300, QImage::Format_RGB32).save(program.file("secret.png"));
    ShowUpdatePrompt(*form, tUpdatePromptKind::Optional);
    ui::THtmlLabel* html = Panel().Upgrade_HTLabel_Notes;
    EXPECT_TRUE(html->PlainText().contains("Update now?"));
    EXPECT_DOUBLE_EQ(html->Width(), 804);
    // With the picture read, the label would be at least 300 units high, so a limit of 200 tells
    // the two apart.
    EXPECT_LT(html->Height(), 200);
    EXPECT_DOUBLE_EQ(Panel().ImageUpgradeAlert->Height(), html->Height() + 100);
    EXPECT_TRUE(Panel().Upgrade_Label_Notes->Text().isEmpty());

    QFile::copy(QString(TGX_SOURCE_DIR) + "/programfiles/Changelog.html", program.file("Changelog.html"));
    // Enter on the changelog must lead back to the row it was opened from, so a row other than
    // RowTop is set first.
    Row = RowSettings;
    form->ShowChangelog();
    EXPECT_EQ(Row, RowShowChangelog);
    EXPECT_EQ(Panel().Upgrade_Label_Header->Text(), "Tanager Showcase Changelog");
    EXPECT_EQ(Panel().Upgrade_Label_Subtitle->Text(), "Showing the Changelog for your current version: v7.1.0.1");
    EXPECT_TRUE(html->PlainText().contains("Version 7.1"));
    EXPECT_DOUBLE_EQ(Panel().ImageUpgradeAlert->Height(), html->Height() + 150);
    EXPECT_FALSE(Panel().Upgrade_Label_No->isVisible());
    KeepScreenshot(form->grab().toImage(), "UpgradeForm_Changelog");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Row, RowSettings);
}

TEST_F(UpgradeForm, TheDiscToolUpdateIsNotInstalledOnLinux)
{
    // The two rows differ on purpose: ending on RowTop shows that the row was taken back from
    // TempRow.
    TempRow = RowTop;
    Row = RowPause;
    UpgradeAnyDVD(*form);
    EXPECT_EQ(prompts->shown, QStringList{"The AnyDVD update is not supported on Linux."});
    EXPECT_EQ(Row, RowTop);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(env.Calls.isEmpty());
}

TEST_F(UpgradeForm, RunningSiblingsAreConfirmedClosedAndStartedAgainAfterTheInstall)
{
    GoodDocument();
    env.ControllerAnswers = true; // no controller window, but the local controller answers
    TWindowEndpoint tray("TFormSysTray", "TGX SysTray Service");
    int trayAsked = 0;
    // Returning 1 agrees to close; the counter shows that the tray window was asked once.
    tray.OnQueryEndSession = [&] {
        ++trayAsked;
        return 1;
    };
    ASSERT_TRUE(tray.Listen());
    TickUntilEvaluated();
    ASSERT_EQ(Row, RowUpdate);
    Key(Qt::Key_Left);
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(prompts->shown, QStringList{Translation->fQHBisRunning});
    EXPECT_EQ(trayAsked, 1);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The tray is closed through its window and so leaves no entry before the starts. Both
    // siblings are started ahead of the program itself, which comes last.
    EXPECT_EQ(env.Calls, (QStringList{"Ping", "Close", "Start:" + program.file("Tanager Hubkeeper/QHB"), "Start:" + program.file("TGX Remote Handler/TGX_SysTrayService"), "Start:" + program.file("TGX") + " --wait-for-pid " + pid}));
    EXPECT_EQ(program.read("TGX"), QByteArray("#!new program"));

    // Cancel on the confirmation stops nothing and installs nothing.
    program.write("TGX", "#!old program");
    // Clears what the first install left behind, so the second run begins from the old program
    // again.
    QFile::remove(program.file("TGX.old"));
    env.Calls.clear();
    prompts->shown.clear();
    prompts->answers = {mrCancel};
    trayAsked = 0;
    TempRow = RowTop;
    // Called directly, without ticks or prompt. The controller is still pinged, since whether it
    // runs must be known before the question; Cancel then comes before anything is closed.
    UpgradeTGX(*form, true);
    EXPECT_EQ(env.Calls, QStringList{"Ping"});
    EXPECT_EQ(trayAsked, 0);
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(program.read("TGX"), QByteArray("#!old program"));
}
