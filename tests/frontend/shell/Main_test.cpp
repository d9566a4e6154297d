// The main form's start-up and shutdown, in process: the order of the steps in both logs
// and of the calls into the other subsystems, the start-up prompt choice, a failed
// creation, the mailslot server, and the scaled screen.
#include <gtest/gtest.h>

#include "frontend/shell/TGX_Main.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/BuildTree.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "platform/Exceptions.h"
#include "ipc/IPC.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeScreenInfo.h"
#include "platform/Pump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

// Copies the shipped program files (languages, ratings, links) of the build.
void CopyProgramFiles(const QString& from, const QString& to)
{
    // Subfolders are copied by recursion, so the tree below the target folder has the same shape
    // as the one below the source.
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            // The subfolder has to exist before the recursive call, because QFile::copy does not
            // create missing directories.
            QDir().mkpath(target);
            CopyProgramFiles(fi.filePath(), target);
        } else {
            // QFile::copy refuses to overwrite, and its result is not looked at here: a file that
            // already exists in the target keeps its content.
            QFile::copy(fi.filePath(), target);
        }
    }
}

// A program folder whose configuration has the given switches, an isolated runtime folder
// (mailslots, windows), scripted prompts, a 1920 x 1080 screen, recording services.
struct StartupFixture
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    // Saved by a member initializer, which runs before the constructor body replaces the variable.
    // Reading it any later would save the test's own folder instead.
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    ScopedScriptedPrompts prompts;
    // A test that needs another screen declares its own ScopedScreenMetrics after the fixture.
    // Being the later local, it is destroyed first, so the two are undone in reverse order.
    ui::ScopedScreenMetrics screen{ui::TScreenMetrics{1920, 1080, 1, 96}};
    std::unique_ptr<TForm1> form;

    // The argument replaces the default list as a whole. A test that passes its own switches gets
    // neither log switched on unless it names them.
    explicit StartupFixture(const QList<QPair<QString, QString>>& values = {{"PerformanceLogging", "True"},
                                {"DebugLogging", "True"}})
    {
        // The runtime folder is open to its owner alone (0700), as the XDG convention asks of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        Fakes().Reset();
        CopyProgramFiles(BuildTreeFile("programfiles"), dir.path());
        // First run writes the default configuration; then the test's switches go in.
        LoadConfig();
        QString text = QString::fromUtf8(dir.read("TGX.cfg"));
        // With (?m) the ^ matches at each line start, and [^\r\n]* stops before the line end, so
        // the value changes and the CRLF stays. A key that the default file does not contain is
        // not added. The replacement text may refer to captures, so a value with a backslash
        // followed by a digit would not be taken literally.
        for (const auto& [key, value] : values)
            text.replace(QRegularExpression("(?m)^" + QRegularExpression::escape(key) + "=[^\r\n]*"), key + "=" + value);
        dir.write("TGX.cfg", text.toUtf8());
        // Drops whatever the set-up above recorded, so that a test sees the calls from the form's
        // construction onwards.
        Fakes().Calls.clear();
        form = std::make_unique<TForm1>();
        // Form1 is the program-wide pointer to the form; ownership stays with the fixture's
        // unique_ptr.
        Form1 = form.get();
    }
    ~StartupFixture()
    {
        // Also runs after tests that have already called FormDestroy themselves, so FormDestroy
        // has to bear a second call on the same form.
        if (form)
            form->FormDestroy(form.get());
        form.reset();
        // The logging state is global and outlives the form. Without these resets the next test in
        // the process would start with this test's log file and switch.
        DebugLogFile.clear();
        DebugLogging = false;
        StartupPerfLog.reset(); // a creation without a first show leaves it behind
        Fakes().Reset();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    // Lines of a log with the "[s.ssss] " prefix taken off.
    QStringList Steps(const QString& relative) const
    {
        QStringList out;
        const QString text = QString::fromUtf8(dir.read(relative));
        // Demands exactly four decimals: "[0.0000] Loading Config" yields "Loading Config", while
        // the heading, the dashes and blank lines carry no such prefix and are left out of the
        // result.
        static const QRegularExpression prefix(QStringLiteral("^\\[\\d+\\.\\d{4}\\] "));
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (prefix.match(line).hasMatch())
                out << QString(line).remove(prefix);
        return out;
    }
    QString PerfLogName() const
    {
        // The file name contains the mode and the start time, so it is found by pattern. An empty
        // result stands for no log as well as for more than one; a name therefore proves that
        // exactly one was written.
        const QStringList files = QDir(dir.file("Logs")).entryList({QStringLiteral("Startup Performance Log_*.txt")});
        return files.size() == 1 ? QStringLiteral("Logs/") + files.first() : QString();
    }
};

} // namespace

