// The real TGX program over a generated library with two launcher links, driven by keys
// posted to its window: the mode bar opens, the program link starts a script found through
// %AppData% (it records its arguments), the web link starts the browser found on PATH (a
// script that records its arguments), a file: link is refused, music and back, and Back
// twice on the icon bar reaches the exit panel. The start-up's first switch is traced in order.
#include <gtest/gtest.h>
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

void CopyTree(const QString& from, const QString& to)
{
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            QDir().mkpath(target);
            CopyTree(fi.filePath(), target);
        } else {
            QFile::copy(fi.filePath(), target);
        }
    }
}

// A script that writes its arguments, one a line, to a file (through a rename, so the file
// appears whole).
void WriteRecorder(const QString& script, const QString& record)
{
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\nmv '" + record +
        ".part' '" + record + "'\n")
                .toUtf8());
    f.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct LinkProgram
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    QTemporaryDir outside; // the user's data folder and the folder of the fake browser
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ready = false;

    LinkProgram()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", dir.path());
        env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        CopyTree(BuildTreeFile("programfiles"), dir.path());

        QDir().mkpath(outside.path() + "/data");
        QDir().mkpath(outside.path() + "/bin");
        env.insert("XDG_DATA_HOME", outside.path() + "/data");
        env.insert("PATH", outside.path() + "/bin:" + env.value("PATH"));
        WriteRecorder(outside.path() + "/data/fakeapp.sh", AppRecord());
        WriteRecorder(outside.path() + "/bin/firefox", BrowserRecord());

        QProcess gen;
        gen.start(BuildTreeFile("tools/fakelibrary/fakelibrary"), {"--out", dir.file("Media"), "--titles", "6", "--no-noise"});
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0)
            return;
        dir.write("PathMap.ini", ("M:\\Movies=" + dir.file("Media/Movies") + "\n").toUtf8());
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n"
                             "[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n"
                             "[External Links]\r\nBrowserForURLs=Firefox\r\n"
                             "Link01_LinkType=ltNone\r\nLink02_LinkType=ltNone\r\nLink03_LinkType=ltNone\r\n"
                             "Link04_LinkType=ltNone\r\nLink06_LinkType=ltNone\r\nLink11_LinkType=ltNone\r\n"
                             "Link08_LinkType=ltCustom_App\r\nLink08_Path=%AppData%/fakeapp.sh\r\n"
                             "Link08_Params=--full \"two words\"\r\n"
                             "Link09_LinkType=ltCustom_URL\r\nLink09_Path=https://example.com/tv guide?a=1&b=2\r\n"
                             "Link10_LinkType=ltCustom_URL\r\nLink10_Path=file:///etc/passwd\r\n\r\n"
                             "[Startup & Logging Options]\r\nDebugLogging=True\r\nPerformanceLogging=True\r\n\r\n");
        ready = true;
    }
    ~LinkProgram() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QString AppRecord() const { return outside.path() + "/app-args.txt"; }
    QString BrowserRecord() const { return outside.path() + "/browser-args.txt"; }
    static QStringList Lines(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QString DebugLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")); }
    // Every log of the run (the debug log moves to the sync's own file during a scan).
    QString AllLogs() const
    {
        QString all = QString::fromUtf8(dir.read("TGX_ErrorLog.txt"));
        for (const QString& name : QDir(dir.file("Logs")).entryList({"*.txt"}, QDir::Files))
            all += QString::fromUtf8(dir.read("Logs/" + name));
        return all;
    }
    QString PerfLog() const
    {
        const QStringList logs = QDir(dir.file("Logs")).entryList({"Startup Performance Log_*.txt"}, QDir::Files);
        return logs.isEmpty() ? QString() : QString::fromUtf8(dir.read("Logs/" + logs.first()));
    }
    qint64 DatabaseSize() const { return QFileInfo(dir.file("TGX_MovieDB.bin")).size(); }
};

QImage Grab(HWND window)
{
    const QString grabbed = GrabProgWindow(window);
    return grabbed.isEmpty() ? QImage() : QImage(grabbed);
}

