// The tray service's window in-process: the start-up sequence with its log file and view
// lines, the view's line rule, minimizing, restoring, closing, and a button press from the
// mailslot to the front end's key channel.
#include "tray/TGX_ActiveWindowTitle.h"
#include "tray/TGX_SysTray_Form.h"
#include "tray/TGX_SysTray_State.h"

#include "tests/support/FakePrompt.h"
#include "tests/support/FakeTrayServices.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "shared/TGX_Logging.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace TGX_SysTray;

namespace tray_form_test {

// A front-end installation folder with the tray service in "TGX Remote Handler/" and the
// fixture mapping there.
struct Installation
{
    // The members are built before this body runs, so the temporary folder already exists. Its
    // path must end in a slash, since the handler folder's name is simply joined to it.
    Installation()
    {
        const QString handler = program.path() + "TGX Remote Handler/";
        QDir().mkpath(handler + "Profiles");
        const QString fixture = SourceTreeFile("tests/fixtures/remcon/three-profiles/");
        QFile::copy(fixture + "TGX_AdvRemMapCfg.xml", handler + "TGX_AdvRemMapCfg.xml");
        for (const QString& f : QDir(fixture + "Profiles").entryList(QDir::Files)) QFile::copy(fixture + "Profiles/" + f, handler + "Profiles/" + f);
        // Set before the cache is reset and before a form is built; otherwise a program folder
        // remembered from an earlier test in this process could be used again.
        qputenv("TGX_PROGRAM_DIR", handler.toUtf8());
        ResetProgramDirCache();
        titles.title = "TGX v4.0.2026.0001";
        // These are pointers to the fakes inside this object, so it must outlive the form and must
        // not be copied. The tests declare it before the form, which is therefore destroyed first.
        services = {&titles, &keys, &starter, &ports};
    }
    // One final line end is removed before splitting, because split would turn it into an extra
    // empty entry: two ended lines give two entries, not three. Empty lines in between are kept.
    QStringList LogLines() const
    {
        QString text = QString::fromUtf8(program.read("Logs/DebugLog_TGX_SysTrayService.txt"));
        if (text.endsWith("\r\n")) text.chop(2);
        return text.split("\r\n");
    }
    ScopedRuntimeDir runtime;
    TestProgramDir program;
    FakeActiveWindowTitle titles;
    FakeKeyChordSink keys;
    FakeProgramStarter starter;
    FakeTrayPortGuard ports;
    tTrayServices services;
};

} // namespace tray_form_test

using namespace tray_form_test;

TEST(TrayForm, StartUpSequence)
{
    Installation inst;
    inst.ports.viewLines = {"[WARNING] Port 51408 is already in use by: x", ""};
    // The line count and the heading expected at log[0] both fail if start-up appends to this old
    // text instead of replacing it.
    inst.program.write("Logs/DebugLog_TGX_SysTrayService.txt", "old run\r\n");
    TForm1 form(inst.services);
    form.FormCreate();
    const QString version = GetServiceVersion();
    EXPECT_EQ(form.windowTitle(), "TGX SysTray Service v" + version);
    EXPECT_EQ(inst.ports.calls, (QStringList{"IsUserAdmin", "CheckFirewall"}));
    EXPECT_EQ(CurrentMode.load(), 2);
    EXPECT_EQ(RemCon.Profiles.size(), 3);
    EXPECT_TRUE(DebugLogging.load());

    const QStringList view = form.View.Lines();
    // Two lines from the port check, the heading and six lines from the asterisks to
    // "Monitoring..." make nine. ASSERT stops the test here, so the indexing below cannot run past
    // the end.
    ASSERT_EQ(view.size(), 9) << view.join('\n').toStdString();
    EXPECT_EQ(view[0], "[WARNING] Port 51408 is already in use by: x"); // the port check's lines come first
    EXPECT_EQ(view[1], "");
    EXPECT_TRUE(view[2].startsWith(" TGX SystemTray Service (TSS) v" + version + " - Started: ")) << view[2].toStdString();
    EXPECT_EQ(view.mid(3), (QStringList{QString(79, '*'), "Creating IPC Server", "  TGXIPClient \"TGXSysTray\" Created Successfully", "  TGXIPServer \"TGXSysTrayIPCServer\" Created Successfully", "  APP MODE CHANGED TO TGX", "    Monitoring..."}));
    EXPECT_EQ(form.Memo1->toPlainText(), view.join('\n'));
    EXPECT_TRUE(form.Memo1->isReadOnly());

    const QStringList log = inst.LogLines();
    // The log is no copy of the view: it lacks the port check's lines, has 70 asterisks instead of
    // 79 with a blank line after them, and does not indent the mode line.
    ASSERT_EQ(log.size(), 8) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(" TGX SystemTray Service (TSS) v" + version + " - ")) << log[0].toStdString();
    EXPECT_FALSE(log[0].contains("Started"));
    EXPECT_EQ(log.mid(1), (QStringList{QString(70, '*'), "", "Creating IPC Server", "  TGXIPClient \"TGXSysTray\" Created Successfully", "  TGXIPServer \"TGXSysTrayIPCServer\" Created Successfully", "APP MODE CHANGED TO TGX", "    Monitoring..."}));
    EXPECT_EQ(InstallFolder, inst.program.path());
}

