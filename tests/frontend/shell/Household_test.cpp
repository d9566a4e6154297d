// A household end to end with the real programs: the fake My Movies API (the program
// fake-mymovies) on a free port, the headless controller exporting from it, front ends
// syncing from the controller with their covers copied from its artwork share, the metadata
// exporter writing beside the media and the tray service answering the phone app for a front
// end. The front ends are driven by keys; every wait is on what the windows show, on the files
// the programs write or on the requests the fake API logs.
#include <gtest/gtest.h>

#include "frontend/shell/TGX_Program.h"
#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_ProgramWindows.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/shared/RecordFixtures.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SourceTree.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>

// A named namespace: the test programs are built in unity batches.
namespace household_test {

const QString kAlien = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
const QString kBare = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000e1"); // no pictures, two discs
const QString kBareService = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000e9");
const QString kExportDone = QStringLiteral("LOG FILE WRITTEN TO:  ");

// The demo collection and a title My Movies holds no picture for, on two discs.
QByteArray HouseholdFixture(const std::function<void(FakeMyMoviesAPI&)>& change = {})
{
    FakeMyMoviesAPI api;
    EXPECT_TRUE(api.LoadFixtureFile(FakeMyMoviesDemoFixturePath()));
    EXPECT_TRUE(api.Add(QStringLiteral(
        "<DiscTitle id=\"6f1c2a40-0000-4000-8000-0000000000e1\" localTitle=\"Bare Shelf\" worksAsTVSeries=\"False\""
        " recordChanged=\"3/11/2026 9:00:00 AM\" personalDataChanged=\"3/11/2026 9:00:00 AM\">"
        "<Title><ID>6f1c2a40-0000-4000-8000-0000000000e1</ID><LocalTitle>Bare Shelf</LocalTitle><Type>DVD</Type>"
        "<MediaType>Movie</MediaType><WebServiceID>6f1c2a40-0000-4000-8000-0000000000e9</WebServiceID><Watched>False</Watched>"
        "<Discs><Disc><Name>Side A</Name><LocationSideA>M:\\Movies\\Bare Shelf\\Disc 1</LocationSideA><LocationTypeSideA>1</LocationTypeSideA></Disc>"
        "<Disc><Name>Side B</Name><LocationSideA>M:\\Movies\\Bare Shelf\\Disc 2</LocationSideA><LocationTypeSideA>1</LocationTypeSideA></Disc></Discs></Title>"
        "<PersonalData><DiscLocations><Disc Name=\"Side A\" TypeA=\"1\" LocationA=\"M:\\Movies\\Bare Shelf\\Disc 1\"/>"
        "<Disc Name=\"Side B\" TypeA=\"1\" LocationA=\"M:\\Movies\\Bare Shelf\\Disc 2\"/></DiscLocations></PersonalData>"
        "</DiscTitle>")));
    if (change)
        change(api);
    return api.FixtureText();
}

// The controller's settings as a household sets them: export by itself at start, changes only.
void HouseholdControllerSettings(TQHBProgramRun& qhb)
{
    QDir().mkpath(qhb.dir.file(QStringLiteral("Logs")));
    QDir().mkpath(qhb.dir.file(QStringLiteral("Data")));
    const QByteArray old = qgetenv("TGX_REGISTRY_ROOT");
    qputenv("TGX_REGISTRY_ROOT", qhb.dir.file(QStringLiteral("registry")).toUtf8());
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\TanagerWorks\\Tanager Hubkeeper\\Settings"), true));
        reg.WriteBool(QStringLiteral("AutoStart"), true);
        reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
        reg.WriteString(QStringLiteral("APIKey"), QStringLiteral("test-api-key"));
        reg.WriteInteger(QStringLiteral("ExportInterval"), 0);
        reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
        reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
    }
    qputenv("TGX_REGISTRY_ROOT", old);
}

tMovieDB HouseholdLibrary(const QString& file)
{
    QTemporaryDir logs;
    tMovieDB db;
    LoadMovieDBFile(file, cMovieDBVersion, db, logs.path() + "/e.txt", logs.path() + "/d.txt");
    return db;
}

QString HouseholdTitleOf(const tMovieDB& db, const QString& id)
{
    for (const tTitle& t : db.Title)
        if (t.ID.compare(id, Qt::CaseInsensitive) == 0)
            return t.Title;
    return QString();
}

// A front end of the household: the controller on 127.0.0.1 and its share mapped.
struct HouseholdFrontEnd : TgxProgramRun
{
    HWND window = 0;
    explicit HouseholdFrontEnd(const TQHBProgramRun& qhb)
    {
        env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(qhb.port));
        dir.write(QStringLiteral("PathMap.ini"), ("\\\\127.0.0.1\\QHB=" + qhb.dir.file(QStringLiteral("NetShare")) + "\n").toUtf8());
        dir.write(QStringLiteral("TGX.cfg"),
            "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
            "[Tanager Hubkeeper Settings]\r\nUseQHB=True\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\n"
            "UserPromptOnStartup=False\r\nLastUserID=0\r\n\r\n"
            "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
    }
    // The window of this front end: it is looked up in the front end's own runtime folder
    // (each front end has one, and the test's environment names the last one made).
    HWND FindWindow()
    {
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        window = Window();
        qputenv("XDG_RUNTIME_DIR", old);
        return window;
    }
    QString LibraryFile() const { return dir.file(QStringLiteral("TGX_MovieDB.bin")); }
    tMovieDB Library() const { return HouseholdLibrary(LibraryFile()); }
    // Titles in the saved library (-1 when it cannot be read).
    int SavedTitles() const
    {
        QTemporaryDir logs;
        tMovieDB db;
        if (!LoadMovieDBFile(LibraryFile(), cMovieDBVersion, db, logs.path() + "/e.txt", logs.path() + "/d.txt"))
            return -1;
        return int(db.Title.size());
    }
    bool HasWatchEvent(const QString& id) const
    {
        return WatchEvents(id) > 0;
    }
    int WatchEvents(const QString& id) const
    {
        int n = 0;
        for (const tWatchedEvent& e : Library().UserDB.WatchEvents)
            n += e.TitID.compare(id, Qt::CaseInsensitive) == 0;
        return n;
    }
};

// One line of the window's description ("Name<TAB>value"), empty when there is none.
QString DescribedLine(HWND window, const QString& name)
{
    for (const QString& line : QString::fromUtf8(DescribeProgWindow(window)).split(QLatin1Char('\n')))
        if (line.startsWith(name + QLatin1Char('\t')))
            return line.mid(name.size() + 1).section(QLatin1Char('\t'), 0, 0);
    return QString();
}

QString RowOf(HWND window) { return DescribedLine(window, QStringLiteral("Row")); }

