// The real TGX_Metadata_Exporter started offscreen against the fake-mymovies program on a
// free port, with a temporary media tree reached as M:\ through PathMap.ini, the settings
// preset in its registry and its clock set through a file: the automatic changes-only run on
// start writes the metadata and folder.jpg, arms the countdown and stores LastRun; the daily
// watched sync runs a minute early over the sync folders; a press during the countdown stops
// the cycle; a second start restores the first window and ends; a full run ends idle.
#include "exporter/TGXME_Program.h"
#include "exporter/TGXME_Settings.h"

#include "tests/exporter/ExporterTestKit.h"
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/ScopedSleeps.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "platform/BuildHosts.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "widgets/TGX_MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The fake My Movies API as a program on a port it picks.
struct FakeApiProgram
{
    // Faults: "--fault", "COMMAND=KIND[:VALUE]" pairs (see tools/fake-mymovies).
    explicit FakeApiProgram(const QStringList& faults = {}, const QString& fixture = "collection.xml")
    {
        api.start(BuildTreeFile("tools/fake-mymovies/fake-mymovies"),
            QStringList{"--port", "0", "--fixture", SourceTreeFile("tests/fixtures/mymovies/" + fixture)} + faults);
        WaitUntil(
            [&] {
                out += api.readAllStandardOutput();
                const QRegularExpressionMatch m = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/").match(QString::fromUtf8(out));
                if (m.hasMatch()) port = m.captured(1).toInt();
                return port != 0 || api.state() == QProcess::NotRunning;
            },
            20, 20000);
    }
    ~FakeApiProgram()
    {
        api.kill();
        api.waitForFinished(5000);
    }
    // What it has written so far: read until nothing more comes for a moment (its last lines
    // may still be in the pipe when the run that asked for them has ended).
    void Drain()
    {
        do
            out += api.readAllStandardOutput();
        while (api.waitForReadyRead(200));
    }
    // The request targets it got, in order.
    QStringList Targets()
    {
        Drain();
        QStringList targets;
        for (const QString& line : QString::fromUtf8(out).split('\n'))
            if (line.startsWith("GET ")) targets << line.mid(4).trimmed();
        return targets;
    }
    // The commands it served, in order.
    QStringList Commands()
    {
        Drain();
        QStringList commands;
        for (const QString& line : QString::fromUtf8(out).split('\n'))
            if (line.startsWith("GET ")) commands << QRegularExpression("command=([A-Za-z]+)").match(line).captured(1);
        return commands;
    }
    QProcess api;
    QByteArray out;
    int port = 0;
};

struct ExporterRun
{
    ExporterRun(int apiPort)
    {
        dir.write("PathMap.ini", ("M:\\=" + dir.file("media")).toUtf8() + "\n");
        for (const char* d : {"media/Movies/Alien/VIDEO_TS", "media/Movies/Trilogy/Part One", "media/Movies/Trilogy/Part Two", "media/TV/Harbour Lights/Disc 1"})
            QDir().mkpath(dir.file(d));
        SetClock("2026-03-15T02:58:00");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", dir.path());
        env.insert("TGX_REGISTRY_ROOT", dir.file("registry"));
        env.insert("TGX_MM_API_PORT", QString::number(apiPort));
        env.insert("TGX_CLOCK_FILE", dir.file("clock.txt"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TZ", "UTC");
        env.remove("DISPLAY");
    }
    ~ExporterRun()
    {
        for (QProcess* p : {&program, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }
    void Preset(const QList<QPair<QString, RegValue>>& values) const
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(cTGXEBaseRegPath + cTGXESettingsSubKey, true));
        for (const auto& [name, v] : values) {
            if (v.type == REG_DWORD)
                reg.WriteDWord(name, quint32(v.number));
            else
                reg.WriteString(name, v.text);
        }
    }
    void SetClock(const QString& when) const { dir.write("clock.txt", when.toUtf8()); }
    bool Start(QProcess& p) const
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(BuildTreeFile("programs/TGX_Metadata_Exporter"), {});
        return p.waitForStarted(10000);
    }
    HWND Window() const
    {
        HWND h = 0;
        WaitUntil(
            [&] {
                for (const TWindowInfo& w : EnumProgWindows())
                    if (w.ClassName == kExporterWindowClass) h = w.Handle;
                return h != 0;
            },
            50, 30000);
        return h;
    }
    // The window's "Name<TAB>value" lines.
    static QMap<QString, QString> State(HWND window)
    {
        QMap<QString, QString> state;
        for (const QByteArray& line : DescribeProgWindow(window).split('\n')) {
            const int tab = int(line.indexOf('\t'));
            if (tab > 0) state.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
        }
        return state;
    }
    static bool WaitFor(HWND window, const QString& name, const std::function<bool(const QString&)>& holds, int timeoutMs = 60000)
    {
        return WaitUntil([&] { return holds(State(window).value(name)); }, 50, timeoutMs);
    }
    double StoredLastRun() const
    {
        TRegistry reg(HKEY_CURRENT_USER);
        if (!reg.OpenKeyReadOnly(cTGXEBaseRegPath) || !reg.ValueExists("LastRun")) return 0;
        return reg.ReadDateTime("LastRun");
    }
    QString SyncLog() const { return QString::fromUtf8(dir.read("TGX Metadata Exporter - Scan Watched Folders.log")); }

    ScopedRuntimeDir runtime; // this process sees the program's windows
    TestProgramDir dir;       // and its registry
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ScopedSleeps realSleeps{false}; // the waits for the program sleep
    QProcess program, second;
};

const QList<QPair<QString, RegValue>> kApi = {
    {"PCNameIP", RegValue::String("127.0.0.1")},
    {"APIKey", RegValue::String("test-api-key")},
    {"TestExport", RegValue::DWord(0)},
};

} // namespace