TEST(MainFormStartup, CreationAndFirstShowLogTheirStepsInOrder)
{
    StartupFixture fx;
    // The handlers are called directly and the window is not shown, which is why the log lines
    // expected below end in "Form1 Visible=False".
    fx.form->FormCreate(fx.form.get());
    EXPECT_TRUE(ConfigLoaded);
    EXPECT_TRUE(ReadyToLoad);
    // Creation alone does not end the start-up; Startup stays set until the first show has run.
    EXPECT_TRUE(Startup);
    EXPECT_EQ(fx.form->Caption(), "TGX v" + TGXVersion);
    EXPECT_EQ(Row, RowLoading); // a controller is configured by default
    EXPECT_FALSE(fx.form->LabelProcessing->Visible());
    EXPECT_EQ(NewMode, Movie);

    fx.form->FormShow(fx.form.get());
    EXPECT_FALSE(Startup);
    EXPECT_FALSE(fx.form->OnShowHandler); // later shows do nothing
    ASSERT_NE(IPCServer, nullptr);
    EXPECT_EQ(IPCServer->ServerName(), "TGXAppIPCServer");
    EXPECT_TRUE(fx.form->TimerCheckForUpdates->Enabled());

    const QStringList debug = fx.Steps("Logs/DebugLog_Startup.txt");
    // Creation logs its completion while ReadyToLoad is still False. The flag turns True in a
    // logged step of its own, and FormShow then finds it set.
    EXPECT_TRUE(InOrder(debug, {"Loading Language", "Loading Ratings Map", "Loading Genre Mappings", "Checking Startup Params", "Starting Background Load of Movie DB", "Starting Background Load of Remote Mapper Configuration", "Initializing BASS Audio Library", "Adjusting Scaling", "Pre-Loading Artwork", "Creating DVD Covers", "Creating CD Covers", "Creating Screensaver Covers", "Getting VCD Drive List", "Getting Available Cover Profiles", "Updating Mode", "Checking MCE Remote Configuration", "Form Creation Complete - ConfigLoaded=True, ReadyToLoad=False, Form1 Visible=False", "Set ReadyToLoad=True, Form1 Visible=False", "FormShow Start, ConfigLoaded=True, ReadyToLoad=True, Form1 Visible=False", "Niling OnShow", "Creating Form SubClass", "Loading Music DB", "Form Showing Complete - END OF STARTUP DEBUG LOG, Form1 Visible=False"}));
    // The heading has no time prefix and so is missing from Steps; the raw text is read for it.
    const QString debugText = QString::fromUtf8(fx.dir.read("Logs/DebugLog_Startup.txt"));
    EXPECT_TRUE(debugText.startsWith("Startup Debug Log Generated ")) << debugText.left(80).toStdString();
    EXPECT_TRUE(debugText.contains("\r\n" + QString(79, '-') + "\r\n"));

    const QString perfName = fx.PerfLogName();
    ASSERT_FALSE(perfName.isEmpty());
    EXPECT_TRUE(perfName.startsWith("Logs/Startup Performance Log_Movie_"));
    const QStringList perf = fx.Steps(perfName);
    // The two logs word some steps differently, for instance "Loading Artwork" here and
    // "Pre-Loading Artwork" in the debug log, so the lists cannot be shared.
    EXPECT_TRUE(InOrder(perf, {"Loading Config", "Loading Languages", "Loading Ratings Map", "Loading Genre Mappings", "Starting Background Load of Movie DB", "Starting Background Load of Remote Mapper Configuration", "Initializing BASS Audio Library", "Adjusting Scaling", "Loading Artwork", "Creating DVD Covers", "Creating CD Covers", "Creating Music Screensaver Covers", "Getting VCD Drive List", "Creating Cover Profiles", "Creating Drop-Down Menus", "Updating Mode", "Checking MCE Remote Config", "Form Creation Complete", "Creating Form Subclass", "End of Startup Performance Log"}));
    const QString perfText = QString::fromUtf8(fx.dir.read(perfName));
    EXPECT_TRUE(perfText.startsWith("Startup Performance Log Generated "));
    // Pins the layout up to the second entry: heading, 79 dashes, a blank line, the first step at
    // time 0.0000, and a blank line between entries.
    EXPECT_TRUE(perfText.contains(" with TGX v" + TGXVersion + "\r\n" + QString(79, '-') +
        "\r\n\r\n[0.0000] Loading Config\r\n\r\n["));
    // The first show ends the performance log and releases it.
    EXPECT_FALSE(StartupPerfLog);

    // Calls into the other subsystems, creation then first show.
    EXPECT_TRUE(InOrder(Fakes().Calls, {"CloseProgName:Person Data Exporter", "LoadTranslations", "BGLoadMovieDB", "BGLoadRemoteConfig", "InitializeBASS", "PreLoadCoverArt:False", "CreateDVDCovers", "CreateCDCovers:True", "CreateMSSCovers", "GetVCDDrives", "GetCoverProfiles", "UpdateMode", "ConfigureMCERemote:False", "BGLoadMusicDB", "ShowPrivacyPolicy", "LoadSlideshowDB", "KeepPCAwake:False"}));
    EXPECT_FALSE(Fakes().Calls.contains("SyncMovies"));
    // The privacy policy is among the calls above but not here: it is recorded as a service call,
    // whereas this list holds the prompts that were answered by script.
    EXPECT_TRUE(fx.prompts->shown.isEmpty()) << fx.prompts->shown.join('\n').toStdString();

    // Close, then destroy, in their order.
    Fakes().Calls.clear();
    TCloseAction action = TCloseAction::caFree;
    fx.form->FormClose(fx.form.get(), action);
    EXPECT_TRUE(Closing);
    fx.form->FormDestroy(fx.form.get());
    EXPECT_EQ(IPCServer, nullptr);
    // The calls were cleared before closing, so the whole list can be compared, not just its
    // order. Unescaped, the share argument reads as three backslashes followed by QHB.
    EXPECT_EQ(Fakes().Calls,
        QStringList({"WriteOutOfSyncReport", "FreeBASS", "TerminateApplication", "NetShareDisconnect:\\\\\\QHB",
            "KeepPCAwake:False", "ReleaseAudioLibrary"}));
    // Closing is global and ends the first show's wait, so leaving it set would cut short the
    // start-up of later tests in this process.
    Closing = false;
}