bool OnTheWall(HWND window)
{
    const QString row = RowOf(window);
    return row.size() == 4 && row.startsWith(QStringLiteral("Row")) && row[3] >= QLatin1Char('A') && row[3] <= QLatin1Char('E');
}

// The count of titles the wall says it shows ("| N"), 0 when it shows none.
int WallTitles(HWND window)
{
    const QMap<QString, tDescribedControl> c = DescribeControls(window);
    if (!c.value(QStringLiteral("Box")).Shown)
        return 0;
    const QString total = c.value(QStringLiteral("LabelTotalTitles")).Text;
    return total.startsWith(QStringLiteral("| ")) ? total.mid(2).toInt() : 0;
}

// A key as a person presses it: once the program handles no other key, posted, counted as
// received by the window, handled, and then (when given) until UNTIL holds.
bool HouseholdKey(HWND window, int key, const std::function<bool()>& until = {}, int untilMs = 30000)
{
    auto idle = [&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); };
    auto received = [&] { return DescribedLine(window, QStringLiteral("KeysReceived")).toInt(); };
    if (!WaitUntil(idle, 20, 60000))
        return false;
    const int before = received();
    const bool ok = PostKeyToProgWindow(window, key) && WaitUntil([&] { return received() > before; }, 20, 30000) &&
        WaitUntil(idle, 20, 60000) && (!until || WaitUntil(until, 50, untilMs));
    if (!ok)
        std::printf("household: key %d not handled as awaited:\n%s\n", key, DescribeProgWindow(window).left(300).constData());
    return ok;
}

// The title the wall's cursor is on, as the strip below the wall names it.
QString CursorTitle(HWND window) { return DescribeControls(window).value(QStringLiteral("LabelTitle")).Text; }

// Moves the wall's cursor right, and then left, until it is on the title named NAME; true once
// there.
bool HouseholdCursorTo(HWND window, const QString& name)
{
    for (const int key : {vk::VK_RIGHT, vk::VK_LEFT, vk::VK_DOWN, vk::VK_RIGHT, vk::VK_LEFT})
        for (int i = 0; i < 20; ++i) {
            const QString now = CursorTitle(window);
            if (now == name)
                return true;
            // at the end of the wall the key moves nothing
            if (!HouseholdKey(window, key) || !WaitUntil([&] { return CursorTitle(window) != now; }, 20, 3000) || !OnTheWall(window))
                break;
        }
    std::printf("household: the cursor did not reach %s (on %s)\n", qPrintable(name), qPrintable(CursorTitle(window)));
    return false;
}

// A screenshot of what the front end shows to be looked at; a front end left alone long enough
// shows its screensaver, which a key takes away first.
void HouseholdShot(HWND window, const QString& name)
{
    const auto saver = [&] { return DescribeControls(window).value(QStringLiteral("ImageScreenSaver1")).Shown; };
    if (saver())
        HouseholdKey(
            window, vk::VK_BACK, [&] { return !saver(); }, 10000);
    KeepScreenshot(SettledScreen(window), name);
}

// The user's collection sync: from the wall up to the icon bar, the sync icon, "changes"; true
// once the sync is over and the keys are back on the wall.
bool HouseholdSyncNow(HWND window)
{
    const auto row = [&](const char* name) { return RowOf(window) == QLatin1String(name); };
    bool chosen = false;
    // A sync the front end began by itself re-sorts the wall as it ends and may put the keys
    // back on it: the walk starts again from where they are then.
    for (int attempt = 0; attempt < 4 && !chosen; ++attempt) {
        for (int i = 0; i < 3 && !OnTheWall(window) && !row("RowTop"); ++i)
            HouseholdKey(window, vk::VK_BACK); // out of a panel the walk opened
        if (OnTheWall(window) && !HouseholdKey(
                                     window, vk::VK_UP, [&] { return row("RowTop"); }, 10000))
            continue;
        bool keys = true;
        for (int i = 0; i < 12 && keys; ++i)
            keys = HouseholdKey(window, vk::VK_LEFT);
        chosen = keys && row("RowTop") && HouseholdKey(window, vk::VK_RIGHT) &&
            HouseholdKey(
                window, vk::VK_RETURN, [&] { return row("RowSyncType"); }, 10000);
    }
    const bool keys = chosen && HouseholdKey(window, vk::VK_UP) && HouseholdKey(window, vk::VK_RETURN);
    // The sync over, the keys are back on the icon bar (or the wall); Down goes to the wall.
    const bool over = keys && WaitUntil([&] { return OnTheWall(window) || row("RowTop"); }, 50, 120000);
    if (!over)
        std::printf("household: the sync keys stopped on row %s\n", qPrintable(RowOf(window)));
    return over && (OnTheWall(window) || HouseholdKey(window, vk::VK_DOWN, [&] { return OnTheWall(window); }));
}

// The fake API on a port of the test's choice (the same port after a restart).
struct HouseholdApi
{
    QProcess p;
    QString out;
    bool Start(const QString& fixture, quint16 port, const QStringList& faults = {})
    {
        Output();
        QStringList args{QStringLiteral("--fixture"), fixture, QStringLiteral("--port"), QString::number(port)};
        for (const QString& f : faults)
            args << QStringLiteral("--fault") << f;
        const qsizetype from = out.size();
        p.start(BuildTreeFile(QStringLiteral("tools/fake-mymovies/fake-mymovies")), args);
        if (!p.waitForStarted(20000))
            return false;
        return WaitUntil([&] { return Output().indexOf(QStringLiteral("fake-mymovies: serving"), from) >= 0 || p.state() == QProcess::NotRunning; }, 20,
                   20000) &&
            p.state() == QProcess::Running;
    }
    // Everything it printed since the test began, over all its starts.
    QString Output()
    {
        if (p.state() != QProcess::NotRunning)
            out += QString::fromUtf8(p.readAllStandardOutput());
        return out;
    }
    void Stop()
    {
        Output();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
    }
    bool Marked(const QString& id) { return Output().contains(QStringLiteral("ElementWatched&ID=") + id, Qt::CaseInsensitive); }
    ~HouseholdApi() { Stop(); }
};

// A plain movie of My Movies with its front cover and its folder, changed at Changed.
QString HouseholdDiscTitle(const QString& id, const QString& name, const QString& changed, const QString& colour, const QString& folder)
{
    return QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"%2\" worksAsTVSeries=\"False\" recordChanged=\"%3\" personalDataChanged=\"%3\">"
                          "<Title><ID>%1</ID><LocalTitle>%2</LocalTitle><Type>DVD</Type><MediaType>Movie</MediaType>"
                          "<Covers><Front>front.jpg</Front></Covers><Watched>False</Watched></Title>"
                          "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"M:\\Movies\\%5\"/></DiscLocations></PersonalData></DiscTitle>"
                          "<Image id=\"%1\" type=\"FrontCover\" format=\"jpeg\" width=\"1000\" height=\"1500\" color=\"%4\"/>")
        .arg(id, name.toHtmlEscaped(), changed, colour, folder);
}