TEST(TrayForm, MailslotsThatCannotBeCreatedAndAMappingThatCannotBeRead)
{
    Installation inst;
    inst.program.write("TGX Remote Handler/TGX_AdvRemMapCfg.xml", "<TGX_AdvRemMapCfg><Profiles><P>");
    // This server and the client below hold both names until the test ends, so the form finds them
    // taken.
    TIPCServer taken;
    ASSERT_TRUE(taken.CreateServer("TGXSysTrayIPCServer"));
    TIPCClient takenClient;
    ASSERT_TRUE(takenClient.CreateClient("TGXSysTray"));
    TForm1 form(inst.services);
    form.FormCreate();
    const QStringList view = form.View.Lines();
    // The server is still tried after the client has failed, but no mode line and no
    // "Monitoring..." follow.
    EXPECT_EQ(view.mid(3), (QStringList{"  TGXIPClient Creation FAILED", "  TGXIPServer Creation FAILED"}));
    const QStringList log = inst.LogLines();
    ASSERT_GE(log.size(), 6);
    EXPECT_TRUE(log[3].startsWith("[LoadRemoteConfig] ") && log[3].contains("not well-formed")) << log[3].toStdString();
    EXPECT_EQ(log.mid(4), (QStringList{"Creating IPC Server", "  TGXIPClient Creation FAILED", "  TGXIPServer Creation FAILED"}));
    // The profile and mode lists must keep the same length even after a failed load.
    EXPECT_EQ(RemCon.Profiles.size(), RemCon.Mode.size());
}

TEST(TrayForm, AButtonFromTheMailslotReachesTheFrontEndChannel)
{
    Installation inst;
    TForm1 form(inst.services);
    form.FormCreate();
    std::atomic<bool> done{false};
    QString reply;
    // The sender needs its own thread: it blocks for up to 10 seconds, while the form handles the
    // message only when the main thread runs its events in WaitUntil.
    std::thread ir([&] {
        TIPCClient c;
        if (c.CreateClient("MCEIR_1")) {
            TMessageData d{};
            SetWideText(d.WideText, "Ok,150");
            void* r = nullptr;
            c.SendIpcData("TGXSysTrayIPCServer", &d, sizeof d, true, 10000, r);
            if (r) reply = GetWideText(static_cast<const TResponseData*>(r)->WideText);
            std::free(r);
        }
        // Set outside the if, so the wait below also ends when the client could not be created.
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }, 5, 30000));
    ir.join();
    EXPECT_EQ(inst.keys.chords, QStringList{"13"});
    EXPECT_EQ(form.View.Lines().last(), "      MCEIR Sent Button:  Ok           - [Global] Custom HotKey:  Return (Enter key)")
        << form.View.Lines().join('\n').toStdString();
    EXPECT_EQ(reply, "Handled|Ok;Red;");
    EXPECT_EQ(inst.LogLines().last(), "  Received MCEIR Button \"Ok\"");
    // the front end in front was judged again for the message: another application now
    inst.titles.title = "Terminal";
    // Changing the fake title notifies nobody, so the check is called by hand.
    form.ActiveFocusChanged();
    EXPECT_EQ(CurrentMode.load(), 0);
    EXPECT_EQ(form.View.Lines().last(), "  APP MODE CHANGED TO Global 1 (Terminal)");
}