TEST(MainFormStartup, MailslotServerReceivesAndLogsText)
{
    StartupFixture fx;
    fx.form->FormCreate(fx.form.get());
    // The server is started by the first show, so a message can be sent only after this call.
    fx.form->FormShow(fx.form.get());
    QString received;
    fx.form->OnIpcText = [&](const QString& t) { received = t; };

    TIPCClient client;
    ASSERT_TRUE(client.CreateClient("MainTestClient"));
    // The whole structure is sent, sizeof msg bytes, so it is zeroed first and the part of
    // WideText behind the text is defined.
    TMessageData msg{};
    msg.ProcessId = 1;
    SetWideText(msg.WideText, QStringLiteral("Ping from test"));
    void* reply = nullptr;
    ASSERT_TRUE(client.SendIpcData("TGXAppIPCServer", &msg, sizeof msg, false, 0, reply));
    // A successful send does not mean that the form has handled the message yet, so the test waits
    // for the callback before it reads the text or the log.
    EXPECT_TRUE(WaitUntil([&] { return !received.isEmpty(); }, 5, 5000));
    EXPECT_EQ(received, "Ping from test");
    EXPECT_TRUE(QString::fromUtf8(fx.dir.read("Logs/DebugLog_IPC.txt")).contains("Ping from test"));
    client.FreeClient();
}