// A record-change time (now and SECONDS), as My Movies writes it: in the server's time, which
// is Central European Time.
QString HouseholdChangedNow(int seconds = 120)
{
    const QTimeZone server(QByteArrayLiteral("Europe/Berlin"));
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(seconds);
    return (server.isValid() ? now.toTimeZone(server) : now.addSecs(3600))
        .toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// Mean colour of a rectangle of the 1920 x 1080 scene in a grab of the window.
QColor SceneMean(const QImage& shot, const QRectF& scene)
{
    const double scale = std::min(shot.width() / 1920.0, shot.height() / 1080.0);
    const double x0 = (shot.width() - 1920 * scale) / 2, y0 = (shot.height() - 1080 * scale) / 2;
    const QRect r = QRectF(x0 + scene.x() * scale, y0 + scene.y() * scale, scene.width() * scale, scene.height() * scale)
                        .toAlignedRect()
                        .intersected(shot.rect());
    qint64 red = 0, green = 0, blue = 0, n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = shot.pixel(x, y);
            red += qRed(px), green += qGreen(px), blue += qBlue(px), ++n;
        }
    return n ? QColor(int(red / n), int(green / n), int(blue / n)) : QColor();
}

// The cells of the wall whose middle shows one of the colours My Movies serves for covers
// (not the placeholder drawn for a title without pictures).
int ServedCovers(HWND window, const QImage& shot)
{
    const QMap<QString, tDescribedControl> cells = DescribeControls(window);
    const tDescribedControl box = cells.value(QStringLiteral("Box"));
    const QList<QColor> served{QColor("#2e6b4f"), QColor("#8a5a12"), QColor("#12608a"), QColor("#5a128a"), QColor("#0f5f6f"),
        QColor("#3c3c8a"), QColor("#8a3c3c"), QColor("#3c8a3c"), QColor("#8a8a12")};
    int real = 0, cellCount = 0;
    QStringList seen;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (!it.key().startsWith(QStringLiteral("DVDCover_")) || it.key() == QStringLiteral("DVDCover_Glow") || !it->Shown || it->W < 50)
            continue;
        ++cellCount;
        // the middle of the cover, away from its frame and reflections
        const QRectF middle(box.X + it->X + it->W * 0.3, box.Y + it->Y + it->H * 0.3, it->W * 0.4, it->H * 0.3);
        const QColor mean = SceneMean(shot, middle);
        seen << it.key() + QLatin1Char('=') + mean.name();
        for (const QColor& colour : served)
            if (std::abs(mean.red() - colour.red()) + std::abs(mean.green() - colour.green()) + std::abs(mean.blue() - colour.blue()) < 60) {
                ++real;
                break;
            }
    }
    std::printf("household: %d cells, %d with served covers: %s\n", cellCount, real, qPrintable(seen.join(QLatin1Char(' '))));
    return real;
}

// The metadata exporter of the household: its own program folder, the media below it reached
// as M:\ through PathMap.ini, the fake API's port, a changes-only run by itself at each start.
struct HouseholdExporter
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess program;
    explicit HouseholdExporter(quint16 apiPort)
    {
        dir.write(QStringLiteral("PathMap.ini"), ("M:\\=" + dir.file(QStringLiteral("media")) + "\n").toUtf8());
        for (const char* d : {"media/Movies/Alien/VIDEO_TS", "media/Movies/Bare Shelf/Disc 1", "media/Movies/Bare Shelf/Disc 2",
                 "media/Movies/Fresh Arrival", "media/Movies/Trilogy/Part One", "media/Movies/Trilogy/Part Two", "media/TV/Harbour Lights/Disc 1"})
            QDir().mkpath(dir.file(QString::fromLatin1(d)));
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TGX_PROGRAM_DIR"), dir.path());
        env.insert(QStringLiteral("TGX_REGISTRY_ROOT"), dir.file(QStringLiteral("registry")));
        env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(apiPort));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        TRegistry reg(HKEY_CURRENT_USER);
        EXPECT_TRUE(reg.OpenKey(QStringLiteral("Software\\TanagerWorks\\Tanager Metadata Exporter\\Settings"), true));
        reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
        reg.WriteString(QStringLiteral("APIKey"), QStringLiteral("test-api-key"));
        reg.WriteDWord(QStringLiteral("TestExport"), 0);
        reg.WriteDWord(QStringLiteral("ChangesOnly"), 1);
        reg.WriteDWord(QStringLiteral("AutoStart"), 1);
        reg.WriteDWord(QStringLiteral("ExportInterval"), 60);
        // a title My Movies changed is written again (the household's choice)
        reg.WriteDWord(QStringLiteral("Overwrite"), 1);
    }
    ~HouseholdExporter()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    bool Start()
    {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(BuildTreeFile(QStringLiteral("programs/TGX_Metadata_Exporter")), {});
        return program.waitForStarted(20000);
    }
    HWND Window() const
    {
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        HWND h = 0;
        WaitUntil(
            [&] {
                for (const TWindowInfo& w : EnumProgWindows())
                    if (w.ClassName == QStringLiteral("TGX_Metadata_Exporter"))
                        h = w.Handle;
                return h != 0 || program.state() == QProcess::NotRunning;
            },
            50, 60000);
        qputenv("XDG_RUNTIME_DIR", old);
        return h;
    }
    // The run the start began is over: its log written and the next one waited for.
    bool WaitForRun(HWND window, int timeoutMs = 120000) const
    {
        return WaitUntil([&] { return DescribedLine(window, QStringLiteral("WaitingForNextRun")) == QStringLiteral("1"); }, 50, timeoutMs);
    }
    bool Stop(HWND window)
    {
        if (!CloseProgWindow(window) && program.state() != QProcess::NotRunning)
            program.terminate();
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit;
    }
    QString Media(const QString& relative) const { return dir.file(QStringLiteral("media/") + relative); }
    QByteArray Read(const QString& relative) const { return dir.read(QStringLiteral("media/") + relative); }
    // The files written below the movie folder, relative to it and sorted.
    QStringList Written() const
    {
        QStringList files;
        const QString root = Media(QStringLiteral("Movies/"));
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(root.size());
        files.sort();
        return files;
    }
};