TEST(ExporterProgram, AutoStartCountdownWatchedSyncAndSecondStart)
{
    FakeApiProgram api;
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    run.Preset(kApi);
    run.Preset({{"ChangesOnly", RegValue::DWord(1)}, {"ExportInterval", RegValue::DWord(1)}, {"AutoStart", RegValue::DWord(1)},
        {"WatchedSyncFreq", RegValue::String("Daily")}, {"WatchedSyncTime", RegValue::String("03:00")},
        {"SyncFolders", RegValue::String(run.dir.file("media/Movies/") + "|" + run.dir.file("media/TV/") + "|")}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(ProgWindowInfo(window).Title, "TGX Metadata Exporter (TGXE) v" + EmbeddedVersionText());

    // The automatic run on start: metadata and folder.jpg beside the media, the cycle armed.
    ASSERT_TRUE(ExporterRun::WaitFor(window, "WaitingForNextRun", [](const QString& v) { return v == "1"; })) << DescribeProgWindow(window).toStdString();
    EXPECT_TRUE(QFile::exists(run.dir.file("media/Movies/Alien/mmTitle.xml")));
    EXPECT_TRUE(QFile::exists(run.dir.file("media/Movies/Alien/folder.jpg")));
    EXPECT_TRUE(run.dir.read("media/Movies/Alien/mmTitle.xml").contains("<!-- This file was created by TGX Metadata Exporter (TGXE) v." + EmbeddedVersionText().toUtf8()));
    EXPECT_TRUE(api.Commands().contains("GetTitleList"));
    // LastRun: the start of the run minus the interval (02:57 on the program's clock).
    EXPECT_NEAR(run.StoredLastRun(), QDateTimeToDelphi(QDateTime(QDate(2026, 3, 15), QTime(2, 57))), 1e-6);
    run.SetClock("2026-03-15T02:58:01");
    EXPECT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "Stop (00:59 )"; }))
        << ExporterRun::State(window).value("Button_Export").toStdString();
    EXPECT_EQ(ExporterRun::State(window).value("TrayMenu"), "Stop (00:59 )");
    EXPECT_TRUE(ExporterRun::State(window).value("Label_Summary").startsWith("Exporter Configuration Summary:\\nExport Metadata & Art\\n"));
    EXPECT_TRUE(run.dir.read("TGX Metadata Exporter.log").contains("Changes Only Export - Looking for all changes since "));
    KeepExporterScreenshot(GrabProgWindow(window), "exporter-main-window");

    // The daily sync at 03:00 runs at 02:59 over both sync folders, once.
    run.SetClock("2026-03-15T02:59:00");
    ASSERT_TRUE(WaitUntil([&] { return run.SyncLog().contains("Watched Status Sync Complete - "); }, 50, 30000)) << run.SyncLog().toStdString();
    const QString sync = run.SyncLog();
    EXPECT_TRUE(sync.contains("* Scanning:  " + run.dir.file("media/Movies/")));
    EXPECT_TRUE(sync.contains("* Finished:  " + run.dir.file("media/TV/")));
    run.SetClock("2026-03-15T02:59:40");
    // Some ticks later (the countdown follows the clock), still one sync.
    EXPECT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "Stop (00:00 )"; }));
    EXPECT_EQ(run.SyncLog().count("Watched Status Sync Complete - "), 1);

    // A press during the countdown stops the cycle ("Auto-Export" until the next tick).
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "Auto-Run Export"; }));
    const QMap<QString, QString> stopped = ExporterRun::State(window);
    EXPECT_EQ(stopped.value("WaitingForNextRun"), "0");
    EXPECT_EQ(stopped.value("ExportRunning"), "0");
    EXPECT_TRUE(stopped.value("Captions").endsWith("Stop (00:00 )|Auto-Export|Auto-Run Export")) << stopped.value("Captions").toStdString();

    // Minimised to the tray, then a second start restores it and ends.
    ASSERT_TRUE(MinimizeProgWindow(window));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Window", [](const QString& v) { return v == "0"; }));
    ASSERT_TRUE(run.Start(run.second));
    ASSERT_TRUE(run.second.waitForFinished(30000));
    EXPECT_EQ(run.second.exitCode(), 0);
    EXPECT_TRUE(ExporterRun::WaitFor(window, "Window", [](const QString& v) { return v == "1"; }));
    int exporters = 0;
    for (const TWindowInfo& w : EnumProgWindows()) exporters += w.ClassName == kExporterWindowClass;
    EXPECT_EQ(exporters, 1);

    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
    EXPECT_EQ(run.program.exitCode(), 0);
}