TEST(MainFormStartup, FaultAfterConfigurationLoadIsShownAndFirstShowDoesNotWait)
{
    StartupFixture fx;
    // Artwork loading comes after the configuration and before the DVD covers. A fault here
    // therefore leaves ConfigLoaded true, ReadyToLoad false and the later creation steps undone.
    Fakes().PreLoadCoverArt = [](bool) { throw EReadError(QStringLiteral("skin missing")); };
    fx.form->FormCreate(fx.form.get());
    EXPECT_TRUE(ConfigLoaded);
    EXPECT_FALSE(ReadyToLoad);
    // The exception does not leave FormCreate. It is shown with the handler's name, the exception
    // class and its message; the debug log below has the same text behind "[ERROR in FormCreate]".
    EXPECT_TRUE(fx.prompts->shown.contains("[FormCreate] EReadError: skin missing"))
        << fx.prompts->shown.join('\n').toStdString();
    EXPECT_FALSE(Fakes().Calls.contains("CreateDVDCovers")); // later steps skipped

    fx.form->FormShow(fx.form.get()); // returns at once instead of waiting for ReadyToLoad
    const QStringList debug = fx.Steps("Logs/DebugLog_Startup.txt");
    const QString text = QString::fromUtf8(fx.dir.read("Logs/DebugLog_Startup.txt"));
    EXPECT_TRUE(text.contains("[ERROR in FormCreate] EReadError: skin missing\r\n"));
    EXPECT_TRUE(InOrder(debug, {"Form Show waiting on Ready to Load signal", "Form Show gave up waiting on Ready to Load signal: the form creation failed", "Form Showing Complete - END OF STARTUP DEBUG LOG, Form1 Visible=False"}));
    // The start-up counts as finished even though the creation failed, and the debug log still
    // gets its closing line.
    EXPECT_FALSE(Startup);
}

TEST(MainFormStartup, PerfMonOffWritesNoPerformanceLog)
{
    StartupFixture fx({{"PerformanceLogging", "False"}, {"DebugLogging", "False"}});
    fx.form->FormCreate(fx.form.get());
    // With the switch off, a direct call has to be ignored too: it must not create the log object
    // on demand.
    fx.form->StartupPerfLogger("ignored");
    EXPECT_FALSE(StartupPerfLog);
    fx.form->FormShow(fx.form.get());
    EXPECT_TRUE(fx.PerfLogName().isEmpty());
    EXPECT_FALSE(QFile::exists(fx.dir.file("Logs/DebugLog_Startup.txt")));
}

TEST(MainFormStartup, QuickStartHintWithoutFoldersOrController)
{
    StartupFixture fx(QList<QPair<QString, QString>>{{"UseQHB", "False"}});
    fx.form->FormCreate(fx.form.get());
    ASSERT_FALSE(Settings.UseQHB);
    // Without a controller the form goes straight to RowTop; the first test, with one configured,
    // ends its creation in RowLoading.
    EXPECT_EQ(Row, RowTop);
    EXPECT_TRUE(fx.form->LabelProcessing->Visible());
    EXPECT_TRUE(fx.form->LabelProcessingStatus->Visible());
    // Compared with the loaded translation rather than a fixed text, so the check does not depend
    // on the language.
    EXPECT_EQ(fx.form->LabelProcessing->Text(), Translation->fQuickStartGuideHeader);
}

TEST(MainFormStartup, NoDisplayScalingWarningAt175Percent)
{
    StartupFixture fx;
    // Set before FormCreate, which reads the scaling. The two values agree: 96 dpi times 1.75 is
    // 168.
    ui::ScopedScreenMetrics screen(ui::TScreenMetrics{1920, 1080, 1.75, 168});
    fx.form->FormCreate(fx.form.get());
    EXPECT_TRUE(ReadyToLoad);
    EXPECT_TRUE(fx.prompts->shown.isEmpty()) << fx.prompts->shown.join('\n').toStdString();
    // Searched in the raw text: the bracket closes the time prefix, and the blanks and the
    // asterisk mark a detail line under a step.
    EXPECT_TRUE(QString::fromUtf8(fx.dir.read("Logs/DebugLog_Startup.txt")).contains("]   * Scaling = 1.75\r\n"));
}