TEST(TrayForm, ViewKeepsTwentyNineLines)
{
    tLogView view;
    for (int i = 0; i < 40; ++i) view.AddLine(QString::number(i));
    const QStringList lines = view.Lines();
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[2], "13");
    EXPECT_EQ(lines.last(), "39");
    view.AppendToLastLine(" - more");
    EXPECT_EQ(view.Lines().last(), "39 - more");
    tLogView empty;
    empty.AppendToLastLine("x");
    EXPECT_EQ(empty.Lines(), QStringList{"x"});
    // lines of other threads arrive on the view's thread, in order
    tLogView threaded;
    // The view belongs to the main thread, which handles no events while it waits in join, so
    // these changes stay queued until WaitUntil.
    std::thread t([&] {
        for (int i = 0; i < 20; ++i) {
            threaded.AddLine("line " + QString::number(i));
            threaded.AppendToLastLine(" +");
        }
    });
    t.join();
    EXPECT_TRUE(threaded.Lines().isEmpty()); // nothing before the view's thread takes them
    ASSERT_TRUE(WaitUntil([&] { return threaded.Lines().size() == 20; }, 5, 10000));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(threaded.Lines()[i], "line " + QString::number(i) + " +");
}

TEST(TrayForm, MinimizeRestoreAndClose)
{
    Installation inst;
    ScopedScriptedPrompts prompts;
    TForm1 form(inst.services);
    form.FormCreate();
    form.show();
    form.tmr_StartupTimer();
    EXPECT_TRUE(form.isHidden());
    EXPECT_TRUE(BalloonShown == RemCon.ShowSysTrayBalloonHint); // the fixture turns the balloon off
    form.TrayIcon1DblClick();
    EXPECT_TRUE(form.isVisible());

    // dismissing the question keeps the window; "Minimize TSS" hides it to the tray
    prompts->choiceAnswers = {-1, 0};
    // The answers are used in order; each is the index of a button, or -1 for none. Both lead to a
    // refused close, so only the visibility tells them apart.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isHidden());
    ASSERT_EQ(prompts->choices.size(), 2);
    EXPECT_EQ(prompts->choices[0],
        "  Are you sure you want to close TSS?\nTGX SysTray Service (TSS) should remain running at all times to handle MCE Remote "
        "Control and My Movies App input. When minimized, TSS will move to your Windows System Tray (near the clock) and keep "
        "processing.\r\n\r\n\r\n\"Minimize TSS\" = Keep running TSS minimized to the System Tray.\r\n\r\n\"Close TSS\" = Exit TSS.  "
        "Remote Input may stop working\nMinimize TSS|Close TSS");
    // "Close TSS" closes
    form.TrayIcon1DblClick();
    prompts->choiceAnswers = {1};
    EXPECT_TRUE(form.close());
    EXPECT_EQ(prompts->choices.size(), 3);
}

TEST(TrayForm, BalloonOnceAndTheEndOfTheSession)
{
    Installation inst;
    ScopedScriptedPrompts prompts;
    TForm1 form(inst.services);
    form.FormCreate();
    // Set after FormCreate, because loading the mapping there would put back the fixture's value.
    RemCon.ShowSysTrayBalloonHint = true;
    form.ApplicationEvents1Minimize();
    EXPECT_TRUE(BalloonShown);
    form.TrayIcon1DblClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.WMQueryEndSession(), 1);
    EXPECT_TRUE(form.isVisible()); // the answer goes out before the window closes
    // WMQueryEndSession only queues the close, so the window goes away once events run.
    Pump();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(prompts->choices.isEmpty()); // ending the session asks nothing
}

TEST(TrayActiveWindowTitle, FileAndDisplayForms)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/title";
    // Created before the file exists and used again after it is written, so the file has to be
    // read on each call.
    auto titles = CreateFileActiveWindowTitle(file);
    EXPECT_EQ(titles->ActiveWindowTitle(), ""); // no file yet
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The two bytes before the line end are not valid UTF-8. They must come through as replacement
    // characters, and the title stops before the carriage return.
    f.write("TGX v4.0\xff\xfe\r\nsecond line");
    f.close();
    EXPECT_EQ(titles->ActiveWindowTitle(), QString::fromUtf8("TGX v4.0\xff\xfe"));

    // without a display (or one that cannot be reached) the title is empty
    const QByteArray display = qgetenv("DISPLAY");
    auto x11 = CreateX11ActiveWindowTitle();
    // The reader was created under the old DISPLAY, so it has to follow the variable's present
    // value at each call.
    qunsetenv("DISPLAY");
    EXPECT_EQ(x11->ActiveWindowTitle(), "");
    qputenv("DISPLAY", ":9876");
    EXPECT_EQ(x11->ActiveWindowTitle(), "");
    // A null value means the variable was not set, so it is removed again rather than left behind
    // as an empty one.
    if (display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
}