// The tray service of a front end's installation: its phone-app servers on free ports of
// loopback's host, the front end's window in front, remote buttons mapped for the front end.
struct HouseholdTray
{
    QProcess program;
    QProcessEnvironment env;
    quint16 mmPort = 0, wmcPort = 0;
    const HouseholdFrontEnd& fe;
    explicit HouseholdTray(const HouseholdFrontEnd& frontEnd) : fe(frontEnd)
    {
        mmPort = TQHBProgramRun::FreePort();
        do
            wmcPort = TQHBProgramRun::FreePort();
        while (wmcPort == mmPort);
        env = fe.env;
        fe.dir.write(QStringLiteral("title.txt"), MakeWindowName().toUtf8());
        env.insert(QStringLiteral("TGX_PROGRAM_DIR"), fe.dir.file(QStringLiteral("TGX Remote Handler/")));
        env.insert(QStringLiteral("TGX_ACTIVE_TITLE_FILE"), fe.dir.file(QStringLiteral("title.txt")));
        env.insert(QStringLiteral("TGX_TSS_MM_PORT"), QString::number(mmPort));
        env.insert(QStringLiteral("TGX_TSS_WMC_PORT"), QString::number(wmcPort));
    }
    ~HouseholdTray()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    // The tray writes its log into the front end's log folder.
    QString Log() const { return QString::fromUtf8(fe.dir.read(QStringLiteral("Logs/DebugLog_TGX_SysTrayService.txt"))); }
    bool Start()
    {
        QFile::remove(fe.dir.file(QStringLiteral("Logs/DebugLog_TGX_SysTrayService.txt")));
        program.setProcessEnvironment(env);
        program.start(BuildTreeFile(QStringLiteral("programs/TGX_SysTrayService")), {});
        return program.waitForStarted(20000) && WaitUntil([&] { return Log().contains(QStringLiteral("    Monitoring...")); }, 20, 60000);
    }
    HWND Window() const
    {
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", fe.runtime.path().toUtf8());
        HWND h = 0;
        WaitUntil(
            [&] {
                for (const TWindowInfo& w : EnumProgWindows())
                    if (w.ClassName == kSysTrayWindowClass)
                        h = w.Handle;
                return h != 0;
            },
            50, 30000);
        qputenv("XDG_RUNTIME_DIR", old);
        return h;
    }
    bool Stop()
    {
        const HWND w = Window();
        return w && QueryEndSessionProgWindow(w) == 1 && program.waitForFinished(30000) && program.exitCode() == 0;
    }
    // A remote button as the infrared program sends it.
    bool Press(const QString& button) const
    {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start(BuildTreeFile(QStringLiteral("tools/ipc-send/ipc-send")),
            {QStringLiteral("--client"), QStringLiteral("MCEIR_1"), QStringLiteral("--no-wait"), QStringLiteral("TGXSysTrayIPCServer"), button + QStringLiteral(",0")});
        return send.waitForFinished(60000) && send.exitStatus() == QProcess::NormalExit && send.exitCode() == 0;
    }
    // A request of the phone app; the body of the reply.
    static QByteArray AppRequest(quint16 port, const QByteArray& query)
    {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!s.waitForConnected(10000))
            return "no connection";
        s.write("GET /?" + query + " HTTP/1.1\r\nHost: pc\r\n\r\n");
        s.waitForBytesWritten(10000);
        QByteArray reply;
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(60000))
            reply += s.readAll();
        reply += s.readAll();
        const qsizetype at = reply.indexOf("\r\n\r\n");
        return at < 0 ? "no header: " + reply : reply.mid(at + 4).trimmed();
    }
};

// A remote mapping: Red shows the front end's sort choice (Ctrl+S).
TRemoteControl HouseholdRemote()
{
    TButtonAction red;
    red.Name = QStringLiteral("Red");
    red.ShrtPress.Action = rcaTGX_ShowSort;
    TRemoteControl rc;
    rc.Profiles = {{QStringLiteral("Global"), QString(), QString(), QStringLiteral("Global.rcp"), true},
        {QStringLiteral("Second"), QString(), QString(), QStringLiteral("Second.rcp"), false},
        {QStringLiteral("TGX"), QString(), QStringLiteral("TGX v"), QStringLiteral("TGX.rcp"), true}};
    rc.Mode = {{QString(), false, {red}}, {}, {QStringLiteral("TGX v"), false, {}}};
    return rc;
}

} // namespace household_test