TEST(MainFormStartup, SceneThatIsNoNumberIsNoSceneAndStartupAndShutdownGoOn)
{
    struct Case
    {
        QString start, close;
        QStringList scenes;
        // The number of lines expected in the error log, at start and close together.
        int logged;
    };
    // Two bad texts give two log lines and no scene. "7" runs at the start, and "x1" is logged at
    // the close. An empty text is logged like any other non-number, while " 3 " runs scene 3
    // despite its blanks. "-1" is a valid number that means no scene, so nothing runs and nothing
    // is logged.
    const Case cases[] = {
        {"abc", "abc", {}, 2},
        {"7", "x1", {"MiCasaVerde:7"}, 1},
        {"", " 3 ", {"MiCasaVerde:3"}, 1},
        {"-1", "-1", {}, 0},
    };
    for (const Case& c : cases) {
        // A new program folder for each case, so the error log is counted from empty.
        StartupFixture fx;
        fx.form->FormCreate(fx.form.get());
        // Set after FormCreate, which loads the configuration, and before FormShow, which needs
        // the start scene.
        Settings.EventHandlers.MiCasaVerde.TGXStart = c.start;
        Settings.EventHandlers.MiCasaVerde.TGXClose = c.close;
        Fakes().Calls.clear();
        fx.form->FormShow(fx.form.get());
        EXPECT_FALSE(Startup) << c.start.toStdString();
        EXPECT_TRUE(fx.form->TimerCheckForUpdates->Enabled());
        // Destroyed without a FormClose before it; the scene for closing is still expected among
        // the calls.
        fx.form->FormDestroy(fx.form.get());
        EXPECT_TRUE(Fakes().Calls.contains("ReleaseAudioLibrary")) << c.close.toStdString();
        // The filter keeps the scene calls in their order, so a start scene and a close scene
        // could not be confused.
        EXPECT_EQ(Fakes().Calls.filter("MiCasaVerde:"), c.scenes);
        EXPECT_TRUE(fx.prompts->shown.isEmpty()) << fx.prompts->shown.join('\n').toStdString();
        const QString errors = QString::fromUtf8(fx.dir.read("TGX_ErrorLog.txt"));
        EXPECT_EQ(errors.count("is not a valid integer value; no scene is run"), c.logged) << errors.toStdString();
        if (c.start == "abc") {
            EXPECT_TRUE(errors.contains("[FormShow] Scene 'abc' is not a valid integer value; no scene is run\r\n"));
        }
    }
}

TEST(MainFormStartup, AutomaticScanRunsFromTheLoopOnceTheFirstShowIsOverAndTheWindowIsOnScreen)
{
    StartupFixture fx;
    fx.form->FormCreate(fx.form.get());
    Settings.AutoScan = true;
    Settings.UseQHB = false;
    Settings.Folders = {tScannedFolders{QStringLiteral("M:\\Movies\\"), false}};
    struct Seen
    {
        // Each initial value is the opposite of the one expected below, so a check can pass only
        // if the scan really ran and filled it in.
        bool ran = false, startup = true, server = false, exposed = false, updateTimer = true, visible = false;
    } seen;
    // The state is captured inside the scan because it changes again: the update timer is off here
    // and on once the scan is over.
    Fakes().SyncMovies = [&] {
        seen.ran = true;
        seen.startup = Startup;
        seen.server = IPCServer != nullptr;
        seen.visible = fx.form->isVisible();
        // windowHandle() is null as long as no native window exists, so it is tested before
        // isExposed().
        seen.exposed = fx.form->windowHandle() && fx.form->windowHandle()->isExposed();
        seen.updateTimer = fx.form->TimerCheckForUpdates->Enabled();
    };
    // The first show runs from the loop once the window is mapped (the show event comes
    // before that), the scan after it.
    fx.form->show();
    // No events have been processed since show(), so both the scan and the first show must still
    // be outstanding.
    EXPECT_FALSE(seen.ran) << "the scan ran inside the show event";
    EXPECT_TRUE(Startup) << "the first show ran inside the show event, before the window was on screen";
    ASSERT_TRUE(WaitUntil([&] { return seen.ran; }, 1, 5000));
    EXPECT_FALSE(seen.startup);
    EXPECT_TRUE(seen.server) << "the mailslot server runs before the scan starts";
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.exposed) << "the window is on screen before the scan starts";
    EXPECT_FALSE(seen.updateTimer);
    EXPECT_TRUE(fx.form->TimerCheckForUpdates->Enabled()) << "armed once the scan is over";
    const QStringList debug = fx.Steps("Logs/DebugLog_Startup.txt");
    // The log ends with Visible=True because the form is really shown here instead of having its
    // handler called. The scan is logged between the subclass step and the music database.
    EXPECT_TRUE(InOrder(debug, {"Creating Form SubClass", "Auto-Syncing Movies", "Loading Music DB", "Form Showing Complete - END OF STARTUP DEBUG LOG, Form1 Visible=True"}));
    fx.form->hide();
}