void Keep(const QImage& shot, const QString& name)
{
    const QString keep = QCoreApplication::applicationDirPath() + "/screenshots/" + name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    shot.save(keep);
}

// Share of differing pixels between two pictures within the rows [top, bottom) of the 1920 x
// 1080 scene, which the window shows scaled and centred.
double Difference(const QImage& a, const QImage& b, double top = 0, double bottom = 1080)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const double scale = std::min(a.width() / 1920.0, a.height() / 1080.0);
    const double y0 = (a.height() - 1080 * scale) / 2;
    int differ = 0, all = 0;
    for (int y = int(y0 + top * scale); y < int(y0 + bottom * scale); y += 2)
        for (int x = 0; x < a.width(); x += 2, ++all)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return all ? double(differ) / all : 0;
}

// What the window shows once it has stopped changing (animations over): the same picture
// four times in a row, 100 ms apart (a slide may show one frame for a while).
QImage Settled(HWND window)
{
    QImage last = Grab(window);
    int same = 0;
    WaitUntil(
        [&] {
            QThread::msleep(100);
            const QImage now = Grab(window);
            same = !now.isNull() && Difference(now, last) == 0 ? same + 1 : 0;
            last = now;
            return same >= 3;
        },
        0, 20000);
    return last;
}

// Posts a key and waits until the program has taken it, the screen shows what `until` asks
// for (the end of a slide, when given) and is still again: the next key comes as a person's
// would, not in the middle of an animation.
QImage Press(const LinkProgram& fx, HWND window, int key, const std::function<bool(const QImage&)>& until = {})
{
    const QString received = "Received key " + QString::number(key);
    const int before = fx.AllLogs().count(received);
    EXPECT_TRUE(PostKeyToProgWindow(window, key));
    EXPECT_TRUE(WaitUntil([&] { return fx.AllLogs().count(received) > before; }, 10, 10000)) << key;
    if (until)
        EXPECT_TRUE(WaitUntil([&] { return until(Grab(window)); }, 50, 15000)) << "key " << key;
    return Settled(window);
}

// Lines of a log that match a pattern, in file order.
QStringList Matching(const QString& log, const QString& pattern)
{
    QStringList out;
    const QRegularExpression re(pattern);
    for (const QString& line : log.split(QRegularExpression("\r?\n")))
        if (re.match(line).hasMatch())
            out << line;
    return out;
}

} // namespace