TEST(ExporterProgram, AFullRunEndsIdleAndATestRunKeepsLastRun)
{
    FakeApiProgram api;
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    run.Preset(kApi);
    run.Preset({{"AutoStart", RegValue::DWord(1)}, {"ExportInterval", RegValue::DWord(1)}, {"ExportArtwork", RegValue::DWord(0)}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    // AutoStart without ChangesOnly starts nothing.
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "Run Export"; }));
    EXPECT_FALSE(api.Commands().contains("GetTitleList"));
    // A test run first: nothing written, LastRun untouched.
    ASSERT_TRUE(ClickProgWindowControl(window, "CheckBox_Test"));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "TEST Export"; }));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Memo1", [](const QString&) { return true; }));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("  LOG FILE WRITTEN TO:  "); }, 50, 60000));
    EXPECT_EQ(run.StoredLastRun(), 0);
    EXPECT_FALSE(QFile::exists(run.dir.file("media/Movies/Alien/mmTitle.xml")));
    // Then a real full run: it writes the metadata and ends idle.
    ASSERT_TRUE(ClickProgWindowControl(window, "CheckBox_Test"));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "Run Export"; }));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(run.dir.file("media/Movies/Alien/mmTitle.xml")) && run.StoredLastRun() > 0; }, 50, 60000));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v == "Run Export"; }));
    EXPECT_EQ(ExporterRun::State(window).value("WaitingForNextRun"), "0");
    EXPECT_TRUE(ExporterRun::State(window).value("Captions").contains("Stop|"));
    EXPECT_TRUE(run.dir.read("TGX Metadata Exporter.log").contains("FULL Export"));
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

// A first start with nothing set: "TEST Export" answers with a box of the program's own (not a
// line on the error output) saying what to set, which a script can read and close; the window
// then goes on answering. Its controls show their captions whole (screenshot).
TEST(ExporterProgram, AFirstStartTestExportAnswersWithABox)
{
    ExporterRun run(1);
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v.endsWith("TEST Export"); }))
        << DescribeProgWindow(window).toStdString();
    KeepExporterScreenshot(GrabProgWindow(window), "exporter-first-start");
    EXPECT_EQ(FindProgWindow(kMessageFormClass, "TGX Metadata Exporter"), 0u) << "a box before the button was pressed";
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    const HWND box = WaitForProgWindow(kMessageFormClass, "TGX Metadata Exporter", 60000);
    ASSERT_NE(box, 0u) << DescribeProgWindow(window).toStdString();
    const QString described = QString::fromUtf8(DescribeProgWindow(box));
    EXPECT_TRUE(described.contains("Text\t[ERROR] Invalid \"API Authentication\" settings.\n")) << described.toStdString();
    EXPECT_TRUE(described.contains("Button\tOK\n")) << described.toStdString();
    KeepExporterScreenshot(GrabProgWindow(box), "exporter-first-start-box");
    ASSERT_TRUE(ClickProgWindowControl(box, "OK"));
    ASSERT_TRUE(WaitUntil([&] { return FindProgWindow(kMessageFormClass, "TGX Metadata Exporter") == 0; }, 50, 30000));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", [](const QString& v) { return v.endsWith("TEST Export"); }));
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

namespace {

// The peak resident memory of a running process, in KiB (VmHWM); 0 when it cannot be read.
qint64 PeakResidentKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QString ExportLog(const ExporterRun& run) { return QString::fromUtf8(run.dir.read("TGX Metadata Exporter.log")); }
QString ErrorsLog(const ExporterRun& run) { return QString::fromUtf8(run.dir.read("TGX Metadata Exporter - ERRORS.log")); }

bool Idle(const QString& caption) { return caption == "Run Export"; }

} // namespace

TEST(ExporterProgramHostileApi, ADrippingReplyEndsWithinTheRequestsTotalTime)
{
    // One byte every 400 ms: never two seconds of silence, but the whole request is held to
    // 2 s + 2 x 2 s.
    FakeApiProgram api({"--fault", "GetTitleList=drip:400"});
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    run.Preset(kApi);
    run.Preset({{"APIConnTimeout", RegValue::DWord(2)}, {"APIReadTimeout", RegValue::DWord(2)}, {"ExportArtwork", RegValue::DWord(0)}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", Idle));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WaitUntil([&] { return api.Commands().contains("GetTitleList"); }, 20, 30000));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", Idle, 60000));
    const qint64 took = clock.elapsed();
    std::printf("[ figure ] a dripping GetTitleList ended the run after %lld ms (bound 6000 ms per request)\n", took);
    EXPECT_LT(took, 45000);
    EXPECT_TRUE(ExportLog(run).contains("[ERROR] EIdReadTimeout:  Read timed out: no complete answer within 6000 ms.")) << ExportLog(run).toStdString();
    EXPECT_TRUE(ErrorsLog(run).contains("Read timed out: no complete answer within 6000 ms."));
    EXPECT_EQ(run.StoredLastRun(), 0);
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

TEST(ExporterProgramHostileApi, TheWindowAnswersDuringARequestAndTheRunStopsOnAskOrOnSigterm)
{
    // The API takes the title list request and never answers; the read time-out is 120 s.
    FakeApiProgram api({"--fault", "GetTitleList=hang"});
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    run.Preset(kApi);
    run.Preset({{"APIReadTimeout", RegValue::DWord(120)}, {"ExportArtwork", RegValue::DWord(0)}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", Idle));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WaitUntil([&] { return api.Commands().count("GetTitleList") == 1; }, 20, 30000));

    // While the request waits the window describes itself, shows the run and takes the stop.
    QElapsedTimer clock;
    clock.start();
    const QMap<QString, QString> during = ExporterRun::State(window);
    std::printf("[ figure ] the window answered during a waiting request in %lld ms\n", clock.elapsed());
    EXPECT_EQ(during.value("ExportRunning"), "1");
    // "Stop" as the run starts, "Abort" from the window's next refresh on: either stops it.
    EXPECT_TRUE(QStringList({"Stop", "Abort"}).contains(during.value("Button_Export"))) << during.value("Button_Export").toStdString();
    clock.restart();
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", Idle, 30000));
    std::printf("[ figure ] the stopped run ended %lld ms after the press\n", clock.elapsed());
    // The user's stop is no error: the run log says the request was ended, nothing else does.
    EXPECT_TRUE(ExportLog(run).contains("  STOPPED:  The request to the My Movies API was ended because the run was stopped")) << ExportLog(run).toStdString();
    EXPECT_FALSE(ExportLog(run).contains("EAbort"));
    EXPECT_FALSE(ErrorsLog(run).contains("EAbort"));
    EXPECT_FALSE(ErrorsLog(run).contains("STOPPED"));
    EXPECT_EQ(run.StoredLastRun(), 0);

    // A second run, ended by SIGTERM while its request waits: the program ends.
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WaitUntil([&] { return api.Commands().count("GetTitleList") == 2; }, 20, 30000));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "ExportRunning", [](const QString& v) { return v == "1"; }));
    clock.restart();
    run.program.terminate();
    ASSERT_TRUE(run.program.waitForFinished(30000));
    std::printf("[ figure ] SIGTERM during a waiting request ended the program in %lld ms\n", clock.elapsed());
    EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.StoredLastRun(), 0);
}