TEST(MainFormStartup, CloseRequestEndsTheFirstShowWaitAndItsPrompt)
{
    // A controller without a selected user in music mode: the first show waits for the
    // movie database (which holds the users), then runs the user picker.
    StartupFixture fx;
    fx.form->FormCreate(fx.form.get());
    Settings.UseQHB = true;
    Settings.QHBNameOrIP = QStringLiteral("hub");
    // Later than the 20200930 limit that StartupPromptChoice tests, so the privacy policy is not
    // due and the user picker would be the next prompt.
    Settings.PrivPolNotifyDate = 20210101;
    TGXMode = Music;
    SelUser = -1;
    DataLoaded = false;
    // Queued before FormShow, which does not return while it waits. The timer can fire only when
    // that wait processes events.
    QTimer::singleShot(0, [] { Closing = true; }); // at the wait's first pump
    fx.form->FormShow(fx.form.get());
    EXPECT_TRUE(Closing);
    EXPECT_FALSE(Fakes().Calls.contains("GetUser:False")) << "no prompt once the program closes";
    EXPECT_EQ(IPCServer, nullptr) << "start-up stops there";
    Closing = false;
    TGXMode = Movie;
}

TEST(MainFormStartup, StartModeFromSettingAndArguments)
{
    struct Case
    {
        bool music;
        QStringList args;
        tTGXModes want;
    };
    // The first argument is the program path. Without a switch the setting decides; a switch
    // overrides it in either direction and in any letter case. "--Music" is not recognised, so the
    // setting, here movies, stands.
    const Case cases[] = {
        {false, {"/opt/TGX"}, Movie},
        {true, {"/opt/TGX"}, Music},
        {false, {"/opt/TGX", "-mUsIc"}, Music},
        {true, {"/opt/TGX", "-MOVIE"}, Movie},
        {false, {"/opt/TGX", "-Movie", "-Music"}, Music},
        {true, {"/opt/TGX", "Music"}, Music},
        {false, {"/opt/TGX", "--Music"}, Movie},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartModeFromArguments(c.music, c.args), c.want) << c.args.join(' ').toStdString();
}