TEST(TGXProgramMainScreen, KeyScriptOverModeBarLinksMusicAndExit)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    LinkProgram fx;
    ASSERT_TRUE(fx.ready);

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.DebugLog().toStdString();
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName());
    ASSERT_NE(window, 0u);

    // The first switch into the movie mode, traced step by step in the start-up logs.
    const QStringList trace = Matching(fx.DebugLog(), R"(^\[\d+\.\d{4}\]   (NewMode=|Updating |Waiting on Movie))");
    EXPECT_EQ(Matching(trace.join('\n'), "NewMode=Movie").size(), 1) << trace.join('\n').toStdString();
    QStringList steps;
    for (const QString& line : trace)
        steps << line.section(QLatin1Char(']'), 1);
    steps.removeAll("   Waiting on Movie DB Load"); // only while the loader still runs
    EXPECT_EQ(steps, QStringList({"   NewMode=Movie", "   Updating Background", "   Updating Icons", "   Updating Remote", "   Updating Mode Bar"}))
        << fx.DebugLog().toStdString();
    QStringList perf;
    for (const QString& line : Matching(fx.PerfLog(), R"(^\[\d+\.\d{4}\] UMB - )"))
        perf << line.section(QLatin1Char(']'), 1);
    ASSERT_GE(perf.size(), 3) << fx.PerfLog().toStdString();
    EXPECT_EQ(perf.mid(0, 3),
        QStringList({" UMB - Updating Background", " UMB - Updating Icons", " UMB - Updating Mode Bar"}))
        << fx.PerfLog().toStdString();

    // The covers have the focus after the scan: Up reaches the icon bar, Up again opens the
    // mode bar, which slides down over the top of the screen.
    const QImage covers = Settled(window);
    Keep(covers, "main-covers");
    const QImage iconBar = Press(fx, window, vk::VK_UP);
    Keep(iconBar, "main-icon-bar");
    // The bar's lower part covers the rows just above the icon labels only at the end of its
    // slide.
    const QImage modeBar =
        Press(fx, window, vk::VK_UP, [&](const QImage& now) { return Difference(iconBar, now, 140, 175) > 0.9; });
    Keep(modeBar, "main-mode-bar-open");
    EXPECT_GT(Difference(iconBar, modeBar, 0, 150), 0.9) << "the mode bar did not come down";
    // The end of a slide: the bar's lower edge back over the icon labels' top (whichever slot
    // is selected), or the scene's top rows free of the bar again.
    auto barDown = [&](const QImage& now) { return Difference(modeBar, now, 140, 178) < 0.3; };
    auto barUp = [&](const QImage& now) { return Difference(iconBar, now, 0, 15) < 0.1; };

    // Right skips the empty slot 6 to music, then the program link of slot 8; Enter starts
    // it with the path's folder token expanded and the parameters as two arguments.
    Press(fx, window, vk::VK_RIGHT);
    Press(fx, window, vk::VK_RIGHT);
    Press(fx, window, vk::VK_RETURN, barUp);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(fx.AppRecord()); }, 20, 10000)) << fx.AllLogs().toStdString();
    EXPECT_EQ(LinkProgram::Lines(fx.AppRecord()), QStringList({"--full", "two words"}));
    const QImage afterApp = Settled(window);
    Keep(afterApp, "main-after-app-link");
    EXPECT_LT(Difference(iconBar, afterApp, 0, 150), 0.02) << "the mode bar stayed down";

    // The web link of slot 9: the browser gets a new full-screen window and the address as
    // one argument.
    Press(fx, window, vk::VK_UP, barDown);
    for (int i = 0; i < 3; ++i)
        Press(fx, window, vk::VK_RIGHT);
    Press(fx, window, vk::VK_RETURN, barUp);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(fx.BrowserRecord()); }, 20, 10000))
        << fx.AllLogs().toStdString();
    EXPECT_EQ(LinkProgram::Lines(fx.BrowserRecord()),
        QStringList({"--new-window", "--kiosk", "https://example.com/tv guide?a=1&b=2"}));

    // Slot 10 holds a file: address: refused and logged, nothing starts.
    QFile::remove(fx.BrowserRecord());
    Press(fx, window, vk::VK_UP, barDown);
    for (int i = 0; i < 4; ++i)
        Press(fx, window, vk::VK_RIGHT);
    Press(fx, window, vk::VK_RETURN, barUp);
    EXPECT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("Not opened: \"file:///etc/passwd\""); }, 20, 10000))
        << fx.AllLogs().toStdString();
    Settled(window);
    EXPECT_FALSE(QFileInfo::exists(fx.BrowserRecord()));

    // Music (no music library: the icon bar keeps the focus) and back to the movies.
    Press(fx, window, vk::VK_UP, barDown);
    Press(fx, window, vk::VK_RIGHT);
    const QImage music = Press(fx, window, vk::VK_RETURN, barUp);
    Keep(music, "main-music");
    // The movie icons leave the bar.
    EXPECT_GT(Difference(iconBar, music, 0, 160), 0.05) << "the music mode looks like the movie mode";
    Press(fx, window, vk::VK_UP, barDown);
    Press(fx, window, vk::VK_LEFT);
    const QImage movies = Press(fx, window, vk::VK_RETURN, barUp);
    Keep(movies, "main-movies-again");
    EXPECT_LT(Difference(iconBar, movies, 0, 160) * 4, Difference(music, movies, 0, 160))
        << "the movie mode did not come back";

    // Back twice on the icon bar: the exit icon, then the exit panel.
    EXPECT_FALSE(fx.AllLogs().contains("ShowExit"));
    Press(fx, window, vk::VK_BACK);
    EXPECT_FALSE(fx.AllLogs().contains("ShowExit"));
    Press(fx, window, vk::VK_BACK);
    EXPECT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("ShowExit"); }, 20, 10000)) << fx.AllLogs().toStdString();

    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}