namespace {

// Starts the exporter (artwork off) against Api, runs one export from its window and waits until
// the window is idle again: the window, or 0 when it did not come that far. Before and Peak: the
// program's peak resident memory (KiB) before and after the run.
HWND ExportOnceMeasured(FakeApiProgram& api, ExporterRun& run, qint64& before, qint64& peak)
{
    run.Preset(kApi);
    run.Preset({{"ExportArtwork", RegValue::DWord(0)}});
    if (!run.Start(run.program)) return 0;
    const HWND window = run.Window();
    if (!window || !ExporterRun::WaitFor(window, "Button_Export", Idle)) return 0;
    before = PeakResidentKiB(run.program.processId());
    if (!ClickProgWindowControl(window, "Button_Export") || !WaitUntil([&] { return api.Commands().contains("GetTitleList"); }, 20, 30000) ||
        !ExporterRun::WaitFor(window, "Button_Export", Idle, 120000))
        return 0;
    peak = PeakResidentKiB(run.program.processId());
    return window;
}

} // namespace

TEST(ExporterProgramHostileApi, AnOversizedTitleListIsRefusedWithBoundedMemory)
{
    // A well-formed title list of 300 MiB without a length, under the old cap of 256 MiB... and
    // above it: refused at the list's own cap of 32 MiB.
    FakeApiProgram api({"--fault", "GetTitleList=oversized:314572800"});
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    qint64 before = 0, peak = 0;
    const HWND window = ExportOnceMeasured(api, run, before, peak);
    ASSERT_NE(window, 0u);
    std::printf("[ figure ] exporter peak resident memory %lld KiB before the run, %lld KiB after a 300 MiB title list\n", before, peak);
    EXPECT_TRUE(ErrorsLog(run).contains("[ERROR] EIdException:  Response too large (GetTitleList replies are held to 32 MiB)")) << ErrorsLog(run).toStdString();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak - before, 256 * 1024);
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

// A title list of 12 MiB that the list reader cannot read (cut inside its last title, or behind
// a DOCTYPE) is an error of its request, read once as it streams by: the errors log names the
// reason, the reply itself goes into no log, no title is asked for, the run stores no LastRun,
// and the memory stays well below the 565 MB that logging the reply as a window line took.
TEST(ExporterProgramHostileApi, ATitleListTheReaderCannotReadIsAnErrorOfItsRequest)
{
    struct tCase
    {
        const char* fault;
        const char* reason;
    };
    const tCase cases[] = {
        {"GetTitleList=cutlist:12582912", "Premature end of document."},
        {"GetTitleList=typedlist:12582912", "A list with a DOCTYPE is not read"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fault);
        FakeApiProgram api({"--fault", c.fault});
        ASSERT_NE(api.port, 0) << api.out.toStdString();
        ExporterRun run(api.port);
        qint64 before = 0, peak = 0;
        const HWND window = ExportOnceMeasured(api, run, before, peak);
        ASSERT_NE(window, 0u);
        std::printf("[ figure ] %s: exporter peak resident memory %lld KiB before the run, %lld KiB after\n", c.fault, before, peak);
        const QString errors = ErrorsLog(run);
        EXPECT_TRUE(errors.contains(QStringLiteral("[ERROR] EXMLDocError:  The reply to GetTitleList cannot be read: ") + c.reason))
            << errors.left(4000).toStdString();
        EXPECT_TRUE(errors.contains("My Movies API Connection Failed at ")) << errors.left(4000).toStdString();
        EXPECT_FALSE(errors.contains("Bad API Response"));
        EXPECT_FALSE(ExportLog(run).contains("localTitle=\"Padding\""));
        EXPECT_LT(ExportLog(run).size() + errors.size(), 64 * 1024);
        EXPECT_FALSE(api.Commands().contains("GetTitleAndPersonalData"));
        EXPECT_EQ(run.StoredLastRun(), 0);
        EXPECT_GT(peak, 0);
        if (kBuildMemoryAsPlain) {
            EXPECT_LT(peak - before, 160 * 1024);
        }
        ASSERT_TRUE(CloseProgWindow(window));
        ASSERT_TRUE(run.program.waitForFinished(30000));
    }
}