TEST(MainFormStartup, StartupPromptChoice)
{
    struct Case
    {
        bool lang;
        qint32 date;
        bool qhb;
        int user;
        tStartupPrompt want;
    };
    // The first case meets the conditions of all three prompts, and the language chooser wins. The
    // policy is due for dates before 20200930, so 20200929 asks and 20200930 does not. The user
    // picker needs a controller and no selected user (-1).
    const Case cases[] = {
        {true, 0, true, -1, tStartupPrompt::LanguageChooser},
        {false, 20200929, false, 0, tStartupPrompt::PrivacyPolicy},
        {false, 20200930, false, -1, tStartupPrompt::None},
        {false, 20200930, true, -1, tStartupPrompt::UserPicker},
        {false, 20210101, true, 3, tStartupPrompt::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartupPrompt(c.lang, c.date, c.qhb, c.user), c.want) << c.date;
}

TEST(MainFormStartup, SmallHelpers)
{
    tSettings s;
    s.Player4DVDs = VLC;
    s.Player4BluRays = VLC;
    s.Player4UHD = PDVD;
    s.Player4EncMedia = VLC;
    s.Player4DVDEpisodes = PDVD;
    s.Player4BluRayEpisodes = MPCBE;
    // Six settings name three different players; each appears once, in alphabetical order.
    EXPECT_EQ(ClosePlayerNames(s), QStringList({"MPC-BE", "PowerDVD", "VLC"}));

    // The larger screen takes half the step about twice as often, so the speed stays nearly the
    // same: 0.5 per 163 ms is about 3.1 a second, 0.25 per 78 ms about 3.2.
    EXPECT_EQ(MediaPlayerTiming(1080).IntervalMs, 163);
    EXPECT_EQ(MediaPlayerTiming(1080).ScrollInc, 0.5);
    EXPECT_EQ(MediaPlayerTiming(2160).IntervalMs, 78);
    EXPECT_EQ(MediaPlayerTiming(2160).ScrollInc, 0.25);
    // The height is not rounded up: 1999.5 still gets the slower timing.
    EXPECT_EQ(MediaPlayerTiming(1999.5).IntervalMs, 163);

    // The seconds are cut off, not rounded: 20:15:59 gives 2015. Hours and minutes are padded to
    // two digits, as 0304 below shows.
    EXPECT_EQ(StartupPerfLogFileName(Movie, QDateTime(QDate(2024, 1, 31), QTime(20, 15, 59))),
        "Startup Performance Log_Movie_2024-01-31_2015.txt");
    EXPECT_EQ(StartupPerfLogFileName(Music, QDateTime(QDate(2024, 1, 2), QTime(3, 4))),
        "Startup Performance Log_Music_2024-01-02_0304.txt");

    s.DefaultSort = SortTitleDes;
    s.DefaultMoviesSort = SortProdYearAsc;
    s.DefaultBoxSort = SortProdYearDes;
    EXPECT_EQ(DefaultSortOf(s, mtNotSet), SortTitleDes);
    EXPECT_EQ(DefaultSortOf(s, mtMovie), SortProdYearAsc);
    EXPECT_EQ(DefaultSortOf(s, mtCols), SortProdYearDes);
    // An unknown type falls back to the fixed SortTitleAsc and not to DefaultSort, which is
    // SortTitleDes here so that the two can be told apart.
    EXPECT_EQ(DefaultSortOf(s, 99), SortTitleAsc);
}

TEST(MainFormScreen, NamedItemsSitWhereTheScaledLayoutPutsThem)
{
    struct Case
    {
        int w, h;
        double scale, left, top;
    };
    // At 1280 x 1024 the width limits the scale: 1280 / 1920 is 0.667, against 0.948 for the
    // height. The 1080 design rows then take 720 pixels, and half of the remaining 304 leaves 152
    // above the picture.
    const Case cases[] = {
        {1920, 1080, 1.0, 0, 0},
        {1280, 1024, 1280.0 / 1920, 0, (1024 - 720) / 2.0}, // letterbox
    };
    for (const Case& c : cases) {
        StartupFixture fx;
        ui::ScopedScreenMetrics screen(ui::TScreenMetrics{double(c.w), double(c.h), 1, 96});
        // The client size has to be set before FormCreate, where the scaling is adjusted.
        fx.form->SetClientSize(c.w, c.h);
        fx.form->FormCreate(fx.form.get());
        EXPECT_NEAR(XScale, c.w / 1920.0, 1e-5);
        EXPECT_NEAR(fx.form->ScaledLayout->ScaleX(), c.scale, 1e-5);
        // The label sits at (314, 22) within its strip. In the letterbox case that gives left 338
        // * 0.667 = 225.3 and top 152 + 902 * 0.667 = 753.3.
        const QRectF title = fx.form->LabelTitle->AbsoluteRect();
        // In the title strip at (24, 880).
        EXPECT_NEAR(title.left(), c.left + (24 + 314) * c.scale, 0.01) << c.w;
        EXPECT_NEAR(title.top(), c.top + (880 + 22) * c.scale, 0.01) << c.w;
        const QRectF status = fx.form->LabelProcessingStatus->AbsoluteRect();
        EXPECT_NEAR(status.top(), c.top + 460 * c.scale, 0.01) << c.w;
        // In the letterbox case 1600 design units become 1066.7 pixels.
        EXPECT_NEAR(status.width(), 1600 * c.scale, 0.01) << c.w;
        // The parked mode bar lies wholly above the screen.
        EXPECT_LE(fx.form->ImageModeBar->AbsoluteRect().bottom(), 0.01) << c.w;
        const QImage shot = fx.form->Grab();
        EXPECT_EQ(shot.size(), QSize(c.w, c.h));
        // The size is part of the name, for example Main_1280x1024.png.
        shot.save(fx.dir.file(QStringLiteral("Main_%1x%2.png").arg(c.w).arg(c.h)));
    }
}