// The whole household: the first export with a front end started while it runs, two front
// ends showing the covers, the exporter writing beside the media, the tray answering the phone
// app from a front end's library, a mark travelling from one front end to My Movies and the
// other, a rename, an addition and a removal reaching every program, and My Movies, the
// controller, a front end, the exporter and the tray going away and coming back.
TEST(Household, AControllerThreeFrontEndsTheExporterAndTheTray)
{
    using namespace household_test;
    QElapsedTimer clock;
    clock.start();
    int checks = 0;
    const auto check = [&](bool ok, const std::string& what) {
        ++checks;
        EXPECT_TRUE(ok) << what << " (after " << clock.elapsed() << " ms)";
        return ok;
    };
    const auto phase = [&](const char* what) { std::printf("household: %s after %lld ms\n", what, qint64(clock.elapsed())); };

    // ---- the first export, slowed down so that a front end starts while it runs
    TQHBProgramRun qhb;
    HouseholdControllerSettings(qhb);
    const quint16 apiPort = TQHBProgramRun::FreePort();
    qhb.dir.write(QStringLiteral("fixture1.xml"), HouseholdFixture());
    HouseholdApi api;
    ASSERT_TRUE(api.Start(qhb.dir.file(QStringLiteral("fixture1.xml")), apiPort,
        {QStringLiteral("GetTitleAndPersonalData=delay:%1").arg(1000 * kBuildSlowdown)}))
        << api.Output().toStdString();
    qhb.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(apiPort));
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(WaitUntil([&] { return api.Output().contains(QStringLiteral("command=GetTitleAndPersonalData")); }, 20, 60000))
        << qhb.Output().toStdString();

    HouseholdFrontEnd c(qhb);
    ASSERT_TRUE(c.Start());
    const HWND wc = c.FindWindow();
    // Judged as the window shows: on a loaded machine the screenshot below may take longer
    // than the rest of the run.
    const bool startedDuringExport = !qhb.Output().contains(kExportDone);
    check(wc != HWND(0), "the front end started during the first export shows its window");
    ASSERT_NE(wc, HWND(0)) << c.AllLogs().toStdString();
    // Its screen says that the controller is building the library instead of asking for a sync:
    // looked for before the screenshot, which may outlast the rest of the export when loaded.
    QMap<QString, tDescribedControl> withNote; // the screen as the note showed
    const auto busyNote = [&] {
        const QMap<QString, tDescribedControl> c = DescribeControls(wc);
        if (c.value(QStringLiteral("LabelProcessing")).Shown &&
            c.value(QStringLiteral("LabelProcessing")).Text == QStringLiteral("The controller is building its library"))
            withNote = c;
        return !withNote.isEmpty();
    };
    const bool noteShown = WaitUntil(busyNote, 50, 60000 * kBuildSlowdown);
    const QImage duringExport = SettledScreen(wc);
    check(!duringExport.isNull(), "its window draws and answers");
    KeepScreenshot(duringExport, QStringLiteral("household_0_started_during_export"));
    check(!DescribeProgWindow(wc).contains("\nModal\t"), "no prompt in front of it");
    check(startedDuringExport, "it started while the first export ran");
    check(noteShown, "the front end started during the first export shows the busy note");
    {
        const QMap<QString, tDescribedControl>& c = withNote;
        const QString status = c.value(QStringLiteral("LabelProcessingStatus")).Text;
        std::printf("household: C's note: %s | %s\n", qPrintable(c.value(QStringLiteral("LabelProcessing")).Text), qPrintable(status));
        check(status.startsWith(QStringLiteral("It appears here by itself as soon as it is ready.")), "the note says the library comes by itself");
        check(!c.value(QStringLiteral("Header2")).Shown || c.value(QStringLiteral("Header2")).Text != QStringLiteral("Now run a full sync"),
            "no help asking for a sync while the controller is busy");
        KeepScreenshot(SettledScreen(wc), QStringLiteral("household_0_busy_note"));
    }
    ASSERT_TRUE(qhb.WaitForOutput(kExportDone, 120000)) << qhb.Output().toStdString();
    // The library comes by itself, without a key pressed, and the note goes.
    check(WaitUntil([&] { return WallTitles(wc) > 0 && !DescribeControls(wc).value(QStringLiteral("LabelProcessing")).Shown; }, 50, 60000),
        "the front end started during the first export shows the library without a key pressed");
    const tMovieDB exported = HouseholdLibrary(qhb.dir.file(QStringLiteral("Data/QHB_MovieDB.bin")));
    const int titles = int(exported.Title.size());
    check(titles >= 7, "the controller exported the collection");
    check(QFileInfo(qhb.dir.file(QStringLiteral("NetShare/MovieCache/") + kAlien + QStringLiteral("/folder.jpg"))).isFile(),
        "the share holds the covers");
    check(QFileInfo(qhb.dir.file(QStringLiteral("NetShare/MovieCache/") + kBare)).isDir(), "a share folder for a title without pictures");
    phase("first export done");

    // ---- two more front ends after the export: their walls show the covers
    HouseholdFrontEnd a(qhb), b(qhb);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    const HWND wa = a.FindWindow(), wb = b.FindWindow();
    ASSERT_NE(wa, HWND(0)) << a.AllLogs().toStdString();
    ASSERT_NE(wb, HWND(0)) << b.AllLogs().toStdString();
    ASSERT_NE(ProgWindowInfo(wa).ServerPath, ProgWindowInfo(wb).ServerPath);
    for (HouseholdFrontEnd* fe : {&a, &b}) {
        const char* name = fe == &a ? "A" : "B";
        SCOPED_TRACE(name);
        check(WaitUntil([&] { return fe->SavedTitles() == titles; }, 50, 60000), "the front end saved every title");
        check(WaitUntil([&] { return WallTitles(fe->window) > 0; }, 50, 60000), "the wall shows the library at once");
        check(WaitUntil([&] { return ServedCovers(fe->window, SettledScreen(fe->window)) >= 3; }, 500, 60000),
            "the wall shows the covers My Movies serves");
        HouseholdShot(fe->window, QStringLiteral("household_1_wall_%1").arg(QLatin1String(name)));
    }
    check(WallTitles(wa) == WallTitles(wb), "both walls show the same titles");
    phase("walls ready");

    // ---- the exporter writes beside the media
    HouseholdExporter exporter(apiPort);
    ASSERT_TRUE(exporter.Start());
    HWND we = exporter.Window();
    ASSERT_NE(we, HWND(0));
    check(exporter.WaitForRun(we), "the exporter's run by itself at start");
    {
        const QStringList written = exporter.Written();
        std::printf("household: the exporter wrote %s\n", qPrintable(written.join(QLatin1Char(' '))));
        for (const char* f : {"Alien/mmTitle.xml", "Alien/folder.jpg", "Bare Shelf/Disc 1/mmTitle.xml"})
            check(written.contains(QString::fromLatin1(f)), std::string("the exporter wrote ") + f);
        check(!written.contains(QStringLiteral("Bare Shelf/Disc 1/folder.jpg")), "no picture for a title without pictures");
        check(exporter.Read(QStringLiteral("Movies/Alien/mmTitle.xml")).contains("<LocalTitle>Alien</LocalTitle>"), "the title's metadata");
        check(QImage(exporter.Media(QStringLiteral("Movies/Alien/folder.jpg"))).width() > 0, "the title's cover is a picture");
    }
    const QDateTime bareWritten = QFileInfo(exporter.Media(QStringLiteral("Movies/Bare Shelf/Disc 1/mmTitle.xml"))).lastModified();
    check(exporter.Stop(we), "the exporter closes");
    phase("exporter done");

    // ---- the tray answers the phone app from A's library and hands A a remote button
    ASSERT_TRUE(WriteRemoteConfig(a.dir.file(QStringLiteral("TGX Remote Handler")), HouseholdRemote(), QStringLiteral("4.0.2026.0001")));
    HouseholdTray tray(a);
    const QByteArray twoDiscs = "<Response status=\"selectoption\"><Disc Number=\"1\" Name=\"Side A\"/><Disc Number=\"2\" Name=\"Side B\"/></Response>";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start == 1 ? "the tray's first start" : "the tray started again");
        ASSERT_TRUE(tray.Start()) << tray.Log().toStdString();
        check(HouseholdTray::AppRequest(tray.mmPort, "command=ping").size() > 0, "the phone app's ping");
        const QByteArray answer = HouseholdTray::AppRequest(tray.wmcPort, "command=PlayMyMoviesTitle&webserviceid=" + kBareService.toUtf8());
        check(answer == twoDiscs, "the phone app's title request answered from A's library: " + answer.toStdString() + "\n" + tray.Log().toStdString() + "\n" + MatchingLines(a.AllLogs(), QStringLiteral("IPC|Ipc|Received from|Replied")).join('\n').toStdString());
        check(tray.Press(QStringLiteral("Red")), "a remote button");
        check(WaitUntil([&] { return RowOf(wa) == QStringLiteral("RowSort"); }, 20, 30000), "the button reached A");
        // Back closes the sort choice onto the icon bar, Down goes on to the wall.
        check(HouseholdKey(wa, vk::VK_BACK, [&] { return RowOf(wa) == QStringLiteral("RowTop"); }) &&
                HouseholdKey(wa, vk::VK_DOWN, [&] { return OnTheWall(wa); }),
            "A back on its wall");
        if (start == 1)
            HouseholdShot(wa, QStringLiteral("household_2_after_tray_A"));
        check(tray.Stop(), "the tray ends with the session");
    }
    phase("tray done");

    // ---- a mark on A reaches My Movies, and B after its next sync
    const qsizetype eventsBefore = a.Library().UserDB.WatchEvents.size();
    const auto usersIn = [&] { return a.AllLogs().count(QStringLiteral("Successfully Imported UserDB Full Export")); };
    const qsizetype usersInBefore = usersIn();
    check(HouseholdCursorTo(wa, QStringLiteral("Alien")) && HouseholdKey(wa, vk::VK_ESCAPE), "the mark key on A");
    QString marked;
    check(WaitUntil(
              [&] {
                  const QList<tWatchedEvent> now = a.Library().UserDB.WatchEvents;
                  if (now.size() > eventsBefore)
                      marked = now.last().TitID;
                  return !marked.isEmpty();
              },
              50, 30000),
        "A keeps the mark");
    HouseholdShot(wa, QStringLiteral("household_3_mark_on_A"));
    std::printf("household: marked %s (%s)\n", qPrintable(marked), qPrintable(HouseholdTitleOf(a.Library(), marked)));
    check(HouseholdTitleOf(a.Library(), marked) == QStringLiteral("Alien"), "the mark is for the title under the cursor");
    check(WaitUntil([&] { return api.Marked(marked); }, 50, 60000), "the mark reached My Movies");
    // The users the mark's sync brings back are shown with the cursor where it was.
    {
        QString moved;
        const bool usersBack = WaitUntil([&] { return usersIn() > usersInBefore; }, 50, 60000);
        WaitUntil(
            [&] {
                if (CursorTitle(wa) != QStringLiteral("Alien") || !OnTheWall(wa))
                    moved = CursorTitle(wa) + QLatin1Char(' ') + RowOf(wa);
                return !moved.isEmpty();
            },
            100, 2000);
        check(usersBack && moved.isEmpty(), "the cursor stays on the marked title, not on " + moved.toStdString());
    }
    check(HouseholdSyncNow(wb), "B's next sync");
    check(WaitUntil([&] { return b.HasWatchEvent(marked); }, 50, 60000), "the mark reached B without a restart");
    phase("mark done");

    // ---- the controller killed; a mark meanwhile waits on A; My Movies renames, adds and
    // removes; the controller comes back and both front ends find it
    const QString kNightTrain = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2");
    const QString kFresh = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000f1");
    qhb.qhb.kill();
    qhb.qhb.waitForFinished(20000);
    const int bareEvents = a.WatchEvents(kBare);
    check(HouseholdCursorTo(wa, QStringLiteral("Bare Shelf")) && HouseholdKey(wa, vk::VK_ESCAPE), "a mark on A while the controller is away");
    check(WaitUntil([&] { return a.WatchEvents(kBare) > bareEvents; }, 50, 30000), "A keeps the mark made while the controller is away");
    const QString second = kBare;
    const QString changedAt = HouseholdChangedNow();
    const auto changed = [&](FakeMyMoviesAPI& f) {
        EXPECT_EQ(f.Remove(kNightTrain), 2);
        EXPECT_GE(f.Remove(kAlien), 1);
        EXPECT_TRUE(f.Add(HouseholdDiscTitle(kAlien, QStringLiteral("Alien Director Cut"), changedAt, QStringLiteral("#2e6b4f"), QStringLiteral("Alien"))));
        EXPECT_TRUE(f.Add(HouseholdDiscTitle(kFresh, QStringLiteral("Fresh Arrival"), changedAt, QStringLiteral("#8a8a12"), QStringLiteral("Fresh Arrival"))));
    };
    qhb.dir.write(QStringLiteral("fixture2.xml"), HouseholdFixture(changed));
    api.Stop();
    ASSERT_TRUE(api.Start(qhb.dir.file(QStringLiteral("fixture2.xml")), apiPort)) << api.Output().toStdString();
    const auto runs = [&] { return qhb.Output().count(kExportDone); };
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(WaitUntil([&] { return runs() >= 2; }, 50, 120000)) << qhb.Output().toStdString();
    const tMovieDB secondRun = HouseholdLibrary(qhb.dir.file(QStringLiteral("Data/QHB_MovieDB.bin")));
    check(HouseholdTitleOf(secondRun, kAlien) == QStringLiteral("Alien Director Cut"), "the controller took the rename");
    check(!HouseholdTitleOf(secondRun, kFresh).isEmpty(), "the controller took the new title");
    check(HouseholdTitleOf(secondRun, kNightTrain).isEmpty(), "the controller dropped the removed title");
    // A finds the controller by itself: the waiting mark goes up with the retried sync.
    check(WaitUntil([&] { return api.Marked(second); }, 50, 120000), "A found the restarted controller by itself");
    for (HouseholdFrontEnd* fe : {&a, &b}) {
        SCOPED_TRACE(fe == &a ? "A" : "B");
        check(HouseholdSyncNow(fe->window), "a sync after the controller came back");
        check(WaitUntil([&] { return HouseholdTitleOf(fe->Library(), kAlien) == QStringLiteral("Alien Director Cut"); }, 50, 60000),
            "the rename reached the front end");
        const tMovieDB lib = fe->Library();
        check(!HouseholdTitleOf(lib, kFresh).isEmpty(), "the new title reached the front end");
        check(HouseholdTitleOf(lib, kNightTrain).isEmpty(), "the removal reached the front end");
        check(WaitUntil([&] { return WallTitles(fe->window) > 0; }, 50, 30000), "the wall still shows the library");
        HouseholdShot(fe->window, QStringLiteral("household_4_after_changes_%1").arg(fe == &a ? 'A' : 'B'));
    }
    phase("changes done");

    // ---- the exporter's second run: only the changes, the renamed title renamed in its files
    ASSERT_TRUE(exporter.Start());
    we = exporter.Window();
    ASSERT_NE(we, HWND(0));
    check(exporter.WaitForRun(we), "the exporter's second run");
    check(exporter.Read(QStringLiteral("Movies/Alien/mmTitle.xml")).contains("<LocalTitle>Alien Director Cut</LocalTitle>"),
        "the rename reached the exporter's files:\n" + exporter.Read(QStringLiteral("Movies/Alien/mmTitle.xml")).left(600).toStdString() +
            "\n" + exporter.dir.read(QStringLiteral("TGX Metadata Exporter.log")).right(3000).toStdString());
    check(QFileInfo(exporter.Media(QStringLiteral("Movies/Fresh Arrival/mmTitle.xml"))).isFile() &&
            QFileInfo(exporter.Media(QStringLiteral("Movies/Fresh Arrival/folder.jpg"))).isFile(),
        "the new title's files");
    check(QFileInfo(exporter.Media(QStringLiteral("Movies/Bare Shelf/Disc 1/mmTitle.xml"))).lastModified() == bareWritten,
        "an unchanged title's files are left alone");
    check(exporter.Stop(we), "the exporter closes again");
    phase("exporter's second run done");

    // ---- B closed and started again without the controller: its wall from its saved library
    const int wallB = WallTitles(wb);
    check(b.Stop(wb), "B closes");
    ASSERT_TRUE(qhb.CloseThroughServer()) << qhb.Output().toStdString();
    ASSERT_TRUE(b.Start());
    const HWND wb2 = b.FindWindow();
    ASSERT_NE(wb2, HWND(0)) << b.AllLogs().toStdString();
    check(WaitUntil([&] { return WallTitles(wb2) == wallB; }, 50, 60000), "B shows its saved library without the controller");
    HouseholdShot(wb2, QStringLiteral("household_5_B_without_controller"));
    phase("B restarted");

    // ---- My Movies stopped in the middle of a run and started again: no change is lost
    const QString kPartTwo = QStringLiteral("6f1c2a40-0000-4000-8000-000000000012");
    qhb.dir.write(QStringLiteral("fixture3.xml"), HouseholdFixture([&](FakeMyMoviesAPI& f) {
        changed(f);
        EXPECT_GE(f.Remove(kPartTwo), 1);
        EXPECT_TRUE(f.Add(HouseholdDiscTitle(kPartTwo, QStringLiteral("Part Two Revisited"), HouseholdChangedNow(-1), QStringLiteral("#5a128a"),
            QStringLiteral("Trilogy\\Part Two"))));
    }));
    api.Stop();
    ASSERT_TRUE(api.Start(qhb.dir.file(QStringLiteral("fixture3.xml")), apiPort, {QStringLiteral("GetTitleAndPersonalData=delay:3000")}));
    const qsizetype requestsBefore = api.Output().count(QStringLiteral("command=GetTitleAndPersonalData"));
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(WaitUntil([&] { return api.Output().count(QStringLiteral("command=GetTitleAndPersonalData")) > requestsBefore; }, 20, 60000))
        << qhb.Output().toStdString();
    api.Stop(); // My Movies goes away while the run waits for a title
    ASSERT_TRUE(WaitUntil([&] { return runs() >= 3; }, 50, 120000)) << qhb.Output().toStdString();
    // From that moment the controller tells the front ends that My Movies is down, not only
    // after its next run has checked the connection.
    {
        check(HouseholdSyncNow(wb2), "B's sync right after My Movies stopped");
        // The sync's log is written as the conversation goes; on a loaded machine its lines may
        // come a moment after the keys are back.
        QString syncLog;
        check(WaitUntil(
                  [&] {
                      syncLog = QString::fromUtf8(b.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")));
                      return syncLog.contains(QStringLiteral("Received a response from the Server:  Ready_MMGSDown"));
                  },
                  50, 30000),
            "the controller says Ready_MMGSDown at once after My Movies stopped mid-run:\n" + syncLog.toStdString());
    }
    // The controller started again finds My Movies down as its run begins, and tells the
    // front ends so; B retries less and less often.
    const qsizetype abortsBefore = qhb.Output().count(QStringLiteral("ABORTING!"));
    ASSERT_TRUE(qhb.CloseThroughServer()) << qhb.Output().toStdString();
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(WaitUntil([&] { return qhb.Output().count(QStringLiteral("ABORTING!")) > abortsBefore; }, 50, 120000))
        << qhb.Output().toStdString();
    {
        check(HouseholdSyncNow(wb2), "B's sync while My Movies is down");
        check(WaitUntil([&] { return b.AllLogs().contains(QStringLiteral("Ready_MMGSDown")); }, 50, 30000), "B hears that My Movies is down");
        // What the sync itself wrote (the marks it sent up, the users that came back) settles
        // first: its conversations are over and the library has rested a while.
        const QString syncLog = b.dir.file(QStringLiteral("Logs/DebugLog_QHB_Sync.txt"));
        const auto readLog = [&] {
            QFile f(syncLog);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QDateTime saved = QFileInfo(b.LibraryFile()).lastModified();
        QElapsedTimer still;
        still.start();
        check(WaitUntil(
                  [&] {
                      const QDateTime now = QFileInfo(b.LibraryFile()).lastModified();
                      if (now != saved)
                          saved = now, still.restart();
                      return still.elapsed() >= 3000 && readLog().trimmed().endsWith(QStringLiteral("]  Disconnected"));
                  },
                  100, 60000),
            "B's sync is over");
        // A window of a few retries: each starts the sync log again. B writes its library only
        // for what a retry changes: the settings each sync saves mark the user's preferences
        // for upload, and the users that come back clear the mark.
        QElapsedTimer down;
        down.start();
        int rewrites = 0, retries = 0;
        QDateTime last = saved;
        QString header = readLog().section(QLatin1Char('\n'), 0, 0);
        WaitUntil(
            [&] {
                const QDateTime now = QFileInfo(b.LibraryFile()).lastModified();
                rewrites += now != last;
                last = now;
                const QString h = readLog().section(QLatin1Char('\n'), 0, 0);
                retries += h != header && h.startsWith(QStringLiteral("Debug Log Generated"));
                header = h;
                return false;
            },
            200, 20000 * kBuildSlowdown);
        std::printf("household: %d rewrites of B's library and %d retries in %lld ms with My Movies down\n", rewrites, retries,
            qint64(down.elapsed()));
        check(retries >= 1 && retries <= 3, "B retries, backing off");
        check(rewrites <= 2 * retries, "B leaves its library file alone between retries");
    }
    ASSERT_TRUE(api.Start(qhb.dir.file(QStringLiteral("fixture3.xml")), apiPort));
    ASSERT_TRUE(qhb.CloseThroughServer()) << qhb.Output().toStdString();
    const qsizetype runsBefore = runs();
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(WaitUntil([&] { return runs() > runsBefore; }, 50, 120000)) << qhb.Output().toStdString();
    const tMovieDB fourth = HouseholdLibrary(qhb.dir.file(QStringLiteral("Data/QHB_MovieDB.bin")));
    check(HouseholdTitleOf(fourth, kPartTwo) == QStringLiteral("Part Two Revisited"), "a run that could not read a title fetches it again");
    check(HouseholdSyncNow(wb2), "B syncs after My Movies came back");
    check(WaitUntil([&] { return HouseholdTitleOf(b.Library(), kPartTwo) == QStringLiteral("Part Two Revisited"); }, 50, 60000),
        "the change made while My Movies was down reaches the front end");
    HouseholdShot(wb2, QStringLiteral("household_6_B_after_outage"));
    phase("outage done");

    // ---- the front end started during the first export has the whole library by now
    check(WaitUntil([&] { return c.SavedTitles() >= titles - 1 && WallTitles(wc) > 0; }, 50, 60000),
        "the front end started during the first export shows the library");
    HouseholdShot(wc, QStringLiteral("household_7_started_during_export"));

    HouseholdShot(wa, QStringLiteral("household_7_A_at_the_end"));
    check(a.Stop(wa), "A closes");
    check(b.Stop(wb2), "B closes");
    check(c.Stop(wc), "C closes");
    ASSERT_TRUE(qhb.CloseThroughServer());
    std::printf("household: %d checks, %lld ms\n", checks, qint64(clock.elapsed()));
}

namespace household_test {

// A controller account as the controller makes one (its preferences' defaults), enabled.
tUserAccount HouseholdAccount(int id, const QString& name)
{
    tUserAccount u;
    u.UserID = id;
    u.UserName = name;
    u.Enabled = true;
    u.Admin = id < 2;
    u.MaxParRating = 8;
    u.CanSeeAdult = true;
    u.CanSeeUnrated = true;
    tUserPreferences& p = u.Preferences;
    p.Language = QStringLiteral("English");
    p.Region = QStringLiteral("United States");
    p.GUIVerboseLevel = vtVerbose;
    p.CoverProfile = QStringLiteral("TGX");
    p.TGXSkin = QStringLiteral("TGX Default");
    p.ShowClock = true;
    p.IconBarTrans = 10;
    p.DVDRows = 3;
    p.ShowOverlays = true;
    p.WrapCovers = true;
    p.EnhancedTVSeriesView = true;
    p.SeasonButtons = 1;
    p.DetailsDelay = 5;
    p.ScreenSaverDelay = 60;
    p.ScreenSaverInterval = 3;
    p.ScreenSaverTitle = true;
    p.ScreenSaverMaxParRating = 8;
    p.DefaultSort = SortAddedDes;
    p.DefaultMoviesSort = SortProdYearDes;
    p.DefaultShowWatched = true;
    p.DefaultMediaType = mtNotSet;
    p.CDRows = 4;
    p.MusicScreenSaverDelay = 60;
    p.MusicScreenSaverMode = 1;
    p.VisualizerMode = 1;
    return u;
}

} // namespace household_test

// A front end whose saved user is no account the controller offers (LastUserID 0, the default
// user, while the controller's library holds two enabled users): after its first sync the
// window is on screen with the user picker, a choice brings the wall, and the next start takes
// the chosen user without asking.
TEST(Household, AStaleSavedUserShowsThePicker)
{
    using namespace household_test;
    TQHBProgramRun qhb;
    HouseholdControllerSettings(qhb);
    tUserDB accounts;
    accounts.Users = {HouseholdAccount(0, QStringLiteral("TGX Default User")), HouseholdAccount(1, QStringLiteral("Alice")),
        HouseholdAccount(2, QStringLiteral("Bob"))};
    qhb.dir.write(QStringLiteral("Data/QHB_UserDB.bin"), EncodeValue(accounts, cUserDBVersion));
    const quint16 apiPort = TQHBProgramRun::FreePort();
    qhb.dir.write(QStringLiteral("fixture1.xml"), HouseholdFixture());
    HouseholdApi api;
    ASSERT_TRUE(api.Start(qhb.dir.file(QStringLiteral("fixture1.xml")), apiPort)) << api.Output().toStdString();
    qhb.env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(apiPort));
    ASSERT_TRUE(qhb.Start());
    ASSERT_TRUE(qhb.WaitForOutput(kExportDone, 180000)) << qhb.Output().toStdString();

    HouseholdFrontEnd fe(qhb);
    ASSERT_TRUE(fe.Start());
    const HWND w = fe.FindWindow();
    ASSERT_NE(w, HWND(0)) << fe.AllLogs().toStdString();
    const auto shown = [&](const char* name) { return DescribeControls(w).value(QString::fromLatin1(name)).Shown; };
    const auto painted = [&] { return DescribedLine(w, QStringLiteral("Paints")).toInt() > 0; };
    // The picker on a window that is on screen and painted.
    EXPECT_TRUE(WaitUntil([&] { return RowOf(w) == QStringLiteral("RowGetUser") && shown("UserID_1") && shown("UserID_2") && painted(); }, 50,
        120000))
        << "row " << RowOf(w).toStdString() << ", paints " << DescribedLine(w, QStringLiteral("Paints")).toStdString() << "\n"
        << fe.AllLogs().right(4000).toStdString();
    EXPECT_TRUE(fe.AllLogs().contains(QStringLiteral("[GetUser] LastUserID 0 names no enabled user")));
    {
        const QMap<QString, tDescribedControl> c = DescribeControls(w);
        EXPECT_TRUE(c.value(QStringLiteral("GetUser_Lbl_Who")).Shown);
        EXPECT_EQ(c.value(QStringLiteral("UserID_1")).Text, QStringLiteral("Alice"));
        EXPECT_EQ(c.value(QStringLiteral("UserID_2")).Text, QStringLiteral("Bob"));
        EXPECT_FALSE(c.contains(QStringLiteral("UserID_0")) && c.value(QStringLiteral("UserID_0")).Shown) << "the default user is not offered";
    }
    const QImage picker = SettledScreen(w);
    EXPECT_FALSE(picker.isNull());
    KeepScreenshot(picker, QStringLiteral("household_stale_user_picker"));
    // Bob, with the remote's keys: the wall.
    ASSERT_TRUE(HouseholdKey(w, vk::VK_DOWN));
    ASSERT_TRUE(HouseholdKey(
        w, vk::VK_RETURN, [&] { return RowOf(w) != QStringLiteral("RowGetUser") && WallTitles(w) > 0; }, 60000));
    EXPECT_FALSE(shown("UserID_2"));
    HouseholdShot(w, QStringLiteral("household_stale_user_chosen"));
    ASSERT_TRUE(fe.Stop(w));
    EXPECT_TRUE(fe.dir.read(QStringLiteral("TGX.cfg")).contains("LastUserID=2\r\n")) << fe.dir.read(QStringLiteral("TGX.cfg")).toStdString();

    // Started again: Bob without a question.
    ASSERT_TRUE(fe.Start());
    const HWND w2 = fe.FindWindow();
    ASSERT_NE(w2, HWND(0));
    EXPECT_TRUE(WaitUntil([&] { return WallTitles(w2) > 0 && OnTheWall(w2); }, 50, 120000)) << RowOf(w2).toStdString();
    EXPECT_FALSE(DescribeControls(w2).value(QStringLiteral("UserID_1")).Shown);
    ASSERT_TRUE(fe.Stop(w2));
    ASSERT_TRUE(qhb.CloseThroughServer());
}