TEST(ExporterProgramHostileApi, ShareLocationsWithoutAPathMapEntryAreReportedAndSkipped)
{
    // Every location the API names moved to a share that PathMap.ini does not name.
    const QString host = QStringLiteral("tgx-unmapped-%1").arg(QCoreApplication::applicationPid());
    FakeApiProgram api({"--fault", "*=relocate:\\\\" + host + "\\share\\"});
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    run.Preset(kApi);
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", Idle));
    ASSERT_TRUE(ClickProgWindowControl(window, "Button_Export"));
    ASSERT_TRUE(WaitUntil([&] { return api.Commands().contains("GetTitleAndPersonalData"); }, 20, 30000));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_Export", Idle, 120000));
    EXPECT_TRUE(ErrorsLog(run).contains("not accessible:  \\\\" + host + "\\share\\")) << ErrorsLog(run).toStdString();
    // Nothing under the share's name as a local path, nothing beside the mapped media.
    EXPECT_FALSE(QFileInfo::exists("/" + host));
    QStringList files;
    for (QDirIterator it(run.dir.file("media"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
    EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
    EXPECT_TRUE(api.Commands().contains("GetMovie")); // the discless movies were asked for too
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

namespace {

// Every file below Folder, hidden ones too, relative to it and sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A media tree for artwork-names.xml: a disc folder, an ISO image, a video file, a TV disc
// folder and the stand-alone episodes.
void ArtworkMedia(const ExporterRun& run)
{
    for (const char* d : {"media/Movies/Alien/VIDEO_TS", "media/Movies/Trilogy", "media/Movies/Lonely Night (1972)", "media/TV/Unknown Shore/Disc 1/VIDEO_TS",
             "media/TV/Quiet Valley/Season 1", "media/TV/Quiet Valley/Specials"})
        QDir().mkpath(run.dir.file(d));
    for (const char* f : {"media/Movies/Trilogy/Trilogy.iso", "media/Movies/Lonely Night (1972)/Lonely Night (1972).m2ts",
             "media/TV/Quiet Valley/Season 1/Quiet Valley 1x01.mkv", "media/TV/Quiet Valley/Specials/Quiet Valley 0x01.mkv"})
        run.dir.write(f, "media");
}

// Starts the exporter and presses "Run Export": its window once the run is over and LastRun
// stored (0 when it did not get that far).
HWND StartAndRunOnce(ExporterRun& run)
{
    const auto idle = [](const QString& v) { return v == "Run Export"; };
    if (!run.Start(run.program)) return 0;
    const HWND window = run.Window();
    const bool ran = window && ExporterRun::WaitFor(window, "Button_Export", idle) && ClickProgWindowControl(window, "Button_Export") &&
        WaitUntil([&] { return run.StoredLastRun() > 0; }, 50, 90000) && ExporterRun::WaitFor(window, "Button_Export", idle);
    if (!ran) std::printf("the exporter's run did not end:\n%s\n", window ? DescribeProgWindow(window).constData() : "no window");
    return ran ? window : 0;
}

} // namespace

// A full run over a disc folder, an ISO image and a video file: each gets the names its
// readers look up (inside the folder, or after the file), a cover the title does not have
// is not asked for, and a series without a title leaves no hidden file.
TEST(ExporterProgram, ArtworkNamesForFoldersImagesAndVideoFiles)
{
    FakeApiProgram api({}, "artwork-names.xml");
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    ArtworkMedia(run);
    run.Preset(kApi);
    const HWND window = StartAndRunOnce(run);
    ASSERT_NE(window, 0u);

    EXPECT_EQ(FilesBelow(run.dir.file("media/Movies")),
        (QStringList{"Alien/fanart.jpg", "Alien/folder.jpg", "Alien/mmTitle.xml", "Alien/mymovies-back.jpg", "Alien/mymovies-front.jpg",
            "Lonely Night (1972)/Lonely Night (1972)-fanart.jpg", "Lonely Night (1972)/Lonely Night (1972).jpg",
            "Lonely Night (1972)/Lonely Night (1972).m2ts", "Lonely Night (1972)/Lonely Night (1972).mmTitle.xml",
            "Lonely Night (1972)/Lonely Night (1972).mymovies-back.jpg", "Lonely Night (1972)/Lonely Night (1972).mymovies-front.jpg",
            "Trilogy/Trilogy-fanart.jpg", "Trilogy/Trilogy.iso", "Trilogy/Trilogy.jpg", "Trilogy/Trilogy.mmTitle.xml",
            "Trilogy/Trilogy.mymovies-front.jpg"}));
    // A build without a support site leaves the address sentence out of the tag line.
    if (BuildHost(tBuildHost::Support).isEmpty()) {
        const QByteArray title = run.dir.read("media/Movies/Alien/mmTitle.xml");
        EXPECT_TRUE(title.contains(" and is intended for use by Tanager Showcase (TGX).-->")) << title.left(300).toStdString();
        EXPECT_FALSE(title.contains("please visit"));
    }
    // No file of the nameless series starts with a dot.
    const QStringList tv = FilesBelow(run.dir.file("media/TV"));
    for (const QString& f : tv) EXPECT_FALSE(QFileInfo(f).fileName().startsWith('.')) << f.toStdString();
    EXPECT_TRUE(tv.contains("Unknown Shore/Disc 1/mmTitle.xml")) << tv.join(' ').toStdString();
    // The ISO title's document has no back cover: no request, no blank target, no error.
    const QStringList targets = api.Targets();
    EXPECT_TRUE(targets.filter("command=GetImage&ID=6f1c2a40-0000-4000-8000-000000000010&Type=FrontCover").size() >= 1) << targets.join('\n').toStdString();
    EXPECT_TRUE(targets.filter("ID=6f1c2a40-0000-4000-8000-000000000010&Type=BackCover").isEmpty()) << targets.join('\n').toStdString();
    EXPECT_TRUE(targets.filter("ID=6f1c2a40-0000-4000-8000-0000000000e1&Type=TV").isEmpty()) << targets.join('\n').toStdString();
    const QString log = QString::fromUtf8(run.dir.read("TGX Metadata Exporter.log"));
    EXPECT_FALSE(log.contains(QRegularExpression("SAVING:  \\r\\n"))) << log.toStdString();
    EXPECT_FALSE(log.contains("The File Path is not accessible")) << log.toStdString();
    EXPECT_TRUE(log.contains("SAVING:  M:\\Movies\\Lonely Night (1972)\\Lonely Night (1972).mymovies-back.jpg")) << log.toStdString();
    EXPECT_EQ(ExporterRun::State(window).value("Button_ExportErrors"), "View Export Errors Log (1 new)")
        << "only the series without a title counts: " << QString::fromUtf8(run.dir.read("TGX Metadata Exporter - ERRORS.log")).toStdString();
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

// The watched sync over stand-alone episodes: both marks pushed, the episode files written
// again, and no error for the title file such episodes never have.
TEST(ExporterProgram, AStandAloneEpisodeRefreshesWithoutAnError)
{
    FakeApiProgram api({}, "artwork-names.xml");
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    ArtworkMedia(run);
    // One episode file exists already (found by the refresh), the other does not.
    run.dir.write("media/TV/Quiet Valley/Season 1/Quiet Valley.S01e001.mmEpisode.xml", "old");
    run.dir.write("media/TV/Quiet Valley/Season 1/Quiet Valley.S01e001.TGX_Watched.txt", "EpisodeID=6f1c2a40-0000-4000-8000-0000000000d3\r\n");
    run.dir.write("media/TV/Quiet Valley/Specials/Quiet Valley.S00e001.TGX_Watched.txt", "EpisodeID=6f1c2a40-0000-4000-8000-0000000000d2\r\n");
    run.Preset(kApi);
    run.Preset({{"WatchedSyncFreq", RegValue::String("Daily")}, {"WatchedSyncTime", RegValue::String("03:00")},
        {"SyncFolders", RegValue::String("M:\\TV\\|")}, {"Overwrite", RegValue::DWord(1)}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    run.SetClock("2026-03-15T02:59:00");
    ASSERT_TRUE(WaitUntil([&] { return run.SyncLog().contains("Watched Status Sync Complete - "); }, 50, 60000)) << run.SyncLog().toStdString();
    const QString sync = run.SyncLog();
    EXPECT_EQ(sync.count("* Successfully marked as Watched *"), 2) << sync.toStdString();
    EXPECT_FALSE(sync.contains("Could not find parent mmTitle.xml")) << sync.toStdString();
    EXPECT_TRUE(run.dir.read("media/TV/Quiet Valley/Season 1/Quiet Valley.S01e001.mmEpisode.xml").contains("<SerieWebServiceID>"));
    EXPECT_TRUE(ExporterRun::WaitFor(window, "Button_SyncErrors", [](const QString& v) { return v == "View Sync Errors Log (0 new)"; }))
        << QString::fromUtf8(run.dir.read("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log")).toStdString();
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

// Names that begin with a dot are names: the series ".hack//Lantern Cousins" and the ISO image
// "...And Iron Bridge (2000).iso" get all their files; a cover a title does not list and a
// stand-alone episode without a file are asked for no more and log no error.
TEST(ExporterProgram, NamesThatBeginWithADotExportWhole)
{
    FakeApiProgram api({}, "dot-names.xml");
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    QDir().mkpath(run.dir.file("media/TV/Lantern Cousins/Disc 1/VIDEO_TS"));
    run.dir.write("media/Movies/Iron Bridge/...And Iron Bridge (2000).iso", "media");
    run.dir.write("media/TV/Half Ripped/Half Ripped 1x01.mkv", "media");
    run.Preset(kApi);
    const HWND window = StartAndRunOnce(run);
    ASSERT_NE(window, 0u);

    const QString log = QString::fromUtf8(run.dir.read("TGX Metadata Exporter.log"));
    EXPECT_EQ(FilesBelow(run.dir.file("media/TV/Lantern Cousins")),
        (QStringList{"Disc 1/.hackLantern Cousins.S01e001.jpg", "Disc 1/.hackLantern Cousins.S01e001.mmEpisode.xml",
            "Disc 1/.hackLantern Cousins.S01e002.jpg", "Disc 1/.hackLantern Cousins.S01e002.mmEpisode.xml",
            "Disc 1/.hackLantern Cousins.Season01.poster.jpg", "Disc 1/.hackLantern Cousins.backdrop.jpg", "Disc 1/.hackLantern Cousins.banner.jpg",
            "Disc 1/.hackLantern Cousins.boxset.png", "Disc 1/.hackLantern Cousins.mmSeries.xml", "Disc 1/.hackLantern Cousins.poster.jpg",
            "Disc 1/folder.jpg", "Disc 1/mmTitle.xml", "Disc 1/mymovies-front.jpg"}))
        << log.toStdString();
    EXPECT_TRUE(run.dir.read("media/TV/Lantern Cousins/Disc 1/.hackLantern Cousins.mmSeries.xml").contains("<Title>.hack//Lantern Cousins</Title>"));
    EXPECT_EQ(FilesBelow(run.dir.file("media/Movies/Iron Bridge")),
        (QStringList{"...And Iron Bridge (2000)-fanart.jpg", "...And Iron Bridge (2000).iso", "...And Iron Bridge (2000).jpg",
            "...And Iron Bridge (2000).mmTitle.xml", "...And Iron Bridge (2000).mymovies-front.jpg"}));
    EXPECT_EQ(FilesBelow(run.dir.file("media/TV/Half Ripped")),
        (QStringList{"Half Ripped 1x01.jpg", "Half Ripped 1x01.mkv", "Half Ripped 1x01.mmEpisode.xml", "Half Ripped.boxset.png",
            "Half Ripped.mmSeries.xml", "Half Ripped.poster.jpg"}));
    // No request for the cover the ISO title does not list, one for the episode without a file.
    const QStringList targets = api.Targets();
    EXPECT_TRUE(targets.filter("ID=6f1c2a40-0000-4000-8000-0000000000b2&Type=BackCover").isEmpty()) << targets.join('\n').toStdString();
    EXPECT_EQ(targets.filter("GetTVEpisode&GUID=6f1c2a40-0000-4000-8000-0000000000d3").size(), 1) << targets.join('\n').toStdString();
    EXPECT_EQ(log.count("[SKIPPING] Episode Location is NULL for S01-E002"), 1) << log.toStdString();
    EXPECT_FALSE(log.contains("SAVING:  .mmEpisode.xml")) << log.toStdString();
    EXPECT_FALSE(log.contains("not accessible")) << log.toStdString();
    EXPECT_FALSE(log.contains("Back Cover image does not exist")) << log.toStdString();
    EXPECT_EQ(ExporterRun::State(window).value("Button_ExportErrors"), "View Export Errors Log (0 new)")
        << QString::fromUtf8(run.dir.read("TGX Metadata Exporter - ERRORS.log")).toStdString();
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

// Pictures of a video-file title named by earlier versions ("Film.m2tsfolder.jpg") are put
// right by the next changes-only run, although the title did not change: renamed, or removed
// where this version's picture is there; nothing is asked of My Movies for it. A later full run
// leaves none behind.
TEST(ExporterProgram, EarlierArtworkNamesArePutRightByTheNextRun)
{
    FakeApiProgram api({}, "artwork-names.xml");
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    ArtworkMedia(run);
    const QString film = "media/Movies/Lonely Night (1972)/Lonely Night (1972)";
    for (const char* glued : {".m2tsfolder.jpg", ".m2tsmymovies-back.jpg", ".m2tsfanart.jpg", ".m2tsmymovies-front.jpg"})
        run.dir.write(film + QLatin1String(glued), QByteArray("earlier") + glued);
    run.dir.write(film + ".mymovies-front.jpg", "today");                         // this version's is there: the earlier one goes
    run.dir.write("media/Movies/Lonely Night (1972)/Gone.mkvfolder.jpg", "kept"); // no video file of that name: not ours to touch
    // A user's files whose names look glued, beside a file that is no video: not ours either,
    // nor is the user's picture under the name today's version would give.
    const QStringList papers = {"notes.jpg", "notes.txt", "notes.txtfolder.jpg", "scan.pdf", "scan.pdffanart.jpg", "scan-fanart.jpg"};
    for (const QString& f : papers) run.dir.write("media/Papers/" + f, "the user's " + f.toUtf8());
    run.Preset(kApi);
    run.Preset({{"ChangesOnly", RegValue::DWord(1)}, {"AutoStart", RegValue::DWord(1)}, {"ExportInterval", RegValue::DWord(60)}});
    {
        // The last run after every change of the collection: nothing changed since.
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(cTGXEBaseRegPath, true));
        reg.WriteDateTime("LastRun", QDateTimeToDelphi(QDateTime(QDate(2026, 3, 15), QTime(1, 0))));
    }
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ExporterRun::WaitFor(window, "WaitingForNextRun", [](const QString& v) { return v == "1"; })) << DescribeProgWindow(window).toStdString();
    EXPECT_EQ(FilesBelow(run.dir.file("media/Movies/Lonely Night (1972)")),
        (QStringList{"Gone.mkvfolder.jpg", "Lonely Night (1972)-fanart.jpg", "Lonely Night (1972).jpg", "Lonely Night (1972).m2ts",
            "Lonely Night (1972).mymovies-back.jpg", "Lonely Night (1972).mymovies-front.jpg"}));
    EXPECT_EQ(run.dir.read(film + ".jpg"), "earlier.m2tsfolder.jpg");
    EXPECT_EQ(run.dir.read(film + "-fanart.jpg"), "earlier.m2tsfanart.jpg");
    EXPECT_EQ(run.dir.read(film + ".mymovies-front.jpg"), "today");
    QStringList sortedPapers = papers;
    sortedPapers.sort();
    EXPECT_EQ(FilesBelow(run.dir.file("media/Papers")), sortedPapers);
    for (const QString& f : papers) EXPECT_EQ(run.dir.read("media/Papers/" + f), "the user's " + f.toUtf8()) << f.toStdString();
    EXPECT_TRUE(api.Commands().filter("GetImage").isEmpty()) << api.Targets().join('\n').toStdString();
    EXPECT_TRUE(api.Commands().filter("GetTitleAndPersonalData").isEmpty());
    const QString log = QString::fromUtf8(run.dir.read("TGX Metadata Exporter.log"));
    EXPECT_TRUE(log.contains("       RENAMED (earlier artwork name):  M:\\Movies\\Lonely Night (1972)\\Lonely Night (1972).m2tsfolder.jpg  ->  "
                             "M:\\Movies\\Lonely Night (1972)\\Lonely Night (1972).jpg"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("       REMOVED (earlier artwork name, replaced by M:\\Movies\\Lonely Night (1972)\\Lonely Night (1972).mymovies-front.jpg):  "
                             "M:\\Movies\\Lonely Night (1972)\\Lonely Night (1972).m2tsmymovies-front.jpg"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("Papers")) << log.toStdString();
    EXPECT_EQ(ExporterRun::State(window).value("Button_ExportErrors"), "View Export Errors Log (0 new)");
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));

    // The media are walked once; from then on a title's earlier pictures are put right when a
    // run exports it: a full run leaves none behind.
    run.dir.write(film + ".m2tsfolder.jpg", "earlier again");
    run.Preset({{"ChangesOnly", RegValue::DWord(0)}, {"AutoStart", RegValue::DWord(0)}, {"OverwriteFolderJpg", RegValue::DWord(1)}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND again = run.Window();
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(ExporterRun::WaitFor(again, "Button_Export", [](const QString& v) { return v == "Run Export"; }));
    ASSERT_TRUE(ClickProgWindowControl(again, "Button_Export"));
    ASSERT_TRUE(WaitUntil([&] { return !api.Commands().filter("GetImage").isEmpty(); }, 50, 60000));
    ASSERT_TRUE(ExporterRun::WaitFor(
        again, "Button_Export", [](const QString& v) { return v == "Run Export"; }, 90000));
    const QStringList after = FilesBelow(run.dir.file("media/Movies/Lonely Night (1972)"));
    EXPECT_TRUE(after.filter(".m2ts", Qt::CaseInsensitive).filter(QRegularExpression("\\.m2ts.+")).isEmpty()) << after.join(' ').toStdString();
    EXPECT_TRUE(after.contains("Gone.mkvfolder.jpg"));
    EXPECT_NE(run.dir.read(film + ".jpg"), "earlier again"); // overwritten by the picture of My Movies
    ASSERT_TRUE(CloseProgWindow(again));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}

// With the API down the scheduled watched sync is tried once at its time, not on every tick
// of that minute; the next day's time tries again.
TEST(ExporterProgram, ADownApiGetsOneWatchedSyncAttemptPerScheduledTime)
{
    FakeApiProgram api({"--fault", "Ping=drop"});
    ASSERT_NE(api.port, 0) << api.out.toStdString();
    ExporterRun run(api.port);
    run.Preset(kApi);
    run.Preset({{"WatchedSyncFreq", RegValue::String("Daily")}, {"WatchedSyncTime", RegValue::String("03:00")},
        {"SyncFolders", RegValue::String("M:\\Movies\\|")}});
    ASSERT_TRUE(run.Start(run.program));
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    const auto pings = [&] { return api.Targets().filter("command=Ping").size(); };
    run.SetClock("2026-03-15T02:59:00");
    ASSERT_TRUE(WaitUntil([&] { return pings() >= 1; }, 50, 60000));
    ASSERT_TRUE(ExporterRun::WaitFor(window, "Button_SyncErrors", [](const QString& v) { return v != "View Sync Errors Log (0 new)"; }));
    const QString errorsAfterOne = ExporterRun::State(window).value("Button_SyncErrors");
    const qsizetype attempt = pings(); // the requests of one attempt
    // The rest of the scheduled minute: ticks go on, no second attempt.
    run.SetClock("2026-03-15T02:59:30");
    EXPECT_FALSE(WaitUntil([&] { return pings() > attempt; }, 50, 3000)) << api.Targets().join('\n').toStdString();
    run.SetClock("2026-03-15T02:59:59");
    EXPECT_FALSE(WaitUntil([&] { return pings() > attempt; }, 50, 2000)) << api.Targets().join('\n').toStdString();
    EXPECT_EQ(ExporterRun::State(window).value("Button_SyncErrors"), errorsAfterOne);
    // The next scheduled time: one more attempt.
    run.SetClock("2026-03-15T03:05:00");
    EXPECT_FALSE(WaitUntil([&] { return pings() > attempt; }, 50, 1000));
    run.SetClock("2026-03-16T02:59:00");
    EXPECT_TRUE(WaitUntil([&] { return pings() == 2 * attempt; }, 50, 60000)) << api.Targets().join('\n').toStdString();
    run.SetClock("2026-03-16T02:59:40");
    EXPECT_FALSE(WaitUntil([&] { return pings() > 2 * attempt; }, 50, 2000)) << api.Targets().join('\n').toStdString();
    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(run.program.waitForFinished(30000));
}
